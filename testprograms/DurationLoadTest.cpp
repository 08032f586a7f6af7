// The duration-load test, not built yet: see the header.

#include "testprograms/DurationLoadTest.h"

#include "bench/BenchState.h"

DurationLoadState DurationLoad;
DurationLoadRow DLV_Active;

void PI_Throttle_for_Torque() {}

void ResetDurationLoadTest() {
    ResetRecord(DurationLoad);
    ResetRecord(DLV_Active);
}
