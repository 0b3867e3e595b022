// What the full grid keeps open over a cell or a column besides its cell editor (a header or
// fixed-column editor, a form control's box, a filter list, a column dragged by its header) while
// the program or a drop inserts, removes, moves, sorts, hides or filters rows or columns: each
// ends first, in the place it was opened on, so nothing is written into the row or column that
// slid under it.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/input/GridDropTarget.h"
#include "platform/exchange/DropTarget.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace controls::grid;

namespace {

constexpr int kCols = 6;
constexpr int kRows = 9;

QString name(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

// A form control in cell (3, 4), its value as given.
QString controlCell(const QString& value)
{
    QString text = QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"v\" WIDTH=\"80\">");
    SetControlValue(text, QStringLiteral("e1"), value);
    return text;
}

// Two equal grids: the one under test, where an editor is open while an operation runs, and a
// model, where the editor's value was written into its cell before the same operation ran.
class EditsUnderMovesTest : public ::testing::Test {
protected:
    struct Grids {
        std::unique_ptr<QWidget> window;
        TExtStringGridAux* grid = nullptr;
    };

    static Grids makeGrid(int x)
    {
        Grids g;
        g.window = std::make_unique<QWidget>();
        g.window->setGeometry(x, 0, 700, 400);
        g.grid = new TExtStringGridAux(g.window.get());
        g.grid->setGeometry(0, 0, 680, 380);
        g.grid->SetColCount(kCols);
        g.grid->SetRowCount(kRows);
        g.grid->setOptions(g.grid->options() | platform::goEditing);
        g.grid->EnableHTML = true;
        g.grid->setColWidths(3, 160);
        for (int c = 0; c < kCols; ++c)
            for (int r = 0; r < kRows; ++r)
                g.grid->SetCells(c, r, name(c, r));
        g.grid->SetCells(3, 4, controlCell(QStringLiteral("v")));
        g.window->show();
        return g;
    }

    void SetUp() override
    {
        model = makeGrid(700);
        subject = makeGrid(0);
        QApplication::setActiveWindow(subject.window.get());
        subject.grid->setFocus();
        QCoreApplication::processEvents();
    }

    // Every real cell where the grid under test differs from the model, with every row and
    // column shown again.
    QStringList differences() const
    {
        QStringList out;
        for (TExtStringGridAux* g : {subject.grid, model.grid}) {
            g->ExpandAll();
            g->RemoveAllFilters();
            g->UnHideRowsAll();
            g->UnHideColumnsAll();
        }
        TExtStringGridAux* s = subject.grid;
        TExtStringGridAux* m = model.grid;
        if (s->RowCount() != m->RowCount() || s->ColCount() != m->ColCount())
            out << QStringLiteral("size %1x%2 not %3x%4").arg(s->ColCount()).arg(s->RowCount()).arg(m->ColCount()).arg(m->RowCount());
        for (int c = 0; c < std::min(s->ColCount(), m->ColCount()); ++c)
            for (int r = 0; r < std::min(s->RowCount(), m->RowCount()); ++r)
                if (s->Cells(c, r) != m->Cells(c, r))
                    out << QStringLiteral("(%1,%2)=%3 not %4").arg(c).arg(r).arg(s->Cells(c, r), m->Cells(c, r));
        return out;
    }

