// Hints and tooltips: the tree's answer to the hint request and its hint window.
#include "controls/tree/LazyTreeHint.h"
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/draw/Frames.h"
#include "platform/draw/StyleEngine.h"
#include "platform/draw/Theme.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace controls {

using platform::Rect;

namespace {

// Shared by every hint window: set by the destructor and cleared by the constructor and hideEvent.
// HintPause and the animation steps read it.
bool g_hintDestroying = false;

QFont hintFont() { return QToolTip::font(); }

// Swaps left and right justification; every other alignment is returned unchanged. Used for
// right-to-left bidi modes.
platform::Alignment mirror(platform::Alignment a)
{
    if (a == platform::Alignment::taLeftJustify)
        return platform::Alignment::taRightJustify;
    if (a == platform::Alignment::taRightJustify)
        return platform::Alignment::taLeftJustify;
    return a;
}

// Measures with DT_CALCRECT on a canvas in `font`.
Rect measure(const QFont& font, const QString& text, Rect r, unsigned flags)
{
    // The 1x1 image only supplies a canvas. With DT_CALCRECT, drawText resizes r instead of
    // painting.
    QImage image(1, 1, QImage::Format_RGB32);
    platform::Canvas canvas(&image);
    canvas.font().font = font;
    canvas.drawText(text, r, flags | platform::DT_CALCRECT);
    return r;
}

} // namespace

// --- the tree's side ----------------------------------------------------------------------------

TLTHintKind TBaseLazyTree::DoGetHintKind(PLazyNode Node, TColumnIndex Column)
{
    // The default kind is passed by reference, so an OnGetHintKind handler can replace it.
    TLTHintKind kind = GetDefaultHintKind();
    if (OnGetHintKind)
        OnGetHintKind(this, Node, Column, kind);
    return kind;
}

// Node and column are ignored; both defaults return the widget's tooltip with the default
// line-break style.
QString TBaseLazyTree::DoGetNodeHint(PLazyNode, TColumnIndex, TLTHintLineBreakStyle& LineBreakStyle)
{
    LineBreakStyle = hlbDefault;
    return toolTip();
}

QString TBaseLazyTree::DoGetNodeTooltip(PLazyNode, TColumnIndex, TLTHintLineBreakStyle& LineBreakStyle)
{
    LineBreakStyle = hlbDefault;
    return toolTip();
}

// hatSystemDefault follows the Qt effects: no tooltip animation gives none, fade enabled gives
// fade, anything else gives slide. Fade then falls back to slide when ProcessorHasMMX is false.
THintAnimationType TBaseLazyTree::DoGetAnimationType() const
{
    THintAnimationType result = FHintAnimation;
    if (result == hatSystemDefault) {
        if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip))
            result = hatNone;
        else if (QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
            result = hatFade;
        else
            result = hatSlide;
    }
    if (result == hatFade && !ProcessorHasMMX())
        result = hatSlide;
    return result;
}

