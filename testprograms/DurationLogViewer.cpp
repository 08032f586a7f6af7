// The duration-log viewer and its export.

#include "testprograms/DurationLogViewer.h"

#include "analysis/TestReports.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb6.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/files/tablereader.h"
#include "testprograms/DurationTest.h"

#include <cstdio>

// Reads a semicolon-separated duration log into rows of eleven numbers and a time, shows them in a
// table panel and exports them as CSV. Choosing a log runs FillSpreadSheet, which reads and thins
// the file, writes print.tmp and hands the same row object to the table and to ShownRows. The
// export works from ShownRows and logfileToExportName, not from a second read, so it holds the
// rows on screen. Closing the panel drops ShownRows but leaves the remembered path.
std::string logfileToExportName;
int numOfRecord = 0;

namespace {

constexpr const char* kPanelFile = "vermb6.uir";
// Compared with the whole first field, so a line that differs by one character counts as an
// ordinary row.
constexpr const char* kLogEndLine = "--- End of Test ---";
constexpr std::size_t kPathChars = 260;

// The log's field of each number column: speed, torque, power, oil pressure, oil, coolant and
// aux temperature, exhausts 1 and 2, throttle, manifold pressure. The time is field 13.
constexpr int kFieldOf[DurationLogRows::kNumbers] = {1, 2, 3, 8, 5, 4, 6, 11, 12, 9, 7};
constexpr int kTimeField = 13;

std::shared_ptr<const DurationLogRows> Read(fs::TableReader& reader, int nth) {
    auto rows = std::make_shared<DurationLogRows>();
    if (nth <= 0) return rows;
    int count = 0;
    while (reader.next() == fs::Row::Ok) {
        // Skipped before the count, so an end line in the middle of a log does not shift which
        // rows are kept.
        if (reader.field(0) == kLogEndLine) continue;
        if (++count < nth) continue;
        // Restarted before the number check, so a header that falls on the nth place uses up that
        // turn.
        count = 0;
        // The header's first field is its caption, a data line's a number.
        if (!reader.isNumber(1)) continue;
        double values[DurationLogRows::kNumbers];
        for (int i = 0; i < DurationLogRows::kNumbers; ++i)
            values[i] = reader.number(static_cast<std::size_t>(kFieldOf[i]));
        // The time as logged, without control characters a damaged file may hold (a lone CR
        // would break the export's line).
        std::string time;
        for (char ch : reader.field(kTimeField))
            if (static_cast<unsigned char>(ch) >= 0x20) time += ch;
        // A field without a colon is not taken for a time. The row stays, with an empty time.
        if (time.find(':') == std::string::npos) time.clear();
        rows->add(values, time);
    }
    return rows;
}

// The highest field read is index 13, so maxColumns must stay at 14 or more.
fs::TableFormat LogFormat() {
    fs::TableFormat f;
    f.separator = ';';
    f.maxColumns = 15;
    f.maxField = 40;
    return f;
}

int Viewer() {
    return Panel[PanelDurationLogViewer].load();
}

// The pattern must take eleven doubles and then one string, in that order, as the compiler cannot
// check it here. A width such as %04.1f counts the point and pads with zeros: 5.2 becomes 05.2.
std::string Format(const char* pattern, const double* v, std::string_view time) {
    char line[400];
    std::snprintf(line, sizeof line, pattern, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                  v[9], v[10], std::string(time).c_str());
    return line;
}

// "print.tmp" beside the program: the rows shown, tab-separated.
void WritePrintFile(const DurationLogRows& rows, const std::string& logPath) {
    fs::DateTime d;
    fs::fileDateTime(logPath, d);
    const clk::DateTime t{d.year, d.month, d.day, d.hour, d.minute, d.second};
    std::string text = "File: " + logPath + "\r\nDate: " + clk::dateString(t) +
                       "\r\nTime: " + clk::timeString(t) + "\r\n\n" +
                       "RPM\tNm\tkW\tOil P.\tOil T.\tCool T.\tAux T.\tExh.1\tExh.2\tThr.Pos\tMan.P."
                       "\tTime\r\n";
    fs::TextWriter out;
    // If the file cannot be opened the print copy is skipped without a message, and the caller
    // still fills the table.
    if (!out.open(fs::join(fs::programFolder(), "print.tmp"))) return;
    double v[DurationLogRows::kNumbers];
    for (int r = 1; r <= rows.rows(); ++r) {
        for (int c = 0; c < DurationLogRows::kNumbers; ++c)
            v[c] = rows.number(r, c + 1);
        text +=
            Format("%04.0f\t%04.1f\t%04.1f\t%02.1f\t%03.0f\t%03.0f\t%03.0f\t%04.0f\t%04.0f\t%03.0f"
                   "\t%04.0f\t%s;\n",
                   v, rows.text(r, DurationLogRows::kColumns));
        // Written out in pieces of about 60000 characters, so a long log is not held in memory as
        // one text.
        if (text.size() > 60000) {
            out.write(text);
            text.clear();
        }
    }
    out.write(text);
    out.close();
}

// The rows the table shows (main thread).
std::shared_ptr<const DurationLogRows> ShownRows;

} // namespace

