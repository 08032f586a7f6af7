// The report window: graph page, results table, hydraulic block and comments.

#include "analysis/TestReports.h"

#include "analysis/HumBaro.h"
#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "platform/maths/maths.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/autotest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

// Builds the report window from the measured curve. TESTREPORTS loads it or takes the open one,
// then sets labels, axis ranges and the flow factor before PlotReportCurve fills the results
// table, graph and maxima. The hydraulic block comes after that, because it searches the
// efficiencies worked out with the table. Curve data is copied under CurveLock, and limits for
// display change only the copies. The window and page handles are 0 while the report is closed,
// and EXITREPORT puts them back to 0.
int ReportPanelHandle = 0;
int Tab1 = 0;
int Tab2 = 0;
int Tab3 = 0;
// 1.0 stands for l/min, every other value for gpm. It is copied from HydraulicFlowInGPM when the
// report is opened, so titles, rows and maxima of one report use the same factor.
double Report_HydraulicFlowInGPM = 1.0;
// An axis whose minimum is not below its maximum is skipped by SetReportAxes; the zeros at the
// start count as "no range yet".
double ReportXMin = 0, ReportXMax = 0, ReportLeftMin = 0, ReportLeftMax = 0, ReportRightMin = 0,
       ReportRightMax = 0;
double MaxTorque = 0, MaxTorqueRpm = 0, MaxPower = 0, MaxPowerRpm = 0;
double MaxHydrEff = 0;
int indxMaxHydrEff = 0;
// In percent, with the same index as the points of the curve. FillTestResultBox fills it and sets
// the places after the last point to 0.
double EfficiencyTable[kAutoTestPoints] = {};
// The motor report of the temperature screen uses the phone and fax captions too, so a translation
// made here shows there as well.
std::string PhoneTxt = "Phone", FaxTxt = "Fax", Page3Txt = "Page 3", EmailTxt = "E-mail";
// These three are filled together and have equal length; PlotReportGraph takes its count from the
// first and relies on that.
std::vector<double> ReportRpm, ReportTorque, ReportPower;

namespace {

constexpr int kHydrListCtrl = 7; // flow-unit list of the hydraulic panel

std::string Fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Points 0 .. ArrayEnd-1, never more than the table holds.
int PointCount() {
    // A negative count becomes 0, so the copies and loops built on it cover a valid range.
    return std::clamp(ArrayEnd.load(), 0, kAutoTestPoints);
}

bool HydraulicReport() {
    return Hydr.ShowHydraulic == 1;
}

// Split after the escape because C is a hex digit and would otherwise be read as part of it.
constexpr const char* kDegC = "[\xB0"
                              "C]";

// The name of the flow unit shown after the flow maximum's label, "" for none.
std::string shownFlowUnit;

// Builds the whole label from the word and the unit each time, so a second call does not add the
// unit again. The remembered unit lets RelabelTestReport do this without asking the hydraulic
// panel.
void LabelFlowMaximum() {
    if (shownFlowUnit.empty()) return;
    ui::setCtrlAttribute(Tab1, kTab1HydrMaxFlow, ui::ATTR_LABEL_TEXT,
                         ReadResultWords().flow + " (" + shownFlowUnit + ")");
}

} // namespace

// The words are looked up on each call and not kept, so a changed language shows at the next
// layout. Each LangBuffer ties a key to one member of w, which therefore has to exist until
// FillLabels is done.
ResultWords ReadResultWords() {
    ResultWords w;
    const LanguageText texts[] = {
        LangBuffer("HREP_ColNo", w.no),
        LangBuffer("HREP_ColTorque", w.torque),
        LangBuffer("HREP_ColPower", w.power),
        LangBuffer("HREP_ColOilPress", w.oilPress),
        LangBuffer("HREP_ColOilTemp", w.oilTemp),
        LangBuffer("HREP_ColCoolant", w.coolant),
        LangBuffer("HREP_ColAuxTemp", w.auxTemp),
        LangBuffer("HREP_ColManifold", w.manifold),
        LangBuffer("HREP_ColExhaust1", w.exhaust1),
        LangBuffer("HREP_ColExhaust2", w.exhaust2),
        LangBuffer("MAIN_RecThrottleOnOff", w.throttle),
        LangBuffer("HREP_ColRoom", w.room),
        LangBuffer("HREP_ColAirFlow", w.airFlow),
        LangBuffer("HREP_ColFlPress", w.fluidPress),
        LangBuffer("HREP_ColFlTemp", w.fluidTemp),
        LangBuffer("HYDR_Flow", w.flow),
        LangBuffer("HREP_ColEff", w.efficiency),
    };
    FillLabels(kLangLimit99, texts);
    return w;
}

