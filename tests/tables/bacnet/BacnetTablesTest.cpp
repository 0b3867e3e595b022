/*
 * Tests the BACnet object tables and the BDT broadcast table end to end. This covers the Modbus
 * master set-access table, the fieldbus-slave table whose columns, limits and version comment
 * depend on the device type, and the BDT table. Files load with their messages and are written
 * back byte for byte. The row and table checks give the exact texts the user sees, and the byte
 * areas come from the general parameters. What the editors save is what the image builder
 * (`Load_BACnet_Objects`, `Load_BDT`) reads. Each check is wrapped as a callable so that `check`
 * can run it through `Controllo_dati` and compare one string. Tests that need a device type other
 * than the fixture's open their own scoped workspace, then set the default texts, `Project_Dir`
 * and `Set_Files` in that order, so the table paths point into the temporary directory.
 */
#include "image/BacnetObjects.h"
#include "image/Bdt.h"
#include "parameters/ParGenFile.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "tables/bacnet/BacnetTables.h"
#include "workspace/Folders.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

using namespace tables;
using namespace tables::bacnet;
using testing_support::TempDir;
namespace tf = testing_support::tables;

namespace {

// Every test gets a device-type-3 workspace and a fresh temporary directory; the nested workspaces
// of single tests live inside it and end before it does.
class BacnetTablesTest : public ::testing::Test {
protected:
    // The messages below are compared word for word, so each test starts from the default texts
    // rather than whatever a previous test left.
    void SetUp() override { workspace::Default_Texts(); }
    // Built before `SetUp` runs, so the default texts are set on this workspace; a test that opens
    // another scoped workspace must call `Default_Texts` again for it.
    workspace::ScopedWorkspace scoped{3};
    // Files the image builder and the parameter readers take by path are written here.
    TempDir dir;
};

// An object row of the Modbus master table: type, unit, position, bit, length, mnemonic.
RowCells obj(const QString& type, const QString& unit, const QString& pos, const QString& bit, const QString& len)
{
    // Six cells in the master table's column order; the mnemonic is fixed because no check below
    // depends on it.
    return RowCells{type, unit, pos, bit, len, QStringLiteral("m")};
}
// The same with `Swap` for the fieldbus-slave table.
RowCells slaveObj(const QString& type, const QString& unit, const QString& pos, const QString& bit,
                  const QString& len)
{
    // Seven cells: the slave table has a Swap column between Length and Mnemonic, filled with "N"
    // so the row never asks for a swap.
    return RowCells{type, unit, pos, bit, len, QStringLiteral("N"), QStringLiteral("m")};
}

// Reduces a check to one string, "ok" or the refusal message, so each case compares a single
// value. The table check defaults to none, so only row rules apply unless a count check is passed.
QString check(const TableDescription& desc, const TableModel& m, const RowCheck& rc, const TableCheck& tc = {})
{
    // The row check and the table check both go to `Controllo_dati`, the same entry the frame's
    // check uses.
    const CheckResult r = Controllo_dati(desc, m, rc, tc);
    return r.ok ? QStringLiteral("ok") : r.message;
}

// The row and table checks as the frame's check takes them.
RowCheck masterCheck(const ByteLimits& limits)
{
    // The limits are captured by value: the returned callable outlives this call and the caller's
    // `ByteLimits`.
    return [limits](const RowView& r) { return checkBacnetSetAccessRow(r, limits); };
}
RowCheck slaveCheck(int type, const ByteLimits& limits)
{
    // The device type is captured with the limits because the slave row rules differ by model, for
    // example the write-length rule of types 16, 18 and 19.
    return [type, limits](const RowView& r) { return checkBacnetModSlaveRow(r, type, limits); };
}
// The BDT rules need no limits or type, so the plain function serves as the row check.
const RowCheck bdtCheck = checkBdtRow;
TableCheck countCheck(int capacity)
{
    // The capacity is bound here so a test can check the same model against 2000 or against 1000
    // with the description limit.
    return [capacity](const std::vector<int>& checked) { return checkObjectCount(checked, capacity); };
}

// The description limit as the object tables read it from a general parameters file.
bool descLimitIn(const QString& path)
{
    // The load result is not looked at: a missing or broken file must simply read as "no limit",
    // as the test at 736 shows.
    parameters::ParGenFile f;
    f.load(path);
    return descLimitSet(f);
}

std::unique_ptr<parameters::ParGenFile> parGen(const std::vector<std::pair<QString, QString>>& keys)
{
    // The file is built from bytes in memory, so byte-limit cases need no disk; the keys become a
    // `ParGenFile` as the image readers would see them.
    auto f = std::make_unique<parameters::ParGenFile>();
    f->loadBytes(tf::parGenXml(keys));
    return f;
}

} // namespace

// Each file as the editors write it loads without a message and is written back byte for byte.
TEST_F(BacnetTablesTest, GoldenFilesLoadAndSaveBackUnchanged)
{
    // Each golden file with the device type whose version comment it carries and the description
    // that reads it.
    struct Case {
        const char* file;
        int type;
        TableDescription desc;
    } cases[] = {
        {"ModbusM_BACnet_SetAccess.xml", 0, bacnetSetAccessTable()},
        {"ModbusTCPM_BACnet_SetAccess.xml", 3, bacnetSetAccessTable()},
        {"ModbusS_BACnet_SetAccess.xml", 2, bacnetModSlaveTable(2)},
        {"ModbusTCPS_BACnet_SetAccess.xml", 4, bacnetModSlaveTable(4)},
        {"BACnet_BDT.xml", 0, bdtTable()},
    };
    // For each file, `SCOPED_TRACE` names it in any failure of the loop body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TableDescription& desc = c.desc;
        // Golden files come from the test data folder; an empty array means the file was not
        // found, which would make every later check meaningless, hence the fatal assert.
        const QByteArray bytes = testing_support::dataFile(QStringLiteral("tables/") + QLatin1String(c.file));
        ASSERT_FALSE(bytes.isEmpty());
        // Loaded with the description's own capacity, so a file longer than the editor allows
        // would show as an error here.
        const LoadResult r = loadTableBytes(desc, bytes, QLatin1String(c.file), desc.capacity);
        EXPECT_EQ(r.error, QString());
        // Compared as text rather than bytes so a difference prints as a readable diff; the type
        // selects the `SW_VERSION` comment written at the top.
        EXPECT_EQ(QString::fromUtf8(tableXml(desc, r.model, c.type)), QString::fromUtf8(bytes));
    }
}

