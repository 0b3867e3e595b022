// The M-Bus network editor window offscreen, as a person uses it: shown on a project's
// M_Bus.xml, clicked through its tree, filled in and confirmed; the file it writes compared
// with a golden one; Cancel, delete, import, copy and paste, the unit proposals and picker.
#include "mbus/Golden.h"
#include "controls/button/FxButton.h"
#include "controls/pages/ExtPageControl.h"
#include "mbus/window/UMeter_Bus.h"
#include "mbus/window/UNewIDNode.h"
#include "mbus/window/WideComboBox.h"
#include "platform/fs/Files.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/xml/XmlDom.h"
#include "support/FakeDialogs.h"
#include "support/FileAccessLog.h"
#include "support/TempDir.h"
#include "tables/bacnet/window/EngUnitPicker.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using namespace mbus;
using platform::MsgAnswer;
using testing_support::TempDir;

namespace {

// The elements, attributes and comments of a document in order, one a line, so that two files
// compare alike whatever their indentation.
QString canonical(const QByteArray& bytes)
{
    // A file that does not parse yields the fixed text "<not XML>" rather than an empty list, so a
    // broken written file fails the comparison against a parsing golden instead of throwing or
    // passing silently.
    platform::XmlDocument doc;
    if (!doc.loadBytes(bytes))
        return QStringLiteral("<not XML>");
    QStringList lines;
    // The walk is a std::function so the lambda can call itself. It keeps only elements with their
    // attributes in parsed order, and comments. Text nodes, and so whitespace and element text,
    // never reach the list.
    std::function<void(const platform::XmlNode&, int)> walk = [&](const platform::XmlNode& n, int depth) {
        for (int i = 0; i < n.childCount(); ++i) {
            const platform::XmlNode c = n.child(i);
            if (c.isElement()) {
                // Each level indents two spaces. For example, an element Var at depth 2 with one
                // attribute a="1" becomes four spaces followed by Var a="1".
                QString line = QString(depth * 2, QLatin1Char(' ')) + c.name();
                for (int a = 0; a < c.attributeCount(); ++a)
                    line += QStringLiteral(" %1=\"%2\"").arg(c.attributeName(a), c.attributeValue(a));
                lines << line;
                walk(c, depth + 1);
            } else if (c.kind() == platform::XmlNodeKind::Comment) {
                lines << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("<!--") + c.text() + QStringLiteral("-->");
            }
        }
    };
    // The document's own children are handled here at depth 0 because walk only visits the
    // children of the node it is given. Each top element's children then start at depth 1.
    for (int i = 0; i < doc.childCount(); ++i) {
        const platform::XmlNode c = doc.child(i);
        if (c.isElement()) {
            QString line = c.name();
            for (int a = 0; a < c.attributeCount(); ++a)
                line += QStringLiteral(" %1=\"%2\"").arg(c.attributeName(a), c.attributeValue(a));
            lines << line;
            walk(c, 1);
        } else if (c.kind() == platform::XmlNodeKind::Comment) {
            lines << QStringLiteral("<!--") + c.text() + QStringLiteral("-->");
        }
    }
    // One entry a line, so a failing EXPECT_EQ shows which element or attribute differs.
    return lines.join(QLatin1Char('\n'));
}

// A user's pick in a selection box: the item chosen and the box's handler run.
void pick(WideComboBox* box, int index)
{
    // The handler is called explicitly after the index is set, so the window reacts as it would to
    // a user's choice. A box without a handler only changes its index.
    box->setItemIndex(index);
    if (box->onChange)
        box->onChange(*box);
}

class MeterBusWindow : public ::testing::Test {
protected:
    // Puts back the modal driver that project() replaced, so the next test does not inherit this
    // fixture's callback.
    void TearDown() override { platform::setModalDriver(previous_); }

