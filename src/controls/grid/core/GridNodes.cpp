// Outline nodes: a node row heads a block of rows that contract into the hidden-row table and
// expand back out of it. Contracting and expanding are one range each in that table; nothing is
// copied. A node contracted inside a contracting node is stored expanded with its parent's rows,
// so that expanding the parent shows every row again and the inner node open.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/core/RowLists.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace controls::grid {

namespace {

constexpr int kNoParentLevel = 65535;

} // namespace

// --- node data ---------------------------------------------------------------------------------------

bool TExtStringGrid::IsNode(int r) { return r >= 0 && r < RowCount() && GetCellType(0, r) == ctNode; }

bool TExtStringGrid::IsSummary(int r) { return r >= 0 && r < RowCount() && GetCellType(0, r) == ctSummary; }

void TExtStringGrid::SetSummaryRow(int realRow)
{
    const int r = DisplRowIndex(realRow);
    if (r < 0 || r >= RowCount())
        return;
    NewCellGraphic(0, r)->CellType = ctSummary;
}

bool TExtStringGrid::HasNodes() const { return m_numNodes > 0; }

int TExtStringGrid::GetNodeIndent(int r) const
{
    if (m_numNodes <= 0 || r < 0 || r >= rowCount() || !HasCellProperties(0, r))
        return 0;
    return GetGridObject(0, r)->NodeLevel * CellNode.NodeIndent();
}

bool TExtStringGrid::GetNodeState(int r) { return IsNode(r) && graphicAt(0, r)->CellBoolean; }

void TExtStringGrid::SetNodeState(int r, bool contracted)
{
    if (!IsNode(r) || GetNodeState(r) == contracted)
        return;
    if (contracted)
        ContractNode(RealRowIndex(r));
    else
        ExpandNode(RealRowIndex(r));
}

int TExtStringGrid::GetNodeLevel(int r)
{
    if (!IsNode(r))
        return -1;
    return GetGridObject(0, r)->NodeLevel;
}

int TExtStringGrid::GetNodeSpan(int r) { return IsNode(r) ? graphicAt(0, r)->CellIndex : -1; }

void TExtStringGrid::SetNodeSpan(int r, int span)
{
    if (IsNode(r))
        graphicAt(0, r)->CellIndex = span;
}

void TExtStringGrid::UpdateNodeSpan(int r, int delta)
{
    if (IsNode(r))
        graphicAt(0, r)->CellIndex += delta;
}

int TExtStringGrid::GetSubNodeCount(int r) { return IsNode(r) ? graphicAt(0, r)->CellErrFrom : 0; }

void TExtStringGrid::UpdateSubNodeCount(int r, int delta)
{
    if (IsNode(r))
        graphicAt(0, r)->CellErrFrom += delta;
}

void TExtStringGrid::changeNodeLevels(int fromRow, int toRow, int delta)
{
    toRow = std::min(toRow, RowCount() - 1);
    for (int r = std::max(0, fromRow); r <= toRow; ++r) {
        if (delta < 0 && !HasCellProperties(0, r))
            continue;
        TCellProperties* p = GetCellProperties(0, r);
        p->NodeLevel = std::max(0, p->NodeLevel + delta);
    }
}

int TExtStringGrid::nodeEnd(int r, int span) const
{
    // The display row after the node's rows: by its span, or with span 0 the next node row.
    if (span > 0)
        return std::min(r + span, rowCount());
    auto* self = const_cast<TExtStringGrid*>(this);
    for (int i = r + 1; i < rowCount(); ++i)
        if (self->IsNode(i))
            return i;
    return rowCount();
}

// A node's span counts its rows in real indexes, rows hidden among them included, so that rows
// hidden by range or by a contracted node inside never make a node reach past its own rows.
int TExtStringGrid::nodeEndReal(int r)
{
    // Footer rows belong to no node: a node reaching down to them (made before the footer, or
    // of span 0 in the last block) ends above them, so contracting it never hides the footer.
    const int limit = FixedFooters() > 0 && FirstFooterRow() > r ? Geometry().realRows(GridZone::Trail).first.value() : TotalRowCount();
    const int span = GetNodeSpan(r);
    if (span > 0)
        return std::min(RealRowIndex(r) + span, limit);
    return std::min(RealRowIndex(nodeEnd(r, 0)), limit);
}

int TExtStringGrid::nodeEndDisplay(int r) { return std::min(DisplRowIndex(nodeEndReal(r)), RowCount()); }

