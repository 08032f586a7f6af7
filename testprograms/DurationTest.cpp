// The duration test: its panel, program files, the supervised run, the log and the end of a run.

#include "testprograms/DurationTest.h"

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MenuBar.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb6.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/files/logwriter.h"
#include "platform/ini/ini.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"
#include "testprograms/RunningProgram.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

// Runs an engine through a program of speed and throttle steps, with a log beside it. The program
// is edited on the screen's thread, and a start copies it into the run state, which the tick then
// works through under a lock: it holds the throttle, checks the speed, moves from step to step,
// logs when a line is due and returns the speed to hold. TableTestRun says whether a run is on,
// and changing it from 1 to 0 under the lock decides who winds the run up. Winding up ends the log
// and posts the panel's return to idle to the screen's thread. After a stop through StopDuurTest
// the tick goes on to close the throttle.
std::atomic<int> TableTestRun{0};
std::atomic<int> LoggerTableTestOnOff{0};
std::atomic<int> DurationPanelHandle{0};
std::atomic<int> DurationStepPanelHandle{0};
// The program as edited and listed on the panel. A run works on its own copy, so changes here do
// not reach a run already started.
DurationProgram DuurTest;
// 1 after an edit that has not been saved; closing the panel then offers the save dialog.
int DurationProgramChanged = 0;
std::string DurationTestPath;

