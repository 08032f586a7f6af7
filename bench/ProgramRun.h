#pragma once
// What one run of the program keeps beside its panels: the version it shows, the engine-hour
// meter that start-up reads, the tick counts and shut-down stores, and the standstill zero
// references of the pressure channels.

#include <atomic>
#include <cstdint>

// The version the logo and the about box show.
constexpr const char* kProgramVersion = "V7.02";

// ---- hour meter ----

struct HoursMeterData {
    std::atomic<double> Hours{0.0};       // total engine hours, computed at shut-down
    std::atomic<std::uint32_t> Ticks{0};  // ticks with the engine running since start-up
    std::atomic<double> StoredHours{0.0}; // "Engine Runtime" as read at start-up
};
extern HoursMeterData HoursMeter;
constexpr double kTicksPerHour = 36000.0; // one tick is 0.1 s

// ---- standstill zero references of the pressure channels ----
// Taken once at start-up and again by the tick after each engine stop, on the communication
// thread.
extern std::atomic<double> InitManifoldPressure;        // manifold reader's reading
extern std::atomic<double> InitManifoldPressureExhaust; // volts of board 1112B channel 5

// The hour meter and the standstill references back to their start-up values.
void ResetProgramRun();
