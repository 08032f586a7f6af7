// The controller link's costs and timing against the simulated controller, its bytes paced at
// 38400 baud as on a real line:
// - decoding one frame, alone and with the bench's rules and the frame monitor;
// - polls per second, one poll after another and with the measurement tick running, against
//   the wire limit (a poll, its answer and the 10-ms wait);
// - the spread of the tick's periods while the controller misbehaves (no acknowledge, no frame,
//   short frames, silence), and with and without real-time scheduling, idle and under full CPU
//   load;
// - the CPU that pausing and resuming the link, and stopping its thread, cost.

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Modules.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"
#include "sim/simulator.h"
#include "tests/support/simbench.h"

#include "bench-perf/programrun.h"
#include "bench-perf/tickstamps.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTickPeriod = 0.1;
constexpr double kWireSecondsPerPoll = kPollAckWait + kPollBytes * 10.0 / kPICBaud;

using Frame = std::array<unsigned char, kPICFrameSize>;

// Eight frames, one per channel, as the controller cycles through them.
std::array<Frame, 8> channelFrames() {
    std::array<Frame, 8> frames{};
    for (int c = 0; c < 8; ++c) {
        Frame& f = frames[c];
        const std::uint16_t words[7] = {
            3000, 0, 1200, 800, 2048, 1500, static_cast<std::uint16_t>(100 * c + 7)};
        for (int k = 0; k < 7; ++k) {
            f[2 * k] = words[k] & 0xFF;
            f[2 * k + 1] = words[k] >> 8;
        }
        f[14] = 120;
        f[15] = 60;
        f[16] = static_cast<unsigned char>('0' + c);
        f[17] = 0;
        f[18] = PICByteSum(f.data(), 18);
    }
    return frames;
}

void BM_DecodeFrame(benchmark::State& state) {
    const auto frames = channelFrames();
    PICFrameSettings settings;
    settings.firmwareVersion = 1.7;
    std::size_t n = 0;
    for (auto _ : state) {
        PICFrameValues v = DecodePICFrame(frames[n++ & 7].data(), settings);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DecodeFrame);

// splitdata: the decoder, the bench's rules, the copy for the readers and the frame monitor.
void BM_SplitData(benchmark::State& state) {
    ui::setPanelFolder(BENCH_PROGRAM_DIR "/panels");
    Panel[PanelController] = ui::loadPanel(0, "popups.uir", kComPanelNumber);
    if (Panel[PanelController] <= 0) {
        state.SkipWithError("cannot load the communication panel");
        return;
    }
    Program.Ratio = 1.0;
    Total_Noks = 1.0;
    FirmwareVersion = 1.7;
    const auto frames = channelFrames();
    std::size_t n = 0;
    for (auto _ : state) {
        splitdata(frames[n++ & 7].data());
        benchmark::DoNotOptimize(Daq2.FrameRpm);
    }
    ui::discardPanel(Panel[PanelController]);
    Panel[PanelController] = 0;
}
BENCHMARK(BM_SplitData);

// A program folder with the delivered panels, the scripted front end, the main screen and a
// 1:1 bench the simulator matches.
class LinkProgram {
  public:
    LinkProgram() {
        frontEnd_ = std::make_shared<ui::ScriptedFrontEnd>();
        ui::setFrontEnd(frontEnd_);
        char tmpl[] = "/tmp/benchlink-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::error_code ec;
        stdfs::copy(stdfs::path(BENCH_PROGRAM_DIR) / "panels", stdfs::path(dir_) / "panels",
                    stdfs::copy_options::recursive, ec);
        fs::setProgramFolder(dir_);
        ui::setPanelFolder(dir_ + "/panels");
        RegisterBenchCallbacks();
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        statuspanelhandle =
            vermbpanl > 0 ? ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel) : 0;
        testsupport::UseSimulatorBench();
        RS232onoffB = 0;
        comportA = 1;
        Program.TesterType = 1;
        SoftRPMControlOnOff = 1;
        Nm_ControlOnOff = 0;
        sim_.paceAt(kPICBaud);
    }
    ~LinkProgram() {
        sim_.stop();
        PICLink.setRealtimeWanted(true);
        ui::discardEverything();
        vermbpanl = statuspanelhandle = 0;
        ui::setFrontEnd(nullptr);
        std::error_code ec;
        stdfs::remove_all(dir_, ec);
    }
    bool loaded() const { return statuspanelhandle > 0; }
    // The simulator, and port A opened through the settings' own routine (tick on).
    bool start(std::string& error) {
        if (!sim_.start(dir_, 1, error, testsupport::SimBench::kProgramReadTimeout)) return false;
        sim_.command("set rpm 3000");
        sim_.command("set torque 80");
        EnableDisableLabcrdRS232();
        if (ComStatus == 1) return true;
        error = "the controller port did not open";
        return false;
    }
    std::string sim(const std::string& line) { return sim_.command(line); }

  private:
    std::shared_ptr<ui::ScriptedFrontEnd> frontEnd_;
    std::string dir_;
    testsupport::SimBench sim_;
};

