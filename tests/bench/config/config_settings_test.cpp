// The key table of [Configuration Settings], reading the section, applying it to the main
// screen, the axis table, the TCP step and the serial ports.

#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"

#include "bench/TCPLink.h"
#include "bench/panels/vermb1.h"
#include "bench/tcp/tcp_peer.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/CurveGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <pty.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// The variables' values at load, checked before any test has touched them. Kept first so that
// a plain run of the executable sees the fresh process.
TEST(ConfigTable, VariablesStartAtTheirLoadValues) {
    // The rows carry their own expected value, so a new row is covered without a change here. Text
    // rows have no number and must start empty.
    for (const ConfigKey& k : ConfigKeys()) {
        if (k.type == KeyType::Text) {
            EXPECT_STREQ(k.target.text, "") << k.name;
        } else {
            // The load value is not the value an absent key gives: "Coolant Flow Sensor PPL" is 0
            // at load and becomes 39.756 once a file without that key has been read.
            EXPECT_EQ(k.target.number(), k.loadValue) << k.name;
        }
    }
}

TEST(ConfigTable, HoldsEverySectionKeyOnceWithOneTarget) {
    const auto keys = ConfigKeys();
    // A new key changes this count and, depending on its flags, the two counts at the end of the
    // test. It also has to go into the delivered tolv.bck, which is compared with the table
    // further down.
    EXPECT_EQ(keys.size(), 100u);
    std::set<std::string> names;
    std::set<const void*> targets;
    int read = 0, written = 0;
    bool readRowsFirst = true, seenNotRead = false;
    for (const ConfigKey& k : keys) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        const KeyTarget& t = k.target;
        // Each comparison counts as 0 or 1, so the sum is the number of targets set. A row with
        // none or with two would make reading and writing ambiguous.
        const int set = (t.atomicInt != nullptr) + (t.atomicReal != nullptr) +
                        (t.plainInt != nullptr) + (t.text != nullptr);
        EXPECT_EQ(set, 1) << k.name;
        // The four pointer types are brought to one type so that their addresses fit in one set. A
        // second insert of the same address means two keys would overwrite each other's variable.
        const void* p = t.atomicInt    ? static_cast<const void*>(t.atomicInt)
                        : t.atomicReal ? static_cast<const void*>(t.atomicReal)
                        : t.plainInt   ? static_cast<const void*>(t.plainInt)
                                       : static_cast<const void*>(t.text);
        EXPECT_TRUE(targets.insert(p).second) << k.name << " shares its variable";
        EXPECT_EQ(t.text != nullptr, k.type == KeyType::Text) << k.name;
        // Together with the check that exactly one target is set, this leaves atomicReal for both
        // kinds of real key.
        EXPECT_EQ(t.atomicInt != nullptr || t.plainInt != nullptr, k.type == KeyType::Integer)
            << k.name;
        read += k.readBySettings();
        written += k.writtenByDialog();
        // Once a row that is not read has been seen, a later row that is read breaks the order.
        // The flag stays set, so one misplaced row anywhere is enough to fail.
        if (!k.readBySettings()) seenNotRead = true;
        if (k.readBySettings() && seenNotRead) readRowsFirst = false;
    }
    EXPECT_EQ(read, 90);
    EXPECT_EQ(written, 92);
    EXPECT_TRUE(readRowsFirst);
    // The key is spelt with two blanks, and that spelling is what the files contain. The lookup
    // compares exactly, so the tidy form with one blank finds nothing.
    EXPECT_EQ(FindConfigKey("Brake  T check")->target.atomicInt, &BrakeTempSensOnOff);
    EXPECT_EQ(FindConfigKey("Brake T check"), nullptr);
}

// ---- fixture ----

class Settings : public testsupport::UiTest {
  protected:
    // Both panels go into the program's own global handles, because SetSettingsFromFile shows its
    // results through them. The panel folder must be set before loading, and the old tolv.cfg
    // removed so that a test can start without one.
    void SetUp() override {
        UiTest::SetUp();
        ResetBenchState();
        fs::setProgramFolder(programFolder()); // relative paths resolve against it
        ui::setPanelFolder(BENCH_SOURCE_DIR "/tests/bench/config/panels");
        fs::deleteFile("tolv.cfg");
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        plotgraphpanl = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        ASSERT_GT(plotgraphpanl, 0) << ui::lastError();
    }
    void TearDown() override {
        ui::discardPanel(vermbpanl);
        ui::discardPanel(plotgraphpanl);
        // The globals outlive the test, so they are cleared to keep later code from using the
        // handles of discarded panels.
        vermbpanl = plotgraphpanl = 0;
        ResetBenchState();
        UiTest::TearDown();
    }

