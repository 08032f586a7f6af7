/*
 * Turns numbers into text and text into numbers without consulting the process locale. Formatting
 * walks the format text: literal stretches are copied, and each '%' is parsed into a Conversion,
 * which then selects the writer, std::to_chars for floating values, hand-made digits for integers,
 * the C library for strings and pointers. The argument list travels by reference through parser
 * and writers, so arguments are taken in the order the format names them. Reading runs the other
 * way: a scan handles white space and sign itself, leaves the digits to std::from_chars and
 * settles out-of-range results by hand. No state is kept between calls.
 */
#include "platform/core/convert.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace conv {
namespace {

// The printf conversion being formatted.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1; // -1: none given
    // At most two letters are stored, so the last element stays 0 and the array can be read as a C
    // string.
    char length[3] = {};
    char conversion = 0;
};

// The six characters that isspace accepts in the "C" locale, spelled out so that setlocale cannot
// change what counts as white space.
bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string toCharsFixed(double v, int precision) {
    // 309 digits, the point and 80 decimals make 390 characters, so to_chars has room and its
    // error code needs no check.
    char buf[400]; // DBL_MAX in fixed notation needs 309 digits; the precision is capped below
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    return std::string(buf, r.ptr);
}

// One digit, the point, the decimals and an exponent such as e+308 stay far below the buffer size.
// As with printf the exponent has at least two digits: 1500 at precision 2 gives 1.50e+03.
std::string toCharsScientific(double v, int precision) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
    return std::string(buf, r.ptr);
}

// Digits of a finite, non-negative value for one floating conversion, without sign or padding.
std::string floatDigits(double v, const Conversion& s) {
    // Upper-case conversions share the lower-case path; formatFloat raises the finished text.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s.conversion)));
    // Beyond this the digits are all zeros anyway; it keeps the buffers bounded.
    const int p = std::min(s.precision, 80);
    std::string out;
    if (c == 'f') {
        out = toCharsFixed(v, p < 0 ? 6 : p);
        // to_chars leaves the point out when there are no decimals, but '#' demands it: %#.0f of 3
        // gives "3.".
        if (s.alt && out.find('.') == std::string::npos) out += '.';
    } else if (c == 'e') {
        out = toCharsScientific(v, p < 0 ? 6 : p);
        // The point belongs before the exponent: %#.0e of 3 gives "3.e+00".
        if (s.alt && out.find('.') == std::string::npos) out.insert(out.find('e'), ".");
    } else if (c == 'g') {
        // C's own rule for %g: the exponent X of the %e form decides between %e and %f.
        const int P = p < 0 ? 6 : (p == 0 ? 1 : p);
        // X is read from the rounded text, not computed from v, because rounding can raise it:
        // 999999.6 at P = 6 becomes 1.00000e+06, so X is 6 and the %e form is chosen.
        const std::string e = toCharsScientific(v, P - 1);
        const int X = std::atoi(e.c_str() + e.find('e') + 1);
        // P counts significant digits, so fixed notation gets P - 1 - X decimals: 1234.5 at P = 6
        // has X = 3 and two decimals, giving 1234.50 before the zeros are trimmed.
        out = (X < P && X >= -4) ? toCharsFixed(v, P - 1 - X) : toCharsScientific(v, P - 1);
        // Without '#' trailing zeros go, but from the mantissa alone, so 1.50000e+10 becomes
        // 1.5e+10 with its exponent intact. The test for a point protects whole numbers such as
        // 100, whose zeros are part of the value.
        if (!s.alt) {
            const std::size_t ePos = out.find('e');
            std::string mant = out.substr(0, ePos);
            const std::string exp = ePos == std::string::npos ? "" : out.substr(ePos);
            if (mant.find('.') != std::string::npos) {
                mant.erase(mant.find_last_not_of('0') + 1);
                // 2.00000 has now become "2." and loses the bare point as well.
                if (mant.back() == '.') mant.pop_back();
            }
            out = mant + exp;
        } else if (out.find('.') == std::string::npos) {
            // With '#' the zeros stay and a missing point is added: at P = 1, 5 becomes "5." and
            // 3e+20 becomes "3.e+20".
            const std::size_t ePos = out.find('e');
            out.insert(ePos == std::string::npos ? out.size() : ePos, ".");
        }
    } else { // 'a'
        char buf[64];
        auto r = p < 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex)
                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex, p);
        // to_chars writes no 0x, which C's %a has. formatFloat splits it off again so that zero
        // padding can go behind it.
        out = "0x" + std::string(buf, r.ptr);
        if (s.alt && out.find('.') == std::string::npos) out.insert(out.find('p'), ".");
    }
    return out;
}

