#pragma once
// RS-232 ports over termios: the controller link and the second serial port open a port by its
// number, talk raw 8N1 bytes with a read time-out, and never hang on a port that is busy,
// absent or gone.
//
// Port number N names the device given for N in serialports.ini of the program folder
// (section [Ports], key N, e.g. "1 = /dev/ttyUSB0"); without such a line it is /dev/ttyS(N-1).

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

class Port {
  public:
    // The read queue the program asks for. Linux sets no per-port driver queues (the terminal
    // layer keeps its own 4 KiB buffer), so bytesWaiting() reports at most this many bytes,
    // which keeps a caller that sizes its buffer by the queue within that buffer.
    static constexpr std::size_t kDefaultQueue = 512;

    Port() = default;
    ~Port();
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
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& device() const { return device_; }

    // Time-out of read() and write() in seconds (default 3 s, the controller link's).
    void setTimeout(double seconds);
    double timeout() const { return timeout_; }

    bool flushInput();
    bool flushOutput();

    // Writes all bytes unless the time-out passes or the port fails; returns the number written.
    std::size_t write(const void* data, std::size_t n);
    std::size_t write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    bool writeByte(unsigned char b) { return write(&b, 1) == 1; }

    // Reads n bytes, waiting at most the time-out for them all; returns the number read (fewer
    // on a time-out or a failure; lastError() tells which).
    std::size_t read(void* buffer, std::size_t n);

    // Bytes received and not yet read, at most the read queue; -1 when the port is not open
    // or the device failed.
    int bytesWaiting();

    // The outcome of the last call: None after success, Timeout, Io, NotOpen, ...
    Error lastError() const { return error_; }

    // For poll()-based callers such as a benchmark; -1 when closed.
    int fd() const { return fd_; }

  private:
    Error fail(Error e);

    int fd_ = -1;
    std::string device_;
    double timeout_ = 3.0;
    std::size_t inQueue_ = kDefaultQueue;
    std::size_t outQueue_ = kDefaultQueue;
    Error error_ = Error::None;
};

} // namespace serial
