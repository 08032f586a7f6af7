// Event loops and timers across the two threads, under the virtual clock.

#include "fixture.h"

#include <atomic>
#include <cmath>
#include <condition_variable>

using namespace uitest;

namespace {

class Loops : public ModelTest {};

std::vector<double> tickTimes(int panel, int ctrl) {
    std::vector<double> t;
    for (const Seen& s : seenOf(ui::EVENT_TIMER_TICK))
        if (s.handle == panel && s.ctrl == ctrl) t.push_back(s.time);
    return t;
}

void expectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << "tick " << i;
}

TEST_F(Loops, CallbacksRunInTheThreadThatLoadedThePanel) {
    testsupport::LoopThread comm;
    int commPanel = 0;
    comm.run([&] { commPanel = load(2); });
    int mainPanel = load(1);
    ui::installCtrlCallback(commPanel, 2, ui::findCtrlCallback("CTRL_CB"), nullptr);
    commit(commPanel, 2, 1.0); // from the test (main) thread onto the comm panel
    commit(mainPanel, 2, 1.0);
    advance(0.1); // the comm panel's timer 3 is enabled in the file
    for (const Seen& s : seen()) {
        if (s.handle == commPanel)
            EXPECT_EQ(s.thread, comm.threadId()) << "event " << s.event;
        else
            EXPECT_EQ(s.thread, std::this_thread::get_id()) << "event " << s.event;
    }
    EXPECT_EQ(tickTimes(commPanel, 3).size(), 1u);
    EXPECT_EQ(seenOf(ui::EVENT_COMMIT).size(), 2u);
}

TEST_F(Loops, TimersTickAtAFixedRateInDeadlineOrder) {
    int p = load(1);
    ui::setCtrlAttribute(p, 11, ui::ATTR_ENABLED, 1); // 0.1 s
    ui::setCtrlAttribute(p, 12, ui::ATTR_ENABLED, 1); // 0.25 s
    const double t0 = clk::timer();
    advance(0.5);
    std::vector<int> order;
    for (const Seen& s : seenOf(ui::EVENT_TIMER_TICK))
        order.push_back(s.ctrl);
    // At 0.5 both fall due: the one enabled first goes first; they never overlap.
    EXPECT_EQ(order, (std::vector<int>{11, 11, 12, 11, 11, 11, 12}));
    auto fast = tickTimes(p, 11);
    expectTimes(fast, {t0 + 0.1, t0 + 0.2, t0 + 0.3, t0 + 0.4, t0 + 0.5});
}

TEST_F(Loops, ALateTickIsNotMadeUpWithABurst) {
    testsupport::LoopThread comm;
    int p = 0;
    comm.run([&] { p = load(2); }); // timer 3, 0.1 s, enabled
    std::atomic<bool> slowOnce{true};
    onEvent([&](const Seen& s) {
        if (s.event == ui::EVENT_TIMER_TICK && slowOnce.exchange(false))
            clk::delay(0.35); // the tick itself takes 0.35 s
    });
    const double t0 = clk::timer();
    advance(0.8);
    // The tick at 0.1 runs until 0.45: one late tick follows at once, the other missed
    // deadlines (0.3, 0.4) are dropped, and the grid resumes at 0.5.
    expectTimes(tickTimes(p, 3), {t0 + 0.1, t0 + 0.45, t0 + 0.5, t0 + 0.6, t0 + 0.7, t0 + 0.8});
}

TEST_F(Loops, NoTickAfterDisableReturnsEvenFromTheOtherThread) {
    testsupport::LoopThread comm;
    int p = 0;
    comm.run([&] { p = load(2); });
    advance(1.0);
    ASSERT_EQ(tickTimes(p, 3).size(), 10u);
    ASSERT_EQ(ui::setCtrlAttribute(p, 3, ui::ATTR_ENABLED, 0), ui::OK); // from the main thread
    advance(1.0);
    EXPECT_EQ(tickTimes(p, 3).size(), 10u);
    EXPECT_EQ(attr(p, 3, ui::ATTR_ENABLED), 0);

    // Disabled from inside its own tick: that tick was the last.
    ui::setCtrlAttribute(p, 3, ui::ATTR_ENABLED, 1);
    onEvent([](const Seen& s) {
        if (s.event == ui::EVENT_TIMER_TICK)
            ui::setCtrlAttribute(s.handle, s.ctrl, ui::ATTR_ENABLED, 0);
    });
    advance(1.0);
    EXPECT_EQ(tickTimes(p, 3).size(), 11u);
}

TEST_F(Loops, IntervalChangeRestartsTheGrid) {
    int p = load(1);
    ui::setCtrlAttribute(p, 11, ui::ATTR_ENABLED, 1);
    advance(0.15);
    const double t = clk::timer();
    ASSERT_EQ(ui::setCtrlAttribute(p, 11, ui::ATTR_INTERVAL, 0.05), ui::OK);
    EXPECT_EQ(attrNum(p, 11, ui::ATTR_INTERVAL), 0.05);
    advance(0.1);
    auto ticks = tickTimes(p, 11);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[1], t + 0.05, 1e-9);
    EXPECT_NEAR(ticks[2], t + 0.10, 1e-9);
}

