// The temperature print screen, its snapshot files and the printed motor report.

#include "analysis/TempPrint.h"

#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MainScreenTexts.h"
#include "bench/MenuBar.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"

#include <cstdio>
#include <string>
#include <vector>

// Carries one set of engine values between the print screen's controls, a text file and a printed
// report, with TmpSnapshot as the common form. Reading the screen takes the display scaling out
// and showing a snapshot puts it back, so a file does not depend on the units in use. Shared
// tables drive both directions: one for the file, two for the controls. Saving, loading, labelling
// and the tick's fill reach the screen through this handle and write nothing to it while it is 0.
// Opening stores the handle before labelling the screen; quitting clears it before the panel goes.
std::atomic<int> panelPRNTTempScrn{0};

namespace {

constexpr const char* kPanelFile = "vermb3.uir";
constexpr const char* kSnapshotFolder = "Press_Temp Logs";
// Counted in bytes. It is applied when a text is read from a file or from a control;
// FormatSnapshot writes whatever length it is given.
constexpr std::size_t kTextLimit = 81;

// ---- the snapshot file ----

enum class Kind { Number, Text };
// One of the two member pointers is set and the other is null, as kind says. Code must look at
// kind before it follows a pointer, since following a null member pointer is undefined.
struct Entry {
    const char* key;
    Kind kind;
    double TmpSnapshot::*number;
    std::string TmpSnapshot::*text;
};
// N and T are the only makers of entries, which keeps kind and the filled pointer in agreement.
constexpr Entry N(const char* key, double TmpSnapshot::*m) {
    return {key, Kind::Number, m, nullptr};
}
constexpr Entry T(const char* key, std::string TmpSnapshot::*m) {
    return {key, Kind::Text, nullptr, m};
}
// The order here is the order in a written file. Reading goes by key, so a file in another order
// loads as well. Keys are compared whole, which keeps MANPRES and MANPRES2 apart. A row added here
// is both written and read.
const Entry kEntries[] = {N("RPM", &TmpSnapshot::Rpm),
                          N("NM", &TmpSnapshot::Nm),
                          N("KW", &TmpSnapshot::kW),
                          N("COOLNT", &TmpSnapshot::Coolant),
                          N("OILT", &TmpSnapshot::OilTemp),
                          N("AUXT", &TmpSnapshot::AuxTemp),
                          N("EXH1", &TmpSnapshot::Exhaust1),
                          N("EXH2", &TmpSnapshot::Exhaust2),
                          N("OILP", &TmpSnapshot::OilPressure),
                          T("DATE_", &TmpSnapshot::Date),
                          T("TIME_", &TmpSnapshot::Time),
                          N("HUM", &TmpSnapshot::Humidity),
                          N("RMTMP", &TmpSnapshot::RoomTemp),
                          N("BAR", &TmpSnapshot::Barometer),
                          N("MANPRES", &TmpSnapshot::Manifold),
                          T("IDN", &TmpSnapshot::Ident),
                          N("THROT", &TmpSnapshot::Throttle),
                          T("PROJECTNUMBER", &TmpSnapshot::Project),
                          T("CLIENTNAME", &TmpSnapshot::Client),
                          N("MANPRES2", &TmpSnapshot::Manifold2)};
// Only these three stand as "-" when empty; the date and time are always filled.
bool DashWhenEmpty(const Entry& e) {
    // A number entry has a null text pointer, equals none of the three and gives false.
    // ParseSnapshot does not turn the dash back: an empty client that is saved and loaded shows as
    // "-".
    return e.text == &TmpSnapshot::Ident || e.text == &TmpSnapshot::Project ||
           e.text == &TmpSnapshot::Client;
}

// Returns a view into the caller's text, which must outlive it. For " RPM" first is 1 and last is
// 3, so three characters from position 1 remain. A line of blanks gives an empty view, which
// matches no key.
std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// snprintf stops at 63 characters and the end mark, so a longer text is cut instead of running
// past the buffer.
std::string Fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Undoes a display factor: 50 on the screen with a factor of 0.5 gives 100. A factor of 0 would
// divide by zero, so the value then passes unchanged.
double Unscaled(double value, double factor) {
    return factor != 0.0 ? value / factor : value;
}

// ---- the print screen's controls ----

struct Field {
    // Pairing the control with the member lets one table serve both TmpSnapshotOfScreen and
    // ShowTmpSnapshot, so the two directions cannot drift apart.
    int ctrl;
    double TmpSnapshot::*member;
};
// Controls holding a snapshot number as it is stored (the manifold pressures, torque and power
// are converted on the way).
const Field kPlainFields[] = {{kTprSpeed, &TmpSnapshot::Rpm},
                              {kTprCoolant, &TmpSnapshot::Coolant},
                              {kTprOilTemp, &TmpSnapshot::OilTemp},
                              {kTprAuxTemp, &TmpSnapshot::AuxTemp},
                              {kTprExhaust1, &TmpSnapshot::Exhaust1},
                              {kTprExhaust2, &TmpSnapshot::Exhaust2},
                              {kTprOilPressure, &TmpSnapshot::OilPressure},
                              {kTprHumidity, &TmpSnapshot::Humidity},
                              {kTprRoomTemp, &TmpSnapshot::RoomTemp},
                              {kTprBarometer, &TmpSnapshot::Barometer},
                              {kTprThrottle, &TmpSnapshot::Throttle}};

struct TextField {
    int ctrl;
    std::string TmpSnapshot::*member;
};
const TextField kTextFields[] = {{kTprDate, &TmpSnapshot::Date},
                                 {kTprTime, &TmpSnapshot::Time},
                                 {kTprIdent, &TmpSnapshot::Ident},
                                 {kTprProject, &TmpSnapshot::Project},
                                 {kTprClient, &TmpSnapshot::Client}};

// Units the print screen adds to its labels (torque and power have unit texts of their own).
struct Unit {
    int ctrl;
    const char* unit;
};
// The degree sign and the C are separate literals because C is a hex digit: written together, the
// escape would take it in as part of the number. The "rpm" of the first row gives way to the word
// of the language in BenamingenTempPltScreen.
const Unit kScreenUnits[] = {{kTprSpeed, "rpm"},
                             {kTprCoolant, "\xB0"
                                           "C"},
                             {kTprOilTemp, "\xB0"
                                           "C"},
                             {kTprAuxTemp, "\xB0"
                                           "C"},
                             {kTprExhaust1, "\xB0"
                                            "C"},
                             {kTprExhaust2, "\xB0"
                                            "C"},
                             {kTprOilPressure, "bar"},
                             {kTprManifold1, "bar"},
                             {kTprManifold2, "bar"},
                             {kTprHumidity, "%"},
                             {kTprRoomTemp, "\xB0"
                                            "C"},
                             {kTprBarometer, "mbar"},
                             {kTprThrottle, "%"}};

// The speed unit is a word of the language ("U/min"); the other units are symbols.
constexpr const char* kRpmKey = "TEMP_UnitRpm";

// A factor of exactly 1.0 stands for Nm or kW; every other value names the other unit.
// FillMotorReport makes the same test, so screen and paper agree.
void ApplyUnits(int panel) {
    ui::setCtrlVal(panel, kTprTorqueUnit, NM_TO_FTLBS_Factor != 1.0 ? "ft-lbs" : "Nm");
    ui::setCtrlVal(panel, kTprPowerUnit, PK_to_HP_Factor != 1.0 ? "HP" : "kW");
}

// ---- the motor report ----

constexpr int kLabel = 1, kValue = 2, kUnitColumn = 3;

// Rows and columns count from 1. The ui:: prefix on the cell type is needed, as the plain name
// means this function here.
void Cell(int report, int table, int row, int column, const std::string& text) {
    ui::setTableCellVal(report, table, ui::Cell{row, column}, text);
}

// Company is read only after ReadCompanyInfo has run. The placeholders make way for the real logo
// and address controls. The contact labels written here are provisional:
// BenamingenPrintMotorTestReport writes that column again in the chosen language.
void Letterhead(int report) {
    ReadCompanyInfo();
    ui::setCtrlAttribute(report, kRepHeadPlaceholder, ui::ATTR_VISIBLE, 0);
    ui::setCtrlAttribute(report, kRepLogo, ui::ATTR_VISIBLE, 1);
    ui::setCtrlAttribute(report, kRepAddressPlaceholder, ui::ATTR_VISIBLE, 0);
    ui::setCtrlAttribute(report, kRepAddress, ui::ATTR_VISIBLE, 1);
    const std::string logo = Company.LogoPath;
    // An empty or one-character path counts as no logo. A path that does not exist or names a
    // folder is skipped too, and the report prints without a picture.
    if (logo.size() > 1 && fs::exists(logo) == fs::Exists::Yes && !fs::isFolder(logo))
        ui::displayImageFile(report, kRepLogo, logo);
    ui::setCtrlVal(report, kRepAddress,
                   conv::format("%s\n%s %s\n%s", Company.Address, Company.ZipCode, Company.City,
                                Company.Country));
    Cell(report, kRepContactTable, 1, kLabel, PhoneTxt.empty() ? "Phone" : PhoneTxt);
    Cell(report, kRepContactTable, 2, kLabel, FaxTxt.empty() ? "Fax" : FaxTxt);
    Cell(report, kRepContactTable, 3, kLabel, "E-mail");
    Cell(report, kRepContactTable, 1, kValue, Company.Phone);
    Cell(report, kRepContactTable, 2, kValue, Company.Fax);
    // The bar between e-mail and web address appears only when there is a web address, so no loose
    // separator is printed.
    Cell(report, kRepContactTable, 3, kValue,
         Company.Web[0] != '\0' ? conv::format("%s | %s", Company.Email, Company.Web)
                                : std::string(Company.Email));
    // Empties the two columns right of the values, so that texts of the panel file do not show
    // there.
    for (int row = 1; row <= 3; ++row)
        for (int column : {3, 4})
            Cell(report, kRepContactTable, row, column, "");
}

} // namespace

