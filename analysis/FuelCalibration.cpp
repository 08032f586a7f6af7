// The fuel-scale calibration wizard, on the main thread.

#include "analysis/FuelCalibration.h"

#include "analysis/fuelcon.h"
#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/fuelcons.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

// Walks the operator through one fuel-scale reading with the empty tank and one with the
// calibration weight, and turns the two into a zero and a gain. The Next callback advances
// FuelCalStep and decides which button is live, while the Calibrate callback stores the reading
// that belongs to the current step. At step 5 ComputeGain accepts or refuses the pair.
// ExitFuelCalibration copies the setting controls to memory and writes them out before the panel
// is discarded. A panelFuelCalibration of 0 means the wizard is closed.
int panelFuelCalibration = 0;
// The step that the next press of Next will carry out, so it is one ahead of what the screen
// shows.
int FuelCalStep = 1;
// Readings of the current run; they reach NmPlainMin_FF and NmMinMax_FF once ComputeGain accepts
// them.
double FuelZeroReading = 0.0;
double FuelSpanReading = 0.0;
// The distance between the two readings, not the upper one: ShowCalibration adds the zero back to
// show the span reading.
std::atomic<double> NmMinMax_FF{0.0};

// Shown until a language file gives others.
std::string FuelCalStepText[kFuelCalStepTexts] = {
    "Do not put anything on the scale but the empty tank.",
    "Press Next to continue.",
    "Press Calibrate when the reading is steady.",
    "Place the calibration weight on the scale.",
    "Remove the calibration weight from the scale.",
    "Press OK to store the calibration.",
};

namespace {

constexpr const char* kPanelFile = "fuelcons.uir";
constexpr const char* kTitle = "Fuel-scale calibration";
constexpr const char* kPictures[3] = {"bmp\\FuelC001.bmp", "bmp\\FuelC002.bmp",
                                      "bmp\\FuelC003.bmp"};
// Indexes FuelCalStepText, so the order here must match the order of the texts there.
enum StepText { kDont, kNext, kCal, kPlace, kRemove, kPressOk };

int pictures[3] = {};
bool zeroTaken = false; // a zero reading of this run
bool spanTaken = false; // a span reading of this run

void Dim(int ctrl, bool dimmed) {
    ui::setCtrlAttribute(panelFuelCalibration, ctrl, ui::ATTR_DIMMED, dimmed ? 1 : 0);
}

void ShowTexts(int instruction, int hint) {
    ui::setCtrlVal(panelFuelCalibration, kFcalInstruction, FuelCalStepText[instruction]);
    ui::setCtrlVal(panelFuelCalibration, kFcalHint, FuelCalStepText[hint]);
}

// n counts from 1. The canvas is cleared first, so a picture that was not loaded leaves it blank
// instead of showing the previous step's.
void ShowPicture(int n) {
    const int p = panelFuelCalibration;
    ui::canvasClear(p, kFcalPicture);
    if (pictures[n - 1] > 0) ui::canvasDrawBitmap(p, kFcalPicture, pictures[n - 1], {0, 0});
}

void ShowCalibration() {
    const int p = panelFuelCalibration;
    ui::setCtrlVal(p, kFcalZeroReading, NmPlainMin_FF.load());
    ui::setCtrlVal(p, kFcalSpanReading, NmPlainMin_FF + NmMinMax_FF);
    ui::setCtrlVal(p, kFcalGain, ampli_fact_FF.load());
}

void MenusDimmed(int dim) {
    const int bar = panelFuelMNUbar;
    if (bar == 0) return;
    for (int menu : {kFuelMenuFile, kFuelMenuSettings})
        ui::setMenuBarAttribute(bar, menu, ui::ATTR_MENU_DIMMED, dim);
}

// Handles go back to 0 as they are released, so a second call, or one with the wizard closed,
// releases nothing twice.
void DiscardWizard() {
    for (int& b : pictures)
        if (b > 0) ui::discardBitmap(b), b = 0;
    if (panelFuelCalibration != 0) ui::discardPanel(panelFuelCalibration);
    panelFuelCalibration = 0;
    FuelCalStep = 1;
    zeroTaken = spanTaken = false;
}

// One row ties a control to its setting. Exactly one of the two pointers is set: the loops test
// `real` and otherwise dereference `whole` unchecked.
struct Setting {
    int ctrl;
    std::atomic<double>* real;
    std::atomic<int>* whole;
};
const Setting kSettings[] = {
    {kFcalUseSoftware, nullptr, &SoftFuelCal.UseSoftwareCalibration},
    {kFcalExtVolt, &SoftFuelCal.ExtVolt, nullptr},
    {kFcalZeroVolt, &SoftFuelCal.ZeroVolt, nullptr},
    {kFcalAmplifier, &SoftFuelCal.AmplifierValue, nullptr},
    {kFcalCellRange, &SoftFuelCal.LoadcellRangeKg, nullptr},
    {kFcalCellSensitivity, &SoftFuelCal.LoadcellSensitivity, nullptr},
    {kFcalTankWeight, &SoftFuelCal.FuelTankWeightInGrams, nullptr},
    {kFcalFiltering, nullptr, &SoftFuelCal.UseFiltering},
    {kFcalUseFlow, nullptr, &FuelFlowMeter.UseFlowSensor},
    {kFcalZeroFreq, &FuelFlowMeter.ZeroFreq, nullptr},
    {kFcalPulses, &FuelFlowMeter.ImpulsesPerLiter, nullptr},
};

void ShowSettings() {
    const int p = panelFuelCalibration;
    for (const Setting& s : kSettings) {
        if (s.real != nullptr)
            ui::setCtrlVal(p, s.ctrl, s.real->load());
        else
            ui::setCtrlVal(p, s.ctrl, s.whole->load() != 0 ? 1 : 0);
    }
    ui::setCtrlIndex(p, kFcalFuelType, FuelFlowMeter.FuelTypeIndex);
}

void ReadSettingsBack() {
    const int p = panelFuelCalibration;
    for (const Setting& s : kSettings) {
        if (s.real != nullptr) {
            // Starts from the stored value, so a control that hands nothing back leaves its
            // setting unchanged.
            double v = s.real->load();
            ui::getCtrlVal(p, s.ctrl, v);
            *s.real = v;
        } else {
            int v = s.whole->load();
            ui::getCtrlVal(p, s.ctrl, v);
            *s.whole = v;
        }
    }
    int index = 0;
    if (ui::getCtrlIndex(p, kFcalFuelType, index) >= 0 && index >= 0) {
        double density = 0.0;
        // Index and density are stored together, and only when both were read, so the density
        // always belongs to the selected fuel.
        if (ui::getValueFromIndex(p, kFcalFuelType, index, density) >= 0) {
            FuelFlowMeter.DensityFuel = density;
            FuelFlowMeter.FuelTypeIndex = index;
        }
    }
}

// Step 5: the gain from this run's two readings, or the previous calibration kept with the
// reason, and the operator back at the span step to try again.
bool ComputeGain() {
    const double span = FuelSpanReading - FuelZeroReading;
    std::string refusal;
    if (!zeroTaken || !spanTaken)
        refusal = "The zero and the span reading were not both taken.";
    else if (!(FuelWT > 0.0))
        refusal =
            "No calibration weight is set: enter it in the configuration (\"FuelWT\", grams).";
    else if (!(span >= kMinFuelSpan))
        refusal = conv::format("The scale reads %.2f with the weight and %.2f without: less than "
                               "%.2f apart.\nCheck that the weight stands on the scale, then "
                               "press Calibrate again.",
                               FuelSpanReading, FuelZeroReading, kMinFuelSpan);
    if (!refusal.empty()) {
        ui::messagePopup(kTitle, refusal + "\nThe previous calibration is kept.");
        return false;
    }
    NmPlainMin_FF = FuelZeroReading;
    NmMinMax_FF = span;
    // Grams per unit of reading: with 500 g, a zero of 120 and a span reading of 370, the span is
    // 250 and the gain 2.0.
    ampli_fact_FF = FuelWT / span;
    ShowCalibration();
    return true;
}

} // namespace

