// The main menu and the curve print on the real (Qt) screen, drawn offscreen: the printed curve
// as a PDF, the menus' keyboard mnemonics, and Esc on a dialog.

#include "bench/BenchState.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/MainMenu.h"
#include "bench/Modules.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtgui.h"
#include "platform/qt/qtui.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

namespace stdfs = std::filesystem;

// A command's standard output, through a file beside the test's own.
std::string output(const std::string& command, const std::string& file) {
    // The shell redirect puts the output in `file`, which is then read back. A non-zero exit
    // status gives an empty string, so a caller searching the text fails on its first expected
    // word.
    if (std::system((command + " > '" + file + "' 2>/dev/null").c_str()) != 0) return "";
    std::string text;
    fs::readAll(file, text);
    return text;
}

// Runs both event queues until `done` holds or `ms` milliseconds have passed. The condition is
// tested before the deadline, so one that already holds returns true without handling any event.
bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ui::qt::processEvents(10);
        ui::processSystemEvents();
    }
    return true;
}

// Finds the top-level window whose drawing area carries this panel handle. It gives null while
// there is no such window, so callers poll it through `waitFor`.
ui::qt::PanelWindow* windowOf(int panel) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pw = dynamic_cast<ui::qt::PanelWindow*>(w); pw && pw->area()->handle() == panel)
            return pw;
    return nullptr;
}

// The installed panels in a program folder of their own.
class MenusOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
        std::string tmpl = (stdfs::temp_directory_path() / "menusqt-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        std::error_code ec;
        stdfs::copy(stdfs::path(BENCH_SOURCE_DIR) / "res", folder_, stdfs::copy_options::recursive,
                    ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        fs::setProgramFolder(folder_);
        ui::setPanelFolder(folder_ + "/panels");
        RegisterBenchCallbacks(); // as start-up binds them before its panels load
    }
    void TearDown() override {
        ui::qt::setPrintToPdf("");
        ui::discardEverything();
        ResetBenchState(); // the modules' handles of the discarded panels
        ui::qt::processEvents(0);
        if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE();
        std::error_code ec;
        stdfs::remove_all(folder_, ec);
    }
    std::string folder_, oldCwd_;
};