// The object table of every other fieldbus model, as its editor writes it with the default byte
// limits: loads without a message, passes the checks, is written back byte for byte, and the
// image builder takes each of its objects (the swap flag only where the model keeps it).
TEST_F(BacnetTablesTest, GoldenObjectTablesOfTheFieldbusModels)
{
    // `objects` is how many entries the image builder makes from the file; `swapped` counts those
    // whose `Flags` carry the swap bit (value 2).
    struct Case {
        int type;
        const char* file;
        int objects;
        int swapped; // objects built with the swap flag
    } cases[] = {
        {6, "PROFIBUSs_BACnet_SetAccess.xml", 4, 2},  {7, "CAN_BACnet_SetAccess.xml", 4, 0},
        {8, "CANopen_BACnet_SetAccess.xml", 4, 0},    {9, "PROFINET_BACnet_SetAccess.xml", 4, 2},
        {10, "DeviceNetM_BACnet_SetAccess.xml", 4, 0}, {11, "DeviceNetS_BACnet_SetAccess.xml", 4, 0},
        {12, "EtherNetIP_BACnet_SetAccess.xml", 4, 0}, {13, "J1939_BACnet_SetAccess.xml", 4, 0},
        {14, "NMEA_BACnet_SetAccess.xml", 4, 0},      {15, "Ethernet_BACnet_SetAccess.xml", 4, 0},
        {16, "KNX_BACnet_SetAccess.xml", 6, 2},       {2016, "KNX_BACnet_SetAccess.xml", 4, 0},
        {17, "SNMP_BACnet_SetAccess.xml", 4, 0},      {18, "SNMP_BACnet_SetAccess.xml", 4, 2},
        {19, "SNMP_BACnet_SetAccess.xml", 4, 0},
    };
    // A general parameters file with no keys: `modSlaveByteLimits` then gives each model's fixed
    // byte areas.
    const parameters::ParGenFile none;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Types 16 and 2016 share a file name but have their own folders, and their files hold
        // different objects (6 against 4).
        const QString name = QStringLiteral("tables/objects/type%1/").arg(c.type) + QLatin1String(c.file);
        const QByteArray bytes = testing_support::dataFile(name);
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        // A workspace of the case's type for this iteration only; it ends with the iteration and
        // the fixture's type-3 workspace is current again.
        workspace::ScopedWorkspace typed(c.type);
        workspace::Default_Texts();
        // `Project_Dir` must be set before `Set_Files`, which derives the table paths from it; the
        // next line checks that the derived slave-table name is the case's file.
        typed->Project_Dir = dir.path();
        workspace::Set_Files();
        EXPECT_EQ(QFileInfo(typed->Path_BACnet_SetAccess_ModSlave).fileName(), QLatin1String(c.file));
        const TableDescription desc = bacnetModSlaveTable(c.type);
        // Loaded with capacity 2000, the full capacity without the description limit.
        const LoadResult r = loadTableBytes(desc, bytes, QLatin1String(c.file), 2000);
        EXPECT_EQ(r.error, QString());
        EXPECT_EQ(QString::fromUtf8(tableXml(desc, r.model, c.type)), QString::fromUtf8(bytes));
        // The golden file must pass the same row and count checks the editor applies on OK, with
        // the model's default byte areas.
        EXPECT_EQ(check(desc, r.model, slaveCheck(c.type, modSlaveByteLimits(c.type, none)), countCheck(2000)),
                  QStringLiteral("ok"));
        // The image builder reads from a path, so the same bytes go to the temporary directory
        // first.
        const QString path = dir.write(QLatin1String(c.file), bytes);
        auto table = std::make_unique<image::BacnetObjectTable>();
        std::array<uint32_t, image::kObjectTypeCodes> counts{};
        // The 0 turns the description limit off (the full-table test passes 1 for it); `counts`
        // receives the objects per data type code.
        image::Load_BACnet_Objects(*table, counts, 0, c.type, path);
        EXPECT_EQ(table->count, c.objects);
        int swapped = 0;
        for (int i = 0; i < table->count; ++i)
            swapped += (table->entries[size_t(i)].Flags & 2) ? 1 : 0;
        EXPECT_EQ(swapped, c.swapped);
    }
}

// Master files carry one version comment for type 0 and another for type 3. Each slave model has
// its own, and the BDT file's comment depends on the device type passed in, not on the table
// alone.
TEST_F(BacnetTablesTest, VersionCommentsFollowTheDeviceType)
{
    EXPECT_EQ(bacnetSetAccessTable().versionComment(0), QStringLiteral("SW_VERSION = 1.702"));
    EXPECT_EQ(bacnetSetAccessTable().versionComment(3), QStringLiteral("SW_VERSION = 1.405"));
    // Type 5 is listed although `hasModSlaveTable` is not checked for it below; the description
    // still answers a version for it.
    const std::pair<int, const char*> slave[] = {{2, "1.301"},  {4, "1.103"},  {6, "1.203"},  {7, "1.201"},
                                                 {8, "1.002"},  {9, "1.302"},  {10, "1.000"}, {11, "1.001"},
                                                 {12, "1.004"}, {13, "1.000"}, {15, "1.000"}, {16, "1.009"},
                                                 {2016, "1.009"}, {17, "1.302"}, {18, "1.003"}, {19, "1.201"},
                                                 {5, "1.301"}};
    for (const auto& [type, version] : slave)
        EXPECT_EQ(bacnetModSlaveTable(type).versionComment(type), QStringLiteral("SW_VERSION = ") + QLatin1String(version))
            << type;
    // The same BDT description gives a different comment for type 2 than for type 1001.
    EXPECT_EQ(bdtTable().versionComment(2), QStringLiteral("SW_VERSION = 1.301"));
    EXPECT_EQ(bdtTable().versionComment(1001), QStringLiteral("SW_VERSION = 1.102"));
}

TEST_F(BacnetTablesTest, AbsentAttributesGetTheirDefaultsOrStopTheLoad)
{
    // Fieldbus-slave table: a row without Swap loads "N" and is written back with it.
    TableDescription slave = bacnetModSlaveTable(2);
    // A default object row (an "Analog Input", as the cell check at 646 shows) with only the
    // mnemonic set.
    tf::Attrs row = tf::objectRow({.mnemonic = QStringLiteral("a")});
    LoadResult r = loadTableBytes(slave, tf::objectTableXml({tf::without(row, QStringLiteral("Swap"))}, {}),
                                  QStringLiteral("x.xml"), 2000);
    EXPECT_EQ(r.error, QString());
    // Cell rows are counted from 1 here, so row 1 is the first row of the file.
    EXPECT_EQ(r.model.cell(ReadPage, 1, kColSwap), QStringLiteral("N"));
    // The default "N" is written out in its place, between Length and Mnemonic, even though the
    // file never had it.
    EXPECT_TRUE(tableXml(slave, r.model, 2).contains("Swap=\"N\" Mnemonic=\"a\""));

    // Any other missing attribute stops the load at that row; the rows before it stay.
    r = loadTableBytes(slave, tf::objectTableXml({row, tf::without(row, QStringLiteral("Length")), row}, {}),
                       QStringLiteral("x.xml"), 2000);
    // The load reports damage and names the missing attribute. Row 1 survives, and row 3 is not
    // read although it is complete: loading stops at the faulty row.
    EXPECT_TRUE(r.damaged());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Length"))) << r.error.toStdString();
    EXPECT_EQ(r.model.cell(ReadPage, 1, ColType), QStringLiteral("Analog Input"));
    EXPECT_EQ(r.model.cell(ReadPage, 2, ColType), QString());
    EXPECT_EQ(r.model.cell(ReadPage, 3, ColType), QString());

    // BDT: a missing Enable loads enabled, any other missing attribute leaves its cell empty.
    const TableDescription bdt = bdtTable();
    // A BDT row with neither Enable nor Port.
    const QByteArray bdtFile = "<BACnet_BDT><row IP_Address=\"1.2.3.4\" SubNet_Mask=\"255.0.0.0\" Mnemonic=\"x\"/></BACnet_BDT>";
    r = loadTableBytes(bdt, bdtFile, QStringLiteral("BACnet_BDT.xml"), 10);
    EXPECT_EQ(r.error, QString());
    // Enable is filled as "Y" while the missing Port stays an empty cell, in the section's
    // zero-based row 0.
    EXPECT_EQ(r.model.sections[0][0], (RowCells{"Y", "1.2.3.4", "255.0.0.0", "", "x"}));
    // Fresh rows are enabled.
    EXPECT_EQ(r.model.cell(0, 2, BdtEnable), QStringLiteral("Y"));
    // The empty port fails the check of an enabled row.
    EXPECT_EQ(check(bdt, r.model, bdtCheck), QStringLiteral("Error row 1!! Port must be between 0 and 65535"));
}

