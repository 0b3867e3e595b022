#include "ColumnGridFixture.h"
#include "controls/grid/util/ExtUtil.h"
#include "support/FakeProcess.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace gridtest {
namespace {

QWidget* focused() { return QApplication::focusWidget(); }

TEST_F(ColumnGridTest, EditableCellSwitchesEditingOnAndReadOnlyOff)
{
    goTo(cText, 2);
    EXPECT_TRUE(grid->options().testFlag(platform::goEditing));
    goTo(cReadOnly, 2);
    EXPECT_FALSE(grid->options().testFlag(platform::goEditing));
    goTo(cCheck, 2);
    EXPECT_TRUE(grid->options().testFlag(platform::goEditing));
    goTo(cNumber + 1, 3);
    EXPECT_TRUE(grid->options().testFlag(platform::goEditing));
}

// EditCell takes the focus, makes the cell of a real row current and opens its editor; a
// cell whose click goes to a control becomes current without an editor.
TEST_F(ColumnGridTest, EditCellOpensTheEditorOfARealRowsCell)
{
    grid->SetCells(cText, 5, QStringLiteral("five"));
    grid->HideRow(2);
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.setFocus();
    QCoreApplication::processEvents();
    grid->EditCell(cText, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->Col(), cText);
    EXPECT_EQ(grid->Row(), 4); // real row 5 behind the hidden row 2
    ASSERT_TRUE(grid->EditMode());
    ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
    EXPECT_EQ(grid->NormalEdit()->text(), QStringLiteral("five"));
    EXPECT_TRUE(focused() == grid || grid->isAncestorOf(focused())) << focused();
    grid->HideInplaceEdit();
    grid->EditCell(cCheck, 6);
    EXPECT_EQ(grid->Col(), cCheck);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_FALSE(grid->EditMode());
    grid->UnHideRow(2);
}

TEST_F(ColumnGridTest, TypingAndEnterStoreTheTextThenTheEventsComeInOrder)
{
    QStringList events;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int col, int row, QString& value, bool&) {
        events << QStringLiteral("validate %1,%2 %3").arg(col).arg(row).arg(value);
    };
    grid->OnEditingDone = [&](TExtStringGrid*) { events << "editingDone"; };
    grid->OnEditCellDone = [&](TExtStringGridEdit*, int col, int row) {
        events << QStringLiteral("editCellDone %1,%2").arg(col).arg(row);
    };
    goTo(cText, 2);
    type("abc");
    ASSERT_NE(grid->NormalEdit(), nullptr);
    EXPECT_TRUE(grid->NormalEdit()->isVisible());
    EXPECT_EQ(grid->NormalEdit()->text(), "abc");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 2), "abc");
    EXPECT_FALSE(grid->NormalEdit()->isVisible());
    // The end-of-edit event is handled once the event loop runs.
    EXPECT_EQ(events, (QStringList{"validate 1,2 abc", "editingDone"}));
    QCoreApplication::sendPostedEvents(grid);
    EXPECT_EQ(events, (QStringList{"validate 1,2 abc", "editingDone", "editCellDone 1,2"}));
    EXPECT_EQ(grid->col(), cText); // without AdvanceOnEnter the cell stays
    EXPECT_EQ(grid->row(), 2);
}

// A line break typed with Ctrl+Enter is CR LF, as the program's own texts are: in an empty, a
// plain and a multi-line cell, the cell then holds the text the program would set, counts its
// lines and sizes its row as that text does.
TEST_F(ColumnGridTest, ALineBreakTypedIsTheProgramsOwnLineBreak)
{
    grid->Multilinecells = true;
    grid->SetWordWrap(false);
    for (const QString& before : {QString(), QStringLiteral("ab"), QStringLiteral("ab\r\ncd")}) {
        SCOPED_TRACE(before.toStdString());
        const QString expected = before + QStringLiteral("\r\nxy");
        grid->SetCells(cText, 2, before);
        grid->SetCells(cText, 3, expected); // set by the program
        goTo(cText, 2);
        QTest::keyClick(focused(), Qt::Key_F2);
        QTest::keyClick(focused(), Qt::Key_End);
        QTest::keyClick(focused(), Qt::Key_Return, Qt::ControlModifier);
        type("xy");
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(cText, 2), expected);
        EXPECT_EQ(CountLines(grid->Cells(cText, 2), true), CountLines(expected, true));
        grid->AutoSizeRow(2);
        grid->AutoSizeRow(3);
        EXPECT_EQ(grid->rowHeights(2), grid->rowHeights(3));
        EXPECT_GT(grid->rowHeights(2), grid->defaultRowHeight());
    }
}

