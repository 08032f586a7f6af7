// The duration-load test: its panel, the program table and its files, the run's one-second step,
// the throttle-for-torque loop and the engine stop on the tick, the averages and the log.

#include "testprograms/DurationLoadTest.h"

#include "bench/CommandWords.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MenuBar.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/Throttle.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb6load.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/LoadTestLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Takes an engine through the rows of a load program. The table is checked and copied into Run;
// then the panel's timer calls RunSecond, which averages, logs and moves on through NextRow and
// Act. Act hands the row over in DLV_Active, from which the tick takes the speed setpoint and
// corrects the throttle for torque. Running and StopEngine are shared by both sides: StopEngine
// starts a brake-down, and the tick clears it once the engine has stopped. Runs end through
// StopRun, which shuts the throttle and closes the log.
DurationLoadState DurationLoad;
// The active row as the timer hands it to the tick. A RowRpm of 0 means that no RUN row has been
// reached; StartRun and StopRun put it back to 0.
DurationLoadRow DLV_Active;
// Throttle percent per unit of torque error, one unit being 250 Nm: at 30, an error of 25 Nm moves
// the throttle by 3 %.
std::atomic<double> Kp{30.0};
// Weight of the three errors before the newest; 0 leaves a purely proportional correction.
std::atomic<double> Ki{0.0};
// Pause between torque corrections: PI_Throttle_for_Torque waits ten ticks for each unit, and 0
// corrects on every tick.
std::atomic<int> ProcesTime{0};

