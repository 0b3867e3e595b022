// A move of the current cell that ends up refused must leave the current cell as editable as it
// was: the user types into it straight after.
#include "InputGridFixture.h"

#include <QTest>
#include <memory>

using namespace controls::grid;

namespace {

enum class Refusal { HandlerRefusesMove, ProgramMovesOntoHeader };

struct RefusalCase {
    const char* name;
    Refusal refusal;
    bool alwaysShowEditor;
};

class RowSelectMoveTest : public gridtest::InputGridTest {};
class RefusedMoveTest : public gridtest::InputGridTest, public ::testing::WithParamInterface<RefusalCase> {};

void TypeIntoGrid(TExtStringGridInput* grid, const QString& text)
{
    for (QChar ch : text) {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(w, ch.toLatin1());
    }
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    QTest::keyClick(w, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

TEST_P(RefusedMoveTest, TheCurrentCellStillTakesWhatTheUserTypes)
{
    const RefusalCase& c = GetParam();
    ShowGrid(4, 4, edNormal);
    if (c.alwaysShowEditor)
        grid->setOptions(grid->options() | platform::goAlwaysShowEditor);
    // The third column may not be edited: a move there switches editing off for it.
    grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& canEdit) {
        if (col == 2)
            canEdit = false;
    };
    grid->MoveToCell(1, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->col(), 1);
    ASSERT_EQ(grid->row(), 1);

    switch (c.refusal) {
    case Refusal::HandlerRefusesMove:
        grid->OnCellChanging = [](TExtStringGridEdit*, int, int, int, int newCol, bool& allow) {
            if (newCol == 2)
                allow = false;
        };
        QTest::keyClick(grid, Qt::Key_Right);
        break;
    case Refusal::ProgramMovesOntoHeader:
        grid->MoveToCell(2, 0);
        break;
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->col(), 1);
    ASSERT_EQ(grid->row(), 1);

    TypeIntoGrid(grid, QStringLiteral("x"));
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid->Cells(2, 1), QString());
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedMoveTest,
                         ::testing::Values(RefusalCase{"HandlerRefuses", Refusal::HandlerRefusesMove, false},
                                           RefusalCase{"HandlerRefusesAlwaysShown", Refusal::HandlerRefusesMove, true},
                                           RefusalCase{"OntoHeader", Refusal::ProgramMovesOntoHeader, false},
                                           RefusalCase{"OntoHeaderAlwaysShown", Refusal::ProgramMovesOntoHeader, true}),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// Rows selected whole: the options change with the target's editing only when the move happens.
// A refused move leaves the options, the current cell and the selection as they were; an allowed
// one switches editing for the row it lands on (and, with range select and edit, row select gives
// way to editing), and that row is not made current a second time on the way.
TEST_F(RowSelectMoveTest, OptionsFollowOnlyAMoveThatHappens)
{
    const struct {
        const char* name;
        bool editing;          // goEditing on from the start
        bool rangeSelectAndEdit;
        bool targetEditable;   // the row below the current one may be edited
        bool refused;
        bool rowSelectAfter, editingAfter;
    } cases[] = {
        {"range select and edit, refused", false, true, true, true, true, false},
        {"range select and edit, allowed", false, true, true, false, false, true},
        {"editing, onto a read-only row, refused", true, false, false, true, true, true},
        {"editing, onto a read-only row, allowed", true, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowGrid(5, 6, edNormal);
        platform::TGridOptions o = grid->options() | platform::goRowSelect;
        o.setFlag(platform::goEditing, c.editing);
        grid->setOptions(o);
        grid->MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
        const bool targetEditable = c.targetEditable;
        grid->OnCanEditCell = [targetEditable, editing = c.editing](TExtStringGrid*, int row, int, bool& canEdit) {
            canEdit = row == 3 ? targetEditable : editing;
        };
        grid->MoveToCell(1, 2);
        QCoreApplication::processEvents();
        const platform::TGridOptions before = grid->options();
        const platform::TGridRect selBefore = grid->Selection();
        ASSERT_TRUE(before.testFlag(platform::goRowSelect));
        ASSERT_EQ(before.testFlag(platform::goEditing), c.editing);
        int madeCurrent = 0;
        grid->onSelectCell = [&madeCurrent](platform::TStringGrid*, int, int, bool&) { ++madeCurrent; };
        if (c.refused)
            grid->OnCellChanging = [](TExtStringGridEdit*, int, int, int, int, bool& allow) { allow = false; };

        QTest::keyClick(grid, Qt::Key_Down);
        QCoreApplication::processEvents();

        EXPECT_EQ(grid->options().testFlag(platform::goRowSelect), c.rowSelectAfter);
        EXPECT_EQ(grid->options().testFlag(platform::goEditing), c.editingAfter);
        EXPECT_EQ(grid->options() & ~platform::TGridOptions(platform::goRowSelect | platform::goEditing),
                  before & ~platform::TGridOptions(platform::goRowSelect | platform::goEditing));
        EXPECT_EQ(grid->row(), c.refused ? 2 : 3);
        EXPECT_EQ(madeCurrent, c.refused ? 0 : 1);
        if (c.refused) {
            const platform::TGridRect sel = grid->Selection();
            EXPECT_EQ(QRect(sel.Left, sel.Top, sel.Right - sel.Left, sel.Bottom - sel.Top),
                      QRect(selBefore.Left, selBefore.Top, selBefore.Right - selBefore.Left, selBefore.Bottom - selBefore.Top));
        }
        delete grid;
        grid = nullptr;
    }
}

// A handler asked about the move that takes editing away and refuses the move: editing stays
// away, the refusal does not hand it back.
TEST_F(RowSelectMoveTest, AHandlerThatTakesEditingAwayKeepsItAway)
{
    ShowGrid(5, 6, edNormal);
    grid->OnCanEditCell = [](TExtStringGrid*, int, int col, bool& canEdit) {
        if (col == 2)
            canEdit = false;
    };
    grid->MoveToCell(1, 1);
    QCoreApplication::processEvents();
    grid->OnCellChanging = [](TExtStringGridEdit* g, int, int, int, int, bool& allow) {
        g->DisableEditing();
        allow = false;
    };
    QTest::keyClick(grid, Qt::Key_Right);
    QCoreApplication::processEvents();
    grid->OnCellChanging = nullptr;
    EXPECT_EQ(grid->col(), 1);
    EXPECT_FALSE(grid->options().testFlag(platform::goEditing));
    EXPECT_FALSE(grid->IsEditable(1, 1));
    QTest::keyClick(grid, Qt::Key_X);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->Cells(1, 1), QString());
}

// Rows selected whole and a range of them grown with Shift+Down: a step onto a row whose editing
// differs from the rows before it grows the range, and a refused step keeps it; where switching
// editing on the way made the row left current anew, which cut the range down to it.
TEST_F(RowSelectMoveTest, AGrownRangeOfRowsKeepsItsStartAcrossEditingChanges)
{
    const struct {
        const char* name;
        bool editing;        // goEditing on from the start
        bool lastEditable;   // row 4 may be edited (rows 1 to 3 as the option says)
        bool refused;
        int bottomAfter;
    } cases[] = {
        {"editing, onto a read-only row", true, false, false, 4},
        {"editing, onto a read-only row, refused", true, false, true, 3},
        {"editing off, onto an editable row", false, true, false, 4},
        {"editing off, onto an editable row, refused", false, true, true, 3},
        {"editing, onto an editable row", true, true, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowGrid(5, 7, edNormal);
        platform::TGridOptions o = grid->options() | platform::goRowSelect | platform::goRangeSelect;
        o.setFlag(platform::goEditing, c.editing);
        grid->setOptions(o);
        grid->OnCanEditCell = [lastEditable = c.lastEditable, editing = c.editing](TExtStringGrid*, int row, int, bool& canEdit) {
            canEdit = row == 4 ? lastEditable : editing;
        };
        grid->MoveToCell(1, 1);
        QCoreApplication::processEvents();
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->Selection().Top, 1);
        ASSERT_EQ(grid->Selection().Bottom, 3);
        if (c.refused)
            grid->OnRowChanging = [](TExtStringGridEdit*, int, int, bool& allow) { allow = false; };

        QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
        QCoreApplication::processEvents();

        EXPECT_EQ(grid->row(), c.bottomAfter);
        EXPECT_EQ(grid->Selection().Top, 1);
        EXPECT_EQ(grid->Selection().Bottom, c.bottomAfter);
        EXPECT_EQ(grid->options().testFlag(platform::goEditing), c.refused ? c.editing : c.lastEditable);
        delete grid;
        grid = nullptr;
    }
}

// Rows selected whole, editing held back for a current row that may not be edited: the program
// selects a range of rows ending on one that may, which gives editing back and keeps the range.
TEST_F(RowSelectMoveTest, AProgramsRangeOfRowsStaysWhenEditingComesBack)
{
    ShowGrid(5, 7, edNormal);
    grid->setOptions(grid->options() | platform::goRowSelect | platform::goRangeSelect);
    grid->OnCanEditCell = [](TExtStringGrid*, int row, int, bool& canEdit) { canEdit = row != 1; };
    grid->MoveToCell(1, 1);
    QCoreApplication::processEvents();
    ASSERT_FALSE(grid->options().testFlag(platform::goEditing));
    grid->setSelection(platform::TGridRect{1, 2, 4, 4});
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->options().testFlag(platform::goEditing));
    EXPECT_EQ(grid->row(), 4);
    EXPECT_EQ(grid->Selection().Top, 2);
    EXPECT_EQ(grid->Selection().Bottom, 4);
}

class RefusedRouteTest : public ::testing::Test {
protected:
    // A grid alone in a window of its own, shown, active and with the focus.
    void ShowGrid(int cols, int rows, TEditorType kind)
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 400);
        grid = new TExtStringGridInput(window.get());
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->DefaultEditor = kind;
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<QWidget> window;
    TExtStringGridInput* grid = nullptr;

    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    void typeText(const QString& text)
    {
        for (QChar ch : text) {
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            QTest::keyClick(w, ch.toLatin1());
        }
        QCoreApplication::processEvents();
    }
    void clickCell(int col, int row)
    {
        const platform::Rect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QCoreApplication::processEvents();
    }
};

