/*
 * Loads picture bytes from a file, a resource or a URL and decodes them under size limits for
 * drawing on a canvas. For a GIF the bytes are scanned for frame blocks; makePicture picks the
 * current frame, splices its bytes behind the header so the decoder shows it first, crops it to
 * its own rectangle and keeps the result per frame in m_decoded, while Step moves the frame along
 * by timer ticks. THTMLPictureCache and TPictureCollection own pictures and step them all, and
 * TPictureContainer keeps a list of the TPictureContainerRef objects that point to it so it can
 * clear them when it is destroyed.
 */
#include "controls/grid/html/PictureContainer.h"

#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/fs/Files.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

namespace controls::grid {

namespace {

// Files larger than this are not read at all.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
constexpr qint64 kMaxPixels = 16 * 1024 * 1024;
// An animated GIF repaints its whole logical screen for every frame it shows.
constexpr qint64 kMaxAnimatedPixels = 2 * 1024 * 1024;
// Limit on each side, whatever the pixel count.
constexpr int kMaxSide = 16384;
// Bytes of decoded frames m_decoded may hold before makePicture empties it.
constexpr qint64 kMaxDecodedBytes = 64 * 1024 * 1024;
const QString kResourceFolder = QStringLiteral(":/rcdata");

// Out-of-range indexes read as 0, so header fields of short data come out as 0 rather than reading
// past the end.
int byteAt(const QByteArray& d, qsizetype i) { return i >= 0 && i < d.size() ? quint8(d[i]) : 0; }
// Little-endian 16-bit word from bytes i and i + 1.
int word16(const QByteArray& d, qsizetype i) { return byteAt(d, i) | (byteAt(d, i + 1) << 8); }

// A block with bytes 0x21 0xF9 0x04 at p and 0x2C at p + 8; FrameTime reads its word at p + 4, and
// makePicture reads the frame's position and size from p + 9 on.
bool isFrameBlock(const QByteArray& d, qsizetype p)
{
    return p + 8 < d.size() && quint8(d[p]) == 0x21 && quint8(d[p + 1]) == 0xF9 && quint8(d[p + 2]) == 0x04
           && quint8(d[p + 8]) == 0x2C;
}

// The product is taken in 64 bits so a width times a height beyond int range cannot wrap.
bool tooLarge(const QSize& size, qint64 maxPixels = kMaxPixels)
{
    return size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > maxPixels;
}

// Two checks: the size the reader reports before decoding, against maxPixels, and the decoded
// image's size afterwards, always against kMaxPixels. Each refusal, and each EInvalidGraphic from
// platform::ReadImageData, leaves as EInvalidGraphic with one message; other exceptions pass
// through. The result is converted to premultiplied ARGB32.
QImage decode(const QByteArray& data, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    // The GIF decoder paints every frame on a canvas of the logical screen the header names,
    // however small the frame, while the reader reports the frame's size: a screen no picture
    // may have is refused before anything is decoded, as the decoded image would be after it.
    if (data.size() >= 10 && data.startsWith("GIF8"))
        size = size.expandedTo(QSize(word16(data, 6), word16(data, 8)));
    // When the reader cannot tell the size, this check is skipped and only the check after
    // decoding applies.
    if (size.isValid() && tooLarge(size, maxPixels))
        throw platform::EInvalidGraphic(QStringLiteral("Could not load image. Invalid format"));
    try {
        QImage image = platform::ReadImageData(data);
        if (tooLarge(image.size()))
            throw platform::EInvalidGraphic(QStringLiteral("Could not load image. Invalid format"));
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } catch (const platform::EInvalidGraphic&) {
        throw platform::EInvalidGraphic(QStringLiteral("Could not load image. Invalid format"));
    }
}

// The resource of that name in any letter case; empty name or none: no value.
QString resourcePath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // The folder is listed on every call, and the first entry equal to name ignoring case wins.
    const QDir dir(kResourceFolder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace

// 96 when the painter has no device or the device reports no positive horizontal resolution; Draw
// scales by this value against 96.
int CanvasPixelsPerInch(platform::Canvas& canvas)
{
    const QPaintDevice* device = canvas.painter().device();
    return device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
}

// --- THTMLPicture ---------------------------------------------------------------------------

bool THTMLPicture::IsGIF() const { return m_data.size() >= 5 && m_data.startsWith("GIF8"); }

std::vector<int> THTMLPicture::frameBlocks() const
{
    std::vector<int> blocks;
    if (!IsGIF())
        return blocks;
    const qsizetype n = m_data.size();
    for (qsizetype p = m_data.indexOf('\x21'); p >= 0 && p + 8 < n; p = m_data.indexOf('\x21', p + 1))
        if (isFrameBlock(m_data, p))
            blocks.push_back(int(p));
    return blocks;
}

// Cached in m_frameCount, which setData resets to -1; data that is not a GIF gives -1 uncached,
// and a GIF with no frame block gives 0. A block counts only when the byte after its 0x2C exists,
// one byte more than isFrameBlock requires.
int THTMLPicture::FrameCount()
{
    if (m_frameCount != -1)
        return m_frameCount;
    if (!IsGIF())
        return -1;
    int count = 0;
    for (int p : frameBlocks())
        if (p + 9 < m_data.size())
            ++count;
    m_frameCount = count;
    return m_frameCount;
}

// frame is 1-based; -1 means not a GIF or no such frame.
int THTMLPicture::FrameTime(int frame) const
{
    if (!IsGIF() || frame < 1)
        return -1;
    const std::vector<int> blocks = frameBlocks();
    if (size_t(frame) > blocks.size())
        return -1;
    return word16(m_data, blocks[size_t(frame - 1)] + 4);
}

// Decodes frame m_frame into m_image and sets the frame's position and size and the logical screen
// from the header; a still picture leaves these 0, and a frame outside 1..count shows the first.
// For frame 3 the decoder gets everything before the first block followed by everything from the
// third block on, so it meets that frame first. On failure m_image stays null and EInvalidGraphic
// propagates.
void THTMLPicture::makePicture()
{
    m_frameXPos = m_frameYPos = m_frameXSize = m_frameYSize = 0;
    m_animMaxX = m_animMaxY = 0;
    m_image = QImage();
    QByteArray data = m_data;
    const std::vector<int> blocks = frameBlocks();
    size_t selected = 0;
    if (!blocks.empty()) {
        m_animMaxX = word16(m_data, 6);
        m_animMaxY = word16(m_data, 8);
        selected = m_frame >= 1 && size_t(m_frame) <= blocks.size() ? size_t(m_frame - 1) : 0;
        const int p = blocks[selected];
        if (selected > 0)
            data = m_data.left(blocks.front()) + m_data.mid(p);
        m_frameXPos = word16(m_data, p + 9);
        m_frameYPos = word16(m_data, p + 11);
        m_frameXSize = word16(m_data, p + 13);
        m_frameYSize = word16(m_data, p + 15);
    }
    // Key 0 is the still picture, otherwise the 1-based frame, so the cache holds one entry per
    // frame.
    const int key = blocks.empty() ? 0 : int(selected + 1);
    // A frame refused once is refused again without decoding, and a decoded one is reused as it
    // is.
    if (const auto kept = m_decoded.find(key); kept != m_decoded.end()) {
        if (kept->second.refused)
            throw platform::EInvalidGraphic(QStringLiteral("Could not load image. Invalid format"));
        m_image = kept->second.image;
        return;
    }
    QImage image;
    try {
        image = decode(data, blocks.size() > 1 ? kMaxAnimatedPixels : kMaxPixels);
    } catch (const platform::EInvalidGraphic&) {
        m_decoded[key].refused = true;
        throw;
    }
    // The decoder gives a frame on the whole logical screen; the picture is the frame alone,
    // which the renderer places at the frame's position.
    const QRect frame(m_frameXPos, m_frameYPos, m_frameXSize, m_frameYSize);
    // Cropped only when the decoder returned the whole logical screen, the frame lies inside it
    // and is smaller; any other result is kept as decoded.
    if (!blocks.empty() && image.size() == QSize(m_animMaxX, m_animMaxY) && frame.isValid()
        && image.rect().contains(frame) && frame.size() != image.size())
        image = image.copy(frame);
    // The new image counts toward the budget together with those kept; past it, every kept frame
    // is dropped and only this one stays. Example: 1024 x 1024 frames take 4 MiB each, so 16 fit
    // in 64 MiB and the 17th empties the cache.
    qint64 kept = image.sizeInBytes();
    for (const auto& [k, d] : m_decoded)
        kept += d.image.sizeInBytes();
    if (kept > kMaxDecodedBytes)
        m_decoded.clear();
    m_decoded[key].image = image;
    m_image = image;
}

// New bytes make every cached frame stale and the frame count unknown; an EInvalidGraphic from
// makePicture reaches the caller with the bytes kept and m_isEmpty false.
void THTMLPicture::setData(const QByteArray& data)
{
    m_data = data;
    m_decoded.clear();
    m_isEmpty = false;
    m_frameCount = -1;
    makePicture();
}

// OnChange fires only when setData did not throw.
void THTMLPicture::LoadFromStream(const QByteArray& data)
{
    setData(data);
    if (OnChange)
        OnChange(this);
}

void THTMLPicture::ReadData(const QByteArray& data) { setData(data); }

// A std::exception from the checks, the read or the decode is caught here and leaves the picture
// empty, with its bytes and cache cleared.
void THTMLPicture::LoadFromFile(const QString& fileName)
{
    try {
        const QFileInfo info(fileName);
        if (!info.isFile() || info.size() > kMaxFileBytes)
            throw platform::Exception(QStringLiteral("Cannot open file"));
        const auto bytes = platform::readWholeFile(fileName, nullptr, kMaxFileBytes);
        if (!bytes)
            throw platform::Exception(QStringLiteral("Cannot open file"));
        LoadFromStream(*bytes);
    } catch (const std::exception&) {
        m_data.clear();
        m_decoded.clear();
        m_image = QImage();
        m_isEmpty = true;
        m_frameCount = -1;
    }
}

// Nothing happens when no resource matches or it cannot be read; a decode failure is not caught
// here.
void THTMLPicture::LoadFromResourceName(const QString& name)
{
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return;
    const auto bytes = platform::readWholeFile(path, nullptr, kMaxFileBytes);
    if (bytes)
        LoadFromStream(*bytes);
}

void THTMLPicture::LoadFromResourceID(int id) { LoadFromResourceName(QString::number(id)); }

void THTMLPicture::LoadFromURL(const QString& url)
{
    if (url.startsWith(QLatin1String("RES://"), Qt::CaseInsensitive)) {
        m_id = url;
        const QString name = url.mid(6);
        if (!name.isEmpty())
            LoadFromResourceName(name);
    } else if (url.startsWith(QLatin1String("FILE://"), Qt::CaseInsensitive)) {
        m_id = url;
        const QString path = url.mid(7);
        if (!path.isEmpty())
            LoadFromFile(path);
    } else if (!Asynch) {
        m_url = url;
        m_id = url;
    } else if (!m_busy) {
        m_url = url;
        m_busy = true;
    }
}

// Animation counters restart at frame 1, and a null source leaves an empty picture without
// OnChange. Otherwise the bytes and decoded frames are copied, frame 1 is decoded, and OnChange
// fires even when decoding fails.
void THTMLPicture::Assign(const THTMLPicture* source)
{
    m_isEmpty = true;
    m_image = QImage();
    m_frameCount = -1;
    m_nextCount = -1;
    m_timerCount = -1;
    m_frame = 1;
    if (!source) {
        m_data.clear();
        m_decoded.clear();
        return;
    }
    m_data = source->m_data;
    // The same bytes decode to the same frames: the copy shares those already decoded.
    m_decoded = source->m_decoded;
    m_isEmpty = false;
    try {
        makePicture();
    } catch (const platform::EInvalidGraphic&) {
        // The copy keeps the bytes and draws nothing, as the source does.
    }
    if (OnChange)
        OnChange(this);
}

// Stretch fills r; otherwise the image goes at r's top-left, at its own size on a 96 ppi canvas
// and scaled by ppi / 96 on others, so a Width() of 100 at 144 ppi draws 150 wide. The products
// are taken in 64 bits.
void THTMLPicture::Draw(platform::Canvas& canvas, const platform::Rect& r) const
{
    if (m_isEmpty || m_image.isNull())
        return;
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(m_image, platform::PixelFormat::pf32bit);
    const int ppi = CanvasPixelsPerInch(canvas);
    if (Stretch)
        canvas.stretchDraw(r, bitmap);
    else if (ppi == 96)
        canvas.draw(r.left, r.top, bitmap);
    else
        canvas.stretchDraw(platform::Rect{r.left, r.top, r.left + int(qint64(Width()) * ppi / 96),
                                          r.top + int(qint64(Height()) * ppi / 96)},
                           bitmap);
}

// The header's logical screen for an animated picture, otherwise Width() and Height().
int THTMLPicture::MaxWidth() const { return m_animMaxX != 0 ? m_animMaxX : Width(); }
int THTMLPicture::MaxHeight() const { return m_animMaxY != 0 ? m_animMaxY : Height(); }

// The frame is stored even without data and is used at the next decode; with data, OnFrameChange
// fires whether or not the frame decoded.
void THTMLPicture::SetFrame(int frame)
{
    m_frame = frame;
    if (!m_data.isEmpty()) {
        try {
            makePicture();
        } catch (const platform::EInvalidGraphic&) {
            // A frame that does not decode shows nothing.
        }
        if (OnFrameChange)
            OnFrameChange(this);
    }
}

// Wraps to 1 after the last frame; for data that is not a GIF the count is -1, so the frame is
// always 1.
void THTMLPicture::FrameNext()
{
    ++m_frame;
    if (m_frame > FrameCount())
        m_frame = 1;
}

void THTMLPicture::FramePrev()
{
    --m_frame;
    if (m_frame < 1)
        m_frame = std::max(1, FrameCount());
}

// Reads m_frameCount directly, so nothing animates until FrameCount has been called once after
// loading. m_nextCount is a running deadline in the frames' time unit and m_timerCount a tick
// count compared times 10: counting ticks from 0, frame times of 25 and then 30 give a change at
// tick 3 and the next at tick 6. At most one frame advances per call, and a frame that fails to
// decode still counts as a change.
bool THTMLPicture::Step()
{
    if (m_frameCount < 2 || m_isEmpty)
        return false;
    if (m_nextCount == -1)
        m_nextCount = FrameTime(m_frame);
    bool changed = false;
    if (m_timerCount * 10 >= m_nextCount) {
        FrameNext();
        try {
            makePicture();
        } catch (const platform::EInvalidGraphic&) {
        }
        m_nextCount += FrameTime(m_frame);
        changed = true;
    }
    ++m_timerCount;
    return changed;
}

// --- cache and container -----------------------------------------------------------------------

THTMLPicture* THTMLPictureCache::AddPicture()
{
    // The cache owns each picture; the returned pointer survives vector growth, which moves only
    // the unique_ptr.
    m_items.push_back(std::make_unique<THTMLPicture>());
    return m_items.back().get();
}

THTMLPicture* THTMLPictureCache::FindPicture(const QString& id) const
{
    for (const auto& p : m_items)
        if (p->ID() == id)
            return p.get();
    return nullptr;
}

// Step comes first in the expression, so every picture steps even after one has already changed.
bool THTMLPictureCache::Animate()
{
    bool changed = false;
    for (const auto& p : m_items)
        changed = p->Step() || changed;
    return changed;
}

TPictureItem* TPictureCollection::Add()
{
    m_items.push_back(std::make_unique<TPictureItem>());
    return m_items.back().get();
}

TPictureItem* TPictureCollection::Insert(int index)
{
    // Out-of-range indexes are clamped, so -1 inserts first and a large index appends.
    index = std::clamp(index, 0, Count());
    auto it = m_items.insert(m_items.begin() + index, std::make_unique<TPictureItem>());
    return it->get();
}

void TPictureCollection::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

bool TPictureCollection::Animate()
{
    bool changed = false;
    for (const auto& item : m_items)
        changed = item->Picture().Step() || changed;
    return changed;
}

// Clears each ref's pointer, so a TPictureContainerRef that outlives the container holds null
// instead of a dangling pointer.
TPictureContainer::~TPictureContainer()
{
    for (TPictureContainerRef* ref : m_refs)
        ref->m_container = nullptr;
}

// Moves this ref from the old container's list to the new one's, so each container knows every ref
// it must clear; setting the same container again adds no duplicate.
void TPictureContainerRef::reset(TPictureContainer* container)
{
    if (container == m_container)
        return;
    if (m_container)
        std::erase(m_container->m_refs, this);
    m_container = container;
    if (m_container)
        m_container->m_refs.push_back(this);
}

// First item whose Name matches ignoring case; the pointer refers to the picture inside that item
// of the collection.
THTMLPicture* TPictureContainer::FindPicture(const QString& name)
{
    for (int i = 0; i < m_items.Count(); ++i)
        if (m_items.Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_items.Items(i)->Picture();
    return nullptr;
}

} // namespace controls::grid
