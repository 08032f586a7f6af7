/*
 * Turns values into the wire's bytes and texts and back: measurement fields become a frame,
 * command words are sorted by value range, and PID parameters and throttle blocks are packed and
 * checked. The functions keep no state between calls, so their order does not matter. Frames and
 * throttle blocks share one check-byte routine, which runs after the bytes it covers are in place.
 * The two PID texts differ in tags and order: parsePidSendText reads what pidSendText writes, not
 * what pidReplyText writes.
 */
#include "sim/protocol.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace benchsim {

// The sum may wrap without harm, since just its low byte counts: FF and 02 add up to 0x101 and
// give 01. With n = 0 the result is 0.
std::uint8_t checksum(const std::uint8_t* bytes, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t k = 0; k < n; ++k)
        sum += bytes[k];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

Frame buildFrame(const FrameFields& f) {
    Frame out{};
    for (int w = 0; w < 7; ++w) {
        // 24000 is 0x5DC0 and goes out as C0, then 5D.
        out[2 * w] = static_cast<std::uint8_t>(f.words[w] & 0xFF);
        out[2 * w + 1] = static_cast<std::uint8_t>(f.words[w] >> 8);
    }
    out[14] = f.board1112A;
    out[15] = f.board1112B;
    out[16] = static_cast<std::uint8_t>(f.channel);
    out[17] = f.digitalInputs;
    // Has to come last, as it covers bytes 0 to 17.
    out[18] = checksum(out.data(), 18);
    return out;
}

const char* wordKindName(WordKind k) {
    switch (k) {
    case WordKind::Relay:
        return "relay";
    case WordKind::MotorOpen:
        return "motor-open";
    case WordKind::MotorClose:
        return "motor-close";
    case WordKind::AnalogThrottle:
        return "analog-throttle";
    case WordKind::ActuatorThrottle:
        return "actuator-throttle";
    case WordKind::Speed:
        return "speed";
    case WordKind::BrakeVolts:
        return "brake-volts";
    case WordKind::Unknown:
        break;
    }
    return "unknown";
}

// 65054 (0xFE1E) lies inside the relay range but has no code, so a word that classifyWord calls
// Relay can still give -1 here.
int relayCode(std::uint16_t word) {
    // Codes 0..8 in the order the program maps them onto 0xFE16..0xFE1F.
    static constexpr std::uint16_t kWords[9] = {65055, 65047, 65049, 65051, 65053,
                                                65046, 65048, 65050, 65052};
    for (int code = 0; code < 9; ++code)
        if (kWords[code] == word) return code;
    return -1;
}

// The tests run from narrow to wide, and whatever is left over counts as a speed. The same word
// can change meaning with the unit: 31500 is AnalogThrottle for unit 1 and Speed for unit 2.
WordKind classifyWord(std::uint16_t word, int position, int throttleUnit) {
    if (word >= 0xFE16 && word <= 0xFE1F)
        return position == 0 ? WordKind::Relay : WordKind::Unknown;
    if (word == 0xFE10) return WordKind::MotorOpen;
    if (word == 0xFE11) return WordKind::MotorClose;
    // The 1024 steps of a 10-bit value: 5 V x 204.6 = 1023, so 65023 is full scale.
    if (word >= 64000 && word <= 65023) return WordKind::BrakeVolts;
    if (word >= 64000) return WordKind::Unknown;
    if (throttleUnit == 1 && word >= 31000 && word <= 32023) return WordKind::AnalogThrottle;
    if (throttleUnit == 2 && word >= 35001 && word <= 39096) return WordKind::ActuatorThrottle;
    return WordKind::Speed;
}

std::optional<double> firmwareVersion(const std::string& ident) {
    std::size_t k = 0;
    // The cast matters because isdigit is undefined for negative char values.
    while (k < ident.size() && !std::isdigit(static_cast<unsigned char>(ident[k])))
        ++k;
    if (k == ident.size()) return std::nullopt;
    double v = 0;
    // Parsing stops at the first character that cannot continue the number, so "V1.7b" gives 1.7.
    // The decimal point does not depend on the locale.
    auto res = std::from_chars(ident.data() + k, ident.data() + ident.size(), v);
    if (res.ec != std::errc()) return std::nullopt;
    return v;
}

