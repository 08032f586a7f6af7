#pragma once
// What a front end needs of the panel model: the FrontEnd interface it implements (popups,
// printing, bitmaps, clipboard, display size, notifications), the read API it draws from, the
// input API through which it posts the operator's actions, and hooks to drive a thread's event
// loop from a toolkit's own loop. Program code does not include this header; the Qt front end
// and the scripted front end for tests do.
//
// Drawing model: a change of a control's value or attributes from code marks the control and
// its panel dirty (two atomic stores, nothing else). The front end collects the marks at its
// own rate with takeDirty() and reads what it needs through snapshots taken under the panel's
// lock. Structural changes (load, discard, show, hide, menu bar swapped) arrive as
// FrontEnd notifications, called synchronously on the thread that made the change; they must
// not block on the front end's own thread (post a message and return).

#include "platform/ui/ui.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct Size {
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------------------------------------
// The front end. One is installed at a time; every method may be called from any thread.
// ---------------------------------------------------------------------------------------------
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;

    // --- notifications (never block; the model's locks are not held) ---
    virtual void panelLoaded(int /*panel*/) {}
    virtual void panelDiscarded(int /*panel*/) {}
    virtual void panelShown(int /*panel*/) {}
    virtual void panelHidden(int /*panel*/) {}
    // A panel's menu bar was set, swapped or taken off, or a bar's menus changed shape.
    virtual void menuBarChanged(int /*panel*/) {}
    // A control was created or discarded at run time, or a tab page added or removed.
    virtual void panelLayoutChanged(int /*panel*/) {}
    // Popup panel installed / removed (installPopup / removePopup).
    virtual void popupInstalled(int /*panel*/) {}
    virtual void popupRemoved(int /*panel*/) {}
    // Something was marked dirty after the last takeDirty(): a nudge, at most once per batch,
    // from the thread that made the change (no model lock held). Post a message and return.
    virtual void dirtyPending() {}
    // processDrawEvents(): draw pending changes now, if the front end can from this thread.
    virtual void flushDrawing() {}
    // processSystemEvents(): also take the screen's own events (painting, the operator's input)
    // when this thread runs the screen, so a dialog shown while a callback waits paints and
    // answers.
    virtual void processScreenEvents() {}

    // --- metrics ---
    virtual Size displaySize() = 0;
    // Largest panel size the desktop grants; a larger request is clamped to it.
    virtual Size maxPanelSize() { return displaySize(); }
    // The display less task bars and docks.
    virtual Size workArea() { return displaySize(); }
    // Height of a panel's menu bar in pixels.
    virtual int menuBarHeight() { return 20; }
    // Width in pixels of a text in the application font (label bounding rectangles). Called from
    // any thread, with no model lock held.
    virtual int textWidth(const std::string& text) { return static_cast<int>(text.size()) * 7; }
    virtual int textHeight() { return 15; }

    // --- modal popups: block the calling thread until answered ---
    virtual void message(const std::string& title, const std::string& text) = 0;
    virtual int confirm(const std::string& title, const std::string& text,
                        const std::string& yesLabel, const std::string& noLabel) = 0;
    // true with the answer, false when cancelled.
    virtual bool prompt(const std::string& title, const std::string& text, int maxLength,
                        std::string& answer) = 0;
    // FILE_NONE_SELECTED, FILE_EXISTING or FILE_NEW; path set for the last two.
    virtual int fileSelect(const FileSelectRequest& request, std::string& path) = 0;
    // The chosen item id, or 0 when dismissed. The model runs the item's callback.
    virtual int popupMenu(int menuBar, int menuId, int panel, int top, int left) = 0;

    // --- output ---
    // OK, ERR_CANCELLED or ERR_FAILED.
    virtual int printPanel(int panel, const PrintOptions& options) = 0;
    // One job of several pages. The default prints each page on its own, the dialog (when
    // asked) before the first, and stops at the first page that does not print.
    virtual int printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options,
                            const PrintPageHook& beforePage);
    virtual int printTextFile(const std::string& path) = 0;
    virtual int saveCtrlImage(int panel, int ctrl, bool includeLabel, const std::string& path) = 0;
    virtual int copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel) = 0;
    virtual void setWaitCursor(bool on) = 0;
};