using tickstamps::percentile;
using tickstamps::StampedTick;
using tickstamps::stamps;
using tickstamps::stampsMutex;

const char* const kFaults[] = {"", "noack", "noframe", "short", "silence"};

// Runs the link with the tick for a while and reports the tick's periods and the polls.
// Arguments: seconds, fault (index into kFaults), real-time wanted, CPU load.
void BM_TickPeriod(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0));
    const char* fault = kFaults[state.range(1)];
    PICLink.setRealtimeWanted(state.range(2) != 0);
    LinkProgram program;
    std::string error;
    // Bound when the communication thread loads its panel.
    ui::registerCallback("Measure", StampedTick);
    if (!program.loaded() || !program.start(error)) {
        state.SkipWithError(error.empty() ? "cannot load the main screen" : error.c_str());
        return;
    }
    // The tick's own timer restarts with the stamps, so every period is one between two ticks.
    const int com = Panel[PanelController];
    ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    {
        std::lock_guard lock(stampsMutex);
        stamps.clear();
    }
    const LinkHealth before = PICLink.health();
    double elapsed = 0.0;
    for (auto _ : state) {
        const programrun::SpinningThreads load(programrun::fullLoadIf(state.range(3) != 0));
        const auto start = Clock::now();
        ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
        // With the tick on, as while measuring: a poll started with the tick off may wait the
        // whole read time-out.
        if (*fault) program.sim(std::string("fault ") + fault + " 0");
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const LinkHealth after = PICLink.health();
    const bool granted = PICLink.realtimeGranted();
    program.sim("fault clear");
    ui::registerCallback("Measure", Measure);

    std::vector<double> periods, offBy;
    tickstamps::periodsOf(periods, offBy, kTickPeriod * 1000.0);
    const auto within = [&](double ms) {
        return periods.empty()
                   ? 0.0
                   : 100.0 *
                         static_cast<double>(std::count_if(offBy.begin(), offBy.end(),
                                                           [ms](double d) { return d <= ms; })) /
                         static_cast<double>(periods.size());
    };
    double mean = 0.0;
    for (double p : periods)
        mean += p / static_cast<double>(periods.size());
    state.counters["rt_granted"] = granted ? 1.0 : 0.0;
    state.counters["periods"] = static_cast<double>(periods.size());
    state.counters["mean_ms"] = mean;
    state.counters["p99_off_ms"] = percentile(offBy, 0.99);
    state.counters["max_off_ms"] =
        offBy.empty() ? 0.0 : *std::max_element(offBy.begin(), offBy.end());
    state.counters["within_2ms_pct"] = within(2.0);
    state.counters["within_10ms_pct"] = within(10.0);
    const double good = static_cast<double>(after.goodFrames - before.goodFrames);
    state.counters["polls_per_s"] = elapsed > 0 ? good / elapsed : 0.0;
    state.counters["wire_limit_per_s"] = 1.0 / kWireSecondsPerPoll;
    state.counters["wire_pct"] = elapsed > 0 ? 100.0 * good / elapsed * kWireSecondsPerPoll : 0.0;
    state.counters["timeouts"] = static_cast<double>(after.timeouts - before.timeouts);
}
// The faults, as the program runs (real-time wanted), idle.
BENCHMARK(BM_TickPeriod)
    ->ArgNames({"seconds", "fault", "rt", "load"})
    ->Args({10, 0, 1, 0})
    ->Args({10, 1, 1, 0})
    ->Args({10, 2, 1, 0})
    ->Args({10, 3, 1, 0})
    ->Args({10, 4, 1, 0})
    // A good controller, without and with real-time scheduling, idle and under full load.
    ->Args({10, 0, 0, 0})
    ->Args({10, 0, 0, 1})
    ->Args({10, 0, 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A poll on its own, at the line's pace: bench_sim_poll (BM_PollRoundTrip_PacedLine).

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A pause and a resume of a polling link with the tick running. The CPU time shown is the
// calling thread's; process_cpu_ms adds every thread's, polls and ticks included.
void BM_PauseResume(benchmark::State& state) {
    LinkProgram program;
    std::string error;
    if (!program.loaded() || !program.start(error)) {
        state.SkipWithError(error.empty() ? "cannot load the main screen" : error.c_str());
        return;
    }
    const double cpu0 = processCpuSeconds();
    for (auto _ : state) {
        PauseRS232Timer();
        ResumeRS232Timer();
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a few polls between
        state.ResumeTiming();
    }
    state.counters["process_cpu_ms"] = benchmark::Counter((processCpuSeconds() - cpu0) * 1e3 /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PauseResume)->Iterations(20)->Unit(benchmark::kMillisecond);

// Stopping the communication thread of a polling link.
void BM_StopThread(benchmark::State& state) {
    LinkProgram program;
    std::string error;
    if (!program.loaded() || !program.start(error)) {
        state.SkipWithError(error.empty() ? "cannot load the main screen" : error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (StartCommunicationThread() <= 0) {
            state.SkipWithError("the thread did not start");
            break;
        }
        ResumeRS232Timer();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        StopCommunicationThread();
    }
}
BENCHMARK(BM_StopThread)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
