// The energy-balance calculator on logs of known contents, its two pies, and the pieces of the
// recorder's log: names, header and the reader's limits.

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "analysis/EnergyPie.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// What one line of a log holds, in the recorder's columns.
struct LogRow {
    // The members stand in the order of the file's filled columns, because KnownRun and the tests
    // fill a row by position: LogRow{1000, 100, 3000} is fuel, torque and speed, with the rest 0.
    // Moving a member changes those rows without a compile error.
    double fuel = 0, torque = 0, rpm = 0, radIn = 0, radOut = 0, coolantFlow = 0, airFlow = 0,
           intake = 0, fuelTemp = 0, exhaust = 0, exhaustPress = 0;
};

// Each blank between semicolons is an empty column that keeps later values in place, so a line has
// 20 columns: fuel is column 1 counted from 0, speed 5, exhaust temperature 17. Values are cut to
// one decimal, so test data needs steps of at least 0.1 to survive the file.
std::string Line(int second, const LogRow& r) {
    return conv::format(
        "%d;%.1f; ; ;%.1f;%.1f; ;%.1f;%.1f; ;%.1f; ; ;%.1f;%.1f; ;%.1f;%.1f; ;%.1f;", second,
        r.fuel, r.torque, r.rpm, r.radIn, r.radOut, r.coolantFlow, r.airFlow, r.intake, r.fuelTemp,
        r.exhaust, r.exhaustPress);
}

std::string Log(const std::vector<LogRow>& rows) {
    // The header comes without a final line end, so one is added here; without it the first data
    // line would run on from the units line.
    std::string text = EnergyLogHeader(5, 3, 2024, "14:07:09") + "\r\n";
    // The row's index is its time in seconds, so n rows span n - 1 seconds.
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += Line(static_cast<int>(i), rows[i]) + "\r\n";
    return text;
}

// 61 lines: 120 g burnt in 60 s. The last line's other values are far off: the means and the
// largest coolant flow take only the first 60 lines.
std::vector<LogRow> KnownRun() {
    std::vector<LogRow> rows;
    for (int i = 0; i <= 60; ++i) {
        // Fuel falls 2 g a line, from 2000 g at second 0 to 1882 g at second 59.
        LogRow r{2000.0 - 2.0 * i, 100.0, 3000.0, 90.0, 85.0, 30.0, 360.0, 25.0, 30.0, 250.0, 80.0};
        if (i % 2 == 1) r.rpm = 2990.0, r.torque = 101.0; // means of 2995 rpm, 100.5 Nm
        // Only the fuel goes on in step here: 2000 - 2 * 60 = 1880. If the calculator took this
        // line into its means, the 9000 rpm alone would lift the mean speed from 2995 to about
        // 3093.
        if (i == 60) r = {1880.0, 900.0, 9000.0, 150.0, 20.0, 90.0, 3600.0, 99.0, 99.0, 999.0, 0.0};
        rows.push_back(r);
    }
    return rows;
}

// Opens a fresh calculator panel for each test. The panel table and the calculator's results are
// globals that outlive a test, so they are reset on both sides of it, and the base class is set up
// first and torn down last.
class EnergyCalculator : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetEnergyCalc();
        RegisterEnergyCalcCallbacks();
        ENRGY_CALCULATOR(0, 0, nullptr, 0);
        calc = Panel[PanelEnergyCalculator];
        ASSERT_GT(calc, 0);
    }
    void TearDown() override {
        ResetEnergyCalc();
        ResetLanguageChoice();
        SetPanelSlot(PanelEnergyCalculator, 0);
        UiTest::TearDown();
    }

    // Keeps the canvas's own drawing order, which the tests rely on when they match slice i or
    // legend entry i to share i.
    std::vector<ui::read::CanvasCommand> drawn(int canvas, ui::read::CanvasCommand::Op op) {
        std::vector<ui::read::CanvasCommand> out;
        for (const auto& c : ui::read::canvas(calc, canvas).commands)
            if (c.op == op) out.push_back(c);
        return out;
    }

    int calc = 0;
};

