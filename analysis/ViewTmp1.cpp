// The temperature and pressure screen with its log recorder and playback.

#include "analysis/ViewTmp1.h"

#include "analysis/TempPrint.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MainScreenTexts.h"
#include "bench/MeasurementTick.h"
#include "bench/MenuBar.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/files/logwriter.h"
#include "platform/registry/registry.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

// Drives a panel of engine readings, one step at a time, from the measurement tick or, with no
// controller connected, from the panel's play timer. A step takes live values, or the next log
// lines during playback, into the shared state S, shows them unless paused, and then appends them
// to the log if recording is on. The tape buttons change flags in S and in these atomics under the
// lock, and the next step acts on them. A log must be opened before Play does anything, while
// Record asks for a file itself when none is open. A second timer copies the scaled chart row and
// plots it at its own pace.
std::atomic<int> Temp1Meas{0};
std::atomic<int> TMPPlaying{0};
std::atomic<int> TMPPause{0};
// A one-shot request: the tick swaps it back to 0 as it reads it, so one request gives one
// PrintPltValues call however many ticks follow.
std::atomic<int> F1TempPrn{0};
// 0 while the screen is closed. It is set and cleared under the lock, and Step does nothing while
// it is 0.
std::atomic<int> panelPLTTempScrn{0};
std::atomic<double> TMPExhaust1{0.0};
std::atomic<double> TMPExhaust2{0.0};

