#pragma once
// The main screen's panel handles, the table of the panels that other modules open and close,
// the display's geometry and the fitting of a panel to it. Start-up fills them; a module that
// opens a panel of its own finds them here, below the start-up module.

#include <atomic>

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
// The communication thread stores and clears its slot, so every slot is atomic. Read it here;
// a module puts its panel in or takes it out with SetPanelSlot.
extern std::atomic<int> Panel[PanelSlotCount];
// The panel now loaded in `slot`; 0 when it has gone.
void SetPanelSlot(PanelSlot slot, int panel);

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

// ---- panel scaling ----

// Scales a panel by myPanel.Scale; centre non-zero centres it on the display (or its parent),
// 0 puts it under the main panel's menu bar at the main panel's left.
int ResizePanel(int panel, int centre);

// The handles, the panel table and the geometry back to their start-up values.
void ResetScreenPanels();
