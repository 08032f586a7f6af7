// The measurement tick on the communication thread against the simulated controller, with the
// virtual clock: the live record, torque chain and power for the simulator's inputs, the
// set-point word on the wire, the automatic test's eleven-tick points, and the hour meter. Also,
// on the real clock, the tick's start on a communication thread that has gone idle.

#include "bench/BrakeCommand.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/vermban1.h"
#include "testprograms/AutoPowerTest.h"
#include "tick_fixture.h"

#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "support/simbench.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ticktest;

// What one tick left behind, taken right after it in the communication thread.
struct TickRecord {
    int pointBefore = 0; // logcounter before the tick
    bool summed = false; // the tick added its values to point pointBefore
    double setpoint = 0.0;
    double rpmSlow = 0.0, nm = 0.0, cf = 0.0, tickRpm = 0.0;
    double oilPressure = 0.0, oilTemp = 0.0, coolant = 0.0, manifold = 0.0;
};

std::mutex recordsMutex;
std::vector<TickRecord> records;
std::atomic<int> tickCount{0};

int RecordingTick(int panel, int control, int event, void* data, int e1, int e2) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    const int before = logcounter;
    Measure(panel, control, event, data, e1, e2);
    TickRecord r;
    r.pointBefore = before;
    r.summed = AutoTestSampleCount > 0 || logcounter == before + 1;
    r.setpoint = RPM.Setpoint;
    r.rpmSlow = Engine.RPMslow;
    r.nm = Engine.Nm;
    r.cf = Engine.CF;
    r.tickRpm = TickRpm;
    r.oilPressure = Engine.OilPressure;
    r.oilTemp = Engine.OilTemp;
    r.coolant = Engine.CoollantTemp;
    r.manifold = TickManifold;
    {
        std::lock_guard lock(recordsMutex);
        records.push_back(r);
    }
    ++tickCount;
    return 0;
}

class TickSystem : public TickFixture {
  protected:
    void SetUp() override {
        TickFixture::SetUp();
        if (HasFatalFailure()) return;
        {
            std::lock_guard lock(recordsMutex);
            records.clear();
        }
        tickCount = 0;
        std::string error;
        ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
        comportA = 1;
        // The communication thread binds the tick by this name when it starts.
        ui::registerCallback("Measure", RecordingTick);
        ASSERT_EQ(OpenPortController(), 1);
        ui::setCtrlAttribute(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED, 1);
    }

    void TearDown() override {
        bench_.stop();
        ui::registerCallback("Measure", Measure);
        TickFixture::TearDown();
    }

    std::string sim(const std::string& line) { return bench_.command(line); }

    // Lets the tick run n more times.
    void ticks(int n) {
        const int target = tickCount + n;
        for (int guard = 0; tickCount < target; ++guard) {
            ASSERT_LT(guard, 100 * n + 100) << "the ticks did not come";
            advance(0.01);
        }
    }

    // The word of the given kind (":speed", ":brake-volts") in the controller's last poll; -1
    // when that poll carried none.
    int lastWord(const std::string& kind) {
        const std::string reply = sim("words");
        std::istringstream lines(reply);
        std::string line, last;
        while (std::getline(lines, line))
            if (line.rfind("poll=", 0) == 0) last = line;
        std::istringstream fields(last);
        std::string field;
        while (fields >> field)
            if (field.size() > kind.size() &&
                field.compare(field.size() - kind.size(), kind.size(), kind) == 0)
                return std::atoi(field.c_str());
        return -1;
    }

    std::vector<TickRecord> recorded() {
        std::lock_guard lock(recordsMutex);
        return records;
    }

    testsupport::SimBench bench_;
};

