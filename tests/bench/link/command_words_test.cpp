// The command words: every kind's value, its bounds, and the slew ramp around tests; the
// throttle-motor step and the remote inputs.

#include "bench/MeasurementTick.h"
#include "bench/PIDSettings.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "link_fixture.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/DurationTest.h"

#include <cmath>
#include <limits>

namespace {

using linktest::LinkFixture;
using CommandWords = LinkFixture;

// Stands in for a ratio, a speed request or a voltage that is not a number. Converting NaN to an
// integer is undefined in C++, so it has to be caught before the word is formed.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One speed request with the settings that scale it. With the PID on, the word is request * noks /
// ratio, truncated: 3000.7 * 2 / 1 = 6001.4 gives 6001, and 3000 * 1 / 2 gives 1500. With
// pidDisable set, the word counts up from 64000 instead: 1000 * 0.5 = 500 gives 64500.
struct SpeedCase {
    double noks, ratio;
    int pidDisable;
    double outputRatio;
    double request;
    int word;
};

// The two ranges must not overlap, because the word alone tells them apart: closed-loop speeds end
// at 63999 and open-loop words run from 64000 to 65023.
TEST_F(CommandWords, SpeedWordsStayInTheSpeedRangeOrTheOpenLoopRange) {
    const SpeedCase cases[] = {
        {1, 1, 0, 0, 3000.0, 3000},
        {1, 1, 0, 0, 70000.0, 63000}, // the request is first limited to 63000 rpm
        {2, 1, 0, 0, 3000.7, 6001},   // pulses per revolution, truncated
        {1, 2, 0, 0, 3000.0, 1500},   // drum runs at half the engine speed
        {1, 0, 0, 0, 3000.0, 3000},   // no ratio configured: 1:1, not the full-scale word
        {1, kNaN, 0, 0, 3000.0, 3000},
        {2, 1, 0, 0, 40000.0, 63999}, // 80000 pulses would wrap or read as a brake word
        {1, 1, 0, 0, 63500.0, 63500}, // the top of the speed words is theirs too
        {1, 1, 0, 0, 63999.9, 63999},
        {8, 1, 0, 0, 7999.0, 63992},
        {1, 1, 0, 0, -1.6, 0}, // remote potentiometer at its end stop
        {1, 1, 0, 0, kNaN, 0},
        {1, 1, 1, 0.5, 1000.0, 64500}, // controller PID off: open-loop word
        {1, 1, 1, 1.0, 5000.0, 65023}, // at most 5 V
        {1, 1, 1, 1.0, -20.0, 64000},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.request);
        ResetCommandWordState();
        Total_Noks = c.noks;
        Program.Ratio = c.ratio;
        PID.Disable = c.pidDisable;
        PID.OutputRatio = c.outputRatio;
        // Both start at values the call has to overwrite, so the 0 and '0' expected below prove
        // that it wrote them.
        Program.LastSetpointKind = 1;
        Daq.CmdPrefix = 'x';
        ConvertValueToMicroprocessor(kCmdSpeed, c.request);
        EXPECT_EQ(Daq.SetpointWord, c.word);
        EXPECT_EQ(SplitInt.Int, c.word);
        EXPECT_EQ(Program.LastSetpointKind, 0);
        EXPECT_EQ(Daq.CmdPrefix, '0');
    }
    // Read after the loop, so it shows what the last row left on the screen: the negative request
    // was raised to 0 before it was displayed, not just before it was encoded.
    EXPECT_EQ(num(vermbpanl, kMainSpeedSetpoint), 0.0); // the limited -20 request
}

TEST_F(CommandWords, BrakeVoltsAreHeldWithinZeroToFiveVolts) {
    // 0 to 5 V is spread over 1023 steps above 64000: 2.5 V is 511.5 steps, truncated to 64511.
    // NaN ends at the 0 V word, not at full brake.
    const std::pair<double, int> cases[] = {{6.0, 65023}, {5.0, 65023},  {2.5, 64511},
                                            {0.0, 64000}, {-1.0, 64000}, {kNaN, 64000}};
    for (auto [volts, word] : cases) {
        SCOPED_TRACE(volts);
        ConvertValueToMicroprocessor(kCmdBrakeVolts, volts);
        EXPECT_EQ(Daq.SetpointWord, word);
        EXPECT_EQ(Program.LastSetpointKind, 1);
    }
}

