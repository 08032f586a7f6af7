// Panels on the screen: the client area with its labels and controls, the window of a top-level
// panel with its menu bar, and the menus.

#include "platform/qt/qtgui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWindow>

namespace ui::qt {

// ---------------------------------------------------------------------------------------------
// PanelArea
// ---------------------------------------------------------------------------------------------

PanelArea::PanelArea(int handle) : handle_(handle) {
    // Auto-fill is what makes the palette's Window colour, set in applyPanel, paint the
    // background.
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is down, and the event filter in Gui
    // would miss plain hovering over the area.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Brings the whole view to the model's state. If the panel is no longer valid, the view keeps what
// it last had.
void PanelArea::syncAll() {
    const read::PanelState st = read::panel(handle_);
    if (!st.valid) return;
    applyPanel(st);
    // applyPanel rebuilds the hosts only when an earlier valid state had a different control list,
    // so the first sync depends on this call.
    rebuildHosts();
    for (auto& [c, h] : hosts_)
        h->apply(read::control(handle_, c));
    // The hosts have just received their current state, so older marks would only repeat the work.
    pending_.clear();
    update();
}

// The old state is copied and st_ replaced before anything else, because rebuildHosts, the
// window's rebuildMenuBar and the focus check in Gui's event filter read the stored state and must
// find the new one.
void PanelArea::applyPanel(const read::PanelState& st) {
    const read::PanelState old = st_;
    st_ = st;
    if (old.backColor != st.backColor || !old.valid) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, toColor(st.backColor));
        setPalette(pal);
    }
    if (old.valid && old.controls != st.controls) rebuildHosts();
    // The smaller factor keeps text within the panel both ways: scales of 1.5 and 0.8 give 0.8.
    const double textScale = std::min(st.scaleX, st.scaleY);
    if (!old.valid || textScale != std::min(old.scaleX, old.scaleY)) {
        // Texts shrink and grow with a content-scaled panel, as its controls do.
        QFont f = QApplication::font();
        // The size is worked out from the application font and not from the current one, so
        // repeated scalings do not multiply. A font set in pixels reports a point size of -1 and
        // takes the other branch. The floors keep text legible: 10 points at 0.4 would be 4 and
        // becomes 5.
        if (textScale > 0 && textScale != 1.0) {
            if (f.pointSizeF() > 0)
                f.setPointSizeF(std::max(5.0, f.pointSizeF() * textScale));
            else
                f.setPixelSize(std::max(7, static_cast<int>(f.pixelSize() * textScale)));
        }
        setFont(f);
        update();
    }
    if (st.parent == 0) {
        if (auto* w = dynamic_cast<PanelWindow*>(parentWidget())) w->applyPanel(st);
    } else if (!st.isTabPage) {
        // setGeometry on a visible widget calls resizeEvent before it returns; the flag stops
        // operatorResized from sending the model its own size as an operator's request.
        applyingSize_ = true;
        setGeometry(st.left, st.top, st.width, st.height);
        applyingSize_ = false;
        setVisible(st.shown);
    }
    // Focus moves only when the model's active control changes, so an unrelated update does not
    // pull it back from where the operator put it. As st_ already names the new control, the
    // resulting FocusIn event matches in the event filter and is not sent to the model again.
    if (st.activeCtrl != old.activeCtrl && st.activeCtrl)
        if (CtrlHost* h = host(st.activeCtrl)) {
            QWidget* target = h->focusProxy() ? h->focusProxy() : h;
            // The first descendant that accepts focus is taken; the proxy, or the host itself,
            // serves only when there is none.
            for (QWidget* w : h->findChildren<QWidget*>())
                if (w->focusPolicy() != Qt::NoFocus) {
                    target = w;
                    break;
                }
            if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
        }
}

