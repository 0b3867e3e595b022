/*
 * Converts ExchangeData to and from QMimeData using the kExchangeFormats table, wraps the system
 * clipboard, and runs drags either through QDrag or through a replaceable DragRunner. The byte
 * formats share two five-entry arrays indexed by byteSlot. While a drag runs, startDrag points
 * g_drag at its own DragUnderWay, so a target in this process that calls reportDropTaken writes
 * into it. After the drag, what was reported, or a fallback, goes back to the source. The outer
 * pointer is put back afterwards, so nested drags keep their own records.
 */
#include "platform/exchange/Exchange.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

// Indexes m_bytes and m_hasBytes; -1 for the formats that have their own fields.
int byteSlot(ExchangeFormat f)
{
    switch (f) {
    case ExchangeFormat::Rtf:
        return 0;
    case ExchangeFormat::Html:
        return 1;
    case ExchangeFormat::GridCells:
        return 2;
    case ExchangeFormat::TreeNodes:
        return 3;
    case ExchangeFormat::HtmlFormat:
        return 4;
    default:
        return -1;
    }
}

} // namespace

QString mimeType(ExchangeFormat format)
{
    // Urls and Files both give text/uri-list; a format not in the table gives an empty string.
    for (const ExchangeFormatInfo& info : kExchangeFormats)
        if (info.format == format)
            return QString::fromLatin1(info.mime);
    return QString();
}

bool ExchangeData::has(ExchangeFormat format) const
{
    switch (format) {
    case ExchangeFormat::Text:
        return m_hasText;
    case ExchangeFormat::GridColumn:
        return m_column >= 0;
    case ExchangeFormat::Urls:
        return !m_urls.isEmpty();
    case ExchangeFormat::Files:
        return !m_files.isEmpty();
    default:
        // Every format not handled above has a slot, so the index here is never -1.
        return m_hasBytes[byteSlot(format)];
    }
}

bool ExchangeData::isEmpty() const
{
    for (const ExchangeFormatInfo& info : kExchangeFormats)
        if (has(info.format))
            return false;
    return true;
}

void ExchangeData::setBytes(ExchangeFormat format, const QByteArray& bytes)
{
    const int slot = byteSlot(format);
    // Formats without a slot are ignored; an empty array still marks the format present.
    if (slot < 0)
        return;
    m_bytes[slot] = bytes;
    m_hasBytes[slot] = true;
}

QByteArray ExchangeData::bytes(ExchangeFormat format) const
{
    const int slot = byteSlot(format);
    // An unset slot and an empty set both give an empty array; has tells them apart.
    return slot < 0 ? QByteArray() : m_bytes[slot];
}

// Replaces both lists: one file: URL and one other valid URL give one file name and one URL; an
// invalid or empty URL is dropped.
void ExchangeData::setUrls(const QList<QUrl>& urls)
{
    m_urls.clear();
    m_files.clear();
    for (const QUrl& u : urls) {
        if (u.isLocalFile())
            m_files << u.toLocalFile();
        else if (u.isValid() && !u.isEmpty())
            m_urls << u;
    }
}

QMimeData* ExchangeData::toMimeData() const
{
    // The caller owns the result, as the clipboard or QDrag takes it.
    auto* mime = new QMimeData;
    if (m_hasText)
        mime->setText(m_text);
    for (ExchangeFormat f : {ExchangeFormat::Rtf, ExchangeFormat::Html, ExchangeFormat::HtmlFormat,
                             ExchangeFormat::GridCells, ExchangeFormat::TreeNodes})
        if (has(f))
            mime->setData(mimeType(f), bytes(f));
    if (has(ExchangeFormat::Html))
        mime->setHtml(QString::fromUtf8(bytes(ExchangeFormat::Html)));
    if (m_column >= 0)
        mime->setData(mimeType(ExchangeFormat::GridColumn), QByteArray::number(m_column));
    // Non-file URLs come first, then the files, because both share text/uri-list.
    QList<QUrl> all = m_urls;
    for (const QString& f : m_files)
        all << QUrl::fromLocalFile(f);
    if (!all.isEmpty())
        mime->setUrls(all);
    return mime;
}

ExchangeData ExchangeData::fromMimeData(const QMimeData* mime)
{
    ExchangeData d;
    // A null container gives empty data.
    if (!mime)
        return d;
    if (mime->hasUrls())
        d.setUrls(mime->urls());
    // A file manager's drag also offers the names as text: files are files, not cell text.
    if (mime->hasText() && d.m_files.isEmpty())
        d.setText(mime->text());
    for (ExchangeFormat f :
         {ExchangeFormat::Rtf, ExchangeFormat::HtmlFormat, ExchangeFormat::GridCells, ExchangeFormat::TreeNodes})
        if (mime->hasFormat(mimeType(f)))
            d.setBytes(f, mime->data(mimeType(f)));
    // application/rtf is read only when the program's own RTF type is absent.
    if (mime->hasFormat(QStringLiteral("application/rtf")) && !d.has(ExchangeFormat::Rtf))
        d.setBytes(ExchangeFormat::Rtf, mime->data(QStringLiteral("application/rtf")));
    // HTML is read through Qt's HTML accessor, not through the byte loop above.
    if (mime->hasHtml())
        d.setBytes(ExchangeFormat::Html, mime->html().toUtf8());
    if (mime->hasFormat(mimeType(ExchangeFormat::GridColumn))) {
        bool ok = false;
        // Surrounding whitespace is allowed (" 3\n" gives 3); a negative or unparsable column
        // leaves -1.
        const int col = mime->data(mimeType(ExchangeFormat::GridColumn)).trimmed().toInt(&ok);
        if (ok && col >= 0)
            d.setColumn(col);
    }
    return d;
}