namespace {

constexpr const char* kPanelFile = "vermb6load.uir";
constexpr const char* kFolder = "Duration Load Tests";
constexpr int kWhite = 0xFFFFFF;
constexpr int kGreen = 0x00FF00;
constexpr int kLogEverySeconds = 300;
constexpr double kStoppedRpm = 100.0;
// A third of the 0.15-Nm step of the load cell's 12-bit converter.
constexpr double kTorqueHoldNm = 0.05;
// The column order must match the values in WriteLog_DurationLoadData. The literal is broken after
// each \xB0 that stands before a C, because C is a hex digit and would be read as part of the
// escape.
constexpr const char* kLogHeader =
    ";Date;Time;Runtime (s);Revs (rpm);Torque (Nm);Power (kW);Throttle Position (%);Air Fuel "
    "Ratio;Intake Manifold Pressure(mbar);OilPressure(bar);Brake Power(%);Ambient "
    "Pressure(mbar);Ambient Humidity (%);Ambient Temperature (\xB0"
    "C);External Intake Temp (\xB0"
    "C);Radiator IN temp (\xB0"
    "C);Radiator OUT temp (\xB0"
    "C);Oil Temp (\xB0"
    "C);Brake Temp (\xB0"
    "C);Thermocouple 1 (\xB0"
    "C);Thermocouple 2 (\xB0"
    "C);";
constexpr const char* kLogEndLine = ";--- End of Test ---";
constexpr const char* kLogFullLine = "--- Max Filesize reached ---";

// The tick's PI and steadiness state (communication thread only).
struct PiState {
    // Newest first; the list moves on by one at each correction, not at each tick.
    double error[10] = {};
    int waitForProcess = 0;
    int inBand = 0;
    int stable = 0;
};
PiState Pi;

// The run as the panel's timer keeps it (main thread, and the stop from the tick's warning).
struct RunState {
    std::vector<DlRow> rows; // DLV: the table the run uses
    DlCursor cursor;
    // Seconds since the start, and seconds in the current row; Act sets the second one back to 0
    // at each step.
    long totalRuntime = 0, commandRuntime = 0;
    // counterAvrSec runs from 1 to 10 and starts over. countDown counts up: the seconds since the
    // last log line or since the log was opened.
    int counterAvrSec = 0, countDown = 0;
    bool endAfterStop = false; // an END TEST row before the STOP ENGINE row being run
};
RunState Run;
LoadTestLog DlLog;
std::string ProgramPath;

int PanelHandle() {
    return Panel[PanelDurationLoadTest];
}

void Message(const std::string& title, const std::string& text) {
    ui::messagePopup(title, text);
}

// ---- the table on the panel ----

int TableRows(int p) {
    int n = 0;
    ui::getNumTableRows(p, kDlTable, n);
    return n;
}

// Rows past the thirtieth are left out. The seconds cell holds a double, as FillTable writes it,
// so it is read as one and then converted.
std::vector<DlRow> ReadTableRows(int p) {
    std::vector<DlRow> rows;
    const int n = std::min(TableRows(p), kDlMaxRows);
    for (int i = 1; i <= n; ++i) {
        DlRow r;
        double secs = 0.0;
        ui::getTableCellVal(p, kDlTable, {i, 1}, r.Command);
        ui::getTableCellVal(p, kDlTable, {i, 2}, r.RowRpm);
        ui::getTableCellVal(p, kDlTable, {i, 3}, r.RowTorque);
        ui::getTableCellVal(p, kDlTable, {i, 4}, secs);
        ui::getTableCellVal(p, kDlTable, {i, 5}, r.RowThrottle);
        r.RowSeconds = conv::toInt<int>(secs);
        rows.push_back(r);
    }
    return rows;
}

// At 30 rows the request is dropped without a message. The new row is the last one, and its first
// cell gets the list of command words.
void AddRow(int p) {
    if (TableRows(p) >= kDlMaxRows) return;
    ui::insertTableRows(p, kDlTable, -1, 1);
    const int n = TableRows(p);
    ui::setTableCellRingItems(
        p, kDlTable, {n, 1},
        std::vector<std::string>(std::begin(kDlCommandWords), std::end(kDlCommandWords)));
}

void FillTable(int p, const std::vector<DlRow>& rows) {
    ui::setCtrlAttribute(p, kDlTable, ui::ATTR_VISIBLE, 0);
    ui::deleteTableRows(p, kDlTable, 1, -1);
    int i = 0;
    for (const DlRow& r : rows) {
        AddRow(p);
        ++i;
        ui::setTableCellVal(p, kDlTable, {i, 1}, r.Command);
        ui::setTableCellVal(p, kDlTable, {i, 2}, r.RowRpm);
        ui::setTableCellVal(p, kDlTable, {i, 3}, r.RowTorque);
        ui::setTableCellVal(p, kDlTable, {i, 4}, static_cast<double>(r.RowSeconds));
        ui::setTableCellVal(p, kDlTable, {i, 5}, r.RowThrottle);
    }
    ui::setCtrlAttribute(p, kDlTable, ui::ATTR_VISIBLE, 1);
}

std::string ProblemText(const std::vector<DlProblem>& problems, const char* what) {
    std::string text;
    for (const DlProblem& pr : problems)
        text += conv::format("%s %d: %s\n", what, pr.line, pr.what.c_str());
    return text;
}

// A negative total means a START LOOP without an END LOOP: the message appears and the time shown
// before stays.
void ShowTotalTime(int p, const std::vector<DlRow>& rows) {
    const long total = DlTotalSeconds(rows);
    if (total < 0) {
        Message("Error", "Error encounterd during runtime calculation.\nFormat of table is not "
                         "correct.\nPlease check manual how to fix this!");
        return;
    }
    ui::setCtrlVal(p, kDlTestTime, LoadTestClock(total));
}

void EnableRunButtons(int p, bool on) {
    ui::setCtrlAttribute(p, kDlStart, ui::ATTR_DIMMED, on ? 0 : 1);
}

void ShowRunning(int p, bool running) {
    for (int c : {kDlStart, kDlLoad, kDlSave, kDlClear, kDlAddRow, kDlDeleteRow})
        ui::setCtrlAttribute(p, c, ui::ATTR_DIMMED, running ? 1 : 0);
    // A log can be open outside a run as well, so its button is also dimmed for as long as one is
    // open.
    ui::setCtrlAttribute(p, kDlLog, ui::ATTR_DIMMED, running || LoadTestLogOpen(DlLog) ? 1 : 0);
    ui::setCtrlAttribute(p, kDlNext, ui::ATTR_DIMMED, running ? 0 : 1);
    // No editing during a run: the run works on its own copy in Run.rows and would not see the
    // change.
    ui::setCtrlAttribute(p, kDlTable, ui::ATTR_CTRL_MODE,
                         running ? ui::MODE_INDICATOR : ui::MODE_NORMAL);
    ui::setCtrlAttribute(p, kDlRunning, ui::ATTR_VISIBLE, running ? 1 : 0);
    ui::setCtrlAttribute(p, kDlStopped, ui::ATTR_VISIBLE, running ? 0 : 1);
}

void FocusRow(int p, int row) {
    if (p == 0) return;
    const int n = TableRows(p);
    if (row - 1 >= 1 && row - 1 <= n)
        ui::setTableCellRangeAttribute(p, kDlTable, {row - 1, 1}, {row - 1, 5},
                                       ui::ATTR_CELL_BGCOLOR, kWhite);
    if (row >= 1 && row <= n)
        ui::setTableCellRangeAttribute(p, kDlTable, {row, 1}, {row, 5}, ui::ATTR_CELL_BGCOLOR,
                                       kGreen);
}

// ---- the throttle ----

void SendThrottle(double percent) {
    // Clamped and stored here because the next torque correction starts from SetPoint: a request
    // for 104 counts as 100 from then on.
    Throttle.SetPoint = std::clamp(percent, 0.0, 100.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
}

// ---- the run ----

void StopRun();

// The brake-down of a STOP ENGINE row: the throttle shut at once, then the tick's ramp.
void StartEngineStop() {
    // The flag first: the tick's torque loop then sends no throttle after this one.
    DurationLoad.StopEngine = 1;
    SendThrottle(0.0);
    ForcedBrake_Volt_out = 0.0;
}

// Makes the cursor's row the active one, or acts on the row the walk stopped at.
void Act(DlStep step) {
    const int row = Run.cursor.row;
    DurationLoad.CurrentRow = row;
    FocusRow(PanelHandle(), row);
    Run.commandRuntime = 0;
    switch (step) {
    case DlStep::Run: {
        const DlRow& r = Run.rows[row - 1];
        DLV_Active.RowRpm = r.RowRpm;
        DLV_Active.RowTorque = r.RowTorque;
        DLV_Active.RowSeconds = r.RowSeconds;
        // The steadiness of the row before must not count for this one, or RunSecond could write
        // the old opening into the new row.
        DLV_Active.TorqueStable = 0;
        // 0 means that no opening is known yet: the throttle stays where it is and the torque loop
        // works from there.
        if (r.RowThrottle > 0.0) SendThrottle(r.RowThrottle);
        break;
    }
    case DlStep::StopEngine:
        StartEngineStop();
        break;
    case DlStep::EndTest:
        // row counts from 1 and the vector from 0, so Run.rows[row] is the row after the END TEST.
        if (row < static_cast<int>(Run.rows.size()) &&
            DlCommandOf(Run.rows[row].Command) == DlCommand::StopEngine) {
            // The engine is stopped first; the run ends once it has.
            Run.cursor.row = row + 1;
            FocusRow(PanelHandle(), row + 1);
            Run.endAfterStop = true;
            StartEngineStop();
            break;
        }
        StopRun();
        break;
    case DlStep::End:
        StopRun();
        break;
    }
}

// Can end the run inside the call, at END TEST or at the end of the table; a caller that goes on
// must look at Running again.
void NextRow() {
    Act(DlNextStep(Run.rows, Run.cursor));
}

// The 17 fields averaged, as the live line and the averaging records name them.
struct AveragedField {
    double EngineLine::*line;
    std::atomic<double> EngineValues::*record;
};
// One name gives both member pointers, so a sum cannot be paired with the wrong field; the name
// must exist in EngineLine and in EngineValues.
#define AVERAGED(f)                                                                                \
    AveragedField {                                                                                \
        &EngineLine::f, &EngineValues::f                                                           \
    }
// Summing, averaging and clearing all walk this list, so a field added here is covered in each;
// the log line names its fields itself.
constexpr AveragedField kAveraged[] = {
    AVERAGED(RPMslow),       AVERAGED(Nm),          AVERAGED(ThrottlePos),   AVERAGED(AFR),
    AVERAGED(ManifoldPress), AVERAGED(OilPressure), AVERAGED(BrakePower),    AVERAGED(BarPress),
    AVERAGED(Humidity),      AVERAGED(AmbientTemp), AVERAGED(IntakeAirTemp), AVERAGED(CoollantIn),
    AVERAGED(CoollantOut),   AVERAGED(OilTemp),     AVERAGED(BrakeTemp),     AVERAGED(Exhaust1),
    AVERAGED(Exhaust2)};
#undef AVERAGED

void Reset_EngineVars() {
    for (const AveragedField& f : kAveraged)
        (Engine_avr_sum.*f.record) = 0.0;
}

// Adds one sample a second. At the tenth, the sums divided by 10 become the averages in Engine_avr
// and start again from 0. Engine_avr keeps that block until the next one is full, so a log line
// can show averages up to nine seconds old.
void SaveEngineDataPerSecond(int count) {
    EngineLine e = LatestTickSample().Engine;
    e.ThrottlePos *= 10.0; // the sensor's 0..10 as percent
    for (const AveragedField& f : kAveraged) {
        std::atomic<double>& sum = Engine_avr_sum.*f.record;
        sum = sum.load() + e.*f.line;
    }
    if (count != 10) return;
    for (const AveragedField& f : kAveraged)
        (Engine_avr.*f.record) = (Engine_avr_sum.*f.record).load() / 10.0;
    Reset_EngineVars();
}

void WriteLog_DurationLoadData() {
    if (!LoadTestLogOpen(DlLog)) return;
    EngineLine a;
    for (const AveragedField& f : kAveraged)
        a.*f.line = (Engine_avr.*f.record).load();
    // Power from the averaged torque and speed. With a ratio of 1, 200 Nm at 3000 rpm is 200 *
    // 314.16 rad/s / 1000 = 62.8 kW.
    a.PowerKW = a.Nm * ((a.RPMslow / TickRatio()) / 60.0 * 6.283185307179586) / 1000.0;
    Engine_avr.PowerKW = a.PowerKW;
    const clk::DateTime t = clk::now();
    const std::string date = conv::format("%02d-%02d-%04d", t.day, t.month, t.year);
    const std::string line =
        conv::format(";%s;%s;%ld;%.0f;%.1f;%.1f;%.0f;%.1f;%.0f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%"
                     ".1f;%.1f;%.1f;%."
                     "1f;%.1f;",
                     date.c_str(), clk::timeString(t).c_str(), Run.totalRuntime, a.RPMslow, a.Nm,
                     a.PowerKW, a.ThrottlePos, a.AFR, a.ManifoldPress, a.OilPressure, a.BrakePower,
                     a.BarPress, a.Humidity, a.AmbientTemp, a.IntakeAirTemp, a.CoollantIn,
                     a.CoollantOut, a.OilTemp, a.BrakeTemp, a.Exhaust1, a.Exhaust2);
    AppendLoadTestLog(DlLog, line);
    const int p = PanelHandle();
    // The limit is typed in units of 1024 bytes: 500 becomes 512000. A limit of 0, or no panel,
    // means that the size is not checked.
    const double limit = p != 0 ? ui::ctrlNum(p, kDlSizeLimit) * 1024.0 : 0.0;
    if (p != 0) ui::setCtrlVal(p, kDlLogSize, static_cast<double>(DlLog.bytes.load()) / 1024.0);
    // Checked after the line is written, so the file can pass the limit by part of a line before
    // it is closed.
    if (limit > 0.0 && static_cast<double>(DlLog.bytes.load()) >= limit)
        CloseLoadTestLog(DlLog, kLogFullLine);
}

// The stop's actions, from the panel, the walk or an engine warning on the tick; once per run.
void StopRun() {
    // exchange lets one caller through: if the panel and the tick stop the run at the same time,
    // the second finds 0 and leaves. With Running at 0 the tick also begins no new torque step,
    // which could open the throttle shut below.
    if (DurationLoad.Running.exchange(0) == 0) return;
    CloseLoadTestLog(DlLog, kLogEndLine);
    DurationLoad.StopEngine = 0;
    DLV_Active.RpmStable = 0;
    DLV_Active.TorqueStable = 0;
    DLV_Active.RowRpm = 0.0;
    DLV_Active.RowTorque = 0.0;
    DLV_Active.RowSeconds = 0;
    SendThrottle(0.0);
    if (const int p = PanelHandle(); p != 0) {
        ui::setCtrlAttribute(p, kDlTimer, ui::ATTR_ENABLED, 0);
        ui::setPanelAttribute(p, ui::ATTR_CLOSE_CTRL, kDlClose);
        ShowRunning(p, false);
        for (int c : {kDlRpmLamp, kDlTorqueLamp})
            ui::setCtrlVal(p, c, 0);
        ui::setCtrlVal(p, kDlLogPath, "--");
    }
}

bool StartRun(int p) {
    if (Throttle.ControlUnit == 0) {
        // A throttle motor only takes open and close pulses: it has no opening to be held at.
        Message("Duration-load test", "The duration-load test needs an analog or a "
                                      "controller-driven throttle actuator; this bench has a "
                                      "throttle motor.");
        return false;
    }
    // The table is read and checked before any bench setting is touched, so a refused start
    // changes none of them.
    std::vector<DlRow> rows = ReadTableRows(p);
    std::vector<DlProblem> problems = DlTableProblems(rows);
    if (!problems.empty()) {
        Message("Duration-load test", "The table cannot run:\n" + ProblemText(problems, "Row"));
        return false;
    }
    // A fresh RunState puts the cursor before the first row and clears the counters and
    // endAfterStop left by the last run.
    Run = RunState{};
    Run.rows = std::move(rows);
    // These modes are switched off and the soft speed control is left on; a brake-down switches
    // that off too, and on again when it is done.
    PowerControlManual = 0;
    PowerLawModeEnable = 0;
    Nm_ControlOnOff = 0;
    SetpointControlMode = 0;
    PulsOnceNm = 0;
    SoftRPMControlOnOff = 1;
    ui::setTableCellRangeAttribute(p, kDlTable, {1, 1}, {static_cast<int>(Run.rows.size()), 5},
                                   ui::ATTR_CELL_BGCOLOR, kWhite);
    ProcesTime = conv::toInt<int>(ui::ctrlNum(p, kDlProcesTime));
    Kp = ui::ctrlNum(p, kDlKp);
    Ki = ui::ctrlNum(p, kDlKi);
    Reset_EngineVars();
    // Cleared while Running is still 0, when PI_Throttle_for_Torque returns before it touches this
    // state.
    Pi = PiState{};
    DLV_Active.RowRpm = 0.0;
    DLV_Active.RowTorque = 0.0;
    DLV_Active.RowSeconds = 0;
    ui::setPanelAttribute(p, ui::ATTR_CLOSE_CTRL, ui::CTRL_NONE);
    ShowRunning(p, true);
    // Must come before NextRow: StopRun does nothing while Running is 0, so a program that ends on
    // its first step would not be closed down.
    DurationLoad.Running = 1;
    NextRow();
    // A table that holds just END TEST has already stopped inside NextRow, and its timer must not
    // be started.
    if (DurationLoad.Running == 1) ui::setCtrlAttribute(p, kDlTimer, ui::ATTR_ENABLED, 1);
    return true;
}

void ShowSecond(int p) {
    ui::setCtrlVal(p, kDlRowRpm, DLV_Active.RowRpm.load());
    ui::setCtrlVal(p, kDlRowTorque, DLV_Active.RowTorque.load());
    ui::setCtrlVal(p, kDlRowSeconds, static_cast<double>(DLV_Active.RowSeconds.load()));
    ui::setCtrlVal(p, kDlRowTime, LoadTestClock(Run.commandRuntime));
    ui::setCtrlVal(p, kDlRunTime, LoadTestClock(Run.totalRuntime));
    ui::setCtrlVal(p, kDlRpmLamp, DLV_Active.RpmStable.load());
    ui::setCtrlVal(p, kDlTorqueLamp, DLV_Active.TorqueStable.load());
}

// The one-second step of a run.
void RunSecond(int p) {
    // countDown is still 0 in the second after a log line, so the lamp goes out one step after it
    // was lit.
    if (Run.countDown == 0) ui::setCtrlVal(p, kDlLogLamp, 0);
    ++Run.totalRuntime;
    ++Run.commandRuntime;
    ++Run.counterAvrSec;
    // Comes before the log part, so a line written on a tenth second already has the new averages.
    SaveEngineDataPerSecond(Run.counterAvrSec);
    ui::setCtrlVal(p, kDlAvrSecond, static_cast<double>(Run.counterAvrSec));
    if (Run.counterAvrSec == 10) Run.counterAvrSec = 0;
    if (LoadTestLogOpen(DlLog)) {
        ++Run.countDown;
        ui::setCtrlVal(p, kDlCountdown, static_cast<double>(kLogEverySeconds - Run.countDown));
        if (Run.countDown >= kLogEverySeconds) {
            ++DurationLoad.LogLineCount;
            ui::setCtrlVal(p, kDlLogLines, static_cast<double>(DurationLoad.LogLineCount.load()));
            ui::setCtrlVal(p, kDlLogLamp, 1);
            Run.countDown = 0;
            WriteLog_DurationLoadData();
        }
    }
    ShowSecond(p);
    // Read again each second, so values typed during a run take effect without a restart.
    ProcesTime = conv::toInt<int>(ui::ctrlNum(p, kDlProcesTime));
    Kp = ui::ctrlNum(p, kDlKp);
    Ki = ui::ctrlNum(p, kDlKi);

    const int row = Run.cursor.row;
    const bool runRow = row >= 1 && row <= static_cast<int>(Run.rows.size()) &&
                        DlCommandOf(Run.rows[row - 1].Command) == DlCommand::Run;
    // A row without a starting throttle gets the opening the torque loop found, once speed and
    // torque are both steady. The next pass of a loop then starts from it. An opening given in the
    // table is left alone.
    if (runRow && DLV_Active.RpmStable == 1 && DLV_Active.TorqueStable == 1 &&
        Run.rows[row - 1].RowThrottle == 0.0) {
        const double found = Throttle.SetPoint;
        Run.rows[row - 1].RowThrottle = found;
        ui::setTableCellVal(p, kDlTable, {row, 5}, found);
    }
    if (DurationLoad.Running != 1) {
        StopRun(); // an engine warning
        return;
    }
    if (!runRow) {
        // A STOP ENGINE row lasts until the engine has stopped.
        if (DurationLoad.StopEngine == 0) {
            // Set by Act for an END TEST with a STOP ENGINE after it: the run ends here. After a
            // plain STOP ENGINE row the walk goes on.
            if (Run.endAfterStop)
                StopRun();
            else
                NextRow();
        }
        return;
    }
    // A row of 60 seconds is left on the step that brings commandRuntime to 60.
    if (Run.commandRuntime >= DLV_Active.RowSeconds) NextRow();
}

// ---- callbacks ----

int BTN_CLOSE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The brake and throttle are not left to a run without its panel.
    StopRun();
    // StopRun above still needs the slot to reach the panel. It is emptied before the panel is
    // discarded, so the tick functions, which look for the panel there, do not go on to use a
    // discarded handle.
    SetPanelSlot(PanelDurationLoadTest, 0);
    ui::discardPanel(panel);
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
    return 0;
}

int DLP_CLEAR_TABLE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || DurationLoad.Running == 1) return 0;
    ui::deleteTableRows(panel, kDlTable, 1, -1);
    Run.rows.clear();
    ProgramPath.clear();
    ui::setCtrlVal(panel, kDlProgramPath, "");
    EnableRunButtons(panel, false);
    return 0;
}

