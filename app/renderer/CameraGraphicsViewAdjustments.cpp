// The painting view's adjustments: set and get by name, the defaults captured when the controller is
// made and the resets to them, and the thin setters that forward options to the controller.
//
// The controller lives on the render queue. Every write reaches it there: adjustment sets and the texture,
// vignette and edge setters are queued in call order; the other setters run as synchronous render-queue
// blocks. A read sees all sets made before it: on the main thread the adjustments, the vignette and the
// edge are answered from the values the view keeps (CameraGraphicsView.h), which follow every set in call
// order, and a description from the adjustment's coding; the other reads, and every read made on the render
// queue, run as synchronous render-queue blocks.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/ColorTreatment.h"
#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/signature/StrokeGraphicsController.h"
#include "foundation/CLog.h"
#include "graphics/platform/CommonRenderThreading.h"

namespace {

bool OnRenderQueue() { return QV::Graphics::CommonRenderThreading::sharedInstance().isRunningOnRendererQueue(); }

bool ReadByVignetteOrEdge(const std::string& name) {
  const std::vector<std::string>& names = PigmoraGraphicsController::VignetteAndEdgeAdjustments();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// --- The painting's values as the main thread knows them ---

CameraGraphicsView::sPaintingValues CameraGraphicsView::readPaintingValues() const {
  sPaintingValues values;
  if (m_graphicsController == nullptr) return values;
  PigmoraGraphicsController& controller = *m_graphicsController;
  for (const auto& [name, value] : m_defaultAdjustmentList) values.adjustments.emplace(name, controller.GetAdjustment(name));
  values.vignette = controller.GetVignette();
  values.vignetteSharpness = controller.GetVignetteSharpness();
  values.vignetteTransparent = controller.TransparentVignette() ? 1.0 : 0.0;
  values.edge = controller.GetEdge();
  values.edgeSigma = controller.GetEdgeSigma();
  return values;
}

void CameraGraphicsView::applyPaintingValues(std::uint64_t write, const sPaintingValues& values,
                                             std::uint64_t renderQueueWrites) {
  // A snapshot older than one taken in already tells nothing new.
  if (write < m_snapshotWrite) return;
  for (const auto& [name, value] : values.adjustments) {
    const auto written = m_adjustmentWrittenAt.find(name);
    if (written != m_adjustmentWrittenAt.end() && written->second > write) continue;
    m_values.adjustments[name] = value;
    m_unsettledAdjustments.erase(name);
  }
  if (write >= m_vignetteAndEdgeWrite) {
    m_values.vignette = values.vignette;
    m_values.vignetteSharpness = values.vignetteSharpness;
    m_values.vignetteTransparent = values.vignetteTransparent;
    m_values.edge = values.edge;
    m_values.edgeSigma = values.edgeSigma;
    m_vignetteAndEdgeSnapshotWrite = write;
  }
  m_snapshotWrite = write;
  m_renderQueueWritesSeen = std::max(m_renderQueueWritesSeen, renderQueueWrites);
}

void CameraGraphicsView::postPaintingValuesSnapshot() {
  if (m_graphicsController == nullptr) return;
  const std::uint64_t write = m_valueWrites;
  m_latestSnapshotPosted = write;
  std::weak_ptr<bool> alive = m_alive;
  runOnRenderQueue([this, write, alive] {
    // A later snapshot is queued behind this one and covers its write as well.
    if (m_latestSnapshotPosted.load() > write) return;
    const std::uint64_t renderQueueWrites = m_renderQueueWrites.load();
    sPaintingValues values = readPaintingValues();
    QV::Graphics::CommonRenderThreading::sharedInstance().executeBlockOnMainThread(
        [this, write, alive, renderQueueWrites, values = std::move(values)] {
          const auto flag = alive.lock();
          if (!flag || !*flag) return;
          applyPaintingValues(write, values, renderQueueWrites);
        });
  });
}

void CameraGraphicsView::settlePaintingValues() {
  if (m_graphicsController == nullptr) return;
  sPaintingValues values;
  std::uint64_t renderQueueWrites = 0;
  runOnRenderQueueAndWait([&] {
    renderQueueWrites = m_renderQueueWrites.load();
    values = readPaintingValues();
  });
  applyPaintingValues(m_valueWrites, values, renderQueueWrites);
}

void CameraGraphicsView::noteUnforeseenWrite() {
  if (OnRenderQueue()) {
    ++m_renderQueueWrites;
    return;
  }
  m_unforeseenWrite = ++m_valueWrites;
  m_vignetteAndEdgeWrite = m_unforeseenWrite;
  postPaintingValuesSnapshot();
}

bool CameraGraphicsView::adjustmentSettled(const std::string& name) const {
  if (m_renderQueueWritesSeen != m_renderQueueWrites.load()) return false;
  if (!m_values.adjustments.contains(name) || m_unsettledAdjustments.contains(name)) return false;
  if (m_unforeseenWrite <= m_snapshotWrite) return true;
  const auto written = m_adjustmentWrittenAt.find(name);
  return written != m_adjustmentWrittenAt.end() && written->second > m_unforeseenWrite;
}

bool CameraGraphicsView::vignetteAndEdgeSettled() const {
  return m_renderQueueWritesSeen == m_renderQueueWrites.load() && m_vignetteAndEdgeWrite <= m_vignetteAndEdgeSnapshotWrite &&
         m_unforeseenWrite <= m_vignetteAndEdgeSnapshotWrite;
}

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
  if (OnRenderQueue()) {
    ++m_renderQueueWrites;
  } else {
    // The value the controller will answer once the set has run, worked out from the value it answers now.
    std::optional<float> after;
    const bool settled = adjustmentSettled(name);
    const float current = settled ? m_values.adjustments.at(name) : 0.0f;
    if (settled) after = PigmoraGraphicsController::AdjustmentValueAfterSet(name, value, current, getAdjustmentDefault(name));
    const std::uint64_t write = ++m_valueWrites;
    m_adjustmentWrittenAt[name] = write;
    if (after) {
      m_values.adjustments[name] = *after;
      m_unsettledAdjustments.erase(name);
    } else {
      m_unsettledAdjustments.insert(name);
    }
    if ((!after || *after != current) && ReadByVignetteOrEdge(name)) m_vignetteAndEdgeWrite = write;
  }
  controllerQueue().post([name, value, reconstructOutput](PigmoraGraphicsController& controller) {
    controller.SetAdjustment(name, reconstructOutput, value);
  });
  // A value the set's outcome did not tell, and the vignette and edge values a set changed, come back
  // with a snapshot behind the set.
  if (!OnRenderQueue() && ((m_unsettledAdjustments.contains(name) && m_values.adjustments.contains(name)) ||
                           !vignetteAndEdgeSettled()))
    postPaintingValuesSnapshot();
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
  if (!OnRenderQueue() && m_values.adjustments.contains(name)) {
    if (!adjustmentSettled(name)) settlePaintingValues();
    if (adjustmentSettled(name)) return m_values.adjustments.at(name);
  }
  return controllerQueue().read(0.0f, [&](PigmoraGraphicsController& controller) {
    return controller.GetAdjustment(name);
  });
}

std::string CameraGraphicsView::adjustmentValueDescription(const std::string& name, float value) {
  if (std::optional<std::string> text = PigmoraGraphicsController::AdjustmentValueText(name, value)) return *text;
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
  // Posted; the view keeps what it asked for, which is what the stroke renderer holds once the block has run
  // (nothing else switches it).
  m_signatureStrokeEnabled = enabled;
  runOnRenderQueue([this, enabled] {
    if (m_graphicsController != nullptr && m_graphicsController->StrokeController() != nullptr)
      m_graphicsController->StrokeController()->SetEnabled(enabled);
  });
}

bool CameraGraphicsView::signatureStrokeEnabled() { return m_graphicsController != nullptr && m_signatureStrokeEnabled; }

bool CameraGraphicsView::highQualitySignature() { return m_graphicsController != nullptr && m_highQualitySignature; }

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
  noteUnforeseenWrite();
}

