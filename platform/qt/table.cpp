// Table controls: numeric, text and ring cells with their colours; the operator's edits become
// the model's cell commits.

#include "platform/qt/qtgui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace ui::qt {

namespace {

constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kRingRole = Qt::UserRole + 2;

// Ring cells are edited with a drop-down of their items.
class RingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                          const QModelIndex& index) const override {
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
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

class TableHost : public CtrlHost {
  public:
    TableHost(PanelArea* a, const read::ControlState& s) : CtrlHost(a, s) {
        table_ = new QTableWidget;
        table_->setItemDelegate(new RingDelegate(table_));
        table_->verticalHeader()->setDefaultSectionSize(20);
        QObject::connect(table_, &QTableWidget::itemChanged, table_,
                         [this](QTableWidgetItem* it) { edited(it); });
        QObject::connect(table_, &QTableWidget::currentCellChanged, table_,
                         [this](int r, int c, int, int) {
                             if (!applying_ && r >= 0 && c >= 0)
                                 input::setActiveCell(panel(), ctrl(), Cell{r + 1, c + 1});
                         });
        adopt(table_);
    }

  protected:
    void applyKind(const read::ControlState&, bool first) override {
        const read::TableState t = read::table(panel(), ctrl());
        if (!t.valid) return;
        applying_ = true;
        const int cols = static_cast<int>(t.columns.size());
        const int rows = static_cast<int>(t.rows.size());
        if (table_->columnCount() != cols) table_->setColumnCount(cols);
        if (table_->rowCount() != rows) table_->setRowCount(rows);
        for (int c = 0; c < cols; ++c) {
            const read::TableColumn& col = t.columns[c];
            const QString title = toQt(col.title);
            QTableWidgetItem* h = table_->horizontalHeaderItem(c);
            if (!h || h->text() != title)
                table_->setHorizontalHeaderItem(c, new QTableWidgetItem(title));
            if (table_->columnWidth(c) != col.width) table_->setColumnWidth(c, col.width);
            table_->setColumnHidden(c, !col.visible);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols && c < static_cast<int>(t.rows[r].size()); ++c)
                applyCell(r, c, t.rows[r][c], t.columns[c]);
        const int ar = t.active.row - 1, ac = t.active.column - 1;
        if (ar >= 0 && ar < rows && ac >= 0 && ac < cols &&
            (table_->currentRow() != ar || table_->currentColumn() != ac))
            table_->setCurrentCell(ar, ac);
        if ((first || t.firstVisibleRow != firstVisible_) && t.firstVisibleRow >= 1 &&
            t.firstVisibleRow <= rows && cols > 0)
            table_->scrollToItem(table_->item(t.firstVisibleRow - 1, 0),
                                 QAbstractItemView::PositionAtTop);
        firstVisible_ = t.firstVisibleRow;
        table_->setEditTriggers(editable() ? QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
        applying_ = false;
    }

    // Paper shows the table's own columns only: no row numbers beside its number column and
    // no highlight of the cell the screen had chosen.
    void onPaper(bool on, double) override {
        applying_ = true;
        table_->verticalHeader()->setVisible(!on);
        if (on) {
            table_->clearSelection();
        } else if (table_->currentIndex().isValid()) {
            table_->selectionModel()->select(table_->currentIndex(),
                                             QItemSelectionModel::ClearAndSelect);
        }
        // The viewport takes the header's room at once, not at the next event loop turn.
        table_->updateGeometry();
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(table_, &layout);
        applying_ = false;
    }

  private:
    void applyCell(int r, int c, const read::TableCell& cell, const read::TableColumn& col) {
        QTableWidgetItem* it = table_->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            table_->setItem(r, c, it);
        }
        const QString text =
            cell.type == CELL_NUMERIC ? formatNumber(cell.number, col.precision) : toQt(cell.text);
        if (it->text() != text) it->setText(text);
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
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!cell.dimmed) f |= Qt::ItemIsEditable;
        if (it->flags() != f) it->setFlags(f);
    }

    void edited(QTableWidgetItem* it) {
        if (applying_) return;
        const Cell cell{it->row() + 1, it->column() + 1};
        // The model reads a numeric cell's text as it reads a numeric field's.
        const int rc = input::commitTableCell(panel(), ctrl(), cell, fromQt(it->text()));
        // A refused edit shows the model's value again.
        if (rc < 0) applyKind(s_, false);
    }

    QTableWidget* table_;
    bool applying_ = false;
    int firstVisible_ = 0;
};

} // namespace

CtrlHost* makeTableHost(PanelArea* area, const read::ControlState& s) {
    return new TableHost(area, s);
}

} // namespace ui::qt
