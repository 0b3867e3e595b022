/*
 * Reads the Modbus_Read and Modbus_Write sections of an access table file into the fixed Modbus
 * access table, with read rows first and write rows after them, and writes that table into bank1
 * between the BACnet objects and the general parameters. The RTU and TCP masters share one loader,
 * loadModbusAccess, which differs per master in three ways. Only TCP rows carry the slave's IP
 * address and port. Only RTU knows all 15 operations. Only RTU honours Force_F16. The number of
 * loaded records goes to ParGenStd::Modbus_Access_Count, which Write_Par_Gen writes after the
 * table.
 */
#include "image/ModbusAccess.h"

#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace image {

namespace {

// Views, so that a lookup per row measures none of them again.
constexpr std::string_view kOperations[] = {"NONE",   ": 10",   ": 100",  ": 1000",  ": 10000",
                                   "X 10",   "X 100",  "X 1000", "X 10000", ": 256",
                                   "X 256",  ": 0.08", "X 0.08", ": 0.008", "X 0.008"};

// The columns of the access table that reach the image.
struct AccessColumn {
    // Each value is the index of its column in accessColumns(), so the two lists must keep the
    // same order: IpAddress 0 is "IP_Address", ForceF16 16 is "Force_F16".
    enum : int {
        IpAddress, Port, SlaveId, Type, NPoint, Address, PollTime, MaxError, Position, Bit,
        FloatConv, Endian, Operation, Signed, SwapW, OnChange, ForceF16,
    };
};

RowColumns accessColumns()
{
    return RowColumns({"IP_Address", "Port", "Slave_ID", "Type", "NPoint", "Address", "PollTime", "MaxError",
                       "Position", "Bit", "Float_Conv", "Endian", "Operation", "Signed", "Swap_W", "OnChange",
                       "Force_F16"});
}

// The slave's address: four whole numbers 0..255 between the first three dots. Anything else
// stops the build: a wrong address would send the gateway's requests to another device.
uint32_t slaveAddress(const RowColumns& r)
{
    const std::string_view text = r.requiredRaw(AccessColumn::IpAddress);
    auto bad = [&] {
        return platform::UserError(r.errorText(
            AccessColumn::IpAddress, QStringLiteral("must be an IPv4 address, not \"%1\".")
                      .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))));
    };
    std::string_view rest = text;
    uint8_t parts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        std::string_view part = rest;
        if (i < 3) {
            const size_t dot = rest.find('.');
            if (dot == std::string_view::npos)
                throw bad();
            part = rest.substr(0, dot);
            rest = rest.substr(dot + 1);
        }
        // Spaces and control bytes are trimmed from both ends of each part before conversion, so "
        // 192 .168.0.1" still reads as 192, 168, 0, 1.
        while (!part.empty() && static_cast<unsigned char>(part.front()) <= ' ')
            part.remove_prefix(1);
        while (!part.empty() && static_cast<unsigned char>(part.back()) <= ' ')
            part.remove_suffix(1);
        const std::optional<int32_t> v = platform::toInt(part);
        if (!v || *v < 0 || *v > 255)
            throw bad();
        parts[i] = static_cast<uint8_t>(*v);
    }
    return ipNumber(parts[0], parts[1], parts[2], parts[3]);
}

// The function code of a read row; any other type text gives 0, which the byte count below treats
// like registers.
uint8_t readFunctionCode(std::string_view type)
{
    if (equalsUpperAscii(type, "COIL STATUS"))
        return 1;
    if (equalsUpperAscii(type, "INPUT STATUS"))
        return 2;
    if (equalsUpperAscii(type, "HOLDING REGISTER"))
        return 3;
    if (equalsUpperAscii(type, "INPUT REGISTER"))
        return 4;
    return 0;
}

// One point takes the single-write code (5 coil, 6 register) and more points take the
// multiple-write code (15, 16); input types have no write code and give 0.
uint8_t writeFunctionCode(std::string_view type, uint16_t nPoint)
{
    if (equalsUpperAscii(type, "COIL STATUS"))
        return nPoint == 1 ? 5 : 15;
    if (equalsUpperAscii(type, "HOLDING REGISTER"))
        return nPoint == 1 ? 6 : 16;
    return 0;
}

void readAddressAndPort(ModbusAccessRecord& rec, const RowColumns& r, ModbusMaster master)
{
    // RTU rows never read the IP_Address column, so only TCP rows can fail on a bad address; a TCP
    // row without a port gets 502 from intOr.
    if (master == ModbusMaster::Tcp) {
        rec.IP_Address = slaveAddress(r);
        rec.Port = static_cast<uint16_t>(r.intOr(AccessColumn::Port, 502));
    } else {
        rec.IP_Address = 0;
        rec.Port = 0;
    }
}

