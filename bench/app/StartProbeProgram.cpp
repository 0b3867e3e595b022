// The program started as main.cpp starts it, in the folder given as the first argument (its
// MASTER, PROJECTS and LANGUAGE folders are made there), reporting when the main window is up.
//   --hold    keep the process until the standard input ends (memory runs)
//   --table   once the main window is up, open the Modbus master access table of the last
//             project (device types 0 and 3) as its button does, and report that window
#include "app/Program.h"
#include "app/VarnetoreFirmWare.h"
#include "app/StartProbe.h"
#include "controls/button/FxButton.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QString>
#include <QTimer>

namespace {

// After the main window's first paint, presses the table's button; the table window reports.
class OpenTableAfterFirstPaint final : public QObject {
public:
    OpenTableAfterFirstPaint(app::TFVarnetoreFirmWare& main, bool hold) : QObject(&main), main_(main), hold_(hold)
    {
        main.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &main_ && e->type() == QEvent::Paint && !pressed_) {
            pressed_ = true;
            QTimer::singleShot(0, &main_, [this] { press(); });
        }
        return false;
    }

private:
    void press()
    {
        const bool tcp = workspace::ws().Converter_Type == 3;
        const app::WindowId id = tcp ? app::WindowId::FSetAccessTCP : app::WindowId::FSetAccess;
        app::AppButton* button = main_.button(tcp ? QStringLiteral("Btn_ModTCPM_SetAccess") : QStringLiteral("Btn_ModM_SetAccess"));
        platform::Form* table = main_.window(id);
        if (!button || !table)
            _exit(3);
        new bench_app::ReportFirstPaint(table, hold_);
        main_.Btn_Click(button);
        _exit(4); // the table closed without having been painted
    }

    app::TFVarnetoreFirmWare& main_;
    bool hold_;
    bool pressed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const bool hold = bench_app::hasFlag(argc, argv, "--hold");
    const bool table = bench_app::hasFlag(argc, argv, "--table");
    const QString folder = QString::fromLocal8Bit(argv[1]);
    platform::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnetor"));
    QApplication::setFont(platform::uiFont(QStringLiteral("Verdana"), 8));
    app::Program program(folder);
    if (table)
        new OpenTableAfterFirstPaint(program.mainWindow(), hold);
    else
        new bench_app::ReportFirstPaint(&program.mainWindow(), hold);
    program.mainWindow().show();
    return QApplication::exec();
}
