// The main menu as the operator meets it after the program's own start-up against the
// simulated bench: what each item opens or does, or that it is dimmed; the rules that dim it
// while windows and tests run and for the equipment the configuration switches off; the
// language switch and the start that follows it; the engine-speed panel's ratio; the print.

#include "analysis/EnergyCalc.h"
#include "analysis/HumBaro.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/CalibrationWizard.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineInfo.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/panels/fuelcons.h"
#include "bench/panels/pid.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/panels/vermb3.h"
#include "bench/panels/vermb4.h"
#include "bench/panels/vermb5.h"
#include "bench/panels/vermb6.h"
#include "bench/panels/vermb6load.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/registry/registry.h"
#include "settings/ver1sett.h"
#include "sim/simulator.h"
#include "support/program_run.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/DurationTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/TableViewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGermanTitle = "Pervalintor Motorleistungspr\xFC"
                                 "fstand";
const std::string kEnglishTitle = "Pervalintor engine power test bench";

class Menus : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
        sim("set noise 0");
    }

    int bar() const { return MainMenuBarHandle; }
    bool dimmed(int id) { return menuAttr(bar(), id, ui::ATTR_MENU_DIMMED) != 0; }
    bool checked(int id) { return menuAttr(bar(), id, ui::ATTR_CHECKED) != 0; }
    // What the operator can pick: the item and its menu are live.
    bool pickable(int item, int menu) { return !dimmed(item) && !dimmed(menu); }
    // A dimmed item (or one in a dimmed menu) cannot be picked at all.
    bool refused(int item) { return ui::input::pickMenuItem(bar(), item) == ui::ERR_NOT_SUPPORTED; }
    std::vector<std::string> messageTexts() {
        std::vector<std::string> out;
        for (const auto& m : messages())
            out.push_back(m.text);
        return out;
    }
};

// Every item of the bar, collected from the loaded menu bar itself.
void LeafItems(const std::vector<ui::read::MenuItem>& items, std::set<int>& out) {
    for (const auto& it : items) {
        if (it.separator) continue;
        if (it.submenu.empty())
            out.insert(it.id);
        else
            LeafItems(it.submenu, out);
    }
}

std::set<int> AllItems(int bar) {
    std::set<int> ids;
    for (const auto& m : ui::read::menuBar(bar).menus)
        LeafItems(m.items, ids);
    return ids;
}

// ---- every item ----