// --- the node count ---------------------------------------------------------------------------------------

namespace {

TCellGraphic* nodeGraphic(const TCellProperties* p)
{
    auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject) : nullptr;
    return g && g->CellType == ctNode ? g : nullptr;
}

bool isNodeCell(const TCellProperties* p) { return nodeGraphic(p) != nullptr; }

} // namespace

int TExtStringGrid::nodeRowsIn(int first, int last) const
{
    if (CellPropsAlive() == 0)
        return 0;
    // Only rows that hold something are visited.
    int n = 0;
    cellStore().forEachRow(std::max(0, first), std::min(last, rowCount()), [&n](int, const platform::GridRow& cells) {
        n += isNodeCell(static_cast<const TCellProperties*>(cells.object(0))) ? 1 : 0;
        return true;
    });
    return n;
}

int TExtStringGrid::nodeRowsIn(const std::vector<int>& rows) const
{
    if (CellPropsAlive() == 0)
        return 0;
    int n = 0;
    for (int r : rows)
        n += r >= 0 && r < rowCount() && isNodeCell(GetGridObject(0, r)) ? 1 : 0;
    return n;
}

void TExtStringGrid::RecountNodes()
{
    int n = nodeRowsIn(0, rowCount());
    for (const platform::GridRowPtr& cells : m_hidden.Cells)
        n += cells && isNodeCell(static_cast<const TCellProperties*>(cells->object(0))) ? 1 : 0;
    if (n > 0 && m_numNodes == 0)
        RepaintCol(0);
    m_numNodes = n;
}

// --- spans that follow rows put in or taken out -------------------------------------------------------------

std::vector<TExtStringGrid::TNodeExtent> TExtStringGrid::shownNodeExtents()
{
    std::vector<TNodeExtent> nodes;
    if (m_numNodes <= 0)
        return nodes;
    for (int r = 0; r < RowCount(); ++r)
        if (IsNode(r) && GetNodeSpan(r) > 0)
            nodes.push_back({graphicAt(0, r), RealRowIndex(r), GetNodeSpan(r)});
    return nodes;
}

void TExtStringGrid::growNodeSpans(const std::vector<TNodeExtent>& nodes, const std::vector<int>& insertedBefore)
{
    // A row put in before real row p lies inside a node at x of span s when x < p < x + s.
    for (const TNodeExtent& n : nodes) {
        const auto from = std::upper_bound(insertedBefore.begin(), insertedBefore.end(), n.row);
        const auto to = std::lower_bound(insertedBefore.begin(), insertedBefore.end(), n.row + n.span);
        if (to > from) {
            n.graphic->CellIndex += int(to - from);
            n.graphic->CellErrFrom += int(to - from);
        }
    }
}

void TExtStringGrid::shrinkNodeSpans(const std::vector<TNodeExtent>& nodes, const std::vector<int>& removed)
{
    for (const TNodeExtent& n : nodes) {
        const auto from = std::upper_bound(removed.begin(), removed.end(), n.row);
        const auto to = std::lower_bound(removed.begin(), removed.end(), n.row + n.span);
        if (to > from) {
            n.graphic->CellIndex = std::max(1, n.graphic->CellIndex - int(to - from));
            n.graphic->CellErrFrom = std::max(0, n.graphic->CellErrFrom - int(to - from));
        }
    }
}

