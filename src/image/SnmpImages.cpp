/*
 * Builds the SNMP agent and SNMP manager images in bank1. Each build resets the SNMP parameter
 * record, fills it from the general parameter keys and loads the project objects. It then loads
 * either the trap table file or the manager table file and writes the objects, the record and the
 * table into the bank, in that order. Table rows are read through one reused RowColumns and
 * skipped by their Enable cell. Each row becomes a fixed-size entry with flag bits, up to the
 * table's capacity. The loaders put the row counts and table addresses into the record before
 * Write_Par_Gen_SNMP writes it.
 */
#include "image/SnmpImages.h"

#include "image/CodeMemo.h"
#include "image/ImageState.h"
#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "workspace/Validators.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace image {

namespace {

// Both builds place their first table here: the read traps for the agent, the manager rows for the
// manager.
constexpr uint32_t kFirstTableAddress = kSnmpObjectBaseAddress + kSnmpTableOffset; // 0x68800
// The write-trap table starts where a full read-trap table ends, however many read rows are
// actually used.
constexpr uint32_t kWriteTrapAddress = kFirstTableAddress + kSnmpTrapEntries * kSnmpTrapEntrySize; // 0x6B800
// These checks pin the bank layout the writers rely on: objects fill the area up to the parameter
// record, the record ends where the tables begin, and two full trap tables or one full manager
// table exactly fill their bank. A changed size constant fails the build here instead of shifting
// addresses.
static_assert(kObjectAreaSize == kSnmpParGenOffset);
static_assert(kSnmpParGenOffset + kParGenRecordSize == kSnmpTableOffset);
static_assert(kSnmpTableOffset + 2 * kSnmpTrapEntries * kSnmpTrapEntrySize == kSnmpAgentBankLength);
static_assert(kSnmpTableOffset + kSnmpManagerEntries * kSnmpManagerEntrySize == kSnmpManagerBankLength);

// A text field of `N` bytes holding at most `maxChars` characters.
template <size_t N>
void storeText(std::array<uint8_t, N>& field, const QString& text, int maxChars)
{
    // The character cap is applied first; copyTextField then places the result in the N-byte
    // field.
    copyTextField(field.data(), static_cast<int>(N), text.left(maxChars));
}

// The same from a row's UTF-8 text; plain ASCII, as nearly every cell is, is copied as it stands.
template <size_t N>
void storeText(std::array<uint8_t, N>& field, std::string_view utf8, int maxChars)
{
    // A byte at or above 0x80 marks non-ASCII UTF-8; such text goes through the QString overload
    // so that the cap counts characters, not bytes.
    for (char ch : utf8) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return storeText(field, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), maxChars);
    }
    // For ASCII one byte is one character, so capping bytes is the same cap: a 20-byte name with
    // maxChars 16 keeps its first 16 bytes. The copy is not bounded by N, so maxChars must not
    // exceed N.
    const size_t n = std::min(utf8.size(), static_cast<size_t>(maxChars));
    // Zeroing first leaves every byte after the text at zero.
    field.fill(0);
    std::copy_n(utf8.begin(), n, field.begin());
}

// Strips every leading and trailing byte at or below space, control characters included, not only
// blanks.
std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ')
        v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ')
        v.remove_suffix(1);
    return v;
}


// A dotted address as the number a·2^24 + b·2^16 + c·2^8 + d; a bad part counts as 0 and a
// missing or empty address as 0.0.0.0.
uint32_t addressNumber(const std::optional<std::string_view>& text)
{
    uint8_t b[4] = {0, 0, 0, 0};
    if (text)
        workspace::IP_Text_To_Bytes(*text, b[0], b[1], b[2], b[3]);
    return ipNumber(b[0], b[1], b[2], b[3]);
}

