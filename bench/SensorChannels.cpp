#include "bench/SensorChannels.h"

#include "bench/Ambient.h"
#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PowerCorrection.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorCurves.h"
#include "bench/Throttle.h"
#include "settings/SensorConfig.h"

#include <algorithm>
#include <cmath>
#include <mutex>

std::atomic<int> Simulation{0};

void SetSpeedSimulation(int on) {
    Simulation = on;
}

double FilterInput(double input, double previous, int n) {
    if (n == 0) return input;
    // Never less than 0.001 a step, so a value that sits still still creeps up by that much.
    if (input >= previous) return previous + std::max((input - previous) / n, 0.001);
    return previous - std::max((previous - input) / n, 0.001);
}

namespace {

std::recursive_mutex stateLock;

// Every smoothing state and history of the readers; all start at 0 and persist for the run.
struct ReaderStates {
    double rpmReference = 0.0;
    double rpmHistory[3] = {};
    double measuredRpmHistory[3] = {}; // the same without the simulated speed
    double measuredRpm = 0.0;
    double torqueVolts = 0.0;
    double torqueThreeWeights = 0.0;
    double torqueHistory[7] = {};
    double coolant = 0.0;
    double coolantOut = 0.0;
    double oilTemp = 0.0;
    double oilPressTenth = 0.0;
    double oilPressOut = 0.0;
    double manifold = 0.0;
    double aux = 0.0;
    double exhaust1 = 0.0;
    double exhaust2 = 0.0;
    double throttle = 0.0;
    double ambient = 0.0;
    double ambientNtc = 0.0; // Get1112ACh0, shared by the ambient and room readers
    double remoteHeld = 0.0;
    double remote = 0.0;
    double fuelWeight = 0.0;
    double fuelFrequency = 0.0;
    double baroVolts = 0.0;
    double baroMbar = 0.0;
    int baroCalls = 0;
    double baro = 0.0;
    double humidity = 0.0;
    double room = 0.0;
    double fuelTemp = 0.0;
    double intakeAir = 0.0;
    double waterFrequency = 0.0;
    double waterFlow = 0.0;
    double exhaustPress = 0.0;
    double rpm2 = 0.0;
    double brakeVolts = 0.0;
};
ReaderStates st;

// Steps a state with FilterInput and returns the new state.
double Smooth(double input, double& state, int n) {
    return state = FilterInput(input, state, n);
}

// One tenth (sixth) of the way from the previous result; the first result (previous exactly 0)
// passes unchanged so that the reading does not ramp up from 0.
double Fraction(double input, double& state, double divisor) {
    return state = state == 0.0 ? input : state + (input - state) / divisor;
}

// The source rule of the "link, TCP or 0" readers. True: compute from the controller frame.
// False: the caller already has its value (the TCP client's field, or 0 with the field(s)
// zeroed).
bool FromLink(double* out, std::atomic<double>& field, std::atomic<double>* twin = nullptr) {
    if (RS232onoffA == 1) return true;
    if (TCPonof == 3) {
        *out = field;
        return false;
    }
    *out = 0.0;
    field = 0.0;
    if (twin) *twin = 0.0;
    return false;
}

double Current4to20(double v) {
    return (v / 250.0 - 0.0068) * 9375.0;
}

// Ohms of a resistive oil sender in a divider with 1 kohm on 5 V. The converter never reports
// more than 5 V, but an open input at exactly 5 V would divide by zero, and anything outside
// 0..5 V would give a negative resistance; both are held just inside the range.
double SenderOhms(double v) {
    v = std::clamp(v, 0.0, 4.9999);
    return v / ((5.0 - v) / 1000.0);
}

// The coolant and general temperature inputs share their sensor types; `ntc` converts the types
// that select an NTC.
double TempSensorConversion(int type, double v, double (*ntc)(double)) {
    switch (type) {
    case 2:
        return Current4to20(v);
    case 3:
        return Calc_PT100_1_5V(v);
    case 4:
        return Calc_PT100_0_5V(v);
    default: // 0, unknown types, and 1 on the coolant outlet (its ModBus value is the inlet's)
        return ntc(v);
    }
}

// The coolant sensor's own type says NTC: the general sensor type (which may name a 4-20 mA
// transmitter) must not turn a coolant NTC into a blind 0.
double CoolantConversion(double v) {
    return TempSensorConversion(TypeOfCoolantSensor, v, Calculate_NTC);
}

double GeneralTempConversion(double v) {
    return TempSensorConversion(TypeOfGenTempSensor, v, CalculateBOSCH_NTC);
}

// Thermocouple amplifier: four straight pieces, each open at both ends; the boundaries and
// anything outside 0.3..5 V pass through as volts.
double Thermocouple(double v) {
    if (v > 0.3 && v < 1.729) return (v - 0.3) / 0.0035;
    if (v > 1.729 && v < 2.467) return (v - 1.729) / 0.00369 + 400.0;
    if (v > 2.467 && v < 3.546) return (v - 2.467) / 0.00359 + 600.0;
    if (v > 3.546 && v < 5.0) return (v - 3.546) / 0.00349 + 900.0;
    return v;
}

double ExhaustConversion(double v) {
    switch (TypeOfEGTSensor.load()) {
    case 0:
        return Thermocouple(v);
    case 1:
        return (v - 1.0) * 300.0;
    case 3:
        return v * 240.0;
    default: // 2 (ModBus, replaced later by the first reader) and unknown types: volts
        return v;
    }
}

// Brake temperature; other sensor types give no new value, so the caller's stays.
double BrakeConversion(double v, double previous) {
    switch (TypeOfBrakeTempSensor.load()) {
    case 0:
        return Calculate_NTC(v);
    case 4:
        return Calc_PT100_0_5V(v);
    default:
        return previous;
    }
}

// Resistive oil-pressure sender, x = volts x 100. False where the table gives no value.
bool OilSenderBar(double x, double* bar) {
    if (x >= 261)
        *bar = (x - 261) / 7 + 7;
    else if (x >= 247)
        *bar = (x - 247) / 14 + 6;
    else if (x >= 229)
        *bar = (x - 229) / 18 + 5;
    else if (x >= 205)
        *bar = (x - 205) / 24 + 4;
    else if (x >= 173)
        *bar = (x - 173) / 32 + 3;
    else if (x >= 125)
        *bar = (x - 125) / 48 + 2;
    else if (x >= 61)
        *bar = (x - 50) / 85 + 1;
    else if (x > 20 && x < 50)
        *bar = (x - 20) / 30;
    else
        return false;
    return true;
}

// Load-cell volts to brake-shaft torque by the calibration. A calibration without a span (no
// calibration file, or two points at equal volts) reads 0 there instead of dividing by zero.
double CalibratedTorque(double v) {
    const double zero = Nm_zero, w1 = NmCalVolts_W1, w2 = NmCalVolts_W2, w3 = NmCalVolts_W3;
    const double t1 = NmCalibTorque1, t2 = NmCalibTorque2, t3 = NmCalibTorque3;
    auto line = [](double t0, double slopeTorque, double span, double dv) {
        return span == 0.0 ? 0.0 : t0 + slopeTorque / span * dv;
    };
    double t;
    if (Index_Calibration_Set == 0)
        t = line(0.0, t3, w3 - zero, v - zero);
    else if (v <= 0.0)
        t = v;
    else if (v <= w1)
        t = line(0.0, t1, w1 - zero, v - zero);
    else if (v <= w2)
        t = line(t1, t2 - t1, w2 - w1, v - w1);
    else
        t = line(t2, t3 - t2, w3 - w2, v - w2);
    return std::isfinite(t) ? t : 0.0;
}

} // namespace

