/*
 * Draws themed scroll bars over a lazy tree's platform scroll bars and keeps their hover and press
 * looks in step with the mouse. The hook filters events from the tree, its viewport, its top-level
 * window and both bars. Geometry events recompute each bar's arrow, track and thumb rectangles in
 * viewport coordinates, place two mouse-transparent overlay widgets over the bars and repaint
 * them; each overlay paints by calling back into the hook, which draws the parts from the active
 * custom style. The hook takes over thumb drags itself: it moves the bar's slider and posts the
 * scroll to the tree, while presses on arrows and the track pass through to the platform bar. A
 * static registration ties the hook to two tree class names.
 */
#include "controls/tree/LazyTreeStyleHook.h"

#include "controls/tree/LazyTree.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cmath>

namespace controls {

using platform::Rect;
using namespace platform;

namespace {

// Builds a style option that mirrors the bar's range, position, steps and orientation, so the
// style's subControlRect reports the thumb where the bar itself puts it; initFrom also supplies
// the layout direction that DragThumb reads.
QStyleOptionSlider sliderOption(const QScrollBar* bar)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return opt;
}

// Rounds to the nearest integer, halves to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

// --- overlay window ------------------------------------------------------------------------------

TVclStyleScrollBarWindow::TVclStyleScrollBarWindow(QWidget* parent, TVclStyleScrollBarsHook* owner, bool vertical)
    : QWidget(parent), FScrollBarWindowOwner(owner), FScrollBarVertical(vertical)
{
    // Every click falls through to the platform's bar beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay's paint covers its whole area, so Qt neither clears nor prepares a background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Starts hidden; PlaceBarWindows shows it only when its bar is visible and the border style
    // element is on.
    hide();
}

void TVclStyleScrollBarWindow::paintEvent(QPaintEvent*)
{
    // The hook's destructor clears the owner before deleting the overlay, so a late paint draws
    // nothing instead of calling into a dead hook.
    if (!FScrollBarWindowOwner || width() <= 0 || height() <= 0)
        return;
    // The bar is composed off screen and copied in one go.
    Bitmap image(width(), height());
    {
        // The canvas lives in its own scope so it is done with the bitmap before the image is
        // copied to the widget.
        Canvas canvas(image);
        if (FScrollBarVertical)
            FScrollBarWindowOwner->PaintVertBar(canvas);
        else
            FScrollBarWindowOwner->PaintHorzBar(canvas);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image.image());
}

// --- arithmetic -------------------------------------------------------------------------------------

namespace styled_bars {

// Splits the bar into arrows and track: the bar is the client rectangle moved by the border edge,
// and each arrow takes arrow pixels at one end. Example, vertical, client bar {0,0,17,300}, edge
// (2,2), arrow 17: bar {2,2,19,302}, up {2,2,19,19}, down {2,285,19,302}, track {2,19,19,285}.
// Horizontal bars split the same way along x, with up at the left.
BarParts BarPartsFrom(const Rect& clientBar, bool vertical, QPoint edge, int arrow)
{
    BarParts p;
    p.bar = clientBar.offset(edge.x(), edge.y());
    const Rect& r = p.bar;
    if (vertical) {
        p.down = Rect{r.left, r.bottom - arrow, r.right, r.bottom};
        p.up = Rect{r.left, r.top, r.right, r.top + arrow};
        p.track = Rect{r.left, r.top + arrow, r.right, r.bottom - arrow};
    } else {
        p.down = Rect{r.right - arrow, r.top, r.right, r.bottom};
        p.up = Rect{r.left, r.top, r.left + arrow, r.bottom};
        p.track = Rect{r.left + arrow, r.top, r.right - arrow, r.bottom};
    }
    return p;
}

// Keeps the bar's cross-axis extent, puts in the thumb's start and end on the main axis, then
// moves the result by shift on both axes. Example: vertical bar {2,0,19,300}, start 40, end 90,
// shift 2 gives {4,42,21,92}.
Rect ThumbFrom(const Rect& clientBar, bool vertical, int thumbStart, int thumbEnd, int shift)
{
    Rect r = clientBar;
    if (vertical) {
        r.top = thumbStart;
        r.bottom = thumbEnd;
    } else {
        r.left = thumbStart;
        r.right = thumbEnd;
    }
    return r.offset(shift, shift);
}

// Turns the vertical bar's rectangle into the overlay's geometry in the overlay parent's
// coordinates: the frame origin plus the bar's position, pushed down past a visible header. In a
// right-to-left layout the bar moves to x 0, plus edgeX when bordered. Example: tree height 300,
// header 20, border with edgeY 2 gives an overlay 300 - 20 - 4 = 276 pixels tall.
QRect VertWindowRect(const Rect& vertBar, const TreeFrame& f)
{
    Rect r = vertBar;
    if (f.rightToLeft) {
        r = r.offset(-r.left, 0);
        if (f.hasBorder)
            r = r.offset(f.edgeX, 0);
    }
    const int edgeY = f.hasBorder ? 2 * f.edgeY : 0;
    return QRect(f.left + r.left + f.borderWidth, f.top + r.top + f.headerOffset + f.borderWidth, r.width(),
                 f.height - f.headerOffset - edgeY - f.borderWidth);
}

// The horizontal overlay keeps the bar's own size; in a right-to-left layout it moves right by the
// vertical bar's width, since that bar now sits at the left.
QRect HorzWindowRect(const Rect& horzBar, const Rect& vertBar, const TreeFrame& f)
{
    Rect r = horzBar;
    if (f.rightToLeft)
        r = r.offset(vertBar.width(), 0);
    return QRect(f.left + r.left + f.borderWidth, f.top + r.top + f.headerOffset + f.borderWidth, r.width(),
                 r.height());
}

} // namespace styled_bars

// --- hook -----------------------------------------------------------------------------------------

namespace {

// Each themed part's hot, pressed and disabled states are taken as the three values right after
// its normal state, in that order; every state change in the hook goes through these helpers.
TThemedScrollBar HotState(TThemedScrollBar normal) { return TThemedScrollBar(normal + 1); }
TThemedScrollBar PressedState(TThemedScrollBar normal) { return TThemedScrollBar(normal + 2); }
TThemedScrollBar DisabledState(TThemedScrollBar normal) { return TThemedScrollBar(normal + 3); }

} // namespace

// The overlays are siblings of the tree when it has a parent, so they can be raised over the
// tree's bars; a tree without a parent hosts them itself.
TVclStyleScrollBarsHook::TVclStyleScrollBarsHook(TBaseLazyTree* tree) : FTree(tree)
{
    QWidget* parent = tree->parentWidget() ? tree->parentWidget() : tree;
    FVertScrollBarWindow = new TVclStyleScrollBarWindow(parent, this, true);
    FHorzScrollBarWindow = new TVclStyleScrollBarWindow(parent, this, false);
    // Filters on the tree, its viewport, its top-level window, both bars and the bars' containers
    // let eventFilter see every geometry, mouse and activation change that affects the overlays.
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    FTreeWindow = tree->window();
    if (FTreeWindow != tree)
        FTreeWindow->installEventFilter(this);
    for (QScrollBar* bar : {VertBar(), HorzBar()}) {
        bar->installEventFilter(this);
        if (bar->parentWidget() && bar->parentWidget() != tree)
            bar->parentWidget()->installEventFilter(this);
        // Hovering over a bar makes its parts hot.
        bar->setMouseTracking(true);
    }
    // The connections are kept so the destructor can cut them. Value changes only repaint; range
    // changes and scrollBarsChanged recompute geometry too.
    FConnections[0] = QObject::connect(tree, &TBaseLazyTree::scrollBarsChanged, this, [this]() {
        ComputeBarGeometry();
        RefreshBarWindows();
    });
    FConnections[1] = QObject::connect(VertBar(), &QAbstractSlider::valueChanged, this, [this]() { RefreshBarWindows(); });
    FConnections[2] = QObject::connect(HorzBar(), &QAbstractSlider::valueChanged, this, [this]() { RefreshBarWindows(); });
    FConnections[3] = QObject::connect(VertBar(), &QAbstractSlider::rangeChanged, this, [this]() { GeometryChanged(); });
    FConnections[4] = QObject::connect(HorzBar(), &QAbstractSlider::rangeChanged, this, [this]() { GeometryChanged(); });
    // Lays the overlays out once for the bars' state at construction.
    GeometryChanged();
}

TVclStyleScrollBarsHook::~TVclStyleScrollBarsHook()
{
    for (auto& c : FConnections)
        QObject::disconnect(c);
    // Each overlay is detached from the hook and its QPointer cleared before deletion, so neither
    // a paint nor a lookup reaches this hook while it is torn down.
    for (QPointer<TVclStyleScrollBarWindow>* window : {&FVertScrollBarWindow, &FHorzScrollBarWindow}) {
        if (TVclStyleScrollBarWindow* w = *window) {
            w->ClearOwner();
            *window = nullptr;
            delete w;
        }
    }
    for (QScrollBar* bar : {VertBar(), HorzBar()})
        if (bar)
            bar->setMouseTracking(false);
    if (FTreeWindow)
        FTreeWindow->removeEventFilter(this);
}

QScrollBar* TVclStyleScrollBarsHook::VertBar() const { return FTree->verticalScrollBar(); }

QScrollBar* TVclStyleScrollBarsHook::HorzBar() const { return FTree->horizontalScrollBar(); }

TVclStyleScrollBarsHook::Bar TVclStyleScrollBarsHook::BarOf(bool vertical) const
{
    // The fields are the hook's own; a const hook only reads them through the bar.
    auto* self = const_cast<TVclStyleScrollBarsHook*>(this);
    // Each call builds a fresh Bar bundling one orientation's fields with its normal-state
    // constants; writes through the Bar, even a const one, land in the hook's own fields, as
    // ComputeBar and the mouse handlers rely on.
    if (vertical)
        return Bar{true,
                   VertBar(),
                   self->FVertScrollBarRect,
                   self->FVertScrollBarUpButtonRect,
                   self->FVertScrollBarDownButtonRect,
                   self->FVertScrollBarSliderTrackRect,
                   self->FVertScrollBarSliderState,
                   self->FVertScrollBarUpButtonState,
                   self->FVertScrollBarDownButtonState,
                   self->FVertScrollBarWindow,
                   self->FVertVisible,
                   self->FVertEnabled,
                   tsThumbBtnVertNormal,
                   tsArrowBtnUpNormal,
                   tsArrowBtnDownNormal,
                   tsUpperTrackVertNormal};
    return Bar{false,
               HorzBar(),
               self->FHorzScrollBarRect,
               self->FHorzScrollBarUpButtonRect,
               self->FHorzScrollBarDownButtonRect,
               self->FHorzScrollBarSliderTrackRect,
               self->FHorzScrollBarSliderState,
               self->FHorzScrollBarUpButtonState,
               self->FHorzScrollBarDownButtonState,
               self->FHorzScrollBarWindow,
               self->FHorzVisible,
               self->FHorzEnabled,
               tsThumbBtnHorzNormal,
               tsArrowBtnLeftNormal,
               tsArrowBtnRightNormal,
               tsUpperTrackHorzNormal};
}

// Converts a Qt range into scroll-info form: the page counts one more than the page step and the
// maximum is extended by the page step. Example: minimum 0, maximum 90, page step 10 gives nPage
// 11 and nMax 100, and DragThumb's ceiling nMax - nPage + 1 comes back to 90. With a zero page
// step nPage is 0, which turns that ceiling off.
TVclStyleScrollBarsHook::ScrollInfo TVclStyleScrollBarsHook::GetScrollInfo(const QScrollBar* bar)
{
    ScrollInfo si;
    si.nMin = bar->minimum();
    si.nPos = bar->sliderPosition();
    if (bar->pageStep() > 0) {
        si.nPage = bar->pageStep() + 1;
        si.nMax = bar->maximum() + bar->pageStep();
    } else {
        si.nPage = 0;
        si.nMax = bar->maximum();
    }
    return si;
}

// The bar's rectangle in viewport coordinates, so a bar that lies left of the viewport gets a
// negative x.
Rect TVclStyleScrollBarsHook::ClientBarRect(const QScrollBar* bar) const
{
    const QPoint origin = bar->mapTo(FTree, QPoint(0, 0)) - FTree->viewport()->geometry().topLeft();
    return Rect{origin.x(), origin.y(), origin.x() + bar->width(), origin.y() + bar->height()};
}

QPoint TVclStyleScrollBarsHook::Edge() const
{
    // A tree with a border has it as a client edge: the frame its style draws.
    if (FTree->BorderStyle() != bsSingle)
        return QPoint(0, 0);
    const int edge = FTree->frameWidth();
    return QPoint(edge, edge);
}

// ThumbRect and BarPoint shift by this amount, matching the Edge offset BarPartsFrom puts on the
// part rectangles, so pointer and parts share one coordinate space.
int TVclStyleScrollBarsHook::BorderShift() const { return Edge().x(); }

Rect TVclStyleScrollBarsHook::ThumbRect(const Bar& b) const
{
    // Hidden, disabled or missing bars give an empty thumb rectangle.
    if (!b.visible || !b.enabled || !b.scrollBar)
        return Rect{};
    const QStyleOptionSlider opt = sliderOption(b.scrollBar);
    const QRect thumb =
        b.scrollBar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, b.scrollBar);
    // The thumb's start and end along the bar's axis, as the style measures them for the bar's own
    // widget.
    const int start = b.vertical ? thumb.top() : thumb.left();
    const int end = b.vertical ? thumb.top() + thumb.height() : thumb.left() + thumb.width();
    return styled_bars::ThumbFrom(ClientBarRect(b.scrollBar), b.vertical, start, end, BorderShift());
}

