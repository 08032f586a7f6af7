// The software torque controller, the hand-over dialogs, the power-law factor sets with their
// editor and plm.ini.

#include "bench/TorqueControl.h"

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/PIDSettings.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "testprograms/RunningProgram.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

PowerLawFactor Factor1, Factor2, Factor3, Factor4, Factor5, Factor6, Factor7;
std::atomic<double> ActivePowerLawConstant{0.0};
std::atomic<double> ActivePowerLawExponent{0.0};

std::atomic<double> Gewenst_Nm{0.0};
std::atomic<double> NmIntegral{0.0};
std::atomic<double> NmHistory[3] = {};

int PopUpHandle = 0;
int TimeOutCntr = 0;
char TitleTurnPot[84] = " ";
char TurnPotLeft[84] = " ";
char TurnPotRight[84] = " ";

namespace {

std::mutex activeLawMutex;

constexpr const char* kPanelFile = "vermb1.uir";
constexpr const char* kPopupFile = "popups.uir";

// The integral and derivative terms act only on errors inside this range; a larger error means
// a torque that is far off, and only the proportional term acts.
constexpr double kErrorWindow = 5000.0;
constexpr double kMaxVolts = 5.0;
constexpr double kLowTorque = 5.0;      // Nm: below it the brake gets the start voltage
constexpr double kLowSpeed = 400.0;     // rpm: below it the brake gets the start voltage
constexpr double kNoPowerSpeed = 250.0; // rpm: below it no power or stage torque is asked
constexpr double kWattsFactor = 9550.0; // Nm = kW x 9550 / rpm

double FiniteOrZero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// The desired torque of this step, from the set-point input and the active mode. Later sources
// override earlier ones: the engine-load test over constant power over the power law over the set
// point. Anything that is not a number asks for no torque.
double DesiredTorque(double input, int source, double n) {
    double desired = source == 0 ? (5.0 - input) * NmDial / 5.0 : input;
    if (PowerLawModeEnable == 1) {
        double c = 0.0, e = 0.0;
        GetActivePowerLaw(&c, &e);
        desired = c * std::pow(n, e);
    }
    if (PowerControlManual == 1) {
        desired = (input / PK_to_HP_Factor) * kWattsFactor / n;
        if (n < kNoPowerSpeed) desired = 0.0;
    }
    if (double stage = 0.0; TestTorqueSetpoint(&stage)) {
        desired = stage;
        if (n < kNoPowerSpeed) desired = 0.0;
    }
    return FiniteOrZero(desired);
}

// P + I + D of one step; updates the integral. A zero or non-finite divisor gives no output at
// all: the terms would be infinite or not a number, and a NaN integral would never recover.
double PidTerms(double e, double measured, double oldest) {
    const double deler = PID_Nm.Deler;
    if (deler == 0.0 || !std::isfinite(deler)) return 0.0;
    const bool inWindow = e > -kErrorWindow && e < kErrorWindow;

    double p = e * PID_Nm.PFactor / deler;
    if (std::isnan(p)) p = 0.0;

    double i = 0.0;
    if (inWindow) {
        i = NmIntegral + e * PID_Nm.IFactor / deler;
        if (std::isnan(i)) i = NmIntegral;
        i = std::clamp(i, 0.0, kMaxVolts);
    }
    NmIntegral = i;

    double d = 0.0;
    const double tolerance = PID_Nm.Tolerance;
    if (inWindow && (e > tolerance || e < -tolerance)) {
        d = (oldest - measured) * PID_Nm.DFactor / deler;
        d = std::isnan(d) ? 0.0 : std::clamp(d, -kMaxVolts, kMaxVolts);
    }
    return p + i + d;
}

void HideCountdownAndRemove() {
    ui::setCtrlAttribute(PopUpHandle, kHandOverCountdown, ui::ATTR_VISIBLE, 0);
    ui::removePopup(PopUpHandle);
}

// Both dialogs: the operator has 100 x 0.1 s to bring the potentiometer to the end at which the
// new mode leaves the brake released (0 Nm asked, or the dial's top speed), so that the brake does
// not jump when the mode changes.
int HandOverDialog(bool toTorque) {
    double volts = 0.0;
    GetRemotepot(&volts);
    auto waiting = [&] { return toTorque ? volts < 4.75 : volts > 0.2; };

    if (PopUpHandle <= 0 && (toTorque || volts > 0.2)) {
        PopUpHandle = ui::loadPanel(0, kPopupFile, kStatusPanelNumber);
        if (PopUpHandle > 0) {
            ResizePanel(PopUpHandle, 1);
            ApplyLanguageLabels({.panels = {PopUpHandle}});
        } else {
            PopUpHandle = 0;
        }
    }
    ui::setPanelAttribute(PopUpHandle, ui::ATTR_TITLE, TitleTurnPot);
    ui::setCtrlVal(PopUpHandle, kStatusPopupText, toTorque ? TurnPotLeft : TurnPotRight);
    ui::setCtrlAttribute(PopUpHandle, kHandOverCountdown, ui::ATTR_VISIBLE, 1);
    ui::installPopup(PopUpHandle);

    TimeOutCntr = 100;
    while (waiting() && TimeOutCntr > 0) {
        clk::delay(0.1);
        GetRemotepot(&volts);
        --TimeOutCntr;
        ui::processSystemEvents();
        ui::setCtrlVal(PopUpHandle, kHandOverCountdown, TimeOutCntr);
    }
    if (TimeOutCntr != 0) {
        clk::delay(1.0);
        HideCountdownAndRemove();
        return 0;
    }
    std::string timeOut = "Time out !";
    const LanguageText texts[] = {LangBuffer("COMM_TimeOut", timeOut)};
    FillLabels(kLangLimit109, texts);
    ui::setCtrlVal(PopUpHandle, kStatusPopupText, timeOut);
    ui::processSystemEvents();
    clk::delay(1.0);
    HideCountdownAndRemove();
    return 1;
}

int PickFactorSet(int n) {
    if (const PowerLawFactor* f = PowerLawFactorSet(n))
        SetActivePowerLaw(f->Coefficient, f->Exponent);
    return 0;
}

int CloseEditor() {
    if (const int panel = Panel[PanelPowerLawEditor]; panel > 0) ui::discardPanel(panel);
    SetPanelSlot(PanelPowerLawEditor, 0);
    return 0;
}

std::string FactorKey(int n, const char* what) {
    return "Factor " + std::to_string(n) + " " + what;
}

} // namespace

