// The semi-automatic power test: stability, arming and catching of the fixed speeds, the log
// and its plot into the curve in memory, and the closing question.

#include "power_fixture.h"

#include "bench/PowerCorrection.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb5.h"
#include "bench/vermFIO.h"
#include "platform/ini/ini.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using powertest::PowerFixture;

// Feeds the semi-automatic power test one measurement tick at a time, with made-up speeds and
// torques instead of an engine. A test calls open() first, because it stores the settings, opens
// the log panel and fills in the two handles that the lamp checks and menu picks use. tick() and
// sweep() then pass readings to SuperViseSemiAutoRPM, and the results are read back from the
// global Log and LogCount, from the panel's lamps and, after Plot, from AutoTest and the main
// graph. Two tests also fill log slots directly through SaveToLogArray, holding CurveLock while
// they do.
constexpr double kTwoPi = 6.283185307179586;

class SemiAuto : public PowerFixture {
  protected:
    void SetUp() override {
        PowerFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        CheckIfConfigFileExist();
    }

    // The test's settings in tolv.cfg, then the test opened from the main menu.
    void open(int direction, int stableArea, int catchArea, double stableSec = 5.0) {
        // The settings go into the file before the test is opened. Direction 0 catches speeds on
        // the way up, 1 on the way down.
        UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
            s.putInt(kSemiAutoSection, "Stable Area", stableArea);
            s.putDouble(kSemiAutoSection, "Stable Sec", stableSec);
            s.putInt(kSemiAutoSection, "Catch Area", catchArea);
            s.putInt(kSemiAutoSection, "Test Direction", direction);
        });
        // The test runs alone: while it is open the menu is dimmed, and it is only shown again.
        if (pwrcrvlogpanel == 0)
            pickMenu(MainMenuBarHandle, kMenuSemiAutoTest);
        else
            SEMIAUTOTST(MainMenuBarHandle, kMenuSemiAutoTest, nullptr, vermbpanl);
        settle();
        // The handles are fetched at each open, since closing the test sets pwrcrvlogpanel back to
        // 0.
        log_ = pwrcrvlogpanel;
        ASSERT_GT(log_, 0);
        bar_ = ui::getPanelMenuBar(vermbpanl);
    }

    // One tick at speed n with a torque that gives a point.
    void tick(double n, double torque = 100.0) {
        // Power is worked out from the torque in kW, so the two always agree: 100 Nm at 3000 rpm
        // gives 100 * 3000 / 60 * 2 pi / 1000 = 31.4 kW. The 85.0 is the reading expected in the
        // coolant field.
        SuperViseSemiAutoRPM(n, torque, torque * n / 60.0 * kTwoPi / 1000.0, 85.0, 3.0);
    }
    // A steady sweep from one speed to another in steps per tick.
    void sweep(double from, double to, double perTick) {
        // perTick is given as a positive number and takes its sign from the direction. Both ends
        // are ticked when the distance is a multiple of it: 350 to 505 by 5 makes 32 ticks.
        const double step = to > from ? perTick : -perTick;
        for (double n = from; step > 0 ? n <= to : n >= to; n += step)
            tick(n);
    }

    // The comparison is exact, and a speed that is not in the fixed list also gives false, so pass
    // one of the list's own values.
    bool lit(double fixedSpeed) {
        for (int i = 0; i < kSemiAutoSpeeds; ++i)
            if (SemiAutoSpeed(i) == fixedSpeed) return num(log_, kSemiPointLamp + i) != 0.0;
        return false;
    }

    // Only the first LogCount slots belong to the running test.
    std::vector<double> loggedSpeeds() {
        std::vector<double> out;
        for (int i = 0; i < LogCount; ++i)
            out.push_back(Log[i].Revolutions);
        return out;
    }

    int log_ = 0, bar_ = 0;
};

TEST_F(SemiAuto, TheFixedSpeedsAreThe48OfThePanel) {
    EXPECT_EQ(SemiAutoSpeed(0), 500.0);
    EXPECT_EQ(SemiAutoSpeed(1), 600.0);
    EXPECT_EQ(SemiAutoSpeed(2), 800.0);
    // From index 1 on the steps are 200 rpm, so index 47 is 600 + 46 * 200 = 9800.
    EXPECT_EQ(SemiAutoSpeed(47), 9800.0);
}