// Every way the current cell is asked to move (FocusCell sets the selection, which asks no one),
// each refused: the current cell stays, as editable
// as it was, with an edit open in it or not, left to right and right to left. What is typed next
// goes into it when it may be edited, and nowhere when it may not; no other cell changes.
TEST_F(RefusedRouteTest, EveryRefusedRouteLeavesTheCurrentCellAsItWas)
{
    enum Route { Right, Left, Up, Down, TabKey, Enter, Home, End, PgUp, PgDn, Click, SetRow, SetCol, Move };
    const struct {
        const char* name;
        Route route;
    } routes[] = {
        {"Right", Right}, {"Left", Left}, {"Up", Up}, {"Down", Down}, {"Tab", TabKey}, {"Enter", Enter},
        {"Home", Home}, {"End", End}, {"PgUp", PgUp}, {"PgDn", PgDn}, {"click", Click}, {"Row :=", SetRow},
        {"Col :=", SetCol}, {"MoveToCell", Move},
    };
    for (const bool currentEditable : {true, false})
        for (const bool editorOpen : {false, true})
            for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft})
                for (const auto& r : routes) {
                    if (editorOpen && !currentEditable)
                        continue;
                    SCOPED_TRACE(testing::Message() << r.name << (currentEditable ? ", editable" : ", read-only")
                                                    << (editorOpen ? ", editor open" : "")
                                                    << (dir == Qt::RightToLeft ? ", right to left" : ""));
                    ShowGrid(7, 12, edNormal);
                    grid->setLayoutDirection(dir);
                    grid->setOptions(grid->options() | platform::goTabs);
                    grid->Navigation.AdvanceOnEnter = true;
                    // Either the current cell alone may be edited, or every cell but it.
                    grid->OnCanEditCell = [currentEditable](TExtStringGrid*, int row, int col, bool& canEdit) {
                        const bool current = col == 3 && row == 4;
                        if (current != currentEditable)
                            canEdit = false;
                    };
                    grid->MoveToCell(3, 4);
                    QCoreApplication::processEvents();
                    ASSERT_EQ(grid->col(), 3);
                    if (editorOpen) {
                        typeText("ab");
                        ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
                    }
                    grid->OnCellChanging = [](TExtStringGridEdit*, int, int, int, int, bool& allow) { allow = false; };
                    switch (r.route) {
                    case Right: press(Qt::Key_Right); break;
                    case Left: press(Qt::Key_Left); break;
                    case Up: press(Qt::Key_Up); break;
                    case Down: press(Qt::Key_Down); break;
                    case TabKey: press(Qt::Key_Tab); break;
                    case Enter: press(Qt::Key_Return); break;
                    case Home: press(Qt::Key_Home, Qt::ControlModifier); break;
                    case End: press(Qt::Key_End, Qt::ControlModifier); break;
                    case PgUp: press(Qt::Key_PageUp); break;
                    case PgDn: press(Qt::Key_PageDown); break;
                    case Click: clickCell(5, 6); break;
                    case SetRow: grid->SetRow(6); break;
                    case SetCol: grid->SetCol(5); break;
                    case Move: grid->MoveToCell(5, 6); break;
                    }
                    QCoreApplication::processEvents();
                    EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(3, 4));
                    grid->setFocus();
                    QCoreApplication::processEvents();
                    typeText("x");
                    press(Qt::Key_Return);
                    QString want;
                    if (currentEditable)
                        want = editorOpen && grid->Cells(3, 4) != QStringLiteral("x") ? QStringLiteral("abx") : QStringLiteral("x");
                    EXPECT_EQ(grid->Cells(3, 4), want);
                    for (int c = 0; c < grid->ColCount(); ++c)
                        for (int row = 0; row < grid->RowCount(); ++row)
                            if (c != 3 || row != 4) {
                                EXPECT_EQ(grid->Cells(c, row), QString()) << c << "," << row;
                            }
                    grid->OnCellChanging = nullptr;
                    window.reset();
                }
}

