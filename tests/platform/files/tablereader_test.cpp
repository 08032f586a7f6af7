/*
 * Runs fs::TableReader over small tables and compares rows, header, cuts and row limit with
 * expected text. The main test is a table of cases, each read once from memory and once from a
 * file, so both sources must give the same result. The helpers drive the reader with next() until
 * it stops returning Ok and flatten what it gives into strings. Further tests cover number reading
 * under another locale, and opening one reader several times.
 */
#include "platform/files/tablereader.h"

#include "platform/files/temp_folder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Rows as "field|field" lines, so a case reads as the table it gives.
std::string rowsOf(fs::TableReader& reader, fs::Row* last = nullptr) {
    std::string out;
    fs::Row r;
    // Stops at End and Error alike; a caller that must tell them apart passes last.
    while ((r = reader.next()) == fs::Row::Ok) {
        for (std::size_t c = 0; c < reader.columns(); ++c)
            out += (c ? "|" : "") + std::string(reader.field(c));
        // The mark stands for the whole row, whether a field was shortened or columns were left
        // out.
        out += reader.cut() ? "~\n" : "\n";
    }
    if (last) *last = r;
    return out;
}

std::string headerOf(const fs::TableReader& reader) {
    std::string out;
    for (const auto& row : reader.header()) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out += (c ? "|" : "") + row[c];
        out += "\n";
    }
    return out;
}

fs::TableFormat format(std::size_t headerRows = 0, std::size_t maxRows = fs::TableFormat::kNoLimit,
                       std::size_t maxColumns = 256, std::size_t maxField = 400,
                       bool blanksEndRows = false) {
    // Each limit is set here, so a case names just those it needs; format(0, 9, 2) means no
    // header, at most 9 rows and 2 columns.
    fs::TableFormat f;
    f.headerRows = headerRows;
    f.maxRows = maxRows;
    f.maxColumns = maxColumns;
    f.maxField = maxField;
    f.blanksEndRows = blanksEndRows;
    return f;
}

// A row that straddles the reader's 64 KiB chunks, and a line far longer than any field kept.
const std::string kStraddle = std::string(65534, ' ') + "12345;z\n3;4\n";
// With 2 columns of 5 characters kept, the 1,048,576 nines come back as "99999", and the next row
// must still start at "8".
const std::string kHugeLine = "7;" + std::string(1 << 20, '9') + "\n8;1\n";

TEST(TableReader, ReadsRowsFieldsAndHeadersFromTextAndFilesAlike) {
    struct Case {
        const char* name;
        fs::TableFormat format;
        std::string text;
        std::string rows;   // "~" ends a row that was cut
        std::string header; // rows taken as header
        bool limitReached = false;
    };
    // In the row limit cases, limitReached needs a further data row: after two rows "3" sets it, a
    // blank line does not. A header row is recognised by its content, so "0.1;800" stays data even
    // where one header row is allowed.
    const Case cases[] = {
        {"empty", format(), "", "", ""},
        {"LF", format(), "1;2\n3;4\n", "1|2\n3|4\n", ""},
        {"CR LF", format(), "1;2\r\n3;4\r\n", "1|2\n3|4\n", ""},
        {"no line end on the last row", format(), "1;2\r\n3;4", "1|2\n3|4\n", ""},
        {"blank and blank-only lines are passed over", format(), "\r\n1\n \t\r\n\n2\n", "1\n2\n",
         ""},
        {"blanks around fields dropped, inside kept", format(), " 1.5 ;\ta b \r\n", "1.5|a b\n",
         ""},
        {"empty fields count", format(), "1;;3;\n;\n", "1||3|\n|\n", ""},
        {"a header row", format(1), "Time;RPM\r\n0.1;800\r\n", "0.1|800\n", "Time|RPM\n"},
        {"the header is optional", format(1), "0.1;800\r\n", "0.1|800\n", ""},
        {"only leading rows are header", format(2), "T\r\n1\r\nT\r\n", "1\nT\n", "T\n"},
        {"header rows beyond the count are data", format(1), "A\nB\n1\n", "B\n1\n", "A\n"},
        {"row limit stops reading", format(0, 2), "1\n2\n3\n", "1\n2\n", "", true},
        {"row limit exactly met", format(0, 2), "1\n2\n\n", "1\n2\n", "", false},
        {"header rows do not count to the limit", format(1, 1), "H\n1\n", "1\n", "H\n"},
        {"fields past the columns kept are cut", format(0, 9, 2), "1;2;3\n4;5\n", "1|2~\n4|5\n",
         ""},
        {"long fields keep their start", format(0, 9, 9, 3), "12345;ab\n", "123|ab~\n", ""},
        {"trailing blanks do not make a cut", format(0, 9, 9, 3), "abc   ;x\n", "abc|x\n", ""},
        {"blanks end rows", format(0, 9, 9, 400, true), "x y;9;abc\r\n\t1;2", "x\ny|9|abc\n1|2\n",
         ""},
        {"a field across the read chunks", format(), kStraddle, "12345|z\n3|4\n", ""},
        {"a line of a megabyte", format(0, 9, 2, 5), kHugeLine, "7|99999~\n8|1\n", ""},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::TableReader fromText(c.format);
        fromText.openText(c.text);
        fs::Row last;
        EXPECT_EQ(rowsOf(fromText, &last), c.rows);
        // Running out of input and stopping at the row limit both give End; rowLimitReached() is
        // what tells them apart.
        EXPECT_EQ(last, fs::Row::End);
        EXPECT_EQ(headerOf(fromText), c.header);
        EXPECT_EQ(fromText.rowLimitReached(), c.limitReached);

        // The same bytes go through a file, written in binary so that the line ends stay as the
        // case gives them.
        folder.write("t.csv", c.text);
        fs::TableReader fromFile(c.format);
        ASSERT_TRUE(fromFile.open(folder / "t.csv"));
        EXPECT_EQ(rowsOf(fromFile), c.rows);
        EXPECT_EQ(headerOf(fromFile), c.header);
        EXPECT_EQ(fromFile.rowLimitReached(), c.limitReached);
    }
}

