// Configuration and language files: backups, single keys of tolv.cfg, the language choice and
// the label filler shared by every panel.

#include "bench/vermFIO.h"

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

// Restores damaged or incomplete settings files from their backups, rewrites single keys of
// tolv.cfg, and carries the texts of the chosen language file to panels, menus and buffers. A
// damaged file is judged by a FileProblem function on its bytes, moved aside and replaced;
// CompleteConfigFromBackup instead adds keys to a file that can still be read. Single-key writers
// go through UpdateConfigFile, which reads the file afresh on each call. Labelling runs from
// ReadLanguageSett, which sets DefaultLang, through ForEachLanguageLine to ApplyText. DefaultLang
// and languageCopy are shared between threads, each behind its own mutex, and a thread flagged by
// useLanguageCopy gets texts only after TakeLanguageCopy has run.
LanguagePath DefaultLang;

// Hands out a copy made under the lock; a reference would be used after the lock is gone, while
// another thread may be setting the text.
std::string LanguagePath::get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void LanguagePath::set(std::string_view path) {
    std::lock_guard lock(mutex_);
    text_.assign(path);
}

// ---- backups ----

void CheckIfConfigFileExist() {
    // Each pair is the file in use, then the backup it is copied from.
    static constexpr const char* kPairs[][2] = {{"setting2.cfg", "setting2.bck"},
                                                {"tolv.cfg", "tolv.bck"},
                                                {"pid.ini", "pid.bck"},
                                                {"plm.ini", "plm.bck"},
                                                {"pwd.pwd", "pwd.bck"}};
    for (const auto& pair : kPairs) {
        // Only a file known to be absent is restored: when the file system cannot tell, an
        // existing file might be overwritten with the delivered values.
        if (fs::exists(pair[0]) == fs::Exists::No) fs::copyFile(pair[1], pair[0]);
    }
}

// ---- damaged files ----

namespace {

constexpr const char* kConfigBackup = "tolv.bck";

// A lone CR counts as a line end, as it does in Lines. Empty bytes give false, so the callers test
// for an empty file first.
bool EndsInLineEnd(std::string_view bytes) {
    return !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
}

// "PID.ini" -> "PID.bad", or "PID-2.bad" and on when that is taken: an earlier damaged file is
// never overwritten.
std::string FreeSetAsideName(std::string_view file) {
    const std::size_t slash = file.find_last_of("/\\");
    const std::size_t dot = file.rfind('.');
    // A dot counts as the start of an extension only behind the last slash: "lbs\Neder.lbs" gives
    // "lbs\Neder", while in "a.b\c" the dot belongs to the folder and the whole name is the stem.
    const std::string_view stem =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
            ? file.substr(0, dot)
            : file;
    std::string name = std::string(stem) + ".bad";
    // A name whose existence cannot be told counts as taken, and the bound keeps the search
    // finite.
    for (int n = 2; fs::exists(name) != fs::Exists::No && n < 1000; ++n)
        name = std::string(stem) + "-" + std::to_string(n) + ".bad";
    return name;
}

// The lines of a text, whatever their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into the caller's bytes, which must outlive the result. A text that ends
    // with a line end yields no empty line after it, because the loop stops once nothing is left.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        // CR LF is one line end. In "a\r\nb" the end is found at 1 and three characters go,
        // leaving "b"; removing only two would leave "\nb" and add an empty line.
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    return lines;
}

// The key of a language line: its first word, before any blank or '*'.
std::string_view LanguageKey(std::string_view line) {
    // "KEY1 *Text" gives "KEY1". Without a blank or star the search gives npos and the whole line
    // is the key.
    return line.substr(0, line.find_first_of(" \t*"));
}

// One key in the configuration section is enough to pass; keys lacking beside it are left to
// CompleteConfigFromBackup. The unnamed parameter is there to fit the FileProblem signature.
std::string ConfigFileProblem(std::string_view bytes, std::string_view) {
    if (bytes.empty()) return "it is empty";
    ini::Store store;
    store.readText(bytes);
    if (store.hasSection(kConfigSection) && !store.keys(kConfigSection).empty()) return "";
    return "it holds no configuration";
}

} // namespace

