// An open pick list of a table's list cell, closed because another program's window takes the
// activation: the window system closes the list by itself, not through the combo's hidePopup.
// The list's own hide counts as its closing: DroppedDown goes false, OnDropUp and the grid's
// close-up event fire once, an item that keys moved the list's cursor to is the choice (one the
// mouse only hovered is not), and the edit ends with that choice once the person goes on in the
// table.
//
// These run on a display of their own under a window manager (list_activation.sh starts them as
// the end-to-end runs start the program): the other program is xmessage, whose new window the
// window manager activates.
#include "controls/grid/column/ColumnGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QMouseEvent>
#include <QProcess>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace controls::grid;

const QStringList kTypes{"Coil Status", "Input Status", "Holding Register", "Input Register"};

class ListActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(420, 260);
        window.setWindowTitle(QStringLiteral("List activation"));
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 400, 240);
        grid->SetColCount(3);
        grid->SetRowCount(5);
        grid->Columns().Items(1)->SetEditor(edComboList);
        grid->Columns().Items(1)->SetWidth(150);
        grid->Columns().Items(1)->ComboItems().AddStrings(kTypes);
        grid->Columns().Items(2)->SetWidth(150);
        grid->SetCells(1, 1, QStringLiteral("Coil Status"));
        grid->OnComboCloseUp = [this](TExtStringGridEdit*, int, int) { ++closeUps; };
        // The pointer away from where the list drops: only the test's own events move its cursor.
        QCursor::setPos(1200, 1000);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window)) << "the window manager did not activate the window";
        grid->MoveToCell(1, 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        combo = grid->EditCombo();
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible()) << "F2 opened no list editor";
        combo->OnDropUp = [this](TXgrCustomCombo*) { ++dropUps; };
        combo->SetDroppedDown(true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return list()->isVisible(); }, 10000)) << "the list did not drop down";
    }
    void TearDown() override
    {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(5000);
        }
        if (combo)
            combo->OnDropUp = nullptr;
    }

    QWidget* list() const { return combo->view()->window(); }

    // Another program shows a window, which the window manager activates; waits for the list
    // to close.
    void anotherProgramTakesTheActivation()
    {
        other.start(QStringLiteral("xmessage"), {QStringLiteral("-center"), QStringLiteral("another program")});
        ASSERT_TRUE(other.waitForStarted(10000)) << "xmessage did not start (x11-utils)";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !list()->isVisible(); }, 20000))
            << "the list stayed open over another program's window";
    }
    // The other program ends; the window is active again and the person clicks the next cell.
    void backToTheTableAndOn()
    {
        other.kill();
        other.waitForFinished(5000);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const platform::Rect r = grid->CellRect(2, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !combo->isVisible(); }, 10000)) << "the list editor stayed open";
    }

    QWidget window;
    TExtColumnGrid* grid = nullptr;
    TGridCombo* combo = nullptr;
    QProcess other;
    int dropUps = 0;
    int closeUps = 0;
};

TEST_F(ListActivationTest, AnItemReachedByKeysIsWrittenWhenAnotherWindowClosesTheList)
{
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    ASSERT_EQ(combo->view()->currentIndex().row(), 2);
    ASSERT_NO_FATAL_FAILURE(anotherProgramTakesTheActivation());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(dropUps, 1);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("Holding Register"));
    ASSERT_NO_FATAL_FAILURE(backToTheTableAndOn());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Holding Register"));
    EXPECT_EQ(dropUps, 1) << "the list closed once";
}

TEST_F(ListActivationTest, AnItemTheMouseOnlyHoveredIsNotChosen)
{
    QWidget* items = combo->view()->viewport();
    const QRect third = combo->view()->visualRect(combo->view()->model()->index(3, 0));
    QMouseEvent hover(QEvent::MouseMove, QPointF(third.center()), items->mapToGlobal(QPointF(third.center())),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(items, &hover);
    ASSERT_EQ(combo->view()->currentIndex().row(), 3) << "the hovered item is under the list's cursor";
    ASSERT_NO_FATAL_FAILURE(anotherProgramTakesTheActivation());
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(dropUps, 1);
    ASSERT_NO_FATAL_FAILURE(backToTheTableAndOn());
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("Coil Status"));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    QApplication::setFont(f);
    return RUN_ALL_TESTS();
}
