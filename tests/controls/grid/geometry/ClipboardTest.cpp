// Copy, cut and paste through the keys a user presses: the cells copied, the cells a cut
// empties and the cells a paste fills must be the same with a change they do not target.
#include "Harness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace geometry_check {
namespace {

void allowClipboard(Scene& s)
{
    s.grid().Navigation.AllowClipboardShortCuts = true;
    s.grid().Navigation.AllowClipboardAlways = true;
}

// A range dragged with the mouse in a grid that selects ranges.
void select(Scene& s, const Cell& from, const Cell& to)
{
    auto& g = s.grid();
    g.setOptions((g.options() | platform::goRangeSelect) & ~platform::TGridOptions(platform::goEditing));
    s.drag(from, to);
}

Step copyStep(const char* name, Cell from, Cell to)
{
    return {name,
            [from, to](Scene& s) {
                allowClipboard(s);
                QGuiApplication::clipboard()->clear();
                select(s, from, to);
                s.key(Qt::Key_C, Qt::ControlModifier);
                // Each field by the place it stands for: the shown lines from the range's first
                // cell on, by the record.
                const Layout& l = s.layout();
                const int col0 = l.shownCol(from.col), row0 = l.shownRow(from.row);
                Observation o;
                const QString text = QGuiApplication::clipboard()->text();
                int r = 0;
                for (const QString& line : text.split(QStringLiteral("\r\n"))) {
                    if (line.isEmpty())
                        continue;
                    int c = 0;
                    for (const QString& field : line.split(u'\t')) {
                        const Cell place = s.cellAtShown(col0 + c++, row0 + r);
                        const auto named = cellOfText(field);
                        note(o, s, place, QStringLiteral("=") + (named ? named->name() : field), true);
                    }
                    ++r;
                    o << QStringLiteral("end of line");
                }
                return o;
            },
            true};
}

Step cutStep(const char* name, Cell from, Cell to)
{
    return {name, [from, to](Scene& s) {
                allowClipboard(s);
                select(s, from, to);
                s.key(Qt::Key_X, Qt::ControlModifier);
                return storedTexts(s);
            }};
}

TEST(UnrelatedChange, CopyAndCut)
{
    const auto cell = [](const char* c, const char* r) { return Cell{QString::fromLatin1(c), QString::fromLatin1(r)}; };
    Family f{"Copy and cut",
             {copyStep("copy a1:c3", cell("a", "1"), cell("c", "3")),
              copyStep("copy b2:d4", cell("b", "2"), cell("d", "4")),
              copyStep("copy a3:e6", cell("a", "3"), cell("e", "6")),
              copyStep("copy a1:b3", cell("a", "1"), cell("b", "3")),
              cutStep("cut a1:c3", cell("a", "1"), cell("c", "3")),
              cutStep("cut a1:b3", cell("a", "1"), cell("b", "3")),
              cutStep("cut b2:d4", cell("b", "2"), cell("d", "4"))}};
    // The column grid keeps a single selected cell under the mouse.
    f.grids = {GridKind::String};
    checkFamily(f);
}

// Two rows of two texts pasted with Ctrl+V into the clicked cell.
Step pasteStep(const char* name, Cell at, bool grows)
{
    return {name, [at, grows](Scene& s) {
                allowClipboard(s);
                QGuiApplication::clipboard()->setText(QStringLiteral("P\tQ\r\nR\tS"));
                s.click(at);
                s.key(Qt::Key_V, Qt::ControlModifier);
                return grows ? structure(s) : storedTexts(s);
            }};
}

TEST(UnrelatedChange, Paste)
{
    const auto cell = [](const char* c, const char* r) { return Cell{QString::fromLatin1(c), QString::fromLatin1(r)}; };
    Family f{"Paste",
             {pasteStep("into b2", cell("b", "2"), false), pasteStep("into b3", cell("b", "3"), false),
              pasteStep("into e6, growing", cell("e", "6"), true)}};
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
