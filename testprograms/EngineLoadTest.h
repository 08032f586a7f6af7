#pragma once
// The engine-load test: the stage torques the torque controller follows. Not built yet: it
// never runs.

#include <atomic>

struct EngineLoadRow {
    std::atomic<double> Torque{0.0}; // Nm, the stage's torque set point
};
struct EngineLoadTable {
    EngineLoadRow Row[11];          // stages 1..10; 0 is a work record
    std::atomic<int> Running{0};    // 1 while the test runs
    std::atomic<int> CurrentRow{0}; // stage being run, 1..10
};
extern EngineLoadTable EngineLoad;

void SuperViseEngineLoadTableTest();

// The table emptied and the test not running.
void ResetEngineLoadTest();
