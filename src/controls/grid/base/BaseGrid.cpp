#include "controls/grid/base/BaseGrid.h"

#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/util/ExtUtil.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <utility>

namespace controls::grid {

using platform::Alignment;
using platform::Canvas;

// --- TCellProperties -----------------------------------------------------------------------

TCellProperties::TCellProperties(TBaseGrid* owner, int col, int row) : OwnerCol(col), OwnerRow(row), m_owner(owner)
{
    if (m_owner) {
        m_wordWrap = m_owner->WordWrap();
        m_owner->link(this);
    }
}

TCellProperties::~TCellProperties()
{
    // The cell's own graphic goes with it; other graphics belong to the application.
    if (GraphicObject && GraphicObject->ClassName() == QLatin1String("TCellGraphic"))
        delete GraphicObject;
    if (m_owner)
        m_owner->unlink(this);
}

void TCellProperties::repaint()
{
    if (m_owner && !m_owner->Destroying())
        m_owner->repaintCellOf(*this);
}

void TCellProperties::SetBrushColor(Color c)
{
    m_brushColor = c;
    repaint();
}

void TCellProperties::SetBrushColorTo(Color c)
{
    m_brushColorTo = c;
    repaint();
}

void TCellProperties::SetVAlignment(TVAlignment a)
{
    m_vAlignment = a;
    repaint();
}

void TCellProperties::SetWordWrap(bool on)
{
    m_wordWrap = on;
    repaint();
}

QPoint TCellProperties::GetBaseCell(int col, int row) const
{
    if (!IsBaseCell && CellSpanX != -1 && CellSpanY != -1)
        return QPoint(col - CellSpanX, row - CellSpanY);
    return QPoint(col, row);
}

void TCellProperties::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TCellProperties*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    IsBaseCell = s->IsBaseCell;
    CellSpanX = s->CellSpanX;
    CellSpanY = s->CellSpanY;
    OwnerRow = s->OwnerRow;
    OwnerCol = s->OwnerCol;
    CellObject = s->CellObject;
    m_alignment = s->m_alignment;
    BorderColor = s->BorderColor;
    BorderWidth = s->BorderWidth;
    m_brushColor = s->m_brushColor;
    BrushStyle = s->BrushStyle;
    FontColor = s->FontColor;
    FontStyle = s->FontStyle;
    FontName = s->FontName;
    FontSize = s->FontSize;
    ReadOnly = s->ReadOnly;
    Editor = s->Editor;
    m_vAlignment = s->m_vAlignment;
    m_wordWrap = s->m_wordWrap;
    NodeLevel = s->NodeLevel;
    Control = s->Control;
    BlockId = s->BlockId;
}

// --- TBaseGrid: life -------------------------------------------------------------------------

TBaseGrid::TBaseGrid(QWidget* parent) : TObjStringGrid(parent)
{
    setGridLineWidth(0);
    setDefaultDrawing(false);
}

TBaseGrid::~TBaseGrid()
{
    m_destroying = true;
    // Every property object still alive, referenced by a cell or not, is freed here once.
    while (m_props)
        delete m_props;
}

void TBaseGrid::link(TCellProperties* p)
{
    p->m_next = m_props;
    if (m_props)
        m_props->m_prev = p;
    m_props = p;
    ++m_propsAlive;
    m_hasCellProps = true;
}

void TBaseGrid::unlink(TCellProperties* p)
{
    if (p->m_prev)
        p->m_prev->m_next = p->m_next;
    else if (m_props == p)
        m_props = p->m_next;
    if (p->m_next)
        p->m_next->m_prev = p->m_prev;
    p->m_prev = p->m_next = nullptr;
    --m_propsAlive;
}

// --- cell access ---------------------------------------------------------------------------

bool TBaseGrid::HasCellProperties(int col, int row) const
{
    if (col < 0 || row < 0 || col >= TotalColCount() || row >= rowCount())
        return false;
    return objects(col, row) != nullptr;
}

TCellProperties* TBaseGrid::GetGridObject(int col, int row) const
{
    return static_cast<TCellProperties*>(objects(col, row));
}

void TBaseGrid::SetGridObject(int col, int row, TCellProperties* value) { setObjects(col, row, value); }

bool TBaseGrid::locateBase(int col, int row, TBlockBase& base) const
{
    if (!HasCellProperties(col, row))
        return true;
    return locateBaseOf(GetGridObject(col, row), col, RealRowIndex(row), base);
}

bool TBaseGrid::locateBaseOf(const TCellProperties* p, int col, int realRow, TBlockBase& base) const
{
    if (!p || p->IsBaseCell || p->CellSpanX < 0 || p->CellSpanY < 0)
        return true;
    const int bc = col - p->CellSpanX;
    const int br = realRow - p->CellSpanY;
    if (bc < 0 || br < 0)
        return true;
    TCellProperties* props = nullptr;
    int shown = -1;
    const platform::GridRow* hidden = nullptr;
    if (hiddenRowCells(br, hidden)) {
        props = hidden ? static_cast<TCellProperties*>(hidden->object(bc)) : nullptr;
    } else {
        shown = DisplRowIndex(br);
        props = HasCellProperties(bc, shown) ? GetGridObject(bc, shown) : nullptr;
    }
    // Only the base of this very block will do: rows moved under a member can put another
    // block's base, or no base at all, where its offset points.
    if (!props || !props->IsBaseCell || props->CellSpanX < p->CellSpanX || props->CellSpanY < p->CellSpanY
        || props->BlockId != p->BlockId)
        return true;
    base = TBlockBase{bc, shown, br, props};
    return false;
}

bool TBaseGrid::hiddenRowCells(int, const platform::GridRow*& cells) const
{
    cells = nullptr;
    return false;
}

void TBaseGrid::setHiddenRowText(int, int, const QString&) {}

TCellProperties* TBaseGrid::hiddenRowProperties(int, int) { return nullptr; }

bool TBaseGrid::FindBaseCell(int col, int row, int& baseCol, int& baseRow) const
{
    baseCol = col;
    baseRow = row;
    TBlockBase b;
    if (locateBase(col, row, b))
        return true;
    baseCol = b.col;
    baseRow = b.row >= 0 ? b.row : blockShownRow(b.realRow);
    return false;
}

QString TBaseGrid::StoredCellEx(int col, int row) const
{
    int bc = col, br = row;
    return storedCellEx(col, row, bc, br);
}

