// The main curve graph: load, save, erase, zoom and the axis settings panel.

#include "testprograms/CurveGraph.h"

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MainScreenTexts.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/autotest.h"

#include <algorithm>
#include <cmath>
#include <string>

// Turns the buttons of the main power-curve graph into axis ranges and file calls. The operator's
// axis settings live in GraphSet, which the settings panel replaces as a whole once its input
// passes the check. Zooming works as a stack: zoomLevel is the next free place in the CRV arrays,
// zoom in writes there and moves up, zoom out moves down and reads. Zoom views go to both the main
// and the print graph, while GraphSet's ranges are applied to the main graph alone.
GraphSettings GraphSet;

// Entries with the same index belong together: ZoomInPwrcurve fills all six arrays at one level,
// and ZoomOutPwrcurve needs all six to rebuild the view.
double CRVx1[kZoomLevels] = {};
double CRVx2[kZoomLevels] = {};
double CRVy1[kZoomLevels] = {};
double CRVy2[kZoomLevels] = {};
double CRVdelta1[kZoomLevels] = {};
double CRVdelta2[kZoomLevels] = {};
double y1_delta = 0.0;
double y2_delta = 0.0;
double scalefactor = 0.0;

namespace {

constexpr const char* kPanelFile = "vermb1.uir";
constexpr const char* kAxisTitle = "Graph settings";

int zoomLevel = 0;
// While false, opening the axis panel puts the grid lines back on the left axis.
bool axisPanelOpened = false; // in this run

struct Graph {
    int panel;
    int control;
};

Graph MainGraph() {
    return {vermbpanl, kMainGraph};
}

Graph PrintGraph() {
    return {plotgraphpanl, kPrintGraph};
}

// One view on a graph: X, left and right Y ranges, all with the same scaling mode.
void SetView(Graph g, int mode, double xFrom, double xTo, double leftFrom, double leftTo,
             double rightFrom, double rightTo) {
    ui::setAxisScalingMode(g.panel, g.control, ui::AXIS_RIGHT_Y, mode, rightFrom, rightTo);
    ui::setAxisScalingMode(g.panel, g.control, ui::AXIS_LEFT_Y, mode, leftFrom, leftTo);
    ui::setAxisScalingMode(g.panel, g.control, ui::AXIS_X, mode, xFrom, xTo);
}

void SetDefaultView(Graph g, int mode) {
    SetView(g, mode, 0.0, DefaultCrvRPM, 0.0, DefaultCrvNm, 0.0, DefaultCrvKw);
}

void SetGraphSetView(Graph g) {
    const GraphSettings& s = GraphSet;
    SetView(g, s.ScalingMode, s.RpmMin, s.RpmMax, s.NmMin, s.NmMax, s.KwMin, s.KwMax);
}

// NaN and infinity fail isfinite, equal ends give 0 and reversed ends a negative span; all are
// refused before a span is used as a divisor.
bool UsableSpan(double span) {
    return std::isfinite(span) && span > 0.0;
}

// The program folder's curve folder, spelt as each dialog has always spelt it; names are
// matched without regard to case, so both find the same folder.
std::string CurveFolder(const char* name) {
    return fs::resolve(conv::format("%s\\%s", fs::programFolder().c_str(), name));
}

// Returns an empty path when the popup gives 0 or less; both callers take that as a cancel and do
// nothing.
std::string AskCurveFile(int mode) {
    ui::FileSelectRequest request;
    const bool save = mode == ui::FILE_SAVE;
    request.startFolder = CurveFolder(save ? "Curves" : "curves");
    // Curves are saved there unless the operator goes elsewhere: a new installation has none.
    if (save) fs::makeFolder(request.startFolder);
    request.defaultName = "*.CRV";
    request.title = save ? SaveYourFile : OpenYourFile;
    request.mode = mode;
    request.restrictExtension = true;
    request.allowCancel = true;
    request.allowNewFolders = save;
    std::string path;
    if (ui::fileSelectPopup(request, path) <= 0) path.clear();
    return path;
}

// The reverse of ShowAxisPanel: a new field of GraphSettings needs a line in both, or closing the
// panel would set it back to its default.
GraphSettings ReadAxisPanel(int p) {
    GraphSettings s;
    s.NmMax = ui::ctrlNum(p, kGraphNmMax);
    s.NmMin = ui::ctrlNum(p, kGraphNmMin);
    s.NmDivisions = ui::ctrlInt(p, kGraphNmDivisions);
    s.KwMax = ui::ctrlNum(p, kGraphKwMax);
    s.KwMin = ui::ctrlNum(p, kGraphKwMin);
    s.KwDivisions = ui::ctrlInt(p, kGraphKwDivisions);
    s.RpmMax = ui::ctrlNum(p, kGraphRpmMax);
    s.RpmMin = ui::ctrlNum(p, kGraphRpmMin);
    s.RpmDivisions = ui::ctrlInt(p, kGraphRpmDivisions);
    s.ScalingMode = ui::ctrlInt(p, kGraphScalingMode);
    s.GridAxis = ui::ctrlInt(p, kGraphGridAxis);
    return s;
}

void ShowAxisPanel(int p, const GraphSettings& s) {
    ui::setCtrlVal(p, kGraphNmMax, s.NmMax);
    ui::setCtrlVal(p, kGraphNmMin, s.NmMin);
    ui::setCtrlVal(p, kGraphNmDivisions, s.NmDivisions);
    ui::setCtrlVal(p, kGraphKwMax, s.KwMax);
    ui::setCtrlVal(p, kGraphKwMin, s.KwMin);
    ui::setCtrlVal(p, kGraphKwDivisions, s.KwDivisions);
    ui::setCtrlVal(p, kGraphRpmMax, s.RpmMax);
    ui::setCtrlVal(p, kGraphRpmMin, s.RpmMin);
    ui::setCtrlVal(p, kGraphRpmDivisions, s.RpmDivisions);
    ui::setCtrlVal(p, kGraphScalingMode, s.ScalingMode);
    ui::setCtrlVal(p, kGraphGridAxis, s.GridAxis);
}

} // namespace

