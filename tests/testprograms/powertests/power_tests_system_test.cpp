// The automatic and semi-automatic power tests from start to end through the whole program:
// start-up from the delivered configuration in a temporary program folder, the simulated
// controller and engine at full throttle, the operator working the menus and panels, and the
// virtual clock.

#include "analysis/TestReports.h"
#include "bench/Warnings.h"
#include "bench/panels/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb5.h"
#include "bench/panels/vermb7.h"
#include "program_fixture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kTwoPi = 6.283185307179586;

class PowerTestsSystem : public powertest::ProgramFixture {
  protected:
    // Starts the program; `operate` plays the operator in its event loop, then quits.
    void runAndQuit(const std::function<void()>& operate) {
        runProgram([&] {
            operate();
            press(vermbpanl, kMainQuitButton);
        });
    }

    // The engine at full throttle, held by the brake at the potentiometer's set point.
    void runEngineAt(double rpm) {
        sim("set throttle 100");
        sim("set pot " + PotFor(rpm));
        advance(5.0);
    }

    // Waits (on the virtual clock) until the automatic test has ended; the seconds it took.
    double runUntilTestEnds(double limit) {
        const double start = clk::timer();
        while (AutoTestCVI == 1 && clk::timer() - start < limit)
            advance(0.1);
        return clk::timer() - start;
    }

    int settingsPanel() { return AutoTestPanelHandle; }

    // The operator's automatic-test settings, confirmed with Close.
    void enterSettings(double start, double stop, int stepIndex, int devIndex, int stableIndex,
                       bool lowToHigh) {
        pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
        const int p = settingsPanel();
        ASSERT_GT(p, 0);
        commit(p, kAtsStartRpm, start);
        commit(p, kAtsStopRpm, stop);
        pick(p, kAtsStepRing, stepIndex);
        pick(p, kAtsDeviationRing, devIndex);
        pick(p, kAtsStableRing, stableIndex);
        commit(p, lowToHigh ? kAtsLowToHigh : kAtsHighToLow, 1);
        press(p, kAtsCloseButton);
        EXPECT_EQ(AutoTestPanelHandle, 0);
        confirmEngineName();
    }
};

// Ring items of the settings panel: step 500 rpm, deviation 25 rpm, 2 s stable.
constexpr int kStep500 = 5;
constexpr int kDev25 = 3;
constexpr int kStable2s = 3;

