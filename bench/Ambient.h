#pragma once
// The ambient conditions of the test cell: barometric pressure, humidity and room temperature.
// The humidity and barometer step of every tick refreshes them; the correction factor, the
// brake command and the curve points read them.

#include <atomic>

extern std::atomic<double> BaroMetPress;  // mbar
extern std::atomic<double> HumidityValue; // % relative humidity
extern std::atomic<double> RoomTemp;      // degC

// The three values back to 0.
void ResetAmbient();
