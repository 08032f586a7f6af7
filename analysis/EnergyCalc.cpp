// The energy-balance calculator with its pies, and the energy-flow diagram.

#include "analysis/EnergyCalc.h"

#include "analysis/EnergyPie.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/files/tablereader.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

// Reads an energy log back, splits the fuel's power into shaft, coolant, exhaust and the rest, and
// shows the result as pies. ReadEnergyLogFile fills Var and calls PIE_CHART_CHEM, which has
// Calculations take the constants from the panel into CC, compute Calc and hand the shares to the
// pie. The mechanical pie reuses Calc's effective power, so a log should have been worked through
// first. The calculator must be open for all this, because inputs and results live in its
// controls. The energy-flow diagram stands apart, with a panel of its own and fixed proportions.
EnergyLogData Var;
EnergyCalcInputs CC;
EnergyCalcResults Calc;
int EnergyFlowPnl = 0;

namespace {

constexpr const char* kPanelFile = "vermb3.uir";
constexpr int kBlue = 0x0000FF, kRed = 0xFF0000, kYellow = 0xFFFF00, kGrey = 0xC0C0C0,
              kMagenta = 0xFF00FF;

// One pie: where it goes (its placeholder on the calculator), what it shows, and the canvas it
// was last drawn on.
struct PieData {
    int placeholder = 0;
    int top = 0, left = 0, width = 0, height = 0;
    std::string title;
    int count = 0;
    // Whole percentages; the entries from count on are unused.
    int values[4] = {};
    int colours[4] = {};
    std::string labels[4];
    // The canvas control's id, or 0 while nothing is drawn. It is valid only as long as the
    // calculator's panel exists.
    int drawn = 0;
};
PieData chemPie, mechPie;
int pieMenuBar = 0;

// The pies' captions; the labeller puts them in the chosen language.
struct PieTexts {
    std::string chemTitle = "CHEMICAL POWER PIE CHART";
    std::string mechTitle = "MECHINCAL POWER PIE CHART";
    std::string chem[4] = {"Effective", "Coolant", "Exhaust", "Others"};
    std::string mech[2] = {"Effective power", "Mechnical losses"};
};
PieTexts pieTexts;

// Count must be set before the call: the mechanical pie has just two captions, and a larger count
// would read past them. With a count of 0 only the title is set.
void NamePie(PieData& pie, bool chemical) {
    pie.title = chemical ? pieTexts.chemTitle : pieTexts.mechTitle;
    for (int i = 0; i < pie.count; ++i)
        pie.labels[i] = chemical ? pieTexts.chem[i] : pieTexts.mech[i];
}

int Calculator() {
    return Panel[PanelEnergyCalculator];
}

void Show(int ctrl, double value) {
    ui::setCtrlVal(Calculator(), ctrl, value);
}

// Columns of a data line (the first holds the measure time).
enum Column {
    kColTime = 0,
    kColFuelWeight = 1,
    kColTorque = 4,
    kColRpm = 5,
    kColRadIn = 7,
    kColRadOut = 8,
    kColCoolantFlow = 10,
    kColAirFlow = 13,
    kColIntakeAir = 14,
    kColFuelTemp = 16,
    kColExhaustTemp = 17,
    kColExhaustPress = 19
};

// Averages the first n entries, not the whole vector. n must be at least 1 and at most the
// vector's size; ComputeEnergyBalance makes sure of the lower bound by its early return.
double Mean(const std::vector<double>& v, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += v[i];
    return sum / n;
}

// The fraction is dropped: 12.9 of 40 is 32.25 and gives 32. The division is done in doubles, so a
// whole of 0 does not trap but gives infinity or NaN, and callers test for that case before
// drawing.
int Percent(double part, double whole) {
    return conv::toInt<int>(part / whole * 100.0);
}

void DrawPie(PieData& pie, int panel, ui::CtrlCallback onClick) {
    if (pie.drawn > 0) ui::discardCtrl(panel, pie.drawn);
    // Cleared before the new canvas is made, so a failed CreatePie leaves no id of a discarded
    // control behind.
    pie.drawn = 0;
    // Four pointers whatever the count; unused ones point to empty strings. They point into
    // pie.labels, which must not change during the call.
    const char* labels[4];
    for (int i = 0; i < 4; ++i)
        labels[i] = pie.labels[i].c_str();
    const int canvas = CreatePie(panel, pie.top, pie.left, pie.width, pie.height, pie.title.c_str(),
                                 pie.count, pie.values, pie.colours, labels, true);
    if (canvas < 0) return;
    pie.drawn = canvas;
    // A redrawn pie is a new control, so its click handler has to be installed again.
    ui::installCtrlCallback(panel, canvas, onClick, nullptr);
}

// Which pie the mouse is over: the upper one down to 200 pixels below its top.
const PieData& PieUnderMouse(int panel) {
    // With the upper pie's top at 100, y = 299 picks the chemical pie and y = 300 the mechanical
    // one. x plays no part. SAVE_CHART and COPY_CLIP ask when their menu item runs, so the mouse
    // position at that moment decides.
    int x = 0, y = 0;
    ui::getRelativeMouseState(panel, 0, x, y);
    return y - chemPie.top < 200 ? chemPie : mechPie;
}

int PopupPieMenu(int panel, int event, int y, int x) {
    if (event != ui::EVENT_RIGHT_CLICK || pieMenuBar <= 0) return 0;
    ui::runPopupMenu(pieMenuBar, kPieMenu, panel, y, x);
    return 0;
}

} // namespace

