#pragma once
// The panel model: panels loaded by number from panel files, controls addressed by number,
// values and attributes, menus, graphs, strip charts, timers, per-thread event loops and popups.
// Plain C++, no toolkit: a front end (platform/ui/frontend.h) draws the model and feeds the
// operator's input back as events.
//
// Rules every call keeps:
// - Returns >= 0 on success, a negative ERR_* code on failure (uiconst.h).
// - Setting a value or attribute from code never fires a callback.
// - Panel and menu-bar handles are positive and never reused within a run; 0 means "not
//   loaded". Any call on 0, a negative or a discarded handle returns ERR_INVALID_HANDLE and
//   does nothing.
// - Every call is safe from any thread and takes only short internal locks: a call from one
//   thread onto another thread's panel never waits for that thread.
// - A panel belongs to the thread that loaded it: its callbacks and timer ticks run in that
//   thread's event loop (runUserInterface / processSystemEvents).
// - Timers (timer controls, ATTR_INTERVAL / ATTR_ENABLED, settable from any thread) tick on the
//   grid enable-time + k * interval, one tick at a time per loop, earliest deadline first. A
//   deadline that passes while the loop is busy gives one late tick as soon as it is free; the
//   deadlines missed beyond that one are dropped, never delivered as a burst. Once a disable
//   returns no tick of that timer starts any more (one already running finishes).

#include "platform/ui/uiconst.h"

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ui {

// ---- callbacks ----
// Control callbacks, timer callbacks included.
using CtrlCallback = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                             int eventData2);
using PanelCallback = int (*)(int panel, int event, void* callbackData, int eventData1,
                              int eventData2);
using MenuCallback = int (*)(int menuBar, int menuItem, void* callbackData, int panel);

// The named-callback registry that panel files bind against. Each module registers its
// callbacks (by the names its panel files use) before loading its panels; a control keeps the
// function its name had when the panel was loaded. A name still unknown then is looked up again
// when an event arrives; an event for a name never registered is dropped with one warning on
// stderr.
void registerCallback(const std::string& name, CtrlCallback fn);
void registerCallback(const std::string& name, PanelCallback fn);
void registerCallback(const std::string& name, MenuCallback fn);
CtrlCallback findCtrlCallback(const std::string& name);
PanelCallback findPanelCallback(const std::string& name);
MenuCallback findMenuCallback(const std::string& name);

// ---- panel files ----
// Panel files are JSON files named after the panel-file names the program uses: "vermb1.uir"
// is <panel folder>/vermb1.json (matched case-insensitively). The panel folder defaults to
// "panels" under the working folder, which start-up makes the program folder. Format:
// platform/ui/PANELS.md.
void setPanelFolder(const std::string& folder);
std::string panelFolder();
// The message of the last failed load on the calling thread, naming the file, the panel and the
// control ("vermb1.json: panel 11, control 7: unknown kind \"metre\"").
std::string lastError();
// Checks a whole panel file; OK or ERR_* with lastError() set.
int validatePanelFile(const std::string& uirName);
// Text of an error code.
const char* errorString(int code);

// A text of a panel or menu bar that its panel file ties to a key of the language files
// ("langKey"); the program's labeller puts the key's text there.
struct LanguageKey {
    enum class Target {
        PanelTitle,
        ControlLabel,
        ControlText, // value of a text control, caption of a button
        ListItem,    // label of item `index` (from 0) of a ring or list; its value is kept
        TableColumn, // title of column `index` (from 1)
        TabPage,     // label of page `index` (from 0)
        AxisName,    // name of axis `index` (AXIS_X, AXIS_LEFT_Y, AXIS_RIGHT_Y)
        MenuItem,    // name of menu or item `ctrl` of a menu bar
        TraceName    // name of trace `index` (from 1) of a strip chart, as its legend shows it
    };
    std::string key;
    Target target = Target::ControlLabel;
    int ctrl = 0;
    int index = 0;
    int handle = 0; // the panel or menu bar the text belongs to
};
// The keys of a loaded panel (its title's, then its controls' in drawing order), followed by
// those of the panels of its tab pages, or of a menu bar, in `keys`. A page inserted as a copy
// of a panel keeps the keys of its controls.
int getPanelLanguageKeys(int panel, std::vector<LanguageKey>& keys);
int getMenuBarLanguageKeys(int menuBar, std::vector<LanguageKey>& keys);

