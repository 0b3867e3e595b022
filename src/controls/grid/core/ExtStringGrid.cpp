// The string grid as a whole: what it owns and its defaults, loading, copying from another
// grid, bounds and repaints, the counts and the current cell, looks and appearance setters,
// change notification and the unit's one-time set-up.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/core/EditorsStyleEvent.h"
#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/style/ExtStyle.h"
#include "platform/core/Messages.h"
#include "platform/draw/Theme.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#include <cmath>

namespace controls::grid {

using platform::Alignment;

QString TGridItem::Text(int col) const { return Cells && col >= 0 ? Cells->text(col) : QString(); }

TCellProperties* TGridItem::Object(int col) const
{
    return Cells && col >= 0 ? static_cast<TCellProperties*>(Cells->object(col)) : nullptr;
}

QStringList TGridItem::Texts(int count) const
{
    QStringList out;
    out.reserve(count);
    for (int c = 0; c < count; ++c)
        out << Text(c);
    return out;
}

// --- construction -------------------------------------------------------------------------------

TExtStringGrid::TExtStringGrid(QWidget* parent) : TBaseGrid(parent), ControlLook(this), SyncGrid(this)
{
    GridInit();
    m_fixedFont.setFamily(QStringLiteral("Tahoma"));
    m_fixedFont.setBold(true);
    m_activeCellFont.setBold(true);
    m_vekko[0] = 0xFFFFFF;
    m_vekko[1] = platform::colorToRgb(platform::clBtnFace);
    m_vekko[2] = platform::clNone;
    m_vekko[3] = platform::clNone;
    m_isWinXP = IsWinXPOrLater();
    m_borderColor = m_isWinXP ? 0xB99D7F : 0x808080;
    m_scrollWidth = qApp ? qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
    m_style = tsWindowsXP;
    m_rowGraphic.CellType = ctRowCheckBox;

    setRowCount(10);
    resize(400, 250);
    TBaseGrid::SetNormalRowCount(10);
    m_maxRowCount = 10;
    m_maxColCount = colCount();
    setDefaultRowHeight(22);
    m_fixedRowHeight = defaultRowHeight();
    // The fixed rows and columns a grid made in code starts with are the ones it asked for: a
    // header that had to go while the grid was too short comes back when it grows.
    m_fixedRowsMin = fixedRows();
    m_fixedColsMin = fixedCols();
    wireSettings();

    m_ownerForm = FindParentForm(this);
    if (m_ownerForm) {
        m_ownerSize = m_ownerForm->size();
        m_ownerForm->installEventFilter(this);
    }
}

QWidget* TExtStringGrid::FindParentForm(QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->isWindow())
            return w;
    return nullptr;
}

TExtStringGrid::~TExtStringGrid()
{
    SetDestroying();
    delete m_footerPanel;
    if (m_ownerForm)
        m_ownerForm->removeEventFilter(this);
    // Hidden rows give their properties back to nobody: they go with the grid.
    dropHiddenRows();
    GridFinalize();
}

void TExtStringGrid::wireSettings()
{
    SortSettings.SetGrid(this);
    Filter.SetGrid(this);
    auto repaint = [this](platform::TObject*) { invalidate(); };
    ProgressAppearance.OnChange = repaint;
    FilterDropDown.OnChange = repaint;
    Bands.OnChange = repaint;
    BackGround.OnChange = repaint;
    ControlLook.OnChange = repaint;
    CellNode.OnChange = repaint;
    ShowModified.OnChange = [this](platform::TObject*) {
        if (!Destroying())
            invalidateCol(0);
    };
    MouseActions.OnInvalidate = repaint;
    MouseActions.OnIsDesigning = [](TMouseActions*, bool& designing) { designing = false; };
    ColumnSize.OnStretchChange = [this](platform::TObject*) {
        // A grid not yet placed in a window has no width of its own to share out.
        if (ColumnSize.Stretch() && parentWidget())
            StretchColumn(ColumnSize.StretchColumn);
    };
    m_mergedColumns.OnChange = [this](TIntList*, int, int) {
        SplitAllColumnCells();
        RemergeColumnCells();
    };
    m_columnHeaders.OnChange = [this](platform::TObject*) {
        ColumnHeadersChanged();
        ShowColumnHeaders();
    };
    m_rowHeaders.OnChange = [this](platform::TObject*) { ShowRowHeaders(); };
}

void TExtStringGrid::showEvent(QShowEvent* e)
{
    TBaseGrid::showEvent(e);
    if (!m_windowCreated) {
        m_windowCreated = true;
        CreateWnd();
    }
}

void TExtStringGrid::CreateWnd()
{
    if (Destroying() || !parentWidget())
        return;
    setWindowTimer(111, 500);
    m_isWinXP = IsWinXPOrLater() && platform::IsThemeActive();
    UpdateScrollBarsAlways(false);
    LayoutCellControls();
}

void TExtStringGrid::Loaded()
{
    ShowColumnHeaders();
    ShowRowHeaders();
    if (m_look == glVekko) {
        m_look = glCustom;
        SetLook(glVekko);
    }
    SetLoading(false);
    if (m_autoSize)
        AutoSizeColumns(false, 4);
    m_fixedRowsMin = FixedRows();
    m_fixedColsMin = FixedCols();
    MinRowHeight = DefaultRowHeight();
    MinColWidth = 10;
    m_maxRowCount = RowCount();
    m_loaded = true;
    if (options().testFlag(platform::goAlwaysShowEditor)) {
        Navigation.AlwaysEdit = true;
        setOptions(options() & ~platform::TGridOptions(platform::goAlwaysShowEditor));
    }
    if (!m_isWinXP && ControlLook.ControlStyle() == csTheme)
        ControlLook.SetControlStyle(csClassic);
    SearchFooter.AutoThemeAdapt = m_autoThemeAdapt;
    UpdateScrollBarsAlways(false);
    InitOrigColSizes();
    SetColumnOrder();
    ApplyVCLStyle();
}

void TExtStringGrid::InitOrigColSizes()
{
    // By real column, so that columns hidden or shown later keep their own proportions.
    m_origColSizes.Clear();
    for (int c = 0; c < TotalColCount(); ++c) {
        int w = defaultColWidth();
        if (!IsHiddenColumn(c))
            w = colWidths(DisplColIndex(c));
        else if (c < int(m_allColWidths.size()))
            w = m_allColWidths[size_t(c)];
        m_origColSizes.Insert(c, w);
    }
    m_oldSize = width();
}

