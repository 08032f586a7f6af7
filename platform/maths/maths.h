#pragma once
// Numerical helpers of the program's characteristics, analysis routines and graphs:
// piecewise-linear interpolation through a table of points, and the numbering of graph axes.

#include <span>

namespace maths {

// The value at x of the polyline through the points (xs[i], ys[i]), whose xs rise strictly.
// Between two neighbouring points the value lies on the straight line through them, so every
// table point reads exactly its own value; beyond the first or last point the end segment is
// continued. Returns false (result untouched) when there are fewer than two points, the two
// spans differ in length, the xs do not rise strictly, or x is not a number.
bool interpolateLinear(std::span<const double> xs, std::span<const double> ys, double x,
                       double* result);

// ---- axis numbering ----

// The smallest round step (1, 2 or 5 times a power of ten) not below `raw`; 1 when `raw` is not
// a positive finite number.
double niceStep(double raw);
// The next round step above a round step: 1 -> 2 -> 5 -> 10.
double coarserStep(double step);

struct AxisTicks {
    double min = 0, max = 1; // the range the axis shows
    double first = 0;        // the lowest numbered tick
    double step = 1;         // between two numbered ticks
    int divisions = 0;       // steps from the first numbered tick to the last
};
// How an axis showing [lo, hi] is numbered at a round step with at most `most` divisions.
// With `enclose` the range grows outward to whole steps, so that it holds [lo, hi] and both
// ends carry a number (automatic scaling); without, the range stays and the numbers are the
// step's multiples inside it. An empty range grows around its value first; a range that is not
// finite becomes 0..1.
AxisTicks niceAxis(double lo, double hi, int most, bool enclose);

} // namespace maths