uint8_t conversionCode(std::string_view text, bool withDivisions)
{
    // A code is the text's position in this list plus one, so "FLOAT / 10" gives 4; 0 means
    // nothing matched.
    static const char* const kTexts[5] = {"FLOAT", "FLOAT * 10", "FLOAT * 100", "FLOAT / 10", "FLOAT / 100"};
    const std::string_view t = trimmed(text);
    // With withDivisions false only the first three texts count, so "FLOAT / 10" gives 0 there.
    const int known = withDivisions ? 5 : 3;
    for (int i = 0; i < known; ++i)
        if (equalsUpperAscii(t, kTexts[i]))
            return static_cast<uint8_t>(i + 1);
    return 0;
}

uint8_t conversionCode(const QString& text, bool withDivisions)
{
    // The UTF-8 copy lives until the call returns, so the view passed on stays valid.
    const QByteArray utf8 = text.toUtf8();
    return conversionCode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), withDivisions);
}

// The columns of the trap and manager tables that reach the image.
struct TrapColumn {
    // The enumerators are column numbers and must keep the order of the names in trapColumns().
    enum : int {
        Enable, CommunityName, Type, OnChange, OnCommand, OnTimer, Time, Position, Bit, NumBits,
        Description, IPAddress, Conversion,
    };
};

RowColumns trapColumns()
{
    // RowColumns cannot be copied; returning it by value relies on guaranteed copy elision.
    return RowColumns({"Enable", "Community_Name", "Type", "On_Change", "On_Command", "On_Timer", "Time", "Position",
                       "Bit", "NumBits", "Description", "IP_Address", "Conversion"});
}

struct ManagerColumn {
    // The enumerators are column numbers and must keep the order of the names in managerColumns().
    enum : int {
        Enable, IPAddress, Version, CommunityString, OID, Type, Mode, OnChange, OnCommand, OnTimer,
        Time, Position, NumberBytes, ConvertFrom, User, AuthPass, PrivPass, SecurityLevel, AuthMode,
        PrivMode,
    };
};

RowColumns managerColumns()
{
    return RowColumns({"Enable", "IP_Address", "Version", "Community_String", "OID", "Type", "Mode", "On_Change",
                       "On_Command", "On_Timer", "Time", "Position", "Number_Bytes", "ConvertFrom", "User",
                       "Auth_Pass", "Priv_Pass", "Security_Level", "Auth_Mode", "Priv_Mode"});
}

// Builds one trap entry from the row last read into r. Trigger flags, timer and IP address are set
// only when read is true; write entries keep their defaults there.
SnmpTrapEntry trapEntry(const RowColumns& r, bool read)
{
    SnmpTrapEntry e;
    storeText(e.Community_Name, r.rawOr(TrapColumn::CommunityName, {}), 16);
    // Flag 8 marks an integer value; any other Type text, or none, is treated as a string.
    const bool integer = r.is(TrapColumn::Type, "INT");
    if (integer)
        e.Flags |= 8;
    if (read) {
        if (r.yes(TrapColumn::OnChange))
            e.Flags |= 1;
        if (r.yes(TrapColumn::OnCommand))
            e.Flags |= 2;
        if (r.yes(TrapColumn::OnTimer))
            e.Flags |= 4;
        e.Time = static_cast<uint32_t>(r.intOr(TrapColumn::Time, 0));
    }
    e.Position = static_cast<uint16_t>(r.intOr(TrapColumn::Position, 0));
    e.Bit = static_cast<uint16_t>(r.intOr(TrapColumn::Bit, 0));
    // A missing NumBits gives 0, while present but non-numeric text gives 1. For a string the
    // count is then multiplied by 8, so NumBits 4 is stored as 32.
    e.NumBits = static_cast<uint16_t>(r.raw(TrapColumn::NumBits) ? r.intOr(TrapColumn::NumBits, 1) : 0);
    // A string's length is given in bytes; the gateway counts bits.
    if (!integer)
        e.NumBits = static_cast<uint16_t>(e.NumBits * 8);
    storeText(e.Description, r.rawOr(TrapColumn::Description, {}), 16);
    if (read)
        e.IP_Address = addressNumber(r.raw(TrapColumn::IPAddress));
    // Trap rows accept all five conversion texts.
    e.Conversion = conversionCode(r.rawOr(TrapColumn::Conversion, {}), true);
    return e;
}

