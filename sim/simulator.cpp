/*
 * Stands in for the bench controller on pseudo-terminals and lets a text channel steer it. The
 * thread in run() waits on the ports, the control socket and its clients, passes bytes from the
 * program to controller_, and sends the replies back at the pace of a serial line. Commands come
 * in as text lines, from a socket client or through command(), and both ways end in execute().
 * State shared with callers on other threads is guarded by mutex_, which run() gives up while it
 * waits. start() opens the ports before it links and publishes their names, and stop() ends the
 * threads before it closes what they use.
 */
#include "sim/simulator.h"

#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "sim/modbus_slave.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace benchsim {

namespace {

// The position of a name here is also the index into mbOverride_ and mbAddress_ and is cast to
// MbValue in modbusRegisterLocked(), so the order has to follow that enum.
constexpr const char* kMbNames[kMbValues] = {"cooltemp", "oiltemp",    "oilpress",
                                             "map",      "intaketemp", "exhausttemp"};

// Nothing ties this text to the string comparisons in execute(), so a command added there needs
// its line here by hand.
const char* kHelp[] = {
    "set NAME VALUE      set an input, parameter or model quantity (VALUE auto releases a hold)",
    "get NAME            read a value; also frame, tblock, pid, relay, polls, ident, device",
    "list                every named value",
    "ident [TEXT]        identification text sent after 'R' (empty without TEXT)",
    "fault KIND [COUNT]  noack badack noframe badsum short overspeed badchannel badblock",
    "                    silence vanish; COUNT 0 = until 'fault clear'",
    "fault clear         end all faults",
    "step SECONDS        advance simulated time",
    "log                 every byte received: time, exchange, position",
    "words               command words of every poll, by position",
    "events              throttle blocks, PID texts and faults as they happened",
    "clear               empty the logs",
    "reset [SEED]        everything back to the start",
    "reopen              a new controller port after 'fault vanish'",
    "quit                end the simulator",
};

// An empty value gives a bare "ok", which is what "get ident" answers while no identification text
// is set.
std::string ok(const std::string& value = {}) {
    return value.empty() ? "ok\n" : "ok " + value + "\n";
}
std::string err(const std::string& why) {
    return "err " + why + "\n";
}

// The count goes first because no end mark follows: two entries give "ok lines=2" and then two
// lines, and the client stops reading by number.
std::string lines(const std::vector<std::string>& list) {
    std::string out = "ok lines=" + std::to_string(list.size()) + "\n";
    for (const auto& l : list)
        out += l + "\n";
    return out;
}

// Takes the whole string or fails: "12x" stops before the end, and a number too large for long
// long shows only in errno, which is why it is cleared first. On failure out may already be
// overwritten.
bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Decides in openControl() between a TCP port and a socket path, so "5025" is a port while
// "./5025" names a file.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void setNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Repeats until everything is out, since send() may take just part of a long reply. MSG_NOSIGNAL
// turns a client that has hung up into an error return instead of a SIGPIPE that would end the
// process; the rest of the reply is then dropped.
void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        done += static_cast<std::size_t>(w);
    }
}

// PID parameter names of the command channel, in reply order.
int* pidField(PidParams& p, const std::string& name) {
    struct F {
        const char* n;
        int PidParams::*m;
    };
    static const F kFields[] = {
        {"lead", &PidParams::lead}, {"p", &PidParams::p},     {"i", &PidParams::i},
        {"d", &PidParams::d},       {"n", &PidParams::n},     {"db", &PidParams::db},
        {"cr", &PidParams::cr},     {"icr", &PidParams::icr}, {"dcr", &PidParams::dcr},
        {"f", &PidParams::f},       {"m", &PidParams::m}};
    for (const F& f : kFields)
        if (name == f.n) return &(p.*f.m);
    return nullptr;
}

} // namespace

// controller_ takes its seed from options_, because the parameter has been moved from by then.
// Members are initialised in declaration order, so options_ has to stay declared ahead of
// controller_.
Simulator::Simulator(Options options) : options_(std::move(options)), controller_(options_.seed) {
    controller_.setIdent(options_.ident);
    controller_.setPollPeriod(options_.pollPeriod);
    // NaN marks a register without an override, since every finite number, zero included, is a
    // legal override.
    for (double& v : mbOverride_)
        v = std::nan("");
}

