/*
 * Pins down the engine value record as seen by code that walks it by number. The tests compare the
 * description table with a fixed list of names and TCP flags, then check that the position lookup
 * returns references to the matching members, and finally use that lookup to test zero start,
 * copying and assignment. Moving a field therefore means changing the list here and both
 * position-based functions together.
 */
#include "bench/EngineValues.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The TCP link and the field listing walk the record by position, so the order is the contract.
TEST(EngineValues, FieldsInRecordOrderWithTheTcpSubset) {
    // Spare248 stands three times because it is an array whose elements occupy positions 31 to 33
    // under one name.
    const char* names[kEngineFieldCount] = {"RPMreal",      "RPMslow",       "Nm",
                                            "PowerKW",      "BrakeTemp",     "ThrottlePos",
                                            "AmbientTemp",  "RemotePot",     "FuelWeight",
                                            "Spare72",      "FuelTemp",      "Exhaust2",
                                            "BarPress",     "Humidity",      "IntakeAirTemp",
                                            "ExhaustOld",   "RoomTemp",      "CoollantOut",
                                            "CoollantTemp", "CoollantIn",    "OilTemp",
                                            "OilPressure",  "WaterFlowRate", "ManifoldPress",
                                            "AirFlow",      "AuxTemp",       "Exhaust1",
                                            "BrakeTemp2",   "ExhaustPress",  "AFR",
                                            "CF",           "Spare248",      "Spare248",
                                            "Spare248",     "BrakePower"};
    const std::set<std::string> notTcp = {
        "PowerKW",    "Spare72",      "FuelTemp", "IntakeAirTemp", "WaterFlowRate", "AirFlow",
        "BrakeTemp2", "ExhaustPress", "AFR",      "Spare248",      "BrakePower"};
    int tcp = 0;
    for (int i = 0; i < kEngineFieldCount; ++i) {
        const EngineFieldInfo& info = EngineFieldDescription(i);
        EXPECT_STREQ(info.name, names[i]) << i;
        EXPECT_EQ(info.tcp, notTcp.count(info.name) == 0) << info.name;
        tcp += info.tcp;
    }
    // The set has 11 names, but Spare248 covers three positions, so 13 of the 35 fields stay off
    // the link and 22 remain.
    EXPECT_EQ(tcp, 22);
}

TEST(EngineValues, PositionsReachTheNamedFields) {
    EngineValues e;
    EXPECT_EQ(&EngineField(e, 0), &e.RPMreal);
    EXPECT_EQ(&EngineField(e, 2), &e.Nm);
    EXPECT_EQ(&EngineField(e, 15), &e.ExhaustOld);
    EXPECT_EQ(&EngineField(e, 30), &e.CF);
    EXPECT_EQ(&EngineField(e, 31), &e.Spare248[0]);
    EXPECT_EQ(&EngineField(e, 33), &e.Spare248[2]);
    EXPECT_EQ(&EngineField(e, 34), &e.BrakePower);
    // A set of addresses shrinks if two positions lead to the same field, which the spot checks
    // above could miss.
    std::set<const void*> distinct;
    for (int i = 0; i < kEngineFieldCount; ++i)
        distinct.insert(&EngineField(e, i));
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kEngineFieldCount));
    EXPECT_EQ(ESP, &Engine);
}

TEST(EngineValues, StartsAtZeroAndCopiesEveryField) {
    EngineValues fresh;
    for (int i = 0; i < kEngineFieldCount; ++i)
        EXPECT_EQ(EngineField(fresh, i), 0.0) << i;

    for (int i = 0; i < kEngineFieldCount; ++i)
        EngineField(fresh, i) = i + 0.5;
    // The fields are atomics, which cannot be copied by default, so the record needs its own copy
    // constructor and assignment. Values of i + 0.5 differ per field and reveal a skipped or
    // swapped one.
    EngineValues copy(fresh);
    EngineValues assigned;
    assigned = fresh;
    for (int i = 0; i < kEngineFieldCount; ++i) {
        EXPECT_EQ(EngineField(copy, i), i + 0.5) << i;
        EXPECT_EQ(EngineField(assigned, i), i + 0.5) << i;
    }
}