TEST_F(EnergyCalculator, SplitsTheChemicalPowerOfAKnownLog) {
    writeFile("Energy/known.csv", Log(KnownRun()));
    ASSERT_EQ(ReadEnergyLogFile(path("Energy/known.csv").c_str()), 0);
    EXPECT_TRUE(messages().empty());

    // The balance worked out here from the rules, with the panel's delivered properties.
    const double lhv = 42.7, cpAir = 1.005, cFuel = 2.0, cpExhaust = 1.1;
    const double n = 60.0;
    // 120 g over 60 s is 2 g/s, and at 42.7 kJ/g that makes 85.4 kW of chemical power. There are
    // 61 lines but 60 intervals, hence the division by 60.
    const double rate = (2000.0 - 1880.0) / n; // g/s
    const double chemical = rate * lhv;
    // Torque times angular speed in kW: 100.5 Nm at 2995 rpm gives about 31.52 kW.
    const double effective = 100.5 * 2995.0 * std::numbers::pi / 30000.0;
    // 30 a minute becomes 0.5 a second, times 1.014 is the mass flow of 0.507 checked below; with
    // 5 degrees of difference this comes to about 10.06 kW.
    const double coolant = (90.0 - 85.0) * (30.0 / 60.0 * 1.014) * 3.97;
    const double fuel = rate / 1000.0, air = 360.0 / 3600.0;
    // Heat leaving with the exhaust less what fuel and air brought in, with temperatures in
    // kelvin: about 58.70 - 1.21 - 29.96 = 27.52 kW.
    const double exhaust = cpExhaust * (air + fuel) * (250.0 + 273.15) -
                           cFuel * fuel * (30.0 + 273.15) - cpAir * air * (25.0 + 273.15);
    const double others = chemical - exhaust - coolant - effective;

    EXPECT_EQ(num(calc, kEcMeasTime), 60.0);
    EXPECT_NEAR(num(calc, kEcFuelRate), 2.0, 1e-9);
    EXPECT_NEAR(num(calc, kEcChemical), 85.4, 1e-9);
    EXPECT_NEAR(num(calc, kEcMeanRpm), 2995.0, 1e-9);
    EXPECT_NEAR(num(calc, kEcEffective), effective, 1e-9);
    EXPECT_NEAR(num(calc, kEcCoolant), coolant, 1e-9);
    EXPECT_NEAR(Calc.CoolantPower, 10.06, 0.005);
    EXPECT_NEAR(CC.CoolantMassFlow, 0.507, 1e-9);
    EXPECT_NEAR(num(calc, kEcAfr), air / fuel, 1e-9);
    EXPECT_NEAR(num(calc, kEcExhaust), exhaust, 1e-9);
    EXPECT_NEAR(num(calc, kEcOthers), others, 1e-9);

    // Shares are cut to whole percents, not rounded: 36.9 gives 36, 11.8 gives 11 and 32.2 gives
    // 32. The last legend entry takes the remainder, 100 - 79 = 21, although the others' own power
    // is only about 19 percent, so the four labels add up to 100.
    const int p1 = static_cast<int>(effective / chemical * 100.0);
    const int p2 = static_cast<int>(coolant / chemical * 100.0);
    const int p3 = static_cast<int>(exhaust / chemical * 100.0);
    ASSERT_GT(ChemicalPieCanvas(), 0);
    const auto slices = drawn(ChemicalPieCanvas(), ui::read::CanvasCommand::Poly);
    const auto legend = drawn(ChemicalPieCanvas(), ui::read::CanvasCommand::Text);
    ASSERT_EQ(slices.size(), 4u);
    ASSERT_EQ(legend.size(), 4u);
    const int colours[4] = {0x0000FF, 0xFF0000, 0xFFFF00, 0xC0C0C0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slices[i].fillColor, colours[i]) << i;
    EXPECT_EQ(legend[0].text, conv::format("Effective (%d%%)", p1));
    EXPECT_EQ(legend[1].text, conv::format("Coolant (%d%%)", p2));
    EXPECT_EQ(legend[2].text, conv::format("Exhaust (%d%%)", p3));
    EXPECT_EQ(legend[3].text, conv::format("Others (%d%%)", 100 - p1 - p2 - p3));
    EXPECT_EQ(attrText(calc, ChemicalPieCanvas(), ui::ATTR_LABEL_TEXT), "CHEMICAL POWER PIE CHART");

    // The reference power's pie: none for 0, the effective share of it otherwise.
    commit(calc, kEcRefPower, 0.0);
    EXPECT_EQ(MechanicalPieCanvas(), 0);
    commit(calc, kEcRefPower, 50.0);
    ASSERT_GT(MechanicalPieCanvas(), 0);
    // About 31.52 of 50 kW is 63 percent after cutting, which leaves 37 for the losses.
    const int p = static_cast<int>(effective / 50.0 * 100.0);
    EXPECT_EQ(num(calc, kEcEfficiency), p);
    const auto mech = drawn(MechanicalPieCanvas(), ui::read::CanvasCommand::Text);
    ASSERT_EQ(mech.size(), 2u);
    EXPECT_EQ(mech[0].text, conv::format("Effective power (%d%%)", p));
    EXPECT_EQ(mech[1].text, conv::format("Mechnical losses (%d%%)", 100 - p));
}

