#pragma once
// The curve editor: a power curve typed by hand as a table of speed, torque and power, copied
// into the curve in memory to be saved as a curve file or previewed, and filled from a curve file
// that the editor or the semi-automatic test wrote (a measured curve is not opened).

#include <atomic>

// The preview panel ("vermb6.uir" panel 6), 0 while it is not loaded.
extern std::atomic<int> previewpnl;

// Rows the table holds at most: the curve in memory has no room for more.
constexpr int kEditorMaxRows = 2000;

// ---- main menu ----
int CURVE_EDIT(int menuBar, int menuItem, void* callbackData, int panel);
// Loads the editor once into its panel slot, sized and centred, and shows it.
void LoadCurveEditor();
// The editor's and the preview's texts in the chosen language; nothing while the panel is
// closed.
void BenamingenCurveEditor();
void BenamingenCurvePreview();

// ---- editor panel (commit unless said otherwise) ----
int EXIT_CURVE_EDITOR(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Value changed: the power of the edited row.
int TABLE_CURVE(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int NEWRECORD(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int DELETE_RECORD(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int OPEN_MAN_CURVE(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int SAVE_MAN_CURVE(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CLEAR_TABLE(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PREVIEW_CURVE(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// ---- preview panel ----
int CLOSE_PREVIEW(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// Copies the table into the curve in memory (in the display units) and shows it on the main
// graph; returns the number of rows, 0 when the table is empty or holds a value that is no
// finite number (nothing is copied then).
int GetCurveFromTable();
// Fills the table from the curve in memory.
void PutCurveInEditTable();

// The editor's state as a fresh program holds it.
void ResetCurveEditor();
// Registers the callbacks its panel file and the main menu name; the module list calls it.
void RegisterCurveEditorCallbacks();
