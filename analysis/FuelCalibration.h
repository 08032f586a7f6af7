#pragma once
// The fuel-scale calibration wizard: a zero reading of the empty scale and a span reading with
// the calibration weight (the configuration's "FuelWT") give the scale's gain; OK stores it
// with the load-cell and flow-meter settings in the fuel calibration file. Opened from the fuel
// panel's Settings menu.

#include <atomic>
#include <string>

// The wizard's panel, "fuelcons.uir" panel 1; 0 while closed. Main thread only.
extern int panelFuelCalibration;
// The step that the next press of Next shows, 1..5 (and on beyond 5, where Next does nothing).
extern int FuelCalStep;
// Raw readings (volts x 100) of the last Calibrate on the empty scale and with the weight.
extern double FuelZeroReading;
extern double FuelSpanReading;
// Span of the last accepted calibration, raw units.
extern std::atomic<double> NmMinMax_FF;

// The span must be at least this many raw units (10 mV, about eight steps of the converter),
// or the gain would be noise or infinite.
constexpr double kMinFuelSpan = 1.0;

// The six step texts, in order: don't load the scale, press Next, press Calibrate, place the
// weight, remove the weight, press OK.
constexpr int kFuelCalStepTexts = 6;
extern std::string FuelCalStepText[kFuelCalStepTexts];

// One raw scale reading into *reading; false, with *reading as it was, when there is none (the
// controller link off or not answering).
bool FFCalibrate(double* reading);

// Opens the wizard at step 1.
void displayFuelCalibration();
// Closes the wizard without storing anything (the fuel panel closes).
void CloseFuelCalibration();
// Texts of the wizard and its steps from the language file.
void BenamingenCalibratieF();

int FuelCalibratieN_ext(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int Fuel_Calibrate(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int ExitFuelCalibration(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int CancelFuelCalibration(int panel, int control, int event, void* callbackData, int eventData1,
                          int eventData2);
int CHECKBOX_USE_FLOW(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);

// The wizard closed and back at step 1.
void ResetFuelCalibration();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterFuelCalibrationCallbacks();
