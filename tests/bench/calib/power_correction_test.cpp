// The correction factor of each standard, the rule that only a plausible pressure gives a new
// factor, and the air temperature it takes.

#include "calib_fixture.h"

#include <cmath>
#include <limits>

namespace {

struct FactorCase {
    const char* name;
    int standard;
    double T; // degC
    double p; // mbar
    double expected;
};

// Reference points of the standards and points worked out by hand from the formulas. The
// saturation vapour pressure is 6.1078 mbar at 0 degC and 31.67489286 mbar at 25 degC.
const FactorCase kFactorCases[] = {
    {"None", 0, 35.0, 700.0, 1.0},
    {"DinAtItsReference", 1, 20.0, 1013.25, 1.0},
    {"DinWarmLowPressure", 1, 30.0, 990.0, 1.040803926331},
    {"DinColdHighPressure", 1, 10.0, 1030.0, 0.966804794132},
    {"JisAtDryAir990And25", 2, 25.0, 990.0 + 31.6748928606, 1.0},
    {"IsoAt0DegreesDryAir990", 3, 0.0, 996.1078, 0.948785043184},
    {"IsoWarmLowPressure", 3, 30.0, 990.0, 1.064541215512},
    {"SaeJ1349AtItsReference", 4, 25.0, 1003.0, 1.0},
    {"SaeJ1349WarmLowPressure", 4, 30.0, 990.0, 1.021589727676},
    {"SaeJ1940Cold", 5, 10.0, 950.0, 1.034703508450},
    {"SaeJ1995AtDryAir990And25", 6, 25.0, 990.0 + 31.6748928606, 1.0},
    {"SaeJ1995Hot", 6, 35.0, 1000.0, 1.078375819388},
};

class FactorTable : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FactorTable, GivesTheStandardsFactor) {
    const FactorCase& c = GetParam();
    double f = -1.0;
    ASSERT_TRUE(CorrectionFactorFor(c.standard, c.T, c.p, &f));
    EXPECT_NEAR(f, c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(PowerCorrection, FactorTable, ::testing::ValuesIn(kFactorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PowerCorrection, ReferencePointsAreExactlyOne) {
    double din = 0.0, sae = 0.0;
    ASSERT_TRUE(CorrectionFactorFor(1, 20.0, 1013.25, &din));
    ASSERT_TRUE(CorrectionFactorFor(4, 25.0, 1003.0, &sae));
    EXPECT_EQ(din, 1.0);
    EXPECT_EQ(sae, 1.0);
}

TEST(PowerCorrection, JisIsoAndSaeJ1940AreOneFormula) {
    for (double T : {-10.0, 0.0, 23.0, 41.5}) {
        for (double p : {870.0, 1001.3, 1040.0}) {
            double f2 = 0.0, f3 = 0.0, f5 = 0.0;
            ASSERT_TRUE(CorrectionFactorFor(2, T, p, &f2));
            ASSERT_TRUE(CorrectionFactorFor(3, T, p, &f3));
            ASSERT_TRUE(CorrectionFactorFor(5, T, p, &f5));
            EXPECT_EQ(f2, f3);
            EXPECT_EQ(f2, f5);
        }
    }
}

TEST(PowerCorrection, SaturationVapourPressure) {
    EXPECT_DOUBLE_EQ(SaturationVapourPressure(0.0), 6.1078);
    EXPECT_NEAR(SaturationVapourPressure(25.0), 31.6748928606, 1e-9);
}

TEST(PowerCorrection, ImplausibleReadingsGiveNoFactor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int standard;
        double T, p;
    } cases[] = {
        {1, 20.0, 0.0},     // first tick: nothing read yet
        {4, 20.0, 0.01},    // the barometric reader's floor
        {2, 20.0, 199.9},   // just under the plausible range
        {6, 20.0, 0.01},    // would divide by p - pw < 0
        {3, 100.0, 1000.0}, // at 100 degC the vapour pressure (1014 mbar) exceeds p
        {1, 100.0, 1000.0}, // also for the standards that do not subtract it
        {5, nan, 1000.0},    {1, 20.0, nan},
        {4, -300.0, 1000.0}, // below absolute zero: no square root
        {7, 20.0, 1000.0},   // no such standard
        {-1, 20.0, 1000.0},
    };
    for (const auto& c : cases) {
        double f = 123.0;
        EXPECT_FALSE(CorrectionFactorFor(c.standard, c.T, c.p, &f))
            << "standard " << c.standard << " T " << c.T << " p " << c.p;
        EXPECT_EQ(f, 123.0);
    }
    double f = 0.0;
    EXPECT_TRUE(CorrectionFactorFor(2, 20.0, 200.0, &f)) << "200 mbar is plausible";
}

using CalcCF = calibtest::CalibFixture;

TEST_F(CalcCF, FirstTicksWithoutPressureGiveOne) {
    for (int standard = 1; standard <= 6; ++standard) {
        CorFact = standard;
        BaroMetPress = 0.0;
        EXPECT_EQ(Calc_CF(), 1.0) << standard;
        BaroMetPress = 0.01;
        EXPECT_EQ(Calc_CF(), 1.0) << standard;
        EXPECT_EQ(Engine.CF, 1.0);
    }
}

TEST_F(CalcCF, KeepsTheLastValidFactorWhileThePressureIsImplausible) {
    CorFact = 1;
    RoomTemp = 30.0;
    BaroMetPress = 990.0;
    const double valid = Calc_CF();
    EXPECT_NEAR(valid, 1.040803926331, 1e-9);

    for (double p : {0.01, 150.0, std::numeric_limits<double>::quiet_NaN()}) {
        BaroMetPress = p;
        EXPECT_EQ(Calc_CF(), valid);
        EXPECT_EQ(Engine.CF, valid);
    }
    CorFact = 9; // out of range: the factor stays too
    BaroMetPress = 1013.25;
    EXPECT_EQ(Calc_CF(), valid);

    CorFact = 1;
    RoomTemp = 20.0;
    EXPECT_EQ(Calc_CF(), 1.0) << "a plausible reading gives a new factor at once";
}

TEST_F(CalcCF, FollowsThePressureAndTemperatureGiven) {
    CorFact = 4;
    RoomTemp = 30.0;
    BaroMetPress = 990.0;
    EXPECT_NEAR(Calc_CF(), 1.021589727676, 1e-9);
    RoomTemp = 25.0;
    BaroMetPress = 1003.0;
    EXPECT_EQ(Calc_CF(), 1.0);
    CorFact = 0;
    BaroMetPress = 0.0;
    EXPECT_EQ(Calc_CF(), 1.0);
}

TEST_F(CalcCF, IntakeAirTemperatureReplacesTheRoomTemperatureWhenChosen) {
    CorFact = 1;
    BaroMetPress = 990.0;
    RoomTemp = 20.0;
    Engine.IntakeAirTemp = 30.0;
    AuxTempCorr = 1;
    EXPECT_NEAR(Calc_CF(), 1.040803926331, 1e-9);
    EXPECT_EQ(RoomTemp, 30.0);

    AuxTempCorr = 0;
    RoomTemp = 20.0;
    EXPECT_NEAR(Calc_CF(), 1013.25 / 990.0, 1e-12);
    EXPECT_EQ(RoomTemp, 20.0);
}

} // namespace
