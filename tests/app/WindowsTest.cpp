// What every window the program builds has in common, checked for every device type on the
// windows of the program start: the title bar's buttons, the buttons' look, and labels that
// no other control covers.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <gtest/gtest.h>

#include "app/AppFixture.h"
#include "app/Program.h"
#include "app/Windows.h"
#include "controls/button/FormButton.h"
#include "platform/fs/Files.h"
#include "workspace/DeviceTypes.h"

using namespace app;
using namespace app_test;

namespace {

// The program's windows: the main window and every registered one.
std::vector<QWidget*> windowsOf(TFVarnetoreFirmWare& main)
{
    std::vector<QWidget*> l{&main};
    for (int id = 2; id <= kWindowCount; ++id)
        if (platform::Form* f = main.window(static_cast<WindowId>(id)))
            l.push_back(f);
    return l;
}

// A control a label's text can be covered by (containers, panels and drawn shapes are not).
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const controls::TFxButton*>(w);
}

bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

QRect inWindow(const QWidget* w, const QRect& r) { return QRect(w->mapTo(w->window(), r.topLeft()), r.size()); }

// The rectangle the ink of the label's text takes, in window coordinates: a line box placed
// by the label's alignment, narrowed to the glyphs.
QRect textRect(const QLabel* l)
{
    const QFontMetrics fm(l->font());
    if (l->wordWrap())
        return inWindow(l, fm.boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap, l->text()));
    const QRect line = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                           QSize(fm.horizontalAdvance(l->text()), fm.height()), l->contentsRect());
    return inWindow(l, fm.tightBoundingRect(l->text()).translated(line.x(), line.y() + fm.ascent()));
}

// The part of a control that can be seen: its rectangle cut by every container up to the
// window.
QRect visibleRect(const QWidget* w)
{
    QRect r = inWindow(w, w->rect());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= inWindow(p, p->rect());
    return r;
}

QString describe(const QWidget* w, const QRect& r)
{
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Every label of the window whose text another shown control covers: "label / control".
QStringList coveredLabels(const QWidget* window)
{
    QStringList found;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        if (l->window() != window || !shown(l) || l->text().trimmed().isEmpty() || !l->pixmap().isNull())
            continue;
        const QRect text = textRect(l) & visibleRect(l);
        for (const QWidget* other : all) {
            if (other == l || other->window() != window || !shown(other) || !isControl(other) ||
                other->isAncestorOf(l) || l->isAncestorOf(other))
                continue;
            // A label is see-through: only its own text can cover another label's text.
            const auto* otherLabel = qobject_cast<const QLabel*>(other);
            const QRect covering = otherLabel && otherLabel->pixmap().isNull() ? textRect(otherLabel) & visibleRect(other)
                                                                               : visibleRect(other);
            if (covering.intersects(text))
                found << describe(l, text) + QStringLiteral(" / ") + describe(other, covering);
        }
    }
    return found;
}

// Shows the window as its command does, with FormShow, and hands it to `check`.
void showAndCheck(QWidget* w, const std::function<void(QWidget*)>& check)
{
    if (auto* f = qobject_cast<platform::Form*>(w)) {
        platform::ModalDriver previous = platform::setModalDriver([&](platform::Form& form) {
            form.show();
            check(&form);
            form.setModalResult(platform::mrCancel);
        });
        f->showModal();
        platform::setModalDriver(previous);
        f->hide();
    } else {
        w->show();
        check(w);
        w->hide();
    }
}

} // namespace

TEST(ProgramWindows, TitleBarsShowTheCloseButtonOnly)
{
    AppEnv env(3);
    Program program(env.programDir.path());
    for (QWidget* w : windowsOf(program.mainWindow())) {
        const Qt::WindowFlags f = w->windowFlags();
        if (f & Qt::FramelessWindowHint)
            continue; // borderless (the key of a wireless meter): no title bar at all
        EXPECT_TRUE(f & Qt::CustomizeWindowHint) << w->objectName().toStdString();
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint) << w->objectName().toStdString();
        EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << w->objectName().toStdString();
    }
}

TEST(ProgramWindows, EveryButtonHasTheWindowLook)
{
    AppEnv env(3);
    Program program(env.programDir.path());
    const controls::ButtonLook& look = controls::windowButtonLook();
    int buttons = 0;
    for (QWidget* w : windowsOf(program.mainWindow()))
        for (const controls::TFxButton* b : w->findChildren<controls::TFxButton*>()) {
            ++buttons;
            const std::string where = (w->objectName() + QLatin1Char('.') + b->objectName()).toStdString();
            EXPECT_EQ(b->color(), look.face) << where;
            EXPECT_EQ(b->hotTrackColor(), look.hotTrack) << where;
            EXPECT_EQ(b->colorWhenDown(), look.down) << where;
            EXPECT_EQ(b->style(), look.style) << where;
        }
    EXPECT_GT(buttons, 60);
}

