// The floating footer: its settings' effects on the grid (FixedFooters, HideLastRow, the strip's
// room below the rows) and the strip that paints the last row, a preview of the current row or
// the application's own footer.
#include "controls/grid/core/FloatingFooter.h"

#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/html/HTMLDraw.h"
#include "platform/core/Conversions.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <optional>

namespace controls::grid {

using platform::Brush;
using platform::BrushStyle;
using platform::Pen;
using platform::PenStyle;

// --- the settings ----------------------------------------------------------------------------------------

void TFloatingFooter::changed(bool layout)
{
    // With no grid attached a setting is only stored. A layout change reworks the grid's footer
    // rows, margins and strip through FloatingFooterChanged, while any other change only repaints
    // the strip.
    if (!m_grid)
        return;
    if (layout)
        m_grid->FloatingFooterChanged();
    else
        m_grid->UpdateFooter();
}

void TFloatingFooter::SetVisible(bool on)
{
    Visible = on;
    changed(true);
}

void TFloatingFooter::SetFooterStyle(TFloatingFooterStyle style)
{
    FooterStyle = style;
    changed(true);
}

void TFloatingFooter::SetHeight(int h)
{
    Height = h;
    // A height of zero or less is stored but starts no relayout. Place and FloatingFooterChanged
    // both use Height - 1 clamped at 0, so a height of 1 already gives a strip with no room.
    if (h > 0)
        changed(true);
}

void TFloatingFooter::SetColor(platform::Color c)
{
    Color = c;
    changed(false);
}

void TFloatingFooter::SetBorderColor(platform::Color c)
{
    // An unchanged border colour returns before any repaint; the other setters repaint even when
    // the value is the same.
    if (c == BorderColor)
        return;
    BorderColor = c;
    changed(false);
}

void TFloatingFooter::SetColumn(int col)
{
    Column = col;
    changed(false);
}

void TFloatingFooter::SetCustomTemplate(const QString& text)
{
    CustomTemplate = text;
    changed(false);
}

void TFloatingFooter::SetShowHint(bool on) { ShowHint = on; }

TColumnCalcType TFloatingFooter::ColumnCalc(int col) const
{
    // The calculation type lives in the cell properties of the grid's last row. An empty grid, a
    // column outside the total column count (hidden columns included) or a cell without properties
    // all read as acNONE.
    if (!m_grid || m_grid->RowCount() < 1 || col < 0 || col >= m_grid->TotalColCount())
        return acNONE;
    const int last = m_grid->RowCount() - 1;
    const TCellProperties* p = m_grid->GetGridObject(col, last);
    return p ? p->CalcType : acNONE;
}

void TFloatingFooter::SetColumnCalc(int col, TColumnCalcType type)
{
    if (!m_grid || m_grid->RowCount() < 1 || col < 0 || col >= m_grid->TotalColCount())
        return;
    // The type is written into the last row's cell properties for that column, and then the grid
    // is told the column's values changed.
    m_grid->GetCellProperties(col, m_grid->RowCount() - 1)->CalcType = type;
    m_grid->ColumnValueChanged(col);
}

void TFloatingFooter::Invalidate() { changed(false); }

void TFloatingFooter::Assign(const platform::TPersistent* source)
{
    // Only another TFloatingFooter is copied; any other source leaves this one untouched. Height,
    // BorderColor and EnableCalculation are not among the copied fields.
    const auto* s = dynamic_cast<const TFloatingFooter*>(source);
    if (!s)
        return;
    CalculateHiddenRows = s->CalculateHiddenRows;
    Color = s->Color;
    Column = s->Column;
    CustomTemplate = s->CustomTemplate;
    FooterStyle = s->FooterStyle;
    // The fields above are set directly, without repaints, and SetVisible comes after them. Its
    // single layout change therefore sees the copied style and colours together.
    SetVisible(s->Visible);
    ShowHint = s->ShowHint;
}

// --- the grid's side --------------------------------------------------------------------------------------

QWidget* TExtStringGrid::FooterPanel() const { return m_footerPanel; }

void TExtStringGrid::FloatingFooterChanged()
{
    // A floating footer shown over the last row makes that row the footer; when it goes, the
    // program's own footer rows are back. A change that leaves it as it was (its height, a
    // style while it is hidden) leaves the footer rows alone.
    const bool lastRow = FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow;
    // The last row becomes a footer row or a data row again.
    std::optional<TStructureScope> structure;
    if (lastRow != m_footerRowFloating || lastRow != HideLastRow())
        structure.emplace(*this, TStructureKind::Footer);
    if (lastRow != m_footerRowFloating) {
        // The application's footer count is saved before it is forced to 1, so that hiding the
        // strip can give it back. For example, 2 footer rows become 1 while the last row floats
        // and return to 2 afterwards.
        if (lastRow)
            m_programFooters = m_fixedFooters;
        m_footerRowFloating = lastRow;
        SetFixedFooters(lastRow ? 1 : m_programFooters);
    }
    SetHideLastRow(lastRow);
    // The strip is built on the first visible setting and only hidden after that, so the creation
    // callback runs once per grid.
    if (FloatingFooter.Visible && !m_footerPanel) {
        m_footerPanel = new TFooterPanel(this);
        if (OnCreatedFloatingFooter)
            OnCreatedFloatingFooter(this);
    }
    // The rows' area gives up the strip's room; a search bar's room below it stays.
    const int h = FloatingFooter.Visible ? std::max(0, FloatingFooter.Height - 1) : 0;
    QMargins m = viewportMargins();
    // The old strip margin is taken out before the new one is added, so other bottom room stays.
    // For example, a bottom margin of 30 holding a 10-pixel strip, with Height set to 25, becomes
    // 30 - 10 + 24 = 44.
    m.setBottom(std::max(0, m.bottom() - m_footerMargin) + h);
    m_footerMargin = h;
    setViewportMargins(m);
    // The strip is placed after the margins change, because Place reads the viewport geometry that
    // those margins shape.
    if (auto* panel = static_cast<TFooterPanel*>(m_footerPanel.data())) {
        panel->setVisible(FloatingFooter.Visible);
        panel->Place();
        panel->update();
    }
    invalidate();
}

void TExtStringGrid::UpdateFooter()
{
    if (m_footerPanel)
        m_footerPanel->update();
}

void TExtStringGrid::LastRowChanged()
{
    TBaseGrid::LastRowChanged();
    UpdateFooter();
}

void TExtStringGrid::HTMLPictureSources(THTMLDrawParams&) {}

void TExtStringGrid::FooterPanelClick(int)
{
    if (onClick)
        onClick(this);
}

// --- the template ------------------------------------------------------------------------------------------

QString ExpandFooterTemplate(const QString& tmpl, const std::function<QString(int col)>& cellText)
{
    QString result;
    QString rest = tmpl;
    // Each "<#n>" is replaced by cellText(n), a tag that is no integer drops out, and an unclosed
    // "<#" takes the rest as its tag. For example, "Sum <#2> of <#x>" becomes "Sum " + cellText(2)
    // + " of ".
    for (qsizetype at = rest.indexOf(QStringLiteral("<#")); at >= 0; at = rest.indexOf(QStringLiteral("<#"))) {
        result += rest.left(at);
        const qsizetype close = rest.indexOf(u'>', at);
        const QString tag = close < 0 ? rest.mid(at + 2) : rest.mid(at + 2, close - at - 2);
        rest = close < 0 ? QString() : rest.mid(close + 1);
        int n = 0;
        if (platform::TryStrToInt(tag, n))
            result += cellText(n);
    }
    return result + rest;
}

// --- the strip ----------------------------------------------------------------------------------------------

TFooterPanel::TFooterPanel(TExtStringGrid* grid) : QWidget(grid), m_grid(grid)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Watching the viewport keeps the strip glued under it whenever the viewport is resized or
    // moved.
    m_viewport = m_grid->viewport();
    m_viewport->installEventFilter(this);
    Place();
}

