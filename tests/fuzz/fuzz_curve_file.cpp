// Arbitrary bytes as a curve file: the reader must take whatever it finds without a crash or
// undefined behaviour, and the curve it makes must write out again.
//
// The program resolves every relative path against its program folder, not the working folder,
// and opens a curve file by the full path its file dialog gives: the scratch folder is made the
// program folder and the file is handed over by its full path, so each input is what is read.
// Seed the corpus with tests/fuzz/seeds/curve.

#include "platform/files/files.h"
#include "testprograms/autotest.h"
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
    folder = fuzzscratch::makeFolder("fuzz_curve_file");
    fs::setProgramFolder(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder + "/in.CRV";
    fuzzscratch::writeFile(in, data, size);
    if (ReadCurveDataFromFile(in.c_str(), size > 0 && (data[0] & 1) ? 1 : 0) == 1)
        WriteCurveDataToFile((folder + "/out.CRV").c_str());
    return 0;
}
