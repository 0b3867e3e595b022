// The memo drop-down editor's leaving keys while its memo is open: the editor writes what the
// open memo holds, validates it and closes with the memo, and the current cell stays where it is.
#include "InputGridFixture.h"
#include "controls/grid/edit/GridDropDownEditors.h"
#include "controls/grid/input/GridInput.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

class MemoDropDownKeysTest : public gridtest::InputGridTest {
protected:
    void SetUp() override { ShowGrid(5, 8, edMemoDropDown); }
    void TearDown() override { grid->OnCellValidate = nullptr; }

    // The memo editor on a cell with its memo open and "two" typed on a line of its own; the
    // edit part then has the focus again (a click on it keeps the memo open).
    TGridMemoDropDown* openAndType(int col, int row)
    {
        grid->SetCells(grid->RealColIndex(col), row, QStringLiteral("one\r\n"));
        grid->MoveToCell(col, row);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QCoreApplication::processEvents();
        TGridMemoDropDown* memo = grid->MemoDropDown();
        EXPECT_TRUE(memo->isVisible());
        memo->ShowDropDown();
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo->DroppedDown());
        memo->Memo()->setPlainText(QStringLiteral("one\ntwo"));
        memo->setFocus();
        return memo;
    }

};

} // namespace

TEST_F(MemoDropDownKeysTest, ALeavingKeyInTheOpenMemoWritesClosesAndStaysOnTheCell)
{
    std::vector<QString> validated;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { validated.push_back(value); };
    const struct {
        Qt::Key key;
        bool validates;
    } cases[] = {{Qt::Key_Up, true}, {Qt::Key_Down, true}, {Qt::Key_PageUp, false}, {Qt::Key_PageDown, false},
                 {Qt::Key_End, false}};
    // Also behind a hidden column and beside a fixed right column: the edited cell's real column
    // takes the text.
    for (const bool hidden : {false, true}) {
        if (hidden) {
            grid->HideColumn(1);
            grid->SetFixedRightCols(1);
        }
        const int real = grid->RealColIndex(2);
        ASSERT_EQ(real, hidden ? 3 : 2);
        for (const auto& c : cases) {
            SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (hidden ? " behind a hidden column" : ""));
            validated.clear();
            grid->SetCells(1, 4, QStringLiteral("left"));
            TGridMemoDropDown* memo = openAndType(2, 4);
            QTest::keyClick(memo, c.key);
            QCoreApplication::processEvents();
            EXPECT_FALSE(memo->DroppedDown());
            EXPECT_FALSE(memo->isVisible());
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(grid->Cells(real, 4), QStringLiteral("one\r\ntwo\r\n"));
            EXPECT_EQ(grid->Cells(1, 4), QStringLiteral("left"));
            EXPECT_EQ(grid->col(), 2);
            EXPECT_EQ(grid->row(), 4) << "the current cell stays";
            if (c.validates) {
                EXPECT_EQ(validated, std::vector<QString>{QStringLiteral("one\r\ntwo\r\n")}) << "what the open memo holds";
            }
        }
    }
}

TEST_F(MemoDropDownKeysTest, AValueRefusedByUpKeepsTheMemoOpen)
{
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
        valid = !value.contains(QStringLiteral("two"));
    };
    TGridMemoDropDown* memo = openAndType(1, 2);
    QTest::keyClick(memo, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->EditMode());
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(grid->row(), 2);
    memo->Memo()->setPlainText(QStringLiteral("one\nthree"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->EditMode());
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("one\r\nthree\r\n"));
    EXPECT_EQ(grid->row(), 2);
}

// The validation may change the value: the cell keeps the changed value, not the memo's lines as
// they were typed, whether the memo was open or closed.
TEST_F(MemoDropDownKeysTest, TheCellKeepsTheValueTheValidationChanged)
{
    int validations = 0;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) {
        ++validations;
        value = value.toUpper();
    };
    const struct {
        bool open;
        Qt::Key key;
    } cases[] = {{true, Qt::Key_Up}, {true, Qt::Key_Return}, {false, Qt::Key_Down}, {false, Qt::Key_Return}};
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (c.open ? " in the open memo" : " in the closed memo"));
        validations = 0;
        TGridMemoDropDown* memo = nullptr;
        if (c.open) {
            memo = openAndType(1, row);
        } else {
            grid->SetCells(1, row, QStringLiteral("one\r\n"));
            grid->MoveToCell(1, row);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_F2);
            memo = grid->MemoDropDown();
            ASSERT_TRUE(memo->isVisible());
            QTest::keyClick(memo, Qt::Key_End);
            QTest::keyClicks(memo, QStringLiteral("two"));
        }
        QTest::keyClick(memo, c.key);
        QCoreApplication::processEvents();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(validations, 1);
        EXPECT_EQ(grid->Cells(1, row), QStringLiteral("ONE\r\nTWO\r\n"));
        row += 2;
    }
}