namespace {

constexpr const char* kPanelFile = "vermb3.uir";
constexpr const char* kLogFolder = "Press_Temp Logs";
constexpr int kTraces = 16;
constexpr int kLightGrey = 0xC0C0C0;
constexpr int kBlack = 0x000000;
constexpr std::size_t kMaxField = 15;

// What the screen shows, in the display's units (torque and power by the unit factors); the
// throttle is 0..10 from the tick and percent from a log, as it always was.
struct ScreenValues {
    // The field order matters: TakeLogged fills the struct by position, so a field added or moved
    // here must be added or moved in its list too.
    double RPMslow = 0, Nm = 0, kW = 0, Coolanttemp = 0, Oiltemp = 0, Auxtemp = 0;
    double ManifoldPressure = 0, Oilpressure = 0, throttlepos = 0, remotepot = 0;
    double Exhaust1 = 0, Exhaust2 = 0, AirFlow = 0, AirTemp = 0, FuelTemp = 0, FuelWeight = 0;
    double WaterFlow = 0, ManifoldPressure2 = 0;
};

// The module's state. One lock guards all of it and both files: a step holds it from start to
// end, a button while it changes the state, Exit while it closes the screen. It is never held
// across a dialog, a popup or anything that waits for the other thread; the log writer and
// the screen's controls never wait.
struct TempScreenState {
    std::mutex lock;
    ScreenValues v;
    // The chart row, already scaled; element k belongs to trace k + 1. It keeps its last values
    // while paused, and ManifoldTrace reads the old value back from it.
    double PlotBuffer[kTraces] = {};
    // Log lines read in one playback step: 1 normally, 3 during fast forward.
    int FFMaxSteps = 1;
    // The path last chosen by Save, Record or Open. Stop leaves it alone, so the rewind button can
    // still open that file afterwards.
    std::string PATHname;
    // SaveChosen and FileChosen both 1 mean a log opened for writing; FileChosen with PlayOpen
    // means one opened for playback. RecordCount counts the steps since the last written line.
    int RecordOn = 0, SaveChosen = 0, FileChosen = 0, PlayOpen = 0, RecordCount = 0;
    // Created by the first OpenLog and kept from one log to the next; Exit and Reset move it out
    // of the state and destroy it after unlocking.
    std::unique_ptr<fs::LogWriter> writer;
    fs::LogId LogStream;
    std::unique_ptr<fs::TableReader> PlayHandle;
    // The state line's text: one of the recorder-state buffers, so that a relabelled screen can
    // show its state again in the new language.
    const char* StateText = RecIndRealTime;
};
TempScreenState S;

// Tape buttons dimmed while recording, and the one dimmed while playing.
constexpr int kDimmedWhileRecording[] = {kTmpSave, kTmpPlay, kTmpFastForward, kTmpFastBackward};

int Panel11() {
    return panelPLTTempScrn;
}

void Lamp(int ctrl, int on) {
    ui::setCtrlVal(Panel11(), ctrl, on);
}

void Status(const char* text) {
    // Keeps the pointer, not a copy, so the argument has to be one of the long-lived
    // recorder-state buffers. StateKey later recognises the state by this address.
    S.StateText = text;
    ui::setCtrlVal(Panel11(), kTmpStatus, text);
}

void Dim(int ctrl, int dimmed) {
    ui::setCtrlAttribute(Panel11(), ctrl, ui::ATTR_DIMMED, dimmed);
}

// ---- the log files (called with the lock held) ----

void CloseLog() {
    if (S.LogStream && S.writer) S.writer->close(S.LogStream);
    // Clearing the id makes a second call harmless and marks that there is no log to append to;
    // the writer itself stays for the next one.
    S.LogStream = fs::LogId{};
}

void ClosePlayback() {
    S.PlayHandle.reset();
}

void TellLogFault(const fs::LogFault& fault) {
    std::string text = "The temperature log could not be written:\n" + fault.path;
    if (!fault.reason.empty()) text += "\n" + fault.reason;
    // The popup is posted to the panel's own loop, because the writer that reports the fault must
    // not wait for a dialog. The text is captured by value since this function has returned by the
    // time it is shown. With no loop to post to, nothing is shown.
    const int loop = ui::panelLoopId(Panel11());
    if (loop > 0) ui::loop::postCall(loop, [text] { ui::messagePopup("", text); });
}

// Empties the file now, so a file that cannot be written is known before recording starts; the
// lines then go through the log writer.
bool OpenLog(const std::string& path) {
    // The previous log is closed first, so after a failure below LogStream is empty and RecordStep
    // has nothing to write to.
    CloseLog();
    fs::TextWriter probe;
    // The probe has to be closed again before the writer opens the same path.
    if (!probe.open(path, fs::TextWriter::Mode::Truncate) || !probe.close()) return false;
    if (!S.writer) S.writer = std::make_unique<fs::LogWriter>(TellLogFault);
    S.LogStream = S.writer->open(path, "");
    return static_cast<bool>(S.LogStream);
}

void OpenPlayback(const std::string& path) {
    // Replaces an earlier reader, so reading begins at the first line again. Playback is only made
    // ready here; TMPPlay starts it.
    S.PlayHandle = std::make_unique<fs::TableReader>(TempLogFormat());
    // A log that cannot be opened reads empty: the first step ends the playback.
    S.PlayHandle->open(path);
    S.FileChosen = S.PlayOpen = 1;
    S.FFMaxSteps = 1;
}

// ---- states (called with the lock held) ----

void StartRecording() {
    // The caller must have opened the log already. With the count at 0 the first line comes after
    // a full interval: at interval 5, on the fifth step.
    TMPPause = 0;
    S.RecordOn = 1;
    S.RecordCount = 0;
    S.FFMaxSteps = 1;
    Lamp(kTmpRecordLamp, 1);
    Lamp(kTmpPauseLamp, 0);
    for (const int c : kDimmedWhileRecording)
        Dim(c, 1);
    Status(RecIndRecording);
}

// Stop, and the end of a log: every file closed, every flag and lamp back to the live screen.
void StopLocked() {
    CloseLog();
    S.RecordCount = 0;
    ClosePlayback();
    S.SaveChosen = S.FileChosen = S.RecordOn = S.PlayOpen = 0;
    TMPPlaying = 0;
    TMPPause = 0;
    S.FFMaxSteps = 1;
    for (const int c : {kTmpRecordLamp, kTmpForwardLamp, kTmpPlayLamp, kTmpPauseLamp})
        Lamp(c, 0);
    for (const int c : kDimmedWhileRecording)
        Dim(c, 0);
    Dim(kTmpRecord, 0);
    Status(RecIndRealTime);
    // Whoever stepped the playback, it ends here: a timer left on would step the next log twice.
    ui::setCtrlAttribute(Panel11(), kTmpPlayTimer, ui::ATTR_ENABLED, 0);
}

// Open and F1 end a recording as Stop does, so the next Record asks for a file again.
void EndRecordingLocked() {
    // A log opened by Save but not yet recording also counts, because its stream is open. With
    // neither condition true nothing happens, so a running playback is left alone.
    if (S.RecordOn == 1 || S.LogStream) StopLocked();
}

// ---- the step ----

void TakeLive(const double a[13], const EngineLine& e) {
    // The indexes follow the argument order of DisplayPltValues and of the array in
    // TemperatureScreenTick; all three must change together.
    ScreenValues& v = S.v;
    v.RPMslow = a[0];
    // Torque and power are held in display units from here on; a factor of 1.0 leaves them in Nm
    // and kW.
    v.Nm = a[1] * NM_TO_FTLBS_Factor;
    v.kW = a[2] * PK_to_HP_Factor;
    v.Coolanttemp = a[3];
    v.Oiltemp = a[4];
    v.ManifoldPressure = a[6];
    v.ManifoldPressure2 = a[7];
    v.Oilpressure = a[8];
    v.throttlepos = a[9];
    v.remotepot = a[10];
    v.Exhaust1 = a[11];
    // The auxiliary temperature and the second exhaust come from the engine line, not from a[5]
    // and a[12].
    v.Auxtemp = e.CoollantOut;
    v.Exhaust2 = e.Exhaust2;
    v.AirFlow = e.AirFlow;
    v.AirTemp = e.IntakeAirTemp;
    v.FuelTemp = e.FuelTemp;
    v.FuelWeight = e.FuelWeight;
    v.WaterFlow = e.WaterFlowRate;
}

void TakeLogged(const TempLogRecord& r) {
    ScreenValues& v = S.v;
    // Filled by position in the order of ScreenValues. The log holds torque and power without unit
    // factors, so they are applied here and an old log shows in the units chosen now.
    v = {r.Rpm,
         r.Nm * NM_TO_FTLBS_Factor,
         r.kW * PK_to_HP_Factor,
         r.Coolant,
         r.OilTemp,
         r.AuxTemp,
         r.Manifold,
         r.OilPressure,
         r.Throttle,
         r.RemotePot,
         r.Exhaust1,
         r.Exhaust2,
         r.AirFlow,
         r.AirTemp,
         r.FuelTemp,
         r.FuelWeight,
         r.WaterFlow,
         r.Manifold2};
}

// The next lines of the log; at its end the playback stops and the step goes on with what this
// step read (zeros when nothing).
void ReadPlayedLines() {
    TempLogRecord last;
    // Each pass overwrites the last, so fast forward shows one line in three. With two lines left
    // at three per step, both are read, the third read ends the playback, and the second line is
    // still shown.
    for (int i = 0; i < S.FFMaxSteps; ++i) {
        if (!S.PlayHandle || S.PlayHandle->next() != fs::Row::Ok) {
            // This clears TMPPlaying, so the Show that follows updates this screen but no longer
            // the meters of the main panel.
            StopLocked();
            break;
        }
        last = TempLogRecordOf(*S.PlayHandle);
    }
    TakeLogged(last);
}

double ManifoldTrace(double pressure, double previous) {
    // Maps a pressure to a chart height with 0 at 40. For type 0, 1000 gives 1000 / 25 + 40 = 80;
    // for types 1 and 3, 1550 gives 30 + 40 = 70. Another type keeps the previous height, so its
    // trace runs flat.
    switch (TypeOfManifoldSensor.load()) {
    case 0:
        return pressure / 25.0 + 40.0;
    case 1:
    case 3:
        return pressure / (155.0 / 3.0) + 40.0;
    default:
        return previous;
    }
}

double PercentOf(double value, double dial) {
    // A value of 150 on a dial of 300 gives 150 / 3 = 50. A dial of 0 gives 0 instead of a
    // division by zero.
    return dial != 0.0 ? value / (dial / 100.0) : 0.0;
}

void Show() {
    const int p = Panel11();
    const ScreenValues& v = S.v;
    const struct {
        int ctrl;
        double value;
    } shown[] = {{kTmpSpeed, v.RPMslow},
                 {kTmpTorque, v.Nm},
                 {kTmpPower, v.kW},
                 {kTmpCoolant, v.Coolanttemp},
                 {kTmpOilTemp, v.Oiltemp},
                 {kTmpAuxTemp, v.Auxtemp},
                 {kTmpManifold1, v.ManifoldPressure / 1000.0},
                 {kTmpOilPressure, v.Oilpressure},
                 {kTmpExhaust1, v.Exhaust1},
                 {kTmpExhaust2, v.Exhaust2},
                 {kTmpAirFlow, v.AirFlow},
                 {kTmpWaterFlow, v.WaterFlow},
                 {kTmpIntakeAir, v.AirTemp},
                 {kTmpFuelTemp, v.FuelTemp},
                 {kTmpFuelWeight, v.FuelWeight},
                 {kTmpManifold2, v.ManifoldPressure2 / 1000.0}};
    for (const auto& s : shown)
        ui::setCtrlVal(p, s.ctrl, s.value);
    // Published as atomics so they can be read without the lock. They change only when the screen
    // is shown, so they hold still during a pause.
    TMPExhaust1 = v.Exhaust1;
    TMPExhaust2 = v.Exhaust2;
    // During playback the main panel follows the log as well; in live mode this function leaves
    // its meters alone.
    if (TMPPlaying == 1) {
        for (const int c : {kMainSpeedMeter, kMainSpeedDisplay})
            ui::setCtrlVal(vermbpanl, c, v.RPMslow);
        for (const int c : {kMainTorqueMeter, kMainTorqueDisplay})
            ui::setCtrlVal(vermbpanl, c, v.Nm);
        for (const int c : {kMainPowerMeter, kMainPowerDisplay})
            ui::setCtrlVal(vermbpanl, c, v.kW);
        ui::setCtrlVal(vermbpanl, kMainThrottlePosition, v.throttlepos);
        if (TemperatureReplayOwnsBrakeSlider())
            ui::setCtrlVal(vermbpanl, kMainBrakeSlider, v.remotepot);
    }
    // The order is that of kTraceIndicators, from which the traces take their colours, so both
    // lists must change together. The divisors bring unlike quantities to similar heights: a
    // coolant temperature of 108 plots at 80, an exhaust of 800 at 40, a speed of 4500 at 45.
    double* b = S.PlotBuffer;
    b[0] = v.Coolanttemp / 1.35;
    b[1] = v.Auxtemp / 1.35;
    b[2] = v.Oiltemp / 1.35;
    b[3] = v.AirTemp;
    b[4] = v.Exhaust1 / 20.0;
    b[5] = v.Exhaust2 / 20.0;
    b[6] = v.FuelTemp;
    b[7] = v.FuelWeight / 200.0;
    b[8] = v.WaterFlow / 2.0;
    b[9] = v.AirFlow / 10.0;
    b[10] = v.Oilpressure * 10.0;
    // The old height is passed in because the sensor type may have no scaling of its own.
    b[11] = ManifoldTrace(v.ManifoldPressure, b[11]);
    b[12] = ManifoldTrace(v.ManifoldPressure2, b[12]);
    b[13] = v.RPMslow / 100.0;
    b[14] = PercentOf(v.Nm, NmDial);
    b[15] = PercentOf(v.kW, kWDial);
}

double Unscaled(double value, double factor) {
    // Undoes the unit factor applied when the value was taken, so a log does not depend on the
    // display units. A factor of 0 returns the value unchanged.
    return factor != 0.0 ? value / factor : value;
}

// A line when the count reaches the interval; a count already past it (the interval lowered
// meanwhile) writes too, so lowering it never stops the log.
void RecordStep() {
    int interval = 1;
    ui::getCtrlVal(Panel11(), kTmpInterval, interval);
    // With interval 3 the counts 1 and 2 return here, and the third step writes and starts again
    // from 0. An interval of 0 or less writes on every step.
    if (++S.RecordCount < interval) return;
    S.RecordCount = 0;
    const ScreenValues& v = S.v;
    // Filled by position, in the order of the record's fields. Torque and power lose their unit
    // factor, and the live 0..10 throttle and remote potentiometer become percent: 7.5 is logged
    // as 75.00.
    const TempLogRecord r{v.RPMslow,
                          Unscaled(v.Nm, NM_TO_FTLBS_Factor),
                          Unscaled(v.kW, PK_to_HP_Factor),
                          v.Coolanttemp,
                          v.Oiltemp,
                          v.Auxtemp,
                          v.ManifoldPressure,
                          v.Oilpressure,
                          v.throttlepos * 10.0,
                          v.remotepot * 10.0,
                          v.Exhaust1,
                          v.Exhaust2,
                          v.AirFlow,
                          v.AirTemp,
                          v.FuelTemp,
                          v.FuelWeight,
                          v.WaterFlow,
                          v.ManifoldPressure2};
    // Without an open stream the line is dropped. The time is that of writing, not of the
    // measurement.
    if (S.LogStream && S.writer)
        S.writer->append(S.LogStream, FormatTempLogLine(r, clk::timeString()));
}

void Step(const double args[13], const EngineLine& engine) {
    const std::lock_guard lock(S.lock);
    // Checked after taking the lock: Exit discards the panel under the same lock, so a step that
    // waited for it finds 0 here and touches no control.
    if (Panel11() == 0) return;
    // While playing, the arguments are ignored. That is what lets the play timer step the screen
    // with zeros.
    if (TMPPlaying == 1)
        ReadPlayedLines();
    else
        TakeLive(args, engine);
    // A pause stops only the display. The values are still taken, so a recording goes on with
    // fresh ones.
    if (TMPPause == 0) Show();
    if (S.RecordOn == 1) RecordStep();
}

// ---- labels ----

void ApplyUnitLabels() {
    const int p = Panel11();
    ui::setCtrlVal(p, kTmpTorqueUnit, NM_TO_FTLBS_Factor != 1.0 ? "ft-lbs" : "Nm");
    ui::setCtrlVal(p, kTmpPowerUnit, PK_to_HP_Factor != 1.0 ? "HP" : "kW");
}

// Trace k takes its indicator's colour: the first sixteen controls in trace order.
constexpr int kTraceIndicators[kTraces] = {
    kTmpCoolant,   kTmpAuxTemp,    kTmpOilTemp,   kTmpIntakeAir, kTmpExhaust1,    kTmpExhaust2,
    kTmpFuelTemp,  kTmpFuelWeight, kTmpWaterFlow, kTmpAirFlow,   kTmpOilPressure, kTmpManifold1,
    kTmpManifold2, kTmpSpeed,      kTmpTorque,    kTmpPower};

int TraceBox(int trace) { // trace 1..16
    // The control numbers run downwards: trace 1 is kTmpFirstTraceBox, trace 16 is 15 below it.
    return kTmpFirstTraceBox - (trace - 1);
}

std::string TraceValueName(int trace) {
    // Counts from 0 while traces count from 1: trace 1 is stored as TraceOn_0, trace 16 as
    // TraceOn_15. Changing this would lose the switches users have stored.
    return "TraceOn_" + std::to_string(trace - 1);
}

// The language key of a state line's text.
const char* StateKey(const char* state) {
    // Compares addresses, not text, so it still works once the buffers hold another language. Any
    // other pointer counts as real time.
    if (state == RecIndRecording) return "MAIN_RecIndRecord";
    if (state == RecIndPause) return "MAIN_RecIndPause";
    if (state == RecIndPlay) return "MAIN_RecIndPlayM";
    return "MAIN_RecIndRealTime";
}

void SetupTraceColors(int panel) {
    for (int t = 1; t <= kTraces; ++t) {
        int color = 0;
        // The colour is read from the panel's own indicator, so a change of colour there reaches
        // the chart without a change here.
        ui::getCtrlAttribute(panel, kTraceIndicators[t - 1], ui::ATTR_TEXT_COLOR, color);
        ui::setTraceAttribute(panel, kTmpChart, t, ui::ATTR_TRACE_COLOR, color);
    }
}

void ReadTraceOnOffSettings(int panel) {
    for (int t = 1; t <= kTraces; ++t) {
        std::uint32_t on = 1;
        if (!reg::readDword(reg::Root::CurrentUser, reg::kTraceOnOffKey, TraceValueName(t), on))
            on = 1;
        ui::setCtrlVal(panel, TraceBox(t), on != 0 ? 1 : 0);
    }
}

int Committed(int event) {
    return event == ui::EVENT_COMMIT;
}

// The file dialogs of the screen; an empty path when cancelled.
std::string ChooseLog(int mode) {
    ui::FileSelectRequest request;
    request.startFolder = fs::programFolder() + "\\" + kLogFolder;
    // Made before the dialog opens, so that its start folder exists the first time.
    fs::makeFolder(request.startFolder);
    request.mode = mode;
    request.defaultName = "*.TPL2";
    if (mode == ui::FILE_SAVE) {
        request.title = SaveYourFile;
        request.restrictExtension = true;
        request.allowNewFolders = true;
    } else {
        request.typeList = "*.TPL;*.TPL2";
        request.title = OpenYourFile;
    }
    std::string path;
    ui::fileSelectPopup(request, path);
    // A path of 260 characters or more is treated like a cancelled dialog; 259 still passes.
    return path.size() < 260 ? path : std::string();
}

void CannotWrite(const std::string& path) {
    ui::messagePopup("", "The temperature log could not be opened for writing:\n" + path);
}

} // namespace

