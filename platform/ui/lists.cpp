// Rings and lists, text boxes and tables.

#include "platform/ui/model.h"

#include <algorithm>
#include <cmath>

namespace ui {

using namespace detail;

namespace {

// Hands withCtrl a body that turns away controls whose kind has no item list before f sees them,
// so the bodies passed in can use c.s.items and c.s.index without testing the kind. Both returns
// of the lambda must have the same type, which is why each f returns a plain int.
template <class F> int withList(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!isListKind(c.s.kind)) return ERR_NOT_SUPPORTED;
        return f(p, c);
    });
}

// The same gate for text boxes: f may rely on c.s.lines holding the box's text, one entry per
// line.
template <class F> int withTextBox(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (c.s.kind != KIND_TEXT_BOX) return ERR_NOT_SUPPORTED;
        return f(p, c);
    });
}

// Tests for the table state itself rather than the control's kind, because f receives a reference
// to c.table->s and that pointer may be null for other controls.
template <class F> int withTable(int panel, int ctrl, F&& f) {
    return withCtrl(panel, ctrl, [&](Panel& p, Control& c) {
        if (!c.table) return ERR_NOT_SUPPORTED;
        return f(p, c, c.table->s);
    });
}

// The table's own rows, for the calls that change them: not while a source shows its rows.
template <class F> int withOwnRows(int panel, int ctrl, F&& f) {
    // Built on withTable, so a control without a table and a table showing a source both answer
    // ERR_NOT_SUPPORTED. Past this test t.rows is the table's real content and may be indexed once
    // cellOk has passed.
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (t.source) return ERR_NOT_SUPPORTED;
        return f(p, c, t);
    });
}

// The row count the user sees: the source's when one is set, otherwise that of the table's own
// rows. Range tests must go through this, since t.rows is emptied when a source is set.
int sourceRows(const read::TableState& t) {
    return t.source ? t.source->rows() : static_cast<int>(t.rows.size());
}

// Inserts before index, where -1 or the current item count means at the end, and returns the
// zero-based position used instead of OK. With three items and the second chosen (1), inserting at
// 1 moves the choice to 2, still the same item; inserting at 2 leaves it at 1.
int insertItem(int panel, int ctrl, int index, std::string_view label, read::ListItem item) {
    // The label is copied so that the item does not depend on the caller's buffer.
    item.label = std::string(label);
    return withList(panel, ctrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.items.size());
        if (index < -1 || index > n) return ERR_OUT_OF_RANGE;
        int at = index < 0 ? n : index;
        c.s.items.insert(c.s.items.begin() + at, std::move(item));
        // No item is chosen while the index is negative, so an insertion then makes the first item
        // the chosen one.
        if (c.s.index < 0)
            c.s.index = 0;
        else if (at <= c.s.index && n > 0)
            ++c.s.index; // the chosen item stays chosen
        markDirty(p, c);
        return at;
    });
}

// Overwrites label and value together. The chosen index is left alone, so replacing the chosen
// item leaves its replacement chosen. Unlike insertItem, -1 is not accepted here.
int replaceItem(int panel, int ctrl, int index, std::string_view label, read::ListItem item) {
    item.label = std::string(label);
    return withList(panel, ctrl, [&](Panel& p, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        c.s.items[index] = std::move(item);
        markDirty(p, c);
        return OK;
    });
}

read::ListItem numberItem(double v) {
    read::ListItem i;
    i.number = v;
    return i;
}

// The textValue mark tells the getters and searches below which of text and number is meaningful;
// it has to be set along with the text.
read::ListItem textItem(std::string_view v) {
    read::ListItem i;
    i.textValue = true;
    i.text = std::string(v);
    return i;
}

// Cells are numbered from 1 in both directions: in a table of 3 rows and 2 columns, (3,2) passes
// while (0,1) and (4,1) do not. Own-row code subtracts one from each part only after this test, so
// the subscripts stay in range. Because it counts through sourceRows, it also serves tables that
// show a source.
bool cellOk(const read::TableState& t, Cell cell) {
    return cell.row >= 1 && cell.row <= sourceRows(t) && cell.column >= 1 &&
           cell.column <= static_cast<int>(t.columns.size());
}

