// PID.ini: the delivered backup read into both records, keys and files that are absent, and the
// writer's file.

#include "bench/BenchState.h"
#include "bench/PIDSettings.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class PidFile : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetBenchState();
        fs::setProgramFolder(programFolder());
    }
    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }
};

// Start-up restores the backup as "pid.ini"; the reader names it "PID.ini" and finds it.
TEST_F(PidFile, TheDeliveredBackupFillsBothRecords) {
    CheckIfConfigFileExist();
    ReadPIDSettings();
    EXPECT_EQ(PID_Nm.PFactor, 5.0);
    EXPECT_EQ(PID_Nm.DFactor, 2.0);
    EXPECT_EQ(PID_Nm.IFactor, 1.0);
    EXPECT_EQ(PID_Nm.Tolerance, 2.0);
    EXPECT_EQ(PID_Nm.Deler, 1000.0);
    EXPECT_EQ(PID_Nm.StartVoltage, 0.3);
    EXPECT_EQ(PID_Nm.TimeSetting, 100);
    EXPECT_EQ(PID.Disable, 0);
    EXPECT_EQ(PID.OutputRatio, 1.0);
    EXPECT_TRUE(TorquePidUsable());
    // The speed loop's record takes nothing from the torque section, and the other way round.
    EXPECT_EQ(PID.Deler, 0.0);
    EXPECT_EQ(PID_Nm.OutputRatio, 0.0);
}

TEST_F(PidFile, AbsentKeysAndAnAbsentFileLeaveTheFields) {
    PID_Nm.Deler = 500.0;
    PID.OutputRatio = 0.5;
    ReadPIDSettings(); // no file
    EXPECT_EQ(PID_Nm.Deler, 500.0);
    writeFile("PID.ini", "[PID CONTROL NM]\r\nP-FACTOR = 7\r\nDELER = x\r\n");
    ReadPIDSettings();
    EXPECT_EQ(PID_Nm.PFactor, 7.0);
    EXPECT_EQ(PID_Nm.Deler, 500.0);
    EXPECT_EQ(PID.OutputRatio, 0.5);
}

// The writer gives the delivered file byte for byte from the delivered values, so the backup
// holds the sections and keys in the writer's order.
TEST_F(PidFile, TheWriterWritesTheDeliveredFileFromItsValues) {
    ASSERT_TRUE(fs::copyFile("pid.bck", "PID.ini"));
    ReadPIDSettings();
    ASSERT_TRUE(fs::deleteFile("PID.ini"));
    ASSERT_TRUE(WritePIDSettings());
    EXPECT_EQ(readFile("PID.ini"), readFile("pid.bck"));

    ASSERT_TRUE(fs::deleteFile("PID.ini"));
    writeFile("PID.ini/inside", "x"); // a folder in its place cannot be replaced
    EXPECT_FALSE(WritePIDSettings());
}

TEST_F(PidFile, GainsAreUsableOnlyWithAFiniteDivisorOtherThanZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double deler, p;
        bool usable;
    } cases[] = {{1000, 5, true},  {0, 5, false},      {nan, 5, false}, {inf, 5, false},
                 {-inf, 5, false}, {1000, nan, false}, {-1000, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deler);
        PID_Nm.Deler = c.deler;
        PID_Nm.PFactor = c.p;
        EXPECT_EQ(TorquePidUsable(), c.usable);
    }
}

} // namespace
