// The unit buttons and the plotting of a finished automatic test, checked on the installed main
// screen and its print copy: curve values, plots, labels, maxima and colours.

#include "modes_fixture.h"

#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"

#include <string>

namespace {

using modestest::ModesFixture;

// Presses the unit buttons and plots finished tests, then reads the result back from the main
// screen and its print copy. A test fills the shared AutoTest table in Nm and kW,
// PlotAutoTestCurve draws it on both graphs and stores four plot handles, and a unit button then
// converts the table and redraws the curves. The original columns are therefore copied before a
// button is pressed. The conversion factors and the Calculate flags are shared state that carries
// over from one press or plot to the next.
constexpr int kGrey = 0xC0C0C0;
constexpr int kYellow = 0xFFFF00;
constexpr int kRed = 0xFF0000;
constexpr int kMagenta = 0xFF00FF;

// A finished five-point test as the tick leaves it: Nm and kW, corrected columns 5 % higher.
void FillFivePoints() {
    // Every field used here is written anew, so a second call puts the table back in Nm and kW
    // after a button has converted it.
    for (int i = 0; i < 5; ++i) {
        TestPoint& p = AutoTest[i];
        p.Revolutions = 2000.0 + 500.0 * i;
        p.Torque = 120.0 + 3.0 * i;
        // The first point gives 120 x 2000 / 9549.3, about 25.1 kW; its corrected torque is 126
        // Nm.
        p.Power = p.Torque * p.Revolutions / 9549.3;
        p.CorrectionFactor = 1.05;
        p.DinTorque = p.Torque * 1.05;
        p.DinPower = p.Power * 1.05;
    }
}

class UnitButtons : public ModesFixture {
  protected:
    // What one unit choice must show. The button of the chosen unit carries the colour and the
    // button of the other unit is grey.
    struct Shown {
        const char* unit;
        double max;
        int ownButton, otherButton, colour;
    };

    // The unit's name stands in six places, on the main screen and on the print copy, and a toggle
    // has to change them together or a printout would be labelled with the wrong unit.
    void expectTorqueScreen(const Shown& s) {
        EXPECT_EQ(attrText(vermbpanl, kMainTorqueMeter, ui::ATTR_LABEL_TEXT), s.unit);
        EXPECT_EQ(text(vermbpanl, kMainTorqueUnit), s.unit);
        EXPECT_EQ(attrText(vermbpanl, kMainTorqueTraceBox, ui::ATTR_LABEL_TEXT), s.unit);
        EXPECT_EQ(text(plotgraphpanl, kPrintTorqueUnit), s.unit);
        EXPECT_EQ(graph(plotgraphpanl, kPrintGraph).axes[ui::AXIS_LEFT_Y].name, s.unit);
        EXPECT_EQ(graph(vermbpanl, kMainGraph).axes[ui::AXIS_LEFT_Y].name, s.unit);
        expectMaxima(kMainTorqueMeter, kMainTorqueSetpoint, ui::AXIS_LEFT_Y, s.max);
        expectColours(kMainTorqueMeter, kMainTorqueSetpoint, s);
    }

    // The counterpart for power, which uses the right-hand axis of both graphs where torque uses
    // the left.
    void expectPowerScreen(const Shown& s) {
        EXPECT_EQ(attrText(vermbpanl, kMainPowerMeter, ui::ATTR_LABEL_TEXT), s.unit);
        EXPECT_EQ(text(vermbpanl, kMainPowerUnit), s.unit);
        EXPECT_EQ(attrText(vermbpanl, kMainPowerTraceBox, ui::ATTR_LABEL_TEXT), s.unit);
        EXPECT_EQ(text(plotgraphpanl, kPrintPowerUnit), s.unit);
        EXPECT_EQ(graph(plotgraphpanl, kPrintGraph).axes[ui::AXIS_RIGHT_Y].name, s.unit);
        EXPECT_EQ(graph(vermbpanl, kMainGraph).axes[ui::AXIS_RIGHT_Y].name, s.unit);
        expectMaxima(kMainPowerMeter, kMainPowerSetpoint, ui::AXIS_RIGHT_Y, s.max);
        expectColours(kMainPowerMeter, kMainPowerSetpoint, s);
    }

