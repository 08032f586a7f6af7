// The report in the running program: start-up from the delivered files, the operator opens the
// report over a finished curve, saves a comment and prints, and the program shuts down.

#include "bench/BenchState.h"
#include "report_fixture.h"
#include "support/program_run.h"

#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/panels/vermb7.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/frontend.h"

namespace {

class ReportInProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        // Without a controller plugged in the port does not open; the program goes on.
        writeFile("serialports.ini", "[Ports]\r\n1 = " + path("no-controller") + "\r\n");
    }
    void TearDown() override {
        endLinks();
        EXITREPORT(0, 0, nullptr, 0);
        ProgramRun::TearDown();
    }
};

TEST_F(ReportInProgram, OperatorOpensSavesCommentsAndPrints) {
    ASSERT_TRUE(fs::makeFolder("Curves"));
    writeFile("Curves/run.CRV", reporttest::CurveFile());
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nCompany Name = Test Cell Ltd\r\n"
                              "Print Numeric Values = True\r\n");
    std::vector<std::string> comments;
    std::string company, caption;
    int pages = 0;
    ui::loop::setRunHook(
        [&] {
            reporttest::ReportFixture::SetCurve(12, "Curves/run.CRV");
            // The main menu's report entry binds the callback by its name.
            ui::findMenuCallback("TESTREPORTS")(MainMenuBarHandle, 0, nullptr, vermbpanl);
            settle();
            if (ReportPanelHandle <= 0) return 0;
            int n = 0;
            ui::getNumTextBoxLines(Tab3, kTab3CommentBox, n);
            for (int i = 0; i < n; ++i) {
                std::string l;
                ui::getTextBoxLine(Tab3, kTab3CommentBox, i, l);
                comments.push_back(l);
            }
            ui::appendTextBoxLine(Tab3, kTab3CommentBox, "Third");
            press(Tab3, kTab3SaveButton);
            answerPrintDialog(true);
            pickMenu(ui::getPanelMenuBar(ReportPanelHandle), kRepMenuPrint);
            for (const auto& p : prints())
                pages += p.result == ui::OK ? 1 : 0;
            company = text(printpanel2, kPrnCompany);
            caption = text(printpanel2, kPrnCaption);
            pickMenu(ui::getPanelMenuBar(ReportPanelHandle), kRepMenuExit);
            return 0;
        },
        [](int) {});
    EXPECT_EQ(VermbankMain(), 0);
    EXPECT_EQ(comments, (std::vector<std::string>{"First run", "Second"}));
    EXPECT_EQ(readFile("Curves/run.CRV"),
              reporttest::CurveFile("#Comments:\r\nFirst run\r\nSecond\r\nThird\r\n"));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(company, "Test Cell Ltd");
    EXPECT_EQ(caption, "Numeric Values") << "from the delivered language file";
    EXPECT_EQ(ReportPanelHandle, 0);
}

} // namespace