Simulator::~Simulator() {
    stop();
}

// Seconds on the steady clock, so setting the system time neither delays nor hurries deadlines and
// paced bytes. Values mean something only in relation to each other.
double Simulator::realNow() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Fills pty only on success; on each failure path the descriptors opened so far are closed and pty
// keeps its old contents.
bool Simulator::openPty(Pty& pty, std::string& error) {
    int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (m >= 0) ::close(m);
        return false;
    }
    char name[128];
    if (::ptsname_r(m, name, sizeof name) != 0) {
        ::close(m);
        error = "no pseudo-terminal name";
        return false;
    }
    // The simulator keeps the slave side open itself. Otherwise the master would report a hang-up
    // whenever the program closes its port, and run() would wake again and again instead of
    // waiting.
    int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s < 0) {
        ::close(m);
        error = std::string("cannot open ") + name;
        return false;
    }
    // Raw from the start, so that nothing the simulator sends is echoed or cooked before the
    // program has set the port up itself.
    termios tio{};
    ::tcgetattr(s, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(s, TCSANOW, &tio);
    // serveController() and the port B drain read until nothing is left, which ends only if an
    // empty master returns an error instead of blocking.
    setNonBlocking(m);
    pty.master = m;
    pty.slave = s;
    pty.path = name;
    return true;
}

// May be called again on a closed port, as the descriptors become -1. The path stays, and
// unlinkDevice() can still compare the link with it.
void Simulator::closePty(Pty& pty) {
    if (pty.master >= 0) ::close(pty.master);
    if (pty.slave >= 0) ::close(pty.slave);
    pty.master = pty.slave = -1;
}

