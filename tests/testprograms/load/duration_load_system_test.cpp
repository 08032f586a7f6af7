// The duration-load test through the whole program: start-up from the delivered files in a
// temporary program folder, the simulated bench with its analog throttle, the operator loading a
// program with a loop and running it from the panel, the throttle-for-torque loop on the tick,
// the log, and the virtual clock.

#include "bench/BenchState.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/Throttle.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb6load.h"
#include "bench/vermban1.h"
#include "support/program_run.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/LoadTestLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One step of the simulator's 12-bit load-cell converter (0..5 V) at its 0.008 V/Nm.
constexpr double kLoadCellResolution = 5.0 / 4095.0 / 0.008;

struct Sample {
    double t;
    int row;
    double setNm, nm, rpm, throttle;
};

class DurationLoadSystem : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    void run(const std::function<void()>& operate) {
        const int rc = runProgram([&] {
            sim("set noise 0");
            advance(2.0);
            operate();
            press(vermbpanl, kMainQuitButton);
        });
        ASSERT_EQ(rc, 0);
    }

    int panel() { return Panel[PanelDurationLoadTest]; }

    void open() {
        pickMenu(MainMenuBarHandle, kMenuDurationLoadTest);
        ASSERT_GT(panel(), 0);
    }

    void load(const std::string& name, const std::string& text) {
        writeFile("Duration Load Tests/" + name, text);
        answerFile(path("Duration Load Tests/" + name));
        press(panel(), kDlLoad);
    }

    std::vector<Sample> runToEnd(double limit) {
        std::vector<Sample> out;
        const double start = clk::timer();
        while (DurationLoad.Running == 1 && clk::timer() - start < limit) {
            advance(0.5);
            out.push_back({clk::timer() - start, DurationLoad.CurrentRow.load(),
                           DLV_Active.RowTorque.load(), TickTorque / TickRatio(), TickRpm,
                           Throttle.SetPoint.load()});
        }
        return out;
    }
};

