#include "platform/toolkit/views/CollectionReusableView.h"

namespace tk {

CollectionReusableView::CollectionReusableView(const Rect& frame) : View(frame) {}

CollectionReusableView::~CollectionReusableView() = default;

CollectionReusableViewPtr CollectionReusableView::make(const Rect& frame) {
  return std::make_shared<CollectionReusableView>(frame);
}

void CollectionReusableView::prepareForReuse() {}

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes&) {}

}  // namespace tk
