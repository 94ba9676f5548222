#include "app/editing/SignaturePanelController.h"

#include <QByteArrayList>

#include <array>
#include <string>

#include "app/editing/EditingShellScreens.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/editing/MacSignatureViewController.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/EditingNotifications.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/shell/SideBarValueMapping.h"
#include "app/signature/ColorViewController.h"
#include "app/signature/PlacementUnits.h"
#include "app/signature/PlacementViewController.h"
#include "app/signature/SignatureGraphicsView.h"
#include "app/signature/SignatureStrokes.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/SpotlightView.h"
#include "foundation/CLog.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

using QV::Foundation::CLog;
using Mode = PigmoraEditSignatureModeController;

PigmoraAppSettings& Settings() { return PigmoraAppSettings::sharedInstance(); }

// The stored placement in the new form: one still stored in the old form (not normalised) is read as the
// signature mode reads it, so that the old defaults count as the defaults.
SignaturePlacementValues StoredPlacement() {
  const PigmoraAppSettings& settings = Settings();
  SignaturePlacementValues values;
  values.rotation = settings.signatureRotation();
  values.scale = settings.signatureScale();
  values.offset = tk::Point(settings.signatureOffsetX(), settings.signatureOffsetY());
  values.origin = settings.signatureOrigin();
  if (!settings.signatureIsNormalized()) {
    values.scale = values.scale * PlacementUnits::K() * PlacementViewController::kStoredScaleFactor / PlacementUnits::P0();
    values.offset = tk::Point(values.offset.x / PlacementUnits::P0(), values.offset.y / PlacementUnits::P0());
  }
  return values;
}

// A picture for an entry that does not decode, so that rows and entries stay in step.
tk::ImagePtr EmptyPicture() {
  static const tk::ImagePtr empty = [] {
    QImage pixels(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    return tk::Image::make(pixels);
  }();
  return empty;
}

}  // namespace

SignaturePanelController::SignaturePanelController(std::weak_ptr<EditingScreenAdapter> screen)
    : m_screen(std::move(screen)) {}

SignaturePanelController::~SignaturePanelController() {
  *m_alive = false;
  tk::NotificationCenter::defaultCenter().removeObserver(m_editTypeObserver);
}

std::shared_ptr<SignaturePanelController> SignaturePanelController::make(std::weak_ptr<EditingScreenAdapter> screen) {
  auto controller = std::make_shared<SignaturePanelController>(std::move(screen));
  controller->m_panel = MacSignatureCollectionViewController::make();
  // The view loads here, before any callback is installed or a state notification can arrive.
  controller->m_panel->view()->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
  controller->installCallbacks();
  std::weak_ptr<SignaturePanelController> weak = controller;
  controller->m_editTypeObserver = tk::NotificationCenter::defaultCenter().addObserver(
      EditingNotifications::kEditTypeChanged, nullptr, [weak](const tk::Notification& note) {
        auto self = weak.lock();
        if (!self) return;
        const auto found = note.userInfo.find(EditingNotifications::kEditTypeKey);
        if (found == note.userInfo.end() || found->second.type() != typeid(unsigned)) return;
        const bool signing = editTypeFromNumber(std::any_cast<unsigned>(found->second)) == EditType::Signature;
        self->signatureViewWillShow(signing);
      });
  return controller;
}

PigmoraEditSignatureModeController* SignaturePanelController::signatureMode() const {
  std::shared_ptr<EditingScreenAdapter> screen = m_screen.lock();
  return screen ? &screen->signatureMode() : nullptr;
}

PigmoraSignatureView* SignaturePanelController::editor() const {
  PigmoraEditSignatureModeController* mode = signatureMode();
  return mode ? &mode->editor() : nullptr;
}

bool SignaturePanelController::signing() const {
  std::shared_ptr<EditingScreenAdapter> screen = m_screen.lock();
  return screen && screen->editType() == EditType::Signature;
}

