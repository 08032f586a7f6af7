// The endpoints' socket thread: one poll() over the wake-up descriptor, the listening socket
// and the peer's socket. It reads whatever the peer sends, cuts it into blocks and posts them to
// the owner's event loop; it writes what the send queue holds when the socket takes it. Senders
// on other threads append whole blocks to that queue and try a non-blocking write themselves,
// so a block normally leaves on the sender's own call.
#include "platform/tcp/tcp.h"

#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tcp {

namespace {

using Clock = std::chrono::steady_clock;

// Callers pass errno as an argument straight after the failing call, before another library call
// can overwrite it.
std::string errnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// The port is stored in network byte order, so ntohs() has to run before it is printed.
std::string addressText(const sockaddr_in& a) {
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
}

// Applied to the listening socket when a buffer size is set, and to each peer socket before it is
// used. Results are not checked: a socket that refuses an option still carries the same bytes.
void tune(int fd, const Options& o) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one); // a block goes when sent
    if (o.socketBuffer > 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &o.socketBuffer, sizeof o.socketBuffer);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &o.socketBuffer, sizeof o.socketBuffer);
    }
}

} // namespace

// Serves both roles; server_ selects between a listening socket and repeated connection attempts.
// The owner's thread starts and stops it, the socket thread runs run(), and senders may come from
// other threads. It must be held by a shared_ptr, because post() calls shared_from_this().
class Endpoint : public std::enable_shared_from_this<Endpoint> {
  public:
    ~Endpoint() { stop(); }

    bool startServer(int port, Callbacks cb, const Options& o);
    bool startClient(const std::string& host, int port, Callbacks cb, const Options& o);
    void stop();
    Sent send(const void* data, std::size_t n, double seconds);
    // Atomic, so it can be asked without m_. It is set just after peerFd_ changes, outside the
    // lock, and so can trail it for a moment; send() therefore decides by peerFd_ and not by this
    // flag.
    bool connected() const { return connected_; }
    int port() const { return port_; }
    std::string errorText() const {
        std::lock_guard lk(m_);
        return error_;
    }

  private:
    bool begin(Callbacks cb, const Options& o);
    void run();
    void accept();
    void attempt(Clock::time_point now);
    void finishConnecting();
    void readPeer();
    bool flushLocked();
    void lose(const std::string& why);
    void becameConnected(int fd, const std::string& peer);
    void post(std::function<void(Endpoint&)> fn);
    void wake();

    Callbacks cb_; // owner's thread only
    Options o_;
    // Taken in begin(), on the thread that starts the endpoint; post() sends the callbacks to this
    // loop.
    int loopId_ = 0;
    bool server_ = false;
    sockaddr_in target_{}; // client
    int port_ = 0;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    // Tested inside each posted callback, so one that is already waiting in the owner's loop does
    // nothing once stop() has been called.
    std::atomic<bool> stopped_{false};
    std::atomic<bool> connected_{false};
    // Bytes posted to the owner and not yet worked off. run() stops asking for POLLIN once this
    // reaches receiveQueue.
    std::atomic<std::size_t> undelivered_{0};
    // Used by the client only: the earliest time for the next connect. It gives run() its poll
    // timeout.
    Clock::time_point nextAttempt_{};
    std::string partial_; // received bytes short of a block (socket thread)

    mutable std::mutex m_; // the peer's socket, the send queue, the error text
    std::condition_variable room_;
    // -1 means no socket. With connecting_ set it is a client socket whose connect is still in
    // progress, which send() treats as not connected. While the socket thread runs, that thread
    // alone assigns or closes it, so it may use a copy of the number after letting go of m_.
    int peerFd_ = -1;
    bool connecting_ = false;
    // Whole blocks are appended and bytes are taken off the front as the socket accepts them, so
    // the front may be the tail of a block already partly sent.
    std::string out_;
    std::string error_;
};

