/*
 * Draws and drives a set of small grid widgets: floating arrow and focus windows, an alpha mask
 * with a Gaussian blur that builds soft rounded-rectangle masks, a flat gradient push button with
 * groups, a check style, glyphs and a drop-down part, and a check box that can paint its parent
 * behind itself. For the mask, MakeRoundRectMask draws white on black and blurs it. MergeMask then
 * turns the red channel of that mask into premultiplied alpha over a 24-bit picture, and
 * ApplyLayeredMask hands the result to a focus window. Buttons keep their state in m_state, m_down
 * and m_dragging: mouse events change it, paintEvent reads it, and releasedInside finishes a
 * click. An optional action link copies a QAction's caption, check state and group index onto the
 * button.
 */
#include "controls/grid/base/GridControls.h"

#include "controls/grid/style/ExtStyle.h"
#include "controls/grid/util/ExtDraw.h"
#include "platform/core/Errors.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Theme.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace controls::grid {

using platform::Bitmap;
using platform::Canvas;
using platform::clNone;
using platform::Rect;

bool CheckWinXPVersion() { return IsWinXPOrLater(); }
// True only when the system check passes, a theme is active and version 6 of the common controls
// is present; the check box uses this to choose between themed and classic drawing.
bool IsThemedXP() { return CheckWinXPVersion() && platform::IsThemeActive() && IsComCtl32Version6(); }
int GetXPColorScheme() { return GetXPThemeColor(); }

// --- arrows and the focus window --------------------------------------------------------------------

QPolygon TArrowWindow::Outline(TArrowDirection direction)
{
    // Each outline is a closed polygon in a box of about ten pixels whose top-left corner sits at
    // the origin, so its bounding rectangle gives the window size directly. Any value other than
    // up, down or left yields the right-pointing arrow.
    switch (direction) {
    case arrUp:
        return QPolygon({QPoint(5, 0), QPoint(10, 5), QPoint(7, 5), QPoint(7, 9), QPoint(3, 9), QPoint(3, 5), QPoint(0, 5)});
    case arrDown:
        return QPolygon({QPoint(3, 0), QPoint(7, 0), QPoint(7, 4), QPoint(9, 4), QPoint(5, 8), QPoint(1, 4), QPoint(3, 4)});
    case arrLeft:
        return QPolygon({QPoint(0, 3), QPoint(0, 7), QPoint(4, 7), QPoint(4, 10), QPoint(8, 5), QPoint(4, 0), QPoint(4, 3)});
    default:
        return QPolygon({QPoint(0, 5), QPoint(4, 10), QPoint(4, 7), QPoint(8, 7), QPoint(8, 3), QPoint(4, 3), QPoint(4, 0)});
    }
}

TArrowWindow::TArrowWindow(QWidget* owner, TArrowDirection direction)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_dir(direction), m_arrow(Outline(direction))
{
    const QRect box = m_arrow.boundingRect();
    // The right and bottom of boundingRect are inclusive, so one is added: the up arrow spans x
    // 0..10, which gives an 11-pixel-wide window.
    resize(box.right() + 1, box.bottom() + 1);
    // The window's shape is the arrow itself, so later fills of the whole rectangle show only
    // inside the polygon.
    setMask(QRegion(m_arrow, Qt::WindingFill));
    // Starts hidden; placing and showing it is left to the caller.
    hide();
}

void TArrowWindow::SetArrowColor(Color c)
{
    m_color = c;
    update();
}

void TArrowWindow::paintEvent(QPaintEvent*)
{
    Canvas canvas(this);
    canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
    // Filling the full client area is enough because the mask set in the constructor clips the
    // output to the arrow.
    canvas.fillRect(Rect{0, 0, width(), height()});
}

TGridFocusWindow::TGridFocusWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Shown without taking activation, so the window that owns keyboard focus keeps it; the
    // translucent background lets the picture's per-pixel alpha through.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(0, 0);
    hide();
}

void TGridFocusWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Until ApplyLayeredMask supplies a picture, the window paints a solid red fill.
    if (m_picture.isEmpty()) {
        painter.fillRect(rect(), platform::toQColor(platform::clRed));
        return;
    }
    // Source mode copies the premultiplied pixels as they are, alpha included, instead of blending
    // them over what the painter already holds.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_picture.image());
}

void ApplyLayeredMask(TGridFocusWindow& window, const TGridAlphaMask& mask)
{
    const platform::Bitmap& picture = mask.Bitmap();
    // A picture with no rows leaves the window's picture, size and opacity as they were.
    if (picture.height() == 0)
        return;
    window.m_picture = picture;
    window.resize(picture.width(), picture.height());
    // Opacity is kept on a 0..255 scale; it is clamped and mapped to Qt's 0..1, so 128 gives about
    // 0.502 and 300 gives 1.0.
    window.setWindowOpacity(std::clamp(mask.Opacity, 0, 255) / 255.0);
    window.update();
}

// --- alpha mask and blur ----------------------------------------------------------------------------------

TGridAlphaMask::TGridAlphaMask() { m_bitmap.setPixelFormat(platform::PixelFormat::pf32bit); }

// Copies the opacity and the picture, then forces the picture to 32 bits per pixel so later pixel
// access sees one layout.
void TGridAlphaMask::Assign(const TGridAlphaMask& source)
{
    Opacity = source.Opacity;
    m_bitmap = source.m_bitmap;
    m_bitmap.setPixelFormat(platform::PixelFormat::pf32bit);
}

// Takes the picture only; Opacity keeps its current value.
void TGridAlphaMask::Assign(const platform::Bitmap& source)
{
    m_bitmap = source;
    m_bitmap.setPixelFormat(platform::PixelFormat::pf32bit);
}

