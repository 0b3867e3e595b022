// Define Offset, the DeviceNet master's slave offsets (device type 10), on the largest offsets
// file it writes: a full network of 64 slaves with 65535 input and 65535 output bytes, every byte
// placed (the input bytes on the widest position text, the first 6000 output bytes on positions of
// their own) and described ("Slave 12 IN 34567"). Each iteration opens the dialog and presses OK;
// the two are timed apart.
//
//   DefineOffset/Open   showModal() until the dialog is shown: both files read, the slave list
//                       built, the first slave's 2 x 65535 bytes in its byte grids
//   DefineOffset/Save   OK: the byte grids taken back, the output bytes checked, the file of
//                       8,388,480 rows written (counter file_MB)
#include "controls/grid/column/ColumnGrid.h"
#include "tables/devicenet/DeviceNetFiles.h"
#include "tables/devicenet/window/DeviceNetDialogs.h"
#include "platform/fs/Files.h"
#include "platform/ui/Dialogs.h"
#include "workspace/Folders.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include "common/BestTimes.h"
#include "common/GuiApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace tables::devicenet;

// A message box in a timed run is a fault of the run: it would wait for a person.
class NoBoxes : public platform::MessageBoxes {
public:
    platform::MsgAnswer show(platform::MsgKind, const QString& text, const QString&) override
    {
        throw std::runtime_error("a message box: " + text.toStdString());
    }
};

struct Project {
    Project() : scoped(10)
    {
        workspace::Default_Texts();
        workspace::Workspace& w = workspace::ws();
        w.Projects_Dir = dir.filePath(QStringLiteral("PROJECTS"));
        w.Project_Name = QStringLiteral("P");
        w.Project_Dir = dir.filePath(QStringLiteral("PROJECTS/P"));
        QDir().mkpath(w.Project_Dir);
        workspace::Set_Files();

        QByteArray net = "<DNET_Net>\n";
        for (int s = 0; s < kMaxSlaves; ++s)
            net += QStringLiteral("  <row ID=\"%1\" NB_IN=\"%2\" NB_OUT=\"%2\" Mnemonic=\"Slave %1\" />\n")
                       .arg(s)
                       .arg(kMaxByteCount)
                       .toUtf8();
        net += "</DNET_Net>\n";
        if (!platform::writeWholeFile(w.Path_DNETM_Net, net))
            throw std::runtime_error("cannot write the network file");

        SlaveList list = Load_Slave_DN(w.Path_DNETM_Net);
        if (!list.error.isEmpty() || list.slaves.size() != size_t(kMaxSlaves))
            throw std::runtime_error("the network file does not read back");
        const QString widest = QString::number(kByteArraySize - 1);
        int nextOutput = 0;
        for (Slave& s : list.slaves) {
            for (int b = 0; b < kMaxByteCount; ++b) {
                s.List_ByteIN[b] = widest;
                s.List_ByteIN_M[b] = QStringLiteral("Slave %1 IN %2").arg(s.ID).arg(b);
                s.List_ByteOUT[b] = nextOutput < kByteArraySize ? QString::number(nextOutput++) : QStringLiteral("None");
                s.List_ByteOUT_M[b] = QStringLiteral("Slave %1 OUT %2").arg(s.ID).arg(b);
            }
        }
        QString error;
        if (!Save_Offset_Slave_DN(list.slaves, w.Path_DNETM_DefOff, &error))
            throw std::runtime_error(error.toStdString());
        previousBoxes = &platform::messageBoxes();
        platform::setMessageBoxes(&boxes);
    }
    ~Project() { platform::setMessageBoxes(previousBoxes); }

    QTemporaryDir dir;
    workspace::ScopedWorkspace scoped;
    NoBoxes boxes;
    platform::MessageBoxes* previousBoxes = nullptr;
};

void BM_DefineOffset(benchmark::State& state, bool save)
{
    bench_common::ensureGuiApp();
    Project project;
    const QString file = workspace::ws().Path_DNETM_DefOff;
    TFDefOffset window;
    for (auto _ : state) {
        bench_common::Clock::time_point start = bench_common::Clock::now();
        double seconds = 0;
        const platform::ModalDriver previous = platform::setModalDriver([&](platform::Form& f) {
            auto& w = static_cast<TFDefOffset&>(f);
            if (w.List_Slaves_DN.size() != size_t(kMaxSlaves) || w.ACG_ByteIN->RowCount() != kMaxByteCount + 1)
                throw std::runtime_error("the dialog did not open on the whole network");
            if (!save) {
                seconds = bench_common::since(start);
                w.setModalResult(platform::mrCancel);
                return;
            }
            start = bench_common::Clock::now();
            w.bitbtn1Click();
            seconds = bench_common::since(start);
            if (w.modalResult() != platform::mrOk)
                throw std::runtime_error("OK did not close the dialog");
        });
        window.showModal();
        platform::setModalDriver(previous);
        bench_common::record(state, save ? "save" : "open", seconds);
    }
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
}
BENCHMARK_CAPTURE(BM_DefineOffset, Open, false)
    ->Name("DefineOffset/Open")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_DefineOffset, Save, true)
    ->Name("DefineOffset/Save")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
