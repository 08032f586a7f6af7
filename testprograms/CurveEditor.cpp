// The curve editor and its preview.

#include "testprograms/CurveEditor.h"

#include "bench/ControlModes.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb6.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveGraph.h"
#include "testprograms/autotest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

std::atomic<int> previewpnl{0};

namespace {

constexpr const char* kPanelFile = "vermb6.uir";
constexpr const char* kTitle = "Curve Editor";
constexpr int kColRpm = 1;
constexpr int kColNm = 2;
constexpr int kColKw = 3;
constexpr int kYellow = ui::makeColor(255, 255, 0);
constexpr int kRed = ui::makeColor(255, 0, 0);

// The units the table's torque and power columns hold, as their titles say: those of the display
// when the table was last filled or emptied. A unit switched on the main screen meanwhile
// leaves the typed values as they were typed; they are converted when they go into memory.
struct EditorState {
    double nmFactor = 1.0; // 1.0 Nm, kFtLbsPerNm ft-lbs
    double kwFactor = 1.0; // 1.0 kW, kHpPerKw HP
};
EditorState editor;

// The file dialogs' titles in the chosen language (main thread).
struct EditorTexts {
    std::string loadTitle = "Load curve", saveTitle = "Save curve";
};
EditorTexts texts;

int EditorPanel() {
    return Panel[PanelCurveEditor];
}

int Rows(int p) {
    int rows = 0;
    if (ui::getNumTableRows(p, kEditTable, rows) < 0) return 0;
    return rows;
}

// The cells hold text, so that what the operator typed reaches the editor whole: a word that is
// no finite number is refused here with a message instead of silently.
bool ParseCell(const std::string& text, double& value) {
    value = 0.0;
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return true; // an empty cell is 0
    std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    const conv::DoubleScan scan = conv::scanDouble(t);
    if (scan.length != t.size() || !std::isfinite(scan.value)) return false;
    value = scan.value;
    return true;
}

// A cell's value; false when its text is no finite number.
bool CellValue(int p, int row, int column, double& value) {
    std::string text;
    ui::getTableCellVal(p, kEditTable, {row, column}, text);
    return ParseCell(text, value);
}

// Up to four decimals, without trailing zeros: 3000, 31.4159, 2999.7.
std::string CellText(double v) {
    std::string t = conv::format("%.4f", v);
    while (!t.empty() && t.back() == '0')
        t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t == "-0" ? "0" : t;
}

void SetCell(int p, int row, int column, double v) {
    ui::setTableCellVal(p, kEditTable, {row, column}, CellText(v));
}

// New rows read 0 in every column; the power column is computed, never typed.
void PrepareRows(int p, int first, int last) {
    for (int r = first; r <= last; ++r)
        for (int c : {kColRpm, kColNm, kColKw})
            SetCell(p, r, c, 0.0);
    if (last >= first)
        ui::setTableCellRangeAttribute(p, kEditTable, {first, kColKw}, {last, kColKw},
                                       ui::ATTR_CELL_DIMMED, 1);
}

// The columns take the display's units from here on.
void TakeDisplayUnits(int p) {
    editor.nmFactor = NM_TO_FTLBS_Factor;
    editor.kwFactor = PK_to_HP_Factor;
    ui::setTableColumnAttribute(p, kEditTable, kColNm, ui::ATTR_COLUMN_TITLE,
                                editor.nmFactor != 1.0 ? "ft-lbs" : "Nm");
    ui::setTableColumnAttribute(p, kEditTable, kColKw, ui::ATTR_COLUMN_TITLE,
                                editor.kwFactor != 1.0 ? "HP" : "kW");
}

// The power of a row in the table's units: kW = Nm x 2 pi x rpm / 60 / 1000.
double RowPower(double rpm, double torque) {
    const double nm = torque / editor.nmFactor;
    return nm * 2.0 * std::numbers::pi * (rpm / 60.0) / 1000.0 * editor.kwFactor;
}

bool TestOwnsCurve() {
    if (AutoTestCVI != 1) return false;
    ui::messagePopup(kTitle, "The automatic test is running: the curve in memory is its own "
                             "until it ends.");
    return true;
}

void SetEditable(int p) {
    ui::setCtrlAttribute(p, kEditTable, ui::ATTR_CTRL_MODE, ui::MODE_NORMAL);
}

void TakeLine(int p, int control, char (&line)[kEngineLineSize]) {
    std::string text;
    ui::getCtrlVal(p, control, text);
    const std::size_t n = std::min<std::size_t>(text.size(), kEngineLineSize - 1);
    std::memcpy(line, text.data(), n);
    line[n] = '\0';
}

struct TypedRow {
    double rpm, nm, kw;
};

// The table's rows, at most the curve's room; false (after a message naming the row) when a
// cell holds a value that is no finite number.
bool ReadTable(int p, std::vector<TypedRow>& rows) {
    const int n = std::min(Rows(p), kEditorMaxRows);
    rows.clear();
    for (int r = 1; r <= n; ++r) {
        TypedRow row{};
        if (!CellValue(p, r, kColRpm, row.rpm) || !CellValue(p, r, kColNm, row.nm) ||
            !CellValue(p, r, kColKw, row.kw)) {
            ui::messagePopup(kTitle, conv::format("Row %d holds a value that is no number: "
                                                  "mend it first.",
                                                  r));
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

// One point of the editor: every field set, so that nothing of a measured curve stays in it.
// The hydraulic test block of point 0 belongs to the curve, not to a point, and stays.
void FillPoint(TestPoint& pt, double rpm, double torque, double power, double factor) {
    pt.Revolutions = rpm;
    pt.Torque = torque;
    pt.Power = power;
    pt.CorrectionFactor = factor;
    pt.DinTorque = torque;
    pt.DinPower = power;
    pt.OilPressure = pt.OilTemp = pt.CoollantTemp = pt.AuxTemp = 0.0;
    pt.Exhaust1 = pt.Exhaust2 = pt.Humidity = pt.RoomTemp = pt.BarPress = 0.0;
    pt.ThrottlePos = pt.Time = pt.ManifoldPress = pt.HydraulicPower = 0.0;
}

std::string AskFile(int mode) {
    ui::FileSelectRequest request;
    const bool save = mode == ui::FILE_SAVE;
    request.startFolder = fs::workingFolder();
    request.defaultName = "*.crv";
    request.title = save ? texts.saveTitle : texts.loadTitle;
    request.mode = mode;
    request.restrictExtension = true;
    request.allowCancel = true;
    request.allowNewFolders = save;
    std::string path;
    if (ui::fileSelectPopup(request, path) <= 0) path.clear();
    return path;
}

int PlotPreview(int p, const double* x, const double* y, int n, int colour, int axis) {
    ui::setCtrlAttribute(p, kPreviewGraph, ui::ATTR_ACTIVE_YAXIS, axis);
    return ui::plotXY(p, kPreviewGraph, x, y, n, colour, ui::LINE_SOLID, 1);
}

} // namespace

void RegisterCurveEditorCallbacks() {
    ui::registerCallback("CURVE_EDIT", CURVE_EDIT);
    ui::registerCallback("EXIT_CURVE_EDITOR", EXIT_CURVE_EDITOR);
    ui::registerCallback("TABLE_CURVE", TABLE_CURVE);
    ui::registerCallback("NEWRECORD", NEWRECORD);
    ui::registerCallback("DELETE_RECORD", DELETE_RECORD);
    ui::registerCallback("OPEN_MAN_CURVE", OPEN_MAN_CURVE);
    ui::registerCallback("SAVE_MAN_CURVE", SAVE_MAN_CURVE);
    ui::registerCallback("CLEAR_TABLE", CLEAR_TABLE);
    ui::registerCallback("PREVIEW_CURVE", PREVIEW_CURVE);
    ui::registerCallback("CLOSE_PREVIEW", CLOSE_PREVIEW);
}

void ResetCurveEditor() {
    editor = EditorState{};
    texts = EditorTexts{};
    previewpnl = 0;
}

int CURVE_EDIT(int, int, void*, int) {
    LoadCurveEditor();
    return 0;
}

void LoadCurveEditor() {
    if (EditorPanel() <= 0) {
        const int p = ui::loadPanel(0, kPanelFile, kCurveEditorPanel);
        if (p <= 0) {
            ui::messagePopup("", "Cannot find panel or file to load!");
            return;
        }
        ResizePanel(p, 1);
        TakeDisplayUnits(p);
        Panel[PanelCurveEditor] = p;
        BenamingenCurveEditor();
    }
    ui::displayPanel(EditorPanel());
}

void BenamingenCurveEditor() {
    const int p = EditorPanel();
    if (p <= 0) return;
    // The torque and power columns carry the display's units, set by TakeDisplayUnits.
    const LanguageText more[] = {
        LangBuffer("CEDIT_LoadCurve", texts.loadTitle),
        LangBuffer("CEDIT_SaveCurve", texts.saveTitle),
    };
    ApplyLanguageLabels({.panels = {p}, .more = more});
}

void BenamingenCurvePreview() {
    // The torque and power axes carry the display's units, set when the curve is drawn.
    if (const int p = previewpnl; p > 0) ApplyLanguageLabels({.panels = {p}});
}

int EXIT_CURVE_EDITOR(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::discardPanel(panel);
    Panel[PanelCurveEditor] = 0;
    return 0;
}

int TABLE_CURVE(int panel, int, int event, void*, int row, int column) {
    if (event != ui::EVENT_VALUE_CHANGED) return 0;
    if (row < 1 || row > Rows(panel)) return 0;
    double rpm = 0.0, nm = 0.0;
    const bool typed = CellValue(panel, row, kColRpm, rpm) && CellValue(panel, row, kColNm, nm);
    const double kw = RowPower(rpm, nm);
    if (!typed || !std::isfinite(kw)) {
        // The cell is taken back to 0, as a new row holds: the table holds numbers only.
        const int col = column == kColRpm || column == kColNm ? column : kColKw;
        std::string text;
        ui::getTableCellVal(panel, kEditTable, {row, col}, text);
        SetCell(panel, row, col, 0.0);
        double r = 0.0, n = 0.0;
        CellValue(panel, row, kColRpm, r);
        CellValue(panel, row, kColNm, n);
        const double again = RowPower(r, n);
        SetCell(panel, row, kColKw, std::isfinite(again) ? again : 0.0);
        ui::messagePopup(kTitle, conv::format("Row %d: \"%s\" is no number the curve can hold "
                                              "and was refused.",
                                              row, text.c_str()));
        return 0;
    }
    SetCell(panel, row, kColKw, kw);
    return 0;
}

int NEWRECORD(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (Rows(panel) >= kEditorMaxRows) {
        ui::messagePopup(kTitle, conv::format("A curve holds at most %d rows.", kEditorMaxRows));
        return 0;
    }
    ui::insertTableRows(panel, kEditTable, -1, 1);
    const int rows = Rows(panel);
    PrepareRows(panel, rows, rows);
    return 0;
}

int DELETE_RECORD(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::Cell active;
    if (ui::getActiveTableCell(panel, kEditTable, active) < 0) return 0;
    if (active.row < 1 || active.row > Rows(panel)) return 0;
    if (ui::confirmPopup("Table", conv::format("Delete Record %d?", active.row), "Yes", "No") ==
        ui::ANSWER_YES)
        ui::deleteTableRows(panel, kEditTable, active.row, 1);
    return 0;
}

int GetCurveFromTable() {
    const int p = EditorPanel();
    std::vector<TypedRow> rows;
    if (p <= 0 || !ReadTable(p, rows) || rows.empty()) return 0;
    if (TestOwnsCurve()) return 0;
    const int count = static_cast<int>(rows.size());

    TakeLine(p, kEditLine1, MottxtLine1);
    TakeLine(p, kEditLine2, MottxtLine2);
    TakeLine(p, kEditLine3, MottxtLine3);
    const clk::DateTime t = clk::now();
    std::snprintf(datum, sizeof datum, "%02d-%02d-%04d   %s", t.day, t.month, t.year,
                  clk::timeString(t).c_str());
    ui::setCtrlVal(p, kEditDate, datum);
    // A curve typed by hand comes from no automatic test: its file carries a settings block of
    // zeros.
    StartRPM = StopRPM = StepRPM = RPMDev = TimeStable = 0.0;
    HasAutoTestInfo = 0;

    // The curve in memory is held in the display's units; the table's may have been others.
    const double nm = NM_TO_FTLBS_Factor, kw = PK_to_HP_Factor;
    {
        std::lock_guard lk(CurveLock);
        for (int i = 0; i < count; ++i) {
            const TypedRow& r = rows[i];
            FillPoint(AutoTest[i], r.rpm, r.nm / editor.nmFactor * nm, r.kw / editor.kwFactor * kw,
                      1.0);
        }
        for (int i = count; i < kAutoTestPoints; ++i)
            FillPoint(AutoTest[i], 0.0, 0.0, 0.0, 0.0);
        ArrayEnd = count;
        Calculate_Torque_footPounds = nm != 1.0 ? 1 : 0;
        Calculate_kW_HP = kw != 1.0 ? 1 : 0;
        // The table is no file: a report or comment saved now must not go to the last one.
        CurvePath.clear();
    }
    // What the graph shows is what a unit switch converts: it shows this curve.
    ShowCurveInMemory();
    Enable_Buttons_Unity_Change();
    return count;
}

void PutCurveInEditTable() {
    const int p = EditorPanel();
    if (p <= 0) return;
    ui::deleteTableRows(p, kEditTable, 1, -1);
    ui::setCtrlAttribute(p, kEditTable, ui::ATTR_VISIBLE, 0);
    TakeDisplayUnits(p);
    std::vector<TypedRow> rows;
    {
        std::lock_guard lk(CurveLock);
        const int count = std::clamp(ArrayEnd.load(), 0, kEditorMaxRows);
        for (int i = 0; i < count; ++i)
            rows.push_back({AutoTest[i].Revolutions, AutoTest[i].Torque, AutoTest[i].Power});
    }
    const int n = static_cast<int>(rows.size());
    if (n > 0) ui::insertTableRows(p, kEditTable, -1, n);
    PrepareRows(p, 1, n);
    for (int r = 0; r < n; ++r) {
        SetCell(p, r + 1, kColRpm, rows[r].rpm);
        SetCell(p, r + 1, kColNm, rows[r].nm);
        SetCell(p, r + 1, kColKw, rows[r].kw);
    }
    ui::setCtrlVal(p, kEditLine1, MottxtLine1);
    ui::setCtrlVal(p, kEditLine2, MottxtLine2);
    ui::setCtrlVal(p, kEditLine3, MottxtLine3);
    ui::setCtrlVal(p, kEditDate, datum);
    ui::setCtrlAttribute(p, kEditTable, ui::ATTR_VISIBLE, 1);
}

int OPEN_MAN_CURVE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (TestOwnsCurve()) return 0;
    const std::string path = AskFile(ui::FILE_LOAD);
    if (path.empty()) return 0;
    // The file replaces the curve in memory, and the graphs show it: a unit switch converts
    // what the graph shows, so the two never part.
    if (ReadCurveDataFromFile(path.c_str(), 1) != 1) return 0;
    Enable_Buttons_Unity_Change();
    double time = 0.0;
    {
        std::lock_guard lk(CurveLock);
        time = AutoTest[0].Time;
    }
    if (time > 0.0) {
        ui::messagePopup(kTitle, "Access denied!");
        return 0;
    }
    PutCurveInEditTable();
    ui::setCtrlVal(panel, kEditPath, path);
    SetEditable(panel);
    return 0;
}

int SAVE_MAN_CURVE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path = AskFile(ui::FILE_SAVE);
    if (path.empty()) return 0;
    if (GetCurveFromTable() < 1) return 0;
    if (WriteCurveDataToFile(path.c_str()) == 1) ui::setCtrlVal(panel, kEditPath, path);
    return 0;
}

int CLEAR_TABLE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (TestOwnsCurve()) return 0;
    ui::deleteTableRows(panel, kEditTable, 1, -1);
    ui::defaultPanel(panel);
    TakeDisplayUnits(panel);
    SetEditable(panel);
    EraseCurve(vermbpanl, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

int PREVIEW_CURVE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int count = GetCurveFromTable();
    if (count < 1) return 0;
    if (previewpnl <= 0) {
        const int p = ui::loadPanel(0, kPanelFile, kCurvePreviewPanel);
        if (p <= 0) return 0;
        ResizePanel(p, 1);
        previewpnl = p;
        BenamingenCurvePreview();
    }
    const int p = previewpnl;
    std::vector<double> rpm(count), nm(count), kw(count);
    {
        std::lock_guard lk(CurveLock);
        for (int i = 0; i < count; ++i) {
            rpm[i] = AutoTest[i].Revolutions;
            nm[i] = AutoTest[i].Torque;
            kw[i] = AutoTest[i].Power;
        }
    }
    ui::setAxisAttribute(p, kPreviewGraph, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_NAME,
                         NM_TO_FTLBS_Factor != 1.0 ? "ft-lbs" : "Nm");
    ui::setAxisAttribute(p, kPreviewGraph, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_NAME,
                         PK_to_HP_Factor != 1.0 ? "HP" : "kW");
    PlotPreview(p, rpm.data(), nm.data(), count, kYellow, ui::AXIS_LEFT_Y);
    PlotPreview(p, rpm.data(), kw.data(), count, kRed, ui::AXIS_RIGHT_Y);
    ui::displayPanel(p);
    return 0;
}

int CLOSE_PREVIEW(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::discardPanel(panel);
    previewpnl = 0;
    return 0;
}
