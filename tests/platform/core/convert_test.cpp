/*
 * Checks number conversion in both directions, partly against tables of expected results and
 * partly against the C library, whose printf and strtod act as the reference. The format tests run
 * lists of formats over lists of edge values and compare the texts, while the scan tests compare
 * both the value and the number of characters used. A C++ program starts in the "C" locale and the
 * reference calls depend on that, so the test that switches the numeric locale has to switch it
 * back.
 */
#include "platform/core/convert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// In C++ a plain cast of a NaN, or of a double whose whole part does not fit the target type, is
// undefined, so these inputs need a defined result of their own: zero for NaN, the nearest limit
// for the rest.
TEST(ToInt, TruncatesTowardZeroAndClampsToTheTargetRange) {
    struct Case {
        double in;
        long long asInt, asU16, asI64;
    };
    // Truncation comes before the range check: 2147483647.9 becomes INT_MAX simply by losing its
    // fraction, while 2147483648.0 is the first value that has to be clamped. For the unsigned
    // type -2.9 ends at 0, its lower limit, where int gives -2.
    const Case cases[] = {
        {2.9, 2, 2, 2},
        {-2.9, -2, 0, -2},
        {-0.5, 0, 0, 0},
        {kNaN, 0, 0, 0},
        {kInf, INT_MAX, 65535, INT64_MAX},
        {-kInf, INT_MIN, 0, INT64_MIN},
        {2147483647.9, INT_MAX, 65535, 2147483647},
        {2147483648.0, INT_MAX, 65535, 2147483648LL},
        {-2147483648.9, INT_MIN, 0, -2147483648LL},
        {-2147483649.0, INT_MIN, 0, -2147483649LL},
        {65535.99, 65535, 65535, 65535},
        {65536.0, 65536, 65535, 65536},
        {9223372036854774784.0, INT_MAX, 65535, 9223372036854774784LL}, // largest below 2^63
        {9223372036854775808.0, INT_MAX, 65535, INT64_MAX},             // 2^63
        {-9223372036854775808.0, INT_MIN, 0, INT64_MIN},
        {-1e300, INT_MIN, 0, INT64_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(conv::toInt<int>(c.in), c.asInt);
        EXPECT_EQ(conv::toInt<std::uint16_t>(c.in), c.asU16);
        EXPECT_EQ(conv::toInt<std::int64_t>(c.in), c.asI64);
    }
    // The literal is 2^64, one more than the type holds. UINT64_MAX has no exact double and rounds
    // up to this same value, so a check for "greater than the maximum" done in doubles would let
    // it through.
    EXPECT_EQ(conv::toInt<std::uint64_t>(1.8446744073709552e19), UINT64_MAX);
    EXPECT_EQ(conv::toInt<std::int8_t>(-200.0), -128);
}

// The C library's printf in the "C" locale is the reference for every float conversion.
TEST(Format, FloatConversionsMatchPrintfInTheCLocale) {
    const char* formats[] = {"%f",      "%.0f",     "%.3f",   "%.1f",  "%e",   "%.14e", "%g",
                             "%.10g",   "%#g",      "%#.0f",  "%#.0e", "%G",   "%E",    "%+08.2f",
                             "% .3e",   "%-12.4g|", "%10.0e", "%a",    "%.3a", "%A",    "%.0g",
                             "%012.3e", "%-+9.1f|", "%5.1f",  "%.2f",  "%lf",  "%.17g", "%08f"};
    // 0.5 and 2.5 are exact ties for "%.0f" and go to the even neighbour, "0" and "2". 9.9999995
    // rounds up into another digit, so "%g" has to give "10". 5e-324 is the smallest positive
    // double.
    const double values[] = {0.0,  -0.0,       1.0,   -1.0,      0.5,    2.5,     1e-5,
                             1e-4, 123456.789, 1e21,  1e-300,    5e-324, DBL_MAX, 9.9999995,
                             0.1,  -1234.5678, 100.0, 1.0 / 3.0, kInf,   -kInf,   kNaN};
    for (const char* f : formats)
        for (const double v : values) {
            // The longest text here is DBL_MAX under "%f": 309 digits, the point and 6 decimals,
            // 316 characters in all.
            char expected[512];
            std::snprintf(expected, sizeof expected, f, v);
            EXPECT_EQ(conv::format(f, v), expected) << f << " of " << v;
        }
}

// The C library is the reference for the integer and character conversions too, with every
// combination of flags, a width and a precision.
TEST(Format, IntegerConversionsMatchPrintf) {
    // Some pairs hold a flag that overrules the other: '-' beats '0', and '+' beats the blank. A
    // precision also turns off zero padding for integers, so "%06.3d" of 42 gives three blanks and
    // "042".
    const std::string flagSets[] = {"",   "-",  "+",  " ",  "#",  "0",
                                    "-0", "+0", " 0", "#0", "-#", "+ "};
    const std::string widths[] = {"", "1", "6"};
    // Precision ".0" matters for the value 0, which "%.0d" prints as no digits at all.
    const std::string precisions[] = {"", ".0", ".3", ".7"};
    // INT_MIN, like LLONG_MIN below, has a magnitude that its own signed type cannot hold, so it
    // fails a formatter that simply negates the value. The conversions o, u, x and X show negative
    // values as their unsigned bit pattern, -1 as ffffffff.
    const int ints[] = {0, 1, -1, 7, 8, 42, -42, 255, 65535, 123456, INT_MAX, INT_MIN};
    const long long longs[] = {0, -9, 4000000000LL, LLONG_MAX, LLONG_MIN};
    for (const std::string& flags : flagSets)
        for (const std::string& width : widths)
            for (const std::string& precision : precisions)
                for (const char c : std::string("diuoxX")) {
                    const std::string f = "%" + flags + width + precision + c;
                    const std::string fll = "%" + flags + width + precision + "ll" + c;
                    char expected[64];
                    for (const int v : ints) {
                        std::snprintf(expected, sizeof expected, f.c_str(), v);
                        EXPECT_EQ(conv::format(f.c_str(), v), expected) << f << " of " << v;
                    }
                    for (const long long v : longs) {
                        std::snprintf(expected, sizeof expected, fll.c_str(), v);
                        EXPECT_EQ(conv::format(fll.c_str(), v), expected) << fll << " of " << v;
                    }
                }
    // The short conversions first narrow the int: 300 keeps its low byte 44, which "%c" prints as
    // a comma, 0xB0 under "%hhd" is -80, and -1 under "%hx" is ffff.
    for (const char* f : {"%c", "%3c", "%-3c|", "%03c", "%hhd", "%hx", "%5hhu"})
        for (const int v : {65, 0xB0, 300, -1}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, f, v);
            EXPECT_EQ(conv::format(f, v), expected) << f << " of " << v;
        }
}