// One row per item of the menu bar: the window it opens or the action it runs (checked, then
// undone), or the window that is not in the program yet, in which case it is dimmed and
// refuses a pick. Every feature switch is on, so only the missing windows and the items held back
// are dimmed.
TEST_F(Menus, EachItemOpensItsWindowRunsItsActionOrIsDimmed) {
    configure({{"Quorix1000", "1"},
               {"HeatBalance", "1"},
               {"AllowHumidityPress", "1"},
               {"RPMcontroller", "1"}});
    struct Row {
        int item;
        const char* dimmedFor; // null: live, `effect` shows what it did
        std::function<bool()> effect = {};
        bool built = false; // dimmed by a rule, though its window exists
    };
    const std::vector<Row> rows = {
        {kMenuAbout, nullptr,
         [&] {
             const bool open = panelHandleAboutQVM > 0 && shown(panelHandleAboutQVM);
             press(panelHandleAboutQVM, kAboutOk);
             return open && panelHandleAboutQVM == 0;
         }},
        {kMenuSetPoints, nullptr,
         [&] {
             enterPassword();
             const int panel = panelHandleVermSett;
             const bool open = panel > 0 && shown(panel) && dimmed(kMenuSettings);
             press(panel, kSettCancelButton);
             return open && panelHandleVermSett == 0 && !dimmed(kMenuSettings);
         }},
        {kMenuCalibrate, nullptr,
         [&] {
             const bool open = CalibrationPanel > 0 && shown(CalibrationPanel);
             press(CalibrationPanel, kCalCancelButton);
             return open && CalibrationPanel == 0;
         }},
        {kMenuPID, nullptr,
         [&] {
             enterPassword();
             const int panel = pid_ph;
             const bool open = panel > 0 && shown(panel);
             // Opening reads the controller's parameters back on the communication thread.
             for (int i = 0; i < 50 && PIDExchangeRunning(); ++i)
                 advance(0.1);
             press(panel, kPidCloseButton);
             return open && pid_ph == 0;
         }},
        {kMenuLangDutch, nullptr,
         [&] {
             return checked(kMenuLangDutch) && title(vermbpanl) == "Pervalintor motorvermogensbank";
         }},
        {kMenuLangFrench, nullptr,
         [&] { return checked(kMenuLangFrench) && !checked(kMenuLangDutch); }},
        {kMenuLangGerman, nullptr, [&] { return title(vermbpanl) == kGermanTitle; }},
        {kMenuLangEnglish, nullptr, [&] { return title(vermbpanl) == kEnglishTitle; }},
        {kMenuSimulateRpm, nullptr,
         [&] {
             advance(3.0);
             const bool simulated = Simulation == 1 && checked(kMenuSimulateRpm) &&
                                    std::abs(num(vermbpanl, kMainSpeedDisplay) - 1000.0) < 1.0;
             pickMenu(bar(), kMenuSimulateRpm);
             return simulated && Simulation == 0 && !checked(kMenuSimulateRpm);
         }},
        {kMenuFuel, nullptr,
         [&] {
             const int panel = panelFuelConsumption;
             // The panel runs alone: the main menu is dimmed until its Exit.
             const bool open = panel > 0 && shown(panel) && dimmed(kMenuView);
             press(panel, kFuelExit);
             return open && panelFuelConsumption == 0 && !dimmed(kMenuView);
         }},
        {kMenuEnergyCalculator, nullptr,
         [&] {
             const int panel = Panel[PanelEnergyCalculator];
             const bool open = panel > 0 && shown(panel) && dimmed(kMenuView);
             press(panel, kEcClose);
             return open && Panel[PanelEnergyCalculator] == 0 && !dimmed(kMenuView);
         }},
        {kMenuEnergyRecorder, nullptr,
         [&] {
             const int panel = Panel[PanelEnergyRecorder];
             const bool open = panel > 0 && shown(panel) && shown(Panel[PanelEnergySettings]) &&
                               dimmed(kMenuView);
             press(panel, kErClose);
             return open && Panel[PanelEnergyRecorder] == 0 && !dimmed(kMenuView);
         }},
        {kMenuEnergyFlow, nullptr,
         [&] {
             const bool open = EnergyFlowPnl > 0 && shown(EnergyFlowPnl) && !dimmed(kMenuView);
             press(EnergyFlowPnl, kEfClose);
             return open && EnergyFlowPnl == 0;
         }},
        {kMenuHeatBalance, "has nothing to open"},
        {kMenuQuorix, "has nothing to open"},
        {kMenuHumidity, nullptr,
         [&] {
             const bool open = Hum_BaroPanel > 0 && shown(Hum_BaroPanel);
             press(Hum_BaroPanel, kHumCloseButton);
             return open && Hum_BaroPanel == 0;
         }},
        {kMenuTemperatures, nullptr,
         [&] {
             // Start-up opened the screen; once closed, the item opens it again.
             const bool open = panelPLTTempScrn > 0 && shown(panelPLTTempScrn);
             press(panelPLTTempScrn, kTmpExitButton);
             const bool closed = panelPLTTempScrn == 0 && Temp1Meas == 0;
             pickMenu(bar(), kMenuTemperatures);
             return open && closed && panelPLTTempScrn > 0 && Temp1Meas == 1;
         }},
        {kMenuTables, nullptr,
         [&] {
             // A dialog: the menu is dimmed while it is open, and back when it closes.
             const bool open = panelTableView > 0 && shown(panelTableView) && dimmed(kMenuView);
             press(panelTableView, kTvOk);
             return open && panelTableView == 0 && !dimmed(kMenuView);
         }},
        {kMenuLogViewer, nullptr,
         [&] {
             const int panel = Panel[PanelDurationLogViewer];
             const bool open = panel > 0 && shown(panel);
             press(panel, kViewClose);
             return open && Panel[PanelDurationLogViewer] == 0;
         }},
        {kMenuEngineName, nullptr,
         [&] {
             const bool open = panelHandleMotorGeg > 0 && shown(panelHandleMotorGeg);
             press(panelHandleMotorGeg, kEngineOk);
             return open && panelHandleMotorGeg == 0;
         }},
        {kMenuSemiAutoTest, nullptr,
         [&] {
             // The test brings its own menu bar onto the main screen and gives it back.
             const bool open = pwrcrvlogpanel > 0 && shown(pwrcrvlogpanel) &&
                               ui::getPanelMenuBar(vermbpanl) != bar();
             pickMenu(ui::getPanelMenuBar(vermbpanl), kSemiMenuExit);
             press(SemiQuestionPanel, kSemiYes);
             return open && pwrcrvlogpanel == 0 && ui::getPanelMenuBar(vermbpanl) == bar();
         }},
        {kMenuAutoTestSettings, nullptr,
         [&] {
             const int panel = AutoTestPanelHandle;
             const bool open = panel > 0 && shown(panel);
             commit(panel, kAtsLowToHigh, 1);
             commit(panel, kAtsStartRpm, 2000.0);
             commit(panel, kAtsStopRpm, 3000.0);
             pick(panel, kAtsStepRing, 5);      // 500 rpm
             pick(panel, kAtsDeviationRing, 3); // 25 rpm
             pick(panel, kAtsStableRing, 3);    // 2 s
             press(panel, kAtsCloseButton);
             // Settings that can run ask for the engine identification next.
             const bool engine = panelHandleMotorGeg > 0;
             press(panelHandleMotorGeg, kEngineOk);
             return open && engine && AutoTestPanelHandle == 0 && panelHandleMotorGeg == 0;
         }},
        {kMenuStopAutoTest, "while no automatic test runs", {}, true},
        {kMenuStartAutoTest, nullptr,
         [&] {
             const bool running = AutoTestCVI == 1 && !dimmed(kMenuStopAutoTest);
             pickMenu(bar(), kMenuStopAutoTest);
             return running && AutoTestCVI == 0 && dimmed(kMenuStopAutoTest);
         }},
        {kMenuDurationTest, nullptr,
         [&] {
             const int panel = DurationPanelHandle;
             const bool open = panel > 0 && shown(panel);
             press(panel, kDurClose);
             return open && DurationPanelHandle == 0;
         }},
        {kMenuDurationLoadTest, nullptr,
         [&] {
             const int panel = Panel[PanelDurationLoadTest];
             const bool open = panel > 0 && shown(panel) && dimmed(kMenuTestPrograms);
             press(panel, kDlClose);
             return open && Panel[PanelDurationLoadTest] == 0 && !dimmed(kMenuTestPrograms);
         }},
        {kMenuEngineLoadTest, nullptr,
         [&] {
             const int panel = Panel[PanelEngineLoadTest];
             const bool open = panel > 0 && shown(panel);
             press(panel, kElClose);
             return open && Panel[PanelEngineLoadTest] == 0;
         }},
        {kMenuCurveEditor, nullptr,
         [&] {
             const int panel = Panel[PanelCurveEditor];
             const bool open = panel > 0 && shown(panel) && !dimmed(kMenuTestPrograms);
             press(panel, kEditClose);
             return open && Panel[PanelCurveEditor] == 0;
         }},
        {kMenuTestReports, nullptr,
         [&] {
             const bool open = ReportPanelHandle > 0 && shown(ReportPanelHandle);
             closeBox(ReportPanelHandle);
             return open && ReportPanelHandle == 0;
         }},
        {kMenuHourMeter, nullptr,
         [&] {
             const int panel = Panel[PanelHourMeter];
             const bool open = panel > 0 && shown(panel);
             press(panel, kHourMeterClose);
             return open && Panel[PanelHourMeter] == 0;
         }},
        {kMenuRpmLambda, nullptr,
         [&] {
             const int panel = Panel[PanelEngineRpmLambda];
             const bool open = panel > 0 && shown(panel);
             press(panel, kRpmLambdaCloseButton);
             return open && Panel[PanelEngineRpmLambda] == 0;
         }},
    };
    std::set<int> tableItems = {kMenuExit};
    std::set<int> barItems;
    runProgram([&] {
        barItems = AllItems(bar());
        for (const Row& row : rows) {
            SCOPED_TRACE(row.item);
            tableItems.insert(row.item);
            if (row.dimmedFor != nullptr) {
                EXPECT_TRUE(dimmed(row.item)) << row.dimmedFor;
                EXPECT_EQ(MainMenuItemBuilt(row.item), row.built) << row.dimmedFor;
                EXPECT_TRUE(refused(row.item));
                continue;
            }
            ASSERT_TRUE(MainMenuItemBuilt(row.item));
            EXPECT_FALSE(dimmed(row.item));
            pickMenu(bar(), row.item);
            EXPECT_TRUE(row.effect());
        }
        EXPECT_TRUE(messages().empty());
        pickMenu(bar(), kMenuExit);
    });
    EXPECT_EQ(quitCode_, 0) << "Exit ends the run";
    EXPECT_EQ(tableItems, barItems);
    std::set<int> entries;
    for (int i = 0; i < kMainMenuEntryCount; ++i)
        entries.insert(kMainMenuEntries[i].item);
    EXPECT_EQ(entries, barItems);
}

