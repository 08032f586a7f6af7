// Configuration and language files: backups, single keys of tolv.cfg, the language choice and
// the label filler shared by every panel.

#include "bench/vermFIO.h"

#include "bench/ConfigSettings.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cstring>
#include <vector>

LanguagePath DefaultLang;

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

// ---- tolv.cfg ----

namespace {
constexpr const char* kConfigBackup = "tolv.bck";
constexpr const char* kConfigSetAside = "tolv.bad";
} // namespace

ConfigRepair SetAsideDamagedConfigFile() {
    ini::Store store;
    if (store.readFile(kConfigFile) != ini::Read::Ok) return ConfigRepair::Whole;
    if (store.hasSection(kConfigSection) && !store.keys(kConfigSection).empty())
        return ConfigRepair::Whole;
    // Without the delivered configuration in hand the damaged file is not moved: a missing
    // tolv.cfg would read as restored to the next start.
    std::string delivered;
    if (!fs::readAll(kConfigBackup, delivered)) return ConfigRepair::NotRestored;
    fs::deleteFile(kConfigSetAside);
    if (!fs::renameFile(kConfigFile, kConfigSetAside)) return ConfigRepair::NotRestored;
    if (fs::rewriteFile(kConfigFile, delivered)) return ConfigRepair::Restored;
    fs::renameFile(kConfigSetAside, kConfigFile);
    return ConfigRepair::NotRestored;
}

bool AddMissingKeysFromBackup(const char* section) {
    ini::Store current, backup;
    if (!ReadConfigFile(current) || !backup.readFile(kConfigBackup)) return true;
    std::vector<std::string> missing;
    for (const std::string& key : backup.keys(section))
        if (!current.hasKey(section, key)) missing.push_back(key);
    if (missing.empty()) return true;
    return UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
        for (const std::string& key : missing) {
            std::string value;
            backup.getString(section, key, value);
            s.putString(section, key, value);
        }
    });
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
    ini::Store first;
    // A file that exists but could not be read whole is not rewritten: writing back the part
    // that was read would throw away every setting after the failure.
    if (first.readFile(kConfigFile) == ini::Read::Failed) return false;
    ini::Store second(order);
    second.copySectionsFrom(first);
    edit(second);
    if (!second.writeFile(kConfigFile)) return false;
    fs::setHidden(kConfigFile, true);
    return true;
}

namespace {

template <class T> void ReadNumber(const char* key, T* value) {
    ini::Store store;
    if (!ReadConfigFile(store)) return;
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

void ReportNotSaved(const char* file, const std::string& lost) {
    ui::messagePopup("Not saved",
                     conv::format("%s could not be written (it cannot be read whole, or the "
                                  "folder or file is read-only).\n%s not stored.",
                                  file, lost.empty() ? "The changes are" : lost.c_str()));
}

// ---- language choice ----

bool WriteLanguageSett(const char* path) {
    return UpdateConfigFile(ini::Order::File, [&](ini::Store& s) {
        s.putString(kLanguageSection, kLanguageKey, path);
    });
}

void ReadLanguageSett() {
    // A file that could not be read keeps the choice in use rather than naming no file.
    ini::Store store;
    if (!ReadConfigFile(store)) return;
    std::string value;
    store.getString(kLanguageSection, kLanguageKey, value);
    if (!value.starts_with("lbs")) value = "lbs\\" + value;
    DefaultLang.set(value);
}

// ---- label filling ----

LanguageText LangLabel(const char* key, int panel, int control) {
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
    case Kind::CharBuffer:
        if (t.chars != nullptr && t.size > 0) {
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

void FillLanguageTexts(std::string_view path, std::size_t lineLimit,
                       std::span<const LanguageText> texts) {
    fs::LineReader reader(path, lineLimit);
    std::string line;
    while (reader.next(line) == fs::Line::Ok) {
        const std::size_t star = line.rfind('*');
        if (star == std::string::npos) continue;
        const std::string text = line.substr(star + 1);
        for (const LanguageText& t : texts) {
            if (!t.key.empty() && line.find(t.key) != std::string::npos) {
                ApplyText(t, text);
            }
        }
    }
}

void FillLabels(std::size_t lineLimit, std::span<const LanguageText> texts) {
    ReadLanguageSett();
    FillLanguageTexts(DefaultLang.get(), lineLimit, texts);
}

namespace {

// What each target of a panel file's key fills, in the order of ui::LanguageKey::Target.
constexpr LanguageText::Kind kKindOfTarget[] = {
    LanguageText::Kind::PanelTitle,  LanguageText::Kind::ControlLabel,
    LanguageText::Kind::ControlText, LanguageText::Kind::ListItemLabel,
    LanguageText::Kind::TableColumn, LanguageText::Kind::TabPageLabel,
    LanguageText::Kind::AxisName,    LanguageText::Kind::MenuItemName};
static_assert(std::size(kKindOfTarget) ==
              static_cast<std::size_t>(ui::LanguageKey::Target::MenuItem) + 1);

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
    texts.insert(texts.end(), labels.more.begin(), labels.more.end());
    FillLanguageTexts(path, labels.lineLimit, texts);
}

void ApplyLanguageLabels(const LanguageLabels& labels) {
    ReadLanguageSett();
    ApplyLanguageLabels(DefaultLang.get(), labels);
}

void ResetLanguageChoice() {
    DefaultLang.set(" ");
}
