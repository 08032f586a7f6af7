// The engine-load test: its panel, the stage table, the run on the tick and its log.

#include "testprograms/EngineLoadTest.h"

#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb6load.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "testprograms/LoadTestLog.h"

#include <cmath>
#include <string>

// Runs a staged torque programme from a table on a panel. START_ENGINELOADTEST copies the table
// into EngineLoad and sets Running; from then on SuperViseEngineLoadTableTest times the stages and
// writes log lines, while EngineLoadTorqueSetpoint hands out the torque of the row in CurrentRow.
// The operator's stop, the end of the last stage and an engine warning all end in StopRun. Panel
// and tick share EngineLoad, Run and ElLog; Running is the switch both test, so it is set after
// the rest of the state at start and cleared first at stop. The panel may be closed during a run,
// so the supervision code checks its handle for 0 before touching a control.
EngineLoadTable EngineLoad;

namespace {

constexpr const char* kPanelFile = "vermb6load.uir";
constexpr const char* kSettingsSection = "Engine Load Test";
// 60000 / (2 pi), the inverse of the power formula in WriteEngineLoadTestLog.
constexpr double kTorquePerKw = 9549.29658551372; // Nm = kW x this / rpm
constexpr int kWhite = 0xFFFFFF;
constexpr int kGreen = 0x00FF00;
constexpr int kGrey = 0xA0A0A0;
constexpr int kRed = 0xFF0000;
constexpr const char* kLogHeader =
    ";Revs (rpm);Torque (Nm);Power (kW);CoollantTemp;    \t\t\t\t\t\t\tIMT(\xB0"
    "C);IMP(mbar);OilPressure(bar);Engine Load(%);ControlSignal(D);Exhaust1;Time";
constexpr const char* kLogEndLine = "--- End of Test ---";

// The run's own state: the tick writes it, the panel shows it.
struct RunState {
    std::atomic<int> started{0};       // the first supervision step of the run has been taken
    std::atomic<double> stageEnd{0.0}; // clk::timer() at which the stage ends
    std::atomic<double> lastLog{0.0};  // clk::timer() of the last log line
    std::atomic<double> logStep{1.0};  // seconds between log lines
    std::atomic<int> stopH{0}, stopM{0}, stopS{0}; // the stage's end as a time of day
};
RunState Run;
// Opened by SAVE_LOG_FILE ahead of a run, filled by the tick and closed by StopRun. A run without
// an open log still goes through its stages and writes no lines.
LoadTestLog ElLog;

int PanelHandle() {
    return Panel[PanelEngineLoadTest];
}

void ColourRow(int panel, int row, int colour) {
    ui::setTableCellRangeAttribute(panel, kElTable, {row, 1}, {row, 4}, ui::ATTR_CELL_BGCOLOR,
                                   colour);
}

// Start, the two inputs and the reload button are locked during a run, because the stages must
// stay as ReadTable took them at the start.
void ShowRunning(int panel, bool running) {
    ui::setCtrlAttribute(panel, kElRunning, ui::ATTR_VISIBLE, running ? 1 : 0);
    ui::setCtrlAttribute(panel, kElStopped, ui::ATTR_VISIBLE, running ? 0 : 1);
    for (int c : {kElStart, kElMaxPower, kElRpm, kElReload})
        ui::setCtrlAttribute(panel, c, ui::ATTR_DIMMED, running ? 1 : 0);
    // The log button also stays dimmed while a log chosen before the start is waiting for its run.
    ui::setCtrlAttribute(panel, kElLog, ui::ATTR_DIMMED, running || LoadTestLogOpen(ElLog) ? 1 : 0);
}

// The stage that starts now: its end and its log interval.
void StartStage(int row) {
    const int minutes =
        row >= 1 && row <= kEngineLoadStages ? EngineLoad.Row[row].Minutes.load() : 0;
    // This value decides when the stage ends; the time of day computed below is kept beside it and
    // takes no part in the timing.
    Run.stageEnd = clk::timer() + minutes * 60.0;
    const clk::DateTime t = clk::now();
    const ClockTime end = EL_EndTime(minutes, t.hour, t.minute, t.second);
    Run.stopH = end.h;
    Run.stopM = end.m;
    Run.stopS = end.s;
    // The interval in force is passed in, so a length outside the table of intervals keeps it.
    Run.logStep = EL_LogTimeStep(minutes, Run.logStep);
}

void WriteEngineLoadTestLog() {
    if (!LoadTestLogOpen(ElLog)) return;
    const TickSample t = LatestTickSample();
    const double ratio = TickRatio();
    const double rpm = t.Engine.RPMslow;
    const double nm = t.Engine.Nm;
    // Torque times angular speed, in kW. With a ratio of 1, 318.31 Nm at 3000 rpm is 318.31 x
    // 314.16 / 1000, about 100 kW. The speed is divided by the ratio here and the torque is not;
    // the logged torque is divided separately.
    const double kw = nm * ((rpm / ratio) / 60.0 * 6.283185307179586) / 1000.0;
    const int row = EngineLoad.CurrentRow;
    const double load =
        row >= 1 && row <= kEngineLoadStages ? EngineLoad.Row[row].LoadPercent.load() : 0.0;
    // The word the link sends now: a brake command of 2.5 V is 64511, shown as 511.
    const double control = static_cast<double>(static_cast<int>(Daq.SetpointWord.load()) - 64000);
    const std::string line = conv::format(
        ";%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%s;", rpm, nm / ratio, kw,
        t.Engine.CoollantTemp, t.Engine.AuxTemp, t.Engine.ManifoldPress, t.Engine.OilPressure, load,
        control, t.Engine.Exhaust1, clk::timeString().c_str());
    AppendLoadTestLog(ElLog, line);
    // Shown in thousands of bytes: 1500 bytes reads as 1.5.
    if (const int p = PanelHandle(); p != 0)
        ui::setCtrlVal(p, kElLogSize, static_cast<double>(ElLog.bytes.load()) / 1000.0);
}

void ShowTimeLeft() {
    const int p = PanelHandle();
    if (p == 0) return;
    // Rounded up, so the last 0.2 s still shows as one second and zero is not shown before the
    // stage is over.
    const double left = std::ceil(Run.stageEnd - clk::timer());
    ui::setCtrlVal(p, kElTimeLeft, LoadTestClock(conv::toInt<long>(left)));
}

// The end of a stage by the clock: the next stage, or the end of the test after stage 10 or a
// stage of 0 minutes. True when the stage ended.
bool EL_DTimeCompleted() {
    if (clk::timer() < Run.stageEnd) {
        ShowTimeLeft();
        return false;
    }
    const int row = EngineLoad.CurrentRow;
    // The test for the last stage comes first, so Row[row + 1] is not read past stage 10. A next
    // stage of 0 minutes stops the test here, before its torque is ever used.
    if (row >= kEngineLoadStages || EngineLoad.Row[row].Minutes <= 0 ||
        EngineLoad.Row[row + 1].Minutes <= 0) {
        // Stopped where it is: the stage stays the last one run.
        STOP_ENGINELOADTEST(PanelHandle(), kElStop, ui::EVENT_COMMIT, nullptr, 0, 0);
        return true;
    }
    const int next = row + 1;
    // The end time and log interval are renewed before CurrentRow moves. EngineLoadTorqueSetpoint
    // reads CurrentRow, so this one store switches the brake's torque to the next stage.
    StartStage(next);
    EngineLoad.CurrentRow = next;
    if (const int p = PanelHandle(); p != 0) {
        ColourRow(p, row, kWhite);
        ColourRow(p, next, kGreen);
    }
    return true;
}

// The stop's actions; either thread, once per run.
void StopRun() {
    // The exchange lets one caller through when the operator, the clock and a warning stop the run
    // together; the others find 0 and leave, so the end line is written once. From here
    // EngineLoadTorqueSetpoint returns false.
    if (EngineLoad.Running.exchange(0) == 0) return;
    // Closed before ShowRunning, which asks whether the log is open to decide if the log button is
    // usable again.
    CloseLoadTestLog(ElLog, kLogEndLine);
    DimOtherTestMenuItems(0);
    if (const int p = PanelHandle(); p != 0) ShowRunning(p, false);
}

// Power and torque, columns 2 and 3, are not stored, since ReadTable derives them from the values
// kept here.
void SaveSettings(int p) {
    ini::Store store;
    store.putDouble(kSettingsSection, "MaxPower", ui::ctrlNum(p, kElMaxPower));
    store.putDouble(kSettingsSection, "Rpm", ui::ctrlNum(p, kElRpm));
    for (int i = 1; i <= kEngineLoadStages; ++i) {
        double load = 0.0, minutes = 0.0;
        ui::getTableCellVal(p, kElTable, {i, 1}, load);
        ui::getTableCellVal(p, kElTable, {i, 4}, minutes);
        store.putDouble(kSettingsSection, conv::format("Load%d", i), load);
        store.putDouble(kSettingsSection, conv::format("Minutes%d", i), minutes);
    }
    store.writeFile(kEngineLoadSettingsFile);
}

// A missing or unreadable file leaves the panel file's values.
void RecallSettings(int p) {
    ini::Store store;
    if (!store.readFile(kEngineLoadSettingsFile)) return;
    // Each value is taken on its own: a key that is missing or not finite leaves that one control
    // as it was, and the rest are still recalled.
    auto take = [&](const std::string& key, auto set) {
        double v = 0.0;
        if (store.getDouble(kSettingsSection, key, v) && std::isfinite(v)) set(v);
    };
    take("MaxPower", [&](double v) { ui::setCtrlVal(p, kElMaxPower, v); });
    take("Rpm", [&](double v) { ui::setCtrlVal(p, kElRpm, v); });
    for (int i = 1; i <= kEngineLoadStages; ++i) {
        take(conv::format("Load%d", i), [&](double v) {
            ui::setTableCellVal(p, kElTable, {i, 1}, v);
        });
        take(conv::format("Minutes%d", i), [&](double v) {
            // Whole minutes only: a stored 2.7 becomes 2.
            ui::setTableCellVal(p, kElTable, {i, 4}, std::floor(v));
        });
    }
}

// Takes columns 1 and 4 as input and writes the derived columns 2 and 3 back. With a maximum of
// 200 kW, a load of 50 % and 3000 rpm, the row gets 100 kW and about 318.3 Nm. Torque is what the
// controller follows, so calling this during a run can change the set point at once.
void ReadTable(int p) {
    const double maxPower = ui::ctrlNum(p, kElMaxPower);
    const double rpm = ui::ctrlNum(p, kElRpm);
    EngineLoad.MaxPower = maxPower;
    EngineLoad.Rpm = rpm;
    for (int i = 1; i <= kEngineLoadStages; ++i) {
        EngineLoadRow& r = EngineLoad.Row[i];
        double load = 0.0, minutes = 0.0;
        ui::getTableCellVal(p, kElTable, {i, 1}, load);
        ui::getTableCellVal(p, kElTable, {i, 4}, minutes);
        const double power = EngineLoadPower(maxPower, load);
        const double torque = EngineLoadTorque(power, rpm);
        r.Index = i;
        r.LoadPercent = load;
        r.Power = power;
        r.Torque = torque;
        r.Minutes = conv::toInt<int>(minutes);
        ui::setTableCellVal(p, kElTable, {i, 2}, power);
        ui::setTableCellVal(p, kElTable, {i, 3}, torque);
    }
}

} // namespace