QString TBaseGrid::GetCellEx(int col, int row) const
{
    int bc = col, br = row;
    QString result = storedCellEx(col, row, bc, br);
    if (br < m_normalRowCount) {
        GetDisplText(bc, br, result);
        if (OnGetDisplWideText) {
            QString wide = DecodeWideCellText(result);
            GetDisplWideText(bc, br, wide);
            result = EncodeWideCellText(wide);
        }
    }
    return result;
}

QString TBaseGrid::storedCellEx(int col, int row, int& bc, int& br) const
{
    QString result;
    TBlockBase b;
    if (locateBase(col, row, b)) {
        result = cells(col, row);
    } else {
        bc = b.col;
        if (b.row >= 0) {
            br = b.row;
            result = cells(bc, br);
        } else {
            // The base row is hidden: its text is read where the row is kept, and the hooks see
            // the block where it shows.
            const platform::GridRow* hidden = nullptr;
            hiddenRowCells(b.realRow, hidden);
            result = hidden ? hidden->text(bc) : QString();
            br = blockShownRow(b.realRow);
        }
    }
    return result;
}

void TBaseGrid::SetCellEx(int col, int row, const QString& value)
{
    if (HasCellProperties(col, row)) {
        TBlockBase b;
        if (locateBase(col, row, b)) {
            setCells(col, row, value);
            CellTextChanged(col, row);
        } else if (b.row >= 0) {
            setCells(b.col, b.row, value);
            CellTextChanged(b.col, b.row);
        } else {
            setHiddenRowText(b.realRow, b.col, value);
            CellTextChanged(b.col, blockShownRow(b.realRow));
        }
        if (parentWidget())
            RepaintCell(DisplColIndex(col), row);
    } else {
        setCells(col, row, value);
    }
    if (m_hideLastRow && row == rowCount() - 1)
        LastRowChanged();
}

TCellProperties* TBaseGrid::GetCellProperties(int col, int row)
{
    if (!objects(col, row)) {
        auto* p = new TCellProperties(this, col, row);
        setObjects(col, row, p);
        TCellFormat f;
        f.font = GridFont();
        f.brush = platform::Brush{color(), platform::BrushStyle::Solid};
        f.wordWrap = m_wordWrap;
        GetCellFormat(col, row, f);
        p->CalcType = acNONE;
        p->SetAlignment(f.alignment);
        p->SetVAlignment(f.vAlignment);
        p->SetWordWrap(f.wordWrap);
        p->FontName = f.font.font.family();
        p->FontSize = FontPointSize(f.font.font);
        p->FontStyle = FontStylesOf(f.font.font);
        p->FontColor = f.font.color;
        p->KeepScreenFont();
        p->SetBrushColor(f.brush.color);
        p->SetBrushColorTo(f.colorTo);
        p->GradientDirection = f.gradient;
    }
    return GetGridObject(col, row);
}

void TBaseGrid::SetCellProperties(int col, int row, TCellProperties* value)
{
    TCellProperties* old = GetGridObject(col, row);
    if (old == value)
        return;
    // The base cell of a merged block carries the block: freed (or replaced by properties that
    // are not that block's base) it takes the block with it, members and merge count alike, so
    // that no cell is left pointing at a base that is gone.
    if (old && old->IsBaseCell && old->IsMerged() && old->BlockId != 0 && m_blockIds.count(old->BlockId) > 0
        && !(value && value->IsBaseCell && value->BlockId == old->BlockId)) {
        SplitCells(col, row);
        old = GetGridObject(col, row);
    }
    if (old)
        cellPropertiesGoing(col, row, *old);
    setObjects(col, row, value);
    delete old;
}

void* TBaseGrid::GetObjectEx(int col, int row) const
{
    const TCellProperties* p = GetGridObject(col, row);
    return p ? p->CellObject : nullptr;
}

void TBaseGrid::SetObjectEx(int col, int row, void* value)
{
    // An empty cell is written (and notified) as the object goes in. Its own text decides, not
    // what the display-text hook shows: a cell shown empty may hold a text, which stays.
    const bool wasEmpty = StoredCellEx(col, row).isEmpty();
    if (wasEmpty)
        SetCellEx(col, row, QStringLiteral(" "));
    GetCellProperties(col, row)->CellObject = value;
    if (wasEmpty)
        SetCellEx(col, row, QString());
}

