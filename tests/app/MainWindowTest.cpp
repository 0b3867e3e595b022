/*
 * Checks how the main window starts and how its commands behave, each against a temporary program
 * folder set up for one device type. Each test builds an AppEnv for a type, writes any settings or
 * project files it needs, and only then builds the window or a Program. The window reads the
 * folder and the global workspace::ws() state while it is being built, so this order matters. The
 * tests then read labels, button sets and positions, timers and files, along with the message
 * boxes, file requests and modal dialogs that AppEnv records. Small helpers turn the window into
 * sets or lists that can be compared.
 */
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include "platform/ui/Timer.h"
#include <gtest/gtest.h>
#include <set>

#include "app/Program.h"
#include "app/Windows.h"
#include "mbus/window/UMeter_Bus.h"
#include "mbus/window/UNewIDNode.h"
#include "platform/fs/Files.h"
#include "support/QtPrinters.h"
#include "app/AppFixture.h"
#include "workspace/DeviceTypes.h"
#include "workspace/LangTexts.h"
#include "workspace/Settings.h"

using namespace app;
using namespace app_test;

namespace {

// The buttons of the main window that a person can see (the window itself not shown).
std::set<QString> visibleButtons(const TFVarnetoreFirmWare& w)
{
    std::set<QString> names;
    // isVisibleTo(&w) asks whether the button would show if the window were shown, so the result
    // is the same before and after show(). Collecting into a set ignores child order, so expected
    // sets list names in any order.
    for (const AppButton* b : w.findChildren<AppButton*>())
        if (b->isVisibleTo(&w))
            names.insert(b->objectName());
    return names;
}

int visibleSteps(const TFVarnetoreFirmWare& w)
{
    int n = 0;
    // Every one of the nine labels L_Step_1 to L_Step_9 must exist, because the findChild result
    // is used directly. The count is how many of them the window shows: for example 5 for type 3
    // and 9 for type 8, as tested below.
    for (int i = 1; i <= 9; ++i)
        if (w.findChild<QLabel*>(QStringLiteral("L_Step_%1").arg(i))->isVisibleTo(&w))
            ++n;
    return n;
}

} // namespace

