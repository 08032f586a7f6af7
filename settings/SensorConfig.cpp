// The coolant-flow sensor, PT100 and ModBus set-up: files and panels.

#include "settings/SensorConfig.h"

#include "bench/ModBus.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb4.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "platform/ui/ui.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

// Holds the settings of the coolant-flow sensor and of two PT100 ranges, and runs a panel for each
// and for the ModBus set-up. For the first two, the opening callback reads an ini file into global
// records and shows them, and the closing callback saves the records. The ModBus panel exchanges
// its values through ReadModBusSettingsFromDll and SaveModBusSettingsToDll instead. A handle above
// 0 means a loaded panel, and Discard sets it back to 0. The fields are atomic one by one, so a
// record as a whole does not change in a single step.
WaterFlowSensorSettings WaterFlow;

// The ranges a missing PT100Config.ini leaves: 0..5 V = 0..200 degC, 1..5 V = 0..150 degC.
PT100Range PT100[2] = {{0.0, 5.0, 0.0, 200.0}, {1.0, 5.0, 0.0, 150.0}};

int hPnl_WaterFlow = 0;
int hPnl_PT100 = 0;
int hPnl_ModBus = 0;

namespace {

constexpr const char* kPanelFile = "vermb4.uir";
constexpr const char* kFlowSection = "WaterFlowSensor";
constexpr const char* kPT100Sections[2] = {"PT100_0_5V", "PT100_1_5V"};
constexpr const char* kPT100Keys[4] = {"minVoltage", "maxVoltage", "minTemp", "maxTemp"};

// The names must agree with those in ReadInductiveWaterFlowSettings and
// SaveInductiveWaterFlowSettings; WaterFlowFileProblem judges a file by this list.
constexpr RequiredKey kFlowKeys[] = {
    {kFlowSection, "TypeIndex"},       {kFlowSection, "Diameter by DipSwitch"},
    {kFlowSection, "Real diameter"},   {kFlowSection, "Range Index"},
    {kFlowSection, "Kfactor fitting"}, {kFlowSection, "Kfactor sensor"},
};
// Each pairing of kPT100Sections with kPT100Keys, written out; a change in those arrays has to be
// made here too.
constexpr RequiredKey kPT100RequiredKeys[] = {
    {"PT100_0_5V", "minVoltage"}, {"PT100_0_5V", "maxVoltage"}, {"PT100_0_5V", "minTemp"},
    {"PT100_0_5V", "maxTemp"},    {"PT100_1_5V", "minVoltage"}, {"PT100_1_5V", "maxVoltage"},
    {"PT100_1_5V", "minTemp"},    {"PT100_1_5V", "maxTemp"},
};

std::atomic<double>* Fields(PT100Range& r, int i) {
    // The order is that of kPT100Keys and of the four controls from kPT100MinVoltage on. The index
    // must be 0 to 3, as it is not checked.
    std::atomic<double>* fields[] = {&r.minVoltage, &r.maxVoltage, &r.minTemp, &r.maxTemp};
    return fields[i];
}

void SetRange(PT100Range& r, double minV, double maxV, double minT, double maxT) {
    r.minVoltage = minV;
    r.maxVoltage = maxV;
    r.minTemp = minT;
    r.maxTemp = maxT;
}

void PT100Defaults() {
    // The same numbers as the initial values of PT100, so the two places have to change together.
    SetRange(PT100[0], 0.0, 5.0, 0.0, 200.0);
    SetRange(PT100[1], 1.0, 5.0, 0.0, 150.0);
}

// A finite number of the file, or the field unchanged.
void Take(const ini::Store& s, const char* section, const char* key, std::atomic<double>& to) {
    double v = 0.0;
    // A missing key, an infinity or a NaN leaves the earlier value, so an incomplete file replaces
    // just what it holds.
    if (s.getDouble(section, key, v) && std::isfinite(v)) to = v;
}
void Take(const ini::Store& s, const char* section, const char* key, std::atomic<int>& to) {
    int v = 0;
    if (s.getInt(section, key, v)) to = v;
}

double Number(int panel, int control) {
    double v = 0.0;
    ui::getCtrlVal(panel, control, v);
    return v;
}

int Index(int panel, int control) {
    int i = 0;
    ui::getCtrlIndex(panel, control, i);
    return i;
}

// An index the ring has, else its first item.
void ShowIndex(int panel, int control, int index) {
    if (ui::setCtrlIndex(panel, control, index) < 0) ui::setCtrlIndex(panel, control, 0);
}

int OpenPanel(int& handle, int number) {
    // A second press of the button gets the panel already loaded, and the caller fills it anew.
    if (handle <= 0) {
        handle = ui::loadPanel(0, kPanelFile, number);
        if (handle <= 0) {
            // A failed load may leave a negative number; 0 is the one value that stands for no
            // panel.
            handle = 0;
            ui::messagePopup("", "Cannot find panel or file to load!");
            return 0;
        }
        ResizePanel(handle, 1);
        ApplyLanguageLabels({.panels = {handle}});
    }
    // Done for a panel already loaded as well; relative file names are resolved from the program's
    // folder from here on.
    fs::setWorkingFolder(fs::programFolder());
    return handle;
}

void Discard(int& handle) {
    if (handle > 0) ui::discardPanel(handle);
    handle = 0;
}

// ---- coolant-flow sensor panel ----

int Calculate_K_Factor(int panel, int, int event, void*, int, int);

int CONFIG_WATERFLOWSENS(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Read at each press, so the panel shows what the file holds now; without a readable file it
    // shows the values in memory.
    ReadInductiveWaterFlowSettings();
    const int p = OpenPanel(hPnl_WaterFlow, kWaterFlowPanel);
    if (p <= 0) return 0;
    ShowIndex(p, kFlowTypeRing, WaterFlow.TypeIndex);
    ui::setCtrlVal(p, kFlowDipDiameter, WaterFlow.DiameterByDipSwitch.load());
    ui::setCtrlVal(p, kFlowRealDiameter, WaterFlow.RealDiameter.load());
    ShowIndex(p, kFlowRangeRing, WaterFlow.RangeIndex);
    ui::setCtrlVal(p, kFlowFittingK, WaterFlow.KfactorFitting.load());
    ui::setCtrlVal(p, kFlowSensorK, WaterFlow.KfactorSensor.load());
    // The diameters' fields dimmed or not as the type wants, K as shown.
    const int type = Index(p, kFlowTypeRing);
    // Type 1 works out K without the diameters, so their fields are dimmed. The type comes from
    // the ring and not from the record, because ShowIndex may have fallen back to the first item.
    ui::setCtrlAttribute(p, kFlowDipDiameter, ui::ATTR_DIMMED, type == 1 ? 1 : 0);
    ui::setCtrlAttribute(p, kFlowRealDiameter, ui::ATTR_DIMMED, type == 1 ? 1 : 0);
    ui::displayPanel(p);
    return 0;
}

int Calculate_K_Factor(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int type = 0;
    ui::getCtrlVal(panel, kFlowTypeRing, type);
    ui::setCtrlAttribute(panel, kFlowDipDiameter, ui::ATTR_DIMMED, type == 1 ? 1 : 0);
    ui::setCtrlAttribute(panel, kFlowRealDiameter, ui::ATTR_DIMMED, type == 1 ? 1 : 0);
    double range = 0.0;
    // This is the value of the chosen item, which type 1 divides by the fitting's factor; the
    // record keeps the item's index instead.
    ui::getCtrlVal(panel, kFlowRangeRing, range);
    // Starts as the factor shown. KFactor leaves it alone when it fails, so the message can name
    // the value that stays.
    double k = Number(panel, kFlowSensorK);
    if (!KFactor(type, Number(panel, kFlowDipDiameter), Number(panel, kFlowRealDiameter),
                 Number(panel, kFlowFittingK), range, k)) {
        ui::messagePopup("Coolant flow sensor",
                         conv::format("The diameters and the fitting's K factor must be above 0: "
                                      "the sensor's K factor stays %g.",
                                      k));
        return 0;
    }
    // Only shown here; it reaches the record and the file when the panel closes.
    ui::setCtrlVal(panel, kFlowSensorK, k);
    return 0;
}

int CLOSE_IND_FLOW_CONFIG(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || hPnl_WaterFlow <= 0) return 0;
    // The factor is stored as shown and not worked out again, so diameters changed without a new
    // calculation do not alter it.
    const double k = Number(panel, kFlowSensorK);
    if (std::isfinite(k)) WaterFlow.KfactorSensor = k;
    WaterFlow.TypeIndex = Index(panel, kFlowTypeRing);
    WaterFlow.RangeIndex = Index(panel, kFlowRangeRing);
    for (auto [control, field] : {std::pair{kFlowDipDiameter, &WaterFlow.DiameterByDipSwitch},
                                  std::pair{kFlowRealDiameter, &WaterFlow.RealDiameter},
                                  std::pair{kFlowFittingK, &WaterFlow.KfactorFitting}}) {
        const double v = Number(panel, control);
        // Zero, negative and non-finite entries are passed over and the old value stays, because
        // KFactor needs all three above 0.
        if (std::isfinite(v) && v > 0.0) *field = v;
    }
    // After a failed save the panel still closes and the new values stay in use in memory.
    if (!SaveInductiveWaterFlowSettings()) ReportNotSaved(kWaterFlowFile);
    Discard(hPnl_WaterFlow);
    return 0;
}

