/*
 * Builds the CANopen gateway's bank1 image: the object area, six fixed-size entry tables, the
 * general parameter record and the BDT, placed at the bank offsets set below. Build_Bin_CANopen
 * clears the tables, reads ParGen.xml into Par_Gen and loads the objects. It then fills the tables
 * from three project files, each holding a read and a write (or receive and transmit) section.
 * Load_CANopen_Tables must run before Write_Par_Gen, because it copies the table counts into that
 * record. The six tables share one entry array, and table() finds each one by its first index.
 */
#include "image/CanopenImage.h"

#include "image/ImageState.h"
#include "image/ParGenKeys.h"
#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

#include <vector>

namespace image {

namespace {

constexpr int32_t kServerTablesOffset = 0x10800;
constexpr int32_t kCanopenParGenOffset = 0x18800;
constexpr int32_t kCanopenBdtOffset = 0x1F000;
constexpr uint32_t kLoadAddress = 0x4F800;
// Bank offset of each table, in the order of CanopenTable.
constexpr std::array<int32_t, kCanopenTables> kTableOffset{0x10800, 0x14800, 0x19000, 0x1B000, 0x1D000, 0x1E000};
// Index of each table's first slot in the shared entry array. The gaps give the slots per table:
// for example, 1024 - 512 = 512 for the SDO server write table and 1536 - 1280 = 256 for the SDO
// client write table.
constexpr std::array<int, kCanopenTables> kFirstEntry{0, 512, 1024, 1280, 1536, 1664};

// These asserts tie the offsets to the entry, record and BDT sizes, so a size change fails to
// compile instead of shifting the bank layout.
static_assert(kServerTablesOffset == kObjectAreaSize);
// 512 entries fill the 0x4000 bytes from 0x14800 to 0x18800, so each entry takes 32 bytes: the 12
// header bytes, 16 word bytes and 4 tail bytes that Write_CANopen_Table emits.
static_assert(kTableOffset[1] + 512 * kCanopenEntrySize == kCanopenParGenOffset);
// The parameter record fills the 0x800 bytes between 0x18800 and the SDO client read table at
// 0x19000.
static_assert(kCanopenParGenOffset + kParGenRecordSize == kTableOffset[2]);
static_assert(kTableOffset[5] + 128 * kCanopenEntrySize == kCanopenBdtOffset);
static_assert(kCanopenBdtOffset + kBdtSize == kCanopenBankLength);

const char* const kAddressAttrs[8] = {"Address_B1", "Address_B2", "Address_B3", "Address_B4",
                                      "Address_B5", "Address_B6", "Address_B7", "Address_B8"};

const char* const kTableNames[kCanopenTables] = {"SDO server read", "SDO server write", "SDO client read",
                                                 "SDO client write", "receive PDO", "transmit PDO"};

enum class FileKind { SdoServer, SdoClient, Pdo };

// Fills one SDO entry from a row; Device_ID and Time are set only for client rows. Each cast to an
// unsigned field keeps the low bits, so an Index above 0xFFFF is cut to 16 bits.
CanopenEntry sdoEntry(const RowValues& r, FileKind kind, bool write)
{
    CanopenEntry e;
    if (kind == FileKind::SdoClient)
        e.Device_ID = static_cast<uint8_t>(r.requiredInt("Device_ID"));
    e.Index = static_cast<uint16_t>(r.requiredInt("Index"));
    e.SubIndex = static_cast<uint8_t>(r.requiredInt("SubIndex"));
    e.Size = static_cast<uint8_t>(r.requiredInt("NByte"));
    if (kind == FileKind::SdoClient)
        e.Time = static_cast<uint32_t>(r.requiredInt64("Poll_Time"));
    // Positions 1..4 go to the last four words; 2 for two-byte entries, 3 and 4 for four-byte.
    e.Word.fill(0);
    // For example, NByte 2 takes Address_B1 and Address_B2 into Word[4] and Word[5], while NByte 0
    // or 1 still takes Address_B1 into Word[4].
    const int used = e.Size >= 4 ? 4 : e.Size >= 2 ? 2 : 1;
    for (int k = 0; k < used; ++k)
        e.Word[static_cast<size_t>(4 + k)] = static_cast<uint16_t>(r.requiredInt(kAddressAttrs[k]));
    // Read entries get mode 0 and server writes get mode 1. Client writes get mode 3 when
    // On_Change is set and mode 1 otherwise.
    if (!write)
        e.Mode = 0;
    else if (kind == FileKind::SdoClient)
        e.Mode = r.yes("On_Change") ? 3 : 1;
    else
        e.Mode = 1;
    return e;
}

// Fills one PDO entry. The transmit section takes Send_Time and a mode that depends on On_Change;
// the receive section takes TimeOut and mode 0.
CanopenEntry pdoEntry(const RowValues& r, bool transmit)
{
    CanopenEntry e;
    e.Cob_Id = static_cast<uint32_t>(r.requiredInt64("COB-ID"));
    e.Size = static_cast<uint8_t>(r.requiredInt("Dimension"));
    e.Word.fill(0);
    // Address_B1 is always required, and Address_B(k+1) only when Dimension exceeds k. So
    // Dimension 3 reads B1 to B3 into Word[0..2] and leaves the other words 0.
    for (int k = 0; k < 8; ++k)
        if (k == 0 || e.Size > k)
            e.Word[static_cast<size_t>(k)] = static_cast<uint16_t>(r.requiredInt(kAddressAttrs[k]));
    e.Time = static_cast<uint32_t>(r.requiredInt64(transmit ? "Send_Time" : "TimeOut"));
    e.Mode = transmit ? (r.yes("On_Change") ? 3 : 1) : 0;
    return e;
}

// One table file with its two sections: the rows of both are taken only when both fit.
void loadFile(CanopenTables& t, const QString& path, FileKind kind, const char* first, const char* second,
              CanopenTable firstTable)
{
    // The second table is the enum value after the first, so CanopenTable must list each read
    // table just before its write table.
    const CanopenTable tables[2] = {firstTable, static_cast<CanopenTable>(static_cast<int>(firstTable) + 1)};
    // Counts are reset before the existence check, so a missing file leaves both tables counted as
    // empty while their old entries stay in the array.
    t.count[static_cast<size_t>(tables[0])] = 0;
    t.count[static_cast<size_t>(tables[1])] = 0;
    if (!platform::entryExists(path))
        return;
    const TableFile file(path);
    const std::vector<TableRow> rows[2] = {file.section(first), file.section(second)};
    const char* sections[2] = {first, second};
    // Both sections are checked before any entry is written. An oversized second section therefore
    // throws with both counts already at zero.
    for (int s = 0; s < 2; ++s) {
        const int capacity = kCanopenCapacity[static_cast<size_t>(tables[s])];
        if (rows[s].size() > static_cast<size_t>(capacity))
            throw platform::UserError(
                QStringLiteral("The file %1 holds %2 rows in its section \"%3\"; the %4 table of the image has "
                               "room for %5.")
                    .arg(file.fileName())
                    .arg(rows[s].size())
                    .arg(QString::fromLatin1(sections[s]), QString::fromLatin1(kTableNames[static_cast<int>(tables[s])]))
                    .arg(capacity));
    }
    for (int s = 0; s < 2; ++s) {
        CanopenEntry* entries = t.table(tables[s]);
        uint32_t& count = t.count[static_cast<size_t>(tables[s])];
        for (const TableRow& row : rows[s]) {
            const RowValues r(row);
            // s == 1 is the second section, the write or transmit one, and count advances one slot
            // per row.
            entries[count++] = kind == FileKind::Pdo ? pdoEntry(r, s == 1) : sdoEntry(r, kind, s == 1);
        }
    }
}

} // namespace

CanopenEntry* CanopenTables::table(CanopenTable which)
{
    // The table starts at its kFirstEntry slot; for SdoClientRead that is entries.data() + 1024.
    return entries.data() + kFirstEntry[static_cast<size_t>(which)];
}

const CanopenEntry* CanopenTables::table(CanopenTable which) const
{
    return entries.data() + kFirstEntry[static_cast<size_t>(which)];
}

uint32_t canopenBitRate(int32_t code)
{
    // Codes 0 to 8 index this list, so code 4 gives 125000. Any other code gives 1000000, the same
    // as the key default 8.
    static const uint32_t kRates[9] = {10000, 20000, 50000, 100000, 125000, 250000, 500000, 800000, 1000000};
    return code >= 0 && code < 9 ? kRates[code] : 1000000;
}

void Clear_CANopen_Tables(CanopenTables& t)
{
    t.entries.fill(CanopenEntry{});
    t.count.fill(0);
}

void Load_CANopen_Tables(CanopenTables& t, ParGenStd& p, const CanopenPaths& paths)
{
    // The SDO server and client files use the same section names; only the FileKind and the target
    // tables differ.
    loadFile(t, paths.sdoServer, FileKind::SdoServer, "SDO_Read", "SDO_Write", CanopenTable::SdoServerRead);
    loadFile(t, paths.sdoClient, FileKind::SdoClient, "SDO_Read", "SDO_Write", CanopenTable::SdoClientRead);
    loadFile(t, paths.pdo, FileKind::Pdo, "Receive_PDO", "Transmit_PDO", CanopenTable::PdoReceive);
    // Counts are copied index for index, so CANopen_Table_Count follows the CanopenTable order.
    for (size_t i = 0; i < kCanopenTables; ++i)
        p.CANopen_Table_Count[i] = t.count[i];
}

// Writes every slot up to the table's capacity, cleared unused slots included, so each table keeps
// its fixed size. The returned offset is where the next part of the bank begins.
int32_t Write_CANopen_Table(BankBuffer& bank, const CanopenTables& t, CanopenTable which, int32_t offset)
{
    BankWriter w(bank, offset);
    const CanopenEntry* entries = t.table(which);
    const int n = kCanopenCapacity[static_cast<size_t>(which)];
    for (int i = 0; i < n; ++i) {
        const CanopenEntry& e = entries[i];
        // Entry layout: COB-ID, index, subindex, device ID and time, then the eight words, then
        // size, mode and two zero padding bytes.
        w.u32(e.Cob_Id).u16(e.Index).u8(e.SubIndex).u8(e.Device_ID).u32(e.Time);
        for (uint16_t word : e.Word)
            w.u16(word);
        w.u8(e.Size).u8(e.Mode).u16(0);
    }
    return w.offset();
}

void Read_Par_Gen_CANopen(ImageState& st)
{
    ParGenStd& p = st.Par_Gen;
    // These fields are set before ParGen.xml is opened, so they hold even when openParGen fails.
    p.Protocol_Code = 0x24;
    p.CAN_Kind = 2;
    p.Serial_Mode = 0;
    p.Option_Word = 0;
    for (size_t i = 0; i < kCanopenTables; ++i)
        p.CANopen_Table_Address[i] = kLoadAddress + static_cast<uint32_t>(kTableOffset[i]);
    ParGenKeys keys;
    if (!openParGen(keys))
        return;
    readBacnetSide(keys, p, st.Desc_Chars_Limit_Flag, true);
    // Defaults when a key is absent: node ID 1, bit rate code 8, a delay of 10 seconds and an SDO
    // timeout of 10000.
    p.CANopen_Node_ID = static_cast<uint32_t>(keys.keyInt(QStringLiteral("CANopen_IDDev"), 1));
    p.CAN_Bit_Rate = canopenBitRate(keys.keyInt(QStringLiteral("CANopen_BAUDRATE"), 8));
    p.CANopen_Flags = 0;
    // Bit 0 carries CANopen_Set_Operational and bit 1 carries CANopen_Network_Start.
    if (keys.keyFlag(QStringLiteral("CANopen_Set_Operational")))
        p.CANopen_Flags |= 1u;
    if (keys.keyFlag(QStringLiteral("CANopen_Network_Start")))
        p.CANopen_Flags |= 2u;
    // The editor keeps the delay in seconds; the gateway counts milliseconds.
    p.CANopen_Delay = static_cast<uint32_t>(keys.keyInt(QStringLiteral("CANopen_Delay"), 10)) * 1000u;
    p.CANopen_SDO_Timeout = static_cast<uint32_t>(keys.keyInt(QStringLiteral("CANopen_SDO_TimeOut"), 10000));
}

void Build_Bin_CANopen(ImageState& st)
{
    const workspace::Workspace& w = workspace::ws();
    startStandardBuild(st);
    // Clearing here matters because loadFile resets only the counts, not the entries.
    Clear_CANopen_Tables(st.field.canopen);
    Clear_BDT(st.bdt);
    Read_Par_Gen_CANopen(st);
    loadProjectObjects(st);
    // Must follow Read_Par_Gen_CANopen, since this call fills that record's table counts, and
    // precede Write_Par_Gen, which writes the record.
    Load_CANopen_Tables(st.field.canopen, st.Par_Gen, {w.Path_SDO_Server_CANopen, w.Path_SDO_Client_CANopen,
                                                       w.Path_PDO_CANopen});
    loadProjectBdt(st, kLoadAddress + kCanopenBdtOffset);

    const CanopenTables& t = st.field.canopen;
    st.bank1.setLength(0);
    // The parts go into the bank in offset order, and each writer returns the offset where the
    // next part starts. This order must match kTableOffset and the asserts above, and the last
    // return sets the bank length.
    int32_t offset = Write_BACnet_Objects(st.bank1, st.objects, st.Desc_Chars_Limit_Flag, 0);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::SdoServerRead, offset);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::SdoServerWrite, offset);
    offset = Write_Par_Gen(st.bank1, st.Par_Gen, offset);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::SdoClientRead, offset);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::SdoClientWrite, offset);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::PdoReceive, offset);
    offset = Write_CANopen_Table(st.bank1, t, CanopenTable::PdoTransmit, offset);
    st.bank1.setLength(Write_BDT(st.bank1, st.bdt, offset));
}

} // namespace image
