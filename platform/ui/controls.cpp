// Control values and attributes. These are the hot calls of the measurement tick: each is one
// registry look-up, one panel lock and a dirty mark, and never waits for another thread.

#include "platform/ui/model.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace detail {

// Puts a newline between lines and none after the last, so {"a", "b"} gives "a\nb". No lines and
// one empty line both give an empty string.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

// Empty text gives no lines at all, while a newline at the end gives a last empty line: "a\n"
// becomes {"a", ""}. joinLines() turns that back into "a\n".
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string line(text.substr(start, nl == std::string_view::npos ? nl : nl - start));
        // Drops the carriage return of a CR LF ending, so "a\r\nb" gives "a" and "b". One inside a
        // line stays.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Picks the first item that holds text and matches exactly; items holding numbers are passed over.
// Without a match the selection stays as it was.
bool selectItemByText(read::ControlState& s, std::string_view text) {
    auto it = std::find_if(s.items.begin(), s.items.end(),
                           [&](const read::ListItem& i) { return i.textValue && i.text == text; });
    if (it == s.items.end()) return false;
    s.index = static_cast<int>(it - s.items.begin());
    return true;
}

namespace {

// NaN is unequal to itself in C++, so a plain comparison would take a display that stays at NaN as
// changed on every write, and would never find a NaN list item.
bool sameNumber(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Without a front end a rough size is used: 7 per byte and 15 high, so "Volt" gives 28 by 15.
// Empty text measures 0 by 0 either way. Callers run this before they take the panel lock.
void labelSize(std::string_view text, int& w, int& h) {
    auto f = fe();
    std::string t(text);
    w = t.empty() ? 0 : (f ? f->textWidth(t) : 7 * static_cast<int>(t.size()));
    h = t.empty() ? 0 : (f ? f->textHeight() : 15);
}

// Numeric attributes of the record itself (not of tables, graphs, ... nor timers).
int getStateAttr(const Control& c, const read::ControlState& s, int attr, double& v) {
    // The record s is passed apart from c so that the same code reads the current state (c.s) or
    // the starting state (c.initial), as defaultCtrlAttribute() does.
    switch (attr) {
    case ATTR_DIMMED:
        v = s.dimmed;
        return OK;
    case ATTR_VISIBLE:
        v = s.visible;
        return OK;
    case ATTR_LABEL_COLOR:
        v = s.labelColor;
        return OK;
    case ATTR_TEXT_COLOR:
        v = s.textColor;
        return OK;
    case ATTR_TEXT_BGCOLOR:
        v = s.textBgColor;
        return OK;
    case ATTR_TOP:
        v = s.top;
        return OK;
    case ATTR_LEFT:
        v = s.left;
        return OK;
    case ATTR_WIDTH:
        v = s.width;
        return OK;
    case ATTR_HEIGHT:
        v = s.height;
        return OK;
    case ATTR_LABEL_TOP:
        v = s.labelTop;
        return OK;
    case ATTR_LABEL_LEFT:
        v = s.labelLeft;
        return OK;
    case ATTR_LABEL_WIDTH:
        v = s.labelWidth;
        return OK;
    case ATTR_LABEL_HEIGHT:
        v = s.labelHeight;
        return OK;
    case ATTR_LABEL_VISIBLE:
        v = s.labelVisible;
        return OK;
    case ATTR_LABEL_BGCOLOR:
        v = s.labelBgColor;
        return OK;
    case ATTR_COLOR:
        v = s.color;
        return OK;
    case ATTR_CTRL_MODE:
        v = s.mode;
        return OK;
    case ATTR_CTRL_KIND:
        v = s.kind;
        return OK;
    default:
        break;
    }
    // From here on an attribute counts only for controls that have it. These switches have no
    // default, so an attribute that does not match runs on to the final ERR_INVALID_ATTRIBUTE.
    // ATTR_PLOT_BGCOLOR appears for graphs and strips alike; the part the control owns decides
    // which colour is read.
    const int k = s.kind;
    if (isNumericKind(k)) switch (attr) {
        case ATTR_MIN_VALUE:
            v = s.min;
            return OK;
        case ATTR_MAX_VALUE:
            v = s.max;
            return OK;
        case ATTR_PRECISION:
            v = s.precision;
            return OK;
        case ATTR_INCREMENT:
            v = s.increment;
            return OK;
        case ATTR_DATA_TYPE:
            v = s.integer ? 1 : 0;
            return OK;
        }
    if (isBinaryKind(k)) switch (attr) {
        case ATTR_ON_COLOR:
            v = s.onColor;
            return OK;
        case ATTR_OFF_COLOR:
            v = s.offColor;
            return OK;
        }
    if ((k == KIND_COMMAND_BUTTON || k == KIND_TOGGLE_BUTTON) && attr == ATTR_CMD_BUTTON_COLOR) {
        v = s.buttonColor;
        return OK;
    }
    if (isTextKind(k) && attr == ATTR_MAX_ENTRY_LENGTH) {
        v = s.maxEntryLength;
        return OK;
    }
    if (c.table) switch (attr) {
        case ATTR_FIRST_VISIBLE_ROW:
            v = c.table->s.firstVisibleRow;
            return OK;
        case ATTR_NUM_ROWS:
            // A table fed by a source asks it for the count; otherwise the stored rows are
            // counted.
            v = c.table->s.source ? c.table->s.source->rows()
                                  : static_cast<double>(c.table->s.rows.size());
            return OK;
        case ATTR_NUM_COLUMNS:
            v = static_cast<double>(c.table->s.columns.size());
            return OK;
        }
    if (c.graph) switch (attr) {
        case ATTR_PLOT_BGCOLOR:
            v = c.graph->s.plotBgColor;
            return OK;
        case ATTR_ACTIVE_YAXIS:
            v = c.graph->s.activeYAxis;
            return OK;
        case ATTR_NUM_PLOTS:
            v = static_cast<double>(c.graph->s.plots.size());
            return OK;
        }
    if (c.strip) switch (attr) {
        case ATTR_PLOT_BGCOLOR:
            v = c.strip->plotBgColor;
            return OK;
        case ATTR_POINTS_PER_SCREEN:
            v = c.strip->pointsPerScreen;
            return OK;
        case ATTR_NUM_TRACES:
            v = static_cast<double>(c.strip->traces.size());
            return OK;
        }
    if (c.canvas) switch (attr) {
        case ATTR_PEN_COLOR:
            v = c.canvas->penColor;
            return OK;
        case ATTR_PEN_FILL_COLOR:
            v = c.canvas->fillColor;
            return OK;
        case ATTR_PEN_WIDTH:
            v = c.canvas->penWidth;
            return OK;
        }
    return ERR_INVALID_ATTRIBUTE;
}

// Runs inside withCtrl(). Ranges are checked before anything is stored, so an error return leaves
// the control as it was and not marked dirty.
int setStateAttr(Panel& p, Control& c, int attr, double v) {
    read::ControlState& s = c.s;
    // Flags, colours, positions and counts use this whole number; minimum, maximum and increment
    // take v with its fraction.
    const int iv = static_cast<int>(truncToLL(v));
    const int k = s.kind;
    bool geometry = false;
    switch (attr) {
    case ATTR_DIMMED:
        s.dimmed = iv != 0;
        break;
    case ATTR_VISIBLE:
        s.visible = iv != 0;
        break;
    case ATTR_LABEL_COLOR:
        s.labelColor = iv;
        break;
    case ATTR_TEXT_COLOR:
        s.textColor = iv;
        break;
    case ATTR_TEXT_BGCOLOR:
        s.textBgColor = iv;
        break;
    case ATTR_TOP:
        // Position and size go into the control's f fields and not into s, which is what the
        // getters read. The geometry flag makes syncGeometry() run before the dirty mark.
        c.fTop = iv;
        geometry = true;
        break;
    case ATTR_LEFT:
        c.fLeft = iv;
        geometry = true;
        break;
    case ATTR_WIDTH:
        if (iv < 0) return ERR_OUT_OF_RANGE;
        c.fWidth = iv;
        geometry = true;
        break;
    case ATTR_HEIGHT:
        if (iv < 0) return ERR_OUT_OF_RANGE;
        c.fHeight = iv;
        geometry = true;
        break;
    case ATTR_LABEL_TOP:
        s.labelTop = iv;
        // Records that the caller chose the position; defaultCtrlAttribute() clears this flag to
        // give the choice up again.
        c.labelExplicitTop = true;
        geometry = true;
        break;
    case ATTR_LABEL_LEFT:
        // AUTO_CENTER is a request and not a coordinate: it sets the centred flag, clears the
        // explicit one and is not stored in labelLeft. Any other value does the reverse and is
        // stored.
        c.labelCentred = iv == AUTO_CENTER;
        c.labelExplicitLeft = iv != AUTO_CENTER;
        if (iv != AUTO_CENTER) s.labelLeft = iv;
        geometry = true;
        break;
    case ATTR_LABEL_VISIBLE:
        s.labelVisible = iv != 0;
        geometry = true;
        break;
    case ATTR_LABEL_BGCOLOR:
        s.labelBgColor = iv;
        break;
    case ATTR_COLOR:
        s.color = iv;
        break;
    case ATTR_CTRL_MODE:
        // Only the three named modes are accepted, so s.mode never takes another value through
        // here.
        if (iv != MODE_NORMAL && iv != MODE_HOT && iv != MODE_INDICATOR) return ERR_OUT_OF_RANGE;
        s.mode = iv;
        break;
    case ATTR_CTRL_KIND:
    case ATTR_LABEL_WIDTH:
    case ATTR_LABEL_HEIGHT:
    case ATTR_DATA_TYPE:
    case ATTR_NUM_ROWS:
    case ATTR_NUM_COLUMNS:
    case ATTR_NUM_TRACES:
    case ATTR_NUM_PLOTS:
        return ERR_INVALID_ATTRIBUTE; // read only
    // Attributes that depend on the kind of control or on the part it owns. done stays true when a
    // branch has taken the value; the last else clears it. A pen width below 1 is raised to 1,
    // unlike the other limits here, which return ERR_OUT_OF_RANGE.
    default: {
        bool done = true;
        if (isNumericKind(k) && attr == ATTR_MIN_VALUE)
            s.min = v;
        else if (isNumericKind(k) && attr == ATTR_MAX_VALUE)
            s.max = v;
        else if (isNumericKind(k) && attr == ATTR_PRECISION) {
            if (iv < 0 || iv > 15) return ERR_OUT_OF_RANGE;
            s.precision = iv;
        } else if (isNumericKind(k) && attr == ATTR_INCREMENT)
            s.increment = v;
        else if (isBinaryKind(k) && attr == ATTR_ON_COLOR)
            s.onColor = iv;
        else if (isBinaryKind(k) && attr == ATTR_OFF_COLOR)
            s.offColor = iv;
        else if ((k == KIND_COMMAND_BUTTON || k == KIND_TOGGLE_BUTTON) &&
                 attr == ATTR_CMD_BUTTON_COLOR)
            s.buttonColor = iv;
        else if (isTextKind(k) && attr == ATTR_MAX_ENTRY_LENGTH) {
            if (iv < 0) return ERR_OUT_OF_RANGE;
            s.maxEntryLength = iv;
        } else if (c.table && attr == ATTR_FIRST_VISIBLE_ROW) {
            // Rows count from 1. There is no check against the number of rows the table has.
            if (iv < 1) return ERR_OUT_OF_RANGE;
            c.table->s.firstVisibleRow = iv;
        } else if (c.graph && attr == ATTR_PLOT_BGCOLOR)
            c.graph->s.plotBgColor = iv;
        else if (c.graph && attr == ATTR_ACTIVE_YAXIS) {
            if (iv != AXIS_LEFT_Y && iv != AXIS_RIGHT_Y) return ERR_OUT_OF_RANGE;
            c.graph->s.activeYAxis = iv;
        } else if (c.strip && attr == ATTR_PLOT_BGCOLOR)
            c.strip->plotBgColor = iv;
        else if (c.strip && attr == ATTR_POINTS_PER_SCREEN) {
            if (iv < 2 || iv > 100000) return ERR_OUT_OF_RANGE;
            // Goes through resize() and not a plain assignment, as newCtrl() also does after it
            // sets up the traces.
            c.strip->resize(iv);
        } else if (c.canvas && attr == ATTR_PEN_COLOR)
            c.canvas->penColor = iv;
        else if (c.canvas && attr == ATTR_PEN_FILL_COLOR)
            c.canvas->fillColor = iv;
        else if (c.canvas && attr == ATTR_PEN_WIDTH)
            c.canvas->penWidth = std::max(1, iv);
        else
            done = false;
        // Leaves before the dirty mark, so an attribute the control does not have causes no
        // redraw.
        if (!done) return ERR_INVALID_ATTRIBUTE;
    }
    }
    if (geometry) c.syncGeometry();
    markDirty(p, c);
    return OK;
}

// Tells text attributes from numeric ones. The numeric calls use it to answer ERR_WRONG_TYPE for
// an attribute that exists but holds text, rather than ERR_INVALID_ATTRIBUTE.
bool isTextAttr(int attr) {
    return attr == ATTR_LABEL_TEXT || attr == ATTR_ON_TEXT || attr == ATTR_OFF_TEXT ||
           attr == ATTR_IMAGE_FILE || attr == ATTR_CALLBACK_NAME;
}

// lw and lh matter only for the label text. The caller measures them beforehand, so this function
// never calls the front end while the panel is held.
int setTextAttr(Panel& p, Control& c, int attr, std::string_view text, int lw, int lh) {
    read::ControlState& s = c.s;
    switch (attr) {
    case ATTR_LABEL_TEXT:
        s.label = std::string(text);
        // The text and its measured size are stored together, and syncGeometry() follows at once,
        // so the layout is never worked out from a size that belongs to the old label.
        c.labelW = lw;
        c.labelH = lh;
        c.syncGeometry();
        break;
    case ATTR_ON_TEXT:
        if (!isBinaryKind(s.kind)) return ERR_INVALID_ATTRIBUTE;
        s.onText = std::string(text);
        break;
    case ATTR_OFF_TEXT:
        if (!isBinaryKind(s.kind)) return ERR_INVALID_ATTRIBUTE;
        s.offText = std::string(text);
        break;
    case ATTR_IMAGE_FILE:
        if (s.kind != KIND_PICTURE) return ERR_INVALID_ATTRIBUTE;
        s.imageFile = std::string(text);
        break;
    case ATTR_CALLBACK_NAME:
        c.cbName = std::string(text);
        // The name is resolved now and not when the event happens. An empty name removes the
        // callback; cbData is left as it was.
        c.cb = c.cbName.empty() ? nullptr : resolveCtrl(c.cbName);
        break;
    default:
        // A numeric attribute given text ends here with ERR_WRONG_TYPE.
        return isTextAttr(attr) ? ERR_INVALID_ATTRIBUTE : ERR_WRONG_TYPE;
    }
    markDirty(p, c);
    return OK;
}

// Like getStateAttr(), reads from the record passed in. The callback name is the exception: it is
// kept in the control itself, so both records give the same answer.
int getTextAttr(const Control& c, const read::ControlState& s, int attr, std::string& text) {
    switch (attr) {
    case ATTR_LABEL_TEXT:
        text = s.label;
        return OK;
    case ATTR_ON_TEXT:
        if (!isBinaryKind(s.kind)) return ERR_INVALID_ATTRIBUTE;
        text = s.onText;
        return OK;
    case ATTR_OFF_TEXT:
        if (!isBinaryKind(s.kind)) return ERR_INVALID_ATTRIBUTE;
        text = s.offText;
        return OK;
    case ATTR_IMAGE_FILE:
        if (s.kind != KIND_PICTURE) return ERR_INVALID_ATTRIBUTE;
        text = s.imageFile;
        return OK;
    case ATTR_CALLBACK_NAME:
        text = c.cbName;
        return OK;
    default:
        return ERR_WRONG_TYPE;
    }
}

// Timer attributes live in the owning loop's schedule.
int timerAttr(int panel, int ctrl, int attr, const double* set, double* get) {
    // One of set and get is null, and a non-null get makes the call a read. The loop pointer is
    // copied out under the panel lock, so the loop is called only after that lock has been
    // released.
    std::shared_ptr<Loop> loop;
    int rc = withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (c.s.kind != KIND_TIMER) return ERR_INVALID_ATTRIBUTE;
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    if (attr == ATTR_NEXT_TICK) {
        if (!get) return ERR_INVALID_ATTRIBUTE; // read only
        *get = loop->timerNextTick(panel, ctrl);
        return OK;
    }
    // setTimer() takes interval and state together, so both are fetched first and only the one
    // asked for is replaced. Setting 0.5 on a disabled timer passes 0.5 and false: the timer stays
    // off but has its new interval.
    double interval = 1.0;
    bool enabled = loop->timerEnabled(panel, ctrl, &interval);
    if (get) {
        *get = attr == ATTR_INTERVAL ? interval : (enabled ? 1 : 0);
        return OK;
    }
    if (attr == ATTR_INTERVAL) {
        // Written as a negated test so that NaN is refused along with zero and negative values;
        // "*set <= 0" would let NaN through.
        if (!(*set > 0)) return ERR_OUT_OF_RANGE;
        interval = *set;
    } else {
        enabled = *set != 0;
    }
    loop->setTimer(panel, ctrl, interval, enabled);
    // Mirror for the read API; the loop stays the authority.
    withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        c.s.interval = interval;
        c.s.enabled = enabled;
        markDirty(p, c);
        return OK;
    });
    return OK;
}

} // namespace

} // namespace detail

