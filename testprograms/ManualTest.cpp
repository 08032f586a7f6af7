// The semi-automatic power test.

#include "testprograms/ManualTest.h"

#include "analysis/HumBaro.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MenuBar.h"
#include "bench/PowerCorrection.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb5.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

// Collects power curve points while the operator sweeps the engine speed, and turns them into the
// plotted curve on request. SEMIAUTOTST loads the panels and swaps the menu bar, then publishes
// the log panel's handle, which switches the tick on. In each tick SuperViseSemiAutoRPM judges
// stability, then arms and catches the fixed speeds, storing points in Log. CloseTest clears the
// handle and either copies the sorted points to AutoTest and plots them or drops them. The tick
// and the main thread share the atomics here, while Log and LogCount are changed under CurveLock.
SemiAutoSettings Sett;
std::atomic<int> LogCount{0};
std::atomic<int> pstvRPM[kSemiAutoSpeeds] = {};
std::atomic<int> pwrcrvlogpanel{0};
std::atomic<int> SemiSettingsPanel{0};
std::atomic<int> SemiQuestionPanel{0};

namespace {

int semiMenuBar = 0;
int savedMenuBar = 0;

// Stability state; the tick's own, but the settings' radio buttons restart the count.
double referenceSpeed = 0.0;
std::atomic<int> inBandCount{0};
int stablePeriod = 0;
int stable = 0;
// Main thread: the settings have been read from tolv.cfg in this run.
std::atomic<int> settingsRead{0};

constexpr double kTwoPi = 6.283185307179586;

bool Commit(int event) {
    return event == ui::EVENT_COMMIT;
}

void Show(int panel, int control, double value) {
    ui::setCtrlVal(panel, control, value);
}

// The lamps have consecutive control numbers, one per fixed speed. A lit lamp is also the record
// that its point has been taken, so clearing one would let Catch take that point again.
bool Lit(int panel, int i) {
    int on = 0;
    ui::getCtrlVal(panel, kSemiPointLamp + i, on);
    return on != 0;
}

// The stability of the speed, one tick: stable once it has stayed within StableArea of a
// reference for StableSec + 1 ticks; while stable the reference follows every StableSec + 1
// ticks, so a slow sweep stays stable.
void TrackStability(int panel, double n) {
    const double stableSec = Sett.StableSec;
    const double area = Sett.StableArea;
    // Starts a new reference after the speed left the band, or after more than StableSec stable
    // ticks. In the second case inBandCount is still high, so stable goes back to 1 further down
    // in the same tick and a slow sweep is not interrupted.
    if (inBandCount == 0 || stablePeriod > stableSec) {
        referenceSpeed = n;
        stable = 0;
        stablePeriod = 0;
    }
    // With StableSec 5 and StableArea 100, a first tick at 2000 rpm sets the reference and counts
    // 1. Five more ticks between 1900 and 2100 bring the count to 6, which is above 5, and the
    // speed is stable.
    if (n >= referenceSpeed - area && n <= referenceSpeed + area)
        inBandCount = inBandCount + 1;
    else
        inBandCount = 0;
    Show(panel, kSemiSpeed, n);
    // At 15 rpm or less the speed does not become stable, however steady it is, so a standing
    // engine yields no points.
    if (inBandCount > stableSec && n > 15.0) {
        stable = 1;
        // Held at a fixed value above the longest radio button time of 20 ticks, so the count
        // stays over the threshold while the speed remains in the band and does not grow without
        // end.
        inBandCount = 50;
        ++stablePeriod;
    }
}

// Sets or clears the arming flag of point i for the chosen direction. Rising, with a point at 1000
// rpm and StableArea 100: below 900 arms it, above 1000 disarms it, and in between the flag keeps
// its value. Falling is the mirror image: above 1100 arms, below 1000 disarms. The speed must
// therefore approach the point from the correct side.
void Arm(int i, double n) {
    const double p = SemiAutoSpeed(i);
    const double area = Sett.StableArea;
    if (Sett.TestDirection == 0) {
        if (n > p) pstvRPM[i] = 0;
        if (n < p - area) pstvRPM[i] = 1;
    } else {
        if (n > p + area) pstvRPM[i] = 1;
        if (n < p) pstvRPM[i] = 0;
    }
}

// Takes point i when the speed is in its window; false when the test closed meanwhile.
void Catch(int panel, int i, double n, double torque, double power) {
    const double p = SemiAutoSpeed(i);
    const double area = Sett.CatchArea;
    // Continuing the rising example with CatchArea 20, the window is 980 to 1020, but above 1000
    // the point is already disarmed, so it is taken from 980 to 1000. The negated comparison on
    // torque rejects NaN as well as zero and negative values.
    if (n < p - area || n > p + area || pstvRPM[i] == 0 || Lit(panel, i) || !(torque > 0.0)) return;
    {
        std::lock_guard lock(CurveLock);
        // The test may have been closed since this tick began; its log is then no longer ours.
        if (pwrcrvlogpanel != panel || LogCount >= kSemiAutoLogPoints) return;
        // LogCount is both the next free index and the number of points, so it goes up after the
        // point has been filled in. The check above keeps it within Log.
        SaveToLogArray(LogCount, n, torque, power);
        LogCount = LogCount + 1;
    }
    Show(panel, kSemiPointTorque + i, torque);
    Show(panel, kSemiPointPower + i, power);
    // Lit after the point is stored, so a point refused because the test closed or the log was
    // full is not marked as taken.
    ui::setCtrlVal(panel, kSemiPointLamp + i, 1);
}

void DiscardPanels() {
    for (std::atomic<int>* h : {&SemiSettingsPanel, &SemiQuestionPanel}) {
        // The exchange clears the handle before the panel goes, so later code finds 0 and not the
        // number of a discarded panel.
        const int panel = h->exchange(0);
        if (panel > 0) ui::discardPanel(panel);
    }
}

// Gives the main panel its menu bar back and closes the test. The log panel's handle is
// cleared under the lock first, so that a tick still running sees the test closed.
void CloseTest(bool plot) {
    int logPanel = 0;
    int count = 0;
    {
        std::lock_guard lock(CurveLock);
        logPanel = pwrcrvlogpanel.exchange(0);
        // Read before ClearLogArray sets LogCount to 0; the plot further down still needs it.
        count = LogCount;
        if (plot) {
            // Points lie in the order they were taken, which is descending after a falling sweep.
            // Sorting by speed gives the curve rising speeds in either direction.
            std::qsort(Log, static_cast<std::size_t>(count), sizeof(TestPoint), key_compare);
            for (int i = 0; i < count; ++i) {
                TestPoint& to = AutoTest[i];
                const TestPoint& from = Log[i];
                for (auto f : kPointFields)
                    to.*f = from.*f;
            }
            // ArrayEnd changes under the same lock as the points, so a reader holding CurveLock
            // sees a matching pair. With no points taken it becomes 0.
            ArrayEnd = count;
        }
    }
    // Called outside the block above because it takes CurveLock itself.
    ClearLogArray();
    if (logPanel > 0) ui::discardPanel(logPanel);
    DiscardPanels();
    if (plot) {
        // The points are in Nm and kW, as the automatic test leaves its own: one plotter puts
        // both in the display units and sets the unit flags.
        PlotAutoTestCurve(count); // takes the curve's lock itself
        // Not a curve of the automatic test: its settings are not this curve's.
        HasAutoTestInfo = 0;
    }
    // The main panel gets its own bar back before the test's bar is discarded, so it is not left
    // showing a bar that no longer exists.
    ui::setPanelMenuBar(vermbpanl, savedMenuBar);
    ui::discardMenuBar(semiMenuBar);
    semiMenuBar = 0;
    if (plot) {
        for (int axis : {ui::AXIS_X, ui::AXIS_LEFT_Y, ui::AXIS_RIGHT_Y}) {
            // A fixed range left on an axis could cut off the new curve, so both the screen graph
            // and the print graph go back to automatic scaling.
            ui::setAxisScalingMode(vermbpanl, kMainGraph, axis, ui::SCALE_AUTO, 0.0, 0.0);
            ui::setAxisScalingMode(plotgraphpanl, kPrintGraph, axis, ui::SCALE_AUTO, 0.0, 0.0);
        }
    }
    DisableMenubarEddyC(0);
}

void AskToClose() {
    // The test's menus stay dimmed while the question is open, so that the test is not plotted or
    // its settings opened meanwhile. NOBUTTON restores them; the other answer removes the menu
    // bar.
    DisEnableSemiAutoMenu(1);
    ui::displayPanel(SemiQuestionPanel);
}

void SetRadioGroup(int panel, std::initializer_list<int> group, int on) {
    for (int b : group)
        ui::setCtrlVal(panel, b, b == on ? 1 : 0);
    // Ticks counted under the old time or band do not count for the new one: the next tick takes a
    // fresh reference speed.
    inBandCount = 0;
}

int TimeRadio(int panel, int event, int button, double ticks) {
    if (!Commit(event)) return 0;
    // Counted in ticks of 0.1 s, so the 0.5 s button passes 5 and the 2 s button passes 20.
    Sett.StableSec = ticks;
    SetRadioGroup(panel, {kSemi05Sec, kSemi10Sec, kSemi15Sec, kSemi20Sec}, button);
    return 0;
}

int BandRadio(int panel, int event, int button, int rpm) {
    if (!Commit(event)) return 0;
    Sett.StableArea = rpm;
    SetRadioGroup(panel, {kSemi100Rpm, kSemi150Rpm, kSemi200Rpm, kSemi250Rpm}, button);
    return 0;
}

int DirectionRadio(int panel, int event, int direction) {
    // Unlike the time and band buttons, this leaves the stability count alone. Arming flags also
    // keep their values until Arm next finds the speed beyond one of its limits.
    if (!Commit(event)) return 0;
    Sett.TestDirection = direction;
    ui::setCtrlVal(panel, kSemiLowToHigh, direction == 0 ? 1 : 0);
    ui::setCtrlVal(panel, kSemiHighToLow, direction == 1 ? 1 : 0);
    return 0;
}

} // namespace

