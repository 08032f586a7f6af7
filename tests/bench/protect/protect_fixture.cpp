/*
 * Wraps the measurement tick so that each run leaves a record, and gives tests the means to move
 * the virtual clock and to match those records with words on the simulator's wire. SetUp applies
 * the settings, starts the simulator and registers the wrapper before the communication thread
 * starts. The wrapper then runs on that thread while the test waits in ticks(), so the records sit
 * behind a mutex and the counter is atomic.
 */
#include "protect_fixture.h"
#include "bench/panels/vermb1.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

namespace protecttest {

std::atomic<double> FollowThrottleSetPoint{std::numeric_limits<double>::quiet_NaN()};

namespace {

std::mutex recordsMutex;
std::vector<TickRecord> records;
std::atomic<int> count{0};
} // namespace
testsupport::SimBench* liveBench = nullptr;
namespace {

// Events other than the timer tick are neither measured nor recorded, so the count is of ticks
// alone.
int RecordingTick(int panel, int control, int event, void* data, int e1, int e2) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    Measure(panel, control, event, data, e1, e2);
    // Reads the set point once, so the NaN test and the call see the same value even if the test
    // thread changes it in between.
    if (const double s = FollowThrottleSetPoint; !std::isnan(s)) ProcessThrottleControl(s);
    TickRecord r;
    // The number is taken from the fourth character on; substr throws if the reply has fewer than
    // three.
    r.polls = std::atoll(liveBench->command("get polls").substr(3).c_str());
    r.coolant = TickCoolant;
    r.oilTemp = TickOilTemp;
    r.oilPressure = TickOilPressure;
    r.rpm = TickRpm;
    r.brakeTemp = Engine.BrakeTemp;
    r.coverOpen = Program.CoverOpen;
    r.brakeSwitchOpen = Program.BrakeSwitchOpen;
    r.coolantPanel = cooltemphighpanel;
    r.oilTempPanel = oiltemphighpanel;
    r.oilPressPanel = oilpresspanel;
    r.brakePanel = panelHandleTempHWarning;
    r.coverPanel = ZQT480Vars.CoverPanel;
    r.brakeSwitchPanel = ZQT480Vars.BrakeSwitchPanel;
    {
        std::lock_guard lock(recordsMutex);
        records.push_back(r);
    }
    // Raised after the record is stored, so a tick that ticks() has waited for is already in
    // recorded().
    ++count;
    return 0;
}

} // namespace

void ProtectSystem::SetUp() {
    ModesFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, hence the check.
    if (HasFatalFailure()) return;
    {
        std::lock_guard lock(recordsMutex);
        records.clear();
    }
    count = 0;
    // RecordingTick dereferences this without a test, so it must be set before the thread starts.
    liveBench = &bench_;
    ResetAllDaqValues();
    statuspanelhandle = ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel);
    CheckIfConfigFileExist();
    configure("Noks", "1"); // the simulator counts one pulse per revolution
    // Sensor kinds that read the simulator's oil senders (0.5..4.5 V for 0..10 bar, NTC).
    configure("Oil Press Type", "1");
    configure("Oil Sensor Type", "1");
    ReadCallvalues();
    testsupport::UseDeliveredTorquePid();

    std::string error;
    ASSERT_TRUE(bench_.start(programFolder(), comportA, error)) << error;
    sim("set noise 0");
    // The communication thread binds the tick by this name when it starts.
    ui::registerCallback("Measure", RecordingTick);
    StartCommunicationThread();
    EnableDisableLabcrdRS232();
    ASSERT_EQ(ComStatus, 1);
    ticks(60); // past the link's first 50 frames, which keep the bench switches closed
}

void ProtectSystem::TearDown() {
    // A global outlives the test, so a set point left here would steer the throttle in the next
    // one.
    FollowThrottleSetPoint = std::numeric_limits<double>::quiet_NaN();
    bench_.stop();
    ui::registerCallback("Measure", Measure);
    liveBench = nullptr;
    ModesFixture::TearDown();
}

void ProtectSystem::configure(const char* key, const std::string& value) {
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.cfg"));
    store.putString(kConfigSection, key, value);
    ASSERT_TRUE(store.writeFile("tolv.cfg"));
    SetSettingsFromFile();
}

void ProtectSystem::ticks(int n) {
    const int target = count + n;
    for (int guard = 0; count < target; ++guard) {
        // For n = 60 this allows 6100 steps of 0.01 s, or 61 s of virtual time.
        ASSERT_LT(guard, 100 * n + 100) << "the ticks did not come";
        advance(0.01);
    }
}

std::vector<TickRecord> ProtectSystem::recorded() {
    std::lock_guard lock(recordsMutex);
    return records;
}

int ProtectSystem::tickCount() {
    return count;
}

std::vector<WireWord> ProtectSystem::wire() {
    return testsupport::ParseWireWords(sim("words"));
}

void ProtectSystem::throttleTo(double percent) {
    change(vermbpanl, kMainThrottleSlider, percent);
    ticks(10);
}

// If the tick ended at poll 100, the next ones at 110, 125 and 135, and the word went out at poll
// 130, the result is 2. It is 0 when the word went out before another tick had ended. An index
// outside the records, such as the -1 of firstTick, gives -1.
int ProtectSystem::ticksToWord(int tick, const std::string& kind, int word) {
    const std::vector<TickRecord> all = recorded();
    if (tick < 0 || tick >= static_cast<int>(all.size())) return -1;
    for (const WireWord& w : wire()) {
        if (w.poll <= all[tick].polls || w.kind != kind || (word >= 0 && w.word != word)) continue;
        int t = tick;
        while (t + 1 < static_cast<int>(all.size()) && all[t + 1].polls < w.poll)
            ++t;
        return t - tick;
    }
    return -1;
}

// The calling thread moves the clock, for at most 2000 s of virtual time, while the worker runs
// fn. No exception may leave fn, as that would end the program.
void ProtectSystem::whileTicking(const std::function<void()>& fn) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fn();
        done = true;
    });
    for (int guard = 0; !done && guard < 200000; ++guard) {
        advance(0.01);
        std::this_thread::yield();
    }
    worker.join();
}

} // namespace protecttest
