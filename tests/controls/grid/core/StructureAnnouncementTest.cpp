// The grid's announcement of its structure changes: every operation that inserts, removes, moves,
// sorts, hides or shows rows or columns, or changes the fixed counts, the footer rows or the
// counts, announces it once before anything moves and once after, and tells where the cells it
// moved went, so that a listener that remembers a cell finds it again.
#include "controls/grid/core/ExtStringGrid.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

constexpr int kAnnouncedCols = 5;
constexpr int kAnnouncedRows = 8;

QString name(int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); }

void fillNames(TExtStringGrid& g)
{
    g.SetColCount(kAnnouncedCols);
    g.SetRowCount(kAnnouncedRows);
    for (int c = 0; c < kAnnouncedCols; ++c)
        for (int r = 0; r < kAnnouncedRows; ++r)
            g.SetCells(c, r, name(c, r));
}

// Every text of the grid by store column and real row, hidden rows and columns included.
QStringList allTexts(const TExtStringGrid& g)
{
    QStringList t;
    for (int r = 0; r < g.TotalRowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            t << g.AllCells(c, r);
    return t;
}

// Records what the grid announces, checks that nothing has moved yet when a change is announced,
// and follows one remembered cell (store column, real row) wherever the grid says it went.
class Recorder : public TStructureListener {
public:
    explicit Recorder(TExtStringGrid& g) : grid(g) { grid.AddStructureListener(this); }
    ~Recorder() override { grid.RemoveStructureListener(this); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void StructureAboutToChange(TBaseGrid* sender, const TStructureChange& change) override
    {
        EXPECT_EQ(sender, &grid);
        events << QStringLiteral("before %1").arg(kindName(change.Kind));
        if (checkBefore) {
            EXPECT_EQ(allTexts(grid), textsBefore) << "a change is announced before any cell moved";
        }
    }
    void CellsFollow(TBaseGrid* sender, const TCellsFollow& moved) override
    {
        EXPECT_EQ(sender, &grid);
        if (remembered && !moved.Follow(col, realRow))
            remembered = false;
    }
    void StructureChanged(TBaseGrid* sender, const TStructureChange& change) override
    {
        EXPECT_EQ(sender, &grid);
        events << QStringLiteral("after %1").arg(kindName(change.Kind));
        textsBefore = allTexts(grid);
    }

    static QString kindName(TStructureKind k)
    {
        static const char* const names[] = {"insert", "remove", "move", "sort", "hide", "show",
                                            "fixed count", "footer", "count", "load"};
        return QString::fromLatin1(names[int(k)]);
    }

    TExtStringGrid& grid;
    QStringList events;
    QStringList textsBefore;
    bool checkBefore = true;
    bool remembered = true;
    int col = 2;
    int realRow = 4;
};

} // namespace

// One announcement before and one after, of the operation's kind, also for operations made of
// others (a removal of duplicates, a filter, a sort, a node or a grouping), and none for a call
// that changes nothing.
TEST(StructureAnnouncement, EachOperationIsAnnouncedOnceBeforeAndOnceAfter)
{
    const auto nothing = [](TExtStringGrid&) {};
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> prepare;
        std::function<void(TExtStringGrid&)> run;
        const char* kind; // empty: nothing announced
    } ops[] = {
        {"InsertRows", nothing, [](TExtStringGrid& g) { g.InsertRows(2, 2); }, "insert"},
        {"RemoveRows", nothing, [](TExtStringGrid& g) { g.RemoveRows(2, 2); }, "remove"},
        {"MoveRow", nothing, [](TExtStringGrid& g) { g.MoveRow(1, 5); }, "move"},
        {"MoveRows", nothing, [](TExtStringGrid& g) { g.MoveRows(5, 1, 2); }, "move"},
        {"SwapRows", nothing, [](TExtStringGrid& g) { g.SwapRows(2, 6); }, "move"},
        {"sort", nothing,
         [](TExtStringGrid& g) {
             g.SortSettings.Column = 1;
             g.SortSettings.Direction = sdDescending;
             g.QSort();
         },
         "sort"},
        {"HideRows", nothing, [](TExtStringGrid& g) { g.HideRows(2, 3); }, "hide"},
        {"filter", nothing,
         [](TExtStringGrid& g) {
             TFilterData* f = g.Filter.Add();
             f->Column = 1;
             f->Condition = QStringLiteral("!c1r3");
             g.ApplyFilter();
         },
         "hide"},
        {"RemoveDuplicates", [](TExtStringGrid& g) { g.SetCells(1, 5, name(1, 2)); },
         [](TExtStringGrid& g) { g.RemoveDuplicates(1, true); },
         "remove"},
        {"node contracted", [](TExtStringGrid& g) { g.AddNode(2, 3); }, [](TExtStringGrid& g) { g.ContractNode(2); },
         "hide"},
        {"InsertCols", nothing, [](TExtStringGrid& g) { g.InsertCols(1, 1); }, "insert"},
        {"RemoveCols", nothing, [](TExtStringGrid& g) { g.RemoveCols(1, 1); }, "remove"},
        {"MoveColumn", nothing, [](TExtStringGrid& g) { g.MoveColumn(1, 3); }, "move"},
        {"HideColumn", nothing, [](TExtStringGrid& g) { g.HideColumn(3); }, "hide"},
        {"SetFixedRows", nothing, [](TExtStringGrid& g) { g.SetFixedRows(2); }, "fixed count"},
        {"SetFixedCols", nothing, [](TExtStringGrid& g) { g.SetFixedCols(2); }, "fixed count"},
        {"SetFixedRightCols", nothing, [](TExtStringGrid& g) { g.SetFixedRightCols(1); }, "fixed count"},
        {"SetFixedFooters", nothing, [](TExtStringGrid& g) { g.SetFixedFooters(1); }, "footer"},
        {"floating footer shown", nothing, [](TExtStringGrid& g) { g.FloatingFooter.SetVisible(true); }, "footer"},
        {"SetRowCount", nothing, [](TExtStringGrid& g) { g.SetRowCount(5); }, "count"},
        {"SetColCount", nothing, [](TExtStringGrid& g) { g.SetColCount(7); }, "count"},
        {"SetFixedRows to what it is", nothing, [](TExtStringGrid& g) { g.SetFixedRows(1); }, ""},
        {"SetRowCount to what it is", nothing, [](TExtStringGrid& g) { g.SetRowCount(kAnnouncedRows); }, ""},
        {"SetFixedFooters to what it is", nothing, [](TExtStringGrid& g) { g.SetFixedFooters(0); }, ""},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        TExtStringGrid g;
        fillNames(g);
        op.prepare(g);
        Recorder rec(g);
        rec.textsBefore = allTexts(g);
        op.run(g);
        const QString kind = QString::fromLatin1(op.kind);
        const QStringList want = kind.isEmpty() ? QStringList() : QStringList{"before " + kind, "after " + kind};
        EXPECT_EQ(rec.events, want);
    }
}

