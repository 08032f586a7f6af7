#pragma once
// Fuel consumption: the tank's scale weighed on every tick into a mass flow (g/s), the specific
// consumption (g/kWh) once a second on the fuel panel with its six-trace chart, the timed
// specific-consumption test with its overview, and the fuel panel's recorder, which records and
// plays back the strip-chart recorder's samples together with the fuel columns.

#include <atomic>

// ---- panels ("fuelcons.uir"), 0 while not loaded ----
extern std::atomic<int> panelFuelConsumption; // the fuel panel
extern std::atomic<int> overviewpanel;        // the test overview
extern std::atomic<int> panelFuelMNUbar;      // the fuel panel's menu bar

// ---- measured values ----
extern std::atomic<double> Fuelweight; // g, the tank weight of the last full second
extern std::atomic<double> grkws;      // g/kWh, live specific consumption (0.001 .. 1000)
extern std::atomic<double> grkwsTst;   // g/kWh, result of the last test; 0 is no result

// ---- test and recorder state ----
extern std::atomic<int> FFtestrunning;   // 1 while a test runs
extern std::atomic<int> FFtestready;     // 1 when the running test is to end with its result
extern std::atomic<int> FFRec;           // 1 while the fuel panel records
extern std::atomic<int> FFPlaying;       // 1 while the fuel panel plays a recording back
extern std::atomic<double> StripchSpeed; // play speed, samples per second

// A test needs more fuel than this on the scale, in grams.
constexpr double kLeastTestFuel = 2000.0;
// The test-time control after every test, seconds.
constexpr double kDefaultTestSeconds = 60.0;

// g/kWh of `grams` burnt in `seconds` at `averageKW`. No result (0) when the power is 0.1 kW or
// less, the time is not positive, or the result is not a number, negative or above 10000.
double SpecificConsumption(double grams, double averageKW, double seconds);

// The smoothed scale reading and the smoothed mass flow, as the tick left them.
double FuelScaleReading();
double FuelGramsPerSecond();

// Opens the fuel panel (the main menu's fuel entry).
void displayFuelConsumption();
// The tick's first step, in every tick whether the panel is open or not: the scale reading,
// the mass flow, the flow-meter indicators and the fuel samples of the recorder.
void CalcAVRgrsec();
// Texts of both panels and of the menu bar from the language file.
void BenamingenFuelconsumptie();
// Shows the result of the test that has just ended.
void ViewSFCTestOverview();

// ---- callbacks (commit unless stated) ----
int FuelMeasurement(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2); // timer, once a second
int FuelStripchTimer(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2); // timer: one recorded sample a tick
int RecordTimeIndicator(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2); // timer
int StartTest(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int StopTst(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int RecordingFF(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PausePlayingFF(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int StopPlayingFF(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int PlayFF(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FastForwardFF(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int FastBackwardFF(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int SetTimeSpeedStripchTim(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int PrintFFstrip(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int ExitFuelcons(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CLOSE_SFCOVW(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int PRINTSFCTESTRES(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
// Menu items: the main menu's fuel entry, the fuel panel's Exit and Calibrate.
int FuelConsumption(int menuBar, int menuItem, void* callbackData, int panel);
int FuelExit(int menuBar, int menuItem, void* callbackData, int panel);
int FuelCalibrate(int menuBar, int menuItem, void* callbackData, int panel);

// The panels closed, no test, nothing weighed.
void ResetFuelConsumption();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterFuelConsumptionCallbacks();
