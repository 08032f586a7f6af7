#pragma once
// A clean bench for the sensor tests: every reader state at 0, an empty frame, the controller
// link in use, neutral settings (full gearbox efficiency, sensors switched on, the PT100 ranges
// a missing configuration file leaves) and the energy recorder open so the auxiliary input
// shows its own value.

#include "bench/BenchState.h"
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
#include "bench/vermban1.h"
#include "settings/SensorConfig.h"

#include <gtest/gtest.h>

class SensorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetBenchState();
        RS232onoffA = 1;
        gearBoxEfficiency = 100.0;
        OilPressSensOnOff = 1;
        BrakeTempSensOnOff = 1;
        Panel[PanelEnergyRecorder] = 1;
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
