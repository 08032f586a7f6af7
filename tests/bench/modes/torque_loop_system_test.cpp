// The control modes against the simulated controller and bench, with the measurement tick on
// the communication thread and the virtual clock: the operator chooses the mode on the main
// screen, the tick drives the brake, and the simulator's engine and eddy-current brake answer.

#include "bench/BenchState.h"
#include "modes_fixture.h"

#include "bench/Calibration.h"
#include "bench/MeasurementTick.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/ini/ini.h"
#include "support/simbench.h"

#include <cmath>
#include <string>

namespace {

using modestest::ModesFixture;

// One step of the simulator's 12-bit load-cell converter (0..5 V) at its 0.008 V/Nm, which the
// delivered calibration matches.
constexpr double kLoadCellResolution = 5.0 / 4095.0 / 0.008;

class TorqueLoop : public ModesFixture {
  protected:
    void SetUp() override {
        ModesFixture::SetUp();
        if (HasFatalFailure()) return;
        statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel);
        CheckIfConfigFileExist();
        configure("Noks", 1); // the simulator counts one pulse per revolution
        // The delivered oil-temperature sensor type does not read the simulator's sensor: its
        // reading would raise the oil-temperature warning, which closes the throttle.
        configure("OilTempWarningOnOff", 0);
        ReadCallvalues();
        testsupport::UseDeliveredTorquePid();
        ResetAllDaqValues();

        std::string error;
        ASSERT_TRUE(bench_.start(programFolder(), comportA, error)) << error;
        StartCommunicationThread();
        EnableDisableLabcrdRS232();
        ASSERT_EQ(ComStatus, 1);
        sim("set throttle 50");
        advance(2.0);
    }

    void TearDown() override {
        bench_.stop();
        RS232onoffA = 0;
        PID_Nm.Deler = 0.0;
        PID_Nm.StartVoltage = 0.0;
        ModesFixture::TearDown();
    }

    std::string sim(const std::string& line) { return bench_.command(line); }

    // One key of the configuration changed, and the configuration applied.
    void configure(const char* key, int value) {
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.cfg"));
        store.putInt(kConfigSection, key, value);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
        SetSettingsFromFile();
    }

    // Means over `seconds` of the engine torque the tick regulates and of the engine speed.
    struct Held {
        double torque = 0.0, rpm = 0.0;
    };
    Held hold(double seconds) {
        Held h;
        const int n = static_cast<int>(seconds * 10.0 + 0.5);
        for (int k = 0; k < n; ++k) {
            advance(0.1);
            h.torque += TickTorque / TickRatio();
            h.rpm += TickRpm;
        }
        h.torque /= n;
        h.rpm /= n;
        return h;
    }

    // The operator's way into torque control with a typed set point.
    void typedTorqueControl(double nm) {
        sim("set pot 5");
        click(vermbpanl, kMainTorqueMeter);
        ASSERT_EQ(Nm_ControlOnOff, 1);
        pick(vermbpanl, kMainSetpointRing, 1);
        commit(vermbpanl, kMainSetpointControl, nm);
    }

    testsupport::SimBench bench_;
};

TEST_F(TorqueLoop, TorqueControlHoldsTheTypedTorque) {
    typedTorqueControl(50.0);
    advance(20.0);
    const Held h = hold(5.0);
    EXPECT_NEAR(h.torque, 50.0, kLoadCellResolution);
    EXPECT_GT(h.rpm, 1000.0);
    EXPECT_NEAR(num(vermbpanl, kMainTorqueSetpoint), 50.0, 1e-9);
    EXPECT_EQ(attr(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE), 0);

    // Back to speed control once the potentiometer is at its top-speed end: the brake gets
    // speed set points again.
    sim("set pot 0");
    click(vermbpanl, kMainSpeedMeter);
    EXPECT_EQ(SoftRPMControlOnOff, 1);
    EXPECT_EQ(Nm_ControlOnOff, 0);
    advance(0.2); // the poll that carries the last brake word queued
    sim("clear");
    advance(0.5);
    EXPECT_NE(sim("words").find(":speed"), std::string::npos);
    EXPECT_EQ(sim("words").find(":brake-volts"), std::string::npos);
}

