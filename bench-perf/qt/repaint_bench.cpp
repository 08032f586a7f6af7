// Cost of one refresh of a main-screen panel (about sixty controls: three dials, forty
// numerics, LEDs, slides, a five-trace strip chart and a graph) drawn offscreen: the tick
// writes every control, then the front end applies the changes and paints the whole panel.

#include "platform/qt/qtui.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

int gPanel = 0;

void writeTick(int panel, int i) {
    for (int c = 2; c <= 4; ++c)
        ui::setCtrlVal(panel, c, (i * 7 % 100) * (c == 4 ? 80.0 : 4.0));
    for (int c = 5; c <= 44; ++c)
        ui::setCtrlVal(panel, c, i * 0.1 + c);
    for (int c = 45; c <= 52; ++c)
        ui::setCtrlVal(panel, c, (i + c) % 2);
    for (int c = 58; c <= 59; ++c)
        ui::setCtrlVal(panel, c, i % 100);
    const double v[] = {double(i % 100), 50.0 + i % 7, 30.0, 20.0 + i % 3, 80.0};
    ui::plotStripChart(panel, 60, v, 5);
}

void BM_TickWritesAndRepaint(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        writeTick(gPanel, ++i);
        ui::qt::refreshNow();
        ui::qt::paintPanel(gPanel);
    }
    state.SetLabel("60 controls written, whole panel painted");
}
BENCHMARK(BM_TickWritesAndRepaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Painting alone, nothing changed since the last paint (dial faces and chart layouts cached).
void BM_PaintUnchangedPanel(benchmark::State& state) {
    for (auto _ : state)
        ui::qt::paintPanel(gPanel);
}
BENCHMARK(BM_PaintUnchangedPanel)->Unit(benchmark::kMillisecond);

// A refresh tick with nothing marked: what the steady timer costs an idle screen.
void BM_IdleRefreshTick(benchmark::State& state) {
    for (auto _ : state)
        ui::qt::refreshNow();
}
BENCHMARK(BM_IdleRefreshTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    ui::setPanelFolder(BENCH_PANELS);
    gPanel = ui::loadPanel(0, "mainscreen.uir", 1);
    if (gPanel <= 0) return 1;
    double x[200], y[200];
    for (int k = 0; k < 200; ++k) {
        x[k] = k * 40.0;
        y[k] = 300 - (k - 100) * (k - 100) / 50.0;
    }
    ui::plotXY(gPanel, 61, x, y, 200, ui::COLOR_YELLOW);
    ui::displayPanel(gPanel);
    ui::qt::processEvents(50);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::qt::stop();
    return 0;
}
