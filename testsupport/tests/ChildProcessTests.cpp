// The test helper that runs other programs: what they print, how they end, what they inherit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testsupport/ChildProcess.h"

namespace ChildProcessTests {

using QV::Testing::ProgramOptions;
using QV::Testing::ProgramRun;
using QV::Testing::RunProgram;

TEST(ChildProcessTest, OutputErrorsAndExitCodeComeBackApart) {
  const ProgramRun run = RunProgram("sh", {"-c", "printf 'out put'; printf 'err' >&2; exit 3"});
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_FALSE(run.succeeded());
  EXPECT_EQ(run.output, "out put");
  EXPECT_EQ(run.errors, "err");
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  const ProgramRun run = RunProgram("printf", {"%s|", "two words", "$HOME", "it's", "*"});
  ASSERT_TRUE(run.succeeded()) << run.errors;
  EXPECT_EQ(run.output, "two words|$HOME|it's|*|");
}

// More than a pipe holds on both streams at once, and input larger than a pipe: nothing waits forever.
TEST(ChildProcessTest, LargeInputAndOutputOnBothStreamsDoNotBlock) {
  const std::string input(300000, 'x');
  ProgramOptions options;
  options.input = input;
  const ProgramRun run = RunProgram("sh", {"-c", "head -c 200000 /dev/zero >&2; cat"}, options);
  ASSERT_TRUE(run.succeeded());
  EXPECT_EQ(run.output, input);
  EXPECT_EQ(run.errors.size(), 200000u);
}

TEST(ChildProcessTest, UnsetVariablesAreNotInherited) {
  ASSERT_EQ(setenv("QV_CHILD_PROCESS_TEST", "inherited", 1), 0);
  EXPECT_EQ(RunProgram("sh", {"-c", "printf %s \"$QV_CHILD_PROCESS_TEST\""}).output, "inherited");
  ProgramOptions options;
  options.unset = {"QV_CHILD_PROCESS_TEST"};
  EXPECT_EQ(RunProgram("sh", {"-c", "printf %s \"${QV_CHILD_PROCESS_TEST-unset}\""}, options).output, "unset");
  unsetenv("QV_CHILD_PROCESS_TEST");
}

TEST(ChildProcessTest, AProgramThatCannotStartOrIsKilledHasNotEnded) {
  const ProgramRun missing = RunProgram("/nonexistent/program", {});
  EXPECT_FALSE(missing.ended);
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_FALSE(missing.errors.empty());

  const ProgramRun killed = RunProgram("sh", {"-c", "kill -9 $$"});
  EXPECT_FALSE(killed.ended);

  ProgramOptions options;
  options.timeout = std::chrono::milliseconds(300);
  const ProgramRun late = RunProgram("sleep", {"30"}, options);
  EXPECT_FALSE(late.ended);
}

TEST(ChildProcessTest, StandardInputIsEmptyWhenNoneIsGiven) {
  const ProgramRun run = RunProgram("cat", {});
  ASSERT_TRUE(run.succeeded());
  EXPECT_EQ(run.output, "");
}

}  // namespace ChildProcessTests