// ---- the log format ----

double& TempLogField(TempLogRecord& r, int field) {
    // The one place that fixes the column order. Both the writing and the reading of a line go
    // through it, so reordering these entries changes the meaning of logs already on disk.
    double* const fields[kTempLogFields] = {
        &r.Rpm,      &r.Nm,          &r.kW,       &r.Coolant,    &r.OilTemp,   &r.AuxTemp,
        &r.Manifold, &r.OilPressure, &r.Throttle, &r.RemotePot,  &r.Exhaust1,  &r.Exhaust2,
        &r.AirFlow,  &r.AirTemp,     &r.FuelTemp, &r.FuelWeight, &r.WaterFlow, &r.Manifold2};
    // Out-of-range numbers are clamped, not rejected: 0 gives the first field, and anything above
    // kTempLogFields the last.
    return *fields[std::clamp(field, 1, kTempLogFields) - 1];
}

std::string FormatTempLogLine(const TempLogRecord& r, std::string_view timeOfDay) {
    // The leading separator leaves column 0 empty, so field f stands in column f, where
    // TempLogRecordOf looks for it.
    std::string line = ";";
    // TempLogField hands out a reference that can be written through, so it needs a record that is
    // not const.
    TempLogRecord copy = r;
    // Whole, however long: a value beyond any buffer still ends in its own ';'.
    for (int f = 1; f <= kTempLogFields; ++f)
        line += conv::format("%.2f;", TempLogField(copy, f));
    line.append(timeOfDay);
    line.push_back(';');
    return line;
}

