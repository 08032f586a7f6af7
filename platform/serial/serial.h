#pragma once
// RS-232 ports over termios: the controller link and the second serial port open a port by its
// number, talk raw 8N1 bytes with a read time-out, and never hang on a port that is busy,
// absent or gone. A port is a byte link; so is the master side of a pseudo-terminal, which plays
// a device to a port opened on its other side.
//
// Port number N names the device given for N in serialports.ini of the program folder
// (section [Ports], key N, e.g. "1 = /dev/ttyUSB0"); without such a line it is /dev/ttyS(N-1).

#include "platform/link/link.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace serial {

enum class Error {
    None,
    NotFound,     // no such device (or the port number names nothing)
    Busy,         // another program (or another Port object) holds the device
    NoPermission, // the device exists but may not be opened
    NotATerminal, // the path is not a serial device
    BadSetting,   // an unsupported baud rate or port number
    NotOpen,      // the call needs an open port
    Timeout,      // the time-out passed before all bytes went or came
    Io            // the device failed or vanished (unplugged adapter, closed pseudo-terminal)
};

// A short English text for logs and messages.
const char* errorText(Error e);

// The device path of port number N (N >= 1), or "" for a number below 1.
std::string devicePath(int portNumber);

class Port : public lnk::ByteLink {
  public:
    // The read queue the program asks for. Linux sets no per-port driver queues (the terminal
    // layer keeps its own 4 KiB buffer), so bytesWaiting() reports at most this many bytes,
    // which keeps a caller that sizes its buffer by the queue within that buffer.
    static constexpr std::size_t kDefaultQueue = 512;

    Port() = default;
    // A port that open() opens: port number N at the baud rate.
    Port(int portNumber, int baud);
    ~Port() override;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    Port(Port&& other) noexcept;
    Port& operator=(Port&& other) noexcept;

    // Opens port number N at the baud rate (38400 and 9600 are the ones the bench uses; the
    // usual rates from 1200 to 115200 are accepted), 8 data bits, no parity, 1 stop bit, no
    // flow control, raw bytes. Both queues are flushed. A port already open is closed first.
    Error open(int portNumber, int baud, std::size_t inQueue = kDefaultQueue,
               std::size_t outQueue = kDefaultQueue);
    Error openDevice(const std::string& path, int baud, std::size_t inQueue = kDefaultQueue,
                     std::size_t outQueue = kDefaultQueue);
    // Names the port that open() opens, without opening it.
    void setPort(int portNumber, int baud) {
        portNumber_ = portNumber;
        baud_ = baud;
    }
    // Opens again the port or device of the last open (or of the constructor or setPort).
    bool open() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    const std::string& device() const { return device_; }
    // The device path, also while closed.
    std::string name() const override;

    // The time-out of the calls without one of their own is the link's (default 3 s, the
    // controller link's): setTimeout() and timeout().
    using lnk::ByteLink::read;
    using lnk::ByteLink::write;

    bool flushInput() override;
    bool flushOutput() override;

    // Writes all bytes unless the time-out passes or the port fails; returns the number written.
    std::size_t write(const void* data, std::size_t n, double seconds) override;

    // Reads n bytes, waiting at most `seconds` for them all; returns the number read (fewer on
    // a time-out or a failure; lastError() tells which). Bytes that trickle in at the line's
    // rate are not taken one wake-up each: once the device has shown that it sends at that
    // rate, the rest cannot all be here sooner than the line carries them, after the bytes
    // last written have gone, so the read sleeps that long before it looks again, and an
    // answer costs one wake-up. A device faster than the line is waited for byte by byte.
    std::size_t read(void* buffer, std::size_t n, double seconds) override;

    // Bytes received and not yet read, at most the read queue; -1 when the port is not open
    // or the device failed.
    int bytesWaiting() override;

    // The outcome of the last call: None after success, Timeout, Io, NotOpen, ...
    Error lastError() const { return error_; }
    lnk::Result result() const override;
    std::string errorText() const override { return serial::errorText(error_); }

    // For poll()-based callers such as a benchmark; -1 when closed.
    int fd() const { return fd_; }

  private:
    using Clock = std::chrono::steady_clock;
    Error fail(Error e);
    Clock::duration lineTime(std::size_t bytes) const;

    int fd_ = -1;
    std::string device_;
    // What open() opens: a port number (0: the path) and its baud rate.
    int portNumber_ = 0;
    std::string path_;
    int baud_ = 38400;
    double byteSeconds_ = 10.0 / 38400; // one byte on the line, start and stop bits included
    Clock::time_point outputGone_{};    // when the bytes written last have left the line
    bool paced_ = false;                // the device sends at the line's rate
    std::size_t inQueue_ = kDefaultQueue;
    std::size_t outQueue_ = kDefaultQueue;
    Error error_ = Error::None;
};

// A pseudo-terminal whose master side is a byte link: the device for a Port that opens
// devicePath(), as a simulated controller or a test plays it. open() makes a new terminal
// (a new devicePath()); the other side stays usable between two openers of it.
class PseudoTerminal : public lnk::ByteLink {
  public:
    PseudoTerminal() = default;
    ~PseudoTerminal() override;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() const override { return master_ >= 0; }
    std::string name() const override { return path_; }
    // The terminal's other side, for Port::openDevice; "" while closed.
    const std::string& devicePath() const { return path_; }

    std::size_t read(void* buffer, std::size_t n, double seconds) override;
    std::size_t write(const void* data, std::size_t n, double seconds) override;
    using lnk::ByteLink::read;
    using lnk::ByteLink::write;
    int bytesWaiting() override;
    bool flushInput() override;
    bool flushOutput() override;
    lnk::Result result() const override { return result_; }
    std::string errorText() const override { return error_; }

  private:
    lnk::Result fail(lnk::Result r, const std::string& why);

    int master_ = -1;
    int slave_ = -1; // held open so that the master never sees a hang-up between openers
    std::string path_;
    lnk::Result result_ = lnk::Result::Ok;
    std::string error_ = "no error";
};

} // namespace serial