void TGridAlphaMask::MergeMask(const platform::Bitmap& mask, const platform::Bitmap& bitmap, Color)
{
    // Only a 24-bit colour picture is merged; any other format leaves the stored bitmap unchanged.
    if (bitmap.pixelFormat() != platform::PixelFormat::pf24bit)
        return;
    QImage out(bitmap.width(), bitmap.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint32_t* src = bitmap.scanLine(y);
        // Rows past the mask's last row reuse that last row, so a shorter mask is stretched
        // downward by repetition.
        const uint32_t* m = mask.scanLine(std::min(y, mask.height() - 1));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            // The mask's red channel becomes the alpha; columns beyond the mask's width get alpha
            // 0 and so disappear.
            const int alpha = m && x < mask.width() ? qRed(m[x]) : 0;
            auto mul = [alpha](int c) { return int(std::lround(c * alpha / 255.0)); };
            // Colour channels are premultiplied to match the output format: red 200 under alpha
            // 128 becomes round(200*128/255) = 100.
            dst[x] = qRgba(mul(qRed(src[x])), mul(qGreen(src[x])), mul(qBlue(src[x])), alpha);
        }
    }
    m_bitmap = platform::Bitmap::fromImage(out, platform::PixelFormat::pf32bit);
}

// Builds a Gaussian kernel with sigma equal to the radius, normalises the weights for offsets
// -10..10 to sum 1, then drops pairs of outer weights from offset 10 inward until the dropped
// total reaches 1/510 or only offsets -1..1 remain. The pair that crosses the threshold is dropped
// too, and what is left is renormalised. For radius 1 the pairs out to offset 4 drop only about
// 0.0003 in total, and the pair at 3 adds about 0.009, so five weights for offsets -2..2 remain.
std::vector<double> BlurKernel(int radius)
{
    // A radius below 1 is treated as 1, which also keeps the divisions below away from zero.
    const double r = std::max(1, radius);
    double weights[21];
    double sum = 0;
    for (int k = -10; k <= 10; ++k) {
        weights[k + 10] = std::exp(-(k / r) * (k / r) / 2);
        sum += weights[k + 10];
    }
    for (double& w : weights)
        w /= sum;
    double removed = 0;
    int h = 10;
    do {
        removed += 2 * weights[h + 10];
        --h;
    } while (removed < 1.0 / 510 && h > 1);
    // Keeps offsets -h..h, that is 2h+1 weights centred on index 10.
    std::vector<double> kept(weights + 10 - h, weights + 10 + h + 1);
    double keptSum = 0;
    for (double w : kept)
        keptSum += w;
    for (double& w : kept)
        w /= keptSum;
    return kept;
}