int BTN_OPEN_TESTFILE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || DurationLoad.Running == 1) return 0;
    const std::string path =
        ChooseLoadTestFile(kFolder, "*.dlcf", "Load File", ui::FILE_LOAD, false);
    if (path.empty()) return 0;
    std::string bytes;
    if (!fs::readAll(path, bytes)) {
        Message("Load File", "The file " + path + " could not be read.");
        return 0;
    }
    std::vector<DlRow> rows;
    std::vector<DlProblem> problems;
    if (!ReadDurationLoadProgram(bytes, rows, problems)) {
        Message("Load File",
                "The file " + path + " was not loaded:\n" + ProblemText(problems, "Line"));
        return 0;
    }
    // Up to here nothing has changed: a file that cannot be read or has a faulty line leaves the
    // table and the path as they were.
    ProgramPath = path;
    ui::setCtrlVal(panel, kDlProgramPath, path);
    FillTable(panel, rows);
    Run.rows = rows;
    ShowTotalTime(panel, rows);
    EnableRunButtons(panel, true);
    return 0;
}

int BTN_SAVE_TESTFILE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || DurationLoad.Running == 1) return 0;
    const std::vector<DlRow> rows = ReadTableRows(panel);
    // Checked before a file name is asked for, with the row rules that loading uses, so a faulty
    // table is not written.
    if (const std::vector<DlProblem> problems = DlTableProblems(rows); !problems.empty()) {
        Message("Save File", "The table was not saved:\n" + ProblemText(problems, "Row"));
        return 0;
    }
    const std::string path =
        ChooseLoadTestFile(kFolder, "*.dlcf", "Save File", ui::FILE_SAVE, true);
    if (path.empty()) return 0;
    // The program text has LF line ends and is stored with CR LF; on loading, Trim takes the CR
    // off again.
    if (!fs::rewriteFile(path, fs::withCrLf(DurationLoadProgramText(rows)))) {
        Message("Save File", "The file " + path + " could not be written.");
        return 0;
    }
    ProgramPath = path;
    ui::setCtrlVal(panel, kDlProgramPath, path);
    Run.rows = rows;
    ShowTotalTime(panel, rows);
    EnableRunButtons(panel, true);
    return 0;
}

