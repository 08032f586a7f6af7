// Engine and brake protection. Everything here runs inside the measurement tick (and the close
// buttons of its own panels) on the communication thread; no step waits: every ramp moves by
// one step per tick, because new frames only arrive between ticks on this same thread.

#include "bench/Warnings.h"

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/Throttle.h"
#include "bench/panels/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"
#include "testprograms/RunningProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// These three counters hold consecutive ticks past a limit. One good tick puts a counter back to
// 0, so 29 bad ticks, one good tick and 29 more raise nothing. The matching close button also
// zeroes its counter, which makes a persisting fault count its 30 ticks again.
std::atomic<int> teller_CoolTempHigh{0};
std::atomic<int> teller_OilTempHigh{0};
std::atomic<int> teller_OilPressLow{0};
std::atomic<int> CoolTempWarningIsBusy{0};
std::atomic<int> OilTempWarningIsBusy{0};
std::atomic<int> OilPressWarningIsBusy{0};
std::atomic<int> oilpresspanel{0};
std::atomic<int> cooltemphighpanel{0};
std::atomic<int> oiltemphighpanel{0};
// A latch: low oil pressure sets it, and pressure that recovers does not clear it. It falls once
// the slow-down is reported done and the speed is below 100 rpm. Closing the warning panel leaves
// it set, so the engine is still braked to a stop.
std::atomic<int> DoAutoBrakeDown{0};
// Shared by several steps: ReduceThrottle and ForceToStopMotor set it, while a temperature back
// within its limit, the end of the cover slow-down and the end of the brake-down clear it.
// SuperviseOilPressure needs it at 1 before it gives up the brake-down.
std::atomic<int> AutoSlowDownDone{0};
std::atomic<double> ForcedBrake_Volt_out{0.0};
// One counter paces both brake ramps, the cover slow-down's and the brake-down's, while each ramp
// keeps its own voltage.
std::atomic<int> SlowDownStepCount{0};
std::atomic<int> panelHandleTempHWarning{0};
std::atomic<int> BrakeWarningActive{0};
std::atomic<int> BrakeWarningBlink{0};
ZQT480Data ZQT480Vars;
std::atomic<int> CoverOpenWarningBusy{0};
std::atomic<int> BrakeSwitchOpenWarningBusy{0};
std::atomic<double> CoverSlowDownVolts{0.0};
std::atomic<double> thrpos{0.0};