namespace {

constexpr const char* kPanelFile = "vermb6.uir";
constexpr const char* kSettingsSection = "Duration Test Settings";
constexpr const char* kLastFileKey = "Last Duration test file";
constexpr const char* kFolder = "Duration Tests";
constexpr std::size_t kPathChars = 260;
constexpr double kThrottleBand = 4.0;     // half width, percent
constexpr int kOutOfToleranceTicks = 750; // 75 s out of tolerance within one step stops the run
constexpr double kClosedPercent = 10.0;
constexpr double kCloseSeconds = 10.0;
constexpr double kDefaultTolerance = 100.0;
constexpr int kGaugeStep = 100000;
constexpr const char* kLogHeader =
    ";Revolutions;Torque;Power;CoollantTemp;OilTemp;    AuxTemp;ManifoldPress;OilPressure;"
    "ThrottlePos;RemotePot;Exhaust1;Exhaust2;Time";
constexpr const char* kLogEndLine = "--- End of Test ---";

// Texts from the language file (main thread), with what shows without one.
struct Texts {
    std::string loggerOn = "On", loggerOff = "Off", run = "RUN", stop = "STOP";
    std::string maxFileSize = "Max file size";
    std::string loopTitle = "Loop", loopText = "Number of loops (1..50)";
    std::string loadTitle = "Load duration test", saveTitle = "Save duration test";
    std::string logTitle = "Duration test log file";
    std::string finished = "Duration test finished";
    std::string speedTitle = "Duration test stopped";
    std::string speedText = "Engine speed out of tolerance at";
};
Texts T;

// The position of the panel's run switch; whether a run is on is told by TableTestRun.
int DurationRunSwitch = 0;
std::string LogFilePath;

// The run: written by the tick while it runs, by the main thread to start and stop it. The
// lock is held only for a step of the tick or a start, never across a wait.
struct Run {
    DurationProgram program;
    // Index of the current row from 0; the panel shows it plus 1.
    int step = 0;
    bool started = false;
    double stepEnd = 0.0; // timer value at which the step is done
    // Ticks out of tolerance, added up over the whole step. A good tick in between does not clear
    // them; finishing the step does.
    int outOfTolerance = 0;
    int pulseCount = 0;
    int pulsePeriod = 8;
    // One set of loop variables is enough because loops cannot nest: a section ends at the loop
    // row before it. Armed means that the count of the current loop row has been taken over.
    bool loopArmed = false;
    int loopRemaining = 0;
    int loopPass = 1;
    double lastLog = 0.0;
    // Seconds between log lines. It carries over from step to step, for the step lengths that keep
    // the previous value.
    double logStep = 1.0;
    double setpoint = 0.0;
    // -1 is never a time left, so the first tick always shows one.
    long shownLeft = -1;
};
std::mutex RunLock;
Run R;

// Closing the throttle after a run, stepped by the tick.
std::atomic<bool> Closing{false};
// Timer value at which the closing gives up, even if the throttle has not reached its closed
// position.
std::atomic<double> ClosingUntil{0.0};

// The log: opened on the main thread, written from the tick.
std::unique_ptr<fs::LogWriter> Writer;
// 0 when no log is open. EndLog takes the handle by exchange, so two threads ending the log at
// once cannot both close it.
std::atomic<int> LogHandle{0};
std::atomic<long long> LogBytes{0};
std::atomic<long long> GaugeMax{kGaugeStep};

int Panel2() {
    return DurationPanelHandle.load();
}

// Runs fn on the screen's thread; the tick never waits for it.
void PostToScreen(std::function<void()> fn) {
    int loop = ui::panelLoopId(Panel2());
    // With the duration panel closed, the main panel's loop takes the work.
    if (loop < 0) loop = ui::panelLoopId(vermbpanl);
    if (loop < 0 || !ui::loop::postCall(loop, std::move(fn)))
        std::fprintf(stderr, "duration test: no screen to show the end of the run\n");
}

std::string Clock(long seconds) {
    char text[16];
    // The remainders keep hours to two digits and the text within the buffer: 5405 gives
    // "01:30:05".
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// ---- the log ----

void ShowLogSize(long long bytes) {
    const int p = Panel2();
    if (p == 0) return;
    long long max = GaugeMax;
    // The scale grows in whole steps: 250000 bytes against 100000 raises it to 300000. The
    // control's attribute is set just when the scale has changed.
    while (bytes > max)
        max += kGaugeStep;
    if (max != GaugeMax.exchange(max))
        ui::setCtrlAttribute(p, kDurLogGauge, ui::ATTR_MAX_VALUE, max);
    ui::setCtrlVal(p, kDurLogGauge, static_cast<double>(bytes));
}

void ShowLoggerOff() {
    const int p = Panel2();
    ui::setCtrlVal(p, kDurLogger, 0);
    GaugeMax = kGaugeStep;
    ui::setCtrlAttribute(p, kDurLogGauge, ui::ATTR_MAX_VALUE, kGaugeStep);
}

// Ends the log (with its end line when asked and logging is on) and closes the file. Any
// thread; whoever takes the handle ends it.
void EndLog(bool endLine) {
    // Both values are taken and cleared at once, before the file is touched, so a tick that looks
    // after this finds no log. A second caller gets 0 and leaves.
    const int id = LogHandle.exchange(0);
    const bool on = LoggerTableTestOnOff.exchange(0) == 1;
    if (id == 0) return;
    if (endLine && on) Writer->append(fs::LogId{id}, kLogEndLine);
    Writer->close(fs::LogId{id});
}

std::string LogLine(const TickSample& s) {
    const EngineLine& e = s.Engine;
    // A ratio of 0 or less counts as 1, which keeps the divisions below sound.
    const double ratio = Program.Ratio > 0.0 ? Program.Ratio.load() : 1.0;
    // Torque times angular speed, in kW: 100 Nm at 3000 rpm and ratio 1 is 100 * 50 * 6.283 / 1000
    // = 31.4.
    const double kw = e.Nm * ((e.RPMslow / ratio) / 60.0 * 6.283185307179586) / 1000.0;
    char line[400];
    std::snprintf(line, sizeof line,
                  ";%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%.2f;%s;", e.RPMslow,
                  e.Nm / ratio, kw, e.CoollantTemp, e.OilTemp, e.AuxTemp, e.ManifoldPress,
                  e.OilPressure, e.ThrottlePos * 10.0, e.RemotePot * 10.0, e.Exhaust1, e.Exhaust2,
                  clk::timeString().c_str());
    return line;
}

// The tick's log line; at the size limit the log closes and the run goes on without it.
void WriteDurationLog(const TickSample& sample) {
    const int id = LogHandle.load();
    if (id == 0 || LoggerTableTestOnOff != 1) return;
    const std::string line = LogLine(sample);
    // The 2 stands for the line end. The sum is tested before the line is written, so the line
    // that would pass the limit is left out; a limit of 0 or less means none.
    const long long bytes = LogBytes + static_cast<long long>(line.size()) + 2;
    if (MaxDuurLog > 0 && bytes > MaxDuurLog) {
        // The log ends without its end line here, since the test itself goes on.
        EndLog(false);
        PostToScreen(ShowLoggerOff);
        return;
    }
    Writer->append(fs::LogId{id}, line);
    LogBytes = bytes;
    ShowLogSize(bytes);
}

// Runs on the writer's thread: the log is ended on the screen's thread, if it is still the
// log in use.
void OnLogFault(const fs::LogFault& f) {
    // Lost lines and a failed close are told but leave the logging as it is; other faults end it.
    const bool stops =
        f.kind != fs::LogFault::Kind::QueueFull && f.kind != fs::LogFault::Kind::Close;
    const std::string text = "The duration log " + f.path +
                             (f.kind == fs::LogFault::Kind::QueueFull ? " lost lines"
                              : f.kind == fs::LogFault::Kind::Close   ? " may not be whole"
                                                                      : " is not written") +
                             (f.reason.empty() ? std::string() : ": " + f.reason);
    // The path is copied into the posted call and compared on the screen's thread, because
    // LogFilePath may name a newer log by then, which must not be closed for the old one's fault.
    PostToScreen([text, stops, path = f.path] {
        if (stops && path == LogFilePath) {
            EndLog(false);
            ShowLoggerOff();
        }
        ui::messagePopup("", text);
    });
}

// ---- the run ----

void RestartStep(double now) {
    // Starts the step's time from the beginning. It runs on entering a step, on each throttle
    // correction and on each tick out of tolerance, so a step is done after its full time without
    // any of these.
    const DurationTestRow& row = R.program.at(R.step);
    const long seconds = DurationStepSeconds(row);
    R.stepEnd = now + static_cast<double>(seconds);
    R.logStep = DurationLogTimeStep(seconds, R.logStep);
    const clk::DateTime t = clk::now();
    // The end is shown as a time of day and wraps at midnight: 23:30:00 plus one hour is 88200 s,
    // less 86400 leaves 1800, shown as 00:30:00.
    const long end = (t.hour * 3600L + t.minute * 60L + t.second + seconds) % 86400L;
    ui::setCtrlVal(Panel2(), kDurStepEnds, Clock(end));
}

// The section a loop row repeats starts after the loop row before it.
int SectionStart(int loopRow) {
    // With loop rows at 1 and 4, the section of row 4 starts at 2 and that of row 1 at 0. Two loop
    // rows in a row give the second a section that is just itself, which counts down in place.
    for (int i = loopRow - 1; i >= 0; --i)
        if (R.program.at(i).StepRpm == kDurationLoopRow) return i + 1;
    return 0;
}

// Walks from the current row through loop rows to the step row to run; false at the end row,
// an empty row or the end of the table.
bool EnterStep(double now) {
    // The bound allows each row its highest loop count and one pass more, so the walk ends within
    // one tick whatever the table holds.
    for (int guard = 0; guard < kDurationRows * (kMaxLoopCount + 1); ++guard) {
        const DurationTestRow& row = R.program.at(R.step);
        // Step rows have a speed above 0; the end and loop marks are negative and an empty row is
        // 0.
        if (row.StepRpm > 0) {
            RestartStep(now);
            ui::setCtrlVal(Panel2(), kDurStepNumber, R.step + 1);
            return true;
        }
        if (row.StepRpm != kDurationLoopRow) return false;
        if (!R.loopArmed) {
            R.loopArmed = true;
            R.loopRemaining = row.LoopCount;
            R.loopPass = 1;
        }
        // The count includes the pass already made before the loop row is reached. With 3, the
        // first arrival goes back with 2 left, the second with 1 left, and the third disarms and
        // moves on: three passes in all. A count of 1 goes straight through.
        if (R.loopRemaining <= 1) {
            R.loopArmed = false;
            R.loopPass = 1;
            ++R.step;
        } else {
            ++R.loopPass;
            --R.loopRemaining;
            // The loop stays armed on the way back, so the next arrival goes on counting and does
            // not start afresh.
            R.step = SectionStart(R.step);
        }
        ui::setCtrlVal(Panel2(), kDurLoopPass, R.loopPass);
    }
    return false;
}

void CorrectThrottle(int pattern, int target, double now) {
    // Without a control unit the pattern goes out on the digital lines and HoldThrottle ends the
    // pulse on the next tick. Otherwise the target is stored first and then the command is sent
    // with 8 and with 0.
    if (Throttle.ControlUnit == 0) {
        DOLowByte(pattern);
    } else {
        Throttle.SetPoint = target;
        ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
        ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
    }
    // A correction starts the step's time again, so time spent bringing the throttle into place
    // does not count.
    RestartStep(now);
}

// The throttle towards the step's opening: one-tick pulses, every 0.9 s until it is in the
// band once, then every 0.3 s.
void HoldThrottle(const DurationTestRow& row, double percent, double now) {
    const int target = row.ThrottlePercent;
    if (R.pulseCount == 0) {
        // With a target of 50 %, 54 and above closes and 46 and below opens; between them the
        // throttle rests.
        if (percent >= target + kThrottleBand)
            CorrectThrottle(Throttle.ClosePattern, target, now);
        else if (percent <= target - kThrottleBand)
            CorrectThrottle(Throttle.OpenPattern, target, now);
        else
            DOLowByte(Throttle.StopPattern);
    } else {
        // The ticks between corrections send the stop pattern, which limits a pulse to one tick.
        DOLowByte(Throttle.StopPattern);
    }
    if (percent >= target - kThrottleBand && percent <= target + kThrottleBand) R.pulsePeriod = 2;
    // The count runs from 0 up to and including the period, so a period of 8 means a correction
    // every nine ticks and 2 every three.
    if (++R.pulseCount > R.pulsePeriod) R.pulseCount = 0;
}

bool SpeedWithin(double measured, double rpm) {
    double tolerance = kDefaultTolerance;
    // Read from the panel on each tick, so a tolerance changed during a run applies at once; the
    // default serves when there is no panel. Both limits belong to the band: 3000 with 100 accepts
    // 2900 to 3100.
    if (Panel2() != 0) ui::getCtrlVal(Panel2(), kDurTolerance, tolerance);
    return measured >= rpm - tolerance && measured <= rpm + tolerance;
}

void ShowTimeLeft(double now) {
    // Rounded up, so 4.2 s shows as 5 and 0 appears when the time is really over.
    const long left = std::max(0L, static_cast<long>(std::ceil(R.stepEnd - now)));
    if (left == R.shownLeft) return;
    R.shownLeft = left;
    ui::setCtrlVal(Panel2(), kDurTimeLeft, Clock(left));
}

// One tick of the run; the reason when it ends the run (-1 while it goes on).
int Supervise(double throttlePos, double& stopRpm) {
    const double now = clk::timer();
    // The first tick of a run sets the start values, since step times and log times count from the
    // tick's own timer reading. A result of 1 means that the program has ended, 2 that the speed
    // stayed out of tolerance.
    if (!R.started) {
        R.started = true;
        R.pulsePeriod = RS232onoffA == 1 ? 2 : 8;
        R.lastLog = now;
        R.setpoint = R.program.at(0).StepRpm;
        if (!EnterStep(now)) return 1;
    }
    const DurationTestRow& row = R.program.at(R.step);
    HoldThrottle(row, throttlePos * 10.0, now);
    // The speed checked is the one the log line shows, both of the last whole tick.
    const TickSample sample = LatestTickSample();
    if (!SpeedWithin(sample.Engine.RPMslow, row.StepRpm)) {
        RestartStep(now);
        // The 751st such tick in one step ends the run, and the step's speed is handed back for
        // the message.
        if (++R.outOfTolerance > kOutOfToleranceTicks) {
            stopRpm = row.StepRpm;
            return 2;
        }
    } else {
        // Reached just with the speed in tolerance, so neither a step's end nor a log line falls
        // on a tick out of tolerance.
        if (now >= R.stepEnd) {
            ++R.step;
            R.outOfTolerance = 0;
            if (!EnterStep(now)) return 1;
        }
        if (now - R.lastLog >= R.logStep) {
            R.lastLog = now;
            WriteDurationLog(sample);
        }
    }
    ShowTimeLeft(now);
    // Looked up again by R.step, because `row` still refers to the old step when this tick has
    // moved on; the new speed thus applies from this tick.
    R.setpoint = R.program.at(R.step).StepRpm;
    return -1;
}

// ---- the panel ----

const int kEditControls[] = {kDurInsert, kDurCut,   kDurLoop,  kDurEndTest,
                             kDurLoad,   kDurClose, kDurLogger};

void DimForRun(bool running) {
    for (int c : kEditControls)
        ui::setCtrlAttribute(Panel2(), c, ui::ATTR_DIMMED, running ? 1 : 0);
}

// The panel after a run, whoever ended it.
void ShowIdle() {
    DurationRunSwitch = 0;
    const int p = Panel2();
    ui::setCtrlVal(p, kDurRun, 0);
    ShowLoggerOff();
    DimForRun(false);
}

void ShowProgram() {
    const int p = Panel2();
    ui::resetTextBox(p, kDurList, "");
    for (int i = 0; i < DuurTest.count; ++i)
        ui::appendTextBoxLine(p, kDurList, DurationRowLine(DuurTest.rows[i], i + 1));
}

void AppendLine() {
    // Shows the row just added, so it must follow a successful append; with an empty program the
    // index would be -1.
    ui::appendTextBoxLine(Panel2(), kDurList,
                          DurationRowLine(DuurTest.rows[DuurTest.count - 1], DuurTest.count));
    DurationProgramChanged = 1;
}

void TableFull() {
    ui::messagePopup("", "The program holds " + std::to_string(kDurationRows) + " rows and " +
                             std::to_string(kDurationLoops) + " loops");
}

ui::FileSelectRequest Dialog(const char* pattern, const std::string& title, int mode) {
    const std::string folder = fs::join(fs::programFolder(), kFolder);
    fs::makeFolder(folder);
    ui::FileSelectRequest r;
    r.startFolder = folder;
    r.defaultName = pattern;
    r.typeList = pattern;
    r.title = title;
    r.mode = mode;
    r.restrictExtension = mode == ui::FILE_SAVE;
    r.allowNewFolders = true;
    return r;
}

std::string CrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Expects bare LF line ends, as DurationProgramText writes them; a CR already there would
        // be doubled.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Reads the program at `path`; a bad line is told with its number and nothing is loaded.
bool LoadProgram(const std::string& path) {
    std::string bytes;
    DurationProgram p;
    DurationReadError error;
    if (!fs::readAll(path, bytes)) {
        ui::messagePopup(T.loadTitle, path + " cannot be read");
        return false;
    }
    if (!ReadDurationProgram(bytes, p, error)) {
        ui::messagePopup(T.loadTitle, path + ", line " + std::to_string(error.line) + ": " +
                                          error.what + ". Nothing was loaded.");
        return false;
    }
    // Parsed into a local program first, so a file that cannot be read or holds a bad line leaves
    // the table, the path and the list as they were.
    DuurTest = p;
    DurationTestPath = path.substr(0, kPathChars);
    DurationProgramChanged = 0;
    ShowProgram();
    ui::setCtrlVal(Panel2(), kDurTestFile, DurationTestPath);
    return true;
}

bool OtherTestRuns() {
    for (TestProgram t :
         {TestProgram::DurationLoad, TestProgram::EngineLoad, TestProgram::AutoPower})
        if (IsTestProgramRunning(t)) return true;
    return false;
}

void StartRun() {
    {
        std::lock_guard lock(RunLock);
        // Every run variable goes back to its start value, so nothing of an earlier run, such as
        // an armed loop, carries over. The lock keeps a tick from reading the program while it is
        // copied.
        R = Run{};
        R.program = DuurTest;
    }
    // A closing left from the last run is dropped, or it would drive the throttle against the new
    // run.
    Closing = false;
    DimForRun(true);
    // Last, once every run variable is in place: the tick reads them from its first look.
    TableTestRun.store(1, std::memory_order_release);
}

bool Commit(int event) {
    return event == ui::EVENT_COMMIT;
}

} // namespace

// ---- the tick ----

double SuperViseTableTest(double throttlePos) {
    int reason = -1;
    double rpm = 0.0, setpoint = 0.0;
    {
        std::lock_guard lock(RunLock);
        // Tested again under the lock: the run may have been stopped since the caller looked. The
        // last setpoint is then returned and the run state stays untouched.
        if (TableTestRun.load(std::memory_order_acquire) != 1) return R.setpoint;
        reason = Supervise(throttlePos, rpm);
        setpoint = R.setpoint;
    }
    // Called after the lock is released, because StopDuurTest takes the same lock and a std::mutex
    // cannot be locked twice by one thread.
    if (reason >= 0) StopDuurTest(reason, rpm);
    return setpoint;
}

bool DurationTestSpeedSetpoint(double throttlePos, double* rpm) {
    if (TableTestRun != 1) return false;
    *rpm = SuperViseTableTest(throttlePos);
    return true;
}

void DurationTestTickStep() {
    if (!Closing) return;
    double pos = 0.0;
    GetThrottlepos(&pos, 0);
    // A reading of 1.0 is 10 %, at which the throttle counts as closed. Until then each tick sends
    // the close pattern; afterwards, or when the time is up, the stop pattern goes out once.
    if (pos * 10.0 > kClosedPercent && clk::timer() < ClosingUntil) {
        DOLowByte(Throttle.ClosePattern);
        return;
    }
    DOLowByte(Throttle.StopPattern);
    Closing = false;
}

bool DurationTestActive() {
    // Without ticks nothing would ever end the closing.
    return TableTestRun == 1 || (Closing && clk::timer() < ClosingUntil + 1.0);
}

// Ends the run without a message and without closing the throttle, unlike StopDuurTest. When no
// run is on it does nothing.
void HaltDurationTest() {
    {
        std::lock_guard lock(RunLock);
        if (TableTestRun.exchange(0) != 1) return;
        R.started = false;
    }
    EndLog(true);
    PostToScreen(ShowIdle);
}

void GasTerug() {
    // The deadline is set before the flag, because a tick that sees the flag reads the deadline
    // next.
    ClosingUntil = clk::timer() + kCloseSeconds;
    Closing = true;
}

void StopDuurTest(int reason, double rpm) {
    {
        std::lock_guard lock(RunLock);
        const bool was = TableTestRun.exchange(0) == 1;
        R.started = false;
        R.outOfTolerance = 0;
        // A run that ended by itself is wound up once. An operator's stop, reason 0, goes on even
        // when no run was on, so the throttle is closed in that case too.
        if (!was && reason != 0) return;
    }
    EndLog(true);
    GasTerug();
    // Reason and speed are copied, since the call runs after this function has returned.
    PostToScreen([reason, rpm] {
        ShowIdle();
        if (reason == 0)
            ui::messagePopup("", "Stop!");
        else if (reason == 1)
            ui::messagePopup("", T.finished);
        else
            ui::messagePopup(T.speedTitle,
                             T.speedText + " " + std::to_string(static_cast<int>(rpm)) + " RPM");
    });
}

// Spreads the log lines over a step by its length: 120 s is below 180 and gives 12 s, 300 s gives
// 300 / 50 = 6 s, 3600 s falls in the next band and gives 3600 / 200 = 18 s. Steps under a minute
// log each second; an empty step or one of a day or more keeps the previous interval.
double DurationLogTimeStep(long seconds, double previous) {
    const double t = static_cast<double>(seconds);
    struct Band {
        long below;
        double divisor;
    };
    constexpr Band kBands[] = {{180, 10},    {600, 50},    {1800, 60},   {3600, 100},
                               {10800, 200}, {21600, 300}, {43200, 400}, {86400, 500}};
    if (seconds <= 0 || seconds >= 86400) return previous;
    if (seconds < 60) return 1.0;
    for (const Band& b : kBands)
        if (seconds < b.below) return t / b.divisor;
    return previous;
}

// ---- the panel ----

int EDITRUNDUURTEST(int, int, void*, int) {
    return DurationTest();
}

int DurationTest() {
    if (Panel2() != 0) {
        ui::displayPanel(Panel2());
        return 0;
    }
    DisableMenubarEddyC(1);
    const int p = ui::loadPanel(0, kPanelFile, kDurationPanel);
    // The step panel stays loaded between openings, as closing the duration panel just hides it.
    if (DurationStepPanelHandle == 0)
        DurationStepPanelHandle = ui::loadPanel(0, kPanelFile, kDurationStepPanel);
    if (p <= 0 || DurationStepPanelHandle <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        if (p > 0) ui::discardPanel(p);
        DisableMenubarEddyC(0);
        SetSettingsForMenubar();
        return 0;
    }
    ResizePanel(p, 1);
    ResizePanel(DurationStepPanelHandle, 1);
    // Stored before the texts are set, because BenamingenDuurTest finds the panel through this
    // handle.
    DurationPanelHandle = p;
    BenamingenDuurTest();
    ui::setCtrlAttribute(p, kDurLogGauge, ui::ATTR_MAX_VALUE, GaugeMax.load());
    if (TableTestRun != 1) {
        DuurTest = {};
        ReadTestFileLoc();
        // The 1 stands for a load without a dialog, from the remembered path.
        if (!DurationTestPath.empty()) LOADTESTFILE(p, kDurLoad, ui::EVENT_COMMIT, nullptr, 1, 0);
    } else {
        ShowProgram();
    }
    ui::setCtrlVal(p, kDurLogger, LoggerTableTestOnOff.load());
    if (LoggerTableTestOnOff == 1) {
        ShowLogSize(LogBytes);
        ui::setCtrlVal(p, kDurLogFile, LogFilePath);
    }
    DurationRunSwitch = TableTestRun.load();
    ui::setCtrlVal(p, kDurRun, DurationRunSwitch);
    DimForRun(DurationRunSwitch == 1);
    ui::displayPanel(p);
    return 0;
}

void BenamingenDuurTest() {
    const int p = Panel2(), s = DurationStepPanelHandle;
    // The panels' own texts come from their file's keys; these are the texts the code shows.
    const LanguageText texts[] = {
        LangBuffer("DURAT_LOGGER_On", T.loggerOn),
        LangBuffer("DURAT_LOGGER_Off", T.loggerOff),
        LangBuffer("DURAT_RUN_Txt", T.run),
        LangBuffer("DURAT_STOP_Txt", T.stop),
        LangBuffer("DURAT_POPUP1_LOOP_Title", T.loopTitle),
        LangBuffer("DURAT_POPUP1_LOOP_Txt1", T.loopText),
        LangBuffer("DURAT_LOADFILE_Title", T.loadTitle),
        LangBuffer("DURAT_SAVEFILE_Title", T.saveTitle),
        LangBuffer("DURAT_LOGFILE_Title", T.logTitle),
        LangBuffer("DURAT_POPUP2_Txt", T.finished),
        LangBuffer("DURAT_POPUP3_Title", T.speedTitle),
        LangBuffer("DURAT_POPUP3_Txt", T.speedText),
        LangBuffer("DUR_MaxFileSize", T.maxFileSize),
    };
    ApplyLanguageLabels({.panels = {p, s}, .more = texts, .lineLimit = kLangLimit109});
    // The gauge's label names the size at which the log stops.
    ui::setCtrlAttribute(p, kDurLogGauge, ui::ATTR_LABEL_TEXT,
                         conv::format("%s -> %.2f Mb", T.maxFileSize.c_str(),
                                      static_cast<double>(MaxDuurLog.load()) / 1000000.0));
    ui::setCtrlAttribute(p, kDurLogger, ui::ATTR_ON_TEXT, T.loggerOn);
    ui::setCtrlAttribute(p, kDurLogger, ui::ATTR_OFF_TEXT, T.loggerOff);
    // The switch shows what pressing it does next: STOP while it is on, RUN while it is off.
    ui::setCtrlAttribute(p, kDurRun, ui::ATTR_ON_TEXT, T.stop);
    ui::setCtrlAttribute(p, kDurRun, ui::ATTR_OFF_TEXT, T.run);
}

void ReadTestFileLoc() {
    ini::Store store;
    if (!ReadConfigFile(store)) return;
    std::string path;
    // A missing key leaves the path as it was.
    if (store.getString(kSettingsSection, kLastFileKey, path))
        DurationTestPath = path.substr(0, kPathChars);
}

bool WriteDurationFile(const std::string& path) {
    return UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
        s.putString(kSettingsSection, kLastFileKey, path);
    });
}

