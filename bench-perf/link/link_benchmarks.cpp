// The controller link's costs: decoding one measurement frame (with the frame monitor the
// service panel shows), and one whole poll through the program's own poll routine against the
// simulated controller on a pseudo-terminal. A pseudo-terminal carries bytes at memory speed, so
// the poll rate is set by the 10-ms wait after 'V' and the program's own work; the counter
// wire_limit_per_s gives what a real 38400-baud line with that wait allows.

#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/later.h"
#include "platform/ui/ui.h"
#include "sim/simulator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

// 'V', '>', one set-point word and the frame, 10 bits a byte, plus the wait after 'V'.
constexpr double kBytesPerPoll = 1 + 1 + 2 + kPICFrameSize;
constexpr double kWireSecondsPerPoll = kBytesPerPoll * 10.0 / kPICBaud + 0.01;

int loadMonitor() {
    ui::setPanelFolder(BENCH_PROGRAM_DIR "/panels");
    Panel[PanelController] = ui::loadPanel(0, "popups.uir", 1);
    return Panel[PanelController];
}

void unloadMonitor() {
    ui::discardPanel(Panel[PanelController]);
    Panel[PanelController] = 0;
}

void BM_DecodeFrame(benchmark::State& state) {
    if (loadMonitor() <= 0) {
        state.SkipWithError("cannot load the communication panel");
        return;
    }
    Program.Ratio = 1.0;
    Total_Noks = 1.0;
    FirmwareVersion = 1.7;
    // Eight frames, one per channel, as the controller cycles through them.
    std::array<std::array<unsigned char, kPICFrameSize>, 8> frames{};
    for (int c = 0; c < 8; ++c) {
        auto& f = frames[c];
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
        unsigned sum = 0;
        for (int k = 0; k < 18; ++k)
            sum += f[k];
        f[18] = sum & 0xFF;
    }
    std::size_t n = 0;
    for (auto _ : state) {
        splitdata(frames[n++ & 7].data());
        benchmark::DoNotOptimize(Daq2.FrameRpm);
    }
    unloadMonitor();
}
BENCHMARK(BM_DecodeFrame);

void BM_PollRoundTrip(benchmark::State& state) {
    benchsim::Simulator sim(benchsim::Options{});
    std::string error;
    if (!sim.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (PICPort.openDevice(sim.devicePath(), kPICBaud) != serial::Error::None) {
        state.SkipWithError("cannot open the simulator's port");
        return;
    }
    PICPort.setTimeout(1.0);
    loadMonitor();
    ResetAllDaqValues();
    ResetLinkCounters();
    const int before = datateller;
    for (auto _ : state)
        ServiceRS232toPIC();
    if (datateller == before) state.SkipWithError("no frame was decoded");
    state.counters["polls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["wire_limit_per_s"] = 1.0 / kWireSecondsPerPoll;
    unloadMonitor();
    PICPort.close();
    sim.stop();
}
BENCHMARK(BM_PollRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
