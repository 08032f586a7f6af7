/*
 * Checks the path from a raw channel voltage to an engineering value: a test sets the frame in Daq
 * and the sensor settings, calls a reader, and compares both its output and the field it leaves in
 * Engine. Once looks at a first reading, which exposes the filter shares, and Settle repeats the
 * call until the conversion itself shows. The readers keep filter histories between calls, so
 * ResetSensorStates has to come before a case that counts on a fresh start. Some readers take
 * their voltage from the copy Daq2 instead of Daq.
 */
#include "analysis/HumBaro.h"
#include "bench/Calibration.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/vermban1.h"
#include "sensors_fixture.h"
#include "settings/SensorConfig.h"

#include <cmath>
#include <limits>

namespace {

using Reader = void (*)(double*);

// Adapters that give GetThrottlepos and RPMin the one-argument Reader signature, so they fit the
// tables and helpers used for the other readers.
void ThrottleNormal(double* out) {
    GetThrottlepos(out, 0);
}
void ThrottleRaw(double* out) {
    GetThrottlepos(out, 1);
}
// Returns the first of the two speeds; the second is dropped here and checked by the test that
// calls RPMin directly.
void RpmRaw(double* out) {
    double speed = 0.0;
    RPMin(out, &speed);
}

} // namespace

using SensorChannels = SensorTest;

// ---- the smoothing step and the plain accessors ----

TEST(FilterInput, MovesByTheShareButAtLeastOneThousandth) {
    // The new value is the previous one plus the difference divided by n: from 5 towards 15 by 10
    // gives 6. A step smaller than 0.001 is widened to 0.001, even when the input equals the
    // previous value, so a settled filter keeps moving by a thousandth. That is why settled
    // readings further down are compared within about 0.002. With n = 0 the input passes straight
    // through.
    const struct {
        double input, previous;
        int n;
        double expected;
    } cases[] = {
        {5.0, 5.0, 10, 5.001}, {5.0004, 5.0, 10, 5.001}, {3.0, 5.0, 0, 3.0},
        {15.0, 5.0, 10, 6.0},  {5.0, 15.0, 10, 14.0},    {4.9999, 5.0, 10, 4.999},
        {-10.0, 0.0, 4, -2.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FilterInput(c.input, c.previous, c.n), c.expected)
            << c.input << " from " << c.previous << " by " << c.n;
}

TEST_F(SensorChannels, PlainAccessorsCopyTheirChannel) {
    const struct {
        int (*get)(double*);
        std::atomic<double>* channel;
    } cases[] = {
        {Get192Ch0, &Daq.Ch192[0]},     {Get192Ch1, &Daq.Ch192[1]},
        {Get192Ch2, &Daq.Ch192[2]},     {Get192Ch5, &Daq.Ch192[5]},
        {Get192Ch6, &Daq.Ch192[6]},     {Get192Ch7, &Daq.Ch192[7]},
        {Get1112ACh1, &Daq.Ch1112A[1]}, {Get1112ACh2, &Daq.Ch1112A[2]},
        {Get1112ACh3, &Daq.Ch1112A[3]}, {Get1112ACh4, &Daq.Ch1112A[4]},
        {Get1112ACh5, &Daq.Ch1112A[5]}, {Get1112ACh6, &Daq.Ch1112A[6]},
        {Get1112ACh7, &Daq.Ch1112A[7]}, {Get1112BCh0, &Daq.Ch1112B[0]},
        {Get1112BCh1, &Daq.Ch1112B[1]}, {Get1112BCh2, &Daq.Ch1112B[2]},
        {Get1112BCh3, &Daq.Ch1112B[3]}, {Get1112BCh4, &Daq.Ch1112B[4]},
        {Get1112BCh5, &Daq.Ch1112B[5]}, {Get1112BCh6, &Daq.Ch1112B[6]},
    };
    // A different voltage per channel, so an accessor that reads its neighbour's channel fails.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        *cases[i].channel = 0.1 * (i + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Starts at a value no channel holds, so an accessor that writes nothing is noticed.
        double out = -1.0;
        EXPECT_EQ(cases[i].get(&out), 1);
        EXPECT_EQ(out, 0.1 * (i + 1)) << "accessor " << i;
    }
}

TEST_F(SensorChannels, ComputingAccessors) {
    Daq.Ch192[4] = 1.0;
    double afr = 0.0;
    Get192Ch4(&afr);
    EXPECT_DOUBLE_EQ(afr, (2.5 * 0.33 + 0.66) * 14.65);

    Daq.Speed2 = 6000.0;
    EXPECT_DOUBLE_EQ(GetRPM2(), 1.0);

    // Results below 0.1 V read 0 while the state keeps climbing.
    Daq.BrakeVolts = 0.3;
    EXPECT_EQ(GetVoltToBrake(), 0.0);
    EXPECT_EQ(GetVoltToBrake(), 0.0);
    // A sixth-share filter climbs towards 0.3 V: 0.05, then 0.0917, then 0.1264. The first two are
    // below 0.1 and read 0, yet the third is only right if they were kept internally.
    EXPECT_NEAR(GetVoltToBrake(), 0.05 + 0.25 / 6 + (0.25 - 0.25 / 6) / 6, 1e-12);
}

// ---- source rule ----

