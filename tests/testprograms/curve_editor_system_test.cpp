// The curve editor and the two-curve table viewer in the running program, opened from the main
// menu after the real start-up against the simulated controller: curves typed, previewed, saved
// and read back in both unit systems; what the editor refuses; the viewer's listings, its
// re-sampling, its print file and its print.

#include "bench/ControlModes.h"
#include "bench/MainMenu.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/panels/vermb6.h"
#include "bench/vermban1.h"
#include "curve_fixture.h"
#include "support/program_run.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/TableViewer.h"
#include "testprograms/autotest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace curvetest;

// The data fields of a written row, split at ';'.
std::vector<double> Fields(const std::string& row) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at <= row.size()) {
        std::size_t end = row.find(';', at);
        if (end == std::string::npos) end = row.size();
        out.push_back(std::stod(row.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

std::vector<std::string> Messages(const std::vector<ui::ScriptedFrontEnd::PopupRecord>& popups) {
    std::vector<std::string> out;
    for (const auto& p : popups)
        out.push_back(p.text);
    return out;
}

class EditorInProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        UseCurveDefaults();
        startSimulator();
    }

    int editor() const { return Panel[PanelCurveEditor]; }
    std::string cell(int row, int column) {
        const ui::read::TableState t = table(editor(), kEditTable);
        if (row < 1 || row > static_cast<int>(t.rows.size())) return "<no row>";
        return t.rows[row - 1][column - 1].text;
    }
    int rows() { return static_cast<int>(table(editor(), kEditTable).rows.size()); }
    std::string columnTitle(int column) {
        return table(editor(), kEditTable).columns[column - 1].title;
    }

    // A new row at the end with the speed and torque typed in.
    void typeRow(const std::string& rpm, const std::string& torque) {
        press(editor(), kEditNewRow);
        const int r = rows();
        editCell(editor(), kEditTable, {r, 1}, rpm);
        editCell(editor(), kEditTable, {r, 2}, torque);
    }

    // Both graphs of the main screen hold the curve in memory: a unit switch converts what the
    // torque plot holds, so its points must be the curve's points.
    void expectGraphIsCurve() {
        const ui::read::GraphState g = graph(vermbpanl, kMainGraph);
        ASSERT_EQ(g.plots.size(), 2u);
        const int n = ArrayEnd;
        for (const ui::read::Plot& p : g.plots) {
            ASSERT_EQ(static_cast<int>(p.x.size()), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_DOUBLE_EQ(p.x[i], AutoTest[i].Revolutions);
                EXPECT_DOUBLE_EQ(p.y[i], p.yAxis == ui::AXIS_LEFT_Y ? AutoTest[i].DinTorque
                                                                    : AutoTest[i].DinPower);
            }
        }
    }
};

TEST_F(EditorInProgram, ACurveTypedPreviewedAndSavedReadsBackTheSameInBothUnits) {
    std::string metricFile, imperialFile;
    ASSERT_TRUE(fs::makeFolder(path("Curves")));
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        ASSERT_GT(editor(), 0);
        EXPECT_EQ(columnTitle(2), "Nm");
        typeRow("3000", "100");
        EXPECT_EQ(cell(1, 3), "31.4159"); // 3000 / 60 x 2 pi x 100 / 1000
        typeRow("4000", "110,5");         // a decimal comma is read as a point
        typeRow("5000", "105");
        type(editor(), kEditLine1, "Hand-made engine");

        press(editor(), kEditPreview);
        ASSERT_GT(previewpnl, 0);
        const ui::read::GraphState preview = graph(previewpnl, kPreviewGraph);
        ASSERT_EQ(preview.plots.size(), 2u);
        EXPECT_THAT(preview.plots[0].x, ::testing::ElementsAre(3000, 4000, 5000));
        EXPECT_THAT(preview.plots[0].y, ::testing::ElementsAre(100, 110.5, 105));
        EXPECT_EQ(preview.plots[0].yAxis, ui::AXIS_LEFT_Y);
        EXPECT_EQ(preview.plots[1].yAxis, ui::AXIS_RIGHT_Y);
        EXPECT_EQ(ArrayEnd, 3);
        expectGraphIsCurve();

        answerFile(path("Curves/hand.crv"));
        press(editor(), kEditSave);
        metricFile = readFile("Curves/hand.crv");
        EXPECT_EQ(text(editor(), kEditPath), path("Curves/hand.crv"));
        EXPECT_NE(text(editor(), kEditDate), "");

        // In ft-lbs and HP the table shows and takes those units; the file stays metric.
        press(vermbpanl, kMainFtLbsButton);
        press(vermbpanl, kMainHpButton);
        press(editor(), kEditClear);
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(ArrayEnd, 0);
        EXPECT_EQ(columnTitle(2), "ft-lbs");
        EXPECT_EQ(columnTitle(3), "HP");
        answerFile(path("Curves/hand.crv"));
        press(editor(), kEditOpen);
        ASSERT_EQ(rows(), 3);
        EXPECT_NEAR(std::stod(cell(1, 2)), 100 * kFtLbsPerNm, 1e-3);
        EXPECT_NEAR(std::stod(cell(1, 3)), 31.4 * kHpPerKw, 1e-3);
        EXPECT_EQ(text(editor(), kEditLine1), "Hand-made engine");
        EXPECT_EQ(Calculate_Torque_footPounds, 1);
        EXPECT_EQ(Calculate_kW_HP, 1);
        expectGraphIsCurve();
        // A row typed in ft-lbs gives its power in HP.
        typeRow("6000", "73.7562"); // 100 Nm
        EXPECT_NEAR(std::stod(cell(4, 3)),
                    6000 / 60.0 * 2 * std::numbers::pi * 100 / 1000 * kHpPerKw, 0.01);
        answerFile(path("Curves/hand2.crv"));
        press(editor(), kEditSave);
        imperialFile = readFile("Curves/hand2.crv");
        press(editor(), kEditClose);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_THAT(Messages(messages()), ::testing::IsEmpty());
    const std::vector<std::string> metric = DataRows(metricFile);
    ASSERT_EQ(metric.size(), 3u);
    // Every field of a typed point: correction 1, corrected = uncorrected, the rest 0.
    EXPECT_THAT(Fields(metric[1]), ::testing::ElementsAre(1, 4000, 110.5, 46.3, 1, 110.5, 46.3, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_NE(metricFile.find("\r\nHand-made engine\r\n"), std::string::npos);
    EXPECT_NE(metricFile.find("AutoTest Settings\r\nStart RPM \r\n0\r\n"), std::string::npos);
    const std::vector<std::string> imperial = DataRows(imperialFile);
    ASSERT_EQ(imperial.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<double> a = Fields(metric[i]), b = Fields(imperial[i]);
        for (std::size_t f = 0; f < a.size(); ++f)
            EXPECT_NEAR(a[f], b[f], 0.051) << "field " << f;
    }
    EXPECT_THAT(Fields(imperial[3]), ::testing::ElementsAre(3, 6000, 100, 62.8, 1, 100, 62.8, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 0, 0, 0));
}

// What the table cannot hold is refused with a message and the cell goes back to 0: text that
// is no number, numbers beyond a double, and speeds and torques too large to give a power.
TEST_F(EditorInProgram, ACellThatIsNoFiniteNumberIsRefusedWithAMessage) {
    struct Case {
        const char* rpm;
        const char* torque;
        int refusedColumn;
    };
    const Case cases[] = {
        {"abc", "100", 1},   {"3000", "nan", 2},  {"3000", "inf", 2},
        {"1e999", "100", 1}, {"3000", "0x1A", 2}, {"1e200", "1e200", 2},
    };
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rpm) + " " + c.torque);
            fe().clearRecords();
            typeRow(c.rpm, c.torque);
            const int r = rows();
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_THAT(messages()[0].text, ::testing::HasSubstr("refused"));
            EXPECT_EQ(cell(r, c.refusedColumn), "0");
            EXPECT_EQ(cell(r, 3), "0");
        }
        // Nothing of it reaches the curve: each row holds numbers now.
        answerFile(path("Curves/refused.crv"));
        press(editor(), kEditSave);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(ArrayEnd, static_cast<int>(std::size(cases)));
}

