#pragma once
// The calibrations of the bench's two weighing cells and their files: the torque load cell (a
// zero and one or three weight points, TLC_Calibration.cfg, converted once from the older
// calvalT.cfg) and the fuel scale with its flow meter (calval_FF.cfg). The torque and fuel
// readers use these values on every tick; the calibration wizards change them.

#include <atomic>
#include <string>
#include <string_view>

// ---- torque load cell (volts are the controller's load-cell volts) ----
extern std::atomic<int> Index_Calibration_Set; // 0 one weight, 1 three weights
extern std::atomic<double> Nm_zero;            // volts with the arm unloaded
extern std::atomic<double> NmCalVolts_W1;      // volts with weight 1, 2, 3
extern std::atomic<double> NmCalVolts_W2;
extern std::atomic<double> NmCalVolts_W3;
extern std::atomic<double> NmCalibTorque1; // Nm that weight 1, 2, 3 stands for
extern std::atomic<double> NmCalibTorque2;
extern std::atomic<double> NmCalibTorque3;
extern std::atomic<double> caltemp; // degC at the last save

// ---- fuel scale and flow meter ----
extern std::atomic<double> ampli_fact_FF; // grams per 10 mV of the fuel scale
extern std::atomic<double> NmPlainMin_FF; // zero of the fuel scale, in 10 mV
extern std::atomic<double> caltempFF;     // degC at the last save

struct SoftFuelCalibration {
    std::atomic<int> UseSoftwareCalibration{0};
    std::atomic<double> ExtVolt{0.0}; // excitation volts
    std::atomic<double> ZeroVolt{0.0};
    std::atomic<double> LoadcellRangeKg{0.0};
    std::atomic<double> LoadcellSensitivity{0.0}; // mV/V
    std::atomic<double> AmplifierValue{0.0};      // gain
    std::atomic<double> VoltsPerGram{0.0};        // derived by the fuel reader
    std::atomic<double> CellFullScale{0.0};       // derived
    std::atomic<double> AmplifiedFullScale{0.0};  // derived
    std::atomic<double> FuelTankWeightInGrams{0.0};
    std::atomic<int> UseFiltering{0};
};
extern SoftFuelCalibration SoftFuelCal;

struct FuelFlowMeterData {
    std::atomic<int> UseFlowSensor{0};
    std::atomic<double> ZeroFreq{0.0}; // Hz
    std::atomic<double> ImpulsesPerLiter{0.0};
    std::atomic<double> DensityFuel{0.0};
    std::atomic<int> FuelTypeIndex{0};
    std::atomic<double> Frequency{0.0}; // live, written by the fuel reader
    std::atomic<double> MassFlow{0.0};  // live
    std::atomic<double> Total{0.0};     // live running sum
};
extern FuelFlowMeterData FuelFlowMeter;

// ---- files (in the program folder) ----
constexpr const char* kTorqueCalFile = "TLC_Calibration.cfg";
constexpr const char* kTorqueCalBackup = "TLC_Calibration.bck";
constexpr const char* kOldTorqueCalFile = "calvalT.cfg";
constexpr const char* kOldTorqueCalRetired = "calvalT.old";
constexpr const char* kFuelCalFile = "calval_FF.cfg";
constexpr const char* kFuelCalBackup = "calval_FF.bck";
constexpr const char* kTorqueCalSection = "Torque Calibration";

// Loads the torque calibration. An old calvalT.cfg with a usable amplification is converted
// instead (and the operator told); one without is kept, the operator is told, and the torque
// calibration is loaded as usual. A missing TLC_Calibration.cfg is restored from its backup;
// with neither, and for every absent key, the values stay as they are.
void ReadCallvalues();
// Stores the torque calibration with the present ambient temperature as calibration temperature.
bool WriteCallvalues(); // false when TLC_Calibration.cfg was not written
// Converts calvalT.cfg into the torque calibration and TLC_Calibration.cfg, then retires it as
// calvalT.old. False, with nothing changed, when its amplification is absent, 0 or not a number
// (the conversion divides by it).
bool ConvertOldCallValues();
// Loads calval_FF.cfg, restored from its backup when missing; with neither it says so and
// changes nothing. Absent keys keep their values, except "Use Filtering", which reads as 1.
void ReadCallvalues_FF();
// Stores calval_FF.cfg with the present ambient temperature.
void WriteCallvalues_FF();

// Why the bytes of TLC_Calibration.cfg or calval_FF.cfg cannot be used (a key the reader needs
// missing or not a number, a file cut short); empty when they can. "Use Filtering" has a value
// of its own when absent and is not needed.
std::string TorqueCalibrationFileProblem(std::string_view bytes, std::string_view delivered);
std::string FuelCalibrationFileProblem(std::string_view bytes, std::string_view delivered);

// Live load-cell volts for the wizard: with the controller link on, one smoothing step toward
// the frame's torque volts (never below 0); otherwise *volts is left as it is.
void NmCalibrate(double* volts);
// Puts NmCalibrate's smoothing back to 0, as at program start. For tests.
void ResetNmCalibrate();

// Every calibration record back to 0, as before the calibration files are read.
void ResetCalibration();
