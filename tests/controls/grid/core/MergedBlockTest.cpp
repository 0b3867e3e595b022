// Merged blocks whose rows or columns are hidden, or whose rows and columns are moved: a block is
// read and written through its own base cell, and a write never reaches a cell outside it.
#include "GridFixture.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/core/ExtStringGrid.h"
#include "platform/draw/Canvas.h"

#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>

using namespace controls::grid;

namespace {

// 6 x 8 cells "cXrY"; columns 2-3 and rows 2-4 merged (base c2r2).
void labelAndMerge(TExtStringGrid& g)
{
    g.SetColCount(6);
    g.SetRowCount(8);
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
    g.MergeCells(2, 2, 2, 3);
}

// Every stored text by store column and real row, hidden rows included.
std::map<std::pair<int, int>, QString> rawTexts(const TExtStringGrid& g)
{
    std::map<std::pair<int, int>, QString> texts;
    for (int r = 0; r < g.TotalRowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            texts[{c, r}] = g.AllGridCells(c, r);
    return texts;
}

} // namespace

// Whichever rows and columns of the block are hidden, each of its shown cells reads the base's
// text and a write through any of them changes the base alone.
TEST(MergedBlockTest, HiddenRowsAndColumnsOfABlockReadAndWriteItsBase)
{
    const struct {
        const char* name;
        std::vector<int> rows;
        std::vector<int> cols;
    } cases[] = {
        {"base row", {2}, {}},
        {"middle row", {3}, {}},
        {"last row", {4}, {}},
        {"base and middle rows", {2, 3}, {}},
        {"a row above and the middle row", {1, 3}, {}},
        {"base column", {}, {2}},
        {"base row and base column", {2}, {2}},
        {"middle row and last column", {3}, {3}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        labelAndMerge(g);
        const auto before = rawTexts(g);
        for (int r : k.rows)
            g.HideRow(r);
        for (int c : k.cols)
            g.HideColumn(c);

        // The block's shown cells, by store column and shown row.
        std::vector<std::pair<int, int>> shown;
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c) {
                const int real = g.RealRowIndex(r);
                const bool inBlock = c >= 2 && c <= 3 && real >= 2 && real <= 4;
                if (!inBlock) {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("c%1r%2").arg(c).arg(real)) << c << "," << r;
                } else if (!g.IsHiddenColumn(c)) {
                    shown.push_back({c, r});
                }
            }
        ASSERT_FALSE(shown.empty());
        for (const auto& [c, r] : shown) {
            EXPECT_EQ(g.Cells(c, r), QStringLiteral("c2r2")) << c << "," << r;
            EXPECT_TRUE(g.IsMergedCell(c, r)) << c << "," << r;
            EXPECT_EQ(g.CellSpan(c, r), QPoint(1, 2)) << c << "," << r;
        }
        // The block's rectangle: its store columns and the shown rows it covers, no row below.
        int top = g.RowCount(), bottom = -1;
        for (const auto& at : shown) {
            top = std::min(top, at.second);
            bottom = std::max(bottom, at.second);
        }
        for (const auto& [c, r] : shown)
            EXPECT_EQ(g.FullCell(c, r), (TGridRect{2, top, 3, bottom})) << c << "," << r;
        for (const auto& [c, r] : shown) {
            const QString written = QStringLiteral("W%1.%2").arg(c).arg(r);
            g.SetCells(c, r, written);
            for (const auto& [c2, r2] : shown)
                ASSERT_EQ(g.Cells(c2, r2), written) << c << "," << r << " read at " << c2 << "," << r2;
        }
        const QString last = g.Cells(shown.back().first, shown.back().second);

        g.UnHideRowsAll();
        g.UnHideColumnsAll();
        auto after = rawTexts(g);
        const std::pair<int, int> base{2, 2};
        EXPECT_EQ(after[base], last);
        after[base] = before.at(base);
        EXPECT_EQ(after, before) << "a write reached a cell other than the base";
        for (int r = 2; r <= 4; ++r)
            for (int c = 2; c <= 3; ++c)
                EXPECT_EQ(g.Cells(c, r), last) << c << "," << r;
    }
}

