// The strip-chart recorder on the installed main screen: the tape buttons with their status
// texts, lamps and timers, the samples the tick records, playback onto the chart and meters,
// and the recording files.

#include "bench/ControlModes.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/tick/tick_fixture.h"
#include "bench/vermban1.h"

#include "bench/StripChart.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ticktest;

// Calls the button, timer and file callbacks directly on the main panel, then compares the panel's
// controls with the globals the callbacks share. A recording is a set of parallel arrays: SmplEnd
// holds its length, SmplIndx the current position, and the separate slot kLiveSample takes bench
// values that are not being recorded. Samples come in through ticks, fill or a file, and go out
// through playback steps or the writer. Time moves only by hand here, so a test decides exactly
// how ticks and playback steps interleave.
class Recorder : public TickFixture {
  protected:
    void SetUp() override {
        TickFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the panel would be loaded on a half-built bench.
        if (HasFatalFailure()) return;
        com_ = ui::loadPanel(0, "popups.uir", kComPanelNumber);
        ASSERT_GT(com_, 0) << ui::lastError();
        // The tick timer sits on this panel, so its handle has to be in the global table before a
        // button is pressed.
        Panel[PanelController] = com_;
        // Stands for a working controller link: the tests start with the tick switched on and
        // check that the tape buttons leave it so.
        ui::setCtrlAttribute(com_, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
    }

    void TearDown() override {
        // Cleared before the base cleans up, so that neither it nor a later test finds this test's
        // handle.
        Panel[PanelController] = 0;
        TickFixture::TearDown();
    }

    void button(int control) {
        // Indexed by the distance from the rewind button, so the order must match the control
        // numbers: rewind, stop, pause, record, play, forward. The six numbers must be
        // consecutive, and any other control would index outside the table.
        const ui::CtrlCallback handlers[] = {FastBackward, StopPlaying, PausePlaying,
                                             Recording,    Play,        FastForward};
        handlers[control - kRecButtonRewind](vermbpanl, control, ui::EVENT_COMMIT, nullptr, 0, 0);
    }
    // Calls the timer's callback directly, so a step runs at once, whatever the interval and even
    // when the timer is disabled.
    void playStep() { PlayStrip(vermbpanl, kRecPlayback, ui::EVENT_TIMER_TICK, nullptr, 0, 0); }

    std::string state() { return attrText(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT); }
    int tickOn() { return attr(com_, kComPanelTickTimer, ui::ATTR_ENABLED); }
    int playbackOn() { return attr(vermbpanl, kRecPlayback, ui::ATTR_ENABLED); }
    int dimmed(int b) { return attr(vermbpanl, b, ui::ATTR_DIMMED); }
    int pauseColour() { return attr(vermbpanl, kRecButtonPause, ui::ATTR_CMD_BUTTON_COLOR); }

    // n samples with distinct values in every column.
    void fill(int n) {
        // Writes the arrays directly and sets the length, but leaves SmplIndx alone. Sample 1,
        // which several tests check, gets 1001 rpm, 10.25 Nm, 251 in FgrkW, weight 4999, brake 1
        // and throttle 1.
        for (int i = 0; i < n; ++i) {
            RPMdat[i] = 1000.0 + i;
            Nmdat[i] = 10.0 + i * 0.25;
            // Left at 0 so that the file test can tell a power worked out from torque and speed
            // from one copied out of this column.
            kWdat[i] = 0.0;
            Fgramsec[i] = 1.5;
            FgrkW[i] = 250.0 + i;
            Weight[i] = 5000.0 - i;
            // The remainders keep long fills in range: brake 0 to 99, throttle 0 to 10.
            Brakedat[i] = i % 100;
            Throtdat[i] = (i % 11) * 1.0;
            UserRPM[i] = 3000.0;
        }
        SmplEnd = n;
    }

    int com_ = 0;
};

TEST_F(Recorder, ButtonsShowTheirStateAndSwitchPlaybackButNeverTheTick) {
    // Read before the first button, because Pause turns the button red and Stop has to bring back
    // exactly this colour.
    const int panelColour = pauseColour();
    button(kRecButtonRecord);
    EXPECT_EQ(state(), RecIndRecording);
    EXPECT_EQ(tickOn(), 1);
    EXPECT_EQ(playbackOn(), 0);
    EXPECT_EQ(Rec, 1);
    for (int b : {kRecButtonRewind, kRecButtonPlay, kRecButtonForward})
        EXPECT_EQ(dimmed(b), 1) << b;
    EXPECT_EQ(dimmed(kRecButtonPause), 0); // a recording can be paused
    EXPECT_EQ(dimmed(kRecButtonStop), 0);

    ticks(12);
    button(kRecButtonPause);
    EXPECT_EQ(state(), RecIndPause);
    EXPECT_EQ(pauseColour(), ui::makeColor(255, 0, 0));
    EXPECT_EQ(Rec, 0);

    button(kRecButtonStop);
    EXPECT_EQ(state(), RecIndRealTime);
    EXPECT_EQ(pauseColour(), panelColour);
    // One sample for each of the twelve ticks; Stop after Pause neither drops nor adds one.
    EXPECT_EQ(SmplEnd, 12);
    for (int b :
         {kRecButtonRewind, kRecButtonPause, kRecButtonPlay, kRecButtonForward, kRecButtonRecord})
        EXPECT_EQ(dimmed(b), 0) << b;

    // Fast forward does nothing before playback runs.
    button(kRecButtonForward);
    EXPECT_EQ(state(), RecIndRealTime);
    EXPECT_DOUBLE_EQ(attrNum(vermbpanl, kRecPlayback, ui::ATTR_INTERVAL), 0.2);

    // Play goes on from where the index stands: after a recording, rewind first.
    button(kRecButtonRewind);
    EXPECT_EQ(SmplIndx, 0);
    // After a rewind the index control shows how many samples are left to play, here all twelve.
    EXPECT_DOUBLE_EQ(num(vermbpanl, kRecIndex), 12);
    EXPECT_EQ(state(), RecIndRealTime); // the play button is off
    button(kRecButtonPlay);
    EXPECT_EQ(state(), RecIndPlay);
    EXPECT_EQ(tickOn(), 1); // the protections go on reading
    EXPECT_EQ(playbackOn(), 1);
    EXPECT_EQ(dimmed(kRecButtonRecord), 1);
    EXPECT_DOUBLE_EQ(attrNum(vermbpanl, kRecPlayback, ui::ATTR_INTERVAL), 0.2);
    button(kRecButtonForward);
    EXPECT_EQ(state(), RecIndDblSpeed);
    // The interval falls from 0.2 s to 0.05 s, four steps in the time of one.
    EXPECT_DOUBLE_EQ(attrNum(vermbpanl, kRecPlayback, ui::ATTR_INTERVAL), 0.05);

    for (int k = 0; k < 5; ++k)
        playStep();
    EXPECT_EQ(SmplIndx, 5);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kRecIndex), 12 - 4); // samples left before the last step
    button(kRecButtonRewind);
    EXPECT_EQ(SmplIndx, 0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kRecIndex), 12);
    // Rewinding during playback does not stop it, but the status goes back from double speed to
    // plain play.
    EXPECT_EQ(state(), RecIndPlay);

    // Twelve steps must be enough for twelve samples: playback has ended by the last of them, with
    // no extra step needed.
    for (int k = 0; k < 12; ++k)
        playStep();
    EXPECT_EQ(state(), RecIndRealTime);
    EXPECT_EQ(playbackOn(), 0);
    EXPECT_EQ(tickOn(), 1);
    EXPECT_EQ(SmplEnd, 12); // playback leaves the recording as it was

    // Nothing recorded: the first playback step ends it and says so.
    SmplEnd = 0;
    SmplIndx = 0;
    button(kRecButtonPlay);
    playStep();
    EXPECT_EQ(state(), RecIndNoData);
    EXPECT_EQ(playbackOn(), 0);
    EXPECT_EQ(tickOn(), 1);

    // A tick the link has switched off (no controller) is not switched on by the tape buttons.
    ui::setCtrlAttribute(com_, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    for (int b : {kRecButtonRecord, kRecButtonStop, kRecButtonPlay}) {
        button(b);
        EXPECT_EQ(tickOn(), 0) << b;
    }
    // A playback step must not switch the tick on either.
    playStep();
    EXPECT_EQ(tickOn(), 0);
}

