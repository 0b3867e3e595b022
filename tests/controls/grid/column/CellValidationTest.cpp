// The check of an edited value: a handler that throws leaves the grid checking the next value
// and advancing on Enter as before; AlwaysValidate checks an unchanged value, and a correction
// is reported as a change.
#include "ColumnGridFixture.h"

#include <QLineEdit>
#include <stdexcept>

namespace gridtest {
namespace {

// A check handler that throws leaves the grid checking the next value and advancing on Enter as
// it did before, for text and for wide text.
TEST_F(ColumnGridTest, AThrowingCheckLeavesTheGridAsItWas)
{
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide text" : "text");
        grid->SetCells(cText, 3, QString());
        grid->SetCells(cText, 5, QString());
        grid->Navigation.AdvanceOnEnter = true;
        bool fail = true;
        int checks = 0;
        auto check = [&](QString&) {
            ++checks;
            if (fail)
                throw std::runtime_error("check failed");
        };
        if (wide) {
            grid->OnCellValidateWide = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { check(value); };
        } else {
            grid->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString& value, bool&) { check(value); };
        }
        goTo(cText, 3);
        type("a");
        ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
        // The program checks the value the editor holds.
        if (wide) {
            EXPECT_THROW(grid->ValidateCellWide(QStringLiteral("a")), std::runtime_error);
        } else {
            EXPECT_THROW(grid->ValidateCell(QStringLiteral("a")), std::runtime_error);
        }
        EXPECT_TRUE(grid->Navigation.AdvanceOnEnter);
        key(Qt::Key_Escape);
        fail = false;
        checks = 0;
        goTo(cText, 5);
        type("b");
        if (wide) {
            EXPECT_TRUE(grid->ValidateCellWide(QStringLiteral("b")));
        } else {
            key(Qt::Key_Return);
            EXPECT_EQ(QPoint(grid->col(), grid->row()), QPoint(cList, 5)) << "Enter advances";
        }
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(grid->Cells(cText, 5), "b");
        grid->OnCellValidate = nullptr;
        grid->OnCellValidateWide = nullptr;
        if (grid->NormalEdit() && grid->NormalEdit()->isVisible())
            key(Qt::Key_Escape);
    }
}

// With AlwaysValidate an unchanged value is checked too; a correction the handler makes is
// written and reported as a change of the cell, for text and for wide text.
TEST_F(ColumnGridTest, AlwaysValidateChecksAnUnchangedValue)
{
    const struct {
        const char* name;
        bool wide;
        bool always;
        bool correct;
        QStringList validated;
        QString cell;
        int changes;
    } cases[] = {
        {"off", false, false, false, {}, "abc", 0},
        {"on", false, true, false, {"abc"}, "abc", 0},
        {"on, corrected", false, true, true, {"abc"}, "ABC", 1},
        {"wide, on", true, true, false, {"abc"}, "abc", 0},
        {"wide, on, corrected", true, true, true, {"abc"}, "ABC", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetCells(cText, 4, "abc");
        grid->AlwaysValidate = c.always;
        QStringList validated;
        auto check = [&](TExtStringGridEdit*, int, int, QString& value, bool&) {
            validated << value;
            if (c.correct)
                value = value.toUpper();
        };
        if (c.wide)
            grid->OnCellValidateWide = check;
        else
            grid->OnCellValidate = check;
        int changes = 0;
        grid->OnCellsChanged = [&](TExtStringGrid*, const QRect&) { ++changes; };
        goTo(cText, 4);
        key(Qt::Key_F2);
        if (c.wide) {
            // The program checks the wide text the editor holds, then the editor is put away.
            EXPECT_TRUE(grid->ValidateCellWide(grid->NormalEdit()->text()));
            key(Qt::Key_Escape);
        } else {
            key(Qt::Key_Return);
        }
        EXPECT_EQ(validated, c.validated);
        EXPECT_EQ(grid->Cells(cText, 4), c.cell);
        EXPECT_EQ(changes, c.changes);
        grid->OnCellValidate = nullptr;
        grid->OnCellValidateWide = nullptr;
        grid->OnCellsChanged = nullptr;
        grid->AlwaysValidate = false;
    }
}

// A handler that throws while the program puts a spin editor away leaves the grid as it was
// for the focus: the user leaving the grid is reported, and the next edit closes as the user
// clicks another control of the form, its value written.
TEST_F(ColumnGridTest, AThrowWhileAnEditorIsPutAwayLeavesTheFocusHandlingAsItWas)
{
    auto* other = new QLineEdit(&window);
    other->setGeometry(0, 385, 100, 14);
    other->show();
    grid->Columns().Items(cEdit)->SetEditor(edSpinEdit);
    grid->SetCells(cEdit, 3, QStringLiteral("1"));
    grid->SetCells(cEdit, 5, QStringLiteral("2"));
    grid->OnEditingDone = [](TExtStringGrid*) { throw std::runtime_error("done failed"); };
    goTo(cEdit, 3);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    EXPECT_THROW(grid->HideCellEdit(), std::runtime_error);
    grid->OnEditingDone = nullptr;
    int exits = 0;
    grid->onExit = [&](platform::TStringGrid*) { ++exits; };
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1) << "leaving the grid is reported";
    grid->onExit = nullptr;

    goTo(cEdit, 5);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->EditMode());
    type("7");
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(grid->EditMode()) << "the editor closes as the focus leaves it";
    EXPECT_EQ(grid->Cells(cEdit, 5), QStringLiteral("7"));
}

} // namespace
} // namespace gridtest
