#pragma once
// Byte links: one small interface for whatever carries the controller's bytes (a serial port, the
// master side of a pseudo-terminal, an in-memory pair in tests), so that the code speaking a
// protocol never knows which it has. Every wait has a time limit; a link that went away says so
// at once instead of timing out.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lnk {

// The outcome of a link's last call.
enum class Result {
    Ok,
    Timeout,    // the time allowed passed before all bytes went or came
    Gone,       // the device failed or vanished, or the other end was closed
    NotOpen,    // the call needs an open link
    CannotOpen, // open() failed; errorText() says why
};

class ByteLink {
  public:
    virtual ~ByteLink() = default;

    // Opens (again) what the link names; false with errorText() saying why. Unread bytes of an
    // earlier opening are gone.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // What the link is, for messages ("/dev/ttyUSB0").
    virtual std::string name() const = 0;

    // Reads n bytes, waiting at most `seconds` for them all; returns the number read (fewer on a
    // time-out or a failure, as result() tells).
    virtual std::size_t read(void* buffer, std::size_t n, double seconds) = 0;
    // Writes all n bytes unless `seconds` pass or the link fails; returns the number written.
    virtual std::size_t write(const void* data, std::size_t n, double seconds) = 0;
    // Bytes received and not yet read; -1 when not open or gone.
    virtual int bytesWaiting() = 0;
    virtual bool flushInput() = 0;
    virtual bool flushOutput() = 0;

    virtual Result result() const = 0;
    // A short English text for the last failure, for logs and the status line.
    virtual std::string errorText() const = 0;

    // The time limit of the calls below, which have none of their own (3 s unless set).
    void setTimeout(double seconds) { timeout_ = seconds > 0 ? seconds : 0.0; }
    double timeout() const { return timeout_; }
    std::size_t read(void* buffer, std::size_t n) { return read(buffer, n, timeout_); }
    std::size_t write(const void* data, std::size_t n) { return write(data, n, timeout_); }
    std::size_t write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    bool writeByte(unsigned char b) { return write(&b, 1) == 1; }

  private:
    double timeout_ = 3.0;
};

// Two ends joined in memory: what one end writes, the other reads. For tests that only need
// bytes, such as the link faults of a protocol.
//
// One end may be served inline instead: what the other end writes is handed to a function on
// the writing thread, and what it returns is the answer, there before the write returns. A
// device played that way needs no thread of its own, and a read of the served end's peer never
// waits, since no byte can come later than the write that asked for it; a test that runs a link
// on a virtual clock then spends no real time on answers that do not come.
class MemoryPair {
  public:
    using Server = std::function<std::string(const std::string& received)>;

    MemoryPair();
    ~MemoryPair();
    MemoryPair(const MemoryPair&) = delete;
    MemoryPair& operator=(const MemoryPair&) = delete;

    // The two ends; each must be opened before use. They live as long as the pair.
    ByteLink& a();
    ByteLink& b();
    // Makes end b a device served inline (nullptr: a plain end again).
    void serveB(Server server);
    // Pulls the plug: both ends fail as gone, and opening fails, until plugIn().
    void unplug();
    void plugIn();

    // Each end as a link of its own, for code that owns the link it talks through; the pair
    // must outlive it.
    std::unique_ptr<ByteLink> handA();
    std::unique_ptr<ByteLink> handB();

  private:
    struct Shared;
    class End;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<End> a_, b_;
};

} // namespace lnk
