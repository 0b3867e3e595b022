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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace controls::grid;

namespace {

class MemoDropDownKeysTest : public gridtest::InputGridTest {
protected:
    void SetUp() override { ShowGrid(5, 8, edMemoDropDown); }
    void TearDown() override { grid->OnCellValidate = nullptr; }

    // A key pressed and characters typed as the window system hands them on: to the widget with
    // the focus (with a popup open, to the popup's focused widget).
    void userKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(window.windowHandle(), key, mods);
        QCoreApplication::processEvents();
    }
    void userType(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(window.windowHandle(), c.toLatin1());
    }

    // The memo editor on a cell, its memo opened with F4 and "two" typed on a line of its own;
    // then a click on the popup's frame, which takes the focus from the memo: the keys pressed
    // next reach the editor (in the memo, arrows and pages are the memo's own).
    TGridMemoDropDown* openAndType(int col, int row)
    {
        grid->SetCells(grid->RealColIndex(col), row, QStringLiteral("one\r\n"));
        grid->MoveToCell(col, row);
        EXPECT_TRUE(grid->hasFocus());
        userKey(Qt::Key_F2);
        TGridMemoDropDown* memo = grid->MemoDropDown();
        EXPECT_TRUE(memo->isVisible());
        userKey(Qt::Key_F4);
        EXPECT_TRUE(memo->DroppedDown());
        EXPECT_TRUE(memo->Memo()->hasFocus());
        userKey(Qt::Key_End, Qt::ControlModifier);
        userKey(Qt::Key_Return);
        userType(QStringLiteral("two"));
        EXPECT_EQ(memo->Memo()->toPlainText(), QStringLiteral("one\ntwo"));
        clickPopupFrame(memo);
        return memo;
    }

    // A click on the open popup's frame, outside the memo it holds: the popup takes the focus.
    static void clickPopupFrame(TGridMemoDropDown* memo)
    {
        QWidget* form = memo->DropDownForm();
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(form->width() / 2, 0));
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo->DroppedDown());
        EXPECT_EQ(QApplication::focusWidget(), form);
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
            userKey(c.key);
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
    userKey(Qt::Key_Up);
    EXPECT_TRUE(grid->EditMode());
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(grid->row(), 2);
    // The memo again: its second line typed anew, then the frame clicked and Up pressed.
    ASSERT_TRUE(memo->DroppedDown());
    QPlainTextEdit* lines = memo->Memo();
    const QPoint second = lines->cursorRect(QTextCursor(lines->document()->lastBlock())).center();
    QWidget* form = memo->DropDownForm();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, lines->viewport()->mapTo(form, second));
    EXPECT_TRUE(lines->hasFocus());
    userKey(Qt::Key_End);
    userKey(Qt::Key_Home, Qt::ShiftModifier);
    userType(QStringLiteral("three"));
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("one\nthree"));
    clickPopupFrame(memo);
    userKey(Qt::Key_Up);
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
            ASSERT_TRUE(grid->hasFocus());
            userKey(Qt::Key_F2);
            memo = grid->MemoDropDown();
            ASSERT_TRUE(memo->isVisible());
            userKey(Qt::Key_End);
            userType(QStringLiteral("two"));
        }
        userKey(c.key);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(validations, 1);
        EXPECT_EQ(grid->Cells(1, row), QStringLiteral("ONE\r\nTWO\r\n"));
        row += 2;
    }
}
