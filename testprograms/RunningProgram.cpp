// What the running test programs give the bench, asked row by row of their table.

#include "testprograms/RunningProgram.h"

namespace {

const TestProgramRow* Row(TestProgram program) {
    for (const TestProgramRow& r : TestProgramRows())
        if (r.program == program) return &r;
    return nullptr;
}

} // namespace

bool IsTestProgramRunning(TestProgram program) {
    const TestProgramRow* r = Row(program);
    return r != nullptr && r->running();
}

bool AnyTableTestRunning() {
    for (const TestProgramRow& r : TestProgramRows())
        if (r.tableTest && r.running()) return true;
    return false;
}

bool AnyTestSetsSpeed() {
    for (const TestProgramRow& r : TestProgramRows())
        if (r.setsSpeed && r.running()) return true;
    return false;
}

void StopRunningTests(const char* warning) {
    for (const TestProgramRow& r : TestProgramRows())
        r.stop(warning);
}

void ApplyTestSpeedSetpoints(double throttlePos, std::atomic<double>& setpoint) {
    for (const TestProgramRow& r : TestProgramRows()) {
        double rpm = 0.0;
        if (r.speedSetpoint == nullptr || !r.speedSetpoint(throttlePos, &rpm)) continue;
        setpoint = rpm;
        if (r.throttleStep != nullptr) r.throttleStep();
    }
}

bool TestTorqueSetpoint(double* nm) {
    for (const TestProgramRow& r : TestProgramRows())
        if (r.torqueSetpoint != nullptr && r.torqueSetpoint(nm)) return true;
    return false;
}

void StepRunningTests() {
    for (const TestProgramRow& r : TestProgramRows())
        if (r.tickStep != nullptr && r.running()) r.tickStep();
}