// A listener that remembers a cell (column 2 of real row 4) finds it again after each operation
// that moves rows or columns, by what the grid told it: the cell holds the text it held. A cell
// that went is told so.
TEST(StructureAnnouncement, AListenerFollowsTheCellItRemembers)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
        bool gone;
    } ops[] = {
        {"rows inserted above", [](TExtStringGrid& g) { g.InsertRows(2, 3); }, false},
        {"rows inserted below", [](TExtStringGrid& g) { g.InsertRows(6, 1); }, false},
        {"rows removed above", [](TExtStringGrid& g) { g.RemoveRows(1, 2); }, false},
        {"its row removed", [](TExtStringGrid& g) { g.RemoveRows(3, 2); }, true},
        {"its row freed and deleted", [](TExtStringGrid& g) { g.FreeAndDeleteRows(4, 1); }, true},
        {"its row moved down", [](TExtStringGrid& g) { g.MoveRow(4, 6); }, false},
        {"a row moved over it", [](TExtStringGrid& g) { g.MoveRow(6, 2); }, false},
        {"rows moved over it", [](TExtStringGrid& g) { g.MoveRows(5, 1, 2); }, false},
        {"its row among rows moved", [](TExtStringGrid& g) { g.MoveRows(3, 7, 2); }, false},
        {"its row swapped", [](TExtStringGrid& g) { g.SwapRows(4, 1); }, false},
        {"rows sorted",
         [](TExtStringGrid& g) {
             g.SortSettings.Column = 2;
             g.SortSettings.Direction = sdDescending;
             g.QSort();
         },
         false},
        {"its column sorted alone",
         [](TExtStringGrid& g) {
             g.SortSettings.Column = 2;
             g.SortSettings.SingleColumn = true;
             g.SortSettings.Direction = sdDescending;
             g.QSort();
         },
         false},
        {"rows sorted behind a hidden row",
         [](TExtStringGrid& g) {
             g.HideRow(1);
             g.SortSettings.Column = 2;
             g.SortSettings.Direction = sdDescending;
             g.QSort();
         },
         false},
        {"duplicates above removed",
         [](TExtStringGrid& g) {
             g.SetCells(1, 3, name(1, 1));
             g.RemoveDuplicates(1, true);
         },
         false},
        {"rows above hidden and shown", [](TExtStringGrid& g) { g.HideRows(1, 2); g.UnHideRowsAll(); }, false},
        {"a column inserted before it", [](TExtStringGrid& g) { g.InsertCols(1, 2); }, false},
        {"a column removed before it", [](TExtStringGrid& g) { g.RemoveCols(0, 1); }, false},
        {"its column removed", [](TExtStringGrid& g) { g.RemoveCols(2, 1); }, true},
        {"its column moved", [](TExtStringGrid& g) { g.MoveColumn(2, 4); }, false},
        {"columns swapped", [](TExtStringGrid& g) { g.SwapColumns(2, 0); }, false},
    };
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        TExtStringGrid g;
        fillNames(g);
        Recorder rec(g);
        rec.checkBefore = false;
        op.run(g);
        ASSERT_EQ(rec.remembered, !op.gone);
        if (rec.remembered) {
            EXPECT_EQ(g.AllCells(rec.col, rec.realRow), name(2, 4)) << rec.col << "," << rec.realRow;
        }
    }
}

