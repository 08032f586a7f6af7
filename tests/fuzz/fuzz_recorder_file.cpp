// Arbitrary bytes as a strip-chart recording file: the reader must never crash, never hold more
// than the recorder's samples, and a file it read must write out and read back the same count.

#include "bench/StripChart.h"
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
    folder = fuzzscratch::makeFolder("fuzz_recorder_file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder + "/in.PLT";
    const std::string out = folder + "/out.PLT";
    fuzzscratch::writeFile(in, data, size);
    const int n = ReadStripchDataFromFile(in.c_str());
    if (n < 0 || n > kRecorderSamples || SmplEnd != n || SmplIndx != 0) std::abort();
    if (WriteStripchDataToFile(out.c_str()) != 1) std::abort();
    if (ReadStripchDataFromFile(out.c_str()) != n) std::abort();
    return 0;
}
