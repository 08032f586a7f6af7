// Every panel, control and menu number the code addresses, checked against the panel files the
// program loads: a number that names nothing, a control on another panel or a control of another
// kind than the code expects fails here instead of silently addressing the wrong thing.

#include "bench/panels/Warnings.h"
#include "bench/panels/fuelcons.h"
#include "bench/panels/pid.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/panels/vermb3.h"
#include "bench/panels/vermb4.h"
#include "bench/panels/vermb5.h"
#include "bench/panels/vermb6.h"
#include "bench/panels/vermb6load.h"
#include "bench/panels/vermb7.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The literals come from the macros below, so the pointers stay good for the whole run. The kind
// is an empty string except for controls.
struct Entry {
    const char* name;
    int owner; // panel or menu bar; unused for panels and menu bars themselves
    int number;
    const char* kind;
};

struct PanelFile {
    const char* file;
    std::vector<Entry> panels, menuBars, controls, menuItems;
};

#define PANEL_ENTRY(name, number) Entry{#name, 0, number, ""},
// The # operator takes the kind as spelled in the header's row, without expanding it, so that
// spelling must equal the kind text in the JSON file.
#define CONTROL_ENTRY(name, panel, number, kind) Entry{#name, panel, number, #kind},
#define MENU_ITEM_ENTRY(name, menuBar, id) Entry{#name, menuBar, id, ""},
// PANEL_FILE("pid", PID) pastes PID_PANELS, PID_MENUBARS, PID_CONTROLS and PID_MENU_ITEMS, so a
// header has to define all four. The braces follow the member order of PanelFile; since all four
// lists have one type, a swap would still compile.
#define PANEL_FILE(file, PREFIX)                                                                   \
    PanelFile {                                                                                    \
        file, {PREFIX##_PANELS(PANEL_ENTRY)}, {PREFIX##_MENUBARS(PANEL_ENTRY)},                    \
            {PREFIX##_CONTROLS(CONTROL_ENTRY)}, {                                                  \
            PREFIX##_MENU_ITEMS(MENU_ITEM_ENTRY)                                                   \
        }                                                                                          \
    }

// Built on the first call and shared by both tests. A panel file that is not listed here is looked
// at by neither.
const std::vector<PanelFile>& AllFiles() {
    static const std::vector<PanelFile> files = {
        PANEL_FILE("vermb1", VERMB1),     PANEL_FILE("vermb2", VERMB2),
        PANEL_FILE("vermb3", VERMB3),     PANEL_FILE("vermb4", VERMB4),
        PANEL_FILE("pid", PID),           PANEL_FILE("vermb5", VERMB5),
        PANEL_FILE("vermb6", VERMB6),     PANEL_FILE("vermb7", VERMB7),
        PANEL_FILE("popups", POPUPS),     PANEL_FILE("Warnings", WARNINGS), PANEL_FILE("vermb6load", VERMB6LOAD), PANEL_FILE("fuelcons", FUELCONS),
    };
    return files;
}

nlohmann::json Load(const std::string& name) {
    std::ifstream in(std::string(BENCH_SOURCE_DIR) + "/res/panels/" + name + ".json");
    // With exceptions off, a missing or malformed file comes back as a discarded value, which the
    // caller has to test for.
    return nlohmann::json::parse(in, nullptr, false);
}

// Puts nested ids in the same set as their parents: an item 5 whose submenu holds 6 and 7 adds 5,
// 6 and 7. A constant is therefore found at any depth.
void CollectIds(const nlohmann::json& items, std::set<int>& ids) {
    for (const auto& item : items) {
        // The items are const, and operator[] on a const object may not be used with a missing
        // key, so entries without an id are passed over first.
        if (item.contains("id")) ids.insert(item["id"].get<int>());
        if (item.contains("submenu")) CollectIds(item["submenu"], ids);
    }
}

} // namespace

TEST(PanelConstants, EveryConstantNamesAControlOfItsPanelAndKind) {
    for (const PanelFile& pf : AllFiles()) {
        SCOPED_TRACE(pf.file);
        const nlohmann::json file = Load(pf.file);
        // Ends the whole test, so the files after an unreadable one are not checked in that run.
        ASSERT_FALSE(file.is_discarded());
        std::map<int, std::map<int, std::string>> kinds; // panel -> control -> kind
        for (const auto& panel : file["panels"]) {
            // Indexing creates the entry even for a panel without controls, so that such a panel
            // still counts as present below.
            auto& controls = kinds[panel["number"].get<int>()];
            for (const auto& c : panel["controls"])
                controls[c["number"].get<int>()] = c["kind"].get<std::string>();
        }
        std::map<int, std::set<int>> menuIds; // menu bar -> ids of its menus and items
        if (file.contains("menubars"))
            for (const auto& bar : file["menubars"]) {
                auto& ids = menuIds[bar["number"].get<int>()];
                for (const auto& menu : bar["menus"]) {
                    ids.insert(menu["id"].get<int>());
                    CollectIds(menu["items"], ids);
                }
            }

        for (const Entry& e : pf.panels)
            EXPECT_TRUE(kinds.count(e.number)) << e.name << " names no panel";
        for (const Entry& e : pf.menuBars)
            EXPECT_TRUE(menuIds.count(e.number)) << e.name << " names no menu bar";
        for (const Entry& e : pf.controls) {
            const auto panel = kinds.find(e.owner);
            // The iterator is dereferenced next, so a missing panel has to stop the test here; a
            // missing control is only reported, and the loop goes on with the next constant.
            ASSERT_NE(panel, kinds.end()) << e.name << ": its panel is not in the file";
            const auto control = panel->second.find(e.number);
            if (control == panel->second.end()) {
                ADD_FAILURE() << e.name << " names no control of panel " << e.owner;
                continue;
            }
            // The left side is a std::string, so this compares the text and not the pointers.
            EXPECT_EQ(control->second, e.kind) << e.name;
        }
        for (const Entry& e : pf.menuItems) {
            const auto bar = menuIds.find(e.owner);
            ASSERT_NE(bar, menuIds.end()) << e.name << ": its menu bar is not in the file";
            EXPECT_TRUE(bar->second.count(e.number))
                << e.name << " names no item of menu bar " << e.owner;
        }
    }
}

// One name per thing: two constants for one control of one panel are how copies drift apart.
TEST(PanelConstants, NoControlOrMenuItemHasTwoNames) {
    for (const PanelFile& pf : AllFiles())
        for (const auto* list : {&pf.controls, &pf.menuItems}) {
            // Keyed by owner and number together, and fresh for each list: control 5 on panel 1
            // and control 5 on panel 2 do not clash, nor does a menu item with the same pair.
            std::map<std::pair<int, int>, std::string> seen;
            for (const Entry& e : *list) {
                // A failed emplace keeps the earlier entry, so the message can give both names.
                const auto [it, fresh] = seen.emplace(std::make_pair(e.owner, e.number), e.name);
                EXPECT_TRUE(fresh) << pf.file << ": " << e.name << " and " << it->second;
            }
        }
}
