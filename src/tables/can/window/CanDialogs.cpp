/*
 * Dialogs for the CAN side. TFCanFrames edits one direction's frame table; when a save finds that
 * inserts or deletes have shifted its rows, it moves the matching byte maps in the info file along
 * with them. TByteMapDialog lists that direction's frames and places each of a frame's up to eight
 * data bytes at a byte position. Its controls are built on first show, and FormShow loads frames
 * and maps. Edited positions go back into Data_arr line by line, as a line is left or the frame
 * changes. The file is written only on OK, once every line is taken and, for receive, the clash
 * check passes.
 */
#include "tables/can/window/CanDialogs.h"

#include "controls/button/FxButton.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/controls/Controls.h"
#include "tables/frame/window/Panels.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace tables::can {

using workspace::text;
using workspace::ws;

// --- frame tables ------------------------------------------------------------------------------

TFCanFrames::TFCanFrames(Direction d, QWidget* parent) : TTableDialog(canFramesTable(d), parent), direction_(d) {}

// Row tracking restarts from the loaded order, so origins describe moves made since this load.
void TFCanFrames::afterLoad() { origins_.reset(capacity()); }

std::optional<Failure> TFCanFrames::checkRow(const RowView& row) { return checkCanFrameRow(row, direction_); }

void TFCanFrames::rowInserted(int, int row) { origins_.inserted(row); }

void TFCanFrames::rowDeleted(int, int row) { origins_.deleted(row); }

void TFCanFrames::saved()
{
    // Only section 0's used rows count; each one's origin is collected in row order for
    // moveByteMapRows.
    const std::vector<int> rows = usedRows(description(), model(), 0);
    std::vector<int> origins;
    bool moved = false;
    for (int r : rows) {
        origins.push_back(origins_.origin(r));
        moved = moved || origins.back() != r - 1;
    }
    // With no used row shifted, the info file is left untouched.
    if (!moved)
        return;
    // The info file is the same one TByteMapDialog reads and writes for this direction.
    const QString info = direction_ == Direction::Receive ? ws().Path_CAN_Rec_Info : ws().Path_CAN_Send_Info;
    QString error;
    if (!moveByteMapRows(direction_, info, origins, ws().Converter_Type, &error))
        platform::showError(error);
    // The saved order becomes the new reference, so the next save compares against it and not
    // against the load.
    origins_.reset(capacity());
}

// --- byte maps -----------------------------------------------------------------------------------

TByteMapDialog::TByteMapDialog(Direction d, QWidget* parent) : platform::Form(parent), direction_(d)
{
    // FormCreate: the window itself; its controls wait for the first show (buildControls).
    setObjectName(d == Direction::Receive ? QStringLiteral("F_Rec_Info") : QStringLiteral("F_Sen_Info"));
    // Controls are not built yet, so Set_Lang below can only set the window title.
    setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    platform::setBackgroundColor(this, tableBackground());
    setClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TByteMapDialog::buildControls()
{
    const TitlePanel title = addTitlePanel(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    const QFont font = platform::uiFont(QStringLiteral("Verdana"), 8);
    L_CobId = platform::addLabel(this, QStringLiteral("L_CobId"), 16, 70, font);
    L_Bytes = platform::addLabel(this, QStringLiteral("L_Bytes"), 192, 70, font);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 88, 169, 377);
    ListBox1->setFrameShape(QFrame::Box);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int) { ListBox1Click(); });

    for (int k = 1; k <= 8; ++k) {
        const size_t i = size_t(k - 1);
        QWidget* p = new QWidget(this);
        p->setObjectName(QStringLiteral("Panel%1").arg(k));
        // Panels stack 48 px apart from y 88, so panel 8 spans 424..465, ending level with the
        // list box (88 + 377 = 465).
        p->setGeometry(184, 88 + 48 * (k - 1), 457, 41);
        Panel[i] = p;
        L_Line[i] = platform::addLabel(p, QStringLiteral("L_Line%1").arg(k), 16, 16, font);
        auto* e = new platform::ctl::Edit(p);
        e->setObjectName(QStringLiteral("Edit%1").arg(k));
        e->setGeometry(208, 13, 57, 19);
        e->setFrame(false);
        e->setText(QStringLiteral("none"));
        Edit[i] = e;
        L_OfBACnet[i] = platform::addLabel(p, QStringLiteral("L_OfBACnet%1").arg(k), 272, 16, font);
        L_NotInUse[i] = platform::addLabel(p, QStringLiteral("Label%1").arg(18 + k), 376, 16, font);
        // Focus loss of each edit reaches eventFilter, which takes the typed position into
        // Data_arr.
        e->installEventFilter(this);
    }

    P_Button = addButtonPanel(this, kClientHeight - kButtonPanelHeight, kClientWidth);
    Btn_OK = addPanelButton(P_Button, QStringLiteral("Btn_OK"), 0);
    Btn_OK->onClick = [this](controls::TFxButton*) { bitbtn1Click(); };
    Btn_Cancel = addPanelButton(P_Button, QStringLiteral("Btn_Cancel"), 1);
    // Cancel closes without storing any line; eventFilter also skips the check when the focus
    // moves to it.
    Btn_Cancel->setModalResult(controls::mrCancel);

    platform::setLabelText(L_SW_Code, ws().SW_Code);
    Set_Lang();
}

