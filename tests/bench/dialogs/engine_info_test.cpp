// The engine identification panel and the about box, opened as the main menu opens them.

#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "support/harness.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EngineInfo : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        DefaultLang.set("lbs\\Engels.lbs");
        MottxtLine1[0] = MottxtLine2[0] = MottxtLine3[0] = datum[0] = '\0';
        panelHandleMotorGeg = panelHandleAboutQVM = 0;
        myPanel.Scale = 1.0;
        RegisterBenchCallbacks(); // the menu bar binds its items as it loads, as at start-up
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
        ASSERT_GT(MainMenuBarHandle, 0) << ui::lastError();
    }
    void TearDown() override {
        vermbpanl = plotgraphpanl = MainMenuBarHandle = 0;
        panelHandleMotorGeg = panelHandleAboutQVM = 0;
        UiTest::TearDown();
    }
};

TEST_F(EngineInfo, TheLinesAreTakenOverBoundedAndStampedWithTheDate) {
    pickMenu(MainMenuBarHandle, kMenuEngineName);
    // Kept in a local, because OK sets the global handle back to 0.
    const int p = panelHandleMotorGeg;
    ASSERT_GT(p, 0);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(title(p), "Engine data");
    EXPECT_EQ(attrText(p, kEngineLine3, ui::ATTR_LABEL_TEXT), "Customer");
    EXPECT_EQ(ui::getActiveCtrl(p), kEngineLine1);

    const std::string longLine(120, 'L');
    type(p, kEngineLine1, "Four-stroke 1.6 l");
    type(p, kEngineLine2, "Works car 12");
    ui::setCtrlVal(p, kEngineLine3, longLine); // as a paste past the entry's limit would
    press(p, kEngineOk);
    EXPECT_EQ(panelHandleMotorGeg, 0);
    EXPECT_STREQ(MottxtLine1, "Four-stroke 1.6 l");
    EXPECT_STREQ(MottxtLine2, "Works car 12");
    // The 120 characters must exceed kEngineLineMax for this to prove the cut; with a larger limit
    // substr would return the whole string.
    EXPECT_EQ(std::string(MottxtLine3), longLine.substr(0, kEngineLineMax));
    // The virtual clock's wall time: 5 March 2024, 14:07:09.
    EXPECT_STREQ(datum, "05-03-2024  14:07:09");
    EXPECT_EQ(text(vermbpanl, kMainEngineLine1), "Four-stroke 1.6 l");
    EXPECT_EQ(text(vermbpanl, kMainEngineLine2), "Works car 12");
    EXPECT_EQ(text(vermbpanl, kMainDescription), "05-03-2024  14:07:09");
    EXPECT_EQ(text(plotgraphpanl, kPrintEngineLine1), "Four-stroke 1.6 l");
    EXPECT_EQ(text(plotgraphpanl, kPrintEngineLine2), "Works car 12");
    EXPECT_EQ(text(plotgraphpanl, kPrintDescription), "05-03-2024  14:07:09");

    // Opened again: the lines last taken over; closing renews the date.
    SetEngineName(MainMenuBarHandle, kMenuEngineName, nullptr, vermbpanl);
    ASSERT_GT(panelHandleMotorGeg, 0);
    EXPECT_EQ(text(panelHandleMotorGeg, kEngineLine2), "Works car 12");
    // 65 s after 14:07:09 is 14:08:14, so the stamp can only match if closing writes it anew.
    advance(65.0);
    press(panelHandleMotorGeg, kEngineOk);
    EXPECT_STREQ(datum, "05-03-2024  14:08:14");
}

TEST_F(EngineInfo, TheAboutBoxShowsTheVersionUnderItsLanguageTitle) {
    // Filled before the menu pick, since the box takes its title from this buffer.
    std::snprintf(Aboutqvm, sizeof Aboutqvm, "About");
    pickMenu(MainMenuBarHandle, kMenuAbout);
    const int p = panelHandleAboutQVM;
    ASSERT_GT(p, 0);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(title(p), "About");
    EXPECT_EQ(text(p, kAboutVersion), "Pervalintor V7.02");
    press(p, kAboutOk);
    EXPECT_EQ(panelHandleAboutQVM, 0);
    EXPECT_FALSE(shown(p));
}

} // namespace
