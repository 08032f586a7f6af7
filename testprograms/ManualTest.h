#pragma once
// The semi-automatic power test: while the operator sweeps the engine speed by hand, the
// measurement tick takes one curve point each time the speed passes, steadily and in the chosen
// direction, one of 48 fixed speeds. On the operator's command the points become the curve in
// memory and are plotted. While the test is open its menu bar replaces the main menu bar.

#include "bench/panels/vermb1.h" // the main menu's item numbers
#include "testprograms/autotest.h"

#include <atomic>

struct SemiAutoSettings {
    std::atomic<int> CatchArea{0};      // rpm, half-width of the window a point is taken in
    std::atomic<int> TestDirection{0};  // 0 points on rising speed, 1 on falling speed
    std::atomic<double> StableSec{0.0}; // stability time in ticks of 0.1 s
    std::atomic<int> StableArea{0};     // rpm, half-width of the stability band; arming distance
};
extern SemiAutoSettings Sett;

constexpr const char* kSemiAutoSection = "Semi Autotest Settings";
constexpr int kSemiAutoSpeeds = 48;

// The points taken, in the order taken (Log is in autotest.h), and their count. Changed under
// CurveLock.
extern std::atomic<int> LogCount;
extern std::atomic<int> pstvRPM[kSemiAutoSpeeds]; // arming flag per fixed speed
extern std::atomic<int> pwrcrvlogpanel;           // log panel, 0 while the test is closed
extern std::atomic<int> SemiSettingsPanel;        // settings panel, 0 while closed
extern std::atomic<int> SemiQuestionPanel;        // the closing question, 0 while closed

// The fixed speed i (0..47): 500, then 600 to 9800 in steps of 200.
double SemiAutoSpeed(int i);

// One tick of the test, from the measurement tick while the log panel is loaded: the tick's
// speed, its (corrected) engine torque and power, the coolant temperature and oil pressure.
void SuperViseSemiAutoRPM(double speed, double torque, double power, double coolantTemp,
                          double oilPressure);
// Fills point index of Log from a corrected torque; the caller holds CurveLock.
void SaveToLogArray(int index, double speed, double torque, double power);
void ClearLogArray(); // takes CurveLock
void ReadSett();
bool WriteSett(); // false when tolv.cfg was not rewritten
int key_compare(const void* a, const void* b);
void DisEnableSemiAutoMenu(int dim);
void BenamingenSemiAutoMenu();
void ResetSemiAutoTest(); // the tick's stability state and the run's first-call flag (tests)

int SEMIAUTOTST(int menuBar, int menuItem, void* callbackData, int panel);
int EXIT(int menuBar, int menuItem, void* callbackData, int panel);
int SETTINGS(int menuBar, int menuItem, void* callbackData, int panel);
int PLOTCURVE(int menuBar, int menuItem, void* callbackData, int panel);

int CLOSESEMIAUTO(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int YESBUTTON(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int NOBUTTON(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int AcceptAndClose(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RadioBut05Sec(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int RadioBut10Sec(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int RadioBut15Sec(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int RadioBut20Sec(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int RadioBut100Rpm(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RadioBut150Rpm(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RadioBut200Rpm(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RadioBut250Rpm(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int LOWTOHIGH(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int HIGHTOLOW(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);

// The semi-automatic test's settings, log and panels back to their start-up values.
void ResetManualTest();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterManualTestCallbacks();
