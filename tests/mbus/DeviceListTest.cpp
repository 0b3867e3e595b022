/*
 * Tests the M-Bus device list file. deviceListXml writes a list of TDevice_QV with a converter
 * index, Save_Configuration writes such a list to disk, and Load_Configuration reads it back
 * against the template folder. Folder gives each test a temporary project with a TEMPLATE folder
 * and a list path under P1, and device builds a device whose variables follow from its arguments.
 * The tests check the written text against a golden file, the defaults for absent or unreadable
 * parts, that the current templates decide which devices and variables are read, and that a device
 * whose template cannot be read is kept and written back at its place.
 */
#include "Golden.h"
#include "TemplateFixture.h"
#include "mbus/DeviceList.h"
#include "platform/text/UserError.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mbus;
using mbus_test::meterVars;
using testing_support::TempDir;

namespace {

// templates() and list() only give paths; makeTemplate writes a template file, and each test
// writes its own list file.
struct Folder {
    TempDir dir;
    QString templates() const { return dir.file("TEMPLATE"); }
    QString list() const { return dir.file("P1/M_Bus_Custom_QV.xml"); }
    void makeTemplate(const QString& name, const std::vector<int>& types)
    {
        // Each template gets one variable per given object type and a single request frame.
        dir.write("TEMPLATE/" + name, templateXml(meterVars(types), {mbus_test::request(1, {0x10, 0x5B}, 0)}));
    }
};

// Builds a device whose ID_Type is 1 for an ID longer than three characters and 0 otherwise, with
// vars variables at positions 1 up to vars.
TDevice_QV device(const QString& tpl, const QString& id, const QString& msb, int vars)
{
    TDevice_QV d;
    d.Template_File = tpl;
    d.Description = "Meter " + id;
    d.ID_Type = id.size() > 3 ? 1 : 0;
    d.ID_MBus = id;
    d.Node_State = true;
    d.Ide_Number = false;
    d.MSB = msb;
    d.SST = "12";
    d.Third_Field = "7";
    for (int k = 0; k < vars; ++k) {
        TVar_Dev v;
        v.Frame_Num = 1;
        v.Position = k + 1;
        v.Object_Type = 2;
        v.Post_Ope = 2;
        v.Units = 62;
        // The object name is built from the variable number and the MSB passed through
        // Pad_Zero_Left, so the variables of different devices get different names.
        v.ObjectName = QStringLiteral("V%1_%2'_12'_007'").arg(k + 1).arg(Pad_Zero_Left(msb, 2));
        v.Description = QStringLiteral("Value %1").arg(k + 1);
        d.Vars_List.push_back(v);
    }
    return d;
}

} // namespace

TEST(DeviceListFile, GoldenFileAndReadBack)
{
    Folder f;
    f.makeTemplate("Heat.xml", {2, 2});
    f.makeTemplate("Water.xml", {2});
    const std::vector<TDevice_QV> devices{device("Heat.xml", "5", "3", 2), device("Water.xml", "12345678", "44", 1)};
    // The list is written with converter index 2, which the read must give back.
    const QByteArray xml = deviceListXml(devices, 2);
    mbus_test::expectGolden("mbus/M_Bus_Custom_QV.xml", xml);

    // The same bytes are written where Load_Configuration looks, so the read must give back
    // exactly the devices that were written.
    f.dir.write("P1/M_Bus_Custom_QV.xml", xml);
    const DeviceList read = Load_Configuration(f.list(), f.templates());
    EXPECT_EQ(read.converterIndex, 2);
    EXPECT_EQ(read.devices, devices);
}

