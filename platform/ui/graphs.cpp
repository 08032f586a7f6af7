// Graphs (plots, axes, cursors), strip charts and canvases.

#include "platform/maths/maths.h"
#include "platform/ui/model.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace ui {

using namespace detail;

namespace {

// Runs f only on a control that carries graph data and hands it that state directly; any other
// control gives ERR_NOT_SUPPORTED. The int that f returns becomes the result of the call, which is
// how plotXY passes a plot handle back. Both returns of the inner lambda must have the same type,
// so f has to return plain int codes.
template <class F> int withGraph(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!c.graph) return ERR_NOT_SUPPORTED;
        return f(p, c, c.graph->s);
    });
}

// The strip chart counterpart of withGraph: f receives the StripData by reference and may change
// it in place.
template <class F> int withStrip(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!c.strip) return ERR_NOT_SUPPORTED;
        return f(p, c, *c.strip);
    });
}

// The canvas counterpart of withGraph; addCommand reaches the command list through it.
template <class F> int withCanvas(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!c.canvas) return ERR_NOT_SUPPORTED;
        return f(p, c, *c.canvas);
    });
}

// Searches by handle, not by position, because deleting a plot shifts the ones behind it. The
// pointer leads into g.plots, so use it before the list grows or shrinks; null means that no plot
// has this handle.
read::Plot* findPlot(read::GraphState& g, int plot) {
    for (read::Plot& pl : g.plots)
        if (pl.handle == plot) return &pl;
    return nullptr;
}

// The axis constants double as indexes into g.axes, so this test has to come before any
// g.axes[axis] with an axis from the caller.
bool axisOk(int axis) {
    return axis == AXIS_X || axis == AXIS_LEFT_Y || axis == AXIS_RIGHT_Y;
}

// The range an axis shows: its own in manual mode; in automatic mode the span of the data on it
// rounded out to a round step, so that its numbers read 2800, 3000, ... and not the extremes
// of a measurement (the last range when it carries no data).
void shownRange(const read::GraphState& g, int axis, double& lo, double& hi) {
    // fillShownRanges passes the axis's own min and max as lo and hi, so writing the results may
    // overwrite a.min and a.max. Nothing below reads them again.
    const read::Axis& a = g.axes[axis];
    lo = a.min;
    hi = a.max;
    if (a.mode != SCALE_AUTO) return;
    // The span starts inverted, from plus to minus infinity, so that the first finite value sets
    // both ends. Values 3, NaN, 7 end as mn = 3 and mx = 7.
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (const read::Plot& pl : g.plots) {
        // The X axis is shared by all plots, while a Y axis counts only the plots assigned to it.
        if (axis != AXIS_X && pl.yAxis != axis) continue;
        for (double v : axis == AXIS_X ? pl.x : pl.y)
            if (std::isfinite(v)) {
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
    }
    // Still inverted means that no finite value was found, so lo and hi keep the stored limits.
    if (mn > mx) return;
    // The step comes from the fixed AUTO_SCALE_DIVISIONS and not from the axis's own divisions, so
    // setting ATTR_AXIS_DIVISIONS does not move an automatic range.
    const maths::AxisTicks t = maths::niceAxis(mn, mx, AUTO_SCALE_DIVISIONS, true);
    lo = t.min;
    hi = t.max;
}

// Guards both the bitmap table and nextBitmap.
std::mutex bitmapMutex;
// The table is built on the first call. The reference is to shared data, so hold bitmapMutex for
// as long as it, or an iterator from it, is in use.
std::map<int, std::string>& bitmaps() {
    static std::map<int, std::string> m;
    return m;
}
// Only counts up, and clearBitmaps does not reset it, so a handle kept from before a clear or a
// discard does not come to name another file.
int nextBitmap = 1;

} // namespace

namespace detail {
// For the read API: axes with their shown ranges filled in.
void fillShownRanges(read::GraphState& g) {
    // This overwrites the stored limits of automatic axes in g itself, so pass a copy where the
    // stored limits must survive.
    for (int a = 0; a < 3; ++a)
        shownRange(g, a, g.axes[a].min, g.axes[a].max);
}
// Returns a copy, so the caller needs no lock afterwards. An empty string means an unknown handle;
// getBitmapFromFile refuses empty paths, so the two cannot be confused.
std::string bitmapPath(int bitmap) {
    std::lock_guard lk(bitmapMutex);
    auto it = bitmaps().find(bitmap);
    return it == bitmaps().end() ? std::string() : it->second;
}
// Canvas commands already recorded hold the path itself and not the handle, so they are not
// affected.
void clearBitmaps() {
    std::lock_guard lk(bitmapMutex);
    bitmaps().clear();
}
} // namespace detail

