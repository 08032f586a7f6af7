// The energy-balance recorder: its panels, its set points on the tick, the 10-second fuel
// window and the log.

#include "analysis/EnergyBalance.h"

#include "analysis/EnergyCalc.h"
#include "bench/Calibration.h"
#include "bench/CommandWords.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/files/logwriter.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>

// Drives the engine at the operator's speed and throttle while it shows, plots and logs the
// measured values. The panel callbacks store their wishes in EnergyRecorder's atomics. On the
// tick, EnergyBalanceSpeedSetpoint picks the set points up, and ProcessEnergyBalance takes the
// latest sample, shows it and once a second feeds the fuel window, the log and the chart. A filled
// recorder slot in Panel is what lets the tick in, so opening fills it late and closing empties it
// early. A log is started first, opened with its header at its first line and closed by Stop, with
// logLock keeping these steps apart.
EnergyRecorderState EnergyRecorder;
std::string commonfile;

namespace {

constexpr const char* kPanelFile = "vermb3.uir";
// Seconds are counted in ticks and not read from a clock, so the log's time column and the fuel
// rate both rest on the tick coming every 100 ms.
constexpr int kTicksPerSecond = 10;
constexpr int kFuelWindowSeconds = 10;

// The tick's own counters and the fuel window. Only the tick changes them once the recorder is
// open; opening and starting a log set them back before the tick sees the recorder.
struct TickState {
    std::atomic<int> ticks{0};
    std::atomic<int> seconds{0};
    // While false, the next whole second takes its weight as a new window's start; setting it to
    // false is how a window is thrown away.
    std::atomic<bool> haveStart{false};
    // Grams; has a meaning only while haveStart is true.
    std::atomic<double> startWeight{0.0};
    // Grams, summed over finished windows; the seconds of a window still running are not in it
    // yet.
    std::atomic<double> fuelUsed{0.0};
};
TickState tickState;

// Start, stop and one line of the log exclude each other, so no line goes to a log that is not
// open. Never held across a dialog or a wait for the disk.
std::mutex logLock;
std::string logPath; // under logLock
fs::LogId logId;     // under logLock; opened with the header at the first line
// The loop that shows the writer's error popups. Opening the recorder and starting a log store it,
// as both run on the main thread.
std::atomic<int> mainLoop{0};

// The writer is built at the first call and then kept. C++ makes that first construction safe
// between threads, which matters because the tick appends while the main thread flushes and
// closes.
fs::LogWriter& Writer() {
    static fs::LogWriter writer([](const fs::LogFault& f) {
        const std::string text = "The energy log " + f.path + " could not be written" +
                                 (f.reason.empty() ? std::string(".") : ": " + f.reason + ".");
        // The text is captured by value, because the posted call may run after the fault it was
        // built from is gone.
        ui::loop::postCall(mainLoop, [text] { ui::messagePopup("Energy balance", text); });
    });
    return writer;
}

// 0 means that the recorder is not loaded; the tick's functions test for this before they touch a
// control.
int Recorder() {
    return Panel[PanelEnergyRecorder];
}
int Settings() {
    return Panel[PanelEnergySettings];
}

void Dim(int panel, int ctrl, bool dim) {
    ui::setCtrlAttribute(panel, ctrl, ui::ATTR_DIMMED, dim ? 1 : 0);
}

// Close and the jump to the calculator both close the recorder: neither while a log runs or the
// set points hold the engine. The window's close box follows Close.
void ShowClosable() {
    // Reads the flags and takes no argument, so callers must change SetpointsActive or Logging
    // first. While a log runs without active set points the close box still leads to Close;
    // CLOSE_ENERGY_PANEL tests Logging itself and does not rest on the dimming.
    const int rec = Recorder();
    const bool active = EnergyRecorder.SetpointsActive == 1;
    const bool locked = active || EnergyRecorder.Logging == 1;
    Dim(rec, kErClose, locked);
    Dim(rec, kErJump, locked);
    ui::setPanelAttribute(rec, ui::ATTR_CLOSE_CTRL, active ? ui::CTRL_NONE : kErClose);
}

// What a running log must not be changed by.
void DimForLogging(bool logging) {
    // Idle is dimmed along with Activate, so the operator must stop the log before changing what
    // the engine does. Call this after Logging has its new value: ShowClosable reads the flag, not
    // the argument.
    const int rec = Recorder(), set = Settings();
    for (int c : {kErSetRpm, kErSetThrottle, kErActivate, kErIdle})
        Dim(set, c, logging);
    Dim(rec, kErStart, logging);
    Dim(rec, kErStop, !logging);
    ShowClosable();
}

// The throttle back to closed: an actuator gets its closed word at once, a motor is closed by
// the tick's step towards the recorder's set point of 0.
void CloseThrottle() {
    ui::setCtrlVal(vermbpanl, kMainThrottleSlider, 0.0);
    if (Throttle.ControlUnit == 0) return;
    SetThrottleSetPoint(0.0);
    // Two words go out and their order matters: 0.0 comes last, so closed is the value left
    // standing.
    ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
}

// The set point goes to 0 before the throttle is closed; otherwise a tick in between could step
// the throttle back towards the old value. SetpointsActive must be cleared before ShowClosable
// reads it. RpmSetpoint is left alone, so the tick goes on handing out the last activated speed.
void GoIdle() {
    EnergyRecorder.ThrottleSetpoint = 0.0;
    CloseThrottle();
    EnergyRecorder.SetpointsActive = 0;
    ShowClosable();
}

// Two words of a button stand on two lines: the first blank among the first 15 characters.
void BreakLine(std::string& text) {
    // "Start logging" breaks at index 5, while a first blank at index 15 or later leaves the text
    // on one line. A text already broken within that reach stays as it is, since a line feed
    // counts as a blank and is replaced by itself. The cast is needed because isspace is undefined
    // for negative char values.
    for (std::size_t i = 0; i < text.size() && i < 15; ++i)
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            text[i] = '\n';
            return;
        }
}

