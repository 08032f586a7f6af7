// Fuel consumption. The tick weighs on the communication thread (CalcAVRgrsec); the panel's
// timers and buttons run on the main thread. One lock guards the weighing, the once-a-second
// values and the test; the samples go through the recorder's own lock.

#include "analysis/fuelcon.h"

#include "analysis/FuelCalibration.h"
#include "analysis/FuelRecording.h"
#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/MainScreenTexts.h"
#include "bench/MeasurementTick.h"
#include "bench/MenuBar.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/TCPLink.h"
#include "bench/TickSample.h"
#include "bench/panels/fuelcons.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>

std::atomic<int> panelFuelConsumption{0};
std::atomic<int> overviewpanel{0};
std::atomic<int> panelFuelMNUbar{0};
std::atomic<double> Fuelweight{0.0};
std::atomic<double> grkws{0.0};
std::atomic<double> grkwsTst{0.0};
std::atomic<int> FFtestrunning{0};
std::atomic<int> FFtestready{0};
std::atomic<int> FFRec{0};
std::atomic<int> FFPlaying{0};
std::atomic<double> StripchSpeed{10.0};

namespace {

constexpr const char* kPanelFile = "fuelcons.uir";
constexpr int kHistory = 10;          // seconds of weight loss the flow averages
constexpr int kTicksPerSecond = 10;   // the tick's rate
constexpr double kLeastPower = 0.1;   // kW; below it there is no specific consumption
constexpr double kSmallTankKg = 15.0; // the tank gauge's range until the scale weighs more
constexpr double kLargeTankKg = 60.0;
constexpr int kRed = ui::makeColor(255, 0, 0);
constexpr int kGrey = ui::makeColor(192, 192, 192);
constexpr int kBlack = ui::makeColor(0, 0, 0);
constexpr int kOverviewTop = 370;
constexpr int kOverviewLeft = 330;
constexpr int kFastForwardStep = 50;

// Everything the tick and the panel's handlers share; guarded by fuelLock.
struct FuelState {
    double reading = 0.0;          // g, the smoothed scale reading of every tick
    double history[kHistory] = {}; // g lost in each of the last ten seconds, newest first
    double lastWeight = 0.0;       // reading at the last full second
    int tickCount = 0;             // ticks since then
    double newestFilter = 0.0;     // smoothing of the newest second's loss
    double gramsPerSecond = 0.0;   // the smoothed mass flow
    double sfcFilter = 0.0;        // smoothing of the specific consumption
    double testDuration = 0.0;     // s, read at the start
    double testSeconds = 1.0;      // s, counts the test's measurements
    double testStartWeight = 0.0;  // g
    double testPowerSum = 0.0;     // kW summed, then the average
    double testSpeedSum = 0.0;     // rpm summed, then the average
};
FuelState st;
std::mutex fuelLock;

// The one filter of the weighing: a sixth of the way to the input.
double Smooth(double input, double& previous) {
    previous += (input - previous) / 6.0;
    return previous;
}

int Panel2() {
    return panelFuelConsumption;
}

void Dim(std::initializer_list<int> controls, int dimmed) {
    for (int c : controls)
        ui::setCtrlAttribute(Panel2(), c, ui::ATTR_DIMMED, dimmed);
}

void ShowState(const char* label) {
    ui::setCtrlAttribute(Panel2(), kFuelSampleCount, ui::ATTR_LABEL_TEXT, label);
}

void StopButtonColour(bool running) {
    ui::setCtrlAttribute(Panel2(), kFuelStopTest, ui::ATTR_CMD_BUTTON_COLOR,
                         running ? kRed : kGrey);
}

void ShowTank(int panel, double grams) {
    ui::setCtrlAttribute(panel, kFuelTankGauge, ui::ATTR_MAX_VALUE,
                         grams > kSmallTankKg * 1000.0 ? kLargeTankKg : kSmallTankKg);
    ui::setCtrlVal(panel, kFuelTankGauge, grams / 1000.0);
    ui::setCtrlVal(panel, kFuelWeight, grams);
}

// What one second shows and plots, live or replayed.
struct ShownSecond {
    double rpm, nm, kw, gramsPerSecond, gramsPerKWh, weight;
    double flowTrace; // g/s on the chart: x 10 live, x 12 in a replay
};

void ShowSecond(int panel, const ShownSecond& s) {
    const double row[6] = {PercentOfDial(s.rpm, RPMDial),
                           PercentOfDial(s.nm, NmDial),
                           PercentOfDial(s.kw, kWDial),
                           s.gramsPerKWh / 20.0,
                           s.flowTrace,
                           s.weight / 120.0};
    ui::plotStripChart(panel, kFuelChart, row, 6);
    ui::setCtrlVal(panel, kFuelSfcAverage, s.gramsPerKWh);
    ui::setCtrlVal(panel, kFuelSfcMeter, s.gramsPerKWh);
    // A standing engine shows 1 rpm, as the speed has always been shown here.
    ui::setCtrlVal(panel, kFuelSpeed, std::max(s.rpm, 1.0));
    ui::setCtrlVal(panel, kFuelTorque, s.nm);
    ui::setCtrlVal(panel, kFuelPower, s.kw);
}

void PlayTimer(int on) {
    ui::setCtrlAttribute(Panel2(), kFuelPlayTimer, ui::ATTR_ENABLED, on);
}

// The playback stops; the main screen's meters go back to the tick.
void EndPlayback() {
    PlayTimer(0);
    if (FFPlaying.exchange(0) == 1) SetFuelPlayback(0);
}

void EndTestWithoutResult() {
    std::lock_guard lock(fuelLock);
    FFtestrunning = 0;
    FFtestready = 0;
}

// The test's end with its result; returns true when it ended now.
bool StepTest(double kw, double rpm) {
    if (FFtestrunning == 1) {
        st.testPowerSum += kw;
        st.testSpeedSum += rpm;
        ui::setCtrlVal(Panel2(), kFuelTestTime, st.testDuration - st.testSeconds);
        if (st.testDuration <= st.testSeconds) FFtestready = 1;
    }
    if (FFtestready == 1) {
        FFtestrunning = 0;
        FFtestready = 0;
        st.testPowerSum /= st.testSeconds;
        st.testSpeedSum /= st.testSeconds;
        grkwsTst =
            SpecificConsumption(st.testStartWeight - Fuelweight, st.testPowerSum, st.testSeconds);
        return true; // the overview shows the seconds measured
    }
    st.testSeconds += 1.0;
    return false;
}

} // namespace

