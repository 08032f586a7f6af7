// The GUI thread's side of the front end: the queue other threads post to, the model's loop
// inside Qt's loop, the panel views, the steady refresh, and the operator's mouse and keys.

#include "platform/qt/qtgui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWindow>

#include <cmath>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace ui::qt {

namespace {

std::atomic<Gui*> gInstance{nullptr};

// The nearest panel area holding a widget (a top-level window counts as its area).
PanelArea* areaOf(QWidget* w) {
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (auto* a = dynamic_cast<PanelArea*>(x)) return a;
        if (auto* pw = dynamic_cast<PanelWindow*>(x)) return pw == w ? pw->area() : nullptr;
    }
    return nullptr;
}

CtrlHost* hostOf(QWidget* w, PanelArea* a) {
    for (QWidget* x = w; x && x != a; x = x->parentWidget())
        if (auto* h = dynamic_cast<CtrlHost*>(x)) return h;
    return nullptr;
}

} // namespace

Metrics& metrics() {
    static Metrics m;
    return m;
}

Gui::Gui(const Options& options) : options_(options) {
    gInstance.store(this);
    fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    refreshTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
    refreshTimer_.start(1000 / std::clamp(options.refreshRate, 1, 200));
    modelTimer_.setSingleShot(true);
    modelTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&modelTimer_, &QTimer::timeout, this, [this] { dispatchModel(); });
    qApp->installEventFilter(this);
}

Gui::~Gui() {
    shutdown();
    gInstance.store(nullptr);
    if (fd_ >= 0) ::close(fd_);
}

Gui* Gui::instance() {
    return gInstance.load();
}

bool Gui::post(std::function<void()> fn) {
    std::lock_guard lk(m_);
    if (closing_) return false;
    queue_.push_back(std::move(fn));
    const std::uint64_t one = 1;
    // The eventfd is also what orders the queued work before the GUI thread runs it.
    [[maybe_unused]] auto n = ::write(fd_, &one, sizeof one);
    return true;
}

void Gui::drain() {
    std::uint64_t count = 0;
    [[maybe_unused]] auto n = ::read(fd_, &count, sizeof count);
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lk(m_);
        work.swap(queue_);
    }
    for (auto& fn : work)
        fn();
}

void Gui::shutdown() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lk(m_);
        closing_ = true;
        dropped.swap(queue_);
    }
    dropped.clear(); // waiting threads see their promise broken and give up
    refreshTimer_.stop();
    modelTimer_.stop();
    for (auto& [h, w] : windows_)
        delete w.data();
    windows_.clear();
    for (auto& [h, a] : areas_)
        delete a.data();
    areas_.clear();
    while (waitCursorDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursorDepth_;
    }
    for (QEventLoop* l : loops_)
        l->exit(0);
}

void Gui::reopen(const Options& options) {
    options_ = options;
    {
        std::lock_guard lk(m_);
        closing_ = false;
    }
    refreshTimer_.start(1000 / std::clamp(options.refreshRate, 1, 200));
}

// ---- the model's loop of the GUI thread, run by Qt ----

void Gui::wakeModel() {
    if (!wakePending_.exchange(true)) post([this] { dispatchModel(); });
}

void Gui::dispatchModel() {
    if (modelHeld_) {
        modelDue_ = true;
        return;
    }
    wakePending_.store(false);
    const double next = loop::dispatchPending();
    if (next < 0) {
        modelTimer_.stop();
    } else {
        modelTimer_.start(static_cast<int>(std::ceil(std::min(next, 3600.0) * 1000.0)));
    }
}

int Gui::runNested() {
    QEventLoop loop;
    loops_.push_back(&loop);
    wakeModel();
    const int code = loop.exec();
    std::erase(loops_, &loop);
    return code;
}

void Gui::quitNested(int code) {
    if (!onGuiThread()) {
        post([this, code] { quitNested(code); });
        return;
    }
    if (!loops_.empty()) loops_.back()->exit(code);
}

// ---- views ----

PanelArea* Gui::area(int handle) const {
    auto it = areas_.find(handle);
    return it == areas_.end() ? nullptr : it->second.data();
}

PanelWindow* Gui::window(int handle) const {
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.data();
}

