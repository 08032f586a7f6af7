#pragma once
// Start-up and shut-down of the bench program: the order in which everything is loaded, read
// and opened, the one orderly way out, the fitting of the main screen to the display (which
// sets the factor ResizePanel fits every other panel by), the main screen's language texts and
// the hour meter.

// The handles, the panel table, the geometry and the hour meter that start-up fills.
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"

// ---- start-up and shut-down ----

// The whole program run on the calling (main) thread: start-up in its fixed order, the event
// loop, and after it the end of the communication and ModBus threads. The front end must be
// installed first. -1: no front end, or the logo, main, status or plot panel did not load;
// 0: another instance is running, or after a normal run.
int VermbankMain();
// One stage of start-up: stops strip-chart playback, applies the configuration, reads the load-cell
// calibration.
void initVermbank();

// Tells the operator when that count cannot be reported, so that the speed reading would drop
// to 0 below the dial's top; true when it told.
bool WarnIfSpeedCountOverflows();
// Quit button (and the menu's quit item): stops the links, stores the engine hours and the
// display units, ends the event loop. Acts on a commit only.
int ExitVermbank(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// ---- main menu: the items whose windows are built ----

// Program > Exit: the quit button's shut-down.
int QuitVermb1(int menuBar, int menuItem, void* callbackData, int panel);
// Settings > Calibrate load cell...: the calibration wizard.
int CalibrateBrake(int menuBar, int menuItem, void* callbackData, int panel);
// View > Air pressure and humidity...: the humidity and barometer panel.
int PressureHumdity(int menuBar, int menuItem, void* callbackData, int panel);

// ---- main-screen layout ----

// Panel callback of the main screen: after each event the captions are centred again.
int thePanelCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Centres the meter labels and the captions under the torque and power meters.
void UpdateAfterScreenResize();

// ---- logo and main-screen texts ----

// The example power curve on the logo's graph.
void PlotLogo(int panel);
// Labels the main screen and its menu from the language file at `path`.
void BenamingenHoofdscherm(const char* path);

// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterStartUpCallbacks();
