/*
 * These are the grid's helper windows and the mouse tracking that drives them. The constructor
 * makes the fixed-cell editors, the form-control boxes, the header drag button with its four
 * arrows, and the balloon timer, and wires their callbacks back to the grid. A tool-tip event
 * shows a balloon when Balloon is enabled, and otherwise the hint that BuildCellHint assembles.
 * Each mouse move tracks the anchor under the mouse through HitTestCellText's layout-only pass,
 * hides stale hints, pops or re-arms balloons, and ends with MoveFeedback. Balloon windows live in
 * a file-level map keyed by the grid, which BalloonInit fills and BalloonDone empties.
 */
#include "controls/grid/auxwin/GridAux.h"

#include "controls/grid/base/GridControls.h"
#include "controls/grid/dropdown/grid/GridExtGridEditor.h"
#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/BalloonTip.h"
#include "controls/grid/util/ExtUtil.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace controls::grid {

using platform::TGridState;
using platform::TShiftState;
using platform::TWMKey;
using platform::TWMMouse;

TExtStringGridAux::TExtStringGridAux(QWidget* parent) : TExtStringGridInput(parent)
{
    m_editTrans = new TGridTransEdit(this);
    m_comboTrans = new TGridTransCombo(this);
    // Shared by both fixed-cell editors: it reports the cell that StartFixedCellEdit recorded,
    // with the text of whichever editor changed.
    auto fixedChange = [this](QObject* sender) {
        if (!OnEditChange)
            return;
        const QString text = sender == m_comboTrans.data() ? m_comboTrans->currentText() : m_editTrans->text();
        OnEditChange(this, m_fixedColEdit, m_fixedRowEdit, text);
    };
    m_editTrans->OnChange = fixedChange;
    m_comboTrans->OnChange = fixedChange;

    m_ctrlEdit = new TControlEdit(this);
    m_ctrlCombo = new TControlCombo(this);
    // Leaving either box writes its value back into the cell.
    m_ctrlEdit->OnExitEdit = [this]() { EndControlEdit(); };
    m_ctrlCombo->OnExitEdit = [this]() { EndControlEdit(); };
    // Tab in a control's box goes on to the next control of the same cell.
    auto next = [this](const QString& id) {
        // The focus returns to the grid unless the grid or one of its children has it, so it is
        // there if no next control opens.
        if (!hasFocus() && !isAncestorOf(QApplication::focusWidget()))
            setFocus();
        // A negative coordinate means no control cell is recorded. The kept real column is turned
        // back into a display column.
        if (m_ctrlXY.X >= 0 && m_ctrlXY.Y >= 0)
            EditCellControl(DisplColIndex(m_ctrlXY.X), m_ctrlXY.Y, id);
    };
    m_ctrlEdit->OnNextControl = next;
    m_ctrlCombo->OnNextControl = next;
    m_ctrlCombo->OnSelect = [this](QObject* sender) { ControlComboSelect(sender); };

    m_moveButton = new THeaderDragButton(this);
    // The floating header copy paints through DrawCellContents in the fixed state, so it looks
    // like a header cell.
    m_moveButton->PaintHeader = [this](platform::Canvas& canvas, const Rect& r) {
        TGridDrawState state = platform::gdFixed;
        DrawCellContents(canvas, 0, 0, r, state);
    };
    // The order up, down, left, right is the order the move code indexes the arrows by.
    const TArrowDirection dirs[] = {arrUp, arrDown, arrLeft, arrRight};
    for (int i = 0; i < 4; ++i)
        m_arrows[i] = new TArrowWindow(this, dirs[i]);

    m_balloonTimer = new QTimer(this);
    m_balloonTimer->setSingleShot(true);
    // The single-shot timer shows the balloon for the cell the mouse rested on. The setting, the
    // cell and panning are checked again when it fires, since any of them may have changed while
    // it waited.
    QObject::connect(m_balloonTimer, &QTimer::timeout, this, [this]() {
        if (Balloon.Enable() && m_balloonCell.X >= 0 && !Panning())
            showBalloon(m_balloonCell, m_balloonPoint);
    });

    Balloon.OnEnableChange = [this](platform::TObject*) {
        // Changes made while loading create or drop nothing.
        if (IsLoading())
            return;
        if (Balloon.Enable())
            BalloonInit();
        else
            BalloonDone();
    };
}

