/*
 * Runs the main window of the configurator. It creates every button once, then shows and places
 * only the buttons that the converter type's layout lists, and sends each click, by the button's
 * object name, to a command. Other windows come from window(), which runs the maker registered for
 * an id on the first request and keeps the result; madeWindow only reads what was kept. Image
 * building and exports go through the services table filled by the window's owner, and a missing
 * service or window shows a not-available message. Settings are read at creation and saved on
 * close and on confirmed options, and an update timer checks for a new version while both internet
 * options are on.
 */
#include "app/VarnetoreFirmWare.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <exception>

#include "app/Artwork.h"
#include "app/Button.h"
#include "app/Commands.h"
#include "app/WebLinks.h"
#include "app/OpenConf.h"
#include "app/Projects.h"
#include "app/UpdateCheck.h"
#include "mbus/ProjectFiles.h"
#include "mbus/master/CustomerConfig.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "tables/bacnet/BacnetTables.h"
#include "workspace/DeviceTypes.h"
#include "workspace/Folders.h"
#include "workspace/LangTexts.h"
#include "workspace/Settings.h"
#include "workspace/Validators.h"
#include "workspace/Workspace.h"

namespace app {

namespace {

using workspace::text;
using workspace::ws;

// Every button of the main window with the UI text of its caption (or hint, for the three
// icon buttons). -1: set apart in Set_Lang (a fixed caption, or one that depends on the model).
struct ButtonText {
    // Object name of the button, as matched by button().
    const char* name;
    // Index into the UI-text table; -1 keeps the button out of Set_Lang's caption loop.
    int textIndex;
};
// The order matters: createControls gives these three their icons by position, as info, options
// and close.
constexpr ButtonText kIconButtons[] = {{"Btn_Info", 12}, {"Btn_Opz", 13}, {"Btn_Close", 14}};
// Every button is created from these two tables. applyFixedLayout and Set_Lang look buttons up by
// these names and use the result without a null check, so every name they use must appear here.
constexpr ButtonText kStepButtons[] = {
    {"Btn_New", 15}, {"Btn_Open", 16}, {"Btn_CreateBin", 17}, {"Btn_Prm_Gen", 20},
    {"Btn_ModM_SetAccess", 90}, {"Btn_ModM_BACnet_SetAccess", 91}, {"Btn_ModS_BACnet_SetAccess", 92},
    {"Btn_ModTCPM_SetAccess", 93}, {"Btn_ModTCPM_BACnet_SetAccess", 94}, {"Btn_ModTCPS_BACnet_SetAccess", 95},
    {"Btn_PROFIBUSs_BACnet_SetAccess", 96}, {"Btn_CAN_BACnet_SetAccess", 97}, {"Btn_CAN_Rec_Frame", 98},
    {"Btn_CAN_Rec_Info", 99}, {"Btn_CAN_Send_Frame", 100}, {"Btn_CAN_Send_Info", 101},
    {"Btn_SDO_Server_CANopen", 103}, {"Btn_SDO_Client_CANopen", 104}, {"Btn_PDO_CANopen", 105},
    {"Btn_MBus", 106}, {"Btn_PROFINET_BACnet_SetAccess", 107}, {"Btn_Ethernet_BACnet_SetAccess", 108},
    {"Btn_DeviceNetM_BACnet_SetAccess", 109}, {"Btn_DNet_Net", 110}, {"Btn_DNet_Offset", 111},
    {"Btn_DeviceNetS_BACnet_SetAccess", 112}, {"Btn_EtherNetIP_BACnet_SetAccess", 113},
    {"Btn_J1939_BACnet_SetAccess", 114}, {"Btn_J1939_Rec_Frame", 115}, {"Btn_J1939_Send_Frame", 116},
    {"Btn_NMEA_BACnet_SetAccess", 117}, {"Btn_NMEA_Rec_Frame", 118}, {"Btn_NMEA_Send_Frame", 119},
    {"Btn_BACnet_Objects_Map", 120}, {"Btn_PROFIBUS_GSD", 121}, {"Btn_PROFINET_XML", 122},
    {"Btn_KNX_BACnet_SetAccess", 940}, {"Btn_KNX_Access", 941}, {"Btn_DMX_BACnet_SetAccess", 1057},
    {"Btn_DMX_Default", 1058}, {"Btn_SNMP_Manager_BACnet_SetAccess", 1093}, {"Btn_SNMP_Manager_Access", 1094},
    {"Btn_ScanDecode", 1228}, {"Btn_BACnet_EDE_File", 1277}, {"Btn_SNMP_Trap", 1917}, {"Btn_SNMP_MIB", 1918},
    {"Btn_BACnet_BDT_Access", 1919}, {"Btn_PROFINET_Map", -1}, {"Btn_CANopen_EDS", -1},
};

// Buttons that show one window, and the window.
struct ShowCommand {
    const char* button;
    WindowId window;
};
// Searched in order by runCommand after its open-project check. Several buttons share one window:
// both Modbus master BACnet buttons show FBACnetSetAccess, and many others show
// FBACnetSetAccess_ModSlave.
constexpr ShowCommand kShowCommands[] = {
    {"Btn_ModM_SetAccess", WindowId::FSetAccess},
    {"Btn_ModM_BACnet_SetAccess", WindowId::FBACnetSetAccess},
    {"Btn_ModTCPM_BACnet_SetAccess", WindowId::FBACnetSetAccess},
    {"Btn_ModS_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_ModTCPS_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_PROFIBUSs_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_CAN_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_PROFINET_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_DeviceNetM_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_DeviceNetS_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_EtherNetIP_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_J1939_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_NMEA_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_Ethernet_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_KNX_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_DMX_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_SNMP_Manager_BACnet_SetAccess", WindowId::FBACnetSetAccess_ModSlave},
    {"Btn_ModTCPM_SetAccess", WindowId::FSetAccessTCP},
    {"Btn_CAN_Rec_Frame", WindowId::FCAN_Rec_Frames},
    {"Btn_CAN_Send_Frame", WindowId::FCAN_Send_Frame},
    {"Btn_CAN_Rec_Info", WindowId::F_Rec_Info},
    {"Btn_CAN_Send_Info", WindowId::F_Sen_Info},
    {"Btn_SDO_Server_CANopen", WindowId::FSet_SDO_Server_Access},
    {"Btn_SDO_Client_CANopen", WindowId::FSet_SDO_Client_Access},
    {"Btn_PDO_CANopen", WindowId::FSet_PDO_Access},
    {"Btn_DNet_Net", WindowId::FDNet},
    {"Btn_DNet_Offset", WindowId::FDefOffset},
    {"Btn_J1939_Rec_Frame", WindowId::FReceiveJ1939},
    {"Btn_J1939_Send_Frame", WindowId::FTransmitJ1939},
    {"Btn_NMEA_Rec_Frame", WindowId::FReceiveNMEA},
    {"Btn_NMEA_Send_Frame", WindowId::FTransmitNMEA},
    {"Btn_KNX_Access", WindowId::FKNXAccess},
    {"Btn_DMX_Default", WindowId::FDMXDefVal},
    {"Btn_SNMP_Manager_Access", WindowId::FSNMPManagerAccess},
    {"Btn_SNMP_Trap", WindowId::FSNMP_Trap_Access},
    {"Btn_BACnet_BDT_Access", WindowId::FBACnet_BDT},
};

// The size set at creation; applyDeviceLayout then replaces it with the model's client size.
constexpr int kDesignWidth = 1109;
constexpr int kDesignHeight = 830;
constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kIconButtonSize = 50;
// The first check comes one minute after the timer starts; Timer_UpdateTimer then switches to two
// hours (7,200,000 ms).
constexpr int kFirstUpdateCheckMs = 60000;
constexpr int kUpdateCheckIntervalMs = 7200000;

// Converts the ASCII literals of the tables into object names.
QString name(const char* n) { return QLatin1String(n); }

void showUnavailable() { platform::showError(notAvailableText()); }

// A companion file writer that asks its own questions (overwrite the file?) before it writes: the
// busy cursor over its work; a question it opens shows the ordinary one.
void writeBusy(const std::function<void()>& writer)
{
    const platform::BusyCursor busy;
    writer();
}

} // namespace

TFVarnetoreFirmWare::TFVarnetoreFirmWare(const QString& programDir, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FVarnetoreFirmWare"));
    // Controls come first, because FormCreate places and captions them by name through button(),
    // which would otherwise return null.
    createControls();
    FormCreate(programDir);
}

TFVarnetoreFirmWare::~TFVarnetoreFirmWare() = default;

void TFVarnetoreFirmWare::createControls()
{
    // Maximise and resize are left out; the window keeps the fixed size its model's layout gives
    // it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    platform::setBackgroundColor(this, QColor(248, 247, 237));
    const QFont normal = platform::uiFont(QStringLiteral("Verdana"), 8);
    setFont(normal);
    setFixedSize(kDesignWidth, kDesignHeight);

    QPalette grey;
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));

    L_SW_Code = platform::addLabel(this, QStringLiteral("L_SW_Code"), 16, 8,
                                   platform::uiFont(QStringLiteral("Verdana"), 18, true));
    L_SW_Code->setPalette(grey);
    L_SW_Desc = platform::addLabel(this, QStringLiteral("L_SW_Desc"), 16, 42,
                                   platform::uiFont(QStringLiteral("Verdana"), 10, true));
    L_SW_Desc->setPalette(grey);
    L_Begin = platform::addLabel(this, QStringLiteral("L_Begin"), 16, 84, platform::uiFont(QStringLiteral("Verdana"), 8, true));
    Shape2 = platform::addShape(this, QStringLiteral("Shape2"), 80, 70, 426, 36, QColor(160, 160, 160), false);
    L_Name_Conf = platform::addLabel(this, QStringLiteral("L_Name_Conf"), 87, 75, normal);
    L_Name_Conf_L2 = platform::addLabel(this, QStringLiteral("L_Name_Conf_L2"), 87, 88,
                                        platform::uiFont(QStringLiteral("Verdana"), 8, true));
    // Nine step labels are made; applyFixedLayout hides them all and applyDeviceLayout shows only
    // the model's first stepCount.
    for (int i = 0; i < 9; ++i) {
        L_Step[i] = platform::addLabel(this, QStringLiteral("L_Step_%1").arg(i + 1), 16, workspace::stepLabelTop(i + 1),
                                       platform::uiFont(QStringLiteral("Verdana"), 8, true));
        L_Step[i]->setPalette(grey);
    }

    L_Ostrel = new platform::LinkLabel(this);
    L_Ostrel->setObjectName(QStringLiteral("L_Ostrel"));
    L_Ostrel->setFont(normal);
    platform::setLabelText(L_Ostrel, QStringLiteral("www.ostrelcorp.com"));
    connect(L_Ostrel, &platform::LinkLabel::clicked, this, [this] { L_OstrelClick(); });

    LL_Update = new platform::LinkLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setFont(normal);
    LL_Update->move(258, 42);
    LL_Update->hide();
    // The link is read when the label is clicked, so it is the one showUpdateLink stored last.
    connect(LL_Update, &platform::LinkLabel::clicked, this, [this] { LL_UpdateLinkClick(updateLink_); });

    // The partner's logo is drawn only for the model that shows it (applyDeviceLayout).
    I_Quendal = new QLabel(this);
    I_Quendal->setObjectName(QStringLiteral("I_Quendal"));
    I_Quendal->resize(120, 48);

    Shape1 = platform::addShape(this, QStringLiteral("Shape1"), 10, 500, 674, 1, QColor(160, 160, 160), true);

    const QImage icons[] = {artwork::infoIcon(), artwork::optionsIcon(), artwork::closeIcon()};
    int i = 0;
    for (const ButtonText& b : kIconButtons) {
        AppButton* btn = addButton(this, name(b.name), 0, 0, kIconButtonSize, kIconButtonSize);
        btn->setGlyph(icons[i++]);
        // Every button shares one click handler, which chooses the command by the sender's object
        // name.
        btn->onClick = [this](AppButton* sender) { Btn_Click(sender); };
        buttons_.push_back(btn);
    }
    const QImage glyph = artwork::stepGlyph();
    for (const ButtonText& b : kStepButtons) {
        AppButton* btn = addButton(this, name(b.name), 80, 0, kStepButtonWidth, kStepButtonHeight);
        makeStepButton(btn, glyph);
        btn->onClick = [this](AppButton* sender) { Btn_Click(sender); };
        buttons_.push_back(btn);
    }

    Timer_Update = new platform::Timer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    // This only sets the first interval; applyUpdateTimerRule decides whether the timer starts.
    Timer_Update->setInterval(kFirstUpdateCheckMs);
    Timer_Update->onTimer = [this] { Timer_UpdateTimer(); };
}

