// The torque controller's arithmetic with values set directly, and the power-law factor sets:
// plm.ini and the editor panel.

#include "bench/ControlModes.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "bench/vermban1.h"
#include "modes_fixture.h"
#include "testprograms/EngineLoadTest.h"

#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using modestest::ModesFixture;

// Drives PID_Nm_regelaar with values written straight into the shared globals and compares the
// brake voltage, the desired torque and the integral with figures worked by hand. A second group
// takes the seven power-law factor sets through plm.ini and the editor panel. The controller keeps
// state between calls in NmIntegral, NmHistory and Gewenst_Nm, so a case sets or resets whatever
// its own result depends on before it calls.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class TorqueController : public ::testing::Test {
  protected:
    void SetUp() override {
        modestest::ResetModeGlobals();
        // The delivered torque PID.
        PID_Nm.PFactor = 5.0;
        PID_Nm.IFactor = 1.0;
        PID_Nm.DFactor = 2.0;
        PID_Nm.Tolerance = 2.0;
        // Deler divides all three gains: 1 Nm of error is worth 0.005 V of P and adds 0.001 V to
        // the integral in each step.
        PID_Nm.Deler = 1000.0;
        PID_Nm.StartVoltage = 0.3;
    }
    void TearDown() override {
        // With Deler at 0 the controller gives the start voltage alone, so clearing both leaves no
        // brake voltage for a later test. The gains and the tolerance keep their values.
        PID_Nm.Deler = 0.0;
        PID_Nm.StartVoltage = 0.0;
        modestest::ResetModeGlobals();
    }
};

struct Step {
    const char* what;
    // inputs
    double input;
    int source;
    double rpm;
    double measured;
    double integral; // NmIntegral before
    double oldest;   // measured torque three steps before
    // results
    double desired;
    double volts;
    double integralAfter;
};

