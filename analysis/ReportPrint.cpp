// The printed report pages, their previews, the print settings and the comment saver.

#include "analysis/TestReports.h"

#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/autotest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

// The letterhead in memory. ReadCompanyInfo and the settings panel fill it, and FillLetterhead
// prints it.
CompanyInfo Company;
// The print options hold 0 or 1. PrintTestSettings, PrintMaxRatings and PrintComments show or hide
// blocks of page 1, while PrintNumericValues adds the table pages to the print job.
int PrintCurve = 0;
int PrintTestSettings = 0;
int PrintMaxRatings = 0;
int PrintComments = 0;
int PrintNumericValues = 0;
// Handles of page 1, page 2 and the settings panel, with 0 for a panel that is not loaded. The two
// pages stay loaded after a print job and are used again by the next one.
int printpanel = 0;
int printpanel2 = 0;
int printrepsettpanel = 0;

namespace {

// The nine letterhead texts after the logo, in key order.
struct LetterheadField {
    const char* key;
    // Points straight into Company, so a write through it changes the letterhead itself. The size
    // is that of the whole array, the terminating zero included.
    char* field;
    std::size_t size;
};
// The order must match the settings panel's controls from kSettCompanyName to kSettWeb, because
// PRINTSETT and CLOSEPRINTSETT pair fields and controls by position.
std::vector<LetterheadField> LetterheadFields() {
    return {{"Company Name", Company.CompanyName, sizeof Company.CompanyName},
            {"Address", Company.Address, sizeof Company.Address},
            {"Zip Code", Company.ZipCode, sizeof Company.ZipCode},
            {"City", Company.City, sizeof Company.City},
            {"Country", Company.Country, sizeof Company.Country},
            {"Phone", Company.Phone, sizeof Company.Phone},
            {"Fax", Company.Fax, sizeof Company.Fax},
            {"E-mail", Company.Email, sizeof Company.Email},
            {"Web", Company.Web, sizeof Company.Web}};
}

struct PrintOption {
    const char* key;
    int* option;
};
// The order must be that of the controls from kSettPrintCurve on, which the settings panel walks
// by counting up.
const PrintOption kOptions[] = {{"Print Curve", &PrintCurve},
                                {"Print Test Settings", &PrintTestSettings},
                                {"Print Max. Ratings", &PrintMaxRatings},
                                {"Print Comments", &PrintComments},
                                {"Print Numeric Values", &PrintNumericValues}};

// A stored value longer than its field is cut to the field.
void CopyField(char* field, std::size_t size, const std::string& value) {
    // snprintf always ends the field with a zero, so a field of 10 bytes keeps at most 9
    // characters.
    std::snprintf(field, size, "%s", value.c_str());
}

// The format must take exactly one double; a result longer than 95 characters is cut.
std::string Fmt(const char* format, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Returns a copy, so the caller can do its file work without holding CurveLock.
std::string LockedCurvePath() {
    const std::lock_guard lock(CurveLock);
    return CurvePath;
}

bool LetterheadEmpty() {
    // The web address does not count, nor does the logo, which is not in this list: with nothing
    // but a web address filled in, the letterhead is still empty and the pages get no caption.
    for (const LetterheadField& f : LetterheadFields())
        if (std::strcmp(f.key, "Web") != 0 && f.field[0] != '\0') return false;
    return true;
}

// Letterhead and test identification, the same on every page.
void FillLetterhead(int page) {
    // LogoPath can name a folder, since ReadCompanyInfo puts the program folder in place of an
    // empty path. A folder is no image, so it is not passed on as one.
    ui::displayImageFile(page, kPrnLogo, fs::isFolder(Company.LogoPath) ? "" : Company.LogoPath);
    ui::setCtrlVal(page, kPrnCompany, Company.CompanyName);
    char line[200];
    std::snprintf(line, sizeof line, "%s  %s  %s", Company.Address, Company.ZipCode, Company.City);
    ui::setCtrlVal(page, kPrnAddress, line);
    ui::setCtrlVal(page, kPrnCountry, Company.Country);
    // Phone and fax share one line, and each brings its caption only when it is set. Numbers are
    // padded to 25 characters, so shorter ones leave the fax caption at the same place.
    const bool phone = Company.Phone[0] != '\0', fax = Company.Fax[0] != '\0';
    if (phone && fax)
        std::snprintf(line, sizeof line, "%s %-25s  %s %-25s", PhoneTxt.c_str(), Company.Phone,
                      FaxTxt.c_str(), Company.Fax);
    else if (phone)
        std::snprintf(line, sizeof line, "%s %-25s", PhoneTxt.c_str(), Company.Phone);
    else if (fax)
        std::snprintf(line, sizeof line, "%s %-25s", FaxTxt.c_str(), Company.Fax);
    else
        line[0] = '\0';
    // Written even when the line is empty, since the page may still hold the text of an earlier
    // job.
    ui::setCtrlVal(page, kPrnPhoneFax, line);
    if (Company.Email[0] != '\0')
        std::snprintf(line, sizeof line, "%s: %-50s ", EmailTxt.c_str(), Company.Email);
    else
        line[0] = '\0';
    ui::setCtrlVal(page, kPrnEmail, line);
    {
        // The date, engine texts and path are read under one lock, so they all describe the same
        // curve.
        const std::lock_guard lock(CurveLock);
        ui::setCtrlVal(page, kPrnDate, datum);
        ui::setCtrlVal(page, kPrnEngineName, MottxtLine1);
        ui::setCtrlVal(page, kPrnEngineType, MottxtLine2);
        ui::setCtrlVal(page, kPrnTestedBy, MottxtLine3);
        ui::setCtrlVal(page, kPrnTestFile, CurvePath);
    }
}

void ApplyCaptionRule(int page, const std::string& caption) {
    ui::setCtrlVal(page, kPrnCaption, LetterheadEmpty() ? std::string() : caption);
}

bool LoadPages() {
    // A page already loaded is kept. A negative result of a failed load becomes 0, so the handle
    // reads as not loaded and the next call tries again.
    if (printpanel == 0) printpanel = std::max(0, ui::loadPanel(0, kReportFile, kPrintPage1Panel));
    if (printpanel2 == 0)
        printpanel2 = std::max(0, ui::loadPanel(0, kReportFile, kPrintPage2Panel));
    return printpanel > 0 && printpanel2 > 0;
}

void SetBlockVisible(int page, std::initializer_list<int> ctrls, bool visible) {
    for (int c : ctrls)
        ui::setCtrlAttribute(page, c, ui::ATTR_VISIBLE, visible ? 1 : 0);
}

// The pump test's pressure table reaches down beside the comments: while it is shown the comments
// keep left of it, and span the page between its margins again once it is not.
void FitCommentsBesidePressureTable(int page) {
    int shown = 0, boxLeft = 0, tableLeft = 0, pageWidth = 0;
    ui::getCtrlAttribute(page, kPrn1PressureTable, ui::ATTR_VISIBLE, shown);
    ui::getCtrlAttribute(page, kPrn1CommentBox, ui::ATTR_LEFT, boxLeft);
    ui::getCtrlAttribute(page, kPrn1PressureTable, ui::ATTR_LEFT, tableLeft);
    ui::getPanelAttribute(page, ui::ATTR_WIDTH, pageWidth);
    // With the box at 20 and the table at 400, the comments get 400 - 20 - 10 = 370. With the
    // table hidden on a page 600 wide they get 600 - 40 = 560, the same margin on both sides. A
    // table too far left would give zero or less, hence the minimum of 1.
    const int width = shown != 0 ? tableLeft - boxLeft - 10 : pageWidth - 2 * boxLeft;
    ui::setCtrlAttribute(page, kPrn1CommentBox, ui::ATTR_WIDTH, std::max(1, width));
}

// Two layouts share the page. The alternative bench shows the three maxima from Tab1; the normal
// one shows the efficiency at the selected point, the conditions of the first test point and the
// pressure table. Both sets are switched here, so neither remains from an earlier job.
void FillPage1Hydraulic() {
    const bool alt = Hydr.AltBenchSetup == 1;
    SetBlockVisible(printpanel, {kPrn1HydrMaxFlow, kPrn1HydrMaxPress, kPrn1HydrMaxTemp}, alt);
    SetBlockVisible(printpanel,
                    {kPrn1HydrEfficiency, kPrn1HydrTestFlow, kPrn1HydrTestDruk, kPrn1HydrTestOlieT,
                     kPrn1HydrOilType, kPrn1PressureTable},
                    !alt);
    if (alt) {
        double flow = 0, pressure = 0, temperature = 0;
        ui::getCtrlVal(Tab1, kTab1HydrMaxFlow, flow);
        ui::getCtrlVal(Tab1, kTab1HydrMaxPress, pressure);
        ui::getCtrlVal(Tab1, kTab1HydrMaxTemp, temperature);
        // The number is printed as Tab1 holds it. The factor only chooses the unit's name, with
        // 1.0 standing for litres, and nothing is converted here.
        ui::setCtrlVal(printpanel, kPrn1HydrMaxFlow,
                       Fmt(Report_HydraulicFlowInGPM != 1.0 ? "%.0f gpm" : "%.0f l/min", flow));
        ui::setCtrlVal(printpanel, kPrn1HydrMaxPress, Fmt("%.0f bar", pressure));
        // The literal is split after the degree sign because C is a hexadecimal digit: written in
        // one piece, "\xB0C" would be read as a single, too large escape.
        ui::setCtrlVal(printpanel, kPrn1HydrMaxTemp,
                       Fmt("%.0f \xB0"
                           "C",
                           temperature));
    } else {
        int k = 0;
        ui::getCtrlIndex(Tab1, kTab1PointSelector, k);
        TestPoint first;
        double rpm = 0;
        {
            // The first point and the selected speed are copied under the lock, so the formatting
            // below cannot see a point that another thread is half way through changing.
            const std::lock_guard lock(CurveLock);
            first = AutoTest[0];
            // The count is held to the table's size before the selector is compared with it. With
            // 5 points the indices 0 to 4 are valid; a selector at 5 becomes -1 and the efficiency
            // line stays blank.
            const int n = std::clamp(ArrayEnd.load(), 0, kAutoTestPoints);
            // Only a point that exists has an efficiency.
            if (k < 0 || k >= n) k = -1;
            if (k >= 0) rpm = AutoTest[k].Revolutions;
        }
        char line[96] = "";
        if (k >= 0)
            std::snprintf(line, sizeof line, "%3.0f %% @ %.0f RPM", EfficiencyTable[k], rpm);
        ui::setCtrlVal(printpanel, kPrn1HydrEfficiency, line);
        std::snprintf(line, sizeof line, "%d l/min", first.TestFlow);
        ui::setCtrlVal(printpanel, kPrn1HydrTestFlow, line);
        std::snprintf(line, sizeof line, "%d BAR", first.TestDruk);
        ui::setCtrlVal(printpanel, kPrn1HydrTestDruk, line);
        std::snprintf(line, sizeof line,
                      "%d \xB0"
                      "C    ",
                      first.TestOlieT);
        ui::setCtrlVal(printpanel, kPrn1HydrTestOlieT, line);
        // The length is bounded by the array, so an oil name that fills it without a terminating
        // zero is still read correctly.
        ui::setCtrlVal(
            printpanel, kPrn1HydrOilType,
            std::string(first.Oliesoort, ::strnlen(first.Oliesoort, sizeof first.Oliesoort)));
    }
    const std::vector<std::string> pressures = TableColumnTexts(Tab1, kTab1PressureTable, 1);
    // The old rows go first, otherwise a shorter table would leave rows of the previous job at its
    // end.
    ui::deleteTableRows(printpanel, kPrn1PressureTable, 1, -1);
    const int rows = static_cast<int>(pressures.size());
    if (rows > 0) ui::insertTableRows(printpanel, kPrn1PressureTable, -1, rows);
    // Table rows count from 1 and the vector from 0, so pressures[0] lands in row 1.
    for (int r = 0; r < rows; ++r)
        ui::setTableCellVal(printpanel, kPrn1PressureTable, {r + 1, 1}, pressures[r]);
}

} // namespace

// ---- settings ----

int ReadCompanyInfo() {
    // A file that cannot be read, a missing section or a missing key leaves the values in memory
    // as they are, and the result is 1 in each case.
    ini::Store store;
    if (!ReadConfigFile(store) || !store.hasSection(kReportPrintSection)) return 1;
    std::string value;
    // The numbered logo paths end at the first gap: with LogoPath0, LogoPath1 and LogoPath3
    // stored, only two are read. They are put only into the settings panel's list, so without that
    // panel they are read and dropped.
    for (int i = 0;; ++i) {
        const std::string key = "LogoPath" + std::to_string(i);
        if (!store.getString(kReportPrintSection, key, value)) break;
        if (printrepsettpanel > 0)
            ui::insertListItem(printrepsettpanel, kSettLogoRing, -1, value, value);
    }
    if (store.getString(kReportPrintSection, "LogoPath", value)) {
        if (value.empty()) value = fs::programFolder();
        CopyField(Company.LogoPath, sizeof Company.LogoPath, value);
    }
    for (const LetterheadField& f : LetterheadFields())
        if (store.getString(kReportPrintSection, f.key, value)) CopyField(f.field, f.size, value);
    for (const PrintOption& o : kOptions) {
        // Starts anew for each option and is used only when the key was found, so one option's
        // value never carries over to the next.
        bool on = false;
        if (store.getBool(kReportPrintSection, o.key, on)) *o.option = on ? 1 : 0;
    }
    return 1;
}

// ---- pages ----

void SetPrinterDefaults() {
    // Every page prints the same way: whole panel, fitted to the page, aspect ratio kept. The
    // preview's close buttons never go on paper.
    if (printpanel > 0) ui::setCtrlAttribute(printpanel, kPrn1CloseButton, ui::ATTR_VISIBLE, 0);
    if (printpanel2 > 0) ui::setCtrlAttribute(printpanel2, kPrn2CloseButton, ui::ATTR_VISIBLE, 0);
}

void BenamingenAfdrukRapport(int page) {
    ApplyLanguageLabels(
        {.panels = {page == 1 ? printpanel : printpanel2}, .lineLimit = kLangLimit99});
}

// Rebuilds page 1 from the report panel's tabs and the curve's figures. The page must be loaded
// and the report panel open, because units, hydraulic values and comments are read from Tab1 and
// Tab3; the callers test both first.
void SetupPrintPage1() {
    const int p = printpanel;
    FillLetterhead(p);
    // The graph.
    ui::deleteGraphPlot(p, kPrn1Graph, -1);
    // The page may have been used before, so its old plots are deleted ahead of this; otherwise
    // the curves of several jobs would lie on top of each other.
    PlotReportGraph(p, kPrn1Graph);
    SetReportAxes(p, kPrn1Graph);
    // The unit names are taken from Tab1, so the page, its axes and the maximum ratings all name
    // the units shown on screen.
    std::string torque, power;
    ui::getCtrlVal(Tab1, kTab1TorqueUnit1, torque);
    ui::getCtrlVal(Tab1, kTab1PowerUnit1, power);
    ui::setCtrlVal(p, kPrn1TorqueUnit, torque);
    ui::setCtrlVal(p, kPrn1PowerUnit, power);
    ui::setAxisAttribute(p, kPrn1Graph, ui::AXIS_LEFT_Y, ui::ATTR_AXIS_NAME, torque);
    ui::setAxisAttribute(p, kPrn1Graph, ui::AXIS_RIGHT_Y, ui::ATTR_AXIS_NAME, power);
    char line[128];
    std::snprintf(line, sizeof line, "%5.1f %s @ %.0f RPM", MaxTorque, torque.c_str(),
                  MaxTorqueRpm);
    ui::setCtrlVal(p, kPrn1MaxTorque, line);
    std::snprintf(line, sizeof line, "%5.1f %s @ %.0f RPM", MaxPower, power.c_str(), MaxPowerRpm);
    ui::setCtrlVal(p, kPrn1MaxPower, line);

    // Every hydraulic block is hidden first, and FillPage1Hydraulic then shows those of its
    // layout. Without a hydraulic test they all stay hidden, even if the last job used them.
    const bool hydraulic = Hydr.ShowHydraulic == 1;
    SetBlockVisible(p,
                    {kPrn1HydrMaxFlow, kPrn1HydrMaxPress, kPrn1HydrMaxTemp, kPrn1HydrEfficiency,
                     kPrn1HydrTestFlow, kPrn1HydrTestDruk, kPrn1HydrTestOlieT, kPrn1HydrOilType,
                     kPrn1PressureTable},
                    false);
    if (hydraulic) FillPage1Hydraulic();

    ui::setCtrlVal(p, kPrn1StartRpm, Fmt("%.0f RPM", StartRPM));
    ui::setCtrlVal(p, kPrn1StopRpm, Fmt("%.0f RPM", StopRPM));
    ui::setCtrlVal(p, kPrn1StepRpm, Fmt("%.0f RPM", StepRPM));
    ui::setCtrlVal(p, kPrn1Deviation, Fmt("%.0f RPM", RPMDev));
    ui::setCtrlVal(p, kPrn1SecStable, Fmt("%.1f SEC ", TimeStable));

    // The comments come from the box on Tab3 and not from the curve file, so text that has not
    // been saved yet is printed too.
    ui::resetTextBox(p, kPrn1CommentBox, "");
    int lines = 0;
    ui::getNumTextBoxLines(Tab3, kTab3CommentBox, lines);
    for (int i = 0; i < lines; ++i) {
        std::string text;
        ui::getTextBoxLine(Tab3, kTab3CommentBox, i, text);
        ui::appendTextBoxLine(p, kPrn1CommentBox, text);
    }

    // The values were filled in regardless of the options, which decide only what can be seen.
    SetBlockVisible(p,
                    {kPrn1TestSettTitle, kPrn1StartRpm, kPrn1StopRpm, kPrn1StepRpm, kPrn1Deviation,
                     kPrn1SecStable},
                    PrintTestSettings != 0);
    SetBlockVisible(p, {kPrn1MaxRatingsTitle, kPrn1MaxTorque, kPrn1MaxPower}, PrintMaxRatings != 0);
    SetBlockVisible(p, {kPrn1CommentTitle, kPrn1CommentBox}, PrintComments != 0);
    // Must follow the hydraulic part, since it reads whether the pressure table ended up visible.
    FitCommentsBesidePressureTable(p);

    BenamingenAfdrukRapport(1);
    std::string caption;
    ui::getCtrlVal(p, kPrnCaption, caption);
    ApplyCaptionRule(p, caption);
}

// Lays out the result table, builds the legend and copies the rows from Tab2. The legend is made
// in steps whose order matters: general words, then the language file's explanations, then the
// replacements for the test mode and layout, so the later step wins.
void SetupPrintPage2() {
    const int p = printpanel2;
    BenamingenAfdrukRapport(2);
    SetResultTableLayout(p, kPrn2Table);

    // Legend: abbreviation and explanation of each column; an abbreviation is the word of its
    // column's title.
    struct Legend {
        // Serves both as the key in the language file and as the name by which `set` finds the
        // entry.
        const char* key;
        std::string abbreviation, explanation;
    };
    const ResultWords w = ReadResultWords();
    // The abbreviations and explanations of the other modes and layouts.
    struct {
        // These initial words stand wherever the language file has no text of its own.
        std::string aux = "Aux", eff = "Eff";
        std::string fluidPressure = "Fluid Pressure", fluidTemperature = "Fluid Temperature",
                    fluidFlow = "Fluid Flow", efficiency = "Rendement",
                    intakeTemp = "Intake Manifold Temp", airFuel = "Air Fuel Ratio";
    } more;
    {
        const LanguageText texts[] = {
            LangBuffer("HREP_AbbrAux", more.aux),
            LangBuffer("HREP_AbbrEff", more.eff),
            LangBuffer("HREP_LegFlPress", more.fluidPressure),
            LangBuffer("HREP_LegFlTemp", more.fluidTemperature),
            LangBuffer("HREP_LegFlow", more.fluidFlow),
            LangBuffer("HREP_LegEff", more.efficiency),
            LangBuffer("HREP_LegIMT", more.intakeTemp),
            LangBuffer("HREP_LegAFR", more.airFuel),
        };
        FillLabels(kLangLimit99, texts);
    }
    // The order here is the order of the printed legend lines. A conversion factor other than 1.0
    // means the results are in ft-lbs or HP, and the abbreviation follows it.
    std::vector<Legend> legend = {
        {"REP_PRNT2_RPM", "RPM", "Revolutions per minute"},
        {"REP_PRNT2_Nm", NM_TO_FTLBS_Factor != 1.0 ? "ft-lbs" : "Nm", "Torque"},
        {"REP_PRNT2_kW", PK_to_HP_Factor != 1.0 ? "HP" : "kW", "Power"},
        {"REP_PRNT2_CF", "CF", "Correction Factor"},
        {"REP_PRNT2_OilPress", w.oilPress, "Oil Pressure"},
        {"REP_PRNT2_OilTemp", w.oilTemp, "Oil Temperature"},
        {"REP_PRNT2_CoollantTemp", w.coolant, "Coolant Temperature"},
        {"REP_PRNT2_Aux", more.aux, "Auxiliary Temperature"},
        {"REP_PRNT2_Manifold", w.manifold, "Manifold Pressure"},
        {"REP_PRNT2_Exhaust1", w.exhaust1, "Exhaust Gas Temperature 1"},
        {"REP_PRNT2_Exhaust2", w.exhaust2, "Exhaust Gas Temperature 2"},
        {"REP_PRNT2_ThrottlePos", w.throttle, "Throttle Position"},
        {"REP_PRNT2_BarPress", "Baro", "Barometric Pressure"},
        {"REP_PRNT2_RoomTemp", w.room, "Room Temperature"},
    };
    {
        // Only the explanations are looked up here. This has to come before the replacements
        // below, or a general text such as the one for oil pressure would overwrite the wording of
        // the mode.
        std::vector<LanguageText> texts;
        for (Legend& l : legend)
            texts.push_back(LangBuffer(l.key, l.explanation));
        FillLabels(kLangLimit99, texts);
    }
    // Replaces both words of the entry with this key; a key not in the list changes nothing. "--"
    // marks a column that the current mode or layout does not use.
    auto set = [&](const char* key, const std::string& a, const std::string& e) {
        for (Legend& l : legend)
            if (std::strcmp(l.key, key) == 0) {
                l.abbreviation = a;
                l.explanation = e;
            }
    };
    // A hydraulic test reuses engine columns: oil pressure and temperature carry those of the
    // fluid, and the coolant column carries the flow. The auxiliary column shows efficiency,
    // except on the alternative bench, which has none.
    if (Hydr.ShowHydraulic == 1) {
        set("REP_PRNT2_CF", "--", "--");
        set("REP_PRNT2_OilPress", w.fluidPress, more.fluidPressure);
        set("REP_PRNT2_OilTemp", w.fluidTemp, more.fluidTemperature);
        set("REP_PRNT2_CoollantTemp", w.flow, more.fluidFlow);
        if (Hydr.AltBenchSetup == 1)
            set("REP_PRNT2_Aux", "--", "--");
        else
            set("REP_PRNT2_Aux", more.eff, more.efficiency);
        for (const char* k : {"REP_PRNT2_Exhaust1", "REP_PRNT2_Exhaust2", "REP_PRNT2_ThrottlePos",
                              "REP_PRNT2_Manifold"})
            set(k, "--", "--");
    }
    if (Program.ChangeLayout1 == 1) {
        set("REP_PRNT2_Aux", "I.M.T.", more.intakeTemp);
        set("REP_PRNT2_Exhaust2", "--", "--");
        set("REP_PRNT2_ThrottlePos", "--", "--");
    }
    // Comes after the first layout and overrides it where both are on: the auxiliary column then
    // reads AFR instead of I.M.T. and the second exhaust column shows the air flow, while the
    // throttle column keeps its "--".
    if (Program.ChangeLayout2 == 1) {
        set("REP_PRNT2_Aux", "AFR", more.airFuel);
        set("REP_PRNT2_Exhaust2", w.airFlow, w.airFlow);
    }
    ui::resetTextBox(p, kPrn2Legend, "");
    for (const Legend& l : legend)
        ui::appendTextBoxLine(p, kPrn2Legend, l.abbreviation + " = " + l.explanation);

    FillLetterhead(p);
    CopyResultRows(Tab2, kTab2Table, p, kPrn2Table);
    FitResultColumns(p, kPrn2Table);
    ui::setCtrlAttribute(p, kPrn2Table, ui::ATTR_FIRST_VISIBLE_ROW, 1);
    std::string caption;
    ui::getCtrlVal(p, kPrnCaption, caption);
    ApplyCaptionRule(p, caption);
}

// Works on what the page before left in the table, so it must run exactly once for each
// continuation and in page order. Its caption replaces that of page 2.
void SetupPrintPage3() {
    ApplyCaptionRule(printpanel2, Page3Txt);
    // A table cannot scroll its last rows to the top, so each continuation drops the rows the
    // page before printed: the next starts with row 38, 75, ... (its number column keeps the
    // point numbers).
    ui::deleteTableRows(printpanel2, kPrn2Table, 1, kPrn2RowsPerPage);
    ui::setCtrlAttribute(printpanel2, kPrn2Table, ui::ATTR_FIRST_VISIBLE_ROW, 1);
}

// Fills both pages before the job starts. The continuations can be prepared only during the job,
// one at a time, because all table pages are printed from the one panel printpanel2.
int PRINTREP(int, int, void*, int) {
    if (ReportPanelHandle == 0) return 0;
    if (!LoadPages()) {
        ui::messagePopup("Print report", "The report pages cannot be loaded.");
        return 0;
    }
    SetupPrintPage1();
    SetupPrintPage2();
    SetPrinterDefaults();
    // One print job for all pages: the print dialog (printer or PDF file) is asked once, and
    // every page goes where the operator chose.
    std::vector<ui::PrintPage> pages = {{printpanel, 0}};
    if (PrintNumericValues != 0) {
        // Page 2, then as many continuations as the rows need; a page's tag is its first row.
        const int rows = std::clamp(ArrayEnd.load(), 0, kAutoTestPoints);
        // With 80 rows the first rows are 1, 38 and 75, giving three table pages; 37 rows give one
        // and 38 give two. The test for 1 adds a table page even when there are no rows.
        for (int first = 1; first == 1 || first <= rows; first += kPrn2RowsPerPage)
            pages.push_back({printpanel2, first});
    }
    ui::PrintOptions options;
    options.withDialog = true;
    const int rc = ui::printPanels(pages, options, [](const ui::PrintPage& page) {
        // Page 1 has tag 0 and the first table page tag 1, so both are printed as filled; tags
        // from 38 on drop the block of rows already printed.
        if (page.tag > kPrn2RowsPerPage) SetupPrintPage3();
        SetPrinterDefaults();
    });
    // Only a failed print is reported; any other result ends without a message.
    if (rc == ui::ERR_FAILED) ui::messagePopup("Print report", "The report could not be printed.");
    return 0;
}

namespace {

// A preview page as a window as tall as the main window, centred vertically.
void ShowPreview(int page, int closeButton) {
    ui::setCtrlAttribute(page, closeButton, ui::ATTR_VISIBLE, 1);
    int mainHeight = 0, width = 0, height = 0, screenW = 0, screenH = 0;
    ui::getPanelAttribute(vermbpanl, ui::ATTR_HEIGHT, mainHeight);
    ui::getPanelAttribute(page, ui::ATTR_WIDTH, width);
    ui::getPanelAttribute(page, ui::ATTR_HEIGHT, height);
    ui::getScreenSize(screenW, screenH);
    if (mainHeight > 0 && height > 0) {
        // Has to be set before the new size, or the window would change while its controls kept
        // their old size.
        ui::setPanelAttribute(page, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
        // A page of 600 by 800 beside a main window 1000 high becomes 600 * 1000 / 800 = 750 wide.
        // Multiplying first matters in whole numbers, since 1000 / 800 alone would give 1 and lose
        // the proportion.
        ui::setPanelAttribute(page, ui::ATTR_WIDTH, width * mainHeight / height);
        ui::setPanelAttribute(page, ui::ATTR_HEIGHT, mainHeight);
        // A main window taller than the screen would give a negative position, so the preview then
        // starts at the top edge.
        ui::setPanelAttribute(page, ui::ATTR_TOP, std::max(0, (screenH - mainHeight) / 2));
    }
    ui::displayPanel(page);
}

} // namespace

// Loads the page anew for each preview, since ShowPreview resizes the panel with its contents and
// the scaling should start from the page's designed size.
int P1(int, int, void*, int) {
    if (ReportPanelHandle == 0) return 0;
    if (printpanel != 0) ui::discardPanel(printpanel);
    printpanel = std::max(0, ui::loadPanel(0, kReportFile, kPrintPage1Panel));
    if (printpanel == 0) return 0;
    SetupPrintPage1();
    ShowPreview(printpanel, kPrn1CloseButton);
    return 0;
}

int P2(int, int, void*, int) {
    if (ReportPanelHandle == 0) return 0;
    if (printpanel2 != 0) ui::discardPanel(printpanel2);
    printpanel2 = std::max(0, ui::loadPanel(0, kReportFile, kPrintPage2Panel));
    if (printpanel2 == 0) return 0;
    SetupPrintPage2();
    ShowPreview(printpanel2, kPrn2CloseButton);
    return 0;
}

int CLOSEPRINT1(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    if (printpanel != 0) ui::discardPanel(printpanel);
    // Zero makes the next print job or preview load the page again instead of using the discarded
    // handle.
    printpanel = 0;
    return 0;
}

int CLOSEPRINT2(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || printpanel2 == 0) return 0;
    ui::discardPanel(printpanel2);
    printpanel2 = 0;
    return 0;
}

// ---- print settings panel ----

void BenamingenPrintSettings() {
    const int p = printrepsettpanel;
    ApplyLanguageLabels({.panels = {p}, .lineLimit = kLangLimit99});
}

// Opens the settings panel, or refreshes it when it is already open. The configuration is read
// again each time, so entries typed but not yet stored are replaced.
int PRINTSETT(int, int, void*, int) {
    if (printrepsettpanel == 0) {
        const int p = ui::loadPanel(0, kReportFile, kPrintSettPanel);
        if (p <= 0) return 0;
        ResizePanel(p, 1);
        // Must be set before ReadCompanyInfo runs, because that function fills the logo list only
        // when this handle is set.
        printrepsettpanel = p;
    }
    const int p = printrepsettpanel;
    BenamingenPrintSettings();
    // ReadCompanyInfo appends to the list, so without clearing it a second opening would show
    // every logo twice.
    ui::clearListCtrl(p, kSettLogoRing);
    ReadCompanyInfo();
    ui::setCtrlVal(p, kSettLogoRing, Company.LogoPath);
    ui::setCtrlVal(p, kSettLogoPath, Company.LogoPath);
    // Relies on the text controls being numbered in sequence, in the order of LetterheadFields;
    // the options below depend on kOptions in the same way.
    int c = kSettCompanyName;
    for (const LetterheadField& f : LetterheadFields())
        ui::setCtrlVal(p, c++, f.field);
    c = kSettPrintCurve;
    for (const PrintOption& o : kOptions)
        ui::setCtrlVal(p, c++, *o.option);
    ui::displayPanel(p);
    return 0;
}

// The chosen file goes into Company at once and is printed from then on, but it reaches the
// configuration only when the settings panel is closed. It is not added to the logo list.
int BROWSELOGO(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::FileSelectRequest r;
    r.startFolder = "c:\\";
    r.defaultName = "*.BMP";
    r.title = "Select your Company Logo";
    std::string path;
    if (ui::fileSelectPopup(r, path) <= 0 || path.empty()) return 0;
    CopyField(Company.LogoPath, sizeof Company.LogoPath, path);
    ui::setCtrlVal(panel, kSettLogoPath, path);
    return 0;
}

int ADD_PICTURE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::FileSelectRequest r;
    r.defaultName = "*.*";
    r.typeList = "*.bmp;*.jpg";
    r.title = "Select Logo";
    std::string path;
    if (ui::fileSelectPopup(r, path) <= 0 || path.empty()) return 0;
    ui::insertListItem(panel, kSettLogoRing, -1, path, path);
    int count = 0;
    ui::getNumListItems(panel, kSettLogoRing, count);
    // The new path was appended, so it is the last item: with three items now in the list, index 2
    // is selected.
    ui::setCtrlIndex(panel, kSettLogoRing, count - 1);
    ui::setCtrlVal(panel, kSettLogoPath, path);
    return 0;
}

