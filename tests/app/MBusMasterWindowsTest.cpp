// The windows of the M-Bus master models in the program: created at start in their places, the
// M-Bus button opening the customer configuration, its Template button the template window, whose
// Create Template asks the name through the new-project dialog in its template mode.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/NewProject.h"
#include "app/Program.h"
#include "controls/grid/column/ColumnGrid.h"
#include "mbus/master/window/UConf_BAC_MBus_Pelvarta.h"
#include "mbus/master/window/UTemplate_Creation.h"
#include "support/QtPrinters.h"

using namespace app;
using namespace app_test;

namespace {

// Unlike ProgramWithProject, this starts the program in its constructor, so files a test writes
// afterwards, like the device list below, are read only by a later click.
struct MasterProgram {
    explicit MasterProgram(int type) : env(type)
    {
        QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
        env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
        program = std::make_unique<Program>(env.programDir.path());
    }
    TFVarnetoreFirmWare& main() { return program->mainWindow(); }
    AppEnv env;
    std::unique_ptr<Program> program;
};

} // namespace

TEST(MBusMasterWindows, TheMBusButtonOpensTheCustomerConfigurationOfEachMasterModel)
{
    // The three master models share these windows; each is checked with a fresh program.
    for (int type : {1001, 1002, 1003}) {
        MasterProgram p(type);
        // The start creates them without a control.
        for (WindowId id : {WindowId::FMBus_Custom, WindowId::FConf_BAC_MBus_Pelvarta, WindowId::FTemplate_Creation})
            EXPECT_FALSE(p.main().window(id)->controlsBuilt()) << static_cast<int>(id);
        // The object names matter because modal.shown records windows by them.
        EXPECT_EQ(p.main().window(WindowId::FMBus_Custom)->objectName(), QStringLiteral("FMBus_Custom"));
        EXPECT_EQ(p.main().window(WindowId::FTemplate_Creation)->objectName(), QStringLiteral("FTemplate_Creation"));
        // For each master model the M-Bus button opens the configuration window, not FMBus_Custom,
        // and shows no box.
        p.main().Btn_Click(p.main().button("Btn_MBus"));
        EXPECT_EQ(p.env.modal.shown, QStringList{"FConf_BAC_MBus_Pelvarta"}) << type;
        EXPECT_TRUE(p.env.boxes.texts().isEmpty()) << type;
    }
}

