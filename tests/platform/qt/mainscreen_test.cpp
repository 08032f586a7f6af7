// The delivered main screen, fitted to the displays operators use: no label or caption runs into
// another.

#include "fixture.h"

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
    const int p = ui::loadPanel(0, "vermb1.uir", 11);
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
