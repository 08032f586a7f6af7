// The curve file: what the reader makes of files of every shape, what the writer puts into a
// file, the round trip between the two in both display units, and the failures.

#include "curve_fixture.h"

#include "bench/panels/vermb1.h"
#include "platform/ui/frontend.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace curvetest;

// Helpers that put a curve file in the test's temporary folder and run the reader or the writer on
// it. The results are then checked in the global curve: AutoTest, ArrayEnd, CurvePath and the plot
// columns.
class CurveFile : public CurveFixture {
  protected:
    // Returns the reader's own result, 1 for a curve taken in. A second call with the same name
    // overwrites the file first, so a test can change its spec and read again. With `show` 0 the
    // table is filled but the graphs stay as they are.
    int read(const CurveFileSpec& file, int show = 1, const std::string& name = "in.CRV") {
        writeFile(name, CurveFileText(file));
        return ReadCurveDataFromFile(path(name).c_str(), show);
    }
    // Writes the curve now in memory and returns the bytes of the file. The check is an EXPECT
    // because a gtest ASSERT can't be used in a function that returns a value.
    std::string written(const std::string& name = "out.CRV") {
        EXPECT_EQ(WriteCurveDataToFile(path(name).c_str()), 1);
        return readFile(name);
    }
};

// Speeds start at 1000 because the writer leaves out points at 0 rpm, which would spoil the
// row-for-row comparison. The values have at most one decimal, so the row format loses nothing:
// row 8 is 1008.0 rpm, 101.0 Nm and 23.0 kW.
std::vector<std::string> Rows(int n) {
    std::vector<std::string> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(Row(i, 1000.0 + i, 100.0 + i % 7, 20.0 + i % 5));
    return rows;
}

