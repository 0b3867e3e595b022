// The cell-object accessors share one contract: a store column (real) and a shown row. Added
// through one cell, an object must be found in that cell and no other, and removed through it,
// whatever is hidden, frame or merged elsewhere. Splits and merges of blocks and columns, and
// the range the savers write, must not change with a change they do not target either.
#include "Harness.h"

#include "controls/grid/io/Csv.h"

#include <QCryptographicHash>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace geometry_check {
namespace {

struct Accessor {
    const char* name;
    std::function<void(TExtStringGrid&, int col, int row)> add;
    std::function<bool(TExtStringGrid&, int col, int row)> has;
    std::function<void(TExtStringGrid&, int col, int row)> remove;
};

// The shown cells that have the object, by the contract's indexes.
QStringList holders(Scene& s, const Accessor& a)
{
    QStringList out;
    const Layout& l = s.layout();
    for (const Line& row : l.rows)
        for (const Line& col : l.cols) {
            const Cell c{col.id, row.id};
            if (row.hidden || l.changeCell(c))
                continue;
            const QPoint at = s.store(c);
            if (a.has(s.grid(), at.x(), at.y()))
                out << c.name();
        }
    return out;
}

// Each accessor takes away what it added, so they share one grid.
Step accessorStep(const Accessor& a)
{
    return {a.name,
            [a](Scene& s) {
                const QPoint at = s.store({QStringLiteral("d"), QStringLiteral("3")});
                Observation o;
                a.add(s.grid(), at.x(), at.y());
                o << QStringLiteral("added: ") + holders(s, a).join(u' ');
                a.remove(s.grid(), at.x(), at.y());
                o << QStringLiteral("removed: ") + holders(s, a).join(u' ');
                return o;
            },
            true};
}

TEST(UnrelatedChange, CellObjects)
{
    const Color red = 0x0000FF, white = 0xFFFFFF;
    const std::vector<Accessor> accessors = {
        {"check box", [](TExtStringGrid& g, int c, int r) { g.AddCheckBox(c, r, false, false); },
         [](TExtStringGrid& g, int c, int r) { return g.HasCheckBox(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveCheckBox(c, r); }},
        {"comment", [](TExtStringGrid& g, int c, int r) { g.AddComment(c, r, QStringLiteral("note")); },
         [](TExtStringGrid& g, int c, int r) {
             QString text;
             return g.IsComment(c, r, text);
         },
         [](TExtStringGrid& g, int c, int r) { g.RemoveComment(c, r); }},
        {"progress", [red, white](TExtStringGrid& g, int c, int r) { g.AddProgress(c, r, red, white); },
         [](TExtStringGrid& g, int c, int r) { return g.HasProgress(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveProgress(c, r); }},
        {"button", [](TExtStringGrid& g, int c, int r) { g.AddButton(c, r, 20, 16, QStringLiteral("B"), haLeft, vaTop); },
         [](TExtStringGrid& g, int c, int r) { return g.HasButton(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveButton(c, r); }},
        {"bit button",
         [](TExtStringGrid& g, int c, int r) { g.CreateBitButton(c, r, 20, 16, QStringLiteral("B"), haLeft, vaTop); },
         [](TExtStringGrid& g, int c, int r) { return g.HasButton(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveBitButton(c, r); }},
        {"rotated text", [](TExtStringGrid& g, int c, int r) { g.AddRotated(c, r, 90, QStringLiteral("t")); },
         [](TExtStringGrid& g, int c, int r) {
             int angle = 0;
             return g.IsRotated(c, r, angle);
         },
         [](TExtStringGrid& g, int c, int r) { g.RemoveRotated(c, r); }},
        {"radio button", [](TExtStringGrid& g, int c, int r) { g.AddRadioButton(c, r); },
         [](TExtStringGrid& g, int c, int r) { return g.HasRadioButton(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveRadioButton(c, r); }},
        {"rating", [red, white](TExtStringGrid& g, int c, int r) { g.AddRating(c, r, 5, red, white); },
         [](TExtStringGrid& g, int c, int r) { return g.HasRating(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveRating(c, r); }},
        {"balloon",
         [](TExtStringGrid& g, int c, int r) { g.AddBalloon(c, r, QStringLiteral("t"), QStringLiteral("x"), biInfo); },
         [](TExtStringGrid& g, int c, int r) { return g.HasBalloon(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.RemoveBalloon(c, r); }},
        {"colour", [red](TExtStringGrid& g, int c, int r) { g.SetColors(c, r, red); },
         [red](TExtStringGrid& g, int c, int r) { return g.Colors(c, r) == red; },
         [](TExtStringGrid& g, int c, int r) { g.SetColors(c, r, platform::clNone); }},
        {"read-only", [](TExtStringGrid& g, int c, int r) { g.SetReadOnly(c, r, true); },
         [](TExtStringGrid& g, int c, int r) { return g.ReadOnly(c, r); },
         [](TExtStringGrid& g, int c, int r) { g.SetReadOnly(c, r, false); }},
    };
    Family f{"Cell objects", {}};
    for (const Accessor& a : accessors)
        f.steps.push_back(accessorStep(a));
    checkFamily(f);
}

// Which block each shown cell belongs to, by the name of the block's base.
Observation blocks(Scene& s)
{
    Observation o;
    const Layout& l = s.layout();
    for (const Line& row : l.rows)
        for (const Line& col : l.cols) {
            const Cell c{col.id, row.id};
            if (row.hidden || col.hidden || l.changeCell(c))
                continue;
            const QPoint at = s.store(c);
            if (!s.grid().IsMergedCell(at.x(), at.y()))
                continue;
            const QPoint base = s.grid().BaseCell(at.x(), at.y());
            note(o, s, c, QStringLiteral("in ") + s.cellAtStore(base.x(), base.y()).name(), false);
        }
    return o;
}

TEST(UnrelatedChange, SplitsAndMerges)
{
    Family f{"Splits and merges",
             {{"SplitColumnCells b",
               [](Scene& s) {
                   // A second block in the column, below the ones the grid may have.
                   auto& g = s.grid();
                   g.MergeCells(s.store({"b", "5"}).x(), s.store({"b", "5"}).y(), 1, 2);
                   Observation o = blocks(s);
                   g.SplitColumnCells(s.store({"b", "0"}).x());
                   o << QStringLiteral("split") << blocks(s);
                   return o;
               }},
              {"ClearRect over a block",
               [](Scene& s) {
                   // A block the clear covers whole goes, and with it one of the blocks counted.
                   auto& g = s.grid();
                   g.MergeCells(s.store({"b", "5"}).x(), s.store({"b", "5"}).y(), 1, 2);
                   const int merged = g.MergeCount();
                   g.ClearRect(s.settingCol("b"), s.shown({"b", "5"}).y(), s.settingCol("b"), s.shown({"b", "6"}).y());
                   Observation o = blocks(s);
                   o << QStringLiteral("merge count down by %1").arg(merged - g.MergeCount());
                   return o;
               }},
              {"MergeCols b and c",
               [](Scene& s) {
                   s.grid().MergeCols(s.layout().realCol("b"), s.layout().realCol("c"), QStringLiteral("+"));
                   // Column b takes column c's texts, a block's from its base: the rows where c
                   // is a cell of the change's blocks are the change's own.
                   Observation o;
                   for (const QString& line : structure(s, true)) {
                       const bool taken = std::any_of(s.layout().rows.begin(), s.layout().rows.end(), [&](const Line& r) {
                           return s.layout().changeBlockCell({QStringLiteral("c"), r.id}) &&
                                  line.startsWith(QStringLiteral("b:") + r.id + QLatin1Char('='));
                       });
                       if (!taken)
                           o << line;
                   }
                   return o;
               }}}};
    checkFamily(f);
}

// The range the savers write, less the change's own lines among those the CSV writer wrote.
TEST(UnrelatedChange, SaveRange)
{
    Family f{"Save range",
             {{"SaveColCount and SaveRowCount",
               [](Scene& s) {
                   auto& g = s.grid();
                   int changeCols = 0, changeRows = 0;
                   const auto records = io::SplitCSVRecords(io::SaveToCSVString(g), u',');
                   bool first = true;
                   for (const QString& record : records) {
                       if (record.isEmpty())
                           continue;
                       const QStringList fields = io::SplitCSVFields(record, u',');
                       if (first) {
                           for (const QString& field : fields) {
                               const auto c = cellOfText(field);
                               changeCols += c && s.layout().changeCols.contains(c->col);
                           }
                           first = false;
                       }
                       const auto c = fields.isEmpty() ? std::nullopt : cellOfText(fields[0]);
                       changeRows += c && s.layout().changeRows.contains(c->row);
                   }
                   Observation o;
                   o << QStringLiteral("columns %1, rows %2")
                            .arg(g.SaveColCount() - changeCols)
                            .arg(g.SaveRowCount() - changeRows);
                   return o;
               },
               true}}};
    checkFamily(f);
}

// The floating footer's strip over a last row with a block b:d: a hidden line shows nowhere, so
// the strip's picture is the same without it.
TEST(UnrelatedChange, FooterStrip)
{
    Family f{"Footer strip",
             {{"picture",
               [](Scene& s) {
                   auto& g = s.grid();
                   const Layout& l = s.layout();
                   const QString last = l.rowAtShown(l.shownRowCount() - 1);
                   g.MergeCells(l.realCol("b"), l.shownRow(last), l.realCol("d") - l.realCol("b") + 1, 1);
                   g.FloatingFooter.SetVisible(true);
                   Observation o;
                   s.painting([&] {
                       const QImage picture = g.FooterPanel()->grab().toImage();
                       const QByteArray bits(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
                       o << QStringLiteral("%1 x %2, %3")
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(QString::fromLatin1(QCryptographicHash::hash(bits, QCryptographicHash::Sha1).toHex()));
                   });
                   return o;
               }}},
             plainContent,
             hiddenChanges()};
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