PanelArea* Gui::ensureArea(int handle) {
    if (PanelArea* a = area(handle)) return a;
    const read::PanelState st = read::panel(handle);
    if (!st.valid) return nullptr;
    auto* a = new PanelArea(handle);
    areas_[handle] = a;
    if (st.parent == 0) {
        windows_[handle] = new PanelWindow(a);
    } else if (PanelArea* parent = ensureArea(st.parent)) {
        // A tab page may already have been taken in by its tab control while the parent was
        // built; a child panel lies on its parent's area.
        if (!a->parentWidget()) a->setParent(parent);
        if (st.isTabPage && a->parentWidget() == parent) a->hide();
    } else {
        areas_.erase(handle); // an orphan would turn into a window of its own
        delete a;
        return nullptr;
    }
    a->syncAll();
    if (st.isTabPage)
        if (PanelArea* parent = area(st.parent)) parent->relayoutTabs();
    return a;
}

void Gui::destroyArea(int handle) {
    if (PanelWindow* w = window(handle)) {
        w->hide();
        w->deleteLater();
    } else if (PanelArea* a = area(handle)) {
        a->hide();
        a->deleteLater();
    }
    windows_.erase(handle);
    areas_.erase(handle);
}

void Gui::onLoaded(int panel) {
    ensureArea(panel);
}
void Gui::onDiscarded(int panel) {
    destroyArea(panel);
}

void Gui::onShown(int panel) {
    if (PanelArea* a = ensureArea(panel)) {
        a->applyPanel(read::panel(panel));
        if (PanelWindow* w = window(panel); w && w->isVisible()) {
            w->raise();
            w->activateWindow();
        }
    }
}

void Gui::onHidden(int panel) {
    if (PanelArea* a = area(panel)) a->applyPanel(read::panel(panel));
}

void Gui::onMenuBarChanged(int panel) {
    if (PanelWindow* w = window(panel)) {
        PanelArea* a = w->area();
        const read::PanelState st = read::panel(panel);
        if (!st.valid) return;
        a->applyPanel(st);
        w->rebuildMenuBar();
        w->applyPanel(st);
    }
}

void Gui::onLayoutChanged(int panel) {
    if (PanelArea* a = area(panel)) a->syncAll();
}

// ---- refresh: everything marked since the last tick, in one pass ----

void Gui::refresh() {
    std::vector<read::DirtyPanel> dirty = read::takeDirty();
    bool applied = false;
    for (const read::DirtyPanel& d : dirty) {
        PanelArea* a = area(d.panel);
        if (!a) continue; // its view is made, whole, when the load notice arrives
        if (d.panelChanged) {
            const read::PanelState st = read::panel(d.panel);
            if (!st.valid) {
                destroyArea(d.panel);
                continue;
            }
            a->applyPanel(st);
        }
        for (int c : d.controls)
            a->markControl(c);
        applied = true;
    }
    // Panels off the screen keep their marks until they are shown (or printed). Flushing may
    // make views (tab pages), so the list is taken first.
    std::vector<QPointer<PanelArea>> due;
    for (auto& [h, a] : areas_)
        if (a && a->hasPending() && a->isVisible()) due.push_back(a);
    for (auto& a : due)
        if (a) a->flushPending();
    if (applied) ++refreshCount_;
}

void Gui::paintNow() {
    // The notices of panels just loaded or shown may still wait in the queue; applying the
    // model's state again is harmless.
    for (int h : read::panels())
        if (PanelArea* a = ensureArea(h)) a->applyPanel(read::panel(h));
    refresh();
    std::vector<QPointer<PanelWindow>> shown;
    for (auto& [h, w] : windows_)
        if (w && w->isVisible()) shown.push_back(w);
    modelHeld_ = true;
    // Let the window system map the windows; their first paint needs it.
    QElapsedTimer t;
    t.start();
    const auto exposed = [&] {
        for (auto& w : shown)
            if (w && w->windowHandle() && !w->windowHandle()->isExposed()) return false;
        return true;
    };
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
    } while (!exposed() && t.elapsed() < 500);
    for (auto& w : shown)
        if (w) w->repaint();
    modelHeld_ = false;
    if (modelDue_) {
        modelDue_ = false;
        wakePending_.store(false);
        wakeModel();
    }
}

// ---- the operator's mouse and keys ----

