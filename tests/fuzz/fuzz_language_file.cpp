// Arbitrary bytes as the language file: read as every panel's label filler reads it (the choice
// from tolv.cfg, then the file line by line) at each of the fillers' line limits. A text must
// stay inside the line limit and inside the buffer it goes to, ended.
//
// The scratch folder is the program folder, so the stored "lbs\..." path names the input.
// Seed the corpus with res/lbs.

#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "tests/fuzz/scratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzzscratch::makeFolder("fuzz_language_file");
    fs::setProgramFolder(folder);
    if (!fs::makeFolder("lbs")) std::abort();
    // Stored without its folder, as an old file has it: the reader puts "lbs\" in front.
    const std::string config = "[Language Settings]\r\nDefault Language = Fuzz.lbs\r\n";
    fuzzscratch::writeFile(folder + "/tolv.cfg", config.data(), config.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzscratch::writeFile(folder + "/lbs/Fuzz.lbs", data, size);
    // Keys of the delivered files, one a prefix of others, into buffers of the sizes the
    // program uses and smaller; what lies past a buffer's size must stay untouched.
    constexpr std::size_t kRoom = 96;
    constexpr char kCanary = 0x5A;
    const char* const keys[] = {"MAIN_EddyC", "MAIN_NoRatio", "ATST_Title"};
    constexpr std::size_t sizes[] = {84, 6, 1};
    for (std::size_t limit : {kLangLimit82, kLangLimit84, kLangLimit99, kLangLimit109}) {
        char buffers[3][kRoom];
        std::memset(buffers, kCanary, sizeof buffers);
        std::string text;
        const LanguageText texts[] = {
            LangBuffer(keys[0], buffers[0], sizes[0]),
            LangBuffer(keys[1], buffers[1], sizes[1]),
            LangBuffer(keys[2], buffers[2], sizes[2]),
            LangBuffer("MAIN_Rec", text),
        };
        FillLabels(limit, texts);
        for (int i = 0; i < 3; ++i) {
            if (std::memchr(buffers[i], '\0', sizes[i]) == nullptr &&
                buffers[i][0] != kCanary) // a buffer no key reached keeps its canary
                std::abort();
            for (std::size_t k = sizes[i]; k < kRoom; ++k)
                if (buffers[i][k] != kCanary) std::abort();
        }
        if (text.size() > limit) std::abort();
    }
    return 0;
}
