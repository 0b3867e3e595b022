// The grid's window steps: its own timer blinks text in every part of the view, and a form
// button held down is let go when the focus leaves.
#include "controls/grid/auxwin/GridAux.h"

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>
#include <utility>

using namespace controls::grid;

namespace {

class FocusTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(10);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    // Runs the grid's own timer (500 ms) a few times without waiting for it.
    void ticks()
    {
        QTimer* timer = nullptr;
        for (QTimer* t : grid->findChildren<QTimer*>())
            if (t->interval() == 500)
                timer = t;
        ASSERT_NE(timer, nullptr);
        timer->start(1);
        QTest::qWait(20);
        timer->start(500);
        QCoreApplication::processEvents();
    }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
};

} // namespace

TEST_F(FocusTimerTest, BlinkingTextBlinksInTheFixedRowsAndColumnsToo)
{
    const QString blinking = QStringLiteral("<BLINK>now</BLINK>");
    grid->SetCells(3, 0, blinking); // a header
    grid->SetCells(0, 4, blinking); // a row header
    grid->SetCells(3, 4, blinking); // a data cell
    grid->EnableBlink = true;
    QCoreApplication::processEvents();
    std::set<std::pair<int, int>> painted;
    grid->onDrawCell = [&](platform::TStringGrid*, int col, int row, const platform::Rect&, platform::TGridDrawState) {
        painted.insert({col, row});
    };
    ticks();
    grid->onDrawCell = nullptr;
    for (const auto& cell : {std::pair{3, 0}, std::pair{0, 4}, std::pair{3, 4}})
        EXPECT_TRUE(painted.count(cell)) << cell.first << "," << cell.second;
}

TEST_F(FocusTimerTest, AFormButtonHeldDownIsLetGoWhenTheFocusLeaves)
{
    grid->setOptions(grid->options() | platform::goEditing);
    grid->setColWidths(2, 200);
    grid->SetCells(2, 2, QStringLiteral("<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"60\">"));
    const platform::Rect cell = grid->CellRect(2, 2);
    const QPoint onButton(cell.left + 20, cell.top + 6);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
    ASSERT_TRUE(grid->ControlDown());
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->ControlDown());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
}
