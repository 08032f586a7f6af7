// The program's side of the ModBus sensor link: the messages of a failed start and stop, the
// simulator's sensor values reaching ModBusData, and the object-number offset on save.
#include "bench/ModBus.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "sim/simulator.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kTitle = "ModBus Dll Error";

// Fixture for the link. A test writes ModBusSettings.ini, lets the program read it through its own
// calls, then looks at ModBusData and the recorded message boxes.
class ModBusLink : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        // ModBusData is global, and the save test ends with an offset of 1, so each test starts
        // again from 0.
        ModBusData.ObjOffset = 0;
    }
    void TearDown() override {
        // The exchange takes the handle and leaves 0 in one step, so nothing can pick up a handle
        // that is being destroyed. The link goes first, while the simulator is still there to
        // answer it.
        modbus::destroy(ModBusHandle.exchange(0));
        if (sim_) sim_->stop();
        UiTest::TearDown();
    }

    void writeSettings(int enable, int port, int coolTempObj = 1) {
        ini::Store store;
        store.putInt("ModBus", "ModBusEnable", enable);
        store.putInt("ModBus", "ComPort", port);
        store.putInt("ModBus", "CoolTempObj", coolTempObj);
        ASSERT_TRUE(store.writeFile("ModBusSettings.ini"));
    }
    std::vector<std::pair<std::string, std::string>> shownMessages() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& m : messages())
            out.emplace_back(m.title, m.text);
        return out;
    }

    // Null except in the simulator test, hence the check in TearDown.
    std::unique_ptr<benchsim::Simulator> sim_;
};

TEST_F(ModBusLink, FailedStartAndStopShowTheirMessages) {
    ini::Store ports;
    // Port 4 is mapped to a name at which the test creates no device, so opening it fails and the
    // start reports an error.
    ports.putString("Ports", "4", path("unplugged-adapter"));
    ASSERT_TRUE(ports.writeFile("serialports.ini"));
    writeSettings(1, 4);

    InitialiseModBusDll();
    // A failed start still leaves a valid handle, which the fault injection and the stop below
    // depend on.
    ASSERT_NE(ModBusHandle, 0);
    EXPECT_EQ(ModBusData.ModBusEnable, 1);
    EXPECT_EQ(ModBusData.ComPort, 4);
    using Shown = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(shownMessages(),
              (Shown{{kTitle, "Error during initialisation of the ModBus Communication"}}));

    // Drops the start message, so the second comparison sees the shutdown message alone.
    fe().clearRecords();
    ASSERT_TRUE(modbus::injectFault(ModBusHandle, modbus::Fault::NextStopFails));
    StopModBusComm();
    EXPECT_EQ(shownMessages(),
              (Shown{{kTitle, "Error during shutdown of the ModBus Communication"}}));
}

TEST_F(ModBusLink, ModBusOffStartsAndStopsWithoutAMessage) {
    InitialiseModBusDll(); // no settings file at all
    ASSERT_NE(ModBusHandle, 0);
    StopModBusComm();
    // With the link switched off, port 9 is never opened and gives no error, yet its number must
    // still reach ModBusData.
    writeSettings(0, 9);
    ReadModBusSettingsFromDll();
    StartModBusComm();
    StopModBusComm();
    EXPECT_TRUE(shownMessages().empty());
    EXPECT_EQ(ModBusData.ComPort, 9);
}

TEST_F(ModBusLink, SimulatorSensorValuesReachModBusData) {
    benchsim::Options o;
    o.programFolder = programFolder();
    o.modbusPort = 3;
    sim_ = std::make_unique<benchsim::Simulator>(o);
    std::string error;
    ASSERT_TRUE(sim_->start(error)) << error;
    for (const char* c : {"set mb.cooltemp 88", "set mb.oiltemp 97", "set mb.oilpress 4.25",
                          "set mb.map 0.85", "set mb.intaketemp 31", "set mb.exhausttemp 640"})
        ASSERT_EQ(sim_->command(c), "ok\n") << c;
    // The port must equal o.modbusPort above, or the program would talk to a port without a
    // simulator.
    writeSettings(1, 3);

    InitialiseModBusDll();
    EXPECT_TRUE(shownMessages().empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Values arrive some time after the start, so the loop fetches until the exhaust temperature
    // is right and the manifold pressure is no longer 0. After five seconds the test fails instead
    // of hanging.
    while (FetchModBusExhaustTemp() != 640 || FetchModBusMAP() == 0.0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no answer from the slave";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The results are ignored because each fetch also stores its value in ModBusData, which is
    // checked below. The loop has already done this for the other two sensors.
    FetchModBusCoolTemp();
    FetchModBusOilTemp();
    FetchModBusOilPress();
    FetchModBusIntakeTemp();
    EXPECT_EQ(ModBusData.CoolTempValue, 88);
    EXPECT_EQ(ModBusData.OilTempValue, 97);
    EXPECT_DOUBLE_EQ(ModBusData.OilPressValue, 4.25);
    EXPECT_DOUBLE_EQ(ModBusData.MAPValue, 0.85);
    EXPECT_EQ(ModBusData.IntakeTempValue, 31);
    EXPECT_EQ(ModBusData.ExhaustTempValue, 640);

    StopModBusComm();
    EXPECT_FALSE(modbus::communicating(ModBusHandle));
    EXPECT_TRUE(shownMessages().empty());
}

// The settings panel shows each stored number plus the offset and hands back what it shows.
TEST_F(ModBusLink, SaveStoresEachObjectNumberLessTheOffset) {
    struct Case {
        int stored, offset, typed, savedBack;
    } cases[] = {
        {12, 1, 13, 12}, // shown as 13, kept
        {12, 1, 20, 19}, // operator typed 20
        {12, 0, 12, 12},
        {12, 1, 0, 0}, // below the offset: register 0, not 65535
    };
    InitialiseModBusDll();
    for (const Case& c : cases) {
        writeSettings(0, 2, c.stored);
        ReadModBusSettingsFromDll();
        ASSERT_EQ(ModBusData.CoolTempObj, c.stored);
        // Set after the read, so the check above sees the number as stored, without the offset.
        ModBusData.ObjOffset = static_cast<std::uint16_t>(c.offset);
        ModBusData.CoolTempObj = static_cast<std::uint16_t>(c.typed);
        SaveModBusSettingsToDll();

        // A second handle reads the file afresh, so the number compared comes from disk and not
        // from the memory of the first handle. For 20 typed with offset 1 it must find 19.
        const int other = modbus::create();
        ASSERT_TRUE(modbus::readSettings(other));
        EXPECT_EQ(modbus::objectNumber(other, modbus::Sensor::CoolTemp), c.savedBack)
            << c.typed << " with offset " << c.offset;
        modbus::destroy(other);
    }
    EXPECT_TRUE(shownMessages().empty());
}

} // namespace
