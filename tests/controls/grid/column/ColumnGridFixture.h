/*
 * Gives each test a shown, focused six-column grid with rows 1 to 9 of the number and read-only
 * columns filled in. Its helpers drive the grid like a user: keys go to whichever widget has
 * focus, clicks land at a cell's centre on the viewport, and goTo moves the current cell and gives
 * focus back to the grid. Each helper runs pending events before returning, so the next assertion
 * sees the grid's response. SetUp must run first, because every helper uses the grid pointer it
 * creates.
 */
#pragma once
// A column grid laid out like a protocol-table window: a fixed row-number column, then an
// edNormal, an edComboList, an edComboEdit, a centred edDataCheckBox and a read-only column.
#include "controls/grid/column/ColumnGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace gridtest {

using namespace controls::grid;

enum Cols { cNumber = 0, cText = 1, cList = 2, cEdit = 3, cCheck = 4, cReadOnly = 5 };

class ColumnGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TExtColumnGrid(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(10);
        // Adds goColSizing to the options the grid already has instead of replacing them.
        grid->setOptions(grid->options() | platform::goColSizing);
        grid->Columns().Items(cList)->SetEditor(edComboList);
        grid->Columns().Items(cList)->ComboItems().AddStrings(QStringList{"Alpha", "Beta", "Gamma"});
        grid->Columns().Items(cEdit)->SetEditor(edComboEdit);
        grid->Columns().Items(cEdit)->ComboItems().AddStrings(QStringList{"ONE", "TWO"});
        grid->Columns().Items(cCheck)->SetEditor(edDataCheckBox);
        grid->Columns().Items(cCheck)->SetAlignment(platform::Alignment::taCenter);
        grid->Columns().Items(cReadOnly)->ReadOnly = true;
        // Row 0 is left for headers, so the loop fills rows 1 to 9 of the ten rows.
        for (int r = 1; r < 10; ++r) {
            grid->SetCells(cNumber, r, QString::number(r));
            grid->SetCells(cReadOnly, r, QStringLiteral("ro%1").arg(r));
        }
        // The window has to be shown and active, and the grid focused, before simulated keys and
        // clicks reach it.
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // Once an in-place editor is open it holds focus, so the keys go to the editor rather than
        // the grid.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, k, m);
        QCoreApplication::processEvents();
    }

    void type(const QString& text)
    {
        for (QChar ch : text) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
            // Each character is sent as its Latin-1 code, one click per character.
            QTest::keyClick(target, ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }

    QPoint cellPoint(int col, int row, int dx = 0, int dy = 0) const
    {
        const platform::Rect r = grid->CellRect(col, row);
        // For example, a rect with left 100 and right 160 gives x = 130 before dx is added.
        return QPoint((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy);
    }

    void click(int col, int row, int dx = 0, int dy = 0)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(col, row, dx, dy));
        QCoreApplication::processEvents();
    }

    void goTo(int col, int row)
    {
        grid->MoveToCell(col, row);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    // F2 on a combo cell, then its list dropped down; false when the editor or its list is not
    // shown.
    bool openList(int col, int row)
    {
        goTo(col, row);
        key(Qt::Key_F2);
        TGridCombo* combo = grid->EditCombo();
        // If F2 did not show the editor, the drop-down is never opened.
        if (!combo->isVisible())
            return false;
        combo->showPopup();
        QCoreApplication::processEvents();
        return combo->view()->isVisible();
    }

    QWidget window;
    // The window is the grid's Qt parent, so the window deletes the grid.
    TExtColumnGrid* grid = nullptr;
};

} // namespace gridtest