// 63000 is the word in place before either request; both requests must leave it, and the kind,
// untouched.
TEST_F(CommandWords, SpeedAndBrakeRequestsAreDroppedWhileTheThrottleMotorMoves) {
    Daq.ThrottleMotion = 1;
    ConvertValueToMicroprocessor(kCmdBrakeVolts, 2.5);
    ConvertValueToMicroprocessor(kCmdSpeed, 2000.0);
    EXPECT_EQ(Daq.SetpointWord, 63000);
    EXPECT_EQ(Program.LastSetpointKind, 0);
    Daq.ThrottleMotion = 0;
    // The same request now takes effect, so it was the motion flag that held it back.
    ConvertValueToMicroprocessor(kCmdBrakeVolts, 2.5);
    EXPECT_EQ(Daq.SetpointWord, 64511);
}

TEST_F(CommandWords, ATestSlewsTheSetPointAndTheRampEndsNearTheMeasuredSpeed) {
    // No test is running yet, so 2000 is taken over in one go and becomes the point the ramp
    // starts from.
    ConvertValueToMicroprocessor(kCmdSpeed, 2000.0);
    AutoTestCVI = 1;
    // While a test runs, a call moves the set point 25 rpm towards the request, whatever the
    // distance.
    for (int expected : {2025, 2050, 2075}) {
        ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
        EXPECT_EQ(Daq.SetpointWord, expected);
    }
    EXPECT_EQ(PreviousTestWasTableTest, 1);
    // The screen follows the ramped value, not the 3000 that was asked for.
    EXPECT_EQ(num(vermbpanl, kMainSpeedSetpoint), 2075.0);

    // After the test the ramp goes on; the measured speed is looked at only after ten calls, and
    // not on the speed meter, which a playback gives to a recording.
    AutoTestCVI = 0;
    // 2900 already lies inside the window that ends the ramp, while the meter's 100 lies far
    // outside it. The ramp can therefore end below only if TickRpm is the value compared.
    TickRpm = 2900.0;
    ui::setCtrlVal(vermbpanl, kMainSpeedMeter, 100.0);
    for (int k = 1; k <= 10; ++k)
        ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
    // 2075 + 10 * 25. The ramp is still on although the measured speed has been close enough all
    // along.
    EXPECT_EQ(Daq.SetpointWord, 2325);
    EXPECT_EQ(PreviousTestWasTableTest, 1);
    // The eleventh call still takes its 25 rpm step and then clears the flag; the jump to the full
    // request comes one call later.
    ConvertValueToMicroprocessor(kCmdSpeed, 3000.0); // 2900 lies within 3000 +- 250
    EXPECT_EQ(Daq.SetpointWord, 2350);
    EXPECT_EQ(PreviousTestWasTableTest, 0);
    ConvertValueToMicroprocessor(kCmdSpeed, 3000.0);
    EXPECT_EQ(Daq.SetpointWord, 3000);
}

// Covers the other way out of the ramp, the call count, for when the engine never gets near the
// request. A table test marks the ramp with 2, an automatic test with 1.
TEST_F(CommandWords, TheRampAfterATableTestEndsAfter1951CallsAtMost) {
    TableTestRun = 1;
    ConvertValueToMicroprocessor(kCmdSpeed, 0.0);
    TableTestRun = 0;
    EXPECT_EQ(PreviousTestWasTableTest, 2);
    for (int k = 0; k < 1950; ++k)
        ConvertValueToMicroprocessor(kCmdSpeed, 60000.0);
    EXPECT_EQ(PreviousTestWasTableTest, 2);
    EXPECT_EQ(Daq.SetpointWord, 48750); // 1950 steps of 25 rpm
    // Call 1951 gives up the ramp while the set point is still more than 11000 rpm short of the
    // request.
    ConvertValueToMicroprocessor(kCmdSpeed, 60000.0);
    EXPECT_EQ(PreviousTestWasTableTest, 0);
}