// Right of a hidden column the shown column and the stored one differ: what is typed lands in
// the column shown, and the hidden column keeps its text, during the edit and after it.
TEST_F(ColumnGridTest, TypingRightOfAHiddenColumnFillsTheColumnShown)
{
    grid->Columns().Items(cEdit)->SetEditor(edNormal);
    grid->SetCells(cList, 2, "Beta");
    grid->HideColumn(cList);
    goTo(cList, 2); // the display column where cEdit now stands
    type("abc");
    EXPECT_EQ(grid->Cells(cList, 2), "Beta");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cEdit, 2), "abc");
    EXPECT_EQ(grid->Cells(cList, 2), "Beta");
    // Ended by a click on another cell.
    goTo(cList, 3);
    type("xyz");
    click(cText, 5);
    EXPECT_EQ(grid->Cells(cEdit, 3), "xyz");
    EXPECT_EQ(grid->Cells(cList, 3), QString());
}

// Behind a hidden column the display and real indexes part: what is typed, or picked from a
// list, goes to the cell shown under the editor and to no other.
TEST_F(ColumnGridTest, TypingAndPickingBehindAHiddenColumnFillTheShownCellOnly)
{
    grid->Columns().Items(cEdit)->SetEditor(edNormal);
    grid->HideColumn(cText);
    click(cEdit - 1, 3); // shown one column to the left
    type("free");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cEdit, 3), "free");
    EXPECT_EQ(grid->Cells(cList, 3), QString());
    click(cList - 1, 4);
    key(Qt::Key_F2); // the list opens on no item: Down takes the first, then the next ones
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 4), "Gamma");
    EXPECT_EQ(grid->Cells(cText, 4), QString());
    for (int c = cText; c <= cCheck; ++c)
        EXPECT_EQ(grid->Cells(c, 2), QString()) << c;
}

TEST_F(ColumnGridTest, ComboEndedByAClickElsewhereReportsDoneValidateThenCellDone)
{
    QStringList events;
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { events << "validate " + value; };
    grid->OnEditingDone = [&](TExtStringGrid*) { events << "editingDone"; };
    grid->OnEditCellDone = [&](TExtStringGridEdit*, int, int) { events << "editCellDone"; };
    goTo(cList, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    grid->EditCombo()->SetItemIndex(1);
    click(cText, 5);
    EXPECT_FALSE(grid->EditCombo()->isVisible());
    EXPECT_EQ(grid->Cells(cList, 3), "Beta");
    QCoreApplication::sendPostedEvents(grid);
    EXPECT_EQ(events, (QStringList{"editingDone", "validate Beta", "editCellDone"}));
}

TEST_F(ColumnGridTest, ListOpenedAfterAnEditableComboStaysOpenAndTakesTheClickedItem)
{
    // The editor is shared: an editable combo before a pick list leaves a line edit behind
    // that is deleted later, while the pick list has the focus.
    goTo(cEdit, 1);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isEditable());
    key(Qt::Key_Escape);
    goTo(cList, 2);
    key(Qt::Key_F2);
    TGridCombo* combo = grid->EditCombo();
    ASSERT_FALSE(combo->isEditable());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(combo->isVisible());

    combo->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(combo->view()->isVisible());
    EXPECT_TRUE(combo->isVisible()) << "the list took the focus from its own editor";
    QAbstractItemView* list = combo->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(1, 0)).center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->Text(), "Beta");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 2), "Beta");
}

TEST_F(ColumnGridTest, RefusedValueRestoresTheTextReopensTheEditorAndLeavesTheRow)
{
    grid->SetCells(cText, 4, "old");
    grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
        if (value == "bad")
            valid = false;
    };
    goTo(cText, 4);
    key(Qt::Key_F2);
    grid->NormalEdit()->setText("bad");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 4), "old");
    EXPECT_TRUE(grid->NormalEdit()->isVisible());
    EXPECT_FALSE(grid->RowModified(4));
    EXPECT_FALSE(grid->GridModified());
    grid->NormalEdit()->setText("good");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 4), "good");
    EXPECT_TRUE(grid->RowModified(4));
}