platform::TObject* TBaseGrid::GetGraphicObjectEx(int col, int row) const
{
    const TCellProperties* p = GetGridObject(col, row);
    return p ? p->GraphicObject : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(int col, int row, platform::TObject* value)
{
    if (m_destroying)
        return;
    const bool wasEmpty = StoredCellEx(col, row).isEmpty();
    if (wasEmpty)
        SetCellEx(col, row, QStringLiteral(" "));
    GetCellProperties(col, row)->GraphicObject = value;
    if (wasEmpty)
        SetCellEx(col, row, QString());
}

platform::TObject* TBaseGrid::GetPropGraphic(const TCellProperties* props) { return props ? props->GraphicObject : nullptr; }

void TBaseGrid::ResetColumn(int col)
{
    for (int r = 0; r < rowCount(); ++r) {
        setObjects(col, r, nullptr);
        SetCellEx(col, r, QString());
    }
}

void TBaseGrid::ResetRow(int row)
{
    for (int c = 0; c < TotalColCount(); ++c) {
        setObjects(c, row, nullptr);
        SetCellEx(c, row, QString());
    }
}

void TBaseGrid::ResetCell(int col, int row)
{
    SetCellEx(col, row, QString());
    setObjects(col, row, nullptr);
}

void TBaseGrid::FreeCellPropsRect(int col1, int row1, int col2, int row2)
{
    if (!m_hasCellProps || m_propsAlive == 0)
        return;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            FreeCellProps(c, r);
}

void TBaseGrid::FreeCellProps(int col, int row)
{
    TCellProperties* p = GetGridObject(col, row);
    if (!p)
        return;
    setObjects(col, row, nullptr);
    delete p;
}

// --- merged cells ----------------------------------------------------------------------------

int TBaseGrid::NewBlockId()
{
    // Every block gets a name of its own, so that no cell is ever taken for a member of another.
    static int lastBlockId = 0;
    lastBlockId = lastBlockId == INT_MAX ? 1 : lastBlockId + 1;
    return lastBlockId;
}

void TBaseGrid::MergeCells(int col, int row, int spanX, int spanY)
{
    ++m_mergeCount;
    if (spanX < 1 || spanY < 1)
        return;
    const int id = NewBlockId();
    m_blockIds.insert(id);
    m_hasBlocks = true;
    // The block covers every real row from its first shown row to its last: rows hidden in
    // between are cells of it too, so that they stand under it when they are shown again.
    const int baseReal = RealRowIndex(row);
    const int lastReal = RealRowIndex(row + spanY - 1);
    for (int jr = baseReal; jr <= lastReal; ++jr) {
        const platform::GridRow* hidden = nullptr;
        const bool isHidden = hiddenRowCells(jr, hidden);
        const int shown = DisplRowIndex(jr);
        for (int i = col; i < col + spanX; ++i) {
            TCellProperties* p = isHidden ? hiddenRowProperties(jr, i) : GetCellProperties(i, shown);
            if (!p)
                continue;
            p->BlockId = id;
            if (i == col && jr == baseReal) {
                p->IsBaseCell = true;
                p->CellSpanX = spanX - 1;
                p->CellSpanY = lastReal - baseReal;
            } else {
                p->IsBaseCell = false;
                p->CellSpanX = i - col;
                p->CellSpanY = jr - baseReal;
            }
        }
    }
    for (int i = col; i < col + spanX; ++i)
        for (int j = row; j < row + spanY; ++j)
            RepaintCell(DisplColIndex(i), j);
}

void TBaseGrid::NameBlocks()
{
    bool unnamed = false;
    for (const TCellProperties* p = m_props; p && !unnamed; p = p->m_next)
        unnamed = p->BlockId == 0 && p->IsMerged();
    if (!unnamed)
        return;
    // The unnamed cells where they stand, by store column and real row.
    std::map<std::pair<int, int>, TCellProperties*> bases;
    std::vector<TBlockCell> members;
    const int total = TotalColCount();
    auto collect = [&](int realRow, const platform::GridRow& cells) {
        for (const auto& o : cells.objects()) {
            auto* p = static_cast<TCellProperties*>(o.object);
            if (!p || p->BlockId != 0 || o.col >= total || p->CellSpanX < 0 || p->CellSpanY < 0)
                continue;
            if (!p->IsBaseCell)
                members.push_back({o.col, realRow, p});
            else if (p->CellSpanX > 0 || p->CellSpanY > 0)
                bases[{o.col, realRow}] = p;
        }
    };
    cellStore().forEachRow(0, rowCount(), [&](int row, const platform::GridRow& cells) {
        if (!cells.objects().empty())
            collect(RealRowIndex(row), cells);
        return true;
    });
    forEachHiddenRow(collect);
    for (auto& [at, base] : bases) {
        base->BlockId = NewBlockId();
        m_blockIds.insert(base->BlockId);
        ++m_mergeCount;
        m_hasBlocks = true;
        joinHiddenCells(at.first, at.second, *base);
    }
    // A member is its block's when its offset leads to the block's base and stays inside it;
    // any other keeps what it is and stands for itself.
    for (const TBlockCell& m : members) {
        const auto it = bases.find({m.col - m.props->CellSpanX, m.realRow - m.props->CellSpanY});
        if (it != bases.end() && m.props->CellSpanX <= it->second->CellSpanX && m.props->CellSpanY <= it->second->CellSpanY)
            m.props->BlockId = it->second->BlockId;
    }
}

void TBaseGrid::joinHiddenCells(int col, int realRow, const TCellProperties& base)
{
    // As MergeCells takes in the rows hidden between the rows it merges: a cell of the
    // rectangle that is hidden, by its row or its column, and belongs to no block is a member.
    auto join = [&](TCellProperties* q, int c, int r) {
        if (!q || q->IsMerged())
            return;
        q->IsBaseCell = false;
        q->CellSpanX = c - col;
        q->CellSpanY = r - realRow;
        q->BlockId = base.BlockId;
    };
    for (int r = realRow; r <= realRow + base.CellSpanY; ++r) {
        const platform::GridRow* hidden = nullptr;
        const bool rowHidden = hiddenRowCells(r, hidden);
        for (int c = col; c <= col + base.CellSpanX; ++c) {
            if (c == col && r == realRow)
                continue;
            if (rowHidden)
                join(hiddenRowProperties(r, c), c, r);
            else if (RealColIndex(DisplColIndex(c)) != c)
                join(GetCellProperties(c, DisplRowIndex(r)), c, r);
        }
    }
}

void TBaseGrid::SplitCells(int col, int row)
{
    TCellProperties* p = GetCellProperties(col, row);
    TBlockBase b;
    if (locateBase(col, row, b))
        b = TBlockBase{col, row, RealRowIndex(row), p};
    TCellProperties* base = b.props;
    auto unmerge = [](TCellProperties* q) {
        q->IsBaseCell = true;
        q->CellSpanX = -1;
        q->CellSpanY = -1;
        q->BlockId = 0;
    };
    if (!base->IsBaseCell) {
        // A cell whose block is gone stands alone already; it only forgets its offset.
        unmerge(base);
        RepaintCell(DisplColIndex(col), row);
        --m_mergeCount;
        return;
    }
    const int sx = std::max(0, base->CellSpanX);
    const int sy = std::max(0, base->CellSpanY);
    // The cells of this block, shown or hidden; a cell of the rectangle that belongs to another
    // block, or to none, is left as it is.
    auto ofBlock = [&](const TCellProperties* q, int i, int realRow) {
        return q && (q == base || (!q->IsBaseCell && q->BlockId == base->BlockId && i - q->CellSpanX == b.col
                                   && realRow - q->CellSpanY == b.realRow));
    };
    for (int jr = b.realRow; jr <= b.realRow + sy; ++jr) {
        const platform::GridRow* hidden = nullptr;
        const bool isHidden = hiddenRowCells(jr, hidden);
        const int shown = isHidden ? -1 : DisplRowIndex(jr);
        for (int i = b.col; i <= b.col + sx; ++i) {
            TCellProperties* q = nullptr;
            if (isHidden)
                q = hidden ? static_cast<TCellProperties*>(hidden->object(i)) : nullptr;
            else if (HasCellProperties(i, shown))
                q = GetGridObject(i, shown);
            if (q != base && ofBlock(q, i, jr))
                unmerge(q);
        }
    }
    m_blockIds.erase(base->BlockId);
    unmerge(base);
    for (int jr = b.realRow; jr <= b.realRow + sy; ++jr) {
        const platform::GridRow* hidden = nullptr;
        if (hiddenRowCells(jr, hidden))
            continue;
        for (int i = b.col; i <= b.col + sx; ++i)
            RepaintCell(DisplColIndex(i), DisplRowIndex(jr));
    }
    --m_mergeCount;
}

QPoint TBaseGrid::BaseCell(int col, int row) const
{
    int bc = col, br = row;
    FindBaseCell(col, row, bc, br);
    return QPoint(bc, br);
}

bool TBaseGrid::IsBaseCell(int col, int row) const
{
    TBlockBase b;
    return locateBase(col, row, b);
}

bool TBaseGrid::IsMergedCell(int col, int row) const
{
    if (!HasCellProperties(col, row))
        return false;
    const TCellProperties* p = GetGridObject(col, row);
    if (!p->IsBaseCell) {
        TBlockBase b;
        return !locateBase(col, row, b) && (b.props->CellSpanX > 0 || b.props->CellSpanY > 0);
    }
    return p->CellSpanX > 0 || p->CellSpanY > 0;
}

bool TBaseGrid::IsMergedNonBaseCell(int col, int row) const { return IsMergedCell(col, row) && !IsBaseCell(col, row); }

bool TBaseGrid::IsXMergedCell(int col, int row) const { return CellSpan(col, row).x() > 0; }

bool TBaseGrid::IsYMergedCell(int col, int row) const { return CellSpan(col, row).y() > 0; }

QPoint TBaseGrid::CellSpan(int col, int row) const
{
    if (!HasCellProperties(col, row))
        return QPoint(0, 0);
    const TCellProperties* p = GetGridObject(col, row);
    if (p->CellSpanX == -1 || p->CellSpanY == -1)
        return QPoint(0, 0);
    TBlockBase b;
    const TCellProperties* base = locateBase(col, row, b) ? (p->IsBaseCell ? p : nullptr) : b.props;
    if (!base)
        return QPoint(0, 0);
    return QPoint(std::max(0, base->CellSpanX), std::max(0, base->CellSpanY));
}

const TCellProperties* TBaseGrid::BlockProperties(int col, int row) const
{
    TBlockBase b;
    if (!locateBase(col, row, b))
        return b.props;
    return HasCellProperties(col, row) ? GetGridObject(col, row) : nullptr;
}

QPoint TBaseGrid::CellExt(int col, int row) const
{
    const QPoint span = CellSpan(col, row);
    TBlockBase b;
    if (span.isNull() || locateBase(col, row, b))
        return span;
    return QPoint(b.col + span.x() - col, b.realRow + span.y() - RealRowIndex(row));
}

TGridRect TBaseGrid::FullCell(int col, int row) const
{
    const QPoint b = BaseCell(col, row);
    const QPoint span = CellSpan(col, row);
    int bottom = b.y() + span.y();
    if (span.y() > 0) {
        // The span counts the block's hidden rows too: its rectangle ends at its last shown row.
        TBlockBase base;
        const int baseReal = locateBase(col, row, base) ? RealRowIndex(row) : base.realRow;
        bottom = std::max(b.y(), blockLastShownRow(baseReal, span.y()));
    }
    return TGridRect{b.x(), b.y(), b.x() + span.x(), bottom};
}

// The spans of a row are those of every store column, hidden ones included.
int TBaseGrid::MinRowSpan(int row) const
{
    int result = rowCount();
    for (int c = 0; c < TotalColCount(); ++c) {
        const int y = CellSpan(c, row).y();
        if (y > 0 && y < result)
            result = y;
    }
    return result;
}

int TBaseGrid::MaxRowSpan(int row) const
{
    int result = 0;
    for (int c = 0; c < TotalColCount(); ++c)
        result = std::max(result, CellSpan(c, row).y());
    return result;
}

bool TBaseGrid::RowSpanIdentical(int row1, int row2) const
{
    bool found = false;
    for (int c = 0; c < TotalColCount(); ++c) {
        if (CellSpan(c, row1).y() > 0 && CellSpan(c, row2).y() > 0) {
            found = true;
            if (BaseCell(c, row1).y() != BaseCell(c, row2).y())
                return false;
        }
    }
    return found;
}

bool TBaseGrid::ColSpanIdentical(int col1, int col2) const
{
    bool found = false;
    for (int r = 0; r < rowCount(); ++r) {
        const int s1 = CellSpan(col1, r).x();
        const int s2 = CellSpan(col2, r).x();
        if (s1 > 0 && s2 > 0) {
            found = true;
            if (BaseCell(col1, r).x() != BaseCell(col2, r).x())
                return false;
        } else if (s1 != s2) {
            return false;
        }
    }
    return found;
}

// --- merged blocks after rows or columns moved ------------------------------------------------------

void TBaseGrid::forEachHiddenRow(const std::function<void(int, const platform::GridRow&)>&) const {}

void TBaseGrid::RepairBlocks()
{
    if (!m_hasBlocks)
        return;
    if (m_propsAlive == 0) {
        countBlocks({});
        return;
    }
    // The cells of every named block where they stand now, by store column and real row.
    std::unordered_map<int, std::vector<TBlockCell>> blocks;
    const GridGeometry geo = Geometry();
    const int total = TotalColCount();
    auto collect = [&](int realRow, const platform::GridRow& cells) {
        for (const auto& o : cells.objects()) {
            auto* p = static_cast<TCellProperties*>(o.object);
            if (p && p->BlockId != 0 && p->IsMerged() && o.col < total)
                blocks[p->BlockId].push_back({o.col, realRow, p});
        }
    };
    cellStore().forEachRow(0, rowCount(), [&](int row, const platform::GridRow& cells) {
        if (!cells.objects().empty())
            collect(geo.real(ShownRow(row)).value(), cells);
        return true;
    });
    forEachHiddenRow(collect);
    std::vector<int> held;
    for (const auto& entry : blocks)
        held.push_back(entry.first);
    countBlocks(held);
    // Every block is judged by where the blocks' cells stand before any is repaired: a cell of
    // another block that came in between splits a block even when that other block is split
    // first (the order of the blocks here is no order of the grid's).
    std::vector<std::pair<int, int>> taken; // real row, store column
    for (const auto& entry : blocks)
        for (const TBlockCell& k : entry.second)
            taken.emplace_back(k.realRow, k.col);
    std::sort(taken.begin(), taken.end());
    for (auto& entry : blocks)
        repairBlock(entry.second, taken);
}

void TBaseGrid::countBlocks(const std::vector<int>& held)
{
    // A block all of whose cells went (rows or columns removed, a count cut past its base) is
    // no longer counted; one whose cells came back (an undo) is counted again.
    for (auto it = m_blockIds.begin(); it != m_blockIds.end();) {
        if (std::find(held.begin(), held.end(), *it) == held.end()) {
            it = m_blockIds.erase(it);
            --m_mergeCount;
        } else {
            ++it;
        }
    }
    for (int id : held)
        if (m_blockIds.insert(id).second)
            ++m_mergeCount;
}

void TBaseGrid::BlockFreed(int blockId)
{
    if (m_blockIds.erase(blockId) > 0)
        --m_mergeCount;
}

void TBaseGrid::repairBlock(std::vector<TBlockCell>& block, const std::vector<std::pair<int, int>>& taken)
{
    // Which rows are hidden and where the shown ones stand, as the change left them: the repair
    // moves no row.
    const GridGeometry geo = Geometry();
    auto split = [&] {
        m_blockIds.erase(block.front().props->BlockId);
        for (const TBlockCell& k : block) {
            k.props->IsBaseCell = true;
            k.props->CellSpanX = -1;
            k.props->CellSpanY = -1;
            k.props->BlockId = 0;
        }
        --m_mergeCount;
        invalidate();
    };
    const TBlockCell* base = nullptr;
    for (const TBlockCell& k : block) {
        if (!k.props->IsBaseCell)
            continue;
        if (base)
            return split();
        base = &k;
    }
    if (!base)
        return split();
    const TCellProperties* b = base->props;
    bool intact = int(block.size()) == (std::max(0, b->CellSpanX) + 1) * (std::max(0, b->CellSpanY) + 1);
    for (const TBlockCell& k : block)
        intact = intact && (k.props == b || (k.col - k.props->CellSpanX == base->col && k.realRow - k.props->CellSpanY == base->realRow
                                            && k.props->CellSpanX <= b->CellSpanX && k.props->CellSpanY <= b->CellSpanY));
    if (intact)
        return;

    // The block is what its cells cover now: whole rows and columns of it, with the base at the
    // top left.
    std::vector<int> rows, cols;
    for (const TBlockCell& k : block) {
        rows.push_back(k.realRow);
        cols.push_back(k.col);
    }
    for (std::vector<int>* v : {&rows, &cols}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // A single cell left is no block.
    if (block.size() != rows.size() * cols.size() || base->col != cols.front() || base->realRow != rows.front()
        || block.size() == 1)
        return split();
    // Rows and columns that came in between join it when they are empty (rows or columns
    // inserted there); rows or columns with anything of their own split it.
    auto isIn = [](const std::vector<int>& v, int x) { return std::binary_search(v.begin(), v.end(), x); };
    std::vector<QPoint> joining; // store column, shown row
    for (int r = rows.front(); r <= rows.back(); ++r)
        for (int c = cols.front(); c <= cols.back(); ++c) {
            if (isIn(rows, r) && isIn(cols, c))
                continue;
            if (geo.isHidden(RealRow(r)) || std::binary_search(taken.begin(), taken.end(), std::make_pair(r, c)))
                return split();
            const int shown = geo.shown(RealRow(r)).value();
            const TCellProperties* q = HasCellProperties(c, shown) ? GetGridObject(c, shown) : nullptr;
            if (!cells(c, shown).isEmpty() || (q && (q->IsMerged() || q->CellObject || q->GraphicObject || q->Control)))
                return split();
            joining.emplace_back(c, shown);
        }
    const int id = b->BlockId;
    const int c0 = cols.front(), r0 = rows.front();
    auto place = [&](TCellProperties* q, int c, int realRow) {
        q->BlockId = id;
        if (c == c0 && realRow == r0) {
            q->IsBaseCell = true;
            q->CellSpanX = cols.back() - c0;
            q->CellSpanY = rows.back() - r0;
        } else {
            q->IsBaseCell = false;
            q->CellSpanX = c - c0;
            q->CellSpanY = realRow - r0;
        }
    };
    for (const TBlockCell& k : block)
        place(k.props, k.col, k.realRow);
    for (const QPoint& at : joining)
        place(GetCellProperties(at.x(), at.y()), at.x(), geo.real(ShownRow(at.y())).value());
    invalidate();
}

// --- geometry ---------------------------------------------------------------------------------

int TBaseGrid::FixedColsWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols(); ++c)
        w += colWidths(c);
    return w;
}

