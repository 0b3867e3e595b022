// A move of the current cell that ends up refused must leave the current cell as editable as it
// was: the user types into it straight after.
#include "InputGridFixture.h"

#include <QTest>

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