SensorStateGuard::SensorStateGuard() {
    stateLock.lock();
}
SensorStateGuard::~SensorStateGuard() {
    stateLock.unlock();
}

void ResetSensorStates() {
    {
        const SensorStateGuard guard;
        st = ReaderStates{};
    }
    ResetAirFlowState();
    Simulation = 0;
}

// ---- channel accessors ----

int Get192Ch0(double* out) {
    return *out = Daq.Ch192[0], 1;
}
int Get192Ch1(double* out) {
    return *out = Daq.Ch192[1], 1;
}
int Get192Ch2(double* out) {
    return *out = Daq.Ch192[2], 1;
}
int Get192Ch5(double* out) {
    return *out = Daq.Ch192[5], 1;
}
int Get192Ch6(double* out) {
    return *out = Daq.Ch192[6], 1;
}
int Get192Ch7(double* out) {
    return *out = Daq.Ch192[7], 1;
}
int Get1112ACh1(double* out) {
    return *out = Daq.Ch1112A[1], 1;
}
int Get1112ACh2(double* out) {
    return *out = Daq.Ch1112A[2], 1;
}
int Get1112ACh3(double* out) {
    return *out = Daq.Ch1112A[3], 1;
}
int Get1112ACh4(double* out) {
    return *out = Daq.Ch1112A[4], 1;
}
int Get1112ACh5(double* out) {
    return *out = Daq.Ch1112A[5], 1;
}
int Get1112ACh6(double* out) {
    return *out = Daq.Ch1112A[6], 1;
}
int Get1112ACh7(double* out) {
    return *out = Daq.Ch1112A[7], 1;
}
int Get1112BCh0(double* out) {
    return *out = Daq.Ch1112B[0], 1;
}
int Get1112BCh1(double* out) {
    return *out = Daq.Ch1112B[1], 1;
}
int Get1112BCh2(double* out) {
    return *out = Daq.Ch1112B[2], 1;
}
int Get1112BCh3(double* out) {
    return *out = Daq.Ch1112B[3], 1;
}
int Get1112BCh4(double* out) {
    return *out = Daq.Ch1112B[4], 1;
}
int Get1112BCh5(double* out) {
    return *out = Daq.Ch1112B[5], 1;
}
int Get1112BCh6(double* out) {
    return *out = Daq.Ch1112B[6], 1;
}

