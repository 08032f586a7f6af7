// Backups, single keys of tolv.cfg, the language choice and the shared label filler.

#include "bench/panels/vermb5.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"

#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "settings/PasswordFile.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the configuration file code on real files in a program folder of the test's own and checks
// what ends up in those files, in DefaultLang or on loaded panels. SetUp removes the live files
// first, so a test starts from the backups and writes the tolv.cfg it needs. The key tests compare
// bytes as well as values, because users edit tolv.cfg by hand. The label tests go from a stored
// language name to a language file, then to a list of targets, and read the texts back from the
// panels. DefaultLang is shared by the whole process, so it is set back before each test.
class ConfigFiles : public testsupport::UiTest {
  protected:
    // The base class comes first because programFolder() is asked for right after it. The
    // deletions below use relative names, so they must follow setProgramFolder or they would look
    // in another folder.
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder()); // relative paths resolve against it
        ui::setPanelFolder(BENCH_SOURCE_DIR "/tests/bench/config/panels");
        // Just the live files go; their .bck partners stay, and the password test reads the
        // delivered pwd.bck and tolv.bck without writing them itself.
        for (const char* f : {"tolv.cfg", "setting2.cfg", "pid.ini", "plm.ini", "pwd.pwd"}) {
            fs::deleteFile(f);
        }
        // A blank name stands for no choice made yet, so a language set by an earlier test in the
        // same process cannot make a later one pass.
        DefaultLang.set(" ");
    }
};

// A hand-edited file: comments, odd spacing, number spellings and three sections.
const std::string kHandEdited = "; bench 3, edited by hand\r\n"
                                "[Language Settings]\r\n"
                                "Default Language=lbs\\Duits.lbs\r\n"
                                "\r\n"
                                "[Configuration Settings]\r\n"
                                "NmDial   =  250.0\r\n"
                                "Empty =\r\n"
                                "RPMdial=8000\r\n"
                                "\r\n"
                                "[AutoTest Settings]\r\n"
                                "; start and stop\r\n"
                                "Start RPM =2000\r\n"
                                "Stop RPM= 6000.50\r\n";

// ---- backups ----

TEST_F(ConfigFiles, MissingFilesAreRestoredAndPresentOnesKept) {
    // Three situations are set up side by side: a backup without its live file (tolv, pwd), both
    // present with different contents (pid), and neither present (plm, setting2). The different
    // texts for pid show which of the two files survived.
    writeFile("tolv.bck", "[Configuration Settings]\r\nNmDial = 700\r\n");
    writeFile("pid.bck", "delivered pid\r\n");
    writeFile("pid.ini", "tuned pid\r\n");
    writeFile("pwd.bck", "delivered password\r\n");
    fs::deleteFile("plm.bck"); // no backup: nothing to restore, nothing reported
    fs::deleteFile("setting2.bck");

    CheckIfConfigFileExist();

    EXPECT_EQ(readFile("tolv.cfg"), "[Configuration Settings]\r\nNmDial = 700\r\n");
    EXPECT_EQ(readFile("pid.ini"), "tuned pid\r\n");
    EXPECT_EQ(readFile("pwd.pwd"), "delivered password\r\n");
    EXPECT_EQ(fs::exists("plm.ini"), fs::Exists::No);
    EXPECT_EQ(fs::exists("setting2.cfg"), fs::Exists::No);
    EXPECT_TRUE(messages().empty());
}

