// The search and its replace, highlighting and its removal: a hidden line, a frame line or a
// block must not change which other cells are found, in which order, or which texts change.
#include "Harness.h"

#include <gtest/gtest.h>

namespace geometry_check {
namespace {

// Every cell holds the searched "k" after its name.
QString withK(const Cell& c) { return c.name() + QStringLiteral("k"); }

// FindFirst, then FindNext until nothing more is found; hits by shown or real index as the
// parameters say.
Step findWalk(const char* name, TFindParams params)
{
    return {name,
            [params](Scene& s) {
                auto& g = s.grid();
                Observation o;
                const bool realCols = params.Has(fnIncludeHiddenColumns), realRows = params.Has(fnIncludeHiddenRows);
                QPoint hit = g.FindFirst(QStringLiteral("k"), params);
                for (int i = 0; i < 120 && hit.x() >= 0; ++i) {
                    const QString col = realCols ? s.layout().colAtReal(hit.x()) : s.layout().colAtShown(hit.x());
                    const QString row = realRows ? s.layout().rowAtReal(hit.y()) : s.layout().rowAtShown(hit.y());
                    note(o, s, {col, row}, QStringLiteral("found"), false);
                    hit = g.FindNext();
                }
                o << (hit.x() < 0 ? QStringLiteral("no more") : QStringLiteral("goes on"));
                return o;
            },
            true};
}

Step replaceStep(const char* name, TFindParams params)
{
    return {name, [params](Scene& s) {
                Observation o;
                s.grid().Replace(QStringLiteral("k"), QStringLiteral("K"), params);
                o << storedTexts(s);
                return o;
            }};
}

TEST(UnrelatedChange, SearchAndReplace)
{
    Family f{"Search and replace",
             {findWalk("row by row", {fnDirectionLeftRight}),
              findWalk("column by column", {}),
              findWalk("hidden lines too", {fnDirectionLeftRight, fnIncludeHiddenColumns, fnIncludeHiddenRows}),
              findWalk("backwards", {fnDirectionLeftRight, fnBackward}),
              replaceStep("Replace", {fnDirectionLeftRight}),
              replaceStep("Replace in hidden lines too", {fnDirectionLeftRight, fnIncludeHiddenColumns, fnIncludeHiddenRows})},
             withK};
    checkFamily(f);
}

// A highlight and its removal, each noting the stored texts.
Step highlightStep(const char* name, std::function<void(Scene&)> on, std::function<void(Scene&)> off)
{
    return {name, [on, off](Scene& s) {
                Observation o;
                on(s);
                o << storedTexts(s);
                off(s);
                o << QStringLiteral("removed") << storedTexts(s);
                return o;
            }};
}

TEST(UnrelatedChange, Highlight)
{
    const QString k = QStringLiteral("k");
    Family f{"Highlight",
             {highlightStep(
                  "grid", [k](Scene& s) { s.grid().HilightInGrid(false, false, k); },
                  [](Scene& s) { s.grid().UnHilightInGrid(false); }),
              highlightStep(
                  "column d", [k](Scene& s) { s.grid().HilightInCol(false, false, s.store({"d", "0"}).x(), k); },
                  [](Scene& s) { s.grid().UnHilightInCol(false, s.store({"d", "0"}).x()); }),
              highlightStep(
                  "row 4", [k](Scene& s) { s.grid().HilightInRow(false, false, s.store({"a", "4"}).y(), k); },
                  [](Scene& s) { s.grid().UnHilightInRow(false, s.store({"a", "4"}).y()); }),
              highlightStep(
                  "marks in the grid", [k](Scene& s) { s.grid().MarkInGrid(false, false, k); },
                  [](Scene& s) { s.grid().UnMarkInGrid(false); })},
             withK};
    checkFamily(f);
}

// Lines hidden between a highlight and its removal, shown again afterwards: every cell ends
// as it began.
TEST(UnrelatedChange, HighlightHiddenBetween)
{
    Family f{"Highlight, hidden between",
             {{"grid",
               [](Scene& s) {
                   // Hidden after the highlight, before its removal.
                   s.grid().HilightInGrid(false, false, QStringLiteral("k"));
                   s.hideChange();
                   s.grid().UnHilightInGrid(false);
                   s.showChange();
                   return storedTexts(s);
               }},
              {"marks",
               [](Scene& s) {
                   s.grid().MarkInGrid(false, false, QStringLiteral("k"));
                   s.hideChange();
                   s.grid().UnMarkInGrid(false);
                   s.showChange();
                   return storedTexts(s);
               }}},
             withK,
             hiddenChanges()};
    f.hideAndShow = true;
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