// ---- rows ----

double DurationLogRows::number(int row, int column) const {
    // Rows and columns count from 1, and anything outside gives 0.0. The values lie row after row:
    // row 2, column 3 is index 1 * 11 + 2 = 13.
    if (row < 1 || row > rows() || column < 1 || column > kNumbers) return 0.0;
    return values_[static_cast<std::size_t>(row - 1) * kNumbers + (column - 1)];
}

std::string DurationLogRows::text(int row, int column) const {
    if (row < 1 || row > rows() || column != kColumns) return {};
    // Each row's time runs from the previous row's end to its own. Times of 8, 0 and 8 characters
    // give the ends 8, 8 and 16, so row 2 is empty and row 3 starts at 8.
    const std::size_t begin = row == 1 ? 0 : timeEnds_[row - 2];
    return times_.substr(begin, timeEnds_[row - 1] - begin);
}

// Adds to all three stores together; number() and text() rely on their row counts staying equal.
// The end is taken after the time is appended, and an empty time still gets one.
void DurationLogRows::add(const double (&values)[kNumbers], std::string_view time) {
    values_.insert(values_.end(), values, values + kNumbers);
    times_ += time;
    timeEnds_.push_back(times_.size());
}

// Counts reserved capacity, not just the part in use, and leaves out the object itself.
std::size_t DurationLogRows::bytes() const {
    return values_.capacity() * sizeof(double) + times_.capacity() +
           timeEnds_.capacity() * sizeof(std::size_t);
}

std::shared_ptr<const DurationLogRows> ReadDurationLog(const std::string& path, int nth) {
    fs::TableReader reader(LogFormat());
    reader.open(path);
    return Read(reader, nth);
}

// Same thinning and checks as for a file, on a log already in memory.
std::shared_ptr<const DurationLogRows> ReadDurationLogText(std::string_view text, int nth) {
    fs::TableReader reader(LogFormat());
    reader.openText(text);
    return Read(reader, nth);
}

// Builds the text with bare line feeds; the caller passes it through withCrLf before writing. The
// record count is that of the thinned rows, not of the lines in the log.
std::string DurationExportText(const DurationLogRows& rows, const DurationExportHeader& h) {
    char line[600];
    std::string text;
    std::snprintf(line, sizeof line, ";exported filename;%s;filedate;\n", h.logPath.c_str());
    text += line;
    std::snprintf(line, sizeof line, ";filedate;%02d-%02d-%04d\n", h.day, h.month, h.year);
    text += line;
    text += ";export Duration Test Log\n";
    text += ";Company Name;" + h.company + "\n";
    text += ";export date;" + h.today + ";\n";
    text += ";num of records;" + std::to_string(rows.rows()) + ";\n\n";
    text += "#;Revs;Torque;Power;Oil P.;Oil T.;Cool T.;Aux T.;Exh.1;Exh.2;Thr.Pos;Man.P.;Time;\n";
    // The degree byte stands in a literal of its own because a hex escape takes in every hex digit
    // after it, and the C of the unit is one.
    text += ";RPM;Nm;kW;bar;\xB0"
            "C;\xB0"
            "C;\xB0"
            "C;\xB0"
            "C;\xB0"
            "C;%;mBar;\n";
    double v[DurationLogRows::kNumbers];
    for (int r = 1; r <= rows.rows(); ++r) {
        for (int c = 0; c < DurationLogRows::kNumbers; ++c)
            v[c] = rows.number(r, c + 1);
        text += std::to_string(r) +
                Format(";%04.0f;%04.1f;%04.1f;%02.1f;%03.0f;%03.0f;%03.0f;%04.0f;%04.0f;%03.0f;"
                       "%04.0f;%s\n",
                       v, rows.text(r, DurationLogRows::kColumns));
    }
    return text;
}

std::string DurationExportName(const std::string& logPath) {
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole text is the
    // name.
    std::string name = logPath.substr(logPath.find_last_of("/\\") + 1);
    if (name.empty()) return "export.csv";
    const std::size_t dot = name.rfind('.');
    // A dot in first place is kept: run1.tpl becomes run1.csv, but .tpl becomes .tpl.csv.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + ".csv";
}

