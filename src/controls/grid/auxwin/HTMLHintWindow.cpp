/*
 * Shows a hint in a frameless tool-tip window that never takes the focus. A wide-coded hint is
 * decoded and drawn as one line; any other hint goes through the mini-HTML renderer.
 * takePicturesOf first picks up the images and picture container of the grid the hint belongs to.
 * measure then lays the text out on a scratch canvas, ActivateHint sizes the window from that
 * measure and keeps it on the monitor, and paintEvent draws with the same wrap width. One window,
 * made lazily, serves the whole process, and an optional application event filter sends every
 * widget's tool tip into it.
 */
#include "controls/grid/auxwin/GridWindows.h"

#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/paint/GridPaint.h"
#include "controls/grid/util/ExtUtil.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

namespace controls::grid {

namespace {

// Layout width when no maximum width is given, and the upper bound of any wrap width.
constexpr int kLayoutWidth = 1008;

// measure, ActivateHint and paintEvent all branch on this test: true means one decoded line, false
// means HTML layout.
bool isWideCoded(const QString& text) { return GetTextKind(text, true) == 5; }

} // namespace

// Tool-tip flags, no activation and transparency to the mouse keep the focus and clicks with the
// control under the hint.
THTMLHintWindow::THTMLHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Grid hint"));
    SetPlainLook();
}

void THTMLHintWindow::SetPlainLook()
{
    setFont(QToolTip::font());
    SetColor(platform::clInfoBk);
}

void THTMLHintWindow::SetColor(platform::Color c)
{
    m_color = c;
    update();
}

int THTMLHintWindow::measure(const QString& hint, int maxWidth, bool wrap)
{
    // Measuring needs only a canvas carrying the font; a 1x1 bitmap gives one without drawing on
    // the window.
    platform::Bitmap scratch(1, 1);
    platform::Canvas canvas(scratch);
    canvas.font().font = font();
    if (isWideCoded(hint)) {
        // The decoded caption is kept for paintEvent, and it is cleared on the HTML path so a
        // later HTML hint draws no stale caption.
        m_wideCaption = DecodeWideCellText(hint);
        if (!GridUnitState().HintFontName.isEmpty())
            canvas.font().font.setFamily(GridUnitState().HintFontName);
        Rect r{0, 0, maxWidth, 0};
        // With DT_CALCRECT nothing is drawn: the text's extent is written back into r.
        canvas.drawText(m_wideCaption, r, platform::DT_SINGLELINE | platform::DT_NOPREFIX | platform::DT_CALCRECT);
        m_textWidth = r.width();
        m_textHeight = r.height();
        return 8;
    }
    m_wideCaption.clear();
    THTMLDrawParams p;
    p.CalcOnly = true;
    p.WordWrap = wrap;
    p.Images = Images;
    p.Container = PictureContainer;
    THTMLDrawResult res;
    // CalcOnly fills only TextWidth and TextHeight; the 4096 height leaves room for many wrapped
    // lines.
    HTMLDrawText(canvas, hint, Rect{0, 0, maxWidth, 4096}, p, res);
    m_textWidth = res.TextWidth;
    m_textHeight = res.TextHeight;
    return 16;
}

void THTMLHintWindow::ActivateHint(QRect rect, const QString& hint, int maxWidth)
{
    m_text = hint;
    // A maximum width holds the whole window: the text wraps within it less the margins.
    const int margins = isWideCoded(hint) ? 8 : 16;
    // Example: an HTML hint with maxWidth 300 wraps within 284, so the window is textWidth + 16,
    // at most 300 wide; maxWidth 5 clamps to 1; maxWidth 0 means no wrapping within 1008.
    m_wrapWidth = maxWidth > 0 ? std::clamp(maxWidth - margins, 1, kLayoutWidth) : 0;
    const int extra = measure(hint, m_wrapWidth > 0 ? m_wrapWidth : kLayoutWidth, m_wrapWidth > 0);
    // Only rect's top-left is used; the height adds 4 pixels for the frame.
    QRect r(rect.left(), rect.top(), m_textWidth + extra, m_textHeight + 4);
    QScreen* screen = QGuiApplication::screenAt(r.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect monitor = screen->geometry();
        // Right and bottom edges as the platform counts them: one past the last pixel.
        if (r.left() + r.width() > monitor.left() + monitor.width() - 2)
            r.moveLeft(monitor.left() + monitor.width() - 2 - r.width());
        if (r.top() + r.height() > monitor.top() + monitor.height() - 2)
            r.moveTop(monitor.top() + monitor.height() - 2 - r.height());
    }
    setGeometry(r);
    show();
    raise();
    update();
}

void THTMLHintWindow::takePicturesOf(QObject* data)
{
    // The window serves every grid and, with HTML hints on, every control: a hint that is no
    // grid's has no pictures of the grid that showed the last one, which may be gone by now.
    Images = nullptr;
    PictureContainer = nullptr;
    // Null for anything but a grid, so ForgetGridHint from any grid then leaves this hint alone.
    m_owner = dynamic_cast<TExtStringGrid*>(data);
    if (auto* grid = dynamic_cast<TExtStringGrid*>(data)) {
        Images = grid->GridImages();
        if (auto* painted = dynamic_cast<TExtStringGridPaint*>(grid))
            PictureContainer = painted->PictureContainer;
    }
}

