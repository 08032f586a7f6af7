#pragma once
// A program folder made from res/ with every global of the calibration, correction and ambient
// modules at a known value, the controller link off and the smoothing states back at 0.

#include "analysis/HumBaro.h"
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

inline void ResetCalibrationGlobals() {
    Index_Calibration_Set = 0;
    for (auto* v :
         {&Nm_zero, &NmCalVolts_W1, &NmCalVolts_W2, &NmCalVolts_W3, &NmCalibTorque1,
          &NmCalibTorque2, &NmCalibTorque3, &caltemp, &ampli_fact_FF, &NmPlainMin_FF, &caltempFF})
        *v = 0.0;
    SoftFuelCal.UseSoftwareCalibration = 0;
    SoftFuelCal.UseFiltering = 0;
    for (auto* v : {&SoftFuelCal.ExtVolt, &SoftFuelCal.ZeroVolt, &SoftFuelCal.LoadcellRangeKg,
                    &SoftFuelCal.LoadcellSensitivity, &SoftFuelCal.AmplifierValue,
                    &SoftFuelCal.FuelTankWeightInGrams})
        *v = 0.0;
    FuelFlowMeter.UseFlowSensor = 0;
    FuelFlowMeter.FuelTypeIndex = 0;
    for (auto* v :
         {&FuelFlowMeter.ZeroFreq, &FuelFlowMeter.ImpulsesPerLiter, &FuelFlowMeter.DensityFuel})
        *v = 0.0;
}

class CalibFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetCalibrationGlobals();
        RS232onoffA = 0;
        TCPonof = 0;
        CorFact = 0;
        AuxTempCorr = 0;
        BrakeWT = 0.0;
        gearBoxEfficiency = 100.0;
        Engine = EngineValues();
        Daq = DaqValues();
        BaroMetPress = 0.0;
        RoomTemp = 0.0;
        HumidityValue = 0.0;
        Hum_BaroPanel = 0;
        CalibrationPanel = 0;
        DefaultLang.set(" ");
        ResetSensorStates();
        ResetNmCalibrate();
        ResetCorrectionFactor();
    }

    void TearDown() override {
        Hum_BaroPanel = 0;
        CalibrationPanel = 0;
        RS232onoffA = 0;
        TCPonof = 0;
        CorFact = 0;
        UiTest::TearDown();
    }

    // Uses the language file written as lbs/<name> from now on.
    void useLanguage(const std::string& name, const std::string& lines) {
        writeFile("lbs/" + name, lines);
        writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = lbs\\" + name + "\r\n");
    }
};

} // namespace calibtest
