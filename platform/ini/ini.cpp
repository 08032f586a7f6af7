/*
 * Holds an ini file as a list of sections, each a list of lines, and turns it back into text.
 * Reading cuts the input into lines; parseLine() recognises headers and keys and passes entries to
 * putEntry(), which the put functions also reach, through put(). An entry's raw text decides what
 * toText() writes: a line from a file goes out as it came, a key with empty raw is spelled from
 * key and value. In a sorted store the binary searches need sections and keys to be in nameLess()
 * order already, so a change must keep that order.
 */
#include "platform/ini/ini.h"

#include "platform/core/convert.h"
#include "platform/files/files.h"

#include <algorithm>
#include <climits>

namespace ini {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Sorted stores order names as a reader expects ("abc" beside "ABD"), with byte order only
// to make the order total.
bool nameLess(std::string_view a, std::string_view b) {
    // Letter case decides only when all else is equal: "abc" precedes "ABD" because c comes before
    // d, while "Key" and "key" tie until the byte comparison puts "Key" first. Without that last
    // step two different keys would count as equal and their order would depend on how they
    // arrived.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool startsWithMark(std::string_view s) {
    return s.substr(0, 3) == "\xEF\xBB\xBF";
}

// A name that would not read back as the same name, or would break the line structure.
bool validKey(std::string_view k) {
    // The emptiness test must stay first, as front() needs a character. A leading '[' is refused
    // because a ']' in the value would turn the line into a header: "[a = x]" reads as a section
    // named "a = x".
    return !k.empty() && !hasLineBreak(k) && k.find('=') == std::string_view::npos &&
           k.front() != '[' && k.front() != ';' && k.front() != '#' && trim(k) == k &&
           !startsWithMark(k);
}

bool validSection(std::string_view s) {
    return !hasLineBreak(s) && s.find(']') == std::string_view::npos && trim(s) == s &&
           !startsWithMark(s);
}

bool equalsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace

Store::Store(Order order) : order_(order) {}

void Store::clear() {
    sections_.clear();
    bom_ = false;
}

// ---- Reading and writing ----

Read Store::readFile(std::string_view path) {
    clear();
    // Values never hold a line break, so a CR alone can only be a line end (a file saved with
    // the old Macintosh line ends).
    fs::LineReader reader(path, fs::LineReader::kNoLimit, fs::LoneCr::EndsLine);
    if (!reader.opened())
        return {fs::exists(path) == fs::Exists::No ? Read::Missing : Read::Failed};
    Section* current = nullptr;
    std::string line;
    for (bool first = true;; first = false) {
        const fs::Line got = reader.next(line);
        // finishRead() runs after an error too: the lines read so far are still in file order, and
        // later puts into a sorted store use a binary search.
        if (got == fs::Line::End) return finishRead(), Read{Read::Ok};
        if (got == fs::Line::Error) return finishRead(), Read{Read::Failed};
        parseLine(line, first, current);
    }
}

void Store::readText(std::string_view text) {
    clear();
    Section* current = nullptr;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        parseLine(text.substr(0, end), first, current);
        first = false;
        if (end == std::string_view::npos) break;
        // CR LF has to go as one line end, or a blank line would appear after each line. For
        // "a=1", CR LF, "b=2", end is 3 and five characters are removed, which leaves "b=2".
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
    finishRead();
}

// A sorted store takes the lines of a file in file order and sorts each section once at the
// end: inserting every line at its sorted place would make a long file quadratic.
void Store::finishRead() {
    if (order_ != Order::Sorted) return;
    for (Section& s : sections_)
        sortSection(s);
}

void Store::parseLine(std::string_view raw, bool first, Section*& current) {
    // An editor may have put a byte-order mark in front. It belongs to the file, not to its
    // first line: a sorted store may move that line, and behind a mark a header would not read
    // as a header again.
    // A mark further down (files joined by hand) means nothing and is dropped, as are repeated
    // marks.
    for (; startsWithMark(raw); raw.remove_prefix(3))
        if (first) bom_ = true;
    const std::string_view t = trim(raw);
    const std::size_t close = t.find(']');
    if (!t.empty() && t.front() == '[' && close != std::string_view::npos) {
        // The name stops at the first ']', and what follows it survives only in the header's raw
        // text: in "[ Motor ] ; note" close is 8 and the section is named "Motor".
        const std::string_view name = trim(t.substr(1, close - 1));
        current = findSection(name);
        if (!current) {
            Section s;
            s.name = std::string(name);
            s.header = std::string(raw);
            current = &insertSection(std::move(s));
        }
        return;
    }
    if (!current) current = &sectionForPut("");
    Entry e;
    e.raw = std::string(raw);
    // The first '=' splits the line, so "a = b = c" is the key "a" with the value "b = c". A line
    // such as "= 5" has no key and is kept as raw text, to be written back unchanged.
    const std::size_t eq = t.find('=');
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos &&
        !trim(t.substr(0, eq)).empty()) {
        e.isKey = true;
        e.key = std::string(trim(t.substr(0, eq)));
        e.value = std::string(trim(t.substr(eq + 1)));
    }
    // Lines from the file keep their place: even a key after blank lines stays after them.
    putEntry(*current, std::move(e), true);
}

