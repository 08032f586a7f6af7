#pragma once
// Inside the Qt front end: the GUI-thread object that owns every window, the panel views and
// the base of the control widgets. Everything here lives and is touched on the GUI thread only;
// other threads reach it through Gui::post.

#include "platform/qt/qtcommon.h"
#include "platform/qt/qtui.h"
#include "platform/ui/frontend.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

class QAbstractButton;
class QMenuBar;
class QMenu;
class QSocketNotifier;
class QEventLoop;

namespace ui::qt {

class PanelArea;
class PanelWindow;

// ---------------------------------------------------------------------------------------------
// A control on the screen. One subclass per kind; the host is placed at the control's rectangle
// on its panel and either paints itself or holds a Qt widget that fills it.
// ---------------------------------------------------------------------------------------------
class CtrlHost : public QWidget {
  public:
    CtrlHost(PanelArea* area, const read::ControlState& s);
    int panel() const;
    int ctrl() const { return s_.ctrl; }
    int kind() const { return s_.kind; }
    const read::ControlState& state() const { return s_; }
    // Takes a new snapshot: geometry, visibility and dimming here, the rest in applyKind.
    void apply(const read::ControlState& s);
    // Buttons carry their label inside; the panel draws every other label.
    virtual bool labelInside() const { return false; }
    // After a structural change (tab pages loaded late).
    virtual void relayout() {}
    // A value set through the accessibility interface: taken as the operator's, when the
    // operator could set it.
    void setFromOutside(double v);
    // The traces a strip chart shows (nullptr for other kinds).
    virtual const read::StripChartState* shownStrip() const { return nullptr; }
    // Before (true) and after (false) the control is drawn on paper, where what only helps on
    // the screen stays off and a line is at least `minPen` panel pixels wide.
    virtual void onPaper(bool, double /*minPen*/) {}

  protected:
    // Takes the new state (already in s_; `old` is the one shown so far) into the kind's look.
    // True when what the host paints itself changed; a Qt widget inside repaints itself when its
    // text or state changes, and placement, visibility and dimming are the base's.
    virtual bool applyKind(const read::ControlState& old, bool first) = 0;
    bool editable() const { return s_.mode != MODE_INDICATOR && !s_.dimmed; }
    // The operator's actions, as the model's input calls.
    void commitNumber(double v);
    void changeNumber(double v);
    void commitText(const QString& text);
    void commitPlain(); // a button press
    // A check box, radio button or toggle commits each change of its state, whatever made it:
    // a click, the space key or the accessibility interface's toggle (which emits no click).
    // States set from the model come with the signals blocked and commit nothing.
    void commitOnToggle(QAbstractButton* button);
    // A child widget that fills the host and shows no context menu of its own (a right click
    // belongs to the program).
    void adopt(QWidget* child);
    void resizeEvent(QResizeEvent*) override;

    PanelArea* area_;
    read::ControlState s_;
    QWidget* child_ = nullptr;

  private:
    bool first_ = true;
};

// The unchanging part of a painted control, drawn once into a pixmap and reused while `key`
// stays the same (on the screen; on paper every line stays a line).
struct PaintCache {
    // Two pictures: a control that flashes between two looks draws neither again.
    QPixmap pixmap, other;
    QString key, otherKey;
    void draw(QPainter& p, QWidget* w, const QString& newKey, const QFont& font,
              const std::function<void(QPainter&)>& paint);
};

// Makes the accessibility interface describe our controls and panels.
void installAccessibility();
// What the accessibility interface calls a control: its label; a text message without one its
// text; else the name its panel file gives it.
QString accessibleNameOf(const read::ControlState& s);

// Makes the host for a control's kind (nullptr for timers, which are not drawn).
CtrlHost* makeHost(PanelArea* area, const read::ControlState& s);
// Kind families, each in its own file.
CtrlHost* makeBasicHost(PanelArea* area, const read::ControlState& s);
CtrlHost* makeDialHost(PanelArea* area, const read::ControlState& s);
CtrlHost* makeChartHost(PanelArea* area, const read::ControlState& s);
CtrlHost* makeTableHost(PanelArea* area, const read::ControlState& s);
CtrlHost* makeCanvasHost(PanelArea* area, const read::ControlState& s);
CtrlHost* makeTabHost(PanelArea* area, const read::ControlState& s);

// Images by file, decoded once (pictures, canvas bitmaps).
const QImage& cachedImage(const std::string& storedPath);

// ---------------------------------------------------------------------------------------------
// The client area of one panel: its background, its controls' labels and the control hosts.
// ---------------------------------------------------------------------------------------------
class PanelArea : public QWidget {
  public:
    explicit PanelArea(int handle);
    int handle() const { return handle_; }
    const read::PanelState& state() const { return st_; }

    // Whole state from the model (creation, structural change).
    void syncAll();
    void applyPanel(const read::PanelState& st);
    // Changed controls wait here while the panel is not on the screen.
    void markControl(int ctrl) { pending_.insert(ctrl); }
    bool hasPending() const { return !pending_.empty(); }
    void flushPending();
    CtrlHost* host(int ctrl) const;
    // Every tab control of the panel lays out its pages again.
    void relayoutTabs();
    // The rectangle of a control with its label, in panel pixels.
    QRect ctrlRect(int ctrl, bool withLabel) const;
    // Where the panel draws a control's label (empty when it draws none).
    QRect labelRectOf(int ctrl) const;
    // The operator resized the area (not the model): tells the model.
    void operatorResized(QSize size);

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void rebuildHosts();
    void applyControl(const read::ControlState& s);