// ---- reading and computing ----

int ReadEnergyLog(const char* path, EnergyLogData& out) {
    // A missing, empty or unopenable file gives -1 and leaves out as it was, because the rows are
    // gathered in a local log and moved over at the end.
    std::uint64_t bytes = 0;
    if (!fs::fileSize(path, bytes) || bytes == 0) return -1;
    fs::TableReader reader;
    if (!reader.open(path)) return -1;
    EnergyLogData log;
    auto column = [&](std::vector<double>& v, int c) { v.push_back(reader.number(c)); };
    while (reader.next() == fs::Row::Ok) {
        const std::string_view first = reader.field(kColTime);
        // Keeps the lines that begin with a digit: "0;5000.0;" is data, while "Date:", "(sec)" and
        // blank lines are passed over. This skips the header without counting its lines.
        if (first.empty() || !std::isdigit(static_cast<unsigned char>(first[0]))) continue;
        // Each kept line adds one entry to every vector, so they stay equally long and one index
        // serves them all.
        log.TimeSec.push_back(conv::toInt<int>(reader.number(kColTime)));
        column(log.FuelWeightG, kColFuelWeight);
        column(log.TorqueNm, kColTorque);
        column(log.RpmLog, kColRpm);
        column(log.RadInC, kColRadIn);
        column(log.RadOutC, kColRadOut);
        column(log.CoolantFlowLpm, kColCoolantFlow);
        column(log.AirFlowKgh, kColAirFlow);
        column(log.IntakeAirC, kColIntakeAir);
        column(log.FuelTempC, kColFuelTemp);
        column(log.ExhaustTempC, kColExhaustTemp);
        column(log.ExhaustPressMbar, kColExhaustPress);
    }
    // Counts the one-second steps between lines, not the lines: 61 lines give 60, a single line
    // gives 0 and a file with a header alone gives -1. For a count of 0 or more, index Count is
    // the last line. The function still returns 0 for the short cases; callers must test Count.
    log.Count = static_cast<int>(log.TimeSec.size()) - 1;
    out = std::move(log);
    return 0;
}

