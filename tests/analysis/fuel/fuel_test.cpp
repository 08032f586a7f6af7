// The specific consumption of a test and the check of a fuel recording file.

#include "analysis/FuelRecording.h"
#include "analysis/fuelcon.h"
#include "bench/StripChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Pins the two outcomes: grams burnt per hour divided by kilowatts, or 0.0 when the inputs allow
// no reading. The largest figure accepted here is about 5994 g/kWh and the smallest refused on its
// size alone is 60000 g/kWh.
TEST(SpecificConsumption, IsGramsPerKilowattHourOrNoResult) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        // An expected sfc of 0.0 stands for no result, so callers never have to deal with a NaN or
        // an infinity.
        double grams, kw, seconds, sfc;
    } cases[] = {
        {180.0, 30.0, 60.0, 360.0},   // 180 g in a minute at 30 kW: 10.8 kg/h for 30 kW
        {10.0, 0.1001, 60.0, 5994.0}, // just above the least power
        {10.0, 0.1, 60.0, 0.0},       // the least power itself gives none
        {10.0, 0.0, 60.0, 0.0},       {10.0, -5.0, 60.0, 0.0},
        {-40.0, 30.0, 60.0, 0.0}, // a refill during the test
        {1000.0, 1.0, 60.0, 0.0}, // 60000 g/kWh is no consumption
        {10.0, 30.0, 0.0, 0.0},       {nan, 30.0, 60.0, 0.0},
        {10.0, nan, 60.0, 0.0},       {inf, 30.0, 60.0, 0.0},
        {10.0, inf, 60.0, 0.0}, // 0 g/kWh of an infinite power: no reading either way
    };
    for (const auto& c : cases) {
        // to_string prints six decimals, which keeps the 0.1001 kW and 0.1 kW rows apart in a
        // failure message.
        SCOPED_TRACE(std::to_string(c.grams) + " g, " + std::to_string(c.kw) + " kW");
        const double sfc = SpecificConsumption(c.grams, c.kw, c.seconds);
        EXPECT_TRUE(std::isfinite(sfc));
        // The margin absorbs rounding in the table: 10 g in 60 s is 600 g/h, and 600 / 0.1001 is
        // 5994.006.
        EXPECT_NEAR(sfc, c.sfc, 0.5);
    }
}

// Builds one CR LF line of ten fields, the sample number and then nine values. The default values
// agree with each other: 50 Nm at 3000 rpm is 15.707963 kW.
std::string Line(int sample, const char* rest = "3000.000000;50.000000;15.707963;3.000000;"
                                                "687.000000;7800.000000;0.000000;5.000000;"
                                                "0.000000") {
    return std::to_string(sample) + ";" + rest + "\r\n";
}

TEST(FuelRecordingFile, OnlyWhatTheRecorderWritesIsARecording) {
    // Holds samples 0 to kRecorderSamples - 1. Appending Line(kRecorderSamples) therefore
    // continues the numbering correctly, and only the count is left to refuse.
    std::string full;
    for (int i = 0; i < kRecorderSamples; ++i)
        full += Line(i);
    const struct {
        const char* what;
        std::string bytes;
        const char* problem; // part of the reason, nullptr: a recording
    } cases[] = {
        {"two samples", Line(0) + Line(1), nullptr},
        {"LF line ends", "0;1;2;3;4;5;6;7;8;9\n1;1;2;3;4;5;6;7;8;9\n", nullptr},
        {"as many samples as the recorder holds", full, nullptr},
        {"empty", "", "no samples"},
        {"one sample too many", full + Line(kRecorderSamples), "more than 2000"},
        {"a field short", Line(0) + "1;2;3;4;5;6;7;8;9\r\n", "line 2 holds 9 fields"},
        {"a field too many", Line(0) + Line(1, "1;2;3;4;5;6;7;8;9;10"), "line 2 holds 11"},
        {"a blank inside a line", Line(0, "1;2;3;4 5;6;7;8;9"), "line 1 holds"},
        {"text for a number", Line(0, "1;2;3;x;5;6;7;8;9"), "field 5 is no number"},
        {"a number with rubbish after it", Line(0, "1;2;3;4abc;5;6;7;8;9"), "field 5 is no number"},
        {"not a number", Line(0, "1;2;nan;4;5;6;7;8;9"), "field 4 is not a finite number"},
        {"infinity", Line(0, "1;2;3;4;5;inf;7;8;9"), "field 7 is not a finite"},
        {"beyond any bench quantity", Line(0, "1;2;3;4;5;6;7;8;2e7"), "field 10 is out of range"},
        {"a power beyond any bench", Line(0, "1e6;1e6;3;4;5;6;7;8;9"), "power out of range"},
        {"samples out of order", Line(0) + Line(2), "line 2 holds sample 2"},
        {"a cut line", Line(0) + "1;3000.0;50", "line 2 holds 3 fields"},
        {"binary", std::string("\x01\x02\xff;\0;", 6), "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string problem = FuelRecordingProblem(c.bytes);
        // An accepted file gives an empty string. For a refused one only part of the reason is
        // compared, enough to show that the intended check caught it and at the right place.
        if (c.problem == nullptr)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

} // namespace