    // A project of device type `type` whose M_Bus.xml is the fixture (none for an empty name).
    void project(int type, const char* fixture)
    {
        // The scoped workspace takes the device type, which decides the extra boxes. Types 20 and
        // 21 show controls that type 1 hides, as the tests below check. The SW code set here is
        // what the window's L_SW_Code label later shows.
        scoped_ = std::make_unique<workspace::ScopedWorkspace>(type);
        workspace::Default_Texts();
        workspace::ws().SW_Code = QStringLiteral("GS30120");
        // The network path points into the temporary folder, so every read and write the window
        // makes stays inside this test's directory.
        path_ = dir_.file(QStringLiteral("M_Bus.xml"));
        workspace::ws().Path_M_Bus = path_;
        // With a null or empty fixture no M_Bus.xml is written, and the window opens on a project
        // without the file.
        if (fixture && *fixture)
            dir_.write(QStringLiteral("M_Bus.xml"), testing_support::dataFile(QLatin1String(fixture)));
        // The new-ID dialog is created with the editor as its parent and wired into it. The unit
        // picker is handed over through a callback, so the fixture keeps ownership of all three.
        window_ = std::make_unique<TFMeter_Bus>();
        newId_ = std::make_unique<TFNewIDNode>(window_.get());
        window_->FNewIDNode = newId_.get();
        picker_ = std::make_unique<tables::TFBACnet_Eng_Unit>();
        window_->engUnitPicker = [this] { return picker_.get(); };
        // Every showModal now runs this callback instead of a real modal loop. The editor goes to
        // the current user_, and any other form goes to the nested_ entry under its object name. A
        // form with neither gets no action from the test.
        previous_ = platform::setModalDriver([this](platform::Form& f) {
            if (f.objectName() == QLatin1String("FMeter_Bus")) {
                if (user_)
                    user_(static_cast<TFMeter_Bus&>(f));
            } else if (auto it = nested_.find(f.objectName()); it != nested_.end()) {
                it->second(f);
            }
        });
    }
    // Shows the editor; `user` acts in it. The modal result.
    int show(std::function<void(TFMeter_Bus&)> user)
    {
        // Each showing replaces the user action. The value returned is the modal result the
        // buttons left, such as mrOk or mrCancel, which several tests compare.
        user_ = std::move(user);
        return window_->showModal();
    }
    QByteArray file() const { return dir_.read(QStringLiteral("M_Bus.xml")); }
    // Only the direct children of the item, column 0, in tree order.
    QStringList captions(QTreeWidgetItem* item) const
    {
        QStringList l;
        for (int i = 0; i < item->childCount(); ++i)
            l << item->child(i)->text(0);
        return l;
    }
    // A variable index of 0 or more selects that variable of the node. Otherwise a node index of 0
    // or more selects the node, and -1 selects the root. The ASSERT leaves only this helper when
    // the item is missing. Selecting through the tree runs the window's own selection handling,
    // which sets the pages and button captions the tests check.
    void click(TFMeter_Bus& w, int node, int variable = -1)
    {
        QTreeWidgetItem* item = variable >= 0 ? w.variableItem(node, variable) : node >= 0 ? w.nodeItem(node) : w.NODE_ORIG;
        ASSERT_TRUE(item);
        w.TW->select(item);
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the window that may
    // still refer to its file.
    TempDir dir_;
    QString path_;
    std::unique_ptr<workspace::ScopedWorkspace> scoped_;
    // The fakes record every message box and file request, and give the answers the tests queue
    // with answer() and choose().
    testing_support::FakeMessageBoxes boxes_;
    testing_support::FakeFileDialogs files_;
    std::unique_ptr<TFMeter_Bus> window_;
    std::unique_ptr<TFNewIDNode> newId_;
    std::unique_ptr<tables::TFBACnet_Eng_Unit> picker_;
    std::function<void(TFMeter_Bus&)> user_;
    // Handlers for nested dialogs, keyed by the form's object name, for example "FNewIDNode" or
    // "FBACnet_Eng_Unit".
    std::map<QString, std::function<void(platform::Form&)>> nested_;
    // The driver in place before project() installed its own, kept for TearDown.
    platform::ModalDriver previous_;
};

} // namespace

// The fixture's network has two nodes: the heat meter with ID 5 and its variables, then Water.
// With device type 1, neither the device selection box nor the M-Bus type box is visible.
TEST_F(MeterBusWindow, ShowsTheNetworkAndTheSelectionSetsPagesAndButtons)
{
    project(1, "mbus/M_Bus_1.xml");
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("M-Bus Network"));
    show([this](TFMeter_Bus& w) {
        EXPECT_EQ(w.NODE_ORIG->text(0), QStringLiteral("M-Bus Network"));
        EXPECT_TRUE(w.NODE_ORIG->isExpanded());
        EXPECT_EQ(captions(w.NODE_ORIG), (QStringList{QStringLiteral("ID 5 - Heat meter"), QStringLiteral("ID 1 - Water")}));
        EXPECT_EQ(captions(w.nodeItem(0)).at(0), QStringLiteral("VAR - Energy"));
        EXPECT_EQ(captions(w.nodeItem(1)), QStringList{QStringLiteral("VAR - Flow")});
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("ADD NODE"));
        EXPECT_FALSE(w.CB_SelDev->isVisibleTo(&w));
        EXPECT_FALSE(w.CB_MBus_Type->isVisibleTo(&w));

        // Selecting a node turns to the node page, and its button offers to modify. The fields
        // show the stored node, including its own unit, 95.
        click(w, 0);
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("MODIFY NODE"));
        EXPECT_EQ(w.btn_Add_Var->caption(), QStringLiteral("ADD VARIABLE"));
        EXPECT_EQ(w.ExtPageControl1->activePage(), w.ExtTabSheet1);
        EXPECT_EQ(w.E_New_Node_Desc->text(), QStringLiteral("Heat meter"));
        EXPECT_EQ(w.E_New_Node_ID_Pri->text(), QStringLiteral("5"));
        EXPECT_EQ(w.E_New_Node_ID_Sec->text(), QStringLiteral("12345678"));
        EXPECT_TRUE(w.RB_ID_Primary->isChecked());
        EXPECT_EQ(w.CB_Cut_After->text(), QStringLiteral("250"));
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("95"));

        // Selecting a variable turns to the variable page, and the unit field now shows the
        // variable's unit rather than the node's.
        click(w, 0, 0);
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("ADD NODE"));
        EXPECT_EQ(w.btn_Add_Var->caption(), QStringLiteral("MODIFY VARIABLE"));
        EXPECT_EQ(w.ExtPageControl1->activePage(), w.ExtTabSheet2);
        EXPECT_EQ(w.E_New_Var_Desc->text(), QStringLiteral("Energy"));
        EXPECT_EQ(w.E_Sto_Num->text(), QStringLiteral("4294967295"));
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("18"));
        // A variable of this node shows the type-of-data box and hides the BACnet data type box.
        // Water's variable below shows the opposite.
        EXPECT_TRUE(w.CB_Var_ToD->isVisibleTo(w.ExtTabSheet2));
        EXPECT_FALSE(w.CB_BACnet_DataType->isVisibleTo(w.ExtTabSheet2));

        // Water is read by position: the other layout.
        click(w, 1, 0);
        EXPECT_TRUE(w.RB_ID_Secondary->isChecked());
        EXPECT_FALSE(w.CB_Var_ToD->isVisibleTo(w.ExtTabSheet2));
        EXPECT_TRUE(w.CB_BACnet_DataType->isVisibleTo(w.ExtTabSheet2));
        EXPECT_EQ(w.E_Position->text(), QStringLiteral("7"));
        EXPECT_EQ(w.CB_BACnet_DataType->text(), QStringLiteral("Positive Integer"));

        // The root: adding again; the page stays.
        click(w, -1);
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("ADD NODE"));
        EXPECT_EQ(w.btn_Add_Var->caption(), QStringLiteral("ADD VARIABLE"));
        EXPECT_EQ(w.ExtPageControl1->activePage(), w.ExtTabSheet2);
        EXPECT_TRUE(w.CB_Enable_Node->isChecked());
        EXPECT_FALSE(w.CB_SND_NKE->isChecked());
        EXPECT_EQ(w.E_New_Node_Desc->text(), QStringLiteral("Water")); // kept
        // The tests use FxButton4Click to leave a showing without OK. The parameterised test below
        // treats it as its Cancel.
        w.FxButton4Click();
    });
    // The whole walk through the tree raised no message.
    EXPECT_TRUE(boxes_.shown().empty());
}

