// The main menu, its dimming rules, the language switch, the engine-speed and lambda panel, the
// power-curve print and the speed simulation.

#include "bench/MainMenu.h"

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "analysis/HumBaro.h"
#include "analysis/TempPrint.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/Hydraulic.h"
#include "bench/MicroProcessor.h"
#include "bench/PICFrame.h"
#include "bench/PIDSettings.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationLogViewer.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

char NoRatioMessage[84] = "No ratio: engine speed or speed count is 0";
char PrintFailedText[84] = "The power curve could not be printed";

namespace {

constexpr const char* kPanelFile = "vermb1.uir";
constexpr const char* kPulsesValue = "Pulses per 360 degrees";

// ---- relabelling what is open ----

// Every window with texts of its own that can be open while the menu is usable follows the
// switch, not only the main screen. Windows that dim the menu are relabelled as well: of two
// dimming windows open together (the energy recorder and its calculator), the one closed first
// gives the menu back while the other stays open. Each filler reads the stored choice, so this
// runs after it has been stored; the fillers from the pump panel on do nothing while their panel
// is not loaded.
void RelabelOpenPanels() {
    if (Hum_BaroPanel != 0) BenamingenHumBaroPanel();
    if (panelPLTTempScrn != 0) BenamingenTempVwScreen();
    BenamingenHydraulicPanel();
    BenamingenEngineLoadTest();
    BenamingenDurationLoadTest();
    BenamingenEnergyCalculator();
    BenamingenTempPltScreen();
    BenamingenEnergyPanel();
    BenamingenEnergyFlowDiagram();
    BenamingenCurveEditor();
    BenamingenCurvePreview();
    BenamingenDurationLogViewer();
    BenamingenPidDialog();
    if (DurationPanelHandle != 0) BenamingenDuurTest();
    if (panelFuelConsumption != 0) BenamingenFuelconsumptie();
    RelabelTestReport();
}

struct Language {
    int item;
    const char* file;
};
constexpr Language kLanguages[] = {{kMenuLangDutch, "lbs\\Neder.lbs"},
                                   {kMenuLangEnglish, "lbs\\Engels.lbs"},
                                   {kMenuLangFrench, "lbs\\Frans.lbs"},
                                   {kMenuLangGerman, "lbs\\Duits.lbs"}};

int SwitchLanguage(int item) {
    const char* file = nullptr;
    for (const Language& l : kLanguages)
        if (l.item == item) file = l.file;
    if (file == nullptr) return 0;
    BenamingenHoofdscherm(file);
    if (!WriteLanguageSett(file)) ReportNotSaved(kConfigFile, "The language choice is");
    RelabelOpenPanels();
    SetSettingsForMenubar();
    SetBalloonsLanguage(vermbpanl);
    for (const Language& l : kLanguages)
        ui::setMenuBarAttribute(MainMenuBarHandle, l.item, ui::ATTR_CHECKED, l.item == item);
    return 0;
}

} // namespace

void RegisterMainMenuCallbacks() {
    ui::registerCallback("SetLangDutch", SetLangDutch);
    ui::registerCallback("SetLangEnglish", SetLangEnglish);
    ui::registerCallback("SetLangFrance", SetLangFrance);
    ui::registerCallback("SetLangGerman", SetLangGerman);
    ui::registerCallback("SIMULATE_RPM", SIMULATE_RPM);
    ui::registerCallback("ENG_RPM_LAM", ENG_RPM_LAM);
    ui::registerCallback("CLOSE_TKM_PANEL", CLOSE_TKM_PANEL);
    ui::registerCallback("AUTO_RATIO", AUTO_RATIO);
    ui::registerCallback("PrintPwrCurve", PrintPwrCurve);
}

// ---- language ----

void LanguageChecked() {
    const std::string current = DefaultLang.get();
    for (const Language& l : kLanguages)
        if (current == l.file)
            ui::setMenuBarAttribute(MainMenuBarHandle, l.item, ui::ATTR_CHECKED, 1);
}

int SetLangDutch(int, int, void*, int) {
    return SwitchLanguage(kMenuLangDutch);
}

int SetLangEnglish(int, int, void*, int) {
    return SwitchLanguage(kMenuLangEnglish);
}

int SetLangFrance(int, int, void*, int) {
    return SwitchLanguage(kMenuLangFrench);
}

int SetLangGerman(int, int, void*, int) {
    return SwitchLanguage(kMenuLangGerman);
}

// ---- other items ----

namespace {
// The speed meter then shows 1000 rpm whatever the engine does: the operator must know that the
// protections do not.
constexpr const char* kSpeedSimulatedNote =
    "Engine speed simulated (1000 rpm): the protections act on the measured speed";
} // namespace

int SIMULATE_RPM(int menuBar, int menuItem, void*, int) {
    int checked = 0;
    ui::getMenuBarAttribute(menuBar, menuItem, ui::ATTR_CHECKED, checked);
    checked = checked != 0 ? 0 : 1;
    ui::setMenuBarAttribute(menuBar, menuItem, ui::ATTR_CHECKED, checked);
    SetSpeedSimulation(checked);
    ShowStatusNote(checked ? kSpeedSimulatedNote : "");
    return 0;
}

