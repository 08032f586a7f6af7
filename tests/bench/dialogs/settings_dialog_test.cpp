// The settings dialog and the PID dialog: the key table against the panel file, and the whole
// program started from the delivered files against the simulated bench with the operator
// opening both from the main menu.

#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/Throttle.h"
#include "bench/Warnings.h"
#include "bench/panels/pid.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb4.h"
#include "bench/tcp/tcp_peer.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/ui/frontend.h"
#include "settings/ver1sett.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- the key table and the panel file ----

constexpr const char* kTabs[] = {"GEN", "EPR", "GAG", "COM", "SNS", "OPR", "TWR"};
constexpr int kPageNumbers[] = {kSettGenPage, kSettEprPage, kSettGagPage, kSettComPage,
                                kSettSnsPage, kSettOprPage, kSettTwrPage};

bool KindFits(const ConfigKey& k, int kind) {
    switch (k.type) {
    case KeyType::Text:
        return kind == ui::KIND_COMMAND_BUTTON; // the caption shows it
    case KeyType::Integer:
        return kind == ui::KIND_NUMERIC || kind == ui::KIND_CHECK_BOX || kind == ui::KIND_RING;
    case KeyType::Real:
    case KeyType::RealWrittenWhole:
        // The calibration weights are answered through their buttons.
        return kind == ui::KIND_NUMERIC || kind == ui::KIND_COMMAND_BUTTON;
    }
    return false;
}

class SettingsTable : public testsupport::UiTest {};

TEST_F(SettingsTable, EveryKeyWithATabHasItsControlAndEveryControlItsKey) {
    std::map<std::string, int> page;
    for (std::size_t t = 0; t < std::size(kTabs); ++t) {
        page[kTabs[t]] = ui::loadPanel(0, "vermb4.uir", kPageNumbers[t]);
        ASSERT_GT(page[kTabs[t]], 0) << ui::lastError();
    }
    std::set<std::pair<std::string, int>> named;
    int keys = 0;
    for (const ConfigKey& k : ConfigKeys()) {
        if (!page.count(k.dialog)) {
            EXPECT_EQ(k.control, 0) << k.name << " has a control but no page";
            continue;
        }
        ++keys;
        SCOPED_TRACE(k.name);
        int kind = 0;
        ASSERT_GE(ui::getCtrlAttribute(page[k.dialog], k.control, ui::ATTR_CTRL_KIND, kind), 0)
            << k.dialog << " has no control " << k.control;
        EXPECT_TRUE(KindFits(k, kind)) << "kind " << kind;
        EXPECT_TRUE(named.insert({k.dialog, k.control}).second) << "two keys on one control";
    }
    EXPECT_EQ(keys, 73);
    for (const SettingsRoleControl& r : SettingsRoleControls())
        EXPECT_TRUE(named.insert({r.tab, r.control}).second) << r.tab << " " << r.control;

    // The other way: every control of a page shows a key or has its role; only the texts that
    // title a group stand alone.
    for (const auto& [tab, handle] : page) {
        int ctrl = 0;
        for (int c = 1; c < 100; ++c) {
            int kind = 0;
            if (ui::getCtrlAttribute(handle, c, ui::ATTR_CTRL_KIND, kind) < 0) continue;
            ++ctrl;
            if (kind == ui::KIND_TEXT_MESSAGE) continue;
            EXPECT_TRUE(named.count({tab, c})) << tab << " control " << c << " shows no key";
        }
        EXPECT_GT(ctrl, 2) << tab;
    }
}

TEST(SettingsCalibrationValue, TheLeadingNumberMustBePositive) {
    const struct {
        const char* typed;
        bool taken;
        double value;
    } cases[] = {{"12,5", true, 12.0}, {"12.5", true, 12.5}, {" 7", true, 7.0},
                 {"abc", false, 0.0},  {"0", false, 0.0},    {"-3", false, 0.0},
                 {"", false, 0.0},     {"inf", false, 0.0},  {"nan", false, 0.0}};
    for (const auto& c : cases) {
        double v = 0.0;
        EXPECT_EQ(ParseCalibrationValue(c.typed, v), c.taken) << c.typed;
        if (c.taken) {
            EXPECT_EQ(v, c.value) << c.typed;
        }
    }
}

