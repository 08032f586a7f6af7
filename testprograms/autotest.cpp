// The power curve in memory and its curve file.

#include "testprograms/autotest.h"

#include "analysis/HumBaro.h"
#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kHydraulicFlowUnitRing = 7; // on the hydraulic child panel
constexpr int kBlue = ui::makeColor(0, 0, 255);
constexpr int kYellow = ui::makeColor(255, 255, 0);
constexpr int kRed = ui::makeColor(255, 0, 0);
constexpr const char* kMessageTitle = "Power curve";

// Line 3 of a curve file; readers skip it.
constexpr const char* kBanner = "\t\tPervalintor engine power test bench          ";

constexpr const char* kHeader =
    "Index;Revolutions;Torque;Power;Correction Factor;DIN Torque;DIN Power;Oil Pressure;Oil "
    "Temp.;Coollant Temp.;Aux. Temp.;Exhaust1 Temp.;Exhaust2 Temp.;Throttle Position;Barometric "
    "Pressure;Room Temp.;Time;Manifold Pressure";
// Both headers begin so; older files have fewer columns after it.
constexpr std::string_view kColumnHeaderStart = "Index;Revolutions;";
// Differs from kHeader in two captions only, AFR for Aux. Temp. and AirFlow for Exhaust2 Temp.;
// the rows carry the same fields in the same places under either heading.
constexpr const char* kHeaderLayout2 =
    "Index;Revolutions;Torque;Power;Correction Factor;DIN Torque;DIN Power;Oil Pressure;Oil "
    "Temp.;Coollant Temp.;AFR;Exhaust1 Temp.;AirFlow;Throttle Position;Barometric Pressure;Room "
    "Temp.;Time;Manifold Pressure";
// As the formatter leaves them: one '%', and the degree sign as the byte 0xB0.
constexpr const char* kUnits = "#;(RPM);(Nm);(kW);;(DIN Nm);(DIN kW);(bar);(\xB0"
                               "C);(\xB0"
                               "C);(\xB0"
                               "C);(\xB0"
                               "C);(\xB0"
                               "C);(%);(mBar);(\xB0"
                               "C);(sec.)";
constexpr const char* kUnitsLayout2 = "#;(RPM);(Nm);(kW);;(DIN Nm);(DIN kW);(bar);(\xB0"
                                      "C);(\xB0"
                                      "C);;(\xB0"
                                      "C);kg/h;(%);(mBar);(\xB0"
                                      "C);(sec.)";

// The measured fields of a data row after its index, in the file's order.
constexpr double TestPoint::*kRowFields[] = {&TestPoint::Revolutions,  &TestPoint::Torque,
                                             &TestPoint::Power,        &TestPoint::CorrectionFactor,
                                             &TestPoint::DinTorque,    &TestPoint::DinPower,
                                             &TestPoint::OilPressure,  &TestPoint::OilTemp,
                                             &TestPoint::CoollantTemp, &TestPoint::AuxTemp,
                                             &TestPoint::Exhaust1,     &TestPoint::Exhaust2,
                                             &TestPoint::ThrottlePos,  &TestPoint::BarPress,
                                             &TestPoint::RoomTemp,     &TestPoint::Time,
                                             &TestPoint::ManifoldPress};
// Follows the table by itself, but the two indices below are set by hand and must move with it, as
// must the argument list in CurveText, which repeats this order.
constexpr int kRowFieldCount = sizeof(kRowFields) / sizeof(kRowFields[0]);
constexpr int kCorrectionField = 3; // in kRowFields
constexpr int kTimeField = 15;
// A correction factor above this is no factor: rows of old files carry the time there.
constexpr double kMaxCorrectionFactor = 2.0;

