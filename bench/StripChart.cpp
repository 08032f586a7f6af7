// The strip-chart recorder. The buttons, the playback timer and the files run on the main
// thread; the tick stores its samples on the communication thread through RecordTickSamples and
// RecordBrakeSample. Every array access goes through an index checked against the arrays.

#include "bench/StripChart.h"

#include "analysis/FuelRecording.h"
#include "analysis/fuelcon.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MainScreenTexts.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ScreenPanels.h"
#include "bench/TCPLink.h"
#include "bench/panels/vermb1.h"
#include "platform/files/files.h"
#include "platform/files/tablereader.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

std::atomic<double> RPMdat[kRecorderSlots] = {};
std::atomic<double> Nmdat[kRecorderSlots] = {};
std::atomic<double> kWdat[kRecorderSlots] = {};
std::atomic<double> Fgramsec[kRecorderSlots] = {};
std::atomic<double> FgrkW[kRecorderSlots] = {};
std::atomic<double> Weight[kRecorderSlots] = {};
std::atomic<double> Brakedat[kRecorderSlots] = {};
std::atomic<double> Throtdat[kRecorderSlots] = {};
std::atomic<double> UserRPM[kRecorderSlots] = {};
std::atomic<int> SmplIndx{0};
std::atomic<int> SmplEnd{0};
std::atomic<int> Rec{0};
std::atomic<int> RecordingOpen{0};
std::atomic<int> RecPlaying{0};
char RecSaveFailed[84] = "The recording could not be saved to";
char PATHname[260] = "";

namespace {

constexpr int kRed = ui::makeColor(255, 0, 0);
constexpr double kPlaySeconds = 0.2;
constexpr double kDoubleSpeedSeconds = 0.05;

// The file's columns after the sample number, in file order.
std::atomic<double>* const kFileColumns[] = {RPMdat, Nmdat,    kWdat,    Fgramsec, FgrkW,
                                             Weight, Brakedat, Throtdat, UserRPM};
constexpr int kFileFields = 10; // sample number and the nine columns
constexpr int kPowerColumn = 2;

// Fields longer than this are no number the writer makes ("%lf" of the largest double is
// about 320 characters); the rest of such a field is passed over.
constexpr std::size_t kMaxField = 400;

// The program folder, fetched anew before each dialog.
std::string dir;

// Held by the tick while it stores samples and by the main thread while it changes Rec and the
// index it records at; never across anything that waits.
std::mutex RecorderMutex;

// Where the tick's samples go: the sample index while recording and not yet full, else the
// live slot. Called with RecorderMutex held.
int TickSlot() {
    const int i = SmplIndx;
    return Rec == 1 && i >= 0 && i < kRecorderSamples ? i : kLiveSample;
}

int ClampedIndex(int i) {
    return std::clamp(i, 0, kRecorderSamples);
}

// The recorder never switches the measurement tick: the protections read on through a
// playback, and a tick the link has switched off stays off.
void SetPlayback(int on) {
    RecPlaying = on;
    ui::setCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_ENABLED, on);
}

void ShowState(const char* label) {
    ui::setCtrlAttribute(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT, label);
}

void Dim(std::initializer_list<int> buttons, int dimmed) {
    for (const int b : buttons)
        ui::setCtrlAttribute(vermbpanl, b, ui::ATTR_DIMMED, dimmed);
}

void PauseColourBack() {
    ui::defaultCtrlAttribute(vermbpanl, kRecButtonPause, ui::ATTR_CMD_BUTTON_COLOR);
}

// ---- playback ----

void ShowSample(int i) {
    ShowRecordedSample(i);
    if (TCPonof == 2)
        TCPSendString(RPMdat[i], Nmdat[i], kWdat[i], Fgramsec[i], FgrkW[i], Fuelweight);
}

void PlaybackStep() {
    const int end = ClampedIndex(SmplEnd);
    if (const int i = SmplIndx; i >= 0 && i < end) {
        ui::setCtrlVal(vermbpanl, kRecIndex, end - i);
        ShowSample(i);
        SmplIndx = i + 1;
    }
    // An index past the end (a shorter file loaded meanwhile) ends playback as well.
    if (SmplIndx >= end) {
        ShowState(RecIndRealTime);
        SetPlayback(0);
        ui::setCtrlVal(vermbpanl, kRecButtonPlay, 0);
    }
    if (end == 0) ShowState(RecIndNoData);
}

// ---- files ----

