// Outline nodes: adding, contracting and expanding (nested too), the parent row, child rows,
// the glyph hit test and the line types; and random grids whose nodes contract and expand
// back to every row and cell they had.
#include "controls/grid/core/ExtStringGrid.h"

#include "GridFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <random>
#include <string>

using namespace controls::grid;

namespace {

std::unique_ptr<TExtStringGrid> makeGrid(int cols, int rows, int fixedRows = 1)
{
    auto g = std::make_unique<TExtStringGrid>();
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetFixedRows(fixedRows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    return g;
}

// Every real row's texts (hidden rows included) and which rows are shown.
struct Snapshot {
    std::vector<QStringList> rows;
    std::vector<bool> hidden;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(TExtStringGrid& g)
{
    Snapshot s;
    for (int r = 0; r < g.TotalRowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < g.TotalColCount(); ++c)
            texts << g.AllCells(c, r);
        s.rows.push_back(texts);
        s.hidden.push_back(g.IsHiddenRow(r));
    }
    return s;
}

// The first texts of column 1 of the shown rows.
QStringList shown(TExtStringGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Cells(1, r);
    return out;
}

// The node rows the grid really holds, shown and hidden: what NumNodes must say.
int nodeRows(TExtStringGrid& g)
{
    auto isNode = [](const TCellProperties* p) {
        const auto* graphic = p ? dynamic_cast<const TCellGraphic*>(p->GraphicObject) : nullptr;
        return graphic && graphic->CellType == ctNode;
    };
    int n = 0;
    for (int r = 0; r < g.RowCount(); ++r)
        n += isNode(g.GetGridObject(0, r)) ? 1 : 0;
    for (int i = 0; i < g.NumHiddenRows(); ++i)
        if (const platform::GridRow* cells = g.HiddenRowItem(i).Cells)
            n += isNode(static_cast<const TCellProperties*>(cells->object(0))) ? 1 : 0;
    return n;
}

// The rows RemoveNormalRow takes at display row r: a node row with every row of its node (its
// span, or up to the next node row for span 0, hidden rows included), any other row alone; as
// every row removal, it leaves the grid one shown row.
int normalRowTaken(TExtStringGrid& g, int r)
{
    if (!g.IsNode(r))
        return 1;
    const int real = g.RealRowIndex(r);
    const int span = g.GetNodeSpan(r);
    int end = 0;
    if (span > 0) {
        end = std::min(real + span, g.TotalRowCount());
    } else {
        int next = r + 1;
        while (next < g.RowCount() && !g.IsNode(next))
            ++next;
        end = g.RealRowIndex(next);
    }
    const int block = std::max(1, end - real);
    const int hiddenInBlock = block - (g.DisplRowIndex(end) - r);
    return std::min(block, g.RowCount() + hiddenInBlock - 1);
}

// Expands the one node row the grid shows, wherever a move put it.
void expandTheNode(TExtStringGrid& g)
{
    int node = -1;
    for (int r = 0; r < g.RowCount() && node < 0; ++r)
        if (g.IsNode(r))
            node = r;
    ASSERT_GE(node, 0);
    g.ExpandNode(g.RealRowIndex(node));
}

} // namespace

TEST(Nodes, ContractAndExpandOneNode)
{
    auto g = makeGrid(3, 10);
    g->AddNode(1, 4);
    EXPECT_TRUE(g->HasNodes());
    EXPECT_EQ(g->NumNodes(), 1);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(g->GetCellProperties(0, r)->NodeLevel, 1) << r;
    EXPECT_EQ(g->GetNodeLevel(1), 1);
    EXPECT_EQ(g->GetNodeLevel(2), -1);
    EXPECT_EQ(g->GetNodeSpan(1), 4);
    EXPECT_EQ(g->GetNodeSpan(5), -1);
    g->ContractNode(1);
    EXPECT_EQ(g->RowCount(), 7);
    EXPECT_TRUE(g->GetNodeState(1));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("r5c1"));
    EXPECT_TRUE(g->IsHiddenRow(2) && g->IsHiddenRow(4) && !g->IsHiddenRow(5));
    // A contract request for a contracted node changes nothing.
    g->ContractNode(1);
    EXPECT_EQ(g->RowCount(), 7);
    g->ExpandNode(1);
    EXPECT_EQ(g->RowCount(), 10);
    EXPECT_FALSE(g->GetNodeState(1));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("r2c1"));
    // The state setter contracts and expands too.
    g->SetNodeState(1, true);
    EXPECT_EQ(g->RowCount(), 7);
    g->SetNodeState(1, false);
    EXPECT_EQ(g->RowCount(), 10);
}

TEST(Nodes, SpanZeroReachesTheNextNode)
{
    auto g = makeGrid(3, 10);
    g->AddNode(1, 0);
    g->AddNode(6, 2);
    g->ContractNode(1);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r6c1", "r7c1", "r8c1", "r9c1"}));
    g->ExpandNode(1);
    EXPECT_EQ(g->RowCount(), 10);
    g->ContractAll();
    EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r6c1", "r8c1", "r9c1"}));
    EXPECT_TRUE(g->GetNodeState(1));
    EXPECT_TRUE(g->GetNodeState(2));
    g->ExpandAll();
    EXPECT_EQ(g->RowCount(), 10);
    EXPECT_EQ(g->NumHiddenRows(), 0);
}

// The footer row belongs to no node: nodes reaching down to it stop above it.
TEST(Nodes, NodesEndAboveTheFooterRow)
{
    for (const int span : {0, 5, 9}) {
        auto g = makeGrid(3, 6);
        g->AddNode(1, span);
        g->FloatingFooter.SetVisible(true);
        g->ContractNode(1);
        EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r5c1"})) << "span " << span;
        g->ExpandNode(1);
        g->ContractAll();
        EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r5c1"})) << "span " << span;
        g->ExpandAll();
        EXPECT_EQ(g->RowCount(), 6);
    }
}

TEST(Nodes, ANestedContractedNodeComesBackOpenWithAllItsRows)
{
    // A: rows 1 .. 6; B inside it: rows 3 .. 5.
    auto g = makeGrid(3, 10);
    g->AddNode(1, 6);
    g->AddNode(3, 3);
    EXPECT_EQ(g->GetCellProperties(0, 4)->NodeLevel, 2);
    EXPECT_EQ(g->GetNodeLevel(3), 2);
    const Snapshot before = snapshot(*g);
    g->ContractNode(3);
    EXPECT_EQ(g->RowCount(), 8);
    g->ContractNode(1);
    EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r7c1", "r8c1", "r9c1"}));
    EXPECT_FALSE(g->GetNodeState(g->DisplRowIndex(3))); // stored open with its parent's rows
    g->ExpandNode(1);
    EXPECT_EQ(g->RowCount(), 10);
    EXPECT_FALSE(g->GetNodeState(3));
    EXPECT_EQ(snapshot(*g), before);
}

TEST(Nodes, ExpandingKeepsRowsHiddenAnotherWay)
{
    auto g = makeGrid(3, 10);
    g->AddNode(1, 5);
    g->HideRow(3);
    const Snapshot before = snapshot(*g);
    g->ContractNode(1);
    // The node covers real rows 1 .. 5 with row 3 hidden among them: it stops at row 5.
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("r6c1"));
    g->ExpandNode(1);
    EXPECT_EQ(snapshot(*g), before);
    EXPECT_TRUE(g->IsHiddenRow(3));
    g->ContractAll();
    g->ExpandAll();
    EXPECT_EQ(snapshot(*g), before);
}