// Cuts text that does not fit and always terminates it: "abcdef" into a buffer of 4 gives "abc".
// The size must be at least 1, since size - 1 would wrap at 0.
void CopyText(char* to, std::size_t size, std::string_view from) {
    const std::size_t n = std::min(from.size(), size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Every measured field, so that a point read or measured anew carries nothing of the last one.
void ClearMeasuredFields(TestPoint& p) {
    // The hydraulic test fields (TestFlow, TestDruk, TestOlieT, TestRpm, Oliesoort) are not in
    // this table and so survive a clear; TakeOver relies on that.
    for (double TestPoint::*f : kRowFields)
        p.*f = 0.0;
    // These two are not columns of the file, so the table does not reach them.
    p.Humidity = 0.0;
    p.HydraulicPower = 0.0;
}

// Takes no lock, so that TakeOver can call it while already holding CurveLock;
// ClearTestCurveStruct is the locking form.
void ClearPoints() {
    for (TestPoint& p : AutoTest)
        ClearMeasuredFields(p);
}

// ---- writing ----

std::string CurveText() {
    // The caller holds CurveLock, as the points are read here one by one.
    std::string out;
    out.reserve(256 + 140 * static_cast<std::size_t>(kAutoTestPoints));
    auto line = [&out](std::string_view text) {
        out.append(text);
        out.append("\r\n");
    };
    line("");
    line("");
    line(kBanner);
    line("");
    line("");
    line(MottxtLine1);
    line(MottxtLine2);
    line(MottxtLine3);
    line(datum);
    line("");
    line(kCurveSettingsTitle);
    line("Start RPM ");
    line(conv::format("%.0f", StartRPM.load()));
    line("Stop RPM ");
    line(conv::format("%.0f", StopRPM.load()));
    line("Step RPM ");
    line(conv::format("%.0f", StepRPM.load()));
    line("Deviation ");
    line(conv::format("%.0f", RPMDev.load()));
    line("TimeStable in seconds ");
    line(conv::format("%.1f", TimeStable.load()));
    if (Hydr.ShowHydraulic == 1) {
        line("Test Flow");
        line(conv::format("%d", static_cast<int>(Hydr.TestFlowSet)));
        line("Test Druk");
        line(conv::format("%d", static_cast<int>(Hydr.TestDrukSet)));
        line("Test OlieT");
        line(conv::format("%d", static_cast<int>(Hydr.TestOlieTSet)));
        line("Test RPM");
        line(conv::format("%d", static_cast<int>(Hydr.TestWerkRPMSet)));
        line("Oliesoort");
        line(Hydr.TestOliesoortSet);
        line("");
        line("");
    }
    const bool layout2 = Program.ChangeLayout2 == 1;
    line(layout2 ? kHeaderLayout2 : kHeader);
    line(layout2 ? kUnitsLayout2 : kUnits);
    line(kCurveDataStart);

    const double nm = NM_TO_FTLBS_Factor;
    const double kw = PK_to_HP_Factor;
    // Points in memory are in display units, the file is in Nm and kW. With a factor of 0.5, a
    // displayed 50 is written as 100.0, and TakeOver multiplies it back to 50.
    auto torque = [nm](double v) { return nm != 1.0 ? v / nm : v; };
    auto power = [kw](double v) { return kw != 1.0 ? v / kw : v; };
    const int count = std::clamp(ArrayEnd.load(), 0, kAutoTestPoints);
    for (int i = 0; i < count; ++i) {
        const TestPoint& p = AutoTest[i];
        // Skips points without a speed; written this way round, the test also rejects a NaN. The
        // index keeps its gap: if point 1 is empty, the rows are numbered 0 and 2, and reading
        // them back packs them into points 0 and 1.
        if (!(p.Revolutions > 0.0)) continue;
        line(conv::format("%d;%.1f;%.1f;%.1f;%.3f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%."
                          "1f;%.1f;%.1f;%.1f",
                          i, p.Revolutions, torque(p.Torque), power(p.Power), p.CorrectionFactor,
                          torque(p.DinTorque), power(p.DinPower), p.OilPressure, p.OilTemp,
                          p.CoollantTemp, p.AuxTemp, p.Exhaust1, p.Exhaust2, p.ThrottlePos,
                          p.BarPress, p.RoomTemp, p.Time, p.ManifoldPress));
    }
    line("");
    line("");
    line(kCurveCommentsMarker);
    return out;
}

// ---- reading ----

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The file's lines without their line ends (CR LF or LF).
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // The last line may lack a line end.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view l = bytes.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        at = end + 1;
    }
    return lines;
}

