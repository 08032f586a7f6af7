// Per-thread event loops: a queue of events for the panels a thread owns and the schedule of
// their timers. A loop runs only on its own thread; other threads post to it and switch its
// timers, taking the loop's lock for a moment and never waiting for the loop itself.

#include "platform/ui/model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace ui::detail {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Guards both the registry and nextLoopId. ~Loop takes it as well, so code holding this mutex must
// not drop the last reference to a loop.
std::mutex loopsMutex;
std::map<int, std::weak_ptr<Loop>>& loops() {
    static std::map<int, std::weak_ptr<Loop>> m;
    return m;
}
int nextLoopId = 1;

// Ends the thread's loop when the thread ends: its panels then get no more events or ticks.
struct ThreadLoop {
    std::shared_ptr<Loop> loop;
    ~ThreadLoop() {
        if (loop) loop->threadExited();
    }
};
thread_local ThreadLoop tlsLoop;

} // namespace

// Builds the loop on a thread's first call and returns the same one afterwards. The clock is given
// a bare pointer, so threadExited has to detach it before the thread lets go of its reference.
std::shared_ptr<Loop> currentLoop() {
    if (!tlsLoop.loop) {
        int id;
        {
            std::lock_guard lk(loopsMutex);
            id = nextLoopId++;
        }
        auto l = std::make_shared<Loop>(id);
        {
            std::lock_guard lk(loopsMutex);
            loops()[id] = l;
        }
        tlsLoop.loop = l;
        clk::detail::attach(l.get());
        clk::detail::setCurrentParticipant(l.get());
    }
    return tlsLoop.loop;
}

std::shared_ptr<Loop> findLoop(int id) {
    std::lock_guard lk(loopsMutex);
    auto it = loops().find(id);
    return it == loops().end() ? nullptr : it->second.lock();
}

Loop::Loop(int id) : id_(id), thread_(std::this_thread::get_id()) {}

Loop::~Loop() {
    std::lock_guard lk(loopsMutex);
    loops().erase(id_);
}

// The object can outlive its thread through references held elsewhere, such as a menu bar's. With
// alive_ cleared under the lock, later post and addTimer calls do nothing and the emptied queue
// stays empty.
void Loop::threadExited() {
    {
        std::lock_guard lk(m_);
        alive_ = false;
        queue_.clear();
        timers_.clear();
    }
    clk::detail::detach(this);
    clk::detail::setCurrentParticipant(nullptr);
}

void Loop::notifyWaiters() {
    std::function<void()> hook;
    {
        std::lock_guard lk(m_);
        // The hook is copied out and called without the lock, so it can call back into this loop.
        // It runs on the thread that made the change, which may not be the loop's own.
        hook = wakeHook_;
    }
    if (hook) hook();
    clk::detail::notifyChange();
}

void Loop::post(Event e) {
    {
        std::lock_guard lk(m_);
        if (!alive_) return;
        queue_.push_back(std::move(e));
    }
    cv_.notify_all();
    notifyWaiters();
}

void Loop::addTimer(int panel, int ctrl, double interval, bool enabled) {
    {
        std::lock_guard lk(m_);
        if (!alive_) return;
        Timer t;
        t.panel = panel;
        t.ctrl = ctrl;
        t.interval = interval;
        t.enabled = enabled;
        t.base = clk::timer();
        t.order = timerOrder_++;
        timers_[{panel, ctrl}] = t;
    }
    cv_.notify_all();
    notifyWaiters();
}

void Loop::setTimer(int panel, int ctrl, double interval, bool enabled) {
    {
        std::lock_guard lk(m_);
        auto it = timers_.find({panel, ctrl});
        if (it == timers_.end()) return;
        Timer& t = it->second;
        // Enabling a stopped timer or changing its interval starts a full interval from now.
        // Repeating the current settings leaves base and k alone, so a caller that does so often
        // cannot hold off the next tick.
        const bool rebase = (enabled && !t.enabled) || interval != t.interval;
        t.interval = interval;
        t.enabled = enabled;
        if (rebase) {
            t.base = clk::timer();
            t.k = 0;
        }
    }
    cv_.notify_all();
    notifyWaiters();
}

bool Loop::timerEnabled(int panel, int ctrl, double* interval) {
    std::lock_guard lk(m_);
    auto it = timers_.find({panel, ctrl});
    if (it == timers_.end()) return false;
    if (interval) *interval = it->second.interval;
    return it->second.enabled;
}

// Returns -1 for a timer that is unknown, disabled or without a positive interval. With base 10,
// interval 0.5 and k 2 the result is 10 + 3 * 0.5 = 11.5.
double Loop::timerNextTick(int panel, int ctrl) {
    std::lock_guard lk(m_);
    auto it = timers_.find({panel, ctrl});
    if (it == timers_.end() || !it->second.enabled || !(it->second.interval > 0)) return -1.0;
    const Timer& t = it->second;
    return t.base + static_cast<double>(t.k + 1) * t.interval;
}

void Loop::removeTimers(int panel) {
    std::lock_guard lk(m_);
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == panel ? timers_.erase(it) : std::next(it);
}

void Loop::removeTimer(int panel, int ctrl) {
    std::lock_guard lk(m_);
    timers_.erase({panel, ctrl});
}

// Holds an event back while a callback for the same type, handle and control is running, so a
// handler that pumps the loop is not re-entered for its own target. The event code is not
// compared: a different event for that control waits too.
bool Loop::dispatchableLocked(std::size_t i) const {
    const Event& e = queue_[i];
    if (e.type == Event::Call) return true;
    for (const Target& t : active_)
        if (t.type == e.type && t.handle == e.handle && t.ctrl == e.ctrl) return false;
    return true;
}

int Loop::findEventLocked() const {
    for (std::size_t i = 0; i < queue_.size(); ++i)
        if (dispatchableLocked(i)) return static_cast<int>(i);
    return -1;
}

// The most overdue timer wins, so a short interval cannot starve a long one; equal deadlines go to
// the timer added first. Skipping timers with inTick set keeps nested pumping from re-entering a
// tick. The test !(interval > 0) rejects NaN as well as zero.
Loop::Timer* Loop::dueTimerLocked(double t) {
    Timer* best = nullptr;
    double bestDeadline = kNever;
    for (auto& [key, tm] : timers_) {
        if (!tm.enabled || tm.inTick || !(tm.interval > 0)) continue;
        double d = tm.base + static_cast<double>(tm.k + 1) * tm.interval;
        if (d > t) continue;
        if (!best || d < bestDeadline || (d == bestDeadline && tm.order < best->order)) {
            best = &tm;
            bestDeadline = d;
        }
    }
    return best;
}

double Loop::nextDeadlineLocked() const {
    double next = kNever;
    for (const auto& [key, tm] : timers_)
        if (tm.enabled && !tm.inTick && tm.interval > 0)
            next = std::min(next, tm.base + static_cast<double>(tm.k + 1) * tm.interval);
    return next;
}

