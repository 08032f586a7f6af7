// The ModBus component: its settings file, its start errors, polling the simulator's sensor
// slave on a pseudo-terminal, and a stop that ends the polling thread even on a dead line.
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "platform/serial/serial.h"
#include "sim/simulator.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using modbus::Sensor;
using Clock = std::chrono::steady_clock;

// Gives each test an empty program folder, a fresh component and, on request, a simulator or a
// silent line. The ASSERT checks inside its helpers only leave the helper, so the test itself runs
// on after such a failure.
class ModbusComponent : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id together keep tests that run at the same time out of each
        // other's folder; the removal below clears what an earlier run with the same id left
        // behind.
        folder_ = ::testing::TempDir() + "modbus_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                  std::to_string(::getpid());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // Settings and port files are named without a path, so the folder has to be set before
        // anything reads or writes them.
        fs::setProgramFolder(folder_);
        handle_ = modbus::create();
        ASSERT_GT(handle_, 0);
    }
    void TearDown() override {
        // The component goes first, while the simulator or pseudo-terminal behind its port still
        // exists.
        modbus::destroy(handle_);
        if (sim_) sim_->stop();
        for (int fd : ptys_)
            ::close(fd);
        std::filesystem::remove_all(folder_);
    }

    void mapPort(int number, const std::string& device) {
        // Reads the present file before adding to it, so a second call keeps the earlier mapping.
        // The read result is ignored because on the first call there is no file yet.
        ini::Store store;
        store.readFile("serialports.ini");
        store.putString("Ports", std::to_string(number), device);
        ASSERT_TRUE(store.writeFile("serialports.ini"));
    }
    // A pseudo-terminal whose other end nobody answers on; returns the device path.
    std::string silentPty() {
        int master = -1, slave = -1;
        char name[128] = {};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Both ends stay open until TearDown. Closing the master would hang up the slave, and the
        // line would then report an error instead of staying silent.
        ptys_.push_back(master);
        ptys_.push_back(slave);
        return name;
    }
    void startSimulator(int modbusPort) {
        benchsim::Options o;
        // The simulator works in the test's own program folder, and the polling test relies on
        // that: it opens its port number without calling mapPort.
        o.programFolder = folder_;
        o.modbusPort = modbusPort;
        sim_ = std::make_unique<benchsim::Simulator>(o);
        std::string error;
        ASSERT_TRUE(sim_->start(error)) << error;
    }
    void sim(const std::string& command) { ASSERT_EQ(sim_->command(command), "ok\n") << command; }
    // Polling runs on its own thread, so tests wait for a condition, for at most 5 seconds,
    // instead of expecting a value at once.
    static bool waitFor(const std::function<bool()>& done) {
        return testsupport::waitUntil(done, 5.0);
    }

    std::string folder_;
    int handle_ = 0;
    std::unique_ptr<benchsim::Simulator> sim_;
    std::vector<int> ptys_;
};

TEST_F(ModbusComponent, SettingsSavedAreReadBackByANewComponent) {
    const int fresh = modbus::create();
    EXPECT_FALSE(modbus::readSettings(fresh)) << "no file yet";
    EXPECT_EQ(modbus::objectNumber(fresh, Sensor::ExhaustTemp), 6) << "defaults kept";
    EXPECT_EQ(modbus::comPort(fresh), 1);
    EXPECT_EQ(modbus::modbusEnable(fresh), 0);

    // Six distinct numbers show up any mix-up between sensors, and 65535 is the largest a 16-bit
    // object number can hold.
    const std::uint16_t numbers[modbus::kSensors] = {11, 12, 13, 14, 15, 65535};
    for (int k = 0; k < modbus::kSensors; ++k)
        modbus::setObjectNumber(handle_, Sensor(k), numbers[k]);
    modbus::setComPort(handle_, 7);
    modbus::setModbusEnable(handle_, 1);
    ASSERT_TRUE(modbus::saveSettings(handle_));

    // The second component was created before the save, so the new values can only have reached it
    // through the file.
    ASSERT_TRUE(modbus::readSettings(fresh));
    for (int k = 0; k < modbus::kSensors; ++k)
        EXPECT_EQ(modbus::objectNumber(fresh, Sensor(k)), numbers[k]) << k;
    EXPECT_EQ(modbus::comPort(fresh), 7);
    EXPECT_EQ(modbus::modbusEnable(fresh), 1);
    modbus::destroy(fresh);
}

