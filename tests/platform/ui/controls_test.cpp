// Controls: values by kind, attributes, lists, text boxes, tables, canvas, operator input.

#include "fixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace uitest;

namespace {

// Every test starts from a freshly loaded panel 1 of the test file, so a control number means the
// same control throughout: 2 is a numeric, 5 a ring, 6 a string, 7 a text box, 8 a table. Tests
// change the model through ui:: calls or act as the operator through helpers such as commit and
// type, then check what reads back and which events the fixture recorded.
class Controls : public ModelTest {
  protected:
    void SetUp() override {
        // The base SetUp comes first because the fixture installs the panel file that load reads.
        ModelTest::SetUp();
        p = load(1);
    }
    // Panel handle; stays 0 until SetUp has loaded the panel.
    int p = 0;
};

TEST_F(Controls, ChangesMadeByCodeFireNoCallback) {
    const double xy[5] = {1, 2, 3, 4, 5};
    // Held as lambdas so that one loop can run them in order and report a failing one by its
    // index.
    const std::vector<std::function<int()>> changes = {
        [&] { return ui::setCtrlVal(p, 2, 2500.0); },
        [&] { return ui::setCtrlVal(p, 5, 0.737561); },
        [&] { return ui::setCtrlVal(p, 6, "abc"); },
        [&] { return ui::setCtrlVal(p, 14, 0); },
        [&] { return ui::setCtrlVal(p, 18, 1); },
        [&] { return ui::setCtrlVal(p, 21, 40.0); },
        [&] { return ui::setCtrlVal(p, 22, 50.0); },
        [&] { return ui::setCtrlIndex(p, 5, 2); },
        [&] { return ui::setCtrlAttribute(p, 2, ui::ATTR_DIMMED, 1); },
        [&] { return ui::setCtrlAttribute(p, 3, ui::ATTR_LABEL_TEXT, "Exit"); },
        [&] {
            return ui::setTableCellVal(p, 8, {1, 1}, 3000.0);
        },
        [&] {
            return ui::setActiveTableCell(p, 8, {2, 1});
        },
        [&] { return ui::plotXY(p, 9, xy, xy, 5, ui::COLOR_RED); },
        [&] { return ui::setGraphCursor(p, 9, 1, 2.0, 3.0); },
        [&] { return ui::plotStripChart(p, 10, xy, 5); },
        [&] { return ui::setActiveCtrl(p, 6); },
        [&] { return ui::setPanelAttribute(p, ui::ATTR_HEIGHT, 500); },
        [&] { return ui::setCtrlVal(p, 15, 1); },
        [&] {
            return ui::canvasDrawRect(p, 16, {0, 0, 15, 15}, ui::DRAW_FILL);
        },
    };
    // The check is for a non-negative result, not for OK, because some calls return a handle on
    // success: plotXY gives a positive plot handle.
    for (std::size_t i = 0; i < changes.size(); ++i)
        EXPECT_GE(changes[i](), 0) << "change " << i;
    // Lets pending events run first; otherwise an empty list could just mean that the callbacks
    // had not had their turn yet.
    settle();
    EXPECT_TRUE(seen().empty());
}

// Two conversions are covered: a written number is fitted to the kind of control, and the stored
// number is fitted again to the type of the variable it is read into.
TEST_F(Controls, ValuesFollowTheKindOfControl) {
    struct Case {
        const char* what;
        int ctrl;
        double set;
        double want;
    };
    // Each row writes `set` and expects `want` back. Truncation toward zero makes -3.7 read -3,
    // where rounding down would give -4; the LED turns 0.2 into 1, so the number is compared with
    // zero and not cut to an integer first.
    const Case cases[] = {
        {"numeric keeps doubles", 2, 1234.56, 1234.56},
        {"integer numeric truncates toward zero", 27, -3.7, -3},
        {"LED is on for any non-zero value", 13, 0.2, 1},
        {"check box", 14, 0, 0},
        {"gauge may show more than its maximum", 26, 75, 75},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui::setCtrlVal(p, c.ctrl, c.set), ui::OK) << c.what;
        EXPECT_EQ(num(p, c.ctrl), c.want) << c.what;
    }
    int i = 0;
    // Control 2 is a numeric that keeps doubles, so -2.9 is stored whole and loses its fraction
    // only on the way into the int.
    ui::setCtrlVal(p, 2, -2.9);
    ui::getCtrlVal(p, 2, i);
    EXPECT_EQ(i, -2);
    // Starts at 7 so that a read which left the variable untouched would not pass for the expected
    // 0.
    unsigned short u = 7;
    ui::setCtrlVal(p, 2, std::numeric_limits<double>::quiet_NaN());
    ui::getCtrlVal(p, 2, u);
    EXPECT_EQ(u, 0) << "NaN reads as 0 into an integer";
    // Far above what an unsigned short holds. A plain C++ cast of such a double is undefined, so
    // the read has to clamp before it converts.
    ui::setCtrlVal(p, 2, 1e12);
    ui::getCtrlVal(p, 2, u);
    EXPECT_EQ(u, 65535) << "clamped to the type";