// A block split through a shown cell while its base row is hidden gives every cell its own
// text back, the hidden base included.
TEST(MergedBlockTest, SplittingABlockWhoseBaseRowIsHidden)
{
    TExtStringGrid g;
    labelAndMerge(g);
    g.HideRow(2);
    g.SplitCells(3, 3); // real row 4
    EXPECT_EQ(g.MergeCount(), 0);
    EXPECT_EQ(g.Cells(3, 3), QStringLiteral("c3r4"));
    g.UnHideRow(2);
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            EXPECT_EQ(g.Cells(c, r), QStringLiteral("c%1r%2").arg(c).arg(r)) << c << "," << r;
            EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
        }
}

// Rows and columns inserted, removed, moved or sorted under a block: a write through any cell
// lands in that cell or in the block's own base, never in a cell outside the block.
TEST(MergedBlockTest, AWriteNeverLeavesTheBlockWhenRowsOrColumnsMoveUnderIt)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
    } cases[] = {
        {"hide the middle row", [](TExtStringGrid& g) { g.HideRow(3); }},
        {"insert a row inside", [](TExtStringGrid& g) { g.InsertRows(3, 1); }},
        {"insert a row above", [](TExtStringGrid& g) { g.InsertRows(1, 2); }},
        {"remove the base row", [](TExtStringGrid& g) { g.RemoveRows(2, 1); }},
        {"remove the middle row", [](TExtStringGrid& g) { g.RemoveRows(3, 1); }},
        {"swap a row in with one outside", [](TExtStringGrid& g) { g.SwapRows(3, 6); }},
        {"move the last row up", [](TExtStringGrid& g) { g.MoveRow(4, 1); }},
        {"sort descending",
         [](TExtStringGrid& g) {
             g.SortSettings.Direction = sdDescending;
             g.SortByColumn(0);
         }},
        {"insert a column inside", [](TExtStringGrid& g) { g.InsertCols(3, 1); }},
        {"remove the base column", [](TExtStringGrid& g) { g.RemoveCols(2, 1); }},
        {"move a column in", [](TExtStringGrid& g) { g.MoveColumn(5, 3); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        labelAndMerge(g);
        k.act(g);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c) {
                const auto before = rawTexts(g);
                g.SetCells(c, r, QStringLiteral("X"));
                const auto after = rawTexts(g);
                QStringList changed;
                for (const auto& [at, text] : after)
                    if (before.at(at) != text) {
                        // The cell itself, or the base, which still holds the block's text.
                        const bool self = at.first == c && g.DisplRowIndex(at.second) == r && !g.IsHiddenRow(at.second);
                        if (!self && before.at(at) != QStringLiteral("c2r2"))
                            changed << QStringLiteral("%1,%2 (%3)").arg(at.first).arg(at.second).arg(before.at(at));
                        g.SetAllGridCells(at.first, at.second, before.at(at));
                    }
                EXPECT_TRUE(changed.isEmpty()) << "write at " << c << "," << r << " reached "
                                               << changed.join(QStringLiteral("; ")).toStdString();
            }
    }
}

