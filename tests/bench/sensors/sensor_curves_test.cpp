/*
 * Checks how sensor voltages become temperatures, exhaust pressures and air mass, mostly through
 * tables of volts and expected results. Where a conversion depends on a global for its sensor
 * type, range or zero, the test sets that global before the call. The last test covers the whole
 * path instead: a voltage placed in the Daq frame passes through GetAirFlow's type choice and
 * smoothing and ends in Engine.AirFlow.
 */
#include "sensors_fixture.h"

#include <cmath>

namespace {

struct VoltsCase {
    double volts;
    double expected;
};

} // namespace

using SensorCurves = SensorTest;

TEST_F(SensorCurves, NtcCurveAtItsJointsAndEnds) {
    // Temperature falls as voltage rises: 4.9 V gives about -16.15 and 0 V about 168.33.
    const VoltsCase cases[] = {
        {5.0, 0.001},                        // open input
        {5.1, 0.0},                          // above the converter's range
        {-0.1, 0.001},                       // below it
        {4.9, 70.0 + (4.9 - 1.54) / -0.039}, // top piece
        {1.54, 70.0},
        {1.25, 80.0},
        {0.82, 100.0},
        {0.34, 140.0},
        {1.54 - 1e-9, 70.0},
        {1.25 - 1e-9, 80.0},
        {0.82 - 1e-9, 100.0}, // no steps at the joints
        {0.0, 140.0 + 0.34 / 0.012},
    };
    for (const auto& c : cases) {
        // The points 1e-9 V below a joint move the result by less than 1e-7 on these slopes, so
        // 1e-6 lets them pass but catches a step.
        EXPECT_NEAR(Calculate_NTC(c.volts), c.expected, 1e-6) << c.volts;
        // Type 0 makes the general sensor follow the same curve as the brake sensor.
        TypeOfGenTempSensor = 0;
        EXPECT_NEAR(CalculateBOSCH_NTC(c.volts), c.expected, 1e-6) << c.volts;
    }
}

TEST_F(SensorCurves, GeneralSensorByType) {
    TypeOfGenTempSensor = 1; // 4-20 mA across 250 ohm, with its own 0.008 offset
    // 1 V is 0.004 A, so the result is -0.004 * 9375 = -37.5; negative values are not clamped.
    EXPECT_DOUBLE_EQ(CalculateBOSCH_NTC(1.0), (1.0 / 250 - 0.008) * 9375);
    EXPECT_DOUBLE_EQ(CalculateBOSCH_NTC(5.0), 112.5);
    TypeOfGenTempSensor = 2;
    EXPECT_EQ(CalculateBOSCH_NTC(1.0), 0.0);
    EXPECT_EQ(Calculate_NTC(1.54), 70.0); // the brake curve ignores the general type
}

TEST_F(SensorCurves, Pt100RangesScaleLinearly) {
    EXPECT_DOUBLE_EQ(Calc_PT100_0_5V(2.5), 100.0);
    EXPECT_DOUBLE_EQ(Calc_PT100_1_5V(3.0), 75.0);
    // Index 1 holds the range of the 1-5 V conversion, index 0 that of the 0-5 V one.
    SetRange(1, 1.0, 5.0, -50.0, 150.0);
    EXPECT_DOUBLE_EQ(Calc_PT100_1_5V(1.0), -50.0);
    EXPECT_DOUBLE_EQ(Calc_PT100_1_5V(3.0), 50.0);
    EXPECT_DOUBLE_EQ(Calc_PT100_1_5V(5.0), 150.0);
    SetRange(0, 2.0, 2.0, 10.0, 90.0); // no span: its lower temperature, never infinity
    EXPECT_EQ(Calc_PT100_0_5V(3.0), 10.0);
}

TEST_F(SensorCurves, ExhaustPressureAgainstTheStandstillZero) {
    InitManifoldPressureExhaust = 1.2;
    TypeOfManifoldSensor = 0;
    EXPECT_EQ(CalculateManifoldPressure(3.0), 0.0) << "no zero taken yet";

    // Without this flag the conversion returns 0 whatever the voltage.
    InitPassed = 1;
    // For type 0 the zero splits the scale in two: the ends stay at 800 and -700 wherever it lies,
    // and only the slopes change. With the zero at 1.2, 2.0 V gives about 286.5. Types 1 and 3 use
    // a fixed slope from the zero, 912.5 and 824 per volt.
    struct Case {
        int type;
        double zero, volts, expected;
    } cases[] = {
        {0, 1.2, 3.4339, 800.0}, {0, 1.2, 0.498, -700.0}, {0, 2.0, 3.4339, 800.0},
        {0, 2.0, 0.498, -700.0}, {0, 1.2, 1.2, 0.0},      {0, 1.2, 2.0, 800.0 / 2.2339 * 0.8},
        {5, 1.2, 3.4339, 800.0}, {1, 1.2, 2.2, 912.5},    {3, 1.2, 2.2, 824.0},
        {1, 1.2, 0.2, -912.5},   {0, 3.4339, 4.0, 0.0}, // zero on the upper end: no span
    };
    for (const auto& c : cases) {
        TypeOfManifoldSensor = c.type;
        InitManifoldPressureExhaust = c.zero;
        EXPECT_NEAR(CalculateManifoldPressure(c.volts), c.expected, 1e-9)
            << "type " << c.type << " zero " << c.zero << " at " << c.volts;
    }
}