int Get192Ch3(double* out) {
    const SensorStateGuard guard;
    const double x = Smooth(Daq.Ch192[3], st.baroVolts, 20);
    double mbar = 0.0;
    switch (TypeOfBarometricPressureSensor.load()) {
    case 0:
        mbar = (x / 5.0 + 0.1518) / 0.01059 * 10.0;
        break;
    case 1:
        mbar = (x * 22.2222222 + 10.5555556) * 10.0;
        break;
    case 2:
        mbar = (x * 18.75 + 30.625) * 10.0;
        break;
    default:
        break;
    }
    // The first 201 readings pass and seed the slow filter, so the barometer does not spend
    // minutes climbing from 0.
    if (st.baroCalls < 201) {
        ++st.baroCalls;
        st.baroMbar = mbar;
    } else {
        Smooth(mbar, st.baroMbar, 100);
    }
    *out = st.baroMbar;
    return 1;
}

int Get192Ch4(double* out) {
    *out = (Daq.Ch192[4] * 2.5 * 0.33 + 0.66) * 14.65;
    return 1;
}

int Get1112ACh0(double* out) {
    const SensorStateGuard guard;
    const double v = Daq.Ch1112A[0];
    double t = 0.0;
    if (v < 5.0) {
        const double ohms = v / ((5.0 - v) / 1000.0);
        if (ohms > 0.0 && ohms < 10000.0)
            t = 4000.0 / (4000.0 / 298.15 + std::log(ohms / 1000.0)) - 273.15;
    }
    *out = Smooth(t, st.ambientNtc, 10) - 7.0;
    return 1;
}

int Get1112BCh7(double* out) {
    const SensorStateGuard guard;
    const double h = Smooth((Daq2.Ch1112B[7] - 0.6) * 30.303030303030305, st.humidity, 40);
    *out = h < 1.0 ? 0.0 : h;
    return 1;
}

double GetRPM2() {
    const SensorStateGuard guard;
    return Smooth(Daq.Speed2 / 1000.0, st.rpm2, 6);
}

double GetVoltToBrake() {
    const SensorStateGuard guard;
    const double v = Smooth(Daq.BrakeVolts, st.brakeVolts, 6);
    return v < 0.1 ? 0.0 : v;
}

// ---- readers: link, TCP or 0 ----

namespace {

// The mean of r and the three readings before it, which r then joins.
double MeanOfFour(double r, double (&h)[3]) {
    const double mean = (r + h[0] + h[1] + h[2]) / 4.0;
    h[2] = h[1];
    h[1] = h[0];
    h[0] = r;
    return mean;
}

} // namespace

void RPMin(double* raw, double* speed) {
    if (RS232onoffA != 1) {
        FromLink(raw, Engine.RPMreal, &Engine.RPMslow);
        *speed = *raw;
        const SensorStateGuard guard;
        st.measuredRpm = *raw;
        return;
    }
    const SensorStateGuard guard;
    double r = Daq.FrameRpm;
    // Not a number would stay in the spike reference for the rest of the run.
    if (!(r >= 0.0)) r = 0.01;
    // A single count burst above 18000 rpm is a spike; the slow reference stands in for it.
    if (r > 18000.0 && st.rpmReference < 18000.0) r = st.rpmReference;
    st.rpmReference += (r - st.rpmReference) / 6.0;
    // Both histories move on every call, so that switching the simulation off or on never
    // mixes the two speeds in what the protections read.
    st.measuredRpm = MeanOfFour(r, st.measuredRpmHistory);
    const double shown = MeanOfFour(Simulation ? kSimulatedRpm : r, st.rpmHistory);
    Engine.RPMreal = Engine.RPMslow = *raw = *speed = shown;
}