int TBaseGrid::FixedRowsHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows(); ++r)
        h += rowHeights(r);
    return h;
}

Rect TBaseGrid::CalcCellRect(int col, int row) const
{
    // Measured from the first scrollable cell in view, so the cost is the distance from the
    // view, not the index.
    auto axis = [](int index, int fixed, int first, int fixedExtent, auto extentOf) {
        int pos = 0;
        if (index < fixed) {
            for (int i = 0; i < index; ++i)
                pos += extentOf(i);
            return pos;
        }
        pos = fixedExtent;
        if (index >= first) {
            for (int i = first; i < index; ++i)
                pos += extentOf(i);
        } else {
            for (int i = index; i < first; ++i)
                pos -= extentOf(i);
        }
        return pos;
    };
    const int x = axis(col, fixedCols(), leftCol(), FixedColsWidth(), [this](int i) { return colWidths(i); });
    const int y = axis(row, fixedRows(), topRow(), FixedRowsHeight(), [this](int i) { return rowHeights(i); });
    return mirrored(Rect{x, y, x + colWidths(col), y + rowHeights(row)});
}

bool TBaseGrid::ShownBlock(int rc, int row, TGridRect& shown) const
{
    if (!HasCellProperties(rc, row))
        return false;
    TCellProperties* p = GetGridObject(rc, row);
    TBlockBase b;
    if (locateBase(rc, row, b))
        b = TBlockBase{rc, row, RealRowIndex(row), p->IsBaseCell ? p : nullptr};
    if (!b.props || !b.props->IsMerged())
        return false;
    // The block's shown columns and rows, whichever of them are hidden.
    const QPoint span = CellSpan(rc, row);
    shown.Left = blockShownCol(b.col);
    shown.Right = std::max(shown.Left, blockLastShownCol(b.col + span.x()));
    shown.Top = blockShownRow(b.realRow);
    shown.Bottom = std::max(shown.Top, blockLastShownRow(b.realRow, span.y()));
    return true;
}

