// The whole printed report as the operator gets it from the print dialog as a PDF file: read
// back with pdftotext (letterhead, maxima, table rows, comments), pdfimages (only the logo) and
// pdftoppm (the pages as pictures).

#include "../report/report_fixture.h"

#include "platform/clock/clock.h"
#include "platform/qt/qtui.h"
#include "support/shell.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPrintDialog>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string run(const std::string& command) {
    return testsupport::RunCommand(command);
}

class ReportPdf : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        clk::useRealClock();
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(ui::qt::start(argc, argv), 0);
    }
    void TearDown() override {
        ui::qt::setPrintToPdf("");
        ui::qt::stop();
        ReportFixture::TearDown();
    }
    // The operator accepts the print dialog as it stands: the PDF file already chosen.
    static void acceptPrintDialogSoon(bool* seen) {
        QTimer::singleShot(50, [seen] {
            if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                *seen = true;
                d->accept();
            } else {
                acceptPrintDialogSoon(seen);
            }
        });
    }
};

// The point numbers of the table rows on the pages, in print order: a row reads its number,
// the speed (five digits do not fit their column yet) and then the torque with its decimal.
std::vector<int> PrintedPoints(const std::string& text) {
    static const std::regex row(R"(^\s*(\d+)\s+\S+\s+\d+\.\d\s)");
    std::vector<int> out;
    std::istringstream lines(text);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_search(line, m, row)) out.push_back(std::stoi(m[1]));
    return out;
}

