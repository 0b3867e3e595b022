/*
 * Tests building and saving the master image banks. Each test sets up a project in the fixture's
 * directory with templates and a device list, runs Build_Bin to fill bank3 and bank4 of the
 * state's MasterImages, and reads the bytes back at fixed offsets. Bank3 has a 2048-byte header
 * record. From kTables it holds the node records, read and write variables, shared requests and
 * the grouped object table, and for 1001 a 120-byte BBMD table. Bank4 holds a 128-byte
 * name-and-description slot per object. Model types 1001, 1002 and 1003 differ in what they write,
 * build errors are checked word for word, and after a failed build Save_Bin fails too.
 */
#include "MBusFixture.h"
#include "image/ImageBuilder.h"
#include "image/MasterImages.h"
#include "mbus/TemplateFixture.h"
#include "platform/text/UserError.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace image;
using namespace image_test;
using mbus_test::request;
using mbus_test::var;
using testing_support::toHex;

namespace {

// Offset in bank3 where the tables begin, after the 2048-byte header; a 1002 or 1003 image without
// devices ends exactly here.
constexpr int kTables = 2048;
// Address the image gives to bank3 offset kTables: an address A read from the header maps back to
// offset A - kT0 + kTables, as the object table lookup in ReadVariablesObjectsAndWriteInstances
// does.
constexpr uint32_t kT0 = 0x51000;

// Hex text of n bytes from offset, in the form the expected strings use; a range past the end
// yields fewer bytes, so the comparison fails instead of reading out of bounds.
QString at(const QByteArray& b, int offset, int n) { return toHex(b.mid(offset, n)); }

// A project whose template directory is TEMPLATE inside the fixture directory, with helpers that
// write templates and the device list and read back the filled part of each bank.
struct MasterProject : Project {
    explicit MasterProject(int32_t type) : Project(type)
    {
        ws().Template_Dir = dir().file("TEMPLATE");
        // Creating a file there makes the TEMPLATE directory exist even when a test writes no
        // template.
        dir().write("TEMPLATE/.keep", {});
    }
    // Without requests given, the template gets a single five-byte request.
    void tpl(const QString& name, const std::vector<mbus::TStruct_BACnet>& vars,
             const std::vector<mbus::TStruct_MBus>& reqs = {request(1, {0x10, 0x5B, 0xFE, 0x59, 0x16}, 0)})
    {
        dir().write("TEMPLATE/" + name, mbus::templateXml(vars, reqs));
    }
    // Replaces the whole device list with one converter of index 0 holding the given Device
    // elements, so calling it again drops the earlier devices.
    void devices(const std::vector<QString>& devs)
    {
        QString xml = "<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter><List_Devices>";
        for (const QString& d : devs)
            xml += d;
        write(ws().Path_M_Bus_Custom_QV, (xml + "</List_Devices></Configuration_MBus_BACnet>").toUtf8());
    }
    // Only the filled part of a bank is returned, so size checks measure what the build wrote and
    // not the buffer's capacity, as the 2048-byte bank3 of 1002 shows.
    QByteArray bank3() { return st().qv.bank3.filled(); }
    QByteArray bank4() { return st().qv.bank4.filled(); }
};

// A device of the list; `enables` are the texts of its Var elements.
QString device(const QString& tpl, const QStringList& enables, const QString& nodeState = "0",
               const QString& ident = "0", const QString& msb = "1", const QString& sst = "2",
               const QString& third = "3", const QString& id = "5")
{
    QString vars;
    for (const QString& e : enables)
        vars += "<Var><Enable>" + e + "</Enable></Var>";
    // Num_Variables is the count of enables, so it always matches List_Vars; ID_MBus defaults to
    // 5, the ID seen in the node record of TableAddresses.
    return QStringLiteral("<Device><Template>%1</Template><Description>d</Description><ID_Type>0</ID_Type>"
                          "<ID_MBus>%2</ID_MBus><Node_State>%3</Node_State><Identification_Number>%4"
                          "</Identification_Number><MSB>%5</MSB><SST>%6</SST><Third_Field>%7</Third_Field>"
                          "<Num_Variables>%8</Num_Variables><List_Vars>%9</List_Vars></Device>")
        .arg(tpl, id, nodeState, ident, msb, sst, third, QString::number(enables.size()), vars);
}

// Prepends two rows at frame 0, position 0 with object types 13 and 23, which the device's
// Node_State and Identification_Number switch on or off. A device lists Vars only for the template
// variables after these rows: a one-Var device on a two-variable leadingAnd template is refused in
// DevicesThatCannotBeRead.
std::vector<mbus::TStruct_BACnet> leadingAnd(const std::vector<mbus::TStruct_BACnet>& more)
{
    std::vector<mbus::TStruct_BACnet> v{var(0, 0, 13, "NS_xx'yy'zzz'", "Node State"),
                                        var(0, 0, 23, "IN_xx'yy'zzz'", "Identification Number")};
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// ASSERT_TRUE returns from this helper only, so after a failed build the calling test goes on and
// its later checks fail as well.
void build(Project& prj)
{
    const BuildResult r = Build_Bin(prj.st());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

// Pads to the 64-byte text field with zero bytes; the input must not exceed 64 bytes, which is why
// the long-name test cuts with left(64) first.
QByteArray text64(const QByteArray& s) { return s + QByteArray(64 - s.size(), '\0'); }

} // namespace

TEST(MasterImages, ProjectsWithoutDevices)
{
    for (int32_t type : {1001, 1002, 1003}) {
        SCOPED_TRACE(type);
        MasterProject prj(type);
        prj.parGen({{"BACnet_DEV_IDE", "1234"}});
        // A stale bank4 file shows which models leave bank4 untouched on save.
        prj.dir().write("bin/bank4.bin", "old");
        build(prj);
        const QByteArray b3 = prj.bank3();
        EXPECT_TRUE(checksumValid(b3, 0));
        // With no devices, both addresses at 248 and 252 point at the start of the tables, and the
        // node count at 264 is zero.
        EXPECT_EQ(le32(b3, 248), kT0);
        EXPECT_EQ(le32(b3, 252), kT0);
        EXPECT_EQ(le32(b3, 264), 0u);
        const SaveResult saved = Save_Bin(prj.st());
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        // 1002 and 1003 write no reset object and no BBMD table, so bank3 ends at kTables, only
        // bank3 is saved and the BBMD address at 280 is kT0 itself.
        if (type != 1001) {
            EXPECT_EQ(b3.size(), 2048);
            EXPECT_EQ(saved.files, QStringList{prj.dir().file("bin/bank3.bin")});
            EXPECT_EQ(prj.dir().read("bin/bank4.bin"), QByteArray("old"));
            EXPECT_EQ(le32(b3, 280), kT0);
            continue;
        }
        // The reset object in the binary-value group, then an empty BBMD table.
        ASSERT_EQ(b3.size(), 2048 + 24 + 120);
        // The reset object's 24-byte record sits right at kTables because there are no node tables
        // before it.
        EXPECT_EQ(at(b3, kTables, 24), "00 00 00 00 00 00 00 00 5F 00 01 03 00 04 00 00 40 04 00 00 00 00 00 00");
        EXPECT_EQ(b3.mid(kTables + 24), QByteArray(120, '\0'));
        // Offset 132 starts one 4-byte count per object group; index 13 counts the reset object's
        // group.
        EXPECT_EQ(le32(b3, 132 + 13 * 4), 1u);
        // The BBMD table follows the single 24-byte object, so its address is kT0 + 24.
        EXPECT_EQ(le32(b3, 280), kT0 + 24);
        EXPECT_EQ(saved.files, (QStringList{prj.dir().file("bin/bank3.bin"), prj.dir().file("bin/bank4.bin")}));
        const QByteArray b4 = prj.dir().read("bin/bank4.bin");
        // Bank4 holds the reset object's 64-byte name, which carries the BACnet_DEV_IDE value
        // 1234, then its 64-byte description.
        EXPECT_EQ(b4, text64("Device_1234_OSL_Reset_Converter") + text64("OSL_Reset_Converter"));
    }
    // The PROFINET model reads no device instance: 0 in the reset object's name.
    MasterProject profinet(1002);
    profinet.parGen({{"BACnet_DEV_IDE", "1234"}});
    build(profinet);
    // 1002 writes no bank4, yet its model still holds the reset object and that object's name.
    const std::array<uint8_t, 64>& name = profinet.st().qv.model.objects.at(0).ObjectName;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(name.data()), 64), text64("Device_0_OSL_Reset_Converter"));
}

