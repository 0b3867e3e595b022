// The cell an edit writes, checks and records is the cell under the editor, however the current
// cell got there: a move by the program on a grid that has the focus, a click or a key; and an
// edit open while the program or a drop moves rows or columns ends in its own cell first.
#include "NamedCellsGrid.h"

#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/input/GridDropTarget.h"
#include "platform/exchange/DropTarget.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace gridtest {
namespace {

using namespace controls::grid;

class EditedCellTest : public NamedCellsGridTest {
protected:
    void click(int col, int row)
    {
        const platform::Rect r = grid->CellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        settle();
    }

    // Where the rows and the real columns stand after an operation: each place holds the row or
    // column that stood at that index before (-1: a new, empty one); `extra` holds texts that
    // came in, by (real column, row).
    struct Layout {
        std::vector<int> rows{0, 1, 2, 3, 4, 5};
        std::vector<int> cols{0, 1, 2, 3, 4};
        std::map<std::pair<int, int>, QString> extra;
    };

    // Every real cell that does not hold what the layout says, the edited cell (3, 3) holding
    // `typed`.
    QStringList differences(const Layout& l, const QString& typed) const
    {
        QStringList out;
        if (grid->RowCount() != int(l.rows.size()))
            out << QStringLiteral("rows %1").arg(grid->RowCount());
        if (grid->ColCount() + grid->NumHiddenColumns() != int(l.cols.size()))
            out << QStringLiteral("columns %1").arg(grid->ColCount() + grid->NumHiddenColumns());
        for (int c = 0; c < int(l.cols.size()); ++c)
            for (int r = 0; r < int(l.rows.size()) && r < grid->RowCount(); ++r) {
                const int oc = l.cols[size_t(c)], orow = l.rows[size_t(r)];
                QString want = oc < 0 || orow < 0 ? QString() : oc == 3 && orow == 3 ? typed : name(oc, orow);
                if (const auto it = l.extra.find({c, r}); it != l.extra.end())
                    want = it->second;
                if (grid->Cells(c, r) != want)
                    out << QStringLiteral("(%1,%2)=%3 not %4").arg(c).arg(r).arg(grid->Cells(c, r), want);
            }
        return out;
    }

    QPoint screenAt(int col, int row) const
    {
        const platform::Rect r = grid->CellRect(col, row);
        return grid->viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // F2 on (real column 3, row 3) and "zz" typed over its text.
    void typeIntoCell33()
    {
        goTo(grid->DisplColIndex(3), 3);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->EditMode());
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Backspace); // the editor opens at the end of the text
        type("zz");
    }

    // The grid records its changes in `undo`, and each value OnCellValidate sees goes into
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

TEST_F(EditedCellTest, TypingAfterAnyMoveWritesChecksAndRecordsTheCellUnderTheEditor)
{
    struct Move {
        const char* name;
        std::function<void()> go;
    };
    const Move moves[] = {
        {"MoveToCell", [this] { grid->MoveToCell(3, 4); }},
        {"FocusCell", [this] { grid->FocusCell(3, 4); }},
        {"SetRow and SetCol",
         [this] {
             grid->SetRow(4);
             grid->SetCol(3);
         }},
        {"a click", [this] { click(3, 4); }},
        {"keys",
         [this] {
             for (int i = 0; i < 3; ++i)
                 key(Qt::Key_Down);
             for (int i = 0; i < 2; ++i)
                 key(Qt::Key_Right);
         }},
    };
    for (bool columnGrid : {false, true}) {
        for (const Move& move : moves) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + move.name);
            makeGrid(columnGrid);
            ASSERT_EQ(grid->col(), 1);
            ASSERT_EQ(grid->row(), 1);
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            move.go();
            ASSERT_EQ(grid->col(), 3);
            ASSERT_EQ(grid->row(), 4);
            type("ed");
            key(Qt::Key_Return);
            EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("ed"));
            EXPECT_EQ(changedBesides(3, 4), QStringList());
            EXPECT_EQ(validated, QStringList{QStringLiteral("3,4 ed")});
            ASSERT_EQ(undo.Count(), 1);
            EXPECT_EQ(undo.Items(0).Col, 3);
            EXPECT_EQ(undo.Items(0).Row, 4);
            EXPECT_EQ(undo.Items(0).OrigValue, name(3, 4));
            EXPECT_EQ(undo.Items(0).Value, QStringLiteral("ed"));
            // Undo gives the cell its text back; redo writes the edit where it was made.
            undo.Undo();
            EXPECT_EQ(grid->Cells(3, 4), name(3, 4));
            undo.Redo();
            EXPECT_EQ(grid->Cells(3, 4), QStringLiteral("ed"));
            EXPECT_EQ(changedBesides(3, 4), QStringList());
            unwatchEdits();
        }
    }
}

