#include "app/editing/MacCropCollectionViewController.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "app/controls/MacCollectionViewCellReusableView.h"
#include "app/controls/MacSectionCollectionViewCell.h"
#include "app/editing/CropScreenControls.h"
#include "app/editing/PigmoraViewController.h"
#include "app/shell/MacAppAppearance.h"
#include "app/shell/SideBarValueMapping.h"
#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/DesktopFacts.h"

namespace {

using QV::Foundation::CLog;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kSectionSideInset = 8.0;
constexpr double kContentSideInset = 10.0;
constexpr double kHeaderSpacing = 4.0;
// The separators before Reset and before Cancel are a little taller.
constexpr double kWideSeparatorExtra = 6.0;

std::string localized(const char* english) { return QCoreApplication::translate("Crop", english).toStdString(); }

const char* buttonTitle(MacCropCollectionViewController::Item item) {
  switch (item) {
    case MacCropCollectionViewController::AspectItem: return "Aspect";
    case MacCropCollectionViewController::RotateItem: return "Rotate 90\u00B0";
    case MacCropCollectionViewController::ResetItem: return "Reset";
    case MacCropCollectionViewController::CancelItem: return "Cancel";
    case MacCropCollectionViewController::ApplyItem: return "Apply";
    default: return "";
  }
}

void setEnabledIfDifferent(const MacButtonPtr& button, bool enabled) {
  if (button && button->isEnabled() != enabled) button->setEnabled(enabled);
}

}  // namespace

MacCropCollectionViewController::MacCropCollectionViewController()
    : m_usesAspectMenu(tk::DesktopFacts::isToolkitVersionAtLeast(17)) {}

MacCropCollectionViewController::~MacCropCollectionViewController() {
  tk::NotificationCenter::defaultCenter().removeObserver(m_stateObserver);
}

std::shared_ptr<MacCropCollectionViewController> MacCropCollectionViewController::make() {
  return std::make_shared<MacCropCollectionViewController>();
}

std::string MacCropCollectionViewController::rotationOffsetLabel(double sliderValue) {
  const double angle = SideBarValueMapping::rotationForSliderValue(sliderValue);
  const double degrees = std::trunc(angle * kDegreesPerRadian);
  if (!std::isfinite(degrees) || degrees == 0.0) return std::string();
  return std::to_string(static_cast<int>(degrees));
}

double MacCropCollectionViewController::zoomSliderValue(double relativeZoom) {
  if (!(relativeZoom > 0.0)) return 0.0;
  return SideBarValueMapping::sliderValueForZoom(relativeZoom);
}

double MacCropCollectionViewController::rotationOffsetSliderValue(double angle) {
  return SideBarValueMapping::sliderValueForRotation(angle);
}

std::optional<double> MacCropCollectionViewController::itemHeight(int item) {
  switch (item) {
    case AspectItem:
    case RotateItem: return MacAppAppearance::sideBarButtonCellHeight();
    case ZoomItem:
    case RotationOffsetItem: return MacAppAppearance::sideBarSliderCellHeight();
    case FirstSeparator:
    case LastSeparator: return MacAppAppearance::sideBarSeperatorCellHeight();
    case SecondSeparator:
    case ThirdSeparator: return MacAppAppearance::sideBarSeperatorCellHeight() + kWideSeparatorExtra;
    case ResetItem:
    case CancelItem:
    case ApplyItem: return MacAppAppearance::sideBarSmallButtonCellHeight();
    default: return std::nullopt;
  }
}

void MacCropCollectionViewController::cropValueChanged() {
  if (!isCroppedBlock || !wasCroppedBlock) CLog::Line("MacCropCollectionViewController: no crop state to show");
  m_cropIsCropped = isCroppedBlock && isCroppedBlock();
  m_cropWasCropped = wasCroppedBlock && wasCroppedBlock();
  setEnabledIfDifferent(m_cropResetButton, m_cropIsCropped);
  setEnabledIfDifferent(m_cropApplyButton, m_cropIsCropped || m_cropWasCropped);
  if (cropRotationOffsetBlock && m_cropRotationCell) {
    m_cropRotationCell->setSliderValue(rotationOffsetSliderValue(cropRotationOffsetBlock()));
  }
  if (cropZoomBlock && m_cropZoomCell) m_cropZoomCell->setSliderValue(zoomSliderValue(cropZoomBlock()));
}

void MacCropCollectionViewController::viewDidLoad() {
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
  m_collectionView->registerSupplementaryViewClass<MacCollectionViewCellReusableView>(
      tk::CollectionElementKind::SectionHeader, kHeaderIdentifier);
  m_collectionView->setDataSource(this);
  m_collectionView->setDelegate(this);
  root.addSubview(m_collectionView);

  m_stateObserver = tk::NotificationCenter::defaultCenter().addObserver(
      CropScreenControls::kStateNotification, nullptr, [this](const tk::Notification&) { cropValueChanged(); });
}

void MacCropCollectionViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  cropValueChanged();
}

void MacCropCollectionViewController::viewDidLayoutSubviews() {
  if (m_collectionView) m_collectionView->setFrame(view()->bounds());
}

int MacCropCollectionViewController::numberOfItemsInSection(tk::CollectionView&, int section) {
  return section == 0 ? kItemCount : 0;
}

std::optional<tk::Size> MacCropCollectionViewController::sizeForItem(tk::CollectionView&, tk::CollectionViewLayout&,
                                                                     const tk::IndexPath& path) {
  const std::optional<double> height = itemHeight(path.item);
  if (!height) return std::nullopt;
  return tk::Size(MacAppAppearance::sideBarViewWidth(), *height);
}

std::optional<tk::Size> MacCropCollectionViewController::referenceSizeForHeaderInSection(tk::CollectionView&,
                                                                                         tk::CollectionViewLayout&,
                                                                                         int section) {
  if (section != 0) return tk::Size();
  return tk::Size(MacAppAppearance::sideBarViewWidth(), MacAppAppearance::sideBarSectionCellHeight());
}

tk::CollectionReusableViewPtr MacCropCollectionViewController::viewForSupplementaryElement(tk::CollectionView& view,
                                                                                          const std::string& kind,
                                                                                          const tk::IndexPath& path) {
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

tk::CollectionViewCellPtr MacCropCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                      const tk::IndexPath& path) {
  switch (path.item) {
    case ZoomItem: return sliderCell(view, path, true);
    case RotationOffsetItem: return sliderCell(view, path, false);
    case FirstSeparator:
    case SecondSeparator:
    case ThirdSeparator:
    case LastSeparator: {
      tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kSectionCellIdentifier, path);
      if (auto cell = std::dynamic_pointer_cast<MacSectionCollectionViewCell>(reusable)) {
        cell->setText(std::string());
        cell->setShowLine(true);
      }
      return reusable;
    }
    case AspectItem:
    case RotateItem:
    case ResetItem:
    case CancelItem:
    case ApplyItem: return buttonCell(view, path, static_cast<Item>(path.item));
    default: return nullptr;
  }
}

tk::CollectionViewCellPtr MacCropCollectionViewController::sliderCell(tk::CollectionView& view,
                                                                     const tk::IndexPath& path, bool zoom) {
  tk::CollectionViewCellPtr reusable = view.dequeueReusableCell(kSliderCellIdentifier, path);
  auto cell = std::dynamic_pointer_cast<MacSliderCollectionViewCell>(reusable);
  if (!cell) return reusable;
  std::shared_ptr<MacSliderCollectionViewCell>& remembered = zoom ? m_cropZoomCell : m_cropRotationCell;
  if (cell != remembered) {
    const double defaultValue = zoom ? kZoomDefaultValue : kRotationOffsetDefaultValue;
    cell->setSliderName(localized(zoom ? "Zoom" : "Rotation Offset"));
    // The read-out follows the label closure, so it comes before the first value.
    if (zoom) {
      cell->sliderView()->setValueLabelBlock([](double) { return std::string(); });
    } else {
      cell->sliderView()->setValueLabelBlock([](double value) { return rotationOffsetLabel(value); });
    }
    cell->setSliderDefaultValue(defaultValue);
    cell->setSliderValue(defaultValue);
    cell->setValueChanged([this, zoom](double value) { sliderMoved(zoom, value); });
    remembered = cell;
  }
  cropValueChanged();
  return remembered;
}