double EngineLoadPower(double maxPower, double loadPercent) {
    return maxPower * (loadPercent / 100.0);
}

// The condition is written as "not above zero" so that a speed that is not a number gives 0 as
// well as zero and negative speeds.
double EngineLoadTorque(double power, double rpm) {
    // No speed, no torque: the division would give the brake an infinite set point.
    if (!(rpm > 0.0) || !std::isfinite(power)) return 0.0;
    return power * kTorquePerKw / rpm;
}

ClockTime EL_EndTime(int minutes, int h, int m, int s) {
    // Counted in seconds of the day: 23:50:00 plus 20 minutes is 85800 + 1200 = 87000, which wraps
    // to 600, or 00:10:00.
    long total = ((static_cast<long>(h) * 60 + m) * 60 + s) + static_cast<long>(minutes) * 60;
    total %= 86400;
    // The remainder of a negative total is negative in C++; one day more brings it back into
    // 0..86399.
    if (total < 0) total += 86400;
    return {static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
            static_cast<int>(total % 60)};
}

// Longer stages get more lines, but the interval does not grow evenly: 1 minute gives 60 / 10 = 6
// s, 3 minutes 180 / 50 = 3.6 s, 10 minutes 600 / 60 = 10 s and an hour 3600 / 200 = 18 s. Each
// bound belongs to the next range. Zero, negative lengths and those of a day or more return the
// previous interval.
double EL_LogTimeStep(int minutes, double previous) {
    const double t = minutes * 60.0;
    if (t <= 0.0 || t >= 86400.0) return previous;
    if (t < 60.0) return 1.0;
    if (t < 180.0) return t / 10.0;
    if (t < 600.0) return t / 50.0;
    if (t < 1800.0) return t / 60.0;
    if (t < 3600.0) return t / 100.0;
    if (t < 10800.0) return t / 200.0;
    if (t < 21600.0) return t / 300.0;
    if (t < 43200.0) return t / 400.0;
    return t / 500.0;
}