DamagedFile SetAsideDamagedFile(const char* file, const char* backup, FileProblem problem) {
    DamagedFile out;
    // An absent file also leaves with the default result Whole: restoring it is the work of
    // CheckIfConfigFileExist.
    if (fs::exists(file) != fs::Exists::Yes) return out;
    // The name the file has, so that the restored file keeps it.
    const std::string native = fs::resolve(file);
    std::string delivered;
    const bool haveBackup = fs::readAll(backup, delivered);
    // With no delivered bytes, the judges that compare against the backup find no keys to ask for,
    // so the file is held only to its own checks, such as being empty or cut short.
    if (!haveBackup) delivered.clear();
    if (fs::isFolder(native)) {
        out.problem = "it is a folder, not a file";
    } else {
        std::string bytes;
        if (!fs::readAll(native, bytes)) return out;
        out.problem = problem(bytes, delivered);
        if (out.problem.empty()) return out;
    }
    // Without a usable delivered copy in hand the damaged file is not moved: a missing file
    // would be restored silently at the next start, and the damage forgotten.
    out.result = FileRepair::NotRestored;
    // The backup goes through the same judge as the file, with itself as the reference, so an
    // empty or cut backup is not put in place of the damaged file.
    if (!haveBackup || !problem(delivered, delivered).empty()) return out;
    const std::string keptAs = FreeSetAsideName(file);
    if (!fs::renameFile(native, keptAs)) return out;
    if (!fs::rewriteFile(native, delivered)) {
        // The damaged file goes back under its own name, so that a later check finds the damage
        // again. keptAs stays empty in the result, since nothing was set aside.
        fs::renameFile(keptAs, native);
        return out;
    }
    out.result = FileRepair::Restored;
    out.keptAs = keptAs;
    return out;
}

// Stops at the first failing key in the order of `keys`. The check for a cut last line comes after
// them, so a file with both troubles is reported by its key.
std::string IniFileProblem(std::string_view bytes, std::span<const RequiredKey> keys) {
    if (bytes.empty()) return "it is empty";
    ini::Store store;
    store.readText(bytes);
    for (const RequiredKey& k : keys) {
        const std::string where = conv::format("\"%s\" of [%s]", k.key, k.section);
        ini::Got got;
        if (k.number) {
            double value = 0.0;
            got = store.getDouble(k.section, k.key, value);
            // NotANumber is kept apart from a missing key so that the operator reads the right
            // reason. The value is looked at only when one was read; infinity and NaN are refused.
            if (got == ini::Got::NotANumber || (got && !std::isfinite(value)))
                return where + " holds no number";
        } else {
            std::string value;
            got = store.getString(k.section, k.key, value);
        }
        if (!got) return where + " is missing";
    }
    if (!EndsInLineEnd(bytes)) return "it ends in the middle of a line, as a file cut short";
    return "";
}

// The required keys come from the backup at run time. They are asked only to be present (number is
// false), so their values may differ from the delivered ones.
std::string Setting2FileProblem(std::string_view bytes, std::string_view delivered) {
    ini::Store backup;
    backup.readText(delivered);
    std::vector<std::pair<std::string, std::string>> names; // section, key
    for (const std::string& section : backup.sections())
        for (const std::string& key : backup.keys(section))
            names.emplace_back(section, key);
    // RequiredKey holds bare pointers into the strings of `names`. This second loop therefore
    // starts only when `names` is complete: growing it could move the strings and leave the
    // pointers dangling. `names` must also outlive the call below.
    std::vector<RequiredKey> keys;
    for (const auto& [section, key] : names)
        keys.push_back({section.c_str(), key.c_str(), false});
    return IniFileProblem(bytes, keys);
}