TExtStringGridAux::~TExtStringGridAux()
{
    // Cleared first, so no enable change calls back into a grid being destroyed. BalloonDone then
    // removes this grid's entry from the static map, where it would otherwise outlive the grid.
    Balloon.OnEnableChange = nullptr;
    BalloonDone();
    ForgetGridHint(this);
    delete m_moveButton;
}

TGridExtGridDropDown* TExtStringGridAux::ExtGridPicker()
{
    // Made on first use; ExtGridDropDown and FillExtGridDropDown both go through here.
    if (!m_editExtGridPicker)
        m_editExtGridPicker = MakeDropDownEditor<TGridExtGridDropDown>(this, false);
    return m_editExtGridPicker;
}

dropdown::TExtCustomDropDown* TExtStringGridAux::ExtGridDropDown() { return ExtGridPicker(); }

void TExtStringGridAux::FillExtGridDropDown(const QString& editText, int realCol, int row)
{
    ExtGridPicker()->FillFromCell(editText, realCol, row);
}

// --- hints and balloons -----------------------------------------------------------------------------

QString TExtStringGridAux::BuildCellHint(QPoint pos, QPoint& hintPos, bool& html)
{
    // The rules run in order and each may replace the hint before it: the anchor's title, the
    // cell's text, the oversized text, and last GetCellHint. An empty result means no hint. The
    // default place, 20 pixels below the mouse, holds only when the point is on no cell.
    html = false;
    hintPos = pos + QPoint(0, 20);
    SetGridHintFontName(font().family());
    int c = -1, r = -1;
    mouseToCell(pos.x(), pos.y(), c, r);
    if (c < 0 || r < 0)
        return QString();
    // A merged block is hinted from its base cell. The block is recorded in display columns, so
    // mouseMove can hide the hint once the mouse leaves it.
    const QPoint b = BaseCell(RealColIndex(c), r);
    const int dc = DisplColIndex(b.x());
    m_lastHintPos = TGridCoord{dc, b.y()};
    const Rect cell = CellRect(dc, b.y());
    QString comment;
    // A comment cell's hint stands at its top right corner; any other cell's stands 6 pixels under
    // it.
    if (IsComment(b.x(), b.y(), comment))
        hintPos = QPoint(cell.right, cell.top);
    else
        hintPos = QPoint(pos.x(), cell.bottom + 6);

    // A password cell shows its text masked: no hint shows it or hands it to the hint events.
    const bool password = QueryPasswordCell(b.x(), b.y());
    const QString text = password ? QString() : Cells(b.x(), b.y());
    const int kind = GetTextKind(text, EnableHTML);
    QString hint;
    if (AnchorHint && kind == 1) {
        THTMLDrawResult res;
        if (HitTestCellText(dc, b.y(), pos.x(), pos.y(), res) && res.AnchorVal != QLatin1String("ctrl")) {
            hint = res.AnchorTitle.isEmpty() ? res.AnchorVal : res.AnchorTitle;
            if (OnAnchorHint)
                OnAnchorHint(this, b.y(), b.x(), hint);
            m_lastAnchorHint = hint;
            hintPos = pos + QPoint(8, -16);
        }
    }
    // Only cells that are neither fixed, fixed right nor footer show their text as the hint.
    const bool dataCell = c >= FixedCols() && r >= FixedRows() && c < FirstFixedRightCol()
                          && r < FirstFooterRow();
    if (HintShowCells && dataCell) {
        hintPos.setY(cell.top);
        hint = kind == 5 ? text : (HTMLHint ? text : StripHTMLTags(text));
    }
    if (HintShowLargeText && !password) {
        const QSize size = GetCellTextSize(b.x(), b.y());
        // Only text larger than its cell, in either direction, counts as large.
        if (size.width() > cell.width() || size.height() > cell.height()) {
            if (HintShowLargeTextPos == hpCell)
                hintPos = QPoint(cell.left, cell.top);
            hint = (kind == 5 || HTMLHint || kind != 1) ? text : StripHTMLTags(text);
        }
    }
    // The floating footer's row gets no GetCellHint call, so the hint stays as the rules above
    // left it.
    if (!(FloatingFooter.Visible && r == RowCount() - 1))
        GetCellHint(b.x(), b.y(), hint);
    const int hintKind = GetTextKind(hint, true);
    // Judged on the final hint, with HTML taken as on whatever EnableHTML says.
    html = hintKind == 1 || hintKind == 5;
    return hint;
}

void TExtStringGridAux::HideHint()
{
    if (m_plainHint)
        m_plainHint->hide();
    GridHintWindow()->hide();
}

