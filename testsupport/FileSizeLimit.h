#pragma once

// Caps the size of the files this process writes for as long as the object lives, as a full disk would stop
// a writer: a write past the cap fails (EFBIG) instead of ending the process (SIGXFSZ is ignored
// meanwhile). The cap is the process's, so it holds on every thread; tests that use it write nothing else
// meanwhile that must succeed.

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace QV::Testing {

class FileSizeLimit {
public:
  explicit FileSizeLimit(std::size_t bytes) {
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_active = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
    if (!m_active) return;
    ::rlimit limit = m_previous;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (m_active) ::setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the cap was set.
  bool active() const { return m_active; }

private:
  ::rlimit m_previous{};
  void (*m_previousHandler)(int) = SIG_DFL;
  bool m_active = false;
};

}  // namespace QV::Testing