// The panel files bind these names.
void RegisterCurveGraphCallbacks() {
    ui::registerCallback("LoadPwrCurve", LoadPwrCurve);
    ui::registerCallback("SavePwrCurve", SavePwrCurve);
    ui::registerCallback("EraseCurve", EraseCurve);
    ui::registerCallback("ZoomInPwrcurve", ZoomInPwrcurve);
    ui::registerCallback("ZoomOutPwrcurve", ZoomOutPwrcurve);
    ui::registerCallback("EDIT_GRAPH", EDIT_GRAPH);
    ui::registerCallback("AUTOSCALE_YN", AUTOSCALE_YN);
    ui::registerCallback("CLOSE_GRAPH_MANUAL", CLOSE_GRAPH_MANUAL);
}

int CurveZoomLevel() {
    return zoomLevel;
}

// The CRV arrays keep their numbers: with zoomLevel at 0 they are not read until zoom in has
// written them again.
void ResetCurveGraph() {
    zoomLevel = 0;
    axisPanelOpened = false;
}

void ResetCurveGraphState() {
    ResetCurveGraph();
    ResetRecord(GraphSet);
    for (double* v : {CRVx1, CRVx2, CRVy1, CRVy2, CRVdelta1, CRVdelta2})
        std::fill(v, v + kZoomLevels, 0.0);
    y1_delta = y2_delta = scalefactor = 0.0;
}

// ---- main-panel buttons ----

int LoadPwrCurve(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path = AskCurveFile(ui::FILE_LOAD);
    if (!path.empty()) ReadCurveDataFromFile(path.c_str(), 1);
    return 0;
}

int SavePwrCurve(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path = AskCurveFile(ui::FILE_SAVE);
    // A curve that did not reach its file is not saved: the units stay locked with it.
    if (!path.empty() && WriteCurveDataToFile(path.c_str()) == 1) Enable_Buttons_Unity_Change();
    return 0;
}