void ComputeEnergyBalance(const EnergyLogData& log, EnergyCalcInputs& cc, EnergyCalcResults& c) {
    const int n = log.Count;
    // Fewer than two lines span no time. Inputs and results then keep what they held before.
    if (n < 1) return;
    // Index n exists because Count is one less than the number of lines. From 5000 g down to 4880
    // g over 60 steps, 120 g are used at 2 g/s.
    c.FuelUsed = log.FuelWeightG[0] - log.FuelWeightG[n];
    cc.FuelRate = c.FuelUsed / n;
    // FuelRate is still in g/s here, and g/s times MJ/kg is kW: 2 g/s at 43 MJ/kg give 86 kW. This
    // has to stay ahead of the change to kg/s below.
    c.ChemicalPower = cc.FuelRate * cc.Lhv;
    // The means cover the first n lines; the last line serves just as the end weight.
    c.MeanRpm = Mean(log.RpmLog, n);
    c.MeanTorque = Mean(log.TorqueNm, n);
    // Torque times angular speed, in kW: 100 Nm at 3000 rpm give about 31.4 kW.
    c.EffectivePower = c.MeanTorque * c.MeanRpm * std::numbers::pi / 30000.0;

    const auto flows =
        std::minmax_element(log.CoolantFlowLpm.begin(), log.CoolantFlowLpm.begin() + n);
    c.MinCoolantFlow = *flows.first;
    c.MaxCoolantFlow = *flows.second;
    c.MaxCoolantFlowLps = c.MaxCoolantFlow / 60.0;
    // Built on the highest flow of the log, not the mean. 60 l/min is 1 l/s, and times kg/l that
    // is the mass flow in kg/s.
    cc.CoolantMassFlow = c.MaxCoolantFlowLps * cc.CoolantSpecificWeight;
    c.TempDiff.assign(n, 0.0);
    for (int i = 0; i < n; ++i)
        c.TempDiff[i] = log.RadInC[i] - log.RadOutC[i];
    c.MeanTempDiff = Mean(c.TempDiff, n);
    // Mean cooling of 8 °C at 1 kg/s with 4.18 kJ/kg K gives about 33.4 kW. Radiator inlet minus
    // outlet makes heat given off positive.
    c.CoolantPower = c.MeanTempDiff * cc.CoolantMassFlow * cc.CoolantSpecificHeat;

    // FuelRate changes its unit halfway through: the chemical power above needs g/s, the
    // enthalpies and the air-fuel ratio below need kg/s. A new call sets it afresh from the
    // weights, so the division does not pile up.
    cc.FuelRate /= 1000.0; // kg/s from here on
    c.MeanAirFlow = Mean(log.AirFlowKgh, n);
    cc.AirMassFlow = c.MeanAirFlow / 3600.0;
    // 104.4 kg/h of air is 0.029 kg/s; over 0.002 kg/s of fuel that is 14.5. With no fuel used the
    // division gives infinity or NaN, not a crash.
    c.AirFuelRatio = cc.AirMassFlow / cc.FuelRate;

    c.MeanIntakeAir = Mean(log.IntakeAirC, n);
    c.MeanFuelTemp = Mean(log.FuelTempC, n);
    c.MeanExhaustTemp = Mean(log.ExhaustTempC, n);
    // Enthalpies are taken from absolute zero, hence the 273.15. They mean something as a
    // difference, in ExhaustPower, and not one by one.
    c.AirEnthalpy = cc.CpAir * cc.AirMassFlow * (c.MeanIntakeAir + 273.15);
    c.FuelEnthalpy = cc.CFuel * cc.FuelRate * (c.MeanFuelTemp + 273.15);
    c.ExhaustEnthalpy =
        cc.CpExhaust * (cc.AirMassFlow + cc.FuelRate) * (c.MeanExhaustTemp + 273.15);
    // What the exhaust carries away beyond what fuel and air brought in. Its mass flow is the sum
    // of both, since what goes in must come out.
    c.ExhaustPower = c.ExhaustEnthalpy - c.FuelEnthalpy - c.AirEnthalpy;
    // The rest by subtraction, so errors of the three measured powers end up here too, and it can
    // turn negative.
    c.RemainingPower = c.ChemicalPower - c.ExhaustPower - c.CoolantPower - c.EffectivePower;

    // Whole shares that add up to 100: 30.9, 29.7 and 31.8 percent become 30, 29 and 31, and the
    // fourth takes 10. What truncation drops from the first three thus lands in the last.
    c.Share[0] = Percent(c.EffectivePower, c.ChemicalPower);
    c.Share[1] = Percent(c.CoolantPower, c.ChemicalPower);
    c.Share[2] = Percent(c.ExhaustPower, c.ChemicalPower);
    // In doubles: a share of a log without fuel burnt stands at the end of int's range.
    c.Share[3] = conv::toInt<int>(100.0 - c.Share[0] - c.Share[1] - c.Share[2]);
}