    // Three different refusals: a value of the wrong type (text into a numeric, a number into a
    // string), a control without a single value (the table), and a control number that does not
    // exist.
    EXPECT_EQ(ui::setCtrlVal(p, 2, "12"), ui::ERR_WRONG_TYPE);
    EXPECT_EQ(ui::setCtrlVal(p, 6, 12.0), ui::ERR_WRONG_TYPE);
    EXPECT_EQ(ui::setCtrlVal(p, 8, 1.0), ui::ERR_NOT_SUPPORTED);
    EXPECT_EQ(ui::setCtrlVal(p, 99, 1.0), ui::ERR_INVALID_CONTROL);

    // CR LF is stored as a bare LF, while the blank line between "two" and "four" survives.
    ui::setCtrlVal(p, 7, "one\r\ntwo\n\nfour");
    EXPECT_EQ(text(p, 7), "one\ntwo\n\nfour");
    ui::setCtrlVal(p, 20, "s3cret");
    EXPECT_EQ(text(p, 20), "s3cret") << "a password reads back as typed";
}

// The ring starts with three items, valued 1.0, 0.737561 and a path, at indexes 0, 1 and 2.
// Numbers and text can therefore be values in the same list.
TEST_F(Controls, RingValuesSelectItemsAndIndexesTrackInsertsAndDeletes) {
    ASSERT_EQ(ui::setCtrlVal(p, 5, 0.737561), ui::OK);
    int index = -1;
    ui::getCtrlIndex(p, 5, index);
    EXPECT_EQ(index, 1);
    // A value is matched against the items and never stored by itself, so one that no item has is
    // an error.
    EXPECT_EQ(ui::setCtrlVal(p, 5, 2.0), ui::ERR_NO_ITEM_WITH_VALUE);
    ASSERT_EQ(ui::setCtrlVal(p, 5, "lbs\\Engels.lbs"), ui::OK);
    EXPECT_EQ(text(p, 5), "lbs\\Engels.lbs");
    // With the path item chosen the ring's value is text, and reading it into a double fails
    // although other items hold numbers.
    double d = 0;
    EXPECT_EQ(ui::getCtrlVal(p, 5, d), ui::ERR_WRONG_TYPE);

    // Inserting before the chosen item keeps it chosen; deleting it moves to a neighbour.
    ASSERT_EQ(ui::insertListItem(p, 5, 0, "first", 9.0), 0);
    // The path item was at index 2; the insert at 0 pushed it to 3 and the choice moved along with
    // it.
    ui::getCtrlIndex(p, 5, index);
    EXPECT_EQ(index, 3);
    // The arguments are the first index and the count. This removes the chosen item, the last of
    // four; nothing follows it, so the choice falls back to index 2.
    ASSERT_EQ(ui::deleteListItem(p, 5, 3, 1), ui::OK);
    int n = 0;
    ui::getNumListItems(p, 5, n);
    EXPECT_EQ(n, 3);
    ui::getCtrlIndex(p, 5, index);
    EXPECT_EQ(index, 2);
    std::string label;
    ui::getLabelFromIndex(p, 5, 0, label);
    EXPECT_EQ(label, "first");
    // Looks up the item's value, not its label. The item worth 1.0 stood at 0 until "first" was
    // inserted before it.
    ui::getIndexFromValue(p, 5, 1.0, index);
    EXPECT_EQ(index, 1);

    // The list starts empty: no current item until one is added.
    ui::getCtrlIndex(p, 19, index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ui::getCtrlVal(p, 19, d), ui::ERR_OUT_OF_RANGE);
    // The first item added becomes the current one without any call to setCtrlIndex.
    ui::insertListItem(p, 19, -1, "logo.bmp", "c:\\logo.bmp");
    ui::getCtrlIndex(p, 19, index);
    EXPECT_EQ(index, 0);
    // A count of -1 removes everything from the given index on, which leaves no current item
    // again.
    EXPECT_EQ(ui::deleteListItem(p, 19, 0, -1), ui::OK);
    ui::getCtrlIndex(p, 19, index);
    EXPECT_EQ(index, -1);
}

