// The controller link against the simulated controller on a pseudo-terminal, checked by the bytes
// the simulator received: identification, polling with its command words, frames with faults,
// the throttle-actuator blocks and the pause that keeps the main thread's exchanges off the
// polls.

#include "bench/MeasurementTick.h"
#include "bench/vermban1.h"
#include "link_fixture.h"
#include "memory_controller.h"
#include "settings/ver1sett.h"

#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "support/simbench.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Exchange {
    char command = '?';
    std::string bytes; // the letter, then what followed it
};

std::string le(int word) {
    return std::string{static_cast<char>(word & 0xFF), static_cast<char>((word >> 8) & 0xFF)};
}

std::string poll(int word) {
    return "V" + le(word);
}

class LinkSystem : public linktest::LinkFixture {
  protected:
    void SetUp() override {
        LinkFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        // The stable device name that serialports.ini names, as a USB adapter's is.
        bench_.useDeviceLink(path("ttyBENCH0"));
        ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
    }

    void TearDown() override {
        bench_.stop();
        LinkFixture::TearDown();
    }

    std::string sim(const std::string& line) { return bench_.command(line); }

    // A virtual delay after a write returns at once; the simulator's thread takes its real
    // moment to read the bytes.
    std::string simEventually(const std::string& line, const std::string& expected) {
        std::string reply = sim(line);
        for (int k = 0; k < 2000 && reply != expected; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            reply = sim(line);
        }
        return reply;
    }

    long long simPolls() {
        const std::string reply = sim("get polls");
        return std::atoll(reply.c_str() + 3);
    }

    // Lets the polling timer run until the controller has answered n more polls, and the last
    // frame has been decoded.
    void polls(int n) {
        const long long target = simPolls() + n;
        for (int guard = 0; simPolls() < target; ++guard) {
            ASSERT_LT(guard, 2000) << "the polls did not come";
            advance(0.01);
        }
        settle();
    }

    // Every exchange the controller received, in order.
    std::vector<Exchange> exchanges() {
        std::vector<Exchange> out;
        const std::string reply = sim("log");
        std::size_t at = reply.find('\n');
        unsigned long long last = 0;
        while (at != std::string::npos && at + 1 < reply.size()) {
            const std::size_t end = reply.find('\n', at + 1);
            const std::string line = reply.substr(at + 1, end - at - 1);
            at = end;
            unsigned long long seq = 0, exchange = 0;
            double simTime = 0, real = 0;
            char cmd = 0;
            int pos = 0;
            unsigned byte = 0;
            if (std::sscanf(line.c_str(),
                            "seq=%llu sim=%lf real=%lf exchange=%llu cmd=%c pos=%d byte=0x%X", &seq,
                            &simTime, &real, &exchange, &cmd, &pos, &byte) != 7)
                continue;
            if (exchange != last || out.empty()) out.push_back({cmd, {}});
            last = exchange;
            out.back().bytes += static_cast<char>(byte);
        }
        return out;
    }

    // The first n exchanges (all when n is 0): polls run back to back, so the next one may
    // have begun by the time the log is read.
    std::vector<std::string> exchangeBytes(std::size_t n = 0) {
        std::vector<std::string> out;
        for (const Exchange& e : exchanges())
            out.push_back(e.bytes);
        if (n > 0 && out.size() > n) out.resize(n);
        return out;
    }

    // The log emptied between two polls, so that it starts with a whole exchange.
    void clearBetweenPolls() {
        PauseRS232Timer();
        sim("clear");
        ResumeRS232Timer();
    }

    void open() {
        ASSERT_EQ(OpenPortController(), 1);
        sim("clear");
    }

    testsupport::SimBench bench_;
};