// The panel files bind these names; the menu items of the power popup and the editor's buttons
// are used before anything else of this module has run.
void RegisterTorqueControlCallbacks() {
    ui::registerCallback("FACTOR_1", FACTOR_1);
    ui::registerCallback("FACTOR_2", FACTOR_2);
    ui::registerCallback("FACTOR_3", FACTOR_3);
    ui::registerCallback("FACTOR_4", FACTOR_4);
    ui::registerCallback("FACTOR_5", FACTOR_5);
    ui::registerCallback("FACTOR_6", FACTOR_6);
    ui::registerCallback("FACTOR_7", FACTOR_7);
    ui::registerCallback("EDIT_POWERLAW", EDIT_POWERLAW);
    ui::registerCallback("CANCEL_PLM", CANCEL_PLM);
    ui::registerCallback("CLOSE_EDIT_PLM", CLOSE_EDIT_PLM);
}

// ---- factor sets ----

PowerLawFactor* PowerLawFactorSet(int n) {
    static PowerLawFactor* const sets[] = {&Factor1, &Factor2, &Factor3, &Factor4,
                                           &Factor5, &Factor6, &Factor7};
    return n >= 1 && n <= 7 ? sets[n - 1] : nullptr;
}

void SetActivePowerLaw(double constant, double exponent) {
    std::lock_guard lk(activeLawMutex);
    ActivePowerLawConstant = constant;
    ActivePowerLawExponent = exponent;
}

void GetActivePowerLaw(double* constant, double* exponent) {
    std::lock_guard lk(activeLawMutex);
    *constant = ActivePowerLawConstant;
    *exponent = ActivePowerLawExponent;
}

// ---- the controller ----

void ResetTorqueController() {
    Gewenst_Nm = 0.0;
    NmIntegral = 0.0;
    for (auto& h : NmHistory)
        h = 0.0;
}

void ResetTorqueControl() {
    ResetTorqueController();
    for (int n = 1; n <= 7; ++n)
        ResetRecord(*PowerLawFactorSet(n));
    SetActivePowerLaw(0.0, 0.0);
    PopUpHandle = 0;
    TimeOutCntr = 0;
}

double PID_Nm_regelaar(double setpointInput, double measuredTorque, double* desiredTorque,
                       int source) {
    const double n = Engine.RPMreal;
    // The gains are PID.ini's as start-up read them: the tick never opens a file.
    const double desired = DesiredTorque(setpointInput, source, n);
    Gewenst_Nm = desired;
    if (desiredTorque) *desiredTorque = desired;

    const double measured = FiniteOrZero(measuredTorque);
    const double e = desired - measured;
    double u = PidTerms(e, measured, NmHistory[2]);
    NmHistory[2] = NmHistory[1].load();
    NmHistory[1] = NmHistory[0].load();
    NmHistory[0] = measured;

    const double startVolts = FiniteOrZero(PID_Nm.StartVoltage);
    if (desired < kLowTorque && Program.TesterType != 5) {
        u = startVolts;
        NmIntegral = 0.0;
    }
    // Written so that a NaN term gives 0 V rather than passing both tests.
    if (!(u >= 0.001)) u = 0.0;
    if (u > kMaxVolts) u = kMaxVolts;
    u += startVolts;
    if (n < kLowSpeed) {
        u = startVolts;
        NmIntegral = 0.0;
    }
    return u;
}

