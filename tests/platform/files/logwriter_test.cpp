/*
 * Checks fs::LogWriter against real files: test threads queue lines, the writer's own thread
 * writes them, and the tests compare the bytes on disk and the faults told. The fault handlers
 * capture a pointer to their collector, so the collector is declared before the writer and
 * outlives it. Since append() only queues a line, files and fault lists are read after flush() or
 * after the writer's end. Full disks and stalls are brought about with /dev/full, a process
 * file-size limit and a handler that blocks.
 */
#include "platform/files/logwriter.h"

#include "platform/files/temp_folder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Kind = fs::LogFault::Kind;

// Collects what the writer tells, and notes that it is never told on the caller's thread.
class Faults {
  public:
    fs::LogWriter::FaultHandler handler() {
        // Runs on whichever thread reports the fault, hence the lock; the captured pointer means
        // this object must not move or die while the writer lives.
        return [this](const fs::LogFault& f) {
            std::lock_guard lock(mutex_);
            faults_.push_back(f);
            // Sticky: one report on the constructing thread is enough to keep it true.
            onCallersThread_ = onCallersThread_ || std::this_thread::get_id() == caller_;
        };
    }
    std::vector<fs::LogFault> all() {
        std::lock_guard lock(mutex_);
        return faults_;
    }
    std::vector<Kind> kinds() {
        // No lock is taken here, because all() takes the mutex itself and std::mutex cannot be
        // locked twice by one thread.
        std::vector<Kind> out;
        for (const auto& f : all())
            out.push_back(f.kind);
        return out;
    }
    bool onCallersThread() {
        std::lock_guard lock(mutex_);
        return onCallersThread_;
    }

  private:
    std::mutex mutex_;
    std::vector<fs::LogFault> faults_;
    // Set when the object is built, so it must be built on the thread that goes on to use the
    // writer.
    std::thread::id caller_ = std::this_thread::get_id();
    bool onCallersThread_ = false;
};

// Appends and, when the small queue is full, tries again rather than lose the line.
void put(fs::LogWriter& writer, fs::LogId log, const std::string& line) {
    while (!writer.append(log, line))
        std::this_thread::yield();
}

// The expected file content for lines from up to but not including to: numbered("t", 0, 2) gives
// "t0\r\nt1\r\n".
std::string numbered(const char* prefix, int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i)
        out += prefix + std::to_string(i) + "\r\n";
    return out;
}

TEST(LogWriter, EachLogKeepsItsOrderWithCrLfWhileTwoThreadsWrite) {
    TempFolder folder;
    Faults faults;
    {
        // A queue of 64 against 6000 lines makes refusals likely, so the retry in put() gets used.
        // The inner scope ends the writer before the files are read.
        fs::LogWriter writer(faults.handler(), 64);
        const fs::LogId tick = writer.open(folder / "tick.log", "Time;RPM");
        const fs::LogId main = writer.open(folder / "main.log", "");
        std::thread other([&] {
            for (int i = 0; i < 3000; ++i)
                put(writer, tick, "t" + std::to_string(i));
        });
        for (int i = 0; i < 3000; ++i)
            put(writer, main, "m" + std::to_string(i));
        // A line feed inside a line is expected to come out as CR LF too, so this one append gives
        // two lines in the file.
        put(writer, main, "two\nlines");
        other.join();
        writer.close(main);
        // The tick's log is closed by the writer's end, with every line written.
    }
    EXPECT_EQ(folder.read("tick.log"), "Time;RPM\r\n" + numbered("t", 0, 3000));
    EXPECT_EQ(folder.read("main.log"), numbered("m", 0, 3000) + "two\r\nlines\r\n");
    // Refused lines were tried again; being refused at all is told at most once.
    const auto kinds = faults.kinds();
    // Whether the queue ever fills depends on thread timing, so both no fault and a single
    // QueueFull are right.
    EXPECT_LE(kinds.size(), 1u);
    for (const Kind k : kinds)
        EXPECT_EQ(k, Kind::QueueFull);
}

