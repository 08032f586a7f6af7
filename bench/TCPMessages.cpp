// The blocks between two bench PCs and the client's reader of them.

#include "bench/TCPMessages.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

const std::array<int, kTCPEngineFieldCount> kTCPEngineFields = {
    0,  1,  2,  4,  5,  6,  7,  8,  11, 19, 12, // RPMreal .. BarPress
    17, 13, 15, 16, 18, 20, 21, 23, 25, 26, 30, // CoollantOut .. CF
};

namespace {

// What a bench can show, with a wide margin: a value beyond these is a fault or an attack, not a
// measurement, and must not drive the client's screens, tests or protections.
constexpr double kTemperature = 5000.0;
constexpr double kWide = 1.0e5;
struct Range {
    double low, high;
};
constexpr std::array<Range, kTCPEngineFieldCount> kEngineRanges = {{
    {-1000.0, 1.0e5},       // RPMreal
    {-1000.0, 1.0e5},       // RPMslow
    {-kWide, kWide},        // Nm
    {-300.0, kTemperature}, // BrakeTemp
    {-1000.0, 1000.0},      // ThrottlePos
    {-300.0, kTemperature}, // AmbientTemp
    {-1000.0, 1000.0},      // RemotePot
    {-1.0e7, 1.0e7},        // FuelWeight
    {-300.0, kTemperature}, // Exhaust2
    {-kWide, kWide},        // CoollantIn (fluid flow in hydraulic mode)
    {-kWide, kWide},        // BarPress
    {-300.0, kTemperature}, // CoollantOut
    {-1000.0, 1000.0},      // Humidity
    {-300.0, kTemperature}, // ExhaustOld
    {-300.0, kTemperature}, // RoomTemp
    {-kWide, kWide},        // CoollantTemp (fluid flow in hydraulic mode)
    {-300.0, kTemperature}, // OilTemp
    {-kWide, kWide},        // OilPressure
    {-kWide, kWide},        // ManifoldPress
    {-300.0, kTemperature}, // AuxTemp
    {-300.0, kTemperature}, // Exhaust1
    {0.0, 100.0},           // CF
}};
// Specific consumption near standstill runs high; still finite and bounded.
constexpr double kFuelLimit = 1.0e9;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A plain decimal number: sign, digits with at most one point, an optional exponent. No "nan",
// "inf", hexadecimal or trailing text, whatever the C library would also take.
std::optional<double> Number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = s[0] == '+' ? 1 : 0;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++exponent;
        }
        if (exponent == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Padded(const char* text, int length, std::size_t size) {
    if (length < 0 || static_cast<std::size_t>(length) >= size) return {};
    std::string block(size, '\0');
    block.replace(0, static_cast<std::size_t>(length), text, static_cast<std::size_t>(length));
    return block;
}

} // namespace

std::string FormatTCPEngineBlock(const std::array<double, kTCPEngineFieldCount>& v) {
    char text[kTCPEngineBlockSize * 2];
    const int n = std::snprintf(
        text, sizeof text,
        "%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;"
        "%.1f;%.1f;%.1f;%.1f;%.5f;",
        v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
        v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21]);
    return Padded(text, n, kTCPEngineBlockSize);
}

std::string FormatTCPFuelBlock(const TCPFuelValues& v) {
    char text[kTCPFuelBlockSize * 8];
    const int n = std::snprintf(text, sizeof text, ";%lf;%lf;%lf;%lf;%lf;%lf;\n", v.rpm, v.torque,
                                v.power, v.gramsPerSecond, v.gramsPerKWh, v.weight);
    return Padded(text, n, kTCPFuelBlockSize);
}

std::optional<TCPMessage> ParseTCPMessage(std::string_view text) {
    TCPMessage m;
    m.kind =
        !text.empty() && text.front() == ';' ? TCPMessage::Kind::Fuel : TCPMessage::Kind::Engine;
    const int most = m.kind == TCPMessage::Kind::Fuel ? 6 : kTCPEngineFieldCount;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view field = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (field.empty()) continue;
        if (m.count == most) return std::nullopt;
        const auto v = Number(field);
        if (!v) return std::nullopt;
        if (m.kind == TCPMessage::Kind::Engine) {
            const Range r = kEngineRanges[static_cast<std::size_t>(m.count)];
            if (*v < r.low || *v > r.high) return std::nullopt;
        } else if (std::fabs(*v) > kFuelLimit) {
            return std::nullopt;
        }
        m.values[static_cast<std::size_t>(m.count++)] = *v;
    }
    if (m.count == 0 || (m.kind == TCPMessage::Kind::Fuel && m.count != 6)) return std::nullopt;
    return m;
}

std::optional<TCPMessage> TCPMessageReader::take() {
    auto m = ParseTCPMessage(pending_);
    pending_.clear();
    if (!m)
        ++counts_.dropped;
    else if (m->kind == TCPMessage::Kind::Fuel)
        ++counts_.fuel;
    else
        ++counts_.engine;
    return m;
}