TEST_F(Recorder, RecordPauseStopKeepsEverySampleAndLiveValuesStayOutside) {
    std::vector<double> speeds;
    button(kRecButtonRecord);
    for (int k = 0; k < 30; ++k) {
        // A new speed for every tick makes a lost, doubled or shifted sample show up as a wrong
        // value.
        Daq.FrameRpm = 2000.0 + 10.0 * k;
        ticks(1);
        // Keeps what the tick made of the frame instead of the frame's own speed, so the
        // comparison holds whatever the tick does to the reading.
        speeds.push_back(TickRpm);
    }
    button(kRecButtonPause);
    // Well away from the last recorded frame, 2290, so that live values cannot be mistaken for
    // recorded ones.
    Daq.FrameRpm = 2500.0;
    ticks(7); // paused: live values only
    button(kRecButtonStop);
    ticks(3);
    ASSERT_EQ(SmplEnd, 30);
    for (int k = 0; k < 30; ++k)
        EXPECT_DOUBLE_EQ(RPMdat[k], speeds[k]) << k;
    // The slot after the last sample is still empty: none of the seven paused and three stopped
    // ticks was appended.
    EXPECT_DOUBLE_EQ(RPMdat[30], 0.0);
    EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], TickRpm.load());
    EXPECT_NE(TickRpm, speeds.back());

    const std::string file = path("paused.PLT");
    ASSERT_EQ(WriteStripchDataToFile(file.c_str()), 1);
    // Emptied first, so the samples checked below can only come from the file.
    ResetStripChart();
    ASSERT_EQ(ReadStripchDataFromFile(file.c_str()), 30);
    // The file holds six decimals, so rounding moves a value by at most half of 0.000001.
    for (int k = 0; k < 30; ++k)
        EXPECT_NEAR(RPMdat[k], speeds[k], 5e-7) << k;

    // Saved while a new recording runs: only what it has so far, not the old samples after it.
    button(kRecButtonRecord);
    ticks(4);
    ASSERT_EQ(WriteStripchDataToFile(file.c_str()), 1);
    EXPECT_EQ(ReadStripchDataFromFile(file.c_str()), 4);
}