// Line n (from 1) as the line pass sees it: at most kCurveLineLimit characters.
std::string_view HeaderLine(const std::vector<std::string_view>& lines, std::size_t n) {
    // A file that is too short yields empty lines here instead of an access past the end.
    if (n == 0 || n > lines.size()) return {};
    return lines[n - 1].substr(0, kCurveLineLimit);
}

// The measured fields of one row, in kRowFields order.
struct Row {
    double field[kRowFieldCount] = {};
};

struct ReadCurve {
    std::string lines[4]; // MottxtLine1..3, datum
    bool hasSettings = false;
    double settings[5] = {}; // StartRPM, StopRPM, StepRPM, RPMDev, TimeStable
    bool hasHydraulic = false;
    int hydraulic[4] = {}; // TestFlow, TestDruk, TestOlieT, TestRpm
    std::string fluid;
    std::vector<Row> rows;  // in file units (Nm, kW)
    bool corrected = false; // of the last row
    int skipped = 0;        // rows left out: a value in them is no finite number
    bool truncated = false; // rows beyond kAutoTestPoints were left out
};

// A setting or a field of a row: 0 for an empty or unreadable one (as the file's own readers
// take it), and false for text that is there but is no finite number.
bool FieldValue(std::string_view text, double& value) {
    bool ok = false;
    value = conv::parseDouble(text, &ok);
    if (ok && std::isfinite(value)) return true;
    value = 0.0;
    return Trimmed(text).empty();
}

void ReadHeader(const std::vector<std::string_view>& lines, ReadCurve& c) {
    for (int i = 0; i < 4; ++i)
        c.lines[i] = HeaderLine(lines, 6 + i);
    c.hasSettings = HeaderLine(lines, 11) == kCurveSettingsTitle;
    if (!c.hasSettings) return;
    for (int i = 0; i < 5; ++i)
        FieldValue(HeaderLine(lines, 13 + 2 * i), c.settings[i]);
    c.hasHydraulic = Hydr.ShowHydraulic == 1 && HeaderLine(lines, 22) == "Test Flow";
    if (!c.hasHydraulic) return;
    for (int i = 0; i < 4; ++i)
        c.hydraulic[i] = conv::parseInt(Trimmed(HeaderLine(lines, 23 + 2 * i)));
    c.fluid = HeaderLine(lines, 31);
}

// One data row: the index is passed over, the measured fields follow in the file's order.
// False for a row with a field that is no finite number: it would plot as a point at 0.
bool ParseRow(std::string_view row, Row& r, bool& corrected) {
    int field = -1; // the index
    bool timeGiven = false;
    std::size_t at = 0;
    while (at <= row.size() && field < kRowFieldCount) {
        std::size_t end = row.find(';', at);
        if (end == std::string_view::npos) end = row.size();
        if (field >= 0) {
            if (!FieldValue(row.substr(at, end - at), r.field[field])) return false;
            if (field == kTimeField) timeGiven = true;
        }
        ++field;
        at = end + 1;
    }
    double& factor = r.field[kCorrectionField];
    corrected = !(factor > kMaxCorrectionFactor);
    if (!corrected) {
        if (!timeGiven) r.field[kTimeField] = factor;
        factor = 0.0;
    }
    return true;
}