// Builds 20 fields in the order of EnergyLogHeader's names. The " " fields hold the places of
// derived values such as chemical power, so torque lands in column 4 and exhaust pressure in
// column 19, counted from 0. ReadEnergyLog picks its columns by these positions: a field added or
// dropped here must be matched there and in the header.
std::string LogLine(int second, const EngineLine& e) {
    return conv::format(
        "%d;%.1f; ; ;%.1f;%.1f; ;%.1f;%.1f; ;%.1f; ; ;%.1f;%.1f; ;%.1f;%.1f; ;%.1f;", second,
        e.FuelWeight, e.Nm, e.RPMslow, e.CoollantIn, e.CoollantOut, e.WaterFlowRate, e.AirFlow,
        e.IntakeAirTemp, e.FuelTemp, e.Exhaust1, e.ExhaustPress);
}

void WriteLogLine(int rec, const EngineLine& e) {
    const std::lock_guard lock(logLock);
    // Tested under the lock, so Stop cannot close the log between this test and the append.
    if (EnergyRecorder.Logging != 1) return;
    // The first line opens the log, so the header carries the time of the first measurement and
    // not that of the file dialog.
    if (EnergyRecorder.HeaderDone == 0) {
        const clk::DateTime now = clk::now();
        logId = Writer().open(logPath,
                              EnergyLogHeader(now.day, now.month, now.year, clk::timeString(now)));
        EnergyRecorder.HeaderDone = 1;
    }
    // The first line gets second 0. A log of 61 lines thus runs from 0 to 60 and spans 60 seconds,
    // which is how the calculator counts it.
    const int second = EnergyRecorder.LogSeconds;
    Writer().append(logId, LogLine(second, e));
    ui::setCtrlVal(rec, kErMeasTime, second);
    EnergyRecorder.LogSeconds = second + 1;
}