void TExtStringGrid::fitNodeSpans()
{
    if (m_numNodes <= 0)
        return;
    const int total = TotalRowCount();
    // Fitted after every structure change: a node moved to the end never held the rows kept
    // past the last row, only rows cut off by the change did.
    const bool cut = total < m_rowsBeforeChange;
    // Rows a lower row count cut off stay in the store past the last row and come back when it
    // rises again: those a node no longer reaches leave it, so that they come back outside it
    // and no node's removal ever has to lower their level. Hidden rows that stood past the cut
    // keep their real rows and the kept rows fill the real rows between them.
    auto leaveNode = [&](int real) {
        const auto at = std::lower_bound(m_hidden.Idx.begin(), m_hidden.Idx.end(), real);
        const platform::GridRow* cells = nullptr;
        if (at != m_hidden.Idx.end() && *at == real)
            cells = m_hidden.Cells[size_t(at - m_hidden.Idx.begin())].get();
        else
            cells = cellStore().row(real - int(at - m_hidden.Idx.begin()));
        if (auto* p = cells ? static_cast<TCellProperties*>(cells->object(0)) : nullptr)
            p->NodeLevel = std::max(0, p->NodeLevel - 1);
    };
    auto fit = [&](TCellGraphic* g, int real) {
        const int excess = g->CellIndex - (total - real);
        if (g->CellIndex <= 0 || excess <= 0)
            return;
        g->CellIndex -= excess;
        g->CellErrFrom = std::clamp(g->CellErrFrom, 0, std::max(0, g->CellIndex - 1));
        if (!cut || CellPropsAlive() == 0)
            return;
        for (int k = 0; k < excess; ++k)
            leaveNode(total + k);
    };
    if (CellPropsAlive() > 0)
        cellStore().forEachRow(0, rowCount(), [&](int row, const platform::GridRow& cells) {
            if (TCellGraphic* g = nodeGraphic(static_cast<const TCellProperties*>(cells.object(0))))
                fit(g, RealRowIndex(row));
            return true;
        });
    for (size_t i = 0; i < m_hidden.Cells.size(); ++i)
        if (const platform::GridRowPtr& cells = m_hidden.Cells[i])
            if (TCellGraphic* g = nodeGraphic(static_cast<const TCellProperties*>(cells->object(0))))
                fit(g, m_hidden.Idx[i]);
}

// --- adding and removing -------------------------------------------------------------------------------

void TExtStringGrid::setNodeGraphic(int r, int span)
{
    TCellGraphic* g = NewCellGraphic(0, r);
    g->CellType = ctNode;
    g->CellAngle = r;
    g->CellBoolean = false;
    g->CellIndex = span;
    g->CellHAlign = haBeforeText;
    g->CellVAlign = vaCenter;
    g->CellErrFrom = 0;
    g->CellVar = -1;
}

void TExtStringGrid::AddNode(int realRow, int span)
{
    const int r = DisplRowIndex(realRow);
    if (r < 0 || r >= RowCount())
        return;
    // A node holds the rows there are: a span past the last row would take in rows added later.
    span = std::min(span, TotalRowCount() - realRow);
    // A node made again on a node row replaces it (the old graphic leaves the count): one
    // node, with the new span's levels. A contracted one opens first, so that the rows it hid
    // are not left hidden under a node that is open.
    if (IsNode(r)) {
        if (GetNodeState(r))
            doExpandNode(realRow);
        changeNodeLevels(r, nodeEndDisplay(r) - 1, -1);
    }
    setNodeGraphic(r, span);
    changeNodeLevels(r, span > 0 ? nodeEndDisplay(r) - 1 : r - 1, 1);
    if (m_numNodes == 0)
        RepaintCol(0);
    ++m_numNodes;
    if (col() == 0 && colCount() > 1)
        setCol(1);
}

void TExtStringGrid::RemoveNode(int realRow)
{
    if (!IsNode(DisplRowIndex(realRow)))
        return;
    doExpandNode(realRow);
    const int r = DisplRowIndex(realRow);
    if (GetNodeSpan(r) > 0)
        changeNodeLevels(r, nodeEndDisplay(r) - 1, -1);
    RemoveCellGraphicOfType(0, r, ctNode); // counts the node out
}

void TExtStringGrid::RemoveAllNodes()
{
    for (int r = 0; r < RowCount(); ++r) {
        if (!IsNode(r))
            continue;
        doExpandNode(RealRowIndex(r));
        if (GetNodeSpan(r) > 0)
            changeNodeLevels(r, nodeEndDisplay(r) - 1, -1);
        RemoveCellGraphicOfType(0, r, ctNode);
    }
    invalidate();
}

// --- node rows taken out -----------------------------------------------------------------------------------

std::vector<int> TExtStringGrid::openNodesAmong(const std::vector<int>& rows)
{
    if (m_numNodes <= 0 || m_hidden.Idx.empty() || rows.empty())
        return rows;
    const std::vector<int> reals = realIndexesOf(rows);
    bool opened = false;
    // From the bottom up: a node opened leaves the display places of the rows above it as
    // they were.
    for (size_t i = rows.size(); i-- > 0;) {
        const int r = rows[i];
        if (!IsNode(r) || !GetNodeState(r) || firstItemFrom(reals[i] + 1) == firstItemFrom(nodeEndReal(r)))
            continue;
        doExpandNode(reals[i]);
        opened = true;
    }
    if (!opened)
        return rows;
    std::vector<int> now;
    now.reserve(reals.size());
    for (int real : reals)
        now.push_back(DisplRowIndex(real));
    return now;
}

