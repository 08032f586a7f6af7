// Server and client on loopback, each owned by a thread with its own event loop as the main
// thread owns them in the program: connection with retry, callbacks on the owner's thread,
// blocks whole both ways, and senders that never wait on a stalled peer past their time.
#include "platform/tcp/tcp.h"
#include "platform/ui/frontend.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// What one endpoint's callbacks saw, and whether they all ran on the owner's thread.
struct Seen {
    std::mutex m;
    std::vector<std::string> events; // "connected", "disconnected"
    std::vector<std::string> blocks;
    std::thread::id owner;
    std::atomic<bool> offThread{false};

    tcp::Callbacks callbacks() {
        tcp::Callbacks c;
        c.connected = [this](const std::string&) { note("connected"); };
        c.disconnected = [this](const std::string&) { note("disconnected"); };
        c.received = [this](const std::string& b) {
            check();
            std::lock_guard lk(m);
            blocks.push_back(b);
        };
        return c;
    }
    void note(const char* what) {
        check();
        std::lock_guard lk(m);
        events.emplace_back(what);
    }
    void check() {
        if (std::this_thread::get_id() != owner) offThread = true;
    }
    std::size_t count(const std::string& what) {
        std::lock_guard lk(m);
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), what));
    }
    std::size_t blockCount() {
        std::lock_guard lk(m);
        return blocks.size();
    }
};

// Waits up to `seconds` for the condition.
template <class F> bool within(double seconds, F&& ok) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!ok()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int freePort() {
    testsupport::LoopThread loop;
    tcp::Server probe;
    int port = 0;
    loop.run([&] {
        if (probe.listen(0, {})) port = probe.port();
        probe.stop();
    });
    return port;
}

TEST(Tcp, AClientRetriesUntilLetInAndEachSideIsToldOnItsOwnThread) {
    testsupport::LoopThread serverLoop, clientLoop, otherLoop;
    Seen server, client, other;
    server.owner = serverLoop.threadId();
    client.owner = clientLoop.threadId();
    other.owner = otherLoop.threadId();
    const int port = freePort();
    ASSERT_GT(port, 0);
    tcp::Options quick;
    quick.retryEvery = 0.05;

    tcp::Client c;
    clientLoop.run([&] { ASSERT_TRUE(c.connect("127.0.0.1", port, client.callbacks(), quick)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(c.connected()); // nobody listens yet
    EXPECT_EQ(c.send("x", 0.0), tcp::Sent::NotConnected);

    tcp::Server s;
    serverLoop.run([&] { ASSERT_TRUE(s.listen(port, server.callbacks())) << s.errorText(); });
    ASSERT_TRUE(within(5, [&] { return server.count("connected") && client.count("connected"); }));

    // A second peer is turned away; the first stays.
    tcp::Client second;
    tcp::Options patient;
    patient.retryEvery = 30;
    otherLoop.run([&] { second.connect("127.0.0.1", port, other.callbacks(), patient); });
    EXPECT_TRUE(within(5, [&] { return other.count("disconnected") == 1; }));
    EXPECT_EQ(server.count("connected"), 1u);
    EXPECT_TRUE(s.connected());
    EXPECT_TRUE(c.connected());

    // The server goes: the client is told, and comes back in when the server does.
    serverLoop.run([&] { s.stop(); });
    EXPECT_TRUE(within(5, [&] { return client.count("disconnected") == 1; }));
    serverLoop.run([&] { ASSERT_TRUE(s.listen(port, server.callbacks())); });
    // Both ends: the client may see its connect done before the server has taken it in.
    EXPECT_TRUE(within(5, [&] {
        return client.count("connected") == 2 && server.count("connected") == 2;
    }));
    EXPECT_EQ(s.send("y", 0.0), tcp::Sent::Queued);

    otherLoop.run([&] { second.stop(); });
    clientLoop.run([&] { c.stop(); });
    serverLoop.run([&] { s.stop(); });
    EXPECT_FALSE(server.offThread);
    EXPECT_FALSE(client.offThread);
    EXPECT_FALSE(other.offThread);
}

std::string numberedBlock(std::uint32_t k, std::size_t size) {
    std::string b(size, static_cast<char>(k & 0xFF));
    std::memcpy(b.data(), &k, sizeof k);
    return b;
}

// The receiving side's loop is held up for a while, as a main thread busy in a dialog: the
// sender, as the tick does, goes on sending with a short time; what cannot wait is dropped
// whole, and what was queued arrives whole and in order once the receiver runs again.
TEST(Tcp, BlocksPassWholeWhileThePeerStallsAndNoSendWaitsPastItsTime) {
    struct Case {
        const char* name;
        bool serverSends;
        std::size_t block;
    };
    const Case cases[] = {{"server to client", true, 512}, {"client to server", false, 125}};
    constexpr double kSendTime = 0.01;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::LoopThread serverLoop, clientLoop;
        Seen server, client;
        server.owner = serverLoop.threadId();
        client.owner = clientLoop.threadId();
        tcp::Options o;
        o.block = k.block;
        o.socketBuffer = 4096; // the stall fills everything on the way within milliseconds
        o.sendQueue = 4 * k.block;
        o.receiveQueue = 4 * k.block;
        o.retryEvery = 0.05;
        tcp::Server s;
        tcp::Client c;
        serverLoop.run([&] { ASSERT_TRUE(s.listen(0, server.callbacks(), o)); });
        clientLoop.run(
            [&] { ASSERT_TRUE(c.connect("127.0.0.1", s.port(), client.callbacks(), o)); });
        ASSERT_TRUE(
            within(5, [&] { return server.count("connected") && client.count("connected"); }));

        Seen& receiver = k.serverSends ? client : server;
        const int stalledLoop = k.serverSends ? clientLoop.loopId() : serverLoop.loopId();
        ui::loop::postCall(stalledLoop,
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });

        std::uint32_t queued = 0, dropped = 0;
        double longest = 0;
        std::vector<std::uint32_t> sentNumbers;
        std::thread sender([&] {
            const auto end = Clock::now() + std::chrono::milliseconds(900);
            for (std::uint32_t n = 0; Clock::now() < end; ++n) {
                const std::string b = numberedBlock(n, k.block);
                const auto t0 = Clock::now();
                const tcp::Sent r = k.serverSends ? s.send(b, kSendTime) : c.send(b, kSendTime);
                longest =
                    std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
                if (r == tcp::Sent::Queued) {
                    ++queued;
                    sentNumbers.push_back(n);
                } else {
                    ++dropped;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        sender.join();
        EXPECT_GT(dropped, 0u) << "the stall never held the sender back";
        EXPECT_GT(queued, 10u);
        // The time asked, and some room for a loaded machine's scheduling.
        EXPECT_LT(longest, kSendTime + 0.04);

        ASSERT_TRUE(within(10, [&] { return receiver.blockCount() >= queued; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> got;
        {
            std::lock_guard lk(receiver.m);
            got = receiver.blocks;
        }
        EXPECT_EQ(got.size(), queued);
        for (std::size_t i = 0; i < std::min<std::size_t>(got.size(), queued); ++i)
            ASSERT_EQ(got[i], numberedBlock(sentNumbers[i], k.block)) << "block " << i;
        serverLoop.run([&] { s.stop(); });
        clientLoop.run([&] { c.stop(); });
        EXPECT_FALSE(server.offThread);
        EXPECT_FALSE(client.offThread);
    }
}

} // namespace