// ---- graphs ----

int plotXY(int panel, int graph, const double* x, const double* y, int n, int color, int style,
           int thickness) {
    // The arguments are tested before the control is looked up, so findPanel is asked here to let
    // a bad panel handle take precedence over a bad argument. Null arrays are accepted when n is 0
    // and give an empty plot.
    if (n < 0 || (n > 0 && (!x || !y)))
        return findPanel(panel) ? ERR_INVALID_ARGUMENT : ERR_INVALID_HANDLE;
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        read::Plot pl;
        // The counter belongs to the graph and deletion does not turn it back, so a deleted plot's
        // handle is not given out again.
        pl.handle = c.graph->nextPlot++;
        pl.x.assign(x, x + n);
        pl.y.assign(y, y + n);
        pl.color = color;
        pl.style = style;
        // A thickness below 1 is raised to 1 here, whereas setPlotAttribute refuses it.
        pl.thickness = std::max(1, thickness);
        // The active Y axis is read once, at creation; changing it later leaves existing plots
        // where they are. ATTR_PLOT_YAXIS moves a single plot.
        pl.yAxis = g.activeYAxis;
        g.plots.push_back(std::move(pl));
        markDirty(p, c);
        // pl has been moved from, so the handle is read from the stored plot. Success returns this
        // handle and not OK.
        return g.plots.back().handle;
    });
}

int replacePlotYData(int panel, int graph, int plot, const double* y, int n) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        read::Plot* pl = findPlot(g, plot);
        if (!pl) return ERR_INVALID_PLOT;
        // The X values stay as they are, so the new Y values must match them one for one. A
        // different number of points needs a new plot.
        if (n != static_cast<int>(pl->y.size()) || (n > 0 && !y)) return ERR_INVALID_ARGUMENT;
        std::copy(y, y + n, pl->y.begin());
        markDirty(p, c);
        return OK;
    });
}

int deleteGraphPlot(int panel, int graph, int plot) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        // -1 stands for every plot and succeeds even on a graph that has none; any other unknown
        // handle is an error.
        if (plot == -1) {
            g.plots.clear();
        } else {
            auto it = std::find_if(g.plots.begin(), g.plots.end(),
                                   [&](const read::Plot& pl) { return pl.handle == plot; });
            if (it == g.plots.end()) return ERR_INVALID_PLOT;
            g.plots.erase(it);
        }
        markDirty(p, c);
        return OK;
    });
}

// Each refusal returns from inside the switch, before markDirty, so a rejected value neither
// changes the plot nor marks the control for an update.
int setPlotAttribute(int panel, int graph, int plot, int attr, int value) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        read::Plot* pl = findPlot(g, plot);
        if (!pl) return ERR_INVALID_PLOT;
        switch (attr) {
        case ATTR_PLOT_COLOR:
            pl->color = value;
            break;
        case ATTR_PLOT_THICKNESS:
            if (value < 1) return ERR_OUT_OF_RANGE;
            pl->thickness = value;
            break;
        case ATTR_PLOT_STYLE:
            // This range test depends on the style constants being consecutive from LINE_SOLID to
            // LINE_DASH_DOT. A new style outside that span would be refused here.
            if (value < LINE_SOLID || value > LINE_DASH_DOT) return ERR_OUT_OF_RANGE;
            pl->style = value;
            break;
        case ATTR_PLOT_YAXIS:
            if (value != AXIS_LEFT_Y && value != AXIS_RIGHT_Y) return ERR_OUT_OF_RANGE;
            pl->yAxis = value;
            break;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        markDirty(p, c);
        return OK;
    });
}

int getPlotAttribute(int panel, int graph, int plot, int attr, int& value) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        read::Plot* pl = findPlot(g, plot);
        if (!pl) return ERR_INVALID_PLOT;
        switch (attr) {
        case ATTR_PLOT_COLOR:
            value = pl->color;
            return OK;
        case ATTR_PLOT_THICKNESS:
            value = pl->thickness;
            return OK;
        case ATTR_PLOT_STYLE:
            value = pl->style;
            return OK;
        case ATTR_PLOT_YAXIS:
            value = pl->yAxis;
            return OK;
        // The point count can be read but not set: setPlotAttribute answers ERR_INVALID_ATTRIBUTE
        // for it.
        case ATTR_PLOT_NUM_POINTS:
            value = static_cast<int>(pl->y.size());
            return OK;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
    });
}

