#pragma once

// The file a linked program is kept in between runs: a header saying what it holds, then the driver's
// program binary.
//
// Layout, little-endian: the 8 bytes "QVPROG\r\n", the layout version (u32, 1), the key (two u64: the
// program's texts and the driver that compiled them), the driver's binary format (u32), the binary's length
// (u32) and its checksum (u64, FNV-1a), then the binary.
//
// Decode reads outside bytes: a file may be truncated, corrupt, of another layout, or kept for other texts
// or another driver. Anything other than exactly what Encode writes for that key is refused, with the
// reason; nothing is read beyond the bytes given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QV::Graphics {

// What a kept program is found by: a 128-bit hash of its two texts and the driver's identity.
struct sProgramKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  // The key of the texts compiled by the driver (its vendor, renderer and version strings, joined).
  static sProgramKey Of(std::string_view vertexText, std::string_view fragmentText, std::string_view driver);
  // 32 lower-case hexadecimal digits, the name of the key's file.
  std::string Hex() const;

  bool operator==(const sProgramKey&) const = default;
};

// A driver's program binary and the format the driver named for it.
struct sProgramBinary {
  std::uint32_t format = 0;
  std::vector<std::uint8_t> bytes;
};

class CProgramBinaryFile {
public:
  static constexpr std::size_t kHeaderSize = 44;
  // No driver's binary of one program comes near this; a length beyond it is corruption.
  static constexpr std::uint32_t kMaximumBinaryBytes = 64u << 20;

  // The file's bytes; empty for an empty binary or one beyond the maximum.
  static std::vector<std::uint8_t> Encode(const sProgramKey& key, std::uint32_t format, const std::uint8_t* bytes,
                                          std::size_t size);
  // The binary kept in data for key. False, with why set and binary unchanged, for anything else.
  static bool Decode(const std::uint8_t* data, std::size_t size, const sProgramKey& key, sProgramBinary& binary,
                     std::string& why);
  // FNV-1a over the bytes, from the given basis.
  static std::uint64_t Checksum(const std::uint8_t* bytes, std::size_t size,
                                std::uint64_t basis = 14695981039346656037ull);
};

}  // namespace QV::Graphics
