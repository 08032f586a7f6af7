// The main screen's control-mode choice, flash timer, set-point source, manual brake and
// throttle, flow unit, hour meter and record print-out. The unit buttons and the plotting of a
// finished test are in DisplayUnits.cpp.

#include "bench/ControlModes.h"

#include "bench/Ambient.h"
#include "bench/BrakeCommand.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/PIDSettings.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/core/password.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

// Turns clicks, check boxes and ring choices on the main panel into a few atomic mode flags, which
// the tick reads. SoftRPMControlOnOff and Nm_ControlOnOff form the base pair; PowerLawModeEnable
// and PowerControlManual refine torque control, so choosing a power mode also sets
// Nm_ControlOnOff. The flash timer only reads the mode flags and derives colours and visibility
// from them. Handlers that change the typed set point must set the flags first, because the
// field's limit is worked out from them. The hour meter and the record print-out share no state
// with the modes.
std::atomic<int> SoftRPMControlOnOff{1};
std::atomic<int> Nm_ControlOnOff{0};
std::atomic<int> PowerControlManual{0};
std::atomic<int> PowerLawModeEnable{0};
std::atomic<int> SetpointControlMode{0};
std::atomic<int> BusySwitching_mode{0};
std::atomic<int> PulsOnceNm{0};

int PowerLaw_MenuItemChecked = 0;
int BlinkPhase = 0;
// BlinkPhase flips on every timer tick, while this and PowerBlinkPhase flip only in their own mode
// and otherwise keep the phase they stopped in.
int TorqueBlinkPhase = 0;
int PowerBlinkPhase = 0;

// Five letters and a closing null. TypedCount is the next free index, 0 to 4 between key presses,
// and returns to 0 after the fifth letter.
char TypedWord[6] = {};
int TypedCount = 0;

