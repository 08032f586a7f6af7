// Panels: load, discard, display, attributes, popup panels and tab pages.

#include "platform/ui/model.h"

#include <cmath>

namespace ui {

namespace detail {

namespace {

// Without a front end the display counts as 1920 by 1080, so centring and the screen queries still
// give usable numbers.
Size displaySizeOf(const std::shared_ptr<FrontEnd>& f) {
    return f ? f->displaySize() : Size{1920, 1080};
}

// Label sizes need the front end's font, so they are measured before any lock is taken.
void measureLabels(Panel& p) {
    // With no front end the width is estimated at 7 pixels per byte and the height at 15, so a
    // label of four ASCII letters measures 28 by 15. An empty label measures 0 by 0 in both cases,
    // and takes up no room.
    auto f = fe();
    for (auto& c : p.byId) {
        if (!c) continue;
        c->labelW =
            c->s.label.empty() ? 0 : (f ? f->textWidth(c->s.label) : 7 * int(c->s.label.size()));
        c->labelH = c->s.label.empty() ? 0 : (f ? f->textHeight() : 15);
        c->syncGeometry();
    }
}

// The double fields hold the exact geometry and the integers in s are rounded copies. Scaling
// works on the doubles, so rounding errors don't pile up: a width of 101 halved is 50.5 and shows
// as 51, yet doubling it again gives 101, not 102. Code that changes fTop, fLeft, fWidth or
// fHeight has to call this afterwards.
void syncPanelGeometry(Panel& p) {
    p.s.top = static_cast<int>(std::lround(p.fTop));
    p.s.left = static_cast<int>(std::lround(p.fLeft));
    p.s.width = static_cast<int>(std::lround(p.fWidth));
    p.s.height = static_cast<int>(std::lround(p.fHeight));
}

// Stands in for a page reference whose panel number is 0, where there is no panel to build. The
// 400 by 300 size lasts only if the tab control can't be found; otherwise instantiate() replaces
// it with the tab's size.
std::shared_ptr<Panel> emptyPanel() {
    auto p = std::make_shared<Panel>();
    p->s.valid = true;
    p->fWidth = 400;
    p->fHeight = 300;
    return p;
}

// Gives a built panel its handle, owner loop and timers, and registers it; then its tab pages.
int instantiate(const std::shared_ptr<Panel>& p, const std::vector<PageRef>& pages,
                const std::string& uir, int parent, bool isPage,
                const std::shared_ptr<Loop>& owner) {
    // The handle must exist before the steps below, because the timers, the parent's child list
    // and the pages' parent field all refer to the panel by it.
    p->s.handle = newHandle();
    p->s.file = uir;
    p->s.parent = parent;
    p->s.isTabPage = isPage;
    p->loop = owner;
    p->s.loopId = owner->id();
    // A callback already set wins over the name. That matters for a panel copied by
    // insertPanelAsTabPage(), which brings along the callback of its source.
    if (!p->cbName.empty() && !p->cb) p->cb = resolvePanel(p->cbName);
    measureLabels(*p);
    for (auto& c : p->byId) {
        if (!c) continue;
        if (!c->cbName.empty() && !c->cb) c->cb = resolveCtrl(c->cbName);
        // Snapshot that defaultPanel() later restores values from, so it has to be taken before
        // the panel is registered and its values can change.
        c->initial = c->s;
    }
    syncPanelGeometry(*p);
    for (auto& c : p->byId)
        if (c && c->s.kind == KIND_TIMER)
            owner->addTimer(p->s.handle, c->s.ctrl, c->s.interval, c->s.enabled);
    // Up to here no other thread can find the panel, so the steps above touch it without its lock.
    // Once registered, its state is reached under p->m.
    addPanel(p);
    if (parent)
        if (auto pp = findPanel(parent)) {
            // The parent needs this entry so that discarding it also discards this panel.
            std::lock_guard lk(pp->m);
            pp->children.push_back(p->s.handle);
        }
    // The front end hears of the host before its pages.
    if (auto f = fe()) f->panelLoaded(p->s.handle);
    for (const PageRef& pr : pages) {
        std::vector<PageRef> sub;
        int err = OK;
        // The page's own page references land in sub and are passed down the recursion, so tab
        // controls nested inside pages get their pages too.
        auto page = pr.panelNumber ? buildPanel(uir, pr.panelNumber, sub, &err) : emptyPanel();
        if (!page) continue; // checked when the host was parsed
        {
            std::lock_guard lk(p->m); // p is registered: other threads may reach it now
            Control* tab = p->find(pr.tabCtrl);
            // A page fills its tab: it sits at the origin and takes the tab's size in place of the
            // one it was built with.
            page->fTop = 0;
            page->fLeft = 0;
            page->fWidth = tab ? tab->fWidth : page->fWidth;
            page->fHeight = tab ? tab->fHeight : page->fHeight;
        }
        // Must run without p->m held: the nested call locks this same panel, as the parent, to add
        // itself to children.
        int h = instantiate(page, sub, uir, p->s.handle, true, owner);
        std::lock_guard lk(p->m);
        if (Control* tab = p->find(pr.tabCtrl)) {
            tab->s.tabPages.push_back(h);
            // Handles and labels are parallel lists, so both grow together. A page without a label
            // of its own shows its panel's title.
            tab->s.tabLabels.push_back(pr.label.empty() ? page->s.title : pr.label);
            // The snapshot above was taken before the pages existed, so the lists are copied into
            // it again here.
            tab->initial.tabPages = tab->s.tabPages;
            tab->initial.tabLabels = tab->s.tabLabels;
        }
    }
    return p->s.handle;
}

} // namespace

// Takes no lock itself; the callers in setPanelAttribute() hold the panel's. The panel's own size
// is left to the caller, and only positions and sizes of the controls change. scaleX and scaleY
// gather the product of the factors so far: scaling by 2 and then by 0.5 brings them back to where
// they were.
void scalePanelContents(Panel& p, double sx, double sy) {
    p.s.scaleX *= sx;
    p.s.scaleY *= sy;
    for (auto& c : p.byId) {
        if (!c) continue;
        c->fLeft *= sx;
        c->fWidth *= sx;
        c->fTop *= sy;
        c->fHeight *= sy;
        c->syncGeometry();
        markDirty(p, *c);
    }
}

// Works from the leaves up: children go first, then the panel leaves the registry, its loop and
// its parent, and last the front end is told. An unknown handle is ignored, so callers that need
// an error check for it beforehand.
void discardPanelTree(int handle) {
    auto p = findPanel(handle);
    if (!p) return;
    std::vector<int> children;
    std::vector<int> bars;
    int parent = 0;
    bool popup = false;
    {
        std::lock_guard lk(p->m);
        // The flag is tested and cleared under one lock, so when two callers discard the same
        // panel, one does the work and the other returns.
        if (!p->alive) return;
        p->alive = false;
        // Copied, because each child erases itself from p->children while it is being discarded,
        // which would upset a loop over the list itself.
        children = p->children;
        parent = p->s.parent;
        popup = p->s.popup;
        if (p->s.menuBar) bars.push_back(p->s.menuBar);
        markPanelDirty(*p);
    }
    // The lock is released by now, as each child takes it again to unlink itself. The panel must
    // still be registered here, or the children couldn't find their parent.
    for (int ch : children)
        discardPanelTree(ch);
    removePanel(handle);
    p->loop->removeTimers(handle);
    if (parent)
        if (auto pp = findPanel(parent)) {
            std::lock_guard lk(pp->m);
            std::erase(pp->children, handle);
            // If the panel was a page, its tab must drop the handle and the label at the same
            // index, or later labels would stand beside the wrong pages.
            for (auto& c : pp->byId)
                if (c && c->s.kind == KIND_TAB)
                    for (std::size_t i = 0; i < c->s.tabPages.size(); ++i)
                        if (c->s.tabPages[i] == handle) {
                            c->s.tabPages.erase(c->s.tabPages.begin() + i);
                            c->s.tabLabels.erase(c->s.tabLabels.begin() + i);
                            markDirty(*pp, *c);
                            break;
                        }
        }
    for (int b : bars)
        discardMenuBar(b);
    auto f = fe();
    // The front end hears that the popup is over while the panel is still known to it, and of the
    // discard after that.
    if (f && popup) f->popupRemoved(handle);
    if (f) f->panelDiscarded(handle);
}

// Builds one blank row with a cell per column, typed like the column. The control must have a
// table, since t.table is used without a test.
std::vector<read::TableCell> newTableRow(const Control& t) {
    std::vector<read::TableCell> row;
    const auto& cols = t.table->s.columns;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        read::TableCell cell;
        cell.type = cols[i].type;
        // ringDefaults may be shorter than the column list; columns beyond its end keep an empty
        // item list.
        if (i < t.ringDefaults.size()) cell.ringItems = t.ringDefaults[i];
        // A ring cell starts on its first item, the same state defaultPanel() puts it back to.
        if (cell.type == CELL_RING && !cell.ringItems.empty()) cell.text = cell.ringItems[0];
        row.push_back(cell);
    }
    return row;
}

} // namespace detail