bool TExtStringGrid::SynchColWidthsWithGrid()
{
    if (!ColumnSize.SynchWithGrid || m_oldSize <= 0)
        return false;
    // The grid's outer width against its outer width at load time: with a single border that
    // is the client width plus the border, without one the client width.
    const double factor = double(width()) / double(m_oldSize);
    const int first = ColumnSize.SynchNormalCellsOnly ? FixedCols() : 0;
    const int last = ColumnSize.SynchNormalCellsOnly ? FirstFixedRightCol() - 1 : ColCount() - 1;
    for (int c = first; c <= last; ++c)
        if (const int real = RealColIndex(c); real < m_origColSizes.Count())
            setColWidths(c, int(std::nearbyint(m_origColSizes[real] * factor)));
    // A hidden column comes back in the same proportion; one in a frame keeps its width as the
    // frame's shown columns do.
    const GridGeometry geo = Geometry();
    for (const int real : m_hiddenCols) {
        const bool inRange = !ColumnSize.SynchNormalCellsOnly || geo.zone(grid::RealCol(real)) == GridZone::Data;
        if (inRange && real < m_origColSizes.Count() && real < int(m_allColWidths.size()))
            m_allColWidths[size_t(real)] = int(std::nearbyint(m_origColSizes[real] * factor));
    }
    return true;
}

void TExtStringGrid::Assign(platform::TPersistent*) {}

void TExtStringGrid::Assign(TExtStringGrid* s)
{
    if (!s || s == this)
        return;
    setFont(s->font());
    SetFontColor(s->FontColor());
    m_activeCellColor = s->m_activeCellColor;
    m_activeCellColorTo = s->m_activeCellColorTo;
    m_activeCellFont = s->m_activeCellFont;
    m_activeCellFontColor = s->m_activeCellFontColor;
    m_activeCellShow = s->m_activeCellShow;
    SetActiveRowShow(s->ActiveRowShow());
    FilterDropDown.Assign(&s->FilterDropDown);
    AnchorHint = s->AnchorHint;
    AutoNumAlign = s->AutoNumAlign;
    m_autoSize = s->m_autoSize;
    m_autoThemeAdapt = s->m_autoThemeAdapt;
    AutoFilterUpdate = s->AutoFilterUpdate;
    MouseActions.Assign(&s->MouseActions);
    Navigation.Assign(&s->Navigation);
    Grouping.Assign(&s->Grouping);
    SearchFooter.Assign(&s->SearchFooter);
    PrintSettings.Assign(&s->PrintSettings);
    Filter.Assign(&s->Filter);
    HTMLSettings.Assign(&s->HTMLSettings);
    Bands.Assign(&s->Bands);
    CellNode.Assign(&s->CellNode);
    SortSettings.Assign(&s->SortSettings);
    DragScrollOptions.Assign(&s->DragScrollOptions);
    DragDropSettings.Assign(&s->DragDropSettings);
    ProgressAppearance.Assign(&s->ProgressAppearance);
    {
        // The stretch waits until the copied columns and their widths are in: the column it
        // names may be one this grid does not have yet.
        const platform::TNotifyEvent stretch = std::exchange(ColumnSize.OnStretchChange, nullptr);
        ColumnSize.Assign(&s->ColumnSize);
        ColumnSize.OnStretchChange = stretch;
    }
    SyncGrid.Assign(&s->SyncGrid);
    FocusHelper.Assign(&s->FocusHelper);
    m_fixedRowAlways = s->m_fixedRowAlways;
    // The cells are copied by real column: the copy takes every column, shown or hidden, and
    // hides the ones the source hides, so each text stands under the header it stood under and
    // no column is cut off.
    UnHideColumnsAll();
    // Rows the copy had hidden are its own: they go with its other rows.
    UnHideRowsAll();
    m_filterLevel = 0;
    SetColCount(s->TotalColCount());
    SetRowCount(s->RowCount());
    SetFixedRows(s->fixedRows());
    SetFixedCols(s->fixedCols());
    setDefaultColWidth(s->defaultColWidth());
    SetDefaultRowHeight(s->DefaultRowHeight());
    m_fixedRowHeight = s->m_fixedRowHeight;
    InvalidEntryTitle = s->InvalidEntryTitle;
    InvalidEntryIcon = s->InvalidEntryIcon;
    InvalidEntryText = s->InvalidEntryText;
    setOptions(s->options());
    for (int c = 0; c < s->TotalColCount(); ++c) {
        const bool hidden = s->IsHiddenColumn(c);
        if (!hidden)
            setColWidths(c, s->colWidths(s->DisplColIndex(c)));
        else if (c < int(s->m_allColWidths.size()))
            setColWidths(c, s->m_allColWidths[size_t(c)]);
    }
    for (auto it = s->m_hiddenCols.rbegin(); it != s->m_hiddenCols.rend(); ++it)
        HideColumn(*it);
    m_columnHeaders.Assign(&s->m_columnHeaders);
    for (int r = 0; r < s->RowCount(); ++r)
        setRowHeights(r, s->rowHeights(r));
    // Through the setters: the copy's bars follow the settings at once.
    SetScrollProportional(s->m_scrollProportional);
    ScrollSynch = s->ScrollSynch;
    ScrollHints = s->ScrollHints;
    SetScrollBarAlways(s->m_scrollBarAlways);
    SetScrollBars(s->ScrollBars());
    m_scrollColor = s->m_scrollColor;
    SetScrollType(s->ScrollType());
    SetScrollWidth(s->ScrollWidth());
    AssignCells(s);
    assignHiddenRows(s);
    if (ColumnSize.Stretch() && parentWidget())
        stretchSetColumn();
}

void TExtStringGrid::assignHiddenRows(TExtStringGrid* s)
{
    // The source's hidden rows stay hidden in the copy, at the same real indexes, with their
    // texts, properties, heights and filter levels: shown again (or the filter taken off) they
    // come back where they stood in the source.
    if (s->m_hidden.Idx.empty())
        return;
    const TStructureScope structure(*this, TStructureKind::Hide);
    THiddenRows copy;
    copy.Idx = s->m_hidden.Idx;
    copy.Heights = s->m_hidden.Heights;
    copy.Levels = s->m_hidden.Levels;
    copy.Cells.reserve(s->m_hidden.Cells.size());
    for (size_t i = 0; i < s->m_hidden.Cells.size(); ++i) {
        const platform::GridRow* from = s->m_hidden.Cells[i].get();
        if (!from) {
            copy.Cells.emplace_back();
            continue;
        }
        auto row = std::make_unique<platform::GridRow>();
        for (const auto& t : from->texts())
            row->setText(t.col, t.text);
        for (const auto& o : from->objects())
            if (o.object)
                row->setObject(o.col, copyCellProperties(static_cast<const TCellProperties*>(o.object), o.col,
                                                         copy.Idx[i]));
        copy.Cells.push_back(std::move(row));
    }
    dropHiddenRows();
    m_hidden = std::move(copy);
    m_filterLevel = s->m_filterLevel;
    invalidate();
}

