// The grid's side of its search bar: making the bar, applying the SearchFooter settings to it,
// and the bar's actions - searching as the text is typed, the next and the previous match,
// highlighting every match, closing.
//
// The bar takes 32 pixels of its own below the rows (the rows' area shrinks by them), so the
// scroll rules that keep a hit or the last row from hiding behind it hold by construction:
// LastRowAboveSearchFooter answers from the geometry, ScrollAboveSearchFooter finds nothing to
// scroll.
#include "controls/grid/paint/GridPaint.h"

#include "controls/grid/html/HTMLUtil.h"

#include <QApplication>
#include <QMargins>
#include <algorithm>
#include <utility>

namespace controls::grid {

namespace {
constexpr Color kNotFoundColor = 0x0000FF; // red

const QString kOpen = QStringLiteral("<hi>");
const QString kClose = QStringLiteral("</hi>");

// The text escaped with every occurrence of find wrapped in the highlight tag: what highlighting
// writes into a cell.
QString HighlightOf(const QString& text, const QString& find, Qt::CaseSensitivity cs)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(find, 0, cs); at >= 0; at = text.indexOf(find, from, cs)) {
        out += EncodeHTMLEntities(text.mid(from, at - from), false);
        out += kOpen + EncodeHTMLEntities(text.mid(at, find.size()), false) + kClose;
        from = at + find.size();
    }
    return out + EncodeHTMLEntities(text.mid(from), false);
}

// The cell's text with the highlights of `searched` taken off when the text is exactly what
// highlighting made of it (under either case rule), and every level of them; anything else, a
// text the program wrote with the tag among other markup or around another text, is left as it is.
QString WithoutHighlightsOf(QString text, const QString& searched)
{
    if (searched.isEmpty())
        return text;
    for (;;) {
        const qsizetype open = text.indexOf(kOpen);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kClose, open);
        if (close < 0)
            return text;
        const QString piece = DecodeHTMLEntities(text.mid(open + kOpen.size(), close - open - kOpen.size()), false);
        if (piece.compare(searched, Qt::CaseInsensitive) != 0)
            return text;
        QString plain = text;
        plain.remove(kOpen);
        plain.remove(kClose);
        plain = DecodeHTMLEntities(plain, false);
        if (HighlightOf(plain, piece, Qt::CaseSensitive) != text && HighlightOf(plain, piece, Qt::CaseInsensitive) != text)
            return text;
        text = plain;
    }
}
} // namespace

void TExtStringGridPaint::CreateSearchPanel()
{
    m_searchPanel = new TSearchPanel(this);
    m_searchPanel->hide();
    m_searchPanel->OnEditChange = [this](TSearchPanel*) { SearchFooterEditChange(); };
    m_searchPanel->OnForwardClick = [this](TSearchPanel*) { SearchFooterFindNext(); };
    m_searchPanel->OnBackwardClick = [this](TSearchPanel*) { SearchFooterFindPrev(); };
    m_searchPanel->OnExitClick = [this](TSearchPanel*) { SearchFooterClose(); };
    m_searchPanel->OnHighlightClick = [this](TSearchPanel*) { SearchFooterHighlight(); };
    m_searchPanel->CreateWnd();
}

void TExtStringGridPaint::CreateWnd()
{
    TExtStringGrid::CreateWnd();
    // Settings made while the grid was being loaded reach the bar now.
    UpdateSearchFooter();
    if (OnCreatedSearchFooter)
        OnCreatedSearchFooter(this);
}

