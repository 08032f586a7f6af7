#pragma once
// A clean bench for the sensor tests: every reader state at 0, an empty frame, the controller
// link in use, neutral settings (full gearbox efficiency, sensors switched on, the PT100 ranges
// a missing configuration file leaves) and the energy recorder open so the auxiliary input
// shows its own value.

#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PowerCorrection.h"
#include "bench/SensorChannels.h"
#include "bench/SensorCurves.h"
#include "bench/Throttle.h"
#include "bench/later.h"
#include "bench/vermban1.h"

#include <gtest/gtest.h>

class SensorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConfigVariablesToLoadValues();
        Daq = DaqValues();
        Daq2 = DaqValues();
        Engine = EngineValues();
        ResetSensorStates();
        ResetCorrectionFactor();
        RS232onoffA = 1;
        TCPonof = 0;
        gearBoxEfficiency = 100.0;
        OilPressSensOnOff = 1;
        BrakeTempSensOnOff = 1;
        for (auto* g : {&Nm_zero, &NmCalVolts_W1, &NmCalVolts_W2, &NmCalVolts_W3, &NmCalibTorque1,
                        &NmCalibTorque2, &NmCalibTorque3, &ampli_fact_FF, &NmPlainMin_FF})
            *g = 0.0;
        Index_Calibration_Set = 0;
        for (auto* f :
             {&SoftFuelCal.ExtVolt, &SoftFuelCal.ZeroVolt, &SoftFuelCal.LoadcellRangeKg,
              &SoftFuelCal.LoadcellSensitivity, &SoftFuelCal.AmplifierValue,
              &SoftFuelCal.VoltsPerGram, &SoftFuelCal.CellFullScale,
              &SoftFuelCal.AmplifiedFullScale, &SoftFuelCal.FuelTankWeightInGrams,
              &FuelFlowMeter.ZeroFreq, &FuelFlowMeter.ImpulsesPerLiter, &FuelFlowMeter.DensityFuel,
              &FuelFlowMeter.Frequency, &FuelFlowMeter.MassFlow, &FuelFlowMeter.Total})
            *f = 0.0;
        SoftFuelCal.UseFiltering = 0;
        SetRange(0, 0.0, 5.0, 0.0, 200.0);
        SetRange(1, 1.0, 5.0, 0.0, 150.0);
        InitPassed = 0;
        InitManifoldPressure = 0.0;
        InitManifoldPressureExhaust = 0.0;
        Simulation = 0;
        Panel[PanelEnergyRecorder] = 1;
        ModBusData.ModBusEnable = 0;
        Throttle.MinimumValue = 0.0;
        Throttle.MaximumValue = 0.0;
        Throttle.Reversed = 0;
        WaterFlow.PulsesPerLitre = 0.0;
        WaterFlow.KfactorSensor = 0.0;
    }

    static void SetRange(int i, double minV, double maxV, double minT, double maxT) {
        PT100[i].minVoltage = minV;
        PT100[i].maxVoltage = maxV;
        PT100[i].minTemp = minT;
        PT100[i].maxTemp = maxT;
    }

    // Calls a reader often enough for every filter to have reached the input; the result then
    // sits within 0.001 of the converted value (FilterInput always moves by at least that).
    template <typename Reader> static double Settle(Reader read, int calls = 3000) {
        double out = 0.0;
        for (int i = 0; i < calls; ++i)
            read(&out);
        return out;
    }
    template <typename Reader> static double Once(Reader read, double out = 0.0) {
        read(&out);
        return out;
    }
};