// Rejects an unknown attribute before touching the cell, and whether it does so depends on attr
// alone. The range setter relies on both: a bad attribute fails at its first cell with nothing
// changed.
int setCellAttr(read::TableCell& cell, int attr, int value) {
    switch (attr) {
    case ATTR_CELL_BGCOLOR:
        cell.bgColor = value;
        return OK;
    case ATTR_CELL_TEXT_COLOR:
        cell.textColor = value;
        return OK;
    case ATTR_CELL_DIMMED:
        cell.dimmed = value != 0;
        return OK;
    default:
        return ERR_INVALID_ATTRIBUTE;
    }
}

} // namespace

// ---- rings and lists ----

int insertListItem(int panel, int ctrl, int index, std::string_view label, double value) {
    return insertItem(panel, ctrl, index, label, numberItem(value));
}

int insertListItem(int panel, int ctrl, int index, std::string_view label, std::string_view value) {
    return insertItem(panel, ctrl, index, label, textItem(value));
}

int replaceListItem(int panel, int ctrl, int index, std::string_view label, double value) {
    return replaceItem(panel, ctrl, index, label, numberItem(value));
}

int replaceListItem(int panel, int ctrl, int index, std::string_view label,
                    std::string_view value) {
    return replaceItem(panel, ctrl, index, label, textItem(value));
}

// Removes count items from index on; a count of -1 removes through the end, and a count past the
// end is cut short. A count of 0 is an error, not an empty deletion.
int deleteListItem(int panel, int ctrl, int index, int count) {
    return withList(panel, ctrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.items.size());
        if (index < 0 || index >= n || count == 0 || count < -1) return ERR_OUT_OF_RANGE;
        // One past the last item removed, in the numbering before the erase. With 5 items, index 3
        // and count 4 give min(5, 7) = 5, so items 3 and 4 go.
        int end = count < 0 ? n : std::min(n, index + count);
        c.s.items.erase(c.s.items.begin() + index, c.s.items.begin() + end);
        n = static_cast<int>(c.s.items.size());
        // Compares the old chosen index with the old range. Deleting items 1 and 2 of five (end 3)
        // moves a choice of 4 to 2, the same item. A choice of 2 was itself deleted and becomes 1,
        // the item that closed the gap. If the tail went, min with n - 1 falls back to the new
        // last item.
        if (c.s.index >= end)
            c.s.index -= end - index;
        else if (c.s.index >= index)
            c.s.index = std::min(index, n - 1);
        // An emptied list has no choice, the same state clearListCtrl leaves.
        if (n == 0) c.s.index = -1;
        markDirty(p, c);
        return OK;
    });
}

// Index and items must be reset together, or the chosen index would point into an empty list. The
// next insertion then chooses its own item, through the negative-index case in insertItem.
int clearListCtrl(int panel, int ctrl) {
    return withList(panel, ctrl, [&](Panel& p, Control& c) {
        c.s.items.clear();
        c.s.index = -1;
        markDirty(p, c);
        return OK;
    });
}

int getNumListItems(int panel, int ctrl, int& count) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        count = static_cast<int>(c.s.items.size());
        return OK;
    });
}

// Gives -1 when nothing is chosen, as after clearing the list, and still returns OK; callers have
// to test the index before using it to fetch a label or value.
int getCtrlIndex(int panel, int ctrl, int& index) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        index = c.s.index;
        return OK;
    });
}

// Only an existing item can be chosen, so -1 is refused and an empty list refuses every index.
int setCtrlIndex(int panel, int ctrl, int index) {
    return withList(panel, ctrl, [&](Panel& p, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        c.s.index = index;
        markDirty(p, c);
        return OK;
    });
}

int getLabelFromIndex(int panel, int ctrl, int index, std::string& label) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        label = c.s.items[index].label;
        return OK;
    });
}

// The value's type must match the overload: asking for a number from an item stored with text is
// ERR_WRONG_TYPE, with no conversion, and value is left as it was.
int getValueFromIndex(int panel, int ctrl, int index, double& value) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        if (c.s.items[index].textValue) return ERR_WRONG_TYPE;
        value = c.s.items[index].number;
        return OK;
    });
}