bool TExtStringGrid::removeOpeningNodes(int rowIndex, int count, const std::function<void(int, int)>& remove)
{
    const std::vector<int> named = rowlists::range(rowIndex, count);
    const std::vector<int> rows = openNodesAmong(named);
    if (rows == named)
        return false;
    // The named rows, no longer one block, go run by run from the bottom up.
    for (size_t end = rows.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && rows[start - 1] + 1 == rows[start])
            --start;
        remove(rows[start], int(end - start));
        end = start;
    }
    return true;
}

// --- contracting and expanding ------------------------------------------------------------------------

void TExtStringGrid::ContractNode(int realRow)
{
    const TStructureScope structure(*this, TStructureKind::Hide);
    setEditorMode(false);
    m_nodeForceSel = true;
    const int r = DisplRowIndex(realRow);
    if (!IsNode(r) || GetNodeState(r)) {
        m_nodeForceSel = false;
        return;
    }
    graphicAt(0, r)->CellBoolean = true;
    const int realEnd = nodeEndReal(r);
    // A contracted node inside, its row shown or hidden, has its rows hidden already: it is
    // stored open, and those of its rows in this node's span stay in the table with the rest,
    // so that expanding this node shows every row with the inner node open. Its rows past this
    // node's end are no rows of this one: they show, as under an open node, instead of staying
    // hidden with no contracted node left to show them.
    auto hiddenNode = [this](int h) {
        const platform::GridRow* cells = h < 0 ? nullptr : m_hidden.Cells[size_t(h)].get();
        return cells ? nodeGraphic(static_cast<const TCellProperties*>(cells->object(0))) : nullptr;
    };
    auto nodeRowAt = [&](int q) {
        const int h = m_hidden.Idx.empty() ? -1 : hiddenIndexOf(q);
        return h < 0 ? IsNode(DisplRowIndex(q)) : hiddenNode(h) != nullptr;
    };
    // The end of the span of the contracted node at real row q (shown or hidden), or -1 for a
    // row that is no contracted node.
    auto contractedEnd = [&](int q) {
        const int h = m_hidden.Idx.empty() ? -1 : hiddenIndexOf(q);
        if (h < 0) {
            const int d = DisplRowIndex(q);
            return IsNode(d) && GetNodeState(d) ? nodeEndReal(d) : -1;
        }
        const TCellGraphic* g = hiddenNode(h);
        if (!g || !g->CellBoolean)
            return -1;
        // Its span in real rows, or up to the next node row, above the footer rows.
        const int limit = FixedFooters() > 0 ? Geometry().realRows(GridZone::Trail).first.value() : TotalRowCount();
        int end = g->CellIndex > 0 ? std::min(q + g->CellIndex, limit) : q + 1;
        if (g->CellIndex <= 0)
            while (end < limit && !nodeRowAt(end))
                ++end;
        return end;
    };
    int innerEnd = realEnd;
    for (int q = realRow + 1; q < realEnd; ++q) {
        const int h = m_hidden.Idx.empty() ? -1 : hiddenIndexOf(q);
        if (h < 0) {
            const int d = DisplRowIndex(q);
            if (!IsNode(d) || !GetNodeState(d))
                continue;
            graphicAt(0, d)->CellBoolean = false;
            if (QWidget* w = CellControls(1, d + 1))
                w->hide();
            innerEnd = std::max(innerEnd, nodeEndReal(d));
            continue;
        }
        TCellGraphic* g = hiddenNode(h);
        if (!g || !g->CellBoolean)
            continue;
        g->CellBoolean = false;
        // Its span in real rows, or up to the next node row, above the footer rows.
        const int limit = FixedFooters() > 0 ? Geometry().realRows(GridZone::Trail).first.value() : TotalRowCount();
        int end = g->CellIndex > 0 ? std::min(q + g->CellIndex, limit) : q + 1;
        if (g->CellIndex <= 0)
            while (end < limit && !nodeRowAt(end))
                ++end;
        innerEnd = std::max(innerEnd, end);
    }
    // A node contracted on its own among the rows that show keeps its rows hidden, as under an
    // open node.
    for (int q = realEnd; q < innerEnd;) {
        const int end = contractedEnd(q);
        showNodeRows(q, q);
        q = std::max(q + 1, end);
    }
    hideRealRange(realRow + 1, realEnd - 1, kNodeHiddenLevel);
    m_nodeForceSel = false;
    CalcFooter(-1);
}