int LOADTESTFILE(int, int, int event, void*, int eventData1, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    std::string path = DurationTestPath;
    if (eventData1 != 1) {
        // A cancelled dialog leaves the program and its path as they were.
        if (ui::fileSelectPopup(Dialog("*.dtf", T.loadTitle, ui::FILE_LOAD), path) ==
            ui::FILE_NONE_SELECTED)
            return 0;
    }
    if (fs::exists(path) != fs::Exists::Yes || fs::isFolder(path)) {
        // A remembered file that has gone empties the program without a popup; one picked in the
        // dialog is reported and the program stays.
        if (eventData1 == 1) {
            DuurTest = {};
            ShowProgram();
        } else {
            ui::messagePopup(T.loadTitle, path + " does not exist");
        }
        return 0;
    }
    LoadProgram(path);
    return 0;
}

int SAVETESTFILE(int, int, int event, void*, int, int) {
    if (!Commit(event)) return 0;
    std::string path;
    if (ui::fileSelectPopup(Dialog("*.dtf", T.saveTitle, ui::FILE_SAVE), path) ==
        ui::FILE_NONE_SELECTED)
        return 0;
    if (!fs::rewriteFile(path, CrLf(DurationProgramText(DuurTest)))) {
        ui::messagePopup(T.saveTitle, path + " could not be written");
        return 0;
    }
    DurationTestPath = path.substr(0, kPathChars);
    ui::setCtrlVal(Panel2(), kDurTestFile, DurationTestPath);
    DurationProgramChanged = 0;
    return 0;
}

