/*
 * Builds the KNX gateway's bank1: the object area, a fixed table of kKnxRecords records taken from
 * the enabled rows of the KNX_in_Write section, then the general parameter record that ends the
 * bank. Rows are read through RowColumns. Coded columns such as APCI, priority and format are
 * turned into numbers through CodeMemo caches that live for one table load. addressCode packs KNX
 * address texts into 16-bit codes, and both table addresses in the record point at the same table.
 */
#include "image/KnxImage.h"

#include "image/CodeMemo.h"
#include "image/ImageState.h"
#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "workspace/Validators.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <string_view>

namespace image {

namespace {

constexpr uint32_t kKnxTableAddress = 0x65800; // 0x55000 + 0x10800
constexpr int32_t kKnxParGenOffset = 0x13000;
static_assert(kObjectAreaSize + kKnxRecords * kKnxRecordSize == kKnxParGenOffset);
static_assert(kKnxParGenOffset + kParGenRecordSize == kKnxBankLength);

std::string_view trimmed(std::string_view v)
{
    // Strips leading and trailing bytes at or below the space, so tabs and line breaks go too.
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ')
        v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ')
        v.remove_suffix(1);
    return v;
}

// A part that is not a number gives def.
int32_t partValue(std::string_view s, int32_t def) { return platform::toInt(trimmed(s)).value_or(def); }

// Splits at the first `sep` into the part before it and the rest after it, both trimmed; false
// when the text holds no `sep`.
bool splitAt(std::string_view text, char sep, std::string_view& before, std::string_view& rest)
{
    const size_t at = text.find(sep);
    if (at == std::string_view::npos)
        return false;
    before = trimmed(text.substr(0, at));
    rest = trimmed(text.substr(at + 1));
    return true;
}

// Group texts pack as first*2048 + second*256 + third: "1/2/3" gives 2048 + 512 + 3 = 2563, and a
// two-part "1/5" gives 2048 + 5 = 2053. Other texts pack as first*4096 + second*256 + third, so
// "1.1.20" gives 4372. Each part is masked to its field width, and a text without a separator is
// read as a plain number, or 0.
uint32_t addressCode(std::string_view text, bool group)
{
    const std::string_view t = trimmed(text);
    std::string_view a, rest, b, c;
    if (group) {
        if (!splitAt(t, '/', a, rest))
            return static_cast<uint32_t>(partValue(t, 0));
        if (splitAt(rest, '/', b, c))
            return static_cast<uint32_t>((partValue(a, 0) & 0x1F) * 2048 + (partValue(b, 0) & 0x07) * 256 +
                                         (partValue(c, 0) & 0xFF));
        return static_cast<uint32_t>((partValue(a, 0) & 0x1F) * 2048 + (partValue(rest, 0) & 0x7FF));
    }
    if (!splitAt(t, '.', a, rest))
        return static_cast<uint32_t>(partValue(t, 0));
    // With a single dot, the rest is the third part and the middle part stays empty.
    if (!splitAt(rest, '.', b, c))
        c = rest;
    return static_cast<uint32_t>((partValue(a, 0) & 0x0F) * 4096 + (partValue(b, 0) & 0x0F) * 256 +
                                 (partValue(c, 0) & 0xFF));
}


// The columns of the KNX table that reach the image.
struct KnxColumn {
    // These are indices into the name list of knxColumns, so both must keep the same order.
    enum : int {
        Enable, Apci, Priority, Extended, Destination, ReTest, Source, OnCommand,
        OnChange, OnTimer, PollTime, Format, BitMode, Position, Length,
    };
};

RowColumns knxColumns()
{
    return RowColumns({"Enable", "APCI", "Priority", "Extended", "Destination_Address", "ReTest", "Source_Address",
                       "On_Command", "On_Change", "On_Timer", "Poll_Time", "Format", "Bit_Mode", "Position",
                       "Length"});
}

// A row is used when its "Enable", trimmed, is "Y" in any case, or when it has none.
bool enabled(const RowColumns& r)
{
    return !r.has(KnxColumn::Enable) || equalsUpperAscii(trimmed(r.value(KnxColumn::Enable)), "Y");
}

bool yes(std::string_view v) { return equalsUpperAscii(v, "Y"); }

// One cache per coded column, kept across the rows of one load so that repeated texts are
// converted once.
struct RowCodes {
    CodeMemo apci{&workspace::APCI_Code};
    CodeMemo priority{&workspace::KNX_Priority_Code};
    CodeMemo format{&workspace::Conversion_Code};
};

// Flag bits: 0x01 On_Change, 0x02 ReTest, 0x08 On_Command, 0x10 Extended, 0x20 group destination
// and 0x40 bit mode. The format code is ORed into the same word.
KnxRecord readRow(const RowColumns& r, RowCodes& codes)
{
    KnxRecord k;
    k.APCI = static_cast<uint16_t>(codes.apci(r.requiredRaw(KnxColumn::Apci)));
    k.Priority = static_cast<uint8_t>(codes.priority(r.requiredRaw(KnxColumn::Priority)));
    uint32_t flags = 0;
    if (yes(r.requiredRaw(KnxColumn::Extended)))
        flags |= 0x0010;
    const std::string_view destination = r.requiredRaw(KnxColumn::Destination);
    // The destination's form decides both the 0x20 flag and how addressCode packs it.
    const bool group = workspace::Is_KNX_Group_Address(destination);
    if (group)
        flags |= 0x0020;
    if (yes(r.requiredRaw(KnxColumn::ReTest)))
        flags |= 0x0002;
    k.Source_Address = static_cast<uint16_t>(addressCode(r.requiredRaw(KnxColumn::Source), false));
    k.Destination_Address = static_cast<uint16_t>(addressCode(destination, group));
    if (r.has(KnxColumn::OnCommand) && yes(r.value(KnxColumn::OnCommand)))
        flags |= 0x0008;
    if (yes(r.requiredRaw(KnxColumn::OnChange)))
        flags |= 0x0001;
    // Poll_Time is set only when On_Timer is Y and the Poll_Time column exists; a non-numeric
    // value gives 1000. Otherwise the record's default stays.
    if (r.has(KnxColumn::OnTimer) && yes(r.value(KnxColumn::OnTimer)) && r.has(KnxColumn::PollTime))
        k.Poll_Time = static_cast<uint32_t>(platform::toInt(r.value(KnxColumn::PollTime)).value_or(1000));
    if (r.has(KnxColumn::Format))
        flags |= static_cast<uint32_t>(codes.format(r.value(KnxColumn::Format)));
    const std::string_view bitMode = r.requiredRaw(KnxColumn::BitMode);
    const int32_t position = platform::toInt(r.requiredRaw(KnxColumn::Position)).value_or(0);
    // Bit_Mode "NO" stores a byte position. Any other Bit_Mode counts bits instead: Position 2
    // with Bit_Mode 5 gives 2*8 + 5 = 21.
    if (equalsUpperAscii(bitMode, "NO")) {
        k.Position = static_cast<uint16_t>(position);
    } else {
        flags |= 0x0040;
        k.Position = static_cast<uint16_t>(static_cast<uint32_t>(position) * 8u +
                                           static_cast<uint32_t>(platform::toInt(bitMode).value_or(0)));
    }
    // An unreadable Length gives 1.
    k.Length = static_cast<uint8_t>(platform::toInt(r.requiredRaw(KnxColumn::Length)).value_or(1));
    k.Flags = static_cast<uint16_t>(flags);
    return k;
}

} // namespace

uint32_t KNX_Address_Code(const QString& text, bool group)
{
    const QByteArray utf8 = text.toUtf8();
    // The text goes through UTF-8 so that it reuses the same packing as the table rows.
    return addressCode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), group);
}