void BlurBitmap(platform::Bitmap& bitmap, int radius)
{
    // Throws for anything other than a non-empty 24-bit bitmap.
    if (bitmap.pixelFormat() != platform::PixelFormat::pf24bit || bitmap.isEmpty())
        throw platform::Exception(QStringLiteral("Blur only works for 24-bit bitmaps"));
    const std::vector<double> kernel = BlurKernel(radius);
    // h is the kernel's half width; a five-weight kernel gives h = 2.
    const int h = int(kernel.size()) / 2;
    const int width = bitmap.width();
    const int height = bitmap.height();
    // Blurs one line in place through get and set accessors, so rows and columns share the code.
    // The line is copied first so each output reads unblurred neighbours, and indices past either
    // end are clamped to the end pixel.
    auto blurLine = [&](auto get, auto set, int length) {
        std::vector<QRgb> line(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = get(i);
        for (int i = 0; i < length; ++i) {
            double rs = 0, gs = 0, bs = 0;
            for (int k = -h; k <= h; ++k) {
                const QRgb p = line[size_t(std::clamp(i + k, 0, length - 1))];
                const double w = kernel[size_t(k + h)];
                rs += qRed(p) * w;
                gs += qGreen(p) * w;
                bs += qBlue(p) * w;
            }
            // A whisker over the truncation keeps a uniform line uniform.
            auto channel = [](double v) { return std::clamp(int(v + 1e-6), 0, 255); };
            set(i, qRgb(channel(rs), channel(gs), channel(bs)));
        }
    };
    // Only rows within 20 of the top or bottom, plus row 15, are blurred; the interior rows are
    // then overwritten with blurred row 15. This matches a full horizontal blur whenever those
    // interior rows start out identical.
    auto edgeRow = [height](int y) { return y <= 20 || y >= height - 20; };
    for (int y = 0; y < height; ++y) {
        if (!edgeRow(y) && y != 15)
            continue;
        uint32_t* row = bitmap.scanLine(y);
        blurLine([row](int x) { return QRgb(row[x]); }, [row](int x, QRgb v) { row[x] = v; }, width);
    }
    // Copies only when rows 21..height-21 exist; a height of 42 copies row 21 alone.
    if (height > 41 && height > 15) {
        const uint32_t* model = bitmap.scanLine(15);
        for (int y = 21; y < height - 20; ++y)
            std::copy(model, model + width, bitmap.scanLine(y));
    }
    // The same scheme then runs down the columns of the row-blurred picture, with column 15 as the
    // model for the interior.
    auto edgeCol = [width](int x) { return x <= 20 || x >= width - 20; };
    for (int x = 0; x < width; ++x) {
        if (!edgeCol(x) && x != 15)
            continue;
        blurLine([&](int y) { return QRgb(bitmap.scanLine(y)[x]); }, [&](int y, QRgb v) { bitmap.scanLine(y)[x] = v; },
                 height);
    }
    // Each interior column from 21 to width-21 takes column 15's blurred value, row by row.
    if (width > 41 && width > 15) {
        for (int y = 0; y < height; ++y) {
            uint32_t* row = bitmap.scanLine(y);
            for (int x = 21; x < width - 20; ++x)
                row[x] = row[15];
        }
    }
}

// Replaces the bitmap with a black picture of at least 1×1 and draws a white rounded rectangle
// inset by 2 pixels plus half the pen. It is outlined when penWidth is positive and filled
// otherwise, and the corner value is halved to get Qt's radius. For width 100 and pen 4 the
// rectangle starts at x = 4 and is 92 wide.
void MakeRoundRectMask(platform::Bitmap& bitmap, int width, int height, int penWidth, int corner, int blurRadius)
{
    bitmap = platform::Bitmap(std::max(1, width), std::max(1, height), platform::clBlack);
    const int c = penWidth / 2;
    {
        QPainter p(&bitmap.image());
        // Edges are hard here; any softening comes from the blur alone.
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRectF r(c + 2, c + 2, width - 2 * c - 4, height - 2 * c - 4);
        if (penWidth > 0) {
            p.setPen(QPen(Qt::white, penWidth));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
        }
        p.drawRoundedRect(r, corner / 2.0, corner / 2.0);
    }
    // The blur runs only for a positive radius, and BlurBitmap throws unless the bitmap is 24-bit
    // and non-empty.
    if (blurRadius > 0)
        BlurBitmap(bitmap, blurRadius);
}

// Fills r with bands of solid colour, each interpolated linearly from fromColor at fraction
// i/steps, so the last band stops one step short of toColor. Band edges are at i*size/steps and
// the last band takes the remainder: size 10 with 3 steps gives 0-3, 3-6 and 6-10.
void DrawGridButtonGradient(Canvas& canvas, Color fromColor, Color toColor, bool horizontal, const Rect& r, int steps,
                            Color frameColor)
{
    steps = std::max(1, steps);
    // System colour values are resolved to RGB first so that their channels can be interpolated.
    const Color from = platform::colorToRgb(fromColor);
    const Color to = platform::colorToRgb(toColor);
    const int size = horizontal ? r.width() : r.height();
    for (int i = 0; i < steps; ++i) {
        auto channel = [&](int f, int t) { return f + int(std::lround(double(i) * (t - f) / steps)); };
        const Color c = platform::rgb(channel(platform::redOf(from), platform::redOf(to)),
                                      channel(platform::greenOf(from), platform::greenOf(to)),
                                      channel(platform::blueOf(from), platform::blueOf(to)));
        const int a = i * size / steps;
        const int b = i == steps - 1 ? size : (i + 1) * size / steps;
        canvas.brush() = platform::Brush{c, platform::BrushStyle::Solid};
        canvas.fillRect(horizontal ? Rect{r.left + a, r.top, r.left + b, r.bottom} : Rect{r.left, r.top + a, r.right, r.top + b});
    }
    // The frame is drawn with the brush, so it is set to the frame colour first.
    if (frameColor != clNone) {
        canvas.brush() = platform::Brush{frameColor, platform::BrushStyle::Solid};
        canvas.frameRect(r);
    }
}

// --- the gradient button ---------------------------------------------------------------------------------

namespace {
// The "&" letter of a caption with Alt, for a control in its window; `act` runs when the
// control is enabled and shown.
QShortcut* makeAccelerator(QWidget* control, std::function<void()> act)
{
    // Parented to the control, so Qt destroys it together with the control.
    auto* key = new QShortcut(control);
    // WindowShortcut makes the key fire anywhere in the control's top-level window, not only when
    // the control has focus.
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, control, [control, act = std::move(act)]() {
        if (control->isEnabled() && control->isVisible())
            act();
    });
    return key;
}
} // namespace

TExtGridButton::TExtGridButton(QWidget* owner) : QWidget(owner)
{
    resize(22, 23);
    setMouseTracking(true);
    // The Alt mnemonic acts like a press and release inside the button.
    m_accelerator = makeAccelerator(this, [this]() { releasedInside(); });
}

TExtGridButton::~TExtGridButton() = default;

void TExtGridButton::SetAction(QAction* action)
{
    // Resetting first destroys the old link, which disconnects it from its action; a null action
    // leaves the button unlinked.
    m_actionLink.reset();
    if (action)
        m_actionLink = std::make_unique<TExtGridButtonActionLink>(this, action);
}

QAction* TExtGridButton::Action() const { return m_actionLink ? m_actionLink->Action() : nullptr; }

// --- TExtGridButtonActionLink -----------------------------------------------------------------------

TExtGridButtonActionLink::TExtGridButtonActionLink(TExtGridButton* button, QAction* action)
    : m_button(button)
    , m_action(action)
    , m_caption(action->text())
    , m_checked(action->isChecked())
    , m_groupIndex(action->property("groupIndex").toInt())
{
    // Each change of the action is passed on through the Set* methods below, which overwrite only
    // the button values that still match what the link last recorded. The connection uses the
    // button as its context, so it also ends if the button is destroyed.
    m_changed = QObject::connect(action, &QAction::changed, button, [this]() {
        if (!m_action)
            return;
        SetCaption(m_action->text());
        SetChecked(m_action->isChecked());
        SetGroupIndex(m_action->property("groupIndex").toInt());
        // The enabled state is copied on every change, with no matching test.
        m_button->setEnabled(m_action->isEnabled());
    });
}

// Disconnecting here matters because the lambda captures this link, and when SetAction replaces
// the link the button outlives it.
TExtGridButtonActionLink::~TExtGridButtonActionLink() { QObject::disconnect(m_changed); }

