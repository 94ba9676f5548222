// The painting view's adjustments: set and get by name, the defaults captured when the controller is
// made and the resets to them, and the thin setters that forward options to the controller.
//
// The controller lives on the render queue. Every write reaches it there: adjustment sets and the texture,
// vignette and edge setters are queued in call order; the other setters, every read and every description run as
// synchronous render-queue blocks, so a read sees all sets made before it.

#include <QImage>

#include <cmath>
#include <unordered_set>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/ColorTreatment.h"
#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"

// --- Adjustments and defaults ---

void CameraGraphicsView::captureAdjustmentDefaults() {
  if (m_adjustmentDefaultsCaptured || m_graphicsController == nullptr) return;
  AdjustmentDefaultList list;
  AdjustmentValues dictionary;
  for (const QV::Shaders::sAdjustmentListEntry& entry : m_graphicsController->GetAdjustmentList()) {
    const float value = m_graphicsController->GetAdjustment(entry.name);
    list.emplace_back(entry.name, value);
    dictionary.emplace(entry.name, value);
  }
  m_defaultAdjustmentList = std::move(list);
  m_defaultAdjustments = std::move(dictionary);
  m_adjustmentDefaultsCaptured = true;
}

void CameraGraphicsView::ensureAdjustmentDefaultsAreInitialized() {
  if (m_adjustmentDefaultsCaptured) return;
  runOnRenderQueueAndWait([this] { captureAdjustmentDefaults(); });
}

const CameraGraphicsView::AdjustmentValues& CameraGraphicsView::defaultAdjustmentsDictionary() {
  ensureAdjustmentDefaultsAreInitialized();
  return m_defaultAdjustments;
}

const CameraGraphicsView::AdjustmentDefaultList& CameraGraphicsView::defaultAdjustmentsList() {
  ensureAdjustmentDefaultsAreInitialized();
  return m_defaultAdjustmentList;
}

std::vector<CameraGraphicsView::sAdjustmentPanelRow>& CameraGraphicsView::adjustmentPanelRows() {
  static std::vector<sAdjustmentPanelRow> rows;
  return rows;
}

void CameraGraphicsView::setAdjustment(const std::string& name, float value) { setAdjustment(name, value, false); }

void CameraGraphicsView::setAdjustment(const std::string& name, float value, bool reconstructOutput) {
  ensureAdjustmentDefaultsAreInitialized();
  controllerQueue().post([name, value, reconstructOutput](PigmoraGraphicsController& controller) {
    controller.SetAdjustment(name, reconstructOutput, value);
  });
  std::vector<sAdjustmentPanelRow>& rows = adjustmentPanelRows();
  if (rows.empty()) return;
  std::string description;
  bool described = false;
  for (sAdjustmentPanelRow& row : rows) {
    if (row.name != name) continue;
    if (!described) description = adjustmentValueDescription(name, value), described = true;
    row.valueText = description;
    row.sliderValue = value;
  }
}

bool CameraGraphicsView::adjustmentActsOnFinish(const std::string& name) {
  return PigmoraGraphicsController::AdjustmentActsOnFinish(name);
}

float CameraGraphicsView::getAdjustment(const std::string& name) {
  ensureAdjustmentDefaultsAreInitialized();
  return controllerQueue().read(0.0f, [&](PigmoraGraphicsController& controller) {
    return controller.GetAdjustment(name);
  });
}

std::string CameraGraphicsView::adjustmentValueDescription(const std::string& name, float value) {
  return controllerQueue().read(std::string(), [&](PigmoraGraphicsController& controller) {
    return controller.GetAdjustmentValueDescription(name, value);
  });
}

std::string CameraGraphicsView::getAdjustmentString(const std::string& name) {
  return adjustmentValueDescription(name, getAdjustment(name));
}

float CameraGraphicsView::getAdjustmentDefault(const std::string& name) {
  const AdjustmentValues& defaults = defaultAdjustmentsDictionary();
  const auto found = defaults.find(name);
  return found == defaults.end() ? 0.0f : found->second;
}