// The pies' captions come from the language file; a pie on the screen when the language changes
// is drawn again in the new one, with the same shares.
TEST_F(EnergyCalculator, PieCaptionsFollowTheLanguage) {
    // The language is chosen before the log is read, so the first pies are already drawn with
    // German captions; the later switch to French tests the redrawing of pies that are on the
    // screen.
    ASSERT_TRUE(WriteLanguageSett("lbs\\Duits.lbs"));
    BenamingenEnergyCalculator();
    writeFile("Energy/known.csv", Log(KnownRun()));
    ASSERT_EQ(ReadEnergyLogFile(path("Energy/known.csv").c_str()), 0);
    commit(calc, kEcRefPower, 50.0);
    // The effective power has two different percentages: p is its share of the chemical power, m
    // its share of the 50 kW reference. Each pie must keep its own when it is redrawn.
    const int p = Calc.Share[0];
    const int m = static_cast<int>(Calc.EffectivePower / 50.0 * 100.0);
    // Entry 0 is the canvas's caption and the legend follows from 1, so the mechanical pie's
    // losses are at index 2. Callers ask for the canvas afresh each time, as a redrawn pie may
    // have another handle.
    auto texts = [&](int canvas) {
        std::vector<std::string> out = {attrText(calc, canvas, ui::ATTR_LABEL_TEXT)};
        for (const auto& c : drawn(canvas, ui::read::CanvasCommand::Text))
            out.push_back(c.text);
        return out;
    };
    EXPECT_EQ(texts(ChemicalPieCanvas())[0], "AUFTEILUNG DER CHEMISCHEN LEISTUNG");
    EXPECT_EQ(texts(ChemicalPieCanvas())[1], conv::format("Nutzleistung (%d%%)", p));
    EXPECT_EQ(texts(MechanicalPieCanvas())[2], conv::format("Mech. Verluste (%d%%)", 100 - m));

    ASSERT_TRUE(WriteLanguageSett("lbs\\Frans.lbs"));
    BenamingenEnergyCalculator();
    EXPECT_EQ(title(calc), "Calcul du bilan \xE9nerg\xE9tique");
    const std::vector<std::string> chem = texts(ChemicalPieCanvas());
    ASSERT_EQ(chem.size(), 5u);
    EXPECT_EQ(chem[0], "R\xC9PARTITION DE LA PUISSANCE CHIMIQUE");
    EXPECT_EQ(chem[1], conv::format("Puissance utile (%d%%)", p));
    EXPECT_EQ(chem[4], conv::format("Autres (%d%%)", Calc.Share[3]));
    // The literals are split after \xC9 and \xE9 because a hex escape takes in every hex digit
    // that follows, and the next letters, C and c, are such digits.
    EXPECT_EQ(texts(MechanicalPieCanvas()),
              (std::vector<std::string>{"R\xC9PARTITION DE LA PUISSANCE M\xC9"
                                        "CANIQUE",
                                        conv::format("Puissance utile (%d%%)", m),
                                        conv::format("Pertes m\xE9"
                                                     "caniques (%d%%)",
                                                     100 - m)}));
}