TEST_F(PowerTestsSystem, NinePointsFromLowToHighAndBackFollowTheEngineCurve) {
    struct Case {
        double start, stop;
        bool lowToHigh;
    };
    std::vector<std::vector<TestPoint>> curves;
    std::vector<TestPoint> reloaded;
    std::vector<double> seconds;
    runAndQuit([&] {
        runEngineAt(2000.0);
        for (const Case& c : {Case{2000.0, 6000.0, true}, Case{6000.0, 2000.0, false}}) {
            enterSettings(c.start, c.stop, kStep500, kDev25, kStable2s, c.lowToHigh);
            EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStartAutoTest, ui::ATTR_MENU_DIMMED), 0);
            pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
            ASSERT_EQ(AutoTestCVI, 1);
            EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStopAutoTest, ui::ATTR_MENU_DIMMED), 0);
            EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuAutoTestSettings, ui::ATTR_MENU_DIMMED), 1);
            seconds.push_back(runUntilTestEnds(600.0));
            ASSERT_EQ(AutoTestCVI, 0) << "the test did not end";
            settle();
            std::lock_guard lock(CurveLock);
            curves.emplace_back(AutoTest, AutoTest + ArrayEnd);
            EXPECT_FALSE(shown(statuspanelhandle));
            EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStopAutoTest, ui::ATTR_MENU_DIMMED), 1);
            // Torque and power of each test join the graph, drawn from its nine points.
            const auto g = graph(vermbpanl, kMainGraph);
            ASSERT_EQ(g.plots.size(), 2 * curves.size());
            EXPECT_EQ(g.plots.back().yAxis, ui::AXIS_RIGHT_Y);
            EXPECT_EQ(g.plots.back().x.size(), 9u);
            EXPECT_EQ(g.plots.back().x.front(), curves.back().front().Revolutions);
        }
        // The last curve saved from the main screen, erased, and loaded back from its file (the
        // tick gives the curve buttons back once the test has ended).
        advance(0.2);
        answerFile(path("Curves/auto.CRV"));
        press(vermbpanl, kMainCurveSave);
        press(vermbpanl, kMainCurveErase);
        EXPECT_EQ(ArrayEnd, 0);
        answerFile(path("Curves/auto.CRV"));
        press(vermbpanl, kMainCurveLoad);
        std::lock_guard lock(CurveLock);
        reloaded.assign(AutoTest, AutoTest + ArrayEnd);
    });
    ASSERT_EQ(reloaded.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const TestPoint &a = curves.back()[i], &b = reloaded[i];
        EXPECT_NEAR(b.Revolutions, a.Revolutions, 0.5);
        EXPECT_NEAR(b.Torque, a.Torque, 0.05);
        EXPECT_NEAR(b.Power, a.Power, 0.05);
        EXPECT_NEAR(b.DinTorque, a.DinTorque, 0.05);
    }
    ASSERT_EQ(curves.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "low to high" : "high to low");
        const std::vector<TestPoint>& curve = curves[k];
        ASSERT_EQ(curve.size(), 9u);
        for (int i = 0; i < 9; ++i) {
            const double rpm = k == 0 ? 2000.0 + 500.0 * i : 6000.0 - 500.0 * i;
            const TestPoint& p = curve[i];
            SCOPED_TRACE(rpm);
            // Within the band the test waited for, and the torque of the engine there within
            // the load cell's noise and the speed's spread over the band.
            EXPECT_NEAR(p.Revolutions, rpm, 25.0);
            EXPECT_NEAR(p.Torque, ExpectedTorque(p.Revolutions), 1.5);
            EXPECT_NEAR(p.Power, p.Torque * p.Revolutions / 60.0 * kTwoPi / 1000.0, 0.3);
            EXPECT_DOUBLE_EQ(p.CorrectionFactor, 1.0);
            EXPECT_GT(p.Time, 0.0);
        }
    }
    // Each point needs the 2 s in the band and 1.1 s of averaging; the rest is the engine
    // settling at its new speed.
    for (double s : seconds) {
        std::printf("nine-point test: %.1f s on the virtual clock (stable-time budget %.1f s)\n", s,
                    9 * (2.0 + 1.1));
        EXPECT_LT(s, 9 * (2.0 + 1.1) + 9 * 6.0);
    }
}

TEST_F(PowerTestsSystem, CancelMidTestKeepsTheFinishedPointsAsTheCurve) {
    int pointsAtCancel = 0;
    std::vector<TestPoint> curve;
    runAndQuit([&] {
        runEngineAt(2000.0);
        enterSettings(2000.0, 6000.0, kStep500, kDev25, kStable2s, true);
        pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
        const double start = clk::timer();
        while (logcounter < 3 && clk::timer() - start < 300.0)
            advance(0.1);
        advance(1.5); // into the averaging of the fourth point, or the wait for it
        pointsAtCancel = logcounter;
        pickMenu(MainMenuBarHandle, kMenuStopAutoTest);
        EXPECT_EQ(AutoTestCVI, 0);
        advance(1.0);
        std::lock_guard lock(CurveLock);
        curve.assign(AutoTest, AutoTest + ArrayEnd);
    });
    ASSERT_GE(pointsAtCancel, 3);
    ASSERT_EQ(static_cast<int>(curve.size()), pointsAtCancel);
    for (int i = 0; i < pointsAtCancel; ++i) {
        EXPECT_NEAR(curve[i].Revolutions, 2000.0 + 500.0 * i, 25.0);
        EXPECT_NEAR(curve[i].Torque, ExpectedTorque(curve[i].Revolutions), 1.5);
    }
    EXPECT_EQ(graph(vermbpanl, kMainGraph).plots.size(), 2u);
    EXPECT_EQ(graph(vermbpanl, kMainGraph).plots[0].x.size(), curve.size());
}