TEST_F(Loops, ProcessSystemEventsNeverReentersTheRunningCallback) {
    int p = load(1);
    std::atomic<int> depth{0}, maxDepth{0}, commits{0};
    onEvent([&](const Seen& s) {
        if (s.event != ui::EVENT_COMMIT || s.ctrl != 3) return;
        int d = ++depth;
        maxDepth = std::max(maxDepth.load(), d);
        if (commits++ == 0) {
            ui::input::commit(s.handle, 3); // the operator presses again meanwhile
            ui::setCtrlAttribute(s.handle, 11, ui::ATTR_ENABLED, 1);
            for (int i = 0; i < 5; ++i) {
                clk::delay(0.1);
                ui::processSystemEvents(); // the timer runs here, the second press waits
            }
        }
        --depth;
    });
    press(p, 3);
    EXPECT_EQ(commits.load(), 2);
    EXPECT_EQ(maxDepth.load(), 1);
    EXPECT_EQ(tickTimes(p, 11).size(), 5u);
}

TEST_F(Loops, UnderTheRealClockTheLoopSleepsUntilTheNextTick) {
    clk::useRealClock();
    testsupport::LoopThread comm;
    int p = 0;
    comm.run([&] { p = load(2); }); // 0.1-s timer, enabled
    clk::delay(0.35);
    comm.run([&] { ui::setCtrlAttribute(p, 3, ui::ATTR_ENABLED, 0); });
    const auto ticks = tickTimes(p, 3).size();
    EXPECT_GE(ticks, 1u);
    EXPECT_LE(ticks, 4u);
    for (const Seen& s : seenOf(ui::EVENT_TIMER_TICK))
        EXPECT_EQ(s.thread, comm.threadId());
}

TEST_F(Loops, QuitEndsRunUserInterfaceWithItsCode) {
    int p = load(1);
    onEvent([](const Seen& s) {
        if (s.event == ui::EVENT_COMMIT) ui::quitUserInterface(7);
    });
    ASSERT_EQ(ui::input::commit(p, 3), ui::OK);
    EXPECT_EQ(ui::runUserInterface(), 7);
}

TEST_F(Loops, WritesOntoTheOtherThreadsPanelsNeverWaitForIt) {
    int mainPanel = load(1);
    testsupport::LoopThread comm;
    std::mutex m;
    std::condition_variable cv;
    bool written = false;
    // The main thread sits inside a callback, waiting for the communication thread, which
    // writes to the main thread's panel meanwhile: a write that waited for the main loop
    // would never finish.
    onEvent([&](const Seen& s) {
        if (s.event != ui::EVENT_COMMIT || s.handle != mainPanel) return;
        std::unique_lock lk(m);
        cv.wait_for(lk, std::chrono::seconds(10), [&] { return written; });
    });
    std::thread writer([&] {
        comm.run([&] {
            for (int i = 0; i < 200; ++i) {
                const double v[5] = {double(i), 1, 2, 3, 4};
                ui::setCtrlVal(mainPanel, 2, double(i));
                ui::setCtrlAttribute(mainPanel, 13, ui::ATTR_ON_COLOR,
                                     i % 2 ? ui::COLOR_RED : ui::COLOR_GREEN);
                ui::plotStripChart(mainPanel, 10, v, 5);
            }
        });
        std::lock_guard lk(m);
        written = true;
        cv.notify_all();
    });
    // Run the callback on this (main) thread while the writer works.
    ASSERT_EQ(ui::input::commit(mainPanel, 3), ui::OK);
    ui::processSystemEvents();
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(num(mainPanel, 2), 199.0);
    EXPECT_EQ(trace(mainPanel, 10, 1).back(), 199.0);
}

TEST_F(Loops, ReadersAndWritersOnBothThreadsStayConsistent) {
    int p = load(1);
    testsupport::LoopThread comm;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            auto dirty = ui::read::takeDirty();
            auto sc = ui::read::stripChart(p, 10);
            auto cs = ui::read::control(p, 2);
            if (sc.valid) {
                EXPECT_LE(sc.traces[0].points.size(), 4u);
            }
            (void)cs;
        }
    });
    comm.run([&] {
        for (int i = 0; i < 2000; ++i) {
            const double v[5] = {double(i), 0, 0, 0, 0};
            ui::plotStripChart(p, 10, v, 5);
            ui::setCtrlVal(p, 2, double(i));
        }
    });
    for (int i = 0; i < 2000; ++i)
        ui::setCtrlAttribute(p, 2, ui::ATTR_TEXT_COLOR, i);
    stop = true;
    reader.join();
    EXPECT_EQ(ui::read::stripChart(p, 10).appended, 2000u);
}

} // namespace
