#pragma once
// The duration (table) test. Not built yet: it never runs, and the tick's speed set point passes
// through it unchanged.

#include <atomic>

extern std::atomic<int> TableTestRun;          // 1 while a duration (table) test runs
double SuperViseTableTest(double throttlePos); // returns the speed set point, rpm
// The brake's speed set point while a run is active; false while none is.
bool DurationTestSpeedSetpoint(double throttlePos, double* rpm);
// An engine warning ends the supervision at once; the panel keeps its state.
void HaltDurationTest();

// The test not running.
void ResetDurationTest();
