// The main window's export buttons in the program as it is built: each asks what the user must
// answer and writes its file through the companion-file writers; Cancel and No leave no file.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/Commands.h"
#include "app/Program.h"
#include "exports/window/UProfinetFileName.h"
#include "support/QtPrinters.h"
#include "workspace/Workspace.h"

using namespace app;
using namespace app_test;

namespace {

// Builds a program folder with project P1, its bin folder and a settings file naming P1. The
// program itself is made only by start(), so a test can put project files in first.
struct ProgramWithProject {
    explicit ProgramWithProject(int type) : env(type)
    {
        QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
        env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
    }
    // Until this runs, program is null, so w(), click() and anything else that reaches the main
    // window must come after it.
    void start() { program = std::make_unique<Program>(env.programDir.path()); }
    TFVarnetoreFirmWare& w() { return program->mainWindow(); }
    // Finds the button by its object name in the main window and passes it to the main window's
    // shared click handler.
    void click(const char* button) { w().Btn_Click(w().button(QLatin1String(button))); }
    // path, read, exists and put take names relative to PROJECTS/P1; path({}) gives the project
    // folder itself, which the tests list to see what an export left there.
    QString path(const QString& name) const { return env.programDir.file(QStringLiteral("PROJECTS/P1/") + name); }
    QByteArray read(const QString& name) const { return env.programDir.read(QStringLiteral("PROJECTS/P1/") + name); }
    bool exists(const QString& name) const { return env.programDir.exists(QStringLiteral("PROJECTS/P1/") + name); }
    void put(const QString& name, const QByteArray& bytes) { env.programDir.write(QStringLiteral("PROJECTS/P1/") + name, bytes); }
    // Looks at every box recorded since the environment was made or last cleared, not only the
    // latest click, so one call after several clicks covers them all.
    void expectNoErrorBox()
    {
        for (const testing_support::ShownBox& b : env.boxes.shown())
            EXPECT_NE(b.kind, platform::MsgKind::Error) << b.text.toStdString();
    }

    // env is declared before program, so program is destroyed first and never outlives the
    // environment it was started in.
    AppEnv env;
    std::unique_ptr<Program> program;
};

// One read object with an engineering unit and an empty write section; the object-map and EDE
// cases expect this row's mnemonic and data type in the written line.
const QByteArray kObjectTable = "<T><BACnet_in_Read><row Data_Type=\"ANALOG VALUE\" Eng_Unit=\"62\" Mnemonic=\"Temp\"/>"
                                "</BACnet_in_Read><BACnet_in_Write/></T>";
// One enabled node with primary ID 5 holding one enabled variable; the M-Bus cases expect the node
// ID and the variable's description in the written line.
const QByteArray kMBusNetwork = "<M-Bus_Network><Nodo Enable_Node=\"1\" Node_ID_Type=\"0\" ID_Primary=\"5\" "
                                "Descrizione=\"Heat\"><Variabile Enable=\"1\" Type=\"0\" Dim=\"2\" "
                                "BACnet_EngUnits=\"19\" Desc=\"Energy\"/></Nodo></M-Bus_Network>";

} // namespace

