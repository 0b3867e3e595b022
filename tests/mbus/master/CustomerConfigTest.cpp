/*
 * Tests the customer configuration checks and conversions behind the M-Bus device list, with no
 * window involved. The fixture runs each test in workspace 1002 and writes templates into a
 * temporary folder; fields() and deviceOfKind() build the two inputs the functions take: the
 * left-panel fields and an in-memory device. The tests cover the converter variants and their
 * capacities, the field checks, the order of the OK check (heating controllers, then devices, then
 * bytes), the byte count, building and modifying a device from a template, the ParGen.xml byte
 * limit read and write, the template list, and naming devices whose template is gone.
 */
#include "mbus/TemplateFixture.h"
#include "mbus/master/CustomerConfig.h"
#include "parameters/ParGen.h"
#include "platform/text/UserError.h"
#include "support/TempDir.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mbus::master;
using mbus::TDevice_QV;
using mbus::TVar_Dev;
using mbus_test::meterVars;
using testing_support::TempDir;

namespace {

// Each test gets a new fixture, so the template folder starts empty and templates written by one
// test are not seen by another.
class CustomerConfigTest : public ::testing::Test {
protected:
    // Loads the default texts, so the messages the checks return match the English strings
    // compared below.
    void SetUp() override { workspace::Default_Texts(); }
    // A template of the given object types (after the two leading rows) and device kind.
    void makeTemplate(const QString& name, const std::vector<int>& types, int kind = 0)
    {
        // meterVars puts the given object types after the template's two leading rows, so the
        // device built from it holds one variable per listed type.
        QByteArray xml = mbus::templateXml(meterVars(types), {});
        // The generated template carries device kind 0; any other kind is written over that node,
        // which is how kind 6 reaches Two.xml's Device_Type.
        if (kind != 0)
            xml.replace("<Type>0</Type>", QByteArray("<Type>") + QByteArray::number(kind) + "</Type>");
        templates.write(name, xml);
    }
    // Workspace 1002 is the one whose byte count is checked (see the 1003 case below) and whose
    // converter codes start with GX30130.
    workspace::ScopedWorkspace scoped{1002};
    // Folder handed to deviceFromFields, modifyDevice and templateFileList as the template
    // directory.
    TempDir templates;
};

// The defaults 1, 2 and 3 pass their checks, so a case fails only on the field it changes.
DeviceFields fields(const QString& templateName, int idType, const QString& id, const QString& msb = "1",
                    const QString& sst = "2", const QString& third = "3")
{
    DeviceFields f;
    f.templateName = templateName;
    f.idType = idType;
    f.idMBus = id;
    f.msb = msb;
    f.sst = sst;
    f.thirdField = third;
    return f;
}

// Each listed object type becomes one variable; ns and in set the node state and identification
// flags that the byte count adds.
TDevice_QV deviceOfKind(int kind, std::vector<int> types = {}, bool ns = false, bool in = false)
{
    TDevice_QV d;
    d.Device_Type = kind;
    d.Node_State = ns;
    d.Ide_Number = in;
    for (int t : types) {
        TVar_Dev v;
        v.Object_Type = t;
        d.Vars_List.push_back(v);
    }
    return d;
}

} // namespace

// Each workspace type has its own list of converter codes; converterCapacity takes the variant
// index alone.
TEST_F(CustomerConfigTest, VariantsHoldTheCodesOfTheDeviceTypeAndTheirCapacities)
{
    EXPECT_EQ(converterCodes(1002).value(0), QStringLiteral("GX30130-IP-B2-1-10"));
    EXPECT_EQ(converterCodes(1003).value(2), QStringLiteral("GX30129-IP-B2-15-50"));
    EXPECT_EQ(converterCodes(1001),
              (QStringList{"GX30128-IP-B2-1-10", "GX30128-IP-B2-3-25", "GX30128-IP-B2-15-50", "GX30128-IP-B2-30-75",
                           "GX30128-IP-B2-50-100"}));
    // Index 4 is the last variant; index 5 and -1 lie outside the list and fall back to the first
    // variant's capacities (10 devices, 1 heating controller).
    EXPECT_EQ(converterCapacity(4).devices, 100);
    EXPECT_EQ(converterCapacity(3).heatingControllers, 30);
    // No variant chosen: the capacities of the first.
    EXPECT_EQ(converterCapacity(-1).devices, 10);
    EXPECT_EQ(converterCapacity(5).heatingControllers, 1);
    // Kinds 1 and 6 count as heating controllers; 0, 2, 5 and -1 do not.
    for (const auto& [kind, heating] : {std::pair{0, false}, {1, true}, {2, false}, {5, false}, {6, true}, {-1, false}})
        EXPECT_EQ(isHeatingController(kind), heating) << kind;
}