namespace {

constexpr int kGrey = ui::makeColor(192, 192, 192);
constexpr int kYellow = ui::makeColor(255, 255, 0);
constexpr int kGreen = ui::makeColor(0, 255, 0);
constexpr int kRed = ui::makeColor(255, 0, 0);
constexpr int kMagenta = ui::makeColor(255, 0, 255);
constexpr const char* kPanelFile = "vermb1.uir";

// ---- control modes ----

void ToSetpointSource(int ringValue, bool dimmed) {
    ui::setCtrlAttribute(vermbpanl, kMainSetpointRing, ui::ATTR_DIMMED, dimmed ? 1 : 0);
    ui::setCtrlVal(vermbpanl, kMainSetpointRing, ringValue);
    // Written here directly, so that the flag agrees with what the ring shows without going
    // through RING_CONTROL_MODE.
    SetpointControlMode = ringValue;
}

// The typed set point is held to the dial of the quantity it sets (power, torque or speed): a
// value beyond it would go out as a word the bench cannot hold, and the field shows the limit.
// A dial not set up (0) keeps the panel file's range rather than holding every value to 0.
void LimitSetpointField() {
    // Power has to be tested before torque: constant power also has Nm_ControlOnOff at 1, so the
    // other order would hold a typed power to the torque dial.
    const double top = PowerControlManual == 1 ? kWDial : Nm_ControlOnOff == 1 ? NmDial : RPMDial;
    // A NaN dial fails the first comparison and an infinite one the second, so both also end up
    // with the panel file's range.
    if (top > 0.0 && std::isfinite(top))
        ui::setCtrlAttribute(vermbpanl, kMainSetpointControl, ui::ATTR_MAX_VALUE, top);
    else
        ui::defaultCtrlAttribute(vermbpanl, kMainSetpointControl, ui::ATTR_MAX_VALUE);
}

bool Visible(int ctrl) {
    int v = 0;
    ui::getCtrlAttribute(vermbpanl, ctrl, ui::ATTR_VISIBLE, v);
    return v != 0;
}

void Show(int ctrl, bool on) {
    ui::setCtrlAttribute(vermbpanl, ctrl, ui::ATTR_VISIBLE, on ? 1 : 0);
}

void Colour(int ctrl, int colour) {
    ui::setCtrlAttribute(vermbpanl, ctrl, ui::ATTR_COLOR, colour);
}

// The manual appearance lets the operator move the slider; the panel file gives the normal
// one. The slider keeps its colour either way.
void SliderAppearance(int slider, bool manual) {
    int colour = 0;
    // Read before the mode attribute changes, so that the value written back at the end is the
    // colour shown until now.
    ui::getCtrlAttribute(vermbpanl, slider, ui::ATTR_COLOR, colour);
    if (manual)
        ui::setCtrlAttribute(vermbpanl, slider, ui::ATTR_CTRL_MODE, ui::MODE_HOT);
    else
        ui::defaultCtrlAttribute(vermbpanl, slider, ui::ATTR_CTRL_MODE);
    ui::setCtrlAttribute(vermbpanl, slider, ui::ATTR_COLOR, colour);
}

// ---- hour meter ----

bool TypedWordMatches() {
    // The file is read again for each check. An unreadable file or a missing hash counts as no
    // match, so the hours stay.
    ini::Store store;
    if (!ReadConfigFile(store)) return false;
    std::string hash;
    if (!store.getString(kInstallationSection, kHourMeterWordKey, hash)) return false;
    // The explicit length keeps the closing null out of the comparison; only a hash made from a
    // five-character word can match.
    return pw::verify(hash, std::string_view(TypedWord, 5));
}

// ---- record print-out ----

struct PrintedField {
    const char* name;
    // A pointer to member, so a row names a field without needing a record; PRINTSTRUCT applies it
    // to its own sample.
    double EngineLine::*field;
};
// Rows print in this order. Another double field of EngineLine needs only a row here, as long as
// one decimal is enough for it.
constexpr PrintedField kPrintedFields[] = {
    {"RPMreal", &EngineLine::RPMreal},
    {"RPMslow", &EngineLine::RPMslow},
    {"Nm", &EngineLine::Nm},
    {"BrakeTemp", &EngineLine::BrakeTemp},
    {"ThrottlePos", &EngineLine::ThrottlePos},
    {"AmbientTemp", &EngineLine::AmbientTemp},
    {"RemotePot", &EngineLine::RemotePot},
    {"FuelWeight", &EngineLine::FuelWeight},
    {"Exhaust2", &EngineLine::Exhaust2},
    {"CoollantIn", &EngineLine::CoollantIn},
    {"BarPress", &EngineLine::BarPress},
    {"CoollantOut", &EngineLine::CoollantOut},
    {"Humidity", &EngineLine::Humidity},
    {"ExhaustOld", &EngineLine::ExhaustOld},
    {"RoomTemp", &EngineLine::RoomTemp},
    {"CoollantTemp", &EngineLine::CoollantTemp},
    {"OilTemp", &EngineLine::OilTemp},
    {"OilPressure", &EngineLine::OilPressure},
    {"ManifoldPress", &EngineLine::ManifoldPress},
    {"AuxTemp", &EngineLine::AuxTemp},
    {"Exhaust1", &EngineLine::Exhaust1},
};

} // namespace

// Each string has to keep the spelling used in the panel files, even if the function beside it is
// renamed.
void RegisterControlModesCallbacks() {
    ui::registerCallback("DEC_RPM_FLASH", DEC_RPM_FLASH);
    ui::registerCallback("DEC_NM_FLASH", DEC_NM_FLASH);
    ui::registerCallback("DEC_KW_FLASH", DEC_KW_FLASH);
    ui::registerCallback("TIMER_LEDFLASH", TIMER_LEDFLASH);
    ui::registerCallback("RING_CONTROL_MODE", RING_CONTROL_MODE);
    ui::registerCallback("CHECKBOX_MANUAL", CHECKBOX_MANUAL);
    ui::registerCallback("MANUAL_BRAKE", MANUAL_BRAKE);
    ui::registerCallback("CHECKBOX_MANUALTPS", CHECKBOX_MANUALTPS);
    ui::registerCallback("THROTTLESLIDE_USER", THROTTLESLIDE_USER);
    ui::registerCallback("RING_FLOW_UNITY", RING_FLOW_UNITY);
    ui::registerCallback("RUNTIME_ENG", RUNTIME_ENG);
    ui::registerCallback("CLOSE_RUNTIME", CLOSE_RUNTIME);
    ui::registerCallback("RUNTIME_PNL", RUNTIME_PNL);
    ui::registerCallback("PRINTSTRUCT", PRINTSTRUCT);
}

