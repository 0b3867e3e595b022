/*
 * Answers the style queries of the grid suite and runs its one process-wide theme notifier. The
 * detection functions return fixed values, so GetOfficeTheme passes both Office lookups and ends
 * with ot2003Classic. TThemeNotifierWindow turns a posted event into its callback, TThemeNotifier
 * forwards that callback to its own, and g_instance ties GetThemeNotifier, ThemeNotifierInstance
 * and the notifier's destructor together.
 */
#include "controls/grid/style/ExtStyle.h"

#include "platform/core/Errors.h"
#include "platform/draw/Theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace controls::grid {

namespace {

// The single notifier that GetThemeNotifier hands out; the destructor sets it back to nullptr, so
// ThemeNotifierInstance never returns a destroyed object.
TThemeNotifier* g_instance = nullptr;

} // namespace

QEvent::Type OfficeThemeChangeEvent()
{
    // A function-local static, registered on the first call only, so every call and every window
    // compares against the same event type.
    static const int type = QEvent::registerEventType();
    return QEvent::Type(type);
}

bool IsComCtl32Version6() { return true; }
bool IsWinXPOrLater() { return true; }
bool IsVistaOrLater() { return true; }

QString GetDefaultFontName() { return IsVistaOrLater() ? QStringLiteral("Segoe UI") : QStringLiteral("Tahoma"); }

int GetOfficeVersion() { return 0; }

int GetXPThemeColor()
{
    // Only a theme name could tell the colour scheme, and the style adapter has none.
    if (!IsWinXPOrLater() || !platform::IsThemeActive() || !IsComCtl32Version6())
        return 0;
    return 0;
}

int ReadOfficeThemeValue(const QString& /*key*/) { return -1; }

TOfficeTheme GetOfficeTheme()
{
    // -1 means no value: the switch breaks and the next lookup runs, while any value other than 1
    // to 3 gives ot2003Blue. ReadOfficeThemeValue always returns -1, so both lookups fall through.
    switch (ReadOfficeThemeValue(QStringLiteral("Software\\Microsoft\\Office\\14.0\\Common"))) {
    case -1:
        break;
    case 1:
        return ot2010Blue;
    case 2:
        return ot2010Silver;
    case 3:
        return ot2010Black;
    default:
        return ot2003Blue;
    }
    switch (ReadOfficeThemeValue(QStringLiteral("Software\\Microsoft\\Office\\12.0\\Common"))) {
    case -1:
        break;
    case 1:
        return ot2007Blue;
    case 2:
        return ot2007Silver;
    case 3:
        return ot2007Black;
    default:
        return ot2003Blue;
    }
    switch (GetXPThemeColor()) {
    case 0:
        return ot2003Classic;
    case 2:
        return ot2003Olive;
    case 3:
        return ot2003Silver;
    default:
        return ot2003Blue;
    }
}

namespace {

void checkIndex(int index, int count)
{
    // Callers pass the bound they accept; Insert passes Count() + 1 so that index Count() appends.
    if (index < 0 || index >= count)
        throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

QWidget* THandleList::Items(int index) const
{
    checkIndex(index, Count());
    return m_items[size_t(index)];
}

void THandleList::Insert(int index, QWidget* w)
{
    checkIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, w);
}

void THandleList::Delete(int index)
{
    checkIndex(index, Count());
    m_items.erase(m_items.begin() + index);
}

void THandleList::DeleteValue(QWidget* w)
{
    const auto it = std::find(m_items.begin(), m_items.end(), w);
    if (it != m_items.end())
        m_items.erase(it);
}

bool THandleList::HasValue(QWidget* w) const { return std::find(m_items.begin(), m_items.end(), w) != m_items.end(); }

TThemeNotifierWindow::TThemeNotifierWindow(QWidget* parent) : QWidget(parent) { hide(); }

// The event is posted, not sent, so OnOfficeThemeChange runs later from the event loop in event(),
// and Qt takes ownership of the event.
void TThemeNotifierWindow::notifyChange() { QCoreApplication::postEvent(this, new QEvent(OfficeThemeChangeEvent())); }

bool TThemeNotifierWindow::event(QEvent* e)
{
    // The callback runs first, and the event still goes on to QWidget::event for its usual
    // handling.
    if (e->type() == OfficeThemeChangeEvent() && OnOfficeThemeChange)
        OnOfficeThemeChange();
    return QWidget::event(e);
}

TThemeNotifier::TThemeNotifier(QObject* owner) : QObject(owner)
{
    const int version = GetOfficeVersion();
    // Only versions 1 and 2 create the hidden window; GetOfficeVersion returns 0, so m_notifier
    // stays null and m_watching stays false.
    if (version == 1 || version == 2) {
        auto* parentWidget = qobject_cast<QWidget*>(owner);
        m_notifier = new TThemeNotifierWindow(parentWidget);
        // The notifier's handler is read when the event arrives, so a handler set after
        // construction is still used.
        m_notifier->OnOfficeThemeChange = [this] {
            if (OnOfficeThemeChange)
                OnOfficeThemeChange();
        };
        m_watching = true;
    }
}

TThemeNotifier::~TThemeNotifier()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void TThemeNotifier::RegisterWindow(QWidget* window)
{
    // Nothing happens unless watching, and a window already in the list is not added a second
    // time.
    if (m_watching && !m_windows.HasValue(window))
        m_windows.Add(window);
}

void TThemeNotifier::UnRegisterWindow(QWidget* window)
{
    if (m_watching)
        m_windows.DeleteValue(window);
}

TThemeNotifier* GetThemeNotifier(QObject* owner)
{
    // The owner counts only on the first call; later calls return the existing instance and ignore
    // their owner.
    if (!g_instance)
        g_instance = new TThemeNotifier(owner);
    return g_instance;
}

TThemeNotifier* ThemeNotifierInstance() { return g_instance; }

} // namespace controls::grid
