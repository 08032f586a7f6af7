// The automatic power test's stability test, the checks a start must pass, the settings panel
// with its files, and the start itself.

#include "power_fixture.h"

#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/ini/ini.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using powertest::PowerFixture;

class AutoPowerTest : public PowerFixture {
  protected:
    void SetUp() override {
        PowerFixture::SetUp();
        if (HasFatalFailure()) return;
        CheckIfConfigFileExist();
    }

    void setSettings(double start, double stop, double step, double dev, double stable,
                     int lowToHigh) {
        StartRPM = start;
        StopRPM = stop;
        StepRPM = step;
        RPMDev = dev;
        TimeStable = stable;
        LowToHigh = lowToHigh;
    }

    // The ticks until the stability test first says stable at a constant speed; 0 for never
    // within `limit` ticks.
    int ticksUntilStable(double target, double actual, int limit = 200) {
        for (int k = 1; k <= limit; ++k)
            if (IsRPMStable(target, actual) == 1) return k;
        return 0;
    }

    int openSettings() {
        pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
        return AutoTestPanelHandle;
    }

    int startItemDimmed() {
        return menuAttr(MainMenuBarHandle, kMenuStartAutoTest, ui::ATTR_MENU_DIMMED);
    }
};

TEST_F(AutoPowerTest, StableOnceTheSpeedStayedInTheBandForTheStableTime) {
    struct Case {
        double stable, actual;
        int ticks; // until stable, 0 never
    };
    RPMDev = 25.0;
    const Case cases[] = {
        {1.5, 3000.0, 15}, // 1.5 s: the 15th tick in the band
        {1.5, 3025.0, 15}, // exactly RPMDev above counts as inside
        {1.5, 2975.0, 15}, // and below
        {1.5, 3025.5, 0},  // just outside
        {0.25, 3000.0, 0}, // no whole number of ticks: never
        {0.0, 3000.0, 0},  // no stable time: never
        {0.3, 3000.0, 3},  // a tenfold that is not exact in binary still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stable << " s at " << c.actual);
        ResetAutoPowerTest();
        TimeStable = c.stable;
        EXPECT_EQ(ticksUntilStable(3000.0, c.actual), c.ticks);
    }

    // Stable again only after another full period; one tick outside restarts the count.
    ResetAutoPowerTest();
    TimeStable = 1.0;
    EXPECT_EQ(ticksUntilStable(3000.0, 3000.0), 10);
    EXPECT_EQ(ticksUntilStable(3000.0, 3000.0), 10);
    for (int k = 0; k < 9; ++k)
        IsRPMStable(3000.0, 3000.0);
    EXPECT_EQ(num(statuspanelhandle, kStatusStableLamp), 1.0);
    IsRPMStable(3000.0, 3100.0);
    EXPECT_EQ(num(statuspanelhandle, kStatusStableLamp), 0.0);
    EXPECT_EQ(ticksUntilStable(3000.0, 3000.0), 10);
}

