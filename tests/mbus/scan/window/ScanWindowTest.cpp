// The scan window driven as a person uses it, with its engine on a fake channel: the set-up
// layout, wired and wireless scans, the progress list, the trees and the grid, the key entry,
// the timer, closing, and the cyclic test scan.
#include "WindowFixture.h"
#include "controls/grid/input/GridInput.h"
#include "mbus/scan/window/ScanDecodeTexts.h"
#include "platform/ui/controls/Controls.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace scanwindow;
using controls::csCheckedNormal;
using controls::csUncheckedNormal;

namespace {

// Reads the progress list's rows from top to bottom as plain strings, so a test can check the
// whole list with one comparison.
QStringList progressLines(TFScanDecode& w)
{
    QStringList out;
    for (int i = 0; i < w.LB_AvailableDevice->count(); ++i)
        out << w.LB_AvailableDevice->item(i)->text();
    return out;
}

// What a person sees of the buttons: the names of the shown ones, left to right.
QStringList shownButtons(TFScanDecode& w)
{
    // Pairs of x position and object name. Sorting the pairs orders them by x first, so the result
    // follows the screen from left to right, not the order of the list below. isVisibleTo(&w)
    // counts a button as shown if it would appear when the window is shown, so layouts can be
    // checked without showing the window.
    std::vector<std::pair<int, QString>> shown;
    for (controls::TFxButton* b : {w.Btn_StartScan, w.Btn_StopScan, w.Btn_AbortScan, w.Btn_NewScan, w.Btn_SaveConf,
                                   w.Btn_SaveConfManual})
        if (b->isVisibleTo(&w))
            shown.emplace_back(b->x(), b->objectName());
    std::sort(shown.begin(), shown.end());
    QStringList out;
    for (const auto& s : shown)
        out << s.second;
    return out;
}

// Index 1 of the method list is the wireless method: after it, the port field appears (see the
// wireless layout test). The change handler is called explicitly, so the window lays itself out
// again whether or not setting the index fires it.
void chooseWireless(TFScanDecode& w)
{
    w.CB_ScanMethod->setItemIndex(1);
    w.CB_HardwareTypeChange();
}

// Checks the model built with show(0, 0), where the scan-method row is hidden. Its window is 48
// pixels shorter than the 640×571 of the wireless-capable model below.
TEST(ScanWindow, TextsAndTheSetUpLayoutOfAWiredOnlyModel)
{
    Env env;
    env.show(0, 0);
    TFScanDecode& w = env.w();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Scan & Decode"));
    EXPECT_EQ(w.size(), QSize(640, 523));
    EXPECT_EQ(w.L_SW_Code->text(), QStringLiteral("SCAN & DECODE"));
    EXPECT_EQ(w.L_SW_Desc->text(), QStringLiteral("Scan & Decode M-Bus Network"));
    EXPECT_EQ(w.CB_ScanBy->items(), (QStringList{QStringLiteral("Primary Address"), QStringLiteral("Secondary Address")}));
    EXPECT_EQ(w.CB_MBus_Baud->text(), QStringLiteral("2400"));
    EXPECT_EQ(w.CB_MBus_Parity->text(), QStringLiteral("EVEN"));
    EXPECT_EQ(w.E_Opt_Cut_After->text(), QStringLiteral("3"));
    // The BCD option starts as a single space, not an empty text.
    EXPECT_EQ(w.CB_Opt_Check_BCD_to_Int->text(), QStringLiteral(" "));
    EXPECT_EQ(w.Btn_SaveConfManual->caption(), QStringLiteral("Save Node Add. Conf."));

    // Rows from the top of the set-up area: labels at 32, fields at 176, 3 pixels higher.
    EXPECT_FALSE(w.CB_ScanMethod->isVisibleTo(&w));
    // With the method row hidden, Scan By takes the first row at 11, and every later row moves up
    // by the 32 pixels that row would take.
    EXPECT_EQ(w.L_ScanBy->pos(), QPoint(32, 11));
    EXPECT_EQ(w.CB_ScanBy->pos(), QPoint(176, 8));
    EXPECT_EQ(w.L_HardwareType->pos(), QPoint(32, 43));
    EXPECT_EQ(w.L_IP->pos(), QPoint(32, 67));
    // The four address fields are 66 pixels apart: a width of 60 plus a gap of 6. That puts E_IP4
    // at 176 + 3×66 = 374. Each dot label sits 5 pixels left of the field after it, at 369 for the
    // last one.
    EXPECT_EQ(w.E_IP1->geometry(), QRect(176, 64, 60, 21));
    EXPECT_EQ(w.E_IP4->pos(), QPoint(374, 64));
    EXPECT_EQ(w.L_IP_Dot3->pos(), QPoint(369, 67));
    EXPECT_FALSE(w.CB_ComPort->isVisibleTo(&w));
    EXPECT_FALSE(w.E_Port->isVisibleTo(&w));
    EXPECT_EQ(w.L_MBus_ParGen->pos(), QPoint(16, 99));
    EXPECT_EQ(w.L_MBus_Baud->pos(), QPoint(32, 123));
    EXPECT_EQ(w.L_MBus_Parity->pos(), QPoint(32, 147));
    EXPECT_EQ(w.L_Option_Scan->pos(), QPoint(16, 179));
    // The options in their order, 24 pixels apart.
    std::vector<int> tops;
    // A check box is 2 pixels higher than its label row and the edit 3, so adding those offsets
    // gives one text row per option. The rows step 24 from the header's 179, giving 203 up to 323.
    for (QWidget* o : std::initializer_list<QWidget*>{w.CB_Opt_App_Reset, w.CB_Opt_SND_NKE, w.E_Opt_Cut_After,
                                                      w.CB_Opt_Use_Fix_C_Field_Value, w.CB_Opt_Check_BCD_to_Int,
                                                      w.CB_Opt_Enable_Remote_Scan})
        tops.push_back(o->y() + (qobject_cast<QCheckBox*>(o) ? 2 : 3));
    EXPECT_EQ(tops, (std::vector<int>{203, 227, 251, 275, 299, 323}));
    // The wireless mode row belongs only to the wireless layout.
    EXPECT_FALSE(w.CB_wMBus_Mode->isVisibleTo(&w));
    // Before a scan, Start Scan is the only button shown, at the left edge.
    EXPECT_EQ(shownButtons(w), QStringList{QStringLiteral("Btn_StartScan")});
    EXPECT_EQ(w.Btn_StartScan->pos(), QPoint(16, 6));
    EXPECT_TRUE(w.P_Main->isVisibleTo(&w));
    EXPECT_FALSE(w.P_TreeView->isVisibleTo(&w));

    // A change of language relabels the window.
    workspace::ws().Lang_Texts[1321] = QStringLiteral("Avvia");
    workspace::ws().Lang_Texts[1303] = QStringLiteral("Scansione per");
    w.Set_Lang();
    EXPECT_EQ(w.Btn_StartScan->caption(), QStringLiteral("Avvia"));
    EXPECT_EQ(w.L_ScanBy->text(), QStringLiteral("Scansione per"));
}

// Models that offer both methods: the wireless choice hides Scan By and shows a port field.
// Whether that field can be edited, and its starting value, depend on the device code.
TEST(ScanWindow, WirelessLayoutAndTheFixedPortOfSomeModels)
{
    struct Case {
        uint32_t code;
        const char* port;
        bool enabled;
    };
    // The cases show that codes 12 and 15 get port 10001 locked, code 18 gets 10001 editable, and
    // code 0 gets 502 editable. Each case builds a new Env, so no field carries over from the
    // previous model.
    for (const Case& c : {Case{12, "10001", false}, Case{15, "10001", false}, Case{18, "10001", true}, Case{0, "502", true}}) {
        Env env(21);
        env.show(c.code, 1);
        TFScanDecode& w = env.w();
        EXPECT_EQ(w.size(), QSize(640, 571));
        EXPECT_EQ(w.L_ScanMethod->pos(), QPoint(32, 11));
        EXPECT_EQ(w.L_ScanBy->pos(), QPoint(32, 43)); // wired: Scan By below the method
        EXPECT_EQ(w.L_HardwareType->pos(), QPoint(32, 75));
        EXPECT_FALSE(w.E_Port->isVisibleTo(&w));
        // Hardware type moves up into Scan By's row at 43, and the port row appears at 91.
        chooseWireless(w);
        EXPECT_FALSE(w.CB_ScanBy->isVisibleTo(&w));
        EXPECT_EQ(w.L_HardwareType->pos(), QPoint(32, 43));
        EXPECT_EQ(w.L_Port->pos(), QPoint(32, 91));
        EXPECT_TRUE(w.E_Port->isVisibleTo(&w));
        EXPECT_EQ(w.E_Port->text(), QLatin1String(c.port)) << c.code;
        EXPECT_EQ(w.E_Port->isEnabled(), c.enabled) << c.code;
        // The general-parameter header lies 24 pixels lower than in the wired-only layout (99),
        // leaving room for the port row.
        EXPECT_EQ(w.L_MBus_ParGen->pos(), QPoint(16, 123));
        EXPECT_EQ(w.L_wMBus_Mode->pos(), QPoint(32, 147));
        EXPECT_EQ(w.L_wMBus_Radio_Channel->pos(), QPoint(32, 171));
        // Nine radio channels are offered.
        EXPECT_EQ(w.CB_wMBus_Radio_Channel->count(), 9);
        // The wired-only baud and reset rows are hidden in the wireless layout, while the
        // remote-scan option stays.
        EXPECT_FALSE(w.CB_MBus_Baud->isVisibleTo(&w));
        EXPECT_FALSE(w.CB_Opt_App_Reset->isVisibleTo(&w));
        EXPECT_TRUE(w.CB_Opt_Enable_Remote_Scan->isVisibleTo(&w));
    }
}

// Form_Style 1 is the set-up panel, 2 and 3 the tree view while running and after the end, and 4
// and 5 the wireless grid running and ended. Every style puts the hardware type back to item 0 and
// disables it.
TEST(ScanWindow, EveryStyleSetsTheHardwareBackToEthernetAndShowsItsButtons)
{
    struct Case {
        uint32_t code;
        int style;
        QStringList buttons;
    };
    const QStringList running{QStringLiteral("Btn_StopScan"), QStringLiteral("Btn_AbortScan")};
    const QStringList ended{QStringLiteral("Btn_NewScan"), QStringLiteral("Btn_SaveConf"),
                            QStringLiteral("Btn_SaveConfManual")};
    const QStringList endedNoManual{QStringLiteral("Btn_NewScan"), QStringLiteral("Btn_SaveConf")};
    // Save Node Add. Conf. is left out at style 3 for codes 6 and 11, and at style 5 for code 15.
    // It is kept at style 5 for code 6, so the rule differs between the wired and wireless ended
    // states.
    const Case cases[] = {
        {0, 1, {QStringLiteral("Btn_StartScan")}}, {0, 2, running}, {0, 3, ended}, {6, 3, endedNoManual},
        {11, 3, endedNoManual}, {0, 4, running}, {0, 5, ended}, {6, 5, ended}, {15, 5, endedNoManual},
    };
    Env env;
    env.show(0, 0);
    TFScanDecode& w = env.w();
    // One window serves all cases. Before each style, the hardware type is set to 1 and enabled,
    // so the reset by Form_Style can be seen every time.
    for (const Case& c : cases) {
        w.XML_Code_Dev = c.code;
        w.CB_HardwareType->setItemIndex(1);
        w.CB_HardwareType->setEnabled(true);
        w.Form_Style(c.style);
        EXPECT_EQ(w.CB_HardwareType->itemIndex(), 0) << c.style;
        EXPECT_FALSE(w.CB_HardwareType->isEnabled());
        EXPECT_EQ(shownButtons(w), c.buttons) << "style " << c.style << " code " << c.code;
        EXPECT_EQ(w.P_Main->isVisibleTo(&w), c.style == 1);
        EXPECT_EQ(w.P_TreeView->isVisibleTo(&w), c.style == 2 || c.style == 3);
        EXPECT_EQ(w.P_View_Wireless->isVisibleTo(&w), c.style == 4 || c.style == 5);
    }
    // The buttons line up 118 pixels apart from 16: the first shown sits at 16, the second at 134,
    // the third at 252.
    w.Form_Style(3);
    EXPECT_EQ(w.Btn_SaveConf->pos(), QPoint(134, 6));
    EXPECT_EQ(w.Btn_SaveConfManual->pos(), QPoint(252, 6));
    // The ended wired state swaps the progress list for the meter tree and relabels the progress
    // caption. Style 2 below swaps them back and hides the slave count.
    EXPECT_TRUE(w.VST->isVisibleTo(&w));
    EXPECT_FALSE(w.LB_AvailableDevice->isVisibleTo(&w));
    EXPECT_EQ(w.L_ScanProgress->text(), QStringLiteral("Number of Slaves"));
    w.Form_Style(2);
    EXPECT_EQ(w.Btn_AbortScan->pos(), QPoint(134, 6));
    EXPECT_FALSE(w.VST->isVisibleTo(&w));
    EXPECT_TRUE(w.LB_AvailableDevice->isVisibleTo(&w));
    EXPECT_EQ(w.L_ScanProgress->text(), QStringLiteral("Scan in Progress..."));
    EXPECT_FALSE(w.L_Num_Slave->isVisibleTo(&w));
}

// The address prefilled in the four fields comes from one set of elements in the general-parameter
// file, picked by device code. In these cases, 11 and 17 read PROFINET_IP, 6 BACnet_IP, 15
// Modbus_TCP_Slave_IP, 10 Eth_IP, 18 Ethernet_IP, and 0 and 1 IP_.
TEST(ScanWindow, TheGatewayAddressComesFromTheGeneralParametersByDeviceCode)
{
    struct Case {
        uint32_t code;
        QStringList expected;
    };
    const Case cases[] = {
        {11, {"10", "0", "0", "11"}},  {17, {"10", "0", "0", "11"}}, {0, {"127", "0", "0", "1"}},
        {6, {"172", "16", "0", "6"}},  {15, {"10", "1", "1", "15"}}, {10, {"10", "2", "2", "10"}},
        {18, {"10", "3", "3", "18"}},  {1, {"127", "0", "0", "1"}},
    };
    for (const Case& c : cases) {
        Env env;
        // Path_ParGen is set before show, because show is where the file is read.
        workspace::ws().Path_ParGen = env.dir.write(
            QStringLiteral("ParGen.xml"),
            "<Par_Gen><IP_1>127</IP_1><IP_2>0</IP_2><IP_3>0</IP_3><IP_4>1</IP_4>"
            "<PROFINET_IP1>10</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2><PROFINET_IP3>0</PROFINET_IP3>"
            "<PROFINET_IP4>11</PROFINET_IP4><BACnet_IP1>172</BACnet_IP1><BACnet_IP2>16</BACnet_IP2>"
            "<BACnet_IP3>0</BACnet_IP3><BACnet_IP4>6</BACnet_IP4><Modbus_TCP_Slave_IP1>10</Modbus_TCP_Slave_IP1>"
            "<Modbus_TCP_Slave_IP2>1</Modbus_TCP_Slave_IP2><Modbus_TCP_Slave_IP3>1</Modbus_TCP_Slave_IP3>"
            "<Modbus_TCP_Slave_IP4>15</Modbus_TCP_Slave_IP4><Eth_IP1>10</Eth_IP1><Eth_IP2>2</Eth_IP2>"
            "<Eth_IP3>2</Eth_IP3><Eth_IP4>10</Eth_IP4><Ethernet_IP1>10</Ethernet_IP1><Ethernet_IP2>3</Ethernet_IP2>"
            "<Ethernet_IP3>3</Ethernet_IP3><Ethernet_IP4>18</Ethernet_IP4></Par_Gen>");
        env.show(c.code, 0);
        TFScanDecode& w = env.w();
        EXPECT_EQ((QStringList{w.E_IP1->text(), w.E_IP2->text(), w.E_IP3->text(), w.E_IP4->text()}), c.expected)
            << c.code;
    }
    // A missing element leaves its field as it was; no file leaves all four.
    Env env;
    workspace::ws().Path_ParGen = env.dir.write(QStringLiteral("ParGen.xml"), "<Par_Gen><IP_2>99</IP_2></Par_Gen>");
    env.show(0, 0);
    // Only IP_2 is in the file, so E_IP1 keeps the 192 a new window starts with.
    EXPECT_EQ(env.w().E_IP1->text(), QStringLiteral("192"));
    EXPECT_EQ(env.w().E_IP2->text(), QStringLiteral("99"));
    // This path is never written. E_IP2 is set to 168 first so the test can see that a missing
    // file leaves it alone and shows no box.
    workspace::ws().Path_ParGen = env.dir.file(QStringLiteral("none.xml"));
    env.w().E_IP2->setText(QStringLiteral("168"));
    env.show(0, 0);
    EXPECT_EQ(env.w().E_IP2->text(), QStringLiteral("168"));
    EXPECT_TRUE(env.boxes.shown().empty());
    // A folder in the file's place is named, as every window names it, and leaves the fields.
    workspace::ws().Path_ParGen = env.dir.file(QStringLiteral("folder/ParGen.xml"));
    // mkpath makes a directory at the very path of the file, so reading it meets a folder.
    QDir().mkpath(workspace::ws().Path_ParGen);
    env.show(0, 0);
    EXPECT_EQ(env.w().E_IP2->text(), QStringLiteral("168"));
    // The folder case shows exactly one box with this text, and the fields stay as they were.
    EXPECT_EQ(env.boxes.texts(),
              QStringList{QStringLiteral("The file ParGen.xml cannot be read: it is a folder, not a file")});
}

TEST(ScanWindow, ADotMovesOnToTheNextAddressField)
{
    Env env;
    env.show(0, 0);
    TFScanDecode& w = env.w();
    // The window is shown so that focus and key events reach the edits.
    w.show();
    w.E_IP1->setText(QString());
    w.E_IP1->setFocus();
    // keyClicks sends real key presses. The dot is not added to the text, and the focus moves to
    // the next field.
    QTest::keyClicks(w.E_IP1, QStringLiteral("192."));
    EXPECT_EQ(w.E_IP1->text(), QStringLiteral("192"));
    EXPECT_TRUE(w.E_IP2->focused());
    w.E_IP4->setText(QString());
    w.E_IP4->setFocus();
    // In the last field the dot is also not added to the text.
    QTest::keyClicks(w.E_IP4, QStringLiteral("7."));
    EXPECT_EQ(w.E_IP4->text(), QStringLiteral("7"));
    w.hide();
}

TEST(ScanWindow, WiredPrimaryScanListsEveryAddressAndShowsTheMetersInTheTree)
{
    Env env;
    // Meters answer at primary addresses 1 and 2 only, so addresses 0 and 3 are reported as not
    // found.
    env.gw.bus.meters = {meter(1, 0x11111111), meter(2, 0x22222222)};
    env.show(0, 0);
    TFScanDecode& w = env.w();
    w.E_IP4->setText(QStringLiteral("10"));
    w.BtnClick(w.Btn_StartScan);
    EXPECT_EQ(env.gw.settings.gateway, 0xC0A8020Au); // 192.168.2.10
    EXPECT_TRUE(w.LB_AvailableDevice->isVisibleTo(&w));
    EXPECT_EQ(shownButtons(w), (QStringList{QStringLiteral("Btn_StopScan"), QStringLiteral("Btn_AbortScan")}));
    // Stop is pressed once at least four lines are listed. runScan then steps the engine to its
    // end, and the list holds exactly addresses 0 to 3.
    ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 4; }));
    w.BtnClick(w.Btn_StopScan);
    ASSERT_TRUE(env.runScan());
    EXPECT_EQ(progressLines(w), (QStringList{QStringLiteral("ID = 0\t[NOT FOUND]"), QStringLiteral("ID = 1\t"),
                                             QStringLiteral("ID = 2\t"), QStringLiteral("ID = 3\t[NOT FOUND]")}));

    // Not-found lines are red, found ones blue.
    const QImage shot = w.LB_AvailableDevice->viewport()->grab().toImage();
    auto rowHas = [&](int row, QRgb colour) {
        const QRect r = w.LB_AvailableDevice->visualItemRect(w.LB_AvailableDevice->item(row));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shot.pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(rowHas(0, qRgb(255, 0, 0)));
    EXPECT_FALSE(rowHas(0, qRgb(0, 0, 255)));
    EXPECT_TRUE(rowHas(1, qRgb(0, 0, 255)));
    EXPECT_FALSE(rowHas(1, qRgb(255, 0, 0)));

    // The timer sees the scan ended: the tree of meters, records and their twelve lines.
    env.tick();
    EXPECT_TRUE(w.VST->isVisibleTo(&w));
    EXPECT_EQ(w.L_Num_Slave->text(), QStringLiteral("2"));
    const QStringList t = treeTexts(w.VST);
    // Each meter has one header line plus four records. Each record has one summary line and
    // twelve detail lines, so there are 2 × (1 + 4×13) = 106 lines.
    ASSERT_EQ(t.size(), 2 * (1 + 4 * 13));
    EXPECT_EQ(t[0], QStringLiteral("Primary Address = 1 - Secondary Address = 11111111 - Manufacturer = KAM(11309) - "
                                   "Version = 1 - Type = 7"));
    EXPECT_EQ(t[1], QStringLiteral("  Value = 12345.678 - Type = Volume m3 (U0S0T0)"));
    EXPECT_EQ(t.mid(2, 12),
              (QStringList{"    Storage Number = 0", "    Tariff = 0", "    Unit = 0", "    Data Field = 8 Digit BCD",
                           "    Function Field = Istantaneous value", "    Type = Volume m3",
                           "    Value = 12345.678", "    DIF = $0C", "    VIF = $13", "    DIFE = ", "    VIFE = ",
                           "    DATA = $78563412"}));
    // The second meter's header follows the first meter's 1 + 4×13 = 53 lines, at index 53.
    EXPECT_TRUE(t[53].startsWith(QStringLiteral("Primary Address = 2 - Secondary Address = 22222222")));
    // Meters and records carry check boxes, checked; the lines none.
    for (int m = 0; m < 2; ++m) {
        // wiredNode(m, -1) is meter m's own node, and wiredNode(m, r) is its record r.
        EXPECT_EQ(w.wiredNode(m, -1)->CheckType, controls::ctCheckBox);
        EXPECT_EQ(w.wiredNode(m, -1)->CheckState, csCheckedNormal);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(w.wiredNode(m, r)->CheckState, csCheckedNormal);
    }
    // The detail lines under a record carry no check box.
    EXPECT_EQ(w.wiredNode(0, 0)->FirstChild->CheckType, controls::ctNone);

    // New Scan forgets the meters.
    w.BtnClick(w.Btn_NewScan);
    EXPECT_EQ(w.lists().List_Slave_MBus.size(), 0u);
    EXPECT_TRUE(treeTexts(w.VST).isEmpty());
    EXPECT_TRUE(w.P_Main->isVisibleTo(&w));
}

