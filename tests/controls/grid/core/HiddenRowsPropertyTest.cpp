// Random sequences of every row operation on grids with every kind of hidden row (ranges,
// filter levels, contracted nodes), fixed seeds. Every row carries its identity in each cell
// ("r17c3": row 17, the column whose header is "r0c3"), a check box keyed by it, and may carry
// a modified flag and a selection flag. After each step each row's cells must still carry one
// identity under the right headers, no row may be lost or doubled beyond what the step
// removes, and the check box and flags must still belong to their rows.
#include "controls/grid/core/ExtStringGrid.h"

#include "RowIdentity.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <set>

using namespace controls::grid;

namespace {

// Five columns whose headers start as r0c0 to r0c4, so the header row carries identity 0. The
// check-box column is found by its header text rather than its index, because SwapColumns and
// MoveColumn change where it sits.
constexpr int kCols = 5;
const QString kCheckHeader = QStringLiteral("r0c4");

// The expected check state is worked out again from the identity, so no record of it is kept.
// Identities 3 and 6 are checked, 4 and 5 are not.
bool checkedId(int id) { return id % 3 == 0; }

// Owns the grid under test and a model of it: m_alive, m_modified and m_selected, all keyed by row
// identity. step changes both the grid and the model, settle brings the model in line with what
// hiding does, and verify compares the two.
class World {
public:
    World(unsigned seed, bool persistent)
        : m_rng(seed)
        , m_persistent(persistent)
    {
        g.SetColCount(kCols);
        g.SetFixedRows(1);
        g.SetFixedCols(0);
        // m_rng() % 30 gives 0..29, so the grid gets 3..32 rows including the header, which means
        // 2..31 data rows.
        const int rows = 3 + int(m_rng() % 30);
        g.SetRowCount(rows);
        g.ShowModified.Enabled = true;
        g.MouseActions.SetDisjunctRowSelect(true);
        // With persistent selection the check reads the flag by real row; otherwise verify reads
        // it by display row, and settle drops flags of hidden rows.
        g.MouseActions.RowSelectPersistent = persistent;
        for (int c = 0; c < kCols; ++c)
            g.SetCells(c, 0, rowid::cellId(0, c));
        m_next = 1;
        labelNewRows();
    }

    TExtStringGrid g;

    // Returns a value in [0, n), or 0 when n is not positive, so an empty range never divides by
    // zero.
    int pick(int n) { return n <= 0 ? 0 : int(m_rng() % unsigned(n)); }
    // A shown data row.
    int shownRow() { return 1 + pick(g.RowCount() - 1); }
    // Maps a display row to its real row and reads the identity stored in its cells there. Rows
    // that have not been labelled yet give a negative value.
    int idAt(int display) const { return rowid::rowOf(g, g.RealRowIndex(display)); }
    // Identities of the shown data rows, in display order.
    std::vector<int> shownIds() const
    {
        std::vector<int> out;
        for (int d = 1; d < g.RowCount(); ++d)
            out.push_back(idAt(d));
        return out;
    }

    // Rows without an identity (new ones, or a node row whose cells went to its new child)
    // get a fresh one in every column and a check box.
    void labelNewRows()
    {
        // A negative column means the check-box column was not found, and no box is added.
        const int checkCol = g.ColumnByHeader(kCheckHeader);
        for (int d = 1; d < g.RowCount(); ++d) {
            if (idAt(d) >= 0)
                continue;
            // m_next only grows, so an identity is never reused after its row is removed.
            const int id = m_next++;
            for (int c = 0; c < g.TotalColCount(); ++c)
                g.SetCells(c, d, QString(g.AllGridCells(c, 0)).replace(QStringLiteral("r0c"), QStringLiteral("r%1c").arg(id)));
            if (checkCol >= 0)
                g.AddCheckBox(checkCol, d, checkedId(id), false);
            m_alive.insert(id);
        }
    }

