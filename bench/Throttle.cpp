// The throttle's closed-loop step, the dimming of the test-related main-screen buttons, and the
// calibration of the throttle-position sensor with its popups and stored keys.

#include "bench/Throttle.h"

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

ThrottleData Throttle;

void SetThrottleSetPoint(double percent) {
    Throttle.SetPoint = percent;
}

void SetThrottleManualMode(int on) {
    Throttle.ManualMode = on;
}

char Popup2_title[kThrottleTextSize] = "Throttle calibration";
char Popup2_txt1[kThrottleTextSize] = "Close the throttle completely.";
char Popup2_txt2[kThrottleTextSize] = "Press OK when the throttle is closed.";
char Popup3_title[kThrottleTextSize] = "Throttle calibration";
char Popup3_txt1[kThrottleTextSize] = "Open the throttle fully.";
char Popup3_txt2[kThrottleTextSize] = "Press OK when the throttle is fully open.";
char Popup4_title[kThrottleTextSize] = "Throttle calibration";
char Popup4_txt1[kThrottleTextSize] = "The throttle is calibrated.";
char ThrCalibRefused_title[kThrottleTextSize] = "Throttle calibration refused";
char ThrCalibRefused_txt1[kThrottleTextSize] =
    "Closed and open sensor voltages are less than 0.1 V apart; the old calibration is kept.";

namespace {

// Only the communication thread steps the throttle; the counter is atomic for the tests' sake.
std::atomic<int> controlCalls{0};

// What Dis_EnableButtons last applied; the panel file has them undimmed.
std::atomic<int> buttonsDimmed{0};

// Main-screen buttons that a running automatic test must not be disturbed by.
constexpr int kTestButtons[] = {8, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32};

void ShowMessage(const char* title, const char* text) {
    ui::messagePopup(title, text);
}

void ShowTwoLines(const char* title, const char* line1, const char* line2) {
    char text[2 * kThrottleTextSize + 4];
    std::snprintf(text, sizeof text, "%s\n\n%s", line1, line2);
    ShowMessage(title, text);
}

// The raw sensor volts; a reversed sensor gives none, so the stored value stays.
double RawSensorVolts(double stored) {
    double v = stored;
    GetThrottlepos(&v, 1);
    return v;
}

double ActuatorLimit(double volts) {
    return std::isfinite(volts) ? std::clamp(volts, 0.0, kMaxActuatorVolts) : 0.0;
}

// A calibration changes memory only: the settings dialog's OK stores it with every other
// setting in one rewrite of tolv.cfg, and its Cancel puts the old one back.
void StoreCalibration(double sensorMin, double sensorMax, double ctrlMin, double ctrlMax) {
    Throttle.MinimumValue = sensorMin;
    Throttle.MaximumValue = sensorMax;
    Throttle.CtrlMinVoltage = ctrlMin;
    Throttle.CtrlMaxVoltage = ctrlMax;
}

} // namespace

int ProcessThrottleControl(double setPoint) {
    const int calls = ++controlCalls;
    if (calls == 2) {
        double position = 0.0;
        GetThrottlepos(&position, 0);
        if (Throttle.ControlUnit == 2) {
            // The actuator positions itself: hand it the set point as one prepared word.
            Throttle.SetPoint = setPoint;
            ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
            ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
        } else {
            const double percent = position * 10.0;
            if (percent >= setPoint + kThrottleBand)
                DOLowByte(Throttle.ClosePattern);
            else if (percent <= setPoint - kThrottleBand)
                DOLowByte(Throttle.OpenPattern);
            else
                DOLowByte(Throttle.StopPattern);
            controlCalls = 0;
        }
    }
    if (controlCalls >= 4) controlCalls = 0;
    return 0;
}

void Dis_EnableButtons(int dim) {
    // The tick asks for 0 on every pass under speed control; only a change is applied, so that
    // the buttons other windows dim meanwhile (the recorder's tape buttons) stay as they set them.
    if (buttonsDimmed.exchange(dim) == dim) return;
    for (int control : kTestButtons)
        ui::setCtrlAttribute(vermbpanl, control, ui::ATTR_DIMMED, dim);
}

namespace {

// Queues the actuator's word for a set point; the slider shows it.
bool QueueThrottleSetPoint(double percent) {
    if (Throttle.ControlUnit == 0) return false;
    Throttle.SetPoint = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    ConvertValueToMicroprocessor(kCmdThrottle, 8.0);
    ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
    return true;
}

} // namespace