// Fills entries from the enabled rows of one section and returns how many it filled. A file
// without the section gives 0 and leaves entries untouched. entries must have room for
// kSnmpTrapEntries entries.
uint32_t loadTrapSection(const TableFile& file, const char* section, bool read, SnmpTrapEntry* entries)
{
    if (!file.hasSection(section))
        return 0;
    uint32_t count = 0;
    // One RowColumns serves every row, so its column hints carry over from row to row.
    RowColumns r = trapColumns();
    for (const TableRow& row : file.section(section)) {
        r.read(row);
        // A row counts only when Enable is Y; a row without Enable is skipped, unlike manager
        // rows.
        if (!r.yes(TrapColumn::Enable))
            continue;
        if (count == kSnmpTrapEntries)
            break; // the table is full: further rows are not sent to the gateway
        entries[count++] = trapEntry(r, read);
    }
    return count;
}

// One lookup object for each kind of SNMPv3 code, kept for all rows of one manager table and
// passed to managerEntry.
struct SnmpV3Codes {
    CodeMemo level{&workspace::SNMPv3_Level_Code};
    CodeMemo auth{&workspace::SNMPv3_Auth_Code};
    CodeMemo priv{&workspace::SNMPv3_Priv_Code};
};

// Converts the row last read into r. A byte count outside 0..255 throws UserError, which ends the
// whole load.
SnmpManagerEntry managerEntry(const RowColumns& r, SnmpV3Codes& codes)
{
    SnmpManagerEntry e;
    e.IP_Address = addressNumber(r.raw(ManagerColumn::IPAddress));
    const int32_t version = r.intOr(ManagerColumn::Version, 1);
    // A missing version counts as 1. Version 1 sets 0x10 and 2 sets 0x20; any other number, 3
    // included, sets 0x40, which later selects the SNMPv3 fields.
    e.Flags |= version == 1 ? 0x10u : version == 2 ? 0x20u : 0x40u;
    storeText(e.Community, r.rawOr(ManagerColumn::CommunityString, "kelpie"), 15);
    storeText(e.OID, r.rawOr(ManagerColumn::OID, {}), 62);
    if (r.is(ManagerColumn::Type, "INT"))
        e.Flags |= 0x8;
    // GET gives mode 0 and SET gives 1; any other text, or none, gives 2.
    e.Mode = r.is(ManagerColumn::Mode, "GET") ? 0 : r.is(ManagerColumn::Mode, "SET") ? 1 : 2;
    if (r.yes(ManagerColumn::OnChange))
        e.Flags |= 0x1;
    if (r.yes(ManagerColumn::OnCommand))
        e.Flags |= 0x2;
    if (r.yes(ManagerColumn::OnTimer))
        e.Flags |= 0x4;
    // A missing or non-numeric Time gives 1000.
    e.Time = static_cast<uint32_t>(r.intOr(ManagerColumn::Time, 1000));
    e.Position = static_cast<uint16_t>(r.intOr(ManagerColumn::Position, 0));
    // The gateway keeps the byte count in one byte while the editor allows up to 1024: a larger
    // count would reach it cut (256 as 0), so it is refused.
    const int32_t bytes = r.intOr(ManagerColumn::NumberBytes, 1);
    if (bytes < 0 || bytes > 255)
        throw platform::UserError(r.errorText(
            ManagerColumn::NumberBytes,
            QStringLiteral("must lie between 0 and 255 for the gateway, not %1.").arg(bytes)));
    e.Number_Bytes = static_cast<uint8_t>(bytes);
    // Manager rows allow only the three texts without division.
    e.Conversion = conversionCode(r.rawOr(ManagerColumn::ConvertFrom, {}), false);
    // Under SNMPv3 the community field is emptied and reused for the user name.
    if (e.Flags & 0x40) {
        e.Community.fill(0);
        storeText(e.Community, r.rawOr(ManagerColumn::User, "admin"), 15);
        storeText(e.Auth_Pass, r.rawOr(ManagerColumn::AuthPass, "Vusterlanoke"), 15);
        storeText(e.Priv_Pass, r.rawOr(ManagerColumn::PrivPass, "Dransolipech"), 15);
        // Bit 1 of the level code sets 0x1000 and bit 2 sets 0x2000, so code 3 sets both. The
        // check for > 0 keeps a negative code from setting either.
        const int level = codes.level(r.rawOr(ManagerColumn::SecurityLevel, {}));
        if (level > 0) {
            if (level & 1)
                e.Flags |= 0x1000;
            if (level & 2)
                e.Flags |= 0x2000;
        }
        // An odd auth code sets 0x4000 and an even one, 0 included, sets 0x8000. The privacy
        // choice at 208 works the same way with 0x10000 and 0x20000, each only when its level flag
        // is set.
        if (e.Flags & 0x1000)
            e.Flags |= (codes.auth(r.rawOr(ManagerColumn::AuthMode, {})) & 1) ? 0x4000u : 0x8000u;
        if (e.Flags & 0x2000)
            e.Flags |= (codes.priv(r.rawOr(ManagerColumn::PrivMode, {})) & 1) ? 0x10000u : 0x20000u;
    }
    return e;
}

} // namespace

