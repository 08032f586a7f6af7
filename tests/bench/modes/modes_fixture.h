#pragma once
// The installed main screen and print copy of the curve graph in a temporary program folder,
// with every control-mode flag, unit factor and curve global back at its start value.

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
#include "bench/later.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "support/pid_records.h"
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

inline void ResetModeGlobals() {
    testsupport::ResetPidRecords();
    NM_TO_FTLBS_Factor = 1.0;
    PK_to_HP_Factor = 1.0;
    HydraulicFlowInGPM = 1.0;
    Calculate_Torque_footPounds = 0;
    Calculate_kW_HP = 0;
    PlotHandleLeftY = PlotHandleRightY = 0;
    Print_PlotHandleLeftY = Print_PlotHandleRightY = 0;
    HasAutoTestInfo = 0;
    SoftRPMControlOnOff = 1;
    Nm_ControlOnOff = 0;
    PowerControlManual = 0;
    PowerLawModeEnable = 0;
    SetpointControlMode = 0;
    BusySwitching_mode = 0;
    PulsOnceNm = 0;
    PowerLaw_MenuItemChecked = 0;
    BlinkPhase = TorqueBlinkPhase = PowerBlinkPhase = 0;
    TypedCount = 0;
    std::fill(std::begin(TypedWord), std::end(TypedWord), '\0');
    for (int n = 1; n <= 7; ++n) {
        PowerLawFactorSet(n)->Exponent = 0.0;
        PowerLawFactorSet(n)->Coefficient = 0.0;
    }
    SetActivePowerLaw(0.0, 0.0);
    ResetTorqueController();
    PopUpHandle = 0;
    EngineLoad.Running = 0;
    EngineLoad.CurrentRow = 0;
    for (auto& row : EngineLoad.Row)
        row.Torque = 0.0;
    std::fill(std::begin(AutoTest), std::end(AutoTest), TestPoint{});
    ArrayEnd = 0;
    NmDial = 700.0;
    kWDial = 250.0;
    CorFact = 0;
    Program.TesterType = 0;
    Program.SavedSoftRpm = 0;
    Program.SavedNmControl = 0;
    Engine = EngineValues();
    for (auto& slot : Panel)
        slot = 0;
}

class ModesFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetModeGlobals();
        ui::registerCallback("thePanelCallback", thePanelCallback);
        vermbpanl = ui::loadPanel(0, "vermb1.uir", 11);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", 4);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        ASSERT_GT(plotgraphpanl, 0) << ui::lastError();
    }

    void TearDown() override {
        vermbpanl = 0;
        plotgraphpanl = 0;
        statuspanelhandle = 0;
        MainMenuBarHandle = 0;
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
