// Serial ports over termios. Time-outs use the real monotonic clock, not the program's clock:
// bytes come from a real device, so a virtual clock in tests must not shorten their waits.
#include "platform/serial/serial.h"

#include "platform/files/files.h"
#include "platform/ini/ini.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace serial {

namespace {

using Clock = std::chrono::steady_clock;

// Returns 0 for a rate outside the table. 0 is also the value of B0, which termios takes as a
// request to hang up, so openDevice() must refuse it before it reaches cfsetispeed().
speed_t speedFor(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// Folds errno into the few causes a caller can act on. ENOTDIR counts as NotFound because a path
// that runs through a plain file names no device. ENOTTY and EINVAL are what the terminal calls
// give for something that is not a terminal.
Error errorFromErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return Error::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Error::NoPermission;
    case EBUSY:
    case EWOULDBLOCK:
        return Error::Busy;
    case ENOTTY:
    case EINVAL:
        return Error::NotATerminal;
    default:
        return Error::Io;
    }
}

// Milliseconds left until the deadline, for poll(); never negative.
int msLeft(Clock::time_point deadline) {
    // The cast drops fractions: with 0.4 ms left the result is 0, and poll() then only looks
    // without waiting.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return 0;
    // poll() takes an int, so waits beyond INT_MAX milliseconds (about 24.8 days) are capped
    // instead of wrapping to a negative number, which poll() would take as "wait for ever".
    return static_cast<int>(std::min<long long>(left.count(), INT_MAX));
}

// A negative time gives a deadline of now, so the caller still gets one immediate poll() before it
// times out.
Clock::time_point deadlineAfter(double seconds) {
    auto span = std::chrono::duration<double>(std::max(0.0, seconds));
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(span);
}

} // namespace

// The switch has no default, so a compiler can warn when a new Error value lacks a text. The last
// return serves values outside the enumeration.
const char* errorText(Error e) {
    switch (e) {
    case Error::None:
        return "no error";
    case Error::NotFound:
        return "serial device not found";
    case Error::Busy:
        return "serial device busy (in use by another program)";
    case Error::NoPermission:
        return "no permission to open the serial device";
    case Error::NotATerminal:
        return "not a serial device";
    case Error::BadSetting:
        return "unsupported port setting";
    case Error::NotOpen:
        return "serial port not open";
    case Error::Timeout:
        return "serial time-out";
    case Error::Io:
        return "serial device failed or vanished";
    }
    return "unknown serial error";
}

// Looks the number up afresh on each call, so an edited serialports.ini counts from the next
// open(). Port 3 without an entry becomes "/dev/ttyS2".
std::string devicePath(int portNumber) {
    if (portNumber < 1) return {};
    const std::string key = std::to_string(portNumber);
    const std::string file = fs::resolve("serialports.ini");
    if (fs::exists(file) == fs::Exists::Yes) {
        ini::Store store;
        std::string path;
        // A file that cannot be read, a missing key and an empty path all fall through to the
        // standard name.
        if (store.readFile(file) && store.getString("Ports", key, path) && !path.empty())
            return path;
    }
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

Port::Port(int portNumber, int baud) : portNumber_(portNumber), baud_(baud) {}

Port::~Port() {
    close();
}

// The member initialisers have already set fd_ to -1, so the close() inside the assignment finds
// nothing to close.
Port::Port(Port&& other) noexcept {
    *this = std::move(other);
}

Port& Port::operator=(Port&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        device_ = std::move(other.device_);
        portNumber_ = other.portNumber_;
        path_ = std::move(other.path_);
        baud_ = other.baud_;
        byteSeconds_ = other.byteSeconds_;
        outputGone_ = other.outputGone_;
        paced_ = other.paced_;
        setTimeout(other.timeout());
        inQueue_ = other.inQueue_;
        outQueue_ = other.outQueue_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

Error Port::fail(Error e) {
    error_ = e;
    return e;
}

Error Port::open(int portNumber, int baud, std::size_t inQueue, std::size_t outQueue) {
    close();
    portNumber_ = portNumber;
    baud_ = baud;
    if (portNumber < 1) return fail(Error::BadSetting);
    const Error e = openDevice(devicePath(portNumber), baud, inQueue, outQueue);
    portNumber_ = portNumber; // openDevice names the path alone
    return e;
}

bool Port::open() {
    if (portNumber_ > 0) return open(portNumber_, baud_, inQueue_, outQueue_) == Error::None;
    if (!path_.empty()) return openDevice(path_, baud_, inQueue_, outQueue_) == Error::None;
    fail(Error::NotFound);
    return false;
}

std::string Port::name() const {
    if (fd_ >= 0) return device_;
    return portNumber_ > 0 ? devicePath(portNumber_) : path_;
}

lnk::Result Port::result() const {
    switch (error_) {
    case Error::None:
        return lnk::Result::Ok;
    case Error::Timeout:
        return lnk::Result::Timeout;
    case Error::Io:
        return lnk::Result::Gone;
    case Error::NotOpen:
        return lnk::Result::NotOpen;
    default:
        return lnk::Result::CannotOpen;
    }
}

Error Port::openDevice(const std::string& path, int baud, std::size_t inQueue,
                       std::size_t outQueue) {
    close();
    portNumber_ = 0;
    path_ = path;
    baud_ = baud;
    const speed_t speed = speedFor(baud);
    if (speed == 0 || path.empty()) return fail(path.empty() ? Error::NotFound : Error::BadSetting);

    // O_NONBLOCK so that a modem line without carrier cannot hold open() forever.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errorFromErrno(errno));

    auto giveUp = [&](Error e) {
        ::close(fd);
        return fail(e);
    };
    if (!::isatty(fd)) return giveUp(Error::NotATerminal);
    // The lock tells a second opener that the port is taken even when it runs as root, for
    // whom the exclusive-terminal mode below is no barrier.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return giveUp(errno == EWOULDBLOCK ? Error::Busy : errorFromErrno(errno));
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return giveUp(errorFromErrno(errno));
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 1 a read of an empty queue on the non-blocking descriptor says EAGAIN, so a
    // read that returns nothing means a hang-up; with VMIN 0 the two look alike.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return giveUp(errorFromErrno(errno));

    // The descriptor stays non-blocking: reads and writes go straight to the driver and wait in
    // poll() or a sleep only when they must.
    ::tcflush(fd, TCIOFLUSH);

    fd_ = fd;
    device_ = path;
    byteSeconds_ = 10.0 / baud;
    outputGone_ = {};
    paced_ = false;
    inQueue_ = inQueue == 0 ? kDefaultQueue : inQueue;
    outQueue_ = outQueue == 0 ? kDefaultQueue : outQueue;
    error_ = Error::None;
    return Error::None;
}

// May be called repeatedly. The time-out and last error are kept, so a reopened port has the same
// time-out.
void Port::close() {
    if (fd_ >= 0) {
        // Closing must not wait for unsent bytes on a line that no longer drains.
        ::tcflush(fd_, TCOFLUSH);
        ::close(fd_);
    }
    fd_ = -1;
    device_.clear();
}

bool Port::flushInput() {
    // The comma stores the error and then yields the method's own failure value; the calls below
    // use the same form.
    if (fd_ < 0) return fail(Error::NotOpen), false;
    if (::tcflush(fd_, TCIFLUSH) != 0) return fail(Error::Io), false;
    error_ = Error::None;
    return true;
}

bool Port::flushOutput() {
    if (fd_ < 0) return fail(Error::NotOpen), false;
    // Once the line has carried what was written (no flow control holds it back), nothing is
    // left to discard: the call costs nothing on every poll.
    if (Clock::now() >= outputGone_) {
        error_ = Error::None;
        return true;
    }
    if (::tcflush(fd_, TCOFLUSH) != 0) return fail(Error::Io), false;
    outputGone_ = {}; // nothing written is left to go
    error_ = Error::None;
    return true;
}

std::size_t Port::write(const void* data, std::size_t n, double seconds) {
    if (fd_ < 0) return fail(Error::NotOpen), 0;
    const auto* p = static_cast<const unsigned char*>(data);
    const auto deadline = deadlineAfter(seconds);
    std::size_t done = 0;
    error_ = Error::None;
    while (done < n) {
        const ssize_t w = ::write(fd_, p + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return fail(Error::Io), done;
        // The driver's queue is full: wait until it takes more.
        pollfd pfd{fd_, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return fail(Error::Io), done;
        if (r == 0) return fail(Error::Timeout), done;
    }
    // The bytes are on the line until they have all gone: an answer to them comes after that.
    outputGone_ = std::max(outputGone_, Clock::now()) + lineTime(done);
    return done;
}

Clock::duration Port::lineTime(std::size_t bytes) const {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(byteSeconds_ * static_cast<double>(bytes)));
}

std::size_t Port::read(void* buffer, std::size_t n, double seconds) {
    if (fd_ < 0) return fail(Error::NotOpen), 0;
    auto* p = static_cast<unsigned char*>(buffer);
    const auto deadline = deadlineAfter(seconds);
    // Whether what was written last is still on the line: no answer to it can have begun.
    const bool asked = Clock::now() < outputGone_;
    std::size_t done = 0;
    error_ = Error::None;
    bool waited = false; // for bytes, in this call
    bool slept = false;  // for the line's time since the last bytes came
    while (done < n) {
        const ssize_t got = ::read(fd_, p + done, n - done);
        if (got > 0) {
            const std::size_t total = done + static_cast<std::size_t>(got);
            // A device that answers before its question can have reached it is no line at a
            // rate (a pseudo-terminal at memory speed): its answers are waited for, not slept
            // for. One whose first bytes came, after the question had gone, without the rest
            // sends at the line's rate.
            if (!waited && asked && total == n) paced_ = false;
            if (waited && done == 0 && total < n && Clock::now() >= outputGone_) paced_ = true;
            done = total;
            slept = false;
            continue;
        }
        // Nothing on a hung-up line, or a failed read: the device is gone.
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) return fail(Error::Io), done;
        if (errno == EINTR) continue;
        const auto now = Clock::now();
        if (now >= deadline) return fail(Error::Timeout), done;
        if (paced_ && !slept) {
            // The rest cannot all be here before the line has carried it, after what was last
            // written has gone (one byte more for a sender's turn-around): sleep that long, so
            // that an answer costs one wake-up, not one per byte.
            waited = slept = true;
            const auto wake =
                std::min(deadline, std::max(now, outputGone_) + lineTime(n - done + 1));
            if (wake > now) {
                std::this_thread::sleep_until(wake);
                continue;
            }
        }
        // Wait for the next byte.
        waited = true;
        pollfd pfd{fd_, POLLIN, 0};
        const int r = ::poll(&pfd, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (pfd.revents & (POLLERR | POLLNVAL))) return fail(Error::Io), done;
        if (r == 0) return fail(Error::Timeout), done;
    }
    return done;
}

int Port::bytesWaiting() {
    if (fd_ < 0) return fail(Error::NotOpen), -1;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return fail(Error::Io), -1;
    if (n == 0) {
        // Nothing waiting may also mean the device is gone: say so rather than "none yet".
        pollfd pfd{fd_, POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
            return fail(Error::Io), -1;
    }
    error_ = Error::None;
    // With the default queue, 2000 waiting bytes are reported as 512; the rest show up in later
    // calls.
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), inQueue_));
}

// ---- the pseudo-terminal ----

PseudoTerminal::~PseudoTerminal() {
    close();
}

lnk::Result PseudoTerminal::fail(lnk::Result r, const std::string& why) {
    result_ = r;
    error_ = why;
    return r;
}

bool PseudoTerminal::open() {
    close();
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        if (master >= 0) ::close(master);
        fail(lnk::Result::CannotOpen, "no pseudo-terminal to be had");
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        if (slave >= 0) ::close(slave);
        ::close(master);
        fail(lnk::Result::CannotOpen, "the pseudo-terminal cannot be set up");
        return false;
    }
    // Raw both ways until the port that opens the other side sets its own modes.
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    master_ = master;
    slave_ = slave;
    path_ = name;
    fail(lnk::Result::Ok, "no error");
    return true;
}

void PseudoTerminal::close() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    path_.clear();
}

std::size_t PseudoTerminal::read(void* buffer, std::size_t n, double seconds) {
    if (master_ < 0) return fail(lnk::Result::NotOpen, "not open"), 0;
    auto* p = static_cast<unsigned char*>(buffer);
    const auto deadline = deadlineAfter(seconds);
    std::size_t done = 0;
    while (done < n) {
        pollfd pfd{master_, POLLIN, 0};
        const int r = ::poll(&pfd, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (pfd.revents & (POLLERR | POLLNVAL)))
            return fail(lnk::Result::Gone, "pseudo-terminal failed"), done;
        if (r == 0) return fail(lnk::Result::Timeout, "time-out"), done;
        const ssize_t got = ::read(master_, p + done, n - done);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return fail(lnk::Result::Gone, "pseudo-terminal failed"), done;
        done += static_cast<std::size_t>(got);
    }
    fail(lnk::Result::Ok, "no error");
    return done;
}

std::size_t PseudoTerminal::write(const void* data, std::size_t n, double seconds) {
    if (master_ < 0) return fail(lnk::Result::NotOpen, "not open"), 0;
    const auto* p = static_cast<const unsigned char*>(data);
    const auto deadline = deadlineAfter(seconds);
    std::size_t done = 0;
    while (done < n) {
        pollfd pfd{master_, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, msLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || (pfd.revents & (POLLERR | POLLNVAL)))
            return fail(lnk::Result::Gone, "pseudo-terminal failed"), done;
        if (r == 0) return fail(lnk::Result::Timeout, "time-out"), done;
        const ssize_t w = ::write(master_, p + done, n - done);
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w < 0) return fail(lnk::Result::Gone, "pseudo-terminal failed"), done;
        done += static_cast<std::size_t>(w);
    }
    fail(lnk::Result::Ok, "no error");
    return done;
}

int PseudoTerminal::bytesWaiting() {
    if (master_ < 0) return fail(lnk::Result::NotOpen, "not open"), -1;
    int n = 0;
    if (::ioctl(master_, FIONREAD, &n) != 0) return fail(lnk::Result::Gone, "failed"), -1;
    fail(lnk::Result::Ok, "no error");
    return n;
}

bool PseudoTerminal::flushInput() {
    if (master_ < 0) return fail(lnk::Result::NotOpen, "not open"), false;
    // The master side has no queue of its own to flush: read what waits.
    unsigned char sink[256];
    for (int n = bytesWaiting(); n > 0; n = bytesWaiting())
        if (::read(master_, sink, std::min<std::size_t>(sizeof sink, n)) <= 0) break;
    return result_ == lnk::Result::Ok;
}

bool PseudoTerminal::flushOutput() {
    if (master_ < 0) return fail(lnk::Result::NotOpen, "not open"), false;
    fail(lnk::Result::Ok, "no error");
    return true;
}

} // namespace serial