int getPlotData(int panel, int graph, int plot, std::vector<double>& x, std::vector<double>& y) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        read::Plot* pl = findPlot(g, plot);
        if (!pl) return ERR_INVALID_PLOT;
        // Both vectors are copied out, so the caller's data stays as it is when the plot is later
        // replaced or deleted.
        x = pl->x;
        y = pl->y;
        return OK;
    });
}

int setAxisScalingMode(int panel, int graph, int axis, int mode, double min, double max) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        if (mode == SCALE_MANUAL) {
            // Written as a negation so that NaN is refused too: any comparison with NaN is false.
            // Equal and reversed limits fail as well.
            if (!(min < max)) return ERR_INVALID_ARGUMENT;
            g.axes[axis].min = min;
            g.axes[axis].max = max;
        } else if (mode != SCALE_AUTO) {
            return ERR_INVALID_ARGUMENT;
        }
        g.axes[axis].mode = mode;
        markDirty(p, c);
        return OK;
    });
}

int getAxisScalingMode(int panel, int graph, int axis, int& mode, double& min, double& max) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        mode = g.axes[axis].mode;
        // Reports the range on show, not the stored limits. For an automatic axis it is worked out
        // from the data on each call, so it can change without any call to setAxisScalingMode.
        shownRange(g, axis, min, max);
        return OK;
    });
}

int getAxisRange(int panel, int graph, int axis, double& min, double& max) {
    int mode = 0;
    return getAxisScalingMode(panel, graph, axis, mode, min, max);
}

int setAxisAttribute(int panel, int graph, int axis, int attr, double value) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        read::Axis& a = g.axes[axis];
        const int iv = static_cast<int>(truncToLL(value));
        switch (attr) {
        case ATTR_AXIS_DIVISIONS:
            if (iv < 1) return ERR_OUT_OF_RANGE;
            a.divisions = iv;
            break;
        case ATTR_AXIS_GRID:
            a.grid = iv != 0;
            break;
        case ATTR_AXIS_VISIBLE:
            a.visible = iv != 0;
            break;
        // The name is a known attribute of another type, so it gets its own error and points the
        // caller to the text overload.
        case ATTR_AXIS_NAME:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        markDirty(p, c);
        return OK;
    });
}

int setAxisAttribute(int panel, int graph, int axis, int attr, std::string_view text) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        // The name is the only text attribute, so every other attr gives ERR_WRONG_TYPE here,
        // whether it exists or not.
        if (attr != ATTR_AXIS_NAME) return ERR_WRONG_TYPE;
        g.axes[axis].name = std::string(text);
        markDirty(p, c);
        return OK;
    });
}

int getAxisAttribute(int panel, int graph, int axis, int attr, int& value) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        const read::Axis& a = g.axes[axis];
        switch (attr) {
        case ATTR_AXIS_DIVISIONS:
            value = a.divisions;
            return OK;
        case ATTR_AXIS_GRID:
            value = a.grid;
            return OK;
        case ATTR_AXIS_VISIBLE:
            value = a.visible;
            return OK;
        case ATTR_AXIS_NAME:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
    });
}

int getAxisAttribute(int panel, int graph, int axis, int attr, std::string& text) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        if (!axisOk(axis)) return ERR_OUT_OF_RANGE;
        if (attr != ATTR_AXIS_NAME) return ERR_WRONG_TYPE;
        text = g.axes[axis].name;
        return OK;
    });
}

int getGraphCursor(int panel, int graph, int cursor, double& x, double& y) {
    return withGraph(panel, graph, [&](Panel&, Control&, read::GraphState& g) {
        // Callers number the cursors 1 and 2, while the arrays start at 0.
        if (cursor != 1 && cursor != 2) return ERR_OUT_OF_RANGE;
        x = g.cursorX[cursor - 1];
        y = g.cursorY[cursor - 1];
        return OK;
    });
}

// The position is stored as given and not held to the axis ranges. No event is queued; the
// operator's way in, input::moveGraphCursor, does that.
int setGraphCursor(int panel, int graph, int cursor, double x, double y) {
    return withGraph(panel, graph, [&](Panel& p, Control& c, read::GraphState& g) {
        if (cursor != 1 && cursor != 2) return ERR_OUT_OF_RANGE;
        g.cursorX[cursor - 1] = x;
        g.cursorY[cursor - 1] = y;
        markDirty(p, c);
        return OK;
    });
}

// ---- strip charts ----

