// The plain control kinds: numerics, strings and passwords, text messages, text boxes, buttons,
// check boxes, radio buttons, switches, LEDs, rings, lists, pictures and decorations.

#include "platform/qt/qtgui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ui::qt {

namespace {

// Gives the plain control kinds their widgets, chosen by kind in makeBasicHost. Some hosts wrap a
// Qt widget that they adopt, others paint themselves from s_, the control's current state. State
// flows down through applyKind, which updates the widget without setting off its signals as input
// and returns true only when the host's own painting must be redone. Input flows up through the
// commit calls or input::pickIndex. Editors use their modified flag to tell the operator's typing
// from text set by the program, so an unfinished entry is not overwritten.
bool colorsChanged(const read::ControlState& old, const read::ControlState& now) {
    return old.textColor != now.textColor || old.textBgColor != now.textBgColor;
}

// The text colour goes into three palette roles because different widgets read different ones. A
// transparent base leaves the background roles as they were.
void setColors(QWidget* w, int text, int base) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, toColor(text));
    pal.setColor(QPalette::WindowText, toColor(text));
    pal.setColor(QPalette::ButtonText, toColor(text));
    if (!(base & COLOR_TRANSPARENT)) {
        pal.setColor(QPalette::Base, toColor(base));
        pal.setColor(QPalette::Window, toColor(base));
    }
    w->setPalette(pal);
}

// An editor takes typing only where its control is editable, and takes the control's colours
// when they change.
template <class Edit>
void applyEditor(Edit* e, bool editable, const read::ControlState& old,
                 const read::ControlState& now, bool first) {
    if (e->isReadOnly() != !editable) e->setReadOnly(!editable);
    if (first || colorsChanged(old, now)) setColors(e, now.textColor, now.textBgColor);
}

// A ring or list is refilled only when its labels changed.
template <class Items>
void fillLabels(Items* w, const read::ControlState& old, const read::ControlState& now,
                bool first) {
    // Only labels and their number are compared, so other changes to the items cause no refill.
    const bool same =
        std::equal(old.items.begin(), old.items.end(), now.items.begin(), now.items.end(),
                   [](const auto& x, const auto& y) { return x.label == y.label; });
    if (!first && same) return;
    // Clearing also drops the current row, so callers must set the index after this call, with the
    // widget's signals blocked.
    w->clear();
    for (const auto& it : now.items)
        w->addItem(toQt(it.label));
}

// Pulls the grey value two thirds of the way to 160, so black becomes 106 and white 191. Alpha is
// kept.
QColor dimmedColor(const QColor& c) {
    const int g = qGray(c.rgb());
    return QColor((g + 2 * 160) / 3, (g + 2 * 160) / 3, (g + 2 * 160) / 3, c.alpha());
}

// ---- numeric: a field showing the value with its decimals; arrows step by the increment ----
class NumericEdit : public QLineEdit {
  public:
    // Called with a signed number of increments, 1 for an arrow key and 10 for a page key.
    std::function<void(int)> step;

  protected:
    void keyPressEvent(QKeyEvent* ev) override {
        // In a read-only field, or before step is set, the keys go to QLineEdit as usual.
        if (!isReadOnly() && step) {
            const int n = ev->key() == Qt::Key_Up         ? 1
                          : ev->key() == Qt::Key_Down     ? -1
                          : ev->key() == Qt::Key_PageUp   ? 10
                          : ev->key() == Qt::Key_PageDown ? -10
                                                          : 0;
            if (n) {
                step(n);
                return;
            }
        }
        QLineEdit::keyPressEvent(ev);
    }
};