bool TFooterPanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_viewport && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        Place();
    // Viewport events are only observed here; the base result is returned so they are never
    // consumed.
    return QWidget::eventFilter(watched, e);
}

void TFooterPanel::Place()
{
    const QRect vp = m_grid->viewport()->geometry();
    const int h = std::max(0, m_grid->FloatingFooter.Height - 1);
    // The strip sits just under the viewport's bottom edge, inside the margin that
    // FloatingFooterChanged reserves, and uses the same Height - 1 value.
    setGeometry(vp.left(), vp.bottom() + 1, vp.width(), m_grid->FloatingFooter.Visible ? h : 0);
}

int TFooterPanel::FooterWidth() const
{
    // Every column from leftCol to the end is counted, including columns scrolled past the right
    // edge, so callers clamp the sum to the strip's width.
    int w = 0;
    for (int c = 0; c < m_grid->fixedCols(); ++c)
        w += m_grid->colWidths(c);
    for (int c = m_grid->leftCol(); c < m_grid->ColCount(); ++c)
        w += m_grid->colWidths(c);
    return w;
}

int TFooterPanel::ColumnAt(int x) const
{
    // In a right-to-left grid the columns run from the right edge, so x is mirrored before it is
    // counted from the left.
    if (m_grid->rightToLeft())
        x = width() - 1 - x;
    int sum = 0;
    for (int c = 0; c < m_grid->fixedCols(); ++c) {
        sum += m_grid->colWidths(c);
        if (x < sum)
            return c;
    }
    for (int c = m_grid->leftCol(); c < m_grid->ColCount(); ++c) {
        sum += m_grid->colWidths(c);
        if (x < sum)
            return c;
    }
    // A point past the last column, or right of all columns, gives -1.
    return -1;
}

