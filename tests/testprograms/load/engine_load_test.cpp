// The engine-load test's arithmetic: stage power and torque, the stage's end by the clock of the
// day, the log interval, and the log line's control signal.

#include "bench/BenchState.h"
#include "bench/CommandWords.h"
#include "bench/MicroProcessor.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb6load.h"
#include "support/harness.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/LoadTestLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EngineLoadStage, PowerAndTorqueAtTheTestSpeed) {
    struct Case {
        double maxPower, load, rpm, kw, nm;
    } cases[] = {
        {100.0, 50.0, 3000.0, 50.0, 159.15},
        {100.0, 100.0, 3000.0, 100.0, 318.31},
        {100.0, 0.0, 3000.0, 0.0, 0.0},
        {100.0, 50.0, 0.0, 50.0, 0.0}, // no speed: no torque rather than an infinite one
    };
    for (const Case& c : cases) {
        const double kw = EngineLoadPower(c.maxPower, c.load);
        EXPECT_DOUBLE_EQ(kw, c.kw);
        EXPECT_NEAR(EngineLoadTorque(kw, c.rpm), c.nm, 0.005) << c.load << " % at " << c.rpm;
    }
}

TEST(EngineLoadStage, EndTimeWrapsMinutesHoursAndMidnight) {
    struct Case {
        int minutes, h, m, s;
        ClockTime end;
    } cases[] = {
        {90, 10, 45, 0, {12, 15, 0}}, {10, 23, 55, 30, {0, 5, 30}}, {0, 8, 0, 59, {8, 0, 59}},
        {1, 9, 59, 59, {10, 0, 59}},  {1500, 1, 0, 0, {2, 0, 0}}, // 25 hours
    };
    for (const Case& c : cases) {
        const ClockTime t = EL_EndTime(c.minutes, c.h, c.m, c.s);
        EXPECT_EQ(t.h, c.end.h) << c.minutes;
        EXPECT_EQ(t.m, c.end.m) << c.minutes;
        EXPECT_EQ(t.s, c.end.s) << c.minutes;
    }
}

TEST(EngineLoadStage, LogIntervalFollowsTheStageLength) {
    struct Case {
        int minutes;
        double step;
    } cases[] = {{1, 6.0},    {2, 12.0},   {3, 3.6},    {10, 10.0}, {30, 18.0}, {60, 18.0},
                 {180, 36.0}, {360, 54.0}, {720, 86.4}, {0, 7.0},   {1440, 7.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EL_LogTimeStep(c.minutes, 7.0), c.step) << c.minutes;
}

class EngineLoadLog : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetBenchState();
    }
    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }
};

// The control signal is the brake word the link sends less 64000, printed as a number: 2.5 V is
// 511.5 steps, queued as 64511.
TEST_F(EngineLoadLog, ControlSignalIsTheQueuedBrakeWord) {
    LoadEngineLoadPanel();
    const int panel = Panel[PanelEngineLoadTest];
    ASSERT_GT(panel, 0);
    answerFile(path("one.elt.csv"));
    press(panel, kElLog);
    EngineLoad.Row[1].Minutes = 10;
    EngineLoad.Row[1].LoadPercent = 40.0;
    EngineLoad.CurrentRow = 1;
    EngineLoad.Running = 1;
    ConvertValueToMicroprocessor(kCmdBrakeVolts, 2.5);
    SuperViseEngineLoadTableTest(); // the run's first step
    advance(10.0);
    SuperViseEngineLoadTableTest(); // 10 s later: a 10-minute stage logs every 10 s
    HaltEngineLoadTest();
    FlushLoadTestLogs();
    const std::string log = readFile("one.elt.csv");
    EXPECT_NE(log.find(";40.00;511.00;"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n--- End of Test ---\r\n"), std::string::npos) << log;
}

} // namespace