// ---- PT100 panel ----

void ShowPT100(int panel, int index) {
    // The four controls must have consecutive numbers, in the order of Fields.
    for (int i = 0; i < 4; ++i)
        ui::setCtrlVal(panel, kPT100MinVoltage + i, Fields(PT100[index], i)->load());
}

int PT100SETT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const bool read = ReadPT100Settings() == 1;
    const int p = OpenPanel(hPnl_PT100, kPT100Panel);
    if (p <= 0) return 0;
    ui::setCtrlIndex(p, kPT100RangeRing, 0);
    // Without a file both ranges go back to their defaults, including values changed in memory.
    // This comes after the panel has opened, so a failed load does not reset them.
    if (!read) PT100Defaults();
    ShowPT100(p, 0);
    ui::displayPanel(p);
    return 0;
}

int CHANGE_PT100_CONFIGTYPE(int panel, int, int event, void*, int, int) {
    // The fields are filled from memory, so numbers typed for the other range are lost unless
    // SAVE_PT100_CONFIG has stored them first.
    if (event == ui::EVENT_COMMIT) ShowPT100(panel, Index(panel, kPT100RangeRing) == 1 ? 1 : 0);
    return 0;
}

int SAVE_PT100_CONFIG(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Any index other than 1 means the first range, which keeps the subscript inside the array.
    PT100Range& r = PT100[Index(panel, kPT100RangeRing) == 1 ? 1 : 0];
    // Changes memory only; the file is written when the panel closes.
    for (int i = 0; i < 4; ++i)
        *Fields(r, i) = Number(panel, kPT100MinVoltage + i);
    return 0;
}

