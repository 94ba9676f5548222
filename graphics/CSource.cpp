#include "graphics/CSource.h"

#include <charconv>
#include <cmath>

#include "foundation/CLog.h"

namespace QV::Graphics {

using QV::Foundation::CLog;

CSource::CSource(int value) { *this << value; }

CSource::CSource(float value) { AppendFloat(value); }

CSource::CSource(double value) { AppendFloat(static_cast<float>(value)); }

CSource::~CSource() = default;

CSource& CSource::operator<<(const std::string& text) {
  m_text += text;
  return *this;
}

CSource& CSource::operator<<(const char* text) {
  if (text != nullptr) m_text += text;
  return *this;
}

CSource& CSource::operator<<(char character) {
  m_text += character;
  return *this;
}

CSource& CSource::operator<<(int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  m_text.append(digits, result.ptr);
  return *this;
}

CSource& CSource::operator<<(float value) {
  AppendFloat(value);
  return *this;
}

CSource& CSource::operator<<(double value) {
  AppendFloat(static_cast<float>(value));
  return *this;
}

CSource& CSource::operator<<(const CSource& other) {
  // Appending a builder to itself doubles its text; copy first so the append reads a stable string.
  if (&other == this) {
    const std::string copy = m_text;
    m_text += copy;
    return *this;
  }
  m_text += other.m_text;
  // The other builder has already logged its number.
  if (!other.m_valid) m_valid = false;
  return *this;
}

std::string CSource::FormatFloat(float value) {
  std::string text;
  if (!AppendFloat(text, value)) CLog::Format("Shader text: non-finite number written as %s", text.c_str());
  return text;
}

bool CSource::AppendFloat(std::string& text, float value) {
  // General notation with six significant digits, exactly as a default-configured classic-locale stream
  // writes it; std::to_chars never looks at the locale.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  const std::size_t start = text.size();
  text.append(digits, result.ptr);
  if (text.find_first_of(".e", start) == std::string::npos) text += ".0";
  return std::isfinite(value);
}

void CSource::AppendFloat(float value) {
  const std::size_t start = m_text.size();
  if (AppendFloat(m_text, value)) return;
  // One line per builder is enough to find the generator; the rest would only repeat it.
  if (m_valid)
    CLog::Format("Shader text: non-finite number written as %s; the shader cannot be built",
                 m_text.c_str() + start);
  m_valid = false;
}

}  // namespace QV::Graphics
