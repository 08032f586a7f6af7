#pragma once
// The duration test's program: rows of speed, throttle and time, loop rows and the end row, the
// lines the panel's list and the ".dtf" program files hold, and reading those files with every
// line checked, so a program runs only as it was written.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct DurationTestRow {
    int StepRpm = 0; // rpm of a step row; kDurationEndRow, kDurationLoopRow, or 0 for empty
    int ThrottlePercent = 0;
    int StepHours = 0;
    int StepMinutes = 0;
    int StepSeconds = 0;
    int LoopCount = 0; // loop rows: passes through the section before it
    int EndMark = 0;   // 1 on the end row
};

inline constexpr int kDurationEndRow = -1;
inline constexpr int kDurationLoopRow = -2;
inline constexpr int kDurationRows = 100; // rows a program holds
inline constexpr int kDurationLoops = 20; // loop rows a program holds
inline constexpr int kMaxLoopCount = 50;  // passes of one loop
inline constexpr int kMaxStepRpm = 30000; // above any engine the bench takes
inline constexpr int kMaxStepHours = 99;  // what the step entry takes
inline constexpr std::size_t kDurationLineChars = 255;

struct DurationProgram {
    std::array<DurationTestRow, kDurationRows> rows{};
    int count = 0; // rows in use
    int loops() const;
    const DurationTestRow& at(int index) const; // past the rows in use: the end row
};

// The step's duration in seconds.
long DurationStepSeconds(const DurationTestRow& row);

// The list line of a row, numbered from 1.
std::string DurationRowLine(const DurationTestRow& row, int number);

// Editing; each returns false and changes nothing when the program has no room for the row.
bool AppendDurationStep(DurationProgram& p, int rpm, int throttle, int h, int m, int s);
bool AppendDurationLoop(DurationProgram& p, int count);
bool AppendDurationEnd(DurationProgram& p);
void CutDurationRow(DurationProgram& p);

// The loop count an operator typed: 1..kMaxLoopCount, else 0.
int ParseLoopCount(std::string_view typed);

struct DurationReadError {
    int line = 0; // 1-based line of the text
    std::string what;
};
// Reads a program from the text of a ".dtf" file (lines end in LF or CR LF; empty lines are
// passed over; the row numbers written in front are not used). On the first bad line it
// returns false with that line's number and leaves `out` alone.
bool ReadDurationProgram(std::string_view text, DurationProgram& out, DurationReadError& error);
// The text of a ".dtf" file: every row's line and a line end.
std::string DurationProgramText(const DurationProgram& p);
