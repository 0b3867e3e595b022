// Operations that add, remove or move rows and columns (a row operation and a column one share a
// grid where neither moves the other's target): the grid's lines after them, named by
// their fixed cells, and each cell's text must be the same with a change they do not target,
// the change's lines staying where they were (a frame line still last). A second relation for
// the moves: lines hidden before an operation and its inverse and shown after them leave every
// cell where it was.
#include "Harness.h"

#include <gtest/gtest.h>

namespace geometry_check {
namespace {

int shownRow(Scene& s, const char* r) { return s.layout().shownRow(QString::fromLatin1(r)); }
int shownCol(Scene& s, const char* c) { return s.layout().shownCol(QString::fromLatin1(c)); }
int realCol(Scene& s, const char* c) { return s.layout().realCol(QString::fromLatin1(c)); }

// moves: the operation moves lines, so a hidden one may end beside other neighbours.
Step grows(const char* name, std::function<void(Scene&)> op, bool moves = false)
{
    return {name, [op, moves](Scene& s) {
                op(s);
                return structure(s, false, !moves);
            }};
}

// Enter with AdvanceOnEnter and AdvanceInsert in the last data cell, then a text typed into the
// cell the advance lands on.
Step advanceInsert(const char* name, TAdvanceDirection direction)
{
    return grows(name, [direction](Scene& s) {
        auto& g = s.grid();
        g.setOptions(g.options() | platform::goEditing);
        g.Navigation.AdvanceOnEnter = true;
        g.Navigation.SetAdvanceDirection(direction);
        g.Navigation.SetAdvanceInsert(true);
        s.click({"e", "6"});
        s.key(Qt::Key_F2);
        s.key(Qt::Key_Return);
        s.type(QStringLiteral("n"));
        s.key(Qt::Key_Return);
    });
}

TEST(UnrelatedChange, Growth)
{
    Family f{"Growth",
             {grows("AddColumn and AddRow",
                    [](Scene& s) {
                        s.grid().AddColumn();
                        s.grid().AddRow();
                    }),
              grows("InsertRows before 3 and InsertCols before c",
                    [](Scene& s) {
                        s.grid().InsertRows(shownRow(s, "3"), 1);
                        s.grid().InsertCols(realCol(s, "c"), 1);
                    }),
              grows("RemoveRows 2 and RemoveCols d",
                    [](Scene& s) {
                        s.grid().RemoveCols(realCol(s, "d"), 1);
                        s.grid().RemoveRows(shownRow(s, "2"), 1);
                    }),
              grows(
                  "MoveRow 2 to 5 and MoveColumn b to d",
                  [](Scene& s) {
                      s.grid().MoveRow(shownRow(s, "2"), shownRow(s, "5"));
                      s.grid().MoveColumn(shownCol(s, "b"), shownCol(s, "d"));
                  },
                  true),
              grows("SwapRows 1 and 6", [](Scene& s) { s.grid().SwapRows(shownRow(s, "1"), shownRow(s, "6")); }, true),
              grows("Sort by b, descending", [](Scene& s) { s.grid().Sort(realCol(s, "b"), sdDescending); }, true),
              // Settings that concern no frame line, then a sort that must leave the frame where it is.
              grows(
                  "row height, footer settings, then Sort by b",
                  [](Scene& s) {
                      auto& g = s.grid();
                      g.SetDefaultRowHeight(30);
                      g.FloatingFooter.SetHeight(30);
                      g.FloatingFooter.SetFooterStyle(fsFixedLastRow);
                      g.Sort(realCol(s, "b"), sdDescending);
                  },
                  true),
              advanceInsert("AdvanceInsert down the columns", adTopBottom),
              advanceInsert("AdvanceInsert along the rows", adLeftRight)}};
    checkFamily(f);
}

// An operation and its inverse with the change's lines hidden around them.
Step pair(const char* name, std::function<void(Scene&)> op, std::function<void(Scene&)> inverse)
{
    return {name, [op, inverse](Scene& s) {
                if (!s.hideChange())
                    return structure(s);
                op(s);
                inverse(s);
                s.showChange();
                return structure(s);
            }};
}

TEST(UnrelatedChange, MovesHiddenAndShown)
{
    Family f{"Moves, hidden and shown",
             {pair(
                  "MoveRow 2 to 5 and back", [](Scene& s) { s.grid().MoveRow(shownRow(s, "2"), shownRow(s, "5")); },
                  // The record does not follow the move: "5" names the place row 2 went to.
                  [](Scene& s) { s.grid().MoveRow(shownRow(s, "5"), shownRow(s, "2")); }),
              pair(
                  "MoveColumn b to d and back",
                  [](Scene& s) { s.grid().MoveColumn(shownCol(s, "b"), shownCol(s, "d")); },
                  [](Scene& s) { s.grid().MoveColumn(shownCol(s, "d"), shownCol(s, "b")); }),
              pair(
                  "SwapRows 2 and 5 twice", [](Scene& s) { s.grid().SwapRows(shownRow(s, "2"), shownRow(s, "5")); },
                  [](Scene& s) { s.grid().SwapRows(shownRow(s, "2"), shownRow(s, "5")); }),
              pair(
                  "InsertRows before 3, then RemoveRows", [](Scene& s) { s.grid().InsertRows(shownRow(s, "3"), 1); },
                  [](Scene& s) { s.grid().RemoveRows(shownRow(s, "3"), 1); }),
              pair(
                  "InsertCols before c, then RemoveCols", [](Scene& s) { s.grid().InsertCols(realCol(s, "c"), 1); },
                  [](Scene& s) { s.grid().RemoveCols(realCol(s, "c"), 1); }),
              pair(
                  "Sort by b descending, then ascending",
                  [](Scene& s) { s.grid().Sort(realCol(s, "b"), sdDescending); },
                  [](Scene& s) { s.grid().Sort(realCol(s, "b"), sdAscending); })},
             plainContent,
             hiddenChanges()};
    f.hideAndShow = true;
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