TEST_F(Recorder, ARecordingFillsTwoThousandSamplesThenStopsMoving) {
    button(kRecButtonRecord);
    Daq.FrameRpm = 1500.0;
    ticks(kRecorderSamples);
    const double last = TickRpm;
    // Another speed after the recording is full, so that a write over the last sample would be
    // seen.
    Daq.FrameRpm = 1600.0;
    ticks(10);
    EXPECT_EQ(SmplIndx, kRecorderSamples);
    EXPECT_DOUBLE_EQ(RPMdat[kRecorderSamples - 1], last);
    EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], TickRpm.load());
    EXPECT_NE(TickRpm, last);
    // 1998 is 333 times 6. The ten further ticks include at least one sixth tick, so the number is
    // no longer refreshed once the recording is full.
    EXPECT_DOUBLE_EQ(num(vermbpanl, kRecIndex), 1998); // shown every sixth tick
    button(kRecButtonStop);
    EXPECT_EQ(SmplEnd, kRecorderSamples);
}

TEST_F(Recorder, PlaybackDrivesChartAndMetersInTheDisplayUnits) {
    fill(3);
    NM_TO_FTLBS_Factor = 0.7375621;
    PK_to_HP_Factor = 1.3596216;
    // Differs from the 0 that fill leaves, so the power display and trace have something to show.
    kWdat[1] = 40.0;
    button(kRecButtonPlay);
    // The first step shows sample 0 and the second sample 1, so every value below belongs to
    // sample 1.
    playStep();
    playStep();
    // 10.25 Nm times 0.7375621 gives about 7.56 on the meter.
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainTorqueMeter), Nmdat[1] * 0.7375621);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainTorqueDisplay), Nmdat[1] * 0.7375621);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainPowerDisplay), 40.0 * 1.3596216);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedMeter), 1001.0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedSetpoint), 3000.0);
    EXPECT_EQ(attr(vermbpanl, kMainSpeedSetpoint, ui::ATTR_VISIBLE), 1);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainBrakeSlider), 1.0);
    // The recorded throttle of 1.0 is shown as 10: the column holds tenths of the percentage.
    EXPECT_DOUBLE_EQ(num(vermbpanl, kMainThrottlePosition), 10.0);
    EXPECT_DOUBLE_EQ(num(vermbpanl, kRecIndex), 2);
    // Chart: percent of the dials, throttle and brake on the live chart's scales.
    const double expected[] = {Nmdat[1] * 100.0 / NmDial, 40.0 * 100.0 / kWDial,
                               1001.0 * 100.0 / RPMDial, 8.0, 0.8};
    // Traces count from 1 and the table from 0; the last point of each trace is the one the second
    // step added.
    for (int t = 1; t <= 5; ++t)
        EXPECT_DOUBLE_EQ(trace(vermbpanl, kRecChart, t).back(), expected[t - 1]) << t;
}