// ---- the calculator ----

int ENRGY_CALCULATOR(int, int, void*, int) {
    if (Calculator() == 0) {
        const int panel = ui::loadPanel(0, kPanelFile, kEnergyCalcPanelNumber);
        if (panel <= 0) return 0;
        ResizePanel(panel, 1);
        // Must come before BenamingenEnergyCalculator, which does nothing while the slot is empty.
        SetPanelSlot(PanelEnergyCalculator, panel);
        chemPie.drawn = mechPie.drawn = 0;
        // Loaded once and kept when the calculator closes; ResetEnergyCalc discards it.
        if (pieMenuBar <= 0) pieMenuBar = ui::loadMenuBar(0, kPanelFile, kPieMenuBar);
        BenamingenEnergyCalculator();
    }
    DisableMenubarEddyC(1);
    ui::displayPanel(Calculator());
    return 0;
}

void BenamingenEnergyCalculator() {
    const int panel = Calculator();
    if (panel == 0) return;
    const LanguageText texts[] = {
        LangBuffer("ECALC_PieChemTitle", pieTexts.chemTitle),
        LangBuffer("ECALC_PieMechTitle", pieTexts.mechTitle),
        LangBuffer("ECALC_PieEffective", pieTexts.chem[0]),
        LangBuffer("ECALC_PieCoolant", pieTexts.chem[1]),
        LangBuffer("ECALC_PieExhaust", pieTexts.chem[2]),
        LangBuffer("ECALC_PieOthers", pieTexts.chem[3]),
        LangBuffer("ECALC_PieEffPower", pieTexts.mech[0]),
        LangBuffer("ECALC_PieMechLoss", pieTexts.mech[1]),
    };
    // Has to run before the redraw below, because it fills pieTexts through the LangBuffer
    // entries. The redraw keeps the pies' values, so nothing is computed again.
    ApplyLanguageLabels(
        {.panels = {panel},
         .menuBars = pieMenuBar > 0 ? std::vector<int>{pieMenuBar} : std::vector<int>{},
         .more = texts});
    // A pie on the screen is drawn again with its captions in the new language.
    if (chemPie.drawn > 0) {
        NamePie(chemPie, true);
        DrawPie(chemPie, panel, SAVE_CHEM_AS_BMP);
    }
    if (mechPie.drawn > 0) {
        NamePie(mechPie, false);
        DrawPie(mechPie, panel, SAVE_MECH_AS_BMP);
    }
}

int CLOSE_ENERGY_CALC(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int panel = Calculator();
    SetPanelSlot(PanelEnergyCalculator, 0);
    ui::discardPanel(panel);
    // The canvases went with their panel. Old ids kept here would make the next DrawPie discard
    // controls that no longer belong to it.
    chemPie.drawn = mechPie.drawn = 0;
    DisableMenubarEddyC(0);
    return 0;
}

int LOAD_FILE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::FileSelectRequest request;
    request.startFolder = fs::join(fs::programFolder(), "energy");
    request.defaultName = "*.csv";
    request.typeList = "*.csv";
    request.title = "Open an energy log";
    request.mode = ui::FILE_LOAD;
    std::string path;
    // An accepted choice is loaded, computed and drawn in one go; a cancelled dialog changes
    // nothing.
    if (ui::fileSelectPopup(request, path) > 0 && path.size() > 1) ReadEnergyLogFile(path.c_str());
    return 0;
}

