// The settings dialog: one load, one take and one write over the key table, the controls that
// act at once, and Cancel.

#include "settings/ver1sett.h"

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MenuBar.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/TCPLink.h"
#include "bench/Throttle.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb4.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "settings/PasswordFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::atomic<int> GeneralPanelHandle{0};
int panelHandleVermSett = 0;

char TitleCalibrat[20] = "Calibration";
char TxtEnterCalVal[50] = "Enter new calibration value";
char TitleTCP[40] = "Network configuration";
char TxtEnterIP[46] = "Enter IP adress of Server";
char Val[20] = "Cal. value = ";

namespace {

constexpr const char* kPanelFile = "vermb4.uir";
constexpr const char* kTabs[] = {"GEN", "EPR", "GAG", "COM", "SNS", "OPR", "TWR"};
constexpr int kTabCount = static_cast<int>(std::size(kTabs));

// The controls that show no key: pair partners, buttons, indicators and texts.
constexpr SettingsRoleControl kRoleControls[] = {
    {"GEN", kGenReversedThrottle, "partner of the normal-throttle box"},
    {"GEN", kGenCorrStation, "partner of the intake-air correction box"},
    {"GEN", kGenChangePassword, "settings password change"},
    {"GEN", kGenCalibrateThrottle, "throttle calibration"},
    {"GEN", kGenDefaultThrottle, "throttle factory values"},
    {"GEN", kGenReadThrottleBlock, "reads the throttle controller's block"},
    {"GEN", kGenSendThrottleBlock, "sends the throttle controller's block"},
    {"GEN", kGenThrottleLamp, "throttle controller's answer"},
    {"COM", kComServerText, "explains the server address"},
    {"SNS", kSnsFlowConfigButton, "inductive flow sensor settings"},
    {"SNS", kSnsPT100Button, "PT100 settings"},
    {"SNS", kSnsModBusButton, "ModBus settings"},
    {"OPR", kOprInfoBox, "information"},
    {"TWR", kTwrInfoBox, "information"},
};

int pages[kTabCount] = {};

// What a numeric control accepts, from the panel file. The dialog widens the control's own
// range so that the model never silently holds a typed value to it: an out-of-range value is
// refused at OK with the range shown instead.
struct Range {
    double min = 0.0;
    double max = 0.0;
};
std::vector<std::optional<Range>> ranges; // by key table index

// The program as it was before the dialog opened, for Cancel: every variable of the table and
// what the controls acting at once change beside them.
struct Snapshot {
    std::vector<double> numbers;
    std::string ip;
    int openPattern = 0, closePattern = 0, stopPattern = 0, reversed = 0;
};
Snapshot before;

constexpr double kWide = 1e300;

int REVTHROTTLE(int panel, int control, int event, void*, int, int);
int TCPOPTION(int panel, int control, int event, void*, int, int);
int RING_WATERFLOWSENS(int panel, int control, int event, void*, int, int);

bool OnPage(const ConfigKey& k) {
    return k.control > 0 && SettingsPage(k.dialog) > 0;
}

int KindOf(int page, int control) {
    int kind = 0;
    ui::getCtrlAttribute(page, control, ui::ATTR_CTRL_KIND, kind);
    return kind;
}

// Keys whose controls show the variable as it is: opening does not read them.
bool ReadWhenOpening(const ConfigKey& k) {
    const std::string_view name = k.name;
    return name != "Noks" && name != "Throttle Control Unit";
}

void TakeSnapshot() {
    before = {};
    for (const ConfigKey& k : ConfigKeys())
        before.numbers.push_back(k.target.text != nullptr ? 0.0 : k.target.number());
    before.ip = IPBuff;
    before.openPattern = Throttle.OpenPattern;
    before.closePattern = Throttle.ClosePattern;
    before.stopPattern = Throttle.StopPattern;
    before.reversed = Throttle.Reversed;
}

void RestoreSnapshot() {
    const auto keys = ConfigKeys();
    for (std::size_t i = 0; i < keys.size() && i < before.numbers.size(); ++i)
        if (keys[i].target.text == nullptr) keys[i].target.setNumber(before.numbers[i]);
    std::snprintf(IPBuff, sizeof IPBuff, "%s", before.ip.c_str());
    Throttle.OpenPattern = before.openPattern;
    Throttle.ClosePattern = before.closePattern;
    Throttle.StopPattern = before.stopPattern;
    Throttle.Reversed = before.reversed;
}

double Before(std::string_view name) {
    const auto keys = ConfigKeys();
    for (std::size_t i = 0; i < keys.size() && i < before.numbers.size(); ++i)
        if (name == keys[i].name) return before.numbers[i];
    return 0.0;
}

// Step 2 of opening: the dialog's keys from the file, applying nothing.
void LoadDialogKeys() {
    ini::Store store;
    const bool read = ReadConfigFile(store);
    for (const ConfigKey& k : ConfigKeys()) {
        if (!OnPage(k) || !ReadWhenOpening(k)) continue;
        if (k.type == KeyType::Text && !read) k.target.text[0] = '\0';
        if (!read) {
            if (k.dialogDefault) k.target.setNumber(*k.dialogDefault);
            continue;
        }
        const bool absent = !store.hasKey(kConfigSection, k.name);
        ReadConfigKey(store, k);
        if (absent && k.dialogDefault) k.target.setNumber(*k.dialogDefault);
    }
    MaxDuurLog = conv::toInt<long long>(MaxDuurtestLogFileSize * 1000.0 * 1000.0);
}

void SetCaption(int page, int control, const std::string& caption) {
    ui::setCtrlAttribute(page, control, ui::ATTR_LABEL_TEXT, caption);
    ui::setCtrlAttribute(page, control, ui::ATTR_HEIGHT, 20);
    ui::setCtrlAttribute(page, control, ui::ATTR_WIDTH, 100);
}

std::string CalibrationCaption(double value, int decimals) {
    std::string number = conv::format("%.*f", decimals, value);
    if (number.size() > 7) number.resize(7);
    return std::string(Val) + number;
}

// Step 5, the table part: every key's control shows its variable.
void FillDialogControls() {
    const auto keys = ConfigKeys();
    ranges.assign(keys.size(), std::nullopt);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ConfigKey& k = keys[i];
        if (!OnPage(k)) continue;
        const int page = SettingsPage(k.dialog);
        switch (KindOf(page, k.control)) {
        case ui::KIND_NUMERIC: {
            Range r;
            ui::getCtrlAttribute(page, k.control, ui::ATTR_MIN_VALUE, r.min);
            ui::getCtrlAttribute(page, k.control, ui::ATTR_MAX_VALUE, r.max);
            ranges[i] = r;
            ui::setCtrlAttribute(page, k.control, ui::ATTR_MIN_VALUE, -kWide);
            ui::setCtrlAttribute(page, k.control, ui::ATTR_MAX_VALUE, kWide);
            ui::setCtrlVal(page, k.control, k.target.number());
            break;
        }
        case ui::KIND_CHECK_BOX:
            ui::setCtrlVal(page, k.control, k.target.number() != 0.0 ? 1 : 0);
            break;
        case ui::KIND_RING:
            // A value the ring does not list gets an item of its own, so that OK keeps it.
            if (ui::setCtrlVal(page, k.control, k.target.number()) < 0) {
                const double v = k.target.number();
                ui::insertListItem(page, k.control, -1, conv::format("%g", v), v);
                ui::setCtrlVal(page, k.control, v);
            }
            break;
        default: // command buttons show their value in the caption (below)
            break;
        }
    }
}

