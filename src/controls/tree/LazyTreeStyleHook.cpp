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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TVclStyleScrollBarWindow::paintEvent(QPaintEvent*)
{
    if (!FScrollBarWindowOwner || width() <= 0 || height() <= 0)
        return;
    // The bar is composed off screen and copied in one go.
    Bitmap image(width(), height());
    {
        Canvas canvas(image);
        if (FScrollBarVertical)
            FScrollBarWindowOwner->PaintVertBar(canvas);
        else
            FScrollBarWindowOwner->PaintHorzBar(canvas);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image.image());
}

// --- hook -----------------------------------------------------------------------------------------

TVclStyleScrollBarsHook::TVclStyleScrollBarsHook(TBaseLazyTree* tree) : FTree(tree)
{
    QWidget* parent = tree->parentWidget() ? tree->parentWidget() : tree;
    FVertScrollBarWindow = new TVclStyleScrollBarWindow(parent, this, true);
    FHorzScrollBarWindow = new TVclStyleScrollBarWindow(parent, this, false);
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {VertBar(), HorzBar()}) {
        bar->installEventFilter(this);
        if (bar->parentWidget() && bar->parentWidget() != tree)
            bar->parentWidget()->installEventFilter(this);
        // Hovering over a bar makes its parts hot.
        bar->setMouseTracking(true);
    }
    FConnections[0] = QObject::connect(tree, &TBaseLazyTree::scrollBarsChanged, this, [this]() {
        ComputeBarGeometry();
        RefreshBarWindows();
    });
    FConnections[1] = QObject::connect(VertBar(), &QAbstractSlider::valueChanged, this, [this]() { RefreshBarWindows(); });
    FConnections[2] = QObject::connect(HorzBar(), &QAbstractSlider::valueChanged, this, [this]() { RefreshBarWindows(); });
    FConnections[3] = QObject::connect(VertBar(), &QAbstractSlider::rangeChanged, this, [this]() { GeometryChanged(); });
    FConnections[4] = QObject::connect(HorzBar(), &QAbstractSlider::rangeChanged, this, [this]() { GeometryChanged(); });
    GeometryChanged();
}

TVclStyleScrollBarsHook::~TVclStyleScrollBarsHook()
{
    for (auto& c : FConnections)
        QObject::disconnect(c);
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
}

QScrollBar* TVclStyleScrollBarsHook::VertBar() const { return FTree->verticalScrollBar(); }

QScrollBar* TVclStyleScrollBarsHook::HorzBar() const { return FTree->horizontalScrollBar(); }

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

Rect TVclStyleScrollBarsHook::BarRect(const QScrollBar* bar) const
{
    const QPoint origin = bar->mapTo(FTree, QPoint(0, 0)) - FTree->viewport()->geometry().topLeft();
    return Rect{origin.x(), origin.y(), origin.x() + bar->width(), origin.y() + bar->height()};
}

QPoint TVclStyleScrollBarsHook::ClientPos(const QScrollBar* bar, QPointF pos) const
{
    const QPoint p = pos.toPoint();
    const Rect r = BarRect(bar);
    return QPoint(r.left + p.x(), r.top + p.y());
}

Rect TVclStyleScrollBarsHook::ThumbRect(const QScrollBar* bar, bool visible, bool enabled) const
{
    if (!visible || !enabled || !bar)
        return Rect{};
    const QStyleOptionSlider opt = sliderOption(bar);
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const Rect r = BarRect(bar);
    return Rect::fromQRect(thumb).offset(r.left, r.top);
}

Rect TVclStyleScrollBarsHook::VertThumbRect() const { return ThumbRect(VertBar(), FVertVisible, FVertEnabled); }

Rect TVclStyleScrollBarsHook::HorzThumbRect() const { return ThumbRect(HorzBar(), FHorzVisible, FHorzEnabled); }

bool TVclStyleScrollBarsHook::IsOverHeader(QPoint p) const { return FTree->Header().InHeader(p); }

