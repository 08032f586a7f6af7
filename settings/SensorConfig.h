#pragma once
// The coolant-flow sensor and PT100 transmitter settings and their files. Not built yet: the
// files are not read, so the delivered defaults hold and the PT100 reader says "not read".

#include <atomic>

struct WaterFlowSensorSettings {
    std::atomic<double> PulsesPerLitre{0.0};
    std::atomic<double> KfactorSensor{0.0};
};
extern WaterFlowSensorSettings WaterFlow;

// PT100 transmitter ranges: [0] 0-5 V, [1] 1-5 V.
struct PT100Range {
    std::atomic<double> minVoltage{0.0};
    std::atomic<double> maxVoltage{0.0};
    std::atomic<double> minTemp{0.0};
    std::atomic<double> maxTemp{0.0};
};
extern PT100Range PT100[2];

void ReadInductiveWaterFlowSettings();
int ReadPT100Settings(); // 1 when PT100Config.ini was read

// Both back to the values a missing file leaves.
void ResetSensorConfig();
