// The byte links against one another: an in-memory pair, and a serial port opened on a
// pseudo-terminal whose master side plays the device. Each kind must keep the same promises:
// bytes unchanged, waits bounded by the time asked, a vanished peer told at once.
#include "platform/link/link.h"
#include "platform/serial/serial.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Two open links joined to each other: `program` as the program holds it, `device` the other
// side; hangUp() takes the device away.
struct Joined {
    lnk::ByteLink* program = nullptr;
    lnk::ByteLink* device = nullptr;
    std::function<void()> hangUp;
    lnk::MemoryPair pair;
    serial::PseudoTerminal pty;
    serial::Port port;
};

using Make = void (*)(Joined&);

void memoryPair(Joined& j) {
    ASSERT_TRUE(j.pair.a().open());
    ASSERT_TRUE(j.pair.b().open());
    j.program = &j.pair.a();
    j.device = &j.pair.b();
    j.hangUp = [&j] { j.pair.b().close(); };
}

void portOnPseudoTerminal(Joined& j) {
    ASSERT_TRUE(j.pty.open()) << j.pty.errorText();
    ASSERT_EQ(j.port.openDevice(j.pty.devicePath(), 38400), serial::Error::None);
    j.program = &j.port;
    j.device = &j.pty;
    j.hangUp = [&j] { j.pty.close(); };
}

struct Kind {
    const char* name;
    Make make;
};
const Kind kKinds[] = {{"memory pair", memoryPair},
                       {"port on a pseudo-terminal", portOnPseudoTerminal}};

TEST(ByteLink, BytesPassUnchangedBothWays) {
    const std::string all("V\r\n\x00\x11\x13\x7f\xff>", 10);
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Joined j;
        k.make(j);
        char got[16] = {};
        EXPECT_EQ(j.program->write(all.data(), all.size(), 1.0), all.size());
        EXPECT_EQ(j.device->read(got, all.size(), 1.0), all.size());
        EXPECT_EQ(std::string(got, all.size()), all);
        EXPECT_EQ(j.device->write(all.data(), all.size(), 1.0), all.size());
        EXPECT_EQ(j.program->read(got, all.size(), 1.0), all.size());
        EXPECT_EQ(j.program->result(), lnk::Result::Ok);
        EXPECT_EQ(std::string(got, all.size()), all);
    }
}

TEST(ByteLink, AReadWaitsForLateBytesButNoLongerThanItsTime) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Joined j;
        k.make(j);
        // Bytes that come in two pieces within the time are read whole.
        std::thread device([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            j.device->write("ab", 2, 1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            j.device->write("c", 1, 1.0);
        });
        char buf[19] = {};
        EXPECT_EQ(j.program->read(buf, 3, 2.0), 3u);
        device.join();
        EXPECT_EQ(std::string(buf, 3), "abc");

        // A short answer gives what came, once the time has passed.
        j.device->write("12345", 5, 1.0);
        const auto t0 = Clock::now();
        EXPECT_EQ(j.program->read(buf, 19, 0.3), 5u);
        const double waited = secondsSince(t0);
        EXPECT_EQ(j.program->result(), lnk::Result::Timeout);
        EXPECT_GE(waited, 0.29);
        EXPECT_LT(waited, 1.5);
    }
}

TEST(ByteLink, AVanishedPeerIsToldAtOnceAndAClosedLinkRefusesCalls) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Joined j;
        k.make(j);
        j.hangUp();
        const auto t0 = Clock::now();
        char buf[19];
        EXPECT_EQ(j.program->read(buf, 19, 3.0), 0u);
        EXPECT_EQ(j.program->result(), lnk::Result::Gone);
        EXPECT_LT(secondsSince(t0), 1.0);
        EXPECT_FALSE(j.program->errorText().empty());

        j.program->close();
        EXPECT_FALSE(j.program->isOpen());
        EXPECT_EQ(j.program->write("V", 1, 1.0), 0u);
        EXPECT_EQ(j.program->result(), lnk::Result::NotOpen);
        EXPECT_EQ(j.program->bytesWaiting(), -1);
    }
}

// A device played inline answers within the write, so a missing answer costs no waiting, and
// one that is unplugged fails as gone until it is plugged in again.
TEST(MemoryPair, AnInlineDeviceAnswersWithinTheWriteAndSilenceCostsNoWait) {
    lnk::MemoryPair pair;
    std::string heard;
    pair.serveB([&](const std::string& bytes) {
        heard += bytes;
        return bytes == "V" ? std::string(">") : std::string();
    });
    lnk::ByteLink& program = pair.a();
    ASSERT_TRUE(program.open());
    EXPECT_EQ(program.write("V", 1, 1.0), 1u);
    EXPECT_EQ(program.bytesWaiting(), 1);
    char c = 0;
    EXPECT_EQ(program.read(&c, 1, 1.0), 1u);
    EXPECT_EQ(c, '>');

    program.write("x", 1, 1.0);
    const auto t0 = Clock::now();
    EXPECT_EQ(program.read(&c, 1, 5.0), 0u);
    EXPECT_EQ(program.result(), lnk::Result::Timeout);
    EXPECT_LT(secondsSince(t0), 0.5);
    EXPECT_EQ(heard, "Vx");

    pair.unplug();
    EXPECT_EQ(program.write("V", 1, 1.0), 0u);
    EXPECT_EQ(program.result(), lnk::Result::Gone);
    program.close();
    EXPECT_FALSE(program.open());
    EXPECT_EQ(program.result(), lnk::Result::CannotOpen);
    pair.plugIn();
    EXPECT_TRUE(program.open());
    EXPECT_EQ(program.write("V", 1, 1.0), 1u);
}

long voluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

// A frame that comes at the line's pace, a byte every 260 us at 38400 baud, is read with a few
// wake-ups, not one a byte: the communication thread reads one such frame some 60 times a
// second.
TEST(SerialPort, AFrameAtTheLinesPaceIsReadWithoutAWakeUpPerByte) {
    serial::PseudoTerminal pty;
    ASSERT_TRUE(pty.open());
    serial::Port port;
    ASSERT_EQ(port.openDevice(pty.devicePath(), 38400), serial::Error::None);
    const auto byteTime = std::chrono::microseconds(260);
    // A loaded machine can hold the playing thread back and break a frame into bursts; a read
    // of one wake-up a byte takes 19 in every round, so the best of several rounds tells.
    long fewest = 1000;
    for (int round = 0; round < 6 && fewest > 8; ++round) {
        SCOPED_TRACE(round);
        std::thread device([&] {
            const auto t0 = Clock::now();
            for (int k = 0; k < 19; ++k) {
                std::this_thread::sleep_until(t0 + k * byteTime);
                const unsigned char b = static_cast<unsigned char>(k);
                pty.write(&b, 1, 1.0);
            }
        });
        unsigned char frame[19] = {};
        const long before = voluntarySwitches();
        const std::size_t got = port.read(frame, 19, 1.0);
        const long wakeUps = voluntarySwitches() - before;
        device.join();
        ASSERT_EQ(got, 19u);
        for (int k = 0; k < 19; ++k)
            EXPECT_EQ(frame[k], k);
        fewest = std::min(fewest, wakeUps);
    }
    EXPECT_LE(fewest, 8);
}

} // namespace