void ShowFuelCalButton(bool shown) {
    ui::setCtrlAttribute(SettingsPage("SNS"), kSnsFuelCalButton, ui::ATTR_VISIBLE, shown ? 1 : 0);
}

// Step 5, the rules beyond the table.
void FillDialogRules() {
    const int gen = SettingsPage("GEN");
    const int com = SettingsPage("COM");
    const int sns = SettingsPage("SNS");
    if (WeatherStationOnOff == 0) {
        CorFact = 0;
        ui::setCtrlVal(gen, kGenCorrectionRing, 0);
        ui::setCtrlAttribute(gen, kGenCorrectionRing, ui::ATTR_DIMMED, 1);
    }
    ui::setCtrlVal(gen, kGenCorrStation, AuxTempCorr == 1 ? 0 : 1);
    ui::setCtrlVal(gen, kGenReversedThrottle, NormalThrotCommOnOff == 0 ? 1 : 0);
    if (NormalThrotCommOnOff == 0)
        REVTHROTTLE(gen, kGenReversedThrottle, ui::EVENT_COMMIT, nullptr, 0, 0);
    ui::setCtrlAttribute(gen, kGenControlSpeed, ui::ATTR_VISIBLE, Throttle.ControlUnit != 0);
    ui::setCtrlVal(gen, kGenThrottleLamp, 0);
    const int decimals = (Program.TesterType == 5 || Program.TesterType == 6) ? 1 : 0;
    for (int ctrl : {37, 38, 60})
        ui::setCtrlAttribute(vermbpanl, ctrl, ui::ATTR_PRECISION, decimals);
    ui::setCtrlAttribute(com, kComPortA, ui::ATTR_DIMMED, RS232onoffA == 0);
    ui::setCtrlAttribute(com, kComPortB, ui::ATTR_DIMMED, RS232onoffB == 0);
    ui::setCtrlAttribute(com, kComServerButton, ui::ATTR_LABEL_TEXT, std::string(IPBuff));
    TCPOPTION(com, kComTcpRing, ui::EVENT_COMMIT, nullptr, 0, 0);
    ShowFuelCalButton(FuelSensOnOff != 0);
    RING_WATERFLOWSENS(sns, kSnsFlowKindRing, ui::EVENT_COMMIT, nullptr, 0, 0);
    SetCaption(sns, kSnsTorqueCalButton, CalibrationCaption(BrakeWT, 2));
    SetCaption(sns, kSnsFuelCalButton, CalibrationCaption(FuelWT, 1));
}