// A listener removed hears nothing more.
TEST(StructureAnnouncement, ARemovedListenerHearsNothing)
{
    TExtStringGrid g;
    fillNames(g);
    Recorder rec(g);
    rec.textsBefore = allTexts(g);
    g.RemoveStructureListener(&rec);
    g.InsertRows(1, 1);
    g.MoveRow(1, 3);
    EXPECT_EQ(rec.events, QStringList());
    EXPECT_EQ(rec.realRow, 4);
}

// Rows the filter has judged follow their rows when the filter's own handler moves rows while it
// judges: the rows hidden are those that did not match, not those that slid into their places.
TEST(StructureAnnouncement, RowsAFilterJudgedFollowRowsItsHandlerMoves)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> change; // made while row 4 is judged
    } changes[] = {
        {"a row above removed", [](TExtStringGrid& g) { g.RemoveRows(1, 1); }},
        {"rows put in above", [](TExtStringGrid& g) { g.InsertRows(1, 2); }},
        {"a row moved from above to below", [](TExtStringGrid& g) { g.MoveRow(1, 7); }},
    };
    for (const auto& ch : changes) {
        SCOPED_TRACE(ch.name);
        TExtStringGrid g;
        fillNames(g);
        g.SetCells(1, 2, QStringLiteral("x"));
        g.SetCells(1, 3, QStringLiteral("x"));
        TFilterData* f = g.Filter.Add();
        f->Column = 1;
        f->Condition = QStringLiteral("!x");
        bool changed = false;
        g.OnCustomFilter = [&](TExtStringGrid* sender, int row, bool&) {
            if (row == 4 && !std::exchange(changed, true))
                ch.change(*static_cast<TExtStringGrid*>(sender));
        };
        g.ApplyFilter();
        g.OnCustomFilter = nullptr;
        ASSERT_TRUE(changed);
        // Rows 2 and 3 hold "x" and are the ones hidden; every other row shows.
        QStringList hidden;
        for (int i = 0; i < g.NumHiddenRows(); ++i)
            hidden << g.HiddenRowItem(i).Text(0);
        EXPECT_EQ(hidden, (QStringList{name(0, 2), name(0, 3)}));
    }
}
