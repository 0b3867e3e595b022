// New data columns and rows go in before the fixed right columns and the footer rows, which keep
// their texts and stay last, and after hidden data columns and rows at the end of the data.
#include "controls/grid/core/ExtStringGrid.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

using namespace controls::grid;

namespace {

// 5 columns and 5 rows, each cell named by its real column and row ("c2r3").
void growthGrid(TExtStringGrid& g)
{
    g.SetColCount(5);
    g.SetRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            g.SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
}

// The texts of row r by real column.
QStringList growthRowTexts(const TExtStringGrid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.TotalColCount(); ++c)
        out << g.AllCells(c, r);
    return out;
}

QStringList growthColTexts(const TExtStringGrid& g, int c)
{
    QStringList out;
    for (int r = 0; r < g.TotalRowCount(); ++r)
        out << g.AllCells(c, r);
    return out;
}

} // namespace

TEST(GrowthBesideTheFrame, AddColumnGoesBeforeTheFixedRightColumnsAndAfterHiddenOnes)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> shape;
        QStringList row1;    // by real column, after AddColumn
        int firstFixedRight; // real
        int hidden;          // the real column hidden after it, -1 for none
    };
    const Case cases[] = {
        {"a hidden last column", [](TExtStringGrid& g) { g.HideColumn(4); },
         {"c0r1", "c1r1", "c2r1", "c3r1", "c4r1", ""}, 6, 4},
        {"a fixed right column", [](TExtStringGrid& g) { g.SetFixedRightCols(1); },
         {"c0r1", "c1r1", "c2r1", "c3r1", "", "c4r1"}, 5, -1},
        {"a hidden column before the fixed right one", [](TExtStringGrid& g) {
             g.SetFixedRightCols(1);
             g.HideColumn(3);
         },
         {"c0r1", "c1r1", "c2r1", "c3r1", "", "c4r1"}, 5, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        k.shape(g);
        const int shownBefore = g.ColCount();
        g.AddColumn();
        EXPECT_EQ(growthRowTexts(g, 1), k.row1);
        EXPECT_EQ(g.FirstFixedRightRealCol(), k.firstFixedRight);
        EXPECT_EQ(g.ColCount(), shownBefore + 1);
        EXPECT_EQ(g.NumHiddenColumns(), k.hidden < 0 ? 0 : 1);
        if (k.hidden >= 0) {
            EXPECT_TRUE(g.IsHiddenColumn(k.hidden));
        }
    }
}

TEST(GrowthBesideTheFrame, AddRowGoesBeforeTheFooterRowsAlsoAHiddenOne)
{
    struct Case {
        const char* name;
        bool hideFooter;
    };
    for (const Case& k : {Case{"a footer row", false}, Case{"a hidden footer row", true}}) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        growthGrid(g);
        g.SetFixedFooters(1);
        if (k.hideFooter)
            g.HideRow(4);
        g.AddRow();
        EXPECT_EQ(growthColTexts(g, 0), (QStringList{"c0r0", "c0r1", "c0r2", "c0r3", "", "c0r4"}));
        EXPECT_EQ(g.IsHiddenRow(5), k.hideFooter);
        const GridGeometry geo = g.Geometry();
        EXPECT_EQ(geo.zone(RealRow(4)), GridZone::Data);
        EXPECT_EQ(geo.zone(RealRow(5)), GridZone::Trail);
    }
}