int getValueFromIndex(int panel, int ctrl, int index, std::string& value) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.items.size())) return ERR_OUT_OF_RANGE;
        if (!c.s.items[index].textValue) return ERR_WRONG_TYPE;
        value = c.s.items[index].text;
        return OK;
    });
}

// A linear search that returns the first match, so duplicates further down are never reported.
// Items holding text are skipped even if their text spells the number. The comparison is exact: an
// item stored as 0.3 is not found by 0.1 + 0.2, and a NaN never matches. On failure index keeps
// its former value.
int getIndexFromValue(int panel, int ctrl, double value, int& index) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        for (std::size_t i = 0; i < c.s.items.size(); ++i)
            if (!c.s.items[i].textValue && c.s.items[i].number == value) {
                index = static_cast<int>(i);
                return OK;
            }
        return ERR_NO_ITEM_WITH_VALUE;
    });
}

// The text counterpart: a whole, case-sensitive match against the item's value, not its label,
// with the first hit winning.
int getIndexFromValue(int panel, int ctrl, std::string_view value, int& index) {
    return withList(panel, ctrl, [&](Panel&, Control& c) {
        for (std::size_t i = 0; i < c.s.items.size(); ++i)
            if (c.s.items[i].textValue && c.s.items[i].text == value) {
                index = static_cast<int>(i);
                return OK;
            }
        return ERR_NO_ITEM_WITH_VALUE;
    });
}

// ---- text boxes ----

int resetTextBox(int panel, int ctrl, std::string_view text) {
    return withTextBox(panel, ctrl, [&](Panel& p, Control& c) {
        c.s.lines = splitLines(text);
        markDirty(p, c);
        return OK;
    });
}

int appendTextBoxLine(int panel, int ctrl, std::string_view line) {
    return insertTextBoxLine(panel, ctrl, -1, line);
}

// Accepts 0 to n, plus -1 for the end, so in a box of 3 lines both 3 and -1 append. The line is
// stored as a single entry without looking for line breaks in it.
int insertTextBoxLine(int panel, int ctrl, int index, std::string_view line) {
    return withTextBox(panel, ctrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.lines.size());
        if (index < -1 || index > n) return ERR_OUT_OF_RANGE;
        c.s.lines.insert(c.s.lines.begin() + (index < 0 ? n : index), std::string(line));
        markDirty(p, c);
        return OK;
    });
}

int deleteTextBoxLine(int panel, int ctrl, int index) {
    return withTextBox(panel, ctrl, [&](Panel& p, Control& c) {
        int n = static_cast<int>(c.s.lines.size());
        // Here -1 means the last line. In an empty box it becomes 0 - 1 = -1 again and is caught
        // by the range test that follows, so the order of these two lines matters.
        if (index == -1) index = n - 1;
        if (index < 0 || index >= n) return ERR_OUT_OF_RANGE;
        c.s.lines.erase(c.s.lines.begin() + index);
        markDirty(p, c);
        return OK;
    });
}

int getNumTextBoxLines(int panel, int ctrl, int& count) {
    return withTextBox(panel, ctrl, [&](Panel&, Control& c) {
        count = static_cast<int>(c.s.lines.size());
        return OK;
    });
}

int getTextBoxLine(int panel, int ctrl, int index, std::string& line) {
    return withTextBox(panel, ctrl, [&](Panel&, Control& c) {
        if (index < 0 || index >= static_cast<int>(c.s.lines.size())) return ERR_OUT_OF_RANGE;
        line = c.s.lines[index];
        return OK;
    });
}

// ---- tables ----

int insertTableRows(int panel, int ctrl, int beforeRow, int count) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        int n = static_cast<int>(t.rows.size());
        if (count < 1 || beforeRow == 0 || beforeRow < -1 || beforeRow > n + 1)
            return ERR_OUT_OF_RANGE;
        // Turns the row number into a vector offset: in a table of 4 rows, beforeRow 2 gives
        // offset 1, and beforeRow 5 gives 4, the end.
        int at = beforeRow < 0 ? n : beforeRow - 1;
        // newTableRow runs once for the control and the vector copies its result count times, so
        // all the new rows start out alike.
        t.rows.insert(t.rows.begin() + at, static_cast<std::size_t>(count), newTableRow(c));
        markDirty(p, c);
        return OK;
    });
}

