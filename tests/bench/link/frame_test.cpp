// The decoded frame applied to Daq with the bench's rules, the frame monitor, and the
// identification text, without a port.

#include "frame_bytes.h"
#include "link_fixture.h"

#include "bench/panels/popups.h"
#include "platform/core/convert.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace {

using linktest::Fields;
using linktest::Frame;
using linktest::frameOf;
using linktest::LinkFixture;

class Frames : public LinkFixture {
  protected:
    void decode(const Fields& f) { splitdata(frameOf(f).data()); }
};

TEST_F(Frames, FixedWordsInCountsAndVolts) {
    Program.Ratio = 2.0;
    Total_Noks = 4.0;
    decode(Fields{});
    EXPECT_EQ(Daq.SpeedCount, 3000.0);
    EXPECT_EQ(Daq.FrameRpm, 1500.0);
    EXPECT_EQ(Daq.Speed2, 400.0);
    EXPECT_EQ(Daq.SpeedScale, 455000.0);
    EXPECT_DOUBLE_EQ(Daq.TorqueVolts, 5.0);
    // Four fixed words fill Ch192 at indices 0, 1, 2 and 6, so these entries are written even by a
    // frame whose channel is unknown.
    EXPECT_DOUBLE_EQ(Daq.Ch192[0], 5.0);
    EXPECT_DOUBLE_EQ(Daq.PressureVolts, 2048 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(Daq.FuelScaleVolts, 2048 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(Daq.Ch192[1], 2048 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(Daq.PotVolts, 819 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(Daq.Ch192[2], 819 / 4095.0 * 5.0);
    EXPECT_DOUBLE_EQ(Daq.Ch192[6], 1638 / 4095.0 * 5.0);
    EXPECT_EQ(datateller, 1);
    // The copy for the readers is whole.
    EXPECT_EQ(Daq2.FrameRpm, 1500.0);
    EXPECT_DOUBLE_EQ(Daq2.Ch192[6], Daq.Ch192[6]);
}

TEST_F(Frames, AnUnusableRatioReadsOneToOneAsInTheTick) {
    Total_Noks = 2.0;
    // NaN is listed because a check for ratio <= 0 lets it through: that comparison is false for
    // NaN. Each entry must give 3000 * 1 / 2 = 1500.
    for (double ratio : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        Program.Ratio = ratio;
        decode(Fields{});
        EXPECT_EQ(Daq.FrameRpm, 1500.0) << ratio;
    }
}

TEST_F(Frames, AnUnknownChannelLeavesTheMultiplexedValuesAlone) {
    Daq.BrakeVolts = 1.5;
    Daq.FlowFreq = 2.5;
    Daq.FuelFreq = 3.5;
    for (int k = 0; k < 8; ++k) {
        // Start values this frame cannot produce: its full-scale bytes and word would read 5 V, so
        // a stray write shows.
        Daq.Ch192[k] = 0.25;
        Daq.Ch1112A[k] = 0.5;
        Daq.Ch1112B[k] = 0.75;
    }
    Fields f;
    f.channel = '9';
    f.w[6] = 4095;
    f.a = f.b = 255;
    f.inputs = 0x40;
    decode(f);
    EXPECT_EQ(Daq.BrakeVolts, 1.5);
    EXPECT_EQ(Daq.FlowFreq, 2.5);
    EXPECT_EQ(Daq.FuelFreq, 3.5);
    // Indices 0, 1, 2 and 6 are left out because the fixed words overwrite them.
    for (int k : {3, 4, 5, 7})
        EXPECT_EQ(Daq.Ch192[k], 0.25) << k;
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(Daq.Ch1112A[k], 0.5) << k;
        EXPECT_EQ(Daq.Ch1112B[k], 0.75) << k;
    }
    EXPECT_EQ(Daq.SpeedCount, 3000.0); // the fixed words are decoded all the same
    EXPECT_DOUBLE_EQ(Daq.Ch192[6], 1638 / 4095.0 * 5.0);
    EXPECT_EQ(Daq.DigitalInputs, 0x40);
}

TEST_F(Frames, EightBitBoardsGoToTheChannelOfTheFrame) {
    Fields f;
    f.channel = '5';
    f.a = 255;
    // 51 is a fifth of 255, so it reads 1 V.
    f.b = 51;
    decode(f);
    EXPECT_DOUBLE_EQ(Daq.Ch1112A[5], 5.0);
    EXPECT_DOUBLE_EQ(Daq.Ch1112B[5], 1.0);
    EXPECT_EQ(Daq.Ch1112A[4], 5.0); // start-up values elsewhere
    EXPECT_EQ(Daq.Ch1112B[4], 5.0);
    EXPECT_EQ(Daq.Ch1112B[3], 0.0);
}

// Supervision waits for datateller to reach 50, so the loop stops one frame short and the next
// decode raises both flags.
TEST_F(Frames, CoverAndBrakeSwitchAreSupervisedOnlyFromTheFiftiethFrame) {
    Program.TesterType = 5;
    Fields open;
    open.channel = '4';
    open.a = 255; // brake switch open
    open.b = 0;   // cover open
    for (int k = 1; k <= 49; ++k)
        decode(open);
    EXPECT_EQ(Program.CoverOpen, 0);
    EXPECT_EQ(Program.BrakeSwitchOpen, 0);
    decode(open);
    EXPECT_EQ(datateller, 50);
    EXPECT_EQ(Program.CoverOpen, 1);
    EXPECT_EQ(Program.BrakeSwitchOpen, 1);
    // One more frame shows that the counter stays at 50 instead of counting on.
    decode(open);
    EXPECT_EQ(datateller, 50);

    HeatbOnOff = 1; // the heat-balance set-up has neither switch
    decode(open);
    EXPECT_EQ(Program.CoverOpen, 0);
    EXPECT_EQ(Program.BrakeSwitchOpen, 0);
    // Byte b is 0, so the 5 V does not come from the frame: the cover reading in the readers' copy
    // is replaced too.
    EXPECT_EQ(Daq2.Ch1112B[4], 5.0);

    HeatbOnOff = 0;
    Program.TesterType = 2; // other benches: the flags are left as they are
    decode(open);
    EXPECT_EQ(Program.CoverOpen, 0);
}

TEST_F(Frames, FrameMonitorShowsWordsChannelAndCheckByte) {
    Panel[PanelController] = ui::loadPanel(0, "popups.uir", kComPanelNumber);
    ASSERT_GT(Panel[PanelController], 0);
    // Truncated to 00012 in the third field; the new word 77 appears only later in the line.
    Daq.FlowFreq = 12.9; // shown as held before this frame
    Fields f;
    f.w[6] = 77;
    f.channel = '1';
    f.a = 7;
    f.b = 200;
    f.inputs = 32;
    const Frame fr = frameOf(f);
    splitdata(fr.data());
    // The channel digit is appended to the multiplexed word and to both bytes: 00077 and 1 make
    // 000771, 007 and 1 make 0071, 200 and 1 make 2001.
    EXPECT_EQ(text(Panel[PanelController], kComPanelFrameMonitor),
              "03000;00100;00012;04095;02048;00819;01638;000771;0071;2001;032;" +
                  conv::format("%03d", fr[18]));
    Panel[PanelController] = 0;
}

TEST_F(Frames, FirmwareVersionIsTheFirstNumberOfTheText) {
    // Reading starts at the first digit, so v.5 gives 5 and not 0.5, and ends where the number
    // does: x12.5y3 gives 12.5.
    const std::pair<const char*, double> found[] = {
        {"BENCHSIM V1.7", 1.7}, {"V1.6 RB", 1.6}, {"x12.5y3", 12.5}, {"v.5", 5.0}, {"2", 2.0}};
    for (auto [text, expected] : found) {
        double v = -1.0;
        EXPECT_TRUE(FirmwareVersionFromText(text, &v)) << text;
        EXPECT_DOUBLE_EQ(v, expected) << text;
    }
    for (const char* text : {"", "no number", "V.x"}) {
        // The -1 shows that a text without a number leaves the output untouched.
        double v = -1.0;
        EXPECT_FALSE(FirmwareVersionFromText(text, &v)) << text;
        EXPECT_EQ(v, -1.0) << text;
    }
}

// The last two characters decide, in that order, so a trailing space or BR is not a match; texts
// shorter than two characters must give false as well.
TEST_F(Frames, OnlyATextEndingInRThenBIsTheWrongProcessor) {
    EXPECT_TRUE(IsWrongProcessor("CTRL V2.0 RB"));
    EXPECT_TRUE(IsWrongProcessor("RB"));
    EXPECT_FALSE(IsWrongProcessor("CTRL V2.0 BR"));
    EXPECT_FALSE(IsWrongProcessor("CTRL RB "));
    EXPECT_FALSE(IsWrongProcessor("B"));
    EXPECT_FALSE(IsWrongProcessor(""));
}

} // namespace