// Installs the front end (shared: the model keeps it alive while a call is using it). nullptr
// removes it; popups then return ERR_NO_FRONT_END.
void setFrontEnd(std::shared_ptr<FrontEnd> frontEnd);
std::shared_ptr<FrontEnd> frontEnd();

// ---------------------------------------------------------------------------------------------
// Read API: snapshots copied under the panel's lock. A snapshot of a discarded panel or an
// unknown control comes back with `valid` false.
// ---------------------------------------------------------------------------------------------
namespace read {

struct PanelState {
    bool valid = false;
    int handle = 0;
    int parent = 0;   // 0: top level
    int loopId = 0;   // loop that owns the panel
    std::string file; // "vermb1.uir"
    int number = 0;   // panel number in the file
    std::string title;
    int top = 0, left = 0, width = 0, height = 0;
    bool shown = false;
    bool popup = false; // installed as a modal popup
    bool floating = false;
    bool scaleContents = false;
    // How much content scaling has stretched the controls since loading, across and down; the
    // screen scales the texts by the smaller of the two so labels keep their room.
    double scaleX = 1.0, scaleY = 1.0;
    int closeCtrl = 0;
    int menuBar = 0; // handle, 0 when none
    int backColor = COLOR_LT_GRAY;
    int activeCtrl = 0;
    bool isTabPage = false;    // a page of a tab control of `parent`
    std::vector<int> controls; // control numbers, in drawing order
    std::uint64_t version = 0; // changes on every change of the panel or its controls
};

struct ListItem {
    std::string label;
    bool textValue = false; // value is `text` rather than `number`
    double number = 0;
    std::string text;
};

struct ControlState {
    bool valid = false;
    int ctrl = 0;
    int kind = 0;
    // geometry and look
    int top = 0, left = 0, width = 0, height = 0;
    std::string label;
    // What a screen reader calls a control that has no label (or a hidden, empty one).
    std::string name;
    int labelTop = 0, labelLeft = 0, labelWidth = 0, labelHeight = 0;
    bool labelVisible = true;
    int labelColor = COLOR_BLACK, labelBgColor = COLOR_TRANSPARENT;
    int textColor = COLOR_BLACK, textBgColor = COLOR_WHITE, color = COLOR_LT_GRAY;
    bool dimmed = false, visible = true;
    int mode = MODE_NORMAL;
    // value
    double number = 0; // numerics, meters, LEDs, buttons (0/1), tabs (active page)
    std::string text;  // strings, text messages, passwords (plain text: mask on screen)
    double min = 0, max = 10, increment = 1;
    int precision = 2;
    bool integer = false;
    // kind-specific
    int onColor = COLOR_RED, offColor = COLOR_DK_GRAY;
    std::string onText, offText;
    int buttonColor = COLOR_LT_GRAY;
    // A command button whose colour tells whether its choice is in force (the unit buttons): the
    // colour it has while not; -1 for a plain button.
    int offButtonColor = -1;
    int maxEntryLength = 0;
    std::string imageFile;
    std::vector<ColorMapEntry> colorRamp;
    int colorAbove = COLOR_RED;
    bool interpolateRamp = false;
    std::vector<ListItem> items;    // rings and lists
    int index = -1;                 // current item
    std::vector<std::string> lines; // text boxes
    std::vector<int> tabPages;      // page panel handles
    std::vector<std::string> tabLabels;
    double interval = 1.0; // timers
    bool enabled = false;
    std::uint64_t version = 0;
};

struct TableCell {
    int type = CELL_NUMERIC;
    double number = 0;
    std::string text;
    std::vector<std::string> ringItems;
    int bgColor = COLOR_WHITE, textColor = COLOR_BLACK;
    bool dimmed = false;
};
struct TableColumn {
    std::string title;
    bool visible = true;
    int width = 60;
    int precision = 2;
    int type = CELL_NUMERIC;
};
struct TableState {
    bool valid = false;
    std::vector<TableColumn> columns;
    std::vector<std::vector<TableCell>> rows; // rows[r - 1][c - 1]
    Cell active;
    int firstVisibleRow = 1;
    // Rows kept by the program (rows above then stays empty).
    std::shared_ptr<const TableSource> source;
};

struct Axis {
    int mode = SCALE_AUTO;
    double min = 0, max = 10; // range shown (computed when automatic)
    std::string name;
    int divisions = 10;
    bool grid = false;
    bool visible = true;
};
struct Plot {
    int handle = 0;
    std::vector<double> x, y;
    int color = COLOR_YELLOW;
    int style = LINE_SOLID;
    int thickness = 1;
    int yAxis = AXIS_LEFT_Y;
};
struct GraphState {
    bool valid = false;
    Axis axes[3]; // AXIS_X, AXIS_LEFT_Y, AXIS_RIGHT_Y
    std::vector<Plot> plots;
    double cursorX[2] = {0, 0}, cursorY[2] = {0, 0};
    int plotBgColor = COLOR_BLACK;
    int activeYAxis = AXIS_LEFT_Y;
};

struct Trace {
    std::string label;
    int color = COLOR_RED;
    bool visible = true;
    std::vector<double> points; // oldest first, at most pointsPerScreen
};
struct StripChartState {
    bool valid = false;
    std::vector<Trace> traces;
    int pointsPerScreen = 100;
    std::uint64_t appended = 0; // points appended per trace since load/clear: scrolling position
    double yMin = 0, yMax = 100;
    int plotBgColor = COLOR_BLACK;
};

struct CanvasCommand {
    enum Op { Clear, Poly, Rect, Line, Text, Bitmap } op = Clear;
    int penColor = COLOR_BLACK, fillColor = COLOR_WHITE, penWidth = 1;
    int drawMode = DRAW_FRAME;
    bool closed = true;
    std::vector<ui::Point> points; // Poly; Line: from, to
    ui::Rect rect;                 // Rect
    ui::Point at;                  // Text, Bitmap
    std::string text;              // Text
    std::string bitmapFile;        // Bitmap
};
struct CanvasState {
    bool valid = false;
    std::vector<CanvasCommand> commands; // in drawing order since the last Clear
};

struct MenuItem {
    int id = 0;
    std::string name;
    bool dimmed = false, checked = false;
    bool separator = false;
    std::vector<MenuItem> submenu;
};
struct Menu {
    int id = 0;
    std::string name;
    bool dimmed = false;
    std::vector<MenuItem> items;
};
struct MenuBarState {
    bool valid = false;
    int handle = 0;
    int panel = 0; // panel it sits on, 0 when detached
    std::vector<Menu> menus;
};

// Live panels (tab pages included), in load order.
std::vector<int> panels();
PanelState panel(int panel);
ControlState control(int panel, int ctrl);
TableState table(int panel, int ctrl);
GraphState graph(int panel, int ctrl);
StripChartState stripChart(int panel, int ctrl);
CanvasState canvas(int panel, int ctrl);
MenuBarState menuBar(int menuBar);
// Live menu bars, attached or not.
std::vector<int> menuBars();
std::string bitmapFile(int bitmap);

// Dirty marks since the last call: panels with the controls changed on each (an empty control
// list with `panelChanged` means the panel's own attributes changed). Clears the marks.
struct DirtyPanel {
    int panel = 0;
    bool panelChanged = false;
    std::vector<int> controls;
};
std::vector<DirtyPanel> takeDirty();

} // namespace read