void PlotSecond(int rec, const EngineLine& e) {
    // The divisors bring unlike quantities onto one axis: coolant at 90 °C plots at 45, exhaust at
    // 600 °C at 50 and 5500 g of fuel at 50. Exhaust pressure is shifted so that 0 mbar lies at 50
    // and a pressure below zero still has room. The order is that of the chart's traces and must
    // match the list traced in ENRGY_RECORDER.
    const double row[9] = {e.CoollantIn / 2.0, e.CoollantOut / 2.0,  e.FuelTemp / 2.0,
                           e.Exhaust1 / 12.0,  e.IntakeAirTemp,      e.WaterFlowRate / 3.0,
                           e.AirFlow / 10.0,   e.FuelWeight / 110.0, e.ExhaustPress / 22.0 + 50.0};
    ui::plotStripChart(rec, kErChart, row, 9);
}

// The window runs from one sample to the next ten seconds later; its end is the next start, so
// no tick is lost between windows.
void FuelWindowSecond(int rec, double weight) {
    // Expects one call a second. With 5000 g at the start and 4980 g ten calls later the rate is 2
    // g/s and fuelUsed grows by 20 g. Between windows FuelRate holds its last value. A weight that
    // rises within the window gives a negative rate.
    TickState& t = tickState;
    if (!t.haveStart) {
        t.startWeight = weight;
        t.haveStart = true;
        t.seconds = 0;
        return;
    }
    // The start sample returned above without counting, so ten counts mean ten full seconds
    // between the two weights.
    if (++t.seconds < kFuelWindowSeconds) return;
    const double rate = (t.startWeight - weight) / kFuelWindowSeconds;
    EnergyRecorder.FuelRate = rate;
    ui::setCtrlVal(rec, kErFuelRate, rate);
    t.seconds = 0;
    t.startWeight = weight;
    t.fuelUsed = t.fuelUsed + rate * kFuelWindowSeconds;
    ui::setCtrlVal(rec, kErFuelUsed, t.fuelUsed.load());
}

void ShowAirFuelRatio(int rec, double airFlowKgh) {
    // 104.4 kg/h makes 29 g/s; with 2 g/s of fuel the ratio fed to the filter is 14.5.
    const double air = airFlowKgh * 1000.0 / 3600.0; // g/s
    double rate = EnergyRecorder.FuelRate;
    // While the fuel rate is 0 the air flow takes its place, so the filter is fed 1.0 and nothing
    // is divided by zero.
    if (rate == 0.0) rate = air;
    // Without fuel and air there is no ratio: the last one stays.
    if (rate == 0.0) return;
    EnergyRecorder.AirFuelRatio = FilterInput(air / rate, EnergyRecorder.AirFuelRatio, 10);
    ui::setCtrlVal(rec, kErAfr, EnergyRecorder.AirFuelRatio.load());
}

void ShowValues(int rec, const EngineLine& e) {
    // The two flow-meter values are read live from FuelFlowMeter and not from the sample, so they
    // can be newer than the values beside them.
    const struct {
        int ctrl;
        double value;
    } shown[] = {
        {kErRadIn, e.CoollantIn},
        {kErRadOut, e.CoollantOut},
        {kErFuelTemp, e.FuelTemp},
        {kErExhaust1, e.Exhaust1},
        {kErExhaust2, e.Exhaust2},
        {kErIntakeAir, e.IntakeAirTemp},
        {kErCoolantFlow, e.WaterFlowRate},
        {kErAirFlow, e.AirFlow},
        {kErFuelWeight, e.FuelWeight},
        {kErMassFlow, FuelFlowMeter.MassFlow.load()},
        {kErFlowTotal, FuelFlowMeter.Total.load()},
        {kErExhaustPress, e.ExhaustPress},
        {kErOilTemp, e.OilTemp},
        {kErOilPressure, e.OilPressure},
        {kErRpm, e.RPMslow},
        {kErTorque, e.Nm},
        {kErPower, e.PowerKW},
    };
    for (const auto& s : shown)
        ui::setCtrlVal(rec, s.ctrl, s.value);
}

// startWeight needs no reset: with haveStart false the next whole second overwrites it before it
// is used.
void ResetTickState() {
    tickState.ticks = 0;
    tickState.seconds = 0;
    tickState.haveStart = false;
    tickState.fuelUsed = 0.0;
}

} // namespace

