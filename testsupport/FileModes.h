#pragma once

// Files' permission bits in the tests: the umask set for a scope, and a file's mode.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace testsupport {

// Sets the umask while it lives and puts the previous one back.
class ScopedUmask {
public:
  explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_previous); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
  mode_t m_previous;
};

// The file's permission bits (with set-id and sticky); 07777 when it cannot be read.
inline mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : mode_t(07777);
}

}  // namespace testsupport
