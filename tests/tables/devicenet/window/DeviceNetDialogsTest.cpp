/*
 * Drives the network dialog TFDNet and the offsets dialog TFDefOffset through modal runs against
 * files in a temporary directory. The fixture points a scoped workspace at those files, and user()
 * installs a modal driver, so showModal runs the test's actions on the dialog instead of waiting
 * for input. Message boxes are answered ahead of time through FakeMessageBoxes, in the order the
 * dialog asks, and their texts are collected for the checks. After a run, saved() reads both files
 * back with Load_Slave_DN and Load_Offset_Slave_DN, so each check is on what reached disk.
 */
#include "controls/button/FxButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "support/FakeDialogs.h"
#include "support/FileAccessLog.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "support/WindowEvents.h"
#include "tables/devicenet/window/DeviceNetDialogs.h"
#include "workspace/LangTexts.h"
#include "platform/fs/Files.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QLabel>
#include <QTabBar>
#include <QSplitter>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace tables;
using namespace tables::devicenet;
using platform::MsgAnswer;
using testing_support::dataFile;
using testing_support::FakeMessageBoxes;
using testing_support::TempDir;
namespace tf = testing_support::tables;

namespace {

class DeviceNetDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace::Default_Texts();
        scoped->SW_Code = QStringLiteral("GS30110");
        // Both paths point into the temporary directory, and neither file exists until a case
        // writes it.
        scoped->Path_DNETM_Net = dir.file(QStringLiteral("DNETM_Net.xml"));
        scoped->Path_DNETM_DefOff = dir.file(QStringLiteral("DNETM_DefOff.xml"));
    }
    // Puts back the driver that user() replaced, so no test's actions reach a dialog shown later.
    void TearDown() override { platform::setModalDriver(previous_); }

    template <typename Dialog>
    void user(std::function<void(Dialog&)> act)
    {
        // The cast takes the form being shown as a Dialog, so the template argument must match the
        // dialog that showModal opens; the lambda holds its own copy of act.
        previous_ = platform::setModalDriver([act](platform::Form& f) { act(static_cast<Dialog&>(f)); });
    }
    SlaveList saved()
    {
        // A failed offsets read shows up as a failure of the calling test.
        SlaveList list = Load_Slave_DN(scoped->Path_DNETM_Net);
        EXPECT_EQ(Load_Offset_Slave_DN(list, scoped->Path_DNETM_DefOff), QString());
        return list;
    }

    workspace::ScopedWorkspace scoped{10};
    TempDir dir;
    FakeMessageBoxes boxes;
    platform::ModalDriver previous_;
};

} // namespace

TEST_F(DeviceNetDialogsTest, TheNetworkTableChecksSavesAndMovesTheOffsetsWithItsRows)
{
    TFDNet d;
    EXPECT_EQ(d.objectName(), QStringLiteral("FDNet"));
    EXPECT_EQ(d.size(), QSize(609, 337));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("DeviceNet Network"));
    TExtColumnGrid* g = d.grid(0);
    EXPECT_EQ(g->objectName(), QStringLiteral("XGR"));
    EXPECT_EQ(g->RowCount(), 65);
    EXPECT_EQ(g->Columns().Items(0)->Width(), 45);
    EXPECT_EQ(g->Columns().Items(2)->Header(), QStringLiteral("N BYTE IN"));

    dir.write(QStringLiteral("DNETM_Net.xml"), dataFile(QStringLiteral("tables/DNETM_Net.xml")));
    dir.write(QStringLiteral("DNETM_DefOff.xml"), dataFile(QStringLiteral("tables/DNETM_DefOff.xml")));
    user<TFDNet>([](TFDNet& t) {
        TExtColumnGrid* x = t.grid(0);
        EXPECT_EQ(x->Cells(1, 2), QStringLiteral("$3F"));
        // An ID of 64 makes OK refuse: the first queued answer closes the error box, and
        // modalResult stays 0, so the dialog stays open for more edits.
        x->SetCells(1, 3, QStringLiteral("64"));
        t.Btn_OK->click();
        EXPECT_EQ(t.modalResult(), 0);
        x->SetCells(1, 3, QStringLiteral("2"));
        // The drive (row 1) removed: the valves move up and keep their offsets.
        x->MoveToCell(1, 1);
        // Deleting asks first; the queued Yes accepts.
        t.Btn_DelRowClick();
        t.Btn_OK->click();
    });
    boxes.answer(MsgAnswer::Ok);
    boxes.answer(MsgAnswer::Yes);
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts(), (QStringList{"Error in row 3!! ID must be 0 or 63", "Are you sure to delete the Row number 1"}));
    const SlaveList s = saved();
    ASSERT_EQ(s.slaves.size(), 2u);
    EXPECT_EQ(s.slaves[0].ID, 63);
    // The two slaves left keep the offsets they had before the delete, now at positions 0 and 1,
    // since offsets go with the position of their slave.
    EXPECT_EQ(s.slaves[0].List_ByteOUT, (QStringList{"101", "5999", "None"}));
    EXPECT_EQ(s.slaves[1].List_ByteIN, (QStringList{"100", "None"}));
}

