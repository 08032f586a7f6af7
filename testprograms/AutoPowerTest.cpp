// The automatic power test: settings, start, stop and the stability test.

#include "testprograms/AutoPowerTest.h"

#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/Hydraulic.h"
#include "bench/MainScreenTexts.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "testprograms/autotest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

std::atomic<double> StartRPM{0.0};
std::atomic<double> StopRPM{0.0};
std::atomic<double> StepRPM{0.0};
std::atomic<double> RPMDev{0.0};
std::atomic<double> TimeStable{0.0};
// 1 runs up from Start RPM to Stop RPM; the checks treat any other value as running down.
std::atomic<int> LowToHigh{0};
std::atomic<double> StartMinEGT{0.0};
std::atomic<double> StartMaxEGT{0.0};
// 1 while a test runs. StartAutoTest raises it last and CANCAUTOTST clears it with an exchange, so
// one stop alone sees the change from 1 to 0.
std::atomic<int> AutoTestCVI{0};
// 0 means that no settings panel is loaded; closing and saving test for this before they read
// controls.
std::atomic<int> AutoTestPanelHandle{0};

// These four buffers are writable because BenamingenAutoTest passes them to FillLabels as targets.
// Their size goes with the limit of 84 used there, so change both together.
char MesTitle[84] = "Settings";
char Message[84] = "Every setting must be above 0";
char OpenFileTxt[84] = "Open your file";
char SaveFileTxt[84] = "Save your file";

namespace {

// Ticks in a row inside the band; only the tick changes it, tests reset it.
std::atomic<int> stableCount{0};
int menuBar = 0; // the settings panel's own menu bar

constexpr const char* kAutoTestFolder = "%s\\Auto Tests";
constexpr double kTicksPerSecond = 10.0;

// The status panel's message before a warning wrote over it; the next test puts it back.
std::mutex statusTextLock;
std::optional<std::string> statusTextBeforeWarning;

// The stable time in whole ticks, or -1 when it is no whole number of ticks (0.25 s): such a
// time can never be counted out.
long StableTicks(double seconds) {
    // 2.5 s gives 25 ticks. The tolerance accepts products that miss a whole number by binary
    // rounding, while infinity and NaN end as -1. A time under about 1e-7 s rounds to 0 ticks, so
    // callers must refuse 0 as well as -1.
    const double ticks = seconds * kTicksPerSecond;
    const double whole = std::round(ticks);
    if (!std::isfinite(ticks) || std::fabs(ticks - whole) > 1e-6) return -1;
    return conv::toInt<long>(whole);
}

std::string Text(int panel, int control) {
    std::string v;
    ui::getCtrlVal(panel, control, v);
    return v;
}

void SetMainMenuItemDimmed(int item, int dimmed) {
    ui::setMenuBarAttribute(MainMenuBarHandle, item, ui::ATTR_MENU_DIMMED, dimmed);
}

std::string StartFolder() {
    return conv::format(kAutoTestFolder, fs::programFolder().c_str());
}

// The path is cleared first, so a cancelled dialog cannot hand back an old name. New folders can
// be made when saving, not when loading.
bool ChooseFile(int mode, const char* title, std::string& path) {
    ui::FileSelectRequest request;
    request.startFolder = StartFolder();
    request.defaultName = "*.atf";
    request.typeList = "*.atf";
    request.title = title;
    request.mode = mode;
    request.restrictExtension = true;
    request.allowNewFolders = mode == ui::FILE_SAVE;
    path.clear();
    return ui::fileSelectPopup(request, path) > 0 && !path.empty();
}

// Sets both toggles together so that exactly one is on; any value other than 1 shows as high to
// low.
void ShowDirection(int panel, int lowToHigh) {
    ui::setCtrlVal(panel, kAtsLowToHigh, lowToHigh == 1 ? 1 : 0);
    ui::setCtrlVal(panel, kAtsHighToLow, lowToHigh == 1 ? 0 : 1);
}

// A setting of the settings file: its key, the setting and the control that shows it.
struct FileSetting {
    const char* key;
    std::atomic<double>& value;
    int control;
};

const std::array<FileSetting, 7>& FileSettings() {
    static const std::array<FileSetting, 7> settings = {{
        {"Start RPM", StartRPM, kAtsStartRpm},
        {"Stop RPM", StopRPM, kAtsStopRpm},
        {"Step RPM", StepRPM, kAtsStepRing},
        {"Deviation", RPMDev, kAtsDeviationRing},
        {"Time Stable", TimeStable, kAtsStableRing},
        {"Start Min EGT", StartMinEGT, kAtsMinEgt},
        {"Start Max EGT", StartMaxEGT, kAtsMaxEgt},
    }};
    return settings;
}

// What a control can show nearest to v, so that the test runs with what the panel shows: a
// ring's nearest item (the smaller of two as near), a numeric's value within its range and at
// its decimals. Without a panel, v.
double NearestShown(int panel, int control, double v) {
    if (panel <= 0) return v;
    if (int items = 0; ui::getNumListItems(panel, control, items) >= 0) {
        double best = v;
        double distance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < items; ++i) {
            double item = 0.0;
            if (ui::getValueFromIndex(panel, control, i, item) < 0) continue;
            if (std::fabs(item - v) < distance) {
                best = item;
                distance = std::fabs(item - v);
            }
        }
        return best;
    }
    double low = 0.0, high = 0.0;
    if (ui::getCtrlAttribute(panel, control, ui::ATTR_MIN_VALUE, low) >= 0 &&
        ui::getCtrlAttribute(panel, control, ui::ATTR_MAX_VALUE, high) >= 0 && low <= high)
        v = std::clamp(v, low, high);
    if (int decimals = 0;
        ui::getCtrlAttribute(panel, control, ui::ATTR_PRECISION, decimals) >= 0 && decimals >= 0) {
        const double scale = std::pow(10.0, decimals);
        v = std::round(v * scale) / scale;
    }
    return v;
}