// Tells the program which device stands behind each port number. It needs the pseudo-terminals
// open, as their paths are what it writes.
bool Simulator::writeIni(std::string& error) {
    if (options_.programFolder.empty()) return true;
    const std::string file = fs::resolve(fs::join(options_.programFolder, "serialports.ini"));
    ini::Store store;
    // The present contents are loaded first so that the rewrite changes just the port entries
    // below. The result is not checked, so a file that does not exist yet is no error here.
    store.readFile(file);
    // The link is preferred to the terminal's own path because it keeps its name when "reopen"
    // gets a different terminal.
    store.putString("Ports", std::to_string(options_.port),
                    options_.deviceLink.empty() ? pty_.path : options_.deviceLink);
    if (options_.portB > 0 && !ptyB_.path.empty())
        store.putString("Ports", std::to_string(options_.portB), ptyB_.path);
    if (options_.modbusPort > 0 && !ptyMb_.path.empty())
        store.putString("Ports", std::to_string(options_.modbusPort), ptyMb_.path);
    if (!store.writeFile(file)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// The brake's type and its loss settings, read from the configuration the program reads (its
// backup while there is none), so that the simulated brake loses what the program adds back.
void Simulator::readBenchSetup() {
    if (options_.programFolder.empty()) return;
    ini::Store store;
    if (!store.readFile(fs::resolve(fs::join(options_.programFolder, "tolv.cfg"))))
        store.readFile(fs::resolve(fs::join(options_.programFolder, "tolv.bck")));
    const char* section = "Configuration Settings";
    Plant& plant = controller_.plant();
    std::string unused;
    auto put = [&](const char* name, double value) {
        // Values set by hand over the command channel are in pinned_ and win over the
        // configuration, however often it is read again. A reset empties pinned_.
        if (!pinned_.count(name)) plant.set(name, std::to_string(value), unused);
    };
    int whole = 0;
    if (store.getInt(section, "TypeOfTesterIndex", whole)) put("tester_type", whole);
    if (store.getInt(section, "ChangeLayout1", whole)) put("change_layout1", whole);
    // Absent or not a number, the program takes 110.
    double offset = 110.0;
    store.getDouble(section, "TolvTorqueOffset", offset);
    put("torque_offset", offset);
}

// Needs pty_.path, so openPty() has to come first.
bool Simulator::linkDevice(std::string& error) {
    if (options_.deviceLink.empty()) return true;
    const std::string& link = options_.deviceLink;
    // Whatever stands under the name is replaced, as a replugged adapter takes its old name.
    if (::unlink(link.c_str()) != 0 && errno != ENOENT) {
        error = "cannot replace " + link + ": " + std::strerror(errno);
        return false;
    }
    if (::symlink(pty_.path.c_str(), link.c_str()) != 0) {
        error = "cannot link " + link + " to " + pty_.path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Simulator::unlinkDevice() {
    if (options_.deviceLink.empty()) return;
    // Only our own link goes: another simulator may hold the name by now.
    char target[256];
    // readlink() adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(options_.deviceLink.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == pty_.path)
        ::unlink(options_.deviceLink.c_str());
}

// Without a control option listen_ stays as it was and commands come through command() alone.
bool Simulator::openControl(std::string& error) {
    const std::string& c = options_.control;
    if (c.empty()) return true;
    if (allDigits(c)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // Bound to the loopback address, so the channel is not reachable from other machines.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(std::atoi(c.c_str())));
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0) {
            error = "cannot listen on 127.0.0.1:" + c + ": " + std::strerror(errno);
            return false;
        }
        // Port "0" lets the system choose a free port; reading the address back puts the real
        // number in controlPort_.
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        controlPort_ = ntohs(addr.sin_port);
    } else {
        sockaddr_un addr{};
        // A path of exactly the array's size is refused too, because the terminating zero needs
        // the last byte.
        if (c.size() >= sizeof addr.sun_path) {
            error = "control socket path too long";
            return false;
        }
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        addr.sun_family = AF_UNIX;
        // Copies the terminating zero along with the path. The unlink after it removes a socket
        // file left by an earlier run, which would make bind() fail with "address in use".
        std::memcpy(addr.sun_path, c.c_str(), c.size() + 1);
        ::unlink(c.c_str());
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 8) != 0) {
            error = "cannot listen on " + c + ": " + std::strerror(errno);
            return false;
        }
        socketPath_ = c;
    }
    return true;
}

// Each step uses the one before: the link and the ini file need the terminal's path, and the
// thread needs the descriptors. A failed start leaves what was opened in place for stop(), which
// checks every descriptor before closing it.
bool Simulator::start(std::string& error) {
    if (running_) return true;
    if (!openPty(pty_, error) || !linkDevice(error)) return false;
    if (options_.portB > 0 && !openPty(ptyB_, error)) return false;
    if (options_.modbusPort > 0 && !openPty(ptyMb_, error)) return false;
    if (!writeIni(error) || !openControl(error)) return false;
    readBenchSetup();
    // The count seen now is the baseline; run() reads the setup again once the controller reports
    // a different one.
    identifications_ = controller_.identifications();
    // Non-blocking at both ends: run() empties the pipe by reading until it fails, and a full pipe
    // cannot hold up command().
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no pipe";
        return false;
    }
    if (options_.modbusPort > 0) {
        modbus_ = std::make_unique<ModbusSlave>();
        // Builds the register table afresh on each call, so it follows the model. modbusRegister()
        // takes mutex_ for every value, so the callback must not be run by a thread that already
        // holds it.
        modbus_->start(ptyMb_.master, options_.modbusSlaveId, [this] {
            std::vector<std::pair<int, std::uint16_t>> table;
            for (int k = 0; k < kMbValues; ++k)
                table.emplace_back(mbAddress_[k], modbusRegister(k));
            return table;
        });
    }
    quit_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Works on a partly started or already stopped simulator, as each resource is checked and then
// marked as gone.
void Simulator::stop() {
    if (thread_.joinable()) {
        {
            // The lock ends before join(), because run() needs it to see quit_; holding it across
            // the join would deadlock.
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        char c = 'q';
        // run() may be sleeping without a timeout, and this byte is what ends that wait.
        [[maybe_unused]] ssize_t w = ::write(wake_[1], &c, 1);
        thread_.join();
    }
    // Has to come before ptyMb_ is closed, since the slave works on that descriptor. It runs
    // without mutex_, which the register callback needs.
    if (modbus_) modbus_->stop();
    modbus_.reset();
    for (int fd : clients_)
        ::close(fd);
    clients_.clear();
    clientInput_.clear();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
    socketPath_.clear();
    for (int& p : wake_) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    unlinkDevice();
    closePty(pty_);
    closePty(ptyB_);
    closePty(ptyMb_);
    running_ = false;
}

// Returns when run() has ended, for example after "quit". It closes nothing, so stop() is still
// needed.
void Simulator::wait() {
    if (thread_.joinable()) thread_.join();
}

// Empty after "fault vanish" until "reopen" has made a new port.
std::string Simulator::devicePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pty_.master < 0) return {};
    return options_.deviceLink.empty() ? pty_.path : options_.deviceLink;
}

