/*
 * Moves the calibration of the torque load cell and the fuel scale between global atomics and
 * their ini files. Two tables tie each section and key to one global, and the same tables drive
 * reading, writing and the check for required keys. Reading the torque values first looks for a
 * file in the old format and converts it if its amplification is usable; otherwise the current
 * file is read, fetched from its backup when missing. A save refreshes the ambient temperature
 * first, whereas a conversion keeps the old file's. The wizard's live volts are filtered apart
 * from all this, with a running value of their own.
 */
#include "bench/Calibration.h"

#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/Record.h"
#include "bench/SensorChannels.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

#include <cmath>
#include <span>
#include <vector>

std::atomic<int> Index_Calibration_Set{0};
std::atomic<double> Nm_zero{0.0};
std::atomic<double> NmCalVolts_W1{0.0};
std::atomic<double> NmCalVolts_W2{0.0};
std::atomic<double> NmCalVolts_W3{0.0};
std::atomic<double> NmCalibTorque1{0.0};
std::atomic<double> NmCalibTorque2{0.0};
std::atomic<double> NmCalibTorque3{0.0};
std::atomic<double> caltemp{0.0};

std::atomic<double> ampli_fact_FF{0.0};
std::atomic<double> NmPlainMin_FF{0.0};
std::atomic<double> caltempFF{0.0};
SoftFuelCalibration SoftFuelCal;
FuelFlowMeterData FuelFlowMeter;