// Float conversion, signed values and word swap, the same for read and write rows.
void readConversion(ModbusAccessRecord& rec, const RowColumns& r, ModbusMaster master)
{
    rec.Conversion_Flags = 0;
    // Bit 2 marks float conversion and bit 1 little-endian, which is set only with it; Operation
    // is read only here, otherwise it keeps the value the record already had.
    if (r.yes(AccessColumn::FloatConv)) {
        rec.Conversion_Flags |= 2;
        if (r.is(AccessColumn::Endian, "LITTLE"))
            rec.Conversion_Flags |= 1;
        rec.Operation = modbusOperationCode(r.value(AccessColumn::Operation), master);
    }
    if (r.yes(AccessColumn::Signed))
        rec.Conversion_Flags |= 4;
    // Swap sets bit 8 of Access_Flags with OR, so in writeRow it must run after the on-change bit
    // is assigned, or the assignment would erase it.
    if (r.yes(AccessColumn::SwapW))
        rec.Access_Flags |= 8;
}

// The attributes are read in the gateway loader's order, so that a row with several bad values
// reports the same one first: the point count before the address.
ModbusAccessRecord readRow(const RowColumns& r, ModbusMaster master)
{
    ModbusAccessRecord rec;
    readAddressAndPort(rec, r, master);
    // The casts keep only the low bits of each number, as the record's field widths allow.
    rec.Slave_ID = static_cast<uint8_t>(r.requiredInt(AccessColumn::SlaveId));
    rec.Function_Code = readFunctionCode(r.value(AccessColumn::Type));
    rec.NPoint = static_cast<uint16_t>(r.requiredInt(AccessColumn::NPoint));
    // Coils and inputs pack eight points per byte and registers take two bytes each: 10 coils give
    // (10+7)/8 = 2 bytes, and 10 registers give 20.
    if (rec.Function_Code == 1 || rec.Function_Code == 2)
        rec.Byte_Count = static_cast<uint8_t>((rec.NPoint + 7) / 8);
    else
        rec.Byte_Count = static_cast<uint8_t>((rec.NPoint & 0xFF) * 2);
    rec.Address = static_cast<uint16_t>(r.requiredInt(AccessColumn::Address));
    rec.PollTime = static_cast<uint32_t>(r.requiredInt64(AccessColumn::PollTime));
    rec.MaxError = static_cast<uint32_t>(r.requiredInt64(AccessColumn::MaxError));
    rec.Position = static_cast<uint16_t>(r.requiredInt(AccessColumn::Position));
    rec.Bit = static_cast<uint16_t>(r.requiredInt(AccessColumn::Bit));
    readConversion(rec, r, master);
    return rec;
}

ModbusAccessRecord writeRow(const RowColumns& r, ModbusMaster master)
{
    ModbusAccessRecord rec;
    readAddressAndPort(rec, r, master);
    rec.Slave_ID = static_cast<uint8_t>(r.requiredInt(AccessColumn::SlaveId));
    // A write row reads NPoint before Type because writeFunctionCode chooses between single and
    // multiple writes by the point count.
    rec.NPoint = static_cast<uint16_t>(r.requiredInt(AccessColumn::NPoint));
    rec.Function_Code = writeFunctionCode(r.value(AccessColumn::Type), rec.NPoint);
    rec.Address = static_cast<uint16_t>(r.requiredInt(AccessColumn::Address));
    rec.PollTime = static_cast<uint32_t>(r.requiredInt64(AccessColumn::PollTime));
    rec.Access_Flags = r.yes(AccessColumn::OnChange) ? 1 : 0;
    rec.MaxError = static_cast<uint32_t>(r.requiredInt64(AccessColumn::MaxError));
    rec.Position = static_cast<uint16_t>(r.requiredInt(AccessColumn::Position));
    rec.Bit = static_cast<uint16_t>(r.requiredInt(AccessColumn::Bit));
    readConversion(rec, r, master);
    // Only on RTU masters does Force_F16 turn single writes into multiple writes (5 into 15, 6
    // into 16); a TCP row keeps the code the point count gave.
    if (master == ModbusMaster::Rtu && r.yes(AccessColumn::ForceF16)) {
        if (rec.Function_Code == 5)
            rec.Function_Code = 15;
        else if (rec.Function_Code == 6)
            rec.Function_Code = 16;
    }
    return rec;
}

} // namespace