void CameraGraphicsView::setAdjustmentDefault(const std::string& name) {
  const AdjustmentValues& defaults = defaultAdjustmentsDictionary();
  const auto found = defaults.find(name);
  if (found == defaults.end()) {
    CLog::Format("CameraGraphicsView::setAdjustmentDefault: \"%s\" is no adjustment; nothing is set", name.c_str());
    return;
  }
  setAdjustment(name, found->second, true);
}

void CameraGraphicsView::setAdjustmentDefaults() { setAdjustmentDefaultsExcludingAdjustments({}); }

void CameraGraphicsView::setAdjustmentDefaultsExcludingAdjustments(const std::vector<std::string>& excluded) {
  const std::unordered_set<std::string> skip(excluded.begin(), excluded.end());
  // A copy: the sets below go through the same view.
  const AdjustmentDefaultList defaults = defaultAdjustmentsList();
  for (const auto& [name, value] : defaults)
    if (!skip.contains(name)) setAdjustment(name, value, true);
}

CameraGraphicsView::AdjustmentValues CameraGraphicsView::getAdjustmentDefaultsExcludingAdjustments(
    const std::vector<std::string>& excluded) {
  const std::unordered_set<std::string> skip(excluded.begin(), excluded.end());
  AdjustmentValues result;
  for (const auto& [name, value] : defaultAdjustmentsDictionary())
    if (!skip.contains(name)) result.emplace(name, value);
  return result;
}

// --- Signature ---

void CameraGraphicsView::setSignatureStrokeEnabled(bool enabled) {
  runOnRenderQueueAndWait([this, enabled] {
    if (m_graphicsController != nullptr && m_graphicsController->StrokeController() != nullptr)
      m_graphicsController->StrokeController()->SetEnabled(enabled);
  });
}

bool CameraGraphicsView::signatureStrokeEnabled() {
  bool enabled = false;
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController != nullptr && m_graphicsController->StrokeController() != nullptr)
      enabled = m_graphicsController->StrokeController()->IsEnabled();
  });
  return enabled;
}

bool CameraGraphicsView::highQualitySignature() {
  return controllerQueue().read(false, &PigmoraGraphicsController::HighQualitySignature);
}

// --- Mask, vignette and edge ---

void CameraGraphicsView::setMaskImage(const tk::ImagePtr& image) {
  QV::Foundation::CImage grey;
  if (image && !image->isEmpty()) {
    const QImage& pixels = image->pixels();
    // A one-component image without alpha goes as it is; any other is turned into its grey copy.
    if (pixels.format() == QImage::Format_Grayscale8)
      grey = image->toCImage();
    else
      grey = tk::Image(pixels.convertToFormat(QImage::Format_Grayscale8), image->scale(), image->orientation())
                 .toCImage();
  }
  controllerQueue().runAndWait([&](PigmoraGraphicsController& controller) {
    controller.SetMaskImage(grey.Empty() ? nullptr : &grey);
  });
}

void CameraGraphicsView::setVignette(double value) {
  // Queued as the adjustment sets are: a slider or an undo does not wait here behind a render.
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetVignette(static_cast<float>(value), false);
  });
}

double CameraGraphicsView::getVignette() {
  return controllerQueue().read(0.0f, &PigmoraGraphicsController::GetVignette);
}

void CameraGraphicsView::setVignetteSharpness(double value) {
  controllerQueue().runAndWait([value](PigmoraGraphicsController& controller) {
    controller.SetVignetteSharpness(static_cast<float>(value), false);
  });
}

double CameraGraphicsView::getVignetteSharpness() {
  return controllerQueue().read(0.0f, &PigmoraGraphicsController::GetVignetteSharpness);
}

void CameraGraphicsView::setVignetteTransparent(double value) {
  controllerQueue().runAndWait([value](PigmoraGraphicsController& controller) {
    controller.SetTransparentVignette(value > 0.5);
  });
}

double CameraGraphicsView::getVignetteTransparent() {
  const bool transparent = controllerQueue().read(false, &PigmoraGraphicsController::TransparentVignette);
  return transparent ? 1.0 : 0.0;
}

void CameraGraphicsView::setEdge(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetEdge(static_cast<float>(value), false);
  });
}