Rect TVclStyleScrollBarsHook::VertThumbRect() const { return ThumbRect(BarOf(true)); }

Rect TVclStyleScrollBarsHook::HorzThumbRect() const { return ThumbRect(BarOf(false)); }

bool TVclStyleScrollBarsHook::IsOverHeader(QPoint p) const { return FTree->Header().InHeader(p); }

// Maps a global pointer position into viewport coordinates shifted by the border, the space the
// part rectangles are kept in.
QPoint TVclStyleScrollBarsHook::BarPoint(QPointF global) const
{
    const int shift = BorderShift();
    return FTree->viewport()->mapFromGlobal(global.toPoint()) + QPoint(shift, shift);
}

void TVclStyleScrollBarsHook::ComputeBar(const Bar& b)
{
    // A bar counts as visible only while the tree itself is visible and the bar is visible
    // relative to it; the overlay follows the bar's enabled state.
    b.visible = b.scrollBar && FTree->isVisible() && b.scrollBar->isVisibleTo(FTree);
    b.enabled = b.scrollBar && b.scrollBar->isEnabled();
    if (b.window)
        b.window->setEnabled(b.enabled);
    // A hidden bar keeps its last rectangles.
    if (!b.visible)
        return;
    // The arrow buttons are as long as the bar is wide in the tree's style.
    const int arrow = b.scrollBar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, b.scrollBar);
    const styled_bars::BarParts parts =
        styled_bars::BarPartsFrom(ClientBarRect(b.scrollBar), b.vertical, Edge(), arrow);
    b.rect = parts.bar;
    b.up = parts.up;
    b.down = parts.down;
    b.track = parts.track;
}