fs::TableFormat TempLogFormat() {
    fs::TableFormat f;
    f.separator = ';';
    // Two more than the fields: the empty column before the first separator and the time after the
    // last field.
    f.maxColumns = kTempLogFields + 2;
    f.maxField = kMaxField;
    return f;
}

TempLogRecord TempLogRecordOf(const fs::TableReader& row) {
    TempLogRecord r;
    for (int f = 1; f <= kTempLogFields; ++f)
        TempLogField(r, f) = row.number(static_cast<std::size_t>(f));
    return r;
}

// ---- the tick's side ----

void DisplayPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                      double auxTemp, double manifold, double manifold2, double oilPressure,
                      double throttle, double remotePot, double exhaust1, double exhaust2) {
    const double args[13] = {rpm,       torque,   power,     coolant,     oilTemp,
                             auxTemp,   manifold, manifold2, oilPressure, throttle,
                             remotePot, exhaust1, exhaust2};
    Step(args, CopyEngineLine());
}

void TemperatureScreenTick(const TickSample& s) {
    // Returning here leaves a print request from F1TempPrn pending until the screen is measuring.
    if (Temp1Meas != 1) return;
    const double ratio = TickRatio();
    // Only the torque is divided by the tick's ratio; the other values go through as measured.
    const double v[13] = {
        s.TickRpm,       s.TickTorque / ratio, s.TickPower,        s.TickCoolant,     s.TickOilTemp,
        s.Auxtemp,       s.TickManifold,       s.TickExhaustPress, s.TickOilPressure, s.throttlepos,
        s.TickRemotePot, s.TickExhaust1,       s.TickExhaust2};
    Step(v, s.Engine);
    // Prints the tick's own values rather than the shared state, so a playback or pause on the
    // screen does not change what is printed.
    if (F1TempPrn.exchange(0) == 1)
        PrintPltValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

bool TemperatureReplayOwnsMeters() {
    // A pause counts too: the replayed values must stay on the meters instead of being overwritten
    // by live ones.
    return TMPPlaying != 0 || TMPPause != 0;
}

bool TemperatureReplayOwnsBrakeSlider() {
    // Show calls this with the lock held, and std::mutex is not recursive, so it must read atomics
    // only and never take the lock.
    return TemperatureReplayOwnsMeters() && (SoftRPMControlOnOff != 0 || Nm_ControlOnOff != 0);
}

// ---- opening and labels ----

void BenamingenTempVwScreen() {
    const int p = Panel11();
    if (p == 0) return;
    // The state line keeps telling the recorder's state (the panel file's key is real time's).
    const char* state = nullptr;
    {
        // Only the pointer is read under the lock. The language lookup and labelling run without
        // it, so the tick is not held up; the state is compared again at the end.
        const std::lock_guard lock(S.lock);
        state = S.StateText;
    }
    std::string stateText = state;
    const LanguageText texts[] = {LangBuffer(StateKey(state), stateText)};
    ApplyLanguageLabels({.panels = {p}, .more = texts});
    ApplyUnitLabels();
    const std::lock_guard lock(S.lock);
    // A state the tick changed meanwhile has shown its own text.
    if (S.StateText == state) ui::setCtrlVal(p, kTmpStatus, stateText);
}

int ViewTemperatures1(int, int, void*, int) {
    // With the screen already open, only the unit labels are refreshed.
    if (Panel11() == 0) {
        const int menuHeight = [] {
            int h = 0;
            ui::getPanelAttribute(vermbpanl, ui::ATTR_MENU_HEIGHT, h);
            return h;
        }();
        int left = 0, top = 0;
        ui::getPanelAttribute(vermbpanl, ui::ATTR_LEFT, left);
        ui::getPanelAttribute(vermbpanl, ui::ATTR_TOP, top);
        const int panel = ui::loadPanel(0, kPanelFile, kTempScreenPanel);
        if (panel <= 0) return 0;
        ResizePanel(panel, 1);
        SetupTraceColors(panel);
        ReadTraceOnOffSettings(panel);
        ui::setPanelAttribute(panel, ui::ATTR_LEFT, left);
        // Puts the screen below the main menu bar: a menu height of 20 at a panel ratio of 1.5
        // moves it down by 60.
        ui::setPanelAttribute(panel, ui::ATTR_TOP,
                              top + conv::toInt<int>(2.0 * menuHeight * myPanelratio));
        {
            // Published only after resizing, colours and switches are done, so no step writes to a
            // half-prepared panel. BenamingenTempVwScreen needs it set, as it returns at 0.
            const std::lock_guard lock(S.lock);
            panelPLTTempScrn = panel;
        }
        ui::displayPanel(panel);
        BenamingenTempVwScreen();
        // Set last, because from here on the tick steps the screen.
        Temp1Meas = 1;
    }
    ApplyUnitLabels();
    return 0;
}

// ---- buttons ----

int TMPSaveStripchDataPLT(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    // The dialog runs before the lock is taken; holding it would stall the tick for as long as the
    // user is choosing.
    const std::string path = ChooseLog(ui::FILE_SAVE);
    if (path.empty()) return 0;
    bool opened = false;
    {
        const std::lock_guard lock(S.lock);
        S.PATHname = path;
        opened = OpenLog(path);
        // This only readies the log; lines are written once Record is pressed. A failed open
        // clears both flags.
        S.FileChosen = S.SaveChosen = opened ? 1 : 0;
    }
    if (!opened) CannotWrite(path);
    return 0;
}

int TMPRecording(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    {
        const std::lock_guard lock(S.lock);
        // A log that Stop, Open or F1 closed is never written again: the flags go with it.
        if (S.FileChosen == 1 && S.SaveChosen == 1 && S.LogStream) {
            StartRecording();
            return 0;
        }
    }
    const std::string path = ChooseLog(ui::FILE_SAVE);
    if (path.empty()) return 0;
    bool opened = false;
    {
        const std::lock_guard lock(S.lock);
        S.PATHname = path;
        opened = OpenLog(path);
        S.FileChosen = S.SaveChosen = opened ? 1 : 0;
        if (opened) StartRecording();
    }
    if (!opened) CannotWrite(path);
    return 0;
}

int TMPOpenStripchDataPLT(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    {
        const std::lock_guard lock(S.lock);
        // Done before the dialog, so a recording ends even if the user then cancels the choice.
        EndRecordingLocked();
    }
    const std::string path = ChooseLog(ui::FILE_LOAD);
    if (path.empty()) return 0;
    const std::lock_guard lock(S.lock);
    S.PATHname = path;
    OpenPlayback(path);
    return 0;
}

int TMPPlay(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    {
        const std::lock_guard lock(S.lock);
        if (S.PlayOpen == 1 && S.FileChosen == 1) {
            TMPPlaying = 1;
            TMPPause = 0;
            S.FFMaxSteps = 1;
            Lamp(kTmpPlayLamp, 1);
            Lamp(kTmpForwardLamp, 0);
            Lamp(kTmpPauseLamp, 0);
            // Stays dimmed through a pause as well; StopLocked frees it, so recording and playback
            // do not overlap.
            Dim(kTmpRecord, 1);
            // Without the controller no tick steps the screen: its own timer does.
            if (ComStatus == 0) ui::setCtrlAttribute(Panel11(), kTmpPlayTimer, ui::ATTR_ENABLED, 1);
            Status(RecIndPlay);
            return 0;
        }
    }
    // The English text stands if the language lookup brings nothing. The popup opens after the
    // lock's block has ended.
    std::string text = "Open a log file first.";
    const LanguageText message[] = {LangBuffer("TempPress_SelectFileFirst", text)};
    FillLabels(kLangLimit109, message);
    ui::messagePopup("", text);
    return 0;
}

int TMPPausePlaying(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    const std::lock_guard lock(S.lock);
    // Steps now take live values, but the pause flag keeps them off the screen. The reader stays
    // open at its line, so Play goes on from there.
    TMPPlaying = 0;
    TMPPause = 1;
    S.FFMaxSteps = 1;
    Lamp(kTmpPauseLamp, 1);
    Lamp(kTmpForwardLamp, 0);
    // The record lamp stays on while a recording goes on writing.
    Lamp(kTmpRecordLamp, S.RecordOn);
    Status(RecIndPause);
    return 0;
}

int TMPFastForward(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    const std::lock_guard lock(S.lock);
    // Works only during playback. Play sets the speed back to one line per step, and so do Pause,
    // rewind and Stop.
    if (TMPPlaying != 1) return 0;
    S.FFMaxSteps = 3;
    Lamp(kTmpForwardLamp, 1);
    Lamp(kTmpPauseLamp, 0);
    return 0;
}

int TMPFastBackward(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    const std::lock_guard lock(S.lock);
    TMPPause = 0;
    Lamp(kTmpPauseLamp, 0);
    // TMPPlaying is left as it is: a running playback goes on from the first line, while a paused
    // one returns to live values until Play is pressed.
    if (!S.PATHname.empty()) OpenPlayback(S.PATHname);
    return 0;
}

int TMPStopPlaying(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    const std::lock_guard lock(S.lock);
    StopLocked();
    return 0;
}

int PrintTempPanel(int panel, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    // A light background for the paper; the screen's black returns once the print call is done.
    ui::setCtrlAttribute(panel, kTmpChart, ui::ATTR_PLOT_BGCOLOR, kLightGrey);
    ui::printPanel(panel, {.withDialog = true, .scaleToPage = true});
    ui::setCtrlAttribute(panel, kTmpChart, ui::ATTR_PLOT_BGCOLOR, kBlack);
    return 0;
}

int F1(int, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    // With the print screen already open, a recording started since then is left running.
    if (panelPRNTTempScrn == 0) {
        const std::lock_guard lock(S.lock);
        EndRecordingLocked();
    }
    OpenTempPrintScreen();
    return 0;
}

int TMPExit(int panel, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    std::unique_ptr<fs::LogWriter> writer;
    {
        const std::lock_guard lock(S.lock);
        // Must come before the panel is discarded, because it still sets lamps, buttons and the
        // timer on it.
        StopLocked();
        ui::discardPanel(panel);
        panelPLTTempScrn = 0;
        Temp1Meas = 0;
        // Moved out so that it can be destroyed after unlocking: it waits for its last lines, and
        // a step must not wait along with it.
        writer = std::move(S.writer);
    }
    // The writer ends its thread once every line is on disk, without the lock.
    writer.reset();
    SetSettingsForMenubar();
    return 0;
}

int CB_CALLBACK(int panel, int, int event, void*, int, int) {
    if (!Committed(event)) return 0;
    // A click on one switch applies and stores all sixteen, so the chart and the registry match
    // the boxes as a whole.
    for (int t = 1; t <= kTraces; ++t) {
        int on = 1;
        ui::getCtrlVal(panel, TraceBox(t), on);
        ui::setTraceAttribute(panel, kTmpChart, t, ui::ATTR_TRACE_VISIBLE, on);
        // A registry that cannot be written keeps the switches for this run only.
        reg::writeDword(reg::Root::CurrentUser, reg::kTraceOnOffKey, TraceValueName(t),
                        on != 0 ? 1 : 0);
    }
    return 0;
}

int TIMER_PLAY(int, int, int event, void*, int, int) {
    // The zeros are not shown: during playback Step reads the log instead, and during a pause it
    // shows nothing.
    if (event == ui::EVENT_TIMER_TICK) DisplayPltValues(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return 0;
}

int TIMER_PLOT(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    double row[kTraces];
    {
        // The row is copied under the lock and plotted without it, so the chart never gets a row
        // half written by a step. During a pause the same row is plotted again and the traces run
        // flat.
        const std::lock_guard lock(S.lock);
        std::copy(std::begin(S.PlotBuffer), std::end(S.PlotBuffer), row);
    }
    ui::plotStripChart(panel, kTmpChart, row, kTraces);
    return 0;
}

void RegisterTemperatureScreenCallbacks() {
    ui::registerCallback("ViewTemperatures1", ViewTemperatures1);
    ui::registerCallback("TMPSaveStripchDataPLT", TMPSaveStripchDataPLT);
    ui::registerCallback("TMPRecording", TMPRecording);
    ui::registerCallback("TMPOpenStripchDataPLT", TMPOpenStripchDataPLT);
    ui::registerCallback("TMPPlay", TMPPlay);
    ui::registerCallback("TMPPausePlaying", TMPPausePlaying);
    ui::registerCallback("TMPFastForward", TMPFastForward);
    ui::registerCallback("TMPFastBackward", TMPFastBackward);
    ui::registerCallback("TMPStopPlaying", TMPStopPlaying);
    ui::registerCallback("PrintTempPanel", PrintTempPanel);
    ui::registerCallback("F1", F1);
    ui::registerCallback("TMPExit", TMPExit);
    ui::registerCallback("CB_CALLBACK", CB_CALLBACK);
    ui::registerCallback("TIMER_PLAY", TIMER_PLAY);
    ui::registerCallback("TIMER_PLOT", TIMER_PLOT);
}

void ResetTemperatureScreen() {
    // Declared outside the locked block so that the writer is destroyed only after the lock is
    // released, as in TMPExit.
    std::unique_ptr<fs::LogWriter> writer;
    {
        const std::lock_guard lock(S.lock);
        // Clears the state alone, without StopLocked, so no lamp, button or timer of a panel is
        // touched and the panel is not discarded here.
        CloseLog();
        ClosePlayback();
        writer = std::move(S.writer);
        S.v = ScreenValues();
        std::fill(std::begin(S.PlotBuffer), std::end(S.PlotBuffer), 0.0);
        S.FFMaxSteps = 1;
        S.PATHname.clear();
        S.RecordOn = S.SaveChosen = S.FileChosen = S.PlayOpen = S.RecordCount = 0;
        S.StateText = RecIndRealTime;
        panelPLTTempScrn = 0;
    }
    Temp1Meas = TMPPlaying = TMPPause = F1TempPrn = 0;
    TMPExhaust1 = TMPExhaust2 = 0.0;
}
