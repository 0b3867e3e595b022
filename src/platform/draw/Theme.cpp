/*
 * Maps theme handles and part/state numbers onto QStyle primitives and controls, so callers that
 * ask for themed parts get whatever the current Qt style draws. A process-wide registry holds the
 * on/off flag, an optional style override, the open handles with their class and window, and the
 * change listeners. OpenThemeData returns a handle only after ThemeApi().InitThemeLibrary() and
 * while theming is on. DrawThemeBackground then resolves the handle's style and has drawPart build
 * the matching style option at the origin.
 */
#include "platform/draw/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <map>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

enum class ThemeClass { Button, ComboBox, Spin, Header, Progress, Tooltip };

struct OpenTheme {
    ThemeClass cls;
    QString name;
    QPointer<QWidget> window;
};

// Handles count up from 1 and are never reused, so 0 stays free to mean failure and a closed
// handle never names a later theme. Listeners sit in an ordered map, so they are called in the
// order they were added.
struct Registry {
    bool active = true;
    QPointer<QStyle> style;
    bool styleSet = false;
    HTHEME next = 1;
    std::unordered_map<HTHEME, OpenTheme> open;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Matching trims the name and ignores case, so " Button " and "BUTTON" both give
// ThemeClass::Button; any other name gives false and leaves cls untouched.
bool classOf(const QString& name, ThemeClass& cls)
{
    static const struct {
        const char* name;
        ThemeClass cls;
    } known[] = {{"button", ThemeClass::Button},
                 {"combobox", ThemeClass::ComboBox},
                 {"spin", ThemeClass::Spin},
                 {"header", ThemeClass::Header},
                 {"progress", ThemeClass::Progress},
                 {"tooltip", ThemeClass::Tooltip}};
    for (const auto& k : known)
        if (name.trimmed().compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            cls = k.cls;
            return true;
        }
    return false;
}

// The handle's window style comes first while that window lives; otherwise the style set by
// SetThemeStyle, if it still exists; otherwise the application style. Without a QApplication the
// result is null and nothing is drawn.
QStyle* styleFor(const OpenTheme& t)
{
    if (t.window)
        return t.window->style();
    Registry& reg = registry();
    if (reg.styleSet && reg.style)
        return reg.style;
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
}

// States 1..4 of most parts: normal, hot, pressed, disabled.
QStyle::State commonState(int stateId)
{
    switch (stateId) {
    case 2:
        return QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised;
    case 3:
        return QStyle::State_Enabled | QStyle::State_Sunken;
    case 4:
        // The disabled state carries no State_Enabled flag, so styles draw the part greyed.
        return QStyle::State_None;
    default:
        return QStyle::State_Enabled | QStyle::State_Raised;
    }
}

void fillOption(QStyleOption& o, const Rect& r, const QWidget* w, QStyle::State state)
{
    o.rect = r.toQRect();
    o.state = state;
    o.direction = Qt::LeftToRight;
    // Without a widget or a QApplication the option gets a default-constructed QPalette.
    o.palette = w ? w->palette() : (qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette() : QPalette());
    o.fontMetrics = w ? w->fontMetrics() : QFontMetrics(QApplication::font());
}

bool drawPart(QStyle* style, QPainter& p, const OpenTheme& t, int part, int state, const Rect& r)
{
    const QWidget* w = t.window.data();
    switch (t.cls) {
    case ThemeClass::Button: {
        if (part == BP_PUSHBUTTON) {
            QStyleOptionButton o;
            // PBS_DEFAULTED is drawn as the normal state with the DefaultButton feature added,
            // rather than passed to commonState as a state number.
            fillOption(o, r, w, commonState(state == PBS_DEFAULTED ? 1 : state));
            if (state == PBS_DEFAULTED)
                o.features |= QStyleOptionButton::DefaultButton;
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, w);
            return true;
        }
        if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) {
            if (state < 1 || state > (part == BP_CHECKBOX ? 12 : 8))
                return false;
            QStyleOptionButton o;
            // States come in three groups of four; for example state 6 gives (5 % 4) + 1 = 2, hot,
            // and group 5 / 4 = 1, checked. Radio buttons stop at 8, so they have no mixed group.
            QStyle::State s = commonState((state - 1) % 4 + 1);
            s.setFlag(QStyle::State_Raised, false);
            const int group = (state - 1) / 4; // unchecked, checked, mixed
            s |= group == 0 ? QStyle::State_Off : group == 1 ? QStyle::State_On : QStyle::State_NoChange;
            fillOption(o, r, w, s);
            style->drawPrimitive(part == BP_CHECKBOX ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, &o, &p, w);
            return true;
        }
        if (part == BP_GROUPBOX) {
            QStyleOptionFrame o;
            fillOption(o, r, w, commonState(state));
            o.lineWidth = 1;
            style->drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p, w);
            return true;
        }
        return false;
    }
    case ThemeClass::ComboBox:
    case ThemeClass::Spin: {
        QStyle::PrimitiveElement arrow;
        if (t.cls == ThemeClass::ComboBox) {
            if (part != CP_DROPDOWNBUTTON)
                return false;
            arrow = QStyle::PE_IndicatorArrowDown;
        } else {
            static const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorSpinUp, QStyle::PE_IndicatorSpinDown,
                                                               QStyle::PE_IndicatorArrowRight, QStyle::PE_IndicatorArrowLeft};
            if (part < SPNP_UP || part > SPNP_DOWNHORZ)
                return false;
            // The table is indexed by part - 1, so its order follows the spin part numbers from
            // SPNP_UP.
            arrow = arrows[part - 1];
        }
        QStyleOptionToolButton o;
        fillOption(o, r, w, commonState(state));
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, w);
        QStyleOption a;
        // The arrow is drawn a quarter of the shorter side inside the panel, but at least one
        // pixel: a 20x12 rect is inset by 3, and a 3x3 rect by 1.
        const int inset = std::max(1, std::min(r.width(), r.height()) / 4);
        fillOption(a, r.inflated(-inset, -inset), w, commonState(state));
        style->drawPrimitive(arrow, &a, &p, w);
        return true;
    }
    case ThemeClass::Header: {
        QStyleOptionHeader o;
        if (part == HP_HEADERSORTARROW) {
            fillOption(o, r, w, QStyle::State_Enabled);
            o.sortIndicator = state == HSAS_SORTEDDOWN ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
            style->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &o, &p, w);
            return true;
        }
        if (part < HP_HEADERITEM || part > HP_HEADERITEMRIGHT)
            return false;
        QStyle::State s = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_Raised;
        if (state == HIS_HOT)
            s |= QStyle::State_MouseOver;
        else if (state == HIS_PRESSED)
            s = (s | QStyle::State_Sunken).setFlag(QStyle::State_Raised, false);
        fillOption(o, r, w, s);
        o.position = part == HP_HEADERITEMLEFT ? QStyleOptionHeader::Beginning
                     : part == HP_HEADERITEMRIGHT ? QStyleOptionHeader::End
                                                  : QStyleOptionHeader::Middle;
        style->drawControl(QStyle::CE_HeaderSection, &o, &p, w);
        return true;
    }
    case ThemeClass::Progress: {
        if (part < PP_BAR || part > PP_FILLVERT)
            return false;
        // Even part numbers are taken as vertical bars, which drop State_Horizontal.
        const bool vertical = part % 2 == 0;
        QStyleOptionProgressBar o;
        fillOption(o, r, w, QStyle::State_Enabled | (vertical ? QStyle::State_None : QStyle::State_Horizontal));
        o.minimum = 0;
        o.maximum = 100;
        // The fill is always drawn as a full bar; parts up to PP_BARVERT draw the groove, and
        // later ones draw the contents.
        o.progress = 100;
        style->drawControl(part <= PP_BARVERT ? QStyle::CE_ProgressBarGroove : QStyle::CE_ProgressBarContents, &o, &p, w);
        return true;
    }
    case ThemeClass::Tooltip: {
        if (part != TTP_STANDARD || state != TTSS_NORMAL)
            return false;
        QStyleOptionFrame o;
        fillOption(o, r, w, QStyle::State_Enabled);
        style->drawPrimitive(QStyle::PE_PanelTipLabel, &o, &p, w);
        return true;
    }
    }
    return false;
}

} // namespace

