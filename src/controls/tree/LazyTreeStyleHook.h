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
// (0, 0), the header lies above it (negative y) and the bars lie beside and below it.
// Under the system style no hook exists and the bars are the platform's own.
#include "platform/draw/StyleEngine.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace controls {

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
    QScrollBar* VertBar() const;
    QScrollBar* HorzBar() const;
    // The bar in the platform's terms: the maximum is the whole range and the page one more
    // than the visible part, so that nMax - nPage + 1 is the largest position.
    static ScrollInfo GetScrollInfo(const QScrollBar* bar);
    // The bar's rectangle in client coordinates.
    platform::Rect BarRect(const QScrollBar* bar) const;
    platform::Rect ThumbRect(const QScrollBar* bar, bool visible, bool enabled) const;
    bool IsOverHeader(QPoint p) const;
    QPoint ClientPos(const QScrollBar* bar, QPointF pos) const;
    void MouseLeave();
    void ClientMouseMove();
    // Press, move and release on a bar; true when the event goes no further.
    bool BarPress(QScrollBar* bar, QMouseEvent* event);
    bool BarMove(QScrollBar* bar, QMouseEvent* event);
    bool BarRelease(QScrollBar* bar, QMouseEvent* event);
    void DragThumb(bool vertical, int pointer);
    void EndThumbDrag(bool vertical);
    void GeometryChanged();
    void PlaceWindow(QWidget* window, const platform::Rect& r);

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
    // What the overlays mirror of their bars.
    bool FVertVisible = false, FVertEnabled = false;
    bool FHorzVisible = false, FHorzEnabled = false;
    QMetaObject::Connection FConnections[5];
};

// Registers the hook for the string tree and the draw tree (once; unregistered at program end).
void RegisterTreeStyleHooks();

} // namespace controls