// The tick goes on through a playback: the meters, the chart and the set-point needle stay the
// recording's, the live slot takes the bench's values, and the brake follows the bench's mode.
// Without speed or torque control the brake slider is the brake's set point: a recorded brake
// value there would brake the engine, so the slider stays the operator's.
TEST_F(Recorder, WhileARecordingPlaysTheTickMeasuresAndBrakesAsTheOperatorSays) {
    struct Case {
        const char* mode;
        int speedControl;
        double sliderAfterTick; // percent
    };
    for (const Case c : {Case{"speed control", 1, 55.0}, Case{"manual brake", 0, 30.0}}) {
        SCOPED_TRACE(c.mode);
        // Both cases run on one fixture, so the tick's state from the first must not reach the
        // second.
        ResetTickState();
        fill(20);
        // One value for all samples, far from the operator's 30, so the slider tells which of the
        // two it follows.
        for (int i = 0; i < 20; ++i)
            Brakedat[i] = 55.0;
        SoftRPMControlOnOff = c.speedControl;
        Nm_ControlOnOff = 0;
        Daq.FrameRpm = 2500.0;
        ticks(5);
        // Set before Play, as the operator would have left it.
        ui::setCtrlVal(vermbpanl, kMainBrakeSlider, 30.0);
        button(kRecButtonPlay);
        Daq.FrameRpm = 2600.0;
        // Two ticks follow each step, so a tick that wrote to the meters would replace the
        // recorded values before they are checked. The last step shows sample 2, 1002 rpm.
        for (int k = 0; k < 3; ++k) {
            playStep();
            ticks(2);
        }
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedMeter), RPMdat[2].load());
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainSpeedSetpoint), 3000.0);
        EXPECT_DOUBLE_EQ(trace(vermbpanl, kRecChart, 3).back(), RPMdat[2] * 100.0 / RPMDial);
        // The measured speed has moved from 2500 towards 2600, so the tick kept measuring during
        // playback.
        EXPECT_GT(TickRpm, 2550.0);
        EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], TickRpm.load());
        EXPECT_DOUBLE_EQ(num(vermbpanl, kMainBrakeSlider), c.sliderAfterTick);
        // Checked only without speed control, where the slider itself sets the brake output.
        if (c.speedControl == 0) {
            // 30 % of 5 V.
            EXPECT_EQ(Daq.SetpointWord, kOpenLoopBase + static_cast<int>(1.5 * kBrakeVoltsPerBit));
        }
        button(kRecButtonStop);
    }
}

TEST_F(Recorder, AWholeFilePlaysBackAndTheTickThenWritesOnlyTheLiveSlot) {
    std::string lines;
    for (int i = 0; i < kRecorderSamples; ++i)
        lines += std::to_string(i) + ";" + std::to_string(100 + i) + ";1;2;3;4;5;6;7;8\n";
    writeFile("full.PLT", lines);
    ASSERT_EQ(ReadStripchDataFromFile(path("full.PLT").c_str()), kRecorderSamples);
    button(kRecButtonPlay);
    // Three steps more than there are samples: the late ones must not move the index past the end.
    for (int k = 0; k < kRecorderSamples + 3; ++k)
        playStep();
    EXPECT_EQ(SmplIndx, kRecorderSamples);
    EXPECT_EQ(playbackOn(), 0);
    Daq.FrameRpm = 3333.0;
    ticks(5);
    // The last line of the file carries 100 + 1999, and the ticks after playback must not
    // overwrite it.
    EXPECT_DOUBLE_EQ(RPMdat[kRecorderSamples - 1], 2099.0);
    EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], TickRpm.load());
    EXPECT_GT(TickRpm, 3000.0);
}