// Delivers at most one thing: a deliverable event if there is one, otherwise a due tick. The lock
// covers the choice and the bookkeeping but not the callback, which may therefore post, change
// timers or start a nested run.
bool Loop::runOne() {
    Event ev;
    Timer* tm = nullptr;
    int tickPanel = 0, tickCtrl = 0;
    {
        std::lock_guard lk(m_);
        if (!alive_) return false;
        int i = findEventLocked();
        if (i >= 0) {
            ev = std::move(queue_[i]);
            queue_.erase(queue_.begin() + i);
            active_.push_back({ev.type, ev.handle, ev.ctrl});
            ++busy_;
        } else {
            const double now = clk::timer();
            tm = dueTimerLocked(now);
            if (!tm) return false;
            // Fixed rate: the next deadline stays on the grid base + k * interval; deadlines
            // already passed are skipped, never delivered as a burst.
            long long k = tm->k + 1;
            // With base 0, interval 1, k 0 and now 3.5, k starts at 1 and behind is 3, so k
            // becomes 3. One tick stands for the deadlines 1 to 3, and the next falls at 4.
            long long behind = static_cast<long long>(std::floor((now - tm->base) / tm->interval));
            if (behind > k) k = behind;
            while (tm->base + static_cast<double>(k + 1) * tm->interval <= now)
                ++k;
            tm->k = k;
            tm->inTick = true;
            tickPanel = tm->panel;
            tickCtrl = tm->ctrl;
            ++busy_;
        }
    }
    if (tm) {
        deliver(Event{Event::Ctrl, tickPanel, tickCtrl, EVENT_TIMER_TICK, 0, 0, {}});
        std::lock_guard lk(m_);
        // The callback may have removed the timer, so it is looked up again by key; tm must not be
        // dereferenced after the lock was released.
        auto it = timers_.find({tickPanel, tickCtrl});
        if (it != timers_.end()) it->second.inTick = false;
        --busy_;
    } else {
        deliver(ev);
        std::lock_guard lk(m_);
        // Nested calls add and remove entries in stack order, so the search starts at the back.
        // std::next(it).base() is the forward iterator to the element that the reverse iterator
        // denotes, as erase needs.
        for (auto it = active_.rbegin(); it != active_.rend(); ++it)
            if (it->type == ev.type && it->handle == ev.handle && it->ctrl == ev.ctrl) {
                active_.erase(std::next(it).base());
                break;
            }
        --busy_;
    }
    clk::detail::notifyChange();
    return true;
}

// Targets are looked up at delivery, so events for a bar, panel or control that has gone are
// dropped. Callback, data and name are copied under the owner's lock and used after its release,
// so the callback can work on its own panel.
void Loop::deliver(const Event& e) {
    if (e.type == Event::Call) {
        if (e.fn) e.fn();
        return;
    }
    if (e.type == Event::Menu) {
        auto bar = findMenuBar(e.handle);
        if (!bar) return;
        MenuCallback fn = nullptr;
        void* data = nullptr;
        std::string name;
        {
            std::lock_guard lk(bar->m);
            auto it = bar->callbacks.find(e.ctrl);
            if (!bar->alive || it == bar->callbacks.end()) return;
            if (!it->second.fn && !it->second.name.empty())
                it->second.fn = resolveMenu(it->second.name);
            fn = it->second.fn;
            data = it->second.data;
            name = it->second.name;
        }
        if (fn)
            fn(e.handle, e.ctrl, data, e.data1);
        else if (!name.empty())
            warnUnbound(name);
        return;
    }
    auto p = findPanel(e.handle);
    if (!p) return;
    if (e.type == Event::PanelEv) {
        PanelCallback fn = nullptr;
        void* data = nullptr;
        std::string name;
        {
            std::lock_guard lk(p->m);
            if (!p->alive) return;
            if (!p->cb && !p->cbName.empty()) p->cb = resolvePanel(p->cbName);
            fn = p->cb;
            data = p->cbData;
            name = p->cbName;
        }
        if (fn)
            fn(e.handle, e.event, data, e.data1, e.data2);
        else if (!name.empty())
            warnUnbound(name);
        return;
    }
    CtrlCallback fn = nullptr;
    void* data = nullptr;
    std::string name;
    {
        std::lock_guard lk(p->m);
        Control* c = p->alive ? p->find(e.ctrl) : nullptr;
        if (!c) return;
        if (!c->cb && !c->cbName.empty()) c->cb = resolveCtrl(c->cbName);
        fn = c->cb;
        data = c->cbData;
        name = c->cbName;
    }
    if (fn)
        fn(e.handle, e.ctrl, e.event, data, e.data1, e.data2);
    else if (!name.empty())
        warnUnbound(name);
}