int Pages(const std::string& pdf) {
    const std::string info = run("pdfinfo '" + pdf + "'");
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Page `page` as a picture at `dpi`, drawn without smoothing so that a colour is exact; only the
// band from `top` to `bottom` (shares of the page's height).
QImage PagePicture(const std::string& pdf, int page, int dpi, double top = 0, double bottom = 1) {
    const std::string png = pdf + "-page";
    const int height = static_cast<int>(297 / 25.4 * dpi); // A4
    run("pdftoppm -png -singlefile -aa no -aaVector no -r " + std::to_string(dpi) + " -f " +
        std::to_string(page) + " -l " + std::to_string(page) + " -y " +
        std::to_string(static_cast<int>(top * height)) + " -H " +
        std::to_string(static_cast<int>((bottom - top) * height)) + " -W 100000 '" + pdf + "' '" +
        png + "'");
    return QImage(QString::fromStdString(png + ".png"));
}

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How wide a curve of one colour is drawn, in pixels: the median of its vertical runs (a run
// is never thinner than the line itself).
double CurveWidth(const QImage& img, QColor colour) {
    std::vector<int> runs;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0, run = 0; y <= img.height(); ++y) {
            if (y < img.height() && Near(img.pixelColor(x, y), colour, 60)) {
                ++run;
            } else if (run > 0) {
                runs.push_back(run);
                run = 0;
            }
        }
    if (runs.empty()) return 0;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

class ReportPdfRows : public ReportPdf, public ::testing::WithParamInterface<int> {};

// Every row of the results table reaches paper once, on as many continuation pages as it takes
// (37 rows to a page), printed as the table's own columns: no row numbers of the screen beside
// the number column, and no highlight of the cell the screen had chosen.
TEST_P(ReportPdfRows, EveryRowReachesPaperOnce) {
    if (run("command -v pdftotext").empty() || run("command -v pdftoppm").empty())
        GTEST_SKIP() << "poppler-utils not installed";
    const int rows = GetParam();
    SetCurve(rows);
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nPrint Numeric Values = True\r\n");
    openReport();
    const std::string pdf = path("report.pdf");
    ui::qt::setPrintToPdf(pdf);
    bool dialog = false;
    acceptPrintDialogSoon(&dialog);
    PRINTREP(0, 0, nullptr, 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Pages(pdf), 1 + (rows + 36) / 37);
    std::vector<int> all(rows);
    std::iota(all.begin(), all.end(), 1);
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    const std::vector<int> printed = PrintedPoints(text);
    EXPECT_EQ(printed, all);
    // The last point's speed in full, five digits at 2000 points (its column fits its cells).
    const std::string lastSpeed = std::to_string(1000 + 10 * (rows - 1));
    EXPECT_NE(text.find(" " + lastSpeed + " "), std::string::npos) << lastSpeed << " is cut";
    if (printed != all) {
        std::size_t i = 0;
        while (i < printed.size() && i < all.size() && printed[i] == all[i])
            ++i;
        ADD_FAILURE() << printed.size() << " rows printed; the first wrong one is number "
                      << (i < printed.size() ? printed[i] : -1) << " in place of "
                      << (i < all.size() ? all[i] : -1);
    }

    const QImage table = PagePicture(pdf, 2, 80);
    ASSERT_FALSE(table.isNull());
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    int highlighted = 0;
    for (int y = 0; y < table.height(); ++y)
        for (int x = 0; x < table.width(); ++x)
            highlighted += Near(table.pixelColor(x, y), highlight, 30) ? 1 : 0;
    EXPECT_EQ(highlighted, 0) << "pixels in the screen's selection colour";
}

INSTANTIATE_TEST_SUITE_P(Points, ReportPdfRows, ::testing::Values(120, 2000));

class ReportPdfLanguages : public ReportPdf, public ::testing::WithParamInterface<const char*> {};

// A measured curve loaded from its file and printed in each language: the graph is numbered at
// round steps that hold the data (2999.7 .. 5000.9 rpm reads 2800 .. 5200, 140.2 .. 147 Nm
// reads 140 .. 147), its curves are at
// least half a millimetre wide, and the unit of each maximum stands right after its value.
TEST_P(ReportPdfLanguages, PageOneReadsRoundAxesBoldCurvesAndUnitsAfterTheirValues) {
    if (run("command -v pdftotext").empty() || run("command -v pdftoppm").empty())
        GTEST_SKIP() << "poppler-utils not installed";
    std::string cfg = readFile("tolv.bck");
    const std::string english = "lbs\\Engels.lbs";
    ASSERT_NE(cfg.find(english), std::string::npos);
    cfg.replace(cfg.find(english), english.size(), std::string("lbs\\") + GetParam() + ".lbs");
    writeFile("tolv.cfg", cfg + "\r\n[Report Printing Settings]\r\nPrint Max. Ratings = True\r\n");
    const int n = 41;
    {
        const std::lock_guard lock(CurveLock);
        for (int i = 0; i < n; ++i) {
            TestPoint p = Point(i, n);
            p.Revolutions = 2999.7 + i * (5000.9 - 2999.7) / (n - 1);
            p.CorrectionFactor = 1.0;
            p.DinTorque = 140.2 + 6.8 * std::sin(3.14159265 * i / (n - 1));
            p.Torque = p.DinTorque;
            p.Power = p.DinPower = p.Torque * p.Revolutions / 9549.3;
            AutoTest[i] = p;
        }
        ArrayEnd = n;
    }
    ASSERT_TRUE(fs::makeFolder("Curves"));
    ASSERT_EQ(WriteCurveDataToFile("Curves/run.CRV"), 1);
    SetCurve(0);
    ASSERT_EQ(ReadCurveDataFromFile("Curves/run.CRV", 1), 1);
    openReport();
    const std::string pdf = path("report.pdf");
    ui::qt::setPrintToPdf(pdf);
    bool dialog = false;
    acceptPrintDialogSoon(&dialog);
    PRINTREP(0, 0, nullptr, 0);
    ASSERT_EQ(Pages(pdf), 1);

    // The numbers between the test file's line and the maxima are the axes' numbers.
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    std::istringstream lines(text);
    std::string line;
    std::set<double> numbers;
    std::vector<std::string> maxima;
    bool inGraph = false;
    while (std::getline(lines, line)) {
        if (line.find('@') != std::string::npos) {
            inGraph = false;
            maxima.push_back(line);
        }
        std::istringstream words(line);
        std::string w;
        while (inGraph && words >> w)
            if (w.find_first_not_of("0123456789.") == std::string::npos)
                numbers.insert(std::atof(w.c_str()));
        if (line.find("Curves/run.CRV") != std::string::npos) inGraph = true;
    }
    std::set<double> axes;
    for (int v = 2800; v <= 5200; v += 200)
        axes.insert(v);
    for (int v = 140; v <= 147; ++v)
        axes.insert(v);
    for (int v = 40; v <= 75; v += 5)
        axes.insert(v);
    EXPECT_EQ(numbers, axes) << text;
    ASSERT_EQ(maxima.size(), 2u) << text;
    EXPECT_NE(maxima[0].find("147.0 Nm @ "), std::string::npos) << maxima[0];
    EXPECT_NE(maxima[1].find("73.4 kW @ 5001 RPM"), std::string::npos) << maxima[1];
    for (std::string m : maxima) {
        m.erase(m.find_last_not_of(' ') + 1);
        EXPECT_TRUE(m.ends_with("RPM")) << "nothing after the maximum: " << m;
    }

    constexpr int kDpi = 600;
    const QImage page = PagePicture(pdf, 1, kDpi, 0.25, 0.66); // the graph
    ASSERT_FALSE(page.isNull());
    const double mm = kDpi / 25.4;
    EXPECT_GE(CurveWidth(page, QColor(0, 0, 255)), 0.5 * mm) << "torque";
    EXPECT_GE(CurveWidth(page, QColor(255, 0, 0)), 0.5 * mm) << "power";
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportPdfLanguages,
                         ::testing::Values("Neder", "Engels", "Frans", "Duits"));

TEST_F(ReportPdf, PrintedReportHoldsLetterheadMaximaRowsAndCommentsAsText) {
    if (run("command -v pdftotext").empty() || run("command -v pdfimages").empty())
        GTEST_SKIP() << "poppler-utils not installed";
    ASSERT_TRUE(fs::makeFolder("Curves"));
    writeFile("Curves/run7.CRV", reporttest::CurveFile("#Comments:\r\nValve lash checked\r\n"));
    SetCurve(40, "Curves/run7.CRV");
    std::snprintf(Company.CompanyName, sizeof Company.CompanyName, "Test Cell Ltd");
    std::snprintf(Company.City, sizeof Company.City, "Delft");
    std::snprintf(Company.LogoPath, sizeof Company.LogoPath, "%s", path("bmp/logo.bmp").c_str());
    // The options come from the stored print settings, read when the report opens.
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nPrint Test Settings = True\r\n"
                              "Print Max. Ratings = True\r\nPrint Comments = True\r\n"
                              "Print Numeric Values = True\r\n");
    openReport();
    const std::string pdf = path("report.pdf");
    ui::qt::setPrintToPdf(pdf);
    bool dialog = false;
    acceptPrintDialogSoon(&dialog);
    PRINTREP(0, 0, nullptr, 0);
    EXPECT_TRUE(dialog) << "the print dialog was asked";
    EXPECT_TRUE(messages().empty());

    const std::string info = run("pdfinfo '" + pdf + "'");
    ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(info.find("Pages:") + 6)), 3)
        << "page 1, page 2 and its continuation";
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    for (const char* want : {"Test Cell Ltd", "Delft", "300.0 Nm @ 1130 RPM", "100.0 kW @ 1260 RPM",
                             "Valve lash checked", "Curves/run7.CRV", "V8 4.2", "Numeric Values"})
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    // First row on page 2, last row on the continuation page.
    EXPECT_NE(text.find("1000"), std::string::npos);
    EXPECT_NE(text.find("1390"), std::string::npos) << text;
    EXPECT_NE(text.find("Numeric Values (continued)"), std::string::npos);

    // Text and lines, not pictures of pages: the one image on a page is the logo (400 x 100).
    std::istringstream lines(run("pdfimages -list '" + pdf + "'"));
    std::string line;
    int images = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int page = 0, num = 0, width = 0, height = 0;
        std::string type;
        if (!(fields >> page >> num >> type >> width >> height)) continue;
        ++images;
        EXPECT_EQ(width, 400) << line;
        EXPECT_EQ(height, 100) << line;
    }
    EXPECT_LE(images, 3);
}

} // namespace
