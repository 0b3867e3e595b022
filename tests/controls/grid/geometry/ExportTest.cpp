// The writers: the cells each one writes, in their places, must be the same with a change the
// writer passes over, once the change's own cells are taken out.
#include "Harness.h"

#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/Html.h"
#include "controls/grid/io/TextCellFile.h"
#include "controls/grid/io/Xml.h"

#include "support/TempDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace geometry_check {
namespace {

using namespace controls::grid::io;

std::vector<QStringList> csvTable(const QString& text)
{
    std::vector<QStringList> table;
    for (const QString& record : SplitCSVRecords(text, u','))
        if (!record.isEmpty())
            table.push_back(SplitCSVFields(record, u','));
    return table;
}

// The table of an HTML export, every place a cell spans marked "~".
std::vector<QStringList> htmlTable(const QString& html)
{
    static const QRegularExpression rowRe(QStringLiteral("<TR>(.*?)</TR>"),
                                          QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellRe(QStringLiteral("<TD([^>]*)>(.*?)</TD>"),
                                           QRegularExpression::DotMatchesEverythingOption |
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colSpanRe(QStringLiteral("COLSPAN=\"?(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowSpanRe(QStringLiteral("ROWSPAN=\"?(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagRe(QStringLiteral("<[^>]*>"));
    std::vector<QStringList> table;
    std::vector<std::vector<bool>> taken;
    auto place = [&](size_t r, qsizetype c, const QString& text) {
        while (table.size() <= r) {
            table.emplace_back();
            taken.emplace_back();
        }
        while (table[r].size() <= c) {
            table[r] << QString();
            taken[r].push_back(false);
        }
        table[r][c] = text;
        taken[r][size_t(c)] = true;
    };
    size_t r = 0;
    for (auto rows = rowRe.globalMatch(html); rows.hasNext(); ++r) {
        const auto row = rows.next();
        qsizetype c = 0;
        for (auto cells = cellRe.globalMatch(row.captured(1)); cells.hasNext();) {
            const auto cell = cells.next();
            while (r < taken.size() && c < qsizetype(taken[r].size()) && taken[r][size_t(c)])
                ++c;
            const auto cs = colSpanRe.match(cell.captured(1)), rs = rowSpanRe.match(cell.captured(1));
            const int w = cs.hasMatch() ? cs.captured(1).toInt() : 1, h = rs.hasMatch() ? rs.captured(1).toInt() : 1;
            const QString text = QString(cell.captured(2)).remove(tagRe).trimmed();
            for (int dy = 0; dy < h; ++dy)
                for (int dx = 0; dx < w; ++dx)
                    place(r + size_t(dy), c + dx, dx == 0 && dy == 0 ? text : QStringLiteral("~"));
            c += w;
        }
        if (table.size() <= r) {
            table.emplace_back();
            taken.emplace_back();
        }
    }
    return table;
}

TEST(UnrelatedChange, Exports)
{
    Family f{"Exports",
             {{"CSV", [](Scene& s) { return tableObservation(s, csvTable(SaveToCSVString(s.grid()))); }, true},
              {"HTML", [](Scene& s) { return tableObservation(s, htmlTable(SaveToHTMLString(s.grid(), QString(), false))); },
               true}}};
    checkFamily(f);
}

// The lines of the column-aligned text, split at runs of blanks (no cell name holds one).
std::vector<QStringList> alignedTable(const QStringList& lines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    std::vector<QStringList> table;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            table.push_back(line.trimmed().split(blanks));
    return table;
}

TEST(UnrelatedChange, MoreExports)
{
    Family f{"More exports",
             {{"column-aligned text", [](Scene& s) { return tableObservation(s, alignedTable(ColumnAlignedLines(s.grid()))); },
               true}}};
    checkFamily(f);
}

// What a writer wrote, read back into a grid of the same layout whose cells held other texts:
// the texts by cell afterwards (a whole-grid load sets the frame's texts too).
QString other(const Cell& c) { return QStringLiteral("o") + c.name(); }

// dataOnly: both grids write and read the data cells alone (SaveFixedCells off), so the frame's
// cells of the grid read into must keep their texts.
Step roundTrip(const char* name, std::function<void(TExtStringGridAux& from, TExtStringGridAux& to)> trip,
               bool dataOnly = false)
{
    return {name,
            [trip, dataOnly](Scene& s) {
                Scene target(s.layout(), s.kind(), s.setting(), other);
                s.grid().SaveFixedCells = !dataOnly;
                target.grid().SaveFixedCells = !dataOnly;
                trip(s.grid(), target.grid());
                s.grid().SaveFixedCells = true;
                return storedTexts(target, !dataOnly);
            },
            true};
}

void csvTrip(TExtStringGridAux& from, TExtStringGridAux& to) { LoadFromCSVStream(to, SaveToCSVString(from).toUtf8()); }

void fixedWidthTrip(TExtStringGridAux& from, TExtStringGridAux& to)
{
    const testing_support::TempDir dir;
    const QString file = dir.file(QStringLiteral("cells.txt"));
    QList<int> widths;
    SaveToFixed(from, file, widths);
    // The reader takes the 1-based position where each field starts and, last, the one just
    // past the last field: n fields need n + 1 positions. -1 reads every line.
    QList<int> positions;
    int at = 1;
    for (int w : widths) {
        positions << at;
        at += w;
    }
    positions << at;
    LoadFromFixed(to, file, positions, -1, true);
}

TEST(UnrelatedChange, RoundTrips)
{
    Family f{"Round trips",
             {roundTrip("text cell file",
                        [](TExtStringGridAux& from, TExtStringGridAux& to) {
                            QByteArray bytes;
                            SaveToStream(from, bytes);
                            qsizetype pos = 0;
                            LoadFromStream(to, bytes, pos);
                        }),
              roundTrip("cell stream",
                        [](TExtStringGridAux& from, TExtStringGridAux& to) { LoadFromBinStream(to, SaveToBinStream(from)); }),
              roundTrip("CSV", csvTrip),
              roundTrip("CSV, data cells only", csvTrip, true),
              roundTrip("fixed width", fixedWidthTrip),
              roundTrip("fixed width, data cells only", fixedWidthTrip, true),
              roundTrip("XML", [](TExtStringGridAux& from, TExtStringGridAux& to) {
                  LoadFromXMLData(to, SaveToXMLBytes(from, QStringLiteral("list"), QStringLiteral("record"), nullptr, true));
              })}};
    checkFamily(f);
}

} // namespace
} // namespace geometry_check