// Sign, 0x prefix and digits stay apart until the end because zero padding goes between prefix and
// digits: %010.2f of -3.14159 has five characters to fill and gives -000003.14, where spaces would
// go before the sign.
std::string formatFloat(double v, const Conversion& s) {
    const bool upper = std::isupper(static_cast<unsigned char>(s.conversion)) != 0;
    // signbit sees the minus of -0.0, which a comparison with 0 would miss, so that value prints
    // as -0.000000.
    const bool negative = std::signbit(v);
    const bool finite = std::isfinite(v);
    std::string body;
    if (std::isnan(v))
        body = "nan";
    else if (std::isinf(v))
        body = "inf";
    else
        body = floatDigits(std::fabs(v), s);
    if (upper)
        std::transform(body.begin(), body.end(), body.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });

    std::string sign = negative ? "-" : (s.plus ? "+" : (s.space ? " " : ""));
    std::string prefix;
    if (finite && body.size() > 1 && (body[1] == 'x' || body[1] == 'X')) {
        prefix = body.substr(0, 2);
        body.erase(0, 2);
    }
    const std::size_t len = sign.size() + prefix.size() + body.size();
    const std::size_t width = static_cast<std::size_t>(std::max(s.width, 0));
    if (len >= width) return sign + prefix + body;
    const std::size_t pad = width - len;
    if (s.left) return sign + prefix + body + std::string(pad, ' ');
    // Zeros never pad inf or nan; those go on to the spaces below, so %05f of infinity gives two
    // spaces and inf.
    if (s.zero && finite) return sign + prefix + std::string(pad, '0') + body;
    return std::string(pad, ' ') + sign + prefix + body;
}

// Integers, characters, strings and pointers have no locale-dependent parts: the C library
// formats them, one conversion at a time.
template <class T> std::string cFormatOne(const Conversion& s, const char* length, T value) {
    // The conversion is rebuilt as a pattern, for example "%-8.3s", with the precision left out
    // when none was given. Five flags with a width and a precision of ten digits each take 28
    // characters and the terminator, so 32 are enough.
    char pattern[32];
    int n =
        std::snprintf(pattern, sizeof pattern, "%%%s%s%s%s%s", s.left ? "-" : "", s.plus ? "+" : "",
                      s.space ? " " : "", s.alt ? "#" : "", s.zero ? "0" : "");
    n += std::snprintf(pattern + n, sizeof pattern - n, "%d", s.width);
    if (s.precision >= 0) n += std::snprintf(pattern + n, sizeof pattern - n, ".%d", s.precision);
    std::snprintf(pattern + n, sizeof pattern - n, "%s%c", length, s.conversion);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first pass only measures, so a text of unknown length needs no fixed buffer. The second
    // writes into a string of that size, its terminator falling on the one std::string keeps.
    const int size = std::snprintf(nullptr, 0, pattern, value);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, value);
#pragma GCC diagnostic pop
    return out;
}

// Integers are written here rather than by the C library: one snprintf per conversion, with
// its pattern built by snprintf too, made the texts written on every poll (the frame and
// command monitors, many numbers each) cost more than the poll's own work. The rules are C's:
// the precision is the least count of digits (none for a zero at precision 0), '#' makes an
// octal start with 0 and puts 0x before a hexadecimal other than 0, '0' pads with zeros only
// without a precision, and '+' and ' ' apply to signed conversions only.
void appendInteger(std::string& out, const Conversion& s, unsigned long long magnitude,
                   bool negative, bool isSigned) {
    const char c = s.conversion;
    const unsigned base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    const char* digitSet = c == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // A 64-bit value has at most 22 digits in base 8, the smallest base used.
    char digits[32]; // least significant first
    int count = 0;
    for (unsigned long long v = magnitude; v != 0; v /= base)
        digits[count++] = digitSet[v % base];
    // A magnitude of 0 has produced no digits so far. The least count then supplies its single 0,
    // or nothing at precision 0.
    int least = s.precision < 0 ? 1 : s.precision;
    // %#o of 8 has the digits 10, so count is 2, least becomes 3 and the result is 010. With %#.5o
    // the precision already brings leading zeros (00010) and nothing is raised.
    if (s.alt && c == 'o' && least <= count) least = count + 1; // the leading digit is never 0
    // Two places suffice: a sign comes only with the signed conversions, which are decimal, and 0x
    // only with base 16.
    char prefix[2];
    int prefixLength = 0;
    if (isSigned && (negative || s.plus || s.space))
        prefix[prefixLength++] = negative ? '-' : (s.plus ? '+' : ' ');
    if (s.alt && base == 16 && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = c;
    }
    std::size_t zeros = least > count ? static_cast<std::size_t>(least - count) : 0;
    const std::size_t length = static_cast<std::size_t>(prefixLength + count) + zeros;
    const std::size_t width = static_cast<std::size_t>(std::max(s.width, 0));
    std::size_t pad = width > length ? width - length : 0;
    // %08d of -42 has length 3 and pad 5; the pad turns into zeros, which are written behind the
    // sign: -0000042. With %8.3d the pad stays spaces, four of them before -042.
    if (s.zero && s.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!s.left) out.append(pad, ' ');
    out.append(prefix, static_cast<std::size_t>(prefixLength));
    out.append(zeros, '0');
    while (count > 0)
        out += digits[--count];
    if (s.left) out.append(pad, ' ');
}

