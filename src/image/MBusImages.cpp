/*
 * Builds the M-Bus images into the banks of ImageState. Build_MBus_Bank lays out bank3 in this
 * order: the object area, the wireless section, the wireless meter table, the wireless parameter
 * record and the wired section. Build_MBus_BACnet then passes to the MS/TP build when the BACnet
 * type is nonzero. Otherwise it writes the BACnet/IP bank1 and bank2, and joins them into bank3
 * for type 20. Each build reads and measures the network before writing, throwing UserError when a
 * section or bank is too small. One MBusNetworkOnce carries the parsed file from the bank step to
 * the BACnet step, so the file is read once, and it can hand over the bank's model.
 */
#include "image/MBusImages.h"

#include "image/MBusObjects.h"
#include "image/ParGenKeys.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

namespace image {

namespace {

// The M-Bus bank.
constexpr int32_t kWirelessSection = 0x10800;   // 67,584
// The wireless section ends at 0x10800 + 0x7C00 = 0x18400, exactly where the meter table begins.
constexpr int32_t kWirelessSectionSize = 0x7C00; // 31,744
// The table spans 0x18400 to 0x18800, 1024 bytes; each record written below is 2+4+1+1+16+1+7 = 32
// bytes.
constexpr int32_t kMeterTable = 0x18400;        // 99,328
constexpr int32_t kBankRecord = 0x18800;        // 100,352
constexpr int32_t kWiredSection = 0x19000;      // 102,400
// The wired section may reach 0x19000 + 0xF800 = 0x28800.
constexpr int32_t kWiredSectionSize = 0xF800;   // 63,488
// Addresses in the bank count from the wireless section; the wired one lies this far behind it.
constexpr uint32_t kWiredOrigin = 0x8800;
// The wired header written below is u8 + u32 + u32 + u32 = 13 bytes.
constexpr int32_t kWiredHeader = 13;

// The BACnet/IP bank1 and the type-20 bank3.
constexpr int32_t kNetworkBlock = 2048;
// The network block's header is u8 + u32 + u32 = 9 bytes, so the node table starts at 2048 + 9.
constexpr int32_t kNetworkNodeTable = 2057;
// Offset of bank2 inside the joined bank3.
constexpr int32_t kJoinedBank2 = 0xF800; // 63,488

// The MS/TP bank1.
constexpr int32_t kMstpNodeTable = 12;
// The MS/TP block written at the end of Build_Bin_MBus_MSTP adds up to 66 bytes: 10 single and
// double bytes, a u32, 16 zeros, three u32, the 16-byte name and two u32.
constexpr int32_t kMstpBlockSize = 66;

// With the description limit set the object area holds 1024 entries, otherwise 2048.
int32_t objectEntries(uint8_t flag) { return flag ? 1024 : 2048; }

// A size equal to the capacity still fits; only a larger one throws.
void fitsBank(int64_t size, const BankBuffer& bank, const char* name)
{
    if (size > bank.capacity())
        throw platform::UserError(
            QStringLiteral("The M-Bus network needs %1 bytes in %2 of the image; it has room for %3.")
                .arg(size)
                .arg(QLatin1String(name))
                .arg(bank.capacity()));
}

// Device type 20 joins bank1 and bank2 in bank3, bank2 at a fixed offset.
void refuseOverlap(int64_t bank1Length)
{
    // A bank1 of exactly 63,488 bytes is allowed: bank2 then starts right after it.
    if (bank1Length > kJoinedBank2)
        throw platform::UserError(
            QStringLiteral("The M-Bus network needs %1 bytes in bank1; joined with the object area in bank3 it has "
                           "room for %2. Take nodes or variables out of the network.")
                .arg(bank1Length)
                .arg(kJoinedBank2));
}

// Only slots 0, 5, 6, 7 and 11 are written; the others keep their values, and N must exceed 11.
template <size_t N>
void storeCounts(std::array<uint32_t, N>& wide, const MBusObjectCounts& c)
{
    wide[0] = c.analogInput;
    wide[5] = c.dateTime;
    wide[6] = c.positiveInteger;
    wide[7] = c.string;
    wide[11] = c.command;
}

} // namespace

// The file is parsed on the first call only; later calls return the same cached object.
const MBusNetworkFile& MBusNetworkOnce::file()
{
    if (!file_)
        file_ = std::make_unique<MBusNetworkFile>(workspace::ws().Path_M_Bus);
    return *file_;
}

// Any status other than Loaded gives 0, which selects BACnet/IP in Build_MBus_BACnet.
int32_t Read_BACnet_Type()
{
    ParGenKeys keys;
    if (readProjectParGen(keys) != ParGenKeys::Status::Loaded)
        return 0;
    return keys.keyInt(QStringLiteral("BACnet_Type"), 0);
}

// The bank step runs first because it may set network.wiredBankModel, which the BACnet step then
// takes over.
void Build_Bin_MBus(ImageState& st)
{
    MBusNetworkOnce network;
    Build_MBus_Bank(st, network);
    Build_MBus_BACnet(st, network);
}

// The fixed values are set before the file is opened, so they stay even when false is returned.
bool Load_ParGen_MBus(ImageState& st)
{
    ParGenStd& p = st.Par_Gen;
    p.Modbus_TCP_Port = 10001;
    p.Modbus_TCP_Port_2 = 10001;
    p.Option_Word = 0x20;
    p.Protocol_Code = 0x20;
    ParGenKeys keys;
    if (!openParGen(keys))
        return false;
    readBacnetAddress(keys, p);
    static const uint32_t kMeterBaud[8] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
    const int32_t baud = keys.keyInt(QStringLiteral("Meter_Baud"), 0);
    // The key is an index into the baud table, for example 5 gives 9600; a value outside 0..7
    // falls back to 2400.
    p.Port2_Baud_Rate = baud >= 0 && baud < 8 ? kMeterBaud[baud] : 2400;
    const int32_t parity = keys.keyInt(QStringLiteral("Meter_Par"), 2);
    // A key of 0 gives parity code 0, 1 gives 3, and any other value (2 when the key is missing)
    // gives 2.
    p.Port2_Parity = static_cast<uint16_t>(parity == 0 ? 0 : parity == 1 ? 3 : 2);
    // The name field holds 16 bytes; the protocol code follows it.
    readBacnetIpKeys(keys, p, false);
    st.Desc_Chars_Limit_Flag = keys.keyFlag(QStringLiteral("BACnet_Desc_Chars_Limit")) ? 1 : 0;
    return true;
}

// This overload's own MBusNetworkOnce has no bank model, so the file is always read here.
void Build_MBus_BACnet(ImageState& st)
{
    MBusNetworkOnce network;
    Build_MBus_BACnet(st, network);
}

void Build_MBus_BACnet(ImageState& st, MBusNetworkOnce& network)
{
    const int32_t type = workspace::ws().Converter_Type;
    st.mbusBacnetType = Read_BACnet_Type();
    // A nonzero BACnet type goes to the MS/TP build, skipping Init_Par_Gen and Load_ParGen_MBus.
    if (st.mbusBacnetType != 0) {
        Clear_BACnet_Objects(st.objects);
        Build_Bin_MBus_MSTP(st, network);
        return;
    }
    Init_Par_Gen(st.Par_Gen, type);
    Clear_BACnet_Objects(st.objects);
    const bool hasParGen = Load_ParGen_MBus(st);

    // Load_MBus_Network: everything is read and measured before the first byte is written.
    if (network.wiredBankModel == &st.mbus)
        setDataAddresses(st.mbus, NetworkReading::BacnetIp);
    else
        readMBusModel(network.file(), NetworkReading::BacnetIp, true, st.mbus);
    // Cleared so a later build on the same MBusNetworkOnce cannot take over a model that has since
    // changed.
    network.wiredBankModel = nullptr;
    std::optional<MeterParams> meter;
    if (hasParGen) {
        ParGenKeys keys;
        openParGen(keys);
        meter = readMeterParams(keys);
    }
    std::vector<TMBus_Nodo>& nodes = st.mbus.wired;
    const int64_t end = kNetworkNodeTable + nodeTablesSize(nodes);
    // The meter parameters written by writeMeterParams take 6 bytes: u8, u8, u16, u8, u8.
    const int64_t bank1Length = end + (meter ? 6 : 0);
    fitsBank(bank1Length, st.bank1, "bank1");
    // Checked before anything is written, so a refused build leaves no half-written bank1.
    if (type == 20)
        refuseOverlap(bank1Length);
    MBusObjectRules rules;
    rules.descCharsLimitFlag = st.Desc_Chars_Limit_Flag;
    rules.poolBase = fullAreaPoolBase(st.Desc_Chars_Limit_Flag);
    const MBusObjectCounts counts =
        Make_MBus_Objects(st.objects, st.mbus, rules, objectEntries(st.Desc_Chars_Limit_Flag));
    storeCounts(st.Par_Gen.Object_Count, counts);

    // Addresses must be assigned before writeNodeTables, since the records carry each node's Add
    // and each unit text's address.
    assignRecordAddresses(nodes, kNetworkNodeTable);
    BankWriter w(st.bank1, kNetworkBlock);
    // The header gives the node table's address and the end of the tables, where the meter
    // parameters start.
    w.u8(0x20).u32(kNetworkNodeTable).u32(static_cast<uint32_t>(end));
    writeNodeTables(w, nodes, st.mbus.wiredAdd);
    if (meter)
        writeMeterParams(w, *meter, nodes.size());
    st.bank1.setLength(w.offset());
    Write_Par_Gen(st.bank1, st.Par_Gen, 0);
    // bank2's length is the end offset returned by Write_MBus_Objects.
    st.bank2.setLength(Write_MBus_Objects(st.bank2, st.objects, st.Desc_Chars_Limit_Flag, 0));
    if (type == 20)
        Join_Bank3_Type20(st);
}

void Join_Bank3_Type20(ImageState& st)
{
    const int32_t l1 = st.bank1.length();
    // Checked again because this function can be called on its own.
    refuseOverlap(l1);
    BankWriter w(st.bank3, 0);
    // For example, a bank1 of 3,000 bytes is followed by 60,488 zeros, so bank2 starts at 63,488.
    w.bytes(st.bank1.data(), l1).zeros(kJoinedBank2 - l1).bytes(st.bank2.data(), st.bank2.length());
    st.bank3.setLength(w.offset());
}

void Build_MBus_Bank(ImageState& st)
{
    MBusNetworkOnce network;
    Build_MBus_Bank(st, network);
}

void Build_MBus_Bank(ImageState& st, MBusNetworkOnce& network)
{
    const int32_t type = workspace::ws().Converter_Type;
    Init_Par_Gen_wMBus(st.wMBus);
    Clear_BACnet_Objects(st.objects);
    Load_ParGen_wMBus(st.wMBus, st.Par_Gen, st.Desc_Chars_Limit_Flag, type);

    // Load_MBus_Network_Bank: read and measure everything first.
    ParGenKeys keys;
    const bool hasParGen = openParGen(keys);
    // Type 21 reads wired nodes only when Sel_Dev_MBus_Present is 1; every other type always reads
    // them.
    const bool wiredAllowed = type != 21 || (hasParGen && keys.keyInt(QStringLiteral("Sel_Dev_MBus_Present"), 0) == 1);
    network.wiredBankModel = nullptr;
    readMBusModel(network.file(), NetworkReading::Bank, wiredAllowed, st.mbus);
    MBusNetworkModel& m = st.mbus;
    if (m.meters.size() > static_cast<size_t>(kWMBusMeterEntries))
        throw platform::UserError(
            QStringLiteral("The M-Bus network has %1 wireless meters; the wireless meter table of the image has room "
                           "for %2.")
                .arg(m.meters.size())
                .arg(kWMBusMeterEntries));
    // Meter parameters come only from an existing ParGen.xml; readMeterParams throws when a
    // required key is missing or not a number.
    const std::optional<MeterParams> meter = hasParGen ? std::optional<MeterParams>(readMeterParams(keys)) : std::nullopt;
    const int64_t wirelessSize = nodeTablesSize(m.wireless);
    if (wirelessSize > kWirelessSectionSize)
        throw platform::UserError(QStringLiteral("Error!!! Too many varaibles selected for wM-Bus"));
    const int64_t wiredEnd = kWiredHeader + nodeTablesSize(m.wired);
    // The wired size counts the 13-byte header and, with meter parameters, 6 more bytes.
    const int64_t wiredSize = wiredEnd + (meter ? 6 : 0);
    if (wiredSize > kWiredSectionSize)
        throw platform::UserError(QStringLiteral("Error!!! Too many varaibles selected for M-Bus"));

    // Make_MBus_Objects_Bank
    MBusObjectRules rules;
    rules.bank = true;
    rules.descCharsLimitFlag = st.Desc_Chars_Limit_Flag;
    rules.poolBase = bankAreaPoolBase(st.Desc_Chars_Limit_Flag);
    rules.deviceInstance = st.wMBus.Command_Device_Instance;
    const MBusObjectCounts counts =
        Make_MBus_Objects(st.objects, m, rules, objectEntries(st.Desc_Chars_Limit_Flag));
    storeCounts(st.wMBus.Object_Count, counts);
    st.wMBus.wMBus_Meter_Count = static_cast<uint8_t>(m.meters.size());

    // Wired addresses count from the wireless section, so the first wired record is at 0x8800 +
    // 13.
    assignRecordAddresses(m.wired, kWiredOrigin + kWiredHeader);
    assignRecordAddresses(m.wireless, 0);

    // The object area, filled up to the wireless section when it holds 1024 entries.
    BankBuffer& bank = st.bank3;
    // The writer starts where the object area ends and pads with zeros up to the wireless section.
    BankWriter w(bank, Write_MBus_Objects(bank, st.objects, st.Desc_Chars_Limit_Flag, 0));
    w.zeros(kWirelessSection - w.offset());

    writeNodeTables(w, m.wireless, m.wirelessAdd);
    // Pads the rest of the wireless section so the meter table starts at 0x18400.
    w.zeros(kMeterTable - w.offset());
    for (int i = 0; i < kWMBusMeterEntries; ++i) {
        // Table slots beyond the network's meters are written as a default WMBusMeter.
        const WMBusMeter e = i < static_cast<int>(m.meters.size()) ? m.meters[static_cast<size_t>(i)] : WMBusMeter{};
        w.u16(e.ManID).u32(e.Add).u8(e.Ver).u8(e.DevType).bytes(e.Key.data(), 16).u8(e.En_Key).zeros(7);
    }
    // The wired header is written at the offset Write_Par_Gen_wMBus returns.
    const int32_t wired = Write_Par_Gen_wMBus(bank, st.wMBus, kBankRecord);
    BankWriter s(bank, wired);
    // Header: the node table's start and the tables' end, both in wireless-relative addresses,
    // then a zero u32.
    s.u8(0x20).u32(kWiredOrigin + kWiredHeader).u32(kWiredOrigin + static_cast<uint32_t>(wiredEnd)).u32(0);
    writeNodeTables(s, m.wired, m.wiredAdd);
    if (meter)
        writeMeterParams(s, *meter, m.wired.size());
    bank.setLength(s.offset());
    // Handed over only when the model has no wireless nodes.
    if (wiredAllowed && m.wireless.empty())
        network.wiredBankModel = &m;
}

void Build_Bin_MBus_MSTP(ImageState& st)
{
    MBusNetworkOnce network;
    Build_Bin_MBus_MSTP(st, network);
}

void Build_Bin_MBus_MSTP(ImageState& st, MBusNetworkOnce& network)
{
    readMBusModel(network.file(), NetworkReading::Mstp, true, st.mbus);
    std::vector<TMBus_Nodo>& nodes = st.mbus.wired;
    ParGenKeys keys;
    const bool hasParGen = openParGen(keys);
    // Without ParGen.xml the description-limit flag keeps the value it already had.
    if (hasParGen)
        st.Desc_Chars_Limit_Flag = keys.keyFlag(QStringLiteral("BACnet_Desc_Chars_Limit")) ? 1 : 0;
    // Read only when the general parameters exist; the block below is written only then.
    const MeterParams meter = hasParGen ? readMeterParams(keys) : MeterParams{};

    const int64_t tablesEnd = kMstpNodeTable + nodeTablesSize(nodes);
    // Rounds up to a multiple of 4, for example 1001 becomes 1004.
    const int64_t a = (tablesEnd + 3) / 4 * 4;
    // The name addresses of the compact area count at most 1024 objects with the description
    // limit; more would give every name a wrong address.
    const uint32_t n = Count_MBus_Objects(st.mbus, false, 0);
    if (st.Desc_Chars_Limit_Flag && n > 1024)
        throw platform::UserError(
            QStringLiteral("The M-Bus network makes %1 BACnet objects; the BACnet object table of the image has room "
                           "for 1024.")
                .arg(n));
    // The pool's end: 16 bytes for each object entry after the aligned start, plus the mnemonic
    // pool.
    const int64_t p = a + 16 * int64_t(n) + kMnemonicPoolSize;
    // The 66-byte block is counted only when ParGen.xml exists, since only then is it written.
    fitsBank(p + (hasParGen ? kMstpBlockSize : 0), st.bank1, "bank1");

    // The command objects are made as in every M-Bus image and their names fill the pool, but
    // the compact area holds the entries of the network's objects only.
    MBusObjectRules rules;
    rules.descCharsLimitFlag = st.Desc_Chars_Limit_Flag;
    rules.poolBase = compactAreaPoolBase(static_cast<int32_t>(a), n);
    const MBusObjectCounts counts = Make_MBus_Objects(st.objects, st.mbus, rules, kObjectEntryCapacity);

    assignRecordAddresses(nodes, kMstpNodeTable);
    BankBuffer& bank = st.bank1;
    BankWriter w(bank, 0);
    w.u32(kMstpNodeTable).u32(static_cast<uint32_t>(a)).u32(static_cast<uint32_t>(p));
    writeNodeTables(w, nodes, st.mbus.wiredAdd);
    // Pads from the end of the tables to the aligned start of the compact area.
    w.zeros(static_cast<int32_t>(a) - w.offset());
    // The compact area is written at a, and the writer continues from the end it returns.
    BankWriter b(bank, Write_MBus_Objects_Compact(bank, st.objects, static_cast<int>(counts.variables()),
                                                  static_cast<int32_t>(a)));
    if (hasParGen) {
        const int32_t bacnetType = keys.keyInt(QStringLiteral("BACnet_Type"), 0);
        // A BACnet type of 2 is written as 1; any other value is written as 0.
        b.u8(bacnetType == 2 ? 1 : 0);
        b.u8(static_cast<uint32_t>(keys.keyInt(QStringLiteral("BACnet_Ser_Baudrate"), 3)));
        b.u8(static_cast<uint32_t>(keys.keyInt(QStringLiteral("BACnet_Ser_Parity"), 0)));
        b.u8(static_cast<uint32_t>(keys.keyInt(QStringLiteral("BACnet_Ser_ID"), 0)));
        b.u8(meter.baud).u8(meter.parity).u16(meter.delay).u8(static_cast<uint32_t>(nodes.size()));
        b.u8(meter.nsErrorCode).u32(counts.analogInput).zeros(16);
        b.u32(counts.dateTime).u32(counts.positiveInteger).u32(counts.string);
        // A name longer than the field is left out rather than cut.
        const QString name = keys.keyTextOr(QStringLiteral("BACnet_Ser_NAME_STA"), QStringLiteral("devicename1"));
        std::array<uint8_t, 16> field{};
        // A name of more than 16 characters leaves the field all zeros.
        if (name.size() <= 16)
            copyTextField(field.data(), 16, name);
        b.bytes(field.data(), 16);
        b.u32(static_cast<uint32_t>(keys.keyInt(QStringLiteral("BACnet_Ser_ID"), 1)));
        b.u32(counts.variables());
    }
    // The length ends after the block, or after the compact area when there is no ParGen.xml.
    bank.setLength(b.offset());
}

} // namespace image