TEST_F(LinkSystem, IdentifiesTheControllerAndPollsIt) {
    ASSERT_EQ(OpenPortController(), 1);
    EXPECT_EQ(exchangeBytes(), std::vector<std::string>{"R"});
    EXPECT_EQ(GetFirmWare, "BENCHSIM V1.7");
    EXPECT_DOUBLE_EQ(FirmwareVersion, 1.7);
    EXPECT_EQ(ComStatus, 1);
    ASSERT_GT(Panel[PanelController], 0);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(shown(Panel[PanelController]));

    // The first ten polls hold the brake at the dial's top speed, whatever was queued.
    ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
    polls(10);
    ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
    polls(1);
    std::vector<std::string> expected(10, poll(8000)); // RPMDial 8000.9, truncated
    expected.insert(expected.begin(), "R");
    expected.push_back(poll(3000)); // low byte first: 0xB8 0x0B
    EXPECT_EQ(exchangeBytes(expected.size()), expected);

    EXPECT_GE(datateller, 11);
    const int panel = Panel[PanelController];
    EXPECT_EQ(text(panel, kComPanelCommandMonitor),
              conv::format("03000;00000;00000;%.4f", Daq.BrakeVolts.load()));
    const std::string frame = text(panel, kComPanelFrameMonitor);
    EXPECT_EQ(frame.substr(0, 6), conv::format("%05d;", conv::toInt<int>(Daq.SpeedCount.load())));
    EXPECT_EQ(frame.size(), 66u);
}

TEST_F(LinkSystem, TheIdentificationTextDecidesVersionAndAcceptance) {
    struct Case {
        const char* ident;
        int result;
        double version;
        bool refused;
    };
    const Case cases[] = {
        {"CTRL V1.6", 1, 1.6, false},
        {"CTRL", 1, 0.0, false}, // no number: the version stays as it was
        {"CTRL V2.0 RB", 0, 2.0, true},
        {"CTRL V2.0 BR", 1, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ident);
        FirmwareVersion = 0.0;
        fe().clearRecords();
        sim(std::string("ident ") + c.ident);
        EXPECT_EQ(OpenPortController(), c.result);
        EXPECT_EQ(GetFirmWare, c.ident);
        EXPECT_DOUBLE_EQ(FirmwareVersion, c.version);
        EXPECT_EQ(ComStatus, c.result == 1 ? 1 : 0);
        const auto shown = messages();
        if (c.refused) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "Pervalintor");
            EXPECT_EQ(shown[0].text, "You are using the wrong processor!");
        } else {
            EXPECT_TRUE(shown.empty());
        }
        ClosePortController();
        EXPECT_EQ(ComStatus, 0);
    }
}

TEST_F(LinkSystem, NoAnswerToTheIdentificationIsNoController) {
    sim("fault noack");
    EXPECT_EQ(OpenPortController(), 0);
    EXPECT_EQ(ComStatus, 0);
    EXPECT_FALSE(PICLink.port().isOpen());
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "No Controller Found!");
}

TEST_F(LinkSystem, AnAcknowledgeWithoutTextLeavesNoLinkAndTheNextOpenIdentifiesAgain) {
    sim("ident");
    EXPECT_EQ(OpenPortController(), -1);
    EXPECT_EQ(ComStatus, 0);
    EXPECT_FALSE(PICLink.port().isOpen());
    advance(1.0);
    EXPECT_EQ(simPolls(), 0);

    sim("ident BENCHSIM V1.7");
    EXPECT_EQ(OpenPortController(), 1);
    EXPECT_EQ(exchangeBytes(), (std::vector<std::string>{"R", "R"}));
    polls(1);
    EXPECT_EQ(datateller, 1);
}

std::atomic<int> ticks{0};
std::atomic<bool> tickOnTestThread{false};
std::thread::id testThread;

int countingTick(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) {
        ++ticks;
        if (std::this_thread::get_id() == testThread) tickOnTestThread = true;
    }
    return 0;
}

TEST_F(LinkSystem, TheMeasurementTickRunsInTheCommunicationThreadWithoutAPort) {
    ticks = 0;
    testThread = std::this_thread::get_id();
    ui::registerCallback("Measure", countingTick);
    const int panel = StartCommunicationThread();
    ASSERT_GT(panel, 0);
    EXPECT_EQ(StartCommunicationThread(), panel); // one thread, one panel
    ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
    advance(1.05);
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(tickOnTestThread);
    EXPECT_TRUE(exchanges().empty()); // nothing on the wire without the port
    ResumeRS232Timer();               // a closed port is never polled
    advance(0.5);
    EXPECT_TRUE(exchanges().empty());
    ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    ui::registerCallback("Measure", Measure);
}