// Device type 21 lists a wireless node by its address instead of an ID.
TEST_F(MeterBusWindow, DeviceType21ShowsTheWirelessPanelForAWirelessNode)
{
    project(21, "mbus/M_Bus_21.xml");
    show([this](TFMeter_Bus& w) {
        EXPECT_EQ(captions(w.NODE_ORIG),
                  (QStringList{QStringLiteral("ID 5 - Heat meter"), QStringLiteral("wM-Bus Node - Address 4294967295 - Water")}));
        EXPECT_TRUE(w.CB_MBus_Type->isVisibleTo(&w));
        click(w, 1);
        EXPECT_EQ(w.CB_MBus_Type->text(), QStringLiteral("wM-Bus"));
        // For a wireless node the wireless panel replaces the primary and secondary ID rows.
        // E_wMBus_K holds the key bytes, shown one box each.
        EXPECT_TRUE(w.P_wMBus_Node->isVisibleTo(w.ExtTabSheet1));
        EXPECT_FALSE(w.RB_ID_Primary->isVisibleTo(w.ExtTabSheet1));
        EXPECT_EQ(w.E_wMBus_ManID->text(), QStringLiteral("11571"));
        EXPECT_EQ(w.E_wMBus_K[1]->text(), QStringLiteral("17"));
        EXPECT_TRUE(w.CB_wMBus_EnKey->isChecked());
        // Layout check: the add button must start below the panel's last pixel row, y + height -
        // 1, so the panel never covers it.
        EXPECT_GT(w.btn_Add_Node->y(), w.P_wMBus_Node->y() + w.P_wMBus_Node->height() - 1);
        click(w, 0);
        EXPECT_FALSE(w.P_wMBus_Node->isVisibleTo(w.ExtTabSheet1));
        EXPECT_TRUE(w.RB_ID_Primary->isVisibleTo(w.ExtTabSheet1));
        // Switching the type by hand switches the rows.
        pick(w.CB_MBus_Type, 0);
        EXPECT_TRUE(w.P_wMBus_Node->isVisibleTo(w.ExtTabSheet1));
        w.FxButton4Click();
    });
}

// Each kind of edit is made once before OK, so the single golden file covers adding, modifying,
// copying and pasting.
TEST_F(MeterBusWindow, OkWritesTheNetworkAsEdited)
{
    project(1, "mbus/M_Bus_1.xml");
    const int result = show([this](TFMeter_Bus& w) {
        // A new node typed on the node page.
        click(w, -1);
        w.E_New_Node_Desc->setText(QStringLiteral("Boiler"));
        w.E_New_Node_ID_Pri->setText(QStringLiteral("7"));
        w.CB_Node_State->setChecked(true);
        // Index 2 of the cut-after box stands for the user's pick. Its meaning is left to the
        // golden file.
        pick(w.CB_Cut_After, 2);
        w.btn_Add_Node->click();
        ASSERT_EQ(w.NODE_ORIG->childCount(), 3);
        EXPECT_EQ(w.nodeItem(2)->text(0), QStringLiteral("ID 7 - Boiler"));
        // Its variable, the unit proposed by the type of data.
        click(w, 2);
        w.E_New_Var_Desc->setText(QStringLiteral("Flow temperature"));
        // Choosing type of data 12 proposes unit 62 at once, before anything is added.
        pick(w.CB_Var_ToD, 12);
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("62"));
        w.E_Sto_Num->setText(QStringLiteral("2"));
        w.btn_Add_Var->click();
        EXPECT_EQ(captions(w.nodeItem(2)), QStringList{QStringLiteral("VAR - Flow temperature")});
        // An existing variable modified, then copied to the new node.
        click(w, 0, 0);
        w.E_New_Var_Desc->setText(QStringLiteral("Energy total"));
        w.btn_Add_Var->click();
        EXPECT_EQ(w.variableItem(0, 0)->text(0), QStringLiteral("VAR - Energy total"));
        // The copy is taken from the selected, just-modified variable. Pasting onto the new node
        // gives it a second child after "Flow temperature".
        w.CopyVariable1Click();
        click(w, 2);
        w.PasteVariable1Click();
        EXPECT_EQ(w.nodeItem(2)->childCount(), 2);
        // A node modified: the caption as typed.
        click(w, 1);
        w.E_New_Node_ID_Sec->setText(QStringLiteral("3"));
        w.btn_Add_Node->click();
        EXPECT_EQ(w.nodeItem(1)->text(0), QStringLiteral("ID 3 - Water"));
        // Is_Change is true after the edits, so OK has something to write.
        EXPECT_TRUE(w.Is_Change());
        w.Btn_OK->click();
    });
    EXPECT_EQ(result, platform::mrOk);
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.texts().join(QLatin1Char('|')).toStdString();
    const QString golden = QStringLiteral("mbus/window/M_Bus_edited_1.xml");
    // With VN_UPDATE_GOLDEN set, the written file is first handed to expectGolden, which can bring
    // the stored golden up to date. The comparison on the next line then runs as usual.
    if (qEnvironmentVariableIsSet("VN_UPDATE_GOLDEN"))
        mbus_test::expectGolden(golden, file());
    // Comparing the canonical forms ignores indentation and layout, and compares only elements,
    // attributes and comments.
    EXPECT_EQ(canonical(file()), canonical(testing_support::dataFile(golden)));
    // Shown again, the tree is as left.
    show([this](TFMeter_Bus& w) {
        EXPECT_EQ(captions(w.NODE_ORIG), (QStringList{QStringLiteral("ID 5 - Heat meter"), QStringLiteral("ID 3 - Water"),
                                                      QStringLiteral("ID 7 - Boiler")}));
        EXPECT_FALSE(w.Is_Change());
        w.FxButton4Click();
    });
}