// A number control's value outside its range, or the first one: its key, else nullptr.
const ConfigKey* OutOfRange(double& value, Range& range) {
    const auto keys = ConfigKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!ranges[i] || !OnPage(keys[i])) continue;
        const int page = SettingsPage(keys[i].dialog);
        double v = 0.0;
        ui::getCtrlVal(page, keys[i].control, v);
        if (std::isfinite(v) && v >= ranges[i]->min && v <= ranges[i]->max) continue;
        value = v;
        range = *ranges[i];
        return &keys[i];
    }
    return nullptr;
}

void ShowRefused(const ConfigKey& k, double value, const Range& range) {
    const int page = SettingsPage(k.dialog);
    for (int t = 0; t < kTabCount; ++t)
        if (pages[t] == page) ui::setCtrlVal(panelHandleVermSett, kSettTab, t);
    ui::setActiveCtrl(page, k.control);
    std::string label;
    ui::getCtrlAttribute(page, k.control, ui::ATTR_LABEL_TEXT, label);
    ui::messagePopup("Value refused",
                     conv::format("%s: %g is outside %g .. %g.\nNothing is saved yet.",
                                  label.c_str(), value, range.min, range.max));
}

// Step 3 of OK: every key's variable from its control.
void TakeDialogControls() {
    for (const ConfigKey& k : ConfigKeys()) {
        if (!OnPage(k)) continue;
        const int page = SettingsPage(k.dialog);
        const int kind = KindOf(page, k.control);
        if (kind == ui::KIND_COMMAND_BUTTON) {
            // The calibration values are taken when answered; the server address is the caption.
            if (k.type != KeyType::Text) continue;
            std::string caption;
            ui::getCtrlAttribute(page, k.control, ui::ATTR_LABEL_TEXT, caption);
            const std::size_t n = std::min(caption.size(), k.target.textMax);
            std::memcpy(k.target.text, caption.data(), n);
            k.target.text[n] = '\0';
            continue;
        }
        double v = 0.0;
        if (ui::getCtrlVal(page, k.control, v) < 0) continue;
        if (kind == ui::KIND_CHECK_BOX) v = v != 0.0 ? 1 : 0;
        k.target.setNumber(v);
    }
    if (WeatherStationOnOff == 0) AllowHumidityPress = 0;
}