TEST_F(CommandWords, RelayCodesAndAnUnknownCodeResendingThePreviousWord) {
    // Indexed by relay code. Codes 5 to 8 give the words of codes 1 to 4 less one, for example
    // 65047 for code 1 and 65046 for code 5.
    const int words[] = {65055, 65047, 65049, 65051, 65053, 65046, 65048, 65050, 65052};
    for (int code = 0; code <= 8; ++code) {
        Program.RelayPending = 0;
        ConvertValueToMicroprocessor(kCmdRelay, code + 0.9); // truncated
        EXPECT_EQ(Daq.RelayWord, words[code]) << code;
        EXPECT_EQ(Program.RelayPending, 2);
    }
    Program.RelayPending = 0;
    // Code 9 has no word of its own: the word of code 8, left by the loop, stays and is marked for
    // sending again.
    ConvertValueToMicroprocessor(kCmdRelay, 9.0);
    EXPECT_EQ(Daq.RelayWord, 65052);
    EXPECT_EQ(Program.RelayPending, 2);
    ConvertValueToMicroprocessor(7, 1.0); // no such kind
    EXPECT_EQ(Daq.RelayWord, 65052);
}

// Unit 0 is the stepping motor, whose word depends on the pattern; units 1 and 2 send a voltage
// between minV and maxV. Unit 1 at 25 % of 0 to 4 V gives 1.0 V, or 1023 / 5 = 204.6 steps, hence
// 31204. Reversed, it counts down from maxV: 4 - 1 = 3.0 V and 31613.
struct ThrottleCase {
    int unit, reversed;
    double setPoint, minV, maxV;
    int pattern;
    int word;
    double controlVoltage;
    int pending;
};

TEST_F(CommandWords, ThrottleWordsByActuatorKind) {
    const ThrottleCase cases[] = {
        {0, 0, 50, 0, 5, 8, 65040, 0, 3}, // every motor step goes out
        {0, 0, 50, 0, 5, 16, 65041, 0, 3},
        {1, 0, 25, 0, 4, 8, 31204, 1.0, 0}, // an actuator word waits for pattern 0
        {1, 1, 25, 0, 4, 16, 31613, 3.0, 0},
        {2, 0, 50, 1, 4, 8, 37048, 2.5, 0},
        {2, 1, 25, 1, 4, 8, 37662, 3.25, 0},
        {2, 0, 100.5, 1, 5, 8, 39096, 5.02, 0}, // one step above 100 %: still a 5-V word
        {1, 1, 100.5, 0, 5, 8, 31000, -0.025, 0},
    };
    for (const ThrottleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " set point " << c.setPoint);
        Program.ThrottlePending = 0;
        Throttle.ControlUnit = c.unit;
        Throttle.Reversed = c.reversed;
        Throttle.SetPoint = c.setPoint;
        Throttle.CtrlMinVoltage = c.minV;
        Throttle.CtrlMaxVoltage = c.maxV;
        Throttle.ControlVoltage = 0.0;
        ConvertValueToMicroprocessor(kCmdThrottle, c.pattern);
        EXPECT_EQ(Daq.ThrottleWord, c.word);
        // The stored voltage is not limited, only the word is: 100.5 % of 1 to 5 V is kept as
        // 5.02, and reversed on 0 to 5 V as -0.025.
        EXPECT_NEAR(Throttle.ControlVoltage, c.controlVoltage, 1e-9);
        EXPECT_EQ(Program.ThrottlePending, c.pending);
        // Pattern 0 marks the word for sending for every actuator kind and leaves its value alone.
        ConvertValueToMicroprocessor(kCmdThrottle, 0);
        EXPECT_EQ(Daq.ThrottleWord, c.word);
        EXPECT_EQ(Program.ThrottlePending, 3);
        EXPECT_EQ(num(vermbpanl, kMainThrottleSlider), c.setPoint);
    }
}