// ---- the viewer ----

int LOG_VIEW(int, int, void*, int) {
    return LoadSpreadSheet();
}

// Loads the panel once and afterwards only shows it again. The result is 0 on failure too, so it
// does not tell whether the panel opened.
int LoadSpreadSheet() {
    if (Viewer() == 0) {
        const int p = ui::loadPanel(0, kPanelFile, kDurationLogViewerPanel);
        if (p <= 0) {
            ui::messagePopup("", "Cannot find panel or file to load!");
            return 0;
        }
        ResizePanel(p, 1);
        // Stored before the labels are set, because BenamingenDurationLogViewer finds the panel
        // through this slot and does nothing while it is 0.
        Panel[PanelDurationLogViewer] = p;
        BenamingenDurationLogViewer();
    }
    ui::displayPanel(Viewer());
    return 0;
}

void BenamingenDurationLogViewer() {
    if (const int p = Viewer(); p != 0) ApplyLanguageLabels({.panels = {p}});
}

// Needs the panel open, as the thinning step is read from its input. That step is applied only
// here, so changing it takes effect when a log is next chosen.
int FillSpreadSheet(const char* path) {
    const int p = Viewer();
    logfileToExportName = std::string(path).substr(0, kPathChars);
    const auto rows = ReadDurationLog(path, ui::ctrlInt(p, kViewEveryNth));
    numOfRecord = rows->rows();
    WritePrintFile(*rows, path);
    // Table and export share one read-only object; a new load replaces the pointer and never
    // alters rows already handed out.
    ShownRows = rows;
    ui::setTableSource(p, kViewTable, rows);
    return 0;
}

int OPEN_DURATION_LOG(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    ui::FileSelectRequest r;
    r.startFolder = fs::join(fs::programFolder(), "Press_Temp Logs");
    r.defaultName = "*.tpl";
    r.typeList = "*.tpl";
    r.title = DurationLoadFileTitle();
    r.allowNewFolders = true;
    std::string path;
    if (ui::fileSelectPopup(r, path) == ui::FILE_NONE_SELECTED) return 0;
    if (FillSpreadSheet(path.c_str()) == 0) ui::setCtrlVal(Viewer(), kViewFile, path);
    return 0;
}

int PRINT_SPREADSHEET(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const std::string folder = fs::join(fs::programFolder(), "export");
    // Made before the dialog opens, which starts in this folder.
    fs::makeFolder(folder);
    ui::FileSelectRequest r;
    r.startFolder = folder;
    r.defaultName = DurationExportName(logfileToExportName);
    r.typeList = "*.csv";
    r.title = DurationLogFileTitle();
    r.mode = ui::FILE_SAVE;
    r.restrictExtension = true;
    r.allowNewFolders = true;
    std::string path;
    if (ui::fileSelectPopup(r, path) == ui::FILE_NONE_SELECTED) return 0;
    ReadCompanyInfo();
    DurationExportHeader h;
    h.logPath = logfileToExportName;
    fs::DateTime d;
    // If the file's date cannot be read, the header keeps its initial day, month and year and the
    // export goes on.
    if (fs::fileDateTime(logfileToExportName, d)) {
        h.day = d.day;
        h.month = d.month;
        h.year = d.year;
    }
    h.company = Company.CompanyName;
    h.today = clk::dateString();
    const DurationLogRows none;
    // With no log loaded, an empty set stands in, giving an export with the headings and 0
    // records.
    if (!fs::rewriteFile(path, fs::withCrLf(DurationExportText(ShownRows ? *ShownRows : none, h))))
        ui::messagePopup("", path + " could not be written");
    return 0;
}

int EXIT_SPREADSHEET(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // The exchange clears the slot as it takes the panel, so the next LoadSpreadSheet loads a new
    // one.
    ui::discardPanel(Panel[PanelDurationLogViewer].exchange(0));
    ShownRows.reset();
    return 0;
}

void RegisterDurationLogViewerCallbacks() {
    ui::registerCallback("LOG_VIEW", LOG_VIEW);
    ui::registerCallback("OPEN_DURATION_LOG", OPEN_DURATION_LOG);
    ui::registerCallback("PRINT_SPREADSHEET", PRINT_SPREADSHEET);
    ui::registerCallback("EXIT_SPREADSHEET", EXIT_SPREADSHEET);
}

// Leaves the panel slot alone; closing the panel is the work of EXIT_SPREADSHEET.
void ResetDurationLogViewer() {
    logfileToExportName.clear();
    numOfRecord = 0;
    ShownRows.reset();
}
