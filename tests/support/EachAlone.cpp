#include "support/EachAlone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

constexpr std::string_view kFlag = "--each_alone";
constexpr std::string_view kTimeoutFlag = "--each_alone_timeout=";

// GoogleTest's wildcards: '*' any run of characters, '?' one character.
bool globMatches(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matchesAny(std::string_view patterns, std::string_view name)
{
    while (true) {
        const size_t colon = patterns.find(':');
        if (globMatches(patterns.substr(0, colon), name))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// A filter is positive patterns, then optionally '-' and negative ones; no positive pattern
// selects every test.
bool filterSelects(std::string_view filter, std::string_view name)
{
    const size_t dash = filter.find('-');
    std::string_view positive = filter.substr(0, dash);
    const std::string_view negative = dash == std::string_view::npos ? std::string_view() : filter.substr(dash + 1);
    if (positive.empty())
        positive = "*";
    return matchesAny(positive, name) && !(dash != std::string_view::npos && matchesAny(negative, name));
}

std::vector<std::string> selectedTests()
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    std::vector<std::string> names;
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t) {
            const auto* info = suite->GetTestInfo(t);
            const std::string suiteName = info->test_suite_name();
            const std::string testName = info->name();
            const std::string full = suiteName + "." + testName;
            const bool disabled = suiteName.starts_with("DISABLED_") || testName.starts_with("DISABLED_");
            if ((!disabled || alsoDisabled) && filterSelects(filter, full))
                names.push_back(full);
        }
    }
    return names;
}

// Whether GoogleTest's result line for this very test says TAG ("[       OK ]" and the like);
// the name must end there, so that Suite.Name is not taken for Suite.Name2. The line need not
// start one: a program the test ran may have written to the same output without a line end.
bool reported(const std::string& output, std::string_view tag, const std::string& name)
{
    const std::string line = std::string(tag) + " " + name;
    for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) {
        const size_t end = at + line.size();
        if (end == output.size() || output[end] == ' ' || output[end] == '\n')
            return true;
    }
    return false;
}

std::string readAll(int fd)
{
    std::string out;
    if (lseek(fd, 0, SEEK_SET) < 0)
        return out;
    char buf[65536];
    while (true) {
        const ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        out.append(buf, static_cast<size_t>(got));
    }
    return out;
}

// Waits for the child, killing it once it has run longer than timeoutSeconds (0: no bound).
// Returns its wait status; timedOut tells whether it was killed for the time.
int waitForChild(pid_t pid, int timeoutSeconds, bool& timedOut)
{
    timedOut = false;
    const int pidfd = timeoutSeconds > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (pidfd >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        pollfd p{pidfd, POLLIN, 0};
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                kill(pid, SIGKILL);
                break;
            }
            const int r = poll(&p, 1, static_cast<int>(left.count()));
            if (r > 0 || (r < 0 && errno != EINTR))
                break;
        }
        close(pidfd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

std::string describeEnd(int status, bool timedOut, int timeoutSeconds)
{
    if (timedOut)
        return "ran longer than " + std::to_string(timeoutSeconds) + " s and was killed";
    if (status == -1)
        return "could not be waited for";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    return "ended with status " + std::to_string(status);
}

// The threads of this process (1 when only the main thread runs).
int threadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Threads:"))
            return std::atoi(line.c_str() + 8);
    }
    return -1;
}

// The open descriptors of this process and what each refers to ("socket:[123]",
// "anon_inode:[eventfd]", a path).
std::vector<std::pair<int, std::string>> openDescriptors()
{
    std::vector<std::pair<int, std::string>> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return fds;
    const int own = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const int fd = std::atoi(e->d_name);
        if (fd == own)
            continue;
        char target[256];
        const ssize_t n = readlinkat(own, e->d_name, target, sizeof target - 1);
        fds.emplace_back(fd, n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string());
    }
    closedir(dir);
    return fds;
}

bool isIn(int fd, const std::vector<std::pair<int, std::string>>& fds)
{
    return std::any_of(fds.begin(), fds.end(), [fd](const auto& f) { return f.first == fd; });
}

// Why the children may not be forked from this process, or nothing. A copy of a process with
// other threads holds their locks in whatever state they were, and a connection the set-up opened
// (a display, a bus) would be shared by every child: each would read the replies meant for
// another. Descriptors the binary was started with (its output, a socket of the caller's) are
// the caller's business, as in any run.
std::optional<std::string> unsafeToFork(const std::vector<std::pair<int, std::string>>& inherited)
{
    const int threads = threadCount();
    if (threads != 1)
        return "the set-up before the tests runs " + std::to_string(threads) + " threads";
    for (const auto& [fd, target] : openDescriptors()) {
        struct stat st{};
        if (!isIn(fd, inherited) && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode))
            return "the set-up before the tests holds a connection (descriptor " + std::to_string(fd) + ", " + target + ")";
    }
    return std::nullopt;
}