TEST_F(EditorInProgram, TheTableHoldsAtMostTwoThousandRows) {
    CurveFileSpec big;
    for (int i = 0; i < 2001; ++i)
        big.rows.push_back(Row(i, 1000 + i, 100, 20, 1.0, 0.0));
    writeFile("Curves/big.crv", CurveFileText(big));
    int filled = 0, after = 0;
    std::vector<std::string> told;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        answerFile(path("Curves/big.crv"));
        press(editor(), kEditOpen);
        filled = rows();
        fe().clearRecords();
        press(editor(), kEditNewRow);
        after = rows();
        told = Messages(messages());
        answerFile(path("Curves/big2.crv"));
        press(editor(), kEditSave);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(filled, 2000);
    EXPECT_EQ(after, 2000);
    EXPECT_THAT(told, ::testing::ElementsAre("A curve holds at most 2000 rows."));
    EXPECT_EQ(DataRows(readFile("Curves/big2.crv")).size(), 2000u);
}

// A measured curve is not opened into the table, but it is the curve in memory then, and the
// graph shows it: a unit switch converts exactly its points, not as many as the curve before
// had on the graph.
TEST_F(EditorInProgram, AMeasuredCurveIsDeniedAndTheGraphShowsTheCurveInMemory) {
    CurveFileSpec five, measured;
    for (int i = 0; i < 5; ++i)
        five.rows.push_back(Row(i, 2000 + 500 * i, 100, 30, 1.0, 0.0));
    measured.rows = {Row(0, 3000, 120, 38, 1.02, 4.5), Row(1, 3500, 125, 46, 1.02, 9.0)};
    writeFile("Curves/five.crv", CurveFileText(five));
    writeFile("Curves/measured.crv", CurveFileText(measured));
    std::vector<std::string> told;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        answerFile(path("Curves/five.crv"));
        press(editor(), kEditOpen);
        ASSERT_EQ(rows(), 5);
        answerFile(path("Curves/measured.crv"));
        press(editor(), kEditOpen);
        told = Messages(messages());
        EXPECT_EQ(rows(), 5); // the table stays
        EXPECT_EQ(ArrayEnd, 2);
        expectGraphIsCurve();
        press(vermbpanl, kMainFtLbsButton);
        EXPECT_NEAR(AutoTest[0].Torque, 120 * kFtLbsPerNm, 1e-9);
        EXPECT_DOUBLE_EQ(AutoTest[2].Torque, 0.0);
        expectGraphIsCurve();
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_THAT(told, ::testing::ElementsAre("Access denied!"));
}

