#pragma once
// The duration-load test: a table of commands in which each RUN row holds a speed, a torque and a
// duration. The brake holds the speed, and a PI loop on the tick moves the throttle until the
// engine gives the row's torque; the opening found is written back as the row's starting
// throttle. Rows form loops repeated a number of times, end the test or stop the engine. A
// one-second timer on the panel steps the rows, keeps the run clocks, averages the live values
// over 10 s and writes a log line every 300 s.

#include "bench/TickSample.h"
#include "testprograms/DurationLoadProgram.h"

#include <atomic>

struct DurationLoadState {
    std::atomic<int> Running{0};    // 1 while a run is active
    std::atomic<int> CurrentRow{0}; // 1-based table row being run
    std::atomic<int> LogLineCount{0};
    // 1 while a STOP ENGINE row brakes the engine down: the tick closes the throttle and ramps
    // the brake until the engine is below 100 rpm, and gives no speed set point and no throttle
    // step meanwhile.
    std::atomic<int> StopEngine{0};
};
extern DurationLoadState DurationLoad;

struct DurationLoadRow {
    std::atomic<double> RowRpm{0.0};    // speed set point, rpm
    std::atomic<double> RowTorque{0.0}; // torque set point, Nm
    std::atomic<int> RowSeconds{0};
    std::atomic<int> RpmStable{0};
    std::atomic<int> TorqueStable{0};
};
extern DurationLoadRow DLV_Active; // the RUN row being run

// The PI loop's gains and period; the panel's timer reads them from their inputs.
extern std::atomic<double> Kp;
extern std::atomic<double> Ki;
extern std::atomic<int> ProcesTime; // seconds between PI steps

// ---- the tick ----

// While its panel is loaded the main panel shows the active row's torque; while a run is active
// (and no engine stop is under way) the row's speed is the brake's set point.
bool DurationLoadSpeedSetpoint(double throttlePos, double* rpm);
// One tick of the throttle-for-torque loop, right after the row's speed set point.
void PI_Throttle_for_Torque();
// The engine stop of a STOP ENGINE row, one step per tick.
void DurationLoadTickStep();
// An engine warning stops the run as the Stop button does; the log is closed by its end line.
void HaltDurationLoadTest();

// One PI step: the new throttle opening (percent) for a set and an actual torque.
double PI_control_Nm_Tps(double setNm, double actualNm, double throttle);
// 1 once the speed has stayed within 100 rpm of its set point for 50 ticks.
int CheckRPMStable(double setRpm, double actualRpm);

// ---- the panel (main thread) ----

int RUN_DURATIONLOADTEST(int menuBar, int menuItem, void* callbackData, int panel);
void DurationLoadTest();
// The panel's texts in the chosen language; nothing while the panel is closed.
void BenamingenDurationLoadTest();

void RegisterDurationLoadTestCallbacks();
// The test not running, no row active, the table empty, the PI state at program start.
void ResetDurationLoadTest();
