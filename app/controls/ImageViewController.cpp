#include "app/controls/ImageViewController.h"

ImageViewControllerPtr ImageViewController::make() { return std::make_shared<ImageViewController>(); }

ZoomableContentViewControllerPtr ImageViewController::makeZoomableContentViewController() {
  return ZoomableImageViewController::make();
}

ZoomableImageViewController* ImageViewController::zoomableImageViewController() {
  return static_cast<ZoomableImageViewController*>(zoomableContentViewController().get());
}

const tk::ImagePtr& ImageViewController::image() { return zoomableImageViewController()->image(); }

void ImageViewController::setImage(tk::ImagePtr image, bool imageChanged) {
  ZoomableImageViewController* child = zoomableImageViewController();
  child->setContentMode(m_contentMode);
  child->setImage(std::move(image), imageChanged);
}

void ImageViewController::setContentMode(tk::ContentMode mode) {
  m_contentMode = mode;
  zoomableImageViewController()->setContentMode(mode);
}
