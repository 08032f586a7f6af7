// The brake command of the tick and the automatic test's stepping and averaging.

#include "bench/BrakeCommand.h"

#include "bench/Ambient.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/CurveRecord.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/PIDSettings.h"
#include "bench/ProgramRun.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/Throttle.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "platform/clock/clock.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/RunningProgram.h"

#include <cmath>

RpmControl RPM;
std::atomic<int> GetStartRPMOnce{0};
std::atomic<int> logcounter{0};
std::atomic<int> TAKE_AVR_OF_SAMPLES{10};
std::atomic<int> AutoTestSampling{0};
std::atomic<int> AutoTestSampleCount{0};
std::atomic<int> AutoTestStepDue{0};

namespace {

constexpr int kStatusTop = 80;
constexpr int kStatusLeft = 80;

void Show(int panel, int control, bool visible) {
    ui::setCtrlAttribute(panel, control, ui::ATTR_VISIBLE, visible ? 1 : 0);
}

// The point table ends at 2000 points: a test whose settings would go further ends at the last.
bool PointTableFull() {
    const int i = logcounter;
    return i < 0 || i >= kAutoTestPoints;
}

// 1: the torque controller drives the brake voltage.
void TorqueControl() {
    Show(vermbpanl, kMainTorqueSetpoint, true);
    Show(vermbpanl, kMainSpeedSetpoint, false);
    const double measured = TickTorque / TickRatio();
    double desired = 0.0;
    double volts;
    if (SetpointControlMode == 0) {
        volts = PID_Nm_regelaar(TickRemotePot, measured, &desired, 0);
    } else {
        const double typed = ui::ctrlNum(vermbpanl, kMainSetpointControl);
        volts = PID_Nm_regelaar(typed, measured, &desired, SetpointControlMode);
    }
    BrakeVolts = volts;
    ConvertValueToMicroprocessor(kCmdBrakeVolts, volts);
    ui::setCtrlVal(vermbpanl, kMainTorqueSetpoint, desired);
}

// 2: the speed set point of plain speed control, or the automatic test's first one.
void SpeedSetpoint(bool speedControl, bool torqueControl) {
    const bool autoTest = IsTestProgramRunning(TestProgram::AutoPower);
    if (!autoTest && speedControl && !IsTestProgramRunning(TestProgram::DurationTable) &&
        !torqueControl) {
        // 5 V gives 0 rpm, 0 V the dial's full scale.
        RPM.Setpoint = SetpointControlMode == 0 ? (5.0 - TickRemotePot) * RPMDial / 5.0
                                                : ui::ctrlNum(vermbpanl, kMainSetpointControl);
        logcounter = 0;
        Dis_EnableButtons(0);
    } else if (GetStartRPMOnce == 0 && speedControl && autoTest && !torqueControl) {
        ui::setPanelAttribute(statuspanelhandle, ui::ATTR_TOP, kStatusTop);
        ui::setPanelAttribute(statuspanelhandle, ui::ATTR_LEFT, kStatusLeft);
        const double start = StartRPM;
        RPM.Setpoint = start;
        GetStartRPMOnce = 1;
        ui::setCtrlVal(statuspanelhandle, kStatusSetpoint, start);
        ui::setActiveCtrl(statuspanelhandle, kStatusStopButton);
        ui::displayPanel(statuspanelhandle);
        Dis_EnableButtons(1);
    }
}

// 4: the operator's slider drives the brake, never below the start voltage.
void ManualBrake() {
    const double slider = ui::ctrlNum(vermbpanl, kMainBrakeSlider);
    ui::setCtrlVal(vermbpanl, kMainBrakeKnob, slider);
    double volts = slider * 0.05;
    const double start = PID_Nm.StartVoltage;
    if (volts < start) {
        volts = start;
        ui::setCtrlVal(vermbpanl, kMainBrakeSlider, start * 20.0);
    }
    ConvertValueToMicroprocessor(kCmdBrakeVolts, volts);
    StoreBrakeSample(volts * 300.0 / 30.0);
}

// Sums this tick's values into point p.
void AddToPoint(TestPoint& p) {
    const double ratio = TickRatio();
    const double nm = Engine.Nm;
    const double cf = Engine.CF;
    // A factor of 0 (none computed yet) must not turn the uncorrected values into infinities.
    const double divisor = std::isfinite(cf) && cf > 0.0 ? cf : 1.0;
    const double slow = Engine.RPMslow;
    const bool layout2 = Program.ChangeLayout2 == 1;
    p.Revolutions += slow;
    p.Torque += nm / ratio / divisor;
    p.Power += ShaftPower(nm / divisor, TickRpm / ratio);
    p.CorrectionFactor += cf;
    p.DinTorque += nm / ratio;
    p.DinPower += ShaftPower(nm, slow / ratio);
    p.OilPressure += Engine.OilPressure;
    p.OilTemp += Engine.OilTemp;
    p.CoollantTemp += Engine.CoollantTemp;
    p.AuxTemp += layout2 ? Engine.AFR : Engine.AuxTemp;
    p.Exhaust1 += Engine.Exhaust1;
    p.Exhaust2 += layout2 ? Engine.AirFlow : Engine.Exhaust2;
    p.Humidity += Engine.Humidity;
    p.RoomTemp += AuxTempCorr == 1 ? Engine.IntakeAirTemp : Engine.RoomTemp;
    p.BarPress += Engine.BarPress;
    p.ThrottlePos += Engine.ThrottlePos;
    p.ManifoldPress += TickManifold;
    p.Time = clk::timer();
    if (HydraulicMode()) {
        p.AuxTemp = 0.0;
        p.Exhaust1 = 0.0;
        p.Exhaust2 = 0.0;
        p.ThrottlePos = 0.0;
        p.ManifoldPress = 0.0;
    }
}

// The summed fields of a point, in one list so that clearing and dividing never miss one.
template <class Fn> void ForEachSummedField(TestPoint& p, Fn fn) {
    for (double* f :
         {&p.Revolutions, &p.Torque, &p.Power, &p.CorrectionFactor, &p.DinTorque, &p.DinPower,
          &p.OilPressure, &p.OilTemp, &p.CoollantTemp, &p.AuxTemp, &p.Exhaust1, &p.Exhaust2,
          &p.Humidity, &p.RoomTemp, &p.BarPress, &p.ThrottlePos, &p.ManifoldPress})
        fn(*f);
}

// Waits for a stable speed (and, on tester type 6, for the exhaust start window).
void WaitForStableSpeed() {
    AutoTestSampling = IsRPMStable(RPM.Setpoint, TickRpm);
    const double egt = Engine.Exhaust1;
    if (Program.TesterType == 6 && Program.EgtStartOk == 0 && egt > 50.0) {
        if (egt < StartMinEGT || egt > StartMaxEGT) {
            AutoTestSampling = 0;
            ui::setCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_TEXT_COLOR,
                                 ui::COLOR_RED);
        } else {
            Program.EgtStartOk = 1;
            ui::setCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_TEXT_COLOR,
                                 ui::COLOR_GREEN);
        }
    }
}