TEST_F(TorqueController, OneStepByTheBook) {
    // The sum of the terms is held to 0..5 V before the start voltage is added. In the third row P
    // is -0.5 and the integral stops at 0, which leaves 0.3 V; in the fourth 0.25 + 5 becomes 5,
    // which gives 5.3 V. The potentiometer's full scale is 700 Nm, so 2.5 V asks for 700 x (5 -
    // 2.5) / 5 = 350 Nm.
    const Step steps[] = {
        // P = e x 5 / 1000, I += e / 1000 (0..5), D = fall of the torque x 2 / 1000 outside 2 Nm.
        {"P, I and D", 100.0, 1, 3000, 90.0, 0.0, 100.0, 100.0, 0.05 + 0.01 + 0.02 + 0.3, 0.01},
        {"inside the band: no D", 100.0, 1, 3000, 99.0, 0.5, 50.0, 100.0, 0.005 + 0.501 + 0.3,
         0.501},
        {"integral stops at 0", 100.0, 1, 3000, 200.0, 0.01, 200.0, 100.0, 0.3, 0.0},
        {"integral stops at 5", 100.0, 1, 3000, 50.0, 4.99, 50.0, 100.0, 5.3, 5.0},
        {"error of 5000: only P", 5100.0, 1, 3000, 100.0, 2.0, 0.0, 5100.0, 5.3, 0.0},
        {"error of -5000: only P", 100.0, 1, 3000, 5100.0, 2.0, 0.0, 100.0, 0.3, 0.0},
        // The potentiometer: 5 V asks for nothing, 0 V for the dial's full scale.
        {"pot at 5 V, above 400 rpm", 5.0, 0, 1000, 0.0, 1.0, 0.0, 0.0, 0.6, 0.0},
        {"pot at 5 V, below 400 rpm", 5.0, 0, 399, 0.0, 1.0, 0.0, 0.0, 0.3, 0.0},
        {"pot at 2.5 V", 2.5, 0, 1000, 350.0, 0.0, 350.0, 350.0, 0.3, 0.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Engine.RPMreal = s.rpm;
        NmIntegral = s.integral;
        // D compares the measured torque with this oldest entry, so the two newer ones, left over
        // from the previous row, do not matter.
        NmHistory[2] = s.oldest;
        // No row expects -1, so a call that leaves the output unwritten fails.
        double desired = -1.0;
        EXPECT_NEAR(PID_Nm_regelaar(s.input, s.measured, &desired, s.source), s.volts, 1e-12);
        EXPECT_NEAR(desired, s.desired, 1e-9);
        EXPECT_EQ(Gewenst_Nm, desired);
        EXPECT_NEAR(NmIntegral, s.integralAfter, 1e-12);
    }
}

TEST_F(TorqueController, TesterTypeFiveUsesThePidBelowFiveNm) {
    Engine.RPMreal = 1000.0;
    // 5 V on the potentiometer asks for 0 Nm. Type 5 still regulates towards that, while type 0
    // answers the same call with 0.6 V, as in the table for a potentiometer at 5 V above 400 rpm.
    Program.TesterType = 5;
    // e = 20: P 0.1, I 0.02, D (0 - -20) x 2 / 1000 = 0.04.
    EXPECT_NEAR(PID_Nm_regelaar(5.0, -20.0, nullptr, 0), 0.16 + 0.3, 1e-12);
    Program.TesterType = 0;
    // The first call has moved the integral and the history; the second must start from the same
    // state to be comparable.
    ResetTorqueController();
    EXPECT_NEAR(PID_Nm_regelaar(5.0, -20.0, nullptr, 0), 0.6, 1e-12);
}

TEST_F(TorqueController, DerivativeUsesTheTorqueOfThreeStepsBefore) {
    Engine.RPMreal = 3000.0;
    // The errors 90, 80 and 70 bring the integral to 0.09 + 0.08 + 0.07 = 0.24, and each call
    // shifts the history by one place with the newest torque at index 0.
    for (double m : {10.0, 20.0, 30.0})
        PID_Nm_regelaar(100.0, m, nullptr, 1);
    EXPECT_EQ(NmHistory[0], 30.0);
    EXPECT_EQ(NmHistory[1], 20.0);
    EXPECT_EQ(NmHistory[2], 10.0);
    // Taken before the fourth call, because that call adds its own 0.06. The expected voltage is
    // then 0.3 + 0.24 + 0.06 - 0.06 + 0.3 = 0.84.
    const double integral = NmIntegral;
    // e = 60: P 0.3, I + 0.06, D (10 - 40) x 2 / 1000 = -0.06.
    EXPECT_NEAR(PID_Nm_regelaar(100.0, 40.0, nullptr, 1), 0.3 + integral + 0.06 - 0.06 + 0.3,
                1e-12);
}

TEST_F(TorqueController, DesiredTorqueOfEachMode) {
    struct Case {
        const char* what;
        int law, constantPower, engineLoad;
        double input, rpm, hpFactor;
        double desired;
    };
    SetActivePowerLaw(0.02, 1.0);
    EngineLoad.Row[3].Torque = 80.0;
    // The law gives 0.02 x 3000 = 60 Nm and ignores the input. Constant power gives 10 x 9550 /
    // 1000 = 95.5 Nm, and a set point in HP is divided by the factor first. An engine-load stage
    // wins over constant power, which wins over the law. The rows at 249 rpm expect 0, where 10 kW
    // would otherwise ask for about 384 Nm.
    const Case cases[] = {
        {"power law", 1, 0, 0, 10.0, 3000.0, 1.0, 60.0},
        {"constant 10 kW at 1000 rpm", 0, 1, 0, 10.0, 1000.0, 1.0, 95.5},
        {"constant 10 HP at 1000 rpm", 0, 1, 0, 10.0, 1000.0, kHpPerKw, 95.5 / kHpPerKw},
        {"constant power at 249 rpm", 0, 1, 0, 10.0, 249.0, 1.0, 0.0},
        {"engine-load stage over the rest", 1, 1, 3, 10.0, 1000.0, 1.0, 80.0},
        {"engine-load stage at 249 rpm", 0, 0, 3, 10.0, 249.0, 1.0, 0.0},
        {"engine-load stage beyond the table", 0, 0, 11, 10.0, 1000.0, 1.0, 0.0},
        {"constant power over the law", 1, 1, 0, 10.0, 1000.0, 1.0, 95.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PowerLawModeEnable = c.law;
        PowerControlManual = c.constantPower;
        EngineLoad.Running = c.engineLoad != 0 ? 1 : 0;
        EngineLoad.CurrentRow = c.engineLoad;
        PK_to_HP_Factor = c.hpFactor;
        Engine.RPMreal = c.rpm;
        double desired = -1.0;
        // Only the desired torque is compared here, so the integral and history may run on from
        // case to case.
        PID_Nm_regelaar(c.input, 0.0, &desired, 1);
        EXPECT_NEAR(desired, c.desired, 1e-9);
    }
}

// A divisor of 0 (no PID.ini and no backup) or a value that is not a number must not reach the
// brake as NaN, nor poison the integral for good.
TEST_F(TorqueController, BadNumbersGiveTheStartVoltageAndAFiniteIntegral) {
    struct Case {
        const char* what;
        double deler, input, measured, exponent;
        double volts;
    };
    // A set point that is not a number counts as 0 Nm and gives the 0.6 V of that request. A
    // measured torque that is not a number counts as 0 as well: e = 100, so P is 0.5 and the
    // integral goes from 1.0 to 1.1.
    const Case cases[] = {
        {"divisor 0", 0.0, 100.0, 50.0, 1.0, 0.3},
        {"divisor NaN", kNaN, 100.0, 50.0, 1.0, 0.3},
        {"divisor infinite", kInf, 100.0, 50.0, 1.0, 0.3},
        {"typed set point NaN", 1000.0, kNaN, 50.0, 1.0, 0.6},
        {"measured torque NaN", 1000.0, 100.0, kNaN, 1.0, 0.5 + 1.1 + 0.3},
    };
    Engine.RPMreal = 3000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case counts on a D of 0, so no torque of an earlier case may remain in the
        // history.
        ResetTorqueController();
        NmIntegral = 1.0;
        PID_Nm.Deler = c.deler;
        const double v = PID_Nm_regelaar(c.input, c.measured, nullptr, 1);
        EXPECT_NEAR(v, c.volts, 1e-9);
        EXPECT_TRUE(std::isfinite(NmIntegral.load()));
        EXPECT_TRUE(std::isfinite(Gewenst_Nm.load()));
    }

    // A factor set that gives no number (a negative speed to a broken power) asks for nothing.
    PID_Nm.Deler = 1000.0;
    PowerLawModeEnable = 1;
    // The square root of -5 rpm is not a number, and that has to become a desired torque of 0.
    SetActivePowerLaw(1.0, 0.5);
    Engine.RPMreal = -5.0;
    EXPECT_TRUE(std::isfinite(PID_Nm_regelaar(0.0, 10.0, nullptr, 1)));
    EXPECT_EQ(Gewenst_Nm, 0.0);
}

// ---- plm.ini and the editor ----

class PowerLaws : public ModesFixture {};

TEST_F(PowerLaws, FileHoldsTheFourteenKeysInOrder) {
    for (int n = 1; n <= 7; ++n) {
        PowerLawFactorSet(n)->Exponent = n * 0.5;
        PowerLawFactorSet(n)->Coefficient = n * 1e-6;
    }
    EXPECT_EQ(SavePLM_Settings(), 1);
    std::string expected = "[Power Law Mode Settings]\r\n";
    for (int n = 1; n <= 7; ++n) {
        // A scratch store turns the constant into text, so the expected line follows the number
        // format of the store itself.
        ini::Store one;
        one.putDouble("s", "k", n * 1e-6);
        std::string constant;
        one.getString("s", "k", constant);
        expected += "Factor " + std::to_string(n) + " power = " + conv::shortest(n * 0.5) + "\r\n";
        expected += "Factor " + std::to_string(n) + " constant = " + constant + "\r\n";
    }
    EXPECT_EQ(readFile("plm.ini"), expected);

    // Cleared so that the values compared below can only come from the file. They are compared
    // exactly, so a constant as small as 0.000001 must lose no digits on the way.
    for (int n = 1; n <= 7; ++n)
        PowerLawFactorSet(n)->Exponent = PowerLawFactorSet(n)->Coefficient = 0.0;
    EXPECT_EQ(ReadPLM_Settings(), 1);
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(PowerLawFactorSet(n)->Exponent, n * 0.5);
        EXPECT_EQ(PowerLawFactorSet(n)->Coefficient, n * 1e-6);
    }
}

