// The operator's mouse and keyboard become the model's events, in the owning thread's loop.

#include "fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Goes up with each press and release, so no two of these mouse events carry the same time.
ulong stamp = 1000;

// Takes a position in the widget's own coordinates. sendEvent delivers directly, so the widget's
// handlers have run on return, while the tests still wait for the model's callbacks.
void click(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, b, b, Qt::NoModifier);
    press.setTimestamp(++stamp);
    QApplication::sendEvent(w, &press);
    // The last button argument is the state after the event: the press reports the button as held,
    // the release reports none.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, b, Qt::NoButton,
                        Qt::NoModifier);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(w, &release);
}

// A sent event passes through no keyboard layout, so the caller supplies the text the key would
// produce; keys such as F5 and Return leave it empty.
void key(QWidget* w, int k, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Shows and activates the panel before each test, since a widget has keyboard focus only in an
// active window. The base SetUp must run first because it loads the panel behind panel_. A failed
// assertion here keeps the test body from running.
class QtInput : public QtPanelTest {
  protected:
    void SetUp() override {
        QtPanelTest::SetUp();
        ui::displayPanel(panel_);
        pump();
        win_ = ui::qt::Gui::instance()->window(panel_);
        ASSERT_NE(win_, nullptr);
        win_->activateWindow();
        pump();
    }
    QWidget* win_ = nullptr;
};

TEST_F(QtInput, ButtonPressCommitsAndClickReachesControlAndPanel) {
    auto* button = widget<QPushButton>(11);
    ASSERT_NE(button, nullptr);
    click(button, QPoint(10, 5));
    ASSERT_TRUE(waitFor([] { return !events().of(11, ui::EVENT_COMMIT).empty(); }));
    // The click comes first, at panel coordinates (eventData1 = y, eventData2 = x).
    const auto clicks = events().of(11, ui::EVENT_LEFT_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    // The control's top left corner is at x 360, y 230 on the panel, and the click's offset inside
    // the button is added to it.
    EXPECT_EQ(clicks[0].d1, 230 + 5);
    EXPECT_EQ(clicks[0].d2, 360 + 10);
    // Control 0 stands for the panel callback, which gets the same click once as well.
    EXPECT_EQ(events().of(0, ui::EVENT_LEFT_CLICK).size(), 1u);

    // A right click on an indicator still reaches the program (flash handlers use it).
    click(host(3), QPoint(80, 80), Qt::RightButton);
    ASSERT_TRUE(waitFor([] { return !events().of(3, ui::EVENT_RIGHT_CLICK).empty(); }));
    int x = 0, y = 0;
    // Here the position counts from the control's own corner, not from the panel's as in the click
    // events.
    ui::getRelativeMouseState(panel_, 3, x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 80);
}

TEST_F(QtInput, TypedValuesCommitInWindows1252AndWithinRange) {
    auto* name = widget<QLineEdit>(8);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // With everything selected, insert replaces the old text instead of adding to it.
    name->selectAll();
    // The degree sign is two bytes in UTF-8 but must come back from the model as the single byte
    // B0. The literal is split because C is a hex digit and would otherwise be read as part of the
    // escape.
    name->insert(QString::fromUtf8("312 \xC2\xB0"
                                   "C"));
    key(name, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return !events().of(8, ui::EVENT_COMMIT).empty(); }));
    std::string text;
    ui::getCtrlVal(panel_, 8, text);
    EXPECT_EQ(text, "312 \xB0"
                    "C");

    auto* speed = widget<QLineEdit>(2);
    speed->setFocus();
    speed->selectAll();
    speed->insert(QStringLiteral("20000"));
    key(speed, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return !events().of(2, ui::EVENT_COMMIT).empty(); }));
    double v = 0;
    ui::getCtrlVal(panel_, 2, v);
    EXPECT_EQ(v, 10000); // the range's top
    pump();
    // The field is rewritten from the limited value, with one decimal, once the loop has run.
    EXPECT_EQ(speed->text().toStdString(), "10000.0");

    // What is no finite number commits nothing, and the field shows the value it had again.
    for (const char* typed : {"nan", "inf", "1e309", "abc"}) {
        speed->setFocus();
        speed->selectAll();
        speed->insert(QString::fromLatin1(typed));
        key(speed, Qt::Key_Return);
        pump();
        // The one commit is that of 20000 above; events pile up through the test, so a second
        // would show here. 1e309 is in the list because it is larger than a double can hold.
        EXPECT_EQ(events().of(2, ui::EVENT_COMMIT).size(), 1u) << typed;
        ui::getCtrlVal(panel_, 2, v);
        EXPECT_EQ(v, 10000) << typed;
        EXPECT_EQ(speed->text().toStdString(), "10000.0") << typed;
    }
}