// ---- titles and layout of the results table (also used for print page 2) ----

void SetResultTableLayout(int panel, int table) {
    // Each title is its word in the chosen language over its unit.
    const ResultWords w = ReadResultWords();
    // Listed in column order. Columns count from 1, so column c takes entry c - 1, and ResultRow
    // uses the same positions for its cells.
    const std::string engineTitles[kResultColumns] = {w.no,
                                                      "RPM",
                                                      w.torque + "\n[Nm]",
                                                      w.power + "\n[kW]",
                                                      "CF",
                                                      w.torque + "\nDIN[Nm]",
                                                      w.power + "\nDIN[kW]",
                                                      w.oilPress + "\n[bar]",
                                                      w.oilTemp + "\n" + kDegC,
                                                      w.coolant + "\n" + kDegC,
                                                      w.auxTemp + "\n" + kDegC,
                                                      w.manifold + "\n[bar]",
                                                      w.exhaust1 + "\n" + kDegC,
                                                      w.exhaust2 + "\n" + kDegC,
                                                      w.throttle + "\n[%]",
                                                      "Baro\n[mbar]",
                                                      w.room + "\n" + kDegC};
    // Every column is made visible again first, so that one hidden by an earlier layout comes back
    // when the settings have changed.
    for (int c = 1; c <= kResultColumns; ++c) {
        ui::setTableColumnAttribute(panel, table, c, ui::ATTR_COLUMN_TITLE, engineTitles[c - 1]);
        ui::setTableColumnAttribute(panel, table, c, ui::ATTR_COLUMN_VISIBLE, 1);
    }
    auto title = [&](int c, const std::string& t) {
        ui::setTableColumnAttribute(panel, table, c, ui::ATTR_COLUMN_TITLE, t);
    };
    auto hide = [&](std::initializer_list<int> cols) {
        for (int c : cols)
            ui::setTableColumnAttribute(panel, table, c, ui::ATTR_COLUMN_VISIBLE, 0);
    };
    if (NM_TO_FTLBS_Factor != 1.0) {
        title(3, w.torque + "\n[ft-lbs]");
        title(6, w.torque + "\nDIN[ft-lbs]");
    }
    if (PK_to_HP_Factor != 1.0) {
        title(4, w.power + "\n[HP]");
        title(7, w.power + "\nDIN[HP]");
    }
    // The layouts are laid over each other and the last one wins. Column 11 is the auxiliary
    // temperature, then "I.M.T.", then "AFR", and in a hydraulic report the efficiency. Changing
    // the order of these blocks changes the result when several options are on.
    if (Program.ChangeLayout1 == 1) {
        title(11, std::string("I.M.T.\n") + kDegC);
        hide({9, 13, 14, 15});
    }
    if (Program.ChangeLayout2 == 1) {
        title(11, "AFR");
        title(14, w.airFlow + "\n[kg/h]");
    }
    // A hydraulic report uses columns 8 to 11 for pressure, temperature, flow and efficiency of
    // the fluid and hides engine columns. ResultRow must make the same choice, or titles and
    // values no longer belong together.
    if (HydraulicReport()) {
        title(8, w.fluidPress + "\n[bar]");
        title(9, w.fluidTemp + "\n" + kDegC);
        title(10, w.flow + (Report_HydraulicFlowInGPM != 1.0 ? "\n[gpm]" : "\n[l/min]"));
        title(11, w.efficiency + "\n[%]");
        hide({5, 6, 7, 12, 13, 14, 15});
        if (Hydr.AltBenchSetup == 1) hide({11});
    }
}

void FitResultColumns(int panel, int table) {
    for (int c = 1; c <= 16; ++c)
        ui::setTableColumnAttribute(panel, table, c, ui::ATTR_COLUMN_FIT, 1);
}