void TVclStyleScrollBarsHook::ComputeBarGeometry()
{
    auto compute = [this](QScrollBar* bar, bool vertical, bool& visible, bool& enabled, Rect& barRect, Rect& up, Rect& down,
                          Rect& track) {
        visible = bar && FTree->isVisible() && bar->isVisibleTo(FTree);
        enabled = bar && bar->isEnabled();
        if (TVclStyleScrollBarWindow* w = vertical ? FVertScrollBarWindow : FHorzScrollBarWindow)
            w->setEnabled(enabled);
        // A hidden bar keeps its last rectangles.
        if (!visible)
            return;
        barRect = BarRect(bar);
        // The arrow buttons are as long as the style makes them.
        const QStyleOptionSlider opt = sliderOption(bar);
        const QRect sub = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, bar);
        if (vertical) {
            const int b = std::min(sub.height(), barRect.height() / 2);
            down = Rect{barRect.left, barRect.bottom - b, barRect.right, barRect.bottom};
            up = Rect{barRect.left, barRect.top, barRect.right, barRect.top + b};
            track = Rect{barRect.left, barRect.top + b, barRect.right, barRect.bottom - b};
        } else {
            const int b = std::min(sub.width(), barRect.width() / 2);
            down = Rect{barRect.right - b, barRect.top, barRect.right, barRect.bottom};
            up = Rect{barRect.left, barRect.top, barRect.left + b, barRect.bottom};
            track = Rect{barRect.left + b, barRect.top, barRect.right - b, barRect.bottom};
        }
    };
    compute(VertBar(), true, FVertVisible, FVertEnabled, FVertScrollBarRect, FVertScrollBarUpButtonRect,
            FVertScrollBarDownButtonRect, FVertScrollBarSliderTrackRect);
    compute(HorzBar(), false, FHorzVisible, FHorzEnabled, FHorzScrollBarRect, FHorzScrollBarUpButtonRect,
            FHorzScrollBarDownButtonRect, FHorzScrollBarSliderTrackRect);
}

void TVclStyleScrollBarsHook::PlaceWindow(QWidget* window, const Rect& r)
{
    // Client coordinates to the overlay's parent: the tree's parent, or the tree itself.
    QPoint topLeft = FTree->viewport()->geometry().topLeft() + QPoint(r.left, r.top);
    if (window->parentWidget() != FTree)
        topLeft = FTree->mapTo(window->parentWidget(), topLeft);
    window->setGeometry(topLeft.x(), topLeft.y(), r.width(), r.height());
    window->show();
    window->raise();
}

void TVclStyleScrollBarsHook::PlaceBarWindows()
{
    const bool border = (FTree->StyleElements() & seBorder) != 0;
    if (TVclStyleScrollBarWindow* w = FVertScrollBarWindow) {
        if (FVertVisible && border) {
            // Down to the tree's inner bottom edge, so that the corner below the bar is covered.
            Rect r = FVertScrollBarRect;
            const int innerBottom = FTree->height() - FTree->frameWidth() - FTree->viewport()->geometry().top();
            r.bottom = std::max(r.bottom, innerBottom);
            PlaceWindow(w, r);
        } else {
            w->hide();
        }
    }
    if (TVclStyleScrollBarWindow* w = FHorzScrollBarWindow) {
        if (FHorzVisible && border)
            PlaceWindow(w, FHorzScrollBarRect);
        else
            w->hide();
    }
}

void TVclStyleScrollBarsHook::RefreshBarWindows()
{
    for (TVclStyleScrollBarWindow* w : {FVertScrollBarWindow.data(), FHorzScrollBarWindow.data()})
        if (w && w->isVisible())
            w->repaint();
}

void TVclStyleScrollBarsHook::PaintHorzBar(Canvas& canvas)
{
    const CustomStyle* style = ActiveStyle();
    if (!FTree->HandleAllocated() || !FHorzVisible || !style || !style->Available() || !(FTree->StyleElements() & seBorder))
        return;
    const Rect bar = FHorzScrollBarRect;
    auto local = [&bar](const Rect& r) { return r.offset(-bar.left, -bar.top); };
    Rect track = local(bar);
    track.left = local(FHorzScrollBarUpButtonRect).right;
    track.right = local(FHorzScrollBarDownButtonRect).left;
    style->DrawElement(canvas, tsUpperTrackHorzNormal, track);
    if (FHorzEnabled)
        style->DrawElement(canvas, FHorzScrollBarSliderState, local(HorzThumbRect()));
    style->DrawElement(canvas, FHorzEnabled ? FHorzScrollBarUpButtonState : tsArrowBtnLeftDisabled,
                       local(FHorzScrollBarUpButtonRect));
    style->DrawElement(canvas, FHorzEnabled ? FHorzScrollBarDownButtonState : tsArrowBtnRightDisabled,
                       local(FHorzScrollBarDownButtonRect));
}

