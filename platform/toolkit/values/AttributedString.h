#pragma once

// Styled text: a string with runs of attributes (font, colour, letter spacing, baseline offset,
// underline), as labels and button titles draw it. An attribute a run leaves unset takes the value of
// the view that draws the text (its font, its text colour).
//
// Positions and lengths count UTF-16 code units, as the toolkit's strings do. The runs cover the text
// exactly, in order, without gaps. A value type; any thread.

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Font.h"

namespace tk {

// The toolkit's underline styles.
struct UnderlineStyle {
  static constexpr int None = 0;
  static constexpr int Single = 1;
  static constexpr int Thick = 2;
  static constexpr int Double = 9;
};

struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  // Extra space after each character, in points (negative tightens).
  std::optional<double> kern;
  // Points above the baseline (negative: below).
  std::optional<double> baselineOffset;
  // One of UnderlineStyle.
  std::optional<int> underlineStyle;

  // The attributes of other that are set replace these.
  void merge(const TextAttributes& other);
};

class AttributedString {
public:
  struct Run {
    int start = 0;
    int length = 0;
    TextAttributes attributes;
  };

  AttributedString() = default;
  explicit AttributedString(const std::string& text, const TextAttributes& attributes = {});
  static AttributedString fromQString(const QString& text, const TextAttributes& attributes = {});

  void append(const std::string& text, const TextAttributes& attributes = {});
  void append(const AttributedString& other);
  // Over the characters start ..< start + length: setAttributes replaces the attributes, addAttributes
  // merges the set ones in. A range reaching past the text is cut at its end; one that lies wholly
  // outside changes nothing and is logged.
  void setAttributes(int start, int length, const TextAttributes& attributes);
  void addAttributes(int start, int length, const TextAttributes& attributes);

  const QString& text() const { return m_text; }
  std::string string() const { return m_text.toStdString(); }
  int length() const { return int(m_text.size()); }
  bool isEmpty() const { return m_text.isEmpty(); }
  const std::vector<Run>& runs() const { return m_runs; }
  // The attributes of the character at index (none outside the text).
  TextAttributes attributesAt(int index) const;
  // The characters start ..< start + length with their attributes (cut to the text).
  AttributedString substring(int start, int length) const;

private:
  // Splits the runs so that one begins at position (0 < position < length()).
  void splitAt(int position);
  bool clampRange(int& start, int& length) const;

  QString m_text;
  std::vector<Run> m_runs;
};

}  // namespace tk