    static QPoint screenAt(TExtStringGridAux* g, int col, int row)
    {
        const platform::Rect r = g->CellRect(col, row);
        return g->viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    Grids model;
    Grids subject;
};

} // namespace

// Each editor opened, typed into, then an operation of the program (or a drop), then the editor
// left as the user leaves it: the grid ends as if the value had been written before the
// operation. Under a hidden column, a contracted node, a fixed footer row with a fixed right
// column, and plain.
TEST_F(EditsUnderMovesTest, AnEditorOpenWhileRowsOrColumnsMoveEndsInItsOwnCell)
{
    struct Editor {
        const char* name;
        // Opens the editor on the grid under test and types; writes the same into the model.
        std::function<void(TExtStringGridAux* g, TExtStringGridAux* model)> open;
        // Leaves it as the user would (when it is still open).
        std::function<void(TExtStringGridAux* g)> leave;
    };
    const auto leaveFixed = [](TExtStringGridAux* g) {
        if (g->EditTrans()->isVisible())
            g->EditTrans()->StopEdit();
        if (g->ComboTrans()->isVisible())
            g->ComboTrans()->StopEdit();
    };
    // The plain edit over the fixed cell of a real column and a row, typed over with text.
    const auto plainFixedEdit = [&](const char* what, int col, int row, const char* text) {
        return Editor{what,
                      [=](TExtStringGridAux* g, TExtStringGridAux* m) {
                          g->StartFixedCellEdit(g->DisplColIndex(col), row);
                          ASSERT_TRUE(g->EditTrans()->isVisible());
                          g->EditTrans()->setText(QString::fromLatin1(text));
                          m->SetCells(col, row, QString::fromLatin1(text));
                      },
                      leaveFixed};
    };
    const Editor editors[] = {
        plainFixedEdit("header edit of column 3", 3, 0, "H3z"),
        plainFixedEdit("fixed column edit of row 3", 0, 3, "R3z"),
        {"header combo of column 2",
         [](TExtStringGridAux* g, TExtStringGridAux* m) {
             g->MouseActions.FixedRowsEditor = fceComboEdit;
             g->MouseActions.FixedComboValues.AddStrings(QStringList{"Name", "Unit"});
             g->StartFixedCellEdit(g->DisplColIndex(2), 0);
             ASSERT_TRUE(g->ComboTrans()->isVisible());
             g->ComboTrans()->setEditText(QStringLiteral("H2z"));
             m->SetCells(2, 0, QStringLiteral("H2z"));
         },
         leaveFixed},
        {"form control of cell (3, 4)",
         [](TExtStringGridAux* g, TExtStringGridAux* m) {
             g->EditCellControl(g->DisplColIndex(3), 4, QString());
             ASSERT_TRUE(g->ControlEditing());
             g->ControlEditBox()->setText(QStringLiteral("typed"));
             m->SetCells(3, 4, controlCell(QStringLiteral("typed")));
         },
         [](TExtStringGridAux* g) { g->EndControlEdit(); }},
    };

    struct Op {
        const char* name;
        std::function<void(TExtStringGridAux* g)> run;
    };
    const Op ops[] = {
        {"InsertRows", [](TExtStringGridAux* g) { g->InsertRows(1, 2); }},
        {"RemoveRows", [](TExtStringGridAux* g) { g->RemoveRows(1, 1); }},
        {"RemoveRowsEx", [](TExtStringGridAux* g) { g->RemoveRowsEx(2, 1); }},
        {"MoveRow", [](TExtStringGridAux* g) { g->MoveRow(1, 6); }},
        {"MoveRows", [](TExtStringGridAux* g) { g->MoveRows(5, 1, 2); }},
        {"SwapRows", [](TExtStringGridAux* g) { g->SwapRows(3, 7); }},
        {"descending sort",
         [](TExtStringGridAux* g) {
             g->SortSettings.Direction = sdDescending;
             g->SortByColumn(1);
         }},
        {"HideRow", [](TExtStringGridAux* g) { g->HideRow(2); }},
        {"filter",
         [](TExtStringGridAux* g) {
             TFilterData* f = g->Filter.Add();
             f->Column = 5;
             f->Condition = QStringLiteral("!c5r2");
             g->ApplyFilter();
         }},
        {"node contracted", [](TExtStringGridAux* g) {
             g->AddNode(1, 3);
             g->ContractNode(1);
         }},
        {"InsertCols", [](TExtStringGridAux* g) { g->InsertCols(1, 1); }},
        {"RemoveCols", [](TExtStringGridAux* g) { g->RemoveCols(1, 1); }},
        {"MoveColumn", [](TExtStringGridAux* g) { g->MoveColumn(1, 4); }},
        {"SwapColumns", [](TExtStringGridAux* g) { g->SwapColumns(1, 3); }},
        {"HideColumn", [](TExtStringGridAux* g) { g->HideColumn(2); }},
        {"Group", [](TExtStringGridAux* g) { g->Group(2); }},
        {"Group and UnGroup",
         [](TExtStringGridAux* g) {
             g->Group(2);
             g->UnGroup();
         }},
        {"two text lines dropped",
         [](TExtStringGridAux* g) {
             g->DragDropSettings.OleInsertRows = true;
             g->DragDropSettings.SetOleDropTarget(true);
             platform::ExchangeData d;
             d.setText(QStringLiteral("a\r\nb"));
             g->OleDropTarget()->Drop(d, false, true, screenAt(g, g->DisplColIndex(1), 2));
         }},
    };

    struct Variant {
        const char* name;
        std::function<void(TExtStringGridAux* g)> set;
    };
    const Variant variants[] = {
        {"plain", [](TExtStringGridAux*) {}},
        {"column 4 hidden", [](TExtStringGridAux* g) { g->HideColumn(4); }},
        {"rows 6-7 in a contracted node", [](TExtStringGridAux* g) {
             g->AddNode(6, 2);
             g->ContractNode(6);
         }},
        {"a footer row and a fixed right column", [](TExtStringGridAux* g) {
             g->SetFixedFooters(1);
             g->SetFixedRightCols(1);
         }},
    };

    for (const Variant& variant : variants)
        for (const Editor& editor : editors)
            for (const Op& op : ops) {
                SCOPED_TRACE(std::string(variant.name) + ", " + editor.name + ", " + op.name);
                SetUp();
                variant.set(subject.grid);
                variant.set(model.grid);
                editor.open(subject.grid, model.grid);
                op.run(subject.grid);
                op.run(model.grid);
                QCoreApplication::processEvents();
                editor.leave(subject.grid);
                EXPECT_EQ(differences(), QStringList());
            }
}

// A header value the validation refuses while columns move is dropped: the editor closes where
// it was, the header keeps its text and the current cell stays.
TEST_F(EditsUnderMovesTest, ARefusedHeaderValueIsDroppedBeforeColumnsMove)
{
    TExtStringGridAux* g = subject.grid;
    g->SetCol(2);
    g->SetRow(5);
    int validations = 0;
    g->OnCellValidate = [&](TExtStringGridEdit*, int, int, QString&, bool& valid) {
        ++validations;
        valid = false;
    };
    g->StartFixedCellEdit(3, 0);
    g->EditTrans()->setText(QStringLiteral("H3z"));
    g->InsertCols(1, 1);
    model.grid->InsertCols(1, 1);
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(g->EditTrans()->isVisible());
    EXPECT_EQ(g->col(), 2);
    EXPECT_EQ(g->row(), 5);
    g->OnCellValidate = nullptr;
    EXPECT_EQ(differences(), QStringList());
}

// A filter list open on a column when columns move closes unapplied: its entries belong to a
// column that no longer stands there.
TEST_F(EditsUnderMovesTest, AnOpenFilterListClosesUnappliedWhenColumnsMove)
{
    for (const bool checks : {false, true}) {
        SCOPED_TRACE(checks ? "check list" : "plain list");
        SetUp();
        TExtStringGridAux* g = subject.grid;
        g->FilterDropDownAuto = true;
        g->FilterDropDownCheck = checks;
        const platform::Rect cell = g->CellRect(2, 0);
        const QPoint button(cell.right - 9, cell.top + 8);
        QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, button);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, button);
        QListView* list = checks ? static_cast<QListView*>(g->FilterDropCheckList()) : g->FilterDropList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        g->InsertCols(1, 1);
        model.grid->InsertCols(1, 1);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(g->FilterColumn(), -1);
        EXPECT_EQ(g->Filter.Count(), 0);
        EXPECT_EQ(g->RowCount(), kRows);
        EXPECT_EQ(differences(), QStringList());
    }
}

// A column dragged by its header when the program inserts a column is given up: its release
// moves nothing, where it would have moved the column that slid into the dragged one's place.
TEST_F(EditsUnderMovesTest, AColumnDragUnderWayIsGivenUpWhenColumnsMove)
{
    TExtStringGridAux* g = subject.grid;
    g->setOptions(g->options() | platform::goColMoving);
    const auto centre = [g](int c) {
        const platform::Rect r = g->CellRect(c, 0);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, centre(2));
    ASSERT_EQ(g->gridState(), platform::TGridState::gsColMoving);
    QMouseEvent drag(QEvent::MouseMove, centre(2) + QPoint(12, 0), g->viewport()->mapToGlobal(centre(2) + QPoint(12, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g->viewport(), &drag);
    g->InsertCols(1, 1);
    model.grid->InsertCols(1, 1);
    EXPECT_EQ(g->gridState(), platform::TGridState::gsNormal);
    EXPECT_FALSE(g->MoveButton()->isVisible());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, centre(5));
    EXPECT_EQ(differences(), QStringList());
}
