// The duration test, not built yet: see the header.

#include "testprograms/DurationTest.h"

#include "bench/BrakeCommand.h"

std::atomic<int> TableTestRun{0};

double SuperViseTableTest(double) {
    return RPM.Setpoint;
}

bool DurationTestSpeedSetpoint(double throttlePos, double* rpm) {
    if (TableTestRun != 1) return false;
    *rpm = SuperViseTableTest(throttlePos);
    return true;
}

void HaltDurationTest() {
    TableTestRun = 0;
}

void ResetDurationTest() {
    TableTestRun = 0;
}
