// The operator's choice of the brake's control mode on the installed main screen: the hand-over
// dialogs, the power popup menu, the flashing indicators, the set-point source, manual brake and
// throttle, the hour meter and the record print-out.

#include "bench/BenchState.h"
#include "modes_fixture.h"

#include "bench/MeasurementTick.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"

#include <functional>
#include <limits>
#include <string>

namespace {

using modestest::ModesFixture;
using PopupKind = ui::ScriptedFrontEnd::PopupKind;

constexpr int kGrey = 0xC0C0C0;
constexpr int kYellow = 0xFFFF00;
constexpr int kGreen = 0x00FF00;
constexpr int kRed = 0xFF0000;
constexpr int kMagenta = 0xFF00FF;

// The tests drive the installed main screen through the base fixture's clicks, picks and commits,
// then compare the global mode flags with what the screen shows. Those flags are globals, so a
// test that needs a particular starting mode writes them directly instead of going through a
// hand-over first.
class ControlModes : public ModesFixture {
  protected:
    void SetUp() override {
        ModesFixture::SetUp();
        // The potentiometer is read from the controller frame.
        RS232onoffA = 1;
        TCPonof = 0;
        // A default frame replaces whatever voltage an earlier test left on the potentiometer
        // channel.
        Daq2 = DaqValues();
        // These are the texts expectDialog and the tests compare with, so the wording here and
        // there must stay the same. The size limit cuts a longer text instead of writing past the
        // array.
        std::snprintf(TitleTurnPot, sizeof TitleTurnPot, "Set-point potentiometer");
        std::snprintf(TurnPotLeft, sizeof TurnPotLeft, "Turn it left");
        std::snprintf(TurnPotRight, sizeof TurnPotRight, "Turn it right");
        modestest::UseDeliveredPidFile();
    }
    void TearDown() override {
        // The link flag and the frame go back before the base tears down, so a later test does not
        // read this test's potentiometer.
        RS232onoffA = 0;
        Daq2 = DaqValues();
        ModesFixture::TearDown();
    }

    // Sets the raw voltage only. The code under test smooths it, so a new value counts only after
    // some bench time has passed. In these tests 5.0 V is the end that torque control waits for,
    // 0.0 V the end for speed control, and 2.5 V satisfies neither.
    void potAt(double volts) { Daq2.Ch192[2] = volts; }

    // Expected values of the mode flags, filled by position, so the field order must match the
    // braces in the tests. Speed control is {1, 0, 0, 0, 0}, torque {0, 1, 0, 0, 0}, constant
    // power {0, 1, 1, 0, 1} and a power law {0, 1, 0, 1, 1}: both power modes run on top of torque
    // control.
    struct Mode {
        int soft, nm, manualPower, law, setpointMode;
    };
    void expectMode(const Mode& m) {
        EXPECT_EQ(SoftRPMControlOnOff, m.soft);
        EXPECT_EQ(Nm_ControlOnOff, m.nm);
        EXPECT_EQ(PowerControlManual, m.manualPower);
        EXPECT_EQ(PowerLawModeEnable, m.law);
        EXPECT_EQ(SetpointControlMode, m.setpointMode);
        // The busy flag must be back at 0 on every path, whether the hand-over succeeded, timed
        // out or was refused.
        EXPECT_EQ(BusySwitching_mode, 0);
    }

    // The modal popup panel the hand-over dialog showed, and what it said last.
    void expectDialog(const char* lastMessage) {
        // A fatal check leaves only this helper, not the calling test. It stops the lines below
        // from querying a panel that does not exist.
        ASSERT_GT(PopUpHandle, 0);
        EXPECT_EQ(title(PopUpHandle), "Set-point potentiometer");
        EXPECT_EQ(text(PopUpHandle, kStatusPopupText), lastMessage);
        EXPECT_EQ(attr(PopUpHandle, kHandOverCountdown, ui::ATTR_VISIBLE), 0);
        const auto notes = fe().notifications();
        const std::string id = std::to_string(PopUpHandle);
        // A valid handle only proves that the panel was loaded; the front end's "popup" note with
        // the same handle proves that it was really put up.
        EXPECT_NE(std::find(notes.begin(), notes.end(), "popup " + id), notes.end());
    }

