// The scripted front end for tests.

#include "platform/ui/scripted.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ui {

namespace {

// Stands in for a real display by answering each popup from queues filled beforehand and by
// recording what was asked, printed or imaged. A popup call copies its question into a record,
// takes the front of its queue or falls back to a default, appends the record and returns the
// answer. The queues, sizes and records are guarded by one mutex, so scripting, popups and record
// reads may come from different threads. Calls into the panel model are made before that mutex is
// taken, so the two are never nested here. Answers must be queued before the popup that uses them,
// because nothing waits for one to arrive.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Turns a control's state into the text stored in a print record, by kind: kinds without a case of
// their own are printed as a number, so 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string valueText(const read::ControlState& c) {
    switch (c.kind) {
    case KIND_STRING:
    case KIND_TEXT_MESSAGE:
    case KIND_PASSWORD:
        return c.text;
    case KIND_TEXT_BOX: {
        std::string s;
        // The break goes before each line but the first, so "a" and "b" give "a\nb" with no
        // trailing break.
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            s += (i ? "\n" : "") + c.lines[i];
        return s;
    }
    case KIND_RING:
    case KIND_LIST:
        // Records the label the operator sees, not the item's value. An index of -1 (empty list)
        // or one past the end gives an empty text.
        return c.index >= 0 && c.index < static_cast<int>(c.items.size()) ? c.items[c.index].label
                                                                          : std::string();
    case KIND_PICTURE:
        return c.imageFile;
    default: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6g", c.number);
        return buf;
    }
    }
}

// A blank 24-bit BMP of the given size, so a test can see that the file was written.
bool writeBlankBmp(const std::string& path, int w, int h) {
    // Sizes of zero or less become 1, so the file holds at least one pixel.
    w = std::max(1, w);
    h = std::max(1, h);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, a
    // width of 1 needs 3 and takes 4.
    const int rowBytes = (w * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes) * h;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // BMP fields are little-endian, so the low byte goes first whatever the host's byte order; 54
    // as a 32-bit field is written 36 00 00 00 in hex.
    auto u16 = [&](std::uint16_t v) { out.put(char(v & 255)).put(char(v >> 8)); };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.put('B').put('M');
    // Total file size: 14 bytes of file header, 40 of info header, then the pixels. A 5 x 2 image
    // has 2 rows of 16 bytes, so 86 in all. The fields below must keep this order and width, or
    // the pixel offset of 54 no longer holds.
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32(static_cast<std::uint32_t>(w));
    u32(static_cast<std::uint32_t>(h));
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Every byte is 0xFF, which makes white pixels; the padding bytes get the same value.
    std::string row(static_cast<std::size_t>(rowBytes), '\xFF');
    for (int y = 0; y < h; ++y)
        out.write(row.data(), rowBytes);
    return static_cast<bool>(out);
}

} // namespace

ScriptedFrontEnd::ScriptedFrontEnd() = default;

void ScriptedFrontEnd::setDisplaySize(int width, int height) {
    std::lock_guard lk(m_);
    display_ = {width, height};
}

void ScriptedFrontEnd::setWorkArea(int width, int height) {
    std::lock_guard lk(m_);
    work_ = {width, height};
}

void ScriptedFrontEnd::setMaxPanelSize(int width, int height) {
    std::lock_guard lk(m_);
    maxPanel_ = {width, height};
}

void ScriptedFrontEnd::setMenuBarHeight(int pixels) {
    std::lock_guard lk(m_);
    menuBarHeight_ = pixels;
}

void ScriptedFrontEnd::queueConfirm(int answer) {
    std::lock_guard lk(m_);
    confirms_.push_back(answer);
}

void ScriptedFrontEnd::queuePrompt(const std::string& text) {
    std::lock_guard lk(m_);
    // The flag here means "accepted", the reverse of the one in files_, where true means
    // cancelled.
    prompts_.push_back({true, text});
}

void ScriptedFrontEnd::queuePromptCancel() {
    std::lock_guard lk(m_);
    prompts_.push_back({false, {}});
}

void ScriptedFrontEnd::queueFile(const std::string& path) {
    std::lock_guard lk(m_);
    files_.push_back({false, path});
}

void ScriptedFrontEnd::queueFileCancel() {
    std::lock_guard lk(m_);
    files_.push_back({true, {}});
}

void ScriptedFrontEnd::queuePopupMenuChoice(int item) {
    std::lock_guard lk(m_);
    menuChoices_.push_back(item);
}

void ScriptedFrontEnd::queuePrintDialog(bool print) {
    std::lock_guard lk(m_);
    printDialogs_.push_back(print);
}

std::vector<ScriptedFrontEnd::PopupRecord> ScriptedFrontEnd::popups() const {
    std::lock_guard lk(m_);
    return popups_;
}

