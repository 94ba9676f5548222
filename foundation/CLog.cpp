#include "foundation/CLog.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace QV::Foundation {

namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

CLog::Sink& CurrentSink() {
  static CLog::Sink sink;
  return sink;
}

}  // namespace

void CLog::Line(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(line);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void CLog::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  Line(text);
}

CLog::Sink CLog::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

struct CLogCapture::State {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

CLogCapture::CLogCapture() : m_state(new State) {
  State* state = m_state;
  m_previous = CLog::SetSink([state](std::string_view line) {
    std::lock_guard lock(state->mutex);
    state->lines.emplace_back(line);
  });
}

CLogCapture::~CLogCapture() {
  CLog::SetSink(std::move(m_previous));
  delete m_state;
}

std::vector<std::string> CLogCapture::Lines() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->lines;
}

int CLogCapture::Count(std::string_view text) const {
  std::lock_guard lock(m_state->mutex);
  int count = 0;
  for (const auto& line : m_state->lines)
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

}  // namespace QV::Foundation