// ---- snapshots ----

std::string FormatSnapshot(const TmpSnapshot& s) {
    std::string out;
    // The line end comes before each key and not after each value; that gives the empty first line
    // and leaves the last value without one. A speed of 1500 starts the text as "\n
    // RPM\n1500.000000\n NM\n".
    for (const Entry& e : kEntries) {
        out += "\n ";
        out += e.key;
        out += "\n";
        if (e.kind == Kind::Number) {
            // Six decimals are kept, so anything finer is lost in a saved file.
            out += Fmt("%f", s.*e.number);
        } else {
            const std::string& text = s.*e.text;
            // The && binds tighter than the ?:, so the dash needs both conditions. An empty date
            // is written as an empty line, which still holds its place as the value line.
            out += text.empty() && DashWhenEmpty(e) ? std::string("-") : text;
        }
    }
    return out;
}

// Splits the text into lines first, because a key has to look one line ahead. When a key occurs
// twice, the later value wins.
TmpSnapshot ParseSnapshot(std::string_view text) {
    TmpSnapshot s;
    std::vector<std::string_view> lines;
    // With no further line end, find gives npos and min turns it into the text's size; at then
    // becomes size + 1 and the loop stops. The <= lets a text that ends in a line end yield one
    // last empty line, so a final empty value is still found.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        // Files are written with CR LF. Values are not trimmed like keys, so without this a text
        // would keep the CR at its end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    // A key on the very last line has no value line and is ignored. Adding 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string_view key = Trimmed(lines[i]);
        for (const Entry& e : kEntries) {
            if (key != e.key) continue;
            const std::string_view value = lines[i + 1];
            if (e.kind == Kind::Number)
                s.*e.number = conv::scanDouble(value).value;
            else
                s.*e.text = std::string(value.substr(0, kTextLimit));
            // With the loop's own step this moves on two lines. A client named "NM" therefore
            // stays a client and does not overwrite the torque with the line after it.
            ++i; // the value line is never a key
            break;
        }
    }
    return s;
}

