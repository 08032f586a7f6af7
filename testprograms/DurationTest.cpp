// The duration test, not built yet: see the header.

#include "testprograms/DurationTest.h"

#include "bench/BrakeCommand.h"

std::atomic<int> TableTestRun{0};

double SuperViseTableTest(double) {
    return RPM.Setpoint;
}

void ResetDurationTest() {
    TableTestRun = 0;
}
