// The duration-log viewer's reading of a log and its export.

#include "testprograms/DurationLogViewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The data lines built in Log() keep this field order, so a column added here needs its value
// there at the same place. Both start with a semicolon, which leaves an empty field before the
// speed.
const char* kHeader = ";Revolutions;Torque;Power;CoollantTemp;OilTemp;    AuxTemp;ManifoldPress;"
                      "OilPressure;ThrottlePos;RemotePot;Exhaust1;Exhaust2;Time\r\n";

// A log as a run writes it: the header, `lines` data lines (speed 1000 + line), the end line.
std::string Log(int lines) {
    std::string text = kHeader;
    for (int i = 1; i <= lines; ++i) {
        char line[200];
        std::snprintf(line, sizeof line,
                      ";%d.00;52.50;%.2f;81.00;92.00;40.00;1.10;3.20;45.00;0.70;610.00;620.00;"
                      "12:00:%02d;\r\n",
                      1000 + i, i / 10.0, i % 60);
        text += line;
    }
    return text + "--- End of Test ---\r\n";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    // getline drops only the "\n"; a "\r" would stay at the end of the line and make the exact
    // comparisons below fail.
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

TEST(DurationLogViewer, EveryNthLineCountsTheHeaderAsLineOne) {
    const auto rows = ReadDurationLogText(Log(25), 5);
    // Lines 5, 10, 15, 20 and 25 of the file: data lines 4, 9, 14, 19 and 24.
    ASSERT_EQ(rows->rows(), 5);
    const double speeds[] = {1004, 1009, 1014, 1019, 1024};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(rows->number(r, 1), speeds[r - 1]);
    EXPECT_EQ(ReadDurationLogText(Log(25), 1)->rows(), 25) << "neither header nor end line";
    // A step of zero or less gives an empty table, still a valid object to ask for its rows.
    EXPECT_EQ(ReadDurationLogText(Log(25), 0)->rows(), 0);
    EXPECT_EQ(ReadDurationLogText(Log(25), -3)->rows(), 0);
}

TEST(DurationLogViewer, ColumnsComeFromTheirFieldsAndTheTimeStaysText) {
    const auto rows = ReadDurationLogText(Log(3), 1);
    ASSERT_EQ(rows->rows(), 3);
    // Speed, torque, power, oil pressure, oil, coolant, aux, exhausts, throttle, manifold.
    const double expected[] = {1002, 52.5, 0.2, 3.2, 92, 81, 40, 610, 620, 45, 1.1};
    for (int c = 1; c <= 11; ++c)
        EXPECT_DOUBLE_EQ(rows->number(2, c), expected[c - 1]) << "column " << c;
    EXPECT_EQ(rows->text(2, 12), "12:00:02");
    // The remote potentiometer's 0.70 is no column.
    for (int c = 1; c <= 11; ++c)
        EXPECT_NE(rows->number(2, c), 0.7);
}

TEST(DurationLogViewer, ExportWritesEveryShownRowAndCountsThem) {
    const auto rows = ReadDurationLogText(Log(25), 5);
    DurationExportHeader h{"C:\\logs\\run.tpl", 5, 3, 2024, "Bench & Co", "03-05-2024"};
    const std::vector<std::string> out = Lines(DurationExportText(*rows, h));
    ASSERT_EQ(out.size(), 9u + 5u);
    EXPECT_EQ(out[0], ";exported filename;C:\\logs\\run.tpl;filedate;");
    EXPECT_EQ(out[1], ";filedate;05-03-2024");
    EXPECT_EQ(out[3], ";Company Name;Bench & Co");
    EXPECT_EQ(out[4], ";export date;03-05-2024;");
    EXPECT_EQ(out[5], ";num of records;5;");
    EXPECT_EQ(out[6], "");
    // The literal is split after each \xB0 because C is a hex digit too and would be read as part
    // of the escape.
    EXPECT_EQ(out[8], ";RPM;Nm;kW;bar;\xB0"
                      "C;\xB0"
                      "C;\xB0"
                      "C;\xB0"
                      "C;\xB0"
                      "C;%;mBar;");
    EXPECT_EQ(out[9], "1;1004;52.5;00.4;3.2;092;081;040;0610;0620;045;0001;12:00:04");
    EXPECT_EQ(out.back().substr(0, 7), "5;1024;") << "the last row too";

    // An empty table still gets its nine heading lines, and the record count comes from the table.
    const DurationLogRows none;
    const std::vector<std::string> empty = Lines(DurationExportText(none, h));
    EXPECT_EQ(empty.size(), 9u);
    EXPECT_EQ(empty[5], ";num of records;0;");
}

TEST(DurationLogViewer, ExportNameReplacesTheExtension) {
    struct Case {
        const char* log;
        const char* name;
    };
    // Only the last extension is cut, after either kind of slash. A name that is nothing but an
    // extension is kept whole, and an empty path falls back to a fixed name.
    for (const Case& c :
         {Case{"/x/Duration Tests/run1.tpl", "run1.csv"}, Case{"C:\\logs\\a.b.tpl", "a.b.csv"},
          Case{"/x/noext", "noext.csv"}, Case{"/x/ab", "ab.csv"}, Case{"", "export.csv"},
          Case{"/x/.tpl", ".tpl.csv"}})
        EXPECT_EQ(DurationExportName(c.log), c.name) << c.log;
}

TEST(DurationLogViewer, AHundredThousandRowsStayCompact) {
    const auto rows = ReadDurationLogText(Log(100000), 1);
    ASSERT_EQ(rows->rows(), 100000);
    // That allows fewer than 200 bytes a row.
    EXPECT_LT(rows->bytes(), 20u * 1000 * 1000);
}

} // namespace
