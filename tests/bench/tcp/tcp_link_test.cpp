// The TCP link through the real start-up: the delivered program as server against the simulator
// with a test peer as its client, and the delivered program as client of a test peer speaking
// the link's bytes. The program's globals allow one program a process, so the other bench PC is
// played by the peer; the two real programs side by side are the operator's check (README).

#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/TCPLink.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb1.h"
#include "support/program_run.h"
#include "tcp_peer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using tcptest::Eventually;
using tcptest::Peer;

std::array<double, kTCPEngineFieldCount> Values(double rpm) {
    std::array<double, kTCPEngineFieldCount> v{};
    for (int i = 0; i < kTCPEngineFieldCount; ++i)
        v[static_cast<std::size_t>(i)] = 20.0 + i;
    v[0] = v[1] = rpm;
    v[2] = 123.4;   // Nm
    v[10] = 1013.0; // BarPress
    v[21] = 0.99;   // CF
    return v;
}

// The block of the values the tick published last.
std::string LatestBlock() {
    const TickSample s = LatestTickSample();
    std::array<double, kTCPEngineFieldCount> v{};
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = EngineLineField(s.Engine, kTCPEngineFields[i]);
    return FormatTCPEngineBlock(v);
}

class TcpLink : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        port_ = tcptest::FreePort();
        ASSERT_GT(port_, 0);
    }

    // The delivered configuration with the link's keys of both sections.
    void configureLink(const std::map<std::string, std::string>& settings,
                       const std::map<std::string, std::string>& installation = {}) {
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        for (const auto& [key, value] : settings)
            store.putString(kConfigSection, key, value);
        store.putInt(kInstallationSection, kTCPPortKey, port_);
        for (const auto& [key, value] : installation)
            store.putString(kInstallationSection, key, value);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
    }

    template <class F> bool eventually(F&& ok, double seconds = 5.0) {
        return Eventually([this] { settle(); }, ok, seconds);
    }

    // Whole 512-byte blocks received so far.
    static std::vector<std::string> Blocks(Peer& p) {
        const std::string all = p.received();
        std::vector<std::string> out;
        for (std::size_t at = 0; at + kTCPEngineBlockSize <= all.size(); at += kTCPEngineBlockSize)
            out.push_back(all.substr(at, kTCPEngineBlockSize));
        return out;
    }

    int port_ = 0;
};

// ---- the program as server ----

class TcpServer : public TcpLink {
  protected:
    void SetUp() override {
        TcpLink::SetUp();
        if (HasFatalFailure()) return;
        startSimulator();
    }
};

