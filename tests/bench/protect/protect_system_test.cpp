// The engine protections against the simulated bench, one row each: the limit passed in the
// simulator, the tick on which the warning shows, the relay, throttle and brake words on the
// wire, the brake ramp to its end, and the panel closed with its counters reset. Also the
// throttle following its set point with each actuator kind.

#include "bench/panels/Warnings.h"
#include "protect_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using protecttest::ProtectSystem;
using protecttest::TickRecord;
using protecttest::WireWord;

constexpr int kRelayOnWord = 65047;
constexpr int kRelayOffWord = 65046;
constexpr int kRampTopWord = 65002;            // 4.9 V: 64000 + trunc(4.9 x 204.6)
constexpr int kThrottleStepWord = 31000 + 455; // one 0.5-% closing step from 50 % of 4.5 V

struct Protection {
    const char* name;
    std::vector<std::pair<const char*, const char*>> keys; // configuration before the run
    std::vector<std::string> arrange;                      // the simulator before the limit
    std::vector<std::string> cross;                        // passes the limit
    bool (*crossed)(const TickRecord&);
    int TickRecord::*panel;
    int ticksToWarning;             // after the tick that first crossed the limit
    int relayWord;                  // on the warning's tick; -1 none
    int throttleWord;               // the first throttle word of the warning
    int throttleTicks;              // ticks from the warning to that word
    bool ramps;                     // the brake ramps to 4.9 V while the speed is held
    std::vector<std::string> ended; // ends the condition
    int closeControl;               // 0: the panel closes itself once the condition ends
    std::atomic<int>* counter;      // back to 0 once closed; nullptr: none
    std::atomic<int>* busy;
};

void PrintTo(const Protection& p, std::ostream* os) {
    *os << p.name;
}

// The ZQT480 bench reads its switches on the brake-temperature and oil-pressure channels.
const std::vector<std::pair<const char*, const char*>> kZqtBench = {
    {"TypeOfTesterIndex", "5"}, {"BrakeWarnOnOff", "0"}, {"OilPressureLowWarningOnOff", "0"}};
const std::vector<std::string> kZqtSwitchesClosed = {"set v.1112b.4 5", "set v.1112a.4 1"};

const Protection kProtections[] = {
    {"CoolantHigh",
     {},
     {},
     {"set coolant_in 125"},
     [](const TickRecord& r) { return r.coolant > 105.0; },
     &TickRecord::coolantPanel,
     29,
     kRelayOnWord,
     kThrottleStepWord,
     0,
     false,
     {},
     2,
     &teller_CoolTempHigh,
     &CoolTempWarningIsBusy},
    {"OilTemperatureHigh",
     {},
     {},
     {"set oil_temp 150"},
     [](const TickRecord& r) { return r.oilTemp > 130.0; },
     &TickRecord::oilTempPanel,
     29,
     kRelayOnWord,
     kThrottleStepWord,
     0,
     false,
     {},
     2,
     &teller_OilTempHigh,
     &OilTempWarningIsBusy},
    {"OilPressureLow",
     {},
     {},
     {"set oil_press 0.5"},
     [](const TickRecord& r) { return r.oilPressure < 1.0; },
     &TickRecord::oilPressPanel,
     29,
     kRelayOnWord,
     kThrottleStepWord,
     0,
     true,
     {"set rpm 0"},
     2,
     &teller_OilPressLow,
     &OilPressWarningIsBusy},
    {"BrakeTemperatureHigh",
     {},
     {},
     {"set brake_temp 170"},
     [](const TickRecord& r) { return r.brakeTemp >= 150.0; },
     &TickRecord::brakePanel,
     0,
     // The throttle is reduced from the next tick on that finds the brake still hot.
     kRelayOnWord,
     kThrottleStepWord,
     1,
     false,
     {"set brake_temp 90"},
     0,
     nullptr,
     &BrakeWarningActive},
    {"CoverOpen",
     kZqtBench,
     kZqtSwitchesClosed,
     {"set v.1112b.4 0.5"},
     [](const TickRecord& r) { return r.coverOpen == 1; },
     &TickRecord::coverPanel,
     0,
     -1,
     31000,
     0,
     true,
     {"set rpm 0"},
     kWarnZqtClose,
     nullptr,
     &CoverOpenWarningBusy},
    {"BrakeSwitchOpen",
     kZqtBench,
     kZqtSwitchesClosed,
     {"set v.1112a.4 4"},
     [](const TickRecord& r) { return r.brakeSwitchOpen == 1; },
     &TickRecord::brakeSwitchPanel,
     0,
     -1,
     31000 + 184,
     0,
     false,
     {},
     kWarnZqtClose,
     nullptr,
     &BrakeSwitchOpenWarningBusy},
};

