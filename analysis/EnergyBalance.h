#pragma once
// The energy-balance recorder: holds the engine at a chosen speed and throttle, shows what an
// energy balance needs, works out the fuel rate and the air-fuel ratio, and logs one line a
// second into a semicolon-separated file in "Energy", which the calculator reads back.
// The tick (communication thread) runs ProcessEnergyBalance and takes the brake's speed set
// point from GetRPMcontrolValues through the set-point owner; everything else runs on the main
// thread.

#include <atomic>
#include <string>

// The recorder's state; written by this module only.
struct EnergyRecorderState {
    std::atomic<double> RpmSetpoint{18000.0};  // rpm; above any engine speed until Activate
    std::atomic<double> ThrottleSetpoint{0.0}; // percent
    std::atomic<int> SetpointsActive{0};       // 1 from Activate to Idle
    std::atomic<int> Logging{0};               // 1 while a log is open for recording
    std::atomic<int> LogSeconds{0};            // data lines written; the next line's first column
    std::atomic<int> HeaderDone{0};            // 0 after a log is started, 1 once its header is out
    std::atomic<double> FuelRate{0.0};         // g/s, of the last 10-second window
    std::atomic<double> AirFuelRatio{0.0};     // filtered
};
extern EnergyRecorderState EnergyRecorder;

// Path of the log last started; empty when the last start was cancelled or after the calculator
// has taken it (main thread only).
extern std::string commonfile;

// ---- the recorder ("vermb3.uir" panels 5 and 2) ----

int ENRGY_RECORDER(int menuBar, int menuItem, void* callbackData, int panel);
// The recorder's and its set points' texts and its chart's trace names in the chosen language;
// nothing while neither is loaded.
void BenamingenEnergyPanel();
int ACTIVATE_SETT_ENERGY(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int IDLE_SETTINGS(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int SET_ENERGY_RPM(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int SET_ENERGY_THROTTLE(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int START_ENERGY_LOGGER(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int STOP_ENERGY_LOGGER(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
// Ignored while logging; while the set points act it first goes to Idle, so the throttle never
// stays open behind a closed window.
int CLOSE_ENERGY_PANEL(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int JUMP_PIE_VIEWER(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

// ---- the tick ----

// Stores the recorder's speed set point and steps the throttle towards its set point. Returns 0.
int GetRPMcontrolValues(double* rpmSetpoint);
// The set-point owner's entry: the recorder's speed set point while it is open and the engine
// turns (the brake's set-point word goes out then), with the throttle's step.
bool EnergyBalanceSpeedSetpoint(double throttlePos, double* rpm);
// An engine warning takes the recorder back to Idle; its log goes on.
void IdleEnergyBalanceForWarning();
// One tick of the recorder. Returns 0.
int ProcessEnergyBalance();

// ---- pieces the tests and the calculator use ----

// "EnergyBal 2500RPM 45%Throttle": the set points truncated toward zero.
std::string ProposedEnergyLogName(double rpm, double throttle);
// ".csv" appended unless the path holds it somewhere.
std::string EnergyLogPath(std::string path);
// The 13 header lines (with CR LF between them, none after the last) for a date and time.
std::string EnergyLogHeader(int day, int month, int year, const std::string& time);
// Writes what is queued for the log files to disk (main thread).
void FlushEnergyLog();

void ResetEnergyBalance();
void RegisterEnergyBalanceCallbacks();
