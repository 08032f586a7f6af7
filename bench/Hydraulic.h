#pragma once
// Hydraulic pump test mode: the pump's record, its test conditions kept in the registry, the
// fluid readers of the two bench variants, and the callbacks of the pump panel and of the
// report's efficiency selector.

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
    // The test conditions of the pump panel, which a curve file carries (main thread only).
    std::uint32_t TestFlowSet = 0;    // l/min
    std::uint32_t TestDrukSet = 0;    // bar
    std::uint32_t TestOlieTSet = 0;   // degC
    std::uint32_t TestWerkRPMSet = 0; // rpm
    char TestOliesoortSet[51] = {};   // fluid type, at most 50 characters
};
extern HydraulicData Hydr;

// The hydraulic power of a flow against a pressure: 1 bar x 1 l/min is 100000 Pa x
// 1/60000 m3/s = 1/600 kW. The tick and the report both use it.
constexpr double HydraulicPowerKW(double bar, double litresPerMinute) {
    return bar * litresPerMinute / 600.0;
}

// Reads the test conditions from the registry into Hydr and the pump panel; nothing changes
// while "Test Flow" is absent.
void Read_Hydraulic_Settings();
// The pump panel's texts in the chosen language; nothing while no pump panel is loaded.
void BenamingenHydraulicPanel();

// The pump readers of the tick (communication thread). They read the controller frame whatever
// the link mode and store their value in the Engine field that hydraulic mode lends them:
// pressure in OilPressure, temperature in OilTemp, flow in CoollantTemp and CoollantIn.
void Get_Druk(double* out); // fluid pressure, bar
void Get_OilT(double* out); // fluid temperature, degC
void Get_Flow(double* out); // fluid flow, l/min

int SAVE_HYDRAULIC_SETT(int panel, int control, int event, void*, int, int);
int RING_RENDEMENT_RPM(int panel, int control, int event, void*, int, int);
void RegisterHydraulicCallbacks();

// The pump record and the readers' smoothing back to their start-up values.
void ResetHydraulic();