// Makes hosts_ match st_.controls. Hosts that are still wanted are kept, so their widgets survive
// a change elsewhere in the list.
void PanelArea::rebuildHosts() {
    const std::set<int> want(st_.controls.begin(), st_.controls.end());
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        if (want.count(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = hosts_.erase(it);
    }
    for (int c : st_.controls) {
        if (hosts_.count(c)) continue;
        const read::ControlState s = read::control(handle_, c);
        // A control can be listed and yet have no valid state, and makeHost can return null.
        // Either way it gets no entry, which is why the loops over st_.controls test host() for
        // null.
        if (!s.valid) continue;
        if (CtrlHost* h = makeHost(this, s)) {
            hosts_[c] = h;
            h->apply(s);
        }
    }
    // Drawing order: later controls lie above earlier ones.
    for (int c : st_.controls)
        if (CtrlHost* h = host(c)) h->raise();
    // Labels and decorations are painted by the area itself, so adding or removing hosts calls for
    // a full repaint.
    update();
}

CtrlHost* PanelArea::host(int ctrl) const {
    auto it = hosts_.find(ctrl);
    return it == hosts_.end() ? nullptr : it->second;
}

namespace {

// Answers from the state the host holds now, so the result can differ before and after the host's
// apply.
bool drawsLabel(const CtrlHost* h) {
    const read::ControlState& s = h->state();
    return !h->labelInside() && s.visible && s.labelVisible && !s.label.empty();
}

// The room a label's text takes in a font. Every paint of a panel asks for every label, and the
// texts change seldom: measured once.
QSize textRoom(const QFont& font, const std::string& label) {
    static QHash<QString, QSize> sizes;
    // Spelling the font out costs more than the lookup: once for each font the panels use.
    static QFont lastFont;
    static QString lastKey = lastFont.key();
    if (!(font == lastFont)) {
        lastFont = font;
        lastKey = font.key();
    }
    const QString key = lastKey + QLatin1Char('|') + toQt(label);
    auto it = sizes.constFind(key);
    if (it != sizes.constEnd()) return *it;
    // Changing texts, such as live values, would otherwise grow the cache without end. It is
    // emptied whole, and the labels still in use are measured again at the next paint.
    if (sizes.size() > 4000) sizes.clear();
    const QFontMetrics fm(font);
    // There is no word-wrap flag, so only line breaks in the text itself add height; the large box
    // is just room to measure in.
    const QSize need = fm.boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft, toQt(label)).size();
    sizes.insert(key, need);
    return need;
}

QRect labelRect(const QWidget* w, const read::ControlState& s) {
    // Painting, invalidation and ctrlRect share this rectangle, so the region marked for repaint
    // matches the text drawn. Text of 40 by 13 with a label height of 20 gives 42 by 20.
    const QSize need = textRoom(w->font(), s.label);
    // The text decides the width: on a scaled panel the model's width is that of the unscaled
    // text, and a label must not claim (or paint) room beyond its own text.
    return QRect(s.labelLeft, s.labelTop, need.width() + 2, std::max(s.labelHeight, need.height()));
}

} // namespace

// Repaints only what changed: the old label and decoration areas are marked, the new state is
// applied, then the new areas are marked.
void PanelArea::applyControl(const read::ControlState& s) {
    auto it = hosts_.find(s.ctrl);
    // The control is gone. Its number may stay in st_.controls until the next panel state, and
    // painting skips it because host() then returns null.
    if (!s.valid) {
        if (it != hosts_.end()) {
            delete it->second;
            hosts_.erase(it);
            update();
        }
        return;
    }
    if (it == hosts_.end()) return; // arrives with the panel's control list
    CtrlHost* h = it->second;
    const read::ControlState& o = h->state();
    const bool labelMoved = o.label != s.label || o.labelTop != s.labelTop ||
                            o.labelLeft != s.labelLeft || o.labelWidth != s.labelWidth ||
                            o.labelHeight != s.labelHeight || o.labelVisible != s.labelVisible ||
                            o.labelColor != s.labelColor || o.labelBgColor != s.labelBgColor ||
                            o.visible != s.visible || o.dimmed != s.dimmed;
    // Decorations are the panel's own painting.
    const bool boxMoved = h->kind() == KIND_DECORATION &&
                          (o.color != s.color || o.visible != s.visible || o.left != s.left ||
                           o.top != s.top || o.width != s.width || o.height != s.height);
    // Marks the place the label is leaving. If it moves from left 10 to left 60, the old text
    // would stay on the panel without this. A label being hidden is marked only here, one being
    // shown only after apply.
    if (labelMoved && drawsLabel(h)) update(labelRect(this, o));
    if (boxMoved) update(h->geometry());
    h->apply(s);
    if (labelMoved && drawsLabel(h)) update(labelRect(this, s));
    if (boxMoved) update(h->geometry());
}

