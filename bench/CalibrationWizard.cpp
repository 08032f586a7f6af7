/*
 * Walks the operator through a load-cell calibration as a small state machine that runs on panel
 * callbacks. Next moves the state on and Calibrate takes the point that belongs to it; each
 * enables the other's button, so the two alternate until the last point is in. One weight runs
 * through states 0, 1, 4, 5 and three weights through 0, 1, 2, 3, 4, 5. A timer refreshes the live
 * volts that Calibrate takes. Points go straight into the shared torque calibration values, so OK
 * has to write them to file and Cancel has to load the stored ones again.
 */
#include "bench/CalibrationWizard.h"

#include "bench/Calibration.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

#include <atomic>

int CalibrationPanel = 0;

// Shown until a language file gives others.
std::string CalStepText[kCalStepTextCount] = {
    "Do not place a weight on the calibration arm.",
    "Press Next to continue.",
    "Place the weight on the calibration arm and enter the torque it stands for.",
    "Press Calibrate when the reading is steady.",
    "Remove the weight from the calibration arm.",
    "Press OK to store the calibration.",
};

namespace {

constexpr const char* kPanelFile = "vermb3.uir";
constexpr const char* kRefusedTitle = "Calibration";

// Moved on by N_ext alone; Calibrate reads it to choose the point but leaves it unchanged.
int state = 0;
double liveVolts = 0.0; // the value shown; Calibrate takes it (with the link off it stays)

// Both arguments index CalStepText and are not checked, so they must lie in 0 to 5.
void ShowLines(int upper, int lower) {
    ui::setCtrlVal(CalibrationPanel, kCalUpperLine, CalStepText[upper]);
    ui::setCtrlVal(CalibrationPanel, kCalLowerLine, CalStepText[lower]);
}

void Dim(int ctrl, bool dimmed) {
    ui::setCtrlAttribute(CalibrationPanel, ctrl, ui::ATTR_DIMMED, dimmed ? 1 : 0);
}

// Any index other than 0 marks three weights, the same reading of Index_Calibration_Set that N_ext
// and Calibrate use. Both buttons are set each time, so exactly one is marked.
void MarkWeights(int index) {
    ui::setCtrlVal(CalibrationPanel, kCalOneWeight, index == 0 ? 1 : 0);
    ui::setCtrlVal(CalibrationPanel, kCalThreeWeights, index == 0 ? 0 : 1);
}

void RestoreMenus() {
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
}

// Zeroing CalibrationPanel lets displayCallibrpan load a new panel next time instead of showing a
// discarded one. The calibration values are not touched; the callers store or reload them.
void CloseWizard() {
    ui::discardPanel(CalibrationPanel);
    CalibrationPanel = 0;
    state = 0;
}

// A weight point must rise above the point before it in volts and in torque: the torque reader
// divides by the volts between two points, and a torque that does not rise gives no slope.
bool PointAccepted(double volts, double torque, double previousVolts, double previousTorque) {
    // The test is written as a negated "at least", so volts that are not a number are refused too.
    // With the previous point at 0.500 V, a reading of 0.505 V is refused and 0.520 V passes.
    if (!(volts >= previousVolts + kMinCalibrationSpan)) {
        ui::messagePopup(kRefusedTitle,
                         conv::format("The load cell reads %.3f V, less than %.3f V above the "
                                      "%.3f V of the previous point.\n"
                                      "The point was not taken: check the weight and the arm, "
                                      "then press Calibrate again.",
                                      volts, kMinCalibrationSpan, previousVolts));
        return false;
    }
    // Equal torque is refused as well. After the zero point the previous torque is 0, so the first
    // weight needs a torque above 0 Nm.
    if (!(torque > previousTorque)) {
        ui::messagePopup(kRefusedTitle,
                         conv::format("The torque of this weight must be larger than the %.2f Nm "
                                      "of the previous point.\n"
                                      "The point was not taken: enter the weight's torque, then "
                                      "press Calibrate again.",
                                      previousTorque));
        return false;
    }
    return true;
}

// Takes the live volts and the torque field as weight point; false when refused.
bool CaptureWeight(std::atomic<double>& volts, std::atomic<double>& torque, int voltsField,
                   int torqueField, int lamp, double previousVolts, double previousTorque) {
    double t = 0.0;
    ui::getCtrlVal(CalibrationPanel, torqueField, t);
    // The test comes before any store: a refused point leaves the calibration values, the volts
    // field and the lamp as they were.
    if (!PointAccepted(liveVolts, t, previousVolts, previousTorque)) return false;
    volts = liveVolts;
    torque = t;
    ui::setCtrlVal(CalibrationPanel, voltsField, liveVolts);
    ui::setCtrlVal(CalibrationPanel, lamp, 1);
    return true;
}

} // namespace