// A refused move never makes the current cell more editable than it was: a read-only cell, a grid
// that edits on double clicks only, one without editing, a check box cell and a cell the handler
// refuses keep their editing state, options included, and take nothing typed (a grid that edits
// on double clicks only lets a typed character, Tab's too, start editing: that is typing's).
TEST_F(RefusedRouteTest, ARefusedMoveMakesNoCellEditableThatWasNot)
{
    enum Kind { ReadOnlyCell, DoubleClickOnly, NoEditing, CheckBoxCell, HandlerRefuses };
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {
        {"read-only cell", ReadOnlyCell}, {"edit on double click only", DoubleClickOnly}, {"no editing", NoEditing},
        {"check box cell", CheckBoxCell}, {"handler refuses", HandlerRefuses},
    };
    for (const auto& k : kinds)
        for (const Qt::Key route : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Tab}) {
            const bool typingEdits = k.kind == DoubleClickOnly;
            if (typingEdits && route == Qt::Key_Tab)
                continue;
            SCOPED_TRACE(testing::Message() << k.name << ", key " << int(route));
            ShowGrid(7, 12, edNormal);
            grid->setOptions(grid->options() | platform::goTabs);
            switch (k.kind) {
            case ReadOnlyCell: grid->SetReadOnly(3, 4, true); break;
            case DoubleClickOnly: grid->MouseActions.SetEditOnDblClickOnly(true); break;
            case NoEditing: grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goEditing)); break;
            case CheckBoxCell: grid->AddCheckBox(3, 4, false, false); break;
            case HandlerRefuses:
                grid->OnCanEditCell = [](TExtStringGrid*, int row, int col, bool& canEdit) {
                    if (col == 3 && row == 4)
                        canEdit = false;
                };
                break;
            }
            grid->MoveToCell(3, 4);
            QCoreApplication::processEvents();
            ASSERT_EQ(QPoint(grid->col(), grid->row()), QPoint(3, 4));
            const platform::TGridOptions options = grid->options();
            const bool editable = grid->IsEditable(3, 4);
            const QString text = grid->Cells(3, 4);
            grid->OnCellChanging = [](TExtStringGridEdit*, int, int, int, int, bool& allow) { allow = false; };
            press(route);
            EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(3, 4));
            EXPECT_EQ(grid->options(), options);
            EXPECT_EQ(grid->IsEditable(3, 4), editable);
            if (!typingEdits) {
                typeText("x");
                press(Qt::Key_Return);
                EXPECT_EQ(grid->Cells(3, 4), text);
                EXPECT_FALSE(grid->EditMode());
            }
            grid->OnCellChanging = nullptr;
            window.reset();
        }
}