// Used for trap conversions, with all five texts allowed.
uint8_t SNMP_Conversion_Code(const QString& text) { return conversionCode(text, true); }

// Used for manager conversions, with no division texts.
uint8_t SNMP_Manager_Conversion_Code(const QString& text) { return conversionCode(text, false); }

// Fills the agent side of the SNMP record from the general parameter keys. When openParGen fails,
// only the base address, the protocol code and the option word are set.
void Load_ParGen_SNMP_Agent(ImageState& st)
{
    ParGenSNMP& p = st.field.snmp;
    p.Object_Base_Address = kSnmpObjectBaseAddress;
    p.Protocol_Code = 0x26;
    p.Option_Word = 0;
    ParGenKeys keys;
    if (!openParGen(keys))
        return;
    readBacnetSideSNMP(keys, p, st.Desc_Chars_Limit_Flag, false);
    p.NB_In = 1024;
    p.NB_Out = 1024;
    storeText(p.SNMP_Name_of_Station, keys.keyTextOr(QStringLiteral("SNMP_Name_of_Station"), QStringLiteral("SNMPdevice1")), 15);
    storeText(p.SNMP_Contact, keys.keyTextOr(QStringLiteral("SNMP_Contact"), QString()), 16);
    storeText(p.SNMP_Location, keys.keyTextOr(QStringLiteral("SNMP_Location"), QString()), 16);
    // Each version key sets its own bit, so several versions can be on at once.
    if (keys.keyFlag(QStringLiteral("SNMP_VERSION1")))
        p.SNMP_Options |= 0x1;
    if (keys.keyFlag(QStringLiteral("SNMP_VERSION2")))
        p.SNMP_Options |= 0x2;
    if (keys.keyFlag(QStringLiteral("SNMP_VERSION3")))
        p.SNMP_Options |= 0x4;
    // Security level index 1 sets 0x10 and index 2 sets 0x10 and 0x20. 0x10 gates the authority
    // fields and 0x20 the privacy fields below.
    if (p.SNMP_Options & 0x4) {
        storeText(p.SNMP_VER3_USER, keys.keyTextOr(QStringLiteral("SNMP_VER3_USER"), QString()), 20);
        const int level = workspace::SNMPv3_Level_Index(keys.keyTextOr(QStringLiteral("SNMP_VER3_SECURITY_LEVEL"), QString()));
        if (level >= 1)
            p.SNMP_Options |= 0x10;
        if (level == 2)
            p.SNMP_Options |= 0x20;
    }
    if (p.SNMP_Options & 0x10) {
        storeText(p.SNMP_VER3_AUTHORITY, keys.keyTextOr(QStringLiteral("SNMP_VER3_AUTHORITY"), QString()), 16);
        const int mode = workspace::SNMPv3_Auth_Index(keys.keyTextOr(QStringLiteral("SNMP_VER3_AUTHORITY_MODE"), QString()));
        // Auth mode index 1 sets 0x80; any other index sets 0x40.
        p.SNMP_Options |= mode == 1 ? 0x80 : 0x40;
    }
    if (p.SNMP_Options & 0x20) {
        storeText(p.SNMP_VER3_PRIVACY, keys.keyTextOr(QStringLiteral("SNMP_VER3_PRIVACY"), QString()), 16);
        const int mode = workspace::SNMPv3_Priv_Index(keys.keyTextOr(QStringLiteral("SNMP_VER3_PRIVACY_MODE"), QString()));
        // Privacy mode index 1 sets 0x200; any other index sets 0x100.
        p.SNMP_Options |= mode == 1 ? 0x200 : 0x100;
    }
}

