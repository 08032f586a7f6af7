#pragma once
// The duration-load test's program: rows of commands (RUN with a speed, a torque, a duration and
// a starting throttle; loops repeated a number of times; the end of the test; stopping the
// engine), their ".dlcf" file with every line checked, the total test time, and the walk from one
// row to the next through the loops. No screen and no bench here.

#include <string>
#include <string_view>
#include <vector>

constexpr int kDlMaxRows = 30;
constexpr std::size_t kDlCommandChars = 23;
// A loop repeated more often than this is taken for a typing error.
constexpr int kDlMaxRepeats = 10000;

enum class DlCommand { None, EndTest, Run, StartLoop, EndLoop, Repeat, StopEngine };
// The six words in the order the table's command cell offers them.
inline constexpr const char* kDlCommandWords[] = {"END TEST", "RUN",    "START LOOP",
                                                  "END LOOP", "REPEAT", "STOP ENGINE"};
DlCommand DlCommandOf(std::string_view word);

struct DlRow {
    std::string Command;
    double RowRpm = 0.0;      // RUN: speed, rpm; REPEAT: passes of the loop
    double RowTorque = 0.0;   // RUN: torque, Nm
    int RowSeconds = 0;       // RUN: length of the row
    double RowThrottle = 0.0; // RUN: starting throttle %, 0 for none found yet
};

// Why a row cannot run, empty when it can.
std::string DlRowProblem(const DlRow& row);

struct DlProblem {
    int line = 0; // 1-based line of the file (or row of the table)
    std::string what;
};
// Reads a program file: one row a line, "n;COMMAND;rpm;torque;seconds;throttle". At most 30
// rows; every line is checked and each problem is told with its line. False (rows untouched)
// when there is any problem.
bool ReadDurationLoadProgram(std::string_view bytes, std::vector<DlRow>& rows,
                             std::vector<DlProblem>& problems);
// The file's text, one line a row, LF line ends.
std::string DurationLoadProgramText(const std::vector<DlRow>& rows);
// Every row's problems, by row number.
std::vector<DlProblem> DlTableProblems(const std::vector<DlRow>& rows);

// The total test time in seconds: each RUN row once, a loop's RUN rows as often as the REPEAT
// row after its END LOOP says (once without one). -1 when a START LOOP has no END LOOP after it.
long DlTotalSeconds(const std::vector<DlRow>& rows);

// Where a run stands in its program.
struct DlCursor {
    int row = 0;         // 1-based row reached; 0 before the first
    int loopStart = 0;   // first row of the loop being run, 0 outside a loop
    int repeatsDone = 0; // passes of that loop done
};
enum class DlStep { Run, StopEngine, EndTest, End };
// Moves past loop markers from the row after the cursor to the next row that does something: a
// RUN row, STOP ENGINE, END TEST, or the end of the table.
DlStep DlNextStep(const std::vector<DlRow>& rows, DlCursor& cursor);
