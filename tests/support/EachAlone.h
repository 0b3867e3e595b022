#pragma once

#include <optional>

namespace testing_support {

// Runs every selected test of the binary alone, each in a child forked from this process before
// any test, application object or test state exists, so each test starts from the state a fresh
// start of the program would give it without paying for the start (loading, sanitizer set-up,
// static initialisation) once per test.
//
// Call it right after ::testing::InitGoogleTest and before the application object is made. It
// acts only when the command line holds --each_alone (optionally --each_alone_timeout=SECONDS,
// the bound of each test); it removes both from argv.
// - Without --each_alone it returns nothing and the caller goes on as usual.
// - In each child it returns nothing too: the child goes on to make its application object and
//   run its one test (the filter is set to it).
// - In the parent it returns the exit code of the whole run once every child has ended: 0 when
//   each test passed or was skipped, 1 otherwise. The output of a failed test is shown whole.
// The selection follows --gtest_filter and --gtest_also_run_disabled_tests as a normal run does.
std::optional<int> runEachAlone(int& argc, char** argv);

} // namespace testing_support