// The application's event loop is woken through an eventfd (a counter in the kernel). A forked
// child shares it with the parent and with every later child: a wake-up one child leaves
// pending would reach the next. Each child gets a counter of its own at zero under the same
// descriptor number, as an application made in the child would have.
void freshWakeUps(const std::vector<std::pair<int, std::string>>& inherited)
{
    for (const auto& [fd, target] : openDescriptors()) {
        if (target != "anon_inode:[eventfd]" || isIn(fd, inherited))
            continue;
        const int statusFlags = fcntl(fd, F_GETFL);
        const int fdFlags = fcntl(fd, F_GETFD);
        const int fresh = eventfd(0, statusFlags >= 0 && (statusFlags & O_NONBLOCK) ? EFD_NONBLOCK : 0);
        if (fresh < 0)
            continue;
        dup3(fresh, fd, fdFlags >= 0 && (fdFlags & FD_CLOEXEC) ? O_CLOEXEC : 0);
        close(fresh);
    }
}

} // namespace

EachAlone::EachAlone(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == kFlag) {
            wanted_ = true;
        } else if (arg.starts_with(kTimeoutFlag)) {
            timeoutSeconds_ = std::atoi(argv[i] + kTimeoutFlag.size());
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (wanted_)
        inherited_ = openDescriptors();
}

std::optional<int> EachAlone::run()
{
    if (!wanted_ || child_)
        return std::nullopt;
    const int timeoutSeconds = timeoutSeconds_;
    if (const auto why = unsafeToFork(inherited_)) {
        std::printf("[  FAILED  ] the tests cannot run each alone: %s, and every child would share it.\n", why->c_str());
        std::fflush(stdout);
        return 1;
    }

    const std::vector<std::string> tests = selectedTests();
    std::vector<std::string> failed;
    int skipped = 0;
    const auto started = std::chrono::steady_clock::now();
    std::printf("[==========] Running %zu tests, each alone in a process of its own.\n", tests.size());
    for (const std::string& name : tests) {
        std::FILE* out = std::tmpfile();
        if (!out) {
            std::printf("[  FAILED  ] %s: no temporary file for its output (%s)\n", name.c_str(), std::strerror(errno));
            failed.push_back(name);
            continue;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const auto testStarted = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            child_ = true;
            freshWakeUps(inherited_);
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(out), STDERR_FILENO);
            std::fclose(out);
            GTEST_FLAG_SET(filter, name);
            GTEST_FLAG_SET(color, "no"); // the result line is read back above
            GTEST_FLAG_SET(also_run_disabled_tests, true); // the selection above already decided
            return std::nullopt;
        }
        if (pid < 0) {
            std::printf("[  FAILED  ] %s: could not start its process (%s)\n", name.c_str(), std::strerror(errno));
            std::fclose(out);
            failed.push_back(name);
            continue;
        }
        bool timedOut = false;
        const int status = waitForChild(pid, timeoutSeconds, timedOut);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - testStarted).count();
        const std::string output = readAll(fileno(out));
        std::fclose(out);

        // Success is a clean end AND GoogleTest's own word that this very test ran: a child that
        // ends with 0 without running it (a filter that missed, an early exit) is no pass.
        const bool cleanEnd = !timedOut && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool ranOk = reported(output, "[       OK ]", name);
        const bool ranSkipped = reported(output, "[  SKIPPED ]", name);
        if (cleanEnd && (ranOk || ranSkipped)) {
            if (ranSkipped)
                ++skipped;
            std::printf("[ %s ] %s (%lld ms)\n", ranSkipped ? " SKIPPED" : "      OK", name.c_str(), static_cast<long long>(ms));
            continue;
        }
        failed.push_back(name);
        std::fwrite(output.data(), 1, output.size(), stdout);
        if (!output.empty() && output.back() != '\n')
            std::fputc('\n', stdout);
        std::string why = describeEnd(status, timedOut, timeoutSeconds);
        if (cleanEnd)
            why += ", but the test did not report that it ran";
        std::printf("[  FAILED  ] %s alone: %s (%lld ms)\n", name.c_str(), why.c_str(), static_cast<long long>(ms));
    }
    const auto totalMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("[==========] %zu tests, each alone, ran. (%lld ms total)\n", tests.size(), static_cast<long long>(totalMs));
    std::printf("[  PASSED  ] %zu tests.\n", tests.size() - failed.size() - static_cast<size_t>(skipped));
    if (skipped > 0)
        std::printf("[  SKIPPED ] %d tests.\n", skipped);
    if (!failed.empty()) {
        std::printf("[  FAILED  ] %zu tests, listed below:\n", failed.size());
        for (const std::string& name : failed)
            std::printf("[  FAILED  ] %s\n", name.c_str());
    }
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}

int EachAlone::end(int code) const
{
    if (!child_)
        return code;
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

} // namespace testing_support