void ShowSettings(int panel) {
    ui::setCtrlVal(panel, kAtsStartRpm, StartRPM.load());
    ui::setCtrlVal(panel, kAtsStopRpm, StopRPM.load());
    ui::setCtrlVal(panel, kAtsStepRing, StepRPM.load());
    ui::setCtrlVal(panel, kAtsDeviationRing, RPMDev.load());
    ui::setCtrlVal(panel, kAtsStableRing, TimeStable.load());
    ui::setCtrlVal(panel, kAtsMinEgt, StartMinEGT.load());
    ui::setCtrlVal(panel, kAtsMaxEgt, StartMaxEGT.load());
    ShowDirection(panel, LowToHigh);
}

// The panel's values into the settings.
void TakeSettingsFromPanel(int panel) {
    StartRPM = ui::ctrlNum(panel, kAtsStartRpm);
    StopRPM = ui::ctrlNum(panel, kAtsStopRpm);
    StepRPM = ui::ctrlNum(panel, kAtsStepRing);
    RPMDev = ui::ctrlNum(panel, kAtsDeviationRing);
    TimeStable = ui::ctrlNum(panel, kAtsStableRing);
    StartMinEGT = ui::ctrlNum(panel, kAtsMinEgt);
    StartMaxEGT = ui::ctrlNum(panel, kAtsMaxEgt);
    // One toggle is enough to read, since ShowDirection keeps the other as its opposite.
    LowToHigh = ui::ctrlInt(panel, kAtsLowToHigh) != 0 ? 1 : 0;
}

std::string CurrentSettingsFault() {
    return AutoTestSettingsFault(StartRPM, StopRPM, StepRPM, RPMDev, TimeStable, LowToHigh);
}

// The write takes the panel's values into the settings first, so the file gets what is on the
// screen, without the checks made on closing.
void SaveDialog() {
    std::string path;
    if (!ChooseFile(ui::FILE_SAVE, SaveFileTxt, path)) return;
    if (!WriteAutoTestSettings(path))
        ui::messagePopup("Error", "The settings file could not be written:\n" + path);
}

// The controls show a downward run from 18000 to 100, while start, stop, step and stable time in
// memory become 0. Until closing or saving reads the controls back, CurrentSettingsFault refuses
// these settings.
void ResetPanel(int panel) {
    ShowDirection(panel, 0);
    ui::setCtrlVal(panel, kAtsStartRpm, 18000.0);
    ui::setCtrlVal(panel, kAtsStopRpm, 100.0);
    for (int ring : {kAtsStepRing, kAtsDeviationRing, kAtsStableRing})
        ui::setCtrlIndex(panel, ring, 0);
    ui::setCtrlVal(panel, kAtsPath, "");
    StartRPM = 0.0;
    StopRPM = 0.0;
    StepRPM = 0.0;
    TimeStable = 0.0;
}