TEST_F(SensorChannels, LinkReadersFollowTheSource) {
    // Both the frame and its copy are filled, because some of the readers below use Daq and others
    // Daq2.
    for (int k = 0; k < 8; ++k) {
        Daq.Ch192[k] = Daq.Ch1112A[k] = Daq.Ch1112B[k] = 2.0;
        Daq2.Ch192[k] = Daq2.Ch1112A[k] = Daq2.Ch1112B[k] = 2.0;
    }
    Daq.FrameRpm = 1000.0;
    Daq.TorqueVolts = 2.0;
    // Torque and fuel need a calibration, or they would read zero from the frame as well and the
    // last step for each reader could not tell the sources apart.
    NmCalVolts_W3 = 1.0;
    NmCalibTorque3 = 100.0;
    Daq.FuelScaleVolts = 2.0;
    FuelWT = 1.0;
    ampli_fact_FF = 1000.0;

    const struct {
        const char* name;
        Reader read;
        std::atomic<double>* field;
        std::atomic<double>* twin;
    } cases[] = {
        {"RPMin", RpmRaw, &Engine.RPMreal, &Engine.RPMslow},
        {"Nmin", Nmin, &Engine.Nm, nullptr},
        {"GetCoolanttemp", GetCoolanttemp, &Engine.CoollantTemp, &Engine.CoollantIn},
        {"GetOiltemp", GetOiltemp, &Engine.OilTemp, nullptr},
        {"GetPressureOil", GetPressureOil, &Engine.OilPressure, nullptr},
        {"GetManifoldPressure", GetManifoldPressure, &Engine.ManifoldPress, nullptr},
        {"GetAuxtemp", GetAuxtemp, &Engine.AuxTemp, nullptr},
        {"GetExhaust1Temp", GetExhaust1Temp, &Engine.Exhaust1, nullptr},
        {"GetExhaust2Temp", GetExhaust2Temp, &Engine.Exhaust2, nullptr},
        {"GetBrakeTemp", GetBrakeTemp, &Engine.BrakeTemp, nullptr},
        {"GetThrottlepos", ThrottleNormal, &Engine.ThrottlePos, nullptr},
        {"GetThrottlepos raw", ThrottleRaw, &Engine.ThrottlePos, nullptr},
        {"GetTempAmbient", GetTempAmbient, &Engine.AmbientTemp, nullptr},
        {"GetRemotepot", GetRemotepot, &Engine.RemotePot, nullptr},
        {"FFin", FFin, &Engine.FuelWeight, nullptr},
        {"GetBaroPressure", GetBaroPressure, &Engine.BarPress, nullptr},
        {"GetRHU_Humidity", GetRHU_Humidity, &Engine.Humidity, nullptr},
        {"GetRoomTemp", GetRoomTemp, &Engine.RoomTemp, nullptr},
    };
    // The order of the three steps matters: the second one zeroes the record, so a non-zero result
    // in the third can only come from the frame and not from the 42 set at the start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RS232onoffA = 0;
        TCPonof = 3; // client: the server's value, as the TCP link left it
        *c.field = 42.0;
        if (c.twin) *c.twin = 42.0;
        // The output starts at 7, so 42 shows that the reader fetched the record's value and did
        // not just leave its argument alone.
        EXPECT_EQ(Once(c.read, 7.0), 42.0);
        EXPECT_EQ(*c.field, 42.0);

        TCPonof = 0; // no source at all
        // With neither source the reader actively clears both the output and the record, so no old
        // value stays on display.
        EXPECT_EQ(Once(c.read, 7.0), 0.0);
        EXPECT_EQ(*c.field, 0.0);
        if (c.twin) {
            EXPECT_EQ(*c.twin, 0.0);
        }

        RS232onoffA = 1; // the frame, whatever the TCP role
        TCPonof = 3;
        EXPECT_NE(Once(c.read, 0.0), 0.0);
    }
}

TEST_F(SensorChannels, FrameReadersIgnoreTheMode) {
    // The same mode in which the link readers return the record. These readers convert the frame
    // regardless and overwrite their fields.
    RS232onoffA = 0;
    TCPonof = 3;
    Daq.Ch1112A[2] = Daq.Ch1112A[5] = Daq.Ch1112A[6] = Daq.Ch1112A[7] = 1.25; // NTC: 80 degC
    Daq.FlowFreq = 20.0;
    WaterFlow.PulsesPerLitre = 40.0;
    InitPassed = 1;
    InitManifoldPressureExhaust = 1.0;
    TypeOfManifoldSensor = 1;
    Daq.Ch1112B[5] = 2.0;
    // First readings show the filter: 80 degC appears as 80 / 25 = 3.2 here and as 80 / 6 for the
    // fuel. The second brake input is unfiltered and gives 80 at once.
    EXPECT_DOUBLE_EQ(Once(GetCoolanttemp_OUT), 80.0 / 25);
    EXPECT_DOUBLE_EQ(Once(GetIntakeAirTemp), 80.0 / 25);
    EXPECT_DOUBLE_EQ(Once(GetFuelTemp), 80.0 / 6);
    EXPECT_DOUBLE_EQ(Once(GetBrakeTemp2), 80.0);
    // 20 Hz enters through a tenth share, giving 2; divided by 40 pulses per litre and times 60
    // that is 3 per minute, and a sixth share leaves 0.5.
    EXPECT_DOUBLE_EQ(Once(GetWaterFlow), 20.0 / 10 / 40 * 60 / 6);
    EXPECT_DOUBLE_EQ(Once(GetExhaustPressure), 912.5 / 40);
    EXPECT_DOUBLE_EQ(Engine.CoollantOut, 80.0 / 25);
    EXPECT_DOUBLE_EQ(Engine.IntakeAirTemp, 80.0 / 25);
    EXPECT_DOUBLE_EQ(Engine.FuelTemp, 80.0 / 6);
    EXPECT_DOUBLE_EQ(Engine.BrakeTemp2, 80.0);
    EXPECT_DOUBLE_EQ(Engine.WaterFlowRate, 0.5);
    EXPECT_DOUBLE_EQ(Engine.ExhaustPress, 912.5 / 40);
}

// ---- engine speed and torque ----

TEST_F(SensorChannels, SpeedIsTheMeanOfFourSamples) {
    Daq.FrameRpm = 1000.0;
    // The four stored samples start at zero, so the mean rises by a quarter of 1000 per call and
    // is complete at the fourth.
    const double expected[] = {250.0, 500.0, 750.0, 1000.0, 1000.0};
    for (double e : expected) {
        double raw = 0.0, speed = 0.0;
        RPMin(&raw, &speed);
        EXPECT_EQ(raw, e);
        EXPECT_EQ(speed, e);
        EXPECT_EQ(Engine.RPMreal, e);
        EXPECT_EQ(Engine.RPMslow, e);
    }
}

