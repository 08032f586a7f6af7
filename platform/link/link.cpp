// The in-memory pair. Waits are on the real clock: a pair's bytes come from another thread of
// the same process, or from an inline server, whose answers never need a wait.
#include "platform/link/link.h"

#include <algorithm>
#include <chrono>

namespace lnk {

namespace {

using Clock = std::chrono::steady_clock;

// A negative limit counts as zero, so the deadline is then the present moment and a wait on it
// ends at once.
Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, seconds)));
}

} // namespace

// One mutex guards all of this and also each end's result_. Both ends hold the state through a
// shared_ptr.
struct MemoryPair::Shared {
    std::mutex m;
    std::condition_variable cv;
    std::deque<unsigned char> toA, toB; // bytes on their way to each end
    bool openA = false, openB = false;
    bool unplugged = false;
    Server serverB; // end b played inline
};

// Both ends run this one class; isA_ picks which queue and which open flag are its own.
class MemoryPair::End : public ByteLink {
  public:
    End(std::shared_ptr<Shared> shared, bool isA) : s_(std::move(shared)), isA_(isA) {}

    bool open() override {
        std::lock_guard lk(s_->m);
        if (s_->unplugged) return fail(Result::CannotOpen), false;
        // Only bytes coming to this end are dropped; what it wrote earlier stays queued for the
        // peer.
        inbox().clear();
        self() = true;
        result_ = Result::Ok;
        return true;
    }
    void close() override {
        std::lock_guard lk(s_->m);
        self() = false;
        s_->cv.notify_all();
    }
    bool isOpen() const override {
        std::lock_guard lk(s_->m);
        return self();
    }
    std::string name() const override { return isA_ ? "memory pair, end a" : "memory pair, end b"; }

    std::size_t read(void* buffer, std::size_t n, double seconds) override {
        auto* p = static_cast<unsigned char*>(buffer);
        // Fixed once for the whole call, so bytes that trickle in do not extend the limit.
        const auto deadline = deadlineAfter(seconds);
        std::unique_lock lk(s_->m);
        if (!usable()) return 0;
        std::size_t done = 0;
        // The peer served inline has answered already: nothing more can come.
        const bool mayWait = !(isA_ && s_->serverB);
        // Each round takes what is queued before looking at the peer, so bytes left by a peer that
        // has since closed can still be read. With n = 5 and 3 bytes queued, the first round takes
        // 3 and waits; when 2 more arrive, the second completes the read with Ok.
        while (true) {
            std::deque<unsigned char>& in = inbox();
            const std::size_t take = std::min(n - done, in.size());
            std::copy_n(in.begin(), take, p + done);
            in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(take));
            done += take;
            if (done == n) return result_ = Result::Ok, done;
            if (!usable()) return done;
            if (!peerOpen()) return fail(Result::Gone), done;
            // The wait releases the lock, so the other end can write meanwhile. It returns false
            // only if the deadline passes with the inbox still empty and the link usable. With an
            // inline server the wait is skipped and a short read times out at once.
            if (!mayWait ||
                !s_->cv.wait_until(lk, deadline, [&] { return !inbox().empty() || !usable(); }))
                if (inbox().empty()) return fail(Result::Timeout), done;
        }
    }

    // The time limit is unnamed because the queues have no size bound, so a write never waits for
    // room.
    std::size_t write(const void* data, std::size_t n, double) override {
        const auto* p = static_cast<const unsigned char*>(data);
        std::unique_lock lk(s_->m);
        if (!usable()) return 0;
        if (!peerOpen()) return fail(Result::Gone), 0;
        if (isA_ && s_->serverB) {
            // The server runs unlocked, so that it may itself use the pair's other calls.
            Server server = s_->serverB;
            // The mutex is not recursive: a server that called back into the pair with it held
            // would deadlock. The copy taken under the lock keeps the running function alive if
            // serveB() replaces it meanwhile.
            lk.unlock();
            // The server is called once per write with exactly that write's bytes; a request sent
            // in two writes reaches it as two calls.
            const std::string answer = server(std::string(p, p + n));
            lk.lock();
            // The answer queues behind bytes end a has not read yet.
            s_->toA.insert(s_->toA.end(), answer.begin(), answer.end());
        } else {
            outbox().insert(outbox().end(), p, p + n);
        }
        s_->cv.notify_all();
        result_ = Result::Ok;
        return n;
    }

    int bytesWaiting() override {
        std::lock_guard lk(s_->m);
        if (!usable()) return -1;
        result_ = Result::Ok;
        return static_cast<int>(inbox().size());
    }
    bool flushInput() override {
        std::lock_guard lk(s_->m);
        if (!usable()) return false;
        inbox().clear();
        result_ = Result::Ok;
        return true;
    }
    bool flushOutput() override {
        std::lock_guard lk(s_->m);
        if (!usable()) return false;
        result_ = Result::Ok; // written bytes are delivered at once: none wait to go
        return true;
    }

    Result result() const override {
        std::lock_guard lk(s_->m);
        return result_;
    }
    // Reads result_ directly, since calling result() here would lock the same mutex twice.
    std::string errorText() const override {
        std::lock_guard lk(s_->m);
        switch (result_) {
        case Result::Ok:
            return "no error";
        case Result::Timeout:
            return "time-out";
        case Result::Gone:
            return "the other end is gone";
        case Result::NotOpen:
            return "not open";
        case Result::CannotOpen:
            return "unplugged";
        }
        return "unknown error";
    }

  private:
    // The queues cross over: one end's outbox is the other's inbox. The references are valid to
    // use only with the lock held.
    std::deque<unsigned char>& inbox() { return isA_ ? s_->toA : s_->toB; }
    std::deque<unsigned char>& outbox() { return isA_ ? s_->toB : s_->toA; }
    bool& self() { return isA_ ? s_->openA : s_->openB; }
    const bool& self() const { return isA_ ? s_->openA : s_->openB; }
    // An inline server stands for an end that is always there.
    bool peerOpen() const { return isA_ ? (s_->openB || s_->serverB) : s_->openA; }

    // With the pair's lock held: open and plugged in, else the result says which not.
    bool usable() {
        // Checked first, so a closed end reports NotOpen even while the pair is unplugged.
        if (!self()) return fail(Result::NotOpen), false;
        if (s_->unplugged) return fail(Result::Gone), false;
        return true;
    }
    void fail(Result r) { result_ = r; }

    std::shared_ptr<Shared> s_;
    const bool isA_;
    Result result_ = Result::Ok;
};

