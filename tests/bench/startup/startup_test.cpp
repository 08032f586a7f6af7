// The program's start and end as the operator meets them: the whole start-up run headless in a
// temporary program folder, the main screen it leaves, the shut-down through the quit button,
// the panel files, the language files and the main screen's texts.

#include "bench/BenchState.h"
#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/EngineValues.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "sim/simulator.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Notes when each panel was shown, with what the logo showed at that moment: the logo is
// discarded again before the event loop runs.
class RecordingFrontEnd : public ui::ScriptedFrontEnd {
  public:
    // The handle is first translated to the panel's number in its file, because the tests ask by
    // that number. A panel shown twice keeps the time of its latest showing.
    void panelShown(int panel) override {
        ScriptedFrontEnd::panelShown(panel);
        const ui::read::PanelState state = ui::read::panel(panel);
        // The getters take the same lock, so a test may read the records while another thread
        // shows a panel. The base class call and the panel lookup are done before the lock is
        // taken.
        std::lock_guard lock(mutex_);
        shownAt_[state.number] = clk::timer();
        if (state.number == 9) {
            std::string text;
            ui::getCtrlVal(panel, kLogoStatusText, text);
            logoText_ = text;
            logoPlots_ = static_cast<int>(ui::read::graph(panel, kLogoGraph).plots.size());
        }
    }
    // Gives -1.0 for a panel that was not shown. The count comes first because operator[] on the
    // map would insert a 0.0 entry for the missing number.
    double shownAt(int number) {
        std::lock_guard lock(mutex_);
        return shownAt_.count(number) ? shownAt_[number] : -1.0;
    }
    std::string logoText() {
        std::lock_guard lock(mutex_);
        return logoText_;
    }
    int logoPlots() {
        std::lock_guard lock(mutex_);
        return logoPlots_;
    }

  private:
    std::mutex mutex_;
    std::map<int, double> shownAt_; // by panel number
    std::string logoText_;
    int logoPlots_ = 0;
};

// Fixture for runs of the whole program: a recording front end takes the place of the screen, and
// the controller port is mapped to a path with nothing behind it. Tests that need a live
// controller start the simulator themselves.
class Startup : public startuptest::ProgramRun {
  protected:
    // The base set-up comes first, since path() and writeFile() work in the folder it prepares.
    // The new front end then replaces whichever one was installed.
    void SetUp() override {
        ProgramRun::SetUp();
        fe_ = std::make_shared<RecordingFrontEnd>();
        ui::setFrontEnd(fe_);
        // The delivered configuration uses controller port A: without a controller plugged in,
        // the port does not open.
        writeFile("serialports.ini", "[Ports]\r\n1 = " + path("no-controller") + "\r\n");
    }

    // The links end before the simulator stops, so no link is left talking to a simulator that has
    // gone. The front end is taken out before the base class cleans up; fe_ still holds the object
    // until the fixture itself is destroyed.
    void TearDown() override {
        endLinks();
        if (sim_) sim_->stop();
        sim_.reset();
        ui::setFrontEnd(nullptr);
        ProgramRun::TearDown();
    }

    // The value starts at -1.0, so a key that the read leaves untouched cannot pass for a stored
    // 0.
    double storedSetting(const char* key) {
        double value = -1.0;
        ReadSingleSett(key, &value);
        return value;
    }

    // Turns the recorded messages into plain title and text pairs, in order, so that a test can
    // compare the whole list with a Shown literal and catch an extra or a missing message alike.
    std::vector<std::pair<std::string, std::string>> shownMessages() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& m : fe_->messages())
            out.emplace_back(m.title, m.text);
        return out;
    }

    // A failed read is reported as a test failure but does not stop the test; the result is then
    // whatever v holds, 0 if the call left it alone.
    int panelAttrOf(int panel, int attribute) {
        int v = 0;
        EXPECT_GE(ui::getPanelAttribute(panel, attribute, v), 0);
        return v;
    }

    std::shared_ptr<RecordingFrontEnd> fe_;
};

using Shown = std::vector<std::pair<std::string, std::string>>;

// ---- start-up ----

