// The duration test through the whole program: start-up from the delivered files in a temporary
// program folder, the simulated bench, the operator writing, saving, loading and running a
// program on the duration panel, and the virtual clock.

#include "bench/MainMenu.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb6.h"
#include "bench/vermban1.h"
#include "support/program_run.h"
#include "support/wire.h"
#include "testprograms/DurationLogViewer.h"
#include "testprograms/DurationTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One look at the bench every half second of a run.
struct Sample {
    // Seconds on the virtual clock since runToEnd() began; the first sample is taken after half a
    // second, not at 0.
    double t = 0;
    double speedSetpoint = 0; // rpm of the last speed word, 0 when none came
    double throttle = 0;      // the simulated throttle, percent
    int step = 0;             // the row the panel shows
};

// A stretch of equal speed set points.
struct Plateau {
    double rpm;
    // From the first sample of the stretch to the last, so it can read a little short: 60 samples
    // half a second apart span 29.5 s.
    double seconds;
    // Taken 50 samples, about 25 s, after the stretch began, or at the last sample of a shorter
    // one.
    double throttleAtEnd;
};

// The helpers work on the live program, so a test calls them inside the function it hands to
// run(). What it wants to check after the program has ended it copies into its own variables
// there.
class DurationSystem : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    // Runs the whole program once, with `operate` as the operator, and quits it from the main
    // panel. A failed ASSERT inside `operate` leaves only that function: Quit is still pressed and
    // the checks after run() are still made, on whatever the variables hold by then.
    void run(const std::function<void()>& operate) {
        const int rc = runProgram([&] {
            sim("set noise 0");
            advance(1.0);
            operate();
            press(vermbpanl, kMainQuitButton);
        });
        // The exit code is looked at only after the program has ended, so a failure during
        // shutdown is noticed too.
        ASSERT_EQ(rc, 0);
    }

    int panel() { return DurationPanelHandle; }

    // A program file written by hand, loaded with the Load button.
    void load(const std::string& name, const std::string& text) {
        // The file has to exist and the file request has to have its answer before the button is
        // pressed, because the request comes up while the press is being handled.
        writeFile("Duration Tests/" + name, text);
        answerFile(path("Duration Tests/" + name));
        press(panel(), kDurLoad);
    }

    // The rows as the operator sees them, one string a row. Comparing two such lists shows whether
    // a load changed the program.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        int lines = 0;
        ui::getNumTextBoxLines(panel(), kDurList, lines);
        for (int i = 0; i < lines; ++i) {
            std::string l;
            ui::getTextBoxLine(panel(), kDurList, i, l);
            out.push_back(l);
        }
        return out;
    }

    // The analog throttle words on the wire since the last look.
    std::vector<int> throttleWords() {
        std::vector<int> out;
        for (const testsupport::WireWord& w : testsupport::ParseWireWords(sim("words")))
            if (w.kind == "analog-throttle") out.push_back(w.word);
        // Clearing makes the next call start from here, so a call whose result is dropped serves
        // to forget earlier words. It clears the speed words as well, which runToEnd() reads from
        // the same record.
        sim("clear");
        return out;
    }

    void open() {
        pickMenu(MainMenuBarHandle, kMenuDurationTest);
        ASSERT_GT(panel(), 0);
    }

    // Adds one step through the step dialog. The dialog's handle is read after Insert has opened
    // it, and the dialog must be gone again after Accept, which shows that the values were taken.
    void step(int rpm, int throttle, int h, int m, int s) {
        press(panel(), kDurInsert);
        const int e = DurationStepPanelHandle;
        ASSERT_TRUE(shown(e));
        commit(e, kDurStepRpm, rpm);
        commit(e, kDurStepThrottle, throttle);
        commit(e, kDurStepHours, h);
        commit(e, kDurStepMinutes, m);
        commit(e, kDurStepSeconds, s);
        press(e, kDurStepAccept);
        EXPECT_FALSE(shown(e));
    }

    // `typed` is the text the operator enters at the prompt for the number of passes; it is set
    // before the button that brings the prompt up.
    void loop(const std::string& typed) {
        answerPrompt(typed);
        press(panel(), kDurLoop);
    }

    void loggerOn(const std::string& file) {
        answerFile(path(file));
        commit(panel(), kDurLogger, 1);
    }

    // The number starts after the first three characters of the reply, so the reply must be at
    // least that long.
    double simValue(const std::string& name) {
        const std::string reply = sim("get " + name);
        return std::atof(reply.c_str() + 3);
    }

    // Advances while the run lasts, at most `limit` seconds, looking at the bench on the way.
    std::vector<Sample> runToEnd(double limit) {
        std::vector<Sample> out;
        double setpoint = 0;
        sim("clear");
        const double start = clk::timer();
        // Goes by DurationTestActive() and not by TableTestRun, because the test stays active
        // while the throttle closes after the run; the last samples therefore show the closing. On
        // reaching the limit it returns without a failure, so a caller that cares checks
        // TableTestRun itself.
        while (DurationTestActive() && clk::timer() - start < limit) {
            advance(0.5);
            // The last speed word of the half second counts, and with no new word the earlier set
            // point stands. A word of 6000 gives 2000 rpm.
            for (const testsupport::WireWord& w : testsupport::ParseWireWords(sim("words")))
                if (w.kind == "speed") setpoint = w.word / 3.0; // 3 pulses a turn, ratio 1
            sim("clear");
            out.push_back({clk::timer() - start, setpoint, simValue("throttle"),
                           static_cast<int>(num(panel(), kDurStepNumber))});
        }
        return out;
    }

    // Joins neighbouring samples with the same set point and drops stretches under 5 s, which are
    // the moving set points of a ramp. Only neighbours join: 2000, 3000, 2000 gives three
    // plateaus, while two steps in a row at one speed would give a single one.
    static std::vector<Plateau> Plateaus(const std::vector<Sample>& samples) {
        std::vector<Plateau> out;
        for (std::size_t i = 0; i < samples.size();) {
            std::size_t j = i;
            // Exact comparison of doubles holds here, since equal words divided by 3.0 give equal
            // values. The sample at i matches itself, so j ends at least one further on and the
            // outer loop always advances.
            while (j < samples.size() && samples[j].speedSetpoint == samples[i].speedSetpoint)
                ++j;
            const double seconds = samples[j - 1].t - samples[i].t;
            // The throttle well inside the step (the last set point stays while it closes).
            const std::size_t inside = std::min(j - 1, i + 50);
            if (seconds >= 5.0)
                out.push_back({samples[i].speedSetpoint, seconds, samples[inside].throttle});
            i = j;
        }
        return out;
    }

    // Takes the text between the last two separators, so ";...;12:00:05;" gives 43205. It fits
    // data lines only: the header and the end line have no time there.
    static int SecondsOfDay(const std::string& logLine) {
        // ";...;HH:MM:SS;"
        const std::size_t end = logLine.rfind(';');
        const std::size_t begin = logLine.rfind(';', end - 1) + 1;
        const std::string t = logLine.substr(begin, end - begin);
        return std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 +
               std::stoi(t.substr(6, 2));
    }
};

