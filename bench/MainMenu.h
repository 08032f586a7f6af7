#pragma once
// The main menu: what each item opens, the three rules that dim it (windows that run alone, the
// automatic test, the equipment the configuration switches off), the language switch with its
// check marks, and three small main-screen functions kept with the menu: the engine-speed and
// lambda panel, the print of the power curve and the speed simulation.

#include <atomic>

// ---- menus and items of "vermb1.uir" menu bar 3 (other modules address them by number) ----
constexpr int kMenuProgram = 2;
constexpr int kMenuExit = 3;
constexpr int kMenuAbout = 5;
constexpr int kMenuSettings = 6;
constexpr int kMenuSetPoints = 7;
constexpr int kMenuCalibrate = 8;
constexpr int kMenuPID = 9;
constexpr int kMenuLanguage = 10;
constexpr int kMenuLangDutch = 12;
constexpr int kMenuLangEnglish = 13;
constexpr int kMenuLangFrench = 14;
constexpr int kMenuLangGerman = 15;
constexpr int kMenuSimulateRpm = 17;
constexpr int kMenuView = 18;
constexpr int kMenuFuel = 19;
constexpr int kMenuEnergyCalculator = 23;
constexpr int kMenuHeatBalance = 24;
constexpr int kMenuQuorix = 25;
constexpr int kMenuHumidity = 26;
constexpr int kMenuTemperatures = 27;
constexpr int kMenuTestPrograms = 31;
constexpr int kMenuEngineName = 32;
constexpr int kMenuSemiAutoTest = 34;
constexpr int kMenuAutoTestSettings = 36;
constexpr int kMenuStartAutoTest = 37;
constexpr int kMenuStopAutoTest = 38;
constexpr int kMenuDurationTest = 40;
constexpr int kMenuTestReports = 45;
constexpr int kMenuExtra = 46;
constexpr int kMenuEnergyRecorder = 47;
constexpr int kMenuEnergyFlow = 48;
constexpr int kMenuTables = 49;
constexpr int kMenuLogViewer = 50;
constexpr int kMenuDurationLoadTest = 51;
constexpr int kMenuEngineLoadTest = 52;
constexpr int kMenuCurveEditor = 53;
constexpr int kMenuHourMeter = 54;
constexpr int kMenuRpmLambda = 55;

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

// ---- engine-speed and lambda panel ("vermb1.uir" panel 7, child of the main panel) ----
constexpr int kRpmLambdaPanelNumber = 7;
constexpr int kRpmLambdaPulses = 15;        // pulses per 360 degrees
constexpr int kRpmLambdaMeasuredSpeed = 16; // engine speed, rpm
constexpr int kRpmLambdaCloseButton = 2;
constexpr int kRpmLambdaRatioButton = 5;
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
