// Arbitrary bytes as a panel file: the validating loader must refuse what it cannot use with an
// error code, never crash, and a panel or menu bar it accepts must load and discard cleanly.
// Seed the corpus with res/panels/*.json.

#include "platform/ui/ui.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& folder() {
    static const std::string path = "/tmp/fuzz_panels_" + std::to_string(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::mkdir(folder().c_str(), 0700);
    ui::setPanelFolder(folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen((folder() + "/fuzz.json").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (ui::validatePanelFile("fuzz.uir") != ui::OK) return 0;
    std::vector<ui::LanguageKey> keys; // what the labeller reads of a loaded panel
    for (int number = 1; number <= 12; ++number) {
        const int panel = ui::loadPanel(0, "fuzz.uir", number);
        if (panel > 0) {
            if (ui::getPanelLanguageKeys(panel, keys) != ui::OK) std::abort();
            ui::discardPanel(panel);
        }
        const int bar = ui::loadMenuBar(0, "fuzz.uir", number);
        if (bar > 0) {
            if (ui::getMenuBarLanguageKeys(bar, keys) != ui::OK) std::abort();
            ui::discardMenuBar(bar);
        }
    }
    return 0;
}
