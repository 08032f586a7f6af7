#pragma once
// Routines and records of modules that are not written yet, in the minimal form that the
// modules already written need. Each moves to its own module when that module is written.

#include <atomic>
#include <cstdint>

// The main screen's handles, the panel table, the hour meter and ResizePanel moved to the
// start-up module; included here so that the modules written against this file still build.
#include "bench/vermban1.h"
// The calibration records and the correction factor have their own modules now.
#include "analysis/HumBaro.h"
#include "bench/Calibration.h"
#include "bench/PowerCorrection.h"

// The display units, the main screen's mode callbacks and the torque controller have their own
// modules now.
#include "bench/ControlModes.h"
#include "bench/TorqueControl.h"

// ---- hydraulic pump test mode ----
struct HydraulicData {
    std::atomic<int> HydrPanel{0};
    std::atomic<int> ShowHydraulic{0};
    std::atomic<int> AltBenchSetup{0};
    std::atomic<double> PumpLoss{0.0};           // kW, added to the engine power
    std::atomic<double> HydrPowerKW{0.0};        // hydraulic power, kW
    std::atomic<double> HydrEfficiency{0.0};     // pump efficiency, %
    std::atomic<double> HydrEfficiencyPrev{0.0}; // its smoothing state
    // The hydraulic test settings a curve file carries (main thread only).
    std::uint32_t TestFlowSet = 0;    // l/min
    std::uint32_t TestDrukSet = 0;    // bar
    std::uint32_t TestOlieTSet = 0;   // degC
    std::uint32_t TestWerkRPMSet = 0; // rpm
    char TestOliesoortSet[51] = {};   // fluid type
};
extern HydraulicData Hydr;

// ---- coolant-flow sensor ----
struct WaterFlowSensorSettings {
    std::atomic<double> PulsesPerLitre{0.0};
    std::atomic<double> KfactorSensor{0.0};
};
extern WaterFlowSensorSettings WaterFlow;

// The curve graph's axes have their own module now.
#include "testprograms/CurveGraph.h"

// ---- TCP link ----
extern int ServerConnected;
extern int Clientconnected;
void TCPregisterServer();
void TCPregisterClient();
// Closing a running role before another registers, so a re-applied configuration never
// registers port 6000 twice.
void TCPunregisterServer();
void TCPdisconnectClient();

// ---- controller PID settings ----
// The PID records have their own header now.
#include "bench/PIDSettings.h"

// ---- engine-load test: the stage torques the torque controller follows ----
struct EngineLoadRow {
    std::atomic<double> Torque{0.0}; // Nm, the stage's torque set point
};
struct EngineLoadTable {
    EngineLoadRow Row[11];          // stages 1..10; 0 is a work record
    std::atomic<int> Running{0};    // 1 while the test runs
    std::atomic<int> CurrentRow{0}; // stage being run, 1..10
};
extern EngineLoadTable EngineLoad;

// The speed set point, the automatic test's averaging state and the measurement tick have
// their own modules now.
#include "bench/BrakeCommand.h"
#include "bench/MeasurementTick.h"

// ---- test run flags ----
// The automatic and semi-automatic power tests have their own modules now.
#include "testprograms/AutoPowerTest.h"
#include "testprograms/ManualTest.h"
extern std::atomic<int> TableTestRun; // 1 while a duration (table) test runs
struct DurationLoadState {
    std::atomic<int> Running{0};
};
extern DurationLoadState DurationLoad;

// ---- settings dialog ----
extern std::atomic<int> GeneralPanelHandle; // general tab of the settings dialog, 0 when closed

// ---- PT100 transmitter ranges: [0] 0-5 V, [1] 1-5 V ----
struct PT100Range {
    std::atomic<double> minVoltage{0.0};
    std::atomic<double> maxVoltage{0.0};
    std::atomic<double> minTemp{0.0};
    std::atomic<double> maxTemp{0.0};
};
extern PT100Range PT100[2];

// The main menu, its dimming rules and the main screen's text buffers have their own module now.
#include "bench/MainMenu.h"
// The about box's title has its module now.
#include "bench/EngineInfo.h"

// ---- hydraulic pump test mode ----
void Read_Hydraulic_Settings();

// ---- TCP link ----
void CheckTCPreg();

// ---- coolant-flow and PT100 settings ----
void ReadInductiveWaterFlowSettings();
int ReadPT100Settings(); // 1 when PT100Config.ini was read

// ---- temperature and pressure screen ----
int ViewTemperatures1(int menuBar, int menuItem, void* callbackData, int panel);

// ---- fuel consumption: the tick's first step ----
void CalcAVRgrsec();

// ---- hydraulic pump readers ----
void Get_Druk(double* out); // fluid pressure, bar
void Get_OilT(double* out); // fluid temperature, degC
void Get_Flow(double* out); // fluid flow, l/min

// ---- duration test ----
double SuperViseTableTest(double throttlePos); // returns the speed set point, rpm

// ---- duration-load test ----
struct DurationLoadRow {
    std::atomic<double> RowRpm{0.0};    // speed set point, rpm
    std::atomic<double> RowTorque{0.0}; // torque set point, Nm
};
extern DurationLoadRow DLV_Active; // the row being run
void PI_Throttle_for_Torque();

// ---- engine-load test ----
void SuperViseEngineLoadTableTest();

// ---- energy balance ----
int GetRPMcontrolValues(double* rpmSetpoint);
void ProcessEnergyBalance();

// The strip-chart recorder has its own module now.
#include "bench/StripChart.h"

// ---- fuel consumption panel ----
extern std::atomic<int> panelFuelConsumption; // the fuel panel, 0 while closed
extern std::atomic<double> Fuelweight;        // g, the tank weight of the last full second

// ---- temperature screen and its print screen ----
extern std::atomic<int> Temp1Meas;  // 1 while the screen is open
extern std::atomic<int> TMPPlaying; // 1 while it replays a log
extern std::atomic<int> TMPPause;   // 1 while a replay is paused
extern std::atomic<int> F1TempPrn;  // 1: print the next tick's values
void DisplayPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                      double auxTemp, double manifold, double manifold2, double oilPressure,
                      double throttle, double remotePot, double exhaust1, double exhaust2);
void PrintPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                    double auxTemp, double manifold, double manifold2, double oilPressure,
                    double throttle);

// ---- TCP link ----
struct EngineValues;
void TCPSendToClientString(EngineValues* record);
// The fuel message to a connected client: speed, torque, power, g/s, g/kWh, weight.
void TCPSendString(double rpm, double torque, double power, double gramsPerSecond,
                   double gramsPerKWh, double weight);
