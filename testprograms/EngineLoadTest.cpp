// The engine-load test, not built yet: see the header.

#include "testprograms/EngineLoadTest.h"

#include "bench/Record.h"

EngineLoadTable EngineLoad;

void SuperViseEngineLoadTableTest() {}

bool EngineLoadTorqueSetpoint(double* nm) {
    if (EngineLoad.Running != 1) return false;
    const int row = EngineLoad.CurrentRow;
    *nm = row >= 0 && row <= 10 ? EngineLoad.Row[row].Torque.load() : 0.0;
    return true;
}

void HaltEngineLoadTest() {
    EngineLoad.Running = 0;
}

void ResetEngineLoadTest() {
    ResetRecord(EngineLoad);
}