// With ShowEditProcess the cell follows the typing in every editor that reports its text as it
// goes; behind a hidden column the text goes to the cell under the editor, never to the shown
// column of the same index, and Escape gives the cell its own text back.
TEST_F(EditedCellTest, LiveTextBehindAHiddenColumnFillsTheEditedCellOnly)
{
    const TEditorType kinds[] = {edSpinEdit, edEditBtn, edDetailDropDown};
    for (const TEditorType kind : kinds) {
        SCOPED_TRACE(int(kind));
        makeGrid(true);
        auto* columns = static_cast<TExtColumnGrid*>(grid);
        columns->Columns().Items(3)->SetEditor(kind);
        grid->ShowEditProcess = true;
        grid->SetCells(3, 2, QStringLiteral("5"));
        grid->HideColumn(1);
        goTo(2, 2); // real column 3
        for (const Qt::Key end : {Qt::Key_Escape, Qt::Key_Return}) {
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            type("78");
            const QString typed = grid->Cells(3, 2);
            EXPECT_TRUE(typed.endsWith(QStringLiteral("78"))) << typed.toStdString();
            EXPECT_EQ(changedBesides(3, 2), QStringList());
            key(end);
            EXPECT_EQ(grid->Cells(3, 2), end == Qt::Key_Escape ? QStringLiteral("5") : typed);
            EXPECT_EQ(changedBesides(3, 2), QStringList());
        }
        grid->UnHideColumn(1);
    }
}

// The editor's text goes to the current cell's base cell; right of a hidden column that is the
// base cell shown, not the store column of the same index.
TEST_F(EditedCellTest, TheCurrentCellTextRightOfAHiddenColumnGoesToTheBaseCellShown)
{
    makeGrid(false);
    grid->MergeCells(3, 2, 1, 2); // real column 3, rows 2 and 3
    grid->HideColumn(1);
    for (const int row : {2, 3}) {
        SCOPED_TRACE(row);
        grid->SetRow(row);
        grid->SetCol(2);
        grid->SetCurrentCellText(QStringLiteral("x%1").arg(row));
        EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("x%1").arg(row));
        for (const int c : {2, 4})
            for (const int r : {2, 3})
                EXPECT_EQ(grid->Cells(c, r), name(c, r));
    }
}

