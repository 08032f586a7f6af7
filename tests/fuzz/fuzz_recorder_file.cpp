// Arbitrary bytes as a strip-chart recording file: the reader must never crash, never hold more
// than the recorder's samples, and a file it read must write out and read back the same count.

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char tmpl[] = "/tmp/fuzzrec-XXXXXX";
    folder = mkdtemp(tmpl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder + "/in.PLT";
    const std::string out = folder + "/out.PLT";
    if (!put(in, data, size)) return 0;
    const int n = ReadStripchDataFromFile(in.c_str());
    if (n < 0 || n > kRecorderSamples || SmplEnd != n || SmplIndx != 0) std::abort();
    if (WriteStripchDataToFile(out.c_str()) != 1) std::abort();
    if (ReadStripchDataFromFile(out.c_str()) != n) std::abort();
    return 0;
}