// Returns false when no text is left after every step, and then no balloon shows. The cell text
// becomes plain text by its kind. The defaults (a single space as title, icon 1) give way to the
// cell's own balloon, and OnCellBalloon has the last word.
bool TExtStringGridAux::BalloonText(int col, int row, QString& title, QString& text, int& icon)
{
    if (col < 0 || row < 0)
        return false;
    const QPoint b = BaseCell(RealColIndex(col), row);
    // A password cell's text stays out of the balloon and its event.
    const bool password = QueryPasswordCell(b.x(), b.y());
    const QString raw = password ? QString() : Cells(b.x(), b.y());
    switch (GetTextKind(raw, EnableHTML)) {
    case 1: text = StripHTMLTags(raw); break;
    case 2: text = RichTextPlain(raw); break;
    case 5: text = DecodeWideCellText(raw); break;
    default: text = raw;
    }
    // Tabs before the last character read as spaces; leading breaks and tabs are skipped.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\t')
            text[i] = u' ';
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u'\r' || text[start] == u'\n' || text[start] == u'\t'))
        ++start;
    text = text.mid(start);
    // Long text is cut to 2045 characters plus "...", 2048 in all; the title below is cut the same
    // way to 100.
    if (text.size() > 2048)
        text = text.left(2045) + QStringLiteral("...");
    title = QStringLiteral(" ");
    icon = 1;
    QString ownTitle, ownText;
    TBalloonIcon ownIcon = biInfo;
    if (IsBalloon(b.x(), b.y(), ownTitle, ownText, ownIcon)) {
        title = ownTitle;
        text = ownText;
        icon = int(ownIcon);
    }
    if (OnCellBalloon)
        OnCellBalloon(this, b.x(), b.y(), title, text, icon);
    // Recorded so mouseMove pops the balloon once the mouse leaves this cell.
    m_lastBalloonPos = TGridCoord{DisplColIndex(b.x()), b.y()};
    if (title.size() > 100)
        title = title.left(97) + QStringLiteral("...");
    return !text.isEmpty();
}

namespace {
// The balloon window of each grid, made by BalloonInit.
std::map<const TExtStringGridAux*, std::unique_ptr<TBalloonTip>>& balloons()
{
    // A function-local static, made on first use and shared by every grid.
    static std::map<const TExtStringGridAux*, std::unique_ptr<TBalloonTip>> map;
    return map;
}
} // namespace

void TExtStringGridAux::BalloonInit()
{
    // Repeated calls keep the one window. It has no parent, and the map owns it.
    if (m_balloonInit)
        return;
    m_balloonInit = true;
    auto tip = std::make_unique<TBalloonTip>(nullptr);
    tip->MaxTipWidth = 300;
    balloons()[this] = std::move(tip);
}

void TExtStringGridAux::BalloonDone()
{
    // Erasing destroys the window. A grid with no entry is left as it is.
    balloons().erase(this);
    m_balloonInit = false;
}

void TExtStringGridAux::showBalloon(TGridCoord cell, QPoint globalPos)
{
    // Made on demand, so a balloon also shows when the enable change was skipped during loading.
    if (!m_balloonInit)
        BalloonInit();
    QString title, text;
    int icon = 1;
    TBalloonTip* tip = balloons()[this].get();
    if (tip && BalloonText(cell.X, cell.Y, title, text, icon)) {
        // The settings as they are now: the program may change them while balloons are on.
        tip->TextColor = Balloon.TextColor;
        tip->BackgroundColor = Balloon.BackgroundColor;
        // An AutoHideDelay of -1 takes the tip's default. Opacity runs from 1 at Transparency 0 to
        // 0 at 255; 64 gives 191/255, about 0.75.
        tip->AutoHideDelay = Balloon.AutoHideDelay != -1 ? Balloon.AutoHideDelay : TBalloonTip::DefaultAutoHideDelay;
        tip->setWindowOpacity((255 - Balloon.Transparency) / 255.0);
        tip->ShowAt(globalPos + QPoint(0, 16), title, text, icon);
    }
}