// A block whose base row or column is hidden shows on another of its cells, which keeps a text
// of its own. The editor opens there on the block's text, writes what is typed to the base, and
// an edit ended without typing changes and records nothing; the shown cell's own text stays.
TEST_F(EditedCellTest, ABlockWhoseBaseIsHiddenIsEditedWithTheBlocksText)
{
    struct Shape {
        const char* name;
        std::function<void(TExtStringGridAux&)> make;
        std::function<void(TExtStringGridAux&)> undo;
        QPoint at;   // the shown cell the block shows on
        QPoint base; // real column, real row
    };
    const Shape shapes[] = {
        {"base row hidden",
         [](TExtStringGridAux& g) {
             g.MergeCells(2, 2, 1, 3); // column 2, rows 2-4
             g.HideRows(2, 3);         // it shows on real row 4, shown as row 2
         },
         [](TExtStringGridAux& g) { g.UnHideRowsAll(); }, {2, 2}, {2, 2}},
        {"base column hidden",
         [](TExtStringGridAux& g) {
             g.MergeCells(1, 3, 2, 1); // columns 1-2, row 3
             g.HideColumn(1);          // it shows on real column 2, shown as column 1
         },
         [](TExtStringGridAux& g) { g.UnHideColumn(1); }, {1, 3}, {1, 3}},
    };
    struct End {
        const char* name;
        const char* typed;
        Qt::Key key;
    };
    const End ends[] = {{"Escape", "", Qt::Key_Escape},
                        {"Return", "", Qt::Key_Return},
                        {"Tab", "", Qt::Key_Tab},
                        {"typing, Escape", "zz", Qt::Key_Escape},
                        {"typing, Return", "zz", Qt::Key_Return}};
    for (const bool live : {false, true})
        for (const Shape& shape : shapes)
            for (const End& end : ends) {
                SCOPED_TRACE(std::string(shape.name) + ", " + end.name + (live ? ", text shown as typed" : ""));
                makeGrid(false);
                grid->setOptions(grid->options() | platform::goTabs);
                grid->Navigation.AdvanceAutoEdit = false;
                grid->ShowEditProcess = live;
                shape.make(*grid);
                TExtGridUndoRedo undo;
                QStringList validated;
                watchEdits(undo, validated);
                const QString blockText = name(shape.base.x(), shape.base.y());
                goTo(shape.at.x(), shape.at.y());
                ASSERT_EQ(grid->Cells(grid->RealColIndex(shape.at.x()), shape.at.y()), blockText);
                key(Qt::Key_F2);
                ASSERT_TRUE(grid->EditMode());
                ASSERT_NE(grid->NormalEdit(), nullptr);
                EXPECT_EQ(grid->NormalEdit()->text(), blockText);
                if (*end.typed) {
                    key(Qt::Key_End);
                    for (int i = 0; i < blockText.size(); ++i)
                        key(Qt::Key_Backspace);
                    type(QString::fromLatin1(end.typed));
                }
                key(end.key);
                const bool kept = !*end.typed || end.key == Qt::Key_Escape;
                const QString want = kept ? blockText : QString::fromLatin1(end.typed);
                EXPECT_EQ(grid->Cells(grid->RealColIndex(shape.at.x()), shape.at.y()), want);
                EXPECT_EQ(undo.Count(), kept ? 0 : 1);
                if (!kept) {
                    EXPECT_EQ(undo.Items(0).OrigValue, blockText);
                    undo.Undo();
                    EXPECT_EQ(grid->Cells(grid->RealColIndex(shape.at.x()), shape.at.y()), blockText);
                    undo.Redo();
                }
                unwatchEdits();
                // Every cell's own stored text, the block's base holding the block's.
                shape.undo(*grid);
                QStringList wrong;
                for (int c = 0; c < 5; ++c)
                    for (int r = 0; r < 6; ++r) {
                        const QString own = c == shape.base.x() && r == shape.base.y() ? want : name(c, r);
                        if (grid->GridCells(c, r) != own)
                            wrong << QStringLiteral("(%1,%2)=%3").arg(c).arg(r).arg(grid->GridCells(c, r));
                    }
                EXPECT_EQ(wrong, QStringList());
            }
}