std::string Simulator::portBPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ptyB_.path;
}

std::string Simulator::modbusPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ptyMb_.path;
}

// For callers that do not hold mutex_. Code under execute() uses modbusRegisterLocked() directly,
// since locking a std::mutex twice on one thread deadlocks.
std::uint16_t Simulator::modbusRegister(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    return modbusRegisterLocked(index);
}

std::uint16_t Simulator::modbusRegisterLocked(int index) const {
    const Plant& p = controller_.plant();
    std::string text;
    auto value = [&](const char* name) {
        p.get(name, text);
        return std::atof(text.c_str());
    };
    // An override is in the same unit as the model value and goes through the same scaling: 2.5
    // set for "oilpress" gives register 2500.
    double v = mbOverride_[index];
    if (std::isnan(v)) {
        switch (static_cast<MbValue>(index)) {
        case MbValue::CoolTemp:
            v = value("coolant_in");
            break;
        case MbValue::OilTemp:
            v = value("oil_temp");
            break;
        case MbValue::OilPress:
            v = value("oil_press");
            break;
        case MbValue::Map:
            // The manifold value is relative to the barometer, both in millibar. With 1013 and
            // -500 the sum 513 becomes 0.513 bar, which the scaling below turns into register 513.
            v = (value("baro") + value("manifold")) / 1000.0;
            break;
        case MbValue::IntakeTemp:
            v = value("intake_temp");
            break;
        case MbValue::ExhaustTemp:
            v = value("exhaust1");
            break;
        }
    }
    // Temperatures in whole degrees, pressures in millibar, as signed 16-bit registers.
    const bool pressure =
        index == static_cast<int>(MbValue::OilPress) || index == static_cast<int>(MbValue::Map);
    double reg = std::round(pressure ? v * 1000.0 : v);
    // Clamped before the cast, because converting a double outside the range of the integer type
    // is undefined.
    reg = std::fmin(32767.0, std::fmax(-32768.0, reg));
    // Through the signed type first, so negatives become two's complement: -5 degrees is sent as
    // 65531.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(reg));
}

std::string Simulator::command(const std::string& line) {
    std::string reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reply = execute(line);
    }
    // The command may have moved the deadline, opened a port or asked to quit, and run() would not
    // see that until its old wait ended. The byte is written after the lock is released, so the
    // woken thread can go on at once.
    if (wake_[1] >= 0) {
        char c = 'w';
        [[maybe_unused]] ssize_t w = ::write(wake_[1], &c, 1);
    }
    return reply;
}

void Simulator::sendToController(const std::string& bytes, double from) {
    // Bytes for a port that has vanished are dropped.
    if (bytes.empty() || pty_.master < 0) return;
    const double bt = byteTime();
    if (bt <= 0) {
        // Non-blocking: bytes the program does not read in time are lost, as on a real line.
        [[maybe_unused]] ssize_t w = ::write(pty_.master, bytes.data(), bytes.size());
        return;
    }
    // Each byte is through the line one byte time after the one before it.
    for (char c : bytes) {
        // An idle line starts at from, a busy one continues where the last byte ends. With 1 ms
        // per byte, from = 5.000 and the line busy until 5.002, two bytes are due at 5.003 and
        // 5.004. The times only grow, so outQueue_ stays sorted.
        outputFree_ = std::fmax(from, outputFree_) + bt;
        outQueue_.emplace_back(outputFree_, c);
    }
}

// Sends everything that has come due in one write, so a late wake-up delivers several bytes
// together instead of falling further behind.
void Simulator::writeDue(double now) {
    std::string due;
    while (!outQueue_.empty() && outQueue_.front().first <= now) {
        due += outQueue_.front().second;
        outQueue_.pop_front();
    }
    if (!due.empty() && pty_.master >= 0) {
        [[maybe_unused]] ssize_t w = ::write(pty_.master, due.data(), due.size());
    }
}