std::vector<ScriptedFrontEnd::PopupRecord> ScriptedFrontEnd::messages() const {
    std::lock_guard lk(m_);
    // Filters under the lock into a new vector, keeping the order in which the messages appeared.
    std::vector<PopupRecord> v;
    for (const PopupRecord& r : popups_)
        if (r.kind == PopupKind::Message) v.push_back(r);
    return v;
}

std::vector<ScriptedFrontEnd::PrintRecord> ScriptedFrontEnd::prints() const {
    std::lock_guard lk(m_);
    return prints_;
}

std::vector<ScriptedFrontEnd::ImageRecord> ScriptedFrontEnd::images() const {
    std::lock_guard lk(m_);
    return images_;
}

std::vector<int> ScriptedFrontEnd::clipboardCopies() const {
    std::lock_guard lk(m_);
    return clipboard_;
}

bool ScriptedFrontEnd::waitCursor() const {
    std::lock_guard lk(m_);
    return waitCursor_;
}

int ScriptedFrontEnd::unansweredCount() const {
    std::lock_guard lk(m_);
    return unanswered_;
}

// Drops what was recorded but keeps the script: queued answers, sizes and the wait cursor state
// stay, so a test can clear between steps without queueing again.
void ScriptedFrontEnd::clearRecords() {
    std::lock_guard lk(m_);
    popups_.clear();
    prints_.clear();
    images_.clear();
    clipboard_.clear();
    notes_.clear();
    unanswered_ = 0;
}

std::vector<std::string> ScriptedFrontEnd::notifications() const {
    std::lock_guard lk(m_);
    return notes_;
}

void ScriptedFrontEnd::panelLoaded(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("loaded " + std::to_string(panel));
}

void ScriptedFrontEnd::panelDiscarded(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("discarded " + std::to_string(panel));
}

void ScriptedFrontEnd::panelShown(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("shown " + std::to_string(panel));
}

void ScriptedFrontEnd::panelHidden(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("hidden " + std::to_string(panel));
}

void ScriptedFrontEnd::popupInstalled(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("popup " + std::to_string(panel));
}

void ScriptedFrontEnd::popupRemoved(int panel) {
    std::lock_guard lk(m_);
    notes_.push_back("unpopup " + std::to_string(panel));
}

Size ScriptedFrontEnd::displaySize() {
    std::lock_guard lk(m_);
    return display_;
}

Size ScriptedFrontEnd::maxPanelSize() {
    std::lock_guard lk(m_);
    // Only the width decides whether a size was set. Falling back at call time means a later
    // setDisplaySize also changes this result.
    return maxPanel_.width > 0 ? maxPanel_ : display_;
}

Size ScriptedFrontEnd::workArea() {
    std::lock_guard lk(m_);
    return work_.width > 0 ? work_ : display_;
}

int ScriptedFrontEnd::menuBarHeight() {
    std::lock_guard lk(m_);
    return menuBarHeight_;
}

void ScriptedFrontEnd::message(const std::string& title, const std::string& text) {
    std::lock_guard lk(m_);
    PopupRecord r;
    r.kind = PopupKind::Message;
    r.title = title;
    r.text = text;
    r.scripted = true; // acknowledging is the only answer a message has
    popups_.push_back(r);
}

int ScriptedFrontEnd::confirm(const std::string& title, const std::string& text,
                              const std::string& yesLabel, const std::string& noLabel) {
    std::lock_guard lk(m_);
    PopupRecord r;
    r.kind = PopupKind::Confirm;
    r.title = title;
    r.text = text;
    r.yesLabel = yesLabel;
    r.noLabel = noLabel;
    // The default is set first and replaced only by a queued answer, which is passed on unchecked.
    r.answer = ANSWER_NO;
    if (!confirms_.empty()) {
        r.answer = confirms_.front();
        r.scripted = true;
        confirms_.pop_front();
    } else {
        ++unanswered_;
    }
    popups_.push_back(r);
    return r.answer;
}

bool ScriptedFrontEnd::prompt(const std::string& title, const std::string& text, int maxLength,
                              std::string& answer) {
    std::lock_guard lk(m_);
    PopupRecord r;
    r.kind = PopupKind::Prompt;
    r.title = title;
    r.text = text;
    r.maxLength = maxLength;
    bool ok = false;
    if (!prompts_.empty()) {
        ok = prompts_.front().first;
        // A queued cancel also overwrites the caller's text, with an empty one; with nothing
        // queued the caller's text is left as it was. maxLength is only recorded.
        answer = prompts_.front().second;
        r.scripted = true;
        prompts_.pop_front();
    } else {
        ++unanswered_;
    }
    r.answer = ok ? 1 : 0;
    r.answerText = ok ? answer : std::string();
    popups_.push_back(r);
    return ok;
}