TEST_F(DurationSystem, AProgramWithALoopRunsToItsEndWithItsLog) {
    std::vector<Sample> samples;
    std::string saved;
    std::vector<std::string> shownAfterLoad;
    run([&] {
        open();
        step(2000, 40, 0, 0, 30);
        step(3000, 60, 0, 0, 30);
        // Two passes in all, not two extra ones: the steps above run as 2000, 3000, 2000, 3000
        // before the 2500 step follows.
        loop("2");
        step(2500, 30, 0, 0, 30);
        press(panel(), kDurEndTest);
        answerFile(path("Duration Tests/three.dtf"));
        press(panel(), kDurSave);
        saved = readFile("Duration Tests/three.dtf");
        // Closed and opened again: the program comes back from the remembered file.
        press(panel(), kDurClose);
        EXPECT_EQ(panel(), 0);
        open();
        shownAfterLoad = listed();
        loggerOn("Duration Tests/three.tpl");
        commit(panel(), kDurRun, 1);
        ASSERT_EQ(TableTestRun, 1);
        EXPECT_EQ(attr(panel(), kDurLogger, ui::ATTR_DIMMED), 1);
        EXPECT_EQ(attr(panel(), kDurClose, ui::ATTR_DIMMED), 1);
        // Five steps of 30 s need 150 s plus the ramps, so the limit is reached only by a run that
        // fails to end.
        samples = runToEnd(600.0);
        EXPECT_EQ(TableTestRun, 0) << "the run did not end";
        settle();
        EXPECT_EQ(num(panel(), kDurRun), 0);
        EXPECT_EQ(attr(panel(), kDurClose, ui::ATTR_DIMMED), 0);
        press(panel(), kDurClose);
    });
    // The file is compared byte for byte: the columns are padded with blanks, the throttle has
    // three digits, and each line ends in CR LF.
    EXPECT_EQ(saved, "1               2000          040           00:00:30\r\n"
                     "2               3000          060           00:00:30\r\n"
                     "3                LoopTest 2 x\r\n"
                     "4               2500          030           00:00:30\r\n"
                     "5               --- End of test ---\r\n");
    EXPECT_EQ(shownAfterLoad.size(), 5u);

    // The speeds on the wire, each held at least its 30 s, with the throttle at its opening.
    const std::vector<Plateau> plateaus = Plateaus(samples);
    const double rpm[] = {2000, 3000, 2000, 3000, 2500};
    const double throttle[] = {40, 60, 40, 60, 30};
    ASSERT_EQ(plateaus.size(), 5u);
    for (std::size_t i = 0; i < plateaus.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plateaus[i].rpm, rpm[i]);
        // The step's clock runs once the ramp is within the tolerance of the set point.
        EXPECT_GE(plateaus[i].seconds, 29.0);
        // A second is allowed below the 30 s for the half-second sampling, and up to 60 s for the
        // ramp before the step's clock starts.
        EXPECT_LT(plateaus[i].seconds, 60.0);
        EXPECT_NEAR(plateaus[i].throttleAtEnd, throttle[i], 4.0);
    }
    // After the end the throttle went shut while the tick ran on.
    EXPECT_LE(samples.back().throttle, 10.0);

    const std::vector<std::string> log =
        testsupport::TextLines(readFile("Duration Tests/three.tpl"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), ";Revolutions;Torque;Power;CoollantTemp;OilTemp;    AuxTemp;"
                           "ManifoldPress;OilPressure;ThrottlePos;RemotePot;Exhaust1;Exhaust2;"
                           "Time");
    EXPECT_EQ(log.back(), "--- End of Test ---");
    // A line a second (steps under a minute) while the speed is held: five steps of 30 s.
    int oneSecondGaps = 0;
    // Starts at the second data line, because the header and the first data line have no earlier
    // time to compare with, and stops before the end line, which holds no time.
    for (std::size_t i = 2; i + 1 < log.size(); ++i) {
        const int gap = SecondsOfDay(log[i]) - SecondsOfDay(log[i - 1]);
        EXPECT_GE(gap, 1) << log[i];
        oneSecondGaps += gap == 1;
    }
    // Up to two of the 30 one-second gaps may be missing in each step, for instance where a ramp
    // lies between two lines; 140 must remain.
    EXPECT_GE(oneSecondGaps, 5 * 28);
    EXPECT_LE(log.size(), 5u * 60 + 2);
}

