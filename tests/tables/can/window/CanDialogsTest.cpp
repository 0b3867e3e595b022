/*
 * Tests the CAN frame tables and the two byte-map dialogs that place each frame byte at a
 * position. Most tests drive a dialog with a callback that runs inside showModal, then read the
 * result back through loadByteMap from the files saved in a temporary folder. frames() writes one
 * frame per dimension with Cob-Ids 256, 257 and up, so the byte map of frame k lines up with list
 * entry k. Other tests show a dialog for real through Shown and use mouse and key events, to check
 * what is taken or refused as focus moves. FakeMessageBoxes records every box and gives the canned
 * answers.
 */
#include "controls/button/FxButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "platform/ui/controls/Controls.h"
#include "support/FakeDialogs.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "support/WindowEvents.h"
#include "tables/can/window/CanDialogs.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tables;
using namespace tables::can;
using platform::MsgAnswer;
using testing_support::FakeMessageBoxes;
using testing_support::TempDir;
namespace tf = testing_support::tables;

namespace {

class CanDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Default texts make the captions and error messages compared below the default-language
        // strings.
        workspace::Default_Texts();
        workspace::Workspace& w = *scoped;
        w.SW_Code = QStringLiteral("GS30107");
        // All four CAN paths point into the temporary folder. A file exists only after a test or a
        // dialog writes it.
        w.Path_CAN_Rec_Frames = dir.file(QStringLiteral("CAN_Rec_Frames.xml"));
        w.Path_CAN_Send_Frames = dir.file(QStringLiteral("CAN_Send_Frames.xml"));
        w.Path_CAN_Rec_Info = dir.file(QStringLiteral("CAN_Rec_Info.xml"));
        w.Path_CAN_Send_Info = dir.file(QStringLiteral("CAN_Send_Info.xml"));
    }
    void TearDown() override { platform::setModalDriver(previous_); }

    template <typename Dialog>
    void user(std::function<void(Dialog&)> act)
    {
        // Every form the driver sees is cast to Dialog without a check, so while this driver is
        // set a test may show only that one dialog type.
        previous_ = platform::setModalDriver([act](platform::Form& f) { act(static_cast<Dialog&>(f)); });
    }
    void frames(Direction d, const std::vector<QString>& dims)
    {
        tf::Rows rows;
        // Cob-Ids count up from 0x100, so the frames are 256, 257, 258 and so on, in the order of
        // dims.
        int id = 0x100;
        for (const QString& dim : dims)
            rows.push_back(d == Direction::Receive ? tf::canReceiveFrame({.cobId = QString::number(id++), .dimension = dim})
                                                   : tf::canSendFrame({.cobId = QString::number(id++), .dimension = dim}));
        dir.write(d == Direction::Receive ? QStringLiteral("CAN_Rec_Frames.xml") : QStringLiteral("CAN_Send_Frames.xml"),
                  d == Direction::Receive ? tf::canReceiveFramesXml(rows) : tf::canSendFramesXml(rows));
    }
    // A dialog shown and active as on a desktop, for clicks and keys through the window system.
    template <class Dialog>
    struct Shown : Dialog {
        // Shows, activates and runs FormShow directly, since no showModal is involved.
        // processEvents then delivers the activation, so input clicks reach the window.
        Shown()
        {
            this->show();
            QApplication::setActiveWindow(this);
            this->FormShow();
            QCoreApplication::processEvents();
        }
    };
    ByteMap savedMap(Direction d)
    {
        const bool rec = d == Direction::Receive;
        // Reads the saved frames and info files of one direction as a single byte map.
        return loadByteMap(d, rec ? scoped->Path_CAN_Rec_Frames : scoped->Path_CAN_Send_Frames,
                           rec ? scoped->Path_CAN_Rec_Info : scoped->Path_CAN_Send_Info);
    }

    workspace::ScopedWorkspace scoped{7};
    TempDir dir;
    FakeMessageBoxes boxes;
    platform::ModalDriver previous_;
};

// Cells for columns 1 to 5 of a valid frame. "256" is its Cob-Id and "Boiler" its mnemonic.
const QStringList kFrameCells{"256", "2.0A (11 bits)", "2", "1000", "Boiler"};

} // namespace

