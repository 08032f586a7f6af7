// The duration-load program, its file and its walk.

#include "testprograms/DurationLoadProgram.h"

#include "platform/core/convert.h"

#include <cmath>
#include <cstdlib>

namespace {

// Strips spaces and tabs from both ends and a carriage return from the right, so files with CR LF
// line ends read like files with LF.
std::string Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// A whole field as a finite number; false for anything else.
bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" does not reach the end and is
    // refused; "nan" and "1e999" are read in full and fail isfinite.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Empty fields are kept, so "1;RUN;;5" gives four fields and a missing value does not shift the
// ones after it.
std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t semi = line.find(';', start);
        out.push_back(Trim(line.substr(start, semi - start)));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    // A line written with a closing ';' has an empty last field.
    if (out.size() == 7 && out.back().empty()) out.pop_back();
    return out;
}

// Returns what is wrong with the line, or an empty string. The row is filled after all fields have
// been read. The row number must be a number, but its value is not used: rows count in file order.
std::string ReadLine(std::string_view line, DlRow& row) {
    const std::vector<std::string> f = Split(line);
    if (f.size() != 6) return "six fields separated by ';' expected";
    double n = 0.0, rpm = 0.0, nm = 0.0, secs = 0.0, thr = 0.0;
    if (!Number(f[0], n)) return "the row number is not a number";
    if (f[1].size() > kDlCommandChars) return "the command is longer than 23 characters";
    if (!Number(f[2], rpm) || !Number(f[3], nm) || !Number(f[4], secs) || !Number(f[5], thr))
        return "speed, torque, seconds and throttle must be numbers";
    // Checked before the cast below: 1e9 still fits an int, and 12.5 is refused rather than cut to
    // 12.
    if (secs != std::floor(secs) || std::fabs(secs) > 1e9) return "seconds must be a whole number";
    row.Command = f[1];
    row.RowRpm = rpm;
    row.RowTorque = nm;
    row.RowSeconds = static_cast<int>(secs);
    row.RowThrottle = thr;
    return DlRowProblem(row);
}

int RepeatCount(const DlRow& r) {
    return conv::toInt<int>(r.RowRpm);
}

} // namespace

DlCommand DlCommandOf(std::string_view word) {
    // Follows the order of kDlCommandWords: the same index links word and kind, so the two lists
    // must change together. The match is exact; "run" gives None.
    static constexpr DlCommand kinds[] = {DlCommand::EndTest,   DlCommand::Run,
                                          DlCommand::StartLoop, DlCommand::EndLoop,
                                          DlCommand::Repeat,    DlCommand::StopEngine};
    for (int i = 0; i < 6; ++i)
        if (word == kDlCommandWords[i]) return kinds[i];
    return DlCommand::None;
}

std::string DlRowProblem(const DlRow& r) {
    switch (DlCommandOf(r.Command)) {
    case DlCommand::None:
        return r.Command.empty() ? "no command" : "unknown command \"" + r.Command + "\"";
    case DlCommand::Run:
        // The tests negate what is wanted, so a NaN, for which such comparisons are false, is
        // refused as well.
        if (!(r.RowRpm > 0.0)) return "RUN needs a speed above 0 rpm";
        if (!(r.RowTorque >= 0.0)) return "RUN needs a torque of 0 Nm or more";
        if (r.RowSeconds < 1) return "RUN needs at least 1 second";
        if (!(r.RowThrottle >= 0.0 && r.RowThrottle <= 100.0))
            return "the throttle must lie between 0 and 100 %";
        return "";
    case DlCommand::Repeat:
        if (!(r.RowRpm >= 1.0 && r.RowRpm <= kDlMaxRepeats && r.RowRpm == std::floor(r.RowRpm)))
            return "REPEAT needs a whole number of passes from 1 to 10000";
        return "";
    default:
        return "";
    }
}