// ---------------------------------------------------------------------------------------------
// Input API: the operator's actions. Each updates the model at once (so the screen and the
// callback see the same value) and queues the events to the loop of the thread that owns the
// panel; none of them waits for that loop. Calls on a dimmed, hidden or indicator control are
// refused with ERR_NOT_SUPPORTED, as the screen would refuse them.
// ---------------------------------------------------------------------------------------------
namespace input {

// A value edit finished: sets the value, queues EVENT_VALUE_CHANGED then EVENT_COMMIT.
// Buttons: commitValue(p, c, 0) on a command button just commits; toggles take 0/1. A number
// is held to the control's range; one that is not finite is refused with ERR_INVALID_ARGUMENT
// and the control keeps its value. On a numeric field the text is what the operator typed
// (decimal point or comma, exponent, blanks around it); text that is no finite number is
// refused the same way.
int commitValue(int panel, int ctrl, double value);
int commitValue(int panel, int ctrl, std::string_view text);
// A value moving (slide dragged, knob turned): sets it, queues EVENT_VALUE_CHANGED only.
int changeValue(int panel, int ctrl, double value);
// A button pressed (command button), or a commit with the value as it stands.
int commit(int panel, int ctrl);
// Ring or list item picked by index.
int pickIndex(int panel, int ctrl, int index);
// A table cell edited: EVENT_VALUE_CHANGED with eventData1 = row, eventData2 = column, then
// EVENT_COMMIT. A numeric cell takes typed text as a numeric field does, and refuses what is
// not a finite number.
int commitTableCell(int panel, int ctrl, Cell cell, double value);
int commitTableCell(int panel, int ctrl, Cell cell, std::string_view text);
int setActiveCell(int panel, int ctrl, Cell cell);
// Mouse clicks at (x, y) relative to the panel; ctrl 0 for the panel itself. The control's
// callback gets the event, then the panel callback.
int leftClick(int panel, int ctrl, int x, int y);
int rightClick(int panel, int ctrl, int x, int y);
// Mouse moved (for getRelativeMouseState); no event.
int mouseMove(int panel, int x, int y, bool leftDown = false, bool rightDown = false);
// Key press: to the control with the focus, then to the panel callback whatever has focus.
int keyPress(int panel, int key);
// Focus moved by the operator.
int focus(int panel, int ctrl);
// The operator resized the panel (contents scaled when the panel asks for it); queues
// EVENT_PANEL_SIZE to the panel callback.
int resizePanel(int panel, int width, int height);
int movePanel(int panel, int top, int left);
// Close box: a commit of the close control when one is bound, else EVENT_CLOSE to the panel.
int closePanel(int panel);
// A menu item picked on a bar.
int pickMenuItem(int menuBar, int item);
// A graph cursor placed; queues EVENT_VALUE_CHANGED (eventData1 = cursor) to the graph.
int moveGraphCursor(int panel, int graph, int cursor, double x, double y);
// A tab page chosen: sets the active page, queues EVENT_VALUE_CHANGED then EVENT_COMMIT.
int pickTabPage(int panel, int tabCtrl, int index);

} // namespace input

// ---------------------------------------------------------------------------------------------
// Loop hooks: lets a toolkit's own loop host the model's loop of its thread.
// ---------------------------------------------------------------------------------------------
namespace loop {

// Called from any thread whenever the calling thread's loop (the one that set the hook) gets a
// queued event or its next timer deadline changes. Must not block: post a message to the
// toolkit's loop, which then calls dispatchPending() on the loop's thread.
void setWakeHook(std::function<void()> wake);
// Runs everything due in the calling thread's loop; returns seconds until the next timer
// deadline, or a negative value when no timer is enabled.
double dispatchPending();
// Lets runUserInterface() on the calling thread run the toolkit's loop instead (e.g. Qt's
// exec), with quitUserInterface(code) calling `quit`.
void setRunHook(std::function<int()> run, std::function<void(int)> quit);
// Events queued but not yet run on a loop (tests and diagnostics).
int pendingEvents(int loopId);
// Queues a function to run in the loop's thread, in order with its events; false when no such
// loop is alive.
bool postCall(int loopId, std::function<void()> fn);

} // namespace loop

// Test support: discards every panel, menu bar and bitmap (handles still never repeat). The
// callback registry and the loops are left as they are.
void discardEverything();

} // namespace ui
