#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

// The test runner's --each_alone, seen from outside: this binary runs itself with it over the
// disabled tests below, which only act in such a child run (VN_EACH_ALONE_CHILD set).

namespace {

int runs = 0; // per process: a second test of the same process finds it above zero

bool inChildRun()
{
    return qEnvironmentVariableIsSet("VN_EACH_ALONE_CHILD");
}

struct ChildRun {
    int exitCode = -1;
    QString out;
};

ChildRun runSelf(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VN_EACH_ALONE_CHILD", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), args + QStringList{"--gtest_also_run_disabled_tests"});
    ChildRun r;
    if (!p.waitForStarted(30000) || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        r.out = QStringLiteral("did not end: ") + QString::fromLocal8Bit(p.readAll());
        return r;
    }
    r.out = QString::fromLocal8Bit(p.readAll());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The names GoogleTest itself selects for a filter (disabled ones included, as in runSelf).
QStringList listedBy(const QString& filter)
{
    const ChildRun r = runSelf({"--gtest_list_tests", "--gtest_filter=" + filter});
    QStringList names;
    QString suite;
    for (const QString& line : r.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u' '))
            suite = line.trimmed();
        else
            names << suite + line.trimmed();
    }
    names.sort();
    return names;
}

// The names an --each_alone run reports as passed.
QStringList passedAlone(const ChildRun& r)
{
    static const QRegularExpression ok(QStringLiteral("^\\[       OK \\] (\\S+) \\(\\d+ ms\\)$"), QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = ok.globalMatch(r.out); it.hasNext();)
        names << it.next().captured(1);
    names.sort();
    return names;
}

} // namespace

TEST(EachAloneChild, DISABLED_FindsAFreshProcess)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    EXPECT_EQ(++runs, 1);
}

TEST(EachAloneChild, DISABLED_FindsAFreshProcessToo)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    EXPECT_EQ(++runs, 1);
}

TEST(EachAloneChild, DISABLED_LeavesALineOpen)
{
    // As a program the test starts may: the result line then does not begin a line.
    std::fputs("no line end", stdout);
    std::fflush(stdout);
}

TEST(EachAloneChild, DISABLED_Skips)
{
    GTEST_SKIP() << "skipped on purpose";
}

TEST(EachAloneChild, DISABLED_Fails)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    ADD_FAILURE() << "the failure this test reports";
}

TEST(EachAloneChild, DISABLED_Aborts)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    std::abort();
}

TEST(EachAloneChild, DISABLED_EndsBeforeItsResult)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    std::exit(0);
}

TEST(EachAloneChild, DISABLED_Hangs)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

namespace {

// The application's wake-up counter (its eventfd), 0 when none is found.
int wakeUpDescriptor()
{
    int found = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && found == 0) {
        const dirent* e = readdir(dir);
        if (!e)
            break;
        char target[64];
        const ssize_t n = readlinkat(dirfd(dir), e->d_name, target, sizeof target - 1);
        if (n > 0 && std::string_view(target, static_cast<size_t>(n)) == "anon_inode:[eventfd]")
            found = std::atoi(e->d_name);
    }
    if (dir)
        closedir(dir);
    return found;
}

} // namespace

// A posted event wakes the event loop; left unhandled, the wake-up stays pending when the test ends.
TEST(EachAloneWakeUp, DISABLED_LeavesOnePending)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
    const int fd = wakeUpDescriptor();
    ASSERT_NE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 1) << "the posted event did not wake the loop: this test proves nothing";
}

TEST(EachAloneWakeUp, DISABLED_FindsNonePending)
{
    if (!inChildRun())
        GTEST_SKIP() << "only run by the runner's own tests";
    const int fd = wakeUpDescriptor();
    ASSERT_NE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << "a wake-up of an earlier test reached this one";
}

namespace {
// With VN_EACH_ALONE_THREAD set, a thread runs from before main to the end of the process.
const bool threadBeforeMain = [] {
    if (std::getenv("VN_EACH_ALONE_THREAD"))
        std::thread([] { std::this_thread::sleep_for(std::chrono::hours(1)); }).detach();
    return true;
}();
} // namespace

// Names that share a start, for the filter checks.
TEST(EachAlonePick, DISABLED_A) {}
TEST(EachAlonePick, DISABLED_AB) {}
TEST(EachAlonePick, DISABLED_B) {}
TEST(EachAlonePickToo, DISABLED_A) {}

TEST(EachAlone, EveryTestStartsFromAFreshProcess)
{
    const QString both = QStringLiteral("EachAloneChild.DISABLED_FindsAFreshProcess*");
    const ChildRun alone = runSelf({"--each_alone", "--gtest_filter=" + both});
    EXPECT_EQ(alone.exitCode, 0) << alone.out.toStdString();
    EXPECT_EQ(passedAlone(alone), QStringList({"EachAloneChild.DISABLED_FindsAFreshProcess",
                                               "EachAloneChild.DISABLED_FindsAFreshProcessToo"}))
        << alone.out.toStdString();
    // The same two in one process: the second sees the first's count. This is what the fork spares.
    const ChildRun together = runSelf({"--gtest_filter=" + both});
    EXPECT_NE(together.exitCode, 0) << together.out.toStdString();
}