TEST_F(SemiAuto, TheLampComesOnAfterStableSecPlusOneTicksInTheBand) {
    open(0, 100, 20, 5.0);
    // Five ticks, 3001 to 3005, lie well inside the 100 rpm band, yet with Stable Sec 5 the lamp
    // must wait for the sixth.
    for (int k = 1; k <= 5; ++k)
        tick(3000.0 + k);
    EXPECT_EQ(num(log_, kSemiStableLamp), 0.0);
    tick(3006.0);
    EXPECT_EQ(num(log_, kSemiStableLamp), 1.0);
    EXPECT_EQ(num(log_, kSemiSpeed), 3006.0);
    EXPECT_EQ(num(log_, kSemiCoolant), 85.0);
    // Out of the band: still stable this tick, not the next.
    tick(3300.0);
    tick(3300.0);
    EXPECT_EQ(num(log_, kSemiStableLamp), 0.0);
    // Below 16 rpm never.
    for (int k = 0; k < 20; ++k)
        tick(10.0);
    // Twenty ticks at a constant speed are far more than the six needed above, so it is the low
    // speed that keeps the lamp off.
    EXPECT_EQ(num(log_, kSemiStableLamp), 0.0);
}

TEST_F(SemiAuto, RisingThroughAFixedSpeedTakesItOnceAtOrBelowIt) {
    open(0, 100, 20);
    sweep(350.0, 505.0, 5.0);
    // The ticks at 480, 485, 490, 495 and 500 all lie within the catch area of 20 below 500, and
    // still only one point is logged.
    ASSERT_EQ(LogCount, 1);
    EXPECT_GE(Log[0].Revolutions, 480.0);
    EXPECT_LE(Log[0].Revolutions, 500.0);
    EXPECT_TRUE(lit(500.0));
    // Slot 0 is the 500 rpm point, and 100 is tick()'s default torque.
    EXPECT_EQ(num(log_, kSemiPointTorque + 0), 100.0);
    // On to 620 (taking 600) and back down through 500: nothing more.
    sweep(505.0, 620.0, 5.0);
    sweep(620.0, 480.0, 5.0);
    EXPECT_EQ(loggedSpeeds().size(), 2u);
    EXPECT_TRUE(lit(600.0));

    // A point is never taken without torque.
    sweep(620.0, 815.0, 5.0);
    EXPECT_TRUE(lit(800.0));
    for (double n = 850.0; n <= 1005.0; n += 5.0)
        tick(n, 0.0);
    EXPECT_FALSE(lit(1000.0));
    // The three are 500, 600 and 800; passing 1000 with zero torque added none.
    EXPECT_EQ(LogCount, 3);
}

TEST_F(SemiAuto, FallingThroughAFixedSpeedArmedOnlyFromAboveItsBand) {
    open(1, 100, 20);
    // Down from 8480: never above 8500, so 8400 is not armed; 8200 is.
    sweep(8480.0, 8150.0, 5.0);
    EXPECT_FALSE(lit(8400.0));
    EXPECT_TRUE(lit(8200.0));
    // Up above 8500 and down again: taken between 8400 and 8420.
    sweep(8150.0, 8550.0, 5.0);
    // Counted after the climb, because 8200 is already in the log. The descent stops at 8380, so
    // 8400 is the only fixed speed it can add.
    const int before = LogCount;
    sweep(8550.0, 8380.0, 5.0);
    ASSERT_EQ(LogCount, before + 1);
    EXPECT_GE(Log[before].Revolutions, 8400.0);
    EXPECT_LE(Log[before].Revolutions, 8420.0);
    EXPECT_TRUE(lit(8400.0));
}

TEST_F(SemiAuto, APointHoldsTheCorrectedTorqueAndTheUncorrectedOneDividedByTheFactor) {
    CorFact = 1; // DIN 70020
    AuxTempCorr = 0;
    RoomTemp = 35.0;
    // Both pressure variables get the same value. Warm air at low pressure lifts the factor above
    // 1, without which dividing by it would show nothing.
    BaroMetPress = 950.0;
    Engine.BarPress = 950.0;
    Engine.CoollantIn = 80.0;
    Engine.CoollantOut = 88.0;
    std::lock_guard lock(CurveLock);
    SaveToLogArray(0, 3000.0, 120.0, 0.0);
    const TestPoint& p = Log[0];
    ASSERT_GT(p.CorrectionFactor, 1.0);
    EXPECT_DOUBLE_EQ(p.DinTorque, 120.0);
    // 120 Nm at 3000 rpm is about 37.7 kW.
    EXPECT_DOUBLE_EQ(p.DinPower, 120.0 * 3000.0 / 60.0 * kTwoPi / 1000.0);
    EXPECT_DOUBLE_EQ(p.Torque, 120.0 / p.CorrectionFactor);
    EXPECT_DOUBLE_EQ(p.Power, p.DinPower / p.CorrectionFactor);
    EXPECT_EQ(p.CoollantTemp, 80.0);
    EXPECT_EQ(p.AuxTemp, 88.0);
    EXPECT_EQ(p.Time, 0.0);
}

