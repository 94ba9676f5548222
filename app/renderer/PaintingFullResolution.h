#pragma once

// The painting view's full-resolution draws: the painting controller's tiled render of a memory-mapped
// image, or of an image through the colour stages without the painting style, at the image's own size.
// Each waits for its render on the painting queue and leaves the controller set up for the view again
// (the full output, a filter scale of 1, the styled output, the view's signature quality).
//
// The result is a toolkit image over the controller's output block (blue, green, red, alpha in memory),
// which it keeps until its last copy goes; null when nothing could be drawn.

#include <memory>

#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class MemoryMappedImage;
class PaintingQueue;

class PaintingFullResolution {
public:
  explicit PaintingFullResolution(PaintingQueue& queue) : m_queue(queue) {}

  // The memory-mapped image through the painting with the given filter scale and the signature in high
  // quality; afterwards the signature's quality is viewHighQualitySignature again.
  tk::ImagePtr drawMemoryMappedImage(const std::shared_ptr<MemoryMappedImage>& image, double filterScale,
                                     bool viewHighQualitySignature);
  // The image upright through the colour stages without the painting style, with the filter scale of its
  // width to the preview's (never below 1; 1 without a preview width).
  tk::ImagePtr drawWithoutStyle(const tk::ImagePtr& image, const tk::Size& previewImageSize);

private:
  PaintingQueue& m_queue;
};