// A bank file that cannot be replaced stops the save with its name; the file keeps its bytes
// and no later bank of the image is written.
TEST(MasterImages, SaveFailureNamesTheBankAndKeepsItsFile)
{
    MasterProject prj(1001);
    prj.parGen({{"BACnet_DEV_IDE", "7"}});
    const QString bank3 = prj.dir().write("bin/bank3.bin", "old bank3");
    prj.dir().write("bin/bank4.bin", "old bank4");
    // A bank3 file readable by all but writable by none makes its replacement fail during the
    // save; the build itself still succeeds.
    QFile::setPermissions(bank3, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    build(prj);
    const SaveResult saved = Save_Bin(prj.st());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.contains(bank3)) << saved.error.toStdString();
    EXPECT_TRUE(saved.files.isEmpty());
    EXPECT_EQ(prj.dir().read("bin/bank3.bin"), QByteArray("old bank3"));
    EXPECT_EQ(prj.dir().read("bin/bank4.bin"), QByteArray("old bank4"));
}

// One node with three read variables, one write variable and a template of two requests.
TEST(MasterImages, TableAddresses)
{
    MasterProject prj(1001);
    prj.tpl("Meter.xml",
            leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a"), var(1, 2, 2, "B xx'yy'zzz'", "b", 3, {0x68, 0x04}),
                        var(2, 1, 0, "C xx'yy'zzz'", "c")}),
            {request(1, {0x10, 0x7B, 0x05, 0x80, 0x16}, 2), request(2, {0x10, 0x5B}, 0)});
    // One enabled Var for each of the three variables after the leading rows; Node_State and
    // Identification_Number default to 0, so the leading rows add no objects.
    prj.devices({device("Meter.xml", {"1", "1", "1"})});
    build(prj);
    const QByteArray b = prj.bank3();
    EXPECT_EQ(at(b, kTables, 7), "00 00 00 05 00 00 00"); // kind, ID type, ID
    // In the 34-byte node record, offset 7 holds the read count and offset 9 the read variables'
    // address, right after this one node record (kT0 + 34).
    EXPECT_EQ(le16(b, kTables + 7), 3);
    EXPECT_EQ(le32(b, kTables + 9), kT0 + 34);
    EXPECT_EQ(le16(b, kTables + 13), 1);
    // Write variables follow the three 10-byte read variables: kT0 + 34 + 30.
    EXPECT_EQ(le32(b, kTables + 15), kT0 + 34 + 30);
    EXPECT_EQ(byteAt(b, kTables + 19), 2);
    // Requests follow the one 24-byte write variable; the two requests take 33 bytes each, so the
    // object table at 252 starts 66 bytes later.
    EXPECT_EQ(le32(b, kTables + 20), kT0 + 34 + 30 + 24);
    EXPECT_EQ(le32(b, 252), kT0 + 34 + 30 + 24 + 66);
    // The BBMD address at 280 follows four 24-byte objects: C, A, B and the reset object.
    EXPECT_EQ(le32(b, 280), kT0 + 34 + 30 + 24 + 66 + 4 * 24);
    EXPECT_EQ(le32(b, 264), 1u);
    // Read variables: frame, position, size, more, data position, type, post-operation.
    EXPECT_EQ(at(b, kTables + 34, 10), "01 01 04 00 00 00 00 00 02 02");
    EXPECT_EQ(at(b, kTables + 44, 10), "01 02 04 00 04 00 00 00 02 02");
    EXPECT_EQ(at(b, kTables + 54, 10), "02 01 04 00 08 00 00 00 00 02");
    // The write variable: its frame, object instance 1 (the second analog value), position 4.
    EXPECT_EQ(at(b, kTables + 64, 24), "01 02 02 02 68 04 00 00 00 00 00 00 00 00 01 00 00 00 04 00 00 00 02 04");
    // Requests.
    EXPECT_EQ(at(b, kTables + 88, 8), "01 01 05 10 7B 05 80 16");
    EXPECT_EQ(at(b, kTables + 88 + 29, 4), "03 E5 02 02");
    // The second request begins 33 bytes after the first, at kTables + 88 + 33.
    EXPECT_EQ(at(b, kTables + 121, 3), "02 02 02");
    // Objects: the analog input group (C), the analog value group (A, B), the reset object.
    const int objects = kTables + 154;
    EXPECT_EQ(at(b, objects, 12), "02 01 00 00 08 00 00 00 3E 00 04 00");
    // C has the fourth bank4 slot, after the reset object, A and B, so its text address is 1024
    // plus three 128-byte slots, although it comes first in the object table.
    EXPECT_EQ(le32(b, objects + 12), 1024u + 3 * 128);
    EXPECT_EQ(at(b, objects + 24, 12), "01 01 00 00 00 00 00 00 3E 00 04 00");
    EXPECT_EQ(at(b, objects + 48, 12), "01 02 00 00 04 00 00 00 3E 00 04 03");
    // The reset object's name and description addresses: its bank4 slot 0 starts at 1024, and its
    // description starts 64 bytes later at 1088.
    EXPECT_EQ(le32(b, objects + 72 + 12), 1024u);
    EXPECT_EQ(le32(b, objects + 72 + 16), 1088u);
    // Bank3 ends with the 120-byte BBMD table after the four objects.
    EXPECT_EQ(b.size(), objects + 4 * 24 + 120);
    EXPECT_EQ(le32(b, 132), 1u);          // analog input
    EXPECT_EQ(le32(b, 132 + 12 * 4), 2u); // analog value
    // In A's name, the device's MSB 1, SST 2 and third field 3 appear as 01, 02 and 003; the name
    // is in the slot after the reset object's.
    EXPECT_EQ(prj.bank4().mid(128, 64), text64("A01'02'003'"));
    EXPECT_EQ(prj.bank4().mid(128 + 64, 64), text64("a"));
}

