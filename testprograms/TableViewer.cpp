// The two-curve table viewer.

#include "testprograms/TableViewer.h"

#include "bench/MainScreenTexts.h"
#include "bench/MenuBar.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb2.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"
#include "testprograms/autotest.h"

#include <string>
#include <vector>

// Shows two curve files in two lists of one panel, where the step control of a table decides
// whether its rows appear as stored or interpolated at even speeds. Button callbacks pass a table
// number, 1 or 2, to shared helpers, and these index the control table and the remembered file
// names with that number minus one. Opening or redisplaying leads to ReadTableDataFromFile, which
// fills the list and the print text in the same pass and then rewrites one print file shared by
// both tables. TableViewer must have loaded the panel first, since reading does nothing while the
// handle is 0.
std::atomic<int> panelTableView{0};

namespace {

constexpr const char* kPanelFile = "vermb2.uir";
constexpr const char* kTitle = "Compare two curves";
constexpr const char* kBanner = "Pervalintor engine power test bench";

struct TableControls {
    int list;
    int step;
    int path;
};
// Indexed by table number minus one, with the members in the order list, step, path.
constexpr TableControls kTables[2] = {{kTvList1, kTvStep1, kTvPath1},
                                      {kTvList2, kTvStep2, kTvPath2}};

// The file each table shows, "" until one is chosen.
struct ViewerState {
    // Set by Open and emptied only by ResetTableViewer: clearing a list or closing the panel
    // leaves it, so Redisplay can still read the file again.
    std::string file[2];
};
ViewerState viewer;

std::string PrintFilePath() {
    return fs::join(fs::programFolder(), TablePrintFile);
}

std::string Listed(double rpm, double nm, double kw) {
    return conv::format("RPM %.0f  Nm %.1f  kW %.1f", rpm, nm, kw);
}

std::string Printed(double rpm, double nm, double kw) {
    // Starts with the line break instead of ending with one, so rows can be appended straight
    // after the header, which ends without a break.
    return conv::format("\n\t\t%d\t\t\t%d\t\t\t\t%d ", conv::toInt<int>(rpm), conv::toInt<int>(nm),
                        conv::toInt<int>(kw));
}

std::string PrintHeader(const CurveListing& c) {
    std::string out = "\n\n\n\t\t " + std::string(kBanner) + "\n\n\n";
    out += conv::format("\n\t\t\t%s \n", c.engineLines[0].c_str());
    out += conv::format("\n\t\t\t%s \n", c.engineLines[1].c_str());
    out += conv::format("\n\t\t\t%s \n\n\n", c.engineLines[2].c_str());
    out += "\n\t\tRPM  \t\t\tNm  \t\t\tkW  ";
    return out;
}

// The listing of one file at step s: every row at step 1; at a larger step the speeds 0, s, 2s
// ... below the top, each interpolated in the first pair of rows whose speed falls across it
// (strictly), skipped when there is none; nothing below 1.
void List(int panel, int list, const CurveListing& c, double s, std::string& print) {
    const std::vector<CurveListingRow>& rows = c.rows;
    // Stored rows are listed without any test of their order or speed; the top speed limits only
    // the re-sampled listing.
    if (s == 1.0) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const CurveListingRow& r = rows[i];
            // The item's value is the row's index in the listing; a re-sampled item carries the
            // index of the first row of its pair.
            ui::insertListItem(panel, list, -1, Listed(r.Revolutions, r.Torque, r.Power), i);
            print += Printed(r.Revolutions, r.Torque, r.Power);
        }
        return;
    }
    // Written as a negation so that a step that is no number also ends here; the list then gains
    // nothing and the print file gets the header alone.
    if (!(s > 1.0)) return;
    for (int k = 0;; ++k) {
        // Multiplied afresh rather than summed, so rounding errors do not build up. Step 500 gives
        // 0, 500 ... 17500; k = 36 would give 18000, which is not below the top and ends the loop.
        const double x = k * s;
        if (!(x < kTableViewTopRpm)) break;
        for (int i = 0; i + 1 < static_cast<int>(rows.size()); ++i) {
            const CurveListingRow& a = rows[i];
            const CurveListingRow& b = rows[i + 1];
            // Only a pair with falling speed can match, and the strict comparisons also keep the
            // divisor below from being zero.
            if (!(a.Revolutions > x && x > b.Revolutions)) continue;
            // The share of the way from a to b. With rows 3000 RPM, 100 Nm and 2000 RPM, 120 Nm, x
            // = 2500 gives -500 / -1000 = 0.5 and so 110 Nm.
            const double f = (x - a.Revolutions) / (b.Revolutions - a.Revolutions);
            const double nm = a.Torque + (b.Torque - a.Torque) * f;
            const double kw = a.Power + (b.Power - a.Power) * f;
            ui::insertListItem(panel, list, -1, Listed(x, nm, kw), i);
            print += Printed(x, nm, kw);
            // One item per speed: a curve that falls through x again further down adds no second
            // one.
            break;
        }
    }
}

