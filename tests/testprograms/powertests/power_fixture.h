#pragma once
// The power tests as the operator meets them: the installed main screen, menu bar, status and
// print panels in a temporary program folder, with the curve, the tests' settings and the
// tick's state back at their start values.

#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/EngineValues.h"
#include "bench/PowerCorrection.h"
#include "bench/later.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace powertest {

inline void ResetPowerTestGlobals() {
    StartRPM = StopRPM = StepRPM = RPMDev = TimeStable = 0.0;
    StartMinEGT = StartMaxEGT = 0.0;
    LowToHigh = 0;
    AutoTestCVI = 0;
    AutoTestPanelHandle = 0;
    ResetAutoPowerTest();
    ResetBrakeCommand();
    ResetSemiAutoTest();
    Sett.CatchArea = 0;
    Sett.TestDirection = 0;
    Sett.StableSec = 0.0;
    Sett.StableArea = 0;
    pwrcrvlogpanel = 0;
    LogCount = 0;
    std::fill(std::begin(AutoTest), std::end(AutoTest), TestPoint{});
    std::fill(std::begin(Log), std::end(Log), TestPoint{});
    ArrayEnd = 0;
    SoftRPMControlOnOff = 1;
    Nm_ControlOnOff = 0;
    NM_TO_FTLBS_Factor = 1.0;
    PK_to_HP_Factor = 1.0;
    Calculate_Torque_footPounds = 0;
    Calculate_kW_HP = 0;
    PlotHandleLeftY = PlotHandleRightY = Print_PlotHandleLeftY = Print_PlotHandleRightY = 0;
    HasAutoTestInfo = 0;
    CorFact = 0;
    ResetCorrectionFactor();
    RoomTemp = 20.0;
    BaroMetPress = 1013.0;
    Program.TesterType = 0;
    Program.EgtStartOk = 0;
    Engine = EngineValues();
}

// The main screen, its menu bar and the automatic test's status panel, loaded as start-up
// loads them.
class PowerFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetPowerTestGlobals();
        vermbpanl = ui::loadPanel(0, "vermb1.uir", 11);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", 3);
        ASSERT_GT(MainMenuBarHandle, 0) << ui::lastError();
        statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", 10);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", 4);
        ASSERT_GT(statuspanelhandle, 0) << ui::lastError();
    }

    // Settings that can run ask for the engine identification next. It runs alone (the main
    // menu is dimmed until its OK), so the operator confirms it before going on.
    void confirmEngineName() {
        if (panelHandleMotorGeg > 0) press(panelHandleMotorGeg, kEngineOk);
    }

    void TearDown() override {
        ResetPowerTestGlobals();
        vermbpanl = statuspanelhandle = MainMenuBarHandle = plotgraphpanl = 0;
        UiTest::TearDown();
    }
};

} // namespace powertest