// checkDeviceFields returns the text number of the first field that fails, or nothing when all
// pass; value_or(0) turns a pass into 0.
TEST_F(CustomerConfigTest, DeviceFieldChecksReportTheFirstFailure)
{
    struct Case {
        DeviceFields f;
        int text; // 0: passes
    };
    // Primary IDs (type 0) run from 0 to 255 and a leading space is accepted; secondary IDs (type
    // 1) run up to 99999999 and must not be empty; the later fields must stay at or below 99, 99
    // and 999 and be numbers.
    const Case cases[] = {
        {fields("a.xml", 0, "255"), 0},
        {fields("a.xml", 0, "256"), 1216},
        {fields("a.xml", 0, "-1"), 1216},
        {fields("a.xml", 0, "five"), 1216},
        {fields("a.xml", 0, " 7"), 0},
        {fields("a.xml", 1, "99999999"), 0},
        {fields("a.xml", 1, "100000000"), 1217},
        {fields("a.xml", 1, ""), 1217},
        {fields("  ", 0, "999"), 1215}, // the template is looked at first
        {fields("a.xml", 0, "1", "100"), 1218},
        {fields("a.xml", 0, "1", "99", "x"), 1219},
        {fields("a.xml", 0, "1", "0", "0", "1000"), 1220},
        {fields("a.xml", 0, "1", "0", "0", "999"), 0},
    };
    // The template name and ID are printed with a failing case so it can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(checkDeviceFields(c.f).value_or(0), c.text)
            << c.f.templateName.toStdString() << " " << c.f.idMBus.toStdString();
}

TEST_F(CustomerConfigTest, TheOkCheckCountsHeatingControllersBeforeDevicesThenBytes)
{
    // A default ByteLimit, the one whose limit 1439 lets 1436 bytes pass and refuses 1440.
    const ByteLimit limit;
    std::vector<TDevice_QV> ten(10, deviceOfKind(0));
    // Ten devices fill variant 0, whose capacity is ten.
    EXPECT_FALSE(Check_Configuration(ten, 0, 1002, limit));
    // A device kept unshown, its template unreadable, takes a place as well.
    EXPECT_EQ(Check_Configuration(std::vector<TDevice_QV>(ten.begin() + 1, ten.end()), 0, 1002, limit, 2),
              QStringLiteral("Error!! Too many Devices"));
    // The fifth argument counts devices that are kept but not shown: nine shown plus two kept
    // makes eleven and fails; nine plus one makes ten and passes.
    EXPECT_FALSE(Check_Configuration(std::vector<TDevice_QV>(ten.begin() + 1, ten.end()), 0, 1002, limit, 1));
    std::vector<TDevice_QV> eleven = ten;
    eleven.push_back(deviceOfKind(5));
    // Kind 5 is not a heating controller, so the eleventh device fails only the device count.
    EXPECT_EQ(Check_Configuration(eleven, 0, 1002, limit), QStringLiteral("Error!! Too many Devices"));
    // Variant 1 takes eleven devices.
    EXPECT_FALSE(Check_Configuration(eleven, 1, 1002, limit));
    // Two heating controllers fail before the eleven devices are looked at.
    eleven[0] = deviceOfKind(1);
    // With kinds 1 and 7 in the list, variant 0 (one heating controller) fails on heating
    // controllers even though the device count would fail too.
    eleven[1] = deviceOfKind(7);
    EXPECT_EQ(Check_Configuration(eleven, 0, 1002, limit), QStringLiteral("Error!! Too many Heating Controllers"));
    // Index 7 lies outside the variants and is checked with the first one's capacities, so it
    // fails the same way.
    EXPECT_EQ(Check_Configuration(eleven, 7, 1002, limit), QStringLiteral("Error!! Too many Heating Controllers"));

    // 1436 bytes pass the limit 1439, 1440 fail; a limit of 1436 refuses 1436.
    std::vector<TDevice_QV> bytes{deviceOfKind(0, std::vector<int>(357, 2), true, true)};
    // As the counts in these tests work out, the node state, the identification number and each
    // type-2 variable add 4 bytes each: 8 + 357 × 4 = 1436.
    EXPECT_EQ(Used_Bytes(bytes), 1436);
    EXPECT_FALSE(Check_Configuration(bytes, 0, 1002, limit));
    bytes[0].Vars_List.push_back(bytes[0].Vars_List[0]);
    // One more type-2 variable: 1436 + 4 = 1440, over the default limit.
    EXPECT_EQ(Used_Bytes(bytes), 1440);
    EXPECT_EQ(Check_Configuration(bytes, 0, 1002, limit),
              QStringLiteral("Error!! Too many Bytes used. The Number bytes must be between 0 and 1439"));
    // Workspace 1003 skips the byte check, so 1440 bytes pass there.
    EXPECT_FALSE(Check_Configuration(bytes, 0, 1003, limit)); // only PROFINET counts bytes
    bytes[0].Vars_List.resize(357);
    // Back at 1436 bytes, a limit of 1436 with the automatic count off fails, so the count must
    // stay below the limit.
    EXPECT_EQ(Check_Configuration(bytes, 0, 1002, ByteLimit{1436, false}),
              QStringLiteral("Error!! Too many Bytes used. The Number bytes must be between 0 and 1436"));
}

