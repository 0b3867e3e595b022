#pragma once
// Custom visual styles. The program may put a style of its own in force in place of the
// platform's look (the system style, which is in force at start and whenever no custom style
// is set). Controls that want parts of themselves drawn in a custom style register a style
// hook for their class: while a custom style is in force, the control asks the engine for its
// hook when its window is made and whenever the style in force changes, and the hook draws
// those parts through the style's elements. Under the system style no hook exists.
//
// Elements: the scroll-bar elements, numbered from 0 in this order: tsScrollBarDontCare,
// tsScrollBarRoot, then Normal, Hot, Pressed, Disabled of each of the up, down, left and right
// arrow buttons, then the Hover state of the four arrows, then Normal, Hot, Pressed, Disabled
// of the horizontal thumb and of the vertical thumb, then the track elements (lower and upper
// track, horizontal and vertical, each in the four states).
//
// Everything here runs on the user-interface thread.
#include "platform/draw/Canvas.h"

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace platform {

enum TThemedScrollBar : int {
    tsScrollBarDontCare,
    tsScrollBarRoot,
    tsArrowBtnUpNormal, tsArrowBtnUpHot, tsArrowBtnUpPressed, tsArrowBtnUpDisabled,
    tsArrowBtnDownNormal, tsArrowBtnDownHot, tsArrowBtnDownPressed, tsArrowBtnDownDisabled,
    tsArrowBtnLeftNormal, tsArrowBtnLeftHot, tsArrowBtnLeftPressed, tsArrowBtnLeftDisabled,
    tsArrowBtnRightNormal, tsArrowBtnRightHot, tsArrowBtnRightPressed, tsArrowBtnRightDisabled,
    tsArrowBtnUpHover, tsArrowBtnDownHover, tsArrowBtnLeftHover, tsArrowBtnRightHover,
    tsThumbBtnHorzNormal, tsThumbBtnHorzHot, tsThumbBtnHorzPressed, tsThumbBtnHorzDisabled,
    tsThumbBtnVertNormal, tsThumbBtnVertHot, tsThumbBtnVertPressed, tsThumbBtnVertDisabled,
    tsLowerTrackHorzNormal, tsLowerTrackHorzHot, tsLowerTrackHorzPressed, tsLowerTrackHorzDisabled,
    tsUpperTrackHorzNormal, tsUpperTrackHorzHot, tsUpperTrackHorzPressed, tsUpperTrackHorzDisabled,
    tsLowerTrackVertNormal, tsLowerTrackVertHot, tsLowerTrackVertPressed, tsLowerTrackVertDisabled,
    tsUpperTrackVertNormal, tsUpperTrackVertHot, tsUpperTrackVertPressed, tsUpperTrackVertDisabled,
};

// The parts of a control that a custom style paints (a control's StyleElements).
enum TStyleElement : unsigned { seFont = 1, seClient = 2, seBorder = 4 };
using TStyleElements = unsigned;
constexpr TStyleElements AllStyleElements = seFont | seClient | seBorder;

class CustomStyle {
public:
    virtual ~CustomStyle() = default;
    virtual QString Name() const = 0;
    // A style whose resources could not be had draws nothing.
    virtual bool Available() const { return true; }
    // Draws one scroll-bar element filling r.
    virtual void DrawElement(Canvas& canvas, TThemedScrollBar element, const Rect& r) const = 0;
    // The colours of tooltips: the top and the bottom of the background's vertical gradient, and
    // the text. clNone where the style gives none (the tooltip keeps the system's colour there).
    enum class TooltipColor { GradientTop, GradientBottom, Text };
    virtual Color TooltipColorOf(TooltipColor) const { return clNone; }
};

// A style drawn from a few colours: tracks are filled, buttons and thumbs are filled and framed,
// arrows carry a triangle. Each state of a button or thumb has its own face colour.
class FlatColorStyle : public CustomStyle {
public:
    struct Colors {
        Color track = 0x303030;
        Color face = 0x505050;      // normal buttons and thumbs
        Color hot = 0x707070;       // the mouse over them
        Color pressed = 0x909090;   // held down
        Color disabled = 0x3C3C3C;  // a bar that cannot scroll
        Color frame = 0x202020;
        Color glyph = 0xE0E0E0;
        Color disabledGlyph = 0x606060;
        Color tooltipTop = clNone;    // tooltips: clNone keeps the system's colour
        Color tooltipBottom = clNone;
        Color tooltipText = clNone;
    };
    FlatColorStyle(QString name, Colors colors) : m_name(std::move(name)), m_colors(colors) {}
    QString Name() const override { return m_name; }
    void DrawElement(Canvas& canvas, TThemedScrollBar element, const Rect& r) const override;
    Color TooltipColorOf(TooltipColor which) const override;
    const Colors& colors() const { return m_colors; }
    // The face colour an element is filled with (the track colour for tracks).
    Color FaceColor(TThemedScrollBar element) const;

private:
    QString m_name;
    Colors m_colors;
};

// The style in force: nullptr for the system style.
const CustomStyle* ActiveStyle();
// Puts a style in force (nullptr: back to the system style) and tells every listener.
void SetActiveStyle(std::shared_ptr<const CustomStyle> style);

// Style hooks by control class name (the class name without namespace, as the control reports
// it). A factory makes the hook of one control window; the control owns what it returns.
using StyleHookFactory = std::function<std::unique_ptr<QObject>(QWidget* control)>;
void RegisterStyleHook(const QString& className, StyleHookFactory factory);
void UnRegisterStyleHook(const QString& className);
bool IsStyleHookRegistered(const QString& className);
// The hook for a control of that class under the style in force; nullptr under the system
// style or when the class has no hook registered.
std::unique_ptr<QObject> CreateStyleHook(const QString& className, QWidget* control);

// Listeners hear of every change of the style in force. The number identifies the listener.
int AddStyleChangeListener(std::function<void()> listener);
void RemoveStyleChangeListener(int id);

} // namespace platform