// The line after "startofmeas", looked for after the fixed header (the engine lines may hold
// any word); npos when the file has none.
std::size_t DataStart(const std::vector<std::string_view>& lines) {
    constexpr std::size_t kFirstDataMarkerLine = 10;
    // Line numbers count from 1 and the vector from 0, so the search begins at index 9, just past
    // the engine lines and datum. The result may equal the number of lines when nothing follows
    // the marker.
    for (std::size_t n = kFirstDataMarkerLine - 1; n < lines.size(); ++n)
        if (Trimmed(lines[n]) == kCurveDataStart) return n + 1;
    return std::string_view::npos;
}

// The curve file's header: the column header and the units line just before "startofmeas".
bool HasColumnHeader(const std::vector<std::string_view>& lines) {
    const std::size_t data = DataStart(lines);
    return data != std::string_view::npos && data >= 3 &&
           Trimmed(lines[data - 3]).substr(0, kColumnHeaderStart.size()) == kColumnHeaderStart;
}

// The data section: from the line "startofmeas" after the fixed header to the line (or word)
// "#Comments:", which ends it for good. Each blank-separated word inside is one row.
void ReadData(const std::vector<std::string_view>& lines, ReadCurve& c) {
    for (std::size_t n = DataStart(lines); n < lines.size(); ++n) {
        std::string_view rest = lines[n];
        while (true) {
            const auto start = rest.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const auto stop = std::min(rest.find_first_of(" \t"), rest.size());
            const std::string_view word = rest.substr(0, stop);
            rest.remove_prefix(stop);
            if (word == kCurveCommentsMarker) return;
            if (c.rows.size() >= static_cast<std::size_t>(kAutoTestPoints)) {
                c.truncated = true;
                return;
            }
            Row r;
            bool corrected = false;
            if (!ParseRow(word, r, corrected)) {
                ++c.skipped;
                continue;
            }
            c.corrected = corrected;
            c.rows.push_back(r);
        }
    }
}

// The caller holds CurveLock, because the factor comes from the first point. A factor of 1.034 is
// shown as " DIN CF:1.03" after the datum text; an uncorrected curve gets the fixed 1.00.
void ShowCurveTexts(bool corrected) {
    const std::string caption = corrected
                                    ? conv::format(" DIN CF:%.2f", AutoTest[0].CorrectionFactor)
                                    : std::string(" DIN CF:1.00");
    const std::string description = std::string(datum) + caption;
    ui::setCtrlVal(vermbpanl, kMainEngineLine1, MottxtLine1);
    ui::setCtrlVal(vermbpanl, kMainEngineLine2, MottxtLine2);
    ui::setCtrlVal(vermbpanl, kMainDescription, description);
    ui::setCtrlVal(plotgraphpanl, kPrintEngineLine1, MottxtLine1);
    ui::setCtrlVal(plotgraphpanl, kPrintEngineLine2, MottxtLine2);
    ui::setCtrlVal(plotgraphpanl, kPrintDescription, description);
}

// Draws one column against rpmreading and ties it to the given axis. Returns 0 for an empty curve
// or a failed plot, so the stored handle then means no plot.
int PlotOn(int panel, int graph, const double* y, int count, int colour, int axis) {
    if (count <= 0) return 0;
    const int h = ui::plotXY(panel, graph, rpmreading, y, count, colour, ui::LINE_SOLID, 1);
    if (h <= 0) return 0;
    ui::setPlotAttribute(panel, graph, h, ui::ATTR_PLOT_YAXIS, axis);
    return h;
}