std::string LanguageFileProblem(std::string_view bytes, std::string_view delivered) {
    if (bytes.empty()) return "it is empty";
    std::vector<std::string_view> have;
    for (std::string_view line : Lines(bytes))
        if (line.find('*') != std::string_view::npos) have.push_back(LanguageKey(line));
    // Sorted for the binary search below; a key that occurs twice does no harm. The views point
    // into `bytes`.
    std::sort(have.begin(), have.end());
    int lacking = 0;
    std::string first;
    for (std::string_view line : Lines(delivered)) {
        if (line.find('*') == std::string_view::npos) continue;
        const std::string_view key = LanguageKey(line);
        if (std::binary_search(have.begin(), have.end(), key)) continue;
        // Names the first miss but counts them all: with A, B and C delivered and only B present,
        // the problem reads: it lacks 2 of the delivered texts, "A" first.
        if (lacking++ == 0) first = std::string(key);
    }
    if (lacking > 0)
        return conv::format("it lacks %d of the delivered texts, \"%s\" first", lacking,
                            first.c_str());
    if (!EndsInLineEnd(bytes)) return "it ends in the middle of a line, as a file cut short";
    return "";
}

// ---- tolv.cfg ----

DamagedFile SetAsideDamagedConfigFile() {
    DamagedFile out = SetAsideDamagedFile(kConfigFile, kConfigBackup, ConfigFileProblem);
    // The damaged file was renamed away, so the one now in its place is newly written and needs
    // the hidden mark, as after each write in UpdateConfigFile.
    if (out.result == FileRepair::Restored) fs::setHidden(kConfigFile, true);
    return out;
}

ConfigCompletion CompleteConfigFromBackup() {
    ConfigCompletion out;
    std::string bytes;
    ini::Store backup;
    // Nothing is touched unless both files can be read. `saved` then keeps its default true,
    // because no rewrite was attempted.
    if (fs::exists(kConfigFile) != fs::Exists::Yes || fs::isFolder(kConfigFile) ||
        !fs::readAll(kConfigFile, bytes) || !backup.readFile(kConfigBackup))
        return out;
    // A last line without its end is taken as cut: it is left out and its key, if it had
    // one, comes from the backup like any other missing key.
    std::string_view whole = bytes;
    if (!bytes.empty() && !EndsInLineEnd(bytes)) {
        out.cut = true;
        // "A = 1\r\nB = 2" has its last line end at 6, so the first 7 characters stay and B counts
        // as missing. With no line end at all nothing stays, and the backup supplies every key it
        // has.
        const std::size_t end = whole.find_last_of("\r\n");
        whole = end == std::string_view::npos ? std::string_view() : whole.substr(0, end + 1);
    }
    ini::Store current(ini::Order::File);
    current.readText(whole);
    std::vector<std::pair<std::string, std::string>> missing; // section, key
    for (const std::string& section : backup.sections()) {
        // Lists a section once, however many of its keys are missing. Keys of the installation
        // section are queued like the others but not listed.
        bool told = false;
        for (const std::string& key : backup.keys(section)) {
            if (current.hasKey(section, key)) continue;
            missing.emplace_back(section, key);
            if (section != kInstallationSection && !told) {
                out.sections.push_back(section);
                told = true;
            }
        }
    }
    // A cut line whose key the backup does not have leaves `missing` empty, yet the file must
    // still be written to be rid of the partial line.
    if (missing.empty() && !out.cut) return out;
    if (!out.sections.empty() || out.cut) {
        out.keptAs = FreeSetAsideName(kConfigFile);
        // A copy and not a rename, so tolv.cfg stays in place if the write below fails. A failed
        // copy does not stop the completion; the empty keptAs tells the caller that there is none.
        if (!fs::copyFile(kConfigFile, out.keptAs)) out.keptAs.clear();
    }
    for (const auto& [section, key] : missing) {
        std::string value;
        backup.getString(section, key, value);
        current.putString(section, key, value);
    }
    out.saved = current.writeFile(kConfigFile);
    if (out.saved) fs::setHidden(kConfigFile, true);
    return out;
}