TEST(Nodes, ContractedRowsAreNoFilterLevel)
{
    // Taking away filter levels shows the rows of the filters, never the rows of contracted
    // nodes: the nodes stay contracted and their rows hidden.
    auto g = makeGrid(3, 12);
    g->AddNode(1, 3);
    g->AddNode(4, 3);
    g->ContractAll();
    EXPECT_EQ(g->FilterLevel(), 0);
    g->HideRowList({g->DisplRowIndex(9)});
    g->UnHideRowList();
    EXPECT_EQ(g->RowCount(), 8);
    EXPECT_TRUE(g->IsHiddenRow(2) && g->IsHiddenRow(6) && !g->IsHiddenRow(9));
    EXPECT_EQ(g->HiddenRowItem(0).Origin, THiddenOrigin::Range);
    g->ExpandAll();
    EXPECT_EQ(g->RowCount(), 12);
}

TEST(Nodes, HiddenRowsFollowInsertedAndRemovedColumns)
{
    auto g = makeGrid(4, 6);
    g->AddNode(1, 3);
    g->ContractNode(1);
    g->RemoveCols(1, 1);
    g->InsertCols(2, 1);
    g->ExpandNode(1);
    EXPECT_EQ(g->AllCells(1, 2), QStringLiteral("r2c2"));
    EXPECT_EQ(g->AllCells(2, 2), QString());
    EXPECT_EQ(g->AllCells(3, 2), QStringLiteral("r2c3"));
    EXPECT_EQ(g->AllCells(1, 5), QStringLiteral("r5c2"));
}

TEST(Nodes, ExpandOneContractsTheOthers)
{
    auto g = makeGrid(3, 12);
    g->AddNode(1, 3);
    g->AddNode(4, 3);
    g->ContractAll();
    g->CellNode.ExpandOne = true;
    g->ExpandNode(1);
    EXPECT_FALSE(g->GetNodeState(1));
    EXPECT_TRUE(g->GetNodeState(g->DisplRowIndex(4)));
    g->ExpandNode(4);
    EXPECT_TRUE(g->GetNodeState(1));
    EXPECT_FALSE(g->GetNodeState(g->DisplRowIndex(4)));
}

TEST(Nodes, ParentRows)
{
    auto g = makeGrid(3, 10);
    EXPECT_EQ(g->GetParentRow(3), -1); // no nodes at all
    g->AddNode(1, 4);
    g->ContractNode(1);
    g->ExpandNode(1);
    EXPECT_EQ(g->GetParentRow(3), 1);
    EXPECT_EQ(g->GetParentRow(1), 1); // a top-level node is its own parent
    EXPECT_EQ(g->GetParentRow(7), -1);
    g->AddNode(2, 2);
    EXPECT_EQ(g->GetParentRow(3), 2);
    EXPECT_EQ(g->GetParentRow(2), 1);
}

TEST(Nodes, ChildRowsGrowAndShrinkTheirNodes)
{
    auto g = makeGrid(3, 10);
    g->AddNode(1, 4);
    g->InsertChildRow(1, 0);
    EXPECT_EQ(g->RowCount(), 11);
    EXPECT_EQ(g->GetNodeSpan(1), 5);
    EXPECT_EQ(g->GetSubNodeCount(1), 1);
    // The node row's texts went into its new first child; the node graphic stayed.
    EXPECT_EQ(g->Cells(1, 1), QString());
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("r1c1"));
    EXPECT_TRUE(g->IsNode(1));
    EXPECT_EQ(g->GetCellProperties(0, 2)->NodeLevel, 1);
    // Inside a contracted node's neighbours, the hidden rows keep their places.
    g->AddNode(7, 3);
    g->ContractNode(7);
    g->InsertChildRow(3, 1);
    EXPECT_EQ(g->GetNodeSpan(1), 6);
    g->ExpandNode(8);
    EXPECT_EQ(g->Cells(1, 9), QStringLiteral("r7c1"));
    EXPECT_EQ(g->Cells(1, 10), QStringLiteral("r8c1"));
    g->RemoveChildRow(4);
    EXPECT_EQ(g->GetNodeSpan(1), 5);
    EXPECT_EQ(g->GetSubNodeCount(1), 1);
    g->RemoveNode(1);
    EXPECT_FALSE(g->IsNode(1));
    EXPECT_EQ(g->NumNodes(), 1);
    EXPECT_EQ(g->GetCellProperties(0, 2)->NodeLevel, 0);
    g->RemoveAllNodes();
    EXPECT_EQ(g->NumNodes(), 0);
    EXPECT_FALSE(g->HasNodes());
}

TEST(Nodes, OperationsOnOtherRowsChangeNothing)
{
    auto g = makeGrid(3, 6);
    EXPECT_FALSE(g->GetNodeState(2));
    EXPECT_EQ(g->GetSubNodeCount(2), 0);
    g->ContractNode(2);
    g->ExpandNode(2);
    g->RemoveNode(2);
    g->SetNodeSpan(2, 3);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->NumNodes(), 0);
}

TEST(Nodes, GlyphHitAndLineTypes)
{
    auto g = makeGrid(3, 8);
    g->AddNode(1, 3);
    g->CellNode.SetNodeType(cnXP);
    g->CellNode.SetNodeIndent(12);
    struct Case {
        int x;
        bool hit;
    };
    // x from the cell's left edge; right to left the glyph is the mirror image, at the cell's
    // right edge, and is found where it is drawn.
    const int last = g->CellRect(0, 1).width() - 1;
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        g->setLayoutDirection(d);
        for (const Case& c : {Case{5, true}, Case{4, false}, Case{15, true}, Case{16, false}}) {
            const int x = d == Qt::LeftToRight ? c.x : last - c.x;
            EXPECT_EQ(g->IsInNodeGlyph(1, x), c.hit) << x << " direction " << int(d);
        }
    }
    g->setLayoutDirection(Qt::LeftToRight);
    g->MouseActions.PreciseNodeClick = false;
    EXPECT_TRUE(g->IsInNodeGlyph(1, 200));
    EXPECT_EQ(g->GetNodeSpanType(1), 0);
    EXPECT_EQ(g->GetNodeSpanType(2), 2);
    EXPECT_EQ(g->GetNodeSpanType(3), 1);
    EXPECT_EQ(g->GetNodeSpanType(7), 1);
    EXPECT_EQ(g->GetNodeIndent(2), 12);
    EXPECT_EQ(g->GetNodeIndent(5), 0);
}

TEST(Nodes, SummaryRows)
{
    auto g = makeGrid(3, 6);
    EXPECT_FALSE(g->IsSummary(3));
    g->SetSummaryRow(3);
    EXPECT_TRUE(g->IsSummary(3));
    EXPECT_FALSE(g->IsNode(3));
}

// Random grids with rows hidden by range, nested nodes contracted in random orders: expanding
// every node gives back each row and cell as it was, and so does ContractAll / ExpandAll.
TEST(Nodes, RandomGridsContractAndExpandBackToEveryCell)
{
    std::mt19937 rng(35);
    int contractedRounds = 0;
    for (int round = 0; round < 60; ++round) {
        const int rows = 8 + int(rng() % 30);
        auto g = makeGrid(4, rows);
        // Properly nested nodes, some of them several levels deep.
        struct Node {
            int row, span;
        };
        std::vector<Node> nodes;
        std::function<void(int, int)> add = [&](int from, int to) {
            for (int r = from; r < to;) {
                const int span = 1 + int(rng() % std::min(8, to - r));
                g->AddNode(r, span);
                nodes.push_back({r, span});
                if (span > 2 && rng() % 2)
                    add(r + 1, r + span);
                r += span + int(rng() % 2);
            }
        };
        add(1, rows);
        for (int i = 0; i < 3; ++i) {
            const int r = 1 + int(rng() % (rows - 1));
            if (!g->IsNode(g->DisplRowIndex(r)) && !g->IsHiddenRow(r))
                g->HideRow(r);
        }
        const Snapshot before = snapshot(*g);
        // Contract a random selection, innermost or outermost first.
        std::vector<Node> order = nodes;
        std::shuffle(order.begin(), order.end(), rng);
        for (const Node& n : order)
            if (!g->IsHiddenRow(n.row) && rng() % 2)
                g->ContractNode(n.row);
        contractedRounds += g->RowCount() < rows - 3 ? 1 : 0;
        // Expand every node that is shown, until none is contracted.
        for (int pass = 0; pass < int(nodes.size()) + 1; ++pass)
            for (const Node& n : nodes)
                if (!g->IsHiddenRow(n.row))
                    g->ExpandNode(n.row);
        ASSERT_EQ(snapshot(*g), before) << "round " << round;
        g->ContractAll();
        g->ExpandAll();
        ASSERT_EQ(snapshot(*g), before) << "round " << round << " (all)";
    }
    EXPECT_GT(contractedRounds, 30);
}