void TVclStyleScrollBarsHook::PaintVertBar(Canvas& canvas)
{
    const CustomStyle* style = ActiveStyle();
    if (!FTree->HandleAllocated() || !FVertVisible || !style || !style->Available() || !(FTree->StyleElements() & seBorder))
        return;
    const Rect bar = FVertScrollBarRect;
    auto local = [&bar](const Rect& r) { return r.offset(-bar.left, -bar.top); };
    // The track first over the whole overlay (the corner below the bar included), then between
    // the arrows.
    Rect full = local(bar);
    full.bottom = std::max(full.bottom, canvas.bounds().bottom);
    style->DrawElement(canvas, tsUpperTrackVertNormal, full);
    Rect track = local(bar);
    track.top = local(FVertScrollBarUpButtonRect).bottom;
    track.bottom = local(FVertScrollBarDownButtonRect).top;
    style->DrawElement(canvas, tsUpperTrackVertNormal, track);
    if (FVertEnabled)
        style->DrawElement(canvas, FVertScrollBarSliderState, local(VertThumbRect()));
    style->DrawElement(canvas, FVertEnabled ? FVertScrollBarUpButtonState : tsArrowBtnUpDisabled,
                       local(FVertScrollBarUpButtonRect));
    style->DrawElement(canvas, FVertEnabled ? FVertScrollBarDownButtonState : tsArrowBtnDownDisabled,
                       local(FVertScrollBarDownButtonRect));
}

void TVclStyleScrollBarsHook::GeometryChanged()
{
    if (FTree->TreeStates().contains(tsWindowCreating))
        return;
    ComputeBarGeometry();
    PlaceBarWindows();
    RefreshBarWindows();
}

// --- mouse ------------------------------------------------------------------------------------------

bool TVclStyleScrollBarsHook::BarPress(QScrollBar* bar, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint p = ClientPos(bar, event->position());
    if (IsOverHeader(p))
        return false;
    const QPoint global = event->globalPosition().toPoint();
    if (FVertVisible) {
        if (VertThumbRect().contains(p.x(), p.y())) {
            FLeftMouseButtonDown = true;
            FScrollPos = float(GetScrollInfo(VertBar()).nPos);
            FPrevScrollPos = global.y();
            FVertScrollBarSliderState = tsThumbBtnVertPressed;
            RefreshBarWindows();
            return true;
        }
        if (FVertEnabled) {
            if (FVertScrollBarDownButtonRect.contains(p.x(), p.y()))
                FVertScrollBarDownButtonState = tsArrowBtnDownPressed;
            if (FVertScrollBarUpButtonRect.contains(p.x(), p.y()))
                FVertScrollBarUpButtonState = tsArrowBtnUpPressed;
        }
    }
    if (FHorzVisible) {
        if (HorzThumbRect().contains(p.x(), p.y())) {
            FLeftMouseButtonDown = true;
            FScrollPos = float(GetScrollInfo(HorzBar()).nPos);
            FPrevScrollPos = global.x();
            FHorzScrollBarSliderState = tsThumbBtnHorzPressed;
            RefreshBarWindows();
            return true;
        }
        if (FHorzEnabled) {
            if (FHorzScrollBarDownButtonRect.contains(p.x(), p.y()))
                FHorzScrollBarDownButtonState = tsArrowBtnRightPressed;
            if (FHorzScrollBarUpButtonRect.contains(p.x(), p.y()))
                FHorzScrollBarUpButtonState = tsArrowBtnLeftPressed;
        }
    }
    FLeftMouseButtonDown = true;
    RefreshBarWindows();
    // The platform's bar handles the press itself: arrow repeat, page steps.
    return false;
}

void TVclStyleScrollBarsHook::DragThumb(bool vertical, int pointer)
{
    QScrollBar* bar = vertical ? VertBar() : HorzBar();
    ScrollInfo si = GetScrollInfo(bar);
    if (roundEven(FScrollPos) != si.nPos)
        FScrollPos = float(si.nPos);
    const Rect track = vertical ? FVertScrollBarSliderTrackRect : FHorzScrollBarSliderTrackRect;
    const int length = vertical ? track.height() : track.width();
    // No room between the arrows: the thumb stays where it is.
    if (length > 0)
        FScrollPos = float(double(FScrollPos) + double(pointer - FPrevScrollPos) / length * (si.nMax - si.nMin));
    if (FScrollPos < float(si.nMin))
        FScrollPos = float(si.nMin);
    if (FScrollPos > float(si.nMax))
        FScrollPos = float(si.nMax);
    if (si.nPage != 0 && roundEven(FScrollPos) > si.nMax - si.nPage + 1)
        FScrollPos = float(si.nMax - si.nPage + 1);
    FPrevScrollPos = pointer;
    si.nPos = roundEven(FScrollPos);
    {
        // The bar takes the position without telling anyone; the tree hears of it below.
        const QSignalBlocker quiet(bar);
        bar->setSliderPosition(si.nPos);
    }
    // Like a posted thumb-position scroll message: the tree scrolls when it comes to it.
    QPointer<TBaseLazyTree> tree = FTree;
    QMetaObject::invokeMethod(
        FTree,
        [tree, vertical]() {
            if (!tree)
                return;
            if (vertical)
                tree->HandleVScroll(SB_THUMBPOSITION);
            else
                tree->HandleHScroll(SB_THUMBPOSITION);
        },
        Qt::QueuedConnection);
    RefreshBarWindows();
}

