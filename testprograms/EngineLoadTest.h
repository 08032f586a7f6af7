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
// The stage's torque for the torque controller while the test runs (0 for a stage outside the
// table); false while it does not run.
bool EngineLoadTorqueSetpoint(double* nm);
// An engine warning ends the run; the panel stays.
void HaltEngineLoadTest();

// The table emptied and the test not running.
void ResetEngineLoadTest();