TEST_F(SensorChannels, SpeedSpikesNegativeCountsAndSimulation) {
    // A negative speed is replaced by 0.01, and as one of four samples it contributes 0.0025.
    Daq.FrameRpm = -5.0;
    EXPECT_DOUBLE_EQ(Once(RpmRaw), 0.01 / 4);

    // Not a number counts as no speed and leaves the spike reference usable.
    ResetSensorStates();
    Daq.FrameRpm = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(Once(RpmRaw), 0.01 / 4);
    // Comparisons with NaN are false, so a reference that had taken it over would let this jump
    // through. A result under 1 shows that the jump was still rejected.
    Daq.FrameRpm = 20000.0;
    EXPECT_LT(Once(RpmRaw), 1.0);

    ResetSensorStates();
    Daq.FrameRpm = 20000.0; // the reference starts at 0: a spike from the first sample on
    EXPECT_EQ(Settle(RpmRaw, 10), 0.0);

    ResetSensorStates();
    Daq.FrameRpm = 3000.0;
    // Long enough for the spike reference, which starts at 0, to follow the speed up to 3000.
    Settle(RpmRaw, 300);
    Daq.FrameRpm = 20000.0;
    // The spike is replaced by the reference. Had it entered the mean, the result would be (3 *
    // 3000 + 20000) / 4 = 7250.
    EXPECT_NEAR(Once(RpmRaw), 3000.0, 1e-6);

    ResetSensorStates();
    Daq.FrameRpm = 3000.0;
    Simulation = 1;
    // In simulation the speed is a third of the frame's, and four calls fill the mean.
    EXPECT_EQ(Settle(RpmRaw, 4), 1000.0);
}

TEST_F(SensorChannels, TorqueThroughOneOrThreeWeights) {
    // First calls: the volts filter gives a third of the input, the history of eight holds
    // one value, and three weights add a tenth-share filter on the torque.
    const struct {
        int set;
        double volts, expected;
    } cases[] = {
        {0, 2.0, 100.0 / 8},  {0, 0.5, -50.0 / 8},  {1, 1.0, 50.0 / 80},  {1, 2.0, 160.0 / 80},
        {1, 3.0, 310.0 / 80}, {1, 4.0, 490.0 / 80}, {1, -0.3, -0.03 / 8}, // at or below 0 V the
                                                                          // volts stand for the
                                                                          // torque
    };
    // The single-weight line runs from 0 Nm at 1 V to 200 Nm at 3 V, so 2 V means 100 Nm and 0.5 V
    // means -50 Nm.
    Nm_zero = 1.0;
    NmCalVolts_W3 = 3.0;
    NmCalibTorque3 = 200.0;
    for (const auto& c : cases) {
        ResetSensorStates();
        Index_Calibration_Set = c.set;
        // The three-weight cases change the shared zero and third weight, so the single-weight
        // cases must stay first in the table. The segments run through 0.5 V = 0, 1.5 V = 100, 2.5
        // V = 220 and 3.5 V = 400 Nm. 3 V lies halfway between the last two, at 310, and 4 V
        // extends the last segment to 490.
        if (c.set == 1) {
            Nm_zero = 0.5;
            NmCalVolts_W1 = 1.5, NmCalibTorque1 = 100.0;
            NmCalVolts_W2 = 2.5, NmCalibTorque2 = 220.0;
            NmCalVolts_W3 = 3.5, NmCalibTorque3 = 400.0;
        }
        // Tripled, because the first call of the volts filter passes a third; the conversion then
        // sees exactly the voltage in the table.
        Daq.TorqueVolts = 3.0 * c.volts;
        const double out = Once(Nmin);
        EXPECT_NEAR(out, c.expected, 1e-12) << c.set << " at " << c.volts;
        EXPECT_EQ(Engine.Nm.load(), out);
    }
}

TEST_F(SensorChannels, TorqueSettlesWithGearboxAndCorrection) {
    Nm_zero = 1.0;
    NmCalVolts_W3 = 3.0;
    NmCalibTorque3 = 200.0;
    Daq.TorqueVolts = 2.0;
    gearBoxEfficiency = 90.0; // a lossy gearbox adds its loss back
    // 2 V is 100 Nm, and 10 % loss adds 10 % of that. Dividing by 0.9 would give 111.1 and miss
    // the tolerance.
    EXPECT_NEAR(Settle(Nmin), 110.0, 0.2);
    EXPECT_EQ(Engine.CF, 1.0);

    NmCalibTorque3 = 1e7;
    // The calibration now gives millions of Nm. Even one such value among the eight in the history
    // exceeds the limit, so a single call already reads 25000.
    EXPECT_EQ(Once(Nmin), 25000.0);
    EXPECT_EQ(Engine.Nm, 25000.0);
}

TEST_F(SensorChannels, TorqueWithoutACalibrationSpanIsZeroNeverNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        int set;
        double zero, w1, w2, w3, t3;
    } cases[] = {
        {"no calibration file", 0, 0, 0, 0, 0, 0},
        {"weight at the zero volts", 0, 1.0, 0, 0, 1.0, 200},
        {"three weights, none set", 1, 0, 0, 0, 0, 0},
        {"last two weights at equal volts", 1, 0.5, 1.5, 2.5, 2.5, 400},
        {"torque not a number", 0, 1.0, 0, 0, 3.0, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSensorStates();
        Index_Calibration_Set = c.set;
        // The cases make the divisor of the volts-to-torque line zero, or feed NaN in as the
        // weight's torque. Both would otherwise spread into the display and the record.
        Nm_zero = c.zero;
        NmCalVolts_W1 = c.w1, NmCalibTorque1 = 100.0;
        NmCalVolts_W2 = c.w2, NmCalibTorque2 = 220.0;
        NmCalVolts_W3 = c.w3, NmCalibTorque3 = c.t3;
        // The first filtered value is already 3 V, above the weights at 2.5 V, so the equal-volts
        // case lands on the segment between those two, whose span is 0.
        Daq.TorqueVolts = 9.0;
        // Three weights add a filter whose creep is all that remains.
        EXPECT_NEAR(Settle(Nmin, 20), 0.0, 0.001);
        EXPECT_NEAR(Engine.Nm, 0.0, 0.001);
    }
    // Nothing of the bad calibration lingers in the history once it is mended.
    NmCalibTorque3 = 200.0;
    // The states are deliberately not reset here. A NaN stored in the averaging history would keep
    // the mean at NaN until it had been pushed out.
    EXPECT_TRUE(std::isfinite(Once(Nmin)));
}

// ---- temperatures ----

