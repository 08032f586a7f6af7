// Start-up time to the event loop, beyond the waits that start-up itself prescribes (the logo's
// second and the second after opening the links): the program runs on the virtual clock, so
// those waits take no time and what is measured is loading, fitting, labelling, reading the
// settings files and starting the communication thread and the ModBus component. Each
// iteration starts in a fresh program folder with the delivered files and no controller.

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

void StartupToEventLoop(benchmark::State& state) {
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
BENCHMARK(StartupToEventLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