void PanelArea::flushPending() {
    if (pending_.empty()) return;
    std::set<int> todo;
    // The marks are taken out first, so a control marked while the others are applied waits for
    // the next flush and does not alter the set being walked.
    todo.swap(pending_);
    for (int c : todo)
        applyControl(read::control(handle_, c));
}

// Gui::ensureArea calls this on the parent once a tab page has its area, so that the tab control
// can lay the page out.
void PanelArea::relayoutTabs() {
    for (auto& [c, h] : hosts_)
        if (h->kind() == KIND_TAB) h->relayout();
}

// Gives an empty rectangle for a control without a host. The label is joined in only when the area
// really draws it.
QRect PanelArea::ctrlRect(int ctrl, bool withLabel) const {
    CtrlHost* h = host(ctrl);
    if (!h) return {};
    QRect r = h->geometry();
    if (withLabel && drawsLabel(h)) r = r.united(labelRect(this, h->state()));
    return r;
}

QRect PanelArea::labelRectOf(int ctrl) const {
    CtrlHost* h = host(ctrl);
    return h && drawsLabel(h) ? labelRect(this, h->state()) : QRect();
}

// Decorations are painted before labels, so a label over a decoration stays readable. The hosts
// are child widgets and paint on top of both.
void PanelArea::paintEvent(QPaintEvent* ev) {
    QPainter p(this);
    for (int c : st_.controls) {
        CtrlHost* h = host(c);
        if (!h || h->kind() != KIND_DECORATION || !h->state().visible) continue;
        const QRect r = h->geometry();
        if (!r.intersects(ev->rect())) continue;
        const QColor col = toColor(h->state().color);
        p.fillRect(r, col);
        const QRect b = r.adjusted(0, 0, -1, -1);
        p.setPen(col.lighter(140));
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        // Light top and left edges with dark bottom and right ones make the box look raised; the
        // dark pair comes second and takes the two corners they share.
        p.setPen(col.darker(160));
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
    for (int c : st_.controls) {
        CtrlHost* h = host(c);
        if (!h || !drawsLabel(h)) continue;
        const read::ControlState& s = h->state();
        const QRect r = labelRect(this, s);
        if (!r.intersects(ev->rect())) continue;
        // The transparent mark is one bit flag within the colour value, so it is tested with a
        // mask and not by comparing colours.
        if (!(s.labelBgColor & COLOR_TRANSPARENT)) p.fillRect(r, toColor(s.labelBgColor));
        p.setPen(s.dimmed ? QColor(128, 128, 128) : toColor(s.labelColor));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, toQt(s.label));
    }
}

// Gui::refresh flushes only visible areas, so marks gathered while hidden are applied here, before
// the first paint shows old values.
void PanelArea::showEvent(QShowEvent*) {
    flushPending();
}

void PanelArea::resizeEvent(QResizeEvent*) {
    operatorResized(size());
}

void PanelArea::operatorResized(QSize sz) {
    // Only a size that came from the operator may reach the model. Sizes set by applyPanel, tab
    // pages, areas without a valid state and layout done before the window is on screen are turned
    // away here.
    if (applyingSize_ || st_.isTabPage || !st_.valid || !window()->isVisible()) return;
    if (auto* w = dynamic_cast<PanelWindow*>(parentWidget()); w && w->applying()) return;
    if (sz.width() == st_.width && sz.height() == st_.height) return;
    // Remember what we asked for, so our own resize does not echo back as another request.
    st_.width = sz.width();
    st_.height = sz.height();
    input::resizePanel(handle_, sz.width(), sz.height());
}

