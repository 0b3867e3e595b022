// A merged block lies in each row it covers: the row under the mouse, or the current row, colours
// the whole block when it is any of the block's rows, a hidden row inside the block or not.
#include "controls/grid/auxwin/GridAux.h"
#include "platform/draw/Color.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;
using namespace platform;

TEST(MergedBlockHoverTest, TheHoverAndCurrentRowColourABlockFromAnyOfItsRows)
{
    const Color hover = clLime, active = clAqua;
    const struct {
        const char* name;
        bool mouseOver; // the mouse rests on the row; else the user clicks a cell of it
        int hiddenRow;  // real row hidden, -1 none
        QPoint at;      // display cell the mouse rests on or the click lands on
    } cases[] = {
        {"mouse over its base row", true, -1, {2, 1}},
        {"mouse over its last row", true, -1, {3, 3}},
        {"mouse over its last row, a middle row hidden", true, 2, {2, 2}},
        {"mouse over its last row's cell beside it", true, -1, {5, 3}},
        {"a cell of its middle row beside it current", false, -1, {4, 2}},
        {"a cell of its last row beside it current, a middle row hidden", false, 2, {1, 2}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget window;
        window.resize(480, 300);
        auto* g = new TExtStringGridAux(&window);
        g->setGeometry(0, 0, 460, 280);
        g->SetColCount(6);
        g->SetRowCount(8);
        g->MergeCells(2, 1, 2, 3); // columns 2-3, rows 1-3
        g->HoverRow = true;
        g->HoverRowColor = hover;
        // The current row's colour, drawn over the hover colour, only where the click asks for it.
        g->SetActiveRowShow(!k.mouseOver);
        g->SetActiveRowColor(active);
        if (k.hiddenRow >= 0)
            g->HideRow(k.hiddenRow);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();

        const Rect cell = g->cellRect(k.at.x(), k.at.y()); // the one cell, not its block
        const QPoint inside(cell.left + 5, (cell.top + cell.bottom) / 2);
        if (k.mouseOver) {
            // From beside the place first: a move to where the pointer already stands (the last
            // case's or test's) is no move, and the window system hands none over.
            // Until the window stands where the grid maps the pointer from (a loaded machine
            // may show it a moment late), the move is made again.
            (void)QTest::qWaitFor(
                [&] {
                    QTest::mouseMove(g->viewport(), inside + QPoint(1, 1));
                    QTest::mouseMove(g->viewport(), inside);
                    return g->HoverRowIdx == k.at.y();
                },
                5000);
            ASSERT_EQ(g->HoverRowIdx, k.at.y());
        } else {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
            ASSERT_EQ(QPoint(g->Col(), g->Row()), k.at);
        }
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        // The block's top left and bottom right corners both; the row below it not.
        TGridRect shown;
        ASSERT_TRUE(g->ShownBlock(2, 1, shown));
        const Rect block = g->CellRect(2, 1);
        const Color expected = k.mouseOver ? hover : active;
        EXPECT_EQ(fromQColor(img.pixelColor(block.left + 4, block.top + 4)), expected);
        EXPECT_EQ(fromQColor(img.pixelColor(block.right - 4, block.bottom - 4)), expected);
        const Rect below = g->CellRect(2, shown.Bottom + 1);
        EXPECT_NE(fromQColor(img.pixelColor(below.left + 4, below.top + 4)), expected);
    }
}