void SignaturePanelController::installCallbacks() {
  MacSignatureCollectionViewController& panel = *m_panel;
  panel.rotationOffetValueChanged = [](double value) {
    if (PlacementViewController* placement = Mode::signaturePlacementViewController())
      placement->setPlacementViewRotation(SideBarValueMapping::rotationForSliderValue(value));
  };
  panel.signatureRotationOffsetBlock = [] {
    PlacementViewController* placement = Mode::signaturePlacementViewController();
    return placement ? placement->placementRotation() : Settings().signatureRotation();
  };
  panel.isTransformedBlock = [] {
    return SideBarValueMapping::isSignatureTransformed(StoredPlacement(), AppConstants::screenScale());
  };
  std::weak_ptr<bool> alive = m_alive;
  panel.resetTransformBlock = [this, alive](MacButton*) {
    if (alive.expired()) return;
    SideBarValueMapping::resetSignatureTransform(Settings(), AppConstants::screenScale());
    Settings().saveSettings();
    if (PigmoraEditSignatureModeController* mode = signatureMode()) mode->signatureViewDidSign();
  };
}

void SignaturePanelController::signatureViewWillShow(bool showing) {
  if (!showing) {
    DeskBridge::hideColorPanel();
    return;
  }
  PigmoraSignatureView* signatureEditor = editor();
  if (signatureEditor == nullptr) return;
  std::weak_ptr<bool> alive = m_alive;

  signatureEditor->createColorViewController();
  ColorViewController* chooser = signatureEditor->colorViewController();
  if (chooser != nullptr) {
    if (!m_panel->signatureColorView()) m_panel->setSignatureColorView(chooser->view());
    // The chooser shows the current colour: its swatch, else the custom swatch takes it.
    const tk::Color current = signatureEditor->signatureColor();
    const std::array<tk::Button*, 5> swatches{chooser->firstColorButton(), chooser->secondColorButton(),
                                              chooser->thirdColorButton(), chooser->fourthColorButton(),
                                              chooser->fifthColorButton()};
    tk::Button* match = nullptr;
    for (tk::Button* swatch : swatches) {
      if (swatch != nullptr && swatch->backgroundColor() == current) {
        match = swatch;
        break;
      }
    }
    if (match == nullptr && chooser->customColorButton() != nullptr) {
      match = chooser->customColorButton();
      match->setBackgroundColor(current);
    }
    if (match != nullptr) {
      // Only the look moves: the colour is the editor's already, and publishing it again would redraw
      // the signature.
      const ColorViewController::ColorBlock publish = chooser->colorBlock();
      chooser->setColorBlock({});
      chooser->setButtonSelected(match, false);
      chooser->setColorBlock(publish);
    }
    // The custom swatch opens the desktop colour panel; each colour picked there is the swatch's colour.
    chooser->setCustomColorBlock([](bool isCustom, tk::Button* button, const ColorViewController::ReselectBlock& reselect) {
      if (!isCustom || button == nullptr) {
        DeskBridge::hideColorPanel();
        return;
      }
      DeskBridge::setColorPanelColor(DeskBridge::colorArray(button->backgroundColor().value_or(tk::Color::whiteColor())));
      std::weak_ptr<tk::Button> weakButton = button->sharedAs<tk::Button>();
      DeskBridge::showColorPanel([weakButton, reselect](const DeskBridge::ColorArray& color) {
        const std::shared_ptr<tk::Button> swatch = weakButton.lock();
        if (!swatch) return;
        if (color.size() < 4) {
          CLog::Line("SignaturePanelController: a colour of fewer than four numbers was ignored");
          return;
        }
        // A picked colour is always opaque.
        swatch->setBackgroundColor(tk::Color::rgb(color[0], color[1], color[2], 1.0));
        if (reselect) reselect();
      });
    });
  }

  createSignatureSelectionViewController();
  m_panel->signatureEnabledBlock = [this, alive](bool enabled) {
    if (alive.expired()) return;
    Settings().setSignatureShouldShow(enabled);
    Settings().saveSettings();
    selectCurrentSignature();
  };
  m_panel->newSignatureBlock = [this, alive](MacButton*) {
    if (alive.expired()) return;
    newSignature();
  };
  m_panel->signatureValueChanged();
}

// --- The saved signatures ---

bool SignaturePanelController::signaturePointsEmpty(const QByteArray& points) {
  if (points.isEmpty()) return true;
  const std::optional<StoredSignature> signature = SignatureStrokeCoder::Decode(points);
  if (!signature) return true;
  if (const auto* segments = std::get_if<SegmentList>(&*signature)) return segments->empty();
  return !std::holds_alternative<QV::Foundation::CImage>(*signature);
}

void SignaturePanelController::preserveSignaturePlacement(const std::function<void()>& step) {
  PigmoraAppSettings& settings = Settings();
  const PigmoraAppSettings::SignaturePlacement placement = settings.signaturePlacement();
  if (step) step();
  settings.setSignaturePlacement(placement);
}

void SignaturePanelController::clearSignature(bool withoutPlacement) {
  PigmoraSignatureView* signatureEditor = editor();
  if (signatureEditor == nullptr) return;
  if (withoutPlacement) {
    signatureEditor->clearSignature();
  } else {
    preserveSignaturePlacement([signatureEditor] { signatureEditor->clearSignature(); });
  }
}

void SignaturePanelController::selectOrCreateCurrentSignature() {
  PigmoraAppSettings& settings = Settings();
  const QByteArray current = settings.signaturePoints();
  QByteArrayList collection = settings.signaturePointsCollection();
  for (int index = 0; index < collection.size(); ++index) {
    if (SignatureStrokeCoder::StoredSignaturesEqual(current, collection[index])) {
      settings.setSignaturePointsCollectionSelectionIndex(std::uint64_t(index));
      selectCurrentSignature();
      return;
    }
  }
  if (signaturePointsEmpty(current)) return;
  collection.append(current);
  settings.setSignaturePointsCollection(collection);
  settings.setSignaturePointsCollectionSelectionIndex(std::uint64_t(collection.size() - 1));
  selectCurrentSignature();
}

void SignaturePanelController::selectCurrentSignature() {
  PigmoraAppSettings& settings = Settings();
  const std::uint64_t index = settings.signaturePointsCollectionSelectionIndex();
  const tk::View* tableView = m_table ? m_table->viewIfLoaded() : nullptr;
  if (tableView != nullptr && tableView->window() != nullptr && signing()) {
    if (index >= m_table->signatureImages().size()) {
      clearSignature();
      return;
    }
    const tk::IndexPath path(0, static_cast<int>(index));
    tk::TableView& table = m_table->tableView();
    table.selectRow(path, false, tk::TableViewScrollPosition::Top);
    m_selectingCurrentSignature = true;
    m_table->didSelectRow(table, path);
    m_selectingCurrentSignature = false;
    if (!settings.signatureShouldShow()) clearSignature();
    return;
  }
  // With nothing saved (or the index past the list) there is nothing to show, as with the list on screen.
  if (settings.signatureShouldShow() && index < std::uint64_t(settings.signaturePointsCollection().size())) {
    selectSignatureAtIndex(std::size_t(index));
  } else {
    clearSignature();
  }
}

void SignaturePanelController::selectSignatureAtIndex(std::size_t index) {
  PigmoraAppSettings& settings = Settings();
  const QByteArrayList collection = settings.signaturePointsCollection();
  if (index >= std::size_t(collection.size())) {
    CLog::Format("SignaturePanelController: there is no saved signature %zu", index);
    return;
  }
  clearSignature();
  settings.setSignaturePointsCollectionSelectionIndex(index);
  if (settings.signatureShouldShow()) {
    std::string error;
    const std::optional<StoredSignature> signature = SignatureStrokeCoder::Decode(collection[int(index)], &error);
    PigmoraEditSignatureModeController* mode = signatureMode();
    if (!signature) {
      CLog::Format("SignaturePanelController: saved signature %zu does not decode: %s", index, error.c_str());
    } else if (mode != nullptr) {
      mode->editor().createSignatureGraphicsView();
      mode->editor().setSignaturePoints(*signature);
      mode->signatureViewDidSign();
    }
  }
  settings.saveSettings();
}