bool TExtStringGridAux::event(QEvent* e)
{
    // Every tool-tip event is answered here (returns true), so the widget's own tool tip never
    // shows.
    if (e->type() != QEvent::ToolTip)
        return TExtStringGridInput::event(e);
    // Panning with the middle button switches the hints off until it ends.
    if (Panning()) {
        HideHint();
        return true;
    }
    auto* help = static_cast<QHelpEvent*>(e);
    const QPoint p = viewport()->mapFrom(this, help->pos());
    if (Balloon.Enable()) {
        // A balloon with its own delays waits for its timer.
        if (Balloon.InitialDelay == -1 && !m_balloonTimer->isActive()) {
            int c = -1, r = -1;
            mouseToCell(p.x(), p.y(), c, r);
            showBalloon(TGridCoord{c, r}, help->globalPos());
        }
        return true;
    }
    QPoint hintPos;
    bool html = false;
    const QString hint = BuildCellHint(p, hintPos, html);
    if (hint.isEmpty()) {
        HideHint();
        return true;
    }
    const QPoint global = viewport()->mapToGlobal(hintPos);
    // Only one of the two hint windows shows at a time: the HTML window for HTML hints when
    // UseInternalHintClass is set, the plain one otherwise.
    if (html && UseInternalHintClass) {
        if (m_plainHint)
            m_plainHint->hide();
        THTMLHintWindow* window = GridHintWindow();
        window->setFont(font());
        window->SetColor(HintColor);
        window->ActivateHintData(QRect(global, QSize(1, 1)), hint, this, ControlLook.HintMaxWidth);
    } else {
        GridHintWindow()->hide();
        // A plain hint is shown as written, wrapped at ControlLook.HintMaxWidth when that is set.
        ShowHintWindow(m_plainHint, hint, false, global, ControlLook.HintMaxWidth);
    }
    return true;
}

// --- anchors under the mouse -------------------------------------------------------------------------

bool TExtStringGridAux::HitTestCellText(int col, int row, int x, int y, THTMLDrawResult& result,
                                        const QString& controlID)
{
    // Reset first, so a false return leaves an empty result.
    result = THTMLDrawResult{};
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return false;
    const int rc = RealColIndex(col);
    const QString text = Cells(rc, row);
    if (GetTextKind(text, EnableHTML) != 1)
        return false;
    // The text is laid out where the painter draws it.
    TCellFormat format;
    // The rectangle and format the painter uses. An empty rectangle means the text is not laid out
    // and nothing is hit.
    const Rect tr = PaintedHTMLRect(col, row, format);
    if (tr.isEmpty())
        return false;
    // A 1 by 1 scratch canvas is enough: with NoDraw the text is only laid out, and the canvas
    // carries the font for measuring.
    platform::Bitmap scratch(1, 1);
    platform::Canvas canvas(scratch);
    canvas.font() = format.font;
    THTMLDrawParams p;
    p.NoDraw = true;
    p.PointX = x;
    p.PointY = y;
    p.Images = GetGridImageList();
    p.Container = PictureContainer;
    p.ImageCache = &ImageCache();
    p.AnchorColor = URLColor();
    p.WordWrap = format.wordWrap;
    p.BiDiMode = rightToLeft() ? 1 : 0;
    p.Window = this;
    // Put into the result before the layout, so a search by ID (EditCellControl passes no point)
    // can find that control.
    result.ControlID = controlID;
    return HTMLDrawText(canvas, text, tr, p, result);
}

// Only an anchor index above 0 counts as a link. Moving from one anchor to another reports the
// exit of the old one before the entry of the new one.
void TExtStringGridAux::TrackAnchor(int col, int row, int x, int y)
{
    QString anchor;
    int link = -1;
    bool htmlCell = false;
    if (col >= 0 && row >= 0) {
        THTMLDrawResult res;
        htmlCell = GetTextKind(Cells(RealColIndex(col), row), EnableHTML) == 1;
        if (htmlCell && HitTestCellText(col, row, x, y, res) && res.AnchorVal != QLatin1String("ctrl")) {
            anchor = res.AnchorVal;
            link = res.AnchorIndex;
            QString hint = res.AnchorTitle;
            // An anchor without a title offers its own value to OnAnchorHint.
            if (hint.isEmpty() && OnAnchorHint) {
                hint = anchor;
                OnAnchorHint(this, row, RealColIndex(col), hint);
            }
            // The shown hint is dropped only when a hint was already shown and the mouse is on a
            // different anchor.
            if (hint != m_lastAnchorHint && !m_lastAnchorHint.isEmpty() && anchor != m_anchor) {
                m_lastAnchorHint = hint;
                HideHint(); // the new anchor's hint shows when the tool tip asks again
            }
        }
    }
    if (URLUnderlineOnHover) {
        // With underlining on hover, the cells that lose and gain the hovered link are both
        // repainted.
        const TGridCoord cell = htmlCell && link > 0 ? TGridCoord{col, row} : TGridCoord{-1, -1};
        if (!(cell == m_hoverCell) || link != m_hoverLink) {
            const TGridCoord old = m_hoverCell;
            m_hoverCell = cell;
            m_hoverLink = link;
            if (old.X >= 0)
                RepaintCell(old.X, old.Y);
            if (cell.X >= 0)
                RepaintCell(cell.X, cell.Y);
        }
    }
    if (!anchor.isNull() && link > 0) {
        SetGridCursor(Qt::PointingHandCursor);
        if (anchor != m_anchor) {
            if (!m_anchor.isNull() && OnAnchorExit)
                OnAnchorExit(this, row, col, m_anchor);
            m_anchor = anchor;
            if (OnAnchorEnter)
                OnAnchorEnter(this, row, col, anchor);
        }
    } else if (!m_anchor.isNull()) {
        // Leaving an anchor, whatever the mouse is over now.
        const QString left = m_anchor;
        m_anchor = QString();
        if (OnAnchorExit)
            OnAnchorExit(this, row, col, left);
    }
}

