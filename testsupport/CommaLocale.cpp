#include "testsupport/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace QV::Testing {

namespace {

bool HasDecimalComma(const char* name) {
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  bool comma = false;
  if (std::setlocale(LC_NUMERIC, name) != nullptr) comma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
  std::setlocale(LC_NUMERIC, previous.c_str());
  return comma;
}

// Runs localedef without a shell; true when it wrote the locale.
bool CompileLocale(const std::string& target) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    execlp("localedef", "localedef", "--quiet", "-i", "de_DE", "-f", "UTF-8", target.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  // localedef exits 1 for warnings while still writing the locale.
  return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && std::filesystem::exists(target);
}

// The folder this process compiled the locale into, removed when the process ends (glibc has read what
// it needs by then; every test process would otherwise leave a few megabytes behind).
std::string& CompiledFolder() {
  static std::string folder;
  return folder;
}

void RemoveCompiledFolder() {
  if (CompiledFolder().empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(CompiledFolder(), ignored);
  CompiledFolder().clear();
}

}  // namespace

std::string CommaLocaleName(std::string* reason) {
  static std::once_flag once;
  static std::string name;
  static std::string failure;
  std::call_once(once, [] {
    for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
      if (HasDecimalComma(candidate)) {
        name = candidate;
        return;
      }
    char folder[] = "/tmp/dabwork-locale-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      failure = "cannot make a folder for the test locale";
      return;
    }
    CompiledFolder() = folder;
    std::atexit(RemoveCompiledFolder);
    const std::string target = std::string(folder) + "/de_DE.UTF-8";
    if (!CompileLocale(target)) {
      RemoveCompiledFolder();
      failure = "localedef could not compile de_DE.UTF-8 (Debian package locales)";
      return;
    }
    // glibc reads LOCPATH at every setlocale call.
    setenv("LOCPATH", folder, 1);
    if (HasDecimalComma("de_DE.UTF-8")) {
      name = "de_DE.UTF-8";
    } else {
      failure = "the compiled test locale has no decimal comma";
      unsetenv("LOCPATH");
      RemoveCompiledFolder();
    }
  });
  if (reason) *reason = failure;
  return name;
}

}  // namespace QV::Testing