// A key that is absent leaves its field as it was, and reading without a file still returns 1.
TEST_F(PowerLaws, MissingFileOrKeysLeaveTheSetsAlone) {
    Factor2.Exponent = 9.0;
    Factor2.Coefficient = 9.0;
    EXPECT_EQ(ReadPLM_Settings(), 1); // no plm.ini in the folder
    EXPECT_EQ(Factor2.Exponent, 9.0);

    writeFile("plm.ini",
              "[Power Law Mode Settings]\nFactor 2 power = 1.5\nFactor 7 constant = 50\n");
    ReadPLM_Settings();
    EXPECT_EQ(Factor2.Exponent, 1.5);
    EXPECT_EQ(Factor2.Coefficient, 9.0);
    EXPECT_EQ(Factor7.Coefficient, 50.0);
}

TEST_F(PowerLaws, EditorShowsSavesOrCancels) {
    ASSERT_TRUE(fs::copyFile("plm.bck", "plm.ini"));
    SetActivePowerLaw(0.02, 1.0);
    EDIT_POWERLAW(0, 1, nullptr, vermbpanl);
    // The slot holds the panel's handle while the editor is open and 0 once it is closed, so it
    // must be read again after reopening.
    const int panel = Panel[PanelPowerLawEditor];
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(num(panel, PowerLawExponentControl(1)), 2.0); // set 1: exponent 17, constant 16
    EXPECT_EQ(num(panel, PowerLawConstantControl(1)), 0.000002);
    EXPECT_EQ(num(panel, PowerLawExponentControl(7)), 0.0); // set 7: exponent 5, constant 4
    EXPECT_EQ(num(panel, PowerLawConstantControl(7)), 50.0);

    // Cancel keeps the file.
    const std::string delivered = readFile("plm.ini");
    commit(panel, PowerLawExponentControl(1), 2.5);
    press(panel, kEditorCancel);
    EXPECT_EQ(Panel[PanelPowerLawEditor], 0);
    EXPECT_EQ(readFile("plm.ini"), delivered);

    LoadPowerLawModeEditor();
    const int again = Panel[PanelPowerLawEditor];
    // The 2.5 typed before Cancel must not come back: the editor shows the value from the file.
    EXPECT_EQ(num(again, PowerLawExponentControl(1)), 2.0);
    commit(again, PowerLawExponentControl(7), 0.5);
    commit(again, PowerLawConstantControl(7), 7.0);
    press(again, kEditorSaveAndClose);
    EXPECT_EQ(Panel[PanelPowerLawEditor], 0);
    EXPECT_EQ(Factor7.Exponent, 0.5);
    EXPECT_EQ(Factor7.Coefficient, 7.0);
    ini::Store store;
    ASSERT_TRUE(store.readFile("plm.ini"));
    double v = 0.0;
    EXPECT_TRUE(store.getDouble(kPowerLawSection, "Factor 7 power", v));
    EXPECT_EQ(v, 0.5);
    // Saving writes the untouched sets too, so set 1 still has its delivered constant.
    EXPECT_TRUE(store.getDouble(kPowerLawSection, "Factor 1 constant", v));
    EXPECT_EQ(v, 0.000002);
    // The active set changes only when the operator picks one again.
    double constant = 0, exponent = 0;
    GetActivePowerLaw(&constant, &exponent);
    EXPECT_EQ(constant, 0.02);
    EXPECT_EQ(exponent, 1.0);
    // Picking set 7 copies the edited values into the active law, which kept 0.02 and 1.0 through
    // the save.
    FACTOR_7(0, 11, nullptr, vermbpanl);
    GetActivePowerLaw(&constant, &exponent);
    EXPECT_EQ(constant, 7.0);
    EXPECT_EQ(exponent, 0.5);
}

} // namespace