    // Removed identities leave all three sets, so verify expects them nowhere.
    void removed(const std::vector<int>& ids)
    {
        for (int id : ids) {
            m_alive.erase(id);
            m_modified.erase(id);
            m_selected.erase(id);
        }
    }

    // One random step; returns its name.
    std::string step();

    // Rows hidden now lose a selection flag kept by display row. A grid left without data
    // rows loses its fixed row (a grid keeps a row that is not fixed): it comes back with them.
    void settle()
    {
        // A grid that has data rows again gets its fixed header row back. step also refills while
        // FixedRows() is not 1.
        if (g.FixedRows() == 0 && g.RowCount() > 1)
            g.SetFixedRows(1);
        if (m_persistent)
            return;
        // Walks real rows, hidden ones included.
        for (int r = 0; r < g.TotalRowCount(); ++r)
            if (g.IsHiddenRow(r))
                m_selected.erase(rowid::rowOf(g, r));
    }

    std::string verify() const;

private:
    std::mt19937 m_rng;
    bool m_persistent;
    int m_next = 1;
    std::set<int> m_alive, m_modified, m_selected;

    bool flagged(int id) const { return m_selected.count(id) > 0; }
};

// pick(26) chooses the operation. Values 1-2, 12-13 and 15-16 share a case, which doubles their
// weight, and value 25 falls to the default.
std::string World::step()
{
    TExtStringGrid& grid = g;
    // Adds three rows at the end when fewer than two data rows remain or the header row is no
    // longer fixed.
    if (grid.RowCount() < 3 || grid.FixedRows() != 1) {
        grid.InsertRows(grid.RowCount(), 3);
        labelNewRows();
        return "refill";
    }
    const int n = grid.RowCount();
    const int total = grid.TotalRowCount();
    switch (pick(26)) {
    case 0: {
        grid.InsertRows(1 + pick(n), 1 + pick(3));
        labelNewRows();
        return "InsertRows";
    }
    case 1:
    case 2: {
        const int d = shownRow(), asked = 1 + pick(3);
        // Counts the rows that can really go. With n=5, d=3 and asked=3, k=2: only display rows 3
        // and 4 exist, and the grid is still asked for 3.
        const int k = std::min({asked, n - d, n - 1});
        std::vector<int> ids;
        // Identities are read before the removal, because removing shifts the display rows.
        for (int i = 0; i < k; ++i)
            ids.push_back(idAt(d + i));
        if (pick(2) == 0)
            grid.RemoveRows(d, asked);
        else
            grid.FreeAndDeleteRows(d, asked);
        removed(ids);
        return "RemoveRows/FreeAndDeleteRows";
    }
    case 3: {
        const int from = shownRow();
        // Keeps the block inside the shown rows. With n=6 and from=4, pick(2) gives a count of 1
        // or 2.
        const int count = 1 + pick(std::min(3, n - from));
        // The target may be any position 1..n, the end after the last row included.
        grid.MoveRows(from, 1 + pick(n), count);
        return "MoveRows";
    }
    case 4:
        // Both ends may be the same row.
        grid.MoveRow(shownRow(), shownRow());
        return "MoveRow";
    case 5:
        grid.SwapRows(shownRow(), shownRow());
        return "SwapRows";
    case 6:
        grid.Sort(pick(kCols), pick(2) == 0 ? sdAscending : sdDescending);
        return "Sort";
    case 7: {
        // The start is drawn from all real rows, hidden ones included, and the range may run up to
        // 3 rows past it.
        const int from = 1 + pick(total - 1);
        grid.HideRows(from, from + pick(4));
        return "HideRows";
    }
    case 8: {
        const int from = 1 + pick(total - 1);
        grid.UnHideRows(from, from + pick(6));
        return "UnHideRows";
    }
    case 9: {
        std::vector<int> list;
        // Each shown data row joins the list with chance 1 in 4. The list holds display indices.
        for (int d = 1; d < n; ++d)
            if (pick(4) == 0)
                list.push_back(d);
        grid.HideRowList(list);
        return "HideRowList";
    }
    case 10:
        grid.UnHideRowList();
        return "UnHideRowList";
    case 11: {
        const int d = shownRow();
        // A row that is already a node is left alone.
        if (!grid.IsNode(d))
            grid.AddNode(grid.RealRowIndex(d), 2 + pick(4));
        return "AddNode";
    }
    case 12:
    case 13: {
        std::vector<int> nodes;
        for (int d = 1; d < n; ++d)
            if (grid.IsNode(d))
                nodes.push_back(d);
        if (nodes.empty())
            return "no node";
        // Picks one shown node at random and passes its real index.
        const int real = grid.RealRowIndex(nodes[size_t(pick(int(nodes.size())))]);
        if (pick(2) == 0)
            grid.ContractNode(real);
        else
            grid.ExpandNode(real);
        return "Contract/ExpandNode";
    }
    case 14: {
        const int col = grid.ColumnByHeader(kCheckHeader);
        const bool removeChecked = pick(2) == 0;
        std::vector<int> ids;
        // Only shown rows are expected to go, so hidden rows with a matching check state must
        // stay.
        for (int id : shownIds())
            if (checkedId(id) == removeChecked)
                ids.push_back(id);
        grid.RemoveCheckedRows(col, removeChecked);
        removed(ids);
        return removeChecked ? "RemoveCheckedRows checked" : "RemoveCheckedRows unchecked";
    }
    case 15:
    case 16: {
        for (int i = 1 + pick(3); i > 0; --i) {
            const int d = shownRow();
            const bool on = pick(3) != 0;
            // The grid flag is set through RowSelectIndex, while the model keys the flag by
            // identity.
            grid.SetRowSelect(grid.RowSelectIndex(d), on);
            if (on)
                m_selected.insert(idAt(d));
            else
                m_selected.erase(idAt(d));
        }
        return "SetRowSelect";
    }
    case 17: {
        std::vector<int> ids;
        for (int id : shownIds())
            if (flagged(id))
                ids.push_back(id);
        grid.RemoveSelectedRows();
        removed(ids);
        // Every flag in the model is cleared, hidden rows' flags included.
        m_selected.clear();
        return "RemoveSelectedRows";
    }
    case 18: {
        std::vector<int> ids;
        for (int id : shownIds())
            if (!flagged(id))
                ids.push_back(id);
        grid.RemoveUnSelectedRows();
        removed(ids);
        // In persistent mode the model marks every row still shown as selected.
        if (m_persistent)
            for (int id : shownIds())
                m_selected.insert(id);
        else
            m_selected.clear();
        return "RemoveUnSelectedRows";
    }
    case 19: {
        std::vector<int> stay;
        for (int id : shownIds())
            if (!flagged(id))
                stay.push_back(id);
        grid.HideSelectedRows(); // the header row is the row that always stays
        // The rows left shown must be exactly the unflagged ones, in the same order. A name
        // containing "other rows" fails the test.
        if (shownIds() != stay)
            return "HideSelectedRows hid other rows";
        return "HideSelectedRows";
    }
    case 20: {
        std::vector<int> unselected, stay;
        for (int id : shownIds())
            (flagged(id) ? stay : unselected).push_back(id);
        grid.HideUnSelectedRows();
        // With nothing selected, the grid is expected to keep one data row: the last shown one.
        if (stay.empty() && !unselected.empty())
            stay.push_back(unselected.back()); // one data row stays
        if (shownIds() != stay)
            return "HideUnSelectedRows hid other rows";
        return "HideUnSelectedRows";
    }
    case 21:
        // Column 0 holds the node glyphs; the other columns change places.
        grid.SwapColumns(1 + pick(kCols - 1), 1 + pick(kCols - 1));
        return "SwapColumns";
    case 22:
        grid.MoveColumn(1 + pick(grid.ColCount() - 1), 1 + pick(grid.ColCount() - 1));
        return "MoveColumn";
    case 23: {
        const int d = shownRow();
        const bool on = pick(3) != 0;
        // The flag is set on the real row, and the model records it by identity.
        grid.SetRowModified(grid.RealRowIndex(d), on);
        if (on)
            m_modified.insert(idAt(d));
        else
            m_modified.erase(idAt(d));
        return "SetRowModified";
    }
    case 24: {
        if (!grid.HasNodes())
            return "no node";
        const int d = shownRow();
        if (pick(2) == 0) {
            grid.InsertChildRow(grid.RealRowIndex(d), pick(2));
            labelNewRows();
            return "InsertChildRow";
        }
        const int id = idAt(d);
        // Only non-node rows are removed as children.
        if (grid.IsNode(d))
            return "node row";
        grid.RemoveChildRow(grid.RealRowIndex(d));
        removed({id});
        return "RemoveChildRow";
    }
    default:
        if (pick(3) == 0) {
            rowid::showEverything(grid);
            return "show everything";
        }
        return "nothing";
    }
}

std::string World::verify() const
{
    // First check that every cell still holds one identity under the right header.
    if (const std::string fault = rowid::checkRowsUnderHeaders(g); !fault.empty())
        return fault;
    if (rowid::rowOf(g, 0) != 0)
        return "the header row moved";
    // Index 0 stays 0 and is left out of the comparison; real rows from 1 on get their identity.
    std::vector<int> idOf(size_t(g.TotalRowCount()), 0);
    for (int r = 1; r < g.TotalRowCount(); ++r)
        idOf[size_t(r)] = rowid::rowOf(g, r);
    // A multiset comparison catches doubled rows as well as lost ones. Rows {1,2,2} against alive
    // {1,2,3} fail.
    if (std::multiset<int>(idOf.begin() + 1, idOf.end()) != std::multiset<int>(m_alive.begin(), m_alive.end()))
        return "rows lost or doubled";
    // ColumnByHeader and GetCheckBoxState are called through a non-const pointer.
    auto* self = const_cast<TExtStringGrid*>(&g);
    const int checkCol = self->ColumnByHeader(kCheckHeader);
    for (int r = 1; r < g.TotalRowCount(); ++r) {
        const int id = idOf[size_t(r)];
        auto where = [&] {
            return " of real row " + std::to_string(r) + " (row " + std::to_string(id)
                   + (g.IsHiddenRow(r) ? ", hidden)" : ", shown)");
        };
        bool state = false;
        // Every data row, hidden or shown, must still have a check box.
        if (!self->GetCheckBoxState(checkCol, r, state))
            return "no check box" + where();
        if (state != checkedId(id))
            return "check box state" + where();
        if (g.RowModified(r) != (m_modified.count(id) > 0))
            return "modified flag" + where();
        // Without persistence a hidden row counts as unselected, and a shown one is read at its
        // display index.
        const bool selected = m_persistent ? g.RowSelect(r) : (!g.IsHiddenRow(r) && g.RowSelect(g.DisplRowIndex(r)));
        if (selected != flagged(id))
            return "selection flag" + where();
    }
    return {};
}

} // namespace

TEST(HiddenRowsPropertyTest, EveryRowOperationKeepsRowsWholeAroundEveryKindOfHiddenRow)
{
    // Runs 40 fixed seeds of 120 steps each, with even seeds using persistent selection. settle
    // runs before each verify so the model matches the grid's hiding rules.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        World w(seed, seed % 2 == 0);
        for (int step = 0; step < 120; ++step) {
            const std::string what = w.step();
            w.settle();
            const std::string fault = w.verify();
            ASSERT_EQ(fault, "") << "seed " << seed << " step " << step << " after " << what;
            ASSERT_EQ(what.find("other rows"), std::string::npos) << "seed " << seed << " step " << step;
        }
    }
}
