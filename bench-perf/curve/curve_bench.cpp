// Loading a curve file of 2000 points as the load button does: read, convert to the display
// units and plot on the main graph and its print copy. Goal: under 20 ms, so that a curve is
// on the screen as soon as the dialog closes. Also the writing of the same curve.

#include "bench/ControlModes.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/ui/ui.h"
#include "testprograms/autotest.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A 2000-point curve written by the program itself, in a folder of its own.
std::string CurveFile() {
    static std::string file;
    if (!file.empty()) return file;
    char folder[] = "/tmp/curvebench-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    static const std::string made = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    ui::setPanelFolder(BENCH_PROGRAM_DIR "/panels");
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    plotgraphpanl = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
    if (vermbpanl <= 0 || plotgraphpanl <= 0) std::abort();
    for (int i = 0; i < kAutoTestPoints; ++i) {
        TestPoint& p = AutoTest[i];
        p.Revolutions = 1000.0 + 3.0 * i;
        p.Torque = 150.0 + (i % 37) * 0.7;
        p.Power = p.Torque * p.Revolutions / 9549.3;
        p.CorrectionFactor = 1.021;
        p.DinTorque = p.Torque * 1.021;
        p.DinPower = p.Power * 1.021;
        p.OilPressure = 3.2;
        p.OilTemp = 95.0;
        p.CoollantTemp = 88.0;
        p.Exhaust1 = 640.0 + i % 50;
        p.BarPress = 1013.0;
        p.RoomTemp = 21.0;
        p.Time = 100.0 + 0.1 * i;
    }
    ArrayEnd = kAutoTestPoints;
    file = std::string(folder) + "/full.CRV";
    if (WriteCurveDataToFile(file.c_str()) != 1) std::abort();
    return file;
}

void BM_LoadAndPlot2000PointCurve(benchmark::State& state) {
    const std::string file = CurveFile();
    NM_TO_FTLBS_Factor = kFtLbsPerNm; // the conversion is part of every load in ft-lbs
    for (auto _ : state) {
        if (ReadCurveDataFromFile(file.c_str(), 1) != 1) state.SkipWithError("not read");
        state.PauseTiming();
        ui::deleteGraphPlot(vermbpanl, kMainGraph, -1);
        ui::deleteGraphPlot(plotgraphpanl, kPrintGraph, -1);
        state.ResumeTiming();
    }
    NM_TO_FTLBS_Factor = 1.0;
    state.counters["points"] = ArrayEnd.load();
}
BENCHMARK(BM_LoadAndPlot2000PointCurve)->Unit(benchmark::kMillisecond);

void BM_Write2000PointCurve(benchmark::State& state) {
    const std::string file = CurveFile();
    const std::string out = file + ".out";
    for (auto _ : state)
        if (WriteCurveDataToFile(out.c_str()) != 1) state.SkipWithError("not written");
}
BENCHMARK(BM_Write2000PointCurve)->Unit(benchmark::kMillisecond);

} // namespace
