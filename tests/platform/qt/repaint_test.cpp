// The screen paints a control again only when what it shows changed, and then shows the change:
// after every write the pixels on the display (the window's backing store) are those of a fresh
// rendering of the panel, and a write that changes nothing visible paints nothing at all.

#include "fixture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <functional>

namespace {

// Paint events per widget of one window.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* window) {
        window->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::Paint) {
            ++total;
            if (auto* w = qobject_cast<QWidget*>(obj); w && w->isVisible()) painted.insert(w);
        }
        return false;
    }
    // Whether the control, or a widget inside it, was painted.
    bool paintedInside(const QWidget* host) const {
        for (const QWidget* w : painted)
            if (w == host || host->isAncestorOf(w)) return true;
        return false;
    }
    void clear() {
        total = 0;
        painted.clear();
    }
    int total = 0;
    std::set<const QWidget*> painted;
};

// Pixels of the rectangle whose colour differs between the two pictures.
int differing(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!a.valid(x, y) || !b.valid(x, y)) continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                24)
                ++n;
        }
    return n;
}

} // namespace

class QtRepaint : public QtPanelTest {
  protected:
    void SetUp() override {
        QtPanelTest::SetUp();
        ui::displayPanel(panel_);
        pump();
        window_ = ui::qt::Gui::instance()->window(panel_);
        ASSERT_NE(window_, nullptr);
        ASSERT_TRUE(waitFor([this] { return window_->windowHandle()->isExposed(); }));
        // A blinking text cursor would paint by itself: no blinking, and no focus once the
        // window has become active (which a loaded machine may tell only after the exposure,
        // giving a text field the focus then).
        flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        waitFor([this] { return window_->isActiveWindow(); }, 500);
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        pump(20);
        counter_ = std::make_unique<PaintCounter>(window_);
    }
    void TearDown() override {
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
        counter_.reset();
        QtPanelTest::TearDown();
    }

    // What the display holds now against the panel drawn afresh, in a control's rectangle.
    int stalePixels(int ctrl) const {
        const QImage shown = window_->screen()
                                 ->grabWindow(window_->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ui::qt::PanelArea* area = ui::qt::Gui::instance()->area(panel_);
        const QRect r = area->ctrlRect(ctrl, true).translated(area->pos());
        return differing(shown, fresh, r);
    }

    ui::qt::PanelWindow* window_ = nullptr;
    int flashTime_ = 0;
    std::unique_ptr<PaintCounter> counter_;
};

TEST_F(QtRepaint, OnlyWhatChangesOnTheScreenIsPaintedAndItAlwaysIs) {
    using Write = std::function<void(int)>;
    const auto value = [](int ctrl, double v) -> Write {
        return [=](int p) { ui::setCtrlVal(p, ctrl, v); };
    };
    const auto attr = [](int ctrl, int a, int v) -> Write {
        return [=](int p) { ui::setCtrlAttribute(p, ctrl, a, v); };
    };
    const auto attrD = [](int ctrl, int a, double v) -> Write {
        return [=](int p) { ui::setCtrlAttribute(p, ctrl, a, v); };
    };
    struct Step {
        const char* what;
        int ctrl;
        Write write;
        bool shows;
    };
    // In order: each step starts from the state the steps before it left.
    const Step steps[] = {
        {"numeric: a change below its decimals", 2, value(2, 1234.52), false},
        {"numeric: the shown decimal changes", 2, value(2, 1234.56), true},
        {"meter: a change below the readout and the needle's pixel", 3, value(3, 250.001), false},
        {"meter: the readout changes", 3, value(3, 251), true},
        {"meter: an attribute set to what it is", 3, attr(3, ui::ATTR_DIMMED, 0), false},
        {"meter: the range changes under the same value", 3, attrD(3, ui::ATTR_MAX_VALUE, 1000.0),
         true},
        {"meter: dimmed", 3, attr(3, ui::ATTR_DIMMED, 1), true},
        {"meter: undimmed", 3, attr(3, ui::ATTR_DIMMED, 0), true},
        {"meter: the needle's colour", 3, attr(3, ui::ATTR_TEXT_COLOR, 0xC00000), true},
        {"meter: into the next colour of the ramp", 3, value(3, 420), true},
        {"meter: hidden", 3, attr(3, ui::ATTR_VISIBLE, 0), true},
        {"meter: changed while hidden", 3, value(3, 100), false},
        {"meter: shown again with its new value", 3, attr(3, ui::ATTR_VISIBLE, 1), true},
        {"gauge: one decimal", 4, attr(4, ui::ATTR_PRECISION, 1), true},
        {"gauge: a short range", 4, attrD(4, ui::ATTR_MAX_VALUE, 1.0), true},
        {"gauge: no decimals", 4, attr(4, ui::ATTR_PRECISION, 0), true},
        {"gauge: the readout stays at 0, the needle moves", 4, value(4, 0.2), true},
        {"gauge: again, the readout still 0", 4, value(4, 0.45), true},
        {"slide: less than a pixel", 5, value(5, 40.001), false},
        {"slide: the thumb moves", 5, value(5, 60), true},
        {"led: another value that is still on", 7, value(7, 2), false},
        {"led: off", 7, value(7, 0), true},
        {"led: the colour it would have when on", 7, attr(7, ui::ATTR_ON_COLOR, 0xFF0000), false},
        {"led: the colour it has while off", 7, attr(7, ui::ATTR_OFF_COLOR, 0x0000FF), true},
        {"switch: the lever's other side", 15, value(15, 0), true},
        {"switch: the text of the side it is not on", 15,
         [](int p) { ui::setCtrlAttribute(p, 15, ui::ATTR_ON_TEXT, "RUN"); }, false},
        {"text message: new text", 9, [](int p) { ui::setCtrlVal(p, 9, "Engine running"); }, true},
        {"text message: its colour", 9, attr(9, ui::ATTR_TEXT_COLOR, 0xC00000), true},
        {"text message: its background", 9, attr(9, ui::ATTR_TEXT_BGCOLOR, 0xFFFF00), true},
        {"graph: an attribute set to what it is", 23, attr(23, ui::ATTR_DIMMED, 0), false},
        {"strip chart: a new point", 24,
         [](int p) {
             const double v[] = {50, 20};
             ui::plotStripChart(p, 24, v, 2);
         },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        counter_->clear();
        s.write(panel_);
        pump();
        ui::qt::CtrlHost* h = host(s.ctrl);
        ASSERT_NE(h, nullptr);
        if (s.shows)
            EXPECT_TRUE(h->isVisible() ? counter_->paintedInside(h) : counter_->total > 0);
        else
            EXPECT_EQ(counter_->total, 0);
        EXPECT_EQ(stalePixels(s.ctrl), 0);
    }
}