// After rows or columns were inserted, removed, moved or sorted, a block covers the places its
// cells went to: it keeps its base and grows over empty rows or columns inserted into it, shrinks
// when some of its rows or columns go, and is split, every cell showing its own text, when its
// base goes or leaves its top-left corner or rows with texts of their own come in.
TEST(MergedBlockTest, ABlockFollowsItsCellsWhenRowsOrColumnsMove)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
        QRect block; // store columns and rows after the act; empty: split
    } cases[] = {
        {"insert a row inside", [](TExtStringGrid& g) { g.InsertRows(3, 1); }, QRect(QPoint(2, 2), QPoint(3, 5))},
        {"insert rows above", [](TExtStringGrid& g) { g.InsertRows(1, 2); }, QRect(QPoint(2, 4), QPoint(3, 6))},
        {"remove the middle row", [](TExtStringGrid& g) { g.RemoveRows(3, 1); }, QRect(QPoint(2, 2), QPoint(3, 3))},
        {"remove the last row", [](TExtStringGrid& g) { g.RemoveRows(4, 1); }, QRect(QPoint(2, 2), QPoint(3, 3))},
        {"remove the base row", [](TExtStringGrid& g) { g.RemoveRows(2, 1); }, QRect()},
        {"swap a row in with one outside", [](TExtStringGrid& g) { g.SwapRows(3, 6); }, QRect()},
        {"move the last row above", [](TExtStringGrid& g) { g.MoveRow(4, 1); }, QRect()},
        {"move a row below past it", [](TExtStringGrid& g) { g.MoveRow(1, 6); }, QRect(QPoint(2, 1), QPoint(3, 3))},
        {"sort descending",
         [](TExtStringGrid& g) {
             g.SortSettings.Direction = sdDescending;
             g.SortByColumn(0);
         },
         QRect()},
        {"insert a column inside", [](TExtStringGrid& g) { g.InsertCols(3, 1); }, QRect(QPoint(2, 2), QPoint(4, 4))},
        {"remove the last column", [](TExtStringGrid& g) { g.RemoveCols(3, 1); }, QRect(QPoint(2, 2), QPoint(2, 4))},
        {"remove the base column", [](TExtStringGrid& g) { g.RemoveCols(2, 1); }, QRect()},
        {"move a column in", [](TExtStringGrid& g) { g.MoveColumn(5, 3); }, QRect()},
        {"lower the column count into it", [](TExtStringGrid& g) { g.SetColCount(3); }, QRect(QPoint(2, 2), QPoint(2, 4))},
        {"lower the row count into it", [](TExtStringGrid& g) { g.SetRowCount(4); }, QRect(QPoint(2, 2), QPoint(3, 3))},
        {"lower the row count to its base row", [](TExtStringGrid& g) { g.SetRowCount(3); }, QRect(QPoint(2, 2), QPoint(3, 2))},
        {"lower both counts to its base",
         [](TExtStringGrid& g) {
             g.SetColCount(3);
             g.SetRowCount(3);
         },
         QRect()},
        {"remove rows and a column down to its base",
         [](TExtStringGrid& g) {
             g.RemoveRows(3, 2);
             g.RemoveCols(3, 1);
         },
         QRect()},
        // Every cell of the block goes: the grid holds no block any more.
        {"lower the column count past its base", [](TExtStringGrid& g) { g.SetColCount(2); }, QRect()},
        {"lower the row count past its base", [](TExtStringGrid& g) { g.SetRowCount(2); }, QRect()},
        {"remove all its rows", [](TExtStringGrid& g) { g.RemoveRows(2, 3); }, QRect()},
        {"remove all its columns", [](TExtStringGrid& g) { g.RemoveCols(2, 2); }, QRect()},
        {"remove all its shown rows, one hidden in it",
         [](TExtStringGrid& g) {
             g.HideRow(3);
             g.RemoveRows(2, 2);
             g.UnHideRowsAll();
         },
         QRect()},
        {"hide a row, then insert one inside",
         [](TExtStringGrid& g) {
             g.HideRow(3);
             g.InsertRows(3, 1); // shown row 3: real row 4
             g.UnHideRowsAll();
         },
         QRect(QPoint(2, 2), QPoint(3, 5))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        labelAndMerge(g);
        k.act(g);
        EXPECT_EQ(g.MergeCount(), k.block.isEmpty() ? 0 : 1);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c) {
                if (k.block.contains(c, r)) {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("c2r2")) << c << "," << r;
                    EXPECT_EQ(g.BaseCell(c, r), k.block.topLeft()) << c << "," << r;
                    EXPECT_EQ(g.CellSpan(c, r), QPoint(k.block.width() - 1, k.block.height() - 1)) << c << "," << r;
                } else {
                    EXPECT_EQ(g.Cells(c, r), g.GridCells(c, r)) << c << "," << r;
                    EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
                }
            }
    }
}