using namespace detail;

// ---- values ----

int setCtrlVal(int panel, int ctrl, double value) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        const int k = c.s.kind;
        if (isNumericKind(k) || isBinaryKind(k)) {
            // Compares what the control holds before and after applyNumber(), not the argument,
            // because the stored number is what the screen shows.
            const double before = c.s.number;
            applyNumber(c, value);
            // The tick writes every display ten times a second: an unchanged value costs the
            // screen nothing.
            if (sameNumber(before, c.s.number)) return OK;
        } else if (isListKind(k)) {
            auto it =
                std::find_if(c.s.items.begin(), c.s.items.end(), [&](const read::ListItem& i) {
                    // The match is exact, without tolerance, and the first of several equal items
                    // wins. Items holding text never match a number.
                    return !i.textValue && sameNumber(i.number, value);
                });
            if (it == c.s.items.end()) return ERR_NO_ITEM_WITH_VALUE;
            const int index = static_cast<int>(it - c.s.items.begin());
            // Choosing the selected item again needs no redraw.
            if (index == c.s.index) return OK;
            c.s.index = index;
        } else if (k == KIND_TAB) {
            int i = static_cast<int>(truncToLL(value));
            // Pages count from 0: with three pages, 0 to 2 are accepted.
            if (i < 0 || i >= static_cast<int>(c.s.tabPages.size())) return ERR_OUT_OF_RANGE;
            c.s.number = i;
        } else if (isTextKind(k) || k == KIND_TEXT_BOX) {
            // Kept apart from the case below: these kinds do have a value, but it is text and
            // needs the other overload. ERR_NOT_SUPPORTED is for the remaining kinds.
            return ERR_WRONG_TYPE;
        } else {
            return ERR_NOT_SUPPORTED;
        }
        markDirty(p, c);
        return OK;
    });
}

