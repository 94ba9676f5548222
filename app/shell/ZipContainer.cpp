#include "app/shell/ZipContainer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <set>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace zipfmt {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::size_t kEndBytes = 22;
constexpr std::size_t kEnd64LocatorBytes = 20;
constexpr std::size_t kMaximumCommentBytes = 0xFFFF;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kFlagEncrypted = 1u << 0;
constexpr std::uint16_t kFlagStrongEncryption = 1u << 6;
constexpr std::uint16_t kFlagUtf8 = 1u << 11;
// The systems "made by" names whose tools keep a Unix file mode in the external attributes' upper half.
constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint8_t kHostDarwin = 19;
constexpr std::uint32_t kModeTypeMask = 0170000;
constexpr std::uint32_t kModeSymbolicLink = 0120000;
// "Version needed" 2.0 (stored and deflated entries); "made by" Unix, 2.0.
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionMadeBy = (kHostUnix << 8) | 20u;
// A regular file with permissions 0644, as Unix tools read the external attributes.
constexpr std::uint32_t kExternalAttributes = (0100644u) << 16;
// Inflating reads the compressed bytes in pieces of this size.
constexpr std::size_t kInflateChunk = 1u << 16;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::string byteCount(std::uint64_t bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

// A size as people read it: "100 bytes", "31.3 KB", "2 GB" (units of 1024, one decimal at most).
std::string shownSize(std::uint64_t bytes) {
  if (bytes < 1024) return byteCount(bytes);
  static constexpr const char* kUnits[] = {"KB", "MB", "GB"};
  std::size_t unit = 0;
  std::uint64_t scale = 1024;
  while (unit + 1 < std::size(kUnits) && bytes >= scale * 1024) {
    scale *= 1024;
    ++unit;
  }
  const std::uint64_t tenths = (bytes * 10 + scale / 2) / scale;
  std::string shown = std::to_string(tenths / 10);
  if (tenths % 10 != 0) shown += "." + std::to_string(tenths % 10);
  return shown + " " + kUnits[unit];
}

std::string quotedName(std::string_view name) {
  std::string shown;
  for (const char c : name.substr(0, 80)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  if (name.size() > 80) shown += "...";
  return "\"" + shown + "\"";
}

// The time of a save as the DOS fields keep it (local time, two-second steps, from 1980).
void dosNow(std::uint16_t& time, std::uint16_t& date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr || local.tm_year < 80) {
    time = 0;
    date = (1u << 5) | 1u;  // 1 January 1980
    return;
  }
  time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// The fields that the local header and the central directory share for a stored entry, from "version
// needed" to the (empty) extra field's length.
void putEntryFields(std::vector<std::uint8_t>& out, std::uint16_t time, std::uint16_t date, std::uint32_t crc,
                    std::uint32_t size, std::size_t nameBytes) {
  put16(out, kVersionNeeded);
  put16(out, kFlagUtf8);
  put16(out, kMethodStored);
  put16(out, time);
  put16(out, date);
  put32(out, crc);
  put32(out, size);  // compressed: the same
  put32(out, size);
  put16(out, static_cast<std::uint16_t>(nameBytes));
  put16(out, 0);
}

}  // namespace zipfmt

// --- Reading ---

bool ZipReader::fail(std::string* error, const std::string& why) {
  m_entries.clear();
  m_readAt = nullptr;
  if (error) *error = why;
  return false;
}

bool ZipReader::isPlainName(std::string_view name) {
  if (name.empty() || name.size() > kMaximumNameBytes) return false;
  std::string_view rest = name;
  // A folder's name ends in one "/".
  if (rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty() || rest.front() == '/') return false;
  if (rest.size() >= 2 && rest[1] == ':') return false;  // a drive
  for (const char c : rest) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
  }
  std::size_t start = 0;
  while (start <= rest.size()) {
    const std::size_t end = std::min(rest.find('/', start), rest.size());
    const std::string_view part = rest.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool ZipReader::openBytes(const void* data, std::size_t size, std::string* error) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return open(
      [bytes, size](std::uint64_t offset, void* out, std::size_t count) {
        if (offset > size || count > size - offset) return false;
        if (count != 0) std::memcpy(out, bytes + offset, count);
        return true;
      },
      size, error);
}

bool ZipReader::openFile(int fd, std::string* error) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(error, std::string("the file cannot be examined (") + std::strerror(errno) + ")");
  if (!S_ISREG(info.st_mode)) return fail(error, "it is not a file");
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  return open(
      [fd, size](std::uint64_t offset, void* out, std::size_t count) {
        if (offset > size || count > size - offset) return false;
        auto* to = static_cast<char*>(out);
        while (count > 0) {
          const ssize_t n = ::pread(fd, to, std::min<std::size_t>(count, std::size_t(1) << 30), static_cast<off_t>(offset));
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) return false;
          to += n;
          offset += static_cast<std::uint64_t>(n);
          count -= static_cast<std::size_t>(n);
        }
        return true;
      },
      size, error);
}

