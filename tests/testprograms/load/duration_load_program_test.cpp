// The duration-load program: its file with every line checked, the total test time, the walk
// through loops, and the throttle-for-torque PI step.

#include "bench/BenchState.h"
#include "testprograms/DurationLoadProgram.h"
#include "testprograms/DurationLoadTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For texts that must be accepted. The message reads the first problem only when the read has
// failed. EXPECT is used since ASSERT cannot return from a function with a result.
std::vector<DlRow> Rows(const std::string& text) {
    std::vector<DlRow> rows;
    std::vector<DlProblem> problems;
    EXPECT_TRUE(ReadDurationLoadProgram(text, rows, problems)) << problems.front().what;
    return rows;
}

// Repeats the same line, row number included, so the tables built with it also show that the
// reader accepts rows that are all numbered 1.
std::string Lines(int n, const std::string& line) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += line;
    return out;
}

TEST(DurationLoadFile, BadFilesAreRefusedWithTheLineAtFault) {
    const std::string run = "1;RUN;3000;40;60;0\n";
    struct Case {
        const char* name;
        std::string text;
        int line;
    } cases[] = {
        {"unknown command", run + "2;WAIT;0;0;0;0\n", 2},
        {"lower-case command", "1;run;3000;40;60;0\n", 1},
        {"command over 23 characters", "1;RUN RUN RUN RUN RUN RUN;3000;40;60;0\n", 1},
        {"missing field", "1;RUN;3000;40;60\n", 1},
        {"field not a number", "1;RUN;3000;forty;60;0\n", 1},
        {"fractional seconds", "1;RUN;3000;40;1.5;0\n", 1},
        {"RUN of 0 seconds", "1;RUN;3000;40;0;0\n", 1},
        {"RUN without speed", "1;RUN;0;40;60;0\n", 1},
        {"throttle over 100", "1;RUN;3000;40;60;101\n", 1},
        {"REPEAT 0", run + "2;REPEAT;0;0;0;0\n", 2},
        {"REPEAT 2.5", run + "2;REPEAT;2.5;0;0;0\n", 2},
        {"REPEAT negative", run + "2;REPEAT;-3;0;0;0\n", 2},
        {"31 rows", Lines(31, run), 31},
        {"NaN speed", "1;RUN;nan;40;60;0\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a row of its own: a refused file must leave the caller's rows untouched,
        // even where valid lines came before the bad one.
        std::vector<DlRow> rows(1);
        rows[0].Command = "kept";
        std::vector<DlProblem> problems;
        EXPECT_FALSE(ReadDurationLoadProgram(c.text, rows, problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front().line, c.line) << problems.front().what;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Command, "kept");
    }
}

TEST(DurationLoadFile, WrittenRowsReadBackWithCrLfAndAClosingSeparator) {
    const std::vector<DlRow> rows = Rows("1;RUN;3000;40;60;12\r\n2;START LOOP;0;0;0;0;\r\n"
                                         "3;END LOOP;0;0;0;0\r\n4;REPEAT;3;0;0;0\r\n\r\n");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].RowThrottle, 12.0);
    EXPECT_EQ(rows[1].Command, "START LOOP");
    // The writer uses plain LF and no closing separator, whichever form was read, and the blank
    // last line has not become a row.
    EXPECT_EQ(DurationLoadProgramText(rows), "1;RUN;3000;40;60;12\n2;START LOOP;0;0;0;0\n"
                                             "3;END LOOP;0;0;0;0\n4;REPEAT;3;0;0;0\n");
    // A full table of 30 rows is read whole.
    EXPECT_EQ(Rows(Lines(30, "1;RUN;3000;40;60;0\n")).size(), 30u);
}