// Rows selected whole with range select: Shift+Up and Shift+Down across a row that may not be
// edited grow and shrink the range from its start, right to left and with the row selection kept
// by real row alike; where each switch of editing cut the range down to the row left.
TEST_F(RowSelectMoveTest, ShiftStepsAcrossAReadOnlyRowKeepTheRangesStart)
{
    const struct {
        const char* name;
        bool rightToLeft;
        bool persistent;
        int start;
        Qt::Key step;
    } cases[] = {
        {"down", false, false, 1, Qt::Key_Down},
        {"up", false, false, 5, Qt::Key_Up},
        {"down, right to left", true, false, 1, Qt::Key_Down},
        {"up, right to left, persistent", true, true, 5, Qt::Key_Up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowGrid(5, 8, edNormal);
        if (c.rightToLeft)
            grid->setLayoutDirection(Qt::RightToLeft);
        grid->MouseActions.RowSelectPersistent = c.persistent;
        grid->setOptions(grid->options() | platform::goRowSelect | platform::goRangeSelect);
        grid->OnCanEditCell = [](TExtStringGrid*, int row, int, bool& canEdit) { canEdit = row != 3; };
        grid->MoveToCell(1, c.start);
        QCoreApplication::processEvents();
        const int dir = c.step == Qt::Key_Down ? 1 : -1;
        // Four steps out over row 3, then four back.
        for (int i = 1; i <= 8; ++i) {
            const int row = c.start + dir * (i <= 4 ? i : 8 - i);
            QTest::keyClick(grid, i <= 4 ? c.step : (dir > 0 ? Qt::Key_Up : Qt::Key_Down), Qt::ShiftModifier);
            QCoreApplication::processEvents();
            ASSERT_EQ(grid->row(), row) << i;
            EXPECT_EQ(grid->Selection().Top, std::min(c.start, row)) << i;
            EXPECT_EQ(grid->Selection().Bottom, std::max(c.start, row)) << i;
            EXPECT_EQ(grid->options().testFlag(platform::goEditing), row != 3) << i;
        }
        delete grid;
        grid = nullptr;
    }
}