int CLOSE_PT100_CONFIG(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || hPnl_PT100 <= 0) return 0;
    // Saves both ranges as they are in memory, not what is typed in the fields at that moment.
    if (!SavePT100Settings()) ReportNotSaved(kPT100File);
    Discard(hPnl_PT100);
    return 0;
}

// ---- ModBus panel ----

struct ObjectField {
    int control;
    std::atomic<std::uint16_t>* object;
};
// The controls are counted from kModBusCoolTempObj, so the order here must follow their numbering
// in the panel.
const ObjectField kObjects[] = {
    {kModBusCoolTempObj, &ModBusData.CoolTempObj},
    {kModBusCoolTempObj + 1, &ModBusData.OilTempObj},
    {kModBusCoolTempObj + 2, &ModBusData.OilPressObj},
    {kModBusCoolTempObj + 3, &ModBusData.MAPObj},
    {kModBusCoolTempObj + 4, &ModBusData.IntakeTempObj},
    {kModBusCoolTempObj + 5, &ModBusData.ExhaustTempObj},
};

int MODBUSBUT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int p = OpenPanel(hPnl_ModBus, kModBusPanel);
    if (p <= 0) return 0;
    ReadModBusSettingsFromDll();
    ui::setCtrlVal(p, kModBusVersion, modbus::versionText(ModBusHandle));
    ui::setCtrlVal(p, kModBusEnable, ModBusData.ModBusEnable != 0 ? 1 : 0);
    ui::setCtrlVal(p, kModBusComPort, static_cast<double>(ModBusData.ComPort.load()));
    // Needed before the loop, which shows each object number with the offset added: object 100
    // with offset 1 appears as 101.
    ModBusData.ObjOffset = static_cast<std::uint16_t>(Number(p, kModBusOffset));
    for (const ObjectField& f : kObjects)
        ui::setCtrlVal(p, f.control, static_cast<double>(f.object->load() + ModBusData.ObjOffset));
    ui::displayPanel(p);
    return 0;
}

int ModBusOkCallback(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || hPnl_ModBus <= 0) return 0;
    int enable = 0;
    ui::getCtrlVal(panel, kModBusEnable, enable);
    ModBusData.ModBusEnable = enable != 0 ? 1 : 0;
    ModBusData.ComPort = static_cast<std::uint8_t>(Number(panel, kModBusComPort));
    ModBusData.ObjOffset = static_cast<std::uint16_t>(Number(panel, kModBusOffset));
    for (const ObjectField& f : kObjects)
        *f.object = static_cast<std::uint16_t>(Number(panel, f.control));
    // The settings are handed over before the stop and start, so that communication comes up again
    // with the new values in place.
    SaveModBusSettingsToDll();
    StopModBusComm();
    StartModBusComm();
    Discard(hPnl_ModBus);
    return 0;
}

} // namespace