TEST_F(SensorChannels, TemperaturesBySensorType) {
    // The same selector number means different things to different readers: 3 is the 1-5 V PT for
    // coolant, but the auxiliary reader has no conversion for it and uses 5 instead. Hence the
    // table pairs each reader with its own selector and channel.
    const struct {
        const char* reader;
        Reader read;
        std::atomic<double>* channel;
        std::atomic<int>* type;
        int value;
        double volts, expected;
    } cases[] = {
        {"coolant NTC", GetCoolanttemp, &Daq.Ch1112A[1], &TypeOfCoolantSensor, 0, 1.25, 80},
        {"coolant 4-20 mA", GetCoolanttemp, &Daq.Ch1112A[1], &TypeOfCoolantSensor, 2, 2.0, 11.25},
        {"coolant PT 1-5 V", GetCoolanttemp, &Daq.Ch1112A[1], &TypeOfCoolantSensor, 3, 3.0, 75},
        {"coolant PT 0-5 V", GetCoolanttemp, &Daq.Ch1112A[1], &TypeOfCoolantSensor, 4, 2.5, 100},
        {"coolant other", GetCoolanttemp, &Daq.Ch1112A[1], &TypeOfCoolantSensor, 9, 0.82, 100},
        {"coolant out 1 is NTC", GetCoolanttemp_OUT, &Daq.Ch1112A[2], &TypeOfCoolantSensor, 1, 1.25,
         80},
        {"coolant out PT 0-5 V", GetCoolanttemp_OUT, &Daq.Ch1112A[2], &TypeOfCoolantSensor, 4, 2.5,
         100},
        {"oil sender linear", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 0, 3.0,
         21.5 + (1500 - 1088) * 0.2634228187919463},
        {"oil NTC", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 1, 1.25, 80},
        {"oil sender power law", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 2, 2.5, 25},
        {"oil 4-20 mA", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 4, 2.0, 11.25},
        {"oil PT 1-5 V", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 5, 3.0, 75},
        {"oil PT 0-5 V", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 6, 2.5, 100},
        {"oil 4-20 mA under -20", GetOiltemp, &Daq.Ch1112A[3], &NTC_OilSensor, 4, 0.0, -20},
        {"aux NTC", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 0, 1.25, 80},
        {"aux 1 without ModBus", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 1, 3.0, 37.5},
        {"aux 4-20 mA", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 2, 2.0, 11.25},
        {"aux 3 is no PT here", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 3, 3.0, 0},
        {"aux PT 1-5 V", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 5, 3.0, 75},
        {"aux PT 0-5 V", GetAuxtemp, &Daq.Ch1112A[7], &TypeOfGenTempSensor, 6, 2.5, 100},
        {"fuel NTC", GetFuelTemp, &Daq.Ch1112A[6], &TypeOfGenTempSensor, 0, 1.25, 80},
        {"fuel 1 general 4-20 mA", GetFuelTemp, &Daq.Ch1112A[6], &TypeOfGenTempSensor, 1, 3.0,
         37.5},
        {"fuel 4-20 mA", GetFuelTemp, &Daq.Ch1112A[6], &TypeOfGenTempSensor, 2, 2.0, 11.25},
        {"fuel PT 1-5 V", GetFuelTemp, &Daq.Ch1112A[6], &TypeOfGenTempSensor, 3, 3.0, 75},
        {"intake PT 0-5 V", GetIntakeAirTemp, &Daq.Ch1112A[5], &TypeOfGenTempSensor, 4, 2.5, 100},
        {"intake NTC", GetIntakeAirTemp, &Daq.Ch1112A[5], &TypeOfGenTempSensor, 0, 0.82, 100},
        {"brake NTC", GetBrakeTemp, &Daq.Ch1112A[4], &TypeOfBrakeTempSensor, 0, 1.25, 80},
        {"brake PT 0-5 V", GetBrakeTemp, &Daq.Ch1112A[4], &TypeOfBrakeTempSensor, 4, 2.5, 100},
        {"brake 2 NTC", GetBrakeTemp2, &Daq.Ch1112A[7], &TypeOfBrakeTempSensor, 0, 0.82, 100},
        {"brake 2 PT 0-5 V", GetBrakeTemp2, &Daq.Ch1112A[7], &TypeOfBrakeTempSensor, 4, 1.0, 40},
        {"exhaust 1st segment", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 0.31,
         0.01 / 0.0035},
        {"exhaust 1st segment", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 1.0, 200},
        {"exhaust 2nd segment", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 2.0,
         0.271 / 0.00369 + 400},
        {"exhaust 3rd segment", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 3.0,
         0.533 / 0.00359 + 600},
        {"exhaust 4th segment", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 4.0,
         0.454 / 0.00349 + 900},
        {"exhaust joint passes volts", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 1.729,
         1.729},
        {"exhaust above 5 V passes", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 0, 5.5,
         5.5},
        {"exhaust 1-5 V", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 1, 2.0, 300},
        {"exhaust 2 without ModBus", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 2, 2.0,
         2.0},
        {"exhaust 0-5 V", GetExhaust1Temp, &Daq.Ch1112B[0], &TypeOfEGTSensor, 3, 2.0, 480},
        {"exhaust 2 thermocouple", GetExhaust2Temp, &Daq.Ch1112B[1], &TypeOfEGTSensor, 0, 1.0, 200},
        {"exhaust 2 0-5 V", GetExhaust2Temp, &Daq.Ch1112B[1], &TypeOfEGTSensor, 3, 2.0, 480},
    };
    for (const auto& c : cases) {
        // Filter histories would carry the previous case's temperature over; the selectors and
        // channels stay as set, and a case sets the ones its reader depends on.
        ResetSensorStates();
        *c.type = c.value;
        *c.channel = c.volts;
        // The 4-20 mA rows lie on one line of 26.25 degC per volt: 11.25 at 2 V and 37.5 at 3 V.
        // At 0 V it would give -41.25, so the oil row shows the floor of -20. In the first
        // thermocouple segment 1.0 V gives (1.0 - 0.3) / 0.0035 = 200.
        EXPECT_NEAR(Settle(c.read), c.expected, 0.002) << c.reader << " at " << c.volts;
    }
}

