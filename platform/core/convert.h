#pragma once
// Number conversions that behave the same on every machine: double to integer without
// undefined behaviour, printf-style formatting that always writes a decimal point whatever
// the process locale, and reading numbers from the front of a text.

#include <cmath>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace conv {

// Double to integer: truncates toward zero, NaN gives 0, values beyond the target type's range
// give its minimum or maximum (infinities included). A plain cast would be undefined there.
template <std::integral Int> Int toInt(double x) noexcept {
    using L = std::numeric_limits<Int>;
    if (std::isnan(x)) return 0;
    // 2^digits is the first value above max and is exact in a double, unlike max itself for
    // 64-bit types.
    constexpr double above = static_cast<double>(L::max() / 2 + 1) * 2.0;
    constexpr double lowest = static_cast<double>(L::min()); // 0 or -2^digits, both exact
    const double t = std::trunc(x);
    if (t >= above) return L::max();
    if (t < lowest) return L::min();
    return static_cast<Int>(t);
}

// printf with the "C" locale's number rules, whatever LC_NUMERIC says: flags "-+ 0#", width
// and precision (also '*'), length modifiers, conversions d i u o x X c s p f F e E g G a A %.
// %n is not supported and writes nothing.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

// "%.*f" and "%.*e" for one value.
std::string fixed(double value, int precision);
std::string scientific(double value, int precision);
// The shortest text that reads back to the same double ("0.1", "1e+20", "-inf", "nan").
std::string shortest(double value);

// Reading a number from the front of a text, as strtod and strtol do in the "C" locale:
// leading white space is skipped, then an optional sign and the longest number that follows
// ("12,5" reads 12, " 3.5x" reads 3.5, "1.5e+003" reads 1500, "0x1A" reads 26 as a double,
// "inf" and "nan" are read). length is the count of characters used, white space included; 0
// means no number was there and value is 0. Beyond the range, doubles give +-inf (or 0 for
// underflow) and integers clamp.
struct DoubleScan {
    double value = 0.0;
    std::size_t length = 0;
};
struct IntScan {
    long long value = 0; // decimal digits only
    std::size_t length = 0;
};
DoubleScan scanDouble(std::string_view text);
IntScan scanInt(std::string_view text);

// The same with garbage giving 0; *ok (when given) tells whether a number was read.
double parseDouble(std::string_view text, bool* ok = nullptr);
int parseInt(std::string_view text, bool* ok = nullptr); // clamped to int

} // namespace conv
