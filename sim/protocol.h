#pragma once
// The controller's side of the wire format: the 19-byte measurement frame, the command words
// that follow a poll, the 7-byte throttle-actuator block and the PID parameter texts. Pure
// functions, so the byte layout is tested without a port.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace benchsim {

constexpr std::size_t kFrameSize = 19;
constexpr std::size_t kThrottleBlockSize = 7;
using Frame = std::array<std::uint8_t, kFrameSize>;
using ThrottleBlock = std::array<std::uint8_t, kThrottleBlockSize>;

// Sum of the bytes modulo 256, the check byte of frames and blocks.
std::uint8_t checksum(const std::uint8_t* bytes, std::size_t n);

struct FrameFields {
    std::uint16_t words[7] = {}; // word 0 speed count .. word 6 multiplexed value
    std::uint8_t board1112A = 0; // 8-bit converter of board 1112A, channel `channel`
    std::uint8_t board1112B = 0;
    char channel = '0'; // '0'..'7'
    std::uint8_t digitalInputs = 0;
};

// Words low byte first, then the two 8-bit values, the channel, the inputs and the check byte.
Frame buildFrame(const FrameFields& f);

// What a command word after 'V' asks for. Throttle-actuator words share their value range with
// speed words, so they are recognised only for the actuator the bench is set up with.
enum class WordKind {
    Relay,            // 0xFE16..0xFE1F, only as the first word
    MotorOpen,        // 0xFE10: one opening pulse of the throttle motor
    MotorClose,       // 0xFE11: one closing pulse
    AnalogThrottle,   // 31000 + V x 204.6, throttle unit 1
    ActuatorThrottle, // 35001 + V x 819, throttle unit 2
    Speed,            // brake speed set point in speed counts
    BrakeVolts,       // 64000 + V x 204.6
    Unknown
};
const char* wordKindName(WordKind k);
WordKind classifyWord(std::uint16_t word, int position, int throttleUnit);

// Relay code 0..8 of a relay word, -1 for any other word.
int relayCode(std::uint16_t word);

// The first number of an identification text, everything before its first digit skipped, as
// the program reads it; nullopt when the text holds no digit.
std::optional<double> firmwareVersion(const std::string& ident);

// The eleven parameters of the controller's speed loop, in the order the reply lists them.
struct PidParams {
    int lead = 1;
    int p = 20;
    int i = 40;
    int d = 0;
    int n = 1;
    int db = 2;
    int cr = 0;
    int icr = 0;
    int dcr = 0;
    int f = 0;
    int m = 0;
};
bool operator==(const PidParams& a, const PidParams& b);

// Reply text to 'p' after the '>': "1P20I40D0N1DB2CR0ICR0DCR0F0M0".
std::string pidReplyText(const PidParams& p);
// Parses the text the program sends after 'P': "%dp%di%dd%dn%db%dc%df%dt%ds%dm%d#" with the
// values lead, P, I, D, N, DB, CR, F, ICR, DCR, M. False when it does not match exactly.
bool parsePidSendText(const std::string& text, PidParams& out);
// The same text built from parameters (the inverse, for tests and the benchmark).
std::string pidSendText(const PidParams& p);

ThrottleBlock makeThrottleBlock(std::uint8_t enables, std::uint8_t deadBand, std::uint16_t maxWord,
                                std::uint16_t minWord);
bool throttleBlockValid(const ThrottleBlock& b);

// The bytes as upper-case hex pairs without spaces, as the logs and the command channel show them.
std::string hexText(const std::uint8_t* bytes, std::size_t n);

} // namespace benchsim