namespace {

// With unusable gains the torque controller can only ever send 0 V: the brake would let go
// of the engine. Torque and power modes stay off and the operator is told why.
bool TorqueGainsUsableOrTell() {
    // DEC_NM_FLASH and DEC_KW_FLASH ask this before they touch a mode flag, so a refusal leaves
    // the present mode running.
    if (TorquePidUsable()) return true;
    ui::messagePopup("Torque control",
                     "The torque controller's settings in PID.ini cannot be used (\"DELER\" is 0 "
                     "or not a number).\nTorque and power control stay off.");
    return false;
}

} // namespace

// ---- control modes ----

int DEC_RPM_FLASH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_LEFT_CLICK) return 0;
    BusySwitching_mode = 1;
    // Zero counts as a completed hand-over. On any other result the mode flags, the ring and the
    // typed field stay as they were.
    if (SwitchBackToRPMControl() == 0) {
        Nm_ControlOnOff = 0;
        PowerLawModeEnable = 0;
        PowerControlManual = 0;
        SoftRPMControlOnOff = 1;
        ToSetpointSource(0, false);
        Show(kMainSetpointControl, false);
    }
    BusySwitching_mode = 0;
    return 0;
}

int DEC_NM_FLASH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_LEFT_CLICK) return 0;
    if (!TorqueGainsUsableOrTell()) return 0;
    BusySwitching_mode = 1;
    // Speed control is switched off before the hand-over starts, not after it, which is why the
    // failure case has to be dealt with below.
    SoftRPMControlOnOff = 0;
    if (SwitchToNmControl() == 0) {
        Nm_ControlOnOff = 1;
        PulsOnceNm = 0;
        PowerLawModeEnable = 0;
        PowerControlManual = 0;
        SoftRPMControlOnOff = 0;
        ToSetpointSource(0, false);
        Show(kMainSetpointControl, false);
    }
    // After a failed hand-over from speed control Nm_ControlOnOff is still 0, so speed control
    // comes back on. If torque or power control was already active it is 1, and speed control
    // stays off.
    if (Nm_ControlOnOff == 0) SoftRPMControlOnOff = 1;
    BusySwitching_mode = 0;
    return 0;
}

int DEC_KW_FLASH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_LEFT_CLICK) return 0;
    ui::setCtrlAttribute(vermbpanl, kMainFlashTimer, ui::ATTR_ENABLED, 0);
    ReadPLM_Settings();
    const int item = ShowPopUpMenu();
    // Switched on again ahead of the first return, otherwise a dismissed menu would leave the
    // indicators frozen.
    ui::setCtrlAttribute(vermbpanl, kMainFlashTimer, ui::ATTR_ENABLED, 1);
    if (item <= 0) return 0;
    ReadPLM_Settings();
    // Items below the constant-power item (the editor) choose no mode: switching here would
    // leave speed control without entering torque control, and the brake would fall to the
    // manual slider.
    if (item < kPowerItemConstant) return 0;
    if (!TorqueGainsUsableOrTell()) return 0;
    // This item takes its target from the typed field, so the field is shown; the items above it
    // select a power law and hide it.
    if (item == kPowerItemConstant) {
        PowerControlManual = 1;
        PowerLawModeEnable = 0;
        Nm_ControlOnOff = 1;
        // Must follow the three flags above, which decide that the limit is the power dial.
        LimitSetpointField();
        Show(kMainSetpointControl, true);
    } else {
        PowerControlManual = 0;
        PowerLawModeEnable = 1;
        Nm_ControlOnOff = 1;
        Show(kMainSetpointControl, false);
    }
    // Speed, torque and power share this one field, so a number typed for another quantity would
    // otherwise stand there as a power.
    ui::setCtrlVal(vermbpanl, kMainSetpointControl, 0.0);
    // The ring is held on 1 and dimmed in both power modes; going to speed or torque control makes
    // it usable again.
    ToSetpointSource(1, true);
    PulsOnceNm = 0;
    // Cleared only now that Nm_ControlOnOff is 1, so there is no moment in this switch with both
    // flags at 0, the state that means manual braking.
    SoftRPMControlOnOff = 0;
    return 0;
}

