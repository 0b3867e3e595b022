// Life of a tree: construction in two steps, destruction, the control properties, the window
// ("created" on first show), its timers and invalidation.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeAccessibility.h"
#include "controls/tree/LazyTreeStyleHook.h"
#include "controls/tree/CheckImages.h"
#include "controls/tree/LazyTreeHint.h"
#include "controls/tree/LazyTreeWorker.h"
#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Theme.h"
#include "platform/ui/Action.h"
#include "platform/ui/Timer.h"

#include <QAccessible>
#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <limits>

namespace controls {

using platform::Rect;

namespace {
std::unique_ptr<TCustomLazyTreeOptions> makeBaseOptions(TBaseLazyTree* owner)
{
    return std::make_unique<TLazyTreeOptions>(owner);
}
} // namespace

TBaseLazyTree::TBaseLazyTree(QWidget* parent)
    : TBaseLazyTree(parent, &makeBaseOptions)
{
}

TBaseLazyTree::TBaseLazyTree(QWidget* parent, OptionsFactory makeOptions)
    : QAbstractScrollArea(parent)
{
    FOptions = makeOptions(this);
    TWorkerThread::AddThreadReference();
    FScrollBarOptions = std::make_unique<TScrollBarOptions>(this);
    FHeader = std::make_unique<TLTHeader>(this);
    FColors = std::make_unique<TLTColors>(this);
    FCheckImages = SharedCheckImages(ckSystemDefault);
    InstallTreeAccessibility();
    TClipboardFormatList::EnsureStandardFormats();
    RegisterLiveTree(this, true);
    FClipboardFormats = std::make_unique<TClipboardFormats>(this);
    FDragImage = std::make_unique<TLTDragImage>(this);
    FDragImage->Fade = true;
    FDragImage->Transparency = 200;
    FSingletonNodeArray.resize(1);
    resize(200, 100);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) { ScrollBarAction(SB_VERT, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) { ScrollBarAction(SB_HORZ, action); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this]() { HandleVScroll(SB_ENDSCROLL); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this]() { HandleHScroll(SB_ENDSCROLL); });
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) { ScrollBarValueChanged(SB_VERT, value); });
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int value) { ScrollBarValueChanged(SB_HORZ, value); });
    RegisterTreeStyleHooks();
    FStyleListener = platform::AddStyleChangeListener([this]() { UpdateStyleHook(); });
    FThemeListener = platform::AddThemeChangeListener([this]() { WMThemeChanged(); });
}

TBaseLazyTree::~TBaseLazyTree()
{
    // What this tree put on the clipboard stays there as plain copies.
    FlushClipboard();
    FDestroying = true;
    platform::RemoveStyleChangeListener(FStyleListener);
    platform::RemoveThemeChangeListener(FThemeListener);
    FStyleHook.reset();
    RegisterLiveTree(this, false);
    if (TLazyTreeHintWindow* window = HintWindow())
        window->HideHint();
    TWorkerThread::ReleaseThreadReference(this);
    // A read-only tree still frees every node.
    FOptions->MiscOptionsField() -= toReadOnly;
    StopWheelPanning();
    CancelEditNode();
    if (FRoot) {
        Clear();
        FreeLeavingNodes();
        std::free(FRoot);
        FRoot = nullptr;
    }
    // A handler that deleted the tree leaves the watches of the press or walk that called it
    // behind: they let go of the tree without touching it, and none reads its node (the root
    // among them, freed outside the freeing of nodes) as still there.
    for (TNodeWatch* watch : FNodeWatches) {
        watch->Tree = nullptr;
        watch->Node = nullptr;
    }
    for (TFreedNodes* log : FFreedNodeLogs)
        log->Tree = nullptr;
}

void TBaseLazyTree::AfterConstruction()
{
    if (!FRoot)
        CreateRootNode();
}