int BTN_ADD_ROW(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT && DurationLoad.Running != 1) AddRow(panel);
    return 0;
}

int BTN_DELETE_ROW(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || DurationLoad.Running == 1) return 0;
    if (const int n = TableRows(panel); n > 0) ui::deleteTableRows(panel, kDlTable, n, 1);
    return 0;
}

int TABLE_CHANGED(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_VALUE_CHANGED && event != ui::EVENT_COMMIT) return 0;
    // A REPEAT count is a whole number of passes from 1 on: anything else is taken back to 1.
    const std::vector<DlRow> rows = ReadTableRows(panel);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (DlCommandOf(rows[i].Command) != DlCommand::Repeat) continue;
        if (const std::string why = DlRowProblem(rows[i]); !why.empty()) {
            // Column 2 is the speed column, which holds the passes in a REPEAT row: 0 or 2.5
            // becomes 1.
            ui::setTableCellVal(panel, kDlTable, {static_cast<int>(i + 1), 2}, 1.0);
            Message("Duration-load test", conv::format("Row %zu: %s.", i + 1, why.c_str()));
        }
    }
    ui::setCtrlAttribute(panel, kDlSave, ui::ATTR_DIMMED, 0);
    EnableRunButtons(panel, TableRows(panel) > 0);
    return 0;
}