int ReadEnergyLogFile(const char* path) {
    // One message stands for a missing, an unreadable and an empty file. Var keeps the earlier
    // log, and the pies stay as they are.
    if (ReadEnergyLog(path, Var) != 0) {
        ui::messagePopup("Error", "empty file!");
        return -1;
    }
    const int panel = Calculator();
    ui::setCtrlVal(panel, kEcPath, path);
    ui::setCtrlAttribute(panel, kEcChemButton, ui::ATTR_DIMMED, 0);
    fs::DateTime t;
    // Shows the file's own date and time, not those in the log's header; if they cannot be had,
    // the fields keep their old contents.
    if (fs::fileDateTime(path, t)) {
        ui::setCtrlVal(panel, kEcFileDate, conv::format("%d-%d-%d", t.day, t.month, t.year));
        ui::setCtrlVal(panel, kEcFileTime, conv::format("%d:%d:%d", t.hour, t.minute, t.second));
    }
    // Called directly with a commit event, since the callback ignores other events. The return
    // value 0 says that the file was read, not that a pie could be drawn.
    PIE_CHART_CHEM(panel, kEcChemButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

int RING_FUEL(int panel, int control, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    double lhv = 0.0;
    ui::getCtrlVal(panel, control, lhv);
    // Copies the chosen fuel's heating value into the input field. The results follow when
    // Calculations next reads that field.
    ui::setCtrlVal(panel, kEcLhv, lhv);
    return 0;
}

int Calculations() {
    const int panel = Calculator();
    // Four constants are read from the panel afresh at each run, so edits take effect with the
    // next pie. The coolant's specific weight and heat are not read here and stay as CC holds
    // them.
    CC.Lhv = ui::ctrlNum(panel, kEcLhv);
    CC.CpAir = ui::ctrlNum(panel, kEcCpAir);
    CC.CFuel = ui::ctrlNum(panel, kEcCFuel);
    CC.CpExhaust = ui::ctrlNum(panel, kEcCpExhaust);
    ComputeEnergyBalance(Var, CC, Calc);
    Show(kEcMeasTime, Var.Count);
    // ComputeEnergyBalance leaves the rate in kg/s; the display wants g/s.
    Show(kEcFuelRate, CC.FuelRate * 1000.0);
    Show(kEcChemical, Calc.ChemicalPower);
    Show(kEcMeanRpm, Calc.MeanRpm);
    Show(kEcEffective, Calc.EffectivePower);
    Show(kEcCoolant, Calc.CoolantPower);
    Show(kEcAfr, Calc.AirFuelRatio);
    Show(kEcExhaust, Calc.ExhaustPower);
    Show(kEcOthers, Calc.RemainingPower);
    // InitPieChart empties the values, so it has to run before this and not between this and the
    // drawing.
    for (int i = 0; i < 4; ++i)
        chemPie.values[i] = Calc.Share[i];
    return 0;
}

int InitPieChart(int chemical) {
    PieData& pie = chemical ? chemPie : mechPie;
    // The canvas id must outlive the wipe, or DrawPie could not discard the old pie and the new
    // one would lie on top of it.
    const int saved = pie.drawn;
    pie = PieData{};
    pie.drawn = saved;
    pie.placeholder = chemical ? kEcChemCanvas : kEcMechCanvas;
    const int panel = Calculator();
    // Position and size come from the placeholder control at each call, so a resized panel is
    // followed.
    ui::getCtrlAttribute(panel, pie.placeholder, ui::ATTR_TOP, pie.top);
    ui::getCtrlAttribute(panel, pie.placeholder, ui::ATTR_LEFT, pie.left);
    ui::getCtrlAttribute(panel, pie.placeholder, ui::ATTR_WIDTH, pie.width);
    ui::getCtrlAttribute(panel, pie.placeholder, ui::ATTR_HEIGHT, pie.height);
    if (chemical) {
        pie.count = 4;
        const int colours[4] = {kBlue, kRed, kYellow, kGrey};
        for (int i = 0; i < 4; ++i)
            pie.colours[i] = colours[i];
    } else {
        pie.count = 2;
        pie.colours[0] = kBlue;
        pie.colours[1] = kMagenta;
    }
    NamePie(pie, chemical != 0);
    return 0;
}

int PIE_CHART_CHEM(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int panel = Calculator();
    ui::canvasClear(panel, kEcChemCanvas);
    InitPieChart(1);
    if (Var.Count < 1) {
        ui::messagePopup("Error", "no valid data found!");
        return 0;
    }
    // Between InitPieChart, which clears the pie, and DrawPie, which needs the shares stored here.
    Calculations();
    // Without fuel burnt there is nothing to share out.
    if (!(Calc.ChemicalPower > 0.0)) {
        // Takes the previous log's pie away, so it does not stand beside the new log's figures.
        // The negated test above also catches a weight that rose and a NaN.
        if (chemPie.drawn > 0) ui::discardCtrl(panel, chemPie.drawn);
        chemPie.drawn = 0;
        ui::messagePopup("Error", "no fuel used in this log!");
        return 0;
    }
    DrawPie(chemPie, panel, SAVE_CHEM_AS_BMP);
    return 0;
}

int PIE_CHART_MECH(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int panel = Calculator();
    InitPieChart(0);
    const double reference = ui::ctrlNum(panel, kEcRefPower);
    // Written as a negation so that NaN is turned away as well as zero and negative values. A pie
    // already on the screen stays.
    if (!(reference > 0.0)) return 0;
    ui::setCtrlAttribute(panel, kEcMechButton, ui::ATTR_DIMMED, 0);
    // Uses the effective power of the last calculation: 31.4 kW against a reference of 40 kW gives
    // 78, leaving 22 for the losses.
    const int p = Percent(Calc.EffectivePower, reference);
    ui::setCtrlVal(panel, kEcEfficiency, p);
    mechPie.values[0] = p;
    mechPie.values[1] = conv::toInt<int>(100.0 - p);
    DrawPie(mechPie, panel, SAVE_MECH_AS_BMP);
    return 0;
}

int MECHANICAL_ENERGY(int panel, int control, int event, void*, int eventData1, int) {
    // Enter is accepted next to a commit, and both are passed on as a commit, the one event
    // PIE_CHART_MECH acts on.
    const bool enter = event == ui::EVENT_KEYPRESS && eventData1 == ui::KEY_ENTER;
    if (!enter && event != ui::EVENT_COMMIT) return 0;
    ui::setCtrlAttribute(panel, kEcMechButton, ui::ATTR_DIMMED, 0);
    ui::setActiveCtrl(panel, kEcMechButton);
    PIE_CHART_MECH(panel, control, ui::EVENT_COMMIT, nullptr, 0, 0);
    return 0;
}

// For a right click the first event value is the mouse's y and the second its x, which is the
// order PopupPieMenu takes.
int SAVE_CHEM_AS_BMP(int panel, int, int event, void*, int eventData1, int eventData2) {
    return PopupPieMenu(panel, event, eventData1, eventData2);
}

int SAVE_MECH_AS_BMP(int panel, int, int event, void*, int eventData1, int eventData2) {
    return PopupPieMenu(panel, event, eventData1, eventData2);
}

int SAVE_CHART(int, int, void*, int) {
    const int panel = Calculator();
    // Taken before the file dialog opens, because the mouse has moved by the time the dialog
    // closes.
    const int canvas = PieUnderMouse(panel).drawn;
    if (canvas <= 0) return 0;
    ui::FileSelectRequest request;
    request.startFolder = fs::programFolder();
    request.defaultName = "*.bmp";
    request.typeList = "*.bmp";
    request.title = "Save as";
    request.mode = ui::FILE_SAVE;
    std::string path;
    if (ui::fileSelectPopup(request, path) > 0 && !path.empty())
        ui::saveCtrlImageToFile(panel, canvas, true, path);
    return 0;
}

int COPY_CLIP(int, int, void*, int) {
    const int panel = Calculator();
    const int canvas = PieUnderMouse(panel).drawn;
    if (canvas > 0) ui::copyCtrlImageToClipboard(panel, canvas, true);
    return 0;
}

int HELP_INFO_PIE_CHART(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::messagePopup("Info", "You can save the piecharts to a bitmap or\ncopy it to the "
                             "clipboard!!\n\nRightclick on the piechart you want\nto save or "
                             "copy! Import or paste it in your\nfavourite Wordprocessor to make a "
                             "perfect\nadvanced report.");
    return 0;
}

int PRINT_ENERGY_BALANCE(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::printPanels({{Calculator(), 0}}, {.withDialog = true, .scaleToPage = true});
    return 0;
}

// 0 while no chemical pie is drawn.
int ChemicalPieCanvas() {
    return chemPie.drawn;
}
int MechanicalPieCanvas() {
    return mechPie.drawn;
}

// ---- the energy-flow diagram ----

namespace {

// A band of the diagram: from x0 to x1, its top edge from y0 to y1, `width` high.
void Band(int panel, int canvas, int colour, int x0, int y0, int x1, int y1, int width) {
    // The corners run round the shape: along the top to the right, then back along the bottom. In
    // another order the edges would cross.
    const ui::Point band[4] = {{x0, y0}, {x1, y1}, {x1, y1 + width}, {x0, y0 + width}};
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_PEN_FILL_COLOR, colour);
    ui::canvasDrawPoly(panel, canvas, band, 4, true, ui::DRAW_FRAME_AND_FILL);
}

// An arrow head pointing right at (x, y), `width` high.
void Head(int panel, int canvas, int colour, int x, int y, int width) {
    // For y = 100 and a width of 40 the base runs from 92 to 148 and the tip lies 24 pixels to the
    // right at y = 120.
    const ui::Point head[3] = {{x, y - 8}, {x + 24, y + width / 2}, {x, y + width + 8}};
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_PEN_FILL_COLOR, colour);
    ui::canvasDrawPoly(panel, canvas, head, 3, true, ui::DRAW_FRAME_AND_FILL);
}

// The diagram's captions; the labeller puts them in the chosen language.
struct FlowTexts {
    std::string fuel = "Fuel: chemical power (100 %)";
    std::string engine = "Engine";
    std::string ways[4] = {"Effective power (shaft)", "Coolant (radiator)", "Exhaust gas",
                           "Others (radiation, oil, friction)"};
};
FlowTexts flowTexts;

} // namespace