// ---- pieces ----

std::string ProposedEnergyLogName(double rpm, double throttle) {
    // Before the first Activate the set points are 18000 and 0, which gives "EnergyBal 18000RPM
    // 0%Throttle".
    return conv::format("EnergyBal %dRPM %d%%Throttle", conv::toInt<int>(rpm),
                        conv::toInt<int>(throttle));
}

std::string EnergyLogPath(std::string path) {
    // The search looks at the whole path and is case-sensitive: "run.csv.old" stays as it is,
    // while "RUN.CSV" becomes "RUN.CSV.csv".
    if (path.find(".csv") == std::string::npos) path += ".csv";
    return path;
}

std::string EnergyLogHeader(int day, int month, int year, const std::string& time) {
    // Same order and count as the fields of LogLine. "Fuel Consumption" stands twice, in columns 2
    // and 15, because both the chemical and the exhaust calculation have a place for it.
    static const char* const kNames[20] = {
        "Measure Time",  "Fuel Weight",        "Fuel Consumption", "Chemical Power",
        "Engine Torque", "Engine Revolutions", "Effective Power",  "Temp.Rad.In",
        "Temp.Rad.Out",  "Temp.Difference",    "Coolant Flow",     "Massflow Coolant",
        "Coolant Power", "Air Flow",           "Temp.Intake Air",  "Fuel Consumption",
        "Temp.Fuel",     "Temp.Exhaust",       "Exhaust Power",    "Exhaust Pressure"};
    // The byte B0 is the degree sign in a single-byte Western code page. The literal is split
    // after it because a hex escape takes in all hex digits that follow, and the C would be read
    // as one.
    static const char* const kUnits[20] = {"(sec)",
                                           "(gr)",
                                           "(gr/sec)",
                                           "(kW)",
                                           "(Nm)",
                                           "(RPM)",
                                           "(kW)",
                                           "(\xB0"
                                           "C)",
                                           "(\xB0"
                                           "C)",
                                           "(\xB0"
                                           "C)",
                                           "(l/min)",
                                           "(kg/sec)",
                                           "(kW)",
                                           "(kg/h)",
                                           "(\xB0"
                                           "C)",
                                           "(gr/sec)",
                                           "(\xB0"
                                           "C)",
                                           "(\xB0"
                                           "C)",
                                           "(kW)",
                                           "(mBar)"};
    std::string names, units;
    for (int i = 0; i < 20; ++i) {
        names += std::string(kNames[i]) + ';';
        units += std::string(kUnits[i]) + ';';
    }
    // ReadEnergyLog tells data from header by the first character of a line, so no line here may
    // begin with a digit.
    const std::string lines[] = {
        "Pervalintor;engine power test bench;",
        "",
        "",
        conv::format("Date:;%d %s %d", day, clk::monthName(month), year),
        "Time:;" + time,
        "",
        "TIME;CHEMICAL POWER; ; ;EFFECTIVE POWER; ; ;COOLANT POWER; ; ; ; ; ;EXHAUST POWER;",
        ";fuel; ; ; ; ; ;s.w. coolant; ;kg/l; ; ; ;s.w. fuel; ;kg/l;AFR s; ;kg air/kg fuel;",
        ";LHV; ;MJ/kg; ; ; ;C coolant; ;kJ/kg K; ; ; ;C fuel; ;kJ/kg K;AFR m; ;kg air/kg fuel;",
        ";AFR s; ;kg air/kg fuel; ; ; ; ; ; ; ; ; ;Cp air; ;kJ/kg K;lambda;",
        "; ; ; ; ; ; ; ; ; ; ; ; ; ; ; ;Cp exhaust; ;kJ/kg K;",
        names,
        units,
    };
    std::string out = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i)
        out += "\r\n" + lines[i];
    return out;
}

void FlushEnergyLog() {
    Writer().flush();
}

// ---- the recorder ----