// The 17 cell texts of one point.
std::vector<std::string> ResultRow(int i, const TestPoint& p, bool hydraulic) {
    // Entry 0 is the point number, counted from 1, and entry c belongs to table column c + 1.
    std::vector<std::string> row(kResultColumns);
    row[0] = std::to_string(i + 1);
    row[1] = Fmt("%.0f", p.Revolutions);
    row[2] = Fmt("%.1f", p.Torque);
    row[3] = Fmt("%.1f", p.Power);
    row[4] = Fmt("%.3f", p.CorrectionFactor);
    row[5] = Fmt("%.1f", p.DinTorque);
    row[6] = Fmt("%.1f", p.DinPower);
    row[7] = Fmt("%.1f", p.OilPressure);
    row[8] = Fmt("%.1f", p.OilTemp);
    if (hydraulic) {
        // In a hydraulic report CoollantTemp carries the flow, hence the flow factor. The
        // efficiency next to it comes from EfficiencyTable, so that entry must be set before this
        // is called.
        row[9] = Fmt("%.1f", p.CoollantTemp * Report_HydraulicFlowInGPM);
        // No hydraulic power gives no efficiency.
        row[10] = p.HydraulicPower > 0.0 ? Fmt("%.1f", EfficiencyTable[i]) : "--";
    } else {
        row[9] = Fmt("%.1f", p.CoollantTemp);
        row[10] = Fmt("%.1f", p.AuxTemp);
    }
    // From mbar to bar with three decimals: 1013 reads "1.013".
    row[11] = Fmt("%.3f", p.ManifoldPress / 1000.0);
    row[12] = Fmt("%.0f", p.Exhaust1);
    row[13] = Fmt("%.0f", p.Exhaust2);
    // The position runs from 0 to 10 and is shown in percent: 7.5 reads "75".
    row[14] = Fmt("%.0f", p.ThrottlePos * 10.0);
    row[15] = Fmt("%.0f", p.BarPress);
    row[16] = Fmt("%.1f", p.RoomTemp);
    return row;
}

// Copies the rows of one results table into another (print page 2).
std::vector<std::string> TableColumnTexts(int panel, int table, int column) {
    int rows = 0;
    ui::getNumTableRows(panel, table, rows);
    // The size is unsigned, so a negative row count would turn into an enormous one.
    std::vector<std::string> texts(std::max(rows, 0));
    for (int r = 0; r < rows; ++r)
        ui::getTableCellVal(panel, table, {r + 1, column}, texts[r]);
    return texts;
}

// Empties the target before looking at the source, so a repeated copy does not add rows and an
// empty source leaves an empty table. Texts are copied, not numbers, so the page repeats the
// rounding and limits of the window. Titles are not copied; SetResultTableLayout gives them.
void CopyResultRows(int fromPanel, int fromTable, int toPanel, int toTable) {
    ui::deleteTableRows(toPanel, toTable, 1, -1);
    int rows = 0;
    ui::getNumTableRows(fromPanel, fromTable, rows);
    if (rows <= 0) return;
    ui::insertTableRows(toPanel, toTable, -1, rows);
    for (int c = 1; c <= kResultColumns; ++c) {
        const std::vector<std::string> texts = TableColumnTexts(fromPanel, fromTable, c);
        for (int r = 0; r < rows; ++r)
            ui::setTableCellVal(toPanel, toTable, {r + 1, c}, texts[r]);
    }
}

// Empties table and point selector before filling them, so a second run does not double the rows.
// The limits are applied to the copied points before the hydraulic power is worked out, and the
// efficiency is stored before ResultRow reads it.
void FillTestResultBox() {
    SetResultTableLayout(Tab2, kTab2Table);
    ui::deleteTableRows(Tab2, kTab2Table, 1, -1);
    ui::clearListCtrl(Tab1, kTab1PointSelector);

    const bool hydraulic = HydraulicReport();
    std::vector<TestPoint> points;
    {
        // The clamps and the hydraulic power belong to what the report shows, not to the
        // measured curve: a later save must write the values as measured.
        const std::lock_guard lock(CurveLock);
        const int n = PointCount();
        points.assign(AutoTest, AutoTest + n);
    }
    const int n = static_cast<int>(points.size());
    if (n > 0) ui::insertTableRows(Tab2, kTab2Table, -1, n);
    for (int i = 0; i < n; ++i) {
        TestPoint& p = points[i];
        // The item shows the speed and holds the point's index. Items are added in point order, so
        // place i in the list is also point i; FillHydraulicBlock selects by that.
        ui::insertListItem(Tab1, kTab1PointSelector, -1, Fmt("%.0f", p.Revolutions), i);
        // An engine oil pressure over 10 bar is shown as 9.9, while exactly 10.0 stays. In a
        // hydraulic report the field is the fluid pressure and is left as measured.
        if (!hydraulic && p.OilPressure > 10.0) p.OilPressure = 9.9;
        if (p.ThrottlePos > 10.0) p.ThrottlePos = 10.0;
        p.HydraulicPower = HydraulicPowerKW(p.OilPressure, p.CoollantTemp);
        // A power of 40 against a hydraulic power of 50 gives 80 percent. Without hydraulic power
        // the entry is 0 and no division takes place.
        EfficiencyTable[i] = p.HydraulicPower > 0.0 ? p.Power / p.HydraulicPower * 100.0 : 0.0;
        const std::vector<std::string> row = ResultRow(i, p, hydraulic);
        for (int c = 0; c < kResultColumns; ++c)
            ui::setTableCellVal(Tab2, kTab2Table, {i + 1, c + 1}, row[c]);
    }
    // Clears what a longer, earlier curve left behind.
    std::fill(EfficiencyTable + n, EfficiencyTable + kAutoTestPoints, 0.0);
    FitResultColumns(Tab2, kTab2Table);
}