// Validates and closes the settings panel; the engine name follows valid settings.
void ClosePanel() {
    const int panel = AutoTestPanelHandle;
    if (panel == 0) return;
    const int lowToHigh = ui::ctrlInt(panel, kAtsLowToHigh) != 0 ? 1 : 0;
    const double start = ui::ctrlNum(panel, kAtsStartRpm);
    const double stop = ui::ctrlNum(panel, kAtsStopRpm);
    // The direction is checked on the panel's values before they are taken over, so a refusal
    // leaves the panel open and the settings in memory as they were. Low to high with start 3000
    // and stop 1000 is refused; equal speeds pass both checks.
    if (lowToHigh == 1 && start > stop) {
        ui::messagePopup("Error", "Start RPM cannot be higher than Stop RPM");
        return;
    }
    if (lowToHigh == 0 && stop > start) {
        ui::messagePopup("Error", "Start RPM cannot be lower than Stop RPM");
        return;
    }
    // Settings and path must be read before the panel is discarded below, as they come from its
    // controls.
    TakeSettingsFromPanel(panel);
    const std::string path = Text(panel, kAtsPath);
    // A failed write of the last used path is reported but does not keep the panel open.
    if (!UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
            s.putString(kAutoTestConfigSection, kAutoTestLastKey, path);
        }))
        ReportNotSaved(kConfigFile, "The settings file last used is");
    // Cleared before the panel is discarded, so that code reading the global finds 0 and not a
    // handle about to go.
    AutoTestPanelHandle = 0;
    ui::discardPanel(panel);
    menuBar = 0;
    DisableMenubarEddyC(0);

    // Chooses the message: a value of 0 or less gets the translatable text, any other fault its
    // own. With a stable time of 0.25 s and the rest valid, the user reads about tenths of a
    // second. By now the panel is closed and the values are taken; what a fault still blocks is
    // the start item.
    const bool notAboveZero =
        StartRPM <= 0.0 || StopRPM <= 0.0 || StepRPM <= 0.0 || RPMDev <= 0.0 || TimeStable <= 0.0;
    const std::string fault = CurrentSettingsFault();
    if (!fault.empty()) {
        if (notAboveZero)
            ui::messagePopup(MesTitle, Message);
        else
            ui::messagePopup("Error", fault);
        SetMainMenuItemDimmed(kMenuStartAutoTest, 1);
        return;
    }
    SetMainMenuItemDimmed(kMenuStartAutoTest, 0);
    SetEngineName(MainMenuBarHandle, kMenuEngineName, nullptr, vermbpanl);
}

// Every point of the table empty and stamped with the timer, so that the curve editor counts
// each as measured.
void ResetPointTable() {
    const double now = clk::timer();
    // The lock covers the points and ArrayEnd together, so no other holder of it sees an emptied
    // table with the old end.
    std::lock_guard lock(CurveLock);
    for (TestPoint& p : AutoTest) {
        for (auto f : kPointFields)
            p.*f = 0.0;
        p.Time = now;
    }
    ArrayEnd = 0;
}

// Control callbacks are called with an event code; the buttons and toggles here act on a commit
// alone.
bool Commit(int event) {
    return event == ui::EVENT_COMMIT;
}

} // namespace

// The panel files bind these names.
void RegisterAutoPowerTestCallbacks() {
    ui::registerCallback("AutoTestSettings", AutoTestSettings);
    ui::registerCallback("StartAutoTest", StartAutoTest);
    ui::registerCallback("CANCAUTOTST", CANCAUTOTST);
    ui::registerCallback("LOADSETT", LOADSETT);
    ui::registerCallback("SAVESETT", SAVESETT);
    ui::registerCallback("EXITPNL", EXITPNL);
    ui::registerCallback("RESETSETT", RESETSETT);
    ui::registerCallback("SAVEAUTOTESTBUT", SAVEAUTOTESTBUT);
    ui::registerCallback("CLOSESETTINGSPANEL", CLOSESETTINGSPANEL);
    ui::registerCallback("RESETAUTOTESTBUT", RESETAUTOTESTBUT);
    ui::registerCallback("TOGGLEDLOWTOHIGH", TOGGLEDLOWTOHIGH);
    ui::registerCallback("TOGGLEDHIGHTOLOW", TOGGLEDHIGHTOLOW);
    ui::registerCallback("STOPAUTOTESTBUT", STOPAUTOTESTBUT);
}

// ---- the checks a start must pass ----

