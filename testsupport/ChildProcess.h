#pragma once

// Runs another program from a test and collects what it printed (exiftool, unzip, our own command-line
// tools and scripts).
//
// Tests start programs through this rather than QProcess: Qt starts a child by cloning the calling thread
// with a shared address space, and the child's calls before it replaces itself land in the parent thread's
// ThreadSanitizer state, which then stops seeing that thread's locks; every lock handed to a worker
// afterwards is reported as a race. posix_spawn runs the child without our instrumented code.
//
// No shell: the arguments reach the program as they are.

#include <chrono>
#include <string>
#include <vector>

namespace QV::Testing {

struct ProgramRun {
  // Whether the program ran and ended by itself in time (false: it could not be started, it was
  // killed by a signal, or it outlasted the time allowed and was killed).
  bool ended = false;
  // The exit code when it ended; -1 otherwise.
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
  // Whether it ended with exit code 0.
  bool succeeded() const { return ended && exitCode == 0; }
};

struct ProgramOptions {
  // Variables removed from the environment the program inherits.
  std::vector<std::string> unset;
  // Bytes given on its standard input (empty: standard input is /dev/null).
  std::string input;
  std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

// program: a path, or a name looked up on PATH.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramOptions& options = {});

}  // namespace QV::Testing