namespace {

constexpr const char* kWarningsFile = "Warnings.uir";
constexpr int kRed = 0xFF0000;
constexpr int kGrey = 0xC0C0C0;
// A throttle at or below this is closed for a brake-down (percent).
constexpr double kClosedForBrakeDown = 5.0;
// A throttle at or below this needs no further reduction (percent).
constexpr double kReducedThrottle = 10.0;
// Below this the engine stands for the slow-downs (rpm).
constexpr double kCoverStoppedRpm = 10.0;
// Used twice for the brake-down: ForceToStopMotor takes the brake off at or below it, and
// SuperviseOilPressure ends the brake-down strictly below it. At exactly 100 rpm the brake is off
// but the latch still stands.
constexpr double kBrakeDownStoppedRpm = 100.0;
// At or below this speed a hot brake neither raises the warning nor closes the throttle. Ending a
// warning does not depend on the speed.
constexpr double kBrakeWarningMinRpm = 15.0;
// The brake switch leaves the engine this much throttle (percent).
constexpr double kBrakeSwitchThrottle = 20.0;

// One flag per panel of the file: a panel that would not load is reported once.
std::atomic<bool> loadFailureReported[8] = {};

// Set while a warning holds the relay on without its panel: nobody can press its close button,
// so the end of the condition switches the relay off.
std::atomic<bool> coolantRelayWithoutPanel{false};
std::atomic<bool> oilTempRelayWithoutPanel{false};
std::atomic<bool> oilPressRelayWithoutPanel{false};

// The coolant, oil and brake warnings share one relay: it goes off only when the last of them
// has ended, so ending one never silences another that still stands.
bool AWarningHoldsTheRelay() {
    return cooltemphighpanel != 0 || oiltemphighpanel != 0 || oilpresspanel != 0 ||
           panelHandleTempHWarning != 0 || BrakeWarningActive == 1 || coolantRelayWithoutPanel ||
           oilTempRelayWithoutPanel || oilPressRelayWithoutPanel;
}

void ReleaseWarningRelay() {
    if (!AWarningHoldsTheRelay()) ConvertValueToMicroprocessor(kCmdRelay, kRelayWarningOff);
}

void EndRelayWithoutPanel(std::atomic<bool>& relayWithoutPanel) {
    if (relayWithoutPanel.exchange(false)) ReleaseWarningRelay();
}

// The measured speed: a simulated one would keep a brake-down braking a stopped engine.
double SpeedNow() {
    double raw = 0.0, speed = 0.0;
    RPMin(&raw, &speed);
    return MeasuredRPM();
}

// The reading runs from 0 to 10, so callers multiply it by 10 to compare it with the percent
// limits: 0.5 is 5 %. Each call also refreshes thrpos.
double ThrottleNow() {
    double p = 0.0;
    GetThrottlepos(&p, 0);
    thrpos = p;
    return p;
}

// A message on the main thread's screen: a modal popup here would hold the tick.
void ReportLoadFailure(int number, const std::string& why) {
    // The range test must come first because number is the array index. The exchange marks the
    // panel as reported and tells whether it already was, in one step.
    if (number < 0 || number >= 8 || loadFailureReported[number].exchange(true)) return;
    std::string title = "Engine protection";
    std::string text = "The warning window could not be shown; the protection acts without it.";
    const LanguageText texts[] = {LangBuffer("WARN_PANELFAIL_Title", title),
                                  LangBuffer("WARN_PANELFAIL_Txt1", text)};
    FillLabels(kLangLimit109, texts);
    text += "\n\n" + why;
    const int loop = ui::panelLoopId(vermbpanl);
    // The lambda holds copies of both strings because it runs later on the panel's own loop, when
    // this function has returned. Without a loop, or when the call cannot be posted, the text goes
    // to stderr.
    if (loop < 0 || !ui::loop::postCall(loop, [title, text] { ui::messagePopup(title, text); }))
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

// Loads and centres a warning panel; 0 (and one report) when it cannot be loaded.
int LoadWarningPanel(int number) {
    const int panel = ui::loadPanel(0, kWarningsFile, number);
    if (panel <= 0) {
        ReportLoadFailure(number, ui::lastError());
        return 0;
    }
    ResizePanel(panel, 1);
    return panel;
}

// Taking the handle and zeroing it in one exchange means a second call finds 0 and does nothing,
// so a panel is not discarded twice.
void Discard(std::atomic<int>& handle) {
    if (const int p = handle.exchange(0); p > 0) ui::discardPanel(p);
}

void ShowThrottleSetPoint(double percent) {
    ui::setCtrlVal(vermbpanl, kMainThrottleSlider, percent);
}

// The slider shows percent of the 5 V range: the ramp's top of 4.9 V stands at 98.
void ShowBrakeOutput(double volts) {
    ui::setCtrlVal(vermbpanl, kMainBrakeSlider, volts * 20.0);
}

// The next value of a brake ramp: 0.1 V up, counted in whole steps so that the ramp ends at
// 4.9 V exactly rather than one addition past it.
double RampUp(double volts) {
    // For example, 2.3 V is 23 steps, plus one is 24, divided by 10 gives 2.4 V. Rounding first
    // removes the small error that repeated 0.1 V additions would build up.
    return std::min(kRampTopVolts, (std::round(volts / kRampStepVolts) + 1.0) / 10.0);
}

// One tick of a brake ramp: 0.1 V every fourth tick until 4.9 V.
void RampStep(std::atomic<double>& volts) {
    // fetch_add returns the count before this tick, so counts 0, 1 and 2 pass and the fourth call
    // steps. From 0 V with a zero count, 4.9 V is reached after 49 steps of four calls, 196 calls.
    // At the top the voltage holds.
    const int before = SlowDownStepCount.fetch_add(1);
    if (before > 2 && volts < kRampTopVolts) {
        volts = RampUp(volts);
        SlowDownStepCount = 0;
    }
}

// Takes the throttle down to `percent` (position: the reading of this tick). An actuator gets
// the set point as one word at once; the motor closes by one step per call while the position
// reads above it.
void CloseThrottleTo(double percent, double position) {
    if (Throttle.ControlUnit == 0 && position * 10.0 > percent) DOLowByte(Throttle.ClosePattern);
    SetThrottleSetPoint(percent);
    ShowThrottleSetPoint(percent);
    if (Throttle.ControlUnit != 0) {
        ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
        ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
    }
}

void RaiseEngineWarning(int number, std::atomic<int>& handle, void (*filler)(), const char* name,
                        std::atomic<bool>& relayWithoutPanel) {
    // The test programs stop being driven by the tick; their panels and state stay, and the
    // automatic test keeps the points it has finished.
    StopRunningTests(name);
    if (handle != 0) return;
    const int panel = LoadWarningPanel(number);
    if (panel > 0) {
        handle = panel;
        filler();
        ui::setCtrlAttribute(panel, kWarnCloseButton, ui::ATTR_DIMMED, 1);
        ui::displayPanel(panel);
    } else {
        relayWithoutPanel = true;
    }
    ConvertValueToMicroprocessor(kCmdRelay, kRelayWarningOn);
    if (panel > 0) ui::setCtrlAttribute(panel, kWarnCloseButton, ui::ATTR_DIMMED, 0);
}

// Coolant and oil temperature share one rule.
struct TemperatureWatch {
    const std::atomic<int>& onOff;
    const std::atomic<double>& limit;
    std::atomic<int>& counter;
    std::atomic<int>& busy;
    void (*raise)();
    std::atomic<bool>& relayWithoutPanel;
};

void SuperviseTemperature(const TemperatureWatch& w, double temperature) {
    if (w.onOff == 0) return;
    if (temperature > w.limit) {
        const int ticks = ++w.counter;
        if (w.busy == 0 && ticks == kWarningTicks) {
            w.busy = 1;
            w.raise();
        }
        if (w.busy == 1) ReduceThrottle(0);
    } else {
        w.counter = 0;
        if (w.busy == 1) {
            w.busy = 0;
            AutoSlowDownDone = 0;
        }
        EndRelayWithoutPanel(w.relayWithoutPanel);
    }
}

void SuperviseOilPressure(double pressure, double rpm) {
    if (OilPressLowWarningOnOff == 0) return;
    if (pressure < OilPressureCritical && rpm > RpmOilPressureCritical) {
        if (teller_OilPressLow < kWarningTicks + 1) ++teller_OilPressLow;
        if (OilPressWarningIsBusy == 0 && teller_OilPressLow >= kWarningTicks) {
            OilPressWarningIsBusy = 1;
            WarningOilPressLow();
            teller_OilPressLow = kWarningTicks;
            DoAutoBrakeDown = 1;
        }
    } else {
        teller_OilPressLow = 0;
        OilPressWarningIsBusy = 0;
        EndRelayWithoutPanel(oilPressRelayWithoutPanel);
        if (AutoSlowDownDone == 1 && rpm < kBrakeDownStoppedRpm) {
            AutoSlowDownDone = 0;
            SoftRPMControlOnOff = 1;
            ForcedBrake_Volt_out = 0.0;
            DoAutoBrakeDown = 0;
        }
    }
    if (DoAutoBrakeDown == 1) {
        SoftRPMControlOnOff = 0;
        Nm_ControlOnOff = 0;
        ForceToStopMotor();
    }
}

// ---- label fillers of panels 3, 4 and 5 ----

struct WarningKeys {
    const char* title;
    const char* information;
    const char* txt[6];
    const char* advise;
};

constexpr WarningKeys kOilPressKeys = {"WARN_LOWOIL_Title",
                                       "WARN_LOWOIL_Information",
                                       {"WARN_LOWOIL_Txt1", "WARN_LOWOIL_Txt2", "WARN_LOWOIL_Txt3",
                                        "WARN_LOWOIL_Txt4", "WARN_LOWOIL_Txt5", "WARN_LOWOIL_Txt6"},
                                       "WARN_LOWOIL_Advise"};
constexpr WarningKeys kCoolantKeys = {"WARN_HIGHCOOLT_Title",
                                      "WARN_HIGHCOOLT_Information",
                                      {"WARN_HIGHCOOLT_Txt1", "WARN_HIGHCOOLT_Txt2",
                                       "WARN_HIGHCOOLT_Txt3", "WARN_HIGHCOOLT_Txt4",
                                       "WARN_HIGHCOOLT_Txt5", "WARN_HIGHCOOLT_Txt6"},
                                      "WARN_HIGHCOOLT_Advise"};
constexpr WarningKeys kOilTempKeys = {"WARN_HIGHOILT_Title",
                                      "WARN_HIGHOILT_Information",
                                      {"WARN_HIGHOILT_Txt1", "WARN_HIGHOILT_Txt2",
                                       "WARN_HIGHOILT_Txt3", "WARN_HIGHOILT_Txt4",
                                       "WARN_HIGHOILT_Txt5", "WARN_HIGHOILT_Txt6"},
                                      "WARN_HIGHOILT_Advise"};

// The panel file's texts (the close button), then title, text-box label, and the box's lines in
// the order the keys stand in the file: Txt1 starts the box afresh, Txt2 and Advise come after an
// empty line.
void FillWarningPanel(int panel, const WarningKeys& k) {
    if (panel <= 0) return;
    ReadLanguageSett();
    ApplyLanguageLabels(DefaultLang.get(), {.panels = {panel}});
    ForEachLanguageLine(DefaultLang.get(), kLangLimit109, [&](const std::string& line) {
        auto has = [&line](const char* key) { return line.find(key) != std::string::npos; };
        const std::size_t star = line.rfind('*');
        if (star == std::string::npos) return;
        const std::string text = line.substr(star + 1);
        if (has(k.title)) ui::setPanelAttribute(panel, ui::ATTR_TITLE, text);
        if (has(k.information))
            ui::setCtrlAttribute(panel, kWarnTextBox, ui::ATTR_LABEL_TEXT, text);
        for (int i = 0; i < 6; ++i) {
            if (!has(k.txt[i])) continue;
            if (i == 0) ui::resetTextBox(panel, kWarnTextBox, "");
            if (i == 1) ui::appendTextBoxLine(panel, kWarnTextBox, "");
            ui::appendTextBoxLine(panel, kWarnTextBox, text);
        }
        if (has(k.advise)) {
            ui::appendTextBoxLine(panel, kWarnTextBox, "");
            ui::appendTextBoxLine(panel, kWarnTextBox, text);
        }
    });
}

// ---- the brake-temperature panel ----

void BlinkBrakePanel(int panel, double temperature, double rpm) {
    // The phase runs 0..20 and wraps, giving 21 calls per cycle: red for phases 0 to 10, grey for
    // 11 to 20. After 20 comes 21, which becomes 0 and turns the line red again.
    int phase = BrakeWarningBlink + 1;
    if (phase > 20) phase = 0;
    BrakeWarningBlink = phase;
    ui::setCtrlAttribute(panel, kWarnBrakeWarning2, ui::ATTR_TEXT_COLOR,
                         phase <= 10 ? kRed : kGrey);
    ui::setCtrlVal(panel, kWarnBrakeTemp, temperature);
    ui::setCtrlVal(panel, kWarnBrakeSpeed, rpm);
}

int CloseEngineWarning(int event, std::atomic<int>& handle, std::atomic<int>& counter,
                       std::atomic<int>& busy) {
    if (event != ui::EVENT_COMMIT) return 0;
    Discard(handle);
    counter = 0;
    busy = 0;
    ReleaseWarningRelay();
    return 0;
}

// With both handle and flag at 0, the next call of the matching ZQT480 step takes its first-tick
// branch again, so the panel returns if that step is still being called. No relay word belongs to
// these panels.
int CloseZqtWarning(int event, std::atomic<int>& handle, std::atomic<int>& busy) {
    if (event != ui::EVENT_COMMIT) return 0;
    Discard(handle);
    busy = 0;
    return 0;
}

} // namespace

// ---- the tick's steps ----

void ZQT480_WarningCoverOpen() {
    if (ZQT480Vars.CoverPanel == 0 && CoverOpenWarningBusy == 0) {
        if (const int p = LoadWarningPanel(kWarnCoverPanel); p > 0) {
            ZQT480Vars.CoverPanel = p;
            BenamingenCoverPanel();
            ui::displayPanel(p);
        }
        CoverOpenWarningBusy = 1;
        CloseThrottleTo(0.0, ThrottleNow());
        return;
    }
    // The motor needs many steps to close, and while it steps no brake word goes out: the brake
    // waits for it, as in the brake-down.
    if (Throttle.ControlUnit == 0) {
        if (const double p = ThrottleNow(); p * 10.0 > kClosedForBrakeDown) {
            CloseThrottleTo(0.0, p);
            return;
        }
    }
    const double rpm = SpeedNow();
    if (rpm > kCoverStoppedRpm) {
        RampStep(CoverSlowDownVolts);
        ConvertValueToMicroprocessor(kCmdBrakeVolts, CoverSlowDownVolts);
        ui::setCtrlVal(vermbpanl, kMainSpeedMeter, rpm);
        ui::setCtrlVal(vermbpanl, kMainSpeedDisplay, rpm);
        ShowBrakeOutput(CoverSlowDownVolts);
    } else {
        ConvertValueToMicroprocessor(kCmdBrakeVolts, 0.0);
        CoverSlowDownVolts = 0.0;
        SlowDownStepCount = 0;
        if (const int p = ZQT480Vars.CoverPanel; p > 0)
            ui::setCtrlAttribute(p, kWarnZqtClose, ui::ATTR_DIMMED, 0);
        AutoSlowDownDone = 0;
        Nm_ControlOnOff = 0;
    }
}

void ZQT480_BrakeSwitchOpen() {
    if (ZQT480Vars.BrakeSwitchPanel == 0 && BrakeSwitchOpenWarningBusy == 0) {
        if (const int p = LoadWarningPanel(kWarnBrakeSwitchPanel); p > 0) {
            ZQT480Vars.BrakeSwitchPanel = p;
            BenamingenBrakeSwitchPanel();
            ui::displayPanel(p);
        }
        BrakeSwitchOpenWarningBusy = 1;
        CloseThrottleTo(kBrakeSwitchThrottle, ThrottleNow());
        return;
    }
    // The motor goes on closing to the switch's opening while the switch stays open.
    if (Throttle.ControlUnit == 0) {
        if (const double p = ThrottleNow(); p * 10.0 > kBrakeSwitchThrottle)
            CloseThrottleTo(kBrakeSwitchThrottle, p);
    }
}

void SuperviseEngineWarnings(double coolantTemp, double oilTemp, double oilPressure, double rpm) {
    SuperviseTemperature({CoollantWarnOnOff, CoollantTempCritical, teller_CoolTempHigh,
                          CoolTempWarningIsBusy, WarningCoollantTempHigh, coolantRelayWithoutPanel},
                         coolantTemp);
    SuperviseTemperature({OilWarnOnOff, OilTempCritical, teller_OilTempHigh, OilTempWarningIsBusy,
                          WarningOilTempHigh, oilTempRelayWithoutPanel},
                         oilTemp);
    SuperviseOilPressure(oilPressure, rpm);
}

void SuperviseBrakeTemperature(double brakeTemp, double rpm) {
    if (BrakeTempWarnOnOff != 1) return;
    if (brakeTemp >= MaxBrakeTemp && rpm > kBrakeWarningMinRpm) {
        if (BrakeWarningActive == 0) {
            if (panelHandleTempHWarning == 0) {
                if (const int p = LoadWarningPanel(kWarnBrakeTempPanel); p > 0) {
                    panelHandleTempHWarning = p;
                    BenamingenBrakeTemp(MaxBrakeTemp, MinBrakeTemp);
                    ui::displayPanel(p);
                }
                ConvertValueToMicroprocessor(kCmdRelay, kRelayWarningOn);
            }
            BrakeWarningActive = 1;
        } else {
            ReduceThrottle(0);
        }
    }
    const int panel = panelHandleTempHWarning;
    if (panel > 0) BlinkBrakePanel(panel, brakeTemp, rpm);
    // A warning whose panel would not load still ends, with its relay code.
    if (brakeTemp < MinBrakeTemp && (panel > 0 || BrakeWarningActive == 1)) {
        Discard(panelHandleTempHWarning);
        BrakeWarningActive = 0;
        ReleaseWarningRelay();
    }
}

void WarningOilPressLow() {
    RaiseEngineWarning(kWarnOilPressPanel, oilpresspanel, BenamingenOilPress, "Oil pressure",
                       oilPressRelayWithoutPanel);
}

void WarningCoollantTempHigh() {
    RaiseEngineWarning(kWarnCoolantPanel, cooltemphighpanel, BenamingenCoollantTemp, "Coolant",
                       coolantRelayWithoutPanel);
}

void WarningOilTempHigh() {
    RaiseEngineWarning(kWarnOilTempPanel, oiltemphighpanel, BenamingenOilTemp, "Oil temp.",
                       oilTempRelayWithoutPanel);
}

void ReduceThrottle(int) {
    if (ThrottleNow() * 10.0 > kReducedThrottle) {
        DOLowByte(Throttle.ClosePattern);
        SetThrottleSetPoint(0.0);
    } else {
        OilPressWarningIsBusy = 0;
        AutoSlowDownDone = 1;
    }
}

// Each call picks its stage from fresh readings, so the order throttle, brake, release holds
// without a stage variable. SuperviseOilPressure calls it on each tick while the latch is set.
void ForceToStopMotor() {
    if (ThrottleNow() * 10.0 > kClosedForBrakeDown) {
        // The brake is not applied before the throttle is closed.
        DOLowByte(Throttle.ClosePattern);
        // Should the throttle read above 5 % again during the ramp, the ramp starts over from 0 V
        // once it is closed.
        ForcedBrake_Volt_out = 0.0;
        return;
    }
    if (SpeedNow() > kBrakeDownStoppedRpm) {
        RampStep(ForcedBrake_Volt_out);
        ConvertValueToMicroprocessor(kCmdBrakeVolts, ForcedBrake_Volt_out);
        ShowBrakeOutput(ForcedBrake_Volt_out);
    } else {
        ConvertValueToMicroprocessor(kCmdBrakeVolts, 0.0);
        ShowBrakeOutput(0.0);
        AutoSlowDownDone = 1;
    }
}

// ---- label fillers ----

void BenamingenOilPress() {
    FillWarningPanel(oilpresspanel, kOilPressKeys);
}

void BenamingenCoollantTemp() {
    FillWarningPanel(cooltemphighpanel, kCoolantKeys);
}

void BenamingenOilTemp() {
    FillWarningPanel(oiltemphighpanel, kOilTempKeys);
}

void BenamingenCoverPanel() {
    if (const int p = ZQT480Vars.CoverPanel; p > 0) ApplyLanguageLabels({.panels = {p}});
}

void BenamingenBrakeSwitchPanel() {
    if (const int p = ZQT480Vars.BrakeSwitchPanel; p > 0) ApplyLanguageLabels({.panels = {p}});
}

void BenamingenBrakeTemp(double upperLimit, double lowerLimit) {
    const int p = panelHandleTempHWarning;
    if (p <= 0) return;
    std::string message2, message5;
    // Messages 2 and 5 carry the limits.
    const LanguageText limitTexts[] = {
        LangBuffer("WARN_BRK_TXT_MESSAGE2", message2),
        LangBuffer("WARN_BRK_TXT_MESSAGE5", message5),
    };
    ApplyLanguageLabels({.panels = {p}, .more = limitTexts, .lineLimit = kLangLimit109});
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s %.0f\xB0"
                  "C",
                  message2.c_str(), upperLimit);
    ui::setCtrlVal(p, kWarnBrakeMessage1 + 1, line);
    std::snprintf(line, sizeof line,
                  "%s %.0f\xB0"
                  "C.",
                  message5.c_str(), lowerLimit);
    ui::setCtrlVal(p, kWarnBrakeMessage1 + 4, line);
}