int EraseCurve(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    SetDefaultView(MainGraph(), ui::SCALE_MANUAL);
    SetDefaultView(PrintGraph(), ui::SCALE_MANUAL);
    for (int c : {kMainEngineLine1, kMainEngineLine2, kMainDescription})
        ui::setCtrlVal(vermbpanl, c, "");
    for (int c : {kPrintEngineLine1, kPrintEngineLine2, kPrintDescription})
        ui::setCtrlVal(plotgraphpanl, c, "");
    ui::deleteGraphPlot(vermbpanl, kMainGraph, -1);
    ui::deleteGraphPlot(plotgraphpanl, kPrintGraph, -1);
    ui::processDrawEvents();
    ClearTestCurveStruct();
    {
        // Handles, row count and path change under one lock, so a thread that takes CurveLock
        // cannot find the path or a plot handle of a curve whose ArrayEnd is already 0.
        std::lock_guard lk(CurveLock);
        PlotHandleLeftY = PlotHandleRightY = 0;
        Print_PlotHandleLeftY = Print_PlotHandleRightY = 0;
        ArrayEnd = 0;
        // No curve, no file: a report or a comment saved now must not go to the last one.
        CurvePath.clear();
    }
    // Replaces the default view set at the top, for the main graph; the print graph stays on the
    // default one.
    SetGraphSetView(MainGraph());
    Enable_Buttons_Unity_Change();
    return 0;
}

int ZoomInPwrcurve(int, int, int event, void*, int, int) {
    // The level check keeps the index inside the arrays: five zooms use indexes 0 to 4, and a
    // sixth is ignored.
    if (event != ui::EVENT_COMMIT || zoomLevel >= kZoomLevels) return 0;
    double leftMin = 0.0, leftMax = 0.0, rightMin = 0.0, rightMax = 0.0;
    ui::getAxisRange(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y, leftMin, leftMax);
    ui::getAxisRange(vermbpanl, kMainGraph, ui::AXIS_RIGHT_Y, rightMin, rightMax);
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    ui::getGraphCursor(vermbpanl, kMainGraph, 1, x1, y1);
    ui::getGraphCursor(vermbpanl, kMainGraph, 2, x2, y2);
    // The cursors may be placed in any order; the view runs from the smaller to the larger
    // value. A line or a point is no view, and a flat axis gives no scale between the two.
    const double xFrom = std::min(x1, x2), xTo = std::max(x1, x2);
    const double top = std::max(y1, y2), bottom = std::min(y1, y2);
    const double leftSpan = leftMax - leftMin, rightSpan = rightMax - rightMin;
    // Refused before anything is stored, so a bad pair of cursors leaves the stack and the view as
    // they were.
    if (!UsableSpan(xTo - xFrom) || !UsableSpan(top - bottom) || !UsableSpan(leftSpan) ||
        !UsableSpan(rightSpan))
        return 0;
    y1_delta = leftSpan;
    y2_delta = rightSpan;
    // The cursor heights count as left-axis values, and the right range follows by this ratio.
    // With spans of 400 Nm and 200 kW it is 0.5, so 100 to 300 on the left goes with 50 to 150 on
    // the right.
    scalefactor = y2_delta / y1_delta;

    CRVx1[zoomLevel] = xFrom;
    CRVx2[zoomLevel] = xTo;
    CRVy1[zoomLevel] = top;
    CRVy2[zoomLevel] = bottom;
    CRVdelta1[zoomLevel] = y1_delta;
    CRVdelta2[zoomLevel] = y2_delta;
    ++zoomLevel;
    for (Graph g : {MainGraph(), PrintGraph()})
        SetView(g, ui::SCALE_MANUAL, xFrom, xTo, bottom, top, bottom * scalefactor,
                top * scalefactor);
    return 0;
}

int ZoomOutPwrcurve(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (zoomLevel > 0) {
        --zoomLevel;
        const int l = zoomLevel;
        // Both spans were checked above 0 when the level was stored.
        scalefactor = CRVdelta1[l] / CRVdelta2[l];
        // The ratio is now left span over right span, the reverse of zoom in, so the right range
        // is found by dividing: spans of 400 and 200 give 2, and 100 to 300 becomes 50 to 150
        // again.
        for (Graph g : {MainGraph(), PrintGraph()})
            SetView(g, ui::SCALE_MANUAL, CRVx1[l], CRVx2[l], CRVy2[l], CRVy1[l],
                    CRVy2[l] / scalefactor, CRVy1[l] / scalefactor);
    } else if (ArrayEnd > 0) {
        // With the stack empty, both graphs get the fixed default ranges in GraphSet's scaling
        // mode; without a curve the press does nothing.
        SetDefaultView(MainGraph(), GraphSet.ScalingMode);
        SetDefaultView(PrintGraph(), GraphSet.ScalingMode);
    }
    return 0;
}