int setCtrlVal(int panel, int ctrl, std::string_view text) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        const int k = c.s.kind;
        if (isTextKind(k)) {
            // Unchanged text returns before the dirty mark. Text boxes and lists have no such test
            // and are marked dirty on every successful write.
            if (c.s.text == text) return OK;
            c.s.text.assign(text); // in the text's own buffer: a monitor rewritten each poll
        } else if (k == KIND_TEXT_BOX) {
            c.s.lines = splitLines(text);
        } else if (isListKind(k)) {
            if (!selectItemByText(c.s, text)) return ERR_NO_ITEM_WITH_VALUE;
        } else if (isNumericKind(k) || isBinaryKind(k) || k == KIND_TAB) {
            return ERR_WRONG_TYPE;
        } else {
            return ERR_NOT_SUPPORTED;
        }
        markDirty(p, c);
        return OK;
    });
}

int getCtrlVal(int panel, int ctrl, double& value) {
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        const int k = c.s.kind;
        if (isNumericKind(k) || isBinaryKind(k) || k == KIND_TAB) {
            // For a tab control this is the index of the page, counted from 0.
            value = c.s.number;
        } else if (isListKind(k)) {
            // A negative index means that nothing is selected. It must be caught before it is used
            // to index the items.
            if (c.s.index < 0) return ERR_OUT_OF_RANGE;
            const read::ListItem& i = c.s.items[c.s.index];
            // The item is typed: one holding text has no number to give, and the caller must use
            // the string overload. value is left untouched.
            if (i.textValue) return ERR_WRONG_TYPE;
            value = i.number;
        } else if (isTextKind(k) || k == KIND_TEXT_BOX) {
            return ERR_WRONG_TYPE;
        } else {
            return ERR_NOT_SUPPORTED;
        }
        return OK;
    });
}