bool FFCalibrate(double* reading) {
    // On failure `reading` is left untouched, so callers must check the result before using it.
    if (RS232onoffA != 1 || PICLink.state() != LinkState::Online) return false;
    *reading = Daq2.FuelScaleVolts * 100.0;
    return true;
}

void BenamingenCalibratieF() {
    const LanguageText steps[] = {
        LangBuffer("Fcal_Dont", FuelCalStepText[kDont]),
        LangBuffer("Fcal_Next", FuelCalStepText[kNext]),
        LangBuffer("Fcal_CAL", FuelCalStepText[kCal]),
        LangBuffer("Fcal_Place", FuelCalStepText[kPlace]),
        LangBuffer("Fcal_Remove", FuelCalStepText[kRemove]),
        LangBuffer("Fcal_PressOk", FuelCalStepText[kPressOk]),
    };
    ApplyLanguageLabels(
        {.panels = {panelFuelCalibration}, .more = steps, .lineLimit = kLangLimit109});
}

void displayFuelCalibration() {
    // Calling this with the wizard already open keeps its step and readings; they start afresh
    // only with a newly loaded panel.
    if (panelFuelCalibration == 0) {
        const int panel = ui::loadPanel(0, kPanelFile, kFuelCalPanelNumber);
        if (panel <= 0) return;
        panelFuelCalibration = panel;
        ResizePanel(panel, 1);
        FuelCalStep = 1;
        zeroTaken = spanTaken = false;
    }
    BenamingenCalibratieF();
    ui::displayPanel(panelFuelCalibration);
    MenusDimmed(1);
    for (int k = 0; k < 3; ++k) {
        // The panel may have been open already, so the old bitmap is released before its handle is
        // overwritten.
        if (pictures[k] > 0) ui::discardBitmap(pictures[k]);
        pictures[k] = 0;
        ui::getBitmapFromFile(kPictures[k], pictures[k]);
    }
    ShowSettings();
    ShowCalibration();
}

