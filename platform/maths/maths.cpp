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

// ---- axis numbering ----

double niceStep(double raw) {
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / mag;
    // A raw step a rounding above a round one is that round step.
    return (f <= 1 + 1e-9 ? 1 : f <= 2 + 1e-9 ? 2 : f <= 5 + 1e-9 ? 5 : 10) * mag;
}

double coarserStep(double step) {
    if (!(step > 0) || !std::isfinite(step)) return 1;
    const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double f = step / mag;
    return (f < 1.5 ? 2 : f < 3.5 ? 5 : 10) * mag;
}

namespace {

// k times the step, without the rounding noise of the product (0.30000000000000004).
double multiple(double k, double step) {
    const double v = k * step;
    if (step >= 1 || v == 0) return v;
    const double scale = std::pow(10.0, std::ceil(-std::log10(step) - 1e-9) + 1);
    return std::round(v * scale) / scale;
}

} // namespace

AxisTicks niceAxis(double lo, double hi, int most, bool enclose) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
    if (hi < lo) std::swap(lo, hi);
    if (hi == lo) {
        const double pad = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
        lo -= pad;
        hi += pad;
    }
    most = std::max(1, most);
    // Steps count from the range's own ends, so that a value a rounding beside a multiple is
    // that multiple and not one step further out.
    constexpr double kSlack = 1e-9;
    AxisTicks t;
    double step = niceStep((hi - lo) / most);
    for (int guard = 0; guard < 64; ++guard, step = coarserStep(step)) {
        const double a = enclose ? std::floor(lo / step + kSlack) : std::ceil(lo / step - kSlack);
        const double b = enclose ? std::ceil(hi / step - kSlack) : std::floor(hi / step + kSlack);
        const double n = b - a;
        if (n > most) continue;
        t.step = step;
        t.first = multiple(a, step);
        t.divisions = static_cast<int>(std::max(0.0, n));
        t.min = enclose ? t.first : lo;
        t.max = enclose ? multiple(b, step) : hi;
        return t;
    }
    t.min = lo;
    t.max = hi;
    t.first = lo;
    t.step = hi - lo;
    t.divisions = 1;
    return t;
}

} // namespace maths
