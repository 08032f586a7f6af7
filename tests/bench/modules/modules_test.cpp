// The module list binds every callback that the panel files name, except those of features not
// in the program yet, whose controls and menu items stay dimmed so nothing is picked in vain.

#include "bench/BenchState.h"
#include "bench/MeasurementTick.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "support/harness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Names the panel files bind whose feature is not built yet. A feature that lands adds its
// module's row to the module list and takes its names off here; a name here that resolves fails.
// clang-format off
const std::set<std::string> kNotBuilt = {
    "HeatBalance",
    "Quorix1000",
};
// clang-format on

enum class Kind { Panel, Control, MenuItem };

// One callback name as a panel file binds it.
struct Use {
    std::string name;
    Kind kind;
    std::string file; // without ".json"
    int owner;        // panel or menu bar
    int number;       // control or menu item; the panel's own number for a panel callback
    bool dimmed;      // as the file delivers it
    std::string where;
};

void MenuItems(const nlohmann::json& items, const std::string& file, int bar,
               std::vector<Use>& out) {
    for (const auto& it : items) {
        if (it.contains("submenu")) MenuItems(it["submenu"], file, bar, out);
        if (!it.contains("callback")) continue;
        const int id = it["id"];
        out.push_back(
            {it["callback"], Kind::MenuItem, file, bar, id, it.value("dimmed", false),
             file + ": menu bar " + std::to_string(bar) + ", item " + std::to_string(id)});
    }
}

// Every callback name of every panel file installed with the program.
std::vector<Use> PanelFileCallbacks() {
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(BENCH_SOURCE_DIR) + "/res/panels"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<Use> out;
    for (const auto& path : files) {
        std::ifstream in(path);
        const nlohmann::json doc = nlohmann::json::parse(in);
        const std::string file = path.stem().string();
        for (const auto& p : doc.value("panels", nlohmann::json::array())) {
            const int panel = p["number"];
            const std::string at = file + ": panel " + std::to_string(panel);
            if (p.contains("callback"))
                out.push_back({p["callback"], Kind::Panel, file, panel, panel, false, at});
            for (const auto& c : p.value("controls", nlohmann::json::array())) {
                if (!c.contains("callback")) continue;
                const int ctrl = c["number"];
                out.push_back({c["callback"], Kind::Control, file, panel, ctrl,
                               c.value("dimmed", false), at + ", control " + std::to_string(ctrl)});
            }
        }
        for (const auto& bar : doc.value("menubars", nlohmann::json::array()))
            for (const auto& menu : bar["menus"])
                MenuItems(menu.value("items", nlohmann::json::array()), file, bar["number"], out);
    }
    return out;
}

// Bound as the kind of callback the file uses it as: a function of another shape under the
// same name would never be called.
bool Resolves(const Use& u) {
    switch (u.kind) {
    case Kind::Panel:
        return ui::findPanelCallback(u.name) != nullptr;
    case Kind::Control:
        return ui::findCtrlCallback(u.name) != nullptr;
    case Kind::MenuItem:
        return ui::findMenuCallback(u.name) != nullptr;
    }
    return false;
}

// What resolved before any test ran: only a registration at static initialisation can bind it.
std::vector<std::string> boundBeforeAnyTest;
class BeforeAnyTest : public ::testing::Environment {
    void SetUp() override {
        for (const Use& u : PanelFileCallbacks())
            if (Resolves(u)) boundBeforeAnyTest.push_back(u.name);
    }
};
[[maybe_unused]] ::testing::Environment* const beforeAnyTest =
    ::testing::AddGlobalTestEnvironment(new BeforeAnyTest);

TEST(ModuleList, NoCallbackIsBoundBeforeTheListRuns) {
    EXPECT_THAT(boundBeforeAnyTest, ::testing::IsEmpty());
}

TEST(ModuleList, EveryPanelFileCallbackResolvesUnlessItsFeatureIsNotBuilt) {
    RegisterBenchCallbacks();
    std::set<std::string> bound;
    for (const Use& u : PanelFileCallbacks()) {
        bound.insert(u.name);
        if (kNotBuilt.count(u.name) != 0)
            EXPECT_FALSE(Resolves(u))
                << u.where << ": \"" << u.name << "\" is built now: take it off the not-built list";
        else
            EXPECT_TRUE(Resolves(u))
                << u.where << ": no module registers \"" << u.name << "\" as this kind of callback";
    }
    for (const std::string& name : kNotBuilt)
        EXPECT_EQ(bound.count(name), 1u) << name
                                         << " is on the not-built list but no panel file "
                                            "binds it";
}

class Modules : public testsupport::UiTest {};

// The main menu bar dims every item nothing is bound to when it is set up (the menus' own tests
// check each item after the real start-up); every other control or item must come dimmed.
TEST_F(Modules, WhatIsNotBuiltIsDimmedWhereItShows) {
    RegisterBenchCallbacks();
    for (const Use& u : PanelFileCallbacks()) {
        if (kNotBuilt.count(u.name) == 0) continue;
        SCOPED_TRACE(u.where);
        switch (u.kind) {
        case Kind::Panel:
            ADD_FAILURE() << "a panel's own callback cannot wait for its feature";
            break;
        case Kind::MenuItem:
            if (u.file != "vermb1" || u.owner != kMainMenuBar) {
                EXPECT_TRUE(u.dimmed);
            }
            break;
        case Kind::Control: {
            const int panel = ui::loadPanel(0, u.file + ".uir", u.owner);
            ASSERT_GT(panel, 0) << ui::lastError();
            EXPECT_EQ(attr(panel, u.number, ui::ATTR_DIMMED), 1);
            ui::discardPanel(panel);
            break;
        }
        }
    }
}

int StandInTick(int, int, int, void*, int, int) {
    return 0;
}

// A test that put a stand-in in place of a callback leaves the program's own one to the next.
TEST_F(Modules, ResetBenchStateBindsTheModulesCallbacksAgain) {
    ui::registerCallback("Measure", StandInTick);
    ResetBenchState();
    EXPECT_EQ(ui::findCtrlCallback("Measure"), &Measure);
}

} // namespace
