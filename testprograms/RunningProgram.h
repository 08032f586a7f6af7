#pragma once
// Which test program drives the brake and the throttle, and the one way to stop them all. The
// brake command, the torque controller, the command words, the tick and the protections ask
// here instead of reading each program's run flag; every program keeps its own flag (the names
// the rest of the program knows it by) and adds one row to the table in TestProgramTable.cpp.

#include <atomic>
#include <span>

enum class TestProgram { DurationTable, DurationLoad, EngineLoad, AutoPower, EnergyBalance };

// What one program gives the bench while it runs. An entry it has no use for is null.
struct TestProgramRow {
    TestProgram program;
    bool (*running)(); // its run flag
    // It runs a table of speeds and holds the throttle itself, so the remote throttle buttons
    // are off and the speed ramp after it is the table tests' one.
    bool tableTest;
    // Its speed set points replace the operator's, slew-limited.
    bool setsSpeed;
    // Ends its run from the tick after an engine warning (named in `warning`); its panel and
    // what it has measured stay.
    void (*stop)(const char* warning);
    // The brake's speed set point of this tick (rpm); false when it gives none this tick.
    bool (*speedSetpoint)(double throttlePos, double* rpm);
    // The throttle's step, right after it gave a speed set point.
    void (*throttleStep)();
    // The torque the torque controller follows (Nm); false when it gives none.
    bool (*torqueSetpoint)(double* nm);
    // Its own step of the tick, while it runs.
    void (*tickStep)();
};

// Every program's row, in the order the brake command gives their set points.
std::span<const TestProgramRow> TestProgramRows();

bool IsTestProgramRunning(TestProgram program);
// A duration or duration-load run (see tableTest).
bool AnyTableTestRunning();
// A running program that sets the speed.
bool AnyTestSetsSpeed();

// Every running program stopped from the tick after an engine warning.
void StopRunningTests(const char* warning);

// The speed set point of the running programs, in table order (a later one wins), and each
// one's throttle step after its set point: `setpoint` stays as it is when none gives one.
void ApplyTestSpeedSetpoints(double throttlePos, std::atomic<double>& setpoint);
// The torque a running program asks of the torque controller; false when none asks.
bool TestTorqueSetpoint(double* nm);
// The tick's step of every running program.
void StepRunningTests();
