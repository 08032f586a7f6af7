// Panel files: our own JSON description of panels and menu bars (format in PANELS.md). The
// loader checks every key, so a typing error in a file is reported with the file, the panel and
// the control instead of showing up later as a control that does nothing.

#include "platform/ui/model.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>

namespace ui {

namespace detail {

namespace {

using json = nlohmann::json;

// Turns a file name and a number into a Panel or MenuBar record. buildPanel() and buildMenuBar()
// read the file, check its top-level keys, pick the numbered entry and walk down it, with a Ctx
// that grows at each level to say where they are. Controls start from makeControl() and the file
// overrides those defaults. A mistake found on the way throws FileError, which these two and
// validateFile() turn into a result code and the thread's last error. The state that changes
// between calls is the panel folder, which this mutex guards.
std::mutex folderMutex;
// Callers hold folderMutex for as long as they use the reference. The local static is built on
// first use, so the folder can be set even while other globals are still being constructed.
std::string& folderSlot() {
    static std::string f = "panels";
    return f;
}

// Carries a result code and a finished message from any depth of the parser up to buildPanel(),
// buildMenuBar() or validateFile(), which catch it. A function that calls the helpers from outside
// those three has to catch it itself.
struct FileError {
    int code;
    std::string message;
};

// Where in the file we are, for messages: "vermb1.json: panel 11, control 7: ...".
struct Ctx {
    std::string file;
    // Empty at file level, where fail() then leaves out the second prefix. A nested level takes a
    // copy and appends to it, so the caller's own position stays right for its next message.
    std::string where;
    // Being noreturn, it lets the getters end with a call to it and no return value, and lets code
    // after a failed check count on the check.
    [[noreturn]] void fail(const std::string& what) const {
        throw FileError{ERR_BAD_PANEL_FILE,
                        file + ": " + (where.empty() ? "" : where + ": ") + what};
    }
};

// The cast to unsigned char is needed because tolower() is undefined for negative values, which
// bytes above 127 have where char is signed.
std::string lower(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// "vermb1.uir" -> "<folder>/vermb1.json", the file name matched case-insensitively.
std::string resolveFile(const std::string& uirName, std::string& shortName) {
    // Only the last part of the name counts: "forms\Main.uir" becomes "forms/Main.uir", then
    // "Main.uir", "Main" and "Main.json". The folder part is cut before the extension, so a dot in
    // a folder name does no harm, and only the last dot is cut: "a.b.uir" gives "a.b.json".
    std::string base = uirName;
    for (char& ch : base)
        if (ch == '\\') ch = '/';
    if (auto slash = base.rfind('/'); slash != std::string::npos) base = base.substr(slash + 1);
    if (auto dot = base.rfind('.'); dot != std::string::npos) base = base.substr(0, dot);
    // Set before the search, because the caller names this file in its message even when nothing
    // is found.
    shortName = base + ".json";
    std::string folder = panelFolder();
    std::string exact = folder + "/" + shortName;
    // An exact match is tried first, so it wins over names that differ only in case and saves
    // reading the directory.
    if (std::ifstream(exact).good()) return exact;
    if (DIR* d = opendir(folder.c_str())) {
        std::string want = lower(shortName), found;
        // The scan runs to the end, so among several names that differ only in case the last one
        // listed is used.
        while (dirent* e = readdir(d))
            if (lower(e->d_name) == want) found = e->d_name;
        closedir(d);
        if (!found.empty()) return folder + "/" + found;
    }
    // An empty path means not found, which is also the result when the folder cannot be opened.
    return {};
}

json readFile(const std::string& uirName, std::string& shortName) {
    std::string path = resolveFile(uirName, shortName);
    if (path.empty())
        throw FileError{ERR_FILE_NOT_FOUND,
                        shortName + ": panel file not found in \"" + panelFolder() + "\""};
    // A file that yields no text ends up as a parse error below, since empty text is not valid
    // JSON.
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        json j = json::parse(ss.str());
        // The callers look up keys right away, so a list or a bare number at the top is refused
        // here. This FileError passes the handler below, which takes parse errors only.
        if (!j.is_object()) throw FileError{ERR_BAD_PANEL_FILE, shortName + ": not a JSON object"};
        return j;
    } catch (const json::parse_error& e) {
        throw FileError{ERR_BAD_PANEL_FILE, shortName + ": not valid JSON: " + e.what()};
    }
}

// Call it before the getters on the same object: it refuses anything that is not an object and
// names the first key outside the list. A new key therefore has to be added to the allowed set as
// well as to the code that reads it, or files that use it fail to load.
void checkKeys(const json& o, const Ctx& c, const std::set<std::string>& allowed) {
    if (!o.is_object()) c.fail("expected an object");
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.count(it.key())) c.fail("unknown key \"" + it.key() + "\"");
}

// The contains() test has to come first here and in the other getters, because operator[] on a
// const json is undefined for a missing key. The default is returned as it is, without a check.
int getInt(const json& o, const char* key, const Ctx& c, int def) {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    // Booleans count as 1 and 0, so a binary control can have "value": true. A number written as
    // 3.0 is not an integer to the parser and is refused.
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (!v.is_number_integer()) c.fail(std::string("\"") + key + "\" must be an integer");
    return v.get<int>();
}

// Takes integers as well as fractions, so both 5 and 5.0 are accepted, but not true or false.
double getNum(const json& o, const char* key, const Ctx& c, double def) {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    if (!v.is_number()) c.fail(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

// The mirror of getInt(): 0 is false and any other integer is true, while texts such as "yes" are
// refused.
bool getBool(const json& o, const char* key, const Ctx& c, bool def) {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int>() != 0;
    c.fail(std::string("\"") + key + "\" must be true or false");
}

std::string getStr(const json& o, const char* key, const Ctx& c, const std::string& def) {
    if (!o.contains(key)) return def;
    const json& v = o[key];
    if (!v.is_string()) c.fail(std::string("\"") + key + "\" must be a text");
    return v.get<std::string>();
}

// Returns a colour in the range 0 to COLOR_TRANSPARENT, or fails. The key is passed only for the
// message.
int parseColor(const json& v, const Ctx& c, const std::string& key) {
    if (v.is_number_integer()) {
        int x = v.get<int>();
        if (x < 0 || x > COLOR_TRANSPARENT) c.fail("\"" + key + "\" is not a colour");
        return x;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (lower(s) == "transparent") return COLOR_TRANSPARENT;
        // The length test makes sure there are exactly six digits, and the digit test keeps stoi()
        // from stopping early or throwing. "#FF8000" gives 0xFF8000, which is 16744448.
        if (s.size() == 7 && s[0] == '#' &&
            std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(ch); }))
            return std::stoi(s.substr(1), nullptr, 16);
    }
    c.fail("\"" + key + "\" must be a colour (\"#RRGGBB\", \"transparent\" or an integer)");
}

int getColor(const json& o, const char* key, const Ctx& c, int def) {
    return o.contains(key) ? parseColor(o[key], c, key) : def;
}

// "langKey": a key of the language files, as their lines begin; "" when the object has none.
std::string getLangKey(const json& o, const Ctx& c) {
    // An empty text in the file is refused below, since the callers take "" to mean that there is
    // no key.
    std::string key = getStr(o, "langKey", c, "");
    if (o.contains("langKey") && (key.empty() || !std::all_of(key.begin(), key.end(), [](char ch) {
                                      return std::isalnum(static_cast<unsigned char>(ch)) ||
                                             ch == '_';
                                  })))
        c.fail("\"langKey\" must be a key of the language files (letters, digits and '_')");
    return key;
}

// The meaning of index depends on the target: list items and tab pages count from 0, table columns
// and traces from 1, axes are 0 to 2, and the label or text of the control itself uses 0. The
// control number is read from the record, so it must be set before this is called.
void addLangKey(Control& ctl, const std::string& key, LanguageKey::Target target, int index) {
    if (!key.empty()) ctl.langKeys.push_back({key, target, ctl.s.ctrl, index});
}

// The names a file may use for "kind", matched exactly and in lower case. The map is built once
// and returned by reference, so the iterators parseControl() gets from two calls can be compared.
const std::map<std::string, int>& kindNames() {
    static const std::map<std::string, int> m = {{"numeric", KIND_NUMERIC},
                                                 {"meter", KIND_METER},
                                                 {"gauge", KIND_GAUGE},
                                                 {"slide", KIND_SLIDE},
                                                 {"knob", KIND_KNOB},
                                                 {"led", KIND_LED},
                                                 {"string", KIND_STRING},
                                                 {"textmsg", KIND_TEXT_MESSAGE},
                                                 {"textbox", KIND_TEXT_BOX},
                                                 {"command", KIND_COMMAND_BUTTON},
                                                 {"toggle", KIND_TOGGLE_BUTTON},
                                                 {"checkbox", KIND_CHECK_BOX},
                                                 {"radio", KIND_RADIO_BUTTON},
                                                 {"switch", KIND_BINARY_SWITCH},
                                                 {"ring", KIND_RING},
                                                 {"list", KIND_LIST},
                                                 {"table", KIND_TABLE},
                                                 {"picture", KIND_PICTURE},
                                                 {"password", KIND_PASSWORD},
                                                 {"tab", KIND_TAB},
                                                 {"canvas", KIND_CANVAS},
                                                 {"graph", KIND_GRAPH},
                                                 {"stripchart", KIND_STRIP_CHART},
                                                 {"timer", KIND_TIMER},
                                                 {"decoration", KIND_DECORATION}};
    return m;
}

// Keys accepted for every kind. "comment" is accepted but never read, which gives file writers a
// place for remarks that JSON itself lacks. "langAttr" is listed here too, and parseControl() then
// limits its value "text" to controls that have one.
const std::set<std::string> kCommonKeys = {
    "number",        "kind",        "label",  "top",     "left",         "width",
    "height",        "callback",    "dimmed", "visible", "labelColor",   "labelBgColor",
    "textColor",     "textBgColor", "color",  "mode",    "labelVisible", "labelPosition",
    "labelCentered", "comment",     "name",   "langKey", "langAttr"};

// Starts from a copy of the common keys and adds to it. The tests are not exclusive: a command
// button gets the binary keys, "buttonColor" and "offButtonColor". Keys of another kind stay
// unknown, so "min" on a picture is reported.
std::set<std::string> keysFor(int kind) {
    std::set<std::string> k = kCommonKeys;
    auto add = [&](std::initializer_list<const char*> more) {
        for (const char* m : more)
            k.insert(m);
    };
    if (isNumericKind(kind))
        add({"value", "min", "max", "precision", "increment", "integer", "colorRamp"});
    if (isBinaryKind(kind)) add({"value", "onColor", "offColor", "onText", "offText"});
    if (kind == KIND_COMMAND_BUTTON || kind == KIND_TOGGLE_BUTTON) add({"buttonColor"});
    if (kind == KIND_COMMAND_BUTTON) add({"offButtonColor"});
    if (isTextKind(kind)) add({"value", "maxLength"});
    if (kind == KIND_TEXT_BOX) add({"lines"});
    if (isListKind(kind)) add({"items", "index"});
    if (kind == KIND_TABLE) add({"columns", "rows", "firstVisibleRow"});
    if (kind == KIND_PICTURE) add({"image"});
    if (kind == KIND_TAB) add({"pages", "index"});
    if (kind == KIND_CANVAS) add({"penColor", "fillColor", "penWidth"});
    if (kind == KIND_GRAPH) add({"axes", "plotBgColor", "activeYAxis"});
    if (kind == KIND_STRIP_CHART) add({"traces", "pointsPerScreen", "yMin", "yMax", "plotBgColor"});
    if (kind == KIND_TIMER) add({"interval", "enabled"});
    return k;
}

read::ListItem parseItem(const json& it, const Ctx& c, std::size_t i, Control& ctl) {
    // Counts from 0, like "index" in the file, so the number in a message can be used there
    // directly.
    Ctx ic{c.file, c.where + ", item " + std::to_string(i)};
    checkKeys(it, ic, {"label", "value", "langKey"});
    addLangKey(ctl, getLangKey(it, ic), LanguageKey::Target::ListItem, static_cast<int>(i));
    read::ListItem item;
    item.label = getStr(it, "label", ic, "");
    if (!it.contains("value")) {
        // Without a value the item takes its position: the third item gets 2.
        item.number = static_cast<double>(i);
    } else if (it["value"].is_string()) {
        // The JSON type alone decides between text and number, so "5" in quotes is a text value
        // and 5 is a number.
        item.textValue = true;
        item.text = it["value"].get<std::string>();
    } else if (it["value"].is_number()) {
        item.number = it["value"].get<double>();
    } else {
        ic.fail("\"value\" must be a number or a text");
    }
    return item;
}

void parseAxis(const json& a, const Ctx& c, read::Axis& axis) {
    // Accepts "langKey" but does not read it; the caller does, as it knows which axis this is.
    checkKeys(a, c, {"name", "mode", "min", "max", "divisions", "grid", "visible", "langKey"});
    axis.name = getStr(a, "name", c, "");
    std::string mode = getStr(a, "mode", c, "auto");
    if (mode != "auto" && mode != "manual") c.fail("\"mode\" must be \"auto\" or \"manual\"");
    axis.mode = mode == "auto" ? SCALE_AUTO : SCALE_MANUAL;
    axis.min = getNum(a, "min", c, 0);
    axis.max = getNum(a, "max", c, 10);
    // Applies in auto mode too, and after the defaults are filled in: an axis with only "min": 20
    // fails, because its maximum is then 10.
    if (axis.min >= axis.max) c.fail("\"min\" must be below \"max\"");
    axis.divisions = getInt(a, "divisions", c, 10);
    if (axis.divisions < 1) c.fail("\"divisions\" must be at least 1");
    axis.grid = getBool(a, "grid", c, false);
    axis.visible = getBool(a, "visible", c, true);
}

// Expects a control from makeControl() whose keys parseControl() has already checked against its
// kind. The table, graph, strip and canvas pointers are used without a test, because makeControl()
// allocates them for exactly the kinds that read them here.
void parseKindSpecific(const json& o, const Ctx& c, Control& ctl, std::vector<PageRef>& pages) {
    read::ControlState& s = ctl.s;
    const int kind = s.kind;
    if (isNumericKind(kind)) {
        // The current values serve as defaults, so what makeControl() chose for the kind survives:
        // a meter without "max" keeps 100. Equal limits are accepted, unlike those of axes and
        // strip charts.
        s.min = getNum(o, "min", c, s.min);
        s.max = getNum(o, "max", c, s.max);
        if (s.min > s.max) c.fail("\"min\" is above \"max\"");
        s.precision = getInt(o, "precision", c, s.precision);
        if (s.precision < 0 || s.precision > 15) c.fail("\"precision\" must be 0..15");
        s.increment = getNum(o, "increment", c, s.increment);
        s.integer = getBool(o, "integer", c, false);
        // Overrides a precision given in the file, though that one must still be within 0 to 15.
        if (s.integer) s.precision = 0;
        applyNumber(ctl, getNum(o, "value", c, 0));
        if (o.contains("colorRamp")) {
            Ctx rc{c.file, c.where + ", colorRamp"};
            const json& r = o["colorRamp"];
            checkKeys(r, rc, {"entries", "above", "interpolate"});
            if (r.contains("entries")) {
                if (!r["entries"].is_array()) rc.fail("\"entries\" must be a list");
                // Entries keep the order of the file; they are not sorted by value. An entry
                // without "color" gets 0.
                for (const json& e : r["entries"]) {
                    checkKeys(e, rc, {"value", "color"});
                    s.colorRamp.push_back({getNum(e, "value", rc, 0), getColor(e, "color", rc, 0)});
                }
            }
            s.colorAbove = getColor(r, "above", rc, s.colorAbove);
            s.interpolateRamp = getBool(r, "interpolate", rc, false);
        }
    }
    if (isBinaryKind(kind)) {
        // Read as an integer, so true, false, 1 and 0 all work, while 0.5 is refused.
        applyNumber(ctl, getInt(o, "value", c, 0));
        s.onColor = getColor(o, "onColor", c, s.onColor);
        s.offColor = getColor(o, "offColor", c, s.offColor);
        s.onText = getStr(o, "onText", c, "");
        s.offText = getStr(o, "offText", c, "");
    }
    if (kind == KIND_COMMAND_BUTTON || kind == KIND_TOGGLE_BUTTON)
        s.buttonColor = getColor(o, "buttonColor", c, s.buttonColor);
    if (kind == KIND_COMMAND_BUTTON && o.contains("offButtonColor"))
        s.offButtonColor = getColor(o, "offButtonColor", c, s.offButtonColor);
    if (isTextKind(kind)) {
        s.text = getStr(o, "value", c, "");
        s.maxEntryLength = getInt(o, "maxLength", c, 0);
        if (s.maxEntryLength < 0) c.fail("\"maxLength\" must not be negative");
    }
    if (kind == KIND_TEXT_BOX && o.contains("lines")) {
        if (!o["lines"].is_array()) c.fail("\"lines\" must be a list of texts");
        for (const json& l : o["lines"]) {
            if (!l.is_string()) c.fail("\"lines\" must be a list of texts");
            s.lines.push_back(l.get<std::string>());
        }
    }
    if (isListKind(kind)) {
        if (o.contains("items")) {
            if (!o["items"].is_array()) c.fail("\"items\" must be a list");
            for (std::size_t i = 0; i < o["items"].size(); ++i)
                s.items.push_back(parseItem(o["items"][i], c, i, ctl));
        }
        // Read after the items, since both its default and its range depend on them. The rule is
        // -1 exactly when the list is empty, otherwise 0 to size - 1: with three items 0, 1 and 2
        // pass, while -1 and 3 fail.
        s.index = getInt(o, "index", c, s.items.empty() ? -1 : 0);
        if (s.index < -1 || s.index >= static_cast<int>(s.items.size()) ||
            (s.index == -1 && !s.items.empty()))
            c.fail("\"index\" is not the index of an item");
    }
    if (kind == KIND_TABLE) {
        read::TableState& t = ctl.table->s;
        if (o.contains("columns")) {
            if (!o["columns"].is_array()) c.fail("\"columns\" must be a list");
            int col = 0;
            for (const json& cj : o["columns"]) {
                // Columns count from 1. The increment happens here, so the language key below gets
                // the same number as the message.
                Ctx cc{c.file, c.where + ", column " + std::to_string(++col)};
                checkKeys(cj, cc,
                          {"title", "type", "width", "precision", "visible", "items", "langKey"});
                read::TableColumn tc;
                tc.title = getStr(cj, "title", cc, "");
                addLangKey(ctl, getLangKey(cj, cc), LanguageKey::Target::TableColumn, col);
                std::string type = getStr(cj, "type", cc, "number");
                if (type == "number")
                    tc.type = CELL_NUMERIC;
                else if (type == "text")
                    tc.type = CELL_STRING;
                else if (type == "ring")
                    tc.type = CELL_RING;
                else
                    cc.fail("\"type\" must be \"number\", \"text\" or \"ring\"");
                tc.width = getInt(cj, "width", cc, 60);
                tc.precision = getInt(cj, "precision", cc, 2);
                tc.visible = getBool(cj, "visible", cc, true);
                t.columns.push_back(tc);
                // Added for number and text columns too, so that ringDefaults and the columns
                // share one index; the items read next go into this last entry.
                ctl.ringDefaults.emplace_back();
                if (cj.contains("items")) {
                    if (!cj["items"].is_array()) cc.fail("\"items\" must be a list of texts");
                    for (const json& it : cj["items"]) {
                        if (!it.is_string()) cc.fail("\"items\" must be a list of texts");
                        ctl.ringDefaults.back().push_back(it.get<std::string>());
                    }
                }
            }
        }
        // Rows are made after the columns, because newTableRow() takes the cell types and ring
        // items from the control as it is at that moment.
        int rows = getInt(o, "rows", c, 0);
        if (rows < 0) c.fail("\"rows\" must not be negative");
        for (int r = 0; r < rows; ++r)
            t.rows.push_back(newTableRow(ctl));
        t.firstVisibleRow = getInt(o, "firstVisibleRow", c, 1);
    }
    if (kind == KIND_PICTURE) s.imageFile = getStr(o, "image", c, "");
    if (kind == KIND_TAB) {
        if (o.contains("pages")) {
            if (!o["pages"].is_array()) c.fail("\"pages\" must be a list");
            int i = 0;
            for (const json& pj : o["pages"]) {
                // Pages count from 0. The increment is already done when the language key is
                // added, hence the i - 1 there.
                Ctx pc{c.file, c.where + ", page " + std::to_string(i++)};
                checkKeys(pj, pc, {"label", "panel", "langKey"});
                addLangKey(ctl, getLangKey(pj, pc), LanguageKey::Target::TabPage, i - 1);
                // The page is only noted here, in file order, not built. parsePanel() checks that
                // the panel it names exists, and the caller of buildPanel() receives the list.
                pages.push_back({s.ctrl, getStr(pj, "label", pc, ""), getInt(pj, "panel", pc, 0)});
            }
        }
        // For a tab, s.number holds the index of the current page.
        s.number = getInt(o, "index", c, 0);
    }
    if (kind == KIND_CANVAS) {
        ctl.canvas->penColor = getColor(o, "penColor", c, COLOR_BLACK);
        ctl.canvas->fillColor = getColor(o, "fillColor", c, COLOR_WHITE);
        ctl.canvas->penWidth = getInt(o, "penWidth", c, 1);
    }
    if (kind == KIND_GRAPH) {
        read::GraphState& g = ctl.graph->s;
        if (o.contains("axes")) {
            Ctx ac{c.file, c.where + ", axes"};
            const json& a = o["axes"];
            checkKeys(a, ac, {"x", "yLeft", "yRight"});
            // The position in this array is also the index into g.axes, so the order must not
            // change. An axis the file leaves out keeps the values the graph record was created
            // with.
            const char* names[3] = {"x", "yLeft", "yRight"};
            for (int i = 0; i < 3; ++i)
                if (a.contains(names[i])) {
                    const Ctx axc{c.file, c.where + ", axis " + names[i]};
                    parseAxis(a[names[i]], axc, g.axes[i]);
                    // The axes stand in the order of AXIS_X, AXIS_LEFT_Y, AXIS_RIGHT_Y.
                    addLangKey(ctl, getLangKey(a[names[i]], axc), LanguageKey::Target::AxisName, i);
                }
        }
        g.plotBgColor = getColor(o, "plotBgColor", c, COLOR_BLACK);
        std::string ay = getStr(o, "activeYAxis", c, "left");
        if (ay != "left" && ay != "right") c.fail("\"activeYAxis\" must be \"left\" or \"right\"");
        g.activeYAxis = ay == "left" ? AXIS_LEFT_Y : AXIS_RIGHT_Y;
    }
    if (kind == KIND_STRIP_CHART) {
        StripData& sd = *ctl.strip;
        // The one list in a control that is required: a strip chart with no trace is refused.
        if (!o.contains("traces") || !o["traces"].is_array() || o["traces"].empty())
            c.fail("a strip chart needs \"traces\", a list of at least one trace");
        int i = 0;
        for (const json& tj : o["traces"]) {
            // Traces count from 1, in messages as well as in their language keys.
            Ctx tc{c.file, c.where + ", trace " + std::to_string(++i)};
            checkKeys(tj, tc, {"label", "langKey", "color", "visible"});
            addLangKey(ctl, getLangKey(tj, tc), LanguageKey::Target::TraceName, i);
            StripTrace t;
            t.label = getStr(tj, "label", tc, "");
            t.color = getColor(tj, "color", tc, COLOR_RED);
            t.visible = getBool(tj, "visible", tc, true);
            sd.traces.push_back(t);
        }
        int pps = getInt(o, "pointsPerScreen", c, 100);
        // The lower bound also keeps the modulo in resize() away from zero. The upper one limits
        // memory: 100000 doubles of 8 bytes are 800 kB for each trace.
        if (pps < 2 || pps > 100000) c.fail("\"pointsPerScreen\" must be 2..100000");
        // Has to follow the loop over the traces, since it sizes only the rings that exist by now;
        // a trace added later would have an empty one.
        sd.resize(pps);
        sd.yMin = getNum(o, "yMin", c, 0);
        sd.yMax = getNum(o, "yMax", c, 100);
        if (sd.yMin >= sd.yMax) c.fail("\"yMin\" must be below \"yMax\"");
        sd.plotBgColor = getColor(o, "plotBgColor", c, COLOR_BLACK);
    }
    if (kind == KIND_TIMER) {
        s.interval = getNum(o, "interval", c, 1.0);
        // Zero is refused as well: tick k is due at base + k * interval, so with zero the
        // deadlines would not move on.
        if (!(s.interval > 0)) c.fail("\"interval\" must be above 0 seconds");
        s.enabled = getBool(o, "enabled", c, true);
    }
}

// Reads in an order that serves the messages: first the number, so that later ones can name the
// control, then the kind, which decides the keys allowed. Only then are the other attributes read.
std::unique_ptr<Control> parseControl(const json& o, const Ctx& pc, std::vector<PageRef>& pages) {
    Ctx c = pc;
    if (!o.is_object()) c.fail("a control must be an object");
    if (!o.contains("number") || !o["number"].is_number_integer())
        c.fail("a control needs an integer \"number\"");
    int number = o["number"].get<int>();
    c.where += ", control " + std::to_string(number);
    // The number becomes an index into Panel::byId, so the upper limit also bounds the size of
    // that vector. Zero is left out because Panel::find() accepts only numbers above 0.
    if (number < 1 || number > kMaxCtrlNumber)
        c.fail("control numbers must be 1.." + std::to_string(kMaxCtrlNumber));
    std::string kindName = getStr(o, "kind", c, "");
    auto k = kindNames().find(kindName);
    // A missing "kind" arrives here as an empty name and is refused too.
    if (k == kindNames().end()) c.fail("unknown kind \"" + kindName + "\"");
    checkKeys(o, c, keysFor(k->second));
    // From here on the getters are mostly given the record's current value as default, so a key
    // the file leaves out keeps what the kind started with.
    auto ctl = makeControl(k->second, number);
    read::ControlState& s = ctl->s;
    s.label = getStr(o, "label", c, "");
    s.name = getStr(o, "name", c, "");
    // The key's text goes to the label, or with "langAttr": "text" to the value of a text
    // control (a button's caption is its label).
    const std::string langKey = getLangKey(o, c);
    const std::string langAttr = getStr(o, "langAttr", c, "label");
    if (langAttr != "label" && langAttr != "text")
        c.fail("\"langAttr\" must be \"label\" or \"text\"");
    // A "langAttr" that could have no effect is reported rather than ignored.
    if (o.contains("langAttr") && langKey.empty()) c.fail("\"langAttr\" without \"langKey\"");
    if (langAttr == "text" && !isTextKind(s.kind))
        c.fail("\"langAttr\": \"text\" needs a control with a text value (string, textmsg, "
               "password)");
    addLangKey(*ctl, langKey,
               langAttr == "text" ? LanguageKey::Target::ControlText
                                  : LanguageKey::Target::ControlLabel,
               0);
    // Only the doubles are filled in here; the integer fields in s are derived from them by
    // syncGeometry(), which this function does not call.
    ctl->fTop = getNum(o, "top", c, 0);
    ctl->fLeft = getNum(o, "left", c, 0);
    ctl->fWidth = getNum(o, "width", c, ctl->fWidth);
    ctl->fHeight = getNum(o, "height", c, ctl->fHeight);
    // Zero is allowed, since timers start out as 0 by 0.
    if (ctl->fWidth < 0 || ctl->fHeight < 0)
        c.fail("\"width\" and \"height\" must not be negative");
    ctl->cbName = getStr(o, "callback", c, "");
    s.dimmed = getBool(o, "dimmed", c, false);
    // The default comes from the record and not from a constant, so a timer stays hidden unless
    // the file says otherwise.
    s.visible = getBool(o, "visible", c, s.visible);
    s.labelVisible = getBool(o, "labelVisible", c, true);
    s.labelColor = getColor(o, "labelColor", c, s.labelColor);
    s.labelBgColor = getColor(o, "labelBgColor", c, s.labelBgColor);
    s.textColor = getColor(o, "textColor", c, s.textColor);
    s.textBgColor = getColor(o, "textBgColor", c, s.textBgColor);
    s.color = getColor(o, "color", c, s.color);
    // A mode in the file always wins, even for a display kind. Without one, the kinds listed in
    // the last branch become indicators and the others keep the mode of a new record. The test for
    // an unknown text stands before that branch, so a misspelt mode on a LED is still reported.
    std::string mode = getStr(o, "mode", c, "");
    if (mode == "normal")
        s.mode = MODE_NORMAL;
    else if (mode == "hot")
        s.mode = MODE_HOT;
    else if (mode == "indicator")
        s.mode = MODE_INDICATOR;
    else if (!mode.empty())
        c.fail("\"mode\" must be \"normal\", \"hot\" or \"indicator\"");
    else if (s.kind == KIND_TEXT_MESSAGE || s.kind == KIND_LED || s.kind == KIND_METER ||
             s.kind == KIND_GAUGE || s.kind == KIND_PICTURE || s.kind == KIND_DECORATION)
        s.mode = MODE_INDICATOR;
    // Without this key the position chosen for the kind stays, for example right of a check box
    // and inside a command button.
    std::string lp = getStr(o, "labelPosition", c, "");
    if (lp == "top")
        ctl->labelPos = 0;
    else if (lp == "left")
        ctl->labelPos = 1;
    else if (lp == "right")
        ctl->labelPos = 2;
    else if (lp == "inside")
        ctl->labelPos = 3;
    else if (!lp.empty())
        c.fail("\"labelPosition\" must be \"top\", \"left\", \"right\" or \"inside\"");
    ctl->labelCentred = getBool(o, "labelCentered", c, false);
    parseKindSpecific(o, c, *ctl, pages);
    return ctl;
}

// Returns a pointer into root, so root has to outlive its use. A missing list or number gives
// nullptr, not an error, and the caller decides what that means.
const json* findNumbered(const json& root, const char* listKey, int number, const Ctx& c) {
    if (!root.contains(listKey)) return nullptr;
    if (!root[listKey].is_array()) c.fail(std::string("\"") + listKey + "\" must be a list");
    const json* found = nullptr;
    // The loop goes on after a match in order to find a second entry with the same number.
    // Duplicates of other numbers are not noticed here; validateFile() looks for those.
    for (const json& p : root[listKey]) {
        if (!p.is_object() || !p.contains("number") || !p["number"].is_number_integer())
            c.fail(std::string("every entry of \"") + listKey + "\" needs an integer \"number\"");
        if (p["number"].get<int>() == number) {
            if (found)
                c.fail(std::string(listKey) + ": number " + std::to_string(number) +
                       " appears twice");
            found = &p;
        }
    }
    return found;
}

// Parses one panel and only looks up the panels its tab pages refer to. The list of pages should
// come in empty, because the check at the end walks all of it and blames this panel for a bad
// entry. The result has no handle and no loop yet.
std::shared_ptr<Panel> parsePanel(const json& root, const std::string& file, int number,
                                  std::vector<PageRef>& pages) {
    Ctx fc{file, ""};
    const json* pj = findNumbered(root, "panels", number, fc);
    if (!pj) throw FileError{ERR_PANEL_NOT_IN_FILE, file + ": no panel " + std::to_string(number)};
    const json& o = *pj;
    Ctx c{file, "panel " + std::to_string(number)};
    checkKeys(o, c,
              {"number", "title", "top", "left", "width", "height", "callback", "scaleContents",
               "floating", "closeCtrl", "backColor", "controls", "comment", "langKey"});
    auto p = std::make_shared<Panel>();
    read::PanelState& s = p->s;
    s.valid = true;
    s.number = number;
    s.title = getStr(o, "title", c, "");
    p->titleKey = getLangKey(o, c);
    p->fTop = getNum(o, "top", c, 0);
    p->fLeft = getNum(o, "left", c, 0);
    p->fWidth = getNum(o, "width", c, 400);
    p->fHeight = getNum(o, "height", c, 300);
    if (p->fWidth < 1 || p->fHeight < 1) c.fail("\"width\" and \"height\" must be at least 1");
    p->cbName = getStr(o, "callback", c, "");
    s.scaleContents = getBool(o, "scaleContents", c, false);
    s.floating = getBool(o, "floating", c, false);
    s.closeCtrl = getInt(o, "closeCtrl", c, CTRL_NONE);
    s.backColor = getColor(o, "backColor", c, COLOR_LT_GRAY);
    if (o.contains("controls")) {
        if (!o["controls"].is_array()) c.fail("\"controls\" must be a list");
        for (const json& cj : o["controls"]) {
            auto ctl = parseControl(cj, c, pages);
            int id = ctl->s.ctrl;
            // find() gives nullptr for a number beyond the end of byId, so this works before the
            // vector has grown.
            if (p->find(id))
                Ctx{file, c.where + ", control " + std::to_string(id)}.fail(
                    "control number used twice");
            // Controls may come in any order of numbers. With 5 and then 12, the vector grows to 6
            // and then to 13 entries, and the unused slots stay null. s.controls keeps the order
            // of the file.
            if (static_cast<int>(p->byId.size()) <= id) p->byId.resize(id + 1);
            s.controls.push_back(id);
            p->byId[id] = std::move(ctl);
        }
    }
    // Checked after the loop, since the key may name any control of the panel.
    if (s.closeCtrl != CTRL_NONE && !p->find(s.closeCtrl))
        c.fail("\"closeCtrl\" " + std::to_string(s.closeCtrl) + " is not a control of the panel");
    for (const PageRef& pr : pages)
        if (pr.panelNumber != 0 && !findNumbered(root, "panels", pr.panelNumber, fc))
            Ctx{file, c.where + ", control " + std::to_string(pr.tabCtrl)}.fail(
                "tab page panel " + std::to_string(pr.panelNumber) + " is not in the file");
    return p;
}

// Calls itself for submenus, with the same ids and bar at every depth but a longer position, such
// as "menu bar 1, menu 2, item 5, item 7". Items are appended to out in file order.
void parseMenuItems(const json& list, const Ctx& c, std::vector<read::MenuItem>& out,
                    std::set<int>& ids, MenuBar& bar) {
    if (!list.is_array()) c.fail("\"items\" must be a list");
    for (const json& ij : list) {
        if (!ij.is_object()) c.fail("a menu item must be an object");
        read::MenuItem item;
        if (getBool(ij, "separator", c, false)) {
            // A separator may have no other key, so a line that also carries an id or a name is
            // reported. It takes no id and gets no callback entry.
            checkKeys(ij, c, {"separator"});
            item.separator = true;
            out.push_back(item);
            continue;
        }
        if (!ij.contains("id") || !ij["id"].is_number_integer())
            c.fail("a menu item needs an integer \"id\"");
        item.id = ij["id"].get<int>();
        Ctx ic{c.file, c.where + ", item " + std::to_string(item.id)};
        checkKeys(ij, ic,
                  {"id", "name", "callback", "checked", "dimmed", "submenu", "comment", "langKey"});
        if (item.id < 1) ic.fail("ids must be above 0");
        // Callbacks are stored by id for the whole bar, so a repeated id would overwrite the entry
        // of another item.
        if (!ids.insert(item.id).second) ic.fail("id used twice on the menu bar");
        item.name = getStr(ij, "name", ic, "");
        if (std::string key = getLangKey(ij, ic); !key.empty())
            bar.langKeys.push_back({key, LanguageKey::Target::MenuItem, item.id, 0});
        item.checked = getBool(ij, "checked", ic, false);
        item.dimmed = getBool(ij, "dimmed", ic, false);
        std::string cb = getStr(ij, "callback", ic, "");
        // Menu callbacks are looked up while the file is read, whereas panels and controls only
        // keep the name at this stage. An item without a callback gets an entry too, with an empty
        // name and a null function.
        bar.callbacks[item.id] = MenuCb{cb, cb.empty() ? nullptr : resolveMenu(cb), nullptr};
        // The submenu has to be filled before push_back() below, which stores a copy of the item.
        if (ij.contains("submenu")) parseMenuItems(ij["submenu"], ic, item.submenu, ids, bar);
        out.push_back(item);
    }
}

} // namespace

// On failure it returns nullptr, sets *err and the last error, and may leave some entries in
// pages. On success *err is not touched, so callers should test the pointer.
std::shared_ptr<Panel> buildPanel(const std::string& uirName, int number,
                                  std::vector<PageRef>& pages, int* err) {
    std::string file;
    try {
        json root = readFile(uirName, file);
        Ctx fc{file, ""};
        checkKeys(root, fc, {"panels", "menubars", "comment"});
        return parsePanel(root, file, number, pages);
    } catch (const FileError& e) {
        setLastError(e.message);
        *err = e.code;
        return nullptr;
    }
}

// Reports errors in the same way as buildPanel(). A menu bar without "menus" is valid and comes
// out empty.
std::shared_ptr<MenuBar> buildMenuBar(const std::string& uirName, int number, int* err) {
    std::string file;
    try {
        json root = readFile(uirName, file);
        Ctx fc{file, ""};
        checkKeys(root, fc, {"panels", "menubars", "comment"});
        const json* bj = findNumbered(root, "menubars", number, fc);
        if (!bj)
            throw FileError{ERR_PANEL_NOT_IN_FILE,
                            file + ": no menu bar " + std::to_string(number)};
        Ctx c{file, "menu bar " + std::to_string(number)};
        checkKeys(*bj, c, {"number", "menus", "comment"});
        auto b = std::make_shared<MenuBar>();
        b->s.valid = true;
        std::set<int> ids;
        if (bj->contains("menus")) {
            if (!(*bj)["menus"].is_array()) c.fail("\"menus\" must be a list");
            for (const json& mj : (*bj)["menus"]) {
                if (!mj.is_object() || !mj.contains("id") || !mj["id"].is_number_integer())
                    c.fail("a menu needs an integer \"id\"");
                read::Menu menu;
                menu.id = mj["id"].get<int>();
                Ctx mc{file, c.where + ", menu " + std::to_string(menu.id)};
                checkKeys(mj, mc, {"id", "name", "dimmed", "items", "comment", "langKey"});
                if (menu.id < 1) mc.fail("ids must be above 0");
                // Menus draw their ids from the same set as their items, so an item cannot reuse
                // the id of a menu.
                if (!ids.insert(menu.id).second) mc.fail("id used twice on the menu bar");
                menu.name = getStr(mj, "name", mc, "");
                // A menu uses the MenuItem target as well; because ids are unique on the bar, the
                // id alone tells which of the two is meant.
                if (std::string key = getLangKey(mj, mc); !key.empty())
                    b->langKeys.push_back({key, LanguageKey::Target::MenuItem, menu.id, 0});
                menu.dimmed = getBool(mj, "dimmed", mc, false);
                if (mj.contains("items")) parseMenuItems(mj["items"], mc, menu.items, ids, *b);
                b->s.menus.push_back(menu);
            }
        }
        return b;
    } catch (const FileError& e) {
        setLastError(e.message);
        *err = e.code;
        return nullptr;
    }
}

// Parses every panel in full and throws the results away. For menu bars it checks only that each
// has its own number; validatePanelFile() goes on to build them. It stops at the first mistake,
// whose text becomes the last error.
int validateFile(const std::string& uirName) {
    std::string file;
    try {
        json root = readFile(uirName, file);
        Ctx fc{file, ""};
        checkKeys(root, fc, {"panels", "menubars", "comment"});
        std::set<int> seen;
        if (root.contains("panels")) {
            if (!root["panels"].is_array()) fc.fail("\"panels\" must be a list");
            for (const json& p : root["panels"]) {
                if (!p.is_object() || !p.contains("number") || !p["number"].is_number_integer())
                    fc.fail("every panel needs an integer \"number\"");
                int n = p["number"].get<int>();
                if (!seen.insert(n).second)
                    fc.fail("panels: number " + std::to_string(n) + " appears twice");
                // A new list for each panel, so that page references of an earlier panel are not
                // checked again and reported under the wrong one.
                std::vector<PageRef> pages;
                parsePanel(root, file, n, pages);
            }
        }
        if (root.contains("menubars")) {
            if (!root["menubars"].is_array()) fc.fail("\"menubars\" must be a list");
            std::set<int> bars;
            for (const json& b : root["menubars"]) {
                if (!b.is_object() || !b.contains("number") || !b["number"].is_number_integer())
                    fc.fail("every menu bar needs an integer \"number\"");
                int n = b["number"].get<int>();
                if (!bars.insert(n).second)
                    fc.fail("menubars: number " + std::to_string(n) + " appears twice");
            }
        }
    } catch (const FileError& e) {
        setLastError(e.message);
        return e.code;
    }
    return OK;
}

} // namespace detail

