/*
 * Loads pictures and icons from bytes or files and keeps fixed-size image lists that draw
 * themselves onto a Canvas. Each load goes from readFile through ReadImageData, which checks the
 * format and size before Qt decodes anything, and only then changes the Icon or Picture.
 * TImageList cuts bitmaps into Width x Height premultiplied images, each with its transparency
 * built in. DrawEx and Draw then turn an image into greyed, blended, masked or embossed pixels for
 * the canvas. A Life member gives each list a token, so TImageListRef holders see the list's end
 * and registered watchers are called while it is destroyed.
 */
#include "platform/draw/Graphics.h"

#include "platform/core/Errors.h"
#include "platform/fs/Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Both sides are capped at this value, both from the header and after decoding; the pixel-byte cap
// below binds first for large square pictures, since 16384 x 16384 x 4 bytes is far above it.
constexpr int kMaxSide = 16384;
// Any file larger than this is refused by readWholeFile before it is read into memory.
constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;
// As much as the image reader itself allows a picture (as 32-bit pixels).
constexpr qint64 kMaxPixelBytes = 128 * 1024 * 1024;

// Reads the whole file or throws Exception with readWholeFile's reason, so callers never see a
// partial buffer.
QByteArray readFile(const QString& path)
{
    QString reason;
    const auto bytes = readWholeFile(path, &reason, kMaxFileBytes);
    if (!bytes)
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    return *bytes;
}

// A bitmap's header gives its size, the height negative for rows stored top to bottom (which
// the reader's size check does not see as a size at all), and the reader makes and fills the
// whole picture even when the file holds a few bytes of it: a 70-byte file cost half a second
// and 141 MB. The header is read here, and a picture larger than any picture here may be, or
// whose uncompressed rows the file does not hold, is refused before decoding. The last row may
// lack its padding.
void checkBitmapHeader(const QByteArray& data)
{
    // Per the BMP layout, offset 10 holds where the pixel rows start and offset 14 holds the size
    // of the info header that follows.
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    if (data.size() < 18)
        return; // the reader refuses it
    const qint64 offset = qFromLittleEndian<quint32>(d + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0, height = 0;
    int bits = 0;
    quint32 compression = 0;
    if (headerSize == 12 && data.size() >= 26) { // the old core header: unsigned 16-bit sides
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bits = qFromLittleEndian<quint16>(d + 24);
    } else if (headerSize >= 40 && data.size() >= 54) {
        width = qFromLittleEndian<qint32>(d + 18);
        // Only the magnitude is kept, so a top-down picture with a height of -600 is checked as
        // 600 rows.
        height = std::abs(qint64(qFromLittleEndian<qint32>(d + 22)));
        bits = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
    } else {
        return;
    }
    // The product is taken in 64 bits, so it cannot overflow: 8192 x 4096 x 4 is exactly the cap
    // and passes, while 8192 x 4097 is refused.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || width * height * 4 > kMaxPixelBytes)
        throw EInvalidGraphic(QStringLiteral("Invalid image"));
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6; // RGB, (alpha) bit fields
    if (uncompressed && bits > 0) {
        // Rows are padded to a multiple of four bytes. For 10 pixels at 24 bits this gives (240 +
        // 31) / 32 * 4 = 32 bytes, while the last row needs only (240 + 7) / 8 = 30. Five such
        // rows at offset 54 need 54 + 32 * 4 + 30 = 212 bytes of file.
        const qint64 row = (width * bits + 31) / 32 * 4;
        const qint64 lastRow = (width * bits + 7) / 8;
        if (offset + row * (height - 1) + lastRow > data.size())
            throw EInvalidGraphic(QStringLiteral("Invalid image"));
    }
}

QRgb toQRgb(Color c)
{
    // The program colour is resolved to plain RGB first, and qRgb makes the result opaque.
    const Color v = colorToRgb(c);
    return qRgb(redOf(v), greenOf(v), blueOf(v));
}

} // namespace

// Checks run in this order: the format, the bitmap header, the size the reader reports without
// decoding, and finally the decoded image itself. The out-parameter is written only after all of
// them pass, so a throw leaves it unchanged.
QImage ReadImageData(const QByteArray& data, QByteArray* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes rather than from any file name, so a renamed file is still
    // judged by its content.
    reader.setDecideFormatFromContent(true);
    // Orientation metadata is not applied, so the pixels come out as they are stored.
    reader.setAutoTransform(false);
    QByteArray f = reader.format().toLower();
    if (f == "jpg")
        f = "jpeg";
    static const QByteArray allowed[] = {"bmp", "ico", "gif", "jpeg", "png"};
    if (std::find(std::begin(allowed), std::end(allowed), f) == std::end(allowed))
        throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
    if (f == "bmp")
        checkBitmapHeader(data);
    // The size can be invalid when the reader cannot tell it before decoding. The check after
    // read() covers that case.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        throw EInvalidGraphic(QStringLiteral("Invalid image"));
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        throw EInvalidGraphic(QStringLiteral("Invalid image"));
    if (format)
        *format = f;
    return image;
}

