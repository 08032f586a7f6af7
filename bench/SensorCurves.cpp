#include "bench/SensorCurves.h"

#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/ProgramRun.h"
#include "bench/SensorChannels.h"
#include "platform/maths/maths.h"
#include "settings/SensorConfig.h"

#include <array>
#include <cmath>
#include <span>

// ---- temperatures ----

namespace {

// The NTC curve: four straight pieces that meet at 70 degC (1.54 V), 80 (1.25 V) and 100
// (0.82 V). 5.0 V is an open input and reads as a token 0.001; above 5 V reads 0.
double NtcCurve(double v) {
    if (v > 5.0) return 0.0;
    if (v < 0.0 || v == 5.0) return 0.001;
    if (v >= 1.54) return 70.0 + (v - 1.54) / -0.039;
    if (v >= 1.25) return 80.0 + (v - 1.25) / -0.029;
    if (v >= 0.82) return 100.0 + (v - 0.82) / -0.0215;
    return 140.0 + (v - 0.34) / -0.012;
}

double Pt100Scaling(const PT100Range& r, double v) {
    const double minV = r.minVoltage, maxV = r.maxVoltage, minT = r.minTemp, maxT = r.maxTemp;
    // A range with equal voltages cannot be scaled; it reads its lower temperature rather
    // than infinity.
    if (maxV == minV) return minT;
    return minT + (v - minV) * (maxT - minT) / (maxV - minV);
}

} // namespace

double Calculate_NTC(double volts) {
    return NtcCurve(volts);
}

double CalculateBOSCH_NTC(double volts) {
    switch (TypeOfGenTempSensor.load()) {
    case 0:
        return NtcCurve(volts);
    case 1:
        return (volts / 250.0 - 0.008) * 9375.0;
    default:
        return 0.0;
    }
}

double Calc_PT100_0_5V(double volts) {
    return Pt100Scaling(PT100[0], volts);
}
double Calc_PT100_1_5V(double volts) {
    return Pt100Scaling(PT100[1], volts);
}

// ---- pressures ----

double ManifoldPressureLaw(int sensorType, double v, double z) {
    switch (sensorType) {
    case 1:
        return (v - z) * 912.5;
    case 3:
        return (v - z) * 824.0;
    default: {
        // +800 mbar at 3.4339 V and -700 mbar at 0.498 V whatever the zero; a zero lying on
        // either end leaves that side without a span and reads 0 there.
        const double span = v >= z ? 3.4339 - z : z - 0.498;
        if (span == 0.0) return 0.0;
        return (v >= z ? 800.0 : 700.0) / span * (v - z);
    }
    }
}

double CalculateManifoldPressure(double volts) {
    if (InitPassed == 0) return 0.0;
    return ManifoldPressureLaw(TypeOfManifoldSensor, volts, InitManifoldPressureExhaust);
}

// ---- air mass ----

namespace {

struct AirMassTable {
    std::span<const double> volts;
    std::span<const double> kgh;
};

constexpr std::array<double, 10> k106Volts = {0.1498, 0.72,  0.8134, 1.0055, 1.405,
                                              1.9252, 2.586, 3.5218, 4.1819, 4.7366};
constexpr std::array<double, 10> k106Kgh = {0, 8, 10, 15, 30, 60, 120, 250, 370, 480};

constexpr std::array<double, 40> k503Volts = {
    0.1237, 0.4151, 0.4734, 0.5204, 0.5673, 0.6081, 0.6486, 0.7193, 0.8096, 0.9372,
    1.15,   1.3996, 1.4718, 1.6017, 1.7729, 1.9232, 2.0587, 2.1841, 2.341,  2.4809,
    2.6641, 2.8299, 2.9809, 3.1209, 3.2547, 3.3828, 3.5051, 3.6228, 3.7757, 3.9242,
    4.199,  4.4452, 4.5628, 4.6774, 4.9002, 5.0364, 5.2242, 5.2546, 5.3109, 5.4487};
constexpr std::array<double, 40> k503Kgh = {0,   5,   6,   7,   8,   9,   10,  12,  15,  20,
                                            30,  45,  50,  60,  75,  90,  105, 120, 140, 160,
                                            190, 220, 250, 280, 310, 340, 370, 400, 440, 480,
                                            560, 640, 680, 720, 800, 850, 918, 930, 950, 1000};

constexpr std::array<double, 41> k440Volts = {
    0.1,    0.1454, 0.3109, 0.4227, 0.502,  0.5436, 0.588,  0.6359, 0.6877, 0.7421, 0.9962,
    1.2503, 1.3047, 1.3565, 1.4044, 1.4487, 1.4904, 1.5696, 1.6814, 1.847,  2.1159, 2.4131,
    2.496,  2.6449, 2.8315, 2.991,  3.1328, 3.2616, 3.4112, 3.5428, 3.7164, 3.8672, 4.0015,
    4.1227, 4.233,  4.3354, 4.4304, 4.5188, 4.7295, 4.912,  5.0771};
constexpr std::array<double, 41> k440Kgh = {-21.7, -20, -15, -12, -10, -9,  -8,  -7,  -6,  -5,  0,
                                            5,     6,   7,   8,   9,   10,  12,  15,  20,  30,  45,
                                            50,    60,  75,  90,  105, 120, 140, 160, 190, 220, 250,
                                            280,   310, 340, 370, 400, 480, 560, 640};

// Straight lines between neighbouring table points: a single polynomial through all 40 points
// swings by hundreds of thousands of kg/h near the table ends.
bool FromTable(const AirMassTable& t, double v, double* kgh) {
    return maths::interpolateLinear(t.volts, t.kgh, v, kgh);
}

// Readings outside the sensor's plausible span are shown as a token 0.01.
double Floored(double kgh, double lowest) {
    if (kgh > 1000.0 || kgh < lowest) return 0.01;
    return kgh;
}

} // namespace

double Calculate_AirFlow_Type_0_280_217_106(double volts) {
    double kgh = 0.0;
    FromTable({k106Volts, k106Kgh}, volts, &kgh);
    return Floored(kgh, 0.5);
}

double Calculate_AirFlow_Type_0_280_217_503(double volts) {
    const double v = volts;
    // Maker's fit of this type; it stands only when the table cannot be used.
    double kgh = 21.929 - 17.433 * v + 9.2359 * v * v - 1.5052 * std::pow(v, 3) +
                 0.1246 * std::pow(v, 4) - 0.0048 * std::pow(v, 5) + 0.00007 * std::pow(v, 6);
    FromTable({k503Volts, k503Kgh}, volts, &kgh);
    return Floored(kgh, 0.01);
}

double Calculate_AirFlow_Type_0_280_218_440(double volts) {
    double kgh = 0.0;
    FromTable({k440Volts, k440Kgh}, volts, &kgh);
    return Floored(kgh, 0.5);
}

namespace {
double airFlowState = 0.0;
}

void ResetAirFlowState() {
    const SensorStateGuard guard;
    airFlowState = 0.0;
}

void GetAirFlow(double* out) {
    double v = 0.0;
    Get192Ch7(&v);
    double kgh = 0.0;
    switch (TypeOfAirFlowSensor.load()) {
    case 0:
        kgh = Calculate_AirFlow_Type_0_280_217_106(v);
        break;
    case 1:
        kgh = Calculate_AirFlow_Type_0_280_217_503(v);
        break;
    case 2:
        kgh = Calculate_AirFlow_Type_0_280_218_440(v);
        break;
    default:
        break;
    }
    const SensorStateGuard guard;
    airFlowState = FilterInput(kgh, airFlowState, 20);
    Engine.AirFlow = *out = airFlowState;
}