double SpecificConsumption(double grams, double averageKW, double seconds) {
    if (!(averageKW > kLeastPower) || !(seconds > 0.0)) return 0.0;
    const double sfc = grams / averageKW * (3600.0 / seconds);
    return std::isfinite(sfc) && sfc >= 0.0 && sfc <= 10000.0 ? sfc : 0.0;
}

double FuelScaleReading() {
    std::lock_guard lock(fuelLock);
    return st.reading;
}

double FuelGramsPerSecond() {
    std::lock_guard lock(fuelLock);
    return st.gramsPerSecond;
}

// ---- the tick's step ----

void CalcAVRgrsec() {
    double w = 0.0;
    FFin(&w);
    double flow = 0.0;
    {
        std::lock_guard lock(fuelLock);
        Smooth(w, st.reading);
        if (++st.tickCount >= kTicksPerSecond) {
            st.tickCount = 0;
            std::copy_backward(st.history, st.history + kHistory - 1, st.history + kHistory);
            const double lost = Smooth(st.lastWeight - st.reading, st.newestFilter);
            st.lastWeight = st.reading;
            // A refill or an idle second repeats the second before: no negative flow.
            st.history[0] = lost < 0.001 ? st.history[1] : lost;
        }
        double sum = 0.0;
        for (double h : st.history)
            sum += h;
        flow = Smooth(sum / kHistory, st.gramsPerSecond);
    }
    RecordFuelSamples(flow, grkws, Fuelweight);

    const int panel = Panel2();
    if (panel == 0 || FFPlaying == 1) return;
    ui::setCtrlVal(panel, kFuelGramsPerSecond, flow);
    ui::setCtrlVal(panel, kFuelFlowMeter, flow);
    ui::setCtrlVal(panel, kFuelFlowFreq, Daq.FlowFreq.load());
    ui::setCtrlVal(panel, kFuelFuelFreq, Daq.FuelFreq.load());
    ui::setCtrlVal(panel, kFuelMeterNetFreq, FuelFlowMeter.Frequency.load());
    ui::setCtrlVal(panel, kFuelMeterMassFlow, FuelFlowMeter.MassFlow.load());
    ui::setCtrlVal(panel, kFuelMeterTotal, FuelFlowMeter.Total.load());
}