void TVclStyleScrollBarsHook::ComputeBarGeometry()
{
    ComputeBar(BarOf(true));
    ComputeBar(BarOf(false));
}

void TVclStyleScrollBarsHook::PlaceWindow(QWidget* window, const QRect& onParent)
{
    // Shows, sizes, then raises the overlay above its siblings so it covers the platform bar that
    // shares the tree's parent.
    window->show();
    window->setGeometry(onParent);
    window->raise();
}

void TVclStyleScrollBarsHook::PlaceBarWindows()
{
    const bool border = (FTree->StyleElements() & seBorder) != 0;
    styled_bars::TreeFrame f;
    // When the overlays are not the tree's own children, the tree's position in their parent is
    // the frame origin; otherwise the origin is 0,0.
    const bool ownParent = FVertScrollBarWindow && FVertScrollBarWindow->parentWidget() != FTree;
    f.left = ownParent ? FTree->x() : 0;
    f.top = ownParent ? FTree->y() : 0;
    f.height = FTree->height();
    // borderWidth stays 0: the tree keeps no inner border between its frame and its client area.
    f.headerOffset = FTree->Header().Options().contains(hoVisible) ? FTree->Header().Height() : 0;
    f.hasBorder = FTree->BorderStyle() == bsSingle;
    // The vertical bar stands at the left where the layout runs right to left, whatever the
    // tree's own reading order; the horizontal bar then starts right of it.
    f.rightToLeft = FVertVisible && VertBar()->mapTo(FTree, QPoint(0, 0)).x() < FTree->viewport()->geometry().left();
    const QPoint edge = Edge();
    f.edgeX = edge.x();
    f.edgeY = edge.y();
    // Each overlay shows only for a visible bar while the style elements include the border;
    // otherwise it hides and the platform bar shows through.
    if (TVclStyleScrollBarWindow* w = FVertScrollBarWindow) {
        if (FVertVisible && border)
            PlaceWindow(w, styled_bars::VertWindowRect(FVertScrollBarRect, f));
        else
            w->hide();
    }
    if (TVclStyleScrollBarWindow* w = FHorzScrollBarWindow) {
        if (FHorzVisible && border)
            PlaceWindow(w, styled_bars::HorzWindowRect(FHorzScrollBarRect, FVertScrollBarRect, f));
        else
            w->hide();
    }
}

