// Graphs (x/y plots on a left and a right y axis, two cursors the operator drags) and strip
// charts (traces that scroll as points arrive): graphs on Qt Charts, strip charts painted.

#include "platform/maths/maths.h"
#include "platform/qt/qtgui.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace ui::qt {

namespace {

// Turns the model's graph and strip chart states into widgets and keeps redrawing cheap. Each host
// reads a fresh state in applyKind, compares it with the one it last showed, and does the costly
// work only on a difference. GraphHost carries the state over into chart axes and line series,
// while its GraphView draws the cursors on top and reports a finished drag, which goes to the
// model as input. StripHost paints its traces directly from its stored state, over a cached
// background of grid, numbers and legend.
bool sameAxis(const read::Axis& a, const read::Axis& b) {
    return a.mode == b.mode && a.min == b.min && a.max == b.max && a.name == b.name &&
           a.divisions == b.divisions && a.grid == b.grid && a.visible == b.visible;
}

bool sameGraph(const read::GraphState& a, const read::GraphState& b) {
    for (int i = 0; i < 3; ++i)
        if (!sameAxis(a.axes[i], b.axes[i])) return false;
    for (int i = 0; i < 2; ++i)
        if (a.cursorX[i] != b.cursorX[i] || a.cursorY[i] != b.cursorY[i]) return false;
    // The cheap fields are tested first. The plots' point vectors are compared last, and plots in
    // a different order count as a change.
    return a.valid == b.valid && a.plotBgColor == b.plotBgColor && a.activeYAxis == b.activeYAxis &&
           std::equal(a.plots.begin(), a.plots.end(), b.plots.begin(), b.plots.end(),
                      [](const read::Plot& x, const read::Plot& y) {
                          return x.handle == y.handle && x.color == y.color && x.style == y.style &&
                                 x.thickness == y.thickness && x.yAxis == y.yAxis && x.x == y.x &&
                                 x.y == y.y;
                      });
}

bool sameStrip(const read::StripChartState& a, const read::StripChartState& b) {
    // appended goes first, so a chart that has received points is found different without its
    // traces being compared.
    return a.appended == b.appended && a.pointsPerScreen == b.pointsPerScreen && a.yMin == b.yMin &&
           a.yMax == b.yMax && a.plotBgColor == b.plotBgColor &&
           std::equal(a.traces.begin(), a.traces.end(), b.traces.begin(), b.traces.end(),
                      [](const read::Trace& x, const read::Trace& y) {
                          return x.label == y.label && x.color == y.color &&
                                 x.visible == y.visible && x.points == y.points;
                      });
}

Qt::PenStyle penStyle(int style) {
    switch (style) {
    case LINE_DASH:
        return Qt::DashLine;
    case LINE_DOT:
        return Qt::DotLine;
    case LINE_DASH_DOT:
        return Qt::DashDotLine;
    default:
        return Qt::SolidLine;
    }
}

// The caller hands the chart to a QChartView, which takes ownership of it. Animation is off so
// that new data appears at once, and the margins are cut down to leave small controls room for the
// plot.
QChart* newChart() {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setPlotAreaBackgroundVisible(true);
    return chart;
}

void styleAxis(QValueAxis* ax, const QColor& ink) {
    ax->setLabelsColor(ink);
    ax->setTitleBrush(ink);
    ax->setLinePenColor(ink);
    ax->setGridLineColor(QColor(128, 128, 128));
    ax->setMinorGridLineVisible(false);
    ax->setLabelFormat(QStringLiteral("%g")); // "10", not "10.0": fits beside small plots
    QFont f = ax->labelsFont();
    f.setPixelSize(10);
    ax->setLabelsFont(f);
    ax->setTitleFont(f);
}

void setRange(QValueAxis* ax, double lo, double hi) {
    // Written as a negation so that a NaN bound lands here as well as an empty or reversed range.
    // A range of 5 to 5 becomes 5 to 6.
    if (!(hi > lo)) hi = lo + 1;
    // The axis is touched only when its range really differs.
    if (ax->min() != lo || ax->max() != hi) ax->setRange(lo, hi);
}

// An axis is numbered at round steps (1, 2 or 5 times a power of ten), as many as fit beside the
// plot (`room`). Manual divisions that already split the range into round steps are kept as
// asked; others (800 rpm a division) give way to the round step nearest their count.
void number(QValueAxis* ax, const read::Axis& a, int room) {
    // The range is read back from the axis, so setRange must have run first; it has already
    // widened an empty range.
    const double lo = ax->min(), hi = ax->max();
    // More divisions than fit beside the plot are not kept, even when their step is round.
    if (a.mode != SCALE_AUTO && a.divisions >= 1 && a.divisions <= room) {
        const double step = (hi - lo) / a.divisions;
        // The tolerance is relative to the step and allows for rounding in the division: 0.3 / 3,
        // for example, comes out slightly below 0.1.
        if (std::abs(maths::niceStep(step) - step) <= step * 1e-9) {
            ax->setTickType(QValueAxis::TicksFixed);
            // Ticks include both ends, so 5 divisions of 0 to 100 need 6 ticks, at 0, 20 and so on
            // up to 100.
            ax->setTickCount(a.divisions + 1);
            return;
        }
    }
    // A manual axis asks for at least 5 steps here, so 3 divisions become 5, before room caps the
    // count again on the next line.
    const int want = a.mode == SCALE_AUTO ? AUTO_SCALE_DIVISIONS : std::max(a.divisions, 5);
    const maths::AxisTicks t = maths::niceAxis(lo, hi, std::min(want, room), false);
    ax->setTickType(QValueAxis::TicksDynamic);
    // Dynamic ticks are counted from the anchor, so they fall on multiples of the round step and
    // need not touch the ends of the range.
    ax->setTickAnchor(t.first);
    ax->setTickInterval(t.step);
}

// ---- graph ----
class GraphView : public QChartView {
  public:
    GraphView(QChart* chart) : QChartView(chart) { setRenderHint(QPainter::Antialiasing, false); }
    std::function<void(int, QPointF, bool)> onCursor; // cursor, value, finished
    // Cursor positions in axis units. GraphHost::applyKind sets them from the model, and a drag
    // changes them here first.
    double cx[2] = {0, 0}, cy[2] = {0, 0};
    // The range the cursors are measured in: the x axis and the left y axis. It has to match the
    // ranges given to the chart's axes, or the cursors would be drawn beside the curves they mark.
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    QColor cursorColor[2];