// Holds CurveLock: the plot buffers are the curve's. The graphs show the loaded curve alone, so
// that what they show is always the curve in memory.
void PlotLoadedCurve(int count) {
    ui::deleteGraphPlot(vermbpanl, kMainGraph, -1);
    ui::deleteGraphPlot(plotgraphpanl, kPrintGraph, -1);
    std::fill(std::begin(hlp2), std::end(hlp2), 0.0);
    std::fill(std::begin(hlp3), std::end(hlp3), 0.0);
    std::copy(nmreadingcorr, nmreadingcorr + count, hlp2);
    std::copy(kwreading, kwreading + count, hlp3);
    PlotHandleLeftY = PlotOn(vermbpanl, kMainGraph, hlp2, count, kYellow, ui::AXIS_LEFT_Y);
    PlotHandleRightY = PlotOn(vermbpanl, kMainGraph, hlp3, count, kRed, ui::AXIS_RIGHT_Y);
    Print_PlotHandleLeftY = PlotOn(plotgraphpanl, kPrintGraph, hlp2, count, kBlue, ui::AXIS_LEFT_Y);
    Print_PlotHandleRightY =
        PlotOn(plotgraphpanl, kPrintGraph, hlp3, count, kRed, ui::AXIS_RIGHT_Y);
    for (int panel : {vermbpanl, plotgraphpanl}) {
        const int graph = panel == vermbpanl ? kMainGraph : kPrintGraph;
        for (int axis : {ui::AXIS_X, ui::AXIS_LEFT_Y, ui::AXIS_RIGHT_Y})
            ui::setAxisScalingMode(panel, graph, axis, ui::SCALE_AUTO, 0.0, 0.0);
    }
}

// Puts a read file into memory, converted to the display units.
void TakeOver(const ReadCurve& c, const char* path, int show) {
    CopyText(MottxtLine1, sizeof MottxtLine1, c.lines[0]);
    CopyText(MottxtLine2, sizeof MottxtLine2, c.lines[1]);
    CopyText(MottxtLine3, sizeof MottxtLine3, c.lines[2]);
    CopyText(datum, sizeof datum, c.lines[3]);
    HasAutoTestInfo = c.hasSettings ? 1 : 0;
    StartRPM = c.settings[0];
    StopRPM = c.settings[1];
    StepRPM = c.settings[2];
    RPMDev = c.settings[3];
    TimeStable = c.settings[4];

    const double nm = NM_TO_FTLBS_Factor;
    const double kw = PK_to_HP_Factor;
    // The flags say which units the points are in now, whatever an earlier curve left in them.
    Calculate_Torque_footPounds = nm != 1.0 ? 1 : 0;
    Calculate_kW_HP = kw != 1.0 ? 1 : 0;
    if (const int hydraulicPanel = Hydr.HydrPanel; hydraulicPanel > 0) {
        double unit = 0.0;
        if (ui::getCtrlVal(hydraulicPanel, kHydraulicFlowUnitRing, unit) >= 0)
            HydraulicFlowInGPM = unit;
    }

    std::lock_guard lk(CurveLock);
    if (c.hasHydraulic) {
        TestPoint& first = AutoTest[0];
        first.TestFlow = c.hydraulic[0];
        first.TestDruk = c.hydraulic[1];
        first.TestOlieT = c.hydraulic[2];
        first.TestRpm = c.hydraulic[3];
        CopyText(first.Oliesoort, sizeof first.Oliesoort, c.fluid);
    }
    ClearPoints();
    const int count = static_cast<int>(c.rows.size());
    for (int i = 0; i < count; ++i) {
        TestPoint& p = AutoTest[i];
        for (int f = 0; f < kRowFieldCount; ++f)
            p.*kRowFields[f] = c.rows[i].field[f];
        p.Torque *= nm;
        p.DinTorque *= nm;
        p.Power *= kw;
        p.DinPower *= kw;
    }
    ArrayEnd = count;
    for (int i = 0; i < kAutoTestPoints; ++i) {
        const TestPoint& p = AutoTest[i];
        rpmreading[i] = p.Revolutions;
        nmreadingcorr[i] = c.corrected ? p.DinTorque : p.Torque;
        kwreading[i] = c.corrected ? p.DinPower : p.Power;
    }
    CurvePath = path;
    if (show != 1) return;
    ShowCurveTexts(c.corrected);
    PlotLoadedCurve(count);
}

} // namespace