TCellProperties* TExtStringGrid::copyCellProperties(const TCellProperties* sp, int c, int r)
{
    auto* p = new TCellProperties(this, c, r);
    p->Assign(sp);
    p->BlockId = 0; // named as this grid's
    p->SetBrushColorTo(sp->BrushColorTo());
    p->GradientDirection = sp->GradientDirection;
    if (const auto* g = dynamic_cast<const TCellGraphic*>(sp->GraphicObject)) {
        auto* copy = new TCellGraphic;
        copy->Assign(g);
        copy->CellCreated = false; // the objects stay with the source
        p->GraphicObject = copy;
        if (c == 0 && g->CellType == ctNode)
            ++m_numNodes;
    }
    return p;
}

void TExtStringGrid::AssignCells(TExtStringGrid* s)
{
    if (!s || s == this)
        return;
    const int cols = s->TotalColCount();
    const int rows = s->RowCount();
    ClearRect(0, 0, std::max(TotalColCount(), cols) - 1, std::max(RowCount(), rows) - 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            SetGridCell(c, r, s->GetGridCell(c, r));
            const TCellProperties* sp = s->GetGridObject(c, r);
            if (!sp)
                continue;
            SetCellProperties(c, r, copyCellProperties(sp, c, r)); // blocks named below
        }
    }
    NameBlocks();
    invalidate();
}

void TExtStringGrid::invalidate()
{
    if (m_editChange) {
        m_editChange = false;
        return;
    }
    TBaseGrid::invalidate();
    // The footer strip stands beside the rows' area, not in it.
    if (!IsLoading() && FloatingFooter.Visible)
        UpdateFooter();
}

int TExtStringGrid::integralHeight(int height) const
{
    if (!m_integralHeight || defaultRowHeight() <= 0)
        return height;
    const platform::TGridDrawInfo info = calcDrawInfo();
    const bool allColumnsFit = info.Horz.LastFullVisibleCell >= ColCount() - 1;
    const int h = allColumnsFit ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int b = borderStyle() == platform::TBorderStyle::bsSingle ? 2 : 0;
    const int rest = (height - h - b) % defaultRowHeight();
    return height + b - (rest < 0 ? rest + defaultRowHeight() : rest);
}

void TExtStringGrid::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, integralHeight(height));
}

void TExtStringGrid::resized()
{
    // A layout or a parent sizes the grid through its geometry, not through SetBounds: the height
    // is fitted here too. A widget that resizes itself within its own resize event is not told
    // of it (its viewport keeps the old size), so the fit follows right after this event, and
    // what a resize does waits for the fitted height.
    if (integralHeight(height()) != height()) {
        if (!m_heightFitPending) {
            m_heightFitPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_heightFitPending = false;
                    const int fitted = integralHeight(height());
                    if (fitted != height())
                        resize(width(), fitted);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    TBaseGrid::resized();
    if (OnResize)
        OnResize(this);
    if ((BackGround.Display() == bdGradientHorz || BackGround.Display() == bdGradientVert) &&
        BackGround.ColorTo() != platform::clNone)
        invalidate();
    UpdateScrollBarsAlways(false);
    // Rows and columns come into or leave the view: their controls follow.
    LayoutCellControls();
}

bool TExtStringGrid::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_ownerForm.data() && e->type() == QEvent::Resize && !Destroying())
        ownerResized(static_cast<QResizeEvent*>(e)->oldSize().isValid());
    return TBaseGrid::eventFilter(watched, e);
}

void TExtStringGrid::ownerResized(bool formWasShown)
{
    QWidget* form = m_ownerForm.data();
    if (!form)
        return;
    // The grid follows only the changes made while SizeWithForm is on. A form built in code is
    // usually sized after its grid was made: the size a hidden form appears with (its resize
    // event carries no old size) is the one the grid was laid out for, not a change to follow.
    if (!SizeWithForm || !formWasShown) {
        m_ownerSize = form->size();
    } else {
        const int w = form->width() + width() - m_ownerSize.width();
        const int h = form->height() + height() - m_ownerSize.height();
        if (w > 0 && h > 0) {
            resize(w, h);
            m_ownerSize = form->size();
        }
    }
    if (ColumnSize.Stretch())
        stretchSetColumn();
}

void TExtStringGrid::stretchSetColumn()
{
    // A stretch column the grid no longer shows (columns hidden or removed under it) is not
    // stretched: the hide or removal that made the grid narrower must not fail halfway. Asked
    // for by the program, StretchColumn still refuses it.
    if (ColumnSize.StretchColumn < colCount())
        StretchColumn(ColumnSize.StretchColumn);
}

// --- counts and the current cell ---------------------------------------------------------------------

namespace {

// Takes the cells of the row from store column fromCol on out of their merged blocks; true when
// one was in a block. The store keeps the cells a lower count cuts off: a column or row that a
// higher count brings back comes back a cell of its own, not a piece of a block.
bool leaveBlocks(const platform::GridRow& cells, int fromCol)
{
    bool left = false;
    for (const auto& o : cells.objects()) {
        auto* p = static_cast<TCellProperties*>(o.object);
        if (o.col < fromCol || !p || !p->IsMerged())
            continue;
        p->IsBaseCell = true;
        p->CellSpanX = -1;
        p->CellSpanY = -1;
        p->BlockId = 0;
        left = true;
    }
    return left;
}

// Takes the cells from store column fromCol on (of the shown rows and the hidden ones) and the
// shown rows from fromRow on out of their blocks; true when one was in a block.
bool leaveBlocksPast(const platform::GridCellStore& store, const std::vector<platform::GridRowPtr>& hidden, int fromCol,
                     int fromRow)
{
    bool left = false;
    store.forEachRow(0, INT_MAX, [&](int row, const platform::GridRow& cells) {
        left = leaveBlocks(cells, row >= fromRow ? 0 : fromCol) || left;
        return true;
    });
    for (const platform::GridRowPtr& cells : hidden)
        if (cells)
            left = leaveBlocks(*cells, fromCol) || left;
    return left;
}

// A changed frame puts the cursor on the first cell after it: in a grid with nodes and no fixed
// column that is column 0, which holds the node glyphs and is never current. The cursor goes to
// column 1 instead, as it does wherever else it would land there.
void keepCursorOffNodeColumn(TExtStringGrid& g)
{
    if (g.col() == 0 && g.fixedCols() == 0 && g.colCount() > 1 && g.HasNodes()
        && !g.options().testFlag(platform::goRowSelect))
        g.setCol(1);
}

} // namespace

bool TExtStringGrid::HeaderRowsCut() const
{
    return m_headerRowsCut && fixedRows() < m_fixedRowsMin && !m_footerRowFloating;
}

int TExtStringGrid::HeaderBackRowCount() const
{
    if (!HeaderRowsCut())
        return rowCount();
    // The footer rows the cut took come back where it kept them, after the header rows.
    int end = m_fixedRowsMin;
    cellStore().forEachRow(rowCount(), m_fixedRowsMin + std::max(0, m_fixedFooters),
                           [&end](int r, const platform::GridRow&) {
                               end = std::max(end, r + 1);
                               return true;
                           });
    return end;
}