int getCtrlVal(int panel, int ctrl, std::string& text) {
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        const int k = c.s.kind;
        if (isTextKind(k)) {
            text = c.s.text;
        } else if (k == KIND_TEXT_BOX) {
            // Lines come back joined by plain newlines, so text written as "a\r\nb" reads back as
            // "a\nb".
            text = joinLines(c.s.lines);
        } else if (isListKind(k)) {
            if (c.s.index < 0) return ERR_OUT_OF_RANGE;
            const read::ListItem& i = c.s.items[c.s.index];
            if (!i.textValue) return ERR_WRONG_TYPE;
            text = i.text;
        } else if (isNumericKind(k) || isBinaryKind(k) || k == KIND_TAB) {
            return ERR_WRONG_TYPE;
        } else {
            return ERR_NOT_SUPPORTED;
        }
        return OK;
    });
}

int getCtrlValInt(int panel, int ctrl, long long& value) {
    double v = 0;
    int rc = getCtrlVal(panel, ctrl, v);
    // value is written only on success, so a caller's default survives an error.
    if (rc >= 0) value = truncToLL(v);
    return rc;
}

// ---- attributes ----

int setCtrlAttribute(int panel, int ctrl, int attr, double value) {
    // Timer attributes branch off first because timerAttr() does its own withCtrl() look-up and
    // then calls the loop with the panel released.
    if (attr == ATTR_INTERVAL || attr == ATTR_ENABLED || attr == ATTR_NEXT_TICK)
        return timerAttr(panel, ctrl, attr, &value, nullptr);
    // Answered through withCtrl() so that the panel and control numbers are still looked up before
    // the type is judged.
    if (isTextAttr(attr))
        return withCtrl(panel, ctrl, [](Panel&, Control&) { return ERR_WRONG_TYPE; });
    return withCtrl(panel, ctrl,
                    [&](Panel& p, Control& c) { return setStateAttr(p, c, attr, value); });
}