void TExtStringGridAux::mouseMove(TShiftState shift, int x, int y)
{
    // The base class handles the move first. Anchors, hints and balloons follow, and the drag
    // feedback comes last.
    TExtStringGridInput::mouseMove(shift, x, y);
    if (m_designing)
        return;
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    TrackAnchor(c, r, x, y);

    TGridCoord base{-1, -1};
    if (c >= 0 && r >= 0) {
        const QPoint b = BaseCell(RealColIndex(c), r);
        base = TGridCoord{DisplColIndex(b.x()), b.y()};
    }
    // A hint shown for one cell or block is hidden once the mouse leaves it.
    if (m_lastHintPos.X >= 0 && !(base == m_lastHintPos)) {
        HideHint();
        m_lastHintPos = TGridCoord{-1, -1};
    }
    if (Balloon.Enable()) {
        bool popped = false;
        // Remembers whether a balloon was visible when it was popped: the next one then waits
        // ReshowDelay instead of InitialDelay (unless that is -1).
        if (!(base == m_lastBalloonPos)) {
            if (auto it = balloons().find(this); it != balloons().end() && it->second) {
                popped = it->second->isVisible();
                it->second->Pop();
            }
            m_lastBalloonPos = TGridCoord{-1, -1};
        }
        m_balloonPoint = viewport()->mapToGlobal(QPoint(x, y));
        if (!(base == m_balloonCell)) {
            m_balloonTimer->stop();
            m_balloonCell = base;
            const int delay = popped && Balloon.ReshowDelay != -1 ? Balloon.ReshowDelay : Balloon.InitialDelay;
            // A delay of -1 starts no timer; the tool-tip event then shows the balloon.
            if (base.X >= 0 && delay != -1)
                m_balloonTimer->start(delay);
        }
    }
    MoveFeedback(x, y);
}

void TExtStringGridAux::cmMouseLeave()
{
    TExtStringGridInput::cmMouseLeave();
    m_balloonTimer->stop();
    m_balloonCell = TGridCoord{-1, -1};
    // Leaving the grid counts as leaving the anchor; the exit event gets -1 for the row and the
    // column.
    if (!m_anchor.isNull()) {
        const QString left = m_anchor;
        m_anchor = QString();
        if (OnAnchorExit)
            OnAnchorExit(this, -1, -1, left);
    }
    if (URLUnderlineOnHover && m_hoverCell.X >= 0) {
        const TGridCoord old = m_hoverCell;
        m_hoverCell = TGridCoord{-1, -1};
        m_hoverLink = -1;
        RepaintCell(old.X, old.Y);
    }
}

// Read from the first arrow; the setter gives all four the same colour.
Color TExtStringGridAux::ArrowColor() const { return m_arrows[0]->ArrowColor(); }

void TExtStringGridAux::SetArrowColor(Color c)
{
    for (TArrowWindow* a : m_arrows)
        a->SetArrowColor(c);
}

// --- scroll indicators and drag images -------------------------------------------------------

void TExtStringGridAux::CreateScrollControls()
{
    // Each indicator is made once and shown.
    if (!m_vScroll) {
        m_vScroll = new TScrollControl(this, sdVertical);
        m_vScroll->show();
    }
    if (!m_hScroll) {
        m_hScroll = new TScrollControl(this, sdHorizontal);
        m_hScroll->show();
    }
}

