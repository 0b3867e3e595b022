// The combo editor of the list and edit-combo cells as the keys and the mouse reach it: the
// characters of the keys it takes (Enter, Escape, Tab) still reach OnKeyPress and OnReturnKey;
// where the caret stands when it opens.
#include "ColumnGridFixture.h"
#include "controls/grid/edit/GridEdit.h"

#include <QCursor>
#include <QLineEdit>
#include <QWheelEvent>
#include <stdexcept>

namespace gridtest {
namespace {

class ComboEditorTest : public ColumnGridTest {
protected:
    void TearDown() override
    {
        grid->OnKeyPress = nullptr;
        grid->EditCombo()->OnReturnKey = nullptr;
    }
    QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : grid; }
};

TEST_F(ComboEditorTest, TheKeysItTakesAreStillTypedToOnKeyPressAndOnReturnKey)
{
    TGridCombo* combo = grid->EditCombo();
    struct Heard {
        QObject* sender;
        int ch;
    };
    std::vector<Heard> heard;
    bool cancelEnter = false;
    grid->OnKeyPress = [&](QObject* sender, QChar& k) {
        heard.push_back({sender, k.unicode()});
        if (cancelEnter && k.unicode() == 13)
            k = QChar();
    };
    int returns = 0;
    combo->OnReturnKey = [&](QObject* sender) {
        EXPECT_EQ(sender, combo);
        ++returns;
    };
    const struct {
        const char* name;
        int col;
        Qt::Key key;
        bool cancel;
        int ch;
        int returns;
    } cases[] = {
        {"Enter in an edit combo", cEdit, Qt::Key_Return, false, 13, 1},
        {"Enter in a pick list", cList, Qt::Key_Return, false, 13, 1},
        {"Enter cleared by OnKeyPress", cEdit, Qt::Key_Return, true, 13, 0},
        {"Escape", cEdit, Qt::Key_Escape, false, 27, 0},
        {"Escape in a pick list", cList, Qt::Key_Escape, false, 27, 0},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        returns = 0;
        cancelEnter = c.cancel;
        grid->SetCells(cList, row, QStringLiteral("Beta"));
        grid->SetCells(cEdit, row, QStringLiteral("ONE"));
        goTo(c.col, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(combo->isVisible());
        heard.clear();
        key(c.key);
        EXPECT_FALSE(combo->isVisible()) << "the key ended the edit";
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].sender, combo) << "the combo, not the grid, is the sender";
        EXPECT_EQ(heard[0].ch, c.ch);
        EXPECT_EQ(returns, c.returns);
        row = row % 8 + 1;
    }
}

TEST_F(ComboEditorTest, AnEditComboOpensWithItsTextChosenOrTheCaretAfterIt)
{
    TGridCombo* combo = grid->EditCombo();
    for (bool selectAll : {true, false}) {
        SCOPED_TRACE(selectAll ? "EditSelectAll" : "no EditSelectAll");
        grid->Navigation.EditSelectAll = selectAll;
        const int row = selectAll ? 2 : 3;
        grid->SetCells(cEdit, row, QStringLiteral("ONE"));
        goTo(cEdit, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(combo->isVisible());
        QLineEdit* edit = combo->lineEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectedText(), selectAll ? QStringLiteral("ONE") : QString());
        EXPECT_EQ(edit->cursorPosition(), 3);
        key(Qt::Key_Escape);
        // A character typed on the cell opens the editor with it.
        goTo(cEdit, row);
        type(QStringLiteral("x"));
        key(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(cEdit, row), selectAll ? QStringLiteral("x") : QStringLiteral("ONEx"));
    }
    grid->Navigation.EditSelectAll = true;
}