int TBaseLazyTree::HintPause() const
{
    // Tooltip mode shows at once. So does a header hint while a hint window is being destroyed;
    // otherwise the style's wake-up delay applies.
    if (FHintMode == hmTooltip)
        return 0;
    const QPoint p = ScreenToClient(QCursor::pos());
    if (TLazyTreeHintWindow::Destroying() && FHeader->UseColumns() && FHeader->Options().contains(hoShowHint) &&
        FHeader->InHeader(p))
        return 0;
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

bool TBaseLazyTree::HintRequest(QPoint CursorPos, THintInfo& Info)
{
    // While the pointer stays in the last hint's area, the answer repeats tsHint instead of
    // rebuilding the hint.
    if (!FLastHintRect.isEmpty() && FLastHintRect.contains(CursorPos.x(), CursorPos.y()))
        return FStates.contains(tsHint);
    bool show = false;
    THitInfo hit;
    // The header is tested first; a node hit test runs only outside it.
    const bool overHeader = FHeader->UseColumns() && FHeader->Options().contains(hoShowHint) && FHeader->InHeader(CursorPos);
    if (!overHeader)
        GetHitTestInfoAt(CursorPos.x(), CursorPos.y(), true, hit);
    bool showAllowed;
    // While editing, a hint may show anywhere except over the focused node. Otherwise the tree
    // needs focus, an active window or an active application.
    if (FStates.contains(tsEditing))
        showAllowed = hit.HitNode != FFocusedNode;
    else
        showAllowed = hasFocus() || (window() && window()->isActiveWindow()) || QGuiApplication::applicationState() == Qt::ApplicationActive;
    const bool leftHeld = QApplication::mouseButtons() & Qt::LeftButton;
    // A mouse grab, a drag, draw-selection, scrolling or any header state blocks the hint.
    if (!QWidget::mouseGrabber() && FShowHint && !Dragging() && !FStates.contains(tsDrawSelecting) &&
        !FStates.contains(tsDrawSelPending) && !FStates.contains(tsScrolling) && FHeader->States().empty() && showAllowed) {
        show = true;
        Info.CursorPos = CursorPos;
        Info.CursorRect = ClientRect();
        // A one-space placeholder, since the hint window ignores this string and takes its text
        // from FHintData.
        Info.HintStr = QStringLiteral(" ");
        FHintData = TLTHintData{};
        if (overHeader) {
            int left = 0;
            int right = 0;
            // The column under the pointer's x, with its bounds in left and right.
            const TColumnIndex column = FHeader->Columns().ColumnAndBoundsAt(QPoint(CursorPos.x(), 0), left, right, true);
            const Rect header = HeaderRect();
            Info.HintPos.setY(std::max(Info.HintPos.y(), ClientToScreen(QPoint(0, 0)).y()));
            // No header hint for an invalid column or while the left button is held.
            if (!FHeader->IsValidColumn(column) || leftHeld) {
                show = false;
            } else {
                FHintData.DefaultHint = FHeader->Columns()[column]->Hint();
                show = !FHintData.DefaultHint.isEmpty();
                // The header lies above the client area, so its rows run from -height to 0 in
                // client coordinates.
                Info.CursorRect = Rect{left, -header.height(), right, 0};
            }
            FHintData.Column = column;
        } else if (FHintMode != hmDefault) {
            PLazyNode node = hit.HitNode;
            const TColumnIndex column = hit.HitColumn;
            // Accepts NoColumn, the cell of a tree without columns.
            if (node && column >= NoColumn) {
                const TLTHintKind kind = DoGetHintKind(node, column);
                FHintData.HintRect = Rect{};
                bool shouldShow;
                // An owner-drawn hint asks DoGetHintSize for its size; an empty size means no
                // hint.
                if (kind == vhkOwnerDraw) {
                    DoGetHintSize(node, column, FHintData.HintRect);
                    shouldShow = !FHintData.HintRect.isEmpty();
                } else {
                    shouldShow = true;
                }
                if (shouldShow) {
                    int cellLeft = 0;
                    int cellRight = ClientWidth();
                    // The cell's edges come from the header. With toAutoSpanColumns, each
                    // following visible column that is empty for this node widens the right edge.
                    if (column >= 0) {
                        FHeader->GetColumnBounds(column, cellLeft, cellRight);
                        if (FOptions->AutoOptions().contains(toAutoSpanColumns)) {
                            for (TColumnIndex next = FHeader->Columns().GetNextVisibleColumn(column);
                                 next != InvalidColumn && ColumnIsEmpty(node, next);
                                 next = FHeader->Columns().GetNextVisibleColumn(next))
                                cellRight += FHeader->Columns()[next]->Width();
                        }
                    }
                    FHintData.DefaultHint.clear();
                    // In tooltip mode a hint shows only for text that is cut off.
                    if (FHintMode == hmTooltip) {
                        Rect r;
                        bool cut = false;
                        // Single-line text counts as cut when the pointer is on the text inside
                        // the cell and the text, with its margin, passes the cell's right edge
                        // (less 1), the client edges, or the cell's left edge. Multiline text
                        // counts as cut whenever the pointer is on the label.
                        if (!node->States.contains(vsMultiline)) {
                            r = GetDisplayRect(node, column, true, true, true);
                            const QPoint margin = DoGetCellContentMargin(node, column, ccmtBottomRightOnly);
                            const bool inside = r.contains(CursorPos.x(), CursorPos.y()) && CursorPos.x() >= cellLeft &&
                                                CursorPos.x() < cellRight;
                            cut = inside && (r.right + margin.x() > std::min(cellRight - 1, ClientWidth()) ||
                                             r.left < std::max(cellLeft, 0) || r.bottom + margin.y() > ClientHeight() ||
                                             r.top < 0);
                        } else {
                            cut = hit.HitPositions.contains(hiOnItemLabel);
                            r = GetDisplayRect(node, column, false, false, true);
                        }
                        if (cut) {
                            // The tooltip is placed exactly over the cut-off text.
                            Info.HintPos = ClientToScreen(QPoint(r.left, r.top));
                            Info.CursorRect = r;
                        } else {
                            show = false;
                        }
                    } else {
                        // A plain node hint covers the whole cell width and sits 2 pixels below
                        // the cell's bottom, or lower if HintPos is already lower.
                        Rect r = GetDisplayRect(node, column, false);
                        r.left = cellLeft;
                        r.right = cellRight;
                        Info.CursorRect = r;
                        Info.HintPos.setY(std::max(Info.HintPos.y(), ClientToScreen(QPoint(0, r.bottom)).y()) + 2);
                    }
                } else {
                    show = false;
                }
                FHintData.Node = node;
                FHintData.Column = column;
            } else if (FHintMode == hmHintAndDefault) {
                // Only the text before the first '|' is used: "Open|Opens a file" gives "Open".
                FHintData.DefaultHint = toolTip().section(QLatin1Char('|'), 0, 0);
                show = !FHintData.DefaultHint.isEmpty();
            } else {
                show = false;
            }
        } else {
            // In hmDefault mode show stays true even for an empty tooltip; CalcHintRect then
            // returns an empty rect and nothing appears.
            FHintData.Node = hit.HitNode;
            FHintData.Column = hit.HitColumn;
            FHintData.DefaultHint = toolTip().section(QLatin1Char('|'), 0, 0);
        }
    }
    if (!show) {
        // The cached area is cleared and tsHint dropped, so the next request starts fresh.
        FLastHintRect = Rect{};
        DoStateChange({}, {tsHint});
        return false;
    }
    FHintData.Tree = this;
    // The same area drives the early return above and ActivateHint's check that the pointer is
    // still inside.
    FLastHintRect = Info.CursorRect;
    Info.HintData = &FHintData;
    // No hint shows for a tree its state handler deleted.
    return DoStateChange({tsHint});
}

TLazyTreeHintWindow* TBaseLazyTree::HintWindow() const { return static_cast<TLazyTreeHintWindow*>(FHintWindow.data()); }

TLazyTreeHintWindow* TBaseLazyTree::HintWindowOrNew()
{
    // Created on first use, with the tree as parent.
    if (!FHintWindow)
        FHintWindow = new TLazyTreeHintWindow(this);
    return HintWindow();
}

void TBaseLazyTree::ShowHintAt(QPoint ClientPos, bool)
{
    // The hint for this point is already on screen.
    if (FLastHintRect.contains(ClientPos.x(), ClientPos.y()) && FHintWindow && FHintWindow->isVisible())
        return;
    THintInfo info;
    // The hint starts 20 pixels below the pointer. Outside tooltip mode, or for a point other than
    // the pointer, it goes 20 pixels below ClientPos instead.
    info.HintPos = QCursor::pos() + QPoint(0, 20);
    if (FHintMode != hmTooltip || ClientPos != ScreenToClient(QCursor::pos()))
        info.HintPos = ClientToScreen(ClientPos) + QPoint(0, 20);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Hints wrap at the screen's available width, or at 800 without a screen.
    info.HintMaxWidth = screen ? screen->availableGeometry().width() : 800;
    // The hint and state handlers may delete the tree: no hint shows then.
    const TNodeWatch alive(this, nullptr);
    if (!HintRequest(ClientPos, info)) {
        // HideHint runs only if the tree survived the request.
        if (alive.Tree)
            HideHint();
        return;
    }
    TLazyTreeHintWindow* window = HintWindowOrNew();
    // The rect is worked out near the origin, then moved so its top-left lands on HintPos.
    Rect r = window->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    if (r.isEmpty()) {
        HideHint();
        return;
    }
    r = r.offset(info.HintPos.x() - r.left, info.HintPos.y() - r.top);
    window->ActivateHint(r, info.HintStr);
}

void TBaseLazyTree::HideHint()
{
    // Hides the window, forgets the area and data, and drops tsHint.
    if (TLazyTreeHintWindow* window = HintWindow())
        window->HideHint();
    FLastHintRect = Rect{};
    FHintData = TLTHintData{};
    DoStateChange({}, {tsHint});
}

void TBaseLazyTree::CancelHint()
{
    const TLazyTreeHintWindow* window = HintWindow();
    // Acts only when a hint state is set or the window is visible.
    if (FStates.contains(tsHint) || (window && window->isVisible()))
        HideHint();
}

// --- the hint window ----------------------------------------------------------------------------

bool TLazyTreeHintWindow::Destroying() { return g_hintDestroying; }

void TLazyTreeHintWindow::SetDestroying(bool Value) { g_hintDestroying = Value; }

TLazyTreeHintWindow::TLazyTreeHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Opens as a tooltip window that takes neither focus nor mouse input.
    g_hintDestroying = false;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    FHideTimer = new platform::Timer(this);
    FHideTimer->setInterval(HideTimeout);
    // After HideTimeout the timer hides through the tree, so its state is cleared too; with no
    // tree it hides only the window.
    FHideTimer->onTimer = [this] {
        FHideTimer->setEnabled(false);
        if (FHintData.Tree)
            FHintData.Tree->HideHint();
        else
            HideHint();
    };
}