TEST_F(CurveFile, ReadsEveryShapeOfFileAndWritesTheValidOnesBackRowForRow) {
    struct Case {
        const char* name;
        CurveFileSpec file;
        int points;          // ArrayEnd after reading
        bool writesBackSame; // the data rows written again equal the file's
    };
    CurveFileSpec lf;
    lf.eol = "\n";
    lf.rows = Rows(3);
    // A copy of the LF file, so that the line ending is the one difference between the two cases.
    CurveFileSpec crlf = lf;
    crlf.eol = "\r\n";
    CurveFileSpec none;
    CurveFileSpec full;
    full.rows = Rows(kAutoTestPoints);
    CurveFileSpec tooMany;
    // 50 rows more than the table holds. The reader keeps the first 2000 and still succeeds, so
    // the rows written back are fewer than the file's.
    tooMany.rows = Rows(kAutoTestPoints + 50);
    CurveFileSpec truncated;
    // The second row ends after its torque. It still counts as a point, but the writer gives it
    // back with its full set of fields, so the rows can't compare equal.
    truncated.rows = {Row(0, 2000, 100, 21), "1;2500.0;12"};
    truncated.trailer = false;
    // Engine lines that look like markers, and comments that look like data.
    CurveFileSpec markers;
    // Engine lines have to be taken by their place in the header, not by their text. If the reader
    // searched for the first "startofmeas", it would begin at the customer line. The data row
    // among the comments would become a fourth point if reading went on past the trailer.
    markers.line1 = "#Comments: works car";
    markers.line2 = "startofmeas";
    markers.rows = Rows(3);
    markers.comments = {"#C nothing", "startofmeas", Row(3, 7000, 1, 1)};
    CurveFileSpec noSettings;
    noSettings.settings = false;
    noSettings.rows = Rows(2);

    const Case cases[] = {
        {"CR LF", crlf, 3, true},
        {"LF", lf, 3, true},
        {"no rows", none, 0, true},
        {"2000 rows", full, kAutoTestPoints, true},
        {"more than 2000 rows", tooMany, kAutoTestPoints, false},
        {"cut in a row, no trailer", truncated, 2, false},
        {"marker-like engine lines and comments", markers, 3, true},
        {"no settings block", noSettings, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, settings read in one case would still stand in the next, and the zeros
        // expected when there is no settings block would prove nothing.
        ResetCurveGlobals();
        // With 2000 points this is point 500, well beyond the short curves. The loop below finds
        // it if the reader fails to clear what lies after the last row.
        AutoTest[2500 % kAutoTestPoints].Revolutions = 1.0; // left from an earlier curve
        ASSERT_EQ(read(c.file), 1);
        EXPECT_EQ(ArrayEnd, c.points);
        EXPECT_EQ(CurvePath, path("in.CRV"));
        EXPECT_STREQ(MottxtLine1, c.file.line1.c_str());
        EXPECT_STREQ(MottxtLine2, c.file.line2.c_str());
        EXPECT_STREQ(MottxtLine3, c.file.line3.c_str());
        EXPECT_STREQ(datum, c.file.date.c_str());
        EXPECT_EQ(HasAutoTestInfo, c.file.settings ? 1 : 0);
        EXPECT_DOUBLE_EQ(StartRPM, c.file.settings ? 2000.0 : 0.0);
        EXPECT_DOUBLE_EQ(TimeStable, c.file.settings ? 1.5 : 0.0);
        // From the first point after the curve to the end of the table. For a full table, c.points
        // equals kAutoTestPoints and nothing is left to check.
        for (int i = c.points; i < kAutoTestPoints; ++i)
            ASSERT_EQ(AutoTest[i].Revolutions, 0.0) << "point " << i;
        if (c.writesBackSame) {
            EXPECT_EQ(DataRows(written()), c.file.rows);
        }
    }
    // The row cut short: what it has, and 0 for the rest.
    ResetCurveGlobals();
    // Read again because the later cases of the loop have replaced this curve.
    ASSERT_EQ(read(truncated), 1);
    EXPECT_DOUBLE_EQ(AutoTest[1].Revolutions, 2500.0);
    EXPECT_DOUBLE_EQ(AutoTest[1].Torque, 12.0);
    EXPECT_DOUBLE_EQ(AutoTest[1].Power, 0.0);
}

TEST_F(CurveFile, AFileCutBeforeItsDataIsRefusedAndTheCurveStays) {
    CurveFileSpec file;
    file.rows = Rows(4);
    ASSERT_EQ(read(file), 1);
    ASSERT_EQ(ArrayEnd, 4);
    std::string text = CurveFileText(file);
    // The cut falls after the stop speed, so the text has neither a step speed nor "startofmeas".
    // A reader that stored values as it went would already have spoiled the curve in memory.
    writeFile("cut.CRV", text.substr(0, text.find("Step RPM")));
    EXPECT_EQ(ReadCurveDataFromFile(path("cut.CRV").c_str(), 1), 0);
    EXPECT_EQ(fe().messages().size(), 1u);
    // Still the four rows of the first file, with its step of 250 and its path: a refused file
    // must leave the table, the settings and the name together.
    EXPECT_EQ(ArrayEnd, 4);
    EXPECT_EQ(AutoTest[0].Revolutions, 1000.0);
    EXPECT_DOUBLE_EQ(StepRPM, 250.0);
    EXPECT_EQ(CurvePath, path("in.CRV"));
}

TEST_F(CurveFile, FtLbsAndHpInMemoryAreNmAndKwInTheFile) {
    CurveFileSpec file;
    file.rows = {Row(0, 2000, 100.0, 30.0), Row(1, 3000, 110.0, 40.0)};
    // The factors are set before reading, because the reader multiplies by them as it fills the
    // table. The two Calculate flags checked below are not set here.
    NM_TO_FTLBS_Factor = kFtLbsPerNm;
    PK_to_HP_Factor = kHpPerKw;
    ASSERT_EQ(read(file), 1);
    EXPECT_DOUBLE_EQ(AutoTest[1].Torque, 110.0 * kFtLbsPerNm);
    // The row holds 40.0 kW with a factor of 1.05, so its corrected power field is 42.0. In the
    // same way, 110.0 Nm gives the 115.5 expected in hlp2.
    EXPECT_DOUBLE_EQ(AutoTest[1].DinPower, 42.0 * kHpPerKw);
    EXPECT_EQ(Calculate_Torque_footPounds, 1);
    EXPECT_EQ(Calculate_kW_HP, 1);
    // Corrected file: the plotted columns are the corrected ones, in display units.
    EXPECT_DOUBLE_EQ(hlp2[1], 115.5 * kFtLbsPerNm);
    EXPECT_DOUBLE_EQ(hlp3[1], 42.0 * kHpPerKw);

    // The writer turns the display units back into Nm and kW, so the rows match the input text and
    // not the converted table.
    EXPECT_EQ(DataRows(written()), file.rows);
    EXPECT_DOUBLE_EQ(AutoTest[1].Torque, 110.0 * kFtLbsPerNm); // the table keeps its units
    // Read back with the same factors: the same table.
    const TestPoint before = AutoTest[1];
    ASSERT_EQ(ReadCurveDataFromFile(path("out.CRV").c_str(), 0), 1);
    EXPECT_DOUBLE_EQ(AutoTest[1].Torque, before.Torque);
    EXPECT_DOUBLE_EQ(AutoTest[1].DinPower, before.DinPower);
}

TEST_F(CurveFile, WriterPutsTheFixedLinesEmptyPointsOutAndTheCommentMarkerLast) {
    // Layout 1 has AFR and AirFlow where layout 0 has Aux. Temp. and Exhaust2 Temp. The header,
    // the rows and the tail are expected to be the same in both.
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        Program.ChangeLayout2 = layout;
        std::snprintf(MottxtLine1, sizeof MottxtLine1, "Engine A");
        std::snprintf(datum, sizeof datum, "05-03-2024  14:07:09");
        StartRPM = 1500.0;
        StopRPM = 6000.0;
        StepRPM = 250.0;
        RPMDev = 40.0;
        TimeStable = 2.5;
        // Values chosen to show the rounding: 90.04 is written as 90.0, the factor 1.0234 as 1.023
        // and, in the third point, the time 33.36 as 33.4.
        AutoTest[0] = TestPoint{.Revolutions = 1500.0, .Torque = 90.04, .CorrectionFactor = 1.0234};
        AutoTest[1].Revolutions = 0.0; // an empty point
        AutoTest[2] = TestPoint{.Revolutions = 2000.0, .Time = 33.36};
        // The count includes the empty point. The writer skips that point but keeps the table
        // index, so the rows are numbered 0 and 2.
        ArrayEnd = 3;
        const std::string file = written();
        // The second and third engine lines are empty here but still take up a line each, since
        // the reader depends on line positions. The settings are written in short form, 1500 and
        // 2.5, unlike the fixed decimals of the rows.
        const std::string header =
            "\r\n\r\n\t\tPervalintor engine power test bench          \r\n\r\n\r\nEngine "
            "A\r\n\r\n\r\n05-03-2024  14:07:09\r\n\r\nAutoTest Settings\r\nStart RPM "
            "\r\n1500\r\nStop RPM \r\n6000\r\nStep RPM \r\n250\r\nDeviation \r\n40\r\nTimeStable "
            "in seconds \r\n2.5\r\n";
        EXPECT_EQ(file.substr(0, header.size()), header);
        // The degree sign is the single byte B0. The literal is split after it because C is also a
        // hex digit and would otherwise be read as part of the escape.
        const std::string columns =
            layout == 1
                ? "Index;Revolutions;Torque;Power;Correction Factor;DIN Torque;DIN Power;Oil "
                  "Pressure;Oil Temp.;Coollant Temp.;AFR;Exhaust1 Temp.;AirFlow;Throttle "
                  "Position;Barometric Pressure;Room Temp.;Time;Manifold Pressure\r\n"
                  "#;(RPM);(Nm);(kW);;(DIN Nm);(DIN kW);(bar);(\xB0"
                  "C);(\xB0"
                  "C);;(\xB0"
                  "C);kg/h;(%);(mBar);(\xB0"
                  "C);(sec.)\r\n"
                : "Index;Revolutions;Torque;Power;Correction Factor;DIN Torque;DIN Power;Oil "
                  "Pressure;Oil Temp.;Coollant Temp.;Aux. Temp.;Exhaust1 Temp.;Exhaust2 "
                  "Temp.;Throttle Position;Barometric Pressure;Room Temp.;Time;Manifold "
                  "Pressure\r\n"
                  "#;(RPM);(Nm);(kW);;(DIN Nm);(DIN kW);(bar);(\xB0"
                  "C);(\xB0"
                  "C);(\xB0"
                  "C);(\xB0"
                  "C);(\xB0"
                  "C);(%);(mBar);(\xB0"
                  "C);(sec.)\r\n";
        EXPECT_EQ(file.substr(header.size(), columns.size()), columns);
        EXPECT_EQ(
            DataRows(file),
            (std::vector<std::string>{
                "0;1500.0;90.0;0.0;1.023;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0",
                "2;2000.0;0.0;0.0;0.000;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;0.0;33.4;0.0"}));
        // The first line end closes the last data row, then come two empty lines. DataRows stops
        // at the first of them.
        const std::string tail = "\r\n\r\n\r\n#Comments:\r\n";
        EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
    }
}

