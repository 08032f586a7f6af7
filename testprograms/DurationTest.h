#pragma once
// The duration (table) test. Not built yet: it never runs, and the tick's speed set point passes
// through it unchanged.

#include <atomic>

extern std::atomic<int> TableTestRun;          // 1 while a duration (table) test runs
double SuperViseTableTest(double throttlePos); // returns the speed set point, rpm

// The test not running.
void ResetDurationTest();
