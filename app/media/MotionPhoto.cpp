#include "app/media/MotionPhoto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVFileUtility.h"

namespace {

constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
// Lengths in a description are decimal numbers of at most this many digits (far beyond any file).
constexpr std::size_t kMaximumDigits = 15;

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool ReadExactly(const MotionPhoto::ReadAt& read, std::int64_t offset, char* buffer, std::int64_t count) {
  return read(offset, buffer, count) == count;
}

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

// The value of the first attribute of local name name (any prefix) in text; nullopt without one.
std::optional<std::string_view> Attribute(std::string_view text, std::string_view name) {
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = text.find(name, from);
    if (colon == std::string_view::npos) return std::nullopt;
    from = colon + 1;
    // A prefix and a colon before the name, '=' and a quote after it.
    if (colon < 2 || text[colon - 1] != ':' || !IsNameCharacter(text[colon - 2])) continue;
    std::size_t at = colon + name.size();
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) continue;
    const char quote = text[at];
    const std::size_t end = text.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return text.substr(at + 1, end - at - 1);
  }
}

// A decimal length; nullopt when the text is none (empty, signs, other characters, too long).
std::optional<std::int64_t> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text.size() > kMaximumDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsOn(std::optional<std::string_view> flag) { return flag && Number(*flag).value_or(0) != 0; }

// One item of a container directory.
struct Item {
  std::string_view semantic;
  std::int64_t length = 0;
  std::int64_t padding = 0;
};

// The items of the container directory in order: each element that has a Semantic attribute.
std::optional<std::vector<Item>> ContainerItems(std::string_view xmp, std::string* error) {
  std::vector<Item> items;
  std::size_t from = 0;
  while (true) {
    const std::size_t found = xmp.find("Semantic", from);
    if (found == std::string_view::npos) break;
    const std::size_t open = xmp.rfind('<', found);
    const std::size_t close = xmp.find('>', found);
    from = found + 1;
    if (open == std::string_view::npos || close == std::string_view::npos) continue;
    const std::string_view element = xmp.substr(open, close - open);
    const std::optional<std::string_view> semantic = Attribute(element, "Semantic");
    if (!semantic) continue;
    from = close;
    Item item;
    item.semantic = *semantic;
    for (auto [name, value] : {std::pair{"Length", &item.length}, std::pair{"Padding", &item.padding}}) {
      const std::optional<std::string_view> text = Attribute(element, name);
      if (!text) continue;
      const std::optional<std::int64_t> number = Number(*text);
      if (!number) {
        Fail(error, "the motion photo's description gives an item a length that is no number");
        return std::nullopt;
      }
      *value = *number;
    }
    items.push_back(item);
  }
  return items;
}

// How far before the end of the file the movie item starts, and its length; nullopt without a movie item.
std::optional<MotionPhoto::Layout> MovieFromTheEnd(const std::vector<Item>& items) {
  for (std::size_t k = 1; k < items.size(); ++k) {
    if (items[k].semantic != "MotionPhoto") continue;
    std::int64_t fromEnd = 0;
    for (std::size_t j = k; j < items.size(); ++j) {
      // Each term is below 10^15: the sum of a directory's items cannot overflow.
      fromEnd += items[j].length;
      if (j + 1 < items.size()) fromEnd += items[j].padding;
      if (fromEnd > std::int64_t(1) << 60) fromEnd = std::int64_t(1) << 60;
    }
    return MotionPhoto::Layout{fromEnd, items[k].length};
  }
  return std::nullopt;
}

}  // namespace

std::optional<MotionPhoto::Header> MotionPhoto::readHeader(const ReadAt& read, std::int64_t fileSize, std::string* error) {
  unsigned char bytes[4];
  if (fileSize < 4 || !ReadExactly(read, 0, reinterpret_cast<char*>(bytes), 2) || bytes[0] != 0xFF || bytes[1] != 0xD8) {
    Fail(error, "the file is not a JPEG picture");
    return std::nullopt;
  }
  Header header;
  std::int64_t at = 2;
  while (true) {
    if (at + 2 > fileSize || !ReadExactly(read, at, reinterpret_cast<char*>(bytes), 2) || bytes[0] != 0xFF) {
      Fail(error, "the JPEG picture's header is cut short or damaged");
      return std::nullopt;
    }
    const unsigned char marker = bytes[1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) {  // the picture data (or the end) starts here
      header.headerEnd = at;
      return header;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
      at += 2;
      continue;
    }
    if (at + 4 > fileSize || !ReadExactly(read, at + 2, reinterpret_cast<char*>(bytes + 2), 2)) {
      Fail(error, "the JPEG picture's header is cut short or damaged");
      return std::nullopt;
    }
    const std::int64_t length = (std::int64_t(bytes[2]) << 8) | bytes[3];
    if (length < 2 || at + 2 + length > fileSize) {
      Fail(error, "a segment of the JPEG picture's header runs past the end of the file");
      return std::nullopt;
    }
    const std::int64_t payload = length - 2;
    if (marker == 0xE1 && header.xmp.empty() && payload > std::int64_t(kXmpSignature.size())) {
      std::string segment(static_cast<std::size_t>(payload), '\0');
      if (!ReadExactly(read, at + 4, segment.data(), payload)) {
        Fail(error, "the JPEG picture's header cannot be read");
        return std::nullopt;
      }
      if (std::string_view(segment).starts_with(kXmpSignature)) header.xmp = segment.substr(kXmpSignature.size());
    }
    at += 2 + length;
  }
}