// The delivered password file unscrambles to the word, a line end and the factory password's
// hash of the installation settings; scrambling and unscrambling undo each other.
TEST_F(ConfigFiles, PasswordFileScramblingIsUndoneAndTheDeliveredFileHoldsTheWord) {
    // PasswordFileProblem takes the file's bytes as stored, still scrambled, and answers with an
    // empty string when it finds nothing wrong. It has to be asked before UnscrambleBytes, which
    // changes the string in place.
    std::string delivered = readFile("pwd.bck");
    EXPECT_EQ(PasswordFileProblem(delivered), "");
    UnscrambleBytes(delivered);
    // The expected hash is taken from the delivered tolv.bck, so the two backups must be changed
    // together: a new factory password in one of them alone fails here.
    ini::Store installation;
    ASSERT_TRUE(installation.readFile("tolv.bck"));
    std::string factory;
    ASSERT_TRUE(installation.getString("Installation Settings", kFactoryPasswordKey, factory));
    EXPECT_EQ(delivered, "PASSWORD\r\n" + factory);

    // The empty text and the single character cover the ends where a loop over the bytes has
    // nothing, or just one byte, to work on. The long one has a line end and punctuation in it.
    for (const std::string& text : {std::string(), std::string("P"),
                                    std::string("PASSWORD\r\n$argon2id$v=19$m=65536,t=2,p=1$x")}) {
        std::string bytes = text;
        ScrambleBytes(bytes);
        EXPECT_EQ(bytes.size(), text.size());
        // Just the long text has to look different once scrambled. An empty text cannot change,
        // and whether a single character does is left open.
        if (text.size() > 8) {
            EXPECT_NE(bytes, text);
        }
        UnscrambleBytes(bytes);
        EXPECT_EQ(bytes, text);
    }

    // The word among other words counts; without it, or unscrambled, the file is no password
    // file, nor without a field or with a hash cut short.
    std::string older = "old file\r\nPASSWORD secret word";
    ScrambleBytes(older);
    EXPECT_EQ(PasswordFileProblem(older), "");
    // Each text is copied into the loop variable because ScrambleBytes works in place and the
    // elements of the list are const. They are scrambled first so that the contents are what gets
    // rejected, not the missing scrambling.
    for (std::string damaged : {std::string("PASSWORT\r\nsecret"), std::string("PASSWORD\r\n"),
                                "PASSWORD\r\n" + factory.substr(0, factory.size() / 2)}) {
        ScrambleBytes(damaged);
        EXPECT_NE(PasswordFileProblem(damaged), "") << damaged;
    }
    EXPECT_NE(PasswordFileProblem("PASSWORD\r\nsecret"), "");
}

// ---- single keys ----

TEST_F(ConfigFiles, ReadingLeavesTheValueAloneWhenFileKeyOrValueIsMissing) {
    // Neither 1.5 nor 7 occurs as a value in the file below, so an unwanted read would show. The
    // readers return nothing to the test; an untouched variable is how a missing value is noticed.
    double d = 1.5;
    int i = 7;
    ReadSingleSett("NmDial", &d); // no file
    ReadSingleSettInt("RPMdial", &i);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(i, 7);

    writeFile("tolv.cfg", kHandEdited);
    ReadSingleSett("Absent", &d);
    ReadSingleSett("Empty", &d);
    // "Start RPM" does exist in the file, with 2000, but under [AutoTest Settings]. The lookup
    // must stay inside [Configuration Settings].
    ReadSingleSett("Start RPM", &d); // another section's key
    EXPECT_EQ(d, 1.5);

    // Reading two keys that are present shows that the file was found, so the unchanged values
    // above come from the keys and not from a failed read. The odd blanks around "NmDial   =
    // 250.0" do not matter.
    ReadSingleSett("NmDial", &d);
    ReadSingleSettInt("RPMdial", &i);
    EXPECT_EQ(d, 250.0);
    EXPECT_EQ(i, 8000);
}

TEST_F(ConfigFiles, WritingAKeyKeepsEveryOtherSectionByteForByte) {
    writeFile("tolv.cfg", kHandEdited);
    // One key that exists and one that does not: the first is replaced and the second added, so
    // the section changes its length.
    WriteSingleSettInt("NmDial", 300);
    WriteSingleSett("Engine Runtime", 12.25);

    const std::string after = readFile("tolv.cfg");
    const std::string head = kHandEdited.substr(0, kHandEdited.find("[Configuration Settings]"));
    // The last section is compared from the end of the file, since its start moves when the
    // section before it grows.
    const std::string tail = kHandEdited.substr(kHandEdited.find("[AutoTest Settings]"));
    EXPECT_EQ(after.substr(0, head.size()), head);
    // Without this check a file that came out too short would make the subtraction below wrap
    // around, and substr would throw instead of giving a readable failure.
    ASSERT_GE(after.size(), tail.size());
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    // Untouched keys of the section itself keep their spelling too.
    EXPECT_NE(after.find("RPMdial=8000\r\n"), std::string::npos);

    double d = 0;
    ReadSingleSett("NmDial", &d);
    EXPECT_EQ(d, 300.0);
    ReadSingleSett("Engine Runtime", &d);
    EXPECT_EQ(d, 12.25);
}