TEST_F(SensorChannels, TemperatureFiltersAndLimitsOnTheFirstReading) {
    // The expected values are the conversion divided by the filter share: 1.54 V is 70 degC, so a
    // share of 25 first shows 2.8. The lower limits work on the filtered value and differ by
    // reader. At 0.31 V both exhaust inputs filter to about 0.057; the first, limited at 0.5,
    // reports 0.01, while the second keeps 0.057.
    const struct {
        const char* reader;
        Reader read;
        std::atomic<double>* channel;
        double volts, expected;
    } cases[] = {
        {"coolant FI 25", GetCoolanttemp, &Daq.Ch1112A[1], 1.54, 70.0 / 25},
        {"coolant under 0.1", GetCoolanttemp, &Daq.Ch1112A[1], 5.0, 0.01},
        {"coolant out FI 25", GetCoolanttemp_OUT, &Daq.Ch1112A[2], 1.54, 70.0 / 25},
        {"coolant out under 0.1", GetCoolanttemp_OUT, &Daq.Ch1112A[2], 5.0, 0.1},
        {"oil FI 25 after the -20 floor", GetOiltemp, &Daq.Ch1112A[3], 0.0, -20.0 / 25},
        {"aux FI 25", GetAuxtemp, &Daq.Ch1112A[7], 1.54, 70.0 / 25},
        {"fuel FI 6", GetFuelTemp, &Daq.Ch1112A[6], 1.54, 70.0 / 6},
        {"fuel under 0.1", GetFuelTemp, &Daq.Ch1112A[6], 5.0, 0.1},
        {"intake FI 25", GetIntakeAirTemp, &Daq.Ch1112A[5], 1.54, 70.0 / 25},
        {"intake under 0.1", GetIntakeAirTemp, &Daq.Ch1112A[5], 5.0, 0.1},
        {"exhaust 1 FI 50", GetExhaust1Temp, &Daq.Ch1112B[0], 4.0, (0.454 / 0.00349 + 900) / 50},
        {"exhaust 1 under 0.5", GetExhaust1Temp, &Daq.Ch1112B[0], 0.31, 0.01},
        {"exhaust 2 FI 50", GetExhaust2Temp, &Daq.Ch1112B[1], 0.31, 0.01 / 0.0035 / 50},
        {"exhaust 2 under 0.01", GetExhaust2Temp, &Daq.Ch1112B[1], 0.0, 0.01},
        {"brake open NTC", GetBrakeTemp, &Daq.Ch1112A[4], 5.0, 0.01},
    };
    // Selects the 4-20 mA conversion for the oil row. Its -20 floor comes before the filter, so
    // the first reading is -20 / 25 = -0.8.
    NTC_OilSensor = 4;
    for (const auto& c : cases) {
        ResetSensorStates();
        *c.channel = c.volts;
        const double out = Once(c.read);
        EXPECT_NEAR(out, c.expected, 1e-12) << c.reader;
    }
    // The coolant reader fills two record fields, and they must agree after the other readers have
    // run.
    EXPECT_EQ(Engine.CoollantIn, Engine.CoollantTemp);
}

TEST_F(SensorChannels, BrakeTemperatureSwitchAndUnknownTypes) {
    Daq.Ch1112A[4] = Daq.Ch1112A[7] = 1.25;
    BrakeTempSensOnOff = 0;
    EXPECT_EQ(Once(GetBrakeTemp), 0.01);
    EXPECT_EQ(Once(GetBrakeTemp2), 0.0); // the second input has no limits
    BrakeTempSensOnOff = 1;
    TypeOfBrakeTempSensor = 4;
    // Maps 0 to 5 V onto -100 to 100 degC, so 1 V is -100 + 200 / 5 = -60. The first brake input
    // turns such a negative value into 0.01.
    SetRange(0, 0.0, 5.0, -100.0, 100.0);
    Daq.Ch1112A[4] = 1.0; // -60 degC
    EXPECT_EQ(Once(GetBrakeTemp), 0.01);
    TypeOfBrakeTempSensor = 2; // no conversion: the caller's value stays
    // The argument is both input and output: with no conversion for the type, whatever the caller
    // held comes back unchanged.
    EXPECT_EQ(Once(GetBrakeTemp, 55.0), 55.0);
    EXPECT_EQ(Once(GetBrakeTemp2, 56.0), 56.0);
}

TEST_F(SensorChannels, OilTemperatureOddInputsStayFinite) {
    // The top of the 5 V range, just above it, and below zero: places where a resistance formula
    // can end in infinity or NaN. The filter would then hold on to that value, so several readings
    // are taken.
    const double volts[] = {5.0, 5.3, -0.2};
    for (int type : {0, 2})
        for (double v : volts) {
            ResetSensorStates();
            NTC_OilSensor = type;
            Daq.Ch1112A[3] = v;
            EXPECT_TRUE(std::isfinite(Settle(GetOiltemp, 5))) << type << " at " << v;
        }
    ResetSensorStates();
    NTC_OilSensor = 9; // no conversion: the caller's value goes on through the filter
    // The caller's 12.5 takes the place of a converted temperature, and the first reading passes a
    // twenty-fifth of it, 0.5.
    EXPECT_DOUBLE_EQ(Once(GetOiltemp, 12.5), 0.5);
}

TEST_F(SensorChannels, AuxiliaryRepeatsCoolantOutWithoutTheEnergyRecorder) {
    // Without this panel the channel is ignored. Its 1.25 V would mean 80 degC, so a result of 55
    // can only be the coolant outlet value from the record.
    Panel[PanelEnergyRecorder] = 0;
    Engine.CoollantOut = 55.0;
    Daq.Ch1112A[7] = 1.25;
    EXPECT_EQ(Once(GetAuxtemp), 55.0);
    EXPECT_EQ(Engine.AuxTemp, 55.0);
}

TEST_F(SensorChannels, AmbientAndRoomShareTheNtcState) {
    Daq.Ch1112A[0] = 2.5; // 1 kohm: 25 degC, shown 7 lower
    double t = 0.0;
    Get1112ACh0(&t);
    // The NTC state takes a tenth of 25 on its first step, and 7 is subtracted afterwards: 2.5 - 7
    // = -4.5.
    EXPECT_NEAR(t, 2.5 - 7.0, 1e-9);

    ResetSensorStates();
    EXPECT_NEAR(Once(GetTempAmbient), (2.5 - 7.0) / 6, 1e-9);
    // The room reader steps the same NTC state further; its tenth-share passes the first value.
    EXPECT_NEAR(Once(GetRoomTemp), 4.75 - 7.0, 1e-9);
    // The shared state went 2.5, 4.75 and now 6.775, so calling the ambient reader affects the
    // room reading. The room's own tenth share then moves from -2.25 towards -0.225, giving
    // -2.0475.
    EXPECT_NEAR(Once(GetRoomTemp), -2.25 + (6.775 - 7.0 + 2.25) / 10, 1e-9);

    // 2.5 V settles at 25 - 7 = 18. 4.5 V ends at the lower limit of -20 and 0.2 V is replaced by
    // 0.01. At 5 V the NTC conversion gives 0, which leaves just the offset of -7.
    const struct {
        double volts, ambient;
    } cases[] = {{2.5, 18.0}, {4.5, -20.0}, {0.2, 0.01}, {5.0, -7.0}};
    for (const auto& c : cases) {
        ResetSensorStates();
        Daq.Ch1112A[0] = c.volts;
        EXPECT_NEAR(Settle(GetTempAmbient), c.ambient, 0.002) << c.volts;
        EXPECT_NEAR(Engine.AmbientTemp, c.ambient, 0.002);
    }
}