Rect TBaseGrid::CellRect(int col, int row) const
{
    const int rc = RealColIndex(col);
    if (HasCellProperties(rc, row)) {
        const TCellProperties* p = GetGridObject(rc, row);
        if (TGridRect shown; ShownBlock(rc, row, shown)) {
            // Counted from the left: a hidden corner column still gives the block an edge.
            Rect r1 = mirrored(CalcCellRect(shown.Left, shown.Top));
            if (r1.width() == 0)
                r1.right += 1;
            Rect r2 = mirrored(CalcCellRect(shown.Right, shown.Bottom));
            if (r2.width() == 0)
                r2 = r2.offset(-1, 0);
            return mirrored(Rect{std::min(r1.left, r2.left), std::min(r1.top, r2.top), std::max(r1.right, r2.right),
                                 std::max(r1.bottom, r2.bottom)});
        }
        if (p->Control)
            return CalcCellRect(col, row);
    }
    // The whole cell, also where the client area cuts it off (at its left, right to left).
    Rect r = cellRect(col, row);
    if (r == Rect{})
        return r;
    if (rightToLeft())
        r.left = r.right - colWidths(col);
    else
        r.right = r.left + colWidths(col);
    r.bottom = r.top + rowHeights(row);
    return r;
}

QPoint TBaseGrid::CellSize(int col, int row) const
{
    Rect r;
    if (HasCellProperties(RealColIndex(col), row) && GetGridObject(RealColIndex(col), row)->IsMerged())
        r = CellRect(col, row);
    else
        r = CalcCellRect(col, row);
    return QPoint(r.width(), r.height());
}