void TVclStyleScrollBarsHook::EndThumbDrag(bool vertical)
{
    QPointer<TBaseLazyTree> tree = FTree;
    QMetaObject::invokeMethod(
        FTree,
        [tree, vertical]() {
            if (!tree)
                return;
            if (vertical)
                tree->HandleVScroll(SB_ENDSCROLL);
            else
                tree->HandleHScroll(SB_ENDSCROLL);
        },
        Qt::QueuedConnection);
    FLeftMouseButtonDown = false;
    if (vertical)
        FVertScrollBarSliderState = tsThumbBtnVertNormal;
    else
        FHorzScrollBarSliderState = tsThumbBtnHorzNormal;
    RefreshBarWindows();
}

bool TVclStyleScrollBarsHook::BarMove(QScrollBar* bar, QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (FVertScrollBarSliderState == tsThumbBtnVertPressed) {
        DragThumb(true, global.y());
        return true;
    }
    if (FHorzScrollBarSliderState == tsThumbBtnHorzPressed) {
        DragThumb(false, global.x());
        return true;
    }
    // The platform's bar is following a press of its own (arrow repeat, paging).
    if (event->buttons() != Qt::NoButton)
        return false;
    // Hovering: parts under the pointer turn hot, the others back to normal.
    const QPoint p = ClientPos(bar, event->position());
    if (IsOverHeader(p)) {
        RefreshBarWindows();
        return false;
    }
    bool changed = false;
    auto track = [&](TThemedScrollBar& state, TThemedScrollBar normal, TThemedScrollBar hot, const Rect& r) {
        const bool inside = r.contains(p.x(), p.y());
        if (inside && state == normal) {
            state = hot;
            changed = true;
        } else if (!inside && state == hot) {
            state = normal;
            changed = true;
        }
    };
    if (FVertEnabled) {
        track(FVertScrollBarSliderState, tsThumbBtnVertNormal, tsThumbBtnVertHot, VertThumbRect());
        track(FVertScrollBarDownButtonState, tsArrowBtnDownNormal, tsArrowBtnDownHot, FVertScrollBarDownButtonRect);
        track(FVertScrollBarUpButtonState, tsArrowBtnUpNormal, tsArrowBtnUpHot, FVertScrollBarUpButtonRect);
    }
    if (FHorzEnabled) {
        track(FHorzScrollBarSliderState, tsThumbBtnHorzNormal, tsThumbBtnHorzHot, HorzThumbRect());
        track(FHorzScrollBarDownButtonState, tsArrowBtnRightNormal, tsArrowBtnRightHot, FHorzScrollBarDownButtonRect);
        track(FHorzScrollBarUpButtonState, tsArrowBtnLeftNormal, tsArrowBtnLeftHot, FHorzScrollBarUpButtonRect);
    }
    if (changed)
        RefreshBarWindows();
    return false;
}

bool TVclStyleScrollBarsHook::BarRelease(QScrollBar* bar, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint p = ClientPos(bar, event->position());
    bool handled = false;
    if (!IsOverHeader(p)) {
        auto settle = [&p](TThemedScrollBar& state, TThemedScrollBar pressed, TThemedScrollBar normal, TThemedScrollBar hot,
                           const Rect& r) {
            if (state == pressed)
                state = r.contains(p.x(), p.y()) ? hot : normal;
        };
        if (FVertVisible) {
            if (FVertScrollBarSliderState == tsThumbBtnVertPressed) {
                EndThumbDrag(true);
                handled = true;
            } else {
                settle(FVertScrollBarDownButtonState, tsArrowBtnDownPressed, tsArrowBtnDownNormal, tsArrowBtnDownHot,
                       FVertScrollBarDownButtonRect);
                settle(FVertScrollBarUpButtonState, tsArrowBtnUpPressed, tsArrowBtnUpNormal, tsArrowBtnUpHot,
                       FVertScrollBarUpButtonRect);
            }
        }
        if (!handled && FHorzVisible) {
            if (FHorzScrollBarSliderState == tsThumbBtnHorzPressed) {
                EndThumbDrag(false);
                handled = true;
            } else {
                settle(FHorzScrollBarDownButtonState, tsArrowBtnRightPressed, tsArrowBtnRightNormal, tsArrowBtnRightHot,
                       FHorzScrollBarDownButtonRect);
                settle(FHorzScrollBarUpButtonState, tsArrowBtnLeftPressed, tsArrowBtnLeftNormal, tsArrowBtnLeftHot,
                       FHorzScrollBarUpButtonRect);
            }
        }
        RefreshBarWindows();
    }
    FLeftMouseButtonDown = false;
    // Unless a drag ended, the platform's bar sees the release and stops what it repeats.
    return handled;
}