bool WriteDialogKeys() {
    return UpdateConfigFile(ini::Order::Sorted, [](ini::Store& s) {
        for (const ConfigKey& k : ConfigKeys())
            if (k.writtenByDialog()) PutConfigKey(s, k);
    });
}

bool PortsChanged() {
    return Before("RS232measurementA") != RS232onoffA || Before("RS232comA") != comportA ||
           Before("RS232measurementB") != RS232onoffB || Before("RS232comB") != comportB;
}

void CloseDialog() {
    ui::discardPanel(panelHandleVermSett);
    panelHandleVermSett = 0;
    GeneralPanelHandle = 0;
    for (int& p : pages)
        p = 0;
    ranges.clear();
    DisableMenubarEddyC(0);
}

void CheckBoxes(int page, std::initializer_list<std::pair<int, int>> values) {
    for (auto [control, value] : values)
        ui::setCtrlVal(page, control, value);
}

void SetThrottleDirection(bool normal) {
    const int gen = SettingsPage("GEN");
    CheckBoxes(gen, {{kGenNormalThrottle, normal ? 1 : 0}, {kGenReversedThrottle, normal ? 0 : 1}});
    ui::setCtrlAttribute(gen, kGenCalibrateThrottle, ui::ATTR_DIMMED, normal ? 0 : 1);
    Throttle.OpenPattern = normal ? 8 : 16;
    Throttle.ClosePattern = normal ? 16 : 8;
    Throttle.StopPattern = 0;
    Throttle.Reversed = normal ? 0 : 1;
}

int IfCommit(int event, void (*action)()) {
    if (event == ui::EVENT_COMMIT) action();
    return 0;
}

int Box(int panel, int control) {
    int v = 0;
    ui::getCtrlVal(panel, control, v);
    return v;
}

// A refused port number returns the control to the port's present one.
void CheckPort(int panel, int control, std::atomic<int>& port, const std::atomic<int>& other) {
    int wanted = 0;
    ui::getCtrlVal(panel, control, wanted);
    if (wanted == 0 || wanted == other) wanted = port;
    ui::setCtrlVal(panel, control, wanted);
    port = wanted;
}

int AskCalibrationValue(int panel, int control, int maxLength, std::atomic<double>& value) {
    std::string answer;
    if (ui::promptPopup(TitleCalibrat, TxtEnterCalVal, maxLength, answer) < 0 || answer.empty())
        return 0;
    double v = 0.0;
    if (!ParseCalibrationValue(answer.c_str(), v)) {
        ui::messagePopup(TitleCalibrat,
                         conv::format("\"%s\" is not a positive number: the calibration value "
                                      "stays %g.",
                                      answer.c_str(), value.load()));
        return 0;
    }
    SetCaption(panel, control, std::string(Val) + answer);
    value = v;
    return 0;
}

void Opened() {
    displayVermSett();
}

} // namespace

int SettingsPage(const char* tab) {
    if (panelHandleVermSett <= 0 || tab == nullptr) return 0;
    for (int t = 0; t < kTabCount; ++t)
        if (std::string_view(tab) == kTabs[t]) return pages[t];
    return 0;
}

std::span<const SettingsRoleControl> SettingsRoleControls() {
    return kRoleControls;
}

bool ParseCalibrationValue(const char* answer, double& value) {
    std::string_view text(answer);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v) || !(v > 0.0)) return false;
    value = v;
    return true;
}

