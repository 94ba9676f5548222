#include "app/editing/MacSignatureCollectionViewController.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/shell/MacAppAppearance.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/SideBarValueMapping.h"
#include "foundation/CLog.h"
#include "platform/toolkit/DesktopFacts.h"

namespace {

using QV::Foundation::CLog;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSectionSideInset = 8.0;
constexpr double kContentSideInset = 10.0;
constexpr double kHeaderSpacing = 4.0;
// The separator before the colour label is a little taller.
constexpr double kWideSeparatorExtra = 6.0;
// The separator under the colour chooser: a tenth of a section row, as a single-precision tenth.
constexpr double kThinSeparatorFactor = static_cast<double>(0.1f);

std::string localized(const char* english) {
  return QCoreApplication::translate("Signature", english).toStdString();
}

}  // namespace

MacSignatureCollectionViewController::MacSignatureCollectionViewController() = default;

MacSignatureCollectionViewController::~MacSignatureCollectionViewController() {
  tk::NotificationCenter::defaultCenter().removeObserver(m_stateObserver);
}

std::shared_ptr<MacSignatureCollectionViewController> MacSignatureCollectionViewController::make() {
  return std::make_shared<MacSignatureCollectionViewController>();
}

std::string MacSignatureCollectionViewController::rotationOffsetLabel(double sliderValue) {
  const double degrees = std::trunc(SideBarValueMapping::rotationForSliderValue(sliderValue) * kDegreesPerRadian);
  if (!std::isfinite(degrees) || degrees == 0.0) return std::string();
  return std::to_string(static_cast<int>(degrees));
}

double MacSignatureCollectionViewController::rotationOffsetSliderValue(double angle) {
  return SideBarValueMapping::sliderValueForRotation(angle);
}

std::optional<double> MacSignatureCollectionViewController::itemHeight(int item, double panelHeight) {
  switch (item) {
    case NewSignatureItem: return MacAppAppearance::sideBarButtonCellHeight();
    case FirstSeparator: return MacAppAppearance::sideBarSeperatorCellHeight() * 0.5;
    case RotationOffsetItem: return MacAppAppearance::sideBarSliderCellHeight();
    case SecondSeparator: return MacAppAppearance::sideBarSectionCellHeight() * 0.5;
    case ResetItem: return MacAppAppearance::sideBarSmallButtonCellHeight();
    case ThirdSeparator: return MacAppAppearance::sideBarSeperatorCellHeight() + kWideSeparatorExtra;
    case ColorLabelItem: return MacAppAppearance::sideBarSectionCellHeight() * 0.5;
    case ColorItem: return kColorRowHeight;
    case FourthSeparator: return MacAppAppearance::sideBarSectionCellHeight() * kThinSeparatorFactor;
    case ShowSignatureItem: return MacAppAppearance::sideBarSectionCellHeight();
    case SelectionItem: return std::max(0.0, panelHeight);
    default: return std::nullopt;
  }
}

void MacSignatureCollectionViewController::setSignatureColorView(tk::ViewPtr view) {
  if (m_signatureColorView == view) return;
  m_signatureColorView = std::move(view);
  if (m_signatureColorCell) m_signatureColorCell->setCellView(m_signatureColorView);
}

void MacSignatureCollectionViewController::setSignatureSelectionView(tk::ViewPtr view) {
  if (m_signatureSelectionView == view) return;
  m_signatureSelectionView = std::move(view);
  if (m_signatureSelectionCell) m_signatureSelectionCell->setCellView(m_signatureSelectionView);
}

void MacSignatureCollectionViewController::signatureValueChanged() {
  m_signatureIsTransformed = isTransformedBlock && isTransformedBlock();
  if (m_transformResetButton && m_transformResetButton->isEnabled() != m_signatureIsTransformed) {
    m_transformResetButton->setEnabled(m_signatureIsTransformed);
  }
  if (signatureRotationOffsetBlock && m_signatureRotationCell) {
    m_signatureRotationCell->setSliderValue(rotationOffsetSliderValue(signatureRotationOffsetBlock()));
  }
  if (m_signatureEnabledCheckbox) {
    m_signatureEnabledCheckbox->setChecked(PigmoraAppSettings::sharedInstance().signatureShouldShow());
  }
}

