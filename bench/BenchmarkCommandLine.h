#pragma once

// What the benchmark programs share about their command line and their waits:
// - --help (or -h) anywhere prints the usage on standard output and ends with 0, before anything starts;
// - a command line they cannot use prints the usage on standard error and ends with kUsageExit;
// - a photo they are given is checked before anything starts: a missing or unreadable file is refused;
// - a wait for something that other threads or the event loop bring gives up after a time, with a line
//   on standard error naming what it waited for, and ends the program with exit code 1.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace benchmark_command_line {

// The exit code of a command line that cannot be used.
inline constexpr int kUsageExit = 2;

// How long a wait goes without what it waits for (or, for a wait that hears of progress, without
// progress) before it gives up: far longer than any figure takes, a guard against a hang.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(5);

// Whether an argument asks for the usage.
inline bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

// "usage: PROGRAM SYNOPSIS" on out.
inline void PrintUsage(std::FILE* out, const char* program, const char* synopsis) {
  std::fprintf(out, "usage: %s %s\n", program, synopsis);
}

// The usage on standard error; the exit code of a command line that cannot be used.
inline int UsageError(const char* program, const char* synopsis) {
  PrintUsage(stderr, program, synopsis);
  return kUsageExit;
}

// Whether path names a file that can be read; false after a line on standard error naming it and why not.
inline bool CheckReadableFile(const std::string& path, const char* what) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  const char* why = nullptr;
  if (path.empty()) why = "no file was named";
  else if (!std::filesystem::exists(status)) why = "there is no such file";
  else if (!std::filesystem::is_regular_file(status)) why = "it is not a file";
  else {
    std::ifstream file(path, std::ios::binary);
    char first = 0;
    if (!file.is_open()) why = "it cannot be opened";
    else if (!file.read(&first, 1)) why = "it cannot be read or is empty";
  }
  if (why == nullptr) return true;
  std::fprintf(stderr, "cannot read the %s %s: %s\n", what, path.c_str(), why);
  return false;
}

// What a wait turns while it waits: the caller's event loops until done() or the limit, answering whether
// done() came (tk::MainQueue::spinUntil, for one).
using SpinUntil = bool (*)(const std::function<bool()>& done, std::chrono::milliseconds limit);

// Waits on the main thread until done(), through spinUntil. It gives up after patience without done();
// with progress (a count of the work done so far, asked between turns), patience runs from the last change
// of the count instead, so that long work that goes on is waited for. Giving up, it says so on standard
// error ("timed out waiting for WHAT ...") and ends the process at once with exit code 1: an orderly end
// would wait for the very work that did not come (a render queue, a writer's thread).
inline void WaitFor(const std::string& what, const std::function<bool()>& done, SpinUntil spinUntil,
                    const std::function<std::uint64_t()>& progress = {},
                    std::chrono::milliseconds patience = kPatience) {
  using Clock = std::chrono::steady_clock;
  // Progress is asked about every second.
  constexpr std::chrono::milliseconds kTurn{1000};
  std::uint64_t seen = progress ? progress() : 0;
  Clock::time_point deadline = Clock::now() + patience;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (spinUntil(done, std::clamp(left, std::chrono::milliseconds(0), kTurn))) return;
    if (progress) {
      const std::uint64_t now = progress();
      if (now != seen) {
        seen = now;
        deadline = Clock::now() + patience;
        continue;
      }
    }
    if (Clock::now() >= deadline) break;
  }
  const double seconds = std::chrono::duration<double>(patience).count();
  std::fflush(stdout);
  if (progress)
    std::fprintf(stderr, "timed out waiting for %s: nothing moved for %.3g s\n", what.c_str(), seconds);
  else
    std::fprintf(stderr, "timed out waiting for %s after %.3g s\n", what.c_str(), seconds);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace benchmark_command_line
