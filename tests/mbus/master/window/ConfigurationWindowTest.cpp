/*
 * Drives the M-Bus configuration window as a user would, in a project of workspace 1002 whose
 * message boxes are recorded instead of shown. Each test writes templates, a device list or
 * ParGen.xml into the project, opens the window with show(), works its fields and buttons, and
 * checks the grids, the recorded boxes and the files OK writes. The window loads its template
 * list, device list and byte limit when shown, and Add, Modify, Delete and OK act on Devices_List,
 * which the device grid mirrors row for row after a header row. Further tests cover unreadable
 * templates and device lists, the converter index, and how the fields follow the marked grid row.
 */
#include "MasterFixture.h"
#include "controls/button/FxButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "mbus/TemplateFixture.h"
#include "mbus/master/window/UConf_BAC_MBus_Pelvarta.h"
#include "parameters/ParGen.h"
#include "platform/fs/Files.h"
#include "platform/ui/controls/Controls.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace mbus::master;
using master_test::MasterProject;
using mbus_test::meterVars;
using platform::MsgAnswer;

namespace {

// Exposes the window's FormShow as show(), which loads the project files into the window.
struct Window : TFConf_BAC_MBus_Pelvarta {
    void show() { FormShow(); }
};

class ConfigurationWindowTest : public ::testing::Test {
protected:
    // Writes the template into the project's TEMPLATE folder, where the window looks for
    // templates.
    void makeTemplate(const QString& name, const std::vector<int>& types, int kind = 0)
    {
        QByteArray xml = mbus::templateXml(meterVars(types), {});
        if (kind != 0)
            xml.replace("<Type>0</Type>", "<Type>" + QByteArray::number(kind) + "</Type>");
        QFile f(project.templateFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // Fills the left panel and presses Add.
    void add(Window& w, const QString& templateName, const QString& id, bool ns = true, bool in = true,
             int idType = 0)
    {
        // The template is chosen by its position in the window's template list; a name not in it
        // gives -1, which selects none.
        w.CB_Sel_Template->setItemIndex(w.List_Template.indexOf(templateName));
        w.CB_ID_Type->setItemIndex(idType);
        w.E_MBus_ID->setText(id);
        w.CB_NodeState->setChecked(ns);
        w.CB_IdeNumber->setChecked(in);
        w.Btn_AddClick();
    }
    // Reads hidden columns too, so ACG2's hidden Enable column appears in each row.
    static QStringList row(const TExtColumnGrid* g, int r)
    {
        QStringList cells;
        // Hidden columns are read at indexes past ColCount, as Enable is read at index 9 in a
        // ten-column grid.
        for (int c = 0; c < g->ColCount() + g->NumHiddenColumns(); ++c)
            cells << g->Cells(c, r);
        return cells;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as <missing>, which differs from any written content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Project of workspace 1002, whose window counts bytes; its files live under PROJECTS/P and
    // TEMPLATE.
    MasterProject project{1002};
};

} // namespace

// Construction sets only the size, title and header hints; ensureControls builds the widgets.
TEST_F(ConfigurationWindowTest, LaysOutTheFieldsGridsAndTheByteCountOfProfinet)
{
    Window w;
    // Creating the window builds no control.
    EXPECT_FALSE(w.controlsBuilt());
    EXPECT_EQ(w.ACG1, nullptr);
    EXPECT_EQ(w.size(), QSize(1024, 543));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PROFINET / M-Bus Configuration "));
    // The nine device-column hints exist before any control is built.
    EXPECT_EQ(w.Hint_ACG1.size(), 9);
    w.ensureControls();
    EXPECT_EQ(w.L_SW_Desc->text(), QStringLiteral("PROFINET / M-Bus Configuration"));
    EXPECT_FALSE(w.L_MBus_NumByte->isHidden());
    EXPECT_EQ(w.L_MBus_NumByte->text(), QStringLiteral("Bytes Used : 0"));
    EXPECT_GE(w.GB_Node->width(), 290);
    EXPECT_GE(w.GB_Node->height(), 386);
    EXPECT_GE(w.ACG1->height(), 120);
    EXPECT_GE(w.ACG2->height(), 120);
    EXPECT_EQ(w.CB_Select_Conv->items().value(4), QStringLiteral("GX30130-IP-B2-50-100"));
    EXPECT_EQ(w.CB_Select_Conv->itemIndex(), 0);
    EXPECT_EQ(w.CB_ID_Type->items(), (QStringList{"Primary", "Secondary"}));
    EXPECT_EQ(w.E_MBus_ID->text(), QStringLiteral("1"));
    EXPECT_EQ(w.ACG1->ColCount(), 9);
    EXPECT_EQ(w.ACG1->Columns().Items(8)->Header(), QStringLiteral("Description"));
    // The variable grid has ten columns with the Enable column hidden, so nine are shown.
    EXPECT_EQ(w.ACG2->ColCount(), 9); // ten columns, Enable hidden
    EXPECT_EQ(w.ACG2->NumHiddenColumns(), 1);
    EXPECT_EQ(w.ACG2->Columns().Items(9)->Width(), 145);
    EXPECT_EQ(w.Btn_Template->caption(), QStringLiteral("Template"));

    // Header hints: every device column; the shown variable columns after "N".
    QString hint;
    // The hint handler writes its text into the out parameter for the given column and row 0.
    w.ACG1->OnGridHint(w.ACG1, 0, 0, hint);
    EXPECT_EQ(hint, QStringLiteral("FileName of Template Select"));
    w.ACG2->OnGridHint(w.ACG2, 0, 2, hint);
    EXPECT_EQ(hint, QStringLiteral("M-Bus Frame where is present the Variable (read only)"));
    w.ACG2->OnGridHint(w.ACG2, 0, 9, hint);
    EXPECT_EQ(hint, QStringLiteral("Description of Variable (read only)"));

    // Switches to workspace 1001 for the rest of the test, with its default texts, to check the
    // other title, the hidden byte count and its own converter codes.
    workspace::ScopedWorkspace other(1001);
    workspace::Default_Texts();
    Window b;
    b.ensureControls();
    EXPECT_EQ(b.windowTitle(), QStringLiteral("BACnet / M-Bus Configuration (QV)"));
    EXPECT_TRUE(b.L_MBus_NumByte->isHidden());
    EXPECT_EQ(b.CB_Select_Conv->items().value(0), QStringLiteral("GX30128-IP-B2-1-10"));
}

TEST_F(ConfigurationWindowTest, TheTemplateListHoldsWritableXmlFilesSortedIgnoringCase)
{
    Window w;
    w.show();
    // With no templates the chooser is disabled and Add has no template to use.
    EXPECT_FALSE(w.CB_Sel_Template->isEnabled());
    w.Btn_AddClick();
    EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! Select a Template"});

    for (const char* name : {"b.xml", "A.XML", "notes.txt", "sub.xml/inner.xml", "c.xml"})
        project.dir.write(QStringLiteral("TEMPLATE/") + name, "<Template/>");
    // c.xml is made read-only, so only writable A.XML and b.xml appear; the folder sub.xml and
    // notes.txt do not.
    QFile::setPermissions(project.templateFile("c.xml"), QFileDevice::ReadOwner);
    w.show();
    EXPECT_TRUE(w.CB_Sel_Template->isEnabled());
    // Case-insensitive order puts A.XML before b.xml, and the first entry is selected.
    EXPECT_EQ(w.CB_Sel_Template->items(), (QStringList{"A.XML", "b.xml"}));
    EXPECT_EQ(w.CB_Sel_Template->text(), QStringLiteral("A.XML"));
    EXPECT_TRUE(w.Template_Exists("b.xml"));
    // Template_Exists compares names exactly: B.xml does not match b.xml.
    EXPECT_FALSE(w.Template_Exists("B.xml"));
}

TEST_F(ConfigurationWindowTest, AddModifyAndDeleteDevicesAndOkSavesTheListAndTheByteCount)
{
    makeTemplate("Heat.xml", {2, 5, 23});
    makeTemplate("Water.xml", {2});
    parameters::ParGen p;
    // With the automatic count on, OK writes the counted bytes into ParGen.xml.
    p.PROFINET_AUTO_CALC_BYTE_USED = true;
    project.dir.write("PROJECTS/P/ParGen.xml", parameters::parGenBytes(p, 1002));
    // Kept to compare with the file after OK: only PROFINET_NB_OUT may change.
    const QByteArray parGenBefore = read(workspace::ws().Path_ParGen);

    Window w;
    w.show();
    // The automatic count keeps the limit at 1439.
    EXPECT_TRUE(w.Auto_Calc_Byte);
    EXPECT_EQ(w.Num_Byte_Max, 1439);
    // No device: one empty row whose flags read N, and the fields reset.
    EXPECT_EQ(w.ACG1->RowCount(), 2);
    EXPECT_EQ(row(w.ACG1, 1), (QStringList{"", "", "", "N", "N", "", "", "", ""}));
    EXPECT_EQ(w.E_MSB->text(), QStringLiteral("1"));

    add(w, "Heat.xml", "5");
    w.E_MSB->setText("7");
    // The second device takes the MSB of 7 left in the field and a secondary ID, node state on,
    // identification off.
    add(w, "Water.xml", "12345678", true, false, 1);
    EXPECT_TRUE(project.boxes.texts().isEmpty()) << project.boxes.texts().join("|").toStdString();
    ASSERT_EQ(w.Devices_List.size(), 2u);
    // MSB 7 comes from the edited field; SST and the third field keep their shown value 1.
    EXPECT_EQ(row(w.ACG1, 2), (QStringList{"Water.xml", "Secondary", "12345678", "Y", "N", "7", "1", "1", ""}));
    // Heat: NS, IN and types 2 and 23; Water: NS and type 2.
    EXPECT_EQ(w.L_MBus_NumByte->text(), QStringLiteral("Bytes Used : 24"));

    // A click on the second device shows its fields and variables.
    w.ACG1->MoveToCell(0, 2);
    // ACG1Click loads the marked row's device into the fields and its variables into ACG2.
    w.ACG1Click();
    EXPECT_EQ(w.E_MBus_ID->text(), QStringLiteral("12345678"));
    EXPECT_EQ(w.CB_ID_Type->itemIndex(), 1);
    EXPECT_EQ(w.ACG2->RowCount(), 2);
    // The variable name uses position 1, MSB 7, SST 1 and third field 1: V1_07'_01'_001'.
    EXPECT_EQ(row(w.ACG2, 1), (QStringList{"1", "Y", "1", "1", "2", "2", "", "62", "V1_07'_01'_001'", "Value 1"}));

    // Modify the second device to the template with more variables.
    w.CB_Sel_Template->setItemIndex(w.List_Template.indexOf("Heat.xml"));
    // Modify rebuilds the device's variables from Heat.xml: three variables, so ACG2 has four rows
    // with the header.
    w.Btn_ModifyClick();
    EXPECT_EQ(w.Devices_List[1].Vars_List.size(), 3u);
    EXPECT_EQ(w.ACG2->RowCount(), 4);
    // The device gains types 5 and 23, which add 4 bytes: 24 + 4 = 28.
    EXPECT_EQ(w.L_MBus_NumByte->text(), QStringLiteral("Bytes Used : 28"));
    // A field that fails: nothing changes.
    w.E_SST->setText("100");
    w.Btn_ModifyClick();
    // The SST check fails before anything is written, so the stored SST stays 1.
    EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! SST must be between 0 and 99"});
    EXPECT_EQ(w.Devices_List[1].SST, QStringLiteral("1"));
    w.E_SST->setText("1");

    // Delete the first device, without a question.
    project.boxes.clear();
    w.ACG1->MoveToCell(0, 1);
    // Deleting the marked first row leaves the secondary-ID device alone in the list.
    w.Btn_DeleteClick();
    EXPECT_TRUE(project.boxes.texts().isEmpty());
    ASSERT_EQ(w.Devices_List.size(), 1u);
    EXPECT_EQ(w.Devices_List[0].ID_MBus, QStringLiteral("12345678"));
    EXPECT_EQ(w.ACG1->RowCount(), 2);
    add(w, "Water.xml", "9");

    // The chosen variant index is saved with the device list.
    w.CB_Select_Conv->setItemIndex(1);
    w.Btn_OKClick();
    EXPECT_EQ(w.modalResult(), platform::mrOk);
    // Loading the saved file back gives the same devices and index as the window held.
    const mbus::DeviceList saved = mbus::Load_Configuration(workspace::ws().Path_M_Bus_Custom_QV, workspace::ws().Template_Dir);
    EXPECT_EQ(saved.converterIndex, 1);
    EXPECT_EQ(saved.devices, w.Devices_List);
    // 12345678 with Heat (NS, types 2, 23) and 9 with Water (NS, IN, type 2).
    QByteArray expected = parGenBefore;
    // Both devices end with 12 bytes: node state plus types 2, 5 and 23, and node state,
    // identification and type 2 — 24 in all.
    expected.replace("<PROFINET_NB_OUT>1439</PROFINET_NB_OUT>", "<PROFINET_NB_OUT>24</PROFINET_NB_OUT>");
    EXPECT_EQ(read(workspace::ws().Path_ParGen), expected);

    // Shown again: the two devices, the first one's fields.
    Window again;
    // A new window reads the saved list and index and marks the first device.
    again.show();
    EXPECT_EQ(again.Devices_List, w.Devices_List);
    EXPECT_EQ(again.CB_Select_Conv->itemIndex(), 1);
    EXPECT_EQ(again.ACG1->RowCount(), 3);
    EXPECT_EQ(again.ACG1->Cells(2, 2), QStringLiteral("9"));
    // The first device row is marked, and its fields are loaded.
    EXPECT_EQ(again.ACG1->Row(), 1);
    EXPECT_EQ(again.E_MBus_ID->text(), QStringLiteral("12345678"));
    EXPECT_TRUE(again.CB_NodeState->checked());
    EXPECT_FALSE(again.CB_IdeNumber->checked());
}

// Eleven meters exceed variant 0's ten devices; two heating controllers then exceed its one
// heating controller, and that error comes first.
TEST_F(ConfigurationWindowTest, OkRefusesTooManyHeatingControllersBeforeTooManyDevicesAndTooManyBytes)
{
    makeTemplate("Meter.xml", {2});
    makeTemplate("Heating.xml", {2}, 1);
    Window w;
    w.show();
    for (int i = 0; i < 11; ++i)
        add(w, "Meter.xml", QString::number(i));
    // OK checks the list before saving, so nothing is written and the window stays open.
    w.Btn_OKClick();
    EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! Too many Devices"});
    add(w, "Heating.xml", "20");
    add(w, "Heating.xml", "21");
    project.boxes.clear();
    w.Btn_OKClick();
    EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! Too many Heating Controllers"});
    // A refused OK leaves the modal result at 0.
    EXPECT_EQ(w.modalResult(), 0);
    EXPECT_FALSE(QFile::exists(workspace::ws().Path_M_Bus_Custom_QV));

    // The limit from ParGen.xml with the automatic count off: a count equal to it fails.
    project.dir.write("PROJECTS/P/ParGen.xml", "<Par_Gen><PROFINET_NB_OUT>12</PROFINET_NB_OUT></Par_Gen>");
    // Showing again reloads from the project, where no device list was saved, so only the devices
    // added next are counted against the limit of 12.
    w.show();
    // Node state plus one type-2 variable: 8 bytes, below 12.
    add(w, "Meter.xml", "1", true, false); // 8 bytes
    w.Btn_OKClick();
    EXPECT_EQ(w.modalResult(), platform::mrOk);
    // Resets the result so the next OK's outcome can be read.
    w.setModalResult(0);
    add(w, "Meter.xml", "2", false, false); // 12 bytes
    project.boxes.clear();
    w.Btn_OKClick();
    // 8 + 4 reaches 12; with the automatic count off a count equal to the limit fails.
    EXPECT_EQ(project.boxes.texts(),
              QStringList{"Error!! Too many Bytes used. The Number bytes must be between 0 and 12"});
    EXPECT_EQ(w.modalResult(), 0);
    // With the automatic count off, ParGen.xml is not written.
    EXPECT_EQ(read(workspace::ws().Path_ParGen), QByteArray("<Par_Gen><PROFINET_NB_OUT>12</PROFINET_NB_OUT></Par_Gen>"));
}

// A template removed after saving leaves its device out of the window, and opening names it.
TEST_F(ConfigurationWindowTest, ADeviceWhoseTemplateIsGoneIsNamedWhenTheWindowOpens)
{
    makeTemplate("Meter.xml", {2});
    makeTemplate("Old.xml", {2});
    {
        Window w;
        w.show();
        add(w, "Meter.xml", "1");
        add(w, "Old.xml", "2");
        w.Btn_OKClick();
    }
    // Old.xml was the template of the second saved device.
    QFile::remove(project.templateFile("Old.xml"));
    project.boxes.clear();
    Window w;
    w.show();
    EXPECT_EQ(project.boxes.texts(),
              QStringList{"The templates of these devices no longer exist in the folder TEMPLATE:\n"
                          "device 2 (ID 2): Old.xml\n"
                          "The devices are not shown, and OK removes them from the device list."});
    // Only the device whose template exists is loaded.
    EXPECT_EQ(w.Devices_List.size(), 1u);
}

// A template that cannot be read (too large, damaged, a folder in its place) is another file's
// fault: the window names it and shows every other device, OK asks nothing about the device list
// and writes the unread device back at its place as it was; only the byte count, which cannot be
// made without it, is not written.
struct SpoiltTemplate {
    // Name printed by PrintTo for a failing case.
    const char* what;
    // Turns the Pump_0.xml template into a file the window cannot read.
    void (*spoil)(const QString& path);
    // Reason expected in the message, or null where it has no fixed text.
    const char* why;
};

// Lets gtest print the parameter by its name instead of its bytes.
void PrintTo(const SpoiltTemplate& c, std::ostream* os) { *os << c.what; }

class UnreadTemplateWindowTest : public ConfigurationWindowTest, public ::testing::WithParamInterface<SpoiltTemplate> {};

// Seven devices are saved with Pump_0.xml as the third; the template is then spoilt and the window
// opened again.
TEST_P(UnreadTemplateWindowTest, TheDeviceIsNamedAndKeptAsItIs)
{
    makeTemplate("Meter.xml", {2});
    makeTemplate("Pump_0.xml", {2, 2});
    {
        Window w;
        w.show();
        for (int i = 1; i <= 7; ++i)
            add(w, i == 3 ? "Pump_0.xml" : "Meter.xml", QString::number(i));
        w.Btn_OKClick();
        ASSERT_EQ(w.modalResult(), platform::mrOk);
    }
    const QString list = workspace::ws().Path_M_Bus_Custom_QV;
    const QByteArray before = read(list);
    // The list file stays as saved; only the template changes.
    GetParam().spoil(project.templateFile("Pump_0.xml"));

    project.boxes.clear();
    Window w;
    w.show();
    // One error box lists the devices with unreadable templates.
    ASSERT_EQ(project.boxes.shown().size(), 1u) << project.boxes.texts().join('|').toStdString();
    EXPECT_EQ(project.boxes.shown()[0].kind, platform::MsgKind::Error);
    const QString box = project.boxes.texts()[0];
    // The device is named by position 3 and ID 3; a null reason becomes an empty string, so only
    // the fixed prefix is compared.
    const QString line = QStringLiteral("device 3 (ID 3): The template Pump_0.xml cannot be read: %1")
                             .arg(QLatin1String(GetParam().why ? GetParam().why : ""));
    EXPECT_TRUE(box.startsWith(QStringLiteral("The templates of these devices cannot be read:\n") + line)) << box.toStdString();
    EXPECT_TRUE(box.endsWith(QStringLiteral("\nThe devices are not shown, nor their bytes counted; OK keeps them in the "
                                            "device list as they are.")))
        << box.toStdString();
    // Six of the seven devices are shown.
    ASSERT_EQ(w.Devices_List.size(), 6u);
    // The third shown row holds ID 4, since device 3 is not shown.
    EXPECT_EQ(w.ACG1->Cells(2, 3), QStringLiteral("4"));

    // OK without a change writes the list as it was, and asks nothing.
    project.boxes.clear();
    w.Btn_OKClick();
    EXPECT_TRUE(project.boxes.texts().isEmpty()) << project.boxes.texts().join('|').toStdString();
    EXPECT_EQ(w.modalResult(), platform::mrOk);
    // With no change the saved list is byte for byte what was there before.
    EXPECT_EQ(read(list), before);

    // The device keeps its place when one before it goes; the rest follow as they are shown.
    w.ACG1->MoveToCell(0, 1);
    // Deletes the device with ID 1, the first row; the unread device moves up to second place in
    // the saved list.
    w.Btn_DeleteClick();
    w.Btn_OKClick();
    const std::optional<mbus::DeviceListTexts> saved = mbus::readDeviceListTexts(list);
    ASSERT_TRUE(saved.has_value());
    QStringList ids;
    for (const mbus::DeviceTexts& d : saved->devices)
        ids << d.values.value(QStringLiteral("Template")).value_or(QString()) + QLatin1Char(' ') +
                   d.values.value(QStringLiteral("ID_MBus")).value_or(QString());
    // The unread device stays between ID 2 and ID 4, as it stood among the shown devices.
    EXPECT_EQ(ids, (QStringList{"Meter.xml 2", "Pump_0.xml 3", "Meter.xml 4", "Meter.xml 5", "Meter.xml 6",
                                "Meter.xml 7"}));
    // Its two variables are written back with their values unchanged.
    EXPECT_EQ(saved->devices[1].vars, (std::vector<std::optional<QString>>(2, QStringLiteral("1"))));
    EXPECT_EQ(saved->devices[1].values.value(QStringLiteral("Num_Variables")), QStringLiteral("2"));

    // The automatic byte count would leave the device out: it is not written, and OK says so.
    const QByteArray parGen = "<Par_Gen><PROFINET_NB_OUT>120</PROFINET_NB_OUT>"
                              "<PROFINET_AUTO_CALC_BYTE_USED>1</PROFINET_AUTO_CALC_BYTE_USED></Par_Gen>";
    // With the automatic count on, the byte count would leave out the unread device's bytes.
    project.dir.write("PROJECTS/P/ParGen.xml", parGen);
    Window again;
    again.show();
    project.boxes.clear();
    again.Btn_OKClick();
    // OK still saves the list but reports that ParGen.xml was not written.
    EXPECT_EQ(project.boxes.texts(),
              QStringList{"The bytes used were not written into ParGen.xml: the templates of 1 devices cannot be read, "
                          "and their bytes cannot be counted."});
    // ParGen.xml keeps its earlier limit of 120.
    EXPECT_EQ(read(workspace::ws().Path_ParGen), parGen);
}

// Three spoilt templates: one byte over the project file size limit, truncated to 40 bytes, and a
// folder in the file's place.
INSTANTIATE_TEST_SUITE_P(
    TooLargeDamagedOrAFolder, UnreadTemplateWindowTest,
    ::testing::Values(SpoiltTemplate{"too large",
                                     [](const QString& path) { QFile::resize(path, platform::kMaxProjectFileBytes + 1); },
                                     "it is larger than 64 MiB"},
                      SpoiltTemplate{"damaged", [](const QString& path) { QFile::resize(path, 40); }, nullptr},
                      SpoiltTemplate{"a folder",
                                     [](const QString& path) {
                                         // The file is removed first so the folder can take its
                                         // path.
                                         QFile::remove(path);
                                         QDir().mkpath(path);
                                     },
                                     "it is a folder, not a file"}));

// A device list cut off in the middle is reported when the window opens.
TEST_F(ConfigurationWindowTest, ADamagedDeviceListIsReportedAndReplacedOnlyWhenTheUserSaysSo)
{
    const QByteArray damaged = "<Configuration_MBus_BACnet><List_Devices><Device>";
    project.dir.write("PROJECTS/P/M_Bus_Custom_QV.xml", damaged);
    Window w;
    w.show();
    ASSERT_EQ(project.boxes.texts().size(), 1);
    EXPECT_TRUE(project.boxes.texts()[0].startsWith("The file M_Bus_Custom_QV.xml cannot be read")) << project.boxes.texts()[0].toStdString();
    project.boxes.clear();
    // OK asks before replacing the unreadable file; unless the recorded boxes answer Yes, nothing
    // is written and the window stays open.
    w.Btn_OKClick();
    EXPECT_EQ(project.boxes.texts(),
              QStringList{"The file M_Bus_Custom_QV.xml could not be read when this window opened. Saving replaces it "
                          "with the devices shown. Replace it?"});
    EXPECT_EQ(w.modalResult(), 0);
    // The damaged file is untouched after the first OK.
    EXPECT_EQ(read(workspace::ws().Path_M_Bus_Custom_QV), damaged);
    // With Yes as the recorded answer, OK saves the shown devices over the damaged file.
    project.boxes.answer(MsgAnswer::Yes);
    w.Btn_OKClick();
    EXPECT_EQ(w.modalResult(), platform::mrOk);
    EXPECT_TRUE(read(workspace::ws().Path_M_Bus_Custom_QV).contains("<List_Devices"));
}

// The Template button opens the window held in templateWindow modally.
TEST_F(ConfigurationWindowTest, TheTemplateButtonShowsTheTemplateWindow)
{
    Window w;
    platform::Form templates;
    templates.setObjectName("FTemplate_Creation");
    w.templateWindow = &templates;
    QStringList shown;
    // The modal driver replaces the modal loop: it records the form shown and cancels it at once.
    const platform::ModalDriver previous = platform::setModalDriver([&](platform::Form& f) {
        shown << f.objectName();
        f.setModalResult(platform::mrCancel);
    });
    w.Btn_TemplateClick();
    // The previous driver is put back so later tests show forms as before.
    platform::setModalDriver(previous);
    EXPECT_EQ(shown, QStringList{"FTemplate_Creation"});
}

// An index of 7 selects nothing in the converter chooser, is checked with the first variant's
// capacities and is saved back as 7.
TEST_F(ConfigurationWindowTest, AVariantIndexOutsideTheListChoosesNoneChecksAsTheFirstAndIsKept)
{
    makeTemplate("Meter.xml", {2});
    project.dir.write("PROJECTS/P/M_Bus_Custom_QV.xml",
                      "<Configuration_MBus_BACnet><Type_Converter><Index>7</Index></Type_Converter>"
                      "<List_Devices/></Configuration_MBus_BACnet>");
    Window w;
    w.show();
    // With no item selected the chooser reads -1.
    EXPECT_EQ(w.CB_Select_Conv->itemIndex(), -1);
    for (int i = 0; i < 11; ++i)
        add(w, "Meter.xml", QString::number(i), false, false);
    w.Btn_OKClick();
    // Ten devices are the first variant's capacity, so eleven fail.
    EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! Too many Devices"});
    // Removes the eleventh device straight from the list, leaving ten.
    w.Devices_List.pop_back();
    w.Btn_OKClick();
    EXPECT_EQ(w.modalResult(), platform::mrOk);
    // The index read from the file is written back, not the chooser's -1.
    EXPECT_TRUE(read(workspace::ws().Path_M_Bus_Custom_QV).contains("<Index>7</Index>"));
}

// A template that is cut off fails to read when Add uses it.
TEST_F(ConfigurationWindowTest, ADamagedTemplateIsReportedAndAddsNoDevice)
{
    project.dir.write("TEMPLATE/Bad.xml", "<Template><List_Variables>");
    Window w;
    w.show();
    add(w, "Bad.xml", "3");
    ASSERT_EQ(project.boxes.texts().size(), 1);
    EXPECT_TRUE(project.boxes.texts()[0].startsWith("The template Bad.xml cannot be read")) << project.boxes.texts()[0].toStdString();
    // Add stops at the error, so no device is added.
    EXPECT_TRUE(w.Devices_List.empty());
}

// The fields and the variables show the device the grid marks, however the mark got there (a
// key, the grid shrinking under a deleted last device), so Modify writes that device and no
// other.
TEST_F(ConfigurationWindowTest, TheFieldsFollowTheMarkedDeviceSoModifyWritesThatOne)
{
    makeTemplate("Heat.xml", {2, 5, 23});
    makeTemplate("Water.xml", {2});
    {
        Window w;
        w.show();
        add(w, "Heat.xml", "5");
        add(w, "Water.xml", "6");
        add(w, "Water.xml", "7", false);
        w.Btn_OKClick();
        ASSERT_EQ(w.modalResult(), platform::mrOk);
    }
    // For each case: the row clicked, the keys pressed on the grid, whether Delete is pressed, and
    // the row that ends up marked.
    const struct {
        const char* what;
        int clicked;
        std::vector<Qt::Key> keys;
        bool deleteFirst;
        int marked;
    } cases[] = {
        {"Down", 1, {Qt::Key_Down}, false, 2},
        {"Down twice", 1, {Qt::Key_Down, Qt::Key_Down}, false, 3},
        {"Up", 3, {Qt::Key_Up}, false, 2},
        {"Home", 3, {Qt::Key_Home}, false, 1},
        {"the last device deleted", 3, {}, true, 2},
    };
    // Each case opens a new window on the same saved three devices.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.show();
        ASSERT_EQ(w.Devices_List.size(), 3u);
        // Kept to compare with the list after Modify.
        const std::vector<mbus::TDevice_QV> before = w.Devices_List;
        w.ACG1->MoveToCell(0, c.clicked);
        w.ACG1Click();
        for (Qt::Key k : c.keys)
            QTest::keyClick(w.ACG1, k);
        // Deleting the third device leaves two rows, so the mark moves up to row 2.
        if (c.deleteFirst)
            w.Btn_DeleteClick();
        // Grid rows start after the header, so row 2 holds device index 1.
        ASSERT_EQ(w.ACG1->Row(), c.marked);
        // The device the fields should now show, taken from the list before any change.
        const mbus::TDevice_QV& marked = before[size_t(c.marked - 1)];
        EXPECT_EQ(w.E_MBus_ID->text(), marked.ID_MBus);
        EXPECT_EQ(w.CB_Sel_Template->text(), marked.Template_File);
        EXPECT_EQ(w.CB_NodeState->checked(), marked.Node_State);
        // The variable grid has one row per variable plus the header.
        EXPECT_EQ(w.ACG2->RowCount(), int(marked.Vars_List.size()) + 1);

        w.E_Desc->setText(QStringLiteral("renamed"));
        w.Btn_ModifyClick();
        std::vector<mbus::TDevice_QV> expected = before;
        // The deleted last device is removed from the expected list as well.
        if (c.deleteFirst)
            expected.pop_back();
        // Only the marked device's description changes; every other device must stay equal.
        expected[size_t(c.marked - 1)].Description = QStringLiteral("renamed");
        EXPECT_EQ(w.Devices_List, expected);
    }
}

// A device whose template is in the folder but not in the template list (read-only, or named in
// other letter case than the file) shows its own values with no template chosen, never the
// fields of the device shown before, which Modify would write into it.
TEST_F(ConfigurationWindowTest, ADeviceWithAnUnlistedTemplateShowsItsOwnValues)
{
    makeTemplate("Heat.xml", {2, 5, 23});
    makeTemplate("Pump.xml", {2});
    makeTemplate("Locked.xml", {2, 2});
    {
        Window w;
        w.show();
        add(w, "Heat.xml", "5");
        w.E_Desc->setText(QStringLiteral("pump"));
        add(w, "Pump.xml", "6", false, true);
        w.E_Desc->setText(QStringLiteral("locked"));
        add(w, "Locked.xml", "7", true, false, 1);
        w.Btn_OKClick();
        ASSERT_EQ(w.modalResult(), platform::mrOk);
    }
    // Only the letter case changes, so Pump.xml is no longer in the template list though PUMP.xml
    // is in the folder.
    QFile::rename(project.templateFile("Pump.xml"), project.templateFile("PUMP.xml"));
    // The read-only template is left out of the template list.
    QFile::setPermissions(project.templateFile("Locked.xml"), QFileDevice::ReadOwner);

    Window w;
    w.show();
    ASSERT_EQ(w.Devices_List.size(), 3u);
    ASSERT_FALSE(w.Template_Exists("Pump.xml"));
    ASSERT_FALSE(w.Template_Exists("Locked.xml"));
    const std::vector<mbus::TDevice_QV> before = w.Devices_List;
    // Rows 2 and 3 hold the two devices whose template is not listed.
    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        // Clicking the first device first fills the fields with Heat.xml's device, so any field
        // not reloaded would show its values.
        w.ACG1->MoveToCell(0, 1);
        w.ACG1Click();
        w.ACG1->MoveToCell(0, row);
        w.ACG1Click();
        const mbus::TDevice_QV& d = before[size_t(row - 1)];
        // The chooser shows no template, since the device's template is not in the list.
        EXPECT_EQ(w.CB_Sel_Template->text(), QString());
        EXPECT_EQ(w.E_MBus_ID->text(), d.ID_MBus);
        EXPECT_EQ(w.E_Desc->text(), d.Description);
        EXPECT_EQ(w.CB_ID_Type->itemIndex(), d.ID_Type);
        EXPECT_EQ(w.CB_NodeState->checked(), d.Node_State);
        EXPECT_EQ(w.CB_IdeNumber->checked(), d.Ide_Number);
        // Modify asks for a template instead of writing anything.
        project.boxes.clear();
        w.Btn_ModifyClick();
        EXPECT_EQ(project.boxes.texts(), QStringList{"Error!! Select a Template"});
        // Without a template Modify only reports, so the list is unchanged.
        EXPECT_EQ(w.Devices_List, before);
    }
}
