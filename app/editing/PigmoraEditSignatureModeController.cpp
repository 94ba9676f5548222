#include "app/editing/PigmoraEditSignatureModeController.h"

#include <QImage>

#include <algorithm>

#include "app/editing/GraphicsContentViewController.h"
#include "app/editing/PigmoraEditViewController.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/PigmoraAppSettings.h"
#include "app/signature/PlacementUnits.h"
#include "app/signature/SignatureStrokes.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/DebounceUtility.h"
#include "app/utilities/SpotlightView.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/ScrollView.h"

namespace {

// The placement controller of the process and the mode that made it (it goes with that mode).
std::shared_ptr<PlacementViewController> g_placement;
const PigmoraEditSignatureModeController* g_placementOwner = nullptr;

using PlacementUnits::K;
using PlacementUnits::P0;

// A painting lighter than this (mean luminance, 0...255) under the signature takes it in black.
constexpr double kLightPaintingLuminance = 150.0;

}  // namespace

double PigmoraEditSignatureModeController::defaultNormalizedScale() {
  return K() * PlacementViewController::kStoredScaleFactor * PlacementViewController::kDefaultStoredScale / P0();
}

double PigmoraEditSignatureModeController::defaultNormalizedOffset() { return kDefaultOffset / P0(); }

PigmoraEditSignatureModeController::PigmoraEditSignatureModeController(PigmoraEditViewController& screen)
    : m_screen(screen), m_editor(PigmoraSignatureView::make()) {
  m_editor->setDelegate(this);
}

PigmoraEditSignatureModeController::~PigmoraEditSignatureModeController() {
  m_editor->setDelegate(nullptr);
  // A save still waiting is made now, so nothing is lost and no block outlives the mode.
  DebounceUtility::raiseDebounceBlock(kSaveIdentifier);
  if (g_placementOwner == this) {
    g_placement->setDelegate(nullptr);
    g_placement->enableGestures(false);
    if (tk::View* root = g_placement->viewIfLoaded()) root->removeFromSuperview();
    g_placement.reset();
    g_placementOwner = nullptr;
  }
}

PlacementViewController* PigmoraEditSignatureModeController::signaturePlacementViewController() { return g_placement.get(); }

bool PigmoraEditSignatureModeController::isSigning() const {
  return m_screen.editType() == EditType::Signature;
}

CameraGraphicsView* PigmoraEditSignatureModeController::painting() const { return m_screen.graphicsView(); }

void PigmoraEditSignatureModeController::setSignatureLayerEnabled(bool enabled) {
  if (CameraGraphicsView* view = painting()) view->setSignatureStrokeEnabled(enabled && !isSigning());
}

void PigmoraEditSignatureModeController::redrawPaintingFromCache() {
  if (CameraGraphicsView* view = painting()) view->drawViewAndUseCachedTexture(true);
}

void PigmoraEditSignatureModeController::setContentDraggingEnabled(bool enabled) {
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  ContentView* contentView = content != nullptr ? content->contentView() : nullptr;
  if (contentView == nullptr) return;
  contentView->setDisableDoubleTapToZoom(!enabled);
  // A drag over the painting moves the signature, never the painting under it.
  if (tk::PanGestureRecognizer* pan = contentView->panGestureRecognizer()) pan->setEnabled(enabled);
  if (tk::ScrollView* scroll = contentView->scrollView()) scroll->setScrollEnabled(enabled);
}

void PigmoraEditSignatureModeController::scheduleSave() {
  DebounceUtility::executeBlock([] { PigmoraAppSettings::sharedInstance().saveSettings(); }, kSaveIdentifier,
                                kSaveInterval);
}

// --- The screen's calls ---

void PigmoraEditSignatureModeController::signatureViewDidLoad() {
  // The pad is made with the editor's first use on screen.
  m_editor->createSignatureGraphicsView();
}

void PigmoraEditSignatureModeController::createSignatureView() {
  CameraGraphicsView* view = painting();
  if (view == nullptr) {
    QV::Foundation::CLog::Line("PigmoraEditSignatureModeController: no painting view to place the signature on");
    return;
  }
  if (g_placement == nullptr) {
    g_placement = PlacementViewController::make();
    g_placementOwner = this;
    g_placement->setDelegate(this);
    g_placement->loadViewIfNeeded();
    view->addSubview(g_placement->view());
    g_placement->setPlacementViewAlpha(0.0);
  }
  g_placement->view()->setFrame(view->bounds());
  m_editor->createSignatureGraphicsView();
  const QByteArray stored = PigmoraAppSettings::sharedInstance().signaturePoints();
  if (!m_editor->containsSignature() && !stored.isEmpty()) {
    std::string error;
    const std::optional<StoredSignature> signature = SignatureStrokeCoder::Decode(stored, &error);
    if (signature) {
      m_editor->setSignaturePoints(*signature);
      if (SignatureGraphicsView* pad = m_editor->graphicsView()) pad->drawView();
    }
  }
}

