// The floating footer's strip: a merged block of the last row painted once over the columns it
// is shown on, and the template preview's cell texts.
#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/core/FloatingFooter.h"

#include "GridFixture.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace controls::grid;

namespace {

// A shown grid of five columns (one fixed) and four rows with the floating footer showing its
// last row; every column a different width.
struct FooterGrid : ShownGrid {
    FooterGrid() : ShownGrid(5, 4)
    {
        for (int c = 0; c < 5; ++c)
            grid->setColWidths(c, 30 + 10 * c);
        grid->FloatingFooter.SetVisible(true);
    }
    TFooterPanel& panel() const { return *static_cast<TFooterPanel*>(grid->FooterPanel()); }
    QStringList paint() const
    {
        platform::CanvasCallLog log;
        platform::Bitmap b(panel().width(), std::max(1, panel().height()), platform::clWhite);
        platform::Canvas canvas(b);
        panel().PaintTo(canvas);
        return log.calls();
    }
};

} // namespace

// A block of the last row is painted at the first of its shown columns and reaches the right
// edge of its last shown one: a hidden column inside it takes no width, and a hidden base
// column does not keep it from being painted.
TEST(FooterStrip, ABlockOfTheLastRowCoversItsShownColumns)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> setUp; // on the last row, row 3
        // Each cell painted: its shown column and the last shown column it reaches.
        std::vector<std::pair<int, int>> painted;
    };
    const Case cases[] = {
        {"a block over shown columns", [](TExtStringGrid& g) { g.MergeCells(1, 3, 2, 1); }, {{1, 2}, {3, 3}, {4, 4}}},
        {"a hidden column inside the block",
         [](TExtStringGrid& g) {
             g.MergeCells(1, 3, 3, 1);
             g.HideColumn(2);
         },
         {{1, 2}, {3, 3}}},
        {"the block's base column hidden",
         [](TExtStringGrid& g) {
             g.MergeCells(1, 3, 2, 1);
             g.HideColumn(1);
         },
         {{1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FooterGrid f;
        k.setUp(*f.grid);
        std::vector<std::pair<int, int>> ends;
        f.grid->OnPaintFooter = [&](QWidget*, int c, platform::Canvas&, const platform::Rect& r) {
            ends.emplace_back(c, r.right);
        };
        f.paint();
        std::vector<std::pair<int, int>> expected;
        for (const auto& [col, last] : k.painted) {
            int right = 0;
            for (int c = 0; c <= last; ++c)
                right += f.grid->colWidths(c);
            expected.emplace_back(col, right);
        }
        EXPECT_EQ(ends, expected);
    }
}

// The template shows each cell's display text as the display-text hook gives it, once.
TEST(FooterStrip, TheTemplateShowsEachCellsDisplayTextOnce)
{
    FooterGrid f;
    f.grid->FloatingFooter.SetFooterStyle(fsCustomPreview);
    f.grid->FloatingFooter.SetCustomTemplate(QStringLiteral("Total: <#2>"));
    f.grid->SetCells(2, 1, QStringLiteral("42"));
    f.grid->OnGetDisplText = [](TBaseGrid*, int, int, QString& value) {
        if (!value.isEmpty())
            value += QStringLiteral(" kg");
    };
    f.grid->SetRow(1);
    const QString drawn = f.paint().join(u'\n');
    EXPECT_TRUE(drawn.contains(QStringLiteral("42 kg"))) << drawn.toStdString();
    EXPECT_FALSE(drawn.contains(QStringLiteral("kg kg"))) << drawn.toStdString();
}