// A coolant warning in the middle of a test ends it as a stop would: the points finished before
// it are the curve, on the graph and in the report, and the status panel names the warning.
TEST_F(PowerTestsSystem, AWarningMidTestKeepsThePointsFinishedBeforeIt) {
    int pointsAtWarning = -1, tableRows = -1, reportPlots = -1, reportMenuDimmed = -1;
    std::vector<TestPoint> curve;
    ui::read::GraphState mainGraph, printGraph;
    std::string status;
    bool statusShown = false;
    runAndQuit([&] {
        runEngineAt(2000.0);
        enterSettings(2000.0, 6000.0, kStep500, kDev25, kStable2s, true);
        pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
        const double start = clk::timer();
        while (logcounter < 3 && clk::timer() - start < 300.0)
            advance(0.1);
        advance(1.5); // into the averaging of the fourth point, or the wait for it
        sim("set coolant_in 125");
        for (int i = 0; i < 100 && cooltemphighpanel == 0; ++i)
            advance(0.1);
        ASSERT_GT(cooltemphighpanel, 0) << "no coolant warning";
        EXPECT_EQ(AutoTestCVI, 0);
        advance(1.0); // ticks after the warning leave the curve alone
        settle();
        {
            std::lock_guard lock(CurveLock);
            curve.assign(AutoTest, AutoTest + ArrayEnd);
        }
        pointsAtWarning = static_cast<int>(curve.size());
        mainGraph = graph(vermbpanl, kMainGraph);
        printGraph = graph(plotgraphpanl, kPrintGraph);
        status = text(statuspanelhandle, kStatusMessage);
        statusShown = shown(statuspanelhandle);
        reportMenuDimmed = menuAttr(MainMenuBarHandle, kMenuTestReports, ui::ATTR_MENU_DIMMED);
        press(statuspanelhandle, kStatusStopButton);
        EXPECT_FALSE(shown(statuspanelhandle));
        sim("set coolant_in auto");
        press(cooltemphighpanel, kWarnCloseButton);

        pickMenu(MainMenuBarHandle, kMenuTestReports);
        ASSERT_GT(ReportPanelHandle, 0);
        tableRows = static_cast<int>(table(Tab2, kTab2Table).rows.size());
        reportPlots = static_cast<int>(graph(Tab1, kTab1Graph).plots.size());
        pickMenu(ui::getPanelMenuBar(ReportPanelHandle), kRepMenuExit);
    });
    ASSERT_GE(pointsAtWarning, 3);
    for (int i = 0; i < pointsAtWarning; ++i) {
        EXPECT_NEAR(curve[i].Revolutions, 2000.0 + 500.0 * i, 25.0);
        EXPECT_NEAR(curve[i].Torque, ExpectedTorque(curve[i].Revolutions), 1.5);
    }
    for (const ui::read::GraphState& g : {mainGraph, printGraph}) {
        ASSERT_EQ(g.plots.size(), 2u);
        EXPECT_EQ(g.plots[0].x.size(), curve.size());
        EXPECT_EQ(g.plots[0].x.front(), curve.front().Revolutions);
    }
    EXPECT_TRUE(statusShown);
    EXPECT_EQ(status,
              "Coolant warning: test stopped, " + std::to_string(pointsAtWarning) + " points kept");
    EXPECT_EQ(reportMenuDimmed, 0);
    EXPECT_EQ(tableRows, pointsAtWarning);
    EXPECT_EQ(reportPlots, 2);
}