bool ZipReader::open(ReadAt readAt, std::uint64_t containerSize, std::string* error) {
  m_entries.clear();
  m_readAt = std::move(readAt);
  if (!m_readAt) return fail(error, "there is nothing to read");
  if (containerSize < zipfmt::kEndBytes) return fail(error, "it is too short to be a ZIP container");
  if (containerSize > std::numeric_limits<std::uint32_t>::max()) {
    return fail(error, "it is larger than a ZIP container without 64-bit records can be");
  }

  // The end record: the last "PK\5\6" whose comment runs exactly to the end of the file.
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(containerSize, zipfmt::kEndBytes + zipfmt::kMaximumCommentBytes));
  std::vector<std::uint8_t> tail(tailSize);
  const std::uint64_t tailOffset = containerSize - tailSize;
  if (!m_readAt(tailOffset, tail.data(), tail.size())) return fail(error, "its end cannot be read");
  std::optional<std::size_t> end;
  for (std::size_t at = tailSize - zipfmt::kEndBytes + 1; at-- > 0;) {
    if (zipfmt::u32(&tail[at]) != zipfmt::kEndSignature) continue;
    if (at + zipfmt::kEndBytes + zipfmt::u16(&tail[at + 20]) != tailSize) continue;
    end = at;
    break;
  }
  if (!end) return fail(error, "it is not a ZIP container (it has no directory)");
  const std::uint8_t* record = &tail[*end];
  const std::uint64_t endOffset = tailOffset + *end;
  if (endOffset >= zipfmt::kEnd64LocatorBytes) {
    std::uint8_t locator[4];
    if (m_readAt(endOffset - zipfmt::kEnd64LocatorBytes, locator, sizeof locator) && zipfmt::u32(locator) == zipfmt::kEnd64LocatorSignature) {
      return fail(error, "it uses 64-bit ZIP records, which are not supported");
    }
  }
  const std::uint16_t disk = zipfmt::u16(record + 4);
  const std::uint16_t directoryDisk = zipfmt::u16(record + 6);
  const std::uint16_t entriesHere = zipfmt::u16(record + 8);
  const std::uint16_t entryCount = zipfmt::u16(record + 10);
  const std::uint32_t directorySize = zipfmt::u32(record + 12);
  const std::uint32_t directoryOffset = zipfmt::u32(record + 16);
  if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu) {
    return fail(error, "it uses 64-bit ZIP records, which are not supported");
  }
  if (disk != 0 || directoryDisk != 0 || entriesHere != entryCount) {
    return fail(error, "it is spread over several disks, which is not supported");
  }
  if (entryCount > kMaximumEntries) return fail(error, "it has too many entries");
  if (directorySize > kMaximumDirectoryBytes) return fail(error, "its directory is too large");
  if (std::uint64_t(directoryOffset) + directorySize > endOffset) {
    return fail(error, "its directory lies outside the file (it is damaged or cut short)");
  }
  if (entryCount == 0) return fail(error, "it is empty");

  std::vector<std::uint8_t> directory(directorySize);
  if (!m_readAt(directoryOffset, directory.data(), directory.size())) return fail(error, "its directory cannot be read");
  std::set<std::string, std::less<>> names;
  std::size_t at = 0;
  for (std::uint16_t index = 0; index < entryCount; ++index) {
    if (directory.size() - at < zipfmt::kCentralHeaderBytes || zipfmt::u32(&directory[at]) != zipfmt::kCentralSignature) {
      return fail(error, "its directory is damaged");
    }
    const std::uint8_t* h = &directory[at];
    const std::uint8_t host = static_cast<std::uint8_t>(zipfmt::u16(h + 4) >> 8);
    const std::uint16_t flags = zipfmt::u16(h + 8);
    Entry entry;
    entry.method = zipfmt::u16(h + 10);
    entry.crc32 = zipfmt::u32(h + 16);
    entry.compressedSize = zipfmt::u32(h + 20);
    entry.size = zipfmt::u32(h + 24);
    const std::size_t nameBytes = zipfmt::u16(h + 28);
    const std::size_t extraBytes = zipfmt::u16(h + 30);
    const std::size_t commentBytes = zipfmt::u16(h + 32);
    const std::uint16_t entryDisk = zipfmt::u16(h + 34);
    const std::uint32_t mode = zipfmt::u32(h + 38) >> 16;
    entry.symbolicLink = (host == zipfmt::kHostUnix || host == zipfmt::kHostDarwin) &&
                         (mode & zipfmt::kModeTypeMask) == zipfmt::kModeSymbolicLink;
    entry.localHeaderOffset = zipfmt::u32(h + 42);
    const std::size_t recordBytes = zipfmt::kCentralHeaderBytes + nameBytes + extraBytes + commentBytes;
    if (directory.size() - at < recordBytes) return fail(error, "its directory is damaged");
    entry.name.assign(reinterpret_cast<const char*>(h + zipfmt::kCentralHeaderBytes), nameBytes);
    at += recordBytes;

    if (!isPlainName(entry.name)) {
      return fail(error, "it holds an entry with an unsafe name " + zipfmt::quotedName(entry.name));
    }
    if (!names.insert(entry.name).second) return fail(error, "it holds the entry " + zipfmt::quotedName(entry.name) + " twice");
    if (entry.compressedSize == 0xFFFFFFFFu || entry.size == 0xFFFFFFFFu || entry.localHeaderOffset == 0xFFFFFFFFu ||
        entryDisk == 0xFFFF) {
      return fail(error, "it uses 64-bit ZIP records, which are not supported");
    }
    if (entryDisk != 0) return fail(error, "it is spread over several disks, which is not supported");
    if (flags & (zipfmt::kFlagEncrypted | zipfmt::kFlagStrongEncryption)) {
      return fail(error, "the entry " + zipfmt::quotedName(entry.name) + " is encrypted");
    }
    if (entry.method != zipfmt::kMethodStored && entry.method != zipfmt::kMethodDeflated) {
      return fail(error, "the entry " + zipfmt::quotedName(entry.name) + " is compressed in a way that is not supported");
    }
    if (entry.method == zipfmt::kMethodStored && entry.compressedSize != entry.size) {
      return fail(error, "the entry " + zipfmt::quotedName(entry.name) + " has sizes that disagree");
    }
    if (entry.localHeaderOffset + zipfmt::kLocalHeaderBytes + entry.compressedSize > directoryOffset) {
      return fail(error, "the entry " + zipfmt::quotedName(entry.name) + " lies outside the file (it is damaged or cut short)");
    }
    if (entry.name.back() == '/') {
      if (entry.size != 0) return fail(error, "the folder " + zipfmt::quotedName(entry.name) + " holds bytes");
      continue;
    }
    m_entries.push_back(std::move(entry));
  }
  m_directoryOffset = directoryOffset;
  return true;
}