void MacSignatureCollectionViewController::viewDidLoad() {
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
  m_collectionView->registerCellClass<MacSectionCollectionViewCell>(kSectionCellIdentifier);
  m_collectionView->registerCellClass<MacButtonCollectionViewCell>(kButtonCellIdentifier);
  m_collectionView->registerCellClass<MacDropDownButtonCollectionViewCell>(kDropDownButtonCellIdentifier);
  m_collectionView->registerCellClass<MacSliderCollectionViewCell>(kSliderCellIdentifier);
  m_collectionView->registerCellClass<MacCheckboxCollectionViewCell>(kCheckboxCellIdentifier);
  m_collectionView->registerCellClass<MacCollectionViewCell>(kCellIdentifier);
  m_collectionView->registerSupplementaryViewClass<MacCollectionViewCellReusableView>(
      tk::CollectionElementKind::SectionHeader, kHeaderIdentifier);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  root.addSubview(m_collectionView);

  m_stateObserver = tk::NotificationCenter::defaultCenter().addObserver(
      kStateNotification, nullptr, [this](const tk::Notification&) { signatureValueChanged(); });
}

void MacSignatureCollectionViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  signatureValueChanged();
}

void MacSignatureCollectionViewController::viewDidLayoutSubviews() {
  if (!m_collectionView) return;
  const double before = m_collectionView->bounds().size.height;
  m_collectionView->setFrame(view()->bounds());
  // The list's row follows the panel's height.
  if (before != view()->bounds().size.height) m_collectionView->collectionViewLayout()->invalidateLayout();
}

int MacSignatureCollectionViewController::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? kItemCount : 0;
}

std::optional<tk::Size> MacSignatureCollectionViewController::sizeForItem(tk::CollectionView&,
                                                                         tk::CollectionViewLayout&,
                                                                         const tk::IndexPath& path) {
  const tk::View* loaded = viewIfLoaded();
  const std::optional<double> height = itemHeight(path.item, loaded ? loaded->bounds().size.height : 0.0);
  if (!height) return std::nullopt;
  return tk::Size(MacAppAppearance::sideBarViewWidth(), *height);
}

std::optional<tk::Size> MacSignatureCollectionViewController::referenceSizeForHeaderInSection(
    tk::CollectionView&, tk::CollectionViewLayout&, int section) {
  if (section != 0) return tk::Size();
  return tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight());
}

tk::CollectionReusableViewPtr MacSignatureCollectionViewController::viewForSupplementaryElement(
    tk::CollectionView& view, const std::string& kind, const tk::IndexPath& path) {
  if (kind != tk::CollectionElementKind::SectionHeader || path.section != 0) return nullptr;
  tk::CollectionReusableViewPtr reusable = view.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, path);
  auto header = std::dynamic_pointer_cast<MacCollectionViewCellReusableView>(reusable);
  if (!header || !header->subviews().empty()) return reusable;
  auto section = MacSectionCollectionViewCell::make(
      tk::Rect(0.0, 0.0, MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight()));
  section->setText(QLocale().toUpper(QString::fromStdString(localized(kHeadingText))).toStdString());
  section->setShowLine(true);
  const double left = m_layout ? m_layout->sectionInset().left : kSectionSideInset;
  header->configureWithCells({section}, kHeaderSpacing, left, 0.0);
  return header;
}

tk::CollectionViewCellPtr MacSignatureCollectionViewController::separatorCell(tk::CollectionView& view,
                                                                             const tk::IndexPath& path,
                                                                             const std::string& text) {
  tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kSectionCellIdentifier, path);
  if (auto cell = std::dynamic_pointer_cast<MacSectionCollectionViewCell>(reusable)) {
    cell->setText(text);
    cell->setShowLine(text.empty());
  }
  return reusable;
}

tk::CollectionViewCellPtr MacSignatureCollectionViewController::hostingCell(tk::CollectionView& view,
                                                                           const tk::IndexPath& path, bool color) {
  tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kCellIdentifier, path);
  auto cell = std::dynamic_pointer_cast<MacCollectionViewCell>(reusable);
  if (!cell) return reusable;
  std::shared_ptr<MacCollectionViewCell>& remembered = color ? m_signatureColorCell : m_signatureSelectionCell;
  if (cell != remembered) {
    remembered = cell;
    cell->setCellView(color ? m_signatureColorView : m_signatureSelectionView);
  }
  return remembered;
}