class NumericHost : public CtrlHost {
  public:
    NumericHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        edit_ = new NumericEdit;
        edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit_->step = [this](int n) {
            // Steps from the control's value, not from text still being typed, and stops at the
            // limits: 9.5 plus 1 with a maximum of 10 gives 10.
            const double v = std::clamp(s_.number + n * s_.increment, s_.min, s_.max);
            commitNumber(v);
            // An integer control drops the fraction towards zero, so 3.7 is shown as 3.
            edit_->setText(formatNumber(s_.integer ? std::trunc(v) : v, s_.precision));
            // A stepped value is already committed; with the flag down, leaving the field does not
            // commit it again.
            edit_->setModified(false);
        };
        // Fires on Return and when the field loses focus. The edit is also the connection's
        // context, so the handler ends with it.
        QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
            // Passing through a field without typing commits nothing.
            if (!edit_->isModified()) return;
            // Cleared before the commit, because applyKind leaves a focused, modified field alone
            // and would not show the model's number.
            edit_->setModified(false);
            // The model reads the text, so every front end refuses the same garbage.
            commitText(edit_->text());
            // The model clamps and rounds, or keeps its value for a refused text; show it.
            edit_->setText(formatNumber(read::control(panel(), ctrl()).number, s_.precision));
        });
        adopt(edit_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        applyEditor(edit_, editable(), old, s_, first);
        // Leave a number the operator is still typing alone.
        if (edit_->hasFocus() && edit_->isModified()) return false;
        const QString t = formatNumber(s_.number, s_.precision);
        // setText moves the cursor and drops selection and undo history, so it is called only for
        // a different text.
        if (edit_->text() != t) edit_->setText(t);
        return false;
    }

  private:
    NumericEdit* edit_;
};

// ---- string and password ----
class StringHost : public CtrlHost {
  public:
    StringHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        edit_ = new QLineEdit;
        // Otherwise a password works like a string; only the echo differs.
        if (s.kind == KIND_PASSWORD) edit_->setEchoMode(QLineEdit::Password);
        QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
            if (!edit_->isModified()) return;
            // The flag goes down first, so that applyKind may replace the text with what the model
            // made of it.
            edit_->setModified(false);
            commitText(edit_->text());
        });
        adopt(edit_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        applyEditor(edit_, editable(), old, s_, first);
        // Setting the length sets the text again: only when it changes.
        const int length = s_.maxEntryLength > 0 ? s_.maxEntryLength : 32767;
        // The length comes before the text below, because the field cuts text to the length in
        // force when it is set.
        if (edit_->maxLength() != length) edit_->setMaxLength(length);
        if (edit_->hasFocus() && edit_->isModified()) return false;
        const QString t = toQt(s_.text);
        if (edit_->text() != t) edit_->setText(t);
        return false;
    }

  private:
    QLineEdit* edit_;
};

// ---- text message: painted text ----
class TextMessageHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    bool applyKind(const read::ControlState& old, bool) override {
        // This host paints its text itself, so it must report each change that shows. The text is
        // compared as well as the colours.
        return old.text != s_.text || colorsChanged(old, s_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With a transparent background nothing is filled, and what lies behind stays visible.
        if (!(s_.textBgColor & COLOR_TRANSPARENT)) p.fillRect(rect(), toColor(s_.textBgColor));
        QColor c = toColor(s_.textColor);
        p.setPen(isEnabled() ? c : dimmedColor(c));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, toQt(s_.text));
    }
};

// ---- text box ----
class TextBoxHost : public CtrlHost {
  public:
    TextBoxHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        edit_ = new Edit;
        // Set before the edit can take focus, since focusOutEvent uses host without a check.
        edit_->host = this;
        edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
        adopt(edit_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        applyEditor(edit_, editable(), old, s_, first);
        // Lines that arrive while the operator is typing are not shown until that text has been
        // committed.
        if (edit_->hasFocus() && edit_->document()->isModified()) return false;
        if (!first && old.lines == s_.lines) return false;
        QStringList lines;
        for (const std::string& l : s_.lines)
            lines << toQt(l);
        // A log that grows line by line keeps showing its newest line.
        const bool atEnd =
            edit_->verticalScrollBar()->value() >= edit_->verticalScrollBar()->maximum();
        edit_->setPlainText(lines.join(QLatin1Char('\n')));
        // The program's text is not an edit; with the flag up, focusOutEvent would commit it back.
        edit_->document()->setModified(false);
        if (atEnd) edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
        return false;
    }

  private:
    // QPlainTextEdit has no signal for a finished entry, so losing focus is what commits the text.
    struct Edit : QPlainTextEdit {
        TextBoxHost* host = nullptr;
        void focusOutEvent(QFocusEvent* ev) override {
            QPlainTextEdit::focusOutEvent(ev);
            if (document()->isModified()) {
                document()->setModified(false);
                host->commitText(toPlainText());
            }
        }
    };
    Edit* edit_;
};

