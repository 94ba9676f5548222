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

TK_DEFINE_SHARED_PRESENTER(PrintPresenter, QtPrintPresenter)

}  // namespace tk
