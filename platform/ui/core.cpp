// The handle registry, the callback registry, the front-end slot, error texts and the loop calls
// of the public API.

#include "platform/ui/model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace ui {

namespace detail {

namespace {

// The mutex guards every other member, and the functions here hold it just for the lookup or edit.
// Callers get shared_ptr copies, so a panel taken out of the map lives on while somebody still
// uses it.
struct Registry {
    std::mutex m;
    int next = 1;
    std::unordered_map<int, std::shared_ptr<Panel>> panels;
    // Panel handles in the order they were added, since the unordered map keeps none. It must hold
    // the same handles as the panel map.
    std::vector<int> order;
    std::unordered_map<int, std::shared_ptr<MenuBar>> bars;
};
Registry& reg() {
    static Registry r;
    return r;
}

// Each callback signature has its own map, so one name can be registered once per kind without
// clashing. One mutex covers the three maps and the warned set.
struct Callbacks {
    std::mutex m;
    std::map<std::string, CtrlCallback> ctrl;
    std::map<std::string, PanelCallback> panel;
    std::map<std::string, MenuCallback> menu;
    std::set<std::string> warned;
};
// A function-local static is built on first use, so callbacks can be registered from static
// initializers in other source files.
Callbacks& cbs() {
    static Callbacks c;
    return c;
}

std::mutex feMutex;
std::shared_ptr<FrontEnd>& feSlot() {
    static std::shared_ptr<FrontEnd> f;
    return f;
}

thread_local std::string tlsLastError;

} // namespace

std::atomic<bool> anyDirty{false};

std::shared_ptr<Panel> findPanel(int handle) {
    if (handle <= 0) return nullptr;
    Registry& r = reg();
    std::lock_guard lk(r.m);
    auto it = r.panels.find(handle);
    return it == r.panels.end() ? nullptr : it->second;
}

namespace {
// The calling thread's recent panels, one slot per handle modulo the size.
constexpr int kRecentPanels = 16;
thread_local std::shared_ptr<Panel> tlsRecent[kRecentPanels];
} // namespace

// Looks a panel up without the registry mutex when this thread used it recently. The slot's
// shared_ptr is what keeps the returned raw pointer good, so the pointer must not be kept across a
// lookup that can refill the slot: handles 3 and 19 share slot 3.
Panel* recentPanel(int handle) {
    if (handle <= 0) return nullptr;
    std::shared_ptr<Panel>& slot = tlsRecent[handle % kRecentPanels];
    // A failed lookup leaves the slot empty, so an unknown handle is searched for again each time.
    if (!slot || slot->s.handle != handle) slot = findPanel(handle);
    return slot.get();
}

// Drops just the calling thread's reference, and leaves the slot alone when another handle has
// taken it over.
void forgetRecentPanel(int handle) {
    if (handle <= 0) return;
    std::shared_ptr<Panel>& slot = tlsRecent[handle % kRecentPanels];
    if (slot && slot->s.handle == handle) slot.reset();
}

std::shared_ptr<MenuBar> findMenuBar(int handle) {
    if (handle <= 0) return nullptr;
    Registry& r = reg();
    std::lock_guard lk(r.m);
    auto it = r.bars.find(handle);
    return it == r.bars.end() ? nullptr : it->second;
}

int newHandle() {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    // Panels and menu bars share this registry's counter. It starts at 1 and never steps back,
    // which is why the finders can reject zero and negative handles without locking and why a
    // removed handle is not handed out again.
    return r.next++;
}

// The handle must be set in the panel beforehand and added once; a second add would list it twice
// in the order.
void addPanel(const std::shared_ptr<Panel>& p) {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    r.panels[p->s.handle] = p;
    r.order.push_back(p->s.handle);
}

void removePanel(int handle) {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    r.panels.erase(handle);
    std::erase(r.order, handle);
}

void addMenuBar(const std::shared_ptr<MenuBar>& b) {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    r.bars[b->s.handle] = b;
}

void removeMenuBar(int handle) {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    r.bars.erase(handle);
}

std::vector<std::shared_ptr<Panel>> allPanels() {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    std::vector<std::shared_ptr<Panel>> v;
    v.reserve(r.order.size());
    // Adding and removing change the map and the order under the same lock, so the subscript
    // always finds an existing entry here.
    for (int h : r.order)
        v.push_back(r.panels[h]);
    return v;
}

std::vector<std::shared_ptr<MenuBar>> allMenuBars() {
    Registry& r = reg();
    std::lock_guard lk(r.m);
    std::vector<std::shared_ptr<MenuBar>> v;
    for (auto& [h, b] : r.bars)
        v.push_back(b);
    // The map yields bars in no useful order; sorting by handle gives a stable one.
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a->s.handle < b->s.handle; });
    return v;
}