void TExtStringGrid::SetRowCount(int n)
{
    int old = rowCount();
    const int before = old;
    // Rows cut off or added: whatever holds a cell lets go of it first.
    std::optional<TStructureScope> structure;
    if (std::max(1, n) != old)
        structure.emplace(*this, TStructureKind::Count);
    if (old == fixedRows() && m_fixedRowAlways && m_selHidden)
        UnHideSelection();
    // The footer rows are the last rows: a lower count drops the last data rows, before them, and
    // the footer rows move up with their texts. Only when no data row is left does the cut go on
    // into the footer rows, from the last one, the fixed rows staying first.
    if (n < old && m_fixedFooters > 0 && !FloatingFooter.Visible && !HeaderRowsCut()) {
        const int firstFooter = std::max(fixedRows(), FirstFooterRow());
        const int drop = std::min(old - std::max(1, n), firstFooter - fixedRows());
        if (drop > 0) {
            TExtStringGrid::RemoveRows(firstFooter - drop, drop);
            old = rowCount();
        }
    }
    // The footer rows a higher count moves down: the shown ones, and the first one's real row.
    int shownFooters = 0, firstFooterReal = 0, footersEnd = old;
    // The rows a lower count kept past the last row come back in their places: footersEnd is one
    // past the last of them that the new count brings back.
    if (n > old) {
        cellStore().forEachRow(old, n, [&footersEnd](int r, const platform::GridRow&) {
            footersEnd = r + 1;
            return true;
        });
        // A hidden row a cut kept past the last row holds its place among the rows kept there:
        // the rows before it come back with it.
        if (HeaderRowsCut())
            for (size_t i = 0; i < m_hidden.Idx.size(); ++i) {
                const int place = m_hidden.Idx[i] - int(i);
                if (place > footersEnd && place <= n)
                    footersEnd = place;
            }
    }
    // A grid whose header rows a lower count cut holds header rows only and takes them back with
    // the rows (sizeChanged): none of its rows is a footer row. The rows that come back past the
    // header rows are the footer rows the lower count cut off before them: they stay last, the
    // new rows going in before them.
    const bool headerBack = n > old && !IsLoading() && HeaderRowsCut();
    // The footer rows are the last FixedFooters of the rows after the header, by real index: the
    // rows shown, those coming back and the hidden ones. A hidden row among them stays a footer
    // row, after the new rows; one before them stays a data row, before the new rows.
    const auto footersAfter = [&](int header) {
        std::vector<std::pair<int, bool>> rows; // real row, shown
        const int lastHeader = header > 0 ? RealRowIndex(header - 1) : -1;
        for (int r = header; r < footersEnd; ++r)
            rows.emplace_back(RealRowIndex(r), true);
        for (const int h : m_hidden.Idx)
            if (h > lastHeader)
                rows.emplace_back(h, false);
        std::sort(rows.begin(), rows.end());
        const size_t first = rows.size() - std::min(rows.size(), size_t(m_fixedFooters));
        firstFooterReal = first < rows.size() ? rows[first].first : INT_MAX;
        shownFooters = 0;
        if (footersEnd < n)
            for (size_t i = first; i < rows.size(); ++i)
                shownFooters += rows[i].second ? 1 : 0;
    };
    if (n > old && m_fixedFooters > 0 && !FloatingFooter.Visible && headerBack) {
        // The header rows the lower count kept come back in their places: the footer rows begin
        // after them.
        footersAfter(std::min(m_fixedRowsMin, n - 1));
    } else if (n > old && m_fixedFooters > 0 && !FloatingFooter.Visible) {
        const GridGeometry geo = Geometry();
        if (footersEnd > old) {
            // The footer rows are the last FixedFooters of the rows shown and those coming back,
            // so that none of the kept rows is written over.
            footersAfter(fixedRows());
        } else {
            shownFooters = std::min(old - geo.shownRows(GridZone::Trail).first.value(), std::max(0, old - fixedRows()));
            firstFooterReal = geo.realRows(GridZone::Trail).first.value();
        }
    }
    // Node rows leave the count with the rows cut off and come back with rows the grid had kept
    // (the footer's row moves along: it is counted on both sides).
    const int changed = std::max(0, std::min(old, n) - 1);
    const int nodesBefore = nodeRowsIn(changed, old);
    setRowCount(n);
    if (m_fixedRowAlways && rowCount() > m_fixedRowsMin && fixedRows() != m_fixedRowsMin)
        setFixedRows(std::min(m_fixedRowsMin, rowCount() - 1));
    // A lower count cuts the last rows: the rows left of a grid it took below its header rows are
    // the first ones, header rows all.
    if (rowCount() < before)
        m_headerRowsCut = fixedRows() < m_fixedRowsMin;
    m_maxRowCount = std::max(m_maxRowCount, rowCount());
    TBaseGrid::SetNormalRowCount(rowCount());
    UpdateProportionalVScroll();
    UpdateProportionalHScroll();
    UpdateScrollBarsAlways(false);
    if (FloatingFooter.Visible && rowCount() != old && old > 0) {
        MoveRowCells(old - 1, rowCount() - 1);
        CalcFooter(-1);
    } else if (m_fixedFooters > 0 && rowCount() > old) {
        // The footer rows are the last rows, hidden ones among them: the new data rows go before
        // them. The shown footer rows' texts move down (the last one first, so none is written
        // over) and the hidden ones keep their places among them; what remembers a footer cell
        // follows it.
        // The kept rows that came back before the footer rows (footersEnd) are not new: the
        // footer rows move down by the new rows only.
        const int grown = rowCount() - footersEnd;
        cellRowsFollow([firstFooterReal, grown](int r) { return r >= firstFooterReal ? r + grown : r; });
        for (int& hidden : m_hidden.Idx)
            if (hidden >= firstFooterReal)
                hidden += grown;
        const int total = TotalColCount();
        for (int i = 0; i < shownFooters; ++i) {
            const int from = footersEnd - 1 - i, to = rowCount() - 1 - i;
            for (int c = 0; c < total; ++c) {
                setCells(c, to, cells(c, from));
                setObjects(c, to, objects(c, from));
                setObjects(c, from, nullptr);
                setCells(c, from, QString());
            }
        }
        CalcFooter(-1);
    }
    m_numNodes = std::max(0, m_numNodes - nodesBefore + nodeRowsIn(changed, rowCount()));
    // A block reaching below the new last row keeps the rows left, as after their removal.
    if (rowCount() < old && MergeCount() > 0 && leaveBlocksPast(cellStore(), {}, INT_MAX, Geometry().shownRowCount()))
        RepairBlocks();
    // The fixed rows given up or taken back put the cursor after them, node rows back too.
    keepCursorOffNodeColumn(*this);
}