// A check handler that makes another cell current (the application jumps to a total, say): the
// row marked modified is the one edited, counted with the rows hidden above it, and no other.
TEST_F(ColumnGridTest, AValueTakenMarksItsOwnRowModifiedWhereverTheHandlerMovedTo)
{
    const struct {
        const char* name;
        int hiddenRow; // real row hidden before the edit, -1 for none
        int movedTo;   // shown row the handler makes current
    } cases[] = {
        {"moved up", -1, 1},
        {"moved down", -1, 7},
        {"moved up past a hidden row", 2, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_GT(grid->FixedCols(), 0);
        ASSERT_EQ(grid->ModifiedRowCount(), 0);
        if (k.hiddenRow >= 0)
            grid->HideRow(k.hiddenRow);
        const int editedReal = grid->RealRowIndex(4);
        grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString&, bool&) { grid->MoveToCell(cText, k.movedTo); };
        goTo(cText, 4);
        type("new");
        key(Qt::Key_Return);
        EXPECT_EQ(grid->AllCells(cText, editedReal), "new");
        EXPECT_EQ(grid->row(), k.movedTo);
        EXPECT_TRUE(grid->RowModified(editedReal));
        EXPECT_EQ(grid->ModifiedRowCount(), 1);
        grid->OnCellValidate = nullptr;
        for (int r = 0; r < grid->TotalRowCount(); ++r)
            grid->SetRowModified(r, false);
        grid->SetCells(cText, 4, QString());
        if (k.hiddenRow >= 0)
            grid->UnHideRow(k.hiddenRow);
    }
}

// Enter on a value the application refuses checks it once: the correction the application made
// is what the cell holds and the reopened editor shows, and Enter on it checks that text once.
TEST_F(ColumnGridTest, ARefusedValueIsCheckedOnceAndKeepsTheCorrection)
{
    for (bool advance : {false, true}) {
        SCOPED_TRACE(advance ? "AdvanceOnEnter" : "no advance");
        grid->Navigation.AdvanceOnEnter = advance;
        grid->SetCells(cText, 4, "old");
        QStringList validated;
        grid->OnCellValidate = [&](TExtStringGridEdit*, int col, int row, QString& value, bool& valid) {
            validated << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(value);
            if (value == "new") {
                value = "FIX";
                valid = false;
            }
        };
        goTo(cText, 4);
        type("new");
        key(Qt::Key_Return);
        EXPECT_EQ(validated, QStringList{"1,4 new"});
        EXPECT_EQ(grid->Cells(cText, 4), "FIX");
        ASSERT_TRUE(grid->NormalEdit()->isVisible());
        EXPECT_EQ(grid->NormalEdit()->text(), "FIX");
        EXPECT_EQ(grid->row(), 4);
        EXPECT_EQ(grid->col(), cText);
        // The correction taken with Enter is checked against the text from before the edit.
        key(Qt::Key_Return);
        EXPECT_EQ(validated, (QStringList{"1,4 new", "1,4 FIX"}));
        EXPECT_EQ(grid->Cells(cText, 4), "FIX");
        EXPECT_FALSE(grid->NormalEdit()->isVisible());
        grid->OnCellValidate = nullptr;
    }
    grid->Navigation.AdvanceOnEnter = false;
}

// A move that OnRowChanging refuses does not happen, and nothing reports a row change for it:
// not the refused move, and not the row that stayed when an edit starts there. A move that
// happens is reported from the row left.
TEST_F(ColumnGridTest, AMoveRefusedByOnRowChangingReportsNoRowChange)
{
    QStringList changed;
    grid->OnRowChanged = [&](TExtStringGrid*, int oldRow, int newRow) {
        changed << QStringLiteral("%1>%2").arg(oldRow).arg(newRow);
    };
    goTo(cText, 4);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(changed.last().endsWith(">4"));
    changed.clear();
    grid->OnRowChanging = [](TExtStringGridEdit*, int, int newRow, bool& allow) { allow = newRow != 6; };
    click(cText, 6);
    grid->MoveToCell(cText, 6);
    EXPECT_EQ(grid->row(), 4);
    type("ab");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 4), "ab");
    click(cText, 4);
    key(Qt::Key_F2);
    key(Qt::Key_Escape);
    EXPECT_EQ(changed, QStringList());
    key(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 5);
    EXPECT_EQ(changed, QStringList{"4>5"});
    grid->OnRowChanging = nullptr;
    grid->OnRowChanged = nullptr;
}

