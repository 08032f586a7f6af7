#include "sim/plant.h"

#include "bench/BrakeLossLaw.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace benchsim {

namespace {

// The fixed substep in seconds. The speed loop's rate term divides by it, and it is far below the
// 0.2 s and longer lags used in substep.
constexpr double kDt = 0.001;
constexpr double kTwoPi = 6.283185307179586;
// Marks a board channel without an override; any real voltage, 0 V included, is a valid override.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With the arguments in this order a NaN comes out as lo.
double clampd(double v, double lo, double hi) {
    return std::min(hi, std::max(lo, v));
}

// First-order approach of a value toward its target with time constant tau.
void approach(double& v, double target, double tau, double dt) {
    // The cap at 1 keeps a time constant shorter than the step from overshooting; one of zero
    // makes the value jump straight to its target. With tau 40 s and dt 1 ms the value moves by
    // 0.000025 of the remaining gap.
    v += (target - v) * std::min(1.0, dt / tau);
}

// Needs at least two rows with rising x. Below the first row the first value holds; above the last
// row the last segment is extended. In the air mass table, 9 lies halfway between 8 and 10 and
// gives 0.72 + 0.5 * 0.0934 = 0.7667.
double interpolate(const double (*table)[2], int n, double x) {
    if (x <= table[0][0]) return table[0][1];
    for (int k = 1; k < n; ++k)
        if (x <= table[k][0]) {
            double f = (x - table[k - 1][0]) / (table[k][0] - table[k - 1][0]);
            return table[k - 1][1] + f * (table[k][1] - table[k - 1][1]);
        }
    const double* a = table[n - 2];
    const double* b = table[n - 1];
    return b[1] + (x - b[0]) * (b[1] - a[1]) / (b[0] - a[0]);
}

// Volts of the NTC sensors for a temperature: the inverse of the program's NTC characteristic,
// kept just below 5 V because the program reads exactly 5 V as a broken sensor.
double ntcVolts(double t) {
    // The segments meet at 70, 80 and 100 degrees with 1.54, 1.25 and 0.82 V, so a rising
    // temperature causes no jump. Below about -18 degrees the upper limit holds.
    double v;
    if (t <= 70)
        v = 1.54 - 0.039 * (t - 70);
    else if (t <= 80)
        v = 1.25 - 0.029 * (t - 80);
    else if (t <= 100)
        v = 0.82 - 0.0215 * (t - 100);
    else
        v = 0.34 - 0.012 * (t - 140);
    return clampd(v, 0.0, 4.99);
}

// The ambient sensor on board 1112A channel 0: a 1 kOhm NTC (B 4000) with a 1 kOhm divider,
// which the program reads 7 degrees high and corrects.
double ambientVolts(double t) {
    // At 18 degrees the sensor acts as if at 25: the exponent is 0, r is 1000 ohm and the divider
    // gives 2.5 V.
    double tk = t + 7.0 + 273.15;
    double r = 1000.0 * std::exp(4000.0 / tk - 4000.0 / 298.15);
    return clampd(5.0 * r / (1000.0 + r), 0.0, 4.99);
}

// Thermocouple amplifier of the exhaust channels, segment by segment.
double thermocoupleVolts(double t) {
    double v;
    if (t < 400)
        v = 0.3 + 0.0035 * t;
    else if (t < 600)
        v = 1.729 + 0.00369 * (t - 400);
    else if (t < 900)
        v = 2.467 + 0.00359 * (t - 600);
    else
        v = 3.546 + 0.00349 * (t - 900);
    return clampd(v, 0.31, 4.99);
}

// Relative pressure (mbar) of a manifold-type sensor with its standstill volts z.
double manifoldVolts(double mbar, double z) {
    // Two straight lines that meet at z for zero pressure: +800 mbar gives 3.4339 V and -700 mbar
    // gives 0.498 V, whatever z is.
    double v = mbar >= 0 ? z + mbar * (3.4339 - z) / 800.0 : z + mbar * (z - 0.498) / 700.0;
    return clampd(v, 0.0, 5.0);
}

double airMassVolts(double kgPerHour) {
    static constexpr double kTable[][2] = {{0, 0.1498},   {8, 0.72},    {10, 0.8134}, {15, 1.0055},
                                           {30, 1.405},   {60, 1.9252}, {120, 2.586}, {250, 3.5218},
                                           {370, 4.1819}, {480, 4.7366}};
    // Past the last row the extended line reaches 5 V near 532 kg/h and is held there. The row
    // count passed here must match the table.
    return clampd(interpolate(kTable, 10, kgPerHour), 0.0, 5.0);
}

std::uint16_t toBits(double volts, double fullScale) {
    // The volts are limited first, so the result cannot pass fullScale and the callers may narrow
    // a 255-step value to one byte. 2.5 V on 4095 steps is 2047.5 and rounds to 2048.
    double w = std::round(clampd(volts, 0.0, 5.0) / 5.0 * fullScale);
    return static_cast<std::uint16_t>(w);
}

std::uint16_t toWord(double v) {
    // Written as a negation so that NaN also gives 0; noise can push a standing engine's count
    // below zero as well.
    if (!(v > 0)) return 0;
    return static_cast<std::uint16_t>(std::min(65535.0, std::round(v)));
}

std::string format(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

} // namespace

void Rng::reseed(std::uint64_t seed) {
    // splitmix64 of the seed, so that neighbouring seeds give unrelated sequences.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // The lowest bit is forced on because the shifts and exclusive-ors in next would keep a zero
    // state at zero for good.
    state_ = (z ^ (z >> 31)) | 1;
}

std::uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Rng::uniform() {
    // The top 53 bits divided by 2 to the power 52 run from 0 to just under 2, so the result lies
    // from -1 up to, but not including, 1.
    return static_cast<double>(next() >> 11) / 4503599627370496.0 - 1.0;
}

// A named value of the command channel.
struct Plant::Entry {
    // One of the two pointers is set and the other is null; set and get choose by that.
    const char* name;
    double* param;      // a parameter or input, or
    Quantity* quantity; // a model quantity that "set" holds
};

Plant::Plant() : Plant(0) {}

// Assigning a fresh plant returns every member to its start, including the time, the overrides and
// the held flags, with no list to keep up to date.
void Plant::reset() {
    *this = Plant(0);
}

Plant::Plant(int) {
    for (auto& board : override_)
        for (double& v : board)
            v = kNaN;
    rpm_.v = idleRpm_;
    running_ = true;
    for (Quantity* q : {&coolantIn_, &coolantOut_, &oilTemp_, &exhaust1_, &exhaust2_, &brakeTemp_,
                        &intakeTemp_, &fuelTemp_, &auxTemp_, &fluidTemp_})
        q->v = room_;
    fuelWeight_.v = 8000;
    afr_.v = 14.65;
}

std::vector<Plant::Entry> Plant::entries() const {
    auto* self = const_cast<Plant*>(this);
    auto p = [](const char* n, double& v) { return Entry{n, &v, nullptr}; };
    auto q = [](const char* n, Quantity& v) { return Entry{n, nullptr, &v}; };
    return {
        // Switches and inputs.
        p("engine", self->engineOn_),
        p("room", self->room_),
        p("baro", self->baro_),
        p("humidity", self->humidity_),
        p("coolant_flow", self->coolantFlow_),
        p("pot", self->pot_),
        p("digital", self->digital_),
        p("speed2", self->speed2_),
        // Bench set-up.
        p("noks", self->noks_),
        p("ratio", self->ratio_),
        p("inertia", self->inertia_),
        p("brake_max", self->brakeMax_),
        p("coil_tau", self->coilTau_),
        p("idle_rpm", self->idleRpm_),
        p("displacement", self->displacement_),
        p("loadcell_zero", self->loadcellZero_),
        p("loadcell_gain", self->loadcellGain_),
        p("tps_min", self->tpsMin_),
        p("tps_max", self->tpsMax_),
        p("fuel_zero", self->fuelZero_),
        p("fuel_gain", self->fuelGain_),
        p("flow_ppl", self->flowPpl_),
        p("fuel_ppl", self->fuelPpl_),
        p("fuel_density", self->fuelDensity_),
        p("manifold_zero", self->manifoldZero_),
        p("exhaust_zero", self->exhaustZero_),
        p("motor_step", self->motorStep_),
        p("actuator_rate", self->actuatorRate_),
        p("analog_full", self->analogFull_),
        p("throttle_unit", self->throttleUnit_),
        p("noise", self->noise_),
        p("tester_type", self->testerType_),
        p("change_layout1", self->changeLayout1_),
        p("torque_offset", self->torqueOffset_),
        p("pump", self->pump_),
        p("pump_cc", self->pumpCc_),
        p("pump_valve", self->pumpValve_),
        p("pump_relief", self->pumpRelief_),
        // Model quantities.
        q("rpm", self->rpm_),
        q("torque", self->crank_),
        q("load_cell_torque", self->loadCell_),
        q("brake_volts", self->brakeVolts_),
        q("throttle", self->throttle_),
        q("coolant_in", self->coolantIn_),
        q("coolant_out", self->coolantOut_),
        q("oil_temp", self->oilTemp_),
        q("oil_press", self->oilPress_),
        q("exhaust1", self->exhaust1_),
        q("exhaust2", self->exhaust2_),
        q("brake_temp", self->brakeTemp_),
        q("intake_temp", self->intakeTemp_),
        q("fuel_temp", self->fuelTemp_),
        q("aux_temp", self->auxTemp_),
        q("manifold", self->manifold_),
        q("exhaust_press", self->exhaustPress_),
        q("air_mass", self->airMass_),
        q("fuel_flow", self->fuelFlow_),
        q("fuel_weight", self->fuelWeight_),
        q("afr", self->afr_),
        q("power", self->power_),
        q("pump_flow", self->pumpFlow_),
        q("pump_press", self->pumpPress_),
        q("fluid_temp", self->fluidTemp_),
    };
}

namespace {

bool parseChannel(const std::string& name, int& board, int& channel) {
    // "v.192.3", "v.1112a.0", "v.1112b.7"
    static const char* kBoards[3] = {"v.192.", "v.1112a.", "v.1112b."};
    for (int b = 0; b < 3; ++b) {
        std::string prefix = kBoards[b];
        // The length must fit exactly, so "v.192.10" and "v.192." are refused instead of being
        // read as another channel.
        if (name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.back() >= '0' && name.back() <= '7') {
            // The index also selects the row of override_ and is cast to Board in get, so the
            // prefixes must stay in the order of that enum.
            board = b;
            channel = name.back() - '0';
            return true;
        }
    }
    return false;
}

bool parseNumber(const std::string& text, double& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars does not accept a leading plus sign. It also ignores the locale, so the decimal
    // separator is always a point.
    if (b != e && *b == '+') ++b;
    auto res = std::from_chars(b, e, out);
    // The whole text must be used up. "nan" and "inf" do parse, but they are refused here, since
    // one such value would spread through the model.
    return res.ec == std::errc() && res.ptr == e && std::isfinite(out);
}

} // namespace

bool Plant::set(const std::string& name, const std::string& value, std::string& error) {
    const bool release = value == "auto";
    double number = 0;
    if (!release && !parseNumber(value, number)) {
        error = "not a number: " + value;
        return false;
    }
    int board = 0, channel = 0;
    if (parseChannel(name, board, channel)) {
        override_[board][channel] = release ? kNaN : clampd(number, 0.0, 5.0);
        return true;
    }
    for (const Entry& e : entries()) {
        if (name != e.name) continue;
        if (e.quantity) {
            e.quantity->held = !release;
            if (!release) e.quantity->v = number;
            // The crank's torque and the load cell's are one load seen from two sides: holding
            // one lets the other follow it.
            if (!release && e.quantity == &crank_) loadCell_.held = false;
            if (!release && e.quantity == &loadCell_) crank_.held = false;
        } else if (release) {
            error = name + " is not a model quantity";
            return false;
        } else {
            *e.param = number;
        }
        if (name == "engine" && number != 0 && !running_) cranking_ = true;
        if (name == "noks" && noks_ <= 0) noks_ = 1;
        if (name == "ratio" && ratio_ <= 0) ratio_ = 1;
        if (name == "inertia" && inertia_ < 0.01) inertia_ = 0.01;
        return true;
    }
    error = "unknown name: " + name;
    return false;
}

// A channel name returns the volts as a frame would convert them, without noise and with an
// override in effect. A held quantity is marked with " held" after its value.
bool Plant::get(const std::string& name, std::string& out) const {
    int board = 0, channel = 0;
    if (parseChannel(name, board, channel)) {
        out = format(channelVolts(static_cast<Board>(board), channel));
        return true;
    }
    if (name == "time") {
        out = format(time_);
        return true;
    }
    for (const Entry& e : entries())
        if (name == e.name) {
            out = format(e.param ? *e.param : e.quantity->v);
            if (e.quantity && e.quantity->held) out += " held";
            return true;
        }
    return false;
}

std::vector<std::string> Plant::listing() const {
    std::vector<std::string> lines;
    for (const Entry& e : entries()) {
        std::string v;
        get(e.name, v);
        lines.push_back(std::string(e.name) + " " + v);
    }
    return lines;
}

// A set-point that arrives while the loop is already closed leaves the integral alone, so
// repeating the speed word in every poll does not disturb the control.
void Plant::commandSpeedCounts(double counts) {
    if (!closedLoop_) integral_ = brakeVolts_.v; // take over without a jump of the brake
    closedLoop_ = true;
    setpointCounts_ = counts;
}

void Plant::commandBrakeVolts(double volts) {
    closedLoop_ = false;
    openVolts_ = clampd(volts, 0.0, 5.0);
}

void Plant::throttlePulse(int direction) {
    // Without this an earlier analog or actuator target would pull the throttle back after the
    // pulse.
    followTarget_ = false;
    if (!throttle_.held) throttle_.v = clampd(throttle_.v + direction * motorStep_, 0.0, 100.0);
}

void Plant::throttleAnalogVolts(double volts) {
    followTarget_ = true;
    // With analog_full at 5, 2.5 V asks for 50 percent. The lower limit of 0.1 keeps a setting of
    // zero from dividing by zero.
    throttleTarget_ = clampd(volts / std::max(0.1, analogFull_) * 100.0, 0.0, 100.0);
}

void Plant::throttleActuatorVolts(double volts) {
    followTarget_ = true;
    double span = actMax_ - actMin_;
    // With limits of 1 V and 4 V, 2.5 V is half the span and asks for 50 percent. A span that is
    // practically empty falls back to 0..5 V.
    double target = span > 0.01 ? (volts - actMin_) / span * 100.0 : volts / 5.0 * 100.0;
    target = clampd(target, 0.0, 100.0);
    // The actuator's dead band is counted in word steps of its range.
    double band = span > 0.01 ? actDeadBand_ / 819.0 / span * 100.0 : 0.0;
    // The target is compared with the present position, not with the last target, and one inside
    // the band leaves the last target in force. A dead band of 8 over a 3 V span is 8 / 819 / 3 =
    // 0.33 percent.
    if (std::fabs(target - throttle_.v) > band) throttleTarget_ = target;
}

void Plant::setThrottleBlock(const ThrottleBlock& block) {
    // The words are stored low byte first: 0xEE, 0x0F is 4078, and 4078 / 819 is 4.98 V.
    double maxV = (block[2] | (block[3] << 8)) / 819.0;
    double minV = (block[4] | (block[5] << 8)) / 819.0;
    // An empty or reversed range is ignored and the former limits stay; the dead band is taken in
    // either case.
    if (maxV > minV) {
        actMax_ = maxV;
        actMin_ = minV;
    }
    actDeadBand_ = block[1];
}

double Plant::fullThrottleTorque(double rpm) {
    // The example power curve (1490..6240 rpm), with a soft start below it and the rev limiter
    // above it.
    static constexpr double kCurve[][2] = {
        {0, 40},       {800, 95},     {1490, 112.7}, {1740, 130.7}, {1990, 132.3}, {2240, 131.9},
        {2490, 143.0}, {2740, 137.0}, {2990, 140.0}, {3240, 140.0}, {3490, 139.5}, {3740, 139.5},
        {3990, 140.1}, {4240, 136.0}, {4490, 128.9}, {4740, 128.5}, {4990, 130.2}, {5240, 118.0},
        {5490, 112.8}, {5740, 109.3}, {5990, 103.6}, {6240, 88.9},  {6600, 60},    {7000, 0}};
    // Without this the last segment would be extended below zero. Friction still acts above this
    // speed, so the engine slows down.
    if (rpm >= 7000) return 0;
    return interpolate(kCurve, static_cast<int>(std::size(kCurve)), rpm);
}

double Plant::lossNow(double drumRpm) const {
    // The settings are whole numbers in the configuration; a stray value names no brake.
    auto whole = [](double v) { return static_cast<int>(clampd(std::trunc(v), -1.0, 100.0)); };
    return BrakeLoss(whole(testerType_), whole(changeLayout1_), drumRpm, torqueOffset_);
}

void Plant::step(double seconds) {
    // Rounded because a quotient such as 0.1 / 0.001 need not come out whole. A rest below half a
    // substep is dropped, so a call with 0.0004 s moves nothing, and a negative time counts as
    // zero.
    long n = std::lround(std::max(0.0, seconds) / kDt);
    for (long k = 0; k < n; ++k)
        substep(kDt);
}

void Plant::substep(double dt) {
    time_ += dt;
    const double rpm = rpm_.v;
    const double drumRpm = rpm / ratio_;

    // Throttle actuator travel.
    if (followTarget_ && !throttle_.held) {
        double stepPct = actuatorRate_ * dt;
        throttle_.v += clampd(throttleTarget_ - throttle_.v, -stepPct, stepPct);
    }

    // The controller's speed loop works on speed counts; its gains are per drum rpm.
    double u = openVolts_;
    if (closedLoop_) {
        const double measured = drumRpm * noks_;
        const double error = (measured - setpointCounts_) / noks_;
        const double kp = pid_.p / 10000.0, ki = pid_.i / 10000.0, kd = pid_.d / 10000.0;
        const double floorVolts = clampd(pid_.m * 5.0 / 1023.0, 0.0, 5.0);
        if (std::fabs(measured - setpointCounts_) > pid_.db)
            integral_ = clampd(integral_ + ki * error * dt, 0.0, 5.0);
        const double rate = (measured - lastMeasured_) / noks_ / dt;
        u = clampd(kp * error + integral_ + kd * rate, floorVolts, 5.0);
        lastMeasured_ = measured;
    } else {
        lastMeasured_ = drumRpm * noks_;
    }
    if (!brakeVolts_.held) approach(brakeVolts_.v, u, coilTau_, dt);

    // Eddy-current brake: torque grows with the square of the coil volts and with speed. The
    // load cell weighs it; the brake's own loss loads the engine beside it.
    const double loss = lossNow(drumRpm);
    if (crank_.held) {
        loadCell_.v = crank_.v * ratio_ - loss;
    } else {
        if (!loadCell_.held) {
            double v = brakeVolts_.v / 5.0;
            loadCell_.v = brakeMax_ * v * v * drumRpm / (drumRpm + 500.0) + pumpTorque();
        }
        crank_.v = (loadCell_.v + loss) / ratio_;
    }

    // Engine: the throttle scales the indicated torque (curve plus friction); an idle governor
    // keeps it running; the starter turns it until it fires.
    const double friction = rpm > 1 ? 8.0 + 0.0025 * rpm : 0.0;
    double engineTorque = -friction;
    if (engineOn_ != 0 && running_) {
        double idle = clampd(0.04 + (idleRpm_ - rpm) * 0.0004, 0.0, 0.25);
        double open = std::max(throttle_.v / 100.0, idle);
        engineTorque = open * (fullThrottleTorque(rpm) + friction) - friction;
    } else if (engineOn_ != 0 && cranking_) {
        engineTorque = 50.0 - friction;
        if (rpm > 600) {
            running_ = true;
            cranking_ = false;
        }
    }
    if (rpm_.held) {
        // A held speed still shows the torque the engine would give there.
    } else {
        double omega = rpm / 60.0 * kTwoPi;
        double accel = (engineTorque - crank_.v) / inertia_;
        omega = std::max(0.0, omega + accel * dt);
        rpm_.v = omega * 60.0 / kTwoPi;
    }
    if (running_ && rpm_.v < 200) {
        // Stalled: the ignition stays as the operator left it, but the engine is dead.
        running_ = false;
        engineOn_ = 0;
    }
    if (engineOn_ == 0) {
        running_ = false;
        cranking_ = false;
    }
    if (!running_ && !cranking_ && rpm_.v < 1 && !rpm_.held)
        rpm_.v = 0; // static friction holds a dead engine

    const double r = running_ ? 1.0 : 0.0;
    const double omega = rpm_.v / 60.0 * kTwoPi;
    const double enginePower = std::max(0.0, engineTorque * omega / 1000.0);
    const double brakePower = crank_.v * omega / 1000.0; // the loss heats the brake too
    const double open = clampd(throttle_.v / 100.0, 0.0, 1.0);
    const double flow = std::max(0.0, coolantFlow_);
    if (!power_.held) power_.v = brakePower;

    // Heat: the coolant carries heat that rises with load and falls with the flow through the
    // heat exchanger; oil follows the coolant; the brake water warms with absorbed power.
    const double heat = r * (3.0 + enginePower);
    const double outTarget = room_ + r * 40.0 + heat * 30.0 / (10.0 + flow);
    const double inTarget =
        std::max(room_, outTarget - heat / (std::max(flow, 1.0) / 60.0 * 4.186));
    if (!coolantOut_.held) approach(coolantOut_.v, outTarget, 40.0, dt);
    if (!coolantIn_.held) approach(coolantIn_.v, inTarget, 40.0, dt);
    if (!oilTemp_.held) approach(oilTemp_.v, outTarget + r * (5.0 + 0.15 * enginePower), 80.0, dt);
    const double egt = room_ + r * (250.0 + 7.0 * enginePower + 0.03 * rpm_.v);
    if (!exhaust1_.held) approach(exhaust1_.v, egt, 4.0, dt);
    if (!exhaust2_.held) approach(exhaust2_.v, egt - r * 15.0, 4.0, dt);
    if (!brakeTemp_.held)
        approach(brakeTemp_.v, room_ + std::max(0.0, brakePower) * 20.0 / (10.0 + flow), 20.0, dt);
    if (!intakeTemp_.held)
        approach(intakeTemp_.v, room_ + r * (3.0 + 0.05 * enginePower), 30.0, dt);
    if (!fuelTemp_.held) approach(fuelTemp_.v, room_ + r * 2.0, 120.0, dt);
    if (!auxTemp_.held) approach(auxTemp_.v, room_ + r * 10.0, 60.0, dt);

    // Oil pressure follows speed; manifold vacuum falls as the throttle opens.
    if (!oilPress_.held)
        approach(oilPress_.v, r * std::min(6.0, 0.8 + 0.9 * rpm_.v / 1000.0), 0.3, dt);
    if (!manifold_.held)
        approach(manifold_.v, r * -700.0 * (1.0 - open) * std::min(1.0, rpm_.v / 500.0), 0.2, dt);

    // Air and fuel: a four-stroke of the given displacement, richer near full throttle.
    const double ve = 0.1 + 0.8 * std::max(open, r * 0.04);
    if (!airMass_.held)
        approach(airMass_.v, rpm_.v * displacement_ * 0.036 * ve * (running_ ? 1.0 : 0.2), 0.2, dt);
    if (!afr_.held) afr_.v = open > 0.8 ? 12.8 : 14.65;
    if (!fuelFlow_.held) fuelFlow_.v = r * airMass_.v / std::max(1.0, afr_.v);
    if (!exhaustPress_.held) approach(exhaustPress_.v, r * (10.0 + 0.5 * airMass_.v), 0.2, dt);
    if (!fuelWeight_.held) fuelWeight_.v = std::max(0.0, fuelWeight_.v - fuelFlow_.v * dt / 3.6);

    // The pump delivers its displacement less some leakage; the load valve builds the pressure
    // with the flow up to the relief valve; the fluid warms with the power it carries.
    const bool pumping = pump_ != 0;
    const double flowTarget = pumping ? pumpCc_ * drumRpm / 1000.0 * 0.95 : 0.0;
    if (!pumpFlow_.held) approach(pumpFlow_.v, flowTarget, 0.2, dt);
    const double pressTarget =
        pumping ? std::min(std::max(0.0, pumpRelief_), pumpValve_ * std::max(0.0, pumpFlow_.v))
                : 0.0;
    if (!pumpPress_.held) approach(pumpPress_.v, pressTarget, 0.2, dt);
    const double hydraulicKw = std::max(0.0, pumpPress_.v * pumpFlow_.v / 600.0);
    if (!fluidTemp_.held) approach(fluidTemp_.v, room_ + 1.5 * hydraulicKw, 60.0, dt);
}

double Plant::pumpTorque() const {
    // The torque a pump of this displacement needs against its pressure, with 90 % of it
    // turned into pressure; it turns with the brake shaft, so the load cell weighs it.
    if (pump_ == 0) return 0.0;
    return std::max(0.0, pumpPress_.v) * 1e5 * pumpCc_ * 1e-6 / kTwoPi / 0.9;
}

double Plant::pumpFlowFrequency(double litresPerMinute) {
    return litresPerMinute / (0.1 * 1.428571429 * 60.0);
}

double Plant::channelVolts(Board b, int channel) const {
    const int bi = static_cast<int>(b);
    if (channel < 0 || channel > 7) return 0;
    if (!std::isnan(override_[bi][channel])) return override_[bi][channel];
    // A pump bench's sensors take the place of the fuel scale (alternative bench), manifold,
    // throttle and air-mass inputs.
    if (b == Board::B192 && pump_ == 1 && channel >= 5)
        return clampd(channel == 5   ? 1.0 + pumpPress_.v / 150.0
                      : channel == 6 ? 1.0 + pumpFlow_.v / 40.0
                                     : 1.0 + (fluidTemp_.v - 5.0) / 25.0,
                      0.0, 5.0);
    if (b == Board::B192 && pump_ == 2 && (channel == 1 || channel == 7))
        return clampd(channel == 1 ? 1.0 + pumpPress_.v / 250.0
                                   : 1.0 + (fluidTemp_.v + 10.0) / 32.5,
                      0.0, 5.0);
    switch (b) {
    case Board::B192:
        switch (channel) {
        case 0:
            return clampd(loadcellZero_ + loadcellGain_ * loadCell_.v, 0.0, 5.0);
        case 1:
            return clampd(fuelZero_ + fuelGain_ * fuelWeight_.v / 1000.0, 0.0, 5.0);
        case 2:
            return clampd(pot_, 0.0, 5.0);
        case 3:
            return clampd(5.0 * (baro_ / 10.0 * 0.01059 - 0.1518), 0.0, 5.0);
        case 4:
            return clampd((afr_.v / 14.65 - 0.66) / 0.825, 0.0, 5.0);
        case 5:
            return manifoldVolts(manifold_.v, manifoldZero_);
        case 6:
            return clampd(tpsMin_ + throttle_.v / 100.0 * (tpsMax_ - tpsMin_), 0.0, 5.0);
        default:
            return airMassVolts(airMass_.v);
        }
    case Board::B1112A: {
        const Quantity* temps[8] = {nullptr,     &coolantIn_,  &coolantOut_, &oilTemp_,
                                    &brakeTemp_, &intakeTemp_, &fuelTemp_,   &auxTemp_};
        return channel == 0 ? ambientVolts(room_) : ntcVolts(temps[channel]->v);
    }
    case Board::B1112B:
        switch (channel) {
        case 0:
            return thermocoupleVolts(exhaust1_.v);
        case 1:
            return thermocoupleVolts(exhaust2_.v);
        case 4:
            return clampd(0.5 + 0.4 * oilPress_.v, 0.0, 5.0);
        case 5:
            return manifoldVolts(exhaustPress_.v, exhaustZero_);
        case 7:
            return clampd(0.6 + humidity_ / 30.303030303030305, 0.0, 5.0);
        default:
            return 0;
        }
    }
    return 0;
}

FrameFields Plant::frame(char channel, bool newFirmware, Rng& rng) const {
    FrameFields f;
    const double n = noise_;
    const double count = rpm_.v / ratio_ * noks_ + n * rng.uniform();
    f.words[0] = toWord(count);
    f.words[1] = toWord(speed2_);
    f.words[2] = toBits(channelVolts(Board::B192, 0) + n * 0.0015 * rng.uniform(), 4095);
    f.words[3] = toBits(channelVolts(Board::B192, 1), 4095);
    f.words[4] = toBits(channelVolts(Board::B192, 2), 4095);
    f.words[5] = toBits(channelVolts(Board::B192, 6), 4095);
    const int c = channel - '0';
    const double scale = newFirmware ? 100.0 : 1.0;
    if (c == 0)
        f.words[6] = toBits(brakeVolts_.v, 1023);
    else if (c == 1 && pump_ == 2)
        f.words[6] = toWord(pumpFlowFrequency(pumpFlow_.v) * scale);
    else if (c == 1)
        f.words[6] = toWord(coolantFlow_ * flowPpl_ / 60.0 * scale);
    else if (c == 2)
        f.words[6] = toWord(fuelFlow_.v / std::max(0.01, fuelDensity_) / 3600.0 * fuelPpl_ * scale);
    else if (c >= 3 && c <= 7)
        f.words[6] = toBits(channelVolts(Board::B192, c), 4095);
    if (c >= 0 && c <= 7) {
        f.board1112A = static_cast<std::uint8_t>(toBits(channelVolts(Board::B1112A, c), 255));
        f.board1112B = static_cast<std::uint8_t>(toBits(channelVolts(Board::B1112B, c), 255));
    }
    f.channel = channel;
    f.digitalInputs = static_cast<std::uint8_t>(static_cast<int>(digital_) & 0xFF);
    return f;
}

} // namespace benchsim
