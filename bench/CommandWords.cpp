// Command words for the controller. Every word is bounded to the value range of its own kind
// before it is queued: the controller tells the kinds apart by value alone, so a speed word that
// strayed to 64000 or above would be taken for a brake voltage, and a brake word below 64000 for
// a speed set point.

#include "bench/CommandWords.h"

#include "bench/ConfigSettings.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/ScreenPanels.h"
#include "bench/StripChart.h"
#include "bench/Throttle.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"
#include "testprograms/RunningProgram.h"

#include <algorithm>
#include <cmath>
#include <mutex>

SplitIntUnion SplitInt;
std::atomic<int> PreviousTestWasTableTest{0};

namespace {

// Builders run on the measurement tick and on main-thread callbacks; the slew limiter's memory
// must move as one.
struct BuilderState {
    std::mutex lock;
    double lastSpeedSetpoint = 0.0; // engine rpm, the last set point produced
    int rampCounter = 0;            // 0..2000
    std::atomic<int> previousPattern{0};
};
BuilderState Builder;

constexpr int kRelayWords[9] = {65055, 65047, 65049, 65051, 65053, 65046, 65048, 65050, 65052};

// NaN and negative values give 0: a negative request (the remote potentiometer at its end stop
// gives -1.6 rpm) is no request for reverse.
double NotBelowZero(double v) {
    return v > 0.0 ? v : 0.0;
}

int BoundedWord(double value, int lo, int hi) {
    return std::clamp(conv::toInt<int>(value), lo, hi);
}

void QueueSetpointWord(int word) {
    SplitInt.Int = word;
    Daq.CmdPrefix = '0';
    Daq.SetpointWord = static_cast<std::uint16_t>(word);
}

void SpeedSetpoint(double requested) {
    if (Daq.ThrottleMotion != 0) return;
    double value = requested >= 64000.0 ? 63000.0 : NotBelowZero(requested);
    Program.LastSetpointKind = 0;

    const double slew = MaxRpmSlewRate;
    const double step = slew / 10.0;
    auto limit = [&] {
        value = std::min(std::max(value, Builder.lastSpeedSetpoint - step),
                         Builder.lastSpeedSetpoint + step);
    };
    if (AnyTestSetsSpeed()) {
        limit();
        Builder.rampCounter = 0;
        PreviousTestWasTableTest = AnyTableTestRunning() ? 2 : 1;
    } else if (PreviousTestWasTableTest != 0) {
        // The ramp after a test: released once the measured speed is near the request.
        limit();
        if (Builder.rampCounter < 2000) ++Builder.rampCounter;
        // The tick's speed rather than the speed meter: a playback shows a recording there.
        if (Builder.rampCounter > 10) {
            const double measured = TickRpm;
            if (measured > requested - slew && measured < requested + slew) {
                PreviousTestWasTableTest = 0;
                Builder.rampCounter = 0;
            }
        }
        if (!IsTestProgramRunning(TestProgram::DurationTable) && PreviousTestWasTableTest == 2 &&
            Builder.rampCounter > 1950) {
            PreviousTestWasTableTest = 0;
            Builder.rampCounter = 0;
        }
    }

    // A ratio of 0 (absent from the configuration) would put the full-scale word on the wire.
    const double pulses = value * Total_Noks / TickRatio();
    int word;
    if (PID.Disable != 0)
        word = kOpenLoopBase + BoundedWord(pulses * PID.OutputRatio, 0, kOpenLoopSpan);
    else
        word = BoundedWord(pulses, 0, kTopSpeedWord);

    Builder.lastSpeedSetpoint = value;
    // A playback shows its own set points on the speed meter.
    if (RecPlaying == 0) ui::setCtrlVal(vermbpanl, kMainSpeedSetpoint, value);
    QueueSetpointWord(word);
}

void BrakeVoltage(double volts) {
    if (Daq.ThrottleMotion != 0) return;
    volts = std::min(NotBelowZero(volts), 5.0);
    Program.LastSetpointKind = 1;
    QueueSetpointWord(kOpenLoopBase + BoundedWord(volts * kBrakeVoltsPerBit, 0, kOpenLoopSpan));
}

void Relay(double value) {
    const int code = conv::toInt<int>(value);
    // The word goes in before the flag, so a poll that sees the flag sends this word.
    if (code >= 0 && code <= 8) {
        SplitInt.Int = kRelayWords[code];
        Daq.RelayWord = static_cast<std::uint16_t>(kRelayWords[code]);
    }
    Program.RelayPending = 2;
}

void ThrottleStep(double value) {
    const int pattern = conv::toInt<int>(value);
    const int unit = Throttle.ControlUnit;
    if (pattern == 8 || pattern == 16) {
        const double setPoint = Throttle.SetPoint;
        const double lo = Throttle.CtrlMinVoltage;
        const double hi = Throttle.CtrlMaxVoltage;
        const bool reversed = Throttle.Reversed != 0;
        int word;
        if (unit == 0) {
            word = pattern == 8 ? kThrottleMotorOpen : kThrottleMotorClose;
        } else if (unit == 1) {
            const double v = reversed ? hi * (1.0 - setPoint / 100.0) : hi * setPoint / 100.0;
            Throttle.ControlVoltage = v;
            // The actuator takes 0..5 V; beyond it the word would leave its range.
            word = kAnalogThrottleBase +
                   BoundedWord(std::clamp(v, 0.0, 5.0) * kBrakeVoltsPerBit, 0, kOpenLoopSpan);
        } else {
            const double v =
                reversed ? hi - (hi - lo) * setPoint / 100.0 : lo + (hi - lo) * setPoint / 100.0;
            Throttle.ControlVoltage = v;
            word = kActuatorBase +
                   BoundedWord(std::clamp(v, 0.0, 5.0) * kActuatorBitsPerVolt, 0, 4095);
        }
        SplitInt.Int = word;
        Daq.ThrottleWord = static_cast<std::uint16_t>(word);
    }
    if (pattern == 0 || unit == 0) Program.ThrottlePending = 3;
    if (Throttle.ManualMode == 0)
        ui::setCtrlVal(vermbpanl, kMainThrottleSlider, Throttle.SetPoint.load());
    ui::setCtrlVal(vermbpanl, kMainThrottleSetpointFigures, Throttle.SetPoint.load());
}

} // namespace