TEST_F(Recorder, TraceBoxesShowAndHideTheirTraces) {
    // The box numbers do not follow the trace order: box 19 belongs to trace 1, box 17 to trace 4.
    const struct {
        int box, trace;
        ui::CtrlCallback fn;
    } boxes[] = {{19, 1, NmLine}, {20, 2, KwLine}, {18, 3, RPMline}, {17, 4, ThrottleLine}};
    for (const auto& b : boxes) {
        ui::setCtrlVal(vermbpanl, b.box, 0);
        b.fn(vermbpanl, b.box, ui::EVENT_COMMIT, nullptr, 0, 0);
        // Neither 0 nor 1, so an attribute that could not be read fails the check instead of
        // passing as hidden.
        int visible = -1;
        ui::getTraceAttribute(vermbpanl, kRecChart, b.trace, ui::ATTR_TRACE_VISIBLE, visible);
        EXPECT_EQ(visible, 0) << b.box;
        ui::setCtrlVal(vermbpanl, b.box, 1);
        b.fn(vermbpanl, b.box, ui::EVENT_COMMIT, nullptr, 0, 0);
        ui::getTraceAttribute(vermbpanl, kRecChart, b.trace, ui::ATTR_TRACE_VISIBLE, visible);
        EXPECT_EQ(visible, 1) << b.box;
    }
}

// ---- files ----

TEST_F(Recorder, WrittenFileHasTheLineFormatAndReadsBackTheSamePower) {
    fill(2);
    const std::string file = path("two.PLT");
    ASSERT_EQ(WriteStripchDataToFile(file.c_str()), 1);
    // Power is worked out from torque and speed: 10 Nm at 1000 rpm is 1.047198 kW, although fill
    // left the power column at 0.
    EXPECT_EQ(readFile("two.PLT"),
              "0;1000.000000;10.000000;1.047198;1.500000;250.000000;5000.000000;0.000000;"
              "0.000000;3000.000000\n"
              "1;1001.000000;10.250000;1.074451;1.500000;251.000000;4999.000000;1.000000;"
              "1.000000;3000.000000\n");
    ResetStripChart();
    ASSERT_EQ(ReadStripchDataFromFile(file.c_str()), 2);
    EXPECT_DOUBLE_EQ(kWdat[1], 1.074451); // the file's power, as written
    EXPECT_DOUBLE_EQ(Weight[1], 4999.0);
    EXPECT_DOUBLE_EQ(UserRPM[0], 3000.0);
}

TEST_F(Recorder, ReaderTakesEveryKindOfFileSafely) {
    // A 300-digit number, then thousands of fields past the tenth.
    const std::string longLine =
        "0;" + std::string(300, '7') + ";2" + std::string(3000, ';') + std::string(5000, 'x');
    // About 7.8e299, still within the range of a double, so the reader has to deliver a finite
    // number.
    const double huge = std::stod(std::string(300, '7'));
    std::string many;
    // One line more than a recording holds. The case with 2000 lines cuts this text at the start
    // of its last line, the last place where "2000;" occurs.
    for (int i = 0; i < kRecorderSamples + 1; ++i)
        many += std::to_string(i) + ";" + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string text;
        int samples;
        double rpm0, nm0, rpmLast;
    } cases[] = {
        {"empty", "", 0, 0, 0, 0},
        {"one line", "0;1500.5;20;0;0;0;0;0;0;0\n", 1, 1500.5, 20, 1500.5},
        {"CR LF", "0;1;2\r\n1;3;4\r\n", 2, 1, 2, 3},
        {"no line end", "0;1;2\n1;3;4", 2, 1, 2, 3},
        {"truncated mid-field", "0;1;2;3\n1;3.5", 2, 1, 2, 3.5},
        {"blank lines", "\n\n0;1;2\n\r\n\n1;3;4\n", 2, 1, 2, 3},
        {"garbage number and fields", "x y;9;abc\n", 2, 0, 0, 9},
        {"long line", longLine + "\n0;5;6\n", 2, huge, 2, 5},
        {"2000 lines", many.substr(0, many.rfind("2000;")), kRecorderSamples, 0, 0, 1999},
        {"2001 lines", many, kRecorderSamples, 0, 0, 1999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker the reader must leave alone, while the index set next has to go back to 0.
        RPMdat[kLiveSample] = 77.0;
        SmplIndx = 9;
        writeFile("case.PLT", c.text);
        EXPECT_EQ(ReadStripchDataFromFile(path("case.PLT").c_str()), c.samples);
        EXPECT_EQ(SmplEnd, c.samples);
        EXPECT_EQ(SmplIndx, 0);
        EXPECT_DOUBLE_EQ(RPMdat[kLiveSample], 77.0); // the live sample is not the file's
        // An empty recording has no first or last sample; the index below would be -1.
        if (c.samples == 0) continue;
        EXPECT_DOUBLE_EQ(RPMdat[0], c.rpm0);
        EXPECT_DOUBLE_EQ(Nmdat[0], c.nm0);
        EXPECT_DOUBLE_EQ(RPMdat[c.samples - 1], c.rpmLast);
        // A full recording has no free slot after its last sample, so there is nothing to check
        // then.
        if (c.samples < kRecorderSamples) {
            EXPECT_DOUBLE_EQ(RPMdat[c.samples], 0.0);
        }
    }
}

