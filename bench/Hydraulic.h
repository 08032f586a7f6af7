#pragma once
// Hydraulic pump test mode: the pump's record, its settings and the fluid readers. Not built yet:
// the settings are not read and the readers give 0, so hydraulic mode shows no pump values.

#include <atomic>
#include <cstdint>

struct HydraulicData {
    std::atomic<int> HydrPanel{0};
    std::atomic<int> ShowHydraulic{0};
    std::atomic<int> AltBenchSetup{0};
    std::atomic<double> PumpLoss{0.0};           // kW, added to the engine power
    std::atomic<double> HydrPowerKW{0.0};        // hydraulic power, kW
    std::atomic<double> HydrEfficiency{0.0};     // pump efficiency, %
    std::atomic<double> HydrEfficiencyPrev{0.0}; // its smoothing state
    // The hydraulic test settings a curve file carries (main thread only).
    std::uint32_t TestFlowSet = 0;    // l/min
    std::uint32_t TestDrukSet = 0;    // bar
    std::uint32_t TestOlieTSet = 0;   // degC
    std::uint32_t TestWerkRPMSet = 0; // rpm
    char TestOliesoortSet[51] = {};   // fluid type
};
extern HydraulicData Hydr;

void Read_Hydraulic_Settings();

void Get_Druk(double* out); // fluid pressure, bar
void Get_OilT(double* out); // fluid temperature, degC
void Get_Flow(double* out); // fluid flow, l/min

// The pump record back to its start-up values.
void ResetHydraulic();