void TExtStringGrid::SetColCount(int n)
{
    std::optional<TStructureScope> structure;
    if (std::max(1, n) != colCount())
        structure.emplace(*this, TStructureKind::Count, TStructureAxis::Cols);
    const int oldTotal = TotalColCount();
    setColCount(n);
    // A block reaching past the new last column keeps the columns left, as after their removal.
    if (TotalColCount() < oldTotal && MergeCount() > 0
        && leaveBlocksPast(cellStore(), m_hidden.Cells, Geometry().realColCount(), INT_MAX))
        RepairBlocks();
    // The flags of columns the grid no longer has go with them: a column added later again
    // comes in unselected, so that clearing or removing the selected columns leaves it be.
    if (m_colSelect.size() > size_t(colCount()))
        m_colSelect.resize(size_t(colCount()));
    if (std::vector<int>* held = heldColFlags())
        held->erase(std::remove_if(held->begin(), held->end(), [this](int c) { return shownColOfStore(c) < 0; }),
                    held->end());
    // The filter's items of the columns cut off go with them, as with a removal: a column added
    // later again is a new one that no item tests. A hidden column is still the grid's.
    for (int i = Filter.Count() - 1; i >= 0; --i) {
        const int c = Filter.Items(i)->Column;
        if (c >= 0 && (c >= TotalColCount() || (!IsHiddenColumn(c) && shownColOfStore(c) < 0)))
            Filter.Delete(i);
    }
    if (m_fixedColAlways && colCount() > m_fixedColsMin && fixedCols() != m_fixedColsMin)
        setFixedCols(std::min(m_fixedColsMin, colCount() - 1));
    keepCursorOffNodeColumn(*this);
    m_maxColCount = std::max(m_maxColCount, colCount());
    UpdateProportionalHScroll();
    UpdateProportionalVScroll();
    UpdateScrollBarsAlways(false);
}

void TExtStringGrid::SetRow(int r)
{
    // From a selection parked outside the cells the row has no column to move along: the cell
    // is taken in the first column that may hold it (not column 0 of a grid with nodes and no
    // fixed column, whose node glyphs it holds).
    if (col() < 0 || col() >= colCount())
        moveCurrent(fixedCols() == 0 && HasNodes() && colCount() > 1 ? 1 : fixedCols(), r, true, true);
    setRow(r);
    ReportRowChange(row());
    if (MouseActions.DisjunctRowSelect()) {
        const TGridRect s = selection();
        for (int i = s.Top; i <= s.Bottom; ++i)
            touchRowSelect(i);
    }
    SyncLinkedRow();
}

void TExtStringGrid::SyncLinkedRow()
{
    if (auto* g = SyncGrid.Grid(); g && SyncGrid.SelectionRow && g->rowCount() > row())
        g->setRow(row());
}

void TExtStringGrid::ReportRowChange(int newRow)
{
    // One "last reported row" for every road to a new row (setting Row, the cell-selection
    // check of a key or click), so that one move is reported once.
    if (newRow == m_oldRowSel || !OnRowChanged)
        return;
    const int old = m_oldRowSel;
    m_oldRowSel = newRow;
    OnRowChanged(this, old, newRow);
}

void TExtStringGrid::SyncLinkedCol()
{
    if (auto* g = SyncGrid.Grid(); g && SyncGrid.SelectionColumn && g->colCount() > col())
        g->setCol(col());
}

void TExtStringGrid::SetCol(int c)
{
    setCol(c);
    SyncLinkedCol();
}

void TExtStringGrid::SetTopRow(int r)
{
    if (r >= fixedRows() && r <= rowCount() - 1)
        setTopRow(r);
}

int TExtStringGrid::FixedRows() const
{
    if (fixedRows() == 0 && m_fixedRowAlways)
        return 1;
    return fixedRows();
}

void TExtStringGrid::SetFixedRows(int n)
{
    const int requested = n;
    if (m_fixedRowAlways && n >= rowCount())
        n = rowCount() - 1;
    StructureChanged();
    std::optional<TStructureScope> structure;
    if (n != fixedRows())
        structure.emplace(*this, TStructureKind::FixedCount);
    setFixedRows(n);
    keepCursorOffNodeColumn(*this);
    if (!IsLoading())
        m_fixedRowsMin = requested;
    // Header rows asked for anew: none of the rows is left over from a cut.
    m_headerRowsCut = false;
}

int TExtStringGrid::FixedCols() const
{
    if (fixedCols() == 0 && m_fixedColAlways)
        return 1;
    return fixedCols();
}

void TExtStringGrid::SetFixedCols(int n)
{
    const int requested = n;
    if (m_fixedColAlways && n >= colCount())
        n = colCount() - 1;
    StructureChanged();
    std::optional<TStructureScope> structure;
    if (n != fixedCols())
        structure.emplace(*this, TStructureKind::FixedCount, TStructureAxis::Cols);
    setFixedCols(n);
    keepCursorOffNodeColumn(*this);
    if (!IsLoading())
        m_fixedColsMin = requested;
}

void TExtStringGrid::SetFixedFooters(int n)
{
    // A count below none is none: readers and writers take the rows before the footer rows.
    // A count past the rows is kept (the rows may come later); where the frames meet, the
    // geometry ends the leading one where the footer rows begin.
    n = std::max(0, n);
    StructureChanged();
    if (n == m_fixedFooters)
        return invalidate();
    const TStructureScope structure(*this, TStructureKind::Footer);
    m_fixedFooters = n;
    invalidate();
}

void TExtStringGrid::SetFixedRightCols(int n)
{
    StructureChanged();
    if (n == m_fixedRightCols)
        return invalidate();
    const TStructureScope structure(*this, TStructureKind::FixedCount, TStructureAxis::Cols);
    m_fixedRightCols = n;
    invalidate();
}

void TExtStringGrid::SetFixedColWidth(int w)
{
    if (IsLoading() || w == defaultColWidth())
        return;
    for (int c = 0; c < fixedCols(); ++c)
        setColWidths(c, w);
}

void TExtStringGrid::SetFixedRowHeight(int h)
{
    m_fixedRowHeight = h;
    if (IsLoading())
        return;
    if (h == defaultRowHeight()) {
        setDefaultRowHeight(h);
        return;
    }
    for (int r = 0; r < fixedRows(); ++r)
        setRowHeights(r, h);
}

void TExtStringGrid::SetDefaultRowHeight(int h)
{
    setDefaultRowHeight(h);
    // Through the setter: a visible footer strip takes the new height at once.
    FloatingFooter.SetHeight(h);
}

void TExtStringGrid::SetDefaultAlignment(Alignment a)
{
    if (a == m_defaultAlignment)
        return;
    m_defaultAlignment = a;
    invalidate();
}

void TExtStringGrid::SetWordWrap(bool on)
{
    m_wordWrapEx = on;
    TBaseGrid::SetWordWrap(on);
    // The editor takes the setting when it is made: one made before follows it here.
    if (platform::TInplaceEdit* editor = inplaceEditor())
        editor->setWordWrap(on);
    invalidate();
}

