// The whole printed report as the operator gets it from the print dialog as a PDF file: read
// back with pdftotext (letterhead, maxima, table rows, comments) and pdfimages (only the logo).

#include "../report/report_fixture.h"

#include "platform/clock/clock.h"
#include "platform/qt/qtui.h"

#include <QApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QTimer>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

std::string run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    if (!p) return out;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p.get()))
        out += buf.data();
    return out;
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
