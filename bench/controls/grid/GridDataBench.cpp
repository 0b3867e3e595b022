// Sorting and filtering the column grid at scale, each against a QSortFilterProxyModel over a
// QStandardItemModel holding the same 1,000,000 x 8 cells, measured in the same run (only the
// operation is timed; each iteration starts from the unsorted, unfiltered data):
//
//   GridSortInt / QtProxySortInt         sort by an integer column (target: ratio at most 0.4)
//   GridSortText / QtProxySortText       sort by a text column (target: ratio at most 0.25)
//   GridFilter / QtProxyFilter           filter a text column with the wildcard "*ab*" (target:
//                                        ratio at most 0.15); the proxy side is a fresh proxy
//                                        over the loaded model that gets its filter once and
//                                        maps the rows that pass
//   GridWildcardWorstCase                "*a*b*c*d*e*" against 1,000 texts of 10,000 characters
//                                        that hold no "e", all in one iteration (target: under 1 s)
//   Ratios                               the three ratios from the best time of each
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/util/FilterExpression.h"

#include "common/BestTimes.h"
#include "common/GuiApp.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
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

// The cells: column 0 the row number, 1 an integer, 2 a word pair, 3..7 short texts.
struct Data {
    std::vector<int> numbers;
    std::vector<QString> words;
    std::vector<QString> others;
    Data()
    {
        std::mt19937 rng(35);
        const char* syllables[] = {"ab", "or", "ex", "ul", "ta", "ni", "co", "re", "mo", "vi", "sa", "du"};
        numbers.reserve(kRows);
        words.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            numbers.push_back(int(rng() % 2'000'000) - 1'000'000);
            QString w;
            for (int k = 0; k < 4; ++k)
                w += QLatin1String(syllables[rng() % 12]);
            words.push_back(w + QLatin1Char(' ') + QString::number(rng() % 1000));
        }
        for (int c = 0; c < 50; ++c)
            others.push_back(QStringLiteral("value %1").arg(c));
    }
    QString other(int r, int c) const { return others[size_t((r * 7 + c * 13) % 50)]; }
};

const Data& data()
{
    static const Data d;
    return d;
}