// The grid keeps the cells a lower column or row count cuts off, and a higher count brings them
// back: those of a block come back cells of their own, with their own texts, whether the cut
// went through the block or past its base, and the block keeps the cells left also once it is
// fitted again to its cells.
TEST(MergedBlockTest, CellsCutOffByACountComeBackOutsideTheirBlock)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> cut;
        QRect block; // store columns and rows once the counts are back; empty: none
    } cases[] = {
        {"columns through it", [](TExtStringGrid& g) { g.SetColCount(3); }, QRect(QPoint(2, 2), QPoint(2, 4))},
        {"columns past its base", [](TExtStringGrid& g) { g.SetColCount(2); }, QRect()},
        {"rows through it", [](TExtStringGrid& g) { g.SetRowCount(4); }, QRect(QPoint(2, 2), QPoint(3, 3))},
        {"rows past its base", [](TExtStringGrid& g) { g.SetRowCount(2); }, QRect()},
        {"columns through it, a row hidden in it",
         [](TExtStringGrid& g) {
             g.HideRow(3);
             g.SetColCount(3);
             g.UnHideRowsAll();
         },
         QRect(QPoint(2, 2), QPoint(2, 4))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        labelAndMerge(g);
        k.cut(g);
        g.SetColCount(6);
        g.SetRowCount(8);
        // A column added after the others makes the blocks fit their cells again.
        g.InsertCols(6, 1);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < 6; ++c) {
                if (k.block.contains(c, r)) {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("c2r2")) << c << "," << r;
                    EXPECT_EQ(g.CellSpan(c, r), QPoint(k.block.width() - 1, k.block.height() - 1)) << c << "," << r;
                } else {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("c%1r%2").arg(c).arg(r)) << c << "," << r;
                    EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
                }
            }
    }
}

// A row moved in between a block's rows joins the block only when it brings nothing of its own: a
// row that carries a cell of another block splits it, whichever of the two blocks was merged
// first. The other block, its base no longer at its top, is split as well.
TEST(MergedBlockTest, ARowOfAnotherBlockMovedIntoABlockSplitsIt)
{
    for (const bool upperFirst : {true, false}) {
        SCOPED_TRACE(upperFirst ? "the upper block merged first" : "the lower block merged first");
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(11);
        const auto upper = [&] { g.MergeCells(2, 2, 1, 2); }; // rows 2-3
        const auto lower = [&] { g.MergeCells(2, 6, 1, 4); }; // rows 6-9
        if (upperFirst) {
            upper();
            lower();
        } else {
            lower();
            upper();
        }
        ASSERT_EQ(g.MergeCount(), 2);
        // The lower block's last row and the empty row under it go between the upper block's rows.
        g.MoveRows(9, 3, 2);
        EXPECT_EQ(g.MergeCount(), 0);
        for (int r = 0; r < g.RowCount(); ++r) {
            EXPECT_FALSE(g.IsMergedCell(2, r)) << r;
            EXPECT_EQ(g.CellSpan(2, r), QPoint(0, 0)) << r;
        }
        g.SetSelection(TGridRect{2, 3, 2, 4});
        EXPECT_EQ(g.SelectedRowCount(), 2);
    }
}

// Rows hidden between the rows a block is merged over belong to it: shown again, they stand under
// the block, read and write its base and are painted as part of it, and a split gives them back
// their own texts. A hidden row below the block's last shown row stays out of it.
TEST(MergedBlockTest, RowsHiddenWhenABlockIsMergedJoinIt)
{
    const struct {
        const char* name;
        std::vector<int> hidden;
        QRect block; // store columns and real rows
    } cases[] = {
        {"a middle row", {3}, QRect(QPoint(2, 2), QPoint(3, 5))},
        {"two middle rows", {3, 4}, QRect(QPoint(2, 2), QPoint(3, 6))},
        {"the row below the last", {5}, QRect(QPoint(2, 2), QPoint(3, 4))},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(9);
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        for (int r : k.hidden)
            g.HideRow(r);
        g.MergeCells(2, 2, 2, 3); // shown rows 2-4
        g.UnHideRowsAll();
        ASSERT_EQ(g.NumHiddenRows(), 0);

        auto expectBlock = [&](const QRect& block, const QString& text) {
            for (int r = 0; r < g.RowCount(); ++r)
                for (int c = 0; c < g.TotalColCount(); ++c) {
                    if (block.contains(c, r)) {
                        EXPECT_EQ(g.Cells(c, r), text) << c << "," << r;
                        EXPECT_EQ(g.BaseCell(c, r), block.topLeft()) << c << "," << r;
                        EXPECT_EQ(g.CellSpan(c, r), QPoint(block.width() - 1, block.height() - 1)) << c << "," << r;
                    } else {
                        EXPECT_EQ(g.Cells(c, r), QStringLiteral("c%1r%2").arg(c).arg(r)) << c << "," << r;
                        EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
                    }
                }
        };
        expectBlock(k.block, QStringLiteral("c2r2"));
        g.SetCells(k.block.right(), k.block.bottom(), QStringLiteral("W"));
        EXPECT_EQ(g.GridCells(2, 2), QStringLiteral("W"));
        EXPECT_EQ(g.GridCells(k.block.right(), k.block.bottom()),
                  QStringLiteral("c%1r%2").arg(k.block.right()).arg(k.block.bottom()));
        g.SetCells(2, 2, QStringLiteral("c2r2"));

        // Rows inserted above move the block whole.
        g.InsertRows(1, 1);
        EXPECT_EQ(g.MergeCount(), 1);
        EXPECT_EQ(g.CellSpan(2, 3), QPoint(1, k.block.height() - 1));
        EXPECT_EQ(g.Cells(3, k.block.bottom() + 1), QStringLiteral("c2r2"));
        g.RemoveRows(1, 1);

        g.SplitCells(k.block.right(), k.block.bottom());
        expectBlock(QRect(), QString());
    }
}