void TExtStringGrid::doExpandNode(int realRow)
{
    const int r = DisplRowIndex(realRow);
    if (!IsNode(r) || !GetNodeState(r))
        return;
    graphicAt(0, r)->CellBoolean = false;
    const int a = nodeEndReal(r);
    const int b = RealRowIndex(r);
    // The real rows [first, end) that contracted nodes with their node rows in [from, to) hold,
    // in order; a node row hidden (by range, or under another such node) counts as well.
    auto contractedRowsWithin = [this](int from, int to) {
        std::vector<std::pair<int, int>> held;
        // Asked before any row shows again: which rows are hidden, where the shown ones stand and
        // where the footer rows begin.
        const GridGeometry geo = Geometry();
        const int limit = FixedFooters() > 0 ? geo.realRows(GridZone::Trail).first.value() : TotalRowCount();
        // The node graphic of a hidden real row, if it holds one.
        auto hiddenNode = [this](int q) {
            const platform::GridRow* cells = m_hidden.Cells[size_t(hiddenIndexOf(q))].get();
            return cells ? nodeGraphic(static_cast<const TCellProperties*>(cells->object(0))) : nullptr;
        };
        auto nodeRowAt = [&](int q) {
            const grid::RealRow at(q);
            return geo.isHidden(at) ? hiddenNode(q) != nullptr : IsNode(geo.shown(at).value());
        };
        for (int q = from; q < to; ++q) {
            const grid::RealRow at(q);
            int end = -1;
            if (!geo.isHidden(at)) {
                const int d = geo.shown(at).value();
                if (IsNode(d) && GetNodeState(d))
                    end = nodeEndReal(d);
            } else if (const TCellGraphic* g = hiddenNode(q); g && g->CellBoolean) {
                // Its span in real rows, or up to the next node row, above the footer rows.
                end = g->CellIndex > 0 ? std::min(q + g->CellIndex, limit) : q + 1;
                if (g->CellIndex <= 0)
                    while (end < limit && !nodeRowAt(end))
                        ++end;
            }
            if (end > q + 1)
                held.emplace_back(q + 1, end);
        }
        return held;
    };
    const int top = topRow();
    const int current = row();
    const bool disjunct = MouseActions.DisjunctRowSelect();
    MouseActions.SetDisjunctRowSelectDirect(false);
    const bool rowSelect = options().testFlag(platform::goRowSelect);
    if (rowSelect)
        setOptions(options() & ~platform::TGridOptions(platform::goRowSelect));
    // Cell controls are placed as their rows come back, so they need the grid painting.
    const bool bracket = m_numCellControls == 0;
    if (bracket)
        BeginUpdate();
    try {
        // A contracted node inside keeps its rows hidden, as a nested outline does: the node
        // expanded shows the rows between such nodes' rows, never the rows they hid.
        int from = b + 1;
        for (const auto& [first, end] : contractedRowsWithin(b + 1, a)) {
            showNodeRows(from, first - 1);
            from = std::max(from, end);
        }
        showNodeRows(from, a - 1);
    } catch (...) {
        MouseActions.SetDisjunctRowSelectDirect(disjunct);
        if (rowSelect)
            setOptions(options() | platform::goRowSelect);
        if (bracket)
            EndUpdate();
        throw;
    }
    if (rowSelect) {
        setOptions(options() | platform::goRowSelect);
        if (current < RowCount())
            setRow(current);
        if (top < RowCount())
            setTopRow(top);
    }
    MouseActions.SetDisjunctRowSelectDirect(disjunct);
    if (bracket)
        EndUpdate();
    CalcFooter(-1);
}

void TExtStringGrid::showNodeRows(int realFrom, int realTo)
{
    if (realTo < realFrom)
        return;
    THiddenRows& h = m_hidden;
    const size_t first = firstItemFrom(realFrom);
    const size_t last = firstItemFrom(realTo + 1);
    if (first >= last)
        return;
    const bool modified = ShowModified.Enabled;
    ShowModified.Enabled = false;
    const bool allMine = std::all_of(h.Levels.begin() + std::ptrdiff_t(first), h.Levels.begin() + std::ptrdiff_t(last),
                                     [](int l) { return l == kNodeHiddenLevel; });
    if (allMine) {
        showItems(first, last);
    } else {
        // Rows hidden another way inside the node stay hidden and keep their places.
        showItemsOfLevel(first, last, kNodeHiddenLevel);
    }
    ShowModified.Enabled = modified;
    const int f = DisplRowIndex(realFrom);
    if (QWidget* w = CellControls(1, f)) {
        const Rect r = CellRect(1, f);
        w->setGeometry(r.left, r.top, r.width(), r.height());
        w->show();
    }
}

