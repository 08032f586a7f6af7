#pragma once
// Numerical helpers of the program's characteristics and analysis routines. For now:
// piecewise-linear interpolation through a table of points.

#include <span>

namespace maths {

// The value at x of the polyline through the points (xs[i], ys[i]), whose xs rise strictly.
// Between two neighbouring points the value lies on the straight line through them, so every
// table point reads exactly its own value; beyond the first or last point the end segment is
// continued. Returns false (result untouched) when there are fewer than two points, the two
// spans differ in length, the xs do not rise strictly, or x is not a number.
bool interpolateLinear(std::span<const double> xs, std::span<const double> ys, double x,
                       double* result);

} // namespace maths
