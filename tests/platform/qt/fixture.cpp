/*
 * Loads a test panel for each test and records what its callbacks receive. The callbacks append to
 * one shared Events store under a lock, and tests read copies of it, so a list in hand does not
 * change while more events arrive. Waiting and pumping run the Qt loop from the test itself, since
 * nothing else drives it between checks. The image helpers judge a drawn panel by the share of
 * pixels that match or differ.
 */
#include "fixture.h"

#include "platform/qt/qtui.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

int ctrlCb(int panel, int ctrl, int event, void*, int d1, int d2) {
    // Focus changes are left out, so clicking or activating a window adds no extra entries to the
    // lists that tests count.
    if (event != ui::EVENT_GOT_FOCUS && event != ui::EVENT_LOST_FOCUS)
        events().add({panel, ctrl, event, d1, d2});
    return 0;
}

int panelCb(int panel, int event, void*, int d1, int d2) {
    // Control 0 marks an event that came through the panel callback.
    events().add({panel, 0, event, d1, d2});
    return 0;
}

int menuCb(int, int item, void*, int) {
    events().addMenu(item);
    return 0;
}

} // namespace

void Events::add(const Ev& e) {
    std::lock_guard lk(m_);
    events_.push_back(e);
}
std::vector<Ev> Events::all() const {
    std::lock_guard lk(m_);
    return events_;
}
std::vector<Ev> Events::of(int ctrl, int event) const {
    std::lock_guard lk(m_);
    std::vector<Ev> out;
    for (const Ev& e : events_)
        if (e.ctrl == ctrl && e.event == event) out.push_back(e);
    return out;
}
void Events::clear() {
    std::lock_guard lk(m_);
    events_.clear();
    menu_.clear();
}
void Events::addMenu(int item) {
    std::lock_guard lk(m_);
    menu_.push_back(item);
}
int Events::menuPicks(int item) const {
    std::lock_guard lk(m_);
    return static_cast<int>(std::count(menu_.begin(), menu_.end(), item));
}
Events& events() {
    static Events e;
    return e;
}

void QtPanelTest::SetUp() {
    // Registered before the panel is loaded, so the names are already known when its file is read.
    ui::registerCallback("QT_CB", ui::CtrlCallback(ctrlCb));
    ui::registerCallback("QT_TIMER_CB", ui::CtrlCallback(ctrlCb));
    ui::registerCallback("QT_PANEL_CB", ui::PanelCallback(panelCb));
    ui::registerCallback("QT_MENU_CB", ui::MenuCallback(menuCb));
    ui::setPanelFolder(BENCH_SOURCE_DIR "/tests/platform/qt/panels");
    // A writable array, because mkdtemp fills in the X characters in place.
    char dir[] = "/tmp/qt-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    tmp_ = dir;
    panel_ = ui::loadPanel(0, "allkinds.uir", 1);
    ASSERT_GT(panel_, 0) << ui::lastError();
    pump();
    // Loading may have produced events; each test starts counting from none.
    events().clear();
}

void QtPanelTest::TearDown() {
    ui::discardEverything();
    ui::qt::setPrintToPdf("");
    pump();
    // Qt holds back deleteLater requests made outside a running event loop. Sending them here
    // keeps old widgets from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    events().clear();
    // With an error code the removal does not throw if the folder was never made or cannot be
    // deleted.
    std::error_code ec;
    std::filesystem::remove_all(tmp_, ec);
}

bool QtPanelTest::waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // limit of 0.
    while (!done()) {
        if (t.elapsed() > ms) return false;
        ui::qt::processEvents(5);
    }
    return true;
}

// Handles waiting events, redraws, then handles whatever the redraw itself posted.
void QtPanelTest::pump(int ms) {
    ui::qt::processEvents(0);
    if (ms > 0) ui::qt::processEvents(ms);
    ui::qt::refreshNow();
    ui::qt::processEvents(0);
}

// Panel 0 stands for the fixture's own panel. The result is null when the GUI, the panel or the
// control does not exist.
ui::qt::CtrlHost* QtPanelTest::host(int ctrl, int panel) const {
    auto* g = ui::qt::Gui::instance();
    auto* a = g ? g->area(panel ? panel : panel_) : nullptr;
    return a ? a->host(ctrl) : nullptr;
}

// Goes through a PNG file in the temporary folder; a failed save gives a null image, for which the
// pixel helpers return 0.
QImage QtPanelTest::grab(int panel) const {
    const std::string path = tempPath("grab.png");
    if (ui::qt::savePanelImage(panel ? panel : panel_, path) != 0) return {};
    return QImage(QString::fromStdString(path));
}

std::string QtPanelTest::tempPath(const std::string& name) const {
    return tmp_ + "/" + name;
}

// Returns a fraction from 0 to 1. The three channel differences are added, so 10 + 10 + 10 = 30
// still counts as background and 31 as drawn. Pixels outside the image are not counted at all.
double coverage(const QImage& img, const QRect& r, QColor bg) {
    int diff = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.valid(x, y)) continue;
            ++all;
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) +
                    std::abs(c.blue() - bg.blue()) >
                30)
                ++diff;
        }
    return all ? double(diff) / all : 0;
}

// Here each channel is held to the tolerance separately: with 40, a pixel off by 40 in all three
// matches, one off by 41 in a single channel does not.
double share(const QImage& img, const QRect& r, QColor want, int tolerance) {
    int hit = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.valid(x, y)) continue;
            ++all;
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) <= tolerance &&
                std::abs(c.green() - want.green()) <= tolerance &&
                std::abs(c.blue() - want.blue()) <= tolerance)
                ++hit;
        }
    return all ? double(hit) / all : 0;
}
