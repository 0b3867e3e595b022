// The clipboard format registry, the data object and its enumerator, the private wire formats,
// the drag image and the drag manager.
#include "controls/tree/LazyTreeTransfer.h"
#include "controls/tree/LazyStringTree.h"
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeStream.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/exchange/NamedFormats.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <set>

namespace controls {

// --- format names and ids -----------------------------------------------------------------------

namespace {

// Indexed by standard format id; slot 0 is null and never read, because ClipboardFormatName only
// indexes ids 1 through 17.
const char* const kStandardNames[18] = {nullptr,
                                        "Plain text",
                                        "Windows bitmap",
                                        "Windows metafile",
                                        "Symbolic link",
                                        "Data interchange format",
                                        "Tiff image",
                                        "OEM text",
                                        "DIB image",
                                        "Palette data",
                                        "Pen data",
                                        "Riff audio data",
                                        "Wav audio data",
                                        "Unicode text",
                                        "Enhanced metafile image",
                                        "File name(s)",
                                        "Locale descriptor",
                                        "DIB image V5"};

// Names registered at run time, kept in two directions: byName maps the lower-cased name to its id
// so lookups ignore case, while names keeps the spelling used at the first registration.
struct FormatIds {
    QHash<QString, uint16_t> byName; // lower-case name
    std::vector<QString> names;      // index: id - 0xC000
};

// Function-local statics are built on first use, so the tables exist before any static initialiser
// can register a format.
FormatIds& formatIds()
{
    static FormatIds ids;
    return ids;
}

std::vector<TClipboardFormatListEntry>& registry()
{
    static std::vector<TClipboardFormatListEntry> entries;
    return entries;
}

// QMetaObject::inherits is also true for the class itself, so an entry applies to its own class
// and every subclass; a null class on either side never matches.
bool appliesTo(const QMetaObject* entryClass, const QMetaObject* treeClass)
{
    return entryClass && treeClass && treeClass->inherits(entryClass);
}

} // namespace

// The first registration of a name fixes its id and spelling; later calls with any casing return
// the same id. Ids run from 0xC000 in registration order: the first name gets 0xC000, the third
// 0xC002.
uint16_t RegisterClipboardFormat(const QString& Name)
{
    FormatIds& ids = formatIds();
    const QString key = Name.toLower();
    auto it = ids.byName.constFind(key);
    if (it != ids.byName.constEnd())
        return it.value();
    const uint16_t id = uint16_t(0xC000 + ids.names.size());
    ids.names.push_back(Name);
    ids.byName.insert(key, id);
    return id;
}

// Standard ids 1 to 17 come from the fixed table, registered ids from the run-time list; zero, the
// gap between them and unknown ids give an empty string.
QString ClipboardFormatName(uint16_t Format)
{
    if (Format >= 1 && Format <= 17)
        return QString::fromLatin1(kStandardNames[Format]);
    const FormatIds& ids = formatIds();
    if (Format >= 0xC000 && size_t(Format - 0xC000) < ids.names.size())
        return ids.names[size_t(Format - 0xC000)];
    return QString();
}

// Each of these registers on first call and afterwards only looks the name up, so the ids stay
// stable for the life of the process.
uint16_t CF_LAZYTREE() { return RegisterClipboardFormat(QStringLiteral("Lazy Tree Data")); }
uint16_t CF_LTREFERENCE() { return RegisterClipboardFormat(QStringLiteral("Lazy Tree Reference")); }
uint16_t CF_HTML() { return RegisterClipboardFormat(QStringLiteral("HTML Format")); }
uint16_t CF_RTF() { return RegisterClipboardFormat(QStringLiteral("Rich Text Format")); }
uint16_t CF_RTFNOOBJS() { return RegisterClipboardFormat(QStringLiteral("Rich Text Format Without Objects")); }
uint16_t CF_CSV() { return RegisterClipboardFormat(QStringLiteral("CSV")); }

// --- the registry -------------------------------------------------------------------------------

void TClipboardFormatList::Add(const QString& FormatString, const QMetaObject* TreeClass, const TFormatEtc& FormatEtc,
                               uint32_t Priority)
{
    // The registry stays sorted by ascending priority after each addition; lookups elsewhere walk
    // it from the back, so the highest priority wins.
    auto& entries = registry();
    entries.push_back(TClipboardFormatListEntry{FormatString, TreeClass, Priority, FormatEtc});
    // Equal priorities keep no defined order; a stable sort keeps them as added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TClipboardFormatListEntry& a, const TClipboardFormatListEntry& b) { return a.Priority < b.Priority; });
}

// The done flag in EnsureStandardFormats stays set, so after a clear the standard entries are not
// added back.
void TClipboardFormatList::Clear() { registry().clear(); }

const std::vector<TClipboardFormatListEntry>& TClipboardFormatList::Entries() { return registry(); }

// Entries come out in ascending priority order; a null AllowedFormats lets every applicable entry
// through.
void TClipboardFormatList::EnumerateFormats(const QMetaObject* TreeClass, TFormatEtcArray& Formats,
                                            const TClipboardFormats* AllowedFormats)
{
    EnsureStandardFormats();
    for (const TClipboardFormatListEntry& e : registry()) {
        if (!appliesTo(e.TreeClass, TreeClass))
            continue;
        if (AllowedFormats && !AllowedFormats->Contains(e.Description))
            continue;
        Formats.push_back(e.FormatEtc);
    }
}

void TClipboardFormatList::EnumerateFormats(const QMetaObject* TreeClass, QStringList& Formats)
{
    EnsureStandardFormats();
    for (const TClipboardFormatListEntry& e : registry())
        if (appliesTo(e.TreeClass, TreeClass))
            Formats << e.Description;
}

// Searching from the back returns the highest-priority entry of that name; among equal priorities
// the stable sort makes it the one added last.
const TClipboardFormatListEntry* TClipboardFormatList::FindFormat(const QString& FormatString)
{
    EnsureStandardFormats();
    const auto& entries = registry();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->Description.compare(FormatString, Qt::CaseInsensitive) == 0)
            return &*it;
    return nullptr;
}

