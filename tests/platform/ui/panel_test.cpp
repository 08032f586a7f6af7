// Panels: handles, discarding, geometry, display, popup panels, tab pages.

#include "fixture.h"

#include <functional>

using namespace uitest;

namespace {

// SetUp loads no panel here, so a test can first set the front end's size limits and then load the
// panel that must respect them.
class Panels : public ModelTest {};

TEST_F(Panels, HandlesArePositiveAndNeverReused) {
    int a = load(1), b = load(2);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    ASSERT_EQ(ui::discardPanel(b), ui::OK);
    int c = load(2);
    EXPECT_NE(c, b);
    EXPECT_GT(c, 0);
}

TEST_F(Panels, EveryCallOnADiscardedOrUnloadedHandleFailsAndDoesNothing) {
    int p = load(1);
    ASSERT_EQ(ui::setCtrlVal(p, 2, 100.0), ui::OK);
    ASSERT_EQ(ui::discardPanel(p), ui::OK);
    const double xs[2] = {0, 1};
    std::vector<double> pts;
    int dummy = 0;
    double d = 0;
    std::string s;
    // Each entry wraps one call with the handle left open, so the loop can try it on a discarded
    // handle, zero, a negative one and one that was never issued. The outputs captured by
    // reference are only scratch space.
    const std::vector<std::pair<const char*, std::function<int(int)>>> calls = {
        {"setCtrlVal", [](int h) { return ui::setCtrlVal(h, 2, 3.0); }},
        {"getCtrlVal", [&](int h) { return ui::getCtrlVal(h, 2, d); }},
        {"setCtrlAttribute", [](int h) { return ui::setCtrlAttribute(h, 2, ui::ATTR_DIMMED, 1); }},
        {"getCtrlAttribute",
         [&](int h) { return ui::getCtrlAttribute(h, 2, ui::ATTR_LABEL_TEXT, s); }},
        {"setPanelAttribute", [](int h) { return ui::setPanelAttribute(h, ui::ATTR_TITLE, "x"); }},
        {"getPanelAttribute",
         [&](int h) { return ui::getPanelAttribute(h, ui::ATTR_HEIGHT, dummy); }},
        {"displayPanel", [](int h) { return ui::displayPanel(h); }},
        {"hidePanel", [](int h) { return ui::hidePanel(h); }},
        {"discardPanel", [](int h) { return ui::discardPanel(h); }},
        {"installPopup", [](int h) { return ui::installPopup(h); }},
        {"loadPanel child", [](int h) { return ui::loadPanel(h, kFile, 2); }},
        {"loadMenuBar", [](int h) { return ui::loadMenuBar(h, kFile, 1); }},
        {"plotXY", [&](int h) { return ui::plotXY(h, 9, xs, xs, 2, ui::COLOR_RED); }},
        {"plotStripChart", [&](int h) { return ui::plotStripChart(h, 10, xs, 2); }},
        {"getStripChartPoints", [&](int h) { return ui::getStripChartPoints(h, 10, 1, pts); }},
        {"timer enable", [](int h) { return ui::setCtrlAttribute(h, 11, ui::ATTR_ENABLED, 1); }},
        {"printPanel", [](int h) { return ui::printPanel(h); }},
        {"input commit", [](int h) { return ui::input::commitValue(h, 2, 5.0); }},
    };
    for (int h : {p, 0, -3, 123456})
        for (const auto& [name, call] : calls) {
            if (h == 0 && std::string(name).starts_with("load")) continue; // 0 is "top level"
            EXPECT_EQ(call(h), ui::ERR_INVALID_HANDLE) << name << " on handle " << h;
        }
    // A refused commit or timer call must leave no event behind, and the log is read only after
    // settle().
    settle();
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(ui::read::panel(p).valid);
}

TEST_F(Panels, DiscardTakesChildrenTabPagesAndMenuBarAlong) {
    int p = load(1);
    int child = load(2, p);
    int page = 0;
    // The page is reached through tab control 15 and has a handle of its own, like the child and
    // the bar; the discard of p ends the three of them.
    ASSERT_EQ(ui::getPanelHandleFromTabPage(p, 15, 0, page), ui::OK);
    int bar = ui::loadMenuBar(p, kFile, 1);
    ASSERT_GT(bar, 0);
    ASSERT_EQ(ui::discardPanel(p), ui::OK);
    EXPECT_EQ(ui::setCtrlVal(child, 2, 1.0), ui::ERR_INVALID_HANDLE);
    EXPECT_EQ(ui::setCtrlVal(page, 2, 1.0), ui::ERR_INVALID_HANDLE);
    EXPECT_EQ(ui::setMenuBarAttribute(bar, 3, ui::ATTR_MENU_DIMMED, 1), ui::ERR_INVALID_HANDLE);
    // The child's own timer (enabled in the file) ticks no more.
    advance(1.0);
    // Had the timer survived, ten ticks of 0.1 s would be in the log.
    EXPECT_TRUE(seen().empty());
}

TEST_F(Panels, APanelCanBeDiscardedFromItsOwnCallback) {
    int p = load(1);
    // record() logs the commit before it runs the action, so the event stays in the log although
    // its panel is gone when the callback returns.
    onEvent([](const Seen& s) {
        if (s.event == ui::EVENT_COMMIT) ui::discardPanel(s.handle);
    });
    press(p, 3);
    EXPECT_EQ(ui::setCtrlVal(p, 2, 1.0), ui::ERR_INVALID_HANDLE);
    // The panel callback queued behind the commit is dropped with the panel.
    for (const Seen& s : seen())
        EXPECT_EQ(s.kind, Seen::Ctrl);
}

TEST_F(Panels, LoadErrorsNameTheFileAndPanel) {
    // The .uir name is looked up as a .json file, and the message names that one.
    EXPECT_EQ(ui::loadPanel(0, "nosuch.uir", 1), ui::ERR_FILE_NOT_FOUND);
    EXPECT_NE(ui::lastError().find("nosuch.json"), std::string::npos) << ui::lastError();
    EXPECT_EQ(ui::loadPanel(0, kFile, 42), ui::ERR_PANEL_NOT_IN_FILE);
    EXPECT_NE(ui::lastError().find("uitest.json: no panel 42"), std::string::npos);
    EXPECT_GT(ui::loadPanel(0, "UITEST.uir", 2), 0) << "names match whatever their case";
}

TEST_F(Panels, HeightIsClampedAndReadBackAsGranted) {
    fe().setMaxPanelSize(1900, 1000);
    int p = load(1);
    // 1040 is over the limit and is cut to 1000, which the attribute then reports. Contents scale
    // by the granted height: 40 * 1000 / 600 = 66.7, rounded to 67.
    ASSERT_EQ(ui::setPanelAttribute(p, ui::ATTR_HEIGHT, 1040), ui::OK);
    EXPECT_EQ(panelAttr(p, ui::ATTR_HEIGHT), 1000);
    // Scaled contents follow: control 2 sat at top 40 of 600.
    EXPECT_EQ(attr(p, 2, ui::ATTR_TOP), 67);
    EXPECT_EQ(ui::setPanelAttribute(p, ui::ATTR_HEIGHT, 0), ui::ERR_OUT_OF_RANGE);
}

TEST_F(Panels, OperatorResizeScalesContentsAndTellsThePanelCallback) {
    int p = load(1); // 800 x 600, contents scaled
    resize(p, 1000, 750);
    // data1 is the height and data2 the width, the reverse of the order resize() takes.
    auto sizes = seenOf(ui::EVENT_PANEL_SIZE, Seen::Panel);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].data1, 750);
    EXPECT_EQ(sizes[0].data2, 1000);
    // Both sides grow by 1.25, so a left of 20 becomes 25 and a width of 80 becomes 100.
    EXPECT_EQ(attr(p, 2, ui::ATTR_LEFT), 25);
    EXPECT_EQ(attr(p, 2, ui::ATTR_WIDTH), 100);
    // With scaling off, going back to 800 x 600 leaves the width at 100; scaling would bring it to
    // 80.
    ui::setPanelAttribute(p, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 0);
    resize(p, 800, 600);
    EXPECT_EQ(attr(p, 2, ui::ATTR_WIDTH), 100) << "unscaled now";
}