TEST(MasterImages, DevicesOfOneTemplateShareItsRequests)
{
    MasterProject prj(1002);
    prj.tpl("Meter.xml", leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a")}),
            {request(1, {0x10}, 2), request(2, {0x10}, 3), request(3, {0x10}, 0)});
    prj.tpl("Other.xml", leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a")}), {request(1, {0x10}, 0)});
    prj.devices({device("Meter.xml", {"1"}), device("Other.xml", {"1"}), device("Meter.xml", {"1"})});
    build(prj);
    const MasterModel& m = prj.st().qv.model;
    ASSERT_EQ(m.nodes.size(), 3u);
    // Three devices use two distinct templates, so only two request sets are kept.
    EXPECT_EQ(m.templates.size(), 2u);
    EXPECT_EQ(Find_Device_Reqs(m, "Meter.xml"), 0);
    // Find_Device_Reqs matches the template name including its letter case and returns -1 when no
    // name matches.
    EXPECT_EQ(Find_Device_Reqs(m, "meter.xml"), -1);
    // NoBank_ID_Req is the index of the node's template entry: the third device reuses Meter.xml's
    // entry 0.
    EXPECT_EQ(m.nodes[0].NoBank_ID_Req, 0);
    EXPECT_EQ(m.nodes[1].NoBank_ID_Req, 1);
    EXPECT_EQ(m.nodes[2].NoBank_ID_Req, 0);
    const QByteArray b = prj.bank3();
    // Requests follow three 34-byte nodes and three 10-byte read variables; no variable here
    // writes.
    const uint32_t requests = kT0 + 3 * 34 + 3 * 10;
    EXPECT_EQ(le32(b, kTables + 20), requests);
    // Other.xml's one request follows the three 33-byte requests of Meter.xml.
    EXPECT_EQ(le32(b, kTables + 34 + 20), requests + 3 * 33);
    EXPECT_EQ(le32(b, kTables + 68 + 20), requests);
    EXPECT_EQ(byteAt(b, kTables + 68 + 19), 3);
    // Bank3 holds only four requests for three devices, and 1002 adds no objects or BBMD table
    // after them.
    EXPECT_EQ(b.size(), kTables + 3 * 34 + 3 * 10 + 4 * 33);
}

TEST(MasterImages, ObjectNamesAndTexts)
{
    MasterProject prj(1001);
    prj.dir().write("TEMPLATE/Names.xml",
                    "<Template><List_Variables><Var><FrameNumber>1</FrameNumber><PositionInFrame>1</PositionInFrame>"
                    "<Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>0</ObjectType>"
                    "<PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><Units>62</Units>"
                    "<Options>0</Options><ON_Split1>AI_</ON_Split1><ON_Split2>_</ON_Split2><ON_Split3>_</ON_Split3>"
                    "<ON_Split4/><Description>" +
                        QByteArray(70, 'd') +
                        "</Description></Var></List_Variables><List_Requests/>"
                        "<Device_Type><Type>6</Type></Device_Type></Template>");
    // The first device names the template in other letter case and is still configured, as the 05
    // from its MSB in the first name shows. The second device has an empty MSB, which adds nothing
    // to its name, and a three-digit SST.
    prj.devices({device("names.XML", {"1"}, "0", "0", "5", "12", "7"), device("Names.xml", {"1"}, "0", "0", "", "123", "45")});
    build(prj);
    const QByteArray b4 = prj.bank4();
    // The four splits are joined with MSB 5 as 05, SST 12 as 12 and third field 7 as 007 between
    // them.
    EXPECT_EQ(b4.mid(128, 64), text64("AI_05_12_007"));
    EXPECT_EQ(b4.mid(192, 64), QByteArray(64, 'd')); // cut to its first 64 characters
    EXPECT_EQ(b4.mid(256, 64), text64("AI__123_045"));
    // The node record's first two bytes take the device kind from the template's Device_Type/Type.
    EXPECT_EQ(le16(prj.bank3(), kTables), 6); // the template's device kind
}

TEST(MasterImages, LongObjectNamePiecesAreJoinedAndCutAt64)
{
    // The name is the four splits with the device's MSB, SST and third field between them; pieces
    // of any length, and a whole that runs past the 64 bytes of the field.
    struct Case {
        QByteArray split1, split2, split3, split4, joined; // `joined` before the cut
    };
    const QByteArray s17 = "Seventeen_chars__";
    const QByteArray s40 = QByteArray(40, 'L');
    // The joined names are 26, 53, 65 and 90 bytes long, so only the last two are cut.
    const Case cases[] = {
        {s17, "_", "_", "", s17 + "05_12_007"},
        {"A", s40, "_", "tail", "A05" + s40 + "12_007tail"},
        {s40, s17, "_", "", s40 + "05" + s17 + "12_007"},
        {"X", "_", "_", s40 + s40, "X05_12_007" + s40 + s40},
    };
    MasterProject prj(1001);
    std::vector<QString> devices;
    int k = 0;
    for (const Case& c : cases) {
        // One template per case, so each device gets its own name pieces.
        const QString name = QStringLiteral("N%1.xml").arg(k++);
        prj.dir().write("TEMPLATE/" + name,
                        "<Template><List_Variables><Var><FrameNumber>1</FrameNumber><PositionInFrame>1</PositionInFrame>"
                        "<Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>0</ObjectType>"
                        "<PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Frame/><Units>62</Units>"
                        "<Options>0</Options><ON_Split1>" + c.split1 + "</ON_Split1><ON_Split2>" + c.split2 +
                            "</ON_Split2><ON_Split3>" + c.split3 + "</ON_Split3><ON_Split4>" + c.split4 +
                            "</ON_Split4><Description>d</Description></Var></List_Variables><List_Requests/>"
                            "<Device_Type><Type>6</Type></Device_Type></Template>");
        devices.push_back(device(name, {"1"}, "0", "0", "5", "12", "7"));
    }
    prj.devices(devices);
    build(prj);
    const QByteArray b4 = prj.bank4();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Bank4 slot 0 belongs to the reset object, so device i's name starts at 128 × (i + 1) and
        // its description 64 bytes later.
        EXPECT_EQ(b4.mid(128 * qsizetype(i + 1), 64), text64(cases[i].joined.left(64))) << i;
        EXPECT_EQ(b4.mid(128 * qsizetype(i + 1) + 64, 64), text64("d")) << i;
    }
}

