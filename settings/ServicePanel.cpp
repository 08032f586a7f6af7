// The service panel and the key sequence that asks for it.

#include "settings/ServicePanel.h"

#include "bench/ConfigSettings.h"
#include "bench/Hydraulic.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb4.h"
#include "bench/vermFIO.h"
#include "platform/ui/ui.h"
#include "settings/PasswordFile.h"

#include <atomic>
#include <cstring>

int panelHandleAdvancedsettP = 0;
int panelHandleMenuSettings = 0;

namespace {

constexpr const char* kPanelFile = "vermb4.uir";
// Only the trigger: what it opens asks for a password.
constexpr char kServiceCode[] = "qtz";

bool armed = false;
int letters = 0;
char typed[4] = {};

// The switches of the first page and the variables they show.
struct Switch {
    int control;
    std::atomic<int>* variable;
};
const Switch kSwitches[] = {
    {15, &QuorixOnOff},          {14, &HeatbOnOff},
    {13, &Fuelconsumption},      {12, &Temperatures},
    {11, &AllowAutotest},        {10, &AllowSemiAutotest},
    {9, &AllowHumidityPress},    {8, &RPMcontroller},
    {7, &Program.ChangeLayout1}, {6, &Program.ChangeLayout2},
    {5, &Program.ChangeLayout3}, {4, &Hydr.ShowHydraulic},
    {3, &Hydr.AltBenchSetup},    {2, &Do_AutoZero_Calibration},
};

bool IsLetter(int key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
}

void Granted() {
    DisplayAdvancedPanel();
    // The controller's frames shown beside it, for the service engineer.
    if (const int monitor = Panel[PanelController]; monitor > 0) ui::displayPanel(monitor);
}

} // namespace

int ENTERADVPANEL(int, int event, void*, int eventData1, int) {
    if (event == ui::EVENT_RIGHT_CLICK) {
        letters = 0;
        armed = true;
        return 0;
    }
    if (event != ui::EVENT_KEYPRESS || !armed || !IsLetter(eventData1)) return 0;
    typed[letters++] = static_cast<char>(eventData1);
    if (letters < 3) return 0;
    letters = 0;
    if (std::memcmp(typed, kServiceCode, 3) == 0) ServicePasswordCheck(Granted);
    return 0;
}

void DisplayAdvancedPanel() {
    if (panelHandleAdvancedsettP > 0) {
        ui::displayPanel(panelHandleAdvancedsettP);
        return;
    }
    const int p = ui::loadPanel(0, kPanelFile, kServicePanel);
    if (p <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        return;
    }
    panelHandleAdvancedsettP = p;
    ResizePanel(p, 1);
    ApplyLanguageLabels({.panels = {p}});
    ui::getPanelHandleFromTabPage(p, kServiceTab, 0, panelHandleMenuSettings);
    for (const Switch& s : kSwitches)
        ui::setCtrlVal(panelHandleMenuSettings, s.control, s.variable->load() != 0 ? 1 : 0);
    ui::setCtrlVal(panelHandleMenuSettings, kServiceTorqueOffset, ZQT310_Offset.load());
    ui::displayPanel(p);
}

int CLSADVPANEL(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || panelHandleAdvancedsettP <= 0) return 0;
    for (const Switch& s : kSwitches) {
        int v = 0;
        ui::getCtrlVal(panelHandleMenuSettings, s.control, v);
        *s.variable = v != 0 ? 1 : 0;
    }
    double offset = 0.0;
    ui::getCtrlVal(panelHandleMenuSettings, kServiceTorqueOffset, offset);
    ZQT310_Offset = offset;
    ui::discardPanel(panelHandleAdvancedsettP);
    panelHandleAdvancedsettP = 0;
    panelHandleMenuSettings = 0;
    return 0;
}

void RegisterServicePanelCallbacks() {
    ui::registerCallback("ENTERADVPANEL", ENTERADVPANEL);
    ui::registerCallback("CLSADVPANEL", CLSADVPANEL);
}

void ResetServicePanel() {
    panelHandleAdvancedsettP = 0;
    panelHandleMenuSettings = 0;
    armed = false;
    letters = 0;
}
