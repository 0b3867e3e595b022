// What follows a new size of the grid or of one of its columns or rows: the columns' share of
// the grid's width, the other columns or rows of a sizing by mouse, the row that grows while a
// multi-line cell is typed in; the group a click on a node row selects; and the editor's word
// wrap.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <vector>

using namespace controls::grid;

namespace {

class GridSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 420);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 300, 300);
        grid->SetColCount(5);
        grid->SetRowCount(12);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    std::vector<int> widths() const
    {
        std::vector<int> w;
        for (int c = 0; c < grid->ColCount(); ++c)
            w.push_back(grid->colWidths(c));
        return w;
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(grid->viewport(), from);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(grid->viewport(), to);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(GridSizeTest, ColumnsKeepTheirShareOfTheGridsWidth)
{
    struct Case {
        bool synch, normalOnly;
        int fixedRight, width;
        std::vector<int> widths;
    };
    // Widths 40, 5, 7, 64, 30 at load time in a grid 300 wide, column 0 fixed; halves go to the
    // even pixel (7.5 -> 8, 10.5 -> 10).
    const Case cases[] = {
        {true, false, 0, 450, {60, 8, 10, 96, 45}},
        {true, false, 0, 600, {80, 10, 14, 128, 60}},
        {true, true, 0, 450, {40, 8, 10, 96, 45}},
        {true, true, 1, 450, {40, 8, 10, 96, 30}},
        {false, false, 0, 450, {40, 5, 7, 64, 30}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "synch " << k.synch << ", normal only " << k.normalOnly
                                        << ", fixed right " << k.fixedRight << ", width " << k.width);
        grid->setGeometry(0, 0, 300, 300);
        grid->SetFixedRightCols(k.fixedRight);
        const int start[] = {40, 5, 7, 64, 30};
        for (int c = 0; c < 5; ++c)
            grid->setColWidths(c, start[c]);
        grid->ColumnSize.SynchWithGrid = k.synch;
        grid->ColumnSize.SynchNormalCellsOnly = k.normalOnly;
        grid->Loaded();
        grid->setGeometry(0, 0, k.width, 300);
        EXPECT_EQ(widths(), k.widths);
    }
}

// A column hidden after loading, or hidden at load time and shown later: every column keeps its
// own share of the width, the columns right of the hidden one do not take their neighbour's.
TEST_F(GridSizeTest, ColumnsHiddenOrShownAfterLoadingKeepTheirOwnShare)
{
    for (bool hiddenAtLoad : {false, true}) {
        SCOPED_TRACE(hiddenAtLoad ? "hidden at load time" : "hidden after loading");
        grid->UnHideColumn(2);
        grid->setGeometry(0, 0, 300, 300);
        const int start[] = {40, 50, 60, 70, 80};
        for (int c = 0; c < 5; ++c)
            grid->setColWidths(c, start[c]);
        if (hiddenAtLoad)
            grid->HideColumn(2);
        grid->ColumnSize.SynchWithGrid = true;
        grid->Loaded();
        if (!hiddenAtLoad)
            grid->HideColumn(2);
        grid->setGeometry(0, 0, 600, 300);
        EXPECT_EQ(widths(), (std::vector<int>{80, 100, 140, 160}));
        grid->UnHideColumn(2);
        EXPECT_EQ(widths(), (std::vector<int>{80, 100, 120, 140, 160}));
    }
}

// With the normal cells only, a hidden column left of the shown fixed column belongs to the fixed
// frame, however many are hidden there: it keeps its width, and a hidden data column takes its
// share.
TEST_F(GridSizeTest, HiddenColumnsInTheFixedFrameKeepTheirWidthWithTheNormalCellsOnly)
{
    grid->SetFixedCols(1);
    grid->setGeometry(0, 0, 300, 300);
    const int start[] = {40, 50, 60, 70, 80};
    for (int c = 0; c < 5; ++c)
        grid->setColWidths(c, start[c]);
    for (const int real : {0, 1, 3})
        grid->HideColumn(real); // shown: real 2 (the fixed column) and real 4
    ASSERT_EQ(grid->ColCount(), 2);
    ASSERT_EQ(grid->RealColIndex(0), 2);
    grid->ColumnSize.SynchWithGrid = true;
    grid->ColumnSize.SynchNormalCellsOnly = true;
    grid->Loaded();
    grid->setGeometry(0, 0, 600, 300);
    EXPECT_EQ(widths(), (std::vector<int>{60, 160}));
    grid->UnHideColumnsAll();
    EXPECT_EQ(widths(), (std::vector<int>{40, 50, 60, 140, 160}));
}

// A column inserted or removed after loading: the columns right of it keep their own share of
// the width, not their neighbour's; a new column's share is the width it came in with.
TEST_F(GridSizeTest, ColumnsInsertedOrRemovedAfterLoadingKeepTheirOwnShare)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> change;
        std::vector<int> widths;
    } cases[] = {
        {"inserted", [](TExtStringGridAux& g) { g.InsertCols(2, 1); }, {80, 100, 128, 120, 140, 160}},
        {"removed", [](TExtStringGridAux& g) { g.RemoveCols(2, 1); }, {80, 100, 140, 160}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetColCount(5);
        grid->setGeometry(0, 0, 300, 300);
        const int start[] = {40, 50, 60, 70, 80};
        for (int c = 0; c < 5; ++c)
            grid->setColWidths(c, start[c]);
        grid->ColumnSize.SynchWithGrid = true;
        grid->Loaded();
        k.change(*grid);
        grid->setGeometry(0, 0, 600, 300);
        EXPECT_EQ(widths(), k.widths);
        grid->ColumnSize.SynchWithGrid = false;
    }
}

