// The hour meter and the standstill zero references of one run.

#include "bench/ProgramRun.h"

#include "bench/Record.h"

HoursMeterData HoursMeter;

std::atomic<double> InitManifoldPressure{0.0};
std::atomic<double> InitManifoldPressureExhaust{0.0};

void ResetProgramRun() {
    ResetRecord(HoursMeter);
    InitManifoldPressure = 0.0;
    InitManifoldPressureExhaust = 0.0;
}
