#pragma once
// The integer constants of the panel model: return codes, events, control kinds, attributes,
// colours and keys. Every value is a plain int, so program code can build events itself and
// call a callback directly.

namespace ui {

// ---- return codes: >= 0 success, negative error ----
constexpr int OK = 0;
constexpr int ERR_FILE_NOT_FOUND = -1;      // panel file absent
constexpr int ERR_BAD_PANEL_FILE = -2;      // panel file malformed (see lastError())
constexpr int ERR_PANEL_NOT_IN_FILE = -3;   // no panel / menu bar of that number in the file
constexpr int ERR_INVALID_HANDLE = -4;      // panel or menu bar handle not loaded / discarded
constexpr int ERR_INVALID_CONTROL = -5;     // no control of that number on the panel
constexpr int ERR_INVALID_ATTRIBUTE = -6;   // attribute unknown or not for this kind
constexpr int ERR_WRONG_TYPE = -7;          // text where a number is needed, or the reverse
constexpr int ERR_OUT_OF_RANGE = -8;        // index, row, column, trace out of range
constexpr int ERR_INVALID_ARGUMENT = -9;    // anything else wrong with an argument
constexpr int ERR_NOT_SUPPORTED = -10;      // operation not for this control kind
constexpr int ERR_NO_FRONT_END = -11;       // popups, printing and bitmaps need a front end
constexpr int ERR_INVALID_MENU_ITEM = -12;  // no menu or item of that id on the bar
constexpr int ERR_INVALID_PLOT = -13;       // plot handle not on this graph
constexpr int ERR_NO_ITEM_WITH_VALUE = -14; // ring/list: no item holds that value
constexpr int ERR_CANCELLED = -15;          // popup or print cancelled by the operator
constexpr int ERR_FAILED = -16;             // front end could not do it (printer, file write)

// ---- events (third argument of control callbacks, second of panel callbacks) ----
constexpr int EVENT_NONE = 0;
constexpr int EVENT_COMMIT = 1;
constexpr int EVENT_VALUE_CHANGED = 2;
constexpr int EVENT_LEFT_CLICK = 3;  // eventData1 = mouse y, eventData2 = mouse x (panel-relative)
constexpr int EVENT_RIGHT_CLICK = 4; // same event data as EVENT_LEFT_CLICK
constexpr int EVENT_KEYPRESS = 5;    // eventData1 = key code (see KEY_*), eventData2 = 0
constexpr int EVENT_PANEL_SIZE = 6;  // panel callback; eventData1 = height, eventData2 = width
constexpr int EVENT_TIMER_TICK = 7;  // timer controls
constexpr int EVENT_CLOSE = 8;       // panel callback: close box with no close control bound
constexpr int EVENT_GOT_FOCUS = 9;
constexpr int EVENT_LOST_FOCUS = 10;

// ---- control kinds ----
constexpr int KIND_NUMERIC = 1;
constexpr int KIND_METER = 2;
constexpr int KIND_GAUGE = 3;
constexpr int KIND_SLIDE = 4;
constexpr int KIND_KNOB = 5;
constexpr int KIND_LED = 6;
constexpr int KIND_STRING = 7;
constexpr int KIND_TEXT_MESSAGE = 8;
constexpr int KIND_TEXT_BOX = 9;
constexpr int KIND_COMMAND_BUTTON = 10;
constexpr int KIND_TOGGLE_BUTTON = 11;
constexpr int KIND_CHECK_BOX = 12;
constexpr int KIND_RADIO_BUTTON = 13;
constexpr int KIND_BINARY_SWITCH = 14;
constexpr int KIND_RING = 15;
constexpr int KIND_LIST = 16;
constexpr int KIND_TABLE = 17;
constexpr int KIND_PICTURE = 18;
constexpr int KIND_PASSWORD = 19;
constexpr int KIND_TAB = 20;
constexpr int KIND_CANVAS = 21;
constexpr int KIND_GRAPH = 22;
constexpr int KIND_STRIP_CHART = 23;
constexpr int KIND_TIMER = 24;
constexpr int KIND_DECORATION = 25; // frames and boxes drawn behind other controls

// ---- special attribute values ----
constexpr int AUTO_CENTER = -32768; // ATTR_TOP / ATTR_LEFT of a panel, ATTR_LABEL_LEFT
constexpr int CTRL_NONE = 0;        // ATTR_CLOSE_CTRL: no close control

// control modes (ATTR_CTRL_MODE)
constexpr int MODE_NORMAL = 0;    // operator can edit; commits on change
constexpr int MODE_HOT = 1;       // same as normal, and every change commits at once
constexpr int MODE_INDICATOR = 2; // display only

// axes (graph functions)
constexpr int AXIS_X = 0;
constexpr int AXIS_LEFT_Y = 1;
constexpr int AXIS_RIGHT_Y = 2;
// axis scaling modes; these equal the curve graph settings' own 0/1
constexpr int SCALE_MANUAL = 0;
constexpr int SCALE_AUTO = 1;
// Automatic scaling rounds the data's span out to a round step in at most this many divisions.
constexpr int AUTO_SCALE_DIVISIONS = 12;

// plot line styles (ATTR_PLOT_STYLE)
constexpr int LINE_SOLID = 0;
constexpr int LINE_DASH = 1;
constexpr int LINE_DOT = 2;
constexpr int LINE_DASH_DOT = 3;

// table cell types (panel file "type" of a column)
constexpr int CELL_NUMERIC = 0;
constexpr int CELL_STRING = 1;
constexpr int CELL_RING = 2;

// canvas drawing modes
constexpr int DRAW_FRAME = 1;
constexpr int DRAW_FILL = 2;
constexpr int DRAW_FRAME_AND_FILL = 3;

// file select
constexpr int FILE_LOAD = 0;
constexpr int FILE_SAVE = 1;
constexpr int FILE_NONE_SELECTED = 0; // cancelled: path is empty
constexpr int FILE_EXISTING = 1;      // an existing file was chosen
constexpr int FILE_NEW = 2;           // a name that does not exist yet was chosen

// confirm popup answers
constexpr int ANSWER_NO = 0;
constexpr int ANSWER_YES = 1;

// ---- attributes ----
// Any control
constexpr int ATTR_DIMMED = 1;         // int 0/1
constexpr int ATTR_VISIBLE = 2;        // int 0/1
constexpr int ATTR_LABEL_TEXT = 3;     // text
constexpr int ATTR_LABEL_COLOR = 4;    // int 0xRRGGBB
constexpr int ATTR_TEXT_COLOR = 5;     // int 0xRRGGBB
constexpr int ATTR_TOP = 6;            // int pixels (panels: also AUTO_CENTER)
constexpr int ATTR_LEFT = 7;           // int pixels (panels: also AUTO_CENTER)
constexpr int ATTR_WIDTH = 8;          // int pixels
constexpr int ATTR_HEIGHT = 9;         // int pixels (panels: may be clamped; read back)
constexpr int ATTR_LABEL_TOP = 10;     // int
constexpr int ATTR_LABEL_LEFT = 11;    // int, or AUTO_CENTER: centred over the control
constexpr int ATTR_LABEL_WIDTH = 12;   // int (read only)
constexpr int ATTR_LABEL_HEIGHT = 13;  // int (read only)
constexpr int ATTR_LABEL_VISIBLE = 14; // int 0/1
constexpr int ATTR_LABEL_BGCOLOR = 15; // int 0xRRGGBB or COLOR_TRANSPARENT
constexpr int ATTR_COLOR = 16;         // int: the control's main colour (frame, needle, body)
constexpr int ATTR_CTRL_MODE = 17;     // MODE_*
constexpr int ATTR_CTRL_KIND = 18;     // KIND_* (read only)
constexpr int ATTR_CALLBACK_NAME = 19; // text: set rebinds by registered name, "" unbinds
constexpr int ATTR_TEXT_BGCOLOR = 20;  // int: background of text and numeric fields
// Numerics, meters, gauges, slides, knobs
constexpr int ATTR_MIN_VALUE = 30; // double
constexpr int ATTR_MAX_VALUE = 31; // double
constexpr int ATTR_PRECISION = 32; // int, decimals shown
constexpr int ATTR_INCREMENT = 33; // double, step of the operator's arrows
constexpr int ATTR_DATA_TYPE = 34; // int: 0 double, 1 integer (read only)
// LEDs, toggles, switches, check boxes
constexpr int ATTR_ON_COLOR = 40;  // int
constexpr int ATTR_OFF_COLOR = 41; // int
constexpr int ATTR_ON_TEXT = 42;   // text
constexpr int ATTR_OFF_TEXT = 43;  // text
// Command and toggle buttons
constexpr int ATTR_CMD_BUTTON_COLOR = 44; // int; defaultCtrlAttribute() restores the file's
// Strings, passwords
constexpr int ATTR_MAX_ENTRY_LENGTH = 45; // int, characters the operator may type (0 = no limit)
// Pictures
constexpr int ATTR_IMAGE_FILE = 46; // text, the image shown ("" = none)
// Timers
constexpr int ATTR_INTERVAL = 50; // double seconds, > 0
constexpr int ATTR_ENABLED = 51;  // int 0/1
// double, read only: the clock time (clk::timer) at which the next tick falls due; -1 while
// disabled. A tick that is due but not yet run gives a time already passed.
constexpr int ATTR_NEXT_TICK = 52;
// Tables
constexpr int ATTR_FIRST_VISIBLE_ROW = 60; // int, rows from 1
constexpr int ATTR_NUM_ROWS = 61;          // int (read only)
constexpr int ATTR_NUM_COLUMNS = 62;       // int (read only)
// Table columns (setTableColumnAttribute)
constexpr int ATTR_COLUMN_TITLE = 63;     // text, may hold '\n'
constexpr int ATTR_COLUMN_VISIBLE = 64;   // int 0/1
constexpr int ATTR_COLUMN_WIDTH = 65;     // int pixels
constexpr int ATTR_COLUMN_FIT = 66;       // set only: fit the width to the contents
constexpr int ATTR_COLUMN_PRECISION = 67; // int
// Table cells (setTableCellAttribute / setTableCellRangeAttribute)
constexpr int ATTR_CELL_BGCOLOR = 68;    // int
constexpr int ATTR_CELL_TEXT_COLOR = 69; // int
constexpr int ATTR_CELL_DIMMED = 70;     // int 0/1
// Graphs and strip charts
constexpr int ATTR_PLOT_BGCOLOR = 80;      // int: plot-area background
constexpr int ATTR_ACTIVE_YAXIS = 81;      // AXIS_LEFT_Y / AXIS_RIGHT_Y: axis of new plots
constexpr int ATTR_POINTS_PER_SCREEN = 82; // int, strip charts
constexpr int ATTR_NUM_TRACES = 83;        // int (read only), strip charts
constexpr int ATTR_NUM_PLOTS = 84;         // int (read only), graphs
// Axes (setAxisAttribute)
constexpr int ATTR_AXIS_NAME = 90;      // text
constexpr int ATTR_AXIS_DIVISIONS = 91; // int
constexpr int ATTR_AXIS_GRID = 92;      // int 0/1
constexpr int ATTR_AXIS_VISIBLE = 93;   // int 0/1
// Plots (setPlotAttribute)
constexpr int ATTR_PLOT_COLOR = 100;      // int
constexpr int ATTR_PLOT_THICKNESS = 101;  // int pixels
constexpr int ATTR_PLOT_STYLE = 102;      // LINE_*
constexpr int ATTR_PLOT_YAXIS = 103;      // AXIS_LEFT_Y / AXIS_RIGHT_Y
constexpr int ATTR_PLOT_NUM_POINTS = 104; // int (read only)
// Strip-chart traces (setTraceAttribute; traces counted from 1)
constexpr int ATTR_TRACE_COLOR = 110;   // int
constexpr int ATTR_TRACE_VISIBLE = 111; // int 0/1
constexpr int ATTR_TRACE_LABEL = 112;   // text
// Canvas pens (setCtrlAttribute on a canvas)
constexpr int ATTR_PEN_COLOR = 120;      // int
constexpr int ATTR_PEN_FILL_COLOR = 121; // int
constexpr int ATTR_PEN_WIDTH = 122;      // int
// Panels (setPanelAttribute)
constexpr int ATTR_TITLE = 130;                    // text
constexpr int ATTR_SCALE_CONTENTS_ON_RESIZE = 131; // int 0/1
constexpr int ATTR_FLOATING = 132;                 // int 0/1: stays above the other windows
constexpr int ATTR_CLOSE_CTRL = 133;               // int control number, CTRL_NONE for none
constexpr int ATTR_MENU_HEIGHT = 134;              // int (read only): 0 without a menu bar
constexpr int ATTR_PANEL_SHOWN = 135;              // int 0/1 (read only)
constexpr int ATTR_BACKCOLOR = 136;                // int
constexpr int ATTR_PANEL_PARENT = 137;             // int handle, 0 top level (read only)
// Menus and menu items (setMenuBarAttribute)
constexpr int ATTR_MENU_DIMMED = 140; // int 0/1, menu or item
constexpr int ATTR_CHECKED = 141;     // int 0/1, item
constexpr int ATTR_ITEM_NAME = 142;   // text, menu or item

// ---- colours: 0xRRGGBB ----
constexpr int COLOR_BLACK = 0x000000;
constexpr int COLOR_WHITE = 0xFFFFFF;
constexpr int COLOR_RED = 0xFF0000;
constexpr int COLOR_GREEN = 0x00FF00;
constexpr int COLOR_BLUE = 0x0000FF;
constexpr int COLOR_YELLOW = 0xFFFF00;
constexpr int COLOR_MAGENTA = 0xFF00FF;
constexpr int COLOR_CYAN = 0x00FFFF;
constexpr int COLOR_GRAY = 0x808080;
constexpr int COLOR_LT_GRAY = 0xC0C0C0;
constexpr int COLOR_DK_GRAY = 0x404040;
constexpr int COLOR_DK_RED = 0x800000;
constexpr int COLOR_DK_GREEN = 0x008000;
constexpr int COLOR_DK_BLUE = 0x000080;
constexpr int COLOR_TRANSPARENT = 0x1000000;
constexpr int makeColor(int r, int g, int b) {
    return (r & 255) << 16 | (g & 255) << 8 | (b & 255);
}

// ---- keys (eventData1 of EVENT_KEYPRESS) ----
// A printable character arrives as its own byte value (Windows-1252), case preserved: 'a' is
// 0x61, 'A' is 0x41. Other keys are above 0xFF; a modifier is added as a flag.
constexpr int KEY_ENTER = 0x0D00;
constexpr int KEY_ESC = 0x1B00;
constexpr int KEY_TAB = 0x0900;
constexpr int KEY_BACKSPACE = 0x0800;
constexpr int KEY_DELETE = 0x7F00;
constexpr int KEY_UP = 0x2600;
constexpr int KEY_DOWN = 0x2800;
constexpr int KEY_LEFT = 0x2500;
constexpr int KEY_RIGHT = 0x2700;
constexpr int KEY_PAGE_UP = 0x2100;
constexpr int KEY_PAGE_DOWN = 0x2200;
constexpr int KEY_HOME = 0x2400;
constexpr int KEY_END = 0x2300;
constexpr int KEY_F1 = 0x7000; // F1..F12 are keyF(1)..keyF(12)
constexpr int KEY_SHIFT_FLAG = 0x100000;
constexpr int KEY_CTRL_FLAG = 0x200000;
constexpr int KEY_ALT_FLAG = 0x400000;
constexpr int keyF(int n) {
    return KEY_F1 + (n - 1);
}
// The character of a key code, or 0 when it is not a printable character.
constexpr int keyChar(int key) {
    return (key >= 0x20 && key <= 0xFF && key != 0x7F) ? key : 0;
}
constexpr bool isLetterKey(int key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}

} // namespace ui