    // Searches from the newest popup backwards and skips other kinds, so a message shown after the
    // menu does not hide it. A fatal check cannot be used in a function that returns a value,
    // hence the recorded failure and the empty record.
    ui::ScriptedFrontEnd::PopupRecord lastMenu() {
        const auto all = popups();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->kind == PopupKind::PopupMenu) return *it;
        ADD_FAILURE() << "no popup menu was shown";
        return {};
    }

    // The answer has to be queued before the click, because the menu opens and is answered inside
    // that click. Item 0 stands for a dismissed menu. The point 900, 100 is also where the menu is
    // expected to appear.
    void choosePowerItem(int item) {
        answerPopupMenu(item);
        click(vermbpanl, kMainPowerMeter, 870 + 30, 60 + 40); // inside the meter
    }
};

TEST_F(ControlModes, TorqueControlStartsOnceThePotentiometerReachesItsZeroTorqueEnd) {
    // The ring starts on the typed source, so finding it at 0 afterwards shows that the hand-over
    // moved it.
    ui::setCtrlVal(vermbpanl, kMainSetpointRing, 1);
    potAt(5.0);
    const double start = clk::timer();
    click(vermbpanl, kMainTorqueMeter);
    const double took = clk::timer() - start;
    expectMode({0, 1, 0, 0, 0});
    EXPECT_EQ(num(vermbpanl, kMainSetpointRing), 0.0);
    EXPECT_EQ(attr(vermbpanl, kMainSetpointRing, ui::ATTR_DIMMED), 0);
    EXPECT_EQ(attr(vermbpanl, kMainSetpointControl, ui::ATTR_VISIBLE), 0);
    expectDialog("Turn it left");
    // The smoothed reading needs a few tenths to arrive, then the dialog stays one second.
    EXPECT_GT(took, 1.0);
    // A time-out would take about 11 s, so this bound also tells the successful path from the
    // expired one.
    EXPECT_LT(took, 5.0);
    // The counter runs down while the dialog waits: above 0 the potentiometer arrived in time, at
    // 0 the wait ran out.
    EXPECT_GT(TimeOutCntr, 0);
}

TEST_F(ControlModes, HandOverTimesOutAfterTenSecondsAndKeepsTheMode) {
    // Half-way voltage, which meets neither the torque end nor the speed end, so one setting
    // serves both time-outs in this test.
    potAt(2.5);
    const double start = clk::timer();
    click(vermbpanl, kMainTorqueMeter);
    EXPECT_NEAR(clk::timer() - start, 11.0, 0.05); // 100 waits of 0.1 s, then 1 s
    EXPECT_EQ(TimeOutCntr, 0);
    expectMode({1, 0, 0, 0, 0});
    expectDialog("Time out !");

    // Back to speed from torque control times out the same way, torque control stays.
    Nm_ControlOnOff = 1;
    // The flags are set by hand because a real hand-over to torque control would not complete at
    // 2.5 V.
    SoftRPMControlOnOff = 0;
    click(vermbpanl, kMainSpeedMeter);
    expectMode({0, 1, 0, 0, 0});
    EXPECT_EQ(text(PopUpHandle, kStatusPopupText), "Time out !");
}

TEST_F(ControlModes, BackToSpeedWithThePotentiometerAtItsEndNeedsNoPanel) {
    Nm_ControlOnOff = 1;
    SoftRPMControlOnOff = 0;
    // The law and typed set-point flags are raised so that the return to speed control has
    // something to clear; expectMode below wants both at 0.
    PowerLawModeEnable = 1;
    SetpointControlMode = 1;
    potAt(0.0);
    const double start = clk::timer();
    click(vermbpanl, kMainSpeedMeter);
    // Even without a dialog the hand-over keeps its closing second, but none of the 0.1 s waits
    // are added.
    EXPECT_NEAR(clk::timer() - start, 1.0, 0.05);
    EXPECT_EQ(PopUpHandle, 0);
    expectMode({1, 0, 0, 0, 0});
}

