/*
 * Connects the bench program to a ModBus component reached through one integer handle, where 0
 * means there is none. Initialising creates the component, copies its settings into the shared
 * record ModBusData and then starts communication. Edits made to that record reach the component
 * only through the save routine. Each fetch routine asks the component for one reading, keeps it
 * in the record and returns it.
 */
#include "bench/ModBus.h"

#include "bench/Record.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/ui.h"

ModBusSensorData ModBusData;
std::atomic<int> ModBusHandle{0};

namespace {

constexpr const char* kErrorTitle = "ModBus Dll Error";

using modbus::Sensor;

// Maps a sensor to its object-number field so that reading and saving can loop over the sensors by
// index. The result is never null: ExhaustTemp, and a value matching no case, end at the last
// return.
std::atomic<std::uint16_t>* ObjectField(Sensor sensor) {
    switch (sensor) {
    case Sensor::CoolTemp:
        return &ModBusData.CoolTempObj;
    case Sensor::OilTemp:
        return &ModBusData.OilTempObj;
    case Sensor::OilPress:
        return &ModBusData.OilPressObj;
    case Sensor::Map:
        return &ModBusData.MAPObj;
    case Sensor::IntakeTemp:
        return &ModBusData.IntakeTempObj;
    case Sensor::ExhaustTemp:
        break;
    }
    return &ModBusData.ExhaustTempObj;
}

} // namespace

void InitialiseModBusDll() {
    // A second initialisation must not leave the first component polling unseen.
    if (const int old = ModBusHandle.exchange(0)) modbus::destroy(old);
    ModBusHandle = modbus::create();
    if (ModBusHandle == 0) {
        ui::messagePopup(kErrorTitle, "Error loading ModBus dll");
        return;
    }
    ReadModBusSettingsFromDll();
    StartModBusComm();
}

void ReadModBusSettingsFromDll() {
    // One load serves the whole call, so the check and the calls below use the same handle.
    const int h = ModBusHandle;
    if (h == 0) return;
    modbus::readSettings(h);
    for (int k = 0; k < modbus::kSensors; ++k)
        *ObjectField(Sensor(k)) = modbus::objectNumber(h, Sensor(k));
    ModBusData.ComPort = modbus::comPort(h);
    ModBusData.ModBusEnable = modbus::modbusEnable(h);
}

void SaveModBusSettingsToDll() {
    const int h = ModBusHandle;
    if (h == 0) return;
    const int offset = ModBusData.ObjOffset;
    for (int k = 0; k < modbus::kSensors; ++k) {
        // A number typed below the offset would wrap round to a register near 65535.
        const int stored = *ObjectField(Sensor(k)) - offset;
        modbus::setObjectNumber(h, Sensor(k), static_cast<std::uint16_t>(stored < 0 ? 0 : stored));
    }
    modbus::setComPort(h, ModBusData.ComPort);
    modbus::setModbusEnable(h, ModBusData.ModBusEnable);
    modbus::saveSettings(h);
}

// Without a component the operator has already been told at start-up; starting or stopping
// nothing is no further error.
void StartModBusComm() {
    const int h = ModBusHandle;
    // Only a result of 1 brings up the popup; other results pass silently.
    if (h != 0 && modbus::startComm(h) == 1)
        ui::messagePopup(kErrorTitle, "Error during initialisation of the ModBus Communication");
}

void StopModBusComm() {
    const int h = ModBusHandle;
    if (h != 0 && modbus::stopComm(h) == 1)
        ui::messagePopup(kErrorTitle, "Error during shutdown of the ModBus Communication");
}

std::int16_t FetchModBusCoolTemp() {
    return ModBusData.CoolTempValue = modbus::coolTemp(ModBusHandle);
}
std::int16_t FetchModBusOilTemp() {
    return ModBusData.OilTempValue = modbus::oilTemp(ModBusHandle);
}
std::int16_t FetchModBusIntakeTemp() {
    return ModBusData.IntakeTempValue = modbus::intakeTemp(ModBusHandle);
}
std::int16_t FetchModBusExhaustTemp() {
    return ModBusData.ExhaustTempValue = modbus::exhaustTemp(ModBusHandle);
}
double FetchModBusOilPress() {
    return ModBusData.OilPressValue = modbus::oilPress(ModBusHandle);
}
double FetchModBusMAP() {
    return ModBusData.MAPValue = modbus::manifoldPress(ModBusHandle);
}

// Clears the record and the handle only; the component is neither stopped nor destroyed here.
void ResetModBus() {
    ResetRecord(ModBusData);
    ModBusHandle = 0;
}