// The caller's array must hold at least PointCount() points, since the count is taken from there
// and not passed in. The search starts at 0, so values that are all negative, or no points, give
// 0. The flow is read from CoollantTemp.
void ReturnMaxValues(const TestPoint* points, double* maxFlow, double* maxPressure,
                     double* maxTemperature) {
    *maxFlow = *maxPressure = *maxTemperature = 0.0;
    const int n = PointCount();
    for (int i = 0; i < n; ++i) {
        *maxFlow = std::max(*maxFlow, points[i].CoollantTemp);
        *maxPressure = std::max(*maxPressure, points[i].OilPressure);
        *maxTemperature = std::max(*maxTemperature, points[i].OilTemp);
    }
}

void SetReportAxes(int panel, int graph) {
    const struct {
        int axis;
        double lo, hi;
    } axes[] = {{ui::AXIS_X, ReportXMin, ReportXMax},
                {ui::AXIS_LEFT_Y, ReportLeftMin, ReportLeftMax},
                {ui::AXIS_RIGHT_Y, ReportRightMin, ReportRightMax}};
    for (const auto& a : axes) {
        // Written as a negation so that a range with a NaN is skipped too, along with empty and
        // reversed ones. The axis then keeps its scaling.
        if (!(a.lo < a.hi)) continue;
        // Divided at the round step, so that every division line carries a round number.
        const maths::AxisTicks t = maths::niceAxis(a.lo, a.hi, ui::AUTO_SCALE_DIVISIONS, true);
        ui::setAxisScalingMode(panel, graph, a.axis, ui::SCALE_MANUAL, t.min, t.max);
        ui::setAxisAttribute(panel, graph, a.axis, ui::ATTR_AXIS_DIVISIONS, t.divisions);
    }
}

// A plot belongs to the Y axis that is active when it is drawn, so the axis is switched before
// each curve: torque to the left, power to the right. The left axis is made active again at the
// end. With no stored points nothing is drawn.
void PlotReportGraph(int panel, int graph) {
    const int n = static_cast<int>(ReportRpm.size());
    if (n == 0) return;
    ui::setCtrlAttribute(panel, graph, ui::ATTR_ACTIVE_YAXIS, ui::AXIS_LEFT_Y);
    ui::plotXY(panel, graph, ReportRpm.data(), ReportTorque.data(), n, ui::COLOR_BLUE);
    ui::setCtrlAttribute(panel, graph, ui::ATTR_ACTIVE_YAXIS, ui::AXIS_RIGHT_Y);
    ui::plotXY(panel, graph, ReportRpm.data(), ReportPower.data(), n, ui::COLOR_RED, ui::LINE_SOLID,
               2);
    ui::setCtrlAttribute(panel, graph, ui::ATTR_ACTIVE_YAXIS, ui::AXIS_LEFT_Y);
}

