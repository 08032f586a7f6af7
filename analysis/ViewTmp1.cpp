// The temperature screen, not built yet: see the header.

#include "analysis/ViewTmp1.h"

// Keeps four shared flags and placeholder functions: the open call returns 0, the two value
// functions ignore their arguments, and the reset puts every flag back to 0.
std::atomic<int> Temp1Meas{0};
std::atomic<int> TMPPlaying{0};
std::atomic<int> TMPPause{0};
std::atomic<int> F1TempPrn{0};

int ViewTemperatures1(int, int, void*, int) {
    return 0;
}

void DisplayPltValues(double, double, double, double, double, double, double, double, double,
                      double, double, double, double) {}

void PrintPltValues(double, double, double, double, double, double, double, double, double,
                    double) {}

void ResetTemperatureScreen() {
    Temp1Meas = TMPPlaying = TMPPause = F1TempPrn = 0;
}
