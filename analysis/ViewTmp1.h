#pragma once
// The temperature and pressure screen: sixteen engine quantities on indicators and one strip
// chart, a log recorder (".TPL2", one line every N steps) and its playback, which also reads the
// first twelve columns of a duration-test log (".tpl"). The measurement tick steps the screen once
// per tick while it is open; while the controller link is closed the screen's play timer does.

#include "bench/TickSample.h"
#include "platform/files/tablereader.h"

#include <atomic>
#include <string>
#include <string_view>

extern std::atomic<int> Temp1Meas;  // 1 while the screen is open
extern std::atomic<int> TMPPlaying; // 1 while it plays a log
extern std::atomic<int> TMPPause;   // 1 while its display is frozen
extern std::atomic<int> F1TempPrn;  // 1: the next tick fills the print screen
extern std::atomic<int> panelPLTTempScrn;
// The exhaust temperatures the screen shows; the print screen takes them.
extern std::atomic<double> TMPExhaust1;
extern std::atomic<double> TMPExhaust2;

// ---- the log ----

// One line of the log, in its order and units: torque in N m and power in kW whatever the
// display unit, throttle in percent, remote potentiometer in volts x 10.
struct TempLogRecord {
    double Rpm = 0, Nm = 0, kW = 0, Coolant = 0, OilTemp = 0, AuxTemp = 0, Manifold = 0;
    double OilPressure = 0, Throttle = 0, RemotePot = 0, Exhaust1 = 0, Exhaust2 = 0, AirFlow = 0;
    double AirTemp = 0, FuelTemp = 0, FuelWeight = 0, WaterFlow = 0, Manifold2 = 0;
};
constexpr int kTempLogFields = 18;
double& TempLogField(TempLogRecord& r, int field); // 1..18

// ";v1;v2;...;v18;time;" with two decimals, without its line end.
std::string FormatTempLogLine(const TempLogRecord& r, std::string_view timeOfDay);
// How a log is read: fields apart by ';', each cut to 15 characters.
fs::TableFormat TempLogFormat();
// The record of the reader's current row: field k after the k-th ';'; a field that is missing or
// is no number reads 0.
TempLogRecord TempLogRecordOf(const fs::TableReader& row);

// ---- the screen ----

// Main-menu entry and start-up: opens the screen, or only sets its unit labels when it is open.
int ViewTemperatures1(int menuBar, int menuItem, void* callbackData, int panel);
// One step of the screen with the tick's values (play timer: all 0); the engine record gives the
// coolant-out, second exhaust, intake-air, fuel, water-flow and air-flow values.
void DisplayPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                      double auxTemp, double manifold, double manifold2, double oilPressure,
                      double throttle, double remotePot, double exhaust1, double exhaust2);
// The measurement tick's step of the screen and, once after F1, of the print screen: every value
// from the tick's one published line.
void TemperatureScreenTick(const TickSample& sample);

// While the screen plays or freezes a log, the main panel's speed, torque and power meters and
// the throttle indicator show the log; the tick still measures and protects.
bool TemperatureReplayOwnsMeters();
// The brake slider too, unless it is the brake's set point (no speed or torque control).
bool TemperatureReplayOwnsBrakeSlider();

// Language texts of the screen (also after a language switch while it is open).
void BenamingenTempVwScreen();

// Callbacks of the screen's controls.
int TMPSaveStripchDataPLT(int panel, int control, int event, void* data, int e1, int e2);
int TMPRecording(int panel, int control, int event, void* data, int e1, int e2);
int TMPOpenStripchDataPLT(int panel, int control, int event, void* data, int e1, int e2);
int TMPPlay(int panel, int control, int event, void* data, int e1, int e2);
int TMPPausePlaying(int panel, int control, int event, void* data, int e1, int e2);
int TMPFastForward(int panel, int control, int event, void* data, int e1, int e2);
int TMPFastBackward(int panel, int control, int event, void* data, int e1, int e2);
int TMPStopPlaying(int panel, int control, int event, void* data, int e1, int e2);
int PrintTempPanel(int panel, int control, int event, void* data, int e1, int e2);
int F1(int panel, int control, int event, void* data, int e1, int e2);
int TMPExit(int panel, int control, int event, void* data, int e1, int e2);
int CB_CALLBACK(int panel, int control, int event, void* data, int e1, int e2);
int TIMER_PLAY(int panel, int control, int event, void* data, int e1, int e2);
int TIMER_PLOT(int panel, int control, int event, void* data, int e1, int e2);

// The screen closed, no log open, nothing played.
void ResetTemperatureScreen();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterTemperatureScreenCallbacks();
