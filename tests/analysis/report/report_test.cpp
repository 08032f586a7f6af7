// The report window: its results table, maxima, texts, hydraulic block and comments.

#include "bench/Hydraulic.h"
#include "bench/panels/vermb7.h"
#include "report_fixture.h"
#include "testprograms/AutoPowerTest.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

using reporttest::ReportFixture;

// Each test starts from the fixture's empty curve on a loaded main panel. TearDown closes the
// report as well, so a test may end with the window still open.
class Report : public ReportFixture {};

// With four points, torque peaks at index 4/3 = 1 (1010 rpm) and power at index 8/3 = 2 (1020
// rpm). The two maxima therefore sit at different speeds, and neither is on the first point.
TEST_F(Report, KnownCurveShowsItsTableMaximaSettingsAndComments) {
    SetCurve(4, "Curves/known.CRV");
    ASSERT_TRUE(fs::makeFolder("Curves"));
    const std::string longLine(150, 'x');
    // SetCurve only stores the path, so the file must exist before openReport for its comments to
    // appear. The points come from memory: the file holds one measured row, yet the table must
    // show four.
    writeFile("Curves/known.CRV",
              reporttest::CurveFile("#Comments:\r\nFirst run\r\n" + longLine + "\r\n"));
    {
        const std::lock_guard lock(CurveLock);
        // These two values lie beyond what their columns show: 12.3 must read 9.9 and 10.4 must
        // read 100 in the row below.
        AutoTest[0].OilPressure = 12.3;
        AutoTest[0].ThrottlePos = 10.4;
        AutoTest[0].ManifoldPress = 1013.0;
    }
    // SetCurve does not touch the test settings, so they are set here along with the flag that
    // says they exist.
    HasAutoTestInfo = 1;
    StartRPM = 2000.0;
    StopRPM = 4000.0;
    StepRPM = 1000.0;
    RPMDev = 50.0;
    TimeStable = 2.5;
    openReport();

    ASSERT_EQ(rows(Tab2, kTab2Table), 4);
    // Point 0 lies one step before the torque peak and two before the power peak: 300 - 0.1 =
    // 299.9 and 100 - 2 * 0.05 = 99.9. Times 1.012 these give 303.5 and 101.1 after rounding.
    const std::vector<std::string> row1 = {"1",     "1000", "299.9", "99.9", "1.012", "303.5",
                                           "101.1", "9.9",  "90.0",  "85.0", "40.0",  "1.013",
                                           "600",   "610",  "100",   "1013", "20.0"};
    for (int c = 1; c <= kResultColumns; ++c)
        EXPECT_EQ(cell(Tab2, kTab2Table, 1, c), row1[c - 1]) << "column " << c;
    // The clamps are the report's: the measured point keeps what was measured.
    EXPECT_EQ(AutoTest[0].OilPressure, 12.3);
    EXPECT_EQ(AutoTest[0].ThrottlePos, 10.4);

    EXPECT_EQ(num(Tab1, kTab1MaxTorque), 300.0);
    EXPECT_EQ(num(Tab1, kTab1MaxTorqueRpm), 1010.0);
    EXPECT_EQ(num(Tab1, kTab1MaxPower), 100.0);
    EXPECT_EQ(num(Tab1, kTab1MaxPowerRpm), 1020.0);
    EXPECT_EQ(num(Tab1, kTab1StartRpm), 2000.0);
    EXPECT_EQ(num(Tab1, kTab1SecStable), 2.5);
    // The date comes first, followed by the three motor text lines in their own order.
    EXPECT_EQ(boxLines(Tab1, kTab1EngineText),
              (std::vector<std::string>{"2026-03-05 10:00", "V8 4.2", "Type B", "J. Doe"}));
    // A comment is read whole, however long.
    EXPECT_EQ(boxLines(Tab3, kTab3CommentBox), (std::vector<std::string>{"First run", longLine}));
    EXPECT_EQ(attr(Tab3, kTab3SaveButton, ui::ATTR_DIMMED), 0);

    const auto g = graph(Tab1, kTab1Graph);
    // Plot 0 is torque and plot 1 is power on the right axis, so the order in which they are drawn
    // matters to these checks.
    ASSERT_EQ(g.plots.size(), 2u);
    EXPECT_EQ(g.plots[0].color, ui::COLOR_BLUE);
    EXPECT_EQ(g.plots[1].yAxis, ui::AXIS_RIGHT_Y);
    EXPECT_EQ(g.plots[1].thickness, 2);
    EXPECT_EQ(g.axes[ui::AXIS_LEFT_Y].mode, ui::SCALE_MANUAL);
    // 600 is the manual limit the fixture gave the main graph. The report takes over that scale
    // instead of fitting one to a curve that peaks at 300.
    EXPECT_EQ(g.axes[ui::AXIS_LEFT_Y].max, 600.0);
    EXPECT_EQ(g.axes[ui::AXIS_LEFT_Y].name, "Nm");
    EXPECT_EQ(text(Tab1, kTab1PowerUnit2), "kW");
    EXPECT_EQ(title(ReportPanelHandle), "Test Report");

    // TearDown calls this once more, so closing must also work when no report is open.
    EXITREPORT(0, 0, nullptr, 0);
    EXPECT_EQ(ReportPanelHandle, 0);
    EXPECT_EQ(Tab1, 0);
}

