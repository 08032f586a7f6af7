/*
 * Turns the raw bytes of a controller frame into counts, volts and frequencies. Checking and
 * decoding are separate steps: PICFrameAccepted looks at length and sum, while DecodePICFrame
 * reads f[0] to f[18] untested, so its caller must supply all 19 bytes. No state is kept between
 * frames; the settings passed in decide the rpm and frequency scaling.
 */
#include "bench/PICFrame.h"

namespace {

constexpr double kSpeedScale = 455000.0;

// Low byte first: 0x10 followed by 0x02 gives 0x0210, which is 528.
std::uint16_t WordAt(const unsigned char* f, int k) {
    return static_cast<std::uint16_t>(f[2 * k] | (f[2 * k + 1] << 8));
}

// Full scale 4095 gives 5.0 V; a larger word is not clamped and gives more.
double Volts12(std::uint16_t w) {
    return w / 4095.0 * 5.0;
}

} // namespace

std::uint8_t PICByteSum(const unsigned char* bytes, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t k = 0; k < n; ++k)
        sum += bytes[k];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

bool PICFrameAccepted(const unsigned char* bytes, std::size_t n) {
    // The length is compared first, so a short buffer is never summed.
    return n == kPICFrameSize && PICByteSum(bytes, kPICFrameSize - 1) == bytes[kPICFrameSize - 1];
}

double PICSpeedRpm(double speedCount, const PICFrameSettings& s) {
    // A pulse count of 0 is a configuration still being typed; it must not put infinity into
    // every speed reader.
    return s.pulsesPerTurn != 0.0 ? speedCount * s.ratio / s.pulsesPerTurn : 0.0;
}

PICFrameValues DecodePICFrame(const unsigned char* f, const PICFrameSettings& s) {
    PICFrameValues v;
    for (int k = 0; k < 7; ++k)
        v.words[k] = WordAt(f, k);
    v.channel = static_cast<char>(f[16]);

    v.speedCount = v.words[0] > 65000 ? 0.0 : static_cast<double>(v.words[0]);
    v.frameRpm = PICSpeedRpm(v.speedCount, s);
    v.speed2 = v.words[1] * (kSpeedScale / 455000.0) * 4.0;
    v.torqueVolts = Volts12(v.words[2]);
    v.pressureVolts = Volts12(v.words[3]);
    v.potVolts = Volts12(v.words[4]);
    v.throttleVolts = Volts12(v.words[5]);

    // A word 6 of 12345 on channel '1' means 123.45 from 1.7 on and 12345 before; on channel '2'
    // older firmware gives 0.
    const bool newFirmware = s.firmwareVersion >= 1.7;
    const std::uint16_t w6 = v.words[6];
    switch (v.channel) {
    case '0':
        v.mux = PICMux::BrakeVolts;
        v.muxValue = w6 / 1023.0 * 5.0;
        break;
    case '1':
        v.mux = PICMux::FlowFreq;
        v.muxValue = newFirmware ? w6 / 100.0 : static_cast<double>(w6);
        break;
    case '2':
        v.mux = PICMux::FuelFreq;
        v.muxValue = newFirmware ? w6 / 100.0 : 0.0;
        break;
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
        v.mux = PICMux::Board192;
        v.muxChannel = v.channel - '0';
        v.muxValue = Volts12(w6);
        break;
    default:
        break;
    }
    if (v.channel >= '0' && v.channel <= '7') {
        v.boardChannel = v.channel - '0';
        v.board1112A = f[14] / 255.0 * 5.0;
        v.board1112B = f[15] / 255.0 * 5.0;
    }
    v.digitalInputs = f[17];
    v.checkByte = f[18];
    return v;
}