bool ThemeLibrary::InitThemeLibrary()
{
    m_loaded = true;
    return true;
}

void ThemeLibrary::FreeThemeLibrary() { m_loaded = false; }

ThemeLibrary& ThemeApi()
{
    static ThemeLibrary library;
    return library;
}

bool IsThemeActive() { return registry().active; }

// Listeners run only when the flag actually changes. Their ids are copied first, so a listener
// added during the calls is not run, and one removed by an earlier listener is skipped.
void SetThemeActive(bool on)
{
    Registry& reg = registry();
    if (reg.active == on)
        return;
    reg.active = on;
    std::vector<int> ids;
    for (const auto& [id, fn] : reg.listeners)
        ids.push_back(id);
    for (int id : ids) {
        const auto it = reg.listeners.find(id);
        if (it != reg.listeners.end()) {
            const auto fn = it->second; // the listener may remove itself while it runs
            fn();
        }
    }
}

int AddThemeChangeListener(std::function<void()> listener)
{
    Registry& reg = registry();
    const int id = reg.nextListener++;
    reg.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveThemeChangeListener(int id) { registry().listeners.erase(id); }

// A null style clears the override; a set style that is later destroyed is dropped by the QPointer
// and falls back to the application style.
void SetThemeStyle(QStyle* style)
{
    registry().style = style;
    registry().styleSet = style != nullptr;
}

HTHEME OpenThemeData(QWidget* window, const QString& classList)
{
    Registry& reg = registry();
    if (!reg.active || !ThemeApi().Loaded())
        return 0;
    // The first known name in the semicolon-separated list wins; unknown names are passed over,
    // and a list with none gives 0.
    for (const QString& name : classList.split(QLatin1Char(';'))) {
        ThemeClass cls;
        if (classOf(name, cls)) {
            const HTHEME h = reg.next++;
            reg.open.emplace(h, OpenTheme{cls, name.trimmed().toLower(), window});
            return h;
        }
    }
    return 0;
}

bool CloseThemeData(HTHEME theme) { return registry().open.erase(theme) > 0; }

bool DrawThemeBackground(HTHEME theme, Canvas& canvas, int partId, int stateId, const Rect& r, const Rect* clip)
{
    const auto it = registry().open.find(theme);
    if (it == registry().open.end() || r.isEmpty())
        return false;
    // The call is logged before the style and painter checks, so draws that end up doing nothing
    // still show in the log.
    canvas.log(QStringLiteral("DrawThemeBackground %1 %2/%3 %4").arg(it->second.name).arg(partId).arg(stateId).arg(logRect(r)));
    QStyle* style = styleFor(it->second);
    if (!style)
        return false;
    QPainter& p = canvas.painter();
    if (!p.isActive())
        return false;
    // Saving first lets the clips and the translation below be undone by restore, so the caller's
    // painter state is unchanged whether or not the part was drawn.
    p.save();
    p.setClipRect(r.toQRect(), Qt::IntersectClip);
    if (clip)
        p.setClipRect(clip->toQRect(), Qt::IntersectClip);
    // Styles lay some parts out from the origin (a vertical bar is turned about it), so every
    // part is drawn at the origin and moved into place.
    p.translate(r.left, r.top);
    const bool drawn = drawPart(style, p, it->second, partId, stateId, Rect{0, 0, r.width(), r.height()});
    p.restore();
    return drawn;
}

} // namespace platform
