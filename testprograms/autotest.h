#pragma once
// The curve file (*.CRV) that the power curve in memory is written to and read from, and the
// clearing of the curve's points.

#include "bench/CurveRecord.h"

#include <string>
#include <string_view>
#include <vector>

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
