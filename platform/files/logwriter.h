#pragma once
// Log files written on a thread of their own, so that the measurement tick hands over a line
// and goes on: lines go through a bounded queue, which drops and counts lines when it is full
// rather than wait. One writer serves any number of logs, each in the order its lines came.
//
// Every line ends in CR LF. A new (or empty) file starts with the log's header; an existing
// file is appended to without a second header unless the program asks for one. A log may have
// a size limit. Every write and close is checked; a failure is told once per log and kind
// through the owner's fault handler, which runs on the writer's thread and never on the
// caller's (post it on to the thread that shows it, e.g. with ui::loop::postCall).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace fs {

struct LogFault {
    enum class Kind {
        Open,      // the file could not be opened or created; the log writes nothing
        Write,     // a write failed (disk full, file-size limit, I/O error); the log stops
        Close,     // closing failed: the last lines may not be on disk
        SizeLimit, // a line would take the file past its limit; the log stops before it
        QueueFull  // the queue was full and lines were dropped (told once per writer)
    };
    Kind kind = Kind::Open;
    std::string path;          // the path as the program gave it
    std::string reason;        // the system's text for the failure, where it gave one
    std::uint64_t dropped = 0; // QueueFull: lines dropped until it was told
};

// A log of a writer; 0 is no log. Handles are not reused within a writer's life.
struct LogId {
    int value = 0;
    explicit operator bool() const { return value != 0; }
};

struct LogOptions {
    std::uint64_t maxBytes = 0;  // the file's size limit in bytes; 0 for none
    bool headerOnReopen = false; // write the header also on a file that has lines
};

class LogWriter {
  public:
    using FaultHandler = std::function<void(const LogFault&)>;
    static constexpr std::size_t kDefaultQueueLines = 4096;

    explicit LogWriter(FaultHandler onFault = {}, std::size_t queueLines = kDefaultQueueLines);
    // Writes what is queued, closes every log still open and ends the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // open, append and close never wait for the disk: the file is opened, written and closed
    // on the writer's thread, in the order of the calls. `path` is a stored or native path;
    // `header` is written as it stands with CR LF after it (empty: no header).
    LogId open(std::string_view path, std::string_view header, LogOptions options = {});
    // One line without its line end. False when the line was dropped (queue full, no log).
    bool append(LogId log, std::string_view line);
    // Writes the log's last lines and closes the file.
    void close(LogId log);

    // Waits until everything queued before the call is on its way to disk (written to the file
    // or failed). Not for the tick's thread.
    void flush();

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

  private:
    struct Command;
    struct Slot;
    struct Files;

    bool push(const Command& command, bool isLine);
    void pushControl(const Command& command);
    std::size_t queued(std::size_t tail) const;
    void wake(bool fromCaller);
    void run();
    bool drain(Files& files);

    FaultHandler onFault_;
    std::size_t lineCapacity_;
    std::size_t mask_;
    std::unique_ptr<Slot[]> slots_;
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::atomic<std::size_t> head_{0}; // written by the writer's thread only
    alignas(64) std::atomic<std::uint64_t> dropped_{0};
    std::atomic<int> firstDropped_{0}; // the log of the first dropped line
    std::atomic<int> nextLog_{1};
    std::atomic<bool> wakeAsked_{false};
    std::atomic<bool> stop_{false};

    std::mutex mutex_; // only for sleeping and for flush's answer, never around a file call
    std::condition_variable wakeUp_;
    std::condition_variable flushed_;
    std::uint64_t flushAsked_ = 0; // under mutex_
    std::uint64_t flushDone_ = 0;  // under mutex_
    std::thread thread_;
};

} // namespace fs
