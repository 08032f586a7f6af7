// The temperature log's lines as written and read, and the print screen's snapshot files.

#include "analysis/TempPrint.h"
#include "analysis/ViewTmp1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TempLog, LineHoldsEighteenFieldsWithTwoDecimalsAndTheTime) {
    TempLogRecord r;
    for (int f = 1; f <= kTempLogFields; ++f)
        TempLogField(r, f) = f + 0.125;
    r.Manifold2 = -3.456;
    EXPECT_EQ(FormatTempLogLine(r, "13:05:09"),
              ";1.12;2.12;3.12;4.12;5.12;6.12;7.12;8.12;9.12;10.12;11.12;12.12;13.12;14.12;15.12;"
              "16.12;17.12;-3.46;13:05:09;");
}

struct ReadCase {
    const char* name;
    const char* line;
    double rpm, coolant, manifold2;
};

const ReadCase kReads[] = {
    {"Whole", ";3000.50;1;2;85.25;5;6;7;8;9;10;11;12;13;14;15;16;17;950.00;10:00:00;", 3000.5,
     85.25, 950.0},
    // A duration-test log has twelve columns and header lines without any ';'.
    {"TwelveColumns", ";2500;1;2;70;5;6;7;8;9;10;11;12", 2500, 70, 0},
    {"NoSeparator", "Duration test of 12-05-2024", 0, 0, 0},
    {"NotNumbers", ";abc;1;2;x85;5", 0, 0, 0},
    // A field keeps its first 15 characters: the digits after them are not read.
    {"LongField", ";123456789012345678;1;2;3", 123456789012345.0, 3, 0},
    {"CrLf", ";1;2;3;4\r", 1, 4, 0},
};

class TempLogRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TempLogRead, FieldsAfterEachSeparatorMissingOrNoNumberReadZero) {
    const ReadCase& c = GetParam();
    fs::TableReader reader(TempLogFormat());
    reader.openText(c.line);
    ASSERT_EQ(reader.next(), fs::Row::Ok);
    const TempLogRecord r = TempLogRecordOf(reader);
    EXPECT_DOUBLE_EQ(r.Rpm, c.rpm);
    EXPECT_DOUBLE_EQ(r.Coolant, c.coolant);
    EXPECT_DOUBLE_EQ(r.Manifold2, c.manifold2);
}

INSTANTIATE_TEST_SUITE_P(Lines, TempLogRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TempLog, WrittenLineReadsBackToItsValues) {
    TempLogRecord r;
    for (int f = 1; f <= kTempLogFields; ++f)
        TempLogField(r, f) = f * 11.5 - 40.0;
    fs::TableReader reader(TempLogFormat());
    const std::string line = FormatTempLogLine(r, "08:00:00");
    reader.openText(line);
    ASSERT_EQ(reader.next(), fs::Row::Ok);
    TempLogRecord back = TempLogRecordOf(reader);
    for (int f = 1; f <= kTempLogFields; ++f)
        EXPECT_DOUBLE_EQ(TempLogField(back, f), TempLogField(r, f)) << f;
}

// A value too long for any field still ends in its own separator: the fields after it keep
// their places.
TEST(TempLog, AHugeValueLeavesTheOtherFieldsInPlace) {
    TempLogRecord r;
    r.Rpm = 3e64;
    r.Nm = 37.85;
    fs::TableReader reader(TempLogFormat());
    const std::string line = FormatTempLogLine(r, "08:00:00");
    reader.openText(line);
    ASSERT_EQ(reader.next(), fs::Row::Ok);
    EXPECT_DOUBLE_EQ(TempLogRecordOf(reader).Nm, 37.85);
}

// ---- snapshots ----

TmpSnapshot Example() {
    TmpSnapshot s;
    s.Rpm = 3000;
    s.Nm = 100;
    s.kW = 31.4;
    s.Coolant = 85;
    s.Manifold = 1250;
    s.Manifold2 = 980;
    s.Date = "05-12-2026";
    s.Time = "14:30:00";
    s.Client = "Garage de Vries en Zonen";
    return s;
}

TEST(Snapshot, FileStartsEmptyPairsKeyAndValueAndEndsWithoutLineEnd) {
    const std::string text = FormatSnapshot(Example());
    EXPECT_EQ(text.substr(0, 32), "\n RPM\n3000.000000\n NM\n100.000000");
    EXPECT_NE(text.find("\n IDN\n-\n"), std::string::npos) << "an empty text is saved as -";
    EXPECT_NE(text.find("\n CLIENTNAME\nGarage de Vries en Zonen\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 21), "\n MANPRES2\n980.000000");
}

TEST(Snapshot, SavedAndLoadedGivesTheSameValuesAndDashes) {
    const TmpSnapshot s = ParseSnapshot(FormatSnapshot(Example()));
    EXPECT_EQ(s.Client, "Garage de Vries en Zonen");
    EXPECT_EQ(s.Ident, "-");
    EXPECT_EQ(s.Project, "-");
    EXPECT_EQ(s.Date, "05-12-2026");
    EXPECT_DOUBLE_EQ(s.kW, 31.4);
    EXPECT_DOUBLE_EQ(s.Manifold, 1250);
    EXPECT_DOUBLE_EQ(s.Manifold2, 980);
}

TEST(Snapshot, KeysWithoutBlankCrLfMissingKeysAndOddNumbersLoad) {
    const TmpSnapshot s =
        ParseSnapshot("\r\nRPM\r\n2500.5\r\n  KW \r\nabc\r\nCLIENTNAME\r\n RPM\r\nTHROT\r\n55");
    EXPECT_DOUBLE_EQ(s.Rpm, 2500.5);
    EXPECT_DOUBLE_EQ(s.kW, 0.0);
    EXPECT_EQ(s.Client, " RPM") << "the line after a key is its value, whatever it holds";
    EXPECT_DOUBLE_EQ(s.Throttle, 55.0);
    EXPECT_DOUBLE_EQ(s.Coolant, 0.0);
    EXPECT_EQ(s.Ident, "");
}

TEST(Snapshot, TextValuesKeepEightyOneCharacters) {
    const TmpSnapshot s = ParseSnapshot("\n IDN\n" + std::string(100, 'x'));
    EXPECT_EQ(s.Ident, std::string(81, 'x'));
}

} // namespace