TEST(ExportCommands, CsvButtonsWriteTheirFiles)
{
    // Each case names the model, the button, the project file that feeds the export and one line
    // the CSV must hold. content defaults to the object table, and the M-Bus cases pass the
    // network instead.
    struct Case {
        int type;
        const char* button;
        const char* table;
        const char* firstObject;
        QByteArray content = kObjectTable;
    } cases[] = {
        {4, "Btn_BACnet_Objects_Map", "ModbusTCPS_BACnet_SetAccess.xml", "Temp; 0; ANALOG VALUE; degrees-Celsius;Read;"},
        {13, "Btn_BACnet_Objects_Map", "J1939_BACnet_SetAccess.xml", "Temp; 0; ANALOG VALUE; degrees-Celsius;Read;"},
        {3, "Btn_BACnet_EDE_File", "ModbusTCPM_BACnet_SetAccess.xml", "_Temp_0;;Temp;2;0;Temp;62;"},
        // The M-Bus models list the meters of their network.
        {20, "Btn_BACnet_Objects_Map", "M_Bus.xml", "Primary ID Node - 5; Energy; 0; Analog Input Object; kilowatt-hours; Read;",
         kMBusNetwork},
        {1, "Btn_BACnet_EDE_File", "M_Bus.xml", "_P-5_Energy_0;;Energy;0;0;Energy;19;", kMBusNetwork},
        {21, "Btn_BACnet_EDE_File", "M_Bus.xml", "_P-5_Energy_0;;Energy;0;0;Energy;19;", kMBusNetwork},
    };
    for (const Case& c : cases) {
        ProgramWithProject p(c.type);
        p.put(QLatin1String(c.table), c.content);
        p.start();
        p.click(c.button); // cancelled
        // No path was chosen, so the save dialog comes back cancelled; the project folder must
        // then still hold the source table alone.
        EXPECT_TRUE(QDir(p.path({})).entryList(QDir::Files).contains(QLatin1String(c.table)));
        EXPECT_EQ(QDir(p.path({})).entryList(QDir::Files).size(), 1) << c.button;

        // The chosen name has no extension; the export adds .csv, which is the file read next.
        p.env.files.choose(p.path("objects"));
        p.click(c.button);
        // The file is read as Latin-1 and split on CRLF, the line ending the export writes, so the
        // case's text must match one whole line.
        const QStringList lines = QString::fromLatin1(p.read("objects.csv")).split("\r\n");
        EXPECT_TRUE(lines.contains(QLatin1String(c.firstObject))) << c.type << " " << lines.join("|").toStdString();
        p.expectNoErrorBox();

        // An existing file: No and Cancel keep it.
        p.put("objects.csv", "previous");
        // Answers No and then Cancel to the overwrite question. The path is chosen again for each
        // click, and neither answer may change the old content.
        for (platform::MsgAnswer a : {platform::MsgAnswer::No, platform::MsgAnswer::Cancel}) {
            p.env.files.choose(p.path("objects.csv"));
            p.env.boxes.answer(a);
            p.click(c.button);
            EXPECT_EQ(p.read("objects.csv"), QByteArray("previous"));
        }
        p.expectNoErrorBox();
    }
}

TEST(ExportCommands, AFailedExportSaysWhyAndKeepsThePreviousFile)
{
    ProgramWithProject p(3);
    // The table is cut off inside its first row, so reading it fails even though the overwrite
    // question is answered Yes.
    p.put("ModbusTCPM_BACnet_SetAccess.xml", "<T><BACnet_in_Read><row");
    p.put("ede.csv", "previous");
    p.start();
    p.env.files.choose(p.path("ede.csv"));
    p.env.boxes.answer(platform::MsgAnswer::Yes);
    p.click("Btn_BACnet_EDE_File");
    // There are two boxes: the overwrite question for the existing ede.csv comes first, then the
    // error, which must be of the error kind and name the broken table.
    ASSERT_EQ(p.env.boxes.shown().size(), 2u);
    EXPECT_EQ(p.env.boxes.shown()[1].kind, platform::MsgKind::Error);
    EXPECT_TRUE(p.env.boxes.shown()[1].text.contains("ModbusTCPM_BACnet_SetAccess.xml"));
    // The failure comes after Yes, yet the old content stays.
    EXPECT_EQ(p.read("ede.csv"), QByteArray("previous"));

    // A folder that is not there: the error names the file.
    p.env.boxes.clear();
    // The broken table is removed and the target's folder does not exist. With no file at the
    // target, no overwrite question comes first, so the single box is the error, naming the target
    // with .csv added.
    QFile::remove(p.path("ModbusTCPM_BACnet_SetAccess.xml"));
    p.env.files.choose(p.path("gone/ede"));
    p.click("Btn_BACnet_EDE_File");
    ASSERT_EQ(p.env.boxes.shown().size(), 1u);
    EXPECT_TRUE(p.env.boxes.shown()[0].text.contains(p.path("gone/ede.csv")));
}

