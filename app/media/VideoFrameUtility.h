#pragma once

// The movie frames' pixel buffers, as the movie painting, playback and camera code hand them on: frames
// brought to the default colour space (sRGB) before they are painted, and frames scaled to a size. A
// pixel buffer is the libraries' image (CImage: RGBA8 or Grey8 rows with the name of their colour space).
//
// pixelBufferWithDefaultColorSpace converts into one buffer that this class holds for the life of the
// process and answers it: the next call overwrites it when the size is the same, and replaces it with a
// new buffer when the size differs (the buffer's rows are as long, in pixels, as the input's: padding is
// kept, so a padded frame stays padded) (a caller that still holds the old one keeps it alive). Callers call
// it from one thread at a time and use the result before the next call.
//
// Colour spaces read: sRGB (and an unnamed space, taken as sRGB) are copied; Display P3 is converted
// through linear light with the standard D65 matrices; the linear spaces (linear sRGB, generic linear RGB,
// linear Display P3) are encoded with the sRGB curve, linear Display P3 converted first; grey spaces become
// grey RGB (linear grey encoded, grey gamma 2.2 as it is). Alpha is kept. Any other name is logged and its
// pixels copied as they are.

#include <memory>

#include "foundation/CImage.h"
#include "platform/toolkit/values/Geometry.h"

class VideoFrameUtility {
public:
  VideoFrameUtility() = delete;

  // The held buffer (RGBA8, sRGB, orientation kept), or null (logged) for an empty input.
  static std::shared_ptr<QV::Foundation::CImage> pixelBufferWithDefaultColorSpace(
      const QV::Foundation::CImage& input);

  // A new buffer of the input's format and colour space scaled to size (each side truncated to a whole
  // number; smooth scaling). Empty (logged) for an empty input or a size outside 1...CImage::kMaximumSide.
  static QV::Foundation::CImage pixelBufferScaledToSize(const QV::Foundation::CImage& input, const tk::Size& size);
};
