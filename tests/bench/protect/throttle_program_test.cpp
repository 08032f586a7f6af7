// The delivered program, started as the operator starts it against the simulator: the throttle
// slider drives the simulator's actuator, a warning closes the throttle again, and a pulse count
// whose speed words would reach the actuator's words is told at start-up.

#include "bench/BenchState.h"
#include "bench/CommandWords.h"
#include "bench/Throttle.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "sim/simulator.h"
#include "support/program_run.h"

#include <memory>
#include <string>

namespace {

class DeliveredThrottle : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    // Skips the three characters before the number in the simulator's reply; std::stod throws if
    // no number follows.
    double simValue(const std::string& name) {
        return std::stod(sim_->command("get " + name).substr(3));
    }
};

TEST_F(DeliveredThrottle, TheSliderDrivesTheThrottleAndAWarningClosesIt) {
    // These start values would fail the checks below, so a run that never reached the readings
    // cannot pass.
    double followed = 0.0, position = 0.0, figures = 0.0, afterWarning = 100.0;
    int sliderShown = 0, figuresShown = 0, warning = 0;
    // Panels and simulator are read while the program runs, and the results are checked once
    // runProgram has returned.
    runProgram([&] {
        sim_->command("set noise 0");
        sliderShown = attr(vermbpanl, kMainThrottleSlider, ui::ATTR_VISIBLE);
        figuresShown = attr(vermbpanl, kMainThrottleSetpointFigures, ui::ATTR_VISIBLE);
        change(vermbpanl, kMainThrottleSlider, 60.0);
        advance(3.0);
        followed = simValue("throttle");
        position = num(vermbpanl, kMainThrottlePosition);
        figures = num(vermbpanl, kMainThrottleSetpointFigures);
        // 125 lies above the 105 limit. The warning comes only some ticks after the limit is
        // passed and the throttle closes in steps, so this wait is longer than the one for the
        // slider.
        sim_->command("set coolant_in 125");
        advance(10.0);
        warning = cooltemphighpanel;
        afterWarning = simValue("throttle");
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(sliderShown, 1);
    EXPECT_EQ(figuresShown, 1);
    EXPECT_NEAR(followed, 60.0, 0.5);
    EXPECT_NEAR(position, 60.0, 1.0);
    EXPECT_EQ(figures, 60.0);
    EXPECT_GT(warning, 0);
    EXPECT_LE(afterWarning, 10.5);
}

// An earlier run left the bench's throttle at 60 %: the slider shows it closed at start-up, and
// the bench closes with it as soon as the controller has identified itself, not only once the
// slider moves. Program > Exit closes it again for the next run.
TEST_F(DeliveredThrottle, TheBenchsThrottleFollowsTheClosedSliderFromStartUpAndClosesAtExit) {
    sim("set throttle 60");
    sim("set throttle auto"); // left there, as a throttle no word has moved yet
    double atStart = -1.0, sliderAtStart = -1.0, opened = -1.0;
    runProgram([&] {
        sim("set noise 0");
        sliderAtStart = num(vermbpanl, kMainThrottleSlider);
        advance(1.0);
        atStart = simValue("throttle");
        change(vermbpanl, kMainThrottleSlider, 60.0);
        advance(2.0);
        opened = simValue("throttle");
        pickMenu(MainMenuBarHandle, kMenuExit);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_EQ(quitCode_, 0);
    EXPECT_EQ(sliderAtStart, 0.0);
    EXPECT_NEAR(atStart, 0.0, 0.5);
    EXPECT_NEAR(opened, 60.0, 0.5);
    // The program has gone; the actuator travels to the last word it got.
    sim("step 1");
    EXPECT_NEAR(simValue("throttle"), 0.0, 0.5);
}

TEST_F(DeliveredThrottle, SpeedWordsThatReachTheActuatorsWordsAreToldAtStartUp) {
    // Set before the run, because the pulse count is checked at start-up; the run itself only has
    // to quit.
    configure({{"Noks", "6"}});
    runProgram([&] { press(vermbpanl, kMainQuitButton); });
    ASSERT_TRUE(loopReached_);
    // Fatal on a mismatch, since the lines below index the first message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Speed pulses");
    EXPECT_NE(messages()[0].text.find("48000"), std::string::npos) << messages()[0].text;
    EXPECT_NE(messages()[0].text.find("5167 rpm"), std::string::npos) << messages()[0].text;
}

} // namespace