struct GridScene {
    bool app = (bench_common::ensureGuiApp(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TExtColumnGrid* grid = new TExtColumnGrid(window.get());
    GridScene()
    {
        const Data& d = data();
        window->resize(620, 420);
        grid->setGeometry(0, 0, 600, 400);
        grid->SetColCount(kCols);
        grid->SetRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r) {
            grid->SetCells(0, r, QString::number(r));
            grid->SetCells(1, r, QString::number(d.numbers[size_t(r - 1)]));
            grid->SetCells(2, r, d.words[size_t(r - 1)]);
            for (int c = 3; c < kCols; ++c)
                grid->SetCells(c, r, d.other(r, c));
        }
        grid->SortSettings.Full = false;
        window->show();
        QApplication::processEvents();
    }
};

struct ProxyScene {
    bool app = (bench_common::ensureGuiApp(), true);
    QStandardItemModel model{kRows, kCols};
    QSortFilterProxyModel proxy;
    ProxyScene()
    {
        const Data& d = data();
        for (int r = 0; r < kRows; ++r) {
            model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
            auto* number = new QStandardItem;
            number->setData(d.numbers[size_t(r)], Qt::DisplayRole);
            model.setItem(r, 1, number);
            model.setItem(r, 2, new QStandardItem(d.words[size_t(r)]));
            for (int c = 3; c < kCols; ++c)
                model.setItem(r, c, new QStandardItem(d.other(r + 1, c)));
        }
        proxy.setSourceModel(&model);
        (void)proxy.rowCount(); // the mapping of the rows exists before anything is timed
    }
};

GridScene& gridScene()
{
    static GridScene s;
    return s;
}

ProxyScene& proxyScene()
{
    static ProxyScene s;
    return s;
}

void gridSort(benchmark::State& state, int col, const char* name)
{
    GridScene& s = gridScene();
    for (auto _ : state) {
        s.grid->InitSortXRef();
        const auto start = Clock::now();
        s.grid->Sort(col, sdAscending);
        record(state, name, since(start));
        if (s.grid->RowCount() != kRows + 1)
            state.SkipWithError("rows lost");
        s.grid->QUnSort();
    }
}

void proxySort(benchmark::State& state, int col, const char* name)
{
    ProxyScene& s = proxyScene();
    for (auto _ : state) {
        const auto start = Clock::now();
        s.proxy.sort(col, Qt::AscendingOrder);
        record(state, name, since(start));
        s.proxy.sort(-1);
    }
}

void BM_GridSortInt(benchmark::State& state) { gridSort(state, 1, "GridSortInt"); }
void BM_QtProxySortInt(benchmark::State& state) { proxySort(state, 1, "QtProxySortInt"); }
void BM_GridSortText(benchmark::State& state) { gridSort(state, 2, "GridSortText"); }
void BM_QtProxySortText(benchmark::State& state) { proxySort(state, 2, "QtProxySortText"); }

void BM_GridFilter(benchmark::State& state)
{
    GridScene& s = gridScene();
    s.grid->Filter.Clear();
    TFilterData* f = s.grid->Filter.Add();
    f->Column = 2;
    f->Condition = QStringLiteral("*ab*");
    for (auto _ : state) {
        const auto start = Clock::now();
        s.grid->ApplyFilter();
        record(state, "GridFilter", since(start));
        state.counters["shown"] = s.grid->RowCount() - 1;
        s.grid->RemoveAllFilters();
    }
}

void BM_QtProxyFilter(benchmark::State& state)
{
    // The way an application filters a loaded model: a proxy over the model gets its filter once
    // and then maps the rows that pass. Changing the filter of a proxy whose mapping is already
    // built takes and gives back the rows interval by interval, each interval a move of the whole
    // mapping: at a million alternating rows that costs tens of minutes and measures the
    // proxy's bookkeeping, not filtering.
    ProxyScene& s = proxyScene();
    for (auto _ : state) {
        auto proxy = std::make_unique<QSortFilterProxyModel>();
        proxy->setFilterKeyColumn(2);
        proxy->setSourceModel(&s.model);
        const auto start = Clock::now();
        proxy->setFilterWildcard(QStringLiteral("*ab*"));
        const int shown = proxy->rowCount(); // the mapping of the rows that pass
        record(state, "QtProxyFilter", since(start));
        state.counters["shown"] = shown;
    }
}

void BM_GridWildcardWorstCase(benchmark::State& state)
{
    std::vector<QString> texts;
    std::mt19937 rng(5);
    for (int i = 0; i < 1000; ++i) {
        QString t(10000, u'a');
        for (auto& ch : t)
            ch = QChar(u'a' + char16_t(rng() % 4)); // a, b, c and d: every "*" has work, and no "e"
        texts.push_back(t);
    }
    const QString pattern = QStringLiteral("*a*b*c*d*e*");
    for (auto _ : state) {
        int matches = 0;
        const auto start = Clock::now();
        for (const QString& t : texts)
            matches += MatchFilterExpression(pattern, t, true) ? 1 : 0;
        record(state, "GridWildcardWorstCase", since(start));
        if (matches != 0)
            state.SkipWithError("a text without e matched");
    }
}

void BM_Ratios(benchmark::State& state)
{
    for (auto _ : state) {
    }
    auto ratio = [](const char* a, const char* b) {
        return best().count(a) && best().count(b) ? best()[a] / best()[b] : -1.0;
    };
    state.counters["SortInt"] = ratio("GridSortInt", "QtProxySortInt");
    state.counters["SortText"] = ratio("GridSortText", "QtProxySortText");
    state.counters["Filter"] = ratio("GridFilter", "QtProxyFilter");
    state.counters["WildcardSeconds"] = best().count("GridWildcardWorstCase") ? best()["GridWildcardWorstCase"] : -1.0;
}

} // namespace

BENCHMARK(BM_GridSortInt)->Name("GridSortInt")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtProxySortInt)->Name("QtProxySortInt")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortText)->Name("GridSortText")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtProxySortText)->Name("QtProxySortText")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFilter)->Name("GridFilter")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtProxyFilter)->Name("QtProxyFilter")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWildcardWorstCase)->Name("GridWildcardWorstCase")->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Name("Ratios")->Iterations(1);