void PlotReportCurve() {
    // Run again on the open window, the page shows the curve once.
    ui::deleteGraphPlot(Tab1, kTab1Graph, -1);
    ui::resetTextBox(Tab1, kTab1EngineText, "");
    // Cleared before the test for points, so that PlotReportGraph does not draw a previous curve
    // when the present one is empty.
    ReportRpm.clear();
    ReportTorque.clear();
    ReportPower.clear();
    if (PointCount() <= 0) return;
    FillTestResultBox();
    std::vector<double> rpm, torque, power;
    {
        // The lock ends with this block and the window is filled from the copies. The count is
        // read again inside it, because it may have changed since the test above.
        const std::lock_guard lock(CurveLock);
        const int n = PointCount();
        rpm.assign(rpmreading, rpmreading + n);
        torque.assign(hlp2, hlp2 + n);
        power.assign(hlp3, hlp3 + n);
    }
    const int n = static_cast<int>(rpm.size());
    ReportRpm = rpm;
    ReportTorque = torque;
    ReportPower = power;
    // An empty range has no largest element: max_element would return the end, and the lines below
    // would read past the data.
    if (n == 0) return;
    // Of equal values the first counts. Torques of 180, 210 and 210 give index 1, and the speed
    // shown is that of the second point.
    const auto t = std::max_element(torque.begin(), torque.end()) - torque.begin();
    const auto w = std::max_element(power.begin(), power.end()) - power.begin();
    MaxTorque = torque[t];
    MaxTorqueRpm = rpm[t];
    MaxPower = power[w];
    MaxPowerRpm = rpm[w];
    ui::setCtrlVal(Tab1, kTab1MaxTorque, MaxTorque);
    ui::setCtrlVal(Tab1, kTab1MaxTorqueRpm, MaxTorqueRpm);
    ui::setCtrlVal(Tab1, kTab1MaxPower, MaxPower);
    ui::setCtrlVal(Tab1, kTab1MaxPowerRpm, MaxPowerRpm);

    PlotReportGraph(Tab1, kTab1Graph);

    // The text lines are shared with the curve and are read straight from their buffers, so the
    // lock is held for the whole loop. The earlier one has ended with its block and is not still
    // held here.
    const std::lock_guard lock(CurveLock);
    for (const char* line :
         {static_cast<const char*>(datum), static_cast<const char*>(MottxtLine1),
          static_cast<const char*>(MottxtLine2), static_cast<const char*>(MottxtLine3)})
        ui::appendTextBoxLine(Tab1, kTab1EngineText, line);
}