namespace {

constexpr const char* kUpdateTitle = "Calibration File Update";
constexpr const char* kUpdateText = "Your loadcell calibration file will be updated to new format\n"
                                    "and saved into 'TLC_Calibration.cfg'!";
constexpr const char* kNotConvertedText =
    "Your old loadcell calibration file 'calvalT.cfg' holds no usable amplification\n"
    "and was not converted; 'TLC_Calibration.cfg' is used.\n"
    "Correct or remove 'calvalT.cfg'.";

// One key of a calibration file and the global it holds; exactly one of the two is set.
struct FileKey {
    const char* section;
    const char* key;
    std::atomic<double>* real = nullptr;
    std::atomic<int>* whole = nullptr;
};

// In file order.
const FileKey kTorqueKeys[] = {
    {kTorqueCalSection, "Index_Calibration_Set", nullptr, &Index_Calibration_Set},
    {kTorqueCalSection, "Zero_offset", &Nm_zero},
    {kTorqueCalSection, "NmCalVolts_W1", &NmCalVolts_W1},
    {kTorqueCalSection, "NmCalVolts_W2", &NmCalVolts_W2},
    {kTorqueCalSection, "NmCalVolts_W3", &NmCalVolts_W3},
    {kTorqueCalSection, "NmCalibTorque1", &NmCalibTorque1},
    {kTorqueCalSection, "NmCalibTorque2", &NmCalibTorque2},
    {kTorqueCalSection, "NmCalibTorque3", &NmCalibTorque3},
    {kTorqueCalSection, "Calibration temp", &caltemp},
};

constexpr const char* kFuel = "Fuel Calibration";
constexpr const char* kSoft = "Fuel Soft Calibration";
constexpr const char* kFlow = "Fuel FlowSensor";
// Named because this key is optional: ReadCallvalues_FF gives it a default and KeysProblem does
// not demand it.
constexpr const char* kUseFilteringKey = "Use Filtering";

const FileKey kFuelKeys[] = {
    {kFuel, "Amplification", &ampli_fact_FF},
    {kFuel, "Zero_offset", &NmPlainMin_FF},
    {kFuel, "Calibration temp", &caltempFF},
    {kSoft, "Use Software Calibration", nullptr, &SoftFuelCal.UseSoftwareCalibration},
    {kSoft, "ExtVolt", &SoftFuelCal.ExtVolt},
    {kSoft, "ZeroVolt", &SoftFuelCal.ZeroVolt},
    {kSoft, "AmplifierValue", &SoftFuelCal.AmplifierValue},
    {kSoft, "LoadcellRangeKg", &SoftFuelCal.LoadcellRangeKg},
    {kSoft, "LoadcellSensitivity", &SoftFuelCal.LoadcellSensitivity},
    {kSoft, "FuelTankWeightInGrams", &SoftFuelCal.FuelTankWeightInGrams},
    {kSoft, kUseFilteringKey, nullptr, &SoftFuelCal.UseFiltering},
    {kFlow, "Use FlowSensor", nullptr, &FuelFlowMeter.UseFlowSensor},
    {kFlow, "Zero Freq", &FuelFlowMeter.ZeroFreq},
    {kFlow, "Impules per Liter", &FuelFlowMeter.ImpulsesPerLiter},
    {kFlow, "Density Fuel", &FuelFlowMeter.DensityFuel},
    {kFlow, "FuelTypeIndex", nullptr, &FuelFlowMeter.FuelTypeIndex},
};

// A key that is absent or holds no number leaves its global as it is.
void ReadKeys(const ini::Store& store, std::span<const FileKey> keys) {
    // The pointer that is set decides whether the key is parsed as a real or a whole number, so a
    // new row needs only the right member filled.
    for (const FileKey& k : keys) {
        if (k.real != nullptr) {
            double v = 0.0;
            if (store.getDouble(k.section, k.key, v)) *k.real = v;
        } else {
            int v = 0;
            if (store.getInt(k.section, k.key, v)) *k.whole = v;
        }
    }
}

bool WriteKeys(const char* file, std::span<const FileKey> keys) {
    // Starts from an empty store, not from the file on disk, so just the table's keys are written,
    // in table order.
    ini::Store store(ini::Order::File);
    for (const FileKey& k : keys) {
        if (k.real != nullptr)
            store.putDouble(k.section, k.key, k.real->load());
        else
            store.putInt(k.section, k.key, k.whole->load());
    }
    return store.writeFile(file);
}

// A missing file comes back from its backup; true when the file is there afterwards.
bool RestoreFromBackup(const char* file, const char* backup) {
    // Copies only on a definite No, so a file that exists is not replaced by its backup. The
    // second look, not the copy's own result, decides what is returned.
    if (fs::exists(file) == fs::Exists::No) fs::copyFile(backup, file);
    return fs::exists(file) == fs::Exists::Yes;
}

double AmbientTemperature() {
    double t = 0.0;
    GetTempAmbient(&t);
    return t;
}

// The old file's values: amplification A, zero Z in 10 mV, calibration temperature C.
struct OldCalibration {
    double amplification = 0.0;
    double zero = 0.0;
    double temperature = 0.0;
    // The conversion divides by A: without a finite, non-zero A it would make infinite volts.
    bool usable() const { return std::isfinite(amplification) && amplification != 0.0; }
};

OldCalibration ReadOldCalibration() {
    OldCalibration old;
    ini::Store store;
    // Without a readable file the amplification stays 0, which usable() rejects.
    if (!store.readFile(kOldTorqueCalFile)) return old;
    store.getDouble(kTorqueCalSection, "Amplification", old.amplification);
    store.getDouble(kTorqueCalSection, "Zero_offset", old.zero);
    store.getDouble(kTorqueCalSection, "Calibration temp", old.temperature);
    return old;
}

} // namespace

// ---- torque load cell ----

bool ConvertOldCallValues() {
    // False means nothing was changed. True means the globals hold the converted values, even if
    // writing the new file failed.
    const OldCalibration old = ReadOldCalibration();
    if (!old.usable()) return false;
    // Read once, so that NmCalibTorque3 and NmCalVolts_W3 rest on the same weight.
    const double weight = BrakeWT;
    Index_Calibration_Set = 0;
    NmCalibTorque1 = 0.0;
    NmCalibTorque2 = 0.0;
    NmCalibTorque3 = weight;
    NmCalVolts_W1 = 0.0;
    NmCalVolts_W2 = 0.0;
    // Weight over amplification is in 10 mV like the zero, so dividing by 100 gives volts. With
    // zero 20, amplification 2 and weight 400 this is (20 + 200) / 100 = 2.2 V, against an Nm_zero
    // of 0.2 V.
    NmCalVolts_W3 = (old.zero + weight / old.amplification) / 100.0;
    Nm_zero = old.zero / 100.0;
    caltemp = old.temperature;
    // The old file is retired only once the new one stands, so a failed write leaves the
    // conversion to be done again at the next start rather than losing the calibration.
    if (!WriteKeys(kTorqueCalFile, kTorqueKeys)) return true;
    // Clears a retired file from an earlier conversion, so that the rename finds its target name
    // free.
    fs::deleteFile(kOldTorqueCalRetired);
    fs::renameFile(kOldTorqueCalFile, kOldTorqueCalRetired);
    return true;
}

