#include "foundation/QVAvailableMemory.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/CLog.h"

namespace QV::Foundation {

namespace {

// A byte count read from a one-number file; -1 when missing or "max".
std::int64_t ReadNumber(const char* path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text == "max") return -1;
  try {
    return static_cast<std::int64_t>(std::stoll(text));
  } catch (...) {
    return -1;
  }
}

double Megabytes(std::int64_t bytes) { return static_cast<double>(bytes) * 9.5367431640625e-07; }

}  // namespace

std::int64_t QVAvailableMemory::SystemAvailableMemory() {
  std::int64_t available = -1;
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    std::istringstream fields(line.substr(13));
    long long kilobytes = 0;
    if (fields >> kilobytes) available = static_cast<std::int64_t>(kilobytes) * 1024;
    break;
  }
  const std::int64_t limit = ReadNumber("/sys/fs/cgroup/memory.max");
  const std::int64_t used = ReadNumber("/sys/fs/cgroup/memory.current");
  if (limit >= 0 && used >= 0) {
    const std::int64_t left = limit > used ? limit - used : 0;
    if (available < 0 || left < available) available = left;
  }
  if (available < 0) {
    CLog::Line("QVAvailableMemory: the available memory cannot be read");
    return 0;
  }
  return available;
}

QVAvailableMemory& QVAvailableMemory::availableMemory() {
  static QVAvailableMemory shared;
  return shared;
}

QVAvailableMemory::QVAvailableMemory(Sampler sampler) : m_sampler(std::move(sampler)) {
  if (!m_sampler) m_sampler = SystemAvailableMemory;
  m_initial = m_current = m_previous = m_minimum = m_sampler();
}

std::int64_t QVAvailableMemory::record() { return recordAndPrint(false, std::string()); }

std::int64_t QVAvailableMemory::recordAndPrint(bool print, const std::string& header) {
  m_previous = m_current;
  m_current = m_sampler();
  if (m_current < m_minimum) m_minimum = m_current;
  if (print) this->print(header);
  return m_current;
}

void QVAvailableMemory::print(const std::string& header) const {
  if (header.empty()) {
    std::printf("Memory\n");
  } else {
    std::printf("%s Memory\n", header.c_str());
  }
  const std::int64_t change = m_current - m_previous;
  const std::int64_t usedNow = m_initial - m_current;
  const std::int64_t usedBefore = m_initial - m_previous;
  const std::int64_t usedChange = usedNow - usedBefore;
  const std::int64_t mostUsed = m_initial - m_minimum;
  std::printf("    Available: current(%" PRId64 ", %.1f MB) - previous(%" PRId64 ", %.1f MB) = (%" PRId64
              ", %.1f MB), min(%" PRId64 ", %.1f MB)\n",
              m_current, Megabytes(m_current), m_previous, Megabytes(m_previous), change, Megabytes(change), m_minimum,
              Megabytes(m_minimum));
  std::printf("         Used: current(%" PRId64 ", %.1f MB) - previous(%" PRId64 ", %.1f MB) = (%" PRId64
              ", %.1f MB), max(%" PRId64 ", %.1f MB)\n",
              usedNow, Megabytes(usedNow), usedBefore, Megabytes(usedBefore), usedChange, Megabytes(usedChange),
              mostUsed, Megabytes(mostUsed));
  std::printf("         Init: (%" PRId64 ", %.1f MB)\n", m_initial, Megabytes(m_initial));
  std::fflush(stdout);
}

}  // namespace QV::Foundation