void SendThrottleAsShown() {
    double percent = 0.0;
    ui::getCtrlVal(vermbpanl, kMainThrottleSlider, percent);
    QueueThrottleSetPoint(percent);
}

void CloseThrottleForExit(double seconds) {
    ui::setCtrlVal(vermbpanl, kMainThrottleSlider, 0.0);
    if (!QueueThrottleSetPoint(0.0)) return;
    const double until = clk::timer() + seconds;
    while (Program.ThrottlePending == 3 && ComStatus == 1 && clk::timer() < until)
        clk::delay(0.01);
}

void ResetThrottleControl() {
    controlCalls = 0;
    buttonsDimmed = 0;
}

void ResetThrottle() {
    ResetRecord(Throttle);
    ResetThrottleControl();
}

void BenamingenThrottCalib() {
    const LanguageText texts[] = {
        LangBuffer("POPUP2_THRCALIB_Title", Popup2_title),
        LangBuffer("POPUP2_THRCALIB_txt1", Popup2_txt1),
        LangBuffer("POPUP2_THRCALIB_txt2", Popup2_txt2),
        LangBuffer("POPUP3_THRCALIB_Title", Popup3_title),
        LangBuffer("POPUP3_THRCALIB_txt1", Popup3_txt1),
        LangBuffer("POPUP3_THRCALIB_txt2", Popup3_txt2),
        LangBuffer("POPUP4_THRCALIB_Title", Popup4_title),
        LangBuffer("POPUP4_THRCALIB_txt1", Popup4_txt1),
        LangBuffer("THRCALIB_REFUSED_Title", ThrCalibRefused_title),
        LangBuffer("THRCALIB_REFUSED_txt1", ThrCalibRefused_txt1),
    };
    FillLabels(kLangLimit109, texts);
}

int CALIBRATETHROTTLE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    BenamingenThrottCalib();
    ShowTwoLines(Popup2_title, Popup2_txt1, Popup2_txt2);
    const double sensorMin = RawSensorVolts(Throttle.MinimumValue);
    const double ctrlMin = ActuatorLimit(Throttle.ControlVoltage);
    ShowTwoLines(Popup3_title, Popup3_txt1, Popup3_txt2);
    const double sensorMax = RawSensorVolts(Throttle.MaximumValue);
    const double ctrlMax = ActuatorLimit(Throttle.ControlVoltage);
    // Equal points would make the position reader divide by zero and blind the protections
    // that read the throttle position.
    if (!(std::fabs(sensorMax - sensorMin) >= kMinThrottleSensorSpan)) {
        ShowMessage(ThrCalibRefused_title, ThrCalibRefused_txt1);
        return 0;
    }
    ShowMessage(Popup4_title, Popup4_txt1);
    StoreCalibration(sensorMin, sensorMax, ctrlMin, ctrlMax);
    SendThrottleControlSettings(0);
    return 0;
}

int DEFAULTTHOTTLE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (RS232onoffA == 1) {
        StoreCalibration(0.02, 4.98, 0.02, 4.98);
        SendThrottleControlSettings(0);
    } else {
        StoreCalibration(3.2, 5.003, Throttle.CtrlMinVoltage, Throttle.CtrlMaxVoltage);
    }
    return 0;
}

double SpeedCountAtDialTop() {
    return Total_Noks * RPMDial / TickRatio();
}

bool WarnIfSpeedWordsReachThrottleWords() {
    const int unit = Throttle.ControlUnit;
    if (unit != 1 && unit != 2) return false;
    const double lowest = unit == 1 ? kAnalogThrottleBase : kActuatorBase;
    const double top = SpeedCountAtDialTop();
    if (!(top >= lowest)) return false;
    const double firstRpm = lowest * TickRatio() / Total_Noks;
    char text[400];
    std::snprintf(text, sizeof text,
                  "\"Noks\" x \"RPMdial\" / \"Ratio Engine/Drum\" gives %.0f speed counts at the "
                  "dial's top; the throttle actuator's words begin at %.0f.\nA speed set point "
                  "from %.0f rpm up would move the throttle instead: lower \"Noks\".",
                  top, lowest, firstRpm);
    ShowMessage("Speed pulses", text);
    return true;
}

void RegisterThrottleCallbacks() {
    ui::registerCallback("CALIBRATETHROTTLE", CALIBRATETHROTTLE);
    ui::registerCallback("DEFAULTTHOTTLE", DEFAULTTHOTTLE);
}
