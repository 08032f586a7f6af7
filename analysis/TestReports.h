#pragma once
// The test report of the curve in memory: the report window with its graph, maximum ratings,
// test settings, hydraulic block, numeric results table and the comments of the curve file;
// the printed pages under the letterhead of the print settings, their previews, the print
// settings panel, and the saving of the comment section into the curve file.

#include "testprograms/autotest.h"

#include <string>
#include <vector>

// ---- letterhead (section [Report Printing Settings] of tolv.cfg) ----

struct CompanyInfo {
    char LogoPath[260] = {};
    char CompanyName[40] = {};
    char Address[40] = {};
    char ZipCode[10] = {};
    char City[30] = {};
    char Country[30] = {};
    char Phone[20] = {};
    char Fax[20] = {};
    char Email[51] = {};
    char Web[100] = {};
};
extern CompanyInfo Company;

// The five print options, 0 or 1.
extern int PrintCurve;
extern int PrintTestSettings;
extern int PrintMaxRatings;
extern int PrintComments;
extern int PrintNumericValues;

constexpr const char* kReportPrintSection = "Report Printing Settings";

// ---- panel handles, 0 while not loaded ----

extern int ReportPanelHandle; // the report window, "vermb7.uir" panel 4
extern int Tab1;              // graph page
extern int Tab2;              // results page
extern int Tab3;              // comment page
extern int printpanel;        // print page 1
extern int printpanel2;       // print page 2
extern int printrepsettpanel; // print settings

// ---- what the report computed when it opened ----

extern double Report_HydraulicFlowInGPM;
// The main graph's ranges taken when the window opened: x, left y, right y.
extern double ReportXMin, ReportXMax, ReportLeftMin, ReportLeftMax, ReportRightMin, ReportRightMax;
// Maximum ratings of the plotted curve.
extern double MaxTorque, MaxTorqueRpm, MaxPower, MaxPowerRpm;
extern double MaxHydrEff;
extern int indxMaxHydrEff;
// Pump efficiency of every point in percent (0 where the hydraulic power is not above 0): the
// one table the report, print page 1 and the hydraulic point selector read.
extern double EfficiencyTable[kAutoTestPoints];
extern std::string PhoneTxt, FaxTxt, Page3Txt, EmailTxt;
// The curve as the report plotted it (print page 1 draws the same).
extern std::vector<double> ReportRpm, ReportTorque, ReportPower;

// ---- panel and control numbers ("vermb7.uir") ----

constexpr const char* kReportFile = "vermb7.uir";

constexpr int kResultColumns = 17;
constexpr int kPrn2RowsPerPage = 37;

// ---- the report window ----

// Registers every callback of the report window, its pages and the print panels, TESTREPORTS
// of the main menu bar among them; the module list calls it at start-up.
void RegisterTestReportCallbacks();
int TESTREPORTS(int menuBar, int menuItem, void* callbackData, int panel);
int EXITREPORT(int menuBar, int menuItem, void* callbackData, int panel);
int CLOSEREPORTPANEL(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
void BenamingenTestReport();
// The open report window in the chosen language again: its texts and its table's titles.
void RelabelTestReport();
void ChangeLayoutForPrinting1();
void ChangeLayoutForPrinting2();
void PlotReportCurve();
// Torque (left axis, blue) and power (right axis, red, thicker) as the report plotted them.
void PlotReportGraph(int panel, int graph);
// The three axes of a report graph at the ranges taken from the main graph, divided at round
// steps.
void SetReportAxes(int panel, int graph);
void FillTestResultBox();
void ReturnMaxValues(const TestPoint* points, double* maxFlow, double* maxPressure,
                     double* maxTemperature);
// The comment section of a curve file: every line after its marker line (CurveCommentsStart),
// whole. An empty path or a file that cannot be read gives no lines.
std::vector<std::string> ReadCurveComments(const std::string& path);

// The words of the results table's titles (each stands over its unit; units stay as they are),
// in the chosen language, read from its file on each call.
struct ResultWords {
    std::string no = "Nr.", torque = "Torque", power = "Power";
    std::string oilPress = "Oil Press", oilTemp = "Oil Temp", coolant = "Coolant",
                auxTemp = "Aux Temp", manifold = "Manifold", exhaust1 = "Exhaust 1",
                exhaust2 = "Exhaust 2", throttle = "Throttle", room = "Room", airFlow = "AirFlow";
    std::string fluidPress = "Fl.Press", fluidTemp = "Fl.Temp", flow = "Flow", efficiency = "Eff.";
};
ResultWords ReadResultWords();

// The results table's titles and visible columns for the units, layout and mode in use, its
// column widths fitted, the 17 cell texts of a point, and a copy of its rows into another table.
void SetResultTableLayout(int panel, int table);
void FitResultColumns(int panel, int table);
std::vector<std::string> ResultRow(int i, const TestPoint& p, bool hydraulic);
void CopyResultRows(int fromPanel, int fromTable, int toPanel, int toTable);
// The first `rows` texts of a table column.
std::vector<std::string> TableColumnTexts(int panel, int table, int column);

// ---- printing and print settings ----

int ReadCompanyInfo();
int PRINTREP(int menuBar, int menuItem, void* callbackData, int panel);
void SetupPrintPage1();
void SetupPrintPage2();
// The next continuation of page 2: its caption, and the table without the rows printed so far.
void SetupPrintPage3();
void SetPrinterDefaults();
void BenamingenAfdrukRapport(int page);
int P1(int menuBar, int menuItem, void* callbackData, int panel);
int P2(int menuBar, int menuItem, void* callbackData, int panel);
int CLOSEPRINT1(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int CLOSEPRINT2(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PRINTSETT(int menuBar, int menuItem, void* callbackData, int panel);
void BenamingenPrintSettings();
int BROWSELOGO(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int ADD_PICTURE(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int DELETE_PICTURE(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int PICTURERING(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int CLOSEPRINTSETT(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// ---- the comment section of the curve file ----

// Replaces the comment section of the curve file with `lines`: the text before its marker line
// (CurveCommentsStart) stays byte for byte, then "#Comments:" and each line, CR LF ended. The
// new file is written beside the old one and renamed over it, so on any failure the old file
// stays whole. Returns 1 on success, 0 on failure.
int SaveCurveComments(const std::string& path, const std::vector<std::string>& lines);
int SAVECOMMENTBUT(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int CLEARCOMBOX(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);

// The report window and the print panels closed, what the report computed cleared, the
// letterhead and print options back to empty.
void ResetTestReports();
void ResetReportPrint();