int CALC_TOTAL_TESTTIME(int panel, int, int event, void*, int, int) {
    // Works on the table as it stands, without the row check, so a time can be shown for an
    // unfinished program.
    if (event == ui::EVENT_COMMIT) ShowTotalTime(panel, ReadTableRows(panel));
    return 0;
}

int BTN_SAVE_LOGFILE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path =
        ChooseLoadTestFile(kFolder, "*.dlf.csv", "Storage LOG file", ui::FILE_SAVE, true);
    // An empty path is a cancelled dialog: no log is opened and no message is shown.
    if (path.empty() || !OpenLoadTestLog(DlLog, path, kLogHeader)) {
        if (!path.empty()) Message("Storage LOG file", "The log file could not be opened.");
        ui::setCtrlVal(panel, kDlLogPath, "--");
        return 0;
    }
    // Starts a full interval, so the first line comes after 300 seconds of running with the log
    // open.
    Run.countDown = 0;
    ui::setCtrlVal(panel, kDlLogPath, path);
    ui::setCtrlAttribute(panel, kDlLog, ui::ATTR_DIMMED, 1);
    return 0;
}

int START_DURATIONLOAD(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || DurationLoad.Running == 1) return 0;
    StartRun(panel);
    return 0;
}

int STOP_DURATIONLOADTEST(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) StopRun();
    return 0;
}