using namespace detail;

// Parent 0 makes a top-level panel; a negative or unknown parent is refused before anything is
// built. The result is the new handle, or the error that buildPanel() reported.
int loadPanel(int parent, const std::string& uirName, int panelNumber) {
    if (parent < 0 || (parent > 0 && !findPanel(parent))) return ERR_INVALID_HANDLE;
    std::vector<PageRef> pages;
    int err = OK;
    auto p = buildPanel(uirName, panelNumber, pages, &err);
    if (!p) return err;
    return instantiate(p, pages, uirName, parent, false, currentLoop());
}

int discardPanel(int panel) {
    // discardPanelTree() passes over unknown handles silently, so the error has to be found here.
    if (!findPanel(panel)) return ERR_INVALID_HANDLE;
    discardPanelTree(panel);
    return OK;
}

int displayPanel(int panel) {
    int rc = withPanel(panel, [](Panel& p) {
        p.s.shown = true;
        markPanelDirty(p);
        return OK;
    });
    // Told after withPanel() returns, so the panel's lock isn't held during the front end's call.
    if (rc >= 0)
        if (auto f = fe()) f->panelShown(panel);
    return rc;
}

int hidePanel(int panel) {
    bool was = false;
    int rc = withPanel(panel, [&](Panel& p) {
        // Remembered so that hiding a panel that is already hidden sends the front end no second
        // notice.
        was = p.s.shown;
        p.s.shown = false;
        p.s.popup = false;
        markPanelDirty(p);
        return OK;
    });
    if (rc >= 0 && was)
        if (auto f = fe()) f->panelHidden(panel);
    return rc;
}