TEST_F(CustomerConfigTest, BytesCountNodeStateIdentificationAndValueVariables)
{
    // 8 bytes for the two flags plus 4 for type 2 leaves 4 for types 5 and 23 together.
    EXPECT_EQ(Used_Bytes({deviceOfKind(0, {2, 5, 23}, true, true)}), 16);
    // The two flags set here give 8 bytes, so the four variables of types 13, 0, 3 and 4 add 4
    // together.
    EXPECT_EQ(Used_Bytes({deviceOfKind(0, {13}, false, true), deviceOfKind(0, {0, 3, 4}, true, false)}), 12);
    // An empty list counts no bytes.
    EXPECT_EQ(Used_Bytes({}), 0);
}

// Two.xml carries device kind 6, the others kind 0.
TEST_F(CustomerConfigTest, AddTakesTheTemplatesVariablesAndModifyFollowsANewTemplate)
{
    makeTemplate("Two.xml", {2, 23}, 6);
    makeTemplate("Three.xml", {13, 5, 2});
    makeTemplate("One.xml", {3});

    // The device takes its template name, ID fields and kind from the template, and one variable
    // per template row.
    TDevice_QV d = deviceFromFields(fields("Two.xml", 1, "12345678", "7", "12", "3"), templates.path());
    EXPECT_EQ(d.Template_File, QStringLiteral("Two.xml"));
    EXPECT_EQ(d.ID_Type, 1);
    EXPECT_EQ(d.ID_MBus, QStringLiteral("12345678"));
    EXPECT_EQ(d.Device_Type, 6);
    ASSERT_EQ(d.Vars_List.size(), 2u);
    EXPECT_EQ(d.Vars_List[1].Object_Type, 23);
    // The object name joins the variable's 1-based position with MSB padded to two digits, SST and
    // the third field padded to three: second variable, 7, 12, 3 gives V2_07'_12'_003'.
    EXPECT_EQ(d.Vars_List[1].ObjectName, QStringLiteral("V2_07'_12'_003'"));
    EXPECT_TRUE(d.Vars_List[1].Enable);

    // More variables: the first two rewritten in place (their Enable kept), one appended.
    d.Vars_List[0].Enable = false;
    // Three.xml has three variables against Two.xml's two: the two existing ones are rewritten
    // from the template and a third is appended.
    modifyDevice(d, fields("Three.xml", 0, "5", "1", "1", "1"), templates.path());
    EXPECT_EQ(d.Template_File, QStringLiteral("Three.xml"));
    EXPECT_EQ(d.Device_Type, 0);
    ASSERT_EQ(d.Vars_List.size(), 3u);
    // The Enable cleared before the modify survives it, while the object type follows the new
    // template.
    EXPECT_FALSE(d.Vars_List[0].Enable);
    EXPECT_EQ(d.Vars_List[0].Object_Type, 13);
    // The appended variable is named from the new fields 1, 1, 1 at position 3 and starts enabled.
    EXPECT_EQ(d.Vars_List[2].ObjectName, QStringLiteral("V3_01'_01'_001'"));
    EXPECT_TRUE(d.Vars_List[2].Enable);

    // Fewer: the surplus goes from the end.
    modifyDevice(d, fields("One.xml", 0, "6"), templates.path());
    // The kept first variable takes type 3 from One.xml and still has Enable cleared.
    ASSERT_EQ(d.Vars_List.size(), 1u);
    EXPECT_EQ(d.Vars_List[0].Object_Type, 3);
    EXPECT_FALSE(d.Vars_List[0].Enable);

    // A template that is gone: the fields change, the variables stay.
    modifyDevice(d, fields("Gone.xml", 0, "8"), templates.path());
    // A missing template still changes the device fields; only the variables are left alone.
    EXPECT_EQ(d.Template_File, QStringLiteral("Gone.xml"));
    EXPECT_EQ(d.ID_MBus, QStringLiteral("8"));
    ASSERT_EQ(d.Vars_List.size(), 1u);
    EXPECT_EQ(d.Vars_List[0].Object_Type, 3);
    // Built from a missing template, a new device has no variables.
    EXPECT_TRUE(deviceFromFields(fields("Gone.xml", 0, "8"), templates.path()).Vars_List.empty());

    // A damaged template: an error, the device as it was.
    templates.write("Bad.xml", "<Template><List_Variables>");
    // The copy lets the check below prove that a throwing modify changed nothing.
    const TDevice_QV before = d;
    EXPECT_THROW(modifyDevice(d, fields("Bad.xml", 0, "9"), templates.path()), platform::UserError);
    // TDevice_QV compares field by field, so every field of the device is as before the throw.
    EXPECT_EQ(d, before);
    EXPECT_THROW(deviceFromFields(fields("Bad.xml", 0, "9"), templates.path()), platform::UserError);
}