// ---- the tick ----

void SuperViseEngineLoadTableTest() {
    if (EngineLoad.Running != 1) return;
    // The first step after a start sets the clock of the first stage, so its minutes count from
    // this tick and not from the button. Counting lastLog from here too puts the first log line
    // one interval later.
    if (Run.started.exchange(1) == 0) {
        StartStage(EngineLoad.CurrentRow);
        Run.lastLog = clk::timer();
    }
    // A stage change carries on to the logging below; the end of the test does not, as the log is
    // closed by then.
    if (EL_DTimeCompleted() && EngineLoad.Running != 1) return;
    const int p = PanelHandle();
    if (p != 0) ui::setCtrlAttribute(p, kElLogSize, ui::ATTR_TEXT_COLOR, kGrey);
    const double now = clk::timer();
    if (now - Run.lastLog >= Run.logStep) {
        // Set to the present time and not advanced by one interval, so a late tick shifts the
        // following lines instead of causing a burst to catch up.
        Run.lastLog = now;
        WriteEngineLoadTestLog();
        // The size turns red on a tick where a line is due and goes back to grey on the next step.
        if (p != 0) ui::setCtrlAttribute(p, kElLogSize, ui::ATTR_TEXT_COLOR, kRed);
    }
}

// When it returns false, *nm is left untouched, so the caller must look at the result before using
// the value.
bool EngineLoadTorqueSetpoint(double* nm) {
    if (EngineLoad.Running != 1) return false;
    const int row = EngineLoad.CurrentRow;
    *nm = row >= 1 && row <= kEngineLoadStages ? EngineLoad.Row[row].Torque.load() : 0.0;
    return true;
}

