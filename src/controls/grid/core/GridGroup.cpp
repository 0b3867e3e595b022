// Grouping rows by a column. Group takes the column out and puts a header node row above each
// run of equal texts (the first data row always starts a run, whatever its text), and with
// Grouping.Summary a summary row after it; UnGroup takes down exactly the rows grouping made
// and writes each header's text back into the rows below it. SubGroup does the same one level
// down inside each group, keeping the column in place.
#include "controls/grid/core/ExtStringGrid.h"

#include <QHash>

#include <algorithm>
#include <set>
#include <utility>

namespace controls::grid {

namespace {

// Nodes made by grouping carry this mark (their CellValue); an application's own nodes do not,
// so ungrouping never takes them for group headers. The group's value is kept on the node
// (CellText), apart from the header's cells, which group results may overwrite.
constexpr double kGroupNodeMark = 1.0;
// The column a second-level header or summary row names once the program took that column out:
// none, so that ungrouping still takes the rows down.
constexpr int kGoneColumn = -2;

} // namespace

bool TExtStringGrid::isGroupNode(int r, int groupCol)
{
    if (!IsNode(r))
        return false;
    const TCellGraphic* g = graphicAt(0, r);
    return g->CellValue == kGroupNodeMark && g->CellVar.toInt() == groupCol;
}

// Equal texts must stand together to form one group each, so grouping sorts by the column first
// unless the application keeps its own order.
void TExtStringGrid::SortForGrouping(int col)
{
    if (!SortSettings.AutoSortForGrouping)
        return;
    // Whole rows go to their group: a sort of the column's cells alone (SingleColumn) would leave
    // the rest of each row under another row's text.
    struct WholeRows {
        bool& single;
        const bool was = single;
        ~WholeRows() { single = was; }
    } wholeRows{SortSettings.SingleColumn};
    SortSettings.SingleColumn = false;
    SortSettings.Column = col;
    QSort();
    // The sort may take different texts for equal (what a display hook shows of them, case,
    // numbers written two ways, a compare event) and leave them interleaved; grouping goes by the
    // texts the cells hold. The rows of each text join the first of them, in the order the sort
    // left them, so that each text heads one group.
    const int first = FixedRows(), end = FirstFooterRow();
    if (end - first < 3)
        return;
    QHash<QString, int> runOf; // each text's run, numbered as the texts first come
    std::vector<std::vector<int>> runs;
    for (int r = first; r < end; ++r) {
        QString text = StoredCellEx(col, r);
        const auto it = runOf.constFind(text);
        if (it == runOf.cend()) {
            runOf.insert(std::move(text), int(runs.size()));
            runs.push_back({r - first});
        } else {
            runs[size_t(*it)].push_back(r - first);
        }
    }
    std::vector<int> order;
    order.reserve(size_t(end - first));
    for (const std::vector<int>& run : runs)
        order.insert(order.end(), run.begin(), run.end());
    bool moves = false;
    for (size_t i = 0; i < order.size() && !moves; ++i)
        moves = order[i] != int(i);
    if (moves)
        applyRowOrder(first, order);
}

void TExtStringGrid::SetGroupColumn(int c)
{
    if (c == -1)
        UnGroup();
    else if (c > 0)
        Group(c);
}

// --- colours ---------------------------------------------------------------------------------------------------

void TExtStringGrid::colourRow(int r, Color from, Color to, Color font)
{
    if (from != platform::clNone)
        SetRowColor(r, from);
    if (to != platform::clNone)
        SetRowColorTo(r, to);
    if (font != platform::clNone)
        SetRowFontColor(r, font);
}

void TExtStringGrid::mergeGroupRow(int r, int fromCol, Color from, Color to, Color font)
{
    // The merge covers the data columns only: a fixed right column (a totals column) keeps its
    // own cell, where a group result written into the header or summary row stays to be seen.
    const int span = FirstFixedRightRealCol() - fromCol;
    if (span < 1)
        return;
    // One cell is no block: it is only coloured.
    if (span > 1)
        MergeCells(fromCol, r, span, 1);
    if (from != platform::clNone)
        SetColors(fromCol, r, from);
    if (to != platform::clNone)
        SetColorsTo(fromCol, r, to);
    if (font != platform::clNone)
        SetFontColors(fromCol, r, font);
}

// --- grouping ---------------------------------------------------------------------------------------------------

void TExtStringGrid::Group(int colIndex)
{
    // Column 0 holds the node buttons: it cannot be the grouped column.
    if (colIndex < std::max(FixedCols(), 1) || colIndex >= TotalColCount())
        return;
    const TStructureScope structure(*this, TStructureKind::Insert);
    if (m_groupColumn != -1)
        UnGroup();
    if (FirstFooterRow() - FixedRows() <= 0)
        return;
    {
        const TUpdateBracket update(*this);
        m_isGrouping = true;
        m_groupColumn = colIndex;
        m_groupWidth = AllColWidths(colIndex);
        m_groupHidden = IsHiddenColumn(colIndex);
        // Grouping keeps and compares what the cells hold, never what a display hook shows of
        // them: the texts written back by UnGroup are the stored ones.
        // The caption and footer cells, a block's covered ones too, get back what they hold
        // themselves, not the base's text they show.
        m_groupCaptions.clear();
        for (int r = 0; r < FixedRows(); ++r)
            m_groupCaptions.push_back(cells(colIndex, r));
        m_groupFooters.clear();
        for (int r = FirstFooterRow(); r < RowCount(); ++r)
            m_groupFooters.push_back(cells(colIndex, r));
        // Hidden rows are not grouped; their texts of the column come back with UnGroup.
        m_groupHiddenTexts.clear();
        for (int i = 0; i < NumHiddenRows(); ++i) {
            const TGridItem item = HiddenRowItem(i);
            m_groupHiddenTexts.emplace_back(item.Idx, item.Text(colIndex));
        }
        m_groupCoveredTexts.clear();
        rememberCoveredTexts(colIndex, FixedRows(), FirstFooterRow() - 1, kGroupedColumnEdge);
        rememberGroupBlocks(colIndex);
        try {
            SortForGrouping(colIndex);
        } catch (...) {
            // A sort that failed (a compare event raised) leaves the grid ungrouped.
            m_groupHiddenTexts.clear();
            m_groupCoveredTexts.clear();
            m_groupBlocks.clear();
            m_groupColumn = -1;
            m_isGrouping = false;
            throw;
        }

        // One walk finds the runs of equal texts; their header (and summary) rows go in together.
        struct Run {
            int start, end;
            QString value;
        };
        std::vector<Run> runs;
        for (int r = FixedRows(); r < FirstFooterRow(); ++r) {
            QString v = StoredCellEx(colIndex, r);
            if (runs.empty() || v != runs.back().value)
                runs.push_back({r, r + 1, std::move(v)});
            else
                runs.back().end = r + 1;
        }
        const int per = Grouping.Summary ? 2 : 1;
        std::vector<int> positions;
        positions.reserve(runs.size() * size_t(per));
        for (size_t k = 0; k < runs.size(); ++k) {
            positions.push_back(runs[k].start + int(k) * per);
            if (Grouping.Summary)
                positions.push_back(runs[k].end + int(k) * per + 1);
        }
        insertEmptyDisplayRows(positions);
        // The group's value goes into the first shown column after the node column that is
        // not the grouped one, so that it shows once the grouped column is gone; a hidden
        // column there would hide it. A fixed right column holds the group's results, which
        // would be written over the value: with no shown data column left, a hidden one
        // keeps it.
        int textCol = colIndex == 1 ? 2 : 1;
        const int trail = FirstFixedRightRealCol();
        bool found = false;
        for (int c = 1; c < ColCount() && !found; ++c)
            if (const int real = RealColIndex(c); real != colIndex && real < trail) {
                textCol = real;
                found = true;
            }
        for (int real = 1; real < trail && !found; ++real)
            if (real != colIndex) {
                textCol = real;
                found = true;
            }
        for (int c = 1; c < ColCount() && !found; ++c)
            if (const int real = RealColIndex(c); real != colIndex) {
                textCol = real;
                found = true;
            }
        const int mergeFrom = textCol > colIndex ? textCol - 1 : textCol;
        for (size_t k = 0; k < runs.size(); ++k) {
            const int header = runs[k].start + int(k) * per;
            SetCells(textCol, header, runs[k].value);
            if (!Grouping.MergeHeader)
                colourRow(header, Grouping.HeaderColor, Grouping.HeaderColorTo, Grouping.HeaderTextColor);
            const int below = header + runs[k].end - runs[k].start + 1;
            AddNode(RealRowIndex(header), RealRowIndex(below) - RealRowIndex(header));
            graphicAt(0, header)->CellValue = kGroupNodeMark;
            graphicAt(0, header)->CellText = runs[k].value;
            if (Grouping.Summary) {
                SetSummaryRow(RealRowIndex(below));
                graphicAt(0, below)->CellValue = kGroupNodeMark;
                graphicAt(0, below)->CellVar = -1;
                if (!Grouping.MergeSummary)
                    colourRow(below, Grouping.SummaryColor, Grouping.SummaryColorTo, Grouping.SummaryTextColor);
            }
        }
        // The column goes aside rather than away: UnGroup brings its texts back, and with them
        // whatever remembers its cells (the undo of an edit made in it).
        if (CellsFollowHeard()) {
            TCellsFollow aside;
            aside.ColumnAside = colIndex;
            AnnounceCellsFollow(aside);
        }
        RemoveCols(colIndex, 1);
        if (Grouping.MergeHeader || (Grouping.MergeSummary && Grouping.Summary)) {
            for (int b = FixedRows(); b < FirstFooterRow(); ++b) {
                if (Grouping.MergeHeader && isGroupNode(b, -1))
                    mergeGroupRow(b, mergeFrom, Grouping.HeaderColor, Grouping.HeaderColorTo,
                                  Grouping.HeaderTextColor);
                else if (Grouping.MergeSummary && Grouping.Summary && IsSummary(b))
                    mergeGroupRow(b, mergeFrom, Grouping.SummaryColor, Grouping.SummaryColorTo,
                                  Grouping.SummaryTextColor);
            }
        }
        if (CellNode.ExpandOne)
            for (int b = FixedRows(); b < RowCount(); ++b)
                if (IsNode(b)) {
                    ExpandNode(RealRowIndex(b));
                    break;
                }
        if (col() >= ColCount() || row() >= RowCount())
            moveCurrent(std::min(FixedCols(), ColCount() - 1), std::min(FixedRows(), RowCount() - 1), true, true);
        if (FixedRows() < RowCount())
            setRow(FixedRows());
        m_isGrouping = false;
    }
    // The search bar lays itself out again when the viewport changes (rows coming and going
    // may bring or take away the scroll bar).
    invalidate();
    CalcFooter(-1);
}

std::vector<TCellGraphic*> TExtStringGrid::openApplicationNodes()
{
    std::vector<TCellGraphic*> opened;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (IsNode(r) && GetNodeState(r) && graphicAt(0, r)->CellValue != kGroupNodeMark) {
            opened.push_back(graphicAt(0, r));
            doExpandNode(RealRowIndex(r));
        }
    return opened;
}

void TExtStringGrid::closeApplicationNodes(const std::vector<TCellGraphic*>& nodes)
{
    if (nodes.empty())
        return;
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (IsNode(r) && std::find(nodes.begin(), nodes.end(), graphicAt(0, r)) != nodes.end())
            ContractNode(RealRowIndex(r));
}

void TExtStringGrid::showHiddenGroupingRows()
{
    // Header and summary rows grouping made that HideRow or a filter hid come back, so that
    // taking grouping down finds them (a contracted group's rows come back with the group).
    std::vector<int> reals;
    for (size_t i = 0; i < m_hidden.Idx.size(); ++i) {
        if (m_hidden.Levels[i] == kNodeHiddenLevel || !m_hidden.Cells[i])
            continue;
        const auto* p = static_cast<const TCellProperties*>(m_hidden.Cells[i]->object(0));
        const auto* g = p ? dynamic_cast<const TCellGraphic*>(p->GraphicObject) : nullptr;
        if (g && g->CellValue == kGroupNodeMark && (g->CellType == ctNode || g->CellType == ctSummary))
            reals.push_back(m_hidden.Idx[i]);
    }
    for (int real : reals)
        UnHideRows(real, real);
}

const TCellGraphic* TExtStringGrid::graphicOfReal(int realRow)
{
    const int h = hiddenIndexOf(realRow);
    if (h < 0)
        return graphicAt(0, DisplRowIndex(realRow));
    const platform::GridRow* cells = HiddenRowItem(h).Cells;
    const auto* p = cells ? static_cast<const TCellProperties*>(cells->object(0)) : nullptr;
    return p ? dynamic_cast<const TCellGraphic*>(p->GraphicObject) : nullptr;
}

void TExtStringGrid::fillRealRows(int col, int fromReal, int toReal, const QString& text)
{
    // Header and summary rows keep their cells; data rows (the application's node rows among
    // them) take the text. A covered cell is written itself: written as a shown cell, its text
    // would go to its block's base, maybe in another column, which is not the cell meant.
    for (int real = fromReal; real < toReal && real < TotalRowCount(); ++real) {
        const TCellGraphic* g = graphicOfReal(real);
        if (g && (g->CellType == ctSummary || (g->CellType == ctNode && g->CellValue == kGroupNodeMark)))
            continue;
        if (!IsHiddenRow(real) && !IsBaseCell(col, DisplRowIndex(real)))
            SetAllGridCells(col, real, text);
        else
            SetAllCells(col, real, text);
    }
}

void TExtStringGrid::rememberCoveredTexts(int col, int fromRow, int toRow, int tag)
{
    // A covered cell is grouped by its base's text, which ungrouping writes into every row of
    // the group: the text the cell holds itself comes back after that.
    for (int r = fromRow; r <= toRow; ++r)
        if (!IsBaseCell(col, r))
            m_groupCoveredTexts.push_back({RealRowIndex(r), tag, cells(col, r), StoredCellEx(col, r)});
}

void TExtStringGrid::restoreCoveredTexts(int tag, int col)
{
    const auto own = std::stable_partition(m_groupCoveredTexts.begin(), m_groupCoveredTexts.end(),
                                           [tag](const TGroupCoveredText& t) { return t.col != tag; });
    // A row the program moved under another header while grouped keeps that header's value, as
    // any row moved there does.
    for (auto t = own; t != m_groupCoveredTexts.end(); ++t)
        if (t->real < TotalRowCount() && AllGridCells(col, t->real) == t->value)
            SetAllGridCells(col, t->real, t->text);
    m_groupCoveredTexts.erase(own, m_groupCoveredTexts.end());
}

void TExtStringGrid::UnGroup()
{
    if (m_groupColumn <= 0)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    {
        const TUpdateBracket update(*this);
        const bool expandOne = CellNode.ExpandOne;
        CellNode.ExpandOne = false;
        showHiddenGroupingRows();
        // Every node opens: the groups (second-level groups inside contracted ones show again),
        // and the application's own contracted nodes, which may hold rows grouping made; these
        // contract again at the end. Then the second level goes.
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (isGroupNode(r, -1))
                doExpandNode(RealRowIndex(r));
        const std::vector<TCellGraphic*> closed = openApplicationNodes();
        std::set<int> subColumns;
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (IsNode(r) && graphicAt(0, r)->CellValue == kGroupNodeMark && graphicAt(0, r)->CellVar.toInt() != -1)
                subColumns.insert(graphicAt(0, r)->CellVar.toInt());
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (IsSummary(r) && graphicAt(0, r)->CellValue == kGroupNodeMark && graphicAt(0, r)->CellVar.toInt() != -1)
                subColumns.insert(graphicAt(0, r)->CellVar.toInt());
        for (int c : subColumns)
            SubUnGroup(c);

        // A column count lowered meanwhile may have cut off the columns around it: it comes
        // back as the last one.
        const int col = std::min(m_groupColumn, TotalColCount());
        InsertCols(col, 1);
        // Grouping sorted by the column and taking it out took it out of the sort; the rows
        // still stand in its order, so it is the sort column again, unless another column was
        // sorted meanwhile.
        if (SortSettings.AutoSortForGrouping && SortSettings.Column < 0)
            SortSettings.Column = col;
        if (CellsFollowHeard()) {
            TCellsFollow back;
            back.ColumnBack = col;
            AnnounceCellsFollow(back);
        }
        SetAllColWidths(col, m_groupWidth);
        for (int r = 0; r < std::min(FixedRows(), int(m_groupCaptions.size())); ++r)
            SetCells(col, r, m_groupCaptions[size_t(r)]);
        // The footer rows are the last ones: their texts go back from the end.
        const int footers = std::min(RowCount() - FirstFooterRow(), int(m_groupFooters.size()));
        for (int k = 1; k <= footers; ++k)
            SetCells(col, RowCount() - k, m_groupFooters[m_groupFooters.size() - size_t(k)]);
        m_groupCaptions.clear();
        m_groupFooters.clear();
        m_isGrouping = true;
        // One walk writes each header's text into the rows after it up to the next header (the
        // hidden ones among them too), also rows the program put in or moved there while grouped
        // and those its group's node no longer reaches, and collects the header and summary rows;
        // they leave the grid together.
        std::vector<int> gone;
        QString value;
        int from = -1, lastEnd = 0;
        const int data = FirstFooterRow();
        for (int r = FixedRows(); r < data; ++r) {
            if (isGroupNode(r, -1)) {
                if (from >= 0)
                    fillRealRows(col, from, RealRowIndex(r), value);
                value = graphicAt(0, r)->CellText;
                from = RealRowIndex(r) + 1;
                lastEnd = nodeEndReal(r);
                changeNodeLevels(r, nodeEndDisplay(r) - 1, -1);
                RemoveCellGraphicOfType(0, r, ctNode);
                gone.push_back(r);
            } else if (IsSummary(r) && graphicAt(0, r)->CellValue == kGroupNodeMark
                       && graphicAt(0, r)->CellVar.toInt() == -1) {
                // A group's summary row goes whatever Grouping.Summary says now.
                gone.push_back(r);
            }
        }
        if (from >= 0) {
            const int end = data < RowCount() ? RealRowIndex(data) : data > 0 ? RealRowIndex(data - 1) + 1 : 0;
            fillRealRows(col, from, std::max(end, lastEnd), value);
        }
        deleteDisplayRows(gone);
        // Rows that were hidden when grouping get their own texts back, also those a contracted
        // group showed again (a node contracted inside a contracting one comes back open).
        for (const auto& [idx, text] : m_groupHiddenTexts)
            if (idx < TotalRowCount())
                SetAllCells(col, idx, text);
        m_groupHiddenTexts.clear();
        restoreCoveredTexts(kGroupedColumnEdge, col);
        m_groupCoveredTexts.clear();
        formGroupBlocks(col);
        closeApplicationNodes(closed);
        if (std::exchange(m_groupHidden, false))
            HideColumn(col);
        m_isGrouping = false;
        m_groupColumn = -1;
        CellNode.ExpandOne = expandOne;
    }
    invalidate();
    CalcFooter(-1);
}

void TExtStringGrid::groupColumnsFollow(const std::function<int(int)>& cols)
{
    // Grouping's own taking out and putting back of the column moves nothing.
    if (m_groupColumn <= 0 || m_isGrouping)
        return;
    // The grouped column is out of the grid: it comes back right of the column that was left of
    // it, wherever that went (the nearest one left of it that stayed; column 1 when none did).
    int to = 1;
    for (int c = m_groupColumn - 1; c >= 0; --c)
        if (const int n = cols(c); n >= 0) {
            to = n + 1;
            break;
        }
    m_groupColumn = std::max(to, 1);
    // The second level's header and summary rows name the column in the grid they were made
    // for, which SubUnGroup writes the values back into.
    auto follow = [&](const TCellProperties* p) {
        auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject) : nullptr;
        if (!g || g->CellValue != kGroupNodeMark || (g->CellType != ctNode && g->CellType != ctSummary))
            return;
        if (const int c = g->CellVar.toInt(); c >= 0) {
            const int n = cols(c);
            g->CellVar = n >= 0 ? n : kGoneColumn;
        }
    };
    for (int r = 0; r < RowCount(); ++r)
        if (HasCellProperties(0, r))
            follow(GetGridObject(0, r));
    for (const platform::GridRowPtr& cells : m_hidden.Cells)
        if (cells)
            follow(static_cast<const TCellProperties*>(cells->object(0)));
}

// --- blocks grouping cuts ------------------------------------------------------------------------------

void TExtStringGrid::rememberGroupBlocks(int groupCol)
{
    m_groupBlocks.clear();
    if (MergeCount() == 0)
        return;
    // A header or summary row put in among a block's rows, or the grouped column taken out of
    // it, leaves the block cut; a block within one row clear of the grouped column stays whole.
    // Each of its rows and columns is followed: a sort may part them. Blocks whose first row is
    // hidden count too: their cells are found by real row.
    for (int real = 0; real < TotalRowCount(); ++real)
        for (int c = 0; c < TotalColCount(); ++c) {
            const TCellProperties* p = GetRealCellObject(c, real);
            if (!p || !p->IsBaseCell || (p->CellSpanX <= 0 && p->CellSpanY <= 0))
                continue;
            if (p->CellSpanY <= 0 && (groupCol < c || groupCol > c + std::max(p->CellSpanX, 0)))
                continue;
            TGroupBlock b;
            for (int k = 0; k <= std::max(p->CellSpanY, 0); ++k)
                b.rows.push_back(real + k);
            for (int k = c; k <= c + std::max(p->CellSpanX, 0); ++k)
                b.cols.push_back(k == groupCol ? kGroupedColumnEdge : k);
            m_groupBlocks.push_back(std::move(b));
        }
}

void TExtStringGrid::rememberSubGroupBlocks(int subColumn, const std::vector<int>& before)
{
    if (MergeCount() == 0 || before.empty())
        return;
    // The blocks across the place of a row put in (the places ascending), found by real row.
    for (int real = 0; real < TotalRowCount(); ++real)
        for (int c = 0; c < TotalColCount(); ++c) {
            const TCellProperties* p = GetRealCellObject(c, real);
            if (!p || !p->IsBaseCell || p->CellSpanY <= 0)
                continue;
            const auto cut = std::upper_bound(before.begin(), before.end(), real);
            if (cut == before.end() || *cut > real + p->CellSpanY)
                continue;
            TGroupBlock b;
            for (int k = 0; k <= p->CellSpanY; ++k)
                b.rows.push_back(real + k);
            for (int k = c; k <= c + std::max(p->CellSpanX, 0); ++k)
                b.cols.push_back(k);
            b.subColumn = subColumn;
            m_groupBlocks.push_back(std::move(b));
        }
}

void TExtStringGrid::groupBlocksFollow(const TCellsFollow& moved)
{
    if (m_groupBlocks.empty() || (!moved.RealRows && !moved.Cols))
        return;
    // A block one of whose rows or columns went is not formed again.
    auto follow = [](std::vector<int>& list, const std::function<int(int)>& to) {
        for (int& k : list)
            if (k != kGroupedColumnEdge && (k = to(k)) < 0)
                return false;
        return true;
    };
    m_groupBlocks.erase(std::remove_if(m_groupBlocks.begin(), m_groupBlocks.end(),
                                       [&](TGroupBlock& b) {
                                           return (moved.RealRows && !follow(b.rows, moved.RealRows))
                                                  || (moved.Cols && !follow(b.cols, moved.Cols));
                                       }),
                        m_groupBlocks.end());
    // A second level's blocks wait for the SubUnGroup of its column, wherever it went (as its
    // header rows name it).
    if (moved.Cols)
        for (TGroupBlock& b : m_groupBlocks)
            if (b.subColumn >= 0) {
                const int to = moved.Cols(b.subColumn);
                b.subColumn = to >= 0 ? to : kGoneColumn;
            }
}