TEST_F(Report, UnitsAndLayoutsSetTheColumnTitles) {
    // Every case sets both factors and both layout flags, so nothing carries over from the case
    // before. The degree sign is a literal of its own because a C directly after \xB0 would be
    // read as another hex digit.
    struct Case {
        double nm, kw;
        int layout1, layout2;
        int col;
        const char* title;
        int hidden; // a column hidden by the case, 0 for none
    } cases[] = {
        {kFtLbsPerNm, 1.0, 0, 0, 3, "Torque\n[ft-lbs]", 0},
        {1.0, kHpPerKw, 0, 0, 7, "Power\nDIN[HP]", 0},
        {1.0, 1.0, 1, 0, 11,
         "I.M.T.\n[\xB0"
         "C]",
         13},
        {1.0, 1.0, 0, 1, 14, "AirFlow\n[kg/h]", 0},
        {1.0, 1.0, 0, 1, 11, "AFR", 0},
    };
    SetCurve(3);
    for (const Case& c : cases) {
        NM_TO_FTLBS_Factor = c.nm;
        PK_to_HP_Factor = c.kw;
        Program.ChangeLayout1 = c.layout1;
        Program.ChangeLayout2 = c.layout2;
        // The report is opened anew for each case, after the units and layouts are set, and closed
        // at the end of the loop body.
        openReport();
        std::string t;
        ui::getTableColumnAttribute(Tab2, kTab2Table, c.col, ui::ATTR_COLUMN_TITLE, t);
        EXPECT_EQ(t, c.title);
        if (c.hidden) {
            // Starts at 1 so that a read that leaves it untouched cannot pass for a hidden column.
            int visible = 1;
            ui::getTableColumnAttribute(Tab2, kTab2Table, c.hidden, ui::ATTR_COLUMN_VISIBLE,
                                        visible);
            EXPECT_EQ(visible, 0) << c.title;
        }
        // Column 13 still holds exhaust 1 with the air-flow layout.
        if (c.layout2) {
            EXPECT_EQ(cell(Tab2, kTab2Table, 1, 13), "600");
        }
        EXITREPORT(0, 0, nullptr, 0);
    }
}

