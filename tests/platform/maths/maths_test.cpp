/*
 * Checks linear interpolation over a small table: at its points, between them, beyond both ends,
 * and with input it must refuse.
 */
#include "platform/maths/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

const std::vector<double> kX = {0.0, 1.0, 3.0, 4.0};
const std::vector<double> kY = {10.0, 20.0, 0.0, -5.0};

// Starts from NaN, which equals nothing, so a call that reports success without writing a result
// still fails the comparison.
double at(double x) {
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
    // For example x = 2 lies midway between 1 and 3, so the value is midway between 20 and 0: 10.
    struct Case {
        double x, y;
    } cases[] = {{0.5, 15.0}, {2.0, 10.0}, {2.5, 5.0}, {3.5, -2.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(at(c.x), c.y) << c.x;
}

TEST(InterpolateLinear, OutsideTheTableContinuesTheEndSegments) {
    // The first segment rises 10 per unit, so -1 gives 10 - 10 = 0. The last falls 5 per unit, so
    // 6 gives -5 - 10 = -15.
    EXPECT_DOUBLE_EQ(at(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(at(6.0), -15.0);
}

TEST(InterpolateLinear, RefusesTablesItCannotUse) {
    double r = 7.0;
    const std::vector<double> one = {1.0};
    const std::vector<double> flat = {0.0, 1.0, 1.0};
    const std::vector<double> falling = {2.0, 1.0};
    const std::vector<double> three = {1.0, 2.0, 3.0};
    EXPECT_FALSE(maths::interpolateLinear(one, one, 1.0, &r));
    EXPECT_FALSE(maths::interpolateLinear(flat, three, 0.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(falling, one, 1.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(kX, three, 1.5, &r));
    EXPECT_FALSE(maths::interpolateLinear(kX, kY, std::nan(""), &r));
    // None of the refused calls may touch the result.
    EXPECT_EQ(r, 7.0);
}
