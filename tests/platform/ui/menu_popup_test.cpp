// Menus, popup menus, popups answered from the script, printing, bitmaps, clipboard.

#include "fixture.h"

using namespace uitest;
using Popup = ui::ScriptedFrontEnd::PopupKind;

namespace {

// Gives each test panel 1 with menu bar 1 loaded onto it. Items, submenus and the menus themselves
// share one numbering within a bar, which is why the same calls take 8 for a menu and 3 for an
// item.
class Menus : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        p = load(1);
        bar = ui::loadMenuBar(p, kFile, 1);
        // A fatal failure here makes the test framework skip the test body, which would otherwise
        // work on an invalid bar.
        ASSERT_GT(bar, 0) << ui::lastError();
    }
    int p = 0, bar = 0;
};

TEST_F(Menus, PickedItemRunsItsCallbackWithBarItemAndPanel) {
    pickMenu(bar, 6); // in a submenu
    // seenOf() ignores the event code for menu entries, so the 0 is only a filler.
    auto picks = seenOf(0, Seen::Menu);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].handle, bar);
    EXPECT_EQ(picks[0].ctrl, 6);
    EXPECT_EQ(picks[0].data1, p);
    EXPECT_EQ(ui::input::pickMenuItem(bar, 5), ui::ERR_NOT_SUPPORTED) << "a submenu itself";
    EXPECT_EQ(ui::input::pickMenuItem(bar, 55), ui::ERR_INVALID_MENU_ITEM);
}

TEST_F(Menus, DimmedMenusAndItemsCannotBePicked) {
    // Dimming menu 8 also blocks item 9 beneath it, although 9 itself was never dimmed.
    ASSERT_EQ(ui::setMenuBarAttribute(bar, 8, ui::ATTR_MENU_DIMMED, 1), ui::OK); // a menu
    ASSERT_EQ(ui::setMenuBarAttribute(bar, 3, ui::ATTR_MENU_DIMMED, 1), ui::OK); // an item
    EXPECT_EQ(ui::input::pickMenuItem(bar, 9), ui::ERR_NOT_SUPPORTED);
    EXPECT_EQ(ui::input::pickMenuItem(bar, 3), ui::ERR_NOT_SUPPORTED);
    EXPECT_EQ(menuAttr(bar, 8, ui::ATTR_MENU_DIMMED), 1);
    ui::setMenuBarAttribute(bar, 8, ui::ATTR_MENU_DIMMED, 0);
    pickMenu(bar, 9);
    // One entry in total: the pick after undimming ran, and the two refused ones called nothing.
    EXPECT_EQ(seenOf(0, Seen::Menu).size(), 1u);
    EXPECT_EQ(ui::setMenuBarAttribute(bar, 77, ui::ATTR_MENU_DIMMED, 1), ui::ERR_INVALID_MENU_ITEM);
}

TEST_F(Menus, CheckMarksAndNames) {
    EXPECT_EQ(menuAttr(bar, 6, ui::ATTR_CHECKED), 1);
    ui::setMenuBarAttribute(bar, 6, ui::ATTR_CHECKED, 0);
    ui::setMenuBarAttribute(bar, 7, ui::ATTR_CHECKED, 1);
    EXPECT_EQ(menuAttr(bar, 6, ui::ATTR_CHECKED), 0);
    EXPECT_EQ(menuAttr(bar, 7, ui::ATTR_CHECKED), 1);
    ui::setMenuBarAttribute(bar, 2, ui::ATTR_ITEM_NAME, "Bestand");
    ui::setMenuBarAttribute(bar, 4, ui::ATTR_ITEM_NAME, "Stoppen");
    // The snapshot is nested by position instead: menu 2 is menus[0] and item 4 its second entry,
    // items[1].
    auto mb = ui::read::menuBar(bar);
    EXPECT_EQ(mb.menus[0].name, "Bestand");
    EXPECT_EQ(mb.menus[0].items[1].name, "Stoppen");
    EXPECT_TRUE(mb.menus[0].items[2].separator);
    EXPECT_EQ(mb.panel, p);
}

