#include "platform/toolkit/views/CollectionViewCell.h"

#include "platform/toolkit/values/Assign.h"

namespace tk {

namespace {
constexpr unsigned kFill = AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight;
}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionReusableView(frame) {
  m_contentView = View::make(Rect(Point(), frame.standardized().size));
  m_contentView->setAutoresizingMask(kFill);
  addSubview(m_contentView);
}

CollectionViewCell::~CollectionViewCell() = default;

CollectionViewCellPtr CollectionViewCell::make(const Rect& frame) { return std::make_shared<CollectionViewCell>(frame); }

void CollectionViewCell::placeBackground(const ViewPtr& view, std::size_t index) {
  if (!view) return;
  view->setFrame(Rect(Point(), bounds().size));
  view->setAutoresizingMask(kFill);
  insertSubview(view, index);
}

void CollectionViewCell::setBackgroundView(ViewPtr view) {
  if (view == m_backgroundView) return;
  if (m_backgroundView) m_backgroundView->removeFromSuperview();
  m_backgroundView = std::move(view);
  placeBackground(m_backgroundView, 0);
}

void CollectionViewCell::setSelectedBackgroundView(ViewPtr view) {
  if (view == m_selectedBackgroundView) return;
  if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
  m_selectedBackgroundView = std::move(view);
  placeBackground(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
  updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
  if (assignChanged(m_selected, selected)) updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  if (assignChanged(m_highlighted, highlighted)) updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
  if (m_selectedBackgroundView) m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

}  // namespace tk