TEST(MasterImages, LeadingRowsGiveTheNodeStateAndIdentificationObjects)
{
    // Each case sets the device's Node_State and Identification_Number and the number of leading
    // rows, the first of type 13 and the rest of type 23. As the expected types show, the type-13
    // row becomes an object only when the node state is 1, and type-23 rows only when the
    // identification is 1.
    const struct {
        const char* nodeState;
        const char* ident;
        int leading;
        std::vector<int> types; // object types after the reset object, in list order
        uint32_t addNs, addIn;
    } cases[] = {
        {"1", "1", 2, {13, 23, 2}, 0, 4},
        {"0", "1", 2, {23, 2}, 0, 0},
        {"0", "1", 3, {23, 23, 2}, 0, 4},
        {"1", "0", 3, {13, 2}, 0, 0},
        {"01", "1 ", 2, {13, 2}, 0, 0}, // read as numbers: 1, and no number (0)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nodeState) + "/" + c.ident + "/" + std::to_string(c.leading));
        // Only the model is read here, which 1003 builds as well.
        MasterProject prj(1003);
        std::vector<mbus::TStruct_BACnet> vars;
        for (int k = 0; k < c.leading; ++k)
            vars.push_back(var(0, 0, k == 0 ? 13 : 23, "L xx'yy'zzz'", "l"));
        vars.push_back(var(1, 1, 2, "A xx'yy'zzz'", "a"));
        prj.tpl("M.xml", vars);
        prj.devices({device("M.xml", {"1"}, c.nodeState, c.ident)});
        build(prj);
        const MasterModel& m = prj.st().qv.model;
        std::vector<int> types;
        // Index 0 is the reset object, so the comparison starts at 1.
        for (size_t k = 1; k < m.objects.size(); ++k)
            types.push_back(m.objects[k].ObjectType);
        EXPECT_EQ(types, c.types);
        // The identification is expected at data position 4 in the first and third cases and at 0
        // otherwise; the node state is at 0 whenever it is kept.
        EXPECT_EQ(m.nodes.at(0).Add_NS, c.addNs);
        EXPECT_EQ(m.nodes.at(0).Add_IN, c.addIn);
    }
}