    // Maps a scene position to axis values, with y counted upwards from the bottom. The fractions
    // are clamped, so a drag beyond the plot stops at its edge: with a plot from 100 to 300 and an
    // x range of 0 to 10, a mouse at 350 gives 1.25, cut to 1, and so 10.
    QPointF toValue(QPointF scenePos) const {
        const QRectF a = chart()->plotArea();
        const double fx = a.width() > 0 ? (scenePos.x() - a.left()) / a.width() : 0;
        const double fy = a.height() > 0 ? (a.bottom() - scenePos.y()) / a.height() : 0;
        return {xmin + std::clamp(fx, 0.0, 1.0) * (xmax - xmin),
                ymin + std::clamp(fy, 0.0, 1.0) * (ymax - ymin)};
    }
    // The inverse of toValue, but without clamping: a value out of range maps to a point outside
    // the plot. The ranges must not be empty, since their spans are divisors.
    QPointF toScene(double x, double y) const {
        const QRectF a = chart()->plotArea();
        return {a.left() + (x - xmin) / (xmax - xmin) * a.width(),
                a.bottom() - (y - ymin) / (ymax - ymin) * a.height()};
    }

  protected:
    // Qt calls this after the chart's items are drawn, so the cursors lie over the curves. The
    // painter works in scene coordinates, the same ones toScene returns.
    void drawForeground(QPainter* p, const QRectF&) override {
        const QRectF a = chart()->plotArea();
        p->save();
        p->setClipRect(a);
        for (int i = 0; i < 2; ++i) {
            // A cursor outside the x range is left out completely. One that is only outside the y
            // range keeps its vertical line, and the clip cuts off what lies beyond the plot.
            if (cx[i] < xmin || cx[i] > xmax) continue;
            const QPointF at = toScene(cx[i], cy[i]);
            p->setPen(QPen(cursorColor[i], 1, Qt::DashLine));
            p->drawLine(QPointF(at.x(), a.top()), QPointF(at.x(), a.bottom()));
            if (cy[i] >= ymin && cy[i] <= ymax)
                p->drawLine(QPointF(a.left(), at.y()), QPointF(a.right(), at.y()));
            p->setPen(QPen(cursorColor[i], 2));
            p->drawEllipse(at, 4, 4);
        }
        p->restore();
    }
    void mousePressEvent(QMouseEvent* ev) override {
        // An empty onCursor is how GraphHost marks a graph that is not editable, so no drag starts
        // there.
        if (ev->button() != Qt::LeftButton || !onCursor) return;
        const QPointF sp = mapToScene(ev->position().toPoint());
        if (!chart()->plotArea().contains(sp)) return;
        // The cursor nearer along x follows the mouse.
        const double d0 = std::abs(toScene(cx[0], 0).x() - sp.x());
        const double d1 = std::abs(toScene(cx[1], 0).x() - sp.x());
        drag_ = d1 < d0 ? 1 : 0;
        moveCursor(sp, false);
    }
    void mouseMoveEvent(QMouseEvent* ev) override {
        // Once a drag has begun the mouse may leave the plot; toValue holds the cursor at the
        // edge.
        if (drag_ >= 0) moveCursor(mapToScene(ev->position().toPoint()), false);
    }
    void mouseReleaseEvent(QMouseEvent* ev) override {
        if (drag_ < 0) return;
        moveCursor(mapToScene(ev->position().toPoint()), true);
        // Cleared only after moveCursor, which uses drag_ as an index.
        drag_ = -1;
    }

