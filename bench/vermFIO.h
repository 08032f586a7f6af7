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

// ---- damaged files ----

// What became of a settings file found damaged at start-up: it is whole (or cannot be judged:
// a file that cannot be read at all may be whole and is left alone), it was kept under a name
// ending in ".bad" and restored from its delivered backup, or it could not be restored (its
// backup cannot be read or is damaged too, or the file cannot be moved or written) and stays
// as it was.
enum class FileRepair { Whole, Restored, NotRestored };
struct DamagedFile {
    FileRepair result = FileRepair::Whole;
    std::string problem; // why the file cannot be used, for the operator
    std::string keptAs;  // where the damaged file went, when it was restored
};

// Why a file's bytes cannot be used, in words for the operator ("it is empty"); empty when
// they can. `delivered` is the backup's bytes, for files whose backup says what they hold.
using FileProblem = std::string (*)(std::string_view bytes, std::string_view delivered);

// Judges `file` (a folder in its place is damaged too) and, when damaged, keeps it under a
// free ".bad" name beside it and writes the delivered backup in its place (with the name the
// file had, whatever its letter case). The operator is to be told of every outcome but Whole.
DamagedFile SetAsideDamagedFile(const char* file, const char* backup, FileProblem problem);

// A key that a settings file's reader needs: there, and for a number a finite one.
struct RequiredKey {
    const char* section;
    const char* key;
    bool number = true;
};
// The judgement of an ini settings file: damaged when it is empty, lacks a required key or
// holds no number where one is needed, or ends in the middle of a line (every line the program
// writes is ended, so such a file was cut short and its last value may be cut too).
std::string IniFileProblem(std::string_view bytes, std::span<const RequiredKey> keys);
// setting2.cfg: no part of the program reads it; it holds what its backup holds.
std::string Setting2FileProblem(std::string_view bytes, std::string_view delivered);
// A language file: damaged when it lacks a key of the delivered file (the first word of each of
// its lines) or ends in the middle of a line.
std::string LanguageFileProblem(std::string_view bytes, std::string_view delivered);

// The language files delivered with the program; each has its backup beside it, ".bck" in
// place of ".lbs".
constexpr const char* kDeliveredLanguages[] = {"lbs\\Neder.lbs", "lbs\\Engels.lbs",
                                               "lbs\\Frans.lbs", "lbs\\Duits.lbs"};

// tolv.cfg holding no configuration (random bytes, one long line), or a folder in its place:
// SetAsideDamagedFile with tolv.bck, as tolv.bad. When tolv.bck cannot be read or the
// restored file cannot be written, the damaged file stays tolv.cfg (NotRestored).
DamagedFile SetAsideDamagedConfigFile();

// Keys that tolv.cfg lacks in any section of tolv.bck are taken from tolv.bck. A last line
// without its line end counts as lacking: a file cut short may have its last value cut too
// ("RPMdial = 80"). Before a file is completed it is kept as tolv.bad. The sections the
// operator is to be told of are listed; a section the installation adds on its own ([Installation
// Settings], whose keys an older installation predates) is completed silently.
struct ConfigCompletion {
    std::vector<std::string> sections; // completed, to be told
    bool cut = false;                  // the last line was cut
    std::string keptAs;                // the file as it was
    bool saved = true;                 // false: tolv.cfg needed keys and was not rewritten
};
ConfigCompletion CompleteConfigFromBackup();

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

// The communication thread never reads a settings file: the labels it fills (the warning panels
// the tick loads) come from a copy of the language choice and of the chosen file, taken on the
// main thread at start-up and whenever the choice read there changes. A thread that calls
// UseLanguageCopyOnThisThread takes its language from that copy from then on.
void TakeLanguageCopy();
void UseLanguageCopyOnThisThread();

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
        TraceName,     // legend name of trace `index` (from 1) of strip chart `id`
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

// Reads the language file at `path` line by line (lines end in CR LF, LF or CR), each line cut
// to `lineLimit` characters, and applies the text after the line's last '*' to every listed key
// that occurs in the line. A later line wins over an earlier one; a line without '*' gives no
// text and changes nothing; a missing file changes nothing.
// Every line of a language file, cut to lineLimit characters, in order (from the copy on a
// thread that uses it).
void ForEachLanguageLine(std::string_view path, std::size_t lineLimit,
                         const std::function<void(const std::string&)>& fn);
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
