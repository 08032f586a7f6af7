#pragma once
// The controller's 19-byte measurement frame, bytes in and values out: its check byte, the fixed
// words in counts and volts, the multiplexed word by its channel character, and the two 8-bit
// boards. Nothing here touches a global or the screen, so the fuzz target and the frame tests
// link this alone; the link applies the values to Daq with the bench's own rules.

#include <cstddef>
#include <cstdint>

constexpr std::size_t kPICFrameSize = 19;

// The check byte of frames and of the throttle-actuator block: the sum of the bytes modulo 256.
std::uint8_t PICByteSum(const unsigned char* bytes, std::size_t n);

// A frame counts when all 19 bytes came and byte 18 is the sum of bytes 0..17.
bool PICFrameAccepted(const unsigned char* bytes, std::size_t n);

// What decoding depends on besides the bytes.
struct PICFrameSettings {
    double firmwareVersion = 0.0; // from 1.7 on the frequencies travel x100
    double ratio = 1.0;           // engine/drum ratio, already made usable by the caller
    double pulsesPerTurn = 1.0;   // speed pulses per revolution; 0 gives no speed at all
};

// Which value the multiplexed word 6 carries in this frame.
enum class PICMux {
    None,       // a channel character outside '0'..'7': nothing multiplexed is decoded
    BrakeVolts, // '0'
    FlowFreq,   // '1'
    FuelFreq,   // '2'
    Board192    // '3'..'7': channel `muxChannel` of board 192
};

struct PICFrameValues {
    std::uint16_t words[7] = {};
    char channel = '0';
    double speedCount = 0.0; // word 0, 0 above 65000
    double frameRpm = 0.0;
    double speed2 = 0.0;
    double torqueVolts = 0.0;   // word 2, also board 192 channel 0
    double pressureVolts = 0.0; // word 3: hydraulic pressure, fuel scale, board 192 channel 1
    double potVolts = 0.0;      // word 4, also board 192 channel 2
    double throttleVolts = 0.0; // word 5, board 192 channel 6
    PICMux mux = PICMux::None;
    int muxChannel = -1; // 3..7 with PICMux::Board192
    double muxValue = 0.0;
    int boardChannel = -1; // 0..7 when the 8-bit values belong to a channel, else -1
    double board1112A = 0.0;
    double board1112B = 0.0;
    int digitalInputs = 0;
    std::uint8_t checkByte = 0;
};

// Engine rpm of a speed count: count x ratio / pulses a turn, 0 without a pulse count. The
// decoder reads word 0 with it; whatever derives a ratio from a count checks it here.
double PICSpeedRpm(double speedCount, const PICFrameSettings& settings);

// Decodes the 19 bytes of a frame (accepted or not: checking is the caller's step).
PICFrameValues DecodePICFrame(const unsigned char* frame, const PICFrameSettings& settings);