// Takes one argument of the type the length letters name; reading a wrong size would misplace the
// arguments after it. Types narrower than int arrive promoted, so hh and h read an int and cut it
// back: %hhd of 300 gives 44. The reference makes the caller's position move on.
long long signedArg(const Conversion& s, va_list& args) {
    const std::string_view len = s.length;
    if (len == "hh") return static_cast<signed char>(va_arg(args, int));
    if (len == "h") return static_cast<short>(va_arg(args, int));
    if (len == "l") return va_arg(args, long);
    if (len == "ll" || len == "q") return va_arg(args, long long);
    if (len == "j") return va_arg(args, intmax_t);
    if (len == "z") return va_arg(args, std::make_signed_t<std::size_t>);
    if (len == "t") return va_arg(args, std::ptrdiff_t);
    return va_arg(args, int);
}

// The counterpart for u, o, x and X. The cut matters here too: %hhx of -1 receives all bits set
// and keeps ff.
unsigned long long unsignedArg(const Conversion& s, va_list& args) {
    const std::string_view len = s.length;
    if (len == "hh") return static_cast<unsigned char>(va_arg(args, unsigned));
    if (len == "h") return static_cast<unsigned short>(va_arg(args, unsigned));
    if (len == "l") return va_arg(args, unsigned long);
    if (len == "ll" || len == "q") return va_arg(args, unsigned long long);
    if (len == "j") return va_arg(args, uintmax_t);
    if (len == "z") return va_arg(args, std::size_t);
    if (len == "t") return static_cast<unsigned long long>(va_arg(args, std::ptrdiff_t));
    return va_arg(args, unsigned);
}

// Parses the conversion after a '%'; returns the position after it.
const char* parseConversion(const char* p, Conversion& s, va_list& args) {
    // Flags may come in any order and be repeated. The terminator is no flag, so the loop cannot
    // run past the end of the format.
    for (;; ++p) {
        if (*p == '-')
            s.left = true;
        else if (*p == '+')
            s.plus = true;
        else if (*p == ' ')
            s.space = true;
        else if (*p == '#')
            s.alt = true;
        else if (*p == '0')
            s.zero = true;
        else if (*p != '\'') // digit grouping is never wanted in our files
            break;
    }
    if (*p == '*') {
        s.width = va_arg(args, int);
        // A negative width taken from '*' means left alignment in the positive width. INT32_MIN
        // has no positive counterpart in an int and becomes no width at all.
        if (s.width < 0) {
            s.left = true;
            s.width = s.width == INT32_MIN ? 0 : -s.width;
        }
        ++p;
    } else {
        // The cap is applied at each digit, so however many follow, the product stays far inside
        // an int.
        while (*p >= '0' && *p <= '9')
            s.width = std::min(s.width * 10 + (*p++ - '0'), 100000);
    }
    if (*p == '.') {
        ++p;
        // A point with no digits after it means precision 0. A negative value from '*' means that
        // none was given, so the conversion's default applies.
        s.precision = 0;
        if (*p == '*') {
            s.precision = va_arg(args, int);
            if (s.precision < 0) s.precision = -1;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                s.precision = std::min(s.precision * 10 + (*p++ - '0'), 100000);
        }
    }
    int n = 0;
    // A second letter is taken only if it repeats the first, so hh and ll pass while "lz" stops
    // after the l. strchr also finds the terminator of its list, hence the separate test for 0.
    while (n < 2 && std::strchr("hljztLq", *p) != nullptr && *p != '\0') {
        if (n == 1 && *p != s.length[0]) break;
        s.length[n++] = *p++;
    }
    s.conversion = *p;
    // At the end of the format the position stays on the terminator, so that vformat's loop stops
    // there.
    return *p ? p + 1 : p;
}