// ---------------------------------------------------------------------------------------------
// PanelWindow
// ---------------------------------------------------------------------------------------------

PanelWindow::PanelWindow(PanelArea* area) : QWidget(nullptr, Qt::Window), area_(area) {
    // The window now owns the area, so deleting the window deletes both, as Gui::destroyArea
    // relies on. setParent hides a widget, hence the show that follows.
    area->setParent(this);
    area->show();
}

void PanelWindow::applyPanel(const read::PanelState& st) {
    // rebuildMenuBar sets the same flag and can run inside this call, so the former value is
    // restored and not simply cleared.
    const bool wasApplying = applying_;
    applying_ = true;
    const QString title = toQt(st.title);
    if (windowTitle() != title) setWindowTitle(title);
    // rebuildMenuBar takes the bar from the area's state, not from st, so the area must have
    // stored the new state first. PanelArea::applyPanel and Gui::onMenuBarChanged both keep this
    // order.
    if (st.menuBar != bar_) rebuildMenuBar();
    if (st.floating != floating_ || st.popup != modal_) {
        const bool vis = isVisible();
        // Qt applies a new modality only when a window is shown again, and changing a window flag
        // hides it anyway; setVisible further down brings it back.
        if (vis) hide();
        setWindowFlag(Qt::WindowStaysOnTopHint, st.floating);
        setWindowModality(st.popup ? Qt::ApplicationModal : Qt::NonModal);
        floating_ = st.floating;
        modal_ = st.popup;
    }
    const int mh = menuBar_ ? metrics().menuBarH : 0;
    // The model's height is that of the client area, so the menu bar is added: 400 by 300 with a
    // 24-pixel bar makes a window of 400 by 324.
    const QRect want(st.left, st.top, std::max(1, st.width), std::max(1, st.height) + mh);
    if (geometry() != want) setGeometry(want);
    // No resize event comes when the geometry stays the same, and for a hidden window it waits
    // until the show, so the children are placed directly.
    layoutArea();
    if (st.shown && !isVisible()) keepAboveOwner();
    if (st.shown != isVisible()) setVisible(st.shown);
    // Raised only on the change from hidden to shown; doing it at each update would keep bringing
    // the panel in front of the others.
    if (st.shown && !shown_) {
        raise();
        activateWindow();
    }
    shown_ = st.shown;
    applying_ = wasApplying;
}

// A panel opened from another stays above it (the window system's transient parent): the main
// screen, when the operator clicks it, must not cover the hour meter it opened.
void PanelWindow::keepAboveOwner() {
    PanelWindow* owner = dynamic_cast<PanelWindow*>(QApplication::activeWindow());
    if (!owner || owner == this) {
        // Not opened from an active panel: the main screen (the panel with the menu bar).
        owner = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pw = dynamic_cast<PanelWindow*>(w);
                pw && pw != this && pw->isVisible() && pw->menuBarHandle() != 0) {
                owner = pw;
                break;
            }
    }
    if (!owner || menuBarHandle() != 0) return; // the main screen itself belongs to no one
    winId();                                    // makes the native window, so it can take an owner
    if (QWindow* own = owner->windowHandle(); own && windowHandle())
        windowHandle()->setTransientParent(own);
}

namespace {

// Writes only ids, separators and nesting, so a new name, check mark or dimming leaves the shape
// equal. Item 3, a separator and item 5 with a submenu holding 7 give 3,-,5(7,),
void shapeOf(const std::vector<read::MenuItem>& items, std::string& out) {
    for (const read::MenuItem& it : items) {
        out += it.separator ? "-" : std::to_string(it.id);
        if (!it.submenu.empty()) {
            out += '(';
            shapeOf(it.submenu, out);
            out += ')';
        }
        out += ',';
    }
}

} // namespace