void TBaseGrid::repaintCellOf(const TCellProperties& props)
{
    if (m_destroying || !viewport()->isVisible())
        return;
    const int c = props.OwnerCol, r = props.OwnerRow;
    if (HasCellProperties(c, r) && GetGridObject(c, r) == &props) {
        RepaintCell(DisplColIndex(c), r);
        return;
    }
    // Rows or columns moved (or were hidden) since the object was made for its cell: where the
    // cell stands now is not kept, so the whole view shows the change.
    viewport()->update();
}

void TBaseGrid::RepaintCell(int col, int row)
{
    // A viewport that paints nothing now (hidden, or its updates held) takes no rectangle: the
    // cell's place is worked out only for a repaint that will happen.
    if (m_destroying || !viewport()->isVisible() || !viewport()->updatesEnabled())
        return;
    const Rect r = CellRect(col, row);
    if (!r.isEmpty())
        viewport()->update(r.toQRect());
}

// --- settings -----------------------------------------------------------------------------------

void TBaseGrid::SetActiveRowShow(bool on)
{
    if (on == m_activeRowShow)
        return;
    m_activeRowShow = on;
    invalidate();
}

void TBaseGrid::SetActiveRowColor(Color c)
{
    if (c == m_activeRowColor)
        return;
    m_activeRowColor = c;
    invalidate();
}

void TBaseGrid::SetActiveRowColorTo(Color c)
{
    if (c == m_activeRowColorTo)
        return;
    m_activeRowColorTo = c;
    invalidate();
}

void TBaseGrid::SetActiveRowMirrorColor(Color c)
{
    if (c == m_activeRowMirrorColor)
        return;
    m_activeRowMirrorColor = c;
    invalidate();
}

void TBaseGrid::SetActiveRowMirrorColorTo(Color c)
{
    if (c == m_activeRowMirrorColorTo)
        return;
    m_activeRowMirrorColorTo = c;
    invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    setDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int w)
{
    m_gridLineWidth = w;
    setGridLineWidth(0);
    invalidate();
}

void TBaseGrid::SetGridLineColor(Color c)
{
    m_gridLineColor = c;
    invalidate();
}

void TBaseGrid::SetGridFixedLineColor(Color c)
{
    m_gridFixedLineColor = c;
    invalidate();
}

void TBaseGrid::SetSelectionStyle(TGridSelectionStyle s)
{
    if (s == m_selectionStyle)
        return;
    m_selectionStyle = s;
    invalidate();
}

void TBaseGrid::SetFontColor(Color c)
{
    m_fontColor = c;
    invalidate();
}

void TBaseGrid::SetUndoRedo(TExtGridUndoRedo* u)
{
    m_undoRedo = u;
    if (u)
        u->SetGrid(this);
}

// --- structure changes ----------------------------------------------------------------------------

TBaseGrid::TStructureScope::TStructureScope(TBaseGrid& grid, TStructureKind kind, TStructureAxis axis) : m_grid(grid)
{
    const TStructureChange change{kind, axis};
    // A geometry made before the change no longer holds, nor one made while it runs.
    m_grid.StructureChanged();
    const bool outermost = m_grid.m_structureDepth++ == 0;
    if (outermost) {
        m_grid.m_structureChange = change;
        m_grid.m_structureMoves = false;
    }
    m_grid.m_structureMoves = m_grid.m_structureMoves || change.MovesCells();
    if (!outermost || m_grid.Destroying())
        return;
    try {
        m_grid.structureAboutToChange(change);
        for (TStructureListener* l : std::vector<TStructureListener*>(m_grid.m_structureListeners))
            l->StructureAboutToChange(&m_grid, change);
    } catch (...) {
        --m_grid.m_structureDepth;
        throw;
    }
}

TBaseGrid::TStructureScope::~TStructureScope()
{
    m_grid.StructureChanged();
    if (--m_grid.m_structureDepth > 0 || m_grid.Destroying())
        return;
    const TStructureChange change = m_grid.m_structureChange;
    m_grid.structureChanged(change);
    for (TStructureListener* l : std::vector<TStructureListener*>(m_grid.m_structureListeners))
        l->StructureChanged(&m_grid, change);
}

void TBaseGrid::AddStructureListener(TStructureListener* listener)
{
    if (listener && std::find(m_structureListeners.begin(), m_structureListeners.end(), listener) == m_structureListeners.end())
        m_structureListeners.push_back(listener);
}