void TExtStringGrid::ExpandNode(int realRow)
{
    const TStructureScope structure(*this, TStructureKind::Show);
    if (CellNode.ExpandOne)
        contractNodesOutside(realRow);
    doExpandNode(realRow);
}

void TExtStringGrid::contractNodesOutside(int realRow)
{
    // The nodes holding the row stay open: contracting one would hide the row expanded.
    const int n = RowCount();
    for (int r = FixedRows(); r < n && r < RowCount(); ++r) {
        if (!IsNode(r) || GetNodeState(r))
            continue;
        const int node = RealRowIndex(r);
        if (node != realRow && (realRow < node || realRow >= nodeEndReal(r)))
            ContractNode(node);
    }
}

void TExtStringGrid::ExpandAll()
{
    const TStructureScope structure(*this, TStructureKind::Show);
    {
        const TUpdateBracket update(*this);
        const int n = RowCount() + NumHiddenRows();
        for (int r = FixedRows(); r < n && r < RowCount(); ++r)
            if (IsNode(r))
                doExpandNode(RealRowIndex(r));
    }
    CalcFooter(-1);
}

void TExtStringGrid::ContractAll()
{
    const TStructureScope structure(*this, TStructureKind::Hide);
    {
        const TUpdateBracket update(*this);
        ExpandAll();
        // One pass collects the rows of every top node (nested nodes stay open among them), and
        // one range hide takes them all.
        std::vector<int> rows;
        int r = FixedRows();
        while (r < RowCount()) {
            if (!IsNode(r)) {
                ++r;
                continue;
            }
            graphicAt(0, r)->CellBoolean = true;
            const int end = nodeEndDisplay(r);
            for (int i = r + 1; i < end; ++i)
                rows.push_back(i);
            r = std::max(end, r + 1);
        }
        hideDisplayRows(rows, 1, kNodeHiddenLevel);
    }
    CellControlsUpdate(false);
    CalcFooter(-1);
}

void TExtStringGrid::CellControlsUpdate(bool rebuildList)
{
    PlaceCellScrollBar();
    if (rebuildList) {
        m_controlList.Clear();
        m_numCellControls = 0;
        if (CellPropsAlive() > 0)
            cellStore().forEachRow(0, rowCount(), [this](int r, const platform::GridRow& cells) {
                for (const auto& o : cells.objects())
                    if (const auto* p = static_cast<TCellProperties*>(o.object); p && p->Control) {
                        m_controlList.AddControl(o.col, RealRowIndex(r), p->Control.data());
                        ++m_numCellControls;
                    }
                return true;
            });
        // Hidden rows keep their controls too.
        for (size_t i = 0; i < m_hidden.Cells.size(); ++i)
            if (const platform::GridRowPtr& cells = m_hidden.Cells[i])
                for (const auto& o : cells->objects())
                    if (const auto* p = static_cast<TCellProperties*>(o.object); p && p->Control) {
                        m_controlList.AddControl(o.col, m_hidden.Idx[i], p->Control.data());
                        ++m_numCellControls;
                    }
    }
    // A grid without a window leaves the controls where they were put; it lays them out when
    // its window is made.
    if (m_controlList.Count() == 0 || !testAttribute(Qt::WA_WState_Created))
        return;
    // A control whose row or column is hidden, or whose cell is scrolled out of view, is hidden;
    // the others stand on their cells, one pixel up and left of the cell as the setter puts
    // them (up and right, right to left). A fixed row or column is in view on its own axis, so a header control follows the
    // horizontal scroll and a row-header control the vertical one.
    const int lastCol = leftCol() + visibleColCount();
    const int lastRow = topRow() + visibleRowCount();
    for (int i = 0; i < m_controlList.Count(); ++i) {
        const TControlItem& item = m_controlList.GetControl(i);
        QWidget* w = item.Object.data();
        if (!w)
            continue;
        if (IsHiddenRow(item.Y) || IsHiddenColumn(item.X)) {
            w->hide();
            continue;
        }
        const int c = DisplColIndex(item.X);
        const int r = DisplRowIndex(item.Y);
        const bool colInView = c < colCount() && (c < fixedCols() || (c >= leftCol() && c <= lastCol));
        const bool rowInView = r < rowCount() && (r < fixedRows() || (r >= topRow() && r <= lastRow));
        if (!colInView || !rowInView) {
            w->hide();
            continue;
        }
        // Right to left the mirror image: one pixel up and right of the cell.
        const Rect rect = CellRect(c, r);
        w->setGeometry(rightToLeft() ? rect.left : rect.left - 1, rect.top - 1, rect.width() + 1, rect.height() + 1);
        w->show();
        w->update();
    }
}