// ---- pressures ----

TEST_F(SensorChannels, OilPressureSenderTable) {
    TypeOfOilPressSens = 0;
    // x is the voltage times 100. Within a row the pressure is interpolated: 240 lies 11 above 229
    // in a row 18 wide that starts at 5 bar, so 5.61 bar.
    const struct {
        double x, bar;
    } cases[] = {
        {300, 39.0 / 7 + 7},  {261, 7},        {250, 3.0 / 14 + 6},  {247, 6},
        {240, 11.0 / 18 + 5}, {229, 5},        {210, 5.0 / 24 + 4},  {180, 7.0 / 32 + 3},
        {150, 25.0 / 48 + 2}, {125, 2},        {100, 50.0 / 85 + 1}, {61, 11.0 / 85 + 1},
        {49, 29.0 / 30},      {30, 10.0 / 30},
    };
    for (const auto& c : cases) {
        ResetSensorStates();
        Daq.Ch1112B[4] = c.x / 100;
        // These filters have no minimum step, so 500 readings bring the result within 1e-9, much
        // closer than the temperatures get.
        EXPECT_NEAR(Settle(GetPressureOil, 500), c.bar, 1e-9) << "x = " << c.x;
    }
    // Where the table has no value the previous output is the new value.
    for (double x : {55.0, 50.0, 20.0, 5.0}) {
        ResetSensorStates();
        Daq.Ch1112B[4] = 1.0;
        double out = Settle(GetPressureOil, 500);
        Daq.Ch1112B[4] = x / 100;
        // The reader gets its own last output back in the same variable. For an x in a gap of the
        // table it must hold the 1.588 bar reached at x = 100, not drift or fall to zero.
        for (int i = 0; i < 50; ++i)
            GetPressureOil(&out);
        EXPECT_NEAR(out, 50.0 / 85 + 1, 1e-9) << "x = " << x;
    }
}

TEST_F(SensorChannels, OilPressureTenthStepMeanAndLimits) {
    TypeOfOilPressSens = 1; // 0.5-4.5 V = 0..10 bar
    Daq.Ch1112B[4] = 2.5;
    double out = 0.0;
    GetPressureOil(&out);
    EXPECT_DOUBLE_EQ(out, 2.5); // first tenth-step passes 5 bar, the mean halves it
    GetPressureOil(&out);
    // The mean is taken with the previous output: (2.5 + 5) / 2 = 3.75, so the reading closes half
    // of the remaining gap per call.
    EXPECT_DOUBLE_EQ(out, 3.75);
    EXPECT_EQ(Engine.OilPressure, 3.75);

    ResetSensorStates();
    TypeOfOilPressSens = 2; // 1-5 V = 0..10 bar
    Daq.Ch1112B[4] = 3.0;
    // 3 V is the middle of the 1-5 V range and so 5 bar, again halved on the first call.
    EXPECT_DOUBLE_EQ(Once(GetPressureOil), 2.5);

    ResetSensorStates();
    TypeOfOilPressSens = 1;
    Daq.Ch1112B[4] = 0.0; // -1.25 bar
    EXPECT_EQ(Once(GetPressureOil), 0.001);

    ResetSensorStates();
    Daq.Ch1112B[4] = 2.5;
    Settle(GetPressureOil, 200);
    OilPressSensOnOff = 0;
    // With the sensor switched off the reading decays to 0 itself and does not stop at the 0.001
    // that replaces a negative pressure.
    EXPECT_NEAR(Settle(GetPressureOil, 500), 0.0, 1e-9);
}

TEST_F(SensorChannels, ManifoldPressureVoltsUntilTheZeroThenMbar) {
    Daq.Ch192[5] = 1.236;
    // Before InitPassed is set the reader returns the bare voltage, rounded to two decimals and
    // unfiltered, which is the form a zero can be taken from.
    EXPECT_DOUBLE_EQ(Once(GetManifoldPressure), 1.24);
    EXPECT_DOUBLE_EQ(Engine.ManifoldPress, 1.24);

    InitPassed = 1;
    // The standstill voltage that later readings are measured against: type 1 at 2.004 V is
    // rounded to 2.00, is 1 V above zero and gives 912.5 mbar. Below the zero, type 0 uses another
    // slope, so 0.75 V gives about -348.6.
    InitManifoldPressure = 1.0;
    const struct {
        int type;
        double volts, mbar;
    } cases[] = {
        {0, 2.0, 800.0 / 2.4339},
        {0, 0.75, -700.0 / 0.502 * 0.25},
        {0, 3.4339, 800.0 / 2.4339 * 2.43}, // rounded to 3.43 V first
        {1, 2.004, 912.5},
        {3, 2.0, 824.0},
        {4, 2.0, 800.0 / 2.4339},
    };
    for (const auto& c : cases) {
        ResetSensorStates();
        TypeOfManifoldSensor = c.type;
        Daq.Ch192[5] = c.volts;
        // One reading passes a fortieth of the pressure; the line after it checks the settled
        // value.
        EXPECT_NEAR(Once(GetManifoldPressure), c.mbar / 40, 1e-9) << c.type << " " << c.volts;
        EXPECT_NEAR(Settle(GetManifoldPressure), c.mbar, 0.002) << c.type << " " << c.volts;
    }

    ResetSensorStates();
    TypeOfManifoldSensor = 1;
    InitManifoldPressure = 0.0;
    Daq.Ch192[5] = 5.0; // 4562.5 mbar
    // A pressure this high is treated as invalid and reported as 0.0001 instead of being held at a
    // maximum.
    EXPECT_EQ(Settle(GetManifoldPressure), 0.0001);

    TypeOfManifoldSensor = 2; // the ModBus sensor's bar replace the channel
    double out = Once(GetManifoldPressure);
    // Bar times 1000 is mbar. Exact equality on the first reading shows that this source bypasses
    // the filter.
    EXPECT_EQ(out, ModBusData.MAPValue * 1000.0);
}

