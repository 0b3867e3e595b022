#pragma once
// The best time of each named measurement of a benchmark program, for the ratios it reports
// at its end: record() gives Google Benchmark an iteration's own time and keeps the best.
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <string>

namespace bench_common {

using Clock = std::chrono::steady_clock;

inline std::map<std::string, double>& best()
{
    static std::map<std::string, double> b;
    return b;
}

inline void record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    auto it = best().find(name);
    if (it == best().end() || seconds < it->second)
        best()[name] = seconds;
}

inline double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

} // namespace bench_common
