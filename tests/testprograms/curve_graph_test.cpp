// The main curve graph as the operator uses it: the load, save and erase buttons with their
// dialogs, the zoom through five stored views, and the axis settings panel.

#include "curve_fixture.h"

#include "bench/MainScreenTexts.h"
#include "bench/panels/vermb1.h"
#include "platform/ui/frontend.h"

#include <string>
#include <vector>

namespace {

using namespace curvetest;

// Drives the main screen through its buttons and reads back the axes, plots and messages of the
// graphs. Most tests start from loadCurve() or from the fixed axes of fixedView().
class CurveGraph : public CurveFixture {
  protected:
    // A curve of three points loaded through the load button.
    void loadCurve() {
        spec_.rows = {Row(0, 2000, 100, 20), Row(1, 3000, 120, 35), Row(2, 4000, 110, 45)};
        writeFile("Curves/run.CRV", CurveFileText(spec_));
        // The answer is set before the press, because the dialog opens and is answered while the
        // button's callback runs.
        answerFile(path("Curves/run.CRV"));
        press(vermbpanl, kMainCurveLoad);
    }
    ui::read::Axis axis(int panel, int graphCtrl, int which) {
        return graph(panel, graphCtrl).axes[which];
    }
    // Checks the limits of the three axes: x for speed, l for the left axis and r for the right.
    // The scaling mode is checked on the X axis alone.
    void expectView(int panel, int graphCtrl, double x0, double x1, double l0, double l1, double r0,
                    double r1) {
        const ui::read::GraphState g = graph(panel, graphCtrl);
        EXPECT_EQ(g.axes[ui::AXIS_X].mode, ui::SCALE_MANUAL);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_X].min, x0);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_X].max, x1);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_LEFT_Y].min, l0);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_LEFT_Y].max, l1);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_RIGHT_Y].min, r0);
        EXPECT_DOUBLE_EQ(g.axes[ui::AXIS_RIGHT_Y].max, r1);
    }
    // Left axis 0..200, right 0..100, X 0..8000 on the main graph.
    void fixedView() {
        // Sets the main graph only. With 200 on the left against 100 on the right, a right axis
        // value is half the left one at the same height, which the zoom tests count on.
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 0, 200);
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_RIGHT_Y, ui::SCALE_MANUAL, 0, 100);
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_X, ui::SCALE_MANUAL, 0, 8000);
    }
    // The y values are read on the left axis. The order of the two corners is free, since the zoom
    // sorts them.
    void cursors(double x1, double y1, double x2, double y2) {
        placeCursor(vermbpanl, kMainGraph, 1, x1, y1);
        placeCursor(vermbpanl, kMainGraph, 2, x2, y2);
    }
    // Kept after loading, so that a test can change the rows first or compare a saved file with
    // them.
    CurveFileSpec spec_;
};

TEST_F(CurveGraph, LoadAsksInTheCurveFolderAndACancelChangesNothing) {
    loadCurve();
    ASSERT_EQ(ArrayEnd, 3);
    EXPECT_EQ(CurvePath, path("Curves/run.CRV"));
    ASSERT_EQ(popups().size(), 1u);
    const ui::FileSelectRequest asked = popups()[0].fileRequest;
    EXPECT_EQ(asked.startFolder, programFolder() + "/Curves"); // "curves", whatever its case
    EXPECT_EQ(asked.defaultName, "*.CRV");
    EXPECT_EQ(asked.title, OpenYourFile);
    EXPECT_EQ(asked.mode, ui::FILE_LOAD);
    EXPECT_TRUE(asked.restrictExtension);
    EXPECT_TRUE(asked.allowCancel);
    EXPECT_FALSE(asked.allowNewFolders);
    EXPECT_EQ(graph(vermbpanl, kMainGraph).plots.size(), 2u);

    // The same button once more, now with the dialog cancelled: curve, path and plots must stay,
    // and a cancel is no error, so no message appears.
    cancelFile();
    press(vermbpanl, kMainCurveLoad);
    EXPECT_EQ(ArrayEnd, 3);
    EXPECT_EQ(CurvePath, path("Curves/run.CRV"));
    EXPECT_EQ(graph(vermbpanl, kMainGraph).plots.size(), 2u);
    EXPECT_TRUE(messages().empty());
}

