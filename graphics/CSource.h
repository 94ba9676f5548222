#pragma once

// Accumulates generated shader text.
//
// Every number is written so that the GPU compiler reads it as intended: an integer as plain decimal
// digits, a float always as a floating-point literal (at most six significant digits, ".0" added when
// the digits alone would read as an integer). The text never depends on the process locale: a decimal
// comma would break GLSL without any message.
//
// A float that is not finite has no GLSL literal. It is still written (as "inf.0" or "nan.0", which no
// GLSL compiler accepts, so the program fails to build instead of drawing wrongly), but the builder
// then reports itself invalid and logs one line, so the code that compiles the text can refuse it.

#include <cstdio>
#include <string>
#include <type_traits>

namespace QV::Graphics {

class CSource {
public:
  CSource() = default;
  CSource(int value);
  CSource(float value);
  // Rounded to float first: no more precision is ever written than a float has.
  CSource(double value);
  virtual ~CSource();

  CSource(const CSource&) = default;
  CSource(CSource&&) = default;
  CSource& operator=(const CSource&) = default;
  CSource& operator=(CSource&&) = default;

  CSource& operator<<(const std::string& text);
  // A null pointer appends nothing.
  CSource& operator<<(const char* text);
  CSource& operator<<(char character);
  CSource& operator<<(int value);
  CSource& operator<<(float value);
  CSource& operator<<(double value);
  // Appends the other builder's text; an invalid text keeps this builder invalid too.
  CSource& operator<<(const CSource& other);

  const std::string& Text() const { return m_text; }
  // False once a non-finite number has been written into the text.
  bool IsValid() const { return m_valid; }

  // The text of a float as the builder writes it (see the class comment). A non-finite value is logged.
  static std::string FormatFloat(float value);

  // printf-style formatting of text arguments into a string, for our own format strings only. Only
  // text arguments are accepted: numbers go through the builder, which is locale-independent.
  // A format that snprintf rejects gives an empty string.
  template <typename... Args>
  static std::string Format(const char* format, const Args&... args);

private:
  // Appends the text of the value to text; false when the value is not finite.
  static bool AppendFloat(std::string& text, float value);
  void AppendFloat(float value);

  std::string m_text;
  bool m_valid = true;
};

template <typename... Args>
std::string CSource::Format(const char* format, const Args&... args) {
  static_assert((std::is_convertible_v<const Args&, const char*> && ...),
                "CSource::Format takes text arguments only");
  if (format == nullptr) return {};
  const int length = std::snprintf(nullptr, 0, format, static_cast<const char*>(args)...);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, static_cast<const char*>(args)...);
  return text;
}

}  // namespace QV::Graphics
