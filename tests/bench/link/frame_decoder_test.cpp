// The frame decoder alone: bytes in, values out, with no global and no screen.

#include "frame_bytes.h"

#include <gtest/gtest.h>

namespace {

using linktest::Fields;
using linktest::frameOf;

// With ratio and pulses left at 1, frameRpm equals the raw count, so a test can compare it with
// the word it sent.
PICFrameValues decode(const Fields& f, double firmware = 0.0, double ratio = 1.0,
                      double pulses = 1.0) {
    PICFrameSettings s;
    s.firmwareVersion = firmware;
    s.ratio = ratio;
    s.pulsesPerTurn = pulses;
    return DecodePICFrame(frameOf(f).data(), s);
}

TEST(FrameDecoder, FixedWordsInCountsAndVolts) {
    // Ratio 2 and 4 pulses turn 3000 counts into 3000 * 2 / 4 = 1500 rpm; equal settings would
    // hide a swapped factor.
    const PICFrameValues v = decode(Fields{}, 0.0, 2.0, 4.0);
    EXPECT_EQ(v.speedCount, 3000.0);
    EXPECT_EQ(v.frameRpm, 1500.0);
    EXPECT_EQ(v.speed2, 400.0);
    EXPECT_DOUBLE_EQ(v.torqueVolts, 5.0);
    // A 12-bit word is 5 V at 4095, so 2048 is just above 2.5 V, 819 is 1 V and 1638 is 2 V.
    EXPECT_DOUBLE_EQ(v.pressureVolts, 2048 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(v.potVolts, 819 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(v.throttleVolts, 1638 / 4095.0 * 5.0);
    EXPECT_EQ(v.channel, '0');
}

TEST(FrameDecoder, SpeedCountsAboveTheTopAreNoSpeed) {
    // 65000 is the highest count still taken as a speed; 65001 and the 16-bit top, 65535, read
    // zero.
    for (auto [count, expected] : {std::pair{65000, 65000.0}, {65001, 0.0}, {65535, 0.0}}) {
        Fields f;
        f.w[0] = static_cast<std::uint16_t>(count);
        const PICFrameValues v = decode(f);
        EXPECT_EQ(v.speedCount, expected) << count;
        EXPECT_EQ(v.frameRpm, expected) << count;
    }
    EXPECT_EQ(decode(Fields{}, 0.0, 1.0, 0.0).frameRpm, 0.0); // a pulse count being typed in
}

TEST(FrameDecoder, MultiplexedWordByChannelAndFirmware) {
    struct Case {
        char channel;
        double firmware;
        std::uint16_t word;
        PICMux mux;
        double expected;
    };
    // Channel 0 reaches 5 V at 1023, channel 3 at 4095. With firmware 1.7 the frequency words are
    // hundredths, 1234 giving 12.34; with 1.6 flow is the plain word and fuel is zero.
    const Case cases[] = {
        {'0', 0.0, 1023, PICMux::BrakeVolts, 5.0},
        {'1', 1.6, 1234, PICMux::FlowFreq, 1234.0},
        {'1', 1.7, 1234, PICMux::FlowFreq, 12.34},
        {'1', 0.0, 1234, PICMux::FlowFreq, 1234.0}, // no version read: the old decoding
        {'2', 1.6, 1234, PICMux::FuelFreq, 0.0},
        {'2', 1.7, 1234, PICMux::FuelFreq, 12.34},
        {'3', 1.7, 4095, PICMux::Board192, 5.0},
        {'7', 1.7, 0, PICMux::Board192, 0.0},
        {'9', 1.7, 4095, PICMux::None, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " firmware " << c.firmware);
        Fields f;
        f.channel = c.channel;
        f.w[6] = c.word;
        f.a = 255;
        const PICFrameValues v = decode(f, c.firmware);
        EXPECT_EQ(v.mux, c.mux);
        EXPECT_NEAR(v.muxValue, c.expected, 1e-12);
        // Byte a goes to the board channel for 0 to 7, whatever the multiplexed word means there;
        // muxChannel is set only when that word is a Board192 reading.
        const bool board = c.channel >= '0' && c.channel <= '7';
        EXPECT_EQ(v.muxChannel, c.mux == PICMux::Board192 ? c.channel - '0' : -1);
        EXPECT_EQ(v.boardChannel, board ? c.channel - '0' : -1);
        EXPECT_DOUBLE_EQ(v.board1112A, board ? 5.0 : 0.0);
    }
}

TEST(FrameDecoder, OnlyWholeFramesWithTheirSumCount) {
    const auto good = frameOf(Fields{});
    EXPECT_TRUE(PICFrameAccepted(good.data(), 19));
    EXPECT_FALSE(PICFrameAccepted(good.data(), 18));
    EXPECT_FALSE(PICFrameAccepted(good.data(), 0));
    auto bad = good;
    bad[18] = static_cast<unsigned char>(bad[18] + 1);
    EXPECT_FALSE(PICFrameAccepted(bad.data(), 19));
    bad = good;
    // Byte 3 is the high byte of the word 100, so it goes from 0 to 0x10 and the sum rises by 16
    // while the check byte stays.
    bad[3] ^= 0x10; // a changed data byte
    EXPECT_FALSE(PICFrameAccepted(bad.data(), 19));
    const unsigned char bytes[] = {0xFF, 0x02, 0x00};
    EXPECT_EQ(PICByteSum(bytes, 3), 0x01); // modulo 256
    EXPECT_EQ(PICByteSum(bytes, 0), 0x00);
}

} // namespace