int setCtrlAttribute(int panel, int ctrl, int attr, std::string_view text) {
    int lw = 0, lh = 0;
    if (attr == ATTR_LABEL_TEXT) labelSize(text, lw, lh); // the front end measures, unlocked
    return withCtrl(panel, ctrl,
                    [&](Panel& p, Control& c) { return setTextAttr(p, c, attr, text, lw, lh); });
}

int getCtrlAttribute(int panel, int ctrl, int attr, double& value) {
    if (attr == ATTR_INTERVAL || attr == ATTR_ENABLED || attr == ATTR_NEXT_TICK)
        return timerAttr(panel, ctrl, attr, nullptr, &value);
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        if (isTextAttr(attr)) return ERR_WRONG_TYPE;
        return getStateAttr(c, c.s, attr, value);
    });
}

int getCtrlAttribute(int panel, int ctrl, int attr, int& value) {
    double v = 0;
    int rc = getCtrlAttribute(panel, ctrl, attr, v);
    // Goes through the double overload, so type errors and timer attributes behave the same; value
    // changes only on success.
    if (rc >= 0) value = static_cast<int>(truncToLL(v));
    return rc;
}

int getCtrlAttribute(int panel, int ctrl, int attr, std::string& text) {
    return withCtrl(panel, ctrl,
                    [&](Panel&, Control& c) { return getTextAttr(c, c.s, attr, text); });
}

