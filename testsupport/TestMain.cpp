// The main function of every test program.
//
// Before any test runs it turns on the graphics layer's context check (an OpenGL object used, bound or
// deleted in a context other than the one that made it stops the program with both contexts named); a
// run that must go without sets DABWORK_GL_CONTEXT_CHECK=0.
//
// After each test it hands the memory the test freed back to the system (malloc_trim): the allocator keeps
// freed memory for reuse otherwise, and a process that ran a heavy test carries its size into every later
// one, so that the next heavy test stacks on top.
//
// After the tests it looks at the program's peak resident size:
// - DABWORK_TEST_MEMORY_LOG=FILE appends one line to FILE: the peak in MiB, the program, its shard
//   (GTEST_SHARD_INDEX/GTEST_TOTAL_SHARDS, "-" when not sharded) and the filter, as scripts/test-memory
//   collects them;
// - DABWORK_TEST_MEMORY_LIMIT_MB=N fails the run when the peak was above N MiB, so that a test program
//   stays small enough to run beside others on a small machine (CTest sets it for every test program);
// - DABWORK_TEST_MEMORY_PER_TEST=1 (with the log) appends a line for each test as well, with the peak that
//   test reached (the kernel's high-water mark is reset before each test), to find which ones weigh most.

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The peak resident size of this process so far, in KiB.
long PeakResidentKiB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;
}

// The high-water mark of the resident size (VmHWM), in KiB; 0 when unknown.
long HighWaterKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Resets the high-water mark to the size now; false when the kernel does not offer it.
bool ResetHighWater() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

std::string Environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// One line of the log: the peak, the program, its shard ("test" on the line of one test) and the filter or
// the test.
void LogLine(const char* program, double peakMiB, const std::string& what, bool oneTest = false) {
  const char* path = std::getenv("DABWORK_TEST_MEMORY_LOG");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "a");
  if (!file) {
    std::fprintf(stderr, "cannot append the peak resident size to %s\n", path);
    return;
  }
  const std::string shard = oneTest ? std::string("test")
                            : std::getenv("GTEST_TOTAL_SHARDS")
                                ? Environment("GTEST_SHARD_INDEX", "0") + "/" + Environment("GTEST_TOTAL_SHARDS", "1")
                                : std::string("-");
  // One line, written at once, so that programs running side by side do not mix their lines.
  std::string line(512 + what.size(), '\0');
  const int length = std::snprintf(line.data(), line.size(), "%.0f %s %s %s\n", peakMiB, program, shard.c_str(),
                                   what.empty() ? "*" : what.c_str());
  if (length > 0) std::fwrite(line.data(), 1, static_cast<std::size_t>(length), file);
  std::fclose(file);
}

// Resets the high-water mark before each test and logs what each test reached, keeping the process's own
// peak, which the resets would otherwise hide from getrusage.
class PerTestPeaks final : public ::testing::EmptyTestEventListener {
public:
  explicit PerTestPeaks(std::string program) : m_program(std::move(program)) {}
  void OnTestStart(const ::testing::TestInfo&) override {
    m_peakKiB = std::max(m_peakKiB, HighWaterKiB());
    ResetHighWater();
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const long reached = HighWaterKiB();
    m_peakKiB = std::max(m_peakKiB, reached);
    LogLine(m_program.c_str(), static_cast<double>(reached) / 1024.0,
            std::string(test.test_suite_name()) + "." + test.name(), true);
  }
  long PeakKiB() const { return std::max(m_peakKiB, HighWaterKiB()); }

private:
  std::string m_program;
  long m_peakKiB = 0;
};

// Gives the memory each test freed back to the system.
class ReleaseFreedMemory final : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo&) override { malloc_trim(0); }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("DABWORK_GL_CONTEXT_CHECK", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  std::string program = argc > 0 ? argv[0] : "test";
  if (const auto slash = program.rfind('/'); slash != std::string::npos) program.erase(0, slash + 1);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseFreedMemory);  // owned by the listeners
  PerTestPeaks* perTest = nullptr;
  const char* perTestSetting = std::getenv("DABWORK_TEST_MEMORY_PER_TEST");
  if (perTestSetting && std::string(perTestSetting) == "1" && std::getenv("DABWORK_TEST_MEMORY_LOG") &&
      ResetHighWater()) {
    perTest = new PerTestPeaks(program);
    ::testing::UnitTest::GetInstance()->listeners().Append(perTest);  // the listeners own it
  }
  int result = RUN_ALL_TESTS();

  const long peakKiB = perTest ? std::max(perTest->PeakKiB(), PeakResidentKiB()) : PeakResidentKiB();
  const double peakMiB = static_cast<double>(peakKiB) / 1024.0;
  LogLine(program.c_str(), peakMiB, GTEST_FLAG_GET(filter));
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