// An undo makes its cell current as a key or the wheel would: on a merged block, the cursor ends
// on the block's base as shown, never on another of its cells, also with a row of the block
// hidden and for a cell that joined the block after its change.
TEST(MergedBlockTest, UndoLeavesTheCursorOnTheBlocksBase)
{
    const struct {
        const char* name;
        int hidden;        // real row hidden, -1 none
        bool mergeLater;   // the block is merged after the change
        QPoint edited;     // store column, shown row, where the change is made
        QPoint base;       // the block's base as shown
    } cases[] = {
        {"edited through the block", -1, false, {2, 2}, {2, 2}},
        {"its middle row hidden", 3, false, {2, 2}, {2, 2}},
        {"its base row hidden", 2, false, {2, 2}, {2, 2}},
        {"a lower cell merged into it since", -1, true, {3, 4}, {2, 2}},
        {"a lower cell merged into it since, a row hidden", 3, true, {3, 3}, {2, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ShownGrid s(6, 8);
        TExtStringGrid& g = *s.grid;
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        if (!k.mergeLater)
            g.MergeCells(2, 2, 2, 3);
        if (k.hidden >= 0)
            g.HideRow(k.hidden);
        TExtGridUndoRedo undo;
        g.SetUndoRedo(&undo);
        // As the grid's editing registers a change: at the base of the cell edited.
        const QPoint b = g.BaseCell(k.edited.x(), k.edited.y());
        undo.RegisterChange(b.x(), b.y(), g.Cells(b.x(), b.y()), QStringLiteral("typed"));
        g.SetCells(b.x(), b.y(), QStringLiteral("typed"));
        if (k.mergeLater)
            g.MergeCells(2, 2, 2, 3);
        ASSERT_TRUE(g.IsMergedCell(k.edited.x(), k.edited.y()));

        // The user goes elsewhere: a click on a cell well away from the block.
        const auto away = g.CellRect(5, 6);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(away.left + 5, away.top + 5));
        ASSERT_EQ(QPoint(g.Col(), g.Row()), QPoint(5, 6));

        undo.Undo();
        EXPECT_EQ(QPoint(g.Col(), g.Row()), k.base);
        EXPECT_EQ(g.BaseCell(g.Col(), g.Row()), QPoint(g.Col(), g.Row()));
        undo.Redo();
        EXPECT_EQ(QPoint(g.Col(), g.Row()), k.base);
        EXPECT_EQ(g.Cells(k.base.x(), k.base.y()), QStringLiteral("typed"));
    }
}

// A row repainted repaints every merged block that crosses it whole, also a block in the middle
// of the row that reaches into the rows above and below, and in either reading order.
TEST(MergedBlockRepaintTest, ARepaintedRowRepaintsTheBlocksCrossingItWhole)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        ShownGrid s(6, 10, 500, 300);
        TExtStringGrid& g = *s.grid;
        g.setLayoutDirection(d);
        g.MergeCells(2, 2, 2, 3); // columns 2-3, rows 2-4
        QApplication::processEvents();
        QRegion painted;
        ViewportPaints spy(painted);
        g.viewport()->installEventFilter(&spy);
        g.RepaintRow(3);
        QApplication::processEvents();
        g.viewport()->removeEventFilter(&spy);
        for (int c : {0, 1, 4, 5})
            EXPECT_TRUE(painted.contains(g.CellRect(c, 3).toQRect().center())) << "column " << c << " of the row";
        const QRect block = g.CellRect(2, 3).toQRect();
        ASSERT_GT(block.height(), 2 * g.rowHeights(3));
        EXPECT_TRUE(painted.contains(QPoint(block.center().x(), block.top() + 2))) << "the block's top";
        EXPECT_TRUE(painted.contains(QPoint(block.center().x(), block.bottom() - 2))) << "the block's bottom";
    }
}