void BenamingenEnergyPanel() {
    const int rec = Recorder();
    if (rec == 0 && Settings() == 0) return;
    std::string start, stop;
    // The strings start out with the buttons' present labels, are handed to the labeller by way of
    // LangBuffer, and go back to the buttons after BreakLine. The breaks must come after
    // ApplyLanguageLabels, which would otherwise put unbroken texts in their place.
    ui::getCtrlAttribute(rec, kErStart, ui::ATTR_LABEL_TEXT, start);
    ui::getCtrlAttribute(rec, kErStop, ui::ATTR_LABEL_TEXT, stop);
    const LanguageText texts[] = {LangBuffer("ENERGYBAL_LOGGER_Start", start),
                                  LangBuffer("ENERGYBAL_LOGGER_Stop", stop)};
    ApplyLanguageLabels({.panels = {rec, Settings()}, .more = texts});
    BreakLine(start);
    BreakLine(stop);
    ui::setCtrlAttribute(rec, kErStart, ui::ATTR_LABEL_TEXT, start);
    ui::setCtrlAttribute(rec, kErStop, ui::ATTR_LABEL_TEXT, stop);
}

int ENRGY_RECORDER(int, int, void*, int) {
    mainLoop = ui::currentLoopId();
    // A second opening just shows the loaded panel, so set points and a running log are not reset
    // by it.
    if (Recorder() != 0) {
        ui::displayPanel(Recorder());
        return 0;
    }
    const int rec = ui::loadPanel(0, kPanelFile, kEnergyRecorderPanelNumber);
    if (rec <= 0) return 0;
    // Loaded as a child of the recorder, which is why closing discards the recorder's panel and
    // not this one as well.
    const int set = ui::loadPanel(rec, kPanelFile, kEnergySettingsPanelNumber);
    ResizePanel(rec, 1);
    // The tick takes the recorder's set points from the moment its slot is filled.
    EnergyRecorder.ThrottleSetpoint = 0.0;
    EnergyRecorder.RpmSetpoint = 18000.0;
    EnergyRecorder.SetpointsActive = 0;
    ResetTickState();
    SetPanelSlot(PanelEnergySettings, set);
    // Filled last of the two, since the tick tests this slot alone; by now the set points, the
    // counters and the settings slot are ready for it. The labeller below reads both slots and so
    // has to follow.
    SetPanelSlot(PanelEnergyRecorder, rec);
    BenamingenEnergyPanel();

    // Each value is written in the colour of its trace.
    const int traced[9] = {kErRadIn,       kErRadOut,  kErFuelTemp,   kErExhaust1,    kErIntakeAir,
                           kErCoolantFlow, kErAirFlow, kErFuelWeight, kErExhaustPress};
    // Traces are numbered from 1, the list from 0.
    for (int t = 0; t < 9; ++t) {
        int colour = 0;
        ui::getTraceAttribute(rec, kErChart, t + 1, ui::ATTR_TRACE_COLOR, colour);
        ui::setCtrlAttribute(rec, traced[t], ui::ATTR_TEXT_COLOR, colour);
    }
    int top = 0, left = 0, height = 0;
    ui::getCtrlAttribute(rec, kErChart, ui::ATTR_TOP, top);
    ui::getCtrlAttribute(rec, kErChart, ui::ATTR_LEFT, left);
    ui::getCtrlAttribute(rec, kErChart, ui::ATTR_HEIGHT, height);
    // Measured after ResizePanel, so the chart's final size counts: top 40 and height 300 put the
    // set points at 370, 30 pixels below it.
    ui::setPanelAttribute(set, ui::ATTR_TOP, top + height + 30);
    ui::setPanelAttribute(set, ui::ATTR_LEFT, left);
    DisableMenubarEddyC(1);
    ui::setCtrlVal(rec, kErFuelUsed, 0.0);
    ui::displayPanel(rec);
    ui::displayPanel(set);
    return 0;
}

int ACTIVATE_SETT_ENERGY(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EnergyRecorder.RpmSetpoint = ui::ctrlNum(Settings(), kErSetRpm);
    EnergyRecorder.ThrottleSetpoint = ui::ctrlNum(Settings(), kErSetThrottle);
    // This flag does not hold back the tick, which uses both set points whenever the recorder is
    // open. It tells ShowClosable, Close and the warning that there is something to undo.
    EnergyRecorder.SetpointsActive = 1;
    ShowClosable();
    return 0;
}

