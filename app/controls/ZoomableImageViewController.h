#pragma once

// A ZoomableContentViewController whose content is an image view. Its natural size is the image's. In
// aspect-fit mode (the default) the image view has the image's size; in any other mode it has the
// controller's view size scaled up, aspect kept, until it covers the image's size, so that the mode
// decides what of the image shows. Main thread.

#include <memory>

#include "app/controls/ZoomableContentViewController.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"

class ZoomableImageViewController;
using ZoomableImageViewControllerPtr = std::shared_ptr<ZoomableImageViewController>;

class ZoomableImageViewController : public ZoomableContentViewController {
public:
  ZoomableImageViewController() = default;
  static ZoomableImageViewControllerPtr make();

  // viewSize scaled by the larger of the side ratios image ÷ view, each side rounded to the nearest whole
  // number: the smallest size of the view's shape that covers the image. Zero for a view without area.
  static tk::Size coveringSize(const tk::Size& viewSize, const tk::Size& imageSize);

  const tk::ImagePtr& image() const;
  void setImage(tk::ImagePtr image) { setImage(std::move(image), true); }
  // Changed: a new image view becomes the content; not changed: the current image view takes the image.
  void setImage(tk::ImagePtr image, bool imageChanged);
  tk::ContentMode contentMode() const { return m_contentMode; }
  void setContentMode(tk::ContentMode mode);
  tk::ImageView* imageView() const { return m_imageView.get(); }

  tk::Size contentSize() const override;

private:
  void updateContentMode();

  tk::ContentMode m_contentMode = tk::ContentMode::ScaleAspectFit;
  tk::ImageViewPtr m_imageView;
};