    void expectMaxima(int meter, int indicator, int axis, double max) {
        EXPECT_DOUBLE_EQ(attrNum(vermbpanl, meter, ui::ATTR_MAX_VALUE), max);
        EXPECT_DOUBLE_EQ(attrNum(vermbpanl, indicator, ui::ATTR_MAX_VALUE), max);
        for (auto [panel, g] : {std::pair{vermbpanl, kMainGraph}, {plotgraphpanl, kPrintGraph}}) {
            // The starting values of -1 differ from what is expected, so a query that fills in
            // nothing cannot pass.
            int mode = -1;
            double lo = -1, hi = -1;
            ui::getAxisScalingMode(panel, g, axis, mode, lo, hi);
            // The axis must be fixed at 0 to the maximum of the meter, not scaled to the curve, so
            // that graph and meter share one range.
            EXPECT_EQ(mode, ui::SCALE_MANUAL);
            EXPECT_EQ(lo, 0.0);
            EXPECT_DOUBLE_EQ(hi, max);
        }
    }

    void expectColours(int meter, int indicator, const Shown& s) {
        EXPECT_EQ(attr(vermbpanl, s.ownButton, ui::ATTR_CMD_BUTTON_COLOR), s.colour);
        EXPECT_EQ(attr(vermbpanl, s.otherButton, ui::ATTR_CMD_BUTTON_COLOR), kGrey);
        EXPECT_EQ(attr(vermbpanl, indicator, ui::ATTR_COLOR), s.colour);
        EXPECT_EQ(attr(vermbpanl, meter, ui::ATTR_LABEL_COLOR), s.colour);
    }

    // The torque and power values of the plotted curve on both graphs.
    void expectPlotted(const std::vector<double>& torque, const std::vector<double>& power) {
        // Each graph has its own pair of handles, so a curve must be looked up with the handle of
        // the graph it was drawn on. The comparison is exact: it suits values that were plotted
        // without conversion.
        EXPECT_EQ(plotY(vermbpanl, kMainGraph, PlotHandleLeftY), torque);
        EXPECT_EQ(plotY(plotgraphpanl, kPrintGraph, Print_PlotHandleLeftY), torque);
        EXPECT_EQ(plotY(vermbpanl, kMainGraph, PlotHandleRightY), power);
        EXPECT_EQ(plotY(plotgraphpanl, kPrintGraph, Print_PlotHandleRightY), power);
    }

    // Returns a copy, which keeps the figures from before a button press while AutoTest itself is
    // converted in place.
    std::vector<double> column(double TestPoint::*field, double factor = 1.0) {
        std::vector<double> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(AutoTest[i].*field * factor);
        return v;
    }
};

TEST_F(UnitButtons, RoundTripGivesBackTheCurveLabelsAndMaxima) {
    FillFivePoints();
    const std::vector<double> torque = column(&TestPoint::Torque);
    const std::vector<double> dinTorque = column(&TestPoint::DinTorque);
    const std::vector<double> power = column(&TestPoint::Power);
    const std::vector<double> dinPower = column(&TestPoint::DinPower);
    // No correction standard is set in this test, so the uncorrected columns are the ones drawn.
    PlotAutoTestCurve(5);
    expectPlotted(torque, power);

    press(vermbpanl, kMainFtLbsButton);
    EXPECT_DOUBLE_EQ(NM_TO_FTLBS_Factor, kFtLbsPerNm);
    EXPECT_EQ(Calculate_Torque_footPounds, 1);
    // The scale ends are round figures for each unit and not converted ones: 525 / 700 is 0.75,
    // which is not the exact ratio of ft-lbs to Nm.
    expectTorqueScreen({"ft-lbs", 525.0, kMainFtLbsButton, kMainNmButton, kYellow});
    // The corrected torque is converted along with the plain one although only the plain one is on
    // the graph; otherwise the table would hold two units.
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(AutoTest[i].Torque, torque[i] * kFtLbsPerNm);
        EXPECT_DOUBLE_EQ(AutoTest[i].DinTorque, dinTorque[i] * kFtLbsPerNm);
        EXPECT_DOUBLE_EQ(plotY(vermbpanl, kMainGraph, PlotHandleLeftY)[i], torque[i] * kFtLbsPerNm);
    }

