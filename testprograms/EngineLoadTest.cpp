// The engine-load test, not built yet: see the header.

#include "testprograms/EngineLoadTest.h"

#include "bench/BenchState.h"

EngineLoadTable EngineLoad;

void SuperViseEngineLoadTableTest() {}

void ResetEngineLoadTest() {
    ResetRecord(EngineLoad);
}
