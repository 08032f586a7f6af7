// The controls as the desktop's accessibility interface sees them, as it sees Qt's own widgets:
// a control's label is its name, instruments and numeric fields expose value and range (and the
// operable ones take a value set there as if the operator had set it), lamps their on/off state,
// captions their text, and panels shown as popups are dialogs.

#include "platform/qt/qtgui.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>

namespace ui::qt {

namespace {

// Qt calls factory() when it needs an accessible object for a widget, and the widget's type
// decides the answer: control hosts, panel windows and the buttons inside two-colour command
// buttons get one of the three classes here, and anything else is left to Qt. The objects keep no
// copy of labels, values or colours but read them from the host or panel area at each query. In
// the other direction, a value set from outside passes through setCurrentValue() to
// CtrlHost::setFromOutside(), which checks and clamps it before committing. None of this takes
// effect until installAccessibility() has registered the factory.
bool hasValue(int kind) {
    return kind == KIND_NUMERIC || kind == KIND_METER || kind == KIND_GAUGE || kind == KIND_SLIDE ||
           kind == KIND_KNOB;
}

// Evaluated once, when a HostAccessible is constructed, so the role stays fixed for the life of
// that object.
QAccessible::Role roleOf(int kind) {
    switch (kind) {
    case KIND_METER:
    case KIND_GAUGE:
        return QAccessible::ProgressBar; // a level shown, not set
    case KIND_SLIDE:
        return QAccessible::Slider;
    case KIND_KNOB:
        return QAccessible::Dial;
    case KIND_NUMERIC:
        return QAccessible::SpinBox;
    case KIND_LED:
        return QAccessible::Indicator;
    case KIND_TEXT_MESSAGE:
        return QAccessible::StaticText;
    case KIND_GRAPH:
    case KIND_STRIP_CHART:
        return QAccessible::Chart;
    case KIND_PICTURE:
    case KIND_CANVAS:
        return QAccessible::Graphic;
    default:
        return QAccessible::Grouping; // a Qt widget inside speaks for itself
    }
}

class HostAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit HostAccessible(CtrlHost* h) : QAccessibleWidget(h, roleOf(h->kind())), host_(h) {}

    QString text(QAccessible::Text t) const override {
        const read::ControlState& s = host_->state();
        switch (t) {
        case QAccessible::Name:
            return accessibleNameOf(s);
        case QAccessible::Value:
            if (hasValue(s.kind)) return formatNumber(s.number, s.precision);
            if (s.kind == KIND_TEXT_MESSAGE) return toQt(s.text);
            if (s.kind == KIND_LED)
                return s.number != 0 ? QStringLiteral("on") : QStringLiteral("off");
            return {};
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        const read::ControlState& s = host_->state();
        if (s.kind == KIND_LED) {
            st.checkable = true;
            st.checked = s.number != 0;
        }
        // An off colour of zero or above marks a two-state button. The state lies in the colours
        // alone: the button is on whenever its current colour differs from the off colour.
        if (s.kind == KIND_COMMAND_BUTTON && s.offButtonColor >= 0) {
            st.checkable = true;
            st.checked = s.buttonColor != s.offButtonColor;
        }
        // Meters and gauges are read-only in every mode, in line with setFromOutside(), which
        // takes values only for numerics, slides and knobs.
        if (s.mode == MODE_INDICATOR || s.kind == KIND_METER || s.kind == KIND_GAUGE)
            st.readOnly = true;
        return st;
    }

    // The result travels as void*, so it must first be converted to the value interface: with two
    // base classes, that part of the object has an address of its own. Kinds without a value go on
    // to Qt's version, which offers no value interface.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface && hasValue(host_->kind()))
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // ---- value ----
    QVariant currentValue() const override { return host_->state().number; }
    void setCurrentValue(const QVariant& v) override {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok) host_->setFromOutside(d);
    }
    // The program may show a value beyond the control's range (a field it fills itself): the
    // range reported then reaches the value, so the value is never outside what is told.
    QVariant maximumValue() const override {
        return std::max(host_->state().max, host_->state().number);
    }
    QVariant minimumValue() const override {
        return std::min(host_->state().min, host_->state().number);
    }
    QVariant minimumStepSize() const override { return host_->state().increment; }

  private:
    CtrlHost* host_;
};

// A unit button: Qt's own button, which also tells whether its choice is in force.
class StateButtonAccessible : public QAccessibleWidget {
  public:
    StateButtonAccessible(QAbstractButton* b, CtrlHost* h)
        : QAccessibleWidget(b, QAccessible::Button), button_(b), host_(h) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return button_->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State st = QAccessibleWidget::state();
        const read::ControlState& s = host_->state();
        st.checkable = true;
        st.checked = s.buttonColor != s.offButtonColor;
        return st;
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) << QAccessibleWidget::actionNames();
    }
    // A press goes through click(), so whatever is connected to the button runs as it does for a
    // mouse click.
    void doAction(const QString& name) override {
        if (name == pressAction() && button_->isEnabled())
            button_->click();
        else
            QAccessibleWidget::doAction(name);
    }

  private:
    QAbstractButton* button_;
    CtrlHost* host_;
};

class WindowAccessible : public QAccessibleWidget {
  public:
    explicit WindowAccessible(PanelWindow* w)
        : QAccessibleWidget(w,
                            w->area()->state().popup ? QAccessible::Dialog : QAccessible::Window),
          window_(w) {}
    // Worked out at each call because the role given to the constructor is fixed; a panel that
    // turns into a popup later is still reported as a dialog.
    QAccessible::Role role() const override {
        return window_->area()->state().popup ? QAccessible::Dialog : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return toQt(window_->area()->state().title);
        return QAccessibleWidget::text(t);
    }

  private:
    PanelWindow* window_;
};

// The class name is ignored. The button test looks at the direct parent only, so a button nested
// deeper inside a host gets Qt's own interface. Null passes the object on to Qt's other factories.
QAccessibleInterface* factory(const QString&, QObject* obj) {
    if (auto* h = dynamic_cast<CtrlHost*>(obj)) return new HostAccessible(h);
    if (auto* w = dynamic_cast<PanelWindow*>(obj)) return new WindowAccessible(w);
    if (auto* b = qobject_cast<QAbstractButton*>(obj))
        if (auto* h = dynamic_cast<CtrlHost*>(b->parentWidget());
            h && h->kind() == KIND_COMMAND_BUTTON && h->state().offButtonColor >= 0)
            return new StateButtonAccessible(b, h);
    return nullptr;
}

} // namespace

QString accessibleNameOf(const read::ControlState& s) {
    if (!s.label.empty()) return toQt(s.label);
    if (s.kind == KIND_TEXT_MESSAGE && !s.text.empty()) return toQt(s.text);
    return toQt(s.name);
}

void installAccessibility() {
    static bool done = false;
    if (done) return;
    done = true;
    QAccessible::installFactory(factory);
}

void CtrlHost::setFromOutside(double v) {
    const bool settable = s_.kind == KIND_NUMERIC || s_.kind == KIND_SLIDE || s_.kind == KIND_KNOB;
    if (!editable() || !settable || !std::isfinite(v)) return;
    v = std::clamp(v, s_.min, s_.max);
    s_.number = v;
    update();
    commitNumber(v);
}

} // namespace ui::qt
