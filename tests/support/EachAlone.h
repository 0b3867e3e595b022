#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Runs every selected test of the binary alone, each in a child forked from this process once the
// application object exists but before any test or test state does, so each test starts from the
// state a fresh start of the program would give it without paying for the start (loading,
// sanitizer set-up, static initialisation, the application object) once per test.
//
// In main:
//   ::testing::InitGoogleTest(&argc, argv);
//   testing_support::EachAlone alone(argc, argv);      // takes its flags out of argv
//   QApplication app(argc, argv);                      // and the state every test starts from
//   if (const auto code = alone.run())
//       return *code;                                  // the parent, once every child has ended
//   return alone.end(RUN_ALL_TESTS());
//
// It acts only when the command line holds --each_alone (optionally --each_alone_timeout=SECONDS,
// the bound of each test). The selection follows --gtest_filter and
// --gtest_also_run_disabled_tests as a normal run does.
class EachAlone {
public:
    EachAlone(int& argc, char** argv);

    // Without --each_alone: nothing, the caller goes on as usual.
    // In each child: nothing too, the child goes on to run its one test (the filter is set to it).
    // In the parent: the exit code of the whole run once every child has ended: 0 when each test
    // passed or was skipped, 1 otherwise. The output of a failed test is shown whole.
    // The parent must be a single thread when it forks (a copy of a process with other threads
    // holds their locks in whatever state they were): a run whose set-up started threads fails
    // with a message saying so, before any test.
    std::optional<int> run();

    // How main ends with GoogleTest's result. In a child it leaves at once with that code, without
    // destroying the application object and the program's statics and without the sanitizer's leak
    // check at exit: those cost a child more than most tests do, and the binary's .whole run, which
    // runs every one of these tests in one process, destroys all and checks every test's leaks.
    // Elsewhere it returns the code for main to return.
    int end(int code) const;

private:
    bool wanted_ = false;
    bool child_ = false;
    int timeoutSeconds_ = 0;
    std::vector<std::pair<int, std::string>> inherited_; // open descriptors before the set-up
};

} // namespace testing_support