void TExtStringGridPaint::ApplySearchPanel()
{
    TSearchPanel* p = m_searchPanel;
    if (!p)
        return;
    const TSearchPanelLayout& l = m_searchLayout;
    const TSearchFooter& f = SearchFooter;
    p->SetColor(f.Color());
    p->SetColorTo(f.ColorTo());
    p->setFont(f.Font());
    QFont plain = f.Font();
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    p->HiliteButton()->setFont(plain);
    p->FindNextCaption = f.FindNextCaption();
    p->FindPrevCaption = f.FindPrevCaption();
    p->MatchCaseCaption = f.MatchCaseCaption();
    p->HighLightCaption = f.HighLightCaption();
    p->HintFindNext = f.HintFindNext();
    p->HintFindPrev = f.HintFindPrev();
    p->HintClose = f.HintClose();
    p->HintHighLight = f.HintHighlight();
    p->ApplyTexts();
    for (TExtGridButton* b : {p->ForwardButton(), p->BackwardButton(), p->HiliteButton()}) {
        b->SetFlat(l.FlatButtons);
        b->AutoXPStyle = l.AutoXPStyle;
        b->SetAutoThemeAdapt(l.ThemeAdapt);
    }
    p->HiliteButton()->setVisible(l.HighLight);
    p->ExitButton()->setVisible(l.Close);
    p->MatchCase()->setVisible(l.MatchCase);
    p->BackwardButton()->setVisible(l.FindPrev);
    p->ForwardButton()->setVisible(l.FindNext);
    p->PlaceParts();

    // The rows' area gives up the bar's room (and a floating footer's).
    const int footer = FloatingFooter.Visible ? std::max(0, FloatingFooter.Height - 1) : 0;
    const int bottom = footer + (l.Visible ? TSearchPanel::kHeight : 0);
    QMargins m = viewportMargins();
    if (m.bottom() != bottom) {
        m.setBottom(bottom);
        setViewportMargins(m);
    }
    p->setVisible(l.Visible);
    p->Place();
    if (l.Visible) {
        p->raise();
        ScrollAboveSearchFooter();
    } else if (p->isAncestorOf(QApplication::focusWidget())) {
        setFocus(Qt::OtherFocusReason);
    }
}

TFindParams TExtStringGridPaint::SearchFooterParams(TSearchFooterAction action)
{
    const TSearchFooter& f = SearchFooter;
    TFindParams p{fnAutoGoto};
    if (action == saFindPrevious)
        p.Include(fnBackward);
    if (m_searchPanel->HiliteButton()->Down())
        p.Include(fnIgnoreHTMLTags);
    if (m_searchPanel->MatchCase()->Checked())
        p.Include(fnMatchCase);
    if (f.SearchActiveColumnOnly())
        p.Include(fnFindInCurrentCol);
    if (f.SearchMatchStart())
        p.Include(fnMatchStart);
    if (action == saFindFirst && f.SearchFixedCells())
        p.Include(fnIncludeFixed);
    if (action == saFindFirst && f.SearchHiddenRows())
        p.Include(fnIncludeHiddenRows);
    // The previous match walks the same order as the next one.
    if (f.SearchDirection() == sdLeftRight)
        p.Include(fnDirectionLeftRight);
    if (f.SearchColumn() >= 0 && f.SearchColumn() < ColCount()) {
        p.Include(fnFindInPresetCol);
        FindCol = f.SearchColumn();
    }
    return p;
}

void TExtStringGridPaint::HighlightSearchMatches(bool on, const QString& text)
{
    // The search column is a shown column; its cells are tagged in the store column it shows.
    const int col = SearchFooter.SearchColumn() == -1 ? -1 : RealColIndex(SearchFooter.SearchColumn());
    const bool matchCase = m_searchPanel->MatchCase()->Checked();
    if (on) {
        m_searchHighlighted = text;
        if (col != -1)
            HilightInCol(false, matchCase, col, text);
        else
            HilightInGrid(false, matchCase, text);
    } else {
        // Once they are off, a tag written later is the program's own, whatever it wraps.
        const QString highlighted = std::exchange(m_searchHighlighted, QString());
        if (col == -1)
            UnHilightInGrid(false);
        else
            UnHilightInCol(false, col);
        TakeOffMovedHighlights(col, highlighted);
    }
}

