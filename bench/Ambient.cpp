// The ambient readings of the test cell.

#include "bench/Ambient.h"

std::atomic<double> BaroMetPress{0.0};
std::atomic<double> HumidityValue{0.0};
std::atomic<double> RoomTemp{0.0};

void ResetAmbient() {
    BaroMetPress = 0.0;
    HumidityValue = 0.0;
    RoomTemp = 0.0;
}