// The menu bar is loaded and discarded on each call, so the check mark survives only in
// PowerLaw_MenuItemChecked and is put back each time. A menu that cannot be loaded returns 0, as a
// dismissed one does, but leaves the remembered item alone.
int ShowPopUpMenu() {
    const int bar = ui::loadMenuBar(0, kPanelFile, kPowerMenuBar);
    if (bar <= 0) return 0;
    ApplyLanguageLabels({.menuBars = {bar}});
    if (PowerLaw_MenuItemChecked != 0) {
        // Unchecking comes first, so that a remembered item which is itself the first law still
        // ends up checked.
        ui::setMenuBarAttribute(bar, kPowerItemFirstLaw, ui::ATTR_CHECKED, 0);
        ui::setMenuBarAttribute(bar, PowerLaw_MenuItemChecked, ui::ATTR_CHECKED, 1);
    }
    int x = 0, y = 0, top = 0, left = 0;
    ui::getRelativeMouseState(vermbpanl, kMainPowerMeter, x, y);
    ui::getCtrlAttribute(vermbpanl, kMainPowerMeter, ui::ATTR_TOP, top);
    ui::getCtrlAttribute(vermbpanl, kMainPowerMeter, ui::ATTR_LEFT, left);
    // The mouse position is relative to the meter, so the meter's own corner is added to get panel
    // coordinates: with the meter's top at 200 and the mouse 30 below it, the menu opens at 230.
    int item = ui::runPopupMenu(bar, kPowerMenu, vermbpanl, top + y, left + x);
    ui::discardMenuBar(bar);
    if (item < 0) item = 0;
    // "Previous" is replaced by the remembered item, so the caller sees a real choice. With
    // nothing remembered it becomes 0 and DEC_KW_FLASH changes no mode.
    if (item == kPowerItemPrevious) item = PowerLaw_MenuItemChecked;
    // The editor item chooses no mode, so the check mark stays where it was.
    if (item == 0 || item >= kPowerItemConstant) PowerLaw_MenuItemChecked = item;
    return item;
}

// Repaints the indicators from the flags on each tick, so the mode handlers need not colour
// anything. PowerControlManual is not looked at: constant power flashes the torque set point just
// as plain torque control does.
int TIMER_LEDFLASH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    BlinkPhase = !BlinkPhase;
    if (Nm_ControlOnOff == 0) {
        // While the duration load test panel is open, the torque set point stays visible and
        // flashes beside the speed set point, although torque control is off.
        const bool durationLoad = Panel[PanelDurationLoadTest] != 0;
        if (!durationLoad && Visible(kMainTorqueSetpoint)) {
            Show(kMainTorqueSetpoint, false);
            Colour(kMainTorqueSetpoint, kGrey);
        }
        if (durationLoad && !Visible(kMainTorqueSetpoint)) {
            Show(kMainTorqueSetpoint, true);
            Colour(kMainTorqueSetpoint, kYellow);
        }
        Colour(kMainPowerMeter, kGrey);
        Colour(kMainSpeedSetpoint, BlinkPhase ? kGreen : kGrey);
        if (durationLoad) Colour(kMainTorqueSetpoint, BlinkPhase ? kYellow : kGrey);
    }
    if (PowerLawModeEnable == 0 && Nm_ControlOnOff == 1) {
        // The visibility test makes the hiding and greying a one-time step on entering the mode
        // instead of a repeat on each tick.
        if (Visible(kMainSpeedSetpoint)) {
            Show(kMainSpeedSetpoint, false);
            Colour(kMainSpeedSetpoint, kGrey);
        }
        Colour(kMainPowerMeter, kGrey);
        TorqueBlinkPhase = !TorqueBlinkPhase;
        Colour(kMainTorqueSetpoint, TorqueBlinkPhase ? kYellow : kGrey);
    }
    if (PowerLawModeEnable == 1) {
        if (Visible(kMainSpeedSetpoint)) {
            Show(kMainSpeedSetpoint, false);
            Colour(kMainSpeedSetpoint, kGrey);
            Colour(kMainTorqueSetpoint, kGrey);
        }
        PowerBlinkPhase = !PowerBlinkPhase;
        // In the lit phase the colour tells the unit: a factor of 1.0 (kW) gives red, 1.341 (HP)
        // gives magenta. Phase 0 is grey in either unit.
        Colour(kMainPowerMeter, PowerBlinkPhase == 0     ? kGrey
                                : PK_to_HP_Factor != 1.0 ? kMagenta
                                                         : kRed);
    }
    return 0;
}