void TBaseGrid::RemoveStructureListener(TStructureListener* listener)
{
    m_structureListeners.erase(std::remove(m_structureListeners.begin(), m_structureListeners.end(), listener),
                               m_structureListeners.end());
}

bool TBaseGrid::CellsFollowHeard() const
{
    const TExtGridUndoRedo* undo = m_undoRedo.data();
    return !m_structureListeners.empty() || (undo && undo->Grid() == this && undo->HasChanges());
}

void TBaseGrid::AnnounceCellsFollow(const TCellsFollow& moved)
{
    if (Destroying())
        return;
    cellsFollow(moved);
    if (TExtGridUndoRedo* undo = m_undoRedo.data(); undo && undo->Grid() == this)
        undo->CellsFollow(this, moved);
    for (TStructureListener* l : std::vector<TStructureListener*>(m_structureListeners))
        l->CellsFollow(this, moved);
}

void TBaseGrid::structureAboutToChange(const TStructureChange&)
{
    // The cell the cursor came into a block on may be elsewhere, or gone, afterwards.
    m_blockEntry = {};
}

void TBaseGrid::cellsFollow(const TCellsFollow&) {}

void TBaseGrid::structureChanged(const TStructureChange&)
{
    // Merged blocks are fitted to the places their cells went to, once, after everything moved.
    if (m_structureMoves)
        RepairBlocks();
}

// --- hooks ------------------------------------------------------------------------------------

bool TBaseGrid::IsFixed(int, int) const { return false; }
int TBaseGrid::GetNodeIndent(int) const { return 0; }
bool TBaseGrid::HasNodes() const { return false; }
void TBaseGrid::LastRowChanged() {}

void TBaseGrid::GetDisplText(int col, int row, QString& value) const
{
    if (OnGetDisplText)
        OnGetDisplText(const_cast<TBaseGrid*>(this), col, row, value);
}

void TBaseGrid::GetDisplWideText(int col, int row, QString& value) const
{
    if (OnGetDisplWideText)
        OnGetDisplWideText(const_cast<TBaseGrid*>(this), col, row, value);
}

void TBaseGrid::GetCellFormat(int, int, TCellFormat& format)
{
    format.font = GridFont();
    format.brush = platform::Brush{color(), platform::BrushStyle::Solid};
    format.colorTo = platform::clNone;
    format.mirrorColor = platform::clNone;
    format.mirrorColorTo = platform::clNone;
    format.alignment = Alignment::taLeftJustify;
    format.vAlignment = vtaTop;
    format.wordWrap = m_wordWrap;
    format.gradient = GradientVertical;
}

void TBaseGrid::CellTextChanged(int, int) {}
bool TBaseGrid::HasCellBorderEvent() const { return false; }
bool TBaseGrid::UseVCLStyles() const { return false; }
void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TCellFormat&) {}
int TBaseGrid::DisplColIndex(int col) const { return col; }
int TBaseGrid::RealColIndex(int col) const { return col; }
int TBaseGrid::RealRowIndex(int row) const { return row; }
int TBaseGrid::DisplRowIndex(int realRow) const { return realRow; }

int TBaseGrid::storeColumnShown(int storeCol) const
{
    const int shown = DisplColIndex(storeCol);
    return RealColIndex(shown) == storeCol ? shown : -1;
}
int TBaseGrid::TotalColCount() const { return colCount(); }

bool TBaseGrid::geometryBlockAt(const void* grid, StoreCell cell, RealCell& base, RealCell& last)
{
    const auto* g = static_cast<const TBaseGrid*>(grid);
    const int rc = cell.col.value(), row = cell.row.value();
    if (!g->HasCellProperties(rc, row))
        return false;
    TCellProperties* p = g->GetGridObject(rc, row);
    TBlockBase b;
    if (g->locateBase(rc, row, b))
        b = TBlockBase{rc, row, g->RealRowIndex(row), p->IsBaseCell ? p : nullptr};
    if (!b.props || !b.props->IsMerged())
        return false;
    const QPoint span = g->CellSpan(rc, row);
    base = RealCell{RealCol(b.col), RealRow(b.realRow)};
    last = RealCell{base.col + span.x(), base.row + span.y()};
    return true;
}

GridShape TBaseGrid::BaseShape() const
{
    GridShape s;
    s.shownCols = colCount();
    s.shownRows = rowCount();
    s.fixedCols = fixedCols();
    s.fixedRows = fixedRows();
    s.blockAt = &TBaseGrid::geometryBlockAt;
    s.blockContext = this;
    s.liveVersion = &m_structureVersion;
    s.version = m_structureVersion;
    return s;
}

GridGeometry TBaseGrid::Geometry() const { return GridGeometry(BaseShape()); }

// --- navigation over merged blocks ----------------------------------------------------------------

void TBaseGrid::MoveToBaseCell()
{
    int bc = 0, br = 0;
    if (FindBaseCell(RealColIndex(col()), row(), bc, br))
        return;
    int c = blockShownCol(bc);
    // Column 0 of a grid with nodes and no fixed column holds the node glyphs and is never the
    // current column: a block that begins there is current at its cell in column 1.
    if (c == 0 && col() > 0 && fixedCols() == 0 && HasNodes() && !options().testFlag(platform::goRowSelect))
        c = 1;
    if (c != col())
        setCol(c);
    if (br != row())
        setRow(br);
}

bool TBaseGrid::selectCell(int c, int r)
{
    // The cursor leaving the block ends what is remembered of how it came into it. A step onto
    // another of its cells (Home, End or a click there, then put back on the base) keeps it: the
    // cursor never left the block.
    if (m_blockEntry.baseCol >= 0 && (c != m_blockEntry.baseCol || r != m_blockEntry.baseRow)
        && !Geometry().extent(ShownCell{ShownCol(m_blockEntry.baseCol), ShownRow(m_blockEntry.baseRow)})
                .contains(ShownCell{ShownCol(c), ShownRow(r)}))
        m_blockEntry = {};
    if (rightToLeft()) {
        const bool result = TObjStringGrid::selectCell(c, r);
        invalidate();
        return result;
    }
    RepaintCell(col(), row());
    const bool result = TObjStringGrid::selectCell(c, r);
    RepaintCell(c, r);
    return result;
}

