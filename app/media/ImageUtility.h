#pragma once

// Image helpers of the media subsystem that need no pixels: the size an image takes when it is fitted
// into or made to fill bounds. Any thread.

#include "platform/toolkit/Geometry.h"
#include "platform/toolkit/View.h"

class ImageUtility {
public:
  ImageUtility() = delete;

  // The size of an image of the given size scaled into bounds. Aspect fit (ScaleAspectFit) scales by the
  // smaller of the two side ratios, aspect fill (ScaleAspectFill) by the larger; each side becomes the
  // whole number nearest to side × scale (x + 0.5 truncated), and in aspect fit each side is then limited
  // to the bounds' side. The result may be larger than the image when the image is smaller than the
  // bounds. Any other content mode is a programming error: it is logged ("Unsupported content mode: N")
  // and the zero size is answered. An image without area also answers the zero size.
  static tk::Size resizedImageSizeForImageSize(const tk::Size& size, tk::ContentMode contentMode,
                                               const tk::Size& bounds);
};
