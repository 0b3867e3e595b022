// An edit open while the program changes what the grid's rows and columns are (the fixed counts,
// the footer rows, the row count, a filter or a removal that judges the rows, a load): the edit
// ends first in its own cell, validated and recorded there, and the operation sees its text.
#include "NamedCellsGrid.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/input/GridDropTarget.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Csv.h"
#include "platform/exchange/DropTarget.h"
#include "platform/exchange/Exchange.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace gridtest {
namespace {

using namespace controls::grid;

class StructureUnderEditTest : public NamedCellsGridTest {
protected:
    void click(int col, int row)
    {
        const platform::Rect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        settle();
    }

    // A click on (3, 3), F2 and "zz" typed over its text.
    void typeIntoCell33()
    {
        click(3, 3);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Backspace); // the editor opens at the end of the text
        type("zz");
    }

    // The grid records its changes in `undo`; each value OnCellValidate sees goes into
    // `validated` as "col,row value".
    void watchEdits(TExtGridUndoRedo& undo, QStringList& validated)
    {
        grid->SetUndoRedo(&undo);
        grid->OnCellValidate = [&validated](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
            validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
        };
    }

    void unwatchEdits()
    {
        grid->SetUndoRedo(nullptr);
        grid->OnCellValidate = nullptr;
    }
};

// The fixed counts, the footer rows and the row count change under the edit: the typed text is
// checked and recorded in the edited cell before, stays there, and nothing else is written, also
// not by a Return afterwards.
TEST_F(StructureUnderEditTest, AnEditOpenWhileTheProgramChangesTheFrameOrTheCountEndsInItsOwnCell)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> change;
        std::function<void(TExtStringGridAux&)> restore; // before the cells are compared
    } changes[] = {
        {"SetFixedRows", [](TExtStringGridAux& g) { g.SetFixedRows(2); }, [](TExtStringGridAux&) {}},
        {"SetFixedCols", [](TExtStringGridAux& g) { g.SetFixedCols(2); }, [](TExtStringGridAux&) {}},
        {"SetFixedRows over the edited row", [](TExtStringGridAux& g) { g.SetFixedRows(4); }, [](TExtStringGridAux&) {}},
        {"SetFixedCols over the edited column", [](TExtStringGridAux& g) { g.SetFixedCols(4); }, [](TExtStringGridAux&) {}},
        {"SetFixedFooters over the edited row", [](TExtStringGridAux& g) { g.SetFixedFooters(3); }, [](TExtStringGridAux&) {}},
        {"SetFixedRightCols over the edited column", [](TExtStringGridAux& g) { g.SetFixedRightCols(2); }, [](TExtStringGridAux&) {}},
        {"SetRowCount cutting the edited row", [](TExtStringGridAux& g) { g.SetRowCount(3); },
         [](TExtStringGridAux& g) { g.SetRowCount(6); }},
        {"SetColCount cutting the edited column", [](TExtStringGridAux& g) { g.SetColCount(3); },
         [](TExtStringGridAux& g) { g.SetColCount(5); }},
    };
    for (const bool columnGrid : {false, true})
        for (const auto& ch : changes) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + ch.name);
            [&] {
                makeGrid(columnGrid);
                TExtGridUndoRedo undo;
                QStringList validated;
                watchEdits(undo, validated);
                const auto unwatch = qScopeGuard([this] { unwatchEdits(); });
                typeIntoCell33();
                ch.change(*grid);
                settle();
                EXPECT_FALSE(grid->EditMode());
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
                ASSERT_EQ(undo.Count(), 1);
                EXPECT_EQ(undo.Items(0).Col, 3);
                EXPECT_EQ(undo.Items(0).Row, 3);
                EXPECT_EQ(undo.Items(0).Value, QStringLiteral("zz"));
                key(Qt::Key_Return);
                settle();
                if (grid->EditMode())
                    key(Qt::Key_Escape);
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
                ch.restore(*grid);
                EXPECT_EQ(grid->Cells(3, 3), QStringLiteral("zz"));
                EXPECT_EQ(changedBesides(3, 3), QStringList());
            }();
        }
}