TEST_F(DurationSystem, StopMidRunClosesTheThrottleStepByStepWhileTheTickRuns) {
    std::vector<int> closing;
    std::uint64_t ticksWhileClosing = 0;
    // The starting values fail the checks below, so a run cut short before they are measured
    // cannot pass by accident.
    double throttleAfter = 100, throttleBefore = 0;
    std::vector<int> afterClosed;
    run([&] {
        open();
        load("long.dtf", "1 2000 40 00:10:00\n2 --- End of test ---\n");
        commit(panel(), kDurRun, 1);
        advance(30.0);
        throttleBefore = simValue("throttle");
        // Drops the words sent while the throttle opened; otherwise the list of closing words
        // would begin with a rising part.
        throttleWords();
        const std::uint64_t before = LatestTickSample().Sequence;
        commit(panel(), kDurRun, 0);
        // The operator's stop returns at once; the throttle closes over the next ticks.
        EXPECT_EQ(TableTestRun, 0);
        EXPECT_TRUE(DurationTestActive());
        // At most 11 s of virtual time. The loop ends early once the throttle is shut, which keeps
        // the tick count close to the length of the closing.
        for (int i = 0; i < 110 && DurationTestActive(); ++i)
            advance(0.1);
        ticksWhileClosing = LatestTickSample().Sequence - before;
        closing = throttleWords();
        throttleAfter = simValue("throttle");
        advance(5.0);
        afterClosed = throttleWords();
        EXPECT_EQ(num(panel(), kDurRun), 0);
        EXPECT_EQ(attr(panel(), kDurLogger, ui::ATTR_DIMMED), 0);
        press(panel(), kDurClose);
    });
    EXPECT_NEAR(throttleBefore, 40.0, 4.0);
    EXPECT_LE(throttleAfter, 10.0);
    // One step a tick from 40 % down to 10 % at the delivered 0.5 % a step: 60 ticks, never a
    // jump, and the tick ran on all the while.
    ASSERT_GE(closing.size(), 50u);
    // Equal neighbours are allowed, a rise is not: a word higher than the one before would mean
    // the throttle opened again on its way down.
    for (std::size_t i = 1; i < closing.size(); ++i)
        EXPECT_LE(closing[i], closing[i - 1]);
    EXPECT_GE(ticksWhileClosing, 55u);
    EXPECT_LT(ticksWhileClosing, 100u);
    // Closed once: nothing more moves it afterwards.
    for (int w : afterClosed)
        EXPECT_EQ(w, closing.back());
    int stops = 0;
    for (const auto& m : messages())
        stops += m.text == "Stop!";
    EXPECT_EQ(stops, 1);
}

