#include "app/adjustments/PresetLibrary.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "app/adjustments/AdjustmentGraphicsFactory.h"
#include "app/adjustments/EmbeddedTexts.h"

namespace {

template <typename Entries>
auto FindEntry(Entries& entries, std::string_view name) {
  return std::find_if(entries.begin(), entries.end(), [&](const sPresetEntry& entry) { return entry.name == name; });
}

// The line without its comment; a "#" inside a quoted name is part of the name.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Words split at blanks; a quoted word ("Sketch 4") may hold blanks and is given without its quotes.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      words.push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

bool InUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

// The whole text as a number, read locale-independently to the nearest float.
bool ParseNumber(std::string_view text, float& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseValue(std::string_view text, float& value) { return ParseNumber(text, value) && InUnitRange(value); }

// A name in quotes at the start of the text: the name, and the trimmed text after its closing quote.
bool ReadQuoted(std::string_view text, std::string& name, std::string_view& rest) {
  const std::size_t close = text.find('"', 1);
  if (text.empty() || text.front() != '"' || close == std::string_view::npos) return false;
  name = std::string(text.substr(1, close - 1));
  rest = TrimBlanks(text.substr(close + 1));
  return true;
}

bool ParseCount(std::string_view text, std::size_t& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<float> sPreset::Value(std::string_view name) const {
  // A name sent twice holds the later value.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    if (entry->name == name) return entry->value;
  return std::nullopt;
}

bool CPresetLibrary::Load(std::string_view text, std::string_view source, std::string* error) {
  bool missingRelative = false;
  return LoadFile(text, source, error, &missingRelative);
}

// One file read line by line: the blocks it defines so far, the block open now, and the codes and colour
// names already taken. Each step answers false with the message in *error (file and line) on an error.
class CPresetLibrary::FileReader {
public:
  FileReader(const CPresetLibrary& library, std::string_view source, std::string* error, bool* missingRelative)
      : m_library(library), m_source(source), m_error(error), m_missingRelative(missingRelative) {
    for (const sColorPreset& color : library.m_colorPresets) m_colorNames.insert(color.name);
    for (const sPreset& preset : library.m_presets) m_codes.insert(preset.code);
    for (const sPreset& preset : library.m_templates) m_codes.insert(preset.code);
  }

  // One line without its comment and blanks, not empty.
  bool ReadLine(std::size_t lineNumber, std::string_view line) {
    m_lineNumber = lineNumber;
    if (m_openColor) return ReadColorLine(line);
    if (line.front() == '"') return ReadEntry(line);
    if (line.rfind("again \"", 0) == 0) return ReadAgain(line);
    if (line.rfind("drop \"", 0) == 0) return ReadDrop(line);
    const std::vector<std::string_view> words = Words(line);
    if (words.front() == "color") return BeginColor(words);
    if (words.front() == "preset" || words.front() == "template") return BeginPreset(words);
    if (words.front() == "end" && words.size() == 1) return EndPreset();
    return Fail(m_lineNumber, "cannot read \"" + std::string(line) + "\"");
  }

  // The end of the file: no block may be left open.
  bool Finish() {
    if (m_open) return Fail(m_openLine, m_open->code + " has no end");
    if (m_openColor) return Fail(m_openLine, "the colour " + m_openColor->name + " has no end");
    return true;
  }

  // What the file defines, handed to the library.
  void MoveInto(CPresetLibrary& library) {
    for (std::size_t i = 0; i < m_loaded.size(); ++i)
      (m_loadedIsTemplate[i] ? library.m_templates : library.m_presets).push_back(std::move(m_loaded[i]));
    for (sColorPreset& color : m_loadedColors) library.m_colorPresets.push_back(std::move(color));
  }

private:
  static constexpr std::size_t kAnyCount = std::size_t(-1);
  // A name the open block sends a second time: right after the last send of `after`, or after the list.
  struct sRepeat {
    sPresetEntry entry;
    std::string after;
  };

  bool Fail(std::size_t line, const std::string& message) {
    if (m_error) {
      std::ostringstream out;
      out << m_source << ":" << line << ": " << message;
      *m_error = out.str();
    }
    return false;
  }

  const sPreset* FindAnywhere(std::string_view code) const {
    for (const sPreset& preset : m_loaded)
      if (preset.code == code) return &preset;
    if (const sPreset* found = m_library.FindTemplate(code)) return found;
    return m_library.Find(code);
  }

  bool IsSent(const std::string& name) const {
    return m_inList.count(name) != 0 ||
           std::any_of(m_repeats.begin(), m_repeats.end(), [&](const sRepeat& r) { return r.entry.name == name; });
  }

  // A line of the open colour block, or its end.
  bool ReadColorLine(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    std::string message;
    if (words.size() == 1 && words.front() == "end") {
      if (!FinishColorPreset(*m_openColor, &message)) return Fail(m_lineNumber, message);
      m_loadedColors.push_back(std::move(*m_openColor));
      m_openColor.reset();
    } else if (!ReadColorPresetLine(words, *m_openColor, &message)) {
      return Fail(m_lineNumber, message);
    }
    return true;
  }

  // "name" value: the entry set, in the relative's place when the relative has it.
  bool ReadEntry(std::string_view line) {
    if (!m_open) return Fail(m_lineNumber, "an entry outside a preset");
    std::string name;
    std::string_view valueText;
    if (!ReadQuoted(line, name, valueText)) return Fail(m_lineNumber, "the name has no closing quote");
    if (name.empty()) return Fail(m_lineNumber, "an empty name");
    float value = 0.0f;
    if (!ParseNumber(valueText, value)) return Fail(m_lineNumber, "\"" + name + "\" has no number for its value");
    if (!InUnitRange(value))
      return Fail(m_lineNumber, "\"" + name + "\" has the value " + std::string(valueText) + ", outside 0 to 1");
    if (!m_setHere.insert(name).second) return Fail(m_lineNumber, "\"" + name + "\" is set twice in " + m_open->code);
    if (m_inList.count(name))
      FindEntry(m_open->entries, name)->value = value;  // a change to the relative keeps the entry's place
    else {
      m_open->entries.push_back({name, value});
      m_inList.insert(name);
    }
    return true;
  }

  // again "name" value [after "other"]: a second send of a name already sent.
  bool ReadAgain(std::string_view line) {
    if (!m_open) return Fail(m_lineNumber, "an entry outside a preset");
    std::string name;
    std::string_view valueText;
    if (!ReadQuoted(line.substr(6), name, valueText)) return Fail(m_lineNumber, "the name has no closing quote");
    std::string after;
    if (const std::size_t at = valueText.find(" after \""); at != std::string_view::npos) {
      std::string_view tail;
      if (!ReadQuoted(TrimBlanks(valueText.substr(at + 7)), after, tail) || !tail.empty())
        return Fail(m_lineNumber, "cannot read \"" + std::string(line) + "\"");
      valueText = TrimBlanks(valueText.substr(0, at));
    }
    float value = 0.0f;
    if (!ParseValue(valueText, value)) return Fail(m_lineNumber, "\"" + name + "\" has no value from 0 to 1");
    if (!IsSent(name)) return Fail(m_lineNumber, "\"" + name + "\" is sent again before it is sent");
    if (!after.empty() && !IsSent(after))
      return Fail(m_lineNumber, "\"" + after + "\" is not in the list " + m_open->code);
    m_repeats.push_back({{name, value}, after});
    return true;
  }

  // drop "name": a name of the relative's list that this block does not send.
  bool ReadDrop(std::string_view line) {
    if (!m_open) return Fail(m_lineNumber, "a drop outside a preset");
    std::string name;
    std::string_view tail;
    if (!ReadQuoted(line.substr(5), name, tail) || !tail.empty())
      return Fail(m_lineNumber, "cannot read \"" + std::string(line) + "\"");
    if (!m_inList.count(name) || m_setHere.count(name))
      return Fail(m_lineNumber, "\"" + name + "\" is not in the list " + m_open->code + " started from");
    m_open->entries.erase(FindEntry(m_open->entries, name));
    m_inList.erase(name);
    std::erase_if(m_repeats, [&](const sRepeat& r) { return r.entry.name == name; });
    for (sRepeat& repeat : m_repeats)
      if (repeat.after == name) repeat.after.clear();
    return true;
  }

  // color NAME: a colour block begins.
  bool BeginColor(const std::vector<std::string_view>& words) {
    if (m_open) return Fail(m_openLine, m_open->code + " has no end");
    if (words.size() != 2 || words[1].empty()) return Fail(m_lineNumber, "a colour needs one name");
    if (!m_colorNames.insert(std::string(words[1])).second)
      return Fail(m_lineNumber, "the colour " + std::string(words[1]) + " is named twice");
    m_openColor.emplace();
    m_openColor->name = std::string(words[1]);
    m_openLine = m_lineNumber;
    return true;
  }

  // preset|template CODE [like CODE] [order CODE] [count N]: a block begins, from its relative's list.
  bool BeginPreset(const std::vector<std::string_view>& words) {
    if (m_open) return Fail(m_openLine, m_open->code + " has no end");
    if (words.size() < 2) return Fail(m_lineNumber, "a " + std::string(words.front()) + " without a code");
    sPreset preset{std::string(words[1]), {}};
    if (m_codes.count(preset.code)) return Fail(m_lineNumber, "the code " + preset.code + " is used twice");
    m_expectedCount = kAnyCount;
    m_order.clear();
    m_orderCode.clear();
    m_repeats.clear();
    m_inList.clear();
    for (std::size_t i = 2; i < words.size(); i += 2) {
      if (i + 1 >= words.size()) return Fail(m_lineNumber, "\"" + std::string(words[i]) + "\" needs a value");
      if (words[i] == "like") {
        if (!StartFromRelative(words[i + 1], preset)) return false;
      } else if (words[i] == "order") {
        const sPreset* model = FindAnywhere(words[i + 1]);
        if (!model) {
          *m_missingRelative = true;
          return Fail(m_lineNumber, std::string(words[i + 1]) + " is not defined before");
        }
        m_order.clear();
        for (std::size_t at = 0; at < model->entries.size(); ++at) m_order[model->entries[at].name] = at;
        m_orderCode = model->code;
      } else if (words[i] == "count") {
        std::size_t count = 0;
        if (!ParseCount(words[i + 1], count)) return Fail(m_lineNumber, "the count is not a whole number");
        m_expectedCount = count;
      } else {
        return Fail(m_lineNumber, "unknown word \"" + std::string(words[i]) + "\"");
      }
    }
    m_codes.insert(preset.code);
    m_openIsTemplate = words.front() == "template";
    m_open = std::move(preset);
    m_openLine = m_lineNumber;
    m_setHere.clear();
    return true;
  }

  // like CODE: the block starts as a copy of the relative's list.
  bool StartFromRelative(std::string_view code, sPreset& preset) {
    const sPreset* relative = FindAnywhere(code);
    if (!relative) {
      *m_missingRelative = true;
      return Fail(m_lineNumber, std::string(code) + " is not defined before");
    }
    // A relative's second sends stay second sends: after the send before them, or last when they were.
    preset.entries.clear();
    m_repeats.clear();
    m_inList.clear();
    for (std::size_t at = 0; at < relative->entries.size(); ++at) {
      const sPresetEntry& entry = relative->entries[at];
      if (m_inList.insert(entry.name).second)
        preset.entries.push_back(entry);
      else
        m_repeats.push_back({entry, at + 1 < relative->entries.size() ? relative->entries[at - 1].name : ""});
    }
    return true;
  }

  // end: the open block's list sorted into its order, its second sends placed, its count checked.
  bool EndPreset() {
    if (!m_open) return Fail(m_lineNumber, "\"end\" without a preset");
    if (!m_orderCode.empty()) {
      for (const sPresetEntry& entry : m_open->entries)
        if (!m_order.count(entry.name))
          return Fail(m_lineNumber, "\"" + entry.name + "\" has no place in the order of " + m_orderCode);
      std::stable_sort(m_open->entries.begin(), m_open->entries.end(),
                       [&](const sPresetEntry& a, const sPresetEntry& b) {
                         return m_order.find(a.name)->second < m_order.find(b.name)->second;
                       });
    }
    for (const sRepeat& repeat : m_repeats) {
      auto place = m_open->entries.end();
      if (!repeat.after.empty())
        for (auto entry = m_open->entries.begin(); entry != m_open->entries.end(); ++entry)
          if (entry->name == repeat.after) place = entry + 1;
      if (FindEntry(m_open->entries, repeat.entry.name) >= place)
        return Fail(m_lineNumber, "\"" + repeat.entry.name + "\" is sent again before it is sent");
      m_open->entries.insert(place, repeat.entry);
    }
    if (m_expectedCount != kAnyCount && m_open->entries.size() != m_expectedCount)
      return Fail(m_lineNumber, m_open->code + " has " + std::to_string(m_open->entries.size()) + " entries, not " +
                                    std::to_string(m_expectedCount));
    m_loaded.push_back(std::move(*m_open));
    m_loadedIsTemplate.push_back(m_openIsTemplate);
    m_open.reset();
    return true;
  }

  const CPresetLibrary& m_library;
  std::string_view m_source;
  std::string* m_error;
  bool* m_missingRelative;
  std::size_t m_lineNumber = 0;

  std::vector<sPreset> m_loaded;
  std::vector<bool> m_loadedIsTemplate;
  std::vector<sColorPreset> m_loadedColors;
  std::set<std::string, std::less<>> m_colorNames;
  std::set<std::string> m_codes;

  // The open block.
  std::optional<sPreset> m_open;
  bool m_openIsTemplate = false;
  std::optional<sColorPreset> m_openColor;
  std::size_t m_openLine = 0;                // where the open block began
  std::size_t m_expectedCount = kAnyCount;
  std::set<std::string> m_setHere;           // the names the open block has set
  std::unordered_set<std::string> m_inList;  // the names of the open block's list (first sends)
  std::map<std::string, std::size_t, std::less<>> m_order;  // where each name goes, when the block asks for an order
  std::string m_orderCode;
  std::vector<sRepeat> m_repeats;
};

bool CPresetLibrary::LoadFile(std::string_view text, std::string_view source, std::string* error,
                              bool* missingRelative) {
  *missingRelative = false;
  FileReader reader(*this, source, error, missingRelative);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    const std::string_view raw =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
    ++lineNumber;
    const std::string_view line = TrimBlanks(StripComment(raw));
    if (line.empty()) continue;
    if (!reader.ReadLine(lineNumber, line)) return false;
  }
  if (!reader.Finish()) return false;
  reader.MoveInto(*this);
  return true;
}

bool CPresetLibrary::Validate(const std::function<bool(const std::string&)>& isKnownName,
                              std::string* error) const {
  for (const std::vector<sPreset>* list : {&m_templates, &m_presets})
    for (const sPreset& preset : *list)
      for (const sPresetEntry& entry : preset.entries)
        if (!isKnownName(entry.name)) {
          if (error) *error = preset.code + " sets \"" + entry.name + "\", which the painting does not know";
          return false;
        }
  return true;
}

const sPreset* CPresetLibrary::Find(std::string_view code) const {
  for (const sPreset& preset : m_presets)
    if (preset.code == code) return &preset;
  return nullptr;
}

const sColorPreset* CPresetLibrary::FindColor(std::string_view name) const {
  for (const sColorPreset& color : m_colorPresets)
    if (color.name == name) return &color;
  return nullptr;
}

const sPreset* CPresetLibrary::FindTemplate(std::string_view code) const {
  for (const sPreset& preset : m_templates)
    if (preset.code == code) return &preset;
  return nullptr;
}

bool CPresetLibrary::LoadBuiltIn(std::string* error) { return LoadFiles(BuiltInPresetTexts(), error); }

bool CPresetLibrary::LoadFiles(const std::vector<sEmbeddedText>& files, std::string* error) {
  std::vector<const sEmbeddedText*> waiting;
  for (const sEmbeddedText& file : files) waiting.push_back(&file);
  // Each round loads every file whose relatives are in; a round that loads nothing ends it.
  while (!waiting.empty()) {
    std::vector<const sEmbeddedText*> later;
    std::string firstError;
    for (const sEmbeddedText* file : waiting) {
      bool missingRelative = false;
      std::string fileError;
      if (LoadFile(file->text, file->fileName, &fileError, &missingRelative)) continue;
      if (!missingRelative) {
        if (error) *error = fileError;
        return false;
      }
      if (firstError.empty()) firstError = fileError;
      later.push_back(file);
    }
    if (later.size() == waiting.size()) {
      if (error) *error = firstError;
      return false;
    }
    waiting = std::move(later);
  }
  return true;
}

std::function<void()> CPresetLibrary::Sender(const sPreset& preset) {
  return [entries = preset.entries] {
    for (const sPresetEntry& entry : entries) AdjustmentGraphicsFactory::setAdjustment(entry.name, double(entry.value));
  };
}

