/*
 * Keeps the process-wide custom style in force, the registry of style-hook factories by class
 * name, and the listeners to tell when the style changes. It also draws the scroll-bar elements of
 * a style built from flat colours. SetActiveStyle swaps the shared style and calls every listener.
 * Listeners are expected to rebuild their hooks through CreateStyleHook, which returns nothing
 * while no custom style is set. FlatColorStyle maps each element to a colour and a glyph purely
 * from its position in the TThemedScrollBar enumeration.
 */
#include "platform/draw/StyleEngine.h"

#include <QHash>
#include <QObject>
#include <QWidget>
#include <map>

namespace platform {

namespace {

struct Engine {
    // Holding the style shared keeps it alive while it is in force. The raw pointer from
    // ActiveStyle stays valid until the next SetActiveStyle.
    std::shared_ptr<const CustomStyle> active;
    QHash<QString, StyleHookFactory> hooks;
    std::map<int, std::function<void()>> listeners;
    // Ids start at 1 and only increase, so a removed listener's id is not handed out again.
    int nextListener = 1;
};

Engine& engine()
{
    // The engine is built on the first call, so registering a hook early at start-up does not
    // depend on the order of static initialisation.
    static Engine e;
    return e;
}

enum class Glyph { None, Up, Down, Left, Right };

// A small triangle centred in r pointing the given way.
void drawArrow(Canvas& canvas, Glyph glyph, const Rect& r, Color color)
{
    // The glyph size is a quarter of the shorter side, at least 1. In a 16 x 16 box it is 4, so Up
    // spans cx - 4 to cx + 4 at cy + 2, with its apex at cy - 3.
    const int size = std::max(1, std::min(r.width(), r.height()) / 4);
    const int cx = r.left + r.width() / 2;
    const int cy = r.top + r.height() / 2;
    canvas.setPen(Pen{color});
    canvas.setBrush(Brush{color});
    switch (glyph) {
    case Glyph::Up:
        canvas.polygon({QPoint(cx - size, cy + size / 2), QPoint(cx + size, cy + size / 2), QPoint(cx, cy - size / 2 - 1)});
        break;
    case Glyph::Down:
        canvas.polygon({QPoint(cx - size, cy - size / 2), QPoint(cx + size, cy - size / 2), QPoint(cx, cy + size / 2 + 1)});
        break;
    case Glyph::Left:
        canvas.polygon({QPoint(cx + size / 2, cy - size), QPoint(cx + size / 2, cy + size), QPoint(cx - size / 2 - 1, cy)});
        break;
    case Glyph::Right:
        canvas.polygon({QPoint(cx - size / 2, cy - size), QPoint(cx - size / 2, cy + size), QPoint(cx + size / 2 + 1, cy)});
        break;
    case Glyph::None:
        break;
    }
}

} // namespace

Color FlatColorStyle::TooltipColorOf(TooltipColor which) const
{
    switch (which) {
    case TooltipColor::GradientTop:
        return m_colors.tooltipTop;
    case TooltipColor::GradientBottom:
        return m_colors.tooltipBottom;
    case TooltipColor::Text:
        return m_colors.tooltipText;
    }
    // This is reached only for a value outside the three enumerators.
    return clNone;
}

Color FlatColorStyle::FaceColor(TThemedScrollBar element) const
{
    // Arrows and thumbs come in runs of four states: normal, hot, pressed, disabled.
    const auto byState = [this](int fromFirst) {
        switch (fromFirst % 4) {
        case 1: return m_colors.hot;
        case 2: return m_colors.pressed;
        case 3: return m_colors.disabled;
        default: return m_colors.face;
        }
    };
    // Every track element, in any state, gets the track colour. tsScrollBarRoot and
    // tsScrollBarDontCare fall through to the same colour at the end.
    if (element >= tsLowerTrackHorzNormal)
        return m_colors.track;
    if (element >= tsArrowBtnUpNormal && element <= tsArrowBtnRightDisabled)
        return byState(element - tsArrowBtnUpNormal);
    if (element >= tsArrowBtnUpHover && element <= tsArrowBtnRightHover)
        return m_colors.hot;
    if (element >= tsThumbBtnHorzNormal && element <= tsThumbBtnVertDisabled)
        return byState(element - tsThumbBtnHorzNormal);
    return m_colors.track;
}

void FlatColorStyle::DrawElement(Canvas& canvas, TThemedScrollBar element, const Rect& r) const
{
    if (r.isEmpty() || element == tsScrollBarDontCare)
        return;
    const Color face = FaceColor(element);
    if (element >= tsLowerTrackHorzNormal || element == tsScrollBarRoot) {
        canvas.setBrush(Brush{face});
        canvas.fillRect(r);
        return;
    }
    canvas.setPen(Pen{m_colors.frame});
    canvas.setBrush(Brush{face});
    canvas.rectangle(r);
    Glyph glyph = Glyph::None;
    bool disabled = false;
    if (element >= tsArrowBtnUpNormal && element <= tsArrowBtnRightDisabled) {
        // The element's offset selects the arrow with / 4 and the state with % 4.
        // tsArrowBtnDownPressed is offset 6, so 6 / 4 = 1 gives Down and 6 % 4 = 2 gives pressed.
        const int kind = (element - tsArrowBtnUpNormal) / 4;
        glyph = kind == 0 ? Glyph::Up : kind == 1 ? Glyph::Down : kind == 2 ? Glyph::Left : Glyph::Right;
        disabled = (element - tsArrowBtnUpNormal) % 4 == 3;
    } else if (element >= tsArrowBtnUpHover && element <= tsArrowBtnRightHover) {
        const int kind = element - tsArrowBtnUpHover;
        // Hover arrows get a glyph but are never disabled, and their face is always the hot
        // colour.
        glyph = kind == 0 ? Glyph::Up : kind == 1 ? Glyph::Down : kind == 2 ? Glyph::Left : Glyph::Right;
    }
    if (glyph != Glyph::None)
        drawArrow(canvas, glyph, r, disabled ? m_colors.disabledGlyph : m_colors.glyph);
}

const CustomStyle* ActiveStyle() { return engine().active.get(); }

void SetActiveStyle(std::shared_ptr<const CustomStyle> style)
{
    Engine& e = engine();
    // Setting the style already in force notifies no one.
    if (e.active == style)
        return;
    e.active = std::move(style);
    // A listener may add or remove listeners: work on a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, fn] : e.listeners)
        ids.push_back(id);
    for (int id : ids) {
        auto it = e.listeners.find(id);
        if (it != e.listeners.end()) {
            // The function is copied before the call, so a listener that removes itself is not
            // destroyed while it runs. An id removed by an earlier listener is skipped.
            const auto fn = it->second;
            fn();
        }
    }
}

void RegisterStyleHook(const QString& className, StyleHookFactory factory)
{
    // A second registration for the same class name replaces the first.
    engine().hooks.insert(className, std::move(factory));
}

void UnRegisterStyleHook(const QString& className) { engine().hooks.remove(className); }

bool IsStyleHookRegistered(const QString& className) { return engine().hooks.contains(className); }

std::unique_ptr<QObject> CreateStyleHook(const QString& className, QWidget* control)
{
    Engine& e = engine();
    if (!e.active || !control)
        return nullptr;
    const auto it = e.hooks.constFind(className);
    // A registered but empty factory is treated the same as no registration.
    if (it == e.hooks.constEnd() || !*it)
        return nullptr;
    return (*it)(control);
}

int AddStyleChangeListener(std::function<void()> listener)
{
    Engine& e = engine();
    const int id = e.nextListener++;
    e.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveStyleChangeListener(int id) { engine().listeners.erase(id); }

} // namespace platform