TEST_F(ConfigFiles, WritingWithoutAFileCreatesItWithTheOneKey) {
    // The value has 16 significant digits, so a writer that rounds to the usual six would fail the
    // exact comparison at the end.
    WriteSingleSett("PK_to_HP_Factor", 1.341021858656296);
    // Reading through ini::Store checks which sections and keys exist and leaves their spacing
    // open.
    ini::Store s;
    ASSERT_TRUE(s.readFile("tolv.cfg"));
    EXPECT_EQ(s.sections(), std::vector<std::string>{"Configuration Settings"});
    EXPECT_EQ(s.keys("Configuration Settings"), std::vector<std::string>{"PK_to_HP_Factor"});
    double d = 0;
    ReadSingleSett("PK_to_HP_Factor", &d);
    EXPECT_EQ(d, 1.341021858656296); // a written double reads back equal
}

// ---- language choice ----

TEST_F(ConfigFiles, StoredLanguageGetsItsFolderPrefix) {
    struct Case {
        const char* file; // tolv.cfg contents, nullptr for no file
        const char* expected;
    };
    const Case cases[] = {
        {"[Language Settings]\r\nDefault Language = Engels.lbs\r\n", "lbs\\Engels.lbs"},
        {"[Language Settings]\r\nDefault Language = lbs\\Engels.lbs\r\n", "lbs\\Engels.lbs"},
        {"[Language Settings]\r\n", "lbs\\"}, // absent key: names no file
        {nullptr, "lbs\\Frans.lbs"},          // no file: the previous choice stays
    };
    for (const Case& c : cases) {
        // Set again for each row, so the last row can show that the earlier choice stays while the
        // others show that it is replaced.
        DefaultLang.set("lbs\\Frans.lbs");
        if (c.file != nullptr) {
            writeFile("tolv.cfg", c.file);
        } else {
            fs::deleteFile("tolv.cfg");
        }
        // The first row gains the folder, "Engels.lbs" becoming "lbs\Engels.lbs"; the second has
        // it already and must not get it twice.
        ReadLanguageSett();
        EXPECT_EQ(DefaultLang.get(), c.expected) << (c.file ? c.file : "no file");
    }
}

TEST_F(ConfigFiles, AConfigurationThatCannotBeReadChangesNoSetting) {
    fs::deleteFile("tolv.cfg");
    // A folder under the file's name exists but cannot be read as a file. This differs from a
    // missing file, and both readers must still leave their variables alone.
    ASSERT_TRUE(fs::makeFolder("tolv.cfg")); // there, but no file to read
    DefaultLang.set("lbs\\Frans.lbs");
    ReadLanguageSett();
    EXPECT_EQ(DefaultLang.get(), "lbs\\Frans.lbs");
    double d = 1.5;
    ReadSingleSett("NmDial", &d);
    EXPECT_EQ(d, 1.5);
}

TEST_F(ConfigFiles, WritingTheLanguageKeepsTheConfiguration) {
    writeFile("tolv.cfg", kHandEdited);
    WriteLanguageSett("lbs\\Neder.lbs");
    ReadLanguageSett();
    EXPECT_EQ(DefaultLang.get(), "lbs\\Neder.lbs");
    double d = 0;
    ReadSingleSett("NmDial", &d);
    EXPECT_EQ(d, 250.0);
    // The odd spacing and the trailing zero of this line would be lost if the whole file were
    // written anew from parsed values.
    EXPECT_NE(readFile("tolv.cfg").find("Stop RPM= 6000.50\r\n"), std::string::npos);
}

