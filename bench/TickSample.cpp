// The tick's published line.

#include "bench/TickSample.h"

#include "bench/EngineValues.h"

#include <iterator>
#include <mutex>

namespace {

using Member = double EngineLine::*;

// The scalar fields in record order; the spares 31..33 sit between CF and BrakePower.
constexpr Member kBeforeSpares[] = {&EngineLine::RPMreal,
                                    &EngineLine::RPMslow,
                                    &EngineLine::Nm,
                                    &EngineLine::PowerKW,
                                    &EngineLine::BrakeTemp,
                                    &EngineLine::ThrottlePos,
                                    &EngineLine::AmbientTemp,
                                    &EngineLine::RemotePot,
                                    &EngineLine::FuelWeight,
                                    &EngineLine::Spare72,
                                    &EngineLine::FuelTemp,
                                    &EngineLine::Exhaust2,
                                    &EngineLine::BarPress,
                                    &EngineLine::Humidity,
                                    &EngineLine::IntakeAirTemp,
                                    &EngineLine::ExhaustOld,
                                    &EngineLine::RoomTemp,
                                    &EngineLine::CoollantOut,
                                    &EngineLine::CoollantTemp,
                                    &EngineLine::CoollantIn,
                                    &EngineLine::OilTemp,
                                    &EngineLine::OilPressure,
                                    &EngineLine::WaterFlowRate,
                                    &EngineLine::ManifoldPress,
                                    &EngineLine::AirFlow,
                                    &EngineLine::AuxTemp,
                                    &EngineLine::Exhaust1,
                                    &EngineLine::BrakeTemp2,
                                    &EngineLine::ExhaustPress,
                                    &EngineLine::AFR,
                                    &EngineLine::CF};
constexpr int kFirstSpare = 31;
constexpr int kSpareCount = 3;
// An entry added to or dropped from the table without moving kFirstSpare stops the build here. Two
// swapped entries would still pass, so the order has to be checked by eye against the record.
static_assert(std::size(kBeforeSpares) == kFirstSpare);
// Holds only while the struct is nothing but doubles, one for each live field; a field added on
// one side alone fails to compile.
static_assert(sizeof(EngineLine) == kEngineFieldCount * sizeof(double));

// The module's state: the latest sample, guarded by its lock. The tick only ever holds the lock
// for one copy, and so does every reader, so neither waits on the other for longer than that.
struct TickSampleState {
    std::mutex lock;
    TickSample latest;
};
TickSampleState State;

} // namespace

// Maps a position to its member: 30 gives CF from the table, 32 gives Spare248[1], 34 gives
// BrakePower. The caller keeps index within 0..34, and the reference is good only as long as
// `line` exists.
double& EngineLineField(EngineLine& line, int index) {
    if (index >= kFirstSpare && index < kFirstSpare + kSpareCount)
        return line.Spare248[index - kFirstSpare];
    if (index == kEngineFieldCount - 1) return line.BrakePower;
    return line.*kBeforeSpares[index];
}

double EngineLineField(const EngineLine& line, int index) {
    // Casting const away is harmless here, since the shared mapping only picks the member and the
    // value is returned as a copy.
    return EngineLineField(const_cast<EngineLine&>(line), index);
}

EngineLine CopyEngineLine() {
    EngineLine line;
    // Each load is atomic by itself, but relaxed loads give no order between fields: the line
    // belongs to one moment only if nothing writes the record during the loop.
    for (int i = 0; i < kEngineFieldCount; ++i)
        EngineLineField(line, i) = EngineField(Engine, i).load(std::memory_order_relaxed);
    return line;
}

void StoreTickSample(const TickSample& sample) {
    std::lock_guard lk(State.lock);
    // Taken before the assignment below overwrites it. The caller's own Sequence is ignored: with
    // 7 stored, a sample carrying 0 is published as 8.
    const std::uint64_t sequence = State.latest.Sequence + 1;
    State.latest = sample;
    State.latest.Sequence = sequence;
}

TickSample LatestTickSample() {
    std::lock_guard lk(State.lock);
    // The return value is copied before the guard releases the lock, so a store cannot change it
    // halfway.
    return State.latest;
}

void ResetTickSample() {
    std::lock_guard lk(State.lock);
    // The default Sequence is 0, so the next stored sample gets 1.
    State.latest = TickSample();
}