// Each refused entry must leave both the tree and the file untouched.
TEST_F(MeterBusWindow, RefusedEntriesShowTheirMessageAndChangeNothing)
{
    project(1, "mbus/M_Bus_1.xml");
    const QByteArray before = file();
    show([this](TFMeter_Bus& w) {
        click(w, -1);
        w.E_New_Node_Desc->setText(QStringLiteral("Clash"));
        w.E_New_Node_ID_Pri->setText(QStringLiteral("1")); // Water selects itself by secondary 1
        w.btn_Add_Node->click();
        // The message is compared exactly, including its trailing space.
        EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral("Error!! ID Node is already used ")});
        EXPECT_EQ(w.NODE_ORIG->childCount(), 2);
        click(w, 0, 0);
        // 1048576 is 0x100000, one above 0xFFFFF, the largest tariff the message allows.
        w.E_Tariff->setText(QStringLiteral("1048576"));
        w.btn_Add_Var->click();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Error!! Tariff must be between 0x00000 and 0xFFFFF "));
        EXPECT_EQ(w.E_Tariff->text(), QStringLiteral("1048576")); // the page keeps what was typed
        // The refused modification does not count as a change.
        EXPECT_FALSE(w.Is_Change());
        // Copy Node with the root selected, Paste Variable with nothing copied.
        click(w, -1);
        w.CopyNode1Click();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Error! Select a Node"));
        w.PasteVariable1Click();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Error! Copy a Variable before"));
        // Paste Variable stays disabled in the menu while nothing has been copied, but calling its
        // handler directly still gives the message.
        EXPECT_FALSE(w.PM_CopyPaste->item(QStringLiteral("PasteVariable1"))->isEnabled());
        w.FxButton4Click();
    });
    // Byte for byte, since nothing was confirmed.
    EXPECT_EQ(file(), before);
}

TEST_F(MeterBusWindow, DeletingAsksAndCancelAsksOnlyAfterAChange)
{
    project(1, "mbus/M_Bus_1.xml");
    const QByteArray before = file();
    // Nothing changed: Cancel closes without a question.
    EXPECT_EQ(show([](TFMeter_Bus& w) { w.Btn_Cancel->click(); }), platform::mrCancel);
    EXPECT_TRUE(boxes_.shown().empty());

    show([this](TFMeter_Bus& w) {
        // A variable, then its node: the selection moves on as the tree's does.
        click(w, 0, 1);
        boxes_.answer(MsgAnswer::Yes);
        w.btn_Delete_ItemClick();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Are you sure to want to cancel this Variable?"));
        EXPECT_EQ(captions(w.nodeItem(0)), (QStringList{QStringLiteral("VAR - Energy"), QStringLiteral("VAR - Volt°")}));
        EXPECT_EQ(w.E_New_Var_Desc->text(), QStringLiteral("Volt°"));
        click(w, 0);
        // Answering No keeps the node, and both nodes remain.
        boxes_.answer(MsgAnswer::No);
        w.btn_Delete_ItemClick();
        EXPECT_EQ(w.NODE_ORIG->childCount(), 2);
        boxes_.answer(MsgAnswer::Yes);
        w.btn_Delete_ItemClick();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Are you sure to want to cancel this Node?"));
        // After the first node goes, Water is selected, so the node button offers to modify and
        // the page shows Water.
        EXPECT_EQ(captions(w.NODE_ORIG), QStringList{QStringLiteral("ID 1 - Water")});
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("MODIFY NODE"));
        EXPECT_EQ(w.E_New_Node_Desc->text(), QStringLiteral("Water"));
        // Everything, from the root.
        click(w, -1);
        boxes_.answer(MsgAnswer::Yes);
        w.btn_Delete_ItemClick();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Are you sure to want to cancel all Nodes?"));
        EXPECT_EQ(w.NODE_ORIG->childCount(), 0);
        EXPECT_EQ(w.NODE_ORIG->text(0), QStringLiteral("M-Bus Network"));
        // Escape is Cancel, also while the button just pressed has the focus: it asks too.
        const int asked = int(boxes_.texts().size());
        w.btn_Add_Node->setFocus(Qt::MouseFocusReason);
        boxes_.answer(MsgAnswer::No);
        // Escape on the focused button must reach the window's Cancel handling. The No answer
        // leaves the modal result at mrNone.
        QTest::keyClick(w.btn_Add_Node, Qt::Key_Escape);
        ASSERT_EQ(int(boxes_.texts().size()), asked + 1);
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Do you want to exit without saving changes?"));
        EXPECT_EQ(w.modalResult(), platform::mrNone);
        // Cancel now asks; No keeps the window, Yes closes without writing.
        boxes_.answer(MsgAnswer::No);
        w.Btn_Cancel->click();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Do you want to exit without saving changes?"));
        EXPECT_EQ(w.modalResult(), platform::mrNone);
        // Yes closes with mrCancel. The deletions are never written, as the file check below
        // confirms.
        boxes_.answer(MsgAnswer::Yes);
        w.Btn_Cancel->click();
        EXPECT_EQ(w.modalResult(), platform::mrCancel);
    });
    EXPECT_EQ(file(), before);
}

// Whenever the window shows (opened again after OK or Cancel, or reloaded by an import) nothing
// is selected and its pages say so: both buttons add, and what is typed for the node or variable
// shown last is never lost without a word.
struct ShowingCase {
    // The device type passed to project().
    int type;
    // The fixture that becomes the project's M_Bus.xml.
    const char* fixture;
    bool variable;   // a variable selected before, else a node
    const char* how; // "OK", "Cancel" or "Import"
};

// Googletest prints parameters with this function, so a failing case names its type, selection and
// way of showing.
void PrintTo(const ShowingCase& c, std::ostream* os)
{
    *os << "type " << c.type << ", a " << (c.variable ? "variable" : "node") << " selected, " << c.how;
}

// The same fixture with the cases below as parameters.
class MeterBusWindowShowing : public MeterBusWindow, public ::testing::WithParamInterface<ShowingCase> {};