// The thread is started last because run() at once reads the options, the descriptors, the target
// and the role. Both start functions therefore fill in their part before calling here. Up to that
// point error_ can be written without m_, as no second thread exists.
bool Endpoint::begin(Callbacks cb, const Options& o) {
    cb_ = std::move(cb);
    o_ = o;
    loopId_ = ui::currentLoopId();
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        error_ = errnoText("eventfd", errno);
        return false;
    }
    quit_ = false;
    stopped_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// On failure the descriptor is closed and errorText() holds the reason. listenFd_ is assigned only
// once the socket is listening.
bool Endpoint::startServer(int port, Callbacks cb, const Options& o) {
    server_ = true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = errnoText("socket", errno);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Accepted sockets take their buffer sizes from the listening one.
    if (o.socketBuffer > 0) tune(fd, o);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (!o.bindAddress.empty() && ::inet_pton(AF_INET, o.bindAddress.c_str(), &a.sin_addr) != 1) {
        error_ = "no interface " + o.bindAddress;
        ::close(fd);
        return false;
    }
    socklen_t len = sizeof a;
    // getsockname() reads the address back because port 0 lets the system choose; the chosen
    // number then ends up in port_.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        error_ = errnoText(("port " + std::to_string(port)).c_str(), errno);
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    port_ = ntohs(a.sin_port);
    if (begin(std::move(cb), o)) return true;
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
}

// Only the address lookup and the setup can fail here. Whether the peer answers shows later, on
// the socket thread.
bool Endpoint::startClient(const std::string& host, int port, Callbacks cb, const Options& o) {
    server_ = false;
    target_.sin_family = AF_INET;
    target_.sin_port = htons(static_cast<std::uint16_t>(port));
    // A numeric address is taken as it is. Only other text goes to the resolver, which blocks the
    // calling thread until it answers, and the first IPv4 address found is used for every later
    // attempt.
    if (::inet_pton(AF_INET, host.c_str(), &target_.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
            error_ = "unknown host " + host;
            return false;
        }
        target_.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    port_ = port;
    // Already due, so run() makes the first attempt without waiting for retryEvery.
    nextAttempt_ = Clock::now();
    return begin(std::move(cb), o);
}

// The order matters: stopped_ silences callbacks already posted, the wake-up gets the thread out
// of poll(), and the join comes before any descriptor is closed, since the thread uses them all. A
// second call finds no thread and only -1 descriptors and closes nothing.
void Endpoint::stop() {
    stopped_ = true;
    if (thread_.joinable()) {
        quit_ = true;
        wake();
        thread_.join();
    }
    {
        std::lock_guard lk(m_);
        if (peerFd_ >= 0) ::close(peerFd_);
        peerFd_ = -1;
        connecting_ = false;
        out_.clear();
    }
    // Lets senders that wait for room see that the peer is gone, instead of sleeping until their
    // deadline.
    room_.notify_all();
    connected_ = false;
    if (listenFd_ >= 0) ::close(listenFd_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
}

// Makes the descriptor readable so that poll() returns and run() works out its events afresh.
// After stop() the descriptor is -1 and nothing is written, which covers callbacks that run late
// in the owner's loop.
void Endpoint::wake() {
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) < 0) {
        // Full counter: a wake-up is pending anyway.
    }
}

// Runs fn in the owner's loop unless the endpoint has been stopped by then.
void Endpoint::post(std::function<void(Endpoint&)> fn) {
    // The captured shared_ptr keeps the endpoint alive until the call has run, even if its Server
    // or Client has gone by then. post() does not look at stopped_ itself; each fn passed to it
    // does.
    ui::loop::postCall(loopId_, [self = shared_from_this(), fn = std::move(fn)] { fn(*self); });
}