TEST_F(AutoPowerTest, AStartThatCouldNeverEndIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        double start, stop, step, dev, stable;
        int lowToHigh, softControl;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* notAboveZero =
        "Start RPM, Stop RPM, Step RPM, Deviation and Time Stable must be above 0";
    const Case cases[] = {
        {"torque control", 2000, 6000, 500, 25, 2, 1, 0, "Enable Software Control"},
        {"step 0", 2000, 6000, 0, 25, 2, 1, 1, notAboveZero},
        {"stable time 0", 2000, 6000, 500, 25, 0, 1, 1, notAboveZero},
        {"deviation 0", 2000, 6000, 500, 0, 2, 1, 1, notAboveZero},
        {"negative start", -100, 6000, 500, 25, 2, 1, 1, notAboveZero},
        {"not a number", 2000, nan, 500, 25, 2, 1, 1, notAboveZero},
        {"rising but start above stop", 6000, 2000, 500, 25, 2, 1, 1,
         "Start RPM cannot be higher than Stop RPM"},
        {"falling but stop above start", 2000, 6000, 500, 25, 2, 0, 1,
         "Start RPM cannot be lower than Stop RPM"},
        {"quarter second", 2000, 6000, 500, 25, 0.25, 1, 1,
         "Time Stable must be a whole number of tenths of a second"},
        {"2001 points", 1000, 3000, 1, 25, 2, 1, 1, "These settings give more than 2000 points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fe().clearRecords();
        setSettings(c.start, c.stop, c.step, c.dev, c.stable, c.lowToHigh);
        SoftRPMControlOnOff = c.softControl;
        AutoTest[0].Revolutions = 1234.0;
        pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
        EXPECT_EQ(AutoTestCVI, 0);
        EXPECT_EQ(AutoTest[0].Revolutions, 1234.0);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].text, c.text);
    }
    // The largest table still starts.
    SoftRPMControlOnOff = 1;
    setSettings(1000, 2999, 1, 25, 2, 1);
    EXPECT_EQ(AutoTestPointCount(1000, 2999, 1), 2000);
    pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
    EXPECT_EQ(AutoTestCVI, 1);
}

TEST_F(AutoPowerTest, StartClearsTheTableAndPutsTheMenuInItsTestState) {
    // A stop with no test run leaves the curve in memory alone.
    ArrayEnd = 5;
    CANCAUTOTST(MainMenuBarHandle, kMenuStopAutoTest, nullptr, vermbpanl);
    EXPECT_EQ(ArrayEnd, 5);

    setSettings(2000, 6000, 500, 25, 2, 1);
    AutoTest[5].Revolutions = 3000.0;
    AutoTest[1999].DinTorque = 80.0;
    logcounter = 7;
    advance(3.0);
    pickMenu(MainMenuBarHandle, kMenuStartAutoTest);
    ASSERT_EQ(AutoTestCVI, 1);
    EXPECT_EQ(logcounter, 0);
    for (const TestPoint& p : AutoTest) {
        ASSERT_GT(p.Time, 0.0);
        ASSERT_EQ(p.Revolutions, 0.0);
        ASSERT_EQ(p.DinTorque, 0.0);
    }
    for (int item : {2, 6, 18, 32, 34, 36, 37, 40, 45})
        EXPECT_EQ(menuAttr(MainMenuBarHandle, item, ui::ATTR_MENU_DIMMED), 1) << item;
    EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStopAutoTest, ui::ATTR_MENU_DIMMED), 0);
    EXPECT_EQ(attr(vermbpanl, kMainNmButton, ui::ATTR_DIMMED), 1);

    // Stopped before any point: nothing plotted, the menu back, the status panel hidden.
    pickMenu(MainMenuBarHandle, kMenuStopAutoTest);
    EXPECT_EQ(AutoTestCVI, 0);
    EXPECT_EQ(ArrayEnd, 0);
    EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStartAutoTest, ui::ATTR_MENU_DIMMED), 0);
    EXPECT_EQ(menuAttr(MainMenuBarHandle, kMenuStopAutoTest, ui::ATTR_MENU_DIMMED), 1);
    EXPECT_FALSE(shown(statuspanelhandle));
}

