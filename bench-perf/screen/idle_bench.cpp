// Idle cost of the running program as scripts/run.sh runs it: the main screen shown on the
// offscreen display, the simulator as its own process on the paced 38400-baud line, nobody
// touching anything. Goal: under 3 % of one core, that is under 1.8 CPU seconds per minute (the
// screen repaints only what changed, at most 25 times a second). The program runs from a fresh
// program folder made of the delivered files; its CPU time is read from /proc after start-up
// has settled.

#include "bench-perf/programrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr double kGoalPercent = 3.0;

void IdleMainScreenCpu(benchmark::State& state) {
    const double window = static_cast<double>(state.range(0));
    const std::string dir = programrun::makeProgramFolder("benchidle", true);
    const pid_t sim = programrun::startSimulator(dir);
    if (sim <= 0) {
        programrun::stop(-sim);
        state.SkipWithError("the simulator did not start");
        return;
    }
    const pid_t prog = programrun::spawn(dir, {dir + "/pervalintor"}, dir + "/program.log");
    // Start-up waits two seconds of its own and shows its first live value after about three.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double percent = 0;
    for (auto _ : state) {
        const double before = programrun::cpuSeconds(prog);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        const double used = programrun::cpuSeconds(prog) - before;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (before < 0 || used < 0) {
            state.SkipWithError("the program did not keep running");
            break;
        }
        percent = 100.0 * used / wall;
        state.SetIterationTime(wall);
    }
    programrun::stop(prog);
    programrun::stop(sim);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.counters["cpu_s_per_min"] = percent * 0.6;
    state.counters["percent_of_core"] = percent;
    state.counters["goal_percent"] = kGoalPercent;
    state.counters["within_goal"] = percent < kGoalPercent ? 1 : 0;
}

} // namespace

BENCHMARK(IdleMainScreenCpu)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