// Set for HintPause and HintAnimationStep, which check it after the window is gone.
TLazyTreeHintWindow::~TLazyTreeHintWindow() { g_hintDestroying = true; }

// Stores a copy of Data for painting. It returns an empty rect when no hint should show, otherwise
// a size placed near the origin for the caller to move.
Rect TLazyTreeHintWindow::CalcHintRect(int MaxWidth, const QString&, const TLTHintData* Data)
{
    if (!Data || !Data->Tree)
        return Rect{};
    setLayoutDirection(Qt::LeftToRight);
    FHintData = *Data;
    TBaseLazyTree* tree = FHintData.Tree;
    PLazyNode node = FHintData.Node;
    // An owner-drawn size was already taken in HintRequest.
    if (node && !FHintData.HintRect.isEmpty())
        return FHintData.HintRect;
    TLazyTreeColumn* column = tree->Header().Columns().IsValidColumn(FHintData.Column)
                                  ? tree->Header().Columns()[FHintData.Column]
                                  : nullptr;
    // Bidi mode and alignment come from the column when it is valid, else from the tree; a
    // non-left-to-right mode mirrors the alignment.
    FHintData.BidiMode = column ? column->BiDiMode() : tree->BiDiMode();
    FHintData.Alignment = column ? column->Alignment() : tree->Alignment();
    if (FHintData.BidiMode != bdLeftToRight)
        FHintData.Alignment = mirror(FHintData.Alignment);
    const bool tooltip = node && tree->HintMode() == hmTooltip;
    QFont font = hintFont();
    if (tooltip) {
        font = tree->font();
        // A string tree may adjust the font to the cell's; the returned text and rect are not used
        // here.
        if (auto* strings = qobject_cast<TCustomLazyStringTree*>(tree)) {
            QString text;
            Rect r;
            strings->GetTextInfo(node, FHintData.Column, font, r, text);
        }
    }
    FTextHeight = QFontMetrics(font).height();
    FHintData.LineBreakStyle = hlbDefault;
    // Text source in order: the default hint, then the node tooltip in tooltip mode, then the node
    // hint.
    if (!FHintData.DefaultHint.isEmpty())
        FHintData.HintText = FHintData.DefaultHint;
    else if (tooltip)
        FHintData.HintText = tree->DoGetNodeTooltip(node, FHintData.Column, FHintData.LineBreakStyle);
    else
        FHintData.HintText = tree->DoGetNodeHint(node, FHintData.Column, FHintData.LineBreakStyle);
    if (FHintData.HintText.isEmpty())
        return Rect{};
    if (!node || !tooltip) {
        // Plain hints wrap at MaxWidth. They get 6 pixels extra height, plus the text margin and
        // one text height of width.
        Rect r = measure(font, FHintData.HintText, Rect{0, 0, MaxWidth, FTextHeight},
                         platform::DT_WORDBREAK | platform::DT_NOPREFIX);
        r.bottom += 6;
        r.right += tree->TextMargin() + FTextHeight;
        return r;
    }
    if (FHintData.LineBreakStyle == hlbDefault)
        FHintData.LineBreakStyle = node->States.contains(vsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
    Rect result;
    // Multiline: the cell rect grows to the measured text, on the left for right-to-left bidi,
    // else on the right. If the text fits the node height and column width and the cell lies in
    // the client area (3 pixels slack), nothing is hidden, so no hint shows.
    if (FHintData.LineBreakStyle == hlbForceMultiLine) {
        const Rect cell = tree->GetDisplayRect(node, FHintData.Column, false, false, true);
        Rect measured = measure(font, FHintData.HintText, cell, platform::DT_WORDBREAK);
        result = cell;
        if (FHintData.BidiMode != bdLeftToRight)
            result.left = measured.left - tree->TextMargin() + 1;
        else
            result.right = measured.right + tree->TextMargin();
        result.bottom = measured.bottom;
        result.right += 1;
        if (tree->Header().UseColumns() && int(node->NodeHeight) + 2 >= result.height() && column &&
            column->Width() + 2 >= result.width() && result.left >= 0 && result.top >= 0 &&
            result.right <= tree->ClientWidth() + 3 && result.bottom <= tree->ClientHeight() + 3)
            return Rect{};
    } else {
        // Single line: reuses the text rect HintRequest saved, one pixel shorter when horizontal
        // grid lines are drawn.
        result = tree->LastHintRect();
        if (tree->TreeOptions().PaintOptions().contains(toShowHorzGridLines))
            --result.bottom;
    }
    // Grown by one pixel on each side, then moved so its top-left is (-1, -1).
    result = result.inflated(1, 1);
    return result.offset(-1 - result.left, -1 - result.top);
}

void TLazyTreeHintWindow::ActivateHint(Rect R, const QString&)
{
    TBaseLazyTree* tree = FHintData.Tree;
    if (R.isEmpty() || !tree) {
        HideHint();
        return;
    }
    // The pointer may have moved on since the hint was asked for: a hint for a place the
    // pointer has left is not shown, and the tree forgets it.
    const QPoint cursor = tree->ScreenToClient(platform::cursorPos());
    if (!tree->LastHintRect().contains(cursor.x(), cursor.y())) {
        HideHint();
        tree->HideHint();
        return;
    }
    // The hint still coming in gives way: this one is animated in turn, and once it stands the
    // earlier animation stops at its next step.
    const bool wasAnimating = tree->TreeStates().contains(tsInAnimation);
    if (wasAnimating)
        tree->DoStateChange({}, {tsInAnimation});
    // Kept on the desktop: not beyond its bottom or right edge, not above or left of it.
    QScreen* screen = tree->screen() ? tree->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect desk = screen->availableGeometry();
        // Each edge is tested against the available screen area, with bottom and right shifted
        // back inside first.
        if (R.bottom > desk.top() + desk.height())
            R = R.offset(0, desk.top() + desk.height() - R.bottom);
        if (R.right > desk.left() + desk.width())
            R = R.offset(desk.left() + desk.width() - R.right, 0);
        if (R.top < desk.top())
            R = R.offset(0, desk.top() - R.top);
        if (R.left < desk.left())
            R = R.offset(desk.left() - R.left, 0);
    }
    // The full height is kept for sliding and for the final size. The buffer is painted once at
    // full size, and later steps only change opacity or height.
    FFullHeight = R.height();
    FDrawBuffer = QImage(R.width(), R.height(), QImage::Format_ARGB32_Premultiplied);
    setGeometry(R.toQRect());
    PaintHintStep(0, 0);
    FAnimation = tree->DoGetAnimationType();
    FShownStep = 0;
    // A fade starts fully transparent.
    if (FAnimation == hatFade)
        setWindowOpacity(0.0);
    else
        setWindowOpacity(1.0);
    show();
    raise();
    FHideTimer->setEnabled(true);
    // The cancel state is raised only once this window is up, so the older animation stops at its
    // next step and this one can run.
    if (wasAnimating && !g_hintDestroying)
        tree->DoStateChange({tsCancelHintAnimation});
    switch (FAnimation) {
    case hatFade:
        // A fade runs 255 steps over twice the animation duration; a slide uses one step per pixel
        // of height.
        tree->Animate(255, 2 * tree->AnimationDuration(), [this](int step, int size) { return HintAnimationStep(step, size); });
        break;
    case hatSlide:
        tree->Animate(uint32_t(R.height()), tree->AnimationDuration(),
                      [this](int step, int size) { return HintAnimationStep(step, size); });
        break;
    default:
        break;
    }
    // The last picture is the whole hint, whatever the animation did.
    setWindowOpacity(1.0);
    if (height() != FFullHeight)
        resize(width(), FFullHeight);
    FShownStep = FAnimation == hatSlide ? FFullHeight : 255;
    update();
}