// Deletes count rows from row on, or through the last row when count is -1. Too large a count is
// cut to the rows there are.
int deleteTableRows(int panel, int ctrl, int row, int count) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        int n = static_cast<int>(t.rows.size());
        if (count == -1 && n == 0 && row == 1) return OK; // "delete all" of an empty table
        if (row < 1 || row > n || count == 0 || count < -1) return ERR_OUT_OF_RANGE;
        // The end offset, exclusive: in a table of 5 rows, row 2 with count 2 gives min(5, 3) = 3,
        // which erases offsets 1 and 2, that is rows 2 and 3.
        int end = count < 0 ? n : std::min(n, row - 1 + count);
        t.rows.erase(t.rows.begin() + (row - 1), t.rows.begin() + end);
        n = static_cast<int>(t.rows.size());
        // Pulls the active and first visible rows back to the last remaining row if they now lie
        // beyond it. In an emptied table they stop at 1, because row numbers never go below that,
        // so an active row of 1 does not prove that the row exists.
        if (t.active.row > n) t.active.row = std::max(1, n);
        if (t.firstVisibleRow > n) t.firstVisibleRow = std::max(1, n);
        markDirty(p, c);
        return OK;
    });
}

int getNumTableRows(int panel, int ctrl, int& rows) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        rows = sourceRows(t);
        return OK;
    });
}

// Switches the table to rows supplied by source, or with a null pointer back to its own rows,
// which then start out empty. The table shares ownership of the source for as long as it is set.
int setTableSource(int panel, int ctrl, std::shared_ptr<const TableSource> source) {
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        // Own rows are dropped rather than kept aside, so they do not return when the source is
        // later removed.
        t.rows.clear();
        t.source = std::move(source);
        // The old position may lie outside the new source's rows, so the active cell and the
        // scroll position start afresh.
        t.active = Cell{};
        t.firstVisibleRow = 1;
        markDirty(p, c);
        return OK;
    });
}

int getNumTableColumns(int panel, int ctrl, int& columns) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        columns = static_cast<int>(t.columns.size());
        return OK;
    });
}

// Writes a number into one of the table's own cells; the cell's own type decides, not the
// column's, and a cell of another type is not converted.
int setTableCellVal(int panel, int ctrl, Cell cell, double value) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        if (tc.type != CELL_NUMERIC) return ERR_WRONG_TYPE;
        tc.number = value;
        markDirty(p, c);
        return OK;
    });
}

int setTableCellVal(int panel, int ctrl, Cell cell, std::string_view text) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        if (tc.type == CELL_NUMERIC) return ERR_WRONG_TYPE;
        // A ring cell may only show one of its own items, so any other text is refused; with no
        // ring items every text is. Other cells that are not numeric take the text as it is.
        if (tc.type == CELL_RING &&
            std::find(tc.ringItems.begin(), tc.ringItems.end(), text) == tc.ringItems.end())
            return ERR_NO_ITEM_WITH_VALUE;
        tc.text = std::string(text);
        markDirty(p, c);
        return OK;
    });
}

// Works for both kinds of table, but the type comes from different places: a source has no cell
// objects here, so the column's type stands for all its cells, while own rows are checked cell by
// cell.
int getTableCellVal(int panel, int ctrl, Cell cell, double& value) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        if (t.source) {
            if (t.columns[cell.column - 1].type != CELL_NUMERIC) return ERR_WRONG_TYPE;
            // The source is asked with the numbers counted from 1, unlike the own rows below,
            // which are offset by one.
            value = t.source->number(cell.row, cell.column);
            return OK;
        }
        const read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        if (tc.type != CELL_NUMERIC) return ERR_WRONG_TYPE;
        value = tc.number;
        return OK;
    });
}

