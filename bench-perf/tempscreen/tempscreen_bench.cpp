// The temperature and pressure screen's costs, in the program started from a fresh program
// folder of the delivered files (scripted front end, virtual clock, no controller, so the screen
// is stepped only by what the benchmark runs).
//
// BM_PlayDayLog: a day of log at the shortest interval, 864,000 lines written as the recorder
// writes them, opened and played with the screen's Open and Play buttons and its play timer's
// step, run back to back as fast as it goes, with the main screen and the temperature screen
// loaded. Goal: the whole playback under 2 s, the resident memory flat (the log is streamed,
// never held whole).
//
// BM_TemperatureScreenTick: CPU time of the tick's step of the screen with one published line:
// the screen open and recording one line every tick (the line handed to the log writer
// included), open without recording, and closed.

#include "analysis/ViewTmp1.h"
#include "bench/ModBus.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb3.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"

#include "bench-perf/programrun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDayLines = 864000; // 24 h of one line per 0.1-s tick
constexpr int kTicks = 200000;

std::shared_ptr<ui::ScriptedFrontEnd> gFrontEnd;
std::string gFolder;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A field of /proc/self/status in MB ("VmRSS:", "VmHWM:").
double statusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == key) {
            long kb = 0;
            in >> kb;
            return static_cast<double>(kb) / 1024.0;
        }
    return 0.0;
}

// From here on the peak resident size starts again at the current one.
void resetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Line i of the day: every quantity moves, so each step shows new values.
TempLogRecord dayRecord(int i) {
    TempLogRecord r;
    r.Rpm = 1000.0 + (i % 5000) * 0.75;
    r.Nm = 40.0 + (i % 900) * 0.25;
    r.kW = r.Rpm * r.Nm / 9549.3;
    r.Coolant = 60.0 + (i % 3000) * 0.01;
    r.OilTemp = 70.0 + (i % 2500) * 0.02;
    r.AuxTemp = 55.0 + (i % 700) * 0.03;
    r.Manifold = 98000.0 + (i % 400) * 12.5;
    r.OilPressure = 2.5 + (i % 100) * 0.01;
    r.Throttle = (i % 1000) * 0.1;
    r.RemotePot = (i % 500) * 0.2;
    r.Exhaust1 = 550.0 + (i % 2000) * 0.1;
    r.Exhaust2 = 560.0 + (i % 1800) * 0.1;
    r.AirFlow = 120.0 + (i % 600) * 0.5;
    r.AirTemp = 20.0 + (i % 300) * 0.05;
    r.FuelTemp = 25.0 + (i % 400) * 0.05;
    r.FuelWeight = 20000.0 - (i % 20000) * 0.5;
    r.WaterFlow = 30.0 + (i % 200) * 0.1;
    r.Manifold2 = 97000.0 + (i % 300) * 10.0;
    return r;
}

// The day's log as the recorder writes it, streamed to disk. Its size in bytes, 0 on failure.
std::uintmax_t writeDayLog(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    char time[16];
    for (int i = 0; i < kDayLines && out; ++i) {
        const int s = i / 10;
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
        out << FormatTempLogLine(dayRecord(i), time) << "\r\n";
    }
    out.close();
    std::error_code ec;
    return out ? stdfs::file_size(path, ec) : 0;
}

int screen() {
    return panelPLTTempScrn;
}

void commit(int (*button)(int, int, int, void*, int, int), int ctrl) {
    button(screen(), ctrl, ui::EVENT_COMMIT, nullptr, 0, 0);
}

void openScreen() {
    if (screen() == 0) ViewTemperatures1(0, 0, nullptr, vermbpanl);
}

void closeScreen() {
    if (screen() != 0) commit(TMPExit, kTmpExitButton);
}