// A loaded curve scales the graphs to itself, between round numbers that hold every point: not
// from 2999.7 to 5000.9 rpm in steps of 200.12.
TEST_F(CurveGraph, ALoadedCurveIsShownBetweenRoundNumbers) {
    // A factor of 1.0 makes the corrected columns equal to the measured ones, so the plotted range
    // is known: torque from 140.2 to 147.0 and power from 44.6 to 74.3.
    spec_.rows = {Row(0, 2999.7, 140.2, 44.6, 1.0), Row(1, 4000.3, 147.0, 61.6, 1.0),
                  Row(2, 5000.9, 141.0, 74.3, 1.0)};
    writeFile("Curves/run.CRV", CurveFileText(spec_));
    answerFile(path("Curves/run.CRV"));
    press(vermbpanl, kMainCurveLoad);
    ASSERT_EQ(ArrayEnd, 3);
    for (auto [panel, ctrl] : {std::pair{vermbpanl, kMainGraph}, {plotgraphpanl, kPrintGraph}}) {
        const ui::read::GraphState g = graph(panel, ctrl);
        const struct {
            int axis;
            // Speeds from 2999.7 to 5000.9 fit in 2800 to 5200. The torque axis ends at 147,
            // exactly on the highest point: a limit may touch the curve but not cut it.
            double min, max;
        } want[] = {
            {ui::AXIS_X, 2800, 5200}, {ui::AXIS_LEFT_Y, 140, 147}, {ui::AXIS_RIGHT_Y, 40, 75}};
        for (const auto& w : want) {
            // The mode stays automatic although the limits are round; they are not set as a manual
            // range.
            EXPECT_EQ(g.axes[w.axis].mode, ui::SCALE_AUTO);
            EXPECT_DOUBLE_EQ(g.axes[w.axis].min, w.min) << panel << " axis " << w.axis;
            EXPECT_DOUBLE_EQ(g.axes[w.axis].max, w.max) << panel << " axis " << w.axis;
        }
    }
}

TEST_F(CurveGraph, SaveWritesTheFileAndFreesTheUnitButtonsOnlyWhenWritten) {
    loadCurve();
    // Dims the unit buttons, so that the test can tell whether a save has freed them.
    Disable_Buttons_Unity_Change();
    // This folder doesn't exist, so the save fails. The buttons must stay dimmed and the curve
    // must keep the path it was loaded from.
    answerFile(path("nowhere/x.CRV"));
    press(vermbpanl, kMainCurveSave);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find(path("nowhere/x.CRV")), std::string::npos);
    EXPECT_EQ(attr(vermbpanl, kMainFtLbsButton, ui::ATTR_DIMMED), 1);
    EXPECT_EQ(CurvePath, path("Curves/run.CRV"));

    answerFile(path("Curves/saved.CRV"));
    press(vermbpanl, kMainCurveSave);
    const ui::FileSelectRequest asked = popups().back().fileRequest;
    EXPECT_EQ(asked.startFolder, programFolder() + "/Curves");
    EXPECT_EQ(asked.title, SaveYourFile);
    EXPECT_EQ(asked.mode, ui::FILE_SAVE);
    EXPECT_TRUE(asked.allowNewFolders);
    // The saved rows equal the loaded ones as text, so the trip through the buttons loses nothing.
    EXPECT_EQ(DataRows(readFile("Curves/saved.CRV")), spec_.rows);
    EXPECT_EQ(CurvePath, path("Curves/saved.CRV"));
    for (int b : {kMainFtLbsButton, kMainNmButton, kMainHpButton, kMainKwButton})
        EXPECT_EQ(attr(vermbpanl, b, ui::ATTR_DIMMED), 0);
}

