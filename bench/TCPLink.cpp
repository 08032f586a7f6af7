// The TCP link between two bench PCs: registration of either role, the server's blocks, the
// client's reader and its watch over the server's values.

#include "bench/TCPLink.h"

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/TickSample.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/tcp/tcp.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>

std::atomic<int> ServerConnected{0};
std::atomic<int> Clientconnected{0};
std::atomic<int> TCPServerHandle{0};
std::atomic<int> TCPClientHandle{0};

namespace {

// Blocks a stalled client may leave waiting before further ones are dropped.
constexpr std::size_t kQueuedBlocks = 32;

struct TCPLinkState {
    // Held exclusively while an endpoint is replaced, shared while a block is handed to it (the
    // endpoint keeps the blocks of its senders apart).
    std::shared_mutex endpointMutex;
    std::unique_ptr<tcp::Server> server;
    std::unique_ptr<tcp::Client> client;

    // Main thread.
    int registration = 0; // callbacks of an older registration do nothing
    int mainLoop = 0;     // where the link's messages are told
    int conversations = 0;
    TCPMessageReader reader;
    TCPMessage fuel;
    std::set<std::string> refusalsLogged;

    // The client's values: whether they count as live, and when the last block came. The
    // mutex keeps the state and what the screen says of it in step between the two threads.
    std::mutex liveMutex;
    bool live = false;
    std::atomic<double> lastBlock{0.0};

    std::atomic<std::uint64_t> sent{0}, dropped{0}, unsent{0}, refused{0};
    mutable std::mutex countsMutex; // the reader's counts, read from any thread
    TCPMessageReader::Counts received;
};

TCPLinkState Link;

// The tick's blocks leave on a thread of their own: the tick only copies its 22 values into this
// ring, so formatting and writing cost it nothing. The thread looks every few milliseconds,
// well within a tick, and sends whatever the ring holds in order.
class BlockSender {
  public:
    ~BlockSender() { stop(); }
    void start() {
        stop();
        quit_ = false;
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        quit_ = true;
        if (thread_.joinable()) thread_.join();
        std::lock_guard lk(m_);
        count_ = 0;
    }
    // The tick's thread.
    void push(const std::array<double, kTCPEngineFieldCount>& v) {
        std::lock_guard lk(m_);
        if (count_ == kRing) {
            ++Link.dropped; // the sender fell a ring behind: the oldest block goes
            head_ = (head_ + 1) % kRing;
            --count_;
        }
        ring_[(head_ + count_) % kRing] = v;
        ++count_;
    }

