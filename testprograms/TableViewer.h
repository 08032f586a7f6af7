#pragma once
// The two-curve table viewer: two curve files listed side by side as speed, torque and power,
// row by row or re-sampled at a fixed speed step, and the listing read last printed. It reads
// the files itself and never touches the curve in memory.

#include <atomic>
#include <string>
#include <string_view>

// "vermb2.uir" panel 3, 0 while it is not loaded.
extern std::atomic<int> panelTableView;

// The print file, in the program folder: rewritten by every read of either table, so it holds
// the listing read last.
constexpr const char* TablePrintFile = "prntfile.$$$";
// Rows of one file listed at most.
constexpr int kTableViewMaxRows = 2000;
// Re-sampled speeds run from 0 up to below this.
constexpr double kTableViewTopRpm = 18000.0;

// ---- main menu ----
int ViewTables(int menuBar, int menuItem, void* callbackData, int panel);
// Dims the main menu, loads the panel once (sized and centred), labels it and shows it.
void TableViewer();

// ---- panel (commit) ----
int OpenTable1(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int OpenTable2(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int RedisplayFact1(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RedisplayFact2(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int ClearTable1(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int ClearTable2(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PrintTable1(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PrintTable2(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int ExitTableViewer(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);

// Reads one curve file into table 1 or 2 at its step control's step, appending to its list, and
// rewrites the print file with that listing.
void ReadTableDataFromFile(const std::string& path, int table);

// The language texts of the panel.
void BenamingenTableviewer();

// The viewer's state as a fresh program holds it.
void ResetTableViewer();
// Registers the callbacks its panel and the main menu name; the module list calls it.
void RegisterTableViewerCallbacks();
