// Sensor configuration files, not built yet: see the header.

#include "settings/SensorConfig.h"

#include "bench/Record.h"

WaterFlowSensorSettings WaterFlow;

// The ranges a missing PT100Config.ini leaves: 0..5 V = 0..200 degC, 1..5 V = 0..150 degC.
PT100Range PT100[2] = {{0.0, 5.0, 0.0, 200.0}, {1.0, 5.0, 0.0, 150.0}};

namespace {

void SetRange(PT100Range& r, double minV, double maxV, double minT, double maxT) {
    r.minVoltage = minV;
    r.maxVoltage = maxV;
    r.minTemp = minT;
    r.maxTemp = maxT;
}

} // namespace

void ReadInductiveWaterFlowSettings() {}

int ReadPT100Settings() {
    return 0;
}

void ResetSensorConfig() {
    ResetRecord(WaterFlow);
    SetRange(PT100[0], 0.0, 5.0, 0.0, 200.0);
    SetRange(PT100[1], 1.0, 5.0, 0.0, 150.0);
}
