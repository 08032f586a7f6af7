#pragma once
// The automatic power test: its settings (panel, *.atf files, the last file used in tolv.cfg),
// the checks a start must pass, the start and stop of the test, and the stability test the
// measurement tick asks before it averages a point. The stepping and averaging run in the tick.

#include "bench/panels/vermb1.h" // the main menu's item numbers
#include "testprograms/autotest.h"

#include <atomic>
#include <string>

// The measured fields of a curve point, Revolutions to ManifoldPress in the record's order
// (Time among them): what a test resets, clears or copies of a point.
inline constexpr double TestPoint::*kPointFields[] = {
    &TestPoint::Revolutions,      &TestPoint::Torque,    &TestPoint::Power,
    &TestPoint::CorrectionFactor, &TestPoint::DinTorque, &TestPoint::DinPower,
    &TestPoint::OilPressure,      &TestPoint::OilTemp,   &TestPoint::CoollantTemp,
    &TestPoint::AuxTemp,          &TestPoint::Exhaust1,  &TestPoint::Exhaust2,
    &TestPoint::Humidity,         &TestPoint::RoomTemp,  &TestPoint::BarPress,
    &TestPoint::ThrottlePos,      &TestPoint::Time,      &TestPoint::ManifoldPress};

// ---- settings ----
extern std::atomic<double> StartRPM;    // rpm, first set point
extern std::atomic<double> StopRPM;     // rpm, last set point
extern std::atomic<double> StepRPM;     // rpm between points
extern std::atomic<double> RPMDev;      // rpm, half-width of the stability band
extern std::atomic<double> TimeStable;  // s the speed stays in the band before a point
extern std::atomic<int> LowToHigh;      // 1: the set point rises from StartRPM to StopRPM
extern std::atomic<double> StartMinEGT; // degC, exhaust window before the first point (type 6)
extern std::atomic<double> StartMaxEGT;
extern std::atomic<int> AutoTestCVI;         // 1 while the test runs
extern std::atomic<int> AutoTestPanelHandle; // settings panel, 0 when not loaded

// Language texts of the settings panel, filled by BenamingenAutoTest.
extern char MesTitle[84];
extern char Message[84];
extern char OpenFileTxt[84];
extern char SaveFileTxt[84];

constexpr const char* kAutoTestSettingsSection = "Auto Test Settings"; // in *.atf
constexpr const char* kAutoTestConfigSection = "AutoTest Settings";    // in tolv.cfg
constexpr const char* kAutoTestLastKey = "Last Configuration";

// ---- the checks a start must pass ----

// Whether the settings can run to an end: "" when they can, else the reason shown to the
// operator. The five settings above 0, the direction against start and stop, a stable time of
// whole ticks, and at most the point table's 2000 points.
std::string AutoTestSettingsFault(double start, double stop, double step, double dev,
                                  double stableSeconds, int lowToHigh);
// The points a test of these settings takes (the last one clamped to the stop speed).
long AutoTestPointCount(double start, double stop, double step);

// ---- settings files ----
// Reads a settings file into the settings and the panel, so that a test runs with what the panel
// shows: a value the panel cannot show becomes the nearest it can (ring item, range and decimals
// of a numeric), a value that is no finite number leaves what the panel showed, and one message
// names each such value. A file without the settings section is refused with a message.
void ReadAutoTestSettings(const std::string& path);
// False when the file could not be written.
bool WriteAutoTestSettings(const std::string& path);
void BenamingenAutoTest();

// ---- the stability test, once per tick while no point is averaged ----
int IsRPMStable(double target, double actual);
void ResetAutoPowerTest(); // stability counter back to 0 (tests)

// ---- main-menu callbacks ----
int AutoTestSettings(int menuBar, int menuItem, void* callbackData, int panel);
int StartAutoTest(int menuBar, int menuItem, void* callbackData, int panel);
int CANCAUTOTST(int menuBar, int menuItem, void* callbackData, int panel);

// An engine warning ends a running test from the tick: the points finished so far stay as the
// curve, as a stop from the menu leaves them, and the status panel says which warning stopped
// it (`warning`, such as "Coolant"). Nothing happens while no test runs.
void StopAutoTestForWarning(const char* warning);

// ---- the settings panel's menu ----
int LOADSETT(int menuBar, int menuItem, void* callbackData, int panel);
int SAVESETT(int menuBar, int menuItem, void* callbackData, int panel);
int EXITPNL(int menuBar, int menuItem, void* callbackData, int panel);
int RESETSETT(int menuBar, int menuItem, void* callbackData, int panel);

// ---- the settings panel's and the status panel's controls (commit) ----
int SAVEAUTOTESTBUT(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int CLOSESETTINGSPANEL(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int RESETAUTOTESTBUT(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int TOGGLEDLOWTOHIGH(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int TOGGLEDHIGHTOLOW(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int STOPAUTOTESTBUT(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

// The test's settings, run flag and settings panel back to their start-up values.
void ResetAutoPowerTestState();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterAutoPowerTestCallbacks();
