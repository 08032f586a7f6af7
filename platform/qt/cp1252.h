#pragma once
// Windows-1252, the program's text encoding, to Unicode and back. Qt 6 has no codec for it, so
// the front end converts every text at the screen with this table.

#include <string>
#include <string_view>

namespace ui::qt {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so every byte
// survives a round trip.
char32_t cp1252ToUnicode(unsigned char byte);
// The byte of a code point, or -1 when Windows-1252 cannot hold it.
int unicodeToCp1252(char32_t cp);

// Whole texts through UTF-8 (Qt's own conversions take it from there). A code point that
// Windows-1252 cannot hold becomes '?'; malformed UTF-8 bytes become '?' too.
std::string cp1252ToUtf8(std::string_view text);
std::string utf8ToCp1252(std::string_view text);

} // namespace ui::qt
