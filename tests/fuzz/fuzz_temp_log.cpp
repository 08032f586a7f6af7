// Arbitrary bytes as a temperature log (".TPL2", or a duration-test ".tpl" played back) and as a
// snapshot file: reading never crashes, a field never counts past its 15 characters, a line the
// screen writes from what it read reads back to the same values (two decimals), and a snapshot
// text never grows past 81 characters. Seed the corpus with tests/fuzz/seeds/templog.

#include "analysis/TempPrint.h"
#include "analysis/ViewTmp1.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// What "%.2f" keeps of a value that fits a field of 15 characters.
bool Writable(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e11;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fs::TableReader reader(TempLogFormat());
    reader.openText(text);
    for (int rows = 0; rows < 10000 && reader.next() == fs::Row::Ok; ++rows) {
        for (std::size_t c = 0; c < reader.columns(); ++c)
            check(reader.field(c).size() <= 15);
        const TempLogRecord r = TempLogRecordOf(reader);
        const std::string line = FormatTempLogLine(r, "12:00:00");
        fs::TableReader again(TempLogFormat());
        again.openText(line);
        check(again.next() == fs::Row::Ok);
        TempLogRecord back = TempLogRecordOf(again);
        TempLogRecord orig = r;
        for (int f = 1; f <= kTempLogFields; ++f) {
            const double v = TempLogField(orig, f);
            if (Writable(v))
                check(std::fabs(TempLogField(back, f) - v) <= 0.005 + 1e-9 * std::fabs(v));
        }
    }
    const TmpSnapshot s = ParseSnapshot(text);
    for (const std::string* t : {&s.Date, &s.Time, &s.Ident, &s.Project, &s.Client})
        check(t->size() <= 81);
    return 0;
}