// ---- the second ----

int FuelMeasurement(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    // One tick's line: speed, torque and power of the same tick.
    const TickSample t = LatestTickSample();
    const double rpm = t.TickRpm, kw = t.TickPower;
    const double ratio = TickRatio();
    const double nm = ratio != 0.0 ? t.TickTorque / ratio : 0.0;
    double flow = 0.0, weight = 0.0, sfc = 0.0;
    bool ended = false;
    {
        std::lock_guard lock(fuelLock);
        weight = st.reading;
        Fuelweight = weight;
        flow = st.gramsPerSecond;
        double raw = kw > kLeastPower ? flow / kw * 3600.0 : 0.0001;
        if (!std::isfinite(raw)) raw = 0.0001;
        sfc = std::clamp(Smooth(raw, st.sfcFilter), 0.001, 1000.0);
        if (!std::isfinite(sfc)) sfc = 0.001;
        st.sfcFilter = sfc;
        grkws = sfc;
        ended = StepTest(kw, rpm);
    }
    if (ended) {
        ui::setCtrlVal(panel, kFuelTestTime, kDefaultTestSeconds);
        ViewSFCTestOverview();
    }
    StopButtonColour(FFtestrunning == 1);
    // A playback owns the panel, the chart and the message to a client meanwhile.
    if (FFPlaying == 1) return 0;
    if (TCPonof == 2) TCPSendString(rpm, nm, kw, flow, sfc, weight);
    ShowTank(panel, weight);
    ShowSecond(panel, {rpm, nm, kw, flow, sfc, weight, flow * 10.0});
    return 0;
}

// ---- the test ----

int StartTest(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (FuelScaleReading() <= kLeastTestFuel) {
        ui::messagePopup("WARNING", "Cannot perform test!\nFuel weight is too low to do a test. "
                                    "\nPlease fill up the petrol tank!");
        return 0;
    }
    double duration = 0.0;
    ui::getCtrlVal(panel, kFuelTestTime, duration);
    {
        std::lock_guard lock(fuelLock);
        st.testDuration = duration;
        st.testStartWeight = Fuelweight;
        st.testSeconds = 1.0;
        st.testPowerSum = 0.0;
        st.testSpeedSum = 0.0;
        FFtestready = 0;
        FFtestrunning = 1;
    }
    StopButtonColour(true);
    return 0;
}

// Ends the test without a result: no overview, and the test time is there for the next one.
int StopTst(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndTestWithoutResult();
    ui::setCtrlVal(panel, kFuelTestTime, kDefaultTestSeconds);
    StopButtonColour(false);
    return 0;
}

void ViewSFCTestOverview() {
    const int ov = overviewpanel;
    if (ov == 0) return;
    double start = 0.0, seconds = 0.0, kw = 0.0, rpm = 0.0;
    {
        std::lock_guard lock(fuelLock);
        start = st.testStartWeight;
        seconds = st.testSeconds;
        kw = st.testPowerSum;
        rpm = st.testSpeedSum;
    }
    const double end = Fuelweight;
    ui::setPanelAttribute(ov, ui::ATTR_TOP, kOverviewTop);
    ui::setPanelAttribute(ov, ui::ATTR_LEFT, kOverviewLeft);
    ui::setCtrlVal(ov, kSfcStartWeight, start);
    ui::setCtrlVal(ov, kSfcEndWeight, end);
    ui::setCtrlVal(ov, kSfcConsumed, start - end);
    ui::setCtrlVal(ov, kSfcAveragePower, kw);
    ui::setCtrlVal(ov, kSfcValue, grkwsTst.load());
    ui::setCtrlVal(ov, kSfcMeasureTime, seconds);
    const clk::DateTime now = clk::now();
    ui::setCtrlVal(ov, kSfcTime, clk::timeString(now));
    ui::setCtrlVal(ov, kSfcDate, conv::format("%.2d-%.2d-%.2d", now.day, now.month, now.year));
    ui::setCtrlVal(ov, kSfcAverageSpeed, rpm);
    ui::setCtrlVal(ov, kSfcThrottle, LatestTickSample().throttlepos * 10.0);
    ui::displayPanel(ov);
}

int CLOSE_SFCOVW(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ui::hidePanel(panel);
    return 0;
}

