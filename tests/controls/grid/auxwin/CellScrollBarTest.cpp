// The scroll bar of a cell whose text is taller than the cell: drawn at the cell's right edge,
// shown as a live bar while the mouse is over the cell, and moving the text by lines and pages.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

class CellScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(700, 420);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 680, 400);
        grid->SetColCount(6);
        grid->SetRowCount(40);
        grid->setColWidths(2, 120);
        grid->Multilinecells = true;
        QString text;
        for (int i = 1; i <= 20; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        grid->SetCells(2, 3, text);
        grid->AddScrollBar(2, 3, false);
        grid->SetScrollProp(2, 3, TScrollProp{20, 300});
        grid->SetScrollPosition(2, 3, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    void hover(int c, int r)
    {
        const platform::Rect rect = grid->CellRect(c, r);
        QTest::mouseMove(grid->viewport(), QPoint(rect.left + 5, (rect.top + rect.bottom) / 2));
    }

    QImage cellImage(int c, int r)
    {
        const platform::Rect rect = grid->CellRect(c, r);
        return grid->viewport()->grab(QRect(rect.left, rect.top, rect.width(), rect.height())).toImage();
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(CellScrollBarTest, TheLiveBarStandsOnTheHoveredCellThatNeedsOne)
{
    grid->AddScrollBar(4, 6, false);
    grid->SetScrollProp(4, 6, TScrollProp{30, 20}); // its text fits: no bar
    QScrollBar* bar = grid->CellScrollBar();
    struct Case {
        int col, row;
        bool shown;
    };
    for (const Case k : {Case{2, 3, true}, Case{3, 3, false}, Case{2, 3, true}, Case{4, 6, false}}) {
        SCOPED_TRACE(testing::Message() << "cell " << k.col << "," << k.row);
        hover(k.col, k.row);
        EXPECT_EQ(bar->isVisible(), k.shown);
        if (!k.shown)
            continue;
        const platform::Rect cell = grid->CellRect(2, 3);
        const int lw = grid->GridLineWidth();
        EXPECT_EQ(bar->geometry(), QRect(cell.right - 17 - lw, cell.top + lw, 17, cell.height() - 2 * lw));
        EXPECT_EQ(bar->value(), 40);
        EXPECT_EQ(bar->pageStep(), 20);
        EXPECT_EQ(bar->maximum(), 280);
        EXPECT_EQ(grid->ScrollBarCol(), 2);
        EXPECT_EQ(grid->ScrollBarRow(), 3);
    }
    // Scrolled out of view, the bar keeps no height; scrolled back it stands on its cell again.
    hover(2, 3);
    grid->SetTopRow(20);
    EXPECT_EQ(bar->height(), 0);
    grid->SetTopRow(1);
    EXPECT_EQ(bar->geometry().top(), grid->CellRect(2, 3).top);
    EXPECT_GT(bar->height(), 0);
}

TEST_F(CellScrollBarTest, LinesAndPagesMoveTheCellsTextAndAreReported)
{
    std::vector<std::vector<int>> reports;
    grid->OnScrollCell = [&](TExtStringGridEdit*, int col, int row, int pos, int min, int max) {
        reports.push_back({col, row, pos, min, max});
    };
    hover(2, 3);
    QScrollBar* bar = grid->CellScrollBar();
    struct Case {
        QAbstractSlider::SliderAction action;
        int position;
    };
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, 50}, {QAbstractSlider::SliderPageStepAdd, 150},
        {QAbstractSlider::SliderPageStepAdd, 250},  {QAbstractSlider::SliderPageStepAdd, 280},
        {QAbstractSlider::SliderSingleStepSub, 270}, {QAbstractSlider::SliderPageStepSub, 170},
        {QAbstractSlider::SliderToMinimum, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "action " << k.action);
        reports.clear();
        bar->triggerAction(k.action);
        EXPECT_EQ(grid->GetScrollPosition(2, 3), k.position);
        EXPECT_EQ(reports, (std::vector<std::vector<int>>{{2, 3, k.position, 0, 300}}));
    }
    // Hovering the cell again takes its position without reporting a move.
    grid->SetScrollPosition(2, 3, 60);
    reports.clear();
    hover(3, 3);
    hover(2, 3);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_TRUE(reports.empty());
    grid->OnScrollCell = nullptr;
}

TEST_F(CellScrollBarTest, TheCellDrawsItsBarAndItsTextMovedByThePosition)
{
    auto left = [](const QImage& image) { return image.copy(0, 0, 60, image.height()); };
    grid->SetScrollPosition(2, 3, 0);
    QCoreApplication::processEvents();
    const QImage top = cellImage(2, 3);
    grid->SetScrollPosition(2, 3, 48);
    QCoreApplication::processEvents();
    EXPECT_NE(left(cellImage(2, 3)), left(top)); // the text moved up
    // The bar takes the right edge: its strip is not the cell's background.
    const QColor background = top.pixelColor(5, top.height() - 3);
    int differing = 0;
    for (int y = 0; y < top.height(); ++y)
        differing += top.pixelColor(top.width() - 6, y) != background ? 1 : 0;
    EXPECT_GT(differing, top.height() / 2);
    // Without the bar the text stands where it stood at position 0, and so it does when the
    // text fits the cell whatever the position.
    grid->RemoveScrollBar(2, 3);
    QCoreApplication::processEvents();
    const QImage plain = cellImage(2, 3);
    EXPECT_EQ(left(plain), left(top));
    grid->AddScrollBar(2, 3, false);
    grid->SetScrollProp(2, 3, TScrollProp{40, 30});
    grid->SetScrollPosition(2, 3, 20);
    QCoreApplication::processEvents();
    EXPECT_EQ(cellImage(2, 3), plain);
}

TEST_F(CellScrollBarTest, AnAnchorIsFoundWhereTheCellShowsIt)
{
    grid->SetCells(4, 2, QStringLiteral("<A href=\"go\">link</A>"));
    const platform::Rect cell = grid->CellRect(4, 2);
    const int x = cell.left + grid->XYOffset.x() + 6, y = cell.top + grid->XYOffset.y() + 5;
    struct Case {
        int page, range, pos;
        bool hit;
    };
    // The text moves only while the cell has more to show than its page.
    const Case cases[] = {{40, 30, 20, true}, {20, 300, 0, true}, {20, 300, 40, false}};
    grid->AddScrollBar(4, 2, false);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "page " << k.page << ", range " << k.range << ", position " << k.pos);
        grid->SetScrollProp(4, 2, TScrollProp{k.page, k.range});
        grid->SetScrollPosition(4, 2, k.pos);
        THTMLDrawResult result;
        EXPECT_EQ(grid->HitTestCellText(4, 2, x, y, result), k.hit);
        if (k.hit) {
            EXPECT_EQ(result.AnchorVal, QStringLiteral("go"));
        }
    }
}