void AppendField(std::string& out, double v) {
    char buf[kMaxField];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

// ---- file dialogs ----

struct StripchDialog {
    const char* folder;
    const char* pattern;
    const char* typeList;
    int mode;
    bool restrictExtension;
};
constexpr StripchDialog kSavePLT{"Logger", "*.PLT", "", ui::FILE_SAVE, true};
constexpr StripchDialog kOpenPLT{"Logger", "*.PLT", "*.PLT;*.CRV", ui::FILE_LOAD, false};
constexpr StripchDialog kSaveSFC{"Fuel_Cons Logs", "*.SFC", "", ui::FILE_SAVE, true};
constexpr StripchDialog kOpenSFC{"Fuel_Cons Logs", "*.SFC", "", ui::FILE_LOAD, true};

// True when the operator chose a path, which is then in PATHname.
bool ChooseFile(const StripchDialog& d) {
    PATHname[0] = '\0';
    dir = fs::programFolder();
    ui::FileSelectRequest request;
    request.startFolder = dir + "\\" + d.folder;
    // A new program folder has no recordings yet: the dialog still starts where they belong.
    fs::makeFolder(request.startFolder);
    request.defaultName = d.pattern;
    request.typeList = d.typeList;
    request.mode = d.mode;
    request.title = d.mode == ui::FILE_SAVE ? SaveYourFile : OpenYourFile;
    request.restrictExtension = d.restrictExtension;
    request.allowCancel = true;
    request.allowNewFolders = d.mode == ui::FILE_SAVE;
    std::string path;
    ui::fileSelectPopup(request, path);
    if (path.empty() || path.size() >= sizeof PATHname) return false;
    std::memcpy(PATHname, path.c_str(), path.size() + 1);
    return true;
}

int SaveDialog(int event, const StripchDialog& d) {
    if (event == ui::EVENT_COMMIT && ChooseFile(d)) WriteStripchDataToFile(PATHname);
    return 0;
}

int TraceBox(int event, int box, int trace) {
    if (event != ui::EVENT_COMMIT) return 0;
    int on = 0;
    ui::getCtrlVal(vermbpanl, box, on);
    ui::setTraceAttribute(vermbpanl, kRecChart, trace, ui::ATTR_TRACE_VISIBLE, on);
    return 0;
}

} // namespace

// ---- the tick's side ----

void RecordFuelSamples(double gramsPerSecond, double gramsPerKWh, double weight) {
    std::lock_guard lock(RecorderMutex);
    const int i = TickSlot();
    Fgramsec[i] = gramsPerSecond;
    FgrkW[i] = gramsPerKWh;
    Weight[i] = weight;
}

int RecordTickSamples(double nm, double rpm, double kw, double throttle) {
    std::lock_guard lock(RecorderMutex);
    const int i = TickSlot();
    Nmdat[i] = nm;
    RPMdat[i] = rpm;
    kWdat[i] = kw;
    Throtdat[i] = throttle;
    UserRPM[i] = 0.0;
    if (i == kLiveSample) return -1;
    SmplIndx = i + 1;
    return i + 1;
}

void RecordBrakeSample(double value) {
    std::lock_guard lock(RecorderMutex);
    Brakedat[TickSlot()] = value;
}

bool PlaybackOwnsBrakeSlider() {
    return RecPlaying == 1 && (SoftRPMControlOnOff != 0 || Nm_ControlOnOff != 0);
}

double PercentOfDial(double value, double dial) {
    return dial != 0.0 ? value * 100.0 / dial : 0.0;
}

// ---- the recording, shared with the fuel panel ----

void EndRecording() {
    std::lock_guard lock(RecorderMutex);
    const bool running = Rec.exchange(0) == 1;
    const bool paused = RecordingOpen.exchange(0) == 1;
    if (running || paused) SmplEnd = ClampedIndex(SmplIndx);
}

void BeginRecording() {
    std::lock_guard lock(RecorderMutex);
    SmplIndx = 0;
    RecordingOpen = 1;
    Rec = 1;
}

void PauseRecording() {
    std::lock_guard lock(RecorderMutex);
    Rec = 0;
}

void SetFuelPlayback(int on) {
    ui::setCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_ENABLED, 0);
    RecPlaying = on;
}