// Puts an attribute back to what c.initial holds. Timer, text and label position attributes each
// take their own way, because writing the value back under one lock would not do for them.
int defaultCtrlAttribute(int panel, int ctrl, int attr) {
    if (attr == ATTR_INTERVAL || attr == ATTR_ENABLED) {
        double v = 0;
        int rc = withCtrl(panel, ctrl, [&](Panel&, Control& c) {
            if (c.s.kind != KIND_TIMER) return ERR_INVALID_ATTRIBUTE;
            // Only the starting value is read under the lock. It is applied below through
            // timerAttr(), which updates the loop's schedule and its mirror.
            v = attr == ATTR_INTERVAL ? c.initial.interval : (c.initial.enabled ? 1 : 0);
            return OK;
        });
        return rc < 0 ? rc : timerAttr(panel, ctrl, attr, &v, nullptr);
    }
    if (isTextAttr(attr)) {
        std::string text;
        int rc = withCtrl(
            panel, ctrl, [&](Panel&, Control& c) { return getTextAttr(c, c.initial, attr, text); });
        if (rc < 0) return rc;
        if (attr == ATTR_CALLBACK_NAME) return OK; // bindings are not attributes of the file
        // Uses the public setter after the look-up has ended, so a restored label is measured
        // again without the panel being held.
        return setCtrlAttribute(panel, ctrl, attr, text);
    }
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        double v = 0;
        // The default of a label position is not a number but the absence of a choice: clearing
        // the flags leaves the placing to syncGeometry(). Writing the old coordinate back would
        // set the explicit flag again.
        if (attr == ATTR_LABEL_TOP || attr == ATTR_LABEL_LEFT) {
            (attr == ATTR_LABEL_TOP ? c.labelExplicitTop : c.labelExplicitLeft) = false;
            if (attr == ATTR_LABEL_LEFT) c.labelCentred = false;
            c.syncGeometry();
            markDirty(p, c);
            return OK;
        }
        int rc = getStateAttr(c, c.initial, attr, v);
        if (rc < 0) return rc;
        // The value passes the same checks as any other write, so read-only attributes such as
        // ATTR_CTRL_KIND are refused here too.
        return setStateAttr(p, c, attr, v);
    });
}