int ScriptedFrontEnd::fileSelect(const FileSelectRequest& request, std::string& path) {
    std::lock_guard lk(m_);
    PopupRecord r;
    r.kind = PopupKind::FileSelect;
    r.title = request.title;
    r.fileRequest = request;
    int status = FILE_NONE_SELECTED;
    if (!files_.empty()) {
        r.scripted = true;
        if (!files_.front().cancel) {
            path = files_.front().path;
            // Existence is tested when the popup is answered, not when the path was queued, so a
            // file created in between counts as FILE_EXISTING.
            status = fileExists(path) ? FILE_EXISTING : FILE_NEW;
        }
        files_.pop_front();
    } else {
        ++unanswered_;
    }
    r.answer = status;
    // The caller's path may still hold an earlier text after a cancel, so the record takes it only
    // when a file was chosen.
    r.answerText = status == FILE_NONE_SELECTED ? std::string() : path;
    popups_.push_back(r);
    return status;
}

int ScriptedFrontEnd::popupMenu(int menuBar, int menuId, int panel, int top, int left) {
    PopupRecord r;
    // What the operator would read in the menu, taken before this front end's own lock.
    for (const read::Menu& m : read::menuBar(menuBar).menus) {
        // If no menu has this id the names stay empty, yet the popup is still recorded and
        // answered.
        if (m.id != menuId) continue;
        r.menuName = m.name;
        for (const read::MenuItem& item : m.items)
            if (!item.separator) r.itemNames.push_back(item.name);
    }
    std::lock_guard lk(m_);
    r.kind = PopupKind::PopupMenu;
    r.menuBar = menuBar;
    r.menuId = menuId;
    r.panel = panel;
    r.top = top;
    r.left = left;
    if (!menuChoices_.empty()) {
        r.answer = menuChoices_.front();
        r.scripted = true;
        menuChoices_.pop_front();
    } else {
        ++unanswered_;
    }
    popups_.push_back(r);
    // Without a queued choice this is the record's initial 0, meaning dismissed.
    return r.answer;
}

int ScriptedFrontEnd::printPanel(int panel, const PrintOptions& options) {
    // Read the model before taking our own lock: the snapshot is what would be printed.
    read::PanelState ps = read::panel(panel);
    PrintRecord rec;
    rec.kind = PrintRecord::Panel;
    rec.panel = panel;
    rec.file = ps.file;
    rec.number = ps.number;
    rec.title = ps.title;
    rec.options = options;
    for (int c : ps.controls) {
        read::ControlState cs = read::control(panel, c);
        // A control that can't be read is left out of the map rather than stored with an empty
        // value.
        if (cs.valid) rec.values[c] = valueText(cs);
    }
    std::lock_guard lk(m_);
    // An invalid panel fails first and leaves the queued dialog answer for the next print. An
    // answer is used up only when a dialog is asked for; with none queued the result stays OK and
    // unanswered_ doesn't change.
    if (!ps.valid) {
        rec.result = ERR_FAILED;
    } else if (options.withDialog && !printDialogs_.empty()) {
        rec.result = printDialogs_.front() ? OK : ERR_CANCELLED;
        printDialogs_.pop_front();
    }
    // Failed and cancelled prints are recorded too, so a test must look at the result and not just
    // count the records.
    prints_.push_back(rec);
    return rec.result;
}

int ScriptedFrontEnd::printTextFile(const std::string& path) {
    PrintRecord rec;
    rec.kind = PrintRecord::TextFile;
    rec.file = path;
    // Binary mode keeps line endings as they are in the file. The reading is finished before the
    // lock is taken, so a large file holds up no other call.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream ss;
        ss << in.rdbuf();
        rec.contents = ss.str();
    } else {
        rec.result = ERR_FAILED;
    }
    std::lock_guard lk(m_);
    prints_.push_back(rec);
    return rec.result;
}

int ScriptedFrontEnd::saveCtrlImage(int panel, int ctrl, bool includeLabel,
                                    const std::string& path) {
    read::ControlState cs = read::control(panel, ctrl);
    if (!cs.valid) return ERR_INVALID_CONTROL;
    int w = cs.width, h = cs.height;
    // The label adds to the height only: a control 20 high with a label of 15 gives an image 35
    // high, its width unchanged.
    if (includeLabel && cs.labelHeight > 0) h += cs.labelHeight;
    bool ok = writeBlankBmp(path, w, h);
    std::lock_guard lk(m_);
    // Recorded even when the write failed, whereas an invalid control returns above without a
    // record.
    images_.push_back({panel, ctrl, includeLabel, path});
    return ok ? OK : ERR_FAILED;
}

int ScriptedFrontEnd::copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel) {
    std::lock_guard lk(m_);
    // One copy goes into two lists, here with an empty path marking the clipboard and below as the
    // panel number alone.
    images_.push_back({panel, ctrl, includeLabel, std::string()});
    clipboard_.push_back(panel);
    return OK;
}

void ScriptedFrontEnd::setWaitCursor(bool on) {
    std::lock_guard lk(m_);
    // Keeps the latest state, not a count: two calls with true are undone by a single false.
    waitCursor_ = on;
}

} // namespace ui
