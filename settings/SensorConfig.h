#pragma once
// The sensors whose constants live outside tolv.cfg, their files and their panels (opened from
// the settings dialog's sensor page): the inductive coolant-flow sensor (WaterFlowSensor.ini),
// the PT100 temperature transmitters (PT100Config.ini) and the ModBus sensor link (stored by the
// ModBus component).

#include <atomic>
#include <string>
#include <string_view>

constexpr const char* kWaterFlowFile = "WaterFlowSensor.ini";
constexpr const char* kWaterFlowBackup = "WaterFlowSensor.bck";
constexpr const char* kPT100File = "PT100Config.ini";
constexpr const char* kPT100Backup = "PT100Config.bck";

// Read by the measurement tick: every field is atomic.
struct WaterFlowSensorSettings {
    std::atomic<double> PulsesPerLitre{0.0}; // tolv.cfg "Coolant Flow Sensor PPL"
    std::atomic<double> KfactorSensor{0.0};  // pulses per litre of the inductive sensor
    std::atomic<double> DiameterByDipSwitch{40.0};
    std::atomic<double> KfactorFitting{53.74};
    std::atomic<double> RealDiameter{30.7};
    std::atomic<int> TypeIndex{0};  // 0: fitting (by diameters), 1: range
    std::atomic<int> RangeIndex{0}; // item of the range ring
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

// Reads WaterFlowSensor.ini into WaterFlow; a file that cannot be read, or a key that is absent
// or no number, leaves the field as it was.
void ReadInductiveWaterFlowSettings();
// Writes the six fields; false when the file could not be written.
bool SaveInductiveWaterFlowSettings();
int ReadPT100Settings(); // 1 when PT100Config.ini was read, else 0 and nothing changes
bool SavePT100Settings();

// The sensor K factor of the panel's fields: type 0 from the fitting factor and the two
// diameters, type 1 from the range value and the fitting factor, 0 for any other type. False
// (and `k` unchanged) when a diameter or the fitting factor is not above 0.
bool KFactor(int type, double dipDiameter, double realDiameter, double fitting, double range,
             double& k);

// The start-up judgement of the two files (set aside and restored from their backups).
std::string WaterFlowFileProblem(std::string_view bytes, std::string_view delivered);
std::string PT100FileProblem(std::string_view bytes, std::string_view delivered);

extern int hPnl_WaterFlow; // 0 while not loaded
extern int hPnl_PT100;
extern int hPnl_ModBus;

void RegisterSensorConfigCallbacks();
// The records back to the values a missing file leaves, no panel.
void ResetSensorConfig();