// Printed through the print dialog (accepted here as the operator would), the curve comes out
// with its axes' titles, the engine identification and the date.
TEST_F(MenusOnScreen, PrintedCurveCarriesItsAxesTheEngineAndTheDate) {
    if (std::system("command -v pdftotext > /dev/null") != 0)
        GTEST_SKIP() << "pdftotext not installed";
    plotgraphpanl = ui::loadPanel(0, "vermb1.uir", 4);
    ASSERT_GT(plotgraphpanl, 0);
    // The operator names the engine in the engine identification.
    SetEngineName(0, kMenuEngineName, nullptr, 0);
    // `SetEngineName` leaves its panel's handle in this global. The commit on OK below closes the
    // panel and sets the handle back to 0.
    ASSERT_GT(panelHandleMotorGeg, 0);
    ui::setCtrlVal(panelHandleMotorGeg, kEngineLine1, "Engine: Bench test unit 1.6 16V");
    ui::setCtrlVal(panelHandleMotorGeg, kEngineLine2, "Customer: Workshop 7");
    ExitMotorBenamingen(panelHandleMotorGeg, kEngineOk, ui::EVENT_COMMIT, nullptr, 0, 0);
    ASSERT_EQ(panelHandleMotorGeg, 0);
    const std::string pdf = folder_ + "/curve.pdf";
    ui::qt::setPrintToPdf(pdf);
    // The print dialog and any message are answered as they come; their kinds are noted.
    std::vector<std::string> dialogs;
    // `PrintPwrCurve` does not return until its dialog is answered, so the answer must come from a
    // timer firing inside the dialog's own event loop. It repeats every 20 ms to catch a message
    // that follows the print dialog.
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // A message box is a `QDialog` too, so this cast tells them apart: a box is noted by
            // its text, anything else as the print dialog.
            auto* box = qobject_cast<QMessageBox*>(d);
            dialogs.push_back(box ? box->text().toStdString() : "print dialog");
            d->accept();
        }
    });
    accept.start(20);
    PrintPwrCurve(0, 52, ui::EVENT_COMMIT, nullptr, 0, 0);
    // Exactly one entry means that a successful print shows no message afterwards.
    EXPECT_EQ(dialogs, std::vector<std::string>{"print dialog"});
    // A print that cannot come out is told, not passed over.
    dialogs.clear();
    // The folder does not exist, so this print must fail after its dialog is accepted. The first
    // PDF has another path and is still there to be read below.
    ui::qt::setPrintToPdf(folder_ + "/no-such-folder/curve.pdf");
    PrintPwrCurve(0, 52, ui::EVENT_COMMIT, nullptr, 0, 0);
    accept.stop();
    EXPECT_EQ(dialogs, (std::vector<std::string>{"print dialog", PrintFailedText}));
    const std::string text = output("pdftotext '" + pdf + "' -", folder_ + "/curve.txt");
    for (const char* expected :
         {"rpm", "Nm", "kW", "Engine: Bench test unit 1.6 16V", "Customer: Workshop 7"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in:\n" << text;
    std::string stamp;
    // Control 6 holds the printed date and time: 10 characters of date, 2 blanks and 8 of time
    // make 20. Only the date is looked for in the PDF, so the spacing before the time does not
    // matter.
    ui::getCtrlVal(plotgraphpanl, 6, stamp);
    EXPECT_EQ(stamp.size(), 20u);
    EXPECT_NE(text.find(stamp.substr(0, 10)), std::string::npos) << stamp;
}

TEST(Mnemonics, EachNameOfALevelGetsALetterOfItsOwn) {
    struct Case {
        std::vector<std::string> names;
        std::vector<QString> shown;
    };
    // Each name takes its first letter or digit not yet used on the level, ignoring case. "Print"
    // takes P, so "Program" falls to r, and "Pr" finds both gone. The last row's names are
    // single-byte text: \xC4 and \xE4 are one letter in two cases, so the second name moves on to
    // h.
    const Case cases[] = {
        {{"Program", "Settings", "View", "Test programs", "Extra"},
         {"&Program", "&Settings", "&View", "&Test programs", "&Extra"}},
        {{"Print", "Program", "Pr"}, {"&Print", "P&rogram", "Pr"}}, // nothing left for the last
        {{"R&D", "Rolls"}, {"&R&&D", "R&olls"}},                    // a literal '&' stays one
        {{"1 bar", "- x"}, {"&1 bar", "- &x"}},
        {{"\xC4nderung", "\xE4hnlich"},
         {QString::fromUtf8("&\xC3\x84nderung"), QString::fromUtf8("\xC3\xA4&hnlich")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::qt::withMnemonics(c.names), c.shown) << c.names.front();
}

// The main window's menus, as drawn, can be worked from the keyboard.
TEST_F(MenusOnScreen, TheMainMenuBarHasMnemonicsOnEveryLevel) {
    vermbpanl = ui::loadPanel(0, "vermb1.uir", 11);
    ASSERT_GT(vermbpanl, 0);
    MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", 3);
    ASSERT_GT(MainMenuBarHandle, 0);
    ui::displayPanel(vermbpanl);
    ui::qt::PanelWindow* window = nullptr;
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(vermbpanl)) != nullptr; }));
    QMenuBar* bar = nullptr;
    ASSERT_TRUE(waitFor([&] { return (bar = window->findChild<QMenuBar*>()) != nullptr; }));
    // A `std::function` lets the lambda call itself for submenus. `keys` is new in each call, so a
    // letter must be unique within its level but may recur in a submenu.
    std::function<void(const QList<QAction*>&)> check = [&](const QList<QAction*>& actions) {
        std::set<QChar> keys;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QString t = a->text();
            const qsizetype at = t.indexOf(QRegularExpression("&[^&]"));
            // A failed assertion here leaves only this call of the lambda; the levels above carry
            // on with their remaining items.
            ASSERT_GE(at, 0) << t.toStdString();
            EXPECT_TRUE(keys.insert(t[at + 1].toLower()).second) << t.toStdString();
            if (a->menu()) check(a->menu()->actions());
        }
    };
    check(bar->actions());
}

int quitPresses = 0;
int CountQuit(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) ++quitPresses;
    return 0;
}

// Esc closes a dialog as its close box does, and never the main window.
TEST_F(MenusOnScreen, EscClosesADialogButNotTheMainWindow) {
    quitPresses = 0;
    // The counter stands in for the real quit callback, so a wrong Esc is counted instead of
    // ending the program. The former callback is put back at the end for later tests.
    const ui::CtrlCallback before = ui::findCtrlCallback("ExitVermbank");
    ui::registerCallback("ExitVermbank", CountQuit);
    vermbpanl = ui::loadPanel(0, "vermb1.uir", 11);
    MainMenuBarHandle = ui::loadMenuBar(vermbpanl, "vermb1.uir", 3);
    ui::displayPanel(vermbpanl);
    RUNTIME_ENG(MainMenuBarHandle, kMenuHourMeter, nullptr, vermbpanl);
    // The handle is copied because the array entry becomes 0 once the dialog closes.
    const int dialog = Panel[PanelHourMeter];
    ASSERT_GT(dialog, 0);
    auto esc = [](int panel) {
        ui::qt::PanelWindow* w = nullptr;
        if (!waitFor([&] { return (w = windowOf(panel)) != nullptr && w->isVisible(); }))
            return false;
        // As with real typing, the key goes to the focused widget, but only if that widget belongs
        // to this window; otherwise the window itself gets it.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != w) target = w;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        return true;
    };
    ASSERT_TRUE(esc(dialog));
    EXPECT_TRUE(waitFor([] { return Panel[PanelHourMeter] == 0; }));
    ASSERT_TRUE(esc(vermbpanl));
    // The condition never holds, so this simply handles events for 200 ms, giving a delayed quit
    // time to show up before the count is checked.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(quitPresses, 0);
    EXPECT_TRUE(ui::read::panel(vermbpanl).valid);
    ui::registerCallback("ExitVermbank", before);
}

} // namespace
