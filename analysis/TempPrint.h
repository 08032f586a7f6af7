#pragma once
// The temperature print screen: one frozen set of engine values with the operator's
// identification, saved and loaded as a snapshot (".IDN") and printed as a one-page motor report
// under the firm's letterhead.

#include <atomic>
#include <string>
#include <string_view>

extern std::atomic<int> panelPRNTTempScrn; // the print screen; 0 while closed

// A snapshot in the units of its file: torque N m, power kW, pressures of the manifold in mbar.
struct TmpSnapshot {
    double Rpm = 0, Nm = 0, kW = 0, Coolant = 0, OilTemp = 0, AuxTemp = 0, Exhaust1 = 0;
    double Exhaust2 = 0, OilPressure = 0, Humidity = 0, RoomTemp = 0, Barometer = 0;
    double Manifold = 0, Throttle = 0, Manifold2 = 0;
    std::string Date, Time, Ident, Project, Client;
};

// The file's text: an empty line, then per entry a line " KEY" and a line with its value (no line
// end after the last); empty texts are written as "-". Lines end in '\n' here.
std::string FormatSnapshot(const TmpSnapshot& s);
// Reads it back: a line that is a key once its blanks are trimmed gives its value on the next
// line; numbers that are no number read 0, texts keep at most 81 characters; missing keys 0 or "".
TmpSnapshot ParseSnapshot(std::string_view text);

// The F1 button of the temperature screen: loads the print screen (the next tick fills it) with
// today's date and time, or shows it again when it is open.
void OpenTempPrintScreen();
// The tick's one fill of the print screen after F1 (N m, kW, mbar, throttle 0..10).
void PrintPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                    double auxTemp, double manifold, double manifold2, double oilPressure,
                    double throttle);

// The snapshot the print screen shows, and the other way round.
TmpSnapshot TmpSnapshotOfScreen(int panel);
void ShowTmpSnapshot(int panel, const TmpSnapshot& s);
int WriteTmpScrnDataToFile(const char* path);
int ReadTmpScrnDataFromFile(const char* path);

// Fills the motor report panel from the snapshot: the letterhead (or, with the temperature
// print-out option, the manifold pressure in the conditions), the two tables and the units.
void FillMotorReport(int report, const TmpSnapshot& s);

void BenamingenTempPltScreen();
void BenamingenPrintMotorTestReport(int report);

int PrintTmpPrintScrn(int panel, int control, int event, void* data, int e1, int e2);
int SaveTmpScrn(int panel, int control, int event, void* data, int e1, int e2);
int LoadTmpScrn(int panel, int control, int event, void* data, int e1, int e2);
int QuitTempLoptScrn(int panel, int control, int event, void* data, int e1, int e2);

void ResetTempPrint();
void RegisterTempPrintCallbacks();
