// The Qt front end as the panel model sees it: every FrontEnd call, from whichever thread, is
// carried to the GUI thread; a caller that needs an answer waits for it there. Also start-up
// and shut-down of Qt, and the calls tests and benchmarks use.

#include "platform/qt/qtgui.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "platform/files/files.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace ui::qt {

namespace {

// Set once, at the first start; every later check of the GUI thread compares against it.
std::thread::id gGuiThread;
QApplication* gApp = nullptr;
Gui* gGui = nullptr; // lives as long as the QApplication; closed between stop and start
// True between a completed start and the next stop. gApp and gGui outlast it, so it alone does not
// say whether Qt exists.
bool gRunning = false;

// Posts without waiting for a result. With no Gui instance the notice is dropped.
template <class F> void toGui(F&& f) {
    if (Gui* g = Gui::instance()) g->post(std::forward<F>(f));
}

// Three kinds of call: notices are posted through toGui and return at once, questions go through
// Gui::call and block for the value, and sizes are read from the shared metrics without touching
// the GUI thread.
class QtFrontEnd : public FrontEnd {
  public:
    // Structural notices: the GUI thread applies them in the order they were made.
    void panelLoaded(int p) override {
        toGui([p] { Gui::instance()->onLoaded(p); });
    }
    void panelDiscarded(int p) override {
        toGui([p] { Gui::instance()->onDiscarded(p); });
    }
    void panelShown(int p) override {
        toGui([p] { Gui::instance()->onShown(p); });
    }
    void panelHidden(int p) override {
        toGui([p] { Gui::instance()->onHidden(p); });
    }
    // Popups share the show and hide handling of ordinary panels.
    void popupInstalled(int p) override {
        toGui([p] { Gui::instance()->onShown(p); });
    }
    void popupRemoved(int p) override {
        toGui([p] { Gui::instance()->onHidden(p); });
    }
    void menuBarChanged(int p) override {
        toGui([p] { Gui::instance()->onMenuBarChanged(p); });
    }
    void panelLayoutChanged(int p) override {
        toGui([p] { Gui::instance()->onLayoutChanged(p); });
    }
    // The refresh timer collects the marks at its own steady rate; a nudge per write would
    // only cost the writing thread.
    void dirtyPending() override {}
    // Draws now without running anything else that waits in the loop: the caller is a
    // callback in the middle of its work.
    void flushDrawing() override {
        // Off the GUI thread this does nothing: the request is neither posted nor waited for.
        if (!onGuiThread()) return;
        if (Gui* g = Gui::instance()) g->paintNow();
    }
    // Unlike flushDrawing, this handles everything pending, user input included, so other handlers
    // can run before it returns.
    void processScreenEvents() override {
        if (!onGuiThread() || !Gui::instance()) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // The sizes are those of the last measure(), so asking never blocks on the GUI thread.
    Size displaySize() override { return {metrics().displayW.load(), metrics().displayH.load()}; }
    Size maxPanelSize() override { return {metrics().maxW.load(), metrics().maxH.load()}; }
    Size workArea() override { return {metrics().workW.load(), metrics().workH.load()}; }
    int menuBarHeight() override { return metrics().menuBarH; }
    // A label of several lines is as wide as its widest line.
    int textWidth(const std::string& text) override {
        int w = 0, line = 0;
        for (char ch : text) {
            // With widths a=7, b=7 and c=6, "ab\nc" takes line through 7, 14, 0, 6 while w stays
            // at 14. The cast keeps bytes above 127 from becoming negative indexes where char is
            // signed.
            line = ch == '\n' ? 0 : line + metrics().charW[static_cast<unsigned char>(ch)];
            w = std::max(w, line);
        }
        return w;
    }
    int textHeight() override { return metrics().textH; }

    void message(const std::string& title, const std::string& text) override {
        // The 0 carries no meaning; it gives Gui::call a value to wait for, so the caller goes on
        // only after the message call has returned.
        Gui::call<int>(
            [=] {
                Gui::instance()->message(title, text);
                return 0;
            },
            0);
    }
    // ANSWER_NO is the fallback, so a question that could not be put never counts as agreement.
    int confirm(const std::string& title, const std::string& text, const std::string& yes,
                const std::string& no) override {
        return Gui::call<int>([=] { return Gui::instance()->confirm(title, text, yes, no); },
                              ANSWER_NO);
    }
    bool prompt(const std::string& title, const std::string& text, int maxLength,
                std::string& answer) override {
        using R = std::pair<bool, std::string>;
        // The text travels back with the flag as one value; the lambda holds copies of its inputs
        // and never touches the caller's string.
        R r = Gui::call<R>(
            [=] {
                std::string a;
                bool ok = Gui::instance()->prompt(title, text, maxLength, a);
                return R{ok, a};
            },
            R{false, {}});
        // On cancel or fallback the caller's string keeps its old contents.
        if (r.first) answer = r.second;
        return r.first;
    }
    int fileSelect(const FileSelectRequest& request, std::string& path) override {
        using R = std::pair<int, std::string>;
        R r = Gui::call<R>(
            [=] {
                std::string p;
                int status = Gui::instance()->fileSelect(request, p);
                return R{status, p};
            },
            R{FILE_NONE_SELECTED, {}});
        // Unlike prompt, path is overwritten whatever the status; with the fallback it becomes
        // empty.
        path = r.second;
        return r.first;
    }
    int popupMenu(int menuBar, int menuId, int panel, int top, int left) override {
        return Gui::call<int>(
            [=] { return Gui::instance()->popupMenu(menuBar, menuId, panel, top, left); }, 0);
    }

    int printPanel(int panel, const PrintOptions& options) override {
        return Gui::call<int>([=] { return Gui::instance()->printPanel(panel, options); },
                              ERR_FAILED);
    }
    int printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options,
                    const PrintPageHook& beforePage) override {
        return Gui::call<int>(
            [=] { return Gui::instance()->printPanels(pages, options, beforePage); }, ERR_FAILED);
    }
    int printTextFile(const std::string& path) override {
        return Gui::call<int>([=] { return Gui::instance()->printTextFile(path); }, ERR_FAILED);
    }
    int saveCtrlImage(int panel, int ctrl, bool includeLabel, const std::string& path) override {
        return Gui::call<int>(
            [=] {
                const QImage img = Gui::instance()->ctrlImage(panel, ctrl, includeLabel);
                if (img.isNull()) return ERR_FAILED;
                const QString file = QString::fromStdString(fs::resolve(path));
                // The format is named outright, so the file is a BMP whatever its extension.
                return img.save(file, "BMP") ? OK : ERR_FAILED;
            },
            ERR_FAILED);
    }
    int copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel) override {
        // Qt's clipboard may be used only from the GUI thread, so both the drawing and the
        // hand-over happen inside the call.
        return Gui::call<int>(
            [=] {
                const QImage img = Gui::instance()->ctrlImage(panel, ctrl, includeLabel);
                if (img.isNull()) return ERR_FAILED;
                QGuiApplication::clipboard()->setImage(img);
                return OK;
            },
            ERR_FAILED);
    }
    void setWaitCursor(bool on) override {
        // On the GUI thread the cursor changes at once. A posted change would wait for the loop,
        // which may not run until the caller's long work is over.
        if (onGuiThread())
            Gui::instance()->setWaitCursor(on);
        else
            toGui([on] { Gui::instance()->setWaitCursor(on); });
    }
};

