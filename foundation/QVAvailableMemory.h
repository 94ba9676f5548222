#pragma once

// How much memory the process may still use, sampled on request, with a report of how it has changed for
// diagnosing memory use. Figures are 64-bit byte counts.
//
// The figure is the smaller of the system's available memory (MemAvailable of /proc/meminfo) and what is
// left under the process's control-group memory limit, when there is one. A test hands in a sampler of its
// own. Only the creation of the shared instance is locked; one thread samples and prints at a time.

#include <cstdint>
#include <functional>
#include <string>

namespace QV::Foundation {

class QVAvailableMemory {
public:
  using Sampler = std::function<std::int64_t()>;

  // The shared instance, created on first use with the system's sampler.
  static QVAvailableMemory& availableMemory();
  // The system's figure; 0, with a log line, when it cannot be read.
  static std::int64_t SystemAvailableMemory();

  // Samples once and sets every figure to that sample.
  explicit QVAvailableMemory(Sampler sampler = SystemAvailableMemory);

  std::int64_t initial() const { return m_initial; }
  std::int64_t current() const { return m_current; }
  std::int64_t previous() const { return m_previous; }
  std::int64_t minimum() const { return m_minimum; }

  // recordAndPrint(false, "").
  std::int64_t record();
  // previous = current; current = a new sample; minimum follows it down; prints when asked. Returns current.
  std::int64_t recordAndPrint(bool print, const std::string& header);
  // Writes the report to standard output: a title line ("<header> Memory", or "Memory" for an empty
  // header), then available memory now, before and at least, the memory used since creation now, before
  // and at most, and the initial figure, each in bytes and MB.
  void print(const std::string& header) const;

private:
  Sampler m_sampler;
  std::int64_t m_initial;
  std::int64_t m_current;
  std::int64_t m_previous;
  std::int64_t m_minimum;
};

}  // namespace QV::Foundation
