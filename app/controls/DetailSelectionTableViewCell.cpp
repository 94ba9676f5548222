#include "app/controls/DetailSelectionTableViewCell.h"

DetailSelectionTableViewCell::DetailSelectionTableViewCell(const tk::Rect& frame) : tk::TableViewCell(frame) {
  setBackgroundColor(tk::Color::clear());
  auto selected = tk::View::make(bounds());
  selected->setBackgroundColor(tk::Color::label().withAlpha(kSelectedAlpha));
  selected->layer().setCornerRadius(kSelectedCornerRadius);
  setSelectedBackgroundView(selected);

  m_detailImageView = tk::ImageView::make(bounds());
  m_detailImageView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_detailImageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_detailImageView->setTintColor(tk::Color::label());
  contentView().addSubview(m_detailImageView);
}

void DetailSelectionTableViewCell::setDetailImage(tk::ImagePtr image) { m_detailImageView->setImage(std::move(image)); }