void TBaseGrid::keyDown(quint16& key, platform::TShiftState shift)
{
    // F2 on a cell of a merged block other than its base (the program may leave the current
    // cell there) edits the block: the current cell is its base before the editor opens, so that
    // no move to the base afterwards ends the edit and writes the block's text into that cell.
    if (key == platform::VK_F2)
        MoveToBaseCell();
    // The block's first and last shown column (bx, lastX) and row (by, lastY).
    const int rc = RealColIndex(col());
    const TCellProperties* s = nullptr;
    int bx = col(), by = row(), lastX = col(), lastY = row();
    if (HasCellProperties(rc, row())) {
        TBlockBase b;
        if (locateBase(rc, row(), b)) {
            TCellProperties* own = GetGridObject(rc, row());
            b = TBlockBase{rc, row(), RealRowIndex(row()), own->IsBaseCell ? own : nullptr};
        }
        s = b.props;
        if (s) {
            bx = blockShownCol(b.col);
            by = blockShownRow(b.realRow);
            lastX = s->CellSpanX >= 0 ? std::max(bx, blockLastShownCol(b.col + s->CellSpanX)) : bx;
            lastY = s->CellSpanY >= 0 ? std::max(by, blockLastShownRow(b.realRow, s->CellSpanY)) : by;
        }
    }
    // The row (for Right and Left) or column (for Down and Up) the cursor came into this block on,
    // when it is still on the block's base: the step out of the block leaves from there.
    int entryRow = -1, entryCol = -1;
    if (s && col() == m_blockEntry.baseCol && row() == m_blockEntry.baseRow) {
        if (m_blockEntry.row >= by && m_blockEntry.row <= lastY)
            entryRow = m_blockEntry.row;
        if (m_blockEntry.col >= bx && m_blockEntry.col <= lastX)
            entryCol = m_blockEntry.col;
    }
    switch (key) {
    case platform::VK_NEXT:
        // At the bottom the hidden last row is not a place to go: the key ends above it.
        if (visibleRowCount() + topRow() - fixedRows() == rowCount() - 1 && m_hideLastRow && rowCount() > 1) {
            setRow(rowCount() - 2);
            key = 0;
        }
        break;
    case platform::VK_RIGHT:
        if (s && s->CellSpanX >= 0) {
            const int last = lastX;
            if (last >= col() && col() < colCount() - 1 && bx < colCount() - 1 && last < colCount()) {
                setCol(last);
                if (entryRow >= 0 && entryRow != row())
                    setRow(entryRow);
            }
        }
        break;
    case platform::VK_DOWN:
        if (s && s->CellSpanY >= 0) {
            const int last = lastY;
            if (last >= row() && row() < rowCount() - 1 && by < rowCount() - 1) {
                setRow(last);
                if (entryCol >= 0 && entryCol != col())
                    setCol(entryCol);
            }
        }
        break;
    case platform::VK_LEFT:
        // Step to the column just left of the block: the platform's step then lands on it.
        if (s && bx < col() && col() > fixedCols() && bx > 0)
            setCol(bx);
        if (s && entryRow >= 0 && entryRow != row() && bx > fixedCols())
            setRow(entryRow);
        break;
    case platform::VK_UP:
        if (s && by < row() && row() > fixedRows() && by > 0)
            setRow(by);
        if (s && entryCol >= 0 && entryCol != col() && by > fixedRows())
            setCol(entryCol);
        break;
    default:
        break;
    }
    const quint16 arrow = key;
    const int rowBefore = row();
    TObjStringGrid::keyDown(key, shift);
    keepOffHiddenLastRow(rowBefore);
    const int steppedCol = col(), steppedRow = row();
    MoveToBaseCell();
    // An arrow that stepped into a block onto a cell other than its base: the base row (column)
    // is not the line a walk across (down) came in on, the cell it stepped on is.
    if (col() != steppedCol || row() != steppedRow) {
        if ((arrow == platform::VK_RIGHT || arrow == platform::VK_LEFT) && row() != steppedRow)
            m_blockEntry = TBlockEntry{-1, steppedRow, col(), row()};
        else if ((arrow == platform::VK_DOWN || arrow == platform::VK_UP) && col() != steppedCol)
            m_blockEntry = TBlockEntry{steppedCol, -1, col(), row()};
    }
}

void TBaseGrid::keepOffHiddenLastRow(int rowBefore)
{
    // A step (a page, a jump to the end, an arrow, a notch) that ends on the hidden last row
    // ends on the row above it.
    const int last = rowCount() - 1;
    if (m_hideLastRow && row() == last && rowBefore != last && last - 1 >= fixedRows())
        setRow(last - 1);
}

bool TBaseGrid::doMouseWheelDown(platform::TShiftState shift, QPoint mousePos)
{
    const int rowBefore = row();
    const bool result = TObjStringGrid::doMouseWheelDown(shift, mousePos);
    keepOffHiddenLastRow(rowBefore);
    if (row() > topRow() + visibleRowCount() && row() != rowCount() - 1 && m_hideLastRow)
        setTopRow(topRow() + 1);
    MoveToBaseCell();
    return result;
}

bool TBaseGrid::doMouseWheelUp(platform::TShiftState shift, QPoint mousePos)
{
    const bool result = TObjStringGrid::doMouseWheelUp(shift, mousePos);
    MoveToBaseCell();
    return result;
}

void TBaseGrid::topLeftChanged()
{
    TObjStringGrid::topLeftChanged();
    RepaintFixedColMerges();
    RepaintFixedRowMerges();
}

void TBaseGrid::RepaintFixedColMerges()
{
    if (fixedCols() == 0 || !m_hasCellProps)
        return;
    const int last = std::min(rowCount() - 1, topRow() + visibleRowCount());
    for (int r = topRow(); r <= last; ++r)
        for (int c = 0; c < fixedCols(); ++c)
            if (IsMergedCell(RealColIndex(c), r))
                RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedRowMerges()
{
    if (fixedRows() == 0 || !m_hasCellProps)
        return;
    const int last = std::min(colCount() - 1, leftCol() + visibleColCount());
    for (int c = leftCol(); c <= last; ++c)
        for (int r = 0; r < fixedRows(); ++r)
            if (IsMergedCell(RealColIndex(c), r))
                RepaintCell(c, r);
}

} // namespace controls::grid
