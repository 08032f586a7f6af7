// The running test programs, one row each.

#include "testprograms/RunningProgram.h"

#include "testprograms/AutoPowerTest.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"

namespace {

// In the order the brake command gives their set points.
constexpr TestProgramRow kPrograms[] = {
    // Its throttle is closed from the tick after a run, so it counts as running until it is.
    {TestProgram::DurationTable, DurationTestActive, true, true,
     [](const char*) { HaltDurationTest(); }, DurationTestSpeedSetpoint, nullptr, nullptr,
     DurationTestTickStep},
    {TestProgram::DurationLoad, [] { return DurationLoad.Running == 1; }, true, true,
     [](const char*) { HaltDurationLoadTest(); }, DurationLoadSpeedSetpoint, PI_Throttle_for_Torque,
     nullptr, nullptr},
    {TestProgram::EngineLoad, [] { return EngineLoad.Running == 1; }, false, false,
     [](const char*) { HaltEngineLoadTest(); }, nullptr, nullptr, EngineLoadTorqueSetpoint,
     SuperViseEngineLoadTableTest},
    // Its stepping and averaging are the brake command's own.
    {TestProgram::AutoPower, [] { return AutoTestCVI == 1; }, false, true, StopAutoTestForWarning,
     nullptr, nullptr, nullptr, nullptr},
};

// Finds a program's row by linear search. The result is null for a program without a row, such as
// EnergyBalance, so callers must check it.
const TestProgramRow* Row(TestProgram program) {
    for (const TestProgramRow& r : kPrograms)
        if (r.program == program) return &r;
    return nullptr;
}

} // namespace

bool IsTestProgramRunning(TestProgram program) {
    const TestProgramRow* r = Row(program);
    // A program without a row counts as not running.
    return r != nullptr && r->running();
}

bool AnyTableTestRunning() {
    for (const TestProgramRow& r : kPrograms)
        if (r.tableTest && r.running()) return true;
    return false;
}

bool AnyTestSetsSpeed() {
    for (const TestProgramRow& r : kPrograms)
        if (r.setsSpeed && r.running()) return true;
    return false;
}

void StopRunningTests(const char* warning) {
    // Called for each row without asking whether it runs, so a stop function must cope with an
    // idle program.
    for (const TestProgramRow& r : kPrograms)
        r.stop(warning);
}

void ApplyTestSpeedSetpoints(double throttlePos, std::atomic<double>& setpoint) {
    for (const TestProgramRow& r : kPrograms) {
        double rpm = 0.0;
        // The run flag is not checked here: a program that has nothing to set says so by returning
        // false, which also skips its throttle step.
        if (r.speedSetpoint == nullptr || !r.speedSetpoint(throttlePos, &rpm)) continue;
        // If two rows answer, the second overwrites the first, so table order decides.
        setpoint = rpm;
        if (r.throttleStep != nullptr) r.throttleStep();
    }
}

bool TestTorqueSetpoint(double* nm) {
    // The opposite of the speed set points: the first program to answer wins and later rows are
    // not asked.
    for (const TestProgramRow& r : kPrograms)
        if (r.torqueSetpoint != nullptr && r.torqueSetpoint(nm)) return true;
    return false;
}

void StepRunningTests() {
    // The flag is read just before each step, so a program halted by an earlier row's step is
    // skipped in the same tick.
    for (const TestProgramRow& r : kPrograms)
        if (r.tickStep != nullptr && r.running()) r.tickStep();
}
