#include "platform/toolkit/values/TypeIdentifier.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "foundation/CLog.h"

namespace tk {

using QV::Foundation::CLog;

namespace {

struct TypeEntry {
  std::vector<std::string> parents;
  std::string mimeType;                 // empty: none of its own
  std::vector<std::string> extensions;  // the first is the preferred one
};

// Every type identifier the toolkit knows, with its parents, the MIME type its data travels under on
// the desktop (the clipboard, drags to and from other applications) and its file-name extensions. This
// is the one place where type identifiers meet MIME types and extensions; the application adds its own
// document types with TypeIdentifier::declare().
std::map<std::string, TypeEntry, std::less<>> builtInTable() {
  return {
      {TypeIdentifier::kItem, {{}, "", {}}},
      {TypeIdentifier::kContent, {{TypeIdentifier::kItem}, "", {}}},
      {TypeIdentifier::kData, {{TypeIdentifier::kItem}, "application/octet-stream", {}}},
      {TypeIdentifier::kImage, {{TypeIdentifier::kData, TypeIdentifier::kContent}, "", {}}},
      {TypeIdentifier::kJPEG, {{TypeIdentifier::kImage}, "image/jpeg", {"jpeg", "jpg", "jpe"}}},
      {TypeIdentifier::kPNG, {{TypeIdentifier::kImage}, "image/png", {"png"}}},
      {TypeIdentifier::kTIFF, {{TypeIdentifier::kImage}, "image/tiff", {"tiff", "tif"}}},
      {TypeIdentifier::kHEIC, {{TypeIdentifier::kImage}, "image/heic", {"heic"}}},
      {TypeIdentifier::kHEIF, {{TypeIdentifier::kImage}, "image/heif", {"heif"}}},
      {"public.gif", {{TypeIdentifier::kImage}, "image/gif", {"gif"}}},
      {"public.bmp", {{TypeIdentifier::kImage}, "image/bmp", {"bmp"}}},
      {"public.webp", {{TypeIdentifier::kImage}, "image/webp", {"webp"}}},
      // Camera RAW files of every maker share one type here.
      {TypeIdentifier::kRawImage,
       {{TypeIdentifier::kImage},
        "image/x-dcraw",
        {"dng", "cr2", "cr3", "crw", "nef", "nrw", "arw", "srf", "sr2", "orf", "raf", "rw2", "pef", "srw", "3fr",
         "erf", "kdc", "mos", "mrw", "x3f", "iiq", "rwl"}}},
      {TypeIdentifier::kAudiovisualContent, {{TypeIdentifier::kData, TypeIdentifier::kContent}, "", {}}},
      {TypeIdentifier::kMovie, {{TypeIdentifier::kAudiovisualContent}, "", {}}},
      {TypeIdentifier::kQuickTimeMovie, {{TypeIdentifier::kMovie}, "video/quicktime", {"mov", "qt"}}},
      {TypeIdentifier::kMPEG4Movie, {{TypeIdentifier::kMovie}, "video/mp4", {"mp4", "m4v"}}},
      {"public.avi", {{TypeIdentifier::kMovie}, "video/x-msvideo", {"avi"}}},
      {"org.matroska.mkv", {{TypeIdentifier::kMovie}, "video/x-matroska", {"mkv"}}},
      {"org.webmproject.webm", {{TypeIdentifier::kMovie}, "video/webm", {"webm"}}},
      {TypeIdentifier::kText, {{TypeIdentifier::kData, TypeIdentifier::kContent}, "", {}}},
      {TypeIdentifier::kPlainText, {{TypeIdentifier::kText}, "text/plain", {"txt", "text"}}},
      {TypeIdentifier::kUTF8PlainText, {{TypeIdentifier::kPlainText}, "text/plain;charset=utf-8", {}}},
      {TypeIdentifier::kURL, {{TypeIdentifier::kData}, "text/uri-list", {}}},
      {TypeIdentifier::kFileURL, {{TypeIdentifier::kURL}, "", {}}},
  };
}

// Types nobody declared travel under a MIME type made from their identifier.
constexpr std::string_view kPrivateMimePrefix = "application/x-tk-type.";
// Dynamic identifiers say what they were made from.
constexpr std::string_view kDynamicExtension = "dyn.ext.";
constexpr std::string_view kDynamicMime = "dyn.mime.";

struct Table {
  std::mutex mutex;
  std::map<std::string, TypeEntry, std::less<>> types = builtInTable();
};

Table& table() {
  static Table instance;
  return instance;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
  return result;
}

// With the table locked.
void collectAncestors(const std::map<std::string, TypeEntry, std::less<>>& types, const std::string& type,
                      std::vector<std::string>& out) {
  if (std::find(out.begin(), out.end(), type) != out.end()) return;
  out.push_back(type);
  auto it = types.find(type);
  if (it != types.end()) {
    for (const std::string& parent : it->second.parents) collectAncestors(types, parent, out);
  } else if (type.rfind(TypeIdentifier::kDynamicPrefix, 0) == 0) {
    collectAncestors(types, TypeIdentifier::kData, out);
  } else if (type != TypeIdentifier::kItem) {
    out.push_back(TypeIdentifier::kItem);
  }
}

}  // namespace

std::vector<std::string> TypeIdentifier::ancestors(std::string_view type) {
  if (type.empty()) return {};
  Table& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  collectAncestors(t.types, std::string(type), out);
  // Breadth matters little; the type itself comes first and public.item last.
  auto item = std::find(out.begin(), out.end(), kItem);
  if (item != out.end()) std::rotate(item, item + 1, out.end());
  return out;
}

bool TypeIdentifier::conformsTo(std::string_view type, std::string_view parent) {
  if (type.empty() || parent.empty()) return false;
  if (type == parent || parent == kItem) return true;
  const std::vector<std::string> all = ancestors(type);
  return std::find(all.begin(), all.end(), parent) != all.end();
}

bool TypeIdentifier::isDynamic(std::string_view type) { return type.rfind(kDynamicPrefix, 0) == 0; }

bool TypeIdentifier::isKnown(std::string_view type) {
  Table& t = table();
  std::lock_guard lock(t.mutex);
  return t.types.find(type) != t.types.end();
}

std::string TypeIdentifier::mimeType(std::string_view type) {
  if (type.rfind(kDynamicMime, 0) == 0) return std::string(type.substr(kDynamicMime.size()));
  if (type.rfind(kDynamicExtension, 0) == 0) return "application/octet-stream";
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.types.find(type);
    if (it != t.types.end() && !it->second.mimeType.empty()) return it->second.mimeType;
  }
  return std::string(kPrivateMimePrefix) + std::string(type);
}