// ---- panels ----
// Loads panel `panelNumber` of `uirName` as a top-level panel (parent 0) or as a child of
// `parent`; returns the new handle (> 0) or an error. The panel is hidden until displayed.
int loadPanel(int parent, const std::string& uirName, int panelNumber);
// Discards the panel with its children, tab pages and timers. Safe from inside one of the
// panel's own callbacks. Every later call on the handle fails.
int discardPanel(int panel);
// Shows the panel and raises it; on a shown panel it only raises it.
int displayPanel(int panel);
int hidePanel(int panel);
// Every value back to the panel file's initial value (lists and tables keep their items).
int defaultPanel(int panel);

int setPanelAttribute(int panel, int attr, double value);
int setPanelAttribute(int panel, int attr, std::string_view text);
template <class T>
requires std::is_arithmetic_v<T>
int setPanelAttribute(int panel, int attr, T value) {
    return setPanelAttribute(panel, attr, static_cast<double>(value));
}
int getPanelAttribute(int panel, int attr, double& value);
int getPanelAttribute(int panel, int attr, std::string& text);
int getPanelAttribute(int panel, int attr, int& value);

// Panel callback, bound by name in the panel file or set here.
int installPanelCallback(int panel, PanelCallback fn, void* callbackData);

// Display size in pixels, as the front end reports it (scripted in tests).
int getScreenSize(int& width, int& height);
// The part of the display that windows may cover (without task bars and docks).
int getScreenWorkArea(int& width, int& height);

// Modal popup panel: shows a loaded panel above all others; the operator can use no other
// panel until it is removed. The call does not wait: the caller goes on running.
int installPopup(int panel);
int removePopup(int panel);

// ---- controls: values ----
// Numerics, meters, gauges, slides, knobs: double (integer numerics truncate). LEDs, check
// boxes, radio buttons, switches, toggles: 0/1. Strings, text messages, passwords: text. Text
// box: the whole text, lines joined by '\n'. Rings and lists: the current item's value (set
// selects the first item holding that value). Tabs: the active page index. Tables and the
// drawing kinds have no value (ERR_NOT_SUPPORTED).
int setCtrlVal(int panel, int ctrl, double value);
int setCtrlVal(int panel, int ctrl, std::string_view text);
template <class T>
requires std::is_arithmetic_v<T>
int setCtrlVal(int panel, int ctrl, T value) {
    return setCtrlVal(panel, ctrl, static_cast<double>(value));
}
int getCtrlVal(int panel, int ctrl, double& value);
int getCtrlVal(int panel, int ctrl, std::string& text);
// Integer reads truncate toward zero, clamp to the type's range and read NaN as 0.
int getCtrlValInt(int panel, int ctrl, long long& value);
template <std::integral T> int getCtrlVal(int panel, int ctrl, T& value) {
    long long v = 0;
    int rc = getCtrlValInt(panel, ctrl, v);
    if (rc >= 0) {
        using L = std::numeric_limits<T>;
        if constexpr (std::is_same_v<T, bool>) {
            value = v != 0;
        } else if constexpr (std::is_signed_v<T>) {
            value = v < static_cast<long long>(L::min())   ? L::min()
                    : v > static_cast<long long>(L::max()) ? L::max()
                                                           : static_cast<T>(v);
        } else {
            value = v < 0 ? T(0)
                    : static_cast<unsigned long long>(v) > static_cast<unsigned long long>(L::max())
                        ? L::max()
                        : static_cast<T>(v);
        }
    }
    return rc;
}
// A control's value as a number, 0 when it cannot be read: for code that only reads a value.
inline double ctrlNum(int panel, int ctrl) {
    double v = 0.0;
    getCtrlVal(panel, ctrl, v);
    return v;
}
inline int ctrlInt(int panel, int ctrl) {
    int v = 0;
    getCtrlVal(panel, ctrl, v);
    return v;
}

