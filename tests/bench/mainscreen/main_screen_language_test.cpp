// The main screen speaks the chosen language from start-up on: its headings, labels, buttons,
// ring items, the recorder's legend, the curve graph's speed axis, the automatic test's status
// panel and the small windows its menu and buttons open; a language switch relabels what is open.

#include "bench/ConfigSettings.h"
#include "bench/MainMenu.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "support/program_run.h"
#include "testprograms/AutoPowerTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Fixture for a complete program run against the simulated bench. A test stores the language with
// startIn, then opens windows and collects texts inside runProgram, and compares the collected
// lists with the expected ones after the run.
class MainScreenLanguage : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        // The simulator is started here, ahead of any runProgram, so the program finds a bench to
        // talk to during its own start-up.
        startSimulator();
    }

    // Must be called before runProgram, because the language has to be in the configuration file
    // when the program starts. The entries in config go to the configuration section, such as
    // TypeOfTesterIndex = 6; left out, the delivered settings apply unchanged.
    void startIn(const char* file, const std::map<std::string, std::string>& config = {}) {
        ini::Store store;
        // The base is the backup file, not an existing tolv.cfg, so settings from an earlier run
        // cannot leak in. A failing ASSERT here leaves this helper, not the calling test, though
        // the test still counts as failed.
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putString(kLanguageSection, kLanguageKey, file);
        for (const auto& [key, value] : config)
            store.putString(kConfigSection, key, value);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
    }

    // The windows the operator opens from the main screen: the hour meter and the speed and
    // lambda panel from the menu, the axis settings from the curve's button, the power-law
    // editor from the power meter's popup.
    void openSmallWindows() {
        // Has to run inside runProgram, since it needs the live menu bar and main panel, and
        // before shownTexts, which looks up the handles of the windows opened here.
        pickMenu(MainMenuBarHandle, kMenuHourMeter);
        pickMenu(MainMenuBarHandle, kMenuRpmLambda);
        press(vermbpanl, kMainCurveAxes);
        // The answer is queued before the click because the popup appears during the click itself;
        // a popup with no answer waiting is dismissed, and the power-law editor would not open.
        answerPopupMenu(1);
        click(vermbpanl, kMainPowerMeter, 870 + 30, 60 + 40);
    }

    // Whatever the call returns is dropped. The name starts empty, so a read that delivers nothing
    // yields an empty text, which matches no entry of the expected lists.
    std::string axisName(int panel, int graph, int axis) {
        std::string name;
        ui::getAxisAttribute(panel, graph, axis, ui::ATTR_AXIS_NAME, name);
        return name;
    }
    std::string traceName(int trace) {
        std::string name;
        ui::getTraceAttribute(vermbpanl, kRecChart, trace, ui::ATTR_TRACE_LABEL, name);
        return name;
    }
    // The index counts from 0: item 0 of the set-point ring is the remote potentiometer.
    std::string item(int panel, int ctrl, int index) {
        std::string label;
        ui::getLabelFromIndex(panel, ctrl, index, label);
        return label;
    }
    std::string label(int panel, int ctrl) { return attrText(panel, ctrl, ui::ATTR_LABEL_TEXT); }

    // One text of each kind and window, as the operator reads it.
    std::vector<std::string> shownTexts() {
        // Handles are fetched anew on each call, so the windows must be open at that moment.
        const int hours = Panel[PanelHourMeter], lambda = Panel[PanelEngineRpmLambda];
        const int axes = Panel[PanelGraphSettings], laws = Panel[PanelPowerLawEditor];
        return {text(vermbpanl, kMainHydraulicAnchor),
                label(vermbpanl, kMainSpeedDisplay),
                label(vermbpanl, kMainSpeedMeter),
                label(vermbpanl, kMainSpeedSetpoint),
                label(vermbpanl, kMainSetpointRing),
                item(vermbpanl, kMainSetpointRing, 0),
                label(vermbpanl, kRecButtonPlay),
                label(vermbpanl, kRecButtonSave),
                label(vermbpanl, kMainQuitButton),
                traceName(3),
                traceName(5),
                axisName(vermbpanl, kMainGraph, ui::AXIS_X),
                axisName(plotgraphpanl, kPrintGraph, ui::AXIS_X),
                title(statuspanelhandle),
                label(statuspanelhandle, kStatusOilPressure),
                label(statuspanelhandle, kStatusOilOrExhaust),
                title(hours),
                label(hours, kHourMeterHours),
                label(lambda, kLambdaAfr),
                item(axes, kGraphGridAxis, 0),
                label(laws, kEditorSaveAndClose)};
    }
};