// Serves both print buttons: whichever is pressed, the listing read last is printed, even if it
// belongs to the other table.
void PrintListing() {
    const std::string file = PrintFilePath();
    if (fs::exists(file) != fs::Exists::Yes || fs::isFolder(file)) {
        ui::messagePopup(kTitle, "Nothing to print: open a curve file first.");
        return;
    }
    const int rc = ui::printTextFile(file);
    // Cancelling the print is the user's choice and brings no message.
    if (rc < 0 && rc != ui::ERR_CANCELLED)
        ui::messagePopup(kTitle, "The table could not be printed.");
}

} // namespace

void RegisterTableViewerCallbacks() {
    ui::registerCallback("ViewTables", ViewTables);
    ui::registerCallback("OpenTable1", OpenTable1);
    ui::registerCallback("OpenTable2", OpenTable2);
    ui::registerCallback("RedisplayFact1", RedisplayFact1);
    ui::registerCallback("RedisplayFact2", RedisplayFact2);
    ui::registerCallback("ClearTable1", ClearTable1);
    ui::registerCallback("ClearTable2", ClearTable2);
    ui::registerCallback("PrintTable1", PrintTable1);
    ui::registerCallback("PrintTable2", PrintTable2);
    ui::registerCallback("ExitTableViewer", ExitTableViewer);
}

void ResetTableViewer() {
    viewer = ViewerState{};
    panelTableView = 0;
}

int ViewTables(int, int, void*, int) {
    TableViewer();
    return 0;
}

void TableViewer() {
    DisableMenubarEddyC(1);
    // A panel already loaded is only relabelled and shown again, so its lists keep their content.
    if (panelTableView <= 0) {
        const int p = ui::loadPanel(0, kPanelFile, kTableViewPanel);
        if (p <= 0) {
            ui::messagePopup("", "Cannot find panel or file to load!");
            // The menu was dimmed before the load, so a failed load has to release it here; the
            // handle stays 0 and the next call tries again.
            DisableMenubarEddyC(0);
            SetSettingsForMenubar();
            return;
        }
        ResizePanel(p, 1);
        panelTableView = p;
    }
    BenamingenTableviewer();
    ui::displayPanel(panelTableView);
}

void BenamingenTableviewer() {
    ApplyLanguageLabels({.panels = {panelTableView}, .lineLimit = kLangLimit82});
}

