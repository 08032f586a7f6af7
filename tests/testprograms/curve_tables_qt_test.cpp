// The two-curve table viewer through the Qt front end (offscreen) on the real clock: the whole
// program started from the delivered configuration against the simulated controller, two curve
// files chosen in the file dialog as the operator chooses them, and the comparison printed to a
// PDF file that is read back as text (pdftotext) and looked at as a picture (pdftoppm).

#include "bench/MicroProcessor.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermban1.h"
#include "curve_fixture.h"
#include "platform/clock/clock.h"
#include "platform/qt/qtgui.h"
#include "platform/qt/qtui.h"
#include "support/program_run.h"
#include "support/shell.h"
#include "support/wait.h"
#include "testprograms/TableViewer.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

// Fontconfig keeps its caches for the life of the process; LeakSanitizer would report them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace std::chrono_literals;
using namespace curvetest;

std::string run(const std::string& command) {
    return testsupport::RunCommand(command);
}

class TablesQt : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
        clk::useRealClock();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_curve_tables_qt";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(ui::qt::start(argc, argv), 0);
    }
    void TearDown() override {
        ui::qt::setPrintToPdf("");
        ui::qt::stop();
        ProgramRun::TearDown();
    }

    // The operator will type the file's name into the next open dialog and press Open, again
    // until the dialog takes it (it fills its list in the background). The dialog runs inside the
    // program's own callback, so the answer comes from a timer of the screen's thread.
    static void answerNextFileDialog(const std::string& file) {
        ui::qt::Gui::call<bool>(
            [file] {
                auto* typist = new QTimer;
                QObject::connect(typist, &QTimer::timeout, [typist, file] {
                    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!dlg) return;
                    if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        name->setText(QString::fromStdString(file));
                    static_cast<QDialog*>(dlg)->accept();
                    if (!dlg->isVisible()) typist->deleteLater();
                });
                typist->start(50);
                return true;
            },
            false);
    }

    static int items(int list) {
        int n = 0;
        ui::getNumListItems(panelTableView, list, n);
        return n;
    }
};

TEST_F(TablesQt, TwoCurvesAreComparedAndTheComparisonIsPrinted) {
    if (run("command -v pdftotext").empty() || run("command -v pdftoppm").empty())
        GTEST_SKIP() << "poppler-utils not installed";
    CurveFileSpec measured, tuned;
    measured.line1 = "Measured engine";
    measured.rows = {Row(0, 5000, 100, 100), Row(1, 4800, 110, 95), Row(2, 4600, 112, 90)};
    tuned.line1 = "Tuned engine";
    tuned.rows = {Row(0, 5000, 120, 110), Row(1, 4800, 130, 105), Row(2, 4600, 132, 100)};
    writeFile("Curves/measured.crv", CurveFileText(measured));
    writeFile("Curves/tuned.crv", CurveFileText(tuned));
    const std::string pdf = path("tables.pdf");
    bool listed = false, printed = false;
    ui::qt::setPrintToPdf(pdf); // the PDF file stands for the default printer
    std::thread operatorThread([&] {
        // However the operator's part ends, the program is quit, so the test never hangs.
        struct Quit {
            ~Quit() { ui::input::commit(vermbpanl, kMainQuitButton); }
        } quit;
        ASSERT_TRUE(
            testsupport::waitUntil([] { return ComStatus == 1 && MainMenuBarHandle > 0; }, 30.0));
        ui::input::pickMenuItem(MainMenuBarHandle, kMenuTables);
        ASSERT_TRUE(testsupport::waitUntil([] { return panelTableView > 0; }, 10.0));
        const int p = panelTableView;
        answerNextFileDialog(path("Curves/measured.crv"));
        ui::input::commit(p, kTvOpen1);
        // One dialog at a time, as an operator works: on a slow machine the first would still be
        // up (and its typist alive) when the next steps arrive.
        ASSERT_TRUE(testsupport::waitUntil([] { return items(kTvList1) == 3; }, 20.0));
        ui::input::commitValue(p, kTvStep2, 100.0);
        answerNextFileDialog(path("Curves/tuned.crv"));
        ui::input::commit(p, kTvOpen2);
        listed = testsupport::waitUntil([] { return items(kTvList1) == 3 && items(kTvList2) == 2; },
                                        20.0);
        ui::input::commit(p, kTvPrint2);
        printed = testsupport::waitUntil(
            [&] {
                return run("pdfinfo '" + pdf + "' 2>/dev/null").find("Pages:") != std::string::npos;
            },
            20.0);
        ui::input::commit(p, kTvOk);
        ASSERT_TRUE(testsupport::waitUntil([] { return panelTableView == 0; }, 10.0));
        std::this_thread::sleep_for(200ms);
    });
    EXPECT_EQ(VermbankMain(), 0);
    operatorThread.join();
    ASSERT_TRUE(listed);
    ASSERT_TRUE(printed);

    // The listing read last, the tuned engine's at 100 rpm steps, on paper as the file has it.
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    EXPECT_THAT(text, ::testing::HasSubstr("Tuned engine"));
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Measured engine")));
    EXPECT_THAT(text, ::testing::ContainsRegex("RPM +Nm +kW"));
    // Each row on one line: a tab stop of the page's own width would push kW onto the next.
    EXPECT_THAT(text, ::testing::ContainsRegex("4700 +131 +102"));
    EXPECT_THAT(text, ::testing::ContainsRegex("4900 +125 +107"));

    // As a picture: dark text on a white page, the listing in its upper part and nothing below it
    // but the page number in the bottom margin.
    const std::string png = pdf + "-page";
    run("pdftoppm -png -singlefile -r 50 '" + pdf + "' '" + png + "'");
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    int darkTop = 0, darkBottom = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128 && y < page.height() * 9 / 10)
                (y < page.height() / 2 ? darkTop : darkBottom)++;
    EXPECT_GT(darkTop, 200) << "no text on the printed page";
    EXPECT_EQ(darkBottom, 0);
}

} // namespace