TEST_F(TickSystem, LiveRecordTorqueChainAndPowerFollowTheSimulatorsInputs) {
    sim("set noise 0");
    sim("set coolant_in 85");
    sim("set rpm 0");
    sim("set load_cell_torque 3");
    ticks(40);
    EXPECT_NEAR(TorqueZero, 3.0, 0.07);
    EXPECT_LE(Engine.Nm, 0.0001);

    sim("set rpm 2500");
    ticks(20);
    EXPECT_DOUBLE_EQ(TickRpm, 2500.0);
    EXPECT_DOUBLE_EQ(Engine.RPMreal, 2500.0);
    // The reading at speed is the one at standstill: what stays is the brake's loss.
    EXPECT_NEAR(TickTorque, 1.75, 1e-6);
    EXPECT_DOUBLE_EQ(Engine.Nm, TickTorque);
    EXPECT_NEAR(Engine.PowerKW, PowerKw(TickTorque, 2500.0), 1e-9);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedDisplay), 2500.0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainTorqueDisplay), TickTorque);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainPowerDisplay), Engine.PowerKW);

    sim("set load_cell_torque 13");
    ticks(20);
    // Within a step of the load cell's 12-bit converter (0.15 Nm) and the reader's smoothing.
    EXPECT_NEAR(TickTorque, 10.0 + 1.75, 0.3);
    EXPECT_NEAR(Engine.PowerKW, PowerKw(TickTorque, 2500.0), 1e-9);

    // The coolant reading is still settling toward the simulator's 85 degC.
    EXPECT_GT(Engine.CoollantTemp, 60.0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainCoolantTemp), Engine.CoollantTemp);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainExhaustTemp), Engine.Exhaust1);
    CorFact = 1; // DIN 70020, from the simulated weather
    ticks(2);
    EXPECT_NE(Engine.CF, 1.0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainCorrectionFactor), Engine.CF);
}

TEST_F(TickSystem, TheSetPointWordOnTheWireFollowsThePotentiometerTheTypedValueAndTheSlider) {
    sim("set noise 0");
    sim("set pot 2.5");
    ticks(100);
    // The potentiometer reader's dead band stops it a little short of the input; the word
    // follows the reading (to the step the reader's smoothing still makes).
    const double pot = Engine.RemotePot;
    EXPECT_NEAR(pot, 2.5, 0.03);
    EXPECT_NEAR(lastWord(":speed"), (5.0 - pot) * 8000.0 / 5.0, 2.0);

    SetpointControlMode = 1;
    ui::setCtrlVal(vermbpanl, kMainSetpointControl, 3210.0);
    ticks(2);
    EXPECT_EQ(lastWord(":speed"), 3210);

    SoftRPMControlOnOff = 0; // manual brake
    ui::setCtrlVal(vermbpanl, kMainBrakeSlider, 50.0);
    ticks(2);
    EXPECT_EQ(lastWord(":brake-volts"), kOpenLoopBase + conv::toInt<int>(2.5 * kBrakeVoltsPerBit));
}

