// The display-unit buttons of the main screen and the plotting of a finished automatic test.

#include "bench/ControlModes.h"

#include "bench/ConfigSettings.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <string>

std::atomic<double> NM_TO_FTLBS_Factor{1.0};
std::atomic<double> PK_to_HP_Factor{1.0};
std::atomic<double> HydraulicFlowInGPM{1.0};
std::atomic<int> Calculate_Torque_footPounds{0};
std::atomic<int> Calculate_kW_HP{0};

namespace {

constexpr int kGrey = ui::makeColor(192, 192, 192);
constexpr int kYellow = ui::makeColor(255, 255, 0);
constexpr int kRed = ui::makeColor(255, 0, 0);
constexpr int kMagenta = ui::makeColor(255, 0, 255);

// ---- unit buttons ----

// What differs between the torque pair and the power pair of buttons.
struct UnitPair {
    std::atomic<double>& factor;
    double imperialFactor;
    std::atomic<int>& converted; // Calculate_Torque_footPounds or Calculate_kW_HP
    std::atomic<int>& mainPlot;
    std::atomic<int>& printPlot;
    int axis;
    int meter;
    int indicator;
    int unitText;
    int traceBox;
    int printUnitText;
    int metricButton;
    int imperialButton;
    const char* metricName;
    const char* imperialName;
};

UnitPair TorquePair() {
    return {.factor = NM_TO_FTLBS_Factor,
            .imperialFactor = kFtLbsPerNm,
            .converted = Calculate_Torque_footPounds,
            .mainPlot = PlotHandleLeftY,
            .printPlot = Print_PlotHandleLeftY,
            .axis = ui::AXIS_LEFT_Y,
            .meter = kMainTorqueMeter,
            .indicator = kMainTorqueSetpoint,
            .unitText = kMainTorqueUnit,
            .traceBox = kMainTorqueTraceBox,
            .printUnitText = kPrintTorqueUnit,
            .metricButton = kMainNmButton,
            .imperialButton = kMainFtLbsButton,
            .metricName = "Nm",
            .imperialName = "ft-lbs"};
}

UnitPair PowerPair() {
    return {.factor = PK_to_HP_Factor,
            .imperialFactor = kHpPerKw,
            .converted = Calculate_kW_HP,
            .mainPlot = PlotHandleRightY,
            .printPlot = Print_PlotHandleRightY,
            .axis = ui::AXIS_RIGHT_Y,
            .meter = kMainPowerMeter,
            .indicator = kMainPowerSetpoint,
            .unitText = kMainPowerUnit,
            .traceBox = kMainPowerTraceBox,
            .printUnitText = kPrintPowerUnit,
            .metricButton = kMainKwButton,
            .imperialButton = kMainHpButton,
            .metricName = "kW",
            .imperialName = "HP"};
}

// Converts the plotted curve to the other unit of the pair: both columns of each plotted point
// of AutoTest, and the plotted column itself, so that the graph is redrawn from the same
// (corrected or uncorrected) values that were plotted.
void ConvertPlottedCurve(const UnitPair& u, bool imperial) {
    // The tick may be averaging into the table meanwhile (a test started after the plot).
    std::lock_guard lk(CurveLock);
    const int plot = u.mainPlot;
    if (plot == 0 || (u.converted == 1) == imperial) return;
    int count = 0;
    ui::getPlotAttribute(vermbpanl, kMainGraph, plot, ui::ATTR_PLOT_NUM_POINTS, count);
    count = std::clamp(count, 0, kAutoTestPoints);
    const double f = u.imperialFactor;
    auto conv = [&](double v) { return imperial ? v * f : v / f; };
    const bool torque = u.axis == ui::AXIS_LEFT_Y;
    double* plotted = torque ? nmreadingcorr : kwreading;
    double* shown = torque ? hlp2 : hlp3;
    for (int i = 0; i < count; ++i) {
        TestPoint& p = AutoTest[i];
        if (torque) {
            p.Torque = conv(p.Torque);
            p.DinTorque = conv(p.DinTorque);
        } else {
            p.Power = conv(p.Power);
            p.DinPower = conv(p.DinPower);
        }
        plotted[i] = conv(plotted[i]);
        shown[i] = plotted[i];
    }
    ui::replacePlotYData(vermbpanl, kMainGraph, plot, shown, count);
    ui::replacePlotYData(plotgraphpanl, kPrintGraph, u.printPlot, shown, count);
    u.converted = imperial ? 1 : 0;
}

void ApplyUnit(const UnitPair& u, bool imperial) {
    ConvertPlottedCurve(u, imperial);
    u.factor = imperial ? u.imperialFactor : 1.0;

    const bool torque = u.axis == ui::AXIS_LEFT_Y;
    const double max = torque ? NmDial * (imperial ? 0.75 : 1.0) : kWDial * (imperial ? 1.5 : 1.0);
    ui::setCtrlAttribute(vermbpanl, u.meter, ui::ATTR_MAX_VALUE, max);
    ui::setCtrlAttribute(vermbpanl, u.indicator, ui::ATTR_MAX_VALUE, max);
    ui::setAxisScalingMode(vermbpanl, kMainGraph, u.axis, ui::SCALE_MANUAL, 0.0, max);
    ui::setAxisScalingMode(plotgraphpanl, kPrintGraph, u.axis, ui::SCALE_MANUAL, 0.0, max);

    const int colour = torque ? kYellow : imperial ? kMagenta : kRed;
    const int own = imperial ? u.imperialButton : u.metricButton;
    const int other = imperial ? u.metricButton : u.imperialButton;
    ui::setCtrlAttribute(vermbpanl, own, ui::ATTR_CMD_BUTTON_COLOR, colour);
    ui::setCtrlAttribute(vermbpanl, u.indicator, ui::ATTR_COLOR, colour);
    ui::setCtrlAttribute(vermbpanl, u.meter, ui::ATTR_LABEL_COLOR, colour);
    ui::setCtrlAttribute(vermbpanl, other, ui::ATTR_CMD_BUTTON_COLOR, kGrey);

    const char* name = imperial ? u.imperialName : u.metricName;
    ui::setCtrlAttribute(vermbpanl, u.meter, ui::ATTR_LABEL_TEXT, name);
    ui::setCtrlVal(vermbpanl, u.unitText, name);
    ui::setCtrlAttribute(vermbpanl, u.traceBox, ui::ATTR_LABEL_TEXT, name);
    ui::setCtrlVal(plotgraphpanl, u.printUnitText, name);
    ui::setAxisAttribute(plotgraphpanl, kPrintGraph, u.axis, ui::ATTR_AXIS_NAME, name);
    // The curve on the screen is in the new unit too; its axis must say so.
    ui::setAxisAttribute(vermbpanl, kMainGraph, u.axis, ui::ATTR_AXIS_NAME, name);
}

int UnitButton(int event, const UnitPair& u, bool imperial) {
    if (event == ui::EVENT_COMMIT) ApplyUnit(u, imperial);
    return 0;
}

// ---- plotting a finished test ----

// The description line carries the correction caption of the last plotted test only: captions
// of earlier tests are dropped, so the line keeps its length however many tests are run.
std::string WithCaption(std::string line, const std::string& caption) {
    if (const auto at = line.find(" DIN CF:"); at != std::string::npos) line.erase(at);
    const std::size_t max = kDescriptionMax;
    const std::size_t room = caption.size() < max ? max - caption.size() : 0;
    if (line.size() > room) line.resize(room);
    line += caption;
    if (line.size() > max) line.resize(max); // a factor beyond any sense prints long
    return line;
}

int PlotOn(int panel, int graph, const double* y, int count, int colour) {
    const int h = ui::plotXY(panel, graph, rpmreading, y, count, colour, ui::LINE_SOLID, 1);
    return h > 0 ? h : 0;
}

} // namespace