// Settings files whose values the panel cannot show: the panel shows the nearest it can, or
// keeps what it showed for a value that is no number, and says so; the test then runs with what
// the panel shows, and the file stays the last one used. A file of other settings is refused.
TEST_F(PowerTestsSystem, SettingsFileValuesThePanelCannotShowAreToldAndNeverRun) {
    struct Case {
        const char* name;
        std::string keys;          // of [Auto Test Settings]; the whole file when it has no section
        std::vector<double> shown; // start, stop, step, deviation, stable time
        std::vector<std::string> told;
        bool stored; // the file is "Last Configuration"
    };
    // The panel as Reset leaves it, before each file.
    const std::vector<double> reset = {18000, 100, 50, 5, 0.5};
    const std::string direction = "Log Direction = 1\r\n";
    const Case cases[] = {
        {"every value on the panel",
         "Start RPM = 2000\r\nStop RPM = 6000\r\nStep RPM = 500\r\nDeviation = 25\r\n"
         "Time Stable = 2\r\n" +
             direction,
         {2000, 6000, 500, 25, 2},
         {},
         true},
        {"between ring items",
         "Start RPM = 2000\r\nStop RPM = 6000\r\nStep RPM = 150\r\nDeviation = 30\r\n"
         "Time Stable = 2.5\r\n" +
             direction,
         {2000, 6000, 100, 25, 2},
         {"Step RPM: 150 in the file, 100 used", "Deviation: 30 in the file, 25 used",
          "Time Stable: 2.5 in the file, 2 used"},
         true},
        {"beyond the speed fields",
         "Start RPM = 1999.6\r\nStop RPM = 25000\r\nStep RPM = 5000\r\nDeviation = 1\r\n"
         "Time Stable = 100\r\n" +
             direction,
         {2000, 20000, 1000, 5, 10},
         {"Start RPM: 1999.6 in the file, 2000 used", "Stop RPM: 25000 in the file, 20000 used",
          "Step RPM: 5000 in the file, 1000 used", "Deviation: 1 in the file, 5 used",
          "Time Stable: 100 in the file, 10 used"},
         true},
        {"no numbers",
         "Start RPM = 3000\r\nStop RPM = inf\r\nStep RPM = nan\r\nDeviation = 1e309\r\n"
         "Time Stable = abc\r\nLog Direction = 0\r\n",
         {3000, 100, 50, 5, 0.5},
         {"Stop RPM: \"inf\" is no number, 100 kept", "Step RPM: \"nan\" is no number, 50 kept",
          "Deviation: \"1e309\" is no number, 5 kept",
          "Time Stable: \"abc\" is no number, 0.5 kept"},
         true},
        {"no settings section",
         "Start RPM = 2000\r\nrandom words\r\n",
         reset,
         {"This file holds no automatic test settings"},
         false},
    };
    const std::vector<int> fields = {kAtsStartRpm, kAtsStopRpm, kAtsStepRing, kAtsDeviationRing,
                                     kAtsStableRing};
    auto settings = [] {
        return std::vector<double>{StartRPM, StopRPM, StepRPM, RPMDev, TimeStable};
    };
    auto lastConfiguration = [] {
        ini::Store config;
        std::string last;
        EXPECT_TRUE(config.readFile("tolv.cfg"));
        config.getString(kAutoTestConfigSection, kAutoTestLastKey, last);
        return last;
    };
    ASSERT_TRUE(fs::makeFolder("Auto Tests"));
    double secondSetpoint = 0.0;
    std::vector<double> reopened;
    std::vector<std::string> reopenTold;
    runAndQuit([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string file = path(std::string("Auto Tests/") + c.name + ".atf");
            // Only the file without the section is refused, and so never stored.
            writeFile(std::string("Auto Tests/") + c.name + ".atf",
                      c.stored ? "[Auto Test Settings]\r\n" + c.keys : c.keys);
            pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
            const int p = settingsPanel();
            ASSERT_GT(p, 0);
            press(p, kAtsResetButton);
            const std::size_t before = messages().size();
            answerFile(file);
            pickMenu(ui::getPanelMenuBar(p), kAtsMenuLoad);
            std::vector<double> shown;
            for (int f : fields)
                shown.push_back(num(p, f));
            EXPECT_EQ(shown, c.shown);
            const auto told = messages();
            ASSERT_EQ(told.size() - before, c.told.empty() ? 0u : 1u);
            for (const std::string& t : c.told)
                EXPECT_NE(told.back().text.find(t), std::string::npos) << t << "\n"
                                                                       << told.back().text;
            press(p, kAtsCloseButton);
            ASSERT_EQ(AutoTestPanelHandle, 0) << (messages().empty() ? "" : messages().back().text);
            confirmEngineName();
            EXPECT_EQ(settings(), c.shown);
            EXPECT_EQ(lastConfiguration(), c.stored ? file : "");
        }
        // The last file used, opened again with the panel: told again, and the test steps by
        // what the panel shows.
        const std::string between = path("Auto Tests/between ring items.atf");
        pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
        answerFile(between);
        pickMenu(ui::getPanelMenuBar(settingsPanel()), kAtsMenuLoad);
        press(settingsPanel(), kAtsCloseButton);
        confirmEngineName();
        const std::size_t before = messages().size();
        pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
        for (int f : fields)
            reopened.push_back(num(settingsPanel(), f));
        for (std::size_t i = before; i < messages().size(); ++i)
            reopenTold.push_back(messages()[i].text);
        press(settingsPanel(), kAtsCloseButton);
        confirmEngineName();
        runEngineAt(2000.0);
        pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
        const double start = clk::timer();
        while (logcounter < 1 && clk::timer() - start < 60.0)
            advance(0.1);
        advance(0.2);
        secondSetpoint = num(statuspanelhandle, kStatusSetpoint);
        pickMenu(MainMenuBarHandle, kMenuStopAutoTest);
    });
    EXPECT_EQ(reopened, (std::vector<double>{2000, 6000, 100, 25, 2}));
    ASSERT_EQ(reopenTold.size(), 1u);
    EXPECT_NE(reopenTold[0].find("Step RPM: 150 in the file, 100 used"), std::string::npos);
    EXPECT_EQ(secondSetpoint, 2100.0);
}

