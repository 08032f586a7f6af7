// Arbitrary input for the link's other end: measurement frames applied to Daq with the bench's
// rules (under any firmware version and bench type), identification texts, and the values the
// command-word builders turn into words. Nothing may crash or invoke undefined behaviour, and a
// built word must stay in the range of its kind. The frame decoder alone has its own target.

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/panels/popups.h"
#include "bench/vermban1.h"
#include "platform/ui/ui.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The frame monitor is part of decoding, so the communication panel is loaded.
    ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
    Panel[PanelController] = ui::loadPanel(0, "popups.uir", kComPanelNumber);
    ResetAllDaqValues();
    return 0;
}

namespace {

double doubleAt(const std::uint8_t* data) {
    double v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0] % 3;
    const std::uint8_t* rest = data + 1;
    const std::size_t n = size - 1;

    if (mode == 0) {
        // A frame after a settings prefix: firmware version, bench type, heat-balance flag,
        // ratio and pulse count.
        if (n < 4 + 2 * sizeof(double)) return 0;
        FirmwareVersion = rest[0] / 10.0;
        Program.TesterType = rest[1] % 8;
        HeatbOnOff = rest[2] & 1;
        Program.Ratio = doubleAt(rest + 4);
        Total_Noks = doubleAt(rest + 4 + sizeof(double));
        const std::uint8_t* frame = rest + 4 + 2 * sizeof(double);
        const std::size_t length = n - 4 - 2 * sizeof(double);
        if (PICFrameAccepted(frame, length) || length == kPICFrameSize) splitdata(frame);
    } else if (mode == 1) {
        const std::string text(reinterpret_cast<const char*>(rest), n);
        double version = 0.0;
        FirmwareVersionFromText(text, &version);
        IsWrongProcessor(text);
    } else {
        if (n < 2 + 3 * sizeof(double)) return 0;
        const int kind = rest[0] % 5;
        PID.Disable = rest[1] & 1;
        Throttle.ControlUnit = (rest[1] >> 1) % 3;
        Program.Ratio = doubleAt(rest + 2);
        Total_Noks = doubleAt(rest + 2 + sizeof(double));
        PID.OutputRatio = doubleAt(rest + 2 + 2 * sizeof(double));
        const std::uint8_t* values = rest + 2 + 3 * sizeof(double);
        const std::size_t count = (n - 2 - 3 * sizeof(double)) / sizeof(double);
        for (std::size_t k = 0; k < count; ++k) {
            const double value = doubleAt(values + k * sizeof(double));
            Daq.ThrottleMotion = 0;
            Throttle.SetPoint = value;
            Throttle.CtrlMinVoltage = value / 3.0;
            Throttle.CtrlMaxVoltage = value / 2.0;
            // The throttle kind takes a pattern (0, 8, 16); the value goes into the set point and
            // the actuator limits instead.
            const int pattern = static_cast<int>(k % 3) * 8;
            ConvertValueToMicroprocessor(kind, kind == kCmdThrottle ? pattern : value);
            // Each word must stay inside its own kind's range: the controller tells the kinds
            // apart by value alone.
            const int setpoint = Daq.SetpointWord;
            const bool openLoop =
                setpoint >= kOpenLoopBase && setpoint <= kOpenLoopBase + kOpenLoopSpan;
            if (kind == kCmdSpeed && PID.Disable == 0 && setpoint > kTopSpeedWord) std::abort();
            if ((kind == kCmdBrakeVolts || (kind == kCmdSpeed && PID.Disable != 0)) && !openLoop)
                std::abort();
            const int throttle = Daq.ThrottleWord;
            const bool formed = kind == kCmdThrottle && pattern != 0;
            if (formed && Throttle.ControlUnit == 1 &&
                (throttle < kAnalogThrottleBase || throttle > kAnalogThrottleBase + kOpenLoopSpan))
                std::abort();
            if (formed && Throttle.ControlUnit == 2 &&
                (throttle < kActuatorBase || throttle > kActuatorBase + 4095))
                std::abort();
        }
    }
    return 0;
}
