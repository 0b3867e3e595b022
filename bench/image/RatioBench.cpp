// Building the configuration image of each device type's largest project (every table full,
// tests/support/LargestProjects.h) against one parse of the same XML files with the project's
// XML reader (XmlDocument over pugixml). Both sides run in every iteration, in the same process,
// on the same files read from disk (from the page cache after the first pass). The target: the
// counter build_per_parse of every ratio/Type<N> at most 1.25.
#include "BuildBench.h"
#include "support/LargestProjects.h"

#include <string>

namespace {

struct TypeLargestProject : image_bench::BenchProject {
    explicit TypeLargestProject(int32_t type) : BenchProject(type)
    {
        files = testing_support::largest::writeLargestProject();
    }
};

void ratio(benchmark::State& state, int32_t type)
{
    TypeLargestProject p(type);
    image_bench::timeParseAndBuild(state, p, false);
}

const bool registered = [] {
    for (const int32_t type : testing_support::largest::imageTypes())
        benchmark::RegisterBenchmark(("ratio/Type" + std::to_string(type)).c_str(), ratio, type)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
