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


// The editor opens on the cell the double click lands in: a merged block's base when a cell of
// the block below it is hit, the row shown there when a row above it is hidden. The grid hears
// the cell under the mouse.
TEST_F(DoubleClickTest, TheEditorOpensOnTheBlockOrRowShownThere)
{
    grid->setOptions(grid->options() | platform::goEditing);
    std::vector<QString> heard;
    grid->OnDblClickCell = [&](TExtStringGrid*, int row, int col) {
        heard.push_back(QStringLiteral("cell %1,%2").arg(col).arg(row));
    };
    grid->SetCells(cText, 3, "merged");
    grid->MergeCells(cText, 3, 1, 2);
    goTo(cList, 6);
    doubleClickCell(cText, 4);
    EXPECT_EQ(grid->col(), cText) << "merged";
    EXPECT_EQ(grid->row(), 3) << "merged";
    EXPECT_TRUE(textEditorOpen()) << "merged";
    EXPECT_EQ(heard, (std::vector<QString>{"cell 1,4"}));
    grid->HideInplaceEdit();
    heard.clear();
    grid->SetCells(cText, 7, "seven");
    grid->HideRow(6);
    goTo(cList, 2);
    doubleClickCell(cText, 6); // display row 6 = real 7
    EXPECT_EQ(grid->row(), 6) << "hidden row";
    ASSERT_TRUE(textEditorOpen());
    EXPECT_EQ(grid->NormalEdit()->text(), "seven");
    grid->HideInplaceEdit();
    grid->UnHideRow(6);
}

// A double click just inside a column's leading border fits the column before it, right to left
// as left to right.
TEST_F(DoubleClickTest, TheLeadingBorderFitsTheColumnBeforeInBothDirections)
{
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        grid->setLayoutDirection(direction);
        grid->SetCells(cEdit, 3, "a very long text for the edit column here");
        grid->setColWidths(cEdit, 30);
        std::vector<int> sized;
        grid->OnEndColumnSize = [&](TExtStringGrid*, int col) { sized.push_back(col); };
        const platform::Rect r = grid->CellRect(cCheck, 0);
        const int x = direction == Qt::LeftToRight ? r.left + 2 : r.right - 2;
        input.doubleClick(grid->viewport(), QPoint(x, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
        EXPECT_EQ(sized, (std::vector<int>{cEdit}));
        EXPECT_GT(grid->colWidths(cEdit), 100);
        grid->OnEndColumnSize = nullptr;
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}

// A merged block's button is hit wherever the block paints it, also over a cell of the block
// other than its base: the mouse over it draws it hot, and a double click on it is one click of
// the button and no double click on the grid or the cell.
TEST_F(DoubleClickTest, AMergedBlocksButtonIsHitOverAnyOfItsCells)
{
    const struct {
        const char* name;
        TCellHAlign h;
        TCellVAlign v;
        QPoint cell; // the cell of the block under the button's middle
    } cases[] = {
        {"over its base cell", haLeft, vaTop, {cText, 3}},
        {"over another cell of the block", haRight, vaBottom, {cList, 4}},
    };
    std::vector<QString> heard;
    grid->OnButtonClick = [&](TExtStringGrid*, int col, int row) {
        heard.push_back(QStringLiteral("button %1,%2").arg(col).arg(row));
    };
    grid->OnDblClickCell = [&](TExtStringGrid*, int row, int col) {
        heard.push_back(QStringLiteral("cell %1,%2").arg(col).arg(row));
    };
    grid->onDblClick = [&](platform::TStringGrid*) { heard.push_back(QStringLiteral("grid")); };
    grid->MergeCells(cText, 3, 2, 2);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->RemoveButton(cText, 3);
        grid->AddButton(cText, 3, 30, 16, "Go", k.h, k.v);
        QTest::mouseMove(grid->viewport(), cellPoint(cText, 7));
        grid->repaint();
        const platform::Rect b = grid->GetCellButtonRect(cText, 3);
        ASSERT_FALSE(b.isEmpty());
        EXPECT_EQ(grid->GetCellButtonRect(cList, 4), b) << "asked for another cell of the block";
        const QRect box(b.left, b.top, b.width(), b.height());
        const QPoint mid = box.center();
        int c = -1, r = -1;
        grid->mouseToCell(mid.x(), mid.y(), c, r);
        ASSERT_EQ(QPoint(c, r), k.cell);
        const QImage normal = grid->viewport()->grab(box).toImage();
        QTest::mouseMove(grid->viewport(), mid);
        grid->repaint();
        EXPECT_NE(grid->viewport()->grab(box).toImage(), normal) << "drawn hot";

        heard.clear();
        input.doubleClick(grid->viewport(), mid);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(heard, (std::vector<QString>{"button 1,3"}));
    }
    grid->OnButtonClick = nullptr;
}

} // namespace
} // namespace gridtest