  private:
    static constexpr std::size_t kRing = 64;
    bool pop(std::array<double, kTCPEngineFieldCount>& v) {
        std::lock_guard lk(m_);
        if (count_ == 0) return false;
        v = ring_[head_];
        head_ = (head_ + 1) % kRing;
        --count_;
        return true;
    }
    void run();

    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::mutex m_;
    std::array<std::array<double, kTCPEngineFieldCount>, kRing> ring_{};
    std::size_t head_ = 0, count_ = 0;
};

BlockSender Sender;

void SendBlock(const std::array<double, kTCPEngineFieldCount>& v) {
    const std::string block = FormatTCPEngineBlock(v);
    if (block.empty()) {
        ++Link.unsent;
        return;
    }
    tcp::Sent sent = tcp::Sent::NotConnected;
    {
        std::shared_lock lk(Link.endpointMutex);
        if (Link.server) sent = Link.server->send(block, 0.0);
    }
    switch (sent) {
    case tcp::Sent::Queued:
        ++Link.sent;
        break;
    case tcp::Sent::Dropped:
        ++Link.dropped;
        break;
    case tcp::Sent::NotConnected: {
        // The client is gone; its disconnection is being told on the main thread.
        int serving = 2;
        TCPonof.compare_exchange_strong(serving, 1);
        break;
    }
    }
}

void BlockSender::run() {
    std::array<double, kTCPEngineFieldCount> v;
    while (!quit_) {
        while (pop(v))
            SendBlock(v);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// While the start-up logo is up a message shows on its line for a second; afterwards it is a
// message box.
void Message(const char* title, const std::string& text) {
    if (startuplogohandle > 0) {
        ui::setCtrlVal(startuplogohandle, kLogoStatusText, text);
        clk::delay(1.0);
        return;
    }
    MakePanelsNonFloating();
    ui::messagePopup(title, text);
    MakePanelsFloating();
}

// The registering texts belong to the start-up logo only.
void LogoMessage(const std::string& text) {
    if (startuplogohandle <= 0) return;
    ui::setCtrlVal(startuplogohandle, kLogoStatusText, text);
    clk::delay(1.0);
}

void TellLog(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool IsAddress(const std::string& text) {
    in_addr a{};
    return ::inet_pton(AF_INET, text.c_str(), &a) == 1;
}

std::string HostOf(const std::string& peer) {
    return peer.substr(0, peer.rfind(':'));
}

void TickTimer(bool on) {
    if (const int com = Panel[PanelController]; com > 0)
        ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, on ? 1 : 0);
}

// The client's values stop or come again: the status line and the live displays say so.
void SetLive(bool live, const std::string& why = {}) {
    std::lock_guard lk(Link.liveMutex);
    if (Link.live == live && live) return;
    Link.live = live;
    ShowLinkStatusLine(live ? std::string() : why);
    ShowLiveDisplaysStale(!live);
}

void StopEndpoints() {
    Sender.stop();
    std::unique_ptr<tcp::Server> server;
    std::unique_ptr<tcp::Client> client;
    {
        std::lock_guard lk(Link.endpointMutex);
        server = std::move(Link.server);
        client = std::move(Link.client);
    }
    // Stopped outside the lock: the tick never waits for a socket thread to end.
    if (server) server->stop();
    if (client) client->stop();
    ++Link.registration;
    TCPServerHandle = 0;
    TCPClientHandle = 0;
}

std::vector<std::string> AddressList(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (IsAddress(item)) out.push_back(item);
            item.clear();
        } else {
            item.push_back(c);
        }
    }
    return out;
}

// ---- server callbacks ----

void ServerConnectedTo(int registration, const std::string& peer) {
    if (registration != Link.registration) return;
    TCPServerHandle = ++Link.conversations;
    TCPonof = 2;
    TellLog("TCP Server: client " + peer + " connected");
}

void ServerLost(int registration, const std::string& why) {
    if (registration != Link.registration || TCPServerHandle == 0) return;
    TCPServerHandle = 0;
    int serving = 2;
    TCPonof.compare_exchange_strong(serving, 1);
    TellLog("TCP Server: client disconnected (" + why + ")");
}

void ServerRefused(int registration, const std::string& peer, const std::string& why) {
    if (registration != Link.registration) return;
    ++Link.refused;
    // Once per address and reason: a stranger retrying cannot fill the log.
    if (Link.refusalsLogged.insert(HostOf(peer) + " " + why).second)
        TellLog("TCP Server: refused " + peer + " (" + why + ")");
}

// ---- client callbacks ----

void ApplyEngineMessage(const TCPMessage& m) {
    for (int i = 0; i < m.count; ++i)
        EngineField(Engine, kTCPEngineFields[static_cast<std::size_t>(i)]) =
            m.values[static_cast<std::size_t>(i)];
}

void ClientConnectedTo(int registration, const std::string& peer, const std::string& server) {
    if (registration != Link.registration) return;
    if (HostOf(peer) != server) return; // only the configured server feeds this bench
    Link.reader.restart();
    TCPClientHandle = ++Link.conversations;
    Clientconnected = 1;
    Link.lastBlock = clk::timer();
    SetLive(false, "Connected to the TCP server " + server + ": waiting for its values");
    TickTimer(true);
}

void ClientLost(int registration, const std::string& server) {
    if (registration != Link.registration || TCPClientHandle == 0) return;
    TickTimer(false);
    TCPClientHandle = 0;
    Clientconnected = 0;
    std::printf("--- Connection closed by server ---\n");
    std::fflush(stdout);
    SetLive(false, "The TCP server " + server +
                       " closed the connection: the values shown are not live; connecting "
                       "again every second");
}

void ClientReceived(int registration, const std::string& bytes) {
    if (registration != Link.registration || TCPClientHandle == 0) return;
    bool engine = false;
    Link.reader.feed(bytes.data(), bytes.size(), [&](const TCPMessage& m) {
        if (m.kind == TCPMessage::Kind::Fuel) {
            Link.fuel = m;
            return;
        }
        ApplyEngineMessage(m);
        engine = true;
    });
    {
        std::lock_guard lk(Link.countsMutex);
        Link.received = Link.reader.counts();
    }
    if (!engine) return;
    Link.lastBlock = clk::timer();
    SetLive(true);
}

} // namespace