// The log is held whole, however long the recording: the fuel used runs from the first line to
// the last.
TEST_F(EnergyCalculator, ReadsLogsOfAnyLength) {
    for (const int lines : {501, 50000}) {
        SCOPED_TRACE(lines);
        std::vector<LogRow> rows(lines, LogRow{0, 100, 3000, 90, 85, 30, 360, 25, 30, 250, 80});
        // Half a gram a line survives the file's single decimal exactly, and even 50000 lines
        // leave the weight positive, at 75000.5 g.
        for (int i = 0; i < lines; ++i)
            rows[i].fuel = 100000.0 - 0.5 * i;
        writeFile("Energy/long.csv", Log(rows));
        ASSERT_EQ(ReadEnergyLogFile(path("Energy/long.csv").c_str()), 0);
        // Count is the index of the last line, not the number of lines: 500 for 501 lines, as it
        // is 60 for the known run.
        EXPECT_EQ(Var.Count, lines - 1);
        EXPECT_EQ(Var.TimeSec.back(), lines - 1);
        EXPECT_NEAR(Calc.FuelUsed, 0.5 * (lines - 1), 1e-6);
        EXPECT_NEAR(num(calc, kEcFuelRate), 0.5, 1e-9);
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(EnergyCalculator, EmptyOrLineLessLogsAreToldAndKeepThePreviousData) {
    writeFile("Energy/known.csv", Log(KnownRun()));
    ASSERT_EQ(ReadEnergyLogFile(path("Energy/known.csv").c_str()), 0);
    writeFile("Energy/empty.csv", "");
    EXPECT_EQ(ReadEnergyLogFile(path("Energy/empty.csv").c_str()), -1);
    EXPECT_EQ(ReadEnergyLogFile(path("Energy/absent.csv").c_str()), -1);
    // Both failed reads left the known run's 60 in place.
    EXPECT_EQ(Var.Count, 60);
    // A single line spans no time, so no rate can come from it. The read still returns 0, and only
    // the message tells the operator; -1 is for a file with nothing to read.
    writeFile("Energy/one.csv", Log({LogRow{}}));
    EXPECT_EQ(ReadEnergyLogFile(path("Energy/one.csv").c_str()), 0);
    // No fuel burnt: no shares to draw (they would divide by nothing).
    writeFile("Energy/nofuel.csv", Log({LogRow{1000, 100, 3000}, LogRow{1000, 100, 3000}}));
    EXPECT_EQ(ReadEnergyLogFile(path("Energy/nofuel.csv").c_str()), 0);
    // The known run's pie must be gone as well, or it would pass for the result of this log.
    EXPECT_EQ(ChemicalPieCanvas(), 0);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].text, "no fuel used in this log!");
    EXPECT_EQ(shown[0].text, "empty file!");
    EXPECT_EQ(shown[1].text, "empty file!");
    EXPECT_EQ(shown[2].text, "no valid data found!");
    EXPECT_EQ(shown[2].title, "Error");
}

