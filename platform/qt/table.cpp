// Table controls: numeric, text and ring cells with their colours; the operator's edits become
// the model's cell commits.

#include "platform/qt/qtgui.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

#include <memory>

namespace ui::qt {

namespace {

// Item data beside the text: the cell's type, and for ring cells the list of items. applyCell
// writes both and RingDelegate reads them when an edit begins.
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kRingRole = Qt::UserRole + 2;

// Ring cells are edited with a drop-down of their items.
class RingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& index) const override {
        // The type decides, not the presence of a list: a cell that was a ring earlier still
        // carries its old items under kRingRole.
        if (index.data(kTypeRole).toInt() != CELL_RING)
            return QStyledItemDelegate::createEditor(parent, o, index);
        auto* combo = new QComboBox(parent);
        combo->addItems(index.data(kRingRole).toStringList());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data(Qt::DisplayRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The chosen text is stored like typed text, so a ring edit also raises itemChanged and
        // reaches the model through TableHost::edited.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// A table whose rows the program keeps (ui::setTableSource): the view asks for the cells it
// shows, so opening and scrolling cost the same for ten rows as for a hundred thousand.
class SourceModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps the view's scroll position and current cell where it can: a reset would lose both, so
    // it happens only when the source object or the number of columns differs. Otherwise the new
    // columns are taken over in place.
    void show(const read::TableState& t) {
        const bool same = t.source == source_ && t.columns.size() == columns_.size();
        if (same) {
            bool titles = false;
            // Without columns this loop never runs and titles stays false, so no header change is
            // announced for the empty range 0 to -1.
            for (std::size_t c = 0; c < columns_.size(); ++c)
                titles |= columns_[c].title != t.columns[c].title ||
                          columns_[c].precision != t.columns[c].precision;
            columns_ = t.columns;
            if (titles) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            return;
        }
        beginResetModel();
        source_ = t.source;
        columns_ = t.columns;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A table has no child rows, so a valid parent gets 0, as does a model without a source.
        return parent.isValid() || !source_ ? 0 : source_->rows();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!source_ || !index.isValid()) return {};
        const read::TableColumn& col = columns_[index.column()];
        const bool number = col.type == CELL_NUMERIC;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(number ? (Qt::AlignRight | Qt::AlignVCenter)
                                              : (Qt::AlignLeft | Qt::AlignVCenter));
        if (role != Qt::DisplayRole) return {};
        // Qt counts from 0 and the program's source from 1: the view's top left cell (0, 0) is
        // asked for as number(1, 1) or text(1, 1). Only the display role gets this far, so the
        // source is not queried for fonts, colours or sizes.
        const int r = index.row() + 1, c = index.column() + 1;
        return number ? formatNumber(source_->number(r, c), col.precision)
                      : toQt(source_->text(r, c));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        // Row numbers start at 1, matching the rows the source is asked for.
        if (o == Qt::Vertical) return section + 1;
        if (section < 0 || section >= columnCount()) return {};
        return toQt(columns_[section].title);
    }

  private:
    std::shared_ptr<const TableSource> source_;
    std::vector<read::TableColumn> columns_;
};

// Holds two widgets and shows one: table_ has a copy of the cells the model keeps, view_ reads a
// program's source through model_. applyKind chooses by whether the table has a source. Edits are
// possible in table_ only, and each goes out through edited; both widgets report the active cell,
// counted from 1.
class TableHost : public CtrlHost {
  public:
    TableHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        auto* box = new QWidget;
        pages_ = new QStackedLayout(box);
        table_ = new QTableWidget;
        table_->setItemDelegate(new RingDelegate(table_));
        table_->verticalHeader()->setDefaultSectionSize(20);
        view_ = new QTableView;
        model_ = new SourceModel(view_);
        view_->setModel(model_);
        view_->verticalHeader()->setDefaultSectionSize(20);
        // Every row the same height: the view then never measures rows it does not show.
        view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The selection model exists only once setModel has run, so this connection has to follow
        // it.
        QObject::connect(
            view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
            [this](const QModelIndex& i, const QModelIndex&) {
                // The index is invalid when no cell is current; that is not reported to the model.
                if (!applying_ && i.isValid())
                    input::setActiveCell(panel(), ctrl(), Cell{i.row() + 1, i.column() + 1});
            });
        pages_->addWidget(table_);
        pages_->addWidget(view_);
        // itemChanged fires for every change to an item, whether the operator's or applyCell's.
        // Only applying_ tells them apart.
        QObject::connect(table_, &QTableWidget::itemChanged, table_,
                         [this](QTableWidgetItem* it) { edited(it); });
        QObject::connect(table_, &QTableWidget::currentCellChanged, table_,
                         [this](int r, int c, int, int) {
                             if (!applying_ && r >= 0 && c >= 0)
                                 input::setActiveCell(panel(), ctrl(), Cell{r + 1, c + 1});
                         });
        adopt(box);
        // The names are read off the box, so this has to come after adopt.
        table_->setAccessibleName(box->accessibleName());
        view_->setAccessibleName(box->accessibleName());
    }