int TExtStringGrid::TotalColCount() const { return colCount() + NumHiddenColumns(); }

int TExtStringGrid::TotalRowCount() const { return rowCount() + NumHiddenRows(); }

void TExtStringGrid::AppendRow() { SetRowCount(RowCount() + 1); }

void TExtStringGrid::UpdateEditMode() { selectCell(col(), row()); }

void TExtStringGrid::ScreenToCell(QPoint screen, int& c, int& r) const
{
    const QPoint p = viewport()->mapFromGlobal(screen);
    mouseToCell(p.x(), p.y(), c, r);
}

void TExtStringGrid::sizeChanged(int oldColCount, int oldRowCount)
{
    StructureChanged();
    TBaseGrid::sizeChanged(oldColCount, oldRowCount);
    // Fixed rows the grid had to give up while it was too short for them (its data rows all
    // hidden, filtered away or removed) come back with the rows: the header stays a header, not
    // a data row that sorts move and the user types into.
    if (!IsLoading() && rowCount() > oldRowCount && oldRowCount <= m_fixedRowsMin && fixedRows() < m_fixedRowsMin)
        setFixedRows(std::min(m_fixedRowsMin, rowCount() - 1));
    if (fixedRows() >= m_fixedRowsMin)
        m_headerRowsCut = false;
    // The same for fixed columns given up while the grid had too few columns for them (its data
    // columns hidden or removed): the row headers stay headers when the columns come back.
    if (!IsLoading() && colCount() > oldColCount && oldColCount <= m_fixedColsMin && fixedCols() < m_fixedColsMin)
        setFixedCols(std::min(m_fixedColsMin, colCount() - 1));
    if (!parentWidget() || IsLoading() || Destroying())
        return;
    if (ColumnSize.Stretch())
        stretchSetColumn();
}

// --- looks -------------------------------------------------------------------------------------------------

QString TExtStringGrid::LookToString(TGridLook look, const QString& custom)
{
    static const char* names[] = {"glStandard", "glSoft",     "glClassic", "glVekko",     "glXP",
                                  "glListView", "glVista",    "glWin7",    "glOffice2007"};
    return look == glCustom ? custom : QString::fromLatin1(names[look]);
}

QString TExtStringGrid::LookToCaption(TGridLook look, const QString& custom)
{
    static const char* names[] = {"Standard", "Soft",          "Classic",   "Vekko",     "Windows XP",
                                  "ListView", "Windows Vista", "Windows 7", "Office2007"};
    return look == glCustom ? custom : QString::fromLatin1(names[look]);
}

QEvent::Type TEditorsStyleEvent::EventType()
{
    static const int type = QEvent::registerEventType();
    return QEvent::Type(type);
}

void TExtStringGrid::SetStyle(TVekkoStyle style) { m_style = style; }

void TExtStringGrid::SetLook(TGridLook look)
{
    if (look == m_look)
        return;
    m_look = look;
    const platform::Color none = platform::clNone;
    if (look != glCustom) {
        ControlLook.SetFixedGradientMirrorFrom(none);
        ControlLook.SetFixedGradientMirrorTo(none);
        ControlLook.SetFixedGradientFrom(none);
        ControlLook.SetFixedGradientTo(none);
        for (Color& c : m_vekko)
            c = none;
        SortSettings.HeaderColor = none;
    }
    switch (look) {
    case glVista:
        SetStyle(tsWindowsVista);
        m_style = tsWindowsVista;
        SetSelectionStyle(ssVista);
        break;
    case glWin7:
        SetStyle(tsWindows7);
        m_style = tsWindows7;
        SetSelectionStyle(ssWin7);
        break;
    case glOffice2007:
        SetStyle(tsOffice2007Luna);
        m_style = tsOffice2007Luna;
        SetSelectionStyle(ssOffice2007);
        break;
    case glCustom:
        break;
    default: {
        // The plain looks give the drop-down editors made so far the XP style, whatever style
        // an earlier look or component style left on them.
        TEditorsStyleEvent editorsStyle(tsWindowsXP);
        QCoreApplication::sendEvent(this, &editorsStyle);
        SetSelectionStyle(ssDefault);
        if (IsLoading())
            break;
        if (look == glStandard || look == glSoft || look == glClassic) {
            setFixedColor(platform::clBtnFace);
            ControlLook.SetFixedGradientFrom(platform::clBtnFace);
            ControlLook.SetFixedGradientTo(none);
        } else {
            ControlLook.SetFixedGradientFrom(0xFFFFFF);
            ControlLook.SetFixedGradientTo(platform::clBtnFace);
        }
        SetGridFixedLineColor(0x808080);
        ControlLook.SetFixedGradientMirrorFrom(none);
        ControlLook.SetFixedGradientMirrorTo(none);
        m_vekko[2] = none;
        m_vekko[3] = none;
        SetGridLineColor(0xC0C0C0);
        if (look == glVekko || look == glXP) {
            m_activeCellColor = 0xEACAB6;
            m_activeCellColorTo = none;
            m_SelectionColor = 0xEACAB6;
            m_SelectionColorTo = none;
            m_SelectionTextColor = 0x000000;
            SearchFooter.SetColor(m_vekko[0]);
            SearchFooter.SetColorTo(m_vekko[1]);
            ControlLook.SetFixedGradientFrom(0xFFFFFF);
            ControlLook.SetFixedGradientTo(look == glXP ? platform::clBtnFace : 0xC0C0C0);
            ControlLook.SetFixedGradientHoverFrom(0xCFD0D1);
            ControlLook.SetFixedGradientHoverTo(0xBEC6C8);
            ControlLook.SetFixedGradientHoverMirrorFrom(0xBEC6C8);
            ControlLook.SetFixedGradientHoverMirrorTo(0xABBCBF);
            ControlLook.SetFixedGradientDownFrom(0x868788);
            ControlLook.SetFixedGradientDownTo(0x737C7E);
            ControlLook.SetFixedGradientDownMirrorFrom(0x737C7E);
            ControlLook.SetFixedGradientDownMirrorTo(0x627376);
        } else {
            m_activeCellColor = 0x808080;
            m_activeCellColorTo = none;
            m_SelectionColor = platform::clHighlight;
            m_SelectionTextColor = platform::clHighlightText;
            SearchFooter.SetColor(platform::clBtnFace);
            SearchFooter.SetColorTo(platform::clBtnFace);
        }
        break;
    }
    }
    SetScrollType(ssNormal);
    setBorderStyle(platform::TBorderStyle::bsSingle);
    m_borderColor = 0xB99D7F;
    invalidate();
    // The coloured border around the cells belongs to the look: the frame is painted again too.
    update();
    if (!IsLoading())
        CalcFooter(-1);
}