int PRINTSFCTESTRES(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ui::printPanel(panel, {.withDialog = true, .scaleToPage = true});
    return 0;
}

// ---- recorder ----

int RecordingFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndPlayback();
    Dim({kFuelPlay, kFuelFastForward, kFuelFastBackward, kFuelOpen}, 1);
    ShowState(RecIndRecording);
    BeginRecording();
    FFRec = 1;
    return 0;
}

int PausePlayingFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndPlayback();
    PauseRecording();
    FFRec = 0;
    ShowState(RecIndPause);
    return 0;
}

// Ends a recording with the samples it took. After a playback the recording stays whole: where
// the playback stood is no end of it.
int StopPlayingFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndPlayback();
    EndRecording();
    FFRec = 0;
    Dim({kFuelPlay, kFuelRecord, kFuelFastForward, kFuelFastBackward, kFuelOpen}, 0);
    ShowState(RecIndRealTime);
    return 0;
}

// The tick keeps measuring and protecting the bench while a recording plays back; it writes the
// live slot only, so the recording is never changed by playing it.
int PlayFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    FFRec = 0;
    if (SmplIndx >= std::min(SmplEnd.load(), kRecorderSamples - 1)) SmplIndx = 0;
    const double speed = StripchSpeed;
    if (speed > 0.0) ui::setCtrlAttribute(Panel2(), kFuelPlayTimer, ui::ATTR_INTERVAL, 1.0 / speed);
    FFPlaying = 1;
    SetFuelPlayback(1);
    PlayTimer(1);
    Dim({kFuelRecord}, 1);
    ShowState(RecIndPlay);
    return 0;
}

int FastForwardFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    FFRec = 0;
    if (const int i = SmplIndx; i < kRecorderSamples - kFastForwardStep)
        SmplIndx = i + kFastForwardStep;
    return 0;
}

int FastBackwardFF(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    EndRecording();
    FFRec = 0;
    SmplIndx = 0;
    return 0;
}

int SetTimeSpeedStripchTim(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    double speed = 0.0;
    ui::getCtrlVal(panel, control, speed);
    if (!(speed > 0.0)) return 0; // no interval of 1/0
    StripchSpeed = speed;
    ui::setCtrlAttribute(panel, kFuelPlayTimer, ui::ATTR_INTERVAL, 1.0 / speed);
    return 0;
}

int FuelStripchTimer(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    const int end = std::clamp(SmplEnd.load(), 0, kRecorderSamples);
    const int at = SmplIndx;
    if (end == 0) return 0;
    // At the end the last sample stays on the screen.
    const int i = std::clamp(at, 0, end - 1);
    ShowRecordedSample(i);
    const ShownSecond s{RPMdat[i], Nmdat[i],  kWdat[i],          Fgramsec[i],
                        FgrkW[i],  Weight[i], Fgramsec[i] * 12.0};
    if (TCPonof == 2) TCPSendString(s.rpm, s.nm, s.kw, s.gramsPerSecond, s.gramsPerKWh, s.weight);
    ShowSecond(panel, s);
    ui::setCtrlVal(panel, kFuelGramsPerSecond, s.gramsPerSecond);
    ui::setCtrlVal(panel, kFuelFlowMeter, s.gramsPerSecond);
    ShowTank(panel, s.weight);
    if (at >= 0 && at < end) SmplIndx = at + 1;
    return 0;
}

int RecordTimeIndicator(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    ui::setCtrlVal(panel, kFuelSampleCount,
                   kRecorderSamples - std::clamp(SmplIndx.load(), 0, kRecorderSamples));
    return 0;
}

int PrintFFstrip(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::setCtrlAttribute(panel, kFuelChart, ui::ATTR_PLOT_BGCOLOR, kGrey);
    ui::printPanel(panel, {.withDialog = true, .scaleToPage = true});
    ui::setCtrlAttribute(panel, kFuelChart, ui::ATTR_PLOT_BGCOLOR, kBlack);
    return 0;
}

// ---- opening and closing ----

void BenamingenFuelconsumptie() {
    ApplyLanguageLabels({.panels = {panelFuelConsumption, overviewpanel},
                         .menuBars = {panelFuelMNUbar},
                         .lineLimit = kLangLimit109});
}

