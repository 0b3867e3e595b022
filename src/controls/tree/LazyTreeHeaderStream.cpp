// The header's binary stream (layout in LazyTreeHeader.h). A load reads the whole stream into
// plain records first and changes the header only when every value was there.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeHeader.h"
#include "controls/tree/LazyTreeStream.h"

#include <QBuffer>
#include <QIODevice>

namespace controls {

using platform::Alignment;

namespace {

// Every failed read goes through this throw, so no reader returns a half-filled value; callers
// either let it pass on or restore their state and rethrow.
[[noreturn]] void readError() { throw ELazyTreeError(QStringLiteral("Stream read error")); }

// The smallest column record of a version with its position entry.
int64_t minimalColumnBytes(int version) { return (version > 1 ? 60 : version > 0 ? 56 : 48) + 4; }

// One column as read from the stream, kept apart from any live column. The defaults stand for
// fields an older version does not store, and the has* flags mark optional fields that were really
// present, so the loader applies only those.
struct ColumnRecord {
    QString text;
    QString hint;
    int32_t width = 50;
    int32_t minWidth = 10;
    int32_t maxWidth = 10000;
    uint8_t style = 0;
    int32_t imageIndex = -1;
    uint8_t layout = 0;
    int32_t margin = 4;
    int32_t spacing = 3;
    uint8_t bidi = 0;
    uint16_t options = DefaultColumnOptions.bits();
    bool hasTag = false;
    int32_t tag = 0;
    uint8_t alignment = 0;
    bool hasColor = false;
    uint32_t color = 0;
    bool hasCaptionAlignment = false;
    uint8_t captionAlignment = 0;
};

// The whole header as plain values. version stays -1 when the stream starts without the negative
// marker. percents holds the four fixed-area values in the order the writer saves them: max
// height, max width, min height, min width.
struct HeaderRecord {
    int version = -1;
    std::vector<ColumnRecord> columns;
    std::vector<TColumnIndex> positions;
    bool hasDefaultWidth = false;
    int32_t defaultWidth = 50;
    int32_t autoSizeIndex = 0;
    uint32_t background = 0;
    int32_t height = 19;
    uint32_t options = 0;
    uint8_t style = 0;
    uint32_t fontColor = 0;
    int32_t fontHeight = 0;
    QString fontName;
    uint8_t fontPitch = 0;
    uint32_t fontStyle = 0;
    int32_t mainColumn = -1;
    int32_t sortColumn = -1;
    uint8_t sortDirection = 0;
    bool parentFont = false;
    int32_t maxHeight = 10000;
    int32_t minHeight = 10;
    int32_t defaultHeight = 19;
    uint32_t percents[4] = {};
};

int32_t readI32(TLazyTreeStreamReader& r)
{
    // A failed ReadInt32 throws instead of yielding this 0, so a short stream stops the whole
    // parse.
    int32_t v = 0;
    if (!r.ReadInt32(v))
        readError();
    return v;
}

// Reinterprets the bits rather than converting the value: -1 becomes 0xFFFFFFFF.
uint32_t readU32(TLazyTreeStreamReader& r) { return uint32_t(readI32(r)); }

QString readText(TLazyTreeStreamReader& r)
{
    // The prefix counts UTF-16 units, as the writer stores text.size(); a negative count or too
    // few bytes left throws.
    const int32_t length = readI32(r);
    QString text;
    if (length < 0 || !r.ReadUtf16(length, text))
        readError();
    return text;
}

// Version 2 kept 8 option bits, earlier versions 7 with no coParentColor at bit 4.
uint16_t convertColumnOptions(uint32_t bits, int version)
{
    if (version >= 3)
        return uint16_t(bits);
    if (version == 2)
        return uint16_t(bits & 0xFF);
    // Bits 0-3 stay in place and bits 4-6 move up to 5-7, leaving bit 4 clear. For example, 0x7F
    // gives 0x0F | 0xE0 = 0xEF.
    return uint16_t((bits & 0x0F) | ((bits & 0x70) << 1));
}

// The position array: it must name every column once; anything else gives the index order.
std::vector<TColumnIndex> readPositions(TLazyTreeStreamReader& r, int32_t count)
{
    std::vector<TColumnIndex> positions;
    for (int32_t i = 0; i < count; ++i)
        positions.push_back(readI32(r));
    // All count entries are read before any check, so the stream position stays in line even when
    // the map is bad. A value out of range or seen twice replaces the whole map with 0..count-1.
    // For example, count 3 with [2, 0, 2] fails on the second 2 and gives [0, 1, 2].
    std::vector<bool> seen(size_t(count), false);
    for (TColumnIndex index : positions) {
        if (index < 0 || index >= count || seen[size_t(index)]) {
            for (int32_t i = 0; i < count; ++i)
                positions[size_t(i)] = i;
            break;
        }
        seen[size_t(index)] = true;
    }
    return positions;
}

// The field order must match TLazyTreeColumn::SaveToStream exactly. Version 1 adds tag and
// alignment, version 2 adds color, and from version 6 the caption alignment follows only when the
// options carry coUseCaptionAlignment.
ColumnRecord readColumn(TLazyTreeStreamReader& r, int version)
{
    ColumnRecord c;
    c.text = readText(r);
    c.hint = readText(r);
    c.width = readI32(r);
    c.minWidth = readI32(r);
    c.maxWidth = readI32(r);
    c.style = uint8_t(readU32(r));
    c.imageIndex = readI32(r);
    c.layout = uint8_t(readU32(r));
    c.margin = readI32(r);
    c.spacing = readI32(r);
    c.bidi = uint8_t(readU32(r));
    c.options = convertColumnOptions(readU32(r), version);
    if (version > 0) {
        c.hasTag = true;
        c.tag = readI32(r);
        c.alignment = uint8_t(readU32(r));
    }
    if (version > 1) {
        c.hasColor = true;
        c.color = readU32(r);
    }
    // The bit is tested on the converted options, so it is checked at its current bit position.
    // The writer saves the field under the same test.
    if (version > 5 && TLTColumnOptions::fromBits(c.options).contains(coUseCaptionAlignment)) {
        c.hasCaptionAlignment = true;
        c.captionAlignment = uint8_t(readU32(r));
    }
    return c;
}

HeaderRecord readHeader(TLazyTreeStreamReader& r)
{
    HeaderRecord h;
    // A negative first value is the -1 marker from TLTHeader::SaveToStream, and the version
    // follows it. Otherwise the stream has no marker and this value is already the column count,
    // so the reader steps back 4 bytes to read it again.
    const int32_t first = readI32(r);
    if (first < 0)
        h.version = readI32(r);
    else
        r.Seek(r.Position() - 4);
    // The columns.
    const int32_t count = readI32(r);
    if (count > 0) {
        // A count the bytes left cannot hold, or beyond any real header, is refused before
        // anything is made.
        if (count > MaxColumnCount || int64_t(count) * minimalColumnBytes(h.version) > r.Remaining())
            readError();
        for (int32_t i = 0; i < count; ++i)
            h.columns.push_back(readColumn(r, h.version));
        // The position map follows all the column records, as in the writer.
        h.positions = readPositions(r, count);
    }
    // Only version 5 and later store a default width; older streams keep 50 with hasDefaultWidth
    // false.
    if (h.version > 4) {
        h.hasDefaultWidth = true;
        h.defaultWidth = readI32(r);
    }
    h.autoSizeIndex = readI32(r);
    h.background = readU32(r);
    h.height = readI32(r);
    h.options = readU32(r);
    h.style = uint8_t(readU32(r));
    h.fontColor = readU32(r);
    h.fontHeight = readI32(r);
    // Unlike column texts, the font name is a byte count followed by UTF-8 bytes. It is decoded
    // straight from the buffer, and then the reader is moved past it.
    const int32_t nameLength = readI32(r);
    // Checking against Remaining keeps fromUtf8 inside the buffer.
    if (nameLength < 0 || nameLength > r.Remaining())
        readError();
    h.fontName = QString::fromUtf8(r.Data() + r.Position(), nameLength);
    r.Seek(r.Position() + nameLength);
    h.fontPitch = uint8_t(readU32(r));
    h.fontStyle = readU32(r);
    // Main column, sort column and sort direction exist from version 1; older streams keep -1, -1
    // and 0.
    if (h.version > 0) {
        h.mainColumn = readI32(r);
        h.sortColumn = readI32(r);
        h.sortDirection = uint8_t(readU32(r));
    }
    // From version 5 the stream also holds the parent-font flag, three heights and the four
    // fixed-area percentages.
    if (h.version > 4) {
        h.parentFont = readU32(r) != 0;
        h.maxHeight = readI32(r);
        h.minHeight = readI32(r);
        h.defaultHeight = readI32(r);
        for (uint32_t& p : h.percents)
            p = readU32(r);
    }
    return h;
}

// Maps a stored byte onto an enum whose valid values run from 0 to last. Any larger byte gives
// fallback, so a bad stream never casts to an out-of-range enumerator.
template <typename E>
E ordinal(uint8_t value, uint8_t last, E fallback)
{
    return value <= last ? E(value) : fallback;
}

Alignment alignmentOf(uint8_t value)
{
    return ordinal<Alignment>(value, uint8_t(Alignment::taCenter), Alignment::taLeftJustify);
}

} // namespace

// --- saving -------------------------------------------------------------------------------------

void TLazyTreeColumn::SaveToStream(QIODevice& Stream) const
{
    // Each part is built in a byte buffer and handed to the device in one write.
    QByteArray bytes;
    TLazyTreeStreamWriter w(bytes);
    const QString text = GetText();
    // The length is in UTF-16 units, matching readText.
    w.WriteInt32(int32_t(text.size()));
    w.WriteUtf16(text);
    w.WriteInt32(int32_t(FHint.size()));
    w.WriteUtf16(FHint);
    w.WriteInt32(FWidth);
    w.WriteInt32(FMinWidth);
    w.WriteInt32(FMaxWidth);
    w.WriteUInt32(FStyle);
    w.WriteInt32(FImageIndex);
    w.WriteUInt32(FLayout);
    w.WriteInt32(FMargin);
    w.WriteInt32(FSpacing);
    w.WriteUInt32(FBiDiMode);
    w.WriteUInt32(FOptions.bits());
    // Tag, alignment and color are always written, so a saved column has the full current-version
    // layout.
    w.WriteInt32(int32_t(FTag));
    w.WriteUInt32(uint32_t(FAlignment));
    w.WriteUInt32(FColor);
    // Written only when the option bit is set; readColumn tests the same bit, so the two must
    // agree.
    if (FOptions.contains(coUseCaptionAlignment))
        w.WriteUInt32(uint32_t(FCaptionAlignment));
    Stream.write(bytes);
}

void TLazyTreeColumns::SaveToStream(QIODevice& Stream) const
{
    QByteArray bytes;
    TLazyTreeStreamWriter w(bytes);
    // The order is count, then every column record, then the position map, then the default width.
    // readHeader and TLazyTreeColumns::LoadFromStream read in this same order.
    w.WriteInt32(Count());
    Stream.write(bytes);
    if (Count() > 0) {
        for (const auto& column : FItems)
            column->SaveToStream(Stream);
        // The buffer is emptied after each device write, so nothing goes out twice.
        bytes.clear();
        for (int i = 0; i < Count(); ++i)
            w.WriteInt32(i < int(FPositionToIndex.size()) ? FPositionToIndex[size_t(i)] : i);
        Stream.write(bytes);
    }
    bytes.clear();
    // Always written, because readers from version 5 on expect it.
    w.WriteInt32(FDefaultWidth);
    Stream.write(bytes);
}

void TLTHeader::SaveToStream(QIODevice& Stream) const
{
    QByteArray bytes;
    TLazyTreeStreamWriter w(bytes);
    // The -1 marker that readHeader recognises by its sign, then the version.
    w.WriteInt32(-1);
    w.WriteInt32(StreamVersion);
    Stream.write(bytes);
    FColumns->SaveToStream(Stream);
    bytes.clear();
    w.WriteInt32(FAutoSizeIndex);
    w.WriteUInt32(FBackgroundColor);
    w.WriteInt32(FHeight);
    w.WriteUInt32(FOptions.bits());
    w.WriteUInt32(FStyle);
    w.WriteUInt32(FFontColor);
    // The size is saved as a negative pixel height. Point sizes are converted at 96 per inch, so 9
    // pt gives 12 pixels, written as -12. The loader takes the absolute value.
    const int pixels = FFont.pixelSize() > 0 ? FFont.pixelSize() : int(std::lround(FFont.pointSizeF() * 96.0 / 72.0));
    w.WriteInt32(-pixels);
    const QByteArray name = FFont.family().toUtf8();
    w.WriteInt32(int32_t(name.size()));
    w.WriteBytes(name.constData(), name.size());
    w.WriteUInt32(uint32_t(FFontPitch));
    // Bit 1 is bold, 2 italic, 4 underline and 8 strike-out; the loader tests the same bits.
    uint32_t style = 0;
    if (FFont.bold())
        style |= 1;
    if (FFont.italic())
        style |= 2;
    if (FFont.underline())
        style |= 4;
    if (FFont.strikeOut())
        style |= 8;
    w.WriteUInt32(style);
    w.WriteInt32(FMainColumn);
    w.WriteInt32(FSortColumn);
    w.WriteUInt32(FSortDirection);
    w.WriteUInt32(FParentFont ? 1 : 0);
    w.WriteInt32(FMaxHeight);
    w.WriteInt32(FMinHeight);
    w.WriteInt32(FDefaultHeight);
    // This order must match the loader, which applies these four values through
    // TLTFixedAreaConstraints::Index 0 to 3.
    w.WriteUInt32(uint32_t(FFixedAreaConstraints->MaxHeightPercent()));
    w.WriteUInt32(uint32_t(FFixedAreaConstraints->MaxWidthPercent()));
    w.WriteUInt32(uint32_t(FFixedAreaConstraints->MinHeightPercent()));
    w.WriteUInt32(uint32_t(FFixedAreaConstraints->MinWidthPercent()));
    Stream.write(bytes);
}

// --- loading ------------------------------------------------------------------------------------

void TLazyTreeColumn::LoadFromStream(TLazyTreeStreamReader& Stream, int Version)
{
    // The column's fields are all parsed before any setter runs. Stored enum bytes go through
    // ordinal, so an out-of-range value gives a fixed default.
    const ColumnRecord c = readColumn(Stream, Version);
    SetText(c.text);
    FHint = c.hint;
    SetWidth(c.width);
    SetMinWidth(c.minWidth);
    SetMaxWidth(c.maxWidth);
    SetStyle(ordinal<TLazyTreeColumnStyle>(c.style, vsOwnerDraw, vsText));
    SetImageIndex(c.imageIndex);
    SetLayout(ordinal<TLTHeaderColumnLayout>(c.layout, blGlyphBottom, blGlyphLeft));
    SetMargin(c.margin);
    SetSpacing(c.spacing);
    SetBiDiMode(ordinal<TBiDiMode>(c.bidi, bdRightToLeftReadingOnly, bdLeftToRight));
    SetOptions(TLTColumnOptions::fromBits(c.options));
    // Tag and alignment come only from version 1 streams; older ones leave the current values.
    if (c.hasTag) {
        FTag = c.tag;
        SetAlignment(alignmentOf(c.alignment));
    }
    if (c.hasColor)
        SetColor(platform::Color(c.color));
    if (c.hasCaptionAlignment)
        FCaptionAlignment = alignmentOf(c.captionAlignment);
}

void TLazyTreeColumns::LoadFromStream(TLazyTreeStreamReader& Stream, int Version)
{
    // The collection is rebuilt from scratch, never merged with existing columns.
    Clear();
    const int32_t count = readI32(Stream);
    if (count > 0) {
        // The byte-count check that readHeader also makes, applied before any column is added.
        if (int64_t(count) * minimalColumnBytes(Version) > Stream.Remaining())
            readError();
        // The catch ends the update before rethrowing, so BeginUpdate and EndUpdate stay paired
        // when a read fails.
        BeginUpdate();
        try {
            for (int32_t i = 0; i < count; ++i)
                Add()->LoadFromStream(Stream, Version);
            FPositionToIndex = readPositions(Stream, count);
            // Lefts are recomputed only after the position map is in place, since the map sets the
            // display order.
            RecalculateLefts(true);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    if (Version > 4)
        FDefaultWidth = readI32(Stream);
}

void TLTHeader::LoadFromStream(QIODevice& Stream)
{
    // The rest of the device is read into memory at once, and the start is kept so a random-access
    // device can be rewound.
    const qint64 start = Stream.pos();
    const QByteArray bytes = Stream.readAll();
    // Everything is read before anything changes: a short or inconsistent stream leaves the
    // header, its options and its columns as they were.
    TLazyTreeStreamReader reader(bytes);
    HeaderRecord h;
    try {
        // Any short or invalid data throws here. A random-access device is then moved back to
        // where the load began.
        h = readHeader(reader);
    } catch (...) {
        if (!Stream.isSequential())
            Stream.seek(start);
        throw;
    }
    // On success the device is left just past the bytes the header used, not at the end of what
    // readAll took.
    if (!Stream.isSequential())
        Stream.seek(start + reader.Position());

    // While columns, auto-size index, background and height are applied, the options are empty.
    // They are put back just before SetOptions, which therefore moves from the previous options to
    // the loaded ones.
    FStates += hsLoading;
    const TLTHeaderOptions remembered = FOptions;
    FOptions = {};
    try {
        // The columns, through the collection's own reader of the same bytes.
        TLazyTreeStreamReader columns(bytes);
        // The columns are parsed a second time from the same bytes. Offset 8 skips the marker and
        // version when a version was read; otherwise the count sits at 0. Version -1 passes
        // through to the collection's gates.
        columns.Seek(h.version >= 0 ? 8 : 0);
        FColumns->LoadFromStream(columns, h.version);
        SetAutoSizeIndex(h.autoSizeIndex);
        SetBackground(platform::Color(h.background));
        SetHeight(h.height);
        FOptions = remembered;
        SetOptions(TLTHeaderOptions::fromBits(h.options));
        SetStyle(ordinal<TLTHeaderStyle>(h.style, hsPlates, hsThickButtons));
        FFontColor = platform::Color(h.fontColor);
        QFont font = FFont;
        // A 0 height keeps the current size. Otherwise the absolute value is clamped to 1..4096,
        // so a saved -12 becomes 12 pixels.
        if (h.fontHeight != 0)
            font.setPixelSize(std::clamp(std::abs(h.fontHeight), 1, 4096));
        if (!h.fontName.isEmpty())
            font.setFamily(h.fontName);
        // A pitch above 2 becomes 0, and only 2 makes the font fixed-pitch.
        FFontPitch = h.fontPitch <= 2 ? h.fontPitch : 0;
        font.setFixedPitch(FFontPitch == 2);
        font.setBold(h.fontStyle & 1);
        font.setItalic(h.fontStyle & 2);
        font.setUnderline(h.fontStyle & 4);
        font.setStrikeOut(h.fontStyle & 8);
        SetFont(font);
        if (h.version > 0) {
            SetMainColumn(h.mainColumn);
            SetSortColumn(h.sortColumn);
            SetSortDirection(ordinal<TSortDirection>(h.sortDirection, sdDescending, sdAscending));
        }
        if (h.version > 4) {
            SetParentFont(h.parentFont);
            // All three heights are clamped to 0..MaxHeaderHeight.
            FMaxHeight = std::clamp(h.maxHeight, 0, MaxHeaderHeight);
            FMinHeight = std::clamp(h.minHeight, 0, MaxHeaderHeight);
            FDefaultHeight = std::clamp(h.defaultHeight, 0, MaxHeaderHeight);
            // OnChange is detached while the four constraints are set, so no notification fires
            // between them, and it is restored afterwards. Values above 255 are capped at 255.
            auto onChange = std::move(FFixedAreaConstraints->OnChange);
            FFixedAreaConstraints->OnChange = nullptr;
            for (int i = 0; i < 4; ++i)
                FFixedAreaConstraints->SetConstraint(TLTFixedAreaConstraints::Index(i), int(std::min<uint32_t>(h.percents[i], 255)));
            FFixedAreaConstraints->OnChange = std::move(onChange);
        }
    } catch (...) {
        // Options and the loading state are restored, and the owner is told to resize the columns,
        // since the columns may already have changed.
        FOptions = remembered;
        FStates -= hsLoading;
        FOwner->DoColumnResize(NoColumn);
        throw;
    }
    FStates -= hsLoading;
    // The widths read were those of the tree that saved them: the auto-size column takes what
    // this tree's client leaves, also when the option was on before the load.
    if (FOptions.contains(hoAutoResize))
        FColumns->FitAutoSizeColumn();
    FOwner->DoColumnResize(NoColumn);
}

} // namespace controls