void TExtStringGrid::SetURLColor(Color c)
{
    const bool changed = c != m_urlColor;
    m_urlColor = c;
    if (m_urlShow && changed)
        invalidate();
}

void TExtStringGrid::SetURLShow(bool on)
{
    if (on == m_urlShow)
        return;
    m_urlShow = on;
    invalidate();
}

void TExtStringGrid::SetURLShowInText(bool on)
{
    if (on == m_urlShowInText)
        return;
    m_urlShowInText = on;
    invalidate();
}

void TExtStringGrid::SetURLFull(bool on)
{
    m_urlFull = on;
    if (m_urlShow)
        invalidate();
}

void TExtStringGrid::SetIntegralHeight(bool on)
{
    m_integralHeight = on;
    SetBounds(x(), y(), width(), height());
}

void TExtStringGrid::SetVekkoGradientFrom(Color c)
{
    m_vekko[0] = platform::colorToRgb(c);
    invalidate();
}

void TExtStringGrid::SetVekkoGradientTo(Color c)
{
    m_vekko[1] = platform::colorToRgb(c);
    invalidate();
}

void TExtStringGrid::SetVekkoGradientMirrorFrom(Color c)
{
    m_vekko[2] = platform::colorToRgb(c);
    invalidate();
}

void TExtStringGrid::SetVekkoGradientMirrorTo(Color c)
{
    m_vekko[3] = platform::colorToRgb(c);
    invalidate();
}

void TExtStringGrid::Zoom(int x)
{
    const int z = m_zoomFactor + x;
    if (z > 10 || z < -10)
        return;
    m_scrollLock = true;
    m_zoomFactor = z;
    for (int c = 0; c < colCount(); ++c) {
        const int w = colWidths(c);
        if (w > 0 && w + x > 0)
            setColWidths(c, w + x);
    }
    for (int r = 0; r < rowCount(); ++r) {
        const int h = rowHeights(r);
        if (h > 0 && h + x > 0)
            setRowHeights(r, h + x);
    }
    // Hidden columns and rows keep the size they come back with: it zooms with the others, so
    // one shown again after a zoom matches its neighbours and a zoom back leaves it as it was.
    for (const int c : m_hiddenCols)
        if (c < int(m_allColWidths.size()) && m_allColWidths[size_t(c)] > 0 && m_allColWidths[size_t(c)] + x > 0)
            m_allColWidths[size_t(c)] += x;
    // A hidden row kept without a height of its own comes back at the default height.
    if (!m_hidden.Idx.empty())
        m_hidden.Heights.resize(m_hidden.Idx.size(), 0);
    for (int& h : m_hidden.Heights) {
        const int was = h > 0 ? h : defaultRowHeight();
        if (was > 0 && was + x > 0)
            h = was + x;
    }
    m_scrollLock = false;
    if (m_scrollProportional) {
        UpdateProportionalVScroll();
        UpdateProportionalHScroll();
    }
}

void TExtStringGrid::calcSizingState(int x, int y, platform::TGridState& state, int& index, int& sizingPos,
                                     int& sizingOfs, const platform::TGridDrawInfo& info)
{
    TBaseGrid::calcSizingState(x, y, state, index, sizingPos, sizingOfs, info);
    // The column asked about is the one the border sizes: right to left a column's border is its
    // left line, so the cell a few pixels left of the mouse is the next column, not this one.
    if (state == platform::TGridState::gsColSizing && index >= 0) {
        bool allow = true;
        if (OnColumnSize)
            OnColumnSize(this, index, allow);
        if (!allow)
            state = platform::TGridState::gsNormal;
    }
    // Likewise the row asked about is the one the border sizes (rows are sized by their borders
    // in the fixed columns only): in a row lower than the zone above its border, a few pixels up
    // is the row before it.
    if (state == platform::TGridState::gsRowSizing && index >= 0) {
        bool allow = true;
        if (OnRowSize)
            OnRowSize(this, index, allow);
        if (!allow)
            state = platform::TGridState::gsNormal;
    }
}

void TExtStringGrid::CanAddRow(bool& canAdd)
{
    if (OnCanAddRow)
        OnCanAddRow(this, canAdd);
}

void TExtStringGrid::CanInsertRow(int r, bool& canInsert)
{
    if (OnCanInsertRow)
        OnCanInsertRow(this, r, canInsert);
}

void TExtStringGrid::ColorSelect(Color color, const QString& text)
{
    if (OnColorSelect)
        OnColorSelect(this, col(), row(), color, text);
}

void TExtStringGrid::ImageSelect(int index)
{
    if (OnImageSelect)
        OnImageSelect(this, col(), row(), index);
}

// --- appearance setters ---------------------------------------------------------------------------------------

void TExtStringGrid::SetSelectionColorMixerFactor(int v)
{
    v = std::clamp(v, 0, 100);
    if (v == m_selectionColorMixerFactor)
        return;
    m_selectionColorMixerFactor = v;
    invalidate();
}

void TExtStringGrid::SetShowSelection(bool on)
{
    if (on == m_showSelection)
        return;
    m_showSelection = on;
    SetShowSel(on);
    invalidate();
}

void TExtStringGrid::SetHighlightColor(Color c)
{
    if (c == m_highlightColor)
        return;
    m_highlightColor = c;
    SetHighlightColors(m_highlightColor, m_highlightTextColor);
    invalidate();
}

void TExtStringGrid::SetHighlightTextColor(Color c)
{
    if (c == m_highlightTextColor)
        return;
    m_highlightTextColor = c;
    SetHighlightColors(m_highlightColor, m_highlightTextColor);
    invalidate();
}

void TExtStringGrid::SetActiveCellShow(bool on)
{
    m_activeCellShow = on;
    invalidate();
}

void TExtStringGrid::SetActiveCellColor(Color c)
{
    m_activeCellColor = c;
    invalidate();
}

void TExtStringGrid::SetActiveCellColorTo(Color c)
{
    m_activeCellColorTo = c;
    invalidate();
}

void TExtStringGrid::SetActiveCellFont(const QFont& f)
{
    m_activeCellFont = f;
    invalidate();
}

void TExtStringGrid::SetFixedFont(const QFont& f)
{
    m_fixedFont = f;
    invalidate();
}

void TExtStringGrid::SetActiveCellFontColor(Color c)
{
    m_activeCellFontColor = c;
    invalidate();
}

void TExtStringGrid::SetVAlignment(TVAlignment v)
{
    m_vAlignment = v;
    m_vAlignFlags = v == vtaCenter ? platform::DT_VCENTER : v == vtaBottom ? platform::DT_BOTTOM : platform::DT_TOP;
    invalidate();
}

void TExtStringGrid::SetFlat(bool on)
{
    m_flat = on;
    // A flat grid has no coloured border: the frame is painted again with the cells.
    if (!IsLoading()) {
        invalidate();
        update();
    }
}

