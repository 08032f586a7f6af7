#pragma once
// Inside the panel model: the records behind the handles, the handle registry, the per-thread
// event loops and the helpers the API files share. Not for program code.
//
// Locks, in the only order they may nest: clock -> loop -> registry -> panel / menu bar.
// No callback and no front-end call runs with any of them held.

#include "platform/clock/clock.h"
#include "platform/ui/frontend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ui::detail {

class Loop;

struct TableData {
    read::TableState s; // valid unused
};

struct GraphData {
    read::GraphState s;
    int nextPlot = 1;
};

// One ring buffer per trace, preallocated to points-per-screen, so an append allocates nothing.
struct StripTrace {
    std::string label;
    int color = COLOR_RED;
    bool visible = true;
    std::vector<double> ring;
    std::size_t head = 0;  // next slot to write
    std::size_t count = 0; // points held
};
struct StripData {
    std::vector<StripTrace> traces;
    int pointsPerScreen = 100;
    std::uint64_t appended = 0;
    double yMin = 0, yMax = 100;
    int plotBgColor = COLOR_BLACK;
    void resize(int pointsPerScreen);
};

struct CanvasData {
    std::vector<read::CanvasCommand> commands;
    int penColor = COLOR_BLACK, fillColor = COLOR_WHITE, penWidth = 1;
};

struct Control {
    read::ControlState s; // everything the front end sees
    // Geometry kept in doubles so repeated scaling does not drift.
    double fTop = 0, fLeft = 0, fWidth = 0, fHeight = 0;
    bool labelCentred = false; // label left follows the control's centre
    bool labelExplicitTop = false, labelExplicitLeft = false; // placed by code
    int labelPos = 0;           // 0 above, 1 left, 2 right of the control, 3 inside (buttons)
    int labelW = 0, labelH = 0; // label text size as the front end measures it
    std::unique_ptr<TableData> table;
    std::unique_ptr<GraphData> graph;
    std::unique_ptr<StripData> strip;
    std::unique_ptr<CanvasData> canvas;
    std::string cbName;
    CtrlCallback cb = nullptr;
    void* cbData = nullptr;
    std::vector<std::vector<std::string>> ringDefaults; // tables: ring items per column
    std::vector<LanguageKey> langKeys; // as the panel file ties them, `ctrl` this control
    read::ControlState initial;        // as loaded: defaultPanel / defaultCtrlAttribute
    std::atomic<bool> dirty{false};

    Control() = default;
    Control(const Control&) = delete;
    std::unique_ptr<Control> clone() const;
    void syncGeometry(); // ints of s from the doubles, label placement
};

struct Panel {
    std::mutex m;
    read::PanelState s;
    double fTop = 0, fLeft = 0, fWidth = 0, fHeight = 0;
    std::vector<std::unique_ptr<Control>> byId; // index = control number
    std::shared_ptr<Loop> loop;
    std::string cbName;
    std::string titleKey; // language key of the title, "" for none
    PanelCallback cb = nullptr;
    void* cbData = nullptr;
    bool alive = true;
    std::vector<int> children; // child panels and tab pages
    int mouseX = 0, mouseY = 0;
    bool leftDown = false, rightDown = false;
    std::atomic<bool> dirty{false};     // some control (or the panel) changed
    std::atomic<bool> selfDirty{false}; // the panel's own attributes changed

    Control* find(int ctrl) {
        return ctrl > 0 && ctrl < static_cast<int>(byId.size()) ? byId[ctrl].get() : nullptr;
    }
};

struct MenuCb {
    std::string name;
    MenuCallback fn = nullptr;
    void* data = nullptr;
};

struct MenuBar {
    std::mutex m;
    read::MenuBarState s;
    std::map<int, MenuCb> callbacks;   // by item id
    std::vector<LanguageKey> langKeys; // names of menus and items, in file order
    std::shared_ptr<Loop> loop;        // loop of the loading thread: used while detached
    bool alive = true;
};

