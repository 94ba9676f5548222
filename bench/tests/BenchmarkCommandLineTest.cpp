// The benchmarks' command line, run as child processes: every one answers --help and refuses what it cannot
// use (a missing photo or movie, an unknown argument) with a message and an exit code other than 0, before
// anything is measured. And the shared wait, which gives up naming what it waited for.

#include "bench/BenchmarkCommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ChildProcess.h"

namespace benchmark_command_line_testing {
namespace {

using namespace std::chrono_literals;
using QV::Testing::ProgramOptions;
using QV::Testing::ProgramRun;
using QV::Testing::RunProgram;

std::string Benchmark(const std::string& name) { return std::string(DABWORK_BENCHMARK_DIR) + "/" + name; }

// A run of a benchmark that must end by itself well before this (the window benchmark starts its window
// and its graphics before it is told the photo cannot be opened).
ProgramRun RunBenchmark(const std::string& name, const std::vector<std::string>& arguments) {
  ProgramOptions options;
  options.timeout = 120s;
  return RunProgram(Benchmark(name), arguments, options);
}

const std::vector<std::string> kBenchmarks = {
    "DabworkPaintBenchmark",        "DabworkMoviePaintBenchmark",   "DabworkGuidedFilterBenchmark",
    "DabworkPyramidBenchmark",      "DabworkWindowBenchmark",       "DabworkPhotoLibraryBenchmark",
    "DabworkPrintStoreBenchmark"};

TEST(BenchmarkCommandLineTest, EveryBenchmarkAnswersHelpWithItsUsage) {
  for (const std::string& name : kBenchmarks) {
    for (const char* help : {"--help", "-h"}) {
      const ProgramRun run = RunBenchmark(name, {help});
      EXPECT_TRUE(run.succeeded()) << name << " " << help << ": " << run.exitCode << "\n" << run.errors;
      EXPECT_EQ(run.output.rfind("usage: " + Benchmark(name) + " ", 0), 0u) << name << ": " << run.output;
    }
  }
}

TEST(BenchmarkCommandLineTest, EveryBenchmarkRefusesWhatItCannotUseWithAMessage) {
  const std::string missing = ::testing::TempDir() + "/no-such-folder/missing.jpg";
  struct Case {
    const char* benchmark;
    std::vector<std::string> arguments;
    int exitCode;
    // What standard error must hold.
    std::string message;
  };
  for (const Case& c : {
           Case{"DabworkPaintBenchmark", {missing}, 1, "cannot read the photo " + missing + ": there is no such file"},
           Case{"DabworkWindowBenchmark", {missing}, 1, "cannot read the photo " + missing + ": there is no such file"},
           Case{"DabworkWindowBenchmark", {::testing::TempDir()}, 1, "cannot read the photo " + ::testing::TempDir()},
           Case{"DabworkMoviePaintBenchmark", {"--source", missing}, 1, "cannot read the movie " + missing},
           Case{"DabworkPaintBenchmark", {}, 2, "usage: "},
           Case{"DabworkWindowBenchmark", {}, 2, "usage: "},
           Case{"DabworkWindowBenchmark", {missing, "--frobnicate"}, 2, "usage: "},
           Case{"DabworkMoviePaintBenchmark", {"--frobnicate"}, 2, "usage: "},
           Case{"DabworkGuidedFilterBenchmark", {"--frobnicate"}, 2, "usage: "},
           Case{"DabworkPyramidBenchmark", {"--runs", "2", "--frobnicate"}, 2, "usage: "},
           Case{"DabworkPhotoLibraryBenchmark", {"--frobnicate"}, 2, "usage: "},
           Case{"DabworkPrintStoreBenchmark", {"--frobnicate"}, 2, "usage: "},
           Case{"DabworkPrintStoreBenchmark", {"--runs"}, 2, "usage: "},
       }) {
    const ProgramRun run = RunBenchmark(c.benchmark, c.arguments);
    EXPECT_TRUE(run.ended) << c.benchmark;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.benchmark << " " << c.message << "\n" << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.benchmark << ": " << run.errors;
    EXPECT_EQ(run.output.find("_ms"), std::string::npos) << c.benchmark << " measured: " << run.output;
  }
}

// A file that is no picture gets as far as the program's own reading: the painting benchmark's reader and
// the window's File > Open Photo refuse it, and neither waits for a painting.
TEST(BenchmarkCommandLineTest, APhotoThatIsNoPictureIsRefusedWithoutWaitingForAPainting) {
  const std::string path = ::testing::TempDir() + "/BenchmarkCommandLineTest-not-a-picture.jpg";
  {
    std::ofstream file(path, std::ios::binary);
    file << "these words are not a picture\n";
  }
  struct Case {
    const char* benchmark;
    std::string message;
  };
  for (const Case& c : {Case{"DabworkPaintBenchmark", "cannot read the photo " + path},
                        Case{"DabworkWindowBenchmark", "the window could not open the photo " + path}}) {
    const ProgramRun run = RunBenchmark(c.benchmark, {path});
    EXPECT_TRUE(run.ended) << c.benchmark << "\n" << run.errors;
    EXPECT_EQ(run.exitCode, 1) << c.benchmark << "\n" << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.benchmark << ": " << run.errors;
    EXPECT_EQ(run.errors.find("timed out"), std::string::npos) << c.benchmark << ": " << run.errors;
  }
  std::filesystem::remove(path);
}

// --- The shared wait, on a stand-in for the event loop ---

// The turns the stand-in made, which is all that its done() and progress() read.
int gTurns = 0;

// Turns (a millisecond's sleep each) until done() or the limit, as an event loop's spin does.
bool TurnUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
    ++gTurns;
  }
  return true;
}

TEST(BenchmarkWaitTest, ReturnsOnceDoneComes) {
  gTurns = 0;
  benchmark_command_line::WaitFor("three turns", [] { return gTurns >= 3; }, TurnUntil);
  EXPECT_EQ(gTurns, 3);
}

TEST(BenchmarkWaitTest, GivesUpNamingWhatItWaitedForAndEndsTheProgram) {
  EXPECT_EXIT(benchmark_command_line::WaitFor("the painting that never comes", [] { return false; }, TurnUntil, {},
                                              20ms),
              ::testing::ExitedWithCode(1), "timed out waiting for the painting that never comes after 0.02 s");
}

TEST(BenchmarkWaitTest, ProgressKeepsTheWaitGoingPastItsPatience) {
  // The count moves at every turn, and done() needs at least 200 turns of a millisecond or more: ten times
  // the patience, which only the progress can carry the wait through.
  gTurns = 0;
  const auto start = std::chrono::steady_clock::now();
  benchmark_command_line::WaitFor(
      "work that goes on", [] { return gTurns >= 200; }, TurnUntil, [] { return std::uint64_t(gTurns); }, 20ms);
  EXPECT_EQ(gTurns, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
}

TEST(BenchmarkWaitTest, ProgressThatStopsEndsTheWaitAfterThePatience) {
  gTurns = 0;
  EXPECT_EXIT(benchmark_command_line::WaitFor(
                  "work that stalls", [] { return false; }, TurnUntil,
                  [] { return std::uint64_t(std::min(gTurns, 3)); }, 20ms),
              ::testing::ExitedWithCode(1), "timed out waiting for work that stalls: nothing moved for 0.02 s");
}

}  // namespace
}  // namespace benchmark_command_line_testing