// Gives each name the first letter or digit not yet used in the same list. File, Find and Format
// become &File, F&ind and F&ormat. A name whose characters are all taken gets no mnemonic.
std::vector<QString> withMnemonics(const std::vector<std::string>& names) {
    std::vector<QString> out;
    QString taken;
    for (const std::string& n : names) {
        QString name = toQt(n);
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] == QLatin1Char('&')) {
                ++i; // a literal '&'
                continue;
            }
            const QChar key = name[i].toLower();
            if (!key.isLetterOrNumber() || taken.contains(key)) continue;
            taken += key;
            name.insert(i, QLatin1Char('&'));
            break;
        }
        out.push_back(name);
    }
    return out;
}

namespace {

std::vector<std::string> namesOf(const read::MenuBarState& mb) {
    std::vector<std::string> names;
    for (const read::Menu& m : mb.menus)
        names.push_back(m.name);
    return names;
}

// The handle leads, so two bars with equal menu ids still differ. Bar 2 with menu 10 holding item
// 3 gives 2:10[3,]
std::string shapeOf(const read::MenuBarState& mb) {
    std::string out = std::to_string(mb.handle) + ':';
    for (const read::Menu& m : mb.menus) {
        out += std::to_string(m.id) + '[';
        shapeOf(m.items, out);
        out += ']';
    }
    return out;
}

} // namespace

void PanelWindow::rebuildMenuBar() {
    const bool wasApplying = applying_;
    applying_ = true;
    const int bar = area_->state().menuBar;
    const read::MenuBarState mb = bar ? read::menuBar(bar) : read::MenuBarState{};
    const std::string shape = mb.valid ? shapeOf(mb) : std::string();
    if (menuBar_ && bar == bar_ && shape == shape_) {
        // Same menus: names, marks and dimming change in place, so an open menu stays open.
        const std::vector<QString> names = withMnemonics(namesOf(mb));
        for (QAction* a : menuBar_->actions()) {
            for (std::size_t i = 0; i < mb.menus.size(); ++i)
                if (a->data().toInt() == mb.menus[i].id) {
                    a->setText(names[i]);
                    a->setEnabled(!mb.menus[i].dimmed);
                }
            if (a->menu()) refreshMenu(a->menu(), mb);
        }
        applying_ = wasApplying;
        return;
    }
    bar_ = bar;
    shape_ = shape;
    if (menuBar_) menuBar_->deleteLater(); // may be the sender of the pick that got us here
    menuBar_ = nullptr;
    if (mb.valid) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setContextMenuPolicy(Qt::NoContextMenu);
        const std::vector<QString> names = withMnemonics(namesOf(mb));
        for (std::size_t i = 0; i < mb.menus.size(); ++i) {
            const read::Menu& m = mb.menus[i];
            QMenu* menu = menuBar_->addMenu(names[i]);
            // The id stored here is how the in-place update above finds its menu again.
            menu->menuAction()->setData(m.id);
            menu->menuAction()->setEnabled(!m.dimmed);
            fillMenu(menu, bar, m.items, [bar](int id) { input::pickMenuItem(bar, id); });
        }
        // A child added to a window already on screen stays hidden until it is shown explicitly.
        menuBar_->show();
    }
    layoutArea();
    applying_ = wasApplying;
}

// Undoes the height added in applyPanel: a window 324 high with a 24-pixel bar leaves the area its
// 300.
void PanelWindow::layoutArea() {
    const int mh = menuBar_ ? metrics().menuBarH : 0;
    if (menuBar_) menuBar_->setGeometry(0, 0, width(), mh);
    area_->setGeometry(0, mh, width(), std::max(0, height() - mh));
}

// An operator's resize travels through here: laying out the area triggers its own resizeEvent,
// which reports the new size to the model.
void PanelWindow::resizeEvent(QResizeEvent*) {
    layoutArea();
}