TEST_F(ModbusComponent, HandEditedFileKeepsItsLinesAndBadValuesChangeNothing) {
    ASSERT_TRUE(fs::rewriteFile("modbussettings.ini", "; sensor line of bench 2\r\n[ModBus]\r\n"
                                                      "OilTempObj = 40\r\n"
                                                      "CoolTempObj = 70000\r\n"
                                                      "ComPort = 300\r\n"
                                                      "MAPObj = -1\r\n"
                                                      "SlaveAddress = 0\r\n"));
    ASSERT_TRUE(modbus::readSettings(handle_)) << "found whatever the letter case";
    EXPECT_EQ(modbus::objectNumber(handle_, Sensor::OilTemp), 40);
    // 70000 is too large for 16 bits and must be ignored, not wrapped to 4464. Likewise port 300
    // must not become 44. The defaults 1, 4 and 1 stay in place.
    EXPECT_EQ(modbus::objectNumber(handle_, Sensor::CoolTemp), 1);
    EXPECT_EQ(modbus::objectNumber(handle_, Sensor::Map), 4);
    EXPECT_EQ(modbus::comPort(handle_), 1);

    ASSERT_TRUE(modbus::saveSettings(handle_));
    std::string text;
    ASSERT_TRUE(fs::readAll("modbussettings.ini", text));
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the comment is still the first line.
    EXPECT_EQ(text.rfind("; sensor line of bench 2\r\n", 0), 0u) << text;
    // The file held slave address 0, and the save writes 1 in its place.
    EXPECT_NE(text.find("SlaveAddress = 1\r\n"), std::string::npos) << text;
}

TEST_F(ModbusComponent, StartReportsAPortThatCannotBeUsed) {
    mapPort(4, folder_ + "/no-such-device");
    const std::string held = silentPty();
    mapPort(5, held);
    serial::Port controllerLink;
    // Stays open through the whole loop, so port 5 is already taken when the component tries it.
    ASSERT_EQ(controllerLink.open(5, 38400), serial::Error::None);

    struct Case {
        const char* what;
        int enable;
        int port;
        int result;
    } cases[] = {
        {"ModBus off: the port is never opened", 0, 4, 0},
        {"port number 0 names no device", 1, 0, 1},
        {"the device does not exist", 1, 4, 1},
        {"the controller link holds the device", 1, 5, 1},
    };
    // The first case points at the missing device on purpose: with ModBus off the start still
    // returns 0, which it could not do if it had tried the port.
    for (const Case& c : cases) {
        modbus::setModbusEnable(handle_, c.enable);
        modbus::setComPort(handle_, static_cast<std::uint8_t>(c.port));
        EXPECT_EQ(modbus::startComm(handle_), c.result) << c.what;
        EXPECT_FALSE(modbus::communicating(handle_)) << c.what;
        // Stopping when nothing was started counts as success.
        EXPECT_EQ(modbus::stopComm(handle_), 0) << c.what;
    }
}

TEST_F(ModbusComponent, PollsTheSixSensorsOfTheSimulatorSlave) {
    startSimulator(3);
    for (const char* c :
         {"set mb.cooltemp 95", "set mb.oiltemp 104.4", "set mb.oilpress 3.5", "set mb.map 1.013",
          "set mb.intaketemp -5", "set mb.exhausttemp 812", "set mb.addr.exhausttemp 40"})
        sim(c);
    // The simulator was told to serve the exhaust temperature at 40, so the component has to ask
    // for the same number.
    modbus::setObjectNumber(handle_, Sensor::ExhaustTemp, 40);
    modbus::setComPort(handle_, 3);
    modbus::setModbusEnable(handle_, 1);
    ASSERT_EQ(modbus::startComm(handle_), 0);
    EXPECT_TRUE(modbus::communicating(handle_));

    // Readings are 0 until an answer arrives, so a nonzero value shows that a real one came in.
    ASSERT_TRUE(waitFor([&] { return modbus::exhaustTemp(handle_) == 812; }));
    ASSERT_TRUE(waitFor([&] { return modbus::oilPress(handle_) != 0; }));
    EXPECT_EQ(modbus::coolTemp(handle_), 95);
    // Temperatures are whole degrees: 104.4 is read as 104.
    EXPECT_EQ(modbus::oilTemp(handle_), 104);
    EXPECT_DOUBLE_EQ(modbus::oilPress(handle_), 3.5);
    EXPECT_DOUBLE_EQ(modbus::manifoldPress(handle_), 1.013);
    EXPECT_EQ(modbus::intakeTemp(handle_), -5);

    sim("set mb.cooltemp 61");
    EXPECT_TRUE(waitFor([&] { return modbus::coolTemp(handle_) == 61; })) << "latest value kept";

    EXPECT_EQ(modbus::stopComm(handle_), 0);
    EXPECT_FALSE(modbus::communicating(handle_));
    sim("set mb.cooltemp 20");
    // Leaves time for a poller that was still running to fetch the 20 and be caught by the next
    // check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(modbus::coolTemp(handle_), 61) << "nothing polls after the stop";
}

