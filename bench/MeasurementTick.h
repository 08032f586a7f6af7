#pragma once
// The 0.1-s measurement tick: one pass reads every channel, turns the load-cell torque into
// engine torque and power, shows the live values, drives the brake, steps every running test
// and open panel, protects engine and brake, feeds the strip chart and the second bench PC.
// It runs on the communication thread, on timer control 11 of the communication panel.

#include "bench/TickSample.h"

#include <atomic>

// ---- values of the tick, kept between ticks ----
// Written by the tick; the brake command and main-thread panels read them.
extern std::atomic<double> TickRpm; // rpm; 0.01 below 10 rpm after the torque chain
// rpm as the bench measured it: TickRpm but for the simulated speed, which only the display and
// the test programs see. The protections act on this one.
extern std::atomic<double> TickMeasuredRpm;
extern std::atomic<double> TickTorque;       // Nm at the brake shaft, loss added, zero taken off
extern std::atomic<double> TorqueZero;       // Nm, taken at standstill
extern std::atomic<double> TickPower;        // kW
extern std::atomic<double> TickCoolant;      // degC (hydraulic mode: fluid flow)
extern std::atomic<double> TickOilTemp;      // degC (hydraulic mode: fluid temperature)
extern std::atomic<double> TickOilPressure;  // bar (hydraulic mode: fluid pressure)
extern std::atomic<double> TickManifold;     // mbar
extern std::atomic<double> TickExhaust1;     // degC
extern std::atomic<double> TickExhaust2;     // degC (air/fuel ratio while the lambda panel is open)
extern std::atomic<double> TickExhaustPress; // mbar, read at the end of the previous tick
extern std::atomic<double> TickRemotePot;    // V, 0..5
extern std::atomic<double> throttlepos;      // 0..10
extern std::atomic<double> throtslideval;    // the same x 10, percent
extern std::atomic<double> Auxtemp;          // degC
extern std::atomic<double> BrakeVolts;       // V, 0..5
// The five strip-chart values of the tick: torque, power, speed in percent of their dials,
// throttle, brake. The recorder's redraw timer plots them again on the main thread.
constexpr int kStripRowValues = 5;
extern std::atomic<double> StripRow[kStripRowValues];
// 1 once the standstill zero references have been taken since the engine last stopped.
extern std::atomic<int> InitPassed;

// ---- operations ----

// Timer callback of control 11: one tick on each timer tick, nothing on other events.
int Measure(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// One pass of the tick, in its fixed order.
void MeasurementTick();
// Program.Ratio (engine speed / brake speed), or 1 where it is no usable divisor (0, negative,
// not a number): a bench without a gearbox turns 1:1.
double TickRatio();
// Hydraulic pump mode: the pump panel is to be shown and is loaded.
bool HydraulicMode();
// kW of a torque (Nm) at a shaft speed (rpm).
double ShaftPower(double torque, double rpm);
// Brakedat in the slot the recorder takes this tick's samples in.
void StoreBrakeSample(double value);
// The tick's last step: the live record and the tick's values become the latest TickSample,
// which is also returned.
TickSample PublishTickSample();
// The tick's counters and kept values back to program start (tests).
void ResetMeasurementTick();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterMeasurementTickCallbacks();
