// Saving comments into the curve file, the print settings and the printed pages.

#include "report_fixture.h"

#include "bench/panels/vermb7.h"
#include "platform/ini/ini.h"

#include <filesystem>
#include <numeric>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using reporttest::ReportFixture;

// Fixture for the comment tab of the report. Its tests compare the curve file byte for byte after
// each action, since the comments share that file with the measured data.
class Comments : public ReportFixture {
  protected:
    // Needs an open report. The box is emptied first, because opening the report has already
    // loaded the comments of the curve file into it.
    void saveBox(const std::vector<std::string>& lines) {
        ui::resetTextBox(Tab3, kTab3CommentBox, "");
        for (const std::string& l : lines)
            ui::appendTextBoxLine(Tab3, kTab3CommentBox, l);
        press(Tab3, kTab3SaveButton);
    }
};

TEST_F(Comments, SaveReplacesOnlyTheCommentSection) {
    ASSERT_TRUE(fs::makeFolder("Curves"));
    const std::string head = reporttest::CurveFile("");
    // Each row gives the whole file before and after the save. A marker without a line end gets
    // one before the first comment; a file without a marker gets an empty line, the marker and
    // then the text.
    const struct {
        const char* what;
        std::string before;
        std::vector<std::string> lines;
        std::string after;
    } cases[] = {
        {"marker without a line end",
         head + "#Comments:",
         {"one", "two"},
         head + "#Comments:\r\none\r\ntwo\r\n"},
        {"four lines become one",
         head + "#Comments:\r\na\r\nb\r\nc\r\nd\r\n",
         {"only"},
         head + "#Comments:\r\nonly\r\n"},
        {"no marker",
         "startofmeas\r\n1;2\r\n",
         {"new"},
         "startofmeas\r\n1;2\r\n\r\n#Comments:\r\nnew\r\n"},
        {"a long line stays whole",
         head + "#Comments:\r\n",
         {std::string(300, 'c')},
         head + "#Comments:\r\n" + std::string(300, 'c') + "\r\n"},
    };
    for (const auto& c : cases) {
        // The file has to exist before the report opens, as the comments are read from it then.
        writeFile("Curves/t.CRV", c.before);
        SetCurve(3, "Curves/t.CRV");
        openReport();
        saveBox(c.lines);
        EXPECT_EQ(readFile("Curves/t.CRV"), c.after) << c.what;
        // Closing the report lets the next round open it afresh on the next file.
        EXITREPORT(0, 0, nullptr, 0);
    }
    // A save that succeeds shows no message.
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(fs::exists("tmp"), fs::Exists::Yes)
        << "no fixed temporary file in the program folder";
}

TEST_F(Comments, ClearKeepsEveryLineBeforeTheMarker) {
    ASSERT_TRUE(fs::makeFolder("Curves"));
    const std::string file = reporttest::CurveFile();
    writeFile("Curves/t.CRV", file);
    SetCurve(3, "Curves/t.CRV");
    openReport();
    // Clear rewrites the file at once, without a press on Save, and leaves the marker line in
    // place for later comments.
    press(Tab3, kTab3ClearButton);
    EXPECT_TRUE(boxLines(Tab3, kTab3CommentBox).empty());
    EXPECT_EQ(readFile("Curves/t.CRV"), reporttest::CurveFile("#Comments:\r\n"))
        << "the units line with its degree byte included";
}

// The engine lines are the operator's own text and come before the data: one that begins as the
// marker does is neither a comment nor where the comments start, or saving would cut the curve.
TEST_F(Comments, AnEngineLineThatBeginsLikeTheMarkerKeepsTheCurveWhole) {
    ASSERT_TRUE(fs::makeFolder("Curves"));
    SetCurve(3, "Curves/t.CRV");
    // The text shares its first two characters with "#Comments:", so a search for the marker by
    // its opening characters alone would stop at this line.
    std::snprintf(MottxtLine1, sizeof MottxtLine1, "%s", "#Cyl. 4, 2.0 l");
    ASSERT_EQ(WriteCurveDataToFile("Curves/t.CRV"), 1);
    // The expected text is built from what the program itself wrote. That file already ends in the
    // marker line, so saving one comment adds exactly "new" and a line end.
    const std::string written = readFile("Curves/t.CRV");
    openReport();
    EXPECT_TRUE(boxLines(Tab3, kTab3CommentBox).empty());
    saveBox({"new"});
    EXPECT_EQ(readFile("Curves/t.CRV"), written + "new\r\n");
    EXITREPORT(0, 0, nullptr, 0);
    // Empties the curve in memory, so that the three points counted below can only have come from
    // the file.
    SetCurve(0);
    ASSERT_EQ(ReadCurveDataFromFile("Curves/t.CRV", 0), 1);
    EXPECT_EQ(ArrayEnd, 3);
    EXPECT_STREQ(MottxtLine1, "#Cyl. 4, 2.0 l");
    openReport();
    // Only the saved comment comes back; neither the engine line nor any data line has slipped
    // into the box.
    EXPECT_EQ(boxLines(Tab3, kTab3CommentBox), std::vector<std::string>{"new"});
    EXPECT_TRUE(messages().empty());
}

// A small file system of our own, when this machine lets us mount one.
class OwnFileSystem {
  public:
    // The folder is made first because a mount needs an existing place to go. Without the right to
    // mount, the folder stays an ordinary one and mounted() is false, so callers must ask before
    // they rely on the size limit or on readOnly().
    explicit OwnFileSystem(const std::string& at) : at_(at) {
        std::filesystem::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    // Detaching works even if a file in it is still open. As a local of the test body the object
    // is destroyed before the fixture's TearDown runs.
    ~OwnFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // A remount changes only the flags; the files already written stay readable. It fails while a
    // file is open for writing.
    bool readOnly() {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::string at_;
    bool mounted_ = false;
};

TEST_F(Comments, AFailedSaveLeavesTheCurveFileAsItWasAndSaysSo) {
    const std::string file = reporttest::CurveFile();
    const std::string folder = path("Curves");
    // Mounted before the curve file is written, since a later mount would hide that file.
    OwnFileSystem own(folder);
    writeFile("Curves/t.CRV", file);
    SetCurve(3, "Curves/t.CRV");
    openReport();

    // Read-only folder: a read-only mount where we may mount (root writes through file modes).
    if (own.mounted()) {
        ASSERT_TRUE(own.readOnly());
    } else {
        // Root writes regardless of mode bits, so the chmod below would not make the save fail.
        if (::geteuid() == 0) GTEST_SKIP() << "root without mount: no read-only folder here";
        // Mode 0555 still allows reading and listing, so the curve file can be compared
        // afterwards; only creating or replacing entries is refused.
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    saveBox({"lost"});
    EXPECT_EQ(readFile("Curves/t.CRV"), file);
    // Fatal on a mismatch, because the next line indexes the first message.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("unchanged"), std::string::npos);
    // The write permission is given back before the skip ends the test, so the folder can be
    // emptied again.
    if (!own.mounted()) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "no tmpfs mount here: the full file system case is not run";
    }
}

TEST_F(Comments, AFullFileSystemLeavesTheCurveFileAsItWas) {
    const std::string file = reporttest::CurveFile();
    OwnFileSystem own(path("Curves"));
    if (!own.mounted()) GTEST_SKIP() << "no tmpfs mount here";
    writeFile("Curves/t.CRV", file);
    // Fill the file system up to the last block.
    {
        std::FILE* f = std::fopen(path("Curves/filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(1024, 'f');
        // Flushing after each 1 KiB block brings the lack of space to light at once; otherwise the
        // bytes could sit in the stdio buffer and the loop would run on.
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
               std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    SetCurve(3, "Curves/t.CRV");
    openReport();
    // On 4 KiB pages 8000 bytes cannot fit in the unused end of a page the curve file already
    // owns, so the save must ask for new space and fail.
    saveBox({std::string(8000, 'z')});
    EXPECT_EQ(readFile("Curves/t.CRV"), file);
    EXPECT_EQ(messages().size(), 1u);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(path("Curves")))
        left.push_back(e.path().filename().string());
    // The two entries are the curve file and the filler.
    EXPECT_EQ(left.size(), 2u) << "no temporary file is left behind";
}

class PrintSettings : public ReportFixture {
  protected:
    // Reads the settings file anew on each call, so it shows what was written and not what the
    // program holds in memory. A missing key leaves the preset "<absent>" in place, which tells it
    // apart from an empty value.
    std::string stored(const std::string& key) {
        ini::Store s;
        s.readFile("tolv.cfg");
        std::string v = "<absent>";
        s.getString(kReportPrintSection, key, v);
        return v;
    }
};

TEST_F(PrintSettings, StoredWholeAndReadBack) {
    // The numbered keys list the logos on offer; LogoPath without a number is the chosen one.
    writeFile("tolv.cfg", readFile("tolv.bck") +
                              "\r\n[Report Printing Settings]\r\nLogoPath0 = a.bmp\r\nLogoPath1 = "
                              "b.bmp\r\nLogoPath2 = c.bmp\r\nLogoPath = b.bmp\r\n");
    // The menu callback is called directly; it opens the panel and leaves its handle in
    // printrepsettpanel.
    PRINTSETT(0, 0, nullptr, 0);
    const int p = printrepsettpanel;
    ASSERT_GT(p, 0);
    int count = 0;
    ui::getNumListItems(p, kSettLogoRing, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(text(p, kSettLogoPath), "b.bmp");
    // The middle logo goes; the names left are numbered from 0 without gaps.
    pick(p, kSettLogoRing, 1);
    press(p, kSettDeletePicture);
    EXPECT_EQ(text(p, kSettLogoPath), "c.bmp") << "the entry chosen after the delete";
    // A logo added is chosen at once; picking one makes it the printed logo.
    answerFile(path("bmp/logo.bmp"));
    press(p, kSettAddPicture);
    EXPECT_EQ(text(p, kSettLogoPath), path("bmp/logo.bmp"));
    pick(p, kSettLogoRing, 0);
    // The choice reaches Company as soon as it is picked, before the panel is closed.
    EXPECT_STREQ(Company.LogoPath, "a.bmp");
    type(p, kSettCompanyName, "Test Cell Ltd");
    // The letterhead fields have consecutive control numbers; the sixth is the phone, as the
    // read-back below shows.
    type(p, kSettCompanyName + 5, "+31 10 555");
    commit(p, kSettPrintNumeric, 1.0);
    press(p, kSettClose);
    EXPECT_EQ(printrepsettpanel, 0);
    EXPECT_EQ(stored("LogoPath0"), "a.bmp");
    EXPECT_EQ(stored("LogoPath1"), "c.bmp");
    EXPECT_EQ(stored("LogoPath2"), path("bmp/logo.bmp"));
    // Three logos are left, numbered 0 to 2, so the key after them must not exist.
    EXPECT_EQ(stored("LogoPath3"), "<absent>");
    EXPECT_EQ(stored("LogoPath"), "a.bmp");
    EXPECT_EQ(stored("Company Name"), "Test Cell Ltd");
    EXPECT_EQ(stored("Print Numeric Values"), "True");
    EXPECT_EQ(stored("Print Comments"), "False");
    EXPECT_EQ(stored("Units"), "<absent>");
    ini::Store s;
    s.readFile("tolv.cfg");
    EXPECT_TRUE(s.hasSection(kConfigSection)) << "the other sections stay";

    // Wipes the values in memory, so that the ones checked next must have been read from the file.
    Company = CompanyInfo();
    PrintNumericValues = 0;
    ReadCompanyInfo();
    EXPECT_STREQ(Company.CompanyName, "Test Cell Ltd");
    EXPECT_STREQ(Company.Phone, "+31 10 555");
    EXPECT_EQ(PrintNumericValues, 1);
}

TEST_F(PrintSettings, ALineBreakInALetterheadTextIsRefused) {
    writeFile("tolv.cfg", readFile("tolv.bck"));
    const std::string before = readFile("tolv.cfg");
    PRINTSETT(0, 0, nullptr, 0);
    const int p = printrepsettpanel;
    // Written out as it stands, the second line would read back as a City key of its own.
    type(p, kSettCompanyName + 1, "Main St 1\r\nCity = Elsewhere");
    press(p, kSettClose);
    // The refusal comes before anything is written: the whole file is unchanged, not just the
    // address.
    EXPECT_EQ(readFile("tolv.cfg"), before);
    EXPECT_EQ(printrepsettpanel, p) << "the panel stays open to mend the text";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("line break"), std::string::npos);
}

// Records the point number in the first row of page 2's table at each printed page, and the
// point numbers of every row that the page's table has room for.
class PageFrontEnd : public ui::ScriptedFrontEnd {
  public:
    // The table is read at the moment of printing because the same panel is filled again for each
    // following page. Cells are addressed by row and then column.
    int printPanel(int panel, const ui::PrintOptions& options) override {
        // Page 1 has no such table, so the preset "0" remains and is recorded for it.
        std::string first = "0";
        ui::getTableCellVal(panel, kPrn2Table, {1, 1}, first);
        firstRows.push_back(std::atoi(first.c_str()));
        int rows = 0;
        // A negative result means that the panel has no table; such a page adds no points.
        if (ui::getNumTableRows(panel, kPrn2Table, rows) >= 0)
            for (int r = 1; r <= std::min(rows, kPrn2RowsPerPage); ++r) {
                std::string number;
                ui::getTableCellVal(panel, kPrn2Table, {r, 1}, number);
                printedPoints.push_back(std::atoi(number.c_str()));
            }
        // The base class still records the print and answers the dialog, so prints() works as
        // usual.
        return ScriptedFrontEnd::printPanel(panel, options);
    }
    std::vector<int> firstRows;
    std::vector<int> printedPoints;
};

class Printing : public ReportFixture {
  protected:
    // Keeps its own pointer to the recording front end, so that the tests can queue dialog answers
    // and read the records.
    void SetUp() override {
        ReportFixture::SetUp();
        fe_ = std::make_shared<PageFrontEnd>();
        ui::setFrontEnd(fe_);
    }
    std::shared_ptr<PageFrontEnd> fe_;
};

// Page 1, then page 2 once for every 37 rows.
std::vector<int> PagesFor(int rows) {
    // For a print with numeric values. Page 2 appears once even for few rows; after that rows 38,
    // 75, 112 and so on each open another. With 75 rows the loop adds two, which makes three
    // second pages and four in all.
    std::vector<int> pages = {kPrintPage1Panel, kPrintPage2Panel};
    for (int first = 38; first <= rows; first += 37)
        pages.push_back(kPrintPage2Panel);
    return pages;
}

TEST_F(Printing, PagesFollowTheOptionsAndTheNumberOfPoints) {
    const struct {
        int points, numeric;
        std::vector<int> pages; // panel numbers printed
        // Empty means no rows expected for the print without numbers, but not checked for the 2000
        // points, where the full list of points below covers the order.
        std::vector<int> firstRows;
    } cases[] = {
        {37, 0, {kPrintPage1Panel}, {}},    {37, 1, PagesFor(37), {1}},
        {38, 1, PagesFor(38), {1, 38}},     {74, 1, PagesFor(74), {1, 38}},
        {75, 1, PagesFor(75), {1, 38, 75}}, {120, 1, PagesFor(120), {1, 38, 75, 112}},
        {2000, 1, PagesFor(2000), {}},
    };
    for (const auto& c : cases) {
        SetCurve(c.points);
        PrintNumericValues = c.numeric;
        openReport();
        fe_->firstRows.clear();
        fe_->printedPoints.clear();
        // One answer is enough: only the first page shows the dialog, and the pages after it go
        // out without asking.
        fe_->queuePrintDialog(true);
        pickMenu(ui::getPanelMenuBar(ReportPanelHandle), kRepMenuPrint);
        const auto printed = fe_->prints();
        std::vector<int> pages;
        for (const auto& r : printed) {
            EXPECT_EQ(r.result, ui::OK);
            pages.push_back(r.number);
        }
        EXPECT_EQ(pages, c.pages) << c.points << " points";
        EXPECT_TRUE(printed.front().options.withDialog);
        if (printed.size() > 1) {
            EXPECT_FALSE(printed[1].options.withDialog);
        }
        // Drops the entry of page 1, which is the 0 recorded for a panel without the table.
        std::vector<int> rows(fe_->firstRows.begin() + 1, fe_->firstRows.end());
        if (!c.firstRows.empty() || c.points < 38) {
            EXPECT_EQ(rows, c.firstRows);
        }
        // Every point reaches paper once, in order.
        std::vector<int> all(c.numeric ? c.points : 0);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(fe_->printedPoints, all) << c.points << " points";
        EXITREPORT(0, 0, nullptr, 0);
        // The records are cleared after the report has closed, so the next round counts only its
        // own pages.
        fe_->clearRecords();
    }
}

// A main graph zoomed to the data's extremes: the report's graph and its printed page show
// round ranges, divided at round steps.
TEST_F(Printing, ReportGraphsRoundTheMainGraphsRangesOut) {
    SetCurve(40);
    // The ends go outwards to whole steps. In steps of 200, 2999.7 falls to 2800 and 5000.9 rises
    // to 5200, giving 12 divisions. In steps of 1, 140.2 falls to 140 and 147 stays. In steps of
    // 5, 44.6 to 74.3 becomes 40 to 75.
    ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_X, ui::SCALE_MANUAL, 2999.7, 5000.9);
    ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 140.2, 147);
    ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_RIGHT_Y, ui::SCALE_MANUAL, 44.6, 74.3);
    // The report is opened after the ranges are set, as it takes them over from the main graph.
    openReport();
    P1(0, 0, nullptr, 0);
    ASSERT_GT(printpanel, 0);
    // Both graphs must agree, the one on the report tab and the one on the first printed page.
    for (auto [panel, ctrl] : {std::pair{Tab1, kTab1Graph}, {printpanel, kPrn1Graph}}) {
        const ui::read::GraphState g = graph(panel, ctrl);
        const struct {
            int axis;
            double min, max;
            int divisions;
        } want[] = {{ui::AXIS_X, 2800, 5200, 12},
                    {ui::AXIS_LEFT_Y, 140, 147, 7},
                    {ui::AXIS_RIGHT_Y, 40, 75, 7}};
        for (const auto& w : want) {
            EXPECT_EQ(g.axes[w.axis].mode, ui::SCALE_MANUAL);
            EXPECT_DOUBLE_EQ(g.axes[w.axis].min, w.min) << panel << " axis " << w.axis;
            EXPECT_DOUBLE_EQ(g.axes[w.axis].max, w.max) << panel << " axis " << w.axis;
            EXPECT_EQ(g.axes[w.axis].divisions, w.divisions) << panel << " axis " << w.axis;
        }
    }
}

TEST_F(Printing, WithoutSettingsTheFirstPageHasNoCaptionAndNoOptionalBlocks) {
    SetCurve(5);
    openReport();
    // The queued answer cancels the dialog on page 1, and that ends the whole print.
    fe_->queuePrintDialog(false);
    PRINTREP(0, 0, nullptr, 0);
    ASSERT_EQ(fe_->prints().size(), 1u) << "a cancelled dialog prints nothing further";
    EXPECT_EQ(fe_->prints()[0].result, ui::ERR_CANCELLED);
    EXPECT_EQ(text(printpanel, kPrnCaption), "");
    for (int c : {kPrn1TestSettTitle, kPrn1MaxTorque, kPrn1CommentBox})
        EXPECT_EQ(attr(printpanel, c, ui::ATTR_VISIBLE), 0) << c;
    // The text is filled in although the control is hidden; the print option decides only whether
    // it shows.
    EXPECT_EQ(text(printpanel, kPrn1MaxTorque), "300.0 Nm @ 1010 RPM");
}

TEST_F(Printing, LetterheadLinesAndTheCaption) {
    SetCurve(5, "Curves/x.CRV");
    // The letterhead is put straight into Company, so this test needs no settings file.
    std::snprintf(Company.CompanyName, sizeof Company.CompanyName, "Test Cell Ltd");
    std::snprintf(Company.Address, sizeof Company.Address, "Main St 1");
    std::snprintf(Company.ZipCode, sizeof Company.ZipCode, "1234 AB");
    std::snprintf(Company.City, sizeof Company.City, "Delft");
    std::snprintf(Company.Phone, sizeof Company.Phone, "+31 10 555");
    PrintTestSettings = PrintMaxRatings = PrintComments = 1;
    openReport();
    P1(0, 0, nullptr, 0);
    ASSERT_GT(printpanel, 0);
    EXPECT_TRUE(shown(printpanel));
    // Address, zip code and city are joined by two spaces.
    EXPECT_EQ(text(printpanel, kPrnAddress), "Main St 1  1234 AB  Delft");
    // The trailing blanks belong to the text and are compared too, although no fax number is set.
    EXPECT_EQ(text(printpanel, kPrnPhoneFax), "Phone +31 10 555               ");
    EXPECT_EQ(text(printpanel, kPrnEmail), "");
    EXPECT_EQ(text(printpanel, kPrnCaption), "Test Report");
    EXPECT_EQ(text(printpanel, kPrnTestFile), "Curves/x.CRV");
    EXPECT_EQ(attr(printpanel, kPrn1MaxTorque, ui::ATTR_VISIBLE), 1);
    // Closing the page sets the handle back to 0, the sign that no print panel is open.
    press(printpanel, kPrn1CloseButton);
    EXPECT_EQ(printpanel, 0);
}

} // namespace
