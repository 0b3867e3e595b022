// Clears, trims, the search for a cell and the selection counts, away from a change or over it:
// a hidden line, a frame line or a block must not change which other cells are cleared,
// trimmed, found or counted.
#include "Harness.h"

#include <gtest/gtest.h>

namespace geometry_check {
namespace {

Cell cell(const char* col, const char* row) { return {QString::fromLatin1(col), QString::fromLatin1(row)}; }

// Texts with blanks around them, so that a trim shows which cells it reached.
QString padded(const Cell& c) { return QStringLiteral(" ") + c.name() + QStringLiteral(" "); }

// wholeRows: the method reaches the frame cells of the rows it takes, so they are its targets.
Step clearStep(const char* name, std::function<void(Scene&)> op, bool wholeRows = false)
{
    return {name, [op, wholeRows](Scene& s) {
                op(s);
                return storedTexts(s, wholeRows);
            }};
}

int row(Scene& s, const char* name) { return s.layout().shownRow(QString::fromLatin1(name)); }

TEST(UnrelatedChange, ClearsAndTrims)
{
    Family f{"Clears and trims",
             {clearStep("ClearRect b2:c4",
                        [](Scene& s) { s.grid().ClearRect(s.settingCol("b"), row(s, "2"), s.settingCol("c"), row(s, "4")); }),
              clearStep("ClearRows 3-4", [](Scene& s) { s.grid().ClearRows(row(s, "3"), 2); }, true),
              clearStep("ClearNormalRows 2-4", [](Scene& s) { s.grid().ClearNormalRows(row(s, "2"), 3); }),
              clearStep("ClearNormalCells", [](Scene& s) { s.grid().ClearNormalCells(); }),
              clearStep("TrimRow 3", [](Scene& s) { s.grid().TrimRow(row(s, "3")); }, true),
              clearStep("TrimAll", [](Scene& s) { s.grid().TrimAll(); }, true),
              {"IsCell",
               [](Scene& s) {
                   Observation o;
                   for (const Line& r : s.layout().rows)
                       for (const Line& c : s.layout().cols) {
                           const Cell at{c.id, r.id};
                           if (s.layout().changeCell(at))
                               continue;
                           int col = -1, rw = -1;
                           const bool found = s.grid().IsCell(s.initial(at), col, rw);
                           o << at.name() + (found ? QStringLiteral(" at ") + s.cellAtStore(col, rw).name()
                                                   : QStringLiteral(" not found"));
                       }
                   return o;
               },
               true}},
             padded};
    checkFamily(f);
}

// A range selected with the mouse: its row and column counts and its cells.
Step selectionStep(const char* name, Cell from, Cell to)
{
    return {name,
            [from, to](Scene& s) {
                auto& g = s.grid();
                // A grid that edits takes a press as the start of an edit, not of a range.
                g.setOptions((g.options() | platform::goRangeSelect) & ~platform::TGridOptions(platform::goEditing));
                s.drag(from, to);
                Observation o;
                o << QStringLiteral("rows %1 columns %2").arg(g.SelectedRowCount()).arg(g.SelectedColCount());
                const int n = g.SelectedCellsCount();
                for (int i = 0; i < n; ++i) {
                    const TGridCoord c = g.SelectedCell(i);
                    note(o, s, s.cellAtShown(c.X, c.Y), QStringLiteral("selected"), false);
                }
                return o;
            },
            true};
}

TEST(UnrelatedChange, SelectionCounts)
{
    Family f{"Selection counts",
             {selectionStep("a1:c3", cell("a", "1"), cell("c", "3")),
              selectionStep("b2:c3", cell("b", "2"), cell("c", "3")),
              selectionStep("a3:b6", cell("a", "3"), cell("b", "6")),
              selectionStep("a1:e2", cell("a", "1"), cell("e", "2"))}};
    // The column grid keeps a single selected cell under the mouse: a drag moves its current cell.
    f.grids = {GridKind::String};
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