// Works on a local result and writes k only on success, so a caller can pass in the present factor
// and keep it after a failure.
bool KFactor(int type, double dip, double real, double fitting, double range, double& k) {
    double out = 0.0;
    const auto above0 = [](double v) { return std::isfinite(v) && v > 0.0; };
    switch (type) {
    case 0:
        if (!above0(dip) || !above0(real) || !above0(fitting)) return false;
        // The fitting's factor scaled by the square of the diameters' ratio: 10 with 50 set and
        // 100 real gives 10 * 2500 / 10000 = 2.5.
        out = fitting * dip * dip / (real * real);
        break;
    case 1:
        if (!above0(fitting)) return false;
        // The range loses its decimals first: 1000.9 with a fitting factor of 20 gives 1000 / 20 =
        // 50. A range below 1 gives 0, which is accepted.
        out = std::trunc(range) / fitting;
        break;
    default:
        // Any other type succeeds with a factor of 0.
        break;
    }
    // Catches a range that is not a number, and a quotient that overflows or divides by a square
    // too small to represent.
    if (!std::isfinite(out)) return false;
    k = out;
    return true;
}

void ReadInductiveWaterFlowSettings() {
    ini::Store s;
    // An unreadable file leaves the whole record as it was, and the caller is not told.
    if (!s.readFile(kWaterFlowFile)) return;
    Take(s, kFlowSection, "TypeIndex", WaterFlow.TypeIndex);
    Take(s, kFlowSection, "Diameter by DipSwitch", WaterFlow.DiameterByDipSwitch);
    Take(s, kFlowSection, "Real diameter", WaterFlow.RealDiameter);
    Take(s, kFlowSection, "Range Index", WaterFlow.RangeIndex);
    Take(s, kFlowSection, "Kfactor fitting", WaterFlow.KfactorFitting);
    Take(s, kFlowSection, "Kfactor sensor", WaterFlow.KfactorSensor);
}

bool SaveInductiveWaterFlowSettings() {
    ini::Store s(ini::Order::File);
    s.putInt(kFlowSection, "TypeIndex", WaterFlow.TypeIndex);
    s.putDouble(kFlowSection, "Diameter by DipSwitch", WaterFlow.DiameterByDipSwitch);
    s.putDouble(kFlowSection, "Real diameter", WaterFlow.RealDiameter);
    s.putInt(kFlowSection, "Range Index", WaterFlow.RangeIndex);
    s.putDouble(kFlowSection, "Kfactor fitting", WaterFlow.KfactorFitting);
    s.putDouble(kFlowSection, "Kfactor sensor", WaterFlow.KfactorSensor);
    return s.writeFile(kWaterFlowFile);
}

int ReadPT100Settings() {
    ini::Store s;
    // The result tells only whether the file was read. It is 1 even when keys are absent, and
    // those fields keep their earlier values.
    if (!s.readFile(kPT100File)) return 0;
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 4; ++i)
            Take(s, kPT100Sections[e], kPT100Keys[i], *Fields(PT100[e], i));
    return 1;
}

bool SavePT100Settings() {
    ini::Store s(ini::Order::File);
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 4; ++i)
            s.putDouble(kPT100Sections[e], kPT100Keys[i], Fields(PT100[e], i)->load());
    return s.writeFile(kPT100File);
}

std::string WaterFlowFileProblem(std::string_view bytes, std::string_view) {
    // Judges the bytes alone, without loading them into WaterFlow; the second argument is ignored.
    return IniFileProblem(bytes, kFlowKeys);
}

std::string PT100FileProblem(std::string_view bytes, std::string_view) {
    return IniFileProblem(bytes, kPT100RequiredKeys);
}

void RegisterSensorConfigCallbacks() {
    ui::registerCallback("CONFIG_WATERFLOWSENS", CONFIG_WATERFLOWSENS);
    ui::registerCallback("Calculate_K_Factor", Calculate_K_Factor);
    ui::registerCallback("CLOSE_IND_FLOW_CONFIG", CLOSE_IND_FLOW_CONFIG);
    ui::registerCallback("PT100SETT", PT100SETT);
    ui::registerCallback("CHANGE_PT100_CONFIGTYPE", CHANGE_PT100_CONFIGTYPE);
    ui::registerCallback("SAVE_PT100_CONFIG", SAVE_PT100_CONFIG);
    ui::registerCallback("CLOSE_PT100_CONFIG", CLOSE_PT100_CONFIG);
    ui::registerCallback("MODBUSBUT", MODBUSBUT);
    ui::registerCallback("ModBusOkCallback", ModBusOkCallback);
}

void ResetSensorConfig() {
    ResetRecord(WaterFlow);
    PT100Defaults();
    // The handles are dropped without discarding the panels, so these must already be gone.
    hPnl_WaterFlow = 0;
    hPnl_PT100 = 0;
    hPnl_ModBus = 0;
}