// Puts values back to the snapshot taken in instantiate(). Geometry, labels and list items stay as
// they are now.
int defaultPanel(int panel) {
    return withPanel(panel, [](Panel& p) {
        for (auto& cp : p.byId) {
            if (!cp) continue;
            Control& c = *cp;
            const read::ControlState& i = c.initial;
            c.s.number = i.number;
            c.s.text = i.text;
            if (c.s.kind == KIND_TEXT_BOX) c.s.lines = i.lines;
            // The saved index is fitted to the items present now, which may be fewer than at load:
            // index 4 with three items left becomes 2, a negative index becomes 0, and an empty
            // list gives -1.
            if (isListKind(c.s.kind))
                c.s.index = c.s.items.empty()
                                ? -1
                                : std::min<int>(std::max(i.index, 0),
                                                static_cast<int>(c.s.items.size()) - 1);
            // Table cells don't return to loaded values: numbers become 0 and texts empty, or the
            // first item for a ring cell. The number of rows is kept.
            if (c.table)
                for (auto& row : c.table->s.rows)
                    for (auto& cell : row) {
                        cell.number = 0;
                        cell.text = cell.type == CELL_RING && !cell.ringItems.empty()
                                        ? cell.ringItems[0]
                                        : std::string();
                    }
            markDirty(p, c);
        }
        return OK;
    });
}

