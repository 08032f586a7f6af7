/*
 * Keeps one mutex-guarded log of the events that the control, panel and menu callbacks receive, so
 * a test can compare it with what it provoked. Each callback passes through record(), which logs
 * first and then runs the action set with onEvent(). SetUp registers the callbacks before a test
 * calls load(), and clears the log and the action.
 */
#include "fixture.h"

namespace uitest {

namespace {

std::mutex seenMutex;
std::vector<Seen> seenLog;
std::function<void(const Seen&)> action;

void record(const Seen& s) {
    std::function<void(const Seen&)> act;
    {
        std::lock_guard lk(seenMutex);
        seenLog.push_back(s);
        act = action;
    }
    // Runs with the mutex released: an action may call seen() or trigger another callback, and a
    // second lock of this std::mutex by the same thread would be undefined.
    if (act) act(s);
}

int ctrlCb(int panel, int ctrl, int event, void*, int d1, int d2) {
    record({Seen::Ctrl, panel, ctrl, event, d1, d2, std::this_thread::get_id(), clk::timer()});
    return 0;
}

int panelCb(int panel, int event, void*, int d1, int d2) {
    record({Seen::Panel, panel, 0, event, d1, d2, std::this_thread::get_id(), clk::timer()});
    return 0;
}

int menuCb(int bar, int item, void*, int panel) {
    record({Seen::Menu, bar, item, 0, panel, 0, std::this_thread::get_id(), clk::timer()});
    return 0;
}

} // namespace

std::vector<Seen> seen() {
    std::lock_guard lk(seenMutex);
    return seenLog;
}

void clearSeen() {
    std::lock_guard lk(seenMutex);
    seenLog.clear();
}

void onEvent(std::function<void(const Seen&)> a) {
    std::lock_guard lk(seenMutex);
    action = std::move(a);
}

std::vector<Seen> seenOf(int event, Seen::Kind kind) {
    std::vector<Seen> v;
    for (const Seen& s : seen())
        if (s.kind == kind && (kind == Seen::Menu || s.event == event)) v.push_back(s);
    return v;
}

void ModelTest::SetUp() {
    UiTest::SetUp();
    install(std::string(BENCH_SOURCE_DIR) + "/tests/platform/ui/panels/uitest.json",
            "panels/uitest.json");
    ui::registerCallback("CTRL_CB", &ctrlCb);
    ui::registerCallback("TIMER_CB", &ctrlCb);
    ui::registerCallback("PANEL_CB", &panelCb);
    ui::registerCallback("MENU_CB", &menuCb);
    clearSeen();
    onEvent(nullptr);
}

void ModelTest::TearDown() {
    // Dropped first, because the action may hold references to locals of the finished test.
    onEvent(nullptr);
    UiTest::TearDown();
    clearSeen();
}

int ModelTest::load(int number, int parent) {
    int p = ui::loadPanel(parent, kFile, number);
    EXPECT_GT(p, 0) << ui::lastError();
    return p;
}

} // namespace uitest
