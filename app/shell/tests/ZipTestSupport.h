#pragma once

// Shared pieces of the tests that read ZIP containers: containers made by hand with every field open to
// damage, deflated streams, and bombs: streams that inflate to gigabytes of zeros from a few megabytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/shell/ZipContainer.h"

namespace dabwork::testing {

using ZipBytes = std::vector<std::uint8_t>;

inline void zipPut16(ZipBytes& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
inline void zipPut32(ZipBytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

inline ZipBytes bytesOf(const std::string& text) { return ZipBytes(text.begin(), text.end()); }

// A raw deflate stream: head, then zeroMegabytes megabytes of zeros. The zeros are one compressed
// megabyte repeated: a full flush ends its blocks on a byte boundary with nothing carried over, so the
// copies inflate one after another (some 1 KB for each megabyte).
inline ZipBytes deflatedStream(const ZipBytes& head, std::uint32_t zeroMegabytes = 0) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  auto deflated = [&stream](const ZipBytes& plain, int flush) {
    ZipBytes out(deflateBound(&stream, uLong(plain.size())) + 64);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = uInt(plain.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, flush), flush == Z_FINISH ? Z_STREAM_END : Z_OK);
    EXPECT_EQ(stream.avail_in, 0u);
    out.resize(out.size() - stream.avail_out);
    return out;
  };
  ZipBytes out = deflated(head, Z_FULL_FLUSH);
  if (zeroMegabytes > 0) {
    const ZipBytes megabyte = deflated(ZipBytes(1u << 20, 0), Z_FULL_FLUSH);
    out.reserve(out.size() + megabyte.size() * zeroMegabytes + 16);
    for (std::uint32_t i = 0; i < zeroMegabytes; ++i) out.insert(out.end(), megabyte.begin(), megabyte.end());
  }
  const ZipBytes end = deflated({}, Z_FINISH);
  out.insert(out.end(), end.begin(), end.end());
  deflateEnd(&stream);
  return out;
}

// The CRC-32 of head followed by zeroMegabytes megabytes of zeros, without making them.
inline std::uint32_t crcOfStream(const ZipBytes& head, std::uint32_t zeroMegabytes = 0) {
  const ZipBytes megabyte(1u << 20, 0);
  const uLong megabyteCrc = ::crc32(0, megabyte.data(), uInt(megabyte.size()));
  uLong crc = ::crc32(0, head.data(), uInt(head.size()));
  for (std::uint32_t i = 0; i < zeroMegabytes; ++i) crc = crc32_combine(crc, megabyteCrc, z_off_t(megabyte.size()));
  return std::uint32_t(crc);
}

// A container entry made by hand, every field open to damage.
struct RawEntry {
  std::string name;
  ZipBytes stored;  // the bytes as they lie in the container
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint32_t size = 0;  // the size once read
  std::uint32_t compressedSize = 0;
  std::string localName;  // empty: the same name
  std::uint16_t disk = 0;
  std::uint16_t madeBy = 20;  // the system in the high byte (MS-DOS: no file mode)
  std::uint32_t externalAttributes = 0;

  static RawEntry stored_(const std::string& name, const ZipBytes& data) {
    RawEntry entry;
    entry.name = name;
    entry.stored = data;
    entry.crc = ZipWriter::crc32(data.data(), data.size());
    entry.size = entry.compressedSize = std::uint32_t(data.size());
    return entry;
  }
  static RawEntry deflated_(const std::string& name, const ZipBytes& data) {
    RawEntry entry = stored_(name, data);
    entry.method = 8;
    entry.stored = deflatedStream(data);
    entry.compressedSize = std::uint32_t(entry.stored.size());
    return entry;
  }
  // A deflated entry of head and zeroMegabytes megabytes of zeros, whose header tells the truth.
  static RawEntry bomb_(const std::string& name, const ZipBytes& head, std::uint32_t zeroMegabytes) {
    RawEntry entry;
    entry.name = name;
    entry.method = 8;
    entry.stored = deflatedStream(head, zeroMegabytes);
    entry.compressedSize = std::uint32_t(entry.stored.size());
    entry.size = std::uint32_t(head.size() + (std::uint64_t(zeroMegabytes) << 20));
    entry.crc = crcOfStream(head, zeroMegabytes);
    return entry;
  }
  // A symbolic link to target, as Unix tools store one.
  static RawEntry symbolicLink_(const std::string& name, const std::string& target) {
    RawEntry entry = stored_(name, bytesOf(target));
    entry.madeBy = (3u << 8) | 20u;
    entry.externalAttributes = 0120777u << 16;
    return entry;
  }
};

struct RawContainer {
  std::vector<RawEntry> entries;
  std::uint16_t disk = 0;
  std::int32_t countAdjustment = 0;
  std::uint32_t directoryOffsetAdjustment = 0;
  bool zip64Locator = false;
  std::string comment;

  ZipBytes make() const {
    ZipBytes out;
    std::vector<std::uint32_t> offsets;
    for (const RawEntry& e : entries) {
      offsets.push_back(std::uint32_t(out.size()));
      const std::string& local = e.localName.empty() ? e.name : e.localName;
      zipPut32(out, 0x04034b50);
      zipPut16(out, 20);
      zipPut16(out, e.flags);
      zipPut16(out, e.method);
      zipPut16(out, 0);
      zipPut16(out, 0x21);
      zipPut32(out, e.crc);
      zipPut32(out, e.compressedSize);
      zipPut32(out, e.size);
      zipPut16(out, std::uint32_t(local.size()));
      zipPut16(out, 0);
      out.insert(out.end(), local.begin(), local.end());
      out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    const std::uint32_t directoryOffset = std::uint32_t(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const RawEntry& e = entries[i];
      zipPut32(out, 0x02014b50);
      zipPut16(out, e.madeBy);
      zipPut16(out, 20);
      zipPut16(out, e.flags);
      zipPut16(out, e.method);
      zipPut16(out, 0);
      zipPut16(out, 0x21);
      zipPut32(out, e.crc);
      zipPut32(out, e.compressedSize);
      zipPut32(out, e.size);
      zipPut16(out, std::uint32_t(e.name.size()));
      zipPut16(out, 0);
      zipPut16(out, 0);
      zipPut16(out, e.disk);
      zipPut16(out, 0);
      zipPut32(out, e.externalAttributes);
      zipPut32(out, offsets[i]);
      out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const std::uint32_t directorySize = std::uint32_t(out.size()) - directoryOffset;
    if (zip64Locator) {
      zipPut32(out, 0x07064b50);
      zipPut32(out, 0);
      zipPut32(out, 0);
      zipPut32(out, 0);
      zipPut32(out, 1);
    }
    const std::uint32_t count = std::uint32_t(std::int32_t(entries.size()) + countAdjustment);
    zipPut32(out, 0x06054b50);
    zipPut16(out, disk);
    zipPut16(out, disk);
    zipPut16(out, count);
    zipPut16(out, count);
    zipPut32(out, directorySize);
    zipPut32(out, directoryOffset + directoryOffsetAdjustment);
    zipPut16(out, std::uint32_t(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
  }
};

}  // namespace dabwork::testing
