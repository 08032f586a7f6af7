// Arbitrary bytes as a duration-test log in the viewer: reading must never crash, give no more
// rows than the text has lines (and fewer for a larger step through them), keep every time
// text free of separators and control characters, and the export must hold one line per row after
// its header. The first byte picks the step through the lines. Seed the corpus with
// tests/fuzz/seeds/duration.

#include "testprograms/DurationLogViewer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int nth = static_cast<int>(data[0] % 8) - 1; // -1 .. 6
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto rows = ReadDurationLogText(text, nth);
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    check(rows->rows() >= 0 && rows->rows() <= lines);
    if (nth <= 0) check(rows->rows() == 0);
    if (nth > 1) check(rows->rows() <= ReadDurationLogText(text, 1)->rows());
    for (int r = 1; r <= rows->rows(); ++r) {
        const std::string time = rows->text(r, DurationLogRows::kColumns);
        for (char ch : time)
            check(ch != ';' && static_cast<unsigned char>(ch) >= 0x20);
        check(time.empty() || time.find(':') != std::string::npos);
    }
    check(rows->text(rows->rows() + 1, DurationLogRows::kColumns).empty());
    const std::string out = DurationExportText(*rows, {});
    const long outLines = std::count(out.begin(), out.end(), '\n');
    check(outLines == 9 + rows->rows());
    return 0;
}
