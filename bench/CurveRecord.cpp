// The power curve in memory and its reset.

#include "bench/CurveRecord.h"

#include <algorithm>
#include <iterator>

// Holds the storage for the curve in memory, its plot columns and handles and its engine lines,
// together with the one routine that empties them all. The table, log, count and path are cleared
// under a single hold of CurveLock, so a reader that takes the lock never sees a half-emptied
// curve.
TestPoint AutoTest[kAutoTestPoints];
std::atomic<int> ArrayEnd{0};
TestPoint Log[kSemiAutoLogPoints];
std::mutex CurveLock;
std::string CurvePath;

std::atomic<int> PlotHandleLeftY{0};
std::atomic<int> PlotHandleRightY{0};
std::atomic<int> Print_PlotHandleLeftY{0};
std::atomic<int> Print_PlotHandleRightY{0};
double rpmreading[kAutoTestPoints];
double nmreadingcorr[kAutoTestPoints];
double kwreading[kAutoTestPoints];
double hlp2[kAutoTestPoints];
double hlp3[kAutoTestPoints];
std::atomic<int> HasAutoTestInfo{0};

char MottxtLine1[kEngineLineSize] = "";
char MottxtLine2[kEngineLineSize] = "";
char MottxtLine3[kEngineLineSize] = "";
char datum[kDatumSize] = "";

void ResetCurveRecord() {
    {
        std::lock_guard lock(CurveLock);
        std::fill(std::begin(AutoTest), std::end(AutoTest), TestPoint{});
        std::fill(std::begin(Log), std::end(Log), TestPoint{});
        ArrayEnd = 0;
        CurvePath.clear();
    }
    PlotHandleLeftY = PlotHandleRightY = 0;
    Print_PlotHandleLeftY = Print_PlotHandleRightY = 0;
    for (double* column : {rpmreading, nmreadingcorr, kwreading, hlp2, hlp3})
        std::fill(column, column + kAutoTestPoints, 0.0);
    HasAutoTestInfo = 0;
    // Only a terminator is put in front: the text reads as empty, while the later bytes stay in
    // the array.
    for (char* text : {MottxtLine1, MottxtLine2, MottxtLine3})
        text[0] = '\0';
    datum[0] = '\0';
}