Sent Endpoint::send(const void* data, std::size_t n, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, seconds)));
    std::unique_lock lk(m_);
    if (peerFd_ < 0 || connecting_) return Sent::NotConnected;
    // A block larger than the whole queue could never fit, so waiting for room would be pointless.
    if (n > o_.sendQueue) return Sent::Dropped;
    // Also true when the peer is gone, so a lost connection ends the wait. With a queue of 65536
    // bytes and 65000 waiting, a block of 536 still fits and one of 537 does not.
    const auto fits = [&] { return peerFd_ < 0 || out_.size() + n <= o_.sendQueue; };
    // With seconds at 0 the condition variable is never touched; only the lock is taken.
    if (!fits() && seconds > 0.0) room_.wait_until(lk, deadline, fits);
    if (peerFd_ < 0) return Sent::NotConnected;
    if (!fits()) return Sent::Dropped;
    // Behind earlier blocks the socket thread is already waiting for room: a write or a wake-up
    // from here would only cost the sender system calls while the peer is slow.
    const bool first = out_.empty();
    // The block is appended whole under m_, so blocks from several senders never mix.
    out_.append(static_cast<const char*>(data), n);
    if (!first) return Sent::Queued;
    // What the socket does not take now, the socket thread sends when it can; a failed write
    // shows there as an error on the socket.
    flushLocked();
    // A remainder needs POLLOUT, which the socket thread did not ask for if it went into poll()
    // while the queue was empty. The wake-up makes it look again.
    if (!out_.empty()) wake();
    return Sent::Queued;
}

// With m_ held: writes what the socket takes without waiting; false on a broken connection.
bool Endpoint::flushLocked() {
    while (!out_.empty() && peerFd_ >= 0) {
        const ssize_t w = ::send(peerFd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            // send() may take only part of the queue; the rest moves to the front and the loop
            // tries again until the socket is full.
            out_.erase(0, static_cast<std::size_t>(w));
            room_.notify_all();
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        // A full socket buffer is no failure: the bytes stay in out_ until poll() reports room.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        error_ = errnoText("send", errno);
        return false;
    }
    return true;
}

// Both roles arrive here, on the socket thread. The queue and the partial block are emptied, so
// nothing left from an earlier connection gets into the new stream.
void Endpoint::becameConnected(int fd, const std::string& peer) {
    {
        std::lock_guard lk(m_);
        peerFd_ = fd;
        connecting_ = false;
        out_.clear();
    }
    partial_.clear();
    connected_ = true;
    post([peer](Endpoint& e) {
        if (!e.stopped_ && e.cb_.connected) e.cb_.connected(peer);
    });
}

// Closes the peer's socket, empties the queue and sets the time of the next attempt. In the client
// this leads to a reconnect from run(); the server goes on listening.
void Endpoint::lose(const std::string& why) {
    bool wasConnected;
    {
        std::lock_guard lk(m_);
        if (peerFd_ >= 0) ::close(peerFd_);
        peerFd_ = -1;
        // Read before connecting_ is cleared: an attempt that failed was never announced as
        // connected, so no disconnection is announced either.
        wasConnected = !connecting_;
        connecting_ = false;
        out_.clear();
        error_ = why;
    }
    room_.notify_all();
    partial_.clear();
    connected_ = false;
    nextAttempt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(o_.retryEvery));
    if (wasConnected)
        post([why](Endpoint& e) {
            if (!e.stopped_ && e.cb_.disconnected) e.cb_.disconnected(why);
        });
}

