#pragma once
// The tree's scroll bars in a custom visual style (platform/draw/StyleEngine.h). While a custom
// style is in force, every string tree and draw tree gets a TVclStyleScrollBarsHook: the
// platform's scroll bars stay underneath and keep doing the work (the tree owns their ranges and
// positions, an arrow press repeats and a track press pages as always), and two overlay windows
// of the hook lie exactly over the vertical and the horizontal bar and paint them with the
// style's elements (track, thumb, arrow buttons) in the states the hook follows from the mouse.
// The overlays let the mouse through to the bars. A drag of the thumb is the hook's own: it
// moves the bar's position by the pointer's movement along the track, scaled to the bar's range,
// and has the tree scroll there (a thumb-position scroll, then an end-of-scroll at the release).
//
// Coordinates are the tree's client coordinates: the rows' area (the viewport) starts at
// (0, 0), the header lies above it (negative y) and the bars lie beside and below it; the
// vertical bar starts below the header. The hook's bar rectangles are those client
// rectangles moved by the tree's client edge (the frame of a tree with a border), so they are
// the bars' places in the tree less the header; the thumbs and the pointer positions the hook
// tests against them are moved alike. The overlays are placed from these rectangles with the
// header's height and the tree's border added back (styled_bars below).
// Under the system style no hook exists and the bars are the platform's own.
#include "platform/draw/StyleEngine.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace controls {

// The arithmetic of the overlays, apart from the bars and the tree it reads.
namespace styled_bars {

struct BarParts {
    platform::Rect bar, up, down, track;
};
// A bar's parts from its rectangle in client coordinates: the bar moved by `edge`, its arrow
// buttons `arrow` pixels long at both ends, the track between them.
BarParts BarPartsFrom(const platform::Rect& clientBar, bool vertical, QPoint edge, int arrow);
// The thumb: the bar's client rectangle whose extent along the bar is replaced by the thumb's
// start and end as the bar reports them (from the bar's start), moved by `shift` both ways.
platform::Rect ThumbFrom(const platform::Rect& clientBar, bool vertical, int thumbStart, int thumbEnd, int shift);

// What the placing of the overlays needs of the tree, in its parent's client coordinates.
struct TreeFrame {
    int left = 0, top = 0, height = 0;
    int borderWidth = 0;  // the inner border inside the frame
    int headerOffset = 0; // the header's height while it shows
    bool hasBorder = false;
    bool rightToLeft = false; // the vertical bar stands at the left
    int edgeX = 0, edgeY = 0; // the client edge's width and height
};
// The vertical overlay: over the bar and down to the tree's inner bottom edge, so that it also
// covers the corner below the bar.
QRect VertWindowRect(const platform::Rect& vertBar, const TreeFrame& f);
// The horizontal overlay: over its bar.
QRect HorzWindowRect(const platform::Rect& horzBar, const platform::Rect& vertBar, const TreeFrame& f);

} // namespace styled_bars

class TBaseLazyTree;
class TVclStyleScrollBarsHook;

// One overlay: paints its bar through the hook; transparent to the mouse.
class TVclStyleScrollBarWindow : public QWidget {
public:
    TVclStyleScrollBarWindow(QWidget* parent, TVclStyleScrollBarsHook* owner, bool vertical);
    // Cleared before the hook goes, so a late paint draws nothing.
    void ClearOwner() { FScrollBarWindowOwner = nullptr; }
    bool Vertical() const { return FScrollBarVertical; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TVclStyleScrollBarsHook* FScrollBarWindowOwner = nullptr;
    bool FScrollBarVertical = false;
};

class TVclStyleScrollBarsHook : public QObject {
public:
    explicit TVclStyleScrollBarsHook(TBaseLazyTree* tree);
    ~TVclStyleScrollBarsHook() override;

    // Reads the bars' visibility, enabled state and rectangles.
    void ComputeBarGeometry();
    // Shows the overlays over their bars (or hides them).
    void PlaceBarWindows();
    // Repaints both overlays at once.
    void RefreshBarWindows();
    // Paint a bar into a canvas whose origin is the bar rectangle's top-left corner.
    void PaintHorzBar(platform::Canvas& canvas);
    void PaintVertBar(platform::Canvas& canvas);

    // The thumbs as the bars show them now; empty when the bar's overlay is hidden or disabled.
    platform::Rect VertThumbRect() const;
    platform::Rect HorzThumbRect() const;