void HaltEngineLoadTest() {
    StopRun();
}

// ---- the panel ----

int ENGINELOADTEST(int, int, void*, int) {
    LoadEngineLoadPanel();
    return 0;
}

void LoadEngineLoadPanel() {
    // One panel at a time: a second request brings up the one already loaded, with its values as
    // they are.
    if (PanelHandle() != 0) {
        ui::displayPanel(PanelHandle());
        return;
    }
    const int p = ui::loadPanel(0, kPanelFile, kEngineLoadPanel);
    if (p <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        return;
    }
    ResizePanel(p, 1);
    RecallSettings(p);
    ui::setCtrlVal(p, kElLogPath, LoadTestLogOpen(ElLog) ? ElLog.path : std::string("--"));
    SetPanelSlot(PanelEngineLoadTest, p);
    BenamingenEngineLoadTest();
    // A run that went on without its panel shows as running again.
    const bool running = EngineLoad.Running == 1;
    if (running) {
        // The recalled settings are read back into EngineLoad, which also fills the power and
        // torque columns of the new panel.
        ReadTable(p);
        ColourRow(p, EngineLoad.CurrentRow, kGreen);
    }
    ShowRunning(p, running);
    ui::displayPanel(p);
}

void BenamingenEngineLoadTest() {
    if (const int p = PanelHandle(); p != 0) ApplyLanguageLabels({.panels = {p}});
}

