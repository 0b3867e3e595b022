#pragma once
// The drop shadow of a borderless popup window. Where the window system draws popup shadows
// itself (Windows), the popup only tells it whether it wants one. Elsewhere the shadow is a
// window of its own: translucent, letting every click through, never taking the focus, lying
// under the popup moved down and right by Depth pixels, so that a soft dark edge shows along the
// popup's right and bottom sides. It follows the popup's moves and resizes and hides with it.
//
// The shadow shows itself when the popup shows, just before the popup's window appears, so that
// the popup lies above it; it then follows the popup on its own until the popup hides. A popup
// without area (shown at 0 x 0 while being placed) casts none until it is given a size.
#include <QWidget>

namespace platform {

class DropShadow : public QWidget {
public:
    // Pixels the shadow reaches beyond the popup's right and bottom edges.
    static constexpr int Depth = 4;
    // Opacity (0..255) of the shadow's darkest ring next to the popup.
    static constexpr int InnerAlpha = 96;

    // The shadow of `popup` (a top-level window), owned by it.
    explicit DropShadow(QWidget* popup);

    // The window system draws popup shadows itself.
    static bool NativePopupShadows();
    // Asks for the shadow (or none) the next time the popup shows: where the window system
    // draws it, through the popup's window flags; elsewhere this window shows with the popup.
    void SetWanted(bool on);
    bool Wanted() const { return m_wanted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow();
    QWidget* m_popup;
    bool m_wanted = true;
};

} // namespace platform