TEST_F(DurationSystem, AtTheSizeLimitTheLogClosesAndTheRunGoesOn) {
    // Has to be in the configuration before run() starts the program.
    configure({{"MaxDuurtestLogFileSize", "0.002"}}); // 2000 bytes
    std::string first, second;
    bool ranOn = false;
    run([&] {
        open();
        load("two.dtf", "1 2000 40 00:01:00\n2 2500 40 00:00:30\n");
        loggerOn("Duration Tests/first.tpl");
        commit(panel(), kDurRun, 1);
        // Waits up to 300 s for the logger to switch itself off. The step list lasts only 90 s
        // plus ramps, so the limit has to be met within that time for the run still to be on
        // afterwards.
        for (int i = 0; i < 600 && LoggerTableTestOnOff == 1; ++i)
            advance(0.5);
        EXPECT_EQ(num(panel(), kDurLogger), 0);
        ranOn = TableTestRun == 1;
        commit(panel(), kDurRun, 0);
        // Time for the throttle to close after the stop, so that the second run starts from a
        // finished one.
        advance(10.0);
        first = readFile("Duration Tests/first.tpl");
        // Switched on again: a new file with its own header.
        loggerOn("Duration Tests/second.tpl");
        commit(panel(), kDurRun, 1);
        advance(20.0);
        commit(panel(), kDurRun, 0);
        advance(10.0);
        second = readFile("Duration Tests/second.tpl");
        press(panel(), kDurClose);
    });
    EXPECT_TRUE(ranOn);
    EXPECT_LE(first.size(), 2000u);
    // Bounds the size from below as well, so a log closed long before it was full fails.
    EXPECT_GT(first.size(), 1500u);
    EXPECT_EQ(first.find("--- End of Test ---"), std::string::npos);
    EXPECT_EQ(first.back(), '\n') << "a line cut off";
    const std::string header = ";Revolutions;Torque;";
    EXPECT_EQ(second.rfind(header, 0), 0u);
    // Searching from position 1 skips the header found at 0, so a second header anywhere in the
    // file is caught.
    EXPECT_EQ(second.find(header, 1), std::string::npos);
    EXPECT_NE(second.find("--- End of Test ---\r\n"), std::string::npos);
    // The first file is read once more after the program has ended: the second run must not have
    // added to it.
    EXPECT_EQ(readFile("Duration Tests/first.tpl"), first);
}