// A filter or a removal of duplicates judges the rows by the value the open edit enters, as its
// check makes it (here: upper case): the edit ends before the first row is judged. Row 3 holds
// "ZZ" once the edit ends (the filter keeps it alone), or repeats row 2's "DUP" (the removal
// takes it away).
TEST_F(StructureUnderEditTest, RowsAreJudgedByTheValueAnOpenEditEnters)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> run;
        const char* typed;
        QStringList rowsLeft; // column 0 of the shown rows afterwards
    } ops[] = {
        {"ApplyFilter",
         [](TExtStringGridAux& g) {
             TFilterData* f = g.Filter.Add();
             f->Column = 3;
             f->Condition = QStringLiteral("ZZ");
             f->CaseSensitive = true;
             g.ApplyFilter();
         },
         "zz", {"c0r0", "c0r3"}},
        {"RemoveDuplicates", [](TExtStringGridAux& g) { g.RemoveDuplicates(3, true); }, "dup",
         {"c0r0", "c0r1", "c0r2", "c0r4", "c0r5"}},
    };
    for (const bool columnGrid : {false, true})
        for (const auto& op : ops) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + op.name);
            makeGrid(columnGrid);
            grid->SetCells(3, 2, QStringLiteral("DUP"));
            QStringList validated;
            grid->OnCellValidate = [&validated](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
                validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
                value = value.toUpper();
            };
            const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
            click(3, 3);
            key(Qt::Key_F2);
            for (int i = 0; i < 4; ++i)
                key(Qt::Key_Backspace);
            type(QString::fromLatin1(op.typed));
            op.run(*grid);
            settle();
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 ") + QString::fromLatin1(op.typed)});
            QStringList rows;
            for (int r = 0; r < grid->RowCount(); ++r)
                rows << grid->Cells(0, r);
            EXPECT_EQ(rows, op.rowsLeft);
        }
}

// A load while an edit is open: the edit ends in its own cell first, and the loaded values are
// the cells' afterwards; a Return then writes no typed text over them.
TEST_F(StructureUnderEditTest, ALoadWhileAnEditIsOpenEndsItFirstAndKeepsTheLoadedValues)
{
    for (const bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid);
        QStringList validated;
        grid->OnCellValidate = [&validated](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
            validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
        };
        const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
        typeIntoCell33();
        QByteArray csv;
        for (int r = 0; r < 6; ++r)
            csv += QStringLiteral("L0%1,L1%1,L2%1,L3%1,L4%1\r\n").arg(r).toLatin1();
        grid->LoadFirstRow = true;
        io::LoadFromCSVStream(*grid, csv);
        settle();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
        key(Qt::Key_Return);
        if (grid->EditMode())
            key(Qt::Key_Escape);
        QStringList wrong;
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r)
                if (grid->Cells(c, r) != QStringLiteral("L%1%2").arg(c).arg(r))
                    wrong << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(grid->Cells(c, r));
        EXPECT_EQ(wrong, QStringList());
    }
}

// The floating footer shows the last row, and a fixed footer row is the last row: a row count
// lowered under an edit brings the footer's row up over the edited one. The edit ends first in its
// own cell, the footer row keeps its texts, and an undo afterwards writes nothing into it (the
// change it would undo went with its row).
TEST_F(StructureUnderEditTest, ARowCountLoweredUnderAnEditKeepsTheFootersRow)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> footer;
    } footers[] = {
        {"floating footer", [](TExtStringGridAux& g) { g.FloatingFooter.SetVisible(true); }},
        {"fixed footer row", [](TExtStringGridAux& g) { g.SetFixedFooters(1); }},
    };
    for (int i = 0; i < 4; ++i) {
        const auto& f = footers[i / 2];
        const bool columnGrid = i % 2 == 1;
        SCOPED_TRACE(f.name);
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        [&] {
            makeGrid(columnGrid);
            f.footer(*grid);
            settle();
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            const auto unwatch = qScopeGuard([this] { unwatchEdits(); });
            typeIntoCell33();
            grid->SetRowCount(4);
            settle();
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
            const auto footerRow = [this] {
                QStringList t;
                for (int c = 0; c < 5; ++c)
                    t << grid->Cells(c, 3);
                return t.join(' ');
            };
            EXPECT_EQ(footerRow(), QStringLiteral("c0r5 c1r5 c2r5 c3r5 c4r5"));
            undo.Undo();
            undo.Undo();
            EXPECT_EQ(footerRow(), QStringLiteral("c0r5 c1r5 c2r5 c3r5 c4r5"));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c)
                    EXPECT_EQ(grid->Cells(c, r), name(c, r));
        }();
    }
}

// A child row the program puts into a node above the edited row: the node opens and the row goes
// in, which moves the edited row down by both; the edit ends first in its own cell, and its text
// goes down with it. Node 1 spans rows 1-2 and is contracted, so the edited shown row 3 is row 4.
TEST_F(StructureUnderEditTest, AChildRowPutIntoAContractedNodeAboveAnEditMovesTheEditedText)
{
    const struct {
        const char* name;
        int row; // the real row InsertChildRow names
    } cases[] = {
        {"at the node row", 1},
        {"at the node's hidden child", 2},
    };
    for (const bool columnGrid : {false, true})
        for (const auto& cs : cases) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + cs.name);
            [&] {
                makeGrid(columnGrid);
                grid->AddNode(1, 2);
                grid->ContractNode(1);
                settle();
                ASSERT_EQ(grid->Cells(3, 3), name(3, 4));
                TExtGridUndoRedo undo;
                QStringList validated;
                watchEdits(undo, validated);
                const auto unwatch = qScopeGuard([this] { unwatchEdits(); });
                typeIntoCell33();
                grid->InsertChildRow(cs.row, 0);
                settle();
                EXPECT_FALSE(grid->EditMode());
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
                ASSERT_EQ(grid->RowCount(), 7);
                QStringList column3;
                for (int r = 0; r < grid->RowCount(); ++r)
                    column3 << grid->Cells(3, r);
                QStringList want{name(3, 0), name(3, 1), name(3, 2), name(3, 3), QStringLiteral("zz"), name(3, 5)};
                want.insert(cs.row, QString());
                EXPECT_EQ(column3, want);
            }();
        }
}

// A value the validation refuses in any editor of the column grid, then the program removes a
// row above: the edit ends with the cell as it was, the refused value is written nowhere, and the
// keys that follow write no cell.
TEST_F(StructureUnderEditTest, ARefusedValueInAnyEditorEndsBeforeRowsGoAndIsWrittenNowhere)
{
    const struct {
        const char* name;
        TEditorType kind;
        const char* before; // the cell's text, in the form its editor writes it
        std::function<void()> typeIn;
        Qt::Key enter = Qt::Key_Return; // the key that enters the value
    } editors[] = {
        {"text", edNormal, "abc", [this] { type("x"); }},
        {"combo", edComboEdit, "abc", [this] { type("x"); }},
        {"edit button", edEditBtn, "abc", [this] { type("x"); }},
        {"spin", edSpinEdit, "5", [this] { key(Qt::Key_Up); }},
        {"memo", edMemoDropDown, "abc\r\n", [this] { type("x"); }},
        {"date", edDateEdit, "15/03/2024", [this] { key(Qt::Key_Up); }},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        [&] {
            makeGrid(true);
            static_cast<TExtColumnGrid*>(grid)->Columns().Items(3)->SetEditor(e.kind);
            grid->SetCells(3, 3, QString::fromLatin1(e.before));
            QStringList refused;
            grid->OnCellValidate = [&](TExtStringGridEdit*, int c, int r, QString& value, bool& valid) {
                refused << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
                valid = false;
            };
            const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
            click(3, 3);
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            e.typeIn();
            key(e.enter);
            ASSERT_FALSE(refused.isEmpty()) << "the value was checked";
            grid->RemoveRows(1, 1);
            settle();
            EXPECT_FALSE(grid->EditMode());
            grid->OnCellValidate = nullptr;
            key(Qt::Key_Return);
            if (grid->EditMode())
                key(Qt::Key_Escape);
            QStringList wrong;
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < grid->RowCount(); ++r) {
                    const int was = r < 1 ? r : r + 1;
                    const QString want = c == 3 && was == 3 ? QString::fromLatin1(e.before) : name(c, was);
                    if (grid->Cells(c, r) != want)
                        wrong << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(grid->Cells(c, r));
                }
            EXPECT_EQ(wrong, QStringList());
        }();
    }
}

// A value refused, typed over again, and then the program gives the grid the focus: nothing is
// written that the validation did not pass, and no change is recorded.
TEST_F(StructureUnderEditTest, TheFocusGivenToTheGridWritesNoRefusedValue)
{
    const struct {
        const char* name;
        TEditorType kind;
        const char* before;
        std::function<void()> typeIn;
    } editors[] = {
        {"text", edNormal, "abc", [this] { type("x"); }},
        {"combo", edComboEdit, "abc", [this] { type("x"); }},
        {"edit button", edEditBtn, "abc", [this] { type("x"); }},
        {"spin", edSpinEdit, "5", [this] { key(Qt::Key_Up); }},
        {"date", edDateEdit, "15/03/2024", [this] { key(Qt::Key_Up); }},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        makeGrid(true);
        static_cast<TExtColumnGrid*>(grid)->Columns().Items(3)->SetEditor(e.kind);
        grid->SetCells(3, 3, QString::fromLatin1(e.before));
        TExtGridUndoRedo undo;
        QStringList validated;
        grid->SetUndoRedo(&undo);
        grid->OnCellValidate = [&validated](TExtStringGridEdit*, int c, int r, QString& value, bool& valid) {
            validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
            valid = false;
        };
        const auto unwatch = qScopeGuard([this] {
            grid->SetUndoRedo(nullptr);
            grid->OnCellValidate = nullptr;
        });
        click(3, 3);
        key(Qt::Key_F2);
        e.typeIn();
        key(Qt::Key_Return);
        EXPECT_EQ(validated.size(), 1);
        e.typeIn();
        grid->setFocus();
        settle();
        EXPECT_EQ(grid->Cells(3, 3), QString::fromLatin1(e.before));
        EXPECT_EQ(changedBesides(3, 3), QStringList());
        EXPECT_EQ(undo.Count(), 0);
        if (grid->EditMode())
            key(Qt::Key_Escape);
        EXPECT_EQ(grid->Cells(3, 3), QString::fromLatin1(e.before));
        EXPECT_EQ(undo.Count(), 0);
    }
}

// With the focus frame on, a refused value, then the program removes a row: the edit ends and its
// frame goes with it.
TEST_F(StructureUnderEditTest, TheFocusFrameGoesWithTheEditTheProgramEnds)
{
    for (const bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid);
        grid->FocusHelper.Enabled = true;
        grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString&, bool& valid) { valid = false; };
        const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
        typeIntoCell33();
        ASSERT_TRUE(grid->FocusWindow() && grid->FocusWindow()->isVisible());
        key(Qt::Key_Return);
        ASSERT_TRUE(grid->EditMode());
        grid->RemoveRows(1, 1);
        settle();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_FALSE(grid->FocusWindow()->isVisible());
    }
}

