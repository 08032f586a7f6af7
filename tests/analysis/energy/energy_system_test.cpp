// The energy-balance recorder in the delivered program against the simulator: it holds the
// engine at its speed and throttle, logs one line a second with the bench's values, works out
// the fuel rate, and gives the throttle back when it goes idle, is closed or a warning comes.

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "bench/EngineValues.h"
#include "bench/ScreenPanels.h"
#include "bench/Warnings.h"
#include "bench/panels/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "support/program_run.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class EnergyRecorderRun : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    double simValue(const std::string& name) {
        return std::stod(sim_->command("get " + name).substr(3));
    }

    // The operator opens the recorder and lets its set points act.
    void activate(double rpm, double throttle) {
        sim("set noise 0");
        pickMenu(MainMenuBarHandle, kMenuEnergyRecorder);
        rec = Panel[PanelEnergyRecorder];
        set = Panel[PanelEnergySettings];
        commit(set, kErSetRpm, rpm);
        commit(set, kErSetThrottle, throttle);
        press(set, kErActivate);
    }

    static std::vector<double> Cells(const std::string& line) {
        std::vector<double> out;
        std::istringstream in(line);
        for (std::string c; std::getline(in, c, ';');)
            out.push_back(c == " " ? 0.0 : std::stod(c));
        return out;
    }

    int rec = 0, set = 0;
};

TEST_F(EnergyRecorderRun, HoldsItsSetPointsAndLogsOneLineASecondWithTheBenchsValues) {
    double throttle = 0.0, rpm = 0.0, shownRate = 0.0, used = 0.0;
    int closeDimmed = 0, jumpDimmed = 0, stopDimmedWhileLogging = 1;
    std::string name;
    runProgram([&] {
        activate(3000.0, 60.0);
        closeDimmed = attr(rec, kErClose, ui::ATTR_DIMMED);
        jumpDimmed = attr(rec, kErJump, ui::ATTR_DIMMED);
        // Down from the open recorder's 18000 rpm at the delivered slew rate, and the throttle
        // opening step by step.
        advance(80.0);
        throttle = simValue("throttle");
        rpm = simValue("rpm");
        sim("set coolant_in 88");
        sim("set coolant_out 81");
        sim("set exhaust1 640");
        sim("set coolant_flow 30");
        answerFile(path("Energy/run at 3000"));
        press(rec, kErStart);
        stopDimmedWhileLogging = attr(rec, kErStop, ui::ATTR_DIMMED);
        // The simulated tank loses 1 g a second (3.6 kg/h), weighed by the tick through the
        // scale. The bench moves with the program's clock a tenth of a second at a time, so the
        // rate over a known time is the simulator's.
        sim("set poll_period 0");
        sim("set fuel_flow 3.6");
        for (int t = 0; t < 600; ++t) {
            sim("step 0.1");
            advance(0.1);
        }
        shownRate = num(rec, kErFuelRate);
        used = num(rec, kErFuelUsed);
        press(rec, kErStop);
        press(set, kErIdle);
        press(rec, kErClose);
        pickMenu(MainMenuBarHandle, kMenuExit);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(closeDimmed, 1);
    EXPECT_EQ(jumpDimmed, 1);
    EXPECT_EQ(stopDimmedWhileLogging, 0);
    // Nobody touched the slider: the throttle's closed-loop step opened the throttle.
    EXPECT_NEAR(throttle, 60.0, 3.5);
    EXPECT_NEAR(rpm, 3000.0, 60.0);
    // Within the scale's step (about 3 g) over the ten-second window.
    EXPECT_NEAR(shownRate, 1.0, 0.35);
    // Whole windows since the start: five or six of them.
    EXPECT_NEAR(used, 55.0, 9.0);

    const std::vector<std::string> lines =
        testsupport::TextLines(readFile("Energy/run at 3000.csv"));
    ASSERT_GE(lines.size(), 13u + 59u);
    EXPECT_EQ(lines[0], "Pervalintor;engine power test bench;");
    EXPECT_EQ(lines[11].substr(0, 13), "Measure Time;");
    std::vector<std::vector<double>> data;
    for (std::size_t i = 13; i < lines.size(); ++i)
        data.push_back(Cells(lines[i]));
    // One line a second, numbered from 0 (the last second may fall either side of Stop).
    ASSERT_GE(data.size(), 59u);
    ASSERT_LE(data.size(), 61u);
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i][0], static_cast<double>(i));
    const std::vector<double>& mid = data[30];
    ASSERT_EQ(mid.size(), 20u);
    // The fuel weight falls 1 g a second: the line 30 s on from the one 10 s in.
    EXPECT_NEAR(data[10][1] - mid[1], 20.0, 7.0);
    EXPECT_NEAR(mid[5], 3000.0, 60.0); // speed
    EXPECT_GT(mid[4], 20.0);           // torque against the brake
    EXPECT_NEAR(mid[7], 88.0, 1.0);    // radiator in
    EXPECT_NEAR(mid[8], 81.0, 1.0);    // radiator out
    EXPECT_NEAR(mid[10], 30.0, 1.0);   // coolant flow
    EXPECT_NEAR(mid[17], 640.0, 10.0); // exhaust
}

TEST_F(EnergyRecorderRun, IdleClosingAndAWarningGiveTheThrottleBack) {
    double opened = 0.0, afterWarning = 100.0, afterClose = 100.0;
    int activeAfterWarning = 1, loggingAfterWarning = 0, closeBoxKept = 0, linesAfterWarning = 0;
    int linesAtStop = 0, activeAgain = 0;
    runProgram([&] {
        activate(3000.0, 40.0);
        advance(20.0);
        opened = simValue("throttle");
        answerFile(path("Energy/warned"));
        press(rec, kErStart);
        advance(3.0);
        sim("set coolant_in 125");
        advance(10.0);
        activeAfterWarning = EnergyRecorder.SetpointsActive;
        loggingAfterWarning = EnergyRecorder.Logging;
        afterWarning = simValue("throttle");
        linesAfterWarning = EnergyRecorder.LogSeconds;
        advance(2.0);
        linesAtStop = EnergyRecorder.LogSeconds;
        press(rec, kErStop);
        sim("set coolant_in 80");
        advance(5.0);
        if (cooltemphighpanel > 0) press(cooltemphighpanel, kWarnCloseButton);

        // Set points acting again: the window's close box does not close it, and a close that
        // comes anyway goes to Idle first.
        press(set, kErActivate);
        advance(10.0);
        activeAgain = EnergyRecorder.SetpointsActive;
        closeBox(rec);
        closeBoxKept = Panel[PanelEnergyRecorder] == rec ? 1 : 0;
        CLOSE_ENERGY_PANEL(rec, kErClose, ui::EVENT_COMMIT, nullptr, 0, 0);
        advance(3.0);
        afterClose = simValue("throttle");
        pickMenu(MainMenuBarHandle, kMenuExit);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_NEAR(opened, 40.0, 3.5);
    EXPECT_EQ(activeAfterWarning, 0);
    EXPECT_EQ(loggingAfterWarning, 1) << "the warning keeps the log";
    EXPECT_LE(afterWarning, 10.5);
    EXPECT_GT(linesAtStop, linesAfterWarning);
    EXPECT_EQ(activeAgain, 1);
    EXPECT_EQ(closeBoxKept, 1);
    EXPECT_EQ(Panel[PanelEnergyRecorder], 0);
    EXPECT_LE(afterClose, 3.5);
}

} // namespace
