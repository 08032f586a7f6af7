#pragma once
// Configuration and language files: restoring missing settings files from their installed
// backups, reading and writing single keys of tolv.cfg (every writer keeps all other sections
// and keys), the stored language choice, and the one label-filling routine that every panel's
// filler uses: the filler only lists its keys and where each text goes.

#include "platform/ini/ini.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kConfigFile = "tolv.cfg";
constexpr const char* kLanguageSection = "Language Settings";
constexpr const char* kLanguageKey = "Default Language";

// ---- backups ----

// Restores each missing settings file (setting2.cfg, tolv.cfg, pid.ini, plm.ini, pwd.pwd) from
// its backup. A file whose existence cannot be told is left alone; a failed copy is ignored.
void CheckIfConfigFileExist();

// A tolv.cfg that reads but holds no configuration (random bytes, one long line) is kept as
// tolv.bad and tolv.cfg restored from tolv.bck. A file that cannot be read at all is left alone:
// it may be whole. When tolv.bck cannot be read or the restored file cannot be written, the
// damaged file stays tolv.cfg (NotRestored). The operator is to be told of both outcomes.
enum class ConfigRepair { Whole, Restored, NotRestored };
ConfigRepair SetAsideDamagedConfigFile();
// Adds to tolv.cfg each key of `section` that tolv.bck holds and tolv.cfg lacks, so that an
// installation older than a key gets its delivered value. False when tolv.cfg needed a key and
// was not rewritten.
bool AddMissingKeysFromBackup(const char* section);

// ---- single keys of [Configuration Settings] ----

// An absent file, key or empty value leaves *value unchanged.
void ReadSingleSett(const char* key, double* value);
void ReadSingleSettInt(const char* key, int* value);
void ReadSingleSett(const char* key, std::atomic<double>* value);
void ReadSingleSettInt(const char* key, std::atomic<int>* value);
// Rewrite tolv.cfg with the one key changed; a missing file is created holding only that key.
// False when the file was not rewritten (see UpdateConfigFile).
bool WriteSingleSett(const char* key, double value);
bool WriteSingleSettInt(const char* key, int value);

// The write pattern of every writer of tolv.cfg: read the whole file, copy all its sections
// into a new store of the given order, let `edit` put its keys, write the file back (never
// half: it is replaced whole) and mark it hidden. Returns false when the file could not be
// written.
bool UpdateConfigFile(ini::Order order, const std::function<void(ini::Store&)>& edit);
// Reads the whole of tolv.cfg; false (and an empty store) when it is missing or unreadable.
bool ReadConfigFile(ini::Store& store);

// Tells the operator that a settings file was not written, so what was to be kept is not kept.
// Every writer's caller uses it: a setting lost without a word is a failure shown as success.
// `lost` names what is not kept; empty: "The changes".
void ReportNotSaved(const char* file, const std::string& lost = "");

// ---- language choice ----

// The relative path of the current language file ("lbs\Engels.lbs"), initially " ". Fillers
// run on both threads (the warning panels belong to the communication thread), so the text is
// kept behind a lock. A stored path is kept whole, however long: a cut path would name no file.
class LanguagePath {
  public:
    std::string get() const;
    void set(std::string_view path);

  private:
    mutable std::mutex mutex_;
    std::string text_ = " ";
};
extern LanguagePath DefaultLang;

// Stores the language file path as [Language Settings] "Default Language"; false when tolv.cfg
// was not rewritten.
bool WriteLanguageSett(const char* path);
// Loads DefaultLang from [Language Settings] "Default Language"; a value that does not begin
// with "lbs" gets the "lbs\" prefix. A missing tolv.cfg leaves DefaultLang unchanged.
void ReadLanguageSett();

// ---- label filling ----

// Line limits of the fillers: a longer line is cut, its rest skipped.
constexpr std::size_t kLangLimit82 = 82;
constexpr std::size_t kLangLimit84 = 84;
constexpr std::size_t kLangLimit99 = 99;
constexpr std::size_t kLangLimit109 = 109;

// One key of a filler and the target its text goes to. Build them with the functions below,
// in the filler's fixed order, with the panel handles as they are at filling time.
struct LanguageText {
    enum class Kind {
        ControlLabel,  // label of control `id` on panel `handle`
        ControlText,   // value of a text control (text message, string, button caption)
        PanelTitle,    // title of panel `handle`
        MenuItemName,  // name of menu or item `id` on menu bar `handle`
        ListItemLabel, // label of item `index` of ring or list `id` (its value is kept)
        TableColumn,   // title of column `index` of table `id`
        TabPageLabel,  // label of page `index` of tab control `id`
        AxisName,      // name of axis `index` of graph `id`
        CharBuffer,    // a message buffer the program shows later: `chars` of `size` bytes
        StringBuffer   // the same as a std::string
    };
    std::string key;
    Kind kind = Kind::ControlLabel;
    int handle = 0;
    int id = 0;
    int index = 0;
    char* chars = nullptr;
    std::size_t size = 0;
    std::string* string = nullptr;
};

LanguageText LangLabel(const char* key, int panel, int control);
LanguageText LangControlText(const char* key, int panel, int control);
LanguageText LangTitle(const char* key, int panel);
LanguageText LangMenuItem(const char* key, int menuBar, int item);
LanguageText LangListItem(const char* key, int panel, int control, int index);
LanguageText LangColumn(const char* key, int panel, int table, int column);
LanguageText LangTabPage(const char* key, int panel, int tab, int page);
LanguageText LangAxisName(const char* key, int panel, int graph, int axis);
LanguageText LangBuffer(const char* key, char* buffer, std::size_t size);
template <std::size_t N> LanguageText LangBuffer(const char* key, char (&buffer)[N]) {
    return LangBuffer(key, buffer, N);
}
LanguageText LangBuffer(const char* key, std::string& buffer);

// Reads the language file at `path` line by line, each line cut to `lineLimit` characters, and
// applies the text after the line's last '*' to every listed key that occurs in the line. A
// later line wins over an earlier one; a line without '*' gives no text and changes nothing; a
// missing file changes nothing.
void FillLanguageTexts(std::string_view path, std::size_t lineLimit,
                       std::span<const LanguageText> texts);
// The whole procedure of a panel's filler: ReadLanguageSett, then FillLanguageTexts on
// DefaultLang.
void FillLabels(std::size_t lineLimit, std::span<const LanguageText> texts);

// The texts the panel files tie to language keys ("langKey"): of a loaded panel with the panels
// of its tab pages, of a menu bar. Appended to `texts`; a handle not loaded adds none.
void AddPanelLanguageTexts(int panel, std::vector<LanguageText>& texts);
void AddMenuBarLanguageTexts(int menuBar, std::vector<LanguageText>& texts);

// What one labelling fills: panels (with their tab pages), menu bars, and the texts that code
// keeps because they compute or combine (message buffers), at one line limit.
struct LanguageLabels {
    std::vector<int> panels = {};
    std::vector<int> menuBars = {};
    std::span<const LanguageText> more = {};
    std::size_t lineLimit = kLangLimit109;
};
// The labeller of every panel: ReadLanguageSett, then one pass of the chosen language file
// (FillLanguageTexts) over the panel files' texts and `more`. A panel added later with its keys
// in its file needs no more than ApplyLanguageLabels({.panels = {handle}}).
void ApplyLanguageLabels(const LanguageLabels& labels);
// The same pass over the file at `path` (the language menu relabels before it stores the choice).
void ApplyLanguageLabels(std::string_view path, const LanguageLabels& labels);

// The language choice back to its start-up " " (no file chosen yet).
void ResetLanguageChoice();