TEST_F(CurveFile, CorrectionFactorAboveTwoMarksAnUncorrectedRow) {
    CurveFileSpec file;
    // Row 1 is a full row, so its 3.5 is dropped as a factor and the time comes from its own
    // field. Row 2 stops at the fifth field, and there the 3.5 is kept as the time.
    file.rows = {Row(0, 2000, 100, 20, 1.05, 7.0), Row(1, 2500, 110, 30, 3.5, 9.0),
                 "2;3000.0;120.0;40.0;3.5"};
    ASSERT_EQ(read(file), 1);
    EXPECT_DOUBLE_EQ(AutoTest[0].CorrectionFactor, 1.05);
    EXPECT_DOUBLE_EQ(AutoTest[1].CorrectionFactor, 0.0);
    EXPECT_DOUBLE_EQ(AutoTest[1].Time, 9.0); // its own time field
    EXPECT_DOUBLE_EQ(AutoTest[2].CorrectionFactor, 0.0);
    EXPECT_DOUBLE_EQ(AutoTest[2].Time, 3.5); // an old row: the time stands there
    // The last row was uncorrected: the uncorrected columns are plotted, caption 1.00.
    EXPECT_DOUBLE_EQ(hlp2[0], 100.0);
    EXPECT_DOUBLE_EQ(hlp3[2], 40.0);
    EXPECT_EQ(text(vermbpanl, kMainDescription), file.date + " DIN CF:1.00");

    // Leaves the corrected row alone in the file, so the last row now has a factor of 1.05 and the
    // plotted torque becomes 100 * 1.05 = 105.
    file.rows.pop_back();
    file.rows.pop_back();
    // The second read shows that the caption doesn't grow: " DIN CF:1.05" must still appear once
    // after the date.
    for (int twice = 0; twice < 2; ++twice)
        ASSERT_EQ(read(file), 1);
    EXPECT_DOUBLE_EQ(hlp2[0], 105.0);
    EXPECT_EQ(text(vermbpanl, kMainDescription), file.date + " DIN CF:1.05");
    EXPECT_EQ(text(plotgraphpanl, kPrintDescription), file.date + " DIN CF:1.05");
    EXPECT_EQ(text(vermbpanl, kMainEngineLine1), file.line1);
    EXPECT_EQ(text(plotgraphpanl, kPrintEngineLine2), file.line2);
    EXPECT_STREQ(datum, file.date.c_str()); // the caption is not kept in the date
}

