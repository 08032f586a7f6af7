// The torque and fuel calibration files: reading, writing, the restore from the backups and the
// one-time conversion of the old torque file.

#include "calib_fixture.h"

#include "platform/ini/ini.h"

#include <string>

namespace {

// Tests the torque and fuel calibration files by passing values between globals and disk. The
// round-trip tests set globals, write the file, check its sections and keys, reset the globals and
// read the file back. Others place a file by hand, or leave it out, and check which globals
// change, what is restored from a backup and which message appears. The globals are shared by
// writer and reader, so a test must give them known values before a read to tell a loaded value
// from one left over.
class CalibrationFiles : public calibtest::CalibFixture {
  protected:
    // The base fixture has to run first, because it sets the program folder in which these names
    // are looked up. The backups stay in place, so each test starts in the state where a read
    // falls back on them.
    void SetUp() override {
        CalibFixture::SetUp();
        for (const char* f :
             {kTorqueCalFile, kOldTorqueCalFile, kOldTorqueCalRetired, kFuelCalFile})
            fs::deleteFile(f);
    }

    // Only a definite Yes counts as present; any other answer from fs::exists() is taken as
    // absent.
    bool present(const char* file) { return fs::exists(file) == fs::Exists::Yes; }

    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    // After a failed read the store is still returned, and the caller's comparisons run on it.
    ini::Store readIni(const char* file) {
        ini::Store store;
        EXPECT_TRUE(store.readFile(file)) << file;
        return store;
    }