bool Store::writeFile(std::string_view path) const {
    return fs::rewriteFile(path, toText());
}

std::string Store::toText() const {
    std::string out;
    bool lastBlank = true;
    if (bom_) out = kBom;
    auto emit = [&](std::string_view line) {
        out.append(line);
        out.append("\r\n");
        lastBlank = trim(line).empty();
    };
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            // Sections the program adds, and all sections of a sorted store, stand apart from
            // the one before by a blank line.
            if ((s.header.empty() || order_ == Order::Sorted) && !lastBlank) emit("");
            emit(s.header.empty() ? "[" + s.name + "]" : s.header);
        }
        // isKey is tested as well as raw because a blank line also has an empty raw and must not
        // come out as " = ".
        for (const Entry& e : s.entries)
            emit(e.isKey && e.raw.empty() ? e.key + " = " + e.value : e.raw);
    }
    return out;
}

void Store::copySectionsFrom(const Store& other) {
    if (&other == this) return;
    for (const Section& s : other.sections_) {
        Section* mine = findSection(s.name);
        if (mine)
            *mine = s;
        else
            mine = &insertSection(s);
        // The copied section may come from a store in file order, and putEntry() can only search
        // it once its keys are sorted.
        if (order_ == Order::Sorted) sortSection(*mine);
    }
}

// ---- Sections and keys ----

Store::Section* Store::findSection(std::string_view name) {
    for (Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

const Store::Section* Store::findSection(std::string_view name) const {
    for (const Section& s : sections_)
        if (s.name == name) return &s;
    return nullptr;
}

// Although const, this may rebuild the mutable index, so two threads must not look up keys in the
// same store at once. The pointer returned holds until the section's entries change.
const Store::Entry* Store::Section::find(std::string_view key) const {
    if (!indexValid) {
        index.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].isKey) index[entries[i].key] = i;
        indexValid = true;
    }
    const auto it = index.find(std::string(key));
    return it == index.end() ? nullptr : &entries[it->second];
}

const Store::Entry* Store::findEntry(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    return s ? s->find(key) : nullptr;
}

Store::Section& Store::insertSection(Section section) {
    // Lines before the first header can only stay first.
    if (section.name.empty() && !section.hasHeader)
        return *sections_.insert(sections_.begin(), std::move(section));
    auto at = sections_.end();
    // The comparison is false for the section without a header, so an added section lands behind
    // it whatever its name. The reference returned holds only until sections_ changes again.
    if (order_ == Order::Sorted)
        at = std::upper_bound(sections_.begin(), sections_.end(), section,
                              [](const Section& added, const Section& b) {
                                  return b.hasHeader && nameLess(added.name, b.name);
                              });
    return *sections_.insert(at, std::move(section));
}

Store::Section& Store::sectionForPut(std::string_view name) {
    if (Section* s = findSection(name)) return *s;
    Section s;
    s.name = std::string(name);
    s.hasHeader = !name.empty();
    return insertSection(std::move(s));
}

void Store::putEntry(Section& section, Entry entry, bool fromFile) {
    auto& list = section.entries;
    if (entry.isKey) {
        // Replacing in place keeps both position and key, so the index stays valid. The raw text
        // is replaced too: a put leaves it empty and the line is respelled, while a key repeated
        // in a file brings its own line to the first one's place.
        if (Entry* e = section.find(entry.key)) {
            *e = std::move(entry);
            return;
        }
    }
    auto at = list.end();
    if (order_ == Order::Sorted) {
        if (!entry.isKey && trim(entry.raw).empty()) return;
        if (!fromFile) { // lines of a file are sorted once the whole file is read
            auto firstKey =
                std::find_if(list.begin(), list.end(), [](const Entry& e) { return e.isKey; });
            at = entry.isKey ? std::upper_bound(firstKey, list.end(), entry,
                                                [](const Entry& a, const Entry& b) {
                                                    return nameLess(a.key, b.key);
                                                })
                             : firstKey;
        }
    } else if (!fromFile) { // a new key joins the keys, not the blank lines that end the section
        // With the entries a, b, blank, blank the place moves back from 4 to 2, so the new key
        // follows b and both blank lines still end the section.
        while (at != list.begin() && !(at - 1)->isKey && trim((at - 1)->raw).empty())
            --at;
    }
    // atEnd and key are taken before the insert, which invalidates the iterator and moves the
    // entry away. An entry added at the end shifts nothing, so the index is just extended;
    // anywhere else the positions behind it change and the next lookup has to rebuild it.
    const bool atEnd = at == list.end();
    const std::string key = entry.isKey ? entry.key : std::string();
    list.insert(at, std::move(entry));
    if (!atEnd)
        section.indexValid = false;
    else if (!key.empty() && section.indexValid)
        section.index[key] = list.size() - 1;
}