void RegisterCalibrationWizardCallbacks() {
    // The strings are the names by which the panel file refers to its callbacks, so they must
    // match it exactly.
    ui::registerCallback("N_ext", N_ext);
    ui::registerCallback("Calibrate", Calibrate);
    ui::registerCallback("RG_TYPE_OF_CAL", RG_TYPE_OF_CAL);
    ui::registerCallback("TIMER_CALIBRATION", TIMER_CALIBRATION);
    ui::registerCallback("ExitVermCallibration", ExitVermCallibration);
    ui::registerCallback("CancelVermCallibration", CancelVermCallibration);
}

int CalibrationState() {
    return state;
}

void BenamingenCalibratieS() {
    // The pairs are not in array order: "Cal_Next" fills text 1 and "Cal_DontPlaceW" text 0.
    // ShowLines picks texts by index, so each key must keep its own index.
    const LanguageText steps[] = {
        LangBuffer("Cal_Next", CalStepText[1]),       LangBuffer("Cal_DontPlaceW", CalStepText[0]),
        LangBuffer("Cal_PlacWinHol", CalStepText[2]), LangBuffer("Cal_CAL", CalStepText[3]),
        LangBuffer("Cal_RemoveW", CalStepText[4]),    LangBuffer("Cal_PressOk", CalStepText[5]),
    };
    ApplyLanguageLabels({.panels = {CalibrationPanel}, .more = steps, .lineLimit = kLangLimit99});
}

// A second call while the wizard is open only shows the panel again, so the step reached and the
// points taken are kept.
void displayCallibrpan() {
    if (CalibrationPanel != 0) {
        ui::displayPanel(CalibrationPanel);
        return;
    }
    DisableMenubarEddyC(1);
    // CalibrationPanel is set only after a successful load. On failure it stays 0, the menus are
    // given back, and a later call can try again.
    const int panel = ui::loadPanel(0, kPanelFile, kCalPanelNumber);
    if (panel <= 0) {
        RestoreMenus();
        return;
    }
    CalibrationPanel = panel;
    ResizePanel(panel, 1);
    BenamingenCalibratieS();
    Dim(kCalCalibrateButton, true);
    state = 0;
    MarkWeights(Index_Calibration_Set);
    const struct {
        int ctrl;
        double value;
    } stored[] = {{kCalZeroVolts, Nm_zero},
                  {kCalWeight1Volts, NmCalVolts_W1},
                  {kCalWeight1Torque, NmCalibTorque1},
                  {kCalWeight2Volts, NmCalVolts_W2},
                  {kCalWeight2Torque, NmCalibTorque2},
                  {kCalWeight3Volts, NmCalVolts_W3},
                  {kCalWeight3Torque, NmCalibTorque3}};
    for (const auto& s : stored)
        ui::setCtrlVal(panel, s.ctrl, s.value);
    // A fresh panel shows 0 V until its timer's first tick, and Calibrate takes what is shown.
    liveVolts = 0.0;
    ui::setCtrlVal(panel, kCalLiveVolts, liveVolts);
    ui::setCtrlVal(panel, kCalStepIndicator, state);
    ui::displayPanel(panel);
}

// Each step sets the texts, the new state and the torque field to fill in, then falls to the
// shared end, which swaps the buttons. Reaching state 5 returns early instead.
int N_ext(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    switch (state) {
    case 0:
        ShowLines(0, 3);
        state = 1;
        // The number of weights is settled once the run has begun: points taken for one
        // count would otherwise be judged and read as points of the other.
        Dim(kCalOneWeight, true);
        Dim(kCalThreeWeights, true);
        break;
    case 1:
        ShowLines(2, 3);
        // A single weight is kept as point 3, so this path jumps to state 4 and never visits the
        // steps for weights 1 and 2.
        if (Index_Calibration_Set == 0) {
            state = 4;
            Dim(kCalWeight3Torque, false);
        } else {
            state = 2;
            Dim(kCalWeight1Torque, false);
        }
        break;
    case 2:
        ShowLines(2, 3);
        state = 3;
        Dim(kCalWeight2Torque, false);
        break;
    case 3:
        ShowLines(2, 3);
        state = 4;
        Dim(kCalWeight3Torque, false);
        break;
    // The last point is in. Returning here skips the shared end, which would enable Calibrate
    // again; with both buttons dimmed, the run can only be stored or cancelled.
    case 4:
        ShowLines(4, 5);
        Dim(kCalNextButton, true);
        Dim(kCalCalibrateButton, true);
        state = 5;
        Dim(kCalWeight1Torque, true);
        Dim(kCalWeight2Torque, true);
        Dim(kCalWeight3Torque, true);
        ui::setCtrlVal(CalibrationPanel, kCalDoneLamp, 1);
        ui::setCtrlVal(CalibrationPanel, kCalStepIndicator, state);
        return 0;
    default:
        return 0;
    }
    // Each point is taken before the next step: Next waits for Calibrate.
    Dim(kCalNextButton, true);
    Dim(kCalCalibrateButton, false);
    ui::setCtrlVal(CalibrationPanel, kCalStepIndicator, state);
    return 0;
}

