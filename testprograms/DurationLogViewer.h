#pragma once
// The duration-log viewer: a duration test's log in a table of twelve columns, every N-th line
// of it, read row by row and kept compactly, so a long log opens at once and the table asks
// only for the rows it shows; and the shown rows exported to a semicolon-separated file.

#include "platform/ui/ui.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The rows of a log as the viewer shows them: eleven numbers and the time of each.
class DurationLogRows : public ui::TableSource {
  public:
    static constexpr int kNumbers = 11; // speed ... manifold pressure
    static constexpr int kColumns = 12; // and the time

    int rows() const override { return static_cast<int>(timeEnds_.size()); }
    double number(int row, int column) const override;
    std::string text(int row, int column) const override;

    void add(const double (&values)[kNumbers], std::string_view time);
    std::size_t bytes() const; // what the rows take in memory

  private:
    std::vector<double> values_;
    std::string times_;
    std::vector<std::size_t> timeEnds_;
};

// Every `nth` line of a log (the header counting as line 1), into rows; the header and the end
// line never become rows, and an nth of 0 or less gives none. A log that cannot be opened gives
// no rows.
std::shared_ptr<const DurationLogRows> ReadDurationLog(const std::string& path, int nth);
std::shared_ptr<const DurationLogRows> ReadDurationLogText(std::string_view text, int nth);

struct DurationExportHeader {
    std::string logPath;
    int day = 0, month = 0, year = 0; // the log file's date
    std::string company;
    std::string today; // "MM-DD-YYYY"
};
// The export of every row, numbered from 1, with the header that counts them (LF line ends).
std::string DurationExportText(const DurationLogRows& rows, const DurationExportHeader& header);
// The export file's name for a log: its name with ".csv" for its extension ("export.csv"
// without a log).
std::string DurationExportName(const std::string& logPath);

extern std::string logfileToExportName; // the log shown last
extern int numOfRecord;                 // rows shown

int LOG_VIEW(int menuBar, int menuItem, void* callbackData, int panel);
int LoadSpreadSheet();
// The viewer's texts in the chosen language; nothing while it is closed.
void BenamingenDurationLogViewer();
int FillSpreadSheet(const char* path);
int OPEN_DURATION_LOG(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int PRINT_SPREADSHEET(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int EXIT_SPREADSHEET(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);

void RegisterDurationLogViewerCallbacks();
void ResetDurationLogViewer();