TEST_F(Report, HydraulicEfficiencyCoversEveryPointAndNoFlowShowsNoValue) {
    SetCurve(kAutoTestPoints);
    {
        const std::lock_guard lock(CurveLock);
        for (int i = 0; i < kAutoTestPoints; ++i) {
            // Point 1800 gets 12 + 88 = 100 bar and all others 12 bar. Only point 5 has no flow.
            // In hydraulic mode these two fields carry fluid pressure and flow.
            AutoTest[i].OilPressure = 12.0 + (i == 1800 ? 88.0 : 0.0); // fluid pressure, bar
            AutoTest[i].CoollantTemp = i == 5 ? 0.0 : 60.0;            // fluid flow, l/min
        }
        AutoTest[0].TestFlow = 60;
        AutoTest[0].TestDruk = 200;
        AutoTest[0].TestOlieT = 50;
        std::snprintf(AutoTest[0].Oliesoort, sizeof AutoTest[0].Oliesoort, "HLP 46");
    }
    Hydr.ShowHydraulic = 1;
    HasAutoTestInfo = 1;
    HydraulicFlowInGPM = 0.2641721;
    openReport();

    ASSERT_EQ(rows(Tab2, kTab2Table), kAutoTestPoints);
    int items = 0;
    ui::getNumListItems(Tab1, kTab1PointSelector, items);
    EXPECT_EQ(items, kAutoTestPoints) << "one selector entry per point that exists";
    // Fluid pressure is not clamped in hydraulic mode.
    EXPECT_EQ(cell(Tab2, kTab2Table, 1801, 8), "100.0");
    EXPECT_EQ(cell(Tab2, kTab2Table, 1, 10), "15.9") << "60 l/min in gpm";
    std::string t;
    ui::getTableColumnAttribute(Tab2, kTab2Table, 10, ui::ATTR_COLUMN_TITLE, t);
    EXPECT_EQ(t, "Flow\n[gpm]");
    // No flow, no hydraulic power: no efficiency instead of a division by zero.
    EXPECT_EQ(cell(Tab2, kTab2Table, 6, 11), "--");
    EXPECT_EQ(EfficiencyTable[5], 0.0);
    // Past the 101st point every efficiency is there too. 100 bar x 60 l/min carry 10 kW.
    const double hp1800 = 10.0;
    EXPECT_NEAR(EfficiencyTable[1800], AutoTest[1800].Power / hp1800 * 100.0, 1e-9);
    const double hp = 1.2; // 12 bar x 60 l/min
    // Hydraulic power in kW is bar x l/min / 600, here 12 * 60 / 600 = 1.2. Pressure and flow are
    // the same at nearly all points, so the best efficiency falls on the power peak, index 1333,
    // and the selector must start there.
    EXPECT_NEAR(EfficiencyTable[1333], 100.0 / hp * 100.0, 1e-9);
    EXPECT_NEAR(MaxHydrEff, EfficiencyTable[1333], 1e-9);
    EXPECT_EQ(indxMaxHydrEff, 1333);
    int chosen = -1;
    ui::getCtrlIndex(Tab1, kTab1PointSelector, chosen);
    EXPECT_EQ(chosen, 1333);
    EXPECT_NEAR(num(Tab1, kTab1HydrEfficiency), EfficiencyTable[1333], 1e-9);
    // Choosing another step shows its efficiency, and the printed page names that step.
    EXPECT_EQ(attr(Tab1, kTab1PointSelector, ui::ATTR_VISIBLE), 1);
    EXPECT_EQ(attr(Tab1, kTab1PointSelector, ui::ATTR_DIMMED), 0);
    // The choice has to be made before P1, because the page takes its efficiency and speed from
    // the selected step: point 1800 runs at 1000 + 10 * 1800 = 19000 rpm.
    pick(Tab1, kTab1PointSelector, 1800);
    EXPECT_NEAR(num(Tab1, kTab1HydrEfficiency), EfficiencyTable[1800], 1e-9);
    P1(0, 0, nullptr, 0);
    ASSERT_GT(printpanel, 0);
    char line[64];
    std::snprintf(line, sizeof line, "%3.0f %% @ %.0f RPM", EfficiencyTable[1800],
                  AutoTest[1800].Revolutions);
    EXPECT_EQ(text(printpanel, kPrn1HydrEfficiency), line);
    // The pressure table and the comments share the foot of the page side by side.
    const auto area = [](int panel, int ctrl) {
        // The call yields top, left, height and width; the lambda turns them into left, top, right
        // and bottom edges for the overlap check.
        int top = 0, left = 0, h = 0, w = 0;
        ui::getCtrlBoundingRect(panel, ctrl, top, left, h, w);
        return std::array<int, 4>{left, top, left + w, top + h};
    };
    const auto table = area(printpanel, kPrn1PressureTable),
               box = area(printpanel, kPrn1CommentBox);
    EXPECT_EQ(attr(printpanel, kPrn1PressureTable, ui::ATTR_VISIBLE), 1);
    // Passes when the comment box ends left of the table or starts below it.
    EXPECT_TRUE(box[2] <= table[0] || table[3] <= box[1])
        << "the comments run under the pressure table";
    EXPECT_EQ(num(Tab1, kTab1HydrTestDruk), 200.0);
    EXPECT_EQ(text(Tab1, kTab1HydrOilType), "HLP 46");
    EXPECT_EQ(rows(Tab1, kTab1PressureTable), 15);
    // Row 15 is point 14, which has the plain 12 bar.
    EXPECT_EQ(cell(Tab1, kTab1PressureTable, 15, 1), "12.0");
}