thread_local bool dirtySignalPending = false;

// Only the caller that turns the flag from false to true notes a pending signal; later changes
// return at once until the flag is cleared. The front end is not called from here, because the
// caller may still hold a model lock; flushDirtySignal() does that afterwards on the same thread.
void signalDirty() {
    if (anyDirty.exchange(true, std::memory_order_acq_rel)) return;
    dirtySignalPending = true;
}

void flushDirtySignal() {
    // Cleared before the call, so a signal raised during dirtyPending() is not wiped out.
    dirtySignalPending = false;
    if (auto f = fe()) f->dirtyPending();
}

// Returns a copy, so the front end is called with the mutex released and stays alive even if
// another thread replaces it meanwhile.
std::shared_ptr<FrontEnd> fe() {
    std::lock_guard lk(feMutex);
    return feSlot();
}

void setLastError(std::string message) {
    std::fprintf(stderr, "ui: %s\n", message.c_str());
    // The move comes after the print, which still needs the text.
    tlsLastError = std::move(message);
}

CtrlCallback resolveCtrl(const std::string& name) {
    std::lock_guard lk(cbs().m);
    auto it = cbs().ctrl.find(name);
    return it == cbs().ctrl.end() ? nullptr : it->second;
}
PanelCallback resolvePanel(const std::string& name) {
    std::lock_guard lk(cbs().m);
    auto it = cbs().panel.find(name);
    return it == cbs().panel.end() ? nullptr : it->second;
}
MenuCallback resolveMenu(const std::string& name) {
    std::lock_guard lk(cbs().m);
    auto it = cbs().menu.find(name);
    return it == cbs().menu.end() ? nullptr : it->second;
}

void warnUnbound(const std::string& name) {
    {
        std::lock_guard lk(cbs().m);
        // insert() reports whether the name is new, so each name is reported once per process,
        // however many events are dropped.
        if (!cbs().warned.insert(name).second) return;
    }
    std::fprintf(stderr, "ui: callback \"%s\" is not registered; its events are dropped\n",
                 name.c_str());
}

long long truncToLL(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<long long>::min());
    // The largest long long, 2^63 - 1, has no exact double and rounds up to 2^63. The test below
    // therefore needs >=, as casting 2^63 itself would be undefined behaviour.
    constexpr double hi = static_cast<double>(std::numeric_limits<long long>::max());
    if (v <= lo) return std::numeric_limits<long long>::min();
    if (v >= hi) return std::numeric_limits<long long>::max();
    return static_cast<long long>(v); // truncates toward zero
}

bool isNumericKind(int k) {
    return k == KIND_NUMERIC || k == KIND_METER || k == KIND_GAUGE || k == KIND_SLIDE ||
           k == KIND_KNOB;
}
bool isBinaryKind(int k) {
    return k == KIND_LED || k == KIND_CHECK_BOX || k == KIND_RADIO_BUTTON ||
           k == KIND_BINARY_SWITCH || k == KIND_TOGGLE_BUTTON || k == KIND_COMMAND_BUTTON;
}
bool isTextKind(int k) {
    return k == KIND_STRING || k == KIND_TEXT_MESSAGE || k == KIND_PASSWORD;
}
bool isListKind(int k) {
    return k == KIND_RING || k == KIND_LIST;
}

// Brings a number into the form its kind stores: -0.5 becomes 1 on a binary control and NaN
// becomes 0, while an integer control turns -2.9 into -2. Other controls keep the value as given,
// NaN included. The control's minimum and maximum are not applied here.
void applyNumber(Control& c, double v) {
    if (isBinaryKind(c.s.kind))
        c.s.number = (v != 0 && !std::isnan(v)) ? 1.0 : 0.0;
    else if (c.s.integer)
        c.s.number = static_cast<double>(truncToLL(v));
    else
        c.s.number = v;
}

} // namespace detail

using namespace detail;

