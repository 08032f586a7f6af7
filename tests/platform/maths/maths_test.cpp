/*
 * Checks linear interpolation over a table of points and the choice of round axis steps against
 * numbers that can be worked out by hand. The interpolation tests share one small table, mostly
 * through a helper that also demands success. The axis tests run rows of inputs and expected
 * results through niceAxis in its two modes, one widening the range to round ends and one keeping
 * the ends given. The last test covers the step sizes by themselves. The value streamed after a
 * check names the row that failed.
 */
#include "platform/maths/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The spacing is uneven and the slopes differ (10, -10, -5), so picking the wrong segment gives a
// wrong value.
const std::vector<double> kX = {0.0, 1.0, 3.0, 4.0};
const std::vector<double> kY = {10.0, 20.0, 0.0, -5.0};

double at(double x) {
    // NaN equals nothing, so a call that returned true without writing its result would still fail
    // the comparison.
    double r = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(maths::interpolateLinear(kX, kY, x, &r));
    return r;
}

} // namespace

TEST(InterpolateLinear, TablePointsReadTheirOwnValues) {
    for (std::size_t i = 0; i < kX.size(); ++i)
        EXPECT_EQ(at(kX[i]), kY[i]) << kX[i];
}

TEST(InterpolateLinear, BetweenPointsFollowsTheSegment) {
    struct Case {
        // At 2.5 the segment from (1, 20) to (3, 0) gives 20 - 10 * 1.5 = 5.
        double x, y;
    } cases[] = {{0.5, 15.0}, {2.0, 10.0}, {2.5, 5.0}, {3.5, -2.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(at(c.x), c.y) << c.x;
}

TEST(InterpolateLinear, OutsideTheTableContinuesTheEndSegments) {
    // The first segment's slope of 10 gives 10 - 10 = 0 at -1; the last one's slope of -5 gives -5
    // - 2 * 5 = -15 at 6.
    EXPECT_DOUBLE_EQ(at(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(at(6.0), -15.0);
}

TEST(InterpolateLinear, RefusesTablesItCannotUse) {
    // A marker: it must still be 7 after all the refusals, so a refused call leaves the caller's
    // result alone.
    double r = 7.0;
    const std::vector<double> one = {1.0};
    const std::vector<double> flat = {0.0, 1.0, 1.0};
    const std::vector<double> falling = {2.0, 1.0};
    const std::vector<double> three = {1.0, 2.0, 3.0};
    EXPECT_FALSE(maths::interpolateLinear(one, one, 1.0, &r));
    // 0.5 lies in the sound first segment, so a repeated x anywhere refuses the whole table.
    EXPECT_FALSE(maths::interpolateLinear(flat, three, 0.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(falling, one, 1.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(kX, three, 1.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(kX, kY, std::nan(""), &r));
    EXPECT_EQ(r, 7.0);
}

// A step of 1, 2 or 5 times a power of ten.
bool round125(double step) {
    // Scales a positive step to its leading figure: 200 / 10^2 = 2. The 1e-9 keeps a logarithm
    // that lands just under a whole number from dropping a decade, which would turn 1 into 10.
    const double f = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::abs(f - 1) < 1e-9 || std::abs(f - 2) < 1e-9 || std::abs(f - 5) < 1e-9;
}

TEST(NiceAxis, EnclosesTheDataAtARoundStep) {
    const struct Case {
        const char* what;
        double lo, hi;
        int most;
        // The expected result. With 12 divisions allowed, steps of 200 run from 2800 to 5200 in
        // exactly 12; with 10 allowed they no longer fit, and 500 is the next step.
        double min, max, step;
    } cases[] = {
        {"a measured speed sweep", 2999.7, 5000.9, 12, 2800, 5200, 200},
        {"the same in fewer divisions", 2999.7, 5000.9, 10, 2500, 5500, 500},
        {"torque over 7 Nm", 140.2, 147, 10, 140, 147, 1},
        {"power", 44.6, 74.3, 12, 40, 75, 5},
        {"ends already round stay", 0, 8000, 10, 0, 8000, 1000},
        {"below zero", -3.2, 7.9, 10, -4, 8, 2},
        {"small values", 0.0123, 0.0871, 10, 0.01, 0.09, 0.01},
        {"one value grows around itself", 50, 50, 10, 45, 55, 1},
        {"zero alone", 0, 0, 10, -1, 1, 0.2},
        {"reversed ends", 10, 0, 5, 0, 10, 2},
        {"not finite", std::nan(""), 3, 10, 0, 1, 0.1},
        {"at most one division", 3, 7, 1, 0, 10, 10},
    };
    for (const Case& c : cases) {
        const maths::AxisTicks t = maths::niceAxis(c.lo, c.hi, c.most, true);
        EXPECT_DOUBLE_EQ(t.min, c.min) << c.what;
        EXPECT_DOUBLE_EQ(t.max, c.max) << c.what;
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.what;
        EXPECT_DOUBLE_EQ(t.first, t.min) << c.what;
        EXPECT_LE(t.divisions, std::max(1, c.most)) << c.what;
        EXPECT_DOUBLE_EQ(t.min + t.divisions * t.step, t.max) << c.what;
        EXPECT_TRUE(round125(t.step)) << c.what;
    }
}

TEST(NiceAxis, AFixedRangeIsNumberedAtTheStepsMultiplesInsideIt) {
    const struct Case {
        const char* what;
        double lo, hi;
        int most;
        double first, step;
        // Counts whole steps between the first and last multiple inside the range: 142 to 148 by 1
        // is 6, although the range runs from 141.9 to 148.8.
        int divisions;
    } cases[] = {
        {"a range from the data's extremes", 2999.7, 5000.9, 10, 3000, 500, 4},
        {"operator's range", 0, 8000, 10, 0, 1000, 8},
        {"odd ends", 141.9, 148.8, 10, 142, 1, 6},
        {"room for two", 0, 700, 2, 0, 500, 1},
    };
    for (const Case& c : cases) {
        const maths::AxisTicks t = maths::niceAxis(c.lo, c.hi, c.most, false);
        EXPECT_DOUBLE_EQ(t.min, c.lo) << c.what;
        EXPECT_DOUBLE_EQ(t.max, c.hi) << c.what;
        EXPECT_DOUBLE_EQ(t.first, c.first) << c.what;
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.what;
        EXPECT_EQ(t.divisions, c.divisions) << c.what;
    }
}

TEST(NiceAxis, StepsClimbOneTwoFive) {
    const struct {
        // An excess of 1e-10 over a round step must not push it up to 2, and zero or a negative
        // raw step gives 1.
        double raw, nice, coarser;
    } cases[] = {{0.7, 1, 2}, {1, 1, 2},        {1.0000000001, 1, 2},
                 {1.3, 2, 5}, {240, 500, 1000}, {0.031, 0.05, 0.1},
                 {0, 1, 2},   {-4, 1, 2}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(maths::niceStep(c.raw), c.nice) << c.raw;
        EXPECT_DOUBLE_EQ(maths::coarserStep(maths::niceStep(c.raw)), c.coarser) << c.raw;
    }
}