void ShowRecordedSample(int i) {
    if (i < 0 || i >= kRecorderSlots) return;
    double row[kStripRowValues] = {PercentOfDial(Nmdat[i], NmDial), PercentOfDial(kWdat[i], kWDial),
                                   PercentOfDial(RPMdat[i], RPMDial),
                                   Throtdat[i] * kChartThrottleScale,
                                   Brakedat[i] * kChartBrakePerSample};
    ui::plotStripChart(vermbpanl, kRecChart, row, kStripRowValues);
    const double power = kWdat[i] * PK_to_HP_Factor;
    ui::setCtrlVal(vermbpanl, kMainPowerMeter, power);
    ui::setCtrlVal(vermbpanl, kMainPowerDisplay, power);
    // The live path shows torque in the chosen unit; a recording keeps Nm.
    const double torque = Nmdat[i] * NM_TO_FTLBS_Factor;
    ui::setCtrlVal(vermbpanl, kMainTorqueMeter, torque);
    ui::setCtrlVal(vermbpanl, kMainTorqueDisplay, torque);
    ui::setCtrlVal(vermbpanl, kMainSpeedMeter, RPMdat[i].load());
    ui::setCtrlVal(vermbpanl, kMainSpeedDisplay, RPMdat[i].load());
    ui::setCtrlAttribute(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE, 1);
    ui::setCtrlVal(vermbpanl, kMainSpeedSetpoint, UserRPM[i].load());
    if (PlaybackOwnsBrakeSlider()) ui::setCtrlVal(vermbpanl, kMainBrakeSlider, Brakedat[i].load());
    ui::setCtrlVal(vermbpanl, kMainThrottlePosition, Throtdat[i] * 10.0);
}

// ---- files ----

int WriteStripchDataToFile(const char* path) {
    int end = 0;
    {
        // While a recording runs or is paused its end is where it stands: the samples after
        // that still belong to the recording before it.
        std::lock_guard lock(RecorderMutex);
        end = ClampedIndex(RecordingOpen == 1 ? SmplIndx.load() : SmplEnd.load());
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(end) * 120);
    char number[16];
    for (int i = 0; i < end; ++i) {
        const int len = std::snprintf(number, sizeof number, "%d", i);
        out.append(number, static_cast<std::size_t>(len));
        for (int c = 0; c < kFileFields - 1; ++c) {
            out.push_back(';');
            const double v = c == kPowerColumn
                                 ? Nmdat[i] * (RPMdat[i] / 60.0) * 6.283185307179586 / 1000.0
                                 : kFileColumns[c][i].load();
            AppendField(out, v);
        }
        out.push_back('\n');
    }
    if (fs::rewriteFile(path, out)) return 1;
    ui::messagePopup("", std::string(RecSaveFailed) + "\n" + path);
    return 0;
}

int ReadStripchDataFromFile(const char* path) {
    SetPlayback(0);
    {
        // Loaded samples are never overwritten by a recording still running.
        std::lock_guard lock(RecorderMutex);
        Rec = 0;
        RecordingOpen = 0;
    }
    for (std::atomic<double>* column : kFileColumns)
        for (int i = 0; i < kRecorderSamples; ++i)
            column[i] = 0.0;
    // A row is what the writer puts on one line, but any blank ends it, as the recordings have
    // always been read; the sample number in front is not kept.
    fs::TableFormat format;
    format.maxRows = kRecorderSamples;
    format.maxColumns = kFileFields;
    format.maxField = kMaxField;
    format.blanksEndRows = true;
    fs::TableReader reader(format);
    reader.open(path);
    int count = 0;
    while (reader.next() == fs::Row::Ok) {
        for (int c = 0; c < kFileFields - 1; ++c)
            kFileColumns[c][count] = reader.number(static_cast<std::size_t>(c) + 1);
        ++count;
    }
    SmplEnd = count;
    SmplIndx = 0;
    return count;
}

void ResetStripChart() {
    for (std::atomic<double>* column : kFileColumns)
        for (auto* v = column; v != column + kRecorderSlots; ++v)
            *v = 0.0;
    SmplIndx = 0;
    SmplEnd = 0;
    Rec = 0;
    RecordingOpen = 0;
    RecPlaying = 0;
    PATHname[0] = '\0';
}

// ---- tape buttons ----

int Recording(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    SetPlayback(0);
    // Pause stays live: a recording can be paused and then stopped with its samples.
    Dim({kRecButtonRewind, kRecButtonPlay, kRecButtonForward}, 1);
    ui::setCtrlVal(vermbpanl, kRecButtonPlay, 0);
    PauseColourBack();
    ShowState(RecIndRecording);
    BeginRecording();
    return 0;
}