int DELETE_PICTURE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int index = -1;
    if (ui::getCtrlIndex(panel, kSettLogoRing, index) >= 0 && index >= 0)
        ui::deleteListItem(panel, kSettLogoRing, index, 1);
    // The index is read again because the deletion changed the selection. With no item left, the
    // value stays empty and the path field is cleared.
    index = -1;
    std::string value;
    if (ui::getCtrlIndex(panel, kSettLogoRing, index) >= 0 && index >= 0)
        ui::getValueFromIndex(panel, kSettLogoRing, index, value);
    ui::setCtrlVal(panel, kSettLogoPath, value);
    return 0;
}

// Choosing from the list changes the logo in memory right away; the file follows when the panel is
// closed.
int PICTURERING(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    std::string value;
    ui::getCtrlVal(panel, kSettLogoRing, value);
    CopyField(Company.LogoPath, sizeof Company.LogoPath, value);
    ui::setCtrlVal(panel, kSettLogoPath, value);
    return 0;
}

int CLOSEPRINTSETT(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Everything is collected into local variables first, so a refused entry leaves Company, the
    // options and the file untouched and the panel open for correction.
    std::vector<std::string> logos;
    int count = 0;
    ui::getNumListItems(panel, kSettLogoRing, count);
    for (int i = 0; i < count; ++i) {
        std::string v;
        ui::getValueFromIndex(panel, kSettLogoRing, i, v);
        logos.push_back(v);
    }
    std::string logo;
    ui::getCtrlVal(panel, kSettLogoPath, logo);
    std::vector<std::string> texts;
    // These control numbers must run without a gap and match LetterheadFields in count and order,
    // since texts[i] is copied into field i below.
    for (int c = kSettCompanyName; c <= kSettWeb; ++c) {
        std::string t;
        ui::getCtrlVal(panel, c, t);
        texts.push_back(t);
    }
    // A line break would end the value in the file and start a line of its own.
    auto broken = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    bool refused = broken(logo);
    for (const std::string& s : logos)
        refused = refused || broken(s);
    for (const std::string& s : texts)
        refused = refused || broken(s);
    if (refused) {
        ui::messagePopup("Print settings",
                         "A letterhead text or logo path holds a line break. Please remove it; "
                         "nothing was stored.");
        return 0;
    }
    CopyField(Company.LogoPath, sizeof Company.LogoPath, logo);
    const std::vector<LetterheadField> fields = LetterheadFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        CopyField(fields[i].field, fields[i].size, texts[i]);
    int c = kSettPrintCurve;
    for (const PrintOption& o : kOptions) {
        int on = 0;
        ui::getCtrlVal(panel, c++, on);
        *o.option = on != 0 ? 1 : 0;
    }
    const bool written = UpdateConfigFile(ini::Order::File, [&](ini::Store& store) {
        // The whole section goes first, so numbered keys of a longer list do not survive. If
        // LogoPath0 to LogoPath4 were stored and two logos remain, the old LogoPath2 to LogoPath4
        // would otherwise be read back.
        store.removeSection(kReportPrintSection);
        for (std::size_t i = 0; i < logos.size(); ++i)
            store.putString(kReportPrintSection, "LogoPath" + std::to_string(i), logos[i]);
        // Written from Company and not from the control, so the file holds the path as cut to its
        // field, the same one that is printed.
        store.putString(kReportPrintSection, "LogoPath", Company.LogoPath);
        for (const LetterheadField& f : LetterheadFields())
            store.putString(kReportPrintSection, f.key, f.field);
        for (const PrintOption& o : kOptions)
            store.putBool(kReportPrintSection, o.key, *o.option != 0);
    });
    // The panel stays open with its entries, so closing can be tried again. The values in memory
    // have already changed by then and apply to the next print.
    if (!written) {
        ui::messagePopup("Print settings", "The print settings could not be stored.");
        return 0;
    }
    ui::discardPanel(panel);
    printrepsettpanel = 0;
    return 0;
}

