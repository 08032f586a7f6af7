// The measurement tick and the brake command run pass by pass on the test's thread, with the
// controller frame filled in directly: the torque chain in each mode, the running relay, the
// frozen screen of a log replay, the brake-temperature gauge, the recorder's bounds, the set
// point by source, the manual brake, the hour count and the automatic test's point table end.

#include "analysis/ViewTmp1.h"
#include "bench/BrakeCommand.h"
#include "bench/BrakeLossLaw.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/MeasurementTick.h"
#include "bench/PIDSettings.h"
#include "bench/StripChart.h"
#include "bench/vermban1.h"
#include "testprograms/AutoPowerTest.h"
#include "tick_fixture.h"

#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"

#include <string>
#include <vector>

namespace {

using namespace ticktest;

TEST(BrakeLoss, EachBenchModelLosesItsCurveAboveItsThreshold) {
    struct Case {
        int type, layout1;
        double x, loss;
    };
    const Case cases[] = {
        {0, 0, 2500.0, 1.75},         {0, 0, 2000.0, 0.0}, // the threshold itself loses nothing
        {1, 1, 1000.0, 25.88475531},  {1, 0, 1000.0, 8.82141135},
        {1, 0, 500.0, 0.0},           {2, 0, 3000.0, 108.322141932},
        {4, 0, 2000.0, 1.23633784},   {4, 0, 1000.0, 0.0},
        {7, 0, 1000.0, 125.85018706}, // with the 110 Nm offset
        {7, 0, 400.0, 0.0},           {8, 0, 1000.0, 119.97132239},
        {3, 0, 5000.0, 0.0},          {5, 0, 5000.0, 0.0},
        {6, 0, 5000.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << c.type << " layout " << c.layout1 << " at " << c.x);
        EXPECT_NEAR(BrakeLoss(c.type, c.layout1, c.x, 110.0), c.loss, 1e-8);
    }
}

class Tick : public TickFixture {};

TEST_F(Tick, ZeroOffsetAndBrakeLossByMode) {
    struct Case {
        const char* name;
        int autoZero;
        bool hydraulic;
        double zero;    // offset taken at standstill
        double running; // torque at 2500 rpm
    };
    // The load cell reads 3 Nm throughout; at 2500 rpm the type-0 brake loses 1.75 Nm.
    const Case cases[] = {
        {"auto zero", 1, false, 3.0, 1.75},
        {"no auto zero", 0, false, 0.0, 4.75},
        {"hydraulic mode", 1, true, 0.0, 4.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTickState();
        Do_AutoZero_Calibration = c.autoZero;
        if (c.hydraulic) {
            Hydr.ShowHydraulic = 1;
            Hydr.HydrPanel = 999999; // a pump panel that takes nothing shown on it
        }
        Daq.TorqueVolts = LoadCellVolts(3.0);
        ticks(30);
        // The reader's smoothing leaves the converter's last step of noise on a steady input.
        EXPECT_NEAR(TorqueZero, c.zero, 0.07);
        Daq.FrameRpm = 2500.0;
        ticks(10);
        EXPECT_DOUBLE_EQ(TickRpm, 2500.0);
        EXPECT_NEAR(TickTorque, c.running, c.zero == 0.0 ? 0.07 : 1e-9);
        EXPECT_DOUBLE_EQ(Engine.Nm, TickTorque);
        double power = PowerKw(TickTorque, 2500.0);
        if (c.hydraulic) power += 2.2964469e-6 * 2500.0 * 2500.0 - 0.0017931 * 2500.0 + 0.4853053;
        EXPECT_NEAR(TickPower, power, 1e-9);
        EXPECT_NEAR(Engine.PowerKW, power, 1e-9);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedDisplay), 2500.0);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedMeter), 2500.0);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainTorqueDisplay), TickTorque);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainPowerDisplay), power);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainCorrectionFactor), 1.0);
    }
}

TEST_F(Tick, BelowZeroTheRecordHoldsATinyTorqueWhileTheTickKeepsItsSign) {
    Daq.TorqueVolts = LoadCellVolts(3.0);
    ticks(30);
    Daq.TorqueVolts = LoadCellVolts(1.0);
    Daq.FrameRpm = 1500.0;
    ticks(30);
    EXPECT_NEAR(TickTorque, -2.0, 0.13);
    EXPECT_DOUBLE_EQ(Engine.Nm, 0.0001);
}

TEST_F(Tick, TcpClientShowsTheServersTorqueAndSpeedUnchanged) {
    RS232onoffA = 0;
    TCPonof = 3;
    for (int k = 0; k < 5; ++k) {
        Engine.Nm = 42.0; // as the server sent them
        Engine.RPMreal = 2500.0;
        ticks(1);
    }
    EXPECT_DOUBLE_EQ(TickTorque, 42.0);
    EXPECT_DOUBLE_EQ(Engine.Nm, 42.0);
    EXPECT_DOUBLE_EQ(TorqueZero, 0.0);
    EXPECT_NEAR(TickPower, PowerKw(42.0, 2500.0), 1e-9);
}

