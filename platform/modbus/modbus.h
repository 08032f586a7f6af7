#pragma once
// The ModBus sensor component: a ModBus RTU master on one serial port that polls the registers
// of six engine sensors on a thread of its own and keeps their latest values, with its settings
// in an ini file of its own. The program holds it by an integer handle, as it holds panels.
//
// Register layout of the sensor line (one holding register per sensor, read with function 3):
// the register address is the sensor's object number; the value is a signed 16-bit integer,
// whole degrees Celsius for temperatures and thousandths of a bar for pressures.
//
// Settings file (default "ModBusSettings.ini" in the program folder), section [ModBus]:
//   ComPort, ModBusEnable, CoolTempObj, OilTempObj, OilPressObj, MAPObj, IntakeTempObj,
//   ExhaustTempObj, SlaveAddress (1..247, default 1), BaudRate (default 9600; 8N1 always).
// Absent or unusable keys leave the setting as it was.
//
// Every call is safe from any thread. Calls on 0, a negative or a destroyed handle do nothing:
// getters return 0 (or ""), setters and settings calls false, start and stop report an error.

#include <cstdint>
#include <string>
#include <string_view>

namespace modbus {

// The six sensors, in the order of the program's sensor record.
enum class Sensor { CoolTemp, OilTemp, OilPress, Map, IntakeTemp, ExhaustTemp };
constexpr int kSensors = 6;

constexpr const char* kDefaultSettingsFile = "ModBusSettings.ini";

// Creates a component whose settings live in settingsFile (a stored path, relative to the
// program folder). The settings start at their defaults: object numbers 1..6 in sensor order,
// port 1, ModBus off; readSettings() loads the stored ones. Returns a handle above 0, or 0
// when the component could not be made.
int create(std::string_view settingsFile = kDefaultSettingsFile);
// Stops the communication and frees the component. False for an unknown handle.
bool destroy(int handle);

// Loads the stored settings into the properties. False when the file is missing or unreadable
// (the properties then stay as they were).
bool readSettings(int handle);
// Stores the properties, keeping any other lines of the file. False when the file could not be
// written, or exists but could not be read (it is then left whole).
bool saveSettings(int handle);

std::uint16_t objectNumber(int handle, Sensor sensor);
bool setObjectNumber(int handle, Sensor sensor, std::uint16_t number);
std::uint8_t comPort(int handle);
bool setComPort(int handle, std::uint8_t port);
std::int32_t modbusEnable(int handle); // non-zero: the ModBus line is in use
bool setModbusEnable(int handle, std::int32_t enable);

// Start opens the port and starts polling with the current properties; with ModBus off it
// succeeds and does nothing. A running communication is stopped first, so a start applies
// changed settings. Stop ends the polling thread (waiting for it) and closes the port; stopping
// a component that is not communicating succeeds. Both return 0, or 1 on an error.
int startComm(int handle);
int stopComm(int handle);
bool communicating(int handle);

// The latest values received; 0 until the first answer. A sensor that stops answering keeps
// its last value.
std::int16_t coolTemp(int handle); // degC
std::int16_t oilTemp(int handle);
std::int16_t intakeTemp(int handle);
std::int16_t exhaustTemp(int handle);
double oilPress(int handle); // bar
double manifoldPress(int handle);

// Version text of the component and of the ModBus library inside it.
std::string versionText(int handle);

// Register conversions of the layout above.
std::int16_t temperatureFromRegister(std::uint16_t reg);
double pressureFromRegister(std::uint16_t reg);

// Test seam: the next start or stop of the component reports an error, as a port that fails to
// open or close would (a stop still ends the polling thread).
enum class Fault { NextStartFails, NextStopFails };
bool injectFault(int handle, Fault fault);

} // namespace modbus
