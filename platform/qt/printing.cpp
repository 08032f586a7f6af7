// Output of what the screen shows: panels on paper or in a PDF, scaled to the page with the
// aspect ratio kept, text files as text, and images of controls for bitmaps and the clipboard.
// A panel that was never displayed prints just as well: its view exists from the moment it
// was loaded and is brought up to date first.

#include "platform/qt/qtgui.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextOption>

#include "platform/files/files.h"

namespace ui::qt {

namespace {

// Brings a panel's view up to the model's state, shown or not.
PanelArea* prepared(Gui* gui, int panel) {
    gui->refresh();
    PanelArea* a = gui->ensureArea(panel);
    if (!a) return nullptr;
    a->flushPending();
    // Child panels and tab pages are drawn with it (PanelArea has no meta-object of its own,
    // so findChildren cannot tell them apart).
    for (QWidget* w : a->findChildren<QWidget*>())
        if (auto* page = dynamic_cast<PanelArea*>(w)) page->flushPending();
    return a;
}

// Sets the printer's output; false when there is nowhere to print.
bool chooseOutput(QPrinter& printer, const std::string& pdf, bool withDialog, bool& cancelled) {
    cancelled = false;
    if (!pdf.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(fs::resolve(pdf)));
    }
    if (withDialog) {
        QPrintDialog dlg(&printer);
        if (dlg.exec() != QDialog::Accepted) {
            cancelled = true;
            return false;
        }
        return true;
    }
    if (pdf.empty() && QPrinterInfo::defaultPrinter().isNull()) return false;
    return true;
}

} // namespace

QImage Gui::panelImage(int panel) {
    PanelArea* a = prepared(this, panel);
    if (!a || a->width() <= 0 || a->height() <= 0) return {};
    QImage img(a->size(), QImage::Format_RGB32);
    img.fill(toColor(a->state().backColor));
    a->render(&img);
    return img;
}

QImage Gui::ctrlImage(int panel, int ctrl, bool includeLabel) {
    PanelArea* a = prepared(this, panel);
    if (!a) return {};
    const QRect r = a->ctrlRect(ctrl, includeLabel).intersected(a->rect());
    if (r.isEmpty()) return {};
    QImage img(r.size(), QImage::Format_RGB32);
    img.fill(toColor(a->state().backColor));
    a->render(&img, QPoint(), QRegion(r));
    return img;
}

namespace {

// The thinnest curve that still reads on paper (half a millimetre, and a little to spare).
constexpr double kMinLineMm = 0.6;

// Every control on the panel, its child panels' and tab pages' included.
std::vector<CtrlHost*> hostsOf(PanelArea* a) {
    std::vector<CtrlHost*> out;
    for (QWidget* w : a->findChildren<QWidget*>())
        if (auto* h = dynamic_cast<CtrlHost*>(w)) out.push_back(h);
    return out;
}

// Draws one panel onto the printer's current page.
void drawPanelPage(QPainter& p, QPrinter& printer, PanelArea* a, bool scaleToPage) {
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF src = a->size();
    // Without scaling the panel keeps its screen size (96 pixels to the inch).
    double s = printer.resolution() / 96.0;
    if (scaleToPage || src.width() * s > page.width() || src.height() * s > page.height())
        s = std::min(page.width() / src.width(), page.height() / src.height());
    // Printer pixels per millimetre over printer pixels per panel pixel.
    const double minPen = kMinLineMm * printer.resolution() / 25.4 / s;
    const std::vector<CtrlHost*> hosts = hostsOf(a);
    for (CtrlHost* h : hosts)
        h->onPaper(true, minPen);
    // Rendered straight onto a printer, widgets come out as one huge bitmap; recorded as a
    // picture first, texts stay texts and lines stay lines.
    QPicture picture;
    {
        // The style draws header sections and scroll-bar arrows from cached pixmaps, which
        // would reach the paper as dozens of small images: on paper they are plain boxes.
        const QString screenSheet = a->styleSheet();
        a->setStyleSheet(screenSheet +
                         QStringLiteral("QHeaderView::section { background: #FFFFFF; "
                                        "border: 1px solid #808080; padding: 1px; }"
                                        "QTableCornerButton::section { background: #FFFFFF; "
                                        "border: 1px solid #808080; }"
                                        "QScrollBar { width: 0px; height: 0px; }"));
        QPainter rec(&picture);
        a->render(&rec, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        rec.end();
        a->setStyleSheet(screenSheet);
    }
    for (CtrlHost* h : hosts)
        h->onPaper(false, 0);
    p.save();
    // A picture plays back scaled from its own resolution to the printer's: take that out.
    p.scale(s * picture.logicalDpiX() / printer.logicalDpiX(),
            s * picture.logicalDpiY() / printer.logicalDpiY());
    p.drawPicture(0, 0, picture);
    p.restore();
}

} // namespace

int Gui::printPanel(int panel, const PrintOptions& o) {
    return printPanels({PrintPage{panel, 0}}, o, {});
}

int Gui::printPanels(const std::vector<PrintPage>& pages, const PrintOptions& o,
                     const PrintPageHook& beforePage) {
    if (pages.empty()) return OK;
    PanelArea* first = prepared(this, pages.front().panel);
    if (!first) return ERR_INVALID_HANDLE;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(toQt(first->state().title));
    printer.setPageOrientation(first->width() > first->height() ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    bool cancelled = false;
    if (!chooseOutput(printer, options_.printToPdf, o.withDialog, cancelled))
        return cancelled ? ERR_CANCELLED : ERR_FAILED;
    QPainter p;
    if (!p.begin(&printer)) return ERR_FAILED;
    bool firstPage = true;
    for (const PrintPage& page : pages) {
        if (beforePage) beforePage(page);
        PanelArea* a = prepared(this, page.panel);
        if (!a) {
            p.end();
            return ERR_INVALID_HANDLE;
        }
        if (!firstPage && !printer.newPage()) {
            p.end();
            return ERR_FAILED;
        }
        firstPage = false;
        drawPanelPage(p, printer, a, o.scaleToPage);
    }
    return p.end() ? OK : ERR_FAILED;
}

int Gui::printTextFile(const std::string& path) {
    std::string bytes;
    if (!fs::readAll(path, bytes)) return ERR_FAILED;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromStdString(path));
    bool cancelled = false;
    if (!chooseOutput(printer, options_.printToPdf, false, cancelled)) return ERR_FAILED;
    QString text = toQt(bytes);
    text.remove(QLatin1Char('\r'));
    QTextDocument doc;
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(10);
    doc.setDefaultFont(mono);
    // Tab stops every eight characters, as text files are written for: the document's own
    // default is so wide that a listing in tabbed columns breaks its rows over two lines.
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 8);
    doc.setDefaultTextOption(option);
    doc.setPlainText(text);
    doc.print(&printer);
    return OK;
}

} // namespace ui::qt