void TExtStringGrid::formGroupBlocks(int groupCol, int subColumn)
{
    std::vector<TGroupBlock> blocks;
    blocks.swap(m_groupBlocks);
    // The blocks of another level wait for theirs.
    if (subColumn != kAnyGroupLevel) {
        const auto others = std::stable_partition(blocks.begin(), blocks.end(),
                                                  [subColumn](const TGroupBlock& b) { return b.subColumn == subColumn; });
        m_groupBlocks.assign(others, blocks.end());
        blocks.erase(others, blocks.end());
    }
    // Rows taken out of a block leave its span as it was until the whole change ends; a second
    // level taken down inside UnGroup would leave a block cut by its header reaching over the
    // row after it, and that block would be no part of the one to form. The blocks are fitted
    // to where their cells stand first.
    if (!blocks.empty())
        RepairBlocks();
    auto adjacent = [](const std::vector<int>& list) {
        for (size_t k = 1; k < list.size(); ++k)
            if (list[k] != list[k - 1] + 1)
                return false;
        return !list.empty() && list.front() >= 0;
    };
    // A block whose first or last row is hidden cannot be merged over the shown rows: its cells
    // are written as a block, named afterwards. A place holding another block's cells is left
    // as it is; the block itself already there is whole.
    auto formOverHiddenRows = [this](int c0, int c1, int front, int back) {
        auto propsAt = [this](int c, int real, bool make) -> TCellProperties* {
            if (IsHiddenRow(real)) {
                if (make)
                    return hiddenRowProperties(real, c);
                const platform::GridRow* cells = nullptr;
                hiddenRowCells(real, cells);
                return cells ? static_cast<TCellProperties*>(cells->object(c)) : nullptr;
            }
            const int shown = DisplRowIndex(real);
            return make || HasCellProperties(c, shown) ? GetCellProperties(c, shown) : nullptr;
        };
        // What is left of the block in its place (cut by the grouped column or a header's row)
        // is written over; a block reaching out of the place is another one, which stays.
        for (int r = front; r <= back; ++r)
            for (int c = c0; c <= c1; ++c) {
                const TCellProperties* p = propsAt(c, r, false);
                if (!p || !p->IsMerged())
                    continue;
                const QPoint at = p->GetBaseCell(c, r);
                if (at.x() < c0 || at.y() < front)
                    return false;
                const TCellProperties* base = at == QPoint(c, r) ? p : propsAt(at.x(), at.y(), false);
                if (!base || !base->IsBaseCell || at.x() + std::max(base->CellSpanX, 0) > c1
                    || at.y() + std::max(base->CellSpanY, 0) > back)
                    return false;
            }
        for (int r = front; r <= back; ++r)
            for (int c = c0; c <= c1; ++c) {
                TCellProperties* q = propsAt(c, r, true);
                if (!q)
                    continue;
                q->BlockId = 0;
                q->IsBaseCell = c == c0 && r == front;
                q->CellSpanX = q->IsBaseCell ? c1 - c0 : c - c0;
                q->CellSpanY = q->IsBaseCell ? back - front : r - front;
            }
        return true;
    };
    bool named = false;
    for (TGroupBlock& b : blocks) {
        for (int& c : b.cols)
            if (c == kGroupedColumnEdge)
                c = groupCol;
        // Rows or columns put in among the block's or moved apart meanwhile leave it as it is:
        // its cells keep their texts.
        if (!adjacent(b.rows) || !adjacent(b.cols) || b.cols.back() >= TotalColCount()
            || b.rows.back() >= TotalRowCount())
            continue;
        const int c0 = b.cols.front(), c1 = b.cols.back();
        if (IsHiddenRow(b.rows.front()) || IsHiddenRow(b.rows.back())) {
            named = formOverHiddenRows(c0, c1, b.rows.front(), b.rows.back()) || named;
            continue;
        }
        const int top = DisplRowIndex(b.rows.front()), bottom = DisplRowIndex(b.rows.back());
        const QPoint span(c1 - c0, b.rows.back() - b.rows.front());
        // What is left of the block in its place goes first; a block reaching out of the place
        // is another one, which stays.
        std::vector<QPoint> parts;
        bool whole = false, clear = true;
        for (int r = top; r <= bottom && clear && !whole; ++r)
            for (int c = c0; c <= c1 && clear && !whole; ++c) {
                if (!IsMergedCell(c, r))
                    continue;
                // A part's span may still reach past the grid's end, where rows it held went.
                const QPoint base = BaseCell(c, r), part = CellSpan(c, r);
                if (base.x() < c0 || std::min(base.x() + part.x(), TotalColCount() - 1) > c1 || base.y() < top
                    || base.y() > bottom || std::min(RealRowIndex(base.y()) + part.y(), TotalRowCount() - 1) > b.rows.back())
                    clear = false;
                else if (base == QPoint(c0, top) && part == span)
                    whole = true;
                else if (std::find(parts.begin(), parts.end(), base) == parts.end())
                    parts.push_back(base);
            }
        if (!clear || whole)
            continue;
        for (const QPoint& p : parts)
            SplitCells(p.x(), p.y());
        MergeCells(c0, top, span.x() + 1, bottom - top + 1);
    }
    if (named) {
        NameBlocks();
        invalidate();
    }
}