    // The body follows the section header directly, so plain keys come first. A body may open
    // another section after them, as the TCP test does for its port.
    void writeConfig(const std::string& body) {
        writeFile("tolv.cfg", "[Configuration Settings]\r\n" + body);
    }
    // The whole file is replaced each time. Keys from an earlier call are then absent and follow
    // their absent rule; they do not keep their place in the file.
    void apply(const std::string& body) {
        writeConfig(body);
        SetSettingsFromFile();
    }

    // Every variable of the table set to a value no default has.
    static void fillWithSentinels() {
        // Without these values a variable that already held its default would pass even if nothing
        // had been read.
        for (const ConfigKey& k : ConfigKeys()) {
            if (k.type == KeyType::Text) {
                std::strcpy(k.target.text, "stale");
            } else {
                k.target.setNumber(k.type == KeyType::Integer ? 7 : 7.5);
            }
        }
    }
    static double sentinel(const ConfigKey& k) { return k.type == KeyType::Integer ? 7 : 7.5; }

    // A distinct value per key that is not its default; reals need a fraction to show that
    // they are read as reals.
    static std::string valueFor(std::size_t i, const ConfigKey& k) {
        // For row 0 this gives 1000, 2.25 or 8000.75, and for row 1 it gives 1001, 3.75 or
        // 8001.75. Quarters are exact in binary, so the tests can compare with equality.
        switch (k.type) {
        case KeyType::Integer:
            return std::to_string(1000 + i);
        case KeyType::Real:
            return conv::shortest(2.25 + 1.5 * static_cast<double>(i));
        case KeyType::RealWrittenWhole:
            return conv::shortest(8000.75 + static_cast<double>(i));
        case KeyType::Text:
            return "10.0.0." + std::to_string(i);
        }
        // The cases above return for each KeyType they name; this covers the path that the
        // language still allows after the switch.
        return {};
    }
};

// ---- reading the section ----

TEST_F(Settings, AbsentKeysFollowTheirAbsentRule) {
    // No file, a file without the section, and an empty section behave alike.
    for (const char* file : {static_cast<const char*>(nullptr), "[Language Settings]\r\n",
                             "[Configuration Settings]\r\n"}) {
        // Filled again for each file, otherwise the defaults set in the first pass would hide a
        // missing default in the next.
        fillWithSentinels();
        if (file != nullptr) {
            writeFile("tolv.cfg", file);
        } else {
            fs::deleteFile("tolv.cfg");
        }
        SetSettingsFromFile();
        for (const ConfigKey& k : ConfigKeys()) {
            SCOPED_TRACE(std::string(k.name) + " / " + (file ? file : "no file"));
            // Default and DefaultOrNotNumber give the same result here, as they differ just for a
            // key whose value is not a number. A key with NotReadHere must come through untouched
            // like an unchanged one.
            switch (k.absent) {
            case WhenAbsent::Unchanged:
            case WhenAbsent::NotReadHere:
                if (k.type == KeyType::Text) {
                    EXPECT_STREQ(k.target.text, "stale");
                } else {
                    EXPECT_EQ(k.target.number(), sentinel(k));
                }
                break;
            case WhenAbsent::Default:
            case WhenAbsent::DefaultOrNotNumber:
                EXPECT_EQ(k.target.number(), k.absentValue);
                break;
            case WhenAbsent::EmptyText:
                EXPECT_STREQ(k.target.text, "");
                break;
            }
        }
    }
}

TEST_F(Settings, ValuesThatAreNoNumberLeaveTheVariableExceptWhereTheDefaultCovers) {
    std::string body;
    for (const ConfigKey& k : ConfigKeys())
        body += std::string(k.name) + " = abc\r\n";
    // With the marker values in place, three outcomes can be told apart: text taken as it is, the
    // default put in, and the variable left alone.
    fillWithSentinels();
    apply(body);
    for (const ConfigKey& k : ConfigKeys()) {
        SCOPED_TRACE(k.name);
        if (k.type == KeyType::Text) {
            EXPECT_STREQ(k.target.text, "abc");
        } else if (k.absent == WhenAbsent::DefaultOrNotNumber) {
            EXPECT_EQ(k.target.number(), k.absentValue);
        } else {
            // "GearBox Efficiency" gives 100 when the key is absent, but "abc" is a present key,
            // so its rule does not apply.
            EXPECT_EQ(k.target.number(), sentinel(k)); // "GearBox Efficiency" included
        }
    }
}