TEST(MasterImages, ReadVariablesObjectsAndWriteInstances)
{
    MasterProject prj(1001);
    // A and B share frame 1, position 7; A also carries a three-byte write frame.
    prj.tpl("M.xml", leadingAnd({var(1, 7, 2, "A xx'yy'zzz'", "a", 3, {1, 2, 3}), var(1, 7, 2, "B xx'yy'zzz'", "b"),
                                 var(1, 8, 5, "C xx'yy'zzz'", "c"), var(1, 9, 0, "D xx'yy'zzz'", "d"),
                                 var(2, 1, 8, "E xx'yy'zzz'", "e"), var(2, 2, 0, "F xx'yy'zzz'", "f"),
                                 var(2, 3, 2, "G xx'yy'zzz'", "g")}));
    // The last template variable is switched off in the device list.
    prj.devices({device("M.xml", {"1", "1", "1", "1", "1", "1", "0"})});
    build(prj);
    const MasterModel& m = prj.st().qv.model;
    const TNodo_Bank& n = m.nodes.at(0);
    // Two variables at frame 1, position 7: one read variable, two objects.
    ASSERT_EQ(n.List_Vars_MBus.size(), 5u);
    ASSERT_EQ(m.objects.size(), 7u);
    // Object data positions: reset 0, then A 0 and B 4 under one read variable, C 8, D 9, E 13 and
    // F 17; C's type-5 object takes one byte where the others take four.
    const uint32_t positions[7] = {0, 0, 4, 8, 9, 13, 17};
    for (size_t k = 0; k < 7; ++k)
        EXPECT_EQ(m.objects[k].Pos_Array, positions[k]) << k;
    // The second read variable (frame 1, position 8) starts at 8 because the shared first one
    // covers both A and B.
    EXPECT_EQ(n.List_Vars_MBus[1].Pos_Array, 8u);
    // The first analog value written has instance 0.
    ASSERT_EQ(n.List_Vars_W_MBus.size(), 1u);
    EXPECT_EQ(n.List_Vars_W_MBus[0].ObjInstance, 0u);
    // The write frame keeps its bytes as given: its third byte is 3.
    EXPECT_EQ(n.List_Vars_W_MBus[0].Frame[2], 3);
    // Type 8 is in bank4 but in no group and no count; the address after the object table is
    // that of the BBMD table.
    const QByteArray b = prj.bank3();
    // Object table offset in bank3, derived from its address at 252.
    const int objectTable = int(le32(b, 252) - kT0) + kTables;
    const int written = 6; // all but the type-8 object
    EXPECT_EQ(le32(b, 280), le32(b, 252) + 24 * written);
    EXPECT_EQ(b.size(), objectTable + 24 * written + 120);
    EXPECT_EQ(prj.bank4().size(), 7 * 128);
    uint32_t counted = 0;
    // Sums the 15 group counts from offset 132; E, of type 8, is in none of them.
    for (int k = 0; k < 15; ++k)
        counted += le32(b, 132 + 4 * k);
    EXPECT_EQ(counted, 6u);
    // Within a group the objects keep their order: analog inputs D and F ahead of everything.
    EXPECT_EQ(le32(b, objectTable + 4), 9u);
    EXPECT_EQ(le32(b, objectTable + 24 + 4), 17u);
}

TEST(MasterImages, BroadcastTable)
{
    MasterProject prj(1001);
    Rows rows;
    // Eleven rows with IP addresses 192.168.2.k; row 0 is enabled with y, row 1 with Yes, and the
    // rest with Y.
    for (int k = 0; k < 11; ++k)
        rows.push_back({{"Enable", k == 0 ? "y" : k == 1 ? "Yes" : "Y"}, {"IP_Address", QStringLiteral("192.168.2.%1").arg(k)},
                        {"SubNet_Mask", "255.255.255.0"}, {"Port", "47808"}});
    prj.bdt(rows);
    build(prj);
    const QByteArray b = prj.bank3();
    const int bdt = b.size() - 120;
    EXPECT_EQ(at(b, bdt, 12), "01 00 C0 BA 00 02 A8 C0 00 FF FF FF");
    // Yes leaves row 1 disabled, while y enabled row 0.
    EXPECT_EQ(byteAt(b, bdt + 12), 0);
    // Byte 4 of a row is the address's last octet, here 9 for row 9.
    EXPECT_EQ(byteAt(b, bdt + 9 * 12 + 4), 9); // the tenth row; the eleventh is left out
}