void TVclStyleScrollBarsHook::RefreshBarWindows()
{
    // repaint draws at once rather than queuing, so the overlay shows the new state before control
    // returns; hidden overlays are skipped.
    for (TVclStyleScrollBarWindow* w : {FVertScrollBarWindow.data(), FHorzScrollBarWindow.data()})
        if (w && w->isVisible())
            w->repaint();
}

void TVclStyleScrollBarsHook::PaintBar(Canvas& canvas, const Bar& b)
{
    const CustomStyle* style = ActiveStyle();
    // Draws nothing unless the tree has a handle, the bar is visible, a custom style is active and
    // available, and the border element is on.
    if (!FTree->HandleAllocated() || !b.visible || !style || !style->Available() ||
        !(FTree->StyleElements() & seBorder))
        return;
    const Rect bar = b.rect;
    // Moves a rectangle so the bar's top-left becomes the overlay's origin.
    auto local = [&bar](const Rect& r) { return r.offset(-bar.left, -bar.top); };
    Rect track = local(bar);
    if (b.vertical) {
        // The track first over the whole overlay (the corner below the bar included).
        Rect full = track;
        // The overlay may reach below the bar, so the fill runs to the canvas bottom when that is
        // lower.
        full.bottom = std::max(full.bottom, canvas.bounds().bottom);
        style->DrawElement(canvas, b.trackElement, full);
        track.top = local(b.up).bottom;
        track.bottom = local(b.down).top;
    } else {
        track.left = local(b.up).right;
        track.right = local(b.down).left;
    }
    style->DrawElement(canvas, b.trackElement, track);
    // The thumb is drawn only on an enabled bar; a disabled bar shows both arrows in their
    // disabled state.
    if (b.enabled)
        style->DrawElement(canvas, b.slider, local(ThumbRect(b)));
    style->DrawElement(canvas, b.enabled ? b.upState : DisabledState(b.upNormal), local(b.up));
    style->DrawElement(canvas, b.enabled ? b.downState : DisabledState(b.downNormal), local(b.down));
}