TCPInstallation ReadTCPInstallation() {
    TCPInstallation out;
    ini::Store store;
    if (!ReadConfigFile(store)) return out;
    std::string text;
    if (store.getString(kInstallationSection, kTCPInterfaceKey, text) && IsAddress(text))
        out.serverInterface = text;
    if (store.getString(kInstallationSection, kTCPAllowedClientsKey, text))
        out.allowedClients = AddressList(text);
    int port = 0;
    if (store.getInt(kInstallationSection, kTCPPortKey, port) && port > 0 && port < 65536)
        out.port = port;
    return out;
}

void TCPregisterServer() {
    if (ServerConnected == 1) return;
    LogoMessage("Registering TCP Server...");
    StopEndpoints();
    Link.mainLoop = ui::currentLoopId();
    const TCPInstallation where = ReadTCPInstallation();
    tcp::Options o;
    o.bindAddress = where.serverInterface;
    o.allowedPeers = where.allowedClients;
    o.sendQueue = kQueuedBlocks * kTCPEngineBlockSize;
    // A client that names no allowed address lets nobody in, rather than everybody.
    if (o.allowedPeers.empty()) o.allowedPeers.push_back("0.0.0.0");
    const int registration = Link.registration;
    tcp::Callbacks cb;
    cb.connected = [registration](const std::string& peer) {
        ServerConnectedTo(registration, peer);
    };
    cb.disconnected = [registration](const std::string& why) { ServerLost(registration, why); };
    cb.refused = [registration](const std::string& peer, const std::string& why) {
        ServerRefused(registration, peer, why);
    };
    // What the client sends is read and thrown away.
    cb.received = [](const std::string&) {};
    auto server = std::make_unique<tcp::Server>();
    if (!server->listen(where.port, cb, o)) {
        TellLog("TCP Server: " + server->errorText());
        Message("TCP Server", "Init TCP Server failed !");
        TCPonof = 0;
        ServerConnected = 0;
        return;
    }
    {
        std::lock_guard lk(Link.endpointMutex);
        Link.server = std::move(server);
    }
    Sender.start();
    TellLog("TCP Server: listening on " + where.serverInterface + ":" + std::to_string(where.port));
    Message("TCP Server", "TCP Server Init OK!");
    ServerConnected = 1;
}

void TCPregisterClient() {
    if (Clientconnected == 1) return;
    LogoMessage("Registering TCP Client to Server...");
    StopEndpoints();
    Clientconnected = 0;
    const std::string server = IPBuff;
    const TCPInstallation where = ReadTCPInstallation();
    SetLive(false, "The TCP server " + server + " is not connected: no values");
    // A numeric address only: a name could be answered by whoever resolves it.
    auto client = std::make_unique<tcp::Client>();
    const int registration = Link.registration;
    tcp::Callbacks cb;
    cb.connected = [registration, server](const std::string& peer) {
        ClientConnectedTo(registration, peer, server);
    };
    cb.disconnected = [registration, server](const std::string&) {
        ClientLost(registration, server);
    };
    cb.received = [registration](const std::string& bytes) { ClientReceived(registration, bytes); };
    tcp::Options o;
    o.retryEvery = 1.0;
    if (!IsAddress(server) || !client->connect(server, where.port, cb, o)) {
        Message("TCP Client", startuplogohandle > 0 ? "Register TCP Client to Server failed!"
                                                    : "Register To TCP Server failed !!!");
        return;
    }
    // The connection is made on the link's own thread; a second is what it may take here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!client->connected() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool connected = client->connected();
    {
        std::lock_guard lk(Link.endpointMutex);
        Link.client = std::move(client);
    }
    if (!connected) {
        SetLive(false, "The TCP server " + server +
                           " does not answer: no values; connecting again every second");
        Message("TCP Client", startuplogohandle > 0 ? "Register TCP Client to Server failed!"
                                                    : "Register To TCP Server failed !!!");
        return;
    }
    Clientconnected = 1;
    Message("TCP Client", "TCP Client connected to server.");
    TickTimer(true);
}