// ---- controls: attributes ----
int setCtrlAttribute(int panel, int ctrl, int attr, double value);
int setCtrlAttribute(int panel, int ctrl, int attr, std::string_view text);
template <class T>
requires std::is_arithmetic_v<T>
int setCtrlAttribute(int panel, int ctrl, int attr, T value) {
    return setCtrlAttribute(panel, ctrl, attr, static_cast<double>(value));
}
int getCtrlAttribute(int panel, int ctrl, int attr, double& value);
int getCtrlAttribute(int panel, int ctrl, int attr, std::string& text);
int getCtrlAttribute(int panel, int ctrl, int attr, int& value);
// Puts one attribute back to the panel file's value (e.g. ATTR_CMD_BUTTON_COLOR).
int defaultCtrlAttribute(int panel, int ctrl, int attr);
// Rectangle of the control together with its label.
int getCtrlBoundingRect(int panel, int ctrl, int& top, int& left, int& height, int& width);
// The control with the input focus.
int setActiveCtrl(int panel, int ctrl);
int getActiveCtrl(int panel); // control number, or an error
int installCtrlCallback(int panel, int ctrl, CtrlCallback fn, void* callbackData);
// Creates a control at run time (canvas, text message, ...); returns its number (above every
// number of the panel file) or an error.
int newCtrl(int panel, int kind, std::string_view label, int top, int left, int width, int height);
int discardCtrl(int panel, int ctrl);

// Meter and gauge colour ramp.
struct ColorMapEntry {
    double value = 0;
    int color = 0;
};
int setColorRamp(int panel, int ctrl, const std::vector<ColorMapEntry>& entries, int colorAbove,
                 bool interpolate);
int getColorRamp(int panel, int ctrl, std::vector<ColorMapEntry>& entries, int& colorAbove,
                 bool& interpolate);

// ---- rings and lists (items counted from 0) ----
// index -1 appends. An item's value is a number or a text.
int insertListItem(int panel, int ctrl, int index, std::string_view label, double value);
int insertListItem(int panel, int ctrl, int index, std::string_view label, std::string_view value);
int deleteListItem(int panel, int ctrl, int index, int count); // count -1: to the end
int clearListCtrl(int panel, int ctrl);
int getNumListItems(int panel, int ctrl, int& count);
int getCtrlIndex(int panel, int ctrl, int& index); // -1 when the list is empty
int setCtrlIndex(int panel, int ctrl, int index);
int getLabelFromIndex(int panel, int ctrl, int index, std::string& label);
int getValueFromIndex(int panel, int ctrl, int index, double& value);
int getValueFromIndex(int panel, int ctrl, int index, std::string& value);
int getIndexFromValue(int panel, int ctrl, double value, int& index);
int getIndexFromValue(int panel, int ctrl, std::string_view value, int& index);
int replaceListItem(int panel, int ctrl, int index, std::string_view label, double value);
int replaceListItem(int panel, int ctrl, int index, std::string_view label, std::string_view value);

// ---- text boxes (lines counted from 0) ----
int resetTextBox(int panel, int ctrl, std::string_view text);      // "" empties it
int appendTextBoxLine(int panel, int ctrl, std::string_view line); // an empty line is a line
int insertTextBoxLine(int panel, int ctrl, int index, std::string_view line); // -1 appends
int deleteTextBoxLine(int panel, int ctrl, int index); // -1 deletes the last line
int getNumTextBoxLines(int panel, int ctrl, int& count);
int getTextBoxLine(int panel, int ctrl, int index, std::string& line);