void TVclStyleScrollBarsHook::PaintHorzBar(Canvas& canvas) { PaintBar(canvas, BarOf(false)); }

void TVclStyleScrollBarsHook::PaintVertBar(Canvas& canvas) { PaintBar(canvas, BarOf(true)); }

void TVclStyleScrollBarsHook::GeometryChanged()
{
    // Skipped while the tree's window is being created. The steps run in this order because
    // placement reads the rectangles computed first and painting reads both.
    if (FTree->TreeStates().contains(tsWindowCreating))
        return;
    ComputeBarGeometry();
    PlaceBarWindows();
    RefreshBarWindows();
}

// --- mouse ------------------------------------------------------------------------------------------

bool TVclStyleScrollBarsHook::BarPress(QMouseEvent* event)
{
    // Only left presses and double-clicks matter; a press over the header is left to the tree.
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint p = BarPoint(event->globalPosition());
    if (IsOverHeader(p))
        return false;
    const QPoint global = event->globalPosition().toPoint();
    // The vertical bar is tested first. A press on a thumb starts a drag driven by the hook and is
    // consumed, so the platform bar never starts its own; FScrollPos starts at the bar's position
    // and FPrevScrollPos at the pointer's coordinate along the axis.
    for (const Bar& b : {BarOf(true), BarOf(false)}) {
        if (!b.visible)
            continue;
        if (ThumbRect(b).contains(p.x(), p.y())) {
            FLeftMouseButtonDown = true;
            FScrollPos = float(GetScrollInfo(b.scrollBar).nPos);
            FPrevScrollPos = b.vertical ? global.y() : global.x();
            b.slider = PressedState(b.thumbNormal);
            RefreshBarWindows();
            return true;
        }
        // Arrows only take the pressed look; the event still passes on.
        if (b.enabled) {
            if (b.down.contains(p.x(), p.y()))
                b.downState = PressedState(b.downNormal);
            if (b.up.contains(p.x(), p.y()))
                b.upState = PressedState(b.upNormal);
        }
    }
    // Track and arrow presses also set the button flag, which makes ClientMouseMove repaint while
    // it is held.
    FLeftMouseButtonDown = true;
    RefreshBarWindows();
    // The platform's bar handles the press itself: arrow repeat, page steps.
    return false;
}