void TExtStringGridPaint::HighlightsTakenOff(int col)
{
    // The program's own un-highlighting of the whole grid, or of the column the bar highlighted,
    // took the bar's highlights: the rest of them go with them, and the bar forgets their text.
    // Otherwise a tag the program writes afterwards, exactly a highlight of that text, would be
    // taken off its cell when the user typed on.
    if (m_searchHighlighted.isEmpty())
        return;
    const int searched = SearchFooter.SearchColumn() == -1 ? -1 : RealColIndex(SearchFooter.SearchColumn());
    if (col != -1 && col != searched)
        return;
    TakeOffMovedHighlights(col, std::exchange(m_searchHighlighted, QString()));
}

void TExtStringGridPaint::TakeOffMovedHighlights(int col, const QString& highlighted)
{
    if (highlighted.isEmpty())
        return;
    // Columns put in, taken out, moved or hidden since the highlights were made leave them in
    // other columns than the ones just cleared, the fixed and fixed right columns too when a
    // column was moved into them; so do rows that became header or footer rows. They go from
    // every other cell, of hidden rows too, whose text is exactly a highlight of the text they
    // were made of; a cell the program wrote with the tag of its own keeps its text.
    const GridGeometry geometry = Geometry();
    const RealRowSpan rows = geometry.realRows(GridZone::Data);
    const RealColSpan data = geometry.realCols(GridZone::Data);
    for (int r = 0; r < geometry.realRowCount(); ++r) {
        const bool hidden = IsHiddenRow(r);
        const bool dataRow = r >= rows.first.value() && r < rows.end.value();
        for (int c = 0; c < geometry.realColCount(); ++c) {
            const bool cleared = dataRow && (col == -1 ? c >= data.first.value() && c < data.end.value() : c == col);
            if (cleared || (!hidden && !IsBaseCell(c, DisplRowIndex(r))))
                continue;
            const QString before = AllGridCells(c, r);
            if (!before.contains(kOpen))
                continue;
            const QString after = WithoutHighlightsOf(before, highlighted);
            if (after != before)
                SetAllCells(c, r, after);
        }
    }
}

void TExtStringGridPaint::SetSearchEditColor(Color c) { m_searchPanel->SetEditColor(c); }

void TExtStringGridPaint::SearchFooterAction(const QString& text, int col, int row, TSearchFooterAction action)
{
    if (OnSearchFooterAction)
        OnSearchFooterAction(this, text, col, row, action);
}

void TExtStringGridPaint::SearchFooterEditChange()
{
    const QString text = m_searchPanel->Edit()->text();
    if (OnSearchEditChange) {
        bool defaultSearch = true;
        OnSearchEditChange(this, text, defaultSearch);
        if (!defaultSearch)
            return;
    }
    if (!SearchFooter.AutoSearch())
        return;
    const TFindParams params = SearchFooterParams(saFindFirst);
    const bool highlight = m_searchPanel->HiliteButton()->Down() || SearchFooter.AlwaysHighLight();
    if (highlight)
        HighlightSearchMatches(false, text);
    if (text.isEmpty()) {
        SetSearchEditColor(platform::clWindow);
        return;
    }
    SearchCell = Find(QPoint(-1, -1), text, params);
    // A search through the hidden rows gives a real row, and SearchCell stays one, as the
    // options of this search say: rows put in, taken out or moved before the next match is asked
    // for are followed by real row. The action reports the row the user sees the hit in.
    int shownRow = SearchCell.y();
    if (shownRow >= 0 && params.Has(fnIncludeHiddenRows)) {
        if (!IsHiddenRow(shownRow)) {
            shownRow = DisplRowIndex(shownRow);
        } else {
            // A merged block found on its base in a hidden row shows from its first shown row,
            // where the hit took the current row: the user sees the hit there.
            int hiddenBefore = 0;
            for (int r = 0; r < shownRow; ++r)
                hiddenBefore += IsHiddenRow(r) ? 1 : 0;
            const int rc = RealColIndex(SearchCell.x());
            const TCellProperties* base = HiddenRowItem(hiddenBefore).Object(rc);
            if (base && base->IsBaseCell && BlockProperties(rc, Row()) == base)
                shownRow = Row();
        }
    }
    SearchFooterAction(text, SearchCell.x(), shownRow, saFindFirst);
    if (SearchCell.x() < 0) {
        SetSearchEditColor(kNotFoundColor);
        return;
    }
    SetSearchEditColor(platform::clWindow);
    ScrollInView(Col(), Row());
    if (highlight)
        HighlightSearchMatches(true, text);
}