tk::CollectionViewCellPtr MacSignatureCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                           const tk::IndexPath& path) {
  switch (path.item) {
    case NewSignatureItem: {
      tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kDropDownButtonCellIdentifier, path);
      auto cell = std::dynamic_pointer_cast<MacDropDownButtonCollectionViewCell>(reusable);
      if (!cell) return reusable;
      if (cell != m_signatureNewCell) {
        std::weak_ptr<MacButton> weakButton = cell->button();
        cell->MacButtonCollectionViewCell::setButtonText(localized("New Signature"), [this, weakButton] {
          if (!newSignatureBlock) return;
          const MacButtonPtr pressed = weakButton.lock();
          const ButtonBlock run = newSignatureBlock;
          run(pressed.get());
        });
        cell->button()->setTransform(tk::AffineTransform::makeTranslation(0.0, -kNewSignatureButtonLift));
        m_newSignatureButton = cell->button();
        m_signatureNewCell = cell;
      }
      return m_signatureNewCell;
    }
    case FirstSeparator:
    case SecondSeparator:
    case ThirdSeparator:
    case FourthSeparator: return separatorCell(view, path, std::string());
    case ColorLabelItem: return separatorCell(view, path, localized("Color"));
    case RotationOffsetItem: {
      tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kSliderCellIdentifier, path);
      auto cell = std::dynamic_pointer_cast<MacSliderCollectionViewCell>(reusable);
      if (!cell) return reusable;
      if (cell != m_signatureRotationCell) {
        m_signatureRotationCell = cell;
        cell->setSliderName(localized("Rotation Offset"));
        // The read-out follows the label closure, so it comes before the first value.
        cell->sliderView()->setValueLabelBlock([](double value) { return rotationOffsetLabel(value); });
        cell->setSliderDefaultValue(kRotationOffsetDefaultValue);
        cell->setSliderValue(kRotationOffsetDefaultValue);
        cell->setValueChanged([this](double value) { sliderMoved(value); });
      }
      signatureValueChanged();
      return m_signatureRotationCell;
    }
    case ResetItem: {
      tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kButtonCellIdentifier, path);
      auto cell = std::dynamic_pointer_cast<MacButtonCollectionViewCell>(reusable);
      if (!cell) return reusable;
      cell->setUseSmallButton(true);
      std::weak_ptr<MacButton> weakButton = cell->button();
      cell->setButtonText(localized("Reset"), [this, weakButton] {
        const MacButtonPtr pressed = weakButton.lock();
        resetTouched(pressed.get());
      });
      m_transformResetButton = cell->button();
      signatureValueChanged();
      return cell;
    }
    case ColorItem: return hostingCell(view, path, true);
    case ShowSignatureItem: {
      tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kCheckboxCellIdentifier, path);
      auto cell = std::dynamic_pointer_cast<MacCheckboxCollectionViewCell>(reusable);
      if (!cell) return reusable;
      cell->setCheckboxText(localized("Show Signature"), [this](bool checked) {
        if (!signatureEnabledBlock) return;
        const EnabledBlock run = signatureEnabledBlock;
        run(checked);
      });
      m_signatureEnabledCheckbox = cell->checkboxView();
      signatureValueChanged();
      return cell;
    }
    case SelectionItem: return hostingCell(view, path, false);
    default: return nullptr;
  }
}

void MacSignatureCollectionViewController::sliderMoved(double value) {
  CLog::Format("%f", value);
  if (rotationOffetValueChanged) {
    const ValueBlock run = rotationOffetValueChanged;
    run(value);
  }
  signatureValueChanged();
}

void MacSignatureCollectionViewController::resetTouched(MacButton* button) {
  if (resetTransformBlock) {
    const ButtonBlock run = resetTransformBlock;
    run(button);
  }
  if (m_transformResetButton) m_transformResetButton->setEnabled(false);
  signatureValueChanged();
}
