// A program's copy, cut and replace while the user edits a cell: the edit ends in its cell first,
// so the clipboard holds what was typed, the cut cell stays empty and the replacement stays in
// the cell when the user goes on.
#include "InputGridFixture.h"
#include "controls/grid/io/Clipboard.h"
#include "platform/exchange/Exchange.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class OpenEditCutTest : public gridtest::InputGridTest {
protected:
    void SetUp() override
    {
        ShowGrid(4, 4, edNormal);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                grid->SetCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    }
    void userKey(Qt::Key key)
    {
        QTest::keyClick(window.windowHandle(), key);
        QCoreApplication::processEvents();
    }
    // "x" typed into the editor of cell (1, 1), then the program's cut; the user goes on with
    // Return, and nothing of the cut text comes back into the cell.
    void cutWhileEditing(const std::function<void(TExtStringGridInput&)>& cut, const QString& clip)
    {
        grid->MoveToCell(1, 1);
        userKey(Qt::Key_F2);
        QTest::keyClick(window.windowHandle(), 'x');
        ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
        cut(*grid);
        EXPECT_EQ(platform::clipboardData().text(), clip);
        EXPECT_EQ(grid->Cells(1, 1), QString());
        userKey(Qt::Key_Return);
        EXPECT_EQ(grid->Cells(1, 1), QString());
    }
};

} // namespace

TEST_F(OpenEditCutTest, ACutOfTheSelectionCutsWhatWasTyped)
{
    cutWhileEditing([](TExtStringGridInput& g) { io::CutSelectionToClipboard(g); }, QStringLiteral("11x"));
}

TEST_F(OpenEditCutTest, ACutOfTheSaveRangeCutsWhatWasTyped)
{
    cutWhileEditing([](TExtStringGridInput& g) { io::CutToClipboard(g); },
                    QStringLiteral("00\t10\t20\t30\r\n01\t11x\t21\t31\r\n02\t12\t22\t32\r\n03\t13\t23\t33\r\n"));
}

// The program's Replace finds the text being typed and rewrites it; the user's Return afterwards
// leaves the replacement in the cell.
TEST_F(OpenEditCutTest, AReplaceRewritesWhatWasTyped)
{
    grid->MoveToCell(1, 1);
    userKey(Qt::Key_F2);
    QTest::keyClick(window.windowHandle(), 'x');
    ASSERT_TRUE(grid->NormalEdit() && grid->NormalEdit()->isVisible());
    EXPECT_EQ(grid->Replace(QStringLiteral("1x"), QStringLiteral("y"), {}), 1);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1y"));
    userKey(Qt::Key_Return);
    EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("1y"));
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("12"));
}