void TBaseLazyTree::Loaded()
{
    FLoading = false;
    // The option writer leaves a window alone while loading: its drops follow the loaded option.
    if (FHandleAllocated)
        viewport()->setAcceptDrops(FOptions->MiscOptions().contains(toAcceptOLEDrop));
    if (FStates.contains(tsNeedRootCountUpdate) && FRoot->ChildCount > 0) {
        DoStateChange({}, {tsNeedRootCountUpdate});
        const bool readOnly = FOptions->MiscOptions().contains(toReadOnly);
        FOptions->MiscOptionsField() -= toReadOnly;
        const uint32_t count = FRoot->ChildCount;
        FRoot->ChildCount = 0;
        BeginUpdate();
        try {
            SetChildCount(FRoot, count);
        } catch (...) {
            EndUpdate();
            if (readOnly)
                FOptions->MiscOptionsField() += toReadOnly;
            throw;
        }
        EndUpdate();
        if (readOnly)
            FOptions->MiscOptionsField() += toReadOnly;
    } else {
        DoStateChange({}, {tsNeedRootCountUpdate});
    }
    FHeader->Columns().FixLoadedPositions();
    FHeader->SetMainColumn(FHeader->StoredMainColumn());
    if (FHeader->States().contains(hsNeedScaling))
        FHeader->ApplyFixedAreaConstraints();
    else
        FHeader->RecalculateHeader();
    // The writers left a shown tree as it was while loading: its glyphs, lines and ranges follow
    // the settings read now.
    if (FHandleAllocated) {
        BuildButtonAndLineBitmaps(true, true);
        if (FUpdateCount == 0)
            UpdateScrollBars(true);
        Invalidate();
    }
}

QString TBaseLazyTree::ClassName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return at >= 0 ? name.mid(at + 2) : name;
}

bool TBaseLazyTree::Focused() const { return hasFocus(); }

// --- window -------------------------------------------------------------------------------------

void TBaseLazyTree::HandleNeeded()
{
    if (!FHandleAllocated)
        CreateWnd();
}

void TBaseLazyTree::CreateWnd()
{
    DoStateChange({tsWindowCreating});
    FHandleAllocated = true;
    DoStateChange({}, {tsWindowCreating});
    if (FOptions->PaintOptions().contains(toThemeAware) && platform::IsThemeActive()) {
        DoStateChange({tsUseThemes});
        if (FOptions->PaintOptions().contains(toUseExplorerTheme))
            DoStateChange({tsUseExplorerTheme});
        else
            DoStateChange({}, {tsUseExplorerTheme});
    } else {
        DoStateChange({}, {tsUseThemes, tsUseExplorerTheme});
    }
    AutoScale();
    if (FHeader->States().contains(hsNeedScaling))
        FHeader->ApplyFixedAreaConstraints();
    BuildButtonAndLineBitmaps(true, true);
    UpdateScrollBars(true);
    UpdateHeaderRect();
    viewport()->setAcceptDrops(FOptions->MiscOptions().contains(toAcceptOLEDrop));
    UpdateStyleHook();
}

void TBaseLazyTree::WMThemeChanged()
{
    // A tree without a window reads the switch when its window is made.
    if (!FHandleAllocated || FDestroying)
        return;
    if (FOptions->PaintOptions().contains(toThemeAware) && platform::IsThemeActive())
        DoStateChange({tsUseThemes});
    else
        DoStateChange({}, {tsUseThemes});
    SetWindowTimer(8, 500);
}

void TBaseLazyTree::RecreateWnd()
{
    if (!FHandleAllocated || FDestroying)
        return;
    // The window's own resources are made again from the options and the theme in force; the
    // nodes, the pending change notifications and an open editor stay as they are.
    CreateWnd();
    RedrawFrame();
    FHeader->Invalidate(NoColumn);
    Invalidate();
}

void TBaseLazyTree::UpdateStyleHook()
{
    if (!FHandleAllocated || FDestroying)
        return;
    if (!platform::ActiveStyle()) {
        FStyleHook.reset();
        return;
    }
    if (!FStyleHook)
        FStyleHook = platform::CreateStyleHook(ClassName(), this);
    else if (auto* hook = dynamic_cast<TVclStyleScrollBarsHook*>(FStyleHook.get()))
        hook->RefreshBarWindows(); // another custom style: the same parts in its colours
}

void TBaseLazyTree::SetStyleElements(platform::TStyleElements value)
{
    if (FStyleElements == value)
        return;
    FStyleElements = value;
    if (auto* hook = dynamic_cast<TVclStyleScrollBarsHook*>(FStyleHook.get())) {
        hook->PlaceBarWindows();
        hook->RefreshBarWindows();
    }
}