tk::CollectionViewCellPtr MacCropCollectionViewController::buttonCell(tk::CollectionView& view,
                                                                     const tk::IndexPath& path, Item item) {
  const bool aspect = item == AspectItem;
  tk::CollectionViewCellPtr reusable =
      view.dequeueReusableCell(aspect ? kDropDownButtonCellIdentifier : kButtonCellIdentifier, path);
  auto cell = std::dynamic_pointer_cast<MacButtonCollectionViewCell>(reusable);
  if (!cell) return reusable;
  const std::string title = localized(buttonTitle(item));
  const MacButtonPtr& button = cell->button();
  std::weak_ptr<MacButton> weakButton = button;
  // Runs the callback, when set, with the cell's button.
  const auto runs = [weakButton](const ButtonBlock& block) {
    if (!block) return;
    const MacButtonPtr pressed = weakButton.lock();
    // A copy: the callback may replace itself.
    const ButtonBlock run = block;
    run(pressed.get());
  };

  switch (item) {
    case AspectItem: {
      auto dropDown = std::dynamic_pointer_cast<MacDropDownButtonCollectionViewCell>(cell);
      if (m_usesAspectMenu && dropDown) {
        dropDown->setButtonText(title, [this](tk::Action*) {
          return aspectMenuCropBlock ? aspectMenuCropBlock() : tk::MenuPtr();
        });
      } else {
        cell->setButtonText(title, [this, runs] { runs(aspectCropBlock); });
      }
      if (button != m_cropAspectButton) {
        m_cropAspectButton = button;
        button->setTransform(tk::AffineTransform::makeTranslation(0.0, -kAspectButtonLift));
      }
      break;
    }
    case RotateItem:
      cell->setButtonText(title, [this, runs] { runs(rotateCropBlock); });
      m_cropRotateButton = button;
      break;
    case ResetItem:
      cell->setUseSmallButton(true);
      cell->setButtonText(title, [this, weakButton] {
        const MacButtonPtr pressed = weakButton.lock();
        resetTouched(pressed.get());
      });
      m_cropResetButton = button;
      cropValueChanged();
      break;
    case CancelItem:
      cell->setUseSmallButton(true);
      cell->setButtonText(title, [this, runs] { runs(cancelCropBlock); });
      m_cropCancelButton = button;
      break;
    case ApplyItem:
      cell->setUseSmallButton(true);
      cell->setButtonText(title, [this, runs] { runs(applyCropBlock); });
      m_cropApplyButton = button;
      cropValueChanged();
      break;
    default: break;
  }
  return cell;
}

void MacCropCollectionViewController::sliderMoved(bool zoom, double value) {
  CLog::Format("%f", value);
  const ValueBlock& block = zoom ? zoomValueChanged : rotationOffetValueChanged;
  if (block) {
    const ValueBlock run = block;
    run(value);
  }
  cropValueChanged();
}

void MacCropCollectionViewController::resetTouched(MacButton* button) {
  if (resetCropBlock) {
    const ButtonBlock run = resetCropBlock;
    run(button);
  }
  if (m_cropResetButton) m_cropResetButton->setEnabled(false);
  if (m_cropApplyButton) m_cropApplyButton->setEnabled(wasCroppedBlock && wasCroppedBlock());
}

void connectCropSideBar(MacCropCollectionViewController& panel, std::weak_ptr<CropScreenControls> screen,
                        std::function<void()> finished) {
  panel.aspectCropBlock = [screen](MacButton* button) {
    if (auto crop = screen.lock()) crop->aspect(button);
  };
  panel.aspectMenuCropBlock = [screen]() -> tk::MenuPtr {
    auto crop = screen.lock();
    return crop ? crop->aspectMenu() : tk::MenuPtr();
  };
  panel.rotateCropBlock = [screen](MacButton*) {
    if (auto crop = screen.lock()) crop->rotate();
  };
  panel.resetCropBlock = [screen](MacButton*) {
    if (auto crop = screen.lock()) crop->reset();
  };
  panel.cancelCropBlock = [screen, finished](MacButton*) {
    auto crop = screen.lock();
    if (!crop || crop->isAnimatingPresentation()) return;
    crop->cancel();
    if (finished) finished();
  };
  panel.applyCropBlock = [screen, finished](MacButton*) {
    auto crop = screen.lock();
    if (!crop || crop->isAnimatingPresentation()) return;
    PigmoraViewController::beginEditViewControllerTransition([screen, finished] {
      if (auto accepting = screen.lock()) accepting->done();
      if (finished) finished();
      PigmoraViewController::finishEditViewControllerTransition();
    });
  };
  panel.isCroppedBlock = [screen] {
    auto crop = screen.lock();
    return crop && crop->isCropped();
  };
  panel.wasCroppedBlock = [screen] {
    auto crop = screen.lock();
    return crop && crop->wasCropped();
  };
  panel.zoomValueChanged = [screen](double value) {
    if (auto crop = screen.lock()) crop->setRelativeZoomScale(SideBarValueMapping::zoomForSliderValue(value));
  };
  panel.cropZoomBlock = [screen] {
    auto crop = screen.lock();
    return crop ? crop->relativeZoomScale() : 0.0;
  };
  panel.rotationOffetValueChanged = [screen](double value) {
    if (auto crop = screen.lock()) crop->setRotationOffsetAngle(SideBarValueMapping::rotationForSliderValue(value));
  };
  panel.cropRotationOffsetBlock = [screen] {
    auto crop = screen.lock();
    return crop ? crop->rotationOffsetAngle() : 0.0;
  };
}

std::shared_ptr<MacCropCollectionViewController> makeWindowCropSideBar(std::weak_ptr<CropScreenControls> screen,
                                                                       std::function<void()> finished) {
  auto panel = MacCropCollectionViewController::make();
  // The view loads here, before any callback is installed or a state notification can arrive.
  panel->view()->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  connectCropSideBar(*panel, std::move(screen), std::move(finished));
  return panel;
}
