#pragma once

// A ContentViewController whose child is a ZoomableImageViewController: the camera screen shows a taken
// or painted picture in one over its live preview. Image and content mode go to the child. Main thread.

#include <memory>

#include "app/controls/ContentViewController.h"
#include "app/controls/ZoomableImageViewController.h"

class ImageViewController;
using ImageViewControllerPtr = std::shared_ptr<ImageViewController>;

class ImageViewController : public ContentViewController {
public:
  ImageViewController() = default;
  static ImageViewControllerPtr make();

  ZoomableImageViewController* zoomableImageViewController();
  const tk::ImagePtr& image();
  void setImage(tk::ImagePtr image) { setImage(std::move(image), true); }
  void setImage(tk::ImagePtr image, bool imageChanged);
  tk::ContentMode contentMode() const { return m_contentMode; }
  void setContentMode(tk::ContentMode mode);

protected:
  ZoomableContentViewControllerPtr makeZoomableContentViewController() override;

private:
  tk::ContentMode m_contentMode = tk::ContentMode::ScaleAspectFit;
};