int INSERTCOMMAND(int, int, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    if (DuurTest.count >= kDurationRows) {
        TableFull();
        return 0;
    }
    // Opens the entry panel; the row itself is added by INSERTBUTTON when the operator confirms.
    ui::displayPanel(DurationStepPanelHandle);
    return 0;
}

int INSERTBUTTON(int, int, int event, void*, int, int) {
    if (!Commit(event)) return 0;
    const int s = DurationStepPanelHandle;
    if (!AppendDurationStep(DuurTest, ui::ctrlInt(s, kDurStepRpm), ui::ctrlInt(s, kDurStepThrottle),
                            ui::ctrlInt(s, kDurStepHours), ui::ctrlInt(s, kDurStepMinutes),
                            ui::ctrlInt(s, kDurStepSeconds))) {
        TableFull();
        return 0;
    }
    AppendLine();
    ui::hidePanel(s);
    return 0;
}

int CANCELINSERTBUTT(int, int, int event, void*, int, int) {
    if (Commit(event)) ui::hidePanel(DurationStepPanelHandle);
    return 0;
}

int CUTCOMMAND(int, int, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1 || DuurTest.count == 0) return 0;
    CutDurationRow(DuurTest);
    // The list holds one line per row, so the line of the row just cut goes with it.
    ui::deleteTextBoxLine(Panel2(), kDurList, -1);
    DurationProgramChanged = 1;
    return 0;
}