    // The temperature the writers record: as TCP client the ambient reader hands on the
    // server's value.
    void ambientIs(double t) {
        TCPonof = 3;
        Engine.AmbientTemp = t;
    }
};

// ---- torque calibration ----

TEST_F(CalibrationFiles, TorqueCalibrationWrittenIsReadBack) {
    ambientIs(23.5);
    Index_Calibration_Set = 1;
    Nm_zero = 0.512;
    NmCalVolts_W1 = 0.7;
    NmCalVolts_W2 = 0.9;
    NmCalVolts_W3 = 1.3125;
    NmCalibTorque1 = 25.0;
    NmCalibTorque2 = 50.0;
    // One third of 100 has no finite decimal form. The exact comparison after the read holds only
    // if the writer puts out enough digits to restore the same double.
    NmCalibTorque3 = 100.0 / 3.0;
    WriteCallvalues();

    const ini::Store store = readIni(kTorqueCalFile);
    // Sections and keys are compared as ordered lists, so an entry that is renamed, added, dropped
    // or moved fails the test.
    EXPECT_EQ(store.sections(), std::vector<std::string>{kTorqueCalSection});
    EXPECT_EQ(store.keys(kTorqueCalSection),
              (std::vector<std::string>{"Index_Calibration_Set", "Zero_offset", "NmCalVolts_W1",
                                        "NmCalVolts_W2", "NmCalVolts_W3", "NmCalibTorque1",
                                        "NmCalibTorque2", "NmCalibTorque3", "Calibration temp"}));

    // Without this reset the globals would still hold the values just written, and the checks
    // below would pass even if nothing were read.
    ResetCalibration();
    ReadCallvalues();
    EXPECT_EQ(Index_Calibration_Set, 1);
    EXPECT_EQ(Nm_zero, 0.512);
    EXPECT_EQ(NmCalVolts_W1, 0.7);
    EXPECT_EQ(NmCalVolts_W2, 0.9);
    EXPECT_EQ(NmCalVolts_W3, 1.3125);
    EXPECT_EQ(NmCalibTorque1, 25.0);
    EXPECT_EQ(NmCalibTorque2, 50.0);
    EXPECT_EQ(NmCalibTorque3, 100.0 / 3.0);
    EXPECT_EQ(caltemp, 23.5);
    EXPECT_TRUE(messages().empty());
}

// A key that is missing (NmCalVolts_W3) and one whose text is no number (NmCalibTorque3 = abc) are
// treated alike: the value in memory stays, 1.4 and 120.0 here. Only Zero_offset is taken from the
// file.
TEST_F(CalibrationFiles, AbsentTorqueKeysKeepTheirValues) {
    writeFile(kTorqueCalFile,
              "[Torque Calibration]\r\nZero_offset = 0.61\r\nNmCalibTorque3 = abc\r\n");
    NmCalVolts_W3 = 1.4;
    NmCalibTorque3 = 120.0;
    Index_Calibration_Set = 1;
    ReadCallvalues();
    EXPECT_EQ(Nm_zero, 0.61);
    EXPECT_EQ(NmCalVolts_W3, 1.4);
    EXPECT_EQ(NmCalibTorque3, 120.0);
    EXPECT_EQ(Index_Calibration_Set, 1);
}

TEST_F(CalibrationFiles, MissingTorqueFileComesFromItsBackup) {
    ReadCallvalues();
    // The restored file must equal the backup byte for byte, and the same call must also load it,
    // as the values below show.
    EXPECT_EQ(readFile(kTorqueCalFile), readFile(kTorqueCalBackup));
    EXPECT_EQ(Nm_zero, 0.5);
    EXPECT_EQ(NmCalVolts_W3, 1.3);
    EXPECT_EQ(NmCalibTorque3, 100.0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CalibrationFiles, WithoutFileAndBackupNothingChangesQuietly) {
    fs::deleteFile(kTorqueCalBackup);
    Nm_zero = 0.45;
    ReadCallvalues();
    // With nothing to load, the reader keeps the values in memory and creates no file. The fuel
    // reader differs in the same situation: it shows an error message.
    EXPECT_EQ(Nm_zero, 0.45);
    EXPECT_FALSE(present(kTorqueCalFile));
    EXPECT_TRUE(messages().empty());
}

// ---- the old torque file ----

TEST_F(CalibrationFiles, OldFileIsConvertedAndRetired) {
    // BrakeWT must be set before the read, as the conversion is checked against it. With
    // amplification 2 and zero offset 50 the result is a zero of 0.5 and a third point of 1.0 at a
    // torque of 100.
    BrakeWT = 100.0;
    writeFile(kOldTorqueCalFile, "[Torque Calibration]\r\nAmplification = 2\r\nZero_offset = 50\r\n"
                                 "Calibration temp = 18.5\r\n");
    // An older retired file and a current file with zero 0.9 are both present, so the test shows
    // that the conversion replaces the first and takes precedence over the second.
    writeFile(kOldTorqueCalRetired, "an older retired file\r\n");
    writeFile(kTorqueCalFile, "[Torque Calibration]\r\nZero_offset = 0.9\r\n");
    Index_Calibration_Set = 1;
    // These values and the index of 1 are set only to be overwritten: the conversion must return
    // to the single-weight form, index 0 with the other weights at 0.
    NmCalVolts_W1 = 0.7;
    NmCalibTorque2 = 50.0;

    ReadCallvalues();

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Calibration File Update");
    EXPECT_EQ(messages()[0].text, "Your loadcell calibration file will be updated to new format\n"
                                  "and saved into 'TLC_Calibration.cfg'!");
    EXPECT_EQ(Index_Calibration_Set, 0);
    EXPECT_EQ(Nm_zero, 0.5);
    EXPECT_EQ(NmCalVolts_W3, 1.0);
    EXPECT_EQ(NmCalibTorque3, 100.0);
    EXPECT_EQ(NmCalVolts_W1, 0.0);
    EXPECT_EQ(NmCalibTorque2, 0.0);
    EXPECT_FALSE(present(kOldTorqueCalFile));
    // The old file is kept under its retired name with its contents unchanged.
    EXPECT_EQ(readFile(kOldTorqueCalRetired),
              "[Torque Calibration]\r\nAmplification = 2\r\nZero_offset = 50\r\n"
              "Calibration temp = 18.5\r\n");

    // The new file holds the conversion, and the next start reads it without a message.
    ResetCalibration();
    ReadCallvalues();
    // Records are not cleared in between, so a count still at 1 means that the second read added
    // no message.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(Nm_zero, 0.5);
    EXPECT_EQ(NmCalVolts_W3, 1.0);
    EXPECT_EQ(NmCalibTorque3, 100.0);
    // The temperature comes from the old file, not from a fresh ambient reading, since the
    // conversion is not a new calibration.
    EXPECT_EQ(caltemp, 18.5);
}

TEST_F(CalibrationFiles, OldFileWithoutUsableAmplificationIsKept) {
    BrakeWT = 100.0;
    // The three ways in which the amplification can be unusable: zero, absent, and text that is no
    // number.
    const std::string bodies[] = {
        "[Torque Calibration]\r\nAmplification = 0\r\nZero_offset = 50\r\n",
        "[Torque Calibration]\r\nZero_offset = 50\r\n",
        "[Torque Calibration]\r\nAmplification = none\r\nZero_offset = 50\r\n",
    };
    for (const std::string& old : bodies) {
        SCOPED_TRACE(old);
        writeFile(kOldTorqueCalFile, old);
        writeFile(kTorqueCalFile, "[Torque Calibration]\r\nZero_offset = 0.48\r\n"
                                  "NmCalVolts_W3 = 1.28\r\nNmCalibTorque3 = 100\r\n");
        // Drops the messages of the previous body, so that the count of 1 below refers to this
        // pass alone.
        fe().clearRecords();

        ReadCallvalues();

        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].title, "Calibration File Update");
        EXPECT_NE(messages()[0].text.find("was not converted"), std::string::npos);
        // A refused conversion leaves the old file in place and unchanged, and writes no retired
        // copy.
        EXPECT_EQ(readFile(kOldTorqueCalFile), old);
        EXPECT_FALSE(present(kOldTorqueCalRetired));
        // The calibration in use is the one of TLC_Calibration.cfg, finite throughout.
        EXPECT_EQ(Nm_zero, 0.48);
        EXPECT_EQ(NmCalVolts_W3, 1.28);
        // Called directly, the conversion reports failure and leaves the loaded values alone, so
        // 1.28 from the current file still stands.
        EXPECT_FALSE(ConvertOldCallValues());
        EXPECT_EQ(NmCalVolts_W3, 1.28);
    }
}

