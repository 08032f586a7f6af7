// Every panel of every panel file on the Qt screen, in each of the four languages and fitted to
// the displays operators use, as the program labels and scales it: no text runs into another,
// and no control, label or text is cut at its panel's edge.

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "analysis/HumBaro.h"
#include "analysis/TempPrint.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/CalibrationWizard.h"
#include "bench/EngineInfo.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/PIDSettings.h"
#include "bench/Warnings.h"
#include "bench/panels/Warnings.h"
#include "bench/panels/fuelcons.h"
#include "bench/panels/pid.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/panels/vermb4.h"
#include "bench/panels/vermb6.h"
#include "bench/panels/vermb6load.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtgui.h"
#include "platform/qt/qtui.h"
#include "platform/ui/ui.h"
#include "settings/ver1sett.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationLogViewer.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/TableViewer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFontMetrics>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fsys = std::filesystem;

// A rectangle on a panel and the words that name it in a failure message. Measure fills one list
// of these with texts and one with whole controls, both in the panel's own coordinates, so they
// can be compared directly with each other and with the panel's edge.
struct Text {
    std::string what;
    QRect r;
};

// Calls `each` with every visible control of a panel, with the control's name and the panel's
// font.
using ShownControl = std::function<void(ui::qt::PanelArea&, int ctrl, ui::qt::CtrlHost&,
                                        const std::string& name, const QFontMetrics&)>;
// A panel without an area on the Qt screen is passed over silently, so a check built on this alone
// would pass on it. ExpectClear therefore asserts that the area exists, and it runs before
// ExpectCaptionsFit.
void ForEachShown(int panel, const ShownControl& each) {
    ui::qt::PanelArea* a = ui::qt::Gui::instance()->area(panel);
    if (!a) return;
    const QFontMetrics fm(a->font());
    for (int c : a->state().controls) {
        ui::qt::CtrlHost* h = a->host(c);
        // The host can be null, so it is tested before its state is read. Hidden controls are left
        // out: they show no text, and blocks that take turns in the same place would otherwise be
        // reported as running into each other.
        if (h && h->state().visible) each(*a, c, *h, "control " + std::to_string(c), fm);
    }
}

// Every text a panel shows: the labels it draws and the texts of its text messages; and every
// control's own rectangle.
void Measure(int panel, std::vector<Text>& texts, std::vector<Text>& controls) {
    ForEachShown(panel, [&](ui::qt::PanelArea& a, int c, ui::qt::CtrlHost& h,
                            const std::string& name, const QFontMetrics& fm) {
        // Every shown control is listed here, with or without a label, because the edge check
        // covers controls that carry no text too.
        controls.push_back({name, h.geometry()});
        // A null rectangle stands for a control without a drawn label. Listing it would add a text
        // with no extent to the checks.
        if (QRect l = a.labelRectOf(c); !l.isNull())
            texts.push_back({name + " \"" + h.state().label + '"', l});
        if (h.kind() == ui::KIND_TEXT_MESSAGE && !h.state().text.empty()) {
            const QRect g = h.geometry();
            const int w = fm.horizontalAdvance(ui::qt::toQt(h.state().text));
            // The rectangle follows the text and not the control: it starts at the control's left
            // side, is one line high round its middle, and as wide as the text. A 120 pixel text
            // in an 80 pixel control gives 120 pixels, so the part that sticks out is seen to meet
            // a neighbour or the edge. With a font height of 15 and the middle at y 100 the top is
            // 100 - 7 = 93.
            texts.push_back({name + " \"" + h.state().text + '"',
                             QRect(g.left(), g.center().y() - fm.height() / 2, w, fm.height())});
        }
    });
}

// A button's caption, a ring's items that do not fit inside their control: a button keeps 3
// pixels each side, a ring the room of its arrow.
void ExpectCaptionsFit(int panel, const std::string& where) {
    ForEachShown(panel, [&](ui::qt::PanelArea&, int, ui::qt::CtrlHost& h, const std::string& name,
                            const QFontMetrics& fm) {
        const ui::read::ControlState& s = h.state();
        const int w = h.geometry().width();
        // The label and both state texts are measured, since a toggle button can show either state
        // later on. A caption may hold several lines, and each must fit by itself: a button 80
        // pixels wide takes lines of up to 74. An empty text gives one line of width 0.
        if (s.kind == ui::KIND_COMMAND_BUTTON || s.kind == ui::KIND_TOGGLE_BUTTON) {
            for (const std::string& t : {s.label, s.onText, s.offText})
                for (const QString& line : ui::qt::toQt(t).split(QLatin1Char('\n')))
                    EXPECT_LE(fm.horizontalAdvance(line), w - 6)
                        << where << ": " << name << " \"" << t << "\" is cut in its button";
        }
        // All items are measured, not just the chosen one, because the operator can pick another.
        // A ring 100 pixels wide leaves 76 for its text.
        if (s.kind == ui::KIND_RING) {
            for (const auto& item : s.items)
                EXPECT_LE(fm.horizontalAdvance(ui::qt::toQt(item.label)), w - 24)
                    << where << ": " << name << " item \"" << item.label << "\" is cut in its ring";
        }
    });
}

// QRect's right() and bottom() give the last pixel inside, one less than left plus width or top
// plus height. Adding 1 prints the outer edge: a rectangle at left 10 and 100 wide reads as 10 to
// 110.
std::string Where(const QRect& r) {
    return " at " + std::to_string(r.left()) + "," + std::to_string(r.top()) + " to " +
           std::to_string(r.right() + 1) + "," + std::to_string(r.bottom() + 1);
}

// The checks on one panel as shown; `where` names it in a failure.
void ExpectClear(int panel, const std::string& where) {
    ui::qt::PanelArea* a = ui::qt::Gui::instance()->area(panel);
    ASSERT_NE(a, nullptr) << where;
    std::vector<Text> texts, controls;
    Measure(panel, texts, controls);
    // The panel's rectangle starts at 0,0 because the measured rectangles are relative to the
    // panel and not to the screen.
    const QRect edge(QPoint(0, 0), a->size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A rectangle that touches the edge from inside still counts as contained; one pixel
        // beyond it fails.
        EXPECT_TRUE(edge.contains(texts[i].r))
            << where << ": " << texts[i].what << Where(texts[i].r) << " is cut at the panel's edge"
            << Where(edge);
        // Starting at i + 1 takes each pair once and keeps a text from being compared with itself.
        // Texts that merely touch pass: one ending at pixel 49 and one starting at pixel 50 share
        // no pixel.
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].r.intersects(texts[j].r))
                << where << ": " << texts[i].what << " runs into " << texts[j].what;
    }
    // Controls are held against the edge but not against one another, so two controls that overlap
    // are not reported here.
    for (const Text& c : controls)
        EXPECT_TRUE(edge.contains(c.r)) << where << ": " << c.what << Where(c.r)
                                        << " is cut at the panel's edge" << Where(edge);
}

// How the program labels a panel: its own filler pointed at it, the way the module that opens
// it does. Panels without one show the panel file's texts.
template <class H> void With(H& handle, int panel, const std::function<void()>& fill) {
    // The fillers take no panel argument but work on a global handle. That handle points at the
    // test's panel during the call and gets its former value back, so it does not keep naming a
    // panel the test has since discarded. The handle comes in by reference, which lets an element
    // of Panel[] be used as well as a plain global.
    const int before = handle;
    handle = panel;
    fill();
    handle = before;
}

// The main screen's filler labels its small windows as well, at start-up and at a switch.
void MainScreenFiller() {
    // With swaps in one handle before calling this, so the same filler serves several windows,
    // each through its own global.
    BenamingenHoofdscherm(DefaultLang.get().c_str());
}

// The key is the panel file's name without extension and the panel's number in it; the number
// alone would not do, as files reuse the same numbers. The table is built at the first call and
// kept. Each entry takes the handle as an argument because it exists only after the panel is
// loaded. For a new panel with its own filler, add an entry, or it is measured with the file's
// texts.
const std::map<std::pair<std::string, int>, std::function<void(int)>>& Fillers() {
    static const std::map<std::pair<std::string, int>, std::function<void(int)>> fillers = {
        {{"vermb1", kMainPanel},
         [](int p) {
             With(vermbpanl, p, [] { BenamingenHoofdscherm(DefaultLang.get().c_str()); });
         }},
        {{"vermb1", 1}, [](int p) { With(AutoTestPanelHandle, p, BenamingenAutoTest); }},
        {{"vermb1", kLogoPanel}, [](int p) { ApplyLanguageLabels({.panels = {p}}); }},
        {{"vermb1", kStatusPanel}, [](int p) { With(statuspanelhandle, p, MainScreenFiller); }},
        {{"vermb1", kPlotPanel}, [](int p) { With(plotgraphpanl, p, MainScreenFiller); }},
        {{"vermb1", kEditorPanel},
         [](int p) { With(Panel[PanelPowerLawEditor], p, MainScreenFiller); }},
        {{"vermb1", kHourMeterPanel},
         [](int p) { With(Panel[PanelHourMeter], p, MainScreenFiller); }},
        {{"vermb1", kGraphPanel},
         [](int p) { With(Panel[PanelGraphSettings], p, MainScreenFiller); }},
        {{"vermb1", kRpmLambdaPanelNumber},
         [](int p) { With(Panel[PanelEngineRpmLambda], p, MainScreenFiller); }},
        {{"vermb1", kPumpPanelNumber},
         [](int p) { With(Hydr.HydrPanel, p, BenamingenHydraulicPanel); }},
        {{"vermb1", kAltPumpPanelNumber},
         [](int p) { With(Hydr.HydrPanel, p, BenamingenHydraulicPanel); }},
        {{"vermb2", 2}, [](int p) { With(panelHandleMotorGeg, p, BenamingenMotorgegevens); }},
        {{"vermb2", 3}, [](int p) { With(panelTableView, p, BenamingenTableviewer); }},
        {{"vermb3", 1}, [](int p) { With(Hum_BaroPanel, p, BenamingenHumBaroPanel); }},
        {{"vermb3", 2}, [](int p) { With(Panel[PanelEnergySettings], p, BenamingenEnergyPanel); }},
        {{"vermb3", 3}, [](int p) { With(CalibrationPanel, p, BenamingenCalibratieS); }},
        {{"vermb3", 5}, [](int p) { With(Panel[PanelEnergyRecorder], p, BenamingenEnergyPanel); }},
        {{"vermb3", kEnergyCalcPanelNumber},
         [](int p) { With(Panel[PanelEnergyCalculator], p, BenamingenEnergyCalculator); }},
        {{"vermb3", kEnergyFlowPanelNumber},
         [](int p) { With(EnergyFlowPnl, p, BenamingenEnergyFlowDiagram); }},
        {{"vermb3", kMotorReportPanel}, [](int p) { FillMotorReport(p, TmpSnapshot{}); }},
        {{"vermb3", kTempPrintPanel},
         [](int p) { With(panelPRNTTempScrn, p, BenamingenTempPltScreen); }},
        {{"vermb3", kTempScreenPanel},
         [](int p) { With(panelPLTTempScrn, p, BenamingenTempVwScreen); }},
        {{"vermb5", 1}, [](int p) { With(SemiQuestionPanel, p, BenamingenSemiAutoMenu); }},
        {{"vermb5", 2}, [](int p) { With(pwrcrvlogpanel, p, BenamingenSemiAutoMenu); }},
        {{"vermb5", 3}, [](int p) { With(SemiSettingsPanel, p, BenamingenSemiAutoMenu); }},
        {{"vermb6", kCurveEditorPanel},
         [](int p) { With(Panel[PanelCurveEditor], p, BenamingenCurveEditor); }},
        {{"vermb6", kCurvePreviewPanel},
         [](int p) { With(previewpnl, p, BenamingenCurvePreview); }},
        {{"vermb6", kDurationPanel},
         [](int p) { With(DurationPanelHandle, p, BenamingenDuurTest); }},
        {{"vermb6", kDurationStepPanel},
         [](int p) { With(DurationStepPanelHandle, p, BenamingenDuurTest); }},
        {{"vermb6", kDurationLogViewerPanel},
         [](int p) { With(Panel[PanelDurationLogViewer], p, BenamingenDurationLogViewer); }},
        {{"vermb6load", kEngineLoadPanel},
         [](int p) { With(Panel[PanelEngineLoadTest], p, BenamingenEngineLoadTest); }},
        {{"vermb6load", kDurationLoadPanel},
         [](int p) { With(Panel[PanelDurationLoadTest], p, BenamingenDurationLoadTest); }},
        {{"vermb7", 1}, [](int p) { With(printpanel, p, [] { BenamingenAfdrukRapport(1); }); }},
        {{"vermb7", 2}, [](int p) { With(printpanel2, p, [] { BenamingenAfdrukRapport(2); }); }},
        {{"vermb7", 3}, [](int p) { With(printrepsettpanel, p, BenamingenPrintSettings); }},
        {{"vermb7", 4},
         [](int p) {
             // The window's texts also stand on its tab pages, which are panels with handles of
             // their own. Tab1 to Tab3 are therefore pointed at this window's pages before the
             // filler runs. With puts back ReportPanelHandle alone; the three page handles keep
             // their new values.
             ui::getPanelHandleFromTabPage(p, kRepTab, 0, Tab1);
             ui::getPanelHandleFromTabPage(p, kRepTab, 1, Tab2);
             ui::getPanelHandleFromTabPage(p, kRepTab, 2, Tab3);
             With(ReportPanelHandle, p, BenamingenTestReport);
         }},
        {{"vermb4", kSettingsPanel},
         [](int p) { With(panelHandleVermSett, p, BenamingenSettings); }},
        {{"pid", kPidPanel}, [](int p) { With(pid_ph, p, BenamingenPidDialog); }},
        {{"fuelcons", kFuelPanelNumber},
         [](int p) { With(panelFuelConsumption, p, BenamingenFuelconsumptie); }},
        {{"fuelcons", kFuelOverviewPanelNumber},
         [](int p) { With(overviewpanel, p, BenamingenFuelconsumptie); }},
        {{"Warnings", 2},
         [](int p) { With(panelHandleTempHWarning, p, [] { BenamingenBrakeTemp(120, 80); }); }},
        {{"Warnings", 3}, [](int p) { With(cooltemphighpanel, p, BenamingenCoollantTemp); }},
        {{"Warnings", 4}, [](int p) { With(oiltemphighpanel, p, BenamingenOilTemp); }},
        {{"Warnings", 5}, [](int p) { With(oilpresspanel, p, BenamingenOilPress); }},
        {{"Warnings", kWarnBrakeSwitchPanel},
         [](int p) { With(ZQT480Vars.BrakeSwitchPanel, p, BenamingenBrakeSwitchPanel); }},
        {{"Warnings", kWarnCoverPanel},
         [](int p) { With(ZQT480Vars.CoverPanel, p, BenamingenCoverPanel); }},
        {{"popups", kComPanelNumber}, [](int p) { ApplyLanguageLabels({.panels = {p}}); }},
        {{"popups", kStatusPanelNumber}, [](int p) { ApplyLanguageLabels({.panels = {p}}); }},
    };
    return fillers;
}