void PigmoraEditSignatureModeController::signatureViewWillAppear(bool) {
  createSignatureView();
  if (g_placement == nullptr) return;
  if (CameraGraphicsView* view = painting()) view->setUserInteractionEnabled(true);
  g_placement->view()->setUserInteractionEnabled(true);
  std::weak_ptr<PlacementViewController> weak = g_placement;
  PigmoraEditViewController* screen = &m_screen;
  tk::View::animate(
      kFadeDuration, [weak] { if (auto placement = weak.lock()) placement->setPlacementViewAlpha(kOverlayAlpha); },
      [weak, screen](bool) {
        // Only while still signing: a mode left before the fade ended keeps its layer.
        if (weak.expired() || screen->editType() != EditType::Signature) return;
        if (CameraGraphicsView* view = screen->graphicsView()) {
          view->setSignatureStrokeEnabled(false);
          view->drawViewAndUseCachedTexture(true);
        }
      });
  addSpotlightToSignatureView();
  setContentDraggingEnabled(false);
  g_placement->enableGestures(true);
}

void PigmoraEditSignatureModeController::signatureViewWillDisappear(bool animated) {
  if (CameraGraphicsView* view = painting()) view->setUserInteractionEnabled(false);
  if (g_placement != nullptr) {
    g_placement->view()->setUserInteractionEnabled(false);
    if (g_placement->placementView() != nullptr) {
      std::weak_ptr<PlacementViewController> weak = g_placement;
      auto hide = [weak] {
        if (auto placement = weak.lock()) placement->setPlacementViewAlpha(0.0);
      };
      if (animated) {
        tk::View::animate(kFadeDuration, hide);
      } else {
        hide();
      }
    }
  }
  // Called before the edit type changes: the layer goes on whatever the type still says.
  if (CameraGraphicsView* view = painting()) {
    view->setSignatureStrokeEnabled(true);
    view->drawViewAndUseCachedTexture(true);
  }
  removeSpotlightInSignatureView();
  setContentDraggingEnabled(true);
  if (g_placement != nullptr) g_placement->enableGestures(false);
}

void PigmoraEditSignatureModeController::refreshSignatureView(bool removeSpotlights) {
  m_editor->resetSignatureColor(true);
  createSignatureView();
  signatureViewDidSign(false);
  if (removeSpotlights && g_placement != nullptr) SpotlightView::removeSpotlightsInView(g_placement->view().get());
}

void PigmoraEditSignatureModeController::setShouldResetSignature(bool reset) {
  PigmoraSignatureView::setShouldResetSignature(reset);
}

void PigmoraEditSignatureModeController::resetSignatureColor(bool select) { m_editor->resetSignatureColor(select); }

void PigmoraEditSignatureModeController::setSignatureColor(const tk::Color& color) {
  m_editor->setSignatureButtonColor(color);
  m_editor->setAutoColor(color);
}

bool PigmoraEditSignatureModeController::signatureEditorHasSignature() const { return m_editor->containsSignature(); }

void PigmoraEditSignatureModeController::signatureEditorUndoTouched() { m_editor->undoTouched(); }

void PigmoraEditSignatureModeController::signatureEditorClearTouched() { m_editor->clearTouched(); }

// --- Signature changes ---

void PigmoraEditSignatureModeController::signatureViewDidSign() { signatureViewDidSign(isSigning()); }