  private:
    // Moves the dragged cursor in the view at once, then reports it. drag_ must be 0 or 1 here.
    void moveCursor(QPointF sp, bool finished) {
        const QPointF v = toValue(sp);
        cx[drag_] = v.x();
        cy[drag_] = v.y();
        scene()->update();
        viewport()->update();
        // Cursors are numbered from 1 outside the view, so drag_ 0 is reported as cursor 1.
        onCursor(drag_ + 1, v, finished);
    }
    // The index of the cursor being dragged, or -1 when there is no drag.
    int drag_ = -1;
};

class GraphHost : public CtrlHost {
  public:
    GraphHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        chart_ = newChart();
        for (int i = 0; i < 3; ++i) {
            // addAxis gives the chart ownership of the axis. The axes must be in the chart before
            // syncPlots attaches series to them.
            axes_[i] = new QValueAxis;
            chart_->addAxis(axes_[i], i == AXIS_X        ? Qt::AlignBottom
                                      : i == AXIS_LEFT_Y ? Qt::AlignLeft
                                                         : Qt::AlignRight);
        }
        view_ = new GraphView(chart_);
        // Stands until the first full pass of applyKind, which replaces it according to whether
        // the control is editable.
        view_->onCursor = [this](int cursor, QPointF v, bool finished) {
            if (finished) input::moveGraphCursor(panel(), ctrl(), cursor, v.x(), v.y());
        };
        adopt(view_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        read::GraphState g = read::graph(panel(), ctrl());
        // Without a valid graph the chart keeps what it last showed.
        if (!g.valid) return false;
        // Laying the chart out again costs more than the rest of a screen: only for a change.
        if (!first && sameGraph(g, shown_) && size() == shownSize_ && old.color == s_.color &&
            old.textColor == s_.textColor && old.mode == s_.mode && old.dimmed == s_.dimmed)
            return false;
        // From here on the chart is brought up to date as a whole. Any further state used below
        // must also be part of the comparison above, or a change in it alone would go unseen. The
        // size belongs there because it decides how many axis numbers fit.
        const QColor ink = toColor(s_.textColor);
        chart_->setBackgroundBrush(toColor(s_.color));
        chart_->setPlotAreaBackgroundBrush(toColor(g.plotBgColor));
        for (int i = 0; i < 3; ++i) {
            const read::Axis& a = g.axes[i];
            QValueAxis* ax = axes_[i];
            styleAxis(ax, ink);
            // The range must be set before number, which takes it from the axis.
            setRange(ax, a.min, a.max);
            // Reserves 80 pixels across and 50 down for margins, then allows 36 pixels for each x
            // number and 18 for each y number. A width of 440 gives room for 10. A very small
            // control would give 0 or less, so 1 is the least passed on.
            const int room = i == AXIS_X ? (width() - 80) / 36 : (height() - 50) / 18;
            number(ax, a, std::max(1, room));
            ax->setGridLineVisible(a.grid);
            ax->setTitleText(toQt(a.name));
            ax->setVisible(a.visible);
        }
        syncPlots(g);
        // Follows the same rule as setRange, so cursors and axes agree. It also keeps toScene from
        // dividing by zero: a minimum and maximum of 5 give a span of 1.
        view_->xmin = g.axes[AXIS_X].min;
        view_->xmax =
            g.axes[AXIS_X].max > g.axes[AXIS_X].min ? g.axes[AXIS_X].max : g.axes[AXIS_X].min + 1;
        view_->ymin = g.axes[AXIS_LEFT_Y].min;
        view_->ymax = g.axes[AXIS_LEFT_Y].max > g.axes[AXIS_LEFT_Y].min
                          ? g.axes[AXIS_LEFT_Y].max
                          : g.axes[AXIS_LEFT_Y].min + 1;
        // Cursor colours are picked to stand out from the plot: white and cyan below a grey level
        // of 128, black and blue from there up.
        const bool dark = qGray(toColor(g.plotBgColor).rgb()) < 128;
        view_->cursorColor[0] = dark ? QColor(Qt::white) : QColor(Qt::black);
        view_->cursorColor[1] = dark ? QColor(Qt::cyan) : QColor(Qt::blue);
        for (int i = 0; i < 2; ++i) {
            // The model's position replaces the one a drag left in the view.
            view_->cx[i] = g.cursorX[i];
            view_->cy[i] = g.cursorY[i];
        }
        view_->setInteractive(editable());
        view_->onCursor =
            editable() ? std::function<void(int, QPointF, bool)>(
                             [this](int cursor, QPointF v, bool finished) {
                                 // Positions during the drag stay in the view; the model hears
                                 // only of the one where the mouse is released.
                                 if (finished)
                                     input::moveGraphCursor(panel(), ctrl(), cursor, v.x(), v.y());
                             })
                       : nullptr;
        // The cursors are not chart items, so a change in them alone would not cause a repaint.
        view_->scene()->update();
        // The move empties g, so this must come after its last use.
        shown_ = std::move(g);
        shownSize_ = size();
        // False even after a change, since the chart view is a child widget that repaints itself.
        return false;
    }