// Gives the smallest rectangle around the control and its label. A control at top 50, left 20, 30
// high and 100 wide, with a label at top 30, left 10, 15 high and 60 wide, gives top 30, left 10,
// height 50 and width 110.
int getCtrlBoundingRect(int panel, int ctrl, int& top, int& left, int& height, int& width) {
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        const read::ControlState& s = c.s;
        int t = s.top, l = s.left, b = s.top + s.height, r = s.left + s.width;
        // A hidden or empty label, or one with labelPos 3, does not widen the rectangle.
        if (s.labelVisible && !s.label.empty() && c.labelPos != 3) {
            t = std::min(t, s.labelTop);
            l = std::min(l, s.labelLeft);
            b = std::max(b, s.labelTop + s.labelHeight);
            r = std::max(r, s.labelLeft + s.labelWidth);
        }
        top = t;
        left = l;
        height = b - t;
        width = r - l;
        return OK;
    });
}

// withCtrl() makes sure the control exists; whether it is visible or dimmed is not examined. The
// mark is on the panel, since activeCtrl belongs to the panel's record.
int setActiveCtrl(int panel, int ctrl) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control&) {
        p.s.activeCtrl = ctrl;
        markPanelDirty(p);
        return OK;
    });
}

// Control numbers start at 1, so 0 means that no control is active, as after discardCtrl() of the
// active one.
int getActiveCtrl(int panel) {
    return withPanel(panel, [](Panel& p) { return p.s.activeCtrl; });
}

int installCtrlCallback(int panel, int ctrl, CtrlCallback fn, void* data) {
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        c.cb = fn;
        c.cbData = data;
        // The name goes because it described the earlier binding: reading ATTR_CALLBACK_NAME now
        // gives an empty string and not the name of a function that is no longer called. Nothing
        // visible changes, so there is no dirty mark.
        c.cbName.clear();
        return OK;
    });
}