void TVclStyleScrollBarsHook::DragThumb(const Bar& b, int pointer)
{
    QScrollBar* bar = b.scrollBar;
    ScrollInfo si = GetScrollInfo(bar);
    // FScrollPos keeps the fractional part between moves; if the bar moved elsewhere so that
    // rounding no longer matches, the drag continues from the bar's real position.
    if (roundEven(FScrollPos) != si.nPos)
        FScrollPos = float(si.nPos);
    const int length = b.vertical ? b.track.height() : b.track.width();
    // A bar drawn the other way round (a horizontal one in a right-to-left layout is mirrored)
    // grows its position against the pointer's coordinate.
    const QStyleOptionSlider opt = sliderOption(bar);
    const bool reversed = opt.upsideDown != (!b.vertical && opt.direction == Qt::RightToLeft);
    // Pointer travel maps onto the range in proportion to the track length: with a 200 pixel track
    // and nMax - nMin of 100, a 4 pixel move adds 2.0 to FScrollPos.
    const int moved = reversed ? FPrevScrollPos - pointer : pointer - FPrevScrollPos;
    // No room between the arrows: the thumb stays where it is.
    if (length > 0)
        FScrollPos = float(double(FScrollPos) + double(moved) / length * (si.nMax - si.nMin));
    // The position is clamped to nMin and nMax, then to the last position that still shows a full
    // page; with nMax 100 and nPage 11 that is 90.
    if (FScrollPos < float(si.nMin))
        FScrollPos = float(si.nMin);
    if (FScrollPos > float(si.nMax))
        FScrollPos = float(si.nMax);
    if (si.nPage != 0 && roundEven(FScrollPos) > si.nMax - si.nPage + 1)
        FScrollPos = float(si.nMax - si.nPage + 1);
    // The pointer is recorded on each move, so the next step counts only new travel.
    FPrevScrollPos = pointer;
    si.nPos = roundEven(FScrollPos);
    {
        // The bar takes the position without telling anyone; the tree hears of it below.
        const QSignalBlocker quiet(bar);
        bar->setSliderPosition(si.nPos);
    }
    // Posted, so the tree scrolls to the new slider position after this event returns.
    PostScroll(b.vertical, SB_THUMBPOSITION);
    RefreshBarWindows();
}

// Like a posted scroll message: the tree scrolls when it comes to it, unless it is gone by then.
void TVclStyleScrollBarsHook::PostScroll(bool vertical, int code)
{
    QPointer<TBaseLazyTree> tree = FTree;
    QMetaObject::invokeMethod(
        FTree,
        [tree, vertical, code]() {
            if (!tree)
                return;
            if (vertical)
                tree->HandleVScroll(code);
            else
                tree->HandleHScroll(code);
        },
        Qt::QueuedConnection);
}

// Tells the tree the scroll is over, clears the button flag and puts the thumb back to normal.
void TVclStyleScrollBarsHook::EndThumbDrag(const Bar& b)
{
    PostScroll(b.vertical, SB_ENDSCROLL);
    FLeftMouseButtonDown = false;
    b.slider = b.thumbNormal;
    RefreshBarWindows();
}