TEST_F(ColumnGridTest, EscapeRestoresTheTextOfTheCell)
{
    grid->SetCells(cText, 3, "keep");
    goTo(cText, 3);
    type("x");
    type("yz");
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(cText, 3), "keep");
    EXPECT_FALSE(grid->NormalEdit()->isVisible());
}

// With the focus helper on, an edit that opens puts the soft frame around its cell: 4 pixels
// out on every side, light blue, of opacity 230, open in the middle; it follows the window when
// the window moves and goes when the value is taken. Without the helper there is no frame.
TEST_F(ColumnGridTest, TheFocusHelperFramesTheEditedCellUntilTheValueIsTaken)
{
    auto frameAround = [this](int col, int row) {
        const platform::Rect r = grid->CellRect(col, row);
        return QRect(grid->viewport()->mapToGlobal(QPoint(r.left, r.top)) - QPoint(4, 4),
                     QSize(r.width() + 9, r.height() + 9));
    };
    goTo(cText, 2);
    type("a");
    ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
    EXPECT_TRUE(!grid->FocusWindow() || !grid->FocusWindow()->isVisible()) << "the helper is off";
    key(Qt::Key_Return);

    grid->FocusHelper.Enabled = true;
    goTo(cText, 3);
    type("b");
    TGridFocusWindow* frame = grid->FocusWindow();
    ASSERT_TRUE(frame && frame->isVisible());
    EXPECT_EQ(frame->geometry(), frameAround(cText, 3));
    EXPECT_NEAR(frame->windowOpacity(), 230 / 255.0, 0.005);
    EXPECT_EQ(GridUnitState().HookedGrid.data(), grid);
    const platform::Rect r = grid->CellRect(cText, 3);
    EXPECT_FALSE(frame->mask().contains(QPoint(4 + r.width() / 2, 4 + r.height() / 2))) << "the cell stays clear";
    EXPECT_TRUE(frame->mask().contains(QPoint(2, 2 + r.height() / 2)));
    // The ring of the picture: light blue ($FDD397) under a blurred alpha.
    const QRgb ring = frame->Picture().scanLine(2 + r.height() / 2)[2];
    EXPECT_GT(qAlpha(ring), 0);
    EXPECT_GT(qBlue(ring), qRed(ring));
    EXPECT_GT(qGreen(ring), qRed(ring));

    window.move(window.pos() + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), frameAround(cText, 3)) << "the frame follows the window";

    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 3), QStringLiteral("b"));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(GridUnitState().HookedGrid.data(), nullptr);
    // An edit given up with Escape takes its frame along.
    goTo(cText, 4);
    type("c");
    ASSERT_TRUE(frame->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid->NormalEdit()->isVisible());
    EXPECT_FALSE(frame->isVisible());
    // A window hidden in the middle of an edit leaves no frame on the screen.
    goTo(cText, 5);
    type("d");
    ASSERT_TRUE(frame->isVisible());
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(GridUnitState().HookedGrid.data(), nullptr);
}

TEST_F(ColumnGridTest, ACopiedCellPastedIntoANumericCellLosesItsLineBreak)
{
    grid->Columns().Items(cText)->SetEditor(edNumeric);
    QGuiApplication::clipboard()->setText(QStringLiteral("12\r\n"));
    goTo(cText, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->NormalEdit()->isVisible());
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid->NormalEdit()->text(), "12");
    // Two lines are no number: the editor keeps what it had.
    QGuiApplication::clipboard()->setText(QStringLiteral("3\r\n4"));
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid->NormalEdit()->text(), "12");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 2), "12");
}

