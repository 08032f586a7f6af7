// The screen as an operator meets it: knobs that turn in steps, numbers without "-0", dialogs
// that paint while a callback waits, labels that keep clear of each other on the main screen,
// and the controls as the accessibility interface reads and works them.

#include "fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <QWindow>

namespace {

double modelValue(int panel, int ctrl) {
    double v = 0;
    ui::getCtrlVal(panel, ctrl, v);
    return v;
}

void wheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent ev(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void mouse(QWidget* w, QEvent::Type t, QPointF at) {
    const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(t, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

} // namespace

class QtScreen : public QtPanelTest {
  protected:
    void SetUp() override {
        QtPanelTest::SetUp();
        ui::displayPanel(panel_);
        pump();
    }
};

TEST_F(QtScreen, KnobTurnsInStepsByWheelKeysAndDragButNotByAClick) {
    ui::qt::CtrlHost* knob = host(6);
    ASSERT_NE(knob, nullptr);
    ASSERT_DOUBLE_EQ(modelValue(panel_, 6), 70);

    // A click alone leaves the value where it was (a brake must never jump).
    const QPointF edge(knob->width() - 5.0, knob->height() / 2.0);
    mouse(knob, QEvent::MouseButtonPress, edge);
    mouse(knob, QEvent::MouseButtonRelease, edge);
    pump();
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 70);

    wheel(knob, 120);
    wheel(knob, 120);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 72);
    wheel(knob, 60); // half a notch waits for the other half
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 72);
    wheel(knob, 60);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 73);
    key(knob, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 72);
    key(knob, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 82);
    key(knob, Qt::Key_End);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 100);
    key(knob, Qt::Key_Up); // stays at the end of its range
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 100);
    key(knob, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 0);
    // Every step reached the program as a committed value.
    ASSERT_TRUE(waitFor([] { return events().of(6, ui::EVENT_COMMIT).size() >= 7; }));

    // Dragging a quarter turn clockwise from the top moves it by a quarter turn's worth.
    const QPointF c(knob->width() / 2.0, knob->height() / 2.0);
    const double r = knob->width() / 3.0;
    mouse(knob, QEvent::MouseButtonPress, c + QPointF(0, -r));
    mouse(knob, QEvent::MouseMove, c + QPointF(r * 0.7071, -r * 0.7071));
    mouse(knob, QEvent::MouseMove, c + QPointF(r, 0));
    EXPECT_NEAR(knob->state().number, 90.0 / 270.0 * 100, 0.5); // shown at once
    mouse(knob, QEvent::MouseButtonRelease, c + QPointF(r, 0));
    pump();
    EXPECT_NEAR(modelValue(panel_, 6), 90.0 / 270.0 * 100, 0.5);
}

TEST_F(QtScreen, SlideDragsRelativeToThePress) {
    ui::qt::CtrlHost* slide = host(5);
    ASSERT_NE(slide, nullptr);
    const QPointF top(slide->width() / 2.0, 2.0);
    mouse(slide, QEvent::MouseButtonPress, top);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 5), 40); // pressing far from the thumb moves nothing
    mouse(slide, QEvent::MouseMove, top + QPointF(0, 20)); // down: less
    mouse(slide, QEvent::MouseButtonRelease, top + QPointF(0, 20));
    EXPECT_LT(modelValue(panel_, 5), 40);
    EXPECT_GT(modelValue(panel_, 5), 20);
}

TEST(QtNumbers, ValueThatRoundsToZeroShowsZero) {
    struct Case {
        double v;
        int precision;
        const char* shown;
    } cases[] = {{-0.4, 0, "0"},     {-0.0, 0, "0"}, {-0.04, 1, "0.0"},  {-0.6, 0, "-1"},
                 {-0.06, 1, "-0.1"}, {0.4, 0, "0"},  {-12.5, 1, "-12.5"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::qt::formatNumber(c.v, c.precision).toStdString(), c.shown) << c.v;
}

TEST_F(QtScreen, NumericFieldAndMeterNeverShowMinusZero) {
    ui::setCtrlAttribute(panel_, 2, ui::ATTR_MIN_VALUE, -100.0);
    ui::setCtrlAttribute(panel_, 2, ui::ATTR_PRECISION, 0);
    ui::setCtrlVal(panel_, 2, -0.3);
    ui::qt::refreshNow();
    auto* edit = widget<QLineEdit>(2);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "0");
}

