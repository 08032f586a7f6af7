#pragma once
// Engine and brake protection, run by the measurement tick on the communication thread: low oil
// pressure, high coolant and oil temperature, brake temperature and the cover and brake switch
// of the ZQT480 bench. A limit passed long enough raises its warning panel ("Warnings.uir"),
// switches the warning relay, stops the running tests, and closes the throttle or brakes the
// engine to a stop, one step per tick. The panels belong to the communication thread.

#include <atomic>

// ---- state (communication thread; atomic because the screen and tests read it) ----

extern std::atomic<int> teller_CoolTempHigh; // consecutive ticks above the coolant limit
extern std::atomic<int> teller_OilTempHigh;  // consecutive ticks above the oil limit
extern std::atomic<int> teller_OilPressLow;  // ticks of low oil pressure at speed, at most 31
extern std::atomic<int> CoolTempWarningIsBusy;
extern std::atomic<int> OilTempWarningIsBusy;
extern std::atomic<int> OilPressWarningIsBusy;
extern std::atomic<int> oilpresspanel; // warning panels, 0 while closed
extern std::atomic<int> cooltemphighpanel;
extern std::atomic<int> oiltemphighpanel;
extern std::atomic<int> DoAutoBrakeDown;         // 1 while the low-oil brake-down runs
extern std::atomic<int> AutoSlowDownDone;        // 1 once a slow-down has reached its end
extern std::atomic<double> ForcedBrake_Volt_out; // V, the brake-down's brake voltage
extern std::atomic<int> SlowDownStepCount;       // ticks of a brake ramp step
extern std::atomic<int> panelHandleTempHWarning; // brake-temperature panel, 0 while closed
extern std::atomic<int> BrakeWarningActive;      // 1 while the brake warning is raised
extern std::atomic<int> BrakeWarningBlink;       // blink phase, 0..20
struct ZQT480Data {
    std::atomic<int> CoverPanel{0};       // cover-open panel, 0 while closed
    std::atomic<int> BrakeSwitchPanel{0}; // brake-switch panel, 0 while closed
};
extern ZQT480Data ZQT480Vars;
extern std::atomic<int> CoverOpenWarningBusy;
extern std::atomic<int> BrakeSwitchOpenWarningBusy;
extern std::atomic<double> CoverSlowDownVolts; // V, the cover slow-down's brake voltage
extern std::atomic<double> thrpos;             // last throttle position read here, 0..10

// Relay codes of the warning lamp.
constexpr double kRelayWarningOn = 1.0;
constexpr double kRelayWarningOff = 5.0;
// Consecutive ticks past a limit that raise a warning.
constexpr int kWarningTicks = 30;
// The brake ramps: 0.1 V every fourth tick, no further once 4.9 V is reached.
constexpr double kRampStepVolts = 0.1;
constexpr double kRampTopVolts = 4.9;

// ---- the tick's steps ----

void ZQT480_WarningCoverOpen();
void ZQT480_BrakeSwitchOpen();
// Coolant, oil-temperature and oil-pressure supervision with the tick's values.
void SuperviseEngineWarnings(double coolantTemp, double oilTemp, double oilPressure, double rpm);
// The brake-temperature warning, in the tick's slow block.
void SuperviseBrakeTemperature(double brakeTemp, double rpm);

void WarningOilPressLow();
void WarningCoollantTempHigh();
void WarningOilTempHigh();
// One throttle-closing step (the argument is not used).
void ReduceThrottle(int unused);
// One step of the low-oil-pressure brake-down: throttle shut first, then the brake ramp.
void ForceToStopMotor();

// ---- label fillers ----
void BenamingenOilPress();
void BenamingenCoollantTemp();
void BenamingenOilTemp();
void BenamingenBrakeTemp(double upperLimit, double lowerLimit);
// The cover-open and brake-switch panels of the ZQT480 bench; nothing while closed.
void BenamingenCoverPanel();
void BenamingenBrakeSwitchPanel();

// ---- close buttons (commit) ----
int CLOSEOILPRESSWARN(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CLOSEHIGHCOOLTEMP(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CLOSEHIGHOILTEMP(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CLOSE_COVER_PANEL(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int CLOSE_BRK_SW_PANEL(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// Every counter, flag and handle back to program start; open warning panels are discarded
// (tests).
void ResetWarnings();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterWarningsCallbacks();
