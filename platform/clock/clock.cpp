// The platform clock. Real time comes from std::chrono::steady_clock and localtime_r. Virtual
// time is one double behind a mutex; advance() steps it from deadline to deadline and, at each
// step, waits until every event loop (a Participant) has nothing left to do at that time.

#include "platform/clock/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace clk {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// Lives on the stack of the thread inside delay(). The list holds only a pointer, so delay() must
// erase it under the lock before it returns.
struct Sleeper {
    double until;
    detail::Participant* owner; // loop of the sleeping thread, or nullptr
};

// The mutex guards the lists and the wall-clock start. The two atomics are written with it held
// but can be read without it, so timer() never blocks and can be called from clockSwitched(),
// which runs under the lock.
struct State {
    std::mutex m;
    std::condition_variable cv;
    std::atomic<bool> virt{false};
    std::atomic<double> now{1.0};
    double startSeconds = 1.0;
    long long wallStart = 0; // seconds since 1970-01-01 of the virtual wall clock at start
    std::thread::id driver;
    std::vector<detail::Participant*> parts;
    std::vector<Sleeper*> sleepers;
};

State& st() {
    static State s;
    return s;
}

thread_local detail::Participant* tlsParticipant = nullptr;

const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int y, int m, int d) {
    // January and February count as the end of the previous year, so the leap day falls last. For
    // 1970-01-01: y = 1969, doy = 306, doe = 135080, era = 4, and 4 * 146097 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here (0 to 11), so 10 and 11 are January and February and belong to
    // the next civil year, which the last line adds.
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

long long toEpochSeconds(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400LL + t.hour * 3600LL + t.minute * 60LL +
           t.second;
}

DateTime fromEpochSeconds(long long s) {
    DateTime t;
    // Rounds down for times before 1970 as well: -1 gives day -1 and rest 86399, which is 23:59:59
    // on 1969-12-31. Plain division would leave a negative time of day.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// Everyone but `own` has nothing to do at the current time, or waits for a later time.
bool othersQuiescent(State& s, detail::Participant* own) {
    // Call with the lock held. A sleeper whose time has come but which is still listed has not run
    // yet, so time must not move past it.
    const double t = s.now.load();
    for (Sleeper* sl : s.sleepers)
        if (sl->until <= t && sl->owner != own) return false; // about to wake
    for (detail::Participant* p : s.parts) {
        if (p == own) continue;
        bool asleep = false;
        // A loop whose thread sits in a delay counts as quiet even if its callback is unfinished.
        // That callback can only finish once time moves, so waiting for it would hang the clock.
        for (Sleeper* sl : s.sleepers)
            if (sl->owner == p && sl->until > t) asleep = true;
        if (!asleep && p->hasWork(t)) return false;
    }
    return true;
}

// Lets every loop finish what is due at the current virtual time. The driving thread's own
// loop is run inline unless the driving thread is itself inside a delay.
void settleNow(State& s, detail::Participant* own, bool runOwn) {
    for (;;) {
        // Runs before the lock is taken, because a callback may post events, and notifyChange()
        // locks the same mutex.
        if (own && runOwn) own->runPending();
        std::unique_lock lk(s.m);
        bool done = false;
        s.cv.wait(lk, [&] {
            // Own work is tested before the others' quiet, so an event that another thread posts
            // to the driving loop is run in a further round instead of being left behind.
            if (own && runOwn && own->hasWork(s.now.load())) return true;
            if (othersQuiescent(s, own)) {
                done = true;
                return true;
            }
            return false;
        });
        if (done) return;
    }
}

// Only times strictly after t count, so each step moves forward; whatever was due at t has been
// settled already. When the driver is blocked in a delay its own timers cannot run, so they must
// not create steps.
double nextDeadlineAfter(State& s, double t, detail::Participant* own, bool ownBlocked) {
    double next = kNever;
    for (detail::Participant* p : s.parts) {
        if (p == own && ownBlocked) continue;
        double d = p->nextDeadline();
        if (d > t) next = std::min(next, d);
    }
    for (Sleeper* sl : s.sleepers)
        if (sl->until > t) next = std::min(next, sl->until);
    return next;
}

void advanceImpl(double seconds, bool fromDelay) {
    State& s = st();
    if (std::this_thread::get_id() != s.driver) {
        std::fprintf(stderr, "clk::advance called from a thread that does not drive the clock\n");
        return;
    }
    detail::Participant* own = tlsParticipant;
    const bool runOwn = !fromDelay;
    // A negative or NaN argument gives a target equal to the current time, which only settles.
    const double target = s.now.load() + std::max(0.0, seconds);
    for (;;) {
        // Settling comes before the target test, so ticks due exactly at the target still run.
        // From 1.0 with a 0.1 s timer, advance(0.25) settles at 1.0, 1.1, 1.2 and 1.25.
        settleNow(s, own, runOwn);
        std::unique_lock lk(s.m);
        const double t = s.now.load();
        if (t >= target) return;
        double next = std::min(target, nextDeadlineAfter(s, t, own, fromDelay));
        s.now.store(next);
        for (detail::Participant* p : s.parts)
            p->wake();
        s.cv.notify_all();
    }
}

} // namespace

double timer() {
    State& s = st();
    if (s.virt.load(std::memory_order_acquire)) return s.now.load();
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - kProcessStart;
    return 1.0 + d.count();
}

void delay(double seconds) {
    // Written as a negation so that NaN returns at once too.
    if (!(seconds > 0)) return;
    State& s = st();
    if (!s.virt.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return;
    }
    // The driver cannot wait for time that only it moves, so it steps the clock itself.
    if (std::this_thread::get_id() == s.driver) {
        advanceImpl(seconds, true);
        return;
    }
    std::unique_lock lk(s.m);
    Sleeper me{s.now.load() + seconds, tlsParticipant};
    s.sleepers.push_back(&me);
    // The driver may be waiting for this thread's loop to go quiet; now that it is asleep, the
    // driver has to look again.
    s.cv.notify_all();
    s.cv.wait(lk, [&] { return s.now.load() >= me.until || !s.virt.load(); });
    // Until this entry is gone the driver sees a sleeper about to wake and holds time still, hence
    // the second notify after the erase.
    s.sleepers.erase(std::find(s.sleepers.begin(), s.sleepers.end(), &me));
    s.cv.notify_all();
}

DateTime now() {
    State& s = st();
    if (s.virt.load(std::memory_order_acquire)) {
        std::lock_guard lk(s.m);
        double elapsed = s.now.load() - s.startSeconds;
        // The wall clock moves in whole seconds: started at 1.0 and now at 3.7, it has gained 2 s.
        return fromEpochSeconds(s.wallStart + static_cast<long long>(std::floor(elapsed)));
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string dateString(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
    return buf;
}

std::string timeString(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string dateString() {
    return dateString(now());
}
std::string timeString() {
    return timeString(now());
}

const char* monthName(int month) {
    static const char* const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

void useVirtualClock(double startSeconds, const DateTime& wallStart) {
    State& s = st();
    std::lock_guard lk(s.m);
    s.startSeconds = startSeconds > 0 ? startSeconds : 1.0;
    s.now.store(s.startSeconds);
    s.wallStart = toEpochSeconds(wallStart);
    s.driver = std::this_thread::get_id();
    // Stored after the time and before clockSwitched(), so a thread that sees the flag also sees
    // the new time, and loops re-base on virtual time.
    s.virt.store(true, std::memory_order_release);
    for (detail::Participant* p : s.parts)
        p->clockSwitched();
    s.cv.notify_all();
}

void useRealClock() {
    State& s = st();
    std::lock_guard lk(s.m);
    if (!s.virt.load()) return;
    s.virt.store(false, std::memory_order_release);
    s.driver = std::thread::id();
    for (detail::Participant* p : s.parts)
        p->clockSwitched();
    s.cv.notify_all(); // virtual sleepers return at once
}

bool isVirtual() {
    return st().virt.load(std::memory_order_acquire);
}

bool isDrivingThread() {
    State& s = st();
    std::lock_guard lk(s.m);
    return s.virt.load() && s.driver == std::this_thread::get_id();
}

void advance(double seconds) {
    if (!isVirtual()) return;
    advanceImpl(seconds, false);
}

void settle() {
    advance(0.0);
}

namespace detail {

void attach(Participant* p) {
    State& s = st();
    std::lock_guard lk(s.m);
    s.parts.push_back(p);
}

void detach(Participant* p) {
    State& s = st();
    std::lock_guard lk(s.m);
    s.parts.erase(std::remove(s.parts.begin(), s.parts.end(), p), s.parts.end());
    // The thread may still be asleep when its loop goes away; clearing the owner keeps the entry
    // from pointing at a destroyed object.
    for (Sleeper* sl : s.sleepers)
        if (sl->owner == p) sl->owner = nullptr;
    s.cv.notify_all();
}

void setCurrentParticipant(Participant* p) {
    tlsParticipant = p;
}
Participant* currentParticipant() {
    return tlsParticipant;
}

void notifyChange() {
    State& s = st();
    if (!s.virt.load(std::memory_order_acquire)) return;
    // Locking before the notify closes the gap between a waiter's test and its sleep, in which the
    // wake-up would be lost.
    std::lock_guard lk(s.m);
    s.cv.notify_all();
}

double virtualNow() {
    return st().now.load();
}

} // namespace detail

} // namespace clk