// Print pages stay at their paper size, and the settings dialog at the size its file gives it;
// the pages of the report window and of the settings dialog are checked inside them.
bool Unscaled(const std::string& file, int number) {
    return (file == "vermb7" && (number == 1 || number == 2)) ||
           (file == "vermb4" && number == kSettingsPanel);
}
// The test skips these as panels of their own and reaches them through their window's tab control
// instead. In vermb7, panel 4 is the report window and gives false, while 5 and up are pages; in
// vermb4 all but the settings dialog are pages.
bool TabPage(const std::string& file, int number) {
    return (file == "vermb7" && number >= 5) || (file == "vermb4" && number != kSettingsPanel);
}

// The list comes from the panel files themselves, so a new panel is tested without a change here.
// A file without "panels", or a panel without a number, throws and so fails the test instead of
// being left out.
std::vector<std::pair<std::string, int>> AllPanels() {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& e : fsys::directory_iterator(BENCH_SOURCE_DIR "/res/panels")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        const nlohmann::json j = nlohmann::json::parse(in);
        for (const auto& p : j.at("panels"))
            out.emplace_back(e.path().stem().string(), p.at("number").get<int>());
    }
    // A directory is read in no fixed order. Sorting by file and then number makes the runs, and
    // their failure lists, comparable.
    std::sort(out.begin(), out.end());
    return out;
}

using Case = std::tuple<const char*, QSize>;