int FuelCalibratieN_ext(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    switch (FuelCalStep) {
    case 1:
        ShowTexts(kDont, kNext);
        ShowPicture(1);
        break;
    case 2:
        ShowTexts(kCal, kNext);
        // Next stays dimmed until Fuel_Calibrate has stored a reading, which keeps the operator
        // from passing this step without one.
        Dim(kFcalNext, true);
        Dim(kFcalCalibrate, false);
        break;
    case 3:
        ShowTexts(kPlace, kNext);
        Dim(kFcalNext, false);
        Dim(kFcalCalibrate, true);
        ShowPicture(2);
        break;
    case 4:
        ShowTexts(kCal, kNext);
        Dim(kFcalNext, true);
        Dim(kFcalCalibrate, false);
        ShowPicture(3);
        break;
    case 5:
        if (!ComputeGain()) {
            // Back on the span step: Calibrate takes the span again.
            spanTaken = false;
            ShowTexts(kPlace, kCal);
            Dim(kFcalNext, true);
            Dim(kFcalCalibrate, false);
            // Returns before the increment: the step stays 5, where Fuel_Calibrate takes the span
            // again. The zero reading is kept, so only the weighing is repeated.
            return 0;
        }
        ShowTexts(kRemove, kPressOk);
        Dim(kFcalNext, true);
        Dim(kFcalCalibrate, true);
        ShowPicture(1);
        break;
    default:
        break;
    }
    ++FuelCalStep;
    return 0;
}

int Fuel_Calibrate(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    double reading = 0.0;
    if (!FFCalibrate(&reading)) {
        ui::messagePopup(kTitle, "There is no reading from the scale: the controller link is "
                                 "off or does not answer.\nCheck the link, then press Calibrate "
                                 "again.");
        return 0;
    }
    // The zero belongs to 3, not 2, because the press of Next that enabled Calibrate has already
    // advanced the step. The span belongs to 5 for the same reason.
    if (FuelCalStep == 3) {
        FuelZeroReading = reading;
        zeroTaken = true;
        ui::setCtrlVal(panelFuelCalibration, kFcalZeroReading, reading);
    } else if (FuelCalStep == 5) {
        FuelSpanReading = reading;
        spanTaken = true;
        ui::setCtrlVal(panelFuelCalibration, kFcalSpanReading, reading);
    } else {
        return 0;
    }
    Dim(kFcalNext, false);
    return 0;
}

int CHECKBOX_USE_FLOW(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int on = 0;
    ui::getCtrlVal(panel, control, on);
    FuelFlowMeter.UseFlowSensor = on;
    if (on == 1) {
        SoftFuelCal.UseSoftwareCalibration = 0;
        // The control has to be cleared along with the setting, since ReadSettingsBack would
        // otherwise copy the old tick back on exit. Switching the flow sensor off does not restore
        // software calibration.
        ui::setCtrlVal(panel, kFcalUseSoftware, 0);
    }
    return 0;
}

// Stores what is in memory: the gain of this run when step 5 accepted it, else the calibration
// the wizard found. A zero reading alone never reaches the file.
int ExitFuelCalibration(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    MenusDimmed(0);
    // Must come before DiscardWizard, because the values are read from the panel's controls, and
    // before the write, so that the file receives them.
    ReadSettingsBack();
    WriteCallvalues_FF();
    ReadCallvalues_FF();
    DiscardWizard();
    return 0;
}

// Skips ReadSettingsBack and the write, so numbers typed into the setting controls go with the
// panel.
int CancelFuelCalibration(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    MenusDimmed(0);
    DiscardWizard();
    return 0;
}

void CloseFuelCalibration() {
    DiscardWizard();
}

void RegisterFuelCalibrationCallbacks() {
    ui::registerCallback("FuelCalibratieN_ext", FuelCalibratieN_ext);
    ui::registerCallback("Fuel_Calibrate", Fuel_Calibrate);
    ui::registerCallback("ExitFuelCalibration", ExitFuelCalibration);
    ui::registerCallback("CancelFuelCalibration", CancelFuelCalibration);
    ui::registerCallback("CHECKBOX_USE_FLOW", CHECKBOX_USE_FLOW);
}

// Only forgets the handles: unlike DiscardWizard it releases no panel or bitmap. The accepted zero
// and gain, NmPlainMin_FF and ampli_fact_FF, are not touched here.
void ResetFuelCalibration() {
    panelFuelCalibration = 0;
    FuelCalStep = 1;
    FuelZeroReading = 0.0;
    FuelSpanReading = 0.0;
    NmMinMax_FF = 0.0;
    for (int& b : pictures)
        b = 0;
    zeroTaken = spanTaken = false;
}