void TExtStringGrid::SetMaxEditLength(int n)
{
    m_maxEditLength = n;
    if (platform::TInplaceEdit* editor = inplaceEditor())
        editor->setMaxLength(getEditLimit());
}

void TExtStringGrid::SetXYOffset(QPoint offset)
{
    XYOffset = offset;
    invalidate();
}

void TExtStringGrid::SetRowIndicator(const platform::Bitmap& indicator)
{
    RowIndicator = indicator;
    RepaintCell(0, row());
}

void TExtStringGrid::SetSpreadSheet(bool on)
{
    // Switching spreadsheet mode off takes nothing away, and switches nothing on either.
    m_spreadSheet = on;
    if (!on)
        return;
    SetSelectionRectangle(true);
    SetSelectionResizer(true);
    Navigation.AllowSmartClipboard = true;
    setOptions(options() | platform::goRangeSelect | platform::goEditing);
    MouseActions.RangeSelectAndEdit = true;
}

void TExtStringGrid::SetAutoThemeAdapt(bool on)
{
    if (on == m_autoThemeAdapt)
        return;
    m_autoThemeAdapt = on;
    SearchFooter.AutoThemeAdapt = on;
    if (on && !IsLoading())
        AutoThemeAdaptSwitchedOn();
    if (IsLoading() || !m_windowCreated)
        return;
    TThemeNotifier* notifier = GetThemeNotifier(this);
    if (on) {
        invalidate();
        notifier->RegisterWindow(this);
    } else {
        notifier->UnRegisterWindow(this);
    }
}

void TExtStringGrid::SetBorderColor(Color c)
{
    if (c == m_borderColor)
        return;
    m_borderColor = c;
    update();
}

bool TExtStringGrid::InSizingZone(int x, int y) const
{
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c < 0 || r < 0)
        return false;
    const Rect rect = cellRect(c, r);
    bool result = false;
    // Columns are sized in the fixed rows and rows in the fixed columns: the first data row or
    // column has no sizing border of the other kind.
    if (r < fixedRows() && options().testFlag(platform::goColSizing))
        result = std::abs(x - rect.left) < 4 || std::abs(x - rect.right) < 4;
    if (c < fixedCols() && options().testFlag(platform::goRowSizing))
        result = std::abs(y - rect.top) < 4 || std::abs(y - rect.bottom) < 4;
    return result;
}

// --- notifications -----------------------------------------------------------------------------------------

void TExtStringGrid::CellsChanged(const QRect& r)
{
    if (OnCellsChanged)
        OnCellsChanged(this, r);
    // A notifier may register or unregister notifiers while it is told: the ones registered
    // now are told in their order, except those that have left meanwhile.
    const std::vector<QPointer<TGridChangeNotifier>> told = m_notifiers;
    for (const auto& n : told) {
        const bool registered = std::any_of(m_notifiers.begin(), m_notifiers.end(),
                                            [&n](const QPointer<TGridChangeNotifier>& p) { return p == n; });
        if (n && registered)
            n->CellsChanged(r);
    }
    CalcFooter(-1);
}

void TExtStringGrid::CellsLoaded() { CalcFooter(-1); }

void TExtStringGrid::ColumnValueChanged(int c) { CalcFooter(c); }

void TExtStringGrid::RememberCellValue(int c, int r)
{
    const int real = RealColIndex(c);
    m_rememberedCell = QPoint(real, r);
    // The text as stored (a block's where the cell is in one), not as the display hooks show it.
    m_rememberedValue = StoredCellEx(real, r);
    m_rememberedModified = RowModified(RealRowIndex(r));
}

void TExtStringGrid::RegisterNotifier(TGridChangeNotifier* n)
{
    for (const auto& p : m_notifiers)
        if (p.data() == n)
            return;
    m_notifiers.emplace_back(n);
}

void TExtStringGrid::UnRegisterNotifier(TGridChangeNotifier* n)
{
    m_notifiers.erase(std::remove_if(m_notifiers.begin(), m_notifiers.end(),
                                     [n](const QPointer<TGridChangeNotifier>& p) { return p.data() == n || !p; }),
                      m_notifiers.end());
}

void TExtStringGrid::ApplyVCLStyle()
{
    // The application has no styles of its own to adopt: the grid keeps its colours.
    m_useVCLStyles = false;
}

// --- the unit's one-time set-up ----------------------------------------------------------------------------

namespace {
TGridUnitState g_unit;
} // namespace

void GridInit()
{
    if (g_unit.InitCount++ > 0)
        return;
    g_unit.HookedGrid = nullptr;
    g_unit.RegisteredClasses = {
        QStringLiteral("TExtStringGrid"), QStringLiteral("TDropList"), QStringLiteral("TArrowWindow"),
        QStringLiteral("TGridCombo"), QStringLiteral("TGridSpin"), QStringLiteral("TGridTransEdit"),
        QStringLiteral("TGridTransCombo"), QStringLiteral("TGridCheckBox"), QStringLiteral("TGridEditBtn"),
        QStringLiteral("TGridDateTimePicker"), QStringLiteral("TGridUnitEditBtn"),
        QStringLiteral("TGridTrackbarDropDown"), QStringLiteral("TGridMemoDropDown"),
        QStringLiteral("TGridCalculatorDropDown"), QStringLiteral("TGridTimepickerDropDown"),
        QStringLiteral("TGridDetailPickerDropDown"), QStringLiteral("TGridGridDropDown"),
        QStringLiteral("TGridColorDropDown"), QStringLiteral("TGridImageDropDown"), QStringLiteral("TGridButton"),
        QStringLiteral("TGridDatePicker"), QStringLiteral("THeaderDragButton"), QStringLiteral("TControlEdit"),
        QStringLiteral("TControlCombo"), QStringLiteral("TScrollBar"), QStringLiteral("TExtRichEdit"),
        QStringLiteral("TFooterPanel"), QStringLiteral("TSearchPanel")};
    g_unit.ComCtl32Above469 = true;
    g_unit.GridClipboardFormat = QStringLiteral("application/x-varnetor-grid-cells");
    static const int editDone = QEvent::registerEventType();
    // The date pickers post the same registered message to themselves.
    static const int shiftFocus = platform::RegisterWindowMessage(QStringLiteral("DTPShiftFocus"));
    g_unit.GridEditDoneMsg = editDone;
    g_unit.GridDTPShiftFocusMsg = shiftFocus;
}

void GridFinalize()
{
    if (g_unit.InitCount == 0)
        return;
    if (--g_unit.InitCount == 0) {
        g_unit.HookedGrid = nullptr;
        g_unit.HintFontName.clear();
    }
}

const TGridUnitState& GridUnitState() { return g_unit; }

void SetGridHintFontName(const QString& name) { g_unit.HintFontName = name; }

void SetHookedGrid(TExtStringGrid* grid) { g_unit.HookedGrid = grid; }

} // namespace controls::grid