int BTN_NEXT(int, int, int event, void*, int, int) {
    // Not during a brake-down: moving on would hand out a new row while the tick is still braking
    // the engine.
    if (event != ui::EVENT_COMMIT || DurationLoad.Running != 1 || DurationLoad.StopEngine == 1)
        return 0;
    NextRow();
    return 0;
}

int COUNTDOWN_TIMER(int panel, int, int event, void*, int, int) {
    // The cursor is at 0 until a run has taken its first step; timer ticks before that are
    // ignored.
    if (event == ui::EVENT_TIMER_TICK && Run.cursor.row > 0) RunSecond(panel);
    return 0;
}

} // namespace

// ---- the tick ----

bool DurationLoadSpeedSetpoint(double, double* rpm) {
    // False means that this test has no speed to give: the panel is closed, no run is on, or a
    // brake-down is in progress. The torque setpoint on the main panel is written even without a
    // run, for as long as this panel is open.
    if (Panel[PanelDurationLoadTest] == 0) return false;
    ui::setCtrlVal(vermbpanl, kMainTorqueSetpoint, DLV_Active.RowTorque.load());
    if (DurationLoad.Running != 1 || DurationLoad.StopEngine != 0) return false;
    // No RUN row reached yet: no speed of its own.
    if (DLV_Active.RowRpm <= 0.0) return false;
    *rpm = DLV_Active.RowRpm;
    return true;
}

