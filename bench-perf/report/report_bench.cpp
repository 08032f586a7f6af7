// Cost of the test report for a full curve (2000 points): opening the report window (results
// table, maxima, graph) and rendering the printed pages (page 1, the table page and its
// continuation) into a PDF file through the Qt front end, drawn offscreen.

#include "analysis/TestReports.h"
#include "bench/ControlModes.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb7.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/ui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// Torque is a flat parabola peaking at i = 700, and power follows from it as kW = Nm * rpm / 9549.
// There the speed is 3100, the torque 300 and the power about 97.4; by i = 1999 the torque has
// dropped to about 283 at 6997 rpm.
TestPoint point(int i) {
    TestPoint p;
    p.Revolutions = 1000.0 + 3.0 * i;
    p.Torque = 300.0 - (i - 700) * (i - 700) * 1e-5;
    p.Power = p.Torque * p.Revolutions / 9549.0;
    p.CorrectionFactor = 1.01;
    p.DinTorque = p.Torque * 1.01;
    p.DinPower = p.Power * 1.01;
    p.OilPressure = 4.0;
    p.OilTemp = 95.0;
    p.CoollantTemp = 88.0;
    p.BarPress = 1013.0;
    p.RoomTemp = 21.0;
    return p;
}

void fillCurve() {
    {
        const std::lock_guard lock(CurveLock);
        for (int i = 0; i < kAutoTestPoints; ++i)
            AutoTest[i] = point(i);
        // A count, not the last index: the points written are 0 to ArrayEnd - 1.
        ArrayEnd = kAutoTestPoints;
    }
    // The inner braces have released the first hold by now; locking a plain mutex twice on one
    // thread could hang.
    const std::lock_guard lock(CurveLock);
    for (int i = 0; i < kAutoTestPoints; ++i) {
        rpmreading[i] = AutoTest[i].Revolutions;
        hlp2[i] = AutoTest[i].Torque;
        hlp3[i] = AutoTest[i].Power;
    }
}

void BM_OpenReport2000Points(benchmark::State& state) {
    for (auto _ : state) {
        TESTREPORTS(0, 0, nullptr, 0);
        ui::qt::refreshNow();
        // Closing the window and handling the events it leaves stay out of the figure, yet must
        // happen on each pass so that the next one opens the report anew.
        state.PauseTiming();
        EXITREPORT(0, 0, nullptr, 0);
        ui::qt::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel("results table of 2000 rows, maxima, graph");
}
BENCHMARK(BM_OpenReport2000Points)->Unit(benchmark::kMillisecond);

void BM_PrintReport2000PointsToPdf(benchmark::State& state) {
    TESTREPORTS(0, 0, nullptr, 0);
    printpanel = ui::loadPanel(0, kReportFile, kPrintPage1Panel);
    printpanel2 = ui::loadPanel(0, kReportFile, kPrintPage2Panel);
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("report-bench-" + std::to_string(::getpid()) + ".pdf"))
                                .string();
    ui::qt::setPrintToPdf(pdf);
    for (auto _ : state) {
        // Filled again on each pass, because the callback below refills for the continuation page
        // during printing.
        SetupPrintPage1();
        SetupPrintPage2();
        SetPrinterDefaults();
        // The second panel is printed twice, so its rows must change between the two pages. The
        // tag tells them apart: 0 and 1 keep what was set up above, and only kPrn2RowsPerPage + 1
        // passes the test and calls SetupPrintPage3.
        const int rc = ui::printPanels(
            {{printpanel, 0}, {printpanel2, 1}, {printpanel2, kPrn2RowsPerPage + 1}}, {},
            [](const ui::PrintPage& page) {
                if (page.tag > kPrn2RowsPerPage) SetupPrintPage3();
            });
        if (rc != ui::OK) state.SkipWithError("printing failed");
    }
    ui::qt::setPrintToPdf("");
    std::filesystem::remove(pdf);
    EXITREPORT(0, 0, nullptr, 0);
    state.SetLabel("three pages filled and rendered to PDF");
}
BENCHMARK(BM_PrintReport2000PointsToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Takes the benchmark flags out of argv before Qt gets the rest.
    benchmark::Initialize(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    fs::setProgramFolder(BENCH_PROGRAM_DIR);
    if (::chdir(BENCH_PROGRAM_DIR) != 0) return 1;
    ui::setPanelFolder(std::string(BENCH_PROGRAM_DIR) + "/panels");
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    if (vermbpanl <= 0) return 1;
    // Filled once, before the run: both benchmarks share this curve.
    fillCurve();
    benchmark::RunSpecifiedBenchmarks();
    ui::qt::stop();
    return 0;
}
