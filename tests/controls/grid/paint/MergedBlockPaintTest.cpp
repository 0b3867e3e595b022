// A merged block is painted once per pass over its shown cells, with its base's text, whichever of
// its rows and columns are hidden.
#include "controls/grid/paint/GridPaint.h"

#include "platform/draw/Canvas.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;
using namespace platform;

// Each case builds a fresh grid, merges columns 2-3 over three shown rows from (2,1) with the base
// text "BLOCK", hides or unhides rows or columns, then checks the block's rectangles, its colour
// on screen and the text calls of two repaints.
TEST(MergedBlockPaintTest, ABlockIsPaintedOverItsShownCellsWhicheverOfThemAreHidden)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridPaint&)> hide;
        QRect shown; // display columns and rows the block covers afterwards
        // Runs before MergeCells; only the last case uses it, hiding row 2 so that the three shown
        // rows merged are real rows 1, 3 and 4, and unhiding it afterwards makes the block cover
        // display rows 1-4 (hence lastRow 4).
        std::function<void(TExtStringGridPaint&)> beforeMerge = [](TExtStringGridPaint&) {};
        int lastRow = 3; // the block's last real row
    } cases[] = {
        {"nothing hidden", [](TExtStringGridPaint&) {}, QRect(QPoint(2, 1), QPoint(3, 3))},
        {"base row", [](TExtStringGridPaint& g) { g.HideRow(1); }, QRect(QPoint(2, 1), QPoint(3, 2))},
        {"middle row", [](TExtStringGridPaint& g) { g.HideRow(2); }, QRect(QPoint(2, 1), QPoint(3, 2))},
        {"base column", [](TExtStringGridPaint& g) { g.HideColumn(2); }, QRect(QPoint(2, 1), QPoint(2, 3))},
        {"base row and base column",
         [](TExtStringGridPaint& g) {
             // Hiding row 1 and column 2 shifts the display indexes: real rows 2-3 become display
             // rows 1-2 and real column 3 becomes display column 2, so the block shows as
             // (2,1)-(2,2).
             g.HideRow(1);
             g.HideColumn(2);
         },
         QRect(QPoint(2, 1), QPoint(2, 2))},
        {"a middle row hidden when merged, shown again", [](TExtStringGridPaint& g) { g.UnHideRow(2); },
         QRect(QPoint(2, 1), QPoint(3, 4)), [](TExtStringGridPaint& g) { g.HideRow(2); }, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget window;
        window.resize(480, 300);
        auto* g = new TExtStringGridPaint(&window);
        g->setGeometry(0, 0, 460, 280);
        g->SetColCount(6);
        g->SetRowCount(8);
        // Every cell gets its own text, so any member of the block that painted itself would show
        // up in the call log below.
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 6; ++c)
                g->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        g->SetCells(2, 1, QStringLiteral("BLOCK"));
        k.beforeMerge(*g);
        g->MergeCells(2, 1, 2, 3); // columns 2-3, shown rows 1-3
        g->CellProperties(2, 1)->SetBrushColor(clRed);
        // Hidden only after merging, so the block must follow indexes that change under it.
        k.hide(*g);
        window.show();
        QApplication::processEvents();

        // Every shown cell of the block stands for the whole block.
        Rect all = g->cellRect(k.shown.left(), k.shown.top());
        // The expected block spans from the top-left shown cell's rectangle to the bottom-right
        // one's.
        const Rect corner = g->cellRect(k.shown.right(), k.shown.bottom());
        all.right = corner.right;
        all.bottom = corner.bottom;
        for (int r = k.shown.top(); r <= k.shown.bottom(); ++r)
            for (int c = k.shown.left(); c <= k.shown.right(); ++c)
                EXPECT_EQ(g->CellRect(c, r), all) << c << "," << r;
        // In the base's colour all over.
        const QImage img = g->viewport()->grab().toImage();
        for (int r = k.shown.top(); r <= k.shown.bottom(); ++r)
            for (int c = k.shown.left(); c <= k.shown.right(); ++c) {
                const Rect cell = g->cellRect(c, r);
                // Sampled 4 pixels in from the cell's bottom-right corner, not on its edge.
                EXPECT_EQ(fromQColor(img.pixelColor(cell.right - 4, cell.bottom - 4)), clRed) << c << "," << r;
            }

        // The counts must hold on a repaint of an already painted grid, not only on the first
        // grab.
        for (int pass = 0; pass < 2; ++pass) {
            CanvasCallLog log;
            g->viewport()->grab();
            EXPECT_EQ(log.calls().filter(QStringLiteral("drawText \"BLOCK\"")).size(), 1) << "pass " << pass;
            for (int r = 1; r <= k.lastRow; ++r)
                for (int c = 2; c <= 3; ++c) {
                    // The base's own text was replaced by "BLOCK", so it is not looked for.
                    if (c == 2 && r == 1)
                        continue;
                    EXPECT_TRUE(log.calls().filter(QStringLiteral("drawText \"c%1r%2\"").arg(c).arg(r)).isEmpty())
                        << "a member's own text shows at " << c << "," << r;
                }
        }
    }
}