// The program's calls and a drop that add, remove, move, sort, hide or filter rows or columns
// while an edit is open: the edit ends in the cell it was opened on before that cell moves, so
// the typed text goes along with it, OnCellValidate and the undo record name it, no other cell
// changes, and a Return afterwards writes nothing.
TEST_F(EditedCellTest, AnEditOpenWhileRowsOrColumnsMoveEndsInItsOwnCell)
{
    struct Op {
        const char* name;
        bool columns; // moves columns: run without the hidden column
        std::function<void()> run;
        // Brings every row and column back into view before the cells are compared.
        std::function<void()> showAll;
        Layout layout;
    };
    auto rows = [](std::vector<int> r) { return Layout{r, {0, 1, 2, 3, 4}, {}}; };
    auto cols = [](std::vector<int> c) { return Layout{{0, 1, 2, 3, 4, 5}, c, {}}; };
    const auto nothing = [] {};
    const Op ops[] = {
        {"InsertRows", false, [this] { grid->InsertRows(1, 1); }, nothing, rows({0, -1, 1, 2, 3, 4, 5})},
        {"RemoveRows", false, [this] { grid->RemoveRows(1, 1); }, nothing, rows({0, 2, 3, 4, 5})},
        {"descending sort",
         false,
         [this] {
             grid->SortSettings.Direction = sdDescending;
             grid->SortByColumn(3);
         },
         nothing, rows({0, 3, 5, 4, 2, 1})},
        {"MoveRow", false, [this] { grid->MoveRow(1, 5); }, nothing, rows({0, 2, 3, 4, 5, 1})},
        {"MoveRows", false, [this] { grid->MoveRows(4, 1, 2); }, nothing, rows({0, 4, 5, 1, 2, 3})},
        {"SwapRows", false, [this] { grid->SwapRows(3, 5); }, nothing, rows({0, 1, 2, 5, 4, 3})},
        {"HideRow", false, [this] { grid->HideRow(2); }, [this] { grid->UnHideRowsAll(); }, Layout{}},
        {"filter",
         false,
         [this] {
             TFilterData* f = grid->Filter.Add();
             f->Column = 4;
             f->Condition = QStringLiteral("c4r3");
             grid->ApplyFilter();
         },
         [this] { grid->RemoveAllFilters(); }, Layout{}},
        {"node contracted",
         false,
         [this] {
             grid->AddNode(2, 3);
             grid->ContractNode(2);
         },
         [this] { grid->ExpandNode(2); }, Layout{}},
        {"InsertCols", true, [this] { grid->InsertCols(1, 1); }, nothing, cols({0, -1, 1, 2, 3, 4})},
        {"RemoveCols", true, [this] { grid->RemoveCols(1, 1); }, nothing, cols({0, 2, 3, 4})},
        {"MoveColumn", true, [this] { grid->MoveColumn(3, 4); }, nothing, cols({0, 1, 2, 4, 3})},
        {"HideColumn", true, [this] { grid->HideColumn(2); }, [this] { grid->UnHideColumnsAll(); }, Layout{}},
        // Text from another program dropped with its rows inserted.
        {"two text lines dropped",
         false,
         [this] {
             grid->DragDropSettings.OleInsertRows = true;
             grid->DragDropSettings.SetOleDropTarget(true);
             platform::ExchangeData d;
             d.setText(QStringLiteral("a\r\nb"));
             grid->OleDropTarget()->Drop(d, false, true, screenAt(grid->DisplColIndex(2), 2));
         },
         nothing, Layout{{0, 1, -1, -1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, {{{2, 2}, "a"}, {{2, 3}, "b"}}}},
    };
    const QString typed = QStringLiteral("zz");
    for (bool columnGrid : {false, true}) {
        for (bool hiddenColumn : {false, true}) {
            for (const Op& op : ops) {
                if (op.columns && hiddenColumn)
                    continue;
                SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ")
                             + (hiddenColumn ? "column 1 hidden, " : "") + op.name);
                makeGrid(columnGrid);
                if (hiddenColumn)
                    grid->HideColumn(1);
                TExtGridUndoRedo undo;
                QStringList validated;
                watchEdits(undo, validated);
                typeIntoCell33();
                op.run();
                settle();
                EXPECT_FALSE(grid->EditMode());
                key(Qt::Key_Return);
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 ") + typed});
                // The edit's change is recorded first (a drop records its own after it), and
                // it went where its cell went.
                ASSERT_GE(undo.Count(), 1);
                const auto placeOf3 = [](const std::vector<int>& v) { return int(std::find(v.begin(), v.end(), 3) - v.begin()); };
                EXPECT_EQ(undo.Items(0).Col, placeOf3(op.layout.cols));
                EXPECT_EQ(undo.Items(0).Row, placeOf3(op.layout.rows));
                EXPECT_EQ(undo.Items(0).Value, typed);
                op.showAll();
                if (hiddenColumn)
                    grid->UnHideColumn(1);
                EXPECT_EQ(differences(op.layout, typed), QStringList());
                unwatchEdits();
            }
        }
    }
}