void TBaseLazyTree::UpdateHeaderRect()
{
    FHeaderRect = Rect{0, 0, width(), height()};
    const int border = frameWidth();
    FHeaderRect = FHeaderRect.inflated(-border, -border);
    if (!FHeader->Options().contains(hoVisible)) {
        FHeaderRect.bottom = FHeaderRect.top;
    } else if (FHeaderRect.left > FHeaderRect.right) {
        FHeaderRect = Rect{};
    } else {
        FHeaderRect.bottom = FHeaderRect.top + FHeader->Height();
    }
    // The strip sits in the viewport's top margin, so the rows keep their coordinates.
    const int stripHeight = FHeaderRect.height();
    if (stripHeight > 0 && !FHeaderStrip)
        FHeaderStrip = new THeaderStrip(this);
    if (stripHeight > 0 && !FHeaderBarSpacer) {
        FHeaderBarSpacer = new QWidget(this);
        addScrollBarWidget(FHeaderBarSpacer, Qt::AlignTop);
    }
    if (FHeaderBarSpacer) {
        FHeaderBarSpacer->setFixedHeight(stripHeight);
        FHeaderBarSpacer->setVisible(stripHeight > 0);
    }
    setViewportMargins(0, stripHeight, 0, 0);
    if (FHeaderStrip) {
        // Over the rows and as wide: a vertical bar at the left (right to left) keeps its own
        // piece above it, so the strip's points are the rows' points.
        FHeaderStrip->setGeometry(viewport()->x(), FHeaderRect.top, viewport()->width(), stripHeight);
        FHeaderStrip->setVisible(stripHeight > 0);
        if (stripHeight > 0)
            FHeaderStrip->update();
    }
}

QWidget* TBaseLazyTree::HeaderStrip() const { return FHeaderStrip; }

std::unique_ptr<TLazyTreeColumn> TBaseLazyTree::GetColumnClass(TLazyTreeColumns* Owner)
{
    return std::make_unique<TLazyTreeColumn>(Owner);
}

void TBaseLazyTree::DoColumnResize(TColumnIndex Column)
{
    if (FLoading || !FHandleAllocated)
        return;
    // Wrapped lines depend on the column widths: such nodes are measured again when next needed.
    for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
        if (n->States.contains(vsInitialized) && n->States.contains(vsMultiline))
            n->States -= vsHeightMeasured;
    UpdateHorizontalScrollBar(true);
    Rect r = ClientRect();
    // Only the changed column and what lies after it moved, unless text spans into the neighbours;
    // several widths at once (the header was read) repaint the whole client and strip.
    if (FHeader->IsValidColumn(Column) && !FOptions->AutoOptions().contains(toAutoSpanColumns)) {
        const TLazyTreeColumn* column = FHeader->Columns().Items(Column);
        if (UseRightToLeftReading())
            r.right = column->Left() + column->Width() + ComputeRTLOffset(false);
        else
            r.left = column->Left();
    }
    viewport()->update(r.toQRect());
    FHeader->Invalidate(Column, true);
    const THeaderStates headerStates = FHeader->States();
    // A border dragged by the user shows the new layout under the mouse, not after the drag.
    if (headerStates.contains(hsColumnWidthTracking) && !headerStates.contains(hsResizing) && !r.isEmpty())
        viewport()->repaint(r.toQRect());
    // Widths the header sets itself (proportional resizing) are not the user's resize.
    if (OnColumnResize && !headerStates.contains(hsResizing))
        OnColumnResize(this, Column);
    // An open editor goes with its cell.
    if (FStates.contains(tsEditing))
        UpdateEditBounds();
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers)
{
    TShiftState shift;
    if (Modifiers & Qt::ShiftModifier)
        shift += ssShift;
    if (Modifiers & Qt::ControlModifier)
        shift += ssCtrl;
    if (Modifiers & Qt::AltModifier)
        shift += ssAlt;
    return shift;
}

TShiftState TBaseLazyTree::CurrentShiftState() const { return ShiftStateOf(QGuiApplication::queryKeyboardModifiers()); }

QPoint TBaseLazyTree::ClientToScreen(QPoint P) const { return viewport()->mapToGlobal(P); }

QPoint TBaseLazyTree::ScreenToClient(QPoint P) const { return viewport()->mapFromGlobal(P); }

platform::Timer* TBaseLazyTree::WindowTimer(int id)
{
    if (id < 1 || id > 8)
        return nullptr;
    if (!FTimers[size_t(id)]) {
        auto* timer = new platform::Timer(this);
        timer->onTimer = [this, id]() { WMTimer(id); };
        FTimers[size_t(id)] = timer;
    }
    return FTimers[size_t(id)];
}

void TBaseLazyTree::SetWindowTimer(int id, uint32_t ms)
{
    platform::Timer* timer = WindowTimer(id);
    if (!timer)
        return;
    timer->setEnabled(false);
    // 0 ms means as soon as possible, not never.
    timer->setInterval(std::max(1, int(ms)));
    timer->setEnabled(true);
}

