// Graphs and strip charts.

#include "fixture.h"

using namespace uitest;

namespace {

// Panel 1 holds the graph as control 9 and the strip chart as control 10. The arrays are one x
// series and two y series of four samples each, with spans far enough apart to tell which axis a
// plot belongs to.
class Graphs : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        p = load(1);
    }
    // Panel handle, set by SetUp.
    int p = 0;
    const double rpm[4] = {1000, 2000, 3000, 4000};
    const double nm[4] = {100, 130, 125, 90};
    const double kw[4] = {10.5, 27.2, 39.3, 37.7};
};

TEST_F(Graphs, PlotsKeepTheirHandleWhenTheirDataIsReplaced) {
    int torque = ui::plotXY(p, 9, rpm, nm, 4, ui::COLOR_YELLOW);
    int power = ui::plotXY(p, 9, rpm, kw, 4, ui::COLOR_RED, ui::LINE_SOLID, 2);
    ASSERT_GT(torque, 0);
    // Handles grow from plot to plot; the last check of this test relies on it.
    ASSERT_GT(power, torque);
    ASSERT_EQ(ui::setPlotAttribute(p, 9, power, ui::ATTR_PLOT_YAXIS, ui::AXIS_RIGHT_Y), ui::OK);

    const double ftlbs[4] = {73.8, 95.9, 92.2, 66.4};
    ASSERT_EQ(ui::replacePlotYData(p, 9, torque, ftlbs, 4), ui::OK);
    // The replacement must have as many points as the plot, because the x values stay: 3 against 4
    // is refused.
    EXPECT_EQ(ui::replacePlotYData(p, 9, torque, ftlbs, 3), ui::ERR_INVALID_ARGUMENT);
    int points = 0;
    ui::getPlotAttribute(p, 9, torque, ui::ATTR_PLOT_NUM_POINTS, points);
    EXPECT_EQ(points, 4);
    auto g = graph(p, 9);
    ASSERT_EQ(g.plots.size(), 2u);
    // The replaced plot keeps its place in the list as well as its handle.
    EXPECT_EQ(g.plots[0].handle, torque);
    EXPECT_EQ(g.plots[0].y[1], 95.9);
    EXPECT_EQ(g.plots[1].yAxis, ui::AXIS_RIGHT_Y);
    EXPECT_EQ(g.plots[1].thickness, 2);

    ASSERT_EQ(ui::deleteGraphPlot(p, 9, torque), ui::OK);
    EXPECT_EQ(ui::replacePlotYData(p, 9, torque, ftlbs, 4), ui::ERR_INVALID_PLOT);
    // -1 stands for all plots of the graph.
    ASSERT_EQ(ui::deleteGraphPlot(p, 9, -1), ui::OK);
    EXPECT_TRUE(graph(p, 9).plots.empty());
    // Even with the graph empty, counting goes on past the highest handle given out, so an old
    // handle cannot come to mean a new plot.
    EXPECT_GT(ui::plotXY(p, 9, rpm, nm, 4, ui::COLOR_BLUE), power) << "handles are not reused";
}

// Rounded out to a round step: the power of 10.5 .. 39.3 kW reads 10 .. 40.
TEST_F(Graphs, AutomaticAxesShowTheSpanOfTheirOwnPlotsAtRoundEnds) {
    int power = ui::plotXY(p, 9, rpm, kw, 4, ui::COLOR_RED);
    // Moving the plot to the right axis takes it out of the left axis's span. If it still counted
    // there, the left end would lie near 10 and not at 90.
    ui::setPlotAttribute(p, 9, power, ui::ATTR_PLOT_YAXIS, ui::AXIS_RIGHT_Y);
    ui::plotXY(p, 9, rpm, nm, 4, ui::COLOR_YELLOW);
    int mode = -1;
    double lo = 0, hi = 0;
    ASSERT_EQ(ui::getAxisScalingMode(p, 9, ui::AXIS_LEFT_Y, mode, lo, hi), ui::OK);
    EXPECT_EQ(mode, ui::SCALE_AUTO);
    // The torque runs from 90 to 130, ends that are already round, so nothing is widened.
    EXPECT_EQ(lo, 90);
    EXPECT_EQ(hi, 130);
    ui::getAxisRange(p, 9, ui::AXIS_RIGHT_Y, lo, hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 40);
    ui::getAxisScalingMode(p, 9, ui::AXIS_X, mode, lo, hi);
    EXPECT_EQ(mode, ui::SCALE_MANUAL) << "as the panel file says";
    // The data ends at 4000, but a manual axis ignores it.
    EXPECT_EQ(hi, 8000);

    ASSERT_EQ(ui::setAxisScalingMode(p, 9, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 0, 200), ui::OK);
    ui::getAxisRange(p, 9, ui::AXIS_LEFT_Y, lo, hi);
    EXPECT_EQ(hi, 200);
    // A manual range needs two different ends; 5 to 5 has no span.
    EXPECT_EQ(ui::setAxisScalingMode(p, 9, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 5, 5),
              ui::ERR_INVALID_ARGUMENT);
    // In automatic mode the two equal limits are accepted, since the range is taken from the data.
    ASSERT_EQ(ui::setAxisScalingMode(p, 9, ui::AXIS_X, ui::SCALE_AUTO, 0, 0), ui::OK);
    ui::getAxisRange(p, 9, ui::AXIS_X, lo, hi);
    EXPECT_EQ(lo, 1000);
    EXPECT_EQ(hi, 4000);
    auto g = graph(p, 9);
    EXPECT_EQ(g.axes[ui::AXIS_X].max, 4000) << "the front end reads the shown range too";
}