int plotStripChart(int panel, int chart, const double* values, int n) {
    return withStrip(panel, chart, [&](Panel& p, Control& c, StripData& sd) {
        const int traces = static_cast<int>(sd.traces.size());
        // The values come interleaved, one for each trace in turn, so only whole rounds are
        // accepted. With 2 traces, 6 values give the first trace values 0, 2, 4 and the second 1,
        // 3, 5, and appended grows by 3.
        if (n <= 0 || !values || n % traces != 0) return ERR_INVALID_ARGUMENT;
        for (int i = 0; i < n; ++i) {
            StripTrace& t = sd.traces[i % traces];
            // head is the slot to write next. Once the ring is full that slot holds the oldest
            // value, which is overwritten while count stays at the ring's size.
            t.ring[t.head] = values[i];
            t.head = t.head + 1 == t.ring.size() ? 0 : t.head + 1;
            if (t.count < t.ring.size()) ++t.count;
        }
        // Counts points per trace since the last clear, including those the rings have already
        // dropped, so it can exceed the ring size.
        sd.appended += static_cast<std::uint64_t>(n / traces);
        markDirty(p, c);
        return OK;
    });
}

// The rings keep their size and their old values; with count at 0, tracePoints no longer reads
// them.
int clearStripChart(int panel, int chart) {
    return withStrip(panel, chart, [&](Panel& p, Control& c, StripData& sd) {
        for (StripTrace& t : sd.traces)
            t.head = t.count = 0;
        sd.appended = 0;
        markDirty(p, c);
        return OK;
    });
}

