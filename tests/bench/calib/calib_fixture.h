#pragma once
// A program folder made from res/ with every global of the calibration, correction and ambient
// modules at a known value, the controller link off and the smoothing states back at 0.

#include "analysis/HumBaro.h"
#include "bench/BenchState.h"
#include "bench/Calibration.h"
#include "bench/CalibrationWizard.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/MicroProcessor.h"
#include "bench/PowerCorrection.h"
#include "bench/SensorChannels.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace calibtest {

class CalibFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
        gearBoxEfficiency = 100.0;
    }

    void TearDown() override {
        ResetBenchState();
        UiTest::TearDown();
    }

    // Uses the language file written as lbs/<name> from now on.
    void useLanguage(const std::string& name, const std::string& lines) {
        writeFile("lbs/" + name, lines);
        writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = lbs\\" + name + "\r\n");
    }
};

} // namespace calibtest