void TBaseLazyTree::StopTimer(int id)
{
    if (id >= 1 && id <= 8 && FTimers[size_t(id)])
        FTimers[size_t(id)]->setEnabled(false);
}

void TBaseLazyTree::WMTimer(int id)
{
    switch (id) {
    case 4:
        if (FStates.contains(tsScrollPending)) {
            CancelHint();
            DoStateChange({tsScrolling}, {tsScrollPending});
            SetWindowTimer(4, FAutoScrollInterval);
        }
        DoTimerScroll();
        break;
    case ChangeTimer:
        if (FStates.contains(tsChangePending))
            DoChange(FLastChangedNode);
        else
            StopTimer(ChangeTimer);
        break;
    case StructureChangeTimer:
        DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
        break;
    case 7:
        if (!DoStateChange({}, {tsIncrementalSearching}))
            return;
        StopTimer(7);
        FSearchBuffer.clear();
        FLastSearchNode = nullptr;
        break;
    case 8:
        StopTimer(8);
        RecreateWnd();
        break;
    case 3: {
        TLTHeaderMessage timer;
        timer.Msg = THeaderMessage::Timer;
        FHeader->HandleMessage(timer);
        break;
    }
    case 1:
        DoDragExpand();
        break;
    case 2:
        DoEdit();
        break;
    default:
        StopTimer(id);
        break;
    }
}

void TBaseLazyTree::Invalidate()
{
    if (FHandleAllocated)
        viewport()->update();
}

Rect TBaseLazyTree::InvalidateNode(PLazyNode Node)
{
    if (FUpdateCount > 0 || !FHandleAllocated || !Node || Node == FRoot)
        return Rect{-1, -1, -1, -1};
    const Rect r = GetDisplayRect(Node, NoColumn, false);
    if (!r.isEmpty())
        viewport()->update(r.toQRect());
    return r;
}

void TBaseLazyTree::InvalidateChildren(PLazyNode Node, bool Recursive)
{
    if (FUpdateCount > 0 || !FHandleAllocated)
        return;
    if (Node) {
        if (!Node->States.contains(vsInitialized))
            InitNode(Node);
        InvalidateNode(Node);
        if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0)
            InitChildren(Node);
    } else {
        Node = FRoot;
    }
    for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling) {
        InvalidateNode(c);
        if (Recursive)
            InvalidateChildren(c, true);
    }
}

void TBaseLazyTree::InvalidateColumn(TColumnIndex Column)
{
    if (FUpdateCount > 0 || !FHandleAllocated || !FHeader->IsValidColumn(Column))
        return;
    int left = 0;
    int right = 0;
    FHeader->GetColumnBounds(Column, left, right);
    viewport()->update(QRect(left, 0, right - left, ClientHeight()));
}

void TBaseLazyTree::InvalidateToBottom(PLazyNode Node)
{
    if (FUpdateCount > 0 || !FHandleAllocated)
        return;
    if (!Node || Node == FRoot) {
        Invalidate();
        return;
    }
    if (!Node->States.contains(vsInitialized) || !IsEffectivelyVisible(Node))
        return;
    Rect r = GetDisplayRect(Node, NoColumn, false);
    if (r.top >= ClientHeight())
        return;
    if (FOptions->PaintOptions().contains(toChildrenAbove) && Node->States.contains(vsExpanded))
        r.top -= int(Node->NodeHeight + Node->TotalHeight);
    r.bottom = ClientHeight();
    r.left = 0;
    r.right = ClientWidth();
    viewport()->update(r.toQRect());
}

bool TBaseLazyTree::CanFocus() const
{
    if (!isEnabled() || !isVisible() || focusPolicy() == Qt::NoFocus)
        return false;
    // A tree on a hidden or disabled window cannot take the focus either.
    const QWidget* form = window();
    return form->isVisible() && form->isEnabled();
}

bool TBaseLazyTree::ExecuteAction(platform::Action& Action)
{
    if (platform::executeActionDefault(Action, this))
        return true;
    const bool readOnly = FOptions->MiscOptions().contains(toReadOnly);
    switch (Action.kind()) {
    case platform::EditActionKind::SelectAll:
        SelectAll(false);
        return true;
    case platform::EditActionKind::Copy:
        CopyToClipboard();
        return true;
    case platform::EditActionKind::Cut:
        if (readOnly)
            return false;
        CutToClipboard();
        return true;
    case platform::EditActionKind::Paste:
        if (readOnly)
            return false;
        PasteFromClipboard();
        return true;
    case platform::EditActionKind::Delete:
        if (readOnly)
            return false;
        DeleteSelectedNodes();
        return true;
    case platform::EditActionKind::None:
        break;
    }
    return false;
}

