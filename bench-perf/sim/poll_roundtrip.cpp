// One poll round trip over a pseudo-terminal: 'V', the '>', a set-point word and the 19-byte
// frame, through the program's serial port and the simulator's thread.
#include "platform/serial/serial.h"
#include "sim/simulator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PollRoundTrip(benchmark::State& state) {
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
BENCHMARK(BM_PollRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