std::vector<tk::ImagePtr> SignaturePanelController::renderSavedSignatures() {
  std::vector<tk::ImagePtr> images;
  PigmoraSignatureView* signatureEditor = editor();
  const QByteArrayList collection = Settings().signaturePointsCollection();
  if (signatureEditor == nullptr || collection.isEmpty()) return images;
  signatureEditor->createSignatureGraphicsView();
  SignatureGraphicsView* pad = signatureEditor->graphicsView();
  if (pad == nullptr) return images;
  const tk::Color padColor = pad->signatureColor();
  pad->setSignatureColor(tk::Color::whiteColor());
  for (const QByteArray& entry : collection) {
    tk::ImagePtr image;
    if (const std::optional<StoredSignature> signature = SignatureStrokeCoder::Decode(entry)) {
      signatureEditor->setSignaturePoints(*signature);
      image = signatureEditor->drawToImage();
    }
    images.push_back(image ? image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate) : EmptyPicture());
  }
  pad->setSignatureColor(padColor);
  const std::uint64_t index = Settings().signaturePointsCollectionSelectionIndex();
  if (index < std::uint64_t(collection.size())) {
    if (const std::optional<StoredSignature> current = SignatureStrokeCoder::Decode(collection[int(index)])) {
      signatureEditor->setSignaturePoints(*current);
    }
  }
  pad->drawView();
  return images;
}

void SignaturePanelController::createSignatureSelectionViewController() {
  std::weak_ptr<bool> alive = m_alive;
  if (!m_table) {
    m_table = SignatureSelectionTableViewController::make(tk::TableViewStyle::Plain);
    m_table->view()->setBackgroundColor(AppAppearance::defaultDarkBackgroundColor());
    m_table->deleteBlock = [this, alive](int row) {
      if (!alive.expired()) signatureDeleted(row);
    };
    m_table->selectBlock = [this, alive](int row) {
      if (alive.expired() || row < 0) return;
      if (m_selectingCurrentSignature) {
        selectSignatureAtIndex(std::size_t(row));
        return;
      }
      SpotlightView::setThrottledAnimationsEnabled(false);
      selectSignatureAtIndex(std::size_t(row));
      SpotlightView::setThrottledAnimationsEnabled(true);
    };
  }
  selectOrCreateCurrentSignature();
  m_table->setSignatureImages(renderSavedSignatures());
  const std::uint64_t index = Settings().signaturePointsCollectionSelectionIndex();
  m_table->setSelectedIndexPathRow(index < m_table->signatureImages().size() ? int(index) : -1);
  tk::MainQueue::async([this, alive] {
    if (!alive.expired()) selectCurrentSignature();
  });
  if (!m_panel->signatureSelectionView()) m_panel->setSignatureSelectionView(m_table->view());
}

void SignaturePanelController::signatureDeleted(int row) {
  PigmoraAppSettings& settings = Settings();
  QByteArrayList collection = settings.signaturePointsCollection();
  if (row < 0 || row >= collection.size()) {
    CLog::Format("SignaturePanelController: there is no saved signature %d to delete", row);
    return;
  }
  const std::uint64_t current = settings.signaturePointsCollectionSelectionIndex();
  const int after = SignatureSelectionTableViewController::selectedRowAfterDeleting(
      current > std::uint64_t(collection.size()) ? collection.size() : int(current), row);
  settings.setSignaturePointsCollectionSelectionIndex(std::uint64_t(after));
  collection.removeAt(row);
  settings.setSignaturePointsCollection(collection);
  if (collection.isEmpty()) clearSignature(true);
  settings.saveSettings();
  selectCurrentSignature();
}

