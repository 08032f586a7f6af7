// Arbitrary bytes as a fuel recording file: the check must never crash; bytes it accepts are read
// whole by the recorder, one sample a line, and what the recorder then writes passes the check.

#include "analysis/FuelRecording.h"
#include "bench/StripChart.h"
#include "platform/files/files.h"
#include "tests/fuzz/scratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder;

std::string get(const std::string& path) {
    std::string bytes;
    fs::readAll(path, bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzzscratch::makeFolder("fuzz_fuel_recording");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!FuelRecordingProblem(bytes).empty()) return 0;
    const std::string in = folder + "/in.SFC";
    const std::string out = folder + "/out.SFC";
    fuzzscratch::writeFile(in, data, size);
    const int n = ReadFuelRecordingFile(in.c_str());
    if (n <= 0 || n > kRecorderSamples || SmplEnd != n) std::abort();
    if (WriteStripchDataToFile(out.c_str()) != 1) std::abort();
    if (!FuelRecordingProblem(get(out)).empty()) std::abort();
    if (ReadFuelRecordingFile(out.c_str()) != n) std::abort();
    return 0;
}