TEST(MasterImages, DevicesThatCannotBeRead)
{
    // Each case pairs one template M.xml with one device and the exact expected error; the
    // truncated last template only has to fail.
    const struct {
        QByteArray tpl;
        QString device;
        const char* message;
    } cases[] = {
        {mbus::templateXml(leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a"), var(1, 2, 2, "B xx'yy'zzz'", "b")}), {}),
         device("M.xml", {"1"}), "M_Bus_Custom_QV.xml, device 1: it has fewer variables than its template M.xml."},
        {"<Template><List_Variables><Var><FrameNumber>1</FrameNumber></Var></List_Variables><List_Requests/>"
         "<Device_Type><Type>0</Type></Device_Type></Template>",
         device("M.xml", {"1"}), "Template M.xml, variable 1: the element PositionInFrame is missing."},
        {"<Template><List_Variables/><Device_Type><Type>0</Type></Device_Type></Template>", device("M.xml", {}),
         "Template M.xml: the element List_Requests is missing."},
        {"<Template><List_Variables/><List_Requests/></Template>", device("M.xml", {}),
         "Template M.xml: the element Device_Type/Type is missing."},
        {mbus::templateXml({}, {}), "<Device><Template>M.xml</Template></Device>",
         "M_Bus_Custom_QV.xml, device 1: the element ID_Type is missing."},
        {"<Template>", device("M.xml", {}), nullptr},
    };
    for (const auto& c : cases) {
        MasterProject prj(1001);
        prj.dir().write("TEMPLATE/M.xml", c.tpl);
        prj.devices({c.device});
        // An old bank3 file shows that after a failed build the save replaces nothing.
        prj.dir().write("bin/bank3.bin", "old");
        const BuildResult r = Build_Bin(prj.st());
        EXPECT_FALSE(r.ok);
        if (c.message) {
            EXPECT_EQ(r.error, QLatin1String(c.message));
        }
        EXPECT_FALSE(Save_Bin(prj.st()).ok);
        EXPECT_EQ(prj.dir().read("bin/bank3.bin"), QByteArray("old"));
    }
    // A device whose template is missing is simply not configured.
    MasterProject prj(1003);
    // Neither a missing template nor a name with ../ yields a node, and the build still succeeds.
    prj.devices({device("Gone.xml", {"1"}), device("../Gone.xml", {"1"})});
    build(prj);
    EXPECT_TRUE(prj.st().qv.model.nodes.empty());
}

TEST(MasterImages, ModelsWithoutObjectNamesStillRequireTheirElements)
{
    // 1002 and 1003 write no object names, yet a template without a name part or description
    // is refused by them as by 1001, with the same message.
    const QByteArray noSplit2 =
        "<Template><List_Variables><Var><FrameNumber>1</FrameNumber><PositionInFrame>1</PositionInFrame>"
        "<Dimension>4</Dimension><UsedInMoreVars>0</UsedInMoreVars><ObjectType>0</ObjectType>"
        "<PostOperation>0</PostOperation><LengthWriteFrame>0</LengthWriteFrame><Units>62</Units>"
        "<Options>0</Options><ON_Split1>A</ON_Split1><ON_Split3/><ON_Split4/><Description>d</Description>"
        "</Var></List_Variables><List_Requests/><Device_Type><Type>0</Type></Device_Type></Template>";
    QByteArray noDescription = noSplit2;
    // Puts ON_Split2 back and removes Description, so each case lacks exactly one element.
    noDescription.replace("<ON_Split3/>", "<ON_Split2/><ON_Split3/>").replace("<Description>d</Description>", "");
    const struct {
        QByteArray tpl;
        const char* message;
    } cases[] = {
        {noSplit2, "Template M.xml, variable 1: the element ON_Split2 is missing."},
        {noDescription, "Template M.xml, variable 1: the element Description is missing."},
    };
    for (const auto& c : cases)
        for (const int32_t type : {1001, 1002, 1003}) {
            MasterProject prj(type);
            prj.dir().write("TEMPLATE/M.xml", c.tpl);
            prj.devices({device("M.xml", {"1"})});
            const BuildResult r = Build_Bin(prj.st());
            EXPECT_FALSE(r.ok) << type;
            EXPECT_EQ(r.error, QLatin1String(c.message)) << type;
        }
}

TEST(MasterImages, ABuildAgainWithFewerDevicesKeepsNothingOfTheLastOne)
{
    // The model's lists are emptied and reused between builds of one state.
    for (const int32_t type : {1001, 1002}) {
        SCOPED_TRACE(type);
        MasterProject prj(type);
        prj.tpl("A.xml", leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a"), var(1, 5, 3, "B xx'yy'zzz'", "b")}),
                {request(1, {0x10}, 2), request(2, {0x10}, 0)});
        prj.tpl("B.xml", leadingAnd({var(2, 1, 0, "C xx'yy'zzz'", "c")}));
        // The first build has three nodes, leading objects and a partly disabled device. After the
        // rebuild with one device, both banks must match a fresh project byte for byte.
        prj.devices({device("A.xml", {"1", "1"}, "1", "1"), device("B.xml", {"1"}), device("A.xml", {"1", "0"})});
        build(prj);
        ASSERT_EQ(prj.st().qv.model.nodes.size(), 3u);
        prj.devices({device("B.xml", {"1"}, "1")});
        build(prj);
        const QByteArray again3 = prj.bank3();
        const QByteArray again4 = prj.bank4();
        EXPECT_EQ(prj.st().qv.model.nodes.size(), 1u);
        // Only B.xml's template entry remains after the rebuild.
        EXPECT_EQ(prj.st().qv.model.templates.size(), 1u);

        MasterProject fresh(type);
        fresh.tpl("B.xml", leadingAnd({var(2, 1, 0, "C xx'yy'zzz'", "c")}));
        fresh.devices({device("B.xml", {"1"}, "1")});
        build(fresh);
        EXPECT_EQ(toHex(again3), toHex(fresh.bank3()));
        EXPECT_EQ(toHex(again4), toHex(fresh.bank4()));
        // The object list keeps nothing from the first build either.
        EXPECT_EQ(prj.st().qv.model.objects.size(), fresh.st().qv.model.objects.size());
    }
}

TEST(MasterImages, TablesLargerThanTheBankAreRefused)
{
    MasterProject prj(1001);
    prj.tpl("M.xml", leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a")}));
    prj.devices({device("M.xml", {"1"}), device("M.xml", {"1"})});
    MasterImages& q = prj.st().qv;
    // Exactly the room needed: the 2048-byte header, two 34-byte nodes, two 10-byte read
    // variables, one 33-byte request shared by both, three 24-byte objects (the reset object and
    // two A) and the 120-byte BBMD table, 2361 bytes in all.
    q.bank3 = BankBuffer(2048 + 2 * 34 + 2 * 10 + 33 + 3 * 24 + 120);
    EXPECT_NO_THROW(Build_Bin_QV(q, 1001));
    q.bank3 = BankBuffer(2048 + 2 * 34 + 2 * 10 + 33 + 3 * 24 + 119);
    try {
        Build_Bin_QV(q, 1001);
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_EQ(e.message(), "The devices need 2361 bytes in bank3 of the image; it has room for 2360.");
    }
    // A full-size bank3 leaves bank4 as the only limit.
    q.bank3 = BankBuffer(kMasterBank3Capacity);
    // Bank4 needs three 128-byte slots, so a bank4 one byte short throws for 1001.
    q.bank4 = BankBuffer(3 * 128 - 1);
    EXPECT_THROW(Build_Bin_QV(q, 1001), platform::UserError);
    EXPECT_NO_THROW(Build_Bin_QV(q, 1002)); // its object texts are not written
}

TEST(MasterImages, GeneralParameterRecord)
{
    // Each case builds one model with some ParGen keys and compares bytes of bank3 at one offset.
    // An empty key list still gives a ParGen.xml whose defaults differ at 40, 60 and 80 from those
    // of the bare project without one.
    const struct {
        const char* what;
        int32_t type;
        std::vector<std::pair<QString, QString>> keys;
        int offset;
        QString bytes;
    } cases[] = {
        {"1001 keys missing: address", 1001, {}, 40, "C0 A8 00 05 FF FF FF 00 FF FF FF FF"},
        {"1001 keys missing: line", 1001, {}, 60, "2C 01 00 00 08 00 02 00"},
        {"1001 keys missing: instance", 1001, {}, 192, "01 00 00 00"},
        {"1001 keys missing: name", 1001, {}, 80, "64 65 76 69 63 65 6E 61 6D 65 31 00 00 00 00 00 20"},
        {"gateway on", 1001, {{"BACnet_EN_GAT", "1"}, {"BACnet_GAT1", "10"}, {"BACnet_GAT2", "0"}}, 48,
         "0A 00 00 01"},
        {"gateway off", 1001, {{"BACnet_EN_GAT", "0"}, {"BACnet_GAT1", "10"}}, 48, "FF FF FF FF"},
        {"baud 5", 1001, {{"Meter_Baud", "5"}}, 60, "80 25 00 00"},
        {"baud 8", 1002, {{"Meter_Baud", "8"}}, 60, "60 09 00 00"},
        {"baud abc", 1003, {{"Meter_Baud", "abc"}}, 60, "2C 01 00 00"},
        {"parity 1", 1001, {{"Meter_Par", "1"}}, 66, "03 00"},
        {"parity 0", 1001, {{"Meter_Par", "0"}}, 66, "00 00"},
        {"parity 7", 1001, {{"Meter_Par", "7"}}, 66, "02 00"},
        {"wait on", 1002, {{"Enable_Wait_Answer", "1"}, {"Wait_Answer", "250"}}, 268, "FA 00 00 00"},
        {"wait off", 1002, {{"Enable_Wait_Answer", "0"}, {"Wait_Answer", "250"}}, 268, "00 00 00 00"},
        {"idle on", 1003, {{"Enable_Idle_Time", "1"}, {"Idle_Time", "7"}}, 272, "07 00 00 00"},
        {"delay", 1003, {{"Meter_Req_Delay", "90"}}, 256, "5A 00 00 00 05 00 00 00"},
        {"1003 port", 1003, {{"ModbusTCPS_PORT", "5020"}}, 52, "10 27 9C 13 9C 13 20 00"},
        {"1001 ports", 1001, {{"ModbusTCPS_PORT", "5020"}}, 52, "10 27 11 27 11 27 20 00"},
        {"1003 address", 1003, {{"Modbus_TCP_Slave_IP4", "9"}}, 40, "C0 A8 00 09"},
        {"1003 no name", 1003, {{"BACnet_NAME_STA", "x"}}, 80, "00 00 00 00"},
        {"1002 address and name", 1002, {{"PROFINET_NAME_STA", "Sixteen chars ok!"}}, 80,
         "53 69 78 74 65 65 6E 20 63 68 61 72 73 20 6F 6B 20"},
        {"1002 output bytes", 1002, {}, 116, "9F 05 00 00 9F 05 00 00"},
        {"1001 services", 1001, {{"BACnet_EN_BBMD", "1"}, {"BACnet_EN_FDR", "1"}, {"BACnet_PORT", "47809"}}, 276,
         "03 00 00 00"},
        {"1001 port", 1001, {{"BACnet_PORT", "47809"}}, 104, "C1 BA"},
    };
    // In the 1002 name case, the 17-character name loses its last character, and byte 96 shows the
    // same 20 as after the default name, so the name field holds 16 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MasterProject prj(c.type);
        prj.parGen(c.keys);
        build(prj);
        const QByteArray b = prj.bank3();
        // Byte count from the expected text: n bytes take 3n - 1 characters, so FA 00 00 00, 11
        // characters, compares (11 + 1) / 3 = 4 bytes.
        EXPECT_EQ(at(b, c.offset, static_cast<int>(c.bytes.size() + 1) / 3), c.bytes);
        EXPECT_TRUE(checksumValid(b, 0));
    }
    // Without ParGen.xml the defaults.
    MasterProject bare(1001);
    build(bare);
    const QByteArray b = bare.bank3();
    EXPECT_EQ(at(b, 40, 28), "C0 A8 02 CD FF FF FF 00 FF FF FF FF 10 27 11 27 11 27 20 00 60 09 00 00 08 00 02 00");
    // Without ParGen.xml the 16-byte name field stays all zero.
    EXPECT_EQ(b.mid(80, 16), QByteArray(16, '\0'));
    EXPECT_EQ(le16(b, 104), 47808);
    EXPECT_EQ(le32(b, 192), 0u);
    // The request delay at 256 defaults to 60 bytes' worth of value, where the delay case writes
    // 90.
    EXPECT_EQ(le32(b, 256), 60u);
}

TEST(MasterImages, FilesThatSayTheSameInOtherWordsBuildTheSameImages)
{
    // The template and the device list are read in one pass: what counts is the first element of
    // each name where the build looks, and an element's text however it is written. Each file is
    // built plain, and then written with other XML that means the same, and with elements that
    // must be passed over (later duplicates, deeper or misplaced namesakes); the images agree.
    const QByteArray plainTpl = mbus::templateXml(
        leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", QStringLiteral("caf\u00e9 & co"), 3, {0x68, 0x53}),
                    var(2, 5, 4, "B_xx'yy'zzz'", "b")}),
        {request(1, {0x10, 0x5B}, 2), request(2, {0x10, 0x7B}, 0)});
    const QString plainDevices =
        device("M.xml", {"1", "1"}, "1", "1", "1", "22", "3") + device("M.xml", {"0", "1"}, "1", "0", "4", "5", "6", "7");

    QByteArray oddTpl = plainTpl;
    oddTpl.replace("\n", "\r\n")
        .replace("<Units>62</Units>", "<Units><!-- u --><![CDATA[62]]></Units><Units>70</Units>")
        .replace("<Dimension>4</Dimension>", "<Dimension>&#52;<Dimension>2</Dimension></Dimension>")
        .replace("<Type>0</Type>", "<Type>0</Type><Type>3</Type>")
        .replace("</Frame>", "</Frame><Frame><Byte_Frame>99</Byte_Frame></Frame>")
        .replace("<List_Requests>", "<List_Requests><Var><FrameNumber>7</FrameNumber></Var>")
        .replace("&amp;", "&#38;")
        .replace("caf\xC3\xA9", "caf\xE9") // the same text in Windows-1252
        .replace("</Template>", "<List_Variables><Var/></List_Variables><List_Requests/><Device_Type><Type>5</Type>"
                                "</Device_Type></Template>");
    QString oddDevices = plainDevices;
    oddDevices.replace("<MSB>1</MSB>", "<MSB>1</MSB><MSB>9</MSB>")
        .replace("<ID_MBus>5</ID_MBus>", "<ID_MBus><![CDATA[5]]></ID_MBus>")
        .replace("<Template>M.xml</Template>", "<Template>M&#46;xml</Template>")
        .replace("<Enable>0</Enable>", "<Enable><x>1</x>0</Enable><Enable>1</Enable>")
        .replace("<List_Vars>", "<List_Vars><!-- v -->\r\n<Vars><Enable>1</Enable></Vars><Var2/>")
        .replace("<Var><Enable>1</Enable></Var></List_Vars>",
                 "<Var><Enable>1</Enable></Var></List_Vars><List_Vars><Var><Enable>1</Enable></Var></List_Vars>")
        .append("<Note><Device/></Note>");
    // Writes the list directly so that moreLists can place elements after the first List_Devices.
    auto images = [](const QByteArray& tpl, const QString& devices, const QString& moreLists) {
        MasterProject prj(1001);
        prj.dir().write("TEMPLATE/M.xml", tpl);
        prj.write(prj.ws().Path_M_Bus_Custom_QV,
                  ("<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter><List_Devices>" +
                   devices + "</List_Devices>" + moreLists + "</Configuration_MBus_BACnet>")
                      .toUtf8());
        const BuildResult r = Build_Bin(prj.st());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return std::pair{toHex(prj.bank3()), toHex(prj.bank4())};
    };
    const auto plain = images(plainTpl, plainDevices, {});
    // A second List_Devices under the root is passed over; only the first one counts.
    const auto odd = images(oddTpl, oddDevices, "<List_Devices>" + device("M.xml", {"1", "1"}) + "</List_Devices>");
    EXPECT_EQ(odd.first, plain.first);
    EXPECT_EQ(odd.second, plain.second);
}

