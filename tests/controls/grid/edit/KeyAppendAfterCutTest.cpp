// A row the user appends with Down on the last row, or with Tab past the last cell, of a grid whose
// header rows a lower count cut is a data row after the header and footer rows the count kept:
// those come back first, with their texts, in their places, and the new row is current.
#include "InputGridFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

class KeyAppendAfterCutTest : public gridtest::InputGridTest {
protected:
    void key(Qt::Key k)
    {
        QTest::keyClick(window.windowHandle(), k);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(KeyAppendAfterCutTest, DownOrTabAtTheEndAppendsADataRowAfterTheKeptRows)
{
    struct Case {
        const char* name;
        int headers, footers, cutTo;
        QStringList col0; // by real row after the key
        Qt::Key key = Qt::Key_Down;
    };
    const Case cases[] = {
        {"two header rows cut to two, a footer row", 2, 1, 2, {"c0r0", "c0r1", "", "c0r4"}},
        {"two header rows cut to two, two footer rows", 2, 2, 2, {"c0r0", "c0r1", "", "c0r3", "c0r4"}},
        {"three header rows cut to two, a footer row", 3, 1, 2, {"c0r0", "c0r1", "c0r2", "", "c0r4"}},
        {"Tab, two header rows cut to two, a footer row", 2, 1, 2, {"c0r0", "c0r1", "", "c0r4"}, Qt::Key_Tab},
        {"Tab, two header rows cut to two, two footer rows", 2, 2, 2, {"c0r0", "c0r1", "", "c0r3", "c0r4"}, Qt::Key_Tab},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShowGrid(3, 5, edNormal);
        // A grid made after the window was shown shows and takes the focus itself.
        grid->show();
        grid->setFocus();
        QCoreApplication::processEvents();
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                grid->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
        grid->SetFixedRows(k.headers);
        grid->SetFixedFooters(k.footers);
        grid->Navigation.AppendOnArrowDown = true;
        grid->Navigation.SetAdvanceInsert(true);
        grid->setOptions(grid->options() | platform::goTabs);
        grid->SetRowCount(k.cutTo);
        ASSERT_TRUE(grid->HeaderRowsCut());
        grid->MoveToCell(k.key == Qt::Key_Tab ? 2 : 1, k.cutTo - 1);
        key(k.key);
        QStringList col0;
        for (int r = 0; r < grid->TotalRowCount(); ++r)
            col0 << grid->AllCells(0, r);
        EXPECT_EQ(col0, k.col0);
        EXPECT_EQ(grid->FixedRows(), k.headers);
        EXPECT_EQ(grid->FirstFooterRow(), grid->RowCount() - k.footers);
        EXPECT_EQ(grid->Row(), k.headers);
        delete grid;
        grid = nullptr;
    }
}