// ---- close buttons ----

int CLOSEOILPRESSWARN(int, int, int event, void*, int, int) {
    return CloseEngineWarning(event, oilpresspanel, teller_OilPressLow, OilPressWarningIsBusy);
}

int CLOSEHIGHCOOLTEMP(int, int, int event, void*, int, int) {
    return CloseEngineWarning(event, cooltemphighpanel, teller_CoolTempHigh, CoolTempWarningIsBusy);
}

int CLOSEHIGHOILTEMP(int, int, int event, void*, int, int) {
    return CloseEngineWarning(event, oiltemphighpanel, teller_OilTempHigh, OilTempWarningIsBusy);
}

int CLOSE_COVER_PANEL(int, int, int event, void*, int, int) {
    return CloseZqtWarning(event, ZQT480Vars.CoverPanel, CoverOpenWarningBusy);
}

int CLOSE_BRK_SW_PANEL(int, int, int event, void*, int, int) {
    return CloseZqtWarning(event, ZQT480Vars.BrakeSwitchPanel, BrakeSwitchOpenWarningBusy);
}

void ResetWarnings() {
    for (std::atomic<int>* h :
         {&oilpresspanel, &cooltemphighpanel, &oiltemphighpanel, &panelHandleTempHWarning,
          &ZQT480Vars.CoverPanel, &ZQT480Vars.BrakeSwitchPanel})
        Discard(*h);
    for (std::atomic<int>* v :
         {&teller_CoolTempHigh, &teller_OilTempHigh, &teller_OilPressLow, &CoolTempWarningIsBusy,
          &OilTempWarningIsBusy, &OilPressWarningIsBusy, &DoAutoBrakeDown, &AutoSlowDownDone,
          &SlowDownStepCount, &BrakeWarningActive, &BrakeWarningBlink, &CoverOpenWarningBusy,
          &BrakeSwitchOpenWarningBusy})
        *v = 0;
    ForcedBrake_Volt_out = 0.0;
    CoverSlowDownVolts = 0.0;
    thrpos = 0.0;
    for (auto& reported : loadFailureReported)
        reported = false;
    for (std::atomic<bool>* f :
         {&coolantRelayWithoutPanel, &oilTempRelayWithoutPanel, &oilPressRelayWithoutPanel})
        *f = false;
}

void RegisterWarningsCallbacks() {
    ui::registerCallback("CLOSEOILPRESSWARN", CLOSEOILPRESSWARN);
    ui::registerCallback("CLOSEHIGHCOOLTEMP", CLOSEHIGHCOOLTEMP);
    ui::registerCallback("CLOSEHIGHOILTEMP", CLOSEHIGHOILTEMP);
    ui::registerCallback("CLOSE_COVER_PANEL", CLOSE_COVER_PANEL);
    ui::registerCallback("CLOSE_BRK_SW_PANEL", CLOSE_BRK_SW_PANEL);
}