class Protections : public ProtectSystem, public ::testing::WithParamInterface<Protection> {
  protected:
    // The brake words sent since the ramp's first 0.1-V step.
    std::vector<int> rampWords() {
        std::vector<int> out;
        for (const WireWord& w : wire()) {
            if (w.kind != "brake-volts") continue;
            if (out.empty() && w.word != 64020) continue;
            if (out.empty() || out.back() != w.word) out.push_back(w.word);
        }
        return out;
    }
};

TEST_P(Protections, ActOnTheTickTheirLimitIsPassedAndEndWhenClosed) {
    const Protection& p = GetParam();
    for (const auto& [key, value] : p.keys)
        configure(key, value);
    for (const std::string& c : p.arrange)
        sim(c);
    sim("set rpm 3000");
    throttleTo(50.0);
    ticks(20);
    ASSERT_EQ(firstTick(0, [&](const TickRecord& r) { return r.*p.panel != 0; }), -1);

    sim("clear");
    const int start = tickCount();
    for (const std::string& c : p.cross)
        sim(c);
    ticks(80);
    const int crossedAt = firstTick(start, p.crossed);
    ASSERT_GE(crossedAt, 0) << "the limit was never passed";
    const int shownAt = firstTick(start, [&](const TickRecord& r) { return r.*p.panel != 0; });
    ASSERT_GE(shownAt, 0) << "no warning";
    EXPECT_EQ(shownAt - crossedAt, p.ticksToWarning);
    const int panel = recorded()[shownAt].*p.panel;
    EXPECT_TRUE(shown(panel));
    if (p.relayWord >= 0) {
        EXPECT_EQ(ticksToWord(shownAt, "relay", p.relayWord), 0);
    }
    EXPECT_EQ(ticksToWord(shownAt, "analog-throttle", p.throttleWord), p.throttleTicks);

    if (p.ramps) {
        std::vector<int> ramp;
        for (int guard = 0; (ramp = rampWords()).empty() || ramp.back() < kRampTopWord; ++guard) {
            ASSERT_LT(guard, 60) << "the brake ramp did not reach its top";
            ticks(10);
        }
        ticks(20);
        ramp = rampWords();
        EXPECT_EQ(ramp.size(), 49u) << testing::PrintToString(ramp); // 0.1 V .. 4.9 V
        for (std::size_t k = 1; k < ramp.size(); ++k)
            EXPECT_NEAR(ramp[k] - ramp[k - 1], 20.5, 0.5) << k;
        EXPECT_EQ(ramp.back(), kRampTopWord);
        EXPECT_NEAR(std::stod(sim("get brake_volts").substr(3)), 4.9, 0.05);
    }

    sim("clear");
    for (const std::string& c : p.ended)
        sim(c);
    ticks(p.closeControl == 0 ? 60 : 10);
    if (p.ramps) {
        const std::vector<WireWord> words = wire();
        EXPECT_NE(std::find_if(
                      words.begin(), words.end(),
                      [](const WireWord& w) { return w.kind == "brake-volts" && w.word == 64000; }),
                  words.end());
    }
    if (p.closeControl != 0) {
        EXPECT_EQ(attr(panel, p.closeControl, ui::ATTR_DIMMED), 0);
        sim("clear");
        press(panel, p.closeControl);
        EXPECT_EQ(*p.busy, 0);
        if (p.counter != nullptr) {
            EXPECT_EQ(*p.counter, 0);
        }
        ticks(2);
    } else {
        EXPECT_EQ(*p.busy, 0);
    }
    EXPECT_FALSE(shown(panel));
    if (p.relayWord >= 0) {
        const std::vector<WireWord> words = wire();
        EXPECT_NE(std::find_if(words.begin(), words.end(),
                               [](const WireWord& w) { return w.word == kRelayOffWord; }),
                  words.end());
    }
}