TEST_F(DeviceNetDialogsTest, TheOffsetsKeepEditsWhileSwitchingSlavesAndRefuseSharedOutputs)
{
    TFDefOffset d;
    EXPECT_EQ(d.objectName(), QStringLiteral("FDefOffset"));
    EXPECT_EQ(d.size(), QSize(482, 610));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Define Offset"));
    // The controls are built only on request: ensureControls must run before any of them is read.
    EXPECT_FALSE(d.controlsBuilt());
    d.ensureControls();
    EXPECT_EQ(d.L_SW_Desc->text(), QStringLiteral("Define DeviceNet Offset"));
    EXPECT_EQ(d.Splitter1->handleWidth(), 3);
    EXPECT_EQ(d.Panel1->height(), 162);
    EXPECT_EQ(d.PageControl1->tabText(1), QStringLiteral("Byte OUT"));
    EXPECT_EQ(d.ACG_DN_Slaves->Columns().Items(3)->Header(), QStringLiteral("Mnemonic"));
    EXPECT_EQ(d.ACG_ByteOUT->Columns().Items(1)->Header(), QStringLiteral("Offset"));

    dir.write(QStringLiteral("DNETM_Net.xml"), dataFile(QStringLiteral("tables/DNETM_Net.xml")));
    user<TFDefOffset>([](TFDefOffset& t) {
        EXPECT_EQ(t.ACG_DN_Slaves->RowCount(), 4);
        EXPECT_EQ(t.ACG_DN_Slaves->Cells(0, 2), QStringLiteral("$3F"));
        EXPECT_EQ(t.Slave_Before_Select, 0);
        EXPECT_EQ(t.ACG_ByteIN->RowCount(), 5);
        EXPECT_EQ(t.ACG_ByteIN->Cells(0, 4), QStringLiteral("3"));
        EXPECT_EQ(t.ACG_ByteOUT->Cells(1, 2), QStringLiteral("None"));
        // 6001 choices, one entry ahead of the positions 0 to 5999, which end at index 6000.
        EXPECT_EQ(t.ACG_ByteOUT->Columns().Items(1)->ComboItems().Count(), 6001);
        EXPECT_EQ(t.ACG_ByteOUT->Columns().Items(1)->ComboItems().Strings(6000), QStringLiteral("5999"));
        t.ACG_ByteOUT->SetCells(1, 1, QStringLiteral("7"));
        t.ACG_ByteOUT->SetCells(2, 1, QStringLiteral("Command"));
        // The second slave has no input byte: an empty page with its header.
        t.ACG_DN_Slaves->SetRow(2);
        // Selecting a row moves Slave_Before_Select and swaps in that slave's byte pages; the
        // edits on the page left are kept.
        EXPECT_EQ(t.Slave_Before_Select, 1);
        EXPECT_EQ(t.ACG_ByteIN->RowCount(), 1);
        EXPECT_EQ(t.ACG_ByteOUT->RowCount(), 4);
        // This 7 clashes with the 7 just set on the first slave's first output byte, which is what
        // the box reported below names.
        t.ACG_ByteOUT->SetCells(1, 3, QStringLiteral("7"));
        // Back to the first: its edits are there.
        t.ACG_DN_Slaves->SetRow(1);
        t.ACG_DN_SlavesClick();
        EXPECT_EQ(t.ACG_ByteOUT->Cells(1, 1), QStringLiteral("7"));
        EXPECT_EQ(t.ACG_ByteOUT->Cells(2, 1), QStringLiteral("Command"));
        // OK refuses the clash and leaves modalResult at 0; moving the first slave's byte to 8
        // clears it, and the second OK saves.
        t.bitbtn1Click();
        EXPECT_EQ(t.modalResult(), 0);
        t.ACG_ByteOUT->SetCells(1, 1, QStringLiteral("8"));
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts(), QStringList{"Error in ByteOUT! The same byte of BACnet is used in two bytes DeviceNet.\n\r"
                                         "( First ID = 1 Byte = 0, Second ID = 63 Byte = 2)"});
    const SlaveList s = saved();
    EXPECT_EQ(s.slaves[0].List_ByteOUT, (QStringList{"8", "None"}));
    EXPECT_EQ(s.slaves[0].List_ByteOUT_M, (QStringList{"Command", ""}));
    EXPECT_EQ(s.slaves[1].List_ByteOUT, (QStringList{"None", "None", "7"}));
    // A slave never opened is saved with its defaults.
    EXPECT_EQ(s.slaves[2].List_ByteIN, (QStringList{"None", "None"}));
    const QByteArray file = dir.read(QStringLiteral("DNETM_DefOff.xml"));
    // A slave with no input bytes is written as an empty ByteIN element.
    EXPECT_TRUE(file.contains("<Nodo_DNET>\n    <ByteIN />\n    <ByteOUT>")) << file.constData();
    // The file ends with the version comment.
    EXPECT_TRUE(file.endsWith("<!--SW_VERSION = 1.000-->\n"));
}

TEST_F(DeviceNetDialogsTest, LoadFaultsAndACountMismatchAreToldBeforeTheOffsetsShow)
{
    TFDefOffset d;
    // No network: no slave, empty byte grids, OK writes the root and the comment only.
    user<TFDefOffset>([](TFDefOffset& t) {
        EXPECT_EQ(t.ACG_DN_Slaves->RowCount(), 1);
        EXPECT_EQ(t.ACG_ByteIN->RowCount(), 1);
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    // With no slaves, OK writes only the empty root and the version comment.
    EXPECT_EQ(dir.read(QStringLiteral("DNETM_DefOff.xml")), QByteArray("<Define_Offset />\n<!--SW_VERSION = 1.000-->\n"));

    // Three nodes for two slaves; an offset outside the array in the second.
    dir.write(QStringLiteral("DNETM_Net.xml"), tf::dnetNetXml({tf::dnetSlaveRow("1", "1", "1"), tf::dnetSlaveRow("2", "1", "1")}));
    dir.write(QStringLiteral("DNETM_DefOff.xml"),
              tf::dnetDefOffXml({{{tf::dnetOffsetRow("3")}, {}}, {{}, {tf::dnetOffsetRow("6000")}}, {}}));
    user<TFDefOffset>([](TFDefOffset& t) {
        EXPECT_EQ(t.ACG_ByteIN->Cells(1, 1), QStringLiteral("3"));
        t.bitbtn1Click(); // answered No: nothing written
        EXPECT_EQ(t.modalResult(), 0);
        t.Btn_Cancel->click();
    });
    const QByteArray before = dir.read(QStringLiteral("DNETM_DefOff.xml"));
    d.showModal();
    ASSERT_EQ(boxes.texts().size(), 2);
    // The load fault is shown before the window, with the same message Load_Offset_Slave_DN gives;
    // the replace question comes from the OK click.
    EXPECT_EQ(boxes.texts()[0],
              QStringLiteral("DNETM_DefOff.xml, slave 2 (ID 2), ByteOUT byte 0: the attribute \"Offset\" must be \"None\" or "
                             "a position between 0 and 5999, not 6000."));
    EXPECT_TRUE(boxes.texts()[1].endsWith(QStringLiteral("Replace it?")));
    EXPECT_EQ(dir.read(QStringLiteral("DNETM_DefOff.xml")), before);

    // Three empty nodes for two slaves: only the count is wrong, which gives an information box
    // rather than an error.
    dir.write(QStringLiteral("DNETM_DefOff.xml"), tf::dnetDefOffXml({{}, {}, {}}));
    boxes.clear();
    user<TFDefOffset>([](TFDefOffset& t) { t.Btn_Cancel->click(); });
    d.showModal();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, platform::MsgKind::Information);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Warning! DNETM_DefOff.xml holds the offsets of 3 slaves, but DNETM_Net.xml lists 2.")));
}

TEST_F(DeviceNetDialogsTest, TheBusyCursorShowsWhileTheFilesAreReadAndWritten)
{
    // Returns the override cursor's shape, or -1 when no override is set.
    const auto shape = testing_support::overrideCursorShape;
    // Each file the window reads or writes, with the cursor as that work begins.
    testing_support::FileAccessLog files;
    QStringList& seen = files.seen;
    // The log pairs each file name with the cursor shape as a number, so the expected lines are
    // built the same way.
    const QString wait = QString::number(int(Qt::WaitCursor));
    dir.write(QStringLiteral("DNETM_Net.xml"), tf::dnetNetXml({tf::dnetSlaveRow("1", "1", "1")}));
    dir.write(QStringLiteral("DNETM_DefOff.xml"), tf::dnetDefOffXml({{{tf::dnetOffsetRow("3")}, {}}}));
    TFDefOffset d;
    // -2 is a value the shape never takes, so an action that never ran fails the check.
    int whileShown = -2;
    user<TFDefOffset>([&](TFDefOffset& t) {
        whileShown = shape();
        t.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
        QTest::mouseClick(t.Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    // Three accesses: the network and offsets reads as the dialog opens, then the offsets write on
    // OK, each under the wait cursor.
    EXPECT_EQ(seen, (QStringList{"DNETM_Net.xml " + wait, "DNETM_DefOff.xml " + wait, "DNETM_DefOff.xml " + wait}));
    // The wait cursor is gone by the time the window is shown.
    EXPECT_EQ(whileShown, -1);
    EXPECT_EQ(shape(), -1);

    // A file that cannot be read: its error shows after the reading, with the ordinary cursor.
    dir.write(QStringLiteral("DNETM_DefOff.xml"), "<Define_Offset><Nodo_DNET>");
    seen.clear();
    boxes.clear();
    user<TFDefOffset>([&](TFDefOffset& t) {
        whileShown = shape();
        t.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
        QTest::mouseClick(t.Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(d.showModal(), platform::mrCancel);
    EXPECT_EQ(boxes.texts().size(), 1);
    // Cancel writes nothing: only the two reads are logged.
    EXPECT_EQ(seen, (QStringList{"DNETM_Net.xml " + wait, "DNETM_DefOff.xml " + wait}));
    EXPECT_EQ(whileShown, -1);
    EXPECT_EQ(shape(), -1);
}

// The offsets filled by a fast typist on a busy machine: every click and key reaches the window
// with no event-loop turn in between. Lists are walked with the arrow keys, descriptions typed
// right after a click, slaves and pages switched between; OK writes every key of it.
TEST_F(DeviceNetDialogsTest, TheOffsetsTakeEveryKeyOfAFastTypist)
{
    // The network file is written as raw XML with two slaves: 2 bytes in and out for the first, 1
    // each for the second.
    dir.write(QStringLiteral("DNETM_Net.xml"), "<DNET_Net>\n  <row ID=\"1\" NB_IN=\"2\" NB_OUT=\"2\" Mnemonic=\"Drive\" />\n"
                                                "  <row ID=\"5\" NB_IN=\"1\" NB_OUT=\"1\" Mnemonic=\"Valve\" />\n"
                                                "</DNET_Net>\n<!--SW_VERSION = 1.000-->\n");
    user<TFDefOffset>([](TFDefOffset& t) {
        t.show();
        QApplication::setActiveWindow(&t);
        // A few event-loop turns let the window show and take focus before any input is sent.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        testing_support::WindowEvents input(t);
        // A position from an Offset cell's list: the cell clicked, its list dropped by a click on
        // its button, the n-th item reached with Home and Down, taken with Return.
        auto pick = [&](TExtColumnGrid* g, int row, int downs) {
            input.clickCell(g, 1, row);
            input.clickCell(g, 1, row, 4);
            input.key(Qt::Key_Home);
            for (int i = 0; i < downs; ++i)
                input.key(Qt::Key_Down);
            input.key(Qt::Key_Return, QStringLiteral("\r"));
        };
        auto page = [&](int index) {
            QTabBar* bar = t.PageControl1->tabBar();
            input.click(bar, bar->tabRect(index).center());
        };
        // Trace of the picks: one Down from Home saves "0", two save "1", five "4" and six "5", so
        // the n-th Down lands on position n - 1.
        pick(t.ACG_ByteIN, 1, 1);
        input.clickCell(t.ACG_ByteIN, 2, 1);
        input.type(QStringLiteral("Speed"));
        pick(t.ACG_ByteIN, 2, 2);
        page(1);
        pick(t.ACG_ByteOUT, 1, 5);
        // Switches to the second slave while the Byte OUT page stays current.
        input.clickCell(t.ACG_DN_Slaves, 0, 2);
        pick(t.ACG_ByteOUT, 1, 6);
        input.clickCell(t.ACG_ByteOUT, 2, 1);
        input.type(QStringLiteral("Valve cmd"));
        // Back to the first slave and its Byte IN page, where the description of its second byte
        // is typed last.
        input.clickCell(t.ACG_DN_Slaves, 0, 1);
        page(0);
        input.clickCell(t.ACG_ByteIN, 2, 2);
        input.type(QStringLiteral("Mode"));
        input.click(t.Btn_OK, t.Btn_OK->rect().center());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    });
    // A fresh dialog; the driver set just above acts on it.
    EXPECT_EQ(TFDefOffset().showModal(), platform::mrOk);
    // No box at all: positions 4 and 5 do not clash, and nothing failed to load.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    const SlaveList s = saved();
    ASSERT_EQ(s.slaves.size(), 2u);
    EXPECT_EQ(s.slaves[0].List_ByteIN, (QStringList{"0", "1"}));
    EXPECT_EQ(s.slaves[0].List_ByteIN_M, (QStringList{"Speed", "Mode"}));
    EXPECT_EQ(s.slaves[0].List_ByteOUT, (QStringList{"4", "None"}));
    EXPECT_EQ(s.slaves[1].List_ByteOUT, (QStringList{"5"}));
    EXPECT_EQ(s.slaves[1].List_ByteOUT_M, (QStringList{"Valve cmd"}));
}