TEST_F(Settings, EveryKeyAtANonDefaultValueReadsBackExactly) {
    std::string body;
    const auto keys = ConfigKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The row's index picks the value both here and in the check below, so a value that landed
        // in a neighbouring variable is noticed.
        body += std::string(keys[i].name) + "=" + valueFor(i, keys[i]) + "\r\n";
    }
    apply(body);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ConfigKey& k = keys[i];
        SCOPED_TRACE(k.name);
        if (!k.readBySettings()) {
            EXPECT_EQ(k.target.number(), k.loadValue); // read only at start-up by its owner
        } else if (k.type == KeyType::Text) {
            EXPECT_EQ(std::string(k.target.text), valueFor(i, k));
        } else {
            EXPECT_EQ(k.target.number(), conv::parseDouble(valueFor(i, k)));
        }
    }
}

TEST_F(Settings, WrittenSectionReadsBackAndKeepsOtherSectionsByteForByte) {
    // The blanks inside and after the company name and the comment line would be lost if these
    // sections were parsed and written again. There is no [Configuration Settings] yet, so it has
    // to be added behind them.
    const std::string before = "[Language Settings]\r\n"
                               "Default Language=lbs\\Frans.lbs\r\n"
                               "[Report Printing Settings]\r\n"
                               ";  letterhead\r\n"
                               "Company  =  Test bench  B.V. \r\n"
                               "Logo=bmp\\logo.bmp\r\n";
    writeFile("tolv.cfg", before);
    const auto keys = ConfigKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].type == KeyType::Text) {
            std::strcpy(keys[i].target.text, "192.168.10.20");
        } else {
            keys[i].target.setNumber(conv::parseDouble(valueFor(i, keys[i])));
        }
    }
    // The callback just fills the store. Reading the file before it and writing it back afterwards
    // is UpdateConfigFile's part, and its result says whether that worked.
    ASSERT_TRUE(UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
        for (const ConfigKey& k : keys) {
            if (k.writtenByDialog()) PutConfigKey(s, k);
        }
    }));
    const std::string after = readFile("tolv.cfg");
    EXPECT_EQ(after.substr(0, before.size()), before);

    // The variables still hold what was just written, so they are overwritten first. From here on
    // the right values can come from the file alone, and a key that is read but was not written
    // shows its marker.
    fillWithSentinels();
    SetSettingsFromFile();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ConfigKey& k = keys[i];
        if (!k.readBySettings()) continue;
        SCOPED_TRACE(k.name);
        const double v = conv::parseDouble(valueFor(i, k));
        switch (k.type) {
        case KeyType::Integer:
        case KeyType::Real:
            EXPECT_EQ(k.target.number(), v);
            break;
        case KeyType::RealWrittenWhole: // 8000.75 is written as 8000
            // The fraction is cut off, not rounded: 8000.75 would round to 8001. The text in the
            // file is checked too, since a reader that dropped the fraction would give the same
            // number.
            EXPECT_EQ(k.target.number(), std::trunc(v));
            EXPECT_NE(after.find(std::string(k.name) + " = " +
                                 std::to_string(static_cast<long long>(v)) + "\r\n"),
                      std::string::npos);
            break;
        case KeyType::Text:
            EXPECT_STREQ(k.target.text, "192.168.10.20");
            break;
        }
    }
}

