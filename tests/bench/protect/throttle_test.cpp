// The throttle's closed-loop step and its factory values, the throttle-closing and brake-down
// steps of the protections, and a warning whose panel cannot be loaded.

#include "bench/BenchState.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/MicroProcessor.h"
#include "bench/SensorChannels.h"
#include "bench/Throttle.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/RunningProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Calls the throttle and protection functions directly, with neither simulator nor communication
// thread: a test sets the engine values, then reads the pending flags and words that the functions
// leave in Program and Daq.
class ThrottleSteps : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetBenchState();
        fs::setProgramFolder(programFolder());
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        ResetAllDaqValues();
        // The position comes as the second bench PC sends it: no smoothing in the way.
        TCPonof = 3;
        Throttle.OpenPattern = 8;
        Throttle.ClosePattern = 16;
        Throttle.ControlSpeed = 0.5;
        Throttle.SetPoint = 50.0;
        // With a 5 V range the expected words are easy to work out: an analog throttle word counts
        // 204.6 per volt, a word for the self-positioning actuator 819.
        Throttle.CtrlMaxVoltage = 5.0;
    }

    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }

    // Engine.ThrottlePos counts in tens of percent, so 53 % is stored as 5.3.
    void position(double percent) { Engine.ThrottlePos = percent / 10.0; }
};

TEST_F(ThrottleSteps, MotorClosesOpensOrStopsByTheBandOnEverySecondCall) {
    struct Case {
        double percent;
        int motion;
    };
    // The band reaches 3 to each side of the set point 50 and its edges already act: 53.0 closes
    // (2) and 47.0 opens (1), while 52.9 and 47.1 give 0.
    for (const Case c : {Case{53.0, 2}, Case{47.0, 1}, Case{52.9, 0}, Case{47.1, 0}}) {
        SCOPED_TRACE(c.percent);
        ResetThrottleControl();
        // -1 is none of the expected motions, so it shows whether a call wrote the field.
        Daq.ThrottleMotion = -1;
        position(c.percent);
        ProcessThrottleControl(50.0);
        EXPECT_EQ(Daq.ThrottleMotion, -1); // the first call does nothing
        ProcessThrottleControl(50.0);
        EXPECT_EQ(Daq.ThrottleMotion, c.motion);
    }
}

TEST_F(ThrottleSteps, CallsThatActByActuatorKind) {
    struct Case {
        int unit;
        std::vector<int> acting; // 1-based calls
    };
    // Kind 0 acts on every second call, kind 2 on every fourth, both starting with the second.
    for (const Case& c : {Case{0, {2, 4, 6, 8, 10}}, Case{2, {2, 6, 10}}}) {
        SCOPED_TRACE(c.unit);
        Throttle.ControlUnit = c.unit;
        ResetThrottleControl();
        position(0.0);
        std::vector<int> acting;
        for (int call = 1; call <= 10; ++call) {
            // Cleared before each call, so a 3 afterwards proves that this very call acted. The
            // position stays at 0 against a set point of 60, so there is always a step to make.
            Program.ThrottlePending = 0;
            ProcessThrottleControl(60.0);
            if (Program.ThrottlePending == 3) acting.push_back(call);
        }
        EXPECT_EQ(acting, c.acting);
    }
    // The actuator that positions itself gets the set point as its word: 60 % of 0..5 V.
    EXPECT_EQ(Throttle.SetPoint, 60.0);
    EXPECT_EQ(Daq.ThrottleWord, kActuatorBase + 2457);
}

TEST_F(ThrottleSteps, ActuatorStepsSendTheirWordWhateverElseRuns) {
    Throttle.ControlUnit = 1;
    position(50.0);
    ReduceThrottle(0);
    EXPECT_EQ(Program.ThrottlePending, 3);
    EXPECT_EQ(Daq.ThrottleWord, kAnalogThrottleBase + 506); // 49.5 % of 5 V
    EXPECT_EQ(Throttle.SetPoint, 0.0);
    Program.ThrottlePending = 0;
    // The measured position is still 50, yet this step sends 0 V: the first one left the set point
    // at 0, and the next does not start from the position again.
    ReduceThrottle(0);
    EXPECT_EQ(Program.ThrottlePending, 3);
    EXPECT_EQ(Daq.ThrottleWord, kAnalogThrottleBase);
}

TEST_F(ThrottleSteps, TestButtonsChangeOnlyWhenTheRequestDoes) {
    // Asking for 1 first makes the later 0 a change, which is what lifts the dimming.
    Dis_EnableButtons(1);
    EXPECT_EQ(attr(vermbpanl, 8, ui::ATTR_DIMMED), 1);
    EXPECT_EQ(attr(vermbpanl, 32, ui::ATTR_DIMMED), 1);
    Dis_EnableButtons(0);
    EXPECT_EQ(attr(vermbpanl, kRecButtonPlay, ui::ATTR_DIMMED), 0);
    // The recorder dims its play button while it records; the tick's next passes leave it so.
    ui::setCtrlAttribute(vermbpanl, kRecButtonPlay, ui::ATTR_DIMMED, 1);
    Dis_EnableButtons(0);
    Dis_EnableButtons(0);
    EXPECT_EQ(attr(vermbpanl, kRecButtonPlay, ui::ATTR_DIMMED), 1);
}

