#include "app/editing/MacSignatureCollectionViewController.h"

#include <QCoreApplication>

#include <algorithm>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacSideBarMetrics.h"
#include "app/editing/SignatureTexts.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/SideBarValueMapping.h"
#include "app/utilities/BlockUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/DesktopFacts.h"

namespace {

using QV::Foundation::CLog;

// The separator under the colour chooser: a tenth of a section row, as a single-precision tenth.
constexpr double kThinSeparatorFactor = static_cast<double>(0.1f);

}  // namespace

MacSignatureCollectionViewController::MacSignatureCollectionViewController() = default;

MacSignatureCollectionViewController::~MacSignatureCollectionViewController() = default;

std::shared_ptr<MacSignatureCollectionViewController> MacSignatureCollectionViewController::make() {
  return std::make_shared<MacSignatureCollectionViewController>();
}

std::string MacSignatureCollectionViewController::headingText() const { return localized(kHeadingText); }

std::optional<double> MacSignatureCollectionViewController::itemHeight(int item, double panelHeight) {
  switch (item) {
    case NewSignatureItem: return MacAppAppearance::sideBarButtonCellHeight();
    case FirstSeparator: return MacAppAppearance::sideBarSeperatorCellHeight() * 0.5;
    case RotationOffsetItem: return MacAppAppearance::sideBarSliderCellHeight();
    case SecondSeparator: return MacAppAppearance::sideBarSectionCellHeight() * 0.5;
    case ResetItem: return MacAppAppearance::sideBarSmallButtonCellHeight();
    // The separator before the colour label is a little taller.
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
  MacSideBarCollectionViewController::viewDidLoad();
  observeState(kStateNotification, [this] { signatureValueChanged(); });
}

void MacSignatureCollectionViewController::registerCells(tk::CollectionView& view) {
  MacSideBarCollectionViewController::registerCells(view);
  view.registerCellClass<MacCheckboxCollectionViewCell>(kCheckboxCellIdentifier);
  view.registerCellClass<MacCollectionViewCell>(kCellIdentifier);
}

void MacSignatureCollectionViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  signatureValueChanged();
}

void MacSignatureCollectionViewController::viewDidLayoutSubviews() {
  tk::CollectionView* collection = collectionView();
  if (!collection) return;
  const double before = collection->bounds().size.height;
  MacSideBarCollectionViewController::viewDidLayoutSubviews();
  // The list's row follows the panel's height.
  if (before != view()->bounds().size.height) collection->collectionViewLayout()->invalidateLayout();
}

std::optional<double> MacSignatureCollectionViewController::itemHeightForRow(int item) const {
  const tk::View* loaded = viewIfLoaded();
  return itemHeight(item, loaded ? loaded->bounds().size.height : 0.0);
}

tk::CollectionViewCellPtr MacSignatureCollectionViewController::hostingCell(tk::CollectionView& view,
                                                                           const tk::IndexPath& path, bool color) {
  std::shared_ptr<MacCollectionViewCell>& remembered = color ? m_signatureColorCell : m_signatureSelectionCell;
  return rememberedCell(view, path, kCellIdentifier, remembered,
                        [this, color](const std::shared_ptr<MacCollectionViewCell>& cell) {
                          cell->setCellView(color ? m_signatureColorView : m_signatureSelectionView);
                        });
}

tk::CollectionViewCellPtr MacSignatureCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                           const tk::IndexPath& path) {
  switch (path.item) {
    case NewSignatureItem:
      return rememberedCell(
          view, path, kDropDownButtonCellIdentifier, m_signatureNewCell,
          [this](const std::shared_ptr<MacDropDownButtonCollectionViewCell>& cell) {
            std::weak_ptr<MacButton> weakButton = cell->button();
            cell->MacButtonCollectionViewCell::setButtonText(localized("New Signature"), [this, weakButton] {
              if (!newSignatureBlock) return;
              const MacButtonPtr pressed = weakButton.lock();
              CallBlock(newSignatureBlock, pressed.get());
            });
            cell->button()->setTransform(tk::AffineTransform::makeTranslation(0.0, -kNewSignatureButtonLift));
            m_newSignatureButton = cell->button();
          });
    case FirstSeparator:
    case SecondSeparator:
    case ThirdSeparator:
    case FourthSeparator: return separatorCell(view, path, std::string());
    case ColorLabelItem: return separatorCell(view, path, localized("Color"));
    case RotationOffsetItem: {
      tk::CollectionViewCellPtr cell = rememberedCell(
          view, path, kSliderCellIdentifier, m_signatureRotationCell,
          [this](const std::shared_ptr<MacSliderCollectionViewCell>& slider) {
            slider->setSliderName(localized("Rotation Offset"));
            // The read-out follows the label closure, so it comes before the first value.
            slider->sliderView()->setValueLabelBlock([](double value) { return rotationOffsetLabel(value); });
            slider->setSliderDefaultValue(kRotationOffsetDefaultValue);
            slider->setSliderValue(kRotationOffsetDefaultValue);
            slider->setValueChanged([this](double value) { sliderMoved(value); });
          });
      if (cell && cell == m_signatureRotationCell) signatureValueChanged();
      return cell;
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
      cell->setCheckboxText(localized("Show Signature"),
                            [this](bool checked) { CallBlock(signatureEnabledBlock, checked); });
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
  CallBlock(rotationOffetValueChanged, value);
  signatureValueChanged();
}

void MacSignatureCollectionViewController::resetTouched(MacButton* button) {
  CallBlock(resetTransformBlock, button);
  if (m_transformResetButton) m_transformResetButton->setEnabled(false);
  signatureValueChanged();
}
