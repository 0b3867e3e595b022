// The program writes the cell the user is editing: the written value is the cell's from then on,
// so Escape gives it back instead of the text from before the edit, and a value the user then
// enters replaces it as a change of it; what the user typed stays in the editor.
#include "NamedCellsGrid.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/io/Clipboard.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class ProgramWriteUnderEditTest : public NamedCellsGridTest {
protected:
    QString editorText() const { return grid->NormalEdit() ? grid->NormalEdit()->text() : QString(); }
};

TEST_F(ProgramWriteUnderEditTest, AWriteIntoTheEditedCellIsNeitherUndoneNorOverTyped)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> write; // puts "W" into (2, 2)
    } writes[] = {
        {"Cells", [](TExtStringGridAux& g) { g.SetCells(2, 2, QStringLiteral("W")); }},
        {"a paste",
         [](TExtStringGridAux& g) {
             int rows = 0, cols = 0;
             io::PasteText(g, 2, 2, rows, cols, QStringLiteral("W"));
         }},
    };
    for (const bool columnGrid : {false, true})
        for (const auto& w : writes)
            // Nothing typed; text typed; text typed and taken back, so that the editor reads as
            // the cell did, though the user typed.
            for (const int typing : {0, 1, 2})
                for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
                    const bool typed = typing > 0;
                    SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + w.name
                                 + (typing == 0 ? ", nothing typed, " : typing == 1 ? ", typed, " : ", typed back, ")
                                 + (end == Qt::Key_Escape ? "Escape" : "Return"));
                    [&] {
                        makeGrid(columnGrid);
                        TExtGridUndoRedo undo;
                        grid->SetUndoRedo(&undo);
                        const auto unlink = qScopeGuard([this] {
                            grid->SetUndoRedo(nullptr);
                            window.reset();
                        });
                        goTo(2, 2);
                        key(Qt::Key_F2);
                        ASSERT_EQ(editorText(), name(2, 2));
                        if (typed) {
                            key(Qt::Key_End);
                            type("zz");
                            if (typing == 2) {
                                key(Qt::Key_Backspace);
                                key(Qt::Key_Backspace);
                            }
                        }
                        const QString inEditor = editorText();
                        w.write(*grid);
                        settle();
                        // The user's typing stays; with nothing typed the editor shows the value.
                        EXPECT_EQ(editorText(), typed ? inEditor : QStringLiteral("W"));
                        key(end);
                        const QString expected = end == Qt::Key_Return && typed ? inEditor : QStringLiteral("W");
                        EXPECT_EQ(grid->Cells(2, 2), expected);
                        QStringList changed;
                        for (int c = 0; c < 5; ++c)
                            for (int r = 0; r < 6; ++r)
                                if ((c != 2 || r != 2) && grid->Cells(c, r) != name(c, r))
                                    changed << name(c, r);
                        EXPECT_EQ(changed, QStringList());
                        // An entered value is recorded as a change of the written one.
                        if (expected != QStringLiteral("W")) {
                            ASSERT_FALSE(grid->NormalEdit()->isVisible());
                            ASSERT_GE(undo.Count(), 1);
                            EXPECT_EQ(undo.Items(undo.Count() - 1).OrigValue, QStringLiteral("W"));
                            undo.Undo();
                            EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("W"));
                        }
                    }();
                }
}

} // namespace
} // namespace gridtest