TEST_F(Settings, KeyRulesOfSingleKeys) {
    struct Case {
        const char* body;
        const char* key;
        double expected;
    };
    // A stored 0 counts as a value for the gearbox and the offset and does not bring back their
    // defaults. The flow sensor is different: 0.5 is replaced by 39.756 while 1.0 is accepted.
    const Case cases[] = {
        {"GearBox Efficiency=0\r\n", "GearBox Efficiency", 0}, // only absent gives 100
        {"", "GearBox Efficiency", 100},
        {"TolvTorqueOffset=0\r\n", "TolvTorqueOffset", 0},
        {"", "TolvTorqueOffset", 110},
        {"Do_AutoZero_Calibration=0\r\n", "Do_AutoZero_Calibration", 0},
        {"Coolant Flow Sensor PPL=0.5\r\n", "Coolant Flow Sensor PPL", 39.756},
        {"", "Coolant Flow Sensor PPL", 39.756}, // 0 at load
        {"Coolant Flow Sensor PPL=1.0\r\n", "Coolant Flow Sensor PPL", 1.0},
        {"NmDial=125.9\r\n", "NmDial", 125.9}, // hand-edited real stays real
        {"TypeOfTesterIndex= 6 \r\n", "TypeOfTesterIndex", 6},
    };
    for (const Case& c : cases) {
        // Needed for each row, because a key with the unchanged rule would otherwise keep the
        // value of the row before.
        ResetConfigVariablesToLoadValues();
        apply(c.body);
        EXPECT_EQ(FindConfigKey(c.key)->target.number(), c.expected) << c.key << " " << c.body;
    }
}

TEST_F(Settings, ServerAddressIsEmptiedOrCutToFifteenCharacters) {
    // An old address is put in first, so the empty result shows that an absent key clears it.
    std::strcpy(IPBuff, "10.1.1.1");
    apply("");
    EXPECT_STREQ(IPBuff, "");
    apply("Server IP = 192.168.100.200:6000\r\n");
    // The address alone takes all fifteen characters, so the port behind it falls away completely.
    EXPECT_STREQ(IPBuff, "192.168.100.200");
}

TEST_F(Settings, DurationLogLimitIsComputedInSixtyFourBits) {
    // The value is multiplied by 1,000,000. 2147 is the last whole number whose result fits in a
    // signed 32-bit integer; 3000 gives 3,000,000,000 and does not. 0.0000015 gives 1.5 bytes, and
    // the fraction is dropped.
    const std::pair<const char*, long long> cases[] = {
        {"2.5", 2500000LL}, {"2147", 2147000000LL}, {"3000", 3000000000LL}, {"0.0000015", 1}};
    for (const auto& [mb, bytes] : cases) {
        apply(std::string("MaxDuurtestLogFileSize=") + mb + "\r\n");
        EXPECT_EQ(MaxDuurLog.load(), bytes) << mb;
    }
}

TEST_F(Settings, ThrottleCommandSenseGivesThePatterns) {
    apply("Normal Throttle Command=1\r\n");
    EXPECT_EQ(Throttle.OpenPattern, 8);
    EXPECT_EQ(Throttle.ClosePattern, 16);
    EXPECT_EQ(Throttle.StopPattern, 0);
    EXPECT_EQ(Throttle.Reversed, 0);
    // Set to another value so that the check below shows the pattern being written as 0, not
    // merely left at 0.
    Throttle.StopPattern = 4;
    apply("Normal Throttle Command=0\r\n");
    EXPECT_EQ(Throttle.OpenPattern, 16);
    EXPECT_EQ(Throttle.ClosePattern, 8);
    EXPECT_EQ(Throttle.StopPattern, 0);
    EXPECT_EQ(Throttle.Reversed, 1);
}

// ---- applying the section ----

TEST_F(Settings, AxisTableAdjustsOnlyTheListedCombinations) {
    struct Case {
        double nm, kw, expectNm, expectKw;
    };
    // In each row at most one of the two ranges changes. The torque is matched without its
    // fraction, so 125.9 with 60 kW becomes 150 just like 125, whereas 99.9 kW does not count as
    // 100. The last row shows that a range can also go down, from 1200 to 1100.
    const Case cases[] = {
        {125, 100, 125, 100},   {125, 60, 150, 60},       {125.9, 60, 150, 60},
        {250, 150, 300, 150},   {350, 100, 350, 175},     {700, 100, 700, 140},
        {1400, 60, 1400, 70},   {2200, 250, 2200, 275},   {500, 100, 500, 100},
        {350, 99.9, 350, 99.9}, {2200, 1200, 2200, 1100},
    };
    for (const Case& c : cases) {
        double rpm = 8000, nm = c.nm, kw = c.kw;
        CustumCurveSettings(&rpm, &nm, &kw);
        EXPECT_EQ(nm, c.expectNm) << c.nm << " Nm, " << c.kw << " kW";
        EXPECT_EQ(kw, c.expectKw) << c.nm << " Nm, " << c.kw << " kW";
        EXPECT_EQ(rpm, 8000);
    }
}