// Accented letters are single bytes, not UTF-8. A hex escape takes in as many hex digits as
// follow, so the last text is split after \xDF: joined to "en", the e would become part of the
// escape. "\xD6ldruck" needs no split, as l is no hex digit.
const std::vector<std::string> kGerman = {"Temperaturen",
                                          "Drehzahl",
                                          "U/min",
                                          "Sollwert",
                                          "Sollwertquelle",
                                          "Fernpotentiometer",
                                          "Abspielen",
                                          "Speichern",
                                          "Beenden",
                                          "Drehzahl",
                                          "Bremse",
                                          "U/min",
                                          "U/min",
                                          "Automatiktest",
                                          "\xD6ldruck bar",
                                          "\xD6ltemp.",
                                          "Betriebsstundenz\xE4hler",
                                          "Betriebsstunden",
                                          "Luft/Kraftstoff-Verh.",
                                          "Drehmomentachse",
                                          "Speichern und schlie\xDF"
                                          "en"};
// Read with tester type 6, so the 16th entry names the exhaust temperature where kGerman has the
// oil temperature. That text is split twice, because both c and C are hex digits.
const std::vector<std::string> kFrench = {"Temp\xE9ratures",
                                          "R\xE9gime",
                                          "tr/min",
                                          "Consigne",
                                          "Source de consigne",
                                          "Potentiom\xE8tre d\xE9port\xE9",
                                          "Lire",
                                          "Enregistrer",
                                          "Quitter",
                                          "R\xE9gime",
                                          "Frein",
                                          "tr/min",
                                          "tr/min",
                                          "Test automatique",
                                          "Pression huile bar",
                                          "Temp. \xE9"
                                          "chapp. \xB0"
                                          "C",
                                          "Compteur horaire moteur",
                                          "Heures moteur",
                                          "Rapport air/carburant",
                                          "Axe du couple",
                                          "Enregistrer et fermer"};
// Also for tester type 6, hence the exhaust text in 16th place.
const std::vector<std::string> kEnglish = {"Temperatures",
                                           "Engine speed",
                                           "rpm",
                                           "Set point",
                                           "Set-point source",
                                           "Remote potentiometer",
                                           "Play",
                                           "Save",
                                           "Quit",
                                           "Speed",
                                           "Brake",
                                           "rpm",
                                           "rpm",
                                           "Automatic test",
                                           "Oil pressure bar",
                                           "ExhaustT.\xB0"
                                           "C",
                                           "Engine hour meter",
                                           "Engine hours",
                                           "Air/fuel ratio",
                                           "Torque axis",
                                           "Save and close"};

// The tester type stays as delivered, so the status panel's third reading is expected to be the
// oil temperature.
TEST_F(MainScreenLanguage, StartedInGermanTheMainScreenAndItsWindowsReadGerman) {
    startIn("lbs\\Duits.lbs");
    std::vector<std::string> shown;
    runProgram([&] {
        openSmallWindows();
        // Copied while the windows are still open; the list lives outside the lambda so that it
        // outlasts the run.
        shown = shownTexts();
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(shown, kGerman);
}

// A switch relabels every open window; the third reading of the status panel keeps what it
// stands for (the exhaust of tester type 6) in the new language, and English comes back as the
// panel file has it.
TEST_F(MainScreenLanguage, ASwitchRelabelsTheOpenWindowsAndKeepsWhatTheyShow) {
    startIn("lbs\\Duits.lbs", {{"TypeOfTesterIndex", "6"}});
    std::vector<std::string> french, english;
    runProgram([&] {
        openSmallWindows();
        pickMenu(MainMenuBarHandle, kMenuAutoTestSettings);
        press(AutoTestPanelHandle, kAtsCloseButton);
        // The switch comes after the windows are open, so the French texts can only come from
        // relabelling them, not from loading them in French.
        pickMenu(MainMenuBarHandle, kMenuLangFrench);
        french = shownTexts();
        pickMenu(MainMenuBarHandle, kMenuLangEnglish);
        // English is reached from French within the same run, with the windows never reopened, so
        // this reading covers a second relabelling on top of the first.
        english = shownTexts();
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(french, kFrench);
    EXPECT_EQ(english, kEnglish);
}

} // namespace