TEST_F(GridSizeTest, TheOtherColumnsOrRowsFollowASizingByMouse)
{
    grid->setOptions(grid->options() | platform::goColSizing | platform::goRowSizing);
    struct Case {
        bool columns, all;
    };
    for (const Case k : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << (k.columns ? "columns" : "rows") << ", all " << k.all);
        grid->MouseActions.AllColumnSize = k.columns && k.all;
        grid->MouseActions.AllRowSize = !k.columns && k.all;
        for (int c = 0; c < 5; ++c)
            grid->setColWidths(c, 40);
        for (int r = 0; r < 12; ++r)
            grid->setRowHeights(r, 20);
        int ended = -1;
        if (k.columns) {
            grid->OnEndColumnSize = [&](TExtStringGrid*, int col) { ended = col; };
            // Column 2 from 40 to 60 by its right border in the header: the others grow by half.
            const platform::Rect r = grid->CellRect(2, 0);
            drag(QPoint(r.right, 5), QPoint(r.right + 20, 5));
            EXPECT_EQ(ended, 2);
            EXPECT_EQ(grid->colWidths(2), 60);
            EXPECT_EQ(grid->colWidths(0), 40); // the fixed column keeps its width
            EXPECT_EQ(grid->colWidths(1), k.all ? 60 : 40);
            EXPECT_EQ(grid->colWidths(4), k.all ? 60 : 40);
        } else {
            grid->OnEndRowSize = [&](TExtStringGrid*, int row) { ended = row; };
            // Row 3 from 20 to 30 by its bottom border in the row header.
            const platform::Rect r = grid->CellRect(0, 3);
            drag(QPoint(5, r.bottom), QPoint(5, r.bottom + 10));
            EXPECT_EQ(ended, 3);
            EXPECT_EQ(grid->rowHeights(3), 30);
            EXPECT_EQ(grid->rowHeights(0), 20); // the fixed row keeps its height
            EXPECT_EQ(grid->rowHeights(1), k.all ? 30 : 20);
            EXPECT_EQ(grid->rowHeights(11), k.all ? 30 : 20);
        }
        grid->OnEndColumnSize = nullptr;
        grid->OnEndRowSize = nullptr;
    }
}