double MeasuredRPM() {
    const SensorStateGuard guard;
    return st.measuredRpm;
}

void Nmin(double* torque) {
    if (!FromLink(torque, Engine.Nm)) return;
    // Outside the state lock: the correction factor is another module's.
    const double cf = Calc_CF();
    const SensorStateGuard guard;
    const double v = Smooth(Daq.TorqueVolts, st.torqueVolts, 3);
    double t = CalibratedTorque(v);
    if (Index_Calibration_Set != 0) t = Smooth(t, st.torqueThreeWeights, 10);
    t = t * cf * (2.0 - gearBoxEfficiency / 100.0);
    // Nothing that is not a number may enter the history: it would hold for eight ticks.
    if (!std::isfinite(t)) t = 0.0;
    double* h = st.torqueHistory;
    double sum = t;
    for (int i = 0; i < 7; ++i)
        sum += h[i];
    std::copy_backward(h, h + 6, h + 7);
    h[0] = t;
    Engine.Nm = *torque = std::min(sum / 8.0, 25000.0);
}

void GetCoolanttemp(double* out) {
    if (!FromLink(out, Engine.CoollantTemp, &Engine.CoollantIn)) return;
    const SensorStateGuard guard;
    double t = TypeOfCoolantSensor == 1 ? FetchModBusCoolTemp()
                                        : Smooth(CoolantConversion(Daq.Ch1112A[1]), st.coolant, 25);
    if (t < 0.1) t = 0.01;
    Engine.CoollantTemp = Engine.CoollantIn = *out = t;
}

void GetOiltemp(double* out) {
    if (!FromLink(out, Engine.OilTemp)) return;
    const SensorStateGuard guard;
    const double v = Daq.Ch1112A[3];
    double t = *out; // sensor types without a conversion keep the caller's value
    switch (NTC_OilSensor.load()) {
    case 0:
        t = 21.5 + (SenderOhms(v) - 1088.0) * 0.2634228187919463;
        break;
    case 1: // the oil sensor's own type says NTC, whatever the general type
        t = Calculate_NTC(v);
        break;
    case 2:
        t = 298.0 * std::pow(SenderOhms(v) / 1000.0, 0.4291845493562232) - 273.0;
        break;
    case 3:
        t = FetchModBusOilTemp();
        break;
    case 4:
        t = Current4to20(v);
        break;
    case 5:
        t = Calc_PT100_1_5V(v);
        break;
    case 6:
        t = Calc_PT100_0_5V(v);
        break;
    default:
        break;
    }
    t = std::max(t, -20.0);
    Engine.OilTemp = *out = Smooth(t, st.oilTemp, 25);
}

void GetPressureOil(double* out) {
    if (!FromLink(out, Engine.OilPressure)) return;
    const SensorStateGuard guard;
    const double x = Daq.Ch1112B[4] * 100.0;
    double bar = *out; // where the sender gives no value the caller's stays the new value
    switch (TypeOfOilPressSens.load()) {
    case 0:
        OilSenderBar(x, &bar);
        break;
    case 1:
        bar = (x / 100.0 - 0.5) / 4.0 * 10.0;
        break;
    case 2:
        bar = (x / 100.0 - 1.0) / 4.0 * 10.0;
        break;
    case 3:
        bar = FetchModBusOilPress();
        break;
    default:
        break;
    }
    if (OilPressSensOnOff == 0) bar = 0.0;
    bar = Fraction(bar, st.oilPressTenth, 10.0);
    bar = (bar + st.oilPressOut) / 2.0;
    st.oilPressOut = bar;
    Engine.OilPressure = *out = bar < -0.001 ? 0.001 : bar;
}

void GetManifoldPressure(double* out) {
    if (!FromLink(out, Engine.ManifoldPress)) return;
    const SensorStateGuard guard;
    const double v = std::round(Daq.Ch192[5] * 100.0) / 100.0;
    const int type = TypeOfManifoldSensor;
    // Before the standstill zero is taken the reader gives the volts: that is the zero.
    double mbar = v;
    if (InitPassed != 0) {
        mbar = Smooth(ManifoldPressureLaw(type, v, InitManifoldPressure), st.manifold, 40);
        if (type == 2) mbar = FetchModBusMAP() * 1000.0;
    }
    Engine.ManifoldPress = *out = mbar > 4000.0 ? 0.0001 : mbar;
}