void TVclStyleScrollBarsHook::ClientMouseMove()
{
    TThemedScrollBar* states[] = {&FHorzScrollBarSliderState, &FVertScrollBarSliderState, &FHorzScrollBarUpButtonState,
                                  &FHorzScrollBarDownButtonState, &FVertScrollBarUpButtonState,
                                  &FVertScrollBarDownButtonState};
    const TThemedScrollBar hot[] = {tsThumbBtnHorzHot, tsThumbBtnVertHot, tsArrowBtnLeftHot,
                                    tsArrowBtnRightHot, tsArrowBtnUpHot, tsArrowBtnDownHot};
    const TThemedScrollBar normal[] = {tsThumbBtnHorzNormal, tsThumbBtnVertNormal, tsArrowBtnLeftNormal,
                                       tsArrowBtnRightNormal, tsArrowBtnUpNormal, tsArrowBtnDownNormal};
    for (int i = 0; i < 6; ++i) {
        if (*states[i] == hot[i]) {
            *states[i] = normal[i];
            RefreshBarWindows();
            break;
        }
    }
    if (FLeftMouseButtonDown)
        RefreshBarWindows();
}

void TVclStyleScrollBarsHook::MouseLeave()
{
    bool changed = false;
    auto cool = [&changed](TThemedScrollBar& state, TThemedScrollBar hot, TThemedScrollBar normal) {
        if (state == hot) {
            state = normal;
            changed = true;
        }
    };
    cool(FHorzScrollBarSliderState, tsThumbBtnHorzHot, tsThumbBtnHorzNormal);
    cool(FVertScrollBarSliderState, tsThumbBtnVertHot, tsThumbBtnVertNormal);
    cool(FHorzScrollBarUpButtonState, tsArrowBtnLeftHot, tsArrowBtnLeftNormal);
    cool(FHorzScrollBarDownButtonState, tsArrowBtnRightHot, tsArrowBtnRightNormal);
    cool(FVertScrollBarUpButtonState, tsArrowBtnUpHot, tsArrowBtnUpNormal);
    cool(FVertScrollBarDownButtonState, tsArrowBtnDownHot, tsArrowBtnDownNormal);
    if (changed)
        RefreshBarWindows();
}

bool TVclStyleScrollBarsHook::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* vbar = VertBar();
    auto* hbar = HorzBar();
    if (watched == vbar || watched == hbar) {
        auto* bar = static_cast<QScrollBar*>(watched);
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return BarPress(bar, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return BarMove(bar, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return BarRelease(bar, static_cast<QMouseEvent*>(event));
        case QEvent::Leave:
            MouseLeave();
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
    if (watched == FTree->viewport()) {
        if (type == QEvent::MouseMove)
            ClientMouseMove();
        return false;
    }
    switch (type) {
    case QEvent::Leave:
        if (watched == FTree)
            MouseLeave();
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
        Registration()
        {
            const StyleHookFactory factory = [](QWidget* control) -> std::unique_ptr<QObject> {
                auto* tree = qobject_cast<TBaseLazyTree*>(control);
                if (!tree)
                    return nullptr;
                return std::make_unique<TVclStyleScrollBarsHook>(tree);
            };
            RegisterStyleHook(QStringLiteral("TLazyStringTree"), factory);
            RegisterStyleHook(QStringLiteral("TLazyDrawTree"), factory);
        }
        ~Registration()
        {
            UnRegisterStyleHook(QStringLiteral("TLazyStringTree"));
            UnRegisterStyleHook(QStringLiteral("TLazyDrawTree"));
        }
    } registration;
    (void)registration;
}

} // namespace controls