// The fixed columns right of the data and the fixed footer rows are no data columns or rows:
// they keep their sizes when all the others follow a sizing by mouse.
TEST_F(GridSizeTest, FixedRightColumnsAndFooterRowsKeepTheirSizesWhenAllOthersFollow)
{
    grid->setOptions(grid->options() | platform::goColSizing | platform::goRowSizing);
    grid->MouseActions.AllColumnSize = true;
    grid->MouseActions.AllRowSize = true;
    grid->SetFixedRightCols(1);
    grid->SetFixedFooters(1);
    for (int c = 0; c < 5; ++c)
        grid->setColWidths(c, 40);
    for (int r = 0; r < 12; ++r)
        grid->setRowHeights(r, 20);
    ASSERT_EQ(grid->FirstFixedRightCol(), 4);
    ASSERT_EQ(grid->FirstFooterRow(), 11);

    const platform::Rect col = grid->CellRect(2, 0);
    drag(QPoint(col.right, 5), QPoint(col.right + 20, 5));
    EXPECT_EQ(widths(), (std::vector<int>{40, 60, 60, 60, 40}));

    const platform::Rect row = grid->CellRect(0, 3);
    drag(QPoint(5, row.bottom), QPoint(5, row.bottom + 10));
    EXPECT_EQ(grid->rowHeights(3), 30);
    EXPECT_EQ(grid->rowHeights(1), 30);
    EXPECT_EQ(grid->rowHeights(10), 30);
    EXPECT_EQ(grid->rowHeights(0), 20);
    EXPECT_EQ(grid->rowHeights(11), 20) << "the footer row keeps its height";
}

TEST_F(GridSizeTest, AClickOnAnExpandedNodeRowSelectsItsGroup)
{
    struct Case {
        bool autoSelect, disjunct, contracted;
        int col;
        TGridRect selection; // without disjunct row selection
        std::vector<int> flagged; // with it
    };
    const Case cases[] = {
        {true, false, false, 2, TGridRect{1, 3, 4, 6}, {}},
        {true, true, false, 2, TGridRect{}, {4, 5, 6}},
        {true, false, true, 2, TGridRect{2, 3, 2, 3}, {}},
        {false, false, false, 2, TGridRect{2, 3, 2, 3}, {}},
        {true, false, false, 0, TGridRect{}, {}}, // the node button's column
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "auto select " << k.autoSelect << ", disjunct " << k.disjunct
                                        << ", contracted " << k.contracted << ", column " << k.col);
        grid->SetRowCount(12);
        grid->AddNode(3, 4); // the node row 3 and its rows 4 to 6
        if (k.contracted)
            grid->ContractNode(3);
        grid->Grouping.AutoSelectGroup = k.autoSelect;
        grid->MouseActions.SetDisjunctRowSelect(k.disjunct);
        grid->ClearRowSelect();
        grid->SetSelection(TGridRect{1, 1, 1, 1});
        const platform::Rect cell = grid->CellRect(k.col, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.right - 3, (cell.top + cell.bottom) / 2));
        if (k.col > 0 && !k.disjunct) {
            EXPECT_EQ(grid->Selection(), k.selection);
        }
        for (int r = 4; r <= 6 && k.disjunct; ++r)
            EXPECT_EQ(grid->RowSelect(r), std::count(k.flagged.begin(), k.flagged.end(), r) > 0) << "row " << r;
        grid->MouseActions.SetDisjunctRowSelect(false);
        if (grid->GetNodeState(3))
            grid->ExpandNode(3);
        grid->RemoveNode(3);
    }
}