int INSERTLOOP(int, int, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    // Tested before asking: with a full table every answer would be refused and the loop below
    // would go on asking.
    if (DuurTest.count >= kDurationRows || DuurTest.loops() >= kDurationLoops) {
        TableFull();
        return 0;
    }
    for (;;) {
        std::string answer;
        if (ui::promptPopup(T.loopTitle, T.loopText, 2, answer) < 0) return 0;
        // A count outside 1 to 50 arrives as 0, is refused, and the question comes again until it
        // is answered well or cancelled.
        if (AppendDurationLoop(DuurTest, ParseLoopCount(answer))) break;
    }
    AppendLine();
    return 0;
}

int ENDOFTEST(int, int, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    if (!AppendDurationEnd(DuurTest)) {
        TableFull();
        return 0;
    }
    AppendLine();
    return 0;
}

int LOGGERONOFF(int panel, int control, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    const bool on = ui::ctrlInt(panel, control) != 0;
    // The file of an earlier log (one stopped at its size limit too) is closed first.
    EndLog(false);
    LogBytes = 0;
    ShowLoggerOff();
    if (!on) return 0;
    std::string path;
    if (ui::fileSelectPopup(Dialog("*.tpl", T.logTitle, ui::FILE_SAVE), path) ==
            ui::FILE_NONE_SELECTED ||
        !fs::rewriteFile(path, "")) {
        if (!path.empty()) ui::messagePopup(T.logTitle, path + " cannot be created");
        ui::setCtrlVal(panel, kDurLogFile, "--");
        return 0;
    }
    if (!Writer) Writer = std::make_unique<fs::LogWriter>(OnLogFault);
    LogFilePath = path.substr(0, kPathChars);
    const fs::LogId id =
        Writer->open(LogFilePath, kLogHeader,
                     {.maxBytes = static_cast<std::uint64_t>(std::max(0LL, MaxDuurLog.load()))});
    // Starts with the header and its line end, so the size limit covers the whole file.
    LogBytes = static_cast<long long>(std::string_view(kLogHeader).size()) + 2;
    LoggerTableTestOnOff = 1;
    // Stored after the byte count and the switch, since a handle of 0 is what keeps
    // WriteDurationLog from writing.
    LogHandle = id.value;
    ui::setCtrlVal(panel, control, 1);
    ui::setCtrlVal(panel, kDurLogFile, LogFilePath);
    ShowLogSize(LogBytes);
    return 0;
}

