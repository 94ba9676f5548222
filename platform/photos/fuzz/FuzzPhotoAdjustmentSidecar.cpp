// Fuzz target: the adjustment-data sidecars beside edited library pictures (PhotoAdjustmentSidecar::decode),
// as they are read back from the user's folders. Whatever is accepted must stay within the limits and read
// back the same after it is written again.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/photos/PhotoAdjustmentSidecar.h"

using photos::PhotoAdjustmentData;
using photos::PhotoAdjustmentSidecar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<PhotoAdjustmentData> decoded = PhotoAdjustmentSidecar::decode(data, size);
  if (!decoded) return 0;
  if (decoded->formatIdentifier.size() > PhotoAdjustmentSidecar::kMaximumTextBytes ||
      decoded->formatVersion.size() > PhotoAdjustmentSidecar::kMaximumTextBytes ||
      decoded->originalFileName.size() > PhotoAdjustmentSidecar::kMaximumTextBytes ||
      decoded->data.size() > PhotoAdjustmentSidecar::kMaximumDataBytes)
    std::abort();
  const std::optional<std::vector<std::uint8_t>> again = PhotoAdjustmentSidecar::encode(*decoded);
  if (!again || *again != std::vector<std::uint8_t>(data, data + size)) std::abort();
  return 0;
}

bool WriteFuzzSeeds(const std::string& folder) {
  const PhotoAdjustmentData edit{"com.quorvane.dabwork", "1.0", "IMG_0001.HEIC", {0x01, 0x7F, 0x80, 0xFF, 0x00, 0x42}};
  const PhotoAdjustmentData empty{};
  const std::vector<std::uint8_t> full = *PhotoAdjustmentSidecar::encode(edit);
  return fuzzsupport::writeSeed(folder, "edit.adjustments", full) &&
         fuzzsupport::writeSeed(folder, "empty.adjustments", *PhotoAdjustmentSidecar::encode(empty)) &&
         fuzzsupport::writeSeed(folder, "cut.adjustments",
                                std::vector<std::uint8_t>(full.begin(), full.begin() + full.size() / 2));
}
