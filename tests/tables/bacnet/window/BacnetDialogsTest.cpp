/*
 * Runs the BACnet table dialogs end to end against files in a temporary folder: the master
 * set-access table, the slave set-access table and the broadcast distribution table. Each test
 * points a scoped workspace's table paths into that folder. It then installs a modal driver that
 * plays the user while showModal runs, and afterwards checks the file the dialog saved and the
 * boxes FakeMessageBoxes recorded. The driver in place before the last user() call is kept and put
 * back in TearDown. Yes/No questions get the fake's canned answer, so a test sets it before the
 * dialog asks.
 */
#include "controls/button/FxButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "image/BacnetObjects.h"
#include "support/FakeDialogs.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "support/WindowEvents.h"
#include "tables/bacnet/window/BacnetDialogs.h"
#include "tables/bacnet/window/EngUnitPicker.h"
#include "platform/ui/controls/Controls.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tables;
using namespace tables::bacnet;
using platform::MsgAnswer;
using testing_support::FakeMessageBoxes;
using testing_support::TempDir;
namespace tf = testing_support::tables;

namespace {

class BacnetDialogsTest : public ::testing::Test {
protected:
    // Default texts are loaded so that the captions, headers and messages compared below are the
    // default-language strings.
    void SetUp() override { workspace::Default_Texts(); }
    void TearDown() override { platform::setModalDriver(previous_); }

    // A project folder for `type` with its table paths.
    void project(int type)
    {
        // The old scope is destroyed before the new one is built, rather than after it as a plain
        // assignment would do.
        scoped.reset();
        scoped = std::make_unique<workspace::ScopedWorkspace>(type);
        // Texts are loaded again for the new workspace, because SetUp's call ran while the
        // fixture's first workspace was current.
        workspace::Default_Texts();
        workspace::Workspace& w = **scoped;
        // Only paths are set here. A file exists only once a test writes it, so a dialog shown
        // straight after project() starts with empty tables.
        w.Path_ParGen = dir.file(QStringLiteral("ParGen.xml"));
        w.Path_BACnet_SetAccess = dir.file(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml"));
        w.Path_BACnet_SetAccess_ModSlave = dir.file(QStringLiteral("Slave_BACnet_SetAccess.xml"));
        w.Path_BACnet_BDT = dir.file(QStringLiteral("BACnet_BDT.xml"));
    }
    // Plays the user of every window shown modally: the table dialog and the picker.
    void user(std::function<void(TTableDialog&)> onTable, std::function<void(TFBACnet_Eng_Unit&)> onPicker = {})
    {
        // With an onPicker callback, the picker form goes to it first. Any other TTableDialog goes
        // to onTable, and every other form is left alone, which leaves it to its own loop.
        previous_ = platform::setModalDriver([onTable, onPicker](platform::Form& f) {
            if (auto* p = dynamic_cast<TFBACnet_Eng_Unit*>(&f); p && onPicker)
                onPicker(*p);
            else if (auto* t = dynamic_cast<TTableDialog*>(&f))
                onTable(*t);
        });
    }
    // Collects the captions of the tabs not hidden, in tab order, so a test can check which pages
    // a device type offers.
    static QStringList visibleTabs(const TTableDialog& d)
    {
        QStringList tabs;
        for (int i = 0; i < d.PageControl1->count(); ++i)
            if (d.PageControl1->isTabVisible(i))
                tabs << d.PageControl1->tabText(i);
        return tabs;
    }

    TempDir dir;
    // Built with type 3 when the fixture is constructed, so tests that never call project() still
    // have a workspace.
    std::unique_ptr<workspace::ScopedWorkspace> scoped = std::make_unique<workspace::ScopedWorkspace>(3);
    // Records every message box shown while the fixture lives and answers questions with whatever
    // answer was last set.
    FakeMessageBoxes boxes;
    platform::ModalDriver previous_;
};

} // namespace

TEST_F(BacnetDialogsTest, MasterTableFillsLengthsPicksUnitsAndSavesWhatTheBuilderReads)
{
    // No table file is written, so both pages open empty and the dialog builds its default rows.
    project(3);
    TFBACnet_Eng_Unit picker;
    TFBACnetSetAccess d(&picker);
    // Size, title and column header are already in place after construction, before any show.
    EXPECT_EQ(d.size(), QSize(784, 337));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("BACnet Set Access"));
    EXPECT_EQ(d.grid(WritePage)->Columns().Items(ColType)->Header(), QStringLiteral("Data Type"));