// ---- dimming ----

// Each feature switch that is 0 dims its item; the test-programs menu goes only when both
// tests are switched off, and only DisableMenubarEddyC(0) brings it back.
TEST_F(Menus, FeatureSwitchesDimTheirItems) {
    const std::map<std::string, int> switches = {
        {"Quorix1000", kMenuQuorix},
        {"HeatBalance", kMenuHeatBalance},
        {"Fuelconsumption", kMenuFuel},
        {"Temperatures", kMenuTemperatures},
        {"AllowHumidityPress", kMenuHumidity},
        {"AllowAutotest", kMenuAutoTestSettings},
        {"AllowSemiAutotest", kMenuSemiAutoTest},
        {"RPMcontroller", kMenuPID},
    };
    std::map<std::string, std::string> off;
    for (const auto& [key, item] : switches)
        off[key] = "0";
    configure(off);
    bool testsMenuAfterCalibration = false, testsMenuAfterWindow = true;
    std::map<int, bool> dimmedItems;
    bool humidityLiveOnceSwitchedOn = false;
    runProgram([&] {
        for (const auto& [key, item] : switches)
            dimmedItems[item] = dimmed(item);
        EXPECT_TRUE(dimmed(kMenuTestPrograms));
        // The wizard's closer re-applies the switches: the menu stays dimmed.
        pickMenu(bar(), kMenuCalibrate);
        press(CalibrationPanel, kCalCancelButton);
        testsMenuAfterCalibration = dimmed(kMenuTestPrograms);
        // A window whose closer does not re-apply them leaves the menu usable.
        DisableMenubarEddyC(1);
        DisableMenubarEddyC(0);
        testsMenuAfterWindow = dimmed(kMenuTestPrograms);
        // Switched on again in the file, the next re-application brings the item back.
        WriteSingleSettInt("AllowHumidityPress", 1);
        SetSettingsForMenubar();
        humidityLiveOnceSwitchedOn = pickable(kMenuHumidity, kMenuView);
        press(vermbpanl, kMainQuitButton);
    });
    for (const auto& [key, item] : switches)
        EXPECT_TRUE(dimmedItems[item]) << key;
    EXPECT_TRUE(testsMenuAfterCalibration);
    EXPECT_FALSE(testsMenuAfterWindow);
    EXPECT_TRUE(humidityLiveOnceSwitchedOn);
}