void BenamingenSettings() {
    std::string info[7], advisePress, adviseTemp;
    const char* infoKeys[] = {"SET_OPR_Inftxt1", "SET_OPR_Inftxt2", "SET_OPR_Inftxt3",
                              "SET_OPR_Inftxt4", "SET_OPR_Inftxt5"};
    std::vector<LanguageText> more = {
        LangBuffer("SET_SNS_POPUP_Title", TitleCalibrat),
        LangBuffer("SET_SNS_POPUP_Message", TxtEnterCalVal),
        LangBuffer("SET_COM_POPUP_TitleIPAdres", TitleTCP),
        LangBuffer("SET_COM_POPUP_Message", TxtEnterIP),
        LangBuffer("SET_SNS_CalVal", Val),
        LangBuffer("SET_OPR_AdvisePress", advisePress),
        LangBuffer("SET_TWR_AdviseTemp", adviseTemp),
    };
    for (int i = 0; i < 5; ++i)
        more.push_back(LangBuffer(infoKeys[i], info[i]));
    ApplyLanguageLabels({.panels = {panelHandleVermSett}, .more = more});
    // The information boxes, line by line: a blank line before the second text and the advice.
    int opr = 0, twr = 0;
    ui::getPanelHandleFromTabPage(panelHandleVermSett, kSettTab, 5, opr);
    ui::getPanelHandleFromTabPage(panelHandleVermSett, kSettTab, 6, twr);
    ui::resetTextBox(opr, kOprInfoBox, "");
    ui::resetTextBox(twr, kTwrInfoBox, "");
    for (int i = 0; i < 5; ++i) {
        for (int box : {opr, twr}) {
            if (box == twr && i == 4) continue;
            const int ctrl = box == opr ? kOprInfoBox : kTwrInfoBox;
            if (i == 1) ui::appendTextBoxLine(box, ctrl, "");
            ui::appendTextBoxLine(box, ctrl, info[i]);
        }
    }
    ui::appendTextBoxLine(opr, kOprInfoBox, "");
    ui::appendTextBoxLine(opr, kOprInfoBox, advisePress);
    ui::appendTextBoxLine(twr, kTwrInfoBox, "");
    ui::appendTextBoxLine(twr, kTwrInfoBox, adviseTemp);
}

void displayVermSett() {
    if (panelHandleVermSett > 0) return;
    DisableMenubarEddyC(1);
    TakeSnapshot();
    LoadDialogKeys();
    const int p = ui::loadPanel(0, kPanelFile, kSettingsPanel);
    if (p <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        RestoreSnapshot();
        DisableMenubarEddyC(0);
        SetSettingsForMenubar();
        return;
    }
    panelHandleVermSett = p;
    for (int t = 0; t < kTabCount; ++t)
        ui::getPanelHandleFromTabPage(p, kSettTab, t, pages[t]);
    GeneralPanelHandle = pages[0];
    BenamingenSettings();
    ui::setCtrlAttribute(SettingsPage("SNS"), kSnsTorqueCalButton, ui::ATTR_VISIBLE, 0);
    ShowFuelCalButton(false);
    FillDialogControls();
    FillDialogRules();
    ui::displayPanel(p);
}

int SetPoints(int, int, void*, int) {
    SettingsPasswordCheck(Opened);
    return 0;
}

int CLOSEPROGSETT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || panelHandleVermSett <= 0) return 0;
    double value = 0.0;
    Range range;
    if (const ConfigKey* k = OutOfRange(value, range)) {
        ShowRefused(*k, value, range);
        return 0;
    }
    KW_TOGGLE(vermbpanl, kMainKwButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    TakeDialogControls();
    if (!WriteDialogKeys()) {
        // The dialog stays open with what was typed: OK again once the file can be written,
        // or Cancel.
        ReportNotSaved(kConfigFile, "The settings are");
        return 0;
    }
    const bool portsChanged = PortsChanged();
    const bool portAMoved = Before("RS232comA") != comportA && ComStatus != 0;
    CloseDialog();
    SetSettingsForMenubar();
    SetSettingsFromFile();
    // A port whose setting did not change stays open as it is.
    if (portAMoved) ClosePortController();
    if (portsChanged) EnableDisableLabcrdRS232();
    return 0;
}

