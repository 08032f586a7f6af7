#pragma once
// The whole program run headless in the test's program folder: start-up, the event loop with
// the test playing the operator, and what follows the loop; the simulated controller it runs
// against; and the delivered configuration with some keys changed.

#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/panels/vermb4.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/ui.h"
#include "settings/PasswordFile.h"
#include "sim/simulator.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace startuptest {

// The settings password of the delivered files (its hash stands in tolv.bck and pwd.bck).
inline constexpr const char* kFactoryPassword = "benchsetup";

class ProgramRun : public testsupport::UiTest {
  protected:
    // The program folder made from the delivered files, every setting at its load value.
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
    }

    void TearDown() override {
        endLinks();
        if (sim_) sim_->stop();
        ResetBenchState();
        UiTest::TearDown();
    }

    // The program's threads end before a peer they talk to goes.
    void endLinks() {
        ui::loop::setRunHook(nullptr, nullptr);
        StopCommunicationThread();
        modbus::destroy(ModBusHandle.exchange(0));
    }

    // Runs the program; `whileRunning` plays the operator once the event loop has been reached.
    int runProgram(const std::function<void()>& whileRunning = {}) {
        loopReached_ = false;
        quitCode_ = -100;
        ui::loop::setRunHook(
            [&] {
                loopReached_ = true;
                if (whileRunning) whileRunning();
                return 0;
            },
            [&](int code) { quitCode_ = code; });
        return VermbankMain();
    }

    // The simulated controller, started before the program so that start-up finds it through
    // serialports.ini: on port 1, the delivered configuration's port A, unless `options` say
    // otherwise. It stops after the program's links have ended.
    void startSimulator(benchsim::Options options = {}) {
        options.programFolder = programFolder();
        sim_ = std::make_unique<benchsim::Simulator>(options);
        std::string error;
        ASSERT_TRUE(sim_->start(error)) << error;
    }
    std::string sim(const std::string& line) { return sim_->command(line); }

    // Answers the open password panel as the operator does: types and presses OK.
    void enterPassword(const std::string& password = kFactoryPassword) {
        ASSERT_GT(pwdpanelh, 0) << "no password asked";
        type(pwdpanelh, kPwdEntry, password);
        press(pwdpanelh, kPwdOkButton);
    }

    // The delivered configuration with some keys changed.
    void configure(const std::map<std::string, std::string>& keys) {
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        for (const auto& [key, value] : keys)
            store.putString(kConfigSection, key, value);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
    }

    std::unique_ptr<benchsim::Simulator> sim_;
    bool loopReached_ = false;
    int quitCode_ = -100;
};

} // namespace startuptest
