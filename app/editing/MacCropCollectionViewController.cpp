#include "app/editing/MacCropCollectionViewController.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/controls/MacSideBarMetrics.h"
#include "app/editing/CropScreenControls.h"
#include "app/editing/PigmoraViewController.h"
#include "app/shell/SideBarValueMapping.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/BlockUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/DesktopFacts.h"

namespace {

using QV::Foundation::CLog;

std::string cropText(const char* english) { return QCoreApplication::translate("Crop", english).toStdString(); }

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

MacCropCollectionViewController::~MacCropCollectionViewController() = default;

std::shared_ptr<MacCropCollectionViewController> MacCropCollectionViewController::make() {
  return std::make_shared<MacCropCollectionViewController>();
}

double MacCropCollectionViewController::zoomSliderValue(double relativeZoom) {
  if (!(relativeZoom > 0.0)) return 0.0;
  return SideBarValueMapping::sliderValueForZoom(relativeZoom);
}

std::string MacCropCollectionViewController::headingText() const { return cropText(kHeadingText); }

std::optional<double> MacCropCollectionViewController::itemHeight(int item) {
  switch (item) {
    case AspectItem:
    case RotateItem: return MacAppAppearance::sideBarButtonCellHeight();
    case ZoomItem:
    case RotationOffsetItem: return MacAppAppearance::sideBarSliderCellHeight();
    case FirstSeparator:
    case LastSeparator: return MacAppAppearance::sideBarSeperatorCellHeight();
    // The separators before Reset and before Cancel are a little taller.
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
  MacSideBarCollectionViewController::viewDidLoad();
  observeState(CropScreenControls::kStateNotification, [this] { cropValueChanged(); });
}

void MacCropCollectionViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  cropValueChanged();
}

tk::CollectionViewCellPtr MacCropCollectionViewController::cellForItem(tk::CollectionView& view,
                                                                      const tk::IndexPath& path) {
  switch (path.item) {
    case ZoomItem: return sliderCell(view, path, true);
    case RotationOffsetItem: return sliderCell(view, path, false);
    case FirstSeparator:
    case SecondSeparator:
    case ThirdSeparator:
    case LastSeparator: return separatorCell(view, path, std::string());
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
  std::shared_ptr<MacSliderCollectionViewCell>& remembered = zoom ? m_cropZoomCell : m_cropRotationCell;
  tk::CollectionViewCellPtr cell = rememberedCell(
      view, path, kSliderCellIdentifier, remembered,
      [this, zoom](const std::shared_ptr<MacSliderCollectionViewCell>& slider) {
        const double defaultValue = zoom ? kZoomDefaultValue : kRotationOffsetDefaultValue;
        slider->setSliderName(cropText(zoom ? "Zoom" : "Rotation Offset"));
        // The read-out follows the label closure, so it comes before the first value.
        if (zoom) {
          slider->sliderView()->setValueLabelBlock([](double) { return std::string(); });
        } else {
          slider->sliderView()->setValueLabelBlock([](double value) { return rotationOffsetLabel(value); });
        }
        slider->setSliderDefaultValue(defaultValue);
        slider->setSliderValue(defaultValue);
        slider->setValueChanged([this, zoom](double value) { sliderMoved(zoom, value); });
      });
  if (cell && cell == remembered) cropValueChanged();
  return cell;
}

tk::CollectionViewCellPtr MacCropCollectionViewController::buttonCell(tk::CollectionView& view,
                                                                     const tk::IndexPath& path, Item item) {
  const bool aspect = item == AspectItem;
  tk::CollectionViewCellPtr reusable =
      view.dequeueReusableCell(aspect ? kDropDownButtonCellIdentifier : kButtonCellIdentifier, path);
  auto cell = std::dynamic_pointer_cast<MacButtonCollectionViewCell>(reusable);
  if (!cell) return reusable;
  const std::string title = cropText(buttonTitle(item));
  const MacButtonPtr& button = cell->button();
  std::weak_ptr<MacButton> weakButton = button;
  // Runs the callback, when set, with the cell's button.
  const auto runs = [weakButton](const ButtonBlock& block) {
    if (!block) return;
    const MacButtonPtr pressed = weakButton.lock();
    CallBlock(block, pressed.get());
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
  CallBlock(zoom ? zoomValueChanged : rotationOffetValueChanged, value);
  cropValueChanged();
}

void MacCropCollectionViewController::resetTouched(MacButton* button) {
  CallBlock(resetCropBlock, button);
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
