// Arbitrary bytes as a curve file: the reader must take whatever it finds without a crash or
// undefined behaviour, and the curve it makes must write out again.

#include "testprograms/autotest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = "/tmp/fuzz_curve_file_" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0700);
    if (::chdir(folder.c_str()) != 0) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen("in.CRV", "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (ReadCurveDataFromFile("in.CRV", size > 0 && (data[0] & 1) ? 1 : 0) == 1)
        WriteCurveDataToFile("out.CRV");
    return 0;
}
