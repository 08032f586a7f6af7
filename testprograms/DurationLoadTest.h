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
// While its panel is loaded the main panel shows the active row's torque; while a run is active
// the row's speed is the brake's set point (then PI_Throttle_for_Torque follows). False when no
// set point is given.
bool DurationLoadSpeedSetpoint(double throttlePos, double* rpm);
// An engine warning ends the run; the panel stays.
void HaltDurationLoadTest();

// The test not running, no row active.
void ResetDurationLoadTest();
