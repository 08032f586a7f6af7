#pragma once
// One line of values per measurement tick. The tick's last step copies the live record and its
// own values into a TickSample under one lock; whatever needs values that belong together (the
// printed values, logs, the TCP block, screens that show a line) takes a copy through
// LatestTickSample, so no line ever holds fields of two ticks. Single fields are still read from
// the live record and the tick's own globals.

#include <cstdint>

// The live record's 35 fields as plain values, in the record's order.
struct EngineLine {
    double RPMreal = 0.0;
    double RPMslow = 0.0;
    double Nm = 0.0;
    double PowerKW = 0.0;
    double BrakeTemp = 0.0;
    double ThrottlePos = 0.0;
    double AmbientTemp = 0.0;
    double RemotePot = 0.0;
    double FuelWeight = 0.0;
    double Spare72 = 0.0;
    double FuelTemp = 0.0;
    double Exhaust2 = 0.0;
    double BarPress = 0.0;
    double Humidity = 0.0;
    double IntakeAirTemp = 0.0;
    double ExhaustOld = 0.0;
    double RoomTemp = 0.0;
    double CoollantOut = 0.0;
    double CoollantTemp = 0.0;
    double CoollantIn = 0.0;
    double OilTemp = 0.0;
    double OilPressure = 0.0;
    double WaterFlowRate = 0.0;
    double ManifoldPress = 0.0;
    double AirFlow = 0.0;
    double AuxTemp = 0.0;
    double Exhaust1 = 0.0;
    double BrakeTemp2 = 0.0;
    double ExhaustPress = 0.0;
    double AFR = 0.0;
    double CF = 0.0;
    double Spare248[3] = {};
    double BrakePower = 0.0;
};

// A field of the line by its position, 0..34, as EngineField numbers the live record's.
double& EngineLineField(EngineLine& line, int index);
double EngineLineField(const EngineLine& line, int index);

struct TickSample {
    // 0 before the first tick, then one more with each tick since start.
    std::uint64_t Sequence = 0;
    EngineLine Engine;
    // The tick's own values, as the tick left them.
    double TickRpm = 0.0;
    double TickTorque = 0.0;
    double TorqueZero = 0.0;
    double TickPower = 0.0;
    double TickCoolant = 0.0;
    double TickOilTemp = 0.0;
    double TickOilPressure = 0.0;
    double TickManifold = 0.0;
    double TickExhaust1 = 0.0;
    double TickExhaust2 = 0.0;
    double TickExhaustPress = 0.0;
    double TickRemotePot = 0.0;
    double throttlepos = 0.0;
    double throtslideval = 0.0;
    double Auxtemp = 0.0;
    double BrakeVolts = 0.0;
    double StripRow[5] = {};
};

// The live record's fields as they stand now.
EngineLine CopyEngineLine();
// `sample` becomes the latest one, with the next sequence number (the tick's thread). Holds the
// lock only for the copy.
void StoreTickSample(const TickSample& sample);
// A copy of the latest sample (any thread).
TickSample LatestTickSample();
// No sample yet, the sequence back to 0.
void ResetTickSample();
