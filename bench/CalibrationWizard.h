#pragma once
// The load-cell calibration wizard: the operator captures the unloaded arm's volts, then one or
// three known weights on the calibration arm, step by step; OK stores the calibration, Cancel
// brings the stored one back. A point whose volts or torque do not rise is refused.

#include <string>

// The wizard's panel, "vermb3.uir" panel 3; 0 while closed. Main thread only.
extern int CalibrationPanel;

// A weight point must lie at least this many volts above the point before it (about eight
// steps of the controller's converter), or the torque reader's slope would be noise or
// infinite.
constexpr double kMinCalibrationSpan = 0.01;

// Wizard states: 0 start, 1 zero, 2 weight 1, 3 weight 2, 4 last weight, 5 done.
int CalibrationState();

// Opens the wizard (the main menu's calibration entry).
void displayCallibrpan();
// The panel's callbacks.
int N_ext(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int Calibrate(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int RG_TYPE_OF_CAL(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int TIMER_CALIBRATION(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int ExitVermCallibration(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int CancelVermCallibration(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Title, button captions and the step texts from the language file.
void BenamingenCalibratieS();

// The six step texts, in order: don't place a weight, press Next, place the weight, press
// Calibrate, remove the weight, press OK.
constexpr int kCalStepTextCount = 6;
extern std::string CalStepText[kCalStepTextCount];

// The wizard closed and back at its first step.
void ResetCalibrationWizard();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterCalibrationWizardCallbacks();
