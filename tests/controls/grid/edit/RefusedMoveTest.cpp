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
