// The program as delivered, against the simulated bench: the whole start-up from the delivered
// files in a fresh program folder, the simulator on the controller port, and the operator's
// view of what the bench does.

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "bench/later.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "program_run.h"
#include "sim/simulator.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kSpeedDisplay = 39;
constexpr int kTorqueDisplay = 38;

class Delivered : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        clearPid();
        benchsim::Options options;
        options.programFolder = programFolder();
        options.port = 1;
        sim_ = std::make_unique<benchsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim_->start(error)) << error;
    }

    void TearDown() override {
        endLinks();
        if (sim_) sim_->stop();
        SoftRPMControlOnOff = 1;
        Nm_ControlOnOff = PowerControlManual = PowerLawModeEnable = SetpointControlMode = 0;
        clearPid();
        ResetTorqueController();
        ProgramRun::TearDown();
    }

    static void clearPid() {
        for (PIDSettings* r : {&PID, &PID_Nm}) {
            r->PFactor = r->DFactor = r->IFactor = r->Tolerance = r->Deler = 0.0;
            r->OutputRatio = r->StartVoltage = 0.0;
            r->TimeSetting = r->Disable = 0;
        }
    }

    // Runs the program from its start-up to its quit button; `operate` plays the operator once
    // the event loop has been reached.
    int runAndQuit(const std::function<void()>& operate = {}) {
        return runProgram([&] {
            if (operate) operate();
            press(vermbpanl, kMainQuitButton);
        });
    }

    std::string sim(const std::string& line) { return sim_->command(line); }

    // The mean of what a display shows over `seconds` of ticks.
    double shown(int ctrl, double seconds) {
        double sum = 0.0;
        const int n = static_cast<int>(seconds * 10.0 + 0.5);
        for (int k = 0; k < n; ++k) {
            advance(0.1);
            sum += num(vermbpanl, ctrl);
        }
        return sum / n;
    }

    std::vector<std::string> messageTitles() {
        std::vector<std::string> out;
        for (const auto& m : messages())
            out.push_back(m.title);
        return out;
    }

    std::unique_ptr<benchsim::Simulator> sim_;
};

// ---- speed ----

// The speed meter follows the bench from standstill to the dial's top: the delivered pulse count
// leaves the speed count room above it, so the reading never drops to 0 while the engine runs.
TEST_F(Delivered, SpeedFollowsTheBenchUpToTheDialsTop) {
    std::vector<std::pair<double, double>> readings;
    runAndQuit([&] {
        sim("set noise 0");
        for (double rpm : {0.0, 900.0, 1500.0, 4000.0, 6500.0, 8000.0}) {
            sim("set rpm " + std::to_string(rpm));
            advance(2.0);
            readings.emplace_back(rpm, shown(kSpeedDisplay, 0.5));
        }
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_TRUE(messageTitles().empty());
    EXPECT_LE(SpeedCountAtDialTop(), kTopSpeedCount);
    for (auto [rpm, reading] : readings)
        EXPECT_NEAR(reading, rpm, 1.0) << rpm;
}

// A pulse count whose dial top cannot be counted is told at start-up.
TEST_F(Delivered, APulseCountTheSpeedWordCannotHoldIsToldAtStartUp) {
    configure({{"Noks", "60"}});
    runAndQuit();
    ASSERT_TRUE(loopReached_);
    const auto shownNow = messages();
    ASSERT_EQ(shownNow.size(), 1u);
    EXPECT_EQ(shownNow[0].title, "Speed pulses");
    EXPECT_NE(shownNow[0].text.find("480000"), std::string::npos) << shownNow[0].text;
    EXPECT_NE(shownNow[0].text.find("1083 rpm"), std::string::npos) << shownNow[0].text;
}

} // namespace