TEST_F(ComboEditorTest, APressThatOpensAnEditComboPutsTheCaretUnderThePointer)
{
    TGridCombo* combo = grid->EditCombo();
    grid->MouseActions.CaretPositioning = true;
    grid->MouseActions.DirectEdit = true;
    grid->SetCells(cEdit, 4, QStringLiteral("ONETWOTHREE"));
    const platform::Rect r = grid->CellRect(cEdit, 4);
    // Just right of the first character.
    const QPoint at(r.left + 4 + QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("O")), (r.top + r.bottom) / 2);
    const QPoint oldPos = QCursor::pos();
    QCursor::setPos(grid->viewport()->mapToGlobal(at));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    QCursor::setPos(oldPos);
    ASSERT_TRUE(combo->isVisible());
    QLineEdit* edit = combo->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), QString()) << "nothing chosen";
    EXPECT_GT(edit->cursorPosition(), 0);
    EXPECT_LT(edit->cursorPosition(), 4) << "the caret stands where the pointer is, not at the end";
    key(Qt::Key_Escape);
    grid->MouseActions.DirectEdit = false;
    grid->MouseActions.CaretPositioning = false;
}

TEST_F(ComboEditorTest, AltDownOpensTheListAlsoWhenTheArrowsMoveTheGrid)
{
    TGridCombo* combo = grid->EditCombo();
    grid->Navigation.ComboGetUpDown = false;
    grid->SetCells(cList, 2, QStringLiteral("Beta"));
    goTo(cList, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(combo->isVisible());
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown()) << "the list is open";
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(grid->row(), 2) << "the grid stays on the cell";
    combo->hidePopup();
    key(Qt::Key_Escape);
    grid->Navigation.ComboGetUpDown = true;
}

// Left and Right in the open list of either combo take the item under the list's cursor, close
// the list and the editor, and go on to the grid, which moves the current cell.
TEST_F(ComboEditorTest, LeftAndRightInTheOpenListTakeTheItemAndMoveTheGrid)
{
    TGridCombo* combo = grid->EditCombo();
    const struct {
        const char* name;
        int col;
        Qt::Key key;
        const char* taken;
        int colAfter;
    } cases[] = {
        {"edit combo, Right", cEdit, Qt::Key_Right, "TWO", cEdit + 1},
        {"edit combo, Left", cEdit, Qt::Key_Left, "TWO", cEdit - 1},
        {"pick list, Right", cList, Qt::Key_Right, "Beta", cList + 1},
        {"pick list, Left", cList, Qt::Key_Left, "Beta", cList - 1},
    };
    int row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCells(cList, row, QStringLiteral("Alpha"));
        grid->SetCells(cEdit, row, QStringLiteral("ONE"));
        goTo(c.col, row);
        key(Qt::Key_F2);
        ASSERT_TRUE(combo->isVisible());
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(combo->DroppedDown());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), c.key);
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->DroppedDown());
        EXPECT_FALSE(combo->isVisible()) << "the key ended the edit";
        EXPECT_EQ(grid->Cells(c.col, row), QString::fromLatin1(c.taken));
        EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(c.colAfter, row)) << "the grid took the key";
        ++row;
    }
}