TEST_F(ThrottleSteps, FactoryValuesWithoutTheControllerLeaveTheActuatorAlone) {
    CheckIfConfigFileExist();
    Throttle.CtrlMinVoltage = 1.0;
    Throttle.CtrlMaxVoltage = 4.0;
    DEFAULTTHOTTLE(0, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(Throttle.MinimumValue, 3.2);
    EXPECT_EQ(Throttle.MaximumValue, 5.003);
    EXPECT_EQ(Throttle.CtrlMinVoltage, 1.0);
    EXPECT_EQ(Throttle.CtrlMaxVoltage, 4.0);
    EXPECT_EQ(Program.ThrottlePending, 0);
    // Memory only: the settings dialog's OK stores it.
    double stored = 0.0;
    ReadSingleSett("Throttle Maximum Value", &stored);
    EXPECT_EQ(stored, 4.5);
}

TEST_F(ThrottleSteps, BrakeDownClosesTheThrottleFirstThenRampsToExactlyFourPointNineVolts) {
    position(20.0);
    // At 20 % the throttle is still too far open, so the call only closes it; at 5 % the brake may
    // start.
    ForceToStopMotor();
    EXPECT_EQ(Daq.ThrottleWord, kThrottleMotorClose);
    EXPECT_EQ(ForcedBrake_Volt_out, 0.0);
    EXPECT_EQ(Program.LastSetpointKind, 0); // no brake word yet

    position(5.0);
    Engine.RPMreal = Engine.RPMslow = 3000.0; // the speed the second bench PC sends
    int calls = 0;
    double last = 0.0;
    // The 1000-call limit ends the loop should the ramp stall. A step of 0.1 V comes on every
    // fourth call, so 49 steps take 196 calls to reach 4.9 V.
    while (ForcedBrake_Volt_out < 4.9 && calls < 1000) {
        DOLowByte(0); // the tick's stop pattern frees the set-point word
        ForceToStopMotor();
        ++calls;
        const double v = ForcedBrake_Volt_out;
        EXPECT_TRUE(v == last || std::abs(v - last - 0.1) < 1e-9) << calls;
        last = v;
    }
    EXPECT_EQ(calls, 49 * 4); // the first 0.1 V on the fourth call
    EXPECT_EQ(ForcedBrake_Volt_out, 4.9);
    // 4.9 V x 204.6 = 1002.5, cut to 1002.
    EXPECT_EQ(Daq.SetpointWord, kOpenLoopBase + 1002);
    for (int k = 0; k < 10; ++k)
        ForceToStopMotor();
    EXPECT_EQ(ForcedBrake_Volt_out, 4.9);
}

TEST_F(ThrottleSteps, WithTheMotorTheCoverClosesTheThrottleByStepsBeforeTheBrakeRamps) {
    Engine.RPMreal = Engine.RPMslow = 3000.0;
    position(50.0);
    ZQT480_WarningCoverOpen();
    EXPECT_GT(ZQT480Vars.CoverPanel, 0);
    EXPECT_EQ(Daq.ThrottleWord, kThrottleMotorClose);
    EXPECT_EQ(Program.ThrottlePending, 3);
    EXPECT_EQ(Throttle.SetPoint, 0.0);
    // Both marks are cleared, so that what the second call sets can be told from what the first
    // left.
    Program.ThrottlePending = 0;
    Program.LastSetpointKind = 0;
    DOLowByte(0);
    ZQT480_WarningCoverOpen(); // still open: another step, no brake yet
    EXPECT_EQ(Program.ThrottlePending, 3);
    EXPECT_EQ(Program.LastSetpointKind, 0);
    position(4.0);
    DOLowByte(0);
    ZQT480_WarningCoverOpen();
    EXPECT_EQ(Program.LastSetpointKind, 1);
    // The first brake word carries 0 V; the ramp has not stepped up yet.
    EXPECT_EQ(Daq.SetpointWord, kOpenLoopBase);
}

// Each program that drives the brake or the throttle is stopped by an engine warning: one left
// running would keep steering an engine that the warning has just cut back.
TEST_F(ThrottleSteps, AnEngineWarningStopsWhicheverTestProgramRuns) {
    struct Case {
        TestProgram program;
        std::atomic<int>* flag;
    };
    const Case cases[] = {{TestProgram::DurationTable, &TableTestRun},
                          {TestProgram::DurationLoad, &DurationLoad.Running},
                          {TestProgram::EngineLoad, &EngineLoad.Running},
                          {TestProgram::AutoPower, &AutoTestCVI}};
    for (const Case& c : cases) {
        *c.flag = 1;
        ASSERT_TRUE(IsTestProgramRunning(c.program));
        WarningCoollantTempHigh();
        EXPECT_EQ(*c.flag, 0) << static_cast<int>(c.program);
        EXPECT_FALSE(IsTestProgramRunning(c.program));
        EXPECT_FALSE(AnyTestSetsSpeed());
    }
}

TEST_F(ThrottleSteps, AWarningWhosePanelWillNotLoadStillActsAndSaysSoOnce) {
    // Without this file the panel cannot load; its handle stays 0 and a later call tries again.
    fs::deleteFile("panels/Warnings.json");
    // Set to 1 so that the warning's clearing of both flags can be seen.
    TableTestRun = 1;
    AutoTestCVI = 1;
    WarningCoollantTempHigh();
    EXPECT_EQ(cooltemphighpanel, 0);
    EXPECT_EQ(Program.RelayPending, 2);
    EXPECT_EQ(Daq.RelayWord, 65047);
    EXPECT_EQ(TableTestRun, 0);
    EXPECT_EQ(AutoTestCVI, 0);
    WarningCoollantTempHigh(); // retried, and not reported again
    WarningCoollantTempHigh();
    settle();
    EXPECT_EQ(messages().size(), 1u);

    install(BENCH_PROGRAM_DIR "/panels/Warnings.json", "panels/Warnings.json");
    WarningCoollantTempHigh();
    EXPECT_GT(cooltemphighpanel, 0);
    EXPECT_TRUE(shown(cooltemphighpanel));
}

} // namespace