// ---- command and toggle buttons: the label sits on the button ----
// Painted here rather than by the style, so the button shows exactly the colour the program
// gives it (red for a running test reads as red, not as a pale gradient).
class ColorButton : public QPushButton {
  public:
    // Set by ButtonHost::applyKind, which also asks for the repaint.
    QColor face = QColor(0xC0, 0xC0, 0xC0), ink = Qt::black;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        // A toggle button that is on looks the same as one held down.
        const bool down = isDown() || isChecked();
        const QColor f = isEnabled() ? face : dimmedColor(face);
        p.fillRect(r, down ? f.darker(112) : f);
        const QColor hi = f.lighter(160), lo = f.darker(190);
        // Two nested one-pixel bevels. Light edges at the top and left make the button stand out;
        // swapping the two colours makes it look pressed in.
        for (int i = 0; i < 2; ++i) {
            const QRect b = r.adjusted(i, i, -1 - i, -1 - i);
            p.setPen(down ? lo : hi);
            p.drawLine(b.topLeft(), b.topRight());
            p.drawLine(b.topLeft(), b.bottomLeft());
            p.setPen(down ? hi : lo);
            p.drawLine(b.bottomLeft(), b.bottomRight());
            p.drawLine(b.topRight(), b.bottomRight());
        }
        p.setPen(isEnabled() ? ink : dimmedColor(ink));
        // The text moves one pixel down and right with the pressed face.
        const QRect t = r.adjusted(3, 2, -3, -2).translated(down ? 1 : 0, down ? 1 : 0);
        // The mnemonic flag turns the doubled ampersands from applyKind back into single ones.
        p.drawText(t, Qt::AlignCenter | Qt::TextShowMnemonic, text());
        if (hasFocus()) {
            p.setPen(QPen(ink, 1, Qt::DotLine));
            p.drawRect(r.adjusted(4, 4, -5, -5));
        }
    }
};

class ButtonHost : public CtrlHost {
  public:
    ButtonHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        button_ = new ColorButton;
        button_->setFocusPolicy(Qt::StrongFocus);
        // A toggle button commits when its state flips, a command button when it is clicked;
        // connecting both would commit a toggle twice.
        if (s.kind == KIND_TOGGLE_BUTTON) {
            button_->setCheckable(true);
            commitOnToggle(button_);
        } else {
            QObject::connect(button_, &QPushButton::clicked, button_, [this] { commitPlain(); });
        }
        adopt(button_);
    }
    // Tells the base class that this control carries its own label.
    bool labelInside() const override { return true; }

  protected:
    bool applyKind(const read::ControlState&, bool) override {
        const bool on = s_.number != 0;
        QString text = toQt(s_.label);
        if (s_.kind == KIND_TOGGLE_BUTTON) {
            const std::string& t = on ? s_.onText : s_.offText;
            // A toggle without a text for its present state shows the control's label.
            if (!t.empty()) text = toQt(t);
            // Without the block, setting the state from the model would emit toggled and be
            // committed as if the operator had pressed the button.
            QSignalBlocker b(button_);
            button_->setChecked(on);
        }
        // Qt takes a single ampersand as a shortcut mark, so "R&D" is stored as "R&&D". This comes
        // before the comparison because the button holds the doubled form.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (button_->text() != text) button_->setText(text);
        const QColor face = toColor(s_.buttonColor), ink = toColor(s_.labelColor);
        // Text and colours are touched only on a change, so unchanged buttons are not repainted.
        if (button_->face != face || button_->ink != ink) {
            button_->face = face;
            button_->ink = ink;
            button_->update();
        }
        // Set on each update, so a switch to or from indicator mode takes effect at once.
        button_->setAttribute(Qt::WA_TransparentForMouseEvents, s_.mode == MODE_INDICATOR);
        return false;
    }

  private:
    ColorButton* button_;
};

// ---- check box and radio button: the box alone, the panel draws the label ----
template <class Box> class BoxHost : public CtrlHost {
  public:
    BoxHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        box_ = new Box;
        // Qt makes radio buttons under one parent exclude each other by default. Here the
        // control's number alone decides whether a button is on.
        if constexpr (std::is_same_v<Box, QRadioButton>) box_->setAutoExclusive(false);
        commitOnToggle(box_);
        adopt(box_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        // Keeps the setChecked below from being reported as a toggle by the operator. The block
        // lasts to the end of the function.
        QSignalBlocker b(box_);
        box_->setChecked(s_.number != 0);
        box_->setAttribute(Qt::WA_TransparentForMouseEvents, !editable());
        if (first || colorsChanged(old, s_)) setColors(box_, s_.textColor, s_.textBgColor);
        return false;
    }

  private:
    Box* box_;
};

