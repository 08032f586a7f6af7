// The measurement tick. Each step below is one step of the pass, in the order the pass runs
// them; steps that belong to a feature module only call into it.

#include "bench/MeasurementTick.h"

#include "analysis/EnergyBalance.h"
#include "analysis/HumBaro.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/BrakeCommand.h"
#include "bench/BrakeLossLaw.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/Hydraulic.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/SensorCurves.h"
#include "bench/StripChart.h"
#include "bench/TCPLink.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "platform/ui/ui.h"
#include "testprograms/ManualTest.h"
#include "testprograms/RunningProgram.h"

#include <algorithm>
#include <cmath>
#include <iterator>

std::atomic<double> TickRpm{0.0};
std::atomic<double> TickMeasuredRpm{0.0};
// Holds the plain reading until TorqueChain replaces it with the corrected torque, which may be
// negative.
std::atomic<double> TickTorque{0.0};
// Offset taken below 30 rpm and held while the engine runs faster.
std::atomic<double> TorqueZero{0.0};
std::atomic<double> TickPower{0.0};
std::atomic<double> TickCoolant{0.0};
std::atomic<double> TickOilTemp{0.0};
std::atomic<double> TickOilPressure{0.0};
std::atomic<double> TickManifold{0.0};
std::atomic<double> TickExhaust1{0.0};
std::atomic<double> TickExhaust2{0.0};
std::atomic<double> TickExhaustPress{0.0};
std::atomic<double> TickRemotePot{0.0};
std::atomic<double> throttlepos{0.0};
std::atomic<double> throtslideval{0.0};
std::atomic<double> Auxtemp{0.0};
std::atomic<double> BrakeVolts{0.0};
// Slots 0 to 3 are torque, power, speed and throttle from step 17; slot 4 is the brake output from
// step 18.
std::atomic<double> StripRow[kStripRowValues] = {};
// 0 while the pressure references still have to be taken, 1 once they are.
std::atomic<int> InitPassed{0};