const ZipReader::Entry* ZipReader::find(std::string_view name) const {
  for (const Entry& entry : m_entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool ZipReader::admits(const Entry& entry, std::uint64_t maximumSize, std::string* error) const {
  const std::string name = zipfmt::quotedName(entry.name);
  if (entry.symbolicLink) {
    if (error) *error = "the entry " + name + " is a symbolic link, not a file";
    return false;
  }
  if (entry.size > maximumSize) {
    if (error) {
      *error = "the entry " + name + " would inflate beyond " + zipfmt::shownSize(maximumSize) + " (its header says " +
               zipfmt::byteCount(entry.size) + ")";
    }
    return false;
  }
  return true;
}

bool ZipReader::readInto(const Entry& entry, void* out, std::uint64_t count, std::string* error) const {
  auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!m_readAt) return failed("the container is not open");
  const std::string name = zipfmt::quotedName(entry.name);
  const bool whole = count == entry.size;
  std::uint8_t local[zipfmt::kLocalHeaderBytes];
  if (!m_readAt(entry.localHeaderOffset, local, sizeof local) || zipfmt::u32(local) != zipfmt::kLocalSignature) {
    return failed("the entry " + name + " is damaged");
  }
  const std::size_t nameBytes = zipfmt::u16(local + 26);
  const std::size_t extraBytes = zipfmt::u16(local + 28);
  if (nameBytes != entry.name.size()) return failed("the entry " + name + " is damaged");
  std::string localName(nameBytes, '\0');
  if (!m_readAt(entry.localHeaderOffset + zipfmt::kLocalHeaderBytes, localName.data(), nameBytes) || localName != entry.name) {
    return failed("the entry " + name + " is damaged");
  }
  const std::uint64_t dataOffset = entry.localHeaderOffset + zipfmt::kLocalHeaderBytes + nameBytes + extraBytes;
  if (dataOffset + entry.compressedSize > m_directoryOffset) {
    return failed("the entry " + name + " lies outside the file (it is damaged or cut short)");
  }
  const std::string lies = "the header of the entry " + name + " lies about its size (it says " + zipfmt::byteCount(entry.size);
  auto* to = static_cast<std::uint8_t*>(out);
  if (entry.method == zipfmt::kMethodStored) {
    if (entry.size != entry.compressedSize) return failed("the entry " + name + " has sizes that disagree");
    if (!m_readAt(dataOffset, to, static_cast<std::size_t>(count))) return failed("the entry " + name + " cannot be read");
  } else {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return failed("the entry " + name + " cannot be inflated");
    std::vector<std::uint8_t> chunk(zipfmt::kInflateChunk);
    std::uint64_t consumed = 0;
    std::uint64_t produced = 0;
    int status = Z_OK;
    // Inflating never goes past count bytes, and for the whole entry one byte more, which shows an entry
    // that inflates to more than its header says: the bytes a header declares are all that is ever made.
    while (status != Z_STREAM_END && (whole || produced < count)) {
      if (stream.avail_in == 0) {
        if (consumed == entry.compressedSize) break;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), entry.compressedSize - consumed));
        if (!m_readAt(dataOffset + consumed, chunk.data(), take)) {
          inflateEnd(&stream);
          return failed("the entry " + name + " cannot be read");
        }
        consumed += take;
        stream.next_in = chunk.data();
        stream.avail_in = static_cast<uInt>(take);
      }
      std::uint8_t spare = 0;
      const std::uint64_t room = count - produced;
      if (room == 0) {
        stream.next_out = &spare;
        stream.avail_out = 1;
      } else {
        stream.next_out = to + produced;
        stream.avail_out = static_cast<uInt>(std::min<std::uint64_t>(room, std::numeric_limits<uInt>::max()));
      }
      const uInt before = stream.avail_out;
      status = inflate(&stream, Z_NO_FLUSH);
      if (room == 0 && stream.avail_out != before) {
        inflateEnd(&stream);
        return failed(lies + "; the entry inflates to more)");
      }
      produced += before - stream.avail_out;
      if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_in == 0)) {
        inflateEnd(&stream);
        return failed("the entry " + name + " is damaged (its compressed bytes are invalid)");
      }
    }
    inflateEnd(&stream);
    if (produced < count) {
      if (status != Z_STREAM_END) return failed("the entry " + name + " is cut short");
      return failed(lies + "; the entry inflates to " + zipfmt::byteCount(produced) + ")");
    }
    if (whole && status != Z_STREAM_END) return failed("the entry " + name + " is cut short");
  }
  if (whole && ZipWriter::crc32(to, static_cast<std::size_t>(entry.size)) != entry.crc32) {
    return failed("the entry " + name + " is damaged (its checksum differs)");
  }
  return true;
}