// ---- LED ----
class LedHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    static int lit(const read::ControlState& s) { return s.number != 0 ? s.onColor : s.offColor; }
    // Compares the colour shown rather than the number: going from 1 to 2, or changing the colour
    // of the state not shown, needs no repaint.
    bool applyKind(const read::ControlState& old, bool) override { return lit(old) != lit(s_); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The lamp is a centred circle, so a control of 100 by 40 shows one 38 across.
        const int d = std::min(width(), height()) - 2;
        const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
        QColor c = toColor(lit(s_));
        if (!isEnabled()) c = dimmedColor(c);
        // The bright spot sits up and left of the centre, which makes the lamp look round.
        QRadialGradient g(r.center() - QPointF(d / 5.0, d / 5.0), d * 0.75);
        g.setColorAt(0, c.lighter(170));
        g.setColorAt(0.5, c);
        g.setColorAt(1, c.darker(160));
        p.setBrush(g);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.drawEllipse(r);
    }
};

// ---- binary switch: a lever with its two texts ----
class SwitchHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    // The side the lever is on, with that side's colour and text.
    static std::tuple<bool, int, const std::string&> side(const read::ControlState& s) {
        const bool on = s.number != 0;
        // The text is a reference into s, so s must outlive the tuple. Comparing two tuples
        // compares the strings themselves.
        return {on, on ? s.onColor : s.offColor, on ? s.onText : s.offText};
    }
    bool applyKind(const read::ControlState& old, bool) override {
        return side(old) != side(s_) || old.color != s_.color || old.textColor != s_.textColor;
    }
    void mousePressEvent(QMouseEvent* ev) override {
        // Any number but 0 counts as on, so a value of 5 flips to 0, and 0 flips to 1.
        if (ev->button() == Qt::LeftButton && editable()) commitNumber(s_.number != 0 ? 0 : 1);
    }
    void keyPressEvent(QKeyEvent* ev) override {
        if ((ev->key() == Qt::Key_Space || ev->key() == Qt::Key_Return) && editable())
            commitNumber(s_.number != 0 ? 0 : 1);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = s_.number != 0;
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal r = std::min(track.height(), track.width()) / 2;
        QColor body = toColor(on ? s_.onColor : s_.offColor);
        if (!isEnabled()) body = dimmedColor(body);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(body);
        p.drawRoundedRect(track, r, r);
        // The longer side sets the direction: on is right when lying and top when upright.
        const bool horizontal = track.width() >= track.height();
        // The knob is as wide as the track's shorter side. In a control of 60 by 22 the track is
        // 58 by 20, and the knob's left edge is at 1 when off and at 39 when on.
        QRectF knob = horizontal ? QRectF(0, track.top(), track.height(), track.height())
                                 : QRectF(track.left(), 0, track.width(), track.width());
        if (horizontal)
            knob.moveLeft(on ? track.right() - knob.width() : track.left());
        else
            knob.moveTop(on ? track.top() : track.bottom() - knob.height());
        p.setBrush(toColor(s_.color));
        p.drawEllipse(knob.adjusted(1, 1, -1, -1));
        const std::string& t = on ? s_.onText : s_.offText;
        if (!t.empty()) {
            // On a lying switch the text is centred in the part the knob leaves free; on an
            // upright one, across the whole track.
            QRectF free = track;
            if (horizontal) {
                if (on)
                    free.setRight(knob.left());
                else
                    free.setLeft(knob.right());
            }
            p.setPen(toColor(s_.textColor));
            p.drawText(free, Qt::AlignCenter, toQt(t));
        }
    }
};

// ---- ring ----
class RingHost : public CtrlHost {
  public:
    RingHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        combo_ = new QComboBox;
        // activated comes only from the operator's choice, not from setCurrentIndex, and also when
        // the same entry is picked again.
        QObject::connect(combo_, &QComboBox::activated, combo_,
                         [this](int i) { input::pickIndex(panel(), ctrl(), i); });
        adopt(combo_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        QSignalBlocker b(combo_);
        // Refilled before the index is set, since the index refers to the new entries.
        fillLabels(combo_, old, s_, first);
        combo_->setCurrentIndex(s_.index);
        combo_->setAttribute(Qt::WA_TransparentForMouseEvents, !editable());
        if (first || colorsChanged(old, s_)) setColors(combo_, s_.textColor, s_.textBgColor);
        return false;
    }