TEST_F(Controls, TextBoxLines) {
    int n = 0;
    ui::getNumTextBoxLines(p, 7, n);
    EXPECT_EQ(n, 2);
    // The reset leaves no line behind: three appends afterwards make exactly three lines.
    ui::resetTextBox(p, 7, "");
    ui::appendTextBoxLine(p, 7, "a");
    ui::appendTextBoxLine(p, 7, "");
    // A long line is neither split nor cut; it counts once and reads back with all 300 characters.
    ui::appendTextBoxLine(p, 7, std::string(300, 'x'));
    ui::getNumTextBoxLines(p, 7, n);
    EXPECT_EQ(n, 3) << "an empty line is a line";
    std::string line;
    // Text box lines count from 0, so 2 is the third line. Table rows, in contrast, count from 1.
    ui::getTextBoxLine(p, 7, 2, line);
    EXPECT_EQ(line.size(), 300u);
    // -1 is accepted as a line index and takes away exactly one line.
    ASSERT_EQ(ui::deleteTextBoxLine(p, 7, -1), ui::OK);
    ui::getNumTextBoxLines(p, 7, n);
    EXPECT_EQ(n, 2);
    // Two lines are left, so only 0 and 1 are valid here.
    EXPECT_EQ(ui::getTextBoxLine(p, 7, 5, line), ui::ERR_OUT_OF_RANGE);
}

// Cells are addressed as {row, column}, both from 1. A column fixes the type of its cells: here 1
// holds numbers, 2 text and 3 a ring.
TEST_F(Controls, TableCellsRowsAndColumns) {
    int rows = 0;
    ui::getNumTableRows(p, 8, rows);
    EXPECT_EQ(rows, 2);
    // Position -1 adds the rows at the end: 2 + 3 = 5, which makes row 5 the last valid one below.
    ASSERT_EQ(ui::insertTableRows(p, 8, -1, 3), ui::OK);
    ui::getNumTableRows(p, 8, rows);
    EXPECT_EQ(rows, 5);
    ASSERT_EQ(ui::setTableCellVal(p, 8, {5, 1}, 4500.0), ui::OK);
    ASSERT_EQ(ui::setTableCellVal(p, 8, {5, 2}, "peak"), ui::OK);
    // The three refusals tell apart text in a number column, a ring value that is not among the
    // items, and a row past the last.
    EXPECT_EQ(ui::setTableCellVal(p, 8, {5, 1}, "x"), ui::ERR_WRONG_TYPE);
    EXPECT_EQ(ui::setTableCellVal(p, 8, {5, 3}, "Jump"), ui::ERR_NO_ITEM_WITH_VALUE);
    EXPECT_EQ(ui::setTableCellVal(p, 8, {6, 1}, 1.0), ui::ERR_OUT_OF_RANGE);
    std::string s;
    ui::getTableCellVal(p, 8, {5, 3}, s);
    EXPECT_EQ(s, "Hold") << "a new ring cell shows its first item";
    // Both corners belong to the range, so {1, 1} to {5, 3} covers the whole table; {3, 2} is then
    // read as a sample from the middle.
    ASSERT_EQ(ui::setTableCellRangeAttribute(p, 8, {1, 1}, {5, 3}, ui::ATTR_CELL_BGCOLOR,
                                             ui::COLOR_GREEN),
              ui::OK);
    int colour = 0;
    ui::getTableCellAttribute(p, 8, {3, 2}, ui::ATTR_CELL_BGCOLOR, colour);
    EXPECT_EQ(colour, ui::COLOR_GREEN);
    ui::setTableColumnAttribute(p, 8, 2, ui::ATTR_COLUMN_TITLE, "Flow\n(l/min)");
    // Hiding a column does not renumber the others: it keeps its place in the snapshot, only
    // marked as not visible.
    ui::setTableColumnAttribute(p, 8, 2, ui::ATTR_COLUMN_VISIBLE, 0);
    auto t = table(p, 8);
    // The snapshot counts from 0, unlike the calls: columns[1] is column 2, and rows[4][0] is cell
    // {5, 1}.
    EXPECT_EQ(t.columns[1].title, "Flow\n(l/min)");
    EXPECT_FALSE(t.columns[1].visible);
    EXPECT_EQ(t.rows[4][0].number, 4500.0);

    // An operator edit tells the callback which cell changed (row, column).
    editCell(p, 8, {2, 1}, 3100.0);
    // Exactly one event, although several cells were set above: writes from code report nothing,
    // only the operator's edit does.
    auto changed = seenOf(ui::EVENT_VALUE_CHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].data1, 2);
    EXPECT_EQ(changed[0].data2, 1);
    ui::Cell active;
    // The edit also moved the active cell to the edited row.
    ui::getActiveTableCell(p, 8, active);
    EXPECT_EQ(active.row, 2);

    // A count of -1 deletes from row 1 to the end, all five rows.
    ASSERT_EQ(ui::deleteTableRows(p, 8, 1, -1), ui::OK);
    ui::getNumTableRows(p, 8, rows);
    EXPECT_EQ(rows, 0);
    // Row 1 no longer exists at this point, yet deleting from it still succeeds.
    EXPECT_EQ(ui::deleteTableRows(p, 8, 1, -1), ui::OK) << "emptying an empty table is fine";
}