TEST_F(Panels, AutoCentreUsesTheDisplayOrTheParent) {
    fe().setDisplaySize(1920, 1080);
    int p = load(1); // 800 x 600
    ASSERT_EQ(ui::setPanelAttribute(p, ui::ATTR_TOP, ui::AUTO_CENTER), ui::OK);
    ASSERT_EQ(ui::setPanelAttribute(p, ui::ATTR_LEFT, ui::AUTO_CENTER), ui::OK);
    // (1080 - 600) / 2 = 240 and (1920 - 800) / 2 = 560. A child centres within its parent
    // instead: (600 - 100) / 2 = 250.
    EXPECT_EQ(panelAttr(p, ui::ATTR_TOP), 240);
    EXPECT_EQ(panelAttr(p, ui::ATTR_LEFT), 560);
    int child = load(2, p); // 200 x 100 inside 800 x 600
    ASSERT_EQ(ui::setPanelAttribute(child, ui::ATTR_TOP, ui::AUTO_CENTER), ui::OK);
    EXPECT_EQ(panelAttr(child, ui::ATTR_TOP), 250);
}

TEST_F(Panels, MenuBarHeightIsZeroWithoutABar) {
    // The 22 comes from the front end, but shows up only once a bar is loaded onto the panel.
    fe().setMenuBarHeight(22);
    int p = load(1);
    EXPECT_EQ(panelAttr(p, ui::ATTR_MENU_HEIGHT), 0);
    ASSERT_GT(ui::loadMenuBar(p, kFile, 1), 0);
    EXPECT_EQ(panelAttr(p, ui::ATTR_MENU_HEIGHT), 22);
}

