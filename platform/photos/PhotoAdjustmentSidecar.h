#pragma once

// The adjustment data of an edited asset, kept in a small file beside the edited version so that the edit
// can be resumed: who wrote it (a format identifier and version that the editor checks before trusting the
// bytes), the original file's name, and the editor's own bytes (opaque here).
//
// The file: "DWAD", a 16-bit file version (1), then four fields, each a 32-bit length and that many bytes:
// format identifier, format version, original file name, data; numbers little-endian. Reading checks every
// length against the bytes left and against the limits below, and refuses unknown file versions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace photos {

struct PhotoAdjustmentData {
  std::string formatIdentifier;
  std::string formatVersion;
  std::string originalFileName;
  std::vector<std::uint8_t> data;
  bool operator==(const PhotoAdjustmentData& other) const = default;
};

class PhotoAdjustmentSidecar {
public:
  static constexpr std::uint16_t kFileVersion = 1;
  static constexpr std::size_t kMaximumTextBytes = 1024;
  static constexpr std::size_t kMaximumDataBytes = 16u << 20;
  // The name of the sidecar of an edited file: the file's name with this appended.
  static constexpr const char* kSuffix = ".adjustments";

  // Empty when a field is over its limit.
  static std::optional<std::vector<std::uint8_t>> encode(const PhotoAdjustmentData& adjustment);
  // Empty for anything that is not a whole sidecar of a known version within the limits.
  static std::optional<PhotoAdjustmentData> decode(const std::uint8_t* bytes, std::size_t size);
  static std::optional<PhotoAdjustmentData> decode(const std::vector<std::uint8_t>& bytes) {
    return decode(bytes.data(), bytes.size());
  }
};

}  // namespace photos