TEST_P(MeterBusWindowShowing, StartsWithNothingSelected)
{
    const ShowingCase& c = GetParam();
    const std::string how = c.how;
    project(c.type, c.fixture);
    const QByteArray before = file();
    // A copy of the project's own file, so an import reloads the same network, and the final
    // comparison with `before` holds in every case.
    const QString imported = dir_.write(QStringLiteral("imported.xml"), before);
    // After the checks, a variable description is typed and Add Variable refused. OK then closes,
    // and the last check confirms the typed text never reached the file.
    const auto nothingSelected = [&](TFMeter_Bus& w) {
        EXPECT_EQ(w.editor().selected(), NetworkEditor::Selected::Nothing);
        EXPECT_EQ(w.btn_Add_Node->caption(), QStringLiteral("ADD NODE"));
        EXPECT_EQ(w.btn_Add_Var->caption(), QStringLiteral("ADD VARIABLE"));
        // A variable needs a node to go to.
        boxes_.clear();
        w.E_New_Var_Desc->setText(QStringLiteral("Energy renamed"));
        w.btn_Add_Var->click();
        EXPECT_EQ(boxes_.texts(), QStringList{QStringLiteral("Error! Select a Node")});
        w.FxButton2Click();
    };
    show([&](TFMeter_Bus& w) {
        // Node 0 itself, or its first variable, as the case says.
        click(w, 0, c.variable ? 0 : -1);
        // These preconditions show that the selection really took before the window is closed or
        // reloaded.
        ASSERT_EQ(w.btn_Add_Node->caption(), QLatin1String(c.variable ? "ADD NODE" : "MODIFY NODE"));
        ASSERT_EQ(w.btn_Add_Var->caption(), QLatin1String(c.variable ? "MODIFY VARIABLE" : "ADD VARIABLE"));
        // An import is checked in the same showing, with Yes given to the overwrite question. OK
        // and Cancel are checked by showing the window again.
        if (how == "Import") {
            files_.choose(imported);
            boxes_.answer(MsgAnswer::Yes);
            w.Btn_ImportNet->click();
            nothingSelected(w);
        } else if (how == "OK") {
            w.FxButton2Click();
        } else {
            w.FxButton4Click();
        }
    });
    if (how != "Import")
        show(nothingSelected);
    // Whatever the path, the network written or left matches the fixture.
    EXPECT_EQ(canonical(file()), canonical(before));
}

// Six cases, types 1 and 20, mixing node or variable selected with OK, Cancel and Import.
INSTANTIATE_TEST_SUITE_P(AfterOkCancelAndImport, MeterBusWindowShowing,
                         ::testing::Values(ShowingCase{1, "mbus/M_Bus_1.xml", false, "OK"},
                                           ShowingCase{1, "mbus/M_Bus_1.xml", true, "Cancel"},
                                           ShowingCase{20, "mbus/M_Bus_20.xml", false, "Cancel"},
                                           ShowingCase{20, "mbus/M_Bus_20.xml", true, "OK"},
                                           ShowingCase{1, "mbus/M_Bus_1.xml", false, "Import"},
                                           ShowingCase{20, "mbus/M_Bus_20.xml", true, "Import"}));

TEST_F(MeterBusWindow, ImportTakesOnlyAFileThatReadsAsANetwork)
{
    project(1, "mbus/M_Bus_1.xml");
    const QByteArray before = file();
    // One file is cut off inside an attribute. The next is well-formed XML with another root. The
    // good one carries an attribute the editor does not use.
    const QString broken = dir_.write(QStringLiteral("broken.xml"), "<M-Bus_Network><Nodo Descrizione=");
    const QString notNetwork = dir_.write(QStringLiteral("other.xml"), "<ParGen><IP>1</IP></ParGen>");
    const QString good = dir_.write(
        QStringLiteral("good.xml"), "<M-Bus_Network><Nodo Descrizione=\"Imported\" ID_Primary=\"9\" Extra=\"kept\"/></M-Bus_Network>");
    show([&](TFMeter_Bus& w) {
        // Each bad file is refused with a message naming it, and neither the project's file nor
        // the tree changes.
        for (const QString& path : {broken, notNetwork}) {
            files_.choose(path);
            w.Btn_ImportNet->click();
            EXPECT_TRUE(boxes_.texts().last().contains(QFileInfo(path).fileName())) << boxes_.texts().last().toStdString();
            EXPECT_EQ(file(), before);
            EXPECT_EQ(w.NODE_ORIG->childCount(), 2);
        }
        // Cancelling the file dialog does nothing.
        boxes_.clear();
        w.Btn_ImportNet->click();
        EXPECT_TRUE(boxes_.shown().empty());
        // A good file: the question first, No keeps the project's network.
        click(w, 0);
        w.E_New_Node_Desc->setText(QStringLiteral("Changed"));
        w.btn_Add_Node->click();
        files_.choose(good);
        boxes_.answer(MsgAnswer::No);
        // With No to the overwrite question the file stays as it was.
        w.Btn_ImportNet->click();
        EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Do you really want to overwrite the existing M-Bus Network?"));
        EXPECT_EQ(file(), before);
        files_.choose(good);
        boxes_.answer(MsgAnswer::Yes);
        w.Btn_ImportNet->click();
        // The tree now shows only the imported node.
        EXPECT_EQ(captions(w.NODE_ORIG), QStringList{QStringLiteral("ID 9 - Imported")});
        // The reload leaves no pending change.
        EXPECT_FALSE(w.Is_Change());
        w.Btn_Cancel->click(); // no question: the import is no change of the editor's
    });
    // The first file request the import made asked for XML files.
    EXPECT_EQ(files_.requests().at(0).filter, QStringLiteral("XML File (*.xml)"));
    // The file was taken as it was, with what the editor does not know.
    EXPECT_EQ(file(), dir_.read(QStringLiteral("good.xml")));
}

