#pragma once
// The power curve in memory: the averaged test point, the one point table that every test
// program fills and every viewer reads, its count, the columns it is plotted from and the engine
// lines that describe it. The brake command sums into it and the viewers read it; the curve file
// it is written to and read from is testprograms/autotest.

#include <atomic>
#include <mutex>
#include <string>

// One averaged curve point. Torques and powers are held in the current display units (Nm or
// ft-lbs, kW or HP); a point with Revolutions 0 or below is empty.
struct TestPoint {
    double Revolutions = 0.0;         // rpm
    double Torque = 0.0;              // without power correction
    double Power = 0.0;               // without power correction
    double CorrectionFactor = 0.0;    // of the point
    double DinTorque = 0.0;           // corrected
    double DinPower = 0.0;            // corrected
    double OilPressure = 0.0;         // bar (hydraulic mode: fluid pressure)
    double OilTemp = 0.0;             // degC (hydraulic mode: fluid temperature)
    double CoollantTemp = 0.0;        // degC (hydraulic mode: fluid flow)
    double AuxTemp = 0.0;             // degC; air/fuel ratio with ChangeLayout2 1
    double Exhaust1 = 0.0;            // degC
    double Exhaust2 = 0.0;            // degC; air flow in kg/h with ChangeLayout2 1
    double Humidity = 0.0;            // % (memory only, not in the curve file)
    double RoomTemp = 0.0;            // degC
    double BarPress = 0.0;            // mbar
    double ThrottlePos = 0.0;         // 0..10
    double Time = 0.0;                // s, platform timer when the automatic test took the point
    double ManifoldPress = 0.0;       // mbar
    double HydraulicPower = 0.0;      // kW, computed by the report
    double EfficiencyTable[101] = {}; // % per step, point 0 only
    int TestFlow = 0;                 // l/min, point 0 only
    int TestDruk = 0;                 // bar, point 0 only
    int TestOlieT = 0;                // degC, point 0 only
    int TestRpm = 0;                  // rpm, point 0 only
    char Oliesoort[50] = {};          // fluid type, point 0 only
};

constexpr int kAutoTestPoints = 2000;
constexpr int kSemiAutoLogPoints = 100;

// The curve in memory, points 0 .. ArrayEnd-1. While the automatic test runs, the measurement
// tick sums into point logcounter only and raises logcounter after the point is complete, so a
// reader on the main thread may read every point below logcounter.
extern TestPoint AutoTest[kAutoTestPoints];
extern std::atomic<int> ArrayEnd; // number of valid points

// The unsorted points of the semi-automatic test.
extern TestPoint Log[kSemiAutoLogPoints];

// The curve has one owner at a time: the measurement tick while a test runs, the main thread
// otherwise. Whoever changes AutoTest, ArrayEnd or Log holds CurveLock for the change; a reader
// on the other thread copies under it. Never held across a wait for the other thread, a dialog
// or a file write.
extern std::mutex CurveLock;

// The file of the curve in memory: set only when a curve file is loaded or saved (never by a
// strip-chart or settings dialog); the report and the comment saver use it. Guarded by
// CurveLock; empty while the curve in memory has no file.
extern std::string CurvePath;

// ---- the curve as plotted (guarded by CurveLock) ----

// Plot handles, 0 = none: torque and power on the main graph and on the print copy.
extern std::atomic<int> PlotHandleLeftY;
extern std::atomic<int> PlotHandleRightY;
extern std::atomic<int> Print_PlotHandleLeftY;
extern std::atomic<int> Print_PlotHandleRightY;
// Speed, torque and power columns of the curve as plotted (torque and power are the corrected
// or the uncorrected ones, in display units), and the arrays handed to the graphs.
extern double rpmreading[kAutoTestPoints];
extern double nmreadingcorr[kAutoTestPoints];
extern double kwreading[kAutoTestPoints];
extern double hlp2[kAutoTestPoints];
extern double hlp3[kAutoTestPoints];
extern std::atomic<int> HasAutoTestInfo; // 1 when the curve comes with automatic-test settings

// ---- what describes the curve (main thread) ----

constexpr int kEngineLineSize = 82;
constexpr int kDatumSize = 100;
extern char MottxtLine1[kEngineLineSize]; // the three engine lines
extern char MottxtLine2[kEngineLineSize];
extern char MottxtLine3[kEngineLineSize];
extern char datum[kDatumSize]; // date and time of the engine identification

// The curve in memory emptied (under its lock), its plots and engine lines cleared.
void ResetCurveRecord();