// ---- fuel calibration ----

TEST_F(CalibrationFiles, FuelCalibrationWrittenIsReadBack) {
    ambientIs(21.25);
    ampli_fact_FF = 25.5;
    NmPlainMin_FF = 48.0;
    SoftFuelCal.UseSoftwareCalibration = 1;
    SoftFuelCal.ExtVolt = 10.0;
    SoftFuelCal.ZeroVolt = 0.45;
    SoftFuelCal.AmplifierValue = 200.0;
    SoftFuelCal.LoadcellRangeKg = 10.0;
    SoftFuelCal.LoadcellSensitivity = 2.0;
    SoftFuelCal.FuelTankWeightInGrams = 850.0;
    // Stored as 0 on purpose: an absent key reads as 1, so only a 0 that comes back proves that
    // the key was written and read.
    SoftFuelCal.UseFiltering = 0;
    FuelFlowMeter.UseFlowSensor = 1;
    FuelFlowMeter.ZeroFreq = 0.5;
    FuelFlowMeter.ImpulsesPerLiter = 2000.0;
    FuelFlowMeter.DensityFuel = 0.745;
    FuelFlowMeter.FuelTypeIndex = 2;
    WriteCallvalues_FF();

    const ini::Store store = readIni(kFuelCalFile);
    EXPECT_EQ(
        store.sections(),
        (std::vector<std::string>{"Fuel Calibration", "Fuel Soft Calibration", "Fuel FlowSensor"}));
    EXPECT_EQ(store.keys("Fuel Soft Calibration"),
              (std::vector<std::string>{"Use Software Calibration", "ExtVolt", "ZeroVolt",
                                        "AmplifierValue", "LoadcellRangeKg", "LoadcellSensitivity",
                                        "FuelTankWeightInGrams", "Use Filtering"}));

    ResetCalibration();
    ReadCallvalues_FF();
    EXPECT_EQ(ampli_fact_FF, 25.5);
    EXPECT_EQ(NmPlainMin_FF, 48.0);
    EXPECT_EQ(caltempFF, 21.25);
    EXPECT_EQ(SoftFuelCal.UseSoftwareCalibration, 1);
    EXPECT_EQ(SoftFuelCal.ExtVolt, 10.0);
    EXPECT_EQ(SoftFuelCal.ZeroVolt, 0.45);
    EXPECT_EQ(SoftFuelCal.AmplifierValue, 200.0);
    EXPECT_EQ(SoftFuelCal.LoadcellRangeKg, 10.0);
    EXPECT_EQ(SoftFuelCal.LoadcellSensitivity, 2.0);
    EXPECT_EQ(SoftFuelCal.FuelTankWeightInGrams, 850.0);
    EXPECT_EQ(SoftFuelCal.UseFiltering, 0);
    EXPECT_EQ(FuelFlowMeter.UseFlowSensor, 1);
    EXPECT_EQ(FuelFlowMeter.ZeroFreq, 0.5);
    EXPECT_EQ(FuelFlowMeter.ImpulsesPerLiter, 2000.0);
    EXPECT_EQ(FuelFlowMeter.DensityFuel, 0.745);
    EXPECT_EQ(FuelFlowMeter.FuelTypeIndex, 2);
}