// One tick of summing into the current point; the point is stored after
// TAKE_AVR_OF_SAMPLES + 1 ticks. The point is complete before logcounter moves past it.
void SumIntoPoint(int index) {
    // The unit buttons convert the table on the main thread: each change here is made whole
    // under the curve's lock.
    std::unique_lock lk(CurveLock);
    TestPoint& p = AutoTest[index];
    const int n = AutoTestSampleCount;
    if (n == 0) {
        ForEachSummedField(p, [](double& f) { f = 0.0; });
        p.HydraulicPower = 0.0; // the report's value of an earlier curve means nothing here
    }
    AddToPoint(p);
    AutoTestSampleCount = n + 1;
    if (n < TAKE_AVR_OF_SAMPLES) return;
    const double count = n + 1;
    ForEachSummedField(p, [count](double& f) { f /= count; });
    p.Time = clk::timer();
    lk.unlock();
    AutoTestSampleCount = 0;
    AutoTestStepDue = 1;
    logcounter = index + 1;
    AutoTestSampling = 0;
}

// After a stored point the set point moves one step toward StopRPM, never past it.
void StepSetpoint() {
    const double stop = StopRPM;
    const double step = StepRPM;
    const double now = RPM.Setpoint;
    double next;
    if (LowToHigh == 1)
        next = now + step < stop ? now + step : stop;
    else
        next = now - step > stop ? now - step : stop;
    RPM.Setpoint = next;
    AutoTestStepDue = 0;
    ui::setCtrlVal(statuspanelhandle, kStatusSetpoint, next);
}

