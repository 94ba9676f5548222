#pragma once

// ICC colour profiles through lcms2: the profiles of the colour spaces the application names (written
// into exported files), the recognition of an embedded profile as one of them, and the conversion of
// pixels in any other RGB profile to sRGB (done when a picture is read).
//
// Profiles are plain bytes. lcms2's own messages are silenced; failures are return values. Any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CImage.h"

class ColorProfile {
public:
  ColorProfile() = delete;

  // The ICC profile of a named colour space: sRGB (also for the empty name), Display P3 (P3 primaries,
  // D65 white, the sRGB curve), Linear sRGB and Linear Display P3 (the same primaries, linear), Generic
  // Linear RGB (as Linear sRGB), and the grey spaces for grey images. Empty for other names.
  // Its bytes are the same on every call: the header's creation date is kCreationDate (year, month,
  // day, hours, minutes, seconds, UTC).
  static std::vector<std::uint8_t> profileForColorSpace(std::string_view name, bool grey = false);
  static constexpr std::uint16_t kCreationDate[6] = {2024, 1, 1, 0, 0, 0};

  // The name of the colour space an RGB profile stands for (same primaries, white and curves as one of the
  // profiles above, within a small tolerance), or empty when it is none of them or cannot be read.
  static std::string colorSpaceOfProfile(const std::vector<std::uint8_t>& profile);

  // Converts RGBA8 pixels from the profile's space to sRGB in place (alpha kept). False, with the reason
  // and the pixels untouched, when the profile cannot be read or is not an RGB profile.
  static bool convertToSRGB(QV::Foundation::CImage& image, const std::vector<std::uint8_t>& profile,
                            std::string* error);
};