TEST_F(ModbusComponent, StopEndsPollingPromptlyOnALineThatNeverAnswers) {
    mapPort(6, silentPty());
    modbus::setComPort(handle_, 6);
    modbus::setModbusEnable(handle_, 1);
    ASSERT_EQ(modbus::startComm(handle_), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // mid-request
    const auto before = Clock::now();
    EXPECT_EQ(modbus::stopComm(handle_), 0);
    // The request under way must not hold up the stop; a steady clock keeps a change of the system
    // time out of the measurement.
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
    EXPECT_FALSE(modbus::communicating(handle_));
    EXPECT_EQ(modbus::coolTemp(handle_), 0);
}

TEST_F(ModbusComponent, InjectedFaultsFailOnceAndStopStillEndsThePolling) {
    mapPort(6, silentPty());
    modbus::setComPort(handle_, 6);
    modbus::setModbusEnable(handle_, 1);
    ASSERT_TRUE(modbus::injectFault(handle_, modbus::Fault::NextStartFails));
    // The fault is used up by this one call, so the start below works without anything being
    // reset.
    EXPECT_EQ(modbus::startComm(handle_), 1);
    EXPECT_FALSE(modbus::communicating(handle_));
    ASSERT_EQ(modbus::startComm(handle_), 0);

    ASSERT_TRUE(modbus::injectFault(handle_, modbus::Fault::NextStopFails));
    // The stop reports failure, yet polling has ended all the same; the next stop then reports
    // success.
    EXPECT_EQ(modbus::stopComm(handle_), 1);
    EXPECT_FALSE(modbus::communicating(handle_));
    EXPECT_EQ(modbus::stopComm(handle_), 0);
}

TEST_F(ModbusComponent, CallsOnNoComponentDoNothing) {
    const int gone = modbus::create();
    modbus::destroy(gone);
    // Created handles are above zero, so 0 and -3 cannot name a component, and the last one did
    // until it was destroyed.
    for (int h : {0, -3, gone}) {
        EXPECT_EQ(modbus::startComm(h), 1) << h;
        EXPECT_EQ(modbus::stopComm(h), 1) << h;
        EXPECT_FALSE(modbus::setComPort(h, 2)) << h;
        EXPECT_FALSE(modbus::saveSettings(h)) << h;
        EXPECT_EQ(modbus::objectNumber(h, Sensor::CoolTemp), 0) << h;
        EXPECT_EQ(modbus::versionText(h), "") << h;
    }
    EXPECT_FALSE(modbus::destroy(gone));
    EXPECT_NE(modbus::versionText(handle_), "");
}

TEST(ModbusRegisters, AreSignedDegreesAndThousandthsOfABar) {
    // The 16 bits are read as a signed number: 0xFFFB is 65531, less 65536 gives -5, which is -5
    // degrees or -0.005 bar.
    struct Case {
        std::uint16_t reg;
        std::int16_t degrees;
        double bar;
    } cases[] = {{0, 0, 0.0},
                 {1013, 1013, 1.013},
                 {0xFFFB, -5, -0.005},
                 {0x7FFF, 32767, 32.767},
                 {0x8000, -32768, -32.768}};
    for (const Case& c : cases) {
        EXPECT_EQ(modbus::temperatureFromRegister(c.reg), c.degrees) << c.reg;
        EXPECT_DOUBLE_EQ(modbus::pressureFromRegister(c.reg), c.bar) << c.reg;
    }
}

} // namespace