// The panel files bind these names.
void RegisterManualTestCallbacks() {
    ui::registerCallback("SEMIAUTOTST", SEMIAUTOTST);
    ui::registerCallback("EXIT", EXIT);
    ui::registerCallback("SETTINGS", SETTINGS);
    ui::registerCallback("PLOTCURVE", PLOTCURVE);
    ui::registerCallback("CLOSESEMIAUTO", CLOSESEMIAUTO);
    ui::registerCallback("YESBUTTON", YESBUTTON);
    ui::registerCallback("NOBUTTON", NOBUTTON);
    ui::registerCallback("AcceptAndClose", AcceptAndClose);
    ui::registerCallback("RadioBut05Sec", RadioBut05Sec);
    ui::registerCallback("RadioBut10Sec", RadioBut10Sec);
    ui::registerCallback("RadioBut15Sec", RadioBut15Sec);
    ui::registerCallback("RadioBut20Sec", RadioBut20Sec);
    ui::registerCallback("RadioBut100Rpm", RadioBut100Rpm);
    ui::registerCallback("RadioBut150Rpm", RadioBut150Rpm);
    ui::registerCallback("RadioBut200Rpm", RadioBut200Rpm);
    ui::registerCallback("RadioBut250Rpm", RadioBut250Rpm);
    ui::registerCallback("LOWTOHIGH", LOWTOHIGH);
    ui::registerCallback("HIGHTOLOW", HIGHTOLOW);
}

