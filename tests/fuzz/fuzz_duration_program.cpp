// Arbitrary bytes as a duration-test program file: the reader must never crash, either refuse
// with the number of a line the text has and leave the program as it was, or give a program
// whose every row is sound within the table's limits and that saves and reads back the same.
// Seed the corpus with tests/fuzz/seeds/duration.

#include "testprograms/DurationProgram.h"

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

bool Sound(const DurationTestRow& r) {
    if (r.StepRpm == kDurationEndRow) return r.EndMark == 1;
    if (r.StepRpm == kDurationLoopRow) return r.LoopCount >= 1 && r.LoopCount <= kMaxLoopCount;
    return r.StepRpm >= 1 && r.StepRpm <= kMaxStepRpm && r.ThrottlePercent >= 0 &&
           r.ThrottlePercent <= 100 && r.StepHours >= 0 && r.StepHours <= kMaxStepHours &&
           r.StepMinutes >= 0 && r.StepMinutes < 60 && r.StepSeconds >= 0 && r.StepSeconds < 60;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DurationProgram p;
    check(AppendDurationStep(p, 1234, 12, 0, 0, 1));
    DurationReadError error;
    if (!ReadDurationProgram(text, p, error)) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        check(error.line >= 1 && error.line <= lines && !error.what.empty());
        check(p.count == 1 && p.rows[0].StepRpm == 1234);
        return 0;
    }
    check(p.count >= 0 && p.count <= kDurationRows && p.loops() <= kDurationLoops);
    for (int i = 0; i < p.count; ++i)
        check(Sound(p.rows[i]));
    for (int i = p.count; i < kDurationRows; ++i)
        check(p.rows[i].StepRpm == 0);
    const std::string saved = DurationProgramText(p);
    DurationProgram again;
    check(ReadDurationProgram(saved, again, error));
    check(again.count == p.count && DurationProgramText(again) == saved);
    return 0;
}