TEST_F(Recorder, MissingFileLeavesAnEmptyRecordingAndEndsARunningOne) {
    fill(5);
    button(kRecButtonRecord);
    ticks(3);
    EXPECT_EQ(ReadStripchDataFromFile(path("nothing-here.PLT").c_str()), 0);
    EXPECT_EQ(SmplEnd, 0);
    EXPECT_EQ(Rec, 0);
    // The failed read ended the recording, so these ticks must neither move the index nor fill
    // sample 0, which held 1000 after fill.
    ticks(3);
    EXPECT_EQ(SmplIndx, 0);
    EXPECT_DOUBLE_EQ(RPMdat[0], 0.0);
}

TEST_F(Recorder, AFailedSaveSaysSoAndLeavesWhatWasThere) {
    fill(3);
    // A folder where the file should be: the finished file cannot take its place.
    ASSERT_TRUE(fs::makeFolder(path("taken.PLT")));
    // Shows afterwards that the failed save did not clear the folder.
    writeFile("taken.PLT/inside", "kept");
    EXPECT_EQ(WriteStripchDataToFile(path("taken.PLT").c_str()), 0);
    EXPECT_EQ(WriteStripchDataToFile(path("missing/new.PLT").c_str()), 0);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[0].text.find("taken.PLT"), std::string::npos);
    EXPECT_NE(messages()[1].text.find("missing/new.PLT"), std::string::npos);
    EXPECT_EQ(readFile("taken.PLT/inside"), "kept");
    // No half-written file is left behind.
    int entries = 0;
    // Counts the names containing "taken". The folder itself is the one allowed; a temporary file
    // named after the target would make it two.
    for (const auto& e : std::filesystem::directory_iterator(programFolder()))
        entries += e.path().filename().string().find("taken") != std::string::npos;
    EXPECT_EQ(entries, 1);
    // A save into a folder that does not exist fails without creating it.
    EXPECT_EQ(fs::exists(path("missing")), fs::Exists::No);
}

TEST_F(Recorder, FileButtonsAskInTheirFoldersAndCancelDoesNothing) {
    fill(4);
    // The answer has to be set before the callback runs, because the callback asks for the file
    // itself.
    answerFile(path("Logger/mine"));
    SaveStripchDataPLT(vermbpanl, kRecButtonSave, ui::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(popups().size(), 1u);
    const auto request = popups()[0].fileRequest;
    EXPECT_EQ(request.title, SaveYourFile);
    EXPECT_EQ(request.defaultName, "*.PLT");
    EXPECT_EQ(request.mode, ui::FILE_SAVE);
    EXPECT_TRUE(request.allowNewFolders);
    // The chosen name had no extension, so the save added .PLT.
    EXPECT_EQ(std::string(PATHname), path("Logger/mine.PLT"));
    EXPECT_NE(readFile("Logger/mine.PLT").find("3;1003.000000"), std::string::npos);

    cancelFile();
    OpenStripchDataPLT(vermbpanl, kRecButtonOpen, ui::EVENT_COMMIT, nullptr, 0, 0);
    // Cancelling leaves the recording in memory as it was.
    EXPECT_EQ(SmplEnd, 4);
    EXPECT_EQ(popups()[1].fileRequest.typeList, "*.PLT;*.CRV");

    answerFile(path("Fuel_Cons Logs/fuel"));
    SaveStripchData(vermbpanl, kRecButtonSave, ui::EVENT_COMMIT, nullptr, 0, 0);
    // Set to 0 so that the length of 4 checked below must come from the file, which the save has
    // given the extension .SFC.
    SmplEnd = 0;
    answerFile(path("Fuel_Cons Logs/fuel.SFC"));
    OpenStripchData(vermbpanl, kRecButtonOpen, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(SmplEnd, 4);
    EXPECT_DOUBLE_EQ(FgrkW[3], 253.0);
}

} // namespace
