/*
 * Tests ini::Store as an editor of hand-kept settings files: it reads text or a file into sections
 * and keys, changes single values, and writes everything else back as it was. Many tests compare
 * the whole of toText() or the written file, so a change in spacing, comments, order or line ends
 * shows up. Those that use files create a ProgramFolder first, because the store is given bare
 * names such as "tolv.cfg". Others cover the typed gets, refused puts, exact number round trips
 * and the sorted order.
 */
#include "platform/ini/ini.h"

#include "platform/files/temp_folder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Holds what a careless rewrite would lose: comments, uneven blanks, a double blank inside a key,
// and a number in exponent form. Each line ends in CR LF, the form the store writes, so an
// unchanged store must give back exactly this text.
const std::string kTolv = "; Settings of the bench\r\n"
                          "[Configuration Settings]\r\n"
                          "RPMdial = 8000\r\n"
                          "  Brake  T check=1\r\n"
                          "Ratio Engine/Drum   =   1.5e+003\r\n"
                          "\r\n"
                          "[Language Settings]\r\n"
                          "Default Language = lbs\\Engels.lbs\r\n"
                          "\r\n"
                          "[AutoTest Settings]\r\n"
                          "Last Configuration = /home/op/Auto Tests/run 1.atf\r\n"
                          "# hand note\r\n";

// Changes the first occurrence only. The text searched for must be there, since replace() throws
// when find() returns npos.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The pattern of every writer of the main configuration: read, copy into a new store, put,
// write back.
TEST(IniStore, SingleKeyWriteKeepsEverythingElseByteForByte) {
    ProgramFolder pf;
    pf.write("tolv.cfg", kTolv);
    ini::Store a, b;
    ASSERT_TRUE(a.readFile("tolv.cfg"));
    // Comments and blank lines have to come along with the keys, or writing b would strip them
    // from the file.
    b.copySectionsFrom(a);
    ASSERT_TRUE(b.putInt("Configuration Settings", "RPMdial", 7000));
    ASSERT_TRUE(b.writeFile("tolv.cfg"));
    EXPECT_EQ(pf.read("tolv.cfg"), replaced(kTolv, "RPMdial = 8000", "RPMdial = 7000"));

    // A new key joins the keys of its section; a new section goes to the end.
    ASSERT_TRUE(b.putInt("Configuration Settings", "Noks", 2));
    // This section does not exist yet. It is expected after the last line, the hand note, with a
    // blank line put in front.
    ASSERT_TRUE(b.putString("Duration Test Settings", "Last Duration test file", "d 1.dur"));
    // "Noks" belongs straight after the section's last key, before the blank line that parts it
    // from the next section.
    EXPECT_EQ(b.toText(), replaced(replaced(kTolv, "RPMdial = 8000", "RPMdial = 7000"),
                                   "1.5e+003\r\n", "1.5e+003\r\nNoks = 2\r\n") +
                              "\r\n[Duration Test Settings]\r\n"
                              "Last Duration test file = d 1.dur\r\n");
}

TEST(IniStore, MissingFileReadsEmptyAndAWriteCreatesItWithTheOneKey) {
    ProgramFolder pf;
    ini::Store a(ini::Order::File), b;
    const ini::Read r = a.readFile("tolv.cfg");
    // The result converts to false for a missing file, while its value still tells Missing from
    // Failed.
    EXPECT_FALSE(r);
    EXPECT_EQ(r, ini::Read::Missing);
    EXPECT_TRUE(a.sections().empty());
    // Copying from an empty store adds nothing, so the same read, copy, put, write sequence also
    // works when there is no file yet.
    b.copySectionsFrom(a);
    ASSERT_TRUE(b.putDouble("Configuration Settings", "GearBox Efficiency", 97.5));
    ASSERT_TRUE(b.writeFile("tolv.cfg"));
    EXPECT_EQ(pf.read("tolv.cfg"), "[Configuration Settings]\r\nGearBox Efficiency = 97.5\r\n");

    // Creates "folder" as a directory: it exists but cannot be read as a file, which counts as
    // Failed and not as Missing.
    pf.write("folder/inner", "");
    EXPECT_EQ(a.readFile("folder"), ini::Read::Failed);
}

