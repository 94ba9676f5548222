#include "app/controls/ImageContentView.h"

#include "app/utilities/DebounceUtility.h"

ImageContentView::ImageContentView(const tk::Rect& frame) : ContentView(frame) {}

ImageContentView::~ImageContentView() = default;

ImageContentViewPtr ImageContentView::make(const tk::Rect& frame) { return std::make_shared<ImageContentView>(frame); }

tk::ImageView* ImageContentView::imageView() const { return dynamic_cast<tk::ImageView*>(contentView().get()); }

void ImageContentView::setImage(tk::ImagePtr image) {
  if (m_delay == 0.0) {
    applyImage(image);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  DebounceUtility::executeBlock(
      [this, alive, image] {
        if (alive.lock()) applyImage(image);
      },
      m_delay);
}

void ImageContentView::applyImage(const tk::ImagePtr& image) {
  tk::ImageView* current = imageView();
  m_image = image;
  if (!image) {
    setContentView(nullptr);
    return;
  }
  if (current && current->image() && current->image()->size() == image->size()) {
    current->setImage(image);
    return;
  }
  auto view = tk::ImageView::make(tk::Rect(tk::Point(), image->size()));
  view->setContentMode(m_imageViewContentMode);
  view->setImage(image);
  view->setClipsToBounds(true);
  setContentView(std::move(view));
}

void ImageContentView::setContentMode(tk::ContentMode mode) {
  ContentView::setContentMode(mode);
  m_imageViewContentMode = mode;
  if (tk::ImageView* current = imageView()) current->setContentMode(mode);
}