TEST_F(QtInput, KeysReachThePanelCallbackWhateverHasFocus) {
    auto* name = widget<QLineEdit>(8);
    name->setFocus();
    pump();
    ASSERT_TRUE(name->hasFocus());
    key(name, Qt::Key_A, QStringLiteral("a"));
    key(name, Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    key(name, Qt::Key_F5);
    // With Ctrl held the text is a control character, yet the event must carry the plain letter s
    // with the Ctrl flag.
    key(name, Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
    ASSERT_TRUE(waitFor([] { return events().of(0, ui::EVENT_KEYPRESS).size() >= 4; }));
    const auto keys = events().of(0, ui::EVENT_KEYPRESS);
    // Four presses and four releases give exactly four events, so a release must not count as a
    // key press.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].d1, 'a');
    EXPECT_EQ(keys[1].d1, 'A');
    EXPECT_EQ(keys[2].d1, ui::keyF(5));
    EXPECT_EQ(keys[3].d1, 's' | ui::KEY_CTRL_FLAG);
    EXPECT_EQ(events().of(8, ui::EVENT_KEYPRESS).size(), 4u); // the focused control first
}

TEST_F(QtInput, RingsChecksAndMenusBecomeEvents) {
    auto* ring = widget<QComboBox>(16);
    ASSERT_NE(ring, nullptr);
    ring->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit ring->activated(1);
    auto* box = widget<QCheckBox>(13);
    click(box, QPoint(5, 5));
    ASSERT_TRUE(waitFor([] {
        return !events().of(16, ui::EVENT_COMMIT).empty() &&
               !events().of(13, ui::EVENT_COMMIT).empty();
    }));
    double unit = 0;
    // Starts at 1 so that the 0 expected below can only come from the model.
    int checked = 1;
    ui::getCtrlVal(panel_, 16, unit);
    ui::getCtrlVal(panel_, 13, checked);
    // The ring reports the value of the chosen entry, 2, and not its index, 1.
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(checked, 0);

    const int bar = ui::loadMenuBar(panel_, "allkinds.uir", 1);
    ASSERT_GT(bar, 0);
    pump();
    auto* menuBar = win_->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    ui::setMenuBarAttribute(bar, 6, ui::ATTR_MENU_DIMMED, 1);
    pump();
    ASSERT_EQ(win_->findChild<QMenuBar*>(), menuBar); // changed in place, not rebuilt
    QAction* quit = nullptr;
    QAction* two = nullptr;
    for (QMenu* m : menuBar->findChildren<QMenu*>()) {
        // The menus are never opened on screen, so the signal is emitted by hand to let anything
        // tied to opening run before the actions are read.
        emit m->aboutToShow();
        for (QAction* a : m->actions()) {
            // Each action is recognised by the menu item number kept in its data: 3 is the one
            // triggered below, 6 the one dimmed above.
            if (a->data().toInt() == 3) quit = a;
            if (a->data().toInt() == 6) two = a;
        }
    }
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->isEnabled());
    quit->trigger();
    ASSERT_TRUE(waitFor([] { return events().menuPicks(3) == 1; }));
    // The panel keeps its size below the bar.
    EXPECT_EQ(win_->height(), 760 + ui::qt::metrics().menuBarH);
}

TEST_F(QtInput, ResizeScalesTheContentsAndTellsThePanel) {
    // 380 is half the panel's height of 760. Control 3 must then be 80 wide in the model and,
    // after another pump, in its widget too.
    win_->resize(450, 380 + 0);
    pump(20);
    ASSERT_TRUE(waitFor([] { return !events().of(0, ui::EVENT_PANEL_SIZE).empty(); }));
    const auto sz = events().of(0, ui::EVENT_PANEL_SIZE).back();
    // Height comes before width, just as clicks give y before x.
    EXPECT_EQ(sz.d1, 380);
    EXPECT_EQ(sz.d2, 450);
    int w = 0;
    ui::getCtrlAttribute(panel_, 3, ui::ATTR_WIDTH, w);
    EXPECT_EQ(w, 80);
    pump();
    EXPECT_EQ(host(3)->width(), 80);
    EXPECT_EQ(host(3)->x(), 70);
    EXPECT_EQ(events().of(0, ui::EVENT_PANEL_SIZE).size(), 1u); // our own redraw does not echo
}

TEST_F(QtInput, TimerTicksRunInsideQtsLoopAndQuitEndsIt) {
    // Static because the callback is a lambda without captures and can reach no local variable; it
    // is set to zero separately since a static keeps its value if the test runs again in the same
    // process.
    static int ticks;
    ticks = 0;
    ui::installCtrlCallback(
        panel_, 25,
        [](int, int, int event, void*, int, int) {
            // The event is tested first, so other events on the control do not raise the count.
            // The fifth tick ends the loop, and 42 becomes the return value of runUserInterface.
            if (event == ui::EVENT_TIMER_TICK && ++ticks == 5) ui::quitUserInterface(42);
            return 0;
        },
        nullptr);
    ui::setCtrlAttribute(panel_, 25, ui::ATTR_ENABLED, 1);
    EXPECT_EQ(ui::runUserInterface(), 42);
    // Exactly five: no further tick may reach the callback between the quit and the loop's return.
    EXPECT_EQ(ticks, 5);
    ui::setCtrlAttribute(panel_, 25, ui::ATTR_ENABLED, 0);
}

TEST_F(QtInput, CloseBoxGoesToTheProgram) {
    // close() sends the window a close event, which must turn into EVENT_CLOSE for the panel
    // callback while the window itself stays open.
    win_->close();
    ASSERT_TRUE(waitFor([] { return !events().of(0, ui::EVENT_CLOSE).empty(); }));
    EXPECT_TRUE(win_->isVisible()); // the program decides
}