uint8_t modbusOperationCode(std::string_view operation, ModbusMaster master)
{
    // The code is the index in kOperations: RTU accepts all 15 texts and TCP only the first 9
    // (NONE to "X 10000"). For example ": 256" gives 9 on RTU and 0 (NONE) on TCP, as any unknown
    // text does.
    const int known = master == ModbusMaster::Rtu ? 15 : 9;
    for (int code = 0; code < known; ++code)
        if (equalsUpperAscii(operation, kOperations[code]))
            return static_cast<uint8_t>(code);
    return 0;
}

uint8_t modbusOperationCode(const QString& operation, ModbusMaster master)
{
    const QByteArray utf8 = operation.toUtf8();
    return modbusOperationCode(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), master);
}

void Clear_Modbus_Access(ModbusAccessTable& t) { t.fill(ModbusAccessRecord{}); }

void loadModbusAccess(ModbusAccessTable& t, ParGenStd& p, const QString& path, ModbusMaster master)
{
    // The count is zeroed first, so a missing file returns with count 0 and leaves the table's
    // records untouched.
    p.Modbus_Access_Count = 0;
    if (!platform::entryExists(path))
        return;
    const TableFile file(path);
    const std::vector<TableRow> readRows = file.section("Modbus_Read");
    const std::vector<TableRow> writeRows = file.section("Modbus_Write");
    const size_t total = readRows.size() + writeRows.size();
    // The size check comes before any row is read, so an oversized file fails as a whole with the
    // counts in the message.
    if (total > static_cast<size_t>(kModbusAccessRecords))
        throw platform::UserError(
            QStringLiteral("The file %1 holds %2 Modbus requests; the Modbus access table of the image has room "
                           "for %3.")
                .arg(file.fileName())
                .arg(total)
                .arg(kModbusAccessRecords));

    // The records are read aside: a bad row leaves the table as it was.
    std::vector<ModbusAccessRecord> filled;
    filled.reserve(total);
    // One column map serves every row; read(r) refills it from each row before that row is
    // converted.
    RowColumns cols = accessColumns();
    for (const TableRow& r : readRows) {
        cols.read(r);
        filled.push_back(readRow(cols, master));
    }
    for (const TableRow& r : writeRows) {
        cols.read(r);
        filled.push_back(writeRow(cols, master));
    }
    std::copy(filled.begin(), filled.end(), t.begin());
    // Records after the loaded ones are reset, so none from an earlier, longer load stays behind;
    // the check above guarantees total fits in the table.
    std::fill(t.begin() + static_cast<std::ptrdiff_t>(total), t.end(), ModbusAccessRecord{});
    p.Modbus_Access_Count = static_cast<uint32_t>(total);
}

void Load_Modbus_Access(ModbusAccessTable& t, ParGenStd& p, const QString& path)
{
    loadModbusAccess(t, p, path, ModbusMaster::Rtu);
}

void Load_Modbus_TCP_Access(ModbusAccessTable& t, ParGenStd& p, const QString& path)
{
    loadModbusAccess(t, p, path, ModbusMaster::Tcp);
}

int32_t Write_Modbus_Access(BankBuffer& bank, const ModbusAccessTable& t, int32_t offset)
{
    BankWriter w(bank, offset);
    // Every record of the table is written, loaded or not; multi-byte fields are little-endian and
    // bytes 20 to 23 are always zero.
    writeRecords<kModbusAccessRecordSize>(w, t.size(), [&](size_t i, uint8_t* p) {
        const ModbusAccessRecord& r = t[i];
        putLE16(p, r.Position);
        putLE16(p + 2, r.Bit);
        putLE32(p + 4, r.PollTime);
        p[8] = r.Slave_ID;
        p[9] = r.Function_Code;
        putLE16(p + 10, r.Address);
        putLE16(p + 12, r.NPoint);
        putLE16(p + 14, r.Port);
        putLE32(p + 16, r.IP_Address);
        putLE32(p + 20, 0);
        putLE32(p + 24, r.MaxError);
        p[28] = r.Operation;
        p[29] = r.Conversion_Flags;
        p[30] = r.Byte_Count;
        p[31] = r.Access_Flags;
    });
    // The offset after the last record, where the next block of the bank starts.
    return w.offset();
}

void Write_Bank_Modbus(BankBuffer& bank1, const BacnetObjectTable& objects, uint8_t descCharsLimitFlag,
                       const ModbusAccessTable& access, const ParGenStd& p)
{
    // The bank is emptied, then filled as BACnet objects, access table, general parameters, each
    // starting where the previous ended; its final length is exactly the end of the last block.
    bank1.setLength(0);
    int32_t offset = Write_BACnet_Objects(bank1, objects, descCharsLimitFlag, 0);
    offset = Write_Modbus_Access(bank1, access, offset);
    offset = Write_Par_Gen(bank1, p, offset);
    bank1.setLength(offset);
}

} // namespace image