int CANCELPROGSETT(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || panelHandleVermSett <= 0) return 0;
    // The throttle calibration and its factory values change memory only (OK stores them with
    // the rest); the controller took their block, so it gets the one in force again.
    const bool resend = Before("Throttle Minimum Value") != Throttle.MinimumValue ||
                        Before("Throttle Maximum Value") != Throttle.MaximumValue ||
                        Before("ThrottleCtrlMinVoltage") != Throttle.CtrlMinVoltage ||
                        Before("ThrottleCtrlMaxVoltage") != Throttle.CtrlMaxVoltage;
    RestoreSnapshot();
    CloseDialog();
    SetSettingsForMenubar();
    if (resend && RS232onoffA == 1) SendThrottleControlSettings(0);
    return 0;
}

namespace {

int REVTHROTTLE(int, int, int event, void*, int, int) {
    return IfCommit(event, [] { SetThrottleDirection(false); });
}

int NORMALTHROTTLE(int, int, int event, void*, int, int) {
    return IfCommit(event, [] { SetThrottleDirection(true); });
}

int CORRTEMPSTATION(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) CheckBoxes(panel, {{kGenCorrStation, 1}, {kGenCorrAux, 0}});
    return 0;
}

int CORRTEMPAUX(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) CheckBoxes(panel, {{kGenCorrStation, 0}, {kGenCorrAux, 1}});
    return 0;
}

int OneBrakeTemp(int panel, int on, int event) {
    if (event != ui::EVENT_COMMIT) return 0;
    for (int c : {kGenEgtBrakeTemp, kGenCoolantBrakeTemp, kGenElekBrakeTemp})
        ui::setCtrlVal(panel, c, c == on ? 1 : 0);
    return 0;
}

int ELEKBRAKETEMP(int panel, int, int event, void*, int, int) {
    return OneBrakeTemp(panel, kGenElekBrakeTemp, event);
}
int COOLBRAKETEMP(int panel, int, int event, void*, int, int) {
    return OneBrakeTemp(panel, kGenCoolantBrakeTemp, event);
}
int EGTBRAKETEMP(int panel, int, int event, void*, int, int) {
    return OneBrakeTemp(panel, kGenEgtBrakeTemp, event);
}

int TCPOPTION(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int role = 0;
    ui::getCtrlVal(panel, kComTcpRing, role);
    const bool client = role == 3;
    if (client) CheckTCPreg();
    ui::setCtrlAttribute(panel, kComServerButton, ui::ATTR_VISIBLE, client);
    ui::setCtrlAttribute(panel, kComServerText, ui::ATTR_VISIBLE, client);
    return 0;
}

int IPADRESBUTTON(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    std::string answer;
    if (ui::promptPopup(TitleTCP, TxtEnterIP, static_cast<int>(kIPBuffLength), answer) < 0)
        return 0;
    if (answer.size() > kIPBuffLength) answer.resize(kIPBuffLength);
    std::snprintf(IPBuff, sizeof IPBuff, "%s", answer.c_str());
    if (!answer.empty()) ui::setCtrlAttribute(panel, control, ui::ATTR_LABEL_TEXT, answer);
    return 0;
}

int RS232ONOFFA(int panel, int control, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT)
        ui::setCtrlAttribute(panel, kComPortA, ui::ATTR_DIMMED, Box(panel, control) == 0);
    return 0;
}

int RS232ONOFFB(int panel, int control, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT)
        ui::setCtrlAttribute(panel, kComPortB, ui::ATTR_DIMMED, Box(panel, control) == 0);
    return 0;
}

int CheckNotComA(int panel, int control, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) CheckPort(panel, control, comportA, comportB);
    return 0;
}

int CheckNotComB(int panel, int control, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) CheckPort(panel, control, comportB, comportA);
    return 0;
}

int RING_WATERFLOWSENS(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int kind = 0;
    ui::getCtrlVal(panel, control, kind);
    ui::setCtrlAttribute(panel, kSnsFlowPulses, ui::ATTR_VISIBLE, kind == 0);
    ui::setCtrlAttribute(panel, kSnsFlowConfigButton, ui::ATTR_VISIBLE, kind != 0);
    return 0;
}

int RING_THROTTLEPOS(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int unit = 0;
    ui::getCtrlVal(panel, control, unit);
    Throttle.ControlUnit = unit;
    return 0;
}

