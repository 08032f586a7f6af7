// The duration test's program rows, their lines and the program files.

#include "testprograms/DurationProgram.h"

#include <cstdio>
#include <vector>

namespace {

// Keeps a duration program as a bounded table of rows and turns it into text and back. Appending
// checks room and ranges before it touches the table, and reading a text checks each line against
// the same bounds, so a table filled either way obeys the same limits. The writer's lines are laid
// out so that the reader's split at blanks finds the same fields again. Reading builds a program
// of its own and hands it over when the last line has passed. This row is also what lookups
// outside the rows in use return.
constexpr DurationTestRow kEndRow{kDurationEndRow, 0, 0, 0, 0, 0, 1};

bool Full(const DurationProgram& p) {
    return p.count >= kDurationRows;
}

// A whole token of decimal digits (no sign) of at most six digits; -1 when it is not one.
int Digits(std::string_view t) {
    // Six digits keep v at 999999 or less, so it cannot overflow. The -1 for a bad token lies
    // below the lower bound of each range check here, so callers need no test of their own.
    if (t.empty() || t.size() > 6) return -1;
    int v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A run of separators counts as one and leaves no empty piece: "1::30" split at ":" gives two
// pieces, which a time of three then refuses. The pieces are views into the line and must not
// outlive its text.
std::vector<std::string_view> Split(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        i = line.find_first_not_of(separators, i);
        if (i == std::string_view::npos) break;
        std::size_t j = line.find_first_of(separators, i);
        if (j == std::string_view::npos) j = line.size();
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool InRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// One line into a row; the reason when the line holds no sound row.
bool ParseLine(std::string_view line, DurationTestRow& row, std::string& why) {
    const std::vector<std::string_view> t = Split(line, " \t");
    row = {};
    if (t.size() < 2) {
        why = "no row after the row number";
        return false;
    }
    // The second token alone decides: "3  --- End of test ---" splits into "3", "---", "End" and
    // so on.
    if (t[1] == "---") {
        row = kEndRow;
        return true;
    }
    // For "4  LoopTest 5 x" the count is the third token, 5; what follows it is not looked at.
    if (t[1] == "LoopTest") {
        const int n = t.size() > 2 ? Digits(t[2]) : -1;
        if (!InRange(n, 1, kMaxLoopCount)) {
            why = "loop count not from 1 to " + std::to_string(kMaxLoopCount);
            return false;
        }
        row.StepRpm = kDurationLoopRow;
        row.LoopCount = n;
        return true;
    }
    const int rpm = Digits(t[1]);
    if (!InRange(rpm, 1, kMaxStepRpm)) {
        why = "speed not from 1 to " + std::to_string(kMaxStepRpm) + " rpm";
        return false;
    }
    const int throttle = t.size() > 2 ? Digits(t[2]) : -1;
    if (!InRange(throttle, 0, 100)) {
        why = "throttle not from 0 to 100 %";
        return false;
    }
    const std::vector<std::string_view> hms =
        t.size() > 3 ? Split(t[3], ":") : std::vector<std::string_view>{};
    const int h = hms.size() == 3 ? Digits(hms[0]) : -1;
    const int m = hms.size() == 3 ? Digits(hms[1]) : -1;
    const int s = hms.size() == 3 ? Digits(hms[2]) : -1;
    // Exactly four tokens, the row number included: a missing time and an extra word are both
    // refused here.
    if (t.size() != 4 || !InRange(h, 0, kMaxStepHours) || !InRange(m, 0, 59) ||
        !InRange(s, 0, 59)) {
        why = "time not hours:minutes:seconds";
        return false;
    }
    row = {rpm, throttle, h, m, s, 0, 0};
    return true;
}

} // namespace

int DurationProgram::loops() const {
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (rows[i].StepRpm == kDurationLoopRow) ++n;
    return n;
}

const DurationTestRow& DurationProgram::at(int index) const {
    // An empty program answers at(0) with the end row, so a walk over the rows stops without a
    // bounds check.
    return index >= 0 && index < count ? rows[index] : kEndRow;
}

long DurationStepSeconds(const DurationTestRow& row) {
    // 1:30:05 gives 3600 + 1800 + 5 = 5405.
    return row.StepHours * 3600L + row.StepMinutes * 60L + row.StepSeconds;
}

std::string DurationRowLine(const DurationTestRow& row, int number) {
    char line[160];
    // The number formats pad with zeros: 50 % for 5 min 30 s is written "050" and "00:05:30",
    // which Digits reads back as 50, 0, 5 and 30.
    if (row.StepRpm == kDurationEndRow)
        std::snprintf(line, sizeof line, "%-15d --- End of test ---", number);
    else if (row.StepRpm == kDurationLoopRow)
        std::snprintf(line, sizeof line, "%-15d  LoopTest %d x", number, row.LoopCount);
    else
        std::snprintf(line, sizeof line, "%-15d %-13d %-.3d           %-.2d:%-.2d:%-.2d", number,
                      row.StepRpm, row.ThrottlePercent, row.StepHours, row.StepMinutes,
                      row.StepSeconds);
    return line;
}

bool AppendDurationStep(DurationProgram& p, int rpm, int throttle, int h, int m, int s) {
    // The bounds are those of ParseLine, so a row added here can be saved and read again.
    if (Full(p) || !InRange(rpm, 1, kMaxStepRpm) || !InRange(throttle, 0, 100) ||
        !InRange(h, 0, kMaxStepHours) || !InRange(m, 0, 59) || !InRange(s, 0, 59))
        return false;
    p.rows[p.count++] = {rpm, throttle, h, m, s, 0, 0};
    return true;
}

bool AppendDurationLoop(DurationProgram& p, int count) {
    if (Full(p) || p.loops() >= kDurationLoops || !InRange(count, 1, kMaxLoopCount)) return false;
    p.rows[p.count++] = {kDurationLoopRow, 0, 0, 0, 0, count, 0};
    return true;
}

bool AppendDurationEnd(DurationProgram& p) {
    if (Full(p)) return false;
    p.rows[p.count++] = kEndRow;
    return true;
}

void CutDurationRow(DurationProgram& p) {
    // The freed row is cleared to an empty one; cutting an empty program does nothing.
    if (p.count > 0) p.rows[--p.count] = {};
}

int ParseLoopCount(std::string_view typed) {
    const std::vector<std::string_view> t = Split(typed, " \t");
    // " 5 " gives 5; "5 x", "-5" and an empty answer give 0, which AppendDurationLoop refuses.
    const int n = t.size() == 1 ? Digits(t[0]) : -1;
    return InRange(n, 1, kMaxLoopCount) ? n : 0;
}

bool ReadDurationProgram(std::string_view text, DurationProgram& out, DurationReadError& error) {
    DurationProgram p;
    int number = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(i, end - i);
        i = end + 1;
        // Blank lines are counted too, so an error names the line as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        std::string why;
        DurationTestRow row;
        // An empty `why` means the line passed. ParseLine fills it on failure; room is tested
        // before parsing, the loop limit after it, once the row is known to be a loop.
        if (line.size() > kDurationLineChars)
            why = "line longer than " + std::to_string(kDurationLineChars) + " characters";
        else if (Full(p))
            why = "more than " + std::to_string(kDurationRows) + " rows";
        else if (ParseLine(line, row, why) && row.StepRpm == kDurationLoopRow &&
                 p.loops() >= kDurationLoops)
            why = "more than " + std::to_string(kDurationLoops) + " loops";
        if (!why.empty()) {
            error = {number, why};
            return false;
        }
        p.rows[p.count++] = row;
    }
    out = p;
    return true;
}

std::string DurationProgramText(const DurationProgram& p) {
    std::string text;
    for (int i = 0; i < p.count; ++i)
        text += DurationRowLine(p.rows[i], i + 1) + "\n";
    return text;
}