bool ReadConfigFile(ini::Store& store) {
    store.clear();
    if (fs::exists(kConfigFile) != fs::Exists::Yes) return false;
    if (store.readFile(kConfigFile)) return true;
    // Half a file would apply some keys and default the rest: treat it as unreadable.
    store.clear();
    return false;
}

bool UpdateConfigFile(ini::Order order, const std::function<void(ini::Store&)>& edit) {
    // Only Read::Failed stops the update. A missing file leaves an empty store, and the write
    // below then creates the file.
    ini::Store first;
    // A file that exists but could not be read whole is not rewritten: writing back the part
    // that was read would throw away every setting after the failure.
    if (first.readFile(kConfigFile) == ini::Read::Failed) return false;
    ini::Store second(order);
    second.copySectionsFrom(first);
    // Runs before this function returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    edit(second);
    if (!second.writeFile(kConfigFile)) return false;
    fs::setHidden(kConfigFile, true);
    return true;
}

namespace {

template <class T> void ReadNumber(const char* key, T* value) {
    ini::Store store;
    if (!ReadConfigFile(store)) return;
    // The untaken branch is dropped at compile time; with a plain if, the int version would have
    // to pass an int where getDouble fills a double, and would not compile.
    if constexpr (std::is_same_v<T, double>) {
        store.getDouble(kConfigSection, key, *value);
    } else {
        store.getInt(kConfigSection, key, *value);
    }
}

} // namespace

void ReadSingleSett(const char* key, double* value) {
    ReadNumber(key, value);
}
void ReadSingleSettInt(const char* key, int* value) {
    ReadNumber(key, value);
}

// Starts from the present value, so a missing file or key stores back what was loaded. The plain
// double is needed because the store cannot fill an atomic directly.
void ReadSingleSett(const char* key, std::atomic<double>* value) {
    double v = value->load();
    ReadNumber(key, &v);
    value->store(v);
}

void ReadSingleSettInt(const char* key, std::atomic<int>* value) {
    int v = value->load();
    ReadNumber(key, &v);
    value->store(v);
}

bool WriteSingleSett(const char* key, double value) {
    return UpdateConfigFile(ini::Order::File,
                            [&](ini::Store& s) { s.putDouble(kConfigSection, key, value); });
}

bool WriteSingleSettInt(const char* key, int value) {
    return UpdateConfigFile(ini::Order::File,
                            [&](ini::Store& s) { s.putInt(kConfigSection, key, value); });
}

// `lost` must bring its own verb, because " not stored." follows it: "The language is" becomes
// "The language is not stored."
void ReportNotSaved(const char* file, const std::string& lost) {
    ui::messagePopup("Not saved",
                     conv::format("%s could not be written (it cannot be read whole, or the "
                                  "folder or file is read-only).\n%s not stored.",
                                  file, lost.empty() ? "The changes are" : lost.c_str()));
}

// ---- language choice ----

bool WriteLanguageSett(const char* path) {
    // Changes the file only; DefaultLang follows at the next ReadLanguageSett.
    return UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
        s.putString(kLanguageSection, kLanguageKey, path);
    });
}

namespace {

// All fields are guarded by the mutex and replaced together, so a reader never pairs one path with
// the lines of another. `taken` tells a copy of an empty or missing file from no copy at all.
struct LanguageCopy {
    std::mutex mutex;
    bool taken = false;
    std::string choice;             // DefaultLang as the main thread last read it
    std::vector<std::string> lines; // the chosen file's lines, whole, without their line ends
};
LanguageCopy languageCopy;
// Each thread has its own flag, so switching one thread to the copy leaves the others reading the
// files.
thread_local bool useLanguageCopy = false;

std::vector<std::string> WholeLines(const std::string& path) {
    std::vector<std::string> lines;
    // Read without a limit because each filler brings its own; ForEachLanguageLine cuts the lines
    // when it hands them out. A file that cannot be opened gives no lines.
    fs::LineReader reader(path, fs::LineReader::kNoLimit, fs::LoneCr::EndsLine);
    std::string line;
    while (reader.next(line) == fs::Line::Ok)
        lines.push_back(line);
    return lines;
}

} // namespace