void TCPunregisterServer() {
    StopEndpoints();
    ServerConnected = 0;
    int serving = 2;
    TCPonof.compare_exchange_strong(serving, 1);
}

void TCPdisconnectClient() {
    StopEndpoints();
    if (Clientconnected.exchange(0) == 1) TickTimer(false);
}

void CheckTCPreg() {
    TCPunregisterServer();
    TCPdisconnectClient();
}

void TCPSendToClientString(EngineValues* record) {
    std::array<double, kTCPEngineFieldCount> v{};
    if (record == ESP) {
        const TickSample s = LatestTickSample();
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = EngineLineField(s.Engine, kTCPEngineFields[i]);
    } else {
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = EngineField(*record, kTCPEngineFields[i]);
    }
    Sender.push(v);
}

void TCPSendString(double rpm, double torque, double power, double gramsPerSecond,
                   double gramsPerKWh, double weight) {
    const std::string block =
        FormatTCPFuelBlock({rpm, torque, power, gramsPerSecond, gramsPerKWh, weight});
    if (block.empty()) {
        ++Link.unsent;
        return;
    }
    tcp::Sent sent = tcp::Sent::NotConnected;
    {
        std::shared_lock lk(Link.endpointMutex);
        if (Link.server) sent = Link.server->send(block, 0.0);
    }
    if (sent == tcp::Sent::Queued) {
        ++Link.sent;
        return;
    }
    if (sent == tcp::Sent::Dropped) {
        ++Link.dropped; // a slow client misses a message; it is not cut off for it
        return;
    }
    int serving = 2;
    if (!TCPonof.compare_exchange_strong(serving, 1)) return;
    // Told on the main thread, so that a caller on another thread never waits for the box.
    ui::loop::postCall(Link.mainLoop, [] { Message("TCP Server", "TCP write error!"); });
}

void TCPClientTick() {
    if (TCPClientHandle == 0) return;
    if (clk::timer() - Link.lastBlock < kTCPSilence) return;
    std::lock_guard lk(Link.liveMutex);
    if (!Link.live) return;
    Link.live = false;
    ShowLinkStatusLine("The TCP server sends no values: the values shown are not live");
    ShowLiveDisplaysStale(true);
}

void MakePanelsNonFloating() {}
void MakePanelsFloating() {}

TCPLinkCounts TCPCounts() {
    TCPLinkCounts c;
    c.blocksSent = Link.sent;
    c.blocksDropped = Link.dropped;
    c.blocksUnsent = Link.unsent;
    c.peersRefused = Link.refused;
    std::lock_guard lk(Link.countsMutex);
    c.received = Link.received;
    return c;
}

TCPMessage LastTCPFuelMessage() {
    return Link.fuel;
}

void ResetTCPLink() {
    StopEndpoints();
    ServerConnected = 0;
    Clientconnected = 0;
    Link.conversations = 0;
    Link.reader = TCPMessageReader();
    Link.fuel = TCPMessage();
    Link.refusalsLogged.clear();
    Link.lastBlock = 0.0;
    {
        std::lock_guard lk(Link.liveMutex);
        Link.live = false;
    }
    Link.sent = Link.dropped = Link.unsent = Link.refused = 0;
    std::lock_guard lk(Link.countsMutex);
    Link.received = {};
}