void TByteMapDialog::Set_Lang()
{
    const int base = direction_ == Direction::Receive ? 575 : 605;
    setWindowTitle(text(base));
    // Called from the constructor before buildControls, so only the title exists then;
    // buildControls calls it again.
    if (!controlsBuilt())
        return;
    platform::setLabelText(L_SW_Desc, text(base + 1));
    Btn_OK->setCaption(text(base + 2));
    Btn_Cancel->setCaption(text(base + 3));
    platform::setLabelText(L_CobId, text(base + 4));
    platform::setLabelText(L_Bytes, text(base + 5));
    for (size_t i = 0; i < 8; ++i) {
        platform::setLabelText(L_Line[i], text(base + 6 + int(i)));
        platform::setLabelText(L_OfBACnet[i], text(base + 14));
        platform::setLabelText(L_NotInUse[i], text(base + 15));
    }
}

void TByteMapDialog::FormShow()
{
    ensureControls();
    // The byte limit is reset on every show and is what storeLine and the clash check measure
    // positions against.
    Num_Byte_Max = kNumByteMax;
    const bool rec = direction_ == Direction::Receive;
    const ByteMap map = [&] {
        // The busy cursor lasts only while the files are read.
        const platform::BusyCursor busy;
        return loadByteMap(direction_, rec ? ws().Path_CAN_Rec_Frames : ws().Path_CAN_Send_Frames,
                           rec ? ws().Path_CAN_Rec_Info : ws().Path_CAN_Send_Info);
    }();
    Data_arr = map.Data_arr;
    cobIds_ = map.cobIds;
    loadError_ = map.error;
    // No frame counts as shown, so the first ListBox1Click stores no stale lines into the freshly
    // loaded data.
    shown_ = -1;
    {
        // Refilling the list must not run ListBox1Click on a half-filled list; the first frame is
        // chosen afterwards instead.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(cobIds_);
    }
    if (Data_arr.empty()) {
        // No frame: the lines take no input.
        for (size_t i = 0; i < 8; ++i) {
            Panel[i]->setEnabled(false);
            L_NotInUse[i]->hide();
            Edit[i]->setText(QStringLiteral("none"));
        }
    } else {
        ListBox1->setCurrentRow(0); // shows the first frame
        // If the selection signal did not reach ListBox1Click, shown_ is still -1 and the lines
        // are filled here.
        if (shown_ != 0)
            ListBox1Click();
    }
    // Centred on the dialog's own screen, falling back to the primary screen.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The load error stays in loadError_ so that OK later asks before overwriting the info file.
    if (!loadError_.isEmpty())
        platform::showError(loadError_);
    if (const QString w = mapCountWarning(direction_, map); !w.isEmpty())
        platform::messageBoxes().show(platform::MsgKind::Information, w);
}

void TByteMapDialog::ListBox1Click()
{
    ensureControls();
    const int f = ListBox1->currentRow();
    // Covers -1 (nothing selected) and a list longer than Data_arr.
    if (f < 0 || size_t(f) >= Data_arr.size())
        return;
    // The lines of the frame shown so far belong to it, also when the frame changes without
    // the line losing the focus first. A text refused there had its box when the line lost
    // the focus to the list; the chosen frame's positions replace it.
    if (shown_ != f)
        for (int k = 1; k <= 8; ++k)
            storeLine(k);
    shown_ = f;
    const TRecInfo& info = Data_arr[size_t(f)];
    for (int k = 1; k <= 8; ++k) {
        const size_t i = size_t(k - 1);
        const bool used = info.Dim >= k;
        Panel[i]->setEnabled(used);
        L_NotInUse[i]->setVisible(!used);
        const uint16_t p = info.PosB[i];
        Edit[i]->setText(!used || p == kNoPosition ? QStringLiteral("none") : QString::number(p));
    }
}