// Three passes of 60 + 30 s make 270, and a loop without REPEAT counts once, 10 + 60 = 70. A loop
// that is never closed has no total and gives -1.
TEST(DurationLoadProgram, TotalTimeCountsEachLoopAsOftenAsItRuns) {
    struct Case {
        const char* name;
        std::string text;
        long seconds;
    } cases[] = {
        {"loop of three",
         "1;START LOOP;0;0;0;0\n2;RUN;3000;40;60;0\n3;RUN;3000;40;30;0\n"
         "4;END LOOP;0;0;0;0\n5;REPEAT;3;0;0;0\n",
         270},
        {"loop without REPEAT once",
         "1;RUN;3000;40;10;0\n2;START LOOP;0;0;0;0\n"
         "3;RUN;3000;40;60;0\n4;END LOOP;0;0;0;0\n",
         70},
        {"START LOOP without END LOOP", "1;START LOOP;0;0;0;0\n2;RUN;3000;40;60;0\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DlTotalSeconds(Rows(c.text)), c.seconds) << c.name;
}

// The rows a run passes through, as the walk gives them, up to its end.
std::vector<int> Walk(const std::vector<DlRow>& rows, DlStep* last = nullptr) {
    std::vector<int> out;
    // A fresh cursor stands before the first row; DlNextStep moves it on, and its row counts from
    // 1.
    DlCursor c;
    DlStep s;
    while ((s = DlNextStep(rows, c)) != DlStep::End) {
        out.push_back(c.row);
        // The END TEST row is recorded before the walk stops, whereas End brings no row with it. A
        // table with rows after END TEST therefore shows 1, 2 and not 3.
        if (s == DlStep::EndTest) break;
    }
    if (last != nullptr) *last = s;
    return out;
}

TEST(DurationLoadProgram, TheWalkRepeatsLoopsAndReachesTheLastRow) {
    struct Case {
        const char* name;
        std::string text;
        // Loop and REPEAT rows do not appear here, as the walk passes over them to the next row
        // that does something: REPEAT 2 gives 2, 3, 2, 3 and then 6.
        std::vector<int> rows;
        DlStep last;
    } cases[] = {
        // A table that begins with START LOOP starts at its first RUN row.
        {"loop first",
         "1;START LOOP;0;0;0;0\n2;RUN;3000;40;60;0\n3;RUN;3000;40;30;0\n"
         "4;END LOOP;0;0;0;0\n5;REPEAT;2;0;0;0\n6;RUN;2000;20;5;0\n",
         {2, 3, 2, 3, 6},
         DlStep::End},
        {"REPEAT 1 runs once",
         "1;START LOOP;0;0;0;0\n2;RUN;3000;40;60;0\n3;END LOOP;0;0;0;0\n"
         "4;REPEAT;1;0;0;0\n",
         {2},
         DlStep::End},
        {"END TEST ends",
         "1;RUN;3000;40;60;0\n2;END TEST;0;0;0;0\n3;RUN;3000;40;60;0\n",
         {1, 2},
         DlStep::EndTest},
        {"STOP ENGINE is a row of its own",
         "1;RUN;3000;40;60;0\n2;STOP ENGINE;0;0;0;0\n"
         "3;RUN;2000;40;60;0\n",
         {1, 2, 3},
         DlStep::End},
    };
    for (const Case& c : cases) {
        DlStep last = DlStep::Run;
        EXPECT_EQ(Walk(Rows(c.text), &last), c.rows) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
    }
    std::vector<int> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty.push_back(i);
    EXPECT_EQ(Walk(Rows(Lines(30, "1;RUN;3000;40;60;0\n"))), thirty);
}

// The control step and the stability check keep values in the global bench state, so it is reset
// on both sides of each test.
class PiStep : public ::testing::Test {
  protected:
    void SetUp() override { ResetBenchState(); }
    void TearDown() override { ResetBenchState(); }
};

TEST_F(PiStep, OpensAtMostFivePercentClosesFreelyAndStaysInRange) {
    struct Case {
        const char* name;
        // The wanted values follow from 0.12 % throttle per Nm: 5 Nm short gives +0.6, 50 Nm short
        // gives +6, cut to +5, and 100 Nm too much gives -12, taken in full. A difference of 0.02
        // Nm moves nothing.
        double set, actual, throttle, want;
    } cases[] = {
        {"200 Nm wanted, 150 given: +6 limited to +5", 200.0, 150.0, 40.0, 45.0},
        {"small deficit: the P step", 200.0, 195.0, 40.0, 40.6},
        {"excess closes without limit", 100.0, 200.0, 40.0, 28.0},
        {"on the set point holds", 100.0, 100.02, 40.0, 40.0},
        {"never below 0", 0.0, 300.0, 10.0, 0.0},
        {"above 99 counts as 99", 200.0, 195.0, 100.0, 99.6},
    };
    for (const Case& c : cases) {
        // Without this, what one case leaves behind would enter the next, and the results would
        // depend on the order of the table.
        ResetBenchState();
        EXPECT_NEAR(PI_control_Nm_Tps(c.set, c.actual, c.throttle), c.want, 1e-9) << c.name;
    }
    // Within 5 % the torque counts as steady, though the throttle still moves.
    ResetBenchState();
    // 3 Nm short of 100 is 3 %, inside the band for steady torque.
    PI_control_Nm_Tps(100.0, 97.0, 40.0);
    EXPECT_EQ(DLV_Active.TorqueStable, 1);
}

TEST_F(PiStep, SpeedIsSteadyAfterFiftyTicksInTheBand) {
    // 49 calls at the very edges of the band, 100 rpm either side, still give 0; the next one is
    // the fiftieth and gives 1. The edges therefore count as inside, and a single value beyond
    // them, 3100.5, ends the steady state at once.
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(CheckRPMStable(3000.0, i % 2 ? 3100.0 : 2900.0), 0);
    EXPECT_EQ(CheckRPMStable(3000.0, 3000.0), 1);
    EXPECT_EQ(CheckRPMStable(3000.0, 3050.0), 1);
    EXPECT_EQ(CheckRPMStable(3000.0, 3100.5), 0);
}

} // namespace