TEST_F(Tick, RunningRelaySwitchesOncePerCrossingAndTheReferencesAreRetakenAfterAStop) {
    std::vector<int> relayWords;
    auto run = [&](double rpm, int n) {
        Daq.FrameRpm = rpm;
        for (int k = 0; k < n; ++k) {
            ticks(1);
            if (Program.RelayPending != 0) relayWords.push_back(Daq.RelayWord);
            Program.RelayPending = 0; // what the next poll does once it sent the word
        }
    };
    Daq.Ch192[5] = 1.2;
    run(0.0, 20);
    EXPECT_EQ(InitPassed, 0);
    run(0.0, 1); // the 21st tick below 10 rpm
    EXPECT_EQ(InitPassed, 1);
    EXPECT_DOUBLE_EQ(InitManifoldPressure, 1.2);

    run(3000.0, 30);
    run(50.0, 30); // exactly 50 rpm changes nothing
    EXPECT_EQ(Daq.RunningRelay, 1);
    EXPECT_EQ(InitPassed, 1);
    Daq.Ch192[5] = 1.7;
    run(0.0, 4); // the mean of four speeds falls below 50 on the first tick
    EXPECT_EQ(Daq.RunningRelay, 0);
    EXPECT_EQ(InitPassed, 0);
    run(0.0, 30);
    EXPECT_EQ(InitPassed, 1);
    EXPECT_DOUBLE_EQ(InitManifoldPressure, 1.7);
    EXPECT_EQ(relayWords, (std::vector<int>{65049, 65048})); // relay codes 2 and 6
}

// The meters and the brake slider are the log's while it plays (or stands paused); the tick goes
// on computing the power from the bench, and the recorder's live slot takes it.
TEST_F(Tick, ReplayingATemperatureLogLeavesTheMetersButMeasuresThePower) {
    Program.TesterType = 3; // no brake loss
    Daq.TorqueVolts = LoadCellVolts(0.0);
    ticks(30);
    Daq.TorqueVolts = LoadCellVolts(40.0);
    Daq.FrameRpm = 3000.0;
    Daq.BrakeVolts = 2.0;
    ticks(40);

    for (std::atomic<int>* replay : {&TMPPlaying, &TMPPause}) {
        const double power = TickPower;
        const double slider = num(vermbpanl, kMainBrakeSlider);
        EXPECT_GT(slider, 0.0);
        *replay = 1;
        Daq.TorqueVolts = LoadCellVolts(80.0);
        Daq.FrameRpm = 4000.0;
        Daq.BrakeVolts = 4.0;
        ticks(20);
        EXPECT_NEAR(TickPower, ShaftPower(80.0, 4000.0), 0.2);
        EXPECT_DOUBLE_EQ(Engine.PowerKW, TickPower);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainPowerDisplay), power);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedDisplay), 3000.0);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainBrakeSlider), slider);
        EXPECT_DOUBLE_EQ(kWdat[kLiveSample], TickPower);
        EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], 4000.0);
        EXPECT_NEAR(Nmdat[kLiveSample], 80.0, 0.13);
        *replay = 0;
        Daq.TorqueVolts = LoadCellVolts(40.0);
        Daq.FrameRpm = 3000.0;
        Daq.BrakeVolts = 2.0;
        ticks(40);
    }
}

TEST_F(Tick, OnlyTheTwoBrakeBenchAlternatesItsBrakeTemperatures) {
    auto ledSequence = [&](int blocks) {
        std::string seq;
        for (int b = 0; b < blocks; ++b) {
            ticks(11);
            seq += num(vermbpanl, kMainBrake1Led) != 0.0 ? '1' : '2';
        }
        return seq;
    };
    Program.TesterType = 0;
    EXPECT_EQ(ledSequence(23), std::string(23, '1'));
    ResetMeasurementTick();
    Program.TesterType = 2;
    EXPECT_EQ(ledSequence(23), "11111222222211112222222");
}

TEST_F(Tick, TheRecorderNeverWritesPastItsArraysNorOverARecording) {
    // After a whole 2000-sample recording has been played back the index stands at its end.
    SmplIndx = kRecorderSamples;
    Daq.FrameRpm = 3000.0;
    ticks(5);
    EXPECT_EQ(SmplIndx, kRecorderSamples);
    EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], 3000.0);
    for (int i = 0; i < kRecorderSamples; ++i)
        ASSERT_EQ(RPMdat[i], 0.0) << i;

    // A recording fills its last sample and then stops; the live values go on beside it.
    SmplIndx = kRecorderSamples - 2;
    Rec = 1;
    ticks(2);
    EXPECT_EQ(SmplIndx, kRecorderSamples);
    Daq.FrameRpm = 2000.0;
    ticks(3);
    EXPECT_EQ(SmplIndx, kRecorderSamples);
    EXPECT_DOUBLE_EQ(RPMdat[kRecorderSamples - 1], 3000.0);
    EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], TickRpm.load());
    EXPECT_LT(TickRpm, 3000.0);
}