// --- a second level ------------------------------------------------------------------------------------------

// The sub-group's value goes into the first shown data column right of its column (a hidden
// one would hide it; a fixed right column holds the groups' results, which would be written over
// it), or into its own column, emptied in the sub-group's rows, when there is none.
int TExtStringGrid::subGroupTextColumn(int colIndex) const
{
    for (int c = colIndex + 1; c < FirstFixedRightRealCol(); ++c)
        if (!IsHiddenColumn(c))
            return c;
    return colIndex;
}

void TExtStringGrid::SubGroup(int colIndex)
{
    if (colIndex < std::max(FixedCols(), 1) || colIndex >= TotalColCount() || m_groupColumn == -1)
        return;
    const TStructureScope structure(*this, TStructureKind::Insert);
    {
        const TUpdateBracket update(*this);
        const bool expandOne = CellNode.ExpandOne;
        CellNode.ExpandOne = false;
        m_isGrouping = true;
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (isGroupNode(r, -1))
                doExpandNode(RealRowIndex(r));
        const int textCol = subGroupTextColumn(colIndex);
        // One walk finds the runs of equal texts inside the groups. A run never crosses where a
        // node (a group's or the application's) begins or ends, so every sub-group lies inside
        // the nodes around it; rows hidden between its rows belong to it only when they hold
        // the same text (they are given it back with the others).
        struct Run {
            int start, last; // display rows
            QString value;
        };
        std::vector<Run> runs;
        struct Open {
            int end; // real index past the node's rows
            bool group;
        };
        std::vector<Open> open;
        int limit = 0; // where the current run must stop (real)
        const int data = FirstFooterRow();
        for (int r = FixedRows(); r < data; ++r) {
            const int real = RealRowIndex(r);
            open.erase(std::remove_if(open.begin(), open.end(), [real](const Open& o) { return o.end <= real; }),
                       open.end());
            if (IsNode(r)) {
                open.push_back({nodeEndReal(r), isGroupNode(r, -1)});
                runs.push_back({-1, -1, {}}); // nothing continues across a node row
                continue;
            }
            if (IsSummary(r) || std::none_of(open.begin(), open.end(), [](const Open& o) { return o.group; })) {
                runs.push_back({-1, -1, {}});
                continue;
            }
            // The stored texts, of shown and hidden rows alike (a display hook is given shown
            // rows, and what it shows is no value to group by or to write back).
            QString v = StoredCellEx(colIndex, r);
            bool joins = !runs.empty() && runs.back().start >= 0 && runs.back().value == v && real < limit;
            for (int between = RealRowIndex(r - 1) + 1; joins && between < real; ++between) {
                const TCellGraphic* g = graphicOfReal(between);
                joins = AllGridCells(colIndex, between) == v && !(g && (g->CellType == ctNode || g->CellType == ctSummary));
            }
            if (joins) {
                runs.back().last = r;
                continue;
            }
            limit = TotalRowCount();
            for (const Open& o : open)
                limit = std::min(limit, o.end);
            runs.push_back({r, r, std::move(v)});
        }
        runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& k) { return k.start < 0; }), runs.end());
        // With summary rows wanted and the last group not closed by one, one summary row follows
        // the last sub-group.
        const bool summary = Grouping.Summary && !runs.empty() && !IsSummary(data - 1);
        std::vector<int> before; // real rows the new rows go in front of
        std::vector<int> positions;
        for (size_t k = 0; k < runs.size(); ++k) {
            before.push_back(RealRowIndex(runs[k].start));
            positions.push_back(runs[k].start + int(k));
        }
        if (summary) {
            before.push_back(data < RowCount() ? RealRowIndex(data) : TotalRowCount());
            positions.push_back(data + int(runs.size()));
        }
        rememberSubGroupBlocks(colIndex, before);
        // Before the headers go in among them (a block they cut is no block until the
        // SubUnGroup forms it again).
        for (const Run& k : runs)
            rememberCoveredTexts(colIndex, k.start, k.last, colIndex);
        // The nodes around the new rows grow by them, all in one pass.
        const std::vector<TNodeExtent> nodes = shownNodeExtents();
        insertEmptyDisplayRows(positions);
        growNodeSpans(nodes, before);
        for (size_t k = 0; k < runs.size(); ++k) {
            const int h = runs[k].start + int(k);
            const int last = runs[k].last + int(k) + 1;
            // The header stands inside the same nodes as its rows.
            GetCellProperties(0, h)->NodeLevel = HasCellProperties(0, h + 1) ? GetGridObject(0, h + 1)->NodeLevel : 0;
            fillRealRows(colIndex, RealRowIndex(h) + 1, RealRowIndex(last) + 1, QString());
            SetCells(textCol, h, runs[k].value);
            AddNode(RealRowIndex(h), RealRowIndex(last) + 1 - RealRowIndex(h));
            TCellGraphic* g = graphicAt(0, h);
            g->CellValue = kGroupNodeMark;
            g->CellVar = colIndex;
            g->CellText = runs[k].value;
            if (Grouping.MergeHeader)
                mergeGroupRow(h, textCol, Grouping.HeaderColor, Grouping.HeaderColorTo, Grouping.HeaderTextColor);
            else
                colourRow(h, Grouping.HeaderColor, Grouping.HeaderColorTo, Grouping.HeaderTextColor);
        }
        if (summary) {
            const int s = positions.back();
            SetSummaryRow(RealRowIndex(s));
            TCellGraphic* g = graphicAt(0, s);
            g->CellValue = kGroupNodeMark;
            g->CellVar = colIndex;
            if (Grouping.MergeSummary)
                mergeGroupRow(s, textCol, Grouping.SummaryColor, Grouping.SummaryColorTo, Grouping.SummaryTextColor);
            else
                colourRow(s, Grouping.SummaryColor, Grouping.SummaryColorTo, Grouping.SummaryTextColor);
        }
        if (FixedRows() < RowCount())
            setRow(FixedRows());
        m_isGrouping = false;
        CellNode.ExpandOne = expandOne;
    }
    invalidate();
    CalcFooter(-1);
}