// A block merged over the cell being edited, its base elsewhere: the edit ends first in its own
// cell (the cell the user typed in), so the typed text stands once, in that cell under the block;
// what is typed afterwards goes into the block's base.
TEST_F(EditedCellTest, ABlockMergedOverTheEditedCellEndsTheEditInItsOwnCell)
{
    const struct {
        const char* name;
        int col, row, spanX, spanY;
    } blocks[] = {
        {"base left in the row", 1, 3, 3, 1},
        {"base above in the column", 3, 2, 1, 2},
        {"base up and left", 2, 1, 2, 3},
    };
    for (bool columnGrid : {false, true}) {
        for (const auto& b : blocks) {
            SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ") + b.name);
            makeGrid(columnGrid);
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            typeIntoCell33();
            grid->MergeCells(b.col, b.row, b.spanX, b.spanY);
            settle();
            EXPECT_FALSE(grid->EditMode());
            type("yy");
            key(Qt::Key_Return);
            const QString base = QStringLiteral("%1,%2").arg(b.col).arg(b.row);
            EXPECT_EQ(validated, (QStringList{QStringLiteral("3,3 zz"), base + QStringLiteral(" yy")}));
            ASSERT_EQ(undo.Count(), 2);
            EXPECT_EQ(undo.Items(0).Col, 3);
            EXPECT_EQ(undo.Items(0).Row, 3);
            EXPECT_EQ(undo.Items(0).Value, QStringLiteral("zz"));
            QStringList changed;
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 6; ++r)
                    if (grid->GridCells(c, r) != name(c, r))
                        changed << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(grid->GridCells(c, r));
            changed.sort();
            QStringList want{QStringLiteral("3,3 zz"), base + QStringLiteral(" yy")};
            want.sort();
            EXPECT_EQ(changed, want);
            unwatchEdits();
        }
    }
}