long AutoTestPointCount(double start, double stop, double step) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(step > 0.0)) return -1;
    // From 1000 to 3000 in steps of 500 is 4 steps, so 5 points. Up to 3200 the quotient 4.4
    // rounds up to 5 steps, so 6 points. Subtracting 1e-9 keeps a quotient just above a whole
    // number from adding a point, and equal speeds give 1 point.
    const double steps = std::ceil(std::fabs(stop - start) / step - 1e-9);
    // The bound keeps the value within a 32-bit long before it is converted.
    if (!std::isfinite(steps) || steps > 1e9) return -1;
    return conv::toInt<long>(steps) + 1;
}

// Returns the first fault found, or an empty string when the settings can run. Both closing the
// panel and starting a test rely on it, so a new rule added here applies to both.
std::string AutoTestSettingsFault(double start, double stop, double step, double dev,
                                  double stableSeconds, int lowToHigh) {
    // NaN fails every comparison, so each test asks for the good case.
    if (!(start > 0.0 && stop > 0.0 && step > 0.0 && dev > 0.0 && stableSeconds > 0.0))
        return "Start RPM, Stop RPM, Step RPM, Deviation and Time Stable must be above 0";
    if (lowToHigh == 1 && start > stop) return "Start RPM cannot be higher than Stop RPM";
    if (lowToHigh != 1 && stop > start) return "Start RPM cannot be lower than Stop RPM";
    if (StableTicks(stableSeconds) <= 0)
        return "Time Stable must be a whole number of tenths of a second";
    // 18000 down to 100 in steps of 100 is 179 steps and 180 points. The negative result for an
    // uncountable number is refused with the same message as too many points.
    const long points = AutoTestPointCount(start, stop, step);
    if (points < 0 || points > kAutoTestPoints)
        return conv::format("These settings give more than %d points", kAutoTestPoints);
    return "";
}

// ---- settings files ----

void ReadAutoTestSettings(const std::string& path) {
    LowToHigh = 0;
    const int panel = AutoTestPanelHandle;
    ini::Store store;
    if (path.empty() || fs::exists(path) != fs::Exists::Yes || !store.readFile(path)) {
        ShowDirection(panel, LowToHigh);
        return;
    }
    const char* s = kAutoTestSettingsSection;
    if (!store.hasSection(s)) {
        ShowDirection(panel, LowToHigh);
        ui::messagePopup(MesTitle, conv::format("This file holds no automatic test settings:\n%s",
                                                path.c_str()));
        return;
    }
    std::string told;
    for (const FileSetting& f : FileSettings()) {
        std::string text;
        if (!store.getString(s, f.key, text)) continue; // a missing key leaves its setting
        double v = 0.0;
        const bool number = store.getDouble(s, f.key, v) && std::isfinite(v);
        if (!number) {
            // Not a value to run with: the panel keeps what it showed.
            if (panel > 0) f.value = ui::ctrlNum(panel, f.control);
            told += conv::format("\n%s: \"%s\" is no number, %g kept", f.key, text.c_str(),
                                 f.value.load());
            continue;
        }
        const double shown = NearestShown(panel, f.control, v);
        if (std::fabs(shown - v) > 1e-9 * std::max(1.0, std::fabs(v)))
            told += conv::format("\n%s: %g in the file, %g used", f.key, v, shown);
        f.value = shown;
    }
    int direction = 0;
    if (store.getInt(s, "Log Direction", direction)) LowToHigh = direction == 1 ? 1 : 0;
    ShowSettings(panel);
    ui::setCtrlVal(panel, kAtsPath, path);
    if (!told.empty())
        ui::messagePopup(
            MesTitle,
            conv::format("Not every value of %s could be used as it stands:%s\n\nSave the "
                         "settings to keep the values shown in the file.",
                         path.c_str(), told.c_str()));
}

bool WriteAutoTestSettings(const std::string& path) {
    const int panel = AutoTestPanelHandle;
    // With the panel open its controls win over the values in memory; without it the values in
    // memory are written.
    if (panel != 0) TakeSettingsFromPanel(panel);
    ini::Store store;
    const char* s = kAutoTestSettingsSection;
    const auto e14 = ini::Real::Exp14;
    store.putDouble(s, "Start RPM", StartRPM, e14);
    store.putDouble(s, "Stop RPM", StopRPM, e14);
    store.putDouble(s, "Step RPM", StepRPM, e14);
    store.putDouble(s, "Deviation", RPMDev, e14);
    store.putDouble(s, "Time Stable", TimeStable, e14);
    store.putDouble(s, "Start Min EGT", StartMinEGT, e14);
    store.putDouble(s, "Start Max EGT", StartMaxEGT, e14);
    store.putInt(s, "Log Direction", LowToHigh);
    if (!store.writeFile(path)) return false;
    // Shown after a successful write alone, so a failed save does not become the file last used.
    ui::setCtrlVal(panel, kAtsPath, path);
    return true;
}