AppButton* TFVarnetoreFirmWare::button(const QString& n) const
{
    // A linear search; the result is nullptr for a name that is in neither table.
    for (AppButton* b : buttons_)
        if (b->objectName() == n)
            return b;
    return nullptr;
}

void TFVarnetoreFirmWare::FormCreate(const QString& programDir)
{
    workspace::Workspace& w = ws();
    // 1. The UI-text table starts empty.
    w.Lang_Texts.clear();
    // 2. The fixed controls; 3. the layout of the device type.
    applyFixedLayout();
    applyDeviceLayout();
    // 4. The program's folders.
    workspace::setupFolders(programDir);
    // 5. The settings file (a value it lacks takes its default; the last project none).
    workspace::readSettings();
    // 6. The update check runs only when both internet options are on.
    applyUpdateTimerRule();
    // 7. The model's identity.
    workspace::setDeviceIdentity();
    // The title and code labels follow the identity set in step 7.
    setWindowTitle(w.Window_Title);
    platform::setLabelText(L_SW_Code, w.SW_Code);
    platform::setLabelText(L_SW_Desc, w.SW_Desc);
    // 8. The language.
    workspace::Load_Language();
    // 9. The last project, when its folder is still there.
    // Project_Name stays even without its folder, so the next save writes it back.
    w.Project_Dir = existingProjectFolder(w.Projects_Dir, w.Project_Name);
    // Shown after step 8, because its labels are UI texts of the loaded language.
    showActiveConfiguration();
    // 10. The meter lists of the scan belong to the scan's own objects and are created there.
    // 11. The texts.
    Set_Lang();
    // 12. The project file paths.
    workspace::Set_Files();
    // 13. The shared lists start empty.
    w.Row_Clipboard.clear();
    w.MIB_Read_List.clear();
    w.MIB_Write_List.clear();
}