TEST(PidText, ReplyAndSendTextKeepTheirOrders) {
    PIDParameters v = {};
    EXPECT_EQ(ParsePIDReply(">1P20I40D3N1DB2CR5ICR6DCR7F8M9", v), kPidParameterCount);
    EXPECT_EQ(std::vector<int>(std::begin(v), std::end(v)),
              (std::vector<int>{1, 20, 40, 3, 1, 2, 5, 6, 7, 8, 9}));
    char text[kPidSendTextSize];
    ASSERT_TRUE(BuildPIDSendText(v, text));
    // F comes before ICR and DCR on the way out.
    EXPECT_STREQ(text, "1p20i40d3n1b2c5f8t6s7m9#");

    PIDParameters cut = {};
    EXPECT_EQ(ParsePIDReply(">4P5X", cut), 2);
    EXPECT_EQ(cut[kPidPValue], 5);

    PIDParameters huge;
    std::fill(std::begin(huge), std::end(huge), -2147483647);
    EXPECT_FALSE(BuildPIDSendText(huge, text)); // 132 characters
    EXPECT_STREQ(text, "");
}

// ---- the whole program ----

class SettingsDialog : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        // A port of its own for the server role the TCP page may take: tests run side by side.
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putInt("Installation Settings", "TCP Port", tcptest::FreePort());
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
        startSimulator();
    }

    int open() {
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        enterPassword();
        return panelHandleVermSett;
    }
    int page(const char* tab) { return SettingsPage(tab); }
    std::string key(const char* name) {
        ini::Store store;
        std::string v;
        if (ReadConfigFile(store)) store.getString(kConfigSection, name, v);
        return v;
    }
};