TEST_F(SemiAuto, PlotToCurveSortsThePointsIntoTheCurveInTheDisplayUnits) {
    NM_TO_FTLBS_Factor = kFtLbsPerNm;
    PK_to_HP_Factor = kHpPerKw;
    open(0, 100, 20);
    sweep(650.0, 815.0, 5.0); // 800
    open(0, 100, 20);         // opened again: shown once more, log kept
    {
        // The log now holds 800, 500, 600 in that order, so a rising curve proves the sort. The
        // lock ends with this block, before Plot works on the same arrays.
        std::lock_guard lock(CurveLock);
        SaveToLogArray(1, 500.0, 90.0, 0.0);
        SaveToLogArray(2, 600.0, 95.0, 0.0);
        // Set by hand so that Plot takes all three slots.
        LogCount = 3;
    }
    pickMenu(bar_, kSemiMenuPlot);
    ASSERT_EQ(ArrayEnd, 3);
    EXPECT_EQ(AutoTest[0].Revolutions, 500.0);
    EXPECT_EQ(AutoTest[1].Revolutions, 600.0);
    EXPECT_GE(AutoTest[2].Revolutions, 780.0);
    EXPECT_NEAR(AutoTest[0].DinTorque, 90.0 * kFtLbsPerNm, 1e-9);
    EXPECT_EQ(Calculate_Torque_footPounds, 1);
    EXPECT_EQ(Calculate_kW_HP, 1);
    EXPECT_EQ(LogCount, 0);
    EXPECT_EQ(pwrcrvlogpanel, 0);
    EXPECT_EQ(ui::getPanelMenuBar(vermbpanl), MainMenuBarHandle);

    const auto g = graph(vermbpanl, kMainGraph);
    ASSERT_EQ(g.plots.size(), 2u);
    EXPECT_EQ(g.plots[0].yAxis, ui::AXIS_LEFT_Y);
    EXPECT_EQ(g.plots[1].yAxis, ui::AXIS_RIGHT_Y);
    EXPECT_NEAR(g.plots[0].y[0], 90.0 * kFtLbsPerNm, 1e-9);
    // 90 Nm at 500 rpm is about 4.71 kW before the conversion to horsepower.
    EXPECT_NEAR(g.plots[1].y[0], 90.0 * 500.0 / 60.0 * kTwoPi / 1000.0 * kHpPerKw, 1e-9);
    for (int axis : {ui::AXIS_X, ui::AXIS_LEFT_Y, ui::AXIS_RIGHT_Y})
        EXPECT_EQ(g.axes[axis].mode, ui::SCALE_AUTO) << axis;
}

TEST_F(SemiAuto, NoToTheClosingQuestionKeepsThePointsAndYesEndsTheTest) {
    open(0, 100, 20);
    sweep(650.0, 815.0, 5.0);
    ASSERT_EQ(LogCount, 1);
    pickMenu(bar_, kSemiMenuExit);
    EXPECT_TRUE(shown(SemiQuestionPanel));
    // While the question is open the test's own menu is dimmed; No gives it back.
    EXPECT_EQ(menuAttr(bar_, kSemiMenuData, ui::ATTR_MENU_DIMMED), 1);
    press(SemiQuestionPanel, kSemiNo);
    EXPECT_FALSE(shown(SemiQuestionPanel));
    EXPECT_EQ(menuAttr(bar_, kSemiMenuData, ui::ATTR_MENU_DIMMED), 0);
    EXPECT_EQ(LogCount, 1);
    EXPECT_TRUE(lit(800.0));
    // The test goes on and 800 stays taken.
    sweep(700.0, 1015.0, 5.0);
    // The sweep passes 800 again but adds only 1000.
    EXPECT_EQ(LogCount, 2);

    // The panel's Close button asks the same question as the menu's Exit.
    press(log_, kSemiClose);
    press(SemiQuestionPanel, kSemiYes);
    EXPECT_EQ(pwrcrvlogpanel, 0);
    EXPECT_EQ(SemiQuestionPanel, 0);
    EXPECT_EQ(LogCount, 0);
    // Yes drops the points without plotting them, so the curve stays empty.
    EXPECT_EQ(ArrayEnd, 0);
    EXPECT_EQ(ui::getPanelMenuBar(vermbpanl), MainMenuBarHandle);
    tick(1200.0); // the tick no longer runs the test
    EXPECT_EQ(LogCount, 0);
}