TEST_F(CurveFile, ShowingPutsTheCurveAloneOnBothGraphsOnAutomaticAxes) {
    CurveFileSpec file;
    file.rows = Rows(5);
    // With `show` 0 the curve is loaded, but no plot or engine text may appear.
    ASSERT_EQ(read(file, 0), 1);
    EXPECT_TRUE(graph(vermbpanl, kMainGraph).plots.empty());
    EXPECT_EQ(text(vermbpanl, kMainEngineLine1), "");

    ASSERT_EQ(read(file, 1), 1);
    ASSERT_EQ(read(file, 1), 1); // in place of the one shown
    const ui::read::GraphState main = graph(vermbpanl, kMainGraph);
    const ui::read::GraphState print = graph(plotgraphpanl, kPrintGraph);
    // Two plots after two reads, torque and power, not four: the plots of the first showing have
    // to be removed.
    ASSERT_EQ(main.plots.size(), 2u);
    ASSERT_EQ(print.plots.size(), 2u);
    const ui::read::Plot& torque = main.plots[0];
    const ui::read::Plot& power = main.plots[1];
    EXPECT_EQ(torque.handle, PlotHandleLeftY);
    EXPECT_EQ(power.handle, PlotHandleRightY);
    EXPECT_EQ(torque.color, ui::makeColor(255, 255, 0));
    EXPECT_EQ(power.color, ui::makeColor(255, 0, 0));
    EXPECT_EQ(torque.yAxis, ui::AXIS_LEFT_Y);
    EXPECT_EQ(power.yAxis, ui::AXIS_RIGHT_Y);
    EXPECT_EQ(print.plots[0].color, ui::makeColor(0, 0, 255));
    EXPECT_EQ(print.plots[1].yAxis, ui::AXIS_RIGHT_Y);
    EXPECT_EQ(torque.x, std::vector<double>(rpmreading, rpmreading + 5));
    EXPECT_EQ(torque.y, std::vector<double>(hlp2, hlp2 + 5));
    for (const ui::read::GraphState& g : {main, print})
        for (const ui::read::Axis& a : g.axes)
            EXPECT_EQ(a.mode, ui::SCALE_AUTO);
}

