// The column filter drop-down of the string grid at scale: 1,000,000 data rows of 8 columns.
// Only the operation is timed; the same grid serves every benchmark.
//
//   RepaintPlain / RepaintFilterAuto     one screen painted offscreen at a seeded random top row,
//                                        without and with FilterDropDownAuto (every header cell
//                                        then shows a filter button; target: ratio at most 1.5)
//   SortColumn/<col> / OpenFilterList/<col>
//                                        sort one column ascending (then unsorted again, not
//                                        timed) / open that column's filter list by a release on
//                                        its header's filter button, the list of its distinct
//                                        values built, shown and then closed (target: ratio at
//                                        most 2). Column 2 holds about as many distinct texts as
//                                        rows, column 3 fifty.
//   BuildFilterList/<col>                the list of the column's distinct values alone, as the
//                                        drop-down builds it when it opens (for scale)
//   Ratios                               the ratios, from the best time of each benchmark above
#include "controls/grid/auxwin/GridAux.h"

#include "common/BestTimes.h"
#include "common/GuiApp.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace controls::grid;
using namespace bench_common;

constexpr int kRows = 1'000'000;
constexpr int kCols = 8;
constexpr int kWidth = 800;
constexpr int kHeight = 400;

// Column 0 the row number, 1 an integer, 2 a word pair with a number, 3 .. 7 one of fifty texts.
struct Scene {
    bool app = (bench_common::ensureGuiApp(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TExtStringGridAux* grid = new TExtStringGridAux(window.get());
    Scene()
    {
        std::mt19937 rng(35);
        const char* syllables[] = {"ab", "or", "ex", "ul", "ta", "ni", "co", "re", "mo", "vi", "sa", "du"};
        window->resize(kWidth + 20, kHeight + 20);
        grid->setGeometry(0, 0, kWidth, kHeight);
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r) {
            grid->SetCells(0, r, QString::number(r));
            grid->SetCells(1, r, QString::number(int(rng() % 2'000'000) - 1'000'000));
            QString w;
            for (int k = 0; k < 4; ++k)
                w += QLatin1String(syllables[rng() % 12]);
            grid->SetCells(2, r, w + QLatin1Char(' ') + QString::number(rng() % 1000));
            for (int c = 3; c < kCols; ++c)
                grid->SetCells(c, r, QStringLiteral("value %1").arg((r * 7 + c * 13) % 50));
        }
        grid->SortSettings.Full = false;
        window->show();
        QApplication::processEvents();
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void repaint(benchmark::State& state, bool filterAuto, const char* name)
{
    Scene& s = scene();
    s.grid->SetFilterDropDownAuto(filterAuto);
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> rows(1, kRows - 40);
    for (auto _ : state) {
        s.grid->SetTopRow(rows(random));
        const auto start = Clock::now();
        QPixmap shot = s.grid->viewport()->grab();
        record(state, name, since(start));
        benchmark::DoNotOptimize(shot);
    }
    s.grid->SetFilterDropDownAuto(false);
}

void BM_RepaintPlain(benchmark::State& state) { repaint(state, false, "RepaintPlain"); }
void BM_RepaintFilterAuto(benchmark::State& state) { repaint(state, true, "RepaintFilterAuto"); }

void BM_SortColumn(benchmark::State& state)
{
    Scene& s = scene();
    const int col = int(state.range(0));
    for (auto _ : state) {
        s.grid->InitSortXRef();
        const auto start = Clock::now();
        s.grid->Sort(col, sdAscending);
        record(state, "SortColumn/" + std::to_string(col), since(start));
        s.grid->QUnSort();
    }
}

void BM_OpenFilterList(benchmark::State& state)
{
    Scene& s = scene();
    const int col = int(state.range(0));
    s.grid->SetFilterDropDownAuto(true);
    s.grid->SetTopRow(1);
    QApplication::processEvents();
    const platform::Rect cell = s.grid->CellRect(col, 0);
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool opened = s.grid->FilterDropDownRelease(cell.right - 8, cell.top + 4);
        record(state, "OpenFilterList/" + std::to_string(col), since(start));
        if (!opened || !s.grid->FilterDropList() || !s.grid->FilterDropList()->isVisible())
            state.SkipWithError("the filter list did not open");
        else
            state.counters["entries"] = s.grid->FilterDropList()->count();
        s.grid->FilterDropList()->hide();
    }
    s.grid->SetFilterDropDownAuto(false);
}

void BM_BuildFilterList(benchmark::State& state)
{
    Scene& s = scene();
    const int col = int(state.range(0));
    s.grid->SetFilterDropDownAuto(true);
    for (auto _ : state) {
        const auto start = Clock::now();
        s.grid->GetColumnFilter(col);
        record(state, "BuildFilterList/" + std::to_string(col), since(start));
    }
    s.grid->SetFilterDropDownAuto(false);
}

void BM_Ratios(benchmark::State& state)
{
    for (auto _ : state) {
    }
    auto ratio = [](const std::string& a, const std::string& b) {
        return best().count(a) && best().count(b) ? best()[a] / best()[b] : -1.0;
    };
    state.counters["RepaintFilterAuto_over_RepaintPlain"] = ratio("RepaintFilterAuto", "RepaintPlain");
    state.counters["OpenFilterList_over_SortColumn_2"] = ratio("OpenFilterList/2", "SortColumn/2");
    state.counters["OpenFilterList_over_SortColumn_3"] = ratio("OpenFilterList/3", "SortColumn/3");
}

} // namespace

BENCHMARK(BM_RepaintPlain)->Name("RepaintPlain")->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFilterAuto)->Name("RepaintFilterAuto")->UseManualTime()->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortColumn)->Name("SortColumn")->Arg(2)->Arg(3)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFilterList)->Name("OpenFilterList")->Arg(2)->Arg(3)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFilterList)->Name("BuildFilterList")->Arg(2)->Arg(3)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Name("Ratios")->Iterations(1);
