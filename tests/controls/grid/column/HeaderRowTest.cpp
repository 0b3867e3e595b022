// The header row of a grid whose data rows all went (hidden, filtered away, hidden with their
// node, removed) is the header again when data rows come back: sorts leave it in place and it
// takes no typing.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class HeaderRowTest : public ::testing::Test, protected GridKeyDriverOf<TExtStringGridAux> {
protected:
    // 3 columns, a header row ("h" in column 1) and five data rows r1 .. r5.
    void makeGrid()
    {
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(3);
        grid->SetRowCount(6);
        grid->SetCells(1, 0, QStringLiteral("h"));
        for (int r = 1; r < 6; ++r)
            grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        settle();
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(HeaderRowTest, TheHeaderRowIsFixedAgainWhenDataRowsComeBack)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> takeAll;
        std::function<void(TExtStringGridAux&)> bringBack;
    } ways[] = {
        {"hidden", [](TExtStringGridAux& g) { g.HideRows(1, 5); }, [](TExtStringGridAux& g) { g.UnHideRowsAll(); }},
        {"filtered",
         [](TExtStringGridAux& g) {
             TFilterData* f = g.Filter.Add();
             f->Column = 1;
             f->Condition = QStringLiteral("none");
             g.ApplyFilter();
         },
         [](TExtStringGridAux& g) { g.RemoveAllFilters(); }},
        {"node contracted and its row hidden",
         [](TExtStringGridAux& g) {
             g.AddNode(1, 5);
             g.ContractNode(1);
             g.HideRow(1);
         },
         [](TExtStringGridAux& g) {
             g.UnHideRowsAll();
             g.ExpandNode(1);
         }},
        {"removed, then rows inserted",
         [](TExtStringGridAux& g) { g.RemoveRows(1, 5); },
         [](TExtStringGridAux& g) { g.InsertRows(1, 3); }},
        {"removed, then a row added", [](TExtStringGridAux& g) { g.RemoveRows(1, 5); },
         [](TExtStringGridAux& g) { g.AddRow(); }},
    };
    for (bool editing : {false, true}) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(editing ? "editing, " : "") + w.name);
            makeGrid();
            if (editing)
                grid->setOptions(grid->options() | platform::goEditing);
            w.takeAll(*grid);
            settle();
            ASSERT_EQ(grid->RowCount(), 1);
            w.bringBack(*grid);
            settle();
            ASSERT_GT(grid->RowCount(), 1);
            EXPECT_EQ(grid->FixedRows(), 1);
            bool fixed = false;
            grid->IsFixedCell(1, 0, fixed);
            EXPECT_TRUE(fixed);
            // Data that sorts before the header's text leaves the header on top.
            for (int r = 1; r < grid->RowCount(); ++r)
                grid->SetCells(1, r, QStringLiteral("a%1").arg(r));
            grid->SortSettings.Direction = sdAscending;
            grid->SortByColumn(1);
            EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("h"));
            if (editing) {
                // The user cannot reach the header to type into it.
                goTo(1, 0);
                type("x");
                key(Qt::Key_Return);
                EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("h"));
            }
        }
    }
}

} // namespace
} // namespace gridtest