TEST(ScanWindow, SecondaryScanListsItsStartTheMetersAndItsEnd)
{
    Env env;
    env.gw.bus.meters = {meter(1, 0x12345678), meter(2, 0x23456789)};
    env.show(0, 0);
    TFScanDecode& w = env.w();
    // Item 1 of Scan By is the secondary-address scan. Its list gives each meter's secondary
    // address as eight hex digits, between a start line and a finish line.
    w.CB_ScanBy->setItemIndex(1);
    w.BtnClick(w.Btn_StartScan);
    ASSERT_TRUE(env.runScan());
    EXPECT_EQ(progressLines(w), (QStringList{QStringLiteral("Start Scan By Secondary Address"), QStringLiteral("ID = 12345678"),
                                             QStringLiteral("ID = 23456789"), QStringLiteral("Finish Scan By Secondary Address")}));
    env.tick();
    EXPECT_EQ(w.L_Num_Slave->text(), QStringLiteral("2"));
}

TEST(ScanWindow, StartIsRefusedWhileAScanRunsAndForABadGatewayAddress)
{
    Env env;
    env.gw.bus.meters = {meter(1, 0x11111111)};
    env.show(0, 0);
    TFScanDecode& w = env.w();
    // A finished scan's meters.
    w.BtnClick(w.Btn_StartScan);
    ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 2; }));
    w.AbortScan();
    ASSERT_TRUE(env.runScan());
    env.tick();
    ASSERT_EQ(w.lists().List_Slave_MBus.size(), 1u);

    // A bad address: an error box, nothing sent, the results kept.
    const size_t sent = env.gw.sent.size();
    // Each value is refused: 256 is above 255, and the empty text, the trailing space and the
    // letter are not plain numbers.
    for (const char* bad : {"256", "", "1 ", "x"}) {
        // NewScan empties the list, and the added entry makes its size 1. A refused start must
        // leave that entry in place.
        w.NewScan();
        w.lists().List_Slave_MBus.with([](std::vector<TSlave_MBus>& l) { l.emplace_back(); });
        env.boxes.clear();
        w.E_IP4->setText(QLatin1String(bad));
        w.BtnClick(w.Btn_StartScan);
        // Exactly one box per refusal, and its text names the IP Address.
        ASSERT_EQ(env.boxes.texts().size(), 1) << bad;
        EXPECT_TRUE(env.boxes.texts()[0].contains(QStringLiteral("IP Address"))) << bad;
        EXPECT_FALSE(env.engine().InScan());
        EXPECT_EQ(env.gw.sent.size(), sent);
        EXPECT_EQ(w.lists().List_Slave_MBus.size(), 1u);
        EXPECT_TRUE(w.P_Main->isVisibleTo(&w));
    }

    // Twice Start Scan: the second press shows 1326 and the first scan goes on.
    w.E_IP4->setText(QStringLiteral("205"));
    env.boxes.clear();
    w.BtnClick(w.Btn_StartScan);
    ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 1; }));
    // Select_Scan is called directly while the scan runs. It shows text 1326, and the running scan
    // goes on to list address 1 as found.
    w.Select_Scan();
    EXPECT_EQ(env.boxes.texts(), QStringList{workspace::text(1326)});
    ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 2; }));
    EXPECT_EQ(w.LB_AvailableDevice->item(1)->text(), QStringLiteral("ID = 1\t"));
    w.AbortScan();
    ASSERT_TRUE(env.runScan());
}

