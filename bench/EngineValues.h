#pragma once
// The live measurement record: every measured quantity of the bench in engineering units, as of
// the latest measurement tick. The channel readers and the tick write it on the communication
// thread; panels, tests, logs and the TCP link read it on either thread.

#include <atomic>

// 35 doubles in this order (the TCP link and the field table below rely on it). Each field is
// atomic because the tick writes while main-thread panels read, and in TCP client mode the main
// thread writes the server's values while the tick reads them. A field read alone is always
// whole; a consumer that needs fields of one tick together copies the tick's line instead
// (LatestTickSample, bench/TickSample.h).
struct EngineValues {
    std::atomic<double> RPMreal{0.0};       // rpm, 4-sample mean
    std::atomic<double> RPMslow{0.0};       // rpm, same value as RPMreal
    std::atomic<double> Nm{0.0};            // Nm at the brake shaft, corrected
    std::atomic<double> PowerKW{0.0};       // kW, corrected
    std::atomic<double> BrakeTemp{0.0};     // degC
    std::atomic<double> ThrottlePos{0.0};   // 0..10
    std::atomic<double> AmbientTemp{0.0};   // degC
    std::atomic<double> RemotePot{0.0};     // V, 0..5
    std::atomic<double> FuelWeight{0.0};    // g
    std::atomic<double> Spare72{0.0};       // not used
    std::atomic<double> FuelTemp{0.0};      // degC
    std::atomic<double> Exhaust2{0.0};      // degC
    std::atomic<double> BarPress{0.0};      // mbar
    std::atomic<double> Humidity{0.0};      // % relative humidity
    std::atomic<double> IntakeAirTemp{0.0}; // degC
    std::atomic<double> ExhaustOld{0.0};    // degC, only ever filled by the TCP client
    std::atomic<double> RoomTemp{0.0};      // degC, weather station
    std::atomic<double> CoollantOut{0.0};   // degC, radiator out
    std::atomic<double> CoollantTemp{0.0};  // degC; fluid flow in hydraulic mode
    std::atomic<double> CoollantIn{0.0};    // degC, same value as CoollantTemp
    std::atomic<double> OilTemp{0.0};       // degC; fluid temperature in hydraulic mode
    std::atomic<double> OilPressure{0.0};   // bar; fluid pressure in hydraulic mode
    std::atomic<double> WaterFlowRate{0.0}; // l/min
    std::atomic<double> ManifoldPress{0.0}; // mbar
    std::atomic<double> AirFlow{0.0};       // kg/h
    std::atomic<double> AuxTemp{0.0};       // degC
    std::atomic<double> Exhaust1{0.0};      // degC
    std::atomic<double> BrakeTemp2{0.0};    // degC
    std::atomic<double> ExhaustPress{0.0};  // mbar
    std::atomic<double> AFR{0.0};           // air/fuel ratio
    std::atomic<double> CF{0.0};            // correction factor of the selected standard
    std::atomic<double> Spare248[3] = {};   // not used
    std::atomic<double> BrakePower{0.0};    // % of the 0-5 V brake drive

    EngineValues() = default;
    // Field by field, for records that one thread fills (the averages); a whole line of the
    // live record comes from LatestTickSample.
    EngineValues(const EngineValues& other);
    EngineValues& operator=(const EngineValues& other);
};

constexpr int kEngineFieldCount = 35;

// A field by its position in the record, 0..34 (the three spares are 31..33).
std::atomic<double>& EngineField(EngineValues& values, int index);
const std::atomic<double>& EngineField(const EngineValues& values, int index);

// The field's name, and whether it is one of the 22 fields the TCP link carries (and
// PRINTSTRUCT lists).
struct EngineFieldInfo {
    const char* name;
    bool tcp;
};
const EngineFieldInfo& EngineFieldDescription(int index);

extern EngineValues Engine;         // the live record
extern EngineValues* const ESP;     // points at Engine; what the TCP link sends and fills
extern EngineValues Engine_avr_sum; // the duration-load test's per-second sums
extern EngineValues Engine_avr;     // and its 10-second averages

// Engine and both averaging records back to all 0.
void ResetEngineValues();