TEST_F(MeterBusWindow, AFileThatCannotBeReadIsLeftForTheUserToMend)
{
    // No fixture. The file is written by hand with a node that lacks its Descrizione attribute.
    project(1, "");
    dir_.write(QStringLiteral("M_Bus.xml"), "<M-Bus_Network><Nodo ID_Primary=\"3\"/></M-Bus_Network>");
    const QByteArray before = file();
    // OK still returns mrOk after the one message that names the missing attribute, and the file
    // the user must mend stays as it was.
    EXPECT_EQ(show([](TFMeter_Bus& w) { w.Btn_OK->click(); }), platform::mrOk);
    ASSERT_EQ(boxes_.texts().size(), 1);
    EXPECT_TRUE(boxes_.texts().at(0).contains(QStringLiteral("Descrizione")));
    EXPECT_EQ(file(), before);
    // With a network built anew, OK writes it once the user agrees to replace the file.
    show([this](TFMeter_Bus& w) {
        w.E_New_Node_Desc->setText(QStringLiteral("New"));
        w.E_New_Node_ID_Pri->setText(QStringLiteral("4"));
        w.btn_Add_Node->click();
        boxes_.answer(MsgAnswer::Yes);
        w.Btn_OK->click();
    });
    EXPECT_TRUE(file().contains("Descrizione=\"New\""));
    // A folder that cannot be written: the error, and the window stays open.
    workspace::ws().Path_M_Bus = dir_.file(QStringLiteral("missing/M_Bus.xml"));
    show([this](TFMeter_Bus& w) {
        boxes_.clear();
        // One message and mrNone: the window stays open. Cancel then leaves, since nothing was
        // changed.
        w.Btn_OK->click();
        EXPECT_EQ(boxes_.texts().size(), 1);
        EXPECT_EQ(w.modalResult(), platform::mrNone);
        w.Btn_Cancel->click();
    });
}

namespace {

// A user's node typed on the node page of a shown window and added with its button.
void addNodeByHand(TFMeter_Bus& w, const QString& description, const QString& primary)
{
    // Real input events: a mouse click for focus, Ctrl+A so the typed text replaces what the box
    // held, then typed keys.
    const auto type = [](QWidget* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    };
    type(w.E_New_Node_Desc, description);
    type(w.E_New_Node_ID_Pri, primary);
    // The button is pressed with the mouse as well, so focus leaving the edit box is part of what
    // is tested.
    QTest::mouseClick(w.btn_Add_Node, Qt::LeftButton);
}

} // namespace

TEST_F(MeterBusWindow, ACutFileIsReplacedByABuiltNetworkOnlyWhenTheUserSaysSo)
{
    project(1, "mbus/M_Bus_1.xml");
    // Cutting the file to 700 bytes leaves XML that cannot be read whole.
    ASSERT_TRUE(QFile::resize(path_, 700));
    const QByteArray cut = file();
    const QString question = QStringLiteral("The file M_Bus.xml could not be read when this window opened. Saving "
                                            "replaces it with the network shown. Replace it?");
    EXPECT_EQ(show([&](TFMeter_Bus& w) {
                  // The modal driver does not show the window, so it is shown here and the test
                  // waits until it is on screen before sending events.
                  w.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                  ASSERT_EQ(boxes_.texts().size(), 1); // the reading's error, as the window opened
                  boxes_.clear();
                  addNodeByHand(w, QStringLiteral("Boiler"), QStringLiteral("9"));
                  ASSERT_EQ(w.NODE_ORIG->childCount(), 1);

                  // No: nothing written, the window open with the node.
                  QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
                  EXPECT_EQ(boxes_.texts(), QStringList{question});
                  EXPECT_EQ(file(), cut);
                  ASSERT_EQ(w.modalResult(), platform::mrNone);
                  EXPECT_EQ(captions(w.NODE_ORIG), QStringList{QStringLiteral("ID 9 - Boiler")});

                  // Yes: the file holds the network shown.
                  boxes_.clear();
                  boxes_.answer(MsgAnswer::Yes);
                  QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
                  EXPECT_EQ(boxes_.texts(), QStringList{question});
              }),
              platform::mrOk);
    // The file now holds only the node built in the window. Nothing of the cut network is carried
    // over.
    EXPECT_EQ(Read_MBus_Network(path_, 1).size(), 1u);
    EXPECT_TRUE(file().contains("Descrizione=\"Boiler\""));

    // The file read whole now: OK after a change replaces it without a question.
    boxes_.clear();
    // This time the file reads whole, so OK writes the added node without a question, and the
    // network has two nodes.
    EXPECT_EQ(show([&](TFMeter_Bus& w) {
                  w.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                  addNodeByHand(w, QStringLiteral("Pump"), QStringLiteral("8"));
                  QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
              }),
              platform::mrOk);
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Read_MBus_Network(path_, 1).size(), 2u);
}

TEST_F(MeterBusWindow, TheBusyCursorShowsWhileTheNetworkIsReadAndWritten)
{
    project(1, "mbus/M_Bus_1.xml");
    // The shape of the override cursor, -1 when none is set, as the expectations below show.
    const auto shape = testing_support::overrideCursorShape;
    // Each read or write of the network, with the cursor as that work begins.
    testing_support::FileAccessLog files;
    // The log's entries for the network file, each the file name and the cursor shape when the
    // access began.
    const auto seen = [&files] { return files.seen.filter(QStringLiteral("M_Bus.xml ")); };
    const QString wait = QStringLiteral("M_Bus.xml %1").arg(int(Qt::WaitCursor));
    // -2 is neither a shape nor -1, so the check below also proves the user action ran.
    int whileShown = -2;
    EXPECT_EQ(show([&](TFMeter_Bus& w) {
                  whileShown = shape();
                  w.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                  QTest::mouseClick(w.Btn_OK, Qt::LeftButton);
              }),
              platform::mrOk);
    // One read when the window opens and one write on OK, each under the wait cursor. By the time
    // the user acts, and after closing, no override remains.
    EXPECT_EQ(seen(), (QStringList{wait, wait}));
    EXPECT_EQ(whileShown, -1);
    EXPECT_EQ(shape(), -1);

    // A file that cannot be read: the cursor is the ordinary one again for its error.
    ASSERT_TRUE(QFile::resize(path_, 700));
    files.seen.clear();
    EXPECT_EQ(show([&](TFMeter_Bus& w) {
                  whileShown = shape();
                  w.show();
                  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                  QTest::mouseClick(w.Btn_Cancel, Qt::LeftButton);
              }),
              platform::mrCancel);
    EXPECT_EQ(boxes_.texts().size(), 1);
    // Only the read is logged, since Cancel writes nothing. The one message is the read error,
    // shown after the cursor was restored.
    EXPECT_EQ(seen(), QStringList{wait});
    EXPECT_EQ(whileShown, -1);
    EXPECT_EQ(shape(), -1);
}