TEST_F(Startup, ShowsLogoThenTheFittedMainScreenAndRunsTheLoop) {
    // logoSeen starts at -1 because the expected value is 0: if the operator's part never ran, the
    // comparison below fails instead of passing by accident.
    int logoSeen = -1, mainShown = 0, statusWidth = 0, statusHeight = 0, comPanel = 0;
    std::string title;
    // The values are copied while the event loop runs, because the panels do not outlive the
    // program: the controller panel's handle, positive here, is 0 once runProgram returns.
    const int rc = runProgram([&] {
        logoSeen = startuplogohandle;
        mainShown = shown(vermbpanl);
        statusWidth = panelAttrOf(statuspanelhandle, ui::ATTR_WIDTH);
        statusHeight = panelAttrOf(statuspanelhandle, ui::ATTR_HEIGHT);
        title = this->title(vermbpanl);
        comPanel = Panel[PanelController];
        EXPECT_FALSE(shown(plotgraphpanl));
        EXPECT_FALSE(shown(statuspanelhandle));
        EXPECT_EQ(attr(vermbpanl, kMainPowerSetpoint, ui::ATTR_VISIBLE), 0);
        EXPECT_EQ(attr(vermbpanl, kMainTorqueSetpoint, ui::ATTR_VISIBLE), 0);
        EXPECT_EQ(attr(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE), 1);
        // Manual braking is off: its knob waits hidden until the box is ticked.
        EXPECT_EQ(attr(vermbpanl, kMainBrakeKnob, ui::ATTR_VISIBLE), 0);
        EXPECT_EQ(attr(vermbpanl, kRecPlayback, ui::ATTR_ENABLED), 0);
        EXPECT_EQ(ui::getPanelMenuBar(vermbpanl), MainMenuBarHandle);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(loopReached_);
    EXPECT_TRUE(shownMessages().empty());

    EXPECT_EQ(fe_->logoText(), "V7.02");
    EXPECT_EQ(fe_->logoPlots(), 2);
    // This guard must stand before the difference is taken. A logo that was not shown would give
    // -1.0, and a main panel shown at 5 s would then seem to come 6 s later and pass.
    ASSERT_GT(fe_->shownAt(9), 0.0);
    EXPECT_GE(fe_->shownAt(11) - fe_->shownAt(9), 1.0);
    EXPECT_EQ(logoSeen, 0);

    EXPECT_TRUE(mainShown);
    EXPECT_EQ(title, "Pervalintor engine power test bench"); // lbs\Engels.lbs, delivered
    EXPECT_STREQ(RecIndPlay, "Playing");
    // Display 1920 x 1080: 1040 high, the loaded 1280 x 1000 ratio kept.
    EXPECT_EQ(myPanel.Height, 1000);
    EXPECT_EQ(myPanel.Width, 1280);
    // The scale is the granted height over the loaded height: (1080 - 40) / 1000 = 1.04. myPanel
    // keeps the loaded size, not the fitted one.
    EXPECT_DOUBLE_EQ(myPanel.Scale, 1.04);
    EXPECT_DOUBLE_EQ(myPanelratio, 1.04);
    EXPECT_EQ(Screen.Height, 1080);
    EXPECT_EQ(Screen.Width, 1920);
    EXPECT_EQ(statusWidth, 374); // 360 x 1.04 = 374.4
    EXPECT_EQ(statusHeight, 312);

    // The communication thread ran through the loop and has ended with its panel.
    EXPECT_GT(comPanel, 0);
    EXPECT_EQ(Panel[PanelController], 0);
}

TEST_F(Startup, MissingSettingsFilesAreRestoredAndAMissingBackupIsPassedOver) {
    ASSERT_TRUE(fs::deleteFile("plm.bck"));
    std::string pid, plmState;
    bool tolvRestored = false;
    runProgram([&] {
        pid = readFile("pid.ini");
        tolvRestored = fs::exists("tolv.cfg") == fs::Exists::Yes;
        // Compared with No, so any other answer counts as present and fails the test.
        plmState = fs::exists("plm.ini") == fs::Exists::No ? "absent" : "present";
    });
    EXPECT_TRUE(loopReached_);
    EXPECT_TRUE(tolvRestored);
    EXPECT_EQ(pid, readFile("pid.bck"));
    EXPECT_EQ(plmState, "absent");
    // Read after the program has ended, so the comparison also covers the shut-down: neither end
    // of the run may alter the restored password file.
    EXPECT_EQ(readFile("pwd.pwd"), readFile("pwd.bck"));
}

// The test itself plays the first instance by holding the lock for the whole run. The refusal is a
// regular end with return code 0, unlike the -1 of a start that fails.
TEST_F(Startup, SecondInstanceIsRefusedBeforeAnythingIsShown) {
    fs::InstanceLock first;
    ASSERT_EQ(first.acquire(), fs::InstanceLock::Result::Acquired);
    EXPECT_EQ(runProgram(), 0);
    EXPECT_FALSE(loopReached_);
    EXPECT_EQ(shownMessages(), (Shown{{"", "Pervalintor program is already active!"}}));
    EXPECT_TRUE(ui::read::panels().empty());
}

// With no front end there is nowhere to show a message, so the return code -1 is the sign of the
// failure.
TEST_F(Startup, WithoutAFrontEndNothingStarts) {
    ui::setFrontEnd(nullptr);
    EXPECT_EQ(runProgram(), -1);
    EXPECT_FALSE(loopReached_);
    EXPECT_TRUE(ui::read::panels().empty());
}

// The message must hold the file's path and the reason. Only that part of the text is compared, so
// other words around it are free to change.
TEST_F(Startup, AMainPanelFileThatCannotBeLoadedEndsTheStartWithAMessage) {
    ASSERT_TRUE(fs::deleteFile("panels/vermb1.json"));
    EXPECT_EQ(runProgram(), -1);
    EXPECT_FALSE(loopReached_);
    const Shown shownNow = shownMessages();
    ASSERT_EQ(shownNow.size(), 1u);
    EXPECT_EQ(shownNow[0].first, "Panel file");
    EXPECT_NE(shownNow[0].second.find("panels/vermb1.json: panel file not found"),
              std::string::npos)
        << shownNow[0].second;
}

// The height the desktop grants for the display less 40 decides the scale; every panel sized
// later through ResizePanel follows it.
TEST_F(Startup, DisplayHeightDecidesTheScaleOfEveryPanel) {
    // One display and the main panel expected on it. In these cases the height comes out as the
    // smaller of the work area less 40 and the largest panel the desktop grants: min(1080 - 40,
    // 1000) = 1000 in the second one.
    struct Case {
        int displayWidth, displayHeight, maxPanelHeight; // 0: the display's
        int height, width;
        double scale;
        // Stands last with a default value so that the other cases can leave it out. With 1032 the
        // height is 1032 - 40 = 992 and the scale 992 / 1000 = 0.992.
        int workHeight = 0; // 0: the display's
    };
    const Case cases[] = {
        {1920, 1080, 0, 1040, 1331, 1.04},   // 1040 x 1280 / 1000 = 1331.2
        {1920, 1080, 1000, 1000, 1280, 1.0}, // the desktop grants 1000 only
        {1024, 768, 0, 728, 931, 0.728},     // 931.84
        // A task bar of 48 pixels: the bottom row of buttons stays above it.
        {1920, 1080, 0, 992, 1269, 0.992, 1032}, // 992 x 1.28 = 1269.76
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure text: 10800000 is the plain 1080 display,
        // 10801000 the one limited to 1000 and 10801032 the one with the task bar.
        SCOPED_TRACE(c.displayHeight * 10000 + c.maxPanelHeight + c.workHeight);
        fe_->setDisplaySize(c.displayWidth, c.displayHeight);
        // The display size alone does not describe a case. The panel limit and the work area are
        // set on every pass, or the limit of 1000 from the second case would still hold in the
        // later ones.
        fe_->setMaxPanelSize(c.displayWidth, c.maxPanelHeight ? c.maxPanelHeight : c.displayHeight);
        fe_->setWorkArea(c.displayWidth, c.workHeight ? c.workHeight : c.displayHeight);
        int height = 0, width = 0, top = 0, left = 0;
        int popupHeight = 0, popupWidth = 0, underTop = 0, underLeft = 0;
        // The panel attributes must be read while the program runs. myPanel.Scale is a global and
        // can still be checked after the run has ended.
        runProgram([&] {
            height = panelAttrOf(vermbpanl, ui::ATTR_HEIGHT);
            width = panelAttrOf(vermbpanl, ui::ATTR_WIDTH);
            top = panelAttrOf(vermbpanl, ui::ATTR_TOP);
            left = panelAttrOf(vermbpanl, ui::ATTR_LEFT);
            // A panel opened later: 360 x 150 as loaded.
            const int popup = ui::loadPanel(0, "popups.uir", kStatusPanelNumber);
            // With 0 as second argument the panel goes under the main panel's menu bar; with 1, as
            // the next test shows, it is centred on the display.
            ResizePanel(popup, 0);
            popupHeight = panelAttrOf(popup, ui::ATTR_HEIGHT);
            popupWidth = panelAttrOf(popup, ui::ATTR_WIDTH);
            underTop = panelAttrOf(popup, ui::ATTR_TOP);
            underLeft = panelAttrOf(popup, ui::ATTR_LEFT);
            ui::discardPanel(popup);
        });
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(myPanel.Scale, c.scale);
        // Centring uses the whole display and integer halves: for the first case (1080 - 1040) / 2
        // = 20 from the top and (1920 - 1331) / 2 = 294 from the left.
        EXPECT_EQ(top, (c.displayHeight - c.height) / 2);
        EXPECT_EQ(left, (c.displayWidth - c.width) / 2);
        // The scaled size is cut, not rounded: at 0.992 the height is 150 x 0.992 = 148.8, giving
        // 148, and the width 357.12, giving 357.
        EXPECT_EQ(popupHeight, static_cast<int>(150 * c.scale));
        EXPECT_EQ(popupWidth, static_cast<int>(360 * c.scale));
        EXPECT_EQ(underTop, top + 20); // under the main panel's menu bar
        EXPECT_EQ(underLeft, left);
    }
}

TEST_F(Startup, ResizeBeforeTheMainPanelIsFittedKeepsSizesAndCentres) {
    // The scale is a global that an earlier run in the same process may have left at another
    // value; 1.0 stands for a main panel not fitted yet.
    myPanel.Scale = 1.0;
    const int popup = ui::loadPanel(0, "popups.uir", kStatusPanelNumber);
    ASSERT_GT(popup, 0);
    ResizePanel(popup, 1);
    EXPECT_EQ(panelAttrOf(popup, ui::ATTR_WIDTH), 360);
    EXPECT_EQ(panelAttrOf(popup, ui::ATTR_HEIGHT), 150);
    // The size stays as loaded, so the place follows from it directly: 465 from the top and 780
    // from the left.
    EXPECT_EQ(panelAttrOf(popup, ui::ATTR_TOP), (1080 - 150) / 2);
    EXPECT_EQ(panelAttrOf(popup, ui::ATTR_LEFT), (1920 - 360) / 2);
}

// In hydraulic mode the stored place and height (plus 45) count, the stored width does not;
// a pump panel that cannot be loaded is told and start-up goes on without it.
TEST_F(Startup, HydraulicModeKeepsTheStoredHeightAndGoesOnWithoutThePumpPanel) {
    // The stored width of 900 differs from the loaded 1280 on purpose, so that using it would show
    // in the results. The height counts as 960 + 45 = 1005.
    configure({{"Show Hydraulic panel", "1"},
               {"Panel Settings top", "5"},
               {"Panel Settings left", "7"},
               {"Panel Settings width", "900"},
               {"Panel Settings height", "960"}});
    {
        // The panel file is changed through its JSON form, so it remains a valid file that merely
        // lacks the pump panel. The document is fully in memory before the same file is written
        // again.
        std::ifstream in(path("panels/vermb1.json"));
        nlohmann::json doc = nlohmann::json::parse(in);
        auto& panels = doc["panels"];
        for (auto it = panels.begin(); it != panels.end(); ++it)
            if ((*it)["number"] == kPumpPanelNumber) {
                // Erasing invalidates the iterator, so the loop has to be left at once.
                panels.erase(it);
                break;
            }
        writeFile("panels/vermb1.json", doc.dump());
    }
    int width = 0;
    std::string picture;
    runProgram([&] {
        width = panelAttrOf(vermbpanl, ui::ATTR_WIDTH);
        picture = ui::read::control(statuspanelhandle, kStatusPicture).imageFile;
    });
    EXPECT_TRUE(loopReached_);
    EXPECT_EQ(shownMessages(), (Shown{{"", "Cannot find panel or file to load!"}}));
    // A handle of 0 stands for no pump panel.
    EXPECT_EQ(Hydr.HydrPanel, 0);
    EXPECT_EQ(myPanel.Height, 1005);
    EXPECT_EQ(myPanel.Width, 1280);
    // The divisor is the stored height with its addition, not the loaded 1000, so the scale is
    // about 1.0348 and not 1.04. The width then follows from the loaded 1280.
    EXPECT_DOUBLE_EQ(myPanel.Scale, 1040.0 / 1005.0);
    EXPECT_EQ(width, 1324); // 1040 x 1280 / 1005 = 1324.6
    EXPECT_EQ(picture, "bmp\\flow.ico");
}

// The pump panel sits 60 pixels below the temperatures' caption as the panel file places it
// (442, 20), with its flow unit as stored;
// the standard bench's panel shows the test conditions of the registry, the alternative bench
// has none.
TEST_F(Startup, HydraulicModeShowsThePumpPanelOfItsBench) {
    // A bench setup, the number of the pump panel it must open, and whether that panel has fields
    // for the test conditions.
    struct Case {
        const char* alt;
        int number;
        bool conditions;
    };
    for (const Case& c :
         {Case{"0", kPumpPanelNumber, true}, Case{"1", kAltPumpPanelNumber, false}}) {
        SCOPED_TRACE(c.number);
        // Both passes share one front end, so its records are emptied; otherwise a message from
        // the first pass would also fail the second.
        fe_->clearRecords();
        // Without this the 60 and 1800 read in the first pass would still stand in Hydr, and the
        // zeros expected of the alternative bench could not be told from leftovers.
        ResetHydraulic(); // the test conditions of the run before
        configure({{"Show Hydraulic panel", "1"},
                   {"Show Ostrabundel setup", c.alt},
                   {"HydraulicFlowInGPM", "0.2641721"}});
        // This file plays the registry. Its dword values are taken as decimal here: dword:60 must
        // arrive as 60, not as hexadecimal 60, which would be 96.
        writeFile("registry.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pervalintor\\Hydraulics]\r\n"
                                  "Test Flow = dword:60\r\nTest Druk = dword:210\r\n"
                                  "Test OlieT = dword:50\r\nTest WerkRPM = dword:1800\r\n"
                                  "Test Oliesoort = sz:HLP 46\r\n");
        int number = 0, top = 0, left = 0;
        double unit = 0, flow = 0;
        std::string fluid;
        runProgram([&] {
            const int p = Hydr.HydrPanel;
            number = ui::read::panel(p).number;
            top = panelAttrOf(p, ui::ATTR_TOP);
            left = panelAttrOf(p, ui::ATTR_LEFT);
            ui::getCtrlVal(p, kPumpFlowUnitRing, unit);
            // The alternative panel is not asked for these controls; flow and fluid keep their
            // empty start values there and are not compared.
            if (c.conditions) {
                ui::getCtrlVal(p, kPumpTestFlow, flow);
                ui::getCtrlVal(p, kPumpTestOliesoort, fluid);
            }
        });
        EXPECT_TRUE(loopReached_);
        EXPECT_TRUE(shownMessages().empty());
        EXPECT_EQ(number, c.number);
        // The caption's 442 plus the 60 pixels below it.
        EXPECT_EQ(top, 502);
        EXPECT_EQ(left, 20);
        EXPECT_DOUBLE_EQ(unit, 0.2641721);
        // The stored conditions are in the registry file in both passes, so the 0 of the
        // alternative bench shows that it does not take them over.
        EXPECT_EQ(Hydr.TestFlowSet, c.conditions ? 60u : 0u);
        EXPECT_EQ(Hydr.TestWerkRPMSet, c.conditions ? 1800u : 0u);
        if (c.conditions) {
            EXPECT_EQ(flow, 60.0);
            EXPECT_EQ(fluid, "HLP 46");
        }
    }
}

// ---- shut-down ----

TEST_F(Startup, QuitAddsAtLeastOneTickToTheEngineHoursAndStoresTheUnits) {
    // One setting of controller port A and how long the quit button must then hold the program.
    struct Case {
        const char* portA;
        double wait; // seconds the quit button holds the program
    };
    // The throttle stop takes 0.1 s and the 2-s wait comes in any case; closing a port in use
    // first pauses the polling (0.1 s) and then waits another 0.1 s.
    for (const Case& c : {Case{"0", 2.1}, Case{"1", 2.3}}) {
        SCOPED_TRACE(c.portA);
        fe_->clearRecords();
        configure({{"RS232measurementA", c.portA},
                   {"Engine Runtime", "12.5"},
                   {"NM_TO_FTLBS_Factor", "0.737561"},
                   {"PK_to_HP_Factor", "1"}});
        double storedAtStart = 0.0, held = 0.0;
        runProgram([&] {
            // Taken before the setting is overwritten below, so that it shows the 12.5 hours the
            // start read from the configuration.
            storedAtStart = HoursMeter.StoredHours;
            // The hour-meter panel may zero the hours meanwhile: shut-down reads them again.
            WriteSingleSett("Engine Runtime", 20.0);
            // The time is taken from the program's own clock. The tolerance of 1e-9 s would be out
            // of reach if real time were measured.
            const double before = clk::timer();
            press(vermbpanl, kMainQuitButton);
            held = clk::timer() - before;
        });
        EXPECT_EQ(quitCode_, 0);
        EXPECT_DOUBLE_EQ(storedAtStart, 12.5);
        EXPECT_NEAR(held, c.wait, 1e-9);
        // The script presses quit without letting time pass first, so this is the smallest count a
        // run can give: one, not zero.
        EXPECT_EQ(HoursMeter.Ticks, 1u);
        // A tick is a tenth of a second, so an hour has 36000 of them. The sum starts from the
        // 20.0 written during the run; with the 12.5 read at the start the result would be too low
        // by 7.5 hours.
        EXPECT_DOUBLE_EQ(storedSetting("Engine Runtime"), 20.0 + 1.0 / 36000.0);
        EXPECT_DOUBLE_EQ(storedSetting("NM_TO_FTLBS_Factor"), 0.737561);
        EXPECT_DOUBLE_EQ(storedSetting("PK_to_HP_Factor"), 1.0);
        // This test does not configure the flow unit, yet a usable factor of 1.0 must be on file
        // after quitting.
        EXPECT_DOUBLE_EQ(storedSetting("HydraulicFlowInGPM"), 1.0);
        EXPECT_TRUE(shownMessages().empty());
    }
}

// The start fails because port 4 leads to a path with no adapter behind it; the failure of the
// stop is injected. Each must bring up one message, and neither may end the program early.
TEST_F(Startup, ModBusStartAndStopFailuresAreShownAndTheRunGoesOn) {
    writeFile("ModBusSettings.ini", "[ModBus]\r\nModBusEnable = 1\r\nComPort = 4\r\n");
    writeFile("serialports.ini", "[Ports]\r\n1 = " + path("no-controller") +
                                     "\r\n4 = " + path("unplugged-adapter") + "\r\n");
    Shown atStart;
    runProgram([&] {
        atStart = shownMessages();
        // The start message has been copied to atStart, so the records can be emptied and the list
        // after the run holds the shut-down's messages alone.
        fe_->clearRecords();
        // An ASSERT inside a lambda leaves only the lambda, so a failure here skips the press on
        // the quit button but not the checks after the run. The handle must accept the fault even
        // though the start on it failed.
        ASSERT_TRUE(modbus::injectFault(ModBusHandle, modbus::Fault::NextStopFails));
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(atStart, (Shown{{"ModBus Dll Error",
                               "Error during initialisation of the ModBus Communication"}}));
    EXPECT_EQ(shownMessages(),
              (Shown{{"ModBus Dll Error", "Error during shutdown of the ModBus Communication"}}));
    EXPECT_EQ(quitCode_, 0);
    EXPECT_NE(fs::exists("tolv.cfg"), fs::Exists::No);
    // The hours are still written after the failed stop: one tick on top of a stored 0.
    EXPECT_DOUBLE_EQ(storedSetting("Engine Runtime"), 1.0 / 36000.0);
}

// With the simulated controller and ModBus sensors the links run through the loop; both
// threads have ended by the time the program returns.
TEST_F(Startup, LinksRunDuringTheLoopAndTheirThreadsEndBeforeTheProgramReturns) {
    // The simulator's ModBus port must be the ComPort written to ModBusSettings.ini below, or the
    // program would poll a port where nothing answers.
    benchsim::Options options;
    options.modbusPort = 3;
    startSimulator(options);
    // The coolant value is set before the program starts, so that the first successful poll can
    // already deliver it.
    ASSERT_EQ(sim("set mb.cooltemp 88"), "ok\n");
    writeFile("ModBusSettings.ini", "[ModBus]\r\nModBusEnable = 1\r\nComPort = 3\r\n");

    int comStatus = 0, tickEnabled = 0;
    bool modbusRunning = false;
    std::int16_t coolant = 0;
    runProgram([&] {
        // Link states are copied during the loop, since the shut-down sets them back: ComStatus is
        // 1 here and 0 after the return.
        comStatus = ComStatus;
        tickEnabled = attr(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED);
        modbusRunning = modbus::communicating(ModBusHandle);
        // The polling thread works in real time, so the test waits on the steady clock and not on
        // the program's clock. The wait ends at the first 88; after five seconds the last value
        // read is kept and fails the comparison below.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((coolant = FetchModBusCoolTemp()) != 88 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_TRUE(shownMessages().empty());
    EXPECT_EQ(comStatus, 1);
    EXPECT_EQ(tickEnabled, 1);
    EXPECT_TRUE(modbusRunning);
    EXPECT_EQ(coolant, 88);
    // The last reading stays in ModBusData after the communication has stopped.
    EXPECT_EQ(ModBusData.CoolTempValue, 88);

    EXPECT_EQ(ComStatus, 0);
    EXPECT_EQ(Panel[PanelController], 0);
    EXPECT_FALSE(modbus::communicating(ModBusHandle));
}

// ---- main screen ----

class MainScreen : public Startup {
  protected:
    // Loads only the main panel and its menu bar, into the same globals that the program uses, so
    // its functions for the main screen can be called without a whole start-up. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        Startup::SetUp();
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", kMainMenuBar);
        ASSERT_GT(MainMenuBarHandle, 0) << ui::lastError();
    }
};

// Controls of the main panel whose labels must come from the language file.
constexpr int kLabelTargets[] = {14, 15, 17, 11, 10, 9, 12};
// Menu items whose names must come from the language file.
constexpr int kMenuTargets[] = {2,  3,  5,  6,  7,  8,  10, 12, 13, 14, 15, 18, 19,
                                24, 25, 26, 27, 31, 32, 34, 36, 37, 38, 40, 45};
// Text buffers that the language file must fill. The pointers are constant but the texts are not,
// because the test writes its own mark into them.
char* const kBuffers[] = {RecIndRealTime, RecIndRecording, RecIndPause,  RecIndPlay,
                          RecIndDblSpeed, RecIndNoData,    OpenYourFile, SaveYourFile,
                          TitleTurnPot,   TurnPotLeft,     TurnPotRight, Aboutqvm};

// Each delivered language gives every text of the main screen and its menu.
TEST_F(MainScreen, EveryLanguageFileLabelsTheWholeScreenAndMenu) {
    // Every text is set to a question mark before each file is read, so one that still shows it
    // afterwards was not supplied by that file. Marking again on each pass keeps a text of the
    // previous language from hiding a gap in the next.
    for (const char* file :
         {"lbs\\Neder.lbs", "lbs\\Engels.lbs", "lbs\\Frans.lbs", "lbs\\Duits.lbs"}) {
        SCOPED_TRACE(file);
        ui::setPanelAttribute(vermbpanl, ui::ATTR_TITLE, "?");
        for (int c : kLabelTargets)
            ui::setCtrlAttribute(vermbpanl, c, ui::ATTR_LABEL_TEXT, "?");
        for (int id : kMenuTargets)
            ui::setMenuBarAttribute(MainMenuBarHandle, id, ui::ATTR_ITEM_NAME, "?");
        for (char* b : kBuffers)
            std::strcpy(b, "?");

        // Works on vermbpanl and MainMenuBarHandle, which the fixture has set.
        BenamingenHoofdscherm(file);

        EXPECT_NE(title(vermbpanl), "?");
        for (int c : kLabelTargets)
            EXPECT_NE(attrText(vermbpanl, c, ui::ATTR_LABEL_TEXT), "?") << c;
        for (int id : kMenuTargets) {
            std::string name;
            ui::getMenuBarAttribute(MainMenuBarHandle, id, ui::ATTR_ITEM_NAME, name);
            EXPECT_NE(name, "?") << "menu " << id;
        }
        for (char* b : kBuffers)
            EXPECT_STRNE(b, "?");
        std::string about;
        ui::getMenuBarAttribute(MainMenuBarHandle, kMenuAbout, ui::ATTR_ITEM_NAME, about);
        // The about text exists twice, as a menu item and as a buffer, and both must be the same.
        EXPECT_EQ(about, Aboutqvm);
    }
}

// Walks through the raw bytes of each file line by line, so that line ends and character codes are
// seen as they are stored.
TEST_F(MainScreen, LanguageFilesAreWindowsTextAndMainScreenLinesFitTheFiller) {
    for (const char* file : {"lbs/Neder.lbs", "lbs/Engels.lbs", "lbs/Frans.lbs", "lbs/Duits.lbs"}) {
        SCOPED_TRACE(file);
        const std::string bytes = readFile(file);
        ASSERT_FALSE(bytes.empty());
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t lf = bytes.find('\n', start);
            ASSERT_NE(lf, std::string::npos) << "last line without its end";
            // An empty line with a bare line feed is refused here. The check also protects the
            // next one: with lf at 0, lf - 1 would wrap round to a huge index.
            ASSERT_GT(lf, start);
            EXPECT_EQ(bytes[lf - 1], '\r') << "line at byte " << start;
            // Other panels' fillers allow longer lines; the main screen's reads 82 characters.
            const std::string line = bytes.substr(start, lf - 1 - start);
            // The carriage return and line feed are already cut off, so the limit counts the key,
            // the star and the text, but not the line end.
            if (line.starts_with("MAIN_") || line.starts_with("MainM_")) {
                EXPECT_LE(line.size(), 82u) << line;
            }
            start = lf + 1;
        }
        // The bytes are taken as unsigned char because plain char may be signed; 0x81 would then
        // be negative and equal none of these codes.
        for (unsigned char ch : bytes) {
            // Bytes that Windows-1252 leaves undefined.
            EXPECT_TRUE(ch != 0x81 && ch != 0x8D && ch != 0x8F && ch != 0x90 && ch != 0x9D);
        }
    }
    // FC is the u with umlaut in Windows-1252; in UTF-8 it would be two other bytes. The literal
    // is split because the f that follows is a hexadecimal digit too and would be drawn into the
    // escape.
    EXPECT_NE(readFile("lbs/Duits.lbs")
                  .find("Motorleistungspr\xFC"
                        "fstand"),
              std::string::npos);
}

TEST_F(MainScreen, FillerReadsTheFileItIsGivenWithItsLineLimit) {
    // A stored choice without the folder gets it; the filler itself reads the file it is given.
    writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = Frans.lbs\r\n");
    const std::string longText(100, 'x');
    // The first line is too long on purpose: its key and star take 12 of the 82 characters, so 70
    // of the 100 x's are left. The other two share a key: the later line replaces Old, and its
    // text starts behind the last star.
    writeFile("lbs/Test.lbs", "MAIN_EddyC *" + longText +
                                  "\r\nMAIN_LabelBrakeSlider *Old\r\n"
                                  "MAIN_LabelBrakeSlider *First*Second\r\n");
    BenamingenHoofdscherm("lbs\\Test.lbs");
    // The stored choice is brought up to date by the same call, although the texts came from the
    // other file.
    EXPECT_EQ(DefaultLang.get(), "lbs\\Frans.lbs");
    EXPECT_EQ(title(vermbpanl), std::string(82 - 12, 'x'));
    EXPECT_EQ(attrText(vermbpanl, kMainBrakeSlider, ui::ATTR_LABEL_TEXT), "Second");

    // A file that does not exist leaves every text as it was.
    BenamingenHoofdscherm("lbs\\Klingon.lbs");
    EXPECT_EQ(attrText(vermbpanl, kMainBrakeSlider, ui::ATTR_LABEL_TEXT), "Second");
}

TEST_F(MainScreen, CaptionsAreCentredUnderTheirMetersAfterAResize) {
    // No start-up has run in this fixture, so the callback that takes the panel's events is
    // registered by hand before the resize.
    ui::registerCallback("thePanelCallback", thePanelCallback);
    // Without this attribute the resize would change the panel's frame only, and the meters would
    // keep their size and place.
    ui::setPanelAttribute(vermbpanl, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
    ui::setCtrlVal(vermbpanl, kMainTorqueCaption, "SAEJ1349");
    // Captions out of place, as a longer standard's name or a coarse scaling leaves them.
    ui::setCtrlAttribute(vermbpanl, kMainTorqueCaption, ui::ATTR_LEFT, 0);
    ui::setCtrlAttribute(vermbpanl, kMainPowerCaption, ui::ATTR_LEFT, 0);
    // From the loaded 1280 x 1000 this is a factor of 1.25 both ways, so the shape of the panel is
    // kept.
    resize(vermbpanl, 1600, 1250);
    for (auto [meter, caption] : {std::pair{kMainTorqueMeter, kMainTorqueCaption},
                                  std::pair{kMainPowerMeter, kMainPowerCaption}}) {
        int top = 0, left = 0, height = 0, width = 0;
        ASSERT_GE(ui::getCtrlBoundingRect(vermbpanl, meter, top, left, height, width), 0);
        const int captionLeft = attr(vermbpanl, caption, ui::ATTR_LEFT);
        const int captionWidth = attr(vermbpanl, caption, ui::ATTR_WIDTH);
        // Compares the middle of the caption with the middle of its meter. One pixel is allowed
        // because both halves are integer divisions: a width of 101 gives 50.
        EXPECT_NEAR(captionLeft + captionWidth / 2, left + width / 2, 1) << caption;
    }
}

// Calls PlotLogo on a logo panel of its own, since a full run has already discarded the logo when
// its loop starts. The order of the plots matters: torque must be drawn first.
TEST_F(MainScreen, LogoCurveIsTorqueInYellowThenScaledPowerInRed) {
    const int logo = ui::loadPanel(0, "vermb1.uir", kLogoPanel);
    ASSERT_GT(logo, 0);
    PlotLogo(logo);
    const ui::read::GraphState g = graph(logo, kLogoGraph);
    ASSERT_EQ(g.plots.size(), 2u);
    const ui::read::Plot& torque = g.plots[0];
    const ui::read::Plot& power = g.plots[1];
    EXPECT_EQ(torque.color, 0xFFFF00);
    EXPECT_EQ(power.color, 0xFF0000);
    for (const ui::read::Plot* plot : {&torque, &power}) {
        // Twenty points from 1490 to 6240 lie 250 apart, so index 4 used below is 1490 + 4 x 250 =
        // 2490.
        ASSERT_EQ(plot->x.size(), 20u);
        EXPECT_EQ(plot->x.front(), 1490.0);
        EXPECT_EQ(plot->x.back(), 6240.0);
        EXPECT_EQ(plot->style, ui::LINE_SOLID);
        EXPECT_EQ(plot->thickness, 1);
    }
    EXPECT_EQ(torque.y[4], 143.0);
    EXPECT_EQ(torque.y[19], 88.9);
    // Power in kilowatts is speed in turns per second times 2 pi times torque over 1000, here
    // about 37.3; the factor 2.5 stretches it to about 93.2 so that it can share the graph with
    // torque.
    EXPECT_DOUBLE_EQ(power.y[4], 2490.0 / 60.0 * 6.283185308 * 143.0 / 1000.0 * 2.5);
}

// Every control that a module addresses on these panels is there, of the kind it expects.
TEST_F(MainScreen, PanelFilesHoldEveryControlTheProgramAddresses) {
    // The three files are first validated as a whole; the lists below then check single controls
    // by number and kind. vermb2.uir gets only the validation.
    EXPECT_EQ(ui::validatePanelFile("vermb1.uir"), ui::OK) << ui::lastError();
    EXPECT_EQ(ui::validatePanelFile("popups.uir"), ui::OK) << ui::lastError();
    EXPECT_EQ(ui::validatePanelFile("vermb2.uir"), ui::OK) << ui::lastError();

    using K = std::pair<int, int>;
    // Numbers that do not appear, such as 28 and 44, are simply not checked here. A control that
    // is renumbered or changed in kind in the panel file has to be changed here as well.
    const std::vector<K> main = {{2, ui::KIND_METER},
                                 {3, ui::KIND_METER},
                                 {4, ui::KIND_GAUGE},
                                 {5, ui::KIND_GAUGE},
                                 {6, ui::KIND_GAUGE},
                                 {7, ui::KIND_METER},
                                 {8, ui::KIND_CHECK_BOX},
                                 {9, ui::KIND_NUMERIC},
                                 {10, ui::KIND_NUMERIC},
                                 {11, ui::KIND_NUMERIC},
                                 {12, ui::KIND_GAUGE},
                                 {13, ui::KIND_GRAPH},
                                 {14, ui::KIND_SLIDE},
                                 {15, ui::KIND_SLIDE},
                                 {16, ui::KIND_SLIDE},
                                 {17, ui::KIND_CHECK_BOX},
                                 {18, ui::KIND_CHECK_BOX},
                                 {19, ui::KIND_CHECK_BOX},
                                 {20, ui::KIND_CHECK_BOX},
                                 {21, ui::KIND_COMMAND_BUTTON},
                                 {22, ui::KIND_COMMAND_BUTTON},
                                 {23, ui::KIND_COMMAND_BUTTON},
                                 {24, ui::KIND_COMMAND_BUTTON},
                                 {25, ui::KIND_TOGGLE_BUTTON},
                                 {26, ui::KIND_COMMAND_BUTTON},
                                 {27, ui::KIND_COMMAND_BUTTON},
                                 {29, ui::KIND_COMMAND_BUTTON},
                                 {30, ui::KIND_COMMAND_BUTTON},
                                 {31, ui::KIND_COMMAND_BUTTON},
                                 {32, ui::KIND_COMMAND_BUTTON},
                                 {33, ui::KIND_NUMERIC},
                                 {34, ui::KIND_COMMAND_BUTTON},
                                 {35, ui::KIND_LED},
                                 {36, ui::KIND_LED},
                                 {37, ui::KIND_NUMERIC},
                                 {38, ui::KIND_NUMERIC},
                                 {39, ui::KIND_NUMERIC},
                                 {40, ui::KIND_COMMAND_BUTTON},
                                 {41, ui::KIND_COMMAND_BUTTON},
                                 {42, ui::KIND_COMMAND_BUTTON},
                                 {43, ui::KIND_COMMAND_BUTTON},
                                 {45, ui::KIND_TEXT_MESSAGE},
                                 {47, ui::KIND_TEXT_MESSAGE},
                                 {48, ui::KIND_TEXT_MESSAGE},
                                 {49, ui::KIND_TEXT_MESSAGE},
                                 {50, ui::KIND_TEXT_MESSAGE},
                                 {51, ui::KIND_TIMER},
                                 {56, ui::KIND_TIMER},
                                 {57, ui::KIND_NUMERIC},
                                 {59, ui::KIND_NUMERIC},
                                 {60, ui::KIND_NUMERIC},
                                 {61, ui::KIND_KNOB},
                                 {62, ui::KIND_RING},
                                 {63, ui::KIND_LED},
                                 {64, ui::KIND_LED},
                                 {68, ui::KIND_STRIP_CHART},
                                 {69, ui::KIND_TEXT_MESSAGE},
                                 {71, ui::KIND_TEXT_MESSAGE},
                                 {72, ui::KIND_TEXT_MESSAGE}};
    for (auto [number, kind] : main)
        EXPECT_EQ(attr(vermbpanl, number, ui::ATTR_CTRL_KIND), kind) << number;
    // The chart must have exactly five traces.
    EXPECT_EQ(ui::read::stripChart(vermbpanl, kRecChart).traces.size(), 5u);
    EXPECT_EQ(attr(vermbpanl, kRecPlayback, ui::ATTR_ENABLED), 0);
    // The window's close box is tied to the quit button, so closing the window goes through the
    // same shut-down as pressing quit.
    EXPECT_EQ(panelAttrOf(vermbpanl, ui::ATTR_CLOSE_CTRL), kMainQuitButton);

    const int logo = ui::loadPanel(0, "vermb1.uir", kLogoPanel);
    // The status panel is loaded as a child of the main panel; the others have 0 as parent and
    // stand by themselves.
    const int status = ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel);
    const int plot = ui::loadPanel(0, "vermb1.uir", kPlotPanel);
    const int popup = ui::loadPanel(0, "popups.uir", kStatusPanelNumber);
    // Each handle is paired with the controls expected on its panel. Control numbers start again
    // on every panel, so 2 is a graph on one and a numeric on another.
    const std::vector<std::pair<int, std::vector<K>>> others = {
        {logo, {{kLogoGraph, ui::KIND_GRAPH}, {kLogoStatusText, ui::KIND_TEXT_MESSAGE}}},
        {status,
         {{2, ui::KIND_NUMERIC},
          {3, ui::KIND_NUMERIC},
          {4, ui::KIND_NUMERIC},
          {5, ui::KIND_NUMERIC},
          {6, ui::KIND_COMMAND_BUTTON},
          {7, ui::KIND_NUMERIC},
          {10, ui::KIND_TEXT_MESSAGE},
          {kStatusPicture, ui::KIND_PICTURE}}},
        {plot,
         {{2, ui::KIND_GRAPH},
          {3, ui::KIND_TEXT_MESSAGE},
          {4, ui::KIND_TEXT_MESSAGE},
          {5, ui::KIND_TEXT_MESSAGE},
          {6, ui::KIND_TEXT_MESSAGE},
          {9, ui::KIND_TEXT_MESSAGE},
          {10, ui::KIND_TEXT_MESSAGE}}},
        {popup, {{2, ui::KIND_TEXT_MESSAGE}, {3, ui::KIND_NUMERIC}, {4, ui::KIND_COMMAND_BUTTON}}}};
    for (const auto& [panel, controls] : others) {
        // A panel that failed to load ends the test here, before its handle is used to ask for
        // controls.
        ASSERT_GT(panel, 0);
        for (auto [number, kind] : controls)
            EXPECT_EQ(attr(panel, number, ui::ATTR_CTRL_KIND), kind) << panel << ": " << number;
    }

    // Besides the items of kMenuTargets this holds 9, 17, 23 and 46. They must exist, but their
    // names are not asked of the language files above.
    for (int id : {2,  3,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 17, 18, 19,
                   23, 24, 25, 26, 27, 31, 32, 34, 36, 37, 38, 40, 45, 46}) {
        std::string name;
        EXPECT_GE(ui::getMenuBarAttribute(MainMenuBarHandle, id, ui::ATTR_ITEM_NAME, name), 0)
            << id;
    }
}

} // namespace

// A whole start-up sets globals in nearly every module; one reset must take all of them back to
// what a fresh program holds, or the next test (or a restart in the same process) starts from
// the last run's bench.
TEST_F(Startup, ResetBenchStateUndoesAWholeProgramRun) {
    // Run without an operator's script; reaching the loop is enough to have the start-up set its
    // globals.
    runProgram();
    ASSERT_TRUE(loopReached_);
    // The links must be down before the reset, so that none of them writes to the globals while or
    // after they are cleared.
    endLinks();
    ResetBenchState();
    // Goes through the program's own table of settings, so a key added there is covered without a
    // change here. Text settings must be empty and numbers back at their load value.
    for (const ConfigKey& k : ConfigKeys()) {
        SCOPED_TRACE(k.name);
        // A key without a text target is a number, so number() is only called when the text
        // pointer is null.
        if (k.target.text != nullptr)
            EXPECT_STREQ(k.target.text, "");
        else
            EXPECT_EQ(k.target.number(), k.loadValue);
    }
    EXPECT_EQ(Program.Ratio, 0.0);
    EXPECT_EQ(vermbpanl, 0);
    EXPECT_EQ(MainMenuBarHandle, 0);
    // Every slot of the array has to be empty, not just the one of the controller panel.
    for (const auto& slot : Panel)
        EXPECT_EQ(slot, 0);
    EXPECT_EQ(HoursMeter.StoredHours, 0.0);
    // Not every fresh value is zero: the ratio and the torque unit factor are 1.0, the software
    // speed control is on, and the language choice is a single space and not an empty text.
    // Clearing everything to zero would fail these checks.
    EXPECT_EQ(myPanelratio, 1.0);
    EXPECT_EQ(DefaultLang.get(), " ");
    EXPECT_EQ(PID_Nm.Deler, 0.0);
    EXPECT_EQ(Index_Calibration_Set, 0);
    EXPECT_EQ(Nm_zero, 0.0);
    EXPECT_EQ(SoftRPMControlOnOff, 1);
    EXPECT_EQ(NM_TO_FTLBS_Factor, 1.0);
    EXPECT_EQ(ComStatus, 0);
    EXPECT_EQ(ArrayEnd, 0);
    EXPECT_EQ(Engine.RPMreal, 0.0);
}
