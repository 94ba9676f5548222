#pragma once

// A view that shows an image over its bounds, scaled by its content mode (scale-to-fill, aspect fit or
// aspect fill; the other modes place the image at its own size, centred). A template image is drawn in
// the tint colour (opaque black without one). Main thread.

#include <optional>

#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

namespace tk {

class ImageView;
using ImageViewPtr = std::shared_ptr<ImageView>;

class ImageView : public View {
public:
  explicit ImageView(const Rect& frame = Rect());
  static ImageViewPtr make(const Rect& frame = Rect());

  const ImagePtr& image() const { return m_image; }
  // Redraws when the image changes (null shows nothing).
  void setImage(ImagePtr image);

  const std::optional<Color>& tintColor() const { return m_tintColor; }
  // Redraws when the tint changes.
  void setTintColor(const std::optional<Color>& color);

  void draw(QPainter& painter, const Rect& rect) override;

  // Where the image lands within bounds for the content mode.
  static Rect imageRect(const Size& image, const Rect& bounds, ContentMode mode);

private:
  ImagePtr m_image;
  std::optional<Color> m_tintColor;
};

}  // namespace tk