// ---- hand-over dialogs ----

int SwitchToNmControl() {
    return HandOverDialog(true);
}

int SwitchBackToRPMControl() {
    return HandOverDialog(false);
}

// ---- power-law menu items and editor ----

int FACTOR_1(int, int, void*, int) {
    return PickFactorSet(1);
}
int FACTOR_2(int, int, void*, int) {
    return PickFactorSet(2);
}
int FACTOR_3(int, int, void*, int) {
    return PickFactorSet(3);
}
int FACTOR_4(int, int, void*, int) {
    return PickFactorSet(4);
}
int FACTOR_5(int, int, void*, int) {
    return PickFactorSet(5);
}
int FACTOR_6(int, int, void*, int) {
    return PickFactorSet(6);
}
int FACTOR_7(int, int, void*, int) {
    return PickFactorSet(7);
}

int EDIT_POWERLAW(int, int, void*, int) {
    LoadPowerLawModeEditor();
    return 0;
}

void LoadPowerLawModeEditor() {
    int panel = Panel[PanelPowerLawEditor];
    if (panel <= 0) {
        panel = ui::loadPanel(0, kPanelFile, kEditorPanel);
        if (panel <= 0) return;
        ApplyLanguageLabels({.panels = {panel}});
        SetPanelSlot(PanelPowerLawEditor, panel);
        ResizePanel(panel, 1);
    }
    ReadPLM_Settings();
    for (int n = 1; n <= 7; ++n) {
        const PowerLawFactor& f = *PowerLawFactorSet(n);
        ui::setCtrlVal(panel, PowerLawExponentControl(n), f.Exponent.load());
        ui::setCtrlVal(panel, PowerLawConstantControl(n), f.Coefficient.load());
    }
    ui::displayPanel(panel);
}

int CANCEL_PLM(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    return CloseEditor();
}

int CLOSE_EDIT_PLM(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int panel = Panel[PanelPowerLawEditor];
    for (int n = 1; n <= 7; ++n) {
        PowerLawFactor& f = *PowerLawFactorSet(n);
        double v = 0.0;
        if (ui::getCtrlVal(panel, PowerLawExponentControl(n), v) >= 0) f.Exponent = v;
        if (ui::getCtrlVal(panel, PowerLawConstantControl(n), v) >= 0) f.Coefficient = v;
    }
    // Unsaved factors keep the editor open, so that the operator can try again or cancel.
    if (SavePLM_Settings() == 0) {
        ReportNotSaved(kPowerLawFile);
        return 0;
    }
    return CloseEditor();
}

// ---- plm.ini ----

int ReadPLM_Settings() {
    ini::Store store;
    // A file cut short still gives the keys it holds.
    if (store.readFile(kPowerLawFile) == ini::Read::Missing) return 1;
    for (int n = 1; n <= 7; ++n) {
        PowerLawFactor& f = *PowerLawFactorSet(n);
        double v = f.Exponent;
        if (store.getDouble(kPowerLawSection, FactorKey(n, "power"), v)) f.Exponent = v;
        v = f.Coefficient;
        if (store.getDouble(kPowerLawSection, FactorKey(n, "constant"), v)) f.Coefficient = v;
    }
    return 1;
}

std::string PowerLawFileProblem(std::string_view bytes, std::string_view) {
    std::vector<std::string> names;
    for (int n = 1; n <= 7; ++n)
        for (const char* what : {"power", "constant"})
            names.push_back(FactorKey(n, what));
    std::vector<RequiredKey> required;
    for (const std::string& key : names)
        required.push_back({kPowerLawSection, key.c_str()});
    return IniFileProblem(bytes, required);
}

int SavePLM_Settings() {
    ini::Store store;
    for (int n = 1; n <= 7; ++n) {
        const PowerLawFactor& f = *PowerLawFactorSet(n);
        store.putDouble(kPowerLawSection, FactorKey(n, "power"), f.Exponent);
        store.putDouble(kPowerLawSection, FactorKey(n, "constant"), f.Coefficient);
    }
    return store.writeFile(kPowerLawFile) ? 1 : 0;
}