// A form control's box open in a cell, then the program inserts rows: the box ends with its value
// in its cell, and the keyboard goes back to the grid, not to the box that went.
TEST_F(StructureUnderEditTest, TheKeyboardComesBackToTheGridFromAFormControlTheProgramEnds)
{
    makeGrid(false);
    grid->EnableHTML = true;
    grid->setColWidths(3, 160);
    grid->SetCells(3, 4, QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"v\" WIDTH=\"80\">"));
    click(3, 4);
    key(Qt::Key_F2);
    ASSERT_TRUE(grid->ControlEditing());
    ASSERT_EQ(QApplication::focusWidget(), grid->ControlEditBox());
    type("w");
    grid->InsertRows(1, 1);
    settle();
    EXPECT_FALSE(grid->ControlEditing());
    EXPECT_FALSE(grid->ControlEditBox()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(grid->Cells(3, 5).contains(QStringLiteral("VALUE=\"vw\""))) << grid->Cells(3, 5).toStdString();
    const int row = grid->row();
    key(Qt::Key_Down);
    EXPECT_EQ(grid->row(), row + 1);
}

// The grid's own cells dropped beside the open edit, without rows inserted for them: the edit ends
// in its own cell first, and the drop writes only the cells it covers.
TEST_F(StructureUnderEditTest, CellsDroppedBesideAnOpenEditWriteOnlyWhereTheyFall)
{
    for (const bool columnGrid : {false, true}) {
        SCOPED_TRACE(columnGrid ? "column grid" : "string grid");
        makeGrid(columnGrid);
        QStringList validated;
        grid->OnCellValidate = [&validated](TExtStringGridEdit*, int c, int r, QString& value, bool&) {
            validated << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(value);
        };
        const auto unwatch = qScopeGuard([this] { grid->OnCellValidate = nullptr; });
        grid->DragDropSettings.OleInsertRows = false;
        grid->DragDropSettings.SetOleDropTarget(true);
        grid->Navigation.AllowFmtClipboard = true;
        TExtStringGridAux source;
        source.SetColCount(5);
        source.SetRowCount(6);
        source.SetCells(1, 1, QStringLiteral("d1"));
        source.SetCells(1, 2, QStringLiteral("d2"));
        QByteArray cells;
        io::SaveRectToBinStream(source, TGridRect{1, 1, 1, 2}, cells);
        platform::ExchangeData d;
        d.setBytes(platform::ExchangeFormat::GridCells, cells);
        typeIntoCell33();
        const platform::Rect at = grid->CellRect(1, 1);
        grid->OleDropTarget()->Drop(d, false, true,
                                    grid->viewport()->mapToGlobal(QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2)));
        settle();
        EXPECT_FALSE(grid->EditMode());
        EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
        key(Qt::Key_Return);
        if (grid->EditMode())
            key(Qt::Key_Escape);
        EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 zz")});
        EXPECT_EQ(grid->Cells(3, 3), QStringLiteral("zz"));
        EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("d1"));
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("d2"));
        QStringList others = changedBesides(3, 3);
        others.removeAll(QStringLiteral("c1r1=d1"));
        others.removeAll(QStringLiteral("c1r2=d2"));
        EXPECT_EQ(others, QStringList());
        EXPECT_EQ(grid->RowCount(), 6);
    }
}

// Grouping takes a column out and puts header rows in while an edit is open, in a column right
// of the grouped one or in the grouped one itself: the edit ends first in its own cell, the text
// goes wherever that cell goes and comes back there with ungrouping, and so does its undo record,
// also that of the grouped column, which waits for the column meanwhile.
TEST_F(StructureUnderEditTest, GroupingUnderAnOpenEditCarriesTheTypedText)
{
    for (const bool columnGrid : {false, true})
        for (const int edited : {3, 1}) {
            SCOPED_TRACE(testing::Message() << (columnGrid ? "column grid" : "string grid") << ", edit in column "
                                            << edited);
            makeGrid(columnGrid);
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            const auto unwatch = qScopeGuard([this] { unwatchEdits(); });
            grid->SortSettings.AutoSortForGrouping = false;
            click(edited, 3);
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            for (int i = 0; i < 4; ++i)
                key(Qt::Key_Backspace);
            type("zz");
            grid->Group(1);
            settle();
            EXPECT_FALSE(grid->EditMode());
            EXPECT_EQ(validated, QStringList{QStringLiteral("%1,3 zz").arg(edited)});
            if (edited == 3) {
                ASSERT_EQ(undo.Count(), 1);
                // Column 3 is column 2 now, in the row that shows row 3's cells.
                int at = -1;
                for (int r = 0; r < grid->RowCount(); ++r)
                    if (grid->Cells(0, r) == name(0, 3))
                        at = r;
                ASSERT_GE(at, 0);
                EXPECT_EQ(grid->Cells(2, at), QStringLiteral("zz"));
                EXPECT_EQ(undo.Items(0).Col, 2);
                EXPECT_EQ(undo.Items(0).Row, at);
            }
            grid->UnGroup();
            EXPECT_EQ(grid->Cells(edited, 3), QStringLiteral("zz"));
            EXPECT_EQ(changedBesides(edited, 3), QStringList());
            ASSERT_EQ(undo.Count(), 1);
            EXPECT_EQ(undo.Items(0).Col, edited);
            EXPECT_EQ(undo.Items(0).Row, 3);
            undo.Undo();
            EXPECT_EQ(grid->Cells(edited, 3), name(edited, 3));
            EXPECT_EQ(changedBesides(-1, -1), QStringList());
        }
}

