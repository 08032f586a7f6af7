#pragma once
// The command words for the bench micro-controller: speed set points, brake drive voltages,
// throttle steps and relay codes are formed here and left in Daq for the next poll to send
// (building a word never touches the port); also the throttle-motor step and the remote
// digital-input reader.

#include <atomic>
#include <cstdint>

// A command word is computed as a 32-bit integer; only its low 16 bits reach the wire.
struct SplitIntUnion {
    std::atomic<std::int32_t> Int{0};
    std::uint8_t LowByte() const { return static_cast<std::uint8_t>(Int.load() & 0xFF); }
    std::uint8_t HighByte() const { return static_cast<std::uint8_t>((Int.load() >> 8) & 0xFF); }
};
extern SplitIntUnion SplitInt; // the last word formed

// Kinds of ConvertValueToMicroprocessor.
constexpr int kCmdSpeed = 0;      // speed set point, engine rpm
constexpr int kCmdBrakeVolts = 1; // brake drive voltage, volts
constexpr int kCmdRelay = 2;      // relay code 0..8
constexpr int kCmdThrottle = 3;   // throttle pattern 8, 16 or 0

// Word values.
constexpr int kMaxSpeedWord = 63000;       // the idle speed word, and the top of a speed request
constexpr int kTopSpeedWord = 63999;       // the last speed word; 64000 and up drive open loop
constexpr int kOpenLoopBase = 64000;       // brake volts x 204.6 + 64000
constexpr int kOpenLoopSpan = 1023;        // 5 V
constexpr int kThrottleMotorOpen = 65040;  // 0xFE10, pattern 8
constexpr int kThrottleMotorClose = 65041; // 0xFE11, pattern 16
constexpr int kAnalogThrottleBase = 31000; // control unit 1: 31000 + V x 204.6
constexpr int kActuatorBase = 35001;       // control unit 2: 35001 + V x 819
constexpr double kBrakeVoltsPerBit = 204.6;
constexpr double kActuatorBitsPerVolt = 819.0;

// The main screen's throttle set-point control (the other controls the builders show their
// results on are named in bench/vermban1.h).
constexpr int kMainThrottleSetpoint = 15;
// The same set point in figures, whatever drives the throttle.
constexpr int kMainThrottleSetpointFigures = 57;

// 0 no slew ramp, 1 ramp after an automatic test, 2 after a table or duration-load test.
extern std::atomic<int> PreviousTestWasTableTest;

// Queues one command word. Kind 0 speed (rpm), 1 brake volts, 2 relay code, 3 throttle
// pattern; any other kind does nothing.
void ConvertValueToMicroprocessor(int kind, double value);
// One throttle-motor step: 8 or 16 move the throttle (by Throttle.ControlSpeed percent), 0
// stops. With an actuator (units 1 and 2) every move also sends its word. Returns the pattern.
int DOLowByte(int pattern);
// Remote throttle buttons from Daq2.DigitalInputs: 32 (open input), else 64 (close input),
// else 0.
void DIByte(int* out);

// The slew limiter's memory back to program start (tests).
void ResetCommandWordState();
