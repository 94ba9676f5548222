#include "platform/toolkit/views/ImageView.h"

#include <algorithm>

#include "platform/toolkit/values/Assign.h"

namespace tk {

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageViewPtr ImageView::make(const Rect& frame) { return std::make_shared<ImageView>(frame); }

void ImageView::setImage(ImagePtr image) {
  if (assignChanged(m_image, std::move(image))) setNeedsDisplay();
}

void ImageView::setTintColor(const std::optional<Color>& color) {
  if (assignChanged(m_tintColor, color)) setNeedsDisplay();
}

Rect ImageView::imageRect(const Size& image, const Rect& bounds, ContentMode mode) {
  if (image.width <= 0.0 || image.height <= 0.0) return Rect(bounds.origin.x, bounds.origin.y, 0.0, 0.0);
  double width = bounds.size.width;
  double height = bounds.size.height;
  switch (mode) {
    case ContentMode::ScaleToFill: return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      const double sx = bounds.size.width / image.width;
      const double sy = bounds.size.height / image.height;
      const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      width = image.width * s;
      height = image.height * s;
      break;
    }
    default:
      width = image.width;
      height = image.height;
      break;
  }
  return Rect(bounds.origin.x + (bounds.size.width - width) / 2.0, bounds.origin.y + (bounds.size.height - height) / 2.0,
              width, height);
}

void ImageView::draw(QPainter& painter, const Rect&) {
  if (!m_image || m_image->isEmpty()) return;
  m_image->draw(painter, imageRect(m_image->size(), bounds(), contentMode()), m_tintColor ? &*m_tintColor : nullptr);
}

}  // namespace tk
