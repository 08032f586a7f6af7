#pragma once
// The bench the simulated controller measures: an engine with a full-throttle torque curve,
// friction and rotating inertia; an eddy-current brake that the controller's speed loop or an
// open-loop voltage drives; the throttle actuator; and the sensors, reported in the volts and
// counts the program's channel readers expect.
//
// Time is simulated only: step() advances the model by the seconds given, in fixed 1-ms steps,
// so a run depends on its inputs and seed alone, never on the wall clock.

#include "sim/protocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchsim {

// Speed pulses per drum turn, as the delivered configuration counts them: 8000 rpm give 24000
// counts, below the analog throttle actuator's words (31000 and up), which the controller tells
// from speed set points by value alone.
constexpr double kDefaultNoks = 3;

// A small deterministic generator (xorshift64*), so that noise repeats for a seed on any
// machine and library.
class Rng {
  public:
    explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t next();
    double uniform(); // -1 .. 1

  private:
    std::uint64_t state_ = 1;
};

enum class Board { B192, B1112A, B1112B };

class Plant {
  public:
    Plant();
    void reset(); // every value back to its start value, overrides released

    void step(double seconds);
    double time() const { return time_; }

    // Commands that arrive as words.
    void commandSpeedCounts(double counts);
    void commandBrakeVolts(double volts);
    void throttlePulse(int direction); // +1 open, -1 close, by one motor step
    void throttleAnalogVolts(double volts);
    void throttleActuatorVolts(double volts);
    void setThrottleBlock(const ThrottleBlock& block);
    void setPid(const PidParams& pid) { pid_ = pid; }
    const PidParams& pid() const { return pid_; }

    // Outputs.
    double channelVolts(Board b, int channel) const; // with overrides
    double rpm() const { return rpm_.v; }
    // The flow pulse frequency (Hz) of the alternative pump bench's flow meter for a flow.
    static double pumpFlowFrequency(double litresPerMinute);
    // What the load cell weighs: the brake's torque at its shaft, without the brake's own loss.
    double loadCellTorque() const { return loadCell_.v; }
    // What the engine gives at the crank: load cell and brake loss, through the gearbox.
    double crankTorque() const { return crank_.v; }
    double brakeVolts() const { return brakeVolts_.v; }
    double throttle() const { return throttle_.v; }
    bool closedLoop() const { return closedLoop_; }
    int throttleUnit() const { return static_cast<int>(throttleUnit_); }

    // The frame's fields for one poll, noise drawn from rng; newFirmware selects the x100
    // frequency words of firmware 1.7 and later.
    FrameFields frame(char channel, bool newFirmware, Rng& rng) const;

    // Named values for the command channel. Setting a model quantity (rpm, coolant_in, ...)
    // holds it at that value until it is set to "auto"; a channel override "v.192.3" replaces
    // the volts of that channel. Parameters and inputs simply take the value.
    bool set(const std::string& name, const std::string& value, std::string& error);
    bool get(const std::string& name, std::string& out) const;
    std::vector<std::string> listing() const; // "name value" lines

    // The engine's torque at full throttle, Nm: the example power curve.
    static double fullThrottleTorque(double rpm);

  private:
    explicit Plant(int); // the start values
    struct Quantity {
        double v = 0;
        bool held = false;
    };
    struct Entry;
    std::vector<Entry> entries() const;
    void substep(double dt);
    double lossNow(double drumRpm) const;
    double pumpTorque() const; // Nm at the brake shaft

    double time_ = 0;

    // Inputs and parameters.
    double engineOn_ = 1, room_ = 20, baro_ = 1013, humidity_ = 50, coolantFlow_ = 60;
    double pot_ = 0, digital_ = 0, speed2_ = 0, noks_ = kDefaultNoks, ratio_ = 1, inertia_ = 0.4;
    double brakeMax_ = 600, coilTau_ = 0.05, idleRpm_ = 850, displacement_ = 2.0;
    double loadcellZero_ = 0.5, loadcellGain_ = 0.008, tpsMin_ = 0.5, tpsMax_ = 4.5;
    double fuelZero_ = 0.5, fuelGain_ = 0.4, flowPpl_ = 39.756, fuelPpl_ = 2000;
    double fuelDensity_ = 0.75, manifoldZero_ = 1.5, exhaustZero_ = 1.5, motorStep_ = 0.5;
    double actuatorRate_ = 200, analogFull_ = 4.5, throttleUnit_ = 1, noise_ = 1;
    // The brake's type and its loss curve's settings, as the delivered configuration has them.
    double testerType_ = 0, changeLayout1_ = 0, torqueOffset_ = 110;
    // The hydraulic pump on the brake shaft ("pump" 1 with the standard pump bench's sensors, 2
    // with the alternative bench's, 0 none): displacement in cm3, the load valve's bar per
    // l/min, the relief valve's bar.
    double pump_ = 0, pumpCc_ = 25, pumpValve_ = 2.0, pumpRelief_ = 250;

    // Model state.
    Quantity rpm_, loadCell_, crank_, brakeVolts_, throttle_, coolantIn_, coolantOut_, oilTemp_;
    Quantity oilPress_, exhaust1_, exhaust2_, brakeTemp_, intakeTemp_, fuelTemp_, auxTemp_;
    Quantity manifold_, exhaustPress_, airMass_, fuelFlow_, fuelWeight_, afr_, power_;
    Quantity pumpFlow_, pumpPress_, fluidTemp_;
    bool running_ = false;
    bool cranking_ = false;
    bool closedLoop_ = true;
    double setpointCounts_ = 63000, openVolts_ = 0, integral_ = 0, lastMeasured_ = 0;
    double throttleTarget_ = 0;
    bool followTarget_ = false;
    double actMin_ = 0.02, actMax_ = 4.98, actDeadBand_ = 0;
    PidParams pid_;

    // Channel overrides: NaN means "from the model".
    double override_[3][8];
};

} // namespace benchsim
