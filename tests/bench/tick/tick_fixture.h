#pragma once
// The installed main screen and automatic-test status panel, and every global the measurement
// tick reads at a known value: controller port A in use, a 1:1 bench of tester type 0, a load
// cell calibrated to 125 Nm per volt above 0.5 V (the simulator's own scaling), no correction.

#include "bench/BrakeCommand.h"
#include "bench/Calibration.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/PowerCorrection.h"
#include "bench/SensorChannels.h"
#include "bench/SensorCurves.h"
#include "bench/StripChart.h"
#include "bench/Warnings.h"
#include "bench/later.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "support/simbench.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

namespace ticktest {

constexpr double kTwoPi = 6.283185307179586;

// Main panel.
constexpr int kCoolant = 10;
constexpr int kExhaust = 9;
constexpr int kPowerDisplay = 37;
constexpr int kTorqueDisplay = 38;
constexpr int kSpeedDisplay = 39;
constexpr int kBrake1Led = 63;
// Status panel.
constexpr int kStatusMessage = 10;

// Load-cell volts for a brake torque, by the calibration below.
inline double LoadCellVolts(double nm) {
    return 0.5 + nm / 125.0;
}

inline double PowerKw(double nm, double rpm) {
    return nm * rpm / 60.0 * kTwoPi / 1000.0;
}

class TickFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        vermbpanl = ui::loadPanel(0, "vermb1.uir", 11);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", 10);
        ASSERT_GT(statuspanelhandle, 0) << ui::lastError();
        ResetTickState();
    }

    void TearDown() override {
        statuspanelhandle = 0;
        vermbpanl = 0;
        UiTest::TearDown();
    }

    // Everything the tick reads or keeps, back to the state the tests start from.
    void ResetTickState() {
        testsupport::UseSimulatorBench();
        CorFact = 0;
        MaxRpmSlewRate = 250.0;
        Program.TesterType = 0;
        Program.ChangeLayout1 = 0;
        Program.ChangeLayout2 = 0;
        Program.CoverOpen = 0;
        Program.BrakeSwitchOpen = 0;
        Program.EgtStartOk = 0;
        Program.RelayPending = 0;

        Daq = DaqValues();
        Daq2 = DaqValues();
        ResetAllDaqValues();
        ResetCommandWordState();
        ResetSensorStates();
        ResetAirFlowState();
        ResetCorrectionFactor();
        ResetMeasurementTick();
        ResetBrakeCommand();
        ResetAutoPowerTest();
        Engine = EngineValues();

        SoftRPMControlOnOff = 1;
        Nm_ControlOnOff = 0;
        BusySwitching_mode = 0;
        SetpointControlMode = 0;
        PowerControlManual = 0;
        PowerLawModeEnable = 0;
        AutoTestCVI = 0;
        TableTestRun = 0;
        DurationLoad.Running = 0;
        EngineLoad.Running = 0;
        ArrayEnd = 0;
        HoursMeter.Ticks = 0;
        HoursMeter.StoredHours = 0.0;
        Hydr.ShowHydraulic = 0;
        Hydr.HydrPanel = 0;
        Hydr.AltBenchSetup = 0;
        Temp1Meas = 0;
        TMPPlaying = 0;
        TMPPause = 0;
        F1TempPrn = 0;
        BrakeWarningActive = 0;
        PID_Nm.StartVoltage = 0.0;
        NM_TO_FTLBS_Factor = 1.0;
        PK_to_HP_Factor = 1.0;
        Simulation = 0;
        for (auto& slot : Panel)
            slot = 0;
        ResetStripChart();
        for (TestPoint& p : AutoTest)
            p = TestPoint();
    }

    void ticks(int n) {
        for (int k = 0; k < n; ++k)
            MeasurementTick();
    }
};

} // namespace ticktest
