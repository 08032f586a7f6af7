#pragma once
// What the brake is told on every tick: a torque controller's voltage, an engine-speed set point
// (from the remote potentiometer, the typed set point or a running test), or the operator's
// manual brake voltage. Also the engine hour count, and the automatic test's stepping and
// averaging of its curve points.

#include <atomic>

// The speed set point that the tick sends, engine rpm. Main-thread handlers write it too.
struct RpmControl {
    std::atomic<double> Setpoint{0.0};
    std::atomic<double> Unused{0.0};
};
extern RpmControl RPM;

// ---- automatic test, as the tick runs it ----
extern std::atomic<int> GetStartRPMOnce;     // 1 once the test's first set point was given
extern std::atomic<int> logcounter;          // index of the curve point being averaged
extern std::atomic<int> TAKE_AVR_OF_SAMPLES; // ticks summed into a point, minus one (10)
extern std::atomic<int> AutoTestSampling;    // 1 while the current point is being summed
extern std::atomic<int> AutoTestSampleCount; // ticks summed into the current point
extern std::atomic<int> AutoTestStepDue;     // 1 from a stored point until the set point moved

// Step 14 of the tick: torque control, speed set point, manual brake, automatic-test averaging,
// table and duration-load test set points, the set-point word and the hour count.
void BrakeCommand();
// The averaging state back to idle and the set point to 0 (tests).
void ResetBrakeCommand();
