#pragma once
// The power tests as the operator meets them: the installed main screen, menu bar, status and
// print panels in a temporary program folder, with the curve, the tests' settings and the
// tick's state back at their start values.

#include "analysis/HumBaro.h"
#include "bench/BenchState.h"
#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/EngineValues.h"
#include "bench/PowerCorrection.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace powertest {

// A fresh bench in a room at 20 degC and 1013 mbar.
inline void ResetPowerTestGlobals() {
    ResetBenchState();
    RoomTemp = 20.0;
    BaroMetPress = 1013.0;
}

// The main screen, its menu bar and the automatic test's status panel, loaded as start-up
// loads them.
class PowerFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetPowerTestGlobals();
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
        ASSERT_GT(MainMenuBarHandle, 0) << ui::lastError();
        statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
        ASSERT_GT(statuspanelhandle, 0) << ui::lastError();
    }

    // Settings that can run ask for the engine identification next. It runs alone (the main
    // menu is dimmed until its OK), so the operator confirms it before going on.
    void confirmEngineName() {
        if (panelHandleMotorGeg > 0) press(panelHandleMotorGeg, kEngineOk);
    }

    void TearDown() override {
        ResetPowerTestGlobals();
        UiTest::TearDown();
    }
};

} // namespace powertest
