#pragma once
// The program's one source of time: a monotonic timer, delays, and the wall-clock date and time
// texts. Tests replace it by a virtual clock that they advance by hand, which also drives the
// timer controls of every event loop, so hours of bench time run in milliseconds.

#include <string>

namespace clk {

// Seconds since an arbitrary start, monotonic, always above 0.
double timer();

// Blocks only the calling thread. Under the virtual clock the call returns once virtual time
// has reached the end of the delay; on the driving thread (the one that installed the virtual
// clock) it advances virtual time itself, letting the other threads' loops run their ticks.
void delay(double seconds);

struct DateTime {
    int year = 2000, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0; // 24-hour clock
};

// Local wall-clock time (virtual wall time under the virtual clock).
DateTime now();
// "MM-DD-YYYY"
std::string dateString();
// "HH:MM:SS", 24-hour
std::string timeString();
// Same texts for a given moment.
std::string dateString(const DateTime& t);
std::string timeString(const DateTime& t);
// English month name, 1 = "January"; "" outside 1..12.
const char* monthName(int month);

// ---- virtual clock (tests) ----

// Switches to virtual time. timer() starts at startSeconds and the wall clock at wallStart; both
// move only through advance() or a delay on the driving thread. The calling thread becomes the
// driving thread: only it may call advance() and settle().
void useVirtualClock(double startSeconds = 1.0,
                     const DateTime& wallStart = DateTime{2024, 3, 5, 14, 7, 9});
// Back to real time.
void useRealClock();
bool isVirtual();
// True on the thread that drives the virtual clock.
bool isDrivingThread();

// Moves virtual time forward by `seconds`, stepping through every timer deadline and every
// delay end on the way, in order. At each step it waits until every event loop has run what is
// due (and whatever that posted), running the driving thread's own loop itself. When it returns,
// every tick up to the new time has run in its own thread.
void advance(double seconds);
// advance(0): lets every loop finish what is pending at the current virtual time.
void settle();

// ---- hooks for event loops (used by platform/ui, not by the program) ----
namespace detail {

// An event loop as the virtual clock sees it. Calls come with the clock's lock held, so an
// implementation takes only its own short lock and never calls back into the clock.
class Participant {
  public:
    virtual ~Participant() = default;
    // Earliest virtual time at which a timer of this loop falls due; a huge value when none.
    virtual double nextDeadline() = 0;
    // True while the loop has something to do at virtual time t: queued events, a due timer, or
    // a callback still running.
    virtual bool hasWork(double t) = 0;
    // Virtual time has moved: re-check deadlines.
    virtual void wake() = 0;
    // Driving thread only, called without the clock's lock: run everything due now, inline.
    virtual void runPending() = 0;
    // The clock was switched between real and virtual time: re-base the timers on timer().
    virtual void clockSwitched() = 0;
};

void attach(Participant* p);
void detach(Participant* p);
// The participant whose loop runs on the calling thread (nullptr for none).
void setCurrentParticipant(Participant* p);
Participant* currentParticipant();
// A participant's state changed (event posted, callback finished): lets a waiting advance()
// look again. Never called with the participant's own lock held.
void notifyChange();
// Current virtual time (meaningful only while the virtual clock is in use).
double virtualNow();

} // namespace detail

} // namespace clk