TEST_F(Panels, DisplayRaisesAnOpenPanelAndPopupsDoNotBlock) {
    int p = load(1);
    EXPECT_FALSE(shown(p));
    ui::displayPanel(p);
    // The second call on an open panel is not swallowed: it sends the front end another shown
    // notice, hence the count of 2 below.
    ui::displayPanel(p);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(panelAttr(p, ui::ATTR_PANEL_SHOWN), 1);
    ui::hidePanel(p);
    EXPECT_FALSE(shown(p));
    int pop = load(2);
    ASSERT_EQ(ui::installPopup(pop), ui::OK); // returns at once
    EXPECT_TRUE(ui::read::panel(pop).popup);
    ASSERT_EQ(ui::removePopup(pop), ui::OK);
    EXPECT_FALSE(ui::read::panel(pop).popup);
    EXPECT_EQ(ui::setCtrlVal(pop, 2, 1.0), ui::OK) << "a removed popup stays loaded";
    auto notes = fe().notifications();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "shown " + std::to_string(p)), 2);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "popup " + std::to_string(pop)), 1);
}

TEST_F(Panels, CloseBoxCommitsTheCloseControlElsePanelGetsClose) {
    int p = load(1);
    // Panel 1 names control 3 as its close control, so the close box acts as a commit of 3.
    // Without one, the panel callback gets EVENT_CLOSE.
    closeBox(p);
    ASSERT_EQ(seenOf(ui::EVENT_COMMIT).size(), 1u);
    EXPECT_EQ(seenOf(ui::EVENT_COMMIT)[0].ctrl, 3);
    ASSERT_EQ(ui::setPanelAttribute(p, ui::ATTR_CLOSE_CTRL, ui::CTRL_NONE), ui::OK);
    closeBox(p);
    EXPECT_EQ(seenOf(ui::EVENT_CLOSE, Seen::Panel).size(), 1u);
    EXPECT_EQ(ui::setPanelAttribute(p, ui::ATTR_CLOSE_CTRL, 77), ui::ERR_INVALID_CONTROL);
}

// ---- tab pages ----

TEST_F(Panels, TabPagesFromTheFileAcceptEveryControlCall) {
    int p = load(1);
    int n = 0;
    ASSERT_EQ(ui::getNumTabPages(p, 15, n), ui::OK);
    EXPECT_EQ(n, 2);
    std::string label;
    ui::getTabPageLabel(p, 15, 0, label);
    EXPECT_EQ(label, "Page A");
    int page = 0;
    ASSERT_EQ(ui::getPanelHandleFromTabPage(p, 15, 0, page), ui::OK);
    // A page handle is used here just like a panel handle, and the event carries the page, not p.
    commit(page, 2, 4.5);
    EXPECT_EQ(num(page, 2), 4.5);
    ASSERT_EQ(seenOf(ui::EVENT_COMMIT).size(), 1u);
    EXPECT_EQ(seenOf(ui::EVENT_COMMIT)[0].handle, page);
    // Pages count from 0, so with two pages 2 is the first index out of range.
    EXPECT_EQ(ui::getPanelHandleFromTabPage(p, 15, 2, page), ui::ERR_OUT_OF_RANGE);
}

TEST_F(Panels, InsertedPageIsACopyThatOutlivesItsSource) {
    int p = load(1);
    int src = load(3);
    ui::setCtrlVal(src, 2, 12.0);
    // Inserted at 1, between the two pages of the file, which makes three. The page copies src
    // with its current value, so 12 survives the discard of src.
    int at = ui::insertPanelAsTabPage(p, 15, 1, src);
    ASSERT_EQ(at, 1);
    int page = 0;
    ASSERT_EQ(ui::getPanelHandleFromTabPage(p, 15, 1, page), ui::OK);
    EXPECT_NE(page, src);
    ASSERT_EQ(ui::discardPanel(src), ui::OK);
    EXPECT_EQ(num(page, 2), 12.0);
    commit(page, 2, 13.0); // the callback came along
    EXPECT_EQ(seenOf(ui::EVENT_COMMIT).size(), 1u);
    int n = 0;
    ui::getNumTabPages(p, 15, n);
    EXPECT_EQ(n, 3);
    // From index 0, -1 takes the remaining pages too, and the handle of the inserted page ends
    // with it.
    ASSERT_EQ(ui::deleteTabPage(p, 15, 0, -1), ui::OK);
    ui::getNumTabPages(p, 15, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ui::setCtrlVal(page, 2, 1.0), ui::ERR_INVALID_HANDLE);
}

} // namespace
