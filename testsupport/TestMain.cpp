// The main function of every test program.
//
// Before any test runs it turns on the graphics layer's context check (an OpenGL object used, bound or
// deleted in a context other than the one that made it stops the program with both contexts named); a
// run that must go without sets DABWORK_GL_CONTEXT_CHECK=0.
//
// After the tests it looks at the program's peak resident size:
// - DABWORK_TEST_MEMORY_LOG=FILE appends one line to FILE: the peak in MiB, the program, its shard
//   (GTEST_SHARD_INDEX/GTEST_TOTAL_SHARDS, "-" when not sharded) and the filter, as scripts/test-memory
//   collects them;
// - DABWORK_TEST_MEMORY_LIMIT_MB=N fails the run when the peak was above N MiB, so that a test program
//   stays small enough to run beside others on a small machine (CTest sets it for every test program).

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The peak resident size of this process so far, in KiB.
long PeakResidentKiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;
}

std::string Environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

void LogPeak(const char* program, double peakMiB) {
  const char* path = std::getenv("DABWORK_TEST_MEMORY_LOG");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "a");
  if (!file) {
    std::fprintf(stderr, "cannot append the peak resident size to %s\n", path);
    return;
  }
  const std::string shard = std::getenv("GTEST_TOTAL_SHARDS")
                                ? Environment("GTEST_SHARD_INDEX", "0") + "/" + Environment("GTEST_TOTAL_SHARDS", "1")
                                : std::string("-");
  const std::string filter = GTEST_FLAG_GET(filter);
  // One line, written at once, so that programs running side by side do not mix their lines.
  std::string line(512 + filter.size(), '\0');
  const int length = std::snprintf(line.data(), line.size(), "%.0f %s %s %s\n", peakMiB, program, shard.c_str(),
                                   filter.empty() ? "*" : filter.c_str());
  if (length > 0) std::fwrite(line.data(), 1, static_cast<std::size_t>(length), file);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("DABWORK_GL_CONTEXT_CHECK", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();

  std::string program = argc > 0 ? argv[0] : "test";
  if (const auto slash = program.rfind('/'); slash != std::string::npos) program.erase(0, slash + 1);
  const double peakMiB = static_cast<double>(PeakResidentKiB()) / 1024.0;
  LogPeak(program.c_str(), peakMiB);
  if (const char* limit = std::getenv("DABWORK_TEST_MEMORY_LIMIT_MB"); limit && *limit) {
    const double limitMiB = std::strtod(limit, nullptr);
    if (limitMiB > 0 && peakMiB > limitMiB) {
      std::fprintf(stderr,
                   "%s: the peak resident size was %.0f MiB, above the %.0f MiB a test program may use "
                   "(DABWORK_TEST_MEMORY_LIMIT_MB): release what the tests made, or give the program more shards\n",
                   program.c_str(), peakMiB, limitMiB);
      if (result == 0) result = 1;
    }
  }
  return result;
}