    user(
        [](TTableDialog& t) {
            // Row 0 is the header, so 2001 rows leave 2000 editable rows, with the first data row
            // at 1.
            EXPECT_EQ(t.grid(ReadPage)->RowCount(), 2001);
            TExtColumnGrid* r = t.grid(ReadPage);
            // Column 6 holds the mnemonic, which the saved file shows as Mnemonic="Boiler".
            for (const auto& [col, text] : {std::pair<int, const char*>{ColType, "Analog Input"}, {ColPosition, "0"}, {ColBit, "0"},
                                             {ColLength, "4"}, {6, "Boiler"}})
                r->SetCells(col, 1, QLatin1String(text));
            // The unit through the picker: a double click on the cell.
            r->OnDblClickCell(nullptr, 1, ColEngUnit);
            // The picker callback below chose a unit under "Temperature", and its code (here 62)
            // lands in the cell that was double-clicked.
            EXPECT_EQ(r->Cells(ColEngUnit, 1), QStringLiteral("62"));
            // A double click elsewhere or on the header opens nothing.
            r->OnDblClickCell(nullptr, 0, ColEngUnit);
            r->OnDblClickCell(nullptr, 1, ColPosition);

            TExtColumnGrid* w = t.grid(WritePage);
            w->SetCells(ColType, 1, QStringLiteral("Large Analog Value"));
            // On the write page, choosing a type in the type column fills its length. "Large
            // Analog Value" gives 8.
            w->OnComboChange(nullptr, ColType, 1, 5, QStringLiteral("Large Analog Value"));
            EXPECT_EQ(w->Cells(ColLength, 1), QStringLiteral("8"));
            // Picking in another column fills nothing.
            w->OnComboChange(nullptr, ColPosition, 1, 3, QStringLiteral("Analog Out"));
            EXPECT_EQ(w->Cells(ColLength, 1), QStringLiteral("8"));
            for (const auto& [col, text] : {std::pair<int, const char*>{ColEngUnit, "95"}, {ColPosition, "8"}, {ColBit, "0"}, {6, "Meter"}})
                w->SetCells(col, 1, QLatin1String(text));
            // The read page fills in nothing.
            r->SetCells(ColType, 2, QStringLiteral("Analog Value"));
            r->OnComboChange(nullptr, ColType, 2, 1, QStringLiteral("Analog Value"));
            EXPECT_EQ(r->Cells(ColLength, 2), QString());
            // The type is cleared again so that row 2 stays empty and is not saved, which keeps
            // the count below at 2.
            r->SetCells(ColType, 2, QString());
            static_cast<TFBACnetSetAccess&>(t).Btn_OK->click();
        },
        [](TFBACnet_Eng_Unit& p) {
            // Opened from a unit cell that is still empty, the picker shows "-> unknown" as the
            // current unit.
            EXPECT_EQ(p.Label5->text(), QStringLiteral("-> unknown"));
            p.CB_Select_Type->setItemIndex(p.CB_Select_Type->findText(QStringLiteral("Temperature")));
            p.CB_Select_TypeSelect();
            p.Btn_Select_Eng_Unit->click();
            p.Btn_OK->click();
        });
    // mrOk comes back only after OK accepted every row and wrote the file.
    EXPECT_EQ(d.showModal(), platform::mrOk);
    // No box at all: neither validation nor saving raised a message.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();