bool operator==(const PidParams& a, const PidParams& b) {
    return a.lead == b.lead && a.p == b.p && a.i == b.i && a.d == b.d && a.n == b.n &&
           a.db == b.db && a.cr == b.cr && a.icr == b.icr && a.dcr == b.dcr && a.f == b.f &&
           a.m == b.m;
}

std::string pidReplyText(const PidParams& p) {
    auto s = [](int v) { return std::to_string(v); };
    return s(p.lead) + "P" + s(p.p) + "I" + s(p.i) + "D" + s(p.d) + "N" + s(p.n) + "DB" + s(p.db) +
           "CR" + s(p.cr) + "ICR" + s(p.icr) + "DCR" + s(p.dcr) + "F" + s(p.f) + "M" + s(p.m);
}

// Each letter announces the value after it, and F comes before ICR (t) and DCR (s). The default
// parameters give "1p20i40d0n1b2c0f0t0s0m0#".
std::string pidSendText(const PidParams& p) {
    auto s = [](int v) { return std::to_string(v); };
    return s(p.lead) + "p" + s(p.p) + "i" + s(p.i) + "d" + s(p.d) + "n" + s(p.n) + "b" + s(p.db) +
           "c" + s(p.cr) + "f" + s(p.f) + "t" + s(p.icr) + "s" + s(p.dcr) + "m" + s(p.m) + "#";
}

bool parsePidSendText(const std::string& text, PidParams& out) {
    // Each value is followed by its tag; the last tag is the terminator.
    static constexpr char kTags[11] = {'p', 'i', 'd', 'n', 'b', 'c', 'f', 't', 's', 'm', '#'};
    int values[11] = {};
    const char* pos = text.data();
    const char* end = text.data() + text.size();
    for (int k = 0; k < 11; ++k) {
        // from_chars accepts a minus sign but no plus, so a plus is stepped over first.
        if (pos < end && *pos == '+') ++pos;
        auto res = std::from_chars(pos, end, values[k]);
        // The end is tested before the tag is read, so a text cut off after a number fails without
        // reading past it.
        if (res.ec != std::errc() || res.ptr == end || *res.ptr != kTags[k]) return false;
        pos = res.ptr + 1;
    }
    if (pos != end) return false;
    // Nothing is stored until the whole text has matched, so a failed parse leaves the caller's
    // parameters as they were.
    out.lead = values[0];
    out.p = values[1];
    out.i = values[2];
    out.d = values[3];
    out.n = values[4];
    out.db = values[5];
    out.cr = values[6];
    out.f = values[7];
    out.icr = values[8];
    out.dcr = values[9];
    out.m = values[10];
    return true;
}

ThrottleBlock makeThrottleBlock(std::uint8_t enables, std::uint8_t deadBand, std::uint16_t maxWord,
                                std::uint16_t minWord) {
    ThrottleBlock b{enables,
                    deadBand,
                    static_cast<std::uint8_t>(maxWord & 0xFF),
                    static_cast<std::uint8_t>(maxWord >> 8),
                    static_cast<std::uint8_t>(minWord & 0xFF),
                    static_cast<std::uint8_t>(minWord >> 8),
                    0};
    // Replaces the 0 set above with the sum of the six bytes before it.
    b[6] = checksum(b.data(), 6);
    return b;
}

// Compares the check byte alone; whether the maximum lies above the minimum is not tested.
bool throttleBlockValid(const ThrottleBlock& b) {
    return checksum(b.data(), 6) == b[6];
}

std::string hexText(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    char buf[4];
    for (std::size_t k = 0; k < n; ++k) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[k]);
        out += buf;
    }
    return out;
}

} // namespace benchsim