TEST_F(Menus, SwappedOutBarStaysLoadedAndCanBePutBack) {
    // Parent 0 leaves the new bar without a panel, so p keeps its first bar until
    // setPanelMenuBar() swaps them.
    int other = ui::loadMenuBar(0, kFile, 2);
    ASSERT_GT(other, 0);
    EXPECT_EQ(ui::getPanelMenuBar(p), bar);
    ASSERT_EQ(ui::setPanelMenuBar(p, other), ui::OK);
    EXPECT_EQ(ui::getPanelMenuBar(p), other);
    // Swapping only unlinks the old bar: its panel reads 0, but its handle goes on working until
    // discardMenuBar().
    EXPECT_EQ(ui::read::menuBar(bar).panel, 0);
    EXPECT_EQ(ui::setMenuBarAttribute(bar, 3, ui::ATTR_MENU_DIMMED, 1), ui::OK) << "still alive";
    pickMenu(other, 3);
    ASSERT_EQ(seenOf(0, Seen::Menu).size(), 1u);
    EXPECT_EQ(seenOf(0, Seen::Menu)[0].data1, p);
    ASSERT_EQ(ui::setPanelMenuBar(p, bar), ui::OK);
    EXPECT_EQ(ui::getPanelMenuBar(p), bar);
    // Discarding the bar in use also clears the panel's link to it, and the menu height drops to
    // 0.
    ASSERT_EQ(ui::discardMenuBar(bar), ui::OK);
    EXPECT_EQ(ui::getPanelMenuBar(p), 0);
    EXPECT_EQ(panelAttr(p, ui::ATTR_MENU_HEIGHT), 0);
}

TEST_F(Menus, PopupMenuReturnsTheChoiceAfterRunningItsCallback) {
    int popupBar = ui::loadMenuBar(0, kFile, 2);
    // Has to be queued first, since runPopupMenu() asks for the choice during the call. One answer
    // serves one call, so the second run finds none and returns 0 without a callback.
    answerPopupMenu(4);
    EXPECT_EQ(ui::runPopupMenu(popupBar, 2, p, 300, 200), 4);
    ASSERT_EQ(seenOf(0, Seen::Menu).size(), 1u) << "ran before the call returned";
    EXPECT_EQ(seenOf(0, Seen::Menu)[0].ctrl, 4);
    EXPECT_EQ(ui::runPopupMenu(popupBar, 2, p, 300, 200), 0) << "dismissed";
    EXPECT_EQ(seenOf(0, Seen::Menu).size(), 1u);
    auto rec = popups().back();
    EXPECT_EQ(rec.kind, Popup::PopupMenu);
    EXPECT_EQ(rec.top, 300);
    EXPECT_EQ(ui::runPopupMenu(popupBar, 9, p, 0, 0), ui::ERR_INVALID_MENU_ITEM);
}

// ---- popups ----

class Popups : public ModelTest {};

TEST_F(Popups, AnsweredFromTheScriptAndRecorded) {
    EXPECT_EQ(ui::messagePopup("", "Pervalintor program is already active!"), ui::OK);
    // Good for one confirm only: the next one, for record 4, gets no answer and falls back to
    // ANSWER_NO.
    answerConfirm(true);
    EXPECT_EQ(ui::confirmPopup("Table", "Delete Record 3?", "Yes", "No"), ui::ANSWER_YES);
    EXPECT_EQ(ui::confirmPopup("Table", "Delete Record 4?"), ui::ANSWER_NO) << "unanswered: no";
    // 18 characters against a limit of 15, so the last three are lost.
    answerPrompt("192.168.100.200.55");
    std::string answer = "old";
    EXPECT_EQ(ui::promptPopup("IP", "Server address", 15, answer), ui::OK);
    EXPECT_EQ(answer, "192.168.100.200") << "cut to the maximum length";
    cancelPrompt();
    EXPECT_EQ(ui::promptPopup("IP", "Server address", 15, answer), ui::ERR_CANCELLED);
    EXPECT_EQ(answer, "192.168.100.200") << "a cancel leaves the caller's text";

    // One message, two confirms and two prompts, in call order. Only the second confirm counts as
    // unanswered; the message and the cancelled prompt don't.
    auto rec = popups();
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0].kind, Popup::Message);
    EXPECT_EQ(rec[0].title, "");
    EXPECT_EQ(rec[0].text, "Pervalintor program is already active!");
    EXPECT_EQ(rec[1].yesLabel, "Yes");
    EXPECT_TRUE(rec[1].scripted);
    EXPECT_FALSE(rec[2].scripted);
    EXPECT_EQ(rec[3].maxLength, 15);
    EXPECT_EQ(fe().unansweredCount(), 1);
}

TEST_F(Popups, FileSelectCancelEmptiesThePath) {
    // The old text has to go on a cancel, or a caller that looks only at path would open the
    // previous file.
    std::string path = "stale.crv";
    cancelFile();
    ui::FileSelectRequest r;
    r.startFolder = programFolder() + "\\curves";
    r.defaultName = "*.CRV";
    r.title = "Open";
    EXPECT_EQ(ui::fileSelectPopup(r, path), ui::FILE_NONE_SELECTED);
    EXPECT_EQ(path, "");
    path = "stale";
    EXPECT_EQ(ui::fileSelectPopup(r, path), ui::FILE_NONE_SELECTED) << "no answer: cancelled";
    EXPECT_EQ(path, "");
    auto rec = popups();
    EXPECT_EQ(rec[0].fileRequest.startFolder, ".") << "a missing start folder falls back";
}

