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
#include <functional>
#include <string>
#include <thread>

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

} // namespace