    press(vermbpanl, kMainNmButton);
    // Back in Nm the factor must be exactly 1, so that later values pass through unchanged.
    EXPECT_EQ(NM_TO_FTLBS_Factor, 1.0);
    EXPECT_EQ(Calculate_Torque_footPounds, 0);
    expectTorqueScreen({"Nm", 700.0, kMainNmButton, kMainFtLbsButton, kYellow});

    press(vermbpanl, kMainHpButton);
    EXPECT_DOUBLE_EQ(PK_to_HP_Factor, kHpPerKw);
    EXPECT_EQ(Calculate_kW_HP, 1);
    // Power changes colour with its unit, magenta for HP and red for kW, while torque stays yellow
    // in both.
    expectPowerScreen({"HP", 375.0, kMainHpButton, kMainKwButton, kMagenta});
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(AutoTest[i].DinPower, dinPower[i] * kHpPerKw);

    press(vermbpanl, kMainKwButton);
    EXPECT_EQ(PK_to_HP_Factor, 1.0);
    expectPowerScreen({"kW", 250.0, kMainKwButton, kMainHpButton, kRed});

    // Converting there and back can change the last bits of a double, so the comparison allows the
    // few units in the last place of EXPECT_DOUBLE_EQ.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(AutoTest[i].Torque, torque[i]);
        EXPECT_DOUBLE_EQ(AutoTest[i].DinTorque, dinTorque[i]);
        EXPECT_DOUBLE_EQ(AutoTest[i].Power, power[i]);
        EXPECT_DOUBLE_EQ(AutoTest[i].DinPower, dinPower[i]);
        EXPECT_DOUBLE_EQ(plotY(vermbpanl, kMainGraph, PlotHandleLeftY)[i], torque[i]);
        EXPECT_DOUBLE_EQ(plotY(plotgraphpanl, kPrintGraph, Print_PlotHandleRightY)[i], power[i]);
    }
}

TEST_F(UnitButtons, ShutDownStoresTheFactorsLastChosen) {
    // Supplies a configuration file in the test folder for the shutdown to store the factors in.
    ASSERT_TRUE(fs::copyFile("tolv.bck", "tolv.cfg"));
    press(vermbpanl, kMainFtLbsButton);
    press(vermbpanl, kMainHpButton);
    ExitVermbank(vermbpanl, kMainQuitButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    double nm = 0.0, kw = 0.0;
    ReadSingleSett("NM_TO_FTLBS_Factor", &nm);
    ReadSingleSett("PK_to_HP_Factor", &kw);
    // Compared exactly: the factors must come back from the text file with all their digits.
    EXPECT_EQ(nm, kFtLbsPerNm);
    EXPECT_EQ(kw, kHpPerKw);
}

TEST_F(UnitButtons, PressingTheActiveUnitAgainConvertsNothing) {
    FillFivePoints();
    const std::vector<double> torque = column(&TestPoint::Torque);
    PlotAutoTestCurve(5);
    press(vermbpanl, kMainFtLbsButton);
    // The second press finds ft-lbs already active. Converting again would multiply 120 Nm by the
    // factor twice, and the Nm button below would then undo only one of the two.
    press(vermbpanl, kMainFtLbsButton);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(AutoTest[i].Torque, torque[i] * kFtLbsPerNm);
    press(vermbpanl, kMainNmButton);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(AutoTest[i].Torque, torque[i]);
}

// With a correction standard the corrected columns are plotted; a unit change must redraw those
// and not put the uncorrected values in their place.
TEST_F(UnitButtons, ToggleRedrawsTheCorrectedColumnsThatWerePlotted) {
    // Chosen before plotting, because the plot decides which columns are drawn: with 1 the first
    // torque is 126 Nm instead of 120.
    CorFact = 1;
    FillFivePoints();
    const std::vector<double> dinTorque = column(&TestPoint::DinTorque);
    const std::vector<double> dinPower = column(&TestPoint::DinPower);
    PlotAutoTestCurve(5);
    expectPlotted(dinTorque, dinPower);

    press(vermbpanl, kMainFtLbsButton);
    press(vermbpanl, kMainHpButton);
    const auto t = plotY(vermbpanl, kMainGraph, PlotHandleLeftY);
    const auto p = plotY(plotgraphpanl, kPrintGraph, Print_PlotHandleRightY);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(t[i], dinTorque[i] * kFtLbsPerNm);
        EXPECT_DOUBLE_EQ(p[i], dinPower[i] * kHpPerKw);
        // The array behind the corrected torque must hold the same converted numbers as the curve
        // on the screen.
        EXPECT_DOUBLE_EQ(nmreadingcorr[i], t[i]);
    }
}