int SAVE_AND_CLOSE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    SaveSettings(panel);
    // The run goes on without its panel: stages, log and torque set point need none.
    SetPanelSlot(PanelEngineLoadTest, 0);
    ui::discardPanel(panel);
    return 0;
}

int RELOAD_TABLE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (EngineLoad.Running == 1) return 0; // the stages of a run stay as they started
    ReadTable(panel);
    return 0;
}

// Each edit recalculates the whole table through RELOAD_TABLE, and so is ignored by EngineLoad
// while a test runs.
int TABLE_ENGINE_LOAD(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_VALUE_CHANGED && event != ui::EVENT_COMMIT) return 0;
    return RELOAD_TABLE(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
}

int SAVE_LOG_FILE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    std::string title = "Log file";
    const LanguageText texts[] = {LangBuffer("DURAT_LOGFILE_Title", title)};
    ApplyLanguageLabels({.more = texts});
    const std::string path =
        ChooseLoadTestFile("Duration Tests", "*.elt.csv", title, ui::FILE_SAVE, true);
    // An empty path means no file was chosen: nothing is opened and no message appears. The
    // message is kept for a chosen file that fails to open.
    if (path.empty() || !OpenLoadTestLog(ElLog, path, kLogHeader)) {
        if (!path.empty()) ui::messagePopup("Log file", "The log file could not be opened.");
        ui::setCtrlVal(panel, kElLogPath, "--");
        return 0;
    }
    ui::setCtrlVal(panel, kElLogPath, path);
    ui::setCtrlAttribute(panel, kElLog, ui::ATTR_DIMMED, 1);
    return 0;
}

int START_ENGINELOADTEST(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || EngineLoad.Running == 1) return 0;
    ReadTable(panel);
    EngineLoad.CurrentRow = 1;
    // Torque control is switched on and the other modes off before Running is set, so the brake is
    // in the right mode when the first stage torque is offered.
    PowerControlManual = 0;
    PowerLawModeEnable = 0;
    Nm_ControlOnOff = 1;
    SetpointControlMode = 0;
    PulsOnceNm = 0;
    SoftRPMControlOnOff = 0;
    ui::setTableCellRangeAttribute(panel, kElTable, {1, 1}, {kEngineLoadStages, 4},
                                   ui::ATTR_CELL_BGCOLOR, kWhite);
    ColourRow(panel, 1, kGreen);
    // Must be cleared before Running is set. Otherwise a tick in between would see the flag of the
    // last run, skip StartStage and measure stage 1 against the old end time.
    Run.started = 0;
    DimOtherTestMenuItems(1);
    EngineLoad.Running = 1;
    ShowRunning(panel, true);
    return 0;
}

// Also called by EL_DTimeCompleted, possibly with no panel open, which is why the path is reset
// through the slot and not the argument.
int STOP_ENGINELOADTEST(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The brake modes stay as they are: the operator takes over from torque control.
    StopRun();
    if (const int p = PanelHandle(); p != 0) ui::setCtrlVal(p, kElLogPath, "--");
    return 0;
}

void RegisterEngineLoadTestCallbacks() {
    ui::registerCallback("ENGINELOADTEST", ENGINELOADTEST);
    ui::registerCallback("SAVE_AND_CLOSE", SAVE_AND_CLOSE);
    ui::registerCallback("RELOAD_TABLE", RELOAD_TABLE);
    ui::registerCallback("TABLE_ENGINE_LOAD", TABLE_ENGINE_LOAD);
    ui::registerCallback("SAVE_LOG_FILE", SAVE_LOG_FILE);
    ui::registerCallback("START_ENGINELOADTEST", START_ENGINELOADTEST);
    ui::registerCallback("STOP_ENGINELOADTEST", STOP_ENGINELOADTEST);
}

void ResetEngineLoadTest() {
    CloseLoadTestLog(ElLog, "");
    ElLog.path.clear();
    ResetRecord(EngineLoad);
    ResetRecord(Run);
    // Set again after the reset, so that a stage whose length keeps the previous interval starts
    // from 1 s.
    Run.logStep = 1.0;
}