// A column dropped on the header moves while an edit is open right of it, also a hidden column
// dragged out of a list, which shows again first: the edit ends in its own cell and the text and
// its undo record stay with that cell's column.
TEST_F(StructureUnderEditTest, AColumnDroppedUnderAnOpenEditLeavesTheTextInItsColumn)
{
    const struct {
        const char* name;
        bool fromList; // the dragged column is hidden and comes from a list
    } drops[] = {{"a shown column reordered", false}, {"a hidden column from a list", true}};
    for (const bool columnGrid : {false, true})
        for (const auto& drop : drops) {
            SCOPED_TRACE(testing::Message() << (columnGrid ? "column grid, " : "string grid, ") << drop.name);
            makeGrid(columnGrid);
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            const auto unwatch = qScopeGuard([this] { unwatchEdits(); });
            grid->DragDropSettings.OleColumnDragDrop = true;
            grid->DragDropSettings.OleColumnReorder = true;
            grid->DragDropSettings.SetOleDropTarget(true);
            if (drop.fromList) {
                grid->HideColumn(1);
                grid->OleColumnDragStart(1, 0, [](int) {});
            }
            // The edited cell is shown at (3, 3): the real column it stands in is known by its
            // header text.
            const QString header = grid->Cells(grid->RealColIndex(3), 0);
            typeIntoCell33();
            platform::ExchangeData d;
            d.setColumn(1);
            d.setBytes(platform::ExchangeFormat::GridColumn, QByteArray("1"));
            const platform::Rect at = grid->CellRect(grid->ColCount() - 1, 0);
            grid->OleDropTarget()->Drop(d, false, true,
                                        grid->viewport()->mapToGlobal(QPoint((at.left + at.right) / 2, (at.top + at.bottom) / 2)));
            settle();
            EXPECT_FALSE(grid->EditMode());
            ASSERT_EQ(validated.size(), 1);
            EXPECT_TRUE(validated.front().endsWith(QStringLiteral(",3 zz"))) << validated.front().toStdString();
            int real = -1;
            for (int c = 0; c < grid->TotalColCount(); ++c)
                if (grid->Cells(c, 0) == header)
                    real = c;
            ASSERT_GE(real, 0);
            EXPECT_NE(real, 1);
            EXPECT_EQ(grid->Cells(real, 3), QStringLiteral("zz"));
            // Reordered, it goes to the last place; from the list, it comes in before the
            // column it was dropped on.
            const int placed = grid->ColCount() - (drop.fromList ? 2 : 1);
            EXPECT_EQ(grid->Cells(grid->RealColIndex(placed), 0), name(1, 0));
            ASSERT_EQ(undo.Count(), 1);
            EXPECT_EQ(undo.Items(0).Col, real);
            EXPECT_EQ(undo.Items(0).Row, 3);
            undo.Undo();
            EXPECT_EQ(grid->Cells(real, 3), header.left(2) + QStringLiteral("r3"));
        }
}

} // namespace
} // namespace gridtest
