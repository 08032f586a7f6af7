#pragma once
// The throttle actuator's record: sensor calibration, actuator kind and limits, the command
// patterns derived from the configuration, and the live set point. The main thread (settings,
// calibration, operator) and the communication thread (tick, controller link) both touch it,
// so every field is atomic.

#include <atomic>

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

// Defined with the configuration globals (bench/ConfigSettings.cpp), which fill most of it.
extern ThrottleData Throttle;