// Fmt is written only when a match is found; on a miss it keeps its old value and null is
// returned.
const QMetaObject* TClipboardFormatList::FindFormat(const QString& FormatString, uint16_t& Fmt)
{
    const TClipboardFormatListEntry* e = FindFormat(FormatString);
    if (!e)
        return nullptr;
    Fmt = e->FormatEtc.cfFormat;
    return e->TreeClass;
}

// Several entries may share an id; the highest-priority one supplies the description and class.
const QMetaObject* TClipboardFormatList::FindFormat(uint16_t Fmt, QString& Description)
{
    EnsureStandardFormats();
    const auto& entries = registry();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->FormatEtc.cfFormat == Fmt) {
            Description = it->Description;
            return it->TreeClass;
        }
    return nullptr;
}

// The id comes from the name table; the registry entry is added even if the same description was
// added before, so duplicates can coexist and FindFormat picks among them by priority.
uint16_t RegisterLTClipboardFormat(const QString& Description, const QMetaObject* TreeClass, uint32_t Priority,
                                   uint32_t tymed, uintptr_t ptd, uint32_t dwAspect, int32_t lindex)
{
    const uint16_t id = RegisterClipboardFormat(Description);
    TClipboardFormatList::Add(Description, TreeClass, TFormatEtc{id, ptd, dwAspect, lindex, tymed}, Priority);
    return id;
}

