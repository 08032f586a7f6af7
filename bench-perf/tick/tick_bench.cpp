// The measurement tick's costs against its 0.1-s period.
//
// BM_TickPeriod: the program as scripts/run.sh runs it (the Qt front end offscreen, the real
// clock, the simulator as its own process on the paced 38400-baud line), for the seconds given
// once the first live value is on the screen; with load 1 every processor is kept busy by
// spinning threads meanwhile. Reported: the median and 99th percentile of the time between
// ticks, the 99th percentile of its distance from 100 ms, the largest distance, and the share of
// periods within 2 ms of 100 ms.
//
// BM_MeasurementTick: CPU time of one pass with everything of the tick and the brake command
// busy at once: speed control with the automatic test summing points, a recording running, the
// main screen and the status panel loaded, the slow channels read on every pass (as while the
// brake is too hot), torque with a bench model's cubic brake loss. The frame is filled in
// directly, so the figure is the tick's own work. passes_per_budget says how many such passes
// the 100 ms between two ticks would hold. With cold:1 each pass first has 64 MiB of other data
// read, so the pass finds its code, data and page tables out of the caches, as the running
// program's tick does after the 100 ms between two ticks.
//
// BM_TickPeriod_UnpacedPtyNoScreen: the same periods with the communication thread and the
// timers set up in this process, the scripted front end (nothing drawn) and the simulator in
// process on a pseudo-terminal at memory speed: the tick's timing without a screen or a line.

#include "bench/BrakeCommand.h"
#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Modules.h"
#include "bench/StripChart.h"
#include "bench/Warnings.h"
#include "bench/panels/popups.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/autotest.h"
#include "tests/support/simbench.h"

#include "bench-perf/programrun.h"
#include "bench-perf/qtprogram.h"
#include "bench-perf/tickstamps.h"
#include "bench/panels/vermb1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTickPeriod = 0.1; // seconds

// A program folder with the delivered panels beside the built program.
std::string freshProgramFolder() {
    char tmpl[] = "/tmp/benchtick-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_PROGRAM_DIR) / "panels", stdfs::path(dir) / "panels",
                stdfs::copy_options::recursive, ec);
    return dir;
}

using tickstamps::percentile;
using tickstamps::StampedTick;
using tickstamps::stamps;
using tickstamps::stampsMutex;

void reportPeriods(benchmark::State& state, const std::vector<double>& periods) {
    std::vector<double> offBy;
    for (double ms : periods)
        offBy.push_back(std::fabs(ms - kTickPeriod * 1000.0));
    const double within =
        periods.empty() ? 0.0
                        : static_cast<double>(std::count_if(offBy.begin(), offBy.end(),
                                                            [](double d) { return d <= 2.0; })) /
                              periods.size();
    state.counters["periods"] = static_cast<double>(periods.size());
    state.counters["median_ms"] = percentile(periods, 0.5);
    state.counters["p99_ms"] = percentile(periods, 0.99);
    state.counters["p99_off_ms"] = percentile(offBy, 0.99);
    state.counters["max_off_ms"] =
        offBy.empty() ? 0.0 : *std::max_element(offBy.begin(), offBy.end());
    state.counters["within_2ms_pct"] = within * 100.0;
}

