// The service panel behind its key sequence and the sensor panels of the settings dialog,
// through the whole program started from the delivered files against the simulated bench.

#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/Hydraulic.h"
#include "bench/ModBus.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb4.h"
#include "platform/ini/ini.h"
#include "settings/PasswordFile.h"
#include "settings/SensorConfig.h"
#include "settings/ServicePanel.h"
#include "settings/ver1sett.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class ServiceAndSensors : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }
    void openSettings() {
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        enterPassword();
        ASSERT_GT(panelHandleVermSett, 0);
    }
    std::string key(const char* file, const char* section, const char* name) {
        ini::Store store;
        std::string v;
        if (store.readFile(file)) store.getString(section, name, v);
        return v;
    }
};

// ---- the service panel ----

TEST_F(ServiceAndSensors, TheKeySequenceAsksAPasswordAndTheSwitchesReachTheFileAtOK) {
    struct Typed {
        const char* keys;
        bool asks;
    };
    const Typed sequences[] = {{"qtx", false}, {"QTZ", false}, {"qt1z", true}};
    std::vector<bool> asked;
    int first = 0, second = 0;
    bool wrongOpens = true;
    runProgram([&] {
        openSettings();
        const int dialog = panelHandleVermSett;
        keys(dialog, "qtz"); // not armed yet
        asked.push_back(pwdpanelh > 0);
        rightClick(dialog, 0);
        for (const Typed& t : sequences) {
            keys(dialog, t.keys);
            asked.push_back(pwdpanelh > 0);
            if (pwdpanelh > 0 && !t.asks) press(pwdpanelh, kPwdCancelButton);
        }
        enterPassword("qtx");
        wrongOpens = panelHandleAdvancedsettP > 0;
        advance(1.5);
        enterPassword("qtz"); // the service password
        first = panelHandleAdvancedsettP;
        keys(dialog, "qtz");
        if (pwdpanelh > 0) enterPassword(); // the settings password opens it too
        second = panelHandleAdvancedsettP;
        commit(panelHandleMenuSettings, 4, 1);  // hydraulic pump test
        commit(panelHandleMenuSettings, 14, 1); // heat balance
        commit(panelHandleMenuSettings, kServiceTorqueOffset, 0.0);
        press(panelHandleAdvancedsettP, kServiceCloseButton);
        press(dialog, kSettOkButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(asked, (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(wrongOpens);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first); // brought forward, not loaded again
    EXPECT_EQ(key("tolv.cfg", kConfigSection, "Show Hydraulic panel"), "1");
    EXPECT_EQ(key("tolv.cfg", kConfigSection, "HeatBalance"), "1");
    EXPECT_EQ(key("tolv.cfg", kConfigSection, "TolvTorqueOffset"), "0");
    EXPECT_EQ(ZQT310_Offset, 0.0);
}

// An installation sets its own service password: the program prints the hash of the password it
// reads (`pervalintor --password-hash`), the installer puts it in tolv.cfg, and then that
// password opens the service panel and the delivered one no longer does.
TEST_F(ServiceAndSensors, AnInstallationsOwnServicePasswordHashedByTheProgramOpensThePanel) {
    std::string hash;
    const std::string command = "printf 'werkplaats\\n' | '" + std::string(BENCH_PROGRAM_DIR) +
                                "/pervalintor' --password-hash";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, out)) hash = line;
        EXPECT_EQ(::pclose(out), 0);
    }
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r'))
        hash.pop_back();
    ASSERT_FALSE(hash.empty());
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.bck"));
    store.putString("Installation Settings", kServicePasswordKey, hash);
    ASSERT_TRUE(store.writeFile("tolv.cfg"));

    bool deliveredOpens = true;
    int opened = 0;
    runProgram([&] {
        openSettings();
        const int dialog = panelHandleVermSett;
        rightClick(dialog, 0);
        keys(dialog, "qtz");
        enterPassword("qtz");
        deliveredOpens = panelHandleAdvancedsettP > 0;
        advance(1.5);
        enterPassword("werkplaats");
        opened = panelHandleAdvancedsettP;
        if (opened > 0) press(opened, kServiceCloseButton);
        press(dialog, kSettCancelButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_FALSE(deliveredOpens);
    EXPECT_GT(opened, 0);
}

// ---- the coolant-flow sensor ----

TEST(KFactor, FromTheDiametersOrTheRangeAndNeverFromANonPositiveField) {
    const struct {
        int type;
        double dip, real, fitting, range;
        bool taken;
        double k;
    } cases[] = {
        {0, 40.0, 30.7, 53.74, 0, true, 91.2307},
        {1, 0, 0, 50.0, 100, true, 2.0},
        {2, 40.0, 30.7, 53.74, 100, true, 0.0},
        {0, 40.0, 0.0, 53.74, 0, false, 0},
        {0, 0.0, 30.7, 53.74, 0, false, 0},
        {0, 40.0, 30.7, -1.0, 0, false, 0},
        {1, 0, 0, 0.0, 100, false, 0},
        {0, 1e300, 1e-300, 53.74, 0, false, 0}, // no infinity either
    };
    for (const auto& c : cases) {
        double k = -7.0;
        EXPECT_EQ(KFactor(c.type, c.dip, c.real, c.fitting, c.range, k), c.taken) << c.type;
        EXPECT_NEAR(k, c.taken ? c.k : -7.0, 1e-4) << c.type << " " << c.real;
    }
}

TEST_F(ServiceAndSensors, TheFlowReadingFollowsTheSimulatorOnceItsSensorIsConfigured) {
    configure({{"Coolant Flow Sensor Type", "1"}});
    double before = 0.0, after = 0.0, kAfterZero = -1.0, kShown = 0.0;
    std::vector<double> shown;
    runProgram([&] {
        sim("set flow_ppl 91.2307");
        sim("set coolant_flow 30");
        advance(3.0);
        before = Engine.WaterFlowRate;
        openSettings();
        press(SettingsPage("SNS"), kSnsFlowConfigButton);
        const int p = hPnl_WaterFlow;
        ASSERT_GT(p, 0);
        for (int c : {kFlowDipDiameter, kFlowRealDiameter, kFlowFittingK, kFlowSensorK})
            shown.push_back(num(p, c));
        commit(p, kFlowRealDiameter, 0.0); // refused: K stays
        kAfterZero = num(p, kFlowSensorK);
        commit(p, kFlowRealDiameter, 30.7);
        kShown = num(p, kFlowSensorK);
        press(p, kFlowCloseButton);
        press(panelHandleVermSett, kSettOkButton);
        advance(5.0);
        after = Engine.WaterFlowRate;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_LT(before, 1.0); // no K factor yet
    EXPECT_EQ(shown, (std::vector<double>{40.0, 30.7, 53.74, 0.0}));
    EXPECT_EQ(kAfterZero, 0.0);
    EXPECT_NEAR(kShown, 91.2307, 1e-4);
    EXPECT_NEAR(after, 30.0, 0.5);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("above 0"), std::string::npos) << messages()[0].text;
    double stored = 0.0;
    ini::Store store;
    ASSERT_TRUE(store.readFile(kWaterFlowFile));
    ASSERT_TRUE(store.getDouble("WaterFlowSensor", "Kfactor sensor", stored));
    EXPECT_NEAR(stored, 91.2307, 1e-4);
    EXPECT_EQ(store.keys("WaterFlowSensor"),
              (std::vector<std::string>{"TypeIndex", "Diameter by DipSwitch", "Real diameter",
                                        "Range Index", "Kfactor fitting", "Kfactor sensor"}));
}

// ---- PT100 and ModBus ----

TEST_F(ServiceAndSensors, ThePT100RangesAndTheModBusObjectsRoundTrip) {
    std::vector<double> firstShown, secondShown;
    double modbusShown = 0.0;
    int stored = 0;
    runProgram([&] {
        openSettings();
        const int sns = SettingsPage("SNS");
        press(sns, kSnsPT100Button);
        const int p = hPnl_PT100;
        ASSERT_GT(p, 0);
        for (int c = kPT100MinVoltage; c <= kPT100MaxTemp; ++c)
            firstShown.push_back(num(p, c));
        pick(p, kPT100RangeRing, 1);
        for (int c = kPT100MinVoltage; c <= kPT100MaxTemp; ++c)
            secondShown.push_back(num(p, c));
        commit(p, kPT100MaxTemp, 180.0);
        press(p, kPT100SaveButton);
        commit(p, kPT100MinTemp, -5.0); // not saved: not kept
        press(p, kPT100CloseButton);

        ModBusData.CoolTempObj = 12;
        SaveModBusSettingsToDll();
        press(sns, kSnsModBusButton);
        modbusShown = num(hPnl_ModBus, kModBusCoolTempObj);
        commit(hPnl_ModBus, kModBusCoolTempObj, 21.0);
        press(hPnl_ModBus, kModBusOkButton);
        ReadModBusSettingsFromDll();
        stored = ModBusData.CoolTempObj;
        press(panelHandleVermSett, kSettCancelButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(firstShown, (std::vector<double>{0, 5, 0, 200}));
    EXPECT_EQ(secondShown, (std::vector<double>{1, 5, 0, 150}));
    EXPECT_EQ(key(kPT100File, "PT100_1_5V", "maxTemp"), "180");
    EXPECT_EQ(key(kPT100File, "PT100_1_5V", "minTemp"), "0");
    EXPECT_EQ(key(kPT100File, "PT100_0_5V", "maxTemp"), "200");
    EXPECT_EQ(PT100[1].maxTemp, 180.0);
    EXPECT_EQ(modbusShown, 13.0);
    EXPECT_EQ(stored, 20);
}

} // namespace