bool ZipReader::read(const Entry& entry, std::uint64_t maximumSize, const Allocate& allocate, std::string* error) const {
  if (!admits(entry, maximumSize, error)) return false;
  void* out = allocate(static_cast<std::size_t>(entry.size));
  if (out == nullptr && entry.size != 0) {
    if (error) *error = "there is not enough memory for the entry " + zipfmt::quotedName(entry.name) + " (" + zipfmt::byteCount(entry.size) + ")";
    return false;
  }
  return readInto(entry, out, entry.size, error);
}

std::optional<std::string> ZipReader::read(const Entry& entry, std::uint64_t maximumSize, std::string* error) const {
  std::string bytes;
  const bool read = this->read(
      entry, maximumSize,
      [&bytes](std::size_t size) {
        bytes.resize(size);
        return static_cast<void*>(bytes.data());
      },
      error);
  if (!read) return std::nullopt;
  return bytes;
}

std::optional<std::string> ZipReader::readStart(const Entry& entry, std::size_t count, std::uint64_t maximumSize,
                                                std::string* error) const {
  if (!admits(entry, maximumSize, error)) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, entry.size)), '\0');
  if (!readInto(entry, bytes.data(), bytes.size(), error)) return std::nullopt;
  return bytes;
}

// --- Writing ---

