#pragma once
// Rows that carry their identity in every cell: cell (c, r) of a fresh grid holds "r<r>c<c>", the
// header row "r0c<c>". Whatever happens to rows and columns, a row's cells must keep one row
// identity, and each cell must hold the column identity of its header ("r0c1+r0c2" for a header
// joined from two columns expects "r7c1+r7c2").
#include "controls/grid/core/ExtStringGrid.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace rowid {

inline QString cellId(int row, int col) { return QStringLiteral("r%1c%2").arg(row).arg(col); }

inline void label(controls::grid::TExtStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCells(c, r, cellId(r, c));
}

// The row identity of a real row (from its first labelled cell), or -1.
inline int rowOf(const controls::grid::TExtStringGrid& g, int realRow)
{
    static const QRegularExpression id(QStringLiteral("^r(\\d+)c"));
    for (int c = 0; c < g.TotalColCount(); ++c) {
        const QRegularExpressionMatch m = id.match(g.AllGridCells(c, realRow));
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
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
    for (int r = 1; r < g.TotalRowCount(); ++r) {
        const int id = rowOf(g, r);
        for (int c = 0; c < total; ++c) {
            const QString header = g.AllGridCells(c, 0);
            QString expected;
            if (id >= 0)
                expected = QString(header).replace(QStringLiteral("r0c"), QStringLiteral("r%1c").arg(id));
            const QString got = g.AllGridCells(c, r);
            if (got != expected)
                return QStringLiteral("real row %1 (%2) column %3 under header \"%4\": \"%5\", expected \"%6\"")
                    .arg(r)
                    .arg(g.IsHiddenRow(r) ? QStringLiteral("hidden") : QStringLiteral("shown"))
                    .arg(c)
                    .arg(header, got, expected)
                    .toStdString();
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