TEST_F(UnitButtons, StoredImperialUnitsApplyBeforeAnyCurveAndToTheNextTest) {
    // Start-up with ft-lbs and HP stored: the screen is labelled before any curve exists.
    NM_TO_FTLBS_Factor = kFtLbsPerNm;
    // The button callbacks are called directly, with no curve and no plot handles, and must still
    // set labels, maxima and colours.
    FTLBS_TOGGLE(vermbpanl, kMainFtLbsButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    PK_TOGGLE(vermbpanl, kMainHpButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    expectTorqueScreen({"ft-lbs", 525.0, kMainFtLbsButton, kMainNmButton, kYellow});
    expectPowerScreen({"HP", 375.0, kMainHpButton, kMainKwButton, kMagenta});

    FillFivePoints();
    // Copied while the table is still in Nm, so that the converted curve can be checked against
    // it.
    const std::vector<double> torque = column(&TestPoint::Torque);
    PlotAutoTestCurve(5);
    EXPECT_EQ(Calculate_Torque_footPounds, 1);
    EXPECT_EQ(Calculate_kW_HP, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(plotY(vermbpanl, kMainGraph, PlotHandleLeftY)[i], torque[i] * kFtLbsPerNm);

    // The curve is erased, Nm chosen with no curve on the graph, and a new test plotted in Nm:
    // the next ft-lbs press must convert that test, whatever the erased one left behind.
    PlotHandleLeftY = PlotHandleRightY = Print_PlotHandleLeftY = Print_PlotHandleRightY = 0;
    // A handle of 0 stands for no curve, so this press changes the unit without one to redraw.
    press(vermbpanl, kMainNmButton);
    FillFivePoints();
    PlotAutoTestCurve(5);
    // Plotting in Nm has to leave the flag at 0. A 1 left by the erased curve would mark the new
    // Nm values as ft-lbs already.
    EXPECT_EQ(Calculate_Torque_footPounds, 0);
    press(vermbpanl, kMainFtLbsButton);
    // The copy made earlier still applies, since both tests were filled with the same figures.
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(plotY(vermbpanl, kMainGraph, PlotHandleLeftY)[i], torque[i] * kFtLbsPerNm);
}

// ---- plotting a finished test ----

class PlotCurve : public ModesFixture {};

TEST_F(PlotCurve, PlotsTorqueLeftInYellowAndPowerRightInRedOnBothGraphs) {
    FillFivePoints();
    PlotAutoTestCurve(5);
    EXPECT_EQ(ArrayEnd, 5);
    EXPECT_EQ(HasAutoTestInfo, 1);
    for (auto [panel, g, left, right] :
         {std::tuple{vermbpanl, kMainGraph, PlotHandleLeftY.load(), PlotHandleRightY.load()},
          {plotgraphpanl, kPrintGraph, Print_PlotHandleLeftY.load(),
           Print_PlotHandleRightY.load()}}) {
        // Without a valid handle the attribute queries below would have no plot to ask about, so
        // the test stops here.
        ASSERT_GT(left, 0);
        ASSERT_GT(right, 0);
        int colour = 0, axis = 0;
        ui::getPlotAttribute(panel, g, left, ui::ATTR_PLOT_COLOR, colour);
        ui::getPlotAttribute(panel, g, left, ui::ATTR_PLOT_YAXIS, axis);
        EXPECT_EQ(colour, kYellow);
        EXPECT_EQ(axis, ui::AXIS_LEFT_Y);
        ui::getPlotAttribute(panel, g, right, ui::ATTR_PLOT_COLOR, colour);
        ui::getPlotAttribute(panel, g, right, ui::ATTR_PLOT_YAXIS, axis);
        EXPECT_EQ(colour, kRed);
        EXPECT_EQ(axis, ui::AXIS_RIGHT_Y);
        std::vector<double> x, y;
        ui::getPlotData(panel, g, left, x, y);
        // The horizontal values are the revolutions of the points.
        EXPECT_EQ(x, (std::vector<double>{2000, 2500, 3000, 3500, 4000}));
    }
}

TEST_F(PlotCurve, DescriptionCarriesTheCaptionOfTheLastTestOnly) {
    struct Case {
        int corFact;
        const char* caption;
    };
    // Only standard 1 shows the 1.05 that the points carry; 0 and 2 give 1.00.
    const Case cases[] = {{0, " DIN CF:1.00"}, {1, " DIN CF:1.05"}, {2, " DIN CF:1.00"}};
    // Set once, outside the loop: each plot has to replace the caption of the one before, or the
    // second line would end in both 1.00 and 1.05.
    ui::setCtrlVal(vermbpanl, kMainDescription, "03-05-2024");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corFact);
        CorFact = c.corFact;
        FillFivePoints();
        PlotAutoTestCurve(5);
        const std::string expected = std::string("03-05-2024") + c.caption;
        EXPECT_EQ(text(vermbpanl, kMainDescription), expected);
        EXPECT_EQ(text(plotgraphpanl, kPrintDescription), expected);
    }

    // A line at the limit stays within it.
    ui::setCtrlVal(vermbpanl, kMainDescription, std::string(300, 'x'));
    // CorFact is still 2 from the last case, hence the 1.00 expected below.
    FillFivePoints();
    PlotAutoTestCurve(5);
    const std::string line = text(vermbpanl, kMainDescription);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(kDescriptionMax));
    // The caption is 12 characters long and must survive whole, so it is the typed text that gets
    // cut to make room.
    EXPECT_EQ(line.substr(line.size() - 12), " DIN CF:1.00");
}

TEST_F(PlotCurve, EmptyAndFullTests) {
    PlotAutoTestCurve(0);
    EXPECT_EQ(ArrayEnd, 0);
    EXPECT_EQ(PlotHandleLeftY, 0);
    // A test without points adds no plot at all, not even an empty one.
    EXPECT_EQ(graph(vermbpanl, kMainGraph).plots.size(), 0u);

    for (int i = 0; i < kAutoTestPoints; ++i) {
        AutoTest[i].Revolutions = 1000.0 + i;
        AutoTest[i].Torque = 100.0;
    }
    // The count is limited to the size of the table, so nothing beyond its last point is read.
    PlotAutoTestCurve(kAutoTestPoints + 50); // more than the table holds
    EXPECT_EQ(ArrayEnd, kAutoTestPoints);
    const auto y = plotY(vermbpanl, kMainGraph, PlotHandleLeftY);
    ASSERT_EQ(y.size(), static_cast<std::size_t>(kAutoTestPoints));
    EXPECT_EQ(y.back(), 100.0);
}

} // namespace