int PausePlaying(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    SetPlayback(0);
    PauseRecording();
    ui::setCtrlVal(vermbpanl, kRecButtonPlay, 0);
    ui::setCtrlAttribute(vermbpanl, kRecButtonPause, ui::ATTR_CMD_BUTTON_COLOR, kRed);
    ShowState(RecIndPause);
    return 0;
}

int StopPlaying(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    SetPlayback(0);
    PauseColourBack();
    Dim({kRecButtonPause, kRecButtonRewind, kRecButtonPlay, kRecButtonForward, kRecButtonRecord},
        0);
    ui::setCtrlVal(vermbpanl, kRecButtonPlay, 0);
    ShowState(RecIndRealTime);
    return 0;
}

int Play(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    ui::setCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_INTERVAL, kPlaySeconds);
    SetPlayback(1);
    ui::setCtrlVal(vermbpanl, kRecButtonPlay, 1);
    PauseColourBack();
    Dim({kRecButtonRecord}, 1);
    ShowState(RecIndPlay);
    return 0;
}

int FastForward(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int playing = 0;
    ui::getCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_ENABLED, playing);
    if (!playing) return 0;
    EndRecording();
    ui::setCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_INTERVAL, kDoubleSpeedSeconds);
    PauseColourBack();
    ShowState(RecIndDblSpeed);
    return 0;
}

int FastBackward(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    ui::setCtrlVal(vermbpanl, kRecIndex, SmplEnd.load());
    SmplIndx = 0;
    int playOn = 0;
    ui::getCtrlVal(vermbpanl, kRecButtonPlay, playOn);
    if (playOn) ShowState(RecIndPlay);
    PauseColourBack();
    return 0;
}

int PlayStrip(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) PlaybackStep();
    return 0;
}

int RECTIMER(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK || RecPlaying == 1) return 0;
    double row[kStripRowValues];
    for (int k = 0; k < kStripRowValues; ++k)
        row[k] = StripRow[k];
    ui::plotStripChart(vermbpanl, kRecChart, row, kStripRowValues);
    return 0;
}

// ---- file buttons ----

int SaveStripchDataPLT(int, int, int event, void*, int, int) {
    return SaveDialog(event, kSavePLT);
}

int SaveStripchData(int, int, int event, void*, int, int) {
    return SaveDialog(event, kSaveSFC);
}

int OpenStripchDataPLT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Loading ends a recording; the buttons go back to what Stop leaves.
    const bool recording = Rec == 1 || RecordingOpen == 1;
    if (!ChooseFile(kOpenPLT)) return 0;
    ReadStripchDataFromFile(PATHname);
    if (recording) StopPlaying(vermbpanl, kRecButtonStop, ui::EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

int OpenStripchData(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // A fuel recording is checked whole first: a damaged one is refused and the recording in
    // memory stays.
    if (ChooseFile(kOpenSFC)) {
        StopPlayingFF(panelFuelConsumption, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
        ReadFuelRecordingFile(PATHname);
    }
    if (const int fuel = panelFuelConsumption; fuel > 0)
        ui::setPanelAttribute(fuel, ui::ATTR_FLOATING, 1);
    return 0;
}

// ---- trace check boxes ----

int NmLine(int, int, int event, void*, int, int) {
    return TraceBox(event, 19, 1);
}

int KwLine(int, int, int event, void*, int, int) {
    return TraceBox(event, 20, 2);
}

int RPMline(int, int, int event, void*, int, int) {
    return TraceBox(event, 18, 3);
}

int ThrottleLine(int, int, int event, void*, int, int) {
    return TraceBox(event, 17, 4);
}

void RegisterStripChartCallbacks() {
    ui::registerCallback("Recording", Recording);
    ui::registerCallback("PausePlaying", PausePlaying);
    ui::registerCallback("StopPlaying", StopPlaying);
    ui::registerCallback("Play", Play);
    ui::registerCallback("FastForward", FastForward);
    ui::registerCallback("FastBackward", FastBackward);
    ui::registerCallback("PlayStrip", PlayStrip);
    ui::registerCallback("RECTIMER", RECTIMER);
    ui::registerCallback("SaveStripchDataPLT", SaveStripchDataPLT);
    ui::registerCallback("OpenStripchDataPLT", OpenStripchDataPLT);
    ui::registerCallback("SaveStripchData", SaveStripchData);
    ui::registerCallback("OpenStripchData", OpenStripchData);
    ui::registerCallback("NmLine", NmLine);
    ui::registerCallback("KwLine", KwLine);
    ui::registerCallback("RPMline", RPMline);
    ui::registerCallback("ThrottleLine", ThrottleLine);
}
