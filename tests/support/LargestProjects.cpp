/*
 * Builds, in the workspace's project folder, the fullest project that each device type in
 * imageTypes can hold. writeLargestProject takes the converter type from the workspace and sets
 * its file paths. It writes the parameter file with every key, then the tables for that type: an
 * M-Bus network, master templates with a device list, or an object table with the protocol's own
 * table. Each file goes through a Writer, which writes it at once and records its path, so the
 * returned list follows the order of writing. Any failed write ends the process instead of leaving
 * a partial project behind.
 */
#include "support/LargestProjects.h"

#include "mbus/DeviceList.h"
#include "mbus/MBusNetwork.h"
#include "mbus/Template.h"
#include "support/TableFiles.h"
#include "workspace/Folders.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <utility>

namespace testing_support::largest {

namespace {

namespace tf = testing_support::tables;
using Keys = std::vector<std::pair<QString, QString>>;

// Truncates or creates the file and writes it in one call. A short write counts as a failure just
// like a failed open, because the byte count must equal the size, and both cases abort.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// Records each path in the order added, beside writing it. A path added twice is written twice and
// listed twice.
class Writer {
public:
    void add(const QString& path, const QByteArray& bytes)
    {
        put(path, bytes);
        files << path;
    }
    QStringList files;
};

// Appends thirteen keys under the prefix: IP1..IP4, SM1..SM4, GAT1..GAT4 and EN_GAT. With prefix
// "BACnet_" and host 5, BACnet_IP4 is "5", BACnet_SM1 is "255" and BACnet_GAT4 is "1". Only the
// fourth address byte differs between blocks.
void addressBlock(Keys& k, const QString& prefix, int host)
{
    const int ip[4] = {192, 168, 1, host};
    const int sm[4] = {255, 255, 255, 0};
    const int gat[4] = {192, 168, 1, 1};
    for (int i = 0; i < 4; ++i)
        k.push_back({prefix + QStringLiteral("IP%1").arg(i + 1), QString::number(ip[i])});
    for (int i = 0; i < 4; ++i)
        k.push_back({prefix + QStringLiteral("SM%1").arg(i + 1), QString::number(sm[i])});
    for (int i = 0; i < 4; ++i)
        k.push_back({prefix + QStringLiteral("GAT%1").arg(i + 1), QString::number(gat[i])});
    k.push_back({prefix + QStringLiteral("EN_GAT"), QStringLiteral("1")});
}

// Every key the image readers know, with values that the builds accept.
Keys everyKey()
{
    // The BACnet address block uses host 5, so its address differs from the gateway's last byte,
    // which is 1.
    Keys k{{"BACnet_Type", "0"}, {"BACnet_Desc_Chars_Limit", "0"}};
    addressBlock(k, QStringLiteral("BACnet_"), 5);
    const Keys more{
        {"BACnet_PORT", "47808"}, {"BACnet_NAME_STA", "gateway"}, {"BACnet_DEV_IDE", "1234"},
        {"BACnet_EN_BBMD", "1"}, {"BACnet_EN_FDR", "0"}, {"BACnet_Ser_Baudrate", "3"}, {"BACnet_Ser_Parity", "0"},
        {"BACnet_Ser_ID", "7"}, {"BACnet_Ser_Max_Master", "127"}, {"BACnet_Ser_Max_Info_Frames", "1"},
        {"BACnet_Ser_DEV_IDE", "4321"}, {"BACnet_Ser_Network", "1"}, {"BACnet_Ser_NAME_STA", "mstpgateway"},
        {"ModbusM_SERIAL", "1"}, {"ModbusM_BAUDRATE", "7"}, {"ModbusM_PARITY", "0"}, {"ModbusM_STOPBITS", "0"},
        {"ModbusM_TIMEOUT", "1000"}, {"ModbusM_CYCLIC", "100"}, {"ModbusM_Slaves_Present", "1"},
        {"ModbusM_Slaves_Present_Array_Position", "1000"}, {"ModbusTCPM_CYCLIC", "100"},
        {"ModbusTCPM_PORT", "502"}, {"ModbusTCPM_TIMEOUT", "1000"}, {"ModbusTCPS_PORT", "502"},
        {"MODBUS_SLAVE_BAUDRATE", "7"}, {"MODBUS_SLAVE_IDDEVICE", "1"}, {"MODBUS_SLAVE_PARITY", "0"},
        {"MODBUS_SLAVE_SERIAL", "1"}, {"CAN_BAUDRATE", "6"}, {"CANopen_IDDev", "5"}, {"CANopen_BAUDRATE", "5"},
        {"CANopen_Set_Operational", "1"}, {"CANopen_Network_Start", "1"}, {"CANopen_Delay", "3"},
        {"CANopen_SDO_TimeOut", "500"}, {"DNETS_BAUDRATE", "2"}, {"DNETS_ID_DEV", "3"}, {"DNETS_NB_IN", "64"},
        {"DNETS_NB_OUT", "64"}, {"EtherNetIP_NB_IN", "500"}, {"EtherNetIP_NB_OUT", "500"},
        {"PROFIBUS_SLAVE_ID_DEV", "3"}, {"PROFIBUS_SLAVE_NB_IN", "244"}, {"PROFIBUS_SLAVE_NB_OUT", "244"},
        {"PROFINET_NAME_STA", "profinetgateway"}, {"PROFINET_NB_IN", "1024"}, {"PROFINET_NB_OUT", "1024"},
        {"KNX_ID_DEV", "1.1.200"}, {"DMX_DMX", "1"}, {"DMX_Num_Channels", "512"}, {"SNMP_Contact", "operator"},
        {"SNMP_Location", "plant room"}, {"SNMP_Name_of_Station", "snmpgateway"}, {"SNMP_VERSION1", "1"},
        {"SNMP_VERSION2", "1"}, {"SNMP_VERSION3", "1"}, {"SNMP_VER3_USER", "operator"},
        {"SNMP_VER3_AUTHORITY", "authpass1"}, {"SNMP_VER3_AUTHORITY_MODE", "1"}, {"SNMP_VER3_PRIVACY", "privpass1"},
        {"SNMP_VER3_PRIVACY_MODE", "1"}, {"SNMP_VER3_SECURITY_LEVEL", "2"}, {"Meter_Baud", "3"}, {"Meter_Par", "2"},
        {"Meter_Req_Delay", "100"}, {"Meter_NS_Error_Code", "200"}, {"Sel_Dev_MBus_Present", "1"},
        {"Enable_Use_Fix_C_Field", "1"}, {"Use_Fix_C_Field_Value", "91"}, {"wMBus_Mode", "1"},
        {"wMBus_Radio_Channel", "3"}, {"Enable_Idle_Time", "1"}, {"Idle_Time", "200"}, {"Enable_Wait_Answer", "1"},
        {"Wait_Answer", "500"}, {"Number_Bytes", "2"}};
    // Appended after the BACnet block, so the key order is: type keys, BACnet addresses, the fixed
    // keys, then the six address blocks below.
    k.insert(k.end(), more.begin(), more.end());
    // The hosts count up from 10: Eth2_ gets 10, EtherNetIP_ 11, and so on to SNMP_Agent_ with 15.
    // The six blocks add 78 keys, and none repeats the host 5 or the gateway byte 1.
    int host = 10;
    for (const char* prefix : {"Eth2_", "EtherNetIP_", "PROFINET_", "Modbus_TCP_Master_", "Modbus_TCP_Slave_",
                               "SNMP_Agent_"})
        addressBlock(k, QLatin1String(prefix), host++);
    return k;
}

// Pads the number with zeros to four digits: 7 gives "Temperature_0007" and 2046 gives
// "Temperature_2046". That is twelve characters of prefix plus four digits, so every name for
// 0..9999 is 16 characters long.
QString mnemonic(int i) { return QStringLiteral("Temperature_%1").arg(i, 4, 10, QLatin1Char('0')); }

// 2047 objects: 1024 read, 1023 written, each name 16 characters (the pool holds them all).
QByteArray fullObjectTable()
{
    static const char* const kReadTypes[] = {"Analog Input", "Binary Input", "Multi State Input",
                                             "Positive Integer Value"};
    static const char* const kWriteTypes[] = {"Analog Out", "Binary Out", "Multi State Output", "Analog Value"};
    tf::Rows read, write;
    // Indexes 0..1023 go to the read rows and 1024..2046 to the write rows. Within each side the
    // type cycles by i % 4.
    for (int i = 0; i < 2047; ++i) {
        const bool isRead = i < 1024;
        const char* type = isRead ? kReadTypes[i % 4] : kWriteTypes[i % 4];
        // Index i % 4 == 1 picks the second entry of either list (Binary Input or Binary Out), and
        // only those rows get a bit number and length 1. For example, i = 1025 is a write row of
        // type "Binary Out" with bit 1025 % 8 = 1.
        const bool binary = i % 4 == 1;
        // Position (i * 2) % 1436 wraps, so i = 718 lands at 0 again. Units run 62..91, and every
        // fifth row swaps.
        tf::Attrs row = tf::objectRow({.type = QLatin1String(type), .unit = QString::number(62 + i % 30),
                                       .position = QString::number((i * 2) % 1436),
                                       .bit = binary ? QString::number(i % 8) : QStringLiteral("0"),
                                       .length = binary ? QStringLiteral("1") : QStringLiteral("4"),
                                       .swap = i % 5 == 0 ? QStringLiteral("Y") : QStringLiteral("N"),
                                       .mnemonic = mnemonic(i)});
        (isRead ? read : write).push_back(std::move(row));
    }
    return tf::objectTableXml(read, write);
}

QByteArray fullBdt()
{
    tf::Rows bdt;
    // Ten peers, the i-th at 10.0.i.1 with port 47808 + i, so peer 9 uses 47817.
    for (int i = 0; i < 10; ++i)
        bdt.push_back({{"Enable", "Y"}, {"IP_Address", QStringLiteral("10.0.%1.1").arg(i)},
                       {"SubNet_Mask", "255.255.255.0"}, {"Port", QString::number(47808 + i)},
                       {"Mnemonic", QStringLiteral("peer %1").arg(i)}});
    return tf::tableXml(QStringLiteral("BACnet_BDT"), {}, bdt);
}

// The Modbus master tables: 512 read and 512 write requests; the TCP master's with addresses.
QByteArray fullModbusAccess(bool tcp)
{
    static const char* const kTypes[] = {"Holding Register", "Input Register", "Coil Status", "Input Status"};
    static const char* const kOperations[] = {"None", ": 10", "x 10", ": 100", "x 100", ": 256"};
    tf::Rows read, write;
    // The first 512 requests are reads and the remaining 512 are writes.
    for (int i = 0; i < 1024; ++i) {
        const bool isRead = i < 512;
        tf::Attrs a;
        if (tcp)
            a.push_back({"IP_Address", QStringLiteral("192.168.%1.%2").arg(i / 200).arg(i % 200 + 10)});
        if (tcp)
            a.push_back({"Port", QString::number(502 + i % 3)});
        // Reads cycle through all four types. Writes use (i % 2) * 2, which gives index 0 or 2, so
        // even writes are Holding Register and odd ones Coil Status.
        const QString type = QLatin1String(isRead ? kTypes[i % 4] : kTypes[(i % 2) * 2]);
        // Slave IDs run 1..247, points per request 1..8, and poll times 100..590 in steps of 10.
        a.insert(a.end(), {{"Slave_ID", QString::number(1 + i % 247)},
                           {"Type", type},
                           {"Address", QString::number(100 + i)},
                           {"NPoint", QString::number(1 + i % 8)},
                           {"PollTime", QString::number(100 + 10 * (i % 50))}});
        // OnChange appears only on write rows, between PollTime and MaxError.
        if (!isRead)
            a.push_back({"OnChange", i % 2 ? "Y" : "N"});
        a.insert(a.end(), {{"MaxError", "3"},
                           {"Position", QString::number((i * 4) % 1400)},
                           {"Bit", "0"},
                           {"Float_Conv", i % 3 ? "Y" : "N"},
                           {"Endian", i % 2 ? "Little" : "Big"},
                           {"Operation", QLatin1String(kOperations[i % 6])},
                           {"Signed", i % 4 ? "N" : "Y"},
                           {"Swap_W", i % 5 ? "N" : "Y"}});
        // Force_F16 appears only on write rows of the serial table, never on the TCP one.
        if (!isRead && !tcp)
            a.push_back({"Force_F16", i % 7 ? "N" : "Y"});
        a.push_back({"Mnemonic", QStringLiteral("request %1").arg(i)});
        (isRead ? read : write).push_back(std::move(a));
    }
    // Both sections go under one table name, reads first.
    return tf::tableXml(QStringLiteral("BACnet_to_Modbus"),
                        {{QStringLiteral("Modbus_Read"), read}, {QStringLiteral("Modbus_Write"), write}});
}

// Writes 512 CAN frames. Each frame yields a receive row and a send row from the same data, plus
// an info row on each side with as many positions as the frame's dimension.
void canFiles(Writer& out, const workspace::Workspace& w)
{
    tf::Rows rec, send, recInfo, sendInfo;
    for (int i = 0; i < 512; ++i) {
        // Every third frame uses 29-bit identifiers. For i = 9 the COB-ID is 0x109 = 265, it is
        // extended, its dimension is 2, and its positions are 72 and 73.
        const bool extended = i % 3 == 0;
        tf::CanFrame f{.cobId = QString::number(0x100 + i),
                       .type = extended ? QStringLiteral("2.0B (29 bits)") : QStringLiteral("2.0A (11 bits)"),
                       .dimension = QString::number(1 + i % 8),
                       .timeOut = QString::number(500 + i),
                       .sendType = i % 2 ? QStringLiteral("On Timer") : QStringLiteral("On Data Change"),
                       .timerSend = QString::number(100 + i),
                       .mnemonic = QStringLiteral("frame %1").arg(i)};
        rec.push_back(tf::canReceiveFrame(f));
        send.push_back(tf::canSendFrame(f));
        std::vector<int> positions;
        // The loop bound 1 + i % 8 is the same value as the dimension, so each info row lists
        // exactly one position per data byte.
        for (int k = 0; k < 1 + i % 8; ++k)
            positions.push_back((i * 8 + k) % 1400);
        recInfo.push_back(tf::canInfoRow(positions));
        sendInfo.push_back(tf::canInfoRow(positions));
    }
    // Four files are written, in this order; their paths come from the workspace.
    out.add(w.Path_CAN_Rec_Frames, tf::canReceiveFramesXml(rec));
    out.add(w.Path_CAN_Send_Frames, tf::canSendFramesXml(send));
    out.add(w.Path_CAN_Rec_Info, tf::canReceiveInfoXml(recInfo));
    out.add(w.Path_CAN_Send_Info, tf::canSendInfoXml(sendInfo));
}

// Fills 512 SDO server entries, each used for both read and write. Only the first 256 become
// client rows and the first 128 become PDOs. Both PDO directions share each PDO row.
void canopenFiles(Writer& out, const workspace::Workspace& w)
{
    tf::Rows serverRead, serverWrite, clientRead, clientWrite, receive, transmit;
    for (int i = 0; i < 512; ++i) {
        // nByte is 1 << (i % 3), so it cycles 1, 2, 4. The four addresses are consecutive and wrap
        // at 1400: i = 1398 gives 1398, 1399, 0, 1.
        tf::SdoRow r{.deviceId = QString::number(2 + i % 100), .index = QString::number(0x2000 + i),
                     .subIndex = QString::number(i % 16), .nByte = QString::number(1 << (i % 3)),
                     .pollTime = QString::number(100 + i), .onChange = i % 2 ? "Y" : "N",
                     .addresses = {QString::number(i % 1400), QString::number((i + 1) % 1400),
                                   QString::number((i + 2) % 1400), QString::number((i + 3) % 1400)},
                     .mnemonic = QStringLiteral("entry %1").arg(i)};
        serverRead.push_back(tf::sdoServerRow(r));
        serverWrite.push_back(tf::sdoServerRow(r));
        if (i < 256) {
            clientRead.push_back(tf::sdoClientRow(r, false));
            clientWrite.push_back(tf::sdoClientRow(r, true));
        }
        if (i < 128) {
            QStringList eight;
            for (int k = 0; k < 8; ++k)
                eight << QString::number((i * 8 + k) % 1400);
            tf::PdoRow p{.cobId = QString::number(0x181 + i), .dimension = QString::number(1 + i % 8),
                         .addresses = eight, .timeOut = QString::number(1000 + i),
                         .sendTime = QString::number(100 + i), .onChange = i % 2 ? "Y" : "N",
                         .mnemonic = QStringLiteral("pdo %1").arg(i)};
            receive.push_back(tf::pdoReceiveRow(p));
            transmit.push_back(tf::pdoTransmitRow(p));
        }
    }
    out.add(w.Path_SDO_Server_CANopen, tf::sdoXml(serverRead, serverWrite));
    // The client file holds 256 read and 256 write rows, against 512 of each on the server.
    out.add(w.Path_SDO_Client_CANopen, tf::sdoXml(clientRead, clientWrite));
    out.add(w.Path_PDO_CANopen, tf::pdoXml(receive, transmit));
}

QByteArray fullKnx()
{
    static const char* const kFormats[] = {"None", "Float16 to Int * 10", "Float16 to Int", "Float16 to Int * 100"};
    tf::Rows rows;
    // Destination i/256 / i%8 / i%256: i = 300 gives "1/4/44". Sources run 1.1.1..1.1.250, and
    // each row is on change or on timer, never both.
    for (int i = 0; i < 512; ++i)
        rows.push_back(tf::knxRow({.source = QStringLiteral("1.1.%1").arg(1 + i % 250),
                                   .destination = QStringLiteral("%1/%2/%3").arg(i / 256).arg(i % 8).arg(i % 256),
                                   .format = QLatin1String(kFormats[i % 4]),
                                   .onChange = i % 2 ? "Y" : "N",
                                   .onTimer = i % 2 ? "N" : "Y",
                                   .pollTime = QString::number(1000 + i),
                                   .position = QString::number((i * 2) % 1400),
                                   .bitMode = "No",
                                   .length = "2",
                                   .mnemonic = QStringLiteral("knx point %1").arg(i)}));
    return tf::knxXml(rows);
}

QByteArray fullTraps()
{
    static const char* const kTypes[] = {"Int", "Bit", "Float"};
    tf::Rows read, write;
    // 256 traps, each written both as a read row and as a write row. Communities cycle over ten
    // names and types over Int, Bit and Float.
    for (int i = 0; i < 256; ++i) {
        tf::TrapRow r{.community = QStringLiteral("community%1").arg(i % 10),
                      .type = QLatin1String(kTypes[i % 3]),
                      .onChange = i % 2 ? "Y" : "N",
                      .onTimer = i % 2 ? "N" : "Y",
                      .time = QString::number(1000 + i),
                      .position = QString::number((i * 2) % 1400),
                      .bit = QString::number(i % 8),
                      .numBits = "8",
                      .description = QStringLiteral("trap %1").arg(i),
                      .ipAddress = QStringLiteral("192.168.3.%1").arg(1 + i % 250),
                      .mnemonic = QStringLiteral("trap %1").arg(i)};
        read.push_back(tf::trapReadRow(r));
        write.push_back(tf::trapWriteRow(r));
    }
    return tf::snmpTrapXml(read, write);
}

QByteArray fullDmx()
{
    tf::Rows rows;
    // Channel values repeat every 256 (i % 256), while labels run "channel 1".."channel 512".
    for (int i = 0; i < 512; ++i)
        rows.push_back(tf::dmxRow(QString::number(i % 256), QStringLiteral("channel %1").arg(i + 1)));
    return tf::dmxXml(rows);
}

QByteArray fullManager()
{
    tf::Rows rows;
    // 496 requests. The version expression always comes out as 1 + i % 3 (1, 2, 3), and positions
    // step by two up to 990. The address spreads over third bytes 0..2, so i = 495 gives
    // 192.168.2.96.
    for (int i = 0; i < 496; ++i)
        rows.push_back(tf::managerRow({.ipAddress = QStringLiteral("192.168.%1.%2").arg(i / 200).arg(i % 200 + 1),
                                       .version = i % 3 == 2 ? "3" : QString::number(1 + i % 3),
                                       .oid = QStringLiteral("1.3.6.1.4.1.9999.1.%1").arg(i),
                                       .position = QString::number(i * 2), .numberBytes = "2", .user = "operator",
                                       .authPass = "authpass1", .privPass = "privpass1",
                                       .securityLevel = "Auth Priv", .authMode = "SHA", .privMode = "AES",
                                       .mnemonic = QStringLiteral("request %1").arg(i)}));
    return tf::snmpManagerXml(rows);
}

// 250 meters of seven variables each, every node state published: 2000 objects with the four
// command objects. For device type 21 the last 32 meters are wireless.
QByteArray fullNetwork(int32_t type)
{
    // Builds the network in memory and hands it to mbus::networkXml with the device type.
    mbus::MBusNetwork net;
    for (int n = 0; n < 250; ++n) {
        mbus::TNodo node;
        node.Enable = true;
        node.Description = QStringLiteral("Meter_%1").arg(n, 3, 10, QLatin1Char('0'));
        // ID type, SNK and BCD settings alternate per meter. Primary IDs run 1..250 and secondary
        // IDs 12345000..12345249.
        node.Node_ID_Type = static_cast<uint8_t>(n % 2);
        node.Node_ID_Primary = 1 + n;
        node.Node_ID_Secondary = 12345000 + n;
        node.Send_SNK = static_cast<uint8_t>(n % 2);
        node.Reset_App = static_cast<uint8_t>((n / 2) % 2);
        node.Node_State = 1;
        node.Ident_Num = 0;
        node.BCDtoINT_IN = static_cast<uint8_t>(n % 2);
        node.Swap_Ident = n % 2;
        node.Var_List_Type = static_cast<uint8_t>(n % 5 == 0 ? 1 : 0);
        node.Cut_After = static_cast<uint8_t>(n % 10);
        node.NS_VarType = 0;
        // For every type except 21, all meters get MBus_Type 1; type 21 sets 0 for n = 218..249.
        node.MBus_Type = type == 21 && n >= 218 ? 0 : 1;
        // The wireless fields are filled on every meter of type 21, wired ones included. Key byte
        // k is (n + 17k) % 256.
        if (type == 21) {
            node.wMBus_ManID = QString::number(0x2C2D + n);
            node.wMBus_Add = QString::number(0x12345600 + n);
            node.wMBus_Ver = QString::number(n % 256);
            node.wMBus_DevType = QString::number(7);
            node.wMBus_En_Key = static_cast<uint8_t>(n % 2);
            for (int k = 0; k < 16; ++k)
                node.wMBus_Key[static_cast<size_t>(k)] = QString::number((n + k * 17) % 256);
        }
        for (int v = 0; v < 7; ++v) {
            mbus::TVariabile x;
            x.Enable = true;
            x.Description = QStringLiteral("M%1_Value_%2").arg(n, 3, 10, QLatin1Char('0')).arg(v);
            // The seven variables differ by data type. Only the last (v = 6) has dimension 7 and
            // length 8, and only v = 5 carries an ASCII VIF.
            static const int kTypes[7] = {0, 3, 8, 19, 20, 21, 24};
            x.Type_Of_Data = kTypes[v];
            x.Function_Field = v % 4;
            x.Dimension = v == 6 ? 7 : v % 6;
            x.Unita = v;
            x.Storage_Number = static_cast<uint32_t>(n % 4);
            x.Tariff = v % 3;
            x.VIFE = static_cast<uint8_t>(v == 3 ? 60 : 0);
            x.BCDtoINT = v % 2 == 1;
            x.VIF_ASCII = v == 5 ? QStringLiteral("kWh%1").arg(n % 10) : QString();
            x.Length = v == 6 ? 8 : 0;
            // Positions 1..7 follow the variable's index in the list.
            x.Position = static_cast<uint8_t>(1 + v);
            x.BACnet_EngUnit = static_cast<uint16_t>(62 + v);
            x.BACnet_DataType = static_cast<uint8_t>(v % 3);
            x.Post_Operation = static_cast<uint8_t>(v % 4);
            node.Var_List.push_back(std::move(x));
        }
        net.push_back(std::move(node));
    }
    return mbus::networkXml(net, type);
}

// One template variable of dimension 4. Post-operation and units derive from the position:
// position 9 gives post-operation 1 and units 71.
mbus::TStruct_BACnet templateVar(int frame, int position, int objectType, const QString& pattern,
                                 const QString& description, std::vector<uint8_t> writeFrame = {})
{
    mbus::TStruct_BACnet v;
    v.FrameNumber = frame;
    v.PositionInFrame = position;
    v.Dimension = 4;
    v.ObjectType = objectType;
    v.PostOperation = position % 4;
    // The length is read before the move on the next line, so it counts the frame's bytes rather
    // than the emptied argument.
    v.LengthWriteFrame = static_cast<int32_t>(writeFrame.size());
    v.WriteFrame = std::move(writeFrame);
    v.Units = 62 + position % 10;
    // Options is 3 exactly when a write frame is given.
    v.Options = v.WriteFrame.empty() ? 0 : 3;
    v.ObjectName = pattern;
    // The split fields stay at their defaults when mbus::Split_Object_Name returns no value.
    if (const auto splits = mbus::Split_Object_Name(pattern)) {
        v.ON_Split1 = (*splits)[0];
        v.ON_Split2 = (*splits)[1];
        v.ON_Split3 = (*splits)[2];
        v.ON_Split4 = (*splits)[3];
    }
    v.Description = description;
    return v;
}

// Five templates of two leading rows and twenty variables (every fifth with a write frame) and
// four request steps; 250 devices over them, every variable enabled.
void masterFiles(Writer& out, const workspace::Workspace& w)
{
    // Indexing with (k + t) % 10 shifts the object types per template, so each template lists the
    // ten types in a different order.
    static const int kObjectTypes[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 23};
    std::vector<mbus::TDevice_QV> devices;
    for (int t = 0; t < 5; ++t) {
        // The two leading rows sit in frame 0 at position 0, ahead of the twenty variables.
        std::vector<mbus::TStruct_BACnet> vars{templateVar(0, 0, 13, "NS_xx'yy'zzz'", "Node State"),
                                               templateVar(0, 0, 23, "IN_xx'yy'zzz'", "Identification Number")};
        for (int k = 0; k < 20; ++k) {
            std::vector<uint8_t> frame;
            // k = 4, 9, 14 and 19 get a six-byte write frame whose last byte is k.
            if (k % 5 == 4)
                frame = {0x68, 0x06, 0x06, 0x68, 0x53, static_cast<uint8_t>(k)};
            // Eight variables per frame: k 0..7 go to frame 1, 8..15 to frame 2 and 16..19 to
            // frame 3. Positions step by four (1, 5, …, 29), in line with VariablesForFrame below.
            vars.push_back(templateVar(1 + k / 8, 1 + (k % 8) * 4, kObjectTypes[(k + t) % 10],
                                       QStringLiteral("T%1V%2_xx'_yy'_zzz'").arg(t).arg(k),
                                       QStringLiteral("Template %1 value %2").arg(t).arg(k), frame));
        }
        std::vector<mbus::TStruct_MBus> reqs;
        for (int s = 0; s < 4; ++s) {
            mbus::TStruct_MBus r;
            // The steps chain 1→2→3→4, and step 4 has NextStep 0. Only the third byte of each
            // frame differs between steps.
            r.Step = s + 1;
            r.FrameNumber = s + 1;
            r.Frame = {0x10, 0x5B, static_cast<uint8_t>(0xFE - s), 0x59, 0x16};
            r.FrameLength = static_cast<int32_t>(r.Frame.size());
            r.ByteToChange = 3;
            r.Reply = 229;
            r.NextStep = s < 3 ? s + 2 : 0;
            r.VariablesForFrame = 8;
            reqs.push_back(std::move(r));
        }
        const QString name = QStringLiteral("Meter_Kind_%1.xml").arg(t);
        // Template_Dir must already point at an existing folder; writeLargestProject sets and
        // creates it before calling.
        out.add(w.Template_Dir + QLatin1Char('/') + name, mbus::templateXml(vars, reqs));
    }
    for (int d = 0; d < 250; ++d) {
        mbus::TDevice_QV dev;
        // Device d uses template d % 5. Odd devices are addressed by secondary ID 12345000 + d and
        // even ones by primary ID 1 + d, matching ID_Type.
        dev.Template_File = QStringLiteral("Meter_Kind_%1.xml").arg(d % 5);
        dev.Description = QStringLiteral("meter %1").arg(d);
        dev.ID_Type = d % 2;
        dev.ID_MBus = QString::number(d % 2 ? 12345000 + d : 1 + d);
        dev.Node_State = true;
        dev.Ide_Number = d % 2 == 0;
        dev.MSB = QString::number(d % 100);
        dev.SST = QString::number(d % 60);
        dev.Third_Field = QString::number(d);
        // Twenty entries, one per template variable after the two leading rows.
        for (int k = 0; k < 20; ++k) {
            mbus::TVar_Dev v;
            v.Enable = true;
            dev.Vars_List.push_back(v);
        }
        devices.push_back(std::move(dev));
    }
    out.add(w.Path_M_Bus_Custom_QV, mbus::deviceListXml(devices, 0));
}

} // namespace

// The 21 device types a largest project is built for; the vector is built once and the same
// reference is returned on every call.
const std::vector<int32_t>& imageTypes()
{
    static const std::vector<int32_t> types{0,  1,  2,  3,  4,  6,    7,    8,    9,    11,  12,
                                            16, 17, 18, 19, 20, 21, 1001, 1002, 1003, 2016};
    return types;
}

// Needs the workspace's converter type and project folder already set. Set_Files is called before
// any Path_ field is read.
QStringList writeLargestProject()
{
    workspace::Workspace& w = workspace::ws();
    const int32_t type = w.Converter_Type;
    workspace::Set_Files();
    // A bin folder is created for every type, though nothing here writes into it.
    QDir(w.Project_Dir).mkpath(QStringLiteral("bin"));
    Writer out;
    // The parameter file is written for every type and is always the first path returned.
    out.add(w.Path_ParGen, tf::parGenXml(everyKey()));
    switch (type) {
    // M-Bus slave types return with two files: parameters and network.
    case 1:
    case 20:
    case 21:
        out.add(w.Path_M_Bus, fullNetwork(type));
        return out.files;
    // Master types return with eight files: parameters, five templates, the device list and the
    // BDT. Template_Dir is set and the folder made before masterFiles writes into it.
    case 1001:
    case 1002:
    case 1003:
        w.Template_Dir = w.Project_Dir + QStringLiteral("/TEMPLATE");
        QDir(w.Project_Dir).mkpath(QStringLiteral("TEMPLATE"));
        masterFiles(out, w);
        out.add(w.Path_BACnet_BDT, fullBdt());
        return out.files;
    default:
        break;
    }
    // Every remaining type gets the object table.
    out.add(w.Path_BACnet_SetAccess, fullObjectTable());
    // Only these models carry a BBMD table.
    if (type == 0 || type == 2 || type == 7 || type == 8 || type == 9)
        out.add(w.Path_BACnet_BDT, fullBdt());
    // Types without a case here get only the parameter file, the object table and, for 2 and 9,
    // the BDT. Type 7, for example, ends with seven files: parameters, object table, BDT and four
    // CAN files.
    switch (type) {
    case 0: out.add(w.Path_ModbusM_SetAccess, fullModbusAccess(false)); break;
    case 3: out.add(w.Path_ModbusTCPM_SetAccess, fullModbusAccess(true)); break;
    case 7: canFiles(out, w); break;
    case 8: canopenFiles(out, w); break;
    case 16:
    case 2016: out.add(w.Path_KNX_SetAccess, fullKnx()); break;
    case 17: out.add(w.Path_SNMP_Trap, fullTraps()); break;
    case 18: out.add(w.Path_DMX_Default_Values, fullDmx()); break;
    case 19: out.add(w.Path_SNMP_Manager, fullManager()); break;
    default: break;
    }
    return out.files;
}

} // namespace testing_support::largest