// Gains the torque controller cannot use would hold the brake at 0 V: torque and power modes
// stay off, and the operator is told each time.
TEST_F(ControlModes, TorqueAndPowerModesRefuseUnusableGains) {
    ASSERT_TRUE(fs::copyFile("plm.bck", "plm.ini"));
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Zero, NaN and infinity need separate cases: a plain "not above zero" test catches the first
    // but lets the other two through, since NaN fails every ordering comparison and infinity is
    // above zero.
    for (double deler : {0.0, kNaN, kInf}) {
        SCOPED_TRACE(deler);
        PID_Nm.Deler = deler;
        // The potentiometer is already at the zero-torque end, so the hand-over could succeed and
        // only the gains can be the reason for staying in speed control.
        potAt(5.0);
        click(vermbpanl, kMainTorqueMeter);
        expectMode({1, 0, 0, 0, 0});
        choosePowerItem(kPowerItemConstant);
        expectMode({1, 0, 0, 0, 0});
        // Item 6 is the second power law, so the torque meter, constant power and a factor set are
        // each tried.
        choosePowerItem(6);
        expectMode({1, 0, 0, 0, 0});
    }
    const auto shown = messages();
    // Three gains times three attempts give nine messages. One message fewer would mean that an
    // attempt was refused silently.
    ASSERT_EQ(shown.size(), 9u);
    for (const auto& m : shown)
        EXPECT_EQ(m.title, "Torque control");
}

