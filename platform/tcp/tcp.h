#pragma once
// TCP between two bench PCs: a server that takes one peer and a client that connects, retrying
// until it is let in, each carrying blocks of bytes both ways. The sockets are non-blocking and
// served by a thread of the endpoint's own; its connection, disconnection and received-block
// callbacks run in the event loop of the thread that started it (the main thread), never on
// the socket thread.
//
// A send never waits on the peer past the time it is given: a block goes whole into a bounded
// queue, or, when a stalled peer has let the queue fill, it is dropped whole, so the stream
// never carries half a block. The measurement tick sends with no time at all.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tcp {

struct Options {
    // Bytes per received block: data arrives cut into blocks of this size however the network
    // split or merged it (0: as it arrives).
    std::size_t block = 0;
    // Bytes that may wait to go out; a block that would not fit is dropped.
    std::size_t sendQueue = 64 * 1024;
    // Bytes received and not yet handed to the callbacks before the socket is left unread, so
    // that a busy owner holds the peer back instead of memory growing.
    std::size_t receiveQueue = 256 * 1024;
    // The sockets' own buffer sizes (0: the system's).
    int socketBuffer = 0;
    // Client: seconds between two connection attempts, also after a lost connection.
    double retryEvery = 1.0;
    // Server: the numeric IPv4 address of the interface to listen on ("": every interface).
    std::string bindAddress;
    // Server: the numeric IPv4 addresses a peer may come from (empty: any).
    std::vector<std::string> allowedPeers;
};

struct Callbacks {
    std::function<void(const std::string& peer)> connected; // "127.0.0.1:6000"
    std::function<void(const std::string& why)> disconnected;
    std::function<void(const std::string& block)> received;
    // Server: a peer that was closed at once, not on the allow-list or while another one is
    // connected. The conversation that is open goes on undisturbed.
    std::function<void(const std::string& peer, const std::string& why)> refused;
};

enum class Sent {
    Queued,       // the whole block is on its way
    Dropped,      // no room within the time given: nothing of it went
    NotConnected, // no peer
};

class Endpoint;

// Accepts one peer at a time; one that comes while another is connected is closed at once.
class Server {
  public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on the port (0: a free one, see port()) of the options' interface; false with
    // errorText() when the port or the interface cannot be had. The callbacks run in the calling
    // thread's event loop.
    bool listen(int port, Callbacks callbacks, const Options& options = {});
    // Closes the peer and the listening socket; no callback runs after this returns.
    void stop();
    int port() const;
    bool connected() const;
    // From any thread; waits at most `seconds` for room in the send queue.
    Sent send(const void* data, std::size_t n, double seconds);
    Sent send(const std::string& block, double seconds) {
        return send(block.data(), block.size(), seconds);
    }
    std::string errorText() const;

  private:
    std::shared_ptr<Endpoint> e_;
};

// Connects to host:port (a numeric IPv4 address or a name), again every retryEvery seconds
// until it is let in, and again after the connection is lost, until stop().
class Client {
  public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // false with errorText() when the host cannot be resolved. The callbacks run in the calling
    // thread's event loop.
    bool connect(const std::string& host, int port, Callbacks callbacks,
                 const Options& options = {});
    void stop();
    bool connected() const;
    Sent send(const void* data, std::size_t n, double seconds);
    Sent send(const std::string& block, double seconds) {
        return send(block.data(), block.size(), seconds);
    }
    std::string errorText() const;

  private:
    std::shared_ptr<Endpoint> e_;
};

} // namespace tcp
