#include "app/controls/MacSectionCollectionViewCell.h"

#include "app/controls/MacAppAppearance.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/PositioningUtility.h"

MacSectionCollectionViewCell::MacSectionCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  m_label = tk::Label::make(bounds());
  m_label->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_label->setTextAlignment(tk::TextAlignment::Left);
  m_label->setTextColor(MacAppAppearance::defaultSideBarTitleLabelColor());
  m_label->setFont(defaultCollectionCellFont());
  addSubview(m_label);
  setBackgroundColor(tk::Color::clear());
}

MacSectionCollectionViewCellPtr MacSectionCollectionViewCell::make(const tk::Rect& frame) {
  return std::make_shared<MacSectionCollectionViewCell>(frame);
}

tk::Font MacSectionCollectionViewCell::defaultCollectionCellFont() {
  return AppAppearance::defaultFontOfSize(kFontSize, tk::Font::kWeightSemibold);
}

void MacSectionCollectionViewCell::setText(const std::string& text) {
  m_label->setText(text);
  setNeedsLayout();
}

void MacSectionCollectionViewCell::setShowLine(bool show) {
  if (show == m_showLine) return;
  m_showLine = show;
  if (show) {
    const tk::Size size = bounds().size;
    m_lineView = tk::View::make(tk::Rect(0, size.height * 0.75, size.width, MacAppAppearance::sideBarSeperatorHeight()));
    m_lineView->setAutoresizingMask(tk::AutoresizingMask::None);
    m_lineView->setBackgroundColor(MacAppAppearance::sideBarSeperatorColor());
    addSubview(m_lineView);
    setNeedsLayout();
  } else if (m_lineView) {
    m_lineView->removeFromSuperview();
    m_lineView.reset();
  }
}

void MacSectionCollectionViewCell::layoutSubviews() {
  tk::CollectionViewCell::layoutSubviews();
  // An untitled section shows only a line across its middle.
  if (m_lineView && m_label->text().empty()) PositioningUtility::positionViewAtCenter(m_lineView.get());
}

void MacSectionCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  setShowLine(false);
}