// Writes one parsed conversion and takes its value from args. A case that reads a value must take
// it with its exact type, because the next conversion carries on from that place; "%%" takes none.
void appendConversion(std::string& out, Conversion& s, va_list& args) {
    // With both flags given '-' wins, as in C. appendInteger relies on this: it would otherwise
    // turn the padding on the right into leading zeros.
    if (s.left) s.zero = false;
    switch (s.conversion) {
    case '%':
        out += '%';
        break;
    case 'd':
    case 'i': {
        const long long v = signedArg(s, args);
        // Negation in unsigned arithmetic is defined even for the lowest long long, whose
        // magnitude 9223372036854775808 does not fit the signed type.
        const unsigned long long magnitude =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        appendInteger(out, s, magnitude, v < 0, true);
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        appendInteger(out, s, unsignedArg(s, args), false, false);
        break;
    case 'c':
        if (s.zero) {
            out += cFormatOne(s, "", va_arg(args, int));
        } else {
            // The character itself fills one column, so %3c of A gives two spaces and A.
            const std::size_t pad = s.width > 1 ? static_cast<std::size_t>(s.width - 1) : 0;
            if (!s.left) out.append(pad, ' ');
            out += static_cast<char>(static_cast<unsigned char>(va_arg(args, int)));
            if (s.left) out.append(pad, ' ');
        }
        break;
    case 's': {
        const char* text = va_arg(args, const char*);
        out += cFormatOne(s, "", text ? text : "(null)");
        break;
    }
    case 'p':
        out += cFormatOne(s, "", va_arg(args, void*));
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
        // A long double has to be read as one to keep the argument list in step; it is then
        // rounded to double, the type the digit functions work on.
        const double v = s.length[0] == 'L' ? static_cast<double>(va_arg(args, long double))
                                            : va_arg(args, double);
        out += formatFloat(v, s);
        break;
    }
    // The pointer is taken so that later conversions find their own arguments, but nothing is
    // stored through it.
    case 'n':
        (void)va_arg(args, void*);
        break;
    default: // an unknown conversion is shown as written
        out += '%';
        if (s.conversion) out += s.conversion;
    }
}

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether an out-of-range decimal text is too large (true) or too small (false).
bool overflows(std::string_view m) {
    // from_chars reports both directions with the same error, so the text decides, by the decimal
    // position of its first significant digit. 123e400 has three integer digits and order 403, too
    // large; 0.001e-400 has two zeros after the point and order -402, too small.
    std::size_t i = 0;
    long intDigits = 0, leadingFractionZeros = 0;
    while (i < m.size() && m[i] == '0')
        ++i;
    while (i < m.size() && std::isdigit(static_cast<unsigned char>(m[i])))
        ++i, ++intDigits;
    if (i < m.size() && m[i] == '.') {
        ++i;
        // Zeros after the point matter only before the first significant digit; those in 10.005
        // say nothing about the size.
        if (intDigits == 0)
            while (i < m.size() && m[i] == '0')
                ++i, ++leadingFractionZeros;
        while (i < m.size() && std::isdigit(static_cast<unsigned char>(m[i])))
            ++i;
    }
    long exponent = 0;
    if (i < m.size() && (m[i] == 'e' || m[i] == 'E')) {
        ++i;
        const bool negative = i < m.size() && m[i] == '-';
        if (i < m.size() && (m[i] == '-' || m[i] == '+')) ++i;
        // The cap keeps an exponent of many digits from overflowing and is still far beyond a
        // double's range.
        while (i < m.size() && std::isdigit(static_cast<unsigned char>(m[i])))
            exponent = std::min(exponent * 10 + (m[i++] - '0'), 1000000L);
        if (negative) exponent = -exponent;
    }
    const long order = (intDigits > 0 ? intDigits : -leadingFractionZeros) + exponent;
    return order > 0;
}

} // namespace