TEST_F(EnergyCalculator, APieLeavesOutNegativeSharesAndRefusesMoreThanAWhole) {
    const int colours[4] = {1, 2, 3, 4};
    const char* labels[4] = {"a", "b", "c", "d"};
    // The signed shares add up to 100, but the three that are drawn add up to 105. The pie is
    // accepted all the same, and its last slice must still stop at the starting point.
    const int withNegative[4] = {36, 11, -5, 58};
    const int canvas =
        CreatePie(calc, 40, 20, 200, 200, "t", 4, withNegative, colours, labels, true);
    ASSERT_GT(canvas, 0);
    const auto slices = drawn(canvas, ui::read::CanvasCommand::Poly);
    ASSERT_EQ(slices.size(), 3u);
    // A share that is left out takes its colour with it: the third slice drawn has the fourth
    // colour.
    EXPECT_EQ(slices[2].fillColor, 4);
    // The last slice ends where the first began: at the left of the centre.
    EXPECT_EQ(slices[2].points.back().x, 0);
    EXPECT_EQ(slices[2].points.back().y, 100);

    const int tooMuch[2] = {60, 50};
    // A refused pie, here 60 + 50 = 110, must leave no half-made canvas on the panel, so the
    // controls are counted before and after.
    const std::size_t before = ui::read::panel(calc).controls.size();
    EXPECT_EQ(CreatePie(calc, 40, 20, 200, 200, "t", 2, tooMuch, colours, labels, true),
              kPieTooFull);
    EXPECT_EQ(ui::read::panel(calc).controls.size(), before);
}

TEST(EnergyPie, ASliceStartsAtTheLeftAndTurnsClockwiseThroughTheTop) {
    // GetArcPoints takes the start angle by reference and moves it on by the sweep, so successive
    // calls lay slices end to end.
    double angle = 0.0;
    const auto quarter = GetArcPoints(100, angle, std::numbers::pi / 2);
    ASSERT_GE(quarter.size(), 3u);
    // Point 0 is the centre and point 1 the start of the arc; y grows downwards, so the top of a
    // pie of radius 100 is (100, 0).
    EXPECT_EQ(quarter[0].x, 100);
    EXPECT_EQ(quarter[0].y, 100);
    EXPECT_EQ(quarter[1].x, 0);
    EXPECT_EQ(quarter[1].y, 100);
    EXPECT_EQ(quarter.back().x, 100);
    EXPECT_EQ(quarter.back().y, 0);
    EXPECT_DOUBLE_EQ(angle, std::numbers::pi / 2);
    for (const ui::Point& p : quarter) {
        EXPECT_LE(p.x, 100);
        EXPECT_LE(p.y, 100);
    }
    double none = 0.0;
    EXPECT_EQ(GetArcPoints(0, none, 1.0).size(), 2u); // a pie of no size still ends
}

TEST(EnergyLog, NamesPathsAndHeader) {
    EXPECT_EQ(ProposedEnergyLogName(2500.0, 45.7), "EnergyBal 2500RPM 45%Throttle");
    EXPECT_EQ(EnergyLogPath("Energy/run"), "Energy/run.csv");
    // A name that already holds .csv gets no second one, even where it does not end in it.
    EXPECT_EQ(EnergyLogPath("Energy/run.csv.old"), "Energy/run.csv.old");

    const std::string header = EnergyLogHeader(5, 3, 2024, "14:07:09");
    std::vector<std::string> lines;
    for (std::size_t at = 0;;) {
        const std::size_t end = header.find("\r\n", at);
        // On the last piece end is npos, and substr then stops at the end of the string; the piece
        // is stored before the loop ends, so a last line without a line end counts too.
        lines.push_back(header.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[3], "Date:;5 March 2024");
    EXPECT_EQ(lines[4], "Time:;14:07:09");
    // Twenty semicolons, as many as a data line has, keep the titles above their columns.
    EXPECT_EQ(std::count(lines[11].begin(), lines[11].end(), ';'), 20);
    EXPECT_NE(lines[12].find("(\xB0"
                             "C);"),
              std::string::npos);
}

} // namespace