TEST(MasterImages, DeviceListsReadAgainOrFollowedByMoreElementsBuildTheSameImages)
{
    // A device list whose last device holds a byte that is not UTF-8 is read again from its start
    // as Windows-1252: the devices gathered before must not count twice. Elements at document
    // level after the root are no part of the list, however much they look like it.
    const QString devices = device("M.xml", {"1", "0"}, "1", "0") + device("M.xml", {"1", "1"}, "0", "1", "4");
    const QByteArray list = ("<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter>"
                             "<List_Devices>" + devices + "</List_Devices></Configuration_MBus_BACnet>")
                                .toUtf8();
    // The last description belongs to the second device.
    const int lastDescription = list.lastIndexOf("<Description>d</Description>");
    ASSERT_GT(lastDescription, 0);
    QByteArray eightBit = list;
    // Inserts the byte E9 after the d; on its own it is not valid UTF-8.
    eightBit.insert(lastDescription + int(strlen("<Description>d")), "caf\xE9");
    // A second root element after the first one's end holds another device, which must add no
    // node.
    const QByteArray followed = list + "\n<Configuration_MBus_BACnet><List_Devices>" +
                                device("M.xml", {"1", "1"}, "1", "1", "7").toUtf8() +
                                "</List_Devices></Configuration_MBus_BACnet>";

    auto images = [](const QByteArray& deviceList) {
        MasterProject prj(1001);
        prj.tpl("M.xml", leadingAnd({var(1, 1, 2, "A xx'yy'zzz'", "a"), var(2, 5, 4, "B_xx'yy'zzz'", "b")}));
        prj.write(prj.ws().Path_M_Bus_Custom_QV, deviceList);
        const BuildResult r = Build_Bin(prj.st());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return std::pair{toHex(prj.bank3()), toHex(prj.bank4())};
    };
    const auto plain = images(list);
    // Bank4 is not empty, so the bank4 comparison covers real object texts.
    EXPECT_NE(plain.second, "");
    for (const QByteArray& other : {eightBit, followed}) {
        const auto image = images(other);
        EXPECT_EQ(image.first, plain.first) << other.toStdString();
        EXPECT_EQ(image.second, plain.second) << other.toStdString();
    }
}
