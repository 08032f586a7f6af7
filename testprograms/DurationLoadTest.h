#pragma once
// The duration-load test. Not built yet: it never runs.

#include <atomic>

struct DurationLoadState {
    std::atomic<int> Running{0};
};
extern DurationLoadState DurationLoad;

struct DurationLoadRow {
    std::atomic<double> RowRpm{0.0};    // speed set point, rpm
    std::atomic<double> RowTorque{0.0}; // torque set point, Nm
};
extern DurationLoadRow DLV_Active; // the row being run
void PI_Throttle_for_Torque();

// The test not running, no row active.
void ResetDurationLoadTest();