// Test settings that tolv.cfg does not take are told, as every other setting is; the windows
// still close (the settings hold for this run).
TEST_F(PowerTestsSystem, TestSettingsThatCannotBeStoredAreTold) {
    std::vector<std::string> titles;
    runAndQuit([&] {
        pickMenu(MainMenuBarHandle, kMenuSemiAutoTest);
        const int testBar = ui::getPanelMenuBar(vermbpanl);
        pickMenu(testBar, kSemiMenuTestSettings);
        const int settings = SemiSettingsPanel.load();
        ASSERT_GT(settings, 0);
        commit(settings, kSemiCatchArea, 20.0);
        // A tolv.cfg that cannot be read whole is never rewritten.
        ASSERT_TRUE(fs::renameFile("tolv.cfg", "tolv.keep"));
        ASSERT_TRUE(fs::makeFolder("tolv.cfg"));
        press(settings, kSemiAccept);
        pickMenu(testBar, kSemiMenuPlot);
        enterSettings(2000.0, 6000.0, kStep500, kDev25, kStable2s, true);
        ASSERT_EQ(::rmdir(fs::resolve("tolv.cfg").c_str()), 0);
        ASSERT_TRUE(fs::renameFile("tolv.keep", "tolv.cfg"));
        for (const auto& m : messages())
            titles.push_back(m.title);
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"Not saved", "Not saved"}));
}