TEST_F(CurveGraph, EraseEmptiesBothGraphsAndForgetsTheCurvesFile) {
    // Ranges unlike the defaults, to tell the two graphs apart after the erase: the main graph
    // goes to these settings, the print copy to the default 0..8000, 0..700 and 0..250.
    GraphSet = GraphSettings{.NmMax = 300,
                             .NmMin = 10,
                             .KwMax = 150,
                             .KwMin = 5,
                             .RpmMax = 7000,
                             .RpmMin = 1000,
                             .ScalingMode = 0};
    loadCurve();
    Disable_Buttons_Unity_Change();
    press(vermbpanl, kMainCurveErase);
    EXPECT_TRUE(graph(vermbpanl, kMainGraph).plots.empty());
    EXPECT_TRUE(graph(plotgraphpanl, kPrintGraph).plots.empty());
    expectView(vermbpanl, kMainGraph, 1000, 7000, 10, 300, 5, 150);
    expectView(plotgraphpanl, kPrintGraph, 0, 8000, 0, 700, 0, 250);
    for (int c : {kMainEngineLine1, kMainEngineLine2, kMainDescription})
        EXPECT_EQ(text(vermbpanl, c), "");
    for (int c : {kPrintEngineLine1, kPrintEngineLine2, kPrintDescription})
        EXPECT_EQ(text(plotgraphpanl, c), "");
    EXPECT_EQ(ArrayEnd, 0);
    EXPECT_EQ(AutoTest[1].Revolutions, 0.0);
    EXPECT_EQ(PlotHandleLeftY + PlotHandleRightY + Print_PlotHandleLeftY + Print_PlotHandleRightY,
              0);
    EXPECT_EQ(CurvePath, "");
    EXPECT_EQ(attr(vermbpanl, kMainHpButton, ui::ATTR_DIMMED), 0);

    // A finished test replaces the loaded curve: it has no file until saved.
    loadCurve();
    // Makes sure there is a path to forget; otherwise the empty path after the plot would prove
    // nothing.
    ASSERT_FALSE(CurvePath.empty());
    PlotAutoTestCurve(2);
    EXPECT_EQ(CurvePath, "");
}

TEST_F(CurveGraph, ZoomOrdersTheCornersAndRefusesAViewWithoutArea) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool zooms;
    };
    // The first three cases name the same rectangle by different corners and must give the same
    // view. The last three have no width, no height or neither.
    const Case cases[] = {
        {"top left, bottom right", 2000, 150, 5000, 50, true},
        {"swapped", 5000, 50, 2000, 150, true},
        {"other diagonal", 2000, 50, 5000, 150, true},
        {"same point", 3000, 100, 3000, 100, false},
        {"same speed", 3000, 150, 3000, 50, false},
        {"same torque", 2000, 100, 5000, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the zoom level of the previous case back to 0. The fixed axes follow it, so that
        // every case starts from the same view.
        ResetCurveGraph();
        fixedView();
        cursors(c.x1, c.y1, c.x2, c.y2);
        press(vermbpanl, kMainZoomIn);
        // A refused zoom doesn't use up a level either.
        EXPECT_EQ(CurveZoomLevel(), c.zooms ? 1 : 0);
        if (c.zooms) {
            // The right axis keeps its ratio to the left one (100 / 200).
            expectView(vermbpanl, kMainGraph, 2000, 5000, 50, 150, 25, 75);
            expectView(plotgraphpanl, kPrintGraph, 2000, 5000, 50, 150, 25, 75);
        } else {
            expectView(vermbpanl, kMainGraph, 0, 8000, 0, 200, 0, 100);
        }
    }
}

TEST_F(CurveGraph, FiveLevelsInAndBackOutToTheDefaultAxes) {
    loadCurve();
    fixedView();
    for (int level = 1; level <= 6; ++level) {
        // Each view is narrower than the one before: level 1 spans 1000..7500 rpm and 10..190 on
        // the left axis, level 5 spans 5000..5500 and 50..150.
        const double x0 = 1000.0 * level, x1 = 8000.0 - 500.0 * level;
        cursors(x0, 200.0 - 10 * level, x1, 10.0 * level);
        press(vermbpanl, kMainZoomIn);
        EXPECT_EQ(CurveZoomLevel(), std::min(level, 5));
        // The sixth does nothing.
        const double from = level <= 5 ? x0 : 5000.0;
        EXPECT_DOUBLE_EQ(axis(vermbpanl, kMainGraph, ui::AXIS_X).min, from);
    }
    // Each step out shows the view stored at the level it returns to: the first the view of
    // the last zoom, the last the first zoom's view.
    for (int level = 4; level >= 0; --level) {
        press(vermbpanl, kMainZoomOut);
        EXPECT_EQ(CurveZoomLevel(), level);
        const int zoom = level + 1;
        // The factor 0.5 is the 100 / 200 of the fixed view. It holds through five nested zooms,
        // so the first zoom has 5..95 on the right axis.
        expectView(vermbpanl, kMainGraph, 1000.0 * zoom, 8000.0 - 500.0 * zoom, 10.0 * zoom,
                   200.0 - 10 * zoom, 10.0 * zoom * 0.5, (200.0 - 10 * zoom) * 0.5);
    }
    // Selects manual scaling, which expectView requires on the X axis. A further step out at level
    // 0 then leaves the stored views for the default ranges.
    GraphSet.ScalingMode = 0;
    press(vermbpanl, kMainZoomOut); // level 0, a curve in memory
    expectView(vermbpanl, kMainGraph, 0, 8000, 0, 700, 0, 250);
    expectView(plotgraphpanl, kPrintGraph, 0, 8000, 0, 700, 0, 250);

    // Level 0 without a curve: nothing.
    press(vermbpanl, kMainCurveErase);
    // Set after the erase, which changes the axes itself. The 0..200 differs from the default
    // 0..700, so a zoom out that did anything would be seen.
    fixedView();
    press(vermbpanl, kMainZoomOut);
    expectView(vermbpanl, kMainGraph, 0, 8000, 0, 200, 0, 100);
}