TEST_F(EditorInProgram, DeletingARowAsksFirst) {
    std::vector<double> kept;
    std::string asked;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        typeRow("1000", "10");
        typeRow("2000", "20");
        typeRow("3000", "30");
        ui::input::setActiveCell(editor(), kEditTable, {2, 1});
        answerConfirm(false);
        press(editor(), kEditDeleteRow);
        EXPECT_EQ(rows(), 3);
        answerConfirm(true);
        press(editor(), kEditDeleteRow);
        asked = popups().back().text;
        for (int r = 1; r <= rows(); ++r)
            kept.push_back(std::stod(cell(r, 1)));
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(asked, "Delete Record 2?");
    EXPECT_THAT(kept, ::testing::ElementsAre(1000, 3000));
}

// ---- the table viewer ----

class ViewerInProgram : public EditorInProgram {
  protected:
    std::vector<std::string> list(int ctrl) {
        std::vector<std::string> out;
        int n = 0;
        ui::getNumListItems(panelTableView, ctrl, n);
        for (int i = 0; i < n; ++i) {
            std::string label;
            ui::getLabelFromIndex(panelTableView, ctrl, i, label);
            out.push_back(label);
        }
        return out;
    }
    void open(int button, const std::string& file) {
        answerFile(path(file));
        press(panelTableView, button);
    }
};

