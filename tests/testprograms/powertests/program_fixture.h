#pragma once
// The whole program in a temporary program folder made from res/, with the delivered
// configuration and the simulated controller on port 1.

#include "power_fixture.h"

#include "bench/MeasurementTick.h"
#include "bench/panels/vermb2.h"
#include "sim/plant.h"
#include "sim/simulator.h"
#include "support/program_run.h"

#include <memory>
#include <string>

namespace powertest {

class ProgramFixture : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ResetPowerTestGlobals();
        startSimulator();
    }

    // Settings that can run ask for the engine identification next. It runs alone (the main
    // menu is dimmed until its OK), so the operator confirms it before going on.
    void confirmEngineName() {
        if (panelHandleMotorGeg > 0) press(panelHandleMotorGeg, kEngineOk);
    }

    void sim(const std::string& line) {
        const std::string reply = sim_->command(line);
        ASSERT_EQ(reply.substr(0, 2), "ok") << line << ": " << reply;
    }

    // The remote potentiometer's volts for a speed set point on the delivered 8000-rpm dial.
    static std::string PotFor(double rpm) { return std::to_string(5.0 - rpm * 5.0 / 8000.0); }

    // The simulator's engine at full throttle: the load cell weighs it less the brake's own
    // loss, which the torque chain adds back.
    static double ExpectedTorque(double rpm) { return benchsim::Plant::fullThrottleTorque(rpm); }
};

} // namespace powertest
