// The front end's read API: snapshots under the panel's lock, and the dirty marks.

#include "platform/ui/model.h"

namespace ui {

using namespace detail;

namespace read {

// Gives a front end copies of the model's state, so it can draw or print without holding on to
// live panels. The state getters start from a default state and fill it inside withPanel or
// withCtrl; the return code is dropped, so a bad handle shows up only as that default state, which
// callers detect through its valid flag. takeDirty consumes the change marks and names the panels
// and controls to read again. discardEverything, outside the read namespace, empties the model.
std::vector<int> panels() {
    std::vector<int> v;
    for (auto& p : allPanels())
        v.push_back(p->s.handle);
    return v;
}

PanelState panel(int handle) {
    PanelState s;
    withPanel(handle, [&](Panel& p) {
        s = p.s;
        return OK;
    });
    return s;
}

ControlState control(int panel, int ctrl) {
    ControlState s;
    withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        s = c.s;
        return OK;
    });
    return s;
}

TableState table(int panel, int ctrl) {
    TableState s;
    withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        // A control of another kind is treated like a missing one: the state stays at its default.
        if (c.table) {
            s = c.table->s;
            // Set after the copy, which overwrites the whole state, valid included.
            s.valid = true;
        }
        return OK;
    });
    return s;
}

GraphState graph(int panel, int ctrl) {
    GraphState s;
    withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        if (c.graph) {
            s = c.graph->s;
            s.valid = true;
        }
        return OK;
    });
    // Works on the copy after withCtrl has returned, so the model's own graph is not altered.
    if (s.valid) fillShownRanges(s);
    return s;
}

StripChartState stripChart(int panel, int ctrl) {
    StripChartState s;
    withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        // Returning OK here changes nothing for the caller, who sees only that valid was not set.
        if (!c.strip) return OK;
        const StripData& sd = *c.strip;
        s.valid = true;
        s.pointsPerScreen = sd.pointsPerScreen;
        s.appended = sd.appended;
        s.yMin = sd.yMin;
        s.yMax = sd.yMax;
        s.plotBgColor = sd.plotBgColor;
        for (const StripTrace& t : sd.traces)
            s.traces.push_back({t.label, t.color, t.visible, tracePoints(t)});
        return OK;
    });
    return s;
}

CanvasState canvas(int panel, int ctrl) {
    CanvasState s;
    withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        if (c.canvas) {
            s.valid = true;
            s.commands = c.canvas->commands;
        }
        return OK;
    });
    return s;
}

MenuBarState menuBar(int handle) {
    MenuBarState s;
    if (auto b = findMenuBar(handle)) {
        std::lock_guard lk(b->m);
        // The bar can be discarded between the lookup and the lock, so alive is tested again under
        // the lock.
        if (b->alive) s = b->s;
    }
    return s;
}

std::vector<int> menuBars() {
    std::vector<int> v;
    for (auto& b : allMenuBars())
        v.push_back(b->s.handle);
    return v;
}

std::string bitmapFile(int bitmap) {
    return bitmapPath(bitmap);
}

std::vector<DirtyPanel> takeDirty() {
    std::vector<DirtyPanel> out;
    // Cleared before the scan, not after it, so that a change marked while the scan runs is not
    // wiped out by this store.
    anyDirty.store(false, std::memory_order_release);
    for (auto& p : allPanels()) {
        // The exchange reads and clears in one step, so no mark set in between is lost. A panel
        // without its own mark is skipped, so a control's mark is found only when its panel is
        // marked too.
        if (!p->dirty.exchange(false, std::memory_order_acq_rel)) continue;
        DirtyPanel d;
        d.panel = p->s.handle;
        // Tells a change of the panel itself from one in its controls: if only control 7 of panel
        // 5 is marked, the entry is panel 5, panelChanged false, controls {7}.
        d.panelChanged = p->selfDirty.exchange(false, std::memory_order_acq_rel);
        {
            std::lock_guard lk(p->m);
            // Slots in byId can be null and are skipped.
            for (auto& c : p->byId)
                if (c && c->dirty.exchange(false, std::memory_order_acq_rel))
                    d.controls.push_back(c->s.ctrl);
        }
        out.push_back(std::move(d));
    }
    return out;
}

} // namespace read

// Top-level panels go first, each with its tree; allPanels is then asked afresh, so the second
// loop meets only what is still listed.
void discardEverything() {
    for (auto& p : allPanels())
        if (p->s.parent == 0) discardPanelTree(p->s.handle);
    for (auto& p : allPanels())
        discardPanelTree(p->s.handle); // orphans, if any
    for (auto& b : allMenuBars())
        discardMenuBar(b->s.handle);
    clearBitmaps();
}

} // namespace ui
