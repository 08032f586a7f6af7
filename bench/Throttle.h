#pragma once
// The throttle: the actuator's record (sensor calibration, actuator kind and limits, the command
// patterns derived from the configuration, the live set point), the closed-loop step that brings
// the throttle to a set point, and the two-point calibration of the position sensor. The main
// thread (settings, calibration, operator) and the communication thread (tick, controller link)
// both touch the record, so every field is atomic.

#include <atomic>
#include <cstddef>

struct ThrottleData {
    std::atomic<double> MinimumValue{0.0};   // sensor volts, throttle closed
    std::atomic<double> MaximumValue{0.0};   // sensor volts, throttle fully open
    std::atomic<int> OpenPattern{0};         // digital-output pattern that opens: 8 (16 reversed)
    std::atomic<int> ClosePattern{0};        // pattern that closes: 16 (8 reversed)
    std::atomic<int> StopPattern{0};         // pattern that stops the motor: 0
    std::atomic<int> Reversed{0};            // 1 when the throttle command is reversed
    std::atomic<int> ControlUnit{0};         // 0 motor pulses, 1 analog, 2 controller-driven
    std::atomic<int> UPEnables{0};           // enables byte of the controller-driven actuator
    std::atomic<int> UPDeadBand{0};          // its dead band
    std::atomic<double> SetPoint{0.0};       // set point, 0..100 %
    std::atomic<double> ControlVoltage{0.0}; // actuator volts last computed from SetPoint
    std::atomic<int> ManualMode{0};          // 1 while the operator drives the throttle by hand
    std::atomic<double> CtrlMinVoltage{0.0}; // actuator volts, closed
    std::atomic<double> CtrlMaxVoltage{0.0}; // actuator volts, fully open
    std::atomic<int> UPCtrlMinValue{0};      // minimum word of the controller-driven actuator
    std::atomic<int> UPCtrlMaxValue{0};      // maximum word
    std::atomic<int> SentFlag{0};            // 1 once the link has sent a throttle word
    std::atomic<int> PendingFlag{0};         // cleared by the link at the same moment
    std::atomic<double> ControlSpeed{0.0};   // percent per open/close pulse (0.5 used when <= 0)
};

// Filled from tolv.cfg by the configuration (bench/ConfigSettings.cpp).
extern ThrottleData Throttle;

// The throttle's set point (percent) as the operator, the protections or a pulse of the motor
// leave it.
void SetThrottleSetPoint(double percent);
// 1 while the operator drives the throttle by hand.
void SetThrottleManualMode(int on);

// ---- closed-loop step ----

// Half width of the band around the set point in which the motor stops, percent.
constexpr double kThrottleBand = 3.0;
// One step towards the set point (percent) on every second call (every fourth call with the
// controller-driven actuator, which positions itself). Returns 0.
int ProcessThrottleControl(double setPoint);
// Dims (1) or undims (0) the main-screen buttons a running test must not be disturbed by; a
// request that repeats the last one changes nothing.
void Dis_EnableButtons(int dim);
// The call counter of ProcessThrottleControl and the buttons' last state back to program start
// (tests).
void ResetThrottleControl();

// ---- the bench and the screen agree ----

// Sends the throttle that the main screen's slider shows (closed at start-up), once the
// controller has identified itself: an earlier run may have left the bench's throttle open,
// and no word would go out before the slider moves. A throttle motor has no position to be
// sent, so nothing goes out for it.
void SendThrottleAsShown();
// At exit: closes the throttle and waits until a poll has taken the word, at most `seconds`.
void CloseThrottleForExit(double seconds);

// ---- set-up ----

// The highest speed count the controller reports as a speed; above it the count reads 0.
constexpr double kTopSpeedCount = 65000.0;
// The speed count at the speed dial's top: "Noks" x "RPMdial" / "Ratio Engine/Drum".
double SpeedCountAtDialTop();

// The controller tells an actuator's throttle words from speed set points by value alone: with
// actuator kind 1 (31000 and up) or 2 (35001 and up) the speed words must stay below them up to
// the dial's top, or a speed request opens the throttle. Tells the operator when they do not
// (start-up); true when it warned.
bool WarnIfSpeedWordsReachThrottleWords();

// ---- sensor calibration ----

// The popup texts, filled from the language file by BenamingenThrottCalib (main thread).
constexpr std::size_t kThrottleTextSize = 110;
extern char Popup2_title[kThrottleTextSize];
extern char Popup2_txt1[kThrottleTextSize];
extern char Popup2_txt2[kThrottleTextSize];
extern char Popup3_title[kThrottleTextSize];
extern char Popup3_txt1[kThrottleTextSize];
extern char Popup3_txt2[kThrottleTextSize];
extern char Popup4_title[kThrottleTextSize];
extern char Popup4_txt1[kThrottleTextSize];
extern char ThrCalibRefused_title[kThrottleTextSize];
extern char ThrCalibRefused_txt1[kThrottleTextSize];

// Closed and open sensor volts closer than this cannot be told apart: the position reader
// would divide by (almost) nothing.
constexpr double kMinThrottleSensorSpan = 0.1;
// The actuator takes 0..5 V; a stored limit outside it gives words outside the actuator's range.
constexpr double kMaxActuatorVolts = 5.0;

void BenamingenThrottCalib();
// Two-point calibration (commit): closed, then fully open, then the actuator's settings block.
// Both change memory only; the settings dialog's OK stores them.
int CALIBRATETHROTTLE(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Factory calibration values (commit).
int DEFAULTTHOTTLE(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// The throttle record and the control state back to their start-up values.
void ResetThrottle();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterThrottleCallbacks();
