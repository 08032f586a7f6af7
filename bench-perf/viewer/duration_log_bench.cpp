// The duration-log viewer on a log of 100,000 lines: opening it (reading every line into the
// viewer's rows, handing them to the table and painting the viewer offscreen) and exporting
// every row. Goal: an opening under 0.5 s and the rows under 100 MB.

#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/ui.h"
#include "testprograms/DurationLogViewer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr int kLines = 100000;
constexpr int kTable = 2;

// Both are filled in by main before the benchmarks run; every benchmark here reads the log path
// and the opening and scrolling ones paint into this panel.
int gViewer = 0;
std::string gLog;

// A log as a run writes it.
std::string WriteLog() {
    // A writable array, because mkstemp puts the final characters over the X's in place; the same
    // array then names the file to write and return.
    char name[] = "/tmp/bench_duration_logXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::string text = ";Revolutions;Torque;Power;CoollantTemp;OilTemp;    AuxTemp;ManifoldPress;"
                       "OilPressure;ThrottlePos;RemotePot;Exhaust1;Exhaust2;Time\r\n";
    char line[200];
    for (int i = 0; i < kLines; ++i) {
        // One line per second, with the hour wrapping at 24: the last line, i = 99999, is 27:46:39
        // into the run and is written as 03:46:39.
        std::snprintf(line, sizeof line,
                      ";%.2f;%.2f;%.2f;81.25;92.50;40.75;1.10;3.20;45.00;0.70;610.00;620.00;"
                      "%02d:%02d:%02d;\r\n",
                      2000.0 + i % 500, 50.0 + i % 30 / 10.0, 10.0 + i % 70 / 10.0, i / 3600 % 24,
                      i / 60 % 60, i % 60);
        text += line;
    }
    text += "--- End of Test ---\r\n";
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

// The highest resident memory of the whole process so far, so it includes Qt and whatever ran
// earlier; 0 if the entry is not found.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key) {
        if (key == "VmHWM:") {
            in >> kb;
            return kb;
        }
    }
    return 0;
}

void BM_OpenLog(benchmark::State& state) {
    std::size_t bytes = 0;
    int rows = 0;
    for (auto _ : state) {
        // Read anew in every pass, so that parsing is part of the measured time.
        const auto read = ReadDurationLog(gLog, 1);
        ui::setTableSource(gViewer, kTable, read);
        ui::qt::refreshNow();
        ui::qt::paintPanel(gViewer);
        rows = read->rows();
        bytes = read->bytes();
    }
    state.counters["rows"] = rows;
    state.counters["rows_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_rss_MB"] = PeakRssKb() / 1000.0;
}
BENCHMARK(BM_OpenLog)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Scrolling: a paint with the table shown further down.
void BM_ScrollAndPaint(benchmark::State& state) {
    // Loaded once, outside the timed loop, so that parsing does not count as scrolling.
    ui::setTableSource(gViewer, kTable, ReadDurationLog(gLog, 1));
    int row = 1;
    for (auto _ : state) {
        // Steps 998 rows and stays within 1 to kLines: 1 gives 999, and 99900 wraps to 898.
        row = (row + 997) % kLines + 1;
        ui::setCtrlAttribute(gViewer, kTable, ui::ATTR_FIRST_VISIBLE_ROW, row);
        ui::qt::refreshNow();
        ui::qt::paintPanel(gViewer);
    }
}
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond);

void BM_ExportLog(benchmark::State& state) {
    // Parsed before the loop: the timing covers building the text, its line ends and the file
    // write.
    const auto rows = ReadDurationLog(gLog, 1);
    const std::string out = gLog + ".csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(fs::rewriteFile(
            out, fs::withCrLf(DurationExportText(*rows, {gLog, 1, 1, 2027, "", ""}))));
    std::remove(out.c_str());
}
BENCHMARK(BM_ExportLog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Takes the benchmark's own flags out of argv before Qt gets to see it.
    benchmark::Initialize(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    ui::setPanelFolder(std::string(BENCH_PROGRAM_DIR) + "/panels");
    gViewer = ui::loadPanel(0, "vermb6.uir", 7);
    if (gViewer <= 0) return 1;
    ui::displayPanel(gViewer);
    ui::qt::processEvents(50);
    // Written after the last early return, so a failed start leaves no log behind in /tmp.
    gLog = WriteLog();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(gLog.c_str());
    ui::qt::stop();
    return 0;
}