// --- Icon -------------------------------------------------------------------------------------

void Icon::setImage(const QImage& image) { m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// setImage runs only after decoding succeeds, so a throw leaves the old icon in place.
void Icon::LoadFromData(const QByteArray& data) { setImage(ReadImageData(data)); }

void Icon::LoadFromFile(const QString& path) { LoadFromData(readFile(path)); }

// --- Picture ----------------------------------------------------------------------------------

void Picture::LoadFromData(const QByteArray& data)
{
    QByteArray f;
    // The image is decoded into a local first, so a failing load leaves both m_bitmap and m_format
    // as they were.
    const QImage image = ReadImageData(data, &f);
    // BMP and JPEG become an ordinary Bitmap. Every other format is forced to 32 bits so its alpha
    // survives.
    m_bitmap = (f == "bmp" || f == "jpeg") ? Bitmap(image) : Bitmap::fromImage(image, PixelFormat::pf32bit);
    m_format = f;
}

void Picture::LoadFromFile(const QString& path) { LoadFromData(readFile(path)); }

void Picture::clear()
{
    m_bitmap = Bitmap();
    m_format.clear();
}

// --- TImageList -------------------------------------------------------------------------------

Color ColorToImageListColor(Color c)
{
    if (c == clNone)
        return CLR_NONE;
    if (c == clDefault)
        return CLR_DEFAULT;
    return colorToRgb(c);
}

// Holds only a weak view of the list's token. Once the list is destroyed, get() returns nullptr.
template <class List>
TImageListRef<List>::TImageListRef(List* list) : m_list(list)
{
    if (list)
        m_life = list->lifetime();
}

template <class List>
TImageListRef<List>::TImageListRef(List* list, std::function<void()> onEnd) : TImageListRef(list)
{
    if (list && onEnd) {
        // This shared token is owned by the reference and its copies. The list keeps only a weak
        // pointer to it, so when every copy has gone, the watcher expires and onEnd is skipped.
        m_watching = std::make_shared<const int>(0);
        list->WatchEnd(m_watching, std::move(onEnd));
    }
}

template class TImageListRef<TImageList>;
template class TImageListRef<const TImageList>;

TImageList::Life::~Life()
{
    // The token is reset before any watcher runs, so every TImageListRef already reads as none
    // inside the callbacks.
    token.reset();
    // The loop walks a local copy of the watchers, so calls that touch the member vector do not
    // disturb the iteration.
    const auto ending = std::move(watchers);
    for (const auto& [watching, onEnd] : ending)
        if (!watching.expired())
            onEnd();
}

void TImageList::WatchEnd(std::weak_ptr<const void> watching, std::function<void()> onEnd) const
{
    // Watchers that stopped watching go, so a list given again and again holds few.
    auto& w = m_life.watchers;
    // Expired entries are pruned on each call, so the vector grows only with references still
    // alive.
    w.erase(std::remove_if(w.begin(), w.end(), [](const auto& e) { return e.first.expired(); }), w.end());
    w.emplace_back(std::move(watching), std::move(onEnd));
}

// Both sides are at least 1, which keeps the divisions by m_width in Add and AddMasked away from
// zero.
TImageList::TImageList(int width, int height)
    : m_width(std::max(1, width))
    , m_height(std::max(1, height))
{
    // A slot holding -1 means no image has been assigned to that overlay.
    m_overlays.fill(-1);
}

void TImageList::SetSize(int width, int height)
{
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    // The stored images have the old size, so they are dropped rather than kept at a size that no
    // longer matches.
    m_images.clear();
    m_overlays.fill(-1);
}

// Copies one Width x Height cell starting at column x of the source. Cells that fall outside the
// source stay fully transparent, because the image starts out filled with zero.
QImage TImageList::piece(const Bitmap& image, const Bitmap* mask, Color maskColor, int x) const
{
    QImage out(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    out.fill(0);
    const bool alpha = image.pixelFormat() == PixelFormat::pf32bit;
    // Only the 24 RGB bits are compared, so the source's alpha byte never stops a key match.
    const QRgb key = maskColor == clNone ? 0 : (toQRgb(maskColor) & 0xFFFFFFu);
    for (int py = 0; py < m_height && py < image.height(); ++py) {
        const uint32_t* in = image.scanLine(py);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(py));
        for (int px = 0; px < m_width && x + px < image.width(); ++px) {
            const uint32_t raw = in[x + px];
            bool transparent = maskColor != clNone && (raw & 0xFFFFFFu) == key;
            if (mask && mask->pixel(x + px, py) == clWhite)
                transparent = true;
            // A source that is not 32-bit gets a forced opaque alpha. A 32-bit source keeps its
            // alpha as stored.
            line[px] = transparent ? 0 : (alpha ? raw : (raw | 0xFF000000u));
        }
    }
    return out;
}

int TImageList::Add(const Bitmap& image, const Bitmap* mask)
{
    if (image.isEmpty())
        return -1;
    const int first = Count();
    // A 40-pixel-wide strip in a 16-wide list yields 2 images, and its last 8 columns are dropped.
    // A 10-pixel-wide bitmap still yields 1 image, with its right 6 columns transparent.
    const int n = std::max(1, image.width() / m_width);
    for (int i = 0; i < n; ++i)
        m_images.push_back(piece(image, mask, clNone, i * m_width));
    return first;
}

int TImageList::AddMasked(const Bitmap& image, Color maskColor)
{
    if (image.isEmpty())
        return -1;
    // For clDefault, the bitmap supplies its own transparent colour as the key.
    const Color key = maskColor == clDefault ? image.transparentColor() : maskColor;
    const int first = Count();
    const int n = std::max(1, image.width() / m_width);
    for (int i = 0; i < n; ++i)
        m_images.push_back(piece(image, nullptr, key, i * m_width));
    return first;
}

int TImageList::AddIcon(const Icon& icon)
{
    if (icon.isEmpty())
        return -1;
    // The icon is stretched to the list's size without keeping its aspect ratio.
    QImage scaled = icon.image().scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_images.push_back(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return Count() - 1;
}

bool TImageList::Replace(int index, const Bitmap& image, const Bitmap* mask)
{
    if (index < 0 || index >= Count() || image.isEmpty())
        return false;
    // Only the leftmost cell of the bitmap is used, even when the bitmap is a wider strip.
    m_images[size_t(index)] = piece(image, mask, clNone, 0);
    return true;
}

bool TImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_images.erase(m_images.begin() + index);
    // Overlays that pointed at the deleted image are cleared, and those pointing past it shift
    // down by one, so they keep naming the same images.
    for (int& o : m_overlays)
        if (o == index)
            o = -1;
        else if (o > index)
            --o;
    return true;
}

bool TImageList::Overlay(int imageIndex, int overlay)
{
    if (imageIndex < 0 || imageIndex >= Count() || overlay < 0 || overlay >= int(m_overlays.size()))
        return false;
    // Slot overlay holds overlay number overlay + 1, which DrawEx reads from bits 8 to 11 of the
    // style.
    m_overlays[size_t(overlay)] = imageIndex;
    return true;
}

QImage TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return QImage();
    return m_images[size_t(index)];
}