// An empty text brings back the default "panels". The folder is not checked here; a wrong one
// shows up as a file not found at the next load.
void setPanelFolder(const std::string& folder) {
    std::lock_guard lk(detail::folderMutex);
    detail::folderSlot() = folder.empty() ? "panels" : folder;
}

// Returns a copy made under the lock, so the text stays valid when another thread changes the
// folder. It must not be called with folderMutex held, as a std::mutex cannot be locked twice by
// one thread.
std::string panelFolder() {
    std::lock_guard lk(detail::folderMutex);
    return detail::folderSlot();
}

int validatePanelFile(const std::string& uirName) {
    int rc = detail::validateFile(uirName);
    if (rc < 0) return rc;
    // Menu bars are checked by building each one.
    std::string shortName;
    std::string path = detail::resolveFile(uirName, shortName);
    std::ifstream in(path);
    // With false as the last argument the parser gives a discarded value instead of throwing, and
    // contains() is false for such a value.
    auto root = nlohmann::json::parse(in, nullptr, false);
    if (root.contains("menubars"))
        for (const auto& b : root["menubars"]) {
            // b["number"] is read without a test because validateFile() has already required an
            // integer there. Each buildMenuBar() call reads the file again and has set the last
            // error by the time its code is returned.
            int err = OK;
            if (!detail::buildMenuBar(uirName, b["number"].get<int>(), &err)) return err;
        }
    return OK;
}

} // namespace ui