void TExtStringGridPaint::SearchFooterFindNext() { SearchFooterStep(saFindNext); }

void TExtStringGridPaint::SearchFooterFindPrev() { SearchFooterStep(saFindPrevious); }

void TExtStringGridPaint::SearchFooterStep(TSearchFooterAction action)
{
    const QString text = m_searchPanel->Edit()->text();
    // Without automatic search a changed text starts over at the first (last) cell.
    if (!SearchFooter.AutoSearch()) {
        if (text != SearchFooter.LastSearch)
            SearchCell = QPoint(-1, -1);
        SearchFooter.LastSearch = text;
    }
    // The next and the previous match walk the shown rows: after a first search through the
    // hidden rows the search goes on where the hit's row stands among them (not from the shown
    // row that happens to carry its real number).
    SearchCell = Find(SearchCell, text, SearchFooterParams(action));
    // A hit still among the last two shown rows moves the view two rows on, so that the rows
    // after it come into sight as the user steps through the matches.
    auto keepRowsBelow = [this]() {
        const int footer = FloatingFooter.Visible ? 1 : 0;
        const int shown = visibleRowCount();
        if (Row() > TopRow() + shown + (1 - footer) - 3 && footer + shown + FixedRows() < RowCount())
            SetTopRow(TopRow() + 2);
    };
    if (action == saFindPrevious)
        keepRowsBelow();
    if (SearchCell.x() >= 0)
        ScrollInView(Col(), Row());
    if (action != saFindPrevious)
        keepRowsBelow();
    SearchFooterAction(text, SearchCell.x(), SearchCell.y(), action);
    m_searchPanel->update();
}

void TExtStringGridPaint::SearchFooterHighlight()
{
    HighlightSearchMatches(m_searchPanel->HiliteButton()->Down(), m_searchPanel->Edit()->text());
}

void TExtStringGridPaint::SearchFooterClose()
{
    if (OnSearchFooterClose)
        OnSearchFooterClose(this);
    SearchFooter.SetVisible(false);
}

bool TExtStringGridPaint::FocusSearchFooter()
{
    if (!SearchFooter.Visible() || !m_searchPanel)
        return false;
    m_searchPanel->Edit()->setFocus(Qt::ShortcutFocusReason);
    m_searchPanel->Edit()->selectAll();
    return true;
}

bool TExtStringGridPaint::LastRowAboveSearchFooter()
{
    if (!SearchFooter.Visible() || TopRow() + visibleRowCount() < RowCount() - 1)
        return false;
    // The bar's top is the bottom of the rows' area.
    const Rect r = CellRect(leftCol(), RowCount() - 1);
    return r.bottom < viewport()->height() + 2;
}

void TExtStringGridPaint::ScrollAboveSearchFooter()
{
    if (!SearchFooter.Visible() || viewport()->height() <= DefaultRowHeight())
        return;
    const int last = RowCount() - 1;
    while (Row() <= last && TopRow() < last) {
        const Rect r = CellRect(leftCol(), last);
        if (r.isEmpty() || r.bottom < viewport()->height() + 2)
            return;
        const int top = TopRow();
        SetTopRow(top + 1);
        if (TopRow() == top)
            return;
    }
}

} // namespace controls::grid