namespace {

// Counters of the tick; only the communication thread touches them.
struct TickCounters {
    int ZeroRefCounter = 0;
    int SlowBlockCounter = 0;
    int BrakeShowCounter = 0;
    int RecIndexCounter = 0;
};
TickCounters Counters;

// While a strip-chart recording or the temperature screen's log plays back, the main meters show
// it; the tick still measures, computes the power and protects.
bool MetersShowPlayback() {
    return RecPlaying != 0 || TemperatureReplayOwnsMeters();
}

// Returns 0 when the reader leaves its output untouched.
double Read(void (*reader)(double*)) {
    double v = 0.0;
    reader(&v);
    return v;
}

// ---- steps ----

// 2 to 4: the engine channels, torque and speed.
void ReadEngineChannels() {
    TickCoolant = Read(GetCoolanttemp);
    TickOilTemp = Read(GetOiltemp);
    TickOilPressure = Read(GetPressureOil);
    TickManifold = Read(GetManifoldPressure);
    ui::setCtrlVal(vermbpanl, kMainCoolantTemp, TickCoolant.load());
    TickTorque = Read(Nmin);
    ui::setCtrlVal(vermbpanl, kMainCorrectionFactor, Engine.CF.load());
    double raw = 0.0, speed = 0.0;
    RPMin(&raw, &speed);
    TickRpm = speed;
    TickMeasuredRpm = MeasuredRPM();
}

// 5: the running relay switches once on each crossing of 50 rpm.
void RunningRelay() {
    // Daq.RunningRelay remembers the last command, so each crossing sends one. At exactly 50 rpm
    // nothing changes. Type -1 blocks switching on, not switching off.
    const double rpm = TickRpm;
    if (rpm > 50.0 && Daq.RunningRelay == 0 && Program.TesterType != -1) {
        ConvertValueToMicroprocessor(kCmdRelay, 2.0);
        Daq.RunningRelay = 1;
    } else if (rpm < 50.0 && Daq.RunningRelay == 1) {
        ConvertValueToMicroprocessor(kCmdRelay, 6.0);
        Daq.RunningRelay = 0;
        // Arms StandstillReferences for this stop.
        InitPassed = 0;
    }
}

// 7: the engine-speed/lambda panel.
void ShowRpmLambdaPanel(int panel) {
    int pulses = 0;
    ui::getCtrlVal(panel, kRpmLambdaPulses, pulses);
    // With a reading of 3.0 and 2 pulses the panel shows 1.5 and 1500 rpm. AUTO_RATIO later takes
    // its engine speed from that second control.
    const double speed2 = GetRPM2();
    // Without a pulse count there is no speed to show.
    const double perPulse = pulses != 0 ? speed2 / pulses : 0.0;
    ui::setCtrlVal(panel, kLambdaSpeed2, perPulse);
    ui::setCtrlVal(panel, kRpmLambdaMeasuredSpeed, perPulse * 1000.0);
    const double afr = Engine.AFR;
    // Each control stops at its own limit: a ratio of 13 shows as 13, 13, 12 and 10, and in full
    // on the last one.
    ui::setCtrlVal(panel, kLambdaAfr18, std::min(afr, 18.0));
    ui::setCtrlVal(panel, kLambdaAfr14, std::min(afr, 14.0));
    ui::setCtrlVal(panel, kLambdaAfr12, std::min(afr, 12.0));
    ui::setCtrlVal(panel, kLambdaAfr10, std::min(afr, 10.0));
    ui::setCtrlVal(panel, kLambdaAfr, afr);
}

// 8: after each engine stop the pressure references are taken again on the 21st tick below
// 10 rpm, the way start-up takes them.
void StandstillReferences() {
    if (TickRpm >= 10.0 || InitPassed != 0) return;
    if (++Counters.ZeroRefCounter <= 20) return;
    double reference = 0.0;
    GetManifoldPressure(&reference); // volts, as long as InitPassed is 0
    InitManifoldPressure = reference;
    reference = 0.0;
    Get1112BCh5(&reference);
    InitManifoldPressureExhaust = reference;
    Counters.ZeroRefCounter = 0;
    InitPassed = 1;
}

// 9: brake loss and zero offset. A TCP client shows the server's torque as it came.
void TorqueChain() {
    // Leaves before Engine.Nm is written, so the record keeps the torque it already holds.
    if (TCPonof == 3) return;
    const double rpm = TickRpm;
    double torque = TickTorque;
    // The loss curves take the drum speed, which is the engine speed divided by the ratio. The
    // loss is added because the brake's own drag is not in the measured torque.
    torque +=
        BrakeLoss(Program.TesterType, Program.ChangeLayout1, rpm / TickRatio(), ZQT310_Offset);
    if (!HydraulicMode()) {
        // With auto-zero on, the offset follows the torque below 30 rpm, so the result there is 0.
        // Above that the last offset stays: 1.2 Nm at standstill turns a later 101.2 Nm into 100
        // Nm. With auto-zero off, standstill clears it.
        if (rpm < 30.0) TorqueZero = Do_AutoZero_Calibration == 1 ? torque : 0.0;
        torque -= TorqueZero;
    }
    TickTorque = torque;
    // The record gets 0.0001 in place of a negative torque, while TickTorque keeps its sign for
    // the meters and the power.
    Engine.Nm = torque < 0.0 ? 0.0001 : torque;
}

// 11.6: the pump's readings replace coolant, oil temperature and oil pressure. The flow is
// shown in the unit of the panel's flow-unit ring on both benches.
void HydraulicPumpValues() {
    const double pressure = Read(Get_Druk);
    const double temperature = Read(Get_OilT);
    const double flow = Read(Get_Flow);
    TickOilPressure = pressure;
    TickOilTemp = temperature;
    TickCoolant = flow;
    const int panel = Hydr.HydrPanel;
    if (Hydr.AltBenchSetup == 1) {
        ui::setCtrlVal(panel, kAltPumpPressure, pressure);
        ui::setCtrlVal(panel, kAltPumpTemp, temperature);
        ui::setCtrlVal(panel, kAltPumpFlow, flow * HydraulicFlowInGPM);
        return;
    }
    ui::setCtrlVal(panel, kPumpPressure, pressure);
    ui::setCtrlVal(panel, kPumpTemp, temperature);
    ui::setCtrlVal(panel, kPumpFlow, flow * HydraulicFlowInGPM);
    const double hydraulicPower = HydraulicPowerKW(pressure, flow);
    Hydr.HydrPowerKW = hydraulicPower;
    ui::setCtrlVal(panel, kPumpHydraulicPower, hydraulicPower);
    ui::setCtrlVal(panel, kPumpLoss, Hydr.PumpLoss.load());
    // Without pressure or flow the pump delivers nothing to compare with, and the smoothing
    // starts again from 0: a ratio to the sensors' floor values would stay in it for minutes.
    if (pressure < 0.1 || flow < 0.1) {
        Hydr.HydrEfficiencyPrev = 0.0;
        Hydr.HydrEfficiency = 0.0;
    } else {
        const double efficiency =
            FilterInput(Engine.PowerKW / hydraulicPower * 100.0, Hydr.HydrEfficiencyPrev, 10);
        Hydr.HydrEfficiencyPrev = efficiency;
        Hydr.HydrEfficiency = efficiency;
    }
    ui::setCtrlVal(panel, kPumpEfficiency, Hydr.HydrEfficiency.load());
}

// 11: meters and power. While a recording or a log plays back the meters show it, and the power
// is still the bench's.
void MainDisplaysAndPower() {
    const double rpm = TickRpm;
    const double ratio = TickRatio();
    const bool meters = !MetersShowPlayback();
    const double torque = TickTorque / ratio * NM_TO_FTLBS_Factor;
    if (meters) {
        ui::setCtrlVal(vermbpanl, kMainSpeedMeter, rpm);
        ui::setCtrlVal(vermbpanl, kMainSpeedDisplay, rpm);
        ui::setCtrlVal(vermbpanl, kMainTorqueMeter, torque);
        ui::setCtrlVal(vermbpanl, kMainTorqueDisplay, torque);
    }
    double power = ShaftPower(TickTorque, rpm / ratio);
    const bool hydraulic = HydraulicMode();
    if (hydraulic && Hydr.AltBenchSetup == 0) {
        const double loss =
            rpm > 100.0 ? 2.2964469e-6 * rpm * rpm - 0.0017931 * rpm + 0.4853053 : 0.0;
        Hydr.PumpLoss = loss;
        power += loss;
    }
    TickPower = power;
    Engine.PowerKW = power;
    if (meters) {
        ui::setCtrlVal(vermbpanl, kMainPowerMeter, power * PK_to_HP_Factor);
        ui::setCtrlVal(vermbpanl, kMainPowerDisplay, power * PK_to_HP_Factor);
    }
    if (hydraulic) HydraulicPumpValues();
}

// 16: the remote throttle buttons, while no test or recorder drives the throttle.
void RemoteThrottleButtons() {
    if (AnyTableTestRunning() || Panel[PanelEnergyRecorder] != 0) return;
    int buttons = 0;
    DIByte(&buttons);
    double position = 0.0;
    GetThrottlepos(&position, 0);
    throttlepos = position;
    const double percent = position * 10.0;
    throtslideval = percent;
    switch (buttons) {
    case 64:
        DOLowByte(percent <= 0.1 ? Throttle.StopPattern : Throttle.ClosePattern);
        break;
    case 32:
        DOLowByte(percent >= ThrottleReduction ? Throttle.StopPattern : Throttle.OpenPattern);
        break;
    case 0:
        DOLowByte(Throttle.StopPattern);
        break;
    default:
        break;
    }
}

// The brake slider is the recording's while it plays back (unless it is the brake's set point);
// the live sample and the chart row are kept all the same.
void ShowBrakeSlider(double percent) {
    if (!PlaybackOwnsBrakeSlider() && !TemperatureReplayOwnsBrakeSlider())
        ui::setCtrlVal(vermbpanl, kMainBrakeSlider, percent);
}

void ShowBrakeOutput(double volts) {
    ShowBrakeSlider(volts * 20.0);
    StoreBrakeSample(2.0 * volts * 10.0);
    StripRow[4] = 2.0 * volts * 8.0;
}

// 18: the brake's output as the controller reports it, or as the torque controller set it.
void BrakeDisplay() {
    if (TickRpm <= 100.0) {
        ShowBrakeSlider(0.0);
        StoreBrakeSample(0.0);
        StripRow[4] = 0.0;
    } else {
        if (SoftRPMControlOnOff == 1) {
            const double volts = GetVoltToBrake();
            BrakeVolts = volts;
            ShowBrakeOutput(volts);
            Engine.BrakePower = 20.0 * volts;
        }
        if (Nm_ControlOnOff == 1) ShowBrakeOutput(BrakeVolts);
    }
    if (!MetersShowPlayback()) ui::setCtrlVal(vermbpanl, kMainThrottlePosition, throttlepos * 10.0);
}

// 19: the recorder's samples: while recording at the sample index, which moves on until the
// recording is full; otherwise in the live slot, so no recorded sample is overwritten.
void RecorderSamples() {
    const int next = RecordTickSamples(TickTorque / TickRatio(), TickRpm, TickPower, throttlepos);
    if (next > 0 && ++Counters.RecIndexCounter > 5) {
        Counters.RecIndexCounter = 0;
        ui::setCtrlVal(vermbpanl, kRecIndex, next);
    }
}

// 23: every eleventh tick (every tick while the brake is too hot) the slow channels.
void SlowBlock() {
    ++Counters.SlowBlockCounter;
    if (Counters.SlowBlockCounter <= 10 && BrakeWarningActive == 0) return;
    Counters.SlowBlockCounter = 0;
    const double ambient = Read(GetTempAmbient);
    const double brake1 = Read(GetBrakeTemp);
    const double brake2 = Read(GetBrakeTemp2);
    ui::setCtrlVal(vermbpanl, kMainAmbientTemp, ambient);
    ui::setCtrlAttribute(vermbpanl, kMainBrakeTempGauge, ui::ATTR_MAX_VALUE,
                         brake1 <= 100.0 ? 100.0 : 150.0);
    if (Counters.BrakeShowCounter < 5) {
        ui::setCtrlVal(vermbpanl, kMainBrakeTempGauge, brake1);
        ui::setCtrlVal(vermbpanl, kMainBrake1Led, 1);
        ui::setCtrlVal(vermbpanl, kMainBrake2Led, 0);
    } else {
        ui::setCtrlVal(vermbpanl, kMainBrakeTempGauge, brake2);
        ui::setCtrlVal(vermbpanl, kMainBrake1Led, 0);
        ui::setCtrlVal(vermbpanl, kMainBrake2Led, 1);
        if (Counters.BrakeShowCounter > 10) Counters.BrakeShowCounter = 0;
    }
    // Only a bench with two brakes alternates between them.
    Counters.BrakeShowCounter = Program.TesterType == 2 ? Counters.BrakeShowCounter + 1 : 0;
    SuperviseBrakeTemperature(brake1, TickMeasuredRpm);
}

// 25: exhaust and auxiliary temperatures.
void ExhaustTemperatures() {
    TickExhaust1 = Read(GetExhaust1Temp);
    ui::setCtrlVal(vermbpanl, kMainExhaustTemp, TickExhaust1.load());
    // Without the controller TickExhaust2 keeps its last value.
    if (RS232onoffA == 1) TickExhaust2 = Read(GetExhaust2Temp);
    Auxtemp = Read(GetAuxtemp);
    // While the lambda panel is open the air/fuel ratio takes the place of the second exhaust
    // temperature. It must follow the reading above, which would otherwise overwrite it.
    if (Panel[PanelEngineRpmLambda] != 0) TickExhaust2 = Engine.AFR.load();
}

// 28: the channels that only the controller has.
void ControllerOnlyChannels() {
    if (RS232onoffA != 1) return;
    // These results are dropped here; the channel readers themselves fill the measurement record.
    Read(GetAirFlow);
    Read(GetCoolanttemp_OUT);
    Read(GetFuelTemp);
    Read(GetIntakeAirTemp);
    Read(GetWaterFlow);
    TickExhaustPress = Read(GetExhaustPressure);
}

} // namespace