// Ctrl+V, Ctrl+C and Ctrl+X reach the clipboard steps of the text editor in every kind: what a
// paste brings is checked as the kind's value (a line break ending a copied cell dropped), and
// what is there is copied and cut.
TEST_F(ColumnGridTest, TheClipboardKeysWorkInEveryTextKind)
{
    struct Case {
        TEditorType kind;
        const char* clip;
        const char* pasted; // what the editor holds after Ctrl+V
    };
    const Case cases[] = {
        {edNormal, "12\r\n", "12"},
        {edNumeric, "12\r\n", "12"},
        {edNumeric, "3\r\n4", ""},
        {edPositiveNumeric, "12", "12"},
        {edPositiveNumeric, "-5", ""},
        {edFloat, "1.5", "1.5"},
        {edPositiveFloat, "2.5\r\n", "2.5"},
        {edValidChars, "21", "21"},
        {edValidChars, "13", ""},
        {edUpperCase, "ab", "AB"},
    };
    grid->ValidChars = QStringLiteral("12");
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(int(c.kind)) + " clip " + c.clip);
        grid->Columns().Items(cText)->SetEditor(c.kind);
        grid->SetCells(cText, 2, QString());
        clipboard->setText(QString::fromLatin1(c.clip));
        goTo(cText, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->NormalEdit()->isVisible());
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(grid->NormalEdit()->text(), QString::fromLatin1(c.pasted));
        if (*c.pasted) {
            clipboard->clear();
            key(Qt::Key_A, Qt::ControlModifier);
            key(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), QString::fromLatin1(c.pasted));
            clipboard->clear();
            key(Qt::Key_X, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), QString::fromLatin1(c.pasted));
            EXPECT_EQ(grid->NormalEdit()->text(), QString());
        }
        key(Qt::Key_Escape);
        EXPECT_EQ(grid->Cells(cText, 2), QString());
    }
}

TEST_F(ColumnGridTest, OpeningAndClosingTheEditorKeepsTheCell)
{
    const QStringList texts{"<B>oiler</B>", "<b>x</b><br>y", "T<5 and T>2"};
    int row = 1;
    for (const QString& text : texts) {
        grid->SetCells(cText, row, text);
        goTo(cText, row);
        key(Qt::Key_F2);
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(cText, row), text);
        ++row;
    }
    // What the user types is kept as typed, "<" and ">" included.
    for (const QString& typed : {QStringLiteral("<B>oiler"), QStringLiteral("T<5 and T>2")}) {
        goTo(cText, row);
        type(typed);
        QTest::keyClick(focused(), Qt::Key_Return);
        EXPECT_EQ(grid->Cells(cText, row), typed);
        ++row;
    }
}

TEST_F(ColumnGridTest, APickListWritesOnlyAnItemTheUserChose)
{
    QStringList changes;
    grid->OnComboChange = [&](TExtStringGridEdit*, int col, int row, int index, const QString& text) {
        changes << QStringLiteral("%1,%2 %3 %4").arg(col).arg(row).arg(index).arg(text);
    };
    // A cell whose text is no item shows no item, and Escape leaves it as it was.
    for (const QString& before : {QStringLiteral("Zeta"), QString()}) {
        grid->SetCells(cList, 2, before);
        goTo(cList, 2);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditCombo()->isVisible());
        EXPECT_EQ(grid->EditCombo()->ItemIndex(), -1);
        key(Qt::Key_Escape);
        EXPECT_FALSE(grid->EditCombo()->isVisible());
        EXPECT_EQ(grid->Cells(cList, 2), before);
    }
    EXPECT_TRUE(changes.isEmpty());

    // A letter that starts no item chooses nothing: Enter writes nothing. (Each letter is a
    // search of its own here: the clock moves on past the search interval before it.)
    testing_support::FakeClock clock;
    auto search = [&](const QString& letter) {
        clock.advance(uint64_t(QApplication::keyboardInputInterval()) + 1);
        type(letter);
    };
    goTo(cList, 3);
    key(Qt::Key_F2);
    search("q");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 3), QString());
    // One that starts an item chooses it.
    goTo(cList, 3);
    key(Qt::Key_F2);
    search("g");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 3), QStringLiteral("Gamma"));

    // A cell that holds an item shows it, and Escape keeps it after another was picked.
    goTo(cList, 3);
    key(Qt::Key_F2);
    EXPECT_EQ(grid->EditCombo()->ItemIndex(), 2);
    search("a");
    EXPECT_EQ(grid->EditCombo()->ItemIndex(), 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(cList, 3), QStringLiteral("Gamma"));

    // A letter typed on the closed cell opens the list and searches it the same way.
    goTo(cList, 5);
    search("b");
    EXPECT_TRUE(grid->EditCombo()->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 5), QStringLiteral("Beta"));
    goTo(cList, 6);
    search("z");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 6), QString());
}

