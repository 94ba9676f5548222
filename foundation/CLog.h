#pragma once

// Diagnostics of the libraries: single plain lines, written to standard error.
//
// Tests that must see what was logged install a sink for the duration of a scope (CLogCapture); the
// sink is process-wide, so such tests do not run their logging code on several threads at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace QV::Foundation {

class CLog {
public:
  using Sink = std::function<void(std::string_view line)>;

  // Writes one line (a trailing newline is added when missing).
  static void Line(std::string_view line);
  // printf-style formatting of our own format strings; never pass outside text as the format.
  static void Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // Replaces the sink; an empty sink restores standard error. Returns the previous one.
  static Sink SetSink(Sink sink);
};

// Collects the lines logged while it lives.
class CLogCapture {
public:
  CLogCapture();
  ~CLogCapture();
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // How many captured lines contain the text.
  int Count(std::string_view text) const;

private:
  struct State;
  State* m_state;
  CLog::Sink m_previous;
};

}  // namespace QV::Foundation
