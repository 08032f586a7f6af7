// Hydraulic pump test mode: readers, test conditions and the pump panel's callbacks.

#include "bench/Hydraulic.h"

#include "analysis/TestReports.h"
#include "bench/EngineValues.h"
#include "bench/MicroProcessor.h"
#include "bench/Record.h"
#include "bench/SensorChannels.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

// Turns pump sensor voltages and a flow frequency into pressure, temperature and flow, and moves
// the test conditions between the pump panel, the registry and Hydr. Each reader picks its scaling
// by AltBenchSetup, smooths against state kept between calls, and writes the result both to the
// caller and to the live engine record, where oil and coolant fields carry the fluid's values. One
// mutex guards the smoothing states, so a reader and their reset never interleave.
HydraulicData Hydr;

namespace {

// The readers' smoothing states. The tick steps them; a reset may come from the main thread.
struct PumpReaderStates {
    // Pressure has two states: normally the volts are filtered first and the bar value again,
    // while the alternative setup uses only the second.
    double pressureVolts = 0.0;
    double pressure = 0.0;
    double temperature = 0.0;
    double flow = 0.0;
};
PumpReaderStates st;
std::mutex stateLock;

// The result is stored in state as well as returned, so every quantity needs a state of its own.
double Smooth(double input, double& state, int n) {
    return state = FilterInput(input, state, n);
}

// Pressure and flow sensors read nothing below 0.1: a tiny value instead of 0, in the state
// too, so the next reading starts from there.
double FloorSmall(double& state) {
    if (state < 0.1) state = 0.001;
    return state;
}

constexpr reg::Root kRoot = reg::Root::LocalMachine;

int FieldInt(int panel, int control) {
    double v = 0.0;
    ui::getCtrlVal(panel, control, v);
    return conv::toInt<int>(v);
}

} // namespace

// An input of 1 V means 0 bar. 3 V scales to 2 * 250 = 500 bar on the alternative setup and to 2 *
// 150 = 300 bar otherwise; a smoothed value below 0.1 comes out as 0.001.
void Get_Druk(double* out) {
    const std::lock_guard lock(stateLock);
    double bar = 0.0;
    if (Hydr.AltBenchSetup == 1) {
        bar = (Daq2.PressureVolts - 1.0) * 250.0;
    } else {
        const double v = Smooth(Daq.Ch192[5], st.pressureVolts, 10);
        bar = (v - 1.0) * 150.0;
    }
    Smooth(bar, st.pressure, 10);
    *out = FloorSmall(st.pressure);
    Engine.OilPressure = *out;
}

// 3 V scales to 2 * 32.5 - 10 = 55 degC on the alternative setup, and to 2 * 25 = 50 plus an
// offset of 5, also 55, on the other.
void Get_OilT(double* out) {
    const std::lock_guard lock(stateLock);
    const double v = Daq.Ch192[7];
    if (Hydr.AltBenchSetup == 1) {
        *out = Smooth((v - 1.0) * 32.5 - 10.0, st.temperature, 3);
    } else {
        // The state keeps the value without the 5 degrees, so the offset does not build up from
        // call to call.
        const double t = Smooth((v - 1.0) * 25.0, st.temperature, 3);
        // The sensor's offset is added to what it reads; nothing read stays nothing.
        *out = t >= 0.1 ? t + 5.0 : (st.temperature = 0.001);
    }
    Engine.OilTemp = *out;
}

void Get_Flow(double* out) {
    const std::lock_guard lock(stateLock);
    // A frequency reading of 10 gives about 85.7 l/min; on the other branch 3 V gives 80 and 1 V
    // gives 0.
    const double lpm = Hydr.AltBenchSetup == 1 ? Daq2.FlowFreq * 0.1 * 1.428571429 * 60.0
                                               : (Daq.Ch192[6] - 1.0) * 40.0;
    Smooth(lpm, st.flow, 10);
    *out = FloorSmall(st.flow);
    Engine.CoollantTemp = *out;
    Engine.CoollantIn = *out;
}

