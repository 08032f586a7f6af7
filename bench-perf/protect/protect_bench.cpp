// How soon a protection speaks to the controller: the program's real set-up (communication
// thread, polling and tick timers on the real clock) against the simulated controller, a limit
// passed in the simulator, and the ticks from the tick on which the warning acts (the limit after
// its counter) to the poll that carries its first protective word. Goal: 0, the same tick.
//
// Arg 0: the ZQT480 cover opens (acts on its first tick; the throttle word to 0 %).
// Arg 1: the coolant passes its limit (acts on the 30th tick above it; the warning relay word).

#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Modules.h"
#include "bench/Throttle.h"
#include "bench/Warnings.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"
#include "tests/support/simbench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

struct Tick {
    long long polls = 0;
    bool acted = false;
};

std::mutex ticksMutex;
std::vector<Tick> ticks;
testsupport::SimBench* bench = nullptr;
int watched = 0; // the argument

int WatchedTick(int panel, int control, int event, void* data, int e1, int e2) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    Measure(panel, control, event, data, e1, e2);
    Tick t;
    t.polls = std::atoll(bench->command("get polls").substr(3).c_str());
    t.acted = watched == 0 ? CoverOpenWarningBusy == 1 : CoolTempWarningIsBusy == 1;
    std::lock_guard lock(ticksMutex);
    ticks.push_back(t);
    return 0;
}

// The first poll after `afterPoll` that carried a word of the kind, or -1.
long long firstPollWith(const std::string& words, long long afterPoll, const std::string& kind) {
    std::istringstream lines(words);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("poll=", 0) != 0) continue;
        const long long poll = std::atoll(line.c_str() + 5);
        if (poll > afterPoll && line.find(kind) != std::string::npos) return poll;
    }
    return -1;
}

void BM_LimitToFirstProtectiveWord(benchmark::State& state) {
    watched = static_cast<int>(state.range(0));
    // Every run starts from a freshly started program's state: a warning, relay or link state
    // left by the run before would hide the word this one waits for.
    ResetBenchState();
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    char tmpl[] = "/tmp/benchprotect-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_PROGRAM_DIR) / "panels", stdfs::path(dir) / "panels",
                stdfs::copy_options::recursive, ec);
    fs::setProgramFolder(dir);
    ui::setPanelFolder(dir + "/panels");
    testsupport::SimBench sim;
    bench = &sim;
    std::string error;
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    if (vermbpanl <= 0 || !sim.start(dir, 1, error, testsupport::SimBench::kProgramReadTimeout)) {
        state.SkipWithError(error.empty() ? "cannot load the main screen" : error.c_str());
        return;
    }
    testsupport::UseSimulatorBench();
    comportA = 1;
    RS232onoffB = 0;
    Throttle.ControlUnit = 1;
    Throttle.CtrlMaxVoltage = 4.5;
    Throttle.ClosePattern = 16;
    Program.TesterType = watched == 0 ? 5 : 0;
    CoollantWarnOnOff = watched == 1 ? 1 : 0;
    CoollantTempCritical = 40.0;
    OilWarnOnOff = 0;
    OilPressLowWarningOnOff = 0;
    BrakeTempWarnOnOff = 0;
    ResetWarnings();
    sim.command("set noise 0");
    sim.command("set rpm 3000");
    sim.command("set v.1112b.4 5");
    sim.command("set v.1112a.4 1");
    {
        std::lock_guard lock(ticksMutex);
        ticks.clear();
    }
    ui::registerCallback("Measure", WatchedTick);

    for (auto _ : state) {
        EnableDisableLabcrdRS232();
        if (ComStatus != 1) {
            state.SkipWithError("the controller port did not open");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(6)); // past the first 50 frames
        sim.command("clear");
        sim.command(watched == 0 ? "set v.1112b.4 0.5" : "set coolant_in 125");
        std::this_thread::sleep_for(std::chrono::seconds(watched == 0 ? 2 : 8));
        ui::setCtrlAttribute(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    }
    const std::string words = sim.command("words");
    sim.stop();
    ui::registerCallback("Measure", Measure);

    std::vector<Tick> all;
    {
        std::lock_guard lock(ticksMutex);
        all = ticks;
    }
    int actedAt = -1;
    for (int i = 0; i < static_cast<int>(all.size()) && actedAt < 0; ++i)
        if (all[i].acted) actedAt = i;
    const char* kind = watched == 0 ? "31000:analog-throttle" : "65047:relay";
    const long long poll = actedAt < 0 ? -1 : firstPollWith(words, all[actedAt].polls, kind);
    if (poll < 0) {
        state.SkipWithError("no protective word on the wire");
    } else {
        int t = actedAt;
        while (t + 1 < static_cast<int>(all.size()) && all[t + 1].polls < poll)
            ++t;
        state.counters["ticks_to_first_word"] = t - actedAt;
        state.counters["goal_ticks"] = 0;
    }

    ResetWarnings();
    Program.TesterType = 0;
    Throttle.ControlUnit = 0;
    bench = nullptr;
    ui::discardEverything();
    vermbpanl = 0;
    ui::setFrontEnd(nullptr);
    stdfs::remove_all(dir);
}
BENCHMARK(BM_LimitToFirstProtectiveWord)
    ->ArgName("limit")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
