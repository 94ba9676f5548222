// The painting view's full-resolution draws, handed to its full-resolution helper (PaintingFullResolution).

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/PaintingFullResolution.h"

tk::ImagePtr CameraGraphicsView::drawMemoryMappedImageToImage(const std::shared_ptr<MemoryMappedImage>& image,
                                                              double filterScale) {
  return m_fullResolution->drawMemoryMappedImage(image, filterScale, useHighQualitySignature());
}

tk::ImagePtr CameraGraphicsView::drawImageWithoutStyle(const tk::ImagePtr& image, const tk::Size& previewImageSize) {
  if (!image || image->isEmpty()) return nullptr;
  deleteTemporaryTextures();
  return m_fullResolution->drawWithoutStyle(image, previewImageSize);
}