void BenamingenAutoTest() {
    const LanguageText messages[] = {
        LangBuffer("ATST_POPUP_Title", MesTitle),
        LangBuffer("ATST_POPUP_Message", Message),
        LangBuffer("MAIN_OpenYourFile", OpenFileTxt),
        LangBuffer("MAIN_SaveYourFile", SaveFileTxt),
    };
    ApplyLanguageLabels({.panels = {AutoTestPanelHandle},
                         .menuBars = {menuBar},
                         .more = messages,
                         .lineLimit = kLangLimit84});
}

// ---- the stability test ----

int IsRPMStable(double target, double actual) {
    // The deviation is read once so that both limits use the same value. The limits belong to the
    // band: target 3000 with deviation 50 accepts 2950 to 3050, and a NaN reading counts as
    // outside.
    const double dev = RPMDev;
    const bool inside = actual >= target - dev && actual <= target + dev;
    const int status = statuspanelhandle;
    if (status != 0) ui::setCtrlVal(status, kStatusStableLamp, inside ? 1 : 0);
    // A single reading outside the band starts the count again from 0.
    const int count = inside ? stableCount + 1 : 0;
    stableCount = count;
    const long needed = StableTicks(TimeStable);
    // With 2.5 s the 25th reading in a row returns 1 and clears the count, so the next point needs
    // 25 new ones. A time that gives no positive tick count never returns 1, which is why a start
    // refuses it.
    if (needed > 0 && count == needed) {
        stableCount = 0;
        return 1;
    }
    return 0;
}

// Called at each start so that readings counted earlier do not shorten the first point's stable
// time.
void ResetAutoPowerTest() {
    stableCount = 0;
}

void ResetAutoPowerTestState() {
    ResetAutoPowerTest();
    for (std::atomic<double>* v :
         {&StartRPM, &StopRPM, &StepRPM, &RPMDev, &TimeStable, &StartMinEGT, &StartMaxEGT})
        *v = 0.0;
    LowToHigh = 0;
    AutoTestCVI = 0;
    AutoTestPanelHandle = 0;
    menuBar = 0;
    std::lock_guard lock(statusTextLock);
    statusTextBeforeWarning.reset();
}

// ---- main-menu callbacks ----

int AutoTestSettings(int, int, void*, int) {
    DisableMenubarEddyC(1);
    if (AutoTestPanelHandle == 0) {
        const int panel = ui::loadPanel(0, "vermb1.uir", kAutoTestSettingsPanel);
        if (panel <= 0) {
            DisableMenubarEddyC(0);
            return 0;
        }
        menuBar = ui::loadMenuBar(panel, "vermb1.uir", kAutoTestMenuBar);
        ResizePanel(panel, 1);
        AutoTestPanelHandle = panel;
    }
    const int panel = AutoTestPanelHandle;
    ini::Store config;
    std::string last;
    if (ReadConfigFile(config)) config.getString(kAutoTestConfigSection, kAutoTestLastKey, last);
    ReadAutoTestSettings(last);
    BenamingenAutoTest();
    const bool type6 = Program.TesterType == 6;
    ui::setCtrlAttribute(panel, kAtsMinEgt, ui::ATTR_DIMMED, type6 ? 0 : 1);
    ui::setCtrlAttribute(panel, kAtsMaxEgt, ui::ATTR_DIMMED, type6 ? 0 : 1);
    if (type6)
        ui::setCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_LABEL_TEXT,
                             StatusExhaustTemp);
    if (Hydr.AltBenchSetup == 1)
        ui::setCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_LABEL_TEXT,
                             StatusFluidTemp);
    ui::displayPanel(panel);
    return 0;
}