TEST(TableReader, NumbersAreTheNumberAtTheFieldsStartWithADecimalPoint) {
    // A decimal-comma locale must not change a thing (strtod would read "1.5" as 1 there).
    const char* comma[] = {"de_DE.UTF-8", "nl_NL.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL"};
    // Takes the first of these locales the system has. With none installed, the test runs in the
    // current locale and shows less.
    for (const char* name : comma)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    fs::TableReader reader;
    // Reading stops at the first character that cannot belong to the number: "1,5" gives 1 and
    // "1.5rpm" gives 1.5. Text, an empty field and the overflowing 1e999 give 0 and are not
    // numbers.
    reader.openText("1.5;+2;-3e2;1,5;1.5rpm;abc;;.25;1e999\n");
    ASSERT_EQ(reader.next(), fs::Row::Ok);
    struct {
        double value;
        bool isNumber;
    } const expected[] = {{1.5, true}, {2, true},  {-300, true}, {1, true},  {1.5, true},
                          {0, false},  {0, false}, {0.25, true}, {0, false}, {0, false}};
    for (std::size_t c = 0; c < std::size(expected); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(reader.number(c), expected[c].value);
        EXPECT_EQ(reader.isNumber(c), expected[c].isNumber);
    }
    // The locale is process-wide, so it is set back to "C" for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(TableReader, AMissingFileReadsEmptyAndReopeningStartsAfresh) {
    TempFolder folder;
    fs::TableReader reader(format(1, 1));
    EXPECT_FALSE(reader.open(folder / "absent.csv"));
    // After a failed open the reader can still be used and behaves like an empty table.
    EXPECT_EQ(reader.next(), fs::Row::End);
    EXPECT_EQ(reader.columns(), 0u);

    folder.write("a.csv", "H\n1\n2\n");
    ASSERT_TRUE(reader.open(folder / "a.csv"));
    EXPECT_EQ(rowsOf(reader), "1\n");
    EXPECT_TRUE(reader.rowLimitReached());
    // The header row is not counted, and neither is the row beyond the limit.
    EXPECT_EQ(reader.rows(), 1u);
    ASSERT_TRUE(reader.open(folder / "a.csv"));
    // Checked before any next(), so it is open() itself that clears the flag and the row count.
    EXPECT_FALSE(reader.rowLimitReached());
    EXPECT_EQ(reader.rows(), 0u);
    EXPECT_EQ(rowsOf(reader), "1\n");
    EXPECT_EQ(headerOf(reader), "H\n");
    // A folder opens but cannot be read: an error, not an empty table.
    ASSERT_TRUE(reader.open(folder.path()));
    EXPECT_EQ(reader.next(), fs::Row::Error);
}

} // namespace