TEST_F(CurveGraph, AxisPanelShowsAndAppliesTheSettingsAndRefusesAnEmptyRange) {
    // GridAxis starts at 1 so that the first opening of the panel, which sets it to 0, leaves a
    // visible change.
    GraphSet = GraphSettings{.NmMax = 300,
                             .NmMin = 0,
                             .NmDivisions = 6,
                             .KwMax = 150,
                             .KwMin = 0,
                             .KwDivisions = 3,
                             .RpmMax = 8000,
                             .RpmMin = 0,
                             .RpmDivisions = 8,
                             .ScalingMode = 0,
                             .GridAxis = 1};
    press(vermbpanl, kMainCurveAxes);
    const int p = Panel[PanelGraphSettings];
    ASSERT_GT(p, 0);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(GraphSet.GridAxis, 0); // the first opening of the run
    EXPECT_DOUBLE_EQ(num(p, kGraphNmMax), 300);
    EXPECT_DOUBLE_EQ(num(p, kGraphRpmDivisions), 8);
    // With manual scaling the limits can be edited and the divisions are dimmed. Automatic scaling
    // turns this round, as the checks after the next commit show.
    EXPECT_EQ(attr(p, kGraphNmMax, ui::ATTR_DIMMED), 0);
    EXPECT_EQ(attr(p, kGraphNmDivisions, ui::ATTR_DIMMED), 1);

    commit(p, kGraphScalingMode, 1); // automatic
    EXPECT_EQ(attr(p, kGraphRpmMin, ui::ATTR_DIMMED), 1);
    EXPECT_EQ(attr(p, kGraphKwDivisions, ui::ATTR_DIMMED), 0);
    // The settings say 3, but changing to automatic puts 1 in the control, and changing back
    // doesn't restore the 3.
    EXPECT_DOUBLE_EQ(num(p, kGraphKwDivisions), 1);
    commit(p, kGraphScalingMode, 0);

    // A range from 300 to 300 is empty. Close then gives a message, leaves the panel open and
    // keeps the old minimum of 0 in GraphSet: the controls are copied only when the ranges are
    // accepted.
    commit(p, kGraphNmMin, 300); // min = max
    press(p, kGraphClose);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(Panel[PanelGraphSettings], p);
    EXPECT_DOUBLE_EQ(GraphSet.NmMin, 0);

    commit(p, kGraphNmMin, 50);
    commit(p, kGraphRpmMin, 1000);
    commit(p, kGraphGridAxis, 1);
    press(p, kGraphClose);
    EXPECT_EQ(Panel[PanelGraphSettings], 0);
    EXPECT_DOUBLE_EQ(GraphSet.NmMin, 50);
    EXPECT_EQ(GraphSet.GridAxis, 1);
    // Torque and speed start at their new minimums, while the power range, which was not edited,
    // stays 0..150.
    expectView(vermbpanl, kMainGraph, 1000, 8000, 50, 300, 0, 150);
    // The trip through automatic scaling set the divisions to 1.
    EXPECT_EQ(axis(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y).divisions, 1);
    EXPECT_EQ(axis(vermbpanl, kMainGraph, ui::AXIS_X).divisions, 1);
    // GridAxis 1 puts the grid on the right axis and takes it off the left one.
    EXPECT_FALSE(axis(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y).grid);
    EXPECT_TRUE(axis(vermbpanl, kMainGraph, ui::AXIS_RIGHT_Y).grid);

    press(vermbpanl, kMainCurveAxes); // not the first opening: the grid choice stays
    EXPECT_EQ(GraphSet.GridAxis, 1);
}

} // namespace