bool HydraulicMode() {
    // Both are needed, because the pump values are written to the panel behind this handle.
    return Hydr.ShowHydraulic == 1 && Hydr.HydrPanel > 0;
}

// Nm and rpm to kW: revolutions per second times 2 pi times torque, divided by 1000. 100 Nm at
// 3000 rpm gives 31.4.
double ShaftPower(double torque, double rpm) {
    return torque * rpm / 60.0 * 6.283185307179586 / 1000.0;
}

// Used as a divisor throughout the tick, so a ratio that is zero, negative, infinite or not a
// number becomes 1.
double TickRatio() {
    const double ratio = Program.Ratio;
    return std::isfinite(ratio) && ratio > 0.0 ? ratio : 1.0;
}

void StoreBrakeSample(double value) {
    RecordBrakeSample(value);
}

void MeasurementTick() {
    const double ratio = TickRatio();
    CalcAVRgrsec();       // 1
    ReadEngineChannels(); // 2-4
    RunningRelay();       // 5
    double afr = 0.0;     // 6
    Get192Ch4(&afr);
    Engine.AFR = afr;
    if (const int p = Panel[PanelEngineRpmLambda]; p != 0) ShowRpmLambdaPanel(p); // 7
    StandstillReferences();                                                       // 8
    TorqueChain();                                                                // 9
    if (TickRpm < 10.0) TickRpm = 0.01;                                           // 10
    MainDisplaysAndPower();                                                       // 11
    if (pwrcrvlogpanel != 0)                                                      // 12
        SuperViseSemiAutoRPM(TickRpm, TickTorque / ratio, TickPower, TickCoolant, TickOilPressure);
    TickRemotePot = Read(GetRemotepot); // 13
    double position = 0.0;
    GetThrottlepos(&position, 0);
    throttlepos = position;
    BrakeCommand();                                          // 14
    StepRunningTests();                                      // 15
    RemoteThrottleButtons();                                 // 16
    StripRow[0] = PercentOfDial(TickTorque / ratio, NmDial); // 17
    StripRow[1] = PercentOfDial(TickPower, kWDial);
    StripRow[2] = PercentOfDial(TickRpm, RPMDial);
    StripRow[3] = throttlepos * kChartThrottleScale;
    BrakeDisplay();                // 18
    RecorderSamples();             // 19
    if (Program.TesterType == 5) { // 20
        if (Program.CoverOpen == 1) ZQT480_WarningCoverOpen();
        if (Program.BrakeSwitchOpen == 1) ZQT480_BrakeSwitchOpen();
    }
    if (TickMeasuredRpm / ratio > RPMmaxProt) // 21
        ConvertValueToMicroprocessor(kCmdBrakeVolts, RPMmaxProtSupply / 20.0);
    SuperviseEngineWarnings(TickCoolant, TickOilTemp, TickOilPressure, TickMeasuredRpm); // 22
    SlowBlock();                                                                         // 23
    if (Temp1Meas == 0 && RecPlaying == 0) {                                             // 24
        double row[kStripRowValues];
        for (int k = 0; k < kStripRowValues; ++k)
            row[k] = StripRow[k];
        ui::plotStripChart(vermbpanl, kRecChart, row, kStripRowValues);
    }
    ExhaustTemperatures();                                       // 25
    UpdateHumBaroPanel();                                        // 26
    ControllerOnlyChannels();                                    // 28
    if (Panel[PanelEnergyRecorder] != 0) ProcessEnergyBalance(); // 29
    if (const int p = Panel[PanelHourMeter]; p != 0)             // 30
        ui::setCtrlVal(p, kHourMeterHours,
                       HoursMeter.Ticks / kTicksPerHour + HoursMeter.StoredHours);
    // The tick's line; the TCP block (31) and the temperature screen (27) take their values from
    // it, so that each holds this tick's values only.
    const TickSample sample = PublishTickSample();
    if (TCPonof == 2) TCPSendToClientString(ESP);
    if (TCPonof == 3) TCPClientTick();
    TemperatureScreenTick(sample);
}