TEST(ExportCommands, GsdButton)
{
    ProgramWithProject p(6);
    p.start();
    p.click("Btn_PROFIBUS_GSD");
    // Without ParGen.xml the GSD button stops with this message as the only box.
    EXPECT_EQ(p.env.boxes.texts(),
              QStringList{"Error! Please set the Set Communication Parameter before to create the GSD file"});
    p.env.boxes.clear();
    // ParGen.xml is put after start(), yet the next clicks succeed with it, so the button reads
    // the general parameters at each click.
    p.put("ParGen.xml", "<Par_Gen><PROFIBUS_SLAVE_NB_IN>10</PROFIBUS_SLAVE_NB_IN></Par_Gen>");
    p.click("Btn_PROFIBUS_GSD"); // cancelled
    // "Gateway" has no extension; the export writes Gateway.gsd.
    p.env.files.choose(p.path("Gateway"));
    p.click("Btn_PROFIBUS_GSD");
    EXPECT_TRUE(p.read("Gateway.gsd").contains("Module=\"DO  (PORT1)    \" 0x82,0x09,0x00,0x01\r\n"));
    // This time the chosen file exists with old content. No answer is set, the overwrite question
    // gets No as marked below, and the old content stays.
    p.env.files.choose(p.path("Gateway.gsd"));
    p.put("Gateway.gsd", "previous");
    p.click("Btn_PROFIBUS_GSD"); // No
    EXPECT_EQ(p.read("Gateway.gsd"), QByteArray("previous"));
    p.expectNoErrorBox();
    // Only the parameters and the one GSD file are left, so the cancelled and refused clicks wrote
    // nothing else.
    EXPECT_EQ(QDir(p.path({})).entryList(QDir::Files), (QStringList{"Gateway.gsd", "ParGen.xml"}));
}

TEST(ExportCommands, EdsButton)
{
    ProgramWithProject p(8);
    // One receive PDO row; the EDS must carry the COB-ID parameter in the section the check below
    // names, with CRLF between header and entry.
    p.put("PDO_CANopen.xml", "<P><Receive_PDO><row COB-ID=\"$201\" Dimension=\"2\"/></Receive_PDO></P>");
    p.start();
    p.click("Btn_CANopen_EDS"); // cancelled
    EXPECT_FALSE(p.exists("dev.eds"));
    p.env.files.choose(p.path("dev.eds"));
    p.click("Btn_CANopen_EDS");
    EXPECT_TRUE(p.read("dev.eds").contains("[1400sub1]\r\nParameterName=COB-ID"));
    p.expectNoErrorBox();
}

