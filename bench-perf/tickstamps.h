#pragma once
// The measurement tick with a time stamp per tick, and percentiles of the periods between them,
// for the benchmarks that measure how evenly the tick runs.

#include "bench/MeasurementTick.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace tickstamps {

using Clock = std::chrono::steady_clock;

inline std::mutex stampsMutex;
inline std::vector<Clock::time_point> stamps;

// Registered as "Measure": stamps the tick, then runs it.
inline int StampedTick(int panel, int control, int event, void* data, int e1, int e2) {
    if (event == ui::EVENT_TIMER_TICK) {
        std::lock_guard lock(stampsMutex);
        stamps.push_back(Clock::now());
    }
    return Measure(panel, control, event, data, e1, e2);
}

// The periods between the stamps in milliseconds, and how far each is off `periodMs`. The first
// period starts with the timer and is not one between two ticks.
inline void periodsOf(std::vector<double>& periods, std::vector<double>& offBy, double periodMs) {
    std::lock_guard lock(stampsMutex);
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        const double ms =
            std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count();
        periods.push_back(ms);
        offBy.push_back(ms > periodMs ? ms - periodMs : periodMs - ms);
    }
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t i =
        std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

} // namespace tickstamps