    // A cosmetic pen is one printer dot wide: on paper the curves get a real width instead.
    void onPaper(bool on, double minPen) override {
        // Starts from the stored screen pen both ways, so leaving paper restores the exact pen.
        // With a minPen of 2.5 a 1 wide curve is printed at 2.5, while a 4 wide one stays at 4.
        for (auto& [handle, line] : lines_) {
            QPen pen = line.screenPen;
            if (on) {
                pen.setCosmetic(false);
                pen.setWidthF(std::max(pen.widthF(), minPen));
            }
            line.series->setPen(pen);
        }
    }

  private:
    // One plot's series with the data last given to it, so syncPlots can tell what has changed.
    struct Line {
        QLineSeries* series = nullptr;
        std::vector<double> x, y;
        int yAxis = AXIS_LEFT_Y;
        QPen screenPen;
    };

    // Matches the model's plots to the chart's series by handle: new handles get a series, known
    // ones are updated in place, and those no longer listed are removed.
    void syncPlots(const read::GraphState& g) {
        std::set<int> live;
        for (const read::Plot& pl : g.plots) {
            live.insert(pl.handle);
            Line& line = lines_[pl.handle];
            if (!line.series) {
                line.series = new QLineSeries;
                // A series must belong to the chart before axes can be attached to it. The chart
                // then owns it.
                chart_->addSeries(line.series);
                line.series->attachAxis(axes_[AXIS_X]);
                line.series->attachAxis(
                    axes_[pl.yAxis == AXIS_RIGHT_Y ? AXIS_RIGHT_Y : AXIS_LEFT_Y]);
                line.yAxis = pl.yAxis;
            } else if (line.yAxis != pl.yAxis) {
                // The old y axis is detached first, or the series would stay tied to both. The x
                // axis stays attached.
                line.series->detachAxis(
                    axes_[line.yAxis == AXIS_RIGHT_Y ? AXIS_RIGHT_Y : AXIS_LEFT_Y]);
                line.series->attachAxis(
                    axes_[pl.yAxis == AXIS_RIGHT_Y ? AXIS_RIGHT_Y : AXIS_LEFT_Y]);
                line.yAxis = pl.yAxis;
            }
            QPen pen(toColor(pl.color), std::max(1, pl.thickness), penStyle(pl.style));
            // A cosmetic pen keeps its width in pixels whatever the painter's scale. onPaper turns
            // this off for printing.
            pen.setCosmetic(true);
            line.screenPen = pen;
            if (line.series->pen() != pen) line.series->setPen(pen);
            if (line.x != pl.x || line.y != pl.y) {
                line.x = pl.x;
                line.y = pl.y;
                QList<QPointF> pts;
                // Points need both coordinates, so 100 x values with 98 y values give 98 points.
                const std::size_t n = std::min(pl.x.size(), pl.y.size());
                pts.reserve(static_cast<qsizetype>(n));
                for (std::size_t i = 0; i < n; ++i)
                    pts.append(QPointF(pl.x[i], pl.y[i]));
                // Hands all points over in one call rather than one change for each point.
                line.series->replace(pts);
            }
        }
        for (auto it = lines_.begin(); it != lines_.end();) {
            if (live.count(it->first)) {
                ++it;
                continue;
            }
            // removeSeries gives ownership back to the caller, hence the delete. The map entry
            // goes last, because it holds the pointer.
            chart_->removeSeries(it->second.series);
            delete it->second.series;
            it = lines_.erase(it);
        }
    }

