#include "app/shell/MacSelectionCollectionViewCell.h"

#include <numbers>

#include "app/utilities/AppConstants.h"
#include "platform/toolkit/values/AffineTransform.h"

MacSelectionCollectionViewCell::MacSelectionCollectionViewCell(const tk::Rect& frame)
    : tk::CollectionViewCell(frame), m_display(SelectionCellDisplay::make()) {
  if (!m_display) return;
  const tk::ViewPtr view = m_display->view();
  if (!view) return;
  view->layer().setShouldRasterize(true);
  view->layer().setRasterizationScale(AppConstants::screenScale());
  m_defaultDisplayViewBounds = view->bounds();
  addSubview(view);
}

MacSelectionCollectionViewCell::~MacSelectionCollectionViewCell() = default;

void MacSelectionCollectionViewCell::setObject(std::shared_ptr<tk::Object> object) { m_object = std::move(object); }

void MacSelectionCollectionViewCell::refresh() {
  if (!m_display) return;
  const tk::ViewPtr view = m_display->view();
  if (!view) return;
  m_display->setObject(m_object);
  if (m_display->showsSeparator()) {
    view->setBounds(m_defaultDisplayViewBounds.insetBy(0.0, kSeparatorInset));
    const tk::Point middle = view->bounds().center();
    if (tk::View* tab = m_display->separatorView()) {
      tab->setTransform(tk::AffineTransform::makeRotation(std::numbers::pi / 2.0));
      tab->setCenter(middle);
    }
    if (tk::View* text = m_display->separatorLabel()) {
      text->setTransform(tk::AffineTransform::identity());
      text->setCenter(middle);
    }
  } else {
    view->setBounds(m_defaultDisplayViewBounds);
  }
  view->setCenter(bounds().center());
}

void MacSelectionCollectionViewCell::refreshWithImage() {
  if (!m_display) return;
  m_display->clearContentViewImage();
  refresh();
}

void MacSelectionCollectionViewCell::refreshWithTintColor(const std::optional<tk::Color>& color) {
  if (!m_display) return;
  refresh();
  m_display->setTintColor(color);
}

void MacSelectionCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  if (!m_display) return;
  m_display->clearContentViewImage();
  m_display->setObject(nullptr);
}