void Simulator::serveController(double now) {
    std::uint8_t buf[4096];
    const double bt = byteTime();
    for (;;) {
        ssize_t n = ::read(pty_.master, buf, sizeof buf);
        if (n <= 0) break;
        if (bt <= 0) {
            sendToController(controller_.receive(buf, static_cast<std::size_t>(n), now), now);
            continue;
        }
        // A pseudo-terminal hands over a whole write at once; on the line each byte has
        // arrived only once its ten bits are through.
        for (ssize_t k = 0; k < n; ++k) {
            // Three bytes read at 10.000 with 1 ms per byte count as arrived at 10.001, 10.002 and
            // 10.003. The reply starts from the arrival time of the byte that caused it, which may
            // lie slightly ahead of the real clock.
            inputFree_ = std::fmax(now, inputFree_) + bt;
            sendToController(controller_.receive(&buf[k], 1, inputFree_), inputFree_);
        }
    }
}

// Called from run() with mutex_ held, which is why it uses execute() and not command().
void Simulator::serveClient(std::size_t index) {
    char buf[4096];
    ssize_t n = ::recv(clients_[index], buf, sizeof buf, 0);
    if (n <= 0) {
        ::close(clients_[index]);
        // The slot is marked, not erased, because run() is still matching clients_ with its poll
        // list by index. The erasing follows after that loop.
        clients_[index] = -1;
        return;
    }
    // A line may arrive in pieces or several at once, so an unfinished rest stays in clientInput_
    // for the next read.
    std::string& in = clientInput_[index];
    in.append(buf, static_cast<std::size_t>(n));
    std::size_t eol;
    while ((eol = in.find('\n')) != std::string::npos && clients_[index] >= 0) {
        std::string line = in.substr(0, eol);
        in.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        sendAll(clients_[index], execute(line));
    }
}

void Simulator::run() {
    for (;;) {
        // Rebuilt every round because ports and clients come and go. The first four places are
        // fixed, and clients start at index 4; a closed port enters as -1, which ppoll() skips.
        std::vector<pollfd> fds;
        double deadline;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (quit_) break;
            fds.push_back({wake_[0], POLLIN, 0});
            fds.push_back({pty_.master, POLLIN, 0});
            fds.push_back({ptyB_.master, POLLIN, 0});
            fds.push_back({listen_, POLLIN, 0});
            for (int c : clients_)
                fds.push_back({c, POLLIN, 0});
            deadline = controller_.deadline();
            // The front entry is the earliest, as the queue is in time order.
            if (!outQueue_.empty()) deadline = std::fmin(deadline, outQueue_.front().first);
        }
        // Paced bytes are due a fraction of a millisecond apart: wait in nanoseconds.
        timespec wait{};
        timespec* timeout = nullptr;
        if (deadline != Controller::kNever) {
            const double left = std::fmax(0.0, deadline - realNow());
            // Splits the rest into whole seconds and nanoseconds: 2.25 s becomes 2 and 250000000.
            // A deadline already past gives zero, so ppoll() just looks and returns.
            wait.tv_sec = static_cast<time_t>(left);
            wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
            timeout = &wait;
        }
        // Waits without the lock so that command() can get in. A signal merely shortens the wait;
        // any other failure ends the thread.
        if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0 && errno != EINTR) break;

        std::lock_guard<std::mutex> lock(mutex_);
        const double now = realNow();
        if (fds[0].revents) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (pty_.master >= 0 && (fds[1].revents & POLLIN)) serveController(now);
        if (controller_.identifications() != identifications_) {
            // The program identifies the controller once its configuration is read.
            identifications_ = controller_.identifications();
            readBenchSetup();
        }
        // Comes after the input, which may have changed the deadline, so the check uses the
        // controller's current state.
        if (controller_.deadline() <= now) sendToController(controller_.expire(now), now);
        writeDue(now);
        // Nothing answers on port B. Its bytes are read and discarded so that the terminal's
        // buffer does not fill up and block the program's writes.
        if (ptyB_.master >= 0 && (fds[2].revents & POLLIN)) {
            char sink[512];
            while (::read(ptyB_.master, sink, sizeof sink) > 0) {
            }
        }
        if (listen_ >= 0 && (fds[3].revents & POLLIN)) {
            int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                clients_.push_back(c);
                clientInput_.emplace_back();
            }
        }
        // A client accepted in this round is at the end of clients_ and has no poll entry yet; it
        // is served from the next round on. Comparing descriptors confirms that the entry still
        // belongs to that slot.
        for (std::size_t k = 4; k < fds.size(); ++k)
            if (fds[k].revents && k - 4 < clients_.size() && clients_[k - 4] == fds[k].fd)
                serveClient(k - 4);
        // Runs backwards so that erasing one entry does not shift those still to be checked.
        // clients_ and clientInput_ must lose the same index.
        for (std::size_t k = clients_.size(); k-- > 0;)
            if (clients_[k] < 0) {
                clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(k));
                clientInput_.erase(clientInput_.begin() + static_cast<std::ptrdiff_t>(k));
            }
        // Left to the end of the round, when nothing more uses the old descriptor. The link goes
        // first, and queued output is dropped so that it cannot reach a port opened later.
        if (controller_.takeVanish()) {
            unlinkDevice();
            closePty(pty_); // the device node goes with the last descriptor
            outQueue_.clear();
        }
    }
}