// The reverse of ShowTmpSnapshot. Torque and power are divided by their display factors, and the
// manifold pressures go from bar to mbar: 1.2 on the screen is stored as 1200. A conversion
// changed here must change there too.
TmpSnapshot TmpSnapshotOfScreen(int panel) {
    TmpSnapshot s;
    for (const Field& f : kPlainFields)
        ui::getCtrlVal(panel, f.ctrl, s.*f.member);
    double v = 0.0;
    ui::getCtrlVal(panel, kTprTorque, v);
    s.Nm = Unscaled(v, NM_TO_FTLBS_Factor);
    ui::getCtrlVal(panel, kTprPower, v);
    s.kW = Unscaled(v, PK_to_HP_Factor);
    ui::getCtrlVal(panel, kTprManifold1, v);
    s.Manifold = v * 1000.0;
    ui::getCtrlVal(panel, kTprManifold2, v);
    s.Manifold2 = v * 1000.0;
    for (const TextField& f : kTextFields) {
        std::string t;
        ui::getCtrlVal(panel, f.ctrl, t);
        s.*f.member = t.substr(0, kTextLimit);
    }
    return s;
}

// Overwrites every control of both tables, so an entry missing from a file shows as 0 or empty and
// not as the previous value. The unit texts are left alone; they were set when the screen was
// labelled.
void ShowTmpSnapshot(int panel, const TmpSnapshot& s) {
    for (const Field& f : kPlainFields)
        ui::setCtrlVal(panel, f.ctrl, s.*f.member);
    ui::setCtrlVal(panel, kTprTorque, s.Nm * NM_TO_FTLBS_Factor);
    ui::setCtrlVal(panel, kTprPower, s.kW * PK_to_HP_Factor);
    ui::setCtrlVal(panel, kTprManifold1, s.Manifold / 1000.0);
    ui::setCtrlVal(panel, kTprManifold2, s.Manifold2 / 1000.0);
    for (const TextField& f : kTextFields)
        ui::setCtrlVal(panel, f.ctrl, s.*f.member);
}