// Moves each part only between normal and hot; a pressed part is left alone, so hovering cannot
// undo a press. The result decides whether the overlays repaint.
bool TVclStyleScrollBarsHook::HotTrack(const Bar& b, QPoint p)
{
    bool changed = false;
    auto track = [&](TThemedScrollBar& state, TThemedScrollBar normal, const Rect& r) {
        const bool inside = r.contains(p.x(), p.y());
        if (inside && state == normal) {
            state = HotState(normal);
            changed = true;
        } else if (!inside && state == HotState(normal)) {
            state = normal;
            changed = true;
        }
    };
    track(b.slider, b.thumbNormal, ThumbRect(b));
    track(b.downState, b.downNormal, b.down);
    track(b.upState, b.upNormal, b.up);
    return changed;
}

bool TVclStyleScrollBarsHook::BarMove(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    for (const Bar& b : {BarOf(true), BarOf(false)}) {
        // A pressed thumb on either bar means a drag is in progress, and every move is consumed so
        // the platform bar does not drag as well.
        if (b.slider == PressedState(b.thumbNormal)) {
            // With the button up the drag is over, whether its release came here or not.
            if (!(event->buttons() & Qt::LeftButton))
                EndThumbDrag(b);
            else
                DragThumb(b, b.vertical ? global.y() : global.x());
            return true;
        }
    }
    // The platform's bar is following a press of its own (arrow repeat, paging).
    if (event->buttons() != Qt::NoButton)
        return false;
    // Hovering: parts under the pointer turn hot, the others back to normal.
    QPoint p = FTree->viewport()->mapFromGlobal(global);
    // Over the header nothing turns hot; the overlays are repainted and the event passes on.
    if (IsOverHeader(p)) {
        RefreshBarWindows();
        return false;
    }
    p += QPoint(BorderShift(), BorderShift());
    bool changed = false;
    for (const Bar& b : {BarOf(true), BarOf(false)})
        if (b.enabled)
            changed = HotTrack(b, p) || changed;
    if (changed)
        RefreshBarWindows();
    return false;
}

bool TVclStyleScrollBarsHook::BarRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint p = BarPoint(event->globalPosition());
    bool handled = false;
    // A thumb drag ends with the release wherever the pointer is, over the header as well.
    for (const Bar& b : {BarOf(true), BarOf(false)}) {
        // Only one thumb can be pressed, so the search stops at the first.
        if (b.slider == PressedState(b.thumbNormal)) {
            EndThumbDrag(b);
            handled = true;
            break;
        }
    }
    if (!handled && !IsOverHeader(p)) {
        // A pressed arrow turns hot if the pointer is released over it, and returns to normal if
        // released elsewhere.
        auto settle = [&p](TThemedScrollBar& state, TThemedScrollBar normal, const Rect& r) {
            if (state == PressedState(normal))
                state = r.contains(p.x(), p.y()) ? HotState(normal) : normal;
        };
        for (const Bar& b : {BarOf(true), BarOf(false)}) {
            if (!b.visible)
                continue;
            settle(b.downState, b.downNormal, b.down);
            settle(b.upState, b.upNormal, b.up);
        }
        RefreshBarWindows();
    }
    // The button flag clears on every left release, whatever was under the pointer.
    FLeftMouseButtonDown = false;
    // Unless a drag ended, the platform's bar sees the release and stops what it repeats.
    return handled;
}

// Called for moves over the viewport, where the pointer is off both bars, so at most one hot part
// is reset per move.
void TVclStyleScrollBarsHook::ClientMouseMove()
{
    // The first part found hot goes back to normal, in this order.
    const Bar h = BarOf(false), v = BarOf(true);
    const std::pair<TThemedScrollBar*, TThemedScrollBar> parts[] = {
        {&h.slider, h.thumbNormal}, {&v.slider, v.thumbNormal}, {&h.upState, h.upNormal},
        {&h.downState, h.downNormal}, {&v.upState, v.upNormal},   {&v.downState, v.downNormal}};
    for (const auto& [state, normal] : parts) {
        if (*state == HotState(normal)) {
            *state = normal;
            RefreshBarWindows();
            break;
        }
    }
    if (FLeftMouseButtonDown)
        RefreshBarWindows();
}

// Called when a bar loses the mouse grab or the window deactivates: pressed arrows return to
// normal, and hidden or disabled bars are skipped. A pressed thumb is left as is; BarMove ends
// that drag on the next move with the button up.
void TVclStyleScrollBarsHook::CaptureChanged()
{
    for (const Bar& b : {BarOf(true), BarOf(false)}) {
        if (!b.visible || !b.enabled)
            continue;
        using Part = std::pair<TThemedScrollBar&, TThemedScrollBar>;
        for (const auto& [state, normal] : {Part{b.downState, b.downNormal}, Part{b.upState, b.upNormal}}) {
            if (state == PressedState(normal)) {
                state = normal;
                RefreshBarWindows();
            }
        }
    }
}