void Endpoint::accept() {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const int fd =
        ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // A pending connection can vanish between poll() and accept4(); there is then nothing to do.
    if (fd < 0) return;
    bool taken;
    {
        std::lock_guard lk(m_);
        // A connection is accepted even when the place is taken, so that it can be closed and
        // reported rather than stay in the backlog and keep the listening socket readable.
        taken = peerFd_ >= 0;
    }
    const std::string peer = addressText(a);
    std::string why;
    if (taken) {
        why = "another peer is connected"; // one peer at a time
    } else if (!o_.allowedPeers.empty()) {
        char ip[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
        bool allowed = false;
        for (const std::string& p : o_.allowedPeers)
            allowed = allowed || p == ip;
        if (!allowed) why = "not an allowed peer";
    }
    if (!why.empty()) {
        ::close(fd);
        post([peer, why](Endpoint& e) {
            if (!e.stopped_ && e.cb_.refused) e.cb_.refused(peer, why);
        });
        return;
    }
    tune(fd, o_);
    becameConnected(fd, peer);
}

void Endpoint::attempt(Clock::time_point now) {
    // Set before anything can fail, so a socket or connect error also waits retryEvery and does
    // not make the loop spin.
    nextAttempt_ = now + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(o_.retryEvery));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    tune(fd, o_);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target_), sizeof target_) == 0) {
        becameConnected(fd, addressText(target_));
        return;
    }
    // EINPROGRESS is the normal answer on a non-blocking socket. The descriptor is then kept as
    // connecting, and run() waits for POLLOUT to learn the outcome.
    if (errno != EINPROGRESS) {
        ::close(fd);
        return;
    }
    std::lock_guard lk(m_);
    peerFd_ = fd;
    connecting_ = true;
}

// Called once poll() reports the connecting socket; SO_ERROR tells whether the connect succeeded.
void Endpoint::finishConnecting() {
    int fd;
    {
        std::lock_guard lk(m_);
        fd = peerFd_;
    }
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0) {
        becameConnected(fd, addressText(target_));
        return;
    }
    lose(errnoText("connect", err)); // not told: it never was connected
}