TEST_F(ViewerInProgram, ListsRowsOrResamplesAtTheStepWhereTheSpeedFalls) {
    CurveFileSpec falling, rising, low;
    falling.line1 = "Falling engine";
    falling.rows = {Row(0, 5000, 100, 100), Row(1, 4800, 110, 95), Row(2, 4600, 112, 90)};
    falling.comments = {"1;4400;1;1 a comment that looks like a row", "more words"};
    rising.rows = {Row(0, 4600, 112, 90), Row(1, 4800, 110, 95), Row(2, 5000, 100, 100)};
    low.rows = {Row(0, 0, 0, 0), Row(1, -5, 1, 1)};
    writeFile("Curves/falling.crv", CurveFileText(falling));
    writeFile("Curves/rising.crv", CurveFileText(rising));
    writeFile("Curves/low.crv", CurveFileText(low));

    std::vector<std::string> stepOne, stepHundred, stepTwoHundred, risingList, appended;
    std::string printFile;
    bool menuDimmed = false, menuBack = false;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuTables);
        ASSERT_GT(panelTableView, 0);
        menuDimmed = menuAttr(MainMenuBarHandle, kMenuTestPrograms, ui::ATTR_MENU_DIMMED) == 1;
        EXPECT_EQ(title(panelTableView), "Compare two curves");
        EXPECT_EQ(attrText(panelTableView, kTvStep1, ui::ATTR_LABEL_TEXT), "RPM step");

        open(kTvOpen1, "Curves/falling.crv");
        stepOne = list(kTvList1);
        commit(panelTableView, kTvStep1, 100.0);
        stepHundred = list(kTvList1);
        printFile = readFile(TablePrintFile);
        commit(panelTableView, kTvStep1, 200.0); // 4800 is a row's speed: not listed
        stepTwoHundred = list(kTvList1);

        commit(panelTableView, kTvStep2, 100.0);
        open(kTvOpen2, "Curves/rising.crv");
        risingList = list(kTvList2);
        commit(panelTableView, kTvStep2, 1.0);
        open(kTvOpen2, "Curves/low.crv");
        open(kTvOpen2, "Curves/falling.crv"); // appended to what the list holds
        appended = list(kTvList2);
        press(panelTableView, kTvClear2);
        EXPECT_THAT(list(kTvList2), ::testing::IsEmpty());

        press(panelTableView, kTvOk);
        menuBack = menuAttr(MainMenuBarHandle, kMenuTestPrograms, ui::ATTR_MENU_DIMMED) == 0;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_THAT(Messages(messages()), ::testing::IsEmpty());
    EXPECT_TRUE(menuDimmed);
    EXPECT_TRUE(menuBack);
    EXPECT_THAT(stepOne, ::testing::ElementsAre("RPM 5000  Nm 100.0  kW 100.0",
                                                "RPM 4800  Nm 110.0  kW 95.0",
                                                "RPM 4600  Nm 112.0  kW 90.0"));
    // Speeds 0, s, 2s ... in turn: 4700 before 4900.
    EXPECT_THAT(stepHundred, ::testing::ElementsAre("RPM 4700  Nm 111.0  kW 92.5",
                                                    "RPM 4900  Nm 105.0  kW 97.5"));
    EXPECT_THAT(stepTwoHundred, ::testing::IsEmpty());
    EXPECT_THAT(risingList, ::testing::IsEmpty());
    // The new step reads the rising file again, row by row; then each file opened is appended.
    // Step 1 lists every row, speeds of 0 and below too.
    EXPECT_THAT(appended, ::testing::ElementsAre(
                              "RPM 4600  Nm 112.0  kW 90.0", "RPM 4800  Nm 110.0  kW 95.0",
                              "RPM 5000  Nm 100.0  kW 100.0", "RPM 0  Nm 0.0  kW 0.0",
                              "RPM -5  Nm 1.0  kW 1.0", "RPM 5000  Nm 100.0  kW 100.0",
                              "RPM 4800  Nm 110.0  kW 95.0", "RPM 4600  Nm 112.0  kW 90.0"));
    // The print file of the step-100 read: header, then the rows truncated to whole numbers.
    EXPECT_EQ(printFile, "\r\n\r\n\r\n\t\t Pervalintor engine power test bench\r\n\r\n\r\n"
                         "\r\n\t\t\tFalling engine \r\n\r\n\t\t\tCustomer \r\n"
                         "\r\n\t\t\tThird line \r\n\r\n\r\n"
                         "\r\n\t\tRPM  \t\t\tNm  \t\t\tkW  "
                         "\r\n\t\t4700\t\t\t111\t\t\t\t92 "
                         "\r\n\t\t4900\t\t\t105\t\t\t\t97 ");
}