TEST(MBusMasterWindows, ATemplateMadeFromTheConfigurationIsNamedInTheNewProjectDialog)
{
    MasterProgram p(1002);
    // qobject_cast gives null if the window is of another class, so the ASSERT stops the test
    // before either pointer is used.
    auto* newProject = qobject_cast<TFNew_Project*>(p.main().window(WindowId::FNew_Project));
    auto* templates =
        qobject_cast<mbus::master::TFTemplate_Creation*>(p.main().window(WindowId::FTemplate_Creation));
    ASSERT_TRUE(newProject && templates);
    // -1 marks that the new-project dialog never ran.
    int typeFormWhileShown = -1;
    QString dialogTitle;
    // Pressing Template runs the template window's action nested inside this one; the
    // configuration window then closes with Cancel.
    p.env.modal.actions["FConf_BAC_MBus_Pelvarta"] = [](platform::Form& f) {
        static_cast<mbus::master::TFConf_BAC_MBus_Pelvarta&>(f).Btn_TemplateClick();
        f.setModalResult(platform::mrCancel);
    };
    // Two rows of twelve cells go into the grid; SetCells takes the column first and then the row,
    // both counted from 1.
    p.env.modal.actions["FTemplate_Creation"] = [&](platform::Form&) {
        const QStringList rows[] = {{"0", "0", "4", "0", "13", "0", "0", "", "", "0", "NS xx'yy'zzz'", "Node State"},
                                    {"0", "0", "4", "0", "23", "0", "0", "", "", "0", "IN xx'yy'zzz'", "Ident"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                templates->ACG_BACnet->SetCells(c + 1, r + 1, rows[r][c]);
        // Create Template opens the new-project dialog, whose action below names the template.
        templates->Btn_Create_TemplateClick();
        templates->setModalResult(platform::mrCancel);
    };
    // Type_Form is read while the dialog is shown. The checks below expect 1 in the template mode
    // and 0 again once the dialog is done.
    p.env.modal.actions["FNew_Project"] = [&](platform::Form& f) {
        typeFormWhileShown = newProject->Type_Form;
        dialogTitle = f.windowTitle();
        newProject->E_New_Proj->setText("Heat Meter");
        newProject->Btn_OKClick();
    };
    p.main().Btn_Click(p.main().button("Btn_MBus"));
    EXPECT_EQ(p.env.modal.shown, (QStringList{"FConf_BAC_MBus_Pelvarta", "FTemplate_Creation", "FNew_Project"}));
    EXPECT_EQ(typeFormWhileShown, 1);
    EXPECT_EQ(dialogTitle, QStringLiteral("Insert Name of Template"));
    EXPECT_EQ(newProject->Type_Form, 0);
    EXPECT_TRUE(p.env.boxes.texts().isEmpty()) << p.env.boxes.texts().join("|").toStdString();
    // The template is written under the program's TEMPLATE folder, not in the project, with one
    // <Var> for each filled row.
    QFile written(p.env.programDir.file("TEMPLATE/Heat Meter.xml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("<Var>"), 2);
}

TEST(MBusMasterWindows, AChangeOfLanguageRelabelsTheConfigurationAndTemplateWindows)
{
    MasterProgram p(1002);
    // Only the two entries that these windows take their titles from are changed in the
    // workspace's text table; FMBus_Custom keeps its English title.
    workspace::ws().Lang_Texts[1929] = QStringLiteral("Konfiguration");
    workspace::ws().Lang_Texts[1400] = QStringLiteral("Vorlage");
    p.main().Change_Language();
    EXPECT_EQ(p.main().window(WindowId::FConf_BAC_MBus_Pelvarta)->windowTitle(), QStringLiteral("Konfiguration"));
    EXPECT_EQ(p.main().window(WindowId::FTemplate_Creation)->windowTitle(), QStringLiteral("Vorlage"));
    EXPECT_EQ(p.main().window(WindowId::FMBus_Custom)->windowTitle(), QStringLiteral("M-Bus Network"));
}

TEST(MBusMasterWindows, DevicesWhoseTemplateIsGoneAreNamedBeforeAnImageOrExportIsWritten)
{
    struct Case {
        int type;
        const char* button;
        // Create Bin on the master models writes bank3.bin, and the exports write the chosen
        // out.csv.
        const char* written; // what Yes writes, in the project folder
    } cases[] = {
        {1001, "Btn_CreateBin", "bin/bank3.bin"},   {1002, "Btn_CreateBin", "bin/bank3.bin"},
        {1003, "Btn_CreateBin", "bin/bank3.bin"},   {1001, "Btn_BACnet_EDE_File", "out.csv"},
        {1002, "Btn_PROFINET_Map", "out.csv"}, {1003, "Btn_PROFINET_Map", "out.csv"},
    };
    // One device whose template Gone.xml is not in TEMPLATE, with M-Bus ID 7; the warning names it
    // by its place in the list, counted from 1, and that ID.
    const QByteArray list = "<Configuration_MBus_BACnet><Type_Converter><Index>0</Index></Type_Converter><List_Devices>"
                            "<Device><Template>Gone.xml</Template><Description>Heat</Description><ID_Type>0</ID_Type>"
                            "<ID_MBus>7</ID_MBus><Node_State>0</Node_State><Identification_Number>0</Identification_Number>"
                            "<MSB>1</MSB><SST>1</SST><Third_Field>1</Third_Field><List_Vars/></Device>"
                            "</List_Devices></Configuration_MBus_BACnet>";
    const QString warning = QStringLiteral("The templates of these devices no longer exist in the folder TEMPLATE:\n"
                                           "device 1 (ID 7): Gone.xml\nThe devices are left out. Go on without them?");
    for (const Case& c : cases) {
        for (const bool goOn : {false, true}) {
            MasterProgram p(c.type);
            // The list is written after start(), so only the click reads it.
            p.env.programDir.write("PROJECTS/P1/M_Bus_Custom_QV.xml", list);
            const QString target = p.env.programDir.file(QStringLiteral("PROJECTS/P1/") + QLatin1String(c.written));
            p.env.files.choose(p.env.programDir.file("PROJECTS/P1/out.csv"));
            // Any modal window that Yes leads to is closed with Cancel.
            p.env.modal.defaultResult = platform::mrCancel;
            p.env.boxes.answer(goOn ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
            p.main().Btn_Click(p.main().button(QLatin1String(c.button)));
            // The warning must come first, match exactly and be the only box, for each model and
            // button.
            ASSERT_FALSE(p.env.boxes.shown().empty()) << c.type << c.button;
            EXPECT_EQ(p.env.boxes.shown()[0].kind, platform::MsgKind::Warning);
            EXPECT_EQ(p.env.boxes.shown()[0].text, warning) << c.type << c.button;
            EXPECT_EQ(p.env.boxes.shown().size(), 1u) << p.env.boxes.texts().join('|').toStdString();
            EXPECT_EQ(QFile::exists(target), goOn) << c.type << c.button;
            // No stops before any window, save dialog or image file.
            if (!goOn) {
                EXPECT_TRUE(p.env.modal.shown.isEmpty()) << c.type << c.button;
                EXPECT_TRUE(p.env.files.requests().empty()) << c.type << c.button;
                EXPECT_TRUE(QDir(p.env.programDir.file("PROJECTS/P1/bin")).isEmpty());
            }
        }
    }
}
