#pragma once
// The other bench PC as a test plays it: plain blocking sockets on loopback that speak the
// link's bytes, with a thread that collects what the program sends.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tcptest {

// A port nobody listens on now.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

inline sockaddr_in Address(const char* ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// One conversation: connected to the program's server, or accepted from its client.
class Peer {
  public:
    Peer() = default;
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // To the program's server at `to`:port, from the local address `from`.
    bool connect(int port, const char* to = "127.0.0.1", const char* from = "127.0.0.1") {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in local = Address(from, 0);
        const sockaddr_in remote = Address(to, port);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        startReading();
        return true;
    }
    // A conversation the listener accepted.
    void adopt(int fd) {
        close();
        fd_ = fd;
        startReading();
    }

    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Stops reading what the program sends, as a client that hangs does.
    void stopReading() {
        quit_ = true;
        if (reader_.joinable()) reader_.join();
    }
    void close() {
        stopReading();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::string received() {
        std::lock_guard lk(m_);
        return bytes_;
    }
    std::size_t size() {
        std::lock_guard lk(m_);
        return bytes_.size();
    }
    // The program closed the conversation.
    bool closedByProgram() const { return closed_; }

  private:
    void startReading() {
        quit_ = false;
        closed_ = false;
        reader_ = std::thread([this] {
            char buf[4096];
            while (!quit_) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 5) <= 0) continue;
                const ssize_t got = ::recv(fd_, buf, sizeof buf, 0);
                if (got <= 0) {
                    closed_ = true;
                    return;
                }
                std::lock_guard lk(m_);
                bytes_.append(buf, static_cast<std::size_t>(got));
            }
        });
    }

    int fd_ = -1;
    std::thread reader_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> closed_{false};
    std::mutex m_;
    std::string bytes_;
};

// The server the program's client connects to.
class Listener {
  public:
    explicit Listener(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const sockaddr_in a = Address("127.0.0.1", port);
        ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
              ::listen(fd_, 4) == 0;
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }
    // The next conversation within `seconds`, or -1.
    int accept(double seconds) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return -1;
        return ::accept(fd_, nullptr, nullptr);
    }

  private:
    int fd_ = -1;
    bool ok_ = false;
};

// Waits in real time, letting the main thread's loop run what the link posted to it.
template <class Settle, class F> bool Eventually(Settle&& settle, F&& ok, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        settle();
        if (ok()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace tcptest