// A value the validation refuses is written nowhere: the rows move, and the edit closes with its
// cell as it was; a Return afterwards edits the cell now under the cursor.
TEST_F(EditedCellTest, ARefusedValueEndsTheEditBeforeRowsMoveAndLeavesEveryCell)
{
    makeGrid(false);
    grid->OnCellValidate = [](TExtStringGridEdit*, int, int, QString&, bool& valid) { valid = false; };
    typeIntoCell33();
    grid->InsertRows(1, 1);
    settle();
    EXPECT_FALSE(grid->EditMode());
    grid->OnCellValidate = nullptr;
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(differences(Layout{{0, -1, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, {}}, name(3, 3)), QStringList());
}

// The program takes editing away or selects rows whole while an edit is open: the edit ends first
// in its own cell, validated there. An edit the options leave open ends there too when the
// program then sets the selection elsewhere. Either way the typed text stays in its cell, and
// the clicks, keys and moves that follow write no cell's text into another.
TEST_F(EditedCellTest, EditingTakenAwayOrTheSelectionSetWhileAnEditIsOpenEndsItInItsOwnCell)
{
    using platform::TGridOptions;
    const struct {
        const char* name;
        std::function<void(TExtStringGridAux&)> change;
        bool alwaysShowEditor; // on before the change
        bool endsEdit;         // the change itself ends the edit
    } changes[] = {
        {"options without goEditing", [](TExtStringGridAux& g) { g.setOptions(g.options() & ~TGridOptions(platform::goEditing)); }, false, true},
        {"DisableEditing", [](TExtStringGridAux& g) { g.DisableEditing(); }, false, true},
        {"goRowSelect on", [](TExtStringGridAux& g) { g.setOptions(g.options() | platform::goRowSelect); }, false, true},
        {"goAlwaysShowEditor off",
         [](TExtStringGridAux& g) { g.setOptions(g.options() & ~TGridOptions(platform::goAlwaysShowEditor)); }, true, false},
        {"no option changed", [](TExtStringGridAux&) {}, false, false},
    };
    const QString typed = QStringLiteral("zz");
    for (bool columnGrid : {false, true}) {
        for (bool hiddenColumn : {false, true}) {
            for (const auto& ch : changes) {
                SCOPED_TRACE(std::string(columnGrid ? "column grid, " : "string grid, ")
                             + (hiddenColumn ? "column 1 hidden, " : "") + ch.name);
                makeGrid(columnGrid);
                if (ch.alwaysShowEditor)
                    grid->setOptions(grid->options() | platform::goAlwaysShowEditor);
                if (hiddenColumn)
                    grid->HideColumn(1);
                TExtGridUndoRedo undo;
                QStringList validated;
                watchEdits(undo, validated);
                typeIntoCell33();
                ch.change(*grid);
                settle();
                EXPECT_EQ(grid->EditMode(), !ch.endsEdit);
                EXPECT_EQ(validated, ch.endsEdit ? QStringList{QStringLiteral("3,3 ") + typed} : QStringList());
                // The program selects a block elsewhere (its current cell the bottom right one);
                // a click, keys and a move follow.
                grid->SetSelection(TGridRect{grid->DisplColIndex(2), 4, grid->DisplColIndex(4), 5});
                settle();
                EXPECT_FALSE(grid->EditMode());
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 ") + typed});
                click(grid->DisplColIndex(2), 4);
                key(Qt::Key_Return);
                grid->MoveToCell(grid->DisplColIndex(4), 1);
                key(Qt::Key_Down);
                settle();
                EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 ") + typed});
                ASSERT_EQ(undo.Count(), 1);
                EXPECT_EQ(undo.Items(0).Col, 3);
                EXPECT_EQ(undo.Items(0).Row, 3);
                EXPECT_EQ(undo.Items(0).OrigValue, name(3, 3));
                EXPECT_EQ(undo.Items(0).Value, typed);
                if (hiddenColumn)
                    grid->UnHideColumn(1);
                EXPECT_EQ(grid->Cells(3, 3), typed);
                EXPECT_EQ(changedBesides(3, 3), QStringList());
                unwatchEdits();
            }
        }
    }
}

// The same with the column grid's other editors open: each ends in its own cell.
TEST_F(EditedCellTest, AColumnEditorOpenWhenEditingGoesOrTheSelectionIsSetEndsInItsOwnCell)
{
    const TEditorType kinds[] = {edSpinEdit, edEditBtn, edDetailDropDown, edComboEdit};
    for (const TEditorType kind : kinds) {
        for (const bool disable : {true, false}) {
            SCOPED_TRACE(std::to_string(int(kind)) + (disable ? ", DisableEditing" : ", the selection set"));
            makeGrid(true);
            static_cast<TExtColumnGrid*>(grid)->Columns().Items(3)->SetEditor(kind);
            grid->SetCells(3, 3, QStringLiteral("5"));
            TExtGridUndoRedo undo;
            QStringList validated;
            watchEdits(undo, validated);
            goTo(3, 3);
            key(Qt::Key_F2);
            ASSERT_TRUE(grid->EditMode());
            type("78");
            if (disable)
                grid->DisableEditing();
            grid->SetSelection(TGridRect{2, 4, 4, 5});
            settle();
            EXPECT_FALSE(grid->EditMode());
            click(2, 4);
            key(Qt::Key_Return);
            const QString typed = grid->Cells(3, 3);
            EXPECT_TRUE(typed.endsWith(QStringLiteral("78"))) << typed.toStdString();
            EXPECT_EQ(validated, QStringList{QStringLiteral("3,3 ") + typed});
            ASSERT_EQ(undo.Count(), 1);
            EXPECT_EQ(undo.Items(0).Col, 3);
            EXPECT_EQ(undo.Items(0).Row, 3);
            EXPECT_EQ(changedBesides(3, 3), QStringList());
            unwatchEdits();
        }
    }
}

} // namespace
} // namespace gridtest