// Each case works in a temporary program folder with its own configuration, so the files in the
// source tree stay as they are. The program folder, display limits, language choice and panel
// scale are shared by the whole process, which is why TearDown puts each of them back.
class PanelLayout : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/layout-test-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        folder_ = dir;
        // Without the recursive option this copies the files directly in the folder, but no
        // subfolders.
        fsys::copy(BENCH_SOURCE_DIR "/res/lbs", folder_ + "/lbs");
        std::ifstream in(BENCH_SOURCE_DIR "/res/tolv.bck", std::ios::binary);
        std::string cfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string english = "lbs\\Engels.lbs";
        // The replacement below needs a position that was found: replace with npos would throw.
        // The assertion says plainly that the delivered configuration no longer names this
        // language file.
        ASSERT_NE(cfg.find(english), std::string::npos);
        // For "Duits" the first lbs\Engels.lbs becomes lbs\Duits.lbs. The names differ in length,
        // which the string replacement takes care of.
        cfg.replace(cfg.find(english), english.size(),
                    std::string("lbs\\") + std::get<0>(GetParam()) + ".lbs");
        // Binary mode on both reading and writing keeps the line endings as delivered. The stream
        // is a temporary, so the file is closed at the end of this statement, before the language
        // setting is read.
        std::ofstream(folder_ + "/tolv.cfg", std::ios::binary) << cfg;
        oldFolder_ = fs::programFolder();
        fs::setProgramFolder(folder_);
        // This has to follow the new program folder and the written tolv.cfg, or the case would
        // run in another language than its name says.
        ReadLanguageSett();
        RegisterTestReportCallbacks();
        ui::setPanelFolder(BENCH_SOURCE_DIR "/res/panels");
        ui::qt::Metrics& m = ui::qt::metrics();
        oldW_ = m.maxW;
        oldH_ = m.maxH;
    }
    void TearDown() override {
        // The panels go first, and Qt gets a moment to handle what closing them queued, while the
        // folder and display limits they were shown with still hold.
        ui::discardEverything();
        ui::qt::processEvents(10);
        ui::qt::Metrics& m = ui::qt::metrics();
        m.maxW = oldW_;
        m.maxH = oldH_;
        fs::setProgramFolder(oldFolder_);
        ResetLanguageChoice();
        myPanel.Scale = 1.0;
        // With an error code, remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fsys::remove_all(folder_, ec);
    }
    std::string folder_, oldFolder_;
    int oldW_ = 0, oldH_ = 0;
};