TEST(IniStore, HandEditedFileStillReads) {
    ini::Store s;
    // The byte-order mark stands right before the first header, which must still be recognised.
    s.readText("\xEF\xBB\xBF[Configuration Settings]\n"
               "  Key1   =   12  \n"
               "Key2=abc\n"
               "Brake  T check = 1\n"
               "; Commented = 3\n"
               "#Hashed=4\n"
               "junk line\n"
               "Path = lbs\\Engels.lbs\n"
               "Eq = b = c\n"
               "Empty =\n"
               "[ Spaced ]\n"
               "Inner = x\n"
               "[Configuration Settings]\n"
               "Key2 = later\n"
               "Key3 = 3\n");
    struct Case {
        const char *section, *key, *value; // value nullptr: absent
    };
    // Names must match exactly, in case and in inner blanks, while blanks around a name or value
    // are dropped. Only the first "=" divides a line, so "Eq = b = c" has the value "b = c".
    const Case cases[] = {
        {"Configuration Settings", "Key1", "12"},
        {"Configuration Settings", "Key2", "later"}, // a repeated key: the later one holds
        {"Configuration Settings", "Key3", "3"},     // a repeated section adds its keys
        {"Configuration Settings", "Brake  T check", "1"},
        {"Configuration Settings", "Brake T check", nullptr},
        {"Configuration Settings", "; Commented", nullptr},
        {"Configuration Settings", "#Hashed", nullptr},
        {"Configuration Settings", "Path", "lbs\\Engels.lbs"},
        {"Configuration Settings", "Eq", "b = c"},
        {"Configuration Settings", "Empty", nullptr},
        {"Spaced", "Inner", "x"},
        {"configuration settings", "Key1", nullptr},
        {"Configuration Settings", "key1", nullptr},
    };
    for (const Case& c : cases) {
        // A get that finds nothing must leave the caller's variable alone, so a default put there
        // beforehand survives.
        std::string v = "kept";
        const ini::Got got = s.getString(c.section, c.key, v);
        EXPECT_EQ(bool(got), c.value != nullptr) << c.section << " / " << c.key;
        EXPECT_EQ(v, c.value ? c.value : "kept") << c.section << " / " << c.key;
    }
    EXPECT_EQ(s.sections(), (std::vector<std::string>{"Configuration Settings", "Spaced"}));
    // A key with an empty value counts as present here, though getString() reports it as absent.
    EXPECT_TRUE(s.hasKey("Configuration Settings", "Empty"));
    // The repeated section's lines join the first; every other line stays as it was.
    EXPECT_EQ(s.toText(), "\xEF\xBB\xBF[Configuration Settings]\r\n"
                          "  Key1   =   12  \r\n"
                          "Key2 = later\r\n"
                          "Brake  T check = 1\r\n"
                          "; Commented = 3\r\n"
                          "#Hashed=4\r\n"
                          "junk line\r\n"
                          "Path = lbs\\Engels.lbs\r\n"
                          "Eq = b = c\r\n"
                          "Empty =\r\n"
                          "Key3 = 3\r\n"
                          "[ Spaced ]\r\n"
                          "Inner = x\r\n");
}

// A file saved with CR alone as line end, or with line ends mixed, reads as the same lines
// from a file and from text, and is written back with CR LF.
TEST(IniStore, EveryLineEndReadsAsOne) {
    std::string crOnly = kTolv, mixed = kTolv;
    // Removes the LF of each pair, leaving CR alone; the loop ends when no pair is left.
    for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;)
        crOnly.erase(at + 1, 1);
    // The first remaining pair loses its CR when n is even and its LF when n is odd. An altered
    // pair is no longer found, so each pass moves on to the next line.
    for (int n = 0; n < 3; ++n)
        mixed.erase(mixed.find("\r\n") + n % 2, 1); // LF, CR, LF, then CR LF
    ProgramFolder pf;
    for (const std::string& text : {crOnly, mixed}) {
        SCOPED_TRACE(text.substr(0, 40));
        pf.write("tolv.cfg", text);
        ini::Store fromFile, fromText;
        ASSERT_TRUE(fromFile.readFile("tolv.cfg"));
        fromText.readText(text);
        for (const ini::Store* s : {&fromFile, &fromText}) {
            EXPECT_EQ(s->toText(), kTolv);
            std::string language;
            EXPECT_TRUE(s->getString("Language Settings", "Default Language", language));
            EXPECT_EQ(language, "lbs\\Engels.lbs");
        }
    }
}