TEST_F(SemiAuto, TheSettingsPanelWritesTheFourSettings) {
    open(0, 100, 20);
    pickMenu(bar_, kSemiMenuTestSettings);
    const int s = SemiSettingsPanel;
    ASSERT_TRUE(shown(s));
    EXPECT_EQ(num(s, kSemi100Rpm), 1.0);
    EXPECT_EQ(num(s, kSemi150Rpm), 0.0);
    commit(s, kSemi250Rpm, 1);
    // The stable-area buttons act as one group: choosing 250 must release the 100 that open()
    // stored.
    EXPECT_EQ(num(s, kSemi100Rpm), 0.0);
    commit(s, kSemi20Sec, 1);
    commit(s, kSemiHighToLow, 1);
    commit(s, kSemiCatchArea, 30.0);
    press(s, kSemiAccept);
    EXPECT_FALSE(shown(s));
    // Cleared in memory so that the 250 below can only come from ReadSett.
    Sett.StableArea = 0;
    ReadSett();
    EXPECT_EQ(Sett.StableArea, 250);
    EXPECT_EQ(Sett.StableSec, 20.0);
    EXPECT_EQ(Sett.TestDirection, 1);
    EXPECT_EQ(Sett.CatchArea, 30);
}

} // namespace

namespace {

using Kinds = std::vector<std::pair<int, int>>;

void ExpectKinds(int panel, const Kinds& kinds) {
    // Non-fatal checks, so one run names every control of the wrong kind.
    for (const auto& [ctrl, kind] : kinds)
        EXPECT_EQ(ui::read::control(panel, ctrl).kind, kind) << "control " << ctrl;
}

// Every control that the two tests address is on their panels, of the kind they expect.
TEST_F(SemiAuto, PanelFilesHoldEveryControlTheTestsAddress) {
    EXPECT_EQ(ui::validatePanelFile("vermb1.uir"), ui::OK) << ui::lastError();
    EXPECT_EQ(ui::validatePanelFile("vermb5.uir"), ui::OK) << ui::lastError();
    const int n = ui::KIND_NUMERIC, led = ui::KIND_LED, radio = ui::KIND_RADIO_BUTTON;
    const int button = ui::KIND_COMMAND_BUTTON, ring = ui::KIND_RING;
    // The panels are loaded straight from their files, without opening either test.
    const int settings = ui::loadPanel(0, "vermb1.uir", kAutoTestSettingsPanel);
    ExpectKinds(settings, {{kAtsStartRpm, n},
                           {kAtsStopRpm, n},
                           {kAtsStepRing, ring},
                           {kAtsDeviationRing, ring},
                           {kAtsStableRing, ring},
                           {kAtsHighToLow, radio},
                           {kAtsLowToHigh, radio},
                           {kAtsPath, ui::KIND_STRING},
                           {kAtsMinEgt, n},
                           {kAtsMaxEgt, n},
                           {kAtsSaveButton, button},
                           {kAtsResetButton, button},
                           {kAtsCloseButton, button}});
    ExpectKinds(statuspanelhandle, {{kStatusStableLamp, led}});

    const int log = ui::loadPanel(0, "vermb5.uir", kSemiLogPanel);
    Kinds logKinds = {{kSemiClose, button},
                      {kSemiStableLamp, led},
                      {kSemiSpeed, n},
                      {kSemiCoolant, n},
                      {kSemiOilPressure, n}};
    // Lamp, torque and power controls are addressed as a base number plus the speed's index, so
    // each group needs 48 consecutive numbers in the order of SemiAutoSpeed. The label check
    // catches a lamp placed at the wrong speed, such as index 2 not reading "800".
    for (int i = 0; i < kSemiAutoSpeeds; ++i) {
        logKinds.push_back({kSemiPointLamp + i, led});
        logKinds.push_back({kSemiPointTorque + i, n});
        logKinds.push_back({kSemiPointPower + i, n});
        EXPECT_EQ(ui::read::control(log, kSemiPointLamp + i).label,
                  std::to_string(static_cast<int>(SemiAutoSpeed(i))));
    }
    ExpectKinds(log, logKinds);
    Kinds settingsKinds = {{kSemiCatchArea, n}, {kSemiAccept, button}};
    // Every control number from kSemi05Sec to kSemiHighToLow must be a radio button; another kind
    // numbered inside that range fails here.
    for (int c = kSemi05Sec; c <= kSemiHighToLow; ++c)
        settingsKinds.push_back({c, radio});
    ExpectKinds(ui::loadPanel(0, "vermb5.uir", kSemiSettingsPanel), settingsKinds);
    ExpectKinds(ui::loadPanel(0, "vermb5.uir", kSemiQuestionPanel),
                {{kSemiYes, button}, {kSemiNo, button}});
}

} // namespace