void THTMLHintWindow::ActivateHintData(QRect rect, const QString& hint, QObject* data, int maxWidth)
{
    takePicturesOf(data);
    ActivateHint(rect, hint, maxWidth);
}

QRect THTMLHintWindow::CalcHintRect(int maxWidth, const QString& hint, QObject* data)
{
    takePicturesOf(data);
    // Measured without wrapping and without the margin measure returns, so the rect is the text
    // alone; measure overwrites the same size fields paintEvent uses.
    measure(hint, maxWidth);
    return QRect(0, 0, m_textWidth, m_textHeight);
}

void THTMLHintWindow::paintEvent(QPaintEvent*)
{
    platform::Canvas canvas(this);
    const Rect client{0, 0, width(), height()};
    canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
    canvas.fillRect(client);
    // Light left and top lines and dark bottom and right lines give a raised frame.
    canvas.pen() = platform::Pen{platform::cl3DLight, 1, platform::PenStyle::Solid};
    canvas.moveTo(client.left, client.bottom - 2);
    canvas.lineTo(client.left, client.top);
    canvas.lineTo(client.right - 1, client.top);
    canvas.pen().color = platform::cl3DDkShadow;
    canvas.moveTo(client.left, client.bottom - 1);
    canvas.lineTo(client.right - 1, client.bottom - 1);
    canvas.lineTo(client.right - 1, client.top - 1);

    Rect r{client.left + 4, client.top, client.right - 4, client.bottom};
    // Centres the text vertically: a height of 24 with text 14 high puts its top at 5.
    r.top = r.top + (client.height() - m_textHeight) / 2;
    r.bottom = r.top + m_textHeight + 8;
    canvas.font().font = font();
    canvas.font().color = platform::clInfoText;
    canvas.setBkMode(platform::BkMode::Transparent);
    if (!m_wideCaption.isEmpty() || isWideCoded(m_text)) {
        if (!GridUnitState().HintFontName.isEmpty())
            canvas.font().font.setFamily(GridUnitState().HintFontName);
        canvas.drawText(m_wideCaption, r, platform::DT_SINGLELINE | platform::DT_NOPREFIX);
        return;
    }
    THTMLDrawParams p;
    p.Images = Images;
    p.Container = PictureContainer;
    p.AnchorColor = 0xFF0000;
    p.ShadowColor = platform::clGray;
    p.Window = this;
    // Drawing at the window's own width would rewrap the text differently from the measured
    // height.
    if (m_wrapWidth > 0) {
        // Wrapped where it was measured.
        p.WordWrap = true;
        r.right = r.left + m_wrapWidth;
    }
    THTMLDrawResult res;
    HTMLDrawText(canvas, m_text, r, p, res);
}

namespace {
// QPointer goes null if the window is deleted, so GridHintWindow makes a fresh one.
QPointer<THTMLHintWindow> g_gridHint;
} // namespace

THTMLHintWindow* GridHintWindow()
{
    if (!g_gridHint)
        g_gridHint = new THTMLHintWindow(nullptr);
    return g_gridHint;
}

void ForgetGridHint(const QObject* grid)
{
    // Never makes the window: a grid may go after the application's last window.
    if (!g_gridHint || !grid || g_gridHint->HintOwner() != grid)
        return;
    g_gridHint->hide();
    g_gridHint->ForgetPictures();
}

// --- HTML hints for the whole application --------------------------------------------------------

namespace {

class HTMLHintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        // The event is consumed, so Qt's own tool tip never shows; the hint appears 20 pixels
        // below the cursor.
        if (e->type() == QEvent::ToolTip) {
            const QString tip = w->toolTip();
            if (tip.isEmpty())
                return false;
            auto* help = static_cast<QHelpEvent*>(e);
            QToolTip::hideText();
            // The window is shared with the grids: the last one left its font and colour in it.
            GridHintWindow()->SetPlainLook();
            GridHintWindow()->ActivateHintData(QRect(help->globalPos() + QPoint(0, 20), QSize(1, 1)), tip, nullptr);
            return true;
        }
        // Any leave or press anywhere hides the shared window, a grid's hint included.
        if (e->type() == QEvent::Leave || e->type() == QEvent::MouseButtonPress)
            GridHintWindow()->hide();
        return false;
    }
};

QPointer<HTMLHintFilter> g_hintFilter;

} // namespace

void SetUseHTMLHints(bool on)
{
    // A call that matches the current state does nothing, so the filter is never installed twice.
    if (on == bool(g_hintFilter))
        return;
    if (on) {
        g_hintFilter = new HTMLHintFilter(qApp);
        qApp->installEventFilter(g_hintFilter);
    } else {
        qApp->removeEventFilter(g_hintFilter);
        // Deleting the filter nulls the QPointer, which UseHTMLHintsActive then reports as off.
        delete g_hintFilter;
    }
}

bool UseHTMLHintsActive() { return bool(g_hintFilter); }

} // namespace controls::grid
