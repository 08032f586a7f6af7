// Canvas controls: the model keeps the drawing as a list of commands; we replay it on paint, so
// the same picture comes out on the screen, in a saved bitmap and on paper.

#include "platform/qt/qtgui.h"

#include <QPainter>
#include <QPolygon>

namespace ui::qt {

namespace {

// Shows a canvas by keeping the model's list of drawing commands and replaying it in order on each
// paint. applyKind reads a fresh list, compares it with the stored one through sameCommand and
// reports a change only where they differ, and paintEvent then draws from the stored copy without
// asking the model again. Later commands paint over earlier ones, so the order of the list is part
// of the picture.
bool sameCommand(const read::CanvasCommand& a, const read::CanvasCommand& b) {
    const auto samePoint = [](const ui::Point& x, const ui::Point& y) {
        return x.x == y.x && x.y == y.y;
    };
    return a.op == b.op && a.penColor == b.penColor && a.fillColor == b.fillColor &&
           a.penWidth == b.penWidth && a.drawMode == b.drawMode && a.closed == b.closed &&
           std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
                      samePoint) &&
           a.rect.left == b.rect.left && a.rect.top == b.rect.top && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height && samePoint(a.at, b.at) && a.text == b.text &&
           a.bitmapFile == b.bitmapFile;
}

class CanvasHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    bool applyKind(const read::ControlState& old, bool) override {
        read::CanvasState now = read::canvas(panel(), ctrl());
        // The lists are compared before the move below, which overwrites the old one. This form of
        // std::equal checks the lengths too, so an appended command counts as a change.
        const bool changed =
            !std::equal(now.commands.begin(), now.commands.end(), canvas_.commands.begin(),
                        canvas_.commands.end(), sameCommand);
        canvas_ = std::move(now);
        return changed || old.textBgColor != s_.textBgColor;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A transparent background is painted white here, and Clear uses the same colour.
        const QColor bg =
            toColor(s_.textBgColor & COLOR_TRANSPARENT ? COLOR_WHITE : s_.textBgColor);
        p.fillRect(rect(), bg);
        for (const read::CanvasCommand& c : canvas_.commands) {
            QPen pen(toColor(c.penColor), std::max(1, c.penWidth));
            pen.setJoinStyle(Qt::MiterJoin);
            // Frame and fill are separate bits of drawMode, so a shape can have either, both or
            // neither. Line and Text set the pen again below and so ignore the frame bit.
            p.setPen(c.drawMode & DRAW_FRAME ? pen : QPen(Qt::NoPen));
            p.setBrush(c.drawMode & DRAW_FILL ? QBrush(toColor(c.fillColor)) : QBrush(Qt::NoBrush));
            switch (c.op) {
            case read::CanvasCommand::Clear:
                // Covers the whole control, hiding what earlier commands drew.
                p.fillRect(rect(), bg);
                break;
            case read::CanvasCommand::Poly: {
                QPolygon poly;
                for (const ui::Point& pt : c.points)
                    poly << QPoint(pt.x, pt.y);
                if (c.closed)
                    p.drawPolygon(poly);
                else
                    p.drawPolyline(poly);
                break;
            }
            case read::CanvasCommand::Rect:
                // QPainter's outline reaches one pixel past the given size, so a 10 wide rectangle
                // is passed as 9 to cover 10 pixels with a thin pen.
                p.drawRect(QRect(c.rect.left, c.rect.top, c.rect.width - 1, c.rect.height - 1));
                break;
            case read::CanvasCommand::Line:
                p.setPen(pen);
                if (c.points.size() >= 2)
                    p.drawLine(c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y);
                break;
            case read::CanvasCommand::Text:
                p.setPen(pen);
                // The oversized box only anchors the text at its top left corner, so long text is
                // not wrapped at the control's edge.
                p.drawText(QRect(c.at.x, c.at.y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop,
                           toQt(c.text));
                break;
            case read::CanvasCommand::Bitmap: {
                const QImage& img = cachedImage(c.bitmapFile);
                if (!img.isNull()) p.drawImage(QPoint(c.at.x, c.at.y), img);
                break;
            }
            }
        }
    }

  private:
    read::CanvasState canvas_;
};

} // namespace

CtrlHost* makeCanvasHost(PanelArea* area, const read::ControlState& s) {
    return new CanvasHost(area, s);
}

} // namespace ui::qt