// Returns the new control's number, which is at least 1, or a negative error code.
int newCtrl(int panel, int kind, std::string_view label, int top, int left, int width, int height) {
    if (kind < KIND_NUMERIC || kind > KIND_DECORATION)
        return findPanel(panel) ? ERR_INVALID_ARGUMENT : ERR_INVALID_HANDLE;
    int lw = 0, lh = 0;
    labelSize(label, lw, lh);
    std::shared_ptr<Loop> loop;
    int id = 0;
    double interval = 1.0;
    int rc = withPanel(panel, [&](Panel& p) {
        // Numbers are indexes into byId, and 0 is never given out: the first control of an empty
        // panel gets 1 and byId grows to 2 entries, so the next gets 2. discardCtrl() empties a
        // slot without shortening byId, so an old number is not handed out again here.
        id = std::max<int>(1, static_cast<int>(p.byId.size()));
        if (id > kMaxCtrlNumber) return ERR_OUT_OF_RANGE;
        auto c = makeControl(kind, id);
        c->s.label = std::string(label);
        c->labelW = lw;
        c->labelH = lh;
        c->fTop = top;
        c->fLeft = left;
        // Zero or a negative size keeps the one makeControl() set.
        if (width > 0) c->fWidth = width;
        if (height > 0) c->fHeight = height;
        if (c->strip) {
            // A new strip starts with one trace. It is added before resize() so that resize()
            // already finds it.
            c->strip->traces.resize(1);
            c->strip->resize(c->strip->pointsPerScreen);
        }
        c->syncGeometry();
        // Taken after syncGeometry(), so the starting record holds the finished layout. It has to
        // be complete here, because defaultCtrlAttribute() reads from it later.
        c->initial = c->s;
        // Copied out before c is moved into byId below, which leaves the pointer empty.
        interval = c->s.interval;
        if (static_cast<int>(p.byId.size()) <= id) p.byId.resize(id + 1);
        p.byId[id] = std::move(c);
        p.s.controls.push_back(id);
        markPanelDirty(p);
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    // The loop and the front end are called after withPanel() has returned, so neither is entered
    // with the panel held. A timer starts enabled.
    if (kind == KIND_TIMER) loop->addTimer(panel, id, interval, true);
    if (auto f = fe()) f->panelLayoutChanged(panel);
    return id;
}

int discardCtrl(int panel, int ctrl) {
    std::shared_ptr<Loop> loop;
    int rc = withCtrl(panel, ctrl, [&](Panel& p, Control&) {
        // Only the slot is emptied; byId keeps its length so that the numbers of the other
        // controls stay valid.
        p.byId[ctrl].reset();
        std::erase(p.s.controls, ctrl);
        // The panel's own references to the control are cleared with it, so activeCtrl and
        // closeCtrl never name a control that has been removed.
        if (p.s.activeCtrl == ctrl) p.s.activeCtrl = 0;
        if (p.s.closeCtrl == ctrl) p.s.closeCtrl = CTRL_NONE;
        markPanelDirty(p);
        loop = p.loop;
        return OK;
    });
    if (rc < 0) return rc;
    // Done for every kind of control, without asking whether it was a timer, and after the panel
    // has been released.
    loop->removeTimer(panel, ctrl);
    if (auto f = fe()) f->panelLayoutChanged(panel);
    return OK;
}

// Replaces the whole ramp. The entries are stored in the order given; nothing is sorted or checked
// here.
int setColorRamp(int panel, int ctrl, const std::vector<ColorMapEntry>& entries, int colorAbove,
                 bool interpolate) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!isNumericKind(c.s.kind)) return ERR_NOT_SUPPORTED;
        c.s.colorRamp = entries;
        c.s.colorAbove = colorAbove;
        c.s.interpolateRamp = interpolate;
        markDirty(p, c);
        return OK;
    });
}

int getColorRamp(int panel, int ctrl, std::vector<ColorMapEntry>& entries, int& colorAbove,
                 bool& interpolate) {
    return withCtrl(panel, ctrl, [&](Panel&, Control& c) {
        // On an error the three output arguments keep what they held.
        if (!isNumericKind(c.s.kind)) return ERR_NOT_SUPPORTED;
        entries = c.s.colorRamp;
        colorAbove = c.s.colorAbove;
        interpolate = c.s.interpolateRamp;
        return OK;
    });
}

int displayImageFile(int panel, int ctrl, std::string_view path) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        // Writes the same field as ATTR_IMAGE_FILE, but answers ERR_NOT_SUPPORTED for other kinds
        // where the attribute call gives ERR_INVALID_ATTRIBUTE. The path is only stored; the file
        // is not opened here, so a missing one is not reported.
        if (c.s.kind != KIND_PICTURE) return ERR_NOT_SUPPORTED;
        c.s.imageFile = std::string(path);
        markDirty(p, c);
        return OK;
    });
}

} // namespace ui