TEST_F(TcpServer, PushesEveryTicksValuesToItsClientAsWholeBlocks) {
    std::vector<std::string> blocks;
    std::string latest;
    int role = -1, serving = -1, after = -1;
    bool stillConnected = false;
    configureLink({{"TCPonof", "1"}});
    runProgram([&] {
        role = TCPonof;
        Peer client;
        ASSERT_TRUE(client.connect(port_));
        ASSERT_TRUE(eventually([] { return TCPonof == 2; }));
        serving = TCPonof;
        advance(1.0);
        latest = LatestBlock();
        ASSERT_TRUE(eventually([&] { return client.size() >= 10 * kTCPEngineBlockSize; }));
        ASSERT_TRUE(eventually([&] { return Blocks(client).back() == latest; }, 2.0));
        blocks = Blocks(client);
        // The configuration applied again (as the settings' OK does) keeps the conversation.
        SetSettingsFromFile();
        advance(0.3);
        stillConnected = !client.closedByProgram() && TCPonof == 2;
        client.close();
        ASSERT_TRUE(eventually([] { return TCPonof == 1; }));
        after = TCPonof;
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_EQ(role, 1);
    EXPECT_EQ(serving, 2);
    EXPECT_TRUE(stillConnected);
    EXPECT_EQ(after, 1);
    ASSERT_GE(blocks.size(), 10u);
    for (const std::string& b : blocks) {
        const auto m = ParseTCPMessage(b.substr(0, b.find('\0')));
        ASSERT_TRUE(m.has_value()) << b.c_str();
        EXPECT_EQ(m->count, 22);
    }
    EXPECT_EQ(blocks.back(), latest);
    // The simulator's barometer, so the values are the live ones.
    EXPECT_GT(ParseTCPMessage(latest.substr(0, latest.find('\0')))->values[10], 500.0);
}

// The fuel messages from the main thread and the tick's blocks from the communication thread
// share one conversation: every message arrives whole.
TEST_F(TcpServer, FuelMessagesAndTickBlocksNeverInterleave) {
    TCPMessageReader::Counts counts;
    configureLink({{"TCPonof", "1"}});
    runProgram([&] {
        Peer client;
        ASSERT_TRUE(client.connect(port_));
        ASSERT_TRUE(eventually([] { return TCPonof == 2; }));
        std::thread fuel([] {
            for (int i = 0; i < 300; ++i) {
                TCPSendString(3000.0 + i, 150.0, 47.0, 3.2, 243.6, 800.0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        advance(3.0);
        fuel.join();
        ASSERT_TRUE(eventually([&] {
            TCPMessageReader r;
            const std::string all = client.received();
            r.feed(all.data(), all.size(), [](const TCPMessage&) {});
            counts = r.counts();
            return counts.fuel == 300 && counts.engine >= 25;
        })) << counts.engine
            << " engine, " << counts.fuel << " fuel, " << counts.dropped << " dropped; "
            << TCPCounts().blocksDropped << " not sent";
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(counts.dropped, 0u);
    EXPECT_EQ(counts.fuel, 300u);
    EXPECT_EQ(TCPCounts().blocksDropped, 0u); // the tick lost none to the other sender
}

// Who may read the bench: the configured interface only, the allowed addresses only, and one
// conversation at a time, so that a stranger can neither read the bench nor cut off its client.
TEST_F(TcpServer, LetsInOnlyTheAllowedClientAndOneAtATime) {
    bool strangerClosed = false, secondClosed = false, firstServed = false;
    bool otherInterface = true;
    std::uint64_t refused = 0;
    int roleAfterStranger = -1;
    configureLink({{"TCPonof", "1"}}, {{kTCPAllowedClientsKey, "127.0.0.1"}});
    runProgram([&] {
        Peer stranger;
        ASSERT_TRUE(stranger.connect(port_, "127.0.0.1", "127.0.0.2"));
        strangerClosed = eventually([&] { return stranger.closedByProgram(); });
        advance(0.2);
        roleAfterStranger = TCPonof;
        // Listening on loopback only: another address of this machine finds no server.
        Peer elsewhere;
        otherInterface = elsewhere.connect(port_, "127.0.0.3", "127.0.0.1");

        Peer client;
        ASSERT_TRUE(client.connect(port_));
        ASSERT_TRUE(eventually([] { return TCPonof == 2; }));
        Peer second;
        ASSERT_TRUE(second.connect(port_));
        secondClosed = eventually([&] { return second.closedByProgram(); });
        const std::size_t before = client.size();
        advance(0.5);
        firstServed = eventually([&] { return client.size() >= before + 3 * 512; }) &&
                      !client.closedByProgram() && TCPonof == 2;
        refused = TCPCounts().peersRefused;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(strangerClosed);
    EXPECT_EQ(roleAfterStranger, 1);
    EXPECT_FALSE(otherInterface);
    EXPECT_TRUE(secondClosed);
    EXPECT_TRUE(firstServed);
    EXPECT_EQ(refused, 2u);
}

TEST_F(TcpServer, APortThatCannotBeHadIsToldAndTheLinkIsOff) {
    tcptest::Listener taken(port_);
    ASSERT_TRUE(taken.ok());
    int role = -1;
    configureLink({{"TCPonof", "1"}});
    runProgram([&] {
        role = TCPonof;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(role, 0);
    EXPECT_EQ(ServerConnected, 0);
}

// ---- the program as client ----

class TcpClient : public TcpLink {
  protected:
    void SetUp() override {
        TcpLink::SetUp();
        if (HasFatalFailure()) return;
        listener_ = std::make_unique<tcptest::Listener>(port_);
        ASSERT_TRUE(listener_->ok());
    }
    void configureClient() {
        configureLink({{"TCPonof", "3"}, {"Server IP", "127.0.0.1"}, {"RS232measurementA", "0"}});
    }
    // Sends the block and waits until the program's record holds its speed.
    bool deliver(Peer& server, double rpm) {
        return server.send(FormatTCPEngineBlock(Values(rpm))) &&
               eventually([&] { return Engine.RPMreal == rpm; });
    }
    std::unique_ptr<tcptest::Listener> listener_;
};

TEST_F(TcpClient, MirrorsTheServersValuesInItsTickAndMeters) {
    int connected = 0;
    double nm = 0.0, cf = 0.0, speedShown = 0.0, exhaustOld = 0.0;
    std::uint64_t tickBefore = 0, tickAfter = 0;
    configureClient();
    runProgram([&] {
        connected = Clientconnected;
        Peer server;
        server.adopt(listener_->accept(2.0));
        ASSERT_TRUE(deliver(server, 2500.0));
        tickBefore = LatestTickSample().Sequence;
        advance(0.1);
        tickAfter = LatestTickSample().Sequence;
        nm = Engine.Nm;
        cf = Engine.CF;
        exhaustOld = Engine.ExhaustOld;
        speedShown = num(vermbpanl, kMainSpeedDisplay);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_EQ(connected, 1);
    EXPECT_GT(tickAfter, tickBefore); // the client's tick runs on the received values
    EXPECT_DOUBLE_EQ(nm, 123.4);      // the server's torque, untouched by loss or zero
    EXPECT_DOUBLE_EQ(cf, 0.99);
    EXPECT_DOUBLE_EQ(exhaustOld, 33.0);
    EXPECT_NEAR(speedShown, 2500.0, 1.0);
}

// Whatever the server's side of the stream holds, only whole messages of sane numbers reach
// the live record, and the link goes on working after each. Each case starts from a block of
// speed 1000 and ends with a zero and a marker message that sets the speed alone, so the other
// fields show what the case let through.
TEST_F(TcpClient, HostileInputNeverReachesTheRecordAndTheLinkGoesOn) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces; // sent one after another, a tick apart
        double rpmSlow;                  // afterwards: 1000 when nothing passed
    };
    const std::string good = FormatTCPEngineBlock(Values(1700.0));
    std::string garbage;
    for (int i = 0; i < 2000; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    auto bad = Values(1111.0);
    bad[21] = 1e6; // one field far out of its range spoils the block
    const std::string zero(1, '\0');
    std::string over = FormatTCPEngineBlock(Values(1111.0));
    over.insert(over.find('\0'), "1.0;");
    const Case cases[] = {
        {"split block", {good.substr(0, 7), good.substr(7, 200), good.substr(207)}, 1700.0},
        {"joined blocks", {FormatTCPEngineBlock(Values(1600.0)) + good}, 1700.0},
        {"garbage", {garbage}, 1000.0},
        {"nan", {"nan;nan;" + zero}, 1000.0},
        {"nan after a good field", {"1111.0;nan;" + zero}, 1000.0},
        {"infinity", {"1111.0;inf;" + zero}, 1000.0},
        {"huge number", {"1111.0;" + std::string(400, '9') + ";" + zero}, 1000.0},
        {"a field out of range", {FormatTCPEngineBlock(bad)}, 1000.0},
        {"more than 22 fields", {over}, 1000.0},
        {"endless line", {std::string(200000, '7')}, 1000.0},
        {"fuel message", {FormatTCPFuelBlock({3000, 150, 47, 3.2, 243.6, 800})}, 1000.0},
    };
    std::vector<std::string> wrong;
    double fuelWeight = 0.0;
    configureClient();
    runProgram([&] {
        Peer server;
        server.adopt(listener_->accept(2.0));
        double marker = 5000.0;
        for (const Case& c : cases) {
            ASSERT_TRUE(deliver(server, 1000.0)) << c.what;
            for (const std::string& piece : c.pieces) {
                server.send(piece);
                advance(0.1);
            }
            marker += 1.0;
            ASSERT_TRUE(server.send(zero + "   " + std::to_string(marker) + ";" + zero));
            ASSERT_TRUE(eventually([&] { return Engine.RPMreal == marker; })) << c.what;
            bool same = Engine.RPMslow == c.rpmSlow;
            for (int i = 2; i < kTCPEngineFieldCount; ++i)
                same = same && EngineField(Engine, kTCPEngineFields[static_cast<std::size_t>(i)]) ==
                                   Values(c.rpmSlow)[i];
            if (!same) wrong.push_back(c.what);
        }
        fuelWeight = LastTCPFuelMessage().values[5];
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    EXPECT_EQ(fuelWeight, 800.0); // the fuel message kept apart from the record
    EXPECT_GE(TCPCounts().received.dropped, 8u);
}

// The operator sees when the server's values stop and come again, and the client connects again
// by itself after the server went.
TEST_F(TcpClient, TellsWhenTheServersValuesStopAndConnectsAgain) {
    std::string silent, live, closed, back;
    int dimmedSilent = 0, dimmedLive = 1, dimmedClosed = 0, connectedAfterClose = 1;
    configureClient();
    runProgram([&] {
        Peer server;
        server.adopt(listener_->accept(2.0));
        ASSERT_TRUE(deliver(server, 1200.0));
        live = text(vermbpanl, kMainStatusLine);
        dimmedLive = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);
        advance(kTCPSilence + 0.3);
        silent = text(vermbpanl, kMainStatusLine);
        dimmedSilent = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);

        server.close();
        ASSERT_TRUE(eventually([] { return Clientconnected == 0; }));
        closed = text(vermbpanl, kMainStatusLine);
        dimmedClosed = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);
        connectedAfterClose = Clientconnected;

        Peer again;
        again.adopt(listener_->accept(5.0));
        ASSERT_TRUE(eventually([] { return Clientconnected == 1; }));
        ASSERT_TRUE(deliver(again, 1300.0));
        back = text(vermbpanl, kMainStatusLine);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(live, "");
    EXPECT_EQ(dimmedLive, 0);
    EXPECT_EQ(silent, "The TCP server sends no values: the values shown are not live");
    EXPECT_EQ(dimmedSilent, 1);
    EXPECT_EQ(closed, "The TCP server 127.0.0.1 closed the connection: the values shown are "
                      "not live; connecting again every second");
    EXPECT_EQ(dimmedClosed, 1);
    EXPECT_EQ(connectedAfterClose, 0);
    EXPECT_EQ(back, "");
}

TEST_F(TcpClient, AServerThatIsNotThereIsToldAndTheDisplaysAreDimmed) {
    listener_.reset(); // nobody listens
    std::string status;
    int dimmed = 0;
    configureClient();
    runProgram([&] {
        status = text(vermbpanl, kMainStatusLine);
        dimmed = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(Clientconnected, 0);
    EXPECT_EQ(status, "The TCP server 127.0.0.1 does not answer: no values; connecting again "
                      "every second");
    EXPECT_EQ(dimmed, 1);
}

} // namespace