bool TImageList::GetBitmap(int index, Bitmap& bitmap) const
{
    if (index < 0 || index >= Count())
        return false;
    // The draw passes CLR_DEFAULT, so the list's BkColor fills under transparent pixels. When
    // BkColor is clNone, the bitmap's existing pixels show through instead.
    bitmap.setSize(m_width, m_height);
    Canvas c(bitmap);
    return DrawEx(c, index, 0, 0, 0, 0, CLR_DEFAULT, CLR_NONE, ILD_NORMAL);
}

bool TImageList::DrawEx(Canvas& canvas, int index, int x, int y, int dx, int dy, Color bk, Color fg, unsigned style,
                        unsigned state) const
{
    if (index < 0 || index >= Count())
        return false;
    canvas.log(QStringLiteral("ImageList.DrawEx %1 %2,%3 $%4 $%5").arg(index).arg(x).arg(y).arg(style, 0, 16).arg(state, 0, 16));
    Canvas::QuietScope quiet(canvas);
    // A positive dx or dy can only shrink the drawn area, never enlarge it. Zero or a negative
    // value means the full side.
    const int w = dx > 0 ? std::min(dx, m_width) : m_width;
    const int h = dy > 0 ? std::min(dy, m_height) : m_height;
    QImage img = m_images[size_t(index)].copy(0, 0, w, h);

    if (style & ILD_MASK) {
        for (int py = 0; py < h; ++py) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
            for (int px = 0; px < w; ++px)
                line[px] = qAlpha(line[px]) > 0 ? qRgb(0, 0, 0) : ((style & ILD_TRANSPARENT) ? 0 : qRgb(255, 255, 255));
        }
        canvas.draw(x, y, Bitmap::fromImage(img, PixelFormat::pf32bit));
    } else {
        if (state & ILS_SATURATE) {
            for (int py = 0; py < h; ++py) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
                for (int px = 0; px < w; ++px) {
                    const QRgb v = line[px];
                    // Luminance is rounded to the nearest integer: a pure red of 255 gives (76245
                    // + 500) / 1000 = 76.
                    const int grey = (qRed(v) * 299 + qGreen(v) * 587 + qBlue(v) * 114 + 500) / 1000;
                    line[px] = qRgba(grey, grey, grey, qAlpha(v));
                }
            }
        }
        int opacity = 255;
        if (style & (ILD_BLEND25 | ILD_BLEND50)) {
            const int share = (style & ILD_BLEND50) ? 128 : 64; // of 256
            if (fg == CLR_NONE) {
                // For ILD_BLEND25 this gives 255 - 64 + 1 = 192, and for ILD_BLEND50 it gives 128.
                opacity = 255 - share + 1; // blended with what lies below
            } else {
                const Color f = fg == CLR_DEFAULT ? colorToRgb(clHighlight) : (fg & 0xFFFFFFu);
                for (int py = 0; py < h; ++py) {
                    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
                    for (int px = 0; px < w; ++px) {
                        const QRgb v = line[px];
                        const int a = qAlpha(v);
                        // The target is scaled by the pixel's alpha to match premultiplied colour.
                        // With a share of 64, an opaque channel of 200 blended toward 0 gives 200
                        // * 192 / 256 = 150.
                        auto mix = [&](int c, int target) { return (c * (256 - share) + target * a / 255 * share) / 256; };
                        line[px] = qRgba(mix(qRed(v), redOf(f)), mix(qGreen(v), greenOf(f)), mix(qBlue(v), blueOf(f)), a);
                    }
                }
            }
        }
        Color background = clNone;
        if (!(style & ILD_TRANSPARENT) && bk != CLR_NONE)
            background = bk == CLR_DEFAULT ? BkColor : (bk & 0xFFFFFFu);
        if (background != clNone) {
            const Brush keep = canvas.brush();
            canvas.brush() = Brush{background, BrushStyle::Solid};
            canvas.fillRect(Rect{x, y, x + w, y + h});
            canvas.brush() = keep;
        }
        canvas.draw(x, y, Bitmap::fromImage(img, PixelFormat::pf32bit), opacity);
    }

    // INDEXTOOVERLAYMASK(2) gives 0x200, which is overlay 2, so the image in m_overlays[1] is
    // drawn.
    const unsigned overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay >= 1 && overlay <= m_overlays.size() && m_overlays[overlay - 1] >= 0)
        DrawEx(canvas, m_overlays[overlay - 1], x, y, dx, dy, bk, fg, (style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT, state);
    return true;
}

