// The panel-file loader: what it accepts, and the messages it gives for what it refuses.

#include "fixture.h"

#include <filesystem>

using namespace uitest;

namespace {

// The tests write small JSON files into the panels folder and hand them to the loader under the
// matching .uir name, so panels/bad.json is loaded as "bad.uir". Refused files are checked through
// the error code and the text of ui::lastError(), accepted ones through the attributes, values and
// language keys of the handles they yield. Every call that can fail overwrites or leaves that one
// shared error text, so it is read right after the call it belongs to.
class PanelFiles : public ModelTest {
  protected:
    // Writes panels/bad.json holding one panel 5 with the given controls.
    void writeControls(const std::string& controls, const std::string& panelExtra = "") {
        // panelExtra is spliced in straight after the panel number and so has to bring its own
        // leading comma, as in , "closeCtrl": 34. The controls text goes into the array as it
        // stands, which lets one case pass two objects with a comma between them.
        writeFile("panels/bad.json", R"({ "panels": [ { "number": 5)" + panelExtra +
                                         R"(, "controls": [ )" + controls + " ] } ] }");
    }
};

// Each case has exactly one thing wrong, so the message can be tied to it. Loading and validating
// must both refuse the file: a check made in just one of them would fail here.
TEST_F(PanelFiles, RefusedWithTheFilePanelAndControlNamed) {
    struct Case {
        const char* what;
        std::string controls;
        std::string panelExtra;
        // Searched for as a part of lastError(), not compared whole. A case may therefore stop
        // early, as the one ending in "type" must be does, and leave the list of allowed values
        // free to grow.
        std::string message;
    };
    // The positions in the messages follow two counts: ring items are numbered from 0 and table
    // columns from 1, so the first entry is "item 0" in one case and "column 1" in the other. Keys
    // are checked against the kind of control, which is why "interval" passes on a timer but is
    // unknown on a numeric.
    const Case cases[] = {
        {"unknown kind", R"({ "number": 7, "kind": "metre" })", "",
         R"(bad.json: panel 5, control 7: unknown kind "metre")"},
        {"misspelt key", R"({ "number": 7, "kind": "meter", "lable": "RPM" })", "",
         R"(bad.json: panel 5, control 7: unknown key "lable")"},
        {"key of another kind", R"({ "number": 7, "kind": "numeric", "interval": 1 })", "",
         R"(bad.json: panel 5, control 7: unknown key "interval")"},
        {"number twice", R"({ "number": 7, "kind": "led" }, { "number": 7, "kind": "led" })", "",
         "bad.json: panel 5, control 7: control number used twice"},
        {"no number", R"({ "kind": "led" })", "",
         "bad.json: panel 5: a control needs an integer \"number\""},
        {"number out of range", R"({ "number": 0, "kind": "led" })", "",
         "bad.json: panel 5, control 0: control numbers must be 1..9999"},
        {"bad colour", R"({ "number": 3, "kind": "led", "onColor": "green" })", "",
         "bad.json: panel 5, control 3: \"onColor\" must be a colour"},
        {"wrong type", R"({ "number": 3, "kind": "numeric", "max": "100" })", "",
         "bad.json: panel 5, control 3: \"max\" must be a number"},
        {"range upside down", R"({ "number": 3, "kind": "gauge", "min": 10, "max": 5 })", "",
         "bad.json: panel 5, control 3: \"min\" is above \"max\""},
        {"strip chart without traces", R"({ "number": 68, "kind": "stripchart" })", "",
         "bad.json: panel 5, control 68: a strip chart needs \"traces\""},
        {"timer that never ticks", R"({ "number": 11, "kind": "timer", "interval": 0 })", "",
         "bad.json: panel 5, control 11: \"interval\" must be above 0 seconds"},
        {"ring item",
         R"({ "number": 7, "kind": "ring", "items": [ { "label": "a", "value": [] } ] })", "",
         "bad.json: panel 5, control 7, item 0: \"value\" must be a number or a text"},
        {"table column", R"({ "number": 8, "kind": "table", "columns": [ { "type": "date" } ] })",
         "", "bad.json: panel 5, control 8, column 1: \"type\" must be"},
        {"axis", R"({ "number": 9, "kind": "graph", "axes": { "x": { "mode": "log" } } })", "",
         "bad.json: panel 5, control 9, axis x: \"mode\" must be \"auto\" or \"manual\""},
        {"close control missing", R"({ "number": 3, "kind": "command" })", R"(, "closeCtrl": 34)",
         "bad.json: panel 5: \"closeCtrl\" 34 is not a control of the panel"},
        {"tab page panel missing", R"({ "number": 4, "kind": "tab", "pages": [ { "panel": 9 } ] })",
         "", "bad.json: panel 5, control 4: tab page panel 9 is not in the file"},
        {"panel key", R"({ "number": 3, "kind": "led" })", R"(, "titel": "x")",
         "bad.json: panel 5: unknown key \"titel\""},
        // A language key is matched inside the lines of a language file: one that is empty or
        // holds a space or a '*' would fill the wrong texts.
        {"language key not a text", R"({ "number": 3, "kind": "led", "langKey": 4 })", "",
         "bad.json: panel 5, control 3: \"langKey\" must be a text"},
        {"empty language key", R"({ "number": 3, "kind": "led", "langKey": "" })", "",
         "bad.json: panel 5, control 3: \"langKey\" must be a key of the language files"},
        {"language key with its text", R"({ "number": 3, "kind": "led", "langKey": "A *b" })", "",
         "bad.json: panel 5, control 3: \"langKey\" must be a key of the language files"},
        {"language key of a title", R"({ "number": 3, "kind": "led" })", R"(, "langKey": "x y")",
         "bad.json: panel 5: \"langKey\" must be a key of the language files"},
        {"unknown language target",
         R"({ "number": 3, "kind": "textmsg", "langKey": "A", "langAttr": "value" })", "",
         "bad.json: panel 5, control 3: \"langAttr\" must be \"label\" or \"text\""},
        {"language target without key", R"({ "number": 3, "kind": "textmsg", "langAttr": "text" })",
         "", "bad.json: panel 5, control 3: \"langAttr\" without \"langKey\""},
        {"text of a button",
         R"({ "number": 3, "kind": "command", "langKey": "A", "langAttr": "text" })", "",
         "bad.json: panel 5, control 3: \"langAttr\": \"text\" needs a control with a text"},
        {"language key of a ring item",
         R"({ "number": 7, "kind": "ring", "items": [ { "label": "a", "langKey": "A-1" } ] })", "",
         "bad.json: panel 5, control 7, item 0: \"langKey\" must be a key"},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for every case, so the loader has to read it afresh on each
        // call; contents kept from the case before would give the wrong message.
        writeControls(c.controls, c.panelExtra);
        EXPECT_EQ(ui::loadPanel(0, "bad.uir", 5), ui::ERR_BAD_PANEL_FILE) << c.what;
        // Checked before validatePanelFile runs, so that the text is the one loadPanel left
        // behind.
        EXPECT_NE(ui::lastError().find(c.message), std::string::npos)
            << c.what << "\n  got: " << ui::lastError() << "\n  want: " << c.message;
        EXPECT_EQ(ui::validatePanelFile("bad.uir"), ui::ERR_BAD_PANEL_FILE) << c.what;
    }
}

// These faults lie outside a control list, so each case supplies the complete file. Only
// validation is called, since it needs no panel number and several of the files have no panel 5 to
// ask for.
TEST_F(PanelFiles, RefusedWholeFiles) {
    struct Case {
        const char* what;
        std::string contents;
        std::string message;
    };
    // Menus and their items share one set of ids for the whole menu bar: in the last case item 2
    // collides with menu 2 that contains it, not with another item.
    const Case cases[] = {
        {"not JSON", "{ \"panels\": [ ", "bad.json: not valid JSON"},
        {"not an object", "[]", "bad.json: not a JSON object"},
        {"unknown top key", R"({ "panel": [] })", "bad.json: unknown key \"panel\""},
        {"panel twice", R"({ "panels": [ { "number": 5 }, { "number": 5 } ] })",
         "panels: number 5 appears twice"},
        {"language key of a menu item",
         R"({ "menubars": [ { "number": 1, "menus": [
             { "id": 2, "items": [ { "id": 3, "langKey": "" } ] } ] } ] })",
         "bad.json: menu bar 1, menu 2, item 3: \"langKey\" must be a key"},
        {"menu id twice",
         R"({ "panels": [ { "number": 5 } ], "menubars": [ { "number": 1, "menus": [
             { "id": 2, "items": [ { "id": 3 }, { "id": 2 } ] } ] } ] })",
         "bad.json: menu bar 1, menu 2, item 2: id used twice on the menu bar"},
    };
    for (const Case& c : cases) {
        writeFile("panels/bad.json", c.contents);
        EXPECT_EQ(ui::validatePanelFile("bad.uir"), ui::ERR_BAD_PANEL_FILE) << c.what;
        EXPECT_NE(ui::lastError().find(c.message), std::string::npos)
            << c.what << "\n  got: " << ui::lastError();
    }
}

