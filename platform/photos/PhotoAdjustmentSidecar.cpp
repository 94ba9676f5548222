#include "platform/photos/PhotoAdjustmentSidecar.h"

#include <cstring>

namespace photos {

namespace {

constexpr char kMagic[4] = {'D', 'W', 'A', 'D'};

void PutLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutField(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t size) {
  PutLength(out, static_cast<std::uint32_t>(size));
  out.insert(out.end(), bytes, bytes + size);
}

// Reads fields off the front of the bytes; every read checks what is left.
class Reader {
public:
  Reader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_left(size) {}
  bool take(void* out, std::size_t count) {
    if (count > m_left) return false;
    if (count > 0) std::memcpy(out, m_bytes, count);
    m_bytes += count;
    m_left -= count;
    return true;
  }
  bool length(std::uint32_t& value) {
    std::uint8_t raw[4];
    if (!take(raw, 4)) return false;
    value = static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
            static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
    return true;
  }
  template <class Bytes>
  bool field(Bytes& out, std::size_t limit) {
    std::uint32_t size = 0;
    if (!length(size) || size > limit || size > m_left) return false;
    out.assign(m_bytes, m_bytes + size);
    m_bytes += size;
    m_left -= size;
    return true;
  }
  std::size_t left() const { return m_left; }

private:
  const std::uint8_t* m_bytes;
  std::size_t m_left;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> PhotoAdjustmentSidecar::encode(const PhotoAdjustmentData& adjustment) {
  if (adjustment.formatIdentifier.size() > kMaximumTextBytes || adjustment.formatVersion.size() > kMaximumTextBytes ||
      adjustment.originalFileName.size() > kMaximumTextBytes || adjustment.data.size() > kMaximumDataBytes)
    return std::nullopt;
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  out.push_back(static_cast<std::uint8_t>(kFileVersion & 0xFF));
  out.push_back(static_cast<std::uint8_t>(kFileVersion >> 8));
  for (const std::string* text : {&adjustment.formatIdentifier, &adjustment.formatVersion, &adjustment.originalFileName})
    PutField(out, reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  PutField(out, adjustment.data.data(), adjustment.data.size());
  return out;
}

std::optional<PhotoAdjustmentData> PhotoAdjustmentSidecar::decode(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr) return std::nullopt;
  Reader reader(bytes, size);
  char magic[4];
  std::uint8_t version[2];
  if (!reader.take(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !reader.take(version, 2)) return std::nullopt;
  if ((version[0] | version[1] << 8) != kFileVersion) return std::nullopt;
  PhotoAdjustmentData adjustment;
  if (!reader.field(adjustment.formatIdentifier, kMaximumTextBytes) ||
      !reader.field(adjustment.formatVersion, kMaximumTextBytes) ||
      !reader.field(adjustment.originalFileName, kMaximumTextBytes) || !reader.field(adjustment.data, kMaximumDataBytes))
    return std::nullopt;
  // Nothing may follow the last field: a longer file is not one this version wrote.
  if (reader.left() != 0) return std::nullopt;
  return adjustment;
}

}  // namespace photos
