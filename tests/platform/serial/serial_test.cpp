// The serial port against a pseudo-terminal pair: the test holds the master side and plays the
// device; the port opens the slave side as the program opens a real port.
#include "platform/files/files.h"
#include "platform/serial/serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test cannot bend the measured
// wait.
double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Owns the master descriptor and the path of the slave side. Tests write to master_ to act as the
// device and hand path_ to the port under test.
class PtyPair : public ::testing::Test {
  protected:
    void SetUp() override {
        // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. The
        // slave can be opened only after grantpt and unlockpt.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        char name[128];
        ASSERT_EQ(::ptsname_r(master_, name, sizeof name), 0);
        path_ = name;
    }
    void TearDown() override {
        // A test that closes the master itself sets master_ to -1, so the descriptor is not closed
        // twice.
        if (master_ >= 0) ::close(master_);
    }
    void deviceSends(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits (briefly) until the port reports n bytes waiting.
    bool waitForWaiting(serial::Port& port, int n) {
        // Bytes written to the master may take a moment to show on the slave side, hence the
        // polling: 200 rounds of 2 ms, about 0.4 s at least before giving up. The count must match
        // n exactly; more bytes than n do not satisfy it.
        for (int k = 0; k < 200; ++k) {
            if (port.bytesWaiting() == n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    int master_ = -1;
    std::string path_;
};

TEST_F(PtyPair, OpensRawEightDataBitsNoParityOneStopBitAtTheBaudAsked) {
    for (int baud : {38400, 9600}) {
        SCOPED_TRACE(baud);
        serial::Port port;
        ASSERT_EQ(port.openDevice(path_, baud), serial::Error::None);
        termios tio{};
        ASSERT_EQ(::tcgetattr(port.fd(), &tio), 0);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_FALSE(tio.c_cflag & PARENB);
        EXPECT_FALSE(tio.c_cflag & CSTOPB);
        EXPECT_FALSE(tio.c_cflag & CRTSCTS);
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));
        EXPECT_FALSE(tio.c_oflag & OPOST);
        EXPECT_EQ(::cfgetospeed(&tio), baud == 38400 ? B38400 : B9600);
        // Non-blocking with VMIN 1: an empty queue reads as EAGAIN, a hang-up as end of file.
        EXPECT_TRUE(::fcntl(port.fd(), F_GETFL) & O_NONBLOCK);
        EXPECT_EQ(tio.c_cc[VMIN], 1);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
    }
}

TEST_F(PtyPair, BytesPassUnchangedBothWays) {
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    // The explicit length is needed because of the zero byte in the middle. Ten covers the nine
    // characters written here plus the closing NUL of the literal. The set holds the bytes a
    // terminal in cooked mode would alter or act on.
    const std::string all = std::string("V\r\n\x00\x11\x13\x7f\xff>", 10);
    EXPECT_EQ(port.write(all), all.size());
    char got[16] = {};
    ASSERT_EQ(::read(master_, got, sizeof got), 10);
    EXPECT_EQ(std::string(got, 10), all);

    deviceSends(all);
    char back[10] = {};
    EXPECT_EQ(port.read(back, 10), 10u);
    EXPECT_EQ(port.lastError(), serial::Error::None);
    EXPECT_EQ(std::string(back, 10), all);
}

TEST_F(PtyPair, ReadWaitsForLateBytesButNoLongerThanTheTimeout) {
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    // The pieces below arrive after about 30 and 60 ms, well inside these 0.3 s.
    port.setTimeout(0.3);

    // Bytes that come in two pieces within the time-out are read whole.
    std::thread device([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        deviceSends("ab");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        deviceSends("c");
    });
    char buf[19] = {};
    EXPECT_EQ(port.read(buf, 3), 3u);
    // Joined before the main thread sends again, so the two never write to the master at the same
    // time.
    device.join();
    EXPECT_EQ(std::string(buf, 3), "abc");

    // A short answer returns what came, once the time-out has passed.
    deviceSends("12345");
    auto t0 = Clock::now();
    // Asking for 19 bytes when 5 come gives both a count and an error: the 5 bytes are delivered
    // and lastError says Timeout. A caller has to look at the count even when an error is set.
    EXPECT_EQ(port.read(buf, 19), 5u);
    const double waited = secondsSince(t0);
    EXPECT_EQ(port.lastError(), serial::Error::Timeout);
    // The lower bound sits just under 0.3 s to allow for timer rounding; the upper one is wide for
    // a loaded machine.
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 1.5);
}

// A device that answers two bytes with nineteen at the line's rate: the read sleeps until the
// line can have carried them all instead of waking for the first and again for the rest. Load
// may delay the device past the line's time, so one of several answers must take one wake-up
// (a few dozen: a busy machine with many tests at a time delays many of them).
TEST_F(PtyPair, AnAnswerAtTheLineRateIsReadWithOneWakeUp) {
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    const auto byteTime = std::chrono::microseconds(10'000'000 / 38400);
    long fewest = 1000;
    for (int attempt = 0; attempt < 50 && fewest > 1; ++attempt) {
        const auto written = Clock::now();
        ASSERT_EQ(port.write("12"), 2u);
        // The device's bytes are due by the line's clock from the write on, as on a real line.
        std::thread device([&] {
            char words[2];
            for (std::size_t got = 0; got < 2;) {
                const ssize_t n = ::read(master_, words + got, 2 - got);
                if (n <= 0) return;
                got += static_cast<std::size_t>(n);
            }
            for (int k = 1; k <= 19; ++k) {
                std::this_thread::sleep_until(written + (2 + k) * byteTime);
                deviceSends("f");
            }
        });
        rusage before{}, after{};
        ::getrusage(RUSAGE_THREAD, &before);
        char frame[19];
        const std::size_t got = port.read(frame, sizeof frame, 1.0);
        ::getrusage(RUSAGE_THREAD, &after);
        device.join();
        ASSERT_EQ(got, sizeof frame);
        fewest = std::min(fewest, after.ru_nvcsw - before.ru_nvcsw);
    }
    // None at all when the reader itself was held back until the whole answer had come.
    EXPECT_LE(fewest, 1);
}

TEST_F(PtyPair, BytesWaitingCountsUpToTheQueueAndFlushInputDropsThem) {
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    EXPECT_EQ(port.bytesWaiting(), 0);
    deviceSends("1.7 controller");
    EXPECT_TRUE(waitForWaiting(port, 14));
    EXPECT_TRUE(port.flushInput());
    EXPECT_EQ(port.bytesWaiting(), 0);

    // The reported count stops at 512, the size of the queue, although 600 bytes were sent.
    deviceSends(std::string(600, 'x'));
    EXPECT_TRUE(waitForWaiting(port, 512));
}

TEST_F(PtyPair, OpenDropsBytesThatArrivedBeforeIt) {
    deviceSends("stale bytes from before");
    // Gives the bytes time to reach the slave side, so that it is the open that drops them and not
    // a late arrival that hides them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    EXPECT_EQ(port.bytesWaiting(), 0);
    EXPECT_TRUE(port.flushOutput());
}

// The device is held exclusively from open to close: the refused port stays closed, and the same
// object can open the device once the first lets go.
TEST_F(PtyPair, ASecondOpenOfTheSameDeviceIsBusy) {
    serial::Port first, second;
    ASSERT_EQ(first.openDevice(path_, 38400), serial::Error::None);
    EXPECT_EQ(second.openDevice(path_, 38400), serial::Error::Busy);
    EXPECT_FALSE(second.isOpen());
    first.close();
    EXPECT_EQ(second.openDevice(path_, 38400), serial::Error::None);
}

TEST_F(PtyPair, AVanishedDeviceFailsAtOnceInsteadOfWaiting) {
    serial::Port port;
    ASSERT_EQ(port.openDevice(path_, 38400), serial::Error::None);
    // The time-out is far above the 1.0 s allowed for all calls below, so any call that waited it
    // out would fail the test.
    port.setTimeout(3.0);
    ::close(master_);
    // Closing the master hangs up the slave. The -1 tells TearDown that there is nothing left to
    // close.
    master_ = -1;
    auto t0 = Clock::now();
    char buf[19];
    EXPECT_EQ(port.read(buf, 19), 0u);
    EXPECT_EQ(port.lastError(), serial::Error::Io);
    EXPECT_EQ(port.write("V"), 0u);
    EXPECT_EQ(port.lastError(), serial::Error::Io);
    // A failed count is -1, which keeps it apart from 0, an open port with nothing waiting.
    EXPECT_EQ(port.bytesWaiting(), -1);
    EXPECT_LT(secondsSince(t0), 1.0);
}

// Needs no terminal pair, so it runs without the fixture. Every case must fail quickly, leave the
// port closed and name its own error.
TEST(SerialPort, OpenFailuresAreClearErrors) {
    const std::string dir = ::testing::TempDir() + "serial_open_failures";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/plain.txt") << "not a device";

    struct Case {
        const char* name;
        std::string path;
        int baud;
        serial::Error expected;
    };
    // The odd baud case uses a path that exists, so its error comes from the rate and not from a
    // missing device.
    const Case cases[] = {
        {"missing device", "/dev/ttyNoSuchPort99", 38400, serial::Error::NotFound},
        {"missing folder", dir + "/no/such/dev", 38400, serial::Error::NotFound},
        {"plain file", dir + "/plain.txt", 38400, serial::Error::NotATerminal},
        {"empty path", "", 38400, serial::Error::NotFound},
        {"odd baud", "/dev/ptmx", 12345, serial::Error::BadSetting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serial::Port port;
        auto t0 = Clock::now();
        EXPECT_EQ(port.openDevice(c.path, c.baud), c.expected);
        EXPECT_FALSE(port.isOpen());
        EXPECT_LT(secondsSince(t0), 1.0);
    }
    // A port that was never opened reports NotOpen on a read instead of touching a descriptor.
    serial::Port closed;
    char b;
    EXPECT_EQ(closed.read(&b, 1), 0u);
    EXPECT_EQ(closed.lastError(), serial::Error::NotOpen);
    EXPECT_EQ(closed.bytesWaiting(), -1);
}

TEST_F(PtyPair, PortNumbersMapThroughSerialPortsIniElseToTtyS) {
    const std::string folder = ::testing::TempDir() + "serial_port_map";
    std::filesystem::create_directories(folder);
    fs::setProgramFolder(folder);
    // The temporary folder can outlive a run, so both spellings are removed first; a leftover map
    // would hide the fallback names.
    std::filesystem::remove(folder + "/serialports.ini");
    std::filesystem::remove(folder + "/SerialPorts.INI");

    // Port numbers start at 1 and the ttyS names at 0, so port 4 falls back to ttyS3. Port 0 has
    // no device and gives an empty path.
    EXPECT_EQ(serial::devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(serial::devicePath(4), "/dev/ttyS3");
    EXPECT_EQ(serial::devicePath(0), "");

    // Hand-written, with its own spelling of the file name and blanks around '='.
    std::ofstream(folder + "/SerialPorts.INI")
        << "; bench PC\r\n[Ports]\r\n3 =  " << path_ << "  \r\n5=\r\n";
    // The file appeared after the first lookups, so this also shows that the earlier absence of a
    // map was not remembered.
    EXPECT_EQ(serial::devicePath(3), path_);
    EXPECT_EQ(serial::devicePath(5), "/dev/ttyS4"); // an empty value names nothing
    EXPECT_EQ(serial::devicePath(2), "/dev/ttyS1");

    serial::Port port;
    ASSERT_EQ(port.open(3, 9600), serial::Error::None);
    EXPECT_EQ(port.device(), path_);
    // By number, port 0 is a BadSetting, while an empty path given to openDevice is NotFound.
    EXPECT_EQ(port.open(0, 9600), serial::Error::BadSetting);
}

} // namespace
