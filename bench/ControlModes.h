#pragma once
// The main screen's own controls: the display-unit buttons with their effect on meters, graph
// axes and the curve in memory, the plotting of a finished automatic test, the choice of the
// brake's control mode (speed, torque, constant power, power law, by hand) with the flashing
// mode indicators, manual throttle, the hydraulic flow unit, the hour-meter panel and the
// print-out of the live record.

#include "bench/CurveRecord.h"

#include <atomic>
#include <mutex>

// ---- display units ----

constexpr double kFtLbsPerNm = 0.737561;
constexpr double kHpPerKw = 1.341021858656296;

// 1.0 is metric. Stored in tolv.cfg at shut-down and applied at start-up.
extern std::atomic<double> NM_TO_FTLBS_Factor; // 1.0 Nm, kFtLbsPerNm ft-lbs
extern std::atomic<double> PK_to_HP_Factor;    // 1.0 kW, kHpPerKw HP
extern std::atomic<double> HydraulicFlowInGPM; // flow display factor of the hydraulic panel
// 1 while the torque (power) columns of AutoTest are held in ft-lbs (HP).
extern std::atomic<int> Calculate_Torque_footPounds;
extern std::atomic<int> Calculate_kW_HP;

// ---- brake control mode (the tick reads these) ----

extern std::atomic<int> SoftRPMControlOnOff; // speed control; initially 1
extern std::atomic<int> Nm_ControlOnOff;     // torque control (also the power modes)
extern std::atomic<int> PowerControlManual;  // constant typed power
extern std::atomic<int> PowerLawModeEnable;  // power law
extern std::atomic<int> SetpointControlMode; // 0 remote potentiometer, 1 set-point control 60
extern std::atomic<int> BusySwitching_mode;  // 1 while a hand-over dialog runs
extern std::atomic<int> PulsOnceNm;

extern int PowerLaw_MenuItemChecked; // popup-menu item with the check mark, 0 = none
extern int BlinkPhase;
extern int TorqueBlinkPhase;
extern int PowerBlinkPhase;

// ---- hour-meter panel ----

extern char TypedWord[6];
extern int TypedCount;
// The reset word is kept in tolv.cfg as a salted one-way hash, never in the program.
constexpr const char* kInstallationSection = "Installation Settings";
constexpr const char* kHourMeterWordKey = "Hour Meter Word";

// ---- panel and control numbers ----

constexpr int kDescriptionMax = 254; // characters of the test-description line

// ---- unit buttons (commit) ----

int NM_TOGGLE(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int FTLBS_TOGGLE(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int KW_TOGGLE(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int PK_TOGGLE(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
void Disable_Buttons_Unity_Change();
void Enable_Buttons_Unity_Change();

// Plots the finished automatic test of `count` points (0..2000) on the main graph and its print
// copy, in the current display units.
void PlotAutoTestCurve(int count);

// ---- control mode (left click on the meters), flash timer, set-point source ----

int DEC_RPM_FLASH(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int DEC_NM_FLASH(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int DEC_KW_FLASH(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
// The power popup menu over the power meter; the item chosen, 0 for none.
int ShowPopUpMenu();
int TIMER_LEDFLASH(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RING_CONTROL_MODE(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);

// ---- manual brake and throttle, hydraulic flow unit ----

int CHECKBOX_MANUAL(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int MANUAL_BRAKE(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CHECKBOX_MANUALTPS(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int THROTTLESLIDE_USER(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int RING_FLOW_UNITY(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

// ---- hour meter ("vermb1.uir" panel 8) ----

int RUNTIME_ENG(int menuBar, int menuItem, void* callbackData, int panel);
int CLOSE_RUNTIME(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int RUNTIME_PNL(int panel, int event, void* callbackData, int eventData1, int eventData2);

// ---- diagnosis ----

// The 22 shared fields of Engine on standard output, one "name<TAB>value" line each.
int PRINTSTRUCT(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);

// Control modes and display units back to their start-up values.
void ResetControlModes();
void ResetDisplayUnits();
// The callbacks their panel files name; the module list registers them at start-up.
void RegisterControlModesCallbacks();
void RegisterDisplayUnitsCallbacks();