// The labels and shapes keep the places createControls gave them; this shows the fixed part
// and places the buttons every model has.
void TFVarnetoreFirmWare::applyFixedLayout()
{
    // Only these fixed labels and shapes are shown here; the step labels are hidden and left to
    // applyDeviceLayout.
    for (QWidget* wdg : std::initializer_list<QWidget*>{L_SW_Code, L_SW_Desc, L_Begin, Shape2, L_Name_Conf,
                                                        L_Name_Conf_L2})
        wdg->show();
    button(QStringLiteral("Btn_Info"))->move(516, 8);
    button(QStringLiteral("Btn_Opz"))->move(574, 8);
    button(QStringLiteral("Btn_Close"))->move(632, 8);
    for (QLabel* step : L_Step)
        step->hide();
    L_Ostrel->move(565, 392);
    L_Ostrel->hide();
    // Every button is hidden first, so the only visible buttons are the four common ones and those
    // the device layout lists.
    for (AppButton* b : buttons_)
        b->setVisible(false);
    for (const char* n : {"Btn_Info", "Btn_Opz", "Btn_Close"})
        button(name(n))->show();
    button(QStringLiteral("Btn_New"))->move(80, 112);
    button(QStringLiteral("Btn_Open"))->move(258, 112);
    button(QStringLiteral("Btn_Prm_Gen"))->move(80, 156);
    button(QStringLiteral("Btn_CreateBin"))->move(80, 332);
    for (const char* n : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_CreateBin"})
        button(name(n))->show();
    I_Quendal->hide();
}

void TFVarnetoreFirmWare::applyDeviceLayout()
{
    const workspace::StepLayout l = workspace::layoutFor(ws().Converter_Type);
    // Example: a stepCount of 5 shows L_Step[0] to L_Step[4] and hides the other four.
    for (int i = 0; i < 9; ++i)
        L_Step[i]->setVisible(i < l.stepCount);
    for (const workspace::StepButton& sb : l.buttons)
        if (AppButton* b = button(sb.name)) {
            b->move(sb.left, sb.top);
            b->show();
        }
    if (l.showScanButton) {
        AppButton* scan = button(QStringLiteral("Btn_ScanDecode"));
        scan->move(workspace::kScanButtonPos);
        scan->show();
    }
    // The top comes from the layout and overrides the place applyFixedLayout gave the button.
    button(QStringLiteral("Btn_CreateBin"))->move(80, l.createBinTop);
    L_Ostrel->setVisible(l.showOstrel);
    if (l.showOstrel)
        L_Ostrel->move(l.ostrelPos);
    I_Quendal->setVisible(l.showLogo);
    if (l.showLogo) {
        // The logo is loaded the first time it is shown and kept afterwards.
        if (I_Quendal->pixmap().isNull())
            I_Quendal->setPixmap(QPixmap::fromImage(artwork::partnerLogo()));
        I_Quendal->move(l.logoPos);
    }
    Shape1->setGeometry(l.separator);
    setFixedSize(l.clientSize);
    // Runs last, since it orders the buttons by the positions just set.
    orderTabStops();
}

// Tab walks the buttons as the steps read: row by row from the top, left to right in a row.
// The buttons are created in a fixed list whose order says nothing about where each model
// places them (Update Device would otherwise follow Open Configuration).
void TFVarnetoreFirmWare::orderTabStops()
{
    std::vector<AppButton*> shown;
    // isVisibleTo(this) is used instead of isVisible because the window itself is not yet shown
    // during construction, and isVisible would then be false for every button.
    for (AppButton* b : buttons_)
        if (b->isVisibleTo(this))
            shown.push_back(b);
    // Example: buttons at (80,112), (258,112) and (80,156) take tab stops in that order; buttons
    // in the same place keep their creation order.
    std::stable_sort(shown.begin(), shown.end(), [](const AppButton* a, const AppButton* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (std::size_t i = 1; i < shown.size(); ++i)
        QWidget::setTabOrder(shown[i - 1], shown[i]);
}

void TFVarnetoreFirmWare::showActiveConfiguration()
{
    const workspace::Workspace& w = ws();
    // A project counts as open only when its folder exists: FormCreate and Open_Project leave
    // Project_Dir empty otherwise.
    if (!w.Project_Dir.isEmpty()) {
        platform::setLabelText(L_Name_Conf, text(txt::OpenedConfiguration));
        platform::setLabelText(L_Name_Conf_L2, w.Project_Name);
    } else {
        platform::setLabelText(L_Name_Conf, text(txt::NoConfiguration));
        platform::setLabelText(L_Name_Conf_L2, text(txt::UseStep1));
    }
}

void TFVarnetoreFirmWare::Set_Lang()
{
    platform::setLabelText(L_Begin, text(0));
    // Steps 1 to 8 take texts 1 to 8, and the ninth step takes text 22.
    for (int i = 0; i < 8; ++i)
        platform::setLabelText(L_Step[i], text(1 + i));
    platform::setLabelText(L_Step[8], text(22));
    for (const ButtonText& b : kIconButtons)
        button(name(b.name))->setHint(text(b.textIndex));
    for (const ButtonText& b : kStepButtons) {
        AppButton* btn = button(name(b.name));
        // The -1 entries are skipped here and captioned just below.
        if (b.textIndex >= 0)
            btn->setCaption(text(b.textIndex));
    }
    // This caption depends on the converter type; the EDS button's caption is fixed and does not
    // change with the language.
    button(QStringLiteral("Btn_PROFINET_Map"))->setCaption(text(workspace::layoutFor(ws().Converter_Type).profinetMapTextIndex));
    button(QStringLiteral("Btn_CANopen_EDS"))->setCaption(QStringLiteral("EDS File"));
}

void TFVarnetoreFirmWare::registerWindow(WindowId id, platform::Form* window)
{
    // Index 0 and out-of-range ids are ignored. A registered window clears the maker, so window()
    // never makes a second one.
    const int i = windowIndex(id);
    if (i > 0 && i < kWindowCount) {
        windows_[i] = window;
        makers_[i] = nullptr;
    }
}

void TFVarnetoreFirmWare::registerWindow(WindowId id, WindowMaker make)
{
    const int i = windowIndex(id);
    // Registering a maker drops any window held for the id, so the next window() call makes a new
    // one.
    if (i > 0 && i < kWindowCount) {
        windows_[i] = nullptr;
        makers_[i] = std::move(make);
    }
}

platform::Form* TFVarnetoreFirmWare::window(WindowId id) const
{
    const int i = windowIndex(id);
    if (i <= 0 || i >= kWindowCount)
        return nullptr;
    if (!windows_[i] && makers_[i]) {
        // Made once: a window that is gone later is not made again. The maker leaves its place
        // first, so a maker that asks for windows never runs twice.
        const WindowMaker make = std::move(makers_[i]);
        makers_[i] = nullptr;
        // If the maker asks for this same id, it gets nullptr, because the maker slot is already
        // empty.
        platform::Form* made = make();
        if (!windows_[i]) // a maker may have registered its window itself
            windows_[i] = made;
    }
    return windows_[i].data();
}

platform::Form* TFVarnetoreFirmWare::madeWindow(WindowId id) const
{
    const int i = windowIndex(id);
    // Never runs a maker, so a window not yet made gives nullptr.
    return i > 0 && i < kWindowCount ? windows_[i].data() : nullptr;
}

void TFVarnetoreFirmWare::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show that the program itself triggers centres the window; a show sent by the
    // window system is spontaneous and changes nothing.
    if (e->spontaneous() || shownOnce_)
        return;
    shownOnce_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred in the primary screen's available area, then pulled back inside the screen by
        // keepInsideScreen.
        move(area.center() - rect().center());
    }
    // A model's layout taller than a small screen would put the title bar above it.
    platform::keepInsideScreen(this);
    FormShow();
}

void TFVarnetoreFirmWare::FormShow() { Enable_BDT_Table(); }

void TFVarnetoreFirmWare::closeEvent(QCloseEvent* e)
{
    // Settings are saved before the close is accepted.
    FormClose();
    e->accept();
    // Closing the main window ends the program, whatever other window is still around.
    QCoreApplication::quit();
}

void TFVarnetoreFirmWare::FormClose() { workspace::Save_Setting(); }

void TFVarnetoreFirmWare::applyUpdateTimerRule()
{
    // A timer already running keeps its count; one that starts uses its current interval.
    const workspace::Workspace& w = ws();
    // The timer runs only while both internet options are set; clearing either one stops the
    // checks.
    Timer_Update->setEnabled(w.Opt_Enable_Internet && w.Opt_Enable_Update);
}

void TFVarnetoreFirmWare::Timer_UpdateTimer()
{
    // Stopping the timer first makes the next interval count from the end of this check, however
    // long Check_Version takes.
    Timer_Update->setEnabled(false);
    // With no Check_Version service, the result counts as no new version and the link stays
    // hidden.
    if (services_.Check_Version && services_.Check_Version())
        showUpdateLink(text(txt::NewVersion), downloadLink(ws().Converter_Type));
    else
        LL_Update->hide();
    // Two hours after this check ended, whatever the options say meanwhile; only confirming
    // the options with either internet option cleared stops it.
    Timer_Update->setInterval(kUpdateCheckIntervalMs);
    Timer_Update->setEnabled(true);
}

// --- commands -----------------------------------------------------------------------------

void TFVarnetoreFirmWare::Btn_Click(QWidget* sender)
{
    // A click with no sender does nothing.
    if (!sender)
        return;
    // An error that ends a command is shown and the window stays usable.
    try {
        runCommand(sender->objectName());
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
    } catch (const std::exception& e) {
        platform::showError(QString::fromLocal8Bit(e.what()));
    }
}

void TFVarnetoreFirmWare::runCommand(const QString& n)
{
    // Chooses the command by the clicked button's object name; a name that nothing matches does
    // nothing.
    if (n == QLatin1String("Btn_New"))
        return Create_New_Project();
    if (n == QLatin1String("Btn_Open"))
        return Open_Project();
    if (n == QLatin1String("Btn_Close")) {
        close();
        return;
    }
    if (n == QLatin1String("Btn_Info"))
        return showModalWindow(WindowId::FAbout);
    if (n == QLatin1String("Btn_Opz")) {
        // Settings are saved and the timer rule is applied again only when the options are
        // confirmed.
        platform::Form* options = window(WindowId::FSoftOptions);
        if (!options)
            return showUnavailable();
        if (options->showModal() == platform::mrOk) {
            workspace::Save_Setting();
            applyUpdateTimerRule();
        }
        return;
    }
    // Every command below needs an open project; without one, the refusal is shown and no window
    // is made.
    if (ws().Project_Dir.isEmpty()) {
        platform::showError(text(txt::ProjectNotValid));
        return;
    }
    for (const ShowCommand& c : kShowCommands)
        if (n == QLatin1String(c.button))
            return showModalWindow(c.window);
    // The BDT button's state is checked again after the parameters dialog closes.
    if (n == QLatin1String("Btn_Prm_Gen")) {
        if (!window(WindowId::FParGen))
            return showUnavailable();
        showModalWindow(WindowId::FParGen);
        Enable_BDT_Table();
        return;
    }
    if (n == QLatin1String("Btn_MBus")) {
        const int t = ws().Converter_Type;
        // Types 1, 20 and 21 open the M-Bus editor; every other type opens the other M-Bus
        // configuration window.
        return showModalWindow(t == 1 || t == 20 || t == 21 ? WindowId::FMeter_Bus : WindowId::FConf_BAC_MBus_Pelvarta);
    }
    if (n == QLatin1String("Btn_BACnet_Objects_Map"))
        return BACnet_Objects_Map();
    if (n == QLatin1String("Btn_BACnet_EDE_File"))
        return BACnet_EDE_File();
    if (n == QLatin1String("Btn_PROFINET_Map"))
        return PROFINET_Map_130();
    // GSD and MIB take no file from here, so they get only the busy cursor, with no file dialog or
    // overwrite question.
    if (n == QLatin1String("Btn_PROFIBUS_GSD"))
        return services_.Create_GSD_File ? writeBusy(services_.Create_GSD_File) : showUnavailable();
    if (n == QLatin1String("Btn_SNMP_MIB"))
        return services_.Create_MIB_File ? writeBusy(services_.Create_MIB_File) : showUnavailable();
    if (n == QLatin1String("Btn_CANopen_EDS"))
        return Build_EDS_File();
    if (n == QLatin1String("Btn_PROFINET_XML"))
        return PROFINET_XML();
    if (n == QLatin1String("Btn_ScanDecode")) {
        platform::Form* scan = window(WindowId::FScanDecode);
        if (!scan || !services_.setScanFields)
            return showUnavailable();
        const workspace::Workspace& w = ws();
        // The scan is there to save its meters into that file: what stands in its place and
        // is no file is named before the scan starts.
        mbus::refuseWhatIsNoFile(w.Path_M_Bus);
        // An existing file is overwritten only when the user answers Yes.
        if (platform::fileExists(w.Path_M_Bus) &&
            platform::messageBoxes().show(platform::MsgKind::Warning, text(txt::MBusExists)) != platform::MsgAnswer::Yes)
            return;
        // The scan window gets the device code, the file and the form type just before it is
        // shown.
        services_.setScanFields(workspace::Get_XML_Code_Dev(), w.Path_M_Bus, workspace::Get_Form_Type());
        scan->showModal();
        return;
    }
    if (n == QLatin1String("Btn_CreateBin"))
        return Update_Device();
}

void TFVarnetoreFirmWare::showModalWindow(WindowId id)
{
    platform::Form* f = window(id);
    if (!f)
        return showUnavailable();
    f->showModal();
}

void TFVarnetoreFirmWare::Create_New_Project()
{
    platform::Form* dialog = window(WindowId::FNew_Project);
    if (!dialog)
        return showUnavailable();
    if (dialog->showModal() == platform::mrOk)
        showActiveConfiguration();
}

void TFVarnetoreFirmWare::Open_Project()
{
    platform::Form* dialog = window(WindowId::FOpenConf);
    if (!dialog)
        return showUnavailable();
    if (dialog->showModal() != platform::mrOk)
        return;
    workspace::Workspace& w = ws();
    auto* open = qobject_cast<TFOpenConf*>(dialog);
    w.Project_Name = open ? open->Name_Conf : QString();
    w.Project_Dir = existingProjectFolder(w.Projects_Dir, w.Project_Name);
    showActiveConfiguration();
    workspace::Set_Files();
}

// The M-Bus master models leave out a device whose template is no longer in TEMPLATE (a project
// copied to another machine, say): before an image or an export is written without it, the user
// is told which devices and templates, and may stop.
bool TFVarnetoreFirmWare::goOnWithoutMissingTemplates()
{
    const workspace::Workspace& w = ws();
    const int type = w.Converter_Type;
    if (type != 1001 && type != 1002 && type != 1003)
        return true;
    const QStringList missing = mbus::master::devicesWithoutTemplate(w.Path_M_Bus_Custom_QV, w.Template_Dir);
    if (missing.isEmpty())
        return true;
    return platform::messageBoxes().show(platform::MsgKind::Warning, mbus::master::devicesLeftOutQuestion(missing)) ==
           platform::MsgAnswer::Yes;
}

// Objects that a lowered byte count (or DMX channel count) left outside the gateway's byte
// areas are named before an image or an export is made of them, and the user may stop.
bool TFVarnetoreFirmWare::goOnWithObjectsOutsideByteAreas()
{
    const std::optional<QString> question = tables::bacnet::objectsOutsideQuestion(ws().Converter_Type);
    return !question ||
           platform::messageBoxes().show(platform::MsgKind::Warning, *question) == platform::MsgAnswer::Yes;
}

void TFVarnetoreFirmWare::Update_Device()
{
    const workspace::Workspace& w = ws();
    const int type = w.Converter_Type;
    // A No to either question stops the update before anything is built.
    if (!goOnWithoutMissingTemplates() || !goOnWithObjectsOutsideByteAreas())
        return;
    if (hasConfigurationImage(type)) {
        if (!services_.buildImages)
            return platform::showError(QStringLiteral("Error! The configuration image builder is not available in this build."));
        QStringList written;
        {
            const platform::BusyCursor busy;
            // The busy cursor ends with the block, also when buildImages throws; Btn_Click then
            // shows the error.
            written = services_.buildImages();
        }
        // The wizard sends what is in the bin folder: it must be what was just built.
        const QString expected = platform::joinPath(platform::joinPath(w.Project_Dir, QStringLiteral("bin")),
                                                    QStringLiteral("bank1.bin"));
        // An empty list reports the expected bank1.bin as missing; otherwise the first listed file
        // not on disk is reported. Example: with written = {a, b} and only a on disk, b is
        // reported.
        QString missing = written.isEmpty() ? expected : QString();
        for (const QString& f : written)
            if (missing.isEmpty() && !platform::fileExists(f))
                missing = f;
        if (!missing.isEmpty())
            return platform::showError(QStringLiteral("Error! The configuration image was not written:\n") + missing);
    }
    // The BACnet type is read only for types 1 and 20, or when the wizard chosen with type 0 uses
    // one; the wizard is then chosen again with the real value.
    const bool readsType = type == 1 || type == 20 || chooseUpdateWizard(type, 0).setsBACnetType;
    const int bacnetType = readsType ? Get_Type_BACnet() : 0;
    const WizardChoice choice = chooseUpdateWizard(type, bacnetType);
    // The serial wizard gets no BACnet type.
    if (choice.wizard == UpdateWizard::Serial)
        return showModalWindow(WindowId::FBootSer);
    platform::Form* wizard = window(WindowId::FBootTCP);
    if (!wizard)
        return showUnavailable();
    if (choice.setsBACnetType && services_.setBootTcpBACnetType)
        services_.setBootTcpBACnetType(bacnetType);
    wizard->showModal();
}

void TFVarnetoreFirmWare::Enable_BDT_Table()
{
    // A nullopt leaves the BDT button's state as it is for this model.
    if (const std::optional<bool> on = bdtButtonEnabled(ws().Converter_Type))
        button(QStringLiteral("Btn_BACnet_BDT_Access"))->setEnabled(*on);
}

void TFVarnetoreFirmWare::exportCsv(const std::function<void(const QString&)>& writer)
{
    // The steps run in order: the writer must exist, then the two questions, a chosen file and the
    // overwrite question. A cancel at any step writes nothing.
    if (!writer)
        return showUnavailable();
    if (!goOnWithoutMissingTemplates() || !goOnWithObjectsOutsideByteAreas())
        return;
    platform::FileDialogRequest r;
    r.initialFolder = ws().Project_Dir;
    r.filter = QStringLiteral("CSV (MS-DOS) (*.csv)");
    const QString chosen = platform::fileDialogs().saveFile(r);
    if (chosen.isEmpty())
        return;
    // The existence check and the writer both use csvExportFileName's result, not the name as
    // chosen in the dialog.
    const QString file = csvExportFileName(chosen);
    if (platform::fileExists(file) &&
        platform::messageBoxes().show(platform::MsgKind::ConfirmCancel, text(txt::FileExists)) != platform::MsgAnswer::Yes)
        return;
    const platform::BusyCursor busy;
    writer(file);
}

// The three CSV exports share exportCsv's questions and overwrite check.
void TFVarnetoreFirmWare::BACnet_Objects_Map() { exportCsv(services_.Write_BACnet_Objects_Map); }
void TFVarnetoreFirmWare::BACnet_EDE_File() { exportCsv(services_.Write_BACnet_EDE_File); }
void TFVarnetoreFirmWare::PROFINET_Map_130() { exportCsv(services_.Write_PROFINET_Map_File); }

void TFVarnetoreFirmWare::Build_EDS_File()
{
    // The file chosen in the dialog is written as it is, with no template, byte-area or overwrite
    // question here.
    if (!services_.Write_EDS_File)
        return showUnavailable();
    platform::FileDialogRequest r;
    r.initialFolder = ws().Project_Dir;
    r.filter = QStringLiteral("Electronic Data Sheet (*.eds)");
    r.defaultExtension = QStringLiteral("eds");
    const QString chosen = platform::fileDialogs().saveFile(r);
    if (chosen.isEmpty())
        return;
    const platform::BusyCursor busy;
    services_.Write_EDS_File(chosen);
}

void TFVarnetoreFirmWare::PROFINET_XML()
{
    platform::Form* dialog = window(WindowId::FProfinetFileName);
    // The name service is read only after the name dialog closes with OK.
    if (!dialog || !services_.profinetFileName || !services_.Create_PROFINET_XML)
        return showUnavailable();
    if (dialog->showModal() != platform::mrOk)
        return;
    const platform::BusyCursor busy;
    services_.Create_PROFINET_XML(services_.profinetFileName());
}

void TFVarnetoreFirmWare::L_OstrelClick()
{
    openWebPage(makerPageUrl(ws().Converter_Type));
}

void TFVarnetoreFirmWare::showUpdateLink(const QString& caption, const QString& link)
{
    // Stored for LL_Update's click handler, which opens the link stored last.
    updateLink_ = link;
    platform::setLabelText(LL_Update, caption);
    LL_Update->show();
}

void TFVarnetoreFirmWare::LL_UpdateLinkClick(const QString& Link)
{
    openWebPage(Link);
}

void TFVarnetoreFirmWare::Change_Language()
{
    // kLanguageOrder includes this window's own id, which gets Set_Lang directly. Other windows
    // are updated only if they are already made, so a language change makes no new window.
    for (WindowId id : kLanguageOrder) {
        if (id == WindowId::FVarnetoreFirmWare)
            Set_Lang();
        else if (platform::Form* f = madeWindow(id))
            f->Set_Lang();
    }
}

} // namespace app