uint32_t TBaseLazyTree::CutCopyCount()
{
    uint32_t count = 0;
    for (PLazyNode n = GetFirstCutCopy(); n; n = GetNextCutCopy(n))
        ++count;
    return count;
}

void TBaseLazyTree::RepaintNode(PLazyNode Node)
{
    if (!Node || Node == FRoot || !FHandleAllocated)
        return;
    const Rect r = GetDisplayRect(Node, NoColumn, false);
    if (!r.isEmpty())
        viewport()->repaint(r.toQRect());
}

void TBaseLazyTree::RedrawFrame()
{
    if (FHandleAllocated)
        update();
}

void TBaseLazyTree::ImageListChange()
{
    if (!FDestroying)
        Invalidate();
}

// --- properties ---------------------------------------------------------------------------------

void TBaseLazyTree::SetDefaultNodeHeight(uint32_t value)
{
    if (value == 0)
        value = DefaultNodeHeightValue;
    // A node holds its height in 16 bits: a taller default would be cut short in every node made
    // with it, and in the root, whose height the vertical range leaves out.
    value = std::min<uint32_t>(value, std::numeric_limits<uint16_t>::max());
    if (value == FDefaultNodeHeight)
        return;
    const int64_t delta = int64_t(value) - int64_t(FDefaultNodeHeight);
    FRoot->TotalHeight = uint32_t(int64_t(FRoot->TotalHeight) + delta);
    FRoot->NodeHeight = uint16_t(int64_t(FRoot->NodeHeight) + delta);
    FDefaultNodeHeight = value;
    if (!InvalidateCache())
        return;
    if (FUpdateCount == 0 && FHandleAllocated && !FLoading) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().contains(toCenterScrollIntoView), true);
        Invalidate();
    }
}

void TBaseLazyTree::SetAlignment(platform::Alignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    if (!FLoading) {
        Invalidate();
        // The text moves: so does an open editor.
        UpdateEditBounds();
    }
}

void TBaseLazyTree::SetBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    setFrameShape(value == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TBaseLazyTree::SetBottomSpace(uint32_t value)
{
    if (value == FBottomSpace)
        return;
    FBottomSpace = value;
    UpdateVerticalScrollBar(true);
}

void TBaseLazyTree::SetButtonFillMode(TLTButtonFillMode value)
{
    if (value == FButtonFillMode)
        return;
    FButtonFillMode = value;
    if (!FLoading) {
        BuildButtonAndLineBitmaps(true, false);
        Invalidate();
    }
}

void TBaseLazyTree::SetButtonStyle(TLTButtonStyle value)
{
    if (value == FButtonStyle)
        return;
    FButtonStyle = value;
    if (!FLoading) {
        BuildButtonAndLineBitmaps(true, false);
        Invalidate();
    }
}

void TBaseLazyTree::SetCheckImageKind(TCheckImageKind value)
{
    if (value == FCheckImageKind)
        return;
    FCheckImageKind = value;
    FCheckImages = GetCheckImageListFor(value);
    if (FHandleAllocated && FUpdateCount == 0 && !FLoading)
        Invalidate();
    // Check images of another width move the text: an open editor goes with it.
    UpdateEditBounds();
}

TCheckImageKind TBaseLazyTree::CheckImageKind() const { return FCheckImageKind; }

platform::TImageList* TBaseLazyTree::CheckImages() const
{
    return FCheckImages ? FCheckImages : FCustomCheckImages.get();
}

platform::TImageList* TBaseLazyTree::GetCheckImageListFor(TCheckImageKind Kind)
{
    return Kind == ckCustom ? nullptr : SharedCheckImages(Kind);
}

void TBaseLazyTree::SetCustomCheckImages(platform::TImageList* value)
{
    if (value == FCustomCheckImages.get())
        return;
    FCustomCheckImages = {value, [this] {
                              if (FDestroying)
                                  return;
                              // A custom list that goes leaves the system's check images, also
                              // when another custom list is given later.
                              if (FCheckImageKind == ckCustom) {
                                  FCheckImageKind = ckSystemDefault;
                                  FCheckImages = GetCheckImageListFor(ckSystemDefault);
                              }
                              Invalidate();
                          }};
    if (!FLoading) {
        Invalidate();
        UpdateEditBounds();
    }
}

void TBaseLazyTree::SetColor(platform::Color value)
{
    if (value == FColor)
        return;
    FColor = value;
    for (int i = 0; i < FHeader->ColumnCount(); ++i)
        FHeader->Columns().Items(i)->ParentColorChanged();
    if (!FLoading) {
        BuildButtonAndLineBitmaps(true, false);
        Invalidate();
    }
}

void TBaseLazyTree::SetBiDiMode(TBiDiMode value)
{
    if (value == FBiDiMode)
        return;
    FBiDiMode = value;
    FEffectiveOffsetX = UseRightToLeftReading() ? int(int64_t(FRangeX) + FOffsetX - ClientWidth()) : -FOffsetX;
    if (FEffectiveOffsetX < 0)
        FEffectiveOffsetX = 0;
    if (!FLoading && FOptions->AutoOptions().contains(toAutoBidiColumnOrdering))
        FHeader->Columns().SetOrder(UseRightToLeftReading());
    FHeader->Invalidate();
    TLTHeaderMessage changed;
    changed.Msg = THeaderMessage::BiDiModeChanged;
    FHeader->HandleMessage(changed);
    // The text goes to the other side: so does an open editor.
    UpdateEditBounds();
}

void TBaseLazyTree::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Another window coming up takes the mouse: what a held button was doing here ends, as its
    // release will not come here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        const bool band = FStates.contains(tsDrawSelecting);
        CancelMode();
        if (band)
            Invalidate();
        return;
    }
    if (event->type() != QEvent::FontChange)
        return;
    if (!FLoading) {
        AutoScale();
        BuildButtonAndLineBitmaps(true, false);
        if (FHandleAllocated)
            Invalidate();
    }
    TLTHeaderMessage changed;
    changed.Msg = THeaderMessage::ParentFontChanged;
    FHeader->HandleMessage(changed);
}