int RING_CONTROL_MODE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int source = 0;
    ui::getCtrlVal(vermbpanl, kMainSetpointRing, source);
    if (source == 0) {
        Show(kMainSetpointControl, false);
        SetpointControlMode = 0;
    } else if (source == 1) {
        // The range is set before the value, so the value loaded next meets the limit of its own
        // quantity and not one left from another mode.
        LimitSetpointField();
        // The field starts from the set point now in force: with a speed set point of 1800 it
        // opens at 1800, so changing the source does not by itself ask for a different speed or
        // torque.
        if (Nm_ControlOnOff == 1)
            ui::setCtrlVal(vermbpanl, kMainSetpointControl, Gewenst_Nm.load());
        if (SoftRPMControlOnOff == 1)
            ui::setCtrlVal(vermbpanl, kMainSetpointControl, RPM.Setpoint.load());
        Show(kMainSetpointControl, true);
        // Set last, when the field already holds its starting value.
        SetpointControlMode = 1;
    }
    return 0;
}

// ---- manual brake and throttle ----

int CHECKBOX_MANUAL(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int ticked = 0;
    ui::getCtrlVal(panel, control, ticked);
    if (ticked != 0) {
        // Both flags at 0 mean manual braking, so the pair is saved first. The power flags are
        // left alone: from constant power the pair 0 and 1 is saved, and unticking restores it
        // with PowerControlManual still 1.
        Program.SavedSoftRpm = SoftRPMControlOnOff.load();
        Program.SavedNmControl = Nm_ControlOnOff.load();
        SoftRPMControlOnOff = 0;
        Nm_ControlOnOff = 0;
        SliderAppearance(kMainBrakeSlider, true);
        // The knob is hidden whenever manual braking ends; it must come back with it.
        Show(kMainBrakeKnob, true);
    } else {
        SoftRPMControlOnOff = Program.SavedSoftRpm.load();
        Nm_ControlOnOff = Program.SavedNmControl.load();
        SliderAppearance(kMainBrakeSlider, false);
        Show(kMainBrakeKnob, false);
    }
    return 0;
}

int MANUAL_BRAKE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_VALUE_CHANGED) return 0;
    double percent = 0.0;
    ui::getCtrlVal(vermbpanl, kMainBrakeKnob, percent);
    // The knob only moves the slider; no brake command is sent from this handler.
    ui::setCtrlVal(vermbpanl, kMainBrakeSlider, percent);
    return 0;
}

int CHECKBOX_MANUALTPS(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int ticked = 0;
    ui::getCtrlVal(panel, control, ticked);
    SetThrottleManualMode(ticked != 0 ? 1 : 0);
    SliderAppearance(kMainThrottleSlider, ticked != 0);
    return 0;
}

int THROTTLESLIDE_USER(int, int, int event, void*, int, int) {
    // Reacts to value changes, not to a commit, so each change stores the new percentage and then
    // sends both command words in this order.
    if (event != ui::EVENT_VALUE_CHANGED) return 0;
    double percent = 0.0;
    ui::getCtrlVal(vermbpanl, kMainThrottleSlider, percent);
    SetThrottleSetPoint(percent);
    ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
    return 0;
}