void ConvertValueToMicroprocessor(int kind, double value) {
    std::lock_guard lk(Builder.lock);
    switch (kind) {
    case kCmdSpeed:
        SpeedSetpoint(value);
        break;
    case kCmdBrakeVolts:
        BrakeVoltage(value);
        break;
    case kCmdRelay:
        Relay(value);
        break;
    case kCmdThrottle:
        ThrottleStep(value);
        break;
    default:
        break;
    }
}

int DOLowByte(int pattern) {
    const double step = Throttle.ControlSpeed > 0.0 ? Throttle.ControlSpeed.load() : 0.5;
    Daq.ThrottleMotion = 0;
    auto open = [&](int sentPattern) {
        Daq.ThrottleMotion = 1;
        ui::setCtrlVal(vermbpanl, kMainOpeningLamp, 1);
        if (Throttle.SetPoint < 100.0) SetThrottleSetPoint(Throttle.SetPoint + step);
        ConvertValueToMicroprocessor(kCmdThrottle, sentPattern);
    };
    auto close = [&](int sentPattern) {
        Daq.ThrottleMotion = 2;
        ui::setCtrlVal(vermbpanl, kMainClosingLamp, 1);
        if (Throttle.SetPoint > 0.0) SetThrottleSetPoint(Throttle.SetPoint - step);
        ConvertValueToMicroprocessor(kCmdThrottle, sentPattern);
    };
    const bool reversed = Throttle.Reversed != 0;
    if (pattern == 8 || pattern == 16) {
        if (pattern == 8)
            reversed ? close(8) : open(8);
        else
            reversed ? open(16) : close(16);
        // An actuator's word is only prepared by the step; without sending it here a throttle
        // closed by a warning (or moved while the remote button is held) would never move.
        if (Throttle.ControlUnit != 0) ConvertValueToMicroprocessor(kCmdThrottle, 0.0);
    } else if (pattern == 0) {
        ui::setCtrlVal(vermbpanl, kMainOpeningLamp, 0);
        ui::setCtrlVal(vermbpanl, kMainClosingLamp, 0);
        if (Builder.previousPattern != 0) ConvertValueToMicroprocessor(kCmdThrottle, 0);
    }
    Builder.previousPattern = pattern;
    return pattern;
}

void DIByte(int* out) {
    const int inputs = Daq2.DigitalInputs;
    *out = (inputs & 0x20) ? 32 : (inputs & 0x40) ? 64 : 0;
}

void ResetCommandWordState() {
    std::lock_guard lk(Builder.lock);
    SplitInt.Int = 0;
    Builder.lastSpeedSetpoint = 0.0;
    Builder.rampCounter = 0;
    PreviousTestWasTableTest = 0;
    Builder.previousPattern = 0;
}