TEST(IniStore, GetsTellFoundAbsentAndNotANumber) {
    ini::Store s;
    // "12,5" reads as 12, because the comma ends the number.
    s.readText("[S]\nint = 12,5\nneg = -7\nword = abc\nhuge = 99999999999\nexp = 1.5e+003\n"
               "t = True\nf = false\nyes = yes\nlang = lbs\\Engels.lbs and more\n");
    int i = 99;
    EXPECT_EQ(s.getInt("S", "int", i), ini::Got::Found);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(s.getInt("S", "neg", i), ini::Got::Found);
    EXPECT_EQ(i, -7);
    // Set afresh so the three failing gets below can be seen to leave it unchanged.
    i = 99;
    EXPECT_EQ(s.getInt("S", "word", i), ini::Got::NotANumber);
    EXPECT_EQ(s.getInt("S", "missing", i), ini::Got::Absent);
    EXPECT_EQ(s.getInt("T", "int", i), ini::Got::Absent);
    EXPECT_EQ(i, 99);
    // A number too large for an int still counts as found and is held at the largest int.
    EXPECT_TRUE(s.getInt("S", "huge", i));
    EXPECT_EQ(i, INT_MAX);

    double d = -1;
    EXPECT_TRUE(s.getDouble("S", "exp", d));
    EXPECT_EQ(d, 1500.0);
    EXPECT_TRUE(s.getDouble("S", "int", d));
    EXPECT_EQ(d, 12.0);
    EXPECT_EQ(s.getDouble("S", "word", d), ini::Got::NotANumber);
    EXPECT_EQ(d, 12.0);

    bool b = false;
    EXPECT_TRUE(s.getBool("S", "t", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(s.getBool("S", "f", b));
    EXPECT_FALSE(b);
    // "True" and "false" are accepted, but "yes" is not a truth value and is reported in the same
    // way as a bad number.
    EXPECT_EQ(s.getBool("S", "yes", b), ini::Got::NotANumber);
    EXPECT_FALSE(b);

    std::string text;
    // The last argument caps the length: "lbs\Engels.lbs" is 14 characters, " and " brings it to
    // 19. The blank at the cut stays.
    EXPECT_TRUE(s.getString("S", "lang", text, 19));
    EXPECT_EQ(text, "lbs\\Engels.lbs and ");
}

TEST(IniStore, PutsThatWouldBreakTheFileAreRefused) {
    ini::Store s;
    s.readText("[S]\nk = 1\n");
    const std::string before = s.toText();
    struct Case {
        const char *section, *key, *value;
    };
    // Each of these would read back as something else. A line end would split the entry, "=" would
    // end the key early, and "[", ";" or "#" in front would make the line a header or a comment.
    // Blanks at the ends of a name would be dropped on reading, and "]" would close the section
    // name too soon.
    const Case cases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\rhere"}, {"S", "a=b", "1"},  {"S", "", "1"},
        {"S", "[x", "1"},         {"S", ";x", "1"},       {"S", "#x", "1"},   {"S", " k", "1"},
        {"S", "k ", "1"},         {"a]b", "k", "1"},      {"a\nb", "k", "1"}, {" S", "k", "1"},
        {"S", "k\n", "1"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(s.putString(c.section, c.key, c.value))
            << c.section << " / " << c.key << " / " << c.value;
    EXPECT_EQ(s.toText(), before);
    // The same signs do no harm elsewhere: a value may hold "=", ":" and a backslash, and names
    // may hold inner blanks, dots and slashes.
    EXPECT_TRUE(s.putString("Ratio Engine/Drum", "Int. Temp check", "a = b : c\\d"));
}

TEST(IniStore, ValuesReadBackEqualThroughAFile) {
    ProgramFolder pf;
    // Chosen for the edges: fractions with no exact binary form, the smallest subnormal, the
    // largest double and negative zero. Each must come back as the same double, so the text has to
    // carry enough digits.
    const double doubles[] = {0.1,  1.0 / 3.0,     1e-300, 5e-324, DBL_MAX,
                              -0.0, 123456789.123, 1e21,   -2.5};
    ini::Store out;
    for (std::size_t k = 0; k < std::size(doubles); ++k)
        ASSERT_TRUE(out.putDouble("D", "v" + std::to_string(k), doubles[k]));
    // Exp14 asks for a fixed form with 14 digits after the point, checked as text further down.
    ASSERT_TRUE(out.putDouble("Semi Autotest Settings", "Stable Sec", 1.5, ini::Real::Exp14));
    ASSERT_TRUE(out.putInt("I", "min", LLONG_MIN));
    ASSERT_TRUE(out.putBool("B", "yes", true));
    ASSERT_TRUE(out.putBool("B", "no", false));
    // The byte 0xB0 alone is not valid UTF-8 and must pass through untouched. The literal is split
    // because "\xB0C" would be read as one longer hex escape.
    ASSERT_TRUE(out.putString("T", "deg",
                              "90 \xB0"
                              "C"));
    ASSERT_TRUE(out.writeFile("x.cfg"));

    ini::Store in;
    ASSERT_TRUE(in.readFile("x.cfg"));
    for (std::size_t k = 0; k < std::size(doubles); ++k) {
        // A start value that is not among the test numbers, so a get that wrote nothing would be
        // noticed.
        double d = 7;
        ASSERT_TRUE(in.getDouble("D", "v" + std::to_string(k), d));
        EXPECT_EQ(d, doubles[k]);
        // Negative zero compares equal to zero, so the sign needs its own check.
        EXPECT_EQ(std::signbit(d), std::signbit(doubles[k]));
    }
    const std::string text = pf.read("x.cfg");
    EXPECT_NE(text.find("Stable Sec = 1.50000000000000e+00\r\n"), std::string::npos);
    EXPECT_NE(text.find("yes = True\r\nno = False\r\n"), std::string::npos);
    EXPECT_NE(text.find("min = -9223372036854775808\r\n"), std::string::npos);
    std::string deg;
    EXPECT_TRUE(in.getString("T", "deg", deg));
    EXPECT_EQ(deg, "90 \xB0"
                   "C");
}

TEST(IniStore, SortedStoreOrdersSectionsAndKeysByName) {
    ini::Store file;
    file.readText("[Zeta]\nb = 2\na = 1\n[alpha]\n; note\ny = 1\n\nX = 2\n");
    ini::Store sorted(ini::Order::Sorted);
    sorted.copySectionsFrom(file);
    ASSERT_TRUE(sorted.putInt("Mid", "k", 1));
    ASSERT_TRUE(sorted.putInt("alpha", "m", 3));
    // Sorting ignores case, which puts "m" before "X". The comment stays at the head of its
    // section and does not move with "y", and one blank line parts the sections.
    EXPECT_EQ(sorted.toText(), "[alpha]\r\n; note\r\nm = 3\r\nX = 2\r\ny = 1\r\n\r\n"
                               "[Mid]\r\nk = 1\r\n\r\n"
                               "[Zeta]\r\na = 1\r\nb = 2\r\n");
    EXPECT_EQ(sorted.keys("alpha"), (std::vector<std::string>{"m", "X", "y"}));
}

// A sorted store reads a file in its own order; a byte-order mark stays at the file's start,
// so the header it stood before still reads as a header when that section moves.
TEST(IniStore, SortedStoreReadsAFileAndKeepsItsByteOrderMarkInFront) {
    ini::Store sorted(ini::Order::Sorted);
    // The repeated "b" makes sure that a sorted store, too, keeps one entry with the later value,
    // 3.
    sorted.readText("\xEF\xBB\xBF[Zeta]\nb = 2\na = 1\nb = 3\n[alpha]\n; note\ny = 1\n\nX = 2\n");
    const std::string text = sorted.toText();
    EXPECT_EQ(text, "\xEF\xBB\xBF[alpha]\r\n; note\r\nX = 2\r\ny = 1\r\n\r\n"
                    "[Zeta]\r\na = 1\r\nb = 3\r\n");
    // Reading the sorted text and writing it again must change nothing, or the file would shift
    // with each save.
    ini::Store again(ini::Order::Sorted);
    again.readText(text);
    EXPECT_EQ(again.toText(), text);
    EXPECT_EQ(again.keys("Zeta"), (std::vector<std::string>{"a", "b"}));

    // A mark further down is read past, and its line sorted to the top reads back the same.
    ini::Store joined(ini::Order::Sorted);
    joined.readText("b = 2\n\xEF\xBB\xBF a = 1\n");
    // Keys ahead of any header belong to the section with the empty name, and neither the mark nor
    // the blank after it becomes part of the key.
    EXPECT_TRUE(joined.hasKey("", "a"));
    ini::Store rejoined(ini::Order::Sorted);
    rejoined.readText(joined.toText());
    EXPECT_EQ(rejoined.toText(), joined.toText());
}

TEST(IniStore, CopyReplacesDuplicateSectionsAndRemoveDeletes) {
    ini::Store dest, src;
    dest.readText("[A]\nx = 1\n[B]\nk = 1\n");
    src.readText("[A]\ny = 2\n[C]\nz = 3\n");
    // A section of the same name is replaced whole, not merged: "x" is gone and "y" stands in its
    // place. "B" exists only in the target and stays, and "C" is added at the end.
    dest.copySectionsFrom(src);
    EXPECT_EQ(dest.toText(), "[A]\r\ny = 2\r\n[B]\r\nk = 1\r\n[C]\r\nz = 3\r\n");
    EXPECT_FALSE(dest.hasKey("A", "x"));

    EXPECT_TRUE(dest.removeKey("B", "k"));
    EXPECT_FALSE(dest.removeKey("B", "k"));
    // Removing the last key leaves the empty section behind; it takes removeSection() to drop the
    // header.
    EXPECT_TRUE(dest.hasSection("B"));
    EXPECT_TRUE(dest.removeSection("B"));
    EXPECT_FALSE(dest.removeSection("B"));
    EXPECT_EQ(dest.sections(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(dest.toText(), "[A]\r\ny = 2\r\n[C]\r\nz = 3\r\n");
}

} // namespace