void BM_TickPeriod(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const bool loaded = state.range(1) != 0;
    std::vector<double> periods;
    for (auto _ : state) {
        const std::string dir = programrun::makeProgramFolder("benchtickqt", false);
        const pid_t sim = programrun::startSimulator(dir);
        if (sim <= 0) {
            programrun::stop(-sim);
            state.SkipWithError("the simulator did not start");
            break;
        }
        const auto lines = qtprogram::runInChild(
            dir,
            [seconds, loaded](qtprogram::Clock::time_point, std::FILE* out) {
                const int main = qtprogram::waitForMainScreen(30.0);
                if (main == 0 || !qtprogram::waitForLiveSpeed(main, 30.0)) return;
                {
                    std::lock_guard lock(stampsMutex);
                    stamps.clear();
                }
                {
                    const programrun::SpinningThreads load(programrun::fullLoadIf(loaded));
                    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                }
                std::vector<double> ms, unused;
                tickstamps::periodsOf(ms, unused, kTickPeriod * 1000.0);
                for (double p : ms)
                    std::fprintf(out, "period %.6f\n", p);
                std::fflush(out);
                ui::input::commit(main, kMainQuitButton);
            },
            seconds + 60.0, [] { ui::registerCallback("Measure", StampedTick); });
        programrun::stop(sim);
        std::error_code ec;
        stdfs::remove_all(dir, ec);
        for (const std::string& l : lines)
            if (l.rfind("period ", 0) == 0) periods.push_back(std::atof(l.c_str() + 7));
        if (periods.empty()) {
            state.SkipWithError("the program showed no live value or ran no tick");
            break;
        }
    }
    reportPeriods(state, periods);
}
// First, while this process has started no thread of its own: each run forks the program.
BENCHMARK(BM_TickPeriod)
    ->ArgNames({"seconds", "load"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The settings of a 1:1 bench whose load cell the simulator matches.
void benchSettings() {
    testsupport::UseSimulatorBench();
    RS232onoffB = 0;
    comportA = 1;
    Program.TesterType = 1; // the cubic loss curve
    SoftRPMControlOnOff = 1;
    Nm_ControlOnOff = 0;
}

bool loadMainScreen() {
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    statuspanelhandle = vermbpanl > 0 ? ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel) : 0;
    return statuspanelhandle > 0;
}

void startAutomaticTest() {
    StartRPM = 3000.0;
    StopRPM = 1.0e9; // never reached: the test keeps summing
    StepRPM = 1.0;
    LowToHigh = 1;
    GetStartRPMOnce = 0;
    logcounter = 0;
    AutoTestCVI = 1;
}

void BM_MeasurementTick(benchmark::State& state) {
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    const std::string dir = freshProgramFolder();
    fs::setProgramFolder(dir);
    ui::setPanelFolder(dir + "/panels");
    if (!loadMainScreen()) {
        state.SkipWithError("cannot load the main screen");
        return;
    }
    benchSettings();
    Daq.TorqueVolts = 0.9;
    Daq.BrakeVolts = 2.0;
    Daq.Ch192[2] = 2.0;
    Daq2.Ch192[2] = 2.0;
    BrakeWarningActive = 1; // the slow channels on every pass
    Rec = 1;
    SmplIndx = 0;
    startAutomaticTest();

    // With caches cold (range 1), each pass first has 64 MiB of other data read, as the polls,
    // the screen and the rest of the machine do between two ticks of the running program; the
    // pass alone is timed then.
    const bool cold = state.range(0) != 0;
    std::vector<std::uint64_t> other(cold ? (64u << 20) / sizeof(std::uint64_t) : 0, 1);
    std::uint64_t sink = 0;
    std::size_t n = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (cold) {
            for (std::size_t k = 0; k < other.size(); k += 8)
                sink += other[k]++;
        }
        const auto passStart = Clock::now();
        // A speed that moves keeps every smoothing stage working.
        Daq.FrameRpm = 3000.0 + static_cast<double>(n++ % 16);
        MeasurementTick();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - passStart).count());
        if ((n & 4095) == 0) {
            state.PauseTiming();
            SmplIndx = 0; // keep recording
            startAutomaticTest();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(sink);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // How many such passes the 100 ms between two ticks would hold.
    if (elapsed > 0.0 && !cold)
        state.counters["passes_per_budget"] =
            static_cast<double>(state.iterations()) * kTickPeriod / elapsed;
    state.counters["budget_us"] = kTickPeriod * 1e6;

    AutoTestCVI = 0;
    BrakeWarningActive = 0;
    Rec = 0;
    ui::discardEverything();
    vermbpanl = statuspanelhandle = 0;
    ui::setFrontEnd(nullptr);
    stdfs::remove_all(dir);
}
BENCHMARK(BM_MeasurementTick)
    ->ArgName("cold")
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Each cold pass costs milliseconds of reading first.
BENCHMARK(BM_MeasurementTick)
    ->ArgName("cold")
    ->Arg(1)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_TickPeriod_UnpacedPtyNoScreen(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const bool loaded = state.range(1) != 0;
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    const std::string dir = freshProgramFolder();
    fs::setProgramFolder(dir);
    ui::setPanelFolder(dir + "/panels");
    // The link keeps its own read time-out here: the periods are measured as the program runs.
    testsupport::SimBench sim;
    std::string error;
    if (!loadMainScreen() ||
        !sim.start(dir, 1, error, testsupport::SimBench::kProgramReadTimeout)) {
        state.SkipWithError(error.empty() ? "cannot load the main screen" : error.c_str());
        return;
    }
    benchSettings();
    sim.command("set rpm 3000");
    sim.command("set torque 80");
    {
        std::lock_guard lock(stampsMutex);
        stamps.clear();
    }
    ui::registerCallback("Measure", StampedTick);

    for (auto _ : state) {
        const programrun::SpinningThreads load(programrun::fullLoadIf(loaded));
        // As the settings do: open port A, start polling and the tick.
        EnableDisableLabcrdRS232();
        if (ComStatus != 1) {
            state.SkipWithError("the controller port did not open");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ui::setCtrlAttribute(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    }
    sim.stop();
    ui::registerCallback("Measure", Measure);

    std::vector<double> periods, offBy;
    tickstamps::periodsOf(periods, offBy, kTickPeriod * 1000.0);
    reportPeriods(state, periods);

    ui::discardEverything();
    vermbpanl = statuspanelhandle = 0;
    ui::setFrontEnd(nullptr);
    stdfs::remove_all(dir);
}
BENCHMARK(BM_TickPeriod_UnpacedPtyNoScreen)
    ->ArgNames({"seconds", "load"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
