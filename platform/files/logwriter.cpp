#include "platform/files/logwriter.h"

#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fs {
namespace {

enum Kind : int { kOpen, kLine, kClose, kFlush };

// Room kept beside the lines for opens, closes and flushes, so a queue full of lines never
// loses one of them.
constexpr std::size_t kControlRoom = 64;

// Without a wake-up the writer still looks every so often: lines below the wake-up mark wait
// at most this long, and a wake-up lost to a race costs no more.
constexpr auto kLookOpen = std::chrono::milliseconds(100);
constexpr auto kLookIdle = std::chrono::milliseconds(1000);

std::size_t powerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

std::string systemText(int error) {
    char buf[256];
    // The GNU strerror_r returns its text, which need not be in buf.
    return ::strerror_r(error, buf, sizeof buf);
}

// Appends the text with CR LF after it; a line feed inside becomes CR LF as well.
void appendLine(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    out += "\r\n";
}

} // namespace

struct LogWriter::Command {
    int kind = kLine;
    int log = 0;
    std::string_view a; // line, or path
    std::string_view b; // header
    LogOptions options;
    std::uint64_t ticket = 0;
};

struct LogWriter::Slot {
    std::atomic<std::size_t> seq{0};
    int kind = kLine;
    int log = 0;
    std::string a, b; // cleared, never freed: after the first lines no append allocates
    LogOptions options;
    std::uint64_t ticket = 0;
};

// The files, known to the writer's thread only.
struct LogWriter::Files {
    struct File {
        std::string path; // as given
        int fd = -1;
        std::uint64_t size = 0; // on disk
        std::uint64_t maxBytes = 0;
        std::string pending;  // lines not yet written
        bool writing = false; // false once the log has stopped (failed or full)
    };
    std::unordered_map<int, File> open;
    std::vector<LogFault> faults; // told after the batch, in order
    bool dropsTold = false;
    std::string firstDroppedPath;

    void fault(LogFault::Kind kind, const File& f, int error = 0) {
        faults.push_back({kind, f.path, error ? systemText(error) : std::string(), 0});
    }

    void add(File& f, std::string_view text) {
        if (!f.writing) return;
        const std::size_t before = f.pending.size();
        appendLine(f.pending, text);
        if (f.maxBytes != 0 && f.size + f.pending.size() > f.maxBytes) {
            f.pending.resize(before);
            f.writing = false;
            fault(LogFault::Kind::SizeLimit, f);
        }
    }

