#pragma once
// A shown, focused 5 x 6 grid that edits, string or column grid, each cell holding its own name
// ("c2r3"), for tests that check which cells a step changed.
#include "GridKeyDriver.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/column/ColumnGrid.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {

class NamedCellsGridTest : public ::testing::Test,
                           protected GridKeyDriverOf<controls::grid::TExtStringGridAux> {
protected:
    void makeGrid(bool columnGrid)
    {
        using namespace controls::grid;
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        grid = columnGrid ? new TExtColumnGrid(window.get()) : new TExtStringGridAux(window.get());
        grid->setGeometry(0, 0, 620, 460);
        grid->SetColCount(5);
        grid->SetRowCount(6);
        grid->setOptions(grid->options() | platform::goEditing);
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                grid->SetCells(c, r, name(c, r));
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        settle();
    }

    static QString name(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

    // Every cell other than (col, row) that no longer holds its name.
    QStringList changedBesides(int col, int row) const
    {
        QStringList out;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                if ((c != col || r != row) && grid->Cells(c, r) != name(c, r))
                    out << QStringLiteral("%1=%2").arg(name(c, r), grid->Cells(c, r));
        return out;
    }

    std::unique_ptr<QWidget> window;
};

} // namespace gridtest
