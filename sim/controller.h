#pragma once
// The bench micro-controller's firmware as the PC sees it: it answers the command letters 'R',
// 'V', 'T', 't', 'p' and 'P', reads the command words of each poll by their position, steps the
// plant by one poll period of simulated time and sends the measurement frame. Faults can be
// injected, and every byte received is logged with its time and its position in the exchange.
//
// The firmware is a pure state machine: bytes go in with the real time they arrived, bytes to
// send come out. Real time only decides how long it waits for command words that may not come;
// the model itself moves on simulated time alone.

#include "sim/plant.h"
#include "sim/protocol.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace benchsim {

enum class Fault {
    NoAck,      // the next command gets no answer at all
    BadAck,     // the next command is answered with '?' instead of '>'
    NoFrame,    // the next poll gets '>' but no frame
    BadSum,     // the next frame carries a wrong check byte
    Short,      // the next frame stops after 12 bytes
    Overspeed,  // the next frame reports a speed count of 65001
    BadChannel, // the next frame carries channel character '9'
    BadBlock,   // the next 't' answer carries a wrong check byte
    Silence,    // nothing is answered until the fault is cleared
    Vanish      // the port disappears (handled by the port owner)
};
const char* faultName(Fault f);
bool faultFromName(const std::string& name, Fault& out);

struct LogEntry {
    std::uint64_t seq = 0;
    double sim = 0;             // simulated seconds when the byte arrived
    double real = 0;            // real seconds since the simulator started
    std::uint64_t exchange = 0; // number of the command the byte belongs to (1 = first)
    char command = '?';
    int position = 0; // 0 = the command letter, 1.. the bytes after it
    std::uint8_t byte = 0;
};

struct PollRecord {
    std::uint64_t poll = 0; // 1 = first poll
    double sim = 0;         // simulated seconds after the poll's step
    std::vector<std::uint16_t> words;
    std::vector<WordKind> kinds;
    int strayBytes = 0; // an odd byte left over after the last whole word
};

class Controller {
  public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit Controller(std::uint64_t seed = 1);
    void reset(std::uint64_t seed); // plant, settings, faults and logs back to the start

    // Bytes received at real time `now` (seconds); returns the bytes to send back.
    std::string receive(const std::uint8_t* data, std::size_t n, double now);
    // Called when a deadline passes without input; returns the bytes to send.
    std::string expire(double now);
    // Real time of the next deadline, kNever when none.
    double deadline() const { return deadline_; }

    Plant& plant() { return plant_; }
    const Plant& plant() const { return plant_; }

    void setIdent(const std::string& text) { ident_ = text; }
    const std::string& ident() const { return ident_; }
    // Simulated seconds that one poll advances the model (0: only explicit steps move it).
    void setPollPeriod(double seconds) { pollPeriod_ = seconds < 0 ? 0 : seconds; }
    double pollPeriod() const { return pollPeriod_; }
    void step(double seconds) { plant_.step(seconds); }

    // count 0 = until cleared.
    void injectFault(Fault f, int count);
    void clearFaults();
    bool takeVanish(); // true once after a vanish fault was injected

    const ThrottleBlock& throttleBlock() const { return block_; }
    int lastRelayCode() const { return relay_; }
    std::uint64_t polls() const { return polls_; }
    // 'R' commands answered since the start: the program has (re)started its link.
    std::uint64_t identifications() const { return identifications_; }
    const Frame& lastFrame() const { return lastFrame_; }

    std::vector<std::string> logLines() const;
    std::vector<std::string> pollLines() const;
    const std::deque<LogEntry>& log() const { return log_; }
    const std::deque<PollRecord>& pollRecords() const { return pollLog_; }
    const std::vector<std::string>& events() const { return events_; }
    void clearLogs();

  private:
    enum class State { Idle, PollWords, ThrottleBlockIn, PidTextIn };

    std::string onByte(std::uint8_t b, double now);
    std::string startCommand(std::uint8_t letter, double now);
    std::string finishPoll();
    void finishBlock(bool complete);
    void finishPidText(bool complete);
    bool consume(Fault f); // true when the fault is active, counting one use
    void note(const std::string& event);

    Plant plant_;
    Rng rng_;
    std::string ident_ = "BENCHSIM V1.7";
    double pollPeriod_ = 0.1;
    ThrottleBlock block_;
    int relay_ = -1;

    State state_ = State::Idle;
    double deadline_ = kNever;
    double started_ = -1;
    std::uint64_t exchange_ = 0;
    char command_ = '?';
    int position_ = 0;
    std::string pending_; // bytes of the command being read
    std::uint64_t polls_ = 0;
    std::uint64_t identifications_ = 0;
    Frame lastFrame_{};

    int faults_[10] = {}; // remaining uses; -1 = until cleared
    bool vanish_ = false;

    std::uint64_t seq_ = 0;
    std::deque<LogEntry> log_;
    std::deque<PollRecord> pollLog_;
    std::vector<std::string> events_;
};

} // namespace benchsim
