// The language keys the panel files tie texts to, as the loader reads them, checked against the
// four delivered language files: a key missing from one of them leaves that language showing
// the panel file's own text, and nothing else would tell.

#include "platform/ui/ui.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kRes = std::string(BENCH_SOURCE_DIR) + "/res";

// The lines of a language file that give a text, in order.
std::vector<std::string> TextLinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (line.find('*') != std::string::npos) lines.push_back(line);
    return lines;
}

// The key of a line: what stands before the first space or '*'.
std::string KeyOf(const std::string& line) {
    return line.substr(0, line.find_first_of(" \t*"));
}

std::set<std::string> KeysOfLanguageFile(const std::string& path) {
    std::set<std::string> keys;
    for (const std::string& line : TextLinesOf(path))
        keys.insert(KeyOf(line));
    return keys;
}

// Every key of every panel and menu bar of the installed panel files, with where it stands.
std::map<std::string, std::string> KeysOfPanelFiles() {
    ui::setPanelFolder(kRes + "/panels");
    std::map<std::string, std::string> keys;
    for (const auto& e : std::filesystem::directory_iterator(kRes + "/panels")) {
        if (e.path().extension() != ".json") continue;
        const std::string uir = e.path().stem().string() + ".uir";
        std::ifstream in(e.path());
        const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        EXPECT_FALSE(file.is_discarded()) << uir;
        std::vector<ui::LanguageKey> found;
        for (const char* list : {"panels", "menubars"}) {
            if (!file.contains(list)) continue;
            for (const auto& entry : file[list]) {
                const int number = entry["number"].get<int>();
                const std::string where = uir + " " + list + " " + std::to_string(number);
                const bool panel = std::string(list) == "panels";
                const int handle =
                    panel ? ui::loadPanel(0, uir, number) : ui::loadMenuBar(0, uir, number);
                EXPECT_GT(handle, 0) << where << ": " << ui::lastError();
                if (handle <= 0) continue;
                EXPECT_EQ(panel ? ui::getPanelLanguageKeys(handle, found)
                                : ui::getMenuBarLanguageKeys(handle, found),
                          ui::OK);
                for (const ui::LanguageKey& k : found)
                    keys.emplace(k.key, where);
                panel ? ui::discardPanel(handle) : ui::discardMenuBar(handle);
            }
        }
    }
    return keys;
}

TEST(LanguageKeys, EveryKeyOfThePanelFilesIsInEveryLanguageFile) {
    const std::map<std::string, std::string> keys = KeysOfPanelFiles();
    // The files carry the main screen's, the menus' and the dialogs' keys at least.
    EXPECT_GT(keys.size(), 100u);
    for (const char* language : {"Neder", "Engels", "Frans", "Duits"}) {
        SCOPED_TRACE(language);
        const std::set<std::string> file = KeysOfLanguageFile(kRes + "/lbs/" + language + ".lbs");
        ASSERT_FALSE(file.empty());
        for (const auto& [key, where] : keys)
            EXPECT_TRUE(file.count(key)) << key << " (" << where << ")";
    }
}

// The labeller gives a key the text of the last line that holds it anywhere in the line, so a
// key that stands inside a later line's key ("AB_Type" in "AB_TypeRange") shows that line's text.
TEST(LanguageKeys, EveryKeyOfThePanelFilesTakesTheTextOfItsOwnLine) {
    const std::map<std::string, std::string> keys = KeysOfPanelFiles();
    for (const char* language : {"Neder", "Engels", "Frans", "Duits"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> lines = TextLinesOf(kRes + "/lbs/" + language + ".lbs");
        for (const auto& [key, where] : keys) {
            std::string last;
            for (const std::string& line : lines)
                if (line.find(key) != std::string::npos) last = line;
            EXPECT_EQ(KeyOf(last), key) << where << ": the text comes from \"" << last << '"';
        }
    }
}

} // namespace