TEST_F(DurationLoadSystem, AProgramWithALoopRunsToItsEndHoldingEachRowsTorque) {
    const std::string program = "1;RUN;3000;40;310;0\n"
                                "2;START LOOP;0;0;0;0\n"
                                "3;RUN;3000;60;60;0\n"
                                "4;RUN;3500;50;60;0\n"
                                "5;END LOOP;0;0;0;0\n"
                                "6;REPEAT;2;0;0;0\n"
                                "7;END TEST;0;0;0;0\n";
    std::vector<Sample> samples;
    std::string totalTime;
    int tableRows = 0;
    run([&] {
        open();
        load("loop.dlcf", program);
        ui::getNumTableRows(panel(), kDlTable, tableRows);
        totalTime = text(panel(), kDlTestTime);
        answerFile(path("Duration Load Tests/loop.dlf.csv"));
        press(panel(), kDlLog);
        press(panel(), kDlStart);
        ASSERT_EQ(DurationLoad.Running, 1);
        EXPECT_EQ(SoftRPMControlOnOff, 1);
        samples = runToEnd(1000.0);
        EXPECT_EQ(DurationLoad.Running, 0);
        EXPECT_EQ(DLV_Active.RowRpm, 0.0);
        EXPECT_EQ(Throttle.SetPoint, 0.0);
        press(panel(), kDlClose);
    });
    EXPECT_EQ(tableRows, 7);
    EXPECT_EQ(totalTime, "00:09:10"); // 310 + 2 x 120 s

    // The rows in the order run, and the torque over each row's last 20 s.
    std::vector<int> order;
    std::vector<std::vector<Sample>> visits;
    for (const Sample& s : samples) {
        if (order.empty() || order.back() != s.row) {
            order.push_back(s.row);
            visits.emplace_back();
        }
        visits.back().push_back(s);
    }
    // The END TEST row ends the run as it is reached.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 3, 4, 7}));
    ASSERT_EQ(visits.size(), 6u);
    visits.pop_back();
    for (const std::vector<Sample>& v : visits) {
        double sum = 0.0;
        int n = 0;
        for (std::size_t i = v.size() > 40 ? v.size() - 40 : 0; i < v.size(); ++i, ++n)
            sum += v[i].nm;
        SCOPED_TRACE(v.front().row);
        EXPECT_NEAR(sum / n, v.front().setNm, kLoadCellResolution);
    }
    // 550 s of run: one log line at 300 s, then the end line.
    FlushLoadTestLogs();
    const std::vector<std::string> log =
        testsupport::TextLines(readFile("Duration Load Tests/loop.dlf.csv"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind(";Date;Time;Runtime (s);Revs (rpm);", 0), 0u);
    EXPECT_NE(log[1].find(";300;"), std::string::npos) << log[1];
    EXPECT_EQ(log[2], ";--- End of Test ---");
}

// A step of 50 Nm at one speed: the loop settles within the row without a large overshoot. The
// figures (time to stay within 2 % of the step, overshoot) go to the test's output.
TEST_F(DurationLoadSystem, AFiftyNewtonMetreStepSettlesWithinTheRow) {
    std::vector<Sample> samples;
    run([&] {
        open();
        load("step.dlcf", "1;RUN;3000;30;90;0\n2;RUN;3000;80;120;0\n");
        press(panel(), kDlStart);
        samples = runToEnd(400.0);
        press(panel(), kDlClose);
    });
    double stepAt = -1.0, peak = 0.0, settled = -1.0;
    for (const Sample& s : samples) {
        if (s.row != 2) continue;
        if (stepAt < 0.0) stepAt = s.t;
        peak = std::max(peak, s.nm);
        const bool inside = std::fabs(s.nm - 80.0) <= 0.02 * 50.0;
        if (!inside)
            settled = -1.0;
        else if (settled < 0.0)
            settled = s.t - stepAt;
    }
    ASSERT_GE(stepAt, 0.0);
    const double overshoot = std::max(0.0, peak - 80.0) / 50.0 * 100.0;
    std::printf("torque step 30 -> 80 Nm at 3000 rpm: settled (2 %%) after %.1f s, overshoot "
                "%.1f %%\n",
                settled, overshoot);
    EXPECT_GE(settled, 0.0);
    EXPECT_LT(settled, 90.0);
    EXPECT_LT(overshoot, 10.0);
}

// STOP ENGINE brakes the engine down from the tick, the speed set point and the torque loop
// suspended, and the run goes on with the next row once the engine is below 100 rpm.
TEST_F(DurationLoadSystem, StopEngineBrakesTheEngineDownBeforeTheNextRow) {
    std::vector<Sample> samples;
    run([&] {
        open();
        load("stop.dlcf", "1;RUN;3000;30;20;0\n2;STOP ENGINE;0;0;0;0\n3;END TEST;0;0;0;0\n");
        press(panel(), kDlStart);
        samples = runToEnd(40.0);
        // The brake alone cannot stall an idling engine: the brake-down goes on until the
        // operator's ignition is off and the engine has run down.
        EXPECT_EQ(DurationLoad.StopEngine, 1);
        EXPECT_EQ(DurationLoad.CurrentRow, 2);
        EXPECT_LT(Throttle.SetPoint, 1e-9);
        sim("set engine 0");
        const std::vector<Sample> more = runToEnd(120.0);
        samples.insert(samples.end(), more.begin(), more.end());
        EXPECT_EQ(DurationLoad.Running, 0);
        EXPECT_EQ(DurationLoad.StopEngine, 0);
        EXPECT_EQ(SoftRPMControlOnOff, 1);
        press(panel(), kDlClose);
    });
    bool braking = false;
    double lowest = 1e9;
    for (const Sample& s : samples)
        if (s.row == 2) {
            braking = true;
            lowest = std::min(lowest, s.rpm);
        }
    EXPECT_TRUE(braking);
    EXPECT_GT(lowest, 100.0); // the row lasted until the engine was below 100 rpm
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().row, 3);
    EXPECT_LT(samples.back().rpm, 100.0);
}

// Close during a run stops it first: the log gets its end line, the throttle closes and the
// run's flags clear. A bench with a throttle motor refuses to start, saying why.
TEST_F(DurationLoadSystem, CloseStopsARunAndAThrottleMotorRefusesToStart) {
    run([&] {
        open();
        load("close.dlcf", "1;RUN;3000;30;600;0\n");
        answerFile(path("Duration Load Tests/close.dlf.csv"));
        press(panel(), kDlLog);
        press(panel(), kDlStart);
        advance(30.0);
        ASSERT_EQ(DurationLoad.Running, 1);
        EXPECT_GT(Throttle.SetPoint, 0.0);
        press(panel(), kDlClose);
        EXPECT_EQ(panel(), 0);
        EXPECT_EQ(DurationLoad.Running, 0);
        EXPECT_EQ(Throttle.SetPoint, 0.0);
        EXPECT_EQ(DLV_Active.RowRpm, 0.0);

        Throttle.ControlUnit = 0;
        open();
        load("close.dlcf", "1;RUN;3000;30;600;0\n");
        press(panel(), kDlStart);
        EXPECT_EQ(DurationLoad.Running, 0);
        ASSERT_FALSE(messages().empty());
        EXPECT_NE(messages().back().text.find("throttle motor"), std::string::npos);
        Throttle.ControlUnit = 1;
        press(panel(), kDlClose);
    });
    FlushLoadTestLogs();
    const std::vector<std::string> log =
        testsupport::TextLines(readFile("Duration Load Tests/close.dlf.csv"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.back(), ";--- End of Test ---");
}

} // namespace