void Endpoint::readPeer() {
    int fd;
    {
        std::lock_guard lk(m_);
        fd = peerFd_;
    }
    char buf[16384];
    std::vector<std::string> blocks;
    std::size_t bytes = 0;
    std::string why;
    while (true) {
        // Reads until the socket is empty or fails, and only then cuts the bytes into blocks.
        const ssize_t got = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (got > 0) {
            partial_.append(buf, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        why = got == 0 ? "the peer closed the connection" : errnoText("recv", errno);
        break;
    }
    // Without a block size, everything received goes out as one block. With 4-byte blocks and 10
    // bytes at hand, two blocks are cut and 2 bytes stay in partial_ for the next read. If nothing
    // came, size may be 0 and the loop is skipped.
    const std::size_t size = o_.block > 0 ? o_.block : partial_.size();
    std::size_t at = 0;
    while (size > 0 && partial_.size() - at >= size) {
        blocks.push_back(partial_.substr(at, size));
        at += size;
        bytes += size;
    }
    partial_.erase(0, at);
    if (!blocks.empty()) {
        // Counted before posting: the owner may run the call at once, and subtracting first would
        // wrap the unsigned counter.
        undelivered_ += bytes;
        post([blocks = std::move(blocks), bytes](Endpoint& e) {
            for (const std::string& b : blocks)
                if (!e.stopped_ && e.cb_.received) e.cb_.received(b);
            // Subtracted even when the endpoint is stopped or has no received callback. The
            // wake-up lets run() ask for POLLIN again if reading had been held back.
            e.undelivered_ -= bytes;
            e.wake();
        });
    }
    // Comes after the post, so complete blocks that arrived before the close are posted ahead of
    // the disconnection. An unfinished block is thrown away.
    if (!why.empty()) lose(why);
}

void Endpoint::run() {
    while (!quit_) {
        // A snapshot for this round, so that poll() runs without m_ and senders are not held up.
        int peer;
        bool connecting, pending;
        {
            std::lock_guard lk(m_);
            peer = peerFd_;
            connecting = connecting_;
            pending = !out_.empty();
        }
        pollfd fds[3];
        nfds_t n = 0;
        fds[n++] = {wakeFd_, POLLIN, 0};
        // 99 lies above any n reached here, so the later "at < n" tests fail for a descriptor that
        // was not added.
        const nfds_t listenAt = listenFd_ >= 0 ? n : 99;
        if (listenFd_ >= 0) fds[n++] = {listenFd_, POLLIN, 0};
        const nfds_t peerAt = peer >= 0 ? n : 99;
        if (peer >= 0) {
            short events = 0;
            // A busy owner holds the peer back: its bytes stay in the socket.
            if (!connecting && undelivered_ < o_.receiveQueue) events |= POLLIN;
            // POLLOUT is asked for only with something to write or a connect to finish; a socket
            // with room would otherwise make poll() return at once every time.
            if (connecting || pending) events |= POLLOUT;
            fds[n++] = {peer, events, 0};
        }
        // No time limit, except for a client without a socket: with 250 ms left until nextAttempt_
        // it sleeps 250 ms, and a time already past gives 0.
        int timeout = -1;
        const auto now = Clock::now();
        if (!server_ && peer < 0)
            timeout = static_cast<int>(std::max<long long>(
                0,
                std::chrono::duration_cast<std::chrono::milliseconds>(nextAttempt_ - now).count()));
        if (::poll(fds, n, timeout) < 0 && errno != EINTR) break;
        std::uint64_t count;
        // The first read resets the counter; the next fails because the descriptor is
        // non-blocking, which ends the loop.
        while (::read(wakeFd_, &count, sizeof count) > 0) {
        }
        if (quit_) break;

        if (listenAt < n && (fds[listenAt].revents & POLLIN)) accept();
        if (peerAt < n && fds[peerAt].revents) {
            const short ev = fds[peerAt].revents;
            if (connecting) {
                finishConnecting();
            } else {
                if (ev & (POLLIN | POLLHUP | POLLERR)) readPeer();
                bool broken = false;
                {
                    std::lock_guard lk(m_);
                    // readPeer() may just have lost the connection. Comparing with the snapshot
                    // keeps the write from going to a socket that is no longer the one polled.
                    if (peerFd_ == peer && (ev & POLLOUT)) broken = !flushLocked();
                }
                if (broken)
                    lose(errorText());
                else if ((ev & (POLLHUP | POLLERR)) && connected_ && !(ev & POLLIN))
                    lose("the connection failed");
            }
        }
        if (!server_ && !connected_ && Clock::now() >= nextAttempt_) {
            bool idle;
            {
                std::lock_guard lk(m_);
                // connected_ is also false while a connect is in progress; a descriptor in peerFd_
                // tells that case apart and prevents a second attempt beside the first.
                idle = peerFd_ < 0;
            }
            if (idle) attempt(Clock::now());
        }
    }
}

Server::Server() : e_(std::make_shared<Endpoint>()) {}
Server::~Server() {
    e_->stop();
}
bool Server::listen(int port, Callbacks callbacks, const Options& options) {
    // Each listen gets a new endpoint. Callbacks still posted by the old one keep hold of that
    // one, whose stopped_ stays set, so they cannot reach the new callbacks.
    e_->stop();
    e_ = std::make_shared<Endpoint>();
    return e_->startServer(port, std::move(callbacks), options);
}
void Server::stop() {
    e_->stop();
}
int Server::port() const {
    return e_->port();
}
bool Server::connected() const {
    return e_->connected();
}
Sent Server::send(const void* data, std::size_t n, double seconds) {
    return e_->send(data, n, seconds);
}
std::string Server::errorText() const {
    return e_->errorText();
}

Client::Client() : e_(std::make_shared<Endpoint>()) {}
Client::~Client() {
    e_->stop();
}
bool Client::connect(const std::string& host, int port, Callbacks callbacks,
                     const Options& options) {
    // As in Server::listen(), a fresh endpoint keeps late callbacks of the previous connection
    // away from the new ones.
    e_->stop();
    e_ = std::make_shared<Endpoint>();
    return e_->startClient(host, port, std::move(callbacks), options);
}
void Client::stop() {
    e_->stop();
}
bool Client::connected() const {
    return e_->connected();
}
Sent Client::send(const void* data, std::size_t n, double seconds) {
    return e_->send(data, n, seconds);
}
std::string Client::errorText() const {
    return e_->errorText();
}

} // namespace tcp