TEST_F(BacnetTablesTest, MasterObjectTableMessages)
{
    const TableDescription desc = bacnetSetAccessTable();
    // The master table's own limits feed its row check, so a Position must stay within 1439 bytes:
    // 0 to 1438.
    const RowCheck rc = masterCheck(desc.limits);
    struct Case {
        int page;
        RowCells row;
        const char* message;
    } cases[] = {
        {ReadPage, obj("Analog Input", "-1", "0", "0", "4"), "Error row 1!! [BACnet in Read] Eng. Unit must be between 0 and 65535"},
        {ReadPage, obj("Analog Input", "95", "1439", "0", "4"), "Error row 1!! [BACnet in Read] Position must be between 0 and 1438"},
        {ReadPage, obj("Analog Input", "95", "1436", "0", "4"), "Error row 1!! [BACnet in Read] Too many bytes to save starting from the Position indicate"},
        {ReadPage, obj("Analog Input", "95", "1436", "0", "3"), "ok"},
        {ReadPage, obj("Analog Input", "95", "0", "0", "5"), "Error row 1!! [BACnet in Read] Length with variable \"Analog Input\" must be between 1 and 4"},
        {ReadPage, obj("Life Safety Zone", "95", "0", "0", "3"), "Error row 1!! [BACnet in Read] Length with variable \"Life Safety Zone\" must be 1 or 2"},
        {ReadPage, obj("Access Door", "95", "0", "0", "2"), "Error row 1!! [BACnet in Read] Length with variable \"Access Door\" must be equal to 1"},
        // A binary input needs its start bit, whatever its length.
        {ReadPage, obj("Binary Input", "95", "0", "", "99"), "Error row 1!! [BACnet in Read] Bit must be between 0 and 7"},
        {ReadPage, obj("Binary Input", "95", "1438", "7", "99"), "ok"},
        // ... but a Length the image builder can store, a whole number.
        {ReadPage, obj("Binary Input", "95", "4", "3", ""), "Error row 1!! [BACnet in Read] Length with variable \"Binary Input\" must be a number"},
        {ReadPage, obj("Binary Value", "95", "4", "3", "one"), "Error row 1!! [BACnet in Read] Length with variable \"Binary Value\" must be a number"},
        // Types are compared exactly: a lower-case type has no length rule.
        {ReadPage, obj("analog input", "95", "0", "0", "4"), "ok"},
        // An integer or a string needs at least one byte.
        {ReadPage, obj("Integer Value", "95", "0", "0", "4"), "ok"},
        {ReadPage, obj("Integer Value", "95", "0", "0", ""), "Error row 1!! [BACnet in Read] Length with variable \"Integer Value\" must be 1 or more"},
        {ReadPage, obj("Octet String", "95", "5", "0", "0"), "Error row 1!! [BACnet in Read] Length with variable \"Octet String\" must be 1 or more"},
        {WritePage, obj("Analog Out", "95", "0", "0", "4"), "ok"},
        {WritePage, obj("Analog Out", "65536", "0", "0", "4"), "Error row 1!! [BACnet in Write] Eng. Unit must be between 0 and 65535"},
        {WritePage, obj("Analog Out", "95", "", "0", "4"), "Error row 1!! [BACnet in Write] Position must be between 0 and 1438"},
        {WritePage, obj("Large Analog Value", "95", "0", "0", "7"), "Error row 1!! [BACnet in Write] Length value not valid for this BACnet object. It Must be equal to 8"},
        {WritePage, obj("Octet String", "95", "0", "0", "50"), "ok"},
        {WritePage, obj("Octet String", "95", "0", "0", "51"), "Error row 1!! [BACnet in Write] Length value Must be between 1 and 50"},
        {WritePage, obj("Octet String", "95", "0", "0", ""), "Error row 1!! [BACnet in Write] Length value Must be between 1 and 50"},
        {WritePage, obj("Binary Out", "95", "3", "", "1"), "Error row 1!! [BACnet in Write] Bit must be between 0 and 7"},
        {WritePage, obj("Analog Value", "95", "1436", "0", "4"), "Error row 1!! [BACnet in Write] Too many bytes to save starting from the Position indicate"},
    };
    for (const Case& c : cases) {
        // A fresh model per case, so a row from one case never stays in the table for the next.
        TableModel m = TableModel::fresh(desc, 2000);
        // The case's row goes to zero-based row 0 of its page, which the message calls row 1.
        m.sections[size_t(c.page)][0] = c.row;
        EXPECT_EQ(check(desc, m, rc), QString::fromUtf8(c.message)) << c.row.join('|').toStdString();
    }

    // The row number stands between the prefix and the text; the failing row is named.
    TableModel m = TableModel::fresh(desc, 2000);
    // Eleven valid write rows at Positions 0, 4, ... 40, then a twelfth at Position 2000; the
    // message must name that row as 12.
    for (int r = 0; r < 11; ++r)
        m.sections[WritePage][size_t(r)] = obj("Analog Out", "95", QString::number(r * 4), "0", "4");
    m.sections[WritePage][11] = obj("Analog Out", "95", "2000", "0", "4");
    EXPECT_EQ(check(desc, m, rc), QStringLiteral("Error row 12!! [BACnet in Write] Position must be between 0 and 1438"));
}

TEST_F(BacnetTablesTest, BothPagesTogetherStayWithinOnePagesCapacity)
{
    const TableDescription desc = bacnetSetAccessTable();
    const RowCheck rc = masterCheck(desc.limits);
    TableModel m = TableModel::fresh(desc, 2000);
    // 1500 read rows plus 600 write rows make 2100, over the shared capacity of 2000.
    for (int r = 0; r < 1500; ++r)
        m.sections[ReadPage][size_t(r)] = obj("Analog Input", "95", "0", "0", "4");
    for (int r = 0; r < 600; ++r)
        m.sections[WritePage][size_t(r)] = obj("Analog Out", "95", "0", "0", "4");
    EXPECT_EQ(check(desc, m, rc, countCheck(2000)), QStringLiteral("Error!! Too many Requests. Max requests 2000"));
    // Emptying write row 501 passes the count. The 1500 read rows and the 500 write rows above the
    // empty row make exactly 2000, so the 99 rows below the empty row are not counted.
    m.sections[WritePage][500] = RowCells(7);
    EXPECT_EQ(check(desc, m, rc, countCheck(2000)), QStringLiteral("ok"));

    // With the description limit one page holds 1000 rows, and both together as many.
    TableModel small = TableModel::fresh(desc, 1000);
    for (int r = 0; r < 700; ++r)
        small.sections[ReadPage][size_t(r)] = obj("Analog Input", "95", "0", "0", "4");
    for (int r = 0; r < 301; ++r)
        small.sections[WritePage][size_t(r)] = obj("Analog Out", "95", "0", "0", "4");
    EXPECT_EQ(check(desc, small, rc, countCheck(1000)), QStringLiteral("Error!! Too many Requests. Max requests 1000"));
}