TEST_F(SensorCurves, AirMassReadsItsTableAndStraightLinesBetween) {
    struct Case {
        double (*law)(double);
        double volts, expected;
    } cases[] = {
        {Calculate_AirFlow_Type_0_280_217_106, 0.1498, 0.01}, // table 0, under the 0.5 floor
        {Calculate_AirFlow_Type_0_280_217_106, 0.72, 8.0},
        {Calculate_AirFlow_Type_0_280_217_106, 4.7366, 480.0},
        {Calculate_AirFlow_Type_0_280_217_106, (1.405 + 1.9252) / 2, 45.0},
        {Calculate_AirFlow_Type_0_280_217_503, 0.1237, 0.01},
        {Calculate_AirFlow_Type_0_280_217_503, 0.4151, 5.0},
        {Calculate_AirFlow_Type_0_280_217_503, 2.9809, 250.0},
        {Calculate_AirFlow_Type_0_280_217_503, 5.4487, 1000.0}, // the top, not above 1000
        {Calculate_AirFlow_Type_0_280_217_503, 5.6, 0.01},      // beyond: above 1000
        {Calculate_AirFlow_Type_0_280_218_440, 0.1, 0.01},      // -21.7
        {Calculate_AirFlow_Type_0_280_218_440, 0.9962, 0.01},   // 0
        {Calculate_AirFlow_Type_0_280_218_440, 1.2503, 5.0},
        {Calculate_AirFlow_Type_0_280_218_440, 5.0771, 640.0},
        // The case that swung to about -188 887 with one polynomial through all 41 points.
        {Calculate_AirFlow_Type_0_280_218_440, 4.6,
         400.0 + 80.0 * (4.6 - 4.5188) / (4.7295 - 4.5188)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.law(c.volts), c.expected, 1e-9) << c.volts;
}

TEST_F(SensorCurves, AirMassRisesSteadilyAcrossEachTable) {
    struct Range {
        double (*law)(double);
        double from, to;
    } ranges[] = {{Calculate_AirFlow_Type_0_280_217_106, 0.8, 4.7366},
                  {Calculate_AirFlow_Type_0_280_217_503, 0.2, 5.4487},
                  {Calculate_AirFlow_Type_0_280_218_440, 1.2, 5.0771}};
    for (const auto& r : ranges) {
        double previous = r.law(r.from);
        // The upper limit matters: just past 5.4487 V the second law drops to 0.01, which would
        // break the rising check.
        for (double v = r.from; v <= r.to; v += 0.005) {
            const double kgh = r.law(v);
            ASSERT_GE(kgh, previous) << v;
            ASSERT_LE(kgh, 1000.0) << v;
            previous = kgh;
        }
    }
}

TEST_F(SensorCurves, AirFlowReaderPicksTheTypeAndSmooths) {
    RS232onoffA = 0; // the air mass always comes from the frame
    Daq.Ch192[7] = 0.72;
    const struct {
        int type;
        double expected;
    } cases[] = {{0, 8.0 / 20}, {1, Calculate_AirFlow_Type_0_280_217_503(0.72) / 20}, {7, 0.001}};
    for (const auto& c : cases) {
        // The smoothing state outlives a call, so without a reset the second case would start from
        // the first one's 0.4.
        ResetSensorStates();
        TypeOfAirFlowSensor = c.type;
        // One call from zero moves a twentieth of the way to the input: 8.0 gives 0.4. Type 7
        // shows the filter's smallest step, 0.001.
        const double out = Once(GetAirFlow);
        EXPECT_NEAR(out, c.expected, 1e-12) << c.type;
        EXPECT_EQ(Engine.AirFlow, out);
    }
    ResetSensorStates();
    TypeOfAirFlowSensor = 2;
    Daq.Ch192[7] = 4.0015;
    // Settling stops within 0.001 of the input, hence the wider tolerance.
    EXPECT_NEAR(Settle(GetAirFlow), 250.0, 0.002);
    EXPECT_NEAR(Engine.AirFlow, 250.0, 0.002);
}