void setClipboardData(const ExchangeData& data)
{
    QGuiApplication::clipboard()->setMimeData(data.toMimeData());
}

ExchangeData clipboardData()
{
    return ExchangeData::fromMimeData(QGuiApplication::clipboard()->mimeData());
}

// Replaces everything on the clipboard with the text alone.
void setClipboardText(const QString& text)
{
    ExchangeData d;
    d.setText(text);
    setClipboardData(d);
}

DropEffect dropEffectFromKeys(bool ctrlHeld, bool moveAllowed)
{
    if (ctrlHeld)
        return DropEffect::Copy;
    // Never None: no Ctrl and no move allowed gives Copy.
    return moveAllowed ? DropEffect::Move : DropEffect::Copy;
}

namespace {

DragRunner& dragRunner()
{
    // Empty at start, which means drags go through the system.
    static DragRunner runner;
    return runner;
}

DropEffect effectOf(Qt::DropAction action)
{
    // Any action other than move or copy, ignore included, counts as None.
    return action == Qt::MoveAction ? DropEffect::Move : action == Qt::CopyAction ? DropEffect::Copy : DropEffect::None;
}

} // namespace

DragRunner setDragRunner(DragRunner runner)
{
    // The old runner is moved out and returned so a caller can put it back.
    DragRunner before = std::move(dragRunner());
    dragRunner() = std::move(runner);
    return before;
}

namespace {

// The drag this program runs, with what a target of the program reported taking of it.
struct DragUnderWay {
    // Tells "a target here reported, even nothing" apart from "no report came".
    bool reported = false;
    DropTaken taken;
};
// Points at startDrag's local record only while a drag runs; null otherwise.
DragUnderWay* g_drag = nullptr;

DropEffect runDrag(QWidget* source, const ExchangeData& data, bool allowMove, const DragImage& image,
                   std::function<void(DropEffect)> effectChanged);

} // namespace

void reportDropTaken(const DropTaken& taken)
{
    // Outside a drag of this program the report is dropped.
    if (g_drag) {
        g_drag->reported = true;
        g_drag->taken = taken;
    }
}

DropEffect startDrag(QWidget* source, const ExchangeData& data, bool allowMove, const DragImage& image,
                     std::function<void(DropEffect)> effectChanged, DropTaken* taken)
{
    DragUnderWay drag;
    // The outer record is saved so it can be put back on both the normal and the exception path.
    DragUnderWay* const outer = std::exchange(g_drag, &drag);
    DropEffect effect = DropEffect::None;
    try {
        effect = runDrag(source, data, allowMove, image, std::move(effectChanged));
    } catch (...) {
        g_drag = outer;
        throw;
    }
    g_drag = outer;
    if (taken) {
        if (drag.reported) {
            *taken = std::move(drag.taken);
        } else {
            *taken = DropTaken();
            // No report means a target in another program: the whole data counts as taken unless
            // the effect is None.
            taken->whole = effect != DropEffect::None;
        }
    }
    return effect;
}

namespace {

DropEffect runDrag(QWidget* source, const ExchangeData& data, bool allowMove, const DragImage& image,
                   std::function<void(DropEffect)> effectChanged)
{
    // A set runner replaces QDrag entirely and receives the request as given.
    if (dragRunner())
        return dragRunner()(DragRequest{source, data, allowMove, image, std::move(effectChanged)});
    // Qt deletes the drag itself once it has ended.
    auto* drag = new QDrag(source);
    drag->setMimeData(data.toMimeData());
    if (!image.image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image.image));
        drag->setHotSpot(image.hotSpot);
    }
    // The lambda keeps its own copy of the callback, since the drag outlives this scope's
    // arguments until exec returns.
    if (effectChanged)
        QObject::connect(drag, &QDrag::actionChanged,
                         [effectChanged](Qt::DropAction action) { effectChanged(effectOf(action)); });
    // exec blocks until the drag ends; Copy is the default action offered.
    const Qt::DropActions actions = allowMove ? (Qt::CopyAction | Qt::MoveAction) : Qt::CopyAction;
    return effectOf(drag->exec(actions, Qt::CopyAction));
}

} // namespace

} // namespace platform
