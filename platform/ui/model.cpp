// Control records: defaults per kind, copying (tab pages), geometry and label placement, and
// the strip-chart ring buffers.

#include "platform/ui/model.h"

#include <cmath>

namespace ui::detail {

// A control starts in makeControl(), which picks size and value defaults by kind and allocates the
// extra record (table, canvas, graph or strip) that some kinds need. Later changes go to the
// double geometry, and syncGeometry() must run afterwards to derive the integers and the label
// position from it. clone() gives a copy its own extra records. StripData::resize() unrolls each
// ring into time order and refills the new one from slot 0; it needs pps above 0, because the next
// slot is taken modulo the ring size.
void StripData::resize(int pps) {
    pointsPerScreen = pps;
    for (StripTrace& t : traces) {
        // Keep the newest points that still fit.
        std::vector<double> old;
        old.reserve(t.count);
        // The oldest point lies count slots behind head. With 5 slots, head 2 and count 3 the
        // order is (2 + 5 - 3) % 5 = 4, then 0, then 1. Adding the ring size first keeps the
        // unsigned subtraction from wrapping. A new trace has an empty ring and count 0, so the
        // modulo by zero is not reached.
        for (std::size_t i = 0; i < t.count; ++i)
            old.push_back(t.ring[(t.head + t.ring.size() - t.count + i) % t.ring.size()]);
        t.ring.assign(static_cast<std::size_t>(pps), 0.0);
        std::size_t keep = std::min(old.size(), t.ring.size());
        for (std::size_t i = 0; i < keep; ++i)
            t.ring[i] = old[old.size() - keep + i];
        t.count = keep;
        // A full ring wraps to slot 0, which holds its oldest point: 3 points in 3 slots give 0, 3
        // in 5 give 3.
        t.head = keep % t.ring.size();
    }
}

std::unique_ptr<Control> makeControl(int kind, int id) {
    auto c = std::make_unique<Control>();
    read::ControlState& s = c->s;
    s.valid = true;
    s.ctrl = id;
    s.kind = kind;
    c->fWidth = 100;
    c->fHeight = 20;
    switch (kind) {
    case KIND_METER:
    case KIND_GAUGE:
    case KIND_KNOB:
        c->fWidth = c->fHeight = 150;
        s.max = 100;
        s.precision = 0;
        break;
    case KIND_SLIDE:
        c->fWidth = 40;
        c->fHeight = 150;
        s.max = 100;
        s.precision = 0;
        break;
    case KIND_LED:
        c->fWidth = c->fHeight = 16;
        break;
    case KIND_CHECK_BOX:
    case KIND_RADIO_BUTTON:
        c->fWidth = 16;
        c->fHeight = 16;
        c->labelPos = 2;
        break;
    case KIND_COMMAND_BUTTON:
    case KIND_TOGGLE_BUTTON:
        c->fWidth = 90;
        c->fHeight = 26;
        c->labelPos = 3;
        break;
    case KIND_BINARY_SWITCH:
        c->fWidth = 40;
        c->fHeight = 24;
        break;
    case KIND_TEXT_BOX:
    case KIND_LIST:
        c->fWidth = 200;
        c->fHeight = 100;
        s.textBgColor = COLOR_WHITE;
        break;
    case KIND_TEXT_MESSAGE:
        s.textBgColor = COLOR_TRANSPARENT;
        break;
    case KIND_TABLE:
        c->fWidth = 300;
        c->fHeight = 150;
        c->table = std::make_unique<TableData>();
        break;
    case KIND_TAB:
        c->fWidth = 400;
        c->fHeight = 300;
        s.number = 0;
        break;
    case KIND_CANVAS:
        c->fWidth = c->fHeight = 200;
        c->canvas = std::make_unique<CanvasData>();
        break;
    case KIND_GRAPH:
        c->fWidth = 400;
        c->fHeight = 250;
        c->graph = std::make_unique<GraphData>();
        break;
    case KIND_STRIP_CHART:
        c->fWidth = 400;
        c->fHeight = 200;
        c->strip = std::make_unique<StripData>();
        break;
    case KIND_TIMER:
        c->fWidth = c->fHeight = 0;
        s.visible = false;
        s.interval = 1.0;
        s.enabled = true;
        break;
    case KIND_PICTURE:
        c->fWidth = c->fHeight = 64;
        break;
    default:
        break;
    }
    // Runs after the switch, so it also reaches kinds that have no case there, such as
    // KIND_NUMERIC. Text messages stay transparent; meters and gauges keep the background the
    // record was created with.
    if (isNumericKind(kind) || kind == KIND_TEXT_BOX || isTextKind(kind) || isListKind(kind))
        if (kind != KIND_TEXT_MESSAGE && kind != KIND_METER && kind != KIND_GAUGE)
            s.textBgColor = COLOR_WHITE;
    return c;
}

std::unique_ptr<Control> Control::clone() const {
    auto c = std::make_unique<Control>();
    // The control number comes along with s, so the copied langKeys, which name that number, still
    // match.
    c->s = s;
    c->fTop = fTop;
    c->fLeft = fLeft;
    c->fWidth = fWidth;
    c->fHeight = fHeight;
    c->labelCentred = labelCentred;
    c->labelPos = labelPos;
    c->labelW = labelW;
    c->labelH = labelH;
    if (table) c->table = std::make_unique<TableData>(*table);
    if (graph) c->graph = std::make_unique<GraphData>(*graph);
    if (strip) c->strip = std::make_unique<StripData>(*strip);
    if (canvas) c->canvas = std::make_unique<CanvasData>(*canvas);
    c->cbName = cbName;
    c->langKeys = langKeys;
    c->cb = cb;
    c->cbData = cbData;
    c->initial = initial;
    return c;
}

void Control::syncGeometry() {
    s.top = static_cast<int>(std::lround(fTop));
    s.left = static_cast<int>(std::lround(fLeft));
    s.width = static_cast<int>(std::lround(fWidth));
    s.height = static_cast<int>(std::lround(fHeight));
    if (s.label.empty() || !s.labelVisible || labelPos == 3) {
        // No label outside the control (buttons carry theirs inside).
        s.labelWidth = labelPos == 3 ? s.width : 0;
        s.labelHeight = labelPos == 3 ? s.height : 0;
        s.labelTop = s.top;
        s.labelLeft = s.left;
        return;
    }
    s.labelWidth = labelW;
    s.labelHeight = labelH;
    int t = s.top - labelH - 2, l = s.left; // above the control
    // Beside the control the label is centred vertically: top 100, height 20 and labelH 14 give
    // 103, where the place above gives 84. With left 200 and labelW 40 a label on the left starts
    // at 156.
    if (labelPos == 1 || labelPos == 2) {
        t = s.top + (s.height - labelH) / 2;
        l = labelPos == 1 ? s.left - labelW - 4 : s.left + s.width + 4;
    }
    if (!labelExplicitTop) s.labelTop = t;
    // Centring is tested first, so it wins over a left position placed by code.
    if (labelCentred)
        s.labelLeft = s.left + (s.width - labelW) / 2;
    else if (!labelExplicitLeft)
        s.labelLeft = l;
}

} // namespace ui::detail
