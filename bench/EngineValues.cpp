/*
 * Holds the live record and the two averaging records, and reaches a record's fields by position.
 * EngineField turns an index into a member: a table of member pointers serves the first 31, while
 * the spare array and the last field are picked out by range. Assignment walks those same indexes,
 * the copy constructor relies on assignment, and the reset assigns a freshly built record. A field
 * added to the record therefore also needs its place in both tables and in the field count.
 */
#include "bench/EngineValues.h"

#include <cstddef>

EngineValues Engine;
EngineValues* const ESP = &Engine;
EngineValues Engine_avr_sum;
EngineValues Engine_avr;

namespace {

using Member = std::atomic<double> EngineValues::*;

// The scalar fields in record order; the spares 31..33 sit between AFR/CF and BrakePower.
constexpr Member kBeforeSpares[] = {&EngineValues::RPMreal,
                                    &EngineValues::RPMslow,
                                    &EngineValues::Nm,
                                    &EngineValues::PowerKW,
                                    &EngineValues::BrakeTemp,
                                    &EngineValues::ThrottlePos,
                                    &EngineValues::AmbientTemp,
                                    &EngineValues::RemotePot,
                                    &EngineValues::FuelWeight,
                                    &EngineValues::Spare72,
                                    &EngineValues::FuelTemp,
                                    &EngineValues::Exhaust2,
                                    &EngineValues::BarPress,
                                    &EngineValues::Humidity,
                                    &EngineValues::IntakeAirTemp,
                                    &EngineValues::ExhaustOld,
                                    &EngineValues::RoomTemp,
                                    &EngineValues::CoollantOut,
                                    &EngineValues::CoollantTemp,
                                    &EngineValues::CoollantIn,
                                    &EngineValues::OilTemp,
                                    &EngineValues::OilPressure,
                                    &EngineValues::WaterFlowRate,
                                    &EngineValues::ManifoldPress,
                                    &EngineValues::AirFlow,
                                    &EngineValues::AuxTemp,
                                    &EngineValues::Exhaust1,
                                    &EngineValues::BrakeTemp2,
                                    &EngineValues::ExhaustPress,
                                    &EngineValues::AFR,
                                    &EngineValues::CF};
constexpr int kFirstSpare = 31;
constexpr int kSpareCount = 3;
static_assert(std::size(kBeforeSpares) == kFirstSpare);
// 31 fields before the spares, 3 spares and BrakePower make 35. The asserts check counts, not
// order.
static_assert(kFirstSpare + kSpareCount + 1 == kEngineFieldCount);

// Shares its index with kBeforeSpares, so both tables must keep the same order. The three spares
// carry one name, so a name does not identify a field.
constexpr EngineFieldInfo kInfo[kEngineFieldCount] = {
    {"RPMreal", true},      {"RPMslow", true},        {"Nm", true},
    {"PowerKW", false},     {"BrakeTemp", true},      {"ThrottlePos", true},
    {"AmbientTemp", true},  {"RemotePot", true},      {"FuelWeight", true},
    {"Spare72", false},     {"FuelTemp", false},      {"Exhaust2", true},
    {"BarPress", true},     {"Humidity", true},       {"IntakeAirTemp", false},
    {"ExhaustOld", true},   {"RoomTemp", true},       {"CoollantOut", true},
    {"CoollantTemp", true}, {"CoollantIn", true},     {"OilTemp", true},
    {"OilPressure", true},  {"WaterFlowRate", false}, {"ManifoldPress", true},
    {"AirFlow", false},     {"AuxTemp", true},        {"Exhaust1", true},
    {"BrakeTemp2", false},  {"ExhaustPress", false},  {"AFR", false},
    {"CF", true},           {"Spare248", false},      {"Spare248", false},
    {"Spare248", false},    {"BrakePower", false}};

} // namespace

// The index must lie in 0..34 and is not checked. Index 30 gives CF, 32 gives Spare248[1] and 34
// gives BrakePower.
std::atomic<double>& EngineField(EngineValues& values, int index) {
    if (index >= kFirstSpare && index < kFirstSpare + kSpareCount)
        return values.Spare248[index - kFirstSpare];
    if (index == kEngineFieldCount - 1) return values.BrakePower;
    return values.*kBeforeSpares[index];
}

// Borrows the lookup above; the cast only forms a reference, which is const again on return.
const std::atomic<double>& EngineField(const EngineValues& values, int index) {
    return EngineField(const_cast<EngineValues&>(values), index);
}

const EngineFieldInfo& EngineFieldDescription(int index) {
    return kInfo[index];
}

EngineValues::EngineValues(const EngineValues& other) {
    *this = other;
}

// Written by hand because std::atomic cannot be copied, which would delete the default assignment.
// Each field is loaded and stored on its own.
EngineValues& EngineValues::operator=(const EngineValues& other) {
    // Copying a record onto itself could store an older value over one another thread has just
    // written.
    if (this != &other)
        for (int i = 0; i < kEngineFieldCount; ++i)
            EngineField(*this, i).store(EngineField(other, i).load());
    return *this;
}

// The records are overwritten in place, so ESP stays valid.
void ResetEngineValues() {
    Engine = EngineValues();
    Engine_avr_sum = EngineValues();
    Engine_avr = EngineValues();
}
