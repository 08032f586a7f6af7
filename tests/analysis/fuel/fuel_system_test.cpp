// The fuel panel in the running program: start-up from the delivered files against the
// simulated bench, whose engine empties the tank on the fuel scale. The weighing and the test
// against the simulator's fuel rate and power, the recorder's playback leaving the recording and
// the bench's tick alone, and the calibration wizard on the simulated scale.

#include "analysis/FuelCalibration.h"
#include "analysis/fuelcon.h"
#include "bench/Calibration.h"
#include "bench/EngineValues.h"
#include "bench/MainMenu.h"
#include "bench/StripChart.h"
#include "bench/TickSample.h"
#include "bench/Warnings.h"
#include "bench/panels/fuelcons.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/ini/ini.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step of the controller's 12-bit converter on the simulator's scale (0.4 V/kg), in grams.
constexpr double kScaleStep = 5.0 / 4095.0 / 0.4 * 1000.0;

class FuelProgram : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    double simValue(const std::string& name) {
        const std::string reply = sim("get " + name); // "ok VALUE[ held]"
        return std::stod(reply.substr(3));
    }

    void openFuelPanel() {
        pickMenu(MainMenuBarHandle, kMenuFuel);
        ASSERT_GT(panelFuelConsumption, 0);
    }

    int panel() { return panelFuelConsumption; }

    // The simulated bench moves with the program's clock, a tenth of a second at a time: a
    // rate over a known time is then the simulator's rate (its own clock otherwise runs by
    // the polls, which the virtual clock does not pace).
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            sim("step 0.1");
            advance(0.1);
        }
    }
    void lockstep() { sim("set poll_period 0"); }
};