int setTraceAttribute(int panel, int chart, int trace, int attr, double value) {
    return withStrip(panel, chart, [&](Panel& p, Control& c, StripData& sd) {
        // Traces are numbered from 1 for callers and stored from 0.
        if (trace < 1 || trace > static_cast<int>(sd.traces.size())) return ERR_OUT_OF_RANGE;
        StripTrace& t = sd.traces[trace - 1];
        switch (attr) {
        case ATTR_TRACE_COLOR:
            t.color = static_cast<int>(truncToLL(value));
            break;
        case ATTR_TRACE_VISIBLE:
            // Tests the number itself without cutting it to a whole one, so 0.5 also shows the
            // trace.
            t.visible = value != 0;
            break;
        case ATTR_TRACE_LABEL:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        markDirty(p, c);
        return OK;
    });
}

int setTraceAttribute(int panel, int chart, int trace, int attr, std::string_view text) {
    return withStrip(panel, chart, [&](Panel& p, Control& c, StripData& sd) {
        if (trace < 1 || trace > static_cast<int>(sd.traces.size())) return ERR_OUT_OF_RANGE;
        if (attr != ATTR_TRACE_LABEL) return ERR_WRONG_TYPE;
        sd.traces[trace - 1].label = std::string(text);
        markDirty(p, c);
        return OK;
    });
}

int getTraceAttribute(int panel, int chart, int trace, int attr, int& value) {
    return withStrip(panel, chart, [&](Panel&, Control&, StripData& sd) {
        if (trace < 1 || trace > static_cast<int>(sd.traces.size())) return ERR_OUT_OF_RANGE;
        const StripTrace& t = sd.traces[trace - 1];
        switch (attr) {
        case ATTR_TRACE_COLOR:
            value = t.color;
            return OK;
        case ATTR_TRACE_VISIBLE:
            value = t.visible;
            return OK;
        case ATTR_TRACE_LABEL:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
    });
}

int getTraceAttribute(int panel, int chart, int trace, int attr, std::string& text) {
    return withStrip(panel, chart, [&](Panel&, Control&, StripData& sd) {
        if (trace < 1 || trace > static_cast<int>(sd.traces.size())) return ERR_OUT_OF_RANGE;
        if (attr != ATTR_TRACE_LABEL) return ERR_WRONG_TYPE;
        text = sd.traces[trace - 1].label;
        return OK;
    });
}

namespace detail {
// Unrolls the ring into a plain list, oldest value first. An empty trace skips the loop, so the
// modulo is not reached.
std::vector<double> tracePoints(const StripTrace& t) {
    std::vector<double> v;
    v.reserve(t.count);
    // The arithmetic is unsigned, so cap is added before count is subtracted to keep the result
    // from wrapping below zero. With cap 4, count 4 and head 1 the slots read are 1, 2, 3, 0; with
    // count 2 and head 2 they are 0, 1.
    const std::size_t cap = t.ring.size();
    for (std::size_t i = 0; i < t.count; ++i)
        v.push_back(t.ring[(t.head + cap - t.count + i) % cap]);
    return v;
}
} // namespace detail

int getStripChartPoints(int panel, int chart, int trace, std::vector<double>& points) {
    return withStrip(panel, chart, [&](Panel&, Control&, StripData& sd) {
        if (trace < 1 || trace > static_cast<int>(sd.traces.size())) return ERR_OUT_OF_RANGE;
        points = tracePoints(sd.traces[trace - 1]);
        return OK;
    });
}

// ---- canvas ----

namespace {

// Takes cmd by value because it fills in the pen before storing it. Clear is not recorded: it
// empties the list, so the list holds only what was drawn since.
int addCommand(int panel, int ctrl, read::CanvasCommand cmd) {
    return withCanvas(panel, ctrl, [&](Panel& p, Control& c, CanvasData& cd) {
        if (cmd.op == read::CanvasCommand::Clear) {
            cd.commands.clear();
        } else {
            // Each command keeps the pen and fill in force when it was drawn, so changing them
            // later does not recolour earlier drawing.
            cmd.penColor = cd.penColor;
            cmd.fillColor = cd.fillColor;
            cmd.penWidth = cd.penWidth;
            cd.commands.push_back(std::move(cmd));
        }
        markDirty(p, c);
        return OK;
    });
}

bool drawModeOk(int m) {
    return m == DRAW_FRAME || m == DRAW_FILL || m == DRAW_FRAME_AND_FILL;
}

} // namespace

int canvasClear(int panel, int ctrl) {
    // The empty command reaches the clearing branch of addCommand only because op is Clear by
    // default; keep that default.
    return addCommand(panel, ctrl, {});
}

int canvasDrawPoly(int panel, int ctrl, const Point* points, int n, bool closed, int drawMode) {
    // A single point is accepted. As in plotXY, an invalid panel handle is reported ahead of a bad
    // argument.
    if (n < 1 || !points || !drawModeOk(drawMode))
        return findPanel(panel) ? ERR_INVALID_ARGUMENT : ERR_INVALID_HANDLE;
    read::CanvasCommand cmd;
    cmd.op = read::CanvasCommand::Poly;
    cmd.points.assign(points, points + n);
    cmd.closed = closed;
    cmd.drawMode = drawMode;
    return addCommand(panel, ctrl, std::move(cmd));
}

int canvasDrawRect(int panel, int ctrl, Rect rect, int drawMode) {
    if (!drawModeOk(drawMode)) return findPanel(panel) ? ERR_INVALID_ARGUMENT : ERR_INVALID_HANDLE;
    read::CanvasCommand cmd;
    cmd.op = read::CanvasCommand::Rect;
    cmd.rect = rect;
    cmd.drawMode = drawMode;
    return addCommand(panel, ctrl, std::move(cmd));
}

int canvasDrawLine(int panel, int ctrl, Point from, Point to) {
    read::CanvasCommand cmd;
    cmd.op = read::CanvasCommand::Line;
    cmd.points = {from, to};
    return addCommand(panel, ctrl, std::move(cmd));
}

int canvasDrawText(int panel, int ctrl, std::string_view text, Point at) {
    read::CanvasCommand cmd;
    cmd.op = read::CanvasCommand::Text;
    cmd.text = std::string(text);
    cmd.at = at;
    return addCommand(panel, ctrl, std::move(cmd));
}

int canvasDrawBitmap(int panel, int ctrl, int bitmap, Point at) {
    // The handle is turned into a path now, so a later discardBitmap leaves this command intact.
    // The bitmap lock is released again before the control is looked up, so the two locks are not
    // nested.
    std::string path = bitmapPath(bitmap);
    if (path.empty()) return findPanel(panel) ? ERR_INVALID_ARGUMENT : ERR_INVALID_HANDLE;
    read::CanvasCommand cmd;
    cmd.op = read::CanvasCommand::Bitmap;
    cmd.bitmapFile = path;
    cmd.at = at;
    return addCommand(panel, ctrl, std::move(cmd));
}

// Opens the file only to see that it can be read; what gets registered is the path, not the
// picture. On failure bitmap is left untouched.
int getBitmapFromFile(std::string_view path, int& bitmap) {
    std::string p(path);
    std::string local = p;
    // Backslashes become slashes, so "img\a.png" is tested and stored as "img/a.png".
    std::replace(local.begin(), local.end(), '\\', '/');
    if (p.empty() || !std::ifstream(local).good()) return ERR_FILE_NOT_FOUND;
    // Locked only after the file test, so slow file access does not hold up other users of the
    // table. The same path registered twice gets two handles.
    std::lock_guard lk(bitmapMutex);
    bitmap = nextBitmap++;
    bitmaps()[bitmap] = local;
    return OK;
}

int discardBitmap(int bitmap) {
    std::lock_guard lk(bitmapMutex);
    // erase returns the number of entries removed, so discarding the same handle twice fails the
    // second time.
    return bitmaps().erase(bitmap) ? OK : ERR_INVALID_ARGUMENT;
}

} // namespace ui
