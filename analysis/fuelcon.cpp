// Fuel consumption, not built yet: see the header.

#include "analysis/fuelcon.h"

std::atomic<int> panelFuelConsumption{0};
std::atomic<double> Fuelweight{0.0};

void CalcAVRgrsec() {}

void ResetFuelConsumption() {
    panelFuelConsumption = 0;
    Fuelweight = 0.0;
}