int RUNTEST(int panel, int control, int event, void*, int, int) {
    if (!Commit(event)) return 0;
    DurationRunSwitch = ui::ctrlInt(panel, control);
    if (DurationRunSwitch == 0) {
        StopDuurTest(0, 0.0);
        return 0;
    }
    // A program must begin with a step; one test at a time; the tick gives the program its
    // speeds only under speed control, so without it nothing would run.
    const bool speedControl = SoftRPMControlOnOff == 1 && Nm_ControlOnOff == 0;
    // An empty program answers at(0) with the end row, -1, and a loop row is -2, so this one test
    // refuses both. The switch is then put back to off.
    if (DuurTest.at(0).StepRpm <= 0 || TableTestRun == 1 || OtherTestRuns() || !speedControl) {
        DurationRunSwitch = 0;
        ui::setCtrlVal(panel, control, 0);
        if (!speedControl) ui::messagePopup("", "The duration test runs under speed control");
        return 0;
    }
    StartRun();
    return 0;
}

int CLOSEDUURTEST(int, int, int event, void*, int, int) {
    if (!Commit(event) || TableTestRun == 1) return 0;
    if (DurationProgramChanged == 1)
        SAVETESTFILE(Panel2(), kDurSave, ui::EVENT_COMMIT, nullptr, 0, 0);
    DurationProgramChanged = 0;
    if (!WriteDurationFile(DurationTestPath))
        ReportNotSaved(kConfigFile, "The duration test file is");
    ui::hidePanel(DurationStepPanelHandle);
    // The handle is cleared by the exchange before the panel goes, so code that looks it up
    // meanwhile finds no panel.
    ui::discardPanel(DurationPanelHandle.exchange(0));
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
    return 0;
}

std::string DurationLoadFileTitle() {
    return T.loadTitle;
}

std::string DurationLogFileTitle() {
    return T.logTitle;
}

void RegisterDurationTestCallbacks() {
    ui::registerCallback("EDITRUNDUURTEST", EDITRUNDUURTEST);
    ui::registerCallback("LOADTESTFILE", LOADTESTFILE);
    ui::registerCallback("SAVETESTFILE", SAVETESTFILE);
    ui::registerCallback("INSERTCOMMAND", INSERTCOMMAND);
    ui::registerCallback("INSERTBUTTON", INSERTBUTTON);
    ui::registerCallback("CANCELINSERTBUTT", CANCELINSERTBUTT);
    ui::registerCallback("CUTCOMMAND", CUTCOMMAND);
    ui::registerCallback("INSERTLOOP", INSERTLOOP);
    ui::registerCallback("ENDOFTEST", ENDOFTEST);
    ui::registerCallback("LOGGERONOFF", LOGGERONOFF);
    ui::registerCallback("RUNTEST", RUNTEST);
    ui::registerCallback("CLOSEDUURTEST", CLOSEDUURTEST);
}

void ResetDurationTest() {
    // The run flag goes first, so that a tick starts no further step while the rest is cleared.
    TableTestRun = 0;
    Closing = false;
    EndLog(false);
    // After EndLog, which still needs the writer to close an open log.
    Writer.reset();
    LogBytes = 0;
    GaugeMax = kGaugeStep;
    {
        std::lock_guard lock(RunLock);
        R = Run{};
    }
    DuurTest = {};
    DurationProgramChanged = 0;
    DurationTestPath.clear();
    LogFilePath.clear();
    DurationRunSwitch = 0;
    DurationPanelHandle = 0;
    DurationStepPanelHandle = 0;
    T = Texts{};
}