int CheckRPMStable(double setRpm, double actualRpm) {
    // Both limits belong to the band: for 3000 rpm it runs from 2900 to 3100. It takes 50 ticks in
    // a row to become stable, and one tick outside ends it at once. While the speed stays inside,
    // stable remains 1 though the count starts over.
    if (actualRpm < setRpm - 100.0 || actualRpm > setRpm + 100.0) {
        Pi.inBand = 0;
        Pi.stable = 0;
    } else if (++Pi.inBand >= 50) {
        Pi.inBand = 0;
        Pi.stable = 1;
    }
    return Pi.stable;
}

double PI_control_Nm_Tps(double setNm, double actualNm, double throttle) {
    for (int i = 9; i > 0; --i)
        Pi.error[i] = Pi.error[i - 1];
    Pi.error[0] = (setNm - actualNm) / 250.0;
    // Takes the three errors before the newest and is capped at 4 upwards.
    double sum = Pi.error[1] + Pi.error[2] + Pi.error[3];
    if (sum > 4.0) sum = 4.0;
    if (throttle > 99.0) throttle = 99.0;
    double out = throttle + Kp * Pi.error[0] + Ki * sum;
    if (const int p = Panel[PanelDurationLoadTest]; p != 0)
        ui::setCtrlVal(p, kDlPiError, Pi.error[0]);
    // Opening is limited to 5 % a step, closing is not. With Kp 30 and Ki 0, 200 Nm wanted and 150
    // measured give 0.2 * 30 = 6 %, so a throttle of 40 goes to 45.
    if (out - throttle > 5.0) out = throttle + 5.0;
    const double d = setNm - actualNm;
    // Within 5 % the torque counts as steady (its lamp, the opening written back), but the
    // throttle is held only within a third of a load-cell step: held anywhere in the 5 % it would
    // stay up to 5 % off for the rest of the row.
    DLV_Active.TorqueStable = std::fabs(d) <= std::fabs(setNm) * 0.05 ? 1 : 0;
    if (std::fabs(d) <= kTorqueHoldNm) out = throttle;
    // std::clamp would let a NaN through, so a result that is no finite number keeps the old
    // opening.
    if (!std::isfinite(out)) out = throttle;
    return std::clamp(out, 0.0, 100.0);
}

void PI_Throttle_for_Torque() {
    if (DurationLoad.Running != 1 || DurationLoad.StopEngine != 0) return;
    // Done before the wait below, because CheckRPMStable counts ticks and must see each one.
    DLV_Active.RpmStable = CheckRPMStable(DLV_Active.RowRpm, TickRpm);
    // With ProcesTime 2 the torque is corrected on every 20th tick; with 0 no tick is held back.
    const int every = ProcesTime * 10;
    if (++Pi.waitForProcess < every) return;
    Pi.waitForProcess = 0;
    const double next =
        PI_control_Nm_Tps(DLV_Active.RowTorque, TickTorque / TickRatio(), Throttle.SetPoint);
    SendThrottle(next);
}

void DurationLoadTickStep() {
    if (DurationLoad.StopEngine != 1) return;
    // A torque step the tick had begun before the stop began may have opened the throttle again.
    if (Throttle.SetPoint > 0.0) SendThrottle(0.0);
    // Speed and torque control are held off on each tick of the brake-down, while ForceToStopMotor
    // works on the brake.
    SoftRPMControlOnOff = 0;
    Nm_ControlOnOff = 0;
    ForceToStopMotor();
    // Two ways to be done: AutoSlowDownDone is set, or the speed has fallen below 100 rpm.
    if (AutoSlowDownDone == 1 || TickRpm < kStoppedRpm) {
        ConvertValueToMicroprocessor(kCmdBrakeVolts, 0.0);
        AutoSlowDownDone = 0;
        ForcedBrake_Volt_out = 0.0;
        SoftRPMControlOnOff = 1;
        // Cleared last: RunSecond goes on to the next row as soon as it sees 0, and by then the
        // brake output must be 0 and the speed control on.
        DurationLoad.StopEngine = 0;
    }
}

