// A double click on a cell as the display sends it: press, release, then the double click and
// its release, each to the widget under the mouse at that moment (an editor the first click
// opened takes the second).
#include "ColumnGridFixture.h"

#include "controls/grid/edit/GridEditors.h"
#include "support/QtPrinters.h"
#include "support/WindowEvents.h"

namespace gridtest {
namespace {

class DoubleClickTest : public ColumnGridTest {
protected:
    void TearDown() override
    {
        grid->OnDblClickCell = nullptr;
        grid->onDblClick = nullptr;
        grid->OnCheckBoxClick = nullptr;
    }
    void doubleClickCell(int col, int row)
    {
        input.doubleClick(grid->viewport(), cellPoint(col, row));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool textEditorOpen() const { return grid->NormalEdit() && grid->NormalEdit()->isVisible(); }
    testing_support::WindowEvents input{window};
};

// With editing on, a double click on a cell that may be edited ends with that cell's editor
// open, whether the cell was current before or not; the grid hears OnDblClick, then
// OnDblClickCell, once each. With RangeSelectAndEdit the double click switches editing on.
TEST_F(DoubleClickTest, OnAnEditableCellTheEditorEndsOpen)
{
    grid->SetCells(cText, 3, "abc def");
    std::vector<QString> heard;
    grid->OnDblClickCell = [&](TExtStringGrid*, int row, int col) {
        heard.push_back(QStringLiteral("cell %1,%2").arg(col).arg(row));
    };
    grid->onDblClick = [&](platform::TStringGrid*) { heard.push_back(QStringLiteral("grid")); };
    const struct {
        const char* name;
        bool editing, rangeSelectAndEdit, current;
    } cases[] = {
        {"another cell", true, false, false},
        {"the current cell", true, false, true},
        {"range select and edit, another cell", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->HideInplaceEdit();
        grid->setOptions(c.editing ? grid->options() | platform::goEditing : grid->options() & ~platform::TGridOptions(platform::goEditing));
        grid->MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
        goTo(c.current ? cText : cList, c.current ? 3 : 5);
        heard.clear();
        doubleClickCell(cText, 3);
        EXPECT_EQ(grid->col(), cText);
        EXPECT_EQ(grid->row(), 3);
        EXPECT_TRUE(textEditorOpen());
        EXPECT_TRUE(grid->EditMode());
        EXPECT_EQ(heard, (std::vector<QString>{"grid", "cell 1,3"}));
    }
    grid->HideInplaceEdit();
    grid->MouseActions.RangeSelectAndEdit = false;
}

// Cells that are not edited stay so: a read-only cell opens nothing, a check box toggles once
// (the first click's) and opens no editor either.
TEST_F(DoubleClickTest, CellsThatAreNotEditedOpenNoEditor)
{
    grid->setOptions(grid->options() | platform::goEditing);
    int toggles = 0;
    grid->OnCheckBoxClick = [&](TExtStringGrid*, int, int, bool) { ++toggles; };
    goTo(cText, 5);
    doubleClickCell(cReadOnly, 3);
    EXPECT_EQ(grid->col(), cReadOnly);
    EXPECT_FALSE(textEditorOpen());
    EXPECT_FALSE(grid->EditMode());

    const QString before = grid->Cells(cCheck, 3);
    doubleClickCell(cCheck, 3);
    EXPECT_EQ(toggles, 1);
    EXPECT_NE(grid->Cells(cCheck, 3), before);
    EXPECT_FALSE(grid->EditMode());
}

// Below the last row the double click is the grid's, on no cell: OnDblClick, and no column is
// sized (the last column's border beside the header is the one that fits it).
TEST_F(DoubleClickTest, BelowTheRowsOnlyTheGridHearsIt)
{
    grid->SetRowCount(4);
    std::vector<QString> heard;
    grid->OnDblClickCell = [&](TExtStringGrid*, int row, int col) {
        heard.push_back(QStringLiteral("cell %1,%2").arg(col).arg(row));
    };
    grid->onDblClick = [&](platform::TStringGrid*) { heard.push_back(QStringLiteral("grid")); };
    grid->OnEndColumnSize = [&](TExtStringGrid*, int col) { heard.push_back(QStringLiteral("sized %1").arg(col)); };
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(direction);
        heard.clear();
        const platform::Rect last = grid->CellRect(cText, 3);
        ASSERT_LT(last.bottom + 20, grid->viewport()->height());
        input.doubleClick(grid->viewport(), QPoint((last.left + last.right) / 2, last.bottom + 20));
        QCoreApplication::processEvents();
        EXPECT_EQ(heard, (std::vector<QString>{"grid"}));
    }
    grid->setLayoutDirection(Qt::LeftToRight);
    grid->OnEndColumnSize = nullptr;
}

} // namespace
} // namespace gridtest