// ---- label filling ----

class LabelFiller : public ConfigFiles {
  protected:
    // The base SetUp sets the panel folder, so it must run before anything is loaded. A failed
    // ASSERT here makes the test framework skip the test body, so no test works with a handle that
    // is not valid.
    void SetUp() override {
        ConfigFiles::SetUp();
        panel = ui::loadPanel(0, "labels.uir", 1);
        menuBar = ui::loadMenuBar(panel, "labels.uir", 1);
        ASSERT_GT(panel, 0) << ui::lastError();
        ASSERT_GT(menuBar, 0) << ui::lastError();
    }
    std::string label(int ctrl) { return attrText(panel, ctrl, ui::ATTR_LABEL_TEXT); }

    int panel = 0;
    int menuBar = 0;
};

TEST_F(LabelFiller, EveryKindOfTargetGetsTheTextAfterTheLastStar) {
    writeFile("lbs/Engels.lbs", "TST_Label   *Speed\r\n"
                                "TST_Title*Settings\r\n"
                                "TST_Text*Ready\r\n"
                                "TST_Item*First\r\n"
                                "TST_Column*Torque\r\n"
                                "TST_Axis*Power\r\n"
                                "TST_Menu*Exit\r\n"
                                "TST_Buffer*A message longer than its buffer\r\n"
                                "TST_String*Saved\r\n");
    // Ten bytes hold nine characters and the closing zero, so "A message longer than its buffer"
    // must come out as "A message". The std::string below has no such limit.
    char buffer[10] = "old";
    std::string str = "old";
    // The last two entries name local variables as targets, so those have to live until the fill
    // is done. Table columns count from 1 here: column 2 is checked below as columns.at(1).
    const LanguageText texts[] = {
        LangLabel("TST_Label", panel, 1),      LangTitle("TST_Title", panel),
        LangControlText("TST_Text", panel, 3), LangListItem("TST_Item", panel, 4, 1),
        LangColumn("TST_Column", panel, 5, 2), LangAxisName("TST_Axis", panel, 6, ui::AXIS_X),
        LangMenuItem("TST_Menu", menuBar, 2),  LangBuffer("TST_Buffer", buffer),
        LangBuffer("TST_String", str),
    };
    FillLanguageTexts("lbs\\Engels.lbs", kLangLimit109, texts);

    EXPECT_EQ(label(1), "Speed");
    // Control 2 is not in the list, so it must keep the label from the panel file.
    EXPECT_EQ(label(2), "file label 2");
    EXPECT_EQ(title(panel), "Settings");
    EXPECT_EQ(text(panel, 3), "Ready");
    std::string item;
    double value = -1;
    ui::getLabelFromIndex(panel, 4, 1, item);
    ui::getValueFromIndex(panel, 4, 1, value);
    EXPECT_EQ(item, "First");
    EXPECT_EQ(value, 1.0); // the item keeps its value
    EXPECT_EQ(table(panel, 5).columns.at(1).title, "Torque");
    EXPECT_EQ(graph(panel, 6).axes[ui::AXIS_X].name, "Power");
    std::string name;
    ui::getMenuBarAttribute(menuBar, 2, ui::ATTR_ITEM_NAME, name);
    EXPECT_EQ(name, "Exit");
    EXPECT_STREQ(buffer, "A message");
    EXPECT_EQ(str, "Saved");
}