void PigmoraEditSignatureModeController::signatureViewDidSign(bool signing) {
  if (m_editor->graphicsView() == nullptr) {
    // The editor has not taken the stored signature yet (there was no painting view to place it on):
    // what is stored, the signature and its place, stays for when it does.
    QV::Foundation::CLog::Line("PigmoraEditSignatureModeController: no signature pad yet; the stored signature stays");
    return;
  }
  CameraGraphicsView* view = painting();
  PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
  setSignatureLayerEnabled(true);
  const tk::ImagePtr image = m_editor->drawToImage();
  if (image == nullptr) {
    if (g_placement != nullptr) g_placement->setPlacementView(nullptr);
    if (view != nullptr) {
      view->setSignatureStrokePoints(SegmentList{});
      view->setSignatureStrokeEnabled(false);
      view->setSignatureStrokeTransform(tk::AffineTransform::identity().toFoundation());
    }
    settings.setSignaturePlacement(
        {0.0, defaultNormalizedScale(), defaultNormalizedOffset(), defaultNormalizedOffset(), 0, true});
    if (signing) removeSpotlightInSignatureView();
  } else {
    const tk::EdgeInsets insets = m_editor->edgeInsets();
    // The pad reports its margins in pixels; the overlay measures in the image's points.
    const double imageScale = image->scale() > 0.0 ? image->scale() : 1.0;
    const tk::EdgeInsets pointInsets(insets.top / imageScale, insets.left / imageScale, insets.bottom / imageScale,
                                     insets.right / imageScale);
    auto overlay = tk::ImageView::make(tk::Rect(tk::Point(), image->size()));
    overlay->setImage(image);
    overlay->setAlpha(0.0);
    double offsetX = settings.signatureOffsetX(), offsetY = settings.signatureOffsetY();
    double scale = settings.signatureScale();
    if (!settings.signatureIsNormalized()) {
      scale = scale * K() * PlacementViewController::kStoredScaleFactor / P0();
      offsetX /= P0();
      offsetY /= P0();
    }
    if (g_placement != nullptr) {
      g_placement->setPlacementView(overlay, settings.signatureOrigin(), tk::Point(offsetX, offsetY), scale,
                                    settings.signatureRotation(), pointInsets);
      // Placed, the signature may need the other default colour to show on the painting under it.
      if (signing && chooseContrastingDefaultColor()) {
        if (const tk::ImagePtr recoloured = m_editor->drawToImage()) overlay->setImage(recoloured);
      }
    }
    if (view != nullptr) {
      if (!m_colorChanging) {
        view->setSignatureStrokePoints(m_editor->signaturePoints());
        view->setSignatureStrokeImageEnabled(m_editor->useSignatureImage());
        if (const std::optional<QV::Foundation::CImage> signatureImage = m_editor->signatureImage())
          view->setSignatureStrokeImage(*signatureImage);
      }
      const QImage& pixels = image->pixels();
      view->setSignatureAspectRatio(pixels.height() > 0 ? float(pixels.width()) / float(pixels.height()) : 1.0f);
      view->setSignatureColor(m_editor->signatureColor());
      if (g_placement != nullptr && g_placement->placementView() != nullptr)
        view->setSignatureStrokeTransform(g_placement->transform());
    }
    if (signing) addSpotlightToSignatureView();
  }
  settings.setSignaturePoints(SignatureStrokeCoder::Encode(m_editor->signaturePoints()));
  scheduleSave();
  if (signing && g_placement != nullptr && g_placement->placementView() != nullptr) showPlacementViewAndRender(false);
  tk::NotificationCenter::defaultCenter().post(kSignatureDidSignNotification);
}

bool PigmoraEditSignatureModeController::chooseContrastingDefaultColor() {
  if (m_editor->colorPicked() || m_editor->useAutoColor()) return false;
  if (g_placement == nullptr || g_placement->placementView() == nullptr) return false;
  GraphicsContentViewController* content = m_screen.graphicsContentViewController();
  CameraGraphicsView* view = painting();
  if (content == nullptr || view == nullptr || view->bounds().size.width <= 0.0) return false;
  const tk::ImagePtr picture = content->cachedProcessedPreviewSizedImageWithoutSignature();
  if (picture == nullptr || picture->isEmpty()) return false;
  const QImage pixels = picture->pixels().convertToFormat(QImage::Format_RGB32);
  const double sx = pixels.width() / view->bounds().size.width, sy = pixels.height() / view->bounds().size.height;
  const tk::Rect box = g_placement->placementFrame();
  double sum = 0.0;
  int count = 0;
  for (int y = std::max(0, int(box.minY() * sy)); y < std::min(pixels.height(), int(box.maxY() * sy)); ++y)
    for (int x = std::max(0, int(box.minX() * sx)); x < std::min(pixels.width(), int(box.maxX() * sx)); ++x) {
      const QRgb p = pixels.pixel(x, y);
      sum += 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
      ++count;
    }
  if (count == 0) return false;
  const tk::Color wanted = sum / count > kLightPaintingLuminance ? tk::Color::black() : tk::Color::whiteColor();
  if (AppearanceUtility::isEqualToColor(wanted, m_editor->signatureColor())) return false;
  m_editor->setDefaultColor(wanted);
  return true;
}

void PigmoraEditSignatureModeController::signatureViewColorDidChange() {
  m_colorChanging = true;
  if (CameraGraphicsView* view = painting()) view->setSignatureColor(m_editor->signatureColor());
  if (SignatureGraphicsView* pad = m_editor->graphicsView()) pad->drawView();
  signatureViewDidSign();
  m_colorChanging = false;
}

// --- Placement ---

void PigmoraEditSignatureModeController::signatureViewDidTransform() {
  setSignatureLayerEnabled(true);
  CameraGraphicsView* view = painting();
  if (g_placement != nullptr && g_placement->placementView() != nullptr) {
    if (view != nullptr) view->setSignatureStrokeTransform(g_placement->transform());
  } else if (view != nullptr) {
    view->setSignatureStrokeEnabled(false);
  }
  updateSpotlightInSignatureView();
  if (g_placement != nullptr) {
    PigmoraAppSettings& settings = PigmoraAppSettings::sharedInstance();
    const tk::Point offset = g_placement->placementOffset();
    settings.setSignaturePlacement({g_placement->placementRotation(), g_placement->placementScale(), offset.x,
                                    offset.y, g_placement->placementOrigin(), true});
    scheduleSave();
  }
  tk::NotificationCenter::defaultCenter().post(kStateNotification, &m_screen);
}

void PigmoraEditSignatureModeController::showPlacementViewAndRender(bool render) {
  if (g_placement == nullptr || g_placement->placementView() == nullptr) return;
  if (render) {
    if (CameraGraphicsView* view = painting()) view->setSignatureStrokeEnabled(false);
    redrawPaintingFromCache();
  }
  std::weak_ptr<PlacementViewController> weak = g_placement;
  tk::View::animate(0.0, [weak] {
    if (auto placement = weak.lock()) placement->setPlacementViewAlpha(kOverlayAlpha);
  });
}

void PigmoraEditSignatureModeController::hidePlacementViewAndRender(bool render) {
  if (g_placement == nullptr || g_placement->placementView() == nullptr) return;
  if (render) {
    setSignatureLayerEnabled(true);
    redrawPaintingFromCache();
  }
  std::weak_ptr<PlacementViewController> weak = g_placement;
  tk::View::animate(kFadeDuration, [weak] {
    if (auto placement = weak.lock()) placement->setPlacementViewAlpha(0.0);
  });
}

// --- Spotlight ---

void PigmoraEditSignatureModeController::addSpotlightToSignatureView() {
  if (!m_editor->containsSignature() || g_placement == nullptr) return;
  tk::View* root = g_placement->view().get();
  if (m_spotlightShown) {
    SpotlightView::moveFirstSpotlightInView(root, g_placement->placementViewCenter());
  } else {
    m_spotlightShown = true;
    SpotlightView::showSpotlightInView(root, g_placement->placementViewCenter());
  }
}

void PigmoraEditSignatureModeController::updateSpotlightInSignatureView() {
  if (m_spotlightShown && g_placement != nullptr)
    SpotlightView::moveFirstSpotlightInView(g_placement->view().get(), g_placement->placementViewCenter());
}

void PigmoraEditSignatureModeController::removeSpotlightInSignatureView() {
  m_spotlightShown = false;
  if (g_placement != nullptr) SpotlightView::hideSpotlightsInView(g_placement->view().get());
}

// --- Delegates ---

void PigmoraEditSignatureModeController::pigmoraSignatureViewWillAppear(PigmoraSignatureView&) {}

void PigmoraEditSignatureModeController::pigmoraSignatureViewDidSign(PigmoraSignatureView&) { signatureViewDidSign(); }

void PigmoraEditSignatureModeController::pigmoraSignatureViewColorDidChange(PigmoraSignatureView&, const tk::Color&) {
  signatureViewColorDidChange();
}

void PigmoraEditSignatureModeController::pigmoraSignatureViewDidDismiss(PigmoraSignatureView&) {
  m_screen.setEditType(isEditType(m_screen.lastEditType()) ? m_screen.lastEditType() : EditType::Brush);
  tk::NotificationCenter::defaultCenter().post(PigmoraEditViewController::kSignatureDismissedNotification);
}

void PigmoraEditSignatureModeController::placementViewControllerWillPlaceView(PlacementViewController&, tk::View*) {}

void PigmoraEditSignatureModeController::placementViewControllerIsPlacingView(PlacementViewController&, tk::View*) {
  updateSpotlightInSignatureView();
}

void PigmoraEditSignatureModeController::placementViewControllerDidPlaceView(PlacementViewController&, tk::View*) {
  signatureViewDidTransform();
}
