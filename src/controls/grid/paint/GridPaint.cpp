// What the painting grid does around its cells: the frame of the edited cell, the empty area, the
// coloured control border, selection-change repaints, and the per-cell export and import hooks.
#include "controls/grid/paint/GridPaint.h"

#include "controls/grid/core/EditorsStyleEvent.h"
#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/richedit/Rtf.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace controls::grid {

using platform::Brush;
using platform::BrushStyle;
using platform::clNone;
using platform::Pen;
using platform::PenStyle;

TExtStringGridPaint::TExtStringGridPaint(QWidget* parent) : TExtStringGrid(parent)
{
    SearchFooter.OnChange = [this](platform::TObject*) { UpdateSearchFooter(); };
    CreateSearchPanel();
    UpdateSearchFooter();
}

TExtStringGridPaint::~TExtStringGridPaint()
{
    // The program's frame watcher must not reach a grid that is going.
    if (GridUnitState().HookedGrid == this)
        SetHookedGrid(nullptr);
    // Nor the theme notifier.
    if (TThemeNotifier* notifier = ThemeNotifierInstance())
        notifier->UnRegisterWindow(this);
}

bool TExtStringGridPaint::CanShowFixedDropDown(int col)
{
    bool canShow = true;
    if (OnCanShowFixedDropDown)
        OnCanShowFixedDropDown(this, col, canShow);
    return canShow;
}

// --- the paint cycle --------------------------------------------------------------------------

void TExtStringGridPaint::paint()
{
    Canvas& c = canvas();
    c.pen().style = PenStyle::Solid;
    c.brush().style = BrushStyle::Solid;
    TExtStringGrid::paint();

    if (m_editing) {
        const bool lines = GridLineWidth() >= 1
                           && (options().testFlag(platform::goHorzLine) || options().testFlag(platform::goVertLine));
        c.pen() = Pen{lines ? GridLineColor() : color(), 1, PenStyle::Solid};
        c.brush().style = BrushStyle::Clear;
        c.rectangle(CellRect(col(), row()));
        c.brush().style = BrushStyle::Solid;
    }
    c.pen().color = platform::clBlack;
    if (!BackGround.Bitmap().isEmpty() || BackGround.ColorTo() != clNone)
        PaintEmptyArea(c);
    // The dotted lines of a border being sized.
    if (m_colSizingLine >= 0 || m_rowSizingLine >= 0) {
        const Pen keep = c.pen();
        c.pen() = Pen{platform::clBlack, 1, PenStyle::Dot};
        if (m_colSizingLine >= 0) {
            c.moveTo(m_colSizingLine, 0);
            c.lineTo(m_colSizingLine, viewport()->height());
        }
        if (m_rowSizingLine >= 0) {
            c.moveTo(0, m_rowSizingLine);
            c.lineTo(viewport()->width(), m_rowSizingLine);
        }
        c.pen() = keep;
    }
    if (m_designing && ShowDesignHelper())
        PaintDesignHelper(c);
    if (OnPainted)
        OnPainted(this);
}

