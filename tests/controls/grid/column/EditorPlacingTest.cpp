// Where the grid's editor controls stand over the cell they edit: every kind covers what the cell
// shows, a merged block whole, as the text editor does, also right to left.
#include "GridKeyDriver.h"

#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/edit/GridEdit.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;

class EditorPlacingTest : public ::testing::Test, protected GridKeyDriver {
protected:
    void SetUp() override
    {
        window.resize(900, 400);
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 880, 380);
        grid->SetColCount(6);
        grid->SetRowCount(8);
        for (int c = 0; c < 6; ++c)
            grid->Columns().Items(c)->SetWidth(90);
        grid->Columns().Items(2)->ComboItems().AddStrings(QStringList{"Alpha", "Beta"});
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    // The open editor control (the grid's own child, not the field inside it), in the
    // viewport's coordinates.
    QRect editorGeometry() const
    {
        QWidget* w = focused();
        while (w && w->parentWidget() != grid->viewport() && w->parentWidget() != grid)
            w = w->parentWidget();
        if (!w)
            return {};
        QRect g = w->geometry();
        if (w->parentWidget() == grid)
            g.moveTopLeft(grid->viewport()->mapFrom(grid, g.topLeft()));
        return g;
    }
    QWidget window;
};

TEST_F(EditorPlacingTest, EveryKindCoversTheWholeMergedBlockItOpensOn)
{
    struct Case {
        TEditorType kind;
        int around; // the push button covers the grid lines around the cell
    };
    const Case cases[] = {{edNormal, 0},   {edComboList, 0},    {edComboEdit, 0}, {edSpinEdit, 0},
                          {edEditBtn, 0},  {edUnitEditBtn, 0},  {edCheckBox, 0},  {edMemoDropDown, 0},
                          {edButton, 1}};
    grid->MergeCells(2, 2, 2, 2);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        grid->setLayoutDirection(direction);
        const bool rtl = direction == Qt::RightToLeft;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (rtl ? "right to left, " : "") << "kind " << int(c.kind));
            grid->Columns().Items(2)->SetEditor(c.kind);
            goTo(2, 2);
            key(Qt::Key_F2);
            const platform::Rect block = grid->CellRect(2, 2);
            ASSERT_EQ(block.width(), 180);
            ASSERT_EQ(block.height(), 2 * grid->rowHeights(2));
            // One pixel of grid line stays free at the right and at the bottom (and at the left,
            // right to left).
            const int left = block.left + (rtl ? 1 : 0);
            const QRect expected(left - c.around, block.top - c.around, block.right - left - 1 + 2 * c.around,
                                 block.height() - 1 + 2 * c.around);
            EXPECT_EQ(editorGeometry(), expected);
            key(Qt::Key_Escape);
            EXPECT_EQ(focused(), grid);
        }
    }
}

// The text editor lines its text up as the cell shows it: left, right (VAlign) or centred, in
// the column right of a hidden one too, and the next cell's alignment replaces the last one's.
TEST_F(EditorPlacingTest, TheTextEditorAlignsItsTextAsTheCellDoes)
{
    using platform::Alignment;
    grid->HideColumn(1);
    const Alignment kinds[] = {Alignment::taCenter, Alignment::taRightJustify, Alignment::taLeftJustify,
                               Alignment::taCenter};
    for (int r = 0; r < int(std::size(kinds)); ++r) {
        SCOPED_TRACE(testing::Message() << "alignment " << int(kinds[r]));
        grid->SetCells(3, r + 1, QStringLiteral("12"));
        grid->SetAlignments(3, r + 1, kinds[r]);
        goTo(2, r + 1);
        key(Qt::Key_F2);
        TExtInplaceEdit* edit = grid->NormalEdit();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->alignment(), kinds[r]);
        EXPECT_EQ(edit->VAlign(), kinds[r] == Alignment::taRightJustify);
        EXPECT_EQ(edit->text(), "12");
        key(Qt::Key_Escape);
    }
}

// The program may leave the current cell on a merged block's cell other than its base: F2 there
// edits the block, and the editor stays open over it, where it closed again at once.
TEST_F(EditorPlacingTest, F2OnABlocksOtherCellOpensTheBlocksEditor)
{
    const TEditorType kinds[] = {edNormal, edComboList, edSpinEdit, edEditBtn};
    grid->Columns().Items(2)->ComboItems().AddStrings(QStringList{"7", "8"});
    grid->MergeCells(2, 2, 2, 2);
    grid->SetCells(2, 2, QStringLiteral("7"));
    for (const TEditorType kind : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        grid->Columns().Items(2)->SetEditor(kind);
        goTo(3, 3);
        key(Qt::Key_F2);
        EXPECT_TRUE(grid->EditMode());
        EXPECT_EQ(grid->col(), 2);
        EXPECT_EQ(grid->row(), 2);
        EXPECT_NE(focused(), grid);
        EXPECT_EQ(editorGeometry().topLeft(), QPoint(grid->CellRect(2, 2).left, grid->CellRect(2, 2).top));
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(2, 2), "7");
    }
}

// Other ways into an edit with the current cell left on a merged block's cell other than its base:
// a typed character, the program's call to show the editor. The block's text takes what is typed,
// the covered cell stays empty.
TEST_F(EditorPlacingTest, AnEditOpenedOnABlocksOtherCellWritesTheBlock)
{
    grid->MergeCells(2, 2, 2, 2);
    grid->SetCells(2, 2, QStringLiteral("old"));
    for (const char* way : {"typed", "program"}) {
        SCOPED_TRACE(way);
        grid->SetCells(2, 2, QStringLiteral("old"));
        goTo(3, 3);
        if (QString::fromLatin1(way) == "typed") {
            type(QStringLiteral("x"));
        } else {
            grid->ShowInplaceEdit();
            settle();
            key(Qt::Key_End);
            type(QStringLiteral("x"));
        }
        key(Qt::Key_Return);
        settle();
        EXPECT_EQ(grid->Cells(2, 2), QString::fromLatin1(way) == "typed" ? "x" : "oldx");
        EXPECT_EQ(grid->GridCells(3, 3), "");
        EXPECT_EQ(grid->GridCells(3, 2), "");
        EXPECT_EQ(grid->GridCells(2, 3), "");
    }
}

} // namespace
} // namespace gridtest