// ---- registry ----
std::shared_ptr<Panel> findPanel(int handle); // nullptr unless loaded and alive
// The panel of a handle from the calling thread's small table of recent panels, which keeps it
// in memory: no registry lock and no count on its shared pointer, which were most of the cost
// of one write for a thread that writes a few dozen values into the same panels ten times a
// second. Handles are never reused, so an entry is right until its panel is discarded, which
// the caller learns from the panel's alive flag under its lock (and then forgets the entry).
// The pointer is valid until the thread's next call of either. nullptr for no such panel.
Panel* recentPanel(int handle);
void forgetRecentPanel(int handle);
std::shared_ptr<MenuBar> findMenuBar(int handle);
int newHandle();
void addPanel(const std::shared_ptr<Panel>& p);
void removePanel(int handle);
void addMenuBar(const std::shared_ptr<MenuBar>& b);
void removeMenuBar(int handle);
std::vector<std::shared_ptr<Panel>> allPanels();
std::vector<std::shared_ptr<MenuBar>> allMenuBars();

// ---- dirty marks ----
extern std::atomic<bool> anyDirty;
// Slow path, at most once per batch: remembers on the calling thread that the front end wants a
// nudge, given by flushDirtySignal() once the panel lock is released.
void signalDirty();
extern thread_local bool dirtySignalPending;
void flushDirtySignal();
inline void markDirty(Panel& p, Control& c) {
    ++c.s.version;
    ++p.s.version;
    c.dirty.store(true, std::memory_order_release);
    p.dirty.store(true, std::memory_order_release);
    if (!anyDirty.load(std::memory_order_relaxed)) signalDirty();
}
inline void markPanelDirty(Panel& p) {
    ++p.s.version;
    p.selfDirty.store(true, std::memory_order_release);
    p.dirty.store(true, std::memory_order_release);
    if (!anyDirty.load(std::memory_order_relaxed)) signalDirty();
}

// ---- front end ----
std::shared_ptr<FrontEnd> fe();

// ---- calling thread's last error ----
void setLastError(std::string message);

// ---- event loops ----
struct Event {
    enum Type { Ctrl, PanelEv, Menu, Call } type = Ctrl;
    int handle = 0; // panel, or menu bar
    int ctrl = 0;   // control, or menu item
    int event = 0;
    int data1 = 0, data2 = 0; // menu: data1 = panel
    std::function<void()> fn; // Call
};

class Loop : public clk::detail::Participant, public std::enable_shared_from_this<Loop> {
  public:
    explicit Loop(int id);
    ~Loop() override;
    int id() const { return id_; }

    void post(Event e); // from any thread
    // Timers: the loop's table is the authority on enabled and interval.
    void addTimer(int panel, int ctrl, double interval, bool enabled);
    void setTimer(int panel, int ctrl, double interval, bool enabled); // from any thread
    bool timerEnabled(int panel, int ctrl, double* interval);
    double timerNextTick(int panel, int ctrl); // -1 while disabled
    void removeTimers(int panel);              // panel discarded
    void removeTimer(int panel, int ctrl);

    int run();
    void quit(int code);
    int processPending(); // processSystemEvents
    double dispatchPending();
    int pendingCount();
    void threadExited();
    void setWakeHook(std::function<void()> f);
    void setRunHook(std::function<int()> run, std::function<void(int)> quit);

    // clk::detail::Participant
    double nextDeadline() override;
    bool hasWork(double t) override;
    void wake() override;
    void runPending() override;
    void clockSwitched() override;

  private:
    struct Timer {
        int panel = 0, ctrl = 0;
        double interval = 1.0;
        bool enabled = false;
        double base = 0; // deadline k is base + k * interval, k from 1
        long long k = 0; // ticks counted (or skipped) since base
        bool inTick = false;
        long long order = 0;
    };
    struct Target {
        Event::Type type;
        int handle, ctrl;
    };
    bool runOne(); // one event or one tick; false when none was due
    bool dispatchableLocked(std::size_t i) const;
    int findEventLocked() const; // index of the first dispatchable event, -1
    Timer* dueTimerLocked(double t);
    double nextDeadlineLocked() const;
    void deliver(const Event& e);
    void notifyWaiters(); // hook + clock, called without m_

