// The calibration wizard against the simulated controller's load cell: after a one-weight and a
// three-weight run the torque reader gives the torque the simulator applies.

#include "bench/BenchState.h"
#include "wizard_fixture.h"

#include "bench/CommandWords.h"
#include "bench/panels/vermb3.h"
#include "support/simbench.h"

#include <initializer_list>
#include <string>

namespace {

// One step of the controller's 12-bit converter, in Nm of the simulator's load cell
// (0.008 V/Nm, 0 Nm at 0.5 V).
constexpr double kLoadCellGain = 0.008;
constexpr double kCountNm = 5.0 / 4095.0 / kLoadCellGain;

class CalibrationSystem : public calibtest::WizardFixture {
  protected:
    void SetUp() override {
        WizardFixture::SetUp();
        if (HasFatalFailure()) return;
        fs::deleteFile(kTorqueCalFile);
        comportA = 1;
        RS232onoffA = 1;
        Total_Noks = 1.0;
        Program.Ratio = 1.0;
        ResetAllDaqValues();
        std::string error;
        ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
        sim("set noise 0");
        sim("set loadcell_zero 0.5");
        sim("set loadcell_gain " + std::to_string(kLoadCellGain));
        ASSERT_EQ(OpenPortController(), 1);
    }

    void TearDown() override {
        bench_.stop();
        WizardFixture::TearDown();
    }

    void sim(const std::string& line) {
        ASSERT_EQ(bench_.command(line).substr(0, 2), "ok") << line;
    }

    // The simulator's load cell holds this torque; the polls bring it into the frame.
    void applyTorque(double nm) {
        sim("set load_cell_torque " + std::to_string(nm));
        waitSteady();
    }

    // The torque reader, settled on the present frame.
    double readTorque() {
        ResetSensorStates();
        double t = 0.0;
        for (int i = 0; i < 300; ++i)
            Nmin(&t);
        return t;
    }

    void captureZero() {
        next();
        applyTorque(0.0);
        calibrate();
        next();
    }

    void captureWeight(int torqueField, double nm) {
        enterTorque(torqueField, nm);
        applyTorque(nm);
        calibrate();
        next();
    }

    // OK on the last step, then the calibration read back from the file it wrote.
    void acceptAndReload() {
        press(panel(), kCalOkButton);
        EXPECT_TRUE(messages().empty());
        ResetCalibration();
        ReadCallvalues();
    }

    // Each torque the simulator applies reads back within two converter steps.
    void expectReadsBack(std::initializer_list<double> torques) {
        for (double nm : torques) {
            applyTorque(nm);
            EXPECT_NEAR(readTorque(), nm, 2 * kCountNm) << nm << " Nm applied";
        }
    }

    testsupport::SimBench bench_;
};

TEST_F(CalibrationSystem, OneWeightRunGivesTheAppliedTorque) {
    Index_Calibration_Set = 0;
    open();
    captureZero();
    ASSERT_EQ(step(), 4);
    captureWeight(kCalWeight3Torque, 100.0);
    ASSERT_EQ(step(), 5);
    acceptAndReload();
    EXPECT_EQ(Index_Calibration_Set, 0);
    EXPECT_EQ(NmCalibTorque3, 100.0);
    EXPECT_NEAR(Nm_zero, 0.5, 0.002);
    EXPECT_NEAR(NmCalVolts_W3, 1.3, 0.002);

    expectReadsBack({0.0, 35.0, 60.0, 100.0, 140.0});
}

TEST_F(CalibrationSystem, ThreeWeightRunGivesTheAppliedTorque) {
    Index_Calibration_Set = 1;
    open();
    captureZero();
    ASSERT_EQ(step(), 2);
    captureWeight(kCalWeight1Torque, 25.0);
    captureWeight(kCalWeight2Torque, 50.0);
    captureWeight(kCalWeight3Torque, 100.0);
    ASSERT_EQ(step(), 5);
    acceptAndReload();
    EXPECT_EQ(Index_Calibration_Set, 1);
    EXPECT_NEAR(NmCalVolts_W1, 0.7, 0.002);
    EXPECT_NEAR(NmCalVolts_W2, 0.9, 0.002);

    expectReadsBack({10.0, 25.0, 40.0, 75.0, 120.0});
}

} // namespace
