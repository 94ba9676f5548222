#include "app/controls/ZoomableImageViewController.h"

#include <algorithm>
#include <cmath>

#include "app/utilities/PositioningUtility.h"

ZoomableImageViewControllerPtr ZoomableImageViewController::make() {
  return std::make_shared<ZoomableImageViewController>();
}

tk::Size ZoomableImageViewController::coveringSize(const tk::Size& viewSize, const tk::Size& imageSize) {
  return PositioningUtility::resizedImageSizeForImageSize(viewSize, tk::ContentMode::ScaleAspectFill, imageSize);
}

const tk::ImagePtr& ZoomableImageViewController::image() const {
  static const tk::ImagePtr none;
  return m_imageView ? m_imageView->image() : none;
}

void ZoomableImageViewController::setImage(tk::ImagePtr image, bool imageChanged) {
  if (imageChanged || !m_imageView) {
    const tk::Size natural = image ? image->size() : tk::Size();
    m_imageView = tk::ImageView::make(tk::Rect(tk::Point(), natural));
    m_imageView->setImage(std::move(image));
    if (m_contentMode != tk::ContentMode::ScaleAspectFit) {
      m_imageView->setFrame(tk::Rect(tk::Point(), coveringSize(view()->bounds().size, natural)));
    }
    setContent(m_imageView);
  } else {
    m_imageView->setImage(std::move(image));
  }
  updateContentMode();
}

void ZoomableImageViewController::setContentMode(tk::ContentMode mode) {
  m_contentMode = mode;
  updateContentMode();
}

void ZoomableImageViewController::updateContentMode() {
  if (m_imageView && m_imageView->contentMode() != m_contentMode) m_imageView->setContentMode(m_contentMode);
}

tk::Size ZoomableImageViewController::contentSize() const {
  const tk::ImagePtr& shown = image();
  return shown ? shown->size() : tk::Size();
}
