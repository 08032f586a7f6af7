#pragma once
// What the engine-load and duration-load tests share: their log writer (lines handed over from
// the tick or the panel's timer and written on the writer's own thread), the log-file dialog, and
// the main-menu items that must stay closed while one of them drives the brake.

#include "platform/files/logwriter.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// One open log of a load test: its handle and the bytes handed to the writer, so the panel can
// show the file's size without waiting for the disk.
struct LoadTestLog {
    std::atomic<int> id{0};
    std::atomic<std::uint64_t> bytes{0};
    std::string path; // main thread
};

// Opens `path` afresh (truncated) with `header`; false when no writer log could be had.
bool OpenLoadTestLog(LoadTestLog& log, const std::string& path, std::string_view header);
// One line without its line end; nothing while the log is closed.
void AppendLoadTestLog(LoadTestLog& log, std::string_view line);
// Writes `endLine` (when not empty) and closes the log; nothing when it is closed. Either thread:
// only one caller closes it.
void CloseLoadTestLog(LoadTestLog& log, std::string_view endLine);
bool LoadTestLogOpen(const LoadTestLog& log);
// Everything handed over is on disk (tests, and before the program reads a log back).
void FlushLoadTestLogs();

// The file dialog of a test's log in `folder` under the program folder (made when absent); the
// chosen path, empty when none was chosen.
std::string ChooseLoadTestFile(const char* folder, const char* pattern, const std::string& title,
                               int mode, bool restrictExtension);

// Dims (1) or restores (0) the main-menu items of the other tests that drive the brake.
void DimOtherTestMenuItems(int dim);

// "%02d:%02d:%02d" of a count of seconds (hours not wrapped).
std::string LoadTestClock(long seconds);

// The writer ended and its logs closed (tests).
void ResetLoadTestLogs();