// The panel files bind these names.
void RegisterDisplayUnitsCallbacks() {
    ui::registerCallback("NM_TOGGLE", NM_TOGGLE);
    ui::registerCallback("FTLBS_TOGGLE", FTLBS_TOGGLE);
    ui::registerCallback("KW_TOGGLE", KW_TOGGLE);
    ui::registerCallback("PK_TOGGLE", PK_TOGGLE);
}

// ---- unit buttons ----

int NM_TOGGLE(int, int, int event, void*, int, int) {
    return UnitButton(event, TorquePair(), false);
}

int FTLBS_TOGGLE(int, int, int event, void*, int, int) {
    return UnitButton(event, TorquePair(), true);
}

int KW_TOGGLE(int, int, int event, void*, int, int) {
    return UnitButton(event, PowerPair(), false);
}

int PK_TOGGLE(int, int, int event, void*, int, int) {
    return UnitButton(event, PowerPair(), true);
}

void Disable_Buttons_Unity_Change() {
    for (int b : {kMainFtLbsButton, kMainNmButton, kMainHpButton, kMainKwButton})
        ui::setCtrlAttribute(vermbpanl, b, ui::ATTR_DIMMED, 1);
}

void Enable_Buttons_Unity_Change() {
    for (int b : {kMainFtLbsButton, kMainNmButton, kMainHpButton, kMainKwButton})
        ui::setCtrlAttribute(vermbpanl, b, ui::ATTR_DIMMED, 0);
}