// Rows the program keeps: the table reads them through the source and holds no cells.
class SquareRows : public ui::TableSource {
  public:
    explicit SquareRows(int n) : n_(n) {}
    int rows() const override { return n_; }
    // The row arrives counted from 1. It is widened to double before the multiplication because
    // row 100000 squared is 10,000,000,000, which would overflow a 32-bit int. The column is
    // ignored.
    double number(int row, int) const override { return double(row) * row; }
    // Puts the requested position into the text, so a test can see which cell was asked for:
    // {100000, 2} gives "100000/2".
    std::string text(int row, int column) const override {
        return std::to_string(row) + "/" + std::to_string(column);
    }

  private:
    // Row count reported to the table, fixed at construction.
    int n_;
};

// With a source set, reads go to the source while every kind of edit is refused, whether by the
// program or by the operator.
TEST_F(Controls, TableRowsFromASourceAreReadButNotEdited) {
    ASSERT_EQ(ui::setTableSource(p, 8, std::make_shared<SquareRows>(100000)), ui::OK);
    int rows = 0;
    ui::getNumTableRows(p, 8, rows);
    EXPECT_EQ(rows, 100000);
    double v = 0;
    // 300 * 300 = 90000, so the source was asked with the same row number the caller used.
    ASSERT_EQ(ui::getTableCellVal(p, 8, {300, 1}, v), ui::OK);
    EXPECT_EQ(v, 90000.0);
    std::string s;
    ASSERT_EQ(ui::getTableCellVal(p, 8, {100000, 2}, s), ui::OK);
    EXPECT_EQ(s, "100000/2");
    // SquareRows would answer for any row, so the limit has to come from the table comparing the
    // row with rows().
    EXPECT_EQ(ui::getTableCellVal(p, 8, {100001, 1}, v), ui::ERR_OUT_OF_RANGE);
    // The source could supply text for this cell too, but the column's own type still decides:
    // column 1 is numeric and does not read into a string.
    EXPECT_EQ(ui::getTableCellVal(p, 8, {1, 1}, s), ui::ERR_WRONG_TYPE);
    // The snapshot carries no rows for such a table even though the row count is 100000; a reader
    // has to fetch the cells separately.
    EXPECT_TRUE(table(p, 8).rows.empty());
    EXPECT_EQ(ui::setTableCellVal(p, 8, {1, 1}, 1.0), ui::ERR_NOT_SUPPORTED);
    EXPECT_EQ(ui::insertTableRows(p, 8, -1, 1), ui::ERR_NOT_SUPPORTED);
    EXPECT_EQ(ui::deleteTableRows(p, 8, 1, -1), ui::ERR_NOT_SUPPORTED);
    int colour = 0;
    EXPECT_EQ(ui::getTableCellAttribute(p, 8, {3, 2}, ui::ATTR_CELL_BGCOLOR, colour),
              ui::ERR_NOT_SUPPORTED);
    // Only the sign is checked, so any error code will do here.
    EXPECT_LT(ui::input::commitTableCell(p, 8, {1, 1}, 5.0), 0);
    // Without a source the table is its own again, empty.
    ASSERT_EQ(ui::setTableSource(p, 8, nullptr), ui::OK);
    // The two rows from the panel file do not come back when the source is removed.
    ui::getNumTableRows(p, 8, rows);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(ui::insertTableRows(p, 8, -1, 1), ui::OK);
}