int WriteTmpScrnDataToFile(const char* path) {
    // The shared handle is copied once, so the test and the use see the same value.
    const int panel = panelPRNTTempScrn;
    if (panel == 0) return 0;
    // Gives 1 when the file was written, and 0 on a failed write just as with a closed screen. CR
    // LF comes in only at this step; FormatSnapshot works with plain line ends.
    return fs::rewriteFile(path, fs::withCrLf(FormatSnapshot(TmpSnapshotOfScreen(panel)))) ? 1 : 0;
}

// Returns 1 as soon as the file could be read, also when the screen is closed and nothing is
// shown. An unreadable file gives 0 and leaves the screen as it was.
int ReadTmpScrnDataFromFile(const char* path) {
    std::string bytes;
    if (!fs::readAll(path, bytes)) return 0;
    if (const int panel = panelPRNTTempScrn; panel != 0)
        ShowTmpSnapshot(panel, ParseSnapshot(bytes));
    return 1;
}

// ---- the screen ----

void BenamingenTempPltScreen() {
    const int panel = panelPRNTTempScrn;
    if (panel == 0) return;
    // These start texts are what remains if the language supplies no other. Both strings must live
    // until the end of the function, as they are used again after ApplyLanguageLabels.
    std::string client = "Client:", rpm = "rpm";
    const LanguageText more[] = {LangBuffer("TempPrint_Client", client), LangBuffer(kRpmKey, rpm)};
    ApplyLanguageLabels({.panels = {panel}, .more = more});
    // The caption's last character is its colon or blank: the field's label goes without it.
    if (!client.empty()) client.pop_back();
    ui::setCtrlAttribute(panel, kTprClient, ui::ATTR_LABEL_TEXT, client);
    // Adds the unit to the label the panel holds at this moment, as in "Barometer (mbar)".
    // ApplyLanguageLabels must have run first; a label that already carried its unit would get it
    // twice.
    for (const Unit& u : kScreenUnits) {
        std::string label;
        ui::getCtrlAttribute(panel, u.ctrl, ui::ATTR_LABEL_TEXT, label);
        const std::string unit = u.ctrl == kTprSpeed ? rpm : std::string(u.unit);
        ui::setCtrlAttribute(panel, u.ctrl, ui::ATTR_LABEL_TEXT, label + " (" + unit + ")");
    }
    ApplyUnits(panel);
}