    QChart* chart_;
    QValueAxis* axes_[3];
    GraphView* view_;
    std::map<int, Line> lines_;
    read::GraphState shown_; // as last applied
    QSize shownSize_;
};

// ---- strip chart: the newest point at the right, the oldest scrolling out at the left ----
// A strip chart is painted by hand: it scrolls with every tick, and a chart framework would lay
// out its axes and legend again for each new point. Grid, numbers and legend come from a cache
// that changes only with the size, the colours, the range or the trace names.
class StripHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;
    // Points to this host's own copy, whose contents later updates replace in place.
    const read::StripChartState* shownStrip() const override { return &st_; }

  protected:
    bool applyKind(const read::ControlState& old, bool) override {
        read::StripChartState st = read::stripChart(panel(), ctrl());
        // An invalid state is ignored, so the last good picture stays.
        const bool changed = st.valid && !sameStrip(st, st_);
        if (changed) st_ = std::move(st);
        return changed || old.color != s_.color || old.textColor != s_.textColor;
    }

    // The frame around the plot: room for the y numbers on the left and the legend below.
    QRect plotArea(const QFontMetrics& fm) const {
        const int left = leftMargin(fm);
        const int rows = static_cast<int>(legendRows(fm).size());
        const int legend = rows > 0 ? rows * (fm.height() + 2) + 6 : 0;
        // The plot starts half a text line down, so the topmost number, centred on the upper edge,
        // is not cut off. The width and height are kept to at least 1 for very small controls.
        return QRect(left, fm.height() / 2 + 2, std::max(1, width() - left - 6),
                     std::max(1, height() - legend - fm.height() - 6));
    }
    // Room for the y numbers left of the plot.
    int leftMargin(const QFontMetrics& fm) const {
        return std::max(fm.horizontalAdvance(number(st_.yMax)),
                        fm.horizontalAdvance(number(st_.yMin))) +
               10;
    }
    // The legend's rows of trace indexes: as many names on a row as its width holds, and no
    // more rows than leave the plot half the chart's height (names past them are left out).
    std::vector<std::vector<std::size_t>> legendRows(const QFontMetrics& fm) const {
        std::vector<std::vector<std::size_t>> rows;
        const int room = std::max(1, width() - leftMargin(fm) - 6); // under the plot
        // At least one row is allowed. With a height of 200 and a text height of 12, 100 / 14
        // gives 7 rows.
        const int most = std::max(1, (height() / 2) / (fm.height() + 2));
        // Starting out full makes the first named trace open a row, so rows.back() is not reached
        // while there are no rows.
        int used = room;
        for (std::size_t i = 0; i < st_.traces.size(); ++i) {
            const read::Trace& t = st_.traces[i];
            if (t.label.empty()) continue;
            const int w = legendItemWidth(fm, t);
            if (used + w > room) {
                // A name wider than the room still gets a row to itself, as long as rows are left.
                if (static_cast<int>(rows.size()) == most) break;
                rows.emplace_back();
                used = 0;
            }
            rows.back().push_back(i);
            used += w;
        }
        return rows;
    }
    // Colour square, gap, name and trailing gap. It must add up to the steps paintBackground takes
    // along x, or rows would be broken and centred wrongly.
    static int legendItemWidth(const QFontMetrics& fm, const read::Trace& t) {
        return fm.height() * 2 / 3 + 4 + fm.horizontalAdvance(toQt(t.label)) + 12;
    }
    // Six significant digits, so 1234567 reads 1.23457e+06. Inside this class the name hides the
    // free function that numbers graph axes.
    static QString number(double v) { return QString::number(v, 'g', 6); }