TEST(LogWriter, AnExistingFileGetsNoSecondHeaderUnlessAsked) {
    TempFolder folder;
    // The file exists but holds nothing, so it still has to get its header.
    folder.write("empty.log", "");
    Faults faults;
    fs::LogWriter writer(faults.handler());
    // One open-to-close run on a file. The flush makes the line visible on disk before the next
    // session reopens the same file.
    auto session = [&](const char* name, const char* line, bool headerOnReopen) {
        // A first option of 0 sets no size limit: all lines of these sessions are expected in the
        // file.
        const fs::LogId log = writer.open(folder / name, "H1;H2", {0, headerOnReopen});
        writer.append(log, line);
        writer.close(log);
        writer.flush();
    };
    session("run.log", "1", false);
    session("run.log", "2", false);
    session("run.log", "3", true);
    session("empty.log", "1", false);
    EXPECT_EQ(folder.read("run.log"), "H1;H2\r\n1\r\n2\r\nH1;H2\r\n3\r\n");
    EXPECT_EQ(folder.read("empty.log"), "H1;H2\r\n1\r\n");
    EXPECT_TRUE(faults.all().empty());
}

TEST(LogWriter, TheSizeLimitKeepsWholeLinesAndIsToldOnce) {
    TempFolder folder;
    folder.write("old.log", "H\r\n1\r\n");
    Faults faults;
    fs::LogWriter writer(faults.handler());
    // Limits that count the header, and the lines already in a reopened file.
    const fs::LogId fresh = writer.open(folder / "new.log", "H", {3 + 2 * 4});
    // The old file already holds 6 bytes, so a limit of 10 leaves room for "10\r\n" alone. The new
    // file's 11 bytes are 3 for the header and two lines of 4.
    const fs::LogId reopened = writer.open(folder / "old.log", "H", {6 + 4});
    for (const char* line : {"10", "20", "30", "40"}) {
        writer.append(fresh, line);
        writer.append(reopened, line);
        // Flushing in each round fixes the order of the faults: old.log overflows at "20", new.log
        // not before "30". The "40" overflows both again and must not be told a second time.
        writer.flush();
    }
    EXPECT_EQ(folder.read("new.log"), "H\r\n10\r\n20\r\n");
    EXPECT_EQ(folder.read("old.log"), "H\r\n1\r\n10\r\n");
    const auto told = faults.all();
    ASSERT_EQ(told.size(), 2u);
    for (const auto& f : told)
        EXPECT_EQ(f.kind, Kind::SizeLimit);
    EXPECT_EQ(told[0].path, folder / "old.log");
    EXPECT_EQ(told[1].path, folder / "new.log");
    EXPECT_FALSE(faults.onCallersThread());
}

// A file-size limit of the process makes the writes fail half-way, as a full disk does.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. It is ignored before the limit is set,
        // so that an oversized write returns an error instead.
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Only the soft limit is lowered; with the hard limit kept, an unprivileged process can
        // raise it again in the destructor. The limit holds for the whole process, and so for the
        // writer's thread.
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // Put back after the limit, so no write can meet the low limit with the default action in
        // force.
        std::signal(SIGXFSZ, old_);
    }

  private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

