// Arbitrary bytes as the calibration files: the input is cut in three at its first two bytes and
// written as TLC_Calibration.cfg, calvalT.cfg (the older file, converted when usable) and
// calval_FF.cfg in a scratch program folder; the readers must take whatever they find without a
// crash or undefined behaviour.

#include "bench/Calibration.h"
#include "platform/files/files.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = "/tmp/fuzz_calibration_" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0700);
    if (::chdir(folder.c_str()) != 0) return 1;
    // The readers resolve their file names against the program folder, not the working one.
    fs::setProgramFolder(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t a = data[0] % (size - 1), b = data[1] % (size - 1);
    const std::uint8_t* rest = data + 2;
    const std::size_t n = size - 2;
    const std::size_t first = a < n ? a : n, second = first + b < n ? b : n - first;
    writeFile(kTorqueCalFile, rest, first);
    if (data[0] & 0x80)
        writeFile(kOldTorqueCalFile, rest + first, second);
    else
        std::remove(kOldTorqueCalFile);
    writeFile(kFuelCalFile, rest + first + second, n - first - second);
    ReadCallvalues();
    ReadCallvalues_FF();
    return 0;
}