TEST_F(MeterBusWindow, PastingANodeAsksForItsAddress)
{
    project(1, "mbus/M_Bus_1.xml");
    show([this](TFMeter_Bus& w) {
        // Paste Node stays disabled until a node has been copied.
        EXPECT_FALSE(w.PM_CopyPaste->item(QStringLiteral("PasteNode1"))->isEnabled());
        click(w, 0);
        w.CopyNode1Click();
        EXPECT_TRUE(w.PM_CopyPaste->item(QStringLiteral("PasteNode1"))->isEnabled());
        // Cancel in the dialog adds nothing.
        nested_[QStringLiteral("FNewIDNode")] = [](platform::Form& f) { static_cast<TFNewIDNode&>(f).Btn_Cancel->click(); };
        w.PasteNode1Click();
        EXPECT_EQ(w.NODE_ORIG->childCount(), 2);
        // The copy's address is offered; keeping it is refused, 6 is taken.
        nested_[QStringLiteral("FNewIDNode")] = [this](platform::Form& f) {
            auto& d = static_cast<TFNewIDNode&>(f);
            EXPECT_TRUE(d.RB_ID_Primary->isVisibleTo(&d));
            EXPECT_FALSE(d.E_wMBus_Add->isVisibleTo(&d));
            EXPECT_TRUE(d.RB_ID_Primary->isChecked());
            EXPECT_EQ(d.E_New_Node_ID_Pri->text(), QStringLiteral("5"));
            d.Btn_OK->click();
            EXPECT_EQ(boxes_.texts().last(), QStringLiteral("Error!! ID Node is already used "));
            EXPECT_EQ(d.modalResult(), platform::mrNone);
            d.E_New_Node_ID_Pri->setText(QStringLiteral("6"));
            d.Btn_OK->click();
        };
        w.PasteNode1Click();
        ASSERT_EQ(w.NODE_ORIG->childCount(), 3);
        EXPECT_EQ(w.nodeItem(2)->text(0), QStringLiteral("ID 6 - Heat meter"));
        // The pasted node carries all three of the heat meter's variables.
        EXPECT_EQ(w.nodeItem(2)->childCount(), 3);
        EXPECT_EQ(w.Nodi_List()[2].Node_ID_Primary, 6);
        EXPECT_TRUE(w.Is_Change());
        w.Btn_OK->click();
    });
    // The buffer lives on: the next showing can paste again.
    show([this](TFMeter_Bus& w) {
        EXPECT_TRUE(w.PM_CopyPaste->item(QStringLiteral("PasteNode1"))->isEnabled());
        EXPECT_EQ(w.NODE_ORIG->childCount(), 3);
        w.Btn_Cancel->click();
    });
}

TEST_F(MeterBusWindow, PastingAWirelessNodeAsksOnlyItsAddress)
{
    project(21, "mbus/M_Bus_21.xml");
    show([this](TFMeter_Bus& w) {
        click(w, 1);
        w.CopyNode1Click();
        nested_[QStringLiteral("FNewIDNode")] = [this](platform::Form& f) {
            auto& d = static_cast<TFNewIDNode&>(f);
            // Form type 2 shows only the wireless address row, which starts with the copied node's
            // address.
            EXPECT_EQ(d.Form_Type, 2);
            EXPECT_FALSE(d.RB_ID_Primary->isVisibleTo(&d));
            EXPECT_TRUE(d.E_wMBus_Add->isVisibleTo(&d));
            EXPECT_EQ(d.E_wMBus_Add->text(), QStringLiteral("4294967295"));
            EXPECT_EQ(d.L_wMBus_Add->text(), QStringLiteral("wM-Bus Address"));
            // 4294967296 is one more than the address shown, 4294967295, so it is refused and the
            // dialog stays open.
            d.E_wMBus_Add->setText(QStringLiteral("4294967296"));
            d.Btn_OK->click();
            EXPECT_EQ(boxes_.texts().last(),
                      QStringLiteral("Error!! Address for a Node wM-Bus must be between 0x00000000 and 0xFFFFFF"));
            // A hexadecimal address is accepted and kept as typed, both in the caption and in the
            // stored node.
            d.E_wMBus_Add->setText(QStringLiteral("0x00ABCDEF"));
            d.Btn_OK->click();
        };
        w.PasteNode1Click();
        ASSERT_EQ(w.NODE_ORIG->childCount(), 3);
        EXPECT_EQ(w.nodeItem(2)->text(0), QStringLiteral("wM-Bus Node - Address 0x00ABCDEF - Water"));
        EXPECT_EQ(w.Nodi_List()[2].wMBus_Add, QStringLiteral("0x00ABCDEF"));
        // The key is copied with the node, down to its last byte.
        EXPECT_EQ(w.Nodi_List()[2].wMBus_Key[15], QStringLiteral("255"));
        w.Btn_Cancel->click();
    });
}