// 5.1: the automatic test's averaging.
void AutoTestAveraging() {
    if (PointTableFull()) {
        // Nothing more can be stored: let the end of the test follow on this tick.
        AutoTestSampling = 0;
        AutoTestSampleCount = 0;
        AutoTestStepDue = 1;
    } else {
        if (AutoTestSampling == 0) WaitForStableSpeed();
        if (AutoTestSampling == 1) SumIntoPoint(logcounter);
        ui::setCtrlVal(statuspanelhandle, kStatusSamples, AutoTestSampleCount.load());
        if (AutoTestStepDue == 1 && RPM.Setpoint != StopRPM && !PointTableFull()) StepSetpoint();
    }
    ui::setCtrlVal(statuspanelhandle, kStatusCoolant, Engine.CoollantTemp.load());
    ui::setCtrlVal(statuspanelhandle, kStatusOilPressure, Engine.OilPressure.load());
    ui::setCtrlVal(statuspanelhandle, kStatusOilOrExhaust,
                   Program.TesterType == 6 ? Engine.Exhaust1.load() : Engine.OilTemp.load());
}

// 5.2: the point at StopRPM (or the table's last point) has been stored.
void EndAutoTest() {
    AutoTestCVI = 0;
    Show(statuspanelhandle, kStatusSetpoint, false);
    Show(statuspanelhandle, kStatusCaption, false);
    ui::setCtrlVal(statuspanelhandle, kStatusMessage, "Autotest Finished!");
    ui::setCtrlVal(statuspanelhandle, kStatusMessage, "Analizing data!");
    ui::setCtrlVal(statuspanelhandle, kStatusMessage, "Plotting data to screen!");
    CANCAUTOTST(MainMenuBarHandle, kMenuStopAutoTest, nullptr, vermbpanl);
    ui::setCtrlVal(statuspanelhandle, kStatusMessage, "Proceding test for");
    Show(statuspanelhandle, kStatusSetpoint, true);
    Show(statuspanelhandle, kStatusCaption, true);
    AutoTestStepDue = 0;
}

// 5.5: the set-point word, and an hour-meter tick while the engine turns.
void SendSpeedSetpoint() {
    if (TickRpm <= 10.0 || BusySwitching_mode != 0) {
        ConvertValueToMicroprocessor(kCmdSpeed, RPM.Setpoint);
        return;
    }
    HoursMeter.Ticks += 1;
    ConvertValueToMicroprocessor(kCmdSpeed, RPM.Setpoint);
}

// 5: speed control.
void SpeedControl() {
    int visible = 1;
    ui::getCtrlAttribute(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE, visible);
    if (!visible) Show(vermbpanl, kMainSpeedSetpoint, true);
    if (IsTestProgramRunning(TestProgram::AutoPower)) {
        AutoTestAveraging();
    } else {
        // A test stopped in the middle of a point leaves nothing behind for the next one.
        AutoTestSampleCount = 0;
        AutoTestSampling = 0;
        AutoTestStepDue = 0;
    }
    if (AutoTestStepDue != 0 && (RPM.Setpoint == StopRPM || PointTableFull())) EndAutoTest();
    ApplyTestSpeedSetpoints(throttlepos, RPM.Setpoint);
    SendSpeedSetpoint();
}

} // namespace

void BrakeCommand() {
    const bool torqueControl = Nm_ControlOnOff == 1;
    if (torqueControl && BusySwitching_mode == 0) TorqueControl();
    const int soft = SoftRPMControlOnOff;
    SpeedSetpoint(soft == 1, torqueControl);
    // Under torque control no speed set point goes out and no hour is counted.
    if (torqueControl) return;
    if (soft == 0)
        ManualBrake();
    else if (soft == 1)
        SpeedControl();
}

void ResetBrakeCommand() {
    ResetRecord(RPM);
    GetStartRPMOnce = 0;
    logcounter = 0;
    TAKE_AVR_OF_SAMPLES = 10;
    AutoTestSampling = 0;
    AutoTestSampleCount = 0;
    AutoTestStepDue = 0;
}