TEST_F(AutoPowerTest, ClosingTheSettingsChecksThemAndEnablesTheStart) {
    const int p = openSettings();
    ASSERT_GT(p, 0);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(attr(p, kAtsMinEgt, ui::ATTR_DIMMED), 1);

    // Rising from 5000 to 3000: refused, the panel stays open and nothing is stored.
    commit(p, kAtsLowToHigh, 1);
    EXPECT_EQ(num(p, kAtsHighToLow), 0.0);
    commit(p, kAtsStartRpm, 5000.0);
    commit(p, kAtsStopRpm, 3000.0);
    press(p, kAtsCloseButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Error");
    EXPECT_EQ(messages()[0].text, "Start RPM cannot be higher than Stop RPM");
    EXPECT_EQ(AutoTestPanelHandle, p);
    EXPECT_EQ(StartRPM, 0.0);

    // A stop speed of 0 is shown with the language texts and keeps the start dim.
    fe().clearRecords();
    commit(p, kAtsHighToLow, 1);
    commit(p, kAtsStartRpm, 3000.0);
    commit(p, kAtsStopRpm, 0.0);
    press(p, kAtsCloseButton);
    EXPECT_EQ(AutoTestPanelHandle, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Automatic test"); // lbs\Engels.lbs
    EXPECT_EQ(messages()[0].text, "Every setting must be above 0");
    EXPECT_EQ(startItemDimmed(), 1);

    // Valid settings, equal speeds among them, enable the start.
    fe().clearRecords();
    const int again = openSettings();
    commit(again, kAtsLowToHigh, 1);
    commit(again, kAtsStartRpm, 3000.0);
    commit(again, kAtsStopRpm, 3000.0);
    pick(again, kAtsStepRing, 5);
    pick(again, kAtsDeviationRing, 3);
    pick(again, kAtsStableRing, 3);
    press(again, kAtsCloseButton);
    confirmEngineName();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(startItemDimmed(), 0);
    EXPECT_EQ(StepRPM, 500.0);
    EXPECT_EQ(RPMDev, 25.0);
    EXPECT_EQ(TimeStable, 2.0);
    EXPECT_EQ(LowToHigh, 1);
}

TEST_F(AutoPowerTest, SettingsFilesKeepAllEightValuesAndTheLastOneOpensAgain) {
    const int p = openSettings();
    commit(p, kAtsHighToLow, 1);
    commit(p, kAtsStartRpm, 6000.0);
    commit(p, kAtsStopRpm, 2000.0);
    pick(p, kAtsStepRing, 5);
    pick(p, kAtsDeviationRing, 3);
    pick(p, kAtsStableRing, 2);
    const std::string file = path("Auto Tests/run.atf");
    ASSERT_TRUE(fs::makeFolder(path("Auto Tests")));
    answerFile(file);
    press(p, kAtsSaveButton);
    EXPECT_EQ(text(p, kAtsPath), file);
    ini::Store stored;
    ASSERT_TRUE(stored.readFile(file));
    std::string raw;
    stored.getString(kAutoTestSettingsSection, "Step RPM", raw);
    EXPECT_EQ(raw, "5.00000000000000e+02");

    press(p, kAtsResetButton);
    EXPECT_EQ(num(p, kAtsStartRpm), 18000.0);
    EXPECT_EQ(text(p, kAtsPath), "");
    EXPECT_EQ(StepRPM, 0.0);
    answerFile(file);
    pickMenu(ui::getPanelMenuBar(p), kAtsMenuLoad);
    EXPECT_EQ(StartRPM, 6000.0);
    EXPECT_EQ(StopRPM, 2000.0);
    EXPECT_EQ(StepRPM, 500.0);
    EXPECT_EQ(RPMDev, 25.0);
    EXPECT_EQ(TimeStable, 1.5);
    EXPECT_EQ(LowToHigh, 0);
    EXPECT_EQ(num(p, kAtsStepRing), 500.0);
    EXPECT_EQ(num(p, kAtsHighToLow), 1.0);
    press(p, kAtsCloseButton);
    confirmEngineName();

    // The file is remembered in tolv.cfg and read when the panel opens again.
    ini::Store config;
    ASSERT_TRUE(ReadConfigFile(config));
    std::string last;
    config.getString(kAutoTestConfigSection, kAutoTestLastKey, last);
    EXPECT_EQ(last, file);
    StartRPM = 0.0;
    const int again = openSettings();
    EXPECT_EQ(StartRPM, 6000.0);
    EXPECT_EQ(text(again, kAtsPath), file);
}

} // namespace