// Unlike the agent loader this leaves Object_Base_Address alone.
void Load_ParGen_SNMP_Manager(ImageState& st)
{
    ParGenSNMP& p = st.field.snmp;
    p.Protocol_Code = 0x26;
    p.Option_Word = 0;
    ParGenKeys keys;
    if (!openParGen(keys))
        return;
    // The returned BACnet type decides which address block receives the SNMP side's address.
    const int32_t bacnetType = readBacnetSideSNMP(keys, p, st.Desc_Chars_Limit_Flag, true);
    p.NB_In = 1440;
    p.NB_Out = 1440;
    // With BACnet/IP the first address block is the BACnet one, so the SNMP side takes the
    // second; otherwise the SNMP side is the gateway's only Ethernet address.
    const QString prefix = QStringLiteral("SNMP_Agent_");
    const AddressDefaults defaults{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}};
    if (bacnetType == 0)
        readAddressKeys(keys, prefix, defaults, p.Eth2_IP, p.Eth2_SM, p.Eth2_GAT);
    else
        readAddressKeys(keys, prefix, defaults, p.BACnet_IP, p.BACnet_SM, p.BACnet_GAT);
}

void Clear_SNMP_Traps(SnmpTrapTables& t)
{
    // Every entry is reset, because Write_SNMP_Traps writes whole tables, unused entries included.
    t.read.fill(SnmpTrapEntry{});
    t.write.fill(SnmpTrapEntry{});
}

void Load_SNMP_Traps(SnmpTrapTables& t, ParGenSNMP& p, const QString& path)
{
    // The counts and addresses are set even when the file is absent, so the record describes two
    // empty tables. An unreadable file throws from TableFile.
    p.Trap_Read_Count = 0;
    p.Trap_Write_Count = 0;
    p.Trap_Read_Address = kFirstTableAddress;
    p.Trap_Write_Address = kWriteTrapAddress;
    if (!platform::entryExists(path))
        return;
    const TableFile file(path);
    // Either section may be missing, and its count then stays 0.
    const uint32_t reads = loadTrapSection(file, "SNMP_Trap_Read", true, t.read.data());
    const uint32_t writes = loadTrapSection(file, "SNMP_Trap_Write", false, t.write.data());
    p.Trap_Read_Count = reads;
    p.Trap_Write_Count = writes;
}

// Writes every entry of both tables, read table first, 48 bytes each. The write table therefore
// starts a full read table after the first, matching kWriteTrapAddress. Returns the offset after
// the last byte written.
int32_t Write_SNMP_Traps(BankBuffer& bank, const SnmpTrapTables& t, int32_t offset)
{
    BankWriter w(bank, offset);
    for (const auto* table : {&t.read, &t.write}) {
        for (const SnmpTrapEntry& e : *table) {
            w.u16(e.Position).u16(e.Bit).u16(e.NumBits).u8(e.Conversion).u8(e.Flags).u32(e.Time);
            w.bytes(e.Community_Name.data(), 16).bytes(e.Description.data(), 16).u32(e.IP_Address);
        }
    }
    return w.offset();
}

// Resets every entry, because Write_SNMP_Manager writes the whole table.
void Clear_SNMP_Manager(SnmpManagerTable& t) { t.fill(SnmpManagerEntry{}); }

