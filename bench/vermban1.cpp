// Start-up, shut-down, panel scaling and the main screen's language texts.

#include "bench/vermban1.h"

#include "analysis/HumBaro.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "bench/BenchState.h"
#include "bench/BrakeCommand.h"
#include "bench/Calibration.h"
#include "bench/CalibrationWizard.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/MainScreenTexts.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/Modules.h"
#include "bench/PIDSettings.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/TCPLink.h"
#include "bench/Throttle.h"
#include "bench/TorqueControl.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"
#include "settings/PasswordFile.h"
#include "settings/SensorConfig.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveGraph.h"
#include "testprograms/DurationTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kPanelFile = "vermb1.uir";
// Both benches' pump panels carry the flow-unit ring under the same number.
static_assert(kPumpFlowUnitRing == kAltPumpFlowUnitRing);

int PanelInt(int panel, int attr) {
    int v = 0;
    ui::getPanelAttribute(panel, attr, v);
    return v;
}

int CtrlInt(int panel, int ctrl, int attr) {
    int v = 0;
    ui::getCtrlAttribute(panel, ctrl, attr, v);
    return v;
}

// In hydraulic mode the main panel keeps its stored place and height and carries the pump
// panel as a child below control 72.
void LoadHydraulicPanel() {
    ui::setPanelAttribute(vermbpanl, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 0);
    pnlpos.width = PanelInt(vermbpanl, ui::ATTR_WIDTH);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_TOP, pnlpos.top);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_LEFT, pnlpos.left);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_HEIGHT, pnlpos.height + 45);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_WIDTH, pnlpos.width);

    pnlpos.top = CtrlInt(vermbpanl, kMainHydraulicAnchor, ui::ATTR_TOP);
    pnlpos.left = CtrlInt(vermbpanl, kMainHydraulicAnchor, ui::ATTR_LEFT);

    const bool alternative = Hydr.AltBenchSetup == 1;
    const int child =
        ui::loadPanel(vermbpanl, kPanelFile, alternative ? kAltPumpPanelNumber : kPumpPanelNumber);
    if (child <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        Hydr.HydrPanel = 0;
        return;
    }
    Hydr.HydrPanel = child;
    BenamingenHydraulicPanel();
    if (!alternative) Read_Hydraulic_Settings();
    ui::setPanelAttribute(child, ui::ATTR_TOP, pnlpos.top + 60);
    ui::setPanelAttribute(child, ui::ATTR_LEFT, pnlpos.left);
}

// The height the desktop grants for its work area less 40 pixels decides the scale (a task bar
// must not cover the bottom row of buttons); the width follows in the loaded aspect ratio.
void FitMainPanelToScreen() {
    myPanel.Scale = 1.0;
    ui::getScreenSize(Screen.Width, Screen.Height);
    int workWidth = Screen.Width, workHeight = Screen.Height;
    ui::getScreenWorkArea(workWidth, workHeight);
    myPanel.Height = PanelInt(vermbpanl, ui::ATTR_HEIGHT);
    myPanel.Width = PanelInt(vermbpanl, ui::ATTR_WIDTH);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_HEIGHT, workHeight - 40);
    const int granted = PanelInt(vermbpanl, ui::ATTR_HEIGHT);
    if (myPanel.Height > 0) {
        ui::setPanelAttribute(
            vermbpanl, ui::ATTR_WIDTH,
            conv::toInt<int>(static_cast<double>(granted) * myPanel.Width / myPanel.Height));
        myPanel.Scale = static_cast<double>(granted) / myPanel.Height;
    }
    myPanelratio = myPanel.Scale;
    ui::setPanelAttribute(vermbpanl, ui::ATTR_TOP, ui::AUTO_CENTER);
    ui::setPanelAttribute(vermbpanl, ui::ATTR_LEFT, ui::AUTO_CENTER);
}