int StartAutoTest(int, int, void*, int) {
    if (SoftRPMControlOnOff != 1) {
        ui::messagePopup("", "Enable Software Control");
        return 0;
    }
    if (AutoTestCVI == 1) return 0;
    // A curve file or a preview may have left settings that would never come to an end.
    const std::string fault = CurrentSettingsFault();
    if (!fault.empty()) {
        ui::messagePopup("Error", fault);
        return 0;
    }
    Program.EgtStartOk = 0;
    if (std::lock_guard lock(statusTextLock); statusTextBeforeWarning) {
        ui::setCtrlVal(statuspanelhandle, kStatusMessage, *statusTextBeforeWarning);
        statusTextBeforeWarning.reset();
    }
    ResetPointTable();
    ResetAutoPowerTest();
    logcounter = 0;
    GetStartRPMOnce = 0;
    // Last: the tick sees a running test only with its whole table reset.
    AutoTestCVI = 1;
    DisableMenubarEddyCexPow(1);
    Disable_Buttons_Unity_Change();
    return 0;
}

int CANCAUTOTST(int, int, void*, int) {
    // Stopped from the menu, the test first stops and the tick is given one period to leave
    // the point it may be summing; points below the count taken here are complete. Called by
    // the tick itself at the end, the test has stopped already and nothing must wait.
    int count = logcounter;
    // The exchange lets one caller alone do the waiting. The count is read again once the flag is
    // down and before the delay, so a point finished during the delay is not plotted. When the
    // tick has already cleared the flag, the count read at the top is used.
    if (AutoTestCVI.exchange(0) == 1) {
        count = logcounter;
        clk::delay(0.1);
    }
    // The first set point marks a test that ran: its points are plotted once, by whichever stop
    // (the menu, or the tick at the last point) comes first; a stop without a test plots none.
    if (GetStartRPMOnce.exchange(0) == 1) PlotAutoTestCurve(count); // takes the curve's lock
    DisableMenubarEddyCexPow(0);
    ui::hidePanel(statuspanelhandle);
    return 0;
}

void StopAutoTestForWarning(const char* warning) {
    if (AutoTestCVI.exchange(0) != 1) return;
    // The tick calls this between its points, so every point below the counter is complete.
    // The first set point marks a test that took points; a stop from the menu that came first
    // has taken it and plots them itself.
    const int kept = logcounter;
    const bool started = GetStartRPMOnce.exchange(0) == 1;
    if (started) PlotAutoTestCurve(kept); // takes the curve's lock
    DisableMenubarEddyCexPow(0);
    const int status = statuspanelhandle;
    {
        std::lock_guard lock(statusTextLock);
        if (!statusTextBeforeWarning) statusTextBeforeWarning = Text(status, kStatusMessage);
    }
    // The panel stays up with the message; its Stop button closes it.
    ui::setCtrlVal(
        status, kStatusMessage,
        conv::format("%s warning: test stopped, %d points kept", warning, started ? kept : 0));
    ui::displayPanel(status);
}

// ---- the settings panel ----

int LOADSETT(int, int, void*, int) {
    std::string path;
    // A cancelled dialog leaves settings and panel untouched.
    if (ChooseFile(ui::FILE_LOAD, OpenFileTxt, path)) ReadAutoTestSettings(path);
    return 0;
}

int SAVESETT(int, int, void*, int) {
    SaveDialog();
    return 0;
}

int EXITPNL(int, int, void*, int) {
    ClosePanel();
    return 0;
}

int RESETSETT(int, int, void*, int) {
    ResetPanel(AutoTestPanelHandle);
    return 0;
}

int SAVEAUTOTESTBUT(int, int, int event, void*, int, int) {
    if (Commit(event)) SaveDialog();
    return 0;
}

int CLOSESETTINGSPANEL(int, int, int event, void*, int, int) {
    if (Commit(event)) ClosePanel();
    return 0;
}

int RESETAUTOTESTBUT(int panel, int, int event, void*, int, int) {
    if (Commit(event)) ResetPanel(panel);
    return 0;
}

int TOGGLEDLOWTOHIGH(int panel, int, int event, void*, int, int) {
    // Both toggles are set again on each commit, so clicking the one already on cannot leave both
    // off.
    if (Commit(event)) ShowDirection(panel, 1);
    return 0;
}

int TOGGLEDHIGHTOLOW(int panel, int, int event, void*, int, int) {
    if (Commit(event)) ShowDirection(panel, 0);
    return 0;
}

int STOPAUTOTESTBUT(int, int, int event, void*, int, int) {
    // The button takes the same path as the menu item; CANCAUTOTST ignores its arguments, so they
    // merely match the menu's call.
    if (Commit(event)) CANCAUTOTST(MainMenuBarHandle, kMenuStopAutoTest, nullptr, vermbpanl);
    return 0;
}