TEST(ExportCommands, ProfinetXmlButton)
{
    ProgramWithProject p(9);
    // The station name st1 set here is expected in the GSDML's ImplementationType attribute.
    p.put("ParGen.xml", "<Par_Gen><PROFINET_NAME_STA>st1</PROFINET_NAME_STA></Par_Gen>");
    p.start();
    const QString prefix = QStringLiteral("GSDML-V2.31-Ostrel-GX30120");
    const QString suffix = QStringLiteral("-20240115.xml"); // the date of program start
    // The file-name window is answered Cancel at once; the checks below show that the export then
    // ends before any save dialog.
    p.env.modal.actions["FProfinetFileName"] = [](platform::Form& f) { f.setModalResult(platform::mrCancel); };
    p.click("Btn_PROFINET_XML");
    // modal.shown records each modal window by its object name, so this shows that the file-name
    // window alone was shown.
    EXPECT_EQ(p.env.modal.shown, QStringList{"FProfinetFileName"});
    EXPECT_TRUE(p.env.files.requests().empty()) << "Cancel in the window asks nothing more";

    p.env.modal.actions["FProfinetFileName"] = [](platform::Form& f) {
        auto& w = dynamic_cast<exports::TFProfinetFileName&>(f);
        w.E_XML_User->setText(QStringLiteral("Plant1"));
        w.Btn_OKClick();
    };
    p.click("Btn_PROFINET_XML"); // the save dialog cancelled
    ASSERT_EQ(p.env.files.requests().size(), 1u);
    // The save dialog is offered the name built from the fixed prefix, an underscore, the user
    // part and the date suffix.
    EXPECT_EQ(p.env.files.requests()[0].fileName, prefix + "_Plant1" + suffix);
    // The typed name is not used: the file is written under the offered name, and typed over.xml
    // must not appear.
    p.env.files.choose(p.path("typed over.xml"));
    p.click("Btn_PROFINET_XML");
    const QByteArray gsdml = p.read(prefix + "_Plant1" + suffix);
    EXPECT_TRUE(gsdml.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"));
    EXPECT_TRUE(gsdml.contains("ImplementationType=\"st1\""));
    EXPECT_FALSE(p.exists("typed over.xml"));

    // The window still gives Plant1, so the same name is offered again and that file already
    // exists. With no answer set, the overwrite question gets No, and it is the only box in this
    // test.
    p.env.files.choose(p.path("x.xml"));
    p.click("Btn_PROFINET_XML"); // No
    EXPECT_EQ(p.env.boxes.texts(), QStringList{"File already exists! Do you want to overwrite the file?"});
    p.expectNoErrorBox();
}

TEST(ExportCommands, MibButton)
{
    ProgramWithProject p(17);
    p.put("SNMP_Trap.xml", "<S><SNMP_Trap_Read><row Enable=\"Y\" Type=\"INT\" Description=\"temp\"/></SNMP_Trap_Read></S>");
    p.start();
    p.click("Btn_SNMP_MIB"); // cancelled
    EXPECT_FALSE(p.exists("g.mib"));
    p.env.files.choose(p.path("g.mib"));
    p.click("Btn_SNMP_MIB");
    // The one enabled INT row yields the trapval1 entry with INTEGER syntax.
    EXPECT_TRUE(p.read("g.mib").contains("trapval1 NOTIFICATION-TYPE SYNTAX INTEGER"));
    p.put("g.mib", "previous");
    p.env.files.choose(p.path("g.mib"));
    p.click("Btn_SNMP_MIB"); // No
    EXPECT_EQ(p.read("g.mib"), QByteArray("previous"));
    // This writer asks with its own wording, which differs from the PROFINET export's question.
    EXPECT_EQ(p.env.boxes.texts(), QStringList{"File already exists. Do you want to overwrite?"});
}

TEST(ExportCommands, NoExportButtonEndsInTheMissingFunctionBox)
{
    // Each model is tried with every export button. defaultResult Cancel closes any window a
    // button opens, and with no path chosen any save dialog is cancelled.
    for (int type : {3, 4, 6, 8, 9, 17, 1002}) {
        ProgramWithProject p(type);
        p.start();
        p.env.modal.defaultResult = platform::mrCancel;
        for (const char* b : {"Btn_BACnet_Objects_Map", "Btn_BACnet_EDE_File", "Btn_PROFIBUS_GSD", "Btn_CANopen_EDS",
                              "Btn_PROFINET_XML", "Btn_SNMP_MIB"})
            p.click(b);
        // Only the missing-function text is checked; other boxes a button shows for a model are
        // allowed.
        EXPECT_FALSE(p.env.boxes.texts().contains(notAvailableText())) << type;
    }
}

namespace {

// A row of the fieldbus-slave object table with every attribute the table window writes.
QByteArray slaveRow(const char* type, int position, int bit, int length)
{
    // Position fills both %2 places, so slaveRow("Analog Input", 4, 0, 4) gives Position="4" and
    // Mnemonic="m4"; Eng_Unit and Swap are the same in every row.
    return QStringLiteral("<row Data_Type=\"%1\" Eng_Unit=\"95\" Position=\"%2\" Bit=\"%3\" Length=\"%4\" Swap=\"N\" "
                          "Mnemonic=\"m%2\"/>")
        .arg(QLatin1String(type))
        .arg(position)
        .arg(bit)
        .arg(length)
        .toUtf8();
}

QByteArray slaveTable(const QByteArray& readRows, const QByteArray& writeRows)
{
    // Empty rows leave an empty section, as the Objects Map case uses for its write page.
    return "<BACnet_to_Modbus><BACnet_in_Read>" + readRows + "</BACnet_in_Read><BACnet_in_Write>" + writeRows +
           "</BACnet_in_Write></BACnet_to_Modbus>";
}

} // namespace

// Objects that a lowered byte count (or DMX channel count) leaves outside the gateway's byte
// areas are named before Update Device or an export writes anything: No stops with nothing
// written and no wizard, Yes goes on with them as they are.
TEST(ExportCommands, ObjectsOutsideTheByteAreasAreNamedBeforeAnImageOrExportIsWritten)
{
    // Each case holds the general parameters that size the byte areas, the object table, the areas
    // and objects the warning must name, and the file that Yes leads to.
    struct Case {
        int type;
        const char* button;
        QByteArray parGen;
        QByteArray table;
        QString areas;
        QStringList objects;
        const char* written; // what Yes writes
    };
    // Two four-byte reads that together cover bytes 0 to 7.
    const QByteArray zeroToEight = slaveRow("Analog Input", 0, 0, 4) + slaveRow("Analog Input", 4, 0, 4);
    // Rows are checked one by one. With 4 read bytes, the row at 0 fits, and the row at 4 with
    // length 4 ends at 8 and is named. With 9 write bytes, a bit at position 8 fits, while with 8
    // bytes position 7 fits and 8 is named. With 24 channels, a four-byte write at 20 ends at 24
    // and fits, while one at 22 ends at 26 and is named.
    const Case cases[] = {
        {12, "Btn_CreateBin",
         "<Par_Gen><EtherNetIP_NB_IN>0</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>0</EtherNetIP_NB_OUT></Par_Gen>",
         slaveTable(zeroToEight, slaveRow("Binary Out", 8, 3, 1)),
         QStringLiteral("BACnet in Read: 0 bytes, BACnet in Write: 0 bytes"),
         {QStringLiteral("BACnet in Read, row 1: Position 0, Length 4"),
          QStringLiteral("BACnet in Read, row 2: Position 4, Length 4"),
          QStringLiteral("BACnet in Write, row 1: Position 8, Bit 3")},
         "bin/bank1.bin"},
        {12, "Btn_CreateBin",
         "<Par_Gen><EtherNetIP_NB_IN>4</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>9</EtherNetIP_NB_OUT></Par_Gen>",
         slaveTable(zeroToEight, slaveRow("Binary Out", 8, 3, 1)),
         QStringLiteral("BACnet in Read: 4 bytes, BACnet in Write: 9 bytes"),
         {QStringLiteral("BACnet in Read, row 2: Position 4, Length 4")}, "bin/bank1.bin"},
        {6, "Btn_CreateBin",
         "<Par_Gen><PROFIBUS_SLAVE_NB_IN>4</PROFIBUS_SLAVE_NB_IN><PROFIBUS_SLAVE_NB_OUT>8</PROFIBUS_SLAVE_NB_OUT>"
         "</Par_Gen>",
         slaveTable(slaveRow("Analog Input", 0, 0, 4) + slaveRow("Analog Value", 2, 0, 4),
                    slaveRow("Binary Out", 7, 0, 1) + slaveRow("Binary Value", 8, 1, 1)),
         QStringLiteral("BACnet in Read: 4 bytes, BACnet in Write: 8 bytes"),
         {QStringLiteral("BACnet in Read, row 2: Position 2, Length 4"),
          QStringLiteral("BACnet in Write, row 2: Position 8, Bit 1")},
         "bin/bank1.bin"},
        // The DMX gateway writes its channels here: the read page never reaches it.
        {18, "Btn_CreateBin", "<Par_Gen><DMX_Num_Channels>24</DMX_Num_Channels></Par_Gen>",
         slaveTable(slaveRow("Analog Input", 30, 0, 4),
                    slaveRow("Analog Out", 20, 0, 4) + slaveRow("Analog Out", 22, 0, 4)),
         QStringLiteral("24 DMX channels"), {QStringLiteral("BACnet in Write, row 2: Position 22, Length 4")},
         "bin/bank1.bin"},
        {12, "Btn_BACnet_Objects_Map",
         "<Par_Gen><EtherNetIP_NB_IN>4</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>9</EtherNetIP_NB_OUT></Par_Gen>",
         slaveTable(zeroToEight, {}), QStringLiteral("BACnet in Read: 4 bytes, BACnet in Write: 9 bytes"),
         {QStringLiteral("BACnet in Read, row 2: Position 4, Length 4")}, "out.csv"},
    };
    for (const Case& c : cases) {
        for (const bool goOn : {false, true}) {
            // Tags every failure below with the model, button and answer, since the loops run ten
            // times.
            SCOPED_TRACE(std::to_string(c.type) + " " + c.button + (goOn ? " Yes" : " No"));
            ProgramWithProject p(c.type);
            p.put(QStringLiteral("ParGen.xml"), c.parGen);
            p.start();
            // The table's file name comes from the workspace, so it is put only after start(),
            // once the workspace holds that path.
            p.put(QFileInfo(workspace::ws().Path_BACnet_SetAccess_ModSlave).fileName(), c.table);
            // out.csv is chosen for every case, but only the Objects Map case expects it written;
            // the Create Bin cases expect bin/bank1.bin.
            p.env.files.choose(p.path(QStringLiteral("out.csv")));
            // Any modal window is closed with Cancel, including the FBootTCP window that Yes on
            // Create Bin leads to.
            p.env.modal.defaultResult = platform::mrCancel;
            p.env.boxes.answer(goOn ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
            p.click(c.button);
            // The warning must be the first and only box, listing the areas and then the objects
            // in row order, one per line.
            ASSERT_FALSE(p.env.boxes.shown().empty());
            EXPECT_EQ(p.env.boxes.shown()[0].kind, platform::MsgKind::Warning);
            EXPECT_EQ(p.env.boxes.shown()[0].text,
                      QStringLiteral("These BACnet objects lie outside the byte areas of the general parameters (%1):\n"
                                     "%2\nThe gateway has no bytes for them. Go on with them as they are?")
                          .arg(c.areas, c.objects.join(QLatin1Char('\n'))));
            EXPECT_EQ(p.env.boxes.shown().size(), 1u) << p.env.boxes.texts().join('|').toStdString();
            EXPECT_EQ(p.exists(QLatin1String(c.written)), goOn);
            if (goOn) {
                // After Yes, Create Bin goes on to FBootTCP, while the CSV export shows no window.
                EXPECT_EQ(p.env.modal.shown, QStringLiteral("Btn_CreateBin") == QLatin1String(c.button)
                                                 ? QStringList{QStringLiteral("FBootTCP")}
                                                 : QStringList());
            } else {
                // No stops before any window or save dialog, and the bin folder holds no file,
                // hidden ones included.
                EXPECT_TRUE(p.env.modal.shown.isEmpty());
                EXPECT_TRUE(p.env.files.requests().empty());
                EXPECT_EQ(QDir(p.path(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden), QStringList());
            }
        }
    }

    // Counts that hold every object, and a model without such a table, ask nothing.
    for (const int type : {12, 3}) {
        ProgramWithProject p(type);
        p.put(QStringLiteral("ParGen.xml"),
              "<Par_Gen><EtherNetIP_NB_IN>8</EtherNetIP_NB_IN><EtherNetIP_NB_OUT>0</EtherNetIP_NB_OUT></Par_Gen>");
        p.start();
        p.put(QFileInfo(workspace::ws().Path_BACnet_SetAccess_ModSlave).fileName(), slaveTable(zeroToEight, {}));
        p.env.modal.defaultResult = platform::mrCancel;
        // With 8 read bytes both four-byte rows fit, so Create Bin shows no box and goes straight
        // to the image and FBootTCP.
        p.click("Btn_CreateBin");
        EXPECT_TRUE(p.env.boxes.shown().empty()) << type << ": " << p.env.boxes.texts().join('|').toStdString();
        EXPECT_TRUE(p.exists(QStringLiteral("bin/bank1.bin"))) << type;
        EXPECT_EQ(p.env.modal.shown, QStringList{QStringLiteral("FBootTCP")}) << type;
    }
}