double CameraGraphicsView::keptVignetteOrEdgeValue(double sPaintingValues::*value, float (PigmoraGraphicsController::*read)()) {
  if (OnRenderQueue() || m_graphicsController == nullptr) return controllerQueue().read(0.0f, read);
  if (!vignetteAndEdgeSettled()) settlePaintingValues();
  return m_values.*value;
}

double CameraGraphicsView::getVignette() {
  return keptVignetteOrEdgeValue(&sPaintingValues::vignette, &PigmoraGraphicsController::GetVignette);
}

void CameraGraphicsView::setVignetteSharpness(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetVignetteSharpness(static_cast<float>(value), false);
  });
  noteUnforeseenWrite();
}

double CameraGraphicsView::getVignetteSharpness() {
  return keptVignetteOrEdgeValue(&sPaintingValues::vignetteSharpness, &PigmoraGraphicsController::GetVignetteSharpness);
}

void CameraGraphicsView::setVignetteTransparent(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetTransparentVignette(value > 0.5);
  });
  noteUnforeseenWrite();
}

double CameraGraphicsView::getVignetteTransparent() {
  if (OnRenderQueue() || m_graphicsController == nullptr)
    return controllerQueue().read(false, &PigmoraGraphicsController::TransparentVignette) ? 1.0 : 0.0;
  if (!vignetteAndEdgeSettled()) settlePaintingValues();
  return m_values.vignetteTransparent;
}

void CameraGraphicsView::setEdge(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetEdge(static_cast<float>(value), false);
  });
  noteUnforeseenWrite();
}

double CameraGraphicsView::getEdge() {
  return keptVignetteOrEdgeValue(&sPaintingValues::edge, &PigmoraGraphicsController::GetEdge);
}

void CameraGraphicsView::setEdgeSigma(double value) {
  controllerQueue().post([value](PigmoraGraphicsController& controller) {
    controller.SetEdgeSigma(static_cast<float>(value), false);
  });
  noteUnforeseenWrite();
}

double CameraGraphicsView::getEdgeSigma() {
  return keptVignetteOrEdgeValue(&sPaintingValues::edgeSigma, &PigmoraGraphicsController::GetEdgeSigma);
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
