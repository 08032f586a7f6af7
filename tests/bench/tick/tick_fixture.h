#pragma once
// The installed main screen and automatic-test status panel, and every global the measurement
// tick reads at a known value: controller port A in use, a 1:1 bench of tester type 0, a load
// cell calibrated to 125 Nm per volt above 0.5 V (the simulator's own scaling), no correction.

#include "bench/BenchState.h"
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
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "support/simbench.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

namespace ticktest {

constexpr double kTwoPi = 6.283185307179586;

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
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel);
        ASSERT_GT(statuspanelhandle, 0) << ui::lastError();
        ResetTickState();
    }

    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }

    // Everything the tick reads or keeps, back to the state the tests start from.
    void ResetTickState() {
        const int main = vermbpanl, status = statuspanelhandle; // the panels stay loaded
        ResetBenchState();
        vermbpanl = main;
        statuspanelhandle = status;
        testsupport::UseSimulatorBench();
        ResetAllDaqValues(); // the link's values with no frame received
    }

    void ticks(int n) {
        for (int k = 0; k < n; ++k)
            MeasurementTick();
    }
};

} // namespace ticktest