double SemiAutoSpeed(int i) {
    // The first step is 100 rpm and the others 200, so point 0 stands apart: the formula would
    // give it 400. Point 3 is 600 + 200 * 2 = 1000.
    return i == 0 ? 500.0 : 600.0 + 200.0 * (i - 1);
}

// ---- one tick ----

void SuperViseSemiAutoRPM(double speed, double torque, double power, double coolantTemp,
                          double oilPressure) {
    // One copy of the handle serves the whole tick. Catch compares it with the current value under
    // the lock to notice that the test has closed.
    const int panel = pwrcrvlogpanel;
    if (panel == 0) return;
    Show(panel, kSemiCoolant, coolantTemp);
    Show(panel, kSemiOilPressure, oilPressure);
    TrackStability(panel, speed);
    // An unstable tick skips arming as well as catching, so a point gets armed only by a stable
    // speed on its approach side.
    if (stable == 0) {
        ui::setCtrlVal(panel, kSemiStableLamp, 0);
        return;
    }
    ui::setCtrlVal(panel, kSemiStableLamp, 1);
    for (int i = 0; i < kSemiAutoSpeeds; ++i) {
        // Arming comes first, so a speed that has just gone past the point disarms it before Catch
        // looks at it, even inside the catch window.
        Arm(i, speed);
        Catch(panel, i, speed, torque, power);
    }
}

