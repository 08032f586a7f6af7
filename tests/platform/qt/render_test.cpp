// Offscreen drawing: every kind on its place, a PDF print of a panel never shown, bitmaps and
// the clipboard, and the steady refresh.

#include "fixture.h"

#include "platform/qt/qtui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTableWidget>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// The bounding rectangle takes in the label as well as the body. Note the order: the call gives
// top, left, height, width, while QRect wants left, top, width, height.
QRect ctrlRect(int panel, int ctrl) {
    int top, left, h, w;
    ui::getCtrlBoundingRect(panel, ctrl, top, left, h, w);
    return QRect(left, top, w, h);
}

// The control without its label. The zeros leave an empty rectangle if the attributes are not
// filled in.
QRect bodyRect(int panel, int ctrl) {
    int top = 0, left = 0, h = 0, w = 0;
    ui::getCtrlAttribute(panel, ctrl, ui::ATTR_TOP, top);
    ui::getCtrlAttribute(panel, ctrl, ui::ATTR_LEFT, left);
    ui::getCtrlAttribute(panel, ctrl, ui::ATTR_HEIGHT, h);
    ui::getCtrlAttribute(panel, ctrl, ui::ATTR_WIDTH, w);
    return QRect(left, top, w, h);
}

// Returns only what the command writes to standard output; a command that cannot start gives an
// empty string, as its error text goes elsewhere.
std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* f = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
            out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

// Gives the graph, the strip chart and the canvas something to draw. The first strip trace climbs
// from 0 to 87 in steps of 3 while the second stays at 50.
void feed(int panel) {
    const double x[] = {0, 50, 100}, y[] = {1, 8, 3};
    ui::plotXY(panel, 23, x, y, 3, ui::COLOR_YELLOW);
    for (int i = 0; i < 30; ++i) {
        const double v[] = {double(i * 3), 50.0};
        ui::plotStripChart(panel, 24, v, 2);
    }
    ui::canvasDrawRect(panel, 22, ui::Rect{10, 10, 40, 60}, ui::DRAW_FILL);
    ui::canvasDrawText(panel, 22, "Hi", ui::Point{70, 20});
}

} // namespace

class QtRender : public QtPanelTest {};

TEST_F(QtRender, EveryKindIsDrawnAtItsPlace) {
    // A picture from each reader the program needs.
    QImage logo(32, 32, QImage::Format_RGB32);
    // One solid colour, so the share of blue pixels tells how much of the control the picture
    // fills.
    logo.fill(QColor(0, 0, 255));
    ASSERT_TRUE(logo.save(QString::fromStdString(tempPath("logo.bmp")), "BMP"));
    ASSERT_TRUE(logo.save(QString::fromStdString(tempPath("logo.jpg")), "JPG"));
    ASSERT_TRUE(logo.save(QString::fromStdString(tempPath("logo.ico")), "ICO"));
    feed(panel_);
    // The literal is split because C is a hex digit: written together, \xB0C would be read as a
    // single escape.
    ui::setCtrlVal(panel_, 8,
                   "25\xB0"
                   "C"); // the degree sign is one Windows-1252 byte
    ASSERT_EQ(ui::displayPanel(panel_), 0);
    const QColor bg(0xC0, 0xC0, 0xC0);
    for (const char* file : {"logo.bmp", "logo.jpg", "logo.ico"}) {
        ASSERT_EQ(ui::displayImageFile(panel_, 19, tempPath(file)), 0);
        pump();
        const QImage img = grab();
        ASSERT_FALSE(img.isNull());
        // The 8 pixels cut from each side keep the control's edge out of the count.
        EXPECT_GT(share(img, bodyRect(panel_, 19).adjusted(8, 8, -8, -8), QColor(0, 0, 255)), 0.9)
            << file;
    }
    const QImage img = grab();
    ASSERT_EQ(img.size(), QSize(900, 760));

    // Every visible control leaves its mark inside its own rectangle.
    for (int ctrl = 2; ctrl <= 24; ++ctrl)
        EXPECT_GT(coverage(img, bodyRect(panel_, ctrl), bg), 0.05) << "control " << ctrl;
    // Colours the model gave.
    EXPECT_GT(share(img, bodyRect(panel_, 7).adjusted(6, 6, -6, -6), QColor(0, 255, 0), 80), 0.5);
    EXPECT_GT(share(img, bodyRect(panel_, 11).adjusted(10, 3, -10, -3), QColor(255, 0, 0), 90),
              0.3);
    EXPECT_GT(
        share(img, bodyRect(panel_, 22).adjusted(11, 11, -80, -40), QColor(255, 255, 255), 10),
        0.9);
    // Labels are text next to their control, not empty space.
    QRect label = ctrlRect(panel_, 3);
    // QRect's bottom row is inclusive, hence the -1: with a bounding top of 100 and a body top of
    // 118, rows 100 to 117 remain, which is the label alone.
    label.setBottom(bodyRect(panel_, 3).top() - 1);
    EXPECT_GT(coverage(img, label, bg), 0.05);
    // The meter's value readout sits on the ramp colour of its value (250: the first entry).
    const QRect meter = bodyRect(panel_, 3);
    EXPECT_GT(share(img, meter, QColor(0, 0xC0, 0), 40), 0.02);
    // A value near the top of the range must move the readout to another ramp colour, from green
    // to magenta.
    ui::setCtrlVal(panel_, 3, 480.0);
    pump();
    EXPECT_GT(share(grab(), meter, QColor(0xFF, 0, 0xFF), 40), 0.02);
}