TEST_F(ComboEditorTest, TheWheelStepsTheItemsButATiltSidewaysDoesNot)
{
    TGridCombo* combo = grid->EditCombo();
    int changes = 0;
    grid->OnComboChange = [&](TExtStringGridEdit*, int, int, int, const QString&) { ++changes; };
    grid->SetCells(cList, 2, QStringLiteral("Beta"));
    goTo(cList, 2);
    key(Qt::Key_F2);
    ASSERT_EQ(combo->ItemIndex(), 1);
    auto wheel = [&](QPoint angle) {
        const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
        QWheelEvent e(at, combo->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(combo, &e);
    };
    wheel(QPoint(120, 0));
    EXPECT_EQ(combo->ItemIndex(), 1) << "sideways";
    EXPECT_EQ(changes, 0);
    wheel(QPoint(0, -120));
    EXPECT_EQ(combo->ItemIndex(), 2) << "towards the user: the next item";
    EXPECT_EQ(changes, 1);
    key(Qt::Key_Escape);
    grid->OnComboChange = nullptr;
}

// OnEditChange names the grid's current column, as every other editor does, whether the combo's
// text changed by typing or by the wheel; a hidden column left of it tells the two apart.
TEST_F(ComboEditorTest, TypingAndTheWheelReportTheSameColumnBesideAHiddenOne)
{
    grid->HideColumn(cText);
    std::vector<int> cols;
    grid->OnEditChange = [&](TExtStringGridEdit*, int col, int, const QString&) { cols.push_back(col); };
    const int shown = grid->DisplColIndex(cEdit);
    ASSERT_EQ(shown, cEdit - 1);
    goTo(shown, 2);
    key(Qt::Key_F2);
    TGridCombo* combo = grid->EditCombo();
    ASSERT_TRUE(combo->isVisible());
    type(QStringLiteral("T"));
    ASSERT_FALSE(cols.empty()) << "typing";
    const QPointF at(combo->width() / 2.0, combo->height() / 2.0);
    QWheelEvent e(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo, &e);
    ASSERT_GE(cols.size(), 2u) << "the wheel";
    for (int c : cols)
        EXPECT_EQ(c, shown);
    key(Qt::Key_Escape);
    grid->OnEditChange = nullptr;
}

// A handler that throws while an editor hands its ending key to the grid (here the new row of
// Down on the last data row; an editor link ends the same way) leaves the grid entered as
// before: coming back to it from another control raises OnEnter again.
TEST_F(ComboEditorTest, AThrowingHandlerWhileTheEditorEndsLeavesTheGridEnteredAsBefore)
{
    QLineEdit other(&window);
    other.setGeometry(0, 385, 100, 14);
    other.show();
    grid->Navigation.AppendOnArrowDown = true;
    grid->OnAutoAddRow = [](TExtStringGrid*, int) { throw std::runtime_error("no new row"); };
    int entered = 0;
    grid->onEnter = [&](platform::TStringGrid*) { ++entered; };
    goTo(cEdit, grid->RowCount() - 1);
    type("O");
    ASSERT_TRUE(grid->EditMode());
    EXPECT_THROW(grid->DoneInplaceEdit(platform::VK_DOWN, {}), std::runtime_error);
    grid->OnAutoAddRow = nullptr;
    QTest::mouseClick(&other, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &other);
    entered = 0;
    click(cText, 2);
    EXPECT_EQ(entered, 1);
    grid->onEnter = nullptr;
}

// A list dropped down as the editor opens: Return takes what the user chose (with the key that
// opened the editor or in the list), never the item the list put its cursor on by itself.
TEST_F(ComboEditorTest, ReturnInAListDroppedAsItOpensTakesOnlyWhatTheUserChose)
{
    grid->MouseActions.DirectComboDrop = true;
    struct Case {
        int col;
        const char* typed; // the key that opens the editor; none: F2
        std::vector<Qt::Key> inList;
        const char* after;
    };
    const Case cases[] = {
        {cList, nullptr, {}, "custom"},
        {cEdit, nullptr, {}, "custom"},
        {cList, "b", {}, "Beta"},
        {cList, "b", {Qt::Key_Down}, "Gamma"},
        {cList, nullptr, {Qt::Key_Down}, "Alpha"},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.col << " row " << row);
        grid->SetCells(c.col, row, QStringLiteral("custom"));
        goTo(c.col, row);
        if (c.typed)
            type(QString::fromLatin1(c.typed));
        else
            key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditCombo()->DroppedDown());
        for (Qt::Key k : c.inList)
            key(k);
        key(Qt::Key_Return);
        if (grid->EditMode())
            key(Qt::Key_Return);
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(grid->Cells(c.col, row), QString::fromLatin1(c.after));
        ++row;
    }
}

} // namespace
} // namespace gridtest
