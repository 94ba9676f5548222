#pragma once

// The ZIP container that holds a project in one file: a few named entries that any ZIP tool can list and
// extract. Only what a project needs is made and taken:
//
// - Writing (ZipWriter) stores every entry as it is (method 0, no compression: the pictures inside are
//   compressed already) with its CRC-32, a UTF-8 name and Unix permissions 0644, then the central
//   directory. A container is at most 4 GB less a little; no 64-bit records are written.
// - Reading (ZipReader) takes stored and deflated entries (a container that another tool wrote again),
//   in one file of at most 4 GB. Its bytes come from outside and are treated as hostile: the directory
//   must be whole and within the file, each entry's bytes must lie before the directory, a name must be
//   a plain relative path ("QuickLook/Preview.jpg": no "..", no ".", no empty part, no absolute or drive
//   path, no backslash, no control character), names are unique, sizes are checked against the file.
//   Every entry is read within a limit that the caller sets by what the entry can sensibly hold: the size
//   its header declares is checked against that limit before anything is allocated or inflated, at most
//   that size is ever allocated, and inflating stops one byte past it, whatever the compressed bytes hold
//   (a header that lies about the size). A deflated entry must inflate to exactly its size, every
//   entry's CRC-32 must match, and an entry that the external attributes mark as a symbolic link is not
//   read. Encrypted entries, other compression methods, 64-bit records and containers spread over
//   several disks are refused. Anything refused gives a sentence saying why; nothing is ever written to
//   disk by the reader.
//
// Any thread; an object is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ZipReader {
public:
  // Reads size bytes at offset into out; false when they cannot all be read.
  using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

  struct Entry {
    std::string name;
    // 0 stored, 8 deflated.
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressedSize = 0;
    // The entry's bytes once read.
    std::uint64_t size = 0;
    std::uint64_t localHeaderOffset = 0;
    // The external attributes say a symbolic link (as Unix tools store one: the link's target as bytes).
    bool symbolicLink = false;
  };

  // Makes room for an entry's bytes: where size bytes go, or nullptr when there is no room for them.
  using Allocate = std::function<void*(std::size_t size)>;

  // The most entries (folders included) and the largest central directory taken.
  static constexpr std::size_t kMaximumEntries = 256;
  static constexpr std::uint32_t kMaximumDirectoryBytes = 1u << 20;
  static constexpr std::size_t kMaximumNameBytes = 1024;

  // Reads the container's directory from a container of containerSize bytes. False, with the reason in
  // error, when it is refused; the reader then holds no entries.
  bool open(ReadAt readAt, std::uint64_t containerSize, std::string* error = nullptr);
  // Over bytes in memory, which must outlive the reader.
  bool openBytes(const void* data, std::size_t size, std::string* error = nullptr);
  // Over an open file (read with pread; the descriptor must outlive the reader and stays open).
  bool openFile(int fd, std::string* error = nullptr);

  // The files of the container in directory order (folder entries are not listed).
  const std::vector<Entry>& entries() const { return m_entries; }
  const Entry* find(std::string_view name) const;

  // Reads the entry's bytes into the room that allocate makes for them. allocate is called once, with the
  // size the entry declares, and only when that size is within maximumSize; nothing is inflated before.
  // False, with the reason in error, when the entry would inflate beyond maximumSize, is a symbolic link,
  // has no room, or its bytes are damaged, lie outside the container, inflate to another size than its
  // header says or fail their CRC-32.
  bool read(const Entry& entry, std::uint64_t maximumSize, const Allocate& allocate, std::string* error = nullptr) const;
  // The entry's bytes (above).
  std::optional<std::string> read(const Entry& entry, std::uint64_t maximumSize, std::string* error = nullptr) const;
  // The entry's first count bytes (all of them when it is shorter), inflated without the rest; the entry
  // is refused as read() refuses it, except that its CRC-32 (which covers the whole) is not checked. For
  // a look at the start of a large entry before it is read whole.
  std::optional<std::string> readStart(const Entry& entry, std::size_t count, std::uint64_t maximumSize,
                                       std::string* error = nullptr) const;

  // Whether a name is a plain relative path (above); folder names end in "/".
  static bool isPlainName(std::string_view name);

private:
  bool fail(std::string* error, const std::string& why);
  // Whether the entry may be read within maximumSize; the reason in error when not.
  bool admits(const Entry& entry, std::uint64_t maximumSize, std::string* error) const;
  // Reads the entry's first count bytes (at most its size) into out; the whole entry, its size and
  // CRC-32 checked, when count is its size.
  bool readInto(const Entry& entry, void* out, std::uint64_t count, std::string* error) const;

  ReadAt m_readAt;
  std::uint64_t m_directoryOffset = 0;
  std::vector<Entry> m_entries;
};

class ZipWriter {
public:
  // Writes the bytes; false when they could not all be written.
  using Write = std::function<bool(const void* data, std::size_t size)>;

  explicit ZipWriter(Write write);

  // Stores an entry. halfway, when given, runs once half of the entry's bytes are written. False, with the
  // reason in error, when the name is not a plain file name, is used already, the container would grow
  // past its limit, or the bytes could not be written.
  bool add(std::string_view name, const void* data, std::size_t size, std::string* error = nullptr,
           const std::function<void()>& halfway = {});
  // Writes the central directory; nothing can be added afterwards.
  bool finish(std::string* error = nullptr);

  // The largest container written.
  static constexpr std::uint64_t kMaximumContainerBytes = 0xFFFF0000u;

  static std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

private:
  struct Written {
    std::string name;
    std::uint32_t crc32 = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
  };
  bool put(const void* data, std::size_t size);

  Write m_write;
  std::uint64_t m_offset = 0;
  std::vector<Written> m_written;
  std::uint16_t m_dosTime = 0;
  std::uint16_t m_dosDate = 0;
  bool m_finished = false;
};
