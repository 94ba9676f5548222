#include "testsupport/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace QV::Testing {

namespace {

// Closes both ends of a pipe that are still open.
struct Pipe {
  int ends[2] = {-1, -1};
  bool open() { return pipe2(ends, O_CLOEXEC) == 0; }
  void close(int which) {
    if (ends[which] >= 0) ::close(ends[which]);
    ends[which] = -1;
  }
  ~Pipe() {
    close(0);
    close(1);
  }
};

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& unset) {
  std::vector<std::string> kept;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    const std::string name = variable.substr(0, variable.find('='));
    if (std::find(unset.begin(), unset.end(), name) == unset.end()) kept.push_back(variable);
  }
  return kept;
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramOptions& options) {
  ProgramRun run;
  Pipe input, output, errors;
  if (!input.open() || !output.open() || !errors.open()) return run;
  // Our end of the input never blocks: a program that does not read yet must not stop us reading its output.
  fcntl(input.ends[1], F_SETFL, O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input.empty())
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, input.ends[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.ends[1], STDERR_FILENO);

  std::vector<std::string> argumentTexts{program};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts = EnvironmentWithout(options.unset);
  std::vector<char*> argv = PointersTo(argumentTexts);
  std::vector<char*> envp = PointersTo(environmentTexts);

  pid_t child = -1;
  const int spawned = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  input.close(0);
  output.close(1);
  errors.close(1);
  if (spawned != 0) {
    run.errors = program + ": " + std::strerror(spawned);
    return run;
  }

  // The input is written as the program reads it, while its output is read, so that neither side waits
  // for the other with a full pipe.
  std::size_t written = 0;
  if (options.input.empty()) input.close(1);
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool timedOut = false;
  char buffer[65536];
  while (output.ends[0] >= 0 || errors.ends[0] >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd watched[3] = {{output.ends[0], POLLIN, 0}, {errors.ends[0], POLLIN, 0}, {input.ends[1], POLLOUT, 0}};
    if (poll(watched, 3, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (watched[i].fd < 0 || watched[i].revents == 0) continue;
      const ssize_t got = read(watched[i].fd, buffer, sizeof buffer);
      if (got > 0)
        (i == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        (i == 0 ? output : errors).close(0);
    }
    if (watched[2].fd >= 0 && watched[2].revents != 0) {
      const ssize_t put = (watched[2].revents & POLLOUT)
                              ? write(input.ends[1], options.input.data() + written, options.input.size() - written)
                              : -1;
      if (put > 0) written += static_cast<std::size_t>(put);
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) input.close(1);
    }
  }
  if (timedOut) kill(child, SIGKILL);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!timedOut && WIFEXITED(status)) {
    run.ended = true;
    run.exitCode = WEXITSTATUS(status);
  }
  return run;
}

}  // namespace QV::Testing