// Fills the metrics that the size and text queries read. It uses widgets, style and font, so it
// needs a live QApplication and the GUI thread. It runs at first start and again when the primary
// screen's geometry changes.
void measure() {
    Metrics& m = metrics();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        m.displayW = s->geometry().width();
        m.displayH = s->geometry().height();
        m.workW = s->availableGeometry().width();
        m.workH = s->availableGeometry().height();
    }
    // A throwaway bar with one menu, never shown, is enough to ask the style for the height.
    QMenuBar bar;
    bar.addMenu(QStringLiteral("File"));
    m.menuBarH = std::max(1, bar.sizeHint().height());
    // A window with its menu bar and title bar must fit in the work area.
    const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    m.maxW = m.workW.load();
    // A work area 1040 high with a 22 pixel menu bar and a 24 pixel title bar leaves 994. The
    // floor of 1 keeps a tiny screen from giving zero or less.
    m.maxH = std::max(1, m.workH.load() - m.menuBarH - title);
    const QFontMetrics fm(QApplication::font());
    m.textH = fm.height();
    // One width per byte value, each converted from code page 1252 first. textWidth adds these up,
    // so kerning between letters is not counted.
    for (int b = 0; b < 256; ++b)
        m.charW[b] = fm.horizontalAdvance(
            QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(b)))));
}

} // namespace

// False on every thread before the first start, because a default thread id matches no running
// thread.
bool onGuiThread() {
    return std::this_thread::get_id() == gGuiThread;
}