void OpenTempPrintScreen() {
    // There is one print screen at most. While it is open, a second call only shows it: date, time
    // and values stay as they are and no new fill is asked for.
    if (const int open = panelPRNTTempScrn; open != 0) {
        ui::displayPanel(open);
        return;
    }
    const int panel = ui::loadPanel(0, kPanelFile, kTempPrintPanel);
    if (panel <= 0) return;
    ResizePanel(panel, 1);
    // Must come before the labelling, which returns at once while the handle is 0, and before the
    // flag below, as PrintPltValues would find no screen to fill.
    panelPRNTTempScrn = panel;
    F1TempPrn = 1;
    BenamingenTempPltScreen();
    // The platform's date is MM-DD-YYYY; the report reads DD-MM-YYYY.
    std::string date = clk::dateString();
    // Takes DD from position 3, MM from position 0 and "-YYYY" from position 5. A text under five
    // characters stays as it is, since substr throws when it starts past the end.
    if (date.size() >= 5) date = date.substr(3, 2) + "-" + date.substr(0, 2) + date.substr(5);
    ui::setCtrlVal(panel, kTprDate, date);
    ui::setCtrlVal(panel, kTprTime, clk::timeString());
    ui::displayPanel(panel);
}

// Scales on the way to the controls as ShowTmpSnapshot does, and brings the throttle to percent:
// 7.5 becomes 75. The exhaust temperatures come from globals and the room values from their own
// getters, not from arguments. The operator's texts, date and time are not touched.
void PrintPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                    double auxTemp, double manifold, double manifold2, double oilPressure,
                    double throttle) {
    const int panel = panelPRNTTempScrn;
    if (panel == 0) return;
    double humidity = 0.0, room = 0.0, baro = 0.0;
    GetRHU_Humidity(&humidity);
    GetRoomTemp(&room);
    GetBaroPressure(&baro);
    const struct {
        int ctrl;
        double value;
    } values[] = {{kTprSpeed, rpm},
                  {kTprTorque, torque * NM_TO_FTLBS_Factor},
                  {kTprPower, power * PK_to_HP_Factor},
                  {kTprCoolant, coolant},
                  {kTprOilTemp, oilTemp},
                  {kTprAuxTemp, auxTemp},
                  {kTprExhaust1, TMPExhaust1},
                  {kTprExhaust2, TMPExhaust2},
                  {kTprHumidity, humidity},
                  {kTprRoomTemp, room},
                  {kTprBarometer, baro},
                  {kTprManifold1, manifold / 1000.0},
                  {kTprManifold2, manifold2 / 1000.0},
                  {kTprOilPressure, oilPressure},
                  {kTprThrottle, throttle * 10.0}};
    for (const auto& v : values)
        ui::setCtrlVal(panel, v.ctrl, v.value);
}

// ---- the motor report ----

void BenamingenPrintMotorTestReport(int report) {
    // Runs after Letterhead and writes its contact labels again, now in the chosen language. The
    // speed unit in the first measured row is replaced in the same way.
    std::string date = "Date", time = "Time", rpm = "rpm";
    // The letterhead's captions as the print settings name them.
    std::string contact[3] = {PhoneTxt.empty() ? "Phone" : PhoneTxt,
                              FaxTxt.empty() ? "Fax" : FaxTxt, "E-mail"};
    const LanguageText more[] = {LangBuffer("TempPrint_Date", date),
                                 LangBuffer("TempPrint_Time", time),
                                 LangBuffer(kRpmKey, rpm),
                                 LangBuffer("REP_PRNTSETT_CompPhone", contact[0]),
                                 LangBuffer("REP_PRNTSETT_CompFax", contact[1]),
                                 LangBuffer("REP_PRNTSETT_CompEmail", contact[2])};
    ApplyLanguageLabels({.panels = {report}, .more = more});
    ui::setCtrlVal(report, kRepDateTimeCaption, date + "&" + time);
    for (int row = 1; row <= 3; ++row)
        Cell(report, kRepContactTable, row, kLabel, contact[row - 1]);
    Cell(report, kRepMeasuredTable, 1, kUnitColumn, rpm);
}