std::optional<MotionPhoto::Layout> MotionPhoto::layoutFromXmp(std::string_view xmp, std::int64_t fileSize,
                                                              std::int64_t headerEnd, std::string* error) {
  if (error) error->clear();
  std::optional<Layout> fromEnd;
  if (IsOn(Attribute(xmp, "MotionPhoto"))) {
    const std::optional<std::vector<Item>> items = ContainerItems(xmp, error);
    if (!items) return std::nullopt;
    fromEnd = MovieFromTheEnd(*items);
  }
  if (!fromEnd && IsOn(Attribute(xmp, "MicroVideo"))) {
    const std::optional<std::string_view> text = Attribute(xmp, "MicroVideoOffset");
    const std::optional<std::int64_t> offset = text ? Number(*text) : std::nullopt;
    if (!offset) {
      Fail(error, "the motion photo's description gives no offset of its movie");
      return std::nullopt;
    }
    fromEnd = Layout{*offset, *offset};
  }
  if (!fromEnd) {
    if (IsOn(Attribute(xmp, "MotionPhoto"))) Fail(error, "the motion photo's description lists no movie");
    return std::nullopt;
  }
  // fromEnd holds the distance of the movie's start from the end of the file, and its length.
  if (fromEnd->movieLength <= 0) {
    Fail(error, "the motion photo's movie has no length");
    return std::nullopt;
  }
  if (fromEnd->movieOffset > fileSize - headerEnd || fromEnd->movieLength > fromEnd->movieOffset) {
    Fail(error, "the motion photo's movie lies outside the file (" + std::to_string(fromEnd->movieOffset) +
                    " bytes before the end of a file of " + std::to_string(fileSize) + " bytes)");
    return std::nullopt;
  }
  return Layout{fileSize - fromEnd->movieOffset, fromEnd->movieLength};
}

std::optional<MotionPhoto::Layout> MotionPhoto::read(const ReadAt& read, std::int64_t fileSize, std::string* error) {
  const std::optional<Header> header = readHeader(read, fileSize, error);
  if (!header) return std::nullopt;
  std::optional<Layout> layout = layoutFromXmp(header->xmp, fileSize, header->headerEnd, error);
  if (!layout) return std::nullopt;
  char box[8];
  if (layout->movieLength < 8 || !ReadExactly(read, layout->movieOffset, box, 8) || std::memcmp(box + 4, "ftyp", 4) != 0) {
    Fail(error, "the bytes where the motion photo's movie should start are no MP4 or QuickTime movie");
    return std::nullopt;
  }
  return layout;
}

std::optional<MotionPhoto::Layout> MotionPhoto::read(const std::uint8_t* data, std::size_t size, std::string* error) {
  const auto size64 = static_cast<std::int64_t>(size);
  return read(
      [data, size64](std::int64_t offset, char* buffer, std::int64_t count) -> std::int64_t {
        if (offset < 0 || count < 0 || offset > size64) return -1;
        const std::int64_t n = std::min(count, size64 - offset);
        if (n > 0) std::memcpy(buffer, data + offset, static_cast<std::size_t>(n));
        return n;
      },
      size64, error);
}

std::optional<MotionPhoto::Layout> MotionPhoto::readFile(const std::string& path, std::string* error) {
  if (error) error->clear();
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
    Fail(error, "the picture cannot be opened");
    return std::nullopt;
  }
  const long size = std::ftell(file.get());
  if (size < 0) {
    Fail(error, "the picture cannot be read");
    return std::nullopt;
  }
  std::FILE* handle = file.get();
  return read(
      [handle](std::int64_t offset, char* buffer, std::int64_t count) -> std::int64_t {
        if (std::fseek(handle, static_cast<long>(offset), SEEK_SET) != 0) return -1;
        return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), handle));
      },
      size, error);
}

bool MotionPhoto::hasJpegExtension(std::string_view path) {
  const std::string extension = QV::Foundation::QVFileUtility::lowercaseExtension(path);
  return extension == "jpg" || extension == "jpeg";
}