TEST(ScanWindow, AWirelessPortThatIsNoNumberOrTooLargeStartsNothing)
{
    Env env(21);
    env.show(0, 1);
    TFScanDecode& w = env.w();
    chooseWireless(w);
    // Each value is either above 65535 or not a number. All of them get the box with text 1338,
    // and nothing is ever sent to the gateway.
    for (const char* port : {"70000", "65536", "abc", "", "-1"}) {
        env.boxes.clear();
        w.E_Port->setText(QLatin1String(port));
        w.BtnClick(w.Btn_StartScan);
        EXPECT_EQ(env.boxes.texts(), QStringList{workspace::text(1338)}) << port;
        EXPECT_FALSE(env.engine().InScan());
    }
    EXPECT_TRUE(env.gw.sent.empty());
}

TEST(ScanWindow, GatewayThatDoesNotConfirmTheAnalyzerShows1329)
{
    Env env;
    // The fake gateway is set not to confirm the analyzer mode, which the scan needs.
    env.gw.confirmAnalyzer = false;
    env.show(0, 0);
    TFScanDecode& w = env.w();
    w.BtnClick(w.Btn_StartScan);
    env.tick(); // still scanning: the timer goes on
    EXPECT_TRUE(env.engine().InScan());
    EXPECT_TRUE(env.boxes.texts().isEmpty());
    ASSERT_TRUE(env.runScan());
    // Only after the engine has finished does the tick show text 1329, return to the set-up panel
    // and stop the timer.
    env.tick();
    EXPECT_EQ(env.boxes.texts(), QStringList{workspace::text(1329)});
    EXPECT_TRUE(w.P_Main->isVisibleTo(&w));
    EXPECT_FALSE(w.T_InScan->enabled());
}