    const int id_;
    const std::thread::id thread_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Event> queue_;
    std::map<std::pair<int, int>, Timer> timers_;
    long long timerOrder_ = 0;
    std::vector<Target> active_; // callbacks on this loop's stack
    int busy_ = 0;
    std::vector<std::pair<bool, int>> quitFlags_; // per nested run(): quit asked, its code
    bool alive_ = true;
    std::function<void()> wakeHook_;
    std::function<int()> runHook_;
    std::function<void(int)> quitHook_;
};

// The calling thread's loop, created on first use.
std::shared_ptr<Loop> currentLoop();
std::shared_ptr<Loop> findLoop(int id);

// ---- callback registry ----
CtrlCallback resolveCtrl(const std::string& name);
PanelCallback resolvePanel(const std::string& name);
MenuCallback resolveMenu(const std::string& name);
void warnUnbound(const std::string& name);

// ---- shared helpers ----
// Runs f(panel, control) under the panel's lock; ERR_INVALID_HANDLE / ERR_INVALID_CONTROL when
// either is missing. f returns the result code.
template <class F> int withCtrl(int panel, int ctrl, F&& f) {
    Panel* p = recentPanel(panel);
    if (!p) return ERR_INVALID_HANDLE;
    int rc;
    {
        std::unique_lock lk(p->m);
        if (!p->alive) {
            lk.unlock();
            forgetRecentPanel(panel);
            return ERR_INVALID_HANDLE;
        }
        Control* c = p->find(ctrl);
        if (!c) return ERR_INVALID_CONTROL;
        rc = f(*p, *c);
    }
    if (dirtySignalPending) flushDirtySignal();
    return rc;
}
template <class F> int withPanel(int panel, F&& f) {
    Panel* p = recentPanel(panel);
    if (!p) return ERR_INVALID_HANDLE;
    int rc;
    {
        std::unique_lock lk(p->m);
        if (!p->alive) {
            lk.unlock();
            forgetRecentPanel(panel);
            return ERR_INVALID_HANDLE;
        }
        rc = f(*p);
    }
    if (dirtySignalPending) flushDirtySignal();
    return rc;
}

long long truncToLL(double v);
bool isNumericKind(int kind);           // numeric, meter, gauge, slide, knob
bool isBinaryKind(int kind);            // LED, check box, radio, switch, toggle, command button
bool isTextKind(int kind);              // string, text message, password
bool isListKind(int kind);              // ring, list
void applyNumber(Control& c, double v); // set a numeric/binary value with its data type
std::string joinLines(const std::vector<std::string>& lines);
std::vector<std::string> splitLines(std::string_view text); // "" gives no line; CR LF accepted
// Makes the list item with this text value the current one; false where no item has it.
bool selectItemByText(read::ControlState& s, std::string_view text);

// Panel file loading (panelfile.cpp).
constexpr int kMaxCtrlNumber = 9999;
// A tab page the file asks for: a copy of panel `panelNumber` of the same file (0: empty page).
struct PageRef {
    int tabCtrl = 0;
    std::string label;
    int panelNumber = 0;
};
// Builds the panel `number` of `uirName` (no handle yet); nullptr with lastError set and *err
// the code.
std::shared_ptr<Panel> buildPanel(const std::string& uirName, int number,
                                  std::vector<PageRef>& pages, int* err);
int validateFile(const std::string& uirName);
// A new table row with the column types and ring items of the table.
std::vector<read::TableCell> newTableRow(const Control& table);
std::shared_ptr<MenuBar> buildMenuBar(const std::string& uirName, int number, int* err);
// A default control of a kind, as newCtrl makes it.
std::unique_ptr<Control> makeControl(int kind, int id);

// Panel geometry helpers (panels.cpp), panel lock held.
void scalePanelContents(Panel& p, double sx, double sy);

// Graph, strip-chart and bitmap helpers (graphs.cpp).
void fillShownRanges(read::GraphState& g);
std::string bitmapPath(int bitmap);
void clearBitmaps();
std::vector<double> tracePoints(const StripTrace& t);

// Menu helpers (menus.cpp), menu-bar lock held: the menu or item of an id, nullptr if none.
read::MenuItem* findItem(read::MenuBarState& s, int id, bool* inDimmedMenu = nullptr);
read::Menu* findMenu(read::MenuBarState& s, int id);

// Discard helpers (panels.cpp).
void discardPanelTree(int handle);

} // namespace ui::detail