// ---- tables (rows and columns counted from 1) ----
struct Cell {
    int row = 1;
    int column = 1;
};
// Rows that the program keeps itself, shown read-only in a table's columns: the front end asks
// only for the cells it draws, so a table of a hundred thousand rows holds no cell records. A
// source never changes once given (a new content is a new source); it is read from any thread.
class TableSource {
  public:
    virtual ~TableSource() = default;
    virtual int rows() const = 0;
    // Cells counted from 1: a number column's value, a text column's text.
    virtual double number(int row, int column) const = 0;
    virtual std::string text(int row, int column) const = 0;
};
// The table shows the source's rows instead of its own (which are dropped); nullptr leaves it
// empty again. While a source is set, the table's rows can be read but not edited.
int setTableSource(int panel, int ctrl, std::shared_ptr<const TableSource> source);
int insertTableRows(int panel, int ctrl, int beforeRow, int count); // beforeRow -1 appends
int deleteTableRows(int panel, int ctrl, int row, int count);       // count -1: to the end
int getNumTableRows(int panel, int ctrl, int& rows);
int getNumTableColumns(int panel, int ctrl, int& columns);
int setTableCellVal(int panel, int ctrl, Cell cell, double value);
int setTableCellVal(int panel, int ctrl, Cell cell, std::string_view text);
int getTableCellVal(int panel, int ctrl, Cell cell, double& value);
int getTableCellVal(int panel, int ctrl, Cell cell, std::string& text);
// Items of a ring cell.
int setTableCellRingItems(int panel, int ctrl, Cell cell, const std::vector<std::string>& items);
int setTableCellAttribute(int panel, int ctrl, Cell cell, int attr, int value);
int getTableCellAttribute(int panel, int ctrl, Cell cell, int attr, int& value);
// Every cell of rows first.row..last.row and columns first.column..last.column.
int setTableCellRangeAttribute(int panel, int ctrl, Cell first, Cell last, int attr, int value);
int setTableColumnAttribute(int panel, int ctrl, int column, int attr, double value);
int setTableColumnAttribute(int panel, int ctrl, int column, int attr, std::string_view text);
int getTableColumnAttribute(int panel, int ctrl, int column, int attr, int& value);
int getTableColumnAttribute(int panel, int ctrl, int column, int attr, std::string& text);
int getActiveTableCell(int panel, int ctrl, Cell& cell);
int setActiveTableCell(int panel, int ctrl, Cell cell);

// ---- pictures ----
int displayImageFile(int panel, int ctrl, std::string_view path); // "" clears

// ---- tab controls (pages counted from 0) ----
// Inserts a copy of a loaded panel as a page (same control numbers, values and callbacks; the
// source may then be discarded). index -1 appends. Returns the page index.
int insertPanelAsTabPage(int panel, int tabCtrl, int index, int sourcePanel);
int deleteTabPage(int panel, int tabCtrl, int index, int count); // count -1: to the end
int getNumTabPages(int panel, int tabCtrl, int& count);
// A page's own panel handle, which every panel and control call accepts.
int getPanelHandleFromTabPage(int panel, int tabCtrl, int index, int& pagePanel);
int setTabPageLabel(int panel, int tabCtrl, int index, std::string_view label);
int getTabPageLabel(int panel, int tabCtrl, int index, std::string& label);

// ---- graphs ----
// Plots a line through n points on the graph's active y axis (ATTR_ACTIVE_YAXIS, left by
// default); returns a plot handle (> 0, unique on the graph) or an error.
int plotXY(int panel, int graph, const double* x, const double* y, int n, int color,
           int style = LINE_SOLID, int thickness = 1);