void TakeLanguageCopy() {
    const std::string choice = DefaultLang.get();
    std::vector<std::string> lines = WholeLines(choice);
    // The file is read before the lock is taken, so a thread filling labels waits only for the
    // exchange and not for the disk.
    std::lock_guard lock(languageCopy.mutex);
    languageCopy.taken = true;
    languageCopy.choice = choice;
    languageCopy.lines = std::move(lines);
}

void UseLanguageCopyOnThisThread() {
    useLanguageCopy = true;
}

void ReadLanguageSett() {
    if (useLanguageCopy) {
        std::lock_guard lock(languageCopy.mutex);
        // Here the lock of DefaultLang is taken inside that of languageCopy. Nothing takes them
        // the other way round, and it must stay so, or two threads could block each other.
        if (languageCopy.taken) DefaultLang.set(languageCopy.choice);
        return;
    }
    // A file that could not be read keeps the choice in use rather than naming no file.
    ini::Store store;
    if (!ReadConfigFile(store)) return;
    std::string value;
    store.getString(kLanguageSection, kLanguageKey, value);
    // "Engels.lbs" becomes "lbs\Engels.lbs", while "lbs\Engels.lbs" stays as it is. The comparison
    // is case-sensitive.
    if (!value.starts_with("lbs")) value = "lbs\\" + value;
    DefaultLang.set(value);
    bool changed = false;
    {
        std::lock_guard lock(languageCopy.mutex);
        changed = !languageCopy.taken || languageCopy.choice != value;
    }
    // Called after the block above has released the mutex: TakeLanguageCopy locks the same one,
    // and a std::mutex must not be locked twice by one thread. The copy follows the path, so an
    // unchanged choice is not read again.
    if (changed) TakeLanguageCopy();
}

// ---- label filling ----

LanguageText LangLabel(const char* key, int panel, int control) {
    // Only records where the text goes; the panel is touched when ApplyText runs. As in the
    // builders below, fields not named keep the defaults of LanguageText.
    return {.key = key, .kind = LanguageText::Kind::ControlLabel, .handle = panel, .id = control};
}

LanguageText LangControlText(const char* key, int panel, int control) {
    return {.key = key, .kind = LanguageText::Kind::ControlText, .handle = panel, .id = control};
}

LanguageText LangTitle(const char* key, int panel) {
    return {.key = key, .kind = LanguageText::Kind::PanelTitle, .handle = panel};
}

LanguageText LangMenuItem(const char* key, int menuBar, int item) {
    return {.key = key, .kind = LanguageText::Kind::MenuItemName, .handle = menuBar, .id = item};
}

LanguageText LangListItem(const char* key, int panel, int control, int index) {
    return {.key = key,
            .kind = LanguageText::Kind::ListItemLabel,
            .handle = panel,
            .id = control,
            .index = index};
}

LanguageText LangColumn(const char* key, int panel, int table, int column) {
    return {.key = key,
            .kind = LanguageText::Kind::TableColumn,
            .handle = panel,
            .id = table,
            .index = column};
}

LanguageText LangTabPage(const char* key, int panel, int tab, int page) {
    return {.key = key,
            .kind = LanguageText::Kind::TabPageLabel,
            .handle = panel,
            .id = tab,
            .index = page};
}

LanguageText LangAxisName(const char* key, int panel, int graph, int axis) {
    return {.key = key,
            .kind = LanguageText::Kind::AxisName,
            .handle = panel,
            .id = graph,
            .index = axis};
}

LanguageText LangBuffer(const char* key, char* buffer, std::size_t size) {
    // Keeps the pointer and not the contents, so the buffer must live until the filling is done.
    // The key is copied.
    return {.key = key, .kind = LanguageText::Kind::CharBuffer, .chars = buffer, .size = size};
}