TEST_F(GridSizeTest, ARowGrowsForTheLineCtrlOrShiftEnterStarts)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->SetWordWrap(false);
    struct Case {
        Qt::KeyboardModifiers mods;
        bool heightWhileTyping, multiLine, grows;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true, true, true},
        {Qt::ShiftModifier, true, true, true},
        {Qt::ControlModifier, false, true, false},
        {Qt::ShiftModifier, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "modifiers " << k.mods << ", height while typing " << k.heightWhileTyping
                                        << ", multi-line " << k.multiLine);
        grid->SizeWhileTyping.Height = k.heightWhileTyping;
        grid->Multilinecells = k.multiLine;
        grid->ColumnSize.SynchWithGrid = true; // sized while typing, the columns keep their widths
        grid->setRowHeights(2, 22);
        grid->SetCells(2, 2, QStringLiteral("abc"));
        const std::vector<int> before = widths();
        int ended = -1;
        grid->OnEndRowSize = [&](TExtStringGrid*, int row) { ended = row; };
        grid->EditCell(2, 2);
        ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
        QTest::keyClick(grid->NormalEdit()->editWidget(), Qt::Key_Return, k.mods);
        EXPECT_EQ(grid->rowHeights(2) > 22, k.grows) << grid->rowHeights(2);
        EXPECT_EQ(ended, k.grows ? 2 : -1);
        EXPECT_EQ(widths(), before);
        grid->OnEndRowSize = nullptr;
        grid->HideInplaceEdit();
        grid->ColumnSize.SynchWithGrid = false;
    }
}

// Typing into the last row while every row shows: the row grows with the wrapped text until it
// no longer fits, and the editor stays open over the grown cell with all the text typed and the
// caret after it.
TEST_F(GridSizeTest, AnEditorWhoseRowGrowsOutOfViewStaysOverItsCellWithTheCaretAtTheEnd)
{
    grid->SetRowCount(5);
    grid->setOptions(grid->options() | platform::goEditing);
    grid->SetWordWrap(true);
    grid->SizeWhileTyping.Height = true;
    QCoreApplication::processEvents();
    const int shownBefore = grid->visibleRowCount();
    ASSERT_EQ(shownBefore + grid->FixedRows(), grid->RowCount());
    const platform::Rect cell = grid->CellRect(2, 4);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 5, cell.top + 5));
    const QString text = QStringLiteral("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp").repeated(3);
    QTest::keyClicks(grid, text.left(1));
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
    QTest::keyClicks(grid->NormalEdit()->editWidget(), text.mid(1));
    QCoreApplication::processEvents();
    ASSERT_NE(grid->visibleRowCount(), shownBefore) << grid->rowHeights(4);
    TExtInplaceEdit* edit = grid->NormalEdit();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->selLength(), 0);
    EXPECT_EQ(edit->selStart(), text.size());
    const platform::Rect grown = grid->CellRect(2, 4);
    EXPECT_EQ(edit->geometry().top(), grown.top);
    EXPECT_EQ(edit->geometry().left(), grown.left);
    EXPECT_GE(edit->geometry().bottom(), grid->viewport()->height() - 1);
    QTest::keyClick(edit->editWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 4), text);
}

TEST_F(GridSizeTest, AnEditorMadeBeforeTakesANewWordWrap)
{
    grid->setOptions(grid->options() | platform::goEditing);
    for (const bool wrap : {true, false, true}) {
        SCOPED_TRACE(testing::Message() << "word wrap " << wrap);
        grid->SetWordWrap(wrap);
        grid->EditCell(2, 2);
        ASSERT_TRUE(grid->NormalEdit());
        EXPECT_EQ(grid->NormalEdit()->wordWrap(), wrap);
        grid->HideInplaceEdit();
    }
}

