// The log writer's cost on the tick's thread: handing over one line must stay well under the
// tick's budget (goal: under 2 us a line), whatever the disk does meanwhile.
//
// BM_LogAppend: one line of a dozen values, already formatted, handed to the writer.
// BM_LogFormatAndAppend: the same line formatted from the tick's values first, as a log of
//   the tick would do it.
// BM_LogAppendPaced: one line every 2 ms, as a tick hands them over with other work between,
//   so the writer sleeps and the caches are cold; timed around the append alone.
// The writer is given time to catch up outside the measured time, so no line is dropped (a
// dropped line would cost less and flatter the figure).

#include "platform/files/logwriter.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCatchUpEvery = 1024; // well inside the queue

struct TempLog {
    TempLog() {
        char tmpl[] = "/tmp/benchlog-XXXXXX";
        folder = ::mkdtemp(tmpl);
    }
    ~TempLog() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

void appendLines(benchmark::State& state, bool format) {
    TempLog temp;
    fs::LogWriter writer;
    const fs::LogId log = writer.open(temp.folder + "/tick.log", "Time;RPM;Torque;Power");
    double values[12] = {12.3,  3012.5, 145.25, 46.1,   88.0, 3.25,
                         512.0, 498.5,  21.5,   1013.2, 0.55, 7.125};
    std::string line = "0";
    char buf[32];
    int n = 0;
    for (auto _ : state) {
        if (format) {
            line.clear();
            for (double& v : values) {
                const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
                line.append(buf, r.ptr).push_back(';');
                v += 0.001;
            }
        } else if (n == 0) {
            line = "12.300;3012.500;145.250;46.100;88.000;3.250;512.000;498.500;21.500;"
                   "1013.200;0.550;7.125";
        }
        benchmark::DoNotOptimize(writer.append(log, line));
        if (++n % kCatchUpEvery == 0) {
            state.PauseTiming();
            writer.flush();
            state.ResumeTiming();
        }
    }
    writer.close(log);
    writer.flush();
    state.counters["dropped"] = static_cast<double>(writer.dropped());
}

void BM_LogAppend(benchmark::State& state) {
    appendLines(state, false);
}
void BM_LogFormatAndAppend(benchmark::State& state) {
    appendLines(state, true);
}

void BM_LogAppendPaced(benchmark::State& state) {
    TempLog temp;
    fs::LogWriter writer;
    const fs::LogId log = writer.open(temp.folder + "/tick.log", "Time;RPM;Torque;Power");
    const std::string line = "12.300;3012.500;145.250;46.100;88.000;3.250;512.000;498.500;"
                             "21.500;1013.200;0.550;7.125";
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(writer.append(log, line));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    writer.close(log);
    writer.flush();
    state.counters["dropped"] = static_cast<double>(writer.dropped());
}

} // namespace

BENCHMARK(BM_LogAppend);
BENCHMARK(BM_LogAppendPaced)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_LogFormatAndAppend);