// Any type other than CELL_NUMERIC yields text, ring cells included, whose text is the item
// currently shown.
int getTableCellVal(int panel, int ctrl, Cell cell, std::string& text) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        if (t.source) {
            if (t.columns[cell.column - 1].type == CELL_NUMERIC) return ERR_WRONG_TYPE;
            text = t.source->text(cell.row, cell.column);
            return OK;
        }
        const read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        if (tc.type == CELL_NUMERIC) return ERR_WRONG_TYPE;
        text = tc.text;
        return OK;
    });
}

// Replaces the choices of one ring cell and keeps its text among them, the condition the text
// setter enforces. A cell showing "B" that is given "A" and "C" changes to "A"; given "B" and "C"
// it keeps "B"; given nothing it becomes blank.
int setTableCellRingItems(int panel, int ctrl, Cell cell, const std::vector<std::string>& items) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        if (tc.type != CELL_RING) return ERR_NOT_SUPPORTED;
        tc.ringItems = items;
        if (std::find(items.begin(), items.end(), tc.text) == items.end())
            tc.text = items.empty() ? std::string() : items[0];
        markDirty(p, c);
        return OK;
    });
}

// Treated as a range whose two corners are the same cell, so it shares the range call's checks and
// errors.
int setTableCellAttribute(int panel, int ctrl, Cell cell, int attr, int value) {
    return setTableCellRangeAttribute(panel, ctrl, cell, cell, attr, value);
}

// Goes through withOwnRows although it only reads, since these attributes are stored in the
// table's own cells. With a source set it returns ERR_NOT_SUPPORTED.
int getTableCellAttribute(int panel, int ctrl, Cell cell, int attr, int& value) {
    return withOwnRows(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        const read::TableCell& tc = t.rows[cell.row - 1][cell.column - 1];
        switch (attr) {
        case ATTR_CELL_BGCOLOR:
            value = tc.bgColor;
            return OK;
        case ATTR_CELL_TEXT_COLOR:
            value = tc.textColor;
            return OK;
        case ATTR_CELL_DIMMED:
            value = tc.dimmed;
            return OK;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
    });
}

// Applies one attribute to a rectangle with both corners included: (2,1) to (3,2) covers four
// cells. The first corner must be the upper left one; swapped corners are refused, not reordered.
// The table is marked dirty once, after the loop.
int setTableCellRangeAttribute(int panel, int ctrl, Cell first, Cell last, int attr, int value) {
    return withOwnRows(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (!cellOk(t, first) || !cellOk(t, last) || last.row < first.row ||
            last.column < first.column)
            return ERR_OUT_OF_RANGE;
        for (int r = first.row; r <= last.row; ++r)
            for (int col = first.column; col <= last.column; ++col)
                if (int rc = setCellAttr(t.rows[r - 1][col - 1], attr, value); rc < 0) return rc;
        markDirty(p, c);
        return OK;
    });
}

namespace {

// A column as wide as the widest of its title's lines and its cells as the front end draws them
// (a numeric cell counts as twelve characters), with room for the cell's margins. The texts are
// measured outside the model's lock.
int fitTableColumn(int panel, int ctrl, int column) {
    // Holds copies, not references, because the rows may change once the first withTable call has
    // returned.
    std::vector<std::string> texts;
    const auto inRange = [column](const read::TableState& t) {
        return column >= 1 && column <= static_cast<int>(t.columns.size());
    };
    if (int rc = withTable(panel, ctrl,
                           [&](Panel&, Control&, read::TableState& t) {
                               if (!inRange(t)) return ERR_OUT_OF_RANGE;
                               texts = splitLines(t.columns[column - 1].title);
                               for (const auto& row : t.rows) {
                                   const read::TableCell& cell = row[column - 1];
                                   texts.push_back(cell.type == CELL_NUMERIC ? std::string(12, '0')
                                                                             : cell.text);
                               }
                               return OK;
                           });
        rc < 0)
        return rc;
    // The front end measures each text. Without one, seven per byte of text is assumed, so "abcd"
    // measures 28 and the column becomes 38 wide.
    const auto f = fe();
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, f ? f->textWidth(text) : 7 * static_cast<int>(text.size()));
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        // The columns may have changed while the texts were being measured, so the number is
        // checked again before it is used as a subscript.
        if (!inRange(t)) return ERR_OUT_OF_RANGE;
        t.columns[column - 1].width = widest + 10;
        markDirty(p, c);
        return OK;
    });
}

} // namespace