TEST_F(GridSizeTest, ProportionalThumbsFollowANewSize)
{
    grid->SetRowCount(60);
    grid->SetColCount(12);
    grid->SetScrollProportional(true);
    using platform::TScrollBarKind;
    // The thumb is as large as the share of the rows (columns) in view: a smaller grid shows
    // less of them and gets a smaller thumb, never the plain bar's thumb.
    const platform::TScrollInfo v0 = grid->getScrollInfo(TScrollBarKind::sbVertical);
    const platform::TScrollInfo h0 = grid->getScrollInfo(TScrollBarKind::sbHorizontal);
    ASSERT_GT(v0.nPage, 0);
    ASSERT_GT(h0.nPage, 0);
    grid->resize(220, 200);
    QCoreApplication::processEvents();
    const platform::TScrollInfo v1 = grid->getScrollInfo(TScrollBarKind::sbVertical);
    const platform::TScrollInfo h1 = grid->getScrollInfo(TScrollBarKind::sbHorizontal);
    EXPECT_GT(v1.nPage, 0);
    EXPECT_LT(v1.nPage, v0.nPage);
    EXPECT_GT(h1.nPage, 0);
    EXPECT_LT(h1.nPage, h0.nPage);
    // A column sized by the mouse makes more to scroll: the thumb shrinks again.
    grid->setOptions(grid->options() | platform::goColSizing);
    const platform::Rect r = grid->CellRect(1, 0);
    drag(QPoint(r.right, 5), QPoint(r.right + 60, 5));
    const platform::TScrollInfo h2 = grid->getScrollInfo(TScrollBarKind::sbHorizontal);
    EXPECT_GT(h2.nPage, 0);
    EXPECT_LT(h2.nPage, h1.nPage);
}

TEST_F(GridSizeTest, AHeaderBorderDragSizesTheColumnWithoutSelectingColumns)
{
    // Row sizing is done in the fixed columns: it has no say at the border of a data column's
    // header, the first one beside the fixed column included. Nor has column sizing in the
    // first data row, whose fixed cell selects the row as the others do.
    grid->MouseActions.ColSelect = true;
    grid->MouseActions.RowSelect = true;
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        grid->setLayoutDirection(dir);
        for (const bool rowSizing : {false, true}) {
            SCOPED_TRACE(testing::Message() << (dir == Qt::RightToLeft ? "right to left" : "left to right")
                                            << (rowSizing ? ", row sizing" : ""));
            grid->setOptions((grid->options() | platform::goColSizing) & ~platform::TGridOptions(platform::goRowSizing));
            if (rowSizing)
                grid->setOptions(grid->options() | platform::goRowSizing);
            for (const int col : {1, 2}) {
                grid->FocusCell(3, 4);
                grid->setColWidths(col, 50);
                const platform::Rect r = grid->CellRect(col, 0);
                const int out = dir == Qt::RightToLeft ? -20 : 20;
                const QPoint border(dir == Qt::RightToLeft ? r.left : r.right - 1, 5);
                EXPECT_TRUE(grid->InSizingZone(border.x(), border.y())) << col;
                drag(border, border + QPoint(out, 0));
                EXPECT_EQ(grid->colWidths(col), 70) << col;
                const TGridRect sel = grid->selection();
                EXPECT_EQ(QRect(QPoint(sel.Left, sel.Top), QPoint(sel.Right, sel.Bottom)), QRect(3, 4, 1, 1)) << col;
            }
        }
        // Column sizing alone: a click near the side of a data row's fixed cell selects the
        // row, in the first data row too.
        grid->setOptions((grid->options() | platform::goColSizing) & ~platform::TGridOptions(platform::goRowSizing));
        for (const int row : {1, 2}) {
            grid->FocusCell(3, 4);
            const platform::Rect r = grid->CellRect(0, row);
            const QPoint edge(dir == Qt::RightToLeft ? r.left + 1 : r.right - 2, (r.top + r.bottom) / 2);
            QTest::mouseMove(grid->viewport(), edge);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, edge);
            const TGridRect sel = grid->selection();
            EXPECT_EQ(QRect(QPoint(sel.Left, sel.Top), QPoint(sel.Right, sel.Bottom)), QRect(1, row, 4, 1)) << row;
        }
    }
    grid->setLayoutDirection(Qt::LeftToRight);
}
