// Building the configuration image of each device type's largest project (every table full,
// tests/support/LargestProjects.h) against one parse of the same XML files with the project's
// XML reader (XmlDocument over pugixml). Both sides run in every iteration, in the same process,
// on the same files read from disk (from the page cache after the first pass). The target: the
// counter build_per_parse of every ratio/Type<N> at most 1.25.
#include "image/ImageBuilder.h"
#include "image/ImageState.h"
#include "platform/xml/XmlDom.h"
#include "support/LargestProjects.h"
#include "workspace/Workspace.h"

#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct LargestProject {
    QTemporaryDir dir;
    workspace::ScopedWorkspace ws;
    std::unique_ptr<image::ImageState> st = std::make_unique<image::ImageState>();
    QStringList files;

    explicit LargestProject(int32_t type) : ws(type)
    {
        ws->Project_Dir = dir.path();
        files = testing_support::largest::writeLargestProject();
    }

    void parse() const
    {
        for (const QString& f : files) {
            platform::XmlDocument d;
            if (!d.load(f))
                std::abort();
            benchmark::DoNotOptimize(d.firstNode());
        }
    }
    void build()
    {
        if (!image::Build_Bin(*st).ok)
            std::abort();
    }
};

void ratio(benchmark::State& state, int32_t type)
{
    using Clock = std::chrono::steady_clock;
    LargestProject p(type);
    Clock::duration parse{}, build{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        p.parse();
        const auto t1 = Clock::now();
        p.build();
        const auto t2 = Clock::now();
        parse += t1 - t0;
        build += t2 - t1;
    }
    auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["parse_ms"] = ms(parse);
    state.counters["build_ms"] = ms(build);
    state.counters["build_per_parse"] = ms(build) / ms(parse);
}

const bool registered = [] {
    for (const int32_t type : testing_support::largest::imageTypes())
        benchmark::RegisterBenchmark(("ratio/Type" + std::to_string(type)).c_str(), ratio, type)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