// Returns a byte offset into the given bytes, not a line number, so a caller can cut the text
// there.
std::size_t CurveCommentsStart(std::string_view bytes) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    const std::size_t data = DataStart(lines);
    // Starting after the data marker keeps an engine line that begins with "#C" from being taken
    // for the comments. A file without the marker is searched from its first line.
    for (std::size_t n = data == std::string_view::npos ? 0 : data; n < lines.size(); ++n)
        if (lines[n].substr(0, 2) == "#C")
            return static_cast<std::size_t>(lines[n].data() - bytes.data());
    return std::string_view::npos;
}

// Returns copies of the lines after the marker line, so they outlive the bytes. The list is empty
// when there is no marker or when the marker line ends the file without a line end.
std::vector<std::string> CurveComments(std::string_view bytes) {
    std::vector<std::string> lines;
    const std::size_t marker = CurveCommentsStart(bytes);
    if (marker == std::string_view::npos) return lines;
    const std::size_t end = bytes.find('\n', marker);
    if (end == std::string_view::npos) return lines;
    for (std::string_view line : SplitLines(bytes.substr(end + 1)))
        lines.emplace_back(line);
    return lines;
}

void ClearTestCurveStruct() {
    std::lock_guard lk(CurveLock);
    ClearPoints();
}

int WriteCurveDataToFile(const char* path) {
    const std::string file = path != nullptr ? path : "";
    std::string text;
    {
        // The lock covers only the building of the text; the file is written after its release, so
        // disk time does not hold up others who need the curve.
        std::lock_guard lk(CurveLock);
        text = CurveText();
    }
    if (file.empty() || !fs::rewriteFile(file, text)) {
        ui::messagePopup(kMessageTitle, "The curve file could not be written:\n" + file);
        return 0;
    }
    std::lock_guard lk(CurveLock);
    CurvePath = file;
    return 1;
}

int ReadCurveDataFromFile(const char* path, int show) {
    const std::string file = path != nullptr ? path : "";
    std::string bytes;
    if (file.empty() || fs::isFolder(file) || !fs::readAll(file, bytes)) {
        ui::messagePopup(kMessageTitle, "The curve file could not be opened:\n" + file);
        return 0;
    }
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (!HasColumnHeader(lines)) {
        ui::messagePopup(kMessageTitle,
                         "This is no curve file: it has no column header before its data.\nThe "
                         "curve shown stays.\n" +
                             file);
        return 0;
    }
    ReadCurve c;
    ReadHeader(lines, c);
    ReadData(lines, c);
    TakeOver(c, file.c_str(), show);
    if (c.skipped > 0)
        ui::messagePopup(kMessageTitle,
                         conv::format("%d rows of the curve file hold values that are no numbers "
                                      "and were left out:\n%s",
                                      c.skipped, file.c_str()));
    return 1;
}

bool ReadCurveListing(std::string_view bytes, CurveListing& listing) {
    listing = CurveListing{};
    const std::vector<std::string_view> lines = SplitLines(bytes);
    for (int i = 0; i < 3; ++i)
        listing.engineLines[i] = HeaderLine(lines, 6 + i);
    if (!HasColumnHeader(lines)) return false;
    ReadCurve c;
    ReadData(lines, c);
    listing.rows.reserve(c.rows.size());
    for (const Row& r : c.rows)
        listing.rows.push_back({r.field[0], r.field[1], r.field[2]});
    listing.skipped = c.skipped;
    listing.truncated = c.truncated;
    return true;
}

void ShowCurveInMemory() {
    {
        std::lock_guard lk(CurveLock);
        const int count = std::clamp(ArrayEnd.load(), 0, kAutoTestPoints);
        for (int i = 0; i < kAutoTestPoints; ++i) {
            const TestPoint& p = AutoTest[i];
            rpmreading[i] = i < count ? p.Revolutions : 0.0;
            nmreadingcorr[i] = i < count ? p.Torque : 0.0;
            kwreading[i] = i < count ? p.Power : 0.0;
        }
        PlotLoadedCurve(count);
    }
    ShowCurveTexts(false);
}
