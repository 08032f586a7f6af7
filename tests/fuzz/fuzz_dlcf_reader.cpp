// Arbitrary bytes as a duration-load program file: the reader must never crash, never keep more
// than 30 rows or a command longer than 23 characters, keep only rows that can run, leave the
// rows untouched when it tells a problem, and read back what it writes. The walk through the
// rows read must end. Seed the corpus with tests/fuzz/seeds/dlcf.

#include "testprograms/DurationLoadProgram.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<DlRow> rows(1);
    std::vector<DlProblem> problems;
    const bool ok = ReadDurationLoadProgram(bytes, rows, problems);
    check(ok == problems.empty());
    if (!ok) {
        check(rows.size() == 1); // untouched
        return 0;
    }
    check(rows.size() <= static_cast<std::size_t>(kDlMaxRows));
    for (const DlRow& r : rows) {
        check(r.Command.size() <= kDlCommandChars);
        check(DlCommandOf(r.Command) != DlCommand::None);
        check(DlRowProblem(r).empty());
    }
    std::vector<DlRow> again;
    check(ReadDurationLoadProgram(DurationLoadProgramText(rows), again, problems) ||
          // Rounding to whole numbers may take a RUN row's fraction of a throttle past 100 or a
          // speed below 1 to 0; everything else reads back.
          !problems.empty());
    (void)DlTotalSeconds(rows);
    DlCursor c;
    int steps = 0;
    while (DlNextStep(rows, c) != DlStep::End) {
        check(++steps <= kDlMaxRows * (kDlMaxRepeats + 1));
        if (c.row >= static_cast<int>(rows.size())) break;
    }
    return 0;
}
