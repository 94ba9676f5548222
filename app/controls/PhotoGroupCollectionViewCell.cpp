#include "app/controls/PhotoGroupCollectionViewCell.h"

#include "app/utilities/AppAppearance.h"
#include "app/utilities/DeviceUtility.h"

PhotoGroupCollectionViewCell::PhotoGroupCollectionViewCell(const tk::Rect& frame) : tk::CollectionViewCell(frame) {
  const unsigned flexible = tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight;
  m_imageView = ImageContentView::make(bounds());
  m_imageView->setAutoresizingMask(flexible);
  m_imageView->layer().setBorderColor(AppAppearance::defaultTintColor());
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFill);
  m_imageView->setZoomEnabled(false);
  contentView().addSubview(m_imageView);

  m_dimmingView = tk::View::make(bounds().insetBy(-kDimmingOverhang, -kDimmingOverhang));
  m_dimmingView->setAutoresizingMask(flexible);
  m_dimmingView->setBackgroundColor(tk::Color::black());
  m_dimmingView->setAlpha(kDimmingAlpha);
  addSubview(m_dimmingView);

  const bool tablet = DeviceUtility::isIPad();
  m_textDisplayView = TextDisplayView::textDisplayViewWithHeaderOfSize(
      tablet ? kTabletHeaderSize : kPhoneHeaderSize, tablet ? kTabletDetailSize : kPhoneDetailSize, bounds());
  m_textDisplayView->setTextSpacing(kTextSpacing);
  m_textDisplayView->setAutoresizingMask(flexible);
  m_textDisplayView->setHeaderColor(AppAppearance::defaultLightColor().withAlpha(kHeaderAlpha));
  m_textDisplayView->setDetailColor(AppAppearance::defaultLightColor().withAlpha(kDetailAlpha));
  m_textDisplayView->setUseVisualEffect(false);
  addSubview(m_textDisplayView);

  setClipsToBounds(true);
}

PhotoGroupCollectionViewCellPtr PhotoGroupCollectionViewCell::make(const tk::Rect& frame) {
  return std::make_shared<PhotoGroupCollectionViewCell>(frame);
}

void PhotoGroupCollectionViewCell::prepareForReuse() {
  tk::CollectionViewCell::prepareForReuse();
  m_imageView->setAlpha(1.0);
  setAlpha(1.0);
}
