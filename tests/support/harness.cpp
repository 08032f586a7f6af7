// The shared test harness.

#include "support/harness.h"

#include "platform/files/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <unistd.h>

namespace testsupport {

// Splits at LF and drops one CR before it, so "a\r\n\r\nb\n" gives "a", "" and "b". A final line
// end adds no extra empty line, and an empty text gives no lines at all.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The empty() test must come first, because back() on an empty string is undefined. A CR
        // inside the line stays.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

namespace stdfs = std::filesystem;

// ---- LoopThread ----

LoopThread::LoopThread() {
    // The constructor returns only after the new thread has published its loop id, so run() and
    // the destructor have a loop to post to. The id has to be asked for inside the thread, and
    // before runUserInterface(), which does not return until the loop ends.
    std::promise<int> started;
    auto id = started.get_future();
    thread_ = std::thread([&started] {
        started.set_value(ui::currentLoopId());
        ui::runUserInterface();
    });
    loopId_ = id.get();
}

LoopThread::~LoopThread() {
    // The quit request is posted so that it executes in the loop's own thread rather than in the
    // caller's. The join must follow it: destroying a std::thread that is still joinable
    // terminates the process.
    ui::loop::postCall(loopId_, [] { ui::quitUserInterface(0); });
    thread_.join();
}

void LoopThread::run(std::function<void()> fn) {
    // The posted lambda shares ownership of the promise, because run() may return before fn has
    // finished. A shared_ptr also keeps the lambda copyable, which a captured std::promise would
    // not. Whatever fn captures by reference must likewise outlive a late execution.
    auto finished = std::make_shared<std::promise<void>>();
    auto done = finished->get_future();
    ui::loop::postCall(loopId_, [fn = std::move(fn), finished] {
        fn();
        finished->set_value();
    });
    // The thread that drives the virtual clock must not block on the future: if fn waited for
    // virtual time, nobody would be left to advance it. Other threads can simply wait.
    if (clk::isDrivingThread())
        clk::settle(); // returns early only when fn waits for virtual time
    else
        done.wait();
}

// ---- UiTest ----

void UiTest::SetUp() {
    char cwd[4096];
    // Remembered before the chdir below, so that TearDown can go back; "." stands in when getcwd
    // fails.
    oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
    std::string tmpl = (stdfs::temp_directory_path() / "benchtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, hence the writable string, and returns
    // null on failure.
    const char* dir = mkdtemp(tmpl.data());
    ASSERT_NE(dir, nullptr);
    folder_ = dir;
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_SOURCE_DIR) / "res", folder_,
                stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing, ec);
    // A failed ASSERT leaves SetUp at once, but GoogleTest still calls TearDown, which therefore
    // has to cope with members that were never filled.
    ASSERT_FALSE(ec) << "copying res/: " << ec.message();
    stdfs::create_directories(stdfs::path(folder_) / "panels");
    ASSERT_EQ(chdir(folder_.c_str()), 0);
    // The temporary folder is the program folder: every relative path resolves against it.
    oldProgramFolder_ = fs::programFolder();
    fs::setProgramFolder(folder_);
    ui::setPanelFolder(folder_ + "/panels");
    // The fixture keeps its own reference, through which tests queue popup answers and later read
    // the recorded popups and prints.
    fe_ = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(fe_);
    clk::useVirtualClock();
}

void UiTest::TearDown() {
    // The user interface is emptied while the virtual clock and the scripted front end are still
    // installed; only then are those two taken away.
    ui::discardEverything();
    clk::useRealClock();
    ui::setFrontEnd(nullptr);
    if (!oldProgramFolder_.empty()) fs::setProgramFolder(oldProgramFolder_);
    // Leaves the temporary folder before it is deleted below.
    if (!oldCwd_.empty() && chdir(oldCwd_.c_str()) != 0)
        ADD_FAILURE() << "cannot return to " << oldCwd_;
    // BENCH_KEEP_TEST_FOLDER=1 keeps the program folder, to look at what a test printed or wrote.
    if (std::getenv("BENCH_KEEP_TEST_FOLDER") != nullptr) {
        std::fprintf(stderr, "kept %s\n", folder_.c_str());
        // Everything global has been restored by now, so keeping the folder skips nothing but the
        // deletion.
        return;
    }
    std::error_code ec;
    // The error code is ignored: leftovers do not fail a test. The name is empty when SetUp could
    // not create the folder.
    if (!folder_.empty()) stdfs::remove_all(folder_, ec);
}