TEST_F(PanelFiles, TheTestFileAndEveryInstalledPanelFileAreValid) {
    EXPECT_EQ(ui::validatePanelFile(kFile), ui::OK) << ui::lastError();
    namespace stdfs = std::filesystem;
    // The iterator does not descend into subfolders, so just the files directly in panels are
    // checked. A file added there is covered without any change to this test.
    for (const auto& e : stdfs::directory_iterator(path("panels"))) {
        // bad.json is the name the tests above use for files that must be refused, so one still
        // lying in the folder is no failure.
        if (e.path().extension() != ".json" || e.path().stem() == "bad") continue;
        // The loader takes the .uir name, so main.json would be asked for as main.uir.
        std::string uir = e.path().stem().string() + ".uir";
        EXPECT_EQ(ui::validatePanelFile(uir), ui::OK) << ui::lastError();
    }
}

// Pins what a control or panel gets when the file says nothing about it; changing one of these
// defaults changes every panel file that leaves the key out.
TEST_F(PanelFiles, DefaultsOfAMinimalFile) {
    writeFile("panels/min.json",
              R"({ "panels": [ { "number": 1, "controls": [
                   { "number": 1, "kind": "timer" },
                   { "number": 2, "kind": "ring", "items": [ { "label": "a" }, { "label": "b" } ] },
                   { "number": 3, "kind": "textmsg" } ] } ] })");
    int p = ui::loadPanel(0, "min.uir", 1);
    // A refused load gives no positive handle, and all the checks below need one, so the test ends
    // here with the loader's message.
    ASSERT_GT(p, 0) << ui::lastError();
    EXPECT_EQ(attrNum(p, 1, ui::ATTR_INTERVAL), 1.0);
    EXPECT_EQ(attr(p, 1, ui::ATTR_ENABLED), 1);
    // Neither item has a "value", so "a" stands for 0 and "b" for 1. The ring starts on its first
    // item and reads 0.
    EXPECT_EQ(num(p, 2), 0.0) << "item values default to their index";
    EXPECT_EQ(attr(p, 3, ui::ATTR_CTRL_MODE), ui::MODE_INDICATOR);
    EXPECT_EQ(panelAttr(p, ui::ATTR_WIDTH), 400);
}