bool TImageList::Draw(Canvas& canvas, int x, int y, int index, bool enabled) const
{
    if (index < 0 || index >= Count())
        return false;
    if (enabled) {
        // The array is indexed by TDrawingStyle's order: dsFocus blends by a quarter, dsSelected
        // blends by half, and dsTransparent skips the background.
        static const unsigned styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
        return DrawEx(canvas, index, x, y, 0, 0, ColorToImageListColor(BkColor), ColorToImageListColor(BlendColor),
                      styles[DrawingStyle]);
    }
    canvas.log(QStringLiteral("ImageList.Draw %1 %2,%3 disabled").arg(index).arg(x).arg(y));
    Canvas::QuietScope quiet(canvas);
    // The classic disabled look: the image's shape, embossed.
    const QImage& src = m_images[size_t(index)];
    auto shape = [&](Color c) {
        QImage out(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
        const QRgb ink = toQRgb(c);
        for (int py = 0; py < m_height; ++py) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(py));
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(py));
            for (int px = 0; px < m_width; ++px)
                line[px] = qAlpha(in[px]) >= 128 ? ink : 0;
        }
        return Bitmap::fromImage(out, PixelFormat::pf32bit);
    };
    // The highlight is drawn first, one pixel down and right. The shadow drawn at x, y then covers
    // it except along the bottom and right edges.
    canvas.draw(x + 1, y + 1, shape(clBtnHighlight));
    canvas.draw(x, y, shape(clBtnShadow));
    return true;
}

} // namespace platform