// A callback on the screen's thread that waits in a loop of delays and processSystemEvents (the
// hand-over dialog) still gets its popup drawn and its texts shown.
TEST_F(QtScreen, PopupPaintsWhileTheCallbackWaits) {
    const int popup = ui::loadPanel(0, "allkinds.uir", 2);
    ASSERT_GT(popup, 0);
    const int msg = ui::newCtrl(popup, ui::KIND_TEXT_MESSAGE, "", 40, 10, 200, 20);
    ASSERT_GT(msg, 0);
    ui::setCtrlVal(popup, msg, "Turn the potentiometer");
    ui::installPopup(popup);
    // No pump from here on: only what the waiting callback itself does.
    for (int i = 0; i < 5; ++i)
        ui::processSystemEvents();
    ui::qt::PanelWindow* w = ui::qt::Gui::instance()->window(popup);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isModal());
    QAccessibleInterface* dlg = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->role(), QAccessible::Dialog);
    ui::qt::CtrlHost* text = ui::qt::Gui::instance()->area(popup)->host(msg);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->state().text, "Turn the potentiometer");
    QAccessibleInterface* caption = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->role(), QAccessible::StaticText);
    EXPECT_EQ(caption->text(QAccessible::Name).toStdString(), "Turn the potentiometer");
    ui::removePopup(popup);
    ui::discardPanel(popup);
}

// A panel shown and drawn now, from a callback about to block (the start-up logo).
TEST_F(QtScreen, DrawNowShowsAPanelJustDisplayed) {
    const int p = ui::loadPanel(0, "allkinds.uir", 3);
    ASSERT_GT(p, 0);
    ui::displayPanel(p);
    ui::processDrawEvents();
    ui::qt::PanelWindow* w = ui::qt::Gui::instance()->window(p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    ui::discardPanel(p);
}

TEST_F(QtScreen, AccessibilityReadsValuesAndOperatesControls) {
    QAccessibleInterface* meter = QAccessible::queryAccessibleInterface(host(3));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->text(QAccessible::Name).toStdString(), "Torque");
    ASSERT_NE(meter->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(meter->valueInterface()->currentValue().toDouble(), 250);
    EXPECT_DOUBLE_EQ(meter->valueInterface()->maximumValue().toDouble(), 500);
    EXPECT_TRUE(meter->state().readOnly);
    ui::setCtrlVal(panel_, 3, 312.0);
    ui::qt::refreshNow();
    EXPECT_DOUBLE_EQ(meter->valueInterface()->currentValue().toDouble(), 312);

    QAccessibleInterface* knob = QAccessible::queryAccessibleInterface(host(6));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->role(), QAccessible::Dial);
    knob->valueInterface()->setCurrentValue(33.0);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 6), 33);
    ASSERT_TRUE(waitFor([] { return !events().of(6, ui::EVENT_COMMIT).empty(); }));

    QAccessibleInterface* led = QAccessible::queryAccessibleInterface(host(7));
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(led->state().checked);
    ui::setCtrlVal(panel_, 7, 0);
    ui::qt::refreshNow();
    EXPECT_FALSE(led->state().checked);

    // A numeric field takes a value set there as if typed.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(host(2));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name).toStdString(), "Speed");
    field->valueInterface()->setCurrentValue(77.5);
    EXPECT_DOUBLE_EQ(modelValue(panel_, 2), 77.5);

    // A button pressed through its action interface commits.
    auto* button = widget<QPushButton>(11);
    ASSERT_NE(button, nullptr);
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(QAccessible::Name).toStdString(), "Start");
    ASSERT_NE(b->actionInterface(), nullptr);
    b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(waitFor([] { return !events().of(11, ui::EVENT_COMMIT).empty(); }));
}