// A column repainted repaints every merged block that crosses it whole, also a block in the middle
// of the column that reaches into the columns beside it, and in either reading order.
TEST(MergedBlockRepaintTest, ARepaintedColumnRepaintsTheBlocksCrossingItWhole)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(d == Qt::LeftToRight ? "left to right" : "right to left");
        ShownGrid s(6, 10, 500, 300);
        TExtStringGrid& g = *s.grid;
        g.setLayoutDirection(d);
        g.MergeCells(1, 4, 3, 2); // columns 1-3, rows 4-5
        QApplication::processEvents();
        QRegion painted;
        ViewportPaints spy(painted);
        g.viewport()->installEventFilter(&spy);
        g.RepaintCol(2);
        QApplication::processEvents();
        g.viewport()->removeEventFilter(&spy);
        for (int r : {0, 1, 3, 6, 9})
            EXPECT_TRUE(painted.contains(g.CellRect(2, r).toQRect().center())) << "row " << r << " of the column";
        const QRect block = g.CellRect(2, 4).toQRect();
        ASSERT_GT(block.width(), 2 * g.colWidths(2));
        EXPECT_TRUE(painted.contains(QPoint(block.left() + 2, block.center().y()))) << "the block's left end";
        EXPECT_TRUE(painted.contains(QPoint(block.right() - 2, block.center().y()))) << "the block's right end";
    }
}

// The program's paint of a cell of a merged block paints the block from its base cell, each time
// it asks: the number of the grid's paint pass keeps only the grid's own pass from painting a
// block twice. A block painted by the program in between still shows in the grid's next pass.
TEST(MergedBlockRepaintTest, AProgramsPaintOfABlocksCellPaintsTheBlockEachTime)
{
    ShownGrid s(5, 6);
    TExtStringGrid& g = *s.grid;
    g.MergeCells(1, 1, 2, 2);
    g.SetCells(1, 1, QStringLiteral("block"));
    QApplication::processEvents();
    std::vector<QPoint> asked;
    g.OnGetCellColor = [&asked](TExtStringGrid*, int row, int col, TGridDrawState, platform::Brush&, platform::Font&) {
        asked.push_back(QPoint(col, row));
    };
    std::vector<size_t> perCall;
    for (const QPoint cell : {QPoint(2, 2), QPoint(2, 2), QPoint(1, 2), QPoint(1, 1)}) {
        platform::Bitmap b(200, 100, platform::clWhite);
        platform::Canvas canvas(b);
        const size_t before = asked.size();
        g.PaintCell(canvas, cell.x(), cell.y(), platform::Rect{0, 0, 60, 40}, {});
        perCall.push_back(asked.size() - before);
    }
    for (size_t i = 0; i < perCall.size(); ++i)
        EXPECT_GT(perCall[i], 0u) << "call " << i;
    for (const QPoint& p : asked)
        EXPECT_EQ(p, QPoint(1, 1));
    asked.clear();
    g.viewport()->repaint();
    EXPECT_NE(std::find(asked.begin(), asked.end(), QPoint(1, 1)), asked.end()) << "the grid's own pass";
    g.OnGetCellColor = nullptr;
}
