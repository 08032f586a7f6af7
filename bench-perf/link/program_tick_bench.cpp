// The measurement tick's CPU in the running program: the program's own start-up in a fresh
// program folder made of the delivered files, the Qt front end on the offscreen display
// repainting the main screen, and the simulated controller on a pseudo-terminal paced at 38400
// baud. Every tick's CPU time on the communication thread is measured around the tick itself,
// so the figure holds everything the tick writes into the screen's model, on a thread whose
// caches the polls and the screen have had 100 ms to cool. Goal: under 10 us a tick. With
// awake:1 the processors are kept from halting meanwhile (programrun::SpinningThreads).

#include "bench-perf/programrun.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/panels/popups.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"
#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

constexpr double kGoalMicroseconds = 10.0;

std::mutex costsMutex;
std::vector<double> costs; // microseconds of CPU per tick

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

int TimedMeasure(int panel, int control, int event, void* data, int e1, int e2) {
    const double t0 = threadCpuMicroseconds();
    const int rc = Measure(panel, control, event, data, e1, e2);
    if (event == ui::EVENT_TIMER_TICK) {
        const double used = threadCpuMicroseconds() - t0;
        std::lock_guard lock(costsMutex);
        costs.push_back(used);
    }
    return rc;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_TickInTheRunningProgram(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const programrun::SpinningThreads awake(programrun::keepAwakeIf(state.range(1) != 0));
    const std::string dir = programrun::makeProgramFolder("benchprogtick", false);
    fs::setProgramFolder(dir);
    benchsim::Options options;
    options.programFolder = dir;
    options.port = 1;
    options.baud = kPICBaud;
    benchsim::Simulator sim(options);
    std::string error;
    if (!sim.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ui::registerCallback("TimedMeasure", TimedMeasure);
    bool ran = false;
    for (auto _ : state) {
        ui::loop::setRunHook(
            [&] {
                // The tick's timer is bound by name when its panel loads; bound again here, so
                // that whatever start-up registered, the timed tick runs.
                const int com = Panel[PanelController];
                ran = com > 0 && ui::setCtrlAttribute(com, kComPanelTickTimer,
                                                      ui::ATTR_CALLBACK_NAME, "TimedMeasure") >= 0;
                ui::qt::processEvents(1000); // start-up's last screens settle
                {
                    std::lock_guard lock(costsMutex);
                    costs.clear();
                }
                for (double t = 0; t < seconds; t += 0.1)
                    ui::qt::processEvents(100);
                return 0;
            },
            [](int) {});
        VermbankMain();
        ui::loop::setRunHook(nullptr, nullptr);
    }
    sim.stop();
    std::vector<double> got;
    {
        std::lock_guard lock(costsMutex);
        got = costs;
    }
    std::error_code ec;
    stdfs::remove_all(dir, ec);
    if (!ran || got.empty()) {
        state.SkipWithError("the measurement tick did not run");
        return;
    }
    state.counters["ticks"] = static_cast<double>(got.size());
    state.counters["median_us"] = percentile(got, 0.5);
    state.counters["p99_us"] = percentile(got, 0.99);
    state.counters["goal_us"] = kGoalMicroseconds;
    state.counters["within_goal"] = percentile(got, 0.5) < kGoalMicroseconds ? 1 : 0;
}
BENCHMARK(BM_TickInTheRunningProgram)
    ->Args({20, 0})
    ->Args({20, 1})
    ->ArgNames({"seconds", "awake"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    benchmark::RunSpecifiedBenchmarks();
    ui::qt::stop();
    benchmark::Shutdown();
    return 0;
}