TEST(Format, OtherConversionsAndMixedFormats) {
    EXPECT_EQ(conv::format("%05d;%05d;%.4f", 42, -7, 3.14159), "00042;-0007;3.1416");
    EXPECT_EQ(conv::format("%s %-6s|%3s|%.2s", "a", "bc", "d", "efg"), "a bc    |  d|ef");
    // The literal is split after \xB0 because a hex escape takes in every hex digit that follows,
    // and the C would become part of it.
    EXPECT_EQ(conv::format("%d \xB0"
                           "C %c%%",
                           21, 'x'),
              "21 \xB0"
              "C x%");
    EXPECT_EQ(conv::format("%x %X %o %u %lu %lld", 255u, 255u, 8u, 4000000000u, 5ul, -3ll),
              "ff FF 10 4000000000 5 -3");
    // Each star takes its width or precision from the argument before the value: 5 and 1, 3 and 2,
    // then 2 and 1.005. The last gives 1.00 because the double nearest to 1.005 lies just below
    // it.
    EXPECT_EQ(conv::format("%*d|%-*d|%.*f", 5, 1, 3, 2, 2, 1.005), "    1|2  |1.00");
    EXPECT_EQ(conv::format("%3.0f %% @ %.0f RPM", 55.4, 2999.5), " 55 % @ 3000 RPM");
    // -0.125 is exact in binary, so this is a true tie and goes to the even digit 2.
    EXPECT_EQ(conv::fixed(-0.125, 2), "-0.12");
    EXPECT_EQ(conv::scientific(1500.0, 14), "1.50000000000000e+03");
}

