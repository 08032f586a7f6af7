// The duration test's program: its lines, the ".dtf" reader with every line checked, the
// editing limits and the log interval of a step.

#include "testprograms/DurationProgram.h"
#include "testprograms/DurationTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DurationProgramFile, LinesAsSavedReadBackIntoTheRows) {
    // Line ends of both kinds are mixed, and an empty line and one of blanks stand between the
    // rows; neither becomes a row, so five lines give three.
    const std::string text = "1               2500          075           01:02:03\r\n"
                             "\r\n"
                             "2                LoopTest 12 x\r\n"
                             "   \n"
                             "3               --- End of test ---\n";
    DurationProgram p;
    DurationReadError e;
    ASSERT_TRUE(ReadDurationProgram(text, p, e)) << e.line << ": " << e.what;
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.rows[0].StepRpm, 2500);
    EXPECT_EQ(p.rows[0].ThrottlePercent, 75);
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(DurationStepSeconds(p.rows[0]), 3723);
    // StepRpm doubles as the row's kind: loop and end rows hold a marker there instead of a speed,
    // so it must be tested before it is used as one.
    EXPECT_EQ(p.rows[1].StepRpm, kDurationLoopRow);
    EXPECT_EQ(p.rows[1].LoopCount, 12);
    EXPECT_EQ(p.rows[2].StepRpm, kDurationEndRow);
    EXPECT_EQ(p.rows[2].EndMark, 1);
    // Past the rows in use the program ends.
    EXPECT_EQ(p.at(3).StepRpm, kDurationEndRow);
    // Written and read again: the same rows, numbered as the list shows them.
    DurationProgram again;
    ASSERT_TRUE(ReadDurationProgram(DurationProgramText(p), again, e));
    EXPECT_EQ(DurationProgramText(again), DurationProgramText(p));
    EXPECT_EQ(DurationRowLine(p.rows[0], 1),
              "1               2500          075           01:02:03");
}

TEST(DurationProgramFile, RowNumbersInTheFileAreNotUsed) {
    DurationProgram p;
    DurationReadError e;
    // Both rows carry the number 7, yet neither replaces the other; their order in the file
    // decides.
    ASSERT_TRUE(ReadDurationProgram("7 1000 10 00:00:05\n7 2000 20 00:00:05\n", p, e));
    EXPECT_EQ(p.rows[0].StepRpm, 1000);
    EXPECT_EQ(p.rows[1].StepRpm, 2000);
}

std::string Steps(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::to_string(i + 1) + " 2000 50 00:00:10\n";
    return text;
}

std::string Loops(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "1 2000 50 00:00:10\n1 LoopTest 2 x\n";
    return text;
}

struct BadFile {
    const char* name;
    std::string text;
    int line;
};

class BadDurationFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadDurationFile, IsRefusedWithTheLineAndLoadsNothing) {
    DurationProgram p;
    // The program already holds a row, so a reader that cleared or partly filled it before finding
    // the bad line would show up in the checks at the end.
    AppendDurationStep(p, 1234, 5, 0, 0, 1);
    DurationReadError e;
    EXPECT_FALSE(ReadDurationProgram(GetParam().text, p, e));
    EXPECT_EQ(e.line, GetParam().line) << e.what;
    EXPECT_FALSE(e.what.empty());
    ASSERT_EQ(p.count, 1);
    EXPECT_EQ(p.rows[0].StepRpm, 1234);
}