TEST(DeviceListFile, EmptyListAndMissingFile)
{
    const QString xml = QString::fromUtf8(deviceListXml({}, 0));
    // An empty list still writes the converter index, an empty List_Devices element and the
    // trailing comment.
    EXPECT_EQ(xml, "<Configuration_MBus_BACnet>\n  <Type_Converter>\n    <Index>0</Index>\n  </Type_Converter>\n"
                   "  <List_Devices />\n</Configuration_MBus_BACnet>\n<!--SW_VERSION = 2.001-->\n");
    Folder f;
    // With no list file at all, converterIndex holds no value rather than 0, and there are no
    // devices.
    const DeviceList none = Load_Configuration(f.list(), f.templates());
    EXPECT_FALSE(none.converterIndex); // the window keeps its choice
    EXPECT_TRUE(none.devices.empty());

    struct Case {
        const char* xml;
        int32_t index;
    };
    // A root of another name, a missing or empty Type_Converter, or an Index that is no number all
    // read as 0; a declaration and a comment before the root are passed over.
    const Case cases[] = {
        {"<Configuration_MBus_BACnet/>", 0},
        {"<C><Type_Converter/></C>", 0},
        {"<C><Type_Converter><Index>x</Index></Type_Converter></C>", 0},
        {"<?xml version=\"1.0\"?><!-- c --><C><Type_Converter><Index>4</Index></Type_Converter></C>", 4},
    };
    for (const Case& c : cases) {
        f.dir.write("P1/M_Bus_Custom_QV.xml", c.xml);
        EXPECT_EQ(Load_Configuration(f.list(), f.templates()).converterIndex, c.index) << c.xml;
    }
}

// A device whose template was deleted disappears; one whose template gained a variable gets it.
TEST(DeviceListFile, TheTemplatesAsTheyAreNowDecide)
{
    Folder f;
    // The write makes the P1 folder exist, since Save_Configuration fails on a missing folder, as
    // the unreadable-files test shows.
    f.dir.write("P1/.keep", {});
    f.makeTemplate("A.xml", {2});
    f.makeTemplate("B.xml", {2});
    f.makeTemplate("C.xml", {2});
    Save_Configuration(f.list(), {device("A.xml", "1", "1", 1), device("B.xml", "2", "2", 1), device("C.xml", "3", "3", 1)},
                       1);
    // After saving, B's template is removed and C's gains a variable of type 13, so the file on
    // disk no longer matches the templates.
    QFile::remove(f.dir.file("TEMPLATE/B.xml"));
    f.makeTemplate("C.xml", {2, 13});

    const DeviceList read = Load_Configuration(f.list(), f.templates());
    ASSERT_EQ(read.devices.size(), 2u);
    EXPECT_EQ(read.devices[0].Template_File, "A.xml");
    EXPECT_EQ(read.devices[1].Template_File, "C.xml");
    // C's device now has two variables, the second of the template's new type 13.
    EXPECT_EQ(read.devices[1].Vars_List.size(), 2u);
    EXPECT_EQ(read.devices[1].Vars_List[1].Object_Type, 13);

    // Saving again writes the new count; readDeviceListTexts gives the file's raw element texts,
    // so the file itself is checked and not a second Load_Configuration.
    Save_Configuration(f.list(), read.devices, *read.converterIndex);
    const DeviceListTexts saved = *readDeviceListTexts(f.list());
    ASSERT_EQ(saved.devices.size(), 2u);
    EXPECT_EQ(saved.devices[1].values.value("Num_Variables"), QStringLiteral("2"));
    // The added variable is written with the same text as the one that was there before.
    EXPECT_EQ(saved.devices[1].vars, (std::vector<std::optional<QString>>{QStringLiteral("1"), QStringLiteral("1")}));
}

TEST(DeviceListFile, FlagsAreExactlyOne)
{
    Folder f;
    f.makeTemplate("A.xml", {});
    struct Case {
        const char* text;
        bool on;
    };
    // Only the exact text "1" turns a flag on; a leading zero, a trailing blank, "0" and an empty
    // text all leave it off.
    const Case cases[] = {{"1", true}, {"01", false}, {"1 ", false}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        // The template is named "a.XML" while the file on disk is "A.xml".
        f.dir.write("P1/M_Bus_Custom_QV.xml",
                    QStringLiteral("<C><List_Devices><Device><Template>a.XML</Template><Node_State>%1</Node_State>"
                                   "<Identification_Number>%1</Identification_Number></Device></List_Devices></C>")
                        .arg(QLatin1String(c.text))
                        .toUtf8());
        const DeviceList read = Load_Configuration(f.list(), f.templates());
        ASSERT_EQ(read.devices.size(), 1u) << c.text; // found in another letter case
        EXPECT_EQ(read.devices[0].Node_State, c.on) << c.text;
        EXPECT_EQ(read.devices[0].Ide_Number, c.on) << c.text;
        // Elements the device lacks keep the values of a new device.
        EXPECT_EQ(read.devices[0].ID_MBus, "1");
        EXPECT_EQ(read.devices[0].Template_File, "a.XML");
    }
}