// The colours of the speed meter's map come from the panel file; the settings give the values.
void ReadSpeedColourRamp() {
    std::vector<ui::ColorMapEntry> entries;
    int above = 0;
    bool interpolate = false;
    if (ui::getColorRamp(vermbpanl, kMainSpeedMeter, entries, above, interpolate) < 0) return;
    for (std::size_t i = 0; i < entries.size() && i < 3; ++i) {
        Program.RpmColorRamp[i].value = entries[i].value;
        Program.RpmColorRamp[i].colour = entries[i].color;
    }
    Program.RpmRampHiColor = above;
    Program.RpmRampInterp = interpolate ? 1 : 0;
}

void ApplyStoredDisplayUnits() {
    if (NM_TO_FTLBS_Factor != 1.0)
        FTLBS_TOGGLE(vermbpanl, kMainFtLbsButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    else
        NM_TOGGLE(vermbpanl, kMainNmButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    if (PK_to_HP_Factor != 1.0)
        PK_TOGGLE(vermbpanl, kMainHpButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    else
        KW_TOGGLE(vermbpanl, kMainKwButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    if (Hydr.HydrPanel > 0)
        ui::setCtrlVal(Hydr.HydrPanel, kPumpFlowUnitRing, HydraulicFlowInGPM.load());
}

void ApplyPT100Defaults() {
    PT100[0].minVoltage = 0.0;
    PT100[0].maxVoltage = 5.0;
    PT100[0].minTemp = 0.0;
    PT100[0].maxTemp = 200.0;
    PT100[1].minVoltage = 1.0;
    PT100[1].maxVoltage = 5.0;
    PT100[1].minTemp = 0.0;
    PT100[1].maxTemp = 150.0;
}

// Lets the front end paint now: start-up blocks the main thread for whole seconds, and the
// logo and the main screen should be seen meanwhile.
void ShowNow(int panel) {
    ui::displayPanel(panel);
    ui::processDrawEvents();
}

// Logo, main screen with its child panels and menu bar, fitting, plot panel.
bool LoadPanels() {
    startuplogohandle = ui::loadPanel(0, kPanelFile, kLogoPanel);
    if (startuplogohandle <= 0) return false;
    ApplyLanguageLabels({.panels = {startuplogohandle}});
    ui::setCtrlVal(startuplogohandle, kLogoStatusText, kProgramVersion);
    PlotLogo(startuplogohandle);
    ShowNow(startuplogohandle);
    clk::delay(1.0);

    // The platform's loops sleep while idle, so there is no sleep policy to choose.
    vermbpanl = ui::loadPanel(0, kPanelFile, kMainPanel);
    if (vermbpanl <= 0) return false;

    // The place and the hydraulic flags are 0 unless the configuration holds them.
    pnlpos = PanelPosition{};
    Hydr.ShowHydraulic = 0;
    Hydr.AltBenchSetup = 0;
    Hydr.HydrPanel = 0;
    ReadSingleSettInt("Panel Settings top", &pnlpos.top);
    ReadSingleSettInt("Panel Settings left", &pnlpos.left);
    ReadSingleSettInt("Panel Settings width", &pnlpos.width);
    ReadSingleSettInt("Panel Settings height", &pnlpos.height);
    ReadSingleSettInt("Show Hydraulic panel", &Hydr.ShowHydraulic);
    ReadSingleSettInt("Show Ostrabundel setup", &Hydr.AltBenchSetup);
    if (Hydr.ShowHydraulic == 1) LoadHydraulicPanel();

    statuspanelhandle = ui::loadPanel(vermbpanl, kPanelFile, kStatusPanel);
    if (statuspanelhandle <= 0) return false;
    if (Hydr.ShowHydraulic == 1)
        ui::displayImageFile(statuspanelhandle, kStatusPicture, "bmp\\flow.ico");

    MainMenuBarHandle = ui::loadMenuBar(vermbpanl, kPanelFile, kMainMenuBar);
    if (MainMenuBarHandle <= 0) return false;
    ui::setPanelAttribute(vermbpanl, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
    FitMainPanelToScreen();
    ResizePanel(statuspanelhandle, 1);

    plotgraphpanl = ui::loadPanel(0, kPanelFile, kPlotPanel);
    return plotgraphpanl > 0;
}

// Texts, settings, the main screen shown, the logo gone.
void PrepareMainScreen() {
    ReadLanguageSett();
    BenamingenHoofdscherm(DefaultLang.get().c_str());
    LanguageChecked();

    DOLowByte(0);
    ReadSpeedColourRamp();
    initVermbank();

    ui::setCtrlAttribute(vermbpanl, kMainPowerSetpoint, ui::ATTR_VISIBLE, 0);
    ui::setCtrlAttribute(vermbpanl, kMainTorqueSetpoint, ui::ATTR_VISIBLE, 0);
    ui::setCtrlAttribute(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE, 1);
    ui::setCtrlAttribute(vermbpanl, kMainOpeningLamp, ui::ATTR_VISIBLE, 1);
    ui::setCtrlAttribute(vermbpanl, kMainClosingLamp, ui::ATTR_VISIBLE, 1);
    ShowNow(vermbpanl);
    if (Hydr.HydrPanel > 0) ShowNow(Hydr.HydrPanel);

    SetSettingsForMenubar();
    ui::discardPanel(startuplogohandle);
    startuplogohandle = 0;
}

// The links, the remaining settings files and the temperature screen.
void OpenLinksAndReadSettings() {
    ResetAllDaqValues();
    TableTestRun = 0;
    AutoTestCVI = 0;

    // The thread (with the tick's timer) runs whether or not port A is used: a TCP client gets
    // its values without a controller, and the tick must run for it.
    StartCommunicationThread();
    EnableDisableLabcrdRS232();

    logcounter = 0;
    HoursMeter.Ticks = 0;
    clk::delay(1.0);

    InitialiseModBusDll();

    double reference = 0.0;
    GetManifoldPressure(&reference);
    InitManifoldPressure = reference;
    reference = 0.0;
    Get1112BCh5(&reference);
    InitManifoldPressureExhaust = reference;

    ReadCallvalues_FF();

    ReadSingleSett("Engine Runtime", &HoursMeter.StoredHours);
    ReadSingleSett("NM_TO_FTLBS_Factor", &NM_TO_FTLBS_Factor);
    ReadSingleSett("PK_to_HP_Factor", &PK_to_HP_Factor);
    ReadSingleSett("HydraulicFlowInGPM", &HydraulicFlowInGPM);
    ApplyStoredDisplayUnits();

    int tcpRole = 0;
    ReadSingleSettInt("TCPonof", &tcpRole);
    // A client's tick runs while it is connected; the link switches it on when it connects.
    if (tcpRole == 3 && Clientconnected == 1) {
        if (const int com = Panel[PanelController]; com > 0)
            ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
    }

    ReadPIDSettings();
    ReadInductiveWaterFlowSettings();

    GraphSet.ScalingMode = 1;
    FuelFlowMeter.Total = 0.0;

    ViewTemperatures1(MainMenuBarHandle, kMenuTemperatures, nullptr, vermbpanl);

    if (ReadPT100Settings() == 0) ApplyPT100Defaults();
}

// Statics are destroyed after VermbankMain returns; a thread still running then would touch
// them. The tick reads the ModBus values, so its thread goes first.
void EndThreads() {
    StopCommunicationThread();
    StopModBusComm();
}

// The settings files beside tolv.cfg, each with its delivered backup and the judgement of its
// reader, and what the operator should do once the delivered copy stands in its place.
struct SettingsFile {
    const char* file;
    const char* backup;
    FileProblem problem;
    const char* advice;
};
const SettingsFile kSettingsFiles[] = {
    {kTorqueCalFile, kTorqueCalBackup, TorqueCalibrationFileProblem,
     "Calibrate the torque load cell before measuring torque."},
    {kFuelCalFile, kFuelCalBackup, FuelCalibrationFileProblem,
     "Calibrate the fuel scale before measuring fuel."},
    {kPIDFile, "pid.bck", PIDFileProblem, "Check the torque controller's settings."},
    {kPowerLawFile, "plm.bck", PowerLawFileProblem, "Check the power-law factors."},
    {"setting2.cfg", "setting2.bck", Setting2FileProblem, ""},
    {kPasswordFile, kPasswordBackup,
     [](std::string_view bytes, std::string_view) { return PasswordFileProblem(bytes); },
     "The settings password is the factory password again until a new one is set."},
    {kWaterFlowFile, kWaterFlowBackup, WaterFlowFileProblem,
     "Check the coolant flow sensor's settings."},
    {kPT100File, kPT100Backup, PT100FileProblem, "Check the PT100 transmitters' settings."},
};

std::string Slashed(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

void TellDamagedFile(const char* title, const std::string& file, const std::string& backup,
                     const DamagedFile& d, const char* advice) {
    if (d.result == FileRepair::Whole) return;
    if (d.result == FileRepair::Restored) {
        ui::messagePopup(title,
                         conv::format("%s cannot be used: %s.\nIt is kept as %s, and the "
                                      "delivered %s has been restored from %s.%s%s",
                                      file.c_str(), d.problem.c_str(), d.keptAs.c_str(),
                                      file.c_str(), backup.c_str(), *advice ? "\n" : "", advice));
        return;
    }
    ui::messagePopup(title,
                     conv::format("%s cannot be used: %s, and the delivered copy could "
                                  "not be restored from %s.\nRestore %s before working "
                                  "with the bench.",
                                  file.c_str(), d.problem.c_str(), backup.c_str(), file.c_str()));
}

void RepairConfigFile() {
    const DamagedFile d = SetAsideDamagedConfigFile();
    switch (d.result) {
    case FileRepair::Whole:
        break;
    case FileRepair::Restored:
        ui::messagePopup("Configuration",
                         conv::format("tolv.cfg cannot be used: %s. It is kept as %s, and the "
                                      "delivered configuration has been restored from tolv.bck: "
                                      "check the settings.",
                                      d.problem.c_str(), d.keptAs.c_str()));
        break;
    case FileRepair::NotRestored:
        ui::messagePopup("Configuration",
                         conv::format("tolv.cfg cannot be used (%s), and the delivered "
                                      "configuration could not be restored from tolv.bck: the "
                                      "program runs on default settings. Restore tolv.cfg before "
                                      "working with the bench.",
                                      d.problem.c_str()));
        break;
    }
    const ConfigCompletion c = CompleteConfigFromBackup();
    if (!c.saved) {
        ReportNotSaved(kConfigFile, "The settings it lacks are");
        return;
    }
    if (c.sections.empty() && !c.cut) return;
    std::string sections;
    for (const std::string& name : c.sections)
        sections += (sections.empty() ? "[" : ", [") + name + "]";
    std::string text = c.cut ? "tolv.cfg ends in the middle of a line, as a file cut short: its "
                               "last line was left out."
                             : "tolv.cfg was incomplete.";
    if (!sections.empty())
        text += " The settings it lacked in " + sections + " have been taken from tolv.bck.";
    text += c.keptAs.empty()
                ? " Check the settings."
                : " The file as it was is kept as " + c.keptAs + ": check the settings.";
    ui::messagePopup("Configuration", text);
}

// What an earlier run or an older installation left: rewrites cut short by a killed program,
// damaged settings files, keys the installation predates. Only once no other instance runs:
// its rewrites would be cut short.
void RepairSettingsFiles() {
    fs::removeStaleRewrites(fs::programFolder());
    RepairConfigFile();
    for (const SettingsFile& f : kSettingsFiles)
        TellDamagedFile("Settings file", f.file, f.backup,
                        SetAsideDamagedFile(f.file, f.backup, f.problem), f.advice);
    for (const char* language : kDeliveredLanguages) {
        const std::string file = Slashed(language);
        const std::string backup = file.substr(0, file.rfind('.')) + ".bck";
        TellDamagedFile("Language file", file, backup,
                        SetAsideDamagedFile(file.c_str(), backup.c_str(), LanguageFileProblem),
                        "Texts changed in it are in the kept file.");
    }
}

// The program cannot run without its main panels: the operator learns which file to install
// again rather than seeing nothing at all.
void ReportPanelFileFailure() {
    // The platform's message names the file first ("vermb1.json: not valid JSON ...").
    ui::messagePopup("Panel file", "The program cannot start: a panel file cannot be loaded.\n"
                                   "panels/" +
                                       ui::lastError() +
                                       "\nInstall the program's panel files again.");
}

} // namespace

int VermbankMain() {
    const std::string folder = fs::programFolder();
    if (!ui::frontEnd()) return -1;
    fs::setWorkingFolder(folder);

    CheckIfConfigFileExist();

    // Held until the run ends; the kernel drops it if the process dies. A lock that cannot be
    // taken at all (a read-only folder) is no sign of another instance.
    fs::InstanceLock instanceLock;
    if (instanceLock.acquire() == fs::InstanceLock::Result::HeldElsewhere) {
        ui::messagePopup("", "Pervalintor program is already active!");
        return 0;
    }
    RepairSettingsFiles();

    // The panels and the menu bar bind their callbacks by name when they load.
    RegisterBenchCallbacks();

    if (!LoadPanels()) {
        ReportPanelFileFailure();
        return -1;
    }
    PrepareMainScreen();
    OpenLinksAndReadSettings();

    ui::runUserInterface();

    EndThreads();
    return 0;
}

void initVermbank() {
    ui::setCtrlAttribute(vermbpanl, kRecPlayback, ui::ATTR_ENABLED, 0);
    SetSettingsFromFile();
    // Both ask for fewer pulses: one message is enough.
    if (!WarnIfSpeedCountOverflows()) WarnIfSpeedWordsReachThrottleWords();
    ReadCallvalues();
}

bool WarnIfSpeedCountOverflows() {
    const double top = SpeedCountAtDialTop();
    if (!(top > kTopSpeedCount)) return false;
    // The controller reports a count above its top as 0: the speed meter and the overspeed
    // protection would see a standing engine from here up.
    const double lastRpm = kTopSpeedCount * TickRatio() / Total_Noks;
    ui::messagePopup("Speed pulses",
                     conv::format("\"Noks\" x \"RPMdial\" / \"Ratio Engine/Drum\" gives %.0f speed "
                                  "counts at the dial's top, more than the controller's %.0f.\n"
                                  "The speed will read 0 above %.0f rpm: lower \"Noks\".",
                                  top, kTopSpeedCount, lastRpm));
    return true;
}

int ExitVermbank(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;

    StopModBusComm();
    if (const int com = Panel[PanelController]; com > 0)
        ui::setCtrlAttribute(com, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    DOLowByte(Throttle.StopPattern);
    // The next run starts with the slider closed: the bench's throttle closes with it.
    CloseThrottleForExit(0.5);
    clk::delay(0.1);
    if (RS232onoffA != 0) {
        ClosePortController();
        clk::delay(0.1);
    }
    clk::delay(2.0);
    if (TCPonof > 1) CheckTCPreg();

    // A run always counts at least one tick. The stored hours are read afresh: the hour-meter
    // panel may have zeroed them meanwhile.
    if (HoursMeter.Ticks < 1) HoursMeter.Ticks = 1;
    double hours = HoursMeter.Ticks / kTicksPerHour;
    double stored = 0.0;
    ReadSingleSett("Engine Runtime", &stored);
    hours += stored;
    HoursMeter.Hours = hours;

    if (Hydr.HydrPanel > 0) {
        double flowUnit = 0.0;
        if (ui::getCtrlVal(Hydr.HydrPanel, kPumpFlowUnitRing, flowUnit) >= 0)
            HydraulicFlowInGPM = flowUnit;
    }
    // One rewrite of the configuration for the four keys rather than four. The links are
    // down by now, so the program ends either way; the operator learns what was not kept.
    if (!UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
            s.putDouble(kConfigSection, "Engine Runtime", hours);
            s.putDouble(kConfigSection, "NM_TO_FTLBS_Factor", NM_TO_FTLBS_Factor);
            s.putDouble(kConfigSection, "PK_to_HP_Factor", PK_to_HP_Factor);
            s.putDouble(kConfigSection, "HydraulicFlowInGPM", HydraulicFlowInGPM);
        }))
        ReportNotSaved(kConfigFile,
                       conv::format("The engine hours (%.2f h) and the display units are", hours));

    ui::quitUserInterface(0);
    return 0;
}

// ---- main menu ----

int QuitVermb1(int, int, void*, int) {
    return ExitVermbank(vermbpanl, kMainQuitButton, ui::EVENT_COMMIT, nullptr, 0, 0);
}

int CalibrateBrake(int, int, void*, int) {
    displayCallibrpan();
    return 0;
}

int PressureHumdity(int, int, void*, int) {
    displayVermAirpHumidityP();
    return 0;
}

// ---- main-screen layout ----

namespace {

// Moves a caption so that its centre lies under the centre of the meter with its label.
void CentreCaptionUnder(int meter, int caption) {
    int top = 0, left = 0, height = 0, width = 0;
    if (ui::getCtrlBoundingRect(vermbpanl, meter, top, left, height, width) < 0) return;
    const int centre = left + width / 2;
    ui::setCtrlAttribute(vermbpanl, caption, ui::ATTR_LEFT,
                         centre - CtrlInt(vermbpanl, caption, ui::ATTR_WIDTH) / 2);
}

} // namespace

void UpdateAfterScreenResize() {
    ui::setCtrlAttribute(vermbpanl, kMainSpeedMeter, ui::ATTR_LABEL_LEFT, ui::AUTO_CENTER);
    ui::setCtrlAttribute(vermbpanl, kMainTorqueMeter, ui::ATTR_LABEL_LEFT, ui::AUTO_CENTER);
    CentreCaptionUnder(kMainTorqueMeter, kMainTorqueCaption);
    ui::setCtrlAttribute(vermbpanl, kMainPowerMeter, ui::ATTR_LABEL_LEFT, ui::AUTO_CENTER);
    CentreCaptionUnder(kMainPowerMeter, kMainPowerCaption);
}

int thePanelCallback(int, int, void*, int, int) {
    ui::processDrawEvents();
    UpdateAfterScreenResize();
    return 0;
}

// ---- logo ----

void PlotLogo(int panel) {
    constexpr int kPoints = 20;
    static constexpr double kTorque[kPoints] = {112.7, 130.7, 132.3, 131.9, 143.0, 137.0, 140.0,
                                                140.0, 139.5, 139.5, 140.1, 136.0, 128.9, 128.5,
                                                130.2, 118.0, 112.8, 109.3, 103.6, 88.9};
    double rpm[kPoints];
    double scaledPower[kPoints]; // drawn x 2.5 so that it shares the torque axis
    for (int i = 0; i < kPoints; ++i) {
        rpm[i] = 1490.0 + 250.0 * i;
        scaledPower[i] = rpm[i] / 60.0 * 6.283185308 * kTorque[i] / 1000.0 * 2.5;
    }
    ui::plotXY(panel, kLogoGraph, rpm, kTorque, kPoints, ui::makeColor(255, 255, 0), ui::LINE_SOLID,
               1);
    ui::plotXY(panel, kLogoGraph, rpm, scaledPower, kPoints, ui::makeColor(255, 0, 0),
               ui::LINE_SOLID, 1);
}

// ---- main-screen texts ----

namespace {

std::vector<std::string> RecorderStates() {
    return {RecIndRealTime, RecIndRecording, RecIndPause, RecIndPlay, RecIndDblSpeed, RecIndNoData};
}

// What the automatic test's status panel names its third reading by: the oil temperature, or
// what the tester type or the alternative bench measure there instead.
std::vector<std::string> ThirdReadingNames() {
    return {StatusOilTemp, StatusExhaustTemp, StatusFluidTemp};
}

// The index of `label` among `names`; a label that is none of them counts as the first.
std::size_t Shown(const std::vector<std::string>& names, const std::string& label) {
    const auto at = std::find(names.begin(), names.end(), label);
    return at == names.end() ? 0 : static_cast<std::size_t>(at - names.begin());
}

} // namespace

void BenamingenHoofdscherm(const char* path) {
    const std::string file = path != nullptr ? path : "";
    // The language choice is read afresh as for every panel, but this filler reads the file it
    // is given: the language menu relabels the screen before it stores the new choice.
    ReadLanguageSett();

    const int m = MainMenuBarHandle;
    // The screen's and the menu's texts have their keys in the panel file; these are the
    // messages shown later.
    const LanguageText buffers[] = {
        LangBuffer("SET_SNS_OilTemp", StatusOilTemp),
        LangBuffer("MAIN_StatExhaustT", StatusExhaustTemp),
        LangBuffer("MAIN_StatFluidTemp", StatusFluidTemp),
        LangBuffer("MAIN_RecIndRealTime", RecIndRealTime),
        LangBuffer("MAIN_RecIndPlayM", RecIndPlay),
        LangBuffer("MAIN_RecIndDblSpeed", RecIndDblSpeed),
        LangBuffer("MAIN_RecIndPause", RecIndPause),
        LangBuffer("MAIN_RecIndRecord", RecIndRecording),
        LangBuffer("MAIN_RecIndNoData", RecIndNoData),
        LangBuffer("MAIN_OpenYourFile", OpenYourFile),
        LangBuffer("MAIN_SaveYourFile", SaveYourFile),
        LangBuffer("MAIN_RecSaveFailed", RecSaveFailed),
        LangBuffer("MAIN_TitleTurnPot", TitleTurnPot),
        LangBuffer("MAIN_TurnPotLeft", TurnPotLeft),
        LangBuffer("MAIN_TurnPotRight", TurnPotRight),
        LangBuffer("MAIN_NoRatio", NoRatioMessage),
        LangBuffer("MAIN_PrintFailed", PrintFailedText),
        LangBuffer("MainM_About", Aboutqvm),
    };

    // The PID item's dimming comes from the configuration and must survive the relabelling.
    int pidDimmed = 0;
    const bool pidKnown =
        ui::getMenuBarAttribute(m, kMenuPID, ui::ATTR_MENU_DIMMED, pidDimmed) >= 0;
    // The recorder's state on the index display's label comes out of a state buffer: the
    // buffers take the language, and the label follows, at start-up as at a switch. A label
    // that is none of them is the panel file's own, shown before any state: real time.
    std::string label;
    ui::getCtrlAttribute(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT, label);
    const std::vector<std::string> before = RecorderStates();
    const std::size_t shown = Shown(before, label);
    std::string third;
    ui::getCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_LABEL_TEXT, third);
    const std::size_t thirdShown = Shown(ThirdReadingNames(), third);
    // The main screen's own windows follow it: its child panels, the print copy of the curve,
    // and the small windows of its menu and buttons while they are open (a closed one adds
    // nothing).
    const std::vector<int> panels = {vermbpanl,
                                     statuspanelhandle,
                                     plotgraphpanl,
                                     Panel[PanelHourMeter],
                                     Panel[PanelPowerLawEditor],
                                     Panel[PanelGraphSettings],
                                     Panel[PanelEngineRpmLambda]};
    ApplyLanguageLabels(
        file, {.panels = panels, .menuBars = {m}, .more = buffers, .lineLimit = kLangLimit82});
    if (pidKnown) ui::setMenuBarAttribute(m, kMenuPID, ui::ATTR_MENU_DIMMED, pidDimmed);
    const std::vector<std::string> after = RecorderStates();
    ui::setCtrlAttribute(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT, after[shown]);
    ui::setCtrlAttribute(statuspanelhandle, kStatusOilOrExhaust, ui::ATTR_LABEL_TEXT,
                         ThirdReadingNames()[thirdShown]);
}

void RegisterStartUpCallbacks() {
    ui::registerCallback("ExitVermbank", ExitVermbank);
    ui::registerCallback("thePanelCallback", thePanelCallback);
    ui::registerCallback("QuitVermb1", QuitVermb1);
    ui::registerCallback("CalibrateBrake", CalibrateBrake);
    ui::registerCallback("PressureHumdity", PressureHumdity);
}