TEST_F(BacnetTablesTest, DescriptionLimitComesFromTheGeneralParameters)
{
    // A missing file sets no limit.
    EXPECT_FALSE(descLimitIn(dir.file(QStringLiteral("missing.xml"))));
    // Only the exact value "1" sets it: a leading space is refused, and so is a file cut off
    // inside the element.
    EXPECT_TRUE(descLimitIn(dir.write(QStringLiteral("a.xml"), tf::parGenXml({{"BACnet_Desc_Chars_Limit", "1"}}))));
    EXPECT_FALSE(descLimitIn(dir.write(QStringLiteral("b.xml"), tf::parGenXml({{"BACnet_Desc_Chars_Limit", " 1"}}))));
    EXPECT_FALSE(descLimitIn(dir.write(QStringLiteral("c.xml"), "<Par_Gen><BACnet_Desc_Chars_Limit>1")));
    // The description limit halves the object capacity: 1000 with it, 2000 without.
    EXPECT_EQ(objectCapacity(true), 1000);
    EXPECT_EQ(objectCapacity(false), 2000);
}

TEST_F(BacnetTablesTest, PickingAWriteTypeFillsItsLength)
{
    // Write types and the Length the editor fills when one is picked.
    const std::pair<const char*, const char*> cases[] = {
        {"Large Analog Value", "8"}, {"Analog Out", "4"},   {"Binary Value", "1"},  {"Multi State Output", "4"},
        {"Octet String", "1"},       {"Access Door", "1"},  {"Integer Value", "4"}, {"Positive Integer Value", "4"},
    };
    for (const auto& [type, len] : cases) {
        EXPECT_EQ(lengthForPickedType(QLatin1String(type), false), std::optional<QString>(QLatin1String(len))) << type;
        // `CheckLengthData` agrees with the filled length except for Octet String, which answers
        // -1, while picking it fills "1".
        EXPECT_EQ(CheckLengthData(QLatin1String(type)), type == std::string_view("Octet String") ? -1 : QString(QLatin1String(len)).toInt())
            << type;
    }
    // A CharacterString Value gets a filled length only with the second argument true; a read type
    // like Analog Input gets none even then.
    EXPECT_EQ(lengthForPickedType(QStringLiteral("CharacterString Value"), false), std::nullopt);
    EXPECT_EQ(lengthForPickedType(QStringLiteral("CharacterString Value"), true), std::optional<QString>(QStringLiteral("1")));
    EXPECT_EQ(lengthForPickedType(QStringLiteral("Analog Input"), true), std::nullopt);
    // Unlike the row checks, which compare types exactly, `CheckLengthData` trims the type and
    // ignores its case; a type without a fixed length answers 0.
    EXPECT_EQ(CheckLengthData(QStringLiteral("  large analog VALUE ")), 8);
    EXPECT_EQ(CheckLengthData(QStringLiteral("Analog Input")), 0);
}

TEST_F(BacnetTablesTest, SlaveByteLimitsAndPagesByDeviceType)
{
    // An empty parameters file, for the DMX direction's default.
    const parameters::ParGenFile none;
    struct Case {
        int type;
        std::vector<std::pair<QString, QString>> keys;
        int in, out;
    } cases[] = {
        {2, {}, 1439, 1439},
        {6, {}, 244, 244},
        {6, {{"PROFIBUS_SLAVE_NB_IN", "32"}, {"PROFIBUS_SLAVE_NB_OUT", "x"}}, 32, 244},
        {6, {{"PROFIBUS_SLAVE_NB_IN", "100"}, {"PROFIBUS_SLAVE_NB_OUT", "200"}}, 100, 200},
        {11, {}, 455, 455},
        {11, {{"DNETS_NB_IN", "100"}, {"DNETS_NB_OUT", "200"}}, 100, 200},
        {12, {}, 496, 500},
        {12, {{"EtherNetIP_NB_IN", "100"}, {"EtherNetIP_NB_OUT", "200"}}, 100, 200},
        // Hand-edited counts that no pick list could hold keep the fixed numbers.
        {12, {{"EtherNetIP_NB_IN", "2000000000"}, {"EtherNetIP_NB_OUT", "-5"}}, 496, 500},
        {11, {{"DNETS_NB_IN", "-1"}, {"DNETS_NB_OUT", "1440"}}, 455, 1440},
        // 0 is a count the user set: an area of no bytes, not the default.
        {6, {{"PROFIBUS_SLAVE_NB_IN", "0"}, {"PROFIBUS_SLAVE_NB_OUT", "00"}}, 0, 0},
        {11, {{"DNETS_NB_IN", "0"}, {"DNETS_NB_OUT", "3"}}, 0, 3},
        {12, {{"EtherNetIP_NB_IN", "0"}, {"EtherNetIP_NB_OUT", ""}}, 0, 500},
        {18, {{"DMX_Num_Channels", "513"}}, 512, 512},
        {18, {{"DMX_Num_Channels", "0"}}, 512, 512},
        {17, {{"DMX_Num_Channels", "24"}}, 1024, 1024},
        {18, {}, 512, 512},
        {18, {{"DMX_Num_Channels", "24"}}, 24, 24},
        {19, {}, 1440, 1440},
    };
    for (const Case& c : cases) {
        // `parGen` returns its file by pointer; the temporary lives until the end of this
        // statement, which is enough since `ByteLimits` holds plain numbers.
        const ByteLimits l = modSlaveByteLimits(c.type, *parGen(c.keys));
        EXPECT_EQ(l.in, c.in) << c.type;
        EXPECT_EQ(l.out, c.out) << c.type;
    }
    // The DMX direction defaults to 1 when the key is absent, and the key "0" gives 0.
    EXPECT_EQ(dmxDirection(none), 1);
    EXPECT_EQ(dmxDirection(*parGen({{"DMX_DMX", "0"}})), 0);

    // Swap shown on four models; the write Length editable on three.
    for (int t : {2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 2016}) {
        const TableDescription s = bacnetModSlaveTable(t);
        const bool swap = t == 6 || t == 9 || t == 16 || t == 18;
        // Columns are indexed from 0 while the column constants count from 1, hence `kColSwap -
        // 1`. A shown Swap column widens the window by 40 pixels (804 against 764).
        EXPECT_EQ(!s.sections[ReadPage].columns[kColSwap - 1].hidden, swap) << t;
        EXPECT_EQ(s.window.clientWidth, swap ? 804 : 764) << t;
        // The write Length is editable only on types 16, 18 and 19; the read Length is editable on
        // every model.
        EXPECT_EQ(!s.sections[WritePage].columns[ColLength - 1].readOnly, t == 16 || t == 18 || t == 19) << t;
        EXPECT_FALSE(s.sections[ReadPage].columns[ColLength - 1].readOnly);
        // KNX (16) offers two types more than the others on each page, and type 19 one more; the
        // last KNX write type is CharacterString Value.
        const qsizetype extra = t == 16 ? 2 : t == 19 ? 1 : 0;
        EXPECT_EQ(s.sections[ReadPage].columns[0].items.size(), 13 + extra) << t;
        EXPECT_EQ(s.sections[WritePage].columns[0].items.size(), 10 + extra) << t;
    }
    EXPECT_EQ(bacnetModSlaveTable(16).sections[WritePage].columns[0].items.last(), QStringLiteral("CharacterString Value"));
    // The master table offers 14 read types and 10 + 1 = 11 write types.
    EXPECT_EQ(bacnetSetAccessTable().sections[ReadPage].columns[0].items.size(), 14);
    EXPECT_EQ(bacnetSetAccessTable().sections[WritePage].columns[0].items.size(), 11);
}