LanguageText LangBuffer(const char* key, std::string& buffer) {
    return {.key = key, .kind = LanguageText::Kind::StringBuffer, .string = &buffer};
}

namespace {

void ApplyText(const LanguageText& t, const std::string& text) {
    using Kind = LanguageText::Kind;
    switch (t.kind) {
    case Kind::ControlLabel:
        ui::setCtrlAttribute(t.handle, t.id, ui::ATTR_LABEL_TEXT, text);
        break;
    case Kind::ControlText:
        ui::setCtrlVal(t.handle, t.id, text);
        break;
    case Kind::PanelTitle:
        ui::setPanelAttribute(t.handle, ui::ATTR_TITLE, text);
        break;
    case Kind::MenuItemName:
        ui::setMenuBarAttribute(t.handle, t.id, ui::ATTR_ITEM_NAME, text);
        break;
    case Kind::ListItemLabel: {
        // The item keeps its value, which may be a number or a text.
        double number = 0;
        std::string value;
        // Replacing an item sets label and value together, so the value is read first, as a number
        // and, if that gives a negative result, as a text. An item that yields neither keeps its
        // old label.
        if (ui::getValueFromIndex(t.handle, t.id, t.index, number) >= 0) {
            ui::replaceListItem(t.handle, t.id, t.index, text, number);
        } else if (ui::getValueFromIndex(t.handle, t.id, t.index, value) >= 0) {
            ui::replaceListItem(t.handle, t.id, t.index, text, value);
        }
        break;
    }
    case Kind::TableColumn:
        ui::setTableColumnAttribute(t.handle, t.id, t.index, ui::ATTR_COLUMN_TITLE, text);
        break;
    case Kind::TabPageLabel:
        ui::setTabPageLabel(t.handle, t.id, t.index, text);
        break;
    case Kind::AxisName:
        ui::setAxisAttribute(t.handle, t.id, t.index, ui::ATTR_AXIS_NAME, text);
        break;
    case Kind::TraceName:
        ui::setTraceAttribute(t.handle, t.id, t.index, ui::ATTR_TRACE_LABEL, text);
        break;
    case Kind::CharBuffer:
        if (t.chars != nullptr && t.size > 0) {
            // One byte is kept for the terminator: a text of 15 in a buffer of 10 copies 9 and
            // ends at index 9. The test for size above 0 keeps size - 1 from wrapping round.
            const std::size_t n = std::min(text.size(), t.size - 1);
            std::memcpy(t.chars, text.data(), n);
            t.chars[n] = '\0';
        }
        break;
    case Kind::StringBuffer:
        if (t.string != nullptr) *t.string = text;
        break;
    }
}

} // namespace

void ForEachLanguageLine(std::string_view path, std::size_t lineLimit,
                         const std::function<void(const std::string&)>& fn) {
    if (useLanguageCopy) {
        // The lines are copied out so that `fn`, which may set panel texts, runs without the lock.
        std::vector<std::string> lines;
        {
            std::lock_guard lock(languageCopy.mutex);
            // For a path other than the copied choice `lines` stays empty and `fn` is not called;
            // there is no falling back to the disk on this thread.
            if (languageCopy.taken && languageCopy.choice == path) lines = languageCopy.lines;
        }
        // As the file would be read: a line longer than the limit keeps its first characters.
        for (std::string& line : lines) {
            if (line.size() > lineLimit) line.resize(lineLimit);
            fn(line);
        }
        return;
    }
    // A file saved with CR alone as line end still gives one text per line.
    fs::LineReader reader(path, lineLimit, fs::LoneCr::EndsLine);
    std::string line;
    while (reader.next(line) == fs::Line::Ok)
        fn(line);
}