const BadFile kBadFiles[] = {
    {"ZeroSpeed", "1 0 50 00:01:00\n", 1},
    {"NegativeSpeed", "1 -5 50 00:01:00\n", 1},
    {"SpeedNotANumber", "1 fast 50 00:01:00\n", 1},
    {"SpeedAboveAnyEngine", "1 99999 50 00:01:00\n", 1},
    {"ThrottleAbove100", "1 2000 101 00:01:00\n", 1},
    {"NoTime", "1 2000 50\n", 1},
    {"TimeWithoutSeconds", "1 2000 50 00:01\n", 1},
    {"MinutesPast59", "1 2000 50 00:60:00\n", 1},
    {"SecondsPast59", "1 2000 50 00:00:75\n", 1},
    {"TimeNotNumbers", "1 2000 50 aa:bb:cc\n", 1},
    {"OnlyARowNumber", "1 2000 50 00:00:10\n\n2\n", 3},
    {"LoopCountZero", "1 2000 50 00:00:10\n2 LoopTest 0 x\n", 2},
    {"LoopCountAbove50", "1 2000 50 00:00:10\n2 LoopTest 51 x\n", 2},
    {"LoopWithoutCount", "1 2000 50 00:00:10\n2 LoopTest\n", 2},
    {"LineTooLong", "1 2000 50 00:00:10" + std::string(300, ' ') + "\n", 1},
    {"MoreThan100Rows", Steps(101), 101},
    {"MoreThan20Loops", Loops(21), 42},
};

INSTANTIATE_TEST_SUITE_P(Table, BadDurationFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DurationProgramEditing, TheTableHolds100RowsAnd20Loops) {
    DurationProgram p;
    // A step and a loop each time fill 40 rows, so the refusal of the next loop comes from the
    // loop limit and not from a full table.
    for (int i = 0; i < kDurationLoops; ++i) {
        ASSERT_TRUE(AppendDurationStep(p, 2000, 50, 0, 1, 0));
        ASSERT_TRUE(AppendDurationLoop(p, 2));
    }
    EXPECT_FALSE(AppendDurationLoop(p, 2)) << "a 21st loop";
    while (p.count < kDurationRows)
        ASSERT_TRUE(AppendDurationStep(p, 2000, 50, 0, 1, 0));
    EXPECT_FALSE(AppendDurationStep(p, 2000, 50, 0, 1, 0));
    // The end mark needs a row of its own, so a full table refuses it until a row is cut.
    EXPECT_FALSE(AppendDurationEnd(p));
    EXPECT_EQ(p.count, kDurationRows);
    CutDurationRow(p);
    EXPECT_EQ(p.count, kDurationRows - 1);
    // Cutting also clears the freed row, not just the count.
    EXPECT_EQ(p.rows[kDurationRows - 1].StepRpm, 0);
    EXPECT_TRUE(AppendDurationEnd(p));
}

TEST(DurationProgramEditing, LoopCountsOutside1To50AreRefused) {
    struct Case {
        const char* typed;
        int count;
    };
    // Zero means refused, which is clear because zero is itself outside the range. A leading blank
    // is accepted, but anything after the number, as in "1 2", refuses the whole text.
    for (const Case& c : {Case{"3", 3}, Case{"50", 50}, Case{" 12", 12}, Case{"0", 0},
                          Case{"51", 0}, Case{"", 0}, Case{"x", 0}, Case{"-2", 0}, Case{"1 2", 0}})
        EXPECT_EQ(ParseLoopCount(c.typed), c.count) << '"' << c.typed << '"';
}

TEST(DurationLogInterval, FollowsTheStepsDuration) {
    struct Case {
        long seconds;
        double step;
    };
    // The interval is the duration divided by a number that grows in stages, and each boundary
    // belongs to the longer stage: 179 s / 10 = 17.9, but 180 s / 50 = 3.6. Below 60 s it is one
    // second. For 0 s and from 86400 s on, the second argument comes back unchanged, here 7.0.
    for (const Case& c :
         {Case{1, 1.0}, Case{59, 1.0}, Case{60, 6.0}, Case{179, 17.9}, Case{180, 3.6},
          Case{600, 10.0}, Case{1800, 18.0}, Case{3600, 18.0}, Case{10800, 36.0}, Case{21600, 54.0},
          Case{43200, 86.4}, Case{86399, 172.798}, Case{0, 7.0}, Case{86400, 7.0}})
        EXPECT_NEAR(DurationLogTimeStep(c.seconds, 7.0), c.step, 1e-9) << c.seconds << " s";
}

} // namespace
