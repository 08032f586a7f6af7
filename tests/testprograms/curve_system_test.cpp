// The power curve in the running program: started as the operator starts it, against the
// simulated controller, the engine identified, a curve loaded, an automatic test averaged on the
// communication thread while the operator toggles the torque unit on the main thread, the
// result saved, erased, loaded back and saved again, and the about box.

#include "bench/BenchState.h"
#include "bench/BrakeCommand.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermban1.h"
#include "curve_fixture.h"
#include "platform/files/files.h"
#include "platform/modbus/modbus.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace curvetest;

class CurveInProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        UseCurveDefaults();
        startSimulator();
        sim("set noks 1"); // one speed pulse a turn, as the curves below were measured
    }
};

TEST_F(CurveInProgram, AMeasuredCurveIsSavedLoadedBackAndSavedAgainUnchanged) {
    CurveFileSpec earlier;
    earlier.rows = {Row(0, 1500, 80, 12), Row(1, 2000, 90, 19), Row(2, 2500, 95, 25)};
    writeFile("Curves/earlier.CRV", CurveFileText(earlier));

    int points = 0, footPounds = -1;
    std::atomic<int> toggles{0};
    std::string saved, again, version;
    runProgram([&] {
        sim("set throttle 50");
        advance(3.0);

        answerFile(path("Curves/earlier.CRV"));
        press(vermbpanl, kMainCurveLoad);
        ASSERT_GT(PlotHandleLeftY, 0);

        pickMenu(MainMenuBarHandle, kMenuEngineName);
        ASSERT_GT(panelHandleMotorGeg, 0);
        type(panelHandleMotorGeg, kEngineLine1, "Bench engine 2.0");
        press(panelHandleMotorGeg, kEngineOk);

        // The test's start as its settings panel leaves it; the tick then owns the curve. The
        // operator's hand on the unit buttons is a thread of its own here, so that the
        // conversions truly meet the averaging while this thread drives the clock.
        StartRPM = 2000.0;
        StepRPM = 250.0;
        StopRPM = 2500.0;
        LowToHigh = 1;
        RPMDev = 1e6; // every tick inside the band, and one tick counts as stable
        TimeStable = 0.1;
        AutoTestCVI = 1;
        std::thread operatorHand([&] {
            while (AutoTestCVI == 1) {
                FTLBS_TOGGLE(vermbpanl, kMainFtLbsButton, ui::EVENT_COMMIT, nullptr, 0, 0);
                NM_TOGGLE(vermbpanl, kMainNmButton, ui::EVENT_COMMIT, nullptr, 0, 0);
                ++toggles;
                std::this_thread::yield();
            }
        });
        for (int guard = 0; AutoTestCVI == 1 && guard < 400; ++guard)
            advance(0.05);
        const bool ended = AutoTestCVI == 0;
        AutoTestCVI = 0;
        operatorHand.join();
        ASSERT_TRUE(ended) << "the test did not end";
        advance(0.2); // the test dimmed the curve buttons; the next tick undims them
        footPounds = Calculate_Torque_footPounds;
        points = ArrayEnd;

        answerFile(path("Curves/measured.CRV"));
        press(vermbpanl, kMainCurveSave);
        saved = readFile("Curves/measured.CRV");

        press(vermbpanl, kMainCurveErase);
        answerFile(path("Curves/measured.CRV"));
        press(vermbpanl, kMainCurveLoad);
        answerFile(path("Curves/again.CRV"));
        press(vermbpanl, kMainCurveSave);
        again = readFile("Curves/again.CRV");

        pickMenu(MainMenuBarHandle, kMenuAbout);
        version = text(panelHandleAboutQVM, kAboutVersion);
        press(panelHandleAboutQVM, kAboutOk);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_GT(toggles, 0);
    EXPECT_EQ(footPounds, 0);
    EXPECT_EQ(points, 3); // 2000, 2250, 2500 rpm
    const std::vector<std::string> rows = DataRows(saved);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("0;", 0), 0u);
    EXPECT_EQ(rows[2].rfind("2;", 0), 0u);
    EXPECT_EQ(DataRows(again), rows);
    EXPECT_NE(saved.find("   \r\n\r\n\r\nBench engine 2.0\r\n"), std::string::npos); // line 6
    EXPECT_EQ(CurvePath, path("Curves/again.CRV"));
    EXPECT_EQ(version, "Pervalintor V7.02");
}

// Damaged curve files opened from the main screen over a curve of three points: a file without
// the curve file's header is refused and the curve stays; rows with a value that is no finite
// number are left out and counted; and both graphs show exactly the curve in memory.
TEST_F(CurveInProgram, DamagedCurveFilesAreToldAndTheGraphsShowTheCurveInMemory) {
    CurveFileSpec earlier;
    earlier.rows = {Row(0, 1500, 80, 12), Row(1, 2000, 90, 19), Row(2, 2500, 95, 25)};
    const std::string earlierText = CurveFileText(earlier);
    std::string randomBytes(4096, '\0');
    std::mt19937 random(7);
    for (char& b : randomBytes)
        b = static_cast<char>(random());
    CurveFileSpec bad;
    bad.line1 = "Bad rows";
    bad.rows = {Row(0, 3000, 100, 31),      "1;nan;101;32;1.0;101;32",
                "2;3500;inf;33;1.0;102;33", "3;3600;102;abc;1.0;103;34",
                Row(4, 4000, 104, 43),      "5;4500;105;1e309;1.0;105;45"};
    CurveFileSpec allBad;
    allBad.line1 = "All bad";
    allBad.rows = {"0;nan;nan;nan", "1;1e309;2;3"};
    CurveFileSpec noRows;
    noRows.line1 = "No rows";
    CurveFileSpec good;
    good.line1 = "Good";
    good.rows = {Row(0, 2000, 90, 19), Row(1, 2500, 95, 25), Row(2, 3000, 99, 31),
                 Row(3, 3500, 101, 37), Row(4, 4000, 100, 42)};

    struct Case {
        const char* name;
        std::string content;
        const char* told;           // in the one message; nullptr: none
        std::vector<double> speeds; // of the curve in memory afterwards
        std::string engine;         // the engine line shown
    };
    const std::vector<double> earlierSpeeds = {1500, 2000, 2500};
    const Case cases[] = {
        {"random bytes", randomBytes, "no curve file", earlierSpeeds, earlier.line1},
        {"empty", "", "no curve file", earlierSpeeds, earlier.line1},
        {"cut before its data", earlierText.substr(0, earlierText.find("Step RPM")),
         "no curve file", earlierSpeeds, earlier.line1},
        {"settings file", "[Auto Test Settings]\r\nStart RPM = 2000\r\n", "no curve file",
         earlierSpeeds, earlier.line1},
        {"rows that are no numbers",
         CurveFileText(bad),
         "4 rows of the curve file",
         {3000, 4000},
         bad.line1},
        {"only rows that are no numbers",
         CurveFileText(allBad),
         "2 rows of the curve file",
         {},
         allBad.line1},
        {"no rows", CurveFileText(noRows), nullptr, {}, noRows.line1},
        {"good", CurveFileText(good), nullptr, {2000, 2500, 3000, 3500, 4000}, good.line1},
    };
    struct Seen {
        std::vector<std::string> told;
        std::vector<TestPoint> curve;
        ui::read::GraphState main, print;
        std::string engine;
    };
    std::vector<Seen> seen;
    writeFile("Curves/earlier.CRV", earlierText);
    runProgram([&] {
        advance(1.0);
        for (const Case& c : cases) {
            answerFile(path("Curves/earlier.CRV"));
            press(vermbpanl, kMainCurveLoad);
            const std::size_t before = messages().size();
            writeFile("Curves/damaged.CRV", c.content);
            answerFile(path("Curves/damaged.CRV"));
            press(vermbpanl, kMainCurveLoad);
            Seen s;
            for (std::size_t i = before; i < messages().size(); ++i)
                s.told.push_back(messages()[i].text);
            {
                std::lock_guard lock(CurveLock);
                s.curve.assign(AutoTest, AutoTest + ArrayEnd);
            }
            s.main = graph(vermbpanl, kMainGraph);
            s.print = graph(plotgraphpanl, kPrintGraph);
            s.engine = text(vermbpanl, kMainEngineLine1);
            seen.push_back(s);
        }
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const Case& c = cases[k];
        const Seen& s = seen[k];
        SCOPED_TRACE(c.name);
        if (c.told == nullptr) {
            EXPECT_TRUE(s.told.empty()) << s.told.front();
        } else {
            EXPECT_EQ(s.told.size(), 1u);
            if (!s.told.empty()) {
                EXPECT_NE(s.told[0].find(c.told), std::string::npos) << s.told[0];
            }
        }
        std::vector<double> speeds;
        for (const TestPoint& p : s.curve)
            speeds.push_back(p.Revolutions);
        EXPECT_EQ(speeds, c.speeds);
        EXPECT_EQ(s.engine, c.engine);
        // Torque and power of the curve in memory, and nothing else, on both graphs.
        for (const ui::read::GraphState& g : {s.main, s.print}) {
            if (s.curve.empty()) {
                EXPECT_TRUE(g.plots.empty());
                continue;
            }
            EXPECT_EQ(g.plots.size(), 2u);
            if (g.plots.size() != 2u) continue;
            for (const ui::read::Plot& plot : g.plots)
                EXPECT_EQ(plot.x, speeds);
            for (std::size_t i = 0; i < s.curve.size(); ++i) {
                EXPECT_EQ(g.plots[0].y[i], s.curve[i].DinTorque);
                EXPECT_EQ(g.plots[1].y[i], s.curve[i].DinPower);
            }
        }
    }
}

} // namespace