// Random sequences of node and row operations, valid or not, on random grids: nothing breaks,
// no row is lost or made up, the node count always says how many node rows the grid holds
// (whatever operation took rows out, cleared them or brought them back), and opening
// everything shows every row again.
TEST(Nodes, RandomOperationsKeepEveryRow)
{
    std::mt19937 rng(113);
    for (int round = 0; round < 60; ++round) {
        const int rows = 5 + int(rng() % 20);
        auto g = makeGrid(3, rows);
        int total = rows;
        for (int step = 0; step < 50; ++step) {
            const int r = int(rng() % (g->RowCount() + 2)) - 1;
            const int real = r < 0 ? r : g->RealRowIndex(std::min(r, g->RowCount() - 1));
            const int k = 1 + int(rng() % 4);
            // What the row removals take: never the last row of the grid.
            const int removable = r >= 0 && r < g->RowCount() ? std::min({k, g->RowCount() - r, g->RowCount() - 1}) : 0;
            const int op = int(rng() % 19);
            switch (op) {
            case 0:
            case 1:
                g->AddNode(real, int(rng() % 6));
                break;
            case 2:
                g->ContractNode(real);
                break;
            case 3:
                g->ExpandNode(real);
                break;
            case 4:
                if (r >= 0 && r < g->RowCount()) {
                    g->InsertChildRow(real, int(rng() % 2));
                    ++total;
                }
                break;
            case 5:
                if (r >= 0 && r < g->RowCount() && g->RowCount() > 2) {
                    g->RemoveChildRow(real);
                    --total;
                }
                break;
            case 6:
                g->ContractAll();
                break;
            case 7:
                g->ExpandAll();
                break;
            case 8:
                if (r > 0 && r < g->RowCount() - 1)
                    g->HideRow(real);
                break;
            case 9:
                g->RemoveNode(real);
                break;
            case 10:
                g->RemoveRows(r, k);
                total -= removable;
                break;
            case 11:
                g->RemoveRowsEx(r, k);
                total -= removable;
                break;
            case 12:
                g->FreeAndDeleteRows(r, k);
                total -= removable;
                break;
            case 13:
                if (r >= 0 && r < g->RowCount()) {
                    const int bottom = std::min(r + k - 1, g->RowCount() - 1);
                    g->SetSelection(TGridRect{1, r, 2, bottom});
                    const TGridRect s = g->Selection(); // the grid may keep it off fixed rows
                    const int taken = std::min(std::abs(s.Bottom - s.Top) + 1, g->RowCount() - 1);
                    g->RemoveSelectedRows();
                    total -= taken;
                }
                break;
            case 14:
                if (r >= 0)
                    g->ClearRows(r, k);
                break;
            case 15: {
                // Fewer rows (node rows cut off) or more (rows the grid kept come back).
                const int n = std::max(2, g->RowCount() + int(rng() % 7) - 3);
                total += n - g->RowCount();
                g->SetRowCount(n);
                break;
            }
            case 16:
                if (r >= 0 && r <= g->RowCount()) {
                    g->InsertRows(r, k);
                    total += k;
                }
                break;
            case 17:
                if (r >= 1 && r < g->RowCount())
                    g->MoveRow(r, 1 + int(rng() % (g->RowCount() - 1)));
                break;
            default:
                if (r >= 0 && r < g->RowCount() && g->RowCount() > 1) {
                    const int taken = normalRowTaken(*g, r);
                    g->RemoveNormalRow(r);
                    total -= taken;
                }
                break;
            }
            ASSERT_EQ(g->TotalRowCount(), total) << "round " << round << " step " << step << " op " << op;
            ASSERT_EQ(g->RowCount() + g->NumHiddenRows(), total);
            ASSERT_EQ(g->NumNodes(), nodeRows(*g)) << "round " << round << " step " << step << " op " << op;
            ASSERT_EQ(g->HasNodes(), g->NumNodes() > 0);
        }
        g->ExpandAll();
        g->UnHideRowsAll();
        EXPECT_EQ(g->RowCount(), total);
        g->RemoveAllNodes();
        EXPECT_EQ(g->NumNodes(), 0);
    }
}

// With AutoCheckGroup a node row's box checks and unchecks every row of its node, shown or
// contracted, and a row's box sets its node's box: checked or unchecked when the node's rows
// agree, grayed when they differ. Without it the node row's box is a plain tri-state box.
TEST(Nodes, AutoCheckGroupLinksANodeBoxAndItsRows)
{
    struct Case {
        const char* name;
        bool data;     // data check boxes (the text is the state) or plain ones
        bool contract; // toggle the node's box while its rows are hidden
    };
    for (const Case& k : {Case{"plain", false, false}, Case{"data", true, false}, Case{"contracted", false, true},
                          Case{"data contracted", true, true}}) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 10);
        g->AddNode(1, 4); // node row 1, its rows 2..4
        g->AddNode(5, 3); // another node, rows 6..7
        g->AddCheckBoxColumn(2, false, k.data);
        g->Grouping.AutoCheckGroup = true;
        auto nodeState = [&](int realRow) {
            TCheckBoxState s = cbGrayed;
            EXPECT_TRUE(g->GetCheckBoxState(2, realRow, s));
            return s;
        };
        auto checked = [&](int realRow) { return g->IsChecked(2, realRow); };
        std::vector<std::tuple<int, int, bool>> changes;
        g->OnCheckBoxChange = [&](TExtStringGrid*, int c, int r, bool s) { changes.emplace_back(c, r, s); };

        if (k.contract)
            g->ContractNode(1);
        EXPECT_TRUE(g->ToggleCellCheck(2, 1, false));
        EXPECT_EQ(nodeState(1), cbChecked);
        for (int r = 2; r <= 4; ++r)
            EXPECT_TRUE(checked(r)) << r;
        EXPECT_FALSE(checked(6)); // the other node's rows stay as they were
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0], std::make_tuple(2, 1, true));
        if (k.contract)
            g->ExpandNode(1);

        EXPECT_TRUE(g->ToggleCellCheck(2, 3, false)); // one row differs
        EXPECT_EQ(nodeState(1), cbGrayed);
        EXPECT_TRUE(g->ToggleCellCheck(2, 3, false)); // all agree again
        EXPECT_EQ(nodeState(1), cbChecked);
        // A grayed node's box becomes checked, then unchecks its rows.
        g->ToggleCellCheck(2, 4, false);
        ASSERT_EQ(nodeState(1), cbGrayed);
        g->ToggleCellCheck(2, 1, false);
        EXPECT_EQ(nodeState(1), cbChecked);
        EXPECT_TRUE(checked(4));
        g->ToggleCellCheck(2, 1, false);
        EXPECT_EQ(nodeState(1), cbUnchecked);
        for (int r = 2; r <= 4; ++r)
            EXPECT_FALSE(checked(r)) << r;
        // Each of the rows unchecked: the node's box is unchecked again after a round trip.
        g->ToggleCellCheck(2, 2, false);
        g->ToggleCellCheck(2, 2, false);
        EXPECT_EQ(nodeState(1), cbUnchecked);
        EXPECT_EQ(nodeState(5), cbUnchecked); // the other node was never touched
        g->OnCheckBoxChange = nullptr;
    }

    // Off: the node's box cycles through its three states and its rows stay.
    auto g = makeGrid(3, 10);
    g->AddNode(1, 4);
    g->AddCheckBoxColumn(2, false, false);
    g->ToggleCellCheck(2, 1, false);
    TCheckBoxState s = cbUnchecked;
    g->GetCheckBoxState(2, 1, s);
    EXPECT_EQ(s, cbGrayed);
    g->ToggleCellCheck(2, 2, false);
    g->GetCheckBoxState(2, 1, s);
    EXPECT_EQ(s, cbGrayed);
    EXPECT_FALSE(g->IsChecked(2, 3));
}