TEST(Format, IgnoresTheProcessNumericLocale) {
    const char* comma[] = {"de_DE.UTF-8", "nl_NL.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL"};
    const char* set = nullptr;
    for (const char* name : comma)
        if ((set = std::setlocale(LC_NUMERIC, name)) != nullptr) break;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Both results are taken while the decimal comma is in force, and compared only after the
    // locale is back.
    const std::string f = conv::format("%.2f %g", 3.14159, 0.5);
    const double parsed = conv::parseDouble("2.75");
    // The locale belongs to the whole process. Left as it was, snprintf and strtod in other tests
    // would write and expect commas.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(f, "3.14 0.5");
    EXPECT_EQ(parsed, 2.75);
}

TEST(Format, ShortestTextReadsBackEqual) {
    const double values[] = {0.1,  1.0 / 3.0,     1e-300, 5e-324, DBL_MAX,
                             -0.0, 123456789.123, 1e21,   -kInf};
    for (const double v : values) {
        // The text is read back by strtod as well as by conv::parseDouble, so a mistake shared by
        // the module's writer and reader still shows.
        const std::string text = conv::shortest(v);
        EXPECT_EQ(conv::parseDouble(text), v) << text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(conv::shortest(0.1), "0.1");
    EXPECT_EQ(conv::shortest(1500.0), "1500");
}

// strtod in the "C" locale is the reference for the leading-number rule.
TEST(ScanDouble, ReadsTheLeadingNumberLikeStrtod) {
    // Many of these stop early: "12,5" gives 12 with length 2, "1e" gives 1 with length 1 because
    // the exponent has no digits, and "0x" gives just the 0. Leading blanks count in the length,
    // so " 3.5x" has length 4.
    const char* texts[] = {"12,5",      " 3.5x",
                           "abc",       "",
                           "-",         "+-5",
                           "1.5e+003",  "1e",
                           ".5",        "-.5e1",
                           "0x1A",      "0x",
                           "0x.8p1",    "inf",
                           "-infinity", "nan",
                           "NaN(12)",   "1e999",
                           "-1e999",    "1e-999",
                           "\t\n 7",    "1e-310",
                           "00012.50",  ". 5",
                           "+.e1",      "1000000000000000000000000000000000000000e-50"};
    for (const char* t : texts) {
        char* end = nullptr;
        const double expected = std::strtod(t, &end);
        const conv::DoubleScan got = conv::scanDouble(t);
        const std::size_t expectedLength = static_cast<std::size_t>(end - t);
        EXPECT_EQ(got.length, expectedLength) << '"' << t << '"';
        // NaN is unequal even to itself, so EXPECT_EQ could never pass for it.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got.value)) << t;
        else
            EXPECT_EQ(got.value, expected) << '"' << t << '"';
    }
    // The flag starts at the opposite of the result expected first, and it is what tells a zero
    // that was read from a zero that stands for no number.
    bool ok = true;
    EXPECT_EQ(conv::parseDouble("garbage", &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(conv::parseDouble("0", &ok), 0.0);
    EXPECT_TRUE(ok);
}

TEST(ScanInt, ReadsSignAndDigitsAndClamps) {
    struct Case {
        const char* text;
        long long value;
        std::size_t length;
        int asInt;
    };
    // Clamping happens twice, first to 64 bits for the scan and then to int for parseInt. The
    // length still covers all the digits: twenty nines give INT64_MAX with length 20.
    const Case cases[] = {
        {"42abc", 42, 2, 42},
        {"  -7", -7, 4, -7},
        {"+3", 3, 2, 3},
        {"3.9", 3, 1, 3},
        {"x1", 0, 0, 0},
        {"-", 0, 0, 0},
        {"", 0, 0, 0},
        {"3000000000", 3000000000LL, 10, INT_MAX},
        {"-3000000000", -3000000000LL, 11, INT_MIN},
        {"99999999999999999999", INT64_MAX, 20, INT_MAX},
        {"-9223372036854775808", INT64_MIN, 20, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const conv::IntScan s = conv::scanInt(c.text);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.length, c.length);
        bool ok = false;
        EXPECT_EQ(conv::parseInt(c.text, &ok), c.asInt);
        // Clamping is no failure: "3000000000" gives INT_MAX with ok true. Only a text without a
        // number sets it false.
        EXPECT_EQ(ok, c.length > 0);
    }
}

} // namespace