TEST_F(CalibrationFiles, UseFilteringReadsAsOneWhenAbsent) {
    // This key is the exception to the rule that absent keys keep their value. The first case
    // leaves the line out and expects 1.
    const struct {
        const char* line;
        int expected;
    } cases[] = {{"", 1}, {"Use Filtering = 0\r\n", 0}, {"Use Filtering = 1\r\n", 1}};
    for (const auto& c : cases) {
        writeFile(kFuelCalFile, std::string("[Fuel Soft Calibration]\r\nExtVolt = 5\r\n") + c.line);
        // 7 is neither of the possible results, so any pass shows that the reader assigned the
        // field itself.
        SoftFuelCal.UseFiltering = 7;
        ampli_fact_FF = 3.0;
        ReadCallvalues_FF();
        EXPECT_EQ(SoftFuelCal.UseFiltering, c.expected) << c.line;
        EXPECT_EQ(SoftFuelCal.ExtVolt, 5.0);
        EXPECT_EQ(ampli_fact_FF, 3.0) << "an absent key keeps its value";
    }
}

TEST_F(CalibrationFiles, MissingFuelFileComesFromItsBackup) {
    ReadCallvalues_FF();
    // The fuel file follows the same path as the torque file: copied unchanged from its backup,
    // then loaded in the same call without a message.
    EXPECT_EQ(readFile(kFuelCalFile), readFile(kFuelCalBackup));
    EXPECT_EQ(ampli_fact_FF, 25.0);
    EXPECT_EQ(NmPlainMin_FF, 50.0);
    EXPECT_EQ(FuelFlowMeter.ImpulsesPerLiter, 2000.0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CalibrationFiles, WithoutFuelFileAndBackupItSaysSo) {
    fs::deleteFile(kFuelCalBackup);
    ampli_fact_FF = 3.0;
    ReadCallvalues_FF();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "ERROR");
    EXPECT_EQ(messages()[0].text, "Cannot find SFC file settings");
    EXPECT_EQ(ampli_fact_FF, 3.0);
    // The default of 1 for an absent key applies only when there is a file to read; with no file
    // at all the field stays at 0.
    EXPECT_EQ(SoftFuelCal.UseFiltering, 0);
}

} // namespace