// Clearing an outline takes its nodes first, so that no contracted row stays hidden with its
// old texts; Clear empties every real column, a hidden one too, whatever SaveHiddenCells says.
TEST(Nodes, ClearingTakesTheOutlineAndEveryRealColumn)
{
    struct Case {
        const char* name;
        bool normalCellsOnly;
        bool saveHiddenCells;
    };
    for (const Case& k : {Case{"Clear", false, false}, Case{"Clear, SaveHiddenCells", false, true},
                          Case{"ClearNormalCells without fixed columns", true, false}}) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(4, 10);
        g->SetFixedCols(0);
        g->AddNode(1, 4);
        g->AddNode(6, 3);
        g->ContractNode(6);
        g->ContractNode(1);
        g->HideColumn(3);
        g->SaveHiddenCells = k.saveHiddenCells;
        k.normalCellsOnly ? g->ClearNormalCells() : g->Clear();
        EXPECT_EQ(g->NumNodes(), 0);
        EXPECT_EQ(g->NumHiddenRows(), 0);
        ASSERT_EQ(g->RowCount(), 10);
        for (int r = 1; r < 10; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(g->Cells(c, r), QString()) << c << "," << r;
        EXPECT_FALSE(g->IsNode(1));
        if (!k.normalCellsOnly) {
            g->UnHideColumn(3);
            for (int r = 0; r < 10; ++r)
                EXPECT_EQ(g->Cells(3, r), QString()) << r;
        }
    }
}

// A node row is taken out with every row of its node, shown or hidden, and the nodes around it
// lose as many rows; a row put in at a nested node row becomes that node's first child.
TEST(Nodes, NodeRowsGoWithTheirRowsAndNestedNodesTakeTheirNewFirstChild)
{
    for (bool contracted : {false, true}) {
        SCOPED_TRACE(contracted ? "inner node contracted" : "inner node expanded");
        auto g = makeGrid(3, 12);
        g->AddNode(1, 7); // rows 1-7
        g->AddNode(3, 3); // rows 3-5 inside it
        if (contracted)
            g->ContractNode(3);
        g->RemoveNormalRow(3);
        EXPECT_EQ(g->NumHiddenRows(), 0);
        EXPECT_EQ(g->NumNodes(), 1);
        EXPECT_EQ(g->GetNodeSpan(1), 4);
        EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r2c1", "r6c1", "r7c1", "r8c1", "r9c1", "r10c1", "r11c1"}));
        g->ContractNode(1);
        EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r8c1", "r9c1", "r10c1", "r11c1"}));
    }
    auto g = makeGrid(3, 12);
    g->AddNode(1, 7);
    g->AddNode(3, 3);
    g->InsertChildRow(3, 0);
    EXPECT_EQ(g->GetNodeSpan(3), 4);
    EXPECT_EQ(g->GetNodeSpan(1), 8);
    EXPECT_EQ(g->Cells(1, 4), QStringLiteral("r3c1"));
    EXPECT_EQ(g->GetCellProperties(0, 4)->NodeLevel, 2);
    g->ContractNode(3);
    EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r2c1", "", "r6c1", "r7c1", "r8c1", "r9c1", "r10c1", "r11c1"}));
}

// A contracted node row moved by the program takes its hidden rows along, as a sort does:
// expanding it shows them under it.
TEST(Nodes, AContractedNodeMovedByTheProgramKeepsItsRows)
{
    struct Move {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
        QStringList after; // column 1 of every row once the node is expanded again
    };
    auto rows = [](std::initializer_list<int> order) {
        QStringList out;
        for (int r : order)
            out << QStringLiteral("r%1c1").arg(r);
        return out;
    };
    // Shown before each move: rows 0, 1, the node row 2 (rows 3 and 4 hidden in it), 5 .. 9.
    const Move moves[] = {
        {"SwapRows", [](TExtStringGrid& g) { g.SwapRows(2, 4); }, rows({0, 1, 6, 5, 2, 3, 4, 7, 8, 9})},
        {"MoveRow", [](TExtStringGrid& g) { g.MoveRow(2, 5); }, rows({0, 1, 5, 6, 7, 2, 3, 4, 8, 9})},
        {"MoveRows down", [](TExtStringGrid& g) { g.MoveRows(2, 6, 1); }, rows({0, 1, 5, 6, 7, 2, 3, 4, 8, 9})},
        {"MoveRows up", [](TExtStringGrid& g) { g.MoveRows(4, 2, 2); }, rows({0, 1, 6, 7, 2, 3, 4, 5, 8, 9})},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        auto g = makeGrid(3, 10);
        g->AddNode(2, 3);
        g->ContractNode(2);
        m.run(*g);
        expandTheNode(*g);
        QStringList shown;
        for (int r = 0; r < g->RowCount(); ++r)
            shown << g->Cells(1, r);
        EXPECT_EQ(shown, m.after);
    }
}

namespace {

// Column 1 of every row, shown and hidden, in real order; hidden ones in brackets.
QStringList allRows(TExtStringGrid& g)
{
    QStringList out;
    for (int r = 0; r < g.TotalRowCount(); ++r) {
        const QString t = g.AllCells(1, r);
        out << (g.IsHiddenRow(r) ? QStringLiteral("[%1]").arg(t) : t);
    }
    return out;
}

QStringList rowTexts(std::initializer_list<const char*> rows)
{
    QStringList out;
    for (const char* r : rows)
        out << QString::fromLatin1(r);
    return out;
}

} // namespace

// A contracted node row taken out takes only the rows named: the rows it hid stay, shown where
// they stand, instead of staying hidden with no node row left to show them. Rows hidden another
// way among them stay hidden.
TEST(Nodes, AContractedNodeRowTakenOutLeavesItsRowsShown)
{
    struct Removal {
        const char* name;
        std::function<void(TExtStringGrid&)> run; // takes display rows 2 and 3
    };
    const Removal removals[] = {
        {"RemoveRows", [](TExtStringGrid& g) { g.RemoveRows(2, 2); }},
        {"RemoveRowsEx", [](TExtStringGrid& g) { g.RemoveRowsEx(2, 2); }},
        {"FreeAndDeleteRows", [](TExtStringGrid& g) { g.FreeAndDeleteRows(2, 2); }},
        {"RemoveSelectedRows",
         [](TExtStringGrid& g) {
             g.SetSelection(TGridRect{1, 2, 2, 3});
             g.RemoveSelectedRows();
         }},
    };
    struct Frame {
        const char* name;
        int span;
        int hidden; // a row hidden by range inside the node before it contracts, or -1
        QStringList after;
    };
    const Frame frames[] = {
        // Node rows 2 .. 4; shown before: r0 r1 r2 r5 .. r9; r2 and r5 go.
        {"node rows only", 3, -1, rowTexts({"r0c1", "r1c1", "r3c1", "r4c1", "r6c1", "r7c1", "r8c1", "r9c1"})},
        // Node rows 2 .. 5; shown before: r0 r1 r2 r6 .. r9; r2 and r6 go.
        {"a row hidden by range among them", 4, 4,
         rowTexts({"r0c1", "r1c1", "r3c1", "[r4c1]", "r5c1", "r7c1", "r8c1", "r9c1"})},
    };
    for (const Frame& f : frames)
        for (const Removal& m : removals) {
            SCOPED_TRACE(std::string(f.name) + ", " + m.name);
            auto g = makeGrid(3, 10);
            g->AddNode(2, f.span);
            if (f.hidden >= 0)
                g->HideRow(f.hidden);
            g->ContractNode(2);
            m.run(*g);
            EXPECT_EQ(allRows(*g), f.after);
            EXPECT_EQ(g->NumNodes(), 0);
        }
}

