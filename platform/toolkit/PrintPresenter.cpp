#include "platform/toolkit/PrintPresenter.h"

#include "platform/toolkit/ImageView.h"
#include "platform/toolkit/QtPrintPresenter.h"

namespace tk {

namespace {

std::shared_ptr<PrintPresenter>& sharedPresenter() {
  static std::shared_ptr<PrintPresenter> presenter;
  return presenter;
}

}  // namespace

PrintPresenter::~PrintPresenter() = default;

PrintPresenter::Orientation PrintPresenter::orientationFor(const Size& image) {
  return image.width > image.height ? Orientation::Landscape : Orientation::Portrait;
}

Rect PrintPresenter::imageRectOnPage(const Size& image, const Rect& page) {
  return ImageView::imageRect(image, page, ContentMode::ScaleAspectFit);
}

PrintPresenter& PrintPresenter::shared() {
  auto& presenter = sharedPresenter();
  if (!presenter) presenter = std::make_shared<QtPrintPresenter>();
  return *presenter;
}

std::shared_ptr<PrintPresenter> PrintPresenter::setShared(std::shared_ptr<PrintPresenter> presenter) {
  auto previous = std::move(sharedPresenter());
  sharedPresenter() = std::move(presenter);
  return previous;
}

}  // namespace tk