std::string TypeIdentifier::forMimeType(std::string_view mimeType) {
  const std::string mime = lowered(mimeType);
  if (mime.empty()) return kData;
  if (mime.rfind(kPrivateMimePrefix, 0) == 0) return std::string(mimeType.substr(kPrivateMimePrefix.size()));
  // Common spellings the table does not list.
  if (mime == "image/jpg" || mime == "image/pjpeg") return kJPEG;
  if (mime == "text/plain;charset=utf8") return kUTF8PlainText;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& [identifier, entry] : t.types)
      if (entry.mimeType == mime) return identifier;
  }
  return std::string(kDynamicMime) + mime;
}

std::string TypeIdentifier::forFileExtension(std::string_view extension) {
  const std::string ext = lowered(extension);
  if (ext.empty()) return kData;
  {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    for (const auto& [identifier, entry] : t.types)
      if (std::find(entry.extensions.begin(), entry.extensions.end(), ext) != entry.extensions.end())
        return identifier;
  }
  return std::string(kDynamicExtension) + ext;
}

std::string TypeIdentifier::preferredFileExtension(std::string_view type) {
  if (type.rfind(kDynamicExtension, 0) == 0) return std::string(type.substr(kDynamicExtension.size()));
  Table& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.types.find(type);
  if (it == t.types.end() || it->second.extensions.empty()) return {};
  return it->second.extensions.front();
}

bool TypeIdentifier::declare(const std::string& identifier, const std::vector<std::string>& conformsTo,
                             const std::string& mimeType, const std::vector<std::string>& extensions) {
  if (identifier.empty() || isDynamic(identifier)) {
    CLog::Line("TypeIdentifier: a declared type needs a name of its own (not empty, not dynamic)");
    return false;
  }
  TypeEntry entry;
  entry.parents = conformsTo.empty() ? std::vector<std::string>{kData} : conformsTo;
  entry.mimeType = lowered(mimeType);
  for (const std::string& ext : extensions) entry.extensions.push_back(lowered(ext));
  Table& t = table();
  std::lock_guard lock(t.mutex);
  t.types[identifier] = std::move(entry);
  return true;
}

}  // namespace tk
