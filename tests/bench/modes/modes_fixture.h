#pragma once
// The installed main screen and print copy of the curve graph in a temporary program folder,
// with every control-mode flag, unit factor and curve global back at its start value.

#include "bench/BenchState.h"
#include "bench/BrakeCommand.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/SensorChannels.h"
#include "bench/Throttle.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace modestest {

// The delivered PID.ini, read as start-up reads it.
inline void UseDeliveredPidFile() {
    fs::copyFile("pid.bck", kPIDFile);
    ReadPIDSettings();
}

// The bench as a fresh program holds it, with the dial ranges these tests are written for.
inline void ResetModeGlobals() {
    ResetBenchState();
    NmDial = 700.0;
    kWDial = 250.0;
}

class ModesFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetModeGlobals();
        ui::registerCallback("thePanelCallback", thePanelCallback);
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        ASSERT_GT(plotgraphpanl, 0) << ui::lastError();
    }

    void TearDown() override {
        ResetModeGlobals();
        UiTest::TearDown();
    }

    std::vector<double> plotY(int panel, int graph, int plot) {
        std::vector<double> x, y;
        EXPECT_GE(ui::getPlotData(panel, graph, plot, x, y), 0);
        return y;
    }
};

} // namespace modestest