TEST(LogWriter, AFailingDiskIsToldOnceAndTheTickGoesOn) {
    TempFolder folder;
    // Creates taken.log as a folder, which makes opening a log of that name fail.
    folder.write("taken.log/inside", "kept");
    Faults faults;
    {
        fs::LogWriter writer(faults.handler());
        const fs::LogId taken = writer.open(folder / "taken.log", "H"); // a folder in its place
        const fs::LogId full = writer.open("/dev/full", "H");           // a full disk
        for (int i = 0; i < 5; ++i) {
            // True means the line was queued, not that it reached the disk, so a failed log still
            // accepts lines.
            EXPECT_TRUE(writer.append(taken, "line"));
            EXPECT_TRUE(writer.append(full, "line"));
            writer.flush();
        }
        writer.close(taken);
        writer.close(full);
        writer.flush();
        {
            const FileSizeLimit limit(100);
            const fs::LogId log = writer.open(folder / "limited.log", "H");
            for (int i = 0; i < 20; ++i) {
                writer.append(log, "a line of twenty b.");
                writer.flush();
            }
            writer.close(log);
            writer.flush();
        }
    }
    // The order follows the queue: in the first round taken.log fails before /dev/full does, and
    // limited.log is opened only after both are closed.
    EXPECT_EQ(faults.kinds(), (std::vector<Kind>{Kind::Open, Kind::Write, Kind::Write}));
    const auto told = faults.all();
    EXPECT_EQ(told[0].path, folder / "taken.log");
    EXPECT_EQ(told[1].path, "/dev/full");
    EXPECT_EQ(told[2].path, folder / "limited.log");
    for (const auto& f : told)
        EXPECT_FALSE(f.reason.empty()) << f.path;
    EXPECT_EQ(folder.read("taken.log/inside"), "kept");
    // What fitted under the limit is there, the rest is not.
    const std::string limited = folder.read("limited.log");
    // The part of the fifth line that fitted stays in the file; it is not taken back.
    EXPECT_EQ(limited.size(), 100u);
    EXPECT_EQ(limited.substr(0, 24), "H\r\na line of twenty b.\r\n");
    EXPECT_FALSE(faults.onCallersThread());
}

// A fault handler that holds the writer's thread until released stands in for a disk that
// has stalled: meanwhile the queue fills.
class StalledWriter {
  public:
    fs::LogWriter::FaultHandler handler() {
        return [this](const fs::LogFault& f) {
            std::unique_lock lock(mutex_);
            faults_.push_back(f);
            // Other faults are only recorded; blocking on QueueFull as well would hang the flush()
            // that follows release().
            if (f.kind != Kind::Open) return;
            stalled_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so the test can still call waitStalled(), release() and
            // faults() while the writer's thread is held here.
            changed_.wait(lock, [&] { return !stalled_; });
        };
    }
    void waitStalled() {
        std::unique_lock lock(mutex_);
        // Returns once the handler is blocked, which means the writer takes nothing more from its
        // queue until release().
        changed_.wait(lock, [&] { return stalled_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        stalled_ = false;
        // One condition variable serves both waits, which have opposite conditions, so all waiters
        // are woken and each checks its own.
        changed_.notify_all();
    }
    std::vector<fs::LogFault> faults() {
        std::lock_guard lock(mutex_);
        return faults_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stalled_ = false;
    std::vector<fs::LogFault> faults_;
};

TEST(LogWriter, AFullQueueDropsAndCountsLinesAndIsToldOnce) {
    TempFolder folder;
    folder.write("stall/x", "");
    StalledWriter stall;
    fs::LogWriter writer(stall.handler(), 8);
    const fs::LogId log = writer.open(folder / "run.log", "");
    int accepted = 0, refused = 0, line = 0;
    for (int round = 0; round < 2; ++round) {
        writer.open(folder / "stall", ""); // fails, and its telling holds the writer
        stall.waitStalled();
        // The first round offers 13 lines to 8 free places and refuses 5; the second offers 18 and
        // refuses 10. The refused numbers are used up too, so the second round starts at 13.
        for (int i = 0; i < 8 + 5 * (round + 1); ++i)
            (writer.append(log, std::to_string(line++)) ? accepted : refused)++;
        stall.release();
        // Empties the queue and sees the handler return, so the next round starts with all 8
        // places free.
        writer.flush();
    }
    EXPECT_EQ(accepted, 16);
    EXPECT_EQ(refused, 15);
    EXPECT_EQ(writer.dropped(), 15u);
    writer.close(log);
    writer.flush();
    // Lines 0-7 and 13-20 went through, in order.
    EXPECT_EQ(folder.read("run.log"), numbered("", 0, 8) + numbered("", 13, 21));
    const auto told = stall.faults();
    std::vector<Kind> kinds;
    for (const auto& f : told)
        kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Open, Kind::QueueFull, Kind::Open}));
    EXPECT_EQ(told[1].path, folder / "run.log");
    // The fault carries the count at the time it was told, the first round's 5. The 10 refusals of
    // the second round show only in dropped().
    EXPECT_EQ(told[1].dropped, 5u);
}

} // namespace
