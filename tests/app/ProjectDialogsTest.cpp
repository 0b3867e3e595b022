/*
 * Tests the new-project and open-configuration dialogs by driving them the way a user would,
 * through the main window's Btn_New and Btn_Open buttons or through showModal directly.
 * WithDialogs builds the main window over the program folder of an AppEnv and registers both
 * dialogs with it. Scripted modal actions, keyed by form name, type text, pick rows and set
 * results in place of a user. Each test then checks the folders under PROJECTS, the message boxes
 * shown, the workspace fields read through workspace::ws() and the main window's labels.
 */
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/NewProject.h"
#include "app/OpenConf.h"
#include "app/Projects.h"
#include "app/Windows.h"
#include "platform/fs/Files.h"
#include "support/QtPrinters.h"

using namespace app;
using namespace app_test;

namespace {

struct WithDialogs {
    // The device type is handed to AppEnv unchanged; most tests use the default 3, and the
    // template test passes 1001.
    explicit WithDialogs(int type = 3) : env(type)
    {
        w = std::make_unique<TFVarnetoreFirmWare>(env.programDir.path());
        newProject = new TFNew_Project(w.get());
        openConf = new TFOpenConf(w.get());
        // Registering the two dialogs is what lets Btn_Click on Btn_New and Btn_Open reach these
        // exact instances, so the tests can inspect their widgets afterwards.
        w->registerWindow(WindowId::FNew_Project, newProject);
        w->registerWindow(WindowId::FOpenConf, openConf);
    }
    // Types `name` into the new-project dialog and presses Enter.
    void typeName(const QString& name)
    {
        // The action runs when the dialog is shown modally; name is captured by value, so the
        // lambda stays valid after the caller's string is gone.
        env.modal.actions["FNew_Project"] = [this, name](platform::Form&) {
            newProject->E_New_Proj->setText(name);
            QTest::keyClick(newProject->E_New_Proj, Qt::Key_Return);
            // A refused name leaves the dialog open with mrNone; cancelling here ends the modal
            // run, so the caller gets a result back.
            if (newProject->modalResult() == platform::mrNone)
                newProject->setModalResult(platform::mrCancel); // the user gives up
        };
    }
    // Only folders are listed, so the loose file.txt of the refusal test is left out; the sort
    // keeps comparisons independent of the file system's order.
    QStringList projectFolders() const
    {
        QStringList l = QDir(env.programDir.file("PROJECTS")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    }
    AppEnv env;
    std::unique_ptr<TFVarnetoreFirmWare> w;
    TFNew_Project* newProject;
    TFOpenConf* openConf;
};

} // namespace

TEST(NewProject, CreatesTheFolderWithItsBinFolderAndOpensIt)
{
    // A new WithDialogs with no projects yet; the dialog is answered with "Plant 7".
    WithDialogs d;
    d.typeName(QStringLiteral("Plant 7"));
    d.w->Btn_Click(d.w->button("Btn_New"));
    // A valid name shows no message box at all.
    EXPECT_TRUE(d.env.boxes.shown().empty());
    EXPECT_TRUE(platform::folderExists(d.env.programDir.file("PROJECTS/Plant 7/bin")));
    const workspace::Workspace& w = workspace::ws();
    EXPECT_EQ(w.Project_Name, QStringLiteral("Plant 7"));
    EXPECT_EQ(w.Project_Dir, d.env.programDir.file("PROJECTS/Plant 7"));
    // The project's file paths are derived from the new folder, for example PROJECTS/Plant
    // 7/ModbusTCPM_SetAccess.xml.
    EXPECT_EQ(w.Path_ModbusTCPM_SetAccess, d.env.programDir.file("PROJECTS/Plant 7/ModbusTCPM_SetAccess.xml"));
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf_L2"), QStringLiteral("Plant 7"));
    EXPECT_EQ(d.newProject->windowTitle(), QStringLiteral("New Configuration"));
}

TEST(NewProject, RefusesEmptyExistingAndEscapingNames)
{
    // Each case pairs a typed name with the single error text expected for it.
    struct Case {
        QString name;
        const char* text;
    } cases[] = {
        {"", "Error! Name Project is not valid"},
        {"Old", "Error! Name project is not valid because directory already exists"},
        {"OLD", "Error! Name project is not valid because directory already exists"},
        {"..", "Error! Name project is not valid"},
        {".", "Error! Name project is not valid"},
        {"../Outside", "Error! Name project is not valid"},
        {"a/b", "Error! Name project is not valid"},
        {"a\\b", "Error! Name project is not valid"},
        {"/tmp/abs", "Error! Name project is not valid"},
        {"tab\there", "Error! Name project is not valid"},
        {"trailing ", "Error! Name project is not valid"},
        {"trailing.", "Error! Name project is not valid"},
        {"   ", "Error! Name project is not valid"},
        {"file.txt", "Error! Name project is not valid"},
    };
    // A new WithDialogs per case, so a folder or box left by one case cannot affect the next.
    for (const Case& c : cases) {
        WithDialogs d;
        // "Old" exists as a folder; "OLD" must clash with it too, so the existence check ignores
        // case.
        QDir().mkpath(d.env.programDir.file("PROJECTS/Old"));
        // A plain file in PROJECTS, so that a name like "file.txt" meets an existing file rather
        // than a folder.
        d.env.programDir.write("PROJECTS/file.txt", "not a project");
        const QStringList before = d.projectFolders();
        // A snapshot of the whole program folder, to show that names such as "../Outside" create
        // nothing beside PROJECTS either.
        const QStringList programFolder = QDir(d.env.programDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        d.typeName(c.name);
        d.w->Btn_Click(d.w->button("Btn_New"));
        // Exactly one box with exactly this text; the empty name uses a differently capitalised
        // message from the other cases.
        EXPECT_EQ(d.env.boxes.texts(), QStringList{QLatin1String(c.text)}) << c.name.toStdString();
        EXPECT_EQ(d.projectFolders(), before) << c.name.toStdString();
        EXPECT_EQ(QDir(d.env.programDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), programFolder);
        // A refused name opens no project, and the label keeps its "none opened" text.
        EXPECT_TRUE(workspace::ws().Project_Dir.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(labelText(*d.w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    }
}

TEST(NewProject, TemplateModeChecksTheFileName)
{
    // In template mode the dialog names a file in TEMPLATE instead of creating a project folder.
    struct Case {
        QString typed;
        QString file; // empty: refused
        const char* text;
    } cases[] = {
        {"  Meter A ", "Meter A.xml", nullptr},
        {"meter.XmL", "meter.XmL", nullptr},
        {"meter.txt", "", "Error! File Extension not Valie (It must be .xml)"},
        {"Existing", "", "Error! Template already exists, change name"},
        {"   ", "", "Error! Template Name is not valid"},
        {"../up.xml", "", "Error! Template Name is not valid"},
    };
    for (const Case& c : cases) {
        WithDialogs d(1001);
        d.env.programDir.write("TEMPLATE/Existing.xml", "<t/>");
        // Type_Form 1 selects template mode; Template_Name is cleared so a value left from a
        // previous run cannot pass for a result.
        d.newProject->Type_Form = 1;
        d.newProject->Template_Name.clear();
        // "  Meter A " is trimmed and gets ".xml" appended, giving "Meter A.xml"; "meter.XmL"
        // already has the extension in another case and is kept as typed.
        d.typeName(c.typed);
        const int result = d.newProject->showModal();
        // Mode 0 is restored after the run, so the dialog is back in project mode.
        d.newProject->Type_Form = 0;
        if (c.text) {
            EXPECT_EQ(result, platform::mrCancel) << c.typed.toStdString();
            EXPECT_EQ(d.env.boxes.texts(), QStringList{QLatin1String(c.text)}) << c.typed.toStdString();
        } else {
            EXPECT_EQ(result, platform::mrOk) << c.typed.toStdString();
            EXPECT_EQ(d.newProject->Template_Name, d.env.programDir.file("TEMPLATE/" + c.file));
            EXPECT_TRUE(d.env.boxes.shown().empty());
        }
        // Template mode, accepted or refused, makes no folder under PROJECTS.
        EXPECT_EQ(d.projectFolders(), QStringList{}) << "template mode creates no project";
    }
    WithDialogs d(1001);
    d.newProject->Type_Form = 1;
    d.typeName("x");
    d.newProject->showModal();
    // Template mode also switches the window caption to workspace text 1600.
    EXPECT_EQ(d.newProject->windowTitle(), workspace::text(1600)) << "the captions follow the mode";
}

TEST(OpenConf, ListsTheProjectsAndSelectsTheOpenOneIgnoringCase)
{
    WithDialogs d;
    for (const char* n : {"Alpha", "Beta", "Gamma"})
        QDir().mkpath(d.env.programDir.file(QStringLiteral("PROJECTS/") + n));
    // A loose file in PROJECTS must not appear in the list.
    d.env.programDir.write("PROJECTS/loose.txt", "");
    // The open project is spelled BETA while the folder is Beta, so the selection must match
    // ignoring case.
    workspace::ws().Project_Dir = d.env.programDir.file("PROJECTS/BETA");
    // The dialog closes by cancelling, so only the list and the selection it made while showing
    // are checked.
    d.env.modal.defaultResult = platform::mrCancel;
    d.openConf->showModal();
    QStringList names = d.openConf->names();
    // The dialog's order is not assumed; the names are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Alpha", "Beta", "Gamma"}));
    ASSERT_GE(d.openConf->ListBox1->currentRow(), 0);
    EXPECT_EQ(d.openConf->ListBox1->currentItem()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(d.openConf->Name_Conf, QStringLiteral("Beta"));

    // A project that is not listed: the first line.
    workspace::ws().Project_Dir.clear();
    // With no project open, the first row is selected and Name_Conf follows it.
    d.openConf->showModal();
    EXPECT_EQ(d.openConf->ListBox1->currentRow(), 0);
    EXPECT_EQ(d.openConf->Name_Conf, d.openConf->names().first());
}

TEST(OpenConf, FoldersDifferingOnlyInCaseEachSelectThemselves)
{
    WithDialogs d;
    // Four folders whose names differ only in case: the exact spelling must win over a
    // case-insensitive match found earlier in the list.
    const QStringList folders{"plant", "Plant", "PLANT", "pLANT"};
    for (const QString& n : folders)
        QDir().mkpath(d.env.programDir.file(QStringLiteral("PROJECTS/") + n));
    // OK reopens whichever row is selected, so a wrong selection would change Project_Dir and the
    // label.
    d.env.modal.defaultResult = platform::mrOk;
    // Whatever order the file system lists them in, the open project stays the one chosen.
    for (const QString& n : folders) {
        workspace::ws().Project_Dir = d.env.programDir.file(QStringLiteral("PROJECTS/") + n);
        d.w->Btn_Click(d.w->button("Btn_Open"));
        ASSERT_GE(d.openConf->ListBox1->currentRow(), 0) << n.toStdString();
        EXPECT_EQ(d.openConf->ListBox1->currentItem()->text(), n);
        EXPECT_EQ(workspace::ws().Project_Dir, d.env.programDir.file(QStringLiteral("PROJECTS/") + n));
        EXPECT_EQ(labelText(*d.w, "L_Name_Conf_L2"), n);
    }
}

TEST(OpenConf, OpeningAProjectSetsTheWorkspaceAndTheBox)
{
    WithDialogs d;
    for (const char* n : {"Alpha", "Beta"})
        QDir().mkpath(d.env.programDir.file(QStringLiteral("PROJECTS/") + n));
    d.env.modal.actions["FOpenConf"] = [&](platform::Form& f) {
        // Beta is found by its index in the dialog's list rather than by a fixed row, since the
        // listing order is not assumed.
        const int beta = d.openConf->names().indexOf("Beta");
        d.openConf->ListBox1->setCurrentRow(beta);
        f.setModalResult(platform::mrOk);
    };
    d.w->Btn_Click(d.w->button("Btn_Open"));
    EXPECT_EQ(workspace::ws().Project_Dir, d.env.programDir.file("PROJECTS/Beta"));
    // Opening sets the derived paths too: ParGen.xml inside the chosen folder.
    EXPECT_EQ(workspace::ws().Path_ParGen, d.env.programDir.file("PROJECTS/Beta/ParGen.xml"));
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf_L2"), QStringLiteral("Beta"));

    // Cancel changes nothing.
    d.env.modal.actions["FOpenConf"] = [](platform::Form& f) { f.setModalResult(platform::mrCancel); };
    d.w->Btn_Click(d.w->button("Btn_Open"));
    EXPECT_EQ(workspace::ws().Project_Dir, d.env.programDir.file("PROJECTS/Beta"));
}

TEST(OpenConf, EnterInTheListDoesWhatOkDoes)
{
    WithDialogs d;
    for (const char* n : {"Alpha", "Beta"})
        QDir().mkpath(d.env.programDir.file(QStringLiteral("PROJECTS/") + n));
    d.env.modal.actions["FOpenConf"] = [&](platform::Form& f) {
        // The EXPECT inside the action runs while the dialog is still open, right after Enter in
        // the list.
        d.openConf->ListBox1->setCurrentRow(d.openConf->names().indexOf("Beta"));
        QTest::keyClick(d.openConf->ListBox1, Qt::Key_Return);
        EXPECT_EQ(f.modalResult(), platform::mrOk);
    };
    d.w->Btn_Click(d.w->button("Btn_Open"));
    EXPECT_EQ(workspace::ws().Project_Dir, d.env.programDir.file("PROJECTS/Beta"));
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf_L2"), QStringLiteral("Beta"));
}

TEST(OpenConf, OkOnAnEmptyListLeavesNoProjectOpen)
{
    WithDialogs d;
    // PROJECTS is empty, so OK is pressed with no row selected (row -1).
    d.env.modal.defaultResult = platform::mrOk;
    d.w->Btn_Click(d.w->button("Btn_Open"));
    EXPECT_EQ(d.openConf->ListBox1->count(), 0);
    EXPECT_EQ(d.openConf->ListBox1->currentRow(), -1);
    EXPECT_TRUE(workspace::ws().Project_Dir.isEmpty());
    EXPECT_TRUE(workspace::ws().Path_ParGen.isEmpty());
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    // Both labels keep their texts for the state with no project open.
    EXPECT_EQ(labelText(*d.w, "L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
}

TEST(Projects, NameLookUpAndOpenProjectName)
{
    const QStringList names{"alpha", "Beta", "BETA"};
    // Search_Open_Conf returns the index of the name equal ignoring case, preferring an exact
    // spelling, and -1 when nothing matches, including for an empty list.
    EXPECT_EQ(Search_Open_Conf(names, "ALPHA"), 0);
    EXPECT_EQ(Search_Open_Conf(names, "beta"), 1);
    EXPECT_EQ(Search_Open_Conf(names, "BETA"), 2); // the exact spelling wins over an earlier one
    EXPECT_EQ(Search_Open_Conf(names, "bEtA"), 1);
    EXPECT_EQ(Search_Open_Conf(names, "gamma"), -1);
    EXPECT_EQ(Search_Open_Conf({}, ""), -1);
    // openProjectName gives the folder name of a project under the projects folder; an empty path
    // or a path outside it gives an empty string.
    EXPECT_EQ(openProjectName("/x/PROJECTS/P1", "/x/PROJECTS"), QStringLiteral("P1"));
    EXPECT_EQ(openProjectName("", "/x/PROJECTS"), QString());
    EXPECT_EQ(openProjectName("/y/P1", "/x/PROJECTS"), QString());
}