    // Holds what paintBackground depends on; anything new drawn there must be added, or the cache
    // would go on showing the old picture. 17 digits tell any two different doubles apart. Trace
    // visibility is absent because the legend names hidden traces too.
    QString backgroundKey() const {
        QString k = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(width())
                        .arg(height())
                        .arg(s_.color)
                        .arg(s_.textColor)
                        .arg(st_.plotBgColor)
                        .arg(st_.yMin, 0, 'g', 17)
                        .arg(st_.yMax, 0, 'g', 17)
                        .arg(font().key());
        for (const read::Trace& t : st_.traces)
            k += QStringLiteral(" %1:%2").arg(t.color).arg(toQt(t.label));
        return k;
    }

    void paintBackground(QPainter& p) {
        const QFontMetrics fm(p.font());
        const QColor ink = toColor(s_.textColor);
        p.fillRect(rect(), toColor(s_.color));
        const QRect a = plotArea(fm);
        p.fillRect(a, toColor(st_.plotBgColor));
        // Four divisions up (fewer when low), ten across.
        const int room = (a.height() + 20) / 18;
        const int rows = room >= 4 ? 4 : room >= 2 ? 2 : 1;
        p.setPen(QPen(QColor(128, 128, 128), 1));
        for (int i = 1; i < 10; ++i) {
            const int x = a.left() + a.width() * i / 10;
            p.drawLine(x, a.top(), x, a.bottom());
        }
        for (int i = 0; i <= rows; ++i) {
            const int y = a.bottom() - a.height() * i / rows;
            p.setPen(QPen(QColor(128, 128, 128), 1));
            // The lines at the very top and bottom are left to the frame drawn further down.
            if (i > 0 && i < rows) p.drawLine(a.left(), y, a.right(), y);
            p.setPen(ink);
            p.drawLine(a.left() - 4, y, a.left(), y);
            // From 0 to 10 with four divisions the numbers are 0, 2.5, 5, 7.5 and 10, from the
            // bottom up.
            const double v = st_.yMin + (st_.yMax - st_.yMin) * i / rows;
            p.drawText(QRect(0, y - fm.height() / 2, a.left() - 6, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, number(v));
        }
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        p.drawRect(a.adjusted(0, 0, -1, -1));
        // The legend: a colour square and the name of each trace, each row centred below the
        // plot.
        const std::vector<std::vector<std::size_t>> legend = legendRows(fm);
        // The rows are stacked upwards from the bottom edge, using the same row height as
        // plotArea.
        int y = height() - static_cast<int>(legend.size()) * (fm.height() + 2) - 2;
        for (const std::vector<std::size_t>& row : legend) {
            int total = 0;
            for (std::size_t i : row)
                total += legendItemWidth(fm, st_.traces[i]);
            // A row wider than the plot starts at its left edge instead of running off to the
            // left.
            int x = a.left() + std::max(0, (a.width() - total) / 2);
            for (std::size_t i : row) {
                const read::Trace& t = st_.traces[i];
                const int box = fm.height() * 2 / 3;
                p.fillRect(QRect(x, y + (fm.height() - box) / 2, box, box), toColor(t.color));
                p.setPen(Qt::black);
                p.drawRect(QRect(x, y + (fm.height() - box) / 2, box, box));
                x += box + 4;
                p.setPen(ink);
                const QString name = toQt(t.label);
                p.drawText(QPoint(x, y + fm.ascent()), name);
                x += fm.horizontalAdvance(name) + 12;
            }
            y += fm.height() + 2;
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        back_.draw(p, this, backgroundKey(), f, [this](QPainter& bp) { paintBackground(bp); });
        // Measured with the same font as the background, so the traces fall on its grid.
        const QRect a = plotArea(QFontMetrics(f));
        // Set after the background is drawn, since numbers and legend lie outside the plot. It
        // also cuts off values beyond the y range.
        p.setClipRect(a);
        // At least 2 points, so span below is at least 1 and can be divided by.
        const double pps = std::max(2, st_.pointsPerScreen);
        // Until the first screen is full the window stays at 0 and traces grow from the left: 30
        // points of 100 take places 0 to 29. After that it slides: with 250 appended it starts at
        // 150, and the newest point, 249, lands at the right edge as (249 - 150) / 99 = 1.
        const double end = std::max<double>(pps, static_cast<double>(st_.appended));
        const double x0 = end - pps, span = pps - 1;
        const double ySpan = st_.yMax > st_.yMin ? st_.yMax - st_.yMin : 1;
        QPolygonF line;
        for (const read::Trace& tr : st_.traces) {
            if (!tr.visible || tr.points.empty()) continue;
            line.clear();
            line.reserve(static_cast<qsizetype>(tr.points.size()));
            // The stored points are the latest ones, so the last has number appended - 1. Shorter
            // traces therefore line up at their newest point.
            const double first =
                static_cast<double>(st_.appended) - static_cast<double>(tr.points.size());
            for (std::size_t i = 0; i < tr.points.size(); ++i) {
                const double x = first + static_cast<double>(i);
                if (x < x0) continue;
                // A NaN point is drawn at the bottom of the range, so the line does not break
                // there.
                const double v = std::isnan(tr.points[i]) ? st_.yMin : tr.points[i];
                line.append(QPointF(a.left() + (x - x0) / span * (a.width() - 1),
                                    a.bottom() - (v - st_.yMin) / ySpan * (a.height() - 1)));
            }
            p.setPen(QPen(toColor(tr.color), 1));
            p.drawPolyline(line);
        }
    }

  private:
    read::StripChartState st_;
    PaintCache back_;
};

} // namespace

CtrlHost* makeChartHost(PanelArea* area, const read::ControlState& s) {
    // Any kind other than a graph gets a strip chart, so the caller must pass only chart kinds.
    if (s.kind == KIND_GRAPH) return new GraphHost(area, s);
    return new StripHost(area, s);
}

} // namespace ui::qt
