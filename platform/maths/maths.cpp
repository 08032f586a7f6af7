#include "platform/maths/maths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace maths {

bool interpolateLinear(std::span<const double> xs, std::span<const double> ys, double x,
                       double* result) {
    const std::size_t n = xs.size();
    if (n < 2 || ys.size() != n || std::isnan(x)) return false;
    for (std::size_t i = 1; i < n; ++i)
        if (!(xs[i] > xs[i - 1])) return false;

    // Index of the segment's right point: the first x above the argument, kept inside 1..n-1
    // so that values outside the table continue the end segments.
    const auto above = std::upper_bound(xs.begin(), xs.end(), x);
    const std::size_t hi =
        std::clamp<std::size_t>(static_cast<std::size_t>(above - xs.begin()), 1, n - 1);
    const std::size_t lo = hi - 1;
    // Exact at the points themselves: the segment formula can miss the right end by a rounding.
    if (x == xs[lo] || x == xs[hi]) {
        *result = x == xs[lo] ? ys[lo] : ys[hi];
        return true;
    }
    *result = ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / (xs[hi] - xs[lo]);
    return true;
}

} // namespace maths