void SaveToLogArray(int index, double speed, double torque, double power) {
    (void)power; // derived from the corrected torque, as the automatic test derives its own
    if (index < 0 || index >= kSemiAutoLogPoints) return;
    TestPoint& p = Log[index];
    const double cf = Calc_CF();
    // The torque comes corrected; a factor of 0 must not turn the uncorrected one infinite.
    const double divisor = std::isfinite(cf) && cf > 0.0 ? cf : 1.0;
    p.Revolutions = speed;
    p.CorrectionFactor = cf;
    p.DinTorque = torque;
    p.DinPower = torque * (speed / 60.0) * kTwoPi / 1000.0;
    p.Torque = torque / divisor;
    p.Power = p.DinPower / divisor;
    p.OilPressure = Engine.OilPressure;
    p.OilTemp = Engine.OilTemp;
    p.CoollantTemp = Engine.CoollantIn;
    p.AuxTemp = Engine.CoollantOut;
    p.Exhaust1 = Engine.Exhaust1;
    p.Exhaust2 = Engine.Exhaust2;
    p.Humidity = Engine.Humidity;
    p.RoomTemp = Engine.RoomTemp;
    p.BarPress = Engine.BarPress;
    p.ManifoldPress = Engine.ManifoldPress;
    p.ThrottlePos = 0.0;
    p.Time = 0.0;
}

void ClearLogArray() {
    std::lock_guard lock(CurveLock);
    for (TestPoint& p : Log)
        for (auto f : kPointFields)
            p.*f = 0.0;
    LogCount = 0;
}

void ReadSett() {
    ini::Store store;
    ReadConfigFile(store);
    int catchArea = 0, direction = 0, area = 0;
    double stableSec = 0.0;
    // A missing section gives 0 for all four.
    store.getInt(kSemiAutoSection, "Catch Area", catchArea);
    store.getInt(kSemiAutoSection, "Test Direction", direction);
    store.getDouble(kSemiAutoSection, "Stable Sec", stableSec);
    store.getInt(kSemiAutoSection, "Stable Area", area);
    // The tick reads these atomics one by one. They are filled from locals after the reading, so
    // it does not see the zeros the locals start with.
    Sett.CatchArea = catchArea;
    Sett.TestDirection = direction;
    Sett.StableSec = stableSec;
    Sett.StableArea = area;
}

bool WriteSett() {
    return UpdateConfigFile(ini::Order::File, [](ini::Store& s) {
        // The section and the four key names must stay the same as in ReadSett, or a saved value
        // would come back as 0.
        s.putInt(kSemiAutoSection, "Stable Area", Sett.StableArea);
        s.putDouble(kSemiAutoSection, "Stable Sec", Sett.StableSec, ini::Real::Exp14);
        s.putInt(kSemiAutoSection, "Catch Area", Sett.CatchArea);
        s.putInt(kSemiAutoSection, "Test Direction", Sett.TestDirection);
    });
}