void GetAuxtemp(double* out) {
    if (!FromLink(out, Engine.AuxTemp)) return;
    const SensorStateGuard guard;
    const double v = Daq.Ch1112A[7];
    const int type = TypeOfGenTempSensor;
    double t;
    if (type == 1 && ModBusData.ModBusEnable != 0) {
        t = FetchModBusIntakeTemp();
    } else {
        t = type == 2   ? Current4to20(v)
            : type == 5 ? Calc_PT100_1_5V(v)
            : type == 6 ? Calc_PT100_0_5V(v)
                        : CalculateBOSCH_NTC(v);
        t = Smooth(t, st.aux, 25);
    }
    // The auxiliary input is the energy balance's; without its recorder the display repeats
    // the coolant-out temperature.
    if (Panel[PanelEnergyRecorder] == 0) t = Engine.CoollantOut;
    Engine.AuxTemp = *out = t;
}

void GetExhaust1Temp(double* out) {
    if (!FromLink(out, Engine.Exhaust1)) return;
    const SensorStateGuard guard;
    double t = Smooth(ExhaustConversion(Daq.Ch1112B[0]), st.exhaust1, 50);
    if (t < 0.5) t = 0.01;
    if (TypeOfEGTSensor == 2 && ModBusData.ModBusEnable != 0) t = FetchModBusExhaustTemp();
    Engine.Exhaust1 = *out = t;
}

void GetExhaust2Temp(double* out) {
    if (!FromLink(out, Engine.Exhaust2)) return;
    const SensorStateGuard guard;
    const double t = Smooth(ExhaustConversion(Daq.Ch1112B[1]), st.exhaust2, 50);
    Engine.Exhaust2 = *out = std::max(t, 0.01);
}

void GetBrakeTemp(double* out) {
    if (!FromLink(out, Engine.BrakeTemp)) return;
    double t = BrakeConversion(Daq.Ch1112A[4], *out);
    if (BrakeTempSensOnOff == 0) t = 0.0;
    if (t < -30.0 || std::fabs(t) <= 0.001) t = 0.01;
    Engine.BrakeTemp = *out = t;
}

void GetThrottlepos(double* out, int rawMode) {
    if (!FromLink(out, Engine.ThrottlePos)) return;
    const double v = Daq.Ch192[6];
    const bool reversed = Throttle.Reversed != 0;
    if (rawMode == 1) {
        if (!reversed) *out = v;
        return;
    }
    const SensorStateGuard guard;
    const double lo = Throttle.MinimumValue, span = Throttle.MaximumValue - lo;
    // An uncalibrated sensor (equal end volts) reads closed rather than infinity.
    const double p = Smooth(span == 0.0 ? 0.0 : 10.0 * (v - lo) / span, st.throttle, 10);
    Engine.ThrottlePos = *out = reversed ? 10.0 - p : p;
}

void GetTempAmbient(double* out) {
    if (!FromLink(out, Engine.AmbientTemp)) return;
    const SensorStateGuard guard;
    double t = 0.0;
    Get1112ACh0(&t);
    t = Smooth(t, st.ambient, 6);
    if (t < -20.0)
        t = -20.0;
    else if (t > 100.0)
        t = 0.01;
    Engine.AmbientTemp = *out = t;
}

void GetRemotepot(double* out) {
    if (!FromLink(out, Engine.RemotePot)) return;
    const SensorStateGuard guard;
    double x = FilterInput(Daq2.Ch192[2], st.remoteHeld, 4);
    // Dead band: the potentiometer's value changes only when it moved by more than about one
    // step of the converter.
    if (std::fabs(x - st.remoteHeld) > 0.00732)
        st.remoteHeld = x;
    else
        x = st.remoteHeld;
    if (x < 0.0) x = 0.01;
    Engine.RemotePot = *out = Smooth(x, st.remote, 3);
}