TEST_F(TickSystem, TheAutomaticTestAveragesElevenTicksPerPointUpToTheStopSpeed) {
    sim("set rpm 2000"); // the count noise makes every tick's speed differ
    sim("set torque 60");
    ticks(30);
    StartRPM = 2000.0;
    StepRPM = 300.0;
    RPMDev = 1e6;     // the simulator holds its speed: every tick counts as stable, so the
    TimeStable = 0.1; // averaging is under test here
    StopRPM = 3000.0;
    LowToHigh = 1;
    AutoTestCVI = 1;
    for (int guard = 0; AutoTestCVI == 1; ++guard) {
        ASSERT_LT(guard, 200) << "the test did not end";
        ticks(1);
    }
    ASSERT_EQ(ArrayEnd, 5);

    const std::vector<TickRecord> all = recorded();
    const double expectedSetpoints[5] = {2000.0, 2300.0, 2600.0, 2900.0, 3000.0};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(testing::Message() << "point " << p);
        std::vector<TickRecord> summed;
        for (const TickRecord& r : all)
            if (r.summed && r.pointBefore == p) summed.push_back(r);
        ASSERT_EQ(summed.size(), 11u);
        EXPECT_DOUBLE_EQ(summed.front().setpoint, expectedSetpoints[p]);
        TestPoint mean;
        for (const TickRecord& r : summed) {
            mean.Revolutions += r.rpmSlow / 11.0;
            mean.Torque += r.nm / r.cf / 11.0;
            mean.Power += r.nm / r.cf * r.tickRpm / 60.0 * kTwoPi / 1000.0 / 11.0;
            mean.CorrectionFactor += r.cf / 11.0;
            mean.DinTorque += r.nm / 11.0;
            mean.DinPower += r.nm * r.rpmSlow / 60.0 * kTwoPi / 1000.0 / 11.0;
            mean.OilPressure += r.oilPressure / 11.0;
            mean.OilTemp += r.oilTemp / 11.0;
            mean.CoollantTemp += r.coolant / 11.0;
            mean.ManifoldPress += r.manifold / 11.0;
        }
        const TestPoint& got = AutoTest[p];
        EXPECT_NEAR(got.Revolutions, mean.Revolutions, 1e-9);
        EXPECT_NEAR(got.Torque, mean.Torque, 1e-9);
        EXPECT_NEAR(got.Power, mean.Power, 1e-9);
        EXPECT_NEAR(got.CorrectionFactor, mean.CorrectionFactor, 1e-12);
        EXPECT_NEAR(got.DinTorque, mean.DinTorque, 1e-9);
        EXPECT_NEAR(got.DinPower, mean.DinPower, 1e-9);
        EXPECT_NEAR(got.OilPressure, mean.OilPressure, 1e-9);
        EXPECT_NEAR(got.OilTemp, mean.OilTemp, 1e-9);
        EXPECT_NEAR(got.CoollantTemp, mean.CoollantTemp, 1e-9);
        EXPECT_NEAR(got.ManifoldPress, mean.ManifoldPress, 1e-9);
        EXPECT_GT(got.Time, 0.0);
    }
    // The torque differed tick by tick: a point of ten ticks would not have matched.
    std::vector<TickRecord> first;
    for (const TickRecord& r : all)
        if (r.summed && r.pointBefore == 0 && first.size() < 10) first.push_back(r);
    double tenTicks = 0.0;
    for (const TickRecord& r : first)
        tenTicks += r.nm / 10.0;
    EXPECT_GT(std::fabs(tenTicks - AutoTest[0].DinTorque), 1e-6);
    EXPECT_EQ(text(statuspanelhandle, kStatusMessage), "Proceding test for");
}

TEST_F(TickSystem, TheHourMeterCountsTheTicksOfARunningEngineUnderSpeedControl) {
    sim("set noise 0");
    sim("set rpm 1500");
    Nm_ControlOnOff = 1;
    ticks(10);
    EXPECT_EQ(HoursMeter.Ticks, 0u);
    Nm_ControlOnOff = 0;
    ticks(20);
    EXPECT_EQ(HoursMeter.Ticks, 20u);
    sim("set rpm 0");
    ticks(20); // the mean of four speeds drops below 10 rpm on the fourth tick
    EXPECT_EQ(HoursMeter.Ticks, 23u);
}

using TickThread = TickFixture;

// The communication thread starts before the controller port opens and waits with no timer
// enabled; enabling the tick's timer then must wake it.
TEST_F(TickThread, TheTickStartsWhenItsTimerIsEnabledOnAnIdleCommunicationThread) {
    clk::useRealClock();
    tickCount = 0;
    ui::registerCallback("Measure", RecordingTick);
    const int panel = StartCommunicationThread();
    ASSERT_GT(panel, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
    for (int k = 0; k < 100 && tickCount < 2; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(tickCount, 2);
    ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    StopCommunicationThread();
    ui::registerCallback("Measure", Measure);
}

} // namespace