// The children are forked with the application made, and each still meets its own event loop as a
// fresh start would: a wake-up one test left pending does not reach the next.
TEST(EachAlone, AWakeUpLeftPendingStaysWithItsTest)
{
    const ChildRun r = runSelf({"--each_alone", "--gtest_filter=EachAloneWakeUp.*"});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_EQ(passedAlone(r), QStringList({"EachAloneWakeUp.DISABLED_FindsNonePending", "EachAloneWakeUp.DISABLED_LeavesOnePending"}))
        << r.out.toStdString();
}

// A process with a second thread is no safe copy for a child (the thread is not copied, its locks
// are): the run refuses before any test and says why.
TEST(EachAlone, RefusesToForkBesideAnotherThread)
{
    qputenv("VN_EACH_ALONE_THREAD", "1");
    const ChildRun r = runSelf({"--each_alone", "--gtest_filter=EachAloneChild.DISABLED_FindsAFreshProcess"});
    qunsetenv("VN_EACH_ALONE_THREAD");
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("[  FAILED  ] the tests cannot run each alone: the set-up before the tests runs 2 threads")))
        << r.out.toStdString();
    EXPECT_EQ(passedAlone(r), QStringList()) << r.out.toStdString();
}

TEST(EachAlone, AFailureOfAnyKindFailsTheRunAndIsShown)
{
    const ChildRun r = runSelf({"--each_alone", "--each_alone_timeout=10", "--gtest_filter=EachAloneChild.*"});
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    const std::string out = r.out.toStdString();
    EXPECT_NE(out.find("the failure this test reports"), std::string::npos) << out;
    const struct {
        const char* test;
        const char* why;
    } failures[] = {
        {"DISABLED_Fails", "exit code 1"},
        {"DISABLED_Aborts", "killed by signal Aborted"},
        {"DISABLED_EndsBeforeItsResult", "exit code 0, but the test did not report that it ran"},
        {"DISABLED_Hangs", "ran longer than 10 s and was killed"},
    };
    for (const auto& f : failures) {
        const std::string line = std::string("[  FAILED  ] EachAloneChild.") + f.test + " alone: " + f.why + " (";
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
        EXPECT_NE(out.find(std::string("\n[  FAILED  ] EachAloneChild.") + f.test + "\n"), std::string::npos)
            << f.test << " missing from the closing list\n" << out;
    }
    EXPECT_EQ(passedAlone(r), QStringList({"EachAloneChild.DISABLED_FindsAFreshProcess",
                                           "EachAloneChild.DISABLED_FindsAFreshProcessToo",
                                           "EachAloneChild.DISABLED_LeavesALineOpen"}));
    EXPECT_NE(out.find("[  SKIPPED ] EachAloneChild.DISABLED_Skips ("), std::string::npos) << out;
    EXPECT_NE(out.find("[  SKIPPED ] 1 tests."), std::string::npos) << out;
    EXPECT_NE(out.find("[  PASSED  ] 3 tests."), std::string::npos) << out;
    EXPECT_NE(out.find("[  FAILED  ] 4 tests, listed below:"), std::string::npos) << out;
}

TEST(EachAlone, PicksTheTestsGoogleTestWouldPick)
{
    const char* filters[] = {
        "EachAlonePick*.*",
        "EachAlonePick.*",                              // not the suite that shares the start
        "EachAlonePick.DISABLED_A",                     // not DISABLED_AB
        "EachAlonePick*.DISABLED_?",                    // one character
        "EachAlonePick*.*A*",                           // a star in the middle and at the end
        "EachAlonePick.DISABLED_A:EachAlonePickToo.*",  // several patterns
        "EachAlonePick*.*-*B",                          // then negative ones
        "EachAlonePick*.*-EachAlonePick.*:*.DISABLED_B", // several negative ones
        "-*",                                           // only a negative pattern: nothing
        "NoSuchTest.*",                                 // nothing
    };
    for (const char* filter : filters) {
        SCOPED_TRACE(filter);
        // Only the pick tests: the "-*" and no-match filters must not run the others.
        const QString f = QString::fromLatin1(filter);
        const QString restricted = f.startsWith(u'-') ? QStringLiteral("EachAlonePick*.*") + f : f;
        const ChildRun r = runSelf({"--each_alone", "--gtest_filter=" + restricted});
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(passedAlone(r), listedBy(restricted)) << r.out.toStdString();
    }
}

TEST(EachAlone, WithoutTheDisabledFlagLeavesDisabledTestsOut)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VN_EACH_ALONE_CHILD", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--each_alone", "--gtest_filter=EachAlonePick*.*"});
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Running 0 tests, each alone"))) << out.toStdString();
}
