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

bool CPresetLibrary::LoadFile(std::string_view text, std::string_view source, std::string* error,
                              bool* missingRelative) {
  *missingRelative = false;
  std::vector<sPreset> loaded;
  std::vector<bool> loadedIsTemplate;
  bool openIsTemplate = false;
  std::optional<sPreset> open;
  constexpr std::size_t kAnyCount = std::size_t(-1);
  std::size_t expectedCount = kAnyCount;
  std::size_t openLine = 0;        // where the open block began
  std::set<std::string> setHere;  // the names the open block has set
  std::unordered_set<std::string> inList;  // the names of the open block's list (first sends)
  std::map<std::string, std::size_t, std::less<>> order;  // where each name goes, when the block asks for an order
  std::string orderCode;
  // Names the open block sends a second time: each right after the last send of `after`, or after the list.
  struct sRepeat {
    sPresetEntry entry;
    std::string after;
  };
  std::vector<sRepeat> repeats;
  const auto isSent = [&](const std::string& name) {
    return inList.count(name) != 0 ||
           std::any_of(repeats.begin(), repeats.end(), [&](const sRepeat& r) { return r.entry.name == name; });
  };
  std::optional<sColorPreset> openColor;
  std::vector<sColorPreset> loadedColors;
  std::set<std::string, std::less<>> colorNames;
  for (const sColorPreset& color : m_colorPresets) colorNames.insert(color.name);
  std::set<std::string> codes;
  for (const sPreset& preset : m_presets) codes.insert(preset.code);
  for (const sPreset& preset : m_templates) codes.insert(preset.code);

  const auto fail = [&](std::size_t line, const std::string& message) {
    if (error) {
      std::ostringstream out;
      out << source << ":" << line << ": " << message;
      *error = out.str();
    }
    return false;
  };
  const auto findAnywhere = [&](std::string_view code) -> const sPreset* {
    for (const sPreset& preset : loaded)
      if (preset.code == code) return &preset;
    if (const sPreset* found = FindTemplate(code)) return found;
    return Find(code);
  };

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

    if (openColor) {
      const std::vector<std::string_view> words = Words(line);
      std::string message;
      if (words.size() == 1 && words.front() == "end") {
        if (!FinishColorPreset(*openColor, &message)) return fail(lineNumber, message);
        loadedColors.push_back(std::move(*openColor));
        openColor.reset();
      } else if (!ReadColorPresetLine(words, *openColor, &message)) {
        return fail(lineNumber, message);
      }
      continue;
    }

    if (line.front() == '"') {
      if (!open) return fail(lineNumber, "an entry outside a preset");
      std::string name;
      std::string_view valueText;
      if (!ReadQuoted(line, name, valueText)) return fail(lineNumber, "the name has no closing quote");
      if (name.empty()) return fail(lineNumber, "an empty name");
      float value = 0.0f;
      if (!ParseNumber(valueText, value)) return fail(lineNumber, "\"" + name + "\" has no number for its value");
      if (!InUnitRange(value))
        return fail(lineNumber, "\"" + name + "\" has the value " + std::string(valueText) +
                                    ", outside 0 to 1");
      if (!setHere.insert(name).second) return fail(lineNumber, "\"" + name + "\" is set twice in " + open->code);
      if (inList.count(name))
        FindEntry(open->entries, name)->value = value;  // a change to the relative keeps the entry's place
      else {
        open->entries.push_back({name, value});
        inList.insert(name);
      }
      continue;
    }

    if (line.rfind("again \"", 0) == 0) {
      if (!open) return fail(lineNumber, "an entry outside a preset");
      std::string name;
      std::string_view valueText;
      if (!ReadQuoted(line.substr(6), name, valueText)) return fail(lineNumber, "the name has no closing quote");
      std::string after;
      if (const std::size_t at = valueText.find(" after \""); at != std::string_view::npos) {
        std::string_view tail;
        if (!ReadQuoted(TrimBlanks(valueText.substr(at + 7)), after, tail) || !tail.empty())
          return fail(lineNumber, "cannot read \"" + std::string(line) + "\"");
        valueText = TrimBlanks(valueText.substr(0, at));
      }
      float value = 0.0f;
      if (!ParseValue(valueText, value)) return fail(lineNumber, "\"" + name + "\" has no value from 0 to 1");
      if (!isSent(name)) return fail(lineNumber, "\"" + name + "\" is sent again before it is sent");
      if (!after.empty() && !isSent(after))
        return fail(lineNumber, "\"" + after + "\" is not in the list " + open->code);
      repeats.push_back({{name, value}, after});
      continue;
    }

    if (line.rfind("drop \"", 0) == 0) {
      if (!open) return fail(lineNumber, "a drop outside a preset");
      std::string name;
      std::string_view tail;
      if (!ReadQuoted(line.substr(5), name, tail) || !tail.empty())
        return fail(lineNumber, "cannot read \"" + std::string(line) + "\"");
      if (!inList.count(name) || setHere.count(name))
        return fail(lineNumber, "\"" + name + "\" is not in the list " + open->code + " started from");
      open->entries.erase(FindEntry(open->entries, name));
      inList.erase(name);
      std::erase_if(repeats, [&](const sRepeat& r) { return r.entry.name == name; });
      for (sRepeat& repeat : repeats)
        if (repeat.after == name) repeat.after.clear();
      continue;
    }

    const std::vector<std::string_view> words = Words(line);
    if (words.front() == "color") {
      if (open) return fail(openLine, open->code + " has no end");
      if (words.size() != 2 || words[1].empty()) return fail(lineNumber, "a colour needs one name");
      if (!colorNames.insert(std::string(words[1])).second)
        return fail(lineNumber, "the colour " + std::string(words[1]) + " is named twice");
      openColor.emplace();
      openColor->name = std::string(words[1]);
      openLine = lineNumber;
      continue;
    }
    if (words.front() == "preset" || words.front() == "template") {
      if (open) return fail(openLine, open->code + " has no end");
      if (words.size() < 2) return fail(lineNumber, "a " + std::string(words.front()) + " without a code");
      sPreset preset{std::string(words[1]), {}};
      if (codes.count(preset.code)) return fail(lineNumber, "the code " + preset.code + " is used twice");
      expectedCount = kAnyCount;
      order.clear();
      orderCode.clear();
      repeats.clear();
      inList.clear();
      for (std::size_t i = 2; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) return fail(lineNumber, "\"" + std::string(words[i]) + "\" needs a value");
        if (words[i] == "like") {
          const sPreset* relative = findAnywhere(words[i + 1]);
          if (!relative) {
            *missingRelative = true;
            return fail(lineNumber, std::string(words[i + 1]) + " is not defined before");
          }
          // A relative's second sends stay second sends: after the send before them, or last when they were.
          preset.entries.clear();
          repeats.clear();
          inList.clear();
          for (std::size_t at = 0; at < relative->entries.size(); ++at) {
            const sPresetEntry& entry = relative->entries[at];
            if (inList.insert(entry.name).second)
              preset.entries.push_back(entry);
            else
              repeats.push_back({entry, at + 1 < relative->entries.size() ? relative->entries[at - 1].name : ""});
          }
        } else if (words[i] == "order") {
          const sPreset* model = findAnywhere(words[i + 1]);
          if (!model) {
            *missingRelative = true;
            return fail(lineNumber, std::string(words[i + 1]) + " is not defined before");
          }
          order.clear();
          for (std::size_t at = 0; at < model->entries.size(); ++at) order[model->entries[at].name] = at;
          orderCode = model->code;
        } else if (words[i] == "count") {
          std::size_t count = 0;
          if (!ParseCount(words[i + 1], count)) return fail(lineNumber, "the count is not a whole number");
          expectedCount = count;
        } else {
          return fail(lineNumber, "unknown word \"" + std::string(words[i]) + "\"");
        }
      }
      codes.insert(preset.code);
      openIsTemplate = words.front() == "template";
      open = std::move(preset);
      openLine = lineNumber;
      setHere.clear();
      continue;
    }
    if (words.front() == "end" && words.size() == 1) {
      if (!open) return fail(lineNumber, "\"end\" without a preset");
      if (!orderCode.empty()) {
        for (const sPresetEntry& entry : open->entries)
          if (!order.count(entry.name))
            return fail(lineNumber, "\"" + entry.name + "\" has no place in the order of " + orderCode);
        std::stable_sort(open->entries.begin(), open->entries.end(),
                         [&](const sPresetEntry& a, const sPresetEntry& b) {
                           return order.find(a.name)->second < order.find(b.name)->second;
                         });
      }
      for (const sRepeat& repeat : repeats) {
        auto place = open->entries.end();
        if (!repeat.after.empty())
          for (auto entry = open->entries.begin(); entry != open->entries.end(); ++entry)
            if (entry->name == repeat.after) place = entry + 1;
        if (FindEntry(open->entries, repeat.entry.name) >= place)
          return fail(lineNumber, "\"" + repeat.entry.name + "\" is sent again before it is sent");
        open->entries.insert(place, repeat.entry);
      }
      if (expectedCount != kAnyCount && open->entries.size() != expectedCount)
        return fail(lineNumber, open->code + " has " + std::to_string(open->entries.size()) + " entries, not " +
                                    std::to_string(expectedCount));
      loaded.push_back(std::move(*open));
      loadedIsTemplate.push_back(openIsTemplate);
      open.reset();
      continue;
    }
    return fail(lineNumber, "cannot read \"" + std::string(line) + "\"");
  }
  if (open) return fail(openLine, open->code + " has no end");
  if (openColor) return fail(openLine, "the colour " + openColor->name + " has no end");
  for (std::size_t i = 0; i < loaded.size(); ++i)
    (loadedIsTemplate[i] ? m_templates : m_presets).push_back(std::move(loaded[i]));
  for (sColorPreset& color : loadedColors) m_colorPresets.push_back(std::move(color));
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