TEST_F(SensorChannels, ExhaustPressureZeroUntilTheStandstillZero) {
    Daq.Ch1112B[5] = 2.0;
    EXPECT_DOUBLE_EQ(Once(GetExhaustPressure), 0.001); // 0, one unlimited filter step
    ResetSensorStates();
    InitPassed = 1;
    InitManifoldPressureExhaust = 1.0;
    TypeOfManifoldSensor = 3;
    EXPECT_NEAR(Settle(GetExhaustPressure), 824.0, 0.002);
}

TEST_F(SensorChannels, BarometerBySensorTypeAndItsSeededFilter) {
    // Types 1 and 2 are straight lines in kPa, and the factor 10 makes mbar: 4 V gives 994.4 and
    // 1056.25. An unknown type reads 0.
    const struct {
        int type;
        double mbar;
    } cases[] = {{0, (4.0 / 5 + 0.1518) / 0.01059 * 10},
                 {1, (4.0 * 22.2222222 + 10.5555556) * 10},
                 {2, (4.0 * 18.75 + 30.625) * 10},
                 {7, 0.0}};
    for (const auto& c : cases) {
        ResetSensorStates();
        TypeOfBarometricPressureSensor = c.type;
        Daq.Ch192[3] = 4.0;
        EXPECT_NEAR(Settle(Get192Ch3), c.mbar, 0.25) << c.type;
    }

    // The first 201 readings pass unfiltered; from the 202nd on a hundredth-share filter.
    ResetSensorStates();
    TypeOfBarometricPressureSensor = 2;
    Daq.Ch192[3] = 4.0;
    Settle(Get192Ch3, 200);
    Daq.Ch192[3] = 2.0;
    // Reading 201 is the last unfiltered one. The volts have their own twentieth share, 4 - 2 / 20
    // = 3.9 V, and that converts to 1037.5 mbar at once.
    EXPECT_NEAR(Settle(Get192Ch3, 1), 1037.5, 0.2);
    const double volts202 = 3.9 - 1.9 / 20;
    // The volts are now 3.805, or 1019.7 mbar unfiltered. The hundredth share moves the output
    // only to about 1037.3, so the tolerance of 0.2 separates the two clearly.
    EXPECT_NEAR(Settle(Get192Ch3, 1), 1037.5 - (1037.5 - (volts202 * 18.75 + 30.625) * 10) / 100,
                0.2);
}

TEST_F(SensorChannels, BaroReaderSixthStepAndFloor) {
    TypeOfBarometricPressureSensor = 2;
    Daq.Ch192[3] = 4.0;
    double out = 0.0;
    GetBaroPressure(&out);
    EXPECT_DOUBLE_EQ(out, 343.75); // volts 0.2 after one twentieth; the sixth-step passes
    GetBaroPressure(&out);
    // The volts reach 0.2 + 3.8 / 20 = 0.39, which is 379.375 mbar, and only a sixth of the rise
    // is passed on.
    EXPECT_DOUBLE_EQ(out, 343.75 + (379.375 - 343.75) / 6);
    EXPECT_EQ(Engine.BarPress, out);

    ResetSensorStates();
    TypeOfBarometricPressureSensor = 0;
    Daq.Ch192[3] = 0.0; // about 143 mbar: no barometer
    EXPECT_EQ(Once(GetBaroPressure), 0.01);
}

// ---- the remaining readers ----

TEST_F(SensorChannels, HumidityFromTheFrameCopy) {
    Daq.Ch1112B[7] = 3.9; // the live frame is not what the humidity reads
    Daq2.Ch1112B[7] = 0.6;
    // 3.9 V is full scale, so reading the live frame would show 2.5 here instead of 0.
    EXPECT_EQ(Once(GetRHU_Humidity), 0.0);
    EXPECT_EQ(Engine.Humidity, 0.0);
    ResetSensorStates();
    Daq2.Ch1112B[7] = 3.9;
    EXPECT_NEAR(Once(GetRHU_Humidity), 100.0 / 40, 1e-9);
    EXPECT_NEAR(Settle(GetRHU_Humidity), 100.0, 0.002);
}

TEST_F(SensorChannels, ThrottlePositionScaledReversedAndRaw) {
    Throttle.MinimumValue = 1.0;
    Throttle.MaximumValue = 4.0;
    Daq.Ch192[6] = 2.5;
    // 2.5 V is halfway between the calibrated 1 V and 4 V, so 5 on the 0 to 10 scale, and the
    // first reading passes a tenth.
    EXPECT_DOUBLE_EQ(Once(ThrottleNormal), 0.5);
    EXPECT_NEAR(Settle(ThrottleNormal), 5.0, 0.002);
    ResetSensorStates();
    Throttle.Reversed = 1;
    // Reversal comes after the filter: 10 - 0.5 = 9.5. Reversed before it, the first reading would
    // be 0.5 again.
    EXPECT_DOUBLE_EQ(Once(ThrottleNormal), 9.5);
    EXPECT_DOUBLE_EQ(Engine.ThrottlePos, 9.5);

    // Calibration reads the bare volts and leaves the live record alone; reversed, nothing.
    EXPECT_EQ(Once(ThrottleRaw, 7.0), 7.0);
    Throttle.Reversed = 0;
    EXPECT_EQ(Once(ThrottleRaw, 7.0), 2.5);
    EXPECT_DOUBLE_EQ(Engine.ThrottlePos, 9.5);

    ResetSensorStates();
    // Equal limits leave a span of zero to divide by; the reader must give 0 instead.
    Throttle.MinimumValue = Throttle.MaximumValue = 0.0; // not calibrated
    EXPECT_DOUBLE_EQ(Settle(ThrottleNormal, 2), 0.0);
}

TEST_F(SensorChannels, RemotePotentiometerDeadBand) {
    Daq.Ch192[2] = 4.0; // the live frame is not what the potentiometer reads
    Daq2.Ch192[2] = 2.0;
    EXPECT_NEAR(Once(GetRemotepot), 0.5 / 3, 1e-12);
    ResetSensorStates();
    // The dead band lets the output stop slightly short of the input, hence the tolerance of 0.03.
    // The next step is measured from the value actually reached, because from 2.0 it might fall
    // outside the band.
    const double settled = Settle(GetRemotepot);
    EXPECT_NEAR(settled, 2.0, 0.03);
    Daq2.Ch192[2] = settled + 0.02; // within the dead band
    EXPECT_NEAR(Settle(GetRemotepot), settled, 0.0011);
    Daq2.Ch192[2] = 2.5;
    EXPECT_NEAR(Settle(GetRemotepot), 2.5, 0.03);
    // A negative voltage settles at the lower limit of 0.01, not at 0.
    Daq2.Ch192[2] = -1.0;
    EXPECT_NEAR(Settle(GetRemotepot), 0.01, 0.0011);
    const double last = Once(GetRemotepot);
    EXPECT_EQ(Engine.RemotePot.load(), last);
}