void FFin(double* out) {
    if (!FromLink(out, Engine.FuelWeight)) return;
    const SensorStateGuard guard;
    double w = Daq.FuelScaleVolts * 100.0;

    double f = Smooth(Daq.FuelFreq - FuelFlowMeter.ZeroFreq, st.fuelFrequency, 20);
    if (f < 0.01) f = 0.0;
    FuelFlowMeter.Frequency = f;
    const double impulses = FuelFlowMeter.ImpulsesPerLiter;
    const double massFlow = impulses == 0.0 ? 0.0 : FuelFlowMeter.DensityFuel / impulses * f;
    FuelFlowMeter.MassFlow = massFlow;
    FuelFlowMeter.Total = FuelFlowMeter.Total + massFlow / 10.0;

    if (SoftFuelCal.UseFiltering != 0) w = Smooth(w, st.fuelWeight, 40);
    if (FuelWT <= 0.0) {
        w /= 100.0;
        const double cell = SoftFuelCal.ExtVolt * SoftFuelCal.LoadcellSensitivity / 1000.0;
        const double amplified = SoftFuelCal.AmplifierValue * cell;
        double perGram = amplified / (SoftFuelCal.LoadcellRangeKg * 1000.0);
        // An unset cell range or gain gives no scale: the weight reads empty, never infinity.
        if (!std::isfinite(perGram)) perGram = 0.0;
        SoftFuelCal.CellFullScale = cell;
        SoftFuelCal.AmplifiedFullScale = amplified;
        SoftFuelCal.VoltsPerGram = perGram;
        w = perGram == 0.0
                ? 0.0
                : (w - SoftFuelCal.ZeroVolt) / perGram - SoftFuelCal.FuelTankWeightInGrams;
    } else {
        w = (w - NmPlainMin_FF) * ampli_fact_FF;
    }
    if (w > 100000.0) w = 100000.0;
    if (!(w >= 0.9)) w = 0.0001;
    Engine.FuelWeight = *out = w;
}

void GetBaroPressure(double* out) {
    if (!FromLink(out, Engine.BarPress)) return;
    const SensorStateGuard guard;
    double p = 0.0;
    Get192Ch3(&p);
    p = Fraction(p, st.baro, 6.0);
    Engine.BarPress = *out = p < 200.0 ? 0.01 : p;
}

void GetRHU_Humidity(double* out) {
    if (!FromLink(out, Engine.Humidity)) return;
    double h = 0.0;
    Get1112BCh7(&h);
    Engine.Humidity = *out = h;
}

void GetRoomTemp(double* out) {
    if (!FromLink(out, Engine.RoomTemp)) return;
    const SensorStateGuard guard;
    double t = 0.0;
    Get1112ACh0(&t);
    Engine.RoomTemp = *out = Fraction(t, st.room, 10.0);
}

// ---- readers: frame ----

void GetCoolanttemp_OUT(double* out) {
    const SensorStateGuard guard;
    const double t = Smooth(CoolantConversion(Daq.Ch1112A[2]), st.coolantOut, 25);
    Engine.CoollantOut = *out = std::max(t, 0.1);
}

void GetFuelTemp(double* out) {
    const SensorStateGuard guard;
    const double t = Smooth(GeneralTempConversion(Daq.Ch1112A[6]), st.fuelTemp, 6);
    Engine.FuelTemp = *out = std::max(t, 0.1);
}

void GetIntakeAirTemp(double* out) {
    const SensorStateGuard guard;
    const double t = Smooth(GeneralTempConversion(Daq.Ch1112A[5]), st.intakeAir, 25);
    Engine.IntakeAirTemp = *out = std::max(t, 0.1);
}

void GetWaterFlow(double* out) {
    const SensorStateGuard guard;
    const double k = TypeOfWaterFlowSensor == 1 ? WaterFlow.KfactorSensor.load()
                                                : WaterFlow.PulsesPerLitre.load();
    const double f = Smooth(Daq.FlowFreq, st.waterFrequency, 10);
    // A sensor without pulses per litre measures nothing rather than infinity.
    const double flow = Smooth(k == 0.0 ? 0.0 : f / k * 60.0, st.waterFlow, 6);
    Engine.WaterFlowRate = *out = flow < 0.1 ? 0.01 : flow;
}

void GetExhaustPressure(double* out) {
    const SensorStateGuard guard;
    Engine.ExhaustPress = *out =
        Smooth(CalculateManifoldPressure(Daq.Ch1112B[5]), st.exhaustPress, 40);
}

void GetBrakeTemp2(double* out) {
    double t = BrakeConversion(Daq.Ch1112A[7], *out);
    if (BrakeTempSensOnOff == 0) t = 0.0;
    Engine.BrakeTemp2 = *out = t;
}