// A strip chart with more trace names than its width holds on one row puts them on as many rows
// as they need under the plot: each trace's colour square is there.
TEST_F(QtRender, AStripChartsLegendShowsEveryTraceOnAsManyRowsAsItNeeds) {
    const int p = ui::loadPanel(0, "allkinds.uir", 4);
    ASSERT_GT(p, 0) << ui::lastError();
    ASSERT_EQ(ui::displayPanel(p), 0);
    pump();
    const QImage img = grab(p);
    ASSERT_FALSE(img.isNull());
    const QRect chart = bodyRect(p, 2);
    int traces = 0;
    ui::getCtrlAttribute(p, 2, ui::ATTR_NUM_TRACES, traces);
    ASSERT_EQ(traces, 12);
    for (int t = 1; t <= traces; ++t) {
        int color = 0;
        ui::getTraceAttribute(p, 2, t, ui::ATTR_TRACE_COLOR, color);
        const QColor c = QColor::fromRgb(static_cast<QRgb>(color));
        int pixels = 0;
        for (int y = chart.top(); y <= chart.bottom(); ++y)
            for (int x = chart.left(); x <= chart.right(); ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == c) ++pixels;
        EXPECT_GE(pixels, 9) << "trace " << t << "'s square is missing from the legend";
    }
}

TEST_F(QtRender, PanelNeverShownPrintsToPdfWithItsTexts) {
    // command -v prints the tool's path, or nothing if it is not installed.
    if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext not installed";
    feed(panel_);
    ui::setCtrlVal(panel_, 9, "Bench 7 ready");
    const std::string pdf = tempPath("panel.pdf");
    // Stays in force for the text file printed further down, which is read back from the same
    // path.
    ui::qt::setPrintToPdf(pdf);
    ASSERT_EQ(ui::printPanel(panel_), 0);
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    const std::string text = run("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Torque"), std::string::npos) << text;
    EXPECT_NE(text.find("Bench 7 ready"), std::string::npos);
    // This test never sets 1234.5, so it must come from the panel's own contents.
    EXPECT_NE(text.find("1234.5"), std::string::npos);
    const std::string info = run("pdfinfo '" + pdf + "'");
    // The 6 skips the length of "Pages:"; stoi passes over the blanks before the number.
    EXPECT_EQ(std::stoi(info.substr(info.find("Pages:") + 6)), 1) << info;

    // A text file prints as text, Windows-1252 read right.
    const std::string txt = tempPath("table.txt");
    {
        // The block closes the file, and so flushes it, before it is printed. Without the Text
        // flag the \r\n goes out unchanged.
        QFile t(QString::fromStdString(txt));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("RPM\tNm\r\n2500\t312 \xB0"
                "C\r\n");
    }
    ASSERT_EQ(ui::printTextFile(txt), 0);
    // pdftotext writes UTF-8, so the single byte B0 must come back as C2 B0.
    EXPECT_NE(run("pdftotext '" + pdf + "' -")
                  .find("312 \xC2\xB0"
                        "C"),
              std::string::npos);
}

TEST_F(QtRender, ControlImageGoesToABitmapAndTheClipboard) {
    ui::displayPanel(panel_);
    pump();
    const std::string bmp = tempPath("meter.bmp");
    ASSERT_EQ(ui::saveCtrlImageToFile(panel_, 3, false, bmp), 0);
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString(bmp), "BMP"));
    // Without the label the image is exactly the size of the body.
    EXPECT_EQ(img.size(), bodyRect(panel_, 3).size());
    EXPECT_GT(coverage(img, img.rect(), QColor(0xC0, 0xC0, 0xC0)), 0.5);
    ASSERT_EQ(ui::saveCtrlImageToFile(panel_, 3, true, bmp), 0);
    ASSERT_TRUE(img.load(QString::fromStdString(bmp), "BMP"));
    EXPECT_GT(img.height(), bodyRect(panel_, 3).height()); // the label above it

    // Emptied first so that an image left from earlier cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(ui::copyCtrlImageToClipboard(panel_, 7, false), 0);
    const QImage clip = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(clip.isNull());
    EXPECT_EQ(clip.size(), bodyRect(panel_, 7).size());
}

