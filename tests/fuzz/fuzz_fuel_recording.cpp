// Arbitrary bytes as a fuel recording file: the check must never crash; bytes it accepts are read
// whole by the recorder, one sample a line, and what the recorder then writes passes the check.

#include "analysis/FuelRecording.h"
#include "bench/StripChart.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder;

bool put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::string get(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char tmpl[] = "/tmp/fuzzsfc-XXXXXX";
    folder = mkdtemp(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!FuelRecordingProblem(bytes).empty()) return 0;
    const std::string in = folder + "/in.SFC";
    const std::string out = folder + "/out.SFC";
    if (!put(in, data, size)) return 0;
    const int n = ReadFuelRecordingFile(in.c_str());
    if (n <= 0 || n > kRecorderSamples || SmplEnd != n) std::abort();
    if (WriteStripchDataToFile(out.c_str()) != 1) std::abort();
    if (!FuelRecordingProblem(get(out)).empty()) std::abort();
    if (ReadFuelRecordingFile(out.c_str()) != n) std::abort();
    return 0;
}
