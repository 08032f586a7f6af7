#pragma once
// Two small dialogs of the main window: the engine identification, whose three lines and date
// describe the curve on the screen, in curve files and in reports, and the about box with the
// program's version.

#include <atomic>

constexpr int kEngineLineMax = 81; // characters of an engine line

extern std::atomic<int> panelHandleMotorGeg; // engine identification, 0 while closed
extern int panelHandleAboutQVM; // about box, 0 while closed
extern char Aboutqvm[84];       // about-box title, from the main screen's language texts

// Opens the engine identification with the lines last taken over (main menu item 32; the
// automatic-test settings call it too).
int SetEngineName(int menuBar, int menuItem, void* callbackData, int panel);
void BenamingenMotorgegevens();
// Its OK: takes the lines over, stamps the date and closes the panel.
int ExitMotorBenamingen(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);

void displayAboutQVM();
int AboutQVM(int menuBar, int menuItem, void* callbackData, int panel); // main menu item 5
int ExitAboutQVM(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);

// Both dialogs closed (their handles 0).
void ResetEngineInfo();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterEngineInfoCallbacks();