TEST_F(Graphs, ActiveAxisNamesDivisionsAndGrid) {
    // Has to precede plotXY: a new plot takes the axis that is active when it is made.
    ASSERT_EQ(ui::setCtrlAttribute(p, 9, ui::ATTR_ACTIVE_YAXIS, ui::AXIS_RIGHT_Y), ui::OK);
    int plot = ui::plotXY(p, 9, rpm, kw, 4, ui::COLOR_RED);
    int axis = 0;
    ui::getPlotAttribute(p, 9, plot, ui::ATTR_PLOT_YAXIS, axis);
    EXPECT_EQ(axis, ui::AXIS_RIGHT_Y);
    ui::setAxisAttribute(p, 9, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_NAME, "HP");
    ui::setAxisAttribute(p, 9, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_DIVISIONS, 5);
    ui::setAxisAttribute(p, 9, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_GRID, 1);
    std::string name;
    ui::getAxisAttribute(p, 9, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_NAME, name);
    EXPECT_EQ(name, "HP");
    auto g = graph(p, 9);
    EXPECT_EQ(g.axes[ui::AXIS_LEFT_Y].divisions, 5);
    EXPECT_TRUE(g.axes[ui::AXIS_LEFT_Y].grid);
    // 7 is not one of the graph's axes.
    EXPECT_EQ(ui::setAxisAttribute(p, 9, 7, ui::ATTR_AXIS_GRID, 1), ui::ERR_OUT_OF_RANGE);
}

TEST_F(Graphs, CursorsPlacedByTheOperatorAreReadByTheProgram) {
    // Cursors count from 1, and this graph has two, so asking for number 3 below is out of range.
    placeCursor(p, 9, 1, 2500, 120);
    placeCursor(p, 9, 2, 3500, 80);
    double x = 0, y = 0;
    ASSERT_EQ(ui::getGraphCursor(p, 9, 2, x, y), ui::OK);
    EXPECT_EQ(x, 3500);
    EXPECT_EQ(y, 80);
    auto moved = seenOf(ui::EVENT_VALUE_CHANGED);
    ASSERT_EQ(moved.size(), 2u);
    // data1 carries the number of the cursor that moved.
    EXPECT_EQ(moved[1].data1, 2);
    EXPECT_EQ(ui::getGraphCursor(p, 9, 3, x, y), ui::ERR_OUT_OF_RANGE);
}

TEST_F(Graphs, StripChartAppendsOnePointToEveryTraceAndKeepsAScreenful) {
    for (int i = 0; i < 6; ++i) {
        // One call brings one value for each of the five traces. Trace 1 receives 0 to 5 over the
        // six rounds and, with room for four points, keeps 2 to 5.
        const double v[5] = {i * 1.0, i * 10.0, i * 100.0, 0, -1};
        ASSERT_EQ(ui::plotStripChart(p, 10, v, 5), ui::OK);
    }
    EXPECT_EQ(trace(p, 10, 1), (std::vector<double>{2, 3, 4, 5})) << "4 points per screen";
    EXPECT_EQ(trace(p, 10, 3), (std::vector<double>{200, 300, 400, 500}));
    auto sc = ui::read::stripChart(p, 10);
    // Counts the points appended per trace, including those that have scrolled off.
    EXPECT_EQ(sc.appended, 6u);
    // The snapshot counts from 0, so this is trace 5; the calls number the traces from 1.
    EXPECT_FALSE(sc.traces[4].visible);

    // Values are interleaved by round, not grouped by trace: trace 2 gets 70 and then 80, and its
    // kept 20, 30, 40, 50 becomes 40, 50, 70, 80.
    const double two[10] = {7, 70, 700, 0, 0, 8, 80, 800, 0, 0};
    ASSERT_EQ(ui::plotStripChart(p, 10, two, 10), ui::OK) << "two points per trace";
    EXPECT_EQ(trace(p, 10, 2), (std::vector<double>{40, 50, 70, 80}));
    // The count must be a multiple of the number of traces; 4 does not fill one round of five.
    EXPECT_EQ(ui::plotStripChart(p, 10, two, 4), ui::ERR_INVALID_ARGUMENT);

    ASSERT_EQ(ui::setTraceAttribute(p, 10, 1, ui::ATTR_TRACE_VISIBLE, 0), ui::OK);
    ASSERT_EQ(ui::setTraceAttribute(p, 10, 4, ui::ATTR_TRACE_COLOR, ui::COLOR_CYAN), ui::OK);
    int visible = 1, colour = 0;
    ui::getTraceAttribute(p, 10, 1, ui::ATTR_TRACE_VISIBLE, visible);
    ui::getTraceAttribute(p, 10, 4, ui::ATTR_TRACE_COLOR, colour);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(colour, ui::COLOR_CYAN);
    // There are five traces, so 6 is the first number past the end.
    EXPECT_EQ(ui::setTraceAttribute(p, 10, 6, ui::ATTR_TRACE_VISIBLE, 0), ui::ERR_OUT_OF_RANGE);
    EXPECT_EQ(attr(p, 10, ui::ATTR_NUM_TRACES), 5);

    // Shrinking the screen trims the points already held: of 40, 50, 70, 80 the oldest goes at
    // once, without waiting for the next append.
    ui::setCtrlAttribute(p, 10, ui::ATTR_POINTS_PER_SCREEN, 3);
    EXPECT_EQ(trace(p, 10, 2), (std::vector<double>{50, 70, 80})) << "the newest points stay";
    ui::clearStripChart(p, 10);
    EXPECT_TRUE(trace(p, 10, 2).empty());
}

} // namespace