    // The image builder reads the two objects back.
    image::BacnetObjectTable table;
    std::array<uint32_t, image::kObjectTypeCodes> counts{};
    // The image builder's own loader reads the file back. Two objects means read row 1 and write
    // row 1, without the emptied row 2.
    image::Load_BACnet_Objects(table, counts, 0, 3, (*scoped)->Path_BACnet_SetAccess);
    ASSERT_EQ(table.count, 2);
    const QByteArray file = dir.read(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml"));
    // The saved row's attributes come in this order, and the unit is the one the picker chose.
    EXPECT_TRUE(file.contains("<row Data_Type=\"Analog Input\" Eng_Unit=\"62\" Position=\"0\" Bit=\"0\" Length=\"4\" Mnemonic=\"Boiler\""))
        << file.toStdString();
    // The saved file ends with the version comment line.
    EXPECT_TRUE(file.endsWith("<!--SW_VERSION = 1.405-->\n"));
}

TEST_F(BacnetDialogsTest, DescriptionLimitHalvesTheTableAndOkAsksBeforeDroppingRows)
{
    project(3);
    tf::Rows rows;
    // 1200 read rows with mnemonics "0" to "1199", more than the 1000 rows the limited table
    // holds.
    for (int i = 0; i < 1200; ++i)
        rows.push_back({{"Data_Type", "Analog Input"}, {"Eng_Unit", "95"}, {"Position", "0"}, {"Bit", "0"},
                        {"Length", "4"}, {"Mnemonic", QString::number(i)}});
    const QByteArray original = tf::tableXml(QStringLiteral("BACnet_to_Modbus"),
                                             {{QStringLiteral("BACnet_in_Read"), rows}, {QStringLiteral("BACnet_in_Write"), {}}},
                                             {}, QStringLiteral("SW_VERSION = 1.405"));
    dir.write(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml"), original);
    // A non-zero BACnet_Desc_Chars_Limit in ParGen switches the table to its limited size.
    dir.write(QStringLiteral("ParGen.xml"), tf::parGenXml({{"BACnet_Desc_Chars_Limit", "1"}}));
    // No picker is given, and none is needed because no unit cell is double-clicked.
    TFBACnetSetAccess d(nullptr);
    user([](TTableDialog& t) {
        EXPECT_TRUE(static_cast<TFBACnetSetAccess&>(t).Desc_Lenght);
        // With the limit the table holds 1000 data rows plus the header. Row 1000 shows mnemonic
        // "999", the 1000th loaded row.
        EXPECT_EQ(t.grid(ReadPage)->RowCount(), 1001);
        EXPECT_EQ(t.grid(ReadPage)->Cells(6, 1000), QStringLiteral("999"));
        // OK asks before dropping the 200 rows that do not fit. The fake answers No, so
        // modalResult stays 0.
        t.Btn_OK->click(); // answered No: nothing written, still open
        EXPECT_EQ(t.modalResult(), 0);
        t.Btn_Cancel->click();
    });
    d.showModal();
    // Exactly two boxes: the load warning about the rows left out, then the save question.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("200 rows more"))) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("Save anyway?")));
    // A No answer writes nothing, so the file stays byte-identical.
    EXPECT_EQ(dir.read(QStringLiteral("ModbusTCPM_BACnet_SetAccess.xml")), original);

    // Without the limit the same file shows whole.
    dir.write(QStringLiteral("ParGen.xml"), tf::parGenXml({{"BACnet_Desc_Chars_Limit", "0"}}));
    boxes.clear();
    user([](TTableDialog& t) {
        EXPECT_EQ(t.grid(ReadPage)->RowCount(), 2001);
        // Row 1200 shows "1199", the last of the 1200 loaded rows.
        EXPECT_EQ(t.grid(ReadPage)->Cells(6, 1200), QStringLiteral("1199"));
        t.Btn_Cancel->click();
    });
    d.showModal();
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(BacnetDialogsTest, SlaveTablePagesListsAndColumnsFollowTheDeviceType)
{
    // DMX without general parameters: 512 bytes each way, only the write page.
    project(18);
    {
        TFBACnetSetAccess_ModSlave d(nullptr);
        // The slave dialog's size depends on the device type: 804 wide here and 764 for type 12
        // below.
        EXPECT_EQ(d.size(), QSize(804, 337));
        user([this](TTableDialog& t) {
            EXPECT_EQ(visibleTabs(t), QStringList{QStringLiteral("BACnet in Write")});
            // With only one page visible, the dialog also makes that page the current one.
            EXPECT_EQ(t.currentSection(), WritePage);
            // With no ParGen file, the position list falls back to 512 entries.
            EXPECT_EQ(t.grid(WritePage)->Columns().Items(ColPosition)->ComboItems().Count(), 512);
            // For this type the length column stays editable; for type 12 below it is read-only.
            EXPECT_FALSE(t.grid(WritePage)->Columns().Items(ColLength)->ReadOnly);
            t.Btn_Cancel->click();
        });
        d.showModal();
    }
    // DMX reading 24 channels: only the read page, both lists "0" .. "23".
    dir.write(QStringLiteral("ParGen.xml"), tf::parGenXml({{"DMX_DMX", "0"}, {"DMX_Num_Channels", "24"}}));
    {
        TFBACnetSetAccess_ModSlave d(nullptr);
        user([this](TTableDialog& t) {
            EXPECT_EQ(visibleTabs(t), QStringList{QStringLiteral("BACnet in Read")});
            EXPECT_EQ(t.currentSection(), ReadPage);
            for (int page : {ReadPage, WritePage}) {
                EXPECT_EQ(t.grid(page)->Columns().Items(ColPosition)->ComboItems().Count(), 24);
                // Index 23 holds "23", so the entries are the plain numbers from 0.
                EXPECT_EQ(t.grid(page)->Columns().Items(ColPosition)->ComboItems().Strings(23), QStringLiteral("23"));
            }
            t.Btn_Cancel->click();
        });
        d.showModal();
    }
    // EtherNet/IP: limits from the general parameters; a loaded write row past them is refused.
    project(12);
    // The read list follows EtherNetIP_NB_IN (100 entries) and the write list follows
    // EtherNetIP_NB_OUT (200 entries).
    dir.write(QStringLiteral("ParGen.xml"), tf::parGenXml({{"EtherNetIP_NB_IN", "100"}, {"EtherNetIP_NB_OUT", "200"}}));
    dir.write(QStringLiteral("Slave_BACnet_SetAccess.xml"),
              tf::objectTableXml({}, {tf::objectRow({.type = QStringLiteral("Analog Out"), .position = QStringLiteral("250")})}));
    {
        TFBACnetSetAccess_ModSlave d(nullptr);
        EXPECT_EQ(d.size(), QSize(764, 337));
        user([this](TTableDialog& t) {
            EXPECT_EQ(visibleTabs(t).size(), 2);
            EXPECT_EQ(t.grid(ReadPage)->Columns().Items(ColPosition)->ComboItems().Count(), 100);
            EXPECT_EQ(t.grid(WritePage)->Columns().Items(ColPosition)->ComboItems().Count(), 200);
            EXPECT_TRUE(t.grid(WritePage)->Columns().Items(ColLength)->ReadOnly);
            // OK refuses the loaded row 250 with one box and keeps the dialog open, so Cancel
            // closes it.
            t.Btn_OK->click();
            t.Btn_Cancel->click();
        });
        d.showModal();
        // The upper bound in the message is the write count minus one: 200 − 1 = 199.
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error row 1!! [BACnet in Write] Position must be between 0 and 199")});
    }
}

TEST_F(BacnetDialogsTest, SlaveTableWithAByteCountOfZeroRefusesEveryPosition)
{
    // Three device types, each with the ParGen names of its input and output byte counts.
    struct Model {
        int type;
        const char* in;
        const char* out;
    } models[] = {{6, "PROFIBUS_SLAVE_NB_IN", "PROFIBUS_SLAVE_NB_OUT"},
                  {11, "DNETS_NB_IN", "DNETS_NB_OUT"},
                  {12, "EtherNetIP_NB_IN", "EtherNetIP_NB_OUT"}};
    // 3 models × 2 pages × 3 positions gives 18 cases, each with a fresh workspace, ParGen and
    // table file.
    for (const Model& m : models) {
        for (int page : {ReadPage, WritePage}) {
            for (const char* position : {"0", "4", "400"}) {
                project(m.type);
                // Both counts are zero, so neither page has any valid position.
                dir.write(QStringLiteral("ParGen.xml"), tf::parGenXml({{m.in, "0"}, {m.out, "0"}}));
                const tf::Attrs row = tf::objectRow(
                    {.type = page == ReadPage ? QStringLiteral("Analog Input") : QStringLiteral("Analog Out"),
                     .position = QLatin1String(position)});
                const QByteArray file = page == ReadPage ? tf::objectTableXml({row}, {}) : tf::objectTableXml({}, {row});
                dir.write(QStringLiteral("Slave_BACnet_SetAccess.xml"), file);
                boxes.clear();
                TFBACnetSetAccess_ModSlave d(nullptr);
                user([](TTableDialog& t) {
                    for (int p : {ReadPage, WritePage})
                        EXPECT_EQ(t.grid(p)->Columns().Items(ColPosition)->ComboItems().Count(), 0);
                    t.Btn_OK->click();
                    t.Btn_Cancel->click();
                });
                d.showModal();
                const QString where = page == ReadPage ? QStringLiteral("Read") : QStringLiteral("Write");
                // With a count of 0 the upper bound is 0 − 1 = −1, so even position "0" is
                // refused. OK shows exactly one box and saves nothing.
                EXPECT_EQ(boxes.texts(),
                          QStringList{QStringLiteral("Error row 1!! [BACnet in %1] Position must be between 0 and -1").arg(where)})
                    << m.type << " " << position;
                // The refused OK leaves the file byte-identical.
                EXPECT_EQ(dir.read(QStringLiteral("Slave_BACnet_SetAccess.xml")), file);
            }
        }
    }
}

TEST_F(BacnetDialogsTest, SlaveTableKeepsTheHiddenSwapThroughDeleteAndSave)
{
    project(2);
    tf::Rows read;
    // Four read rows at positions 4, 8, 12 and 16. Only row 4 has Swap "Y", which makes its move
    // visible.
    for (int i = 1; i <= 4; ++i)
        read.push_back(tf::objectRow({.position = QString::number(i * 4), .swap = i == 4 ? QStringLiteral("Y") : QStringLiteral("N"),
                                      .mnemonic = QStringLiteral("m%1").arg(i)}));
    dir.write(QStringLiteral("Slave_BACnet_SetAccess.xml"), tf::objectTableXml(read, {}));
    TFBACnetSetAccess_ModSlave d(nullptr);
    // Set before showing, because the delete asks its question while the modal callback runs.
    boxes.answer(MsgAnswer::Yes); // delete row 3
    user([](TTableDialog& t) {
        TExtColumnGrid* g = t.grid(ReadPage);
        // The swap column is the one hidden column in this grid.
        EXPECT_EQ(g->NumHiddenColumns(), 1);
        g->SetRow(3);
        t.Btn_DelRowClick();
        // After row 3 is deleted, row 4 moves up to row 3. In this grid the mnemonic is column 7.
        EXPECT_EQ(g->Cells(7, 3), QStringLiteral("m4"));
        // The hidden swap value moves with its row instead of staying behind at row 4.
        EXPECT_EQ(g->Cells(kColSwap, 3), QStringLiteral("Y"));
        t.Btn_OK->click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts().first(), QStringLiteral("Are you sure to delete the Row number 3"));
    const QByteArray file = dir.read(QStringLiteral("Slave_BACnet_SetAccess.xml"));
    // The saved row keeps Swap="Y" next to its own mnemonic, and the deleted row m3 is gone.
    EXPECT_TRUE(file.contains("Swap=\"Y\" Mnemonic=\"m4\"")) << file.toStdString();
    EXPECT_FALSE(file.contains("m3"));
    EXPECT_TRUE(file.endsWith("<!--SW_VERSION = 1.301-->\n"));
}

TEST_F(BacnetDialogsTest, BroadcastTableOffersCopyPasteAndHintsAndSavesEveryPeer)
{
    project(0);
    TFBACnet_BDT d;
    // The broadcast table is one grid without pages, so PageControl1 stays null.
    EXPECT_EQ(d.size(), QSize(824, 337));
    // Builds the controls without showing, so that button captions and hints can be checked here.
    d.ensureControls();
    ASSERT_NE(d.Btn_PasteRow, nullptr);
    EXPECT_EQ(d.Btn_CopyRow->caption(), QStringLiteral("Copy Row"));
    EXPECT_EQ(d.Btn_OK->hint(), QStringLiteral("Confirm and save the Broadcast Distribution Table"));
    EXPECT_EQ(d.PageControl1, nullptr);
    user([](TTableDialog& t) {
        TExtColumnGrid* g = t.grid(0);
        // Ten data rows plus the header. An empty row already shows "Y" in the Enable column.
        EXPECT_EQ(g->RowCount(), 11);
        EXPECT_EQ(g->Cells(BdtEnable, 10), QStringLiteral("Y"));
        QString hint;
        // The hint for the IP column comes back through the hint parameter. Its trailing space is
        // part of the text.
        g->OnGridHint(nullptr, 0, BdtIp, hint);
        EXPECT_EQ(hint, QStringLiteral("Insert the IP Address of BBMD "));
        const QStringList row = {"Y", "192.168.1.10", "255.255.255.0", "47808", "Plant"};
        // Columns 1 to 5 hold Enable, IP address, subnet mask, port and mnemonic, matching the
        // saved attributes.
        for (int c = 1; c <= 5; ++c)
            g->SetCells(c, 1, row[c - 1]);
        g->SetRow(1);
        t.Btn_CopyRowClick();
        g->SetRow(3);
        // Pasting onto row 3 copies all five cells of row 1. Only the IP is then changed.
        t.Btn_PasteRowClick();
        g->SetCells(BdtIp, 3, QStringLiteral("10.0.0.3"));
        t.Btn_OK->click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
    // Only the two filled rows are saved, in grid order. The empty row 2 between them is skipped.
    EXPECT_EQ(QString::fromUtf8(dir.read(QStringLiteral("BACnet_BDT.xml"))),
              QStringLiteral("<BACnet_BDT>\n"
                             "  <row Enable=\"Y\" IP_Address=\"192.168.1.10\" SubNet_Mask=\"255.255.255.0\" Port=\"47808\" Mnemonic=\"Plant\" />\n"
                             "  <row Enable=\"Y\" IP_Address=\"10.0.0.3\" SubNet_Mask=\"255.255.255.0\" Port=\"47808\" Mnemonic=\"Plant\" />\n"
                             "</BACnet_BDT>\n"
                             "<!--SW_VERSION = 1.702-->\n"));
}

// With "Jump into next field in the tables by pressing the Enter Key" on, a person fills two
// rows of the table with a value and Return each, at full speed: the Return at a row's end passes
// over the next row's Enable check box, so its address lands in its own cell.
TEST_F(BacnetDialogsTest, ReturnAtARowsEndGoesOnToTheNextRowsAddress)
{
    project(7);
    // Turns on the option that moves to the next field on Return.
    workspace::ws().Opt_Jump_Field_Tables = 1;
    // Exposes the protected FormShow, so the window's show-time setup runs without showModal.
    struct Shown : TFBACnet_BDT {
        using TFBACnet_BDT::FormShow;
    } d;
    // The window is shown, activated and its events processed so that real key and mouse events
    // reach it.
    d.show();
    QApplication::setActiveWindow(&d);
    d.FormShow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(d.isActiveWindow());
    testing_support::WindowEvents input(d);
    TExtColumnGrid* g = d.grid(0);
    // Starts in the IP cell of row 1. From there each Return moves one field to the right.
    input.clickCell(g, BdtIp, 1);
    // Eight values fill IP, mask, port and mnemonic of rows 1 and 2. The Return after "Site B"
    // skips row 2's Enable cell.
    for (const char* value : {"10.2.0.1", "255.255.0.0", "47808", "Site B", "10.3.0.1", "255.255.255.0", "47809",
                              "Site C"}) {
        input.type(QLatin1String(value));
        input.key(Qt::Key_Return, QStringLiteral("\r"));
    }
    QCoreApplication::processEvents();
    // After the last Return the cursor waits in the IP cell of row 3, again past the Enable cell.
    EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(int(BdtIp), 3));
    input.click(d.Btn_OK, d.Btn_OK->rect().center());
    // Several rounds of event processing let the click's queued work run before the results are
    // checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Any box text is joined into the failure message.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(d.modalResult(), platform::mrOk);
    // Both rows were saved with Enable "Y" and every typed value in its own attribute, nothing
    // shifted by a column.
    EXPECT_EQ(QString::fromUtf8(dir.read(QStringLiteral("BACnet_BDT.xml"))),
              QStringLiteral("<BACnet_BDT>\n"
                             "  <row Enable=\"Y\" IP_Address=\"10.2.0.1\" SubNet_Mask=\"255.255.0.0\" Port=\"47808\" Mnemonic=\"Site B\" />\n"
                             "  <row Enable=\"Y\" IP_Address=\"10.3.0.1\" SubNet_Mask=\"255.255.255.0\" Port=\"47809\" Mnemonic=\"Site C\" />\n"
                             "</BACnet_BDT>\n"
                             "<!--SW_VERSION = 1.201-->\n"));
}

TEST_F(BacnetDialogsTest, APasteNeedsACopyMadeSinceTheTableWasShown)
{
    project(0);
    TFBACnet_BDT d;
    user([](TTableDialog& t) {
        TExtColumnGrid* g = t.grid(0);
        g->SetCells(BdtIp, 1, QStringLiteral("10.0.0.1"));
        g->SetRow(1);
        // Copies row 1 into the workspace clipboard. Cancel then closes without saving.
        t.Btn_CopyRowClick();
        t.Btn_Cancel->click();
    });
    d.showModal();
    // The copy outlives the showing: the workspace clipboard holds all five cells.
    ASSERT_EQ(workspace::ws().Row_Clipboard.size(), 5);
    user([](TTableDialog& t) {
        TExtColumnGrid* g = t.grid(0);
        g->SetRow(2);
        // A clipboard filled during an earlier showing is refused. The paste shows an error and
        // leaves row 2 empty.
        t.Btn_PasteRowClick(); // the copy was made in the last showing
        EXPECT_EQ(g->Cells(BdtIp, 2), QString());
        t.Btn_Cancel->click();
    });
    d.showModal();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});
}