// A device list that cannot be read is reported. A template that cannot be read is not the
// list's fault: its device is kept, at its place and as the file held it, and goes back there.
TEST(DeviceListFile, UnreadableFilesAreReported)
{
    Folder f;
    // An unfinished list file cannot be parsed, and the load throws.
    f.dir.write("P1/M_Bus_Custom_QV.xml", "<C><List_Devices>");
    EXPECT_THROW(Load_Configuration(f.list(), f.templates()), platform::UserError);
    // Saving into a folder that does not exist throws.
    EXPECT_THROW(Save_Configuration(f.dir.file("none/x.xml"), {}, 0), platform::UserError);

    f.makeTemplate("A.xml", {2});
    // Bad.xml is an unfinished template that cannot be read.
    f.dir.write("TEMPLATE/Bad.xml", "<Template>");
    // The second device uses Bad.xml and carries values the reader would not take as they stand:
    // an ID_MBus and an ID_Type that are no numbers, and Num_Variables 9 with only two Var
    // elements.
    f.dir.write("P1/M_Bus_Custom_QV.xml", "<C><Type_Converter><Index>1</Index></Type_Converter><List_Devices>"
                                          "<Device><Template>A.xml</Template><ID_MBus>1</ID_MBus></Device>"
                                          "<Device><Template>Bad.xml</Template><ID_MBus>x</ID_MBus><ID_Type>?</ID_Type>"
                                          "<Num_Variables>9</Num_Variables><List_Vars><Var><Enable>0</Enable></Var><Var/>"
                                          "</List_Vars></Device>"
                                          "<Device><Template>A.xml</Template><ID_MBus>3</ID_MBus></Device>"
                                          "</List_Devices></C>");
    // The raw texts are taken before loading, so the file written later can be compared with them.
    const DeviceListTexts before = *readDeviceListTexts(f.list());
    const DeviceList read = Load_Configuration(f.list(), f.templates());
    ASSERT_EQ(read.devices.size(), 2u);
    ASSERT_EQ(read.kept.size(), 1u);
    // before is 1 and number is 2: the kept device goes back ahead of read.devices[1], between the
    // two readable ones, where it was the second device in the file.
    EXPECT_EQ(read.kept[0].before, 1u);
    EXPECT_EQ(read.kept[0].number, 2);
    EXPECT_TRUE(read.kept[0].error.startsWith(QStringLiteral("The template Bad.xml cannot be read: ")))
        << read.kept[0].error.toStdString();

    // Passing kept to the save puts the device back, so the file keeps three devices.
    Save_Configuration(f.list(), read.devices, *read.converterIndex, read.kept);
    const DeviceListTexts after = *readDeviceListTexts(f.list());
    ASSERT_EQ(after.devices.size(), 3u);
    // The kept device's elements come back unchanged, including the texts that are no numbers and
    // the count of 9.
    for (const char* element : {"Template", "ID_MBus", "ID_Type", "Num_Variables", "Description"})
        EXPECT_EQ(after.devices[1].values.value(QLatin1String(element)), before.devices[1].values.value(QLatin1String(element)))
            << element;
    EXPECT_EQ(after.devices[1].vars, before.devices[1].vars);
    // The third device still follows the kept one.
    EXPECT_EQ(after.devices[2].values.value(QStringLiteral("ID_MBus")), QStringLiteral("3"));
}
