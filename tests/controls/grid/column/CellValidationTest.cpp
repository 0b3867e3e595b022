// The check of an edited value whose handler throws: the grid checks the next value and advances
// on Enter as before.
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

} // namespace
} // namespace gridtest