void TExtStringGridPaint::PaintEmptyArea(Canvas& canvas)
{
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    if (topRow() + visibleRowCount() < RowCount() && leftCol() + visibleColCount() < ColCount())
        return;
    const bool gradient = BackGround.Display() == bdGradientHorz || BackGround.Display() == bdGradientVert;
    if (gradient && BackGround.ColorTo() == clNone)
        return;
    const int cw = viewport()->width();
    const int ch = viewport()->height();
    platform::Region area;
    bool any = false;
    // Only a last column (row) in view has an edge with room beyond it: one out of view has no
    // rectangle, and an inflated empty one would reach over the cells.
    const Rect lastColCell = cellRect(lastCol, topRow());
    const Rect lastRowCell = cellRect(leftCol(), lastRow);
    // Beyond the last column: at its right, or its left right to left.
    if (lastColCell != Rect{}) {
        const Rect lastColRect = lastColCell.inflated(GridLineWidth(), GridLineWidth());
        if (!rightToLeft() && lastColRect.right < cw) {
            area = platform::Region(Rect{lastColRect.right, 0, cw, ch});
            any = true;
        } else if (rightToLeft() && lastColRect.left > 0) {
            area = platform::Region(Rect{0, 0, lastColRect.left, ch});
            any = true;
        }
    }
    if (lastRowCell != Rect{}) {
        const Rect lastRowRect = lastRowCell.inflated(GridLineWidth(), GridLineWidth());
        if (lastRowRect.bottom < ch) {
            const platform::Region below(Rect{0, lastRowRect.bottom, cw, ch});
            area = any ? platform::CombineRgn(area, below, platform::RGN_OR) : below;
            any = true;
        }
    }
    if (!any)
        return;
    // The search bar and the floating footer have their room outside the rows' area.
    const Rect target{0, 0, cw, ch};
    canvas.saveState();
    canvas.selectClipRegion(&area);
    const platform::Bitmap& bmp = BackGround.Bitmap();
    if (bmp.isEmpty() && gradient) {
        // A horizontal gradient runs from the reading order's start: the right edge right to left.
        const bool fromRight = BackGround.Display() == bdGradientHorz && rightToLeft();
        DrawGradientSteps(canvas, fromRight ? BackGround.ColorTo() : BackGround.Color(),
                          fromRight ? BackGround.Color() : BackGround.ColorTo(), BackGround.Display() == bdGradientHorz,
                          target, 128);
    } else if (!bmp.isEmpty() && BackGround.Display() != bdTile) {
        DrawCellBackgroundFixed(canvas, target);
    } else if (!bmp.isEmpty() && BackGround.Cells() != bcFixed) {
        // Tiles from one pixel before the first non-fixed cell (moved by the cell offsets), or
        // from the client's top-left, on to the far sides; right to left from the first cell's
        // right edge (or the client's right edge) leftwards.
        Rect r = target;
        if (BackGround.Cells() == bcNormal) {
            // Scrolled out of view the first cell has no rectangle: its place counts as the
            // client's top-left, right to left as the client's top-right.
            const Rect first = cellRect(FixedCols(), FixedRows());
            if (rightToLeft())
                r.right = (first == Rect{} ? cw : first.right) - XYOffset.x();
            else
                r.left = first.left + XYOffset.x();
            r.top = first.top + XYOffset.y();
        }
        const Rect area = rightToLeft() ? Rect{r.left, r.top - 1, r.right + 1, r.bottom}
                                        : Rect{r.left - 1, r.top - 1, r.right, r.bottom};
        TileBackground(canvas, area, QPoint(rightToLeft() ? area.right : area.left, area.top));
    }
    canvas.restoreState();
}

bool TExtStringGridPaint::event(QEvent* e)
{
    if (e->type() == TEditorsStyleEvent::EventType()) {
        // The form designer keeps the editors as they are.
        if (!m_designing)
            SetEditorsStyle(static_cast<TEditorsStyleEvent*>(e)->Style());
        return true;
    }
    const bool result = TExtStringGrid::event(e);
    if (e->type() == QEvent::Paint && m_updateCount < 1) {
        QPainter painter(this);
        PaintBorder(painter);
    }
    // The focus frame is a window of its own: it goes when the grid goes out of sight.
    if (e->type() == QEvent::Hide)
        HideFocusWindow();
    if (AutoThemeAdapt() && (e->type() == QEvent::ThemeChange || e->type() == OfficeThemeChangeEvent()))
        AdaptToOfficeTheme();
    return result;
}

void TExtStringGridPaint::PaintBorder(QPainter& painter)
{
    const TGridLook look = Look();
    const bool coloured = look == glSoft || look == glVekko || look == glXP || look == glListView || look == glVista
                          || look == glWin7 || look == glOffice2007;
    if (!coloured || borderStyle() == platform::TBorderStyle::bsNone || BorderColor() == clNone || Flat())
        return;
    Canvas c(painter);
    const int w = width();
    const int h = height();
    c.pen() = Pen{BorderColor(), 1, PenStyle::Solid};
    if (!FitCellsInGrid()) {
        c.moveTo(0, h - 1);
        c.lineTo(0, 0);
        c.lineTo(w - 1, 0);
        c.lineTo(w - 1, h - 1);
        c.lineTo(0, h - 1);
        return;
    }
    c.moveTo(1, h);
    c.lineTo(1, 1);
    c.lineTo(w - 2, 1);
    c.lineTo(w - 2, h - 2);
    c.lineTo(1, h - 2);
    if (parentWidget()) {
        c.pen().color = platform::fromQColor(parentWidget()->palette().color(QPalette::Window));
        c.moveTo(0, h);
        c.lineTo(0, 0);
        c.lineTo(w - 1, 0);
        c.lineTo(w - 1, h - 1);
        c.lineTo(0, h - 1);
    }
}

void TExtStringGridPaint::SelectionChanged(int left, int top, int right, int bottom)
{
    const TGridLook look = Look();
    if (look == glVista || look == glWin7 || look == glOffice2007)
        RepaintRect(Selection());
    m_selChange = true;
    if (OnSelectionChanged)
        OnSelectionChanged(this, left, top, right, bottom);
}