TEST_F(Controls, LabelsAndBoundingRectangle) {
    // Control 2: 80 wide at (40, 20), label "Speed" above it.
    int top, left, height, width;
    ASSERT_EQ(ui::getCtrlBoundingRect(p, 2, top, left, height, width), ui::OK);
    EXPECT_LT(top, 40) << "the label above is inside the rectangle";
    // The lower edge is still that of the control itself; the label extends the rectangle upwards
    // only.
    EXPECT_EQ(top + height, 40 + attr(p, 2, ui::ATTR_HEIGHT));
    ui::setCtrlAttribute(p, 2, ui::ATTR_LABEL_TEXT, "A much longer label text");
    // AUTO_CENTER is a request, not a position. Reading the attribute back below gives the
    // computed left edge.
    ui::setCtrlAttribute(p, 2, ui::ATTR_LABEL_LEFT, ui::AUTO_CENTER);
    ui::getCtrlBoundingRect(p, 2, top, left, height, width);
    const int lw = attr(p, 2, ui::ATTR_LABEL_WIDTH);
    EXPECT_GT(lw, 80);
    // The centred label is wider than the control and sticks out on both sides, so the label alone
    // sets the width.
    EXPECT_EQ(width, lw);
    // The control's middle is 20 + 40 = 60. A label 140 wide would start at 60 - 70 = -10, so a
    // negative left edge is possible.
    EXPECT_EQ(attr(p, 2, ui::ATTR_LABEL_LEFT) + lw / 2, 20 + 80 / 2) << "centred over the control";
}

// The defaults are those of the panel file, not of the library: one attribute can be put back
// alone, or the whole panel at once with its values.
TEST_F(Controls, AttributesReturnToThePanelFile) {
    ASSERT_EQ(ui::setCtrlAttribute(p, 3, ui::ATTR_CMD_BUTTON_COLOR, ui::COLOR_RED), ui::OK);
    EXPECT_EQ(attr(p, 3, ui::ATTR_CMD_BUTTON_COLOR), ui::COLOR_RED);
    ASSERT_EQ(ui::defaultCtrlAttribute(p, 3, ui::ATTR_CMD_BUTTON_COLOR), ui::OK);
    EXPECT_EQ(attr(p, 3, ui::ATTR_CMD_BUTTON_COLOR), ui::COLOR_LT_GRAY);
    ui::setCtrlAttribute(p, 2, ui::ATTR_LABEL_TEXT, "x");
    ui::defaultCtrlAttribute(p, 2, ui::ATTR_LABEL_TEXT);
    EXPECT_EQ(attrText(p, 2, ui::ATTR_LABEL_TEXT), "Speed");
    ui::setCtrlVal(p, 2, 99.0);
    ui::setCtrlVal(p, 6, "changed");
    // Values return as well as attributes: the numeric goes from 99 back to 1500.
    ASSERT_EQ(ui::defaultPanel(p), ui::OK);
    EXPECT_EQ(num(p, 2), 1500.0);
    EXPECT_EQ(text(p, 6), "");
}

// Separates an attribute the kind of control does not have (an interval on a numeric), a value
// outside its range (precision 20, interval 0) and a value of the wrong type.
TEST_F(Controls, AttributeErrors) {
    EXPECT_EQ(ui::setCtrlAttribute(p, 2, ui::ATTR_INTERVAL, 1.0), ui::ERR_INVALID_ATTRIBUTE);
    EXPECT_EQ(ui::setCtrlAttribute(p, 3, ui::ATTR_MAX_VALUE, 1.0), ui::ERR_INVALID_ATTRIBUTE);
    EXPECT_EQ(ui::setCtrlAttribute(p, 2, ui::ATTR_PRECISION, 20), ui::ERR_OUT_OF_RANGE);
    EXPECT_EQ(ui::setCtrlAttribute(p, 2, ui::ATTR_LABEL_TEXT, 3), ui::ERR_WRONG_TYPE);
    EXPECT_EQ(ui::setCtrlAttribute(p, 2, ui::ATTR_DIMMED, "yes"), ui::ERR_WRONG_TYPE);
    EXPECT_EQ(ui::setCtrlAttribute(p, 11, ui::ATTR_INTERVAL, 0.0), ui::ERR_OUT_OF_RANGE);
    // The kind of a control can be read but not set.
    EXPECT_EQ(ui::setCtrlAttribute(p, 2, ui::ATTR_CTRL_KIND, 3), ui::ERR_INVALID_ATTRIBUTE);
    EXPECT_EQ(attr(p, 26, ui::ATTR_CTRL_KIND), ui::KIND_GAUGE);
    // A maximum of 0 is allowed (a gauge sized to an empty file).
    EXPECT_EQ(ui::setCtrlAttribute(p, 26, ui::ATTR_MAX_VALUE, 0.0), ui::OK);
}