// One of the two tests allowed keeps the test-programs menu.
TEST_F(Menus, OneAllowedTestKeepsTheTestProgramsMenu) {
    configure({{"AllowAutotest", "0"}, {"AllowSemiAutotest", "1"}});
    bool menuDimmed = true;
    runProgram([&] {
        menuDimmed = dimmed(kMenuTestPrograms);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_FALSE(menuDimmed);
}

// While a window that runs alone is open, no other menu can be used; closing it brings them
// back (with the switches applied again).
TEST_F(Menus, AWindowThatRunsAloneDimsEveryMenuUntilItCloses) {
    configure({{"AllowHumidityPress", "1"}});
    const int menus[] = {kMenuProgram, kMenuSettings, kMenuView, kMenuTestPrograms, kMenuExtra};
    std::vector<bool> whileOpen, afterClose;
    bool humidityRefused = false, humidityAfter = false;
    runProgram([&] {
        pickMenu(bar(), kMenuCalibrate);
        for (int m : menus)
            whileOpen.push_back(dimmed(m));
        humidityRefused = refused(kMenuHumidity);
        press(CalibrationPanel, kCalCancelButton);
        for (int m : menus)
            afterClose.push_back(dimmed(m));
        humidityAfter = pickable(kMenuHumidity, kMenuView);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(whileOpen, std::vector<bool>(5, true));
    EXPECT_EQ(afterClose, std::vector<bool>(5, false));
    EXPECT_TRUE(humidityRefused);
    EXPECT_TRUE(humidityAfter);
}

// The automatic test's own set. The test items' windows are not all in the program yet, so
// stand-ins take their names for this test: the rule is what is checked here.
class AutoTestMenus : public Menus {
  protected:
    static int Picked(int, int, void*, int) { return 0; }
    void SetUp() override {
        Menus::SetUp();
        for (int i = 0; i < kMainMenuEntryCount; ++i) {
            const MainMenuEntry& e = kMainMenuEntries[i];
            if (e.item < kMenuEngineName || e.item > kMenuTestReports) continue;
            if (ui::findMenuCallback(e.callback) != nullptr) continue;
            ui::registerCallback(e.callback, Picked);
            standIns_.push_back(e.callback);
        }
    }
    void TearDown() override {
        for (const std::string& name : standIns_)
            ui::registerCallback(name, static_cast<ui::MenuCallback>(nullptr));
        Menus::TearDown();
    }
    std::vector<std::string> standIns_;
};

TEST_F(AutoTestMenus, DuringTheTestOnlyItsStopItemAndTheUnaffectedItemsAreLive) {
    configure({{"AllowAutotest", "0"}}); // the settings item is switched off
    const int testItems[] = {kMenuEngineName, kMenuSemiAutoTest, kMenuStartAutoTest,
                             kMenuDurationTest, kMenuTestReports};
    std::map<std::string, bool> before, during, after;
    auto look = [&](std::map<std::string, bool>& at) {
        at["Program"] = dimmed(kMenuProgram);
        at["View"] = dimmed(kMenuView);
        at["Settings"] = dimmed(kMenuSettings);
        at["Test programs"] = dimmed(kMenuTestPrograms);
        at["Extra"] = dimmed(kMenuExtra);
        bool anyTestItem = false;
        for (int item : testItems)
            anyTestItem = anyTestItem || dimmed(item);
        at["a test item"] = anyTestItem;
        at["every test item"] = true;
        for (int item : testItems)
            at["every test item"] = at["every test item"] && dimmed(item);
        at["stop"] = dimmed(kMenuStopAutoTest);
        at["test settings"] = dimmed(kMenuAutoTestSettings);
    };
    runProgram([&] {
        look(before);
        DisableMenubarEddyCexPow(1);
        look(during);
        DisableMenubarEddyCexPow(0);
        look(after);
        press(vermbpanl, kMainQuitButton);
    });
    const std::map<std::string, bool> idle = {
        {"Program", false},         {"View", false},  {"Settings", false},
        {"Test programs", false},   {"Extra", false}, {"a test item", false},
        {"every test item", false}, {"stop", true},   {"test settings", true},
    };
    EXPECT_EQ(before, idle);
    EXPECT_EQ(during, (std::map<std::string, bool>{
                          {"Program", true},
                          {"View", true},
                          {"Settings", true},
                          {"Test programs", false},
                          {"Extra", false},
                          {"a test item", true},
                          {"every test item", true},
                          {"stop", false},
                          {"test settings", true},
                      }));
    // A test switched off in the configuration stays off after the automatic test.
    EXPECT_EQ(after, idle);
}

// ---- language ----

// The switch relabels the main screen, the menu and every open window, moves the check mark
// and stores the choice; the next start comes up in it.
TEST_F(Menus, LanguageSwitchRelabelsOpenWindowsAndTheNextStartKeepsIt) {
    configure({{"AllowHumidityPress", "1"}, {"RPMcontroller", "0"}, {"Show Hydraulic panel", "1"}});
    std::string stored, humidityTitle, recorderLabel, settingsMenu, pumpTitle, engineLoadTitle;
    std::vector<bool> marks;
    bool pidDimmed = false;
    runProgram([&] {
        EXPECT_TRUE(checked(kMenuLangEnglish));
        press(vermbpanl, kRecButtonRecord);
        pickMenu(bar(), kMenuHumidity);
        pickMenu(bar(), kMenuEngineLoadTest);
        pickMenu(bar(), kMenuLangGerman);
        for (int item : {kMenuLangDutch, kMenuLangEnglish, kMenuLangFrench, kMenuLangGerman})
            marks.push_back(checked(item));
        humidityTitle = title(Hum_BaroPanel);
        pumpTitle = title(Hydr.HydrPanel);
        engineLoadTitle = title(Panel[PanelEngineLoadTest]);
        recorderLabel = attrText(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT);
        ui::getMenuBarAttribute(bar(), kMenuSettings, ui::ATTR_ITEM_NAME, settingsMenu);
        pidDimmed = dimmed(kMenuPID);
        ini::Store store;
        EXPECT_TRUE(ReadConfigFile(store));
        store.getString(kLanguageSection, kLanguageKey, stored);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(stored, "lbs\\Duits.lbs");
    EXPECT_EQ(marks, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(humidityTitle, "Luftdruck und Luftfeuchtigkeit");
    EXPECT_EQ(pumpTitle, "Hydraulikpumpe");
    EXPECT_EQ(engineLoadTitle, "Motorlasttest");
    EXPECT_EQ(recorderLabel, "Aufnahme");
    EXPECT_EQ(settingsMenu, "Einstellungen");
    EXPECT_TRUE(pidDimmed) << "the PID item switched off stays dimmed through the relabelling";

    // The next start.
    std::string title;
    std::vector<bool> marksAtStart;
    DefaultLang.set(" ");
    runProgram([&] {
        title = this->title(vermbpanl);
        for (int item : {kMenuLangDutch, kMenuLangEnglish, kMenuLangFrench, kMenuLangGerman})
            marksAtStart.push_back(checked(item));
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(title, kGermanTitle);
    EXPECT_EQ(marksAtStart, (std::vector<bool>{false, false, false, true}));
}

// Started in German, the pump panels, the two load tests and the energy calculator show German
// texts: titles, labels, button captions, ring items, column titles and fixed text messages.
TEST_F(Menus, StartedInGermanTheTestWindowsShowGermanTexts) {
    enum Kind { Title, Label, Text, Item, Column };
    struct Shown {
        Kind kind;
        int ctrl;
        int index;
        std::string german;
    };
    struct Case {
        const char* window;
        int pumpBench; // "Show Ostrabundel setup" with the pump panel on; -1: no pump panel
        int menuItem;  // 0: open from start-up
        std::function<int()> panel;
        std::vector<Shown> texts;
    };
    const Case cases[] = {
        {"pump panel",
         0,
         0,
         [] { return Hydr.HydrPanel.load(); },
         {{Title, 0, 0, "Hydraulikpumpe"},
          {Label, kPumpTestWerkRPM, 0, "Arbeitsdrehzahl (rpm)"},
          {Label, kPumpTestOliesoort, 0, "\xD6lsorte"},
          {Label, kPumpFlowUnitRing, 0, "Durchflusseinheit"},
          {Label, kPumpSaveButton, 0, "Speichern"}}},
        {"alternative pump panel",
         1,
         0,
         [] { return Hydr.HydrPanel.load(); },
         {{Title, 0, 0, "Hydraulikpumpe"},
          {Label, kAltPumpTemp, 0, "\xD6ltemp. (degC)"},
          {Label, kAltPumpFlow, 0, "Durchfluss"}}},
        {"engine-load test",
         -1,
         kMenuEngineLoadTest,
         [] { return Panel[PanelEngineLoadTest].load(); },
         {{Title, 0, 0, "Motorlasttest"},
          {Column, kElTable, 1, "Last (%)"},
          {Label, kElReload, 0, "Tabelle neu laden"},
          {Text, kElStopped, 0, "Test gestoppt"}}},
        {"duration-load test",
         -1,
         kMenuDurationLoadTest,
         [] { return Panel[PanelDurationLoadTest].load(); },
         {{Title, 0, 0, "Dauerlasttest"},
          {Column, kDlTable, 3, "Moment (Nm)"},
          {Label, kDlAddRow, 0, "Zeile anf\xFCgen"},
          {Label, kDlTorqueLamp, 0, "Drehmoment stabil"},
          {Text, kDlRunning, 0, "Test l\xE4uft"}}},
        {"energy calculator",
         -1,
         kMenuEnergyCalculator,
         [] { return Panel[PanelEnergyCalculator].load(); },
         {{Title, 0, 0, "Energiebilanz-Rechner"},
          {Label, kEcLhv, 0, "Unterer Heizwert (MJ/kg)"},
          {Item, kEcFuelRing, 3, "Erdgas"},
          {Label, kEcRefPower, 0, "Referenzleistung (kW)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ResetBenchState();
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putString(kConfigSection, "Show Hydraulic panel", c.pumpBench < 0 ? "0" : "1");
        store.putString(kConfigSection, "Show Ostrabundel setup", c.pumpBench == 1 ? "1" : "0");
        store.putString(kLanguageSection, kLanguageKey, "lbs\\Duits.lbs");
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
        std::vector<std::string> shown;
        runProgram([&] {
            if (c.menuItem != 0) pickMenu(bar(), c.menuItem);
            const int p = c.panel();
            ASSERT_GT(p, 0);
            for (const Shown& t : c.texts) {
                std::string s;
                switch (t.kind) {
                case Title:
                    s = title(p);
                    break;
                case Label:
                    s = attrText(p, t.ctrl, ui::ATTR_LABEL_TEXT);
                    break;
                case Text:
                    s = text(p, t.ctrl);
                    break;
                case Item:
                    ui::getLabelFromIndex(p, t.ctrl, t.index, s);
                    break;
                case Column:
                    s = table(p, t.ctrl).columns.at(t.index - 1).title;
                    break;
                }
                shown.push_back(s);
            }
            press(vermbpanl, kMainQuitButton);
        });
        std::vector<std::string> german;
        for (const Shown& t : c.texts)
            german.push_back(t.german);
        EXPECT_EQ(shown, german);
    }
}

// Started in German, the main menu's later items and the two popup menus (the power meter's
// modes, the energy calculator's pies) read German too.
TEST_F(Menus, StartedInGermanTheMenusAndPopupMenusReadGerman) {
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.bck"));
    store.putString(kLanguageSection, kLanguageKey, "lbs\\Duits.lbs");
    ASSERT_TRUE(store.writeFile("tolv.cfg"));
    std::vector<std::string> items;
    std::vector<ui::ScriptedFrontEnd::PopupRecord> menus;
    std::vector<std::string> pieMenu;
    runProgram([&] {
        for (int item : {kMenuEnergyCalculator, kMenuEngineLoadTest, kMenuExtra, kMenuHourMeter}) {
            std::string name;
            ui::getMenuBarAttribute(bar(), item, ui::ATTR_ITEM_NAME, name);
            items.push_back(name);
        }
        click(vermbpanl, kMainPowerMeter, 900, 100); // the popup is dismissed
        pickMenu(bar(), kMenuEnergyCalculator);
        const int calc = Panel[PanelEnergyCalculator].load();
        ASSERT_GT(calc, 0);
        for (const auto& r : popups())
            if (r.kind == ui::ScriptedFrontEnd::PopupKind::PopupMenu) menus.push_back(r);
        // The pies' menu pops up once a pie is drawn; its bar is loaded with the calculator.
        for (int handle : ui::read::menuBars())
            for (const ui::read::Menu& m : ui::read::menuBar(handle).menus)
                if (ui::read::menuBar(handle).panel == 0 && m.id == kPieMenu) {
                    pieMenu.push_back(m.name);
                    for (const ui::read::MenuItem& item : m.items)
                        pieMenu.push_back(item.name);
                }
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(items, (std::vector<std::string>{"Energiebilanz-Rechner...", "Motorlasttest...",
                                               "Extra", "Betriebsstundenz\xE4hler..."}));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].menuName, "Leistungsmodus");
    ASSERT_EQ(menus[0].itemNames.size(), 10u);
    EXPECT_EQ(menus[0].itemNames[0], "Konstante Leistung");
    EXPECT_EQ(menus[0].itemNames[7], "Leistungsgesetz 7");
    EXPECT_EQ(menus[0].itemNames[9], "Leistungsgesetze bearbeiten...");
    EXPECT_EQ(pieMenu, (std::vector<std::string>{"Kreisdiagramm", "Als Bitmap speichern...",
                                                 "In die Zwischenablage kopieren"}));
}

// Every text of the main screen and its menu bar: the title, each control's label and text, each
// menu's and item's name with its check mark.
std::map<std::string, std::string> MainScreenTexts(int panel, int bar) {
    std::map<std::string, std::string> out;
    std::string text;
    ui::getPanelAttribute(panel, ui::ATTR_TITLE, text);
    out["title"] = text;
    for (int c : ui::read::panel(panel).controls) {
        const ui::read::ControlState s = ui::read::control(panel, c);
        out["label " + std::to_string(c)] = s.label;
        out["text " + std::to_string(c)] = s.text;
    }
    std::function<void(const std::vector<ui::read::MenuItem>&)> items =
        [&](const std::vector<ui::read::MenuItem>& list) {
            for (const auto& it : list) {
                out["item " + std::to_string(it.id)] = it.name + (it.checked ? " (checked)" : "");
                items(it.submenu);
            }
        };
    for (const auto& m : ui::read::menuBar(bar).menus) {
        out["menu " + std::to_string(m.id)] = m.name;
        items(m.items);
    }
    return out;
}

// A start in a stored language shows every text that the switch to it shows, the recorder's
// state on the index display's label included ("Echtzeit", not "Real time").
TEST_F(Menus, AStartInALanguageShowsWhatTheSwitchToItShows) {
    const struct {
        int item;
        const char* realTime;
    } languages[] = {{kMenuLangDutch, nullptr},
                     {kMenuLangFrench, nullptr},
                     {kMenuLangGerman, "Echtzeit"},
                     {kMenuLangEnglish, "Real time"}};
    for (const auto& l : languages) {
        configure({}); // the delivered English
        DefaultLang.set(" ");
        std::map<std::string, std::string> switched, started;
        runProgram([&] {
            pickMenu(bar(), l.item);
            switched = MainScreenTexts(vermbpanl, bar());
            press(vermbpanl, kMainQuitButton);
        });
        DefaultLang.set(" ");
        runProgram([&] {
            started = MainScreenTexts(vermbpanl, bar());
            press(vermbpanl, kMainQuitButton);
        });
        ASSERT_FALSE(started.empty());
        for (const auto& [what, text] : switched)
            EXPECT_EQ(started[what], text) << what << " in language item " << l.item;
        if (l.realTime) {
            EXPECT_EQ(started["label " + std::to_string(kRecIndex)], l.realTime);
        }
    }
}

TEST_F(Menus, AStoredLanguageThatIsNoneOfTheFourChecksNoItem) {
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.bck"));
    store.putString(kLanguageSection, kLanguageKey, "lbs\\Klingon.lbs");
    ASSERT_TRUE(store.writeFile("tolv.cfg"));
    std::vector<bool> marks;
    runProgram([&] {
        for (int item : {kMenuLangDutch, kMenuLangEnglish, kMenuLangFrench, kMenuLangGerman})
            marks.push_back(checked(item));
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(marks, std::vector<bool>(4, false));
}

// ---- engine-speed and lambda panel ----

// The ratio comes from the engine speed shown and the drum's speed count; without either it
// changes nothing, writes nothing and says so. The pulse count lives in the registry.
TEST_F(Menus, RatioFromTheEngineSpeedNeedsASpeedAndACount) {
    ASSERT_TRUE(
        reg::writeDword(reg::Root::LocalMachine, reg::kLastUsedKey, "Pulses per 360 degrees", 2));
    struct Case {
        double drumRpm, speed2;
        bool takes;
    };
    const Case cases[] = {{0.0, 3000.0, false}, {2500.0, 0.0, false}, {2500.0, 3000.0, true}};
    std::vector<std::string> told;
    std::vector<double> ratios, storedRatios, expected;
    int pulsesShown = 0;
    runProgram([&] {
        pickMenu(bar(), kMenuRpmLambda);
        const int panel = Panel[PanelEngineRpmLambda];
        pulsesShown = static_cast<int>(num(panel, kRpmLambdaPulses));
        for (const Case& c : cases) {
            sim("set rpm " + std::to_string(c.drumRpm));
            sim("set speed2 " + std::to_string(c.speed2));
            advance(5.0);
            fe().clearRecords();
            const double before = Program.Ratio;
            // The simulator's drum turns at its "rpm": the ratio is the speed shown over it.
            expected.push_back(c.takes ? num(panel, kRpmLambdaMeasuredSpeed) / c.drumRpm : before);
            press(panel, kRpmLambdaRatioButton);
            told.push_back(messageTexts().empty() ? "" : messageTexts().front());
            ratios.push_back(Program.Ratio);
            double stored = -1.0;
            ReadSingleSett("Ratio Engine/Drum", &stored);
            storedRatios.push_back(stored);
        }
        commit(panel, kRpmLambdaPulses, 4.0);
        press(panel, kRpmLambdaCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(pulsesShown, 2);
    EXPECT_EQ(told, (std::vector<std::string>{NoRatioMessage, NoRatioMessage, ""}));
    EXPECT_DOUBLE_EQ(ratios[0], expected[0]);
    EXPECT_DOUBLE_EQ(ratios[1], expected[1]);
    EXPECT_DOUBLE_EQ(storedRatios[0], 1.0) << "the delivered ratio stays in the file";
    EXPECT_DOUBLE_EQ(storedRatios[1], 1.0);
    EXPECT_GT(expected[2], 0.0);
    EXPECT_DOUBLE_EQ(ratios[2], expected[2]);
    EXPECT_NEAR(storedRatios[2], expected[2], 1e-9 * expected[2]);
    std::uint32_t pulses = 0;
    EXPECT_TRUE(reg::readDword(reg::Root::LocalMachine, reg::kLastUsedKey, "Pulses per 360 degrees",
                               pulses));
    EXPECT_EQ(pulses, 4u);
}

// The ratio taken at a known speed makes the program's speed the engine's and its speed set
// point the word for that speed: the simulated engine turns at 3000 rpm, the drum at half that
// with the delivered 3 pulses a turn, and the engine's own pick-up shows 3000 rpm.
TEST_F(Menus, TheRatioFromSpeedReadsTheEnginesSpeedAndSetsItsSpeedWord) {
    ASSERT_TRUE(
        reg::writeDword(reg::Root::LocalMachine, reg::kLastUsedKey, "Pulses per 360 degrees", 2));
    sim("set ratio 2");
    sim("set rpm 3000");
    sim("set speed2 1500"); // 1500 x 4 / 2 pulses: 3000 rpm on the panel
    double measured = 0.0, shownBefore = 0.0, shownAfter = 0.0, stored = 0.0;
    int word = -1;
    runProgram([&] {
        pickMenu(bar(), kMenuRpmLambda);
        const int panel = Panel[PanelEngineRpmLambda];
        advance(5.0);
        measured = num(panel, kRpmLambdaMeasuredSpeed);
        shownBefore = num(vermbpanl, kMainSpeedDisplay);
        press(panel, kRpmLambdaRatioButton);
        advance(2.0);
        shownAfter = num(vermbpanl, kMainSpeedDisplay);
        ReadSingleSett("Ratio Engine/Drum", &stored);
        pick(vermbpanl, kMainSetpointRing, 1);
        commit(vermbpanl, kMainSetpointControl, 3000.0);
        sim("clear");
        advance(1.0);
        std::istringstream polls(sim("words"));
        for (std::string line; std::getline(polls, line);) {
            const std::size_t at = line.find(":speed");
            if (line.rfind("poll=", 0) == 0 && at != std::string::npos)
                word = std::atoi(line.c_str() + line.rfind(' ', at) + 1);
        }
        press(panel, kRpmLambdaCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_NEAR(measured, 3000.0, 1.0);
    EXPECT_NEAR(shownBefore, 1500.0, 1.0) << "the delivered ratio 1 reads the drum";
    EXPECT_NEAR(stored, 2.0, 1e-3);
    EXPECT_NEAR(shownAfter, 3000.0, 1.0);
    // 3000 engine rpm are 1500 drum rpm, 4500 counts.
    EXPECT_NEAR(word, 4500, 2);
}

// ---- printing the power curve ----

TEST_F(Menus, PrintButtonPrintsThePlotPanelDatedOnAWhiteGraph) {
    std::vector<ui::ScriptedFrontEnd::PrintRecord> printed;
    std::string date;
    int background = 0;
    std::vector<std::string> told;
    runProgram([&] {
        answerPrintDialog(false); // cancelled: nothing to tell
        press(vermbpanl, kMainPrintCurveButton);
        told = messageTexts();
        answerPrintDialog(true);
        date = clk::dateString();
        press(vermbpanl, kMainPrintCurveButton);
        printed = prints();
        background = attr(plotgraphpanl, 2, ui::ATTR_PLOT_BGCOLOR);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(printed.size(), 2u);
    const auto& p = printed.back();
    EXPECT_EQ(p.file, "vermb1.uir");
    EXPECT_EQ(p.number, 4);
    EXPECT_TRUE(p.options.withDialog);
    EXPECT_EQ(p.result, ui::OK);
    // Day, month, year, two blanks, the time.
    const std::string dayFirst = date.substr(3, 2) + "-" + date.substr(0, 2) + date.substr(5);
    EXPECT_EQ(p.values.at(6).substr(0, 12), dayFirst + "  ");
    EXPECT_EQ(p.values.at(6).size(), 20u);
    EXPECT_EQ(background, 0xFFFFFF);
}

} // namespace