// A button value counts as linked while it still equals the action's last recorded value; once the
// button is changed directly, later action updates leave that value alone.
bool TExtGridButtonActionLink::IsCaptionLinked() const { return m_button->Caption() == m_caption; }

bool TExtGridButtonActionLink::IsCheckedLinked() const
{
    // Check state is followed only for a grouped button that allows all up, and only while its
    // down state matches the last recorded checked value.
    return m_button->GroupIndex() != 0 && m_button->AllowAllUp && m_button->Down() == m_checked;
}

bool TExtGridButtonActionLink::IsGroupIndexLinked() const { return m_button->GroupIndex() == m_groupIndex; }

void TExtGridButtonActionLink::SetCaption(const QString& caption)
{
    // The test compares against the old stored caption, so it must run before m_caption is
    // overwritten.
    if (IsCaptionLinked())
        m_button->SetCaption(caption);
    m_caption = caption;
}

void TExtGridButtonActionLink::SetChecked(bool checked)
{
    if (IsCheckedLinked())
        m_button->SetDown(checked);
    m_checked = checked;
}

void TExtGridButtonActionLink::SetGroupIndex(int index)
{
    if (IsGroupIndexLinked())
        m_button->SetGroupIndex(index);
    m_groupIndex = index;
}

void TExtGridButton::SetCaption(const QString& c)
{
    m_caption = c;
    // QKeySequence::mnemonic yields Alt plus the letter after '&', or an empty sequence when there
    // is none, which leaves the shortcut inactive.
    m_accelerator->setKey(QKeySequence::mnemonic(c));
    update();
}

void TExtGridButton::SetAutoThemeAdapt(bool on)
{
    m_autoThemeAdapt = on;
    if (on)
        ThemeAdapt();
}

void TExtGridButton::ThemeAdapt()
{
    // Schemes 1, 2 and 3 map to looks 2, 3 and 4; any other value picks look 1.
    switch (GetXPColorScheme()) {
    case 1: SetLook(2); break;
    case 2: SetLook(3); break;
    case 3: SetLook(4); break;
    default: SetLook(1); break;
    }
}

void TExtGridButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Re-adapts on a theme or palette change only while automatic adaptation is on.
    if (m_autoThemeAdapt && (e->type() == QEvent::ThemeChange || e->type() == QEvent::ApplicationPaletteChange))
        ThemeAdapt();
}

void TExtGridButton::SetFlat(bool on)
{
    if (on != m_flat) {
        m_flat = on;
        update();
    }
}

void TExtGridButton::SetSpacing(int s)
{
    if (s != m_spacing) {
        m_spacing = s;
        update();
    }
}

void TExtGridButton::SetMargin(int m)
{
    // A margin of -1 asks CalcButtonLayout to work it out; values below -1 are ignored.
    if (m >= -1 && m != m_margin) {
        m_margin = m;
        update();
    }
}

void TExtGridButton::SetGroupIndex(int g)
{
    if (g != m_groupIndex) {
        m_groupIndex = g;
        groupChanged();
    }
}

void TExtGridButton::groupChanged()
{
    // Raises every sibling button that is down and shares this button's non-zero group index,
    // copying this button's AllowAllUp to them. It searches only the parent's direct children and
    // does nothing while this button is up, so after a press at most one button of the group stays
    // down.
    if (!m_down || m_groupIndex == 0 || !parentWidget())
        return;
    for (QObject* o : parentWidget()->children()) {
        auto* other = dynamic_cast<TExtGridButton*>(o);
        if (other && other != this && other->m_groupIndex == m_groupIndex && other->m_down) {
            other->m_down = false;
            other->AllowAllUp = AllowAllUp;
            other->m_state = bsUp;
            other->update();
        }
    }
}

void TExtGridButton::SetDown(bool down)
{
    // An ungrouped button can stay down only with the check style; any other down request becomes
    // up.
    if (m_groupIndex == 0 && Style != tasCheck)
        down = false;
    if (down == m_down)
        return;
    // A grouped button that is down can't be raised here unless AllowAllUp is set; otherwise it
    // goes up only when groupChanged on another member clears it.
    if (m_down && m_groupIndex != 0 && !AllowAllUp)
        return;
    m_down = down;
    // A grouped button that is down shows as exclusive, an ungrouped one as down.
    m_state = down ? (m_groupIndex != 0 ? bsExclusive : bsDown) : bsUp;
    if (down)
        groupChanged();
    update();
}

void TExtGridButton::SetShaded(bool on)
{
    m_shaded = on;
    if (on)
        makeShade();
}

void TExtGridButton::SetGlyph(const platform::Bitmap& b)
{
    m_glyph = b;
    // A disabled glyph is derived only when none exists yet, so later glyphs keep the first
    // derived one.
    if (m_glyphDisabled.isEmpty() && !b.isEmpty()) {
        m_glyphDisabled = b;
        for (int y = 0; y < b.height(); ++y) {
            for (int x = 0; x < b.width(); ++x) {
                const Color c = b.pixel(x, y);
                // The grey is half the channel average plus 96, so it stays within 96..223: white
                // gives 127 + 96 = 223 and black gives 96.
                const int grey = int(std::lround((platform::redOf(c) + platform::greenOf(c) + platform::blueOf(c)) / 3.0)) / 2 + 96;
                m_glyphDisabled.setPixel(x, y, platform::rgb(grey, grey, grey));
            }
        }
    }
    if (m_shaded)
        makeShade();
    update();
}