TEST_F(LabelFiller, LineRulesDecideWhichTextIsShown) {
    // The key and its star take 8 characters, and 74 more make 82, so the limit falls just before
    // "|cut here|".
    const std::string longLine =
        "KEY_Cut*" + std::string(74, 'x') + "|cut here|" + std::string(28, 'y'); // 120 chars
    // The 83 blanks push KEY_Far past the limit of 82. KEY_NoStar comes twice, the second time
    // without a star, to show that such a line does not wipe the text found earlier.
    writeFile("lbs/Engels.lbs", "KEY_Twice*early\r\n"
                                "KEY_Stars*first*second\r\n"
                                "KEY_Twice*late\r\n" +
                                    longLine + "\r\n" + std::string(83, ' ') +
                                    "KEY_Far*beyond the limit\r\n" +
                                    "KEY_NoStar*kept\r\n"
                                    "KEY_NoStar has no text\n" // LF only: accepted as well
                                    "KEY_LongerName*from the longer key\r\n");
    // "KEY_Longer" occurs in the file just as the beginning of "KEY_LongerName", so a key that
    // starts another key can pick up that key's text.
    const LanguageText texts[] = {
        LangLabel("KEY_Twice", panel, 1),        LangLabel("KEY_Stars", panel, 2),
        LangControlText("KEY_Cut", panel, 3),    LangTitle("KEY_Far", panel),
        LangListItem("KEY_NoStar", panel, 4, 0), LangListItem("KEY_Longer", panel, 4, 1),
    };
    FillLanguageTexts("lbs\\Engels.lbs", kLangLimit82, texts);

    EXPECT_EQ(label(1), "late");                     // the last line that holds the key wins
    EXPECT_EQ(label(2), "second");                   // the text follows the last '*'
    EXPECT_EQ(text(panel, 3), std::string(74, 'x')); // only the first 82 characters count
    EXPECT_EQ(title(panel), "Panel file title");     // key beyond the limit: not found
    std::string item;
    ui::getLabelFromIndex(panel, 4, 0, item);
    EXPECT_EQ(item, "kept"); // a line without '*' has no text to give
    ui::getLabelFromIndex(panel, 4, 1, item);
    EXPECT_EQ(item, "from the longer key"); // a key inside a longer key's line is applied too
}

TEST_F(LabelFiller, FillerReadsTheStoredLanguageAfresh) {
    writeFile("lbs/Engels.lbs", "TST_Label*Speed\r\n");
    writeFile("lbs/Duits.lbs", "TST_Label*Drehzahl\r\n");
    // The list holds keys and targets but no language, so the same list serves each fill below.
    const LanguageText texts[] = {LangLabel("TST_Label", panel, 1)};

    writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = Engels.lbs\r\n");
    FillLabels(kLangLimit82, texts);
    EXPECT_EQ(label(1), "Speed");

    // Storing another language does not touch the screen; the label changes with the next
    // FillLabels.
    WriteLanguageSett("lbs\\Duits.lbs");
    FillLabels(kLangLimit82, texts);
    EXPECT_EQ(label(1), "Drehzahl");

    // A language file that is not there leaves the texts of the previous language.
    WriteLanguageSett("lbs\\Frans.lbs");
    FillLabels(kLangLimit82, texts);
    EXPECT_EQ(label(1), "Drehzahl");
}