// The engine at 3000 rpm burns a known 3 g/s (10.8 kg/h). Once the ten-second window and the
// smoothing have settled, the panel's flow and a minute's consumption are the simulator's within
// the scale's steps, and a one-minute test gives the consumption for the power the bench shows.
// The weighed values lag the simulator's by their filters, which the differences cancel.
TEST_F(FuelProgram, WeighsTheSimulatedTankAndTestsTheSpecificConsumption) {
    double shownFlow = 0.0, simPower = 0.0, shownSfc = 0.0, testTimeAfter = 0.0;
    int stopColour = 0, stopColourAfter = 0;
    std::vector<double> overview;
    bool overviewShown = false;
    const int rc = runProgram([&] {
        lockstep();
        sim("set noise 0");
        sim("set rpm 3000");
        sim("set torque 60");
        sim("set fuel_flow 10.8");
        openFuelPanel();
        run(90.0);
        shownFlow = num(panel(), kFuelGramsPerSecond);
        simPower = simValue("power");
        shownSfc = num(panel(), kFuelSfcAverage);

        ASSERT_EQ(num(panel(), kFuelTestTime), kDefaultTestSeconds);
        press(panel(), kFuelStartTest);
        stopColour = attr(panel(), kFuelStopTest, ui::ATTR_CMD_BUTTON_COLOR);
        for (int guard = 0; !(overviewpanel > 0 && shown(overviewpanel)) && guard < 700; ++guard)
            run(0.1);
        overviewShown = overviewpanel > 0 && shown(overviewpanel);
        testTimeAfter = num(panel(), kFuelTestTime);
        stopColourAfter = attr(panel(), kFuelStopTest, ui::ATTR_CMD_BUTTON_COLOR);
        for (int c : {kSfcStartWeight, kSfcEndWeight, kSfcConsumed, kSfcValue, kSfcAveragePower,
                      kSfcMeasureTime, kSfcAverageSpeed})
            overview.push_back(num(overviewpanel, c));
        press(overviewpanel, kSfcOk);
        press(panel(), kFuelExit);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(messages().empty());

    // A tenth of a step a second: the window averages ten seconds of the scale's steps.
    EXPECT_NEAR(shownFlow, 3.0, kScaleStep / 10.0);
    const double sfc = 3.0 * 3600.0 / simPower;
    EXPECT_NEAR(shownSfc, sfc, 0.05 * sfc);

    EXPECT_EQ(stopColour, ui::makeColor(255, 0, 0));
    EXPECT_EQ(stopColourAfter, ui::makeColor(192, 192, 192));
    ASSERT_TRUE(overviewShown);
    ASSERT_EQ(overview.size(), 7u);
    const double consumed = overview[0] - overview[1];
    EXPECT_DOUBLE_EQ(overview[2], consumed);
    EXPECT_EQ(overview[5], 60.0);
    EXPECT_NEAR(consumed, 3.0 * 60.0, 2 * kScaleStep);
    EXPECT_NEAR(overview[4], simPower, 0.02 * simPower); // the bench's own power
    EXPECT_NEAR(overview[6], 3000.0, 30.0);
    // Grams a minute for the power shown, which is the simulator's.
    EXPECT_NEAR(overview[3], consumed / overview[4] * 60.0, 1e-9);
    EXPECT_NEAR(overview[3], sfc, 0.03 * sfc);
    EXPECT_EQ(testTimeAfter, kDefaultTestSeconds);
}

// Little fuel refuses the test; a standing engine gives a test with no consumption, 0.
TEST_F(FuelProgram, TestNeedsFuelAndAStandingEngineGivesNoResult) {
    bool runningLow = true, runningStill = false, overviewShown = false;
    double result = -1.0, shownResult = -1.0;
    const int rc = runProgram([&] {
        sim("set engine 0");
        sim("set fuel_weight 1500");
        openFuelPanel();
        advance(30.0);
        press(panel(), kFuelStartTest);
        runningLow = FFtestrunning == 1;

        sim("set fuel_weight 6000");
        advance(30.0);
        commit(panel(), kFuelTestTime, 5.0);
        press(panel(), kFuelStartTest);
        runningStill = FFtestrunning == 1;
        advance(6.0);
        result = grkwsTst;
        overviewShown = shown(overviewpanel);
        shownResult = num(overviewpanel, kSfcValue);
        press(panel(), kFuelExit);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_FALSE(runningLow);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "WARNING");
    EXPECT_EQ(messages()[0].text, "Cannot perform test!\nFuel weight is too low to do a test. "
                                  "\nPlease fill up the petrol tank!");
    EXPECT_TRUE(runningStill);
    EXPECT_TRUE(overviewShown);
    EXPECT_EQ(result, 0.0);
    EXPECT_EQ(shownResult, 0.0);
}

struct RecordedColumns {
    std::vector<double> rpm, gramsPerSecond, weight;
    bool operator==(const RecordedColumns&) const = default;
};

RecordedColumns TakeColumns() {
    RecordedColumns c;
    for (int i = 0; i < SmplEnd; ++i) {
        c.rpm.push_back(RPMdat[i]);
        c.gramsPerSecond.push_back(Fgramsec[i]);
        c.weight.push_back(Weight[i]);
    }
    return c;
}

// Playing a recording back changes none of it, not even where Stop is pressed in the middle, and
// the bench's tick keeps measuring and protecting meanwhile; a damaged file is refused.
TEST_F(FuelProgram, PlaybackLeavesTheRecordingAndTheTickAlone) {
    const std::string file = path("Fuel_Cons Logs/run.SFC");
    RecordedColumns recorded, afterPlay, afterStop, loaded, afterDamaged;
    int endRecorded = 0, endAfterStop = -1, endAfterDamaged = -1;
    int tickOn = 0, playOn = 0, warnings = 0;
    std::uint64_t ticksBefore = 0, ticksAfter = 0;
    const int rc = runProgram([&] {
        lockstep();
        sim("set noise 0");
        sim("set rpm 2500");
        sim("set torque 40");
        sim("set fuel_flow 7.2");
        openFuelPanel();
        run(60.0);
        press(panel(), kFuelRecord);
        run(4.0);
        sim("set rpm 3200");
        run(4.0);
        press(panel(), kFuelStop);
        endRecorded = SmplEnd;
        recorded = TakeColumns();
        answerFile(file);
        press(panel(), kFuelSave);

        ticksBefore = LatestTickSample().Sequence;
        press(panel(), kFuelPlay);
        playOn = attr(panel(), kFuelPlayTimer, ui::ATTR_ENABLED);
        // The oil pressure falls away while the recording plays: the bench warns all the same.
        sim("set oil_press 0.5");
        run(9.0); // past the recording's end
        tickOn = attr(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED);
        warnings = oilpresspanel != 0;
        afterPlay = TakeColumns();
        press(panel(), kFuelStop);
        ticksAfter = LatestTickSample().Sequence;
        endAfterStop = SmplEnd;
        afterStop = TakeColumns();

        writeFile("Fuel_Cons Logs/bad.SFC", "0;1;2;3;4;5;6;7;8;9\n1;1;2;x;4;5;6;7;8;9\n");
        answerFile(path("Fuel_Cons Logs/bad.SFC"));
        press(panel(), kFuelOpen);
        endAfterDamaged = SmplEnd;
        afterDamaged = TakeColumns();

        answerFile(file);
        press(panel(), kFuelOpen);
        loaded = TakeColumns();
        press(panel(), kFuelExit);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(endRecorded, 80, 2);
    ASSERT_FALSE(recorded.rpm.empty());
    EXPECT_NEAR(recorded.rpm.back() / recorded.rpm.front(), 3200.0 / 2500.0, 0.02);
    EXPECT_NEAR(recorded.gramsPerSecond.back(), 2.0, 0.2);
    EXPECT_GT(recorded.weight.front(), recorded.weight.back());

    EXPECT_EQ(playOn, 1);
    EXPECT_EQ(tickOn, 1);
    EXPECT_TRUE(warnings);
    EXPECT_GT(ticksAfter, ticksBefore + 25);
    EXPECT_EQ(afterPlay, recorded);
    EXPECT_EQ(endAfterStop, endRecorded);
    EXPECT_EQ(afterStop, recorded);

    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("bad.SFC is no fuel recording: line 2, field 4"),
              std::string::npos)
        << messages()[0].text;
    EXPECT_EQ(endAfterDamaged, endRecorded);
    EXPECT_EQ(afterDamaged, recorded);
    // The file keeps six decimals.
    ASSERT_EQ(loaded.rpm.size(), recorded.rpm.size());
    for (std::size_t i = 0; i < loaded.rpm.size(); ++i) {
        EXPECT_NEAR(loaded.rpm[i], recorded.rpm[i], 1e-6);
        EXPECT_NEAR(loaded.weight[i], recorded.weight[i], 1e-6);
    }
}

// ---- the calibration wizard on the simulated scale ----

enum class Run { Good, NoLink, ZeroSpan, Cancel };

struct WizardCase {
    const char* name;
    Run run;
    const char* told; // part of the one message, nullptr: none
    double gain;      // in memory afterwards
    double stored;    // in calval_FF.cfg afterwards
};

void PrintTo(const WizardCase& c, std::ostream* os) {
    *os << c.name;
}

// The simulator's scale gives 0.8 V a kilogram, twice the delivered calibration's 0.4: the
// delivered gain of 25 g per raw unit (10 mV) becomes 12.5 with a good run.
constexpr double kDeliveredGain = 25.0;
constexpr double kCalibratedGain = 12.5;

const WizardCase kWizardCases[] = {
    {"GoodCalibration", Run::Good, nullptr, kCalibratedGain, kCalibratedGain},
    {"NoLink", Run::NoLink, "There is no reading from the scale", kDeliveredGain, kDeliveredGain},
    {"ZeroSpan", Run::ZeroSpan, "less than 1.00 apart", kDeliveredGain, kDeliveredGain},
    {"Cancel", Run::Cancel, nullptr, kCalibratedGain, kDeliveredGain},
};

class FuelWizard : public FuelProgram, public ::testing::WithParamInterface<WizardCase> {
  protected:
    void SetUp() override {
        FuelProgram::SetUp();
        // The calibration weight selects the scale's gain; "no link" is the controller link
        // switched off in the configuration.
        configure(
            {{"FuelWT", "5000"}, {"RS232measurementA", GetParam().run == Run::NoLink ? "0" : "1"}});
    }
};

TEST_P(FuelWizard, CalibratesTheSimulatedScale) {
    const WizardCase& c = GetParam();
    int menusDimmed = 0, menusAfter = 1, nextAfterZero = 0, nextAfterSpan = 0;
    int calibrateAfterSpan = 0, stepAfterClose = 0;
    double gain = 0.0, weighed = 0.0;
    std::string instruction;
    bool closed = false;
    const int rc = runProgram([&] {
        sim("set fuel_gain 0.8");
        sim("set fuel_weight 0");
        advance(1.0);
        openFuelPanel();
        pickMenu(panelFuelMNUbar, kFuelMenuCalibrate);
        const int w = panelFuelCalibration;
        ASSERT_GT(w, 0);
        menusDimmed = menuAttr(panelFuelMNUbar, kFuelMenuSettings, ui::ATTR_MENU_DIMMED);
        press(w, kFcalNext); // introduction
        press(w, kFcalNext); // the empty scale
        press(w, kFcalCalibrate);
        nextAfterZero = attr(w, kFcalNext, ui::ATTR_DIMMED);
        if (c.run != Run::NoLink) {
            press(w, kFcalNext); // place the weight
            if (c.run != Run::ZeroSpan) sim("set fuel_weight 5000");
            advance(1.0);
            press(w, kFcalNext); // the weight on
            press(w, kFcalCalibrate);
            press(w, kFcalNext); // the gain
            nextAfterSpan = attr(w, kFcalNext, ui::ATTR_DIMMED);
            calibrateAfterSpan = attr(w, kFcalCalibrate, ui::ATTR_DIMMED);
            instruction = text(w, kFcalInstruction);
        }
        press(w, c.run == Run::Cancel ? kFcalCancel : kFcalOk);
        closed = panelFuelCalibration == 0;
        stepAfterClose = FuelCalStep;
        menusAfter = menuAttr(panelFuelMNUbar, kFuelMenuSettings, ui::ATTR_MENU_DIMMED);
        gain = ampli_fact_FF;
        advance(40.0);
        weighed = Engine.FuelWeight;
        press(panel(), kFuelExit);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    const auto shown = messages();
    if (c.told == nullptr) {
        EXPECT_TRUE(shown.empty()) << shown[0].text;
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(c.told), std::string::npos) << shown[0].text;
    }
    EXPECT_EQ(menusDimmed, 1);
    EXPECT_EQ(menusAfter, 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(stepAfterClose, 1);
    EXPECT_NEAR(gain, c.gain, 0.02);
    ini::Store file;
    ASSERT_TRUE(file.readFile(path(kFuelCalFile)));
    double stored = 0.0, zero = 0.0;
    ASSERT_TRUE(file.getDouble("Fuel Calibration", "Amplification", stored));
    ASSERT_TRUE(file.getDouble("Fuel Calibration", "Zero_offset", zero));
    EXPECT_NEAR(stored, c.stored, 0.02);
    EXPECT_NEAR(zero, 50.0, 0.2); // 0.5 V with the tank empty, as delivered

    // Without a reading Next waits; a refused span leaves Calibrate to take it again.
    EXPECT_EQ(nextAfterZero, c.run == Run::NoLink ? 1 : 0);
    if (c.run == Run::NoLink) return;
    EXPECT_EQ(nextAfterSpan, 1);
    EXPECT_EQ(calibrateAfterSpan, c.run == Run::ZeroSpan ? 0 : 1);
    if (c.run == Run::ZeroSpan) return;
    EXPECT_EQ(instruction, "Remove the calibration weight from the scale.");
    EXPECT_NEAR(weighed, 5000.0, 10.0); // the scale weighs the weight with the new gain
}

INSTANTIATE_TEST_SUITE_P(Runs, FuelWizard, ::testing::ValuesIn(kWizardCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