std::string vformat(const char* fmt, va_list args) {
    std::string out;
    if (!fmt) return out;
    out.reserve(64); // most texts fit: one allocation instead of one per doubling
    va_list ap;
    // Work goes on in a copy, which leaves the caller's list unmoved. It is needed for the helpers
    // as well: where va_list is an array type, the parameter has become a pointer and could not
    // bind to va_list&.
    va_copy(ap, args);
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            // Literal text is copied in one piece up to the next '%' without looking at its bytes,
            // so UTF-8 passes unchanged.
            const char* next = std::strchr(p, '%');
            const std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        Conversion s;
        p = parseConversion(p + 1, s, ap);
        appendConversion(out, s, ap);
    }
    va_end(ap);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

// The precision goes in through '*', so a negative one selects the default of six decimals:
// fixed(1.5, -1) gives 1.500000.
std::string fixed(double value, int precision) {
    return format("%.*f", precision, value);
}

std::string scientific(double value, int precision) {
    return format("%.*e", precision, value);
}

std::string shortest(double value) {
    // The longest results, such as -2.2250738585072014e-308, have 24 characters.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// from_chars accepts no white space, no '+' and no 0x, so these are handled here. An empty result,
// {}, has length 0 and tells the caller that no number was found.
DoubleScan scanDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    // from_chars would take a '-' itself, so without this test "+-5" would read as -5.
    if (first == last || *first == '+' || *first == '-') return {};

    double v = 0.0;
    std::from_chars_result r;
    // 0x counts only when a hexadecimal digit follows, directly or after a point. "0xg" goes to
    // the decimal branch, which reads the 0 and stops at the x.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
        (isHexDigit(first[2]) || (first[2] == '.' && last - first > 3 && isHexDigit(first[3])))) {
        r = std::from_chars(first + 2, last, v, std::chars_format::hex);
        if (r.ec == std::errc::result_out_of_range) {
            // A hexadecimal exponent or mantissa beyond range: decided by the exponent's sign.
            const std::string_view m(first, static_cast<std::size_t>(r.ptr - first));
            const std::size_t pPos = m.find_first_of("pP");
            const bool small =
                pPos != std::string_view::npos && pPos + 1 < m.size() && m[pPos + 1] == '-';
            v = small ? 0.0 : HUGE_VAL;
        } else if (r.ec != std::errc()) {
            r.ptr = first + 1; // just the "0"
            v = 0.0;
        }
    } else {
        r = std::from_chars(first, last, v, std::chars_format::general);
        if (r.ec == std::errc::invalid_argument) return {};
        // Out of range, from_chars has still moved past the whole number but left v alone, so the
        // value is chosen here: 1e999 gives HUGE_VAL and 1e-999 gives 0.
        if (r.ec == std::errc::result_out_of_range)
            v = overflows(std::string_view(first, static_cast<std::size_t>(r.ptr - first)))
                    ? HUGE_VAL
                    : 0.0;
    }
    // Applying the sign last keeps "-0" a negative zero and makes "-1e999" minus infinity.
    return {negative ? -v : v, static_cast<std::size_t>(r.ptr - text.data())};
}

IntScan scanInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A digit must follow the sign directly, so "- 5" and "+-5" are no numbers.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return {};
    unsigned long long magnitude = 0;
    auto r = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
    const char* end = r.ptr;
    // The digits have been consumed and only their value did not fit; the largest magnitude makes
    // the clamp below take the end of the range.
    if (r.ec == std::errc::result_out_of_range) magnitude = ~0ULL;
    constexpr unsigned long long limit = static_cast<unsigned long long>(INT64_MAX);
    long long value;
    // Comparing before negating keeps the negation from overflowing. "-9223372036854775808" is one
    // above the limit and takes the INT64_MIN branch, which is its exact value.
    if (negative)
        value = magnitude > limit ? INT64_MIN : -static_cast<long long>(magnitude);
    else
        value = magnitude > limit ? INT64_MAX : static_cast<long long>(magnitude);
    return {value, static_cast<std::size_t>(end - text.data())};
}

double parseDouble(std::string_view text, bool* ok) {
    const DoubleScan s = scanDouble(text);
    // Garbage and "0" both give the value 0; only the length tells them apart.
    if (ok) *ok = s.length > 0;
    return s.value;
}

int parseInt(std::string_view text, bool* ok) {
    const IntScan s = scanInt(text);
    if (ok) *ok = s.length > 0;
    // Clamped, not wrapped: 3000000000 gives 2147483647, and ok is still true because a number was
    // read.
    return static_cast<int>(std::clamp<long long>(s.value, INT32_MIN, INT32_MAX));
}

} // namespace conv