void TBaseLazyTree::SetEmptyListMessage(const QString& value)
{
    if (value == FEmptyListMessage)
        return;
    FEmptyListMessage = value;
    Invalidate();
}

platform::TImageListRef<platform::TImageList> TBaseLazyTree::WatchImageList(platform::TImageList* List)
{
    // A list that goes reads as none at once; what was drawn from it is drawn again.
    return {List, [this] {
                if (!FDestroying)
                    Invalidate();
            }};
}

void TBaseLazyTree::SetImages(platform::TImageList* value)
{
    if (value == FImages.get())
        return;
    FImages = WatchImageList(value);
    if (!FLoading) {
        Invalidate();
        UpdateEditBounds();
    }
}

void TBaseLazyTree::SetStateImages(platform::TImageList* value)
{
    if (value == FStateImages.get())
        return;
    FStateImages = WatchImageList(value);
    if (FHandleAllocated && !FLoading) {
        Invalidate();
        UpdateEditBounds();
    }
}

void TBaseLazyTree::SetIncrementalSearch(TLTIncrementalSearch value)
{
    if (value == FIncrementalSearch)
        return;
    FIncrementalSearch = value;
    if (value == isNone) {
        // The search running ends here, as its time-out would have ended it: the keys it took
        // as letters (Backspace, the numeric pad) act on the nodes again.
        StopTimer(7);
        if (!DoStateChange({}, {tsIncrementalSearching, tsIncrementalSearchPending}))
            return;
        FSearchBuffer.clear();
        FLastSearchNode = nullptr;
    }
}

void TBaseLazyTree::SetIndent(uint32_t value)
{
    if (value == FIndent)
        return;
    FIndent = value;
    if (!FLoading && FUpdateCount == 0 && FHandleAllocated) {
        UpdateScrollBars(true);
        Invalidate();
    }
}

void TBaseLazyTree::SetLineMode(TLTLineMode value)
{
    if (value == FLineMode)
        return;
    FLineMode = value;
    if (FHandleAllocated && !FLoading)
        Invalidate();
}

void TBaseLazyTree::SetLineStyle(TLTLineStyle value)
{
    if (value == FLineStyle)
        return;
    FLineStyle = value;
    if (!FLoading) {
        BuildButtonAndLineBitmaps(false, true);
        Invalidate();
    }
}

