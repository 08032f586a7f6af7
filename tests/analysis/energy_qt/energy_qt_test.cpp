// The energy balance as the Qt front end draws it offscreen: the chemical pie saved as a bitmap
// holds its four colours in their shares with the legend beside it, the flow diagram shows its
// bands, and the calculator prints to a PDF file. With ENERGY_PICTURES naming a folder the
// pictures and the PDF file go there, to be looked at.

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "bench/BenchState.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb3.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "support/harness.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class EnergyOnScreen : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
        clk::useRealClock();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(ui::qt::start(argc, argv), 0);
        RegisterEnergyCalcCallbacks();
    }
    void TearDown() override {
        ui::qt::setPrintToPdf("");
        ResetEnergyCalc();
        SetPanelSlot(PanelEnergyCalculator, 0);
        ui::discardEverything();
        ui::qt::stop();
        ResetBenchState();
        UiTest::TearDown();
    }

    std::string picture(const std::string& name) {
        const char* folder = std::getenv("ENERGY_PICTURES");
        return folder != nullptr ? std::string(folder) + "/" + name : path(name);
    }

    // How many pixels of the picture have each of the colours, from row `top` down.
    static std::map<int, int> Count(const QImage& img, std::initializer_list<int> colours,
                                    int top = 0) {
        std::map<int, int> out;
        for (int y = top; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int rgb = static_cast<int>(img.pixel(x, y) & 0xFFFFFF);
                for (int c : colours)
                    if (rgb == c) ++out[c];
            }
        return out;
    }

    static void AcceptPrintDialogSoon() {
        QTimer::singleShot(50, [] {
            if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
                d->accept();
            else
                AcceptPrintDialogSoon();
        });
    }
};

std::string KnownLog() {
    std::string text = EnergyLogHeader(5, 3, 2024, "14:07:09") + "\r\n";
    for (int i = 0; i <= 60; ++i)
        text += conv::format("%d;%.1f; ; ;100.0;3000.0; ;90.0;85.0; ;30.0; ; ;360.0;25.0; ;30.0;"
                             "250.0; ;80.0;\r\n",
                             i, 2000.0 - 2.0 * i);
    return text;
}

TEST_F(EnergyOnScreen, TheChemicalPieShowsItsSharesInTheirColours) {
    writeFile("Energy/known.csv", KnownLog());
    ENRGY_CALCULATOR(0, 0, nullptr, 0);
    const int calc = Panel[PanelEnergyCalculator];
    ASSERT_EQ(ReadEnergyLogFile(path("Energy/known.csv").c_str()), 0);
    ui::processDrawEvents();
    const int canvas = ChemicalPieCanvas();
    ASSERT_GT(canvas, 0);
    const std::string bmp = picture("chemical pie.bmp");
    ASSERT_EQ(ui::saveCtrlImageToFile(calc, canvas, true, bmp), 0);
    const QImage img(QString::fromStdString(bmp));
    ASSERT_FALSE(img.isNull());
    // The title stands on the panel's grey, above the canvas.
    int below = 0;
    while (below < img.height() && (img.pixel(img.width() - 1, below) & 0xFFFFFF) == 0xC0C0C0)
        ++below;
    const std::map<int, int> n = Count(img, {0x0000FF, 0xFF0000, 0xFFFF00, 0xC0C0C0}, below);
    int total = 0;
    for (const auto& [c, k] : n)
        total += k;
    ASSERT_GT(total, 10000);
    // Each colour's part of the pie is its share within a point or two (frames and legend).
    const struct {
        int colour;
        int share;
    } slices[] = {{0x0000FF, Calc.Share[0]},
                  {0xFF0000, Calc.Share[1]},
                  {0xFFFF00, Calc.Share[2]},
                  {0xC0C0C0, Calc.Share[3]}};
    for (const auto& s : slices) {
        SCOPED_TRACE(s.colour);
        const double part = 100.0 * n.at(s.colour) / total;
        EXPECT_NEAR(part, s.share, 2.0);
    }

    // The whole calculator on paper.
    const std::string pdf = picture("balance.pdf");
    ui::qt::setPrintToPdf(pdf);
    AcceptPrintDialogSoon();
    press(calc, kEcPrint);
    std::uint64_t bytes = 0;
    EXPECT_TRUE(fs::fileSize(pdf, bytes));
    EXPECT_GT(bytes, 1000u);
}

TEST_F(EnergyOnScreen, TheFlowDiagramShowsTheFuelAndItsFourWays) {
    ENERGY_FLOW(0, 0, nullptr, 0);
    ASSERT_GT(EnergyFlowPnl, 0);
    ui::processDrawEvents();
    const std::string bmp = picture("flow diagram.bmp");
    ASSERT_EQ(ui::saveCtrlImageToFile(EnergyFlowPnl, kEfCanvas, false, bmp), 0);
    const QImage img(QString::fromStdString(bmp));
    ASSERT_FALSE(img.isNull());
    const std::map<int, int> n = Count(img, {0xFF8000, 0x0000FF, 0xFF0000, 0xFFFF00, 0xC0C0C0});
    for (int c : {0xFF8000, 0x0000FF, 0xFF0000, 0xFFFF00, 0xC0C0C0})
        EXPECT_GT(n.count(c) ? n.at(c) : 0, 500) << std::hex << c;
    press(EnergyFlowPnl, kEfClose);
    EXPECT_EQ(EnergyFlowPnl, 0);
}

} // namespace