TEST_F(Report, AlternativeHydraulicBenchShowsTheMaximaOfTheTest) {
    SetCurve(20);
    {
        const std::lock_guard lock(CurveLock);
        for (int i = 0; i < 20; ++i) {
            AutoTest[i].OilPressure = 100.0 + i; // bar
            // The temperature repeats every five points, so its maximum of 44 is not tied to the
            // last point alone, while pressure and flow rise to 100 + 19 = 119 and 50 + 19 = 69.
            AutoTest[i].OilTemp = 40.0 + i % 5;  // degC
            AutoTest[i].CoollantTemp = 50.0 + i; // l/min
        }
    }
    Hydr.ShowHydraulic = 1;
    Hydr.AltBenchSetup = 1;
    HasAutoTestInfo = 1;
    HydraulicFlowInGPM = 0.2641721;
    PrintMaxRatings = 1;
    openReport();
    EXPECT_NEAR(num(Tab1, kTab1HydrMaxFlow), 69.0 * 0.2641721, 1e-9);
    EXPECT_EQ(num(Tab1, kTab1HydrMaxPress), 119.0);
    EXPECT_EQ(num(Tab1, kTab1HydrMaxTemp), 44.0);
    EXPECT_EQ(attr(Tab1, kTab1HydrMaxFlow, ui::ATTR_VISIBLE), 1);
    EXPECT_EQ(attr(Tab1, kTab1PointSelector, ui::ATTR_VISIBLE), 0);
    // Rows 1 to 15 of the pressure table hold points 0 to 14.
    ASSERT_EQ(rows(Tab1, kTab1PressureTable), 15);
    EXPECT_EQ(cell(Tab1, kTab1PressureTable, 1, 1), "100.0");
    EXPECT_EQ(cell(Tab1, kTab1PressureTable, 15, 1), "114.0");
    int visible = 0;
    // Each visible column adds 1, so the sum is the number of columns this bench setup leaves on
    // screen.
    for (int c = 1; c <= kResultColumns; ++c) {
        int v = 0;
        ui::getTableColumnAttribute(Tab2, kTab2Table, c, ui::ATTR_COLUMN_VISIBLE, v);
        visible += v;
    }
    EXPECT_EQ(visible, 9);

    P1(0, 0, nullptr, 0);
    ASSERT_GT(printpanel, 0);
    // 69 l/min * 0.2641721 is 18.23 gpm, printed without decimals. The window itself keeps the
    // unrounded value.
    EXPECT_EQ(text(printpanel, kPrn1HydrMaxFlow), "18 gpm");
    EXPECT_EQ(text(printpanel, kPrn1HydrMaxPress), "119 bar");
    EXPECT_EQ(attr(printpanel, kPrn1PressureTable, ui::ATTR_VISIBLE), 0);
    EXPECT_EQ(attr(printpanel, kPrn1HydrMaxFlow, ui::ATTR_VISIBLE), 1);
    // Without the table the comments are as wide as the graph above them.
    EXPECT_NEAR(attr(printpanel, kPrn1CommentBox, ui::ATTR_LEFT) +
                    attr(printpanel, kPrn1CommentBox, ui::ATTR_WIDTH),
                attr(printpanel, kPrn1Graph, ui::ATTR_LEFT) +
                    attr(printpanel, kPrn1Graph, ui::ATTR_WIDTH),
                2);
}