    void write(File& f) {
        if (f.pending.empty()) return;
        std::string_view bytes = f.pending;
        while (!bytes.empty()) {
            const ssize_t n = ::write(f.fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int error = errno;
                if (f.writing) fault(LogFault::Kind::Write, f, error);
                f.writing = false;
                break;
            }
            f.size += static_cast<std::uint64_t>(n);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        f.pending.clear();
    }

    void openFile(int id, std::string_view path, std::string_view header, LogOptions options) {
        File& f = open[id];
        f.path = path;
        f.maxBytes = options.maxBytes;
        f.fd = ::open(resolve(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (f.fd < 0) {
            fault(LogFault::Kind::Open, f, errno);
            return;
        }
        struct stat st;
        if (::fstat(f.fd, &st) != 0) {
            fault(LogFault::Kind::Open, f, errno);
            ::close(f.fd);
            f.fd = -1;
            return;
        }
        f.size = static_cast<std::uint64_t>(st.st_size);
        f.writing = true;
        if (!header.empty() && (f.size == 0 || options.headerOnReopen)) add(f, header);
    }

    void closeFile(int id) {
        const auto it = open.find(id);
        if (it == open.end()) return;
        File& f = it->second;
        if (f.fd >= 0) {
            write(f);
            if (::close(f.fd) != 0) fault(LogFault::Kind::Close, f, errno);
        }
        open.erase(it);
    }

    void writeAll() {
        for (auto& [id, f] : open)
            if (f.fd >= 0) write(f);
    }
};

LogWriter::LogWriter(FaultHandler onFault, std::size_t queueLines)
    : onFault_(std::move(onFault)), lineCapacity_(queueLines == 0 ? 1 : queueLines) {
    const std::size_t slots = powerOfTwoAtLeast(lineCapacity_ + kControlRoom);
    mask_ = slots - 1;
    slots_ = std::make_unique<Slot[]>(slots);
    for (std::size_t i = 0; i < slots; ++i)
        slots_[i].seq.store(i, std::memory_order_relaxed);
    thread_ = std::thread([this] { run(); });
}

LogWriter::~LogWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wakeUp_.notify_one();
    thread_.join();
}

// Entries between the writer's place and `tail`; a tail read before the writer moved past it
// counts as empty.
std::size_t LogWriter::queued(std::size_t tail) const {
    const std::size_t head = head_.load(std::memory_order_acquire);
    return tail > head ? tail - head : 0;
}

// A bounded queue of many producers and one consumer: each slot's sequence number says whose
// turn it is, so a producer only ever claims a slot with one compare-and-swap and never waits.
bool LogWriter::push(const Command& c, bool isLine) {
    std::size_t pos = tail_.load(std::memory_order_relaxed);
    if (isLine && queued(pos) >= lineCapacity_) return false;
    Slot* slot = nullptr;
    for (;;) {
        slot = &slots_[pos & mask_];
        const std::size_t seq = slot->seq.load(std::memory_order_acquire);
        const auto diff = static_cast<std::ptrdiff_t>(seq - pos);
        if (diff == 0) {
            if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
        } else if (diff < 0) {
            return false; // full
        } else {
            pos = tail_.load(std::memory_order_relaxed);
        }
    }
    slot->kind = c.kind;
    slot->log = c.log;
    slot->a.assign(c.a);
    slot->b.assign(c.b);
    slot->options = c.options;
    slot->ticket = c.ticket;
    slot->seq.store(pos + 1, std::memory_order_release);
    return true;
}

void LogWriter::pushControl(const Command& c) {
    // The control room is only ever short behind a disk that has stalled for dozens of opens
    // and closes; it is not left behind for that.
    while (!push(c, false))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The tick's side never takes the lock, so its wake-up can fall between the writer's look at
// the flag and its sleep; the writer then comes at its next look. A caller that waits for the
// writer takes the lock, which closes that gap.
void LogWriter::wake(bool fromCaller) {
    const bool asked = wakeAsked_.exchange(true, std::memory_order_acq_rel);
    if (fromCaller) {
        { std::lock_guard lock(mutex_); }
        wakeUp_.notify_one();
    } else if (!asked) {
        wakeUp_.notify_one();
    }
}

LogId LogWriter::open(std::string_view path, std::string_view header, LogOptions options) {
    const int id = nextLog_.fetch_add(1, std::memory_order_relaxed);
    pushControl({kOpen, id, path, header, options, 0});
    wake(false);
    return LogId{id};
}

bool LogWriter::append(LogId log, std::string_view line) {
    if (!log) return false;
    if (!push({kLine, log.value, line, {}, {}, 0}, true)) {
        if (dropped_.fetch_add(1, std::memory_order_relaxed) == 0) {
            int none = 0;
            firstDropped_.compare_exchange_strong(none, log.value, std::memory_order_relaxed);
        }
        wake(false);
        return false;
    }
    // A quarter full: the writer is asked to come now rather than at its next look.
    if (queued(tail_.load(std::memory_order_relaxed)) > lineCapacity_ / 4) wake(false);
    return true;
}

void LogWriter::close(LogId log) {
    if (!log) return;
    pushControl({kClose, log.value, {}, {}, {}, 0});
    wake(false);
}

void LogWriter::flush() {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++flushAsked_;
    }
    pushControl({kFlush, 0, {}, {}, {}, ticket});
    wake(true);
    std::unique_lock lock(mutex_);
    flushed_.wait(lock, [&] { return flushDone_ >= ticket; });
}

bool LogWriter::drain(Files& files) {
    bool worked = false;
    std::uint64_t ticket = 0;
    std::size_t h = head_.load(std::memory_order_relaxed);
    for (;;) {
        Slot& s = slots_[h & mask_];
        if (s.seq.load(std::memory_order_acquire) != h + 1) break;
        worked = true;
        switch (s.kind) {
        case kOpen:
            files.openFile(s.log, s.a, s.b, s.options);
            break;
        case kLine:
            if (const auto it = files.open.find(s.log); it != files.open.end())
                files.add(it->second, s.a);
            break;
        case kClose:
            files.closeFile(s.log);
            break;
        case kFlush:
            ticket = std::max(ticket, s.ticket);
            break;
        }
        // A dropped line's path is taken while its log is still known.
        if (files.firstDroppedPath.empty())
            if (const int d = firstDropped_.load(std::memory_order_relaxed); d != 0)
                if (const auto it = files.open.find(d); it != files.open.end())
                    files.firstDroppedPath = it->second.path;
        s.a.clear();
        s.b.clear();
        s.seq.store(h + mask_ + 1, std::memory_order_release);
        head_.store(++h, std::memory_order_release);
        // Long batches are written as they go, so pending text stays small.
        if ((h & 1023) == 0) files.writeAll();
    }
    files.writeAll();
    const std::uint64_t dropped = dropped_.load(std::memory_order_relaxed);
    if (!files.dropsTold && dropped > 0) {
        files.dropsTold = true;
        files.faults.push_back(
            {LogFault::Kind::QueueFull, files.firstDroppedPath, std::string(), dropped});
    }
    if (onFault_)
        for (const LogFault& f : files.faults)
            onFault_(f);
    files.faults.clear();
    if (ticket != 0) {
        {
            std::lock_guard lock(mutex_);
            flushDone_ = std::max(flushDone_, ticket);
        }
        flushed_.notify_all();
    }
    return worked;
}

void LogWriter::run() {
    Files files;
    for (;;) {
        wakeAsked_.store(false, std::memory_order_release);
        if (drain(files)) continue;
        std::unique_lock lock(mutex_);
        if (stop_) {
            // What came before the stop and after the last look.
            lock.unlock();
            while (drain(files)) {
            }
            break;
        }
        wakeUp_.wait_for(lock, files.open.empty() ? kLookIdle : kLookOpen,
                         [&] { return stop_ || wakeAsked_.load(std::memory_order_acquire); });
    }
    while (!files.open.empty())
        files.closeFile(files.open.begin()->first);
    if (onFault_)
        for (const LogFault& f : files.faults)
            onFault_(f);
}

} // namespace fs