void DrawEnergyFlowDiagram(int panel, int canvas) {
    int w = 0, h = 0;
    ui::getCtrlAttribute(panel, canvas, ui::ATTR_WIDTH, w);
    ui::getCtrlAttribute(panel, canvas, ui::ATTR_HEIGHT, h);
    ui::canvasClear(panel, canvas);
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_PEN_COLOR, ui::COLOR_BLACK);
    // Proportions of a petrol engine at part load, as a picture of where the fuel's energy goes.
    struct Flow {
        const std::string& name;
        int colour;
        int share;
    };
    // Fixed shares, not taken from Calc. They add up to 100, so the outgoing bands together fill
    // the height of the fuel band.
    const Flow flows[4] = {{flowTexts.ways[0], kBlue, 30},
                           {flowTexts.ways[1], kRed, 30},
                           {flowTexts.ways[2], kYellow, 32},
                           {flowTexts.ways[3], kGrey, 8}};
    // A canvas 400 high gives a fuel band of 180 with its top at 110, centred.
    const int full = h * 45 / 100;  // the fuel band's height
    const int top = (h - full) / 2; // the fuel band's top
    // The arrows end early enough to leave the longer captions of other languages their room.
    const int engineX = w * 28 / 100, splitX = w * 40 / 100, endX = w * 64 / 100;
    const int orange = 0xFF8000;
    Band(panel, canvas, orange, 10, top, engineX, top, full);
    // Above the engine's box, which would hide the end of a longer caption.
    ui::canvasDrawText(panel, canvas, flowTexts.fuel, {10, top - 48});
    ui::setCtrlAttribute(panel, canvas, ui::ATTR_PEN_FILL_COLOR, 0xE0E0E0);
    ui::canvasDrawRect(panel, canvas, {top - 30, engineX, full + 60, splitX - engineX},
                       ui::DRAW_FRAME_AND_FILL);
    ui::canvasDrawText(panel, canvas, flowTexts.engine, {engineX + 10, top - 26});
    // The outputs fan out from the engine, one above the other with gaps between them.
    const int gap = (h - 40 - full) / 3;
    // in stacks the bands without gaps where they leave the engine; out spreads them at the arrow
    // end. At a height of 400 the gap is 60 and the widths are 54, 54, 57 and 14, so the bands end
    // at 20, 134, 248 and 365 and the last reaches 379, within the 20-pixel margin.
    int in = top, out = 20;
    for (const Flow& f : flows) {
        // At least 4 pixels, so a small share on a low canvas can still be seen.
        const int width = std::max(4, full * f.share / 100);
        Band(panel, canvas, f.colour, splitX, in, endX, out, width);
        Head(panel, canvas, f.colour, endX, out, width);
        ui::canvasDrawText(panel, canvas, f.name, {endX + 34, out + width / 2 - 7});
        in += width;
        out += width + gap;
    }
}