// Comments are not tied to the line below them: one that stood above a key moves to the top of the
// section with the others, in their old order.
void Store::sortSection(Section& section) const {
    auto& list = section.entries;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const Entry& e) { return !e.isKey && trim(e.raw).empty(); }),
               list.end());
    section.indexValid = false;
    auto firstKey =
        std::stable_partition(list.begin(), list.end(), [](const Entry& e) { return !e.isKey; });
    std::stable_sort(firstKey, list.end(),
                     [](const Entry& a, const Entry& b) { return nameLess(a.key, b.key); });
}

bool Store::hasSection(std::string_view section) const {
    return findSection(section) != nullptr;
}

bool Store::hasKey(std::string_view section, std::string_view key) const {
    return findEntry(section, key) != nullptr;
}

// The lines before the first header are listed, under an empty name, only when there is a key
// among them. A section with a header is listed even without keys.
std::vector<std::string> Store::sections() const {
    std::vector<std::string> names;
    for (const Section& s : sections_)
        if (s.hasHeader ||
            std::any_of(s.entries.begin(), s.entries.end(), [](const Entry& e) { return e.isKey; }))
            names.push_back(s.name);
    return names;
}

std::vector<std::string> Store::keys(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.isKey) names.push_back(e.key);
    return names;
}

bool Store::removeSection(std::string_view section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (it->name == section) {
            sections_.erase(it);
            return true;
        }
    return false;
}

// Comments around the key stay, and so does the section when its last key goes. Entries behind the
// erased one move up, which makes the stored positions wrong.
bool Store::removeKey(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (!s) return false;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (it->isKey && it->key == key) {
            s->entries.erase(it);
            s->indexValid = false;
            return true;
        }
    return false;
}

// ---- Values ----

Got Store::getString(std::string_view section, std::string_view key, std::string& out,
                     std::size_t maxLength) const {
    const Entry* e = findEntry(section, key);
    if (!e || e->value.empty()) return {Got::Absent};
    out = e->value.substr(0, maxLength);
    return {Got::Found};
}

Got Store::getInt(std::string_view section, std::string_view key, int& out) const {
    const Entry* e = findEntry(section, key);
    if (!e || e->value.empty()) return {Got::Absent};
    const conv::IntScan s = conv::scanInt(e->value);
    if (s.length == 0) return {Got::NotANumber};
    // Clamped while still wide, because a plain cast would not keep a larger value: 3000000000
    // becomes 2147483647.
    out = static_cast<int>(std::clamp<long long>(s.value, INT_MIN, INT_MAX));
    return {Got::Found};
}

Got Store::getDouble(std::string_view section, std::string_view key, double& out) const {
    const Entry* e = findEntry(section, key);
    if (!e || e->value.empty()) return {Got::Absent};
    const conv::DoubleScan s = conv::scanDouble(e->value);
    if (s.length == 0) return {Got::NotANumber};
    out = s.value;
    return {Got::Found};
}

Got Store::getBool(std::string_view section, std::string_view key, bool& out) const {
    const Entry* e = findEntry(section, key);
    if (!e || e->value.empty()) return {Got::Absent};
    if (equalsFolded(e->value, "true"))
        out = true;
    else if (equalsFolded(e->value, "false"))
        out = false;
    else
        return {Got::NotANumber};
    return {Got::Found};
}

bool Store::put(std::string_view section, std::string_view key, std::string value) {
    // The checks come before sectionForPut(), which may add a section: a refused put must not
    // leave an empty one behind.
    if (!validSection(section) || !validKey(key) || hasLineBreak(value)) return false;
    Entry e;
    // raw stays empty, so even putting the value a key already has respells its line: "a=1"
    // becomes "a = 1".
    e.isKey = true;
    e.key = std::string(key);
    e.value = std::string(trim(value));
    putEntry(sectionForPut(section), std::move(e), false);
    return true;
}

bool Store::putString(std::string_view section, std::string_view key, std::string_view value) {
    return put(section, key, std::string(value));
}

bool Store::putInt(std::string_view section, std::string_view key, long long value) {
    return put(section, key, std::to_string(value));
}

bool Store::putDouble(std::string_view section, std::string_view key, double value, Real form) {
    return put(section, key,
               form == Real::Exp14 ? conv::scientific(value, 14) : conv::shortest(value));
}

bool Store::putBool(std::string_view section, std::string_view key, bool value) {
    return put(section, key, value ? "True" : "False");
}

} // namespace ini
