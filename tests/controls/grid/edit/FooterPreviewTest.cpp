// The floating footer's previews show the current row: a move of the current cell by key or by
// click repaints the strip, which then paints the row moved to.
#include "controls/grid/core/FloatingFooter.h"
#include "controls/grid/input/GridInput.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

// Notes the grid's current row at each paint of the strip.
class StripPaints : public QObject {
public:
    // Keeps references to the grid and the list, so both must outlive the filter.
    StripPaints(TExtStringGridInput& grid, std::vector<int>& rows) : m_grid(grid), m_rows(rows) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Notes the current row as the paint arrives; returning false lets the strip paint as
        // usual.
        if (e->type() == QEvent::Paint)
            m_rows.push_back(m_grid.Row());
        return false;
    }

private:
    TExtStringGridInput& m_grid;
    std::vector<int>& m_rows;
};

} // namespace

TEST(FooterPreviewTest, APreviewFollowsTheCurrentRow)
{
    // Each preview style must repaint on a move of the current row.
    for (TFloatingFooterStyle style : {fsColumnPreview, fsCustomPreview, fsCustomPaint}) {
        SCOPED_TRACE(int(style));
        QWidget window;
        window.resize(640, 400);
        auto* grid = new TExtStringGridInput(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(4);
        grid->SetRowCount(12);
        grid->FloatingFooter.SetFooterStyle(style);
        grid->FloatingFooter.SetColumn(2);
        grid->FloatingFooter.SetCustomTemplate(QStringLiteral("<#2>"));
        grid->FloatingFooter.SetVisible(true);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        grid->SetRow(1);
        // Pending paints for row 1 run before the spy is installed, so they are not noted.
        QCoreApplication::processEvents();
        QWidget* strip = grid->FooterPanel();
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->isVisible());
        std::vector<int> paintedRows;
        StripPaints spy(*grid, paintedRows);
        strip->installEventFilter(&spy);

        QTest::keyClick(grid, Qt::Key_Down);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->Row(), 2);
        ASSERT_FALSE(paintedRows.empty()) << "the strip repaints after a key";
        // The last paint shows the row moved to: Down from row 1 makes row 2.
        EXPECT_EQ(paintedRows.back(), 2);

        // Cleared so only paints after the click count.
        paintedRows.clear();
        // The click goes to the centre of the cell at column 1, row 5.
        const QPoint at = grid->CellRect(1, 5).toQRect().center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->Row(), 5);
        ASSERT_FALSE(paintedRows.empty()) << "the strip repaints after a click";
        EXPECT_EQ(paintedRows.back(), 5);
        // The filter comes off before the spy goes out of scope at the end of the iteration.
        strip->removeEventFilter(&spy);
    }
}
