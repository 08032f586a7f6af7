#pragma once
// A program folder with the stand-in panels of tests/bench/link/panels loaded as the main screen
// and the settings dialog's general tab, and every global the link reads at a known value.

#include "bench/BenchState.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/Throttle.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "settings/ver1sett.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace linktest {

class LinkFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
        install(BENCH_SOURCE_DIR "/tests/bench/link/panels/linktest.json", "panels/linktest.json");
        vermbpanl = ui::loadPanel(0, "linktest.uir", 1);
        GeneralPanelHandle = ui::loadPanel(0, "linktest.uir", 2);
        ASSERT_GT(vermbpanl, 0);
        ASSERT_GT(GeneralPanelHandle, 0);

        Program.Ratio = 1.0;
        Total_Noks = 1.0;
        RPMDial = 8000.9;
        comportA = 1;
        Throttle.SetPoint = 50.0;
        Throttle.CtrlMaxVoltage = 5.0;
        ResetAllDaqValues();
    }

    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }
};

} // namespace linktest