TEST_F(Settings, DialRangesReachGaugesGraphsAndColourRamp) {
    // The colours have to be in place before the settings are applied, as that step hands the ramp
    // to the gauge.
    Program.RpmColorRamp[0].colour = ui::COLOR_GREEN;
    Program.RpmColorRamp[1].colour = ui::COLOR_YELLOW;
    Program.RpmColorRamp[2].colour = ui::COLOR_MAGENTA;
    Program.RpmRampHiColor = ui::COLOR_RED;
    Program.RpmRampInterp = 1;
    apply("RPMdial=8000\r\nNmDial=350\r\nkWDial=100\r\n");

    for (int c : {3, 5})
        EXPECT_EQ(attrNum(vermbpanl, c, ui::ATTR_MAX_VALUE), 350) << c;
    // The power gauges keep the dial value of 100, while the right axis of the curves below gets
    // 175 from the axis table.
    for (int c : {2, 4})
        EXPECT_EQ(attrNum(vermbpanl, c, ui::ATTR_MAX_VALUE), 100) << c;
    for (int c : {7, 6})
        EXPECT_EQ(attrNum(vermbpanl, c, ui::ATTR_MAX_VALUE), 8000) << c;

    EXPECT_EQ(DefaultCrvKw, 175);   // adjusted by the axis table
    EXPECT_EQ(GraphSet.KwMax, 100); // the dial value as it is
    EXPECT_EQ(GraphSet.NmMax, 350);
    EXPECT_EQ(GraphSet.RpmMax, 8000);
    for (auto [panel, ctrl] : {std::pair{vermbpanl, 13}, std::pair{plotgraphpanl, 2}}) {
        const auto g = graph(panel, ctrl);
        ASSERT_TRUE(g.valid);
        const std::pair<int, double> axes[] = {
            {ui::AXIS_X, 8000}, {ui::AXIS_LEFT_Y, 350}, {ui::AXIS_RIGHT_Y, 175}};
        for (auto [axis, max] : axes) {
            EXPECT_EQ(g.axes[axis].mode, ui::SCALE_MANUAL) << panel << " axis " << axis;
            EXPECT_EQ(g.axes[axis].min, 0) << panel << " axis " << axis;
            EXPECT_EQ(g.axes[axis].max, max) << panel << " axis " << axis;
        }
    }

    std::vector<ui::ColorMapEntry> ramp;
    int above = 0;
    bool interpolate = false;
    ASSERT_GE(ui::getColorRamp(vermbpanl, 7, ramp, above, interpolate), 0);
    ASSERT_EQ(ramp.size(), 3u);
    // The steps lie at 50, 60 and 95 percent of the speed range: of 8000 that is 4000, 4800 and
    // 7600.
    EXPECT_EQ(ramp[0].value, 4000);
    EXPECT_EQ(ramp[1].value, 4800);
    EXPECT_EQ(ramp[2].value, 7600);
    EXPECT_EQ(ramp[2].color, ui::COLOR_MAGENTA);
    EXPECT_EQ(above, ui::COLOR_RED);
    EXPECT_TRUE(interpolate);
}

TEST_F(Settings, MainScreenDetailsFollowTheSwitches) {
    apply("ElektronicsBrakeTempOnoff=0\r\nCoolantBrakeTempOnoff=1\r\n"
          "ExhaustGasTempBrakeTempOnoff=0\r\nThrottle Control Unit=2\r\nTypeOfTesterIndex=6\r\n");
    EXPECT_EQ(attr(vermbpanl, 11, ui::ATTR_VISIBLE), 0);
    EXPECT_EQ(attr(vermbpanl, 10, ui::ATTR_VISIBLE), 1);
    EXPECT_EQ(attr(vermbpanl, 9, ui::ATTR_VISIBLE), 0);
    EXPECT_EQ(attr(vermbpanl, 15, ui::ATTR_VISIBLE), 1);
    EXPECT_EQ(attr(vermbpanl, 57, ui::ATTR_VISIBLE), 1);
    for (int c : {37, 38, 60})
        EXPECT_EQ(attr(vermbpanl, c, ui::ATTR_PRECISION), 1) << c;

    // This file does not name the three temperature switches, and an absent switch keeps its
    // value. Controls 15 and 57 and the decimals have to go back, since a first call had turned
    // them on.
    apply("Throttle Control Unit=0\r\nTypeOfTesterIndex=4\r\n");
    EXPECT_EQ(attr(vermbpanl, 11, ui::ATTR_VISIBLE), 0); // unchanged flag: still off
    EXPECT_EQ(attr(vermbpanl, 15, ui::ATTR_VISIBLE), 0);
    EXPECT_EQ(attr(vermbpanl, 57, ui::ATTR_VISIBLE), 0);
    for (int c : {37, 38, 60})
        EXPECT_EQ(attr(vermbpanl, c, ui::ATTR_PRECISION), 0) << c;
}

