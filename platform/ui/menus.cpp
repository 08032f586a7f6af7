// Menu bars: loading onto a panel, swapping, dimming, check marks, names, callbacks and popup
// menus.

#include "platform/ui/model.h"

namespace ui {

namespace detail {

namespace {

// Searches depth first and returns the first item with the id. On a hit, dimmedPath is also true
// if a parent item on the way down is dimmed; the found item's own dimming is not counted, so
// callers test that separately. Separators are passed over and can never be found by id.
read::MenuItem* findIn(std::vector<read::MenuItem>& items, int id, bool& dimmedPath) {
    for (read::MenuItem& it : items) {
        if (it.separator) continue;
        if (it.id == id) return &it;
        bool saved = dimmedPath;
        dimmedPath = dimmedPath || it.dimmed;
        if (read::MenuItem* sub = findIn(it.submenu, id, dimmedPath)) return sub;
        // Undoes this branch's contribution after a miss. Otherwise a dimmed item with a submenu
        // would make every sibling after it look dimmed.
        dimmedPath = saved;
    }
    return nullptr;
}

} // namespace

// The pointer leads into s itself, so it is good only while the bar's lock is held and the menus
// are not rearranged.
read::Menu* findMenu(read::MenuBarState& s, int id) {
    for (read::Menu& m : s.menus)
        if (m.id == id) return &m;
    return nullptr;
}

// Searches the menus in order, each starting from its own dimming, so that inDimmedMenu reports a
// dimmed menu or parent item alike. It may be null, and is not written when the item is not found.
read::MenuItem* findItem(read::MenuBarState& s, int id, bool* inDimmedMenu) {
    for (read::Menu& m : s.menus) {
        bool dimmed = m.dimmed;
        if (read::MenuItem* it = findIn(m.items, id, dimmed)) {
            if (inDimmedMenu) *inDimmedMenu = dimmed;
            return it;
        }
    }
    return nullptr;
}

} // namespace detail

using namespace detail;

namespace {

// Finds the bar, then runs f with its lock held.
template <class F> int withBar(int bar, F&& f) {
    auto b = findMenuBar(bar);
    if (!b) return ERR_INVALID_HANDLE;
    std::lock_guard lk(b->m);
    // Tested again under the lock: discardMenuBar may have cleared alive after the lookup but
    // before the lock was obtained.
    if (!b->alive) return ERR_INVALID_HANDLE;
    return f(*b);
}

// withBar for a change the front end shows: it hears of it once the bar's lock is released.
template <class F> int changeBar(int bar, F&& f) {
    // Copied out under the lock for use after it. It stays 0 for a bar that sits on no panel, and
    // then, as after an error, nobody is notified.
    int panel = 0;
    const int rc = withBar(bar, [&](MenuBar& b) {
        panel = b.s.panel;
        return f(b);
    });
    if (rc >= 0 && panel)
        if (auto front = fe()) front->menuBarChanged(panel);
    return rc;
}

// The flag an integer attribute names on a menu or an item; a menu has only its dimming. Null,
// with rc the error, where there is no such menu or item or the attribute is not a flag.
bool* attributeFlag(read::MenuBarState& s, int id, int attr, int& rc) {
    rc = OK;
    // Menus are tried before items, so if both carry the same id the menu is the one meant.
    if (read::Menu* m = findMenu(s, id)) {
        if (attr == ATTR_MENU_DIMMED || attr == ATTR_DIMMED) return &m->dimmed;
        rc = attr == ATTR_CHECKED ? ERR_INVALID_ATTRIBUTE : ERR_WRONG_TYPE;
        return nullptr;
    }
    read::MenuItem* it = findItem(s, id);
    if (!it) {
        rc = ERR_INVALID_MENU_ITEM;
        return nullptr;
    }
    switch (attr) {
    case ATTR_MENU_DIMMED:
    case ATTR_DIMMED:
        return &it->dimmed;
    case ATTR_CHECKED:
        return &it->checked;
    case ATTR_ITEM_NAME:
        rc = ERR_WRONG_TYPE;
        return nullptr;
    default:
        rc = ERR_INVALID_ATTRIBUTE;
        return nullptr;
    }
}

// The name of a menu or an item, the only text attribute; null with rc the error otherwise.
std::string* attributeName(read::MenuBarState& s, int id, int attr, int& rc) {
    rc = OK;
    if (attr != ATTR_ITEM_NAME) {
        rc = ERR_WRONG_TYPE;
        return nullptr;
    }
    if (read::Menu* m = findMenu(s, id)) return &m->name;
    if (read::MenuItem* it = findItem(s, id)) return &it->name;
    rc = ERR_INVALID_MENU_ITEM;
    return nullptr;
}

// Takes a bar off whatever panel it sits on; returns that panel (0 for none).
int detachBar(int bar) {
    int panel = 0;
    withBar(bar, [&](MenuBar& b) {
        panel = b.s.panel;
        b.s.panel = 0;
        return OK;
    });
    if (panel)
        withPanel(panel, [&](Panel& p) {
            // The panel may have been given another bar since the first step, and that one must
            // stay.
            if (p.s.menuBar == bar) {
                p.s.menuBar = 0;
                markPanelDirty(p);
            }
            return OK;
        });
    return panel;
}

} // namespace

// Builds the bar and returns its handle. Panel 0 loads it without attaching it anywhere; a
// negative or unknown panel is refused before anything is built.
int loadMenuBar(int panel, const std::string& uirName, int menuBarNumber) {
    if (panel < 0 || (panel > 0 && !findPanel(panel))) return ERR_INVALID_HANDLE;
    int err = OK;
    auto b = buildMenuBar(uirName, menuBarNumber, &err);
    if (!b) return err;
    b->s.handle = newHandle();
    b->loop = currentLoop();
    // Must come before setPanelMenuBar, which looks the bar up by its handle. If attaching fails,
    // the bar is discarded again, so no handle is left behind that the caller never received.
    addMenuBar(b);
    if (panel) {
        int rc = setPanelMenuBar(panel, b->s.handle);
        if (rc < 0) {
            discardMenuBar(b->s.handle);
            return rc;
        }
    }
    return b->s.handle;
}

// The order matters: the bar leaves its panel first, is then marked dead so that calls that have
// already looked it up fail in withBar, and only then is removed.
int discardMenuBar(int menuBar) {
    if (!findMenuBar(menuBar)) return ERR_INVALID_HANDLE;
    int panel = detachBar(menuBar);
    withBar(menuBar, [](MenuBar& b) {
        b.alive = false;
        return OK;
    });
    removeMenuBar(menuBar);
    if (panel)
        if (auto f = fe()) f->menuBarChanged(panel);
    return OK;
}

int getMenuBarLanguageKeys(int menuBar, std::vector<LanguageKey>& keys) {
    return withBar(menuBar, [&](MenuBar& b) {
        keys = b.langKeys;
        // The stored keys are stamped with this bar's handle in the caller's copy only.
        for (LanguageKey& k : keys)
            k.handle = menuBar;
        return OK;
    });
}

int getPanelMenuBar(int panel) {
    return withPanel(panel, [](Panel& p) { return p.s.menuBar; });
}

// Handle 0 takes the panel's bar off. A bar sits on one panel at a time: if panel 5 has bar 20 and
// is given bar 30 from panel 6, bar 20 is detached, 30 leaves panel 6, and the front end is told
// about both panels.
int setPanelMenuBar(int panel, int menuBar) {
    int old = getPanelMenuBar(panel);
    if (old < 0) return old;
    if (menuBar != 0 && !findMenuBar(menuBar)) return ERR_INVALID_HANDLE;
    if (old == menuBar) return OK;
    if (old) detachBar(old);
    int from = 0;
    if (menuBar) {
        from = detachBar(menuBar);
        withBar(menuBar, [&](MenuBar& b) {
            b.s.panel = panel;
            return OK;
        });
    }
    int rc = withPanel(panel, [&](Panel& p) {
        p.s.menuBar = menuBar;
        markPanelDirty(p);
        return OK;
    });
    if (auto f = fe()) {
        if (from && from != panel) f->menuBarChanged(from);
        f->menuBarChanged(panel);
    }
    return rc;
}

// Any value other than zero sets the flag. On failure flag is null, rc holds the error and
// changeBar sends no notice.
int setMenuBarAttribute(int menuBar, int id, int attr, double value) {
    return changeBar(menuBar, [&](MenuBar& b) {
        int rc = OK;
        bool* flag = attributeFlag(b.s, id, attr, rc);
        if (flag) *flag = value != 0;
        return rc;
    });
}

int setMenuBarAttribute(int menuBar, int id, int attr, std::string_view text) {
    return changeBar(menuBar, [&](MenuBar& b) {
        int rc = OK;
        std::string* name = attributeName(b.s, id, attr, rc);
        if (name) *name = std::string(text);
        return rc;
    });
}

int getMenuBarAttribute(int menuBar, int id, int attr, int& value) {
    return withBar(menuBar, [&](MenuBar& b) {
        int rc = OK;
        const bool* flag = attributeFlag(b.s, id, attr, rc);
        if (flag) value = *flag;
        return rc;
    });
}

int getMenuBarAttribute(int menuBar, int id, int attr, std::string& text) {
    return withBar(menuBar, [&](MenuBar& b) {
        int rc = OK;
        const std::string* name = attributeName(b.s, id, attr, rc);
        if (name) text = *name;
        return rc;
    });
}

// Replaces the item's whole entry, including any callback name it had, so runPopupMenu will not
// resolve that name. Ids of menus are refused; only items have callbacks.
int installMenuCallback(int menuBar, int item, MenuCallback fn, void* data) {
    return withBar(menuBar, [&](MenuBar& b) {
        if (!findItem(b.s, item)) return ERR_INVALID_MENU_ITEM;
        b.callbacks[item] = MenuCb{std::string(), fn, data};
        return OK;
    });
}

// Shows one menu of the bar and returns the chosen item's id, or 0 when nothing was chosen; errors
// found before the menu opens are negative.
int runPopupMenu(int menuBar, int menuId, int panel, int top, int left) {
    int rc = withBar(
        menuBar, [&](MenuBar& b) { return findMenu(b.s, menuId) ? OK : ERR_INVALID_MENU_ITEM; });
    if (rc < 0) return rc;
    if (panel && !findPanel(panel)) return ERR_INVALID_HANDLE;
    auto f = fe();
    if (!f) return ERR_NO_FRONT_END;
    // Called without the bar's lock, so the bar can change or be discarded while the menu is open.
    // That is why the item is looked up afresh afterwards.
    int item = f->popupMenu(menuBar, menuId, panel, top, left);
    if (item <= 0) return 0;
    MenuCallback fn = nullptr;
    void* data = nullptr;
    std::string name;
    rc = withBar(menuBar, [&](MenuBar& b) {
        bool dimmedMenu = false;
        read::MenuItem* it = findItem(b.s, item, &dimmedMenu);
        if (!it || it->dimmed || dimmedMenu) return ERR_INVALID_MENU_ITEM;
        auto cb = b.callbacks.find(item);
        if (cb != b.callbacks.end()) {
            // A callback known only by name is resolved on first use and kept in the entry. What
            // is needed is copied out, so the callback runs after the lock is released.
            if (!cb->second.fn && !cb->second.name.empty())
                cb->second.fn = resolveMenu(cb->second.name);
            fn = cb->second.fn;
            data = cb->second.data;
            name = cb->second.name;
        }
        return OK;
    });
    if (rc < 0) return 0; // the bar went away or the choice is not pickable: nothing chosen
    // The caller is waiting for the choice anyway, so the item's callback runs here, before
    // the choice is returned.
    if (fn)
        fn(menuBar, item, data, panel);
    else if (!name.empty())
        warnUnbound(name);
    return item;
}

} // namespace ui