void FillLanguageTexts(std::string_view path, std::size_t lineLimit,
                       std::span<const LanguageText> texts) {
    ForEachLanguageLine(path, lineLimit, [&](const std::string& line) {
        // "KEY1 *Speed" gives "Speed", and "KEY1 *a*b" gives "b". The line is already cut to the
        // limit, so a star beyond it is gone and the line gives no text.
        const std::size_t star = line.rfind('*');
        if (star == std::string::npos) return;
        const std::string text = line.substr(star + 1);
        for (const LanguageText& t : texts) {
            // The key may stand anywhere in the line, not only as a whole word: key "OK" also
            // takes the text of "OK2 *Yes". An empty key would be found in every line and is
            // therefore skipped.
            if (!t.key.empty() && line.find(t.key) != std::string::npos) {
                ApplyText(t, text);
            }
        }
    });
}

void FillLabels(std::size_t lineLimit, std::span<const LanguageText> texts) {
    ReadLanguageSett();
    // The string returned by get lives until the end of this statement, so the string_view
    // parameter stays valid throughout the call.
    FillLanguageTexts(DefaultLang.get(), lineLimit, texts);
}

namespace {

// What each target of a panel file's key fills, in the order of ui::LanguageKey::Target.
constexpr LanguageText::Kind kKindOfTarget[] = {
    LanguageText::Kind::PanelTitle,  LanguageText::Kind::ControlLabel,
    LanguageText::Kind::ControlText, LanguageText::Kind::ListItemLabel,
    LanguageText::Kind::TableColumn, LanguageText::Kind::TabPageLabel,
    LanguageText::Kind::AxisName,    LanguageText::Kind::MenuItemName,
    LanguageText::Kind::TraceName};
// A target inserted ahead of TraceName without an entry in the table stops the build. A wrong
// order does not, so the table has to be kept in step with the enumeration by hand.
static_assert(std::size(kKindOfTarget) ==
              static_cast<std::size_t>(ui::LanguageKey::Target::TraceName) + 1);

void AddLanguageKeys(const std::vector<ui::LanguageKey>& keys, std::vector<LanguageText>& texts) {
    for (const ui::LanguageKey& k : keys)
        texts.push_back({.key = k.key,
                         .kind = kKindOfTarget[static_cast<std::size_t>(k.target)],
                         .handle = k.handle,
                         .id = k.ctrl,
                         .index = k.index});
}

} // namespace

void AddPanelLanguageTexts(int panel, std::vector<LanguageText>& texts) {
    std::vector<ui::LanguageKey> keys;
    if (ui::getPanelLanguageKeys(panel, keys) >= 0) AddLanguageKeys(keys, texts);
}

void AddMenuBarLanguageTexts(int menuBar, std::vector<LanguageText>& texts) {
    std::vector<ui::LanguageKey> keys;
    if (ui::getMenuBarLanguageKeys(menuBar, keys) >= 0) AddLanguageKeys(keys, texts);
}

void ApplyLanguageLabels(std::string_view path, const LanguageLabels& labels) {
    std::vector<LanguageText> texts;
    for (int panel : labels.panels)
        AddPanelLanguageTexts(panel, texts);
    for (int bar : labels.menuBars)
        AddMenuBarLanguageTexts(bar, texts);
    // Added last, and texts are applied in list order for each line: where an entry of `more` and
    // a panel file's key match the same line and share a target, `more` has the final say.
    texts.insert(texts.end(), labels.more.begin(), labels.more.end());
    FillLanguageTexts(path, labels.lineLimit, texts);
}

void ApplyLanguageLabels(const LanguageLabels& labels) {
    // Must come before get, which would otherwise return the choice from before the last change to
    // tolv.cfg.
    ReadLanguageSett();
    ApplyLanguageLabels(DefaultLang.get(), labels);
}

void ResetLanguageChoice() {
    DefaultLang.set(" ");
    std::lock_guard lock(languageCopy.mutex);
    // With `taken` false, the next ReadLanguageSett that reads tolv.cfg takes a new copy even if
    // the stored choice is the same as before.
    languageCopy.taken = false;
    languageCopy.choice.clear();
    languageCopy.lines.clear();
}