void FillMotorReport(int report, const TmpSnapshot& s) {
    struct Row {
        const char* key;
        const char* fallback;
        const char* unit;
    };
    // The order is the row order of the printed table. Code further down addresses rows by number,
    // such as 2 for torque, 3 for power and 10 for the first manifold pressure, so a row put in
    // between shifts all of these. The same holds for row 6 of the conditions.
    const Row measured[] = {{"TempPrint_Revolutions1", "Engine speed", "rpm"},
                            {"TempPrint_Torque1", "Torque", "Nm"},
                            {"TempPrint_Power1", "Power", "kW"},
                            {"TempPrint_Coollant1", "Coolant temperature",
                             "\xB0"
                             "C"},
                            {"TempPrint_OilTemp1", "Oil temperature",
                             "\xB0"
                             "C"},
                            {"TempPrint_AuxTemp1", "Auxiliary temperature",
                             "\xB0"
                             "C"},
                            {"TempPrint_ExhaustTmp1", "Exhaust temperature 1",
                             "\xB0"
                             "C"},
                            {"TempPrint_ExhaustTmp2", "Exhaust temperature 2",
                             "\xB0"
                             "C"},
                            {"TempPrint_OilPress1", "Oil pressure", "bar"},
                            {"TempPrint_IntManPress1", "Manifold pressure 1", "bar"},
                            {"TempPrint_IntManPress2", "Manifold pressure 2", "bar"}};
    const Row conditions[] = {{"TempPrint_ProjectNumber", "Project number", ""},
                              {"TempPrint_IdentNo", "Identification number", ""},
                              {"TempPrint_RoomTemp", "Room temperature",
                               "\xB0"
                               "C"},
                              {"TempPrint_Barometer", "Barometer", "mbar"},
                              {"TempPrint_Humidity", "Humidity", "%"},
                              {"TempPrint_Throttle", "Throttle", "%"},
                              {"TempPrint_CheckedBy", "Checked by", ""}};
    // Chooses between two reports. The turbo one has no letterhead and no translated labels, and
    // shows the first manifold pressure in place of the throttle.
    const bool turbo = Program.ChangeLayout3 == 1;
    // A fixed array, so the strings stay where they are while texts, built from them, grows.
    std::string labels[11 + 7];
    std::vector<LanguageText> texts;
    for (int r = 0; r < 18; ++r) {
        const Row& row = r < 11 ? measured[r] : conditions[r - 11];
        labels[r] = row.fallback;
        texts.push_back(LangBuffer(row.key, labels[r]));
    }
    // The report without letterhead keeps the panel file's texts.
    if (!turbo) FillLabels(kLangLimit109, texts);
    // Also runs for the turbo report, which then gets the fallback labels of the arrays. The later
    // overrides of labels and units must follow this loop, or it would undo them.
    for (int r = 0; r < 18; ++r) {
        const int table = r < 11 ? kRepMeasuredTable : kRepConditionsTable;
        // Index 0 to 10 gives rows 1 to 11 of the measured table; 11 to 17 gives rows 1 to 7 of
        // the conditions.
        const int row = r < 11 ? r + 1 : r - 10;
        Cell(report, table, row, kLabel, labels[r]);
        Cell(report, table, row, kUnitColumn, (r < 11 ? measured[r] : conditions[r - 11]).unit);
    }
    if (turbo) {
        // The intake pressure of a turbo engine takes the throttle's row, in mbar.
        Cell(report, kRepConditionsTable, 6, kLabel, "Inlaatdruk (turbo)");
        Cell(report, kRepConditionsTable, 6, kUnitColumn, "mbar");
        Cell(report, kRepMeasuredTable, 10, kLabel, "");
        Cell(report, kRepMeasuredTable, 10, kUnitColumn, "");
    } else {
        Letterhead(report);
        Cell(report, kRepConditionsTable, 6, kValue, Fmt("%.0f", s.Throttle));
        BenamingenPrintMotorTestReport(report);
    }
    ui::setCtrlVal(report, kRepClientName, s.Client);
    ui::setCtrlVal(report, kRepDateTime, s.Date + ", " + s.Time);
    // The project and identification rows come first. Row 7 of this table has a label but gets no
    // value here.
    Cell(report, kRepConditionsTable, 1, kValue, s.Project);
    Cell(report, kRepConditionsTable, 2, kValue, s.Ident);
    Cell(report, kRepConditionsTable, 3, kValue, Fmt("%.0f", s.RoomTemp));
    Cell(report, kRepConditionsTable, 4, kValue, Fmt("%.0f", s.Barometer));
    Cell(report, kRepConditionsTable, 5, kValue, Fmt("%.0f", s.Humidity));
    // In the order of the first eight measured rows. They print as whole numbers: 1499.6 reads
    // 1500.
    const double shown[] = {s.Rpm,
                            s.Nm * NM_TO_FTLBS_Factor,
                            s.kW * PK_to_HP_Factor,
                            s.Coolant,
                            s.OilTemp,
                            s.AuxTemp,
                            s.Exhaust1,
                            s.Exhaust2};
    for (int r = 0; r < 8; ++r)
        Cell(report, kRepMeasuredTable, r + 1, kValue, Fmt("%.0f", shown[r]));
    Cell(report, kRepMeasuredTable, 9, kValue, Fmt("%.1f", s.OilPressure));
    if (turbo) {
        // Stays in mbar to match the unit set for this row, while the second pressure is still
        // divided to bar: 1240 prints as "1.2".
        Cell(report, kRepConditionsTable, 6, kValue, Fmt("%.0f", s.Manifold));
        Cell(report, kRepMeasuredTable, 10, kValue, "");
        Cell(report, kRepMeasuredTable, 11, kValue, Fmt("%.1f", s.Manifold2 / 1000.0));
    } else {
        Cell(report, kRepMeasuredTable, 10, kValue, Fmt("%.1f", s.Manifold / 1000.0));
        Cell(report, kRepMeasuredTable, 11, kValue, Fmt("%.1f", s.Manifold2 / 1000.0));
    }
    // Replaces the Nm and kW that the label loop put in these rows.
    if (NM_TO_FTLBS_Factor != 1.0) Cell(report, kRepMeasuredTable, 2, kUnitColumn, "ft-lbs");
    if (PK_to_HP_Factor != 1.0) Cell(report, kRepMeasuredTable, 3, kUnitColumn, "HP");
}