  private:
    QComboBox* combo_;
};

// ---- list ----
class ListHost : public CtrlHost {
  public:
    ListHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        list_ = new QListWidget;
        QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
            // This signal also follows changes made in code, with -1 for no row. Picking the row
            // the control already has is not reported.
            if (row >= 0 && row != s_.index) input::pickIndex(panel(), ctrl(), row);
        });
        adopt(list_);
    }

  protected:
    bool applyKind(const read::ControlState& old, bool first) override {
        // Without the block, clearing, refilling and setting the row would reach the model as
        // picks by the operator.
        QSignalBlocker b(list_);
        fillLabels(list_, old, s_, first);
        // Set on each update, because a refill loses the current row.
        list_->setCurrentRow(s_.index);
        list_->setSelectionMode(editable() ? QAbstractItemView::SingleSelection
                                           : QAbstractItemView::NoSelection);
        if (first || colorsChanged(old, s_)) setColors(list_, s_.textColor, s_.textBgColor);
        return false;
    }

  private:
    QListWidget* list_;
};

// ---- picture: the image fitted into the control, aspect ratio kept ----
class PictureHost : public CtrlHost {
  public:
    using CtrlHost::CtrlHost;

  protected:
    bool applyKind(const read::ControlState& old, bool) override {
        return old.imageFile != s_.imageFile || old.textBgColor != s_.textBgColor;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A white background is left unpainted just like a transparent one, so what lies behind
        // shows around the image.
        if (!(s_.textBgColor & COLOR_TRANSPARENT) && s_.textBgColor != COLOR_WHITE)
            p.fillRect(rect(), toColor(s_.textBgColor));
        const QImage& img = cachedImage(s_.imageFile);
        // With no image to show, the background is all that is painted.
        if (img.isNull()) return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // An image of 200 by 100 in a control of 100 by 100 becomes 100 by 50 and is drawn 25
        // pixels down. Smaller images are enlarged in the same way.
        QSize sz = img.size().scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz),
                    img);
    }
};

// ---- decoration: a raised box behind other controls ----
// Decorations are painted by the panel itself, behind the labels of the controls on them; the
// host only holds the place.
class DecorationHost : public CtrlHost {
  public:
    DecorationHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        // Clicks pass through, so the box does not take them from controls that share its area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt must not fill this widget, or it would cover the box the panel has painted.
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    bool applyKind(const read::ControlState&, bool) override { return false; }
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

CtrlHost* makeBasicHost(PanelArea* area, const read::ControlState& s) {
    // The kind is fixed when the host is made: several constructors set up their widget by it, so
    // a control of another kind needs a new host.
    switch (s.kind) {
    case KIND_NUMERIC:
        return new NumericHost(area, s);
    case KIND_STRING:
    case KIND_PASSWORD:
        return new StringHost(area, s);
    case KIND_TEXT_MESSAGE:
        return new TextMessageHost(area, s);
    case KIND_TEXT_BOX:
        return new TextBoxHost(area, s);
    case KIND_COMMAND_BUTTON:
    case KIND_TOGGLE_BUTTON:
        return new ButtonHost(area, s);
    case KIND_CHECK_BOX:
        return new BoxHost<QCheckBox>(area, s);
    case KIND_RADIO_BUTTON:
        return new BoxHost<QRadioButton>(area, s);
    case KIND_BINARY_SWITCH:
        return new SwitchHost(area, s);
    case KIND_LED:
        return new LedHost(area, s);
    case KIND_RING:
        return new RingHost(area, s);
    case KIND_LIST:
        return new ListHost(area, s);
    case KIND_PICTURE:
        return new PictureHost(area, s);
    case KIND_DECORATION:
        return new DecorationHost(area, s);
    // An unknown kind gets a host that paints nothing and ignores the mouse, so the caller
    // receives a host in any case.
    default:
        return new DecorationHost(area, s);
    }
}

} // namespace ui::qt