void TExtStringGrid::LayoutCellControls()
{
    if (m_controlList.Count() > 0)
        CellControlsUpdate(false);
}

void TExtStringGrid::dropCellControlsWhere(const std::function<bool(const TControlItem&)>& gone)
{
    for (int i = m_controlList.Count() - 1; i >= 0; --i) {
        const TControlItem& item = m_controlList.GetControl(i);
        if (!gone(item))
            continue;
        if (item.Object)
            item.Object->hide();
        m_controlList.RemoveControl(i);
        m_numCellControls = std::max(0, m_numCellControls - 1);
    }
}

// --- the parent row and rows inside nodes ----------------------------------------------------------------

int TExtStringGrid::GetParentRow(int aRow)
{
    if (m_numNodes <= 0)
        return -1;
    int own = kNoParentLevel;
    int result = -1;
    if (IsNode(aRow)) {
        own = GetNodeLevel(aRow);
        result = aRow;
    }
    // A contracted node ends right below its row in the display.
    for (int r = std::min(aRow, RowCount() - 1); r >= FixedRows(); --r)
        if (IsNode(r) && GetNodeLevel(r) < own && aRow < nodeEndDisplay(r))
            return r;
    return result;
}

void TExtStringGrid::InsertNormalRow(int realRow)
{
    // The row insertion keeps the hidden-row table in step itself.
    InsertRows(DisplRowIndex(realRow), 1);
}

void TExtStringGrid::RemoveNormalRow(int r)
{
    if (r < 0 || r >= RowCount())
        return;
    const int realFrom = RealRowIndex(r);
    int count = 1;
    if (IsNode(r)) {
        // A node row goes with every row of its node, shown or hidden (contracted, filtered), so
        // that no row is left behind without a node to show it; the nodes around it lose as
        // many rows.
        count = std::max(1, nodeEndReal(r) - realFrom);
        if (count > 1 && !m_hidden.Idx.empty())
            showItems(firstItemFrom(realFrom + 1), firstItemFrom(realFrom + count));
        for (int a = GetParentRow(r), below = r; a != -1 && a != below; below = a, a = GetParentRow(a))
            if (GetNodeSpan(a) > 0) {
                UpdateNodeSpan(a, -std::min(count, GetNodeSpan(a) - 1));
                UpdateSubNodeCount(a, -std::min(count, GetSubNodeCount(a)));
            }
    }
    RemoveRows(DisplRowIndex(realFrom), count);
    m_maxRowCount = std::max(RowCount(), m_maxRowCount - count);
}

bool TExtStringGrid::showChildRow(int realRow)
{
    // A row of a contracted node comes into view with its node; the nodes outside it contract
    // first when only one may be open. From then on no expansion moves the rows: the nodes
    // around the row are open.
    if (realRow < 0 || realRow >= TotalRowCount())
        return false;
    if (IsHiddenRow(realRow))
        ExpandNodeHolding(realRow);
    if (IsHiddenRow(realRow))
        return false; // hidden some other way: no shown row to put rows beside or take out
    if (CellNode.ExpandOne)
        contractNodesOutside(realRow);
    return true;
}

