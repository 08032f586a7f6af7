#pragma once
// A program folder with the stand-in panels of tests/bench/link/panels loaded as the main screen
// and the settings dialog's general tab, and every global the link reads at a known value.

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/Throttle.h"
#include "bench/later.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace linktest {

class LinkFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        install(BENCH_SOURCE_DIR "/tests/bench/link/panels/linktest.json", "panels/linktest.json");
        vermbpanl = ui::loadPanel(0, "linktest.uir", 1);
        GeneralPanelHandle = ui::loadPanel(0, "linktest.uir", 2);
        ASSERT_GT(vermbpanl, 0);
        ASSERT_GT(GeneralPanelHandle, 0);

        Program.Ratio = 1.0;
        Program.TesterType = 0;
        Program.RelayPending = 0;
        Program.ThrottlePending = 0;
        Program.CoverOpen = 0;
        Program.BrakeSwitchOpen = 0;
        Total_Noks = 1.0;
        MaxRpmSlewRate = 250.0;
        RPMDial = 8000.9;
        HeatbOnOff = 0;
        comportA = 1;
        PID.Disable = 0;
        PID.OutputRatio = 0.0;
        AutoTestCVI = 0;
        TableTestRun = 0;
        DurationLoad.Running = 0;
        Throttle.ControlUnit = 0;
        Throttle.Reversed = 0;
        Throttle.SetPoint = 50.0;
        Throttle.ManualMode = 0;
        Throttle.ControlSpeed = 0.0;
        Throttle.CtrlMinVoltage = 0.0;
        Throttle.CtrlMaxVoltage = 5.0;
        Throttle.ControlVoltage = 0.0;
        Throttle.UPEnables = 0;
        Throttle.UPDeadBand = 0;
        Throttle.UPCtrlMinValue = 0;
        Throttle.UPCtrlMaxValue = 0;
        Throttle.SentFlag = 0;
        Throttle.PendingFlag = 0;
        FirmwareVersion = 0.0;
        Daq = DaqValues();
        Daq2 = DaqValues();
        ResetAllDaqValues();
        ResetCommandWordState();
        ResetLinkCounters();
    }

    void TearDown() override {
        vermbpanl = 0;
        GeneralPanelHandle = 0;
        UiTest::TearDown();
    }
};

} // namespace linktest
