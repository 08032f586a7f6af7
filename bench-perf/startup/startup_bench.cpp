// Start-up time.
//
// StartupToMainWindowAndFirstLiveValue: the program as scripts/run.sh runs it, from a fresh
// program folder of the delivered files: the Qt front end (offscreen), the real clock, the
// simulator as its own process on the paced line. Reported: seconds from the process's start to
// the main window shown and to the first engine speed from the bench on it, the waits that
// start-up prescribes (the logo's second, the second after opening the links) included.
//
// StartupToEventLoop_VirtualClockNoScreen: only the work of start-up to the event loop, beyond
// those waits: on the virtual clock they take no time, and the scripted front end draws
// nothing, so what is measured is loading, fitting, labelling, reading the settings files and
// starting the communication thread and the ModBus component, without a controller.

#include "bench-perf/programrun.h"
#include "bench-perf/qtprogram.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace stdfs = std::filesystem;

// A program folder made from the delivered resources beside the built program.
std::string freshProgramFolder() {
    char tmpl[] = "/tmp/benchstart-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    for (const auto& entry : stdfs::directory_iterator(BENCH_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        const bool wanted = name == "panels" || name == "lbs" || name == "bmp" ||
                            entry.path().extension() == ".bck";
        std::error_code ec;
        if (wanted)
            stdfs::copy(entry.path(), stdfs::path(dir) / name, stdfs::copy_options::recursive, ec);
    }
    std::ofstream(dir + "/serialports.ini") << "[Ports]\r\n1 = " << dir << "/no-controller\r\n";
    return dir;
}

void StartupToMainWindowAndFirstLiveValue(benchmark::State& state) {
    double toWindow = 0.0, toLive = 0.0, quitCode = -1.0;
    for (auto _ : state) {
        const std::string dir = programrun::makeProgramFolder("benchstartqt", false);
        const pid_t sim = programrun::startSimulator(dir);
        if (sim <= 0) {
            programrun::stop(-sim);
            state.SkipWithError("the simulator did not start");
            break;
        }
        const auto lines = qtprogram::runInChild(
            dir,
            [](qtprogram::Clock::time_point started, std::FILE* out) {
                const int main = qtprogram::waitForMainScreen(30.0);
                if (main == 0) return;
                std::fprintf(out, "window %.6f\n", qtprogram::secondsSince(started));
                if (qtprogram::waitForLiveSpeed(main, 30.0))
                    std::fprintf(out, "live %.6f\n", qtprogram::secondsSince(started));
                std::fflush(out);
                ui::input::commit(main, kMainQuitButton);
            },
            60.0);
        programrun::stop(sim);
        std::error_code ec;
        stdfs::remove_all(dir, ec);
        toWindow = qtprogram::valueOf(lines, "window");
        toLive = qtprogram::valueOf(lines, "live");
        quitCode = qtprogram::valueOf(lines, "exit");
        if (toWindow < 0 || toLive < 0) {
            state.SkipWithError("the main window or its first live value did not come");
            break;
        }
        state.SetIterationTime(toLive);
    }
    state.counters["to_main_window_s"] = toWindow;
    state.counters["to_first_live_value_s"] = toLive;
    state.counters["quit_code"] = quitCode; // 0: the Quit button ended the program
}
// First, while this process has started no thread of its own: each run forks the program.
BENCHMARK(StartupToMainWindowAndFirstLiveValue)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void StartupToEventLoop_VirtualClockNoScreen(benchmark::State& state) {
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    clk::useVirtualClock();
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";

    std::chrono::steady_clock::time_point start;
    double toLoop = 0.0;
    ui::loop::setRunHook(
        [&] {
            toLoop =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return 0;
        },
        [](int) {});

    for (auto _ : state) {
        const std::string dir = freshProgramFolder();
        fs::setProgramFolder(dir);
        ui::setPanelFolder(dir + "/panels");
        start = std::chrono::steady_clock::now();
        if (VermbankMain() != 0) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.SetIterationTime(toLoop);

        ui::discardEverything();
        modbus::destroy(ModBusHandle.exchange(0));
        if (chdir(oldCwd.c_str()) != 0) std::perror("chdir");
        std::error_code ec;
        stdfs::remove_all(dir, ec);
    }

    ui::loop::setRunHook(nullptr, nullptr);
    clk::useRealClock();
    ui::setFrontEnd(nullptr);
}
BENCHMARK(StartupToEventLoop_VirtualClockNoScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