// Every place a file may tie a text to a language key comes back with the handle it belongs to,
// the pages' keys after their host's, and a page copied from a panel keeps its controls' keys.
TEST_F(PanelFiles, LanguageKeysComeBackWithTheirTargets) {
    // Items "a", "Exit" and "Open", column "x" and control 8 have no key on purpose: they must not
    // show up in the results. Control number 2 occurs in both panels, so that only the handle
    // tells T_Label from T_Button.
    writeFile("panels/lang.json", R"({ "panels": [
        { "number": 1, "langKey": "T_Title", "controls": [
          { "number": 2, "kind": "numeric", "langKey": "T_Label" },
          { "number": 3, "kind": "textmsg", "langKey": "T_Text", "langAttr": "text" },
          { "number": 4, "kind": "ring", "items": [ { "label": "a" },
                                                    { "label": "b", "langKey": "T_Item" } ] },
          { "number": 5, "kind": "table", "columns": [ { "title": "x" },
                                                       { "title": "y", "langKey": "T_Col" } ] },
          { "number": 6, "kind": "graph", "axes": { "yRight": { "langKey": "T_Axis" } } },
          { "number": 7, "kind": "tab", "pages": [ { "label": "p", "langKey": "T_Page",
                                                     "panel": 2 } ] },
          { "number": 8, "kind": "led" } ] },
        { "number": 2, "controls": [ { "number": 2, "kind": "command", "langKey": "T_Button" } ] }
      ],
      "menubars": [ { "number": 1, "menus": [
        { "id": 2, "name": "File", "langKey": "T_Menu", "items": [
          { "id": 3, "name": "Exit" },
          { "id": 4, "name": "Open", "submenu": [ { "id": 5, "langKey": "T_Sub" } ] } ] } ] } ] })");
    const int p = ui::loadPanel(0, "lang.uir", 1);
    ASSERT_GT(p, 0) << ui::lastError();
    int page = 0;
    ASSERT_GE(ui::getPanelHandleFromTabPage(p, 7, 0, page), 0);

    using T = ui::LanguageKey::Target;
    // A differing size leaves the lambda at once, which keeps the loop from indexing past the end
    // of got. The trace names the expected key, since the lines in the loop are the same for every
    // entry.
    auto same = [](const std::vector<ui::LanguageKey>& got,
                   const std::vector<ui::LanguageKey>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].key);
            EXPECT_EQ(got[i].key, want[i].key);
            EXPECT_EQ(got[i].target, want[i].target);
            EXPECT_EQ(got[i].ctrl, want[i].ctrl);
            EXPECT_EQ(got[i].index, want[i].index);
            EXPECT_EQ(got[i].handle, want[i].handle);
        }
    };
    std::vector<ui::LanguageKey> keys;
    ASSERT_EQ(ui::getPanelLanguageKeys(p, keys), ui::OK);
    // The index depends on the target: list items and tab pages count from 0, table columns from
    // 1, and an axis gives its axis constant. So the second ring item is 1 while the second column
    // is 2. Targets without parts have index 0, and the panel title has control 0 as well.
    same(keys, {{"T_Title", T::PanelTitle, 0, 0, p},
                {"T_Label", T::ControlLabel, 2, 0, p},
                {"T_Text", T::ControlText, 3, 0, p},
                {"T_Item", T::ListItem, 4, 1, p},
                {"T_Col", T::TableColumn, 5, 2, p},
                {"T_Axis", T::AxisName, 6, ui::AXIS_RIGHT_Y, p},
                {"T_Page", T::TabPage, 7, 0, p},
                {"T_Button", T::ControlLabel, 2, 0, page}});

    const int source = ui::loadPanel(0, "lang.uir", 2);
    ASSERT_GT(source, 0);
    // Position -1 leaves the place to the call, which returns the index the new page got; that
    // index is then used to find the page's handle.
    const int at = ui::insertPanelAsTabPage(p, 7, -1, source);
    ASSERT_GE(at, 0);
    // The source goes before the copy is asked for its keys, so the copy must hold them itself
    // rather than look them up in the source panel.
    ui::discardPanel(source);
    int copy = 0;
    ASSERT_GE(ui::getPanelHandleFromTabPage(p, 7, at, copy), 0);
    // The vector still holds the eight entries from above. The check for a single entry passes
    // only if the call replaces the contents instead of appending to them.
    ASSERT_EQ(ui::getPanelLanguageKeys(copy, keys), ui::OK);
    same(keys, {{"T_Button", T::ControlLabel, 2, 0, copy}});

    const int bar = ui::loadMenuBar(p, "lang.uir", 1);
    ASSERT_GT(bar, 0) << ui::lastError();
    ASSERT_EQ(ui::getMenuBarLanguageKeys(bar, keys), ui::OK);
    // For menus the ctrl field carries the menu or item id, and the handle is the menu bar's, not
    // the panel's. T_Sub sits under "Open", which has no key itself, so the search has to go down
    // through entries without one.
    same(keys, {{"T_Menu", T::MenuItem, 2, 0, bar}, {"T_Sub", T::MenuItem, 5, 0, bar}});

    ui::discardPanel(p);
    // A discarded handle must be refused with an error, not answered with the list it had before.
    EXPECT_EQ(ui::getPanelLanguageKeys(p, keys), ui::ERR_INVALID_HANDLE);
}

} // namespace