std::string Simulator::modbusCommand(const std::string& name, const std::string& value, bool set) {
    // "mb.cooltemp" or "mb.addr.cooltemp"
    const bool addr = name.rfind("mb.addr.", 0) == 0;
    // Cuts off "mb.addr." (8 characters) or "mb." (3); execute() has already checked that the name
    // begins with "mb.".
    const std::string which = name.substr(addr ? 8 : 3);
    int index = -1;
    for (int k = 0; k < kMbValues; ++k)
        if (which == kMbNames[k]) index = k;
    if (index < 0) return err("unknown name: " + name);
    if (!set) {
        if (addr) return ok(std::to_string(mbAddress_[index]));
        std::uint16_t reg = modbusRegisterLocked(index);
        // Shown as the signed number, so a register holding 65531 reads as -5.
        return ok(std::to_string(static_cast<std::int16_t>(reg)));
    }
    if (addr) {
        long long a = 0;
        if (!parseInt(value, a) || a < 0 || a >= ModbusSlave::kRegisters)
            return err("register address 0..9999");
        mbAddress_[index] = static_cast<int>(a);
        return ok();
    }
    if (value == "auto") {
        mbOverride_[index] = std::nan("");
        return ok();
    }
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !std::isfinite(v)) return err("not a number: " + value);
    mbOverride_[index] = v;
    return ok();
}