namespace {

// A forwarding handle on an end that the pair owns.
class Hand : public ByteLink {
  public:
    // Dropping the handle does not close the end. The handle keeps its own default timeout, so
    // setTimeout() on it leaves the end's unchanged.
    explicit Hand(ByteLink& end) : end_(end) {}
    bool open() override { return end_.open(); }
    void close() override { end_.close(); }
    bool isOpen() const override { return end_.isOpen(); }
    std::string name() const override { return end_.name(); }
    std::size_t read(void* b, std::size_t n, double s) override { return end_.read(b, n, s); }
    std::size_t write(const void* d, std::size_t n, double s) override {
        return end_.write(d, n, s);
    }
    int bytesWaiting() override { return end_.bytesWaiting(); }
    bool flushInput() override { return end_.flushInput(); }
    bool flushOutput() override { return end_.flushOutput(); }
    Result result() const override { return end_.result(); }
    std::string errorText() const override { return end_.errorText(); }

  private:
    ByteLink& end_;
};

} // namespace

// shared_ is declared before the ends and so is built first, as their constructors need it.
MemoryPair::MemoryPair()
    : shared_(std::make_shared<Shared>()), a_(std::make_unique<End>(shared_, true)),
      b_(std::make_unique<End>(shared_, false)) {}

// Defined here because destroying the unique_ptrs needs End to be a complete type.
MemoryPair::~MemoryPair() = default;

ByteLink& MemoryPair::a() {
    return *a_;
}

ByteLink& MemoryPair::b() {
    return *b_;
}

void MemoryPair::serveB(Server server) {
    std::lock_guard lk(shared_->m);
    shared_->serverB = std::move(server);
    shared_->cv.notify_all();
}

// The open flags stay set, and a blocked read wakes and returns with Gone.
void MemoryPair::unplug() {
    std::lock_guard lk(shared_->m);
    shared_->unplugged = true;
    shared_->toA.clear();
    shared_->toB.clear();
    shared_->cv.notify_all();
}

// Ends that were open work again without a new open(), but the bytes queued at the unplugging are
// lost.
void MemoryPair::plugIn() {
    std::lock_guard lk(shared_->m);
    shared_->unplugged = false;
}

std::unique_ptr<ByteLink> MemoryPair::handA() {
    return std::make_unique<Hand>(*a_);
}

std::unique_ptr<ByteLink> MemoryPair::handB() {
    return std::make_unique<Hand>(*b_);
}

} // namespace lnk
