#pragma once

// What the photo preview needs of a crop screen. The crop screen itself lives on a floor above the
// gallery; whoever makes the preview hands it a factory of these (the editing floor adapts its crop
// screen), and a preview without one offers no crop. Main thread.

#include <functional>
#include <memory>

#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"

class PhotoPreviewCropScreen {
public:
  // The user pressed Crop (true) or Cancel (false); the preview takes the screen away.
  using Finished = std::function<void(bool cropped)>;

  virtual ~PhotoPreviewCropScreen() = default;

  // The controller to present.
  virtual tk::ViewControllerPtr viewController() = 0;
  // The picture being cropped; setting another picture forgets the crop, null empties the screen.
  virtual tk::ImagePtr image() const = 0;
  virtual void setImage(const tk::ImagePtr& image) = 0;
  // The accepted crop turns or cuts the picture.
  virtual bool hasCropInfo() const = 0;
  // The screen's own picture with the accepted crop.
  virtual tk::ImagePtr croppedAndScaledAndRotatedImage() const = 0;
  // Another copy of the picture (a larger one, say) with the accepted crop.
  virtual tk::ImagePtr croppedAndRotatedImageForImage(const tk::ImagePtr& image) const = 0;
  virtual tk::ImagePtr croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image) const = 0;
  virtual tk::Size croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const = 0;
  virtual void setFinishedBlock(Finished finished) = 0;
};

using PhotoPreviewCropScreenPtr = std::shared_ptr<PhotoPreviewCropScreen>;
using PhotoPreviewCropScreenFactory = std::function<PhotoPreviewCropScreenPtr()>;