QString TFooterPanel::HintAt(int x)
{
    const int c = ColumnAt(x);
    QString hint;
    if (c >= 0 && m_grid->OnGridHint)
        m_grid->OnGridHint(m_grid, m_grid->RowCount() - 1, c, hint);
    // The hinted column is remembered only while hints are shown, so that mouseMoveEvent can tell
    // when the pointer leaves it. The hint is still requested through OnGridHint, for the last
    // row, even when ShowHint is off.
    m_lastHintX = m_grid->FloatingFooter.ShowHint && c >= 0 ? c : -1;
    return m_grid->FloatingFooter.ShowHint ? hint : QString();
}

bool TFooterPanel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = HintAt(help->pos().x());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        // Every tooltip event is consumed, so the base widget never shows a tooltip of its own
        // over the strip.
        return true;
    }
    return QWidget::event(e);
}

void TFooterPanel::mouseMoveEvent(QMouseEvent* e)
{
    const int c = ColumnAt(e->position().toPoint().x());
    // Moving to another column hides the shown hint, so that the next tooltip event asks for the
    // new column's hint.
    if (m_grid->FloatingFooter.ShowHint && m_lastHintX != -1 && c != m_lastHintX) {
        QToolTip::hideText();
        m_lastHintX = c;
    }
    QWidget::mouseMoveEvent(e);
}

void TFooterPanel::leaveEvent(QEvent* e)
{
    m_lastHintX = -1;
    QWidget::leaveEvent(e);
}

void TFooterPanel::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // The column, or -1 outside the columns, is passed on; the grid's handler only raises onClick.
    m_grid->FooterPanelClick(ColumnAt(e->position().toPoint().x()));
}

void TFooterPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::Canvas canvas(painter);
    PaintTo(canvas);
}

void TFooterPanel::PaintTo(platform::Canvas& canvas)
{
    const TFloatingFooter& f = m_grid->FloatingFooter;
    // Custom painting leaves painted at the full width, so the border then spans the whole strip.
    int painted = width();
    switch (f.FooterStyle) {
    case fsFixedLastRow:
        painted = paintFixedLastRow(canvas);
        break;
    case fsColumnPreview:
        painted = paintPreview(canvas, false);
        break;
    case fsCustomPreview:
        painted = paintPreview(canvas, true);
        break;
    case fsCustomPaint:
        if (m_grid->OnPaintFooter)
            m_grid->OnPaintFooter(this, f.Column, canvas, Rect{0, 0, width(), height()});
        break;
    }
    if (f.BorderColor != platform::clNone) {
        canvas.pen() = Pen{f.BorderColor, 1, PenStyle::Solid};
        // Only the last-row style is mirrored, because the preview styles always paint from the
        // left edge.
        const bool rtl = m_grid->rightToLeft() && f.FooterStyle == fsFixedLastRow;
        canvas.moveTo(rtl ? width() - painted : 0, 0);
        canvas.lineTo(rtl ? width() : painted, 0);
    }
}