int key_compare(const void* a, const void* b) {
    const double x = static_cast<const TestPoint*>(a)->Revolutions;
    const double y = static_cast<const TestPoint*>(b)->Revolutions;
    // Compared and not subtracted: a difference of 0.4 rpm cut to int would make two different
    // speeds equal.
    return x < y ? -1 : x > y ? 1 : 0;
}

void DisEnableSemiAutoMenu(int dim) {
    for (int menu : {kSemiMenuTest, kSemiMenuSettings, kSemiMenuData})
        ui::setMenuBarAttribute(semiMenuBar, menu, ui::ATTR_MENU_DIMMED, dim);
}

void BenamingenSemiAutoMenu() {
    ApplyLanguageLabels({.panels = {pwrcrvlogpanel, SemiSettingsPanel, SemiQuestionPanel},
                         .menuBars = {semiMenuBar},
                         .lineLimit = kLangLimit84});
}

void ResetSemiAutoTest() {
    referenceSpeed = 0.0;
    inBandCount = 0;
    stablePeriod = 0;
    stable = 0;
    // The next opening of the test reads tolv.cfg again.
    settingsRead = 0;
}

void ResetManualTest() {
    ResetSemiAutoTest();
    ResetRecord(Sett);
    LogCount = 0;
    for (auto& v : pstvRPM)
        v = 0;
    // Forgets the handles without discarding the panels, unlike CloseTest.
    pwrcrvlogpanel = SemiSettingsPanel = SemiQuestionPanel = 0;
    semiMenuBar = savedMenuBar = 0;
}

// ---- main menu and the test's menu ----

int SEMIAUTOTST(int, int, void*, int) {
    // An open test is brought to the front and keeps its points; loading again would overwrite the
    // handles in use.
    if (pwrcrvlogpanel != 0) {
        ui::displayPanel(pwrcrvlogpanel);
        return 0;
    }
    const int log = ui::loadPanel(0, "vermb5.uir", kSemiLogPanel);
    const int settings = ui::loadPanel(0, "vermb5.uir", kSemiSettingsPanel);
    const int question = ui::loadPanel(0, "vermb5.uir", kSemiQuestionPanel);
    // The test opens with three panels or not at all. Nothing global has changed yet, so
    // discarding those that did load is enough to undo the attempt.
    if (log <= 0 || settings <= 0 || question <= 0) {
        for (int p : {log, settings, question})
            if (p > 0) ui::discardPanel(p);
        ui::messagePopup("Error", "The panels of the semi-automatic test could not be loaded");
        return 0;
    }
    for (int p : {log, settings, question})
        ResizePanel(p, 1);
    ui::setPanelAttribute(log, ui::ATTR_TOP, 64);
    ui::setPanelAttribute(log, ui::ATTR_LEFT, 14);
    SemiSettingsPanel = settings;
    SemiQuestionPanel = question;
    // Must be read before the test's bar is set, as CloseTest gives this one back.
    savedMenuBar = ui::getPanelMenuBar(vermbpanl);
    semiMenuBar = ui::loadMenuBar(0, "vermb5.uir", kSemiMenuBar);
    ui::setPanelMenuBar(vermbpanl, semiMenuBar);
    DisEnableSemiAutoMenu(0);
    for (auto& armed : pstvRPM)
        armed = 0;
    ClearLogArray();
    // The run's settings come from tolv.cfg once, here rather than in the tick, which never
    // waits on a file; later openings keep the settings as they stand in memory.
    if (settingsRead.exchange(1) == 0) ReadSett();
    ui::displayPanel(log);
    ui::setActiveCtrl(log, kSemiClose);
    DisableMenubarEddyC(1);
    // Last: from here on the tick runs the test.
    pwrcrvlogpanel = log;
    // Comes after the handle is set because it passes pwrcrvlogpanel to the labelling, which would
    // otherwise get 0.
    BenamingenSemiAutoMenu();
    return 0;
}

int EXIT(int, int, void*, int) {
    AskToClose();
    return 0;
}

