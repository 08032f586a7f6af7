// The energy balance, not built yet: see the header.

#include "analysis/EnergyBalance.h"

int GetRPMcontrolValues(double*) {
    return 0;
}

void ProcessEnergyBalance() {}