bool TLazyTreeHintWindow::HintAnimationStep(int Step, int StepSize)
{
    TBaseLazyTree* tree = FHintData.Tree;
    // Returning false stops the animation: on destruction, when hidden, without a tree, or once
    // tsCancelHintAnimation is set.
    if (g_hintDestroying || !isVisible() || !tree || tree->TreeStates().contains(tsCancelHintAnimation))
        return false;
    PaintHintStep(Step, StepSize);
    // Events are processed so each step is drawn; handlers may run here.
    QCoreApplication::processEvents();
    return true;
}

void TLazyTreeHintWindow::PaintHintStep(int Step, int StepSize)
{
    TBaseLazyTree* tree = FHintData.Tree;
    // Only the (0, 0) call renders the buffer; animation steps reuse it.
    if (Step == 0 && StepSize == 0 && tree && !FDrawBuffer.isNull()) {
        FDrawBuffer.fill(Qt::transparent);
        platform::Canvas canvas(&FDrawBuffer);
        const Rect all{0, 0, FDrawBuffer.width(), FDrawBuffer.height()};
        const bool tooltip = FHintData.Node && tree->HintMode() == hmTooltip;
        int textTop = 2;
        if (tooltip) {
            QFont font = tree->font();
            Rect r;
            QString text;
            tree->GetTextInfo(FHintData.Node, FHintData.Column, font, r, text);
            canvas.font().font = font;
            Rect textRect{0, 0, all.width(), 0};
            canvas.drawText(FHintData.HintText, textRect,
                            platform::DT_CALCRECT | platform::DT_NOPREFIX |
                                (FHintData.LineBreakStyle == hlbForceMultiLine ? platform::DT_WORDBREAK : 0));
            // Multiline text starts at 1; single-line text is centred vertically. For example,
            // height 20 with text height 14 gives 3.
            textTop = FHintData.LineBreakStyle == hlbForceMultiLine ? 1 : (all.height() - textRect.height()) / 2;
        } else {
            canvas.font().font = hintFont();
        }
        // Owner drawing is used only with a node. Otherwise a background is drawn and then the
        // text, inset 3 pixels from the left.
        if (tree->DoGetHintKind(FHintData.Node, FHintData.Column) == vhkOwnerDraw && FHintData.Node) {
            tree->DoDrawHint(canvas, FHintData.Node, all, FHintData.Column);
        } else {
            DrawHintBackground(canvas, all);
            Rect r = all.inflated(-1, -1);
            r.top = textTop;
            r.left += 3;
            canvas.setBkMode(platform::BkMode::Transparent);
            canvas.drawText(FHintData.HintText, r,
                            platform::DT_NOPREFIX |
                                (FHintData.LineBreakStyle == hlbForceMultiLine && FHintData.Node ? platform::DT_WORDBREAK : 0));
        }
    }
    // A step size below 1 only repaints.
    if (StepSize < 1) {
        update();
        return;
    }
    FShownStep = Step;
    // Fade sets opacity to Step/255, so step 128 is about 0.5. Slide sets the height to Step, kept
    // within 1..full height.
    if (FAnimation == hatFade) {
        setWindowOpacity(double(Step) / 255.0);
    } else if (FAnimation == hatSlide) {
        // Sliding in: the hint grows downwards, its bottom rows shown first.
        resize(width(), std::max(1, std::min(Step, FFullHeight)));
    }
    update();
}