// Numeric attributes fall in two groups. Position, size and visibility need the front end, the
// parent or other panels and are handled first; the rest are plain fields set under the panel's
// own lock at the end.
int setPanelAttribute(int panel, int attr, double value) {
    auto p = findPanel(panel);
    if (!p) return ERR_INVALID_HANDLE;
    auto f = fe();
    // Fractions are cut off, so 12.9 is used as 12.
    const int iv = static_cast<int>(truncToLL(value));
    switch (attr) {
    case ATTR_TOP:
    case ATTR_LEFT: {
        double area = 0; // extent of the display or the parent, for centring
        int parent;
        {
            // The parent handle is read and this lock released before the parent is locked below,
            // so the two locks are never held together here.
            std::lock_guard lk(p->m);
            parent = p->s.parent;
        }
        if (iv == AUTO_CENTER) {
            if (parent) {
                auto pp = findPanel(parent);
                if (!pp) return ERR_INVALID_HANDLE;
                std::lock_guard lk(pp->m);
                area = attr == ATTR_TOP ? pp->fHeight : pp->fWidth;
            } else {
                Size d = displaySizeOf(f);
                area = attr == ATTR_TOP ? d.height : d.width;
            }
        }
        return withPanel(panel, [&](Panel& q) {
            double& pos = attr == ATTR_TOP ? q.fTop : q.fLeft;
            double extent = attr == ATTR_TOP ? q.fHeight : q.fWidth;
            // A panel 300 high centred in an area of 1080 gets top (1080 - 300) / 2 = 390. If the
            // panel is larger than the area the result is negative, and floor rounds it away from
            // zero: 300 and 401 give -51.
            pos = iv == AUTO_CENTER ? std::floor((area - extent) / 2) : iv;
            syncPanelGeometry(q);
            markPanelDirty(q);
            return OK;
        });
    }
    case ATTR_WIDTH:
    case ATTR_HEIGHT: {
        if (iv < 1) return ERR_OUT_OF_RANGE;
        // A limit of 0 means unlimited, which is also what holds without a front end. With a limit
        // of 1920, a request for 3000 is granted 1920.
        Size max = f ? f->maxPanelSize() : Size{0, 0};
        int limit = attr == ATTR_WIDTH ? max.width : max.height;
        int granted = limit > 0 ? std::min(iv, limit) : iv;
        double sx = 1.0, sy = 1.0;
        std::vector<int> pages;
        const int rc = withPanel(panel, [&](Panel& q) {
            double& dim = attr == ATTR_WIDTH ? q.fWidth : q.fHeight;
            // Taken from the granted size and before dim is overwritten, so the contents follow
            // the size the panel really gets. Going from 400 to 200 gives 0.5; the other axis
            // keeps its factor of 1.
            double ratio = granted / dim;
            dim = granted;
            if (q.s.scaleContents) {
                (attr == ATTR_WIDTH ? sx : sy) = ratio;
                scalePanelContents(q, sx, sy);
                // Page handles are only collected here; the pages are locked and scaled after this
                // panel's lock is released.
                for (auto& c : q.byId)
                    if (c && c->s.kind == KIND_TAB)
                        pages.insert(pages.end(), c->s.tabPages.begin(), c->s.tabPages.end());
            }
            syncPanelGeometry(q);
            markPanelDirty(q);
            return OK;
        });
        // A tab control's pages are panels of their own: they scale with the tab that holds
        // them, or their controls stand beyond the smaller tab.
        for (int h : pages)
            if (auto page = findPanel(h)) {
                std::lock_guard lk(page->m);
                page->fWidth *= sx;
                page->fHeight *= sy;
                scalePanelContents(*page, sx, sy);
                syncPanelGeometry(*page);
                markPanelDirty(*page);
            }
        return rc;
    }
    case ATTR_VISIBLE:
        // Delegated because both functions lock the panel themselves and notify the front end.
        return iv ? displayPanel(panel) : hidePanel(panel);
    default:
        break;
    }
    return withPanel(panel, [&](Panel& q) {
        switch (attr) {
        case ATTR_SCALE_CONTENTS_ON_RESIZE:
            q.s.scaleContents = iv != 0;
            break;
        case ATTR_FLOATING:
            q.s.floating = iv != 0;
            break;
        case ATTR_CLOSE_CTRL:
            // The control must exist on this panel, or be CTRL_NONE to clear the setting.
            // Returning here leaves the panel unchanged and not marked dirty.
            if (iv != CTRL_NONE && !q.find(iv)) return ERR_INVALID_CONTROL;
            q.s.closeCtrl = iv;
            break;
        case ATTR_BACKCOLOR:
            q.s.backColor = iv;
            break;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        markPanelDirty(q);
        return OK;
    });
}

int setPanelAttribute(int panel, int attr, std::string_view text) {
    // The title is the one text attribute. For a panel that exists, another attribute gives
    // ERR_WRONG_TYPE, even one that the numeric version doesn't know either.
    if (attr != ATTR_TITLE) return findPanel(panel) ? ERR_WRONG_TYPE : ERR_INVALID_HANDLE;
    return withPanel(panel, [&](Panel& p) {
        p.s.title = std::string(text);
        markPanelDirty(p);
        return OK;
    });
}

int getPanelAttribute(int panel, int attr, double& value) {
    if (attr == ATTR_MENU_HEIGHT) {
        int bar = 0;
        int rc = withPanel(panel, [&](Panel& p) {
            bar = p.s.menuBar;
            return OK;
        });
        if (rc < 0) return rc;
        auto f = fe();
        // The height comes from the front end, or is 20 without one; a panel with no menu bar
        // reports 0. The bar is read in a step of its own so that the front end is asked outside
        // the panel's lock.
        value = bar ? (f ? f->menuBarHeight() : 20) : 0;
        return OK;
    }
    return withPanel(panel, [&](Panel& p) {
        switch (attr) {
        case ATTR_TOP:
            // Reports the rounded integer, not the exact double, so a position of 50.5 reads as
            // 51.
            value = p.s.top;
            break;
        case ATTR_LEFT:
            value = p.s.left;
            break;
        case ATTR_WIDTH:
            value = p.s.width;
            break;
        case ATTR_HEIGHT:
            value = p.s.height;
            break;
        case ATTR_SCALE_CONTENTS_ON_RESIZE:
            value = p.s.scaleContents;
            break;
        case ATTR_FLOATING:
            value = p.s.floating;
            break;
        case ATTR_CLOSE_CTRL:
            value = p.s.closeCtrl;
            break;
        case ATTR_BACKCOLOR:
            value = p.s.backColor;
            break;
        case ATTR_PANEL_SHOWN:
        case ATTR_VISIBLE:
            value = p.s.shown;
            break;
        case ATTR_PANEL_PARENT:
            value = p.s.parent;
            break;
        case ATTR_TITLE:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        return OK;
    });
}

int getPanelAttribute(int panel, int attr, int& value) {
    double v = 0;
    int rc = getPanelAttribute(panel, attr, v);
    // On failure the caller's variable keeps its old value.
    if (rc >= 0) value = static_cast<int>(truncToLL(v));
    return rc;
}

// Lists the title's key first, then those of the controls in the order of s.controls, then those
// of the tab pages, depth first. The list is cleared at the start, so an error leaves it empty.
int getPanelLanguageKeys(int panel, std::vector<LanguageKey>& keys) {
    keys.clear();
    std::vector<int> pages;
    const int rc = withPanel(panel, [&](Panel& p) {
        if (!p.titleKey.empty())
            keys.push_back({.key = p.titleKey, .target = LanguageKey::Target::PanelTitle});
        for (int id : p.s.controls) {
            const Control* c = p.find(id);
            if (!c) continue;
            keys.insert(keys.end(), c->langKeys.begin(), c->langKeys.end());
            if (c->s.kind == KIND_TAB)
                pages.insert(pages.end(), c->s.tabPages.begin(), c->s.tabPages.end());
        }
        return OK;
    });
    if (rc < 0) return rc;
    // Must come before the pages' keys are appended: those already carry their own page's handle
    // from the nested call, and this loop would overwrite it.
    for (LanguageKey& k : keys)
        k.handle = panel;
    // Each page under its own lock, after the host's is released.
    for (int page : pages) {
        std::vector<LanguageKey> more;
        // A page discarded since its handle was copied is left out and doesn't fail the whole
        // call.
        if (getPanelLanguageKeys(page, more) >= 0)
            keys.insert(keys.end(), more.begin(), more.end());
    }
    return OK;
}

int getPanelAttribute(int panel, int attr, std::string& text) {
    return withPanel(panel, [&](Panel& p) {
        if (attr != ATTR_TITLE) return ERR_WRONG_TYPE;
        text = p.s.title;
        return OK;
    });
}

int installPanelCallback(int panel, PanelCallback fn, void* data) {
    return withPanel(panel, [&](Panel& p) {
        p.cb = fn;
        p.cbData = data;
        // With the name left in place, a copy of this panel made as a tab page would look the
        // callback up again in instantiate() after it had been set to null here.
        p.cbName.clear();
        return OK;
    });
}

int getScreenSize(int& width, int& height) {
    Size d = displaySizeOf(fe());
    width = d.width;
    height = d.height;
    return OK;
}

int getScreenWorkArea(int& width, int& height) {
    auto f = fe();
    Size d = f ? f->workArea() : displaySizeOf(f);
    // If either side of the work area is zero or negative, both are replaced by the full display
    // size, so the two numbers always come from the same source.
    if (d.width <= 0 || d.height <= 0) d = displaySizeOf(f);
    width = d.width;
    height = d.height;
    return OK;
}

int installPopup(int panel) {
    int rc = withPanel(panel, [](Panel& p) {
        p.s.popup = true;
        p.s.shown = true;
        markPanelDirty(p);
        return OK;
    });
    if (rc < 0) return rc;
    if (auto f = fe()) {
        // Shown first, then made a popup; removePopup() undoes the two in reverse order.
        f->panelShown(panel);
        f->popupInstalled(panel);
    }
    return OK;
}

int removePopup(int panel) {
    bool was = false;
    int rc = withPanel(panel, [&](Panel& p) {
        was = p.s.popup;
        p.s.popup = false;
        p.s.shown = false;
        markPanelDirty(p);
        return OK;
    });
    if (rc < 0) return rc;
    // If the panel wasn't a popup the front end hears nothing, so a repeated call sends no second
    // notice.
    if (auto f = fe(); f && was) {
        f->popupRemoved(panel);
        f->panelHidden(panel);
    }
    return OK;
}

// ---- tab pages ----

namespace {

// Runs f on a control after checking that it is a tab; other kinds give ERR_NOT_SUPPORTED and f
// isn't called. Panel and control are valid only inside f, so callers copy out what they need
// later.
template <class F> int withTab(int panel, int tabCtrl, F&& f) {
    return withCtrl(panel, tabCtrl, [&](Panel& p, Control& c) {
        if (c.s.kind != KIND_TAB) return ERR_NOT_SUPPORTED;
        return f(p, c);
    });
}

} // namespace

// Inserts a copy of the source panel, which itself stays as it is. Index -1 appends. The result is
// the position of the new page, not its handle; getPanelHandleFromTabPage() gives that.
int insertPanelAsTabPage(int panel, int tabCtrl, int index, int sourcePanel) {
    std::shared_ptr<Loop> owner;
    double tabW = 0, tabH = 0;
    int rc = withTab(panel, tabCtrl, [&](Panel& p, Control& c) {
        if (index < -1 || index > static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
        // The copy belongs to the host's loop, which may differ from the source's, so its timers
        // run there.
        owner = p.loop;
        tabW = c.fWidth;
        tabH = c.fHeight;
        return OK;
    });
    if (rc < 0) return rc;
    auto src = findPanel(sourcePanel);
    if (!src) return ERR_INVALID_HANDLE;
    auto page = std::make_shared<Panel>();
    std::string file;
    {
        std::lock_guard lk(src->m);
        if (!src->alive) return ERR_INVALID_HANDLE;
        // This also copies the source's handle, parent and loop id, which instantiate() replaces
        // below.
        page->s = src->s;
        page->s.controls = src->s.controls;
        page->s.shown = false;
        page->s.popup = false;
        page->s.menuBar = 0;
        // Empty slots are kept, so each control stays at the same place in byId as in the source.
        // Cloning gives the page controls of its own, and changing one doesn't touch the source.
        page->byId.resize(src->byId.size());
        for (std::size_t i = 0; i < src->byId.size(); ++i)
            if (src->byId[i]) page->byId[i] = src->byId[i]->clone();
        page->cbName = src->cbName;
        page->titleKey = src->titleKey;
        page->cb = src->cb;
        page->cbData = src->cbData;
        file = src->s.file;
    }
    page->fTop = page->fLeft = 0;
    page->fWidth = tabW;
    page->fHeight = tabH;
    // Timers of the copy start from their state as copied.
    for (auto& c : page->byId)
        if (c && c->s.kind == KIND_TIMER) {
            double iv = c->s.interval;
            c->s.enabled = src->loop->timerEnabled(sourcePanel, c->s.ctrl, &iv);
            c->s.interval = iv;
        }
    const std::string label = page->s.title;
    int h = instantiate(page, {}, file, panel, true, owner);
    int at = -1;
    rc = withTab(panel, tabCtrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.tabPages.size());
        // The tab was unlocked while the copy was made, so its page count may have changed since
        // the first check. Index 3 with only two pages left becomes 2, as does -1.
        at = index < 0 || index > n ? n : index;
        c.s.tabPages.insert(c.s.tabPages.begin() + at, h);
        c.s.tabLabels.insert(c.s.tabLabels.begin() + at, label);
        markDirty(p, c);
        return OK;
    });
    if (rc < 0) {
        // The host or tab may have gone in the meantime. The copy is already registered with
        // running timers, so it has to be discarded, not just dropped.
        discardPanelTree(h);
        return rc;
    }
    if (auto f = fe()) f->panelLayoutChanged(panel);
    return at;
}

// A count of -1 deletes from index to the end; 0 and lower values are refused. A count past the
// end is cut short: with five pages, index 3 and count 4 delete pages 3 and 4.
int deleteTabPage(int panel, int tabCtrl, int index, int count) {
    std::vector<int> gone;
    int rc = withTab(panel, tabCtrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.tabPages.size());
        if (index < 0 || index >= n || count == 0 || count < -1) return ERR_OUT_OF_RANGE;
        int end = count < 0 ? n : std::min(n, index + count);
        // The handles leave the tab here, under its lock. When the panels are discarded below they
        // find no entry left in the tab and just unlink from the host's children.
        gone.assign(c.s.tabPages.begin() + index, c.s.tabPages.begin() + end);
        c.s.tabPages.erase(c.s.tabPages.begin() + index, c.s.tabPages.begin() + end);
        c.s.tabLabels.erase(c.s.tabLabels.begin() + index, c.s.tabLabels.begin() + end);
        // Keeps number within the remaining pages: 4 with three pages left becomes 2, and with
        // none left it becomes 0.
        if (c.s.number >= c.s.tabPages.size())
            c.s.number = c.s.tabPages.empty() ? 0 : c.s.tabPages.size() - 1;
        markDirty(p, c);
        return OK;
    });
    if (rc < 0) return rc;
    // Runs after the host's lock is released, since discarding a page locks the host again.
    for (int h : gone)
        discardPanelTree(h);
    if (auto f = fe()) f->panelLayoutChanged(panel);
    return OK;
}

int getNumTabPages(int panel, int tabCtrl, int& count) {
    return withTab(panel, tabCtrl, [&](Panel&, Control& c) {
        count = static_cast<int>(c.s.tabPages.size());
        return OK;
    });
}

int getPanelHandleFromTabPage(int panel, int tabCtrl, int index, int& pagePanel) {
    return withTab(panel, tabCtrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
        pagePanel = c.s.tabPages[index];
        return OK;
    });
}

// Changes the tab's label alone; the title of the page's panel, which may have supplied the label
// at first, stays the same.
int setTabPageLabel(int panel, int tabCtrl, int index, std::string_view label) {
    return withTab(panel, tabCtrl, [&](Panel& p, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
        c.s.tabLabels[index] = std::string(label);
        markDirty(p, c);
        return OK;
    });
}

int getTabPageLabel(int panel, int tabCtrl, int index, std::string& label) {
    return withTab(panel, tabCtrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
        label = c.s.tabLabels[index];
        return OK;
    });
}

} // namespace ui