int ENERGY_FLOW(int, int, void*, int) {
    if (EnergyFlowPnl == 0) {
        const int panel = ui::loadPanel(0, kPanelFile, kEnergyFlowPanelNumber);
        if (panel <= 0) return 0;
        ResizePanel(panel, 1);
        // Set before the labeller runs, which returns at once while this is 0 and which also makes
        // the first drawing.
        EnergyFlowPnl = panel;
        BenamingenEnergyFlowDiagram();
    }
    ui::displayPanel(EnergyFlowPnl);
    return 0;
}

void BenamingenEnergyFlowDiagram() {
    const int panel = EnergyFlowPnl;
    if (panel == 0) return;
    const LanguageText texts[] = {
        LangBuffer("ENV_FlowFuel", flowTexts.fuel),
        LangBuffer("Edata_text1", flowTexts.engine),
        LangBuffer("ENV_FlowShaft", flowTexts.ways[0]),
        LangBuffer("ENV_FlowCoolant", flowTexts.ways[1]),
        LangBuffer("ENV_FlowExhaust", flowTexts.ways[2]),
        LangBuffer("ENV_FlowOthers", flowTexts.ways[3]),
    };
    ApplyLanguageLabels({.panels = {panel}, .more = texts});
    // The captions are painted on the canvas and are no labels of their own, so a change of
    // language needs a full redraw, after the new texts are in flowTexts.
    DrawEnergyFlowDiagram(panel, kEfCanvas);
}