namespace {

// Two versions share the page. The alternative bench shows the maxima over the curve; the other
// shows the test values of the first point, the best efficiency and the point selector.
// TESTREPORTS hides everything first and calls this only for a hydraulic report.
void FillHydraulicBlock() {
    const bool alt = Hydr.AltBenchSetup == 1;
    for (int c : {kTab1HydrMaxFlow, kTab1HydrMaxPress, kTab1HydrMaxTemp})
        ui::setCtrlAttribute(Tab1, c, ui::ATTR_VISIBLE, alt ? 1 : 0);
    for (int c : {kTab1HydrTestFlow, kTab1HydrTestDruk, kTab1HydrTestOlieT, kTab1HydrOilType,
                  kTab1HydrEfficiency, kTab1PointSelector})
        ui::setCtrlAttribute(Tab1, c, ui::ATTR_VISIBLE, alt ? 0 : 1);
    ui::setCtrlAttribute(Tab1, kTab1PressureTable, ui::ATTR_VISIBLE, 1);

    std::vector<TestPoint> points;
    {
        const std::lock_guard lock(CurveLock);
        // At least one point is copied, because the fields of points[0] are read below even when
        // the curve is empty.
        points.assign(AutoTest, AutoTest + std::max(PointCount(), 1));
    }
    const int n = PointCount();
    if (alt) {
        std::string unit;
        const int hp = Hydr.HydrPanel;
        int index = -1;
        if (hp > 0 && ui::getCtrlIndex(hp, kHydrListCtrl, index) >= 0 && index >= 0)
            ui::getLabelFromIndex(hp, kHydrListCtrl, index, unit);
        // Without the hydraulic panel there is no unit to name: the label stays as it is.
        shownFlowUnit = unit;
        LabelFlowMaximum();
        double flow = 0, pressure = 0, temperature = 0;
        ReturnMaxValues(points.data(), &flow, &pressure, &temperature);
        // Only the flow is converted; pressure and temperature show as they were found.
        ui::setCtrlVal(Tab1, kTab1HydrMaxFlow, flow * Report_HydraulicFlowInGPM);
        ui::setCtrlVal(Tab1, kTab1HydrMaxPress, pressure);
        ui::setCtrlVal(Tab1, kTab1HydrMaxTemp, temperature);
    } else {
        ui::setCtrlVal(Tab1, kTab1HydrTestFlow, points[0].TestFlow);
        ui::setCtrlVal(Tab1, kTab1HydrTestDruk, points[0].TestDruk);
        ui::setCtrlVal(Tab1, kTab1HydrTestOlieT, points[0].TestOlieT);
        // The length is limited to the array, so a name that fills it without an end mark is still
        // read correctly.
        ui::setCtrlVal(Tab1, kTab1HydrOilType,
                       std::string(points[0].Oliesoort,
                                   ::strnlen(points[0].Oliesoort, sizeof points[0].Oliesoort)));
        // Needs the efficiencies that FillTestResultBox stored, so the curve must have been
        // plotted before. The comparison is strict: of equal values the first point is kept, and
        // with no efficiency at all the result is 0 at point 0.
        MaxHydrEff = 0.0;
        indxMaxHydrEff = 0;
        for (int i = 0; i < n; ++i)
            if (EfficiencyTable[i] > MaxHydrEff) {
                MaxHydrEff = EfficiencyTable[i];
                indxMaxHydrEff = i;
            }
        ui::setCtrlVal(Tab1, kTab1HydrEfficiency, MaxHydrEff);
        // The index of the point is also its place in the selector. An empty list has no place to
        // select.
        if (n > 0) ui::setCtrlIndex(Tab1, kTab1PointSelector, indxMaxHydrEff);
    }
    ui::deleteTableRows(Tab1, kTab1PressureTable, 1, -1);
    // The pressure table shows the first 15 points at most; a curve of 22 points still gives 15
    // rows.
    const int rows = std::min(n, 15);
    if (rows > 0) ui::insertTableRows(Tab1, kTab1PressureTable, -1, rows);
    for (int r = 0; r < rows; ++r)
        ui::setTableCellVal(Tab1, kTab1PressureTable, {r + 1, 1},
                            Fmt("%.1f", points[r].OilPressure));
}

// Names the controls of both versions of the block. A control added to FillHydraulicBlock belongs
// here too, or it stays visible in a report without the block.
void HideHydraulicBlock() {
    for (int c : {kTab1HydrMaxFlow, kTab1HydrMaxPress, kTab1HydrMaxTemp, kTab1HydrTestFlow,
                  kTab1HydrTestDruk, kTab1HydrTestOlieT, kTab1HydrOilType, kTab1HydrEfficiency,
                  kTab1PointSelector, kTab1PressureTable})
        ui::setCtrlAttribute(Tab1, c, ui::ATTR_VISIBLE, 0);
}

std::string CurrentCurvePath() {
    // The path is copied while the lock is held, so the caller can read the file without holding
    // it.
    const std::lock_guard lock(CurveLock);
    return CurvePath;
}

} // namespace

// No path and an unreadable file both give an empty list, so the comment box simply stays empty.
std::vector<std::string> ReadCurveComments(const std::string& path) {
    std::string bytes;
    if (path.empty() || !fs::readAll(path, bytes)) return {};
    // Lines are read whole: a comment is the operator's own text and must come back as saved.
    return CurveComments(bytes);
}

// Needs the window to be loaded, as it works on ReportPanelHandle and its menu bar. The four
// captions are globals and keep their new texts after the window is closed.
void BenamingenTestReport() {
    // The window's, its pages' and its menu's texts have their keys in the panel file.
    const LanguageText texts[] = {
        LangBuffer("REP_PRNTSETT_CompPhone", PhoneTxt),
        LangBuffer("REP_PRNTSETT_CompFax", FaxTxt),
        LangBuffer("REP_Page3", Page3Txt),
        LangBuffer("REP_PRNTSETT_CompEmail", EmailTxt),
    };
    ApplyLanguageLabels({.panels = {ReportPanelHandle},
                         .menuBars = {ui::getPanelMenuBar(ReportPanelHandle)},
                         .more = texts,
                         .lineLimit = kLangLimit99});
}

// Renews the texts of an open report and does nothing when it is closed. The titles are rebuilt
// before the columns are fitted, because another language changes their widths. Rows and curves
// are not touched.
void RelabelTestReport() {
    if (ReportPanelHandle == 0) return;
    BenamingenTestReport();
    SetResultTableLayout(Tab2, kTab2Table);
    FitResultColumns(Tab2, kTab2Table);
    LabelFlowMaximum();
}

