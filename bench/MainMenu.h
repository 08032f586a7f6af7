#pragma once
// The main menu: what each item opens (the item table and the three rules that dim it are in
// MenuBar, so that the windows that dim it need not include the menu), the language switch with
// its check marks, and three small main-screen functions kept with the menu: the engine-speed and
// lambda panel, the print of the power curve and the speed simulation.

// Its items, their dimming rules and the texts it shares with other windows.
#include "bench/MainScreenTexts.h"
#include "bench/MenuBar.h"
#include "bench/panels/vermb1.h"

// ---- state ----

// Main-screen text buffers, filled by the main screen's label filler.
extern char NoRatioMessage[84];  // the engine-speed panel's ratio needs a speed and a count
extern char PrintFailedText[84]; // the curve print did not come out

// ---- language ----
// Checks the language item of the language in use (nothing is unchecked).
void LanguageChecked();
int SetLangDutch(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangEnglish(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangFrance(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangGerman(int menuBar, int menuItem, void* callbackData, int panel);

// ---- other items ----
// Switches the check mark of the simulation item and the speed simulation with it.
int SIMULATE_RPM(int menuBar, int menuItem, void* callbackData, int panel);

// ---- engine-speed and lambda panel (a child of the main panel) ----
int ENG_RPM_LAM(int menuBar, int menuItem, void* callbackData, int panel);
int CLOSE_TKM_PANEL(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
// Takes the engine/drum speed ratio from the measured engine speed and the frame's speed
// count, and stores it.
int AUTO_RATIO(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

// ---- printing the power curve (main-screen button) ----
int PrintPwrCurve(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// ---- tool-tip hooks: called at fixed places, nothing to do ----
void EnableToolTipsPanel1(int panel);
void EnableToolTipsPanel2(int panel);
void EnableToolTipsPanel3(int panel);
void EnableToolTipsPanel4(int panel);
void EnableToolTipsPanel5(int panel);
void SetBalloonsLanguage(int panel);

// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterMainMenuCallbacks();
