// The motor report as the operator prints it from the temperature print screen into a PDF file:
// read back with pdftotext (the eleven measured values and seven conditions with their units,
// the letterhead) and with pdftoppm (one page).

#include "analysis/TempPrint.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "support/harness.h"
#include "support/shell.h"

#include <QApplication>
#include <QImage>
#include <QPrintDialog>
#include <QTimer>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

// Callers use the text the command prints: the converted PDF, or nothing at all when "command -v"
// finds no such tool.
std::string run(const std::string& command) {
    return testsupport::RunCommand(command);
}

class MotorReportPdf : public testsupport::UiTest {
  protected:
    // The bench state is reset and the language chosen before Qt starts, because the tests match
    // printed labels literally.
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
        DefaultLang.set("lbs\\Engels.lbs");
        clk::useRealClock();
        // QApplication keeps references to argc and argv for as long as it lives, so these must
        // outlast SetUp.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_EQ(ui::qt::start(argc, argv), 0);
    }
    // Takes back the PDF path that printed() set and stops Qt before the bench state and the base
    // fixture are wound up.
    void TearDown() override {
        ui::qt::setPrintToPdf("");
        ui::qt::stop();
        ResetBenchState();
        UiTest::TearDown();
    }
    // Looks for the dialog every 50 ms and arms itself again until one is there to accept. It is
    // static and its lambda captures nothing, so a pending timer holds no pointer to the fixture.
    static void acceptPrintDialogSoon() {
        QTimer::singleShot(50, [] {
            // The cast gives null both when no modal window is open and when the open one is
            // something else; either way it waits another round.
            if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
                d->accept();
            else
                acceptPrintDialogSoon();
        });
    }

    // The print screen as the tick fills it after F1, with the operator's texts, printed.
    std::string printed(const std::string& pdf) {
        OpenTempPrintScreen();
        // The handle is read only after the screen has been opened, since opening it is what sets
        // it.
        const int panel = panelPRNTTempScrn;
        EXPECT_GT(panel, 0);
        // The exhaust temperatures travel through globals, not through the parameters of
        // PrintPltValues, so they are set before that call.
        TMPExhaust1 = 640.0;
        TMPExhaust2 = 655.0;
        // The report rounds and converts these: 150.4 prints as 150 Nm, 3.45 as 3.5 bar, 1350 mbar
        // as 1.4 bar and a throttle of 7.5 as 75 %.
        PrintPltValues(3000, 150.4, 47.25, 86.3, 95.1, 40.2, 1350, 1020, 3.45, 7.5);
        type(panel, kTprIdent, "ID-778");
        type(panel, kTprProject, "P-2026-14");
        type(panel, kTprClient, "Garage de Vries en Zonen");
        ui::qt::setPrintToPdf(pdf);
        // Armed before the button is pressed, because the modal dialog holds up the press until
        // somebody answers it.
        acceptPrintDialogSoon();
        press(panel, kTprPrintButton);
        // The layout option keeps label, value and unit of a row on one text line, which the row
        // patterns rely on; the final dash sends the text to standard output.
        return run("pdftotext -layout '" + pdf + "' -");
    }
};

TEST_F(MotorReportPdf, PrintsEveryRowWithItsUnitAndTheLetterhead) {
    if (run("command -v pdftotext").empty() || run("command -v pdftoppm").empty())
        GTEST_SKIP() << "poppler-utils not installed";
    // The test does not call ReadCompanyInfo itself, so the letterhead has to reach the page from
    // this file through the program's own printing path.
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nCompany Name = Testbank BV\r\n"
                              "Address = Dorpsstraat 1\r\nZip Code = 1234 AB\r\nCity = Ede\r\n"
                              "Country = Nederland\r\nPhone = 0318-123456\r\n"
                              "E-mail = info@testbank.example\r\nWeb = testbank.example\r\n");
    const std::string pdf = path("motor.pdf");
    const std::string text = printed(pdf);
    EXPECT_NE(run("pdfinfo '" + pdf + "'").find("Pages:           1"), std::string::npos);
    const struct {
        const char* label;
        const char* value;
        const char* unit;
    } rows[] = {{"Engine speed", "3000", "rpm"},
                {"Torque", "150", "Nm"},
                {"Power", "47", "kW"},
                {"Coolant temperature", "86", "\u00b0C"},
                {"Oil temperature", "95", "\u00b0C"},
                {"Auxiliary temperature", "40", "\u00b0C"},
                {"Exhaust temperature 1", "640", "\u00b0C"},
                {"Exhaust temperature 2", "655", "\u00b0C"},
                {"Oil pressure", "3.5", "bar"},
                {"Manifold pressure 1", "1.4", "bar"},
                {"Manifold pressure 2", "1.0", "bar"},
                {"Project number", "P-2026-14", ""},
                // The PDF joins "fi" into one ligature.
                {"Identi.{1,3}cation number", "ID-778", ""},
                {"Throttle", "75", "%"}};
    for (const auto& r : rows) {
        // The label goes in as a pattern, the value with its dots escaped. The bytes are matched
        // one by one, so .{1,3} covers the three UTF-8 bytes of the ligature as well as a plain
        // "fi". The unit must follow the value directly or after blanks: "150.4 Nm" would not pass
        // for 150 Nm.
        const std::regex line(std::string("(^|\\n)\\s*") + r.label + "\\s+" +
                              std::regex_replace(r.value, std::regex("\\."), "\\.") + "\\s*" +
                              r.unit);
        EXPECT_TRUE(std::regex_search(text, line)) << r.label << "\n" << text;
    }
    // No values are entered for these, so only their labels can be looked for.
    for (const char* label : {"Room temperature", "Barometer", "Humidity", "Checked by"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    for (const char* head : {"Garage de Vries en Zonen", "Dorpsstraat 1", "1234 AB Ede",
                             "0318-123456", "info@testbank.example | testbank.example"})
        EXPECT_NE(text.find(head), std::string::npos) << head << "\n" << text;
    // With -singlefile the output is named motor.png, without a page number; pdftoppm adds the
    // extension itself.
    run("pdftoppm -png -r 60 -singlefile '" + pdf + "' '" + path("motor") + "'");
    EXPECT_FALSE(QImage(QString::fromStdString(path("motor.png"))).isNull());
}

// With the temperature print-out option the intake pressure of a turbo takes the throttle's row,
// in mbar with its value in mbar; no letterhead is printed.
TEST_F(MotorReportPdf, TurboLayoutPrintsTheIntakePressureInMbar) {
    if (run("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils not installed";
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nCompany Name = Testbank BV\r\n"
                              "Address = Dorpsstraat 1\r\n");
    // Loads the company data on purpose, so that a missing address below is due to the layout and
    // not to empty settings.
    ReadCompanyInfo();
    Program.ChangeLayout3 = 1;
    const std::string text = printed(path("turbo.pdf"));
    // The same 1350 that the normal layout shows as 1.4 bar stays in mbar here, while the second
    // manifold pressure is still converted.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Inlaatdruk \(turbo\)\s+1350\s+mbar)")))
        << text;
    EXPECT_EQ(text.find("Dorpsstraat"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Manifold pressure 2\s+1\.0\s+bar)"))) << text;
}

} // namespace