TEST_F(SensorChannels, FuelScaleCalibrationsAndLimits) {
    // The grams are (volts * 100 - zero) * factor: 2 V gives (200 - 50) * 10 = 1500. 200 V would
    // give 199500 and is held at 100000. With filtering, 4 V first counts as 400 / 40 = 10, which
    // is below the zero of 50 and so reads 0.0001.
    FuelWT = 1.0; // the scale's own factor and zero
    NmPlainMin_FF = 50.0;
    ampli_fact_FF = 10.0;
    const struct {
        double volts;
        int filtering;
        double grams;
    } cases[] = {{2.0, 0, 1500.0}, {200.0, 0, 100000.0}, {0.5, 0, 0.0001}, {4.0, 1, 0.0001}};
    for (const auto& c : cases) {
        ResetSensorStates();
        Daq.FuelScaleVolts = c.volts;
        SoftFuelCal.UseFiltering = c.filtering;
        EXPECT_DOUBLE_EQ(Once(FFin), c.grams) << c.volts;
        EXPECT_DOUBLE_EQ(Engine.FuelWeight, c.grams);
    }
    NmPlainMin_FF = 0.0;
    ResetSensorStates();
    EXPECT_DOUBLE_EQ(Once(FFin), 400.0 / 40 * 10); // filtering: a fortieth of the way

    ResetSensorStates();
    SoftFuelCal.UseFiltering = 0;
    FuelWT = 0.0; // software calibration from the load cell's data
    SoftFuelCal.ExtVolt = 10.0;
    SoftFuelCal.LoadcellSensitivity = 2.0;
    SoftFuelCal.AmplifierValue = 100.0;
    SoftFuelCal.LoadcellRangeKg = 50.0;
    SoftFuelCal.ZeroVolt = 0.5;
    SoftFuelCal.FuelTankWeightInGrams = 2000.0;
    Daq.FuelScaleVolts = 1.5;
    // 10 V excitation at 2 mV/V gives 0.02 V at full load, amplified 100 times to 2 V. Spread over
    // 50000 g that is 4e-5 V per gram. The 1 V above zero is therefore 25000 g, less 2000 g for
    // the tank.
    EXPECT_NEAR(Once(FFin), 1.0 / 4e-5 - 2000.0, 1e-6);
    EXPECT_DOUBLE_EQ(SoftFuelCal.CellFullScale, 0.02);
    EXPECT_DOUBLE_EQ(SoftFuelCal.AmplifiedFullScale, 2.0);
    EXPECT_DOUBLE_EQ(SoftFuelCal.VoltsPerGram, 4e-5);

    // The first pass has a gain but no range, the second a range but no gain. Either way the volts
    // per gram cannot be used as a divisor.
    for (double range : {0.0, 50.0}) { // no range, or no gain: no scale, never NaN
        SoftFuelCal.LoadcellRangeKg = range;
        SoftFuelCal.AmplifierValue = range == 0.0 ? 100.0 : 0.0;
        EXPECT_EQ(Once(FFin), 0.0001) << range;
        EXPECT_EQ(SoftFuelCal.VoltsPerGram, 0.0);
    }
}

TEST_F(SensorChannels, FuelFlowMeter) {
    FuelWT = 1.0;
    FuelFlowMeter.ZeroFreq = 10.0;
    FuelFlowMeter.ImpulsesPerLiter = 1000.0;
    FuelFlowMeter.DensityFuel = 0.75;
    Daq.FuelFreq = 30.0;
    Once(FFin);
    // 30 Hz less the zero of 10 is 20, and the first reading passes a twentieth. 1 Hz over 1000
    // impulses per litre times 0.75 gives the mass flow, and the total grows by a tenth of it per
    // call.
    EXPECT_DOUBLE_EQ(FuelFlowMeter.Frequency, 1.0);
    EXPECT_DOUBLE_EQ(FuelFlowMeter.MassFlow, 0.00075);
    EXPECT_DOUBLE_EQ(FuelFlowMeter.Total, 0.000075);

    ResetSensorStates();
    FuelFlowMeter.Total = 0.0;
    FuelFlowMeter.ImpulsesPerLiter = 0.0; // not configured: no flow rather than infinity
    Once(FFin);
    EXPECT_EQ(FuelFlowMeter.MassFlow, 0.0);
    EXPECT_EQ(FuelFlowMeter.Total, 0.0);

    ResetSensorStates();
    // The filter still moves by its smallest step of 0.001 when there is no flow. Without a
    // cut-off that would add up in the total over time.
    Daq.FuelFreq = 10.0; // at the zero frequency the filter's creep reads as no flow
    Once(FFin);
    EXPECT_EQ(FuelFlowMeter.Frequency, 0.0);
}

TEST_F(SensorChannels, WaterFlowByPulsesOrKFactor) {
    Daq.FlowFreq = 20.0;
    WaterFlow.PulsesPerLitre = 40.0;
    WaterFlow.KfactorSensor = 10.0;
    const struct {
        int type;
        double first, settled;
    } cases[] = {{0, 3.0 / 6, 30.0}, {1, 12.0 / 6, 120.0}};
    // The pulse sensor settles at 20 / 40 * 60 = 30 and the K-factor one at 20 * 60 / 10 = 120.
    // First readings pass a tenth-share and then a sixth-share filter, so they show a sixtieth:
    // 0.5 and 2.
    for (const auto& c : cases) {
        ResetSensorStates();
        TypeOfWaterFlowSensor = c.type;
        EXPECT_DOUBLE_EQ(Once(GetWaterFlow), c.first) << c.type;
        EXPECT_NEAR(Settle(GetWaterFlow), c.settled, 0.002) << c.type;
    }
    ResetSensorStates();
    TypeOfWaterFlowSensor = 1;
    WaterFlow.KfactorSensor = 0.0; // inductive sensor not configured
    // A K factor of 0 cannot be divided by, so the output rests at the lower limit of 0.01, and
    // the record holds the same value.
    EXPECT_EQ(Settle(GetWaterFlow, 5), 0.01);
    EXPECT_EQ(Engine.WaterFlowRate, 0.01);
}