void Read_Hydraulic_Settings() {
    const char* key = reg::kHydraulicsKey;
    std::uint32_t v = 0;
    // Test Flow decides for the whole set: when it cannot be read, Hydr and the panel stay
    // untouched. A later value that fails keeps what Hydr already held, and that is shown.
    if (!reg::readDword(kRoot, key, "Test Flow", v)) return;
    const int panel = Hydr.HydrPanel;
    Hydr.TestFlowSet = v;
    ui::setCtrlVal(panel, kPumpTestFlow, v);
    if (reg::readDword(kRoot, key, "Test Druk", v)) Hydr.TestDrukSet = v;
    ui::setCtrlVal(panel, kPumpTestDruk, Hydr.TestDrukSet);
    if (reg::readDword(kRoot, key, "Test OlieT", v)) Hydr.TestOlieTSet = v;
    ui::setCtrlVal(panel, kPumpTestOlieT, Hydr.TestOlieTSet);
    if (reg::readDword(kRoot, key, "Test WerkRPM", v)) Hydr.TestWerkRPMSet = v;
    ui::setCtrlVal(panel, kPumpTestWerkRPM, Hydr.TestWerkRPMSet);
    std::string fluid;
    if (reg::readString(kRoot, key, "Test Oliesoort", fluid, sizeof Hydr.TestOliesoortSet - 1))
        std::snprintf(Hydr.TestOliesoortSet, sizeof Hydr.TestOliesoortSet, "%s", fluid.c_str());
    ui::setCtrlVal(panel, kPumpTestOliesoort, std::string(Hydr.TestOliesoortSet));
}

void BenamingenHydraulicPanel() {
    if (const int panel = Hydr.HydrPanel; panel > 0) ApplyLanguageLabels({.panels = {panel}});
}

int SAVE_HYDRAULIC_SETT(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Negative entries have no place in an unsigned registry value.
    auto field = [panel](int control) {
        // Clamped before the cast, since -5 would otherwise wrap to 4294967291.
        return static_cast<std::uint32_t>(std::max(0, FieldInt(panel, control)));
    };
    Hydr.TestFlowSet = field(kPumpTestFlow);
    Hydr.TestDrukSet = field(kPumpTestDruk);
    Hydr.TestOlieTSet = field(kPumpTestOlieT);
    Hydr.TestWerkRPMSet = field(kPumpTestWerkRPM);
    std::string fluid;
    ui::getCtrlVal(panel, kPumpTestOliesoort, fluid);
    std::snprintf(Hydr.TestOliesoortSet, sizeof Hydr.TestOliesoortSet, "%s", fluid.c_str());
    const char* key = reg::kHydraulicsKey;
    // A write that fails leaves the registry as it was; the operator sees the values anyway.
    reg::writeDword(kRoot, key, "Test Flow", Hydr.TestFlowSet);
    reg::writeDword(kRoot, key, "Test Druk", Hydr.TestDrukSet);
    reg::writeDword(kRoot, key, "Test OlieT", Hydr.TestOlieTSet);
    reg::writeDword(kRoot, key, "Test WerkRPM", Hydr.TestWerkRPMSet);
    reg::writeString(kRoot, key, "Test Oliesoort", Hydr.TestOliesoortSet);
    return 0;
}

int RING_RENDEMENT_RPM(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    double point = 0.0;
    // Without this check a failed read could pass for a choice of entry 0.
    if (ui::getCtrlVal(panel, control, point) < 0) return 0;
    const int i = conv::toInt<int>(point);
    if (i < 0 || i >= kAutoTestPoints) return 0;
    ui::setCtrlVal(panel, kTab1HydrEfficiency, EfficiencyTable[i]);
    return 0;
}

void RegisterHydraulicCallbacks() {
    ui::registerCallback("SAVE_HYDRAULIC_SETT", SAVE_HYDRAULIC_SETT);
    ui::registerCallback("RING_RENDEMENT_RPM", RING_RENDEMENT_RPM);
}

void ResetHydraulic() {
    ResetRecord(Hydr);
    const std::lock_guard lock(stateLock);
    // The next readings start smoothing from 0 instead of from values taken before the reset.
    st = PumpReaderStates{};
}