int IDLE_SETTINGS(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    GoIdle();
    return 0;
}

// A new value has no effect by itself; ACTIVATE_SETT_ENERGY reads the control when the operator
// commits it.
int SET_ENERGY_RPM(int, int, int, void*, int, int) {
    return 0;
}

int SET_ENERGY_THROTTLE(int, int, int, void*, int, int) {
    return 0;
}

int START_ENERGY_LOGGER(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    mainLoop = ui::currentLoopId();
    const std::string folder = fs::join(fs::programFolder(), "Energy");
    fs::makeFolder(folder);
    ui::FileSelectRequest request;
    request.startFolder = folder;
    request.defaultName =
        ProposedEnergyLogName(EnergyRecorder.RpmSetpoint, EnergyRecorder.ThrottleSetpoint);
    request.typeList = "*.csv";
    request.title = "SAVE";
    request.mode = ui::FILE_SAVE;
    request.restrictFolder = true;
    request.allowNewFolders = true;
    std::string chosen;
    if (ui::fileSelectPopup(request, chosen) <= 0 || chosen.empty()) {
        // Forgets the earlier log too, so a jump to the calculator after a cancelled start opens
        // it without a file.
        commonfile.clear();
        return 0;
    }
    const std::string path = EnergyLogPath(chosen);
    // A log of the same name before this one is on disk before the file starts again empty.
    FlushEnergyLog();
    // Creates the file, or empties an existing one, on the main thread, so a path that cannot be
    // written is reported here before any recording starts.
    std::FILE* f = std::fopen(fs::resolve(path).c_str(), "wb");
    if (f == nullptr || std::fclose(f) != 0) {
        ui::messagePopup("Energy balance", "The log " + path + " could not be created.");
        return 0;
    }
    {
        // One locked block, so the tick sees either no log or a complete new one: path set, no id,
        // header due and second 0.
        const std::lock_guard lock(logLock);
        logPath = path;
        logId = {};
        EnergyRecorder.HeaderDone = 0;
        EnergyRecorder.LogSeconds = 0;
        EnergyRecorder.Logging = 1;
    }
    commonfile = path;
    // The fuel used is the log's: its window starts with the log's first line.
    tickState.haveStart = false;
    tickState.fuelUsed = 0.0;
    ui::setCtrlVal(Recorder(), kErFuelUsed, 0.0);
    // The flow meter's total starts again with the log, so that it covers the same stretch as the
    // fuel used.
    FuelFlowMeter.Total = 0.0;
    DimForLogging(true);
    return 0;
}

int STOP_ENERGY_LOGGER(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    {
        const std::lock_guard lock(logLock);
        EnergyRecorder.Logging = 0;
        EnergyRecorder.LogSeconds = 0;
        // logId is empty when Stop comes before the first line. The file then stays at zero bytes,
        // without a header, and ReadEnergyLog turns it down.
        if (logId) Writer().close(logId);
        logId = {};
    }
    // After the lock is released, because this waits for the disk. Without it the calculator could
    // open the file before the last lines are in it.
    FlushEnergyLog();
    DimForLogging(false);
    return 0;
}

int CLOSE_ENERGY_PANEL(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (EnergyRecorder.Logging == 1) return 0;
    // Must run while the slots are still filled, since GoIdle reaches the recorder's controls
    // through them.
    if (EnergyRecorder.SetpointsActive == 1) GoIdle();
    EnergyRecorder.LogSeconds = 0;
    const int rec = Recorder();
    // Emptied before the panel is discarded, so a tick that starts from here on finds no recorder
    // and leaves the controls alone.
    SetPanelSlot(PanelEnergyRecorder, 0);
    SetPanelSlot(PanelEnergySettings, 0);
    ui::discardPanel(rec);
    EnergyRecorder.ThrottleSetpoint = 0.0;
    DisableMenubarEddyC(0);
    return 0;
}