TEST_F(Controls, MeterColourRampReadsBack) {
    std::vector<ui::ColorMapEntry> ramp;
    int above = 0;
    bool interp = false;
    ASSERT_EQ(ui::getColorRamp(p, 4, ramp, above, interp), ui::OK);
    ASSERT_EQ(ramp.size(), 3u);
    EXPECT_EQ(ramp[1].value, 6000);
    EXPECT_EQ(ramp[2].color, ui::COLOR_RED);
    EXPECT_EQ(above, ui::COLOR_MAGENTA);
    EXPECT_TRUE(interp);
    ramp[1].value = 4500;
    // The call replaces the whole ramp together with the other two settings, so a caller who
    // changes one entry reads everything first and passes the rest back unchanged.
    ASSERT_EQ(ui::setColorRamp(p, 4, ramp, above, interp), ui::OK);
    ui::getColorRamp(p, 4, ramp, above, interp);
    EXPECT_EQ(ramp[1].value, 4500);
    EXPECT_EQ(ui::getColorRamp(p, 3, ramp, above, interp), ui::ERR_NOT_SUPPORTED);
}

TEST_F(Controls, OperatorEditsCommitInOrderAndKeepTheLimits) {
    // Operator input is held to the limits; setCtrlVal on the gauge, in contrast, may go past its
    // maximum.
    commit(p, 2, 9000.0); // above the maximum of 8000
    EXPECT_EQ(num(p, 2), 8000.0);
    auto s = seen();
    ASSERT_GE(s.size(), 2u);
    // The value change is reported before the commit.
    EXPECT_EQ(s[0].event, ui::EVENT_VALUE_CHANGED);
    EXPECT_EQ(s[1].event, ui::EVENT_COMMIT);
    clearSeen();
    // This string control takes ten characters: the rest of the entry is cut off and the entry
    // itself is not refused.
    type(p, 6, "a name longer than ten");
    EXPECT_EQ(text(p, 6), "a name lon");
    clearSeen();
    change(p, 22, 30.0);
    EXPECT_EQ(seenOf(ui::EVENT_COMMIT).size(), 0u) << "turning a knob is a value change only";
    EXPECT_EQ(seenOf(ui::EVENT_VALUE_CHANGED).size(), 1u);

    // The screen refuses what the operator cannot reach.
    EXPECT_EQ(ui::input::commitValue(p, 27, 1.0), ui::ERR_NOT_SUPPORTED) << "dimmed";
    EXPECT_EQ(ui::input::commitValue(p, 26, 1.0), ui::ERR_NOT_SUPPORTED) << "indicator";
    // The mode is looked at when the input arrives, so a change made by code counts for the very
    // next entry.
    ui::setCtrlAttribute(p, 21, ui::ATTR_CTRL_MODE, ui::MODE_INDICATOR);
    EXPECT_EQ(ui::input::changeValue(p, 21, 5.0), ui::ERR_NOT_SUPPORTED);
    ui::setCtrlAttribute(p, 2, ui::ATTR_VISIBLE, 0);
    EXPECT_EQ(ui::input::commit(p, 2), ui::ERR_NOT_SUPPORTED) << "hidden";
}