int EDIT_GRAPH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The slot holds the panel while it is open, so a second press shows the same panel again,
    // filled anew from GraphSet.
    int p = Panel[PanelGraphSettings];
    if (p <= 0) {
        p = ui::loadPanel(0, kPanelFile, kGraphPanel);
        if (p <= 0) return 0;
        ApplyLanguageLabels({.panels = {p}});
        SetPanelSlot(PanelGraphSettings, p);
    }
    if (!axisPanelOpened) {
        GraphSet.GridAxis = 0;
        axisPanelOpened = true;
    }
    ShowAxisPanel(p, GraphSet);
    // Called directly, as if the mode had just been chosen, so that the dimmed fields suit the
    // mode shown.
    AUTOSCALE_YN(p, kGraphScalingMode, ui::EVENT_COMMIT, nullptr, 0, 0);
    ResizePanel(p, 1);
    ui::displayPanel(p);
    return 0;
}

// ---- axis settings panel ----

int AUTOSCALE_YN(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Manual mode opens the six limits and dims the divisions; automatic mode does the reverse and
    // sets the divisions to 1.
    const bool manual = ui::ctrlInt(panel, kGraphScalingMode) == 0;
    for (int c : {kGraphNmMax, kGraphNmMin, kGraphKwMax, kGraphKwMin, kGraphRpmMax, kGraphRpmMin})
        ui::setCtrlAttribute(panel, c, ui::ATTR_DIMMED, manual ? 0 : 1);
    for (int c : {kGraphNmDivisions, kGraphKwDivisions, kGraphRpmDivisions}) {
        ui::setCtrlAttribute(panel, c, ui::ATTR_DIMMED, manual ? 1 : 0);
        if (!manual) ui::setCtrlVal(panel, c, 1);
    }
    return 0;
}

int CLOSE_GRAPH_MANUAL(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Read into a copy: GraphSet changes after the check, so refused values leave the graph as it
    // was and the panel open.
    const GraphSettings s = ReadAxisPanel(panel);
    // An axis whose minimum is not below its maximum shows nothing; the operator mends it first.
    if (s.ScalingMode == 0 &&
        (!(s.NmMin < s.NmMax) || !(s.KwMin < s.KwMax) || !(s.RpmMin < s.RpmMax))) {
        // Reached in manual mode only. The tests ask for "not below", so a NaN limit is refused
        // too.
        ui::messagePopup(kAxisTitle, "Each axis minimum must be below its maximum.");
        return 0;
    }
    GraphSet = s;
    const Graph g = MainGraph();
    SetGraphSetView(g);
    ui::setAxisAttribute(g.panel, g.control, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_DIVISIONS,
                         s.NmDivisions);
    // One Y axis at a time carries the grid: GridAxis 0 gives it to the left, 1 to the right, and
    // another value to neither.
    ui::setAxisAttribute(g.panel, g.control, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_GRID,
                         s.GridAxis == 0 ? 1 : 0);
    ui::setAxisAttribute(g.panel, g.control, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_DIVISIONS,
                         s.KwDivisions);
    ui::setAxisAttribute(g.panel, g.control, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_GRID,
                         s.GridAxis == 1 ? 1 : 0);
    ui::setAxisAttribute(g.panel, g.control, ui::AXIS_X, ui::ATTR_AXIS_DIVISIONS, s.RpmDivisions);
    ui::processDrawEvents();
    ui::discardPanel(panel);
    // With the slot empty, the next EDIT_GRAPH loads a new panel instead of using the discarded
    // handle.
    SetPanelSlot(PanelGraphSettings, 0);
    return 0;
}
