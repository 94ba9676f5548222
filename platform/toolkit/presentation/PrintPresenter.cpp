#include "platform/toolkit/presentation/PrintPresenter.h"

#include "platform/toolkit/presentation/QtPrintPresenter.h"
#include "platform/toolkit/presentation/SharedPresenter.h"
#include "platform/toolkit/views/ImageView.h"

namespace tk {

PrintPresenter::~PrintPresenter() = default;

PrintPresenter::Orientation PrintPresenter::orientationFor(const Size& image) {
  return image.width > image.height ? Orientation::Landscape : Orientation::Portrait;
}

Rect PrintPresenter::imageRectOnPage(const Size& image, const Rect& page) {
  return ImageView::imageRect(image, page, ContentMode::ScaleAspectFit);
}

PrintPresenter& PrintPresenter::shared() { return SharedPresenter<PrintPresenter, QtPrintPresenter>::get(); }

std::shared_ptr<PrintPresenter> PrintPresenter::setShared(std::shared_ptr<PrintPresenter> presenter) {
  return SharedPresenter<PrintPresenter, QtPrintPresenter>::set(std::move(presenter));
}

}  // namespace tk