TEST_F(DurationSystem, AnEngineWarningStopsTheRunAndKeepsItsLogWithItsEndLine) {
    std::string log;
    run([&] {
        open();
        load("warn.dtf", "1 3000 40 00:10:00\n");
        loggerOn("Duration Tests/warn.tpl");
        commit(panel(), kDurRun, 1);
        advance(40.0);
        sim("set oil_press 0.2");
        // Gives the warning up to 30 s to stop the run. The step lasts ten minutes, so the run
        // cannot have ended by itself in that time.
        for (int i = 0; i < 300 && TableTestRun == 1; ++i)
            advance(0.1);
        EXPECT_EQ(TableTestRun, 0) << "the warning did not stop the run";
        settle();
        EXPECT_EQ(num(panel(), kDurRun), 0);
        EXPECT_EQ(attr(panel(), kDurClose, ui::ATTR_DIMMED), 0);
        advance(1.0);
        log = readFile("Duration Tests/warn.tpl");
        sim("set oil_press auto");
    });
    const std::size_t end = log.find("--- End of Test ---\r\n");
    ASSERT_NE(end, std::string::npos);
    // The end line is 19 characters plus CR LF, so 21 bytes after its start the file must be over:
    // nothing is logged behind it.
    EXPECT_EQ(end + 21, log.size());
    // A line every 10 s for a step of ten minutes: header, three or four lines, the end line.
    EXPECT_GE(std::count(log.begin(), log.end(), '\n'), 5);
}

TEST_F(DurationSystem, ASpeedOutOfToleranceFor75SecondsStopsTheRun) {
    double ranFor = 0;
    std::vector<ui::ScriptedFrontEnd::PopupRecord> told;
    run([&] {
        open();
        load("stall.dtf", "1 2000 40 00:10:00\n");
        // Set before the start, so the speed is never within tolerance and the whole 75 s count
        // from the beginning of the run.
        sim("set rpm 1500"); // held: the brake cannot bring it to the step's speed
        const double start = clk::timer();
        commit(panel(), kDurRun, 1);
        while (TableTestRun == 1 && clk::timer() - start < 120)
            advance(0.1);
        ranFor = clk::timer() - start;
        settle();
        told = messages();
        sim("set rpm auto");
        press(panel(), kDurClose);
    });
    // The loop looks every 0.1 s, so a stop at 75 s is seen about one look later. A run that is
    // never stopped would give about 120 s and fail.
    EXPECT_NEAR(ranFor, 75.1, 0.3);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().title, "Duration test stopped");
    EXPECT_EQ(told.back().text, "Engine speed out of tolerance at 2000 RPM");
}