void TExtStringGrid::SubUnGroup(int colIndex)
{
    // -1 names the groups themselves, which only UnGroup takes down (the column with them).
    if (colIndex == -1)
        return;
    const TStructureScope structure(*this, TStructureKind::Remove);
    {
        const TUpdateBracket update(*this);
        const bool expandOne = CellNode.ExpandOne;
        CellNode.ExpandOne = false;
        showHiddenGroupingRows();
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (IsNode(r) && graphicAt(0, r)->CellValue == kGroupNodeMark)
                doExpandNode(RealRowIndex(r));
        const std::vector<TCellGraphic*> closed = openApplicationNodes();
        m_isGrouping = true;
        // One walk gives each sub-group's rows its text back and takes its header (and the
        // second level's summary row) down; the nodes around them shrink by them in one pass.
        std::vector<int> gone;
        for (int r = FixedRows(); r < FirstFooterRow(); ++r) {
            const bool header = isGroupNode(r, colIndex);
            const bool summary = IsSummary(r) && graphicAt(0, r)->CellValue == kGroupNodeMark
                                 && graphicAt(0, r)->CellVar.toInt() == colIndex;
            if (!header && !summary)
                continue;
            // The header may have been merged from another column than the one its value
            // would go into now (columns hidden or shown since).
            for (int c = std::max(colIndex + 1, 0); c < TotalColCount(); ++c)
                if (HasCellProperties(c, r) && IsMergedCell(c, r))
                    SplitCells(c, r);
            if (header) {
                // A column the program took out meanwhile gets nothing back.
                if (colIndex >= 0)
                    fillRealRows(colIndex, RealRowIndex(r) + 1, nodeEndReal(r), graphicAt(0, r)->CellText);
                changeNodeLevels(r, nodeEndDisplay(r) - 1, -1);
                RemoveCellGraphicOfType(0, r, ctNode);
            }
            gone.push_back(r);
        }
        if (colIndex >= 0)
            restoreCoveredTexts(colIndex, colIndex);
        const std::vector<int> removed = realIndexesOf(gone);
        const std::vector<TNodeExtent> nodes = shownNodeExtents();
        deleteDisplayRows(gone);
        shrinkNodeSpans(nodes, removed);
        formGroupBlocks(m_groupColumn, colIndex);
        closeApplicationNodes(closed);
        m_isGrouping = false;
        CellNode.ExpandOne = expandOne;
    }
    invalidate();
    CalcFooter(-1);
}