void displayFuelConsumption() {
    DisableMenubarEddyC(1);
    SetFuelPlayback(0); // the main screen's playback stops: this panel runs alone
    if (panelFuelConsumption == 0) {
        const int panel = ui::loadPanel(0, kPanelFile, kFuelPanelNumber);
        if (panel <= 0) {
            DisableMenubarEddyC(0);
            SetSettingsForMenubar();
            return;
        }
        panelFuelMNUbar = ui::loadMenuBar(panel, kPanelFile, kFuelMenuBar);
        ResizePanel(panel, 0);
        panelFuelConsumption = panel;
    }
    if (overviewpanel == 0) overviewpanel = ui::loadPanel(0, kPanelFile, kFuelOverviewPanelNumber);
    const int panel = panelFuelConsumption;
    BenamingenFuelconsumptie();
    PlayTimer(0);
    ui::setCtrlVal(panel, kFuelPlaySpeed, StripchSpeed.load());
    ui::setCtrlAttribute(panel, kFuelMeasureTimer, ui::ATTR_ENABLED, 1);
    ui::setCtrlAttribute(panel, kFuelRecordTimeTimer, ui::ATTR_ENABLED, 1);
    if (RS232onoffA == 1) Fuelweight = 0.0;
    double w = 0.0;
    FFin(&w);
    {
        std::lock_guard lock(fuelLock);
        st.reading = w;
    }
    StopButtonColour(FFtestrunning == 1);
    ui::displayPanel(panel);
}

int ExitFuelcons(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int panel = panelFuelConsumption;
    if (panel == 0) return 0;
    StopPlayingFF(panel, kFuelStop, ui::EVENT_COMMIT, nullptr, 0, 0);
    for (int timer : {kFuelPlayTimer, kFuelMeasureTimer, kFuelRecordTimeTimer})
        ui::setCtrlAttribute(panel, timer, ui::ATTR_ENABLED, 0);
    // The test's timer goes with the panel: a test still running ends without a result.
    EndTestWithoutResult();
    CloseFuelCalibration();
    panelFuelConsumption = 0;
    panelFuelMNUbar = 0;
    if (const int ov = overviewpanel.exchange(0); ov != 0) ui::discardPanel(ov);
    ui::discardPanel(panel);
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
    return 0;
}

int FuelConsumption(int, int, void*, int) {
    displayFuelConsumption();
    return 0;
}

int FuelExit(int, int, void*, int) {
    return ExitFuelcons(panelFuelConsumption, kFuelExit, ui::EVENT_COMMIT, nullptr, 0, 0);
}

int FuelCalibrate(int, int, void*, int) {
    displayFuelCalibration();
    return 0;
}

void RegisterFuelConsumptionCallbacks() {
    ui::registerCallback("FuelConsumption", FuelConsumption);
    ui::registerCallback("FuelExit", FuelExit);
    ui::registerCallback("FuelCalibrate", FuelCalibrate);
    ui::registerCallback("FuelMeasurement", FuelMeasurement);
    ui::registerCallback("FuelStripchTimer", FuelStripchTimer);
    ui::registerCallback("RecordTimeIndicator", RecordTimeIndicator);
    ui::registerCallback("StartTest", StartTest);
    ui::registerCallback("StopTst", StopTst);
    ui::registerCallback("RecordingFF", RecordingFF);
    ui::registerCallback("PausePlayingFF", PausePlayingFF);
    ui::registerCallback("StopPlayingFF", StopPlayingFF);
    ui::registerCallback("PlayFF", PlayFF);
    ui::registerCallback("FastForwardFF", FastForwardFF);
    ui::registerCallback("FastBackwardFF", FastBackwardFF);
    ui::registerCallback("SetTimeSpeedStripchTim", SetTimeSpeedStripchTim);
    ui::registerCallback("PrintFFstrip", PrintFFstrip);
    ui::registerCallback("ExitFuelcons", ExitFuelcons);
    ui::registerCallback("CLOSE_SFCOVW", CLOSE_SFCOVW);
    ui::registerCallback("PRINTSFCTESTRES", PRINTSFCTESTRES);
}

void ResetFuelConsumption() {
    panelFuelConsumption = 0;
    overviewpanel = 0;
    panelFuelMNUbar = 0;
    Fuelweight = 0.0;
    grkws = 0.0;
    grkwsTst = 0.0;
    FFtestrunning = 0;
    FFtestready = 0;
    FFRec = 0;
    FFPlaying = 0;
    StripchSpeed = 10.0;
    std::lock_guard lock(fuelLock);
    st = FuelState{};
}