TEST_F(TorqueLoop, PowerLawHoldsTheLawsPowerAtTheMeasuredSpeed) {
    // Law 5 of the delivered set: 0.02 Nm per rpm.
    answerPopupMenu(9);
    click(vermbpanl, kMainPowerMeter, 900, 100);
    ASSERT_EQ(PowerLawModeEnable, 1);
    advance(30.0);
    const Held h = hold(5.0);
    const double lawPower = 0.02 * h.rpm * h.rpm / 9550.0;
    EXPECT_NEAR(h.torque * h.rpm / 9550.0, lawPower, 0.01 * lawPower);
    EXPECT_NEAR(h.torque, 0.02 * h.rpm, 2.0 * kLoadCellResolution);
}

TEST_F(TorqueLoop, ConstantPowerHoldsTheTypedPower) {
    // At 40 % the engine gives no more than 21 kW at the crank: the brake's own loss is its load
    // too. The fixture's 50 % gives 25 kW from 3900 rpm up.
    answerPopupMenu(kPowerItemConstant);
    click(vermbpanl, kMainPowerMeter, 900, 100);
    ASSERT_EQ(PowerControlManual, 1);
    commit(vermbpanl, kMainSetpointControl, 25.0); // kW
    // A constant power on a flat engine curve balances only where the engine's torque falls
    // away at high speed; the speed creeps there for about a minute.
    advance(90.0);
    const Held h = hold(5.0);
    EXPECT_NEAR(h.torque * h.rpm / 9550.0, 25.0, 0.25);
    EXPECT_NEAR(h.torque, 25.0 * 9550.0 / h.rpm, 2.0 * kLoadCellResolution);
}

TEST_F(TorqueLoop, ManualBrakeAndThrottleWordsReachTheController) {
    // An analog throttle actuator: the throttle slider is the operator's then.
    configure("Throttle Control Unit", 1);
    sim("set throttle_unit 1");

    commit(vermbpanl, kMainManualBrakeBox, 1);
    change(vermbpanl, kMainBrakeKnob, 20.0);
    commit(vermbpanl, kMainManualThrottleBox, 1);
    sim("clear");
    change(vermbpanl, kMainThrottleSlider, 60.0);
    advance(1.0);
    const std::string words = sim("words");
    // 20 % of 5 V is 1 V: 1 x 204.6 + 64000. The throttle: 60 % of the actuator's 4.5 V,
    // 2.7 x 204.6 + 31000.
    EXPECT_NE(words.find(" 64204:brake-volts"), std::string::npos) << words;
    EXPECT_NE(words.find(" 31552:analog-throttle"), std::string::npos) << words;
    EXPECT_EQ(Throttle.SetPoint, 60.0);
    EXPECT_NEAR(std::stod(sim("get brake_volts").substr(3)), 1.0, 0.01);
}

TEST_F(TorqueLoop, HourMeterShowsTheRunningHoursAndResets) {
    MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
    HoursMeter.StoredHours = 12.5;
    HoursMeter.Ticks = 0;
    pickMenu(MainMenuBarHandle, kMenuHourMeter);
    const int panel = Panel[PanelHourMeter];
    ASSERT_GT(panel, 0);
    advance(3.6); // 36 ticks of a running engine under speed control
    EXPECT_NEAR(num(panel, kHourMeterHours), 12.5 + 36 / 36000.0, 2 / 36000.0);

    keys(panel, "fraxo");
    advance(0.2);
    EXPECT_EQ(HoursMeter.StoredHours, 0.0);
    EXPECT_NEAR(num(panel, kHourMeterHours), 38 / 36000.0, 2 / 36000.0);
    press(panel, kHourMeterClose);
    EXPECT_EQ(Panel[PanelHourMeter], 0);
    HoursMeter.Ticks = 0;
}

} // namespace
