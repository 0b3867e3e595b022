// Small services around the painted grid: its version text, the layout of the search bar from
// the SearchFooter settings, the dotted lines of a border being sized, the focus frame around
// the cell being edited, and the quick configuration panel shown while a form is designed.
#include "controls/grid/paint/GridPaint.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>
#include <QRegion>

#include <utility>

namespace controls::grid {

using platform::Brush;
using platform::BrushStyle;
using platform::Pen;
using platform::PenStyle;

QString TExtStringGridPaint::GetVersionString() const { return Version() + QStringLiteral(" Sep, 2012"); }

// Copies the SearchFooter settings and the control style into m_searchLayout, then
// ApplySearchPanel passes the layout to the bar. The constructor calls it, and so does every
// SearchFooter change through OnChange. While the grid is loading it does nothing, so settings
// that are only partly read are never applied.
void TExtStringGridPaint::UpdateSearchFooter()
{
    if (IsLoading())
        return;
    // Highlights go when the bar closes with its highlight button down, or before every update
    // with AlwaysHighLight.
    if (m_searchPanel
        && ((m_searchPanel->HiliteButton()->Down() && !m_searchPanel->isHidden() && !SearchFooter.Visible())
            || SearchFooter.AlwaysHighLight()))
        UnHilightInGrid(false); // none of the bar's highlights stays (HighlightsTakenOff)
    TSearchPanelLayout& l = m_searchLayout;
    const TSearchFooter& f = SearchFooter;
    const TControlStyle style = ControlLook.ControlStyle();
    l.ThemeAdapt = f.AutoThemeAdapt;
    // With AutoThemeAdapt, AutoXPStyle is false. Without it, flat buttons need csFlat and XP
    // styling needs csWinXP or csTheme. So FlatButtons and AutoXPStyle are never both true.
    l.FlatButtons = style == csFlat || f.AutoThemeAdapt;
    l.AutoXPStyle = !f.AutoThemeAdapt && (style == csWinXP || style == csTheme);
    l.HighLight = f.ShowHighLight();
    l.Close = f.ShowClose();
    l.MatchCase = f.ShowMatchCase();
    l.FindPrev = f.ShowFindPrev();
    l.FindNext = f.ShowFindNext();
    l.ButtonHeight[0] = l.FindNext ? 23 : 0;
    l.ButtonHeight[1] = l.FindPrev ? 23 : 0;
    l.ButtonHeight[2] = l.HighLight ? 23 : 0;
    l.ButtonHeight[3] = l.Close ? 23 : 0;
    l.MatchCaseHeight = l.MatchCase ? 18 : 0;
    // Without the highlight button the match-case box moves left from 425 to 330, so no gap is
    // left where that button would stand.
    l.MatchCaseLeft = l.HighLight ? 425 : 330;
    l.Hints[0] = f.HintFindNext();
    l.Hints[1] = f.HintFindPrev();
    l.Hints[2] = f.HintHighlight();
    l.Hints[3] = f.HintClose();
    l.Visible = f.Visible();
    // The bar takes the bottom 32 pixels of the grid. With a grid 400 high its top is 368; hidden,
    // its top is 400 and its height 0.
    l.Height = l.Visible ? 32 : 0;
    l.Top = l.Visible ? height() - 32 : height();
    ApplySearchPanel();
}

void TExtStringGridPaint::DrawColSizingLine(int x)
{
    // Calling this with the x of the line already shown removes it (-1 means no line, and paint
    // draws only values >= 0). Any other x moves the line there. The whole viewport repaints
    // because the line runs across its full height.
    m_colSizingLine = m_colSizingLine == x ? -1 : x;
    viewport()->update();
}

void TExtStringGridPaint::DrawRowSizingLine(int y)
{
    m_rowSizingLine = m_rowSizingLine == y ? -1 : y;
    viewport()->update();
}

// --- the focus frame ---------------------------------------------------------------------------------

namespace {

// A widget that moves or changes size anywhere in the program (the grid, a panel or splitter
// around it, the form) may carry along the cell the shown focus frame stands around: after every
// such change the grid that shows its frame puts it around its current cell again. One watcher
// serves the whole program; with no frame shown it only lets the events pass.
class TFocusFrameFollower : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only moves and resizes of widgets count. The frame window's own changes are skipped.
        // m_placing keeps the Move and Resize events that MoveFocusWindow itself causes from
        // re-entering this code.
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && watched->isWidgetType() && !m_placing) {
            // The hooked grid is the one whose frame ShowFocusWindow last showed. With no hooked
            // grid, or one of another class, nothing moves.
            auto* grid = dynamic_cast<TExtStringGridPaint*>(GridUnitState().HookedGrid.data());
            if (grid && watched != grid->FocusWindow()) {
                m_placing = true;
                grid->MoveFocusWindow();
                m_placing = false;
            }
        }
        // Returning false lets every event go on to its target.
        return false;
    }

private:
    bool m_placing = false;
};