// ---- the comment section of the curve file ----

int SaveCurveComments(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    // Stops before anything is written when the curve cannot be read, so the file is never
    // replaced by comments without their curve.
    if (path.empty() || !fs::readAll(path, bytes)) return 0;
    std::string out;
    // Everything before the comment section is kept byte for byte and the section itself is
    // replaced, so saving again does not add a second one. Without a section, a line break is
    // added first, so the heading starts its own line even when the last line has no end.
    const std::size_t marker = CurveCommentsStart(bytes);
    if (marker != std::string::npos)
        out = bytes.substr(0, marker);
    else
        out = bytes + "\r\n";
    out += "#Comments:\r\n";
    for (const std::string& line : lines)
        out += line + "\r\n";
    // Written beside the curve file and renamed over it only once every byte is on disk.
    return fs::rewriteFile(path, out) ? 1 : 0;
}

namespace {

void SaveCommentBox(int panel) {
    // The lock is released again before the box is read and the file rewritten. With no curve path
    // there is nothing to save into, and the function returns without a message.
    const std::string path = LockedCurvePath();
    if (path.empty()) return;
    std::vector<std::string> lines;
    int count = 0;
    ui::getNumTextBoxLines(panel, kTab3CommentBox, count);
    for (int i = 0; i < count; ++i) {
        std::string line;
        ui::getTextBoxLine(panel, kTab3CommentBox, i, line);
        lines.push_back(line);
    }
    if (!SaveCurveComments(path, lines))
        ui::messagePopup("Save comments", "The comments could not be saved into " + path +
                                              ". The curve file is unchanged.");
}

} // namespace

int SAVECOMMENTBUT(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) SaveCommentBox(panel);
    return 0;
}

// Saves straight after emptying the box, so the comments stored in the curve file are replaced too
// and not just those on screen.
int CLEARCOMBOX(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::resetTextBox(panel, kTab3CommentBox, "");
    SaveCommentBox(panel);
    return 0;
}

// Clears the letterhead, options and handles in memory; the configuration file is not touched and
// no panel is discarded here.
void ResetReportPrint() {
    ResetRecord(Company);
    PrintCurve = PrintTestSettings = PrintMaxRatings = PrintComments = PrintNumericValues = 0;
    printpanel = printpanel2 = printrepsettpanel = 0;
}