void ReadTableDataFromFile(const std::string& path, int table) {
    const int p = panelTableView;
    // Guards both the panel handle and the index into kTables, which has entries for 1 and 2 only.
    if (p <= 0 || (table != 1 && table != 2)) return;
    const TableControls& t = kTables[table - 1];
    std::string bytes;
    // The folder test comes first, so readAll is never tried on a folder.
    const bool opened = !fs::isFolder(path) && fs::readAll(path, bytes);
    CurveListing c;
    const bool curve = opened && ReadCurveListing(bytes, c);
    if (!curve) c.rows.clear();
    std::string print = PrintHeader(c);
    // The step is taken from the control at this moment, so a changed step shows only after the
    // next read.
    List(p, t.list, c, ui::ctrlNum(p, t.step), print);
    // Written even when the file could not be read: the print file then holds a header without
    // rows instead of the previous listing. The messages follow once list and print file are done.
    if (!fs::rewriteFile(PrintFilePath(), fs::withCrLf(print)))
        ui::messagePopup(kTitle, "The print file could not be written:\n" + PrintFilePath());

    if (!opened)
        ui::messagePopup(kTitle, "The curve file could not be opened:\n" + path);
    else if (!curve)
        ui::messagePopup(kTitle, "This is no curve file: it has no column header before its "
                                 "data.\n" +
                                     path);
    // Independent of the skipped rows below, so one file can bring both messages.
    if (c.truncated)
        ui::messagePopup(kTitle, conv::format("Only the first %d rows of the curve file are "
                                              "listed:\n%s",
                                              kTableViewMaxRows, path.c_str()));
    if (c.skipped > 0)
        ui::messagePopup(kTitle, conv::format("%d rows of the curve file hold values that are no "
                                              "numbers and were left out:\n%s",
                                              c.skipped, path.c_str()));
}

namespace {

int Open(int panel, int table) {
    ui::FileSelectRequest request;
    request.startFolder = fs::resolve(conv::format("%s\\Curves", fs::programFolder().c_str()));
    request.defaultName = "*.crv";
    request.title = OpenYourFile;
    request.mode = ui::FILE_LOAD;
    request.restrictExtension = true;
    request.allowCancel = true;
    std::string path;
    // Cancelling leaves the remembered file, the path shown and the list as they were.
    if (ui::fileSelectPopup(request, path) <= 0 || path.empty()) return 0;
    // Remembered before the read, so Redisplay tries this file again even if reading it fails now.
    viewer.file[table - 1] = path;
    ui::setCtrlVal(panel, kTables[table - 1].path, path);
    ReadTableDataFromFile(path, table);
    return 0;
}

int Redisplay(int panel, int table) {
    if (viewer.file[table - 1].empty()) return 0;
    // Reading appends, so without this the rows would be listed twice. Open does not clear: a
    // newly opened file is listed below what the table already shows.
    ui::clearListCtrl(panel, kTables[table - 1].list);
    ReadTableDataFromFile(viewer.file[table - 1], table);
    return 0;
}

} // namespace

int OpenTable1(int panel, int, int event, void*, int, int) {
    return event == ui::EVENT_COMMIT ? Open(panel, 1) : 0;
}

int OpenTable2(int panel, int, int event, void*, int, int) {
    return event == ui::EVENT_COMMIT ? Open(panel, 2) : 0;
}

int RedisplayFact1(int panel, int, int event, void*, int, int) {
    return event == ui::EVENT_COMMIT ? Redisplay(panel, 1) : 0;
}

int RedisplayFact2(int panel, int, int event, void*, int, int) {
    return event == ui::EVENT_COMMIT ? Redisplay(panel, 2) : 0;
}

int ClearTable1(int panel, int, int event, void*, int, int) {
    // Empties the list box only; the remembered file and the print file stay, so the table can
    // still be redisplayed or printed.
    if (event == ui::EVENT_COMMIT) ui::clearListCtrl(panel, kTvList1);
    return 0;
}

int ClearTable2(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ui::clearListCtrl(panel, kTvList2);
    return 0;
}

int PrintTable1(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) PrintListing();
    return 0;
}

int PrintTable2(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) PrintListing();
    return 0;
}

int ExitTableViewer(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::discardPanel(panel);
    // The discarded handle must not stay behind, or TableViewer would skip the load and try to
    // display a panel that is gone.
    panelTableView = 0;
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
    return 0;
}