// A contracted node takes every row of its span along when a sort or a row move puts its row
// elsewhere, also the rows hidden among them another way, so that expanding it shows its rows
// under it and the rows hidden by range come back there.
TEST(Nodes, AContractedNodeMovedTakesRowsHiddenByRangeAmongItsRows)
{
    struct Move {
        const char* name;
        std::function<void(TExtStringGrid&)> run;
        QStringList after; // every real row once the node is expanded again
    };
    // Node rows 2 .. 5 with row 3 hidden by range; shown before: r0 r1 r2 r6 .. r9.
    const Move moves[] = {
        {"descending sort", [](TExtStringGrid& g) { g.Sort(1, sdDescending); },
         rowTexts({"r0c1", "r9c1", "r8c1", "r7c1", "r6c1", "r2c1", "[r3c1]", "r4c1", "r5c1", "r1c1"})},
        {"MoveRow", [](TExtStringGrid& g) { g.MoveRow(2, 6); },
         rowTexts({"r0c1", "r1c1", "r6c1", "r7c1", "r8c1", "r9c1", "r2c1", "[r3c1]", "r4c1", "r5c1"})},
        {"SwapRows", [](TExtStringGrid& g) { g.SwapRows(1, 2); },
         rowTexts({"r0c1", "r2c1", "[r3c1]", "r4c1", "r5c1", "r1c1", "r6c1", "r7c1", "r8c1", "r9c1"})},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        auto g = makeGrid(3, 10);
        g->AddNode(2, 4);
        g->HideRow(3);
        g->ContractNode(2);
        m.run(*g);
        expandTheNode(*g);
        EXPECT_EQ(allRows(*g), m.after);
    }
}

// A node contracted inside a node that then contracts is stored open: expanding the outer node
// shows all of the inner node's rows again, those past the outer node's rows show at once (they
// are no rows of it), and an inner node row hidden by range comes back open, contracting again.
TEST(Nodes, ANestedContractedNodeIsStoredOpenWithEveryRow)
{
    {
        SCOPED_TRACE("inner node reaching past the outer one");
        auto g = makeGrid(3, 10);
        g->AddNode(1, 4); // rows 1 .. 4
        g->AddNode(3, 4); // rows 3 .. 6
        const Snapshot before = snapshot(*g);
        g->ContractNode(3);
        g->ContractNode(1);
        EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "[r2c1]", "[r3c1]", "[r4c1]", "r5c1", "r6c1", "r7c1", "r8c1",
                                         "r9c1"}));
        g->ExpandNode(1);
        EXPECT_EQ(snapshot(*g), before);
        EXPECT_FALSE(g->GetNodeState(3));
    }
    {
        SCOPED_TRACE("inner node row hidden by range");
        auto g = makeGrid(3, 10);
        g->AddNode(1, 6); // rows 1 .. 6
        g->AddNode(3, 3); // rows 3 .. 5
        const Snapshot before = snapshot(*g);
        g->ContractNode(3);
        g->HideRow(3);
        g->ContractNode(1);
        g->ExpandNode(1);
        g->UnHideRow(3);
        EXPECT_EQ(snapshot(*g), before);
        EXPECT_FALSE(g->GetNodeState(3));
        g->ContractNode(3);
        EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "r2c1", "r3c1", "[r4c1]", "[r5c1]", "r6c1", "r7c1", "r8c1",
                                         "r9c1"}));
    }
}

// A contracted node whose rows were shown again reaches past a node contracted around it: its
// rows past the outer node show as under an open node, and a node contracted on its own among
// them keeps its rows hidden.
TEST(Nodes, ContractingAroundANodeKeepsTheRowsOfANodeContractedPastItHidden)
{
    auto g = makeGrid(3, 10);
    g->AddNode(3, 4); // rows 3 .. 6
    g->ContractNode(3);
    g->UnHideRowsAll();
    g->AddNode(5, 2); // rows 5 .. 6
    g->ContractNode(5);
    g->AddNode(1, 3); // rows 1 .. 3
    g->ContractNode(1);
    EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "[r2c1]", "[r3c1]", "r4c1", "r5c1", "[r6c1]", "r7c1", "r8c1",
                                     "r9c1"}));
    ASSERT_FALSE(g->IsHiddenRow(5));
    EXPECT_TRUE(g->GetNodeState(g->DisplRowIndex(5)));
}

// Expanding a node leaves the rows of a contracted node inside it hidden: a node contracted
// on its own moved into the expanded node's rows (the program widens the node's span over the
// rows moved after it) keeps its glyph and its rows, as a nested outline does.
TEST(Nodes, ExpandingANodeKeepsTheRowsOfAContractedNodeInsideItHidden)
{
    // Node A at row 9 holds rows 9 .. 11 and contracts; node B at row 2 holds rows 2 .. 3 and
    // contracts; B moves to the end with its hidden row, and A's span of 5 takes it in.
    auto setUp = [] {
        auto g = makeGrid(3, 12);
        g->AddNode(9, 3);
        g->ContractNode(9);
        g->AddNode(2, 2);
        g->ContractNode(2);
        g->MoveRow(2, g->RowCount() - 1);
        g->SetNodeSpan(g->DisplRowIndex(7), 5);
        return g;
    };
    {
        auto g = setUp();
        EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "r9c1", "[r10c1]",
                                         "[r11c1]", "r2c1", "[r3c1]"}));
    }
    struct Case {
        const char* name;
        bool innerRowHidden; // node B's row hidden by range before A opens
        std::function<void(TExtStringGrid&)> run;
    };
    const Case cases[] = {
        {"expanded", false, [](TExtStringGrid& g) { g.ExpandNode(7); }},
        {"node removed", false, [](TExtStringGrid& g) { g.RemoveNode(7); }},
        {"expanded, inner node row hidden", true, [](TExtStringGrid& g) { g.ExpandNode(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = setUp();
        if (c.innerRowHidden)
            g->HideRow(10);
        c.run(*g);
        EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "r9c1", "r10c1",
                                         "r11c1", c.innerRowHidden ? "[r2c1]" : "r2c1", "[r3c1]"}));
        if (c.innerRowHidden)
            g->UnHideRow(10);
        EXPECT_TRUE(g->GetNodeState(g->DisplRowIndex(10)));
        g->ExpandNode(10);
        EXPECT_EQ(g->NumHiddenRows(), 0);
    }
}

