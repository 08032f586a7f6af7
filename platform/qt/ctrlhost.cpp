// The base of every control on the screen: placement, visibility, dimming and the operator's
// input as the model's calls.

#include "platform/qt/qtgui.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageReader>
#include <QPaintEngine>
#include <QResizeEvent>

#include "platform/files/files.h"

namespace ui::qt {

CtrlHost::CtrlHost(PanelArea* area, const read::ControlState& s)
    : QWidget(area), area_(area), s_(s) {
    // Qt does not clear the host before painting, so whatever a host leaves unpainted shows the
    // panel behind it.
    setAttribute(Qt::WA_NoSystemBackground);
}

int CtrlHost::panel() const {
    return area_->handle();
}

void CtrlHost::apply(const read::ControlState& s) {
    const read::ControlState old = s_;
    s_ = s;
    const bool first = first_;
    first_ = false;
    // The tick writes every display each time round: a control is painted again only when
    // something it shows changed, so an idle screen costs next to nothing.
    bool repaint = first;
    if (first || old.left != s.left || old.top != s.top || old.width != s.width ||
        old.height != s.height) {
        setGeometry(s.left, s.top, std::max(0, s.width), std::max(0, s.height));
        // Hidden widgets get their resize event only when shown; printing needs it now.
        if (child_) child_->setGeometry(0, 0, std::max(0, s.width), std::max(0, s.height));
        repaint = true;
    }
    if (first || old.visible != s.visible) setVisible(s.visible);
    if (first || old.dimmed != s.dimmed) {
        setEnabled(!s.dimmed);
        repaint = true;
    }
    if (first || old.label != s.label || old.name != s.name) {
        // The label is drawn by the panel; the screen reader hears it as the control's name.
        const QString name = accessibleNameOf(s);
        setAccessibleName(name);
        if (child_) child_->setAccessibleName(name);
    }
    if (applyKind(old, first) || repaint) update();
}

void CtrlHost::adopt(QWidget* child) {
    child_ = child;
    child->setParent(this);
    child->setContextMenuPolicy(Qt::NoContextMenu);
    child->setGeometry(rect());
    child->setAccessibleName(accessibleNameOf(s_));
}

void CtrlHost::resizeEvent(QResizeEvent* ev) {
    if (child_) child_->setGeometry(QRect(QPoint(0, 0), ev->size()));
}

void CtrlHost::commitNumber(double v) {
    input::commitValue(panel(), ctrl(), v);
}
void CtrlHost::changeNumber(double v) {
    input::changeValue(panel(), ctrl(), v);
}
void CtrlHost::commitText(const QString& text) {
    input::commitValue(panel(), ctrl(), fromQt(text));
}
void CtrlHost::commitPlain() {
    input::commit(panel(), ctrl());
}

void CtrlHost::commitOnToggle(QAbstractButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, button, [this, button](bool on) {
        if (!editable()) {
            // Only the program changes an indicator or a dimmed box: it shows the model's state.
            QSignalBlocker b(button);
            button->setChecked(s_.number != 0);
            return;
        }
        commitNumber(on ? 1 : 0);
    });
}

void PaintCache::draw(QPainter& p, QWidget* w, const QString& newKey, const QFont& font,
                      const std::function<void(QPainter&)>& paint) {
    if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster) {
        paint(p);
        return;
    }
    const qreal dpr = w->devicePixelRatioF();
    if (newKey != key && newKey == otherKey && other.devicePixelRatio() == dpr) {
        std::swap(pixmap, other);
        std::swap(key, otherKey);
    }
    if (newKey != key || pixmap.devicePixelRatio() != dpr) {
        std::swap(pixmap, other);
        std::swap(key, otherKey);
        // Made transparent as an image of the painter's own format: filling an opaque pixmap
        // with transparency converts it, on Qt's worker threads for a large control.
        QImage image((QSizeF(w->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        pixmap = QPixmap::fromImage(std::move(image));
        pixmap.setDevicePixelRatio(dpr);
        QPainter cp(&pixmap);
        cp.setFont(font);
        paint(cp);
        key = newKey;
    }
    p.drawPixmap(0, 0, pixmap);
}

// Returns null for a timer, which has nothing to show, so callers must check.
CtrlHost* makeHost(PanelArea* area, const read::ControlState& s) {
    switch (s.kind) {
    case KIND_TIMER:
        return nullptr;
    case KIND_METER:
    case KIND_GAUGE:
    case KIND_SLIDE:
    case KIND_KNOB:
        return makeDialHost(area, s);
    case KIND_GRAPH:
    case KIND_STRIP_CHART:
        return makeChartHost(area, s);
    case KIND_TABLE:
        return makeTableHost(area, s);
    case KIND_CANVAS:
        return makeCanvasHost(area, s);
    case KIND_TAB:
        return makeTabHost(area, s);
    default:
        return makeBasicHost(area, s);
    }
}

// Failed loads are cached as null images too, and a file is not read again later. The reference
// stays valid because map entries do not move.
const QImage& cachedImage(const std::string& storedPath) {
    static std::map<std::string, QImage> cache;
    auto it = cache.find(storedPath);
    if (it != cache.end()) return it->second;
    QImage img;
    if (!storedPath.empty()) {
        QImageReader reader(QString::fromStdString(fs::resolve(storedPath)));
        // An icon file holds several sizes: the largest reads best on a big screen.
        QImage best;
        // imageCount can be 0 when a format cannot tell, so at least one read is tried.
        for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
            if (i > 0 && !reader.jumpToImage(i)) break;
            QImage one = reader.read();
            if (!one.isNull() && one.width() * one.height() > best.width() * best.height())
                best = one;
        }
        img = best;
    }
    return cache.emplace(storedPath, img).first->second;
}

} // namespace ui::qt