void TExtStringGrid::InsertChildRow(int realRow, int insertAt)
{
    if (!showChildRow(realRow))
        return;
    int r = DisplRowIndex(realRow);
    if (r < 0 || r >= RowCount())
        return;
    // A node of span 0 reaches the next node row by itself: its span stays 0.
    auto grow = [this](int node) {
        if (GetNodeSpan(node) == 0)
            return;
        UpdateNodeSpan(node, 1);
        UpdateSubNodeCount(node, 1);
    };
    // A row put in below a node row belongs to that node; elsewhere to the node around it.
    const int p = IsNode(r) ? r : GetParentRow(r);
    int level = 1;
    if (p != -1) {
        grow(p);
        doExpandNode(RealRowIndex(p));
        level = GetNodeLevel(p);
    }
    int q = p;
    int l = level;
    while (l > 1 && q != -1 && q >= FixedRows()) {
        const int up = GetParentRow(q);
        if (up == -1 || up == q)
            break;
        q = up;
        if (GetNodeLevel(q) < l) {
            grow(q);
            doExpandNode(RealRowIndex(q));
            l = GetNodeLevel(q);
        }
    }
    r = DisplRowIndex(realRow);
    const bool atNode = IsNode(r) && insertAt == 0;
    if (atNode)
        insertAt = 1;
    InsertRows(r + insertAt, 1);
    if (atNode) {
        // The node row keeps its graphic; its texts and its cells' properties (check boxes,
        // colours, objects) go to its new first child, which is that row's data from now on.
        for (int c = 0; c < TotalColCount(); ++c) {
            SetCells(c, r + 1, Cells(c, r));
            SetCells(c, r, QString());
            if (c >= 1) {
                setObjects(c, r + 1, objects(c, r));
                setObjects(c, r, nullptr);
            }
        }
        // A control of those cells goes along with them.
        const int nodeReal = RealRowIndex(r);
        const int childReal = RealRowIndex(r + 1);
        bool moved = false;
        for (int i = 0; i < m_controlList.Count(); ++i) {
            TControlItem& item = m_controlList.GetControl(i);
            if (item.Y == nodeReal && item.X >= 1) {
                item.Y = childReal;
                moved = true;
            }
        }
        if (moved)
            LayoutCellControls();
    }
    if (p != -1)
        GetCellProperties(0, r + insertAt)->NodeLevel = level;
}

void TExtStringGrid::RemoveChildRow(int realRow)
{
    if (!showChildRow(realRow))
        return;
    const int r = DisplRowIndex(realRow);
    if (r < 0 || r >= RowCount())
        return;
    int p = GetParentRow(r);
    if (p != -1 && p != r) {
        const int l = GetNodeLevel(p);
        if (GetNodeSpan(p) > 1) {
            UpdateNodeSpan(p, -1);
            UpdateSubNodeCount(p, -1);
        }
        for (;;) {
            doExpandNode(RealRowIndex(p));
            if (GetNodeLevel(p) <= 1)
                break;
            const int up = GetParentRow(p);
            if (up == -1 || up == p || GetNodeLevel(up) >= l)
                break;
            p = up;
            if (GetNodeSpan(p) > 1) {
                UpdateNodeSpan(p, -1);
                UpdateSubNodeCount(p, -1);
            }
        }
    }
    // The row goes with its cell controls; those below move up with their rows.
    FreeAndDeleteRows(r, 1);
    m_maxRowCount = std::max(RowCount(), m_maxRowCount - 1);
}

// --- painting and hit testing -----------------------------------------------------------------------------

int TExtStringGrid::GetNodeSpanType(int r)
{
    if (IsNode(r))
        return 0;
    if (r >= FirstFooterRow() - 1)
        return 1;
    const int own = HasCellProperties(0, r) ? GetGridObject(0, r)->NodeLevel : 0;
    if (HasCellProperties(0, r + 1) && GetGridObject(0, r + 1)->NodeLevel >= own)
        return 2;
    return 1;
}

bool TExtStringGrid::IsInNodeGlyph(int r, int x)
{
    if (!MouseActions.PreciseNodeClick)
        return true;
    const int l = GetNodeLevel(r);
    const int n = CellNode.NodeIndent();
    int w = 4, m = 4;
    switch (CellNode.NodeType()) {
    case cnFlat:
    case cnXP:
        w = 4;
        m = 4;
        break;
    case cn3D:
        w = 6;
        m = 0;
        break;
    case cnGlyph:
        w = CellNode.ExpandGlyph().isEmpty() ? 0 : CellNode.ExpandGlyph().width() / 2;
        m = CellNode.ExpandGlyph().isEmpty() ? 0 : 2;
        break;
    case cnLeaf:
        w = 8;
        m = 2;
        break;
    }
    // x is measured from the cell's left edge; right to left the glyph stands at the cell's right
    // edge, the mirror image, and is found there.
    if (rightToLeft())
        x = CellRect(DisplColIndex(0), r).width() - 1 - x;
    return m + (l - 1) * n < x && x < w + l * n;
}

} // namespace controls::grid
