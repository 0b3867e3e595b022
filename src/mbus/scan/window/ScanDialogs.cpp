/*
 * Builds the scan window's three small dialogs in code, each labelled by Set_Lang from the UI-text
 * table. On OK each one checks its input with a helper from ScanDecodeTexts, shows the first
 * failure in an error box and keeps itself open; only a valid input sets the modal result OK.
 * Cancel needs no check and closes with the modal result Cancel. The helpers in the anonymous
 * namespace give the two Modbus dialogs the same white title panel, bottom button panel and
 * OK/Cancel pair. TFModbusStartAdd_SD builds its controls only in buildControls, so Set_Lang and
 * Check_Data work both before and after that step.
 */
#include "mbus/scan/window/ScanDialogs.h"

#include "controls/button/FormButton.h"
#include "controls/grid/column/ColumnGrid.h"
#include "mbus/scan/window/ScanDecodeTexts.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QValidator>

#include <functional>

namespace mbus::scan {

using workspace::text;
using workspace::ws;

namespace {

// One background colour is shared by the forms and their panels, so the panel edges do not show.
const QColor kBackground(0xF8, 0xF7, 0xED);
// The Modbus dialogs put their first controls just below this white strip, at y 76 and 84.
constexpr int kTitleHeight = 69;
// The button panel is placed at kClientHeight - 40, so it always fills the bottom of the client
// area.
constexpr int kButtonPanelHeight = 40;

// Letters typed or pasted become upper case; the key is hexadecimal.
class UpperCase final : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the whole text in place and accepts any content, so "ab12" becomes "AB12". The
    // length and the hexadecimal check are left to keyError when OK is pressed.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Uses the widget's own screen, or the primary screen when it has none. The widget's centre is
// moved to the centre of that screen's available area; with no screen at all the widget stays
// where it is.
void centre(QWidget* w)
{
    if (const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

// A child panel that spans the given width from x 0 at `top`, with the shared background.
QWidget* panel(QWidget* parent, const QString& name, int top, int width, int height)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setGeometry(0, top, width, height);
    platform::setBackgroundColor(p, kBackground);
    return p;
}

// The window's name, font and background, and its white title panel with the heading (software
// code and description).
QWidget* titled(platform::Form* f, const QString& name, int width, QLabel*& code, QLabel*& description)
{
    // Sets the form's name, font and background, and returns the title panel. `code` and
    // `description` receive the heading's two labels so that Set_Lang can fill them later.
    f->setObjectName(name);
    f->setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    platform::setBackgroundColor(f, kBackground);
    QWidget* title = panel(f, QStringLiteral("P_Title"), 0, width, kTitleHeight);
    platform::setBackgroundColor(title, Qt::white);
    const platform::Heading h = platform::addHeading(title);
    code = h.code;
    description = h.description;
    return title;
}

// OK (default, running `ok`) and Cancel (Escape, modal result Cancel), 28 high at y 6.
void okCancel(QWidget* panel, int left, int width, int gap, controls::TFxButton*& okButton,
              controls::TFxButton*& cancelButton, std::function<void()> ok)
{
    // Cancel sits at left + width + gap. For TFScanModbusStart, left is 331 - 200 - 16 = 115, so
    // OK spans 115..215 and Cancel spans 223..323, leaving 8 pixels on the right.
    okButton = controls::addButton(panel, QStringLiteral("Btn_OK"), left, 6, width, 28);
    okButton->setDefault(true);
    // The OK button does not close the dialog itself; `ok` decides whether to set the modal
    // result.
    okButton->onClick = [ok = std::move(ok)](controls::TFxButton*) { ok(); };
    cancelButton = controls::addButton(panel, QStringLiteral("Btn_Cancel"), left + width + gap, 6, width, 28);
    cancelButton->setCancel(true);
    // Cancel sets its modal result directly, so it closes the dialog without any validation.
    cancelButton->setModalResult(controls::mrCancel);
}

} // namespace

// --- TFInsertKeyWireless ------------------------------------------------------------------------

TFInsertKeyWireless::TFInsertKeyWireless(QWidget* parent) : platform::Form(parent)
{
    setObjectName(QStringLiteral("FInsertKeyWireless"));
    // Borderless, framed by its own shape.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    platform::setBackgroundColor(this, kBackground);
    // A grey frame over the whole client area stands in for the window border that the frameless
    // flag removes.
    Shape1 = platform::addShape(this, QStringLiteral("Shape1"), 0, 0, kClientWidth, kClientHeight, QColor(0x80, 0x80, 0x80),
                                false);
    L_InsKey = platform::addLabel(this, QStringLiteral("L_InsKey"), 10, 16, platform::uiFont(QStringLiteral("Verdana"), 8, true));
    E_Key = new QLineEdit(this);
    E_Key->setObjectName(QStringLiteral("E_Key"));
    E_Key->setGeometry(126, 12, 226, 22);
    // A key can be at most 32 characters, the length keyError requires. Shorter keys still reach
    // OK and fail there with text 1704.
    E_Key->setMaxLength(32);
    E_Key->setValidator(new UpperCase(E_Key));
    // OK starts at 358 and Cancel at 418 (358 + 56 + 4). Cancel ends at 474, inside the 481-pixel
    // client width.
    okCancel(this, 358, 56, 4, Btn_OK, Btn_Cancel, [this] { Btn_OKClick(); });

    // The client size is set after the children are made so that the frame matches the form
    // exactly.
    setClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFInsertKeyWireless::Set_Lang()
{
    // No title bar shows it; the window manager and assistive tools name the window by it.
    setWindowTitle(text(1700));
    // Text 1700 is used both as the window title and as the label beside the field.
    platform::setLabelText(L_InsKey, text(1700));
    Btn_OK->setCaption(text(1701));
    Btn_Cancel->setCaption(text(1702));
}

void TFInsertKeyWireless::FormShow() { E_Key->setFocus(); }

void TFInsertKeyWireless::Btn_OKClick()
{
    // keyError returns the text number of the first failure. The dialog stays open with the typed
    // key so it can be corrected.
    if (const std::optional<int> error = keyError(E_Key->text())) {
        platform::showError(text(*error));
        return;
    }
    // Only a valid key gets here. The scan window then reads E_Key's text and converts it with
    // keyBytes.
    setModalResult(platform::mrOk);
}

// --- TFScanModbusStart --------------------------------------------------------------------------

TFScanModbusStart::TFScanModbusStart(QWidget* parent) : platform::Form(parent)
{
    // titled names the form and builds the white heading strip.
    P_Title = titled(this, QStringLiteral("FScanModbusStart"), kClientWidth, L_SW_Code, L_SW_Desc);
    L_StartModAdd = platform::addLabel(this, QStringLiteral("L_StartModAdd"), 16, 84, font());
    E_StartModAdd = new QLineEdit(this);
    E_StartModAdd->setObjectName(QStringLiteral("E_StartModAdd"));
    E_StartModAdd->setGeometry(16, 100, 100, 21);
    // The default of 1 matches StartModAdd's initial value.
    E_StartModAdd->setText(QStringLiteral("1"));
    P_Button = panel(this, QStringLiteral("P_Button"), kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);
    // Two 100-pixel buttons with an 8-pixel gap are right-aligned with a 16-pixel margin.
    okCancel(P_Button, kClientWidth - 2 * 100 - 16, 100, 8, Btn_OK, Btn_Cancel, [this] { Btn_OKClick(); });

    setClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFScanModbusStart::Set_Lang()
{
    setWindowTitle(text(1800));
    // shownCaption turns "&&" into "&" and drops a single "&" before a letter.
    platform::setLabelText(L_SW_Code, shownCaption(text(1801)));
    platform::setLabelText(L_SW_Desc, shownCaption(text(1802)));
    platform::setLabelText(L_StartModAdd, shownCaption(text(1803)));
    Btn_OK->setCaption(text(1804));
    Btn_Cancel->setCaption(text(1805));
}

void TFScanModbusStart::FormShow()
{
    centre(this);
    E_StartModAdd->setFocus();
}

void TFScanModbusStart::Btn_OKClick()
{
    // startRegister gives no value when the text is empty, is not a number, or lies outside
    // 1..65535.
    const std::optional<int> start = startRegister(E_StartModAdd->text());
    if (!start) {
        platform::showError(text(1806));
        return;
    }
    // StartModAdd changes only on success, so a cancelled dialog keeps the previous value.
    StartModAdd = *start;
    setModalResult(platform::mrOk);
}

// --- TFModbusStartAdd_SD ------------------------------------------------------------------------

TFModbusStartAdd_SD::TFModbusStartAdd_SD(QWidget* parent) : platform::Form(parent)
{
    // Made with the scan window; its grid and the other controls wait for the first show.
    setObjectName(QStringLiteral("FModbusStartAdd_SD"));
    // The size is set now, so the form already has its final size before its controls exist.
    setClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFModbusStartAdd_SD::buildControls()
{
    using namespace controls::grid;
    // The object name set in the constructor is reused for the form's name.
    P_Title = titled(this, objectName(), kClientWidth, L_SW_Code, L_SW_Desc);

    CB_En_NodeState = new QCheckBox(this);
    CB_En_NodeState->setObjectName(QStringLiteral("CB_En_NodeState"));
    CB_En_NodeState->setGeometry(16, 76, 240, 19);
    CB_En_IndNum = new QCheckBox(this);
    CB_En_IndNum->setObjectName(QStringLiteral("CB_En_IndNum"));
    CB_En_IndNum->setGeometry(260, 76, 240, 19);

    sga = new TExtColumnGrid(this);
    sga->setObjectName(QStringLiteral("sga"));
    // The grid is 2 × 200 + 24 = 424 wide and 336 - 40 - 100 - 6 = 190 high, ending 6 pixels above
    // the button panel.
    sga->setGeometry(16, 100, 2 * 200 + 24, kClientHeight - kButtonPanelHeight - 100 - 6);
    sga->SetColCount(2);
    // Row 0 is the header and rows 1..30 are data rows. The scan window later sets the count to
    // its number of meters plus one.
    sga->SetRowCount(kRows);
    // Column 0 holds the meter identifiers; it stays fixed and read-only, so only column 1 can be
    // edited.
    sga->SetFixedCols(1);
    sga->SetFixedRowAlways(true);
    sga->SetDefaultRowHeight(21);
    TGridColumnItem* id = sga->Columns().Items(0);
    id->SetWidth(200);
    id->ReadOnly = true;
    TGridColumnItem* start = sga->Columns().Items(1);
    start->SetWidth(200);
    // Only the editable start-address column is tinted.
    start->SetColor(platform::rgb(0xE0, 0xFA, 0xFE));

    P_Button = panel(this, QStringLiteral("P_Button"), kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);
    okCancel(P_Button, 16, 110, 8, Btn_OK, Btn_Cancel, [this] { Btn_OKClick(); });

    // The code label shows the workspace's software code rather than a UI text.
    platform::setLabelText(L_SW_Code, ws().SW_Code);
    // Set_Lang runs again so the controls just made receive their texts.
    Set_Lang();
}

void TFModbusStartAdd_SD::Set_Lang()
{
    setWindowTitle(text(2200));
    // Before buildControls, only the window title can be set.
    if (!controlsBuilt())
        return; // labelled when they are built
    platform::setLabelText(L_SW_Desc, shownCaption(text(2201)));
    CB_En_NodeState->setText(shownCaption(text(2202)));
    CB_En_IndNum->setText(shownCaption(text(2203)));
    sga->Columns().Items(0)->SetHeader(text(2204));
    sga->Columns().Items(1)->SetHeader(text(2205));
    Btn_OK->setCaption(text(2206));
    Btn_Cancel->setCaption(text(2207));
}

void TFModbusStartAdd_SD::FormShow()
{
    centre(this);
    // Focus goes to the first editable cell, and only when at least one data row exists.
    if (sga->RowCount() > 1)
        sga->MoveToCell(1, 1);
}

bool TFModbusStartAdd_SD::Check_Data()
{
    // ensureControls lets the check run even when the dialog has never been shown.
    ensureControls();
    QStringList addresses;
    // Row 0 is the header, so only rows 1 onward are checked, in the row order nodeStartError
    // expects.
    for (int r = 1; r < sga->RowCount(); ++r)
        addresses << sga->Cells(1, r);
    // nodeStartError builds the whole message (text 2208, the row number, then 2209 or 2210) for
    // the first bad row only.
    if (const std::optional<QString> error = nodeStartError(addresses, &workspace::text)) {
        platform::showError(*error);
        return false;
    }
    return true;
}

void TFModbusStartAdd_SD::Btn_OKClick()
{
    // The dialog closes with OK only when every row passed; otherwise Check_Data has already shown
    // the error.
    if (Check_Data())
        setModalResult(platform::mrOk);
}

} // namespace mbus::scan