TEST_F(BacnetTablesTest, SlaveObjectTableMessages)
{
    struct Case {
        int type;
        // The limits are given per case rather than read from parameters, so each case pins one
        // rule against known areas.
        ByteLimits limits;
        int page;
        RowCells row;
        const char* message;
    } cases[] = {
        {12, {100, 200}, WritePage, slaveObj("Binary Value", "95", "150", "3", "1"), "ok"},
        {12, {100, 200}, WritePage, slaveObj("Analog Out", "95", "250", "0", "4"), "Error row 1!! [BACnet in Write] Position must be between 0 and 199"},
        {12, {100, 200}, ReadPage, slaveObj("Analog Input", "95", "99", "0", "1"), "ok"},
        {12, {100, 200}, ReadPage, slaveObj("Analog Input", "95", "99", "0", "2"), "Error row 1!! [BACnet in Read] Too many bytes to save starting from the Position indicate"},
        {2, {1439, 1439}, ReadPage, slaveObj("Accumulator", "95", "0", "0", "5"), "Error row 1!! [BACnet in Read] Length with variable \"Accumulator\" must be between 1 and 4"},
        {2, {1439, 1439}, ReadPage, slaveObj("Binary Value", "95", "0", "", "1"), "Error row 1!! [BACnet in Read] Bit must be between 0 and 7"},
        {16, {1439, 1439}, ReadPage, slaveObj("CharacterString Value", "95", "0", "0", "x"), "Error row 1!! [BACnet in Read] Length with variable \"CharacterString Value\" must be 1 or more"},
        // No write-length rule outside the DMX and SNMP manager models.
        {4, {1439, 1439}, WritePage, slaveObj("Multi State Output", "95", "0", "0", "9"), "ok"},
        {18, {512, 512}, WritePage, slaveObj("Multi State Output", "95", "0", "0", "9"), "Error row 1!! [BACnet in Write] Length with variable \"Multi State Output\" must be between 1 and 4"},
        {19, {1440, 1440}, WritePage, slaveObj("Access Door", "95", "0", "0", "2"), "Error row 1!! [BACnet in Write] Length with variable \"Access Door\" must be equal to 1"},
        {19, {1440, 1440}, WritePage, slaveObj("Octet String", "95", "0", "0", "51"), "Error row 1!! [BACnet in Write] Length with variable \"Octet String\" must be between 1 and 50"},
        {19, {1440, 1440}, WritePage, slaveObj("Octet String", "95", "0", "0", "50"), "ok"},
        {19, {1440, 1440}, WritePage, slaveObj("Octet String", "95", "1391", "0", "50"), "Error row 1!! [BACnet in Write] Too many bytes to save starting from the Position indicate"},
        {19, {1440, 1440}, WritePage, slaveObj("Binary Out", "95", "1439", "0", "1"), "ok"},
        {19, {1440, 1440}, ReadPage, slaveObj("Analog Input", "95", "1440", "0", "1"), "Error row 1!! [BACnet in Read] Position must be between 0 and 1439"},
        {18, {512, 512}, WritePage, slaveObj("Binary Out", "95", "1", "", "1"), "Error row 1!! [BACnet in Write] Bit must be between 0 and 7"},
        {2, {1439, 1439}, ReadPage, slaveObj("Binary Input", "95", "0", "0", ""), "Error row 1!! [BACnet in Read] Length with variable \"Binary Input\" must be a number"},
        {4, {1439, 1439}, WritePage, slaveObj("Binary Value", "95", "0", "0", " "), "Error row 1!! [BACnet in Write] Length with variable \"Binary Value\" must be a number"},
        {4, {1439, 1439}, WritePage, slaveObj("Binary Value", "95", "0", "0", "1"), "ok"},
        {18, {512, 512}, WritePage, slaveObj("Analog Out", "x", "1", "", "1"), "Error row 1!! [BACnet in Write] Eng. Unit must be between 0 and 65535"},
        // The other models whose write Length is typed: DMX and KNX.
        {18, {24, 24}, WritePage, slaveObj("Analog Out", "95", "23", "0", "1"), "ok"},
        {18, {24, 24}, WritePage, slaveObj("Analog Out", "95", "23", "0", "2"), "Error row 1!! [BACnet in Write] Too many bytes to save starting from the Position indicate"},
        {18, {24, 24}, WritePage, slaveObj("Analog Out", "95", "24", "0", "1"), "Error row 1!! [BACnet in Write] Position must be between 0 and 23"},
        {16, {1439, 1439}, WritePage, slaveObj("Analog Out", "95", "0", "0", "0"), "Error row 1!! [BACnet in Write] Length with variable \"Analog Out\" must be between 1 and 4"},
        {16, {1439, 1439}, WritePage, slaveObj("Large Analog Value", "95", "0", "0", "8"), "ok"},
        {16, {1439, 1439}, WritePage, slaveObj("Octet String", "95", "0", "0", "51"), "Error row 1!! [BACnet in Write] Length with variable \"Octet String\" must be between 1 and 50"},
        {16, {1439, 1439}, WritePage, slaveObj("CharacterString Value", "95", "0", "0", "0"), "Error row 1!! [BACnet in Write] Length with variable \"CharacterString Value\" must be 1 or more"},
        {16, {1439, 1439}, WritePage, slaveObj("CharacterString Value", "95", "1400", "0", "39"), "ok"},
        {16, {1439, 1439}, WritePage, slaveObj("CharacterString Value", "95", "1400", "0", "40"), "Error row 1!! [BACnet in Write] Too many bytes to save starting from the Position indicate"},
        // The limits of the models without general parameters for them.
        {17, {1024, 1024}, ReadPage, slaveObj("Analog Input", "95", "1020", "0", "4"), "ok"},
        {17, {1024, 1024}, ReadPage, slaveObj("Analog Input", "95", "1021", "0", "4"), "Error row 1!! [BACnet in Read] Too many bytes to save starting from the Position indicate"},
        {17, {1024, 1024}, WritePage, slaveObj("Binary Out", "95", "1024", "0", "1"), "Error row 1!! [BACnet in Write] Position must be between 0 and 1023"},
        {6, {244, 244}, ReadPage, slaveObj("Analog Input", "95", "244", "0", "1"), "Error row 1!! [BACnet in Read] Position must be between 0 and 243"},
        {11, {100, 200}, ReadPage, slaveObj("Analog Input", "95", "100", "0", "1"), "Error row 1!! [BACnet in Read] Position must be between 0 and 99"},
        {11, {100, 200}, WritePage, slaveObj("Analog Out", "95", "196", "0", "4"), "ok"},
    };
    for (const Case& c : cases) {
        // The description of each case's type, so the columns and type lists of that model apply.
        const TableDescription desc = bacnetModSlaveTable(c.type);
        TableModel m = TableModel::fresh(desc, 2000);
        m.sections[size_t(c.page)][0] = c.row;
        EXPECT_EQ(check(desc, m, slaveCheck(c.type, c.limits)), QString::fromUtf8(c.message))
            << c.type << " " << c.row.join('|').toStdString();
    }
}