TEST_F(DurationSystem, ABadFileOrACancelledLoadLeavesTheProgramAsItWas) {
    std::vector<std::string> before, afterBad, afterCancel;
    std::string message, remembered;
    run([&] {
        open();
        load("good.dtf", "1 2000 40 00:00:30\n2 --- End of test ---\n");
        before = listed();
        // The first two rows are valid and the second differs from the loaded program, so a reader
        // that filled the list before it reached the bad third line would be noticed.
        load("bad.dtf", "1 2000 40 00:00:30\n2 2500 40 00:00:30\n3 LoopTest 99 x\n");
        afterBad = listed();
        ASSERT_FALSE(messages().empty());
        message = messages().back().text;
        cancelFile();
        press(panel(), kDurLoad);
        afterCancel = listed();
        press(panel(), kDurClose);
        ini::Store store;
        store.readFile("tolv.cfg");
        // Read after both failed loads: neither the refused file nor the cancelled request may
        // replace the last good file as the one to reopen.
        store.getString("Duration Test Settings", "Last Duration test file", remembered);
    });
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(afterBad, before);
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_EQ(afterCancel, before);
    EXPECT_EQ(remembered, path("Duration Tests/good.dtf"));
}

// The bench's clock shows 23:59:00 when the program starts.
class DurationBeforeMidnight : public DurationSystem {
  protected:
    void SetUp() override {
        DurationSystem::SetUp();
        clk::useVirtualClock(1.0, clk::DateTime{2024, 3, 5, 23, 59, 0});
    }

    // Reads fixed positions, so each part needs two digits: "00:01:30" gives 90.
    static int SecondsOf(const std::string& hms) {
        return std::stoi(hms.substr(0, 2)) * 3600 + std::stoi(hms.substr(3, 2)) * 60 +
               std::stoi(hms.substr(6, 2));
    }
    // Falls from 86399 to 0 at midnight, so its values can be compared only on the same side of
    // midnight.
    static int Now() {
        const clk::DateTime t = clk::now();
        return t.hour * 3600 + t.minute * 60 + t.second;
    }
};

TEST_F(DurationBeforeMidnight, AStepEndingPastMidnightRunsItsFullTimeAndShowsWhatIsLeft) {
    std::string endsAt, left, leftBefore;
    int now = 0, endedAt = -1;
    run([&] {
        open();
        load("night.dtf", "1 2000 40 00:01:30\n");
        commit(panel(), kDurRun, 1);
        // Stops ten seconds before midnight, with the step still running into the next day.
        while (Now() < 23 * 3600 + 59 * 60 + 50)
            advance(0.5);
        leftBefore = text(panel(), kDurTimeLeft);
        while (clk::now().hour != 0)
            advance(0.5);
        advance(5.0);
        endsAt = text(panel(), kDurStepEnds);
        left = text(panel(), kDurTimeLeft);
        now = Now();
        // Now() counts from midnight here, so 600 gives up at 00:10:00, long after the step should
        // have ended.
        while (TableTestRun == 1 && Now() < 600)
            advance(0.1);
        endedAt = Now();
        press(panel(), kDurClose);
    });
    // Started near 23:59:0x, so the step ends at 00:00:3x, on the next day.
    ASSERT_EQ(endsAt.substr(0, 4), "00:0") << endsAt;
    EXPECT_GT(SecondsOf(left), 0) << left;
    // Before midnight what is left reaches into the next day.
    EXPECT_NEAR(SecondsOf(leftBefore), SecondsOf(endsAt) + 10, 1) << leftBefore;
    EXPECT_NEAR(SecondsOf(left), SecondsOf(endsAt) - now, 1);
    EXPECT_NEAR(endedAt, SecondsOf(endsAt), 1);
}