TEST_F(Settings, CorrectionStandardNameIsShownOnlyForAKnownIndex) {
    // An index above the last standard shows the last name, so 9 gives the same text as 6. The
    // rows with 0 and -1 come after it, so their empty result also shows that the old caption is
    // cleared.
    const std::pair<const char*, const char*> cases[] = {
        {"1", "DIN70020"}, {"6", "SAEJ1995"}, {"9", "SAEJ1995"}, {"0", ""}, {"-1", ""}};
    for (const auto& [index, shown] : cases) {
        apply(std::string("CorrectionFactor=") + index + "\r\n");
        EXPECT_EQ(text(vermbpanl, kMainTorqueCaption), shown) << index;
        EXPECT_EQ(text(vermbpanl, kMainPowerCaption), shown) << index;
        EXPECT_EQ(attrText(vermbpanl, 59, ui::ATTR_LABEL_TEXT), shown) << index;
    }
}

// ---- TCP role ----

TEST(TcpRegistration, PlanKeepsARunningLinkAndClosesBeforeRegisteringAnother) {
    struct Case {
        const char* what;
        int role;
        const char* address;
        bool up;
        int wanted;
        const char* wantedAddress;
        TcpRegistrationPlan plan; // keep, closeServer, closeClient, registerServer, registerClient
    };
    // A link that is up and still wanted is kept. A change of role, or of the client's address,
    // closes the old link before the new registration; a lost link is registered again with
    // nothing to close. For 0 and for 2 the plan is empty.
    const Case cases[] = {
        {"first server", 0, "", false, 1, "", {false, false, false, true, false}},
        {"server again", 1, "", true, 1, "10.0.0.2", {true, false, false, false, false}},
        {"failed server", 1, "", false, 1, "", {false, false, false, true, false}},
        {"server to client", 1, "", true, 3, "10.0.0.2", {false, true, false, false, true}},
        {"client again", 3, "10.0.0.2", true, 3, "10.0.0.2", {true, false, false, false, false}},
        {"client, new address",
         3,
         "10.0.0.2",
         true,
         3,
         "10.0.0.3",
         {false, false, true, false, true}},
        {"client lost", 3, "10.0.0.2", false, 3, "10.0.0.2", {false, false, false, false, true}},
        {"client to server", 3, "10.0.0.2", true, 1, "", {false, false, true, true, false}},
        {"off", 1, "", true, 0, "", {false, false, false, false, false}},
        {"run-time value", 1, "", true, 2, "", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The present state goes in as arguments and the decision comes out as flags, so these
        // cases need no sockets and no fixture.
        const auto p = PlanTcpRegistration(c.role, c.address, c.up, c.wanted, c.wantedAddress);
        EXPECT_EQ(p.keep, c.plan.keep) << c.what;
        EXPECT_EQ(p.closeServer, c.plan.closeServer) << c.what;
        EXPECT_EQ(p.closeClient, c.plan.closeClient) << c.what;
        EXPECT_EQ(p.registerServer, c.plan.registerServer) << c.what;
        EXPECT_EQ(p.registerClient, c.plan.registerClient) << c.what;
    }
}

TEST_F(Settings, ReapplyingTheServerRoleKeepsAConnectedClient) {
    // On a free loopback port: the delivered one may be in use on this machine.
    const std::string link =
        "[Installation Settings]\r\nTCP Port=" + std::to_string(tcptest::FreePort()) + "\r\n";
    // The role has to stand before the link text, which opens [Installation Settings]; behind it
    // the key would belong to that section.
    apply("TCPonof=1\r\n" + link);
    EXPECT_EQ(ServerConnected, 1);
    // The running value 2 differs from the 1 in the file. The next call reads the unchanged file
    // again and must not put the 1 back, or the connected client would be lost from view.
    TCPonof = 2; // a client connected meanwhile
    SetSettingsFromFile();
    EXPECT_EQ(TCPonof, 2);
    EXPECT_EQ(ServerConnected, 1);

    // Nobody serves on that port: the client registration connects nothing.
    apply("TCPonof=3\r\nServer IP=127.0.0.1\r\n" + link);
    EXPECT_EQ(TCPonof, 3);
    EXPECT_EQ(ServerConnected, 0); // the server went before the client registered
    EXPECT_EQ(Clientconnected, 0);
}

// ---- serial ports ----

class Ports : public Settings {
  protected:
    void SetUp() override {
        Settings::SetUp();
        // A pseudo terminal stands in for the serial device, so the port can be opened without
        // hardware.
        ASSERT_EQ(openpty(&master_, &slave_, device_, nullptr, nullptr), 0);
        // Port 2 leads to the pseudo terminal and port 3 to a path that does not exist, which
        // gives one port that opens and one that fails. The base SetUp must have set the program
        // folder by now.
        writeFile("serialports.ini",
                  std::string("[Ports]\r\n2 = ") + device_ + "\r\n3 = /nonexistent/ttyUSB9\r\n");
    }
    // The switches are cleared first because EnableDisableLabcrdRS232 acts on them. The program
    // then lets go of the port while the terminal still exists, and both ends are closed after
    // that.
    void TearDown() override {
        RS232onoffA = 0;
        RS232onoffB = 0;
        EnableDisableLabcrdRS232();
        ::close(master_);
        ::close(slave_);
        Settings::TearDown();
    }
    // With -1 as the start value, closing after a failed openpty just returns an error and cannot
    // hit a descriptor that belongs to something else.
    int master_ = -1, slave_ = -1;
    // openpty takes no length for the name, so the array must be large enough on its own;
    // "/dev/pts/12" needs 12 bytes with the closing zero.
    char device_[128] = {};
};

TEST_F(Ports, PortBOpensAndClosesWithItsSwitch) {
    apply("RS232measurementA=0\r\nRS232measurementB=1\r\nRS232comB=2\r\n");
    // Opening takes two steps: apply reads the switch and the port number from the file, and this
    // call acts on them. Port A is kept off so that it adds no messages of its own.
    EnableDisableLabcrdRS232();
    EXPECT_TRUE(PortBIsOpen());
    EXPECT_TRUE(messages().empty());

    apply("RS232measurementB=0\r\n");
    EnableDisableLabcrdRS232();
    EXPECT_FALSE(PortBIsOpen());
}

TEST_F(Ports, PortBThatCannotOpenIsReported) {
    apply("RS232measurementA=0\r\nRS232measurementB=1\r\nRS232comB=3\r\n");
    EnableDisableLabcrdRS232();
    EXPECT_FALSE(PortBIsOpen());
    const auto shown = messages();
    // This has to stop the test on failure, because the next lines read the first element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "ERROR");
    EXPECT_EQ(shown[0].text, "rs232port");
}

// ---- the delivered configuration ----

TEST_F(Settings, DeliveredConfigurationHoldsEveryKeyAndASimulatorBench) {
    ini::Store delivered;
    ASSERT_TRUE(delivered.readFile(BENCH_SOURCE_DIR "/res/tolv.bck"));
    for (const ConfigKey& k : ConfigKeys()) {
        EXPECT_TRUE(delivered.hasKey(kConfigSection, k.name)) << k.name;
    }
    // The loop finds keys missing from the file. Equal counts then rule out the opposite, a key in
    // the file that the table does not know.
    EXPECT_EQ(delivered.keys(kConfigSection).size(), ConfigKeys().size());

    ASSERT_TRUE(fs::copyFile(BENCH_SOURCE_DIR "/res/tolv.bck", "tolv.cfg"));
    // The marker for integers is 7, so the zeros and ones expected below must come from the
    // delivered file.
    fillWithSentinels();
    SetSettingsFromFile();
    EXPECT_EQ(RS232onoffA, 1);
    EXPECT_EQ(comportA, 1);
    EXPECT_EQ(RS232onoffB, 0);
    EXPECT_EQ(TCPonof, 0);
    EXPECT_EQ(Program.Ratio, 1.0);
    EXPECT_GT(RPMDial, 0);
    EXPECT_GT(NmDial, 0);
    EXPECT_GT(kWDial, 0);
    // The language stands in a section of its own and has its own reader, so it is read in a
    // separate step.
    ReadLanguageSett();
    EXPECT_EQ(DefaultLang.get(), "lbs\\Engels.lbs");
}

} // namespace