ZipWriter::ZipWriter(Write write) : m_write(std::move(write)) { zipfmt::dosNow(m_dosTime, m_dosDate); }

std::uint32_t ZipWriter::crc32(const void* data, std::size_t size, std::uint32_t crc) {
  const auto* bytes = static_cast<const Bytef*>(data);
  uLong value = crc;
  while (size > 0) {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    value = ::crc32(value, bytes, piece);
    bytes += piece;
    size -= piece;
  }
  return static_cast<std::uint32_t>(value);
}

bool ZipWriter::put(const void* data, std::size_t size) {
  if (size == 0) return true;
  if (!m_write || !m_write(data, size)) return false;
  m_offset += size;
  return true;
}

bool ZipWriter::add(std::string_view name, const void* data, std::size_t size, std::string* error,
                    const std::function<void()>& halfway) {
  auto failed = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (m_finished) return failed("the container is finished");
  if (!ZipReader::isPlainName(name) || name.back() == '/') return failed("the name " + zipfmt::quotedName(name) + " cannot be stored");
  for (const Written& written : m_written) {
    if (written.name == name) return failed("the name " + zipfmt::quotedName(name) + " is stored already");
  }
  const std::uint64_t grown = m_offset + zipfmt::kLocalHeaderBytes + name.size() + size;
  // Room is kept for the directory that follows.
  const std::uint64_t directory = (m_written.size() + 1) * (zipfmt::kCentralHeaderBytes + ZipReader::kMaximumNameBytes) + zipfmt::kEndBytes;
  if (grown + directory > kMaximumContainerBytes || m_written.size() + 1 > ZipReader::kMaximumEntries) {
    return failed("the project is too large for one file");
  }
  Written written;
  written.name = std::string(name);
  written.crc32 = crc32(data, size);
  written.size = static_cast<std::uint32_t>(size);
  written.offset = static_cast<std::uint32_t>(m_offset);

  std::vector<std::uint8_t> header;
  zipfmt::put32(header, zipfmt::kLocalSignature);
  zipfmt::putEntryFields(header, m_dosTime, m_dosDate, written.crc32, written.size, name.size());
  header.insert(header.end(), name.begin(), name.end());
  const auto* bytes = static_cast<const char*>(data);
  const std::size_t half = halfway ? size / 2 : size;
  if (!put(header.data(), header.size()) || !put(bytes, half)) return failed("the bytes could not be written");
  if (halfway) {
    halfway();
    if (!put(bytes + half, size - half)) return failed("the bytes could not be written");
  }
  m_written.push_back(std::move(written));
  return true;
}

bool ZipWriter::finish(std::string* error) {
  if (m_finished) return true;
  std::vector<std::uint8_t> directory;
  for (const Written& written : m_written) {
    zipfmt::put32(directory, zipfmt::kCentralSignature);
    zipfmt::put16(directory, zipfmt::kVersionMadeBy);
    zipfmt::putEntryFields(directory, m_dosTime, m_dosDate, written.crc32, written.size, written.name.size());
    zipfmt::put16(directory, 0);  // comment
    zipfmt::put16(directory, 0);  // disk
    zipfmt::put16(directory, 0);  // internal attributes
    zipfmt::put32(directory, zipfmt::kExternalAttributes);
    zipfmt::put32(directory, written.offset);
    directory.insert(directory.end(), written.name.begin(), written.name.end());
  }
  const std::uint32_t directoryOffset = static_cast<std::uint32_t>(m_offset);
  const std::uint32_t directoryBytes = static_cast<std::uint32_t>(directory.size());
  zipfmt::put32(directory, zipfmt::kEndSignature);
  zipfmt::put16(directory, 0);
  zipfmt::put16(directory, 0);
  zipfmt::put16(directory, static_cast<std::uint16_t>(m_written.size()));
  zipfmt::put16(directory, static_cast<std::uint16_t>(m_written.size()));
  zipfmt::put32(directory, directoryBytes);
  zipfmt::put32(directory, directoryOffset);
  zipfmt::put16(directory, 0);  // comment
  if (!put(directory.data(), directory.size())) {
    if (error) *error = "the directory could not be written";
    return false;
  }
  m_finished = true;
  return true;
}