TEST_F(CurveFile, EveryMeasuredFieldIsClearedAndPointZerosHydraulicBlockKept) {
    // A value other than 0 goes into every point first, so a field that the clearing misses shows
    // up below.
    for (TestPoint& p : AutoTest) {
        p.Revolutions = p.Humidity = p.ManifoldPress = p.HydraulicPower = p.Time = 5.0;
        p.Torque = p.BarPress = p.ThrottlePos = 5.0;
    }
    AutoTest[0].TestFlow = 40;
    AutoTest[0].EfficiencyTable[3] = 77.0;
    std::snprintf(AutoTest[0].Oliesoort, sizeof AutoTest[0].Oliesoort, "HLP 46");
    ClearTestCurveStruct();
    for (const TestPoint& p : AutoTest) {
        for (double v : {p.Revolutions, p.Torque, p.Humidity, p.BarPress, p.ThrottlePos, p.Time,
                         p.ManifoldPress, p.HydraulicPower})
            ASSERT_EQ(v, 0.0);
    }
    EXPECT_EQ(AutoTest[0].TestFlow, 40);
    EXPECT_EQ(AutoTest[0].EfficiencyTable[3], 77.0);
    EXPECT_STREQ(AutoTest[0].Oliesoort, "HLP 46");

    // A row read anew carries nothing of the last curve either.
    AutoTest[1].Humidity = 60.0;
    // Humidity and hydraulic power have no column in the file, so no row can overwrite them. They
    // become 0 only if the reader clears the point itself.
    AutoTest[1].HydraulicPower = 9.0;
    CurveFileSpec file;
    file.rows = Rows(2);
    ASSERT_EQ(read(file), 1);
    EXPECT_EQ(AutoTest[1].Humidity, 0.0);
    EXPECT_EQ(AutoTest[1].HydraulicPower, 0.0);
}

