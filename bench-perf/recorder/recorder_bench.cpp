// The strip-chart recorder's costs. Goal: the tick's recorder step is a small part of its
// 100 ms, one playback step fits easily in the 50 ms of double speed, and saving or loading a
// full 2000-sample recording takes under 10 ms each.
//
// BM_RecorderTickStep: what the tick does for the recorder on one pass while recording (the
//   six samples it stores, moving the index on), restarted when the recording is full.
// BM_PlaybackStep: one step of the playback timer on the loaded main screen (chart, meters).
// BM_Save2000 / BM_Load2000: a full recording written to and read from a file on disk.

#include "bench/Modules.h"
#include "bench/StripChart.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace stdfs = std::filesystem;

std::string freshFolder() {
    char tmpl[] = "/tmp/benchrec-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_PROGRAM_DIR) / "panels", stdfs::path(dir) / "panels",
                stdfs::copy_options::recursive, ec);
    return dir;
}

void fullRecording() {
    for (int i = 0; i < kRecorderSamples; ++i) {
        RPMdat[i] = 1000.0 + i * 2.5;
        Nmdat[i] = 50.0 + i * 0.01;
        Fgramsec[i] = 1.25;
        FgrkW[i] = 260.0 + i * 0.1;
        Weight[i] = 20000.0 - i;
        Brakedat[i] = i % 100;
        Throtdat[i] = (i % 100) / 10.0;
        UserRPM[i] = 0.0;
    }
    SmplEnd = kRecorderSamples;
}

void BM_RecorderTickStep(benchmark::State& state) {
    ResetStripChart();
    SmplIndx = 0;
    Rec = 1;
    double v = 0.0;
    for (auto _ : state) {
        RecordBrakeSample(v);
        if (RecordTickSamples(v, v, v, v) < 0) SmplIndx = 0;
        v += 1.0;
    }
    ResetStripChart();
}
BENCHMARK(BM_RecorderTickStep);

void BM_PlaybackStep(benchmark::State& state) {
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    const std::string dir = freshFolder();
    ui::setPanelFolder(dir + "/panels");
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    if (vermbpanl <= 0) {
        state.SkipWithError("cannot load the main screen");
        return;
    }
    fullRecording();
    SmplIndx = 0;
    for (auto _ : state) {
        PlayStrip(vermbpanl, kRecPlayback, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
        if (SmplIndx >= kRecorderSamples) SmplIndx = 0;
    }
    ui::discardEverything();
    vermbpanl = 0;
    ui::setFrontEnd(nullptr);
    ResetStripChart();
    stdfs::remove_all(dir);
}
BENCHMARK(BM_PlaybackStep);

void BM_Save2000(benchmark::State& state) {
    const std::string dir = freshFolder();
    const std::string file = dir + "/full.PLT";
    fullRecording();
    for (auto _ : state)
        if (WriteStripchDataToFile(file.c_str()) != 1) state.SkipWithError("save failed");
    ResetStripChart();
    stdfs::remove_all(dir);
}
BENCHMARK(BM_Save2000)->Unit(benchmark::kMillisecond);

void BM_Load2000(benchmark::State& state) {
    const std::string dir = freshFolder();
    const std::string file = dir + "/full.PLT";
    fullRecording();
    WriteStripchDataToFile(file.c_str());
    for (auto _ : state)
        if (ReadStripchDataFromFile(file.c_str()) != kRecorderSamples)
            state.SkipWithError("load failed");
    ResetStripChart();
    stdfs::remove_all(dir);
}
BENCHMARK(BM_Load2000)->Unit(benchmark::kMillisecond);

} // namespace
