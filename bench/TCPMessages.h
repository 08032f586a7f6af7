#pragma once
// The messages between two bench PCs, bytes in and values out: the 512-byte block of the live
// values and the 125-byte fuel block as the server writes them, and the client's reader that
// cuts the received byte stream into messages and accepts only whole, sane ones. Nothing here
// touches a global, so the fuzz target and the message tests link this alone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kTCPPort = 6000;
constexpr std::size_t kTCPEngineBlockSize = 512;
constexpr std::size_t kTCPFuelBlockSize = 125;
constexpr int kTCPEngineFieldCount = 22;

// The live record's positions (EngineField numbering) of the block's fields, in block order.
extern const std::array<int, kTCPEngineFieldCount> kTCPEngineFields;

// The fuel block's values, in block order.
struct TCPFuelValues {
    double rpm = 0.0;
    double torque = 0.0;
    double power = 0.0;
    double gramsPerSecond = 0.0;
    double gramsPerKWh = 0.0;
    double weight = 0.0;
};

// The block of the 22 values in block order: their text, a zero byte and zero padding to 512
// bytes. Empty when the text would not fit (a value of hundreds of digits): half a block would
// reach the peer as other values than these.
std::string FormatTCPEngineBlock(const std::array<double, kTCPEngineFieldCount>& values);
// The fuel block, 125 bytes; empty when its text would not fit.
std::string FormatTCPFuelBlock(const TCPFuelValues& v);

struct TCPMessage {
    enum class Kind { Engine, Fuel };
    Kind kind = Kind::Engine;
    int count = 0; // values given; an engine message leaves the fields after them as they are
    std::array<double, kTCPEngineFieldCount> values{};
};

// One message's text (without its zero byte): numbers separated by ';', empty fields skipped.
// A text that starts with ';' is a fuel message and holds exactly six numbers; any other holds
// 1 to 22. Every field must be a plain decimal number, finite and within its field's range;
// otherwise the whole message is refused, so no part of it reaches the live record.
std::optional<TCPMessage> ParseTCPMessage(std::string_view text);

// The client's side of the stream: bytes as they arrive, split or joined however the network
// delivered them. A message ends at a zero byte; the zero padding between messages is skipped; a
// text that runs past one block's length without its zero byte is dropped up to the next zero.
class TCPMessageReader {
  public:
    struct Counts {
        std::uint64_t engine = 0;  // engine messages accepted
        std::uint64_t fuel = 0;    // fuel messages accepted
        std::uint64_t dropped = 0; // messages refused or cut off as too long
    };

    // Feeds received bytes; `accepted` is called for every whole message that passes.
    template <class F> void feed(const char* data, std::size_t n, F&& accepted) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = data[i];
            if (c != '\0') {
                if (overlong_) continue;
                if (pending_.size() + 1 >= kTCPEngineBlockSize) {
                    overlong_ = true;
                    pending_.clear();
                    ++counts_.dropped;
                    continue;
                }
                pending_.push_back(c);
                continue;
            }
            overlong_ = false;
            if (pending_.empty()) continue; // padding
            if (const auto m = take()) accepted(*m);
        }
    }
    const Counts& counts() const { return counts_; }
    // Bytes waiting for their zero byte (at most one block's length).
    std::size_t pending() const { return pending_.size(); }
    // A new conversation starts with nothing pending.
    void restart() {
        pending_.clear();
        overlong_ = false;
    }

  private:
    std::optional<TCPMessage> take();

    std::string pending_;
    bool overlong_ = false;
    Counts counts_;
};
