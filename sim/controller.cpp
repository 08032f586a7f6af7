/*
 * Turns bytes from the PC into plant actions and reply bytes, one command at a time. Each byte is
 * logged and then, depending on the state, either starts a command or is collected in pending_
 * until the command is complete or its deadline passes. A finished poll applies its words to the
 * plant, steps it and builds the frame from the result, while throttle blocks and PID texts are
 * checked before they reach the plant. receive does not look at the deadline, so the owner must
 * call expire once it has passed.
 */
#include "sim/controller.h"

#include <cstdio>

namespace benchsim {

namespace {

// How long the firmware waits, in real time, for bytes that may follow. The program sends its
// command words right after it read the '>' (it waits 10 ms before reading it), and the PID
// text at one character per 30 ms.
constexpr double kFirstWordWait = 0.15;
// Also covers the second byte of a word, so a poll with a half-received word still ends.
constexpr double kNextWordWait = 0.15;
constexpr double kBlockByteWait = 1.0;
constexpr double kPidCharWait = 1.0;
constexpr std::size_t kPidTextMax = 100;

// When a log reaches its cap the oldest entry is dropped, so a long run keeps its latest history.
constexpr std::size_t kMaxLog = 200000;
constexpr std::size_t kMaxPolls = 20000;
constexpr std::size_t kMaxEvents = 1000;

// Indexed by the Fault value, so the order must match the enum. A new fault also needs a larger
// faults_ and a higher loop bound in faultFromName.
constexpr const char* kFaultNames[] = {"noack",     "badack",     "noframe",  "badsum",  "short",
                                       "overspeed", "badchannel", "badblock", "silence", "vanish"};

// Low byte first: 0x10 0x27 gives 0x2710 = 10000. The casts to an unsigned byte keep values from
// 0x80 up from being sign-extended where char is signed. The byte at k + 1 must exist.
std::uint16_t wordAt(const std::string& bytes, std::size_t k) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[k]) |
                                      (static_cast<std::uint8_t>(bytes[k + 1]) << 8));
}

} // namespace

const char* faultName(Fault f) {
    return kFaultNames[static_cast<int>(f)];
}

// The match is exact, and out keeps its old value when the name is unknown.
bool faultFromName(const std::string& name, Fault& out) {
    for (int k = 0; k < 10; ++k)
        if (name == kFaultNames[k]) {
            out = static_cast<Fault>(k);
            return true;
        }
    return false;
}

Controller::Controller(std::uint64_t seed) {
    reset(seed);
}

// The same seed and the same input repeat the same noise. started_ is kept, so real times in the
// log run on across a reset.
void Controller::reset(std::uint64_t seed) {
    plant_.reset();
    rng_.reseed(seed);
    ident_ = "BENCHSIM V1.7";
    pollPeriod_ = 0.1;
    // Factory limits of the controller-driven actuator: 0.02 V .. 4.98 V in 1/819 V steps.
    block_ = makeThrottleBlock(0, 0, 4078, 16);
    relay_ = -1;
    state_ = State::Idle;
    deadline_ = kNever;
    exchange_ = 0;
    command_ = '?';
    position_ = 0;
    pending_.clear();
    polls_ = 0;
    identifications_ = 0;
    lastFrame_ = Frame{};
    clearFaults();
    // clearFaults does not touch a pending vanish, so it needs its own line.
    vanish_ = false;
    seq_ = 0;
    clearLogs();
}

// seq_ is not restarted here, so entries logged after a clear carry on the numbering.
void Controller::clearLogs() {
    log_.clear();
    pollLog_.clear();
    events_.clear();
}

void Controller::injectFault(Fault f, int count) {
    if (f == Fault::Vanish) {
        vanish_ = true;
        return;
    }
    // A slot holds 0 when inactive, the uses left when positive, or -1 for no limit. A new
    // injection replaces the old count.
    faults_[static_cast<int>(f)] = count <= 0 ? -1 : count;
}

void Controller::clearFaults() {
    for (int& f : faults_)
        f = 0;
}

bool Controller::takeVanish() {
    bool v = vanish_;
    vanish_ = false;
    return v;
}

// Asking uses the fault up, so call this only where the fault takes effect. A count of 2 gives
// true twice, then false.
bool Controller::consume(Fault f) {
    int& left = faults_[static_cast<int>(f)];
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
}

void Controller::note(const std::string& event) {
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin());
    char buf[32];
    std::snprintf(buf, sizeof buf, "sim=%.3f ", plant_.time());
    events_.push_back(buf + event);
}

std::string Controller::receive(const std::uint8_t* data, std::size_t n, double now) {
    // Time zero of the log is the first byte received, so that entry shows real=0.
    if (started_ < 0) started_ = now;
    std::string out;
    for (std::size_t k = 0; k < n; ++k)
        out += onByte(data[k], now);
    return out;
}

