// The temperature screen as the operator uses it in the running program: start-up from the
// delivered files against the simulated controller opens it; a log is recorded while the coolant
// rises, played back at normal and triple speed onto the same indicators, and the recorder's
// faults of old stay mended: F1 ends a recording as Stop does, a lowered interval never stops
// the log, and a playback leaves the protections acting on the bench.

#include "analysis/TempPrint.h"
#include "analysis/ViewTmp1.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermban1.h"
#include "platform/files/tablereader.h"
#include "support/program_run.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {

// Collapses runs of one value: a value shown for two steps is one line of the log.
std::vector<double> Distinct(const std::vector<double>& v) {
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || std::fabs(out.back() - x) > 1e-9) out.push_back(x);
    return out;
}

class TempScreenProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }
    int screen() { return panelPLTTempScrn; }
    std::string status() { return text(screen(), kTmpStatus); }

    // The lines of a log once the writer has put `atLeast` of them on disk.
    std::vector<std::string> logLines(const std::string& relative, std::size_t atLeast) {
        std::vector<std::string> lines;
        testsupport::waitUntil(
            [&] {
                lines.clear();
                const std::string all = readFile(relative);
                for (std::size_t at = 0; at < all.size();) {
                    const std::size_t end = all.find('\n', at);
                    if (end == std::string::npos) break;
                    lines.push_back(all.substr(at, end + 1 - at));
                    at = end + 1;
                }
                return lines.size() >= atLeast;
            },
            5.0);
        return lines;
    }

    // The coolant of each line, as played back.
    static std::vector<double> Coolants(const std::vector<std::string>& lines) {
        std::vector<double> out;
        for (const std::string& line : lines) {
            fs::TableReader r(TempLogFormat());
            r.openText(line);
            if (r.next() == fs::Row::Ok) out.push_back(TempLogRecordOf(r).Coolant);
        }
        return out;
    }

    // Steps of 0.1 s until the playback ends, with the coolant shown after each.
    std::vector<double> playToEnd() {
        std::vector<double> shown;
        for (int guard = 0; TMPPlaying == 1 && guard < 2000; ++guard) {
            advance(0.1);
            if (TMPPlaying == 1) shown.push_back(num(screen(), kTmpCoolant));
        }
        return shown;
    }
};

// The end of `all` that `tail` is, or false.
bool EndsWith(const std::vector<double>& all, const std::vector<double>& tail) {
    return tail.size() <= all.size() &&
           std::equal(tail.begin(), tail.end(), all.end() - tail.size());
}

// Forty ticks recorded at one line every second tick while the coolant rises: twenty lines of
// eighteen two-decimal fields and the time of day, CR LF ended; played back, the screen shows
// the lines one after the other, and in fast forward every third.
TEST_F(TempScreenProgram, RecordsTheLogAndPlaysItBackOntoTheSameIndicators) {
    const std::string log = "Press_Temp Logs/rise.TPL2";
    std::vector<double> liveCoolant, played, fast;
    std::vector<std::string> states;
    double mainSpeedWhilePlaying = 0, liveSpeed = 0;
    std::vector<std::string> lines;
    const int rc = runProgram([&] {
        ASSERT_GT(screen(), 0);
        EXPECT_EQ(Temp1Meas, 1);
        sim("set noise 0");
        sim("set rpm 3000");
        sim("set coolant_in 40");
        advance(5.0);
        commit(screen(), kTmpInterval, 2.0);
        answerFile(path(log));
        press(screen(), kTmpRecord);
        states.push_back(status());
        EXPECT_EQ(attr(screen(), kTmpPlay, ui::ATTR_DIMMED), 1);
        for (int i = 0; i < 40; ++i) {
            if (i % 10 == 0) sim("set coolant_in " + std::to_string(40 + 2 * i));
            advance(0.1);
            liveCoolant.push_back(num(screen(), kTmpCoolant));
        }
        press(screen(), kTmpStop);
        states.push_back(status());
        lines = logLines(log, 19);

        sim("set rpm 1200");
        answerFile(path(log));
        press(screen(), kTmpOpen);
        press(screen(), kTmpPlay);
        states.push_back(status());
        advance(0.5);
        mainSpeedWhilePlaying = num(vermbpanl, kMainSpeedDisplay);
        liveSpeed = TickRpm;
        played = playToEnd();
        states.push_back(status());

        press(screen(), kTmpFastBackward);
        press(screen(), kTmpPlay);
        press(screen(), kTmpFastForward);
        fast = playToEnd();
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(states, (std::vector<std::string>{RecIndRecording, RecIndRealTime, RecIndPlay,
                                                RecIndRealTime}));
    // Forty steps of 0.1 s hold 39 or 40 ticks, as the first one falls.
    ASSERT_GE(lines.size(), 19u);
    ASSERT_LE(lines.size(), 20u);
    static const std::regex format(R"(^(;-?\d+\.\d\d){18};\d\d:\d\d:\d\d;\r\n$)");
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, format)) << line;

    const std::vector<double> logged = Coolants(lines);
    ASSERT_GT(logged.back(), logged.front() + 20.0) << "the coolant rose while recording";
    // Every line is a value the screen showed live, rounded as the log keeps it.
    for (double c : logged) {
        bool seen = false;
        for (double s : liveCoolant)
            seen = seen || std::fabs(std::round(s * 100) / 100 - c) < 0.006;
        EXPECT_TRUE(seen) << c;
    }
    // Half a second went by before the first look; from then on each line in its turn.
    const std::vector<double> shown = Distinct(played);
    EXPECT_GE(shown.size() + 7, Distinct(logged).size());
    EXPECT_TRUE(EndsWith(Distinct(logged), shown)) << testing::PrintToString(played);
    std::vector<double> everyThird;
    for (std::size_t i = 2; i < logged.size(); i += 3)
        everyThird.push_back(logged[i]);
    EXPECT_EQ(Distinct(fast), Distinct(everyThird)) << testing::PrintToString(fast);
    // The main meters show the log; the tick measures on.
    EXPECT_NEAR(mainSpeedWhilePlaying, 3000.0, 30.0);
    EXPECT_NEAR(liveSpeed, 1200.0, 30.0);
}