void TExtStringGridAux::ScrollTypeChanged()
{
    static constexpr auto kNone = platform::TScrollStyle::ssNone;
    // ssMetro swaps the scroll bars for the indicators. Any other type deletes them and brings
    // back the scroll bars ScrollBars holds.
    if (ScrollType() == ssMetro) {
        CreateScrollControls();
        // The indicators stand in for the scroll bars; ScrollBars keeps the setting to come
        // back to.
        setScrollBars(kNone);
    } else {
        delete m_vScroll;
        delete m_hScroll;
        setScrollBars(ScrollBars());
    }
}

void TExtStringGridAux::topLeftChanged()
{
    TExtStringGridInput::topLeftChanged();
    // The indicators are repainted after every scroll.
    if (m_vScroll)
        m_vScroll->update();
    if (m_hScroll)
        m_hScroll->update();
}

// Returns a new half-transparent form showing the cells. The callers hold it in m_moveForm or in a
// unique_ptr.
TNoActiveForm* TExtStringGridAux::SelectionToForm(const TGridRect& cells)
{
    const QImage picture = viewport()->grab().toImage();
    // The picture takes whole merged blocks (one sticking out past the cells included) and the
    // cells' places also where they are scrolled out of view; what is out of view stays white.
    const GridGeometry geometry = Geometry();
    // Normalised, so the cells may be given by any two opposite corners.
    const ShownRect given{ShownCol(std::min(cells.Left, cells.Right)), ShownRow(std::min(cells.Top, cells.Bottom)),
                          ShownCol(std::max(cells.Left, cells.Right)), ShownRow(std::max(cells.Top, cells.Bottom))};
    ShownRect area = given;
    // Each merged block touching the cells widens the area to its whole extent.
    geometry.forEachBlock(given, [&](ShownCell c, const GridBlock* block) {
        if (!block)
            return;
        const ShownRect e = geometry.extent(c);
        area = ShownRect{std::min(area.left, e.left), std::min(area.top, e.top), std::max(area.right, e.right),
                         std::max(area.bottom, e.bottom)};
    });
    const Rect a = CalcCellRect(area.left.value(), area.top.value());
    const Rect b = CalcCellRect(area.right.value(), area.bottom.value());
    const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    const int right = std::max(a.right, b.right), bottom = std::max(a.bottom, b.bottom);
    // Edges are inclusive: left 10 and right 59 give an image 50 pixels wide.
    QImage image(right - left + 1, bottom - top + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.drawImage(QPoint(-left - 1, -top - 1), picture);
        p.setPen(platform::toQColor(GridFixedLineColor()));
        // When the cells start at column 0 or row 0, the fixed line is drawn along the image's
        // left or top edge.
        if (cells.Left == 0 && FixedCols() > 0 && options().testFlag(platform::goFixedVertLine))
            p.drawLine(0, 0, 0, image.height() - 1);
        if (cells.Top == 0 && FixedRows() > 0 && options().testFlag(platform::goFixedHorzLine))
            p.drawLine(0, 0, image.width() - 1, 0);
    }
    auto* form = new TNoActiveForm(this);
    form->SetPicture(image);
    form->SetAlphaBlendValue(192);
    return form;
}

QImage TExtStringGridAux::DragCellsImage(const TGridRect& cells)
{
    const bool showSelection = ShowSelection();
    // The selection highlight is off while the viewport is grabbed, then set back as it was.
    SetShowSelection(false);
    const std::unique_ptr<TNoActiveForm> form(SelectionToForm(cells));
    SetShowSelection(showSelection);
    // The form's blending as the picture's own alpha, for the drag to show as it is.
    QImage image = form->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // DestinationIn keeps the colours and scales every pixel's alpha by 192/255, the form's blend
    // value.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(image.rect(), QColor(0, 0, 0, form->AlphaBlendValue()));
    return image;
}

QImage TExtStringGridAux::DragHeaderImage(const QString& caption, int width, int height)
{
    THeaderDragButton button(this);
    button.PaintHeader = m_moveButton->PaintHeader;
    button.SetCaption(caption);
    // The size is at least 1 by 1, so a zero width or height still makes an image.
    button.resize(std::max(1, width), std::max(1, height));
    platform::Bitmap bitmap(button.width(), button.height());
    {
        platform::Canvas canvas(bitmap);
        button.PaintTo(canvas);
    }
    return bitmap.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace controls::grid