TEST_F(CurveFile, HydraulicTestSettingsTravelWithTheCurveInHydraulicModeOnly) {
    Hydr.ShowHydraulic = 1;
    Hydr.TestFlowSet = 60;
    Hydr.TestDrukSet = 210;
    Hydr.TestOlieTSet = 50;
    Hydr.TestWerkRPMSet = 1800;
    const std::string fluid(50, 'x'); // as long as the setting holds
    std::snprintf(Hydr.TestOliesoortSet, sizeof Hydr.TestOliesoortSet, "%s", fluid.c_str());
    AutoTest[0].Revolutions = 1800.0;
    ArrayEnd = 1;
    const std::string file = written("hydraulic.CRV");
    // The hydraulic block stands between the AutoTest settings and the column header, which moves
    // the header and the data further down than in an ordinary file.
    EXPECT_NE(file.find("0.0\r\nTest Flow\r\n60\r\nTest Druk\r\n210\r\nTest OlieT\r\n50\r\nTest "
                        "RPM\r\n1800\r\nOliesoort\r\n" +
                        fluid + "\r\n\r\n\r\nIndex;"),
              std::string::npos)
        << file.substr(0, 400);

    // Clears the point so that the settings checked next can only have come through the read.
    AutoTest[0] = TestPoint{};
    ASSERT_EQ(ReadCurveDataFromFile(path("hydraulic.CRV").c_str(), 1), 1);
    EXPECT_EQ(AutoTest[0].TestFlow, 60);
    EXPECT_EQ(AutoTest[0].TestDruk, 210);
    EXPECT_EQ(AutoTest[0].TestOlieT, 50);
    EXPECT_EQ(AutoTest[0].TestRpm, 1800);
    // The setting holds 50 characters and the file carries all of them, but the point keeps the
    // first 49.
    EXPECT_EQ(std::string(AutoTest[0].Oliesoort), fluid.substr(0, 49));
    EXPECT_EQ(ArrayEnd, 1);

    Hydr.ShowHydraulic = 0;
    // A value that differs from the 60 in the file. Outside hydraulic mode the block is passed
    // over, so the 7 stays, while the data row after it is still read.
    AutoTest[0].TestFlow = 7;
    ASSERT_EQ(ReadCurveDataFromFile(path("hydraulic.CRV").c_str(), 1), 1);
    EXPECT_EQ(AutoTest[0].TestFlow, 7);
    EXPECT_DOUBLE_EQ(AutoTest[0].Revolutions, 1800.0);
}

TEST_F(CurveFile, AFileThatCannotBeMadeOrOpenedIsReportedAndChangesNothing) {
    CurveFileSpec file;
    file.rows = Rows(3);
    ASSERT_EQ(read(file), 1);
    const std::string loaded = CurvePath;

    // The folder in this path doesn't exist, so the file can't be created.
    const std::string unwritable = path("no such folder/out.CRV");
    EXPECT_EQ(WriteCurveDataToFile(unwritable.c_str()), 0);
    const std::string missing = path("missing.CRV");
    EXPECT_EQ(ReadCurveDataFromFile(missing.c_str(), 1), 0);

    const auto shown = messages();
    // One message for each failure, in the order of the calls, naming the path that failed.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find(unwritable), std::string::npos);
    EXPECT_NE(shown[1].text.find(missing), std::string::npos);
    EXPECT_EQ(CurvePath, loaded);
    EXPECT_EQ(ArrayEnd, 3);
    EXPECT_STREQ(MottxtLine1, file.line1.c_str());
}

} // namespace
