// The engine protections in the whole program, started from the delivered files against the
// simulated bench, while the operator has "Simulate engine speed" checked: the screen shows the
// simulated speed, and the protections still act on the speed the bench measures.

#include "bench/MainMenu.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "support/program_run.h"
#include "support/wire.h"

#include "platform/files/files.h"
#include "platform/ini/ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SpeedProtection {
    const char* name;
    std::vector<std::string> bench; // what the engine really does
    bool (*acted)(const std::vector<testsupport::WireWord>&);
};

void PrintTo(const SpeedProtection& p, std::ostream* os) {
    *os << p.name;
}

bool Sent(const std::vector<testsupport::WireWord>& words, const char* kind, int word) {
    return std::any_of(words.begin(), words.end(), [&](const testsupport::WireWord& w) {
        return w.kind == kind && w.word == word;
    });
}

const SpeedProtection kSpeedProtections[] = {
    // Above the delivered 7500 rpm the brake gets the delivered 3 / 20 V.
    {"Overspeed",
     {"set rpm 8000"},
     [](const std::vector<testsupport::WireWord>& w) { return Sent(w, "brake-volts", 64030); }},
    // Below 1 bar above the delivered 1500 rpm: the warning and its relay.
    {"OilPressureLoss",
     {"set rpm 3000", "set oil_press 0.5"},
     [](const std::vector<testsupport::WireWord>& w) {
         return oilpresspanel != 0 && Sent(w, "relay", 65047);
     }},
};

class SimulatedSpeed : public startuptest::ProgramRun,
                       public ::testing::WithParamInterface<SpeedProtection> {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }
};

TEST_P(SimulatedSpeed, ProtectionsActOnTheMeasuredSpeedAndTheStatusLineSaysSo) {
    const SpeedProtection& p = GetParam();
    double shownSpeed = 0;
    std::string statusOn, statusOff;
    bool acted = false;
    const int rc = runProgram([&] {
        sim("set noise 0");
        pickMenu(MainMenuBarHandle, kMenuSimulateRpm);
        statusOn = text(vermbpanl, kMainStatusLine);
        sim("clear");
        for (const std::string& c : p.bench)
            sim(c);
        for (int guard = 0; !acted && guard < 100; ++guard) {
            advance(0.1);
            acted = p.acted(testsupport::ParseWireWords(sim("words")));
        }
        shownSpeed = num(vermbpanl, kMainSpeedDisplay);
        pickMenu(MainMenuBarHandle, kMenuSimulateRpm);
        statusOff = text(vermbpanl, kMainStatusLine);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(acted) << "nothing on the wire within 10 s";
    EXPECT_EQ(shownSpeed, 1000.0);
    EXPECT_NE(statusOn.find("simulated"), std::string::npos) << statusOn;
    EXPECT_EQ(statusOff, "");
}

INSTANTIATE_TEST_SUITE_P(EachSpeedProtection, SimulatedSpeed,
                         ::testing::ValuesIn(kSpeedProtections),
                         [](const auto& info) { return std::string(info.param.name); });

// The tick loads and labels the warning panels without reading a settings file: their texts
// come from the copy of the language file that start-up took (here the files are gone by then).
class WarningTexts : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putString("Language Settings", "Default Language", "lbs\\Duits.lbs");
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
        startSimulator();
    }
};

TEST_F(WarningTexts, ComeFromTheLanguageCopyStartUpTook) {
    std::string title;
    const int rc = runProgram([&] {
        ASSERT_TRUE(fs::renameFile("lbs", "lbs-gone"));
        ASSERT_TRUE(fs::renameFile("tolv.cfg", "tolv-gone.cfg"));
        sim("set rpm 3000");
        sim("set coolant_in 125");
        for (int guard = 0; cooltemphighpanel == 0 && guard < 100; ++guard)
            advance(0.1);
        if (cooltemphighpanel != 0) title = this->title(cooltemphighpanel);
        ASSERT_TRUE(fs::renameFile("lbs-gone", "lbs"));
        ASSERT_TRUE(fs::renameFile("tolv-gone.cfg", "tolv.cfg"));
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(title, "K\xFChlmitteltemperatur zu hoch");
}

} // namespace