TEST_F(MeterBusWindow, UnitProposalsAndDependentBoxes)
{
    // Type 20 without a file: the device selection box shows, above the node's enable check box.
    project(20, "");
    show([this](TFMeter_Bus& w) {
        EXPECT_TRUE(w.CB_SelDev->isVisibleTo(&w));
        EXPECT_LT(w.CB_SelDev->y(), w.CB_Enable_Node->y());
        // Choosing device 2 fills in its description, and index 0 empties it again.
        pick(w.CB_SelDev, 2);
        EXPECT_EQ(w.E_New_Node_Desc->text(), QStringLiteral("RVD240"));
        pick(w.CB_SelDev, 0);
        EXPECT_EQ(w.E_New_Node_Desc->text(), QString());

        pick(w.CB_Var_ToD, 2); // Volume (m³)
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("80"));
        EXPECT_FALSE(w.E_VIF_ASCII->isEnabled());
        pick(w.CB_Var_ToD, 19);
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("95"));
        // With type of data 19 the VIFE choice proposes the unit.
        pick(w.CB_VIFE, w.CB_VIFE->findText(QStringLiteral("Power MW")));
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("49"));
        pick(w.CB_Var_ToD, 21);
        EXPECT_TRUE(w.E_VIF_ASCII->isEnabled());
        // The VIFE proposes only for type of data 19.
        w.E_BACnet_EngUnit->setText(QStringLiteral("7"));
        pick(w.CB_VIFE, 38);
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("7"));
        // Dimension 7 enables the length field, and 2 disables it again.
        pick(w.CB_Var_Dim, 7);
        EXPECT_TRUE(w.E_Length->isEnabled());
        pick(w.CB_Var_Dim, 2);
        EXPECT_FALSE(w.E_Length->isEnabled());

        // The unit picker opens on the box's text and gives back its choice.
        nested_[QStringLiteral("FBACnet_Eng_Unit")] = [](platform::Form& f) {
            auto& p = static_cast<tables::TFBACnet_Eng_Unit&>(f);
            EXPECT_EQ(p.E_Selected_EU->text(), QStringLiteral("7"));
            EXPECT_EQ(p.Label5->text(), QStringLiteral("-> megavolts"));
            p.E_Selected_EU->setText(QStringLiteral("62"));
            p.Btn_OK->click();
        };
        // A double click on the unit box opens the picker, just like Btn_EngUnit below.
        QTest::mouseDClick(w.E_BACnet_EngUnit, Qt::LeftButton);
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("62"));
        // With Cancel the box keeps 62, even though the picker's field was changed to 1.
        nested_[QStringLiteral("FBACnet_Eng_Unit")] = [](platform::Form& f) {
            auto& p = static_cast<tables::TFBACnet_Eng_Unit&>(f);
            p.E_Selected_EU->setText(QStringLiteral("1"));
            p.Btn_Cancel->click();
        };
        w.Btn_EngUnit->click();
        EXPECT_EQ(w.E_BACnet_EngUnit->text(), QStringLiteral("62"));
        w.Btn_Cancel->click();
    });
}

TEST_F(MeterBusWindow, CreatingTheWindowLeavesItsControlsForTheFirstShow)
{
    project(21, "");
    // Construction only sets the title and size. The tree and the other controls do not exist yet,
    // and the same holds for the new-ID dialog.
    EXPECT_FALSE(window_->controlsBuilt());
    EXPECT_EQ(window_->TW, nullptr);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("M-Bus Network"));
    EXPECT_EQ(window_->size(), QSize(834, 662));
    EXPECT_FALSE(newId_->controlsBuilt());
    show([](TFMeter_Bus& w) {
        // The first showing builds the controls, starts on the node page and shows the wireless
        // type box for type 21.
        EXPECT_TRUE(w.controlsBuilt());
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("GS30120"));
        EXPECT_EQ(w.ExtPageControl1->activePage(), w.ExtTabSheet1);
        EXPECT_TRUE(w.CB_MBus_Type->isVisibleTo(&w));
        w.Btn_Cancel->click();
    });
}

TEST_F(MeterBusWindow, LongListsOpenWideAndTowardTheLeft)
{
    project(1, "");
    TFMeter_Bus& w = *window_;
    // Builds the controls without showing the window.
    w.ensureControls();
    int longest = 0;
    const QFontMetrics fm(w.CB_VIFE->font());
    for (const QString& t : vifeTexts())
        longest = std::max(longest, fm.horizontalAdvance(t));
    // The dropped list must be at least as wide as the widest VIFE text plus the fixed margins
    // this test requires.
    EXPECT_GE(w.CB_VIFE->droppedWidth(), longest + 12 + 65);
    EXPECT_TRUE(w.CB_VIFE->opensLeft());
    EXPECT_TRUE(w.CB_Var_ToD->opensLeft());
    // The window is shown and the variable page made active so the VIFE list can really open.
    w.show();
    w.ExtPageControl1->setActivePage(w.ExtTabSheet2);
    w.CB_VIFE->showPopup();
    const QRect list = w.CB_VIFE->listGeometry();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.width(), w.CB_VIFE->droppedWidth());
    // The list's right edge is at the box's right edge in screen coordinates, so a list wider than
    // the box extends to the left.
    EXPECT_EQ(list.right(), w.CB_VIFE->mapToGlobal(QPoint(w.CB_VIFE->width() - 1, 0)).x());
    w.CB_VIFE->hidePopup();
    w.hide();
}

TEST_F(MeterBusWindow, CaptionsFollowTheLanguage)
{
    project(1, "");
    // These texts replace the defaults loaded by project().
    workspace::ws().Lang_Texts[291] = QStringLiteral("Knoten");
    workspace::ws().Lang_Texts[1072] = QStringLiteral("Variable kopieren");
    workspace::ws().Lang_Texts[1277 - 21] = QStringLiteral("Liste");
    window_->Set_Lang();
    // Before the controls exist, Set_Lang can change only the title.
    EXPECT_FALSE(window_->controlsBuilt()); // the title only, until the first show
    window_->ensureControls();
    EXPECT_EQ(window_->ExtTabSheet1->caption(), QStringLiteral("Knoten"));
    // The tab's string is kept apart from the page caption and does not follow the new language
    // text.
    EXPECT_EQ(window_->ExtPageControl1->tabStrings().at(0), QStringLiteral("Knot"));
    EXPECT_EQ(window_->PM_CopyPaste->item(QStringLiteral("CopyVariable1"))->text(), QStringLiteral("Variable kopieren"));
    EXPECT_EQ(window_->L_wMBus_VarList->text(), QStringLiteral("Liste"));
    // The new-ID dialog's title keeps its default text.
    EXPECT_EQ(newId_->windowTitle(), QStringLiteral("New ID Node"));
}

TEST_F(MeterBusWindow, TheUnitTableAnswersWithAndWithoutTheWindow)
{
    // The lookup answers before any project or window exists, and again after a project of type 21
    // is set up.
    EXPECT_EQ(Get_BACnet_EngUnit_MBus(19, 61), 49);
    EXPECT_EQ(Get_BACnet_EngUnit_MBus(2, 0), 80);
    project(21, "");
    EXPECT_EQ(Get_BACnet_EngUnit_MBus(19, 61), 49);
    EXPECT_EQ(Get_BACnet_EngUnit_MBus(26, 0), 95);
    // The window's own lookup gives a unit for type of data 19 as well.
    EXPECT_EQ(window_->Found_BACnet_EngUnits(19, 68), 62);
}