void FollowFocusFrames()
{
    // A QPointer makes the check see a follower that qApp, its parent, has deleted. The filter is
    // installed once per program, and not at all before a QApplication exists.
    static QPointer<QObject> follower;
    if (follower || !qApp)
        return;
    follower = new TFocusFrameFollower(qApp);
    qApp->installEventFilter(follower);
}

} // namespace

void TExtStringGridPaint::ShowFocusWindow(const Rect& r)
{
    FollowFocusFrames();
    if (!m_focusWindow)
        m_focusWindow = new TGridFocusWindow(this);
    TGridFocusWindow& window = *m_focusWindow;
    // The window is hidden while its mask and shape change, and shown again at its new place.
    window.hide();
    // The window is 9 pixels larger than the cell and sits 4 pixels up and left of it, so it
    // overhangs by 4 at the left and top and by 5 at the right and bottom. A 100 x 20 cell gives a
    // 109 x 29 window.
    const int w = r.width() + 9, h = r.height() + 9;
    platform::Bitmap mask;
    MakeRoundRectMask(mask, w, h, 3, 5, 4);
    const Color frameColor = 0xFDD397;
    const platform::Bitmap colour(w, h, frameColor);
    TGridAlphaMask alpha;
    alpha.Opacity = 230;
    alpha.MergeMask(mask, colour, frameColor);
    ApplyLayeredMask(window, alpha);
    // Only the ring outside the cell's rectangle stays part of the window, so the middle shows the
    // cell and takes no mouse input.
    window.setMask(QRegion(0, 0, w, h).subtracted(QRegion(4, 4, r.width(), r.height())));
    window.move(viewport()->mapToGlobal(QPoint(r.left, r.top)) - QPoint(4, 4));
    // Hooking this grid before the frame shows makes the follower move this grid's frame from now
    // on.
    SetHookedGrid(this);
    window.show();
}

void TExtStringGridPaint::MoveFocusWindow()
{
    if (!m_focusWindow || !m_focusWindow->isVisible())
        return;
    // The frame follows the current cell, not the rectangle last passed to ShowFocusWindow. It
    // uses the same 4-pixel offset and 9-pixel growth as ShowFocusWindow.
    const Rect r = CellRect(col(), row());
    m_focusWindow->setGeometry(QRect(viewport()->mapToGlobal(QPoint(r.left, r.top)) - QPoint(4, 4),
                                     QSize(r.width() + 9, r.height() + 9)));
}

void TExtStringGridPaint::HideFocusWindow()
{
    // The hook is cleared only when this grid holds it, so hiding one grid's frame leaves another
    // grid's hook in place.
    if (GridUnitState().HookedGrid == this)
        SetHookedGrid(nullptr);
    if (m_focusWindow)
        m_focusWindow->hide();
}

// --- the design-time panel ---------------------------------------------------------------------------

namespace {

QFont panelFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    return f;
}

} // namespace

int TExtStringGridPaint::DesignHelperHitTest(int x, int y)
{
    const QFontMetrics fm(panelFont());
    const int h = fm.height();
    const int h2 = h + 2;
    // The panel is 150 wide and p = 4 * h + 18 tall, at the viewport's bottom-right corner, with
    // rows h + 2 apart. The tests run in order and a later hit overrides an earlier one. With h =
    // 13, p is 70, the height DesignHitTest repaints.
    const int p = 4 * h + 18;
    const int right = viewport()->width();
    const int bottom = viewport()->height();
    int result = -1;
    // The close mark's area: the rightmost 16 pixels of the panel's top 16 rows.
    if (x > right - 16 && y > bottom - p && y < bottom - p + 16)
        result = 4;
    // Each item's area starts at the panel's left edge and ends where its caption, drawn beside
    // the check box, ends.
    if (x > right - 150 && x < right - 132 + fm.horizontalAdvance(QStringLiteral("Allow edit"))
        && y > bottom + h2 - p + 4 && y < bottom + 2 * h2 - p + 4)
        result = 1;
    if (x > right - 150 && x < right - 132 + fm.horizontalAdvance(QStringLiteral("Column numbers"))
        && y > bottom + 2 * h2 - p + 4 && y < bottom + 3 * h2 - p + 4)
        result = 2;
    const QString look = QStringLiteral("Set look: ") + LookToCaption(Look());
    if (x > right - 150 && x < right - 150 + fm.horizontalAdvance(look) && y > bottom + 3 * h2 - p + 4
        && y < bottom + 4 * h2 - p + 4)
        result = 3;
    return result;
}