TEST_F(ViewerInProgram, AFileOfMoreThanTwoThousandRowsIsListedToItsLimitAndSaysSo) {
    CurveFileSpec big;
    for (int i = 0; i < 2001; ++i)
        big.rows.push_back(Row(i, 8000 - i, 100, 20));
    writeFile("Curves/big.crv", CurveFileText(big));
    std::size_t listed = 0;
    std::vector<std::string> told;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuTables);
        open(kTvOpen1, "Curves/big.crv");
        listed = list(kTvList1).size();
        told = Messages(messages());
        press(panelTableView, kTvOk);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(listed, 2000u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told[0], ::testing::HasSubstr("Only the first 2000 rows"));
}

// As an operator: a curve of an automatic test cannot be edited (Access denied!), so a curve is
// typed after it and saved under a new name; the two are compared and the comparison printed.
// The viewer never touches the curve in memory.
TEST_F(ViewerInProgram, AMeasuredCurveAndAHandMadeOneAreComparedAndPrinted) {
    CurveFileSpec measured;
    measured.line1 = "Measured engine";
    measured.rows = {Row(0, 3000, 120, 37.7, 1.02, 4.5), Row(1, 3500, 125, 45.8, 1.02, 9.0)};
    writeFile("Curves/measured.crv", CurveFileText(measured));
    std::vector<std::string> one, two, told;
    int pointsBefore = -1, pointsAfter = -1;
    std::vector<ui::ScriptedFrontEnd::PrintRecord> printed;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuCurveEditor);
        answerFile(path("Curves/measured.crv"));
        press(editor(), kEditOpen);
        told = Messages(messages());
        typeRow("3500", "130");
        typeRow("3000", "125");
        type(editor(), kEditLine1, "Tuned engine");
        answerFile(path("Curves/tuned.crv"));
        press(editor(), kEditSave);
        press(editor(), kEditClose);
        pointsBefore = ArrayEnd;

        pickMenu(MainMenuBarHandle, kMenuTables);
        open(kTvOpen1, "Curves/measured.crv");
        open(kTvOpen2, "Curves/tuned.crv");
        one = list(kTvList1);
        two = list(kTvList2);
        press(panelTableView, kTvPrint2);
        printed = prints();
        pointsAfter = ArrayEnd;
        press(panelTableView, kTvOk);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_THAT(told, ::testing::ElementsAre("Access denied!"));
    EXPECT_THAT(
        one, ::testing::ElementsAre("RPM 3000  Nm 120.0  kW 37.7", "RPM 3500  Nm 125.0  kW 45.8"));
    EXPECT_THAT(
        two, ::testing::ElementsAre("RPM 3500  Nm 130.0  kW 47.6", "RPM 3000  Nm 125.0  kW 39.3"));
    EXPECT_EQ(pointsBefore, 2);
    EXPECT_EQ(pointsAfter, 2);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].kind, ui::ScriptedFrontEnd::PrintRecord::TextFile);
    EXPECT_EQ(printed[0].result, ui::OK);
    EXPECT_THAT(printed[0].contents, ::testing::HasSubstr("Tuned engine"));
    EXPECT_THAT(printed[0].contents, ::testing::HasSubstr("\r\n\t\t3500\t\t\t130\t\t\t\t47 "));
    EXPECT_THAT(printed[0].contents, ::testing::Not(::testing::HasSubstr("Measured engine")));
}

} // namespace