uint32_t KNX_Physical_Address_Code(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view t(utf8.constData(), static_cast<size_t>(utf8.size()));
    std::string_view a, rest, b, c;
    if (!splitAt(t, '.', a, rest))
        return static_cast<uint32_t>(platform::toInt(t).value_or(0x1114));
    if (!splitAt(rest, '.', b, c))
        c = rest;
    // The parts are not masked: the record keeps the low 16 bits of the sum.
    return static_cast<uint32_t>(partValue(a, 1)) * 4096u + static_cast<uint32_t>(partValue(b, 1)) * 256u +
           static_cast<uint32_t>(partValue(c, 20));
}

void Clear_KNX_Tables(KnxTable& t) { t.fill(KnxRecord{}); }

void Load_KNX_Table(KnxTable& t, ParGenKDD& p, const QString& path)
{
    // Both counts are reset before the existence check, so a missing file leaves no records
    // counted. The read count stays 0 in every case.
    p.KNX_Read_Count = 0;
    p.KNX_Write_Count = 0;
    if (!platform::entryExists(path))
        return;
    const TableFile file(path);
    // The read section is the editor's and never reaches the image.
    const std::vector<TableRow> rows = file.section("KNX_in_Write");
    RowColumns cols = knxColumns();
    size_t used = 0;
    // First pass: cols is reread for each row to count the enabled ones, so an overfull table
    // throws before any record is written.
    for (const TableRow& row : rows) {
        cols.read(row);
        used += enabled(cols) ? 1 : 0;
    }
    if (used > static_cast<size_t>(kKnxRecords))
        throw platform::UserError(
            QStringLiteral("The file %1 holds %2 enabled rows in its section \"KNX_in_Write\"; the KNX table of "
                           "the image has room for %3.")
                .arg(file.fileName())
                .arg(used)
                .arg(kKnxRecords));
    uint32_t count = 0;
    RowCodes codes;
    // Second pass: records are filled from index 0 in row order, and disabled rows leave no gap.
    for (const TableRow& row : rows) {
        cols.read(row);
        if (enabled(cols))
            t[count++] = readRow(cols, codes);
    }
    p.KNX_Write_Count = count;
}

