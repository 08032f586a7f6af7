// Cost of the settings dialog on the delivered configuration: opening it (seven pages filled
// from tolv.cfg, drawn offscreen) and OK (every key taken, checked, tolv.cfg rewritten once and
// the settings applied). The program folder is a scratch copy of the delivered files, so the
// build's own tolv.cfg is left alone.

#include "bench/ConfigSettings.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb4.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/ui.h"
#include "settings/ver1sett.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace stdfs = std::filesystem;

namespace {

void BM_SettingsDialogOpenAndOk(benchmark::State& state) {
    for (auto _ : state) {
        displayVermSett();
        ui::qt::refreshNow();
        if (panelHandleVermSett <= 0) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        CLOSEPROGSETT(panelHandleVermSett, kSettOkButton, ui::EVENT_COMMIT, nullptr, 0, 0);
        if (panelHandleVermSett != 0) {
            state.SkipWithError("OK refused the delivered settings");
            return;
        }
        ui::qt::processEvents();
    }
    state.SetLabel("open with every key, OK: one rewrite of tolv.cfg and the settings applied");
}
BENCHMARK(BM_SettingsDialogOpenAndOk)->Unit(benchmark::kMillisecond);

// A scratch program folder with the delivered panels, language files and configuration.
std::string MakeProgramFolder() {
    const stdfs::path folder =
        stdfs::temp_directory_path() / ("settings-bench-" + std::to_string(::getpid()));
    const stdfs::path from = BENCH_PROGRAM_DIR;
    stdfs::create_directories(folder);
    for (const char* sub : {"panels", "lbs", "bmp"})
        stdfs::copy(from / sub, folder / sub, stdfs::copy_options::recursive);
    for (const auto& entry : stdfs::directory_iterator(from))
        if (entry.path().extension() == ".bck") stdfs::copy(entry.path(), folder);
    stdfs::copy(from / "tolv.bck", folder / "tolv.cfg");
    return folder.string();
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    const std::string folder = MakeProgramFolder();
    fs::setProgramFolder(folder);
    if (::chdir(folder.c_str()) != 0) return 1;
    ui::setPanelFolder(folder + "/panels");
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    if (vermbpanl <= 0) return 1;
    MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
    SetSettingsFromFile();
    benchmark::RunSpecifiedBenchmarks();
    ui::qt::stop();
    std::error_code ec;
    stdfs::remove_all(folder, ec);
    return 0;
}