void TExtStringGridPaint::DesignHelperMouseUp(int x, int y)
{
    const int item = DesignHelperHitTest(x, y);
    switch (item) {
    case 1:
        // XOR flips only the editing flag and keeps the other options.
        setOptions(options() ^ platform::goEditing);
        break;
    case 2:
        ShowColNrs = !ShowColNrs;
        invalidate();
        break;
    case 3: {
        int id = 0;
        if (DesignLookMenu) {
            // A set DesignLookMenu takes the place of the pop-up menu. It must answer the look's
            // ordinal + 1, or 0 when nothing was chosen.
            id = DesignLookMenu(viewport()->mapToGlobal(QPoint(x, y)));
        } else {
            // The menu names the looks in words of its own ("Office 2007", where the caption
            // of the current look reads "Office2007").
            QMenu menu;
            const std::pair<TGridLook, const char*> looks[] = {
                {glStandard, "Standard"},       {glSoft, "Soft"},          {glClassic, "Classic"},
                {glVekko, "Vekko"},             {glListView, "ListView"},  {glOffice2007, "Office 2007"},
                {glXP, "Windows XP"},           {glVista, "Windows Vista"}, {glWin7, "Windows 7"}};
            for (const auto& [l, caption] : looks) {
                QAction* a = menu.addAction(QString::fromLatin1(caption));
                // Storing the ordinal + 1 leaves 0 free to mean that nothing was chosen.
                a->setData(int(l) + 1);
                a->setCheckable(true);
                a->setChecked(l == Look());
            }
            if (QAction* chosen = menu.exec(viewport()->mapToGlobal(QPoint(x, y))))
                id = chosen->data().toInt();
        }
        // An id outside 1..9, such as 0 from a dismissed menu, leaves the look unchanged.
        if (id >= 1 && id <= 9)
            SetLook(TGridLook(id - 1));
        break;
    }
    case 4:
        SetShowDesignHelper(false);
        break;
    default:
        // A click outside the items changes nothing and skips the form nudge below.
        return;
    }
    // The form's designer notices a change by a size change of the form.
    if (item >= 1 && item <= 3) {
        if (QWidget* form = window(); form && form != this) {
            // Shrinking the form by one pixel and growing it back leaves its size as it was.
            // Closing the panel (item 4) skips this.
            form->resize(form->width() - 1, form->height());
            form->resize(form->width() + 1, form->height());
        }
    }
}

bool TExtStringGridPaint::DesignHitTest(int x, int y)
{
    const int item = DesignHelperHitTest(x, y);
    // A repaint happens only when the hovered item changes, and it covers only the bottom-right
    // 150 x 70 corner of the viewport.
    if (item != m_lastDesignChoice) {
        const int right = viewport()->width();
        const int bottom = viewport()->height();
        viewport()->update(QRect(QPoint(right - 150, bottom - 70), QPoint(right - 1, bottom - 1)));
    }
    m_lastDesignChoice = item;
    // Returns true for the close mark as well as for the three items.
    return item >= 1 && item <= 4;
}

void TExtStringGridPaint::PaintDesignHelper(Canvas& canvas)
{
    const QFont font = panelFont();
    const int h = QFontMetrics(font).height();
    // This is the same rectangle DesignHelperHitTest measures, so what is drawn matches the areas
    // it tests.
    const Rect r{viewport()->width() - 150, viewport()->height() - (4 * h + 18), viewport()->width(),
                 viewport()->height()};
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    // The hovered item is read from the cursor when painting, so the underline moves with the
    // mouse once DesignHitTest asks for a repaint.
    const int hot = DesignHelperHitTest(mouse.x(), mouse.y());
    canvas.brush() = Brush{platform::clInfoBk, BrushStyle::Solid};
    canvas.pen() = Pen{platform::clGray, 1, PenStyle::Solid};
    canvas.rectangle(r);
    canvas.setBkMode(platform::BkMode::Transparent);
    auto text = [&](int x, int y, const QString& s, bool underline) {
        canvas.font() = platform::Font{font, platform::clNavy, 0};
        canvas.font().font.setUnderline(underline);
        canvas.textOut(x, y, s);
    };
    text(r.left + 4, r.top + 4, QStringLiteral("Quick config [v") + GetVersionString() + QLatin1Char(']'), true);
    // The close mark.
    canvas.pen() = Pen{platform::clNavy, 1, PenStyle::Solid};
    // The close mark is an 8 x 8 cross near the panel's top-right corner, inside the 16-pixel area
    // the hit test gives to item 4.
    canvas.moveTo(r.right - 13, r.top + 5);
    canvas.lineTo(r.right - 5, r.top + 13);
    canvas.moveTo(r.right - 5, r.top + 5);
    canvas.lineTo(r.right - 13, r.top + 13);
    // The check boxes always use the XP style, whatever the grid's own look.
    DrawCheck(canvas, Rect{r.left + 4, r.top + h + 4, r.left + 20, r.top + h + 20}, options().testFlag(platform::goEditing),
              cbUnchecked, false, csWinXP, false, true);
    text(r.left + 22, r.top + h + 6, QStringLiteral("Allow edit"), hot == 1);
    DrawCheck(canvas, Rect{r.left + 4, r.top + 2 * h + 6, r.left + 20, r.top + 2 * h + 22}, ShowColNrs, cbUnchecked, false,
              csWinXP, false, true);
    text(r.left + 22, r.top + 2 * h + 8, QStringLiteral("Column numbers"), hot == 2);
    text(r.left + 4, r.top + 3 * h + 10, QStringLiteral("Set look: ") + LookToCaption(Look()), hot == 3);
}

} // namespace controls::grid