TEST_F(Report, MaximaReadOnlyThePointsThatExist) {
    SetCurve(10);
    {
        // What an earlier, longer curve left behind the ten points.
        const std::lock_guard lock(CurveLock);
        // Index 10 is the first one past the curve. It must be written after SetCurve, which
        // refills these arrays over their whole length.
        hlp2[10] = 9999.0;
        hlp3[10] = 9999.0;
    }
    openReport();
    EXPECT_EQ(num(Tab1, kTab1MaxTorque), 300.0);
    EXPECT_EQ(num(Tab1, kTab1MaxPower), 100.0);
    EXPECT_EQ(rows(Tab2, kTab2Table), 10);
    // Opening the open window again fills it anew: the selector still offers the ten points.
    openReport();
    int items = 0;
    ui::getNumListItems(Tab1, kTab1PointSelector, items);
    EXPECT_EQ(items, 10);
    EXPECT_EQ(rows(Tab2, kTab2Table), 10);
    EXPECT_EQ(graph(Tab1, kTab1Graph).plots.size(), 2u);
    EXPECT_EQ(boxLines(Tab1, kTab1EngineText).size(), 4u);
}

TEST_F(Report, NoCurveShowsNoRowsNoPlotAndNoComments) {
    SetCurve(0, "");
    openReport();
    EXPECT_EQ(rows(Tab2, kTab2Table), 0);
    EXPECT_TRUE(graph(Tab1, kTab1Graph).plots.empty());
    EXPECT_TRUE(boxLines(Tab3, kTab3CommentBox).empty());
    // Without a curve file the comment buttons have nothing to save into.
    EXPECT_EQ(attr(Tab3, kTab3SaveButton, ui::ATTR_DIMMED), 1);
    EXPECT_EQ(attr(Tab3, kTab3ClearButton, ui::ATTR_DIMMED), 1);
}

TEST(CurveComments, OnlyTheLinesAfterTheMarkerAreComments) {
    char dir[] = "/tmp/comments-XXXXXX";
    // mkdtemp writes the final name into its argument, which is why dir is a writable array and
    // not a string literal.
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/a.CRV";
    // The cases cover a full curve file, a file without the marker, which gives no comments even
    // though it has data lines, and bare line feeds with no line end after the last comment.
    const struct {
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        {reporttest::CurveFile(), {"First run", "Second"}},
        {"startofmeas\r\n1;2;3\r\n", {}},
        {"x\n#Comments:\nlf only", {"lf only"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fs::rewriteFile(path, c.file));
        EXPECT_EQ(ReadCurveComments(path), c.lines);
    }
    // A file that cannot be found and an empty path both give an empty list.
    EXPECT_TRUE(ReadCurveComments(std::string(dir) + "/missing.CRV").empty());
    EXPECT_TRUE(ReadCurveComments("").empty());
    std::filesystem::remove_all(dir);
}

} // namespace