// Ids with no known name are dropped silently, so only standard ids 1 to 17 or already registered
// names get an entry.
void RegisterStandardClipboardFormat(uint16_t Format, const QMetaObject* TreeClass, uint32_t Priority)
{
    const QString description = ClipboardFormatName(Format);
    if (description.isEmpty())
        return;
    TClipboardFormatList::Add(description, TreeClass, TFormatEtc{Format, 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, Priority);
}

void TClipboardFormatList::EnsureStandardFormats()
{
    // The flag is set before the entries are added, so any call made while they are being added
    // returns at once instead of adding them twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QMetaObject* base = &TBaseLazyTree::staticMetaObject;
    const QMetaObject* text = &TCustomLazyStringTree::staticMetaObject;
    // The reference format gets an id but no registry entry, so it is never enumerated; GetData
    // and CreateMimeData handle it on their own.
    CF_LTREFERENCE();
    // Tree data applies to every tree class; the text formats apply only to string trees and their
    // subclasses, with plain text at the top priority.
    Add(QStringLiteral("Lazy Tree Data"), base, TFormatEtc{CF_LAZYTREE(), 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 50);
    Add(QStringLiteral("HTML Format"), text, TFormatEtc{CF_HTML(), 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 80);
    Add(QStringLiteral("Rich Text Format Without Objects"), text,
        TFormatEtc{CF_RTFNOOBJS(), 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 84);
    Add(QStringLiteral("Rich Text Format"), text, TFormatEtc{CF_RTF(), 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 85);
    Add(QStringLiteral("CSV"), text, TFormatEtc{CF_CSV(), 0, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, 90);
    RegisterStandardClipboardFormat(CF_UNICODETEXT, text, 95);
    RegisterStandardClipboardFormat(CF_TEXT, text, 100);
}

// --- a tree's list of formats -------------------------------------------------------------------

int TClipboardFormats::Add(const QString& S)
{
    // Returns -1 for a name with no registry entry, for a list with no owner, or when the entry's
    // class does not cover the owner's class.
    const TClipboardFormatListEntry* e = TClipboardFormatList::FindFormat(S);
    if (!e || !FOwner || !appliesTo(e->TreeClass, FOwner->metaObject()))
        return -1;
    // A name already present in any casing returns its index and is not inserted again.
    for (int i = 0; i < FNames.size(); ++i)
        if (FNames[i].compare(S, Qt::CaseInsensitive) == 0)
            return i;
    // The list is kept in case-insensitive order: with "CSV" and "Rich Text Format" present,
    // adding "HTML Format" lands at index 1.
    auto at = std::lower_bound(FNames.begin(), FNames.end(), S,
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const int index = int(at - FNames.begin());
    FNames.insert(index, S);
    return index;
}

// The requested position is ignored; the sorted order decides where the name goes.
void TClipboardFormats::Insert(int, const QString& S) { Add(S); }

void TClipboardFormats::Assign(const QStringList& Names)
{
    // Names may be this list's own (its Names()): they are read before the list is emptied.
    const QStringList names = Names;
    FNames.clear();
    for (const QString& n : names)
        Add(n);
}

// --- live trees and the private wire formats ----------------------------------------------------

namespace {

std::set<const TBaseLazyTree*>& liveTrees()
{
    static std::set<const TBaseLazyTree*> trees;
    return trees;
}

uint32_t processId() { return uint32_t(QCoreApplication::applicationPid()); }

} // namespace

// Trees add themselves while alive and remove themselves when they go; the set is what makes a
// pointer read back from a reference usable.
void RegisterLiveTree(const TBaseLazyTree* Tree, bool Alive)
{
    if (Alive)
        liveTrees().insert(Tree);
    else
        liveTrees().erase(Tree);
}

bool IsLiveTree(const TBaseLazyTree* Tree) { return Tree && liveTrees().count(Tree) > 0; }

// A reference is 12 bytes: the process id as 4 little-endian bytes, then the tree's address as 8
// little-endian bytes.
QByteArray MakeTreeReference(const TBaseLazyTree* Tree)
{
    QByteArray block(12, '\0');
    qToLittleEndian<uint32_t>(processId(), block.data());
    qToLittleEndian<uint64_t>(uint64_t(reinterpret_cast<uintptr_t>(Tree)), block.data() + 4);
    return block;
}

// Three checks must pass: the block holds at least 12 bytes, it comes from this process, and a
// tree at that address is currently registered as live. Anything else gives null.
TBaseLazyTree* ResolveTreeReference(const QByteArray& Block)
{
    if (Block.size() < 12)
        return nullptr;
    if (qFromLittleEndian<uint32_t>(Block.constData()) != processId())
        return nullptr;
    const uint64_t value = qFromLittleEndian<uint64_t>(Block.constData() + 4);
    // A reference is only a number: it names a tree only when a tree of that identity lives.
    for (const TBaseLazyTree* tree : liveTrees())
        if (uint64_t(reinterpret_cast<uintptr_t>(tree)) == value)
            return const_cast<TBaseLazyTree*>(tree);
    return nullptr;
}

// The block is a 4-byte little-endian record length followed by node records; bytes past that
// length are ignored.
std::optional<QByteArray> ReadTreeDataPayload(const QByteArray& Block)
{
    if (Block.size() < 4)
        return std::nullopt;
    const uint32_t length = qFromLittleEndian<uint32_t>(Block.constData());
    // The length is bounded by the block that holds it.
    if (length == 0 || uint64_t(length) > uint64_t(Block.size() - 4))
        return std::nullopt;
    QByteArray records = Block.mid(4, qsizetype(length));
    TLazyTreeStreamReader reader(records);
    // Any nonzero result from the record check rejects the whole payload, so callers only ever get
    // records that passed it.
    if (CheckNodeRecords(reader, TreeStreamVersion, 0, true) != 0)
        return std::nullopt;
    return records;
}

// This builds the layout that ReadTreeDataPayload reads back: the record size in 4 little-endian
// bytes, then the records.
QByteArray MakeTreeDataBlock(const QByteArray& Records)
{
    QByteArray block(4, '\0');
    qToLittleEndian<uint32_t>(uint32_t(Records.size()), block.data());
    block += Records;
    return block;
}

// --- enumerator ---------------------------------------------------------------------------------

HRESULT TEnumFormatEtc::Next(uint32_t celt, TFormatEtcArray& elt, uint32_t* pceltFetched)
{
    // The output array is cleared first, so it holds only this call's formats. With 5 formats and
    // the index at 3, Next(4) yields 2, leaves the index at 5 and returns S_FALSE.
    uint32_t fetched = 0;
    elt.clear();
    while (fetched < celt && size_t(FCurrentIndex) < FFormatEtcArray.size()) {
        elt.push_back(FFormatEtcArray[size_t(FCurrentIndex)]);
        ++FCurrentIndex;
        ++fetched;
    }
    if (pceltFetched)
        *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(uint32_t celt)
{
    // A skip is all or nothing: with 5 formats and the index at 3, Skip(2) moves to 5, but Skip(3)
    // returns S_FALSE and leaves the index at 3.
    if (size_t(FCurrentIndex) + celt <= FFormatEtcArray.size()) {
        FCurrentIndex += int32_t(celt);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT TEnumFormatEtc::Reset()
{
    FCurrentIndex = 0;
    return S_OK;
}

HRESULT TEnumFormatEtc::Clone(std::unique_ptr<TEnumFormatEtc>& Enum) const
{
    // The clone starts at the same position, so it continues where this enumerator stands.
    Enum = std::make_unique<TEnumFormatEtc>(FTree, FFormatEtcArray);
    Enum->FCurrentIndex = FCurrentIndex;
    return S_OK;
}

// --- data object --------------------------------------------------------------------------------

namespace {

bool sameFormat(const TFormatEtc& a, const TFormatEtc& b)
{
    // The medium types only need to share a bit, so a request allowing several media matches an
    // entry that offers one of them.
    return a.cfFormat == b.cfFormat && a.ptd == b.ptd && a.dwAspect == b.dwAspect && a.lindex == b.lindex &&
           (a.tymed & b.tymed) != 0;
}

} // namespace

TLTDataObject::TLTDataObject(TBaseLazyTree* Owner, bool ForClipboard)
    : FOwner(Owner)
    , FForClipboard(ForClipboard)
{
    // The object starts with the owner's native formats; SetData can add more later.
    if (Owner)
        Owner->GetNativeClipboardFormats(FFormatEtcArray);
}

TLTDataObject::~TLTDataObject()
{
    // The clipboard no longer holds the nodes: their marks go (a flush ends the state itself).
    TBaseLazyTree* owner = FOwner.data();
    // Only clipboard objects report the release, and only while the owner is still live and not
    // being destroyed. During a flush the tree ends that state itself, so no report is made.
    if (FForClipboard && owner && IsLiveTree(owner) && !owner->IsDestroying() &&
        !owner->TreeStates().contains(tsClipboardFlushing))
        owner->ClipboardDataReleased();
}

int TLTDataObject::FindFormatEtc(const TFormatEtc& FormatEtc) const
{
    for (size_t i = 0; i < FFormatEtcArray.size(); ++i)
        if (sameFormat(FFormatEtcArray[i], FormatEtc))
            return int(i);
    return -1;
}

HRESULT TLTDataObject::QueryGetData(const TFormatEtc& FormatEtc) const
{
    // Every entry with the requested id is tried. A full match returns S_OK at once; otherwise the
    // error comes from the last candidate tried, checked as medium, then aspect, then index. The
    // target device is not compared here.
    HRESULT result = DV_E_FORMATETC;
    for (const TFormatEtc& f : FFormatEtcArray) {
        if (f.cfFormat != FormatEtc.cfFormat)
            continue;
        if ((f.tymed & FormatEtc.tymed) == 0)
            result = DV_E_TYMED;
        else if (f.dwAspect != FormatEtc.dwAspect)
            result = DV_E_DVASPECT;
        else if (f.lindex != FormatEtc.lindex)
            result = DV_E_LINDEX;
        else
            return S_OK;
    }
    return result;
}

HRESULT TLTDataObject::GetData(const TFormatEtc& FormatEtcIn, TStgMedium& Medium)
{
    Medium = TStgMedium{};
    TBaseLazyTree* owner = FOwner.data();
    // The reference is served before the format checks, because it has no entry in the format
    // list; it fails while a clipboard flush is under way.
    if (FormatEtcIn.cfFormat == CF_LTREFERENCE()) {
        if (!owner || owner->TreeStates().contains(tsClipboardFlushing))
            return E_FAIL;
        Medium.tymed = TYMED_HGLOBAL;
        Medium.data = MakeTreeReference(owner);
        return S_OK;
    }
    try {
        const HRESULT query = QueryGetData(FormatEtcIn);
        if (query != S_OK)
            return query;
        // A request that passed QueryGetData can still fail here if its target device differs,
        // since sameFormat also compares ptd.
        if (FindFormatEtc(FormatEtcIn) < 0)
            return DV_E_FORMATETC;
        // Media stored by SetData come before rendering; placeholders with a zero medium type are
        // skipped.
        for (const auto& stored : FInternalStgMediumArray)
            if (stored.first == FormatEtcIn.cfFormat && stored.second.tymed != 0) {
                Medium = stored.second;
                return S_OK;
            }
        if (!owner || owner->IsDestroying())
            return E_FAIL;
        return owner->RenderOLEData(FormatEtcIn, Medium, FForClipboard);
    } catch (...) {
        Medium = TStgMedium{};
        return E_FAIL;
    }
}

HRESULT TLTDataObject::SetData(const TFormatEtc& FormatEtc, const TStgMedium& Medium)
{
    // An unknown format gets a list entry plus an empty placeholder, which the loop below then
    // fills.
    if (FindFormatEtc(FormatEtc) < 0) {
        FFormatEtcArray.push_back(FormatEtc);
        FInternalStgMediumArray.emplace_back(FormatEtc.cfFormat, TStgMedium{});
    }
    // Stored media are keyed by format id only, so two requests that differ just in aspect or
    // index share one slot, and the later SetData replaces the earlier.
    for (auto& stored : FInternalStgMediumArray)
        if (stored.first == FormatEtc.cfFormat) {
            stored.second = Medium;
            return S_OK;
        }
    // This line is reached when the format was already listed, for example a native one from the
    // constructor, but nothing had been stored for its id yet.
    FInternalStgMediumArray.emplace_back(FormatEtc.cfFormat, Medium);
    return S_OK;
}

HRESULT TLTDataObject::EnumFormatEtc(int Direction, std::unique_ptr<TEnumFormatEtc>& Enum) const
{
    Enum.reset();
    // Only the get direction is enumerated; for set, the reply defers to the registry and Enum
    // stays null.
    if (Direction != DATADIR_GET)
        return OLE_S_USEREG;
    Enum = std::make_unique<TEnumFormatEtc>(FOwner.data(), FFormatEtcArray);
    return S_OK;
}

QMimeData* TLTDataObject::CreateMimeData()
{
    auto* data = new platform::LazyMimeData;
    // shared_from_this requires this object to be owned by a shared_ptr. The lambdas keep it alive
    // for as long as the mime data holds them.
    std::shared_ptr<TLTDataObject> self = shared_from_this();
    data->formatNames = [self]() {
        QStringList names;
        // Names are listed once each, ignoring case, and ids with no name are skipped; the tree
        // reference is always appended last.
        for (const TFormatEtc& f : self->FFormatEtcArray) {
            const QString name = ClipboardFormatName(f.cfFormat);
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
        names << ClipboardFormatName(CF_LTREFERENCE());
        return names;
    };
    data->render = [self](const QString& name) -> std::optional<QByteArray> {
        TFormatEtc request;
        // Names map back to ids through the name table; any name not yet known is registered by
        // this call. The two standard text names are sent to the standard ids instead.
        request.cfFormat = RegisterClipboardFormat(name);
        if (name.compare(QLatin1String("Plain text"), Qt::CaseInsensitive) == 0)
            request.cfFormat = CF_TEXT;
        else if (name.compare(QLatin1String("Unicode text"), Qt::CaseInsensitive) == 0)
            request.cfFormat = CF_UNICODETEXT;
        // When a listed format has the id, its device, aspect and index are copied so that
        // QueryGetData can match them, and the medium is forced to global memory.
        for (const TFormatEtc& f : self->FFormatEtcArray)
            if (f.cfFormat == request.cfFormat) {
                request = f;
                request.tymed = TYMED_HGLOBAL;
                break;
            }
        TStgMedium medium;
        // A failed or empty render reports no data, so an empty result is never offered as a valid
        // format.
        if (self->GetData(request, medium) != S_OK || medium.data.isEmpty())
            return std::nullopt;
        return medium.data;
    };
    return data;
}

// --- drag image ---------------------------------------------------------------------------------

void TLTDragImage::BuildAlphaChannel(const QImage& Source, QImage& Target) const
{
    const int w = Source.width();
    const int h = Source.height();
    const int m = std::max(w, h);
    if (m == 0)
        return;
    // The value 0x1FFFFFFF means no colour key. The key's low byte is red and its third byte is
    // blue, the reverse of QRgb order.
    const bool keyed = ColorKey != 0x1FFFFFFF;
    const QRgb key = qRgb(int(ColorKey & 0xFF), int((ColorKey >> 8) & 0xFF), int((ColorKey >> 16) & 0xFF));
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(Source.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(Target.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int alpha;
            if (keyed && (src[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) {
                alpha = 0;
            } else {
                // The distance from the centre is scaled by the longer side, so the edge of the
                // longer side sits at 0.5. There alpha is 255·e^-4 ≈ 5, at 0.125 it is 255·e^-1 ≈
                // 94, and at the centre it is 255.
                const double dx = double(x - w / 2) / m;
                const double dy = double(y - h / 2) / m;
                alpha = int(std::lround(255.0 * std::exp(-8.0 * std::sqrt(dx * dx + dy * dy))));
            }
            // Only the alpha byte of Target is written, so Target needs at least Source's size in
            // a 32-bit format and keeps its own colours.
            dst[x] = (dst[x] & 0x00FFFFFF) | (QRgb(alpha) << 24);
        }
    }
}

void TLTDragImage::PrepareDrag(const QImage& DragImage, QPoint ImagePosition, QPoint HotSpot)
{
    FLastPosition = HotSpot;
    FImagePosition = ImagePosition;
    QImage image = DragImage.convertToFormat(QImage::Format_ARGB32);
    // Brightness is shifted on the colour copy only; the alpha built below comes from the
    // unshifted source.
    ShiftBrightness(image, PreBlendBias);
    QImage faded = image;
    if (Fade || ColorKey != 0x1FFFFFFF)
        BuildAlphaChannel(DragImage.convertToFormat(QImage::Format_ARGB32), faded);
    // The whole image carries the transparency on top of its own alpha.
    for (int y = 0; y < faded.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            // A built alpha of 255 with Transparency 128 gives 127. Without fading or a key, every
            // pixel takes Transparency as is.
            const int a = (Fade || ColorKey != 0x1FFFFFFF) ? qAlpha(line[x]) * Transparency / 256 : Transparency;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
        }
    }
    FDragImage = faded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The platform's drag shows the picture: there is no own screen image to move.
    FStates = TLTDragImageStates{disInDrag, disPrepared, disSystemSupport};
}

// Clearing every state and the image makes the next drag start from PrepareDrag again.
void TLTDragImage::EndDrag()
{
    FStates = {};
    FDragImage = QImage();
}

bool TLTDragImage::Visible() const
{
    return FStates.contains(disInDrag) && FStates.contains(disPrepared) && !FStates.contains(disHidden) &&
           !FStates.contains(disSystemSupport);
}

bool TLTDragImage::WillMove(QPoint P) const
{
    if (!Visible())
        return false;
    switch (MoveRestriction) {
    case dmrHorizontalOnly:
        return P.x() != FLastPosition.x();
    case dmrVerticalOnly:
        return P.y() != FLastPosition.y();
    default:
        return P != FLastPosition;
    }
}

// The image moves by P minus the last point along the allowed axes only. From (10,10) to (15,12)
// with horizontal-only, it shifts 5 to the right, yet the last point becomes the whole P, (15,12).
bool TLTDragImage::DragTo(QPoint P, bool ForceRepaint)
{
    const int dx = MoveRestriction == dmrVerticalOnly ? 0 : FLastPosition.x() - P.x();
    const int dy = MoveRestriction == dmrHorizontalOnly ? 0 : FLastPosition.y() - P.y();
    // ForceRepaint reports a move even when the position stays the same.
    const bool result = dx != 0 || dy != 0 || ForceRepaint;
    if (result) {
        FImagePosition -= QPoint(dx, dy);
        FLastPosition = P;
    }
    return result;
}

// --- drag manager -------------------------------------------------------------------------------

QMimeData* TLTDragManager::ProvideDataObject()
{
    QMimeData* data = nullptr;
    // A handler's object takes precedence; only when it leaves data null is a non-clipboard data
    // object built.
    if (FOwner->OnCreateDataObject)
        FOwner->OnCreateDataObject(FOwner, data);
    if (data)
        return data;
    auto object = std::make_shared<TLTDataObject>(FOwner, false);
    // The local shared_ptr ends here, but the mime data's callbacks still hold the object, so it
    // lives on with them.
    return object->CreateMimeData();
}

HRESULT TLTDragManager::DragEnter(const QMimeData* DataObject, TShiftState KeyState, QPoint Pt, unsigned& Effect)
{
    FDataObject = DataObject;
    FIsDropTarget = true;
    // The drag source is kept for the whole drag so that DragOver can pass it on without asking
    // the data object again.
    FDragSource = FOwner->GetTreeFromDataObject(DataObject);
    return FOwner->DragEnter(KeyState, Pt, Effect);
}

HRESULT TLTDragManager::DragOver(TShiftState KeyState, QPoint Pt, unsigned& Effect)
{
    // Every hover is reported with the dsDragMove state, whatever the keys are.
    return FOwner->DragOver(FDragSource.data(), KeyState, dsDragMove, Pt, Effect);
}

HRESULT TLTDragManager::DragLeave()
{
    FOwner->DragLeave();
    FIsDropTarget = false;
    FDragSource = nullptr;
    FDataObject = nullptr;
    return S_OK;
}

HRESULT TLTDragManager::Drop(const QMimeData* DataObject, TShiftState KeyState, QPoint Pt, unsigned& Effect)
{
    // The tree handles the drop first; only then are the target flag and data object cleared. The
    // drag source stays as it is.
    const HRESULT result = FOwner->DragDrop(DataObject, KeyState, Pt, Effect);
    FIsDropTarget = false;
    FDataObject = nullptr;
    return result;
}

HRESULT TLTDragManager::QueryContinueDrag(bool EscapePressed, TShiftState KeyState)
{
    const bool left = KeyState.contains(ssLeft);
    const bool right = KeyState.contains(ssRight);
    // Escape, or both buttons pressed at once, cancels the drag; a single button keeps it going;
    // releasing every button drops.
    if (EscapePressed || (left && right))
        return DRAGDROP_S_CANCEL;
    if (left || right)
        return S_OK;
    return DRAGDROP_S_DROP;
}

} // namespace controls