void ReadCallvalues() {
    if (fs::exists(kOldTorqueCalFile) == fs::Exists::Yes) {
        // Checked before the popup, since the operator is told either that the file is converted
        // or that it is not. After a conversion the globals are already set and the new file need
        // not be read back.
        if (ReadOldCalibration().usable()) {
            ui::messagePopup(kUpdateTitle, kUpdateText);
            ConvertOldCallValues();
            return;
        }
        // The unusable file stays where it is, so this message returns at each call until the file
        // is corrected or removed.
        ui::messagePopup(kUpdateTitle, kNotConvertedText);
    }
    // With neither file nor backup the globals keep the values they had.
    if (!RestoreFromBackup(kTorqueCalFile, kTorqueCalBackup)) return;
    ini::Store store;
    if (store.readFile(kTorqueCalFile)) ReadKeys(store, kTorqueKeys);
}

bool WriteCallvalues() {
    // Must come before WriteKeys, because caltemp is itself one of the keys written.
    caltemp = AmbientTemperature();
    return WriteKeys(kTorqueCalFile, kTorqueKeys);
}

// ---- fuel scale ----

void ReadCallvalues_FF() {
    ini::Store store;
    if (!RestoreFromBackup(kFuelCalFile, kFuelCalBackup) || !store.readFile(kFuelCalFile)) {
        ui::messagePopup("ERROR", "Cannot find SFC file settings");
        return;
    }
    ReadKeys(store, kFuelKeys);
    // ReadKeys would leave the global at its earlier value when the key is absent; starting from 1
    // makes filtering the default for such a file.
    int filtering = 1;
    store.getInt(kSoft, kUseFilteringKey, filtering);
    SoftFuelCal.UseFiltering = filtering;
}

void WriteCallvalues_FF() {
    // Set first, as caltempFF goes out with the other fuel keys.
    caltempFF = AmbientTemperature();
    WriteKeys(kFuelCalFile, kFuelKeys);
}

// ---- damaged files ----

namespace {

// Builds the required keys from the same table that reads the file, so a key added there is
// demanded here too, except the optional filtering key.
std::string KeysProblem(std::string_view bytes, std::span<const FileKey> keys) {
    std::vector<RequiredKey> required;
    for (const FileKey& k : keys)
        if (std::string_view(k.key) != kUseFilteringKey) required.push_back({k.section, k.key});
    return IniFileProblem(bytes, required);
}

} // namespace

std::string TorqueCalibrationFileProblem(std::string_view bytes, std::string_view) {
    return KeysProblem(bytes, kTorqueKeys);
}

std::string FuelCalibrationFileProblem(std::string_view bytes, std::string_view) {
    return KeysProblem(bytes, kFuelKeys);
}

// ---- live volts for the wizard ----

namespace {
double calibrateVolts = 0.0; // the wizard's timer is its only caller, on the main thread
} // namespace

void NmCalibrate(double* volts) {
    // With RS232onoffA other than 1, *volts is left untouched and the caller keeps its previous
    // number.
    if (RS232onoffA != 1) return;
    // The previous result is fed back into the filter. Clamping comes before storing, so a
    // negative value is neither shown nor carried into the next call.
    double v = FilterInput(Daq.TorqueVolts, calibrateVolts, 6);
    if (v < 0.0) v = 0.0;
    calibrateVolts = v;
    *volts = v;
}

void ResetNmCalibrate() {
    // The next filtered reading starts from 0 again instead of from the last one.
    calibrateVolts = 0.0;
}

// Resets memory only; the calibration files stay as they are.
void ResetCalibration() {
    Index_Calibration_Set = 0;
    for (std::atomic<double>* v :
         {&Nm_zero, &NmCalVolts_W1, &NmCalVolts_W2, &NmCalVolts_W3, &NmCalibTorque1,
          &NmCalibTorque2, &NmCalibTorque3, &caltemp, &ampli_fact_FF, &NmPlainMin_FF, &caltempFF})
        *v = 0.0;
    ResetRecord(SoftFuelCal);
    ResetRecord(FuelFlowMeter);
    ResetNmCalibrate();
}