class Brake : public TickFixture {};

TEST_F(Brake, TheSpeedSetPointComesFromThePotentiometerOrTheTypedValue) {
    struct Case {
        int mode;
        double pot, typed, setpoint;
    };
    const Case cases[] = {
        {0, 5.0, 0.0, 0.0}, // 5 V is 0 rpm
        {0, 2.5, 0.0, 4000.0},
        {0, 0.0, 0.0, 8000.0},
        {1, 2.5, 3210.0, 3210.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pot " << c.pot);
        SetpointControlMode = c.mode;
        TickRemotePot = c.pot;
        ui::setCtrlVal(vermbpanl, kMainSetpointControl, c.typed);
        logcounter = 7;
        BrakeCommand();
        EXPECT_DOUBLE_EQ(RPM.Setpoint, c.setpoint);
        EXPECT_EQ(Daq.SetpointWord, conv::toInt<int>(c.setpoint));
        EXPECT_EQ(logcounter, 0);
    }
}

TEST_F(Brake, ManualBrakeFollowsTheSliderButNeverGoesBelowTheStartVoltage) {
    SoftRPMControlOnOff = 0;
    PID_Nm.StartVoltage = 0.5;
    TickRpm = 2000.0;
    struct Case {
        double slider, volts, sliderAfter;
    };
    const Case cases[] = {{0.0, 0.5, 10.0}, {60.0, 3.0, 60.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        ui::setCtrlVal(vermbpanl, kMainBrakeSlider, c.slider);
        BrakeCommand();
        EXPECT_EQ(Daq.SetpointWord, kOpenLoopBase + conv::toInt<int>(c.volts * kBrakeVoltsPerBit));
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainBrakeSlider), c.sliderAfter);
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainBrakeKnob), c.slider);
        EXPECT_DOUBLE_EQ(Brakedat[kLiveSample], c.volts * 10.0);
    }
    EXPECT_EQ(HoursMeter.Ticks, 0u);
}

TEST_F(Brake, OnlyARunningEngineUnderSpeedControlCountsHours) {
    struct Case {
        const char* name;
        double rpm;
        int soft, torque, busy;
        unsigned counted;
        bool speedWord;
    };
    const Case cases[] = {
        {"speed control", 2000.0, 1, 0, 0, 10, true},
        {"at 10 rpm", 10.0, 1, 0, 0, 0, true},
        {"hand-over dialog", 2000.0, 1, 0, 1, 0, true},
        {"torque control", 2000.0, 0, 1, 0, 0, false},
        {"manual brake", 2000.0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoursMeter.Ticks = 0;
        Daq.SetpointWord = 0;
        TickRpm = c.rpm;
        SoftRPMControlOnOff = c.soft;
        Nm_ControlOnOff = c.torque;
        BusySwitching_mode = c.busy;
        RPMDial = 8000.0;
        TickRemotePot = 2.5;
        for (int k = 0; k < 10; ++k)
            BrakeCommand();
        EXPECT_EQ(HoursMeter.Ticks, c.counted);
        EXPECT_EQ(Daq.SetpointWord == 4000, c.speedWord);
    }
}

TEST_F(Brake, AnAutomaticTestEndsAtTheLastPointTheTableHolds) {
    struct Case {
        double start, stop, step;
    };
    const Case cases[] = {
        {100.0, 90000.0, 1.0}, // 89901 points asked for
        {1000.0, 3000.0, 0.0}, // a step that never reaches the stop speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        StartRPM = c.start;
        StopRPM = c.stop;
        StepRPM = c.step;
        LowToHigh = 1;
        RPMDev = 1e6;            // every tick inside the band, and one tick counts as stable:
        TimeStable = 0.1;        // the stepping is under test here
        TAKE_AVR_OF_SAMPLES = 0; // one tick a point keeps the run short
        GetStartRPMOnce = 0;
        logcounter = 0;
        AutoTestCVI = 1;
        Daq.FrameRpm = 1500.0;
        int guard = 0;
        while (AutoTestCVI == 1 && ++guard < 3 * kAutoTestPoints)
            ticks(1);
        EXPECT_EQ(AutoTestCVI, 0);
        EXPECT_EQ(logcounter, kAutoTestPoints);
        EXPECT_EQ(ArrayEnd, kAutoTestPoints);
        EXPECT_GT(AutoTest[kAutoTestPoints - 1].Revolutions, 0.0);
        EXPECT_EQ(text(statuspanelhandle, kStatusMessage), "Proceding test for");
    }
}

} // namespace