// With DirectComboClose the list's closing ends the edit. Closed without a choice it leaves a
// cell whose text is no item as it was and reports no change; an item picked with the keys is
// what the cell gets and what the one change reported names.
TEST_F(ColumnGridTest, DirectComboCloseWritesOnlyAChoiceAndReportsThePickedItem)
{
    grid->MouseActions.DirectComboClose = true;
    QStringList changes;
    grid->OnComboChange = [&](TExtStringGridEdit*, int col, int row, int index, const QString& text) {
        changes << QStringLiteral("%1,%2 %3 %4").arg(col).arg(row).arg(index).arg(text);
    };
    TGridCombo* combo = grid->EditCombo();
    for (const QString& before : {QStringLiteral("Delta"), QString()}) {
        grid->SetCells(cList, 2, before);
        ASSERT_TRUE(openList(cList, 2));
        combo->hidePopup();
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->isVisible()) << "the close ended the edit";
        EXPECT_EQ(grid->Cells(cList, 2), before);
    }
    EXPECT_EQ(changes, QStringList());

    // An item reached with Down and taken by a key that closes the list (Return, or Tab, Right
    // or Left, which go on as in the closed editor), or clicked.
    QAbstractItemView* list = combo->view();
    const struct {
        const char* how;
        std::function<void()> pick;
        const char* item;
    } picks[] = {
        {"Return", [&] { QTest::keyClick(list, Qt::Key_Down); QTest::keyClick(list, Qt::Key_Return); }, "1 Beta"},
        {"Tab", [&] { QTest::keyClick(list, Qt::Key_Down); QTest::keyClick(list, Qt::Key_Tab); }, "1 Beta"},
        {"Right", [&] { QTest::keyClick(list, Qt::Key_Down); QTest::keyClick(list, Qt::Key_Right); }, "1 Beta"},
        {"Left", [&] { QTest::keyClick(list, Qt::Key_Down); QTest::keyClick(list, Qt::Key_Left); }, "1 Beta"},
        {"click", [&] {
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               list->visualRect(list->model()->index(2, 0)).center());
         }, "2 Gamma"},
    };
    int row = 3;
    for (const auto& p : picks) {
        SCOPED_TRACE(p.how);
        changes.clear();
        grid->SetCells(cList, row, QStringLiteral("Alpha"));
        ASSERT_TRUE(openList(cList, row));
        p.pick();
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->isVisible()) << "the close ended the edit";
        const QString item = QString::fromLatin1(p.item);
        EXPECT_EQ(grid->Cells(cList, row), item.mid(2));
        EXPECT_EQ(changes, QStringList{QStringLiteral("2,%1 %2").arg(row).arg(item)}) << "the pick, reported once";
        ++row;
    }
}

TEST_F(ColumnGridTest, EscapeInAnEditableComboRestoresTheText)
{
    grid->SetCells(cEdit, 2, QStringLiteral("ONE"));
    goTo(cEdit, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    grid->EditCombo()->lineEdit()->selectAll();
    type("xyz");
    EXPECT_EQ(grid->EditCombo()->Text(), QStringLiteral("xyz"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditCombo()->isVisible());
    EXPECT_EQ(grid->Cells(cEdit, 2), QStringLiteral("ONE"));
}

// A list of numbers as the offset tables have: a digit typed on the closed cell chooses the first
// item it starts, and digits typed at once narrow it down, in the next cell too however soon
// after the last (the list is shared, and its search starts afresh in each cell). The focus
// leaving for a button (a table's OK) with the list opened on an empty cell and nothing chosen
// writes nothing.
TEST_F(ColumnGridTest, DigitsChooseNumberItemsAndFocusLeavingUnchosenWritesNothing)
{
    QStringList items{"None"};
    for (int i = 0; i < 60; ++i)
        items << QString::number(i);
    grid->Columns().Items(cList)->ComboItems().Clear();
    grid->Columns().Items(cList)->ComboItems().AddStrings(items);
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(5000);
    goTo(cList, 2);
    type("7");
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 2), QStringLiteral("7"));
    goTo(cList, 3);
    type("42");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cList, 3), QStringLiteral("42"));
    QApplication::setKeyboardInputInterval(interval);

    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setGeometry(0, 385, 60, 14);
    ok->show();
    goTo(cList, 4);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    EXPECT_EQ(grid->EditCombo()->ItemIndex(), -1);
    ok->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->EditCombo()->isVisible());
    EXPECT_EQ(grid->Cells(cList, 4), QString());
}