TEST_F(Popups, FileSelectAddsTheWholeRestrictedExtension) {
    // Creates both the folder, so the start folder is kept as given, and the file that makes the
    // third case an existing one.
    writeFile("Duration Load Tests/old.dlf.csv", "x");
    struct Case {
        std::string answer;
        std::string want;
        int status;
    };
    // A missing extension is added in full, one that matches in other case is left as typed, and
    // the status is decided on the finished name: old becomes old.dlf.csv, which exists.
    const Case cases[] = {
        {path("Duration Load Tests/run1"), path("Duration Load Tests/run1.dlf.csv"), ui::FILE_NEW},
        {path("Duration Load Tests/run2.DLF.CSV"), path("Duration Load Tests/run2.DLF.CSV"),
         ui::FILE_NEW},
        {path("Duration Load Tests/old"), path("Duration Load Tests/old.dlf.csv"),
         ui::FILE_EXISTING},
    };
    ui::FileSelectRequest r;
    r.startFolder = "Duration Load Tests";
    r.defaultName = "*.dlf.csv";
    r.mode = ui::FILE_SAVE;
    r.restrictExtension = true;
    r.allowNewFolders = true;
    for (const Case& c : cases) {
        answerFile(c.answer);
        std::string got;
        EXPECT_EQ(ui::fileSelectPopup(r, got), c.status) << c.answer;
        EXPECT_EQ(got, c.want);
    }
    EXPECT_EQ(popups()[0].fileRequest.startFolder, "Duration Load Tests");
}

TEST_F(Popups, AskedFromTheCommunicationThread) {
    testsupport::LoopThread comm;
    int rc = -1;
    comm.run([&] { rc = ui::messagePopup("Error", "No Controller Found!"); });
    EXPECT_EQ(rc, ui::OK);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "No Controller Found!");
}

TEST_F(Popups, PrintingRecordsThePanelAsTheModelHoldsIt) {
    int p = load(1);
    ui::setCtrlVal(p, 23, "printed text");
    ui::setCtrlVal(p, 2, 2750.5);
    EXPECT_EQ(ui::printPanel(p), ui::OK) << "the panel need not be displayed";
    answerPrintDialog(false);
    EXPECT_EQ(ui::printPanel(p, {true, true}), ui::ERR_CANCELLED);
    writeFile("prntfile.$$$", "line 1\r\nline 2\r\n");
    EXPECT_EQ(ui::printTextFile("prntfile.$$$"), ui::OK);
    // The cancelled print is recorded as well, as the second of three, and values are kept as text
    // by control number.
    auto pr = prints();
    ASSERT_EQ(pr.size(), 3u);
    EXPECT_EQ(pr[0].file, kFile);
    EXPECT_EQ(pr[0].number, 1);
    EXPECT_EQ(pr[0].values[23], "printed text");
    EXPECT_EQ(pr[0].values[2], "2750.5");
    EXPECT_TRUE(pr[1].options.withDialog);
    EXPECT_EQ(pr[2].contents, "line 1\r\nline 2\r\n");
}

TEST_F(Popups, ControlImagesGoToFilesAndTheClipboard) {
    int p = load(1);
    ASSERT_EQ(ui::saveCtrlImageToFile(p, 16, true, "chart.bmp"), ui::OK);
    EXPECT_EQ(readFile("chart.bmp").substr(0, 2), "BM");
    ASSERT_EQ(ui::copyCtrlImageToClipboard(p, 16, true), ui::OK);
    EXPECT_EQ(fe().clipboardCopies().size(), 1u);
    ASSERT_EQ(fe().images().size(), 2u);
    EXPECT_TRUE(fe().images()[0].includeLabel);
    EXPECT_EQ(ui::saveCtrlImageToFile(p, 99, true, "x.bmp"), ui::ERR_INVALID_CONTROL);
    ui::setWaitCursor(true);
    EXPECT_TRUE(fe().waitCursor());
}

TEST_F(Popups, WithoutAFrontEndPopupsFailInsteadOfBlocking) {
    ui::setFrontEnd(nullptr);
    EXPECT_EQ(ui::messagePopup("t", "x"), ui::ERR_NO_FRONT_END);
    std::string path = "x";
    EXPECT_EQ(ui::fileSelectPopup({}, path), ui::ERR_NO_FRONT_END);
    EXPECT_EQ(path, "");
    // The front end is owned elsewhere, so the shared_ptr gets a deleter that does nothing; the
    // default one would delete an object it does not own.
    ui::setFrontEnd(std::shared_ptr<ui::FrontEnd>(&fe(), [](ui::FrontEnd*) {}));
}

} // namespace