bool ReadDurationLoadProgram(std::string_view bytes, std::vector<DlRow>& rows,
                             std::vector<DlProblem>& problems) {
    problems.clear();
    std::vector<DlRow> read;
    int lineNo = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string line = Trim(bytes.substr(start, end - start));
        start = end + 1;
        // Blank lines are skipped but counted, so the number in a problem is the line an editor
        // shows.
        ++lineNo;
        if (line.empty()) continue;
        if (static_cast<int>(read.size()) == kDlMaxRows) {
            problems.push_back({lineNo, "more than 30 rows"});
            break;
        }
        DlRow row;
        if (std::string why = ReadLine(line, row); !why.empty()) problems.push_back({lineNo, why});
        read.push_back(row);
    }
    if (!problems.empty()) return false;
    rows = std::move(read);
    return true;
}

// Speed, torque and throttle are written without decimals, so a starting throttle of 42.3 is read
// back as 42.
std::string DurationLoadProgramText(const std::vector<DlRow>& rows) {
    std::string out;
    int n = 0;
    for (const DlRow& r : rows)
        out += conv::format("%d;%s;%.0f;%.0f;%d;%.0f\n", ++n, r.Command.c_str(), r.RowRpm,
                            r.RowTorque, r.RowSeconds, r.RowThrottle);
    return out;
}

std::vector<DlProblem> DlTableProblems(const std::vector<DlRow>& rows) {
    std::vector<DlProblem> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::string why = DlRowProblem(rows[i]); !why.empty())
            out.push_back({static_cast<int>(i + 1), why});
    return out;
}

long DlTotalSeconds(const std::vector<DlRow>& rows) {
    long total = 0;
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DlCommand c = DlCommandOf(rows[i].Command);
        if (c == DlCommand::Run) {
            total += rows[i].RowSeconds;
        } else if (c == DlCommand::StartLoop) {
            // A loop is added up once and then multiplied: RUN rows of 10 and 20 seconds before a
            // REPEAT of 3 give 30 * 3 = 90 seconds.
            long loop = 0;
            std::size_t j = i + 1;
            for (; j < n && DlCommandOf(rows[j].Command) != DlCommand::EndLoop; ++j)
                if (DlCommandOf(rows[j].Command) == DlCommand::Run) loop += rows[j].RowSeconds;
            if (j >= n) return -1;
            long passes = 1;
            if (j + 1 < n && DlCommandOf(rows[j + 1].Command) == DlCommand::Repeat) {
                // At least one pass, since rows from an unchecked table may hold a count of 0.
                passes = std::max(1, RepeatCount(rows[j + 1]));
                ++j;
            }
            total += loop * passes;
            // Goes on after the loop; its RUN rows would otherwise be added a second time.
            i = j;
        }
    }
    return total;
}

DlStep DlNextStep(const std::vector<DlRow>& rows, DlCursor& c) {
    const int n = std::min(static_cast<int>(rows.size()), kDlMaxRows);
    for (int r = c.row + 1; r <= n; ++r) {
        const DlRow& row = rows[r - 1];
        switch (DlCommandOf(row.Command)) {
        case DlCommand::Run:
            c.row = r;
            return DlStep::Run;
        case DlCommand::StopEngine:
            c.row = r;
            return DlStep::StopEngine;
        case DlCommand::EndTest:
            c.row = r;
            return DlStep::EndTest;
        case DlCommand::StartLoop:
            // The loop begins at the row after the marker. Jumping back to the marker itself would
            // set repeatsDone to 0 on each pass, and a loop of two or more passes would not end.
            c.loopStart = r + 1;
            c.repeatsDone = 0;
            break;
        case DlCommand::Repeat:
            // Counted after each pass: with REPEAT 3 in row 5 and loopStart 3, counts 1 and 2 lead
            // back to row 3, and at 3 the walk goes on to row 6. A REPEAT with no loop before it
            // is passed over.
            if (c.loopStart > 0 && ++c.repeatsDone < RepeatCount(row)) {
                r = c.loopStart - 1; // the loop's first row next
            } else {
                c.repeatsDone = 0;
                c.loopStart = 0;
            }
            break;
        default:
            break;
        }
    }
    // A further call starts after the last row and gives End again.
    c.row = n;
    return DlStep::End;
}