TEST_F(QtRender, ManyWritesInOneTickCostOneRefresh) {
    ui::displayPanel(panel_);
    // Lets the refresh caused by showing the panel finish before the count is taken.
    pump(50);
    const long long before = ui::qt::refreshCount();
    for (int i = 0; i < 60; ++i)
        ui::setCtrlVal(panel_, 2, 100.0 + i);
    for (int i = 0; i < 60; ++i)
        ui::setCtrlVal(panel_, 3, 2.0 * i);
    ui::qt::processEvents(120); // a few refresh periods
    // The 120 writes ran without events in between, so one refresh carries them all. Exactly 1
    // also means that the idle periods after it add none.
    EXPECT_EQ(ui::qt::refreshCount() - before, 1);
    auto* edit = widget<QLineEdit>(2);
    ASSERT_NE(edit, nullptr);
    // The last write wins: 100 + 59, shown with one decimal.
    EXPECT_EQ(edit->text().toStdString(), "159.0");
}

namespace {

// A hundred thousand rows that the program keeps: the table only asks for what it shows.
class CountedRows : public ui::TableSource {
  public:
    int rows() const override { return 100000; }
    double number(int row, int) const override {
        ++asked;
        return row * 10.0;
    }
    std::string text(int row, int) const override {
        ++asked;
        return "r" + std::to_string(row);
    }
    mutable std::atomic<int> asked{0};
};

} // namespace

TEST_F(QtRender, ATableOfSourceRowsShowsThemAndAsksOnlyForTheVisibleOnes) {
    auto rows = std::make_shared<CountedRows>();
    ASSERT_EQ(ui::setTableSource(panel_, 18, rows), ui::OK);
    ui::displayPanel(panel_);
    ui::qt::refreshNow();
    pump(50);
    grab();
    // The view of source rows (the table of own rows is a QTableView too).
    QTableView* view = nullptr;
    for (QTableView* v : host(18)->findChildren<QTableView*>())
        if (!qobject_cast<QTableWidget*>(v)) view = v;
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisibleTo(host(18)));
    ASSERT_EQ(view->model()->rowCount(), 100000);
    EXPECT_EQ(view->model()->index(41, 0).data().toString(), "420");
    EXPECT_EQ(view->model()->index(99999, 1).data().toString(), "r100000");
    // Far fewer cells asked for than the table holds.
    EXPECT_LT(rows->asked.load(), 2000);
    // Scrolled by the program: the rows further down come into view.
    ui::setCtrlAttribute(panel_, 18, ui::ATTR_FIRST_VISIBLE_ROW, 50000);
    ui::qt::refreshNow();
    pump(50);
    EXPECT_EQ(view->rowAt(0), 49999);
    // The table's own rows again once the source is gone.
    ASSERT_EQ(ui::setTableSource(panel_, 18, nullptr), ui::OK);
    ui::insertTableRows(panel_, 18, -1, 1);
    ui::qt::refreshNow();
    pump(50);
    auto* own = widget<QTableWidget>(18);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisibleTo(host(18)));
    EXPECT_FALSE(view->isVisibleTo(host(18)));
    EXPECT_EQ(own->rowCount(), 1);
}

// Untitled columns show no empty title row above the table (on paper that row printed as an
// empty box with a grey strip); a title brings the row back.
TEST_F(QtRender, ATableWithoutColumnTitlesShowsNoTitleRow) {
    ui::insertTableRows(panel_, 18, -1, 1);
    ui::displayPanel(panel_);
    auto titleRowShown = [&] {
        ui::qt::refreshNow();
        pump(50);
        auto* table = widget<QTableWidget>(18);
        return table != nullptr && table->horizontalHeader()->isVisibleTo(table);
    };
    int columns = 0;
    ui::getCtrlAttribute(panel_, 18, ui::ATTR_NUM_COLUMNS, columns);
    ASSERT_GT(columns, 0);
    for (int c = 1; c <= columns; ++c)
        ui::setTableColumnAttribute(panel_, 18, c, ui::ATTR_COLUMN_TITLE, "");
    EXPECT_FALSE(titleRowShown());
    ui::setTableColumnAttribute(panel_, 18, columns, ui::ATTR_COLUMN_TITLE, "rpm");
    EXPECT_TRUE(titleRowShown());
}
