#pragma once
// The ModBus sensor link: the program's copy of the ModBus component's settings and of the six
// sensor values it delivers, and the calls that create, configure, start and stop the component
// with the messages the operator sees when that fails.

#include <atomic>
#include <cstdint>

// Written by the main thread (start-up, the ModBus settings panel) and by the sensor readers of
// the measurement tick, read by both: every field is atomic.
struct ModBusSensorData {
    std::atomic<std::uint16_t> CoolTempObj{0};
    std::atomic<std::uint16_t> OilTempObj{0};
    std::atomic<std::uint16_t> OilPressObj{0};
    std::atomic<std::uint16_t> MAPObj{0};
    std::atomic<std::uint16_t> IntakeTempObj{0};
    std::atomic<std::uint16_t> ExhaustTempObj{0};
    std::atomic<std::uint16_t> ObjOffset{0};       // added for display, taken off again on save
    std::atomic<std::int16_t> CoolTempValue{0};    // degC
    std::atomic<std::int16_t> OilTempValue{0};     // degC
    std::atomic<std::int16_t> IntakeTempValue{0};  // degC
    std::atomic<std::int16_t> ExhaustTempValue{0}; // degC
    std::atomic<double> OilPressValue{0.0};        // bar
    std::atomic<double> MAPValue{0.0};             // bar
    std::atomic<int> ModBusEnable{0};
    std::atomic<std::uint8_t> ComPort{0};
};
extern ModBusSensorData ModBusData;

// The component (platform/modbus), 0 when it could not be created. The measurement tick's
// readers use it from the communication thread, which runs before the component is made.
extern std::atomic<int> ModBusHandle;

// Start-up: creates the component, loads its settings and starts the communication.
void InitialiseModBusDll();
// Copies the component's stored settings (six object numbers, ComPort, ModBusEnable) into
// ModBusData.
void ReadModBusSettingsFromDll();
// Stores ModBusData's settings in the component, each object number less ObjOffset.
void SaveModBusSettingsToDll();
void StartModBusComm();
void StopModBusComm();

// For the sensor readers: the component's latest value, also copied into ModBusData.
std::int16_t FetchModBusCoolTemp();
std::int16_t FetchModBusOilTemp();
std::int16_t FetchModBusIntakeTemp();
std::int16_t FetchModBusExhaustTemp();
double FetchModBusOilPress();
double FetchModBusMAP();

// The sensor record back to its start-up values and no component open.
void ResetModBus();
