// The operator's input: update the model at once, then queue the events to the loop of the
// thread that owns the panel. Nothing here waits for that loop.

#include "platform/ui/model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace ui::input {

using namespace ui::detail;

namespace {

// The gate that operate applies to changes made by the operator. clickOn and focus make their own,
// looser test, because indicators may be clicked and focused.
bool operable(const Control& c) {
    return !c.s.dimmed && c.s.visible && c.s.mode != MODE_INDICATOR && c.s.kind != KIND_TIMER &&
           c.s.kind != KIND_DECORATION;
}

// Without a loop the event is dropped silently. What d1 and d2 carry depends on the event: a
// position, a key, a cell or a size.
void post(const std::shared_ptr<Loop>& loop, Event::Type type, int handle, int ctrl, int event,
          int d1 = 0, int d2 = 0) {
    if (loop) loop->post(Event{type, handle, ctrl, event, d1, d2, {}});
}

// Runs f on an operable control under the lock; on success queues the events.
template <class F>
int operate(int panel, int ctrl, std::initializer_list<int> events, F&& f, int d1 = 0, int d2 = 0) {
    // The loop is picked up under the lock but used after it is released, so posting does not
    // happen with the model locked. The shared pointer keeps the loop alive in between.
    std::shared_ptr<Loop> loop;
    int rc = withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!operable(c)) return ERR_NOT_SUPPORTED;
        int r = f(p, c);
        if (r >= 0) loop = p.loop;
        return r;
    });
    if (rc < 0) return rc;
    // Events go out in the order of the list, so EVENT_VALUE_CHANGED comes before EVENT_COMMIT
    // where both are given.
    for (int e : events)
        post(loop, Event::Ctrl, panel, ctrl, e, d1, d2);
    return OK;
}

// A number the operator typed: blanks around it, a decimal point or comma, an exponent. Anything
// else in the text, and a value that is not a finite double ("nan", "inf", "1e309"), is no
// number: taking it as 0 or as the field's limit would send a value nobody typed.
bool parseTyped(std::string_view text, double& out) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string t(text);
    // from_chars does not accept a leading plus, so one is taken off; "++5" still starts with one
    // and is refused below.
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    // Only the first comma is turned into a point. "1,5" gives 1.5, while "1,234,5" becomes
    // "1.234,5", which is not read to its end and so is refused.
    if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    if (t.empty() || t.front() == '+') return false;
    double v = 0.0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // The whole text must be used up: "12 V" stops after 12 and fails. from_chars reads "nan" and
    // "inf" as valid, hence the separate finite test. out is written only on success.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Applies a number according to the kind of control, for commitValue, changeValue and pickTabPage.
