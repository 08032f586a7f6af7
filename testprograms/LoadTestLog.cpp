// The load tests' log writer, file dialog and menu dimming.

#include "testprograms/LoadTestLog.h"

#include "bench/ConfigSettings.h"
#include "bench/MenuBar.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Keeps one shared log writer for the load tests and offers their file dialog, menu dimming and
// clock text. A test opens its log, appends lines and closes it through the id in its LoadTestLog,
// where 0 means closed. The writer is made on first use and reports write faults through OnFault,
// which passes them to the main panel's thread.
std::mutex writerLock; // only around making and ending the writer
std::unique_ptr<fs::LogWriter> writer;

void OnFault(const fs::LogFault& f) {
    // Told on the writer's thread; the operator sees it on the main thread.
    if (f.kind == fs::LogFault::Kind::Close) return;
    const std::string text = "The log " + f.path + " could not be written" +
                             (f.reason.empty() ? std::string(".") : ": " + f.reason + ".");
    // Without a panel loop, or when the call cannot be posted, the message goes to stderr. The
    // lambda holds its own copy of the text because it runs after this function has returned.
    const int loop = ui::panelLoopId(vermbpanl);
    if (loop < 0 || !ui::loop::postCall(loop, [text] { ui::messagePopup("Log file", text); }))
        std::fprintf(stderr, "Log file: %s\n", text.c_str());
}

fs::LogWriter& Writer() {
    std::lock_guard lk(writerLock);
    if (!writer) writer = std::make_unique<fs::LogWriter>(OnFault);
    return *writer;
}

} // namespace

bool OpenLoadTestLog(LoadTestLog& log, const std::string& path, std::string_view header) {
    // A log still open in this struct is closed first, without an end line, so its id is not lost
    // when overwritten.
    CloseLoadTestLog(log, "");
    // Truncated: a log belongs to one run.
    if (!fs::rewriteFile(path, "")) return false;
    const fs::LogId id = Writer().open(path, header);
    if (!id) return false;
    log.path = path;
    // The 2 extra bytes stand for the line end: a 40-character header counts as 42.
    log.bytes = header.size() + 2;
    // Set last, because a nonzero id lets other threads append, and their counts must add to the
    // header's.
    log.id = id.value;
    return true;
}

void AppendLoadTestLog(LoadTestLog& log, std::string_view line) {
    const int id = log.id;
    if (id == 0) return;
    if (Writer().append(fs::LogId{id}, line)) log.bytes += line.size() + 2;
}

void CloseLoadTestLog(LoadTestLog& log, std::string_view endLine) {
    // The exchange hands the id to one caller; a second one gets 0 and leaves.
    const int id = log.id.exchange(0);
    if (id == 0) return;
    if (!endLine.empty()) {
        Writer().append(fs::LogId{id}, endLine);
        log.bytes += endLine.size() + 2;
    }
    Writer().close(fs::LogId{id});
}

bool LoadTestLogOpen(const LoadTestLog& log) {
    return log.id != 0;
}

void FlushLoadTestLogs() {
    std::lock_guard lk(writerLock);
    if (writer) writer->flush();
}

std::string ChooseLoadTestFile(const char* folder, const char* pattern, const std::string& title,
                               int mode, bool restrictExtension) {
    const std::string start = fs::join(fs::programFolder(), folder);
    fs::makeFolder(start);
    ui::FileSelectRequest r;
    r.startFolder = start;
    r.defaultName = pattern;
    r.typeList = pattern;
    r.title = title;
    r.mode = mode;
    r.restrictExtension = restrictExtension;
    r.allowCancel = true;
    r.allowNewFolders = true;
    std::string path;
    // Codes below FILE_NONE_SELECTED also count as no choice.
    if (ui::fileSelectPopup(r, path) <= ui::FILE_NONE_SELECTED) return "";
    return path;
}

void DimOtherTestMenuItems(int dim) {
    const int bar = MainMenuBarHandle;
    if (bar <= 0) return;
    auto set = [&](int item, bool allowed) {
        // Restoring with dim 0 still leaves an item dimmed when its setting forbids it or it was
        // not built.
        const bool off = dim != 0 || !allowed || !MainMenuItemBuilt(item);
        ui::setMenuBarAttribute(bar, item, ui::ATTR_MENU_DIMMED, off ? 1 : 0);
    };
    set(kMenuDurationTest, true);
    set(kMenuDurationLoadTest, true);
    set(kMenuEngineLoadTest, true);
    set(kMenuStartAutoTest, true);
    set(kMenuSemiAutoTest, AllowSemiAutotest != 0);
    set(kMenuAutoTestSettings, AllowAutotest != 0);
}

std::string LoadTestClock(long seconds) {
    if (seconds < 0) seconds = 0;
    const long h = seconds / 3600;
    // For 3725 seconds h is 1, m is 125 / 60 = 2 and 5 seconds remain: 01:02:05.
    const long m = (seconds - h * 3600) / 60;
    return conv::format("%02ld:%02ld:%02ld", h, m, seconds % 60);
}

void ResetLoadTestLogs() {
    // Destroyed under the lock; the next call of Writer makes a new one.
    std::lock_guard lk(writerLock);
    writer.reset();
}