void TBaseLazyTree::SetMargin(int value)
{
    if (value == FMargin)
        return;
    FMargin = value;
    if (FHandleAllocated && !FLoading) {
        // The margin is part of the width the rows reach: the horizontal range follows at once.
        if (FUpdateCount == 0)
            UpdateScrollBars(true);
        Invalidate();
        // The text moves sideways: so does an open editor.
        UpdateEditBounds();
    }
}

void TBaseLazyTree::SetNodeAlignment(TLTNodeAlignment value)
{
    if (value == FNodeAlignment)
        return;
    FNodeAlignment = value;
    if (FHandleAllocated && !FLoading)
        Invalidate();
}

void TBaseLazyTree::SetSelectionCurveRadius(uint32_t value)
{
    if (value == FSelectionCurveRadius)
        return;
    FSelectionCurveRadius = value;
    if (FHandleAllocated && !FLoading)
        Invalidate();
}

void TBaseLazyTree::SetTextMargin(int value)
{
    if (value == FTextMargin)
        return;
    FTextMargin = value;
    if (!FLoading) {
        // The text margin widens every text: the horizontal range follows at once.
        if (FUpdateCount == 0 && FHandleAllocated)
            UpdateScrollBars(true);
        Invalidate();
        // The text inside an open editor keeps the margin the rows show.
        UpdateEditBounds();
    }
}

void TBaseLazyTree::AutoScale()
{
    if (!FOptions->AutoOptions().contains(toAutoChangeScale))
        return;
    const int h = QFontMetrics(font()).height();
    if (int64_t(FDefaultNodeHeight) < h)
        SetDefaultNodeHeight(uint32_t(h));
}

void TBaseLazyTree::Assign(const TBaseLazyTree* Source)
{
    // Nothing to copy from, or a tree that may not change: the copy is refused, not skipped
    // in silence.
    if (!Source || FOptions->MiscOptions().contains(toReadOnly))
        throw platform::EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                          .arg(Source ? Source->ClassName() : QStringLiteral("nil"), ClassName()));
    SetAutoScrollDelay(Source->FAutoScrollDelay);
    SetAutoScrollInterval(Source->FAutoScrollInterval);
    SetBackground(Source->FBackground);
    SetBiDiMode(Source->FBiDiMode);
    SetBorderStyle(Source->FBorderStyle);
    SetChangeDelay(Source->FChangeDelay);
    SetCheckImageKind(Source->CheckImageKind());
    SetColor(Source->FColor);
    FColors->Assign(Source->FColors.get());
    // The size constraints.
    setMinimumSize(Source->minimumSize());
    setMaximumSize(Source->maximumSize());
    SetDefaultNodeHeight(Source->FDefaultNodeHeight);
    FDefaultPasteMode = Source->FDefaultPasteMode;
    FDragImageKind = Source->FDragImageKind;
    SetDragMode(Source->FDragMode);
    setEnabled(Source->isEnabled());
    setFont(Source->font());
    FHeader->Assign(Source->FHeader.get());
    SetHintAnimation(Source->FHintAnimation);
    SetHintMode(Source->FHintMode);
    SetHotCursor(Source->FHotCursor);
    SetImages(Source->FImages.get());
    SetIndent(Source->FIndent);
    SetMargin(Source->FMargin);
    SetNodeAlignment(Source->FNodeAlignment);
    SetNodeDataSize(Source->FNodeDataSize);
    FOptions->Assign(Source->FOptions.get());
    SetPopupMenu(Source->FPopupMenu);
    // The options just copied may have made this tree read-only: the count is copied all the same.
    const bool readOnly = FOptions->MiscOptions().contains(toReadOnly);
    FOptions->MiscOptionsField() -= toReadOnly;
    try {
        SetRootNodeCount(Source->RootNodeCount());
    } catch (...) {
        if (readOnly)
            FOptions->MiscOptionsField() += toReadOnly;
        throw;
    }
    if (readOnly)
        FOptions->MiscOptionsField() += toReadOnly;
    FScrollBarOptions->Assign(Source->FScrollBarOptions.get());
    SetShowHint(Source->FShowHint);
    SetStateImages(Source->FStateImages.get());
    SetStyleElements(Source->FStyleElements);
    // Whether Tab stops at the tree.
    setFocusPolicy(Source->focusPolicy());
    SetSelectionCurveRadius(Source->FSelectionCurveRadius);
    SetSelectionBlendFactor(Source->FSelectionBlendFactor);
    SetEmptyListMessage(Source->FEmptyListMessage);
}

// --- Qt events that map the window messages -----------------------------------------------------

