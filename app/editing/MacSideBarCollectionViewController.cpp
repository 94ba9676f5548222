#include "app/editing/MacSideBarCollectionViewController.h"

#include <QLocale>
#include <QString>

#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/controls/MacSideBarMetrics.h"
#include "app/shell/SideBarValueMapping.h"
#include "platform/toolkit/services/DesktopFacts.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

MacSideBarCollectionViewController::~MacSideBarCollectionViewController() {
  tk::NotificationCenter::defaultCenter().removeObserver(m_stateObserver);
}

std::string MacSideBarCollectionViewController::rotationOffsetLabel(double sliderValue) {
  const double degrees = std::trunc(SideBarValueMapping::rotationForSliderValue(sliderValue) * kDegreesPerRadian);
  if (!std::isfinite(degrees) || degrees == 0.0) return std::string();
  return std::to_string(static_cast<int>(degrees));
}

double MacSideBarCollectionViewController::rotationOffsetSliderValue(double angle) {
  return SideBarValueMapping::sliderValueForRotation(angle);
}

void MacSideBarCollectionViewController::viewDidLoad() {
  tk::View& root = *view();
  root.setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  m_layout = tk::CollectionViewFlowLayout::make();
  m_layout->setItemSize(tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSliderCellHeight()));
  m_layout->setMinimumLineSpacing(MacAppAppearance::sideBarMinimumLineSpacing());
  m_layout->setSectionInset(tk::EdgeInsets(0.0, kSectionSideInset, 0.0, kSectionSideInset));
  m_layout->setSectionHeadersPinToVisibleBounds(true);

  m_collectionView = tk::CollectionView::make(root.bounds(), m_layout);
  m_collectionView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_collectionView->setBackgroundColor(tk::Color::clear());
  m_collectionView->setContentInsetAdjustmentBehavior(tk::ContentInsetAdjustmentBehavior::Never);
  m_collectionView->setContentInset(tk::EdgeInsets(0.0, kContentSideInset, 0.0, kContentSideInset));
  if (tk::DesktopFacts::isToolkitVersionAtLeast(17)) m_collectionView->setAllowsKeyboardScrolling(false);
  registerCells(*m_collectionView);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  root.addSubview(m_collectionView);
}

void MacSideBarCollectionViewController::registerCells(tk::CollectionView& view) {
  view.registerCellClass<MacSectionCollectionViewCell>(kSectionCellIdentifier);
  view.registerCellClass<MacButtonCollectionViewCell>(kButtonCellIdentifier);
  view.registerCellClass<MacDropDownButtonCollectionViewCell>(kDropDownButtonCellIdentifier);
  view.registerCellClass<MacSliderCollectionViewCell>(kSliderCellIdentifier);
  view.registerSupplementaryViewClass<MacCollectionViewCellReusableView>(tk::CollectionElementKind::SectionHeader,
                                                                         kHeaderIdentifier);
}

void MacSideBarCollectionViewController::viewDidLayoutSubviews() {
  if (m_collectionView) m_collectionView->setFrame(view()->bounds());
}

int MacSideBarCollectionViewController::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? itemCount() : 0;
}

std::optional<tk::Size> MacSideBarCollectionViewController::sizeForItem(tk::CollectionView&,
                                                                       tk::CollectionViewLayout&,
                                                                       const tk::IndexPath& path) {
  const std::optional<double> height = itemHeightForRow(path.item);
  if (!height) return std::nullopt;
  return tk::Size(MacAppAppearance::sideBarViewWidth(), *height);
}

std::optional<tk::Size> MacSideBarCollectionViewController::referenceSizeForHeaderInSection(
    tk::CollectionView&, tk::CollectionViewLayout&, int section) {
  if (section != 0) return tk::Size();
  return tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight());
}

tk::CollectionReusableViewPtr MacSideBarCollectionViewController::viewForSupplementaryElement(
    tk::CollectionView& view, const std::string& kind, const tk::IndexPath& path) {
  if (kind != tk::CollectionElementKind::SectionHeader || path.section != 0) return nullptr;
  tk::CollectionReusableViewPtr reusable = view.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, path);
  auto header = std::dynamic_pointer_cast<MacCollectionViewCellReusableView>(reusable);
  if (!header || !header->subviews().empty()) return reusable;
  auto section = MacSectionCollectionViewCell::make(
      tk::Rect(0.0, 0.0, MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight()));
  section->setText(QLocale().toUpper(QString::fromStdString(headingText())).toStdString());
  section->setShowLine(true);
  const double left = m_layout ? m_layout->sectionInset().left : kSectionSideInset;
  header->configureWithCells({section}, kHeaderSpacing, left, 0.0);
  return header;
}

tk::CollectionViewCellPtr MacSideBarCollectionViewController::separatorCell(tk::CollectionView& view,
                                                                           const tk::IndexPath& path,
                                                                           const std::string& text) {
  tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kSectionCellIdentifier, path);
  if (auto cell = std::dynamic_pointer_cast<MacSectionCollectionViewCell>(reusable)) {
    cell->setText(text);
    cell->setShowLine(text.empty());
  }
  return reusable;
}

void MacSideBarCollectionViewController::observeState(const char* notification, std::function<void()> block) {
  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  if (m_stateObserver != 0) center.removeObserver(m_stateObserver);
  m_stateObserver = center.addObserver(notification, nullptr, [block = std::move(block)](const tk::Notification&) {
    if (block) block();
  });
}