int WEERSTATIONCHECK(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int sns = SettingsPage("SNS");
    const int gen = SettingsPage("GEN");
    const bool station = Box(sns, kSnsWeatherBox) != 0;
    ui::setCtrlAttribute(gen, kGenCorrectionRing, ui::ATTR_DIMMED, station ? 0 : 1);
    if (!station) {
        CorFact = 0;
        ui::setCtrlVal(gen, kGenCorrectionRing, 0);
    }
    AllowHumidityPress = station ? 1 : 0;
    return 0;
}

int RunWeatherStationCheck(int event) {
    if (event == ui::EVENT_COMMIT) WEERSTATIONCHECK(0, 0, ui::EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

int COOLINTEMPCHECK(int, int, int event, void*, int, int) {
    return RunWeatherStationCheck(event);
}
int COOLOUTTEMPCHECK(int, int, int event, void*, int, int) {
    return RunWeatherStationCheck(event);
}
int OLDEXHTEMPCHECK(int, int, int event, void*, int, int) {
    return RunWeatherStationCheck(event);
}

int TORQCALVALUEBUT(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    return AskCalibrationValue(panel, control, 7, BrakeWT);
}

int FUELCALVALUEBUT(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    return AskCalibrationValue(panel, control, 6, FuelWT);
}

int FUELWGHTCHECK(int panel, int control, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ShowFuelCalButton(Box(panel, control) != 0);
    return 0;
}

int EXHAUST2CHECK(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ShowFuelCalButton(false);
    return 0;
}

} // namespace

void RegisterSettingsDialogCallbacks() {
    ui::registerCallback("SetPoints", SetPoints);
    ui::registerCallback("CLOSEPROGSETT", CLOSEPROGSETT);
    ui::registerCallback("CANCELPROGSETT", CANCELPROGSETT);
    ui::registerCallback("REVTHROTTLE", REVTHROTTLE);
    ui::registerCallback("NORMALTHROTTLE", NORMALTHROTTLE);
    ui::registerCallback("CORRTEMPSTATION", CORRTEMPSTATION);
    ui::registerCallback("CORRTEMPAUX", CORRTEMPAUX);
    ui::registerCallback("ELEKBRAKETEMP", ELEKBRAKETEMP);
    ui::registerCallback("COOLBRAKETEMP", COOLBRAKETEMP);
    ui::registerCallback("EGTBRAKETEMP", EGTBRAKETEMP);
    ui::registerCallback("TCPOPTION", TCPOPTION);
    ui::registerCallback("IPADRESBUTTON", IPADRESBUTTON);
    ui::registerCallback("RS232ONOFFA", RS232ONOFFA);
    ui::registerCallback("RS232ONOFFB", RS232ONOFFB);
    ui::registerCallback("CheckNotComA", CheckNotComA);
    ui::registerCallback("CheckNotComB", CheckNotComB);
    ui::registerCallback("RING_WATERFLOWSENS", RING_WATERFLOWSENS);
    ui::registerCallback("RING_THROTTLEPOS", RING_THROTTLEPOS);
    ui::registerCallback("WEERSTATIONCHECK", WEERSTATIONCHECK);
    ui::registerCallback("COOLINTEMPCHECK", COOLINTEMPCHECK);
    ui::registerCallback("COOLOUTTEMPCHECK", COOLOUTTEMPCHECK);
    ui::registerCallback("OLDEXHTEMPCHECK", OLDEXHTEMPCHECK);
    ui::registerCallback("TORQCALVALUEBUT", TORQCALVALUEBUT);
    ui::registerCallback("FUELCALVALUEBUT", FUELCALVALUEBUT);
    ui::registerCallback("FUELWGHTCHECK", FUELWGHTCHECK);
    ui::registerCallback("EXHAUST2CHECK", EXHAUST2CHECK);
}

void ResetSettingsDialog() {
    GeneralPanelHandle = 0;
    panelHandleVermSett = 0;
    for (int& p : pages)
        p = 0;
    ranges.clear();
    before = {};
}