// Escape in the dropped list of either kind ends the edit at once, as in the closed editor: one
// Escape more is then the grid's (a table window closes on it).
TEST_F(ColumnGridTest, EscapeInAnOpenListClosesTheListAndTheEditorTogether)
{
    grid->SetCells(cList, 2, QStringLiteral("Beta"));
    grid->SetCells(cEdit, 2, QStringLiteral("ONE"));
    for (int col : {int(cList), int(cEdit)}) {
        SCOPED_TRACE(col);
        const QString before = grid->Cells(col, 2);
        ASSERT_TRUE(openList(col, 2));
        TGridCombo* combo = grid->EditCombo();
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_FALSE(combo->isVisible()) << "the editor stayed open after Escape in its list";
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->Cells(col, 2), before);
    }
}

// A narrow list column: the closed cell shows "2.0A (11 bit)" whole, and so does its editor, whose
// frame and drop button would leave less room inside the cell. A wide column keeps the editor
// inside the cell.
TEST_F(ColumnGridTest, AListEditorShowsTheTextTheClosedCellShowsWhole)
{
    TGridColumnItem* column = grid->Columns().Items(cList);
    column->ComboItems().Clear();
    column->ComboItems().AddStrings(QStringList{"2.0A (11 bit)", "2.0B (29 bit)"});
    grid->SetCells(cList, 2, QStringLiteral("2.0A (11 bit)"));
    const QFontMetrics metrics(grid->font());
    const int textWidth = metrics.horizontalAdvance(QStringLiteral("2.0B (29 bit)"));
    column->SetWidth(textWidth + 2 * grid->XYOffset.x() + 2);
    goTo(cList, 2);
    key(Qt::Key_F2);
    TGridCombo* combo = grid->EditCombo();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_GE(combo->TextRoom(), textWidth) << "the editor cuts a text its closed cell shows whole";
    EXPECT_EQ(combo->x(), grid->CellRect(cList, 2).left);
    key(Qt::Key_Escape);

    column->SetWidth(200);
    goTo(cList, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->width(), grid->CellRect(cList, 2).width() - 1);
    key(Qt::Key_Escape);
}

// The drop button shows at the right end of a list cell once its editor is open: a press there
// that opens the editor drops the list at once; a press elsewhere in the cell only opens it.
TEST_F(ColumnGridTest, APressWhereTheDropButtonShowsOpensTheListAtOnce)
{
    const platform::Rect cell = grid->CellRect(cList, 3);
    const int y = (cell.top + cell.bottom) / 2;
    goTo(cList, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left + 6, y));
    QCoreApplication::processEvents();
    TGridCombo* combo = grid->EditCombo();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_FALSE(combo->view()->isVisible());
    key(Qt::Key_Escape);
    ASSERT_FALSE(combo->isVisible());

    goTo(cList, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right - 6, y));
    QCoreApplication::processEvents();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_TRUE(combo->view()->isVisible()) << "the press on the drop button opened no list";
    combo->hidePopup();
}

TEST_F(ColumnGridTest, ComboEditKeepsFreeText)
{
    grid->SetCells(cEdit, 2, "free");
    goTo(cEdit, 2);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    EXPECT_EQ(grid->EditCombo()->Text(), "free");
    grid->EditCombo()->SetText("typed 5");
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cEdit, 2), "typed 5");
    EXPECT_FALSE(grid->EditCombo()->isVisible());
}

TEST_F(ColumnGridTest, UpDownWithoutComboUpdownMoveTheGridAndLeaveTheNextCell)
{
    grid->Navigation.ComboGetUpDown = false;
    grid->SetCells(cEdit, 3, "next");
    goTo(cEdit, 2);
    key(Qt::Key_F2);
    grid->EditCombo()->SetText("mine");
    key(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->Cells(cEdit, 2), "mine");
    EXPECT_EQ(grid->Cells(cEdit, 3), "next");
    EXPECT_FALSE(grid->EditCombo()->isVisible());
}