// Sets only the title. The matching columns are hidden by SetResultTableLayout, which
// FillTestResultBox calls when there are points.
void ChangeLayoutForPrinting1() {
    ui::setTableColumnAttribute(Tab2, kTab2Table, 11, ui::ATTR_COLUMN_TITLE,
                                std::string("I.M.T.\n") + kDegC);
}

void ChangeLayoutForPrinting2() {
    ui::setTableColumnAttribute(Tab2, kTab2Table, 11, ui::ATTR_COLUMN_TITLE, "AFR");
    ui::setTableColumnAttribute(Tab2, kTab2Table, 14, ui::ATTR_COLUMN_TITLE,
                                ReadResultWords().airFlow + "\n[kg/h]");
}

namespace {

// The global handles are set only once both panel and menu bar are loaded. If the menu bar fails,
// the panel is discarded again and ReportPanelHandle stays 0, so a next attempt starts from the
// beginning.
bool LoadReportWindow() {
    const int panel = ui::loadPanel(0, kReportFile, kReportPanel);
    if (panel <= 0) return false;
    if (ui::loadMenuBar(panel, kReportFile, kReportMenuBar) <= 0) {
        ui::discardPanel(panel);
        return false;
    }
    ResizePanel(panel, 1);
    ReportPanelHandle = panel;
    // Pages count from 0: graph, results table, comments.
    ui::getPanelHandleFromTabPage(panel, kRepTab, 0, Tab1);
    ui::getPanelHandleFromTabPage(panel, kRepTab, 1, Tab2);
    ui::getPanelHandleFromTabPage(panel, kRepTab, 2, Tab3);
    return true;
}

// The main graph's ranges, rounded out to round steps where a zoom left odd ends.
void TakeMainGraphRanges() {
    // The pairs stand in the same order as the axes below; the loop uses one index for both.
    double* ranges[3][2] = {{&ReportXMin, &ReportXMax},
                            {&ReportLeftMin, &ReportLeftMax},
                            {&ReportRightMin, &ReportRightMax}};
    const int axes[3] = {ui::AXIS_X, ui::AXIS_LEFT_Y, ui::AXIS_RIGHT_Y};
    for (int a = 0; a < 3; ++a) {
        double lo = 0, hi = 0;
        // An axis that cannot be read keeps the range it had.
        if (ui::getAxisRange(vermbpanl, kMainGraph, axes[a], lo, hi) < 0) continue;
        const maths::AxisTicks t = maths::niceAxis(lo, hi, ui::AUTO_SCALE_DIVISIONS, true);
        *ranges[a][0] = t.min;
        *ranges[a][1] = t.max;
    }
    SetReportAxes(Tab1, kTab1Graph);
}

void TakeUnitTexts() {
    // These units remain if the main screen gives none. The texts come from that screen and not
    // from the factors, so both windows name the same units, in the labels as well as on the axes.
    std::string torque = "Nm", power = "kW";
    ui::getCtrlVal(vermbpanl, kMainTorqueUnit, torque);
    ui::getCtrlVal(vermbpanl, kMainPowerUnit, power);
    for (int c : {kTab1TorqueUnit1, kTab1TorqueUnit2})
        ui::setCtrlVal(Tab1, c, torque);
    for (int c : {kTab1PowerUnit1, kTab1PowerUnit2})
        ui::setCtrlVal(Tab1, c, power);
    ui::setAxisAttribute(Tab1, kTab1Graph, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_NAME, torque);
    ui::setAxisAttribute(Tab1, kTab1Graph, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_NAME, power);
}

} // namespace

