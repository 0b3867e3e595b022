#pragma once
// Rows that carry their identity in every cell: cell (c, r) of a fresh grid holds "r<r>c<c>", the
// header row "r0c<c>". Whatever happens to rows and columns, a row's cells must keep one row
// identity, and each cell must hold the column identity of its header ("r0c1+r0c2" for a header
// joined from two columns expects "r7c1+r7c2").
#include "controls/grid/core/ExtStringGrid.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace rowid {

inline QString cellId(int row, int col) { return QStringLiteral("r%1c%2").arg(row).arg(col); }

inline void label(controls::grid::TExtStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCells(c, r, cellId(r, c));
}

// The row identity in a cell text "r<id>c...", or -1.
inline int idIn(const QString& t)
{
    if (t.size() < 3 || t[0] != u'r')
        return -1;
    int id = 0, i = 1;
    for (; i < t.size() && t[i].isDigit(); ++i)
        id = id * 10 + t[i].digitValue();
    return i > 1 && i < t.size() && t[i] == u'c' ? id : -1;
}

// The row identity of a real row (from its first labelled cell), or -1.
inline int rowOf(const controls::grid::TExtStringGrid& g, int realRow)
{
    for (int c = 0; c < g.TotalColCount(); ++c)
        if (const int id = idIn(g.AllGridCells(c, realRow)); id >= 0)
            return id;
    return -1;
}

// The row identities in real order, hidden rows included.
inline std::vector<int> rowsInRealOrder(const controls::grid::TExtStringGrid& g)
{
    std::vector<int> out;
    for (int r = 0; r < g.TotalRowCount(); ++r)
        out.push_back(rowOf(g, r));
    return out;
}

// Every real row's cells carry its own identity under the header of their column. Rows without
// any identity (inserted rows) must be empty in every column. Returns a description of the
// first fault, or an empty text.
inline std::string checkRowsUnderHeaders(const controls::grid::TExtStringGrid& g)
{
    const int total = g.TotalColCount();
    // Each header split where the row identity goes: "r0c1+r0c2" -> "", "1+", "2".
    std::vector<QStringList> headers;
    for (int c = 0; c < total; ++c)
        headers.push_back(g.AllGridCells(c, 0).split(QStringLiteral("r0c")));
    for (int r = 1; r < g.TotalRowCount(); ++r) {
        const int id = rowOf(g, r);
        const QString mark = QStringLiteral("r%1c").arg(id);
        // Whether a text is the header's pieces joined by the row's mark (no text built).
        auto matches = [&](const QString& got, const QStringList& pieces) {
            const QStringView v(got);
            qsizetype pos = 0;
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    if (!v.mid(pos).startsWith(mark))
                        return false;
                    pos += mark.size();
                }
                if (v.mid(pos, pieces[i].size()) != pieces[i])
                    return false;
                pos += pieces[i].size();
            }
            return pos == v.size();
        };
        for (int c = 0; c < total; ++c) {
            const QString got = g.AllGridCells(c, r);
            if (id >= 0 ? !matches(got, headers[size_t(c)]) : !got.isEmpty()) {
                const QString expected = id >= 0 ? headers[size_t(c)].join(mark) : QString();
                return QStringLiteral("real row %1 (%2) column %3 under header \"%4\": \"%5\", expected \"%6\"")
                    .arg(r)
                    .arg(g.IsHiddenRow(r) ? QStringLiteral("hidden") : QStringLiteral("shown"))
                    .arg(c)
                    .arg(g.AllGridCells(c, 0), got, expected)
                    .toStdString();
            }
        }
    }
    return {};
}

// Shows every hidden row: contracted nodes open, filter levels and ranges shown.
inline void showEverything(controls::grid::TExtStringGrid& g)
{
    if (g.HasNodes())
        g.ExpandAll();
    g.UnHideRowsAll();
}

} // namespace rowid
