// The main menu bar's item table and its dimming rules.

#include "bench/MenuBar.h"

#include "bench/ConfigSettings.h"
#include "bench/ScreenPanels.h"
#include "bench/vermFIO.h"
#include "platform/ui/ui.h"

#include <atomic>

// The panel file's items in its order, with the names it binds.
const MainMenuEntry kMainMenuEntries[] = {
    {kMenuAbout, "AboutQVM"},
    {kMenuExit, "QuitVermb1"},
    {kMenuSetPoints, "SetPoints"},
    {kMenuCalibrate, "CalibrateBrake"},
    {kMenuPID, "PIDSETT"},
    {kMenuLangDutch, "SetLangDutch"},
    {kMenuLangEnglish, "SetLangEnglish"},
    {kMenuLangFrench, "SetLangFrance"},
    {kMenuLangGerman, "SetLangGerman"},
    {kMenuSimulateRpm, "SIMULATE_RPM"},
    {kMenuFuel, "FuelConsumption"},
    {kMenuEnergyCalculator, "ENRGY_CALCULATOR"},
    {kMenuEnergyRecorder, "ENRGY_RECORDER"},
    {kMenuEnergyFlow, "ENERGY_FLOW"},
    {kMenuHeatBalance, "HeatBalance"},
    {kMenuQuorix, "Quorix1000"},
    {kMenuHumidity, "PressureHumdity"},
    {kMenuTemperatures, "ViewTemperatures1"},
    {kMenuTables, "ViewTables"},
    {kMenuLogViewer, "LOG_VIEW"},
    {kMenuEngineName, "SetEngineName"},
    {kMenuSemiAutoTest, "SEMIAUTOTST"},
    {kMenuAutoTestSettings, "AutoTestSettings"},
    {kMenuStartAutoTest, "StartAutoTest"},
    {kMenuStopAutoTest, "CANCAUTOTST"},
    {kMenuDurationTest, "EDITRUNDUURTEST"},
    {kMenuDurationLoadTest, "RUN_DURATIONLOADTEST"},
    {kMenuEngineLoadTest, "ENGINELOADTEST"},
    {kMenuCurveEditor, "CURVE_EDIT"},
    {kMenuTestReports, "TESTREPORTS"},
    {kMenuHourMeter, "RUNTIME_ENG"},
    {kMenuRpmLambda, "ENG_RPM_LAM"},
};
const int kMainMenuEntryCount = sizeof kMainMenuEntries / sizeof kMainMenuEntries[0];

namespace {

// Items that stay dimmed even when a module binds them: heat balance and the Quorix item have
// nothing to open.
constexpr int kHeldBack[] = {kMenuHeatBalance, kMenuQuorix};

const char* CallbackOf(int item) {
    for (const MainMenuEntry& e : kMainMenuEntries)
        if (e.item == item) return e.callback;
    return nullptr;
}

void DimMenu(int menu, int dim) {
    ui::setMenuBarAttribute(MainMenuBarHandle, menu, ui::ATTR_MENU_DIMMED, dim != 0 ? 1 : 0);
}

// Every rule goes through here, so that no rule can bring an item to life that has nothing
// behind it.
void DimItem(int item, bool dim) {
    ui::setMenuBarAttribute(MainMenuBarHandle, item, ui::ATTR_MENU_DIMMED,
                            dim || !MainMenuItemBuilt(item) ? 1 : 0);
}

void DimUnbuiltItems() {
    for (const MainMenuEntry& e : kMainMenuEntries)
        if (!MainMenuItemBuilt(e.item)) DimItem(e.item, true);
}

} // namespace

bool MainMenuItemBuilt(int item) {
    for (int held : kHeldBack)
        if (held == item) return false;
    const char* name = CallbackOf(item);
    return name != nullptr && ui::findMenuCallback(name) != nullptr;
}

// ---- the dimming rules ----

void DisableMenubarEddyC(int dim) {
    for (int menu : {kMenuProgram, kMenuView, kMenuSettings, kMenuTestPrograms, kMenuExtra})
        DimMenu(menu, dim);
}

void DisableMenubarEddyCexPow(int dim) {
    for (int menu : {kMenuProgram, kMenuView, kMenuSettings})
        DimMenu(menu, dim);
    // A test that is switched off in the configuration stays off when the automatic test ends.
    DimItem(kMenuSemiAutoTest, dim != 0 || AllowSemiAutotest == 0);
    DimItem(kMenuAutoTestSettings, dim != 0 || AllowAutotest == 0);
    for (int item : {kMenuStartAutoTest, kMenuEngineName, kMenuTestReports, kMenuDurationTest})
        DimItem(item, dim != 0);
    DimItem(kMenuStopAutoTest, dim == 0);
}

void SetSettingsForMenubar() {
    DimUnbuiltItems();
    const struct {
        const char* key;
        std::atomic<int>& flag;
        int item;
    } switches[] = {
        {"Quorix1000", QuorixOnOff, kMenuQuorix},
        {"HeatBalance", HeatbOnOff, kMenuHeatBalance},
        {"Fuelconsumption", Fuelconsumption, kMenuFuel},
        {"Temperatures", Temperatures, kMenuTemperatures},
        {"AllowHumidityPress", AllowHumidityPress, kMenuHumidity},
        {"AllowAutotest", AllowAutotest, kMenuAutoTestSettings},
        {"AllowSemiAutotest", AllowSemiAutotest, kMenuSemiAutoTest},
        {"RPMcontroller", RPMcontroller, kMenuPID},
    };
    // One read of tolv.cfg for all eight; an absent key leaves its flag as it was.
    ini::Store store;
    const bool read = ReadConfigFile(store);
    for (const auto& s : switches) {
        int v = s.flag;
        if (read) store.getInt(kConfigSection, s.key, v);
        s.flag = v;
        DimItem(s.item, s.flag == 0);
    }
    // Undimmed only by DisableMenubarEddyC(0).
    if (AllowAutotest == 0 && AllowSemiAutotest == 0) DimMenu(kMenuTestPrograms, 1);
}