// The panel file names the targets, the code only the panels, menu bars and its own buffers.
TEST_F(ConfigFiles, LabellerFillsEveryKeyedTextOfPanelsPagesAndMenuBars) {
    const int panel = ui::loadPanel(0, "keyed.uir", 1);
    ASSERT_GT(panel, 0) << ui::lastError();
    const int bar = ui::loadMenuBar(panel, "keyed.uir", 1);
    ASSERT_GT(bar, 0) << ui::lastError();
    int page = 0;
    // A tab page is a panel with a handle of its own. It is fetched here just to read its button;
    // the labeller gets the parent panel and has to find the page itself.
    ASSERT_GE(ui::getPanelHandleFromTabPage(panel, 7, 0, page), 0);
    writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = Engels.lbs\r\n");
    writeFile("lbs/Engels.lbs", "KEY_Title *Settings\r\n"
                                "KEY_Label *Speed\r\n"
                                "KEY_Text  *Ready\r\n"
                                "KEY_Item  *Second\r\n"
                                "KEY_Column*Torque\r\n"
                                "KEY_Axis  *Moment\r\n"
                                "KEY_Page  *Results\r\n"
                                "KEY_Button*Close\r\n"
                                "KEY_Menu  *Program\r\n"
                                "KEY_Exit  *" +
                                    std::string(90, 'x') +
                                    "\r\n"
                                    "KEY_Buffer*A message\r\n");
    std::string buffer;
    // The buffer is no part of a panel file, so its key has to be named in code.
    const LanguageText more[] = {LangBuffer("KEY_Buffer", buffer)};
    // A panel not loaded (0) adds nothing.
    ApplyLanguageLabels(
        {.panels = {panel, 0}, .menuBars = {bar}, .more = more, .lineLimit = kLangLimit84});

    EXPECT_EQ(title(panel), "Settings");
    EXPECT_EQ(attrText(panel, 1, ui::ATTR_LABEL_TEXT), "Speed");
    EXPECT_EQ(attrText(panel, 2, ui::ATTR_LABEL_TEXT), "no key");
    EXPECT_EQ(text(panel, 3), "Ready");
    // The list in this panel file has text values, unlike the numeric one in labels.uir, so the
    // value is read as a string.
    std::string item, value;
    ui::getLabelFromIndex(panel, 4, 1, item);
    ui::getValueFromIndex(panel, 4, 1, value);
    EXPECT_EQ(item, "Second");
    EXPECT_EQ(value, "B"); // the item keeps its value
    EXPECT_EQ(table(panel, 5).columns.at(1).title, "Torque");
    EXPECT_EQ(graph(panel, 6).axes[ui::AXIS_LEFT_Y].name, "Moment");
    std::string pageLabel;
    ui::getTabPageLabel(panel, 7, 0, pageLabel);
    EXPECT_EQ(pageLabel, "Results");
    EXPECT_EQ(attrText(page, 1, ui::ATTR_LABEL_TEXT), "Close"); // the page's own keys
    std::string name;
    ui::getMenuBarAttribute(bar, 2, ui::ATTR_ITEM_NAME, name);
    EXPECT_EQ(name, "Program");
    ui::getMenuBarAttribute(bar, 3, ui::ATTR_ITEM_NAME, name);
    // "KEY_Exit  *" takes 11 of the 84 characters, so 73 of the 90 remain.
    EXPECT_EQ(name, std::string(84 - 11, 'x')); // the line limit holds for the file's texts
    EXPECT_EQ(buffer, "A message");
}

// Command buttons take their language like every label: the delivered files' buttons in German.
TEST_F(ConfigFiles, DeliveredButtonsTakeTheLanguage) {
    // Replaces the test panels chosen in SetUp, and must come before the loads below.
    ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
    install(BENCH_SOURCE_DIR "/res/lbs", "lbs");
    writeFile("tolv.cfg", "[Language Settings]\r\nDefault Language = lbs\\Duits.lbs\r\n");
    const int question = ui::loadPanel(0, "vermb5.uir", kSemiQuestionPanel);
    const int print = ui::loadPanel(0, "vermb7.uir", kPrintSettPanel);
    const int comments = ui::loadPanel(0, "vermb7.uir", kReportCommentPage);
    ASSERT_GT(question, 0) << ui::lastError();
    ASSERT_GT(print, 0) << ui::lastError();
    ASSERT_GT(comments, 0) << ui::lastError();
    ApplyLanguageLabels({.panels = {question, print, comments}, .lineLimit = kLangLimit99});
    EXPECT_EQ(attrText(question, kSemiYes, ui::ATTR_LABEL_TEXT), "Ja");
    EXPECT_EQ(attrText(question, kSemiNo, ui::ATTR_LABEL_TEXT), "Nein");
    EXPECT_EQ(attrText(print, kSettBrowse, ui::ATTR_LABEL_TEXT), "Durchsuchen...");
    EXPECT_EQ(attrText(comments, kTab3SaveButton, ui::ATTR_LABEL_TEXT), "Kommentare speichern");
    // Just the English text is ruled out, so the German wording can change without breaking the
    // test.
    EXPECT_NE(attrText(comments, kTab3ClearButton, ui::ATTR_LABEL_TEXT), "Clear Box");
}

} // namespace