// What Update Device and the exports name when a byte count was lowered below the objects: an
// object whose Position or end lies at or past its page's area, by page and row; a binary object
// takes only the byte of its Position.
TEST_F(BacnetTablesTest, ObjectsOutsideTheByteAreasAreNamedByPageAndRow)
{
    // Type 12 reads its areas from the general parameters; here the areas are passed directly to
    // `objectsOutsideByteAreas`.
    const TableDescription desc = bacnetModSlaveTable(12);
    TableModel m = TableModel::fresh(desc, 2000);
    const std::vector<RowCells> read = {
        slaveObj("Analog Input", "95", "0", "0", "4"),   // bytes 0 .. 3: inside an area of 4
        slaveObj("Analog Input", "95", "1", "0", "4"),   // ends at byte 4
        slaveObj("Binary Input", "95", "3", "7", "1"),   // byte 3
        slaveObj("Binary Value", "95", "4", "0", "1"),   // byte 4
        slaveObj("", "95", "9", "0", "4"),               // no type: no object
        slaveObj("Analog Input", "95", "x", "0", "4"),   // no Position: the row check refuses it
        slaveObj("Integer Value", "95", "2147483647", "0", "2147483647"),
    };
    for (size_t i = 0; i < read.size(); ++i)
        m.sections[ReadPage][i] = read[i];
    m.sections[WritePage][0] = slaveObj("Binary Out", "95", "0", "2", "1");
    m.sections[WritePage][1] = slaveObj("Analog Out", "95", "0", "0", "4");
    // With a read area of 4: row 2 ends at 5, and binary row 4 sits at byte 4. Row 3's single byte
    // 3 fits, row 5 has no type and row 6 has no Position, so none of those three are named.
    const QStringList readOutside{QStringLiteral("BACnet in Read, row 2: Position 1, Length 4"),
                                  QStringLiteral("BACnet in Read, row 4: Position 4, Bit 0"),
                                  QStringLiteral("BACnet in Read, row 7: Position 2147483647, Length 2147483647")};
    const auto outside = [&](int in, int out, int onlyPage = -1) {
        return objectsOutsideByteAreas(desc, m, ByteLimits{in, out}, onlyPage);
    };
    EXPECT_EQ(outside(4, 4), readOutside);
    const QStringList bothOutside =
        readOutside + QStringList{QStringLiteral("BACnet in Write, row 1: Position 0, Bit 2"),
                                  QStringLiteral("BACnet in Write, row 2: Position 0, Length 4")};
    // With no write bytes both write objects are outside, listed after the read page's, read page
    // first.
    EXPECT_EQ(outside(4, 0), bothOutside);
    // Restricted to the write page with 1 byte: the Binary Out at byte 0 fits, and the Analog Out
    // needing bytes 0 to 3 does not.
    EXPECT_EQ(outside(4, 1, WritePage), QStringList{QStringLiteral("BACnet in Write, row 2: Position 0, Length 4")});
    // A read area of 5 takes row 2 (ending at 5) and row 4 (byte 4); only the oversized row 7 is
    // left.
    EXPECT_EQ(outside(5, 1, ReadPage),
              QStringList{QStringLiteral("BACnet in Read, row 7: Position 2147483647, Length 2147483647")});
    // Only some device types have a slave object table: none of the master types 0 and 3, nor
    // types 1 and 1002.
    EXPECT_FALSE(hasModSlaveTable(0) || hasModSlaveTable(3) || hasModSlaveTable(1) || hasModSlaveTable(1002));
    EXPECT_TRUE(hasModSlaveTable(6) && hasModSlaveTable(12) && hasModSlaveTable(18) && hasModSlaveTable(2016));
}