// Calls can nest: each pushes its own quit flag and ends when that one is set. The flag is tested
// before each runOne, so events still queued at that moment stay for whoever pumps next.
int Loop::run() {
    std::function<int()> hook;
    {
        std::lock_guard lk(m_);
        hook = runHook_;
    }
    if (hook) return hook();
    std::size_t level;
    {
        std::lock_guard lk(m_);
        quitFlags_.push_back({false, 0});
        level = quitFlags_.size() - 1;
    }
    for (;;) {
        {
            std::lock_guard lk(m_);
            if (quitFlags_[level].first) break;
        }
        if (runOne()) continue;
        std::unique_lock lk(m_);
        auto ready = [&] {
            return quitFlags_[level].first || findEventLocked() >= 0 ||
                   dueTimerLocked(clk::timer()) != nullptr;
        };
        if (ready()) continue;
        if (clk::isVirtual()) {
            // Under a virtual clock a real-time timeout would say nothing about the next deadline,
            // so this wait depends on a notification, for instance from post, setTimer or wake.
            cv_.wait(lk, [&] { return ready() || !clk::isVirtual(); });
        } else {
            double next = nextDeadlineLocked();
            if (next == kNever) {
                // A timer enabled meanwhile is not due yet, but its deadline must end this wait.
                cv_.wait(lk, [&] {
                    return ready() || clk::isVirtual() || nextDeadlineLocked() != kNever;
                });
            } else {
                double wait = std::max(0.0, next - clk::timer());
                // With next at 12.0 and the clock at 11.7 this sleeps for up to 0.3 s. An early or
                // spurious wake-up is harmless, as the loop judges everything afresh.
                cv_.wait_for(lk, std::chrono::duration<double>(wait));
            }
        }
    }
    std::lock_guard lk(m_);
    int code = quitFlags_[level].second;
    quitFlags_.pop_back();
    return code;
}

// Ends the innermost run; a second call before it returns replaces the code. With no hook and no
// run active the request is dropped, not kept for a later run.
void Loop::quit(int code) {
    std::function<void(int)> hook;
    {
        std::lock_guard lk(m_);
        hook = quitHook_;
        if (!hook && !quitFlags_.empty()) quitFlags_.back() = {true, code};
    }
    if (hook) hook(code);
    cv_.notify_all();
}

int Loop::processPending() {
    int n = 0;
    // Bounded: a timer whose interval is shorter than its callback must not keep us here.
    while (n < 10000 && runOne())
        ++n;
    return n;
}

// Returns -1 when no timer is waiting and 0 when a deadline has already passed. With the clock at
// 5.0 and a deadline of 5.25 it returns 0.25.
double Loop::dispatchPending() {
    processPending();
    std::lock_guard lk(m_);
    double next = nextDeadlineLocked();
    return next == kNever ? -1.0 : std::max(0.0, next - clk::timer());
}

int Loop::pendingCount() {
    std::lock_guard lk(m_);
    return static_cast<int>(queue_.size());
}

void Loop::setWakeHook(std::function<void()> f) {
    std::lock_guard lk(m_);
    wakeHook_ = std::move(f);
}

void Loop::setRunHook(std::function<int()> run, std::function<void(int)> quit) {
    std::lock_guard lk(m_);
    runHook_ = std::move(run);
    quitHook_ = std::move(quit);
}

double Loop::nextDeadline() {
    std::lock_guard lk(m_);
    return nextDeadlineLocked();
}

bool Loop::hasWork(double t) {
    std::lock_guard lk(m_);
    if (!alive_) return false;
    // On the loop's own thread a running callback is the caller itself, not pending work.
    const bool running = busy_ > 0 && std::this_thread::get_id() != thread_;
    return running || findEventLocked() >= 0 || dueTimerLocked(t) != nullptr;
}

// A loop checking its wait condition holds the lock until it sleeps. Taking the lock here first
// keeps the notification from falling between that check and the sleep, where it would be lost.
void Loop::wake() {
    { std::lock_guard lk(m_); }
    cv_.notify_all();
}

void Loop::runPending() {
    processPending();
}

// Deadlines reckoned on the old clock mean nothing on the new one, so each timer starts over: with
// interval 2 and the new clock at 0, the next tick is at 2.
void Loop::clockSwitched() {
    std::lock_guard lk(m_);
    const double now = clk::timer();
    for (auto& [key, tm] : timers_) {
        tm.base = now;
        tm.k = 0;
    }
    cv_.notify_all();
}

} // namespace ui::detail