// A wireless scan listening, with an encrypted meter in row 1 and a readable one in row 2.
struct Listening {
    Listening() : env(21)
    {
        env.show(12, 1);
        chooseWireless(env.w());
        env.w().BtnClick(env.w().Btn_StartScan);
        // The engine is stepped until its step value reads 134; the key test below expects that
        // value while listening.
        EXPECT_TRUE(env.stepUntil([&] { return env.engine().Step_Scan() == 134; }));
        // The second argument marks the telegram as encrypted: 0x11111111 fills grid row 1 and
        // stays unreadable, while 0x22222222 fills row 2.
        env.gw.deliver(telegramOf(0x11111111, true));
        env.gw.deliver(telegramOf(0x22222222, false));
    }
    // The cell's brush colour at column col and grid row row, converted to a QColor so it can be
    // compared.
    QColor background(int col, int row)
    {
        return platform::toQColor(env.w().XGR_Wireless->CellProperties(col, row)->BrushColor());
    }
    Env env;
};

TEST(ScanWindow, WirelessGridGrowsARowPerMeterWithItsColourAndImage)
{
    Listening l;
    TFScanDecode& w = l.env.w();
    EXPECT_TRUE(w.P_View_Wireless->isVisibleTo(&w));
    EXPECT_EQ(w.size(), QSize(640, 571));
    auto* g = w.XGR_Wireless;
    // Row 0 holds the headers, and each meter heard adds one row, so two meters give three rows.
    ASSERT_EQ(g->RowCount(), 3);
    QStringList headers;
    std::vector<int> widths;
    for (int c = 0; c < g->ColCount(); ++c) {
        headers << g->Cells(c, 0);
        widths.push_back(g->colWidths(c));
    }
    EXPECT_EQ(headers, wirelessHeaders());
    EXPECT_EQ(widths, (std::vector<int>{40, 65, 90, 120, 90, 85, 110, 120, 90, 85, 110, 50, 70}));
    EXPECT_EQ(g->DefaultRowHeight(), 22);
    EXPECT_TRUE(g->options() & platform::goRowSelect);

    QStringList row1;
    for (int c = 0; c < 13; ++c)
        row1 << g->Cells(c, 1);
    TSlave_wMBus first;
    w.lists().List_Slave_wMBus.with([&](const std::vector<TSlave_wMBus>& list) { first = list[0]; });
    // The date cell is expected in the system locale's short format of the stored DateTime, so the
    // test holds under any locale.
    EXPECT_EQ(row1, (QStringList{"1", QLocale::system().toString(first.DateTime, QLocale::ShortFormat), "0x44",
                                 "KAM(2C2D)", "11111111", "1 (01)", "7 (07)", "KAM(2C2D)", "11111111", "1 (01)",
                                 "7 (07)", "-82", ""}));
    // Every cell of the encrypted meter's row shares one background, and every cell of the
    // readable meter's row another.
    for (int c = 0; c < 13; ++c) {
        EXPECT_EQ(l.background(c, 1), QColor(0xFF, 0xBB, 0xB9)) << c;
        EXPECT_EQ(l.background(c, 2), QColor(0xA8, 0xFF, 0xA8)) << c;
    }
    // Column 12 shows image 0 for the encrypted meter and image 1 for the readable one.
    int image = -1;
    ASSERT_TRUE(g->GetImageIdx(12, 1, image));
    EXPECT_EQ(image, 0);
    ASSERT_TRUE(g->GetImageIdx(12, 2, image));
    EXPECT_EQ(image, 1);

    // A meter heard again keeps its row, rewritten in place.
    l.env.clock.advance(60'000);
    l.env.gw.deliver(telegramOf(0x22222222, false, 0x2B));
    EXPECT_EQ(g->RowCount(), 3);
    TSlave_wMBus second;
    w.lists().List_Slave_wMBus.with([&](const std::vector<TSlave_wMBus>& list) { second = list[1]; });
    EXPECT_EQ(g->Cells(1, 2), QLocale::system().toString(second.DateTime, QLocale::ShortFormat));
    EXPECT_EQ(g->Cells(0, 2), QStringLiteral("2"));

    // Stop: the window shows the ended state.
    w.BtnClick(w.Btn_StopScan);
    ASSERT_TRUE(l.env.runScan());
    l.env.tick();
    EXPECT_EQ(shownButtons(w), (QStringList{QStringLiteral("Btn_NewScan"), QStringLiteral("Btn_SaveConf"),
                                            QStringLiteral("Btn_SaveConfManual")}));
    EXPECT_TRUE(w.P_View_Wireless->isVisibleTo(&w));
    // Stopping ends with the command that leaves configuration mode.
    EXPECT_EQ(l.env.gw.sentTexts().back(), "Ostrel_Disable_Configuration_Mode");
}

TEST(ScanWindow, AClickShowsThatMetersTreeWhoseMarksSetItsFlags)
{
    Listening l;
    TFScanDecode& w = l.env.w();
    // The first argument is the grid row: row 2 shows list meter 1 and row 1 list meter 0. Here
    // the second argument has no effect on which meter is shown.
    w.XGR_WirelessClickCell(2, 3);
    QStringList t = treeTexts(w.VST_Wireless);
    // One meter header plus four records of 13 lines each gives 53 lines. Index 13 is the last
    // detail line of the first record.
    ASSERT_EQ(t.size(), 1 + 4 * 13);
    EXPECT_EQ(t[0], QStringLiteral("Manufacturer = KAM - Address = 22222222 - Version = 1 - Device Type = 7 - "));
    EXPECT_EQ(t[1], QStringLiteral("  Value = 12345.678 - Type = Volume m3 (U0S0T0)"));
    EXPECT_EQ(t[13], QStringLiteral("    DATA = $78563412"));
    w.XGR_WirelessClickCell(1, 0);
    // An encrypted meter shows only its header line, with the marker at its end.
    EXPECT_EQ(treeTexts(w.VST_Wireless),
              QStringList{"Manufacturer = KAM - Address = 11111111 - Version = 1 - Device Type = 7 - CRIPTED!!"});
    w.XGR_WirelessClickCell(0, 0); // the header: nothing changes
    w.XGR_WirelessClickCell(5, 0); // no meter there
    EXPECT_EQ(w.wirelessTreeMeter(), 0);

    // Returns the meter's Enable followed by each of its records' Enable, in list order.
    auto flags = [&](int meter) {
        std::vector<bool> f;
        w.lists().List_Slave_wMBus.with([&](const std::vector<TSlave_wMBus>& list) {
            f.push_back(list[size_t(meter)].Enable);
            for (const TVariable_MBus& v : list[size_t(meter)].List_Var)
                f.push_back(v.Enable);
        });
        return f;
    };
    w.XGR_WirelessClickCell(2, 0);
    // Unchecking a record clears that record's Enable.
    w.VST_Wireless->SetCheckState(w.wirelessNode(1), csUncheckedNormal);
    EXPECT_EQ(flags(1), (std::vector<bool>{true, true, false, true, true}));
    // Unchecking the meter clears the meter's Enable and leaves its records as they are.
    w.VST_Wireless->SetCheckState(w.wirelessNode(-1), csUncheckedNormal);
    EXPECT_EQ(flags(1), (std::vector<bool>{false, true, false, true, true}));
    // The tree shows the flags when it is built again.
    w.XGR_WirelessClickCell(2, 0);
    EXPECT_EQ(w.wirelessNode(-1)->CheckState, csUncheckedNormal);
    EXPECT_EQ(w.wirelessNode(1)->CheckState, csUncheckedNormal);
    EXPECT_EQ(w.wirelessNode(0)->CheckState, csCheckedNormal);
    // A mark changes the meter the tree shows, whichever row is current meanwhile.
    w.XGR_Wireless->MoveToCell(1, 1);
    w.VST_Wireless->SetCheckState(w.wirelessNode(-1), csCheckedNormal);
    EXPECT_EQ(flags(1)[0], true);
    EXPECT_EQ(flags(0), (std::vector<bool>{true}));
    w.AbortScan();
    ASSERT_TRUE(l.env.runScan());
}

TEST(ScanWindow, TheMeterTreesSelectSeveralNodesAndStillMarkOneAtATime)
{
    Listening l;
    TFScanDecode& w = l.env.w();
    // Shown so that the key and expansion handling runs as it does on screen.
    w.show();
    w.XGR_WirelessClickCell(2, 0);
    controls::TLazyStringTree* tree = w.VST_Wireless;
    const controls::PLazyNode meter = w.wirelessNode(-1);
    // Expanding and collapsing slides the rows.
    if (tree->Expanded(meter))
        tree->ToggleNode(meter);
    tree->ToggleNode(meter);
    EXPECT_GT(tree->LastToggleAnimation().Steps, 0);
    ASSERT_TRUE(tree->Expanded(meter));

    // Several nodes stay selected together.
    tree->SetSelected(w.wirelessNode(0), true);
    tree->SetSelected(w.wirelessNode(2), true);
    EXPECT_EQ(tree->SelectedCount(), 2u);
    EXPECT_TRUE(tree->Selected(w.wirelessNode(0)));

    // Space marks the focused node alone, and only its record's flag follows.
    auto flags = [&] {
        std::vector<bool> f;
        w.lists().List_Slave_wMBus.with([&](const std::vector<TSlave_wMBus>& list) {
            f.push_back(list[1].Enable);
            for (const TVariable_MBus& v : list[1].List_Var)
                f.push_back(v.Enable);
        });
        return f;
    };
    // With nodes 0 and 2 selected, Space changes only the focused node 2. Its record's flag is at
    // index 3.
    tree->SetFocusedNode(w.wirelessNode(2));
    tree->WMKeyDown(Qt::Key_Space, {}, QStringLiteral(" "));
    tree->WMKeyUp(Qt::Key_Space);
    EXPECT_EQ(w.wirelessNode(2)->CheckState, csUncheckedNormal);
    EXPECT_EQ(w.wirelessNode(0)->CheckState, csCheckedNormal);
    EXPECT_EQ(meter->CheckState, csCheckedNormal) << "a record's mark does not reach its meter";
    EXPECT_EQ(flags(), (std::vector<bool>{true, true, true, false, true}));
    // Unmarking the meter leaves the records' marks and flags as they are.
    tree->SetCheckState(meter, csUncheckedNormal);
    EXPECT_EQ(w.wirelessNode(0)->CheckState, csCheckedNormal);
    EXPECT_EQ(flags(), (std::vector<bool>{false, true, true, false, true}));
    // Only the trees' own automatic behaviours: a larger font does not rescale the rows.
    const unsigned rowHeight = tree->DefaultNodeHeight();
    QFont large = tree->font();
    large.setPixelSize(40);
    tree->setFont(large);
    EXPECT_EQ(tree->DefaultNodeHeight(), rowHeight);
    w.hide();
    w.AbortScan();
    ASSERT_TRUE(l.env.runScan());
}

TEST(ScanWindow, DoubleClickOnAnEncryptedMeterTakesItsKey)
{
    Listening l;
    TFScanDecode& w = l.env.w();
    // Not encrypted, the header, or no meter: no dialog.
    for (int row : {2, 0, 7})
        w.XGR_WirelessDblClickCell(row, 1, QPoint(10, 10));
    EXPECT_TRUE(l.env.shownDialogs.isEmpty());

    // Cancel hands nothing to the engine.
    l.env.actions[QStringLiteral("FInsertKeyWireless")] = [](platform::Form& f) { f.setModalResult(platform::mrCancel); };
    const size_t before = l.env.gw.sent.size();
    w.XGR_WirelessDblClickCell(1, 1, QPoint(10, 10));
    EXPECT_EQ(l.env.shownDialogs, QStringList{QStringLiteral("FInsertKeyWireless")});
    // The step still reads 134, so cancelling started no key programming.
    EXPECT_EQ(l.env.engine().Step_Scan(), 134u);

    // The key typed in lower case is taken in upper case and programmed into the module.
    const mbus::scan::Key128 key = mbustest::testKey();
    // The key's hex text, without spaces and in lower case, is typed as a person would. The edit
    // turns it to upper case as it is typed.
    const QString typed = QString::fromStdString(mbustest::hexOf(key)).remove(QLatin1Char(' ')).toLower();
    l.env.actions[QStringLiteral("FInsertKeyWireless")] = [&](platform::Form& f) {
        auto& d = static_cast<TFInsertKeyWireless&>(f);
        d.E_Key->clear();
        QTest::keyClicks(d.E_Key, typed);
        EXPECT_EQ(d.E_Key->text(), typed.toUpper());
        d.Btn_OK->click();
    };
    w.XGR_WirelessDblClickCell(1, 1, QPoint(10, 10));
    // The engine goes back to step 134 once the key has been programmed.
    ASSERT_TRUE(l.env.stepUntil([&] { return l.env.engine().Step_Scan() == 134; }));
    std::vector<std::string> sent;
    for (size_t i = before; i < l.env.gw.sent.size(); ++i)
        sent.push_back(scantest::asText(l.env.gw.sent[i]));
    // 1 + 8 + 16 + 1 + 1 = 27 commands. After "+++" and eight more, index 9 is the first of
    // sixteen ATS commands, one per key byte, and ATO closes the sequence.
    ASSERT_EQ(sent.size(), 1u + 8u + 16u + 1u + 1u);
    EXPECT_EQ(sent.front(), "+++");
    EXPECT_EQ(sent[9], "ATS470=" + std::to_string(key[0]) + "\r");
    EXPECT_EQ(sent.back(), "ATO\r");

    // The meter's next telegram is read: its row turns green and its tree shows the records.
    l.env.gw.deliver(telegramOf(0x11111111, true, 0x2B));
    int image = -1;
    ASSERT_TRUE(w.XGR_Wireless->GetImageIdx(12, 1, image));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(l.background(3, 1), QColor(0xA8, 0xFF, 0xA8));
    w.XGR_WirelessClickCell(1, 0);
    // Its records, the place-holders of the fillers of the last encrypted block among them.
    size_t records = 0;
    int real = 0;
    w.lists().List_Slave_wMBus.with([&](const std::vector<TSlave_wMBus>& list) {
        records = list[0].List_Var.size();
        for (const TVariable_MBus& v : list[0].List_Var)
            real += v.Real_Wireless_Var ? 1 : 0;
    });
    EXPECT_EQ(real, 4);
    const QStringList t = treeTexts(w.VST_Wireless);
    EXPECT_EQ(t.size(), 1 + int(records) * 13);
    EXPECT_EQ(t.count(QStringLiteral("  Idle Filler")), int(records) - 4);
    w.AbortScan();
    ASSERT_TRUE(l.env.runScan());
}

TEST(ScanWindow, KeyDialogStaysInsideTheScanWindow)
{
    // The window's client area ends at x = 100 + 640 = 740 and y = 50 + 571 = 621. So the dialog's
    // left edge can be at most 740 − 481 = 259, and its top at most 621 − 47 = 574. A mouse point
    // inside those limits is used as given.
    const QRect client(100, 50, 640, 571);
    const QSize dialog(481, 47);
    struct Case {
        QPoint mouse;
        QPoint place;
    };
    for (const Case& c : {Case{{200, 100}, {200, 100}}, Case{{600, 100}, {259, 100}}, Case{{200, 610}, {200, 574}},
                          Case{{700, 615}, {259, 574}}})
        EXPECT_EQ(keyDialogPlace(c.mouse, dialog, client), c.place) << c.mouse.x() << "," << c.mouse.y();
}

TEST(ScanWindow, ClosingMidScanEndsTheScanWithItsClosingCommandsAndParksTheEngine)
{
    Env env;
    env.show(0, 0);
    TFScanDecode& w = env.w();
    w.BtnClick(w.Btn_StartScan);
    ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 2; }));
    // Closing mid-scan stops the timer and asks the engine to abort.
    w.FormClose();
    EXPECT_FALSE(w.T_InScan->enabled());
    EXPECT_TRUE(env.engine().AbortScan());
    // The engine keeps stepping until its closing commands are done, then parks.
    ASSERT_TRUE(env.runScan());
    EXPECT_EQ(env.gw.sentTexts().back(), "Ostrel_Disable_Analyzer_Mode");
    EXPECT_FALSE(env.gw.isOpen());
    // The run event stays signalled until the next tick, which parks the engine by resetting it.
    EXPECT_EQ(env.engine().Event_Run().WaitFor(0), platform::TEventWaitResult::wrSignaled);
    env.tick();
    EXPECT_EQ(env.engine().Event_Run().WaitFor(0), platform::TEventWaitResult::wrTimeout);
    // Shown again: the engine steps again.
    env.show(0, 0);
    EXPECT_EQ(env.engine().Event_Run().WaitFor(0), platform::TEventWaitResult::wrSignaled);
    EXPECT_TRUE(w.P_Main->isVisibleTo(&w));
}

TEST(ScanWindow, CyclicTestScanCountsTheScansThatDidNotFindThirtyMeters)
{
    Env env;
    // A single meter at address 0, so no scan can find thirty meters and every round counts as an
    // error.
    env.gw.bus.meters = {meter(0, 0x10)};
    env.show(0, 0);
    TFScanDecode& w = env.w();
    // The menu action starts the cyclic test scan.
    w.Ciclic1->trigger();
    EXPECT_TRUE(w.Cyclic_Scan);
    for (int round = 1; round <= 2; ++round) {
        // Each round stops after two lines. The tick that follows raises Error_Cyclic by one,
        // shows the count in Label1 and starts the next scan.
        ASSERT_TRUE(env.stepUntil([&] { return w.LB_AvailableDevice->count() >= 2; }));
        w.StopScan();
        ASSERT_TRUE(env.runScan());
        env.tick();
        EXPECT_EQ(w.Error_Cyclic, round);
        EXPECT_EQ(w.Label1->text(), QString::number(round));
        EXPECT_TRUE(env.engine().InScan()); // the next scan has begun
    }
    // Closing ends the scan that is still running, so runScan can finish.
    w.FormClose();
    ASSERT_TRUE(env.runScan());
}

} // namespace