// --- hidden rows when columns come and go ------------------------------------------------------------------

void TExtStringGrid::shiftHiddenColumns(int colIndex, int count, bool insert)
{
    // The stored cells of hidden rows follow the columns of the shown ones: removed columns'
    // cells go (their properties freed), inserted columns start empty.
    const int total = TotalColCount();
    for (platform::GridRowPtr& cells : m_hidden.Cells) {
        if (!cells)
            continue;
        if (insert) {
            for (int c = total - count; c < total; ++c) {
                if (auto* p = static_cast<TCellProperties*>(cells->object(c)))
                    delete p;
                cells->setObject(c, nullptr);
                cells->setText(c, QString());
            }
            cells->rotateColumns(colIndex, total - count, total);
        } else {
            for (int c = colIndex; c < colIndex + count; ++c) {
                if (auto* p = static_cast<TCellProperties*>(cells->object(c)))
                    delete p;
                cells->setObject(c, nullptr);
                cells->setText(c, QString());
            }
            cells->rotateColumns(colIndex, colIndex + count, total);
        }
        if (cells->isEmpty())
            cells.reset();
    }
}

} // namespace controls::grid

namespace controls::grid {

void TExtStringGrid::insertEmptyDisplayRows(const std::vector<int>& positions)
{
    // positions: where the new rows stand afterwards, ascending. Row j goes in before the old
    // display row positions[j] - j; hidden rows and cell controls after it move down with the
    // rows, all in one pass.
    if (positions.empty())
        return;
    if (SelectionHidden() || col() >= colCount() || row() >= rowCount())
        UnHideSelection();
    const size_t k = positions.size();
    std::vector<int> at(k);
    for (size_t j = 0; j < k; ++j)
        at[j] = positions[j] - int(j);
    // The flags kept by real row move down with their rows (putDisplayRows moves those kept by
    // display row).
    if (CellsFollowHeard())
        rowFlagsForInsertion({}, realIndexesOf(at));
    if (m_controlList.Count() > 0) {
        const std::vector<int> reals = realIndexesOf(at);
        for (int i = 0; i < m_controlList.Count(); ++i) {
            TControlItem& item = m_controlList.GetControl(i);
            item.Y += int(std::upper_bound(reals.begin(), reals.end(), item.Y) - reals.begin());
        }
    }
    std::vector<int>& idx = m_hidden.Idx;
    size_t j = 0;
    for (size_t i = 0; i < idx.size(); ++i) {
        while (j < k && at[j] < idx[i] - int(i))
            ++j;
        idx[i] += int(j);
    }
    platform::TTakenRows rows;
    rows.cells.resize(k);
    putDisplayRows(positions, std::move(rows));
    CellsChanged(QRect(QPoint(0, positions.front()), QPoint(ColCount() - 1, positions.back())));
}

} // namespace controls::grid
