// The PID records and PID.ini, their file.

#include "bench/PIDSettings.h"

#include "bench/Record.h"
#include "bench/vermFIO.h"
#include "platform/ini/ini.h"

#include <cmath>
#include <vector>

PIDSettings PID;
PIDSettings PID_Nm;

namespace {

constexpr const char* kTorqueSection = "PID CONTROL NM";
constexpr const char* kSpeedSection = "PID CONTROL";

// One key of PID.ini and the field it fills, in the file's order.
struct DoubleKey {
    const char* section;
    const char* key;
    PIDSettings* record;
    std::atomic<double> PIDSettings::*field;
};
struct IntKey {
    const char* section;
    const char* key;
    PIDSettings* record;
    std::atomic<int> PIDSettings::*field;
};

const DoubleKey kTorqueDoubles[] = {
    {kTorqueSection, "P-FACTOR", &PID_Nm, &PIDSettings::PFactor},
    {kTorqueSection, "D-FACTOR", &PID_Nm, &PIDSettings::DFactor},
    {kTorqueSection, "I-FACTOR", &PID_Nm, &PIDSettings::IFactor},
    {kTorqueSection, "TOLERANCE", &PID_Nm, &PIDSettings::Tolerance},
    {kTorqueSection, "DELER", &PID_Nm, &PIDSettings::Deler},
    {kTorqueSection, "START VOLTAGE", &PID_Nm, &PIDSettings::StartVoltage},
};
const IntKey kTorqueTime = {kTorqueSection, "TIME", &PID_Nm, &PIDSettings::TimeSetting};
const IntKey kSpeedDisable = {kSpeedSection, "PID DISABLE", &PID, &PIDSettings::Disable};
const DoubleKey kSpeedOutputRatio = {kSpeedSection, "Output Ratio", &PID,
                                     &PIDSettings::OutputRatio};

void Read(const ini::Store& store, const DoubleKey& k) {
    double v = (k.record->*k.field).load();
    if (store.getDouble(k.section, k.key, v)) (k.record->*k.field) = v;
}

void Read(const ini::Store& store, const IntKey& k) {
    int v = (k.record->*k.field).load();
    if (store.getInt(k.section, k.key, v)) (k.record->*k.field) = v;
}

void Put(ini::Store& store, const DoubleKey& k) {
    store.putDouble(k.section, k.key, (k.record->*k.field).load());
}

void Put(ini::Store& store, const IntKey& k) {
    store.putInt(k.section, k.key, (k.record->*k.field).load());
}

} // namespace

void ReadPIDSettings() {
    ini::Store store;
    // A file cut short still gives the keys it holds; a missing one changes nothing.
    if (store.readFile(kPIDFile) == ini::Read::Missing) return;
    for (const DoubleKey& k : kTorqueDoubles)
        Read(store, k);
    Read(store, kTorqueTime);
    Read(store, kSpeedDisable);
    Read(store, kSpeedOutputRatio);
}

bool WritePIDSettings() {
    ini::Store store;
    for (const DoubleKey& k : kTorqueDoubles)
        Put(store, k);
    Put(store, kTorqueTime);
    Put(store, kSpeedDisable);
    Put(store, kSpeedOutputRatio);
    return store.writeFile(kPIDFile);
}

std::string PIDFileProblem(std::string_view bytes, std::string_view) {
    std::vector<RequiredKey> required;
    for (const DoubleKey& k : kTorqueDoubles)
        required.push_back({k.section, k.key});
    for (const IntKey* k : {&kTorqueTime, &kSpeedDisable})
        required.push_back({k->section, k->key});
    required.push_back({kSpeedOutputRatio.section, kSpeedOutputRatio.key});
    return IniFileProblem(bytes, required);
}

bool TorquePidUsable() {
    const double deler = PID_Nm.Deler;
    return std::isfinite(deler) && deler != 0.0 && std::isfinite(PID_Nm.PFactor.load()) &&
           std::isfinite(PID_Nm.IFactor.load()) && std::isfinite(PID_Nm.DFactor.load());
}

void ResetPIDSettings() {
    ResetRecord(PID);
    ResetRecord(PID_Nm);
}