int TFooterPanel::paintFixedLastRow(platform::Canvas& canvas)
{
    // The strip follows the grid's columns: from the left, or from the right edge going left
    // in a right-to-left grid (each place below is counted from the left, then mirrored).
    TExtStringGrid& g = *m_grid;
    const bool rtl = g.rightToLeft();
    // For example, with a width of 300, the rect {0,0,120,h} is shown as {180,0,300,h}.
    auto shown = [&](const Rect& r) { return rtl ? Rect{width() - r.right, r.top, width() - r.left, r.bottom} : r; };
    auto shownX = [&](int x) { return rtl ? width() - 1 - x : x; };
    // The column area is cut to the strip; the part right of it gets the grid's own colour.
    const int w = std::min(FooterWidth(), width());
    canvas.brush() = Brush{g.FloatingFooter.Color, BrushStyle::Solid};
    canvas.fillRect(shown(Rect{0, 0, w, height()}));
    canvas.brush() = Brush{g.color(), BrushStyle::Solid};
    canvas.fillRect(shown(Rect{w, 0, width(), height()}));

    const bool vert = g.options().testFlag(platform::goFixedVertLine);
    const bool horz = g.options().testFlag(platform::goFixedHorzLine);
    const TGridLook look = g.Look();
    const bool softLook = (look == glSoft || look == glVekko || look == glXP || look == glVista) && !g.Flat();
    const int lastRow = g.RowCount() - 1;
    // An empty grid gets only the two background fills.
    if (lastRow < 0)
        return w;
    std::vector<int> cols;
    for (int c = 0; c < g.fixedCols(); ++c)
        cols.push_back(c);
    // Scrolled columns start no lower than fixedCols, so a fixed column is never listed twice.
    for (int c = std::max(g.leftCol(), g.fixedCols()); c < g.ColCount(); ++c)
        cols.push_back(c);

    // Column lines.
    int x = 0;
    Color pen = g.GridLineColor();
    for (int c : cols) {
        const int left = x;
        const int right = x + g.colWidths(c);
        // From the first scrolled column on, the pen stays grey, except in the Vista look, which
        // keeps the grid line colour.
        if (c >= g.fixedCols() && look != glVista)
            pen = 0x808080;
        if (vert && softLook) {
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            canvas.moveTo(shownX(left), 0);
            canvas.lineTo(shownX(left), height());
        }
        if (horz) {
            canvas.pen() = Pen{pen, 1, PenStyle::Solid};
            const Rect top = shown(Rect{left, 0, right, 1});
            canvas.moveTo(top.left, 0);
            canvas.lineTo(top.right, 0);
        }
        if (vert) {
            canvas.pen() = Pen{pen, 1, PenStyle::Solid};
            canvas.moveTo(shownX(right - 1), 0);
            canvas.lineTo(shownX(right - 1), height());
        }
        x = right;
    }

    // Cells. A merged block of the last row is painted once, at the first of its shown columns
    // the strip holds, over its shown columns from there (its span counts hidden columns too,
    // and its base may stand in a hidden column).
    const int top = horz ? 1 : 0;
    const GridGeometry geometry = g.Geometry();
    x = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const int c = cols[i];
        int cw = g.colWidths(c);
        const int real = g.RealColIndex(c);
        if (const std::optional<GridBlock> block = geometry.block(ShownCell{ShownCol(c), ShownRow(lastRow)})) {
            // The block was already painted if the previous listed column lies at or past its
            // first shown column. For example, with a block over shown columns 3 to 5 and cols
            // [0,3,4,5], column 3 paints the block and columns 4 and 5 are skipped.
            if (i > 0 && cols[i - 1] >= block->shown.left.value()) {
                // Painted with the block's first column.
                x += cw;
                continue;
            }
            // The block is widened only over following columns that are adjacent and inside it, so
            // a gap in cols ends the widening.
            for (size_t j = i + 1; j < cols.size() && cols[j] == cols[j - 1] + 1 && cols[j] <= block->shown.right.value(); ++j)
                cw += g.colWidths(cols[j]);
        }
        Rect r{x, top, x + cw, height()};
        if (horz && softLook)
            r.left += 1;
        r = shown(r);
        // Fixed columns keep the strip colour. For other columns the OnGetCellColor brush is used
        // only if set, and the cell's own colour is painted over it.
        if (c >= g.fixedCols()) {
            if (g.OnGetCellColor) {
                Brush brush{platform::clNone, BrushStyle::Solid};
                platform::Font font;
                g.OnGetCellColor(&g, lastRow, real, TGridDrawState(platform::gdFixed), brush, font);
                if (brush.color != platform::clNone) {
                    canvas.brush() = brush;
                    canvas.fillRect(r);
                }
            }
            const Color cellColor = g.Colors(real, lastRow);
            if (cellColor != platform::clNone) {
                canvas.brush() = Brush{cellColor, BrushStyle::Solid};
                canvas.fillRect(r);
            }
        }
        if (g.OnPaintFooter && c >= g.fixedCols())
            g.OnPaintFooter(this, c, canvas, r);
        else
            g.DrawCellContents(canvas, c, lastRow, r, TGridDrawState(platform::gdFixed));
        // The position moves by this column's own width, not the block's, because each skipped
        // column adds its own width as well.
        x += g.colWidths(c);
    }
    return w;
}