// Rows stand directly in the root. A row is taken unless it holds an Enable cell whose trimmed
// text is not Y, so a row without Enable counts.
void Load_SNMP_Manager(SnmpManagerTable& t, ParGenSNMP& p, const QString& path)
{
    p.Manager_Table_Address = kFirstTableAddress;
    if (!platform::entryExists(path)) {
        p.Manager_Row_Count = 0;
        return;
    }
    const TableFile file(path);
    uint32_t count = 0;
    SnmpV3Codes codes;
    RowColumns r = managerColumns();
    for (const TableRow& row : file.rootRows()) {
        r.read(row);
        if (r.has(ManagerColumn::Enable) && !equalsUpperAscii(trimmed(r.value(ManagerColumn::Enable)), "Y"))
            continue;
        if (count == kSnmpManagerEntries)
            break; // the table is full: further rows are not sent to the gateway
        t[count++] = managerEntry(r, codes);
    }
    p.Manager_Row_Count = count;
}

// Writes every entry, 128 bytes each: three 32-bit words, three 16-byte texts, the position, four
// single bytes (the last a zero pad) and the 62-byte OID. Returns the offset after the last byte.
int32_t Write_SNMP_Manager(BankBuffer& bank, const SnmpManagerTable& t, int32_t offset)
{
    BankWriter w(bank, offset);
    for (const SnmpManagerEntry& e : t) {
        w.u32(e.Time).u32(e.IP_Address).u32(e.Flags);
        w.bytes(e.Community.data(), 16).bytes(e.Auth_Pass.data(), 16).bytes(e.Priv_Pass.data(), 16);
        w.u16(e.Position).u8(e.Conversion).u8(e.Mode).u8(e.Number_Bytes).u8(0).bytes(e.OID.data(), 62);
    }
    return w.offset();
}

// The order matters. The record is initialized before the keys fill it, and the objects are loaded
// before their counts are copied into it. The traps then set their counts and addresses before
// Write_Par_Gen_SNMP writes the record. The bank holds objects, record and trap tables, and its
// length ends after the last table.
void Build_Bin_SNMP_Agent(ImageState& st)
{
    const workspace::Workspace& w = workspace::ws();
    Init_Par_Gen_SNMP(st.field.snmp);
    startStandardBuild(st);
    Clear_SNMP_Traps(st.field.traps);
    Load_ParGen_SNMP_Agent(st);
    loadProjectObjects(st);
    Copy_Object_Counts_SNMP(st.field.snmp, st.Par_Gen);
    Load_SNMP_Traps(st.field.traps, st.field.snmp, w.Path_SNMP_Trap);

    // The length is reset so that the writers start from an empty bank.
    st.bank1.setLength(0);
    int32_t offset = Write_BACnet_Objects(st.bank1, st.objects, st.Desc_Chars_Limit_Flag, 0);
    offset = Write_Par_Gen_SNMP(st.bank1, st.field.snmp, offset);
    st.bank1.setLength(Write_SNMP_Traps(st.bank1, st.field.traps, offset));
}

void Build_Bin_SNMP_Manager(ImageState& st)
{
    const workspace::Workspace& w = workspace::ws();
    Init_Par_Gen_SNMP(st.field.snmp);
    startStandardBuild(st);
    Clear_SNMP_Manager(st.field.manager);
    Load_ParGen_SNMP_Manager(st);
    loadProjectObjects(st);
    Copy_Object_Counts_SNMP(st.field.snmp, st.Par_Gen);
    Load_SNMP_Manager(st.field.manager, st.field.snmp, w.Path_SNMP_Manager);
    // Set here because Load_ParGen_SNMP_Manager does not set it, unlike the agent loader.
    st.field.snmp.Object_Base_Address = kSnmpObjectBaseAddress;

    st.bank1.setLength(0);
    int32_t offset = Write_BACnet_Objects(st.bank1, st.objects, st.Desc_Chars_Limit_Flag, 0);
    offset = Write_Par_Gen_SNMP(st.bank1, st.field.snmp, offset);
    st.bank1.setLength(Write_SNMP_Manager(st.bank1, st.field.manager, offset));
}

} // namespace image