// Column 0 of a grid with nodes and no fixed column holds the node glyphs and is never current:
// a program's change of the fixed rows or columns, which puts the cursor on the first cell after
// them, puts it in column 1.
TEST(Nodes, AChangedFrameNeverMakesTheNodeColumnCurrent)
{
    struct Case {
        const char* name;
        int fixedColsBefore;
        std::function<void(TExtStringGrid&)> change;
        int col, row; // the current cell after the change
    };
    const Case cases[] = {
        {"fixed columns to none", 1, [](TExtStringGrid& g) { g.SetFixedCols(0); }, 1, 1},
        {"fixed rows changed without fixed columns", 0, [](TExtStringGrid& g) { g.SetFixedRows(2); }, 1, 2},
        {"fixed columns to two", 1, [](TExtStringGrid& g) { g.SetFixedCols(2); }, 2, 1},
        {"fixed row kept always, given up and taken back with the rows", 0,
         [](TExtStringGrid& g) {
             g.SetFixedRowAlways(true);
             g.SetFixedRows(1);
             g.SetRowCount(1);
             g.SetRowCount(10);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGrid(4, 10);
        g->SetFixedCols(c.fixedColsBefore);
        g->AddNode(2, 3);
        g->SetCol(2);
        g->SetRow(5);
        c.change(*g);
        EXPECT_EQ(g->Col(), c.col);
        EXPECT_EQ(g->Row(), c.row);
    }
}

// A node made again on a contracted node row opens it first: the rows it hid show, instead of
// staying hidden under a node that is open and no longer reaches them.
TEST(Nodes, ANodeMadeAgainOnAContractedNodeRowShowsItsRows)
{
    auto g = makeGrid(3, 10);
    g->AddNode(2, 4); // rows 2 .. 5
    g->ContractNode(2);
    g->AddNode(2, 2); // rows 2 .. 3
    EXPECT_EQ(g->NumHiddenRows(), 0);
    EXPECT_FALSE(g->GetNodeState(2));
    EXPECT_EQ(g->NumNodes(), 1);
    g->ContractNode(2);
    EXPECT_EQ(allRows(*g), rowTexts({"r0c1", "r1c1", "r2c1", "[r3c1]", "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "r9c1"}));
    g->ExpandNode(2);
    EXPECT_EQ(g->NumHiddenRows(), 0);
}

// With ExpandOne, expanding a node contracts the nodes outside it, never the nodes around it:
// the node asked for stays in view, open, with every row of its parents.
TEST(Nodes, ExpandOneKeepsTheNodesAroundTheExpandedOneOpen)
{
    // A: rows 1 .. 6 holding B: rows 3 .. 5; C: rows 7 .. 9, open.
    auto g = makeGrid(3, 12);
    g->AddNode(1, 6);
    g->AddNode(3, 3);
    g->AddNode(7, 3);
    g->ContractNode(3);
    g->CellNode.ExpandOne = true;
    g->ExpandNode(3);
    EXPECT_EQ(shown(*g), (QStringList{"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "r7c1", "r10c1", "r11c1"}));
    EXPECT_FALSE(g->GetNodeState(1));
    EXPECT_FALSE(g->GetNodeState(3));
    EXPECT_TRUE(g->GetNodeState(7));
}

// Rows put into or taken out of a node are the rows named, whatever the expansion of the nodes
// does to the display: ExpandOne contracting other nodes, a contracted node holding the row.
TEST(Nodes, ChildRowsAreTheRowsNamedWhateverTheExpansionMoves)
{
    struct Case {
        const char* name;
        bool expandOne;
        bool contractFirst; // node A contracted before the call
        std::function<void(TExtStringGrid&)> call;
        QStringList after; // column 1 of every real row afterwards
    };
    // A: rows 2 .. 4; B: rows 6 .. 8 holding C: rows 7 .. 8; both open unless the case says.
    const QString e;
    const Case cases[] = {
        {"a child of B removed, ExpandOne contracting A", true, false, [](TExtStringGrid& g) { g.RemoveChildRow(8); },
         {"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "r7c1", "r9c1", "r10c1", "r11c1"}},
        {"a child of B put in, ExpandOne contracting A", true, false, [](TExtStringGrid& g) { g.InsertChildRow(8, 0); },
         {"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "r7c1", e, "r8c1", "r9c1", "r10c1", "r11c1"}},
        {"a hidden child of contracted A removed", false, true, [](TExtStringGrid& g) { g.RemoveChildRow(3); },
         {"r0c1", "r1c1", "r2c1", "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "r9c1", "r10c1", "r11c1"}},
        {"a row put in below a hidden child of contracted A", false, true, [](TExtStringGrid& g) { g.InsertChildRow(3, 1); },
         {"r0c1", "r1c1", "r2c1", "r3c1", e, "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "r9c1", "r10c1", "r11c1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 12);
        g->AddNode(2, 3);
        g->AddNode(6, 3);
        g->AddNode(7, 2);
        if (k.contractFirst)
            g->ContractNode(2);
        g->CellNode.ExpandOne = k.expandOne;
        k.call(*g);
        g->ExpandAll();
        QStringList all;
        for (int r = 0; r < g->TotalRowCount(); ++r)
            all << g->AllCells(1, r);
        EXPECT_EQ(all, k.after);
        EXPECT_EQ(g->NumHiddenRows(), 0);
    }
}

// A node of span 0 reaches to the next node row by itself: a row put into it keeps it so.
TEST(Nodes, ARowPutIntoANodeOfSpanZeroKeepsItReachingTheNextNode)
{
    for (const int at : {1, 3}) {
        SCOPED_TRACE(at);
        auto g = makeGrid(3, 10);
        g->AddNode(1, 0);
        g->AddNode(6, 2);
        g->InsertChildRow(at, at == 1 ? 0 : 1);
        EXPECT_EQ(g->GetNodeSpan(1), 0);
        EXPECT_EQ(g->GetSubNodeCount(1), 0);
        g->ContractNode(1);
        EXPECT_EQ(g->RowCount(), 6);
        EXPECT_EQ(g->Cells(1, 2), QStringLiteral("r6c1"));
    }
}

// Freeing a cell's properties frees what they hold: a node row's node goes with them, and the
// count says so; another cell's properties leave the nodes alone.
TEST(Nodes, FreeingANodeCellsPropertiesTakesTheNodeFromTheCount)
{
    struct Case {
        const char* name;
        int col, row;
        bool replace; // new properties instead of none
        int nodesAfter;
    };
    const Case cases[] = {
        {"the node cell's, none put in", 0, 1, false, 1},
        {"the node cell's, new ones put in", 0, 1, true, 1},
        {"the other node's", 0, 4, false, 1},
        {"a cell beside a node", 1, 1, false, 2},
        {"a row's that holds no node", 0, 2, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 7);
        g->AddNode(1, 2);
        g->AddNode(4, 2);
        (void)g->GetCellProperties(k.col, k.row); // the cell has properties to free
        ASSERT_EQ(g->NumNodes(), 2);
        g->SetCellProperties(k.col, k.row, k.replace ? new TCellProperties(g.get(), k.col, k.row) : nullptr);
        EXPECT_EQ(g->NumNodes(), k.nodesAfter);
        EXPECT_EQ(g->NumNodes(), nodeRows(*g));
    }
    // The last node gone: the grid has none.
    auto g = makeGrid(3, 5);
    g->AddNode(1, 2);
    g->SetCellProperties(0, 1, nullptr);
    EXPECT_FALSE(g->IsNode(1));
    EXPECT_FALSE(g->HasNodes());
}

// Node settings copied from another grid's show at once, as each setting set alone does; a copy
// that changes nothing still repaints nothing wrong.
TEST(Nodes, NodeSettingsCopiedFromAnotherGridRepaintTheGrid)
{
    ShownGrid s(3, 8);
    TExtStringGrid& g = *s.grid;
    g.AddNode(1, 3);
    TCellNode other;
    other.SetNodeType(cnFlat);
    other.SetTreeColor(0x0000FF);
    other.SetShowTree(true);
    QApplication::processEvents();
    QRegion painted;
    ViewportPaints spy(painted);
    g.viewport()->installEventFilter(&spy);
    g.CellNode.Assign(&other);
    QApplication::processEvents();
    g.viewport()->removeEventFilter(&spy);
    EXPECT_EQ(g.CellNode.NodeType(), cnFlat);
    EXPECT_TRUE(painted.contains(g.CellRect(0, 1).toQRect().center())) << "the node's glyph";
}

// A clear of cells empties texts and looks, not the outline: a node row cleared (its node
// contracted or open) stays a node that shows and hides its rows, and the rows in a node keep
// their level. The whole grid's clears take the outline out as before.
TEST(Nodes, ClearingCellsKeepsTheOutline)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> clear;
    };
    const std::vector<Case> cases = {
        {"ClearRows of the node row", [](TExtStringGrid& g) { g.ClearRows(1, 1); }},
        {"ClearRect over column 0", [](TExtStringGrid& g) { g.ClearRect(0, 0, 1, 9); }},
        {"ClearCols(0)", [](TExtStringGrid& g) { g.ClearCols(0, 1); }},
        {"ClearNormalRows", [](TExtStringGrid& g) { g.ClearNormalRows(1, 5); }},
        {"ClearSelection of selected rows",
         [](TExtStringGrid& g) {
             g.MouseActions.SetDisjunctRowSelect(true);
             g.SetRowSelect(1, true);
             g.SetRowSelect(5, true);
             g.ClearSelection();
         }},
    };
    for (const Case& k : cases) {
        for (bool contracted : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (contracted ? ", contracted" : ", open"));
            auto g = makeGrid(4, 10);
            g->SetFixedCols(0);
            g->AddNode(1, 4); // rows 1-4
            g->AddNode(5, 2); // rows 5-6
            if (contracted)
                g->ContractNode(1);
            k.clear(*g);
            EXPECT_EQ(g->NumNodes(), 2);
            EXPECT_EQ(g->NumNodes(), nodeRows(*g));
            ASSERT_TRUE(g->IsNode(1));
            EXPECT_EQ(g->GetNodeState(1), contracted);
            EXPECT_EQ(g->Cells(0, 1), QString());
            g->ExpandNode(1);
            EXPECT_EQ(g->NumHiddenRows(), 0);
            ASSERT_EQ(g->RowCount(), 10);
            for (int r = 1; r <= 6; ++r)
                EXPECT_EQ(g->GetCellProperties(0, r)->NodeLevel, 1) << r;
            EXPECT_EQ(g->GetNodeLevel(5), 1);
            g->ContractNode(5);
            EXPECT_EQ(g->NumHiddenRows(), 1);
            EXPECT_EQ(g->RowCount(), 9);
        }
    }
}

namespace {

int levelOf(TExtStringGrid& g, int r)
{
    const TCellProperties* p = g.GridObjects(0, r);
    return p ? p->NodeLevel : 0;
}

} // namespace

// A node holds the rows there are: a span made past the last row, or left past it when rows
// went, is cut to the rows left, so that rows added afterwards (or cut off and coming back)
// stand outside it. Contracting it hides its own rows only, and its removal leaves no row
// indented.
TEST(Nodes, ANodeSpanEndsAtTheLastRow)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> make; // on 10 rows r0 .. r9
        std::vector<std::pair<int, int>> spans;    // (real row, span) once made
        std::function<void(TExtStringGrid&)> grow;
        std::vector<int> contract; // real node rows contracted in this order
        QStringList rows;          // allRows afterwards
    };
    auto addRows = [](int n) {
        return [n](TExtStringGrid& g) {
            for (int i = 0; i < n; ++i)
                g.AddRow();
        };
    };
    const Case cases[] = {
        {"made past the last row", [](TExtStringGrid& g) { g.AddNode(8, 5); }, {{8, 2}}, addRows(2), {8},
         rowTexts({"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "r7c1", "r8c1", "[r9c1]", "", ""})},
        {"its last rows removed",
         [](TExtStringGrid& g) {
             g.AddNode(6, 4);
             g.RemoveRows(8, 2);
         },
         {{6, 2}}, addRows(2), {6},
         rowTexts({"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "[r7c1]", "", ""})},
        {"the row count lowered into it and raised again",
         [](TExtStringGrid& g) {
             g.AddNode(6, 4);
             g.SetRowCount(8);
         },
         {{6, 2}}, [](TExtStringGrid& g) { g.SetRowCount(10); }, {6},
         rowTexts({"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "[r7c1]", "r8c1", "r9c1"})},
        {"its last row removed as a normal row",
         [](TExtStringGrid& g) {
             g.AddNode(6, 4);
             g.RemoveNormalRow(9);
         },
         {{6, 3}}, addRows(1), {6},
         rowTexts({"r0c1", "r1c1", "r2c1", "r3c1", "r4c1", "r5c1", "r6c1", "[r7c1]", "[r8c1]", ""})},
        {"a nested node whose row is hidden",
         [](TExtStringGrid& g) {
             g.AddNode(2, 8);
             g.AddNode(6, 4);
             g.HideRow(6);
             g.RemoveRows(7, 2); // real rows 8 and 9
             g.UnHideRow(6);
         },
         {{2, 6}, {6, 2}}, addRows(2), {6, 2},
         rowTexts({"r0c1", "r1c1", "r2c1", "[r3c1]", "[r4c1]", "[r5c1]", "[r6c1]", "[r7c1]", "", ""})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 10);
        k.make(*g);
        for (const auto& [real, span] : k.spans)
            EXPECT_EQ(g->GetNodeSpan(g->DisplRowIndex(real)), span) << "node at " << real;
        k.grow(*g);
        for (int r = 0; r < g->RowCount(); ++r) {
            int holding = 0;
            for (const auto& [real, span] : k.spans)
                holding += r >= real && r < real + span ? 1 : 0;
            EXPECT_EQ(levelOf(*g, r), holding) << "row " << r;
        }
        for (int real : k.contract)
            g->ContractNode(real);
        EXPECT_EQ(allRows(*g), k.rows);
        g->ExpandAll();
        EXPECT_EQ(g->NumHiddenRows(), 0);
        g->RemoveAllNodes();
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(levelOf(*g, r), 0) << "row " << r;
    }
}

// A node row that a move takes to the last row heads only itself: its span ends there, so
// that rows added afterwards stand outside it and contracting it hides none of them. Each
// way rows move, with and without a hidden row above the node.
TEST(Nodes, ANodeMovedToTheLastRowHoldsNoRowAddedAfterIt)
{
    using Move = std::function<void(TExtStringGrid&, int node, int last)>;
    const std::pair<const char*, Move> moves[] = {
        {"MoveRow", [](TExtStringGrid& g, int node, int last) { g.MoveRow(node, last); }},
        {"MoveRows", [](TExtStringGrid& g, int node, int last) { g.MoveRows(node, last + 1, 1); }},
        {"SwapRows", [](TExtStringGrid& g, int node, int last) { g.SwapRows(node, last); }},
        {"PermuteRows",
         [](TExtStringGrid& g, int node, int last) {
             std::vector<int> order;
             for (int r = node + 1; r <= last; ++r)
                 order.push_back(r - node);
             order.push_back(0);
             g.PermuteRows(node, order);
         }},
        {"sort",
         [](TExtStringGrid& g, int node, int) {
             g.SetCells(1, node, QStringLiteral("z"));
             g.SortSettings.Direction = sdAscending;
             g.SortByColumn(1);
         }},
    };
    for (const auto& [name, move] : moves)
        for (const bool hiddenAbove : {false, true}) {
            SCOPED_TRACE(std::string(name) + (hiddenAbove ? ", a hidden row above" : ""));
            auto g = makeGrid(3, 10);
            g->AddNode(6, 3);
            if (hiddenAbove)
                g->HideRow(2);
            const int last = g->RowCount() - 1;
            move(*g, g->DisplRowIndex(6), last);
            ASSERT_TRUE(g->IsNode(last));
            EXPECT_EQ(g->GetNodeSpan(last), 1);
            const int nodeReal = g->RealRowIndex(last);
            g->AddRow();
            g->AddRow();
            g->ContractNode(nodeReal);
            EXPECT_EQ(g->NumHiddenRows(), hiddenAbove ? 1 : 0);
            EXPECT_EQ(g->RowCount(), last + 3);
        }
}

// A lower row count that leaves a hidden row standing past the last row cuts the node over them
// short of it: the rows it no longer holds, hidden or kept, leave it and come back at level 0, so
// that once the node goes no row is left indented.
TEST(Nodes, RowsCutOffPastAHiddenRowLeaveTheNode)
{
    struct Case {
        const char* name;
        std::vector<int> hide; // real rows hidden before the lower count
        int count;
    };
    const Case cases[] = {
        {"the last row hidden", {9}, 8},
        {"a hidden row among those cut off", {8}, 7},
        {"hidden rows above and past the last row", {2, 9}, 8},
        {"a hidden row above", {3}, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 10);
        g->AddNode(6, 4);
        for (int r : k.hide)
            g->HideRow(r);
        g->SetRowCount(k.count);
        g->SetRowCount(12);
        g->UnHideRowsAll();
        const int span = g->GetNodeSpan(6);
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(levelOf(*g, r), r >= 6 && r < 6 + span ? 1 : 0) << "row " << r;
        g->RemoveAllNodes();
        for (int r = 0; r < g->RowCount(); ++r)
            EXPECT_EQ(levelOf(*g, r), 0) << "row " << r;
    }
}

// Nested, overlapping and adjacent nodes, with a row hidden by range among them and a footer row
// after them, contracted and expanded in every order a user can reach (a node whose row shows),
// with the program showing every row between the steps: no row shows under a node contracted
// since (a node whose rows the program showed keeps them shown until it is expanded), no text
// moves, the footer row stays, and expanding every node at the end shows every row but the one
// hidden by range.
TEST(Nodes, EveryOrderOfContractingAndExpandingOverlappingNodesKeepsTheRowsRight)
{
    struct Node {
        int row, span;
    };
    struct Layout {
        const char* name;
        std::vector<Node> nodes;
        size_t steps;
    };
    const std::vector<Layout> layouts = {
        {"nested", {{1, 8}, {3, 3}}, 4},
        {"overlapping", {{1, 4}, {3, 6}}, 4},
        {"a node past the outer one inside an overlapping one", {{1, 3}, {3, 4}, {5, 2}}, 4},
        {"overlapping chain", {{1, 4}, {3, 5}, {6, 4}}, 3},
        {"adjacent", {{1, 3}, {4, 3}}, 4},
        {"span 0 among spans", {{1, 0}, {5, 3}, {6, 0}}, 3},
        {"reaching the footer", {{2, 11}, {4, 3}}, 4},
    };
    constexpr int kRows = 14; // header row 0, data rows 1 .. 12, footer row 13
    for (const Layout& layout : layouts)
        for (const bool hideOne : {false, true}) {
            const std::vector<Node>& nodes = layout.nodes;
            auto isNodeRow = [&](int real) {
                return std::any_of(nodes.begin(), nodes.end(), [real](const Node& n) { return n.row == real; });
            };
            // A plain row inside the last node, hidden by range before any node contracts.
            int hiddenByRange = -1;
            if (hideOne)
                for (int r = nodes.back().row + 1; r < kRows - 1 && hiddenByRange < 0; ++r)
                    if (!isNodeRow(r))
                        hiddenByRange = r;
            // Step k < 2n contracts (even) or expands (odd) node k / 2; step 2n shows every row.
            const int showAll = int(nodes.size()) * 2;
            // Each sequence that ran to its end is followed by every one a step longer.
            std::vector<std::vector<int>> sequences = {{}};
            for (size_t at = 0; at < sequences.size(); ++at) {
                const std::vector<int> seq = sequences[at];
                std::string trace = std::string(layout.name) + (hideOne ? ", a row hidden:" : ":");
                for (int k : seq)
                    trace += k == showAll ? std::string(" show every row")
                                          : std::string(k % 2 ? " expand " : " contract ")
                                                + std::to_string(nodes[size_t(k / 2)].row);
                SCOPED_TRACE(trace);
                auto g = makeGrid(3, kRows);
                g->SetFixedFooters(1);
                for (const Node& n : nodes)
                    g->AddNode(n.row, n.span);
                if (hiddenByRange >= 0)
                    g->HideRow(hiddenByRange);
                const Snapshot before = snapshot(*g);
                // Contracted nodes whose rows the program showed.
                std::vector<int> shownOpen;
                auto check = [&] {
                    ASSERT_EQ(g->TotalRowCount(), kRows);
                    const Snapshot now = snapshot(*g);
                    for (int r = 0; r < kRows; ++r)
                        ASSERT_EQ(now.rows[size_t(r)], before.rows[size_t(r)]) << "real row " << r;
                    ASSERT_FALSE(g->IsHiddenRow(kRows - 1));
                    ASSERT_EQ(g->Cells(1, g->RowCount() - 1), QStringLiteral("r13c1")) << "the footer row stays last";
                    ASSERT_EQ(nodeRows(*g), int(nodes.size()));
                    // A node contracted where it shows hides every row of its span.
                    for (int d = 0; d < g->RowCount(); ++d) {
                        if (!g->IsNode(d) || !g->GetNodeState(d))
                            continue;
                        const int real = g->RealRowIndex(d), span = g->GetNodeSpan(d);
                        if (std::count(shownOpen.begin(), shownOpen.end(), real) > 0)
                            continue;
                        int end = real + 1;
                        if (span > 0)
                            end = std::min(real + span, kRows - 1);
                        else
                            while (end < kRows - 1 && !isNodeRow(end))
                                ++end;
                        for (int q = real + 1; q < end; ++q)
                            ASSERT_TRUE(g->IsHiddenRow(q)) << "real row " << q << " shows under the contracted node at " << real;
                    }
                };
                check();
                // A step that changes nothing (its node's row hidden, or the node as the step
                // leaves it already) repeats a shorter sequence: the sequence is passed over.
                bool repeats = false;
                for (int k : seq) {
                    if (k == showAll) {
                        for (int d = 0; d < g->RowCount(); ++d)
                            if (g->IsNode(d) && g->GetNodeState(d))
                                shownOpen.push_back(g->RealRowIndex(d));
                        g->UnHideRowsAll();
                        if (hiddenByRange >= 0)
                            g->HideRow(hiddenByRange);
                    } else {
                        const int real = nodes[size_t(k / 2)].row;
                        repeats = g->IsHiddenRow(real) || g->GetNodeState(g->DisplRowIndex(real)) != (k % 2 == 1);
                        if (repeats)
                            break;
                        if (k % 2) {
                            g->ExpandNode(real);
                            shownOpen.erase(std::remove(shownOpen.begin(), shownOpen.end(), real), shownOpen.end());
                        } else {
                            g->ContractNode(real);
                        }
                    }
                    check();
                    if (HasFatalFailure())
                        return;
                }
                if (repeats)
                    continue;
                // Every node expanded: only the row hidden by range stays hidden.
                for (bool expanded = true; expanded;) {
                    expanded = false;
                    for (int d = 0; d < g->RowCount(); ++d)
                        if (g->IsNode(d) && g->GetNodeState(d)) {
                            g->ExpandNode(g->RealRowIndex(d));
                            expanded = true;
                            break;
                        }
                }
                for (int r = 0; r < kRows; ++r)
                    ASSERT_EQ(g->IsHiddenRow(r), r == hiddenByRange) << "real row " << r;
                if (hiddenByRange >= 0)
                    g->UnHideRow(hiddenByRange);
                EXPECT_EQ(snapshot(*g).hidden, std::vector<bool>(size_t(kRows), false));
                if (seq.size() < layout.steps)
                    for (int k = 0; k <= showAll; ++k) {
                        // The program shows every row once at most, and never as the last step.
                        const bool shows = std::count(seq.begin(), seq.end(), showAll) > 0;
                        if (k == showAll && (shows || seq.size() + 1 == layout.steps))
                            continue;
                        std::vector<int> next = seq;
                        next.push_back(k);
                        sequences.push_back(next);
                    }
            }
        }
}
