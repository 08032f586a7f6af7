// Arbitrary bytes as an automatic-test settings file (*.atf): read into the settings panel as
// the panel's Load does, checked as a start checks them, written from the panel and read back.
// Nothing may crash or be undefined.
//
// The scratch folder is the program folder; the panel comes from res/panels. Seed the corpus
// with tests/fuzz/seeds/autotest.

#include "bench/panels/vermb1.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "tests/fuzz/scratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzzscratch::makeFolder("fuzz_autotest_settings");
    fs::setProgramFolder(folder);
    ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
    AutoTestPanelHandle = ui::loadPanel(0, "vermb1.uir", kAutoTestSettingsPanel);
    if (AutoTestPanelHandle <= 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder + "/in.atf";
    const std::string out = folder + "/out.atf";
    fuzzscratch::writeFile(in, data, size);
    ReadAutoTestSettings(in);
    AutoTestSettingsFault(StartRPM, StopRPM, StepRPM, RPMDev, TimeStable, LowToHigh);
    if (WriteAutoTestSettings(out)) ReadAutoTestSettings(out);
    return 0;
}