TEST_F(LinkSystem, APanelThatCannotBeLoadedClosesThePortWithAMessage) {
    writeFile("panels/popups.json",
              R"({"panels": [{"number": 2, "controls": [{"number": 2, "kind": "textmsg"}]}]})");
    EXPECT_EQ(OpenPortController(), 0);
    EXPECT_EQ(ComStatus, 0);
    EXPECT_FALSE(PICLink.port().isOpen());
    EXPECT_EQ(Panel[PanelController], 0);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "The communication panel could not be loaded!");
}

TEST_F(LinkSystem, ARelayWordIsFollowedByTheSetPointUnlessAThrottleWordIsPending) {
    open();
    polls(10);
    PauseRS232Timer();
    sim("clear");
    ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
    ConvertValueToMicroprocessor(kCmdRelay, 2.0);
    ResumeRS232Timer();
    polls(1);
    ConvertValueToMicroprocessor(kCmdRelay, 6.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 8.0); // motor pulse
    polls(1);
    polls(1);
    ConvertValueToMicroprocessor(kCmdBrakeVolts, 2.5);
    polls(1);
    Program.LastSetpointKind = 2; // no set-point word at all
    polls(1);
    const std::vector<std::string> sent = exchangeBytes(5);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{"V" + le(65049) + le(3000), "V" + le(65048) + le(65040),
                                        poll(3000), poll(64511)}));
    // No word at all: the controller waits for one longer than a poll may wait, and takes the
    // next polls' letters for it.
    EXPECT_EQ(sent[4].find_first_not_of('V'), std::string::npos) << sent[4];
    EXPECT_EQ(Throttle.SentFlag, 1);
    EXPECT_EQ(Program.RelayPending, 0);
    EXPECT_EQ(Program.ThrottlePending, 0);
}

TEST_F(LinkSystem, BadFramesKeepThePreviousValues) {
    open();
    polls(12);
    const int panel = Panel[PanelController];
    const std::string monitor = text(panel, kComPanelFrameMonitor);
    const double torque = Daq.TorqueVolts;
    for (const char* fault : {"fault badsum", "fault short", "fault noframe"}) {
        SCOPED_TRACE(fault);
        sim(fault);
        polls(1);
        EXPECT_EQ(datateller, 12);
        EXPECT_EQ(text(panel, kComPanelFrameMonitor), monitor);
        EXPECT_EQ(Daq.TorqueVolts, torque);
    }
    sim("fault noack"); // no '>' to 'V': nothing sent, nothing decoded
    polls(1);
    EXPECT_EQ(datateller, 13);
}

TEST_F(LinkSystem, OverspeedIsNoSpeedAndAnUnknownChannelKeepsTheMultiplexedValues) {
    sim("set noise 0");
    sim("set rpm 3000");
    open();
    polls(10);
    EXPECT_EQ(Daq.SpeedCount, 3000.0);
    sim("fault overspeed");
    polls(1);
    EXPECT_EQ(Daq.SpeedCount, 0.0);
    EXPECT_EQ(Daq.FrameRpm, 0.0);

    const DaqValues before = Daq;
    sim("fault badchannel");
    polls(1);
    EXPECT_EQ(Daq.SpeedCount, 3000.0);
    EXPECT_EQ(Daq.BrakeVolts, before.BrakeVolts);
    EXPECT_EQ(Daq.FlowFreq, before.FlowFreq);
    EXPECT_EQ(Daq.FuelFreq, before.FuelFreq);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Daq.Ch1112A[k], before.Ch1112A[k]) << k;
        EXPECT_EQ(Daq.Ch1112B[k], before.Ch1112B[k]) << k;
        if (k >= 3 && k != 6) {
            EXPECT_EQ(Daq.Ch192[k], before.Ch192[k]) << k;
        }
    }
}