TEST_F(CanDialogsTest, TheFrameTablesHaveTheirShapeAndRefuseACobIdOfZero)
{
    TFCAN_Rec_Frames d;
    EXPECT_EQ(d.objectName(), QStringLiteral("FCAN_Rec_Frames"));
    EXPECT_EQ(d.size(), QSize(759, 337));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Receive CAN Frames"));
    TExtColumnGrid* g = d.grid(0);
    // 500 frame rows plus the header.
    EXPECT_EQ(g->RowCount(), 501);
    EXPECT_EQ(g->Columns().Items(0)->Width(), 64);
    EXPECT_EQ(g->DefaultRowHeight(), 21);
    EXPECT_EQ(g->Columns().Items(2)->ComboItems().Count(), 2);
    EXPECT_EQ(g->Columns().Items(5)->Header(), QStringLiteral("Mnemonic"));
    EXPECT_EQ(d.PageControl1, nullptr);
    // The frame table has neither pages nor a copy button.
    EXPECT_EQ(d.Btn_CopyRow, nullptr);

    TFCAN_Send_Frame s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Send CAN Frames"));
    EXPECT_EQ(s.grid(0)->Columns().Items(4)->Header(), QStringLiteral("Send Frame Type"));
    EXPECT_EQ(s.grid(0)->Columns().Items(4)->ComboItems().Strings(1), QStringLiteral("On Timer"));

    user<TFCAN_Rec_Frames>([](TFCAN_Rec_Frames& t) {
        for (int c = 1; c <= 5; ++c)
            t.grid(0)->SetCells(c, 1, kFrameCells[c - 1]);
        for (int c = 1; c <= 5; ++c)
            t.grid(0)->SetCells(c, 2, kFrameCells[c - 1]);
        // Row 2 gets Cob-Id 0, which OK must refuse.
        t.grid(0)->SetCells(1, 2, QStringLiteral("0"));
        t.Btn_OK->click();
        // The refusal leaves modalResult at 0, so the dialog is still open for the corrected
        // value.
        EXPECT_EQ(t.modalResult(), 0);
        t.grid(0)->SetCells(1, 2, QStringLiteral("0x7FF"));
        t.Btn_OK->click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts(),
              QStringList{"Error row 2!! CAN Cob-Id must not be 0: a frame with Cob-Id 0 ends the saved table"});
    // Cob-Ids are saved as typed: "0x7FF" stays in hex text instead of being turned into a number.
    EXPECT_EQ(savedMap(Direction::Receive).cobIds, (QStringList{"256", "0x7FF"}));
}

TEST_F(CanDialogsTest, InsertingAndDeletingFramesMovesTheirByteMapsWithThem)
{
    frames(Direction::Receive, {"1", "1", "1"});
    // Frame maps 10, 20 and 30 put byte 1 of frames 256, 257 and 258 at those positions.
    dir.write(QStringLiteral("CAN_Rec_Info.xml"),
              tf::canReceiveInfoXml({tf::canInfoRow({10}), tf::canInfoRow({20}), tf::canInfoRow({30})}));
    TFCAN_Rec_Frames d;
    // Cancel after moving rows leaves the map as it was.
    user<TFCAN_Rec_Frames>([](TFCAN_Rec_Frames& t) {
        t.grid(0)->MoveToCell(1, 1);
        t.Btn_DelRowClick();
        t.Btn_Cancel->click();
    });
    // The delete asks for confirmation, which the fake answers with Yes.
    boxes.answer(MsgAnswer::Yes);
    d.showModal();
    // Cancel after a delete leaves the file alone, so frame 1 still maps to 10.
    EXPECT_EQ(savedMap(Direction::Receive).Data_arr[0].PosB[0], 10);

    // Frame 1 deleted, a new frame inserted before the old third.
    user<TFCAN_Rec_Frames>([](TFCAN_Rec_Frames& t) {
        TExtColumnGrid* g = t.grid(0);
        g->MoveToCell(1, 1);
        t.Btn_DelRowClick();
        // After the delete, row 2 holds frame 258. Inserting here puts the new frame between 257
        // and 258.
        g->MoveToCell(1, 2);
        t.Btn_InsRowClick();
        const QStringList cells{"0x300", "2.0A (11 bits)", "1", "0", "New"};
        for (int c = 1; c <= 5; ++c)
            g->SetCells(c, 2, cells[c - 1]);
        t.Btn_OK->click();
    });
    boxes.answer(MsgAnswer::Yes);
    EXPECT_EQ(d.showModal(), platform::mrOk);
    const ByteMap m = savedMap(Direction::Receive);
    // The map rows follow their frames: 257 keeps 20, the new frame has no position, and 258 keeps
    // 30.
    ASSERT_EQ(m.cobIds, (QStringList{"257", "0x300", "258"}));
    EXPECT_EQ(m.Data_arr[0].PosB[0], 20);
    EXPECT_EQ(m.Data_arr[1].PosB[0], kNoPosition);
    EXPECT_EQ(m.Data_arr[2].PosB[0], 30);
    EXPECT_EQ(m.mapRows, 3);
}

TEST_F(CanDialogsTest, TheReceiveMapShowsTakesAndChecksItsBytes)
{
    frames(Direction::Receive, {"3", "8"});
    TF_Rec_Info d;
    EXPECT_EQ(d.objectName(), QStringLiteral("F_Rec_Info"));
    EXPECT_EQ(d.size(), QSize(654, 508));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Receive CAN Frames Info"));
    // Creating the window makes no control; they come with the first show.
    EXPECT_FALSE(d.controlsBuilt());
    EXPECT_EQ(d.ListBox1, nullptr);
    d.ensureControls();
    EXPECT_EQ(d.ListBox1->geometry(), QRect(8, 88, 169, 377));
    // Panels are 48 pixels apart from y = 88, so panel 7 sits at 88 + 336 = 424.
    EXPECT_EQ(d.Panel[7]->geometry(), QRect(184, 88 + 48 * 7, 457, 41));
    EXPECT_EQ(d.Edit[0]->geometry(), QRect(208, 13, 57, 19));
    // Label text counts bytes from 1, while the L_Line index counts from 0.
    EXPECT_EQ(d.L_Line[1]->text(), QStringLiteral("Byte 2 of frame CAN go to byte"));
    EXPECT_EQ(d.L_NotInUse[0]->text(), QStringLiteral("Not in use"));
    EXPECT_EQ(d.P_Button->geometry(), QRect(0, 468, 654, 40));

    user<TF_Rec_Info>([](TF_Rec_Info& t) {
        EXPECT_EQ(t.ListBox1->count(), 2);
        // The first frame is selected on show.
        EXPECT_EQ(t.selectedFrame(), 0);
        // Dimension 3: lines 4 .. 8 not in use.
        EXPECT_TRUE(t.Panel[2]->isEnabled());
        EXPECT_FALSE(t.Panel[3]->isEnabled());
        EXPECT_FALSE(t.L_NotInUse[3]->isHidden());
        EXPECT_TRUE(t.L_NotInUse[2]->isHidden());
        EXPECT_EQ(t.Edit[3]->text(), QStringLiteral("none"));
        // "none" in any case, blanks or nothing unmap; 0 and 5999 are taken.
        for (const char* typed : {"none", "NONE", " None ", ""}) {
            t.Edit[0]->setText(QLatin1String(typed));
            EXPECT_TRUE(t.EditExit(1));
            EXPECT_EQ(t.Data_arr[0].PosB[0], kNoPosition);
        }
        t.Edit[0]->setText(QStringLiteral("5999"));
        EXPECT_TRUE(t.EditExit(1));
        t.Edit[1]->setText(QStringLiteral("0"));
        EXPECT_TRUE(t.EditExit(2));
        // A refused text keeps the stored position.
        for (const char* typed : {"6000", "-1", "abc"}) {
            t.Edit[0]->setText(QLatin1String(typed));
            EXPECT_FALSE(t.EditExit(1));
            EXPECT_EQ(t.Data_arr[0].PosB[0], 5999);
        }
        // A position typed, then another frame clicked: it stays with the frame it was typed for.
        t.Edit[2]->setText(QStringLiteral("12"));
        t.EditExit(3); // the edit loses the focus to the list
        t.ListBox1->setCurrentRow(1);
        EXPECT_EQ(t.selectedFrame(), 1);
        EXPECT_EQ(t.Data_arr[0].PosB[2], 12);
        // The second frame has dimension 8, so all eight lines are enabled for it.
        EXPECT_TRUE(t.Panel[7]->isEnabled());
        // Byte 2 of the second frame on byte 2 of the first: refused at OK, the later byte first.
        t.Edit[1]->setText(QStringLiteral("0"));
        // The second frame's byte 2 and the first frame's byte 2 both take position 0. OK names
        // the later frame, COB ID 257, first and stays open.
        t.bitbtn1Click();
        EXPECT_EQ(t.modalResult(), 0);
        t.Edit[1]->setText(QStringLiteral("none"));
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts(), (QStringList{"Error Byte 1!! Value have to be between 0 to 5999 or none",
                                          "Error Byte 1!! Value have to be between 0 to 5999 or none",
                                          "Error Byte 1!! Value have to be between 0 to 5999 or none",
                                          "Error!! The Byte 0 is used in COB ID 257 in Byte 2 and in COB ID 256 in Byte 2"}));
    const ByteMap m = savedMap(Direction::Receive);
    // Only bytes 1 to 3 of the first frame are mapped; the rest stay kNoPosition.
    EXPECT_EQ(m.Data_arr[0].PosB, (std::array<uint16_t, 8>{5999, 0, 12, kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoPosition}));
    // In the file, kNoPosition is written as 65535.
    EXPECT_TRUE(dir.read(QStringLiteral("CAN_Rec_Info.xml")).contains(
        "<row B1=\"5999\" B2=\"0\" B3=\"12\" B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" B8=\"65535\" />"));
}

TEST_F(CanDialogsTest, OkTakesTheLineBeingTypedAndARefusedOneKeepsTheDialogOpen)
{
    frames(Direction::Receive, {"2"});
    TF_Rec_Info d;
    user<TF_Rec_Info>([](TF_Rec_Info& t) {
        // No EditExit call here: OK reads the line as it stands, so 7000 is refused as byte 2.
        t.Edit[1]->setText(QStringLiteral("7000"));
        t.bitbtn1Click();
        EXPECT_EQ(t.modalResult(), 0);
        t.Edit[1]->setText(QStringLiteral("44"));
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_EQ(boxes.texts(), QStringList{"Error Byte 2!! Value have to be between 0 to 5999 or none"});
    // The corrected 44 is taken at OK and saved as byte 2.
    EXPECT_EQ(savedMap(Direction::Receive).Data_arr[0].PosB[1], 44);
}

// A person types over byte 4 of the first send frame (mapped to 1234) at full speed, then
// presses OK: no box while typing, and the file holds the shown value or nothing new.
TEST_F(CanDialogsTest, TheSendMapSavesWhatALineShowsAndRefusesOkWhileItIsNoPosition)
{
    struct Case {
        const char* typed;
        // A negative value marks a case OK must refuse. Any other value is the position expected
        // in the file.
        int saved; // -1: OK refused
    };
    const Case cases[] = {
        {"601", 601},     {"0", 0},        {"5999", 5999},  {"none", kNoPosition}, {"NONE", kNoPosition},
        {" None ", kNoPosition}, {"", kNoPosition}, {"6000", -1}, {"7777", -1}, {"12345", -1},
        {"-1", -1},       {"abc", -1},     {"60a", -1},
    };
    frames(Direction::Send, {"8", "2"});
    // The first send frame's byte 4 starts at 1234. The file is rewritten before each case, so
    // every case starts from it.
    const QByteArray before = tf::canSendInfoXml({tf::canInfoRow({1, 2, 3, 1234}), tf::canInfoRow({5})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dir.write(QStringLiteral("CAN_Send_Info.xml"), before);
        boxes.clear();
        Shown<TF_Sen_Info> d;
        ASSERT_TRUE(d.isActiveWindow());
        testing_support::WindowEvents input(d);
        input.click(d.Edit[3], d.Edit[3]->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), d.Edit[3]);
        d.Edit[3]->selectAll();
        input.key(Qt::Key_Delete);
        input.type(QLatin1String(c.typed));
        EXPECT_EQ(d.Edit[3]->text(), QLatin1String(c.typed));
        // Typing alone raises no box, so checks run only when the line is left or OK is pressed.
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        d.bitbtn1Click();
        if (c.saved < 0) {
            EXPECT_EQ(d.modalResult(), 0);
            EXPECT_EQ(boxes.texts(), QStringList{"Error Byte 4!! Value have to be between 0 to 5999 or none"});
            // A refused OK writes nothing, and the typed text stays in the edit.
            EXPECT_EQ(dir.read(QStringLiteral("CAN_Send_Info.xml")), before);
            EXPECT_EQ(d.Edit[3]->text(), QLatin1String(c.typed)); // still shown, to be mended
        } else {
            EXPECT_EQ(d.modalResult(), platform::mrOk);
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
            // An accepted value lands in byte 4, and bytes 1 to 3 keep 1, 2 and 3.
            EXPECT_EQ(savedMap(Direction::Send).Data_arr[0].PosB,
                      (std::array<uint16_t, 8>{1, 2, 3, uint16_t(c.saved), kNoPosition, kNoPosition, kNoPosition,
                                               kNoPosition}));
        }
        d.hide();
    }
}

// Both maps take a line when it loses the focus and when another frame is chosen, as a person
// moves on; Cancel, pressed to drop a text that is no position, closes without a box.
TEST_F(CanDialogsTest, ALineIsTakenWhenLeftOrItsFrameChangesAndCancelDropsIt)
{
    for (const Direction dir_ : {Direction::Send, Direction::Receive}) {
        SCOPED_TRACE(dir_ == Direction::Send ? "send" : "receive");
        frames(dir_, {"2", "2"});
        boxes.clear();
        // Either derived Shown type is held through the base, which provides Edit, ListBox1,
        // Data_arr and selectedFrame.
        std::unique_ptr<TByteMapDialog> d;
        if (dir_ == Direction::Send)
            d = std::make_unique<Shown<TF_Sen_Info>>();
        else
            d = std::make_unique<Shown<TF_Rec_Info>>();
        ASSERT_TRUE(d->isActiveWindow());
        testing_support::WindowEvents input(*d);
        // Line k counts from 1: the helper clicks edit k − 1, clears it and types the text.
        auto typeInto = [&](int k, const QString& text) {
            input.click(d->Edit[size_t(k - 1)], d->Edit[size_t(k - 1)]->rect().center());
            d->Edit[size_t(k - 1)]->selectAll();
            input.key(Qt::Key_Delete);
            input.type(text);
        };
        const QPoint secondItem = d->ListBox1->visualItemRect(d->ListBox1->item(1)).center();
        // A click on the next line leaves the first: it is taken.
        typeInto(1, QStringLiteral("40"));
        typeInto(2, QStringLiteral("41"));
        EXPECT_EQ(d->Data_arr[0].PosB[0], 40);
        // The second frame chosen in the list: the line typed belongs to the first.
        input.click(d->ListBox1->viewport(), secondItem);
        EXPECT_EQ(d->selectedFrame(), 1);
        EXPECT_EQ(d->Data_arr[0].PosB[1], 41);
        EXPECT_EQ(d->Edit[1]->text(), QStringLiteral("none"));
        // A text that is no position is refused once, as the line is left, and stays unsaved.
        typeInto(1, QStringLiteral("6000"));
        // 6000 is not checked while typing.
        EXPECT_TRUE(boxes.texts().isEmpty());
        typeInto(2, QStringLiteral("7"));
        // Leaving the refused line brings exactly one box, and the second frame's byte 1 stays
        // unmapped.
        EXPECT_EQ(boxes.texts(), QStringList{bytePositionError(dir_, 1)});
        EXPECT_EQ(d->Data_arr[1].PosB[0], kNoPosition);
        // Cancel with such a text shows nothing and closes.
        d->Edit[0]->setFocus();
        d->Edit[0]->setText(QStringLiteral("9999"));
        boxes.clear();
        // Cancel closes even with 9999 in the focused line and shows no box.
        input.click(d->Btn_Cancel, d->Btn_Cancel->rect().center());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(d->modalResult(), platform::mrCancel);
        d->hide();
    }
    // Neither direction's info file exists afterwards, so Cancel saved nothing.
    EXPECT_FALSE(QFileInfo::exists(scoped->Path_CAN_Send_Info));
    EXPECT_FALSE(QFileInfo::exists(scoped->Path_CAN_Rec_Info));
}

// The send side has no duplicate check: two frames may take the same position.
TEST_F(CanDialogsTest, TheSendMapSavesAPositionTwice)
{
    frames(Direction::Send, {"2", "2"});
    TF_Sen_Info d;
    d.ensureControls();
    // The send dialog's line text differs from the receive one's.
    EXPECT_EQ(d.L_Line[0]->text(), QStringLiteral("Byte 1 of frame CAN is the byte"));
    user<TF_Sen_Info>([](TF_Sen_Info& t) {
        t.Edit[0]->setText(QStringLiteral("12"));
        // Changing the frame takes the first frame's 12, and the second frame then gets 12 as
        // well.
        t.ListBox1->setCurrentRow(1);
        t.Edit[0]->setText(QStringLiteral("12"));
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    // The send side has no duplicate check, so no box appears and both frames keep 12.
    EXPECT_TRUE(boxes.texts().isEmpty());
    const ByteMap m = savedMap(Direction::Send);
    EXPECT_EQ(m.Data_arr[0].PosB[0], 12);
    EXPECT_EQ(m.Data_arr[1].PosB[0], 12);
}

TEST_F(CanDialogsTest, WithoutFramesTheLinesAreOffAndOkWritesAnEmptyMap)
{
    TF_Rec_Info d;
    user<TF_Rec_Info>([](TF_Rec_Info& t) {
        EXPECT_EQ(t.ListBox1->count(), 0);
        // With no frames the list is empty, nothing is selected (−1) and all panels are off.
        EXPECT_EQ(t.selectedFrame(), -1);
        for (QWidget* p : t.Panel)
            EXPECT_FALSE(p->isEnabled());
        t.bitbtn1Click();
    });
    EXPECT_EQ(d.showModal(), platform::mrOk);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // OK still writes the file, as an empty root element followed by the version comment.
    EXPECT_EQ(dir.read(QStringLiteral("CAN_Rec_Info.xml")), QByteArray("<Receive_Frames_Info />\n<!--SW_VERSION = 1.201-->\n"));
}

TEST_F(CanDialogsTest, AMapOfAnotherFrameCountIsAnnouncedBeforeItShows)
{
    frames(Direction::Send, {"1", "1", "1"});
    // Three frames but a map of only two, so the dialog warns before it shows.
    dir.write(QStringLiteral("CAN_Send_Info.xml"), tf::canSendInfoXml({tf::canInfoRow({1}), tf::canInfoRow({2})}));
    TF_Sen_Info d;
    user<TF_Sen_Info>([](TF_Sen_Info& t) { t.Btn_Cancel->click(); });
    EXPECT_EQ(d.showModal(), platform::mrCancel);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, platform::MsgKind::Information);
    // The warning is an Information box that names the file and the number of maps it holds.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Warning! CAN_Send_Info.xml holds the byte maps of 2 frames")));

    // A damaged map: its error, and OK asks before replacing the file.
    dir.write(QStringLiteral("CAN_Send_Info.xml"), "<Send_Frames_Info><row B1=\"x\"/></Send_Frames_Info>");
    boxes.clear();
    user<TF_Sen_Info>([](TF_Sen_Info& t) {
        // The fake answers No to the replace question, so modalResult stays 0 and Cancel then
        // closes.
        t.bitbtn1Click(); // answered No
        EXPECT_EQ(t.modalResult(), 0);
        t.Btn_Cancel->click();
    });
    d.showModal();
    ASSERT_EQ(boxes.texts().size(), 3);
    // The first box names the bad value and where it is. The third asks whether to replace the
    // file.
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("byte 1 of frame 1 holds \"x\"")));
    EXPECT_TRUE(boxes.texts()[2].endsWith(QStringLiteral("Replace it?")));
    // The damaged file is left unchanged after No and Cancel.
    EXPECT_EQ(dir.read(QStringLiteral("CAN_Send_Info.xml")), QByteArray("<Send_Frames_Info><row B1=\"x\"/></Send_Frames_Info>"));
}