// A panel opened from the main screen stays above it: the window system knows it as its owner.
TEST_F(QtScreen, ChildPanelStaysAboveTheMainScreen) {
    ASSERT_GT(ui::loadMenuBar(panel_, "allkinds.uir", 1), 0);
    pump();
    const int child = ui::loadPanel(0, "allkinds.uir", 3);
    ASSERT_GT(child, 0);
    ui::displayPanel(child);
    pump();
    ui::qt::PanelWindow* main = ui::qt::Gui::instance()->window(panel_);
    ui::qt::PanelWindow* w = ui::qt::Gui::instance()->window(child);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(main->windowHandle()->transientParent(), nullptr);
    ui::discardPanel(child);
}

namespace {

int commitsOf(int ctrl) {
    return static_cast<int>(events().of(ctrl, ui::EVENT_COMMIT).size());
}

bool checkedInModel(int panel, int ctrl) {
    int v = 0;
    ui::getCtrlVal(panel, ctrl, v);
    return v != 0;
}

// Asks the button's accessibility interface for an action; false when it offers none such.
bool doAccessibleAction(QAbstractButton* b, const QString& action) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    if (!a || !a->actionInterface() || !a->actionInterface()->actionNames().contains(action))
        return false;
    a->actionInterface()->doAction(action);
    return true;
}

} // namespace

// A check box, radio button or toggle button tells the program of each change of its state
// once, whatever made it; a state the program sets itself is never told back to it.
TEST_F(QtScreen, TwoStateControlsCommitEachChangeOnceFromEverySource) {
    struct Source {
        const char* name;
        std::function<bool(QAbstractButton*)> act; // false: the control offers no such way
        bool everyControl = true;                  // every two-state control offers it
    };
    const Source sources[] = {
        {"accessibility toggle",
         [](QAbstractButton* b) {
             return doAccessibleAction(b, QAccessibleActionInterface::toggleAction());
         }},
        {"accessibility press",
         [](QAbstractButton* b) {
             return doAccessibleAction(b, QAccessibleActionInterface::pressAction());
         },
         false},
        {"space key",
         [](QAbstractButton* b) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
             QApplication::sendEvent(b, &press);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier,
                               QStringLiteral(" "));
             QApplication::sendEvent(b, &release);
             return true;
         }},
        {"mouse",
         [](QAbstractButton* b) {
             const QPointF at(b->width() / 2.0, b->height() / 2.0);
             mouse(b, QEvent::MouseButtonPress, at);
             mouse(b, QEvent::MouseButtonRelease, at);
             return true;
         }},
    };
    for (const int ctrl : {12, 13, 14}) { // toggle button, check box, radio button
        auto* b = widget<QAbstractButton>(ctrl);
        ASSERT_NE(b, nullptr) << ctrl;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        for (const Source& src : sources) {
            SCOPED_TRACE(std::to_string(ctrl) + " by " + src.name);
            const bool was = checkedInModel(panel_, ctrl);
            events().clear();
            if (!src.act(b)) {
                EXPECT_FALSE(src.everyControl) << "not offered";
                continue;
            }
            ASSERT_TRUE(waitFor([&] { return commitsOf(ctrl) > 0; }));
            pump(30);
            EXPECT_EQ(commitsOf(ctrl), 1);
            EXPECT_EQ(checkedInModel(panel_, ctrl), !was);
            EXPECT_EQ(b->isChecked(), !was);
            EXPECT_EQ(a->state().checked, !was);
        }

        SCOPED_TRACE(std::to_string(ctrl) + " set by the program");
        events().clear();
        const bool now = !checkedInModel(panel_, ctrl);
        ui::setCtrlVal(panel_, ctrl, now ? 1 : 0);
        pump(30);
        EXPECT_EQ(b->isChecked(), now);
        EXPECT_EQ(commitsOf(ctrl), 0);

        // An indicator shows the program's state only.
        ui::setCtrlAttribute(panel_, ctrl, ui::ATTR_CTRL_MODE, ui::MODE_INDICATOR);
        pump();
        doAccessibleAction(b, QAccessibleActionInterface::toggleAction());
        pump(30);
        EXPECT_EQ(b->isChecked(), now);
        EXPECT_EQ(checkedInModel(panel_, ctrl), now);
        EXPECT_EQ(commitsOf(ctrl), 0);
        ui::setCtrlAttribute(panel_, ctrl, ui::ATTR_CTRL_MODE, ui::MODE_NORMAL);
    }
}
