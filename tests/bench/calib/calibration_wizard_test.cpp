// The calibration wizard's steps, with the load-cell volts set on the decoded frame: the points
// it takes, the points it refuses, and what OK and Cancel leave behind.

#include "bench/panels/vermb3.h"
#include "wizard_fixture.h"

namespace {

// Sets the load-cell volts directly and moves the wizard on with its own buttons. In each test
// load() must come before calibrate(), because the volts have to settle on the live display first.
// Tests that need an earlier calibration write kTorqueCalFile and read it in before open().
class CalibrationWizard : public calibtest::WizardFixture {
  protected:
    void SetUp() override {
        WizardFixture::SetUp();
        RS232onoffA = 1; // the live volts come from Daq, which the test sets
        // A calibration file left by another test would otherwise be there as a stored point; each
        // test writes the one it needs.
        fs::deleteFile(kTorqueCalFile);
    }

    // Setting the field alone is not enough: time has to pass until the live display has settled
    // on the new value. The checks on taken volts therefore allow 0.0011 V instead of asking for
    // equality.
    void load(double volts) {
        Daq.TorqueVolts = volts;
        waitSteady();
    }

    // A stored one-weight calibration: zero 0.5 V, 100 Nm at 1.3 V.
    void storedOneWeight() {
        // Index 0 selects the one-weight calibration, and its only weight is kept under the names
        // of weight 3. Weights 1 and 2 are left out because that mode does not use them.
        writeFile(kTorqueCalFile, "[Torque Calibration]\r\nIndex_Calibration_Set = 0\r\n"
                                  "Zero_offset = 0.5\r\nNmCalVolts_W3 = 1.3\r\n"
                                  "NmCalibTorque3 = 100\r\n");
        ReadCallvalues();
    }
};

TEST_F(CalibrationWizard, ThreeWeightRunStepsThroughItsStates) {
    useLanguage("Test.lbs", "Cal_CalibrationP *Load cell\r\n"
                            "Cal_DontPlaceW   *Arm empty\r\n"
                            "Cal_PlacWinHol   *Hang weight\r\n"
                            "Cal_CAL          *Press Calibrate\r\n"
                            "Cal_Next         *Press Next\r\n"
                            "Cal_RemoveW      *Take weight off\r\n"
                            "Cal_PressOk      *Press OK\r\n");
    // Must be set before open(), since the two weight switches are expected to show the choice as
    // soon as the panel appears.
    Index_Calibration_Set = 1;
    open();
    EXPECT_EQ(title(panel()), "Load cell");
    EXPECT_EQ(step(), 0);
    EXPECT_TRUE(dimmed(kCalCalibrateButton));
    EXPECT_EQ(num(panel(), kCalThreeWeights), 1.0);
    EXPECT_EQ(num(panel(), kCalOneWeight), 0.0);

    next();
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(text(panel(), kCalUpperLine), "Arm empty");
    EXPECT_EQ(text(panel(), kCalLowerLine), "Press Calibrate");
    EXPECT_TRUE(dimmed(kCalNextButton));
    EXPECT_TRUE(dimmed(kCalOneWeight)) << "the number of weights is fixed once the run begins";
    // The zero is the first point and the base that the later volts have to rise from.
    load(0.5);
    calibrate();
    EXPECT_NEAR(Nm_zero, 0.5, 0.0011);
    EXPECT_EQ(num(panel(), kCalZeroLamp), 1.0);
    EXPECT_EQ(text(panel(), kCalUpperLine), "");
    EXPECT_EQ(text(panel(), kCalLowerLine), "Press Next");
    EXPECT_TRUE(dimmed(kCalCalibrateButton));

    // States 2 to 4 follow the zero at state 1. Volts and torque both rise from row to row, 0.7,
    // 0.9, 1.3 V above the 0.5 V zero and 25, 50, 100 Nm, so no point is refused. The pointer lets
    // the loop read each stored value after calibrate() has changed it.
    const struct {
        int state, torqueField, lamp;
        double volts, torque;
        std::atomic<double>* storedVolts;
    } points[] = {{2, kCalWeight1Torque, kCalWeight1Lamp, 0.7, 25.0, &NmCalVolts_W1},
                  {3, kCalWeight2Torque, kCalWeight2Lamp, 0.9, 50.0, &NmCalVolts_W2},
                  {4, kCalWeight3Torque, kCalWeight3Lamp, 1.3, 100.0, &NmCalVolts_W3}};
    for (const auto& pt : points) {
        SCOPED_TRACE(pt.state);
        next();
        EXPECT_EQ(step(), pt.state);
        EXPECT_EQ(text(panel(), kCalUpperLine), "Hang weight");
        EXPECT_TRUE(dimmed(kCalNextButton)) << "a point is taken before the next step";
        EXPECT_FALSE(dimmed(pt.torqueField));
        // The torque is entered before calibrate(), which judges and stores torque and volts
        // together as one point.
        enterTorque(pt.torqueField, pt.torque);
        load(pt.volts);
        calibrate();
        EXPECT_NEAR(*pt.storedVolts, pt.volts, 0.0011);
        EXPECT_EQ(num(panel(), pt.lamp), 1.0);
    }
    // Torques are compared exactly because they are typed in; only the volts pass through the live
    // reading.
    EXPECT_EQ(NmCalibTorque1, 25.0);
    EXPECT_EQ(NmCalibTorque2, 50.0);
    EXPECT_EQ(NmCalibTorque3, 100.0);

    next();
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(text(panel(), kCalUpperLine), "Take weight off");
    EXPECT_EQ(text(panel(), kCalLowerLine), "Press OK");
    EXPECT_EQ(num(panel(), kCalDoneLamp), 1.0);
    for (int ctrl : {kCalNextButton, kCalCalibrateButton, kCalWeight1Torque, kCalWeight2Torque,
                     kCalWeight3Torque})
        EXPECT_TRUE(dimmed(ctrl)) << ctrl;

    press(panel(), kCalOkButton);
    EXPECT_EQ(CalibrationPanel, 0);
    EXPECT_EQ(CalibrationState(), 0);
    // Resetting and reading again makes the checks below depend on what OK stored, not on values
    // the run left in memory.
    ResetCalibration();
    ReadCallvalues();
    EXPECT_EQ(Index_Calibration_Set, 1);
    EXPECT_NEAR(NmCalVolts_W2, 0.9, 0.0011);
    EXPECT_EQ(NmCalibTorque2, 50.0);
}

TEST_F(CalibrationWizard, RefusesAWeightWhoseVoltsOrTorqueDoNotRise) {
    storedOneWeight();
    open();
    next();
    load(0.5);
    calibrate();
    next();
    // With one weight, Next goes from the zero at step 1 straight to step 4, the step of weight 3.
    ASSERT_EQ(step(), 4);

    // Each row breaks one rule and keeps the other value good: the first three have a valid 100
    // Nm, the last two a valid 1.3 V. The second row does lie above the zero, but only by half of
    // kMinCalibrationSpan, so rising volts alone are not enough.
    const struct {
        const char* why;
        double volts, torque;
    } refused[] = {{"volts at the zero", 0.5, 100.0},
                   {"volts within the minimum span", 0.5 + kMinCalibrationSpan / 2, 100.0},
                   {"volts below the zero", 0.3, 100.0},
                   {"no torque", 1.3, 0.0},
                   {"negative torque", 1.3, -20.0}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        // Cleared for each row, so that the count of one below belongs to this refusal alone.
        fe().clearRecords();
        enterTorque(kCalWeight3Torque, r.torque);
        load(r.volts);
        calibrate();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Calibration");
        // Neither half of a refused point is stored: volts and torque both keep the values from
        // the file, even though a new torque was typed into the field.
        EXPECT_EQ(NmCalVolts_W3, 1.3) << "the old point stays";
        EXPECT_EQ(NmCalibTorque3, 100.0);
        EXPECT_EQ(num(panel(), kCalWeight3Lamp), 0.0);
        EXPECT_FALSE(dimmed(kCalCalibrateButton)) << "the operator can try again";
        EXPECT_TRUE(dimmed(kCalNextButton));
    }

    fe().clearRecords();
    enterTorque(kCalWeight3Torque, 80.0);
    // 1.14 V is 0.64 V above the zero and is accepted with 80 Nm, although both are lower than the
    // stored 1.3 V and 100 Nm. A new point is judged against the zero of this run, not against the
    // point it replaces.
    load(1.14);
    calibrate();
    EXPECT_TRUE(messages().empty());
    EXPECT_NEAR(NmCalVolts_W3, 1.14, 0.0011);
    EXPECT_EQ(NmCalibTorque3, 80.0);
    EXPECT_FALSE(dimmed(kCalNextButton));
}

TEST_F(CalibrationWizard, ThreeWeightPointsAreJudgedAgainstThePointBefore) {
    Index_Calibration_Set = 1;
    open();
    next();
    load(0.5);
    calibrate();
    next();
    enterTorque(kCalWeight1Torque, 40.0);
    load(0.82);
    calibrate();
    next();
    ASSERT_EQ(step(), 3);

    enterTorque(kCalWeight2Torque, 40.0); // no more than weight 1
    load(1.1);
    calibrate();
    EXPECT_EQ(messages().size(), 1u);
    // Nothing was stored for this weight before, so a refused point leaves it at zero.
    EXPECT_EQ(NmCalVolts_W2, 0.0);

    // The load stays at 1.1 V and only the torque changes, from 40 to 60 Nm. The message count
    // staying at 1 shows that the torque alone caused the refusal.
    enterTorque(kCalWeight2Torque, 60.0);
    calibrate();
    EXPECT_EQ(messages().size(), 1u);
    next();

    enterTorque(kCalWeight3Torque, 100.0);
    // Weight 2 was taken at 1.1 V, so 1.0 V is a fall of 0.1 V even though it is 0.5 V above the
    // zero.
    load(1.0); // below weight 2's volts, though well above the zero
    calibrate();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(NmCalVolts_W3, 0.0);
}

TEST_F(CalibrationWizard, CancelAfterANewZeroRestoresTheStoredZero) {
    storedOneWeight();
    open();
    EXPECT_EQ(num(panel(), kCalZeroVolts), 0.5);
    EXPECT_EQ(num(panel(), kCalWeight3Volts), 1.3);
    EXPECT_EQ(num(panel(), kCalWeight3Torque), 100.0);
    next();
    load(0.62);
    calibrate();
    EXPECT_NEAR(Nm_zero, 0.62, 0.0011) << "a new point acts at once";

    press(panel(), kCalCancelButton);
    EXPECT_EQ(CalibrationPanel, 0);
    EXPECT_EQ(CalibrationState(), 0);
    // An exact comparison, since the value must be the stored one again and not a new reading.
    EXPECT_EQ(Nm_zero, 0.5);
    // Looks in the file as well, because a zero written when the point was taken would outlive the
    // Cancel.
    EXPECT_EQ(readFile(kTorqueCalFile).find("0.62"), std::string::npos);
}

TEST_F(CalibrationWizard, ChoosingOneWeightClearsTheShownWeights1And2) {
    writeFile(kTorqueCalFile, "[Torque Calibration]\r\nIndex_Calibration_Set = 1\r\n"
                              "Zero_offset = 0.5\r\nNmCalVolts_W1 = 0.7\r\nNmCalibTorque1 = 25\r\n"
                              "NmCalVolts_W2 = 0.9\r\nNmCalibTorque2 = 50\r\n"
                              "NmCalVolts_W3 = 1.3\r\nNmCalibTorque3 = 100\r\n");
    ReadCallvalues();
    open();
    EXPECT_EQ(num(panel(), kCalWeight1Volts), 0.7);

    // Weights 1 and 2 exist only in the three-weight run, so their fields go to zero. Weight 3
    // serves both modes and keeps its 1.3 V.
    commit(panel(), kCalOneWeight, 1.0);
    EXPECT_EQ(Index_Calibration_Set, 0);
    EXPECT_EQ(num(panel(), kCalThreeWeights), 0.0);
    for (int ctrl : {kCalWeight1Volts, kCalWeight1Torque, kCalWeight2Volts, kCalWeight2Torque})
        EXPECT_EQ(num(panel(), ctrl), 0.0) << ctrl;
    EXPECT_EQ(num(panel(), kCalWeight3Volts), 1.3);

    // The two switches exclude each other: turning one on turns the other off and sets the index
    // to match.
    commit(panel(), kCalThreeWeights, 1.0);
    EXPECT_EQ(Index_Calibration_Set, 1);
    EXPECT_EQ(num(panel(), kCalOneWeight), 0.0);
}

TEST_F(CalibrationWizard, WithTheLinkOffCalibrateTakesTheVoltsShown) {
    open();
    load(0.8);
    EXPECT_NEAR(num(panel(), kCalLiveVolts), 0.8, 0.0011);
    // From here Daq no longer reaches the display, so the 1.5 V set next must not show.
    RS232onoffA = 0;
    load(1.5);
    EXPECT_NEAR(num(panel(), kCalLiveVolts), 0.8, 0.0011);
    next();
    calibrate();
    // The zero becomes 0.8 V, the value still on the display, and not the 1.5 V now in Daq. The
    // operator gets the point that is shown.
    EXPECT_NEAR(Nm_zero, 0.8, 0.0011);
}

} // namespace