    const int handle_;
    read::PanelState st_;
    std::map<int, CtrlHost*> hosts_;
    std::set<int> pending_;
    bool applyingSize_ = false;
};

// A top-level panel: a window with the panel's menu bar above its area.
class PanelWindow : public QWidget {
  public:
    explicit PanelWindow(PanelArea* area);
    PanelArea* area() const { return area_; }
    void applyPanel(const read::PanelState& st);
    void rebuildMenuBar();
    int menuBarHandle() const { return bar_; }
    // Places the menu bar and the area; also while hidden, so unshown panels print right.
    void layoutArea();
    // True while the window takes a state from the model (its resizes are not the operator's).
    bool applying() const { return applying_; }

  protected:
    void closeEvent(QCloseEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void keepAboveOwner();
    PanelArea* area_;
    QMenuBar* menuBar_ = nullptr;
    int bar_ = 0;
    std::string shape_; // ids and nesting of the bar's menus, to tell a rebuild from a refresh
    bool applying_ = false;
    bool modal_ = false, floating_ = false, shown_ = false;
};

// The names of one menu level, each with a keyboard mnemonic of its own (Alt+letter): the first
// letter or digit that no earlier name of the level has taken; a literal '&' stays one.
std::vector<QString> withMnemonics(const std::vector<std::string>& names);
// Updates names, check marks and dimming of a filled menu (and its submenus) from the bar.
void refreshMenu(QMenu* menu, const read::MenuBarState& bar);
// Fills a QMenu from a model menu; picking an item calls `pick` with its id. Each time the menu
// opens, its items take the bar's current names, check marks and dimming.
void fillMenu(QMenu* menu, int menuBar, const std::vector<read::MenuItem>& items,
              const std::function<void(int)>& pick);

// ---------------------------------------------------------------------------------------------
// The GUI-thread side of the front end.
// ---------------------------------------------------------------------------------------------
class Gui : public QObject {
  public:
    explicit Gui(const Options& options);
    ~Gui() override;
    static Gui* instance();

    // Runs fn on the GUI thread soon; from any thread. False when the front end is closing
    // (fn is then dropped, which breaks any promise it holds).
    bool post(std::function<void()> fn);
    // Runs fn on the GUI thread and returns its result; `fallback` when the front end closes
    // before it ran.
    template <class R> static R call(std::function<R()> fn, R fallback);

    // Views.
    PanelArea* ensureArea(int handle);
    PanelArea* area(int handle) const;
    PanelWindow* window(int handle) const;
    void destroyArea(int handle);

    // Notifications from the model (GUI thread, through post).
    void onLoaded(int panel);
    void onDiscarded(int panel);
    void onShown(int panel);
    void onHidden(int panel);
    void onMenuBarChanged(int panel);
    void onLayoutChanged(int panel);

    // The refresh tick.
    void refresh();
    // Shows what the model says is shown and paints it now, without running the program's own
    // events (the caller is in the middle of a callback that is about to block).
    void paintNow();
    long long refreshCount() const { return refreshCount_; }

    // The model loop of this thread inside Qt's loop.
    void wakeModel(); // any thread
    int runNested();
    void quitNested(int code);

    const Options& options() const { return options_; }
    void setPrintToPdf(const std::string& path) { options_.printToPdf = path; }
    void shutdown();
    void reopen(const Options& options);

    // Popups and output (GUI thread).
    void message(const std::string& title, const std::string& text);
    int confirm(const std::string& title, const std::string& text, const std::string& yes,
                const std::string& no);
    bool prompt(const std::string& title, const std::string& text, int maxLength,
                std::string& answer);
    int fileSelect(const FileSelectRequest& request, std::string& path);
    int popupMenu(int menuBar, int menuId, int panel, int top, int left);
    int printPanel(int panel, const PrintOptions& options);
    int printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options,
                    const PrintPageHook& beforePage);
    int printTextFile(const std::string& path);
    QImage ctrlImage(int panel, int ctrl, bool includeLabel);
    QImage panelImage(int panel);
    void setWaitCursor(bool on);

  protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

  private:
    void drain();
    void dispatchModel();

    Options options_;
    // Cross-thread queue: an eventfd tells the GUI thread that work is waiting.
    std::mutex m_;
    std::deque<std::function<void()>> queue_;
    bool closing_ = false;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::atomic<bool> wakePending_{false};
    bool modelHeld_ = false, modelDue_ = false; // paintNow keeps the program's events waiting

    QTimer refreshTimer_;
    QTimer modelTimer_; // next timer deadline of the model loop
    long long refreshCount_ = 0;
    std::unordered_map<int, QPointer<PanelArea>> areas_;
    std::unordered_map<int, QPointer<PanelWindow>> windows_;
    std::vector<QEventLoop*> loops_;
    int waitCursorDepth_ = 0;
    // Mouse events reach the filter again for every parent they pass through: one is enough.
    quint64 lastMouseStamp_ = 0;
    int lastMouseType_ = 0;
};

template <class R> R Gui::call(std::function<R()> fn, R fallback) {
    Gui* g = instance();
    if (!g) return fallback;
    if (onGuiThread()) return fn();
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> answer = promise->get_future();
    if (!g->post([p = std::move(promise), fn = std::move(fn)] { p->set_value(fn()); }))
        return fallback;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return fallback;
    }
}

// Key code of the model for a Qt key event; 0 for keys the model does not know (modifiers).
int modelKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text);

// Metrics the model may ask for from any thread, measured on the GUI thread at start.
struct Metrics {
    std::atomic<int> displayW{1024}, displayH{768}, maxW{1024}, maxH{768}, workW{1024}, workH{768};
    int menuBarH = 20;
    int textH = 15;
    int charW[256] = {};
};
Metrics& metrics();

} // namespace ui::qt