  protected:
    bool applyKind(const read::ControlState&, bool first) override {
        // The cells are not part of the control's snapshot and are read from the model here. This
        // also lets edited call applyKind with the unchanged s_ to get the stored values back.
        const read::TableState t = read::table(panel(), ctrl());
        if (!t.valid) return false;
        if (t.source) {
            // The program's rows change without telling the view: the cells shown are asked
            // for again.
            applySource(t, first);
            return true;
        }
        if (pages_->currentWidget() != table_) {
            // The table has no source at this point, so this empties model_ and releases its share
            // in the earlier source.
            model_->show(t);
            pages_->setCurrentWidget(table_);
        }
        // From here to the reset below, resizing, filling and selecting raise the same signals as
        // the operator's actions; unguarded they would be committed to the model.
        applying_ = true;
        const int cols = static_cast<int>(t.columns.size());
        const int rows = static_cast<int>(t.rows.size());
        if (table_->columnCount() != cols) table_->setColumnCount(cols);
        if (table_->rowCount() != rows) table_->setRowCount(rows);
        // Only visible columns count: if the sole title belongs to a hidden column, the title row
        // goes. The check further down uses isVisibleTo because isVisible is false for everything
        // on a panel not yet shown, and such panels are printed too.
        bool titled = false;
        for (int c = 0; c < cols; ++c) {
            const read::TableColumn& col = t.columns[c];
            titled = titled || (col.visible && !col.title.empty());
            const QString title = toQt(col.title);
            QTableWidgetItem* h = table_->horizontalHeaderItem(c);
            if (!h || h->text() != title)
                table_->setHorizontalHeaderItem(c, new QTableWidgetItem(title));
            if (table_->columnWidth(c) != col.width) table_->setColumnWidth(c, col.width);
            table_->setColumnHidden(c, !col.visible);
        }
        // Columns without titles make no empty title row, on the screen or on paper.
        if (table_->horizontalHeader()->isVisibleTo(table_) != titled)
            table_->horizontalHeader()->setVisible(titled);
        // The inner loop also stops at the row's own length, since a row may hold fewer cells than
        // there are columns.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols && c < static_cast<int>(t.rows[r].size()); ++c)
                applyCell(r, c, t.rows[r][c], t.columns[c]);
        // The model counts from 1, so an active cell of 0, 0 becomes -1, -1 and leaves the current
        // cell alone.
        const int ar = t.active.row - 1, ac = t.active.column - 1;
        if (ar >= 0 && ar < rows && ac >= 0 && ac < cols &&
            (table_->currentRow() != ar || table_->currentColumn() != ac))
            table_->setCurrentCell(ar, ac);
        // Scrolls only when the model's first row differs from the last one taken, so an ordinary
        // refresh does not undo the operator's scrolling. It follows setCurrentCell, which may
        // scroll by itself, so that the model's row has the last word. A first row of 5 puts item
        // row 4 at the top.
        if ((first || t.firstVisibleRow != firstVisible_) && t.firstVisibleRow >= 1 &&
            t.firstVisibleRow <= rows && cols > 0)
            table_->scrollToItem(table_->item(t.firstVisibleRow - 1, 0),
                                 QAbstractItemView::PositionAtTop);
        firstVisible_ = t.firstVisibleRow;
        // This rules the table as a whole; single dimmed cells are locked by their flags in
        // applyCell.
        table_->setEditTriggers(editable() ? QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
        applying_ = false;
        return false;
    }

    // Paper shows the table's own columns only: no row numbers beside its number column and
    // no highlight of the cell the screen had chosen.
    void onPaper(bool on, double) override {
        applying_ = true;
        table_->verticalHeader()->setVisible(!on);
        if (on) {
            table_->clearSelection();
        } else if (table_->currentIndex().isValid()) {
            // The selection is not remembered but rebuilt from the current cell, which
            // clearSelection leaves in place.
            table_->selectionModel()->select(table_->currentIndex(),
                                             QItemSelectionModel::ClearAndSelect);
        }
        // The viewport takes the header's room at once, not at the next event loop turn.
        table_->updateGeometry();
        // Sent, not posted: drawPanelPage records the panel right after onPaper(true), with no
        // event loop turn in between.
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(table_, &layout);
        applying_ = false;
    }

  private:
    void applySource(const read::TableState& t, bool first) {
        applying_ = true;
        pages_->setCurrentWidget(view_);
        // Comes before the widths and the row count, because both need the view to have the new
        // columns and source.
        model_->show(t);
        for (int c = 0; c < static_cast<int>(t.columns.size()); ++c) {
            if (view_->columnWidth(c) != t.columns[c].width)
                view_->setColumnWidth(c, t.columns[c].width);
            view_->setColumnHidden(c, !t.columns[c].visible);
        }
        const int rows = model_->rowCount();
        if ((first || t.firstVisibleRow != firstVisible_) && t.firstVisibleRow >= 1 &&
            t.firstVisibleRow <= rows && !t.columns.empty())
            view_->scrollTo(model_->index(t.firstVisibleRow - 1, 0),
                            QAbstractItemView::PositionAtTop);
        firstVisible_ = t.firstVisibleRow;
        applying_ = false;
    }

    // Creates the item on first use, then mostly writes what differs, so a refresh of an unchanged
    // table causes few item changes and repaints.
    void applyCell(int r, int c, const read::TableCell& cell, const read::TableColumn& col) {
        QTableWidgetItem* it = table_->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            table_->setItem(r, c, it);
        }
        // The column's precision sets the decimals: 2.5 with precision 2 is shown as 2.50.
        const QString text =
            cell.type == CELL_NUMERIC ? formatNumber(cell.number, col.precision) : toQt(cell.text);
        if (it->text() != text) it->setText(text);
        // A role never set reads as 0 through toInt, so without the isValid test a type whose
        // value is 0 would never be stored.
        if (it->data(kTypeRole).toInt() != cell.type || !it->data(kTypeRole).isValid())
            it->setData(kTypeRole, cell.type);
        if (cell.type == CELL_RING) {
            QStringList items;
            for (const std::string& s : cell.ringItems)
                items << toQt(s);
            if (it->data(kRingRole).toStringList() != items) it->setData(kRingRole, items);
        }
        it->setTextAlignment(cell.type == CELL_NUMERIC ? (Qt::AlignRight | Qt::AlignVCenter)
                                                       : (Qt::AlignLeft | Qt::AlignVCenter));
        const QColor bg = toColor(cell.bgColor),
                     fg = toColor(cell.dimmed ? COLOR_GRAY : cell.textColor);
        if (it->background().color() != bg) it->setBackground(bg);
        if (it->foreground().color() != fg) it->setForeground(fg);
        // A dimmed cell stays enabled and selectable, so it can still become the active cell; it
        // only loses editing.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!cell.dimmed) f |= Qt::ItemIsEditable;
        if (it->flags() != f) it->setFlags(f);
    }

    void edited(QTableWidgetItem* it) {
        if (applying_) return;
        // Item row 0, column 2 is the model's row 1, column 3.
        const Cell cell{it->row() + 1, it->column() + 1};
        // The model reads a numeric cell's text as it reads a numeric field's.
        const int rc = input::commitTableCell(panel(), ctrl(), cell, fromQt(it->text()));
        // A refused edit shows the model's value again.
        if (rc < 0) applyKind(s_, false);
    }

    QStackedLayout* pages_;
    QTableWidget* table_;
    QTableView* view_;
    SourceModel* model_;
    // True while the host itself changes the widgets; the signal handlers then send nothing to the
    // model.
    bool applying_ = false;
    // The first row last taken from the model, counted from 1, shared by both widgets. It does not
    // follow the operator's scrolling.
    int firstVisible_ = 0;
};

} // namespace

CtrlHost* makeTableHost(PanelArea* area, const read::ControlState& s) {
    return new TableHost(area, s);
}

} // namespace ui::qt