void TExtGridButton::makeShade()
{
    // With no glyph the shade is cleared, so paintEvent skips it.
    if (m_glyph.isEmpty()) {
        m_glyphShade = platform::Bitmap();
        return;
    }
    // The bottom-left pixel is taken as the transparent colour; every pixel of another colour
    // becomes opaque mid grey in the shade.
    const Color transparent = m_glyph.pixel(0, m_glyph.height() - 1);
    QImage shade(m_glyph.width(), m_glyph.height(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    for (int y = 0; y < m_glyph.height(); ++y)
        for (int x = 0; x < m_glyph.width(); ++x)
            if (m_glyph.pixel(x, y) != transparent)
                shade.setPixel(x, y, qRgba(0x80, 0x80, 0x80, 0xFF));
    m_glyphShade = platform::Bitmap::fromImage(shade, platform::PixelFormat::pf32bit);
}

void TExtGridButton::SetLook(int look)
{
    struct Preset {
        Color color, colorTo, hot, hotTo, down, downTo, checked, checkedTo, borderDown, borderHot;
        bool rounded;
    };
    // Each row holds the face, hot, down and checked colours as from/to pairs, then the down and
    // hot border colours and the rounded flag; clNone as a 'to' colour means a solid fill in
    // paintEvent.
    static const Preset presets[] = {
        {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE, true},
        {0xFF00000F, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31, false},
        {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000, false},
        {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000, false},
        {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000, false},
        {0xFF00000F, clNone, 0xFF00000F, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone, false},
        {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, 0x808080, 0x808080, false},
    };
    // Only looks 0..6 exist and other values change nothing; applying a look also clears
    // BorderColor and makes the button flat.
    if (look < 0 || look > 6)
        return;
    const Preset& p = presets[look];
    Color_ = p.color;
    ColorTo = p.colorTo;
    ColorHot = p.hot;
    ColorHotTo = p.hotTo;
    ColorDown = p.down;
    ColorDownTo = p.downTo;
    ColorChecked = p.checked;
    ColorCheckedTo = p.checkedTo;
    BorderDownColor = p.borderDown;
    BorderHotColor = p.borderHot;
    Rounded = p.rounded;
    BorderColor = clNone;
    m_flat = true;
    update();
}

void TExtGridButton::Click()
{
    // The callback runs before the linked action is triggered.
    if (OnClick)
        OnClick(this);
    if (m_actionLink && m_actionLink->Action())
        m_actionLink->Action()->trigger();
}

// Places the glyph and the text along one axis and centres both across the other; right-to-left
// swaps only the left and right layouts. A margin or spacing of -1 is worked out from the free
// room. With both at -1 the room is split in three, so room 60, glyph 16 and text 20 give margin =
// spacing = 8. Glyph-first layouts count from the start; the others put the glyph margin from the
// far end and the text before it.
TButtonPlaces CalcButtonLayout(const Rect& content, QSize glyph, QSize text, TButtonLayout layout, int margin,
                               int spacing, bool rightToLeft)
{
    if (rightToLeft && layout == blGlyphLeft)
        layout = blGlyphRight;
    else if (rightToLeft && layout == blGlyphRight)
        layout = blGlyphLeft;
    // With only one of glyph and text there is nothing to space apart, and the spacing of 0 also
    // turns off its automatic value.
    if (glyph.isEmpty() || text.isEmpty())
        spacing = 0;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int w = content.width(), h = content.height();
    // Across the layout axis both are centred.
    QPoint g, t;
    if (horizontal) {
        // Adding one before halving puts an odd spare pixel before the item: a height of 23 with a
        // 16-pixel glyph gives an offset of 4.
        g.setY((h - glyph.height() + 1) / 2);
        t.setY((h - text.height() + 1) / 2);
    } else {
        g.setX((w - glyph.width() + 1) / 2);
        t.setX((w - text.width() + 1) / 2);
    }
    // Along it: margin and spacing, worked out where they are -1.
    const int room = horizontal ? w : h;
    const int gs = horizontal ? glyph.width() : glyph.height();
    const int ts = horizontal ? text.width() : text.height();
    if (margin == -1 && spacing == -1) {
        margin = (room - gs - ts) / 3;
        spacing = margin;
    } else if (margin == -1) {
        // An automatic margin centres the glyph, spacing and text as one block.
        margin = (room - gs - spacing - ts + 1) / 2;
    } else if (spacing == -1) {
        // An automatic spacing takes half of what remains after the margin, glyph and text.
        spacing = (room - margin - gs - ts) / 2;
    }
    int gAt, tAt;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        gAt = margin;
        tAt = margin + gs + spacing;
    } else {
        // For room 60, margin 4 and glyph 16 the glyph sits at 40; with spacing 4 and text 20 the
        // text starts at 16.
        gAt = room - margin - gs;
        tAt = gAt - spacing - ts;
    }
    if (horizontal) {
        g.setX(gAt);
        t.setX(tAt);
    } else {
        g.setY(gAt);
        t.setY(tAt);
    }
    // Positions so far are relative to the content rectangle and are shifted to its corner here.
    const QPoint origin(content.left, content.top);
    return TButtonPlaces{g + origin, Rect{t.x() + content.left, t.y() + content.top, t.x() + content.left + text.width(),
                                          t.y() + content.top + text.height()}};
}

void TExtGridButton::paintEvent(QPaintEvent*)
{
    Canvas canvas(this);
    // The disabled state is set again on every paint and also cancels a drag; when the button is
    // enabled again, the state comes back as exclusive or up, following m_down.
    if (!isEnabled()) {
        m_state = bsDisabled;
        m_dragging = false;
    } else if (m_state == bsDisabled) {
        m_state = m_down && m_groupIndex != 0 ? bsExclusive : bsUp;
    }
    TGridButtonState shown = m_state;
    // A checked check-style button is drawn as pressed whatever m_state holds.
    if (Style == tasCheck && m_down)
        shown = bsDown;
    Rect r{0, 0, width(), height()};
    // Paints a solid colour when the 'to' colour is clNone, otherwise a 16-band vertical gradient;
    // rounded buttons get no square frame here because roundRect draws their outline below.
    auto face = [&](Color from, Color to, Color frame) {
        if (to == clNone) {
            canvas.brush() = platform::Brush{from, platform::BrushStyle::Solid};
            canvas.fillRect(r);
            if (frame != clNone) {
                canvas.brush().color = frame;
                canvas.frameRect(r);
            }
        } else {
            DrawGridButtonGradient(canvas, from, to, false, r, 16, Rounded ? clNone : frame);
        }
    };
    const bool pressed = shown == bsDown || shown == bsExclusive;
    const bool hot = m_mouseIn && isEnabled();
    if (m_flat) {
        // Insets the face by one pixel when there is no down border or the button is rounded.
        if (BorderDownColor == clNone || Rounded)
            r = r.inflated(-1, -1);
        if (!hot) {
            if (Style == tasCheck && m_down)
                face(ColorChecked, ColorCheckedTo, BorderDownColor);
            else
                face(Color_, ColorTo, m_down ? BorderDownColor : BorderColor);
        } else if (pressed && !(Style == tasCheck && m_down && !m_dragging)) {
            face(ColorDown, ColorDownTo, BorderDownColor);
        } else if (Style == tasCheck && m_down) {
            face(ColorChecked, ColorCheckedTo, BorderDownColor);
        } else {
            face(ColorHot, ColorHotTo, BorderHotColor);
        }
        if (BorderColor != clNone) {
            canvas.pen() = platform::Pen{BorderColor, 1, platform::PenStyle::Solid};
            canvas.brush().style = platform::BrushStyle::Clear;
            if (Rounded)
                canvas.roundRect(r.inflated(1, 1), 8, 8);
            else
                canvas.rectangle(r);
        }
        // A divider between the face and the 12-pixel drop-down strip, shown only while the mouse
        // is over the button.
        if (DropDownButton && m_mouseIn) {
            canvas.pen() = platform::Pen{BorderHotColor, 1, platform::PenStyle::Solid};
            canvas.moveTo(width() - 12, 0);
            canvas.lineTo(width() - 12, height());
        }
        r = r.inflated(-1, -1);
    } else {
        // A button that isn't flat uses the system button theme when AutoXPStyle is set and
        // theming is available; otherwise it draws a classic frame control.
        const platform::HTHEME theme =
            AutoXPStyle && IsComCtl32Version6() && platform::IsThemeActive()
                ? platform::OpenThemeData(this, QStringLiteral("button"))
                : platform::HTHEME(0);
        if (theme) {
            const int state = pressed ? platform::PBS_PRESSED : (m_mouseIn ? platform::PBS_HOT : platform::PBS_NORMAL);
            platform::DrawThemeBackground(theme, canvas, platform::BP_PUSHBUTTON, state, r);
            platform::CloseThemeData(theme);
            r = r.inflated(-2, -2);
        } else {
            platform::DrawFrameControl(canvas, r, platform::DFC_BUTTON,
                                       platform::DFCS_BUTTONPUSH | platform::DFCS_ADJUSTRECT
                                           | (pressed ? platform::DFCS_PUSHED : 0u));
        }
    }
    // A grouped button that is down shows the checked colour, unless it is flat and hot.
    if (shown == bsExclusive && (!m_flat || !hot)) {
        if (ColorCheckedTo == clNone) {
            canvas.brush() = platform::Brush{ColorChecked, platform::BrushStyle::Solid};
            canvas.fillRect(r);
        } else {
            DrawGridButtonGradient(canvas, ColorChecked, ColorCheckedTo, false, r, 16, clNone);
        }
    }
    QPoint offset;
    // A classic button's content shifts one pixel down and right while pressed; a flat shaded
    // button's content rises one pixel up and left while hot, so the shade shows under it.
    if (pressed && !m_flat)
        offset = QPoint(1, 1);
    else if (hot && m_shaded && m_flat && !pressed)
        offset = QPoint(-1, -1);
    // The drop-down triangle takes the caption's colour, the button's font colour.
    canvas.font() = platform::Font{font(), platform::clBtnText, 0};
    // The triangle sits 6 pixels from the right edge, and the text area loses the 12-pixel
    // drop-down strip.
    if (DropDownButton) {
        DrawSmallDownTriangle(canvas, width() - 6, height() / 2 - 1, canvas.font().color);
        r.right -= 12;
    }
    const platform::Bitmap* glyph = &m_glyph;
    // The hot glyph wins when hot and not pressed, then the down glyph when pressed, then the
    // disabled glyph; otherwise the normal one is used.
    if (hot && !pressed && !GlyphHot.isEmpty())
        glyph = &GlyphHot;
    else if (pressed && !GlyphDown.isEmpty())
        glyph = &GlyphDown;
    else if (!isEnabled() && !m_glyphDisabled.isEmpty())
        glyph = &m_glyphDisabled;
    QSize textSize;
    if (!m_caption.isEmpty()) {
        Rect measured{0, 0, r.width(), 0};
        // DT_CALCRECT only measures the single-line caption; the size found feeds the layout.
        canvas.drawText(m_caption, measured, platform::DT_CALCRECT | platform::DT_SINGLELINE);
        textSize = QSize(measured.width(), measured.height());
    }
    const QSize glyphSize = glyph->isEmpty() ? QSize() : QSize(glyph->width(), glyph->height());
    TButtonPlaces places = CalcButtonLayout(r, glyphSize, textSize, Layout, m_margin, m_spacing,
                                            layoutDirection() == Qt::RightToLeft);
    places.Glyph += offset;
    places.Text = places.Text.offset(offset.x(), offset.y());
    if (!glyph->isEmpty()) {
        platform::Bitmap g = *glyph;
        g.setTransparent(true);
        // Without a caption the glyph keeps the control's corner.
        const QPoint at = m_caption.isEmpty() ? QPoint(0, 0) : places.Glyph;
        // With a caption the shade lands two pixels right of and below the glyph, which is then
        // drawn over it.
        if (m_shaded && hot && !pressed && !m_glyphShade.isEmpty())
            canvas.draw(m_caption.isEmpty() ? 0 : at.x() + 2, m_caption.isEmpty() ? 0 : at.y() + 2, m_glyphShade);
        canvas.draw(at.x(), at.y(), g);
    }
    if (ShowCaption && !m_caption.isEmpty()) {
        canvas.setBkMode(platform::BkMode::Transparent);
        const unsigned flags = platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_LEFT;
        // A disabled caption is drawn engraved: a highlight copy one pixel down and right, then
        // the shadow colour on top.
        if (!isEnabled()) {
            Rect shadow = places.Text.offset(1, 1);
            canvas.font().color = platform::clBtnHighlight;
            canvas.drawText(m_caption, shadow, flags);
            canvas.font().color = platform::clBtnShadow;
        }
        Rect t = places.Text;
        canvas.drawText(m_caption, t, flags);
    }
}

void TExtGridButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // A press on the rightmost 12 pixels of a drop-down button opens the menu under the button's
    // left edge instead of starting a click; no drag starts, so the matching release is ignored.
    if (DropDownButton && e->position().x() >= width() - 12) {
        m_state = bsUp;
        if (OnDropDown)
            OnDropDown(this);
        if (DropDownMenu)
            DropDownMenu->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    m_state = bsDown;
    m_dragging = true;
    update();
}

void TExtGridButton::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    const bool inside = rect().contains(e->position().toPoint());
    // Dragging outside shows the button up, or exclusive if it was already down; moving back
    // inside shows it pressed again.
    const TGridButtonState s = inside ? bsDown : (m_down ? bsExclusive : bsUp);
    if (s != m_state) {
        m_state = s;
        update();
    }
}

void TExtGridButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (rect().contains(e->position().toPoint())) {
        releasedInside();
        return;
    }
    // A release outside cancels the click; grouped buttons keep the state the drag left them in.
    if (m_groupIndex == 0)
        m_state = bsUp;
    update();
}

// Finishes a click from the mouse or the accelerator. An ungrouped button goes up and a
// check-style one flips m_down directly; a grouped one goes through SetDown so the group rules and
// groupChanged apply. Click fires even when SetDown refused the change.
void TExtGridButton::releasedInside()
{
    if (m_groupIndex == 0) {
        m_state = bsUp;
        if (Style == tasCheck)
            m_down = !m_down;
    } else {
        SetDown(!m_down);
    }
    update();
    Click();
}

void TExtGridButton::enterEvent(QEnterEvent*)
{
    m_mouseIn = true;
    update();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExtGridButton::leaveEvent(QEvent*)
{
    // During a drag m_mouseIn stays set, so the hot look lasts until a leave that happens outside
    // a drag.
    if (!m_dragging)
        m_mouseIn = false;
    update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// --- the check box ---------------------------------------------------------------------------------------

TExtCheckBox::TExtCheckBox(QWidget* owner) : QWidget(owner)
{
    resize(98, 20);
    setFocusPolicy(Qt::StrongFocus);
    // Alt plus the mnemonic toggles the box and moves focus to it.
    m_accelerator = makeAccelerator(this, [this]() {
        Toggle();
        setFocus(Qt::ShortcutFocusReason);
    });
    m_accelerator->setKey(QKeySequence::mnemonic(m_caption));
}

void TExtCheckBox::SetState(TCheckBoxState s)
{
    m_state = s;
    // Only the 20-pixel strip holding the box is repainted, on the right edge when the box is
    // right-justified.
    update(m_alignment == platform::Alignment::taRightJustify ? QRect(width() - 20, 0, 20, height())
                                                             : QRect(0, 0, 20, height()));
}

void TExtCheckBox::SetCaption(const QString& c)
{
    m_caption = c;
    m_accelerator->setKey(QKeySequence::mnemonic(c));
    update();
}

void TExtCheckBox::SetEllipsis(bool on)
{
    if (on == m_ellipsis)
        return;
    m_ellipsis = on;
    update();
}

void TExtCheckBox::SetAlignment(platform::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    update();
}

void TExtCheckBox::SetButtonVertAlign(TTextLayout layout)
{
    if (layout == m_buttonVertAlign)
        return;
    m_buttonVertAlign = layout;
    update();
}

void TExtCheckBox::SetTransparent(bool on)
{
    // The cache is dropped only when the setting really changes.
    if (on != m_transparent)
        clearBackgroundCache();
    m_transparent = on;
    update();
}

void TExtCheckBox::clearBackgroundCache()
{
    m_bkgCache = false;
    m_bkgBmp = QImage();
}

void TExtCheckBox::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // The cached background belongs to the box's position and size in the parent, so moving or
    // resizing drops it.
    clearBackgroundCache();
    if (m_transparent)
        update();
}

void TExtCheckBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    clearBackgroundCache();
    if (m_transparent)
        update();
}