// ---- callbacks ----

namespace {

// Returns an empty path when the popup supplies none, which the callers take as a cancelled
// choice. The folder is made first so that the popup has a place to start in. New folders can be
// made only while saving.
std::string ChooseSnapshot(int mode) {
    ui::FileSelectRequest request;
    request.startFolder = fs::programFolder() + "\\" + kSnapshotFolder;
    fs::makeFolder(request.startFolder);
    request.defaultName = "*.IDN";
    request.mode = mode;
    request.title = mode == ui::FILE_SAVE ? SaveYourFile : OpenYourFile;
    request.restrictExtension = true;
    request.allowNewFolders = mode == ui::FILE_SAVE;
    std::string path;
    ui::fileSelectPopup(request, path);
    return path;
}

} // namespace

int PrintTmpPrintScrn(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int report = ui::loadPanel(0, kPanelFile, kMotorReportPanel);
    if (report <= 0) return 0;
    // The values come from the screen as it stands, not from a saved file. The report panel is
    // filled and printed without being displayed, and it has to stay loaded until printPanels is
    // done with it.
    FillMotorReport(report, TmpSnapshotOfScreen(panel));
    ui::setWaitCursor(true);
    ui::printPanels({{report, 0}}, {.withDialog = true, .scaleToPage = true});
    ui::discardPanel(report);
    ui::setWaitCursor(false);
    return 0;
}

int SaveTmpScrn(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path = ChooseSnapshot(ui::FILE_SAVE);
    // A cancelled choice gives no message; only a failed write does.
    if (!path.empty() && WriteTmpScrnDataToFile(path.c_str()) == 0)
        ui::messagePopup("", "The snapshot could not be saved to\n" + path);
    return 0;
}

int LoadTmpScrn(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string path = ChooseSnapshot(ui::FILE_LOAD);
    if (!path.empty()) ReadTmpScrnDataFromFile(path.c_str());
    return 0;
}

int QuitTempLoptScrn(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The tick fills the screen only after F1; clear that first so it never writes to it again.
    F1TempPrn = 0;
    // From here on PrintPltValues and the snapshot functions find 0 instead of the handle of a
    // discarded panel.
    panelPRNTTempScrn = 0;
    ui::discardPanel(panel);
    return 0;
}

void RegisterTempPrintCallbacks() {
    ui::registerCallback("PrintTmpPrintScrn", PrintTmpPrintScrn);
    ui::registerCallback("SaveTmpScrn", SaveTmpScrn);
    ui::registerCallback("LoadTmpScrn", LoadTmpScrn);
    ui::registerCallback("QuitTempLoptScrn", QuitTempLoptScrn);
}

// Only forgets the handle; the panel itself is not discarded and F1TempPrn keeps its value.
void ResetTempPrint() {
    panelPRNTTempScrn = 0;
}
