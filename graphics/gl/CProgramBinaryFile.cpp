#include "graphics/gl/CProgramBinaryFile.h"

#include <array>
#include <cstring>

namespace QV::Graphics {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'Q', 'V', 'P', 'R', 'O', 'G', '\r', '\n'};
constexpr std::uint32_t kLayoutVersion = 1;
constexpr std::uint64_t kPrime = 1099511628211ull;
// A second basis for the key's other half, so that its two halves are independent hashes.
constexpr std::uint64_t kSecondBasis = 0x6c62272e07bb0142ull;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Put64(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t Get32(const std::uint8_t* p) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

std::uint64_t Get64(const std::uint8_t* p) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

std::uint64_t Hash(std::uint64_t hash, std::string_view text) {
  for (char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * kPrime;
  // A separator, so that moving text from one part into the next changes the key.
  return (hash ^ 0xffu) * kPrime;
}

}  // namespace

sProgramKey sProgramKey::Of(std::string_view vertexText, std::string_view fragmentText, std::string_view driver) {
  sProgramKey key;
  key.high = Hash(Hash(Hash(CProgramBinaryFile::Checksum(nullptr, 0), vertexText), fragmentText), driver);
  key.low = Hash(Hash(Hash(kSecondBasis, driver), fragmentText), vertexText);
  return key;
}

std::string sProgramKey::Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[static_cast<std::size_t>(i)] = kDigits[(high >> (60 - 4 * i)) & 15];
    text[static_cast<std::size_t>(16 + i)] = kDigits[(low >> (60 - 4 * i)) & 15];
  }
  return text;
}

std::uint64_t CProgramBinaryFile::Checksum(const std::uint8_t* bytes, std::size_t size, std::uint64_t basis) {
  std::uint64_t hash = basis;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kPrime;
  return hash;
}

std::vector<std::uint8_t> CProgramBinaryFile::Encode(const sProgramKey& key, std::uint32_t format,
                                                     const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0 || size > kMaximumBinaryBytes) return {};
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + size);
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  Put32(out, kLayoutVersion);
  Put64(out, key.high);
  Put64(out, key.low);
  Put32(out, format);
  Put32(out, static_cast<std::uint32_t>(size));
  Put64(out, Checksum(bytes, size));
  out.insert(out.end(), bytes, bytes + size);
  return out;
}

bool CProgramBinaryFile::Decode(const std::uint8_t* data, std::size_t size, const sProgramKey& key,
                                sProgramBinary& binary, std::string& why) {
  if (data == nullptr || size < kHeaderSize) {
    why = "shorter than its header";
    return false;
  }
  if (std::memcmp(data, kMagic.data(), kMagic.size()) != 0) {
    why = "not a kept program";
    return false;
  }
  if (Get32(data + 8) != kLayoutVersion) {
    why = "of another layout";
    return false;
  }
  if (sProgramKey{Get64(data + 12), Get64(data + 20)} != key) {
    why = "kept for other texts or another driver";
    return false;
  }
  const std::uint32_t format = Get32(data + 28);
  const std::uint32_t length = Get32(data + 32);
  if (length == 0 || length > kMaximumBinaryBytes || length != size - kHeaderSize) {
    why = "of the wrong length";
    return false;
  }
  const std::uint8_t* payload = data + kHeaderSize;
  if (Checksum(payload, length) != Get64(data + 36)) {
    why = "corrupt (its checksum does not match)";
    return false;
  }
  binary.format = format;
  binary.bytes.assign(payload, payload + length);
  return true;
}

}  // namespace QV::Graphics