int RING_FLOW_UNITY(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_VALUE_CHANGED) return 0;
    double factor = 0.0;
    // The ring's item value is itself the factor. If it cannot be read, the old factor stays;
    // taking over the initial 0.0 would show every flow as 0.
    if (ui::getCtrlVal(panel, control, factor) >= 0) HydraulicFlowInGPM = factor;
    return 0;
}

// ---- hour meter ----

int RUNTIME_ENG(int, int, void*, int) {
    int panel = Panel[PanelHourMeter];
    // A slot above 0 means the panel is already loaded, so choosing the menu item again only
    // displays it and no second copy is made.
    if (panel <= 0) {
        panel = ui::loadPanel(0, kPanelFile, kHourMeterPanel);
        if (panel <= 0) return 0;
        ApplyLanguageLabels({.panels = {panel}});
        SetPanelSlot(PanelHourMeter, panel);
        ResizePanel(panel, 1);
    }
    ui::displayPanel(panel);
    return 0;
}

int CLOSE_RUNTIME(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (const int panel = Panel[PanelHourMeter]; panel > 0) ui::discardPanel(panel);
    // Without this the slot would keep the handle of a discarded panel, and RUNTIME_ENG would try
    // to display it instead of loading a new one.
    SetPanelSlot(PanelHourMeter, 0);
    return 0;
}

// Gathers letters in blocks of five with no sliding match: one wrong letter typed ahead of the
// right word uses up the first place, so that block fails and the last letter starts the next.
// Keys that are not letters are skipped without resetting the count.
int RUNTIME_PNL(int, int event, void*, int eventData1, int) {
    if (event != ui::EVENT_KEYPRESS || !ui::isLetterKey(eventData1)) return 0;
    // TypedCount is visible outside this unit, so it is checked before use as an index; 4 is the
    // last place for a letter, as 5 belongs to the null.
    if (TypedCount < 0 || TypedCount > 4) TypedCount = 0;
    TypedWord[TypedCount++] = static_cast<char>(eventData1);
    if (TypedCount < 5) return 0;
    TypedWord[5] = '\0';
    // The hours are zeroed only once the file holds the 0: otherwise the next start would bring
    // the old hours back although the screen showed 0.
    if (TypedWordMatches()) {
        if (WriteSingleSett("Engine Runtime", 0.0)) {
            HoursMeter.StoredHours = 0.0;
            HoursMeter.Hours = 0.0;
        } else {
            ReportNotSaved(kConfigFile);
        }
    }
    // Done after a match and a mismatch alike, so the typed word does not linger and the next
    // attempt starts at index 0.
    std::fill(std::begin(TypedWord), std::end(TypedWord), '\0');
    TypedCount = 0;
    return 0;
}

// ---- diagnosis ----

int PRINTSTRUCT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The latest tick's line, so that every printed value comes from the same tick.
    const TickSample sample = LatestTickSample();
    std::string text;
    for (const PrintedField& f : kPrintedFields)
        text += conv::format("%s\t%.1f\r\n", f.name, sample.Engine.*f.field);
    // CF is kept out of the table because one decimal would hide it: 0.98765 would print as 1.0.
    // The extra line break separates one record from the next.
    text += conv::format("CF\t%.5f\r\n\r\n", sample.Engine.CF);
    // The whole record goes out in one write and is flushed, so it appears at once even when
    // standard output is buffered.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

// Resets the variables only: no ring, field or slider on the panel is changed, and no hand-over is
// run.
void ResetControlModes() {
    SoftRPMControlOnOff = 1;
    // The loop goes over pointers because atomics cannot be copied into a list.
    for (std::atomic<int>* v : {&Nm_ControlOnOff, &PowerControlManual, &PowerLawModeEnable,
                                &SetpointControlMode, &BusySwitching_mode, &PulsOnceNm})
        *v = 0;
    PowerLaw_MenuItemChecked = BlinkPhase = TorqueBlinkPhase = PowerBlinkPhase = 0;
    std::fill(std::begin(TypedWord), std::end(TypedWord), '\0');
    TypedCount = 0;
}
