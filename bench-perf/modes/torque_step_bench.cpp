// The torque loop on the simulated bench: the measurement tick with the torque controller against
// the simulator's engine and eddy-current brake, poll by poll through the wire format but without
// a port, so a run depends on nothing but its inputs. The typed set point steps by 50 Nm; the
// counters give how long the torque the tick measures takes to stay within 1 Nm of the new set
// point (settling_s, simulated seconds), how far it overshoots (overshoot_pct of the step), and
// the mean error over the last five seconds. The time measured is the program's and the
// simulator's CPU time for the whole run.

#include "bench/Calibration.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/SensorChannels.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "sim/controller.h"
#include "tests/support/simbench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kTick = 0.1;
constexpr double kWarmUp = 20.0;       // seconds
constexpr double kWarmUpTorque = 20.0; // Nm
constexpr double kBefore = 30.0;       // seconds held at the first set point
constexpr double kAfter = 30.0;        // seconds after the step
constexpr double kBand = 1.0;          // Nm

// The delivered configuration beside the built program, read key by key as the program reads it.
void ReadDeliveredConfiguration() {
    ResetConfigVariablesToLoadValues();
    ini::Store store;
    store.readFile(BENCH_PROGRAM_DIR "/tolv.bck");
    for (const ConfigKey& key : ConfigKeys())
        ReadConfigKey(store, key);
}

void ConfigureBench() {
    ui::setPanelFolder(BENCH_PROGRAM_DIR "/panels");
    if (vermbpanl <= 0) vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    // The delivered configuration and torque PID, and a calibration that the simulator's load
    // cell matches.
    ReadDeliveredConfiguration();
    RS232onoffA = 1;
    TCPonof = 0;
    testsupport::UseSimulatorLoadCell();
    testsupport::UseDeliveredTorquePid();
    ResetAllDaqValues();
    ResetCommandWordState();
    ResetSensorStates();
    ResetMeasurementTick();
    ResetTorqueController();
    // Torque control with a typed set point.
    SoftRPMControlOnOff = 0;
    Nm_ControlOnOff = 1;
    SetpointControlMode = 1;
}

// The simulated bench as that configuration describes it: its speed pulses a turn, gearbox
// ratio and brake type.
void ConfigureSimulator(benchsim::Plant& plant) {
    std::string error;
    for (const auto& [name, value] :
         {std::pair{"noks", Total_Noks.load()}, std::pair{"ratio", Program.Ratio.load()},
          std::pair{"tester_type", double(Program.TesterType.load())},
          std::pair{"change_layout1", double(Program.ChangeLayout1.load())},
          std::pair{"torque_offset", ZQT310_Offset.load()}})
        plant.set(name, std::to_string(value), error);
}

struct StepResult {
    double settling = 0.0;  // s after the step
    double overshoot = 0.0; // % of the step
    double finalError = 0.0;
};

// One poll with the queued set-point word, the frame decoded as the link decodes it, one tick.
void Tick(benchsim::Controller& controller, double& now) {
    const std::uint16_t word = Daq.SetpointWord;
    const std::uint8_t bytes[3] = {'V', LowByte(word), HighByte(word)};
    now += kTick;
    const std::string reply = controller.receive(bytes, sizeof bytes, now);
    if (reply.size() >= kPICFrameSize + 1 && reply[0] == '>') {
        const auto* frame =
            reinterpret_cast<const unsigned char*>(reply.data() + reply.size() - kPICFrameSize);
        if (PICFrameAccepted(frame, kPICFrameSize)) splitdata(frame);
    }
    MeasurementTick();
}

StepResult RunStep(double from, double to, double throttle) {
    ConfigureBench();
    benchsim::Controller controller(1);
    ConfigureSimulator(controller.plant());
    std::string error;
    controller.plant().set("throttle", std::to_string(throttle), error);
    double now = 0.0;

    // The engine runs up under a light load before it meets the first set point.
    ui::setCtrlVal(vermbpanl, kMainSetpointControl, kWarmUpTorque);
    for (int k = 0; k < kWarmUp / kTick; ++k)
        Tick(controller, now);
    ui::setCtrlVal(vermbpanl, kMainSetpointControl, from);
    for (int k = 0; k < kBefore / kTick; ++k)
        Tick(controller, now);
    controller.clearLogs();

    ui::setCtrlVal(vermbpanl, kMainSetpointControl, to);
    const int ticks = static_cast<int>(kAfter / kTick);
    std::vector<double> torque(ticks);
    for (int k = 0; k < ticks; ++k) {
        Tick(controller, now);
        torque[k] = TickTorque / TickRatio();
    }

    StepResult r;
    const double step = to - from;
    int lastOutside = -1;
    double peak = 0.0;
    for (int k = 0; k < ticks; ++k) {
        if (std::fabs(torque[k] - to) > kBand) lastOutside = k;
        peak = std::max(peak, (torque[k] - to) * (step > 0 ? 1.0 : -1.0));
    }
    r.settling = (lastOutside + 1) * kTick;
    r.overshoot = 100.0 * peak / std::fabs(step);
    const int tail = static_cast<int>(5.0 / kTick);
    for (int k = ticks - tail; k < ticks; ++k)
        r.finalError += (torque[k] - to) / tail;
    return r;
}

void BM_TorqueStep(benchmark::State& state) {
    const double from = static_cast<double>(state.range(0));
    const double to = static_cast<double>(state.range(1));
    const double throttle = static_cast<double>(state.range(2));
    StepResult r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r = RunStep(from, to, throttle));
    state.counters["settling_s"] = r.settling;
    state.counters["overshoot_pct"] = r.overshoot;
    state.counters["final_error_Nm"] = r.finalError;
    state.counters["engine_rpm"] = TickRpm.load();
}

// Up and down by 50 Nm at 80 % throttle.
BENCHMARK(BM_TorqueStep)
    ->Args({30, 80, 80})
    ->Args({80, 30, 80})
    ->Args({20, 70, 60})
    ->Args({70, 20, 60})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