std::string Controller::onByte(std::uint8_t b, double now) {
    if (state_ == State::Idle) {
        // Unknown letters open an exchange too, so stray bytes get numbers of their own in the
        // log.
        ++exchange_;
        command_ = static_cast<char>(b);
        position_ = 0;
    } else {
        ++position_;
    }
    LogEntry e;
    e.seq = ++seq_;
    e.sim = plant_.time();
    e.real = now - started_;
    e.exchange = exchange_;
    e.command = command_;
    e.position = position_;
    e.byte = b;
    if (log_.size() >= kMaxLog) log_.pop_front();
    log_.push_back(e);

    switch (state_) {
    case State::Idle:
        return startCommand(b, now);
    case State::PollWords:
        pending_ += static_cast<char>(b);
        if (pending_.size() == 2 &&
            classifyWord(wordAt(pending_, 0), 0, plant_.throttleUnit()) == WordKind::Relay) {
            // A relay word is followed by a throttle or set-point word.
            deadline_ = now + kNextWordWait;
            return {};
        }
        // Two bytes here are a single word that is not a relay word; four are a relay word and its
        // follower. With one or three bytes a word is half read, so the wait is renewed.
        if (pending_.size() == 2 || pending_.size() == 4) return finishPoll();
        deadline_ = now + kNextWordWait;
        return {};
    case State::ThrottleBlockIn:
        pending_ += static_cast<char>(b);
        if (pending_.size() == kThrottleBlockSize)
            finishBlock(true);
        else
            deadline_ = now + kBlockByteWait;
        return {};
    case State::PidTextIn:
        pending_ += static_cast<char>(b);
        // A '#' that arrives as the hundredth character still completes the text.
        if (b == '#' || pending_.size() >= kPidTextMax)
            finishPidText(b == '#');
        else
            deadline_ = now + kPidCharWait;
        return {};
    }
    return {};
}

std::string Controller::startCommand(std::uint8_t letter, double now) {
    const bool known = letter == 'R' || letter == 'V' || letter == 'T' || letter == 't' ||
                       letter == 'p' || letter == 'P';
    if (!known) return {};
    // Silence is tested first, so while it is active the counts of the other faults are not used.
    // These early returns leave state_ at Idle, so bytes sent after a refused 'V' are each read as
    // a new command letter.
    if (consume(Fault::Silence)) return {};
    if (consume(Fault::NoAck)) {
        note(std::string("fault noack on '") + static_cast<char>(letter) + "'");
        return {};
    }
    if (consume(Fault::BadAck)) {
        note(std::string("fault badack on '") + static_cast<char>(letter) + "'");
        return "?";
    }
    pending_.clear();
    switch (letter) {
    case 'R':
        ++identifications_;
        return ">" + ident_;
    case 'V':
        state_ = State::PollWords;
        deadline_ = now + kFirstWordWait;
        return ">";
    case 'T':
        state_ = State::ThrottleBlockIn;
        deadline_ = now + kBlockByteWait;
        return ">";
    case 't': {
        // The fault spoils a copy, so the stored block_ stays intact.
        ThrottleBlock b = block_;
        if (consume(Fault::BadBlock)) {
            b[6] = static_cast<std::uint8_t>(b[6] + 1);
            note("fault badblock on 't'");
        }
        return ">" + std::string(b.begin(), b.end());
    }
    case 'p':
        return ">" + pidReplyText(plant_.pid());
    default: // 'P'
        state_ = State::PidTextIn;
        deadline_ = now + kPidCharWait;
        return ">";
    }
}

// Only a poll has something to send on time-out; a block or PID text cut short is noted and
// dropped. In Idle the deadline is infinite, so the first test returns.
std::string Controller::expire(double now) {
    if (now < deadline_) return {};
    switch (state_) {
    case State::PollWords:
        return finishPoll();
    case State::ThrottleBlockIn:
        finishBlock(false);
        return {};
    case State::PidTextIn:
        finishPidText(false);
        return {};
    case State::Idle:
        break;
    }
    deadline_ = kNever;
    return {};
}

