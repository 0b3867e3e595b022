/*
 * Tests the M-Bus network file. networkXml writes a list of TNodo with their TVariabile lists for
 * a device type, parseNetworkTexts turns bytes into per-node attribute texts, and networkFromTexts
 * builds the network from those texts, with Read_MBus_Network and Write_MBus_Network doing the
 * same on disk. sampleNetwork and oneNode build the inputs. The tests compare the output with
 * golden files per type and read it back, check how the reader fills defaults, parses numbers and
 * finds attributes only by their whole names, check the messages for missing or bad attributes and
 * for unreadable or unwritable files, and pin the proposed BACnet units and the code text tables.
 */
#include "Golden.h"
#include "mbus/MBusNetwork.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mbus;
using testing_support::TempDir;

namespace {

// Two nodes: a wired meter read by type with three variables, and a node read by position
// that is a wireless meter for device type 21.
MBusNetwork sampleNetwork(int32_t type)
{
    TNodo heat;
    heat.Enable = true;
    heat.Description = QStringLiteral("Heat meter");
    heat.Node_ID_Primary = 5;
    heat.Node_ID_Secondary = 12345678;
    heat.Send_SNK = 1;
    heat.Node_State = 1;
    heat.Ident_Num = 1;
    heat.BCDtoINT_IN = 1;
    heat.Swap_Ident = 1;
    heat.Var_List_Type = 0;
    heat.Cut_After = 249;
    heat.NS_VarType = 1;
    heat.MBus_Type = 1;

    TVariabile energy;
    energy.Enable = true;
    energy.Description = QStringLiteral("Energy");
    energy.Type_Of_Data = 0;
    energy.Function_Field = 1;
    energy.Dimension = 2;
    energy.Unita = 3;
    // Storage_Number and Tariff carry large values, so the round trip covers wide numbers.
    energy.Storage_Number = 4294967295u;
    energy.Tariff = 1048575;
    energy.BCDtoINT = true;
    energy.Position = 1;
    energy.BACnet_EngUnit = 18;
    energy.Post_Operation = 3;
    TVariabile ascii;
    ascii.Enable = false;
    // The description holds XML special characters, which the writer must escape and the reader
    // restore.
    ascii.Description = QStringLiteral("Unit <text> & \"more\"");
    ascii.Type_Of_Data = 21;
    ascii.Dimension = 7;
    ascii.Length = 12;
    ascii.VIF_ASCII = QStringLiteral("kWh");
    ascii.Position = 2;
    ascii.BACnet_EngUnit = 95;
    TVariabile volts;
    volts.Enable = true;
    // A non-ASCII character in a description checks the encoding on the way out and back.
    volts.Description = QStringLiteral("Volt°");
    volts.Type_Of_Data = 19;
    volts.Function_Field = 3;
    volts.Dimension = 6;
    volts.VIFE = 38;
    volts.Position = 3;
    volts.BACnet_EngUnit = 5;
    heat.Var_List = {energy, ascii, volts};

    TNodo radio;
    radio.Enable = false;
    radio.Description = QStringLiteral("Water");
    radio.Node_ID_Primary = 1;
    radio.Node_ID_Secondary = 1;
    radio.Node_ID_Type = 1;
    radio.Var_List_Type = 1;
    radio.MBus_Type = 1;
    TVariabile flow;
    flow.Enable = true;
    flow.Description = QStringLiteral("Flow");
    flow.Type_Of_Data = 8;
    flow.Dimension = 1;
    flow.Position = 7;
    flow.BACnet_EngUnit = 135;
    flow.BACnet_DataType = 2;
    radio.Var_List = {flow};
    // Only for type 21 does the second node become wireless, with MBus_Type 0, the wMBus fields
    // and 16 key texts; for the other types it stays wired.
    if (type == 21) {
        radio.MBus_Type = 0;
        radio.wMBus_ManID = QStringLiteral("11571");
        radio.wMBus_Add = QStringLiteral("4294967295");
        radio.wMBus_Ver = QStringLiteral("2");
        radio.wMBus_DevType = QStringLiteral("7");
        radio.wMBus_En_Key = 1;
        // Each key is k * 17 written as a decimal text, so all 16 keys differ.
        for (int k = 0; k < 16; ++k)
            radio.wMBus_Key[static_cast<size_t>(k)] = QString::number(k * 17);
    }
    return {heat, radio};
}

// Parses the bytes and builds the network for the given type, with no file involved.
MBusNetwork readBytes(const QByteArray& xml, int32_t type) { return networkFromTexts(parseNetworkTexts(xml), type); }

// A one-node file whose node has the given attributes and one variable with the given ones.
QByteArray oneNode(const QString& nodeAttrs, const QString& varAttrs = QString(), const QString& varName = "Variabile")
{
    // Every node gets Descrizione, which the reader requires; a null varAttrs adds no variable,
    // while an empty one adds a variable with only the fixed attributes.
    QString xml = QStringLiteral("<M-Bus_Network><Nodo Descrizione=\"n\" %1>").arg(nodeAttrs);
    // The variable's type is 0 unless the case gives one.
    if (!varAttrs.isNull())
        xml += QStringLiteral("<%1 Desc=\"v\" %2 Fun_Field=\"0\" Dim=\"2\" %3/>")
                   .arg(varName, varAttrs.contains("Type=") ? QString() : QStringLiteral("Type=\"0\""), varAttrs);
    xml += QStringLiteral("</Nodo></M-Bus_Network>");
    return xml.toUtf8();
}

} // namespace