int TFooterPanel::paintPreview(platform::Canvas& canvas, bool custom)
{
    TExtStringGrid& g = *m_grid;
    const TFloatingFooter& f = g.FloatingFooter;
    const int w = std::min(FooterWidth(), width());
    const Rect area{0, 0, w, height()};
    canvas.brush() = Brush{f.Color, BrushStyle::Solid};
    canvas.fillRect(area);
    // The frame looks raised: grey bottom and right edges, white top and left edges.
    canvas.pen() = Pen{0x808080, 1, PenStyle::Solid};
    canvas.moveTo(0, height() - 1);
    canvas.lineTo(w - 1, height() - 1);
    canvas.lineTo(w - 1, 0);
    canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
    canvas.moveTo(w - 1, 0);
    canvas.lineTo(0, 0);
    canvas.lineTo(0, height() - 1);
    if (!custom) {
        const Color selText = g.SelectionTextColor();
        // The selection text colour is swapped for black only while the current row's cell is
        // drawn, then put back.
        g.SetSelectionTextColor(platform::clBlack);
        if (g.OnPaintFooter)
            g.OnPaintFooter(this, f.Column, canvas, area);
        else if (f.Column >= 0 && f.Column < g.ColCount() && g.Row() < g.RowCount())
            g.DrawCellContents(canvas, f.Column, g.Row(), area, TGridDrawState());
        g.SetSelectionTextColor(selText);
    } else {
        const int row = g.Row();
        const QString text = ExpandFooterTemplate(f.CustomTemplate, [&g, row](int n) {
            // Tags naming a column or row out of range expand to empty text; n is a shown column,
            // mapped to its real index.
            if (n < 0 || n >= g.ColCount() || row < 0 || row >= g.RowCount())
                return QString();
            // Cells gives the display text already, through the display-text hook.
            return g.Cells(g.RealColIndex(n), row);
        });
        THTMLDrawParams params;
        params.Images = g.GridImages();
        g.HTMLPictureSources(params);
        params.AnchorColor = g.URLColor();
        params.ShadowColor = platform::clGray;
        params.Window = this;
        THTMLDrawResult result;
        Rect r = area;
        // The text starts two pixels down, clear of the frame's top line.
        r.top += 2;
        HTMLDrawText(canvas, text, r, params, result);
    }
    canvas.brush() = Brush{g.color(), BrushStyle::Solid};
    // The part of the strip past the columns is filled with the grid's colour.
    canvas.fillRect(Rect{w, 0, width(), height()});
    return w;
}

} // namespace controls::grid
