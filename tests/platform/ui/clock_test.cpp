// The platform clock: texts, real time, and the virtual clock driving both threads' loops.

#include "fixture.h"

#include <chrono>

using namespace uitest;

namespace {

// Dates read month, day, year with two-digit padding: {2024, 3, 5} becomes "03-05-2024". Times use
// 24 hours.
TEST(Clock, DateAndTimeTexts) {
    struct Case {
        clk::DateTime t;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {{2024, 3, 5, 14, 7, 9}, "03-05-2024", "14:07:09"},
        {{1999, 12, 31, 0, 0, 0}, "12-31-1999", "00:00:00"},
        {{2030, 1, 1, 23, 59, 59}, "01-01-2030", "23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clk::dateString(c.t), c.date);
        EXPECT_EQ(clk::timeString(c.t), c.time);
    }
    EXPECT_STREQ(clk::monthName(3), "March");
    // Months count from 1, and a number past 12 gives an empty string, not a null pointer.
    EXPECT_STREQ(clk::monthName(13), "");
}

TEST(Clock, RealTimerIsPositiveMonotonicAndDelaysTheCaller) {
    // The bounds below hold only for real time, so the test stops here if a virtual clock is still
    // in use.
    ASSERT_FALSE(clk::isVirtual());
    const double a = clk::timer();
    EXPECT_GT(a, 0.0);
    clk::delay(0.02);
    const double b = clk::timer();
    EXPECT_GE(b - a, 0.019);
    EXPECT_LT(b - a, 1.0);
}

class VirtualClock : public ModelTest {};

TEST_F(VirtualClock, WallClockMovesWithVirtualTimeAcrossMidnight) {
    EXPECT_EQ(clk::dateString(), "03-05-2024");
    EXPECT_EQ(clk::timeString(), "14:07:09");
    // 14:07:09 plus ten hours is 24:07:09, which is 00:07:09 on the next day.
    advance(10 * 3600.0); // past midnight
    EXPECT_EQ(clk::dateString(), "03-06-2024");
    EXPECT_EQ(clk::timeString(), "00:07:09");
    // Restarts both readings: the timer at 5.0 and the wall clock one second before 29 February.
    clk::useVirtualClock(5.0, {2024, 2, 28, 23, 59, 59});
    advance(1.0);
    EXPECT_EQ(clk::dateString(), "02-29-2024") << "leap year";
    EXPECT_EQ(clk::timer(), 6.0);
}

TEST_F(VirtualClock, AnHourOfTicksRunsInAMomentAndCountsExactly) {
    testsupport::LoopThread comm;
    int p = 0;
    // Loaded on the comm loop, so the panel's timer ticks run on that thread and not on the
    // test's.
    comm.run([&] { p = load(2); }); // timer 3 at 0.1 s
    const auto start = std::chrono::steady_clock::now();
    advance(3600.0);
    const auto took = std::chrono::steady_clock::now() - start;
    int ticks = 0;
    for (const Seen& s : seenOf(ui::EVENT_TIMER_TICK))
        ticks += s.handle == p;
    // 3600 s at 0.1 s a tick is 36000. The count is exact, so rounding in the repeated 0.1 steps
    // may not gain or lose a tick.
    EXPECT_EQ(ticks, 36000) << "every tick has run by the time advance returns";
    EXPECT_LT(std::chrono::duration<double>(took).count(), 30.0);
}

TEST_F(VirtualClock, DelayOnTheMainThreadLetsTheOtherLoopTick) {
    testsupport::LoopThread comm;
    int p = 0;
    comm.run([&] { p = load(2); });
    const double t0 = clk::timer();
    // Delay moves virtual time itself here, with no call to advance: 2.0 s at 0.1 s gives the 20
    // ticks below.
    clk::delay(2.0); // the shut-down wait
    EXPECT_DOUBLE_EQ(clk::timer(), t0 + 2.0);
    EXPECT_EQ(seenOf(ui::EVENT_TIMER_TICK).size(), 20u);
}

TEST_F(VirtualClock, DelayOnTheOtherThreadWaitsForVirtualTime) {
    testsupport::LoopThread comm;
    // Atomic because the comm thread writes it while the test thread reads it.
    std::atomic<int> stage{0};
    comm.run([&] {
        stage = 1;
        clk::delay(1.0);
        stage = 2;
    });
    EXPECT_EQ(stage.load(), 1) << "run returns while the delay waits";
    // Half the delay must not release the waiting thread; the second half reaches exactly 1.0 s
    // and does.
    advance(0.5);
    EXPECT_EQ(stage.load(), 1);
    advance(0.5);
    EXPECT_EQ(stage.load(), 2);
}

TEST_F(VirtualClock, TicksPostedAcrossThreadsRunBeforeAdvanceReturns) {
    // A comm-thread tick that commits a main-panel control: the main thread's callback must
    // have run too when advance returns ("and whatever they posted").
    int mainPanel = load(1);
    testsupport::LoopThread comm;
    int p = 0;
    comm.run([&] { p = load(2); });
    onEvent([&](const Seen& s) {
        // The handle check keeps ticks of other panels from adding commits; 0.3 s then gives
        // three.
        if (s.event == ui::EVENT_TIMER_TICK && s.handle == p) ui::input::commit(mainPanel, 3);
    });
    advance(0.3);
    auto commits = seenOf(ui::EVENT_COMMIT);
    ASSERT_EQ(commits.size(), 3u);
    // The main panel was loaded on the test's thread, so its callbacks run there even though the
    // comm thread caused them.
    for (const Seen& s : commits)
        EXPECT_EQ(s.thread, std::this_thread::get_id());
}

} // namespace