// Replaces a plot's y values in place (n must equal its point count); the handle is kept.
int replacePlotYData(int panel, int graph, int plot, const double* y, int n);
int deleteGraphPlot(int panel, int graph, int plot); // plot -1: every plot
int setPlotAttribute(int panel, int graph, int plot, int attr, int value);
int getPlotAttribute(int panel, int graph, int plot, int attr, int& value);
int getPlotData(int panel, int graph, int plot, std::vector<double>& x, std::vector<double>& y);
int setAxisScalingMode(int panel, int graph, int axis, int mode, double min, double max);
// Mode and the range actually shown, also when the axis is scaled automatically.
int getAxisScalingMode(int panel, int graph, int axis, int& mode, double& min, double& max);
int getAxisRange(int panel, int graph, int axis, double& min, double& max);
int setAxisAttribute(int panel, int graph, int axis, int attr, double value);
int setAxisAttribute(int panel, int graph, int axis, int attr, std::string_view text);
int getAxisAttribute(int panel, int graph, int axis, int attr, int& value);
int getAxisAttribute(int panel, int graph, int axis, int attr, std::string& text);
// Cursors 1 and 2; y in left-axis units. The operator places them (input::moveGraphCursor).
int getGraphCursor(int panel, int graph, int cursor, double& x, double& y);
int setGraphCursor(int panel, int graph, int cursor, double x, double y);

// ---- strip charts (traces counted from 1; their number comes from the panel file) ----
// Appends values in trace order: n must be a multiple of the trace count (one point to every
// trace per group).
int plotStripChart(int panel, int chart, const double* values, int n);
int clearStripChart(int panel, int chart);
int setTraceAttribute(int panel, int chart, int trace, int attr, double value);
int setTraceAttribute(int panel, int chart, int trace, int attr, std::string_view text);
int getTraceAttribute(int panel, int chart, int trace, int attr, int& value);
int getTraceAttribute(int panel, int chart, int trace, int attr, std::string& text);
// The points a trace holds (at most points-per-screen), oldest first.
int getStripChartPoints(int panel, int chart, int trace, std::vector<double>& points);

// ---- canvas (kept as a list of drawing commands; pens via ATTR_PEN_*) ----
struct Point {
    int x = 0;
    int y = 0;
};
struct Rect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
};
int canvasClear(int panel, int ctrl);
int canvasDrawPoly(int panel, int ctrl, const Point* points, int n, bool closed, int drawMode);
int canvasDrawRect(int panel, int ctrl, Rect rect, int drawMode);
int canvasDrawLine(int panel, int ctrl, Point from, Point to);
// Text with its top-left corner at `at`, application font, transparent background.
int canvasDrawText(int panel, int ctrl, std::string_view text, Point at);
// Draws a bitmap whole, in its own size, with its top-left corner at `at`.
int canvasDrawBitmap(int panel, int ctrl, int bitmap, Point at);
// Bitmaps are kept by file; the front end decodes them when it draws.
int getBitmapFromFile(std::string_view path, int& bitmap);
int discardBitmap(int bitmap);

// ---- menus ----
// Loads a menu bar onto a panel (panel 0: a standalone bar for popup menus); returns its handle.
int loadMenuBar(int panel, const std::string& uirName, int menuBarNumber);
int discardMenuBar(int menuBar);
// The bar on a panel, 0 when none.
int getPanelMenuBar(int panel);
// Puts a loaded bar on a panel (0 takes it off). A bar taken off stays loaded with its handle.
int setPanelMenuBar(int panel, int menuBar);
// Menus and items share one id space per bar.
int setMenuBarAttribute(int menuBar, int menuOrItem, int attr, double value);
int setMenuBarAttribute(int menuBar, int menuOrItem, int attr, std::string_view text);
template <class T>
requires std::is_arithmetic_v<T>
int setMenuBarAttribute(int menuBar, int menuOrItem, int attr, T value) {
    return setMenuBarAttribute(menuBar, menuOrItem, attr, static_cast<double>(value));
}
int getMenuBarAttribute(int menuBar, int menuOrItem, int attr, int& value);
int getMenuBarAttribute(int menuBar, int menuOrItem, int attr, std::string& text);
int installMenuCallback(int menuBar, int item, MenuCallback fn, void* callbackData);
// Runs menu `menuId` of the bar as a popup at (top, left) of the panel, modally. Returns the
// chosen item (after running its callback) or 0 when dismissed.
int runPopupMenu(int menuBar, int menuId, int panel, int top, int left);