// Callers reach it through operate, which holds the lock and queues the events if it succeeds.
int setFromOperator(Panel& p, Control& c, double value) {
    const int k = c.s.kind;
    if (isNumericKind(k)) {
        // Refused, the control keeps the value it shows; a finite one is held to the range.
        if (!std::isfinite(value)) return ERR_INVALID_ARGUMENT;
        // clamp would let NaN through, so the finite test has to come first. With a range of 0 to
        // 10, 12 is stored as 10.
        applyNumber(c, std::clamp(value, c.s.min, c.s.max));
    } else if (isBinaryKind(k)) {
        // A command button takes no value, but the call still succeeds, so the events of a press
        // go out.
        if (k != KIND_COMMAND_BUTTON) applyNumber(c, value);
    } else if (isListKind(k)) {
        // Looks for an exact match among the items with a numeric value. Among duplicates the
        // first wins; pickIndex can reach the others.
        auto it = std::find_if(c.s.items.begin(), c.s.items.end(), [&](const read::ListItem& i) {
            return !i.textValue && i.number == value;
        });
        if (it == c.s.items.end()) return ERR_NO_ITEM_WITH_VALUE;
        c.s.index = static_cast<int>(it - c.s.items.begin());
    } else if (k == KIND_TAB) {
        int i = static_cast<int>(truncToLL(value));
        // Tab pages count from 0, and the index is kept as the control's number.
        if (i < 0 || i >= static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
        c.s.number = i;
    } else {
        return ERR_WRONG_TYPE;
    }
    markDirty(p, c);
    return OK;
}

int clickOn(int panel, int ctrl, int event, int x, int y) {
    std::shared_ptr<Loop> loop;
    int rc = withPanel(panel, [&](Panel& p) {
        // ctrl 0 means a click on the panel itself, which needs no control check and sends only
        // the panel event.
        if (ctrl != 0) {
            Control* c = p.find(ctrl);
            if (!c) return ERR_INVALID_CONTROL;
            // Indicators take clicks too; dimmed and hidden controls do not.
            if (c->s.dimmed || !c->s.visible) return ERR_NOT_SUPPORTED;
        }
        p.mouseX = x;
        p.mouseY = y;
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    // A click on a control sends two events, first to the control and then to the panel. Both
    // carry y in d1 and x in d2.
    if (ctrl != 0) post(loop, Event::Ctrl, panel, ctrl, event, y, x);
    post(loop, Event::PanelEv, panel, 0, event, y, x);
    return OK;
}

} // namespace

int commitValue(int panel, int ctrl, double value) {
    return operate(panel, ctrl, {EVENT_VALUE_CHANGED, EVENT_COMMIT},
                   [&](Panel& p, Control& c) { return setFromOperator(p, c, value); });
}

int commitValue(int panel, int ctrl, std::string_view text) {
    return operate(panel, ctrl, {EVENT_VALUE_CHANGED, EVENT_COMMIT}, [&](Panel& p, Control& c) {
        const int k = c.s.kind;
        if (k == KIND_NUMERIC) {
            double v = 0.0;
            if (!parseTyped(text, v)) return ERR_INVALID_ARGUMENT;
            // Typed numbers take the same path as commitValue with a double, so they are held to
            // the range too. setFromOperator marks the control dirty itself, hence the early
            // return.
            return setFromOperator(p, c, v);
        }
        if (isTextKind(k)) {
            std::string t(text);
            // A limit of 0 or less means no limit. The length counts bytes: with a limit of 4,
            // "abcdef" is stored as "abcd".
            if (c.s.maxEntryLength > 0 && static_cast<int>(t.size()) > c.s.maxEntryLength)
                t.resize(c.s.maxEntryLength); // the operator cannot type more
            c.s.text = t;
        } else if (k == KIND_TEXT_BOX) {
            c.s.lines = splitLines(text);
        } else if (isListKind(k)) {
            if (!selectItemByText(c.s, text)) return ERR_NO_ITEM_WITH_VALUE;
        } else {
            return ERR_WRONG_TYPE;
        }
        markDirty(p, c);
        return OK;
    });
}

// Changes the value without committing it; commit can follow to send EVENT_COMMIT by itself.
int changeValue(int panel, int ctrl, double value) {
    return operate(panel, ctrl, {EVENT_VALUE_CHANGED},
                   [&](Panel& p, Control& c) { return setFromOperator(p, c, value); });
}

// Leaves the value alone, but a control that is not operable still refuses.
int commit(int panel, int ctrl) {
    return operate(panel, ctrl, {EVENT_COMMIT}, [](Panel&, Control&) { return OK; });
}

// Selects by position from 0, so it works whatever type of value the items hold.
int pickIndex(int panel, int ctrl, int index) {
    return operate(panel, ctrl, {EVENT_VALUE_CHANGED, EVENT_COMMIT}, [&](Panel& p, Control& c) {
        if (!isListKind(c.s.kind)) return ERR_NOT_SUPPORTED;
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        c.s.index = index;
        markDirty(p, c);
        return OK;
    });
}

namespace {

// Shared by both commitTableCell overloads: it finds and checks the cell, then set decides whether
// the content fits. The row and column travel with the events as d1 and d2.
template <class Set> int editCell(int panel, int ctrl, Cell cell, Set&& set) {
    return operate(
        panel, ctrl, {EVENT_VALUE_CHANGED, EVENT_COMMIT},
        [&](Panel& p, Control& c) {
            if (!c.table) return ERR_NOT_SUPPORTED;
            read::TableState& t = c.table->s;
            // Cells are numbered from 1, so row 1, column 1 is rows[0][0]. Indexing by column
            // relies on each row holding a cell for every column.
            if (cell.row < 1 || cell.row > static_cast<int>(t.rows.size()) || cell.column < 1 ||
                cell.column > static_cast<int>(t.columns.size()))
                return ERR_OUT_OF_RANGE;
            read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
            if (tc.dimmed) return ERR_NOT_SUPPORTED;
            // set must check before it writes: on an error the active cell stays where it was and
            // no event goes out.
            int rc = set(tc);
            if (rc < 0) return rc;
            t.active = cell;
            markDirty(p, c);
            return OK;
        },
        cell.row, cell.column);
}

} // namespace

int commitTableCell(int panel, int ctrl, Cell cell, double value) {
    return editCell(panel, ctrl, cell, [&](read::TableCell& tc) {
        if (tc.type != CELL_NUMERIC) return ERR_WRONG_TYPE;
        if (!std::isfinite(value)) return ERR_INVALID_ARGUMENT;
        tc.number = value;
        return OK;
    });
}

int commitTableCell(int panel, int ctrl, Cell cell, std::string_view text) {
    return editCell(panel, ctrl, cell, [&](read::TableCell& tc) {
        if (tc.type == CELL_NUMERIC) {
            double v = 0.0;
            if (!parseTyped(text, v)) return ERR_INVALID_ARGUMENT;
            tc.number = v;
            return OK;
        }
        // A ring cell takes only one of its own items; the types that are neither numeric nor ring
        // take any text.
        if (tc.type == CELL_RING &&
            std::find(tc.ringItems.begin(), tc.ringItems.end(), text) == tc.ringItems.end())
            return ERR_NO_ITEM_WITH_VALUE;
        tc.text = std::string(text);
        return OK;
    });
}

int setActiveCell(int panel, int ctrl, Cell cell) {
    return setActiveTableCell(panel, ctrl, cell);
}

int leftClick(int panel, int ctrl, int x, int y) {
    return clickOn(panel, ctrl, EVENT_LEFT_CLICK, x, y);
}

int rightClick(int panel, int ctrl, int x, int y) {
    return clickOn(panel, ctrl, EVENT_RIGHT_CLICK, x, y);
}

// Only records the position and buttons; no event is queued for a move.
int mouseMove(int panel, int x, int y, bool leftDown, bool rightDown) {
    return withPanel(panel, [&](Panel& p) {
        p.mouseX = x;
        p.mouseY = y;
        p.leftDown = leftDown;
        p.rightDown = rightDown;
        return OK;
    });
}

int keyPress(int panel, int key) {
    std::shared_ptr<Loop> loop;
    int focused = 0;
    int rc = withPanel(panel, [&](Panel& p) {
        // The focused control may be gone, dimmed or hidden. Then focused stays 0 and the key goes
        // to the panel alone; otherwise the control gets it first and the panel second.
        Control* c = p.find(p.s.activeCtrl);
        if (c && !c->s.dimmed && c->s.visible) focused = c->s.ctrl;
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    if (focused) post(loop, Event::Ctrl, panel, focused, EVENT_KEYPRESS, key, 0);
    post(loop, Event::PanelEv, panel, 0, EVENT_KEYPRESS, key, 0);
    return OK;
}

int focus(int panel, int ctrl) {
    std::shared_ptr<Loop> loop;
    int old = 0;
    int rc = withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (c.s.dimmed || !c.s.visible) return ERR_NOT_SUPPORTED;
        // Read before activeCtrl is overwritten, since the control that loses the focus has to be
        // told.
        old = p.s.activeCtrl;
        p.s.activeCtrl = ctrl;
        markPanelDirty(p);
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    // Focusing the control that already has the focus succeeds without events. An old value of 0
    // means that no control had it.
    if (old == ctrl) return OK;
    if (old) post(loop, Event::Ctrl, panel, old, EVENT_LOST_FOCUS);
    post(loop, Event::Ctrl, panel, ctrl, EVENT_GOT_FOCUS);
    return OK;
}

int resizePanel(int panel, int width, int height) {
    int rc = setPanelAttribute(panel, ATTR_HEIGHT, height);
    if (rc >= 0) rc = setPanelAttribute(panel, ATTR_WIDTH, width);
    if (rc < 0) return rc;
    std::shared_ptr<Loop> loop;
    int h = 0, w = 0;
    // The size is read back from the model, so the event reports what the panel holds after both
    // calls. Height goes in d1, width in d2.
    rc = withPanel(panel, [&](Panel& p) {
        loop = p.loop;
        h = p.s.height;
        w = p.s.width;
        return OK;
    });
    if (rc < 0) return rc;
    post(loop, Event::PanelEv, panel, 0, EVENT_PANEL_SIZE, h, w);
    return OK;
}

int movePanel(int panel, int top, int left) {
    int rc = setPanelAttribute(panel, ATTR_TOP, top);
    return rc < 0 ? rc : setPanelAttribute(panel, ATTR_LEFT, left);
}

// Does not close the panel itself. It sends a commit to the panel's close control if one is set,
// otherwise EVENT_CLOSE to the panel, and leaves the rest to whoever handles the event.
int closePanel(int panel) {
    std::shared_ptr<Loop> loop;
    int closeCtrl = 0;
    int rc = withPanel(panel, [&](Panel& p) {
        closeCtrl = p.s.closeCtrl;
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    if (closeCtrl)
        post(loop, Event::Ctrl, panel, closeCtrl, EVENT_COMMIT);
    else
        post(loop, Event::PanelEv, panel, 0, EVENT_CLOSE);
    return OK;
}

int pickMenuItem(int menuBar, int item) {
    auto b = findMenuBar(menuBar);
    if (!b) return ERR_INVALID_HANDLE;
    int panel = 0;
    std::shared_ptr<Loop> loop;
    {
        std::lock_guard lk(b->m);
        // The bar may have been discarded between the lookup and the lock, so alive is tested
        // again under it.
        if (!b->alive) return ERR_INVALID_HANDLE;
        bool dimmedMenu = false;
        read::MenuItem* it = findItem(b->s, item, &dimmedMenu);
        if (!it) return ERR_INVALID_MENU_ITEM;
        // An item that opens a submenu cannot be picked itself, nor can one inside a dimmed menu.
        if (it->dimmed || dimmedMenu || !it->submenu.empty()) return ERR_NOT_SUPPORTED;
        panel = b->s.panel;
        loop = b->loop;
    }
    // Done after the bar's lock is released. The panel's loop takes precedence; if there is no
    // panel or it can't be found, the bar's own loop is kept.
    if (panel)
        if (auto p = findPanel(panel)) loop = p->loop;
    post(loop, Event::Menu, menuBar, item, 0, panel, 0);
    return OK;
}

int moveGraphCursor(int panel, int graph, int cursor, double x, double y) {
    return operate(
        panel, graph, {EVENT_VALUE_CHANGED},
        [&](Panel& p, Control& c) {
            // These checks run inside operate, so a refused cursor sends no event. On success the
            // cursor number goes out as d1.
            if (!c.graph) return ERR_NOT_SUPPORTED;
            if (cursor != 1 && cursor != 2) return ERR_OUT_OF_RANGE;
            c.graph->s.cursorX[cursor - 1] = x;
            c.graph->s.cursorY[cursor - 1] = y;
            markDirty(p, c);
            return OK;
        },
        cursor, 0);
}

int pickTabPage(int panel, int tabCtrl, int index) {
    return operate(panel, tabCtrl, {EVENT_VALUE_CHANGED, EVENT_COMMIT}, [&](Panel& p, Control& c) {
        // setFromOperator accepts many kinds, so the kind is tested first; otherwise an index
        // could end up as the value of a numeric control.
        if (c.s.kind != KIND_TAB) return ERR_NOT_SUPPORTED;
        return setFromOperator(p, c, index);
    });
}

} // namespace ui::input