void registerCallback(const std::string& name, CtrlCallback fn) {
    std::lock_guard lk(cbs().m);
    // Registering a name again replaces the earlier function.
    cbs().ctrl[name] = fn;
}
void registerCallback(const std::string& name, PanelCallback fn) {
    std::lock_guard lk(cbs().m);
    cbs().panel[name] = fn;
}
void registerCallback(const std::string& name, MenuCallback fn) {
    std::lock_guard lk(cbs().m);
    cbs().menu[name] = fn;
}
CtrlCallback findCtrlCallback(const std::string& name) {
    return resolveCtrl(name);
}
PanelCallback findPanelCallback(const std::string& name) {
    return resolvePanel(name);
}
MenuCallback findMenuCallback(const std::string& name) {
    return resolveMenu(name);
}

std::string lastError() {
    return tlsLastError;
}

const char* errorString(int code) {
    switch (code) {
    case OK:
        return "no error";
    case ERR_FILE_NOT_FOUND:
        return "panel file not found";
    case ERR_BAD_PANEL_FILE:
        return "panel file is not valid";
    case ERR_PANEL_NOT_IN_FILE:
        return "no panel or menu bar of that number in the file";
    case ERR_INVALID_HANDLE:
        return "panel or menu bar not loaded";
    case ERR_INVALID_CONTROL:
        return "no such control on the panel";
    case ERR_INVALID_ATTRIBUTE:
        return "attribute not valid for this object";
    case ERR_WRONG_TYPE:
        return "value of the wrong type";
    case ERR_OUT_OF_RANGE:
        return "index out of range";
    case ERR_INVALID_ARGUMENT:
        return "invalid argument";
    case ERR_NOT_SUPPORTED:
        return "operation not supported by this control";
    case ERR_NO_FRONT_END:
        return "no front end installed";
    case ERR_INVALID_MENU_ITEM:
        return "no such menu or menu item";
    case ERR_INVALID_PLOT:
        return "no such plot";
    case ERR_NO_ITEM_WITH_VALUE:
        return "no item holds that value";
    case ERR_CANCELLED:
        return "cancelled";
    case ERR_FAILED:
        return "failed";
    default:
        // Calls such as panelLoopId() return either a result or a negative error code in the same
        // int, so a non-negative code counts as success.
        return code >= 0 ? "no error" : "unknown error";
    }
}

void setFrontEnd(std::shared_ptr<FrontEnd> f) {
    std::lock_guard lk(feMutex);
    feSlot() = std::move(f);
}
std::shared_ptr<FrontEnd> frontEnd() {
    return fe();
}

int runUserInterface() {
    return currentLoop()->run();
}
void quitUserInterface(int code) {
    currentLoop()->quit(code);
}
int processSystemEvents() {
    // Screen events go first, so input they queue on this thread's loop can run in the same call.
    if (auto f = fe()) f->processScreenEvents();
    return currentLoop()->processPending();
}
int processDrawEvents() {
    if (auto f = fe()) f->flushDrawing();
    return OK;
}
int currentLoopId() {
    return currentLoop()->id();
}
void quitLoop(int loopId, int code) {
    if (auto l = findLoop(loopId)) l->quit(code);
}
int panelLoopId(int panel) {
    auto p = detail::findPanel(panel);
    if (!p) return ERR_INVALID_HANDLE;
    std::lock_guard lk(p->m);
    // A panel without a loop gives the same error as an unknown handle.
    return p->loop ? p->loop->id() : ERR_INVALID_HANDLE;
}

namespace loop {
void setWakeHook(std::function<void()> wake) {
    currentLoop()->setWakeHook(std::move(wake));
}
double dispatchPending() {
    return currentLoop()->dispatchPending();
}
void setRunHook(std::function<int()> run, std::function<void(int)> quit) {
    currentLoop()->setRunHook(std::move(run), std::move(quit));
}
int pendingEvents(int loopId) {
    auto l = findLoop(loopId);
    // Zero means either an empty queue or no such loop.
    return l ? l->pendingCount() : 0;
}
bool postCall(int loopId, std::function<void()> fn) {
    auto l = findLoop(loopId);
    if (!l) return false;
    Event e;
    e.type = Event::Call;
    e.handle = -loopId; // never a panel: calls are not held back by an active callback
    e.fn = std::move(fn);
    l->post(std::move(e));
    return true;
}
} // namespace loop

} // namespace ui