// ---- mouse ----
// Last known mouse position relative to the control's top-left corner (panel-relative when
// ctrl is 0).
int getRelativeMouseState(int panel, int ctrl, int& x, int& y, bool* leftDown = nullptr,
                          bool* rightDown = nullptr);

// ---- event loops ----
// Runs the calling thread's event loop until quitUserInterface is called in it; returns the
// code given to quitUserInterface. Blocks idle without spinning.
int runUserInterface();
// Ends the calling thread's innermost runUserInterface (from inside a callback).
void quitUserInterface(int code = 0);
// Runs what is pending in the calling thread's loop (events and due timer ticks) and returns.
// A callback active on the stack is never entered again.
int processSystemEvents();
// Lets the front end draw pending changes now.
int processDrawEvents();
// Identifies the calling thread's loop; quitLoop ends a loop from any thread.
int currentLoopId();
void quitLoop(int loopId, int code = 0);
// The loop of the thread that loaded the panel, or ERR_INVALID_HANDLE.
int panelLoopId(int panel);

// ---- popups: each blocks the calling thread until answered (from either thread) ----
int messagePopup(std::string_view title, std::string_view text);
// Returns ANSWER_YES (first button) or ANSWER_NO.
int confirmPopup(std::string_view title, std::string_view text, std::string_view yesLabel = "Yes",
                 std::string_view noLabel = "No");
// OK with the answer (at most maxLength characters), or ERR_CANCELLED.
int promptPopup(std::string_view title, std::string_view text, int maxLength, std::string& answer);
struct FileSelectRequest {
    std::string startFolder; // as stored: backslashes allowed
    std::string defaultName; // pattern or proposed name: "*.CRV", "EnergyBal 3000RPM.csv"
    std::string typeList;    // ";"-separated patterns, "" for none
    std::string title;
    int mode = FILE_LOAD;           // FILE_LOAD or FILE_SAVE
    bool restrictExtension = false; // only matching files; a typed name gets the extension
    bool restrictFolder = false;
    bool allowCancel = true;
    bool allowNewFolders = false;
};
// FILE_NONE_SELECTED (path emptied), FILE_EXISTING or FILE_NEW.
int fileSelectPopup(const FileSelectRequest& request, std::string& path);

// ---- printing, bitmaps, clipboard, cursor ----
struct PrintOptions {
    bool withDialog = false; // show the print dialog (the operator may cancel)
    bool scaleToPage = true; // fill the page in one direction, aspect ratio kept
};
// OK, ERR_CANCELLED or ERR_FAILED. The panel need not be displayed.
int printPanel(int panel, const PrintOptions& options = {});
// Several panels as the pages of one print job: the print dialog (when asked) comes once, before
// the first page, and every page goes to the printer or PDF file chosen there. `beforePage`, when
// given, runs before each page is drawn, so one panel can be printed twice
// with different contents; `tag` is the caller's own mark of the page. OK, ERR_CANCELLED (nothing
// printed) or ERR_FAILED.
struct PrintPage {
    int panel = 0;
    int tag = 0;
};
using PrintPageHook = std::function<void(const PrintPage&)>;
int printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options = {},
                const PrintPageHook& beforePage = {});
int printTextFile(std::string_view path);
// Image of a control (with its label when asked) as a .bmp file / on the clipboard.
int saveCtrlImageToFile(int panel, int ctrl, bool includeLabel, std::string_view path);
int copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel);
int setWaitCursor(bool on);

} // namespace ui