TEST(ProgramWindows, NoLabelTextIsCoveredByAnotherControl)
{
    for (int type : workspace::deviceTypes()) {
        AppEnv env(type);
        Program program(env.programDir.path());
        for (QWidget* w : windowsOf(program.mainWindow()))
            showAndCheck(w, [type](QWidget* shownWindow) {
                EXPECT_EQ(coveredLabels(shownWindow), QStringList())
                    << "device type " << type << ", window " << shownWindow->objectName().toStdString();
            });
    }
}

TEST(Windows, AFolderInPlaceOfTheirProjectFileIsAnErrorNamingIt)
{
    struct Case {
        int type;
        const char* button;
        const char* window;
        const char* file;
    } cases[] = {
        {3, "Btn_Prm_Gen", "FParGen", "ParGen.xml"},
        {20, "Btn_MBus", "FMeter_Bus", "M_Bus.xml"},
        {1003, "Btn_MBus", "FConf_BAC_MBus_Pelvarta", "M_Bus_Custom_QV.xml"},
        {3, "Btn_ModTCPM_SetAccess", "FSetAccessTCP", "ModbusTCPM_SetAccess.xml"},
        {3, "Btn_BACnet_BDT_Access", "FBACnet_BDT", "BACnet_BDT.xml"},
        {13, "Btn_J1939_Rec_Frame", "FReceiveJ1939", "J1939_Rec_Frames.xml"},
        {10, "Btn_DNet_Net", "FDNet", "DNETM_Net.xml"},
    };
    for (const Case& c : cases) {
        AppEnv env(c.type);
        QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
        QDir().mkpath(env.programDir.file(QStringLiteral("PROJECTS/P1/") + QLatin1String(c.file)));
        env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
        Program program(env.programDir.path());
        env.modal.defaultResult = platform::mrCancel;
        program.mainWindow().Btn_Click(program.mainWindow().button(QLatin1String(c.button)));
        EXPECT_EQ(env.modal.shown, QStringList{QLatin1String(c.window)}) << c.type << " " << c.file;
        const QStringList texts = env.boxes.texts();
        ASSERT_EQ(texts.size(), 1) << c.type << " " << c.file << ": " << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains(QLatin1String(c.file)) && texts[0].contains(QStringLiteral("folder")))
            << texts[0].toStdString();
        EXPECT_EQ(env.boxes.shown()[0].kind, platform::MsgKind::Error);
    }
}

// A project file larger than any project holds (a sparse file, which takes no room on disk) is
// refused before it is read, with an error that names it, by the windows and by Update Device,
// which then builds nothing.
TEST(Windows, AProjectFileLargerThanAnyProjectIsAnErrorNamingIt)
{
    struct Case {
        int type;
        const char* button;
        const char* window; // nullptr: none opens
        const char* file;
    } cases[] = {
        {3, "Btn_Prm_Gen", "FParGen", "ParGen.xml"},
        {20, "Btn_MBus", "FMeter_Bus", "M_Bus.xml"},
        {3, "Btn_ModTCPM_SetAccess", "FSetAccessTCP", "ModbusTCPM_SetAccess.xml"},
        {3, "Btn_CreateBin", nullptr, "ParGen.xml"},
        {3, "Btn_CreateBin", nullptr, "ModbusTCPM_SetAccess.xml"},
        {1003, "Btn_CreateBin", nullptr, "M_Bus_Custom_QV.xml"},
    };
    for (const Case& c : cases) {
        AppEnv env(c.type);
        QDir().mkpath(env.programDir.file("PROJECTS/P1/bin"));
        QFile huge(env.programDir.file(QStringLiteral("PROJECTS/P1/") + QLatin1String(c.file)));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(platform::kMaxProjectFileBytes + 1));
        huge.close();
        env.programDir.write("Varnetor.xml", settingsXml("P1", "0", "0").toUtf8());
        Program program(env.programDir.path());
        env.modal.defaultResult = platform::mrCancel;
        program.mainWindow().Btn_Click(program.mainWindow().button(QLatin1String(c.button)));
        EXPECT_EQ(env.modal.shown, c.window ? QStringList{QLatin1String(c.window)} : QStringList())
            << c.type << " " << c.file;
        const QStringList texts = env.boxes.texts();
        ASSERT_EQ(texts.size(), 1) << c.type << " " << c.file << ": " << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains(QLatin1String(c.file)) && texts[0].contains(QStringLiteral("larger than 64 MiB")))
            << texts[0].toStdString();
        EXPECT_EQ(env.boxes.shown()[0].kind, platform::MsgKind::Error);
        EXPECT_TRUE(QDir(env.programDir.file("PROJECTS/P1/bin")).isEmpty()) << c.type << " " << c.file;
    }
}