// The fixture's set point is 50, so a slider still at 12 shows that manual mode skips the screen
// update.
TEST_F(CommandWords, ManualThrottleKeepsTheOperatorsSetPointOnScreen) {
    ui::setCtrlVal(vermbpanl, kMainThrottleSlider, 12.0);
    Throttle.ManualMode = 1;
    ConvertValueToMicroprocessor(kCmdThrottle, 8);
    EXPECT_EQ(num(vermbpanl, kMainThrottleSlider), 12.0);
}

// The word follows the pattern alone, 65040 for 8 and 65041 for 16. Reversing swaps the motion (1
// opening, 2 closing), the lamp and the direction of the set point.
struct StepCase {
    int reversed, pattern;
    double setPoint;
    int motion, openingLamp, closingLamp;
    double newSetPoint;
    int word;
};

TEST_F(CommandWords, ThrottleMotorStepsMoveTheSetPointAndLightTheirLamp) {
    // At 100 or 0 the set point stays put, yet the motor word still goes out and the lamp still
    // lights. As the limit is tested before the step, 99.9 can overshoot to 100.4.
    const StepCase cases[] = {
        {0, 8, 50.0, 1, 1, 0, 50.5, 65040},   {0, 16, 50.0, 2, 0, 1, 49.5, 65041},
        {1, 8, 50.0, 2, 0, 1, 49.5, 65040},   {1, 16, 50.0, 1, 1, 0, 50.5, 65041},
        {0, 8, 99.9, 1, 1, 0, 100.4, 65040}, // tested before the step
        {0, 8, 100.0, 1, 1, 0, 100.0, 65040}, {0, 16, 0.0, 2, 0, 1, 0.0, 65041},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "reversed " << c.reversed << " pattern " << c.pattern
                                        << " at " << c.setPoint);
        // Ends the motion left by the previous row, so that every row begins with the motor at
        // rest.
        DOLowByte(0);
        Throttle.Reversed = c.reversed;
        Throttle.SetPoint = c.setPoint;
        EXPECT_EQ(DOLowByte(c.pattern), c.pattern);
        EXPECT_EQ(Daq.ThrottleMotion, c.motion);
        EXPECT_EQ(num(vermbpanl, kMainOpeningLamp), c.openingLamp);
        EXPECT_EQ(num(vermbpanl, kMainClosingLamp), c.closingLamp);
        EXPECT_NEAR(Throttle.SetPoint, c.newSetPoint, 1e-9);
        EXPECT_EQ(Daq.ThrottleWord, c.word);
    }
}

TEST_F(CommandWords, StoppingSendsOnceAndFreesTheSetPointWord) {
    // The size of one step in percent: 50 + 2 = 52 below.
    Throttle.ControlSpeed = 2.0;
    DOLowByte(8);
    EXPECT_EQ(Throttle.SetPoint, 52.0);
    ConvertValueToMicroprocessor(kCmdSpeed, 2000.0); // lost, not delayed
    EXPECT_EQ(Daq.SetpointWord, 63000);

    // Cleared so that the 3 expected next can only come from the stop itself.
    Program.ThrottlePending = 0;
    DOLowByte(0);
    EXPECT_EQ(Program.ThrottlePending, 3);
    EXPECT_EQ(Daq.ThrottleMotion, 0);
    EXPECT_EQ(num(vermbpanl, kMainOpeningLamp), 0);
    Program.ThrottlePending = 0;
    // A second stop with the motor already at rest must not queue the word again.
    DOLowByte(0);
    EXPECT_EQ(Program.ThrottlePending, 0);

    ConvertValueToMicroprocessor(kCmdSpeed, 2000.0);
    EXPECT_EQ(Daq.SetpointWord, 2000);
}

TEST_F(CommandWords, RemoteInputsPreferTheOpenButton) {
    // 0x20 is the open button and 0x40 the other one; with both down, open wins. 0x9F sets every
    // bit except these two and must read as 0.
    const std::pair<int, int> cases[] = {{0x60, 32}, {0x20, 32}, {0x40, 64}, {0x00, 0}, {0x9F, 0}};
    for (auto [inputs, expected] : cases) {
        Daq2.DigitalInputs = inputs;
        // -1 is no valid result, so a 0 has to have been written by the call.
        int out = -1;
        DIByte(&out);
        EXPECT_EQ(out, expected) << inputs;
    }
}

} // namespace