int JUMP_PIE_VIEWER(int panel, int control, int event, void* data, int e1, int e2) {
    if (event != ui::EVENT_COMMIT) return 0;
    CLOSE_ENERGY_PANEL(panel, control, event, data, e1, e2);
    // Close refuses while a log runs; a slot that is still filled shows this, and the jump ends
    // here.
    if (Recorder() != 0) return 0;
    // The calculator has to be open before the log is read, as ReadEnergyLogFile writes to its
    // controls.
    ENRGY_CALCULATOR(MainMenuBarHandle, kMenuEnergyCalculator, nullptr, 0);
    if (commonfile.size() > 1) {
        ReadEnergyLogFile(commonfile.c_str());
        commonfile.clear();
    }
    return 0;
}

// ---- the tick ----

int GetRPMcontrolValues(double* rpmSetpoint) {
    *rpmSetpoint = EnergyRecorder.RpmSetpoint;
    ProcessThrottleControl(EnergyRecorder.ThrottleSetpoint);
    return 0;
}

// On false, rpm is left untouched and the throttle is not stepped either. Exactly 10 rpm still
// counts as standing still.
bool EnergyBalanceSpeedSetpoint(double, double* rpm) {
    // The brake's set-point word goes out only while the engine turns and no mode is being
    // handed over; the recorder's set points follow it.
    if (Recorder() == 0 || TickRpm <= 10.0 || BusySwitching_mode != 0) return false;
    GetRPMcontrolValues(rpm);
    return true;
}

void IdleEnergyBalanceForWarning() {
    if (EnergyRecorder.SetpointsActive == 0 || Recorder() == 0) return;
    GoIdle();
}

int ProcessEnergyBalance() {
    const int rec = Recorder();
    if (rec == 0) return 0;
    // A copy, so the values shown, logged and plotted in this tick come from the same sample.
    const EngineLine e = LatestTickSample().Engine;
    ShowValues(rec, e);
    if (++tickState.ticks >= kTicksPerSecond) {
        tickState.ticks = 0;
        // The window runs before ShowAirFuelRatio, so a rate worked out in this tick already
        // enters the ratio.
        FuelWindowSecond(rec, e.FuelWeight);
        WriteLogLine(rec, e);
        PlotSecond(rec, e);
    }
    ShowAirFuelRatio(rec, e.AirFlow);
    return 0;
}

// Puts the state back to its starting values and closes an open log. The panel slots and mainLoop
// are not touched.
void ResetEnergyBalance() {
    {
        const std::lock_guard lock(logLock);
        if (logId) Writer().close(logId);
        logId = {};
        logPath.clear();
    }
    EnergyRecorder.RpmSetpoint = 18000.0;
    EnergyRecorder.ThrottleSetpoint = 0.0;
    EnergyRecorder.SetpointsActive = 0;
    EnergyRecorder.Logging = 0;
    EnergyRecorder.LogSeconds = 0;
    EnergyRecorder.HeaderDone = 0;
    EnergyRecorder.FuelRate = 0.0;
    EnergyRecorder.AirFuelRatio = 0.0;
    ResetTickState();
    commonfile.clear();
}

void RegisterEnergyBalanceCallbacks() {
    ui::registerCallback("ENRGY_RECORDER", ENRGY_RECORDER);
    ui::registerCallback("ACTIVATE_SETT_ENERGY", ACTIVATE_SETT_ENERGY);
    ui::registerCallback("IDLE_SETTINGS", IDLE_SETTINGS);
    ui::registerCallback("SET_ENERGY_RPM", SET_ENERGY_RPM);
    ui::registerCallback("SET_ENERGY_THROTTLE", SET_ENERGY_THROTTLE);
    ui::registerCallback("START_ENERGY_LOGGER", START_ENERGY_LOGGER);
    ui::registerCallback("STOP_ENERGY_LOGGER", STOP_ENERGY_LOGGER);
    ui::registerCallback("CLOSE_ENERGY_PANEL", CLOSE_ENERGY_PANEL);
    ui::registerCallback("JUMP_PIE_VIEWER", JUMP_PIE_VIEWER);
}