// The warning names at most 20 objects and counts the rest: a byte count lowered to 0 under a
// full table would otherwise list every object of it in one box.
TEST_F(BacnetTablesTest, TheOutsideWarningNamesTwentyObjectsAndCountsTheRest)
{
    struct Case {
        int objects; // on the read page, one per position from 0
        QStringList named;
    };
    // One line per object: rows count from 1 and positions from 0, so object i is row i + 1 at
    // Position i.
    const auto line = [](int i) { return QStringLiteral("BACnet in Read, row %1: Position %2, Length 1").arg(i + 1).arg(i); };
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << line(i);
    const Case cases[] = {{1, {line(0)}},
                          {20, twenty},
                          {21, twenty + QStringList{QStringLiteral("... and 1 more")}},
                          {objectCapacity(false), twenty + QStringList{QStringLiteral("... and 1980 more")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        workspace::ScopedWorkspace typed(12);
        workspace::Default_Texts();
        typed->Project_Dir = dir.path();
        workspace::Set_Files();
        // The parameters go under the name `Set_Files` gave the workspace, because
        // `objectsOutsideQuestion` reads the project's files by type. Both areas are 0, so every
        // object lies outside.
        dir.write(QFileInfo(typed->Path_ParGen).fileName(),
                  tf::parGenXml({{QStringLiteral("EtherNetIP_NB_IN"), QStringLiteral("0")},
                                 {QStringLiteral("EtherNetIP_NB_OUT"), QStringLiteral("0")}}));
        tf::Rows read;
        for (int i = 0; i < c.objects; ++i)
            read.push_back(tf::objectRow({.position = QString::number(i), .length = QStringLiteral("1")}));
        // One object per position from 0, each of length 1, on the read page only; the write page
        // stays empty.
        dir.write(QFileInfo(typed->Path_BACnet_SetAccess_ModSlave).fileName(), tf::objectTableXml(read, {}));
        EXPECT_EQ(objectsOutsideQuestion(12),
                  QStringLiteral("These BACnet objects lie outside the byte areas of the general parameters (BACnet in "
                                 "Read: 0 bytes, BACnet in Write: 0 bytes):\n%1\nThe gateway has no bytes for them. Go "
                                 "on with them as they are?")
                      .arg(c.named.join(QLatin1Char('\n'))));
    }
}

TEST_F(BacnetTablesTest, HiddenSwapIsKeptAndSaved)
{
    const TableDescription desc = bacnetModSlaveTable(2);
    // Type 2 hides Swap, so this checks that a hidden column's value still survives a load and a
    // save.
    ASSERT_TRUE(desc.sections[ReadPage].columns[kColSwap - 1].hidden);
    const tf::Attrs yes = tf::objectRow({.swap = QStringLiteral("Y"), .mnemonic = QStringLiteral("a")});
    const LoadResult r = loadTableBytes(desc, tf::objectTableXml({yes}, {}), QStringLiteral("x.xml"), 2000);
    // A "Y" read from the file is written back unchanged, in its place between Length and
    // Mnemonic.
    EXPECT_TRUE(tableXml(desc, r.model, 2).contains("Length=\"4\" Swap=\"Y\" Mnemonic=\"a\""));
    // A fresh row's Swap is empty and saved so.
    TableModel m = TableModel::fresh(desc, 2000);
    // An empty Swap in a row typed by hand is saved as an empty attribute, not replaced by "N".
    m.sections[WritePage][0] = RowCells{"Analog Out", "95", "0", "0", "4", "", "w"};
    EXPECT_TRUE(tableXml(desc, m, 2).contains("Swap=\"\" Mnemonic=\"w\""));
    // A fresh row is seven empty cells, Swap included.
    EXPECT_EQ(TableModel::freshRow(desc.sections[ReadPage]), RowCells(7));
}

TEST_F(BacnetTablesTest, BroadcastTableChecksEveryRowWithAnAddressAndKeepsThemAll)
{
    const TableDescription desc = bdtTable();
    const RowCheck rc = bdtCheck;
    struct Case {
        RowCells row;
        const char* message;
    } cases[] = {
        {{"Y", "192.168.1.1", "255.0.255.0", "47808", ""}, "ok"},
        {{"y", "192.168.1.1", "255.255.255", "47808", ""}, "Error row 2!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"},
        {{"Y", "192.168.1.1", "", "47808", ""}, "Error row 2!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"},
        {{"Y", "192.168.1.1", "255.255.255.256", "47808", ""}, "Error row 2!! SubNet Mask must be a valid Mask (Ex. 255.255.255.0)"},
        {{"Y", "1..2.3", "255.255.255.0", "47808", ""}, "Error row 2!! IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {{"Y", "1.2.3.4", "255.255.255.0", "65536", ""}, "Error row 2!! Port must be between 0 and 65535"},
        // Disabled rows, also those whose Enable was cleared by Insert Row, are not checked.
        {{"N", "300.1.1.1", "", "", ""}, "ok"},
        {{"", "300.1.1.1", "", "", ""}, "ok"},
    };
    for (const Case& c : cases) {
        TableModel m = TableModel::fresh(desc, 10);
        // A valid first row, so each case's row is checked as row 2 and the message must name it.
        m.sections[0][0] = RowCells{"Y", "10.0.0.1", "255.255.255.0", "47808", "first"};
        m.sections[0][1] = c.row;
        EXPECT_EQ(check(desc, m, rc), QString::fromUtf8(c.message)) << c.row.join('|').toStdString();
    }

    // An empty address in the middle: the row below it is checked and also saved.
    TableModel m = TableModel::fresh(desc, 10);
    m.sections[0][0] = RowCells{"Y", "10.0.0.1", "255.255.255.0", "47808", "a"};
    m.sections[0][2] = RowCells{"Y", "10.0.0.3", "255.255.255.0", "x", "c"};
    // The empty row does not stop the check: row 3's port "x" is still found.
    EXPECT_EQ(check(desc, m, rc), QStringLiteral("Error row 3!! Port must be between 0 and 65535"));
    m.sections[0][2][3] = QStringLiteral("47808");
    EXPECT_EQ(check(desc, m, rc), QStringLiteral("ok"));
    const QString xml = QString::fromUtf8(tableXml(desc, m, 0));
    EXPECT_TRUE(xml.contains(QStringLiteral("Mnemonic=\"a\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Mnemonic=\"c\""))) << xml.toStdString();
    // The empty middle row is not saved; only the two rows with an address are.
    EXPECT_EQ(xml.count(QStringLiteral("<row ")), 2);
}

// What OK writes is what Update Device reads: the object table of each model, saved after its
// checks pass, gives the image's entries grouped by data type code, read rows before write
// rows, numbered on after the read section, written objects flagged, the names in the pool.
TEST_F(BacnetTablesTest, TheImageBuilderReadsTheObjectTablesTheEditorsWrote)
{
    struct Case {
        int type;
        bool slave;
    };
    // Both master types and the Modbus slave types 2 and 4, each writing the same four objects
    // through its own editor description.
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{2, true}, Case{4, true}}) {
        SCOPED_TRACE(c.type);
        const TableDescription desc = c.slave ? bacnetModSlaveTable(c.type) : bacnetSetAccessTable();
        // Builds a row in the table's column order, adding the Swap cell only for slave tables.
        auto row = [&](const char* type, const char* unit, const char* pos, const char* bit, const char* len,
                       const char* name) {
            RowCells cells{QLatin1String(type), QLatin1String(unit), QLatin1String(pos), QLatin1String(bit),
                           QLatin1String(len)};
            if (c.slave)
                cells << QStringLiteral("Y"); // Swap, ticked: not a swap on these models
            return cells << QString::fromUtf8(name);
        };
        TableModel m = TableModel::fresh(desc, 2000);
        m.sections[ReadPage][0] = row("Binary Input", "95", "4", "3", "1", "Pump");
        m.sections[ReadPage][1] = row("Analog Input", "62", "0", "0", "4", "T1");
        m.sections[WritePage][0] = row("Analog Out", "98", "0", "0", "4", "Valve");
        m.sections[WritePage][1] = row("Binary Out", "95", "4", "7", "1", "");
        const RowCheck rc = c.slave ? slaveCheck(c.type, desc.limits) : masterCheck(desc.limits);
        // The saved file must first pass the editor's checks, as OK requires before it writes.
        ASSERT_EQ(check(desc, m, rc, countCheck(2000)), QStringLiteral("ok"));
        const QString path = dir.file(QStringLiteral("objects.xml"));
        // Saved through the editor's own writer, so the builder reads exactly what OK would leave
        // on disk.
        ASSERT_TRUE(saveTable(desc, m, path, c.type, nullptr));

        auto table = std::make_unique<image::BacnetObjectTable>();
        std::array<uint32_t, image::kObjectTypeCodes> counts{};
        image::Load_BACnet_Objects(*table, counts, 0, c.type, path);
        // All four objects are taken, the unnamed Binary Out included.
        ASSERT_EQ(table->count, 4);
        struct Entry {
            uint32_t position;
            uint16_t unit;
            uint8_t length, flags;
            uint16_t rowNumber;
            uint8_t bit;
        };
        // Entries come out grouped by data type code 0 to 3, not in row order. Row numbers run 1
        // and 2 on the read page and go on with 3 and 4 on the write page. Written objects carry
        // flag 1, and the ticked Swap adds no flag on these models.
        const Entry expected[] = {
            {0, 62, 4, 0, 2, 0}, // Analog Input (code 0), read row 2
            {0, 98, 4, 1, 3, 0}, // Analog Out (code 1), write row 1 after two read rows
            {4, 95, 1, 0, 1, 3}, // Binary Input (code 2)
            {4, 95, 1, 1, 4, 7}, // Binary Out (code 3)
        };
        for (int i = 0; i < 4; ++i) {
            const image::BacnetObjectEntry& e = table->entries[size_t(i)];
            const Entry& x = expected[i];
            EXPECT_EQ(e.Position, x.position) << i;
            EXPECT_EQ(e.Eng_Unit, x.unit) << i;
            EXPECT_EQ(e.Length, x.length) << i;
            EXPECT_EQ(e.Flags, x.flags) << i;
            EXPECT_EQ(e.Row_Number, x.rowNumber) << i;
            EXPECT_EQ(e.Bit, x.bit) << i;
        }
        // The first 16 bytes of the name pool: a zero byte, then T1, Valve and Pump in entry
        // order, each followed by zero bytes.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(table->pool.data()), 16), QByteArray("\0T1\0Valve\0Pump\0\0", 16));
        // One object per data type code, so the first four counts sum to 4.
        EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 4u);
    }

    // The golden files are read as they stand: each passes its editor's checks and the builder
    // takes every object of it.
    struct Golden {
        const char* file;
        int type;
        int objects;
    };
    // The golden master files hold five objects each and the slave files four; all must pass their
    // checks and all must be taken.
    for (const Golden& g : {Golden{"ModbusM_BACnet_SetAccess.xml", 0, 5}, Golden{"ModbusTCPM_BACnet_SetAccess.xml", 3, 5},
                            Golden{"ModbusS_BACnet_SetAccess.xml", 2, 4}, Golden{"ModbusTCPS_BACnet_SetAccess.xml", 4, 4}}) {
        SCOPED_TRACE(g.file);
        const bool slave = g.type == 2 || g.type == 4;
        const TableDescription desc = slave ? bacnetModSlaveTable(g.type) : bacnetSetAccessTable();
        const QByteArray bytes = testing_support::dataFile(QStringLiteral("tables/") + QLatin1String(g.file));
        const LoadResult r = loadTableBytes(desc, bytes, QLatin1String(g.file), 2000);
        const RowCheck rc = slave ? slaveCheck(g.type, desc.limits) : masterCheck(desc.limits);
        EXPECT_EQ(check(desc, r.model, rc, countCheck(2000)), QStringLiteral("ok"));
        const QString path = dir.write(QLatin1String(g.file), bytes);
        auto table = std::make_unique<image::BacnetObjectTable>();
        std::array<uint32_t, image::kObjectTypeCodes> counts{};
        image::Load_BACnet_Objects(*table, counts, 0, g.type, path);
        EXPECT_EQ(table->count, g.objects);
    }
}