// Each weight is judged against the point taken just before it: weight 1 against the zero, weight
// 2 against weight 1, weight 3 against weight 2. The zero has no point before it and is taken as
// it reads.
int Calibrate(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const bool three = Index_Calibration_Set != 0;
    bool taken = false;
    switch (state) {
    case 1:
        Nm_zero = liveVolts;
        ui::setCtrlVal(CalibrationPanel, kCalZeroVolts, liveVolts);
        ui::setCtrlVal(CalibrationPanel, kCalZeroLamp, 1);
        taken = true;
        break;
    case 2:
        taken = CaptureWeight(NmCalVolts_W1, NmCalibTorque1, kCalWeight1Volts, kCalWeight1Torque,
                              kCalWeight1Lamp, Nm_zero, 0.0);
        break;
    case 3:
        taken = CaptureWeight(NmCalVolts_W2, NmCalibTorque2, kCalWeight2Volts, kCalWeight2Torque,
                              kCalWeight2Lamp, NmCalVolts_W1, NmCalibTorque1);
        break;
    case 4:
        // With one weight, the point before is the zero at 0 Nm. Values of weight 2 left from an
        // earlier three-weight calibration must not be used for the comparison.
        taken = CaptureWeight(NmCalVolts_W3, NmCalibTorque3, kCalWeight3Volts, kCalWeight3Torque,
                              kCalWeight3Lamp, three ? NmCalVolts_W2.load() : Nm_zero.load(),
                              three ? NmCalibTorque2.load() : 0.0);
        break;
    default:
        break;
    }
    // After a refusal the state and buttons stay as they are, so the operator can correct the
    // weight or torque and press Calibrate again.
    if (!taken) return 0;
    Dim(kCalNextButton, false);
    Dim(kCalCalibrateButton, true);
    ui::setCtrlVal(CalibrationPanel, kCalUpperLine, "");
    ui::setCtrlVal(CalibrationPanel, kCalLowerLine, CalStepText[1]);
    return 0;
}

int RG_TYPE_OF_CAL(int, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The option clicked is the one marked, whatever the click did to the button itself.
    const int index = control == kCalThreeWeights ? 1 : 0;
    // Takes effect at once in the shared setting, before anything is stored; N_ext reads it when
    // leaving state 1 to choose the path.
    Index_Calibration_Set = index;
    MarkWeights(index);
    // Only the panel's fields for weights 1 and 2 are cleared, as one weight does not use them.
    // The calibration values behind them keep their contents.
    if (index == 0) {
        for (int ctrl : {kCalWeight1Volts, kCalWeight1Torque, kCalWeight2Volts, kCalWeight2Torque})
            ui::setCtrlVal(CalibrationPanel, ctrl, 0.0);
    }
    return 0;
}

int TIMER_CALIBRATION(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    // NmCalibrate smooths from the value it is handed, so liveVolts must persist between ticks.
    NmCalibrate(&liveVolts);
    ui::setCtrlVal(panel, kCalLiveVolts, liveVolts);
    return 0;
}

int ExitVermCallibration(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // A calibration that was not stored stays in the wizard: reloading the file would put the
    // old calibration back without a word.
    if (!WriteCallvalues()) {
        ReportNotSaved(kTorqueCalFile);
        return 0;
    }
    CloseWizard();
    ReadCallvalues();
    RestoreMenus();
    return 0;
}

int CancelVermCallibration(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Reloading matters even when the run was broken off early: the weight count and any captured
    // points are already in the shared values.
    CloseWizard();
    RestoreMenus();
    ReadCallvalues();
    return 0;
}

// Resets the variables only, without discarding a panel as CloseWizard does; the step texts stay
// as last loaded.
void ResetCalibrationWizard() {
    CalibrationPanel = 0;
    state = 0;
    liveVolts = 0.0;
}