// --- The capture window ---

void SignaturePanelController::newSignature() {
  if (m_captureDismissing || m_capture) return;
  PigmoraEditSignatureModeController* mode = signatureMode();
  if (mode == nullptr) return;
  std::weak_ptr<bool> alive = m_alive;
  m_capture = MacSignatureViewController::make(mode->editorPointer());
  if (PlacementViewController* placement = Mode::signaturePlacementViewController())
    placement->setShowInteractionView(false);
  clearSignature();
  m_capture->cancelBlock = [this, alive] {
    if (!alive.expired()) dismissCaptureWindow();
  };
  m_capture->saveBlock = [this, alive] {
    if (alive.expired()) return;
    storeNewSignature();
    dismissCaptureWindow();
  };
  m_capture->undoBlock = [this, alive] {
    if (alive.expired()) return;
    if (PigmoraSignatureView* signatureEditor = editor())
      preserveSignaturePlacement([signatureEditor] { signatureEditor->undoTouched(); });
  };
  m_capture->clearBlock = [this, alive] {
    if (!alive.expired()) clearSignature();
  };
  // The sheet shows over the painting, the window's widest part; the side bar presents it when the
  // editing screen is not in a window.
  std::shared_ptr<EditingScreenAdapter> screen = m_screen.lock();
  tk::ViewController* presenter = m_panel.get();
  if (screen && screen->screen().viewIfLoaded() != nullptr && screen->screen().viewIfLoaded()->window() != nullptr)
    presenter = &screen->screen();
  presenter->present(m_capture, true);
}

void SignaturePanelController::storeNewSignature() {
  PigmoraSignatureView* signatureEditor = editor();
  if (signatureEditor == nullptr || signatureEditor->graphicsView() == nullptr) return;
  SignatureGraphicsView* pad = signatureEditor->graphicsView();
  const tk::Color padColor = pad->signatureColor();
  pad->setSignatureColor(tk::Color::whiteColor());
  tk::ImagePtr image = signatureEditor->drawToImage();
  pad->setSignatureColor(padColor);
  pad->drawView();
  if (!image || !pad->hasSignature()) {
    CLog::Line("SignaturePanelController: nothing was drawn, so nothing was saved");
    return;
  }
  PigmoraAppSettings& settings = Settings();
  QByteArrayList collection = settings.signaturePointsCollection();
  collection.append(SignatureStrokeCoder::Encode(signatureEditor->signaturePoints()));
  settings.setSignaturePointsCollection(collection);
  settings.setSignaturePointsCollectionSelectionIndex(std::uint64_t(collection.size() - 1));
  settings.saveSettings();
  if (m_table) {
    std::vector<tk::ImagePtr> images = m_table->signatureImages();
    images.push_back(image->withRenderingMode(tk::Image::RenderingMode::AlwaysTemplate));
    m_table->setSignatureImages(std::move(images));
    m_table->setSelectedIndexPathRow(int(collection.size() - 1));
  }
  settings.setSignatureShouldShow(true);
  settings.saveSettings();
  tk::NotificationCenter::defaultCenter().post(MacSignatureCollectionViewController::kStateNotification, this);
  selectCurrentSignature();
}

void SignaturePanelController::dismissCaptureWindow() {
  if (!m_capture || m_captureDismissing) return;
  selectCurrentSignature();
  if (PlacementViewController* placement = Mode::signaturePlacementViewController())
    placement->setShowInteractionView(true);
  m_captureDismissing = true;
  std::weak_ptr<bool> alive = m_alive;
  std::shared_ptr<MacSignatureViewController> capture = m_capture;
  capture->dismiss(true, [this, alive, capture] {
    capture->returnEditor();
    if (alive.expired()) return;
    m_capture.reset();
    m_captureDismissing = false;
  });
}