TEST(MBusNetworkFile, GoldenFilePerDeviceTypeAndReadBack)
{
    // One golden file for each of the device types 1, 20 and 21.
    for (int32_t type : {1, 20, 21}) {
        SCOPED_TRACE(type);
        const MBusNetwork net = sampleNetwork(type);
        const QByteArray xml = networkXml(net, type);
        mbus_test::expectGolden(QStringLiteral("mbus/M_Bus_%1.xml").arg(type), xml);
        // Reading back what was written must give an equal network.
        EXPECT_EQ(readBytes(xml, type), net);
    }
}

TEST(MBusNetworkFile, EmptyNetworkIsAnEmptyRootAndTheComment)
{
    for (int32_t type : {1, 21}) {
        const QByteArray xml = networkXml({}, type);
        // The trailing comment differs for type 21.
        const QString comment = type == 21 ? "1.005" : "1.509";
        EXPECT_EQ(QString::fromUtf8(xml), "<M-Bus_Network />\n<!--SW_VERSION = " + comment + "-->\n");
        EXPECT_TRUE(readBytes(xml, type).empty());
    }
}

TEST(MBusNetworkFile, NodesOfTypeOneReadByTypeTwentyOneAreWiredWithEmptyWirelessFields)
{
    // Written as type 1 and read as type 21: every node must be wired, with empty wireless fields.
    const MBusNetwork read = readBytes(networkXml(sampleNetwork(1), 1), 21);
    ASSERT_EQ(read.size(), 2u);
    for (const TNodo& n : read) {
        EXPECT_EQ(n.MBus_Type, 1);
        EXPECT_TRUE(n.wMBus_Add.isEmpty());
        EXPECT_EQ(n.wMBus_En_Key, 0);
    }
    // Read by type 1, the wireless attributes of a type-21 file are not taken.
    const MBusNetwork wired = readBytes(networkXml(sampleNetwork(21), 21), 1);
    EXPECT_EQ(wired[1].MBus_Type, 1);
    EXPECT_TRUE(wired[1].wMBus_ManID.isEmpty());
    EXPECT_TRUE(wired[1].wMBus_Key[0].isEmpty());
}