TEST_F(CustomerConfigTest, RowsShowTheDeviceAndItsVariables)
{
    // No template is written in this test, so the device has no variables; the row texts need only
    // the device fields.
    TDevice_QV d = deviceFromFields(fields("Two.xml", 1, "12345678", "7", "12", "3"), templates.path());
    d.Description = QStringLiteral("Flat 3");
    d.Node_State = true;
    // Row order: template, ID type name (the second of the two given), ID, node state,
    // identification number (Y or N), MSB, SST, third field, description.
    EXPECT_EQ(deviceRowTexts(d, "Primary", "Secondary"),
              (QStringList{"Two.xml", "Secondary", "12345678", "Y", "N", "7", "12", "3", "Flat 3"}));
    TVar_Dev v;
    v.Frame_Num = 1;
    v.Position = 19;
    v.Object_Type = 2;
    v.Post_Ope = 4;
    v.Frame = "10 FB ";
    v.Units = 62;
    v.ObjectName = "AI_01";
    v.Description = "Flow";
    // The first cell is the row number passed in; Enable, left at its default, shows Y.
    EXPECT_EQ(variableRowTexts(v, 3), (QStringList{"3", "Y", "1", "19", "2", "4", "10 FB ", "62", "AI_01", "Flow"}));
}

TEST_F(CustomerConfigTest, TheByteLimitComesFromParGenUnlessTheCountIsAutomatic)
{
    TempDir dir;
    const QString path = dir.file("ParGen.xml");
    // With no file, the limit is 1439 and the automatic count is off.
    EXPECT_EQ(Load_Num_Byte_ParGen(path).Num_Byte_Max, 1439);
    EXPECT_FALSE(Load_Num_Byte_ParGen(path).Auto_Calc_Byte);
    // A numeric PROFINET_NB_OUT sets the limit; with PROFINET_AUTO_CALC_BYTE_USED at 1 the limit
    // stays 1439 whatever the file says; a non-number, a flag of 01 or a damaged file give 1439
    // with the automatic count off.
    const std::pair<const char*, ByteLimit> cases[] = {
        {"<Par_Gen><PROFINET_NB_OUT>1000</PROFINET_NB_OUT></Par_Gen>", {1000, false}},
        {"<Par_Gen><PROFINET_NB_OUT>1000</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>",
         {1439, true}},
        {"<Par_Gen><PROFINET_NB_OUT>lots</PROFINET_NB_OUT><PROFINET_AUTO_CALC_BYTE_USED>01</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>",
         {1439, false}},
        {"<Par_Gen><PROFINET_NB_OUT>12", {1439, false}}, // damaged
    };
    // The same path is rewritten for each case, so each load sees only its own XML.
    for (const auto& [xml, expected] : cases) {
        dir.write("ParGen.xml", xml);
        const ByteLimit l = Load_Num_Byte_ParGen(path);
        EXPECT_EQ(l.Num_Byte_Max, expected.Num_Byte_Max) << xml;
        EXPECT_EQ(l.Auto_Calc_Byte, expected.Auto_Calc_Byte) << xml;
    }
}