void HaltDurationLoadTest() {
    // Comes before StopRun, which clears StopEngine itself. A value of 1 tells that a brake-down
    // was cut short with the speed control still off.
    if (DurationLoad.StopEngine.exchange(0) == 1) SoftRPMControlOnOff = 1;
    StopRun();
}

// ---- the panel ----

int RUN_DURATIONLOADTEST(int, int, void*, int) {
    DurationLoadTest();
    return 0;
}

void DurationLoadTest() {
    // Undone below if the panel cannot be loaded, and otherwise by BTN_CLOSE.
    DisableMenubarEddyC(1);
    if (PanelHandle() != 0) {
        ui::displayPanel(PanelHandle());
        return;
    }
    const int p = ui::loadPanel(0, kPanelFile, kDurationLoadPanel);
    if (p <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        DisableMenubarEddyC(0);
        SetSettingsForMenubar();
        return;
    }
    // Set before the labels, because BenamingenDurationLoadTest finds the panel through its slot.
    SetPanelSlot(PanelDurationLoadTest, p);
    BenamingenDurationLoadTest();
    ui::setCtrlVal(p, kDlKp, Kp.load());
    ui::setCtrlVal(p, kDlKi, Ki.load());
    ShowRunning(p, false);
    // After ShowRunning, which has just enabled Start: there are no rows to run yet.
    EnableRunButtons(p, false);
    ui::displayPanel(p);
    // Over the main graph, where the curve would be.
    int top = 0, left = 0, width = 0, height = 0;
    ui::getCtrlAttribute(vermbpanl, kMainGraph, ui::ATTR_TOP, top);
    ui::getCtrlAttribute(vermbpanl, kMainGraph, ui::ATTR_LEFT, left);
    ui::getCtrlAttribute(vermbpanl, kMainGraph, ui::ATTR_WIDTH, width);
    ui::getCtrlAttribute(vermbpanl, kMainGraph, ui::ATTR_HEIGHT, height);
    // The sizes start at 0, so if the graph gives none the panel keeps its own place and size.
    if (width > 0 && height > 0) {
        ui::setPanelAttribute(p, ui::ATTR_TOP, top);
        ui::setPanelAttribute(p, ui::ATTR_LEFT, left);
        ui::setPanelAttribute(p, ui::ATTR_WIDTH, width);
        ui::setPanelAttribute(p, ui::ATTR_HEIGHT, height);
    }
}

void BenamingenDurationLoadTest() {
    if (const int p = PanelHandle(); p != 0) ApplyLanguageLabels({.panels = {p}});
}

void RegisterDurationLoadTestCallbacks() {
    ui::registerCallback("RUN_DURATIONLOADTEST", RUN_DURATIONLOADTEST);
    ui::registerCallback("BTN_CLOSE", BTN_CLOSE);
    ui::registerCallback("DLP_CLEAR_TABLE", DLP_CLEAR_TABLE);
    ui::registerCallback("BTN_OPEN_TESTFILE", BTN_OPEN_TESTFILE);
    ui::registerCallback("BTN_SAVE_TESTFILE", BTN_SAVE_TESTFILE);
    ui::registerCallback("BTN_ADD_ROW", BTN_ADD_ROW);
    ui::registerCallback("BTN_DELETE_ROW", BTN_DELETE_ROW);
    ui::registerCallback("TABLE_CHANGED", TABLE_CHANGED);
    ui::registerCallback("CALC_TOTAL_TESTTIME", CALC_TOTAL_TESTTIME);
    ui::registerCallback("BTN_SAVE_LOGFILE", BTN_SAVE_LOGFILE);
    ui::registerCallback("START_DURATIONLOAD", START_DURATIONLOAD);
    ui::registerCallback("STOP_DURATIONLOADTEST", STOP_DURATIONLOADTEST);
    ui::registerCallback("BTN_NEXT", BTN_NEXT);
    ui::registerCallback("COUNTDOWN_TIMER", COUNTDOWN_TIMER);
}

void ResetDurationLoadTest() {
    CloseLoadTestLog(DlLog, "");
    DlLog.path.clear();
    ResetRecord(DurationLoad);
    ResetRecord(DLV_Active);
    // The same values as in the definitions at the top; the two places must change together.
    Kp = 30.0;
    Ki = 0.0;
    ProcesTime = 0;
    Pi = PiState{};
    Run = RunState{};
    ProgramPath.clear();
}