// ---- engine-speed and lambda panel ----

int ENG_RPM_LAM(int, int, void*, int) {
    if (const int open = Panel[PanelEngineRpmLambda]; open != 0) {
        ui::displayPanel(open);
        return 0;
    }
    const int panel = ui::loadPanel(vermbpanl, kPanelFile, kRpmLambdaPanelNumber);
    if (panel <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        return 0;
    }
    ApplyLanguageLabels({.panels = {panel}});
    // Without a stored count the panel file's count stands.
    std::uint32_t pulses = 0;
    if (reg::readDword(reg::Root::LocalMachine, reg::kLastUsedKey, kPulsesValue, pulses))
        ui::setCtrlVal(panel, kRpmLambdaPulses, pulses);
    int top = 0, left = 0, width = 0, height = 0;
    ui::getCtrlAttribute(vermbpanl, kRecChart, ui::ATTR_TOP, top);
    ui::getCtrlAttribute(vermbpanl, kRecChart, ui::ATTR_LEFT, left);
    ui::getCtrlAttribute(vermbpanl, kRecChart, ui::ATTR_WIDTH, width);
    ui::getCtrlAttribute(vermbpanl, kRecChart, ui::ATTR_HEIGHT, height);
    ui::setPanelAttribute(panel, ui::ATTR_TOP, top);
    ui::setPanelAttribute(panel, ui::ATTR_LEFT, left);
    ui::setPanelAttribute(panel, ui::ATTR_WIDTH, width);
    ui::setPanelAttribute(panel, ui::ATTR_HEIGHT, height);
    SetPanelSlot(PanelEngineRpmLambda, panel);
    ui::displayPanel(panel);
    return 0;
}

int CLOSE_TKM_PANEL(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    std::uint32_t pulses = 0;
    ui::getCtrlVal(panel, kRpmLambdaPulses, pulses);
    // The tick stops filling the panel before it goes.
    SetPanelSlot(PanelEngineRpmLambda, 0);
    ui::discardPanel(panel);
    if (!reg::writeDword(reg::Root::LocalMachine, reg::kLastUsedKey, kPulsesValue, pulses))
        ReportNotSaved(reg::kFileName, "The pulses per 360 degrees are");
    return 0;
}

int AUTO_RATIO(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    double speed = 0.0;
    ui::getCtrlVal(panel, kRpmLambdaMeasuredSpeed, speed);
    const double count = Daq.SpeedCount;
    // The speed reader makes engine rpm of the count as count x ratio / pulses a turn, so this
    // count reads the speed shown with ratio = speed x pulses / count.
    PICFrameSettings reader;
    reader.pulsesPerTurn = Total_Noks;
    reader.ratio = speed * reader.pulsesPerTurn / count;
    const double ratio = reader.ratio;
    // A standing drum gives no count, and a ratio of 0 or infinity (or no pulse count) would
    // stop every speed reading: unless the reader gives the speed back, the stored ratio stays.
    const double readBack = PICSpeedRpm(count, reader);
    if (!(speed > 0.0) || !(count > 0.0) || !(ratio > 0.0) || !std::isfinite(ratio) ||
        !(std::fabs(readBack - speed) <= 1e-6 * speed)) {
        ui::messagePopup("", NoRatioMessage);
        return 0;
    }
    Program.Ratio = ratio;
    if (!WriteSingleSett("Ratio Engine/Drum", ratio))
        ReportNotSaved(kConfigFile, "The engine/drum ratio is");
    return 0;
}

// ---- printing the power curve ----

int PrintPwrCurve(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::PrintOptions options;
    options.withDialog = true;
    int rc = ui::OK;
    if (Hydr.ShowHydraulic == 1 && Hydr.HydrPanel > 0) {
        rc = ui::printPanel(vermbpanl, options);
    } else {
        // Day first: the platform's date reads month-day-year.
        const std::string date = clk::dateString();
        std::string stamp = date.substr(3, 2) + "-" + date.substr(0, 2) + date.substr(5, 5);
        stamp += "  " + clk::timeString().substr(0, 10);
        ui::setCtrlVal(plotgraphpanl, kPrintDate, stamp);
        ui::setCtrlAttribute(plotgraphpanl, kPrintGraph, ui::ATTR_PLOT_BGCOLOR, 0xFFFFFF);
        rc = ui::printPanel(plotgraphpanl, options);
    }
    if (rc < 0 && rc != ui::ERR_CANCELLED) ui::messagePopup("", PrintFailedText);
    return 0;
}

// ---- tool-tip hooks ----

void EnableToolTipsPanel1(int) {}
void EnableToolTipsPanel2(int) {}
void EnableToolTipsPanel3(int) {}
void EnableToolTipsPanel4(int) {}
void EnableToolTipsPanel5(int) {}
void SetBalloonsLanguage(int) {}