// The caller must hold mutex_. For "set" and "get" the prefixes "mb." and "pid." and the name
// "poll_period" are handled first, and what is left goes to the plant, so a plant quantity of the
// same name would be hidden.
std::string Simulator::execute(const std::string& line) {
    std::istringstream in(line);
    std::string cmd, name, value;
    in >> cmd;
    if (cmd.empty()) return err("empty command");
    if (cmd == "help") {
        std::vector<std::string> h(std::begin(kHelp), std::end(kHelp));
        return lines(h);
    }
    if (cmd == "set" || cmd == "get") {
        in >> name >> value;
        const bool set = cmd == "set";
        if (name.empty() || (set && value.empty()))
            return err("usage: " + cmd + " NAME" + (set ? " VALUE" : ""));
        if (name.rfind("mb.", 0) == 0) return modbusCommand(name, value, set);
        if (name.rfind("pid.", 0) == 0) {
            PidParams p = controller_.plant().pid();
            int* field = pidField(p, name.substr(4));
            if (!field) return err("unknown name: " + name);
            if (!set) return ok(std::to_string(*field));
            long long v = 0;
            if (!parseInt(value, v) || v < -2147483647LL || v > 2147483647LL)
                return err("not an integer: " + value);
            *field = static_cast<int>(v);
            controller_.plant().setPid(p);
            return ok();
        }
        if (name == "poll_period") {
            if (!set) return ok(std::to_string(controller_.pollPeriod()));
            char* end = nullptr;
            double v = std::strtod(value.c_str(), &end);
            // Written as !(v >= 0) so that NaN, which fails every comparison, is refused as well.
            if (*end != '\0' || !(v >= 0) || v > 10) return err("poll_period 0..10 s");
            controller_.setPollPeriod(v);
            return ok();
        }
        if (!set) {
            const Frame& f = controller_.lastFrame();
            const ThrottleBlock& b = controller_.throttleBlock();
            if (name == "frame") return ok(hexText(f.data(), f.size()));
            if (name == "tblock") return ok(hexText(b.data(), b.size()));
            if (name == "pid") return ok(pidReplyText(controller_.plant().pid()));
            if (name == "relay") return ok(std::to_string(controller_.lastRelayCode()));
            if (name == "polls") return ok(std::to_string(controller_.polls()));
            if (name == "ident") return ok(controller_.ident());
            if (name == "device") return ok(pty_.master >= 0 ? pty_.path : "-");
            if (name == "modbus_device") return ok(ptyMb_.path.empty() ? "-" : ptyMb_.path);
            std::string out;
            if (controller_.plant().get(name, out)) return ok(out);
            return err("unknown name: " + name);
        }
        std::string why;
        if (!controller_.plant().set(name, value, why)) return err(why);
        // Pinned only after the plant took the value, so a refused one does not block the
        // configuration's setting.
        if (name == "tester_type" || name == "change_layout1" || name == "torque_offset")
            pinned_.insert(name);
        return ok();
    }
    if (cmd == "list") return lines(controller_.plant().listing());
    if (cmd == "ident") {
        // Taken from the raw line, because reading word by word would lose inner spaces. One
        // separating space is removed and further ones belong to the text.
        std::size_t at = line.find("ident");
        std::string text = line.substr(at + 5);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        controller_.setIdent(text);
        return ok();
    }
    if (cmd == "fault") {
        in >> name;
        if (name == "clear") {
            controller_.clearFaults();
            return ok();
        }
        Fault f;
        if (!faultFromName(name, f)) return err("unknown fault: " + name);
        // Without COUNT a fault applies once, except silence, which gets 0 and so lasts until
        // "fault clear". A missing count leaves this default untouched.
        long long count = f == Fault::Silence ? 0 : 1;
        if (in >> value && !parseInt(value, count)) return err("not a count: " + value);
        controller_.injectFault(f, static_cast<int>(count));
        return ok();
    }
    if (cmd == "step") {
        in >> value;
        char* end = nullptr;
        double s = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !(s >= 0) || s > 36000) return err("step 0..36000 s");
        controller_.step(s);
        std::string t;
        controller_.plant().get("time", t);
        return ok(t);
    }
    if (cmd == "log") return lines(controller_.logLines());
    if (cmd == "words") return lines(controller_.pollLines());
    if (cmd == "events") return lines(controller_.events());
    if (cmd == "clear") {
        controller_.clearLogs();
        return ok();
    }
    if (cmd == "reset") {
        long long seed = static_cast<long long>(options_.seed);
        if (in >> value && !parseInt(value, seed)) return err("not a seed: " + value);
        // A negative seed is accepted and wraps: -1 becomes the largest 64-bit value.
        controller_.reset(static_cast<std::uint64_t>(seed));
        controller_.setIdent(options_.ident);
        controller_.setPollPeriod(options_.pollPeriod);
        for (double& v : mbOverride_)
            v = std::nan("");
        // Emptied before the setup is read, or the old hand-set values would keep the
        // configuration from being applied. The new baseline after it stops run() from taking the
        // reset for a fresh identification.
        pinned_.clear();
        readBenchSetup();
        identifications_ = controller_.identifications();
        return ok();
    }
    if (cmd == "reopen") {
        // With the port still open this just reports its path, so repeating the command does no
        // harm.
        if (pty_.master >= 0) return ok(pty_.path);
        std::string why;
        // The ini file is written again because the new terminal may have another path, which
        // matters when no link is used.
        if (!openPty(pty_, why) || !linkDevice(why) || !writeIni(why)) return err(why);
        return ok(pty_.path);
    }
    if (cmd == "quit") {
        // run() leaves at the top of its next round, so a socket client still gets its reply.
        // Descriptors and files stay until stop().
        quit_ = true;
        return ok();
    }
    return err("unknown command: " + cmd + " (try help)");
}

} // namespace benchsim