TEST_F(ControlModes, PowerMenuChoosesTheModeAndTheFactorSet) {
    ASSERT_TRUE(fs::copyFile("plm.bck", "plm.ini"));
    // One choice from the power menu and the state it must leave behind.
    struct Case {
        const char* what;
        int item;
        int rememberedBefore; // -1: what the case before left
        Mode mode;
        bool typedPower; // control 60 shown
        int remembered;
        // Dismissing the menu does not clear the factor set: it stays at the one chosen last,
        // which is why later rows still expect 0.000003 and 2.0.
        double constant, exponent; // the active factor set afterwards
    };
    // The order of the rows matters, because -1 carries the remembered item over. Power law 2
    // leaves 6, so "last choice" repeats item 6; the dismissed menu then leaves 0, so the next
    // "last choice" finds nothing and speed control stays. The editor row sets 3 itself and must
    // find 3 again.
    const Case cases[] = {
        {"constant power", kPowerItemConstant, -1, {0, 1, 1, 0, 1}, true, 3, 0.0, 0.0},
        {"power law 2", 6, -1, {0, 1, 0, 1, 1}, false, 6, 0.000003, 2.0},
        {"last choice", kPowerItemPrevious, -1, {0, 1, 0, 1, 1}, false, 6, 0.000003, 2.0},
        {"dismissed", 0, -1, {1, 0, 0, 0, 0}, false, 0, 0.000003, 2.0},
        {"last choice, none", kPowerItemPrevious, -1, {1, 0, 0, 0, 0}, false, 0, 0.000003, 2.0},
        // The editor item leaves speed control alone (it used to drop the brake to the
        // manual slider) and keeps the check mark where it was.
        {"editor", 1, 3, {1, 0, 0, 0, 0}, false, 3, 0.000003, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from speed control with the ring free and at 0. The remembered item is
        // deliberately not reset here.
        SoftRPMControlOnOff = 1;
        Nm_ControlOnOff = PowerControlManual = PowerLawModeEnable = SetpointControlMode = 0;
        ui::setCtrlAttribute(vermbpanl, kMainSetpointRing, ui::ATTR_DIMMED, 0);
        ui::setCtrlVal(vermbpanl, kMainSetpointRing, 0);
        if (c.rememberedBefore >= 0) PowerLaw_MenuItemChecked = c.rememberedBefore;
        // 55.0 is a marker: a mode that starts must set the typed value to 0, while a choice that
        // leaves speed control running must not touch it.
        ui::setCtrlVal(vermbpanl, kMainSetpointControl, 55.0);
        choosePowerItem(c.item);
        expectMode(c.mode);
        EXPECT_EQ(PowerLaw_MenuItemChecked, c.remembered);
        EXPECT_EQ(attr(vermbpanl, kMainSetpointControl, ui::ATTR_VISIBLE), c.typedPower ? 1 : 0);
        EXPECT_EQ(num(vermbpanl, kMainSetpointControl), c.mode.nm == 1 ? 0.0 : 55.0);
        // The torque flag doubles as the expected value here: each mode started from this menu
        // puts the ring on the typed source and dims it, and otherwise it stays free at 0.
        EXPECT_EQ(attr(vermbpanl, kMainSetpointRing, ui::ATTR_DIMMED), c.mode.nm);
        EXPECT_EQ(num(vermbpanl, kMainSetpointRing), c.mode.nm);
        // No row expects -1, so an output that is never written shows up as a failure.
        double constant = -1, exponent = -1;
        GetActivePowerLaw(&constant, &exponent);
        EXPECT_EQ(constant, c.constant);
        EXPECT_EQ(exponent, c.exponent);
        // The indicators must keep flashing after every outcome, a dismissed menu included.
        EXPECT_EQ(attr(vermbpanl, kMainFlashTimer, ui::ATTR_ENABLED), 1);

        const auto menu = lastMenu();
        EXPECT_EQ(menu.menuId, kPowerMenu);
        EXPECT_EQ(menu.top, 60 + 40); // where the mouse is over the meter
        EXPECT_EQ(menu.left, 870 + 30);
        int checked = 0;
        EXPECT_EQ(ui::getMenuBarAttribute(menu.menuBar, 5, ui::ATTR_CHECKED, checked),
                  ui::ERR_INVALID_HANDLE)
            << "the popup's menu bar is discarded after use";
    }
    // Checked after the loop because the editor row is the last one, and its panel remains open.
    EXPECT_GT(Panel[PanelPowerLawEditor], 0);
    EXPECT_TRUE(shown(Panel[PanelPowerLawEditor]));
}

// The remembered item carries the check mark the next time the menu opens.
int checkedFive = -1, checkedSix = -1;
// Stands in for a menu item's callback. The menu bar is discarded once the choice has been
// handled, so its check marks can be read only while a callback runs.
int ProbeChecks(int menuBar, int, void*, int) {
    ui::getMenuBarAttribute(menuBar, kPowerItemFirstLaw, ui::ATTR_CHECKED, checkedFive);
    ui::getMenuBarAttribute(menuBar, kPowerItemFirstLaw + 1, ui::ATTR_CHECKED, checkedSix);
    return 0;
}

TEST_F(ControlModes, TheRememberedItemCarriesTheCheckMark) {
    ui::registerCallback("FACTOR_3", ProbeChecks);
    // Item 7 is the one wired to the probe; choosing it is just the way to get a look at the open
    // menu.
    choosePowerItem(7);
    EXPECT_EQ(checkedFive, 1) << "the panel file's mark, while nothing is remembered";
    PowerLaw_MenuItemChecked = 6;
    choosePowerItem(7);
    // The real callback goes back before the last checks, so tests that follow do not run the
    // probe.
    ui::registerCallback("FACTOR_3", FACTOR_3);
    EXPECT_EQ(checkedFive, 0);
    EXPECT_EQ(checkedSix, 1);
}

TEST_F(ControlModes, FlashTimerShowsTheActiveMode) {
    struct Case {
        const char* what;
        int nm, law;
        double hpFactor;
        // Index 0 is the colour after the first tick, index 1 after the second. An active mode
        // alternates between its colour and grey, and an inactive one is grey both times.
        int speedColour[2], torqueColour[2], powerColour[2];
        int speedVisible, torqueVisible;
    };
    const Case cases[] = {
        {"speed", 0, 0, 1.0, {kGreen, kGrey}, {kGrey, kGrey}, {kGrey, kGrey}, 1, 0},
        {"torque", 1, 0, 1.0, {kGrey, kGrey}, {kYellow, kGrey}, {kGrey, kGrey}, 0, 1},
        {"power law kW", 1, 1, 1.0, {kGrey, kGrey}, {kGrey, kGrey}, {kRed, kGrey}, 0, 1},
        {"power law HP", 1, 1, kHpPerKw, {kGrey, kGrey}, {kGrey, kGrey}, {kMagenta, kGrey}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Nm_ControlOnOff = c.nm;
        PowerLawModeEnable = c.law;
        PK_to_HP_Factor = c.hpFactor;
        // All phases start at 0, so the first tick is the coloured one whatever the previous row
        // left.
        BlinkPhase = TorqueBlinkPhase = PowerBlinkPhase = 0;
        // Both set points are made visible and the torque one yellow, so hiding the unused one and
        // greying it in the speed row must be the work of the tick.
        ui::setCtrlAttribute(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE, 1);
        ui::setCtrlAttribute(vermbpanl, kMainTorqueSetpoint, ui::ATTR_VISIBLE, 1);
        ui::setCtrlAttribute(vermbpanl, kMainTorqueSetpoint, ui::ATTR_COLOR, kYellow);
        for (int phase = 0; phase < 2; ++phase) {
            // The callback is called directly to get exactly two ticks per row; the timer itself
            // is tried at the end.
            TIMER_LEDFLASH(vermbpanl, kMainFlashTimer, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
            EXPECT_EQ(attr(vermbpanl, kMainSpeedSetpoint, ui::ATTR_COLOR), c.speedColour[phase]);
            EXPECT_EQ(attr(vermbpanl, kMainTorqueSetpoint, ui::ATTR_COLOR), c.torqueColour[phase]);
            EXPECT_EQ(attr(vermbpanl, kMainPowerMeter, ui::ATTR_COLOR), c.powerColour[phase]);
        }
        EXPECT_EQ(attr(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE), c.speedVisible);
        EXPECT_EQ(attr(vermbpanl, kMainTorqueSetpoint, ui::ATTR_VISIBLE), c.torqueVisible);
    }

    // The timer of the panel file drives it.
    Nm_ControlOnOff = 0;
    PowerLawModeEnable = 0;
    const int before = BlinkPhase;
    advance(0.5);
    EXPECT_NE(BlinkPhase, before);
}

TEST_F(ControlModes, SetpointSourceRingFillsTheTypedSetpoint) {
    Nm_ControlOnOff = 1;
    SoftRPMControlOnOff = 0;
    // The running set point must appear in the typed field, so changing the source does not change
    // what is asked of the brake: 42.0 in torque control here, 3200.0 in speed control further
    // down.
    Gewenst_Nm = 42.0;
    pick(vermbpanl, kMainSetpointRing, 1);
    EXPECT_EQ(SetpointControlMode, 1);
    EXPECT_EQ(num(vermbpanl, kMainSetpointControl), 42.0);
    EXPECT_EQ(attr(vermbpanl, kMainSetpointControl, ui::ATTR_VISIBLE), 1);

    pick(vermbpanl, kMainSetpointRing, 0);
    EXPECT_EQ(SetpointControlMode, 0);
    EXPECT_EQ(attr(vermbpanl, kMainSetpointControl, ui::ATTR_VISIBLE), 0);

    Nm_ControlOnOff = 0;
    SoftRPMControlOnOff = 1;
    RPM.Setpoint = 3200.0;
    pick(vermbpanl, kMainSetpointRing, 1);
    EXPECT_EQ(num(vermbpanl, kMainSetpointControl), 3200.0);
    RPM.Setpoint = 0.0;
}

// The typed set point is held to the dial of what it sets: power to the power dial, torque to
// the torque dial, speed to the speed dial; a dial not set up leaves the field's own range.
TEST_F(ControlModes, TheTypedSetPointIsHeldToTheDialOfItsMode) {
    // A way into one mode and the value at which the typed field must stop.
    struct Case {
        const char* what;
        double rpmDial;
        std::function<void()> enter;
        double held;
    };
    // The speed limit follows RPMDial, which each row sets: 6000 holds the entry at 6000, while 0
    // counts as not set up and leaves 100000. The 700 and 250 for torque and power do not come
    // from this test's own settings.
    const Case cases[] = {
        {"speed", 6000,
         [&] {
             SoftRPMControlOnOff = 1;
             pick(vermbpanl, kMainSetpointRing, 1);
         },
         6000},
        {"torque", 6000,
         [&] {
             Nm_ControlOnOff = 1;
             SoftRPMControlOnOff = 0;
             pick(vermbpanl, kMainSetpointRing, 1);
         },
         700},
        {"constant power", 6000, [&] { choosePowerItem(kPowerItemConstant); }, 250},
        {"speed, no dial", 0,
         [&] {
             SoftRPMControlOnOff = 1;
             pick(vermbpanl, kMainSetpointRing, 1);
         },
         100000},
    };
    for (const Case& c : cases) {
        SoftRPMControlOnOff = 1;
        Nm_ControlOnOff = PowerControlManual = PowerLawModeEnable = SetpointControlMode = 0;
        ui::setCtrlAttribute(vermbpanl, kMainSetpointRing, ui::ATTR_DIMMED, 0);
        // The ring goes back to 0 so that picking 1 is a real change in every row.
        ui::setCtrlVal(vermbpanl, kMainSetpointRing, 0);
        RPMDial = c.rpmDial;
        c.enter();
        // The limit is only worth testing on a field the operator can reach, so a hidden one ends
        // the test here.
        ASSERT_EQ(attr(vermbpanl, kMainSetpointControl, ui::ATTR_VISIBLE), 1) << c.what;
        // Ten million lies above every expected limit, so the value left in the field is the limit
        // itself.
        commit(vermbpanl, kMainSetpointControl, 1e7);
        EXPECT_EQ(num(vermbpanl, kMainSetpointControl), c.held) << c.what;
    }
}

TEST_F(ControlModes, ManualBrakeSavesAndRestoresTheModeAndKeepsTheSliderColour) {
    const int colour = attr(vermbpanl, kMainBrakeSlider, ui::ATTR_COLOR);
    // Starting from torque rather than the usual speed control shows that leaving manual brake
    // restores the saved mode and not just a default.
    Nm_ControlOnOff = 1;
    SoftRPMControlOnOff = 0;
    commit(vermbpanl, kMainManualBrakeBox, 1);
    EXPECT_EQ(Nm_ControlOnOff, 0);
    EXPECT_EQ(SoftRPMControlOnOff, 0);
    // Hot means the operator can move the slider; in the automatic modes it is an indicator only.
    EXPECT_EQ(attr(vermbpanl, kMainBrakeSlider, ui::ATTR_CTRL_MODE), ui::MODE_HOT);
    EXPECT_EQ(attr(vermbpanl, kMainBrakeSlider, ui::ATTR_COLOR), colour);
    EXPECT_EQ(attr(vermbpanl, kMainBrakeKnob, ui::ATTR_VISIBLE), 1);

    change(vermbpanl, kMainBrakeKnob, 35.0);
    // The knob and the slider show one brake value, so turning the knob must carry the slider
    // along.
    EXPECT_EQ(num(vermbpanl, kMainBrakeSlider), 35.0);

    commit(vermbpanl, kMainManualBrakeBox, 0);
    EXPECT_EQ(Nm_ControlOnOff, 1);
    EXPECT_EQ(SoftRPMControlOnOff, 0);
    EXPECT_EQ(attr(vermbpanl, kMainBrakeSlider, ui::ATTR_CTRL_MODE), ui::MODE_INDICATOR);
    EXPECT_EQ(attr(vermbpanl, kMainBrakeSlider, ui::ATTR_COLOR), colour);
    EXPECT_EQ(attr(vermbpanl, kMainBrakeKnob, ui::ATTR_VISIBLE), 0);
}

TEST_F(ControlModes, ManualThrottleQueuesOnePulseOpenAndAStop) {
    Throttle.ControlUnit = 0;
    Throttle.Reversed = 0;
    Program.ThrottlePending = 0;
    // The word and the pending count are cleared first, so what is found after the slider moves
    // was queued by that move.
    Daq.ThrottleWord = 0;
    const int colour = attr(vermbpanl, kMainThrottleSlider, ui::ATTR_COLOR);
    commit(vermbpanl, kMainManualThrottleBox, 1);
    EXPECT_EQ(Throttle.ManualMode, 1);
    EXPECT_EQ(attr(vermbpanl, kMainThrottleSlider, ui::ATTR_CTRL_MODE), ui::MODE_HOT);
    EXPECT_EQ(attr(vermbpanl, kMainThrottleSlider, ui::ATTR_COLOR), colour);

    change(vermbpanl, kMainThrottleSlider, 40.0);
    EXPECT_EQ(Throttle.SetPoint, 40.0);
    EXPECT_EQ(Daq.ThrottleWord, kThrottleMotorOpen);
    EXPECT_EQ(Program.ThrottlePending, 3);

    commit(vermbpanl, kMainManualThrottleBox, 0);
    EXPECT_EQ(Throttle.ManualMode, 0);
    // Unlike the brake slider, which becomes an indicator again, the throttle slider returns to
    // normal mode.
    EXPECT_EQ(attr(vermbpanl, kMainThrottleSlider, ui::ATTR_CTRL_MODE), ui::MODE_NORMAL);
    // These are globals, so the 40.0 and the queued pulse are removed before another test runs.
    Throttle.SetPoint = 0.0;
    Program.ThrottlePending = 0;
}

// ---- hour meter ----

class HourMeter : public ModesFixture {
  protected:
    void SetUp() override {
        ModesFixture::SetUp();
        // The tests write to this file and one removes a section from it, so each starts from a
        // fresh copy. A failed fatal check in the set-up keeps the test body from running.
        ASSERT_TRUE(fs::copyFile("tolv.bck", "tolv.cfg"));
        MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
        ASSERT_GT(MainMenuBarHandle, 0);
    }
    void TearDown() override {
        // The hours outlive the test and would otherwise count in the next one.
        HoursMeter.StoredHours = 0.0;
        HoursMeter.Hours = 0.0;
        ModesFixture::TearDown();
    }

    // Goes through the menu as the operator does. The panel slot holds the handle while the window
    // is open and 0 once it is closed.
    int open() {
        pickMenu(MainMenuBarHandle, kMenuHourMeter);
        return Panel[PanelHourMeter];
    }
    // Reads the value from the settings, not from the globals, so a reset that never reached the
    // file is noticed. The -1.0 keeps a read that delivers nothing from passing as a reset to 0.0.
    double storedRuntime() {
        double v = -1.0;
        ReadSingleSett("Engine Runtime", &v);
        return v;
    }
};

TEST_F(HourMeter, OpensOnceCentredAndCloses) {
    const int panel = open();
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(shown(panel));
    // Choosing the menu item again must give the same panel, not a second one.
    EXPECT_EQ(open(), panel);
    press(panel, kHourMeterClose);
    EXPECT_EQ(Panel[PanelHourMeter], 0);
    // A negative result on the old handle shows that the panel was discarded and not merely
    // hidden.
    EXPECT_LT(ui::displayPanel(panel), 0);
}

TEST_F(HourMeter, TheInstalledWordResetsTheStoredHours) {
    struct Case {
        const char* typed;
        bool resets;
    };
    // Letters are compared in closed groups of five, not in a sliding window. Ten letters that
    // begin with "abcde" leave the word whole in the second group and reset the hours. With only
    // "abcd" in front, the word's first letter fills the first group and the remaining four never
    // match.
    const Case cases[] = {
        {"fraxo", true},      {"fRaxo", false}, // case-sensitive
        {"fr4a xo!", true},                     // only letters count
        {"abcdefraxo", true},                   // five letters are compared, then the next five
        {"abcdfraxo", false},
    };
    const int panel = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HoursMeter.StoredHours = 12.5;
        HoursMeter.Hours = 12.5;
        // The file gets the same 12.5 as the globals, so a reset has to clear all three and a
        // wrong word has to leave all three alone.
        WriteSingleSett("Engine Runtime", 12.5);
        keys(panel, c.typed);
        EXPECT_EQ(HoursMeter.StoredHours, c.resets ? 0.0 : 12.5);
        EXPECT_EQ(HoursMeter.Hours, c.resets ? 0.0 : 12.5);
        EXPECT_EQ(storedRuntime(), c.resets ? 0.0 : 12.5);
        // The nine-letter row ends with four letters waiting; without this they would shift the
        // groups of whatever is typed next.
        TypedCount = 0;
    }
}

TEST_F(HourMeter, NoInstalledWordMeansNoReset) {
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.cfg"));
    // Without this section there is no word to compare with, so even the delivered one must do
    // nothing. The file is changed before the panel is opened.
    store.removeSection(kInstallationSection);
    ASSERT_TRUE(store.writeFile("tolv.cfg"));
    HoursMeter.StoredHours = 3.0;
    keys(open(), "fraxo");
    EXPECT_EQ(HoursMeter.StoredHours, 3.0);
    // The group of five is used up even when there is no word to match, so no letters stay behind.
    EXPECT_EQ(TypedCount, 0);
}

// ---- record print-out ----

TEST_F(ModesFixture, PrintOutListsTheSharedFieldsInItsOrder) {
    // This is the order of the print, which need not be the order of the field indexes; the loop
    // below therefore looks each value up by name.
    const char* names[] = {
        "RPMreal",       "RPMslow",    "Nm",       "BrakeTemp",    "ThrottlePos", "AmbientTemp",
        "RemotePot",     "FuelWeight", "Exhaust2", "CoollantIn",   "BarPress",    "CoollantOut",
        "Humidity",      "ExhaustOld", "RoomTemp", "CoollantTemp", "OilTemp",     "OilPressure",
        "ManifoldPress", "AuxTemp",    "Exhaust1"};
    std::string expected;
    // Every field gets its own value, so two swapped fields cannot go unnoticed. Index 0 holds
    // 100.26 and prints as 100.3, index 1 prints as 101.3.
    for (int i = 0; i < kEngineFieldCount; ++i)
        EngineField(Engine, i) = 100.0 + i + 0.26;
    for (const char* name : names) {
        // A name that matches no field keeps 0.0, which none of the fields holds, so a renamed
        // field makes the comparison fail.
        double v = 0.0;
        for (int i = 0; i < kEngineFieldCount; ++i)
            if (std::string(EngineFieldDescription(i).name) == name) v = EngineField(Engine, i);
        expected += conv::format("%s\t%.1f\r\n", name, v);
    }
    // CF closes the record with five decimals instead of one, followed by an empty line.
    expected += conv::format("CF\t%.5f\r\n\r\n", Engine.CF.load());
    PublishTickSample(); // what the tick does last: the print shows the latest tick's line
    // Values set after the tick belong to the next one and stay out of the print.
    EngineField(Engine, 0) = -1.0;

    // Capturing starts right before the button is pressed, so the exact comparison sees only the
    // print-out.
    testing::internal::CaptureStdout();
    press(vermbpanl, kMainPrintValuesButton);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

} // namespace