int32_t Write_KNX_Table(BankBuffer& bank, const KnxTable& t, int32_t offset)
{
    BankWriter w(bank, offset);
    // Every record of the table is written, unused ones with their cleared values, so the table
    // keeps its fixed size. Layout: poll time, four zero bytes, priority, length, then flags,
    // APCI, source, destination and position, all little endian.
    writeRecords<kKnxRecordSize>(w, t.size(), [&](size_t i, uint8_t* p) {
        const KnxRecord& k = t[i];
        putLE32(p, k.Poll_Time);
        putLE32(p + 4, 0);
        p[8] = k.Priority;
        p[9] = k.Length;
        putLE16(p + 10, k.Flags);
        putLE16(p + 12, k.APCI);
        putLE16(p + 14, k.Source_Address);
        putLE16(p + 16, k.Destination_Address);
        putLE16(p + 18, k.Position);
    });
    return w.offset();
}

void Read_Par_Gen_KNX(ImageState& st)
{
    ParGenKDD& p = st.field.kdd;
    p.Object_Base_Address = objectBaseAddress(16);
    p.KNX_Read_Table_Address = kKnxTableAddress;
    p.KNX_Write_Table_Address = kKnxTableAddress;
    ParGenKeys keys;
    if (!openParGen(keys))
        return;
    readBacnetSideKDD(keys, p, st.Desc_Chars_Limit_Flag, KddModel::Knx);
    const std::optional<QString> id = keys.keyText(QStringLiteral("KNX_ID_DEV"));
    // A present KNX_ID_DEV text passes through KNX_Physical_Address_Code and is cut to 16 bits.
    p.KNX_Physical_Address = static_cast<uint16_t>(id ? KNX_Physical_Address_Code(*id) : 0x11C8);
}

void Build_Bin_KNX(ImageState& st)
{
    const workspace::Workspace& w = workspace::ws();
    startKnxDmxDnetBuild(st);
    Clear_KNX_Tables(st.field.knx);
    Read_Par_Gen_KNX(st);
    loadProjectObjects(st);
    // The object counts are copied after the objects are loaded; Load_KNX_Table then sets the
    // write count in the same record.
    Copy_Object_Counts_KDD(st.field.kdd, st.Par_Gen.Object_Count, true);
    Load_KNX_Table(st.field.knx, st.field.kdd, w.Path_KNX_SetAccess);

    st.bank1.setLength(0);
    int32_t offset = Write_BACnet_Objects(st.bank1, st.objects, st.Desc_Chars_Limit_Flag, 0);
    offset = Write_KNX_Table(st.bank1, st.field.knx, offset);
    Write_Par_Gen_KNX_DMX_DNet(st.bank1, st.field.kdd, offset);
    // The writer's return is not used. The bank length comes from the record size, which the
    // static_assert makes equal to kKnxBankLength.
    st.bank1.setLength(offset + kParGenRecordSize);
}

} // namespace image
