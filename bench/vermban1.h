#pragma once
// Start-up and shut-down of the bench program: the order in which everything is loaded, read
// and opened, the one orderly way out, the fitting of the main screen to the display (and of
// every other panel by the same factor), the main screen's language texts and the hour meter.

#include <atomic>
#include <cstdint>

// ---- panel handles (0: not loaded) ----

extern int startuplogohandle; // "vermb1.uir" panel 9, while start-up shows it
extern int vermbpanl;         // main screen, "vermb1.uir" panel 11
extern int statuspanelhandle; // automatic-test status, "vermb1.uir" panel 10, child of the main
extern int MainMenuBarHandle; // "vermb1.uir" menu bar 3, on the main screen
extern int plotgraphpanl;     // print copy of the curve graph, "vermb1.uir" panel 4, never shown

// The panels that other modules open and close; a slot is 0 while its panel is not loaded.
enum PanelSlot {
    PanelEnergyRecorder = 0,
    PanelEnergySettings = 1,
    PanelHourMeter = 2,
    PanelPowerLawEditor = 3,
    PanelEnergyCalculator = 4,
    PanelCurveEditor = 5,
    PanelGraphSettings = 6,
    PanelDurationLogViewer = 7,
    PanelController = 8,
    PanelEngineRpmLambda = 9,
    PanelEngineLoadTest = 10,
    PanelDurationLoadTest = 11,
    PanelSlotCount = 12
};
// The communication thread stores and clears its slot, so every slot is atomic.
extern std::atomic<int> Panel[PanelSlotCount];

// ---- geometry ----

struct ScreenInfo {
    int Height = 0;
    int Width = 0;
};
extern ScreenInfo Screen; // the display, as reported at start-up

struct PanelGeometry {
    int Height = 0; // main panel as loaded, before fitting
    int Width = 0;
    double Scale = 1.0; // fitted height / loaded height; 1.0 until the main panel is fitted
};
extern PanelGeometry myPanel;
extern double myPanelratio; // copy of myPanel.Scale for the temperature screen

// Stored place of the main panel in hydraulic mode ("Panel Settings ..." keys, never written).
struct PanelPosition {
    int top = 0, left = 0, width = 0, height = 0;
};
extern PanelPosition pnlpos;

// ---- hour meter ----

struct HoursMeterData {
    std::atomic<double> Hours{0.0};       // total engine hours, computed at shut-down
    std::atomic<std::uint32_t> Ticks{0};  // ticks with the engine running since start-up
    std::atomic<double> StoredHours{0.0}; // "Engine Runtime" as read at start-up
};
extern HoursMeterData HoursMeter;
constexpr double kTicksPerHour = 36000.0; // one tick is 0.1 s

// ---- standstill zero references of the pressure channels ----
// Taken once here and again by the tick after each engine stop, on the communication thread.
extern std::atomic<double> InitManifoldPressure;        // manifold reader's reading
extern std::atomic<double> InitManifoldPressureExhaust; // volts of board 1112B channel 5

// The version the logo and the about box show.
constexpr const char* kProgramVersion = "V7.02";

// ---- start-up and shut-down ----

// The whole program run on the calling (main) thread: start-up in its fixed order, the event
// loop, and after it the end of the communication and ModBus threads. The front end must be
// installed first. -1: no front end, or the logo, main, status or plot panel did not load;
// 0: another instance is running, or after a normal run.
int VermbankMain();
// One stage of start-up: stops strip-chart playback, applies the configuration, reads the load-cell
// calibration.
void initVermbank();

// The highest speed count the controller reports as a speed; above it the count reads 0.
constexpr double kTopSpeedCount = 65000.0;
// The speed count at the speed dial's top: "Noks" x "RPMdial" / "Ratio Engine/Drum".
double SpeedCountAtDialTop();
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

// ---- panel scaling ----

// Scales a panel by myPanel.Scale; centre non-zero centres it on the display (or its parent),
// 0 puts it under the main panel's menu bar at the main panel's left.
int ResizePanel(int panel, int centre);
// Panel callback of the main screen: after each event the captions are centred again.
int thePanelCallback(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Centres the meter labels and the captions under the torque and power meters.
void UpdateAfterScreenResize();

// ---- logo and main-screen texts ----

// The example power curve on the logo's graph.
void PlotLogo(int panel);
// Labels the main screen and its menu from the language file at `path`.
void BenamingenHoofdscherm(const char* path);

// The main screen's handles, the panel table, the screen geometry, the hour meter and the
// standstill references back to their start-up values.
void ResetStartUpState();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterStartUpCallbacks();