double CameraGraphicsView::getEdge() {
  return controllerQueue().read(0.0f, &PigmoraGraphicsController::GetEdge);
}

void CameraGraphicsView::setEdgeSigma(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetEdgeSigma(static_cast<float>(value), false);
  });
}

double CameraGraphicsView::getEdgeSigma() {
  return controllerQueue().read(0.0f, &PigmoraGraphicsController::GetEdgeSigma);
}

// --- Output options ---

void CameraGraphicsView::setThumbnailGeneration(bool thumbnail) {
  controllerQueue().runAndWait([thumbnail](PigmoraGraphicsController& controller) {
    controller.SetPreferViewSize(!thumbnail);
  });
}

void CameraGraphicsView::setDetailScale(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) {
    CLog::Format("CameraGraphicsView::setDetailScale: the scale %f is refused; it must be above 0", scale);
    return;
  }
  controllerQueue().runAndWait([scale](PigmoraGraphicsController& controller) { controller.SetDetailScale(scale); });
}

void CameraGraphicsView::setUseDirectToScreenOutput(bool use) {
  controllerQueue().runAndWait([use](PigmoraGraphicsController& controller) {
    controller.SetDirectToScreenOutput(use);
  });
}

void CameraGraphicsView::setCachedTextureUseForFineLayer(bool use) {
  controllerQueue().runAndWait([use](PigmoraGraphicsController& controller) { controller.SetCacheMaskTextures(use); });
}

// --- Textures ---

void CameraGraphicsView::setDryBrushTexture(const tk::ImagePtr& image) {
  // The pixels travel with the block: the caller may let the image go at once.
  auto pixels = std::make_shared<QV::Foundation::CImage>(image ? image->toCImage() : QV::Foundation::CImage());
  controllerQueue().post([pixels](PigmoraGraphicsController& controller) {
    controller.SetDryBrushTexture(pixels->Empty() ? nullptr : pixels.get());
  });
}

void CameraGraphicsView::setCanvasTexture(const tk::ImagePtr& texture, const tk::ImagePtr& density,
                                          const tk::Color& canvasColor, double heightScaleMultiplier,
                                          double strengthScaleMultiplier, double shininess) {
  auto texturePixels = std::make_shared<QV::Foundation::CImage>(texture ? texture->toCImage() : QV::Foundation::CImage());
  auto densityPixels = std::make_shared<QV::Foundation::CImage>(density ? density->toCImage() : QV::Foundation::CImage());
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
  if (!canvasColor.getRed(&r, &g, &b, &a)) CLog::Line("CameraGraphicsView::setCanvasTexture: the canvas colour has no RGB form; black is used");
  const QV::Math::CVector3<float> color(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
  runOnRenderQueue([=, this] {
    if (m_graphicsController == nullptr) return;
    m_graphicsController->SetCanvas(texturePixels->Empty() ? nullptr : texturePixels.get(),
                                    densityPixels->Empty() ? nullptr : densityPixels.get(), color,
                                    static_cast<float>(heightScaleMultiplier),
                                    static_cast<float>(strengthScaleMultiplier), static_cast<float>(shininess));
  });
}

void CameraGraphicsView::setDryBrushBlendMode(unsigned mode) {
  controllerQueue().post([mode](PigmoraGraphicsController& controller) {
    controller.SetDryBrushBlendMode(static_cast<int>(mode));
  });
}

void CameraGraphicsView::setColorTreatment(const sColorTreatment& treatment, double unitStrength, bool strengthOnly) {
  runOnRenderQueue([this, treatment, unitStrength, strengthOnly] {
    if (m_graphicsController == nullptr) return;
    // The painting's own stages: a second controller (the thumbnails') registers its stages as the
    // current instances too.
    if (strengthOnly)
      ApplyColorTreatmentStrength(treatment, unitStrength, m_graphicsController->ColorController(),
                                  m_graphicsController->BasicColorController());
    else
      ApplyColorTreatment(treatment, unitStrength, m_graphicsController->ColorController(),
                          m_graphicsController->BasicColorController());
  });
}