TEST_F(ColumnGridTest, ColumnEditLengthLimitsTheTextAndAdvancesAutomatically)
{
    grid->Columns().Items(cText)->EditLength = 3;
    goTo(cText, 2);
    type("abcd");
    EXPECT_EQ(grid->NormalEdit()->text(), "abc");
    key(Qt::Key_Escape);

    grid->Navigation.SetAdvanceAuto(true);
    goTo(cText, 3);
    type("xyz");
    EXPECT_EQ(grid->Cells(cText, 3), "xyz");
    EXPECT_EQ(grid->col(), cList); // the third character moved on
}

TEST_F(ColumnGridTest, EditLengthIsAFullIntegerLimit)
{
    // 65537 and 65539 are 1 and 3 when cut to 16 bits.
    grid->Columns().Items(cText)->EditLength = 65537;
    goTo(cText, 2);
    type("abcd");
    EXPECT_EQ(grid->NormalEdit()->text(), "abcd");
    key(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(cText, 2), "abcd");

    grid->Columns().Items(cText)->EditLength = 65539;
    grid->Navigation.SetAdvanceAuto(true);
    grid->Navigation.AdvanceOnEnter = true;
    goTo(cText, 4);
    type("xyz");
    EXPECT_EQ(grid->col(), cText) << "three characters are far from the limit";
    EXPECT_EQ(grid->NormalEdit()->text(), "xyz");
}

TEST_F(ColumnGridTest, HideCellEditWithNoEditWritesNothingAndRestoreCellCacheWritesTheCurrentCell)
{
    grid->SetCells(cList, 2, "Beta");
    goTo(cList, 2);
    grid->EditCombo()->SetText("Gamma");
    grid->HideCellEdit();
    EXPECT_EQ(grid->Cells(cList, 2), "Beta");

    grid->Columns().Items(cText)->SetFixed(false);
    grid->SetCells(cText, 5, "cached");
    goTo(cText, 5);
    key(Qt::Key_F2);
    grid->NormalEdit()->setText("changed");
    grid->RestoreCellCache();
    EXPECT_EQ(grid->Cells(cText, 5), "cached");
}

} // namespace
} // namespace gridtest

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridtest {
namespace {

// The table windows are dialogs with a default and a cancel button: an open editor takes
// Enter and Escape before them, a grid without an open editor leaves Escape to the dialog.
TEST(ColumnGridDialogTest, OpenEditorTakesEnterAndEscapeBeforeTheDialogButtons)
{
    QDialog dialog;
    dialog.resize(500, 300);
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new TExtColumnGrid(&dialog);
    layout->addWidget(grid);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    int okClicks = 0, rejects = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    QObject::connect(&dialog, &QDialog::rejected, [&] { ++rejects; });
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->Columns().Items(2)->SetEditor(edComboList);
    grid->Columns().Items(2)->ComboItems().AddStrings(QStringList{"Alpha", "Beta"});
    grid->SetCells(1, 2, "old");
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid->MoveToCell(1, 1);
    grid->setFocus();
    QCoreApplication::processEvents();
    auto press = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    };
    auto typeText = [](const QString& text) {
        for (QChar ch : text) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QCoreApplication::processEvents();
        }
    };

    typeText("abc");
    ASSERT_TRUE(grid->NormalEdit()->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), "abc");
    EXPECT_EQ(okClicks, 0);

    grid->MoveToCell(1, 2);
    grid->setFocus();
    typeText("xy");
    press(Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(1, 2), "old");
    EXPECT_EQ(rejects, 0);
    EXPECT_TRUE(dialog.isVisible());

    grid->MoveToCell(2, 1);
    grid->setFocus();
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    grid->EditCombo()->SetItemIndex(1);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(2, 1), "Beta");
    EXPECT_EQ(okClicks, 0);
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->EditCombo()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditCombo()->isVisible());
    EXPECT_EQ(rejects, 0);
    EXPECT_TRUE(dialog.isVisible());

    // No editor open: Escape is the dialog's.
    grid->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(rejects, 1);
}

} // namespace
} // namespace gridtest
