#pragma once
// The ambient conditions of the test cell: every measurement tick refreshes the barometric
// pressure, humidity and room temperature (the correction factor reads two of them), and a
// small panel shows them with the intake-air temperature while it is open.

// The ambient readings it refreshes every tick.
#include "bench/Ambient.h"

#include <atomic>

// ---- the panel ("vermb3.uir" panel 1) ----
extern std::atomic<int> Hum_BaroPanel; // 0 while closed

constexpr int kHumBaroPanelTop = 60;
constexpr int kHumBaroPanelLeft = 15;

// Opens the panel (the main menu's humidity entry), or, when it is open already, puts it back
// in its place with fresh language texts and shows it.
void displayVermAirpHumidityP();
// The tick's step: reads the three ambient values and, while the panel is open, shows them with
// the intake-air temperature. Runs on the communication thread.
void UpdateHumBaroPanel();
// Close button: discards the panel. The tick never writes to it afterwards.
int CLOSEBUTTON(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// Title and labels from the language file; a label text breaks at its first '_'.
void BenamingenHumBaroPanel();

// The panel closed (the ambient values have their own reset).
void ResetHumBaro();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterHumBaroCallbacks();