TEST(MainWindowStart, FirstStartInAnEmptyFolderCreatesTheFoldersAndOpensNoProject)
{
    // Two types are run because only type 1001 is expected to get a TEMPLATE folder. The other
    // three folders, the "none opened" labels and the stopped timer are expected for both.
    for (int type : {3, 1001}) {
        AppEnv env(type);
        TFVarnetoreFirmWare w(env.programDir.path());
        const bool templates = type == 1001;
        EXPECT_TRUE(platform::folderExists(env.programDir.file("MASTER"))) << type;
        EXPECT_TRUE(platform::folderExists(env.programDir.file("PROJECTS"))) << type;
        EXPECT_TRUE(platform::folderExists(env.programDir.file("LANGUAGE"))) << type;
        EXPECT_EQ(platform::folderExists(env.programDir.file("TEMPLATE")), templates) << type;
        EXPECT_EQ(labelText(w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        EXPECT_EQ(labelText(w, "L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
        // An empty Project_Dir is how the workspace marks that no project is open.
        EXPECT_TRUE(workspace::ws().Project_Dir.isEmpty());
        EXPECT_FALSE(w.findChild<platform::Timer*>(QStringLiteral("Timer_Update"))->enabled());
        // An empty folder gives no cause for a message box, so any box shown here would be a
        // start-up error.
        EXPECT_TRUE(env.boxes.shown().empty()) << "start-up shows no message";
        // The text table has its full size even though the empty folder holds no language file.
        EXPECT_EQ(workspace::ws().Lang_Texts.size(), workspace::kLangTextCount);
    }
}

TEST(MainWindowStart, IdentityOfDeviceType3)
{
    AppEnv env(3);
    TFVarnetoreFirmWare w(env.programDir.path());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("OstrelCorp - Varnetor GS30115 - BACnet / Modbus TCP m "));
    EXPECT_EQ(labelText(w, "L_SW_Code"), QStringLiteral("GS30115"));
    EXPECT_EQ(labelText(w, "L_SW_Desc"), QStringLiteral("BACnet / Modbus TCP Master - Converter"));
    // This matches the general rule in the next test: with 5 steps, Update Device sits at y 288,
    // and 288 plus 152 gives the height 440.
    EXPECT_EQ(w.size(), QSize(694, 440));
    EXPECT_EQ(visibleSteps(w), 5);
    EXPECT_EQ(visibleButtons(w),
              (std::set<QString>{"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Prm_Gen",
                                 "Btn_ModTCPM_SetAccess", "Btn_ModTCPM_BACnet_SetAccess", "Btn_BACnet_EDE_File",
                                 "Btn_CreateBin"}));
    EXPECT_EQ(w.button("Btn_Info")->geometry(), QRect(516, 8, 50, 50));
    EXPECT_EQ(w.button("Btn_Close")->geometry(), QRect(632, 8, 50, 50));
    EXPECT_EQ(w.button("Btn_Open")->geometry(), QRect(258, 112, 170, 36));
    EXPECT_EQ(w.button("Btn_ModTCPM_BACnet_SetAccess")->pos(), QPoint(258, 200));
    EXPECT_EQ(w.button("Btn_CreateBin")->pos(), QPoint(80, 288));
    EXPECT_EQ(w.findChild<QLabel*>("L_Ostrel")->pos(), QPoint(565, 304));
    EXPECT_EQ(w.findChild<QLabel*>("L_Name_Conf_L2")->pos(), QPoint(87, 88));
}

TEST(MainWindowStart, EveryDeviceTypeShowsItsStepsAndButtonsWithUpdateDeviceLast)
{
    // For each type, the expected visible steps, extra buttons and button positions come from
    // workspace::layoutFor. The window is then checked against that table, not against numbers
    // written into the test.
    for (int type : workspace::deviceTypes()) {
        AppEnv env(type);
        TFVarnetoreFirmWare w(env.programDir.path());
        const workspace::StepLayout l = workspace::layoutFor(type);
        EXPECT_EQ(visibleSteps(w), l.stepCount) << type;
        // These seven buttons are expected for every type. Each step button of the layout is added
        // to them.
        std::set<QString> expected{"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Prm_Gen",
                                   "Btn_CreateBin"};
        for (const workspace::StepButton& b : l.buttons) {
            expected.insert(b.name);
            EXPECT_EQ(w.button(b.name)->pos(), QPoint(b.left, b.top)) << type << " " << b.name.toStdString();
        }
        // Only some layouts add the scan button. Type 20, for example, does not show it, as tested
        // below.
        if (l.showScanButton)
            expected.insert(QStringLiteral("Btn_ScanDecode"));
        EXPECT_EQ(visibleButtons(w), expected) << type;
        const int y = w.button("Btn_CreateBin")->y();
        // Update Device sits 16 above the top of the last step's label. This ties the button to
        // the step count, not to a fixed row.
        EXPECT_EQ(y, workspace::stepLabelTop(l.stepCount) - 16) << "Update Device is on the last step, " << type;
        // Worked example: type 8 puts Update Device at y 464, so the window is 464 plus 152, that
        // is 616 high. The separator Shape1 then lies at y 515, 51 below the button, and is 674
        // wide.
        EXPECT_EQ(w.size(), QSize(694, y + 152)) << type;
        EXPECT_EQ(w.findChild<QFrame*>("Shape1")->geometry(), QRect(10, y + 51, 674, 1)) << type;
    }
}

// The buttons in the order the Tab key reaches them, from the information button on, once
// around the window.
QStringList tabWalk(TFVarnetoreFirmWare& w)
{
    // The window is shown and made active first, because focus and simulated Tab presses only move
    // within an active window.
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.button("Btn_Info")->setFocus();
    QStringList walk;
    // The loop stops after at most 30 presses, so a focus chain that never returns to the
    // information button cannot loop for ever.
    for (int i = 0; i < 30; ++i) {
        QWidget* f = QApplication::focusWidget();
        // The walk ends when focus is lost or has come back round to the start. The check skips
        // the first pass, where focus is on the start button by design.
        if (!f || (i > 0 && f == w.button("Btn_Info")))
            break;
        walk << f->objectName();
        QTest::keyClick(f, Qt::Key_Tab);
    }
    return walk;
}

TEST(MainWindowStart, TabReachesTheButtonsInTheOrderOfTheSteps)
{
    const struct {
        int type;
        QStringList order;
    } cases[] = {
        {3, {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_ModTCPM_SetAccess",
             "Btn_ModTCPM_BACnet_SetAccess", "Btn_BACnet_EDE_File", "Btn_CreateBin"}},
        {21, {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_ScanDecode", "Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_MBus",
              "Btn_BACnet_EDE_File", "Btn_CreateBin"}},
        {8, {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_SDO_Server_CANopen",
             "Btn_SDO_Client_CANopen", "Btn_PDO_CANopen", "Btn_CAN_BACnet_SetAccess", "Btn_BACnet_BDT_Access",
             "Btn_BACnet_Objects_Map", "Btn_CANopen_EDS", "Btn_CreateBin"}},
        {1003, {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_MBus",
                "Btn_PROFINET_Map", "Btn_CreateBin"}},
    };
    // Types 3, 21, 8 and 1003 cover a short chain, the scan button placed right after Close, the
    // nine-step chain, and a chain with the map button.
    for (const auto& c : cases) {
        AppEnv env(c.type);
        TFVarnetoreFirmWare w(env.programDir.path());
        EXPECT_EQ(tabWalk(w), c.order) << c.type;
    }
}

// Shown centred on the screen; a window taller than the screen's available area (a model's
// layout on a small screen) starts at the area's top, so its title bar stays on the screen.
TEST(MainWindowStart, ShownCentredAndInsideTheScreen)
{
    // The lambda accepts either of two layouts. A window taller than the available area must start
    // at the area's top. Any other window must lie fully inside the area and be centred within a
    // tolerance.
    const auto expectInside = [](const TFVarnetoreFirmWare& w, const std::string& what) {
        const QRect area = w.screen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        if (frame.height() > area.height()) {
            EXPECT_EQ(frame.top(), area.top()) << what;
        } else {
            EXPECT_TRUE(area.contains(frame)) << what;
            // Centred up to the title bar and the frame's edges.
            const int margins = frame.height() - w.height();
            EXPECT_LE(std::abs(frame.center().y() - area.center().y()), margins) << what;
            EXPECT_LE(std::abs(frame.center().x() - area.center().x()), margins) << what;
        }
        // Left and right edges must stay inside the area in both cases.
        EXPECT_GE(frame.left(), area.left()) << what;
        EXPECT_LE(frame.right(), area.right()) << what;
    };
    for (int type : workspace::deviceTypes()) {
        AppEnv env(type);
        TFVarnetoreFirmWare w(env.programDir.path());
        w.show();
        expectInside(w, "device type " + std::to_string(type));
        // Each window is hidden before the next type's window is built.
        w.hide();
    }
    AppEnv env(8);
    TFVarnetoreFirmWare w(env.programDir.path());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A fixed height 60 above the available height forces the tall case. This assumes the window
    // opens on the primary screen, whose area is read here.
    w.setFixedSize(w.width(), area.height() + 60);
    w.show();
    // The top of the frame, title bar included, must be at the area's top, not above it.
    EXPECT_EQ(w.frameGeometry().top(), area.top());
    expectInside(w, "taller than the screen");
    w.hide();
}

TEST(MainWindowStart, CANopenHasNineStepsAndThePartnerModelItsLogo)
{
    {
        AppEnv env(8);
        TFVarnetoreFirmWare w(env.programDir.path());
        EXPECT_EQ(visibleSteps(w), 9);
        EXPECT_EQ(w.button("Btn_CreateBin")->pos(), QPoint(80, 464));
        EXPECT_EQ(w.size(), QSize(694, 616));
        EXPECT_EQ(w.findChild<QLabel*>("L_Ostrel")->pos(), QPoint(565, 480));
        // For type 8 the partner logo is hidden. Its pixmap is also expected to be empty, so the
        // image is loaded only for a model that shows it.
        EXPECT_FALSE(w.findChild<QLabel*>("I_Quendal")->isVisibleTo(&w));
        EXPECT_TRUE(w.findChild<QLabel*>("I_Quendal")->pixmap().isNull()) << "a logo never shown is not drawn";
    }
    {
        AppEnv env(2016);
        TFVarnetoreFirmWare w(env.programDir.path());
        // Type 2016 shows the partner logo in place of L_Ostrel, at a fixed position and with a
        // 120 by 48 pixmap.
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Quendal - Varnetor GX30134")));
        EXPECT_FALSE(w.findChild<QLabel*>("L_Ostrel")->isVisibleTo(&w));
        const QLabel* logo = w.findChild<QLabel*>("I_Quendal");
        EXPECT_TRUE(logo->isVisibleTo(&w));
        EXPECT_EQ(logo->pos(), QPoint(444, 310));
        EXPECT_EQ(logo->pixmap().size(), QSize(120, 48));
    }
    // Types 1 and 21 show the scan button at the same spot, and type 20 hides it. The position is
    // checked only where the button is visible.
    for (int type : {1, 21, 20}) {
        AppEnv env(type);
        TFVarnetoreFirmWare w(env.programDir.path());
        EXPECT_EQ(w.button("Btn_ScanDecode")->isVisibleTo(&w), type != 20) << type;
        if (type != 20) {
            EXPECT_EQ(w.button("Btn_ScanDecode")->pos(), QPoint(516, 70)) << type;
        }
    }
}

TEST(MainWindowStart, ButtonTextsComeFromTheTextTable)
{
    // Both types share one text table, but the map button's caption differs between them. Its
    // other labels, including Step 9 and the EDS button, have the same text whether or not the
    // type shows them.
    for (int type : {1003, 1002}) {
        AppEnv env(type);
        TFVarnetoreFirmWare w(env.programDir.path());
        EXPECT_EQ(w.button("Btn_PROFINET_Map")->caption(),
                  type == 1003 ? QStringLiteral("Modbus Map") : QStringLiteral("PROFINET Map"));
        EXPECT_EQ(labelText(w, "L_Begin"), QStringLiteral("Begin"));
        EXPECT_EQ(labelText(w, "L_Step_9"), QStringLiteral("Step 9"));
        EXPECT_EQ(w.button("Btn_New")->caption(), QStringLiteral("New Configuration"));
        EXPECT_EQ(w.button("Btn_CreateBin")->caption(), QStringLiteral("Update Device"));
        EXPECT_EQ(w.button("Btn_Close")->hint(), QStringLiteral("Close Configurator"));
        EXPECT_EQ(w.button("Btn_CANopen_EDS")->caption(), QStringLiteral("EDS File"));
        // The caption is compared as stored, with the ampersand doubled.
        EXPECT_EQ(w.button("Btn_ScanDecode")->caption(), QStringLiteral("Scan && Decode"));
    }
}

TEST(MainWindowStart, TheChosenLanguageIsLoadedAndAChangeOfLanguageRelabelsEveryWindow)
{
    AppEnv env(3);
    // The default settings are changed to name Deutsch as the language. The matching .lng file
    // holds KEY =text lines ending in CR LF.
    env.programDir.write("Varnetor.xml", settingsXml("", "0", "0").replace("English", "Deutsch").toUtf8());
    env.programDir.write("LANGUAGE/Deutsch.lng", "STR015 =Neue Konfiguration\r\nSTR0 =Anfang\r\n");
    TFVarnetoreFirmWare w(env.programDir.path());
    // The captions come from the Deutsch file at construction, so the chosen language is loaded
    // before the buttons are labelled.
    EXPECT_EQ(w.button("Btn_New")->caption(), QStringLiteral("Neue Konfiguration"));
    EXPECT_EQ(labelText(w, "L_Begin"), QStringLiteral("Anfang"));

    // Each ProbeForm counts its language calls, so registering two of them shows whether
    // Change_Language reaches each registered window exactly once.
    ProbeForm options(QStringLiteral("FSoftOptions")), parGen(QStringLiteral("FParGen"));
    w.registerWindow(WindowId::FSoftOptions, &options);
    w.registerWindow(WindowId::FParGen, &parGen);
    // Order matters here: set the name, reload the table with Load_Language, then relabel with
    // Change_Language. Relabelling alone would reuse the old table.
    workspace::ws().Language_Name = QStringLiteral("English");
    workspace::Load_Language();
    w.Change_Language();
    EXPECT_EQ(w.button("Btn_New")->caption(), QStringLiteral("New Configuration"));
    EXPECT_EQ(options.langCalls, 1);
    EXPECT_EQ(parGen.langCalls, 1);
}

TEST(MainWindowStart, AChosenLanguageFileThatCannotBeReadFallsBackToEnglish)
{
    AppEnv env(3);
    env.programDir.write("Varnetor.xml", settingsXml("", "0", "0").replace("English", "Deutsch").toUtf8());
    QByteArray tooLarge("STR015 =Neue Konfiguration\r\n");
    // The file is its first line plus kMaxLanguageFileBytes spaces, so it is just over the limit
    // and cannot be read.
    tooLarge.append(QByteArray(workspace::kMaxLanguageFileBytes, ' '));
    env.programDir.write("LANGUAGE/Deutsch.lng", tooLarge);
    env.programDir.write("LANGUAGE/English.lng", "STR015 =Fresh Project\r\n");
    TFVarnetoreFirmWare w(env.programDir.path());
    // The English file written here supplies the caption, which shows that the fallback really
    // loads English.lng.
    EXPECT_EQ(w.button("Btn_New")->caption(), QStringLiteral("Fresh Project"));
    EXPECT_EQ(workspace::ws().Language_Name, QStringLiteral("English"));
    w.close();
    // On close, the fallback language is saved, so the next start does not try the unreadable file
    // again.
    EXPECT_TRUE(env.programDir.read("Varnetor.xml").contains("<language>English</language>"));
}

TEST(MainWindowStart, TheUpdateTimerRunsOnlyWithBothInternetOptions)
{
    struct Case {
        const char* internet;
        const char* update;
        bool running;
    } cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}, {"1", " 1", false}};
    for (const Case& c : cases) {
        AppEnv env(3);
        env.programDir.write("Varnetor.xml", settingsXml("", c.internet, c.update).toUtf8());
        TFVarnetoreFirmWare w(env.programDir.path());
        const platform::Timer* t = w.findChild<platform::Timer*>(QStringLiteral("Timer_Update"));
        EXPECT_EQ(t->enabled(), c.running) << c.internet << "/" << c.update;
        // The interval is the same whether or not the timer runs.
        EXPECT_EQ(t->interval(), 60000);
    }
}

TEST(MainWindowStart, TheLastProjectIsReopenedWhenItsFolderExists)
{
    AppEnv env(3);
    // The settings name P1 as the last project, and its folder under PROJECTS is created, so the
    // window reopens it at start.
    env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
    QDir().mkpath(env.programDir.file("PROJECTS/P1"));
    TFVarnetoreFirmWare w(env.programDir.path());
    EXPECT_EQ(labelText(w, "L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(labelText(w, "L_Name_Conf_L2"), QStringLiteral("P1"));
    EXPECT_EQ(workspace::ws().Project_Dir, env.programDir.file("PROJECTS/P1"));
    // Opening the project also derives the ParGen.xml path inside its folder.
    EXPECT_EQ(workspace::ws().Path_ParGen, env.programDir.file("PROJECTS/P1/ParGen.xml"));
}

TEST(MainWindowStart, TheProjectNameIsShownAsItIsEvenWhenItLooksLikeMarkup)
{
    AppEnv env(3);
    const QString name = QStringLiteral("<b>Plant <i>7");
    // The name is escaped for the settings XML, so the file stays well-formed and reads back as
    // the raw name with its angle brackets.
    env.programDir.write("Varnetor.xml", settingsXml(name.toHtmlEscaped(), "0", "0").toUtf8());
    QDir().mkpath(env.programDir.file("PROJECTS/" + name));
    TFVarnetoreFirmWare w(env.programDir.path());
    ASSERT_EQ(workspace::ws().Project_Dir, env.programDir.file("PROJECTS/" + name));
    // Read as markup, the label would show "Plant 7" in bold and be narrower than the name.
    const QLabel* line = w.findChild<QLabel*>("L_Name_Conf_L2");
    EXPECT_EQ(line->text(), name);
    // The label must be at least as wide as the full name drawn as plain text, so none of it is
    // cut off.
    EXPECT_GE(line->width(), QFontMetrics(line->font()).horizontalAdvance(name));
}

TEST(MainWindowStart, AProjectWhoseFolderIsGoneIsNotOpenedButItsNameIsWrittenBack)
{
    AppEnv env(3);
    // The settings name a project whose folder was never created.
    env.programDir.write("Varnetor.xml", settingsXml("Gone", "0", "0").toUtf8());
    TFVarnetoreFirmWare w(env.programDir.path());
    EXPECT_TRUE(workspace::ws().Project_Dir.isEmpty());
    EXPECT_EQ(labelText(w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    // With no project open, the parameter button shows only the invalid-project error.
    w.Btn_Click(w.button("Btn_Prm_Gen"));
    EXPECT_EQ(env.boxes.texts(), QStringList{"Error! Project not Valid"});
    w.close();
    // The unopened name is still saved on close, so the settings keep it.
    EXPECT_TRUE(env.programDir.read("Varnetor.xml").contains("<projectname>Gone</projectname>"));
}

TEST(MainWindowStart, ALastProjectNameThatLeadsOutOfTheProjectsFolderIsNotOpened)
{
    // Each name would point at PROJECTS itself, at a folder outside it, or into a subfolder. All
    // must be refused.
    for (const char* name : {"..", ".", "../outside", "sub/P1"}) {
        SCOPED_TRACE(name);
        AppEnv env(3);
        // Both target folders are created, so a refusal cannot come from a missing folder.
        QDir().mkpath(env.programDir.file("outside"));
        QDir().mkpath(env.programDir.file("PROJECTS/sub/P1"));
        env.programDir.write("Varnetor.xml", settingsXml(name, "0", "0").toUtf8());
        TFVarnetoreFirmWare w(env.programDir.path());
        EXPECT_TRUE(workspace::ws().Project_Dir.isEmpty());
        EXPECT_TRUE(workspace::ws().Path_ParGen.isEmpty());
    }
}

TEST(MainWindowStart, TheProgramCreatesItsWindowsAndRegistersThem)
{
    testing_support::TempDir dir;
    // ScopedWorkspace(3) sets the device type directly. No AppEnv is used, so the folder starts
    // without any settings file.
    workspace::ScopedWorkspace scoped(3);
    Program program(dir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    EXPECT_EQ(w.window(WindowId::FNew_Project)->objectName(), QStringLiteral("FNew_Project"));
    EXPECT_EQ(w.window(WindowId::FOpenConf)->objectName(), QStringLiteral("FOpenConf"));
    EXPECT_EQ(w.window(WindowId::FAbout)->objectName(), QStringLiteral("FAbout"));
    // These windows are only checked to exist, not by name.
    for (WindowId id : {WindowId::FBootTCP, WindowId::FParGen, WindowId::FBootSer})
        EXPECT_NE(w.window(id), nullptr) << static_cast<int>(id);
    // Later windows see the software code that the main window's creation set.
    EXPECT_EQ(labelText(*w.window(WindowId::FNew_Project), "L_SW_Code"), QStringLiteral("GS30115"));
}

namespace {

// The registered windows made so far, by number.
std::vector<int> madeWindows(const TFVarnetoreFirmWare& w)
{
    std::vector<int> made;
    // madeWindow only looks and, unlike window(), never creates one. Listing therefore does not
    // change which windows are made.
    for (int id = 2; id <= kWindowCount; ++id)
        if (w.madeWindow(static_cast<WindowId>(id)))
            made.push_back(id);
    return made;
}

} // namespace

TEST(MainWindowStart, AWindowIsMadeWhenFirstAskedForAndOnlyOnce)
{
    AppEnv env(3);
    Program program(env.programDir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    // Building the Program makes none of the registered windows, and the main window has no Form
    // children yet.
    EXPECT_EQ(madeWindows(w), std::vector<int>{});
    EXPECT_TRUE(w.findChildren<platform::Form*>().isEmpty());

    // A window that works with another makes that one too, and no other.
    platform::Form* objects = w.window(WindowId::FBACnetSetAccess);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->objectName(), QStringLiteral("FBACnetSetAccess"));
    // Asking for FBACnetSetAccess also makes FBACnet_Eng_Unit, and nothing else. The ids come back
    // in ascending order.
    EXPECT_EQ(madeWindows(w), (std::vector<int>{int(WindowId::FBACnet_Eng_Unit), int(WindowId::FBACnetSetAccess)}));
    // A second request returns the same object, so each window is made once.
    EXPECT_EQ(w.window(WindowId::FBACnetSetAccess), objects);
    EXPECT_EQ(w.findChildren<platform::Form*>().size(), 2);

    // Asked for in either order, the M-Bus editor and its node dialog are made together.
    platform::Form* node = w.window(WindowId::FNewIDNode);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->objectName(), QStringLiteral("FNewIDNode"));
    // The node dialog is made together with the M-Bus editor, and the editor's FNewIDNode member
    // points at that same dialog. That gives four Forms in all.
    EXPECT_EQ(static_cast<platform::Form*>(static_cast<mbus::TFMeter_Bus*>(w.madeWindow(WindowId::FMeter_Bus))->FNewIDNode), node);
    EXPECT_EQ(w.findChildren<platform::Form*>().size(), 4);

    // A command makes the window it shows.
    w.Btn_Click(w.button(QStringLiteral("Btn_Info")));
    EXPECT_EQ(env.modal.shown, QStringList{QStringLiteral("FAbout")});
    EXPECT_NE(w.madeWindow(WindowId::FAbout), nullptr);

    // A window that is gone is not made again.
    delete w.window(WindowId::FAbout);
    EXPECT_EQ(w.window(WindowId::FAbout), nullptr);
}

TEST(MainWindowStart, AChangeOfLanguageMakesNoWindowAndOneMadeLaterHasTheNewTexts)
{
    AppEnv env(3);
    Program program(env.programDir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    // Only FOpenConf is made before the language change.
    platform::Form* open = w.window(WindowId::FOpenConf);
    // Entries 33 and 25 are expected to be the titles of FOpenConf and FNew_Project.
    workspace::ws().Lang_Texts[33] = QStringLiteral("Konfiguration oeffnen");
    workspace::ws().Lang_Texts[25] = QStringLiteral("Neue Konfiguration");
    w.Change_Language();
    // Change_Language relabels FOpenConf but makes no other window.
    EXPECT_EQ(madeWindows(w), std::vector<int>{int(WindowId::FOpenConf)});
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Konfiguration oeffnen"));
    // A window made after the change reads the current table, so it gets the new title without
    // being relabelled.
    EXPECT_EQ(w.window(WindowId::FNew_Project)->windowTitle(), QStringLiteral("Neue Konfiguration"));
}

TEST(MainWindowStart, UpdateDeviceRunsTheImageBuilderAndTheEthernetWizardOfTheProgram)
{
    AppEnv env(3);
    QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
    env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
    Program program(env.programDir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    // The recorded modal dialogs return Cancel, so the wizard opens and closes without doing
    // anything more.
    env.modal.defaultResult = platform::mrCancel;
    w.Btn_Click(w.button("Btn_CreateBin"));
    // With a valid, empty project the image is written to bin/bank1.bin and the FBootTCP wizard
    // follows without any message.
    EXPECT_TRUE(env.boxes.shown().empty()) << env.boxes.texts().join("|").toStdString();
    EXPECT_TRUE(env.programDir.exists("PROJECTS/P1/bin/bank1.bin"));
    EXPECT_EQ(env.modal.shown, QStringList{"FBootTCP"});

    // A project file that is not well-formed ends the road before the wizard.
    env.programDir.write("PROJECTS/P1/ModbusTCPM_SetAccess.xml", "<ModbusTCPM_SetAccess><Row>");
    env.modal.shown.clear();
    w.Btn_Click(w.button("Btn_CreateBin"));
    EXPECT_EQ(env.boxes.shown().size(), 1u);
    EXPECT_TRUE(env.modal.shown.isEmpty());

    // A read-only bank file: the error names it, the old image stays, no wizard opens.
    QFile::remove(env.programDir.file("PROJECTS/P1/ModbusTCPM_SetAccess.xml"));
    const QString bank = env.programDir.file("PROJECTS/P1/bin/bank1.bin");
    env.programDir.write("PROJECTS/P1/bin/bank1.bin", "old image");
    // With only read permissions, the bank file cannot be written.
    QFile::setPermissions(bank, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    env.boxes.clear();
    w.Btn_Click(w.button("Btn_CreateBin"));
    ASSERT_EQ(env.boxes.shown().size(), 1u);
    EXPECT_TRUE(env.boxes.shown()[0].text.contains(QStringLiteral("bank1.bin")));
    // The old content stays, so a failed build leaves the previous image as it was.
    EXPECT_EQ(env.programDir.read("PROJECTS/P1/bin/bank1.bin"), QByteArray("old image"));
    EXPECT_TRUE(env.modal.shown.isEmpty());

    // No bin folder at all: the same, and nothing is created in its place.
    QFile::setPermissions(bank, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(env.programDir.file("PROJECTS/P1/bin")).removeRecursively();
    env.boxes.clear();
    w.Btn_Click(w.button("Btn_CreateBin"));
    ASSERT_EQ(env.boxes.shown().size(), 1u);
    // The build does not create the missing folder or the file.
    EXPECT_FALSE(env.programDir.exists("PROJECTS/P1/bin/bank1.bin"));
    EXPECT_TRUE(env.modal.shown.isEmpty());
}

TEST(MainWindowStart, UpdateDeviceBuildsTheFieldbusKnxDmxAndSnmpImagesBeforeTheEthernetWizard)
{
    const struct {
        int type;
        int size;
    } cases[] = {{6, 102400},  {7, 102520},  {8, 127096}, {9, 102520}, {11, 102400}, {12, 102400},
                 {16, 79872}, {2016, 79872}, {17, 94208}, {18, 70144}, {19, 133120}};
    for (const auto& c : cases) {
        AppEnv env(c.type);
        QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
        env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
        Program program(env.programDir.path());
        TFVarnetoreFirmWare& w = program.mainWindow();
        env.modal.defaultResult = platform::mrCancel;
        w.Btn_Click(w.button("Btn_CreateBin"));
        EXPECT_TRUE(env.boxes.shown().empty()) << c.type << ": " << env.boxes.texts().join("|").toStdString();
        EXPECT_EQ(env.programDir.read("PROJECTS/P1/bin/bank1.bin").size(), c.size) << c.type;
        EXPECT_EQ(env.modal.shown, QStringList{"FBootTCP"}) << c.type;
    }

    // A KNX table with more enabled rows than the image holds: the message names the file and the
    // limit, the image of the last build stays, and no wizard opens.
    AppEnv env(16);
    QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
    env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
    env.programDir.write("PROJECTS/P1/bin/bank1.bin", "last image");
    QByteArray rows;
    // With 513 enabled write rows, the table is one over the limit of 512 that the message is
    // expected to name.
    for (int i = 0; i < 513; ++i)
        rows += "<row Enable=\"Y\" Source_Address=\"1.1.1\" Destination_Address=\"1/1/1\" APCI=\"Write\" "
                "Priority=\"Normal\" Format=\"None\" Extended=\"N\" ReTest=\"N\" On_Command=\"N\" On_Change=\"Y\" "
                "On_Timer=\"N\" Poll_Time=\"\" Position=\"0\" Bit_Mode=\"No\" Length=\"1\" Mnemonic=\"\"/>";
    env.programDir.write("PROJECTS/P1/KNX_SetAccess.xml",
                         "<BACnet_to_KNX><KNX_in_Read/><KNX_in_Write>" + rows + "</KNX_in_Write></BACnet_to_KNX>");
    Program program(env.programDir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    w.Btn_Click(w.button("Btn_CreateBin"));
    ASSERT_EQ(env.boxes.shown().size(), 1u);
    EXPECT_TRUE(env.boxes.shown()[0].text.contains(QStringLiteral("KNX_SetAccess.xml")));
    EXPECT_TRUE(env.boxes.shown()[0].text.contains(QStringLiteral("512")));
    EXPECT_EQ(env.programDir.read("PROJECTS/P1/bin/bank1.bin"), QByteArray("last image"));
    EXPECT_TRUE(env.modal.shown.isEmpty());
}

// The map button of an M-Bus master model: the save dialog, ".csv" added, question 21 before an
// existing file is replaced, and the map of the project's devices written.
TEST(MainWindowStart, TheProfinetMapButtonWritesTheRegisterMapOfTheProject)
{
    AppEnv env(1002);
    QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
    env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
    env.programDir.write("TEMPLATE/Meter.xml",
                         "<Template><List_Variables>"
                         "<Var><FrameNumber>0</FrameNumber></Var><Var><FrameNumber>0</FrameNumber></Var>"
                         "<Var><FrameNumber>1</FrameNumber><ObjectType>2</ObjectType><Options>3</Options>"
                         "<ON_Split1>T</ON_Split1><Description>Flow</Description></Var>"
                         "</List_Variables><Device_Type><Type>0</Type></Device_Type></Template>");
    env.programDir.write("PROJECTS/P1/M_Bus_Custom_QV.xml",
                         "<Configuration_MBus_BACnet><List_Devices><Device><Template>Meter.xml</Template>"
                         "<ID_Type>0</ID_Type><ID_MBus>5</ID_MBus><Node_State>1</Node_State>"
                         "<Identification_Number>0</Identification_Number><MSB>1</MSB><SST>2</SST>"
                         "<Third_Field>3</Third_Field></Device></List_Devices></Configuration_MBus_BACnet>");
    Program program(env.programDir.path());
    TFVarnetoreFirmWare& w = program.mainWindow();
    // The expected CSV has a header and two rows, both for primary address 5. Registers 0 to 3
    // carry the node state, and 4 to 7 carry the template's Flow variable.
    const QByteArray map = "Registers; ID Type; ID; Description;ReadWrite;\r\n"
                           "0-3;Primary;5;Node State;Read Only;\r\n"
                           "4-7;Primary;5;T0102003, Flow;Read/Write*;\r\n";

    // The chosen name has no extension, and ".csv" is added before writing.
    env.files.choose(env.programDir.file("PROJECTS/P1/map"));
    w.Btn_Click(w.button("Btn_PROFINET_Map"));
    EXPECT_TRUE(env.boxes.shown().empty()) << env.boxes.texts().join("|").toStdString();
    EXPECT_EQ(env.programDir.read("PROJECTS/P1/map.csv"), map);
    ASSERT_EQ(env.files.requests().size(), 1u);
    // The save dialog is asked for once and starts in the project's folder.
    EXPECT_EQ(env.files.requests()[0].initialFolder, env.programDir.file("PROJECTS/P1"));

    env.programDir.write("PROJECTS/P1/map.csv", "old");
    env.files.choose(env.programDir.file("PROJECTS/P1/map.csv"));
    // Answering No to the overwrite question keeps the existing file.
    env.boxes.answer(platform::MsgAnswer::No);
    w.Btn_Click(w.button("Btn_PROFINET_Map"));
    EXPECT_EQ(env.programDir.read("PROJECTS/P1/map.csv"), QByteArray("old"));
    env.files.choose(env.programDir.file("PROJECTS/P1/map.csv"));
    env.boxes.answer(platform::MsgAnswer::Yes);
    w.Btn_Click(w.button("Btn_PROFINET_Map"));
    EXPECT_EQ(env.programDir.read("PROJECTS/P1/map.csv"), map);
    // The overwrite question appears once for each of the two runs that found an existing file.
    EXPECT_EQ(env.boxes.texts(), QStringList(2, "The File already exists! Do you want to overwrite the file?"));
}
