// Popups, printing, bitmaps, clipboard, wait cursor and the mouse position: the model's side of
// what needs a screen. Each call hands the request to the front end and keeps the rules that
// should not depend on which front end answers (empty path on cancel, extension added).

#include "platform/ui/model.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace ui {

using namespace detail;

namespace {

// Passes popup, print, image and cursor requests to the current front end and tidies what goes in
// and comes back. Where a panel or control handle is checked, that happens before fe() is asked
// for the front end, so a bad handle is reported even when there is no screen. Printing several
// pages goes out to the front end and comes back through FrontEnd::printPanels, which prints page
// by page unless a front end overrides it. The mouse query needs no front end: it reads the
// position stored in the panel.
bool isDir(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for a folder as well as a file, because only the success of stat counts.
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool endsWithNoCase(const std::string& s, const std::string& suffix) {
    // Must come before the loop: with a suffix longer than s, the unsigned subtraction below would
    // wrap and index far outside the string.
    if (suffix.size() > s.size()) return false;
    // The casts to unsigned char are needed because std::tolower is undefined for negative values,
    // which plain char can hold for non-ASCII bytes.
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// The whole suffix a pattern asks for: "*.dlf.csv" -> ".dlf.csv"; "" when it asks for none.
std::string patternSuffix(const std::string& pattern) {
    // Three characters is the shortest useful pattern, such as "*.c". A proposed name like
    // "EnergyBal 3000RPM.csv" does not start with "*." and gives no suffix.
    if (pattern.size() < 3 || pattern[0] != '*' || pattern[1] != '.') return {};
    std::string suffix = pattern.substr(1);
    // A further wildcard or a second pattern leaves no single suffix to add: "*.*" and
    // "*.csv;*.txt" both give none.
    if (suffix.find_first_of("*?;") != std::string::npos) return {};
    return suffix;
}

} // namespace

int messagePopup(std::string_view title, std::string_view text) {
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    f->message(std::string(title), std::string(text));
    return OK;
}

int confirmPopup(std::string_view title, std::string_view text, std::string_view yesLabel,
                 std::string_view noLabel) {
    auto f = fe();
    // This error is neither answer, so callers should compare the result with ANSWER_YES instead
    // of testing it for non-zero.
    if (!f) return ERR_NO_FRONT_END;
    int a = f->confirm(std::string(title), std::string(text), std::string(yesLabel),
                       std::string(noLabel));
    // Whatever else the front end returns counts as a no, so only an explicit yes lets the caller
    // go ahead.
    return a == ANSWER_YES ? ANSWER_YES : ANSWER_NO;
}

int promptPopup(std::string_view title, std::string_view text, int maxLength, std::string& answer) {
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    // The front end writes into a local string, so the caller's answer stays unchanged when the
    // prompt is cancelled.
    std::string a;
    if (!f->prompt(std::string(title), std::string(text), maxLength, a)) return ERR_CANCELLED;
    // The limit holds even if the front end ignores it: with maxLength 3, "ABCDE" becomes "ABC".
    // Zero or a negative maxLength means no cut here.
    if (maxLength > 0 && static_cast<int>(a.size()) > maxLength) a.resize(maxLength);
    answer = a;
    return OK;
}

int fileSelectPopup(const FileSelectRequest& request, std::string& path) {
    path.clear(); // a cancelled dialog leaves no path behind
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    FileSelectRequest r = request;
    r.startFolder = slashes(r.startFolder);
    if (!isDir(r.startFolder)) { // fall back to the working folder, which is the program folder
        r.startFolder.clear();
        r.startFolder.push_back('.');
    }
    std::string chosen;
    int status = f->fileSelect(r, chosen);
    // The front end's status matters only for a cancel; whether the file exists is worked out
    // again below.
    if (status == FILE_NONE_SELECTED || chosen.empty()) return FILE_NONE_SELECTED;
    if (r.restrictExtension && r.mode == FILE_SAVE) {
        std::string suffix = patternSuffix(r.defaultName);
        // Falls back to the first pattern of the type list: "*.csv;*.txt" is cut at the semicolon
        // to "*.csv" and gives ".csv". Without a semicolon, find returns npos and substr keeps the
        // whole list.
        if (suffix.empty()) suffix = patternSuffix(r.typeList.substr(0, r.typeList.find(';')));
        // With "*.CRV", "run1" becomes "run1.CRV", while "run1.crv" is kept because case is
        // ignored.
        if (!suffix.empty() && !endsWithNoCase(chosen, suffix)) chosen += suffix;
    }
    path = chosen;
    // Tested after the suffix is added, so a caller asking about overwriting gets the answer for
    // the final name.
    return exists(chosen) ? FILE_EXISTING : FILE_NEW;
}

int printPanel(int panel, const PrintOptions& options) {
    if (!findPanel(panel)) return ERR_INVALID_HANDLE;
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    return f->printPanel(panel, options);
}

int FrontEnd::printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options,
                          const PrintPageHook& beforePage) {
    PrintOptions o = options;
    for (const PrintPage& page : pages) {
        // Runs before printPanel, so the hook's changes to the panel are in the printed page; for
        // the first page that is also before the dialog.
        if (beforePage) beforePage(page);
        const int rc = printPanel(page.panel, o);
        // The first failure or cancel ends the job, and no later page is tried.
        if (rc != OK) return rc;
        // Only the first page may ask; the copy in o leaves the caller's options unchanged.
        o.withDialog = false;
    }
    return OK;
}

int printPanels(const std::vector<PrintPage>& pages, const PrintOptions& options,
                const PrintPageHook& beforePage) {
    // All handles are checked before anything prints, so a bad third page does not leave two pages
    // already printed.
    for (const PrintPage& page : pages)
        if (!findPanel(page.panel)) return ERR_INVALID_HANDLE;
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    return f->printPanels(pages, options, beforePage);
}

int printTextFile(std::string_view path) {
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    return f->printTextFile(slashes(std::string(path)));
}

int saveCtrlImageToFile(int panel, int ctrl, bool includeLabel, std::string_view path) {
    // The empty lambda makes this a pure existence check: only the return code of withCtrl is
    // used.
    int rc = withCtrl(panel, ctrl, [](Panel&, Control&) { return OK; });
    if (rc < 0) return rc;
    if (path.empty()) return ERR_INVALID_ARGUMENT;
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    return f->saveCtrlImage(panel, ctrl, includeLabel, slashes(std::string(path)));
}

int copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel) {
    int rc = withCtrl(panel, ctrl, [](Panel&, Control&) { return OK; });
    if (rc < 0) return rc;
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    return f->copyCtrlImageToClipboard(panel, ctrl, includeLabel);
}

int setWaitCursor(bool on) {
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    f->setWaitCursor(on);
    return OK;
}

int getRelativeMouseState(int panel, int ctrl, int& x, int& y, bool* leftDown, bool* rightDown) {
    return withPanel(panel, [&](Panel& p) {
        int ox = 0, oy = 0;
        // With the mouse at (120, 80) and a control at left 100, top 50, the result is (20, 30).
        // Left of or above the control the values are negative.
        if (ctrl != 0) {
            Control* c = p.find(ctrl);
            // Returns before any output is written, so x, y and the button flags keep their old
            // values.
            if (!c) return ERR_INVALID_CONTROL;
            ox = c->s.left;
            oy = c->s.top;
        }
        x = p.mouseX - ox;
        y = p.mouseY - oy;
        if (leftDown) *leftDown = p.leftDown;
        if (rightDown) *rightDown = p.rightDown;
        return OK;
    });
}

} // namespace ui
