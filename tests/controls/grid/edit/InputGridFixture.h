#pragma once
// A string grid as the user works in it, alone in a shown and active window, with the focus; its
// cells open the editor kind given.
#include "controls/grid/input/GridInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace gridtest {

class InputGridTest : public ::testing::Test {
protected:
    void ShowGrid(int cols, int rows, controls::grid::TEditorType kind)
    {
        window.resize(640, 400);
        grid = new controls::grid::TExtStringGridInput(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->DefaultEditor = kind;
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    QWidget window;
    controls::grid::TExtStringGridInput* grid = nullptr;
};

} // namespace gridtest
