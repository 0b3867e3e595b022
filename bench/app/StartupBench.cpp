// Start to main window: the program (as it starts for a user)
// against a bare Qt window of the same size, both started as processes in the same way, in the
// same run, on the same display. Each time runs from starting the process until it reports its
// first paint (bench/app/StartProbe.h).
//
// The display: the one QT_QPA_PLATFORM and DISPLAY name; without either, an X server of the
// benchmark's own (Xvfb) when one is installed, else the offscreen platform. The label says which.
// Offscreen makes the bare window far cheaper than any real display does (no server to talk to),
// so its ratio is not the one a user sees.
//
// Paired runs, the order alternating inside the pair, after one warm-up of each (the file
// cache). Counters:
//   program_ms, bare_ms     medians over the pairs
//   start_per_bare          program_ms / bare_ms                     goal <= 1.5
//   worst_pair              the highest ratio of a single pair
#include "app/ProbeProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench_app::besideMe;
using bench_app::chooseDisplay;
using bench_app::median;
using bench_app::OwnDisplay;

using Clock = std::chrono::steady_clock;

constexpr int kPairs = 15;

struct Run {
    double ms = 0;
    std::string line;
};

// Starts the program with its arguments and times it until its report line arrives.
Run timeStart(const std::vector<std::string>& argv)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Qt's notes about the environment would fill the report.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    Run r;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        r.line.append(buffer, size_t(n));
        if (r.line.find('\n') != std::string::npos)
            break;
    }
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (r.line.rfind("shown ", 0) != 0)
        throw std::runtime_error(argv[0] + " did not report its window");
    return r;
}

void BM_StartToMainWindow(benchmark::State& state)
{
    std::unique_ptr<OwnDisplay> own;
    state.SetLabel(chooseDisplay(own));
    QTemporaryDir folder;
    const std::string program = besideMe("startprobe_program");
    const std::string bare = besideMe("startprobe_bare");
    const std::vector<std::string> programArgs = {program, QDir(folder.path()).absolutePath().toStdString()};
    std::vector<double> programMs, bareMs, ratios;
    try {
        // Warm-up; the program's report gives the size of its main window.
        const Run first = timeStart(programArgs);
        int width = 0, height = 0;
        if (std::sscanf(first.line.c_str(), "shown %d %d", &width, &height) != 2)
            throw std::runtime_error("unreadable report: " + first.line);
        const std::vector<std::string> bareArgs = {bare, std::to_string(width), std::to_string(height)};
        timeStart(bareArgs);
        for (auto _ : state) {
            for (int i = 0; i < kPairs; ++i) {
                double p = 0, b = 0;
                if (i % 2 == 0) {
                    p = timeStart(programArgs).ms;
                    b = timeStart(bareArgs).ms;
                } else {
                    b = timeStart(bareArgs).ms;
                    p = timeStart(programArgs).ms;
                }
                programMs.push_back(p);
                bareMs.push_back(b);
                ratios.push_back(p / b);
            }
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double p = median(programMs);
    const double b = median(bareMs);
    state.counters["program_ms"] = p;
    state.counters["bare_ms"] = b;
    state.counters["start_per_bare"] = p / b;
    state.counters["worst_pair"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_StartToMainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