TEST_F(CustomerConfigTest, TheByteCountRewritesOnlyProfinetNbOutInParGen)
{
    TempDir dir;
    const QString path = dir.file("ParGen.xml");
    // No file: nothing is written.
    Save_Num_Byte_ParGen(path, 24);
    // Saving never creates ParGen.xml.
    EXPECT_FALSE(dir.exists("ParGen.xml"));

    // The file as the general parameters window writes it: every other node stays byte for byte.
    parameters::ParGen p;
    // A value and a flag unlike the defaults, so the written file holds a PROFINET_NB_OUT node to
    // replace.
    p.PROFINET_NB_OUT = QStringLiteral("1200");
    p.PROFINET_AUTO_CALC_BYTE_USED = true;
    const QByteArray written = parameters::parGenBytes(p, 1002);
    ASSERT_TRUE(written.contains("<PROFINET_NB_OUT>1200</PROFINET_NB_OUT>"));
    dir.write("ParGen.xml", written);
    // Only the text of PROFINET_NB_OUT changes; the comparison with the whole expected file shows
    // that every other byte stays.
    Save_Num_Byte_ParGen(path, 24);
    QByteArray expected = written;
    expected.replace("<PROFINET_NB_OUT>1200</PROFINET_NB_OUT>", "<PROFINET_NB_OUT>24</PROFINET_NB_OUT>");
    EXPECT_EQ(dir.read("ParGen.xml"), expected);

    // Without the key it is appended at the end of the root; a comment after the root stays.
    dir.write("ParGen.xml", "<Par_Gen><A>1</A><B>x &amp; y</B></Par_Gen><!--SW_VERSION = 1.405-->");
    // The entity &amp; and the comment after the root survive, and the new node goes before the
    // root's closing tag.
    Save_Num_Byte_ParGen(path, 1436);
    EXPECT_EQ(dir.read("ParGen.xml"),
              QByteArray("<Par_Gen><A>1</A><B>x &amp; y</B><PROFINET_NB_OUT>1436</PROFINET_NB_OUT></Par_Gen>"
                         "<!--SW_VERSION = 1.405-->"));

    // A damaged file is left as it was and the error names it.
    dir.write("ParGen.xml", "<Par_Gen><A>1</A>");
    // The throw is caught by hand so its message can be checked.
    try {
        Save_Num_Byte_ParGen(path, 8);
        FAIL() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_TRUE(e.message().startsWith("The file ParGen.xml cannot be read")) << e.message().toStdString();
    }
    // The unreadable file is not touched by the failed save.
    EXPECT_EQ(dir.read("ParGen.xml"), QByteArray("<Par_Gen><A>1</A>"));
}

TEST_F(CustomerConfigTest, TheTemplateListHoldsWritableXmlFilesSortedIgnoringCase)
{
    // Only names ending in .xml in any letter case count; c.txt and a file named just xml do not,
    // while a leading dot does not hide .hidden.xml.
    for (const char* name : {"b.xml", "A.XML", "c.txt", ".hidden.xml", "Zed.Xml", "a2.xml", "xml"})
        templates.write(name, "<Template/>");
    // A folder named folder.xml is not a file and stays out of the list.
    templates.write("folder.xml/inside.xml", "<Template/>");
    const QString locked = templates.write("locked.xml", "<Template/>");
    // Read-only locked.xml is left out, since only writable files are listed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Sorting ignores case: A.XML before a2.xml before b.xml before Zed.Xml, with .hidden.xml
    // first.
    EXPECT_EQ(templateFileList(templates.path()), (QStringList{".hidden.xml", "A.XML", "a2.xml", "b.xml", "Zed.Xml"}));
    // A missing folder and an empty path both give an empty list.
    EXPECT_TRUE(templateFileList(templates.file("none")).isEmpty());
    EXPECT_TRUE(templateFileList(QString()).isEmpty());
}

TEST_F(CustomerConfigTest, DevicesWhoseTemplateIsGoneAreNamed)
{
    makeTemplate("Meter.xml", {2});
    // Three devices, the second with a missing template and ID 7.
    std::vector<TDevice_QV> devices(3);
    devices[0].Template_File = "Meter.xml";
    devices[1].Template_File = "Gone.xml";
    devices[1].ID_MBus = "7";
    devices[2].Template_File = "meter.XML"; // found whatever its letter case
    // The check works on the device list as written to and parsed from XML, the form it has when
    // the file is read.
    const mbus::DeviceListTexts texts =
        mbus::parseDeviceListTexts(mbus::deviceListXml(devices, 0), QStringLiteral("M_Bus_Custom_QV.xml"));
    // Devices are named by 1-based position and ID; meter.XML matches Meter.xml, so only the
    // second device is listed.
    EXPECT_EQ(devicesWithoutTemplate(texts, templates.path()), QStringList{"device 2 (ID 7): Gone.xml"});
}
