// Arbitrary bytes for the frame decoder, which links nothing else: frames of any length and
// content under any firmware version, ratio and pulse count. Nothing may crash or invoke
// undefined behaviour, and the decoded values must keep the frame's own rules.

#include "bench/PICFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

double doubleAt(const std::uint8_t* data) {
    double v;
    std::memcpy(&v, data, sizeof v);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kPrefix = 1 + 2 * sizeof(double);
    if (size < kPrefix) return 0;
    PICFrameSettings s;
    s.firmwareVersion = data[0] / 10.0;
    s.ratio = doubleAt(data + 1);
    s.pulsesPerTurn = doubleAt(data + 1 + sizeof(double));
    const std::uint8_t* frame = data + kPrefix;
    const std::size_t length = size - kPrefix;
    const bool accepted = PICFrameAccepted(frame, length);
    if (accepted && length != kPICFrameSize) std::abort();
    if (length < kPICFrameSize) return 0;
    const PICFrameValues v = DecodePICFrame(frame, s);
    const bool sumRight = PICByteSum(frame, kPICFrameSize - 1) == v.checkByte;
    if (accepted != (length == kPICFrameSize && sumRight)) std::abort();
    if (v.speedCount < 0.0 || v.speedCount > 65000.0) std::abort();
    const bool channel = v.channel >= '0' && v.channel <= '7';
    if (channel != (v.boardChannel >= 0) || v.boardChannel > 7) std::abort();
    if ((v.mux == PICMux::Board192) != (v.muxChannel >= 3 && v.muxChannel <= 7)) std::abort();
    if (!channel && v.mux != PICMux::None) std::abort();
    for (double volts : {v.torqueVolts, v.pressureVolts, v.potVolts, v.board1112A, v.board1112B})
        if (!(volts >= 0.0 && volts <= 80.1)) std::abort(); // 16-bit words read as 12-bit volts
    return 0;
}
