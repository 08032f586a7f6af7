// The recorder as the operator uses it in the running program: start-up from the delivered
// files against the simulated controller, then record, pause, stop, save, clear, open and play
// back with the tape buttons, the file dialogs answered as the operator would; and the engine
// protections acting on the bench while a recording plays back.

#include "analysis/ViewTmp1.h"
#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/StripChart.h"
#include "bench/Warnings.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ui/frontend.h"
#include "sim/simulator.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "support/wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Samples {
    std::vector<double> rpm, nm, brake, throttle;
};

Samples Take(int n) {
    Samples s;
    for (int i = 0; i < n; ++i) {
        s.rpm.push_back(RPMdat[i]);
        s.nm.push_back(Nmdat[i]);
        s.brake.push_back(Brakedat[i]);
        s.throttle.push_back(Throtdat[i]);
    }
    return s;
}

class RecorderProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    std::string state() { return attrText(vermbpanl, kRecIndex, ui::ATTR_LABEL_TEXT); }
    int tickOn() { return attr(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED); }
    int playbackOn() { return attr(vermbpanl, kRecPlayback, ui::ATTR_ENABLED); }
};

TEST_F(RecorderProgram, RecordSaveClearOpenAndPlayBackGiveTheSameSamples) {
    const std::string file = path("Logger/run1.PLT");
    Samples recorded, loaded;
    std::vector<double> shownSpeed;
    int recordedCount = 0, clearedCount = -1, loadedCount = 0, pausedIndex = -1;
    std::vector<std::string> states;
    std::vector<int> ticksOn, playbacksOn;
    const int rc = runProgram([&] {
        sim_->command("set rpm 2500");
        sim_->command("set torque 40");
        advance(1.0);
        states.push_back(state());

        press(vermbpanl, kRecButtonRecord);
        states.push_back(state());
        ticksOn.push_back(tickOn());
        advance(2.0);
        sim_->command("set rpm 3200");
        sim_->command("set torque 55");
        advance(2.0);

        press(vermbpanl, kRecButtonPause);
        states.push_back(state());
        pausedIndex = SmplIndx;
        advance(1.0); // paused: the recording does not move
        press(vermbpanl, kRecButtonStop);
        states.push_back(state());
        recordedCount = SmplEnd;
        recorded = Take(recordedCount);
        EXPECT_EQ(SmplIndx, pausedIndex);

        answerFile(file);
        press(vermbpanl, kRecButtonSave);

        // The operator clears the recording by recording nothing.
        press(vermbpanl, kRecButtonRecord);
        press(vermbpanl, kRecButtonStop);
        clearedCount = SmplEnd;

        answerFile(file);
        press(vermbpanl, kRecButtonOpen);
        loadedCount = SmplEnd;
        loaded = Take(loadedCount);

        press(vermbpanl, kRecButtonPlay);
        states.push_back(state());
        ticksOn.push_back(tickOn());
        playbacksOn.push_back(playbackOn());
        for (int guard = 0; playbackOn() && guard < 1000; ++guard)
            advance(0.05);
        states.push_back(state());
        ticksOn.push_back(tickOn());
        playbacksOn.push_back(playbackOn());
        shownSpeed = trace(vermbpanl, kRecChart, 3);

        // A folder that is not there: the save fails and says so.
        answerFile(path("no-such-folder/run2"));
        press(vermbpanl, kRecButtonSave);

        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "The recording could not be saved to\n" +
                                      path("no-such-folder/run2.PLT")); // lbs\Engels.lbs
    EXPECT_EQ(states, (std::vector<std::string>{RecIndRealTime, RecIndRecording, RecIndPause,
                                                RecIndRealTime, RecIndPlay, RecIndRealTime}));
    EXPECT_EQ(ticksOn, (std::vector<int>{1, 1, 1})); // playback leaves the tick running
    EXPECT_EQ(playbacksOn, (std::vector<int>{1, 0}));

    // Four seconds of recording at ten ticks a second.
    EXPECT_NEAR(recordedCount, 40, 1);
    EXPECT_EQ(clearedCount, 0);
    ASSERT_EQ(loadedCount, recordedCount);
    ASSERT_GE(recorded.rpm.size(), 2u);
    // The delivered pulse count scales the simulator's speed alike for both settings.
    ASSERT_GT(recorded.rpm.front(), 0.0);
    EXPECT_NEAR(recorded.rpm.back() / recorded.rpm.front(), 3200.0 / 2500.0, 0.02);
    for (int i = 0; i < loadedCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(loaded.rpm[i], recorded.rpm[i], 5e-7);
        EXPECT_NEAR(loaded.nm[i], recorded.nm[i], 5e-7);
        EXPECT_NEAR(loaded.brake[i], recorded.brake[i], 5e-7);
        EXPECT_NEAR(loaded.throttle[i], recorded.throttle[i], 5e-7);
    }
    // The chart's last points are the played-back speeds in percent of the speed dial, one after
    // the other with no live point among them; the tick, which runs on, may have plotted one or
    // two live points after the playback ended.
    const std::size_t n = static_cast<std::size_t>(loadedCount);
    auto playedBackFrom = [&](std::size_t first) {
        for (std::size_t i = 0; i < n; ++i)
            if (std::fabs(shownSpeed[first + i] - loaded.rpm[i] * 100.0 / RPMDial) > 1e-9)
                return false;
        return true;
    };
    bool played = false;
    for (std::size_t live = 0; live <= 2 && !played && shownSpeed.size() >= n + live; ++live)
        played = playedBackFrom(shownSpeed.size() - n - live);
    EXPECT_TRUE(played) << testing::PrintToString(shownSpeed);
}

// A replay draws the throttle and brake traces where the live chart drew them while recording.
TEST_F(RecorderProgram, PlaybackDrawsThrottleAndBrakeAsTheLiveChartDid) {
    double liveThrottle = 0, liveBrake = 0, playedThrottle = 0, playedBrake = 0;
    const int rc = runProgram([&] {
        // The temperature screen that start-up opens holds the live chart still.
        press(panelPLTTempScrn, kTmpExitButton);
        sim_->command("set rpm 3000");
        sim_->command("set throttle 80");
        sim_->command("set brake_volts 2");
        advance(3.0);
        press(vermbpanl, kRecButtonRecord);
        advance(2.0);
        press(vermbpanl, kRecButtonStop);
        liveThrottle = trace(vermbpanl, kRecChart, 4).back();
        liveBrake = trace(vermbpanl, kRecChart, 5).back();
        press(vermbpanl, kRecButtonRewind);
        press(vermbpanl, kRecButtonPlay);
        for (int guard = 0; playbackOn() && SmplIndx < SmplEnd / 2 && guard < 1000; ++guard)
            advance(0.05);
        EXPECT_EQ(playbackOn(), 1);
        playedThrottle = trace(vermbpanl, kRecChart, 4).back();
        playedBrake = trace(vermbpanl, kRecChart, 5).back();
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    ASSERT_GT(liveThrottle, 40.0);
    ASSERT_GT(liveBrake, 10.0);
    EXPECT_NEAR(playedThrottle, liveThrottle, 0.5);
    EXPECT_NEAR(playedBrake, liveBrake, 0.5);
}

// ---- protection during playback ----

struct PlaybackWarning {
    const char* name;
    double throttle;   // the operator's slider, percent
    const char* cross; // the simulator passes the limit
    std::atomic<int>* panel;
    double usualSeconds;     // without a playback the warning comes within this
    const char* commandKind; // a word the warning then sends besides the relay's
    int commandWord;         // at least this
};

void PrintTo(const PlaybackWarning& w, std::ostream* os) {
    *os << w.name;
}

constexpr int kRelayOnWord = 65047;

const PlaybackWarning kPlaybackWarnings[] = {
    // The coolant sensor's smoothing takes 4 s to pass 105 degC; the throttle is then closed
    // step by step (0.5 % below the 60 % it stood at).
    {"CoolantHigh", 60.0, "set coolant_in 125", &cooltemphighpanel, 8.0, "analog-throttle", 31000},
    // With the throttle shut the brake-down ramps the brake up from 0.1 V.
    {"OilPressureLow", 0.0, "set oil_press 0.5", &oilpresspanel, 6.0, "brake-volts", 64020},
};

class PlaybackProtection : public RecorderProgram,
                           public ::testing::WithParamInterface<PlaybackWarning> {};

// A recording of 400 s plays back while the engine runs at 3000 rpm: the meters show the
// recording, the protections act on the bench in the time they take without a playback (the
// sensor's smoothing and the 30 ticks of the limit) and their words go out.
TEST_P(PlaybackProtection, WarnsAndActsOnTheBenchWhileARecordingPlays) {
    const PlaybackWarning& w = GetParam();
    std::string lines;
    for (int i = 0; i < kRecorderSamples; ++i)
        lines += std::to_string(i) + ";1500;20;3.14;0;0;0;10;2;0\n";
    writeFile("Logger/long.PLT", lines);

    double shownSpeed = 0, liveSpeed = 0, warnedAfter = -1;
    int playingAtWarning = 0;
    std::vector<testsupport::WireWord> words;
    const int rc = runProgram([&] {
        sim("set noise 0");
        sim("set rpm 3000");
        change(vermbpanl, kMainThrottleSlider, w.throttle);
        advance(3.0);
        answerFile(path("Logger/long.PLT"));
        press(vermbpanl, kRecButtonOpen);
        press(vermbpanl, kRecButtonPlay);
        advance(1.0);
        shownSpeed = num(vermbpanl, kMainSpeedDisplay);
        liveSpeed = RPMdat[kLiveSample];

        sim("clear");
        sim(w.cross);
        const double start = clk::timer();
        for (int guard = 0; *w.panel == 0 && guard < 300; ++guard)
            advance(0.1);
        if (*w.panel != 0) warnedAfter = clk::timer() - start;
        playingAtWarning = playbackOn();
        advance(2.0);
        words = testsupport::ParseWireWords(sim("words"));
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(shownSpeed, 1500.0);
    EXPECT_NEAR(liveSpeed, 3000.0, 5.0);
    ASSERT_GE(warnedAfter, 0.0) << "no warning within 30 s";
    EXPECT_LT(warnedAfter, w.usualSeconds);
    EXPECT_EQ(playingAtWarning, 1);
    auto sent = [&](const char* kind, int least, int most) {
        return std::any_of(words.begin(), words.end(), [&](const testsupport::WireWord& x) {
            return x.kind == kind && x.word >= least && x.word <= most;
        });
    };
    EXPECT_TRUE(sent("relay", kRelayOnWord, kRelayOnWord));
    EXPECT_TRUE(sent(w.commandKind, w.commandWord, w.commandWord + 1000));
}

INSTANTIATE_TEST_SUITE_P(DuringPlayback, PlaybackProtection, ::testing::ValuesIn(kPlaybackWarnings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