bool Gui::eventFilter(QObject* obj, QEvent* ev) {
    const QEvent::Type t = ev->type();
    if (t == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        // Once per key: at the widget Qt gives it to first.
        QWidget* fw = QApplication::focusWidget();
        if (fw ? w != fw : !w->isWindow()) return false;
        PanelArea* a = areaOf(w);
        if (!a) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (const int key = modelKey(ke->key(), ke->modifiers(), ke->text()))
            input::keyPress(a->handle(), key);
        // Esc closes a dialog as its close box does; the main window (it has the menu bar)
        // and the panels inside it are never closed by a stray key.
        if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier)
            if (auto* pw = dynamic_cast<PanelWindow*>(w->window()); pw && pw->menuBarHandle() == 0)
                input::closePanel(pw->area()->handle());
        return false;
    }
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
        t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove) {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        auto* me = static_cast<QMouseEvent*>(ev);
        if (t != QEvent::MouseMove) {
            // The same press passes each parent in turn: count it once.
            if (me->timestamp() == lastMouseStamp_ && t == lastMouseType_) return false;
            lastMouseStamp_ = me->timestamp();
            lastMouseType_ = t;
        }
        PanelArea* a = areaOf(w);
        if (!a) return false;
        if (t == QEvent::MouseMove && w != a && !hostOf(w, a)) return false;
        const QPoint pos = w->mapTo(a, me->position().toPoint());
        const bool left = me->buttons() & Qt::LeftButton, right = me->buttons() & Qt::RightButton;
        input::mouseMove(a->handle(), pos.x(), pos.y(), left, right);
        if (t == QEvent::MouseButtonPress) {
            CtrlHost* h = hostOf(w, a);
            const int ctrl = h ? h->ctrl() : 0;
            if (me->button() == Qt::LeftButton)
                input::leftClick(a->handle(), ctrl, pos.x(), pos.y());
            if (me->button() == Qt::RightButton)
                input::rightClick(a->handle(), ctrl, pos.x(), pos.y());
        }
        return false;
    }
    if (t == QEvent::FocusIn) {
        auto* w = qobject_cast<QWidget*>(obj);
        PanelArea* a = w ? areaOf(w) : nullptr;
        CtrlHost* h = a ? hostOf(w, a) : nullptr;
        if (h && a->state().activeCtrl != h->ctrl()) input::focus(a->handle(), h->ctrl());
        return false;
    }
    return false;
}

// ---- keys ----

int modelKey(int k, Qt::KeyboardModifiers m, const QString& text) {
    int flags = 0;
    if (m & Qt::ShiftModifier) flags |= KEY_SHIFT_FLAG;
    if (m & Qt::ControlModifier) flags |= KEY_CTRL_FLAG;
    if (m & Qt::AltModifier) flags |= KEY_ALT_FLAG;
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KEY_ENTER | flags;
    case Qt::Key_Escape:
        return KEY_ESC | flags;
    case Qt::Key_Tab:
        return KEY_TAB | flags;
    case Qt::Key_Backtab:
        return KEY_TAB | flags | KEY_SHIFT_FLAG;
    case Qt::Key_Backspace:
        return KEY_BACKSPACE | flags;
    case Qt::Key_Delete:
        return KEY_DELETE | flags;
    case Qt::Key_Up:
        return KEY_UP | flags;
    case Qt::Key_Down:
        return KEY_DOWN | flags;
    case Qt::Key_Left:
        return KEY_LEFT | flags;
    case Qt::Key_Right:
        return KEY_RIGHT | flags;
    case Qt::Key_PageUp:
        return KEY_PAGE_UP | flags;
    case Qt::Key_PageDown:
        return KEY_PAGE_DOWN | flags;
    case Qt::Key_Home:
        return KEY_HOME | flags;
    case Qt::Key_End:
        return KEY_END | flags;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return 0;
    default:
        break;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return keyF(k - Qt::Key_F1 + 1) | flags;
    const bool command = m & (Qt::ControlModifier | Qt::AltModifier);
    if (!command && text.size() == 1) {
        const char16_t ch = text.at(0).unicode();
        const int b = ch >= 0x20 && ch != 0x7F ? unicodeToCp1252(ch) : -1;
        // A typed character carries its case itself, so Shift is not added.
        if (b >= 0x20) return b;
    }
    if (command) {
        flags &= ~KEY_SHIFT_FLAG;
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return ((m & Qt::ShiftModifier) ? k : k + ('a' - 'A')) | flags;
        if (k >= 0x20 && k < 0x7F) return k | flags;
    }
    return 0;
}

} // namespace ui::qt
