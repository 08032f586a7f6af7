#pragma once
// Fuel consumption. Not built yet: the panel is never open and no weight is measured.

#include <atomic>

extern std::atomic<int> panelFuelConsumption; // the fuel panel, 0 while closed
extern std::atomic<double> Fuelweight;        // g, the tank weight of the last full second

void CalcAVRgrsec(); // the tick's first step

// The panel closed and no weight.
void ResetFuelConsumption();
