// One poll round trip: 'V', the '>', a set-point word and the 19-byte frame.
//
// BM_PollRoundTrip_PacedLine: the program's own poll routine against the simulator set up as
// scripts/run.sh starts it (38400 baud, 17 ms of bench time a poll): what a poll takes the
// program, its 10-ms wait after 'V' included, against the wire's least time for it.
//
// BM_PollRoundTrip_PtyOnly: the bare bytes through a serial port and the simulator's thread on a
// pseudo-terminal at memory speed: the cost of the pseudo-terminal and the simulator alone,
// nothing of a real line's time.
#include "bench/MicroProcessor.h"
#include "platform/serial/serial.h"
#include "sim/simulator.h"
#include "tests/support/simbench.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PollRoundTrip_PacedLine(benchmark::State& state) {
    benchsim::Options options;
    options.baud = kPICBaud;
    options.pollPeriod = 0.017;
    benchsim::Simulator sim(options);
    std::string error;
    if (!sim.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto port = std::make_unique<serial::Port>();
    if (port->openDevice(sim.devicePath(), kPICBaud) != serial::Error::None) {
        state.SkipWithError("cannot open the simulator's port");
        return;
    }
    PICLink.useLink(std::move(port));
    PICLink.setReadTimeout(1.0);
    ResetAllDaqValues();
    ResetLinkCounters();
    for (auto _ : state)
        ServiceRS232toPIC();
    const LinkHealth h = PICLink.health();
    if (h.goodFrames == 0) state.SkipWithError("no frame was decoded");
    state.counters["good_frames"] = static_cast<double>(h.goodFrames);
    state.counters["wire_ms"] =
        (kPollAckWait + static_cast<double>(kPollBytes) * 10.0 / kPICBaud) * 1000.0;
    PICLink.useLink(nullptr);
    PICLink.setReadTimeout(testsupport::SimBench::kProgramReadTimeout);
    sim.stop();
}
BENCHMARK(BM_PollRoundTrip_PacedLine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PollRoundTrip_PtyOnly(benchmark::State& state) {
    benchsim::Simulator sim(benchsim::Options{});
    std::string error;
    if (!sim.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    serial::Port port;
    if (port.openDevice(sim.devicePath(), 38400) != serial::Error::None) {
        state.SkipWithError("cannot open the simulator's port");
        return;
    }
    port.setTimeout(1.0);
    const unsigned char word[2] = {0xB8, 0x0B}; // 3000
    char frame[19];
    for (auto _ : state) {
        port.writeByte('V');
        char ack = 0;
        if (port.read(&ack, 1) != 1 || ack != '>') {
            state.SkipWithError("no '>'");
            break;
        }
        port.write(word, 2);
        if (port.read(frame, sizeof frame) != sizeof frame) {
            state.SkipWithError("short frame");
            break;
        }
        benchmark::DoNotOptimize(frame);
    }
    sim.stop();
}
BENCHMARK(BM_PollRoundTrip_PtyOnly)->Unit(benchmark::kMicrosecond);

} // namespace