// One change on each page reaches tolv.cfg under its key and acts at once.
TEST_F(SettingsDialog, EachPageChangeIsStoredAndTakesEffect) {
    struct Row {
        const char* tab;
        int control;
        double value;
        const char* key;
        const char* stored;
        std::function<bool()> inEffect;
    };
    const std::vector<Row> rows = {
        {"GEN", 22, 5, "TypeOfTesterIndex", "5",
         [&] { return attr(vermbpanl, 37, ui::ATTR_PRECISION) == 1; }},
        {"EPR", 2, 7000.6, "RPMmaximalProtection", "7000", [] { return RPMmaxProt == 7000.0; }},
        {"GAG", 2, 6000.6, "RPMdial", "6000",
         [&] { return attrNum(vermbpanl, kMainSpeedMeter, ui::ATTR_MAX_VALUE) == 6000.0; }},
        {"COM", kComTcpRing, 1, "TCPonof", "1", [] { return TCPonof == 1; }},
        {"SNS", kSnsThrottleUnitRing, 0, "Throttle Control Unit", "0",
         [&] { return attr(vermbpanl, kMainThrottleSlider, ui::ATTR_VISIBLE) == 0; }},
        {"OPR", 3, 2.5, "OilPressureCritical", "2.5", [] { return OilPressureCritical == 2.5; }},
        {"TWR", 4, 95, "CoollantTempCritical", "95", [] { return CoollantTempCritical == 95.0; }},
    };
    std::vector<std::string> stored;
    std::vector<bool> effects;
    bool closed = false;
    runProgram([&] {
        ASSERT_GT(open(), 0);
        for (const Row& r : rows) {
            if (r.tab == std::string("SNS") || r.tab == std::string("COM"))
                pick(page(r.tab), r.control, static_cast<int>(r.value));
            else
                commit(page(r.tab), r.control, r.value);
        }
        press(panelHandleVermSett, kSettOkButton);
        closed = panelHandleVermSett == 0 &&
                 !menuAttr(MainMenuBarHandle, kMenuSettings, ui::ATTR_MENU_DIMMED);
        for (const Row& r : rows) {
            stored.push_back(key(r.key));
            effects.push_back(r.inEffect());
        }
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(closed);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(stored[i], rows[i].stored) << rows[i].key;
        EXPECT_TRUE(effects[i]) << rows[i].key;
    }
    // The server role taken on the TCP page says that its server is up; nothing else is told.
    for (const auto& m : messages()) {
        if (m.title == "TCP Server" && m.text == "TCP Server Init OK!") continue;
        ADD_FAILURE() << m.title << ": " << m.text;
    }
}

// The operator's check on the delivered files: the coolant warning acts at the limit set.
TEST_F(SettingsDialog, TheCoolantWarningActsAtTheNewLimit) {
    bool before = true, after = false;
    runProgram([&] {
        sim("set coolant_in 100"); // what the coolant sensor of the delivered bench reads
        advance(10.0);
        before = cooltemphighpanel > 0; // the delivered limit is 105
        open();
        commit(page("TWR"), 4, 95.0);
        press(panelHandleVermSett, kSettOkButton);
        advance(10.0);
        after = cooltemphighpanel > 0;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

// Cancel after changes on several pages and the throttle's factory values: the file keeps
// every byte and the program its settings.
TEST_F(SettingsDialog, CancelChangesNothing) {
    std::string file, after;
    double min = 0.0, slew = 0.0;
    int unit = -1;
    bool closed = false;
    runProgram([&] {
        file = readFile("tolv.cfg");
        min = Throttle.MinimumValue;
        slew = MaxRpmSlewRate;
        open();
        commit(page("GEN"), 13, 999.0);
        pick(page("SNS"), kSnsThrottleUnitRing, 2); // acts at once
        press(page("GEN"), kGenDefaultThrottle);
        press(panelHandleVermSett, kSettCancelButton);
        closed = panelHandleVermSett == 0;
        after = readFile("tolv.cfg");
        unit = Throttle.ControlUnit;
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(closed);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(after, file);
    EXPECT_EQ(Throttle.MinimumValue, min);
    EXPECT_EQ(MaxRpmSlewRate, slew);
    EXPECT_EQ(unit, 1);
}

// A typed value outside its control's range is refused at OK with the range, and the file
// keeps what it held; what is no number never reaches the control.
TEST_F(SettingsDialog, AValueOutOfRangeIsRefusedWithItsRange) {
    std::string file, after;
    bool open_ = false;
    int nanRc = 0;
    double shownAfterNan = 0.0;
    runProgram([&] {
        file = readFile("tolv.cfg");
        open();
        ui::input::commitValue(page("TWR"), 4, std::string_view("250"));
        settle();
        press(panelHandleVermSett, kSettOkButton);
        open_ = panelHandleVermSett > 0;
        nanRc = ui::input::commitValue(page("TWR"), 6, std::string_view("nan"));
        shownAfterNan = num(page("TWR"), 6);
        after = readFile("tolv.cfg");
        press(panelHandleVermSett, kSettCancelButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(open_);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Value refused");
    EXPECT_NE(messages()[0].text.find("250 is outside 0 .. 200"), std::string::npos)
        << messages()[0].text;
    EXPECT_LT(nanRc, 0);
    EXPECT_EQ(shownAfterNan, 130.0);
    EXPECT_EQ(after, file);
}

// A calibration-value answer that is no positive number changes nothing and says so.
TEST_F(SettingsDialog, CalibrationValuesMustBePositive) {
    std::vector<double> weights;
    std::string caption;
    runProgram([&] {
        open();
        commit(page("SNS"), kSnsFuelBox, 1); // shows the fuel weight's button
        for (const char* typed : {"abc", "0", "-3", "12,5"}) {
            answerPrompt(typed);
            press(page("SNS"), kSnsFuelCalButton);
            weights.push_back(FuelWT);
        }
        caption = attrText(page("SNS"), kSnsFuelCalButton, ui::ATTR_LABEL_TEXT);
        press(panelHandleVermSett, kSettOkButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(weights, (std::vector<double>{0, 0, 0, 12}));
    EXPECT_EQ(caption, "Cal. value = 12,5");
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(key("FuelWT"), "12");
}

// ---- the PID dialog against the simulated controller ----

class PidDialog : public SettingsDialog {
  protected:
    // The exchange reads the controller on the communication thread, on real time when the
    // machine is slow: wait for it on the real clock too, not for a count of steps.
    void waitForExchange() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (PIDExchangeRunning() && std::chrono::steady_clock::now() < until) {
            if (clk::isVirtual()) {
                advance(0.05);
            } else {
                settle();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_FALSE(PIDExchangeRunning()) << "the PID exchange did not end";
    }
    // Sending paces the parameters by the line's real time, a character each 30 ms, before the
    // read-back flushes what is still to go: on the virtual clock those pauses take no time, and
    // the flush could drop characters the line had not carried yet. The send runs on the real
    // clock, and virtual time goes on from there.
    void sendOnTheRealClock() {
        clk::useRealClock();
        press(pid_ph, kPidSendButton);
        waitForExchange();
        clk::useVirtualClock(clk::timer(), clk::now());
    }
    // The simulator reads the line on its own thread, which a loaded machine may hold back past
    // the end of the program's exchange: its record of what came is waited for the same way.
    std::string simEventsOnceTheyHold(const std::string& wanted) {
        std::string events;
        testsupport::waitUntil(
            [&] { return (events = sim("events")).find(wanted) != std::string::npos; }, 20.0);
        return events;
    }
};

TEST_F(PidDialog, ReadsSendsAndReadsBackTheControllersParameters) {
    std::string reply, events, pid, status;
    double lead = 0.0, p = 0.0, m = 0.0, startVolts = 0.0;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuPID);
        enterPassword();
        ASSERT_GT(pid_ph, 0);
        waitForExchange();
        reply = text(pid_ph, kPidReply);
        // A simulator held back for over a second on a loaded machine answers too late for
        // the read: the operator reads again, as at the bench.
        for (int again = 0; again < 3 && reply.empty(); ++again) {
            press(pid_ph, kPidReadButton);
            waitForExchange();
            reply = text(pid_ph, kPidReply);
        }
        lead = num(pid_ph, kPidLead);
        p = num(pid_ph, kPidP);
        sim("clear");
        commit(pid_ph, kPidP, 25.0);
        commit(pid_ph, kPidM, 102.0);
        sendOnTheRealClock();
        status = text(pid_ph, kPidStatus);
        m = num(pid_ph, kPidM);
        startVolts = num(pid_ph, kPidStartVoltage);
        events = simEventsOnceTheyHold("P stored: ");
        pid = sim("get pid");
        press(pid_ph, kPidCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(reply, ">1P20I40D0N1DB2CR0ICR0DCR0F0M0");
    EXPECT_EQ(lead, 1.0);
    EXPECT_EQ(p, 20.0);
    EXPECT_NE(events.find("P stored: 1p25i40d0n1b2c0f0t0s0m102#"), std::string::npos) << events;
    EXPECT_EQ(pid, "ok 1P25I40D0N1DB2CR0ICR0DCR0F0M102\n");
    EXPECT_EQ(m, 102.0); // read back
    EXPECT_NEAR(startVolts, 102 * 5.0 / 1023.0, 1e-3);
    EXPECT_EQ(status, "");
    // Closing stores the torque controller's settings with the start voltage the send set.
    EXPECT_NEAR(PID_Nm.StartVoltage, 102 * 5.0 / 1023.0, 1e-3);
}

TEST_F(PidDialog, ATextTooLongForTheControllerIsRefusedAndNothingIsSent) {
    std::string events, status;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuPID);
        enterPassword();
        waitForExchange();
        for (int c :
             {kPidLead, kPidP, kPidI, kPidD, kPidN, kPidDB, kPidCR, kPidICR, kPidDCR, kPidF, kPidM})
            commit(pid_ph, c, -2000000000.0);
        sim("clear");
        press(pid_ph, kPidSendButton);
        waitForExchange();
        advance(1.0);
        status = text(pid_ph, kPidStatus);
        events = sim("events");
        press(pid_ph, kPidCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_NE(status.find("longer than 79"), std::string::npos) << status;
    EXPECT_EQ(events.find("P "), std::string::npos) << events;
}

} // namespace