TEST_F(DurationSystem, ARunStartsOnlyWithAStepFirstAndUnderSpeedControl) {
    // -1 marks a check that was not reached, which differs from 0, a start that was not refused.
    int refusedWithLoopFirst = -1, refusedUnderManualBrake = -1;
    std::string told;
    run([&] {
        open();
        load("loop.dtf", "1 LoopTest 2 x\n2 2000 40 00:00:30\n");
        commit(panel(), kDurRun, 1);
        // Refused means both that no run began and that the Run button went back to off.
        refusedWithLoopFirst = TableTestRun == 0 && num(panel(), kDurRun) == 0;
        load("step.dtf", "1 2000 40 00:00:30\n");
        commit(vermbpanl, kMainManualBrakeBox, 1);
        commit(panel(), kDurRun, 1);
        refusedUnderManualBrake = TableTestRun == 0 && num(panel(), kDurRun) == 0;
        if (!messages().empty()) told = messages().back().text;
        commit(vermbpanl, kMainManualBrakeBox, 0);
        press(panel(), kDurClose);
    });
    EXPECT_EQ(refusedWithLoopFirst, 1);
    EXPECT_EQ(refusedUnderManualBrake, 1);
    EXPECT_NE(told.find("speed control"), std::string::npos) << told;
}

TEST_F(DurationSystem, AnOperatorWritesRunsViewsAndExportsATwoStepProgram) {
    int logLines = 0, shownRows = 0;
    std::vector<std::string> exported;
    std::string firstShownTime, offeredName;
    double firstShownSpeed = 0;
    run([&] {
        open();
        step(2200, 40, 0, 0, 20);
        step(2800, 50, 0, 0, 20);
        press(panel(), kDurEndTest);
        answerFile(path("Duration Tests/two.dtf"));
        press(panel(), kDurSave);
        cancelFile();
        press(panel(), kDurLoad); // changes nothing
        answerFile(path("Duration Tests/two.dtf"));
        press(panel(), kDurLoad);
        loggerOn("Duration Tests/two.tpl");
        commit(panel(), kDurRun, 1);
        runToEnd(300.0);
        press(panel(), kDurClose);
        advance(1.0);
        logLines =
            static_cast<int>(testsupport::TextLines(readFile("Duration Tests/two.tpl")).size());

        pickMenu(MainMenuBarHandle, kMenuLogViewer);
        // Kept in a variable because the slot in Panel is 0 again once the viewer is closed.
        const int v = Panel[PanelDurationLogViewer];
        ASSERT_GT(v, 0);
        answerFile(path("Duration Tests/two.tpl"));
        press(v, kViewOpen);
        EXPECT_EQ(text(v, kViewFile), path("Duration Tests/two.tpl"));
        ui::getNumTableRows(v, kViewTable, shownRows);
        ui::getTableCellVal(v, kViewTable, {1, 12}, firstShownTime);
        ui::getTableCellVal(v, kViewTable, {1, 1}, firstShownSpeed);
        answerFile(path("export/two.csv"));
        press(v, kViewExport);
        // Read directly after the export, while its file request is still the latest popup.
        offeredName = popups().back().fileRequest.defaultName;
        exported = testsupport::TextLines(readFile("export/two.csv"));
        press(v, kViewClose);
        EXPECT_EQ(Panel[PanelDurationLogViewer], 0);
    });
    // The header and the end line are no rows; every data line is one.
    ASSERT_GT(logLines, 30);
    EXPECT_EQ(shownRows, logLines - 2);
    EXPECT_EQ(firstShownTime.size(), 8u);
    EXPECT_NEAR(firstShownSpeed, 2200.0, 100.0) << "logged within the tolerance";
    EXPECT_EQ(offeredName, "two.csv");
    // Nine lines stand before the data in the export; the sixth of them gives the number of
    // records.
    ASSERT_EQ(static_cast<int>(exported.size()), 9 + shownRows);
    EXPECT_EQ(exported[5], ";num of records;" + std::to_string(shownRows) + ";");
    // The last line starts with its record number, which must equal the row count: with 40 rows
    // its first three characters are "40;".
    EXPECT_EQ(exported.back().substr(0, std::to_string(shownRows).size() + 1),
              std::to_string(shownRows) + ";");
}

} // namespace