void UiTest::install(const std::string& source, const std::string& relativeDest) {
    std::error_code ec;
    stdfs::path dest = stdfs::path(folder_) / relativeDest;
    // For a folder, its contents land directly in dest: installing "x/res" as "data" turns
    // x/res/a.txt into data/a.txt. A relative source resolves against the program folder, which
    // SetUp made the current directory.
    if (stdfs::is_directory(source)) {
        stdfs::create_directories(dest, ec);
        stdfs::copy(source, dest,
                    stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing, ec);
    } else {
        stdfs::create_directories(dest.parent_path(), ec);
        stdfs::copy_file(source, dest, stdfs::copy_options::overwrite_existing, ec);
    }
    ASSERT_FALSE(ec) << "installing " << source << ": " << ec.message();
}

void UiTest::writeFile(const std::string& relative, const std::string& contents) {
    // The name must be relative, since joining an absolute path with operator/ would discard
    // folder_.
    stdfs::path p = stdfs::path(folder_) / relative;
    std::error_code ec;
    stdfs::create_directories(p.parent_path(), ec);
    // Binary mode writes line ends exactly as given; an existing file is replaced.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << contents;
    ASSERT_TRUE(out.good()) << "writing " << p;
}

// A file that cannot be opened reads as an empty string and reports no failure, so a test that
// cares must tell the two apart itself.
std::string UiTest::readFile(const std::string& relative) const {
    std::ifstream in(stdfs::path(folder_) / relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Common end of the operator helpers. The input call has already been made when its result arrives
// here as rc. A negative rc records a non-fatal failure, and the loops are settled in either case,
// so the helper returns after the callbacks have had their turn.
void UiTest::done(int rc, const char* what, int panel, int ctrl) {
    if (rc < 0)
        ADD_FAILURE() << what << " on panel " << panel << ", control " << ctrl
                      << " refused: " << ui::errorString(rc);
    settle();
}

void UiTest::press(int panel, int ctrl) {
    done(ui::input::commit(panel, ctrl), "press", panel, ctrl);
}
void UiTest::commit(int panel, int ctrl, double value) {
    done(ui::input::commitValue(panel, ctrl, value), "commit", panel, ctrl);
}
void UiTest::commit(int panel, int ctrl, const std::string& text) {
    done(ui::input::commitValue(panel, ctrl, text), "commit", panel, ctrl);
}
void UiTest::change(int panel, int ctrl, double value) {
    done(ui::input::changeValue(panel, ctrl, value), "change", panel, ctrl);
}
void UiTest::pick(int panel, int ctrl, int index) {
    done(ui::input::pickIndex(panel, ctrl, index), "pick", panel, ctrl);
}
void UiTest::editCell(int panel, int ctrl, ui::Cell cell, double value) {
    done(ui::input::commitTableCell(panel, ctrl, cell, value), "cell edit", panel, ctrl);
}
void UiTest::editCell(int panel, int ctrl, ui::Cell cell, const std::string& text) {
    done(ui::input::commitTableCell(panel, ctrl, cell, text), "cell edit", panel, ctrl);
}
void UiTest::click(int panel, int ctrl, int x, int y) {
    done(ui::input::leftClick(panel, ctrl, x, y), "left click", panel, ctrl);
}
void UiTest::rightClick(int panel, int ctrl, int x, int y) {
    done(ui::input::rightClick(panel, ctrl, x, y), "right click", panel, ctrl);
}
void UiTest::key(int panel, int k) {
    // A key press names no control, so 0 fills that place in the failure message.
    done(ui::input::keyPress(panel, k), "key press", panel, 0);
}
void UiTest::keys(int panel, const std::string& text) {
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 is sent as 233, not -23.
    // Each press settles before the next one, and a multi-byte character goes out as several
    // presses.
    for (unsigned char ch : text)
        key(panel, ch);
}
void UiTest::pickMenu(int menuBar, int item) {
    done(ui::input::pickMenuItem(menuBar, item), "menu pick", menuBar, item);
}
void UiTest::closeBox(int panel) {
    done(ui::input::closePanel(panel), "close box", panel, 0);
}
void UiTest::resize(int panel, int width, int height) {
    done(ui::input::resizePanel(panel, width, height), "resize", panel, 0);
}
void UiTest::placeCursor(int panel, int graph, int cursor, double x, double y) {
    done(ui::input::moveGraphCursor(panel, graph, cursor, x, y), "cursor", panel, graph);
}
void UiTest::pickTab(int panel, int tab, int index) {
    done(ui::input::pickTabPage(panel, tab, index), "tab pick", panel, tab);
}

// The readers use EXPECT because ASSERT cannot be used in a function that returns a value. After a
// refusal the test goes on, already marked as failed, with whatever v holds, 0 unless the call
// changed it.
double UiTest::num(int panel, int ctrl) {
    double v = 0;
    int rc = ui::getCtrlVal(panel, ctrl, v);
    EXPECT_GE(rc, 0) << "value of panel " << panel << ", control " << ctrl << ": "
                     << ui::errorString(rc);
    return v;
}

std::string UiTest::text(int panel, int ctrl) {
    std::string v;
    int rc = ui::getCtrlVal(panel, ctrl, v);
    EXPECT_GE(rc, 0) << "text of panel " << panel << ", control " << ctrl << ": "
                     << ui::errorString(rc);
    return v;
}

int UiTest::attr(int panel, int ctrl, int attribute) {
    // The type of v selects the getCtrlAttribute overload: int here, double in attrNum, string in
    // attrText. The helper called must therefore match the attribute's type.
    int v = 0;
    int rc = ui::getCtrlAttribute(panel, ctrl, attribute, v);
    EXPECT_GE(rc, 0) << "attribute " << attribute << " of panel " << panel << ", control " << ctrl
                     << ": " << ui::errorString(rc);
    return v;
}

double UiTest::attrNum(int panel, int ctrl, int attribute) {
    double v = 0;
    int rc = ui::getCtrlAttribute(panel, ctrl, attribute, v);
    EXPECT_GE(rc, 0) << "attribute " << attribute << ": " << ui::errorString(rc);
    return v;
}

std::string UiTest::attrText(int panel, int ctrl, int attribute) {
    std::string v;
    int rc = ui::getCtrlAttribute(panel, ctrl, attribute, v);
    EXPECT_GE(rc, 0) << "attribute " << attribute << ": " << ui::errorString(rc);
    return v;
}

int UiTest::panelAttr(int panel, int attribute) {
    int v = 0;
    int rc = ui::getPanelAttribute(panel, attribute, v);
    EXPECT_GE(rc, 0) << "panel attribute " << attribute << ": " << ui::errorString(rc);
    return v;
}

std::string UiTest::title(int panel) {
    std::string t;
    EXPECT_GE(ui::getPanelAttribute(panel, ui::ATTR_TITLE, t), 0);
    return t;
}

bool UiTest::shown(int panel) {
    // No result code is checked here, unlike in the readers around it.
    return ui::read::panel(panel).shown;
}

std::vector<double> UiTest::trace(int panel, int chart, int tr) {
    std::vector<double> pts;
    int rc = ui::getStripChartPoints(panel, chart, tr, pts);
    EXPECT_GE(rc, 0) << "trace " << tr << ": " << ui::errorString(rc);
    return pts;
}

int UiTest::menuAttr(int menuBar, int id, int attribute) {
    int v = 0;
    int rc = ui::getMenuBarAttribute(menuBar, id, attribute, v);
    EXPECT_GE(rc, 0) << "menu attribute " << attribute << " of " << id << ": "
                     << ui::errorString(rc);
    return v;
}

} // namespace testsupport