int EXIT_FLOW_DIAGRAM(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::discardPanel(EnergyFlowPnl);
    // Back to 0 so that the next ENERGY_FLOW loads the panel again.
    EnergyFlowPnl = 0;
    return 0;
}

void ResetEnergyCalc() {
    Var = EnergyLogData{};
    CC = EnergyCalcInputs{};
    Calc = EnergyCalcResults{};
    chemPie = PieData{};
    mechPie = PieData{};
    pieTexts = PieTexts{};
    flowTexts = FlowTexts{};
    if (pieMenuBar > 0) ui::discardMenuBar(pieMenuBar);
    pieMenuBar = 0;
    EnergyFlowPnl = 0;
}

// SAVE_CHEM_AS_BMP and SAVE_MECH_AS_BMP are not in this list: DrawPie installs them straight on
// the canvases it creates.
void RegisterEnergyCalcCallbacks() {
    ui::registerCallback("ENRGY_CALCULATOR", ENRGY_CALCULATOR);
    ui::registerCallback("CLOSE_ENERGY_CALC", CLOSE_ENERGY_CALC);
    ui::registerCallback("LOAD_FILE", LOAD_FILE);
    ui::registerCallback("RING_FUEL", RING_FUEL);
    ui::registerCallback("PIE_CHART_CHEM", PIE_CHART_CHEM);
    ui::registerCallback("PIE_CHART_MECH", PIE_CHART_MECH);
    ui::registerCallback("MECHANICAL_ENERGY", MECHANICAL_ENERGY);
    ui::registerCallback("HELP_INFO_PIE_CHART", HELP_INFO_PIE_CHART);
    ui::registerCallback("PRINT_ENERGY_BALANCE", PRINT_ENERGY_BALANCE);
    ui::registerCallback("SAVE_CHART", SAVE_CHART);
    ui::registerCallback("COPY_CLIP", COPY_CLIP);
    ui::registerCallback("ENERGY_FLOW", ENERGY_FLOW);
    ui::registerCallback("EXIT_FLOW_DIAGRAM", EXIT_FLOW_DIAGRAM);
}