int SETTINGS(int, int, void*, int) {
    const int panel = SemiSettingsPanel;
    if (panel == 0) return 0;
    ReadSett();
    const int area = Sett.StableArea;
    for (auto [rpm, button] : {std::pair{100, kSemi100Rpm}, {200, kSemi200Rpm}, {250, kSemi250Rpm}})
        if (area == rpm) {
            ui::setCtrlVal(panel, button, 1);
            ui::setCtrlVal(panel, kSemi150Rpm, 0);
        }
    // StableSec is a double, turned into a whole number of ticks here to match the button values.
    const int ticks = conv::toInt<int>(Sett.StableSec.load());
    for (auto [t, button] : {std::pair{10, kSemi10Sec}, {15, kSemi15Sec}, {20, kSemi20Sec}})
        if (ticks == t) {
            ui::setCtrlVal(panel, button, 1);
            ui::setCtrlVal(panel, kSemi05Sec, 0);
        }
    ui::setCtrlVal(panel, kSemiCatchArea, Sett.CatchArea.load());
    ui::setCtrlVal(panel, kSemiLowToHigh, Sett.TestDirection == 0 ? 1 : 0);
    ui::setCtrlVal(panel, kSemiHighToLow, Sett.TestDirection == 1 ? 1 : 0);
    ui::displayPanel(panel);
    return 0;
}

int PLOTCURVE(int, int, void*, int) {
    // Plots and closes at once, without the question that EXIT and the close button ask first.
    CloseTest(true);
    return 0;
}

int CLOSESEMIAUTO(int, int, int event, void*, int, int) {
    if (Commit(event)) AskToClose();
    return 0;
}

int YESBUTTON(int, int, int event, void*, int, int) {
    // The points taken so far are dropped and the curve in memory stays as it was.
    if (Commit(event)) CloseTest(false);
    return 0;
}

int NOBUTTON(int, int, int event, void*, int, int) {
    if (!Commit(event)) return 0;
    DisEnableSemiAutoMenu(0);
    ui::hidePanel(SemiQuestionPanel);
    return 0;
}

int AcceptAndClose(int panel, int, int event, void*, int, int) {
    if (!Commit(event)) return 0;
    int catchArea = 0;
    ui::getCtrlVal(panel, kSemiCatchArea, catchArea);
    // The catch area takes effect here, while the radio buttons change their settings as soon as
    // they are pressed. WriteSett then saves the four together.
    Sett.CatchArea = catchArea;
    // The panel has no other way out: it closes, and the settings hold for this run only.
    if (!WriteSett()) ReportNotSaved(kConfigFile, "The semi-automatic test settings are");
    // Hidden and not discarded, so SETTINGS can show the same panel again while the test is open.
    ui::hidePanel(panel);
    return 0;
}

int RadioBut05Sec(int panel, int, int event, void*, int, int) {
    return TimeRadio(panel, event, kSemi05Sec, 5.0);
}
int RadioBut10Sec(int panel, int, int event, void*, int, int) {
    return TimeRadio(panel, event, kSemi10Sec, 10.0);
}
int RadioBut15Sec(int panel, int, int event, void*, int, int) {
    return TimeRadio(panel, event, kSemi15Sec, 15.0);
}
int RadioBut20Sec(int panel, int, int event, void*, int, int) {
    return TimeRadio(panel, event, kSemi20Sec, 20.0);
}
int RadioBut100Rpm(int panel, int, int event, void*, int, int) {
    return BandRadio(panel, event, kSemi100Rpm, 100);
}
int RadioBut150Rpm(int panel, int, int event, void*, int, int) {
    return BandRadio(panel, event, kSemi150Rpm, 150);
}
int RadioBut200Rpm(int panel, int, int event, void*, int, int) {
    return BandRadio(panel, event, kSemi200Rpm, 200);
}
int RadioBut250Rpm(int panel, int, int event, void*, int, int) {
    return BandRadio(panel, event, kSemi250Rpm, 250);
}
int LOWTOHIGH(int panel, int, int event, void*, int, int) {
    return DirectionRadio(panel, event, 0);
}
int HIGHTOLOW(int panel, int, int event, void*, int, int) {
    return DirectionRadio(panel, event, 1);
}
