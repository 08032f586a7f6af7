#pragma once
// The power curve in memory: the averaged test point, the one point table that every test
// program fills and every viewer reads, its count, the columns it is plotted from, the engine
// lines that describe it, and the curve file (*.CRV) it is written to and read from.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

// ---- the curve file ----

constexpr int kCurveLineLimit = 81; // characters kept of a header line
// Lines of the file, counted from 1.
constexpr const char* kCurveSettingsTitle = "AutoTest Settings";
constexpr const char* kCurveDataStart = "startofmeas";
constexpr const char* kCurveCommentsMarker = "#Comments:";

// Where the comment section of a curve file's bytes starts: the first line that begins with "#C"
// after the data start (the line "startofmeas", looked for from line 10 on as the reader does),
// because the engine lines and settings before it are the operator's own text and may begin so
// too. A file without a data start is searched from its first line. npos when there is none.
std::size_t CurveCommentsStart(std::string_view bytes);
// The lines after that line, without their line ends (CR LF or LF).
std::vector<std::string> CurveComments(std::string_view bytes);

// Every measured field of every point back to 0, so nothing of one curve reaches the next;
// point 0's hydraulic test block (settings, fluid type, efficiency table) stays.
void ClearTestCurveStruct();

// Writes the curve in memory to `path` (created or replaced whole). 1 when written; 0 when the
// file could not be made or written, after a message naming the path. CurvePath becomes the
// path once written.
int WriteCurveDataToFile(const char* path);

// Reads a curve file into memory; show 1 also puts the curve texts on the screen and plots the
// curve on both graphs in place of what they showed. 1 when read (rows with a value that is no
// finite number are left out, and a message says how many); 0 when the file could not be opened
// or has no column header before its data, after a message: the curve in memory, its graphs and
// CurvePath are then left as they were.
int ReadCurveDataFromFile(const char* path, int show);

// A curve file's listing as the reader takes it, without touching the curve in memory: its
// engine lines (lines 6 to 8, at most kCurveLineLimit characters each) and per data row the
// speed (rpm), torque (Nm) and power (kW) without correction, in file order. At most
// kAutoTestPoints rows; rows with a value that is no finite number are left out and counted.
struct CurveListingRow {
    double Revolutions = 0.0;
    double Torque = 0.0;
    double Power = 0.0;
};
struct CurveListing {
    std::string engineLines[3];
    std::vector<CurveListingRow> rows;
    int skipped = 0;
    bool truncated = false; // the file holds more rows than kAutoTestPoints
};
// False when the bytes hold no curve file's column header before the data (the engine lines are
// filled all the same).
bool ReadCurveListing(std::string_view bytes, CurveListing& listing);

// Both graphs show the curve in memory (points 0 .. ArrayEnd-1, uncorrected) in place of what
// they showed, with its engine lines and date: for a curve put into memory without a file read.
void ShowCurveInMemory();

// The curve in memory emptied (under its lock), its plots and engine lines cleared.
void ResetCurveRecord();