TEST_F(PowerTestsSystem, ASemiAutomaticSweepCatchesEachFixedSpeedOnce) {
    std::vector<TestPoint> curve;
    std::vector<int> lit;
    int logCount = 0;
    runAndQuit([&] {
        runEngineAt(800.0);
        pickMenu(MainMenuBarHandle, kMenuSemiAutoTest);
        const int log = pwrcrvlogpanel;
        ASSERT_GT(log, 0);
        const int testBar = ui::getPanelMenuBar(vermbpanl);
        ASSERT_NE(testBar, MainMenuBarHandle);
        pickMenu(testBar, kSemiMenuTestSettings);
        const int settings = SemiSettingsPanel.load();
        ASSERT_GT(settings, 0);
        commit(settings, kSemi100Rpm, 1);
        commit(settings, kSemi05Sec, 1);
        commit(settings, kSemiLowToHigh, 1);
        commit(settings, kSemiCatchArea, 20.0);
        press(settings, kSemiAccept);
        // Up from 800 to 4100 rpm at 50 rpm a second, and back down to 3000.
        for (double rpm = 800.0; rpm <= 4100.0; rpm += 5.0) {
            sim("set pot " + PotFor(rpm));
            advance(0.1);
        }
        for (double rpm = 4100.0; rpm >= 3000.0; rpm -= 5.0) {
            sim("set pot " + PotFor(rpm));
            advance(0.1);
        }
        logCount = LogCount;
        for (int i = 0; i < kSemiAutoSpeeds; ++i)
            if (num(log, kSemiPointLamp + i) != 0.0) lit.push_back(i);
        pickMenu(testBar, kSemiMenuPlot);
        EXPECT_EQ(pwrcrvlogpanel, 0);
        EXPECT_EQ(ui::getPanelMenuBar(vermbpanl), MainMenuBarHandle);
        std::lock_guard lock(CurveLock);
        curve.assign(AutoTest, AutoTest + ArrayEnd);
    });
    // 1000, 1200, ... 4000 rpm: sixteen speeds, each once, and none on the way down.
    std::vector<int> expected;
    for (int i = 3; i <= 18; ++i)
        expected.push_back(i);
    EXPECT_EQ(lit, expected);
    ASSERT_EQ(logCount, 16);
    ASSERT_EQ(curve.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        const double fixed = SemiAutoSpeed(expected[k]);
        SCOPED_TRACE(fixed);
        EXPECT_NEAR(curve[k].Revolutions, fixed, 20.0);
        // Speeding the engine up takes about 2 Nm of its torque from the brake.
        EXPECT_NEAR(curve[k].DinTorque, ExpectedTorque(curve[k].Revolutions), 5.0);
        EXPECT_NEAR(curve[k].Torque, curve[k].DinTorque / curve[k].CorrectionFactor, 1e-9);
        EXPECT_DOUBLE_EQ(curve[k].Time, 0.0);
    }
}

// The settings a semi-automatic run works with are read from tolv.cfg when the operator opens
// the test, on the main thread: a tolv.cfg changed after the opening (here to settings that
// would catch nothing on the way up) no longer reaches the run through the tick.
TEST_F(PowerTestsSystem, ASemiAutomaticRunTakesItsSettingsFromTolvCfgWhenOpened) {
    auto semiSettings = [](int direction, int catchArea) {
        ini::Store config;
        ASSERT_TRUE(config.readFile("tolv.cfg"));
        config.putInt(kSemiAutoSection, "Stable Area", 100);
        config.putDouble(kSemiAutoSection, "Stable Sec", 5.0);
        config.putInt(kSemiAutoSection, "Catch Area", catchArea);
        config.putInt(kSemiAutoSection, "Test Direction", direction);
        ASSERT_TRUE(config.writeFile("tolv.cfg"));
    };
    if (fs::exists("tolv.cfg") != fs::Exists::Yes) {
        ASSERT_TRUE(fs::copyFile("tolv.bck", "tolv.cfg"));
    }
    semiSettings(0, 20);
    std::vector<int> lit;
    runAndQuit([&] {
        runEngineAt(800.0);
        pickMenu(MainMenuBarHandle, kMenuSemiAutoTest);
        const int log = pwrcrvlogpanel;
        ASSERT_GT(log, 0);
        semiSettings(1, 0);
        for (double rpm = 800.0; rpm <= 2100.0; rpm += 5.0) {
            sim("set pot " + PotFor(rpm));
            advance(0.1);
        }
        for (int i = 0; i < kSemiAutoSpeeds; ++i)
            if (num(log, kSemiPointLamp + i) != 0.0) lit.push_back(i);
        EXPECT_EQ(Sett.CatchArea, 20);
        EXPECT_EQ(Sett.TestDirection, 0);
        pickMenu(ui::getPanelMenuBar(vermbpanl), kSemiMenuPlot);
    });
    // 1000 to 2000 rpm on the way up.
    EXPECT_EQ(lit, (std::vector<int>{3, 4, 5, 6, 7, 8}));
}

} // namespace