void BM_PlayDayLog(benchmark::State& state) {
    openScreen();
    if (screen() == 0) {
        state.SkipWithError("the temperature screen did not open");
        return;
    }
    const std::string log = gFolder + "/Press_Temp Logs/day.TPL2";
    stdfs::create_directories(stdfs::path(log).parent_path());
    const std::uintmax_t bytes = writeDayLog(log);
    if (bytes == 0) {
        state.SkipWithError("the log could not be written");
        return;
    }

    double seconds = 0, startMb = 0, peakMb = 0, endMb = 0, largestMb = 0;
    long lines = 0;
    for (auto _ : state) {
        startMb = statusMb("VmRSS:");
        resetPeakRss();
        largestMb = startMb;
        const auto start = Clock::now();
        gFrontEnd->queueFile(log);
        commit(TMPOpenStripchDataPLT, kTmpOpen);
        commit(TMPPlay, kTmpPlay);
        lines = 0;
        while (TMPPlaying == 1) {
            TIMER_PLAY(screen(), kTmpPlayTimer, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
            if (TMPPlaying != 1) break;
            // Now and then: the screen shows the line just read, and the memory stays put.
            if (++lines % 100000 == 0) {
                double shown = 0;
                ui::getCtrlVal(screen(), kTmpSpeed, shown);
                if (std::fabs(shown - dayRecord(static_cast<int>(lines) - 1).Rpm) > 0.006)
                    state.SkipWithError("the screen did not show the line just played");
                largestMb = std::max(largestMb, statusMb("VmRSS:"));
            }
        }
        seconds = secondsSince(start);
        peakMb = statusMb("VmHWM:");
        endMb = statusMb("VmRSS:");
        state.SetIterationTime(seconds);
    }
    if (lines != kDayLines) state.SkipWithError("the playback did not play every line");
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["log_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["seconds"] = seconds;
    state.counters["goal_s"] = 2.0;
    state.counters["lines_per_s"] = seconds > 0 ? lines / seconds : 0.0;
    state.counters["start_rss_MB"] = startMb;
    state.counters["peak_rss_growth_MB"] = std::max(peakMb, largestMb) - startMb;
    state.counters["end_rss_growth_MB"] = endMb - startMb;
    std::error_code ec;
    stdfs::remove(log, ec);
}
BENCHMARK(BM_PlayDayLog)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// The published line of tick n: values that move as on a running bench.
TickSample tickSample(int n) {
    TickSample s;
    s.Sequence = static_cast<std::uint64_t>(n) + 1;
    s.TickRpm = 3000.0 + n % 16;
    s.TickTorque = 120.0 + (n % 10) * 0.1;
    s.TickPower = s.TickRpm * s.TickTorque / 9549.3;
    s.TickCoolant = 85.0 + (n % 50) * 0.01;
    s.TickOilTemp = 95.0;
    s.TickOilPressure = 3.2;
    s.TickManifold = 99000.0;
    s.TickExhaust1 = 610.0 + n % 7;
    s.TickExhaust2 = 620.0;
    s.TickExhaustPress = 1.1;
    s.TickRemotePot = 4.5;
    s.throttlepos = 6.0;
    s.Auxtemp = 40.0;
    s.Engine.CoollantOut = 82.0;
    s.Engine.Exhaust2 = 620.0;
    s.Engine.IntakeAirTemp = 21.0;
    s.Engine.FuelTemp = 24.0;
    s.Engine.WaterFlowRate = 35.0;
    s.Engine.AirFlow = 180.0;
    return s;
}

std::size_t linesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

enum class Screen { Recording, Open, Closed };
using enum Screen;

void BM_TemperatureScreenTick(benchmark::State& state, Screen mode) {
    const std::string log = gFolder + "/Press_Temp Logs/ticks.TPL2";
    if (mode == Closed) {
        closeScreen();
    } else {
        openScreen();
        if (mode == Recording) {
            ui::setCtrlVal(screen(), kTmpInterval, 1);
            gFrontEnd->queueFile(log);
            commit(TMPRecording, kTmpRecord);
        }
    }
    if ((mode == Closed) != (screen() == 0)) {
        state.SkipWithError("the screen is not as the case needs");
        return;
    }
    std::vector<TickSample> samples;
    for (int n = 0; n < 64; ++n)
        samples.push_back(tickSample(n));

    // What the timer's own two readings cost, taken off each call.
    std::vector<double> empty;
    for (int n = 0; n < 10000; ++n) {
        const double t0 = threadCpuSeconds();
        empty.push_back(threadCpuSeconds() - t0);
    }
    const double overhead = median(empty);

    // The writer looks at its queue at its own pace; the tick comes every 0.1 s, not back to
    // back, so every so many calls it is given the time to keep up rather than drop lines.
    constexpr int kBatch = 512;
    const auto letWriterCatchUp = [] {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    };
    std::vector<double> cpu;
    cpu.reserve(kTicks);
    int n = 0;
    for (auto _ : state) {
        const TickSample& s = samples[static_cast<std::size_t>(n) % samples.size()];
        const double t0 = threadCpuSeconds();
        TemperatureScreenTick(s);
        const double t = threadCpuSeconds() - t0 - overhead;
        cpu.push_back(t);
        state.SetIterationTime(std::max(t, 0.0));
        if (++n % kBatch == 0) letWriterCatchUp();
    }

    // The same calls again, timed a batch at a time, so the timer's cost drops out of the mean;
    // the process's CPU time meanwhile includes the log writer's thread.
    double batched = 0.0;
    const double processStart = programrun::cpuSeconds(getpid());
    for (int done = 0; done < kTicks; done += kBatch) {
        const double t0 = threadCpuSeconds();
        for (int k = 0; k < kBatch; ++k)
            TemperatureScreenTick(samples[static_cast<std::size_t>(k) % samples.size()]);
        batched += threadCpuSeconds() - t0;
        letWriterCatchUp();
    }
    const double processCpu = programrun::cpuSeconds(getpid()) - processStart;
    const double batchedCalls = static_cast<double>((kTicks + kBatch - 1) / kBatch * kBatch);

    std::size_t logged = 0;
    if (mode == Recording) {
        // Exit ends the writer once every line is on disk.
        closeScreen();
        logged = linesOf(log);
        std::error_code ec;
        stdfs::remove(log, ec);
        state.counters["lines_logged"] = static_cast<double>(logged);
        state.counters["lines_dropped"] =
            static_cast<double>(cpu.size()) + batchedCalls - static_cast<double>(logged);
    }
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_us"] = median(cpu) * 1e6;
    state.counters["p99_us"] = cpu.empty() ? 0.0 : cpu[cpu.size() * 99 / 100] * 1e6;
    state.counters["timer_cost_us"] = overhead * 1e6;
    state.counters["batched_mean_us"] = batched / batchedCalls * 1e6;
    // Every thread of the process, the log writer's included (coarse: clock ticks).
    state.counters["process_cpu_per_tick_us"] = processCpu / batchedCalls * 1e6;
}
BENCHMARK_CAPTURE(BM_TemperatureScreenTick, open_recording_every_tick, Recording)
    ->Iterations(kTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TemperatureScreenTick, open, Open)
    ->Iterations(kTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TemperatureScreenTick, closed, Closed)
    ->Iterations(kTicks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The program's folder: the delivered files, and a controller port that leads nowhere, so no
// tick steps the screen beside the benchmark.
std::string programFolder() {
    const std::string dir = programrun::makeProgramFolder("benchtempscreen", false);
    std::ofstream(dir + "/serialports.ini") << "[Ports]\r\n1 = " << dir << "/no-controller\r\n";
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    gFrontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(gFrontEnd);
    clk::useVirtualClock();
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    gFolder = programFolder();
    fs::setProgramFolder(gFolder);
    ui::setPanelFolder(gFolder + "/panels");

    // The benchmarks run where the operator would act: in the program's event loop.
    ui::loop::setRunHook(
        [] {
            benchmark::RunSpecifiedBenchmarks();
            return 0;
        },
        [](int) {});
    const int rc = VermbankMain();

    ui::loop::setRunHook(nullptr, nullptr);
    benchmark::Shutdown();
    ui::discardEverything();
    modbus::destroy(ModBusHandle.exchange(0));
    if (chdir(oldCwd.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    stdfs::remove_all(gFolder, ec);
    clk::useRealClock();
    ui::setFrontEnd(nullptr);
    return rc;
}
