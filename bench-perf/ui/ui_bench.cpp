// Cost of the calls the measurement tick makes onto the main screen from the communication
// thread: setting a control value and appending a strip-chart point. Each must stay well under
// a microsecond.

#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A main screen of 60 numerics and a five-trace strip chart, loaded by a thread of its own
// (the "main thread"), so the benchmark's calls cross threads as the tick's do.
struct Screen {
    int panel = 0;
    std::thread owner;
    std::promise<void> done;

    Screen() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "benchui-XXXXXX").string();
        std::string dir = mkdtemp(tmpl.data());
        std::string json =
            R"({ "panels": [ { "number": 11, "width": 1024, "height": 740, "controls": [ )";
        for (int i = 1; i <= 60; ++i)
            json +=
                R"({ "number": )" + std::to_string(i) + R"(, "kind": "numeric", "label": "v" }, )";
        json += R"({ "number": 68, "kind": "stripchart", "pointsPerScreen": 600, "traces": [
                     {}, {}, {}, {}, {} ] } ] } ] })";
        std::ofstream(dir + "/bench.json") << json;
        ui::setPanelFolder(dir);
        std::promise<int> loaded;
        auto h = loaded.get_future();
        auto finished = done.get_future().share();
        owner = std::thread([&loaded, finished] {
            loaded.set_value(ui::loadPanel(0, "bench.uir", 11));
            finished.wait();
        });
        panel = h.get();
        if (panel <= 0) std::fprintf(stderr, "%s\n", ui::lastError().c_str());
    }
    ~Screen() {
        done.set_value();
        owner.join();
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

void SetCtrlValFromOtherThread(benchmark::State& state) {
    const int p = screen().panel;
    double v = 0;
    for (auto _ : state) {
        ui::setCtrlVal(p, 7, v);
        v += 0.5;
    }
}
BENCHMARK(SetCtrlValFromOtherThread);

void PlotStripChartFiveTraces(benchmark::State& state) {
    const int p = screen().panel;
    double v[5] = {1, 2, 3, 4, 5};
    for (auto _ : state) {
        ui::plotStripChart(p, 68, v, 5);
        v[0] += 1;
    }
}
BENCHMARK(PlotStripChartFiveTraces);

// The same write while a front end collects dirty marks and snapshots every millisecond (the
// screen repaints 25 times a second; this is forty times more often).
void SetCtrlValWhileFrontEndReads(benchmark::State& state) {
    const int p = screen().panel;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            for (const auto& d : ui::read::takeDirty())
                for (int c : d.controls)
                    benchmark::DoNotOptimize(ui::read::control(p, c));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    double v = 0;
    for (auto _ : state) {
        ui::setCtrlVal(p, 7, v);
        v += 0.5;
    }
    stop = true;
    reader.join();
}
BENCHMARK(SetCtrlValWhileFrontEndReads);

} // namespace