// F1 ends a recording as Stop does: the log is closed with its flags, the buttons come back, and
// the next Record asks for a file rather than write to the closed one.
TEST_F(TempScreenProgram, F1EndsARecordingAsStopDoes) {
    std::string afterF1, afterRecord;
    int playDimmed = -1, recording = -1;
    std::vector<std::string> first, second;
    const int rc = runProgram([&] {
        commit(screen(), kTmpInterval, 1.0);
        answerFile(path("Press_Temp Logs/a.TPL2"));
        press(screen(), kTmpRecord);
        advance(1.0);
        press(screen(), kTmpF1);
        afterF1 = status();
        playDimmed = attr(screen(), kTmpPlay, ui::ATTR_DIMMED);
        advance(0.5);
        first = logLines("Press_Temp Logs/a.TPL2", 10);
        EXPECT_GT(panelPRNTTempScrn, 0);
        press(panelPRNTTempScrn, kTprCloseButton);

        answerFile(path("Press_Temp Logs/b.TPL2"));
        press(screen(), kTmpRecord);
        afterRecord = status();
        recording = num(screen(), kTmpRecordLamp) != 0.0;
        advance(1.0);
        press(screen(), kTmpStop);
        second = logLines("Press_Temp Logs/b.TPL2", 10);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(afterF1, RecIndRealTime);
    EXPECT_EQ(playDimmed, 0);
    EXPECT_NEAR(static_cast<double>(first.size()), 10.0, 1.0);
    EXPECT_EQ(readFile("Press_Temp Logs/a.TPL2").size(), [&] {
        std::size_t n = 0;
        for (auto& l : first)
            n += l.size();
        return n;
    }()) << "nothing was written to the first log after F1";
    EXPECT_EQ(afterRecord, RecIndRecording);
    EXPECT_EQ(recording, 1);
    EXPECT_NEAR(static_cast<double>(second.size()), 10.0, 1.0);
}

// Lowering the interval below the running count mid-recording writes on at the new interval.
TEST_F(TempScreenProgram, LoweringTheIntervalMidRecordingKeepsTheLogGoing) {
    std::vector<std::string> lines;
    const int rc = runProgram([&] {
        commit(screen(), kTmpInterval, 30.0);
        answerFile(path("Press_Temp Logs/c.TPL2"));
        press(screen(), kTmpRecord);
        advance(2.0); // the count stands at about 20 of 30
        commit(screen(), kTmpInterval, 5.0);
        advance(2.0);
        press(screen(), kTmpStop);
        lines = logLines("Press_Temp Logs/c.TPL2", 4);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_GE(lines.size(), 4u);
    EXPECT_LE(lines.size(), 6u);
}

// A long log plays while the coolant passes its limit: the warning comes in the time it takes
// without a playback, and the playback goes on.
TEST_F(TempScreenProgram, ProtectionsActWhileALogPlays) {
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += ";1500.00;20.00;3.14;70.00;80.00;70.00;0.00;3.00;10.00;0.00;400.00;400.00;0.00;"
                 "20.00;20.00;0.00;0.00;0.00;10:00:00;\r\n";
    writeFile("Press_Temp Logs/long.TPL2", lines);
    double warnedAfter = -1, shownSpeed = 0;
    int playingAtWarning = 0;
    const int rc = runProgram([&] {
        sim("set noise 0");
        sim("set rpm 3000");
        change(vermbpanl, kMainThrottleSlider, 60.0);
        advance(3.0);
        answerFile(path("Press_Temp Logs/long.TPL2"));
        press(screen(), kTmpOpen);
        press(screen(), kTmpPlay);
        advance(1.0);
        shownSpeed = num(vermbpanl, kMainSpeedDisplay);
        sim("set coolant_in 125");
        const double start = clk::timer();
        for (int guard = 0; cooltemphighpanel == 0 && guard < 300; ++guard)
            advance(0.1);
        if (cooltemphighpanel != 0) warnedAfter = clk::timer() - start;
        playingAtWarning = TMPPlaying;
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(shownSpeed, 1500.0);
    ASSERT_GE(warnedAfter, 0.0) << "no warning within 30 s";
    EXPECT_LT(warnedAfter, 8.0);
    EXPECT_EQ(playingAtWarning, 1);
}

} // namespace