// Clears every hot part on both bars and repaints once if any changed; pressed parts stay pressed.
void TVclStyleScrollBarsHook::MouseLeave()
{
    bool changed = false;
    using Part = std::pair<TThemedScrollBar&, TThemedScrollBar>;
    for (const Bar& b : {BarOf(false), BarOf(true)}) {
        for (const auto& [state, normal] :
             {Part{b.slider, b.thumbNormal}, Part{b.upState, b.upNormal}, Part{b.downState, b.downNormal}}) {
            if (state == HotState(normal)) {
                state = normal;
                changed = true;
            }
        }
    }
    if (changed)
        RefreshBarWindows();
}

// Only the press, move and release handlers can consume an event, by returning true; every other
// branch passes the event on.
bool TVclStyleScrollBarsHook::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Leaving a bar resets hot parts, losing the grab resets pressed arrows, and any show, hide,
    // size, position or enabled change recomputes geometry.
    if (watched == VertBar() || watched == HorzBar()) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return BarPress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return BarMove(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return BarRelease(static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            MouseLeave();
            return false;
        case QEvent::UngrabMouse:
            CaptureChanged();
            return false;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::EnabledChange:
            GeometryChanged();
            return false;
        default:
            return false;
        }
    }
    // The top-level window reports only deactivation.
    if (watched == FTreeWindow.data() && watched != FTree) {
        if (type == QEvent::WindowDeactivate)
            CaptureChanged();
        return false;
    }
    if (watched == FTree->viewport()) {
        if (type == QEvent::MouseMove)
            ClientMouseMove();
        // The client area moved against the bars (the header came or went).
        else if (type == QEvent::Move || type == QEvent::Resize)
            GeometryChanged();
        return false;
    }
    // What remains comes from the tree itself or from a container a bar sits in.
    switch (type) {
    case QEvent::ParentChange:
        // The overlays are the tree's siblings: they go where the tree went.
        if (watched == FTree) {
            // The new parent, or the tree when it has none, follows the constructor's choice;
            // overlays hide before reparenting and GeometryChanged places them again.
            QWidget* parent = FTree->parentWidget() ? FTree->parentWidget() : FTree;
            for (TVclStyleScrollBarWindow* w : {FVertScrollBarWindow.data(), FHorzScrollBarWindow.data()})
                if (w && w->parentWidget() != parent) {
                    w->hide();
                    w->setParent(parent);
                }
            GeometryChanged();
        }
        break;
    case QEvent::Leave:
        if (watched == FTree)
            MouseLeave();
        break;
    case QEvent::WindowDeactivate:
        if (watched == FTree) // a tree that is a window of its own
            CaptureChanged();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutDirectionChange:
        // The tree, or the container a bar sits in.
        GeometryChanged();
        break;
    default:
        break;
    }
    return false;
}

// --- registration -------------------------------------------------------------------------------------

void RegisterTreeStyleHooks()
{
    // Registered at the first tree and removed at program end (before the engine goes).
    static const struct Registration {
        // Runs once, at the first call, since Registration is a function-local static; later calls
        // do nothing.
        Registration()
        {
            // The factory builds a hook only for lazy trees and returns nullptr for any other
            // widget.
            const StyleHookFactory factory = [](QWidget* control) -> std::unique_ptr<QObject> {
                auto* tree = qobject_cast<TBaseLazyTree*>(control);
                if (!tree)
                    return nullptr;
                return std::make_unique<TVclStyleScrollBarsHook>(tree);
            };
            RegisterStyleHook(QStringLiteral("TLazyStringTree"), factory);
            RegisterStyleHook(QStringLiteral("TLazyDrawTree"), factory);
        }
        // Unregisters the same two names the constructor registered.
        ~Registration()
        {
            UnRegisterStyleHook(QStringLiteral("TLazyStringTree"));
            UnRegisterStyleHook(QStringLiteral("TLazyDrawTree"));
        }
    } registration;
    (void)registration;
}

} // namespace controls