bool TByteMapDialog::storeLine(int k)
{
    ensureControls();
    // With no frame shown or an index outside 1..8 there is nothing to refuse, so it counts as
    // taken.
    if (shown_ < 0 || size_t(shown_) >= Data_arr.size() || k < 1 || k > 8)
        return true;
    TRecInfo& info = Data_arr[size_t(shown_)];
    if (info.Dim < k)
        return true; // a line not in use takes nothing
    // A text that is no valid position below Num_Byte_Max leaves the stored position unchanged and
    // reports failure.
    const std::optional<uint16_t> p = bytePosition(Edit[size_t(k - 1)]->text(), Num_Byte_Max);
    if (!p)
        return false;
    info.PosB[size_t(k - 1)] = *p;
    return true;
}

bool TByteMapDialog::takeLine(int k)
{
    if (storeLine(k))
        return true;
    platform::showError(bytePositionError(direction_, k, Num_Byte_Max));
    return false;
}

bool TByteMapDialog::EditExit(int k)
{
    ensureControls();
    if (takeLine(k))
        return true;
    // The focus goes back to the refused line once the box is gone.
    platform::ctl::Edit* e = Edit[size_t(k - 1)];
    // Deferred until the error box has closed, since focusing now would be taken away again. The
    // edit is the context object, so the call is dropped if it is destroyed.
    QTimer::singleShot(0, e, [e] { e->setFocus(Qt::OtherFocusReason); });
    return false;
}

bool TByteMapDialog::eventFilter(QObject* watched, QEvent* e)
{
    // inExit_ keeps the focus changes caused by EditExit's own error box from starting a second
    // check on the same edit.
    if (e->type() == QEvent::FocusOut && !inExit_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A box or another window taking the focus is no exit from the edit. Nor is Cancel,
        // pressed to drop what was typed: checked on the way, a text that is no position would
        // bring its box back at every press and the button could never be clicked.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            QApplication::focusWidget() != Btn_Cancel) {
            for (int k = 1; k <= 8; ++k)
                if (watched == Edit[size_t(k - 1)]) {
                    inExit_ = true;
                    EditExit(k);
                    inExit_ = false;
                }
        }
    }
    // The event is always passed on; the filter only watches and never consumes it.
    return platform::Form::eventFilter(watched, e);
}

bool TByteMapDialog::Controlla_dati()
{
    // The clash check works on a copy of the current lists and returns the first clash message, if
    // any.
    ByteMap map;
    map.cobIds = cobIds_;
    map.Data_arr = Data_arr;
    if (const std::optional<QString> clash = tables::can::Controlla_dati(map, Num_Byte_Max)) {
        platform::showError(*clash);
        return false;
    }
    return true;
}

void TByteMapDialog::bitbtn1Click()
{
    ensureControls();
    // Every shown line is taken first, as leaving it for the button would: what is saved is
    // what the lines show, and a text that is no position keeps the dialog open with its error.
    for (int k = 1; k <= 8; ++k)
        if (Panel[size_t(k - 1)]->isEnabled() && !EditExit(k))
            return;
    if (direction_ == Direction::Receive && !Controlla_dati())
        return;
    const bool rec = direction_ == Direction::Receive;
    const QString path = rec ? ws().Path_CAN_Rec_Info : ws().Path_CAN_Send_Info;
    // After a partial load, saving would replace the file with only what the dialog holds, so the
    // user must agree first.
    if (!loadError_.isEmpty() &&
        !platform::askYesNo(QStringLiteral("The frames and their maps could not be read whole. Saving replaces %1 "
                                           "with the maps as shown. Replace it?")
                                .arg(QFileInfo(path).fileName())))
        return;
    QString error;
    bool written = false;
    {
        const platform::BusyCursor busy;
        written = saveByteMap(direction_, Data_arr, path, ws().Converter_Type, &error);
    }
    if (!written) {
        platform::showError(error);
        return;
    }
    // The file now matches the dialog, so the partial-load question no longer applies.
    loadError_.clear();
    setModalResult(platform::mrOk);
}

} // namespace tables::can