// Each panel goes through the same steps: load, label, scale, show, measure, discard. Labelling
// has to come before measuring, because the length of the texts differs by language, and the sizes
// are read only after Qt has laid the panel out.
TEST_P(PanelLayout, TextsKeepClearOfEachOtherAndOfThePanelsEdges) {
    const QSize screen = std::get<1>(GetParam());
    ui::qt::Metrics& m = ui::qt::metrics();
    m.maxW = screen.width();
    m.maxH = screen.height();
    // The scale start-up takes from the main panel's height (1000) and the display's less 40.
    const double scale = (screen.height() - 40) / 1000.0;
    const auto panels = AllPanels();
    // Without a lower limit, an empty or wrong folder would let the test pass with nothing
    // checked.
    EXPECT_GT(panels.size(), 25u);
    for (const auto& [file, number] : panels) {
        if (TabPage(file, number)) continue;
        const std::string where = file + " panel " + std::to_string(number);
        const int p = ui::loadPanel(0, file + ".uir", number);
        // A panel that does not load ends the whole case, so the panels after it are not tried.
        // The EXPECT checks further on let the loop continue.
        ASSERT_GT(p, 0) << where << ": " << ui::lastError();
        if (auto f = Fillers().find({file, number}); f != Fillers().end()) f->second(p);
        if (number == kMainPanel && file == "vermb1") {
            // As start-up fits it: the height less 40 decides, the width keeps the aspect ratio.
            int h0 = 0, w0 = 0;
            // Both sizes are read before either is set, as the ratio needs the original pair.
            ui::getPanelAttribute(p, ui::ATTR_HEIGHT, h0);
            ui::getPanelAttribute(p, ui::ATTR_WIDTH, w0);
            // Switched on before the sizes change, so that the controls scale along with the
            // panel.
            ui::setPanelAttribute(p, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
            ui::setPanelAttribute(p, ui::ATTR_HEIGHT, screen.height() - 40);
            // Multiplying before dividing keeps the whole-number arithmetic exact enough. On a 768
            // high display the height is 728; a panel 1400 wide and 1000 high becomes 728 * 1400 /
            // 1000 = 1019 wide, where dividing first would give 728.
            ui::setPanelAttribute(p, ui::ATTR_WIDTH, (screen.height() - 40) * w0 / h0);
        } else if (!Unscaled(file, number)) {
            // ResizePanel takes no factor, so it is handed over in this global: 0.728 on a 768
            // high display, 0.984 on 1024 and 1.04 on 1080, where panels grow.
            myPanel.Scale = scale;
            ResizePanel(p, 1);
        }
        ui::displayPanel(p);
        // Showing a panel only queues part of Qt's work. The events are handled and the screen
        // refreshed first, so that the measured rectangles are the final ones.
        ui::qt::processEvents(20);
        ui::qt::refreshNow();
        ExpectClear(p, where);
        ExpectCaptionsFit(p, where);
        // Goes through a window's tab pages, bringing each to the front before it is measured.
        // Each page is checked against its own edges, not the window's. Pages count from 0 in the
        // calls and from 1 in the failure text.
        const auto pages = [&](int tab, int count) {
            for (int page = 0; page < count; ++page) {
                int handle = 0;
                ui::getPanelHandleFromTabPage(p, tab, page, handle);
                ui::setCtrlVal(p, tab, page);
                ui::qt::processEvents(5);
                ui::qt::refreshNow();
                ExpectClear(handle, where + " page " + std::to_string(page + 1));
            }
        };
        if (file == "vermb7" && number == kReportPanel) pages(kRepTab, 3);
        // The pump block of the report's graph page and of its first printed page, hidden
        // unless a pump test is reported, in each bench set-up.
        const auto pumpBlock = [&](int panel, const std::vector<int>& shown, const char* setUp) {
            // Shows one set-up's controls among those already visible, checks them together, and
            // hides them again. The hiding matters: the next set-up may use the same place, and
            // what stayed visible would be reported as overlapping. A failed check inside
            // ExpectClear returns from that function alone, so the controls are hidden even then.
            for (int c : shown)
                ui::setCtrlAttribute(panel, c, ui::ATTR_VISIBLE, 1);
            ui::qt::processEvents(5);
            ui::qt::refreshNow();
            ExpectClear(panel, where + " pump block, " + setUp);
            for (int c : shown)
                ui::setCtrlAttribute(panel, c, ui::ATTR_VISIBLE, 0);
        };
        if (file == "vermb7" && number == kReportPanel) {
            int graphPage = 0;
            ui::getPanelHandleFromTabPage(p, kRepTab, 0, graphPage);
            // The walk through the pages ended on the last one, so the graph page is brought to
            // the front again.
            ui::setCtrlVal(p, kRepTab, 0);
            pumpBlock(graphPage,
                      {kTab1HydrTestFlow, kTab1HydrTestDruk, kTab1HydrTestOlieT, kTab1HydrOilType,
                       kTab1HydrEfficiency, kTab1PointSelector, kTab1PressureTable},
                      "pump bench");
            // The pressure table belongs to both set-ups. It is listed again because the call
            // before has hidden it.
            pumpBlock(graphPage,
                      {kTab1HydrMaxFlow, kTab1HydrMaxPress, kTab1HydrMaxTemp, kTab1PressureTable},
                      "alternative bench");
        }
        // A print page has no tabs, so the panel itself is checked. Its second set-up has no
        // pressure table, unlike that of the graph page.
        if (file == "vermb7" && number == kPrintPage1Panel) {
            pumpBlock(p,
                      {kPrn1HydrEfficiency, kPrn1HydrTestFlow, kPrn1HydrTestDruk,
                       kPrn1HydrTestOlieT, kPrn1HydrOilType, kPrn1PressureTable},
                      "pump bench");
            pumpBlock(p, {kPrn1HydrMaxFlow, kPrn1HydrMaxPress, kPrn1HydrMaxTemp},
                      "alternative bench");
        }
        if (file == "vermb4" && number == kSettingsPanel) pages(kSettTab, 7);
        // Discarded before the next one loads, so that a single test panel is open at a time.
        ui::discardPanel(p);
        ui::qt::processEvents(5);
    }
}

// The test library wants unique names made of letters, digits and underscores, for example
// Neder_768. The height alone tells the displays apart, so a further display with a height already
// in the list needs its width in the name too.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(std::get<0>(info.param)) + "_" +
           std::to_string(std::get<1>(info.param).height());
}

// Four languages on three displays give twelve cases, and each goes through all the panels.
INSTANTIATE_TEST_SUITE_P(LanguagesAndDisplays, PanelLayout,
                         ::testing::Combine(::testing::Values("Neder", "Engels", "Frans", "Duits"),
                                            ::testing::Values(QSize(1024, 768), QSize(1280, 1024),
                                                              QSize(1920, 1080))),
                         CaseName);

} // namespace
