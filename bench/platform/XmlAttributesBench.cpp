// Project files whose elements carry very many attributes, read as the program reads them:
//
//   NetworkReader/N   an M_Bus.xml whose one node has N attributes besides its own, read
//                     into the network (the M-Bus Network window's load)
//   GridXmlImport/N   an XML document of one record with N attributes, imported into a grid
//
// for N = 10,000 and 100,000. The goal: reading is linear in the document, so the time of
// 100,000 is about ten times that of 10,000 (the big-O row of each); it was quadratic, 22 s
// for a 100,000-attribute node in a sanitizer build.
#include "common/GuiApp.h"
#include "controls/grid/input/GridInput.h"
#include "controls/grid/io/Xml.h"
#include "mbus/MBusNetwork.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

QByteArray manyAttributes(const char* element, int n, const QByteArray& own)
{
    QByteArray xml;
    xml.reserve(qsizetype(n) * 16 + 256);
    xml += '<';
    xml += element;
    xml += ' ';
    xml += own;
    for (int i = 0; i < n; ++i)
        xml += " a" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 1000) + '"';
    xml += "/>";
    return xml;
}

void NetworkReader(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M_Bus.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the network file");
    f.write("<M-Bus_Network>");
    f.write(manyAttributes("Nodo", n, "Descrizione=\"Meter\" Enable_Node=\"1\" ID_Primary=\"5\""));
    f.write("</M-Bus_Network><!--SW_VERSION = 1.509-->");
    f.close();
    state.counters["file_bytes"] = double(f.size());
    for (auto _ : state) {
        const mbus::MBusNetwork net = mbus::Read_MBus_Network(path, 20);
        if (net.size() != 1)
            throw std::runtime_error("the node was not read");
        benchmark::DoNotOptimize(net.front().Description);
    }
    state.SetComplexityN(n);
}

void GridXmlImport(benchmark::State& state)
{
    bench_common::ensureGuiApp();
    const int n = int(state.range(0));
    const QByteArray xml = "<List>" + manyAttributes("Record", n, "first=\"1\"") + "</List>";
    state.counters["file_bytes"] = double(xml.size());
    for (auto _ : state) {
        controls::grid::TExtStringGridInput grid;
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
        controls::grid::io::LoadFromXMLData(grid, xml);
        if (grid.ColCount() != n + 1)
            throw std::runtime_error("the attributes were not all imported");
        benchmark::DoNotOptimize(grid.Cells(n, 0));
    }
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(NetworkReader)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(GridXmlImport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
