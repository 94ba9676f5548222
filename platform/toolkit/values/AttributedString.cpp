#include "platform/toolkit/values/AttributedString.h"

#include <algorithm>

#include "foundation/CLog.h"

namespace tk {

void TextAttributes::merge(const TextAttributes& other) {
  if (other.font) font = other.font;
  if (other.foregroundColor) foregroundColor = other.foregroundColor;
  if (other.kern) kern = other.kern;
  if (other.baselineOffset) baselineOffset = other.baselineOffset;
  if (other.underlineStyle) underlineStyle = other.underlineStyle;
}

AttributedString::AttributedString(const std::string& text, const TextAttributes& attributes)
    : m_text(QString::fromStdString(text)) {
  if (!m_text.isEmpty()) m_runs.push_back({0, length(), attributes});
}

AttributedString AttributedString::fromQString(const QString& text, const TextAttributes& attributes) {
  AttributedString result;
  result.m_text = text;
  if (!text.isEmpty()) result.m_runs.push_back({0, result.length(), attributes});
  return result;
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
  append(AttributedString(text, attributes));
}

void AttributedString::append(const AttributedString& other) {
  const int offset = length();
  m_text += other.m_text;
  for (Run run : other.m_runs) {
    run.start += offset;
    m_runs.push_back(std::move(run));
  }
}

bool AttributedString::clampRange(int& start, int& length) const {
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (length <= 0 || start >= this->length()) {
    QV::Foundation::CLog::Line("Attributed string: a range outside the text changes nothing");
    return false;
  }
  length = std::min(length, this->length() - start);
  return true;
}

void AttributedString::splitAt(int position) {
  if (position <= 0 || position >= length()) return;
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    Run& run = m_runs[i];
    if (position <= run.start || position >= run.start + run.length) continue;
    Run tail = run;
    tail.start = position;
    tail.length = run.start + run.length - position;
    run.length = position - run.start;
    m_runs.insert(m_runs.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
    return;
  }
}

void AttributedString::setAttributes(int start, int length, const TextAttributes& attributes) {
  if (!clampRange(start, length)) return;
  splitAt(start);
  splitAt(start + length);
  for (Run& run : m_runs)
    if (run.start >= start && run.start < start + length) run.attributes = attributes;
}

void AttributedString::addAttributes(int start, int length, const TextAttributes& attributes) {
  if (!clampRange(start, length)) return;
  splitAt(start);
  splitAt(start + length);
  for (Run& run : m_runs)
    if (run.start >= start && run.start < start + length) run.attributes.merge(attributes);
}

TextAttributes AttributedString::attributesAt(int index) const {
  for (const Run& run : m_runs)
    if (index >= run.start && index < run.start + run.length) return run.attributes;
  return {};
}

AttributedString AttributedString::substring(int start, int length) const {
  AttributedString result;
  start = std::clamp(start, 0, this->length());
  length = std::clamp(length, 0, this->length() - start);
  result.m_text = m_text.mid(start, length);
  for (const Run& run : m_runs) {
    const int from = std::max(run.start, start), to = std::min(run.start + run.length, start + length);
    if (from < to) result.m_runs.push_back({from - start, to - from, run.attributes});
  }
  return result;
}

}  // namespace tk
