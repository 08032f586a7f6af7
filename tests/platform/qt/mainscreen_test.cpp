// The delivered main screen, fitted to the displays operators use: no label or caption runs into
// another.

#include "bench/panels/vermb1.h"
#include "fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QFontMetrics>

#include <string>
#include <vector>

namespace {

struct Text {
    std::string what;
    QRect r;
};

// Every text the panel shows: the labels it draws and the captions' own texts.
std::vector<Text> textsOf(int panel) {
    std::vector<Text> out;
    ui::qt::PanelArea* a = ui::qt::Gui::instance()->area(panel);
    if (!a) return out;
    const QFontMetrics fm(a->font());
    for (int c : a->state().controls) {
        ui::qt::CtrlHost* h = a->host(c);
        if (!h || !h->state().visible) continue;
        if (QRect l = a->labelRectOf(c); !l.isNull()) out.push_back({h->state().label, l});
        if (h->kind() == ui::KIND_TEXT_MESSAGE && !h->state().text.empty()) {
            const QRect g = h->geometry();
            const int w = fm.horizontalAdvance(ui::qt::toQt(h->state().text));
            out.push_back({h->state().text,
                           QRect(g.left(), g.center().y() - fm.height() / 2, w, fm.height())});
        }
    }
    return out;
}

} // namespace

class QtMainScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(QtMainScreen, LabelsKeepClearOfEachOther) {
    const QSize screen = GetParam();
    ui::qt::Metrics& m = ui::qt::metrics();
    const int oldW = m.maxW, oldH = m.maxH;
    m.maxW = screen.width();
    m.maxH = screen.height();
    ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
    const int p = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    ASSERT_GT(p, 0) << ui::lastError();
    // As start-up fits it: the height less 40 decides, the width keeps the aspect ratio.
    int h0 = 0, w0 = 0;
    ui::getPanelAttribute(p, ui::ATTR_HEIGHT, h0);
    ui::getPanelAttribute(p, ui::ATTR_WIDTH, w0);
    ui::setPanelAttribute(p, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
    ui::setPanelAttribute(p, ui::ATTR_HEIGHT, screen.height() - 40);
    ui::setPanelAttribute(p, ui::ATTR_WIDTH, (screen.height() - 40) * w0 / h0);
    ui::displayPanel(p);
    ui::qt::processEvents(50);
    ui::qt::refreshNow();

    const std::vector<Text> texts = textsOf(p);
    EXPECT_GT(texts.size(), 30u);
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].r.intersects(texts[j].r))
                << '"' << texts[i].what << "\" runs into \"" << texts[j].what << '"';
    ui::discardPanel(p);
    ui::qt::processEvents(10);
    m.maxW = oldW;
    m.maxH = oldH;
}

INSTANTIATE_TEST_SUITE_P(Displays, QtMainScreen,
                         ::testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)));

namespace {

int pressed = 0;
int countPress(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ++pressed;
    return 0;
}

QAccessibleInterface* accessible(int panel, int ctrl) {
    ui::qt::CtrlHost* h = ui::qt::Gui::instance()->area(panel)->host(ctrl);
    if (!h) return nullptr;
    // A button speaks through Qt's own button inside the control.
    if (auto* b = h->findChild<QAbstractButton*>()) return QAccessible::queryAccessibleInterface(b);
    return QAccessible::queryAccessibleInterface(h);
}

} // namespace

// What a screen reader (or a scripted operator) finds on the main screen: the speed shown, the
// unit in force, and a unit button it can press.
TEST(QtMainScreenAccess, SpeedReadsAndUnitButtonsTellAndTakeTheirState) {
    ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
    const int p = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    ASSERT_GT(p, 0) << ui::lastError();
    ui::displayPanel(p);
    ui::setCtrlVal(p, 7, 2450.0);
    ui::qt::processEvents(20);
    ui::qt::refreshNow();

    QAccessibleInterface* speed = accessible(p, 7);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text(QAccessible::Name).toStdString(), "rpm");
    ASSERT_NE(speed->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(speed->valueInterface()->currentValue().toDouble(), 2450);
    EXPECT_EQ(speed->text(QAccessible::Value).toStdString(), "2450");

    QAccessibleInterface* nm = accessible(p, 41);
    QAccessibleInterface* ftlbs = accessible(p, 40);
    ASSERT_NE(nm, nullptr);
    ASSERT_NE(ftlbs, nullptr);
    EXPECT_EQ(ftlbs->text(QAccessible::Name).toStdString(), "ft-lbs");
    EXPECT_TRUE(nm->state().checkable);
    EXPECT_TRUE(nm->state().checked);
    EXPECT_FALSE(ftlbs->state().checked);

    // What the ft-lbs button's own handler does to the pair, then a press through the interface.
    ui::installCtrlCallback(p, 40, countPress, nullptr);
    pressed = 0;
    ui::setCtrlAttribute(p, 40, ui::ATTR_CMD_BUTTON_COLOR, 0xFFFF00);
    ui::setCtrlAttribute(p, 41, ui::ATTR_CMD_BUTTON_COLOR, 0xC0C0C0);
    ui::qt::refreshNow();
    EXPECT_TRUE(ftlbs->state().checked);
    EXPECT_FALSE(nm->state().checked);
    ASSERT_NE(ftlbs->actionInterface(), nullptr);
    ftlbs->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ui::qt::processEvents(20);
    EXPECT_EQ(pressed, 1);
    ui::discardPanel(p);
    ui::qt::processEvents(10);
}