// Runs even when no words came: the plant still advances and a frame is still built, so the PC can
// poll without commanding anything.
std::string Controller::finishPoll() {
    state_ = State::Idle;
    deadline_ = kNever;
    ++polls_;

    PollRecord rec;
    rec.poll = polls_;
    const int unit = plant_.throttleUnit();
    for (std::size_t k = 0; k + 1 < pending_.size(); k += 2) {
        const std::uint16_t w = wordAt(pending_, k);
        const WordKind kind = classifyWord(w, static_cast<int>(k / 2), unit);
        rec.words.push_back(w);
        rec.kinds.push_back(kind);
        switch (kind) {
        case WordKind::Relay:
            relay_ = relayCode(w);
            break;
        case WordKind::MotorOpen:
            plant_.throttlePulse(+1);
            break;
        case WordKind::MotorClose:
            plant_.throttlePulse(-1);
            break;
        case WordKind::AnalogThrottle:
            // A word 1023 above the base gives 1023 / 204.6 = 5 V; the actuator word below reaches
            // 5 V at 4095 / 819.
            plant_.throttleAnalogVolts((w - 31000) / 204.6);
            break;
        case WordKind::ActuatorThrottle:
            plant_.throttleActuatorVolts((w - 35001) / 819.0);
            break;
        case WordKind::Speed:
            plant_.commandSpeedCounts(w);
            break;
        case WordKind::BrakeVolts:
            plant_.commandBrakeVolts((w - 64000) / 204.6);
            break;
        case WordKind::Unknown:
            break;
        }
    }
    rec.strayBytes = static_cast<int>(pending_.size() % 2);
    pending_.clear();

    // The words were applied first, so the frame built below already shows their effect.
    plant_.step(pollPeriod_);
    rec.sim = plant_.time();
    if (pollLog_.size() >= kMaxPolls) pollLog_.pop_front();
    pollLog_.push_back(rec);

    // polls_ already includes this poll, hence the - 1: poll 1 sends channel '0', poll 8 sends '7'
    // and poll 9 sends '0' again.
    const char channel = static_cast<char>('0' + (polls_ - 1) % 8);
    // Without a version the frame follows the older firmware, whose channel 1 and 2 words are not
    // multiplied by 100.
    const auto version = firmwareVersion(ident_);
    FrameFields fields = plant_.frame(channel, version && *version >= 1.7, rng_);
    // This fault and the next change the fields before buildFrame, so the frame is built around
    // the false values; badsum spoils the finished frame instead.
    if (consume(Fault::Overspeed)) {
        fields.words[0] = 65001;
        note("fault overspeed");
    }
    if (consume(Fault::BadChannel)) {
        fields.channel = '9';
        note("fault badchannel");
    }
    Frame frame = buildFrame(fields);
    if (consume(Fault::BadSum)) {
        frame[18] = static_cast<std::uint8_t>(frame[18] + 1);
        note("fault badsum");
    }
    // Stored before the next two faults, so lastFrame() is whole even when the PC gets nothing or
    // 12 bytes. A poll that uses noframe returns early and leaves the count of short untouched.
    lastFrame_ = frame;
    if (consume(Fault::NoFrame)) {
        note("fault noframe");
        return {};
    }
    std::size_t length = kFrameSize;
    if (consume(Fault::Short)) {
        length = 12;
        note("fault short");
    }
    return std::string(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
}

void Controller::finishBlock(bool complete) {
    state_ = State::Idle;
    deadline_ = kNever;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pending_.data());
    if (!complete) {
        note("T incomplete: " + hexText(bytes, pending_.size()));
    } else {
        ThrottleBlock b;
        std::copy(bytes, bytes + kThrottleBlockSize, b.begin());
        // block_ and the plant change together or not at all, so 't' reads back the last accepted
        // block.
        if (throttleBlockValid(b)) {
            block_ = b;
            plant_.setThrottleBlock(b);
            note("T stored: " + hexText(b.data(), b.size()));
        } else {
            note("T rejected (check byte): " + hexText(b.data(), b.size()));
        }
    }
    pending_.clear();
}

void Controller::finishPidText(bool complete) {
    state_ = State::Idle;
    deadline_ = kNever;
    PidParams p;
    // Testing complete first keeps a text cut off by time-out or length away from the parser.
    if (complete && parsePidSendText(pending_, p)) {
        plant_.setPid(p);
        note("P stored: " + pending_);
    } else {
        note("P rejected: " + pending_);
    }
    pending_.clear();
}

std::vector<std::string> Controller::logLines() const {
    std::vector<std::string> lines;
    lines.reserve(log_.size());
    char buf[160];
    for (const LogEntry& e : log_) {
        char c = e.command >= 0x20 && e.command < 0x7F ? e.command : '?';
        std::snprintf(buf, sizeof buf,
                      "seq=%llu sim=%.3f real=%.4f exchange=%llu cmd=%c pos=%d byte=0x%02X",
                      static_cast<unsigned long long>(e.seq), e.sim, e.real,
                      static_cast<unsigned long long>(e.exchange), c, e.position, e.byte);
        lines.emplace_back(buf);
    }
    return lines;
}

std::vector<std::string> Controller::pollLines() const {
    std::vector<std::string> lines;
    char buf[64];
    for (const PollRecord& r : pollLog_) {
        std::snprintf(buf, sizeof buf, "poll=%llu sim=%.3f",
                      static_cast<unsigned long long>(r.poll), r.sim);
        std::string line = buf;
        for (std::size_t k = 0; k < r.words.size(); ++k)
            line += " " + std::to_string(r.words[k]) + ":" + wordKindName(r.kinds[k]);
        // strayBytes is a remainder of two, so 1 is its only non-zero value.
        if (r.strayBytes) line += " stray=1";
        lines.push_back(line);
    }
    return lines;
}

} // namespace benchsim