// Returns 0 when up or already running, and -1 when a restart comes from a thread other than the
// first one. The first call makes its thread the GUI thread for good; later calls reopen the same
// Gui. argc and argv must outlive the QApplication, which keeps references to them.
int start(int& argc, char** argv, const Options& options) {
    if (gRunning) return 0;
    if (!gApp) {
        // Without any display, draw offscreen rather than have Qt abort the program.
        if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
            !std::getenv("WAYLAND_DISPLAY")) {
            // The platform must be chosen before the QApplication is constructed, since the
            // constructor loads the platform plugin.
            std::fprintf(stderr, "ui: no display found; drawing offscreen\n");
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        }
        gGuiThread = std::this_thread::get_id();
        // On Unix the constructor adopts the user's locale, so the numeric reset has to come after
        // it.
        gApp = new QApplication(argc, argv);
        // Numbers in files and on the screen keep a decimal point whatever the user's locale.
        std::setlocale(LC_NUMERIC, "C");
        // Set before measure(), because menu and title bar heights depend on the style.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
        // Otherwise Qt would quit the event loop when the last visible panel window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        measure();
        installAccessibility();
        QObject::connect(QGuiApplication::primaryScreen(), &QScreen::geometryChanged, gApp,
                         [] { measure(); });
        gGui = new Gui(options);
    } else {
        if (!onGuiThread()) return -1;
        gGui->reopen(options);
    }
    loop::setWakeHook([] {
        if (Gui* g = Gui::instance()) g->wakeModel();
    });
    // The model's own run and quit calls become a nested Qt loop; the code given to quit goes to
    // quitNested.
    loop::setRunHook([] { return Gui::instance()->runNested(); },
                     [](int code) {
                         if (Gui* g = Gui::instance()) g->quitNested(code);
                     });
    setFrontEnd(std::make_shared<QtFrontEnd>());
    gRunning = true;
    // Panels loaded before the front end came up get their views now.
    for (int h : read::panels())
        gGui->onLoaded(h);
    // The wake hook catches only wakes raised from now on, so the model is woken once by hand.
    gGui->wakeModel();
    return 0;
}

// Detaches the front end and the hooks before closing the Gui, so the model no longer calls into
// it while it shuts down. The QApplication and the Gui object stay for the next start. A second
// stop does nothing.
void stop() {
    if (!gRunning) return;
    gRunning = false;
    setFrontEnd(nullptr);
    loop::setWakeHook(nullptr);
    loop::setRunHook(nullptr, nullptr);
    gGui->shutdown();
    // Objects released with deleteLater normally die in the event loop, which may not run again
    // after stop, so they are destroyed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool running() {
    return gRunning;
}

void setPrintToPdf(const std::string& path) {
    Gui* g = Gui::instance();
    if (!g) return;
    if (onGuiThread())
        g->setPrintToPdf(path);
    else
        g->post([path] { Gui::instance()->setPrintToPdf(path); });
}

// Zero or less handles what is pending and returns; 50 keeps a local loop running for about 50
// milliseconds, so timers that fall due in that time fire too.
void processEvents(int milliseconds) {
    if (!gApp || !onGuiThread()) return;
    if (milliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void refreshNow() {
    Gui* g = Gui::instance();
    if (!g || !onGuiThread()) return;
    g->refresh();
    // Qt paints what the refresh invalidated, as on the screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

long long refreshCount() {
    Gui* g = Gui::instance();
    return g ? g->refreshCount() : 0;
}

int paintPanel(int panel) {
    Gui* g = Gui::instance();
    if (!g || !onGuiThread()) return ERR_NO_FRONT_END;
    PanelArea* a = g->area(panel);
    if (!a) return ERR_INVALID_HANDLE;
    // Kept between calls and replaced only when the size changes, so repeated paints of one panel
    // do not pay for allocation. The thread check above makes sharing it possible without a lock.
    static QImage canvas;
    if (canvas.size() != a->size()) canvas = QImage(a->size(), QImage::Format_RGB32);
    a->render(&canvas);
    return OK;
}

int savePanelImage(int panel, const std::string& path) {
    Gui* g = Gui::instance();
    if (!g || !onGuiThread()) return ERR_NO_FRONT_END;
    // Tells a bad handle apart from a valid panel that yields no image, which is ERR_FAILED.
    if (!read::panel(panel).valid) return ERR_INVALID_HANDLE;
    const QImage img = g->panelImage(panel);
    if (img.isNull()) return ERR_FAILED;
    // No format is given, so Qt picks it from the file's suffix; an unknown suffix fails the save.
    return img.save(QString::fromStdString(fs::resolve(path))) ? OK : ERR_FAILED;
}

} // namespace ui::qt
