// The table of test programs, one row each. Kept apart from RunningProgram so that the bench,
// which asks RunningProgram, does not include the programs themselves.

#include "testprograms/RunningProgram.h"

#include "analysis/EnergyBalance.h"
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
     nullptr, DurationLoadTickStep},
    {TestProgram::EngineLoad, [] { return EngineLoad.Running == 1; }, false, false,
     [](const char*) { HaltEngineLoadTest(); }, nullptr, nullptr, EngineLoadTorqueSetpoint,
     SuperViseEngineLoadTableTest},
    // Its stepping and averaging are the brake command's own.
    {TestProgram::AutoPower, [] { return AutoTestCVI == 1; }, false, true, StopAutoTestForWarning,
     nullptr, nullptr, nullptr, nullptr},
    // The recorder gives its set points while its window is open (the throttle's step comes
    // with them); it counts as running while its own set points hold the engine.
    {TestProgram::EnergyBalance, [] { return EnergyRecorder.SetpointsActive == 1; }, false, true,
     [](const char*) { IdleEnergyBalanceForWarning(); }, EnergyBalanceSpeedSetpoint, nullptr,
     nullptr, nullptr},
};

} // namespace

std::span<const TestProgramRow> TestProgramRows() {
    return kPrograms;
}
