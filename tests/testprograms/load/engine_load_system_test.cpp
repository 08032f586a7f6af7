// The engine-load test through the whole program: start-up from the delivered files in a
// temporary program folder, the simulated bench, the operator filling the stage table from the
// main menu, the run on the tick under torque control, its log, and the virtual clock.

#include "bench/BenchState.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb6load.h"
#include "bench/vermban1.h"
#include "support/program_run.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/LoadTestLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One step of the simulator's 12-bit load-cell converter (0..5 V) at its 0.008 V/Nm.
constexpr double kLoadCellResolution = 5.0 / 4095.0 / 0.008;

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string f;
    while (std::getline(in, f, ';'))
        out.push_back(f);
    return out;
}

class EngineLoadSystem : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    void run(const std::function<void()>& operate) {
        const int rc = runProgram([&] {
            sim("set noise 0");
            sim("set throttle 50"); // the engine-load test leaves the throttle to the operator
            advance(2.0);
            operate();
            press(vermbpanl, kMainQuitButton);
        });
        ASSERT_EQ(rc, 0);
    }

    int panel() { return Panel[PanelEngineLoadTest]; }

    void stage(int row, double load, int minutes) {
        editCell(panel(), kElTable, {row, 1}, load);
        editCell(panel(), kElTable, {row, 4}, static_cast<double>(minutes));
    }

    // The torque the tick measured, averaged over `seconds`.
    double heldTorque(double seconds) {
        double sum = 0.0;
        const int n = static_cast<int>(seconds * 10.0 + 0.5);
        for (int k = 0; k < n; ++k) {
            advance(0.1);
            sum += TickTorque / TickRatio();
        }
        return sum / n;
    }
};

TEST_F(EngineLoadSystem, ThreeStagesFromTheMenuRunToTheirEndWithTheirLog) {
    const double maxPower = 20.0, rpm = 3000.0;
    const double loads[] = {30.0, 50.0, 70.0};
    std::vector<double> held;
    std::vector<int> rows;
    bool stoppedAtEnd = false;
    run([&] {
        pickMenu(MainMenuBarHandle, kMenuEngineLoadTest);
        ASSERT_GT(panel(), 0);
        ASSERT_TRUE(shown(panel()));
        commit(panel(), kElMaxPower, maxPower);
        commit(panel(), kElRpm, rpm);
        for (int i = 0; i < 3; ++i)
            stage(i + 1, loads[i], 1);
        stage(4, 90.0, 0); // a stage of 0 minutes ends the test before it
        // The computed columns follow the table.
        EXPECT_NEAR(table(panel(), kElTable).rows.at(1).at(2).number,
                    20.0 * 0.5 * 9549.29658551372 / 3000.0, 1e-9);
        answerFile(path("Duration Tests/three.elt.csv"));
        press(panel(), kElLog);
        EXPECT_EQ(text(panel(), kElLogPath), path("Duration Tests/three.elt.csv"));
        press(panel(), kElStart);
        ASSERT_EQ(EngineLoad.Running, 1);
        EXPECT_EQ(Nm_ControlOnOff, 1);
        EXPECT_EQ(SoftRPMControlOnOff, 0);
        EXPECT_EQ(attr(panel(), kElStart, ui::ATTR_DIMMED), 1);
        EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStartAutoTest, ui::ATTR_MENU_DIMMED), 1);
        for (int i = 0; i < 3; ++i) {
            advance(40.0); // settling
            rows.push_back(EngineLoad.CurrentRow);
            held.push_back(heldTorque(10.0));
            advance(10.0);
        }
        advance(2.0);
        stoppedAtEnd = EngineLoad.Running == 0;
        EXPECT_EQ(EngineLoad.CurrentRow, 3);
        EXPECT_EQ(attr(panel(), kElStart, ui::ATTR_DIMMED), 0);
        EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStartAutoTest, ui::ATTR_MENU_DIMMED), 0);
        press(panel(), kElClose);
        EXPECT_EQ(panel(), 0);
    });
    EXPECT_TRUE(stoppedAtEnd);
    ASSERT_EQ(held.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], i + 1);
        const double want = maxPower * loads[i] / 100.0 * 9549.29658551372 / rpm;
        EXPECT_NEAR(held[i], want, kLoadCellResolution);
    }

    FlushLoadTestLogs();
    const std::vector<std::string> lines =
        testsupport::TextLines(readFile("Duration Tests/three.elt.csv"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(),
              ";Revs (rpm);Torque (Nm);Power (kW);CoollantTemp;    \t\t\t\t\t\t\tIMT(\xB0"
              "C);IMP(mbar);OilPressure(bar);Engine Load(%);ControlSignal(D);Exhaust1;Time");
    EXPECT_EQ(lines.back(), "--- End of Test ---");
    // A 1-minute stage logs every 6 s: about ten lines a stage.
    const std::size_t body = lines.size() - 2;
    EXPECT_GE(body, 28u);
    EXPECT_LE(body, 32u);
    int perLoad[3] = {};
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 12u) << lines[i];
        const double load = std::atof(f[8].c_str());
        for (int k = 0; k < 3; ++k)
            if (load == loads[k]) ++perLoad[k];
        // The brake command word as a number: 0..1023 steps of the brake's volts.
        const double control = std::atof(f[9].c_str());
        EXPECT_EQ(control, std::floor(control)) << lines[i];
        EXPECT_GE(control, 0.0) << lines[i];
        EXPECT_LE(control, 1023.0) << lines[i];
        EXPECT_EQ(f[11].size(), 8u) << lines[i]; // HH:MM:SS
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GE(perLoad[k], 9) << loads[k];
    // The panel's values come back in the next session.
    EXPECT_NE(readFile(kEngineLoadSettingsFile).find("Load3"), std::string::npos);
}

TEST_F(EngineLoadSystem, AnEngineWarningStopsTheRunAndClosesItsLog) {
    run([&] {
        pickMenu(MainMenuBarHandle, kMenuEngineLoadTest);
        ASSERT_GT(panel(), 0);
        commit(panel(), kElMaxPower, 20.0);
        commit(panel(), kElRpm, 3000.0);
        stage(1, 40.0, 10);
        answerFile(path("Duration Tests/warned.elt.csv"));
        press(panel(), kElLog);
        press(panel(), kElStart);
        advance(20.0);
        ASSERT_EQ(EngineLoad.Running, 1);
        sim("set coolant_in 125");
        advance(10.0);
        EXPECT_EQ(EngineLoad.Running, 0);
        EXPECT_EQ(attr(panel(), kElStart, ui::ATTR_DIMMED), 0);
        EXPECT_EQ(attr(panel(), kElRunning, ui::ATTR_VISIBLE), 0);
        sim("set coolant_in 80");
    });
    FlushLoadTestLogs();
    const std::vector<std::string> lines =
        testsupport::TextLines(readFile("Duration Tests/warned.elt.csv"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "--- End of Test ---");
}

} // namespace