void PlotAutoTestCurve(int count) {
    count = std::clamp(count, 0, kAutoTestPoints);
    if (count == 0) {
        std::lock_guard lk(CurveLock);
        ArrayEnd = 0;
        return;
    }

    std::string line;
    ui::getCtrlVal(vermbpanl, kMainDescription, line);
    const std::string caption = CorFact == 1
                                    ? conv::format(" DIN CF:%.2f", AutoTest[0].CorrectionFactor)
                                    : std::string(" DIN CF:1.00");
    line = WithCaption(line, caption);
    ui::setCtrlVal(vermbpanl, kMainDescription, line);
    ui::setCtrlVal(plotgraphpanl, kPrintDescription, line);

    std::lock_guard lk(CurveLock);
    ArrayEnd = count;
    // A new curve has no file yet: its report and comments must not go to the last one's.
    CurvePath.clear();
    // The test leaves its points in Nm and kW. The flags follow the units the points are put
    // in here, whatever an earlier curve left in them.
    const bool ftlbs = NM_TO_FTLBS_Factor != 1.0;
    const bool hp = PK_to_HP_Factor != 1.0;
    for (int i = 0; i < count; ++i) {
        TestPoint& p = AutoTest[i];
        if (ftlbs) {
            p.Torque *= kFtLbsPerNm;
            p.DinTorque *= kFtLbsPerNm;
        }
        if (hp) {
            p.Power *= kHpPerKw;
            p.DinPower *= kHpPerKw;
        }
    }
    Calculate_Torque_footPounds = ftlbs ? 1 : 0;
    Calculate_kW_HP = hp ? 1 : 0;

    const bool corrected = CorFact != 0;
    for (int i = 0; i < count; ++i) {
        const TestPoint& p = AutoTest[i];
        rpmreading[i] = p.Revolutions;
        nmreadingcorr[i] = corrected ? p.DinTorque : p.Torque;
        kwreading[i] = corrected ? p.DinPower : p.Power;
    }
    HasAutoTestInfo = 1;

    std::fill(std::begin(hlp2), std::end(hlp2), 0.0);
    std::fill(std::begin(hlp3), std::end(hlp3), 0.0);
    std::copy(nmreadingcorr, nmreadingcorr + count, hlp2);
    std::copy(kwreading, kwreading + count, hlp3);

    PlotHandleLeftY = PlotOn(vermbpanl, kMainGraph, hlp2, count, kYellow);
    PlotHandleRightY = PlotOn(vermbpanl, kMainGraph, hlp3, count, kRed);
    Print_PlotHandleLeftY = PlotOn(plotgraphpanl, kPrintGraph, hlp2, count, kYellow);
    Print_PlotHandleRightY = PlotOn(plotgraphpanl, kPrintGraph, hlp3, count, kRed);
    ui::setPlotAttribute(vermbpanl, kMainGraph, PlotHandleRightY, ui::ATTR_PLOT_YAXIS,
                         ui::AXIS_RIGHT_Y);
    ui::setPlotAttribute(plotgraphpanl, kPrintGraph, Print_PlotHandleRightY, ui::ATTR_PLOT_YAXIS,
                         ui::AXIS_RIGHT_Y);
}

void ResetDisplayUnits() {
    NM_TO_FTLBS_Factor = 1.0;
    PK_to_HP_Factor = 1.0;
    HydraulicFlowInGPM = 1.0;
    Calculate_Torque_footPounds = 0;
    Calculate_kW_HP = 0;
}