// Sets the numeric column attributes. They belong to the column and not to the rows, so they can
// be changed while a source is shown, unlike the cell attributes.
int setTableColumnAttribute(int panel, int ctrl, int column, int attr, double value) {
    // Handled before withTable is entered, because fitTableColumn makes its own two withTable
    // calls and measures between them. The value argument is ignored for this attribute.
    if (attr == ATTR_COLUMN_FIT) return fitTableColumn(panel, ctrl, column);
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (column < 1 || column > static_cast<int>(t.columns.size())) return ERR_OUT_OF_RANGE;
        read::TableColumn& col = t.columns[column - 1];
        // One conversion for all cases: the tests below see an int, so any fraction in value is
        // gone before they run.
        const int iv = static_cast<int>(truncToLL(value));
        switch (attr) {
        case ATTR_COLUMN_VISIBLE:
            col.visible = iv != 0;
            break;
        case ATTR_COLUMN_WIDTH:
            if (iv < 0) return ERR_OUT_OF_RANGE;
            col.width = iv;
            break;
        case ATTR_COLUMN_PRECISION:
            if (iv < 0 || iv > 15) return ERR_OUT_OF_RANGE;
            col.precision = iv;
            break;
        case ATTR_COLUMN_TITLE:
            // The title is known but is text, hence ERR_WRONG_TYPE; an attribute not listed here
            // gets ERR_INVALID_ATTRIBUTE. Both return before markDirty.
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
        markDirty(p, c);
        return OK;
    });
}

// The title is the only text attribute, so any other one, known or not, is ERR_WRONG_TYPE. The
// column number is checked first and its error takes precedence.
int setTableColumnAttribute(int panel, int ctrl, int column, int attr, std::string_view text) {
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (column < 1 || column > static_cast<int>(t.columns.size())) return ERR_OUT_OF_RANGE;
        if (attr != ATTR_COLUMN_TITLE) return ERR_WRONG_TYPE;
        t.columns[column - 1].title = std::string(text);
        markDirty(p, c);
        return OK;
    });
}

// Visibility comes back as 0 or 1. ATTR_COLUMN_FIT is an action with nothing stored, so reading it
// falls to the default case.
int getTableColumnAttribute(int panel, int ctrl, int column, int attr, int& value) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        if (column < 1 || column > static_cast<int>(t.columns.size())) return ERR_OUT_OF_RANGE;
        const read::TableColumn& col = t.columns[column - 1];
        switch (attr) {
        case ATTR_COLUMN_VISIBLE:
            value = col.visible;
            return OK;
        case ATTR_COLUMN_WIDTH:
            value = col.width;
            return OK;
        case ATTR_COLUMN_PRECISION:
            value = col.precision;
            return OK;
        case ATTR_COLUMN_TITLE:
            return ERR_WRONG_TYPE;
        default:
            return ERR_INVALID_ATTRIBUTE;
        }
    });
}

int getTableColumnAttribute(int panel, int ctrl, int column, int attr, std::string& text) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        if (column < 1 || column > static_cast<int>(t.columns.size())) return ERR_OUT_OF_RANGE;
        if (attr != ATTR_COLUMN_TITLE) return ERR_WRONG_TYPE;
        text = t.columns[column - 1].title;
        return OK;
    });
}

int getActiveTableCell(int panel, int ctrl, Cell& cell) {
    return withTable(panel, ctrl, [&](Panel&, Control&, read::TableState& t) {
        cell = t.active;
        return OK;
    });
}

// Checked against the rows on show, so a source's cells can be made active too.
int setActiveTableCell(int panel, int ctrl, Cell cell) {
    return withTable(panel, ctrl, [&](Panel& p, Control& c, read::TableState& t) {
        if (!cellOk(t, cell)) return ERR_OUT_OF_RANGE;
        t.active = cell;
        markDirty(p, c);
        return OK;
    });
}

} // namespace ui