TEST(MBusNetworkFile, ReaderDefaultsAndShortcuts)
{
    struct Case {
        const char* what;
        QByteArray xml;
        std::function<void(const TNodo&)> check;
    };
    // The cases show that a node's Enable_Node is off only for the exact text "0", while a
    // variable's Enable is on only for an exact "1".
    const std::vector<Case> cases = {
        {"Enable_Node 00 is enabled", oneNode("Enable_Node=\"00\""), [](const TNodo& n) { EXPECT_TRUE(n.Enable); }},
        {"Enable_Node missing is enabled", oneNode(""), [](const TNodo& n) { EXPECT_TRUE(n.Enable); }},
        {"Enable_Node 0 is disabled", oneNode("Enable_Node=\"0\""), [](const TNodo& n) { EXPECT_FALSE(n.Enable); }},
        {"Enable missing is disabled", oneNode("", ""),
         [](const TNodo& n) { EXPECT_FALSE(n.Var_List.at(0).Enable); }},
        {"Enable 01 is disabled", oneNode("", "Enable=\"01\""),
         [](const TNodo& n) { EXPECT_FALSE(n.Var_List.at(0).Enable); }},
        {"ID with Node_ID_Type 1", oneNode("ID=\"17\" Node_ID_Type=\"1\""),
         [](const TNodo& n) {
             // Node_ID_Type 1 sends ID to the secondary address and leaves the primary at its
             // default of 1.
             EXPECT_EQ(n.Node_ID_Secondary, 17);
             EXPECT_EQ(n.Node_ID_Primary, 1);
         }},
        {"ID with Node_ID_Type 0 wins over ID_Primary", oneNode("ID=\"9\" ID_Primary=\"3\""),
         [](const TNodo& n) {
             // With the default Node_ID_Type 0, ID fills the primary address even when ID_Primary
             // is also given.
             EXPECT_EQ(n.Node_ID_Primary, 9);
             EXPECT_EQ(n.Node_ID_Secondary, 1);
         }},
        {"ID that is no number falls back", oneNode("ID=\"x\" ID_Primary=\"3\""),
         [](const TNodo& n) {
             // An ID that is no number is passed over, so ID_Primary is used instead.
             EXPECT_EQ(n.Node_ID_Primary, 3);
             EXPECT_EQ(n.Node_ID_Secondary, 1);
         }},
        {"addresses missing", oneNode(""),
         [](const TNodo& n) {
             // Both addresses default to 1 when the node gives none.
             EXPECT_EQ(n.Node_ID_Primary, 1);
             EXPECT_EQ(n.Node_ID_Secondary, 1);
         }},
        {"hexadecimal and blanks", oneNode("ID_Primary=\" $1F\" Cut_After=\"0x10\" Swap_IN=\"1 \""),
         [](const TNodo& n) {
             // A leading blank and the $ and 0x prefixes are accepted: $1F is 31 and 0x10 is 16.
             EXPECT_EQ(n.Node_ID_Primary, 31);
             EXPECT_EQ(n.Cut_After, 16);
             EXPECT_EQ(n.Swap_Ident, 0); // nothing may follow the digits
         }},
        {"a child of another name is a variable", oneNode("", "Enable=\"1\"", "Other"),
         [](const TNodo& n) {
             // The variable's element name is not checked; any child element of a node is a
             // variable.
             ASSERT_EQ(n.Var_List.size(), 1u);
             EXPECT_TRUE(n.Var_List[0].Enable);
         }},
        {"unit of type 19 with VIFE 61", oneNode("", "Type=\"19\" VIFE=\"61\""),
         [](const TNodo& n) { EXPECT_EQ(n.Var_List.at(0).BACnet_EngUnit, 49); }},
        {"unit of type 2", oneNode("", "Type=\"2\""), [](const TNodo& n) { EXPECT_EQ(n.Var_List.at(0).BACnet_EngUnit, 80); }},
        {"unit of type 4", oneNode("", "Type=\"4\""), [](const TNodo& n) { EXPECT_EQ(n.Var_List.at(0).BACnet_EngUnit, 95); }},
        {"unit given", oneNode("", "Type=\"2\" BACnet_EngUnits=\"62\""),
         [](const TNodo& n) { EXPECT_EQ(n.Var_List.at(0).BACnet_EngUnit, 62); }},
        {"variable defaults", oneNode("", "StoNumber=\"-1\" Position=\"x\""),
         [](const TNodo& n) {
             // A negative StoNumber gives 0 and a Position that is no number gives 1, while
             // BCDtoINT defaults to off and VIF_ASCII to empty.
             const TVariabile& v = n.Var_List.at(0);
             EXPECT_EQ(v.Storage_Number, 0u);
             EXPECT_EQ(v.Position, 1);
             EXPECT_FALSE(v.BCDtoINT);
             EXPECT_TRUE(v.VIF_ASCII.isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is read as type 1 and must give exactly one node.
        const MBusNetwork net = readBytes(c.xml, 1);
        ASSERT_EQ(net.size(), 1u);
        c.check(net[0]);
    }
}

// A root element of another name, a declaration or a comment before it, and comments between
// the nodes: the document element is the network and only elements are nodes.
TEST(MBusNetworkFile, TheDocumentElementIsTheRootWhateverComesBeforeIt)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved by hand -->\n"
                           "<Network><!-- first --><Nodo Descrizione=\"a\"/><!-- second --><X Descrizione=\"b\"/>"
                           "</Network>";
    const MBusNetwork net = readBytes(xml, 1);
    // The comments are not counted as nodes, and the X element is one.
    ASSERT_EQ(net.size(), 2u);
    EXPECT_EQ(net[0].Description, "a");
    EXPECT_EQ(net[1].Description, "b");
}

TEST(MBusNetworkFile, RequiredAttributesAndBadFilesAreReported)
{
    struct Case {
        QByteArray xml;
        const char* message;
    };
    // Messages name the file, then the node and the variable by place counting from 1, then the
    // attribute; a value that is no number is quoted in parentheses, an empty one as "".
    const Case cases[] = {
        {"<M-Bus_Network><Nodo/></M-Bus_Network>", "M_Bus.xml, node 1: the attribute Descrizione is missing."},
        {oneNode("", "Desc=\"\""), nullptr}, // an empty description is a description
        {"<M-Bus_Network><Nodo Descrizione=\"a\"/><Nodo Descrizione=\"b\"><V Type=\"1\" Fun_Field=\"0\" Dim=\"0\"/>"
         "</Nodo></M-Bus_Network>",
         "M_Bus.xml, node 2, variable 1: the attribute Desc is missing."},
        {"<N><Nodo Descrizione=\"a\"><V Desc=\"d\" Type=\"abc\" Fun_Field=\"0\" Dim=\"0\"/></Nodo></N>",
         "M_Bus.xml, node 1, variable 1: the attribute Type is not a whole number (\"abc\")."},
        {"<N><Nodo Descrizione=\"a\"><V Desc=\"d\" Type=\"1\" Dim=\"0\"/></Nodo></N>",
         "M_Bus.xml, node 1, variable 1: the attribute Fun_Field is missing."},
        {"<N><Nodo Descrizione=\"a\"><V Desc=\"d\" Type=\"1\" Fun_Field=\"0\" Dim=\"\"/></Nodo></N>",
         "M_Bus.xml, node 1, variable 1: the attribute Dim is not a whole number (\"\")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        // A null message means the read must succeed.
        if (!c.message) {
            EXPECT_NO_THROW(readBytes(c.xml, 1));
            continue;
        }
        try {
            readBytes(c.xml, 1);
            ADD_FAILURE() << "no error";
        } catch (const platform::UserError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
    }
    try {
        // Unfinished XML fails while parsing, before any node is looked at.
        parseNetworkTexts("<M-Bus_Network><Nodo>");
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_TRUE(e.message().startsWith("The file M_Bus.xml cannot be read: ")) << e.message().toStdString();
    }
}

// The file's names begin one another ("ID" and "ID_Primary", "wMBus_Key_1" and "wMBus_Key_10"):
// a name finds only an attribute of that whole name, never one it is the start of, nor the start
// of one. Each node carries as many names of one stem as its index holds without growing, so
// that a look-up passes some of them whatever slots the names hash to.
TEST(MBusNetworkFile, AnAttributeIsFoundOnlyByItsWholeName)
{
    QString keys;
    // Keys 2 to 16 only, so wMBus_Key_1 is absent from the radio node while longer names that
    // begin with it are present.
    for (int k = 2; k <= 16; ++k)
        keys += QStringLiteral(" wMBus_Key_%1=\"k%1\"").arg(k);
    const QString radio = QStringLiteral("<Nodo Descrizione=\"r\"%1 wMBus_ManID=\"m\" wMBus_Add=\"a\" wMBus_Ver=\"v\" "
                                         "wMBus_DevType=\"d\" wMBus_En_Key=\"e\"/>")
                              .arg(keys);
    QString units;
    // Seventeen attributes all beginning with Unit, none of them named Unit itself.
    for (const char* tail : {"Text", "_Text", "s", "_1", "_2", "_3", "_4", "_5", "_6", "_7", "_8", "_9", "A", "B", "C",
                             "D", "E"})
        units += QStringLiteral(" Unit%1=\"%1\"").arg(QLatin1String(tail));
    const QString unitNode = QStringLiteral("<Nodo Descrizione=\"u\" ID_Primary=\"3\" ID_Secondary=\"4\">"
                                            "<V Desc=\"v\" Type=\"0\" Fun_Field=\"0\" Dim=\"0\"%1/></Nodo>")
                                 .arg(units);
    // This node carries ID with ID_Primary, wMBus_Key_1 with wMBus_Key_10, and Enable with
    // Enable_Node, each name beside one that extends it.
    const QString both = QStringLiteral("<Nodo Descrizione=\"b\" ID=\"9\" ID_Primary=\"3\" wMBus_Key_1=\"k1\" "
                                        "wMBus_Key_10=\"k10\" Enable=\"x\" Enable_Node=\"0\"/>");
    const NetworkTexts texts = parseNetworkTexts(("<N>" + radio + unitNode + both + "</N>").toUtf8());
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(texts[1].variables.size(), 1u);

    struct Case {
        const XmlAttributes* attributes;
        const char* name;
        std::optional<QString> value;
    };
    // r is the radio node, u the unit node's variable, i the unit node itself, and b the node that
    // carries both names of each pair.
    const XmlAttributes* r = &texts[0].attributes;
    const XmlAttributes* u = &texts[1].variables[0];
    const XmlAttributes* i = &texts[1].attributes;
    const XmlAttributes* b = &texts[2].attributes;
    const Case cases[] = {
        // Starts of names that are there, themselves absent.
        {r, "wMBus_Key_1", std::nullopt}, {r, "wMBus_Key_", std::nullopt}, {r, "wMBus_Key", std::nullopt},
        {r, "wMBus_", std::nullopt},      {r, "wMBus", std::nullopt},      {r, "wMBu", std::nullopt},
        {r, "wMB", std::nullopt},         {r, "wM", std::nullopt},         {r, "w", std::nullopt},
        {r, "wMBus_En", std::nullopt},    {r, "wMBus_Dev", std::nullopt},
        {u, "Unit", std::nullopt},        {u, "Uni", std::nullopt},        {u, "Un", std::nullopt},
        {u, "U", std::nullopt},           {u, "Unit_", std::nullopt},      {u, "UnitTex", std::nullopt},
        {i, "ID", std::nullopt},          {i, "ID_", std::nullopt},        {i, "I", std::nullopt},
        // Longer than a name that is there.
        {r, "wMBus_Key_160", std::nullopt}, {u, "UnitTexts", std::nullopt}, {i, "ID_Primary2", std::nullopt},
        // Whole names, beside names that begin or extend them.
        {r, "wMBus_Key_16", QStringLiteral("k16")}, {r, "wMBus_Key_2", QStringLiteral("k2")},
        {r, "wMBus_Ver", QStringLiteral("v")},      {u, "UnitText", QStringLiteral("Text")},
        {u, "Unit_Text", QStringLiteral("_Text")},  {u, "Units", QStringLiteral("s")},
        {i, "ID_Primary", QStringLiteral("3")},     {b, "ID", QStringLiteral("9")},
        {b, "ID_Primary", QStringLiteral("3")},     {b, "wMBus_Key_1", QStringLiteral("k1")},
        {b, "wMBus_Key_10", QStringLiteral("k10")}, {b, "Enable", QStringLiteral("x")},
        {b, "Enable_Node", QStringLiteral("0")},
    };
    // value() and has() must agree for every name.
    for (const Case& c : cases) {
        EXPECT_EQ(c.attributes->value(QLatin1String(c.name)), c.value) << c.name;
        EXPECT_EQ(c.attributes->has(QString::fromLatin1(c.name)), c.value.has_value()) << c.name;
    }
    // What the reader makes of them: a node without "ID" takes its addresses from the others.
    const MBusNetwork net = networkFromTexts(texts, 21);
    // The unit node has no ID, so its addresses come from ID_Primary and ID_Secondary.
    EXPECT_EQ(net[1].Node_ID_Primary, 3);
    EXPECT_EQ(net[1].Node_ID_Secondary, 4);
    // The radio node has no wMBus_Key_1, so key slot 0 stays empty, and slot 9 holds wMBus_Key_10:
    // keys numbered from 1 fill slots counted from 0.
    EXPECT_TRUE(net[0].wMBus_Key[0].isEmpty());
    EXPECT_EQ(net[0].wMBus_Key[9], QStringLiteral("k10"));
}

TEST(MBusNetworkFile, FilesOnDisk)
{
    TempDir dir;
    const QString path = dir.file("M_Bus.xml");
    // With no file, the read gives an empty network.
    EXPECT_TRUE(Read_MBus_Network(path, 1).empty()); // no file: an empty network
    Write_MBus_Network(path, sampleNetwork(21), 21);
    EXPECT_EQ(Read_MBus_Network(path, 21), sampleNetwork(21));

    // A file that cannot be replaced: the error names it, the old one stays.
    const QByteArray before = dir.read("M_Bus.xml");
    // The file is made read-only, so the write must fail.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    try {
        Write_MBus_Network(path, {}, 21);
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_TRUE(e.message().startsWith("The file M_Bus.xml cannot be written: ")) << e.message().toStdString();
    }
    // The failed write leaves the old file exactly as it was.
    EXPECT_EQ(dir.read("M_Bus.xml"), before);

    // Nor is a network written that its reader would refuse: the editor puts no bound on the
    // nodes, and a description may be pasted whole.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MBusNetwork large = sampleNetwork(21);
    // A description of kMaxProjectFileBytes characters alone is over the limit, so the write is
    // refused before the file is touched.
    large[0].Description = QString(platform::kMaxProjectFileBytes, QLatin1Char('d'));
    try {
        Write_MBus_Network(path, large, 21);
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_EQ(e.message(), "The file M_Bus.xml cannot be written: it would be larger than 64 MiB, more than the "
                               "program reads back");
    }
    EXPECT_EQ(dir.read("M_Bus.xml"), before);
}

TEST(MBusNetworkFile, ProposedUnits)
{
    struct Case {
        int32_t type, vife, unit;
    };
    // Type 19 takes its unit from the VIFE; any other type takes it from the type alone, so type
    // 26 with VIFE 38 gives 95, not 5. Types and VIFEs outside the table, negative ones included,
    // give 95, which some listed types give too.
    const Case cases[] = {
        {0, 0, 18},   {1, 7, 16},    {2, 0, 80},    {3, 0, 39},    {4, 0, 95},    {6, 0, 47},   {8, 0, 135},
        {9, 0, 165},  {10, 0, 85},   {11, 0, 44},   {12, 0, 62},   {14, 0, 63},   {16, 0, 55},  {18, 0, 95},
        {20, 0, 95},  {25, 0, 95},   {26, 38, 95},  {-1, 38, 95},  {19, 0, 95},   {19, 126, 95}, {19, 38, 5},
        {19, 39, 3},  {19, 51, 146}, {19, 57, 83},  {19, 59, 89},  {19, 60, 192}, {19, 61, 49}, {19, 63, 64},
        {19, 67, 64}, {19, 68, 62},  {19, 69, 47},  {19, 70, 101}, {19, 71, 100}, {19, 72, 95}, {19, -5, 95},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found_BACnet_EngUnits(c.type, c.vife), c.unit) << c.type << "/" << c.vife;
}

TEST(MBusNetworkFile, CodeTables)
{
    // The texts are compared exactly as stored, blanks and spelling included, such as the double
    // blank at 19 and the trailing blank at 38 of the VIFE table.
    EXPECT_EQ(typeOfDataTexts().size(), 26);
    EXPECT_EQ(typeOfDataTexts()[2], QString::fromUtf8("Volume (m³)"));
    EXPECT_EQ(typeOfDataTexts()[19], "Type of  Data in VIFE");
    // vifeTexts has 126 entries, so index 125 is its last.
    EXPECT_EQ(vifeTexts().size(), 126);
    EXPECT_EQ(vifeTexts()[0], "Not Selected");
    EXPECT_EQ(vifeTexts()[38], "Volts ");
    EXPECT_EQ(vifeTexts()[68], QString::fromUtf8("Cold/Worm Temperature Limit °C"));
    EXPECT_EQ(vifeTexts()[125], "Premature end of record ");
    EXPECT_EQ(functionFieldTexts().size(), 4);
    EXPECT_EQ(dimensionTexts()[7], "Variable Length");
    EXPECT_EQ(postOperationTexts().size(), 13);
    EXPECT_EQ(postOperationTexts()[12], " * 1000000");
    EXPECT_EQ(bacnetDataTypeTexts()[3], "String");
    EXPECT_EQ(mbusTypeTexts()[0], "wM-Bus");
}