// A full table as the editors allow it (both pages together within one page's capacity) fits
// the image's object area, with and without the description limit.
TEST_F(BacnetTablesTest, AFullObjectTableFitsTheImage)
{
    for (const bool limit : {false, true}) {
        SCOPED_TRACE(limit);
        // 2000 objects without the description limit and 1000 with it.
        const int capacity = objectCapacity(limit);
        const TableDescription desc = bacnetSetAccessTable();
        TableModel m = TableModel::fresh(desc, capacity);
        // Three fifths on the read page (1200 or 600 rows), the rest on the write page, together
        // exactly the capacity.
        const int reads = capacity * 3 / 5;
        for (int r = 0; r < reads; ++r)
            m.sections[ReadPage][size_t(r)] = obj("Analog Input", "95", QString::number(r % 1436), "0", "4");
        for (int r = 0; r < capacity - reads; ++r)
            m.sections[WritePage][size_t(r)] = obj("Analog Out", "95", QString::number(r % 1436), "0", "4");
        ASSERT_EQ(check(desc, m, masterCheck(desc.limits), countCheck(capacity)), QStringLiteral("ok"));
        const QString path = dir.file(QStringLiteral("full.xml"));
        ASSERT_TRUE(saveTable(desc, m, path, 3, nullptr));
        auto table = std::make_unique<image::BacnetObjectTable>();
        std::array<uint32_t, image::kObjectTypeCodes> counts{};
        // The builder is told whether the description limit holds (1 or 0), matching the capacity
        // the table was filled to.
        image::Load_BACnet_Objects(*table, counts, limit ? 1 : 0, 3, path);
        EXPECT_EQ(table->count, capacity);
        // The last entry's row number equals the capacity: numbering runs on through both pages
        // without a gap.
        EXPECT_EQ(table->entries[size_t(capacity - 1)].Row_Number, capacity);
    }
}

// The broadcast table as saved, an empty row in the middle passed over, is what the BBMD table
// of the image holds: enabled rows (any case) enabled, disabled ones kept with what they hold.
TEST_F(BacnetTablesTest, TheImageBuilderReadsTheBroadcastTableTheEditorWrote)
{
    const TableDescription desc = bdtTable();
    TableModel m = TableModel::fresh(desc, 10);
    m.sections[0][0] = RowCells{"Y", "192.168.1.10", "255.255.255.0", "47808", "a"};
    // A row without an address, left for the save to drop.
    m.sections[0][1] = RowCells{"Y", "", "255.255.255.0", "47808", "no address"};
    // A disabled row whose address is not valid, kept in the file.
    m.sections[0][2] = RowCells{"N", "300.1.1.1", "255.0.0.0", "47809", "old"};
    // A lower-case "y" Enable, which the check and the builder both take as enabled.
    m.sections[0][3] = RowCells{"y", "10.0.0.1", "255.255.255.255", "47808", "c"};
    ASSERT_EQ(check(desc, m, bdtCheck), QStringLiteral("ok"));
    const QString path = dir.file(QStringLiteral("BACnet_BDT.xml"));
    ASSERT_TRUE(saveTable(desc, m, path, 2, nullptr));

    image::BdtTable t;
    // The table is cleared first, so slots the file does not fill read as zero.
    image::Clear_BDT(t);
    image::Load_BDT(t, path);
    EXPECT_EQ(t[0].Enable, 1);
    EXPECT_EQ(t[0].IP_Address, 0xC0A8010Au);
    EXPECT_EQ(t[0].SubNet_Mask, 0xFFFFFF00u);
    EXPECT_EQ(t[0].Port, 47808);
    // The row without an address was not saved, so slot 1 holds the disabled "old" row: disabled,
    // its invalid address stored as 0, its mask and port kept.
    EXPECT_EQ(t[1].Enable, 0);
    EXPECT_EQ(t[1].IP_Address, 0u); // not an address
    EXPECT_EQ(t[1].SubNet_Mask, 0xFF000000u);
    EXPECT_EQ(t[1].Port, 47809);
    // The "y" row lands in slot 2 as enabled.
    EXPECT_EQ(t[2].Enable, 1);
    EXPECT_EQ(t[2].IP_Address, 0x0A000001u);
    // The table held three rows after the save, so slot 3 keeps the cleared values.
    EXPECT_EQ(t[3].Enable, 0);
    EXPECT_EQ(t[3].IP_Address, 0u);

    // The golden file too.
    const QString golden = dir.write(QStringLiteral("golden.xml"), testing_support::dataFile(QStringLiteral("tables/BACnet_BDT.xml")));
    // Cleared again so nothing from the saved table shows through the golden file's entries.
    image::Clear_BDT(t);
    image::Load_BDT(t, golden);
    EXPECT_EQ(t[2].Enable, 1);
    EXPECT_EQ(t[2].SubNet_Mask, 0xFF00FF00u);
    EXPECT_EQ(t[2].Port, 47809);
}
