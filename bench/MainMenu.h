#pragma once
// The main menu: what each item opens, the three rules that dim it (windows that run alone, the
// automatic test, the equipment the configuration switches off), the language switch with its
// check marks, and three small main-screen functions kept with the menu: the engine-speed and
// lambda panel, the print of the power curve and the speed simulation.

#include "bench/panels/vermb1.h"

#include <atomic>

// Each item of the bar with the callback name its panel file binds. An item is live only when
// a module has registered a menu callback under that name (its window exists) and nothing holds
// it back; every other item stays dimmed whatever the rules below say.
struct MainMenuEntry {
    int item;
    const char* callback;
};
extern const MainMenuEntry kMainMenuEntries[];
extern const int kMainMenuEntryCount;
// False for an item that must not be picked yet: no module opens its window, or it stays
// held back on purpose (see MainMenu.cpp).
bool MainMenuItemBuilt(int item);

// ---- state ----
extern std::atomic<int> Simulation; // 1 while the speed simulation item is checked

// Main-screen text buffers, filled by the main screen's label filler.
extern char RecIndRealTime[84]; // recorder states, the label of the index display
extern char RecIndRecording[84];
extern char RecIndPause[84];
extern char RecIndPlay[84];
extern char RecIndDblSpeed[84];
extern char RecIndNoData[84];
extern char OpenYourFile[84]; // titles of the file dialogs
extern char SaveYourFile[84];
extern char NoRatioMessage[84];  // the engine-speed panel's ratio needs a speed and a count
extern char PrintFailedText[84]; // the curve print did not come out

// ---- the dimming rules ----
// 1 dims menus Program, View, Settings, Test programs and the fifth menu; 0 undims them.
void DisableMenubarEddyC(int dim);
// The automatic test's set: 1 dims Program, View, Settings and the items 32, 34, 36, 37, 40 and
// 45 and makes the stop item (38) usable; 0 turns all of that round.
void DisableMenubarEddyCexPow(int dim);
// Reads the feature switches of tolv.cfg again and dims the items of equipment switched off.
void SetSettingsForMenubar();

// ---- language ----
// Checks the language item of the language in use (nothing is unchecked).
void LanguageChecked();
int SetLangDutch(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangEnglish(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangFrance(int menuBar, int menuItem, void* callbackData, int panel);
int SetLangGerman(int menuBar, int menuItem, void* callbackData, int panel);

// ---- other items ----
// Switches the check mark of the simulation item and Simulation with it.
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

// The speed simulation off, as at start-up (the menu's texts stay as the language file set them).
void ResetMainMenu();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterMainMenuCallbacks();