// Opaque boxes fill with the palette colour, while transparent ones draw the parent's pixels under
// their own rectangle. With m_transparentCaching set, the rendered picture is reused until
// cleared. Without it, m_bkgCache stays false and the parent is rendered again on every paint.
void TExtCheckBox::paintBackground(Canvas& canvas)
{
    QWidget* parent = parentWidget();
    if (!m_transparent || !parent) {
        canvas.painter().fillRect(rect(), palette().color(backgroundRole()));
        return;
    }
    if (!m_transparentCaching || !m_bkgCache) {
        // The parent alone (its background and its own painting, none of its children) under
        // the box's rectangle.
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // geometry() is in the parent's coordinates, which the source region needs, and the target
        // point of (0,0) puts that area at the picture's origin.
        parent->render(&picture, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        m_bkgBmp = picture;
        m_bkgCache = m_transparentCaching;
    }
    canvas.painter().drawImage(0, 0, m_bkgBmp);
}

// Mouse, space key and accelerator toggles all pass through here, so ReadOnly blocks each of them.
void TExtCheckBox::Toggle()
{
    if (!ReadOnly)
        SetChecked(!Checked());
}

void TExtCheckBox::paintEvent(QPaintEvent*)
{
    Canvas canvas(this);
    paintBackground(canvas);
    const bool right = m_alignment == platform::Alignment::taRightJustify;
    platform::HTHEME theme = IsThemedXP() ? platform::OpenThemeData(this, QStringLiteral("button")) : 0;
    if (theme) {
        // Unchecked, checked or mixed, each normal, hot, pressed or disabled.
        const int first = m_state == cbChecked ? platform::CBS_CHECKEDNORMAL
                          : m_state == cbGrayed ? platform::CBS_MIXEDNORMAL
                                                : platform::CBS_UNCHECKEDNORMAL;
        // Disabled outranks pressed, which outranks hot; the step is added to the first state of
        // the matching run.
        const int step = !isEnabled() ? 3 : Down ? 2 : m_hot ? 1 : 0;
        const int x = right ? width() - 15 : 0;
        // The 14-pixel themed box sits 4 pixels from the top, around the middle, or 14 pixels
        // above the bottom.
        const int y = m_buttonVertAlign == tlTop ? 4 : m_buttonVertAlign == tlCenter ? height() / 2 - 6 : height() - 14;
        platform::DrawThemeBackground(theme, canvas, platform::BP_CHECKBOX, first + step, Rect{x, y, x + 14, y + 14});
        platform::CloseThemeData(theme);
    } else {
        // The classic box is 13 pixels and sits 17 pixels above the bottom in the bottom case.
        const int y = m_buttonVertAlign == tlTop ? 4 : m_buttonVertAlign == tlCenter ? height() / 2 - 6 : height() - 17;
        Rect box{right ? width() - 13 : 0, y, (right ? width() - 13 : 0) + 13, y + 13};
        unsigned flags = platform::DFCS_BUTTONCHECK;
        if (m_state == cbChecked)
            flags |= platform::DFCS_CHECKED;
        // A grayed box is drawn with the inactive look.
        if (!isEnabled() || m_state == cbGrayed)
            flags |= platform::DFCS_INACTIVE;
        if (Down)
            flags |= platform::DFCS_PUSHED;
        platform::DrawFrameControl(canvas, box, platform::DFC_BUTTON, flags);
    }
    canvas.setBkMode(platform::BkMode::Transparent);
    // The caption leaves 15 pixels for a left box, or 9 at the right for a right-justified one.
    const Rect text = right ? Rect{6, 4, width() - 9, height()} : Rect{15, 4, width(), height()};
    const unsigned flags = platform::DT_LEFT | platform::DT_TOP | (m_ellipsis ? platform::DT_END_ELLIPSIS : 0u);
    if (isEnabled()) {
        canvas.font() = platform::Font{font(), platform::clWindowText, 0};
    } else {
        // Engraved: white one pixel right and down, grey over it.
        canvas.font() = platform::Font{font(), platform::clWhite, 0};
        Rect shadow = text.offset(1, 1);
        canvas.drawText(m_caption, shadow, flags);
        canvas.font() = platform::Font{font(), platform::clGray, 0};
    }
    Rect t = text;
    canvas.drawText(m_caption, t, flags);
    if (hasFocus()) {
        // Around the caption itself.
        Rect around = text;
        // DT_CALCRECT shrinks the rectangle to the caption's extent; clipping its right edge keeps
        // the focus rectangle inside the text area when the caption is longer.
        canvas.drawText(m_caption, around, flags | platform::DT_CALCRECT);
        around.right = std::min(around.right, text.right);
        canvas.drawFocusRect(around);
    }
}

void TExtCheckBox::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    m_hot = true;
    update();
}

void TExtCheckBox::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    m_hot = false;
    update();
}

void TExtCheckBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    setFocus();
    m_mouseDown = true;
    // A press only shows the box pressed; the toggle waits for the release.
    Down = true;
    update();
}

void TExtCheckBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    Down = false;
    // A release inside toggles and fires OnClick; OnClick runs even when ReadOnly blocks the
    // toggle.
    if (rect().contains(e->position().toPoint())) {
        Toggle();
        if (OnClick)
            OnClick(this);
    }
    update();
}

void TExtCheckBox::keyPressEvent(QKeyEvent* e)
{
    // Space presses the box on key down and toggles it on key up; auto-repeats are ignored, so
    // holding space toggles once.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        Down = true;
        update();
        return;
    }
    // With ReturnIsTab, Return or Enter moves focus to the next control instead of being passed
    // on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ReturnIsTab) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TExtCheckBox::keyReleaseEvent(QKeyEvent* e)
{
    // Only a release while Down is set counts, so a stray space release does nothing.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && Down) {
        Down = false;
        Toggle();
        if (OnClick)
            OnClick(this);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

} // namespace controls::grid