TickSample PublishTickSample() {
    TickSample s;
    s.Engine = CopyEngineLine();
    const auto r = std::memory_order_relaxed;
    s.TickRpm = TickRpm.load(r);
    s.TickTorque = TickTorque.load(r);
    s.TorqueZero = TorqueZero.load(r);
    s.TickPower = TickPower.load(r);
    s.TickCoolant = TickCoolant.load(r);
    s.TickOilTemp = TickOilTemp.load(r);
    s.TickOilPressure = TickOilPressure.load(r);
    s.TickManifold = TickManifold.load(r);
    s.TickExhaust1 = TickExhaust1.load(r);
    s.TickExhaust2 = TickExhaust2.load(r);
    s.TickExhaustPress = TickExhaustPress.load(r);
    s.TickRemotePot = TickRemotePot.load(r);
    s.throttlepos = throttlepos.load(r);
    s.throtslideval = throtslideval.load(r);
    s.Auxtemp = Auxtemp.load(r);
    s.BrakeVolts = BrakeVolts.load(r);
    static_assert(std::size(s.StripRow) == kStripRowValues);
    for (int k = 0; k < kStripRowValues; ++k)
        s.StripRow[k] = StripRow[k].load(r);
    StoreTickSample(s);
    return s;
}

int Measure(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) MeasurementTick();
    return 0;
}

void RegisterMeasurementTickCallbacks() {
    ui::registerCallback("Measure", Measure);
}

void ResetMeasurementTick() {
    for (std::atomic<double>* v :
         {&TickRpm, &TickMeasuredRpm, &TickTorque, &TorqueZero, &TickPower, &TickCoolant,
          &TickOilTemp, &TickOilPressure, &TickManifold, &TickExhaust1, &TickExhaust2,
          &TickExhaustPress, &TickRemotePot, &throttlepos, &throtslideval, &Auxtemp, &BrakeVolts})
        *v = 0.0;
    for (auto& v : StripRow)
        v = 0.0;
    InitPassed = 0;
    Counters = TickCounters();
}