int TESTREPORTS(int, int, void*, int) {
    DisableMenubarEddyC(1);
    // While the window is open it is filled again and not loaded a second time. The call with 1
    // above is answered by one with 0, either here when loading fails or in EXITREPORT.
    if (ReportPanelHandle == 0 && !LoadReportWindow()) {
        DisableMenubarEddyC(0);
        ui::messagePopup("Test report", "The test report window cannot be loaded.");
        return 0;
    }
    BenamingenTestReport();
    if (Program.ChangeLayout1 == 1) ChangeLayoutForPrinting1();
    if (Program.ChangeLayout2 == 1) ChangeLayoutForPrinting2();
    FitResultColumns(Tab2, kTab2Table);
    TakeMainGraphRanges();
    TakeUnitTexts();
    // Must be set before the curve is plotted, because the table titles and the flow column read
    // it.
    Report_HydraulicFlowInGPM = HydraulicFlowInGPM;
    PlotReportCurve();
    // Hides both versions of the block, so a reopened report does not keep the one from last time.
    // It is shown again only when there is test information and the report is hydraulic.
    HideHydraulicBlock();
    if (HasAutoTestInfo != 0) {
        ui::setCtrlVal(Tab1, kTab1StartRpm, StartRPM.load());
        ui::setCtrlVal(Tab1, kTab1StopRpm, StopRPM.load());
        ui::setCtrlVal(Tab1, kTab1StepRpm, StepRPM.load());
        ui::setCtrlVal(Tab1, kTab1Deviation, RPMDev.load());
        ui::setCtrlVal(Tab1, kTab1SecStable, TimeStable.load());
        if (HydraulicReport()) FillHydraulicBlock();
    }
    // One copy of the path serves both the comments and the buttons, so they cannot refer to
    // different curves.
    const std::string path = CurrentCurvePath();
    ui::resetTextBox(Tab3, kTab3CommentBox, "");
    for (const std::string& line : ReadCurveComments(path))
        ui::appendTextBoxLine(Tab3, kTab3CommentBox, line);
    // Without a curve file there is nowhere to save comments.
    for (int c : {kTab3SaveButton, kTab3ClearButton})
        ui::setCtrlAttribute(Tab3, c, ui::ATTR_DIMMED, path.empty() ? 1 : 0);
    ReadCompanyInfo();
    // Shown last, when all pages are filled.
    ui::displayPanel(ReportPanelHandle);
    return 0;
}

// Can be called with nothing open, since each panel is discarded only if its handle is set. The
// pages belong to the window, so their handles are just set to 0. With all handles at 0 the next
// TESTREPORTS loads the window anew.
int EXITREPORT(int, int, void*, int) {
    if (ReportPanelHandle != 0) ui::discardPanel(ReportPanelHandle);
    ReportPanelHandle = Tab1 = Tab2 = Tab3 = 0;
    if (printpanel != 0) ui::discardPanel(printpanel);
    if (printpanel2 != 0) ui::discardPanel(printpanel2);
    printpanel = printpanel2 = 0;
    DisableMenubarEddyC(0);
    return 0;
}

int CLOSEREPORTPANEL(int, int, int event, void*, int, int) {
    // Lets a control close the report by the same way as the menu, so the clean-up exists once.
    if (event == ui::EVENT_COMMIT) EXITREPORT(0, 0, nullptr, 0);
    return 0;
}

void RegisterTestReportCallbacks() {
    // Menu callbacks take four arguments and control callbacks six; registerCallback accepts both.
    // The names are plain strings and do not follow when a function is renamed.
    ui::registerCallback("TESTREPORTS", TESTREPORTS);
    ui::registerCallback("EXITREPORT", EXITREPORT);
    ui::registerCallback("CLOSEREPORTPANEL", CLOSEREPORTPANEL);
    ui::registerCallback("PRINTREP", PRINTREP);
    ui::registerCallback("P1", P1);
    ui::registerCallback("P2", P2);
    ui::registerCallback("CLOSEPRINT1", CLOSEPRINT1);
    ui::registerCallback("CLOSEPRINT2", CLOSEPRINT2);
    ui::registerCallback("PRINTSETT", PRINTSETT);
    ui::registerCallback("BROWSELOGO", BROWSELOGO);
    ui::registerCallback("ADD_PICTURE", ADD_PICTURE);
    ui::registerCallback("DELETE_PICTURE", DELETE_PICTURE);
    ui::registerCallback("PICTURERING", PICTURERING);
    ui::registerCallback("CLOSEPRINTSETT", CLOSEPRINTSETT);
    ui::registerCallback("SAVECOMMENTBUT", SAVECOMMENTBUT);
    ui::registerCallback("CLEARCOMBOX", CLEARCOMBOX);
}

// Puts the values back without discarding panels, unlike EXITREPORT. The axis ranges and the
// translated captions are left as they are.
void ResetTestReports() {
    ReportPanelHandle = Tab1 = Tab2 = Tab3 = 0;
    Report_HydraulicFlowInGPM = 1.0;
    MaxTorque = MaxTorqueRpm = MaxPower = MaxPowerRpm = 0;
    MaxHydrEff = 0;
    indxMaxHydrEff = 0;
    std::fill(std::begin(EfficiencyTable), std::end(EfficiencyTable), 0.0);
    ReportRpm.clear();
    ReportTorque.clear();
    ReportPower.clear();
    shownFlowUnit.clear();
}