TEST_F(LinkSystem, ThrottleActuatorBlocksBothWays) {
    open();
    polls(2);
    const int general = GeneralPanelHandle;
    Throttle.ControlUnit = 2;
    Throttle.UPEnables = 5;
    Throttle.UPDeadBand = 3;
    Throttle.CtrlMinVoltage = 0.0; // a closed throttle at 0 V is a valid limit
    Throttle.CtrlMaxVoltage = 4.98;
    clearBetweenPolls();
    EXPECT_EQ(SendThrottleControlSettings(0), 1);
    const std::string block = {5,
                               3,
                               static_cast<char>(4078 & 0xFF),
                               4078 >> 8,
                               0,
                               0,
                               static_cast<char>((5 + 3 + (4078 & 0xFF) + (4078 >> 8)) & 0xFF)};
    std::string hexBlock;
    for (char c : block)
        hexBlock += conv::format("%02X", static_cast<unsigned char>(c));
    EXPECT_EQ(simEventually("get tblock", "ok " + hexBlock + "\n"), "ok " + hexBlock + "\n");
    std::vector<std::string> blocks;
    for (const Exchange& e : exchanges())
        if (e.command == 'T') blocks.push_back(e.bytes);
    EXPECT_EQ(blocks, std::vector<std::string>{"T" + block});
    EXPECT_EQ(Throttle.CtrlMinVoltage, 0.0);
    EXPECT_EQ(num(general, 17), 4078);
    EXPECT_EQ(num(general, 16), 0);

    // Read back into the general tab.
    Throttle.UPCtrlMaxValue = 0;
    ui::setCtrlVal(general, 26, 0);
    GET_THROTTLECONTROL(general, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(Throttle.UPCtrlMaxValue, 4078);
    EXPECT_EQ(Throttle.UPCtrlMinValue, 0);
    EXPECT_EQ(num(general, 26), 5);
    EXPECT_EQ(num(general, 15), 3);
    EXPECT_EQ(num(general, 17), 4078);
    EXPECT_EQ(num(general, 37), 1);
    EXPECT_EQ(attr(general, 37, ui::ATTR_ON_COLOR), ui::COLOR_GREEN);

    // A block with a wrong sum changes nothing and shows red.
    sim("fault badblock");
    Throttle.UPCtrlMaxValue = 1;
    GET_THROTTLECONTROL(general, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(Throttle.UPCtrlMaxValue, 1);
    EXPECT_EQ(attr(general, 37, ui::ATTR_ON_COLOR), ui::COLOR_RED);

    // Sending the typed words.
    ui::setCtrlVal(general, 26, 1);
    ui::setCtrlVal(general, 15, 2);
    ui::setCtrlVal(general, 17, 3000);
    ui::setCtrlVal(general, 16, 100);
    SET_THROTTLECONTROL(general, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    const std::string typed = conv::format("ok 0102%02X%02X%02X%02X%02X\n", 3000 & 0xFF, 3000 >> 8,
                                           100, 0, (1 + 2 + 0xB8 + 0x0B + 100) & 0xFF);
    EXPECT_EQ(simEventually("get tblock", typed), typed);
    EXPECT_EQ(attr(general, 37, ui::ATTR_ON_COLOR), ui::COLOR_GREEN);

    // No acknowledge: result 0, red lamp; other actuators send no enables byte.
    sim("fault noack");
    SET_THROTTLECONTROL(general, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(attr(general, 37, ui::ATTR_ON_COLOR), ui::COLOR_RED);
    Throttle.ControlUnit = 1;
    EXPECT_EQ(SendThrottleControlSettings(1), 1);
    const std::string noEnables = conv::format("ok 0002%02X%02X%02X%02X%02X\n", 3000 & 0xFF,
                                               3000 >> 8, 100, 0, (2 + 0xB8 + 0x0B + 100) & 0xFF);
    EXPECT_EQ(simEventually("get tblock", noEnables), noEnables);
}

TEST_F(LinkSystem, PauseAndResumeNeverOverlapAPollOnTheWire) {
    open();
    polls(10);
    clearBetweenPolls();
    Throttle.UPCtrlMaxValue = 4000;
    for (int k = 0; k < 5; ++k) {
        const double start = clk::timer();
        PauseRS232Timer();
        EXPECT_GE(clk::timer() - start, 0.1 - 1e-9);
        const long long during = simPolls();
        advance(0.5); // no poll while paused
        EXPECT_EQ(simPolls(), during);
        ResumeRS232Timer();
        EXPECT_EQ(SendThrottleControlSettings(1), 1);
        polls(2);
    }
    PauseRS232Timer(); // the last poll whole in the log
    int blocks = 0;
    for (const Exchange& e : exchanges()) {
        if (e.command == 'T') {
            ++blocks;
            EXPECT_EQ(e.bytes.size(), 8u);
        } else {
            EXPECT_EQ(e.command, 'V');
            EXPECT_EQ(e.bytes.size(), 3u);
        }
    }
    EXPECT_EQ(blocks, 5);
    EXPECT_EQ(sim("words").find("stray"), std::string::npos);
}

TEST_F(LinkSystem, ClosingStopsPollingAndKeepsTheThread) {
    open();
    polls(2);
    const int panel = Panel[PanelController];
    ClosePortController();
    EXPECT_EQ(ComStatus, 0);
    EXPECT_FALSE(PICLink.port().isOpen());
    EXPECT_EQ(Panel[PanelController], panel);
    const long long before = simPolls();
    ResumeRS232Timer();
    advance(0.5);
    EXPECT_EQ(simPolls(), before);

    sim("clear");
    EXPECT_EQ(OpenPortController(), 1);
    EXPECT_EQ(Panel[PanelController], panel);
    polls(1);
    EXPECT_EQ(exchanges().front().bytes, "R");
}

// ---- the link's health ----

LinkHealth operator-(const LinkHealth& a, const LinkHealth& b) {
    return {a.goodFrames - b.goodFrames,   a.badChecksum - b.badChecksum,
            a.shortFrames - b.shortFrames, a.noAcknowledge - b.noAcknowledge,
            a.timeouts - b.timeouts,       a.reopenAttempts - b.reopenAttempts};
}

std::atomic<int> quietTicks{0};
int quietTick(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) ++quietTicks;
    return 0;
}

// What the health tests look at, over either kind of device.
template <class Base> class HealthChecks : public Base {
  protected:
    // Runs until n more frames have been decoded.
    void goodPolls(int n) {
        const auto target = PICLink.health().goodFrames + n;
        for (int guard = 0; PICLink.health().goodFrames < target; ++guard) {
            ASSERT_LT(guard, 3000) << "no good frames";
            this->advance(0.01);
        }
    }
    // Runs until the link is in the state, at most `seconds` of bench time.
    bool runUntil(LinkState state, double seconds) {
        for (double t = 0; t < seconds && PICLink.state() != state; t += 0.01)
            this->advance(0.01);
        return PICLink.state() == state;
    }
    std::string statusLine() { return this->text(vermbpanl, kMainStatusLine); }
    int speedMeterDimmed() { return this->attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED); }
    // The tick paces the polls as in the program; its own work is not the point here.
    void startTicking() {
        ui::setCtrlAttribute(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED, 1);
        goodPolls(2);
    }
};

// The simulator on a pseudo-terminal: for what needs a device name.
class LinkHealthTest : public HealthChecks<LinkSystem> {
  protected:
    void SetUp() override {
        HealthChecks::SetUp();
        if (HasFatalFailure()) return;
        // After the fixture's reset, which binds the program's own tick again.
        ui::registerCallback("Measure", quietTick);
        open();
        startTicking();
    }
    void TearDown() override {
        HealthChecks::TearDown();
        ui::registerCallback("Measure", Measure);
    }
};

// The firmware played inline on an in-memory pair: for faults that only need bytes.
class MemoryLinkHealth : public HealthChecks<linktest::LinkFixture> {
  protected:
    void SetUp() override {
        HealthChecks::SetUp();
        if (HasFatalFailure()) return;
        // After the fixture's reset, which binds the program's own tick again.
        ui::registerCallback("Measure", quietTick);
        controller_.attach();
        ASSERT_EQ(OpenPortController(), 1);
        startTicking();
    }
    void TearDown() override {
        controller_.detach();
        HealthChecks::TearDown();
        ui::registerCallback("Measure", Measure);
    }
    void fault(const std::string& name) {
        benchsim::Fault f;
        ASSERT_TRUE(benchsim::faultFromName(name, f)) << name;
        controller_.fault(f, f == benchsim::Fault::Silence ? 0 : 1);
    }

    linktest::MemoryController controller_;
};

// Each fault of one poll counts by what went wrong; a read that ran out of time counts as a
// time-out too. Polling goes on and the next good frame is decoded.
TEST_F(MemoryLinkHealth, EachFaultCountsByItsKind) {
    struct Case {
        const char* fault;
        LinkHealth expected; // good frames are not compared
    };
    const Case cases[] = {
        {"badsum", {0, 1, 0, 0, 0, 0}},  {"short", {0, 0, 1, 0, 1, 0}},
        {"noframe", {0, 0, 0, 0, 1, 0}}, {"noack", {0, 0, 0, 1, 1, 0}},
        {"badack", {0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const LinkHealth before = PICLink.health();
        fault(c.fault);
        goodPolls(2);
        const LinkHealth d = PICLink.health() - before;
        EXPECT_EQ(d.badChecksum, c.expected.badChecksum);
        EXPECT_EQ(d.shortFrames, c.expected.shortFrames);
        EXPECT_EQ(d.noAcknowledge, c.expected.noAcknowledge);
        EXPECT_EQ(d.timeouts, c.expected.timeouts);
        EXPECT_EQ(d.reopenAttempts, 0u);
        EXPECT_EQ(PICLink.state(), LinkState::Online);
    }
    // The communication monitor shows the counts.
    const LinkHealth h = PICLink.health();
    EXPECT_EQ(text(Panel[PanelController], kComPanelHealth),
              conv::format("%d frames; 1 bad check byte; 1 short; 2 no acknowledge; 3 time-outs; 0 "
                           "reopen attempts",
                           static_cast<int>(h.goodFrames)));
}

// A silent controller: after its time-outs the status line says so and the live displays are
// dimmed; the link keeps polling and recovers with the first good frame.
TEST_F(MemoryLinkHealth, SilenceIsToldAndEndsWithTheNextGoodFrame) {
    EXPECT_EQ(statusLine(), "");
    const LinkHealth before = PICLink.health();
    fault("silence");
    ASSERT_TRUE(runUntil(LinkState::NotAnswering, 2.0));
    const LinkHealth d = PICLink.health() - before;
    EXPECT_GE(d.noAcknowledge, 3u);
    EXPECT_EQ(d.timeouts, d.noAcknowledge);
    EXPECT_LE(d.goodFrames, 1u); // a poll already under way
    EXPECT_EQ(statusLine(), "The controller does not answer: the values shown are not live");
    EXPECT_EQ(speedMeterDimmed(), 1);
    EXPECT_EQ(attr(vermbpanl, kMainTorqueMeter, ui::ATTR_DIMMED), 1);

    controller_.clearFaults();
    goodPolls(1);
    EXPECT_EQ(PICLink.state(), LinkState::Online);
    EXPECT_EQ(statusLine(), "");
    EXPECT_EQ(speedMeterDimmed(), 0);
}

// A vanished device: the port is closed and reopened once a second; a simulator started again
// under the same device name is identified and polled again.
TEST_F(LinkHealthTest, AVanishedDeviceIsReopenedOnceASecondUntilItAnswers) {
    const LinkHealth before = PICLink.health();
    sim("fault vanish");
    ASSERT_TRUE(runUntil(LinkState::Vanished, 1.0));
    PauseRS232Timer(); // the port belongs to the polls until then
    EXPECT_FALSE(PICLink.port().isOpen());
    ResumeRS232Timer();
    EXPECT_EQ(ComStatus, 1); // still in use: the link looks for it
    EXPECT_EQ(statusLine(), "The controller does not answer: port 1 failed (serial device failed "
                            "or vanished); reopening it every second");
    EXPECT_EQ(speedMeterDimmed(), 1);
    advance(3.05);
    EXPECT_EQ((PICLink.health() - before).reopenAttempts, 3u);
    EXPECT_EQ(PICLink.state(), LinkState::Vanished);

    // Switched off and on again: a new simulator on the same name.
    bench_.stopSimulator();
    std::string error;
    ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
    ASSERT_TRUE(runUntil(LinkState::Online, 1.5));
    EXPECT_EQ(exchangeBytes(1), std::vector<std::string>{"R"});
    goodPolls(3);
    EXPECT_EQ(statusLine(), "");
    EXPECT_EQ(speedMeterDimmed(), 0);
    EXPECT_TRUE(messages().empty());
}

// A port the serial layer cannot open says why on the status line.
TEST_F(LinkSystem, APortThatCannotBeOpenedIsToldOnTheStatusLine) {
    writeFile("serialports.ini", "[Ports]\r\n2 = " + path("unplugged") + "\r\n");
    comportA = 2;
    EXPECT_EQ(OpenPortController(), 0);
    EXPECT_EQ(text(vermbpanl, kMainStatusLine), "The controller cannot be reached: port 2 (" +
                                                    path("unplugged") +
                                                    "): serial device not found; no measurement");
    comportA = 1;
}

} // namespace