INSTANTIATE_TEST_SUITE_P(EachProtection, Protections, ::testing::ValuesIn(kProtections),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a warning whose panel will not load ----

struct PanelLess {
    const char* name;
    const char* cross;
    const char* end;
    bool (*raised)(const TickRecord&);
};

void PrintTo(const PanelLess& p, std::ostream* os) {
    *os << p.name;
}

const PanelLess kPanelLess[] = {
    {"CoolantHigh", "set coolant_in 125", "set coolant_in 80",
     [](const TickRecord& r) { return r.coolant > 105.0; }},
    {"OilTemperatureHigh", "set oil_temp 150", "set oil_temp 90",
     [](const TickRecord& r) { return r.oilTemp > 130.0; }},
    {"OilPressureLow", "set oil_press 0.5", "set oil_press 3",
     [](const TickRecord& r) { return r.oilPressure < 1.0; }},
};

class PanelLessWarnings : public ProtectSystem, public ::testing::WithParamInterface<PanelLess> {
  protected:
    int relayWords(int word) {
        const std::vector<WireWord> words = wire();
        return static_cast<int>(std::count_if(words.begin(), words.end(), [&](const WireWord& w) {
            return w.kind == "relay" && w.word == word;
        }));
    }
};

// Without its panel there is no close button to switch the relay off: the end of the condition
// does, once.
TEST_P(PanelLessWarnings, SwitchTheRelayOffWhenTheConditionEnds) {
    const PanelLess& p = GetParam();
    fs::deleteFile("panels/Warnings.json");
    sim("set rpm 3000");
    ticks(20);
    sim("clear");
    sim(p.cross);
    ticks(80);
    ASSERT_GE(firstTick(0, p.raised), 0) << "the limit was never passed";
    EXPECT_EQ(relayWords(kRelayOnWord), 1);
    EXPECT_EQ(relayWords(kRelayOffWord), 0);

    sim("clear");
    sim(p.end);
    ticks(80);
    EXPECT_EQ(relayWords(kRelayOffWord), 1);
    EXPECT_EQ(relayWords(kRelayOnWord), 0);
}

INSTANTIATE_TEST_SUITE_P(EachEngineWarning, PanelLessWarnings, ::testing::ValuesIn(kPanelLess),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The coolant and oil-temperature warnings share the relay: closing the first of two leaves it
// on, closing the last switches it off.
TEST_F(ProtectSystem, TheSharedRelayStaysOnUntilTheLastWarningIsClosed) {
    sim("set rpm 3000");
    throttleTo(50.0);
    ticks(20);
    sim("set coolant_in 125");
    sim("set oil_temp 150");
    ticks(80);
    const int coolant = cooltemphighpanel, oil = oiltemphighpanel;
    ASSERT_GT(coolant, 0);
    ASSERT_GT(oil, 0);
    sim("set coolant_in 80");
    sim("set oil_temp 90");
    ticks(10);
    const auto relayOff = [this] {
        const std::vector<WireWord> words = wire();
        return std::count_if(words.begin(), words.end(), [](const WireWord& w) {
            return w.kind == "relay" && w.word == kRelayOffWord;
        });
    };
    sim("clear");
    press(coolant, kWarnCloseButton);
    ticks(4);
    EXPECT_EQ(relayOff(), 0) << "the oil-temperature warning still stands";
    press(oil, kWarnCloseButton);
    ticks(4);
    EXPECT_EQ(relayOff(), 1);
}

} // namespace