// Accepting the event would let Qt hide the window while the model still counts the panel as
// shown.
void PanelWindow::closeEvent(QCloseEvent* ev) {
    // The program decides what closing means (a close control, or the panel callback).
    ev->ignore();
    input::closePanel(area_->handle());
}

void PanelWindow::moveEvent(QMoveEvent*) {
    if (applying_ || !isVisible()) return;
    const QPoint p = geometry().topLeft();
    const read::PanelState& st = area_->state();
    // movePanel takes the top before the left, hence y before x.
    if (p.x() != st.left || p.y() != st.top) input::movePanel(area_->handle(), p.y(), p.x());
}

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------

namespace {

// Searches depth first and skips separators. The result points into the given list and is valid
// only as long as that list.
const read::MenuItem* findItem(const std::vector<read::MenuItem>& items, int id) {
    for (const read::MenuItem& it : items) {
        if (it.id == id && !it.separator) return &it;
        if (const read::MenuItem* sub = findItem(it.submenu, id)) return sub;
    }
    return nullptr;
}

} // namespace

// Updates existing actions and never adds or removes any; a change of structure goes through
// rebuildMenuBar. Matches are collected first because mnemonics have to be shared out over the
// whole menu at once.
void refreshMenu(QMenu* menu, const read::MenuBarState& mb) {
    std::vector<std::pair<QAction*, const read::MenuItem*>> shown;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->data().isValid()) continue;
        const int id = a->data().toInt();
        const read::MenuItem* it = nullptr;
        for (const read::Menu& m : mb.menus)
            if ((it = findItem(m.items, id))) break;
        if (it) shown.emplace_back(a, it);
    }
    std::vector<std::string> plain;
    for (const auto& s : shown)
        plain.push_back(s.second->name);
    const std::vector<QString> names = withMnemonics(plain);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QAction* a = shown[i].first;
        const read::MenuItem* it = shown[i].second;
        const QString& name = names[i];
        if (a->text() != name) a->setText(name);
        a->setEnabled(!it->dimmed);
        if (a->menu())
            refreshMenu(a->menu(), mb);
        else {
            // Only a checked item is checkable, so an unchecked one shows no empty box.
            a->setCheckable(it->checked);
            a->setChecked(it->checked);
        }
    }
}

void fillMenu(QMenu* menu, int menuBar, const std::vector<read::MenuItem>& items,
              const std::function<void(int)>& pick) {
    std::vector<std::string> plain;
    for (const read::MenuItem& it : items)
        if (!it.separator) plain.push_back(it.name);
    const std::vector<QString> names = withMnemonics(plain);
    // Counts names, not items, as separators have none: in Open, separator, Quit, the last is item
    // 2 but name 1.
    std::size_t next = 0;
    for (const read::MenuItem& it : items) {
        if (it.separator) {
            menu->addSeparator();
            continue;
        }
        const QString& name = names[next++];
        if (!it.submenu.empty()) {
            QMenu* sub = menu->addMenu(name);
            sub->menuAction()->setData(it.id);
            sub->menuAction()->setEnabled(!it.dimmed);
            fillMenu(sub, menuBar, it.submenu, pick);
            continue;
        }
        QAction* a = menu->addAction(name);
        a->setData(it.id);
        a->setEnabled(!it.dimmed);
        a->setCheckable(it.checked);
        a->setChecked(it.checked);
        // The id is copied because the item list may be gone by the time the operator picks.
        const int id = it.id;
        QObject::connect(a, &QAction::triggered, menu, [pick, id] { pick(id); });
    }
    // Each submenu gets its own connection through the recursion and reads the model as it opens.
    // If the bar is no longer valid, the menu keeps its last texts and marks.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, menuBar] {
        const read::MenuBarState mb = read::menuBar(menuBar);
        if (mb.valid) refreshMenu(menu, mb);
    });
}

} // namespace ui::qt