// What the operator types into a numeric field (range 0..8000, showing 1500) or a numeric table
// cell (no range): a finite number is held to the range and committed; anything else is
// refused, commits nothing and leaves the value that was there.
TEST_F(Controls, TypedNumbersAreReadWholeAndWhatIsNoFiniteNumberIsRefused) {
    // No accepted entry in the table results in 1500, so finding it afterwards shows that nothing
    // was stored.
    constexpr double kBefore = 1500;
    struct Case {
        const char* typed;
        bool taken;
        // The two differ only where the field's range bites: 99999999 shows 8000 in the field but
        // stays whole in the cell, and -5 becomes 0 in the field only.
        double field, cell; // what each shows afterwards
    };
    // Blanks around the number are dropped and a comma serves as the decimal point: "1,25e3" is
    // 1.25 * 1000 = 1250. 1e309 is beyond the largest double, about 1.8e308. "12abc" is not read
    // as 12, nor "0x10" as 16.
    const Case cases[] = {
        {"3000", true, 3000, 3000},         {" 2500.5 ", true, 2500.5, 2500.5},
        {"1,25e3", true, 1250, 1250},       {"+12", true, 12, 12},
        {"99999999", true, 8000, 99999999}, {"-5", true, 0, -5},
        {"nan", false, kBefore, kBefore},   {"NaN", false, kBefore, kBefore},
        {"inf", false, kBefore, kBefore},   {"-infinity", false, kBefore, kBefore},
        {"1e309", false, kBefore, kBefore}, {"abc", false, kBefore, kBefore},
        {"12abc", false, kBefore, kBefore}, {"", false, kBefore, kBefore},
        {"0x10", false, kBefore, kBefore},  {"1 000", false, kBefore, kBefore},
        {"++1", false, kBefore, kBefore},
    };
    for (const Case& c : cases) {
        // Both places are reset for each entry, so a value left by the previous one cannot hide a
        // wrong result.
        ui::setCtrlVal(p, 2, kBefore);
        ui::setTableCellVal(p, 8, {1, 1}, kBefore);
        clearSeen();
        // Handed over as text so that the model does the parsing; the loop at the end hands over
        // numbers.
        const int rc = ui::input::commitValue(p, 2, std::string_view(c.typed));
        const int cellRc = ui::input::commitTableCell(p, 8, {1, 1}, std::string_view(c.typed));
        settle();
        double cell = 0.0;
        ui::getTableCellVal(p, 8, {1, 1}, cell);
        // Only success or refusal is compared, so the error code for unreadable text is left open.
        EXPECT_EQ(rc == ui::OK, c.taken) << c.typed;
        EXPECT_EQ(cellRc == ui::OK, c.taken) << c.typed;
        EXPECT_EQ(num(p, 2), c.field) << c.typed;
        EXPECT_EQ(cell, c.cell) << c.typed;
        // Field and cell each commit once when taken.
        EXPECT_EQ(seenOf(ui::EVENT_COMMIT).size(), c.taken ? 2u : 0u) << c.typed;
    }
    // A value handed over as a number is refused the same way when it is not finite.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // Infinity is refused, not clamped: it does not turn into the maximum of 8000.
        EXPECT_EQ(ui::input::commitValue(p, 2, v), ui::ERR_INVALID_ARGUMENT);
        EXPECT_EQ(ui::input::changeValue(p, 2, v), ui::ERR_INVALID_ARGUMENT);
        EXPECT_EQ(ui::input::commitTableCell(p, 8, {1, 1}, v), ui::ERR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(num(p, 2), kBefore);
}

TEST_F(Controls, KeyPressReachesThePanelCallbackWhateverHasFocus) {
    ui::setActiveCtrl(p, 6);
    keys(p, "aZ");
    // Enter is the third key; it carries no character, so keyChar gives 0 for it.
    key(p, ui::KEY_ENTER);
    auto panelKeys = seenOf(ui::EVENT_KEYPRESS, Seen::Panel);
    ASSERT_EQ(panelKeys.size(), 3u);
    EXPECT_EQ(panelKeys[0].data1, 'a');
    EXPECT_EQ(panelKeys[1].data1, 'Z');
    EXPECT_EQ(ui::keyChar(panelKeys[2].data1), 0);
    auto ctrlKeys = seenOf(ui::EVENT_KEYPRESS);
    ASSERT_EQ(ctrlKeys.size(), 3u);
    EXPECT_EQ(ctrlKeys[0].ctrl, 6) << "the focused control sees the key first";
}

TEST_F(Controls, ClicksCarryTheMousePosition) {
    // Attaches the recording callback to the gauge so that its clicks show up in seenOf.
    ui::installCtrlCallback(p, 26, ui::findCtrlCallback("CTRL_CB"), nullptr);
    click(p, 26, 190, 660); // x, y relative to the panel; indicators take clicks
    auto clicks = seenOf(ui::EVENT_LEFT_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    // The event carries y first and then x, the reverse of the order click takes them in.
    EXPECT_EQ(clicks[0].data1, 660);
    EXPECT_EQ(clicks[0].data2, 190);
    // The same click is also delivered to the panel's callback.
    EXPECT_EQ(seenOf(ui::EVENT_LEFT_CLICK, Seen::Panel).size(), 1u);
    ui::input::mouseMove(p, 700, 300);
    int x = 0, y = 0;
    // The canvas has its left edge at 520 and its top at 420. The result is (180, -120): a point
    // above the control is reported as negative, not as an error.
    ASSERT_EQ(ui::getRelativeMouseState(p, 16, x, y), ui::OK);
    EXPECT_EQ(x, 700 - 520);
    EXPECT_EQ(y, 300 - 420);
}

TEST_F(Controls, CanvasKeepsDrawingCommandsWithTheirPens) {
    // The pens are set before drawing because each command keeps the colours in force when it was
    // issued; they are checked on the command below.
    ui::setCtrlAttribute(p, 16, ui::ATTR_PEN_COLOR, ui::COLOR_BLUE);
    ui::setCtrlAttribute(p, 16, ui::ATTR_PEN_FILL_COLOR, ui::COLOR_YELLOW);
    const ui::Point tri[3] = {{0, 0}, {10, 0}, {5, 8}};
    ASSERT_EQ(ui::canvasDrawPoly(p, 16, tri, 3, true, ui::DRAW_FRAME_AND_FILL), ui::OK);
    ui::canvasDrawText(p, 16, "45 %", {20, 30});
    writeFile("bmp/FuelC00n.bmp", "BM");
    int bmp = 0;
    // The file was written under a path with a slash and is found with a backslash; the drawing
    // command then reports the slash form.
    ASSERT_EQ(ui::getBitmapFromFile("bmp\\FuelC00n.bmp", bmp), ui::OK);
    ui::canvasDrawBitmap(p, 16, bmp, {0, 0});
    auto cv = ui::read::canvas(p, 16);
    ASSERT_EQ(cv.commands.size(), 3u);
    EXPECT_EQ(cv.commands[0].penColor, ui::COLOR_BLUE);
    EXPECT_EQ(cv.commands[0].fillColor, ui::COLOR_YELLOW);
    EXPECT_EQ(cv.commands[0].points.size(), 3u);
    EXPECT_EQ(cv.commands[1].text, "45 %");
    EXPECT_EQ(cv.commands[2].bitmapFile, "bmp/FuelC00n.bmp");
    ui::canvasClear(p, 16);
    EXPECT_TRUE(ui::read::canvas(p, 16).commands.empty());
    EXPECT_EQ(ui::getBitmapFromFile("bmp\\missing.bmp", bmp), ui::ERR_FILE_NOT_FOUND);
}

// At namespace scope because the callback is a plain function and cannot capture a counter.
int altPresses = 0;
int altCallback(int, int, int event, void*, int, int) {
    // The comparison adds 1 for a commit and 0 for any other event, such as the value changes or
    // clicks a control may also send.
    altPresses += event == ui::EVENT_COMMIT;
    return 0;
}

TEST_F(Controls, CallbacksCanBeReboundByName) {
    // Registered before the attribute below names it, since the name is how the control finds its
    // function.
    ui::registerCallback("ALT_CB", &altCallback);
    // The counter outlives a single test run, so it is cleared before use.
    altPresses = 0;
    ASSERT_EQ(ui::setCtrlAttribute(p, 3, ui::ATTR_CALLBACK_NAME, "ALT_CB"), ui::OK);
    EXPECT_EQ(attrText(p, 3, ui::ATTR_CALLBACK_NAME), "ALT_CB");
    press(p, 3);
    EXPECT_EQ(altPresses, 1);
    // The new callback replaces the old one: the recorder no longer sees the commit.
    EXPECT_TRUE(seenOf(ui::EVENT_COMMIT).empty());
    // Program code calls a callback directly, as on a commit.
    ui::findCtrlCallback("ALT_CB")(p, 3, ui::EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(altPresses, 2);
}

TEST_F(Controls, ControlsMadeAtRunTime) {
    int c = ui::newCtrl(p, ui::KIND_CANVAS, "Chemical", 100, 100, 200, 150);
    // The new number lies above those of the panel file's controls used in these tests, so it
    // cannot be mistaken for one of them.
    ASSERT_GT(c, 28);
    EXPECT_EQ(ui::canvasDrawRect(p, c, {0, 0, 15, 15}, ui::DRAW_FILL), ui::OK);
    // The recorder has to be attached by hand, as no panel file names a callback for this control.
    ui::installCtrlCallback(p, c, ui::findCtrlCallback("CTRL_CB"), nullptr);
    rightClick(p, c, 110, 110);
    EXPECT_EQ(seenOf(ui::EVENT_RIGHT_CLICK).size(), 1u);
    ASSERT_EQ(ui::discardCtrl(p, c), ui::OK);
    // Once discarded, the number is treated like one that never existed.
    EXPECT_EQ(ui::canvasClear(p, c), ui::ERR_INVALID_CONTROL);
}

TEST_F(Controls, DirtyMarksCollectWhatChanged) {
    // Throws away the marks left by loading the panel, so only the changes below are collected.
    ui::read::takeDirty();
    ui::setCtrlVal(p, 2, 1.0);
    ui::setCtrlVal(p, 2, 2.0);
    ui::setCtrlAttribute(p, 13, ui::ATTR_VISIBLE, 0);
    auto d = ui::read::takeDirty();
    // There is one entry per panel, and a control appears in it once however often it changed:
    // control 2 was written twice.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].panel, p);
    EXPECT_EQ(d[0].controls, (std::vector<int>{2, 13}));
    // Taking the marks also clears them, so whoever takes them must handle them.
    EXPECT_TRUE(ui::read::takeDirty().empty());
    // The marks say which controls changed, not their values; a reader fetches the current state,
    // here the second write.
    EXPECT_EQ(ui::read::control(p, 2).number, 2.0);
}

} // namespace