void TBaseLazyTree::showEvent(QShowEvent* event)
{
    HandleNeeded();
    QAbstractScrollArea::showEvent(event);
    UpdateScrollBars(true);
}

void TBaseLazyTree::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!FHandleAllocated || FStates.contains(tsSizing) || FStates.contains(tsWindowCreating) || ClientHeight() <= 0)
        return;
    if (!DoStateChange({tsSizing}))
        return;
    try {
        UpdateHeaderRect();
        FHeader->HandleResize();
        UpdateScrollBars(true);
        if (FStates.contains(tsEditing) && !FHeader->UseColumns())
            UpdateEditBounds();
    } catch (...) {
        DoStateChange({}, {tsSizing});
        throw;
    }
    if (DoStateChange({}, {tsSizing}))
        UpdateHeaderRect();
}

void TBaseLazyTree::scrollContentsBy(int, int)
{
    // The offsets are the tree's own; its scroll-bar handling moves the picture.
}

void TBaseLazyTree::ScrollBarAction(int Bar, int Action)
{
    QScrollBar* bar = Bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    int code = -1;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderMove:
        // A move without the thumb held (the wheel over the bar) is a jump, not a drag: no
        // release will come to end a thumb tracking.
        code = bar->isSliderDown() ? SB_THUMBTRACK : SB_THUMBPOSITION;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    if (Bar == SB_VERT)
        HandleVScroll(code);
    else
        HandleHScroll(code);
    if (code == SB_THUMBPOSITION)
        ScrollBarJumped(Bar);
    // The bar applies its action after this; it lands where the offsets are now.
    bar->setSliderPosition(Bar == SB_VERT ? -FOffsetY : FEffectiveOffsetX);
}

void TBaseLazyTree::ScrollBarValueChanged(int Bar, int Value)
{
    // The tree's own writes to the bars are silent; a value that is not where the tree stands
    // was set on the bar itself ("Scroll here" of its menu): the tree goes there.
    QScrollBar* bar = Bar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    if (bar->isSliderDown() || Value == (Bar == SB_VERT ? -FOffsetY : FEffectiveOffsetX))
        return;
    if (Bar == SB_VERT)
        HandleVScroll(SB_THUMBPOSITION);
    else
        HandleHScroll(SB_THUMBPOSITION);
    ScrollBarJumped(Bar);
}

void TBaseLazyTree::ScrollBarJumped(int Bar)
{
    // A jump of the thumb is over at once.
    if (Bar == SB_VERT)
        HandleVScroll(SB_ENDSCROLL);
    else
        HandleHScroll(SB_ENDSCROLL);
}

} // namespace controls

namespace controls {

void TBaseLazyTree::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!(FSelectionCount == 0 && FOptions->PaintOptions().contains(toGhostedIfUnfocused)))
        Invalidate();
    EnsureNodeSelected();
}

void TBaseLazyTree::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    TLTHeaderMessage killFocus;
    killFocus.Msg = THeaderMessage::KillFocus;
    FHeader->HandleMessage(killFocus);
    // The state and hint handlers may delete the tree: the focus leaves with it.
    const TNodeWatch alive(this, nullptr);
    StopWheelPanning();
    if (alive.Tree)
        HideHint();
    if (!alive.Tree)
        return;
    for (int id : {1, 2, 3, 4, 7})
        StopTimer(id);
    FSearchBuffer.clear();
    // A check box held down by Space: its release goes to the window that took the focus, so the
    // press is let go without effect, as another key lets it go.
    if (FStates.contains(tsKeyCheckPending)) {
        if (!DoStateChange({}, {tsKeyCheckPending}))
            return;
        if (PLazyNode node = FCheckNode) {
            node->CheckState = UnpressedState(node->CheckState);
            InvalidateNode(node);
        }
        FCheckNode = nullptr;
    }
    if (!DoStateChange({}, {tsHint, tsScrollPending, tsScrolling, tsEditPending, tsLeftButtonDown, tsRightButtonDown,
                            tsMiddleButtonDown, tsOLEDragPending, tsVCLDragPending, tsIncrementalSearching,
                            tsNodeHeightTrackPending, tsNodeHeightTracking}))
        return;
    if (FSelectionCount == 0 && FOptions->PaintOptions().contains(toGhostedIfUnfocused))
        InvalidateNode(FFocusedNode);
    else
        Invalidate();
}

} // namespace controls

namespace controls {

void TBaseLazyTree::MainColumnChanged()
{
    CancelEditNode();
    NotifyAccessibility(QAccessible::NameChanged);
}

} // namespace controls