void TExtStringGridPaint::RepaintActiveHeaders(int col1, int row1, int col2, int row2)
{
    const int cells[2][2] = {{col1, row1}, {col2, row2}};
    for (const auto& c : cells) {
        if (FixedRows() > 0)
            RepaintCell(c[0], FixedRows() - 1);
        if (FixedCols() > 0)
            RepaintCell(FixedCols() - 1, c[1]);
    }
}

// --- hooks ----------------------------------------------------------------------------------

void TExtStringGridPaint::FixedEdit(int col, int row, TGridFixedCellEditor& editor, platform::TStringList& values)
{
    if (OnFixedEdit)
        OnFixedEdit(this, col, row, editor, values);
}

void TExtStringGridPaint::EditorCaretMoved(const QString&, QPoint, int) {}

void TExtStringGridPaint::InsertRowAt(int row)
{
    // row is a real row: rows hidden above it (contracted nodes) do not shift the place.
    const int d = DisplRowIndex(row);
    if (!HasNodes())
        InsertRows(d, 1);
    else if (GetParentRow(d) == -1)
        InsertNormalRow(row);
    else
        InsertChildRow(row, 0);
}

void TExtStringGridPaint::AutoDeleteRow(int row)
{
    const int d = DisplRowIndex(row);
    // The node of row d holds every shown data row.
    auto holdsEveryRow = [&]() {
        const int realEnd = row + std::max(1, NodeRowSpan(d));
        int shown = 0;
        for (int r = d; r < RowCount() && RealRowIndex(r) < realEnd; ++r)
            ++shown;
        return FirstFooterRow() - FixedRows() <= shown;
    };
    if (HasNodes()) {
        const int parent = GetParentRow(d);
        if (IsNode(d) && !FixedRowAlways() && holdsEveryRow()) {
            // The node goes with all its rows and one empty data row takes their place, as the
            // last plain data row is cleared: the header and footer rows keep their places.
            InsertRows(d, 1);
            RemoveNormalRow(d + 1);
        } else if (parent == -1 || IsNode(d)) {
            RemoveNormalRow(d);
        } else {
            RemoveChildRow(row);
        }
    } else if (FirstFooterRow() - FixedRows() != 1 || FixedRowAlways()) {
        FreeAndDeleteRows(d, 1);
    } else {
        ClearRows(d, 1);
    }
    if (OnAutoDeleteRow)
        OnAutoDeleteRow(this, row);
}

QString TExtStringGridPaint::FilterDisplayValue(int col, int row)
{
    QString text;
    GetCellDisplayValue(col, row, text);
    return text;
}

void TExtStringGridPaint::GetCellDisplayValue(int col, int row, QString& text) { text = Cells(col, row); }

void TExtStringGridPaint::SaveCell(int col, int row, QString& text)
{
    text = SaveVirtCells ? GetFormattedCell(col, row) : GetGridCell(col, row);
    if (text.isEmpty()) {
        switch (GetCellType(col, row)) {
        case ctCheckBox: {
            bool state = false;
            GetCheckBoxState(col, RealRowIndex(row), state);
            state ? GetCheckTrue(col, row, text) : GetCheckFalse(col, row, text);
            break;
        }
        case ctTriStateCheckBox: {
            TCheckBoxState state = cbUnchecked;
            GetCheckBoxState(col, RealRowIndex(row), state);
            state == cbChecked ? GetCheckTrue(col, row, text) : GetCheckFalse(col, row, text);
            break;
        }
        default:
            break;
        }
    }
    switch (GetTextKind(text, true)) {
    case 1:
        if (!SaveWithHTML)
            text = StripHTMLTags(text);
        break;
    case 2:
        // One line of RTF: a line end that delimits a control word must not join it to the
        // text after it ("\\par" CR LF "two" would read as the word "\\partwo").
        if (SaveWithRTF)
            text = platform::RtfOnOneLine(text);
        else
            text = RichTextPlain(text);
        break;
    default:
        break;
    }
    if (OnSaveCell)
        OnSaveCell(this, col, row, text);
}

void TExtStringGridPaint::LoadCell(int col, int row, const QString& text)
{
    QString value = text;
    if (OnLoadCell)
        OnLoadCell(this, col, row, value);
    SetGridCell(col, row, value);
}

void TExtStringGridPaint::ExportNotification(TGridExportState, int) {}

void TExtStringGridPaint::HTMLPictureSources(THTMLDrawParams& params)
{
    params.Container = PictureContainer;
    params.ImageCache = &m_imageCache;
}
void TExtStringGridPaint::ImportNotification(TGridImportState, int) {}

} // namespace controls::grid