    platform::Rect VertScrollBarRect() const { return FVertScrollBarRect; }
    platform::Rect VertScrollBarUpButtonRect() const { return FVertScrollBarUpButtonRect; }
    platform::Rect VertScrollBarDownButtonRect() const { return FVertScrollBarDownButtonRect; }
    platform::Rect VertScrollBarSliderTrackRect() const { return FVertScrollBarSliderTrackRect; }
    platform::Rect HorzScrollBarRect() const { return FHorzScrollBarRect; }
    platform::Rect HorzScrollBarUpButtonRect() const { return FHorzScrollBarUpButtonRect; }
    platform::Rect HorzScrollBarDownButtonRect() const { return FHorzScrollBarDownButtonRect; }
    platform::Rect HorzScrollBarSliderTrackRect() const { return FHorzScrollBarSliderTrackRect; }
    platform::TThemedScrollBar VertSliderState() const { return FVertScrollBarSliderState; }
    platform::TThemedScrollBar VertUpButtonState() const { return FVertScrollBarUpButtonState; }
    platform::TThemedScrollBar VertDownButtonState() const { return FVertScrollBarDownButtonState; }
    platform::TThemedScrollBar HorzSliderState() const { return FHorzScrollBarSliderState; }
    platform::TThemedScrollBar HorzUpButtonState() const { return FHorzScrollBarUpButtonState; }
    platform::TThemedScrollBar HorzDownButtonState() const { return FHorzScrollBarDownButtonState; }
    TVclStyleScrollBarWindow* VertScrollBarWindow() const { return FVertScrollBarWindow; }
    TVclStyleScrollBarWindow* HorzScrollBarWindow() const { return FHorzScrollBarWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ScrollInfo {
        int nMin = 0, nMax = 0, nPage = 0, nPos = 0;
    };
    // One bar's fields and elements, so that both bars run through the same code.
    struct Bar {
        bool vertical;
        QScrollBar* scrollBar;
        platform::Rect& rect;
        platform::Rect& up;
        platform::Rect& down;
        platform::Rect& track;
        platform::TThemedScrollBar& slider;
        platform::TThemedScrollBar& upState;
        platform::TThemedScrollBar& downState;
        QPointer<TVclStyleScrollBarWindow>& window;
        bool& visible;
        bool& enabled;
        // The Normal state of the thumb and of the two arrows (Hot, Pressed and Disabled follow).
        platform::TThemedScrollBar thumbNormal, upNormal, downNormal;
        platform::TThemedScrollBar trackElement;
    };
    Bar BarOf(bool vertical) const;
    QScrollBar* VertBar() const;
    QScrollBar* HorzBar() const;
    // The bar in the platform's terms: the maximum is the whole range and the page one more
    // than the visible part, so that nMax - nPage + 1 is the largest position.
    static ScrollInfo GetScrollInfo(const QScrollBar* bar);
    // The bar's rectangle in client coordinates, as the platform reports it.
    platform::Rect ClientBarRect(const QScrollBar* bar) const;
    // The client edge of a tree with a border (0, 0 without).
    QPoint Edge() const;
    // How far thumbs and pointer positions move to meet the bar rectangles.
    int BorderShift() const;
    platform::Rect ThumbRect(const Bar& b) const;
    void ComputeBar(const Bar& b);
    void PaintBar(platform::Canvas& canvas, const Bar& b);
    bool IsOverHeader(QPoint p) const;
    // A pointer position on the screen in client coordinates, moved by the border shift.
    QPoint BarPoint(QPointF global) const;
    void MouseLeave();
    // The mouse was taken away from a press on a bar (the window lost the activation): pressed
    // arrows go back to normal.
    void CaptureChanged();
    void ClientMouseMove();
    // Press, move and release on a bar; true when the event goes no further.
    bool BarPress(QMouseEvent* event);
    bool BarMove(QMouseEvent* event);
    bool BarRelease(QMouseEvent* event);
    bool HotTrack(const Bar& b, QPoint p);
    void DragThumb(const Bar& b, int pointer);
    void EndThumbDrag(const Bar& b);
    void PostScroll(bool vertical, int code);
    void GeometryChanged();
    void PlaceWindow(QWidget* window, const QRect& onParent);

    platform::Rect FHorzScrollBarDownButtonRect;
    platform::TThemedScrollBar FHorzScrollBarDownButtonState = platform::tsArrowBtnRightNormal;
    platform::Rect FHorzScrollBarRect;
    platform::TThemedScrollBar FHorzScrollBarSliderState = platform::tsThumbBtnHorzNormal;
    platform::Rect FHorzScrollBarSliderTrackRect;
    platform::Rect FHorzScrollBarUpButtonRect;
    platform::TThemedScrollBar FHorzScrollBarUpButtonState = platform::tsArrowBtnLeftNormal;
    QPointer<TVclStyleScrollBarWindow> FHorzScrollBarWindow;
    bool FLeftMouseButtonDown = false;
    int FPrevScrollPos = 0;
    float FScrollPos = 0;
    platform::Rect FVertScrollBarDownButtonRect;
    platform::TThemedScrollBar FVertScrollBarDownButtonState = platform::tsArrowBtnDownNormal;
    platform::Rect FVertScrollBarRect;
    platform::TThemedScrollBar FVertScrollBarSliderState = platform::tsThumbBtnVertNormal;
    platform::Rect FVertScrollBarSliderTrackRect;
    platform::Rect FVertScrollBarUpButtonRect;
    platform::TThemedScrollBar FVertScrollBarUpButtonState = platform::tsArrowBtnUpNormal;
    QPointer<TVclStyleScrollBarWindow> FVertScrollBarWindow;

    TBaseLazyTree* FTree;
    // The window the tree stands in, whose deactivation takes the mouse away.
    QPointer<QWidget> FTreeWindow;
    // What the overlays mirror of their bars.
    bool FVertVisible = false, FVertEnabled = false;
    bool FHorzVisible = false, FHorzEnabled = false;
    QMetaObject::Connection FConnections[5];
};

// Registers the hook for the string tree and the draw tree (once; unregistered at program end).
void RegisterTreeStyleHooks();

} // namespace controls