void TLazyTreeHintWindow::DrawHintBackground(platform::Canvas& canvas, const Rect& all)
{
    TBaseLazyTree* tree = FHintData.Tree;
    // With a custom style active, the background is a vertical gradient, and the system info
    // colours fill any colour the style leaves out.
    if (const platform::CustomStyle* style = platform::ActiveStyle()) {
        // A custom style in force: its tooltip colours, the system's where it gives none.
        using Which = platform::CustomStyle::TooltipColor;
        const auto colorOf = [style](Which which, platform::Color fallback) {
            const platform::Color c = style->TooltipColorOf(which);
            return c == platform::clNone ? fallback : c;
        };
        const platform::Color text = colorOf(Which::Text, platform::clInfoText);
        QLinearGradient gradient(0, all.top, 0, all.bottom);
        gradient.setColorAt(0, platform::toQColor(colorOf(Which::GradientTop, platform::clInfoBk)));
        gradient.setColorAt(1, platform::toQColor(colorOf(Which::GradientBottom, platform::clInfoBk)));
        canvas.painter().fillRect(all.toQRect(), gradient);
        canvas.font().color = text;
        return;
    }
    canvas.font().color = platform::clInfoText;
    canvas.pen() = platform::Pen{platform::clBlack};
    canvas.brush() = platform::Brush{platform::clInfoBk};
    const TLTPaintOptions paint = tree->TreeOptions().PaintOptions();
    const bool explorer = paint.contains(toUseExplorerTheme);
    // A theme is opened only when themes are active and toUseExplorerTheme or toThemeAware is set.
    // Without one, a plain rectangle with a black pen on the info background is drawn.
    platform::HTHEME theme = 0;
    if (platform::IsThemeActive() && (explorer || paint.contains(toThemeAware)))
        theme = platform::OpenThemeData(tree, QStringLiteral("tooltip"));
    if (!theme) {
        canvas.rectangle(all);
        return;
    }
    // The explorer theme paints the window area directly.
    if (explorer) {
        platform::DrawThemeBackground(theme, canvas, platform::TTP_STANDARD, platform::TTSS_NORMAL, all);
    } else {
        // The themed frame lies outside the window; a raised edge frames it instead.
        platform::DrawThemeBackground(theme, canvas, platform::TTP_STANDARD, platform::TTSS_NORMAL, all.inflated(4, 4), &all);
        Rect edge = all;
        platform::DrawEdge(canvas, edge, platform::EDGE_RAISED, platform::BF_RECT);
    }
    platform::CloseThemeData(theme);
}

void TLazyTreeHintWindow::HideHint()
{
    // The timer stops first, so it cannot fire on a hidden window.
    FHideTimer->setEnabled(false);
    hide();
}

void TLazyTreeHintWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // While sliding, the window shows the bottom rows of the hint at its top.
    p.drawImage(0, height() - FDrawBuffer.height(), FDrawBuffer);
}

void TLazyTreeHintWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Forgets the hint data and clears the destroying flag, so later hint pauses and animations
    // behave normally.
    FHintData = TLTHintData{};
    g_hintDestroying = false;
}

} // namespace controls
