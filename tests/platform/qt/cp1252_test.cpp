/*
 * Checks the conversions between Windows-1252 bytes, Unicode and Qt strings in both directions,
 * including what happens to characters the code page lacks.
 */
#include "platform/qt/cp1252.h"
#include "platform/qt/qtcommon.h"

#include <gtest/gtest.h>

using namespace ui::qt;

TEST(Cp1252, MapsTheBytesThatDifferFromLatin1) {
    // 0x81 has no character in the code page and maps to the code point of the same number, so it
    // can still come back unchanged.
    const struct {
        unsigned char byte;
        char32_t cp;
    } cases[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122},
                 {0x9F, 0x0178}, {0xB0, 0x00B0}, {0xE9, 0x00E9}, {0x41, 'A'},    {0x81, 0x0081}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.cp) << int(c.byte);
        EXPECT_EQ(unicodeToCp1252(c.cp), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteSurvivesTheScreenAndBack) {
    std::string all;
    // Zero is left out; the other 255 byte values are covered.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(fromQt(toQt(all)), all);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("25\xB0"
                           "C \x80"),
              "25\xC2\xB0"
              "C \xE2\x82\xAC");
}

TEST(Cp1252, TypedCharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The emoji takes two UTF-16 units in a QString but must give one question mark, not two.
    EXPECT_EQ(fromQt(QString::fromUtf8("\xCE\xA9 ok \xF0\x9F\x98\x80")), "? ok ?");
    EXPECT_EQ(utf8ToCp1252("\xCE\xA9\xFF"), "??");
    EXPECT_EQ(unicodeToCp1252(0x3A9), -1);
}
