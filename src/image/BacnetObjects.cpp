#include "image/BacnetObjects.h"

#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <optional>
#include <vector>

namespace image {

namespace {

// Views, so that a lookup per row measures none of them again.
constexpr std::string_view kTypeTexts[kObjectTypeCodes] = {
    "ANALOG INPUT",         "ANALOG OUT",        "BINARY INPUT",          "BINARY OUT",
    "LARGE ANALOG VALUE",   "DATETIME VALUE",    "POSITIVE INTEGER VALUE", "CHARACTERSTRING VALUE",
    "INTEGER VALUE",        "MULTI STATE INPUT", "MULTI STATE OUTPUT",    "MULTI STATE VALUE",
    "ANALOG VALUE",         "BINARY VALUE",      "LIFE SAFETY POINT",     "LIFE SAFETY ZONE",
    "ACCESS DOOR",          "ACCUMULATOR",       "OCTET STRING",
};

// An object's values, taken from its row, waiting for its place in the table. Kept small: a
// full table holds thousands and they are written and read once.
struct Candidate {
    std::string_view mnemonic;
    uint32_t Position;
    uint16_t Eng_Unit;
    uint16_t rowNumber;
    uint8_t Length;
    uint8_t Bit;
    uint8_t code;
    uint8_t Flags; // the entry's: bit 0 written from BACnet, bit 1 swap
};
static_assert(sizeof(Candidate) <= 32);

struct ObjectColumn {
    enum : int { DataType, EngUnit, Position, Bit, Length, Swap, Mnemonic };
};

// The column's whole number; false when it is missing or no whole number.
bool wholeNumber(const RowColumns& cols, int column, int32_t& out)
{
    if (!cols.has(column))
        return false;
    const std::optional<int32_t> v = platform::toInt(cols.value(column));
    out = v.value_or(0);
    return v.has_value();
}

// Stores a name at the next free pool byte, one byte per character (the low 8 bits of its
// UTF-16 code unit), cut to `limit` characters, with its zero byte; returns its length.
int storeName(BacnetObjectTable& t, std::string_view utf8, int limit, const QString& fileName)
{
    bool ascii = true;
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x80)
            ascii = false;
    QString wide;
    if (!ascii)
        wide = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const int full = ascii ? static_cast<int>(utf8.size()) : static_cast<int>(wide.size());
    const int len = std::min(full, limit);
    if (len == 0)
        return 0;
    if (t.poolNext + len + 1 > kMnemonicPoolSize)
        throw platform::UserError(QStringLiteral("The object names of %1 do not fit the name pool of the image (%2 bytes).")
                                      .arg(fileName)
                                      .arg(kMnemonicPoolSize));
    uint8_t* out = t.pool.data() + t.poolNext;
    for (int i = 0; i < len; ++i)
        out[i] = ascii ? static_cast<uint8_t>(utf8[static_cast<size_t>(i)])
                       : static_cast<uint8_t>(wide[i].unicode() & 0xFF);
    out[len] = 0;
    return len;
}

bool swapApplies(int32_t converterType)
{
    return converterType == 6 || converterType == 9 || converterType == 16 || converterType == 18;
}

} // namespace

int objectTableSize(uint8_t flag) { return flag ? 1023 : 2047; }

int objectNameLimit(uint8_t flag) { return flag ? 32 : 16; }

uint32_t objectBaseAddress(int32_t converterType)
{
    if (converterType == 16 || converterType == 2016)
        return 0x55000;
    if (converterType == 17 || converterType == 18 || converterType == 19)
        return 0x57800;
    return 0x4F800;
}

int objectTypeCode(std::string_view dataType)
{
    // Only a-z change case, so a text with any other byte than the table's ASCII never
    // matches, whatever its encoding. The text is upper-cased once for all the names.
    char upper[32];
    const size_t n = dataType.size();
    if (n > sizeof upper)
        return -1; // longer than every name
    for (size_t i = 0; i < n; ++i) {
        const char ch = dataType[i];
        upper[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    for (int c = 0; c < kObjectTypeCodes; ++c) {
        const std::string_view name = kTypeTexts[c];
        if (name.size() != n)
            continue;
        size_t i = 0; // names differ early ("ANALOG" and "BINARY"): compared in line
        while (i < n && upper[i] == name[i])
            ++i;
        if (i == n)
            return c;
    }
    return -1;
}

int objectTypeCode(const QString& dataType)
{
    const QByteArray utf8 = dataType.toUtf8();
    return objectTypeCode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void Clear_BACnet_Objects(BacnetObjectTable& t)
{
    // Plain stores of zero: the entries hold only numbers.
    static_assert(std::is_trivially_copyable_v<BacnetObjectEntry>);
    std::memset(static_cast<void*>(t.entries.data()), 0, sizeof t.entries);
    std::memset(t.pool.data(), 0, t.pool.size());
    t.count = 0;
    t.poolNext = 1;
}

void Load_BACnet_Objects(BacnetObjectTable& t, std::array<uint32_t, kObjectTypeCodes>& counts, uint8_t flag,
                         int32_t converterType, const QString& path, ObjectSections sections)
{
    const int n = objectTableSize(flag);
    const int nameLimit = objectNameLimit(flag);
    t.Object_Base_Address = objectBaseAddress(converterType);
    const uint32_t poolAddress = t.Object_Base_Address + static_cast<uint32_t>(n) * kObjectEntrySize;
    if (!platform::entryExists(path))
        return;

    const TableFile file(path);

    // One pass over the rows in file order (read rows, then write rows) takes each object's
    // values while its row is at hand; the entries are then filled code by code from these.
    const bool swaps = swapApplies(converterType);
    RowColumns cols({"Data_Type", "Eng_Unit", "Position", "Bit", "Length", "Swap", "Mnemonic"});
    std::vector<Candidate> objects;
    objects.reserve(static_cast<size_t>(n)); // a table of more is refused
    std::array<uint32_t, kObjectTypeCodes> added{};
    // The bad row the filling would meet first: the lowest code, then the earliest row.
    std::optional<TableRow> firstBad;
    uint8_t firstBadCode = 0;
    auto take = [&](const char* section, int rowBase, bool written) {
        return file.forEachRow(section, [&](const TableRow& row) {
            cols.read(row);
            const int code = objectTypeCode(cols.value(ObjectColumn::DataType));
            if (code < 0)
                return; // a type the gateway does not know is not an object
            ++added[static_cast<size_t>(code)];
            int32_t unit = 0;
            int32_t position = 0;
            int32_t length = 0;
            if (!(wholeNumber(cols, ObjectColumn::EngUnit, unit) & wholeNumber(cols, ObjectColumn::Position, position) &
                  wholeNumber(cols, ObjectColumn::Length, length))) {
                if (!firstBad || code < firstBadCode) {
                    firstBad = row;
                    firstBadCode = static_cast<uint8_t>(code);
                }
                return;
            }
            if (firstBad)
                return; // nothing will be stored; only the count goes on
            int32_t bit = 0;
            Candidate& c = objects.emplace_back();
            c.mnemonic = cols.value(ObjectColumn::Mnemonic);
            c.Position = static_cast<uint32_t>(position);
            c.Eng_Unit = static_cast<uint16_t>(unit);
            c.rowNumber = static_cast<uint16_t>(rowBase + row.number());
            c.Length = static_cast<uint8_t>(length);
            c.Bit = static_cast<uint8_t>(wholeNumber(cols, ObjectColumn::Bit, bit) ? bit : 0);
            c.code = static_cast<uint8_t>(code);
            const bool swap =
                swaps && cols.has(ObjectColumn::Swap) && cols.value(ObjectColumn::Swap) == std::string_view("Y");
            c.Flags = static_cast<uint8_t>((written ? 1 : 0) | (swap ? 2 : 0));
        });
    };
    // The write rows are numbered on from the read rows taken.
    const int readCount = sections != ObjectSections::WriteOnly ? take("BACnet_in_Read", 0, false) : 0;
    if (sections != ObjectSections::ReadOnly)
        take("BACnet_in_Write", readCount, true);
    uint32_t total = 0;
    for (const uint32_t a : added)
        total += a;
    if (total > static_cast<uint32_t>(n))
        throw platform::UserError(
            QStringLiteral("The file %1 holds %2 BACnet objects; the BACnet object table of the image has room "
                           "for %3.")
                .arg(file.fileName())
                .arg(total)
                .arg(n));
    // Of several bad rows the one the gateway's own loader meets first is reported: its values
    // are read again, in its order, for the message. Nothing has been stored yet.
    if (firstBad) {
        cols.read(*firstBad);
        cols.requiredInt(ObjectColumn::EngUnit);
        cols.requiredInt(ObjectColumn::Position);
        cols.requiredInt(ObjectColumn::Length);
    }

    // The entries are filled in place, code by code, each code's objects in row order.
    std::array<uint32_t, kObjectTypeCodes> next{};
    uint32_t at = 0;
    for (int code = 0; code < kObjectTypeCodes; ++code) {
        next[static_cast<size_t>(code)] = at;
        at += added[static_cast<size_t>(code)];
    }
    std::vector<uint16_t> order(objects.size());
    for (size_t k = 0; k < objects.size(); ++k)
        order[next[objects[k].code]++] = static_cast<uint16_t>(k);
    if (t.count != 0 || t.poolNext != 1)
        Clear_BACnet_Objects(t);
    try {
        for (const uint16_t k : order) {
            const Candidate& c = objects[k];
            BacnetObjectEntry& e = t.entries[static_cast<size_t>(t.count)];
            e.Eng_Unit = c.Eng_Unit;
            e.Position = c.Position;
            e.Bit = c.Bit;
            e.Length = c.Length;
            e.Row_Number = c.rowNumber;
            const int len = storeName(t, c.mnemonic, nameLimit, file.fileName());
            e.Mnemonic_Address = len == 0 ? poolAddress : poolAddress + static_cast<uint32_t>(t.poolNext);
            t.poolNext += len == 0 ? 0 : len + 1;
            e.Flags = c.Flags;
            ++t.count;
        }
    } catch (...) {
        // Only a table read without error reaches the image and the counts.
        Clear_BACnet_Objects(t);
        throw;
    }
    for (int code = 0; code < kObjectTypeCodes; ++code)
        counts[static_cast<size_t>(code)] += added[static_cast<size_t>(code)];
}

void writeObjectEntries(BankWriter& w, const BacnetObjectTable& t, int n)
{
    writeRecords<kObjectEntrySize>(w, static_cast<size_t>(std::max(n, 0)), [&t](size_t i, uint8_t* p) {
        const BacnetObjectEntry& e = t.entries[i];
        putLE32(p, e.Position);
        putLE16(p + 4, e.Eng_Unit);
        p[6] = e.Length;
        p[7] = e.Flags;
        putLE32(p + 8, e.Mnemonic_Address);
        putLE16(p + 12, e.Row_Number);
        p[14] = e.Bit;
        p[15] = 0;
    });
}

int32_t Write_BACnet_Objects(BankBuffer& bank, const BacnetObjectTable& t, uint8_t flag, int32_t offset)
{
    const int n = objectTableSize(flag);
    BankWriter w(bank, offset);
    writeObjectEntries(w, t, n);
    w.bytes(t.pool.data(), kMnemonicPoolSize);
    w.zeros(offset + kObjectAreaSize - w.offset());
    return w.offset();
}

} // namespace image
