// Meters, gauges, knobs and slides: our own painted instruments. Dials are drawn big and plain
// so they read from across a test cell: a bezel in the control's colour, the colour ramp as a
// band along the scale, numbered ticks, a thick needle and the value in large digits.

#include "platform/maths/maths.h"
#include "platform/qt/qtgui.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui::qt {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Tick step of 1, 2 or 5 times a power of ten giving at most `want` divisions.
double niceStep(double range, int want) {
    return range > 0 ? maths::niceStep(range / want) : 1;
}

double coarser(double step) {
    return maths::coarserStep(step);
}

QString tickText(double v, double step) {
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return formatNumber(std::abs(v) < step * 1e-6 ? 0.0 : v, decimals);
}

double fraction(const read::ControlState& s, double v) {
    if (!(s.max > s.min)) return 0;
    const double f = (v - s.min) / (s.max - s.min);
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

QColor blend(QColor a, QColor b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The colour the ramp gives a value: each entry colours the values up to its own value (from
// the entry below), the colour above covers what lies beyond the last entry. With
// interpolation the colour runs smoothly from entry to entry.
QColor rampColor(const read::ControlState& s, double v) {
    std::vector<ColorMapEntry> e = s.colorRamp;
    std::sort(e.begin(), e.end(), [](auto& a, auto& b) { return a.value < b.value; });
    if (e.empty()) return QColor();
    if (v > e.back().value) return toColor(s.colorAbove);
    if (!s.interpolateRamp || v <= e.front().value) {
        for (const auto& x : e)
            if (v <= x.value) return toColor(x.color);
        return toColor(s.colorAbove);
    }
    for (std::size_t i = 1; i < e.size(); ++i)
        if (v <= e[i].value) {
            const double span = e[i].value - e[i - 1].value;
            return blend(toColor(e[i - 1].color), toColor(e[i].color),
                         span > 0 ? (v - e[i - 1].value) / span : 1.0);
        }
    return toColor(s.colorAbove);
}

// What the scale of an instrument depends on, apart from its size and dimming.
bool scaleChanged(const read::ControlState& a, const read::ControlState& b) {
    return a.min != b.min || a.max != b.max || a.color != b.color || a.textColor != b.textColor ||
           a.textBgColor != b.textBgColor || a.colorAbove != b.colorAbove ||
           a.interpolateRamp != b.interpolateRamp ||
           !std::equal(a.colorRamp.begin(), a.colorRamp.end(), b.colorRamp.begin(),
                       b.colorRamp.end(), [](const ColorMapEntry& x, const ColorMapEntry& y) {
                           return x.value == y.value && x.color == y.color;
                       });
}

// A control whose value the operator turns or slides: dragging moves it by as much as the pointer
// moved since the press (a click alone changes nothing, so the brake never jumps), the wheel and
// the arrow keys step it by its increment, Page Up / Page Down by ten steps, Home / End to its
// ends. The value shows at once and goes to the model as a change, committed when the drag ends
// or at each step (hot controls commit every move).
class MovableHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    virtual bool takesInput() const { return editable(); }
    // How far the value moves for a pointer going from `from` to `to`.
    virtual double dragDelta(QPointF from, QPointF to) const = 0;

    double stepSize() const {
        if (s_.increment > 0) return s_.increment;
        return s_.max > s_.min ? (s_.max - s_.min) / 100 : 1;
    }
    void moveTo(double v, bool final) {
        if (s_.integer) v = std::round(v);
        v = std::clamp(v, s_.min, s_.max);
        const bool moved = v != s_.number;
        s_.number = v; // shown at once; the model's copy follows
        update();
        if (final || s_.mode == MODE_HOT) {
            if (moved || final) commitNumber(v);
        } else if (moved) {
            changeNumber(v);
        }
    }
    void step(int n) { moveTo(s_.number + n * stepSize(), true); }
    void mousePressEvent(QMouseEvent* ev) override {
        if (!takesInput() || ev->button() != Qt::LeftButton) return;
        dragging_ = true;
        dragged_ = false;
        last_ = ev->position();
        pressValue_ = s_.number;
    }
    void mouseMoveEvent(QMouseEvent* ev) override {
        if (!dragging_) return;
        const double d = dragDelta(last_, ev->position());
        last_ = ev->position();
        if (d == 0) return;
        dragged_ = true;
        moveTo(s_.number + d, false);
    }
    void mouseReleaseEvent(QMouseEvent* ev) override {
        if (!dragging_ || ev->button() != Qt::LeftButton) return;
        dragging_ = false;
        if (dragged_ && s_.number != pressValue_) moveTo(s_.number, true);
    }
    void keyPressEvent(QKeyEvent* ev) override {
        if (!takesInput()) return CtrlHost::keyPressEvent(ev);
        switch (ev->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            return step(1);
        case Qt::Key_Down:
        case Qt::Key_Left:
            return step(-1);
        case Qt::Key_PageUp:
            return step(10);
        case Qt::Key_PageDown:
            return step(-10);
        case Qt::Key_Home:
            return moveTo(s_.min, true);
        case Qt::Key_End:
            return moveTo(s_.max, true);
        default:
            CtrlHost::keyPressEvent(ev);
        }
    }
    void wheelEvent(QWheelEvent* ev) override {
        if (!takesInput()) return;
        wheel_ += ev->angleDelta().y();
        // One notch (120) is one step; touchpads send smaller deltas that add up.
        const int n = wheel_ / 120;
        wheel_ -= n * 120;
        if (n) step(n);
        ev->accept();
    }

  private:
    bool dragging_ = false, dragged_ = false;
    QPointF last_;
    double pressValue_ = 0;
    int wheel_ = 0;
};

// ---- round dials: meter (180 degrees), gauge and knob (270 degrees) ----
class DialHost : public MovableHost {
  public:
    DialHost(PanelArea* a, const read::ControlState& s) : MovableHost(a, s) {
        if (s.kind == KIND_KNOB) setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    // A new value shows when its readout, the readout's ramp colour or the needle's tip (to the
    // pixel) moves: a meter whose value wavers in the last decimal is not painted again.
    bool applyKind(const read::ControlState& old, bool) override {
        if (scaleChanged(old, s_) || old.precision != s_.precision) return true;
        if (old.number == s_.number) return false;
        if (s_.kind != KIND_KNOB &&
            (formatNumber(old.number, old.precision) != formatNumber(s_.number, s_.precision) ||
             rampColor(old, old.number) != rampColor(s_, s_.number)))
            return true;
        return needleTip(old).toPoint() != needleTip(s_).toPoint();
    }

    double startAngle() const { return s_.kind == KIND_METER ? 180 : 225; }
    double sweep() const { return s_.kind == KIND_METER ? 180 : 270; }
    QPointF centre() const { return QPointF(width() / 2.0, height() / 2.0); }
    double radius() const { return std::max(4.0, std::min(width(), height()) / 2.0 - 2); }
    double angleOf(double v) const { return angleIn(s_, v); }
    double angleIn(const read::ControlState& s, double v) const {
        return startAngle() - fraction(s, v) * sweep();
    }
    // Where the needle (the knob's pointer) ends for a state's value.
    QPointF needleTip(const read::ControlState& s) const {
        const double face = radius() * 0.92;
        return onCircle(angleIn(s, s.number),
                        s_.kind == KIND_KNOB ? face * 0.45 * 0.95 : face * 0.88);
    }
    QPointF onCircle(double angleDeg, double r) const {
        const double a = angleDeg * kPi / 180;
        return centre() + QPointF(std::cos(a) * r, -std::sin(a) * r);
    }

    QColor shade(QColor col) const {
        if (isEnabled()) return col;
        const int g = (qGray(col.rgb()) + 2 * 170) / 3;
        return QColor(g, g, g);
    }

    // What the static face depends on; the needle and the readout are drawn over it.
    QString faceKey() const {
        QString k = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                        .arg(width())
                        .arg(height())
                        .arg(s_.min, 0, 'g', 17)
                        .arg(s_.max, 0, 'g', 17)
                        .arg(s_.color)
                        .arg(s_.textBgColor)
                        .arg(s_.textColor)
                        .arg(isEnabled())
                        .arg(s_.interpolateRamp);
        for (const auto& e : s_.colorRamp)
            k += QStringLiteral(" %1:%2").arg(e.value, 0, 'g', 17).arg(e.color);
        return k + QStringLiteral(" %1").arg(s_.colorAbove);
    }

    // Bezel, face, colour band, ticks and numbers.
    void paintFace(QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const double R = radius();
        const QPointF c = centre();
        p.setPen(Qt::NoPen);
        p.setBrush(shade(toColor(s_.color)));
        p.drawEllipse(c, R, R);
        const double face = R * 0.92;
        p.setBrush(
            shade(toColor(s_.textBgColor & COLOR_TRANSPARENT ? COLOR_WHITE : s_.textBgColor)));
        p.drawEllipse(c, face, face);

        // Colour ramp: one arc per colour, a few per span when the colours blend.
        if (!s_.colorRamp.empty() && s_.max > s_.min) {
            const double rb = face * 0.865, wb = face * 0.13;
            const QRectF arcBox(c.x() - rb, c.y() - rb, 2 * rb, 2 * rb);
            std::vector<double> cuts{s_.min, s_.max};
            for (const auto& e : s_.colorRamp)
                if (e.value > s_.min && e.value < s_.max) cuts.push_back(e.value);
            std::sort(cuts.begin(), cuts.end());
            const int sub = s_.interpolateRamp ? 16 : 1;
            for (std::size_t i = 1; i < cuts.size(); ++i)
                for (int k = 0; k < sub; ++k) {
                    const double v0 = cuts[i - 1] + (cuts[i] - cuts[i - 1]) * k / sub;
                    const double v1 = cuts[i - 1] + (cuts[i] - cuts[i - 1]) * (k + 1) / sub;
                    if (!(v1 > v0)) continue;
                    const double a0 = angleOf(v0), a1 = angleOf(v1);
                    p.setPen(
                        QPen(shade(rampColor(s_, (v0 + v1) / 2)), wb, Qt::SolidLine, Qt::FlatCap));
                    p.drawArc(arcBox, static_cast<int>(std::lround(a0 * 16)),
                              static_cast<int>(std::lround((a1 - a0) * 16)) - (sub > 1 ? 1 : 0));
                }
        }

        // Ticks and numbers.
        const QColor ink = shade(toColor(s_.textColor));
        QFont f = font();
        f.setPixelSize(std::max(7, static_cast<int>(face * 0.13)));
        p.setFont(f);
        if (s_.max > s_.min) {
            const double step = scaleStep(QFontMetricsF(f), face);
            const double first = std::ceil(s_.min / step - 1e-9) * step;
            for (double v = first; v <= s_.max + step * 1e-6; v += step) {
                const double a = angleOf(v);
                p.setPen(QPen(ink, std::max(1.5, face * 0.025), Qt::SolidLine, Qt::FlatCap));
                p.drawLine(onCircle(a, face * 0.93), onCircle(a, face * 0.74));
                p.drawText(numberBox(QFontMetricsF(f), v, step, face), Qt::AlignCenter,
                           tickText(v, step));
                p.setPen(QPen(ink, 1));
                for (int k = 1; k < 5; ++k) {
                    const double m = v + step * k / 5;
                    if (m > s_.max + step * 1e-6) break;
                    p.drawLine(onCircle(angleOf(m), face * 0.93),
                               onCircle(angleOf(m), face * 0.84));
                }
            }
        }
    }

    // Where a scale number sits: its own text box, centred inside the ticks.
    QRectF numberBox(const QFontMetricsF& fm, double v, double step, double face) const {
        const QString t = tickText(v, step);
        const double w = fm.horizontalAdvance(t), h = fm.height();
        const QPointF at = onCircle(angleOf(v), face * 0.74 - std::max(w, h) * 0.55);
        return QRectF(at.x() - w / 2, at.y() - h / 2, w, h);
    }

    // The finest 1-2-5 step whose numbers keep clear of each other round the scale.
    double scaleStep(const QFontMetricsF& fm, double face) const {
        const double range = s_.max - s_.min;
        double step = niceStep(range, sweep() > 180 ? 10 : 8);
        for (int tries = 0; tries < 12; ++tries) {
            bool clear = true;
            QRectF prev;
            const double first = std::ceil(s_.min / step - 1e-9) * step;
            for (double v = first; clear && v <= s_.max + step * 1e-6; v += step) {
                const QRectF r = numberBox(fm, v, step, face);
                if (!prev.isNull() && prev.adjusted(-2, -1, 2, 1).intersects(r)) clear = false;
                prev = r;
            }
            // The two ends of a three-quarter scale face each other across the gap.
            if (clear && sweep() > 180) {
                const QRectF lo = numberBox(fm, first, step, face);
                const double last = first + std::floor((s_.max - first) / step + 1e-6) * step;
                if (last > first &&
                    lo.adjusted(-2, -1, 2, 1).intersects(numberBox(fm, last, step, face)))
                    clear = false;
            }
            if (clear) return step;
            step = coarser(step);
        }
        return step;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        face_.draw(p, this, faceKey(), font(), [this](QPainter& fp) { paintFace(fp); });
        p.setRenderHint(QPainter::Antialiasing);
        const double face = radius() * 0.92;
        const QPointF c = centre();
        const QColor ink = shade(toColor(s_.textColor));
        if (s_.kind == KIND_KNOB) {
            paintKnob(p, c, face);
            return;
        }

        // Value readout, large, on the ramp colour of the value when there is a ramp.
        const QString value = formatNumber(s_.number, s_.precision);
        QFont big = font();
        big.setBold(true);
        big.setPixelSize(std::max(9, static_cast<int>(face * 0.26)));
        p.setFont(big);
        const QRectF box =
            s_.kind == KIND_METER
                ? QRectF(c.x() - face * 0.55, c.y() + face * 0.18, face * 1.1, face * 0.34)
                : QRectF(c.x() - face * 0.4, c.y() + face * 0.5, face * 0.8, face * 0.32);
        const QColor rc = rampColor(s_, s_.number);
        if (rc.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(shade(rc));
            p.drawRoundedRect(box, 4, 4);
        }
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, value);

        // Needle.
        const double a = angleOf(s_.number);
        p.setPen(QPen(ink, std::max(2.0, face * 0.05), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(onCircle(a + 180, face * 0.12), onCircle(a, face * 0.88));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(c, face * 0.08, face * 0.08);
    }

    void paintKnob(QPainter& p, QPointF c, double face) {
        const double r = face * 0.45;
        QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
        const QColor body = shade(toColor(s_.color));
        g.setColorAt(0, body.lighter(150));
        g.setColorAt(1, body.darker(150));
        p.setPen(QPen(QColor(50, 50, 50), 1));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
        const double a = angleOf(s_.number);
        p.setPen(QPen(shade(toColor(s_.textColor)), std::max(2.0, face * 0.05), Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(onCircle(a, r * 0.25), onCircle(a, r * 0.95));
        if (hasFocus()) {
            p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, r + 2, r + 2);
        }
    }

    // ---- knob input: the value follows the angle the pointer turns round the centre ----
    double dragDelta(QPointF from, QPointF to) const override {
        const QPointF a = from - centre(), b = to - centre();
        // Near the centre the angle jumps about: ignore the pointer there.
        if (std::hypot(a.x(), a.y()) < 4 || std::hypot(b.x(), b.y()) < 4) return 0;
        double turn = (std::atan2(-a.y(), a.x()) - std::atan2(-b.y(), b.x())) * 180 / kPi;
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360; // clockwise is positive
        return turn / sweep() * (s_.max - s_.min);
    }
    bool takesInput() const override { return s_.kind == KIND_KNOB && editable(); }

  private:
    PaintCache face_;
};

// ---- slide: vertical when taller than wide ----
class SlideHost : public MovableHost {
  public:
    SlideHost(PanelArea* a, const read::ControlState& s) : MovableHost(a, s) {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    // A new value shows when the filled track's end moves by a pixel.
    bool applyKind(const read::ControlState& old, bool) override {
        if (scaleChanged(old, s_) || old.mode != s_.mode) return true;
        return std::lround(posIn(old, old.number)) != std::lround(posIn(s_, s_.number));
    }
    bool vertical() const { return height() >= width(); }
    // The track between its two ends, in widget pixels along the long side.
    std::pair<double, double> ends() const {
        const double len = vertical() ? height() : width();
        const double m = std::min(12.0, len / 6);
        return vertical() ? std::pair{len - m, m} : std::pair{m, len - m};
    }
    double posOf(double v) const { return posIn(s_, v); }
    double posIn(const read::ControlState& s, double v) const {
        auto [a, b] = ends();
        return a + (b - a) * fraction(s, v);
    }
    double dragDelta(QPointF from, QPointF to) const override {
        auto [a, b] = ends();
        if (b == a) return 0;
        const double d = vertical() ? to.y() - from.y() : to.x() - from.x();
        return d / (b - a) * (s_.max - s_.min);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dim = !isEnabled();
        QColor fill = toColor(s_.color), ink = toColor(s_.textColor);
        if (dim) fill = ink = QColor(160, 160, 160);
        const bool v = vertical();
        const double thick = v ? width() : height();
        const double trackW = std::max(4.0, thick * 0.18);
        auto [a, b] = ends();
        const double step =
            niceStep(s_.max - s_.min, std::max(2, static_cast<int>(std::abs(b - a) / 30)));
        QFont f = font();
        f.setPixelSize(std::clamp(static_cast<int>(thick * 0.22), 7, 12));
        p.setFont(f);
        // The scale numbers beside the track need their width (vertical) or height.
        const QFontMetrics fm(f);
        const double numbers = v ? std::max(fm.horizontalAdvance(tickText(s_.min, step)),
                                            fm.horizontalAdvance(tickText(s_.max, step)))
                                 : fm.height();
        const double trackAt =
            std::min(thick - trackW, std::max(thick * 0.62, numbers + trackW * 2 + 2));
        auto pt = [&](double along, double across) {
            return v ? QPointF(across, along) : QPointF(along, across);
        };
        // Scale.
        p.setPen(QPen(ink, 1));
        if (s_.max > s_.min)
            for (double x = std::ceil(s_.min / step - 1e-9) * step; x <= s_.max + step * 1e-6;
                 x += step) {
                const double at = posOf(x);
                p.drawLine(pt(at, trackAt - trackW), pt(at, trackAt - trackW * 1.8));
                const QRectF box = v ? QRectF(0, at - 8, trackAt - trackW * 1.9, 16)
                                     : QRectF(at - 20, 0, 40, trackAt - trackW * 2);
                p.drawText(box, v ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter,
                           tickText(x, step));
            }
        // Track, filled up to the value.
        const QRectF track = v ? QRectF(trackAt - trackW / 2, b, trackW, a - b)
                               : QRectF(a, trackAt - trackW / 2, b - a, trackW);
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(toColor(s_.textBgColor & COLOR_TRANSPARENT ? COLOR_WHITE : s_.textBgColor));
        p.drawRect(track);
        const double at = posOf(s_.number);
        const QRectF filled =
            v ? QRectF(track.left(), at, trackW, a - at) : QRectF(a, track.top(), at - a, trackW);
        p.setBrush(fill);
        p.drawRect(filled);
        // Thumb.
        const double tw = std::max(6.0, thick * 0.16);
        const double tl = std::min(std::max(8.0, thick * 0.55), 2 * (thick - trackAt));
        const QRectF thumb = v ? QRectF(trackAt - tl / 2, at - tw / 2, tl, tw)
                               : QRectF(at - tw / 2, trackAt - tl / 2, tw, tl);
        p.setBrush(editable() ? QColor(90, 90, 90) : QColor(140, 140, 140));
        p.drawRoundedRect(thumb, 2, 2);
    }
};

} // namespace

CtrlHost* makeDialHost(PanelArea* area, const read::ControlState& s) {
    if (s.kind == KIND_SLIDE) return new SlideHost(area, s);
    return new DialHost(area, s);
}

} // namespace ui::qt
