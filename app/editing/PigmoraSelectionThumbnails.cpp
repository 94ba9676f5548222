#include "app/editing/PigmoraSelectionThumbnails.h"

#include <QDir>
#include <QSaveFile>

#include <exception>

#include "app/adjustments/AdjustmentCanvasFactory.h"
#include "app/adjustments/AdjustmentColorFactory.h"
#include "app/adjustments/AdjustmentStyleFactory.h"
#include "app/adjustments/ThumbnailCache.h"
#include "app/editing/SelectionToolbar.h"
#include "app/media/ColorAnalyzer.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/renderer/ColorTreatment.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/utilities/AppConstants.h"
#include "foundation/CDispatchQueue.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/CommonRenderer.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CDispatchQueue;
using QV::Foundation::CLog;
using QV::Graphics::CommonRenderThreading;
using QV::Graphics::IDevice;

namespace {

// The thread the thumbnails are painted on, with a graphics device of its own: a job under way never
// holds the render queue, so neither a render of the painting nor a read of its values (the undo record
// a click or a drag takes first) waits for it. Made on first use; never destroyed, as the render queue.
CDispatchQueue& SelectionThumbnailPaintingQueue() {
  static CDispatchQueue* const queue = new CDispatchQueue(PigmoraSelectionThumbnailRenderer::kPaintingQueueLabel);
  return *queue;
}

}  // namespace

// --- Names and the cache ---

std::string PigmoraSelectionThumbnails::thumbnailNameForString(const std::string& name, bool small) {
  return ThumbnailCache::nameForString(name, small);
}

std::string PigmoraSelectionThumbnails::thumbnailNameForString(const std::string& name) {
  return thumbnailNameForString(name, AppConstants::shouldUseSmallThumbnail());
}

std::string PigmoraSelectionThumbnails::thumbnailKeyForItem(EditType editType, const std::string& name) {
  return editType == EditType::Canvas ? AdjustmentCanvasFactory::thumbnailKeyForCanvas(name) : name;
}

QString PigmoraSelectionThumbnails::cacheDirectory() { return ThumbnailCache::directory(); }

QString PigmoraSelectionThumbnails::cachePath(const std::string& thumbnailName) {
  return ThumbnailCache::path(thumbnailName);
}

tk::ImagePtr PigmoraSelectionThumbnails::missingThumbnail() { return ThumbnailCache::missingImage(); }

tk::ImagePtr PigmoraSelectionThumbnails::thumbnailForString(const std::string& name) {
  return ThumbnailCache::imageForString(name);
}

tk::ImagePtr PigmoraSelectionThumbnails::thumbnailFromFile(const QString& path, double scale) {
  return ThumbnailCache::imageFromFile(path, scale);
}

// --- The pipeline painter ---

struct PipelineThumbnailPainter::Pipeline {
  tk::RenderLayerPtr layer = tk::RenderLayer::make();
  IDevice* device = nullptr;
  PigmoraGraphicsController* controller = nullptr;
  SelectionThumbnailPainter::Values defaults;
  bool failed = false;
  // The colour analysis of the picture painted last (by its cache key), for the colours made of its own.
  qint64 analysedPicture = 0;
  ColorAnalysisPtr analysis;
};

PipelineThumbnailPainter::PipelineThumbnailPainter() : m_pipeline(std::make_unique<Pipeline>()) {}

PipelineThumbnailPainter::~PipelineThumbnailPainter() {
  Pipeline* pipeline = m_pipeline.get();
  if (pipeline->device == nullptr) return;
  // The device goes on the thread it paints on, before the layer it draws for (at once when the last job
  // let go of the painter there).
  SelectionThumbnailPaintingQueue().Sync([pipeline] {
    IDevice* previous = IDevice::Instance();
    if (previous == pipeline->device) previous = nullptr;
    pipeline->device->Set();
    delete pipeline->controller;
    delete pipeline->device;
    if (previous != nullptr) previous->Set();
  });
}

QImage PipelineThumbnailPainter::paint(const QImage& picture, const Look& look, int side) {
  Pipeline& pipeline = *m_pipeline;
  if (pipeline.failed || picture.isNull() || side < 1) return {};
  IDevice* const previous = IDevice::Instance();
  if (pipeline.device == nullptr) {
    try {
      pipeline.device = IDevice::Create(QV::Graphics::CommonRenderer::renderDeviceType(), &pipeline.layer->surface(),
                                        true, IDevice::EColorFormat::RGBA8, false, 1);
    } catch (const std::exception& error) {
      CLog::Format("PipelineThumbnailPainter: no graphics device for thumbnails: %s", error.what());
      pipeline.device = nullptr;
    }
    if (pipeline.device == nullptr) {
      pipeline.failed = true;
      if (previous != nullptr) previous->Set();
      return {};
    }
  }
  pipeline.device->Set();
  if (pipeline.controller == nullptr) {
    pipeline.controller = new PigmoraGraphicsController();
    // Every job starts from the controller's own defaults.
    for (const QV::Shaders::sAdjustmentListEntry& entry : pipeline.controller->GetAdjustmentList()) {
      pipeline.defaults[entry.name] = pipeline.controller->GetAdjustment(entry.name);
    }
  }
  PigmoraGraphicsController& controller = *pipeline.controller;
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  controller.SetImage(CMTime::Make(0, 60), rgba.width(), rgba.height(), rgba.width(), rgba.height(), 0, 0,
                      rgba.width(), rgba.height(), false, 0, 0, 1, rgba.constBits());
  for (const auto& [name, value] : pipeline.defaults) {
    if (look.values.count(name) == 0) controller.SetAdjustment(name, false, value);
  }
  for (const auto& [name, value] : look.values) controller.SetAdjustment(name, false, value);
  if (look.dryBrushTexture) {
    const QV::Foundation::CImage texture = look.dryBrushTexture->toCImage();
    controller.SetDryBrushTexture(&texture);
  }
  controller.SetDryBrushBlendMode(static_cast<int>(look.dryBrushBlendMode));
  // Every job lays its canvas, or none: the controller keeps the one before otherwise.
  {
    const QV::Foundation::CImage texture = look.canvas.texture ? look.canvas.texture->toCImage() : QV::Foundation::CImage();
    const QV::Foundation::CImage* pixels = texture.Empty() ? nullptr : &texture;
    controller.SetCanvas(pixels, pixels,
                         QV::Math::CVector3<float>(float(look.canvas.red), float(look.canvas.green), float(look.canvas.blue)),
                         float(look.canvas.heightMultiplier), float(look.canvas.strengthMultiplier),
                         float(look.canvas.shininess));
  }
  // Every job sets the colour stages whole: Normal unless the look names a colour.
  if (!look.colorName.empty() && AdjustmentColorFactory::usesPhoto(look.colorName) &&
      (pipeline.analysis == nullptr || pipeline.analysedPicture != picture.cacheKey())) {
    pipeline.analysis = ColorAnalyzer::analyze(picture);
    pipeline.analysedPicture = picture.cacheKey();
  }
  ApplyColorTreatment(look.colorName.empty()
                          ? sColorTreatment{}
                          : AdjustmentColorFactory::treatmentForColor(look.colorName, pipeline.analysis.get()),
                      1.0, controller.ColorController(), controller.BasicColorController());
  const QV::Foundation::CImage painted = controller.RenderToImage(side, side);
  QImage result;
  if (!painted.Empty()) result = tk::Image::fromCImage(painted)->pixels().copy();
  if (previous != nullptr) {
    previous->Set();
  } else {
    pipeline.device->Unset();
  }
  return result;
}

// --- The renderer ---

std::shared_ptr<PigmoraSelectionThumbnailRenderer> PigmoraSelectionThumbnailRenderer::make(
    std::shared_ptr<SelectionThumbnailPainter> painter, LookProvider looks) {
  return std::make_shared<PigmoraSelectionThumbnailRenderer>(std::move(painter), std::move(looks));
}

PigmoraSelectionThumbnailRenderer::PigmoraSelectionThumbnailRenderer(std::shared_ptr<SelectionThumbnailPainter> painter,
                                                                     LookProvider looks)
    : m_painter(painter ? std::move(painter) : std::make_shared<PipelineThumbnailPainter>()),
      m_looks(looks ? std::move(looks) : LookProvider(&PigmoraSelectionThumbnailRenderer::defaultLook)) {}

PigmoraSelectionThumbnailRenderer::~PigmoraSelectionThumbnailRenderer() {
  if (m_paintingObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_paintingObserver);
}

SelectionThumbnailPainter::Look PigmoraSelectionThumbnailRenderer::defaultLook(EditType editType, const std::string& name) {
  // A colour shows the base style in that colour; a canvas shows the photo as it is on that canvas.
  const std::string code = editType == EditType::Brush ? name : AdjustmentStyleFactory::kBaseStyleCode;
  SelectionThumbnailPainter::Look look;
  if (editType == EditType::Color) look.colorName = name;
  look.values = AdjustmentStyleFactory::adjustmentValuesForStyle(code);
  look.dryBrushTexture = tk::Image::named(AdjustmentStyleFactory::dryBrushImageNameForStyle(code));
  look.dryBrushBlendMode = AdjustmentStyleFactory::dryBrushBlendModeForStyle(code);
  if (editType == EditType::Canvas) {
    // The photo as it is, on the canvas: its grain and ground are all that changes.
    if (const auto canvas = AdjustmentCanvasFactory::canvasLook(name)) {
      look.canvas.texture = AdjustmentCanvasFactory::textureForCanvas(*canvas);
      look.canvas.red = canvas->red;
      look.canvas.green = canvas->green;
      look.canvas.blue = canvas->blue;
      look.canvas.heightMultiplier = canvas->heightMultiplier;
      look.canvas.strengthMultiplier = canvas->densityMultiplier;
      look.canvas.shininess = canvas->shininess;
      for (const auto& [adjustment, value] : canvas->adjustments) look.values[adjustment] = value;
    }
  }
  return look;
}

QImage PigmoraSelectionThumbnailRenderer::reducedPicture(const tk::ImagePtr& picture, int side) {
  if (!picture || picture->isEmpty() || side < 1) return {};
  const QImage upright = picture->uprightPixels();
  const QImage covering = upright.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  const QImage centred = covering.copy((covering.width() - side) / 2, (covering.height() - side) / 2, side, side);
  return centred.convertToFormat(QImage::Format_RGBA8888);
}

void PigmoraSelectionThumbnailRenderer::generate(EditType editType, const std::vector<std::string>& names,
                                                 const tk::ImagePtr& picture, int side, Completion completion) {
  if (!picture || picture->isEmpty() || side < 1) {
    CLog::Format("PigmoraSelectionThumbnailRenderer: thumbnails need a picture and a side of at least 1 (side %d)",
                 side);
    return;
  }
  // The edit types' lists of one picture share its reduction.
  if (m_reducedSource.lock() != picture || m_reducedSide != side || m_reduced == nullptr) {
    m_reduced = std::make_shared<const QImage>(reducedPicture(picture, paintingSide(side)));
    m_reducedSource = picture;
    m_reducedSide = side;
  }
  const std::shared_ptr<const QImage> reduced = m_reduced;
  for (const std::string& name : names) {
    if (PigmoraSelectionView::selectionIsSeparator(name)) continue;
    m_jobs.push_back(
        Job{name, PigmoraSelectionThumbnails::thumbnailKeyForItem(editType, name), editType, {}, reduced, side, completion});
  }
  if (!m_running && !m_waiting) startNext();
}

void PigmoraSelectionThumbnailRenderer::waitForJobUnderWay() { SelectionThumbnailPaintingQueue().Sync([] {}); }

bool PigmoraSelectionThumbnailRenderer::paintingGoesFirst() {
  if (CommonRenderThreading::sharedInstance().pauseThreading()) return true;
  const CameraGraphicsView* painting = CameraGraphicsView::sharedInstance();
  // Between two changes of a drag nothing is pending, but the next change comes within a frame or two.
  return painting != nullptr && (painting->rendersPending() || painting->adjustmentDragging());
}

bool PigmoraSelectionThumbnailRenderer::renderQueueBusy() {
  return CommonRenderThreading::sharedInstance().blocksWaiting() > 0;
}

void PigmoraSelectionThumbnailRenderer::startNext() {
  m_running = false;
  if (m_jobs.empty()) return;
  bool giveWay = paintingGoesFirst();
  if (giveWay) {
    m_looksGivenToBusyQueue = 0;
  } else if (renderQueueBusy() && m_looksGivenToBusyQueue < kMostLooksGivenToABusyQueue) {
    ++m_looksGivenToBusyQueue;
    giveWay = true;
  } else {
    m_looksGivenToBusyQueue = 0;
  }
  if (giveWay) {
    // Looked at again when the painting view shows a painting, and shortly in any case; the jobs stay
    // queued (a cancel drops them meanwhile).
    m_waiting = true;
    std::weak_ptr<PigmoraSelectionThumbnailRenderer> weak = weak_from_this();
    auto lookAgain = [weak] {
      auto renderer = weak.lock();
      if (renderer == nullptr || !renderer->m_waiting) return;
      renderer->m_waiting = false;
      if (!renderer->m_running) renderer->startNext();
    };
    if (m_paintingObserver == 0)
      m_paintingObserver = tk::NotificationCenter::defaultCenter().addObserver(
          CameraGraphicsView::kGraphicsViewDidShowPaintingNotification, nullptr,
          [lookAgain](const tk::Notification&) { lookAgain(); });
    tk::MainQueue::after(kPaintingCheckInterval, lookAgain);
    return;
  }
  m_running = true;
  auto job = std::make_shared<Job>(std::move(m_jobs.front()));
  m_jobs.pop_front();
  // Taken now rather than when the jobs were queued: the looks read textures, which a new picture's first
  // painting must not wait for.
  job->look = m_looks(job->editType, job->name);
  std::weak_ptr<PigmoraSelectionThumbnailRenderer> weak = weak_from_this();
  std::shared_ptr<SelectionThumbnailPainter> painter = m_painter;
  auto work = [weak, painter, job] {
    QImage painted = painter->paint(*job->picture, job->look, job->picture->width());
    if (!painted.isNull() && painted.size() != QSize(job->side, job->side))
      painted = painted.scaled(job->side, job->side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    bool written = false;
    if (!painted.isNull()) {
      const QString path = PigmoraSelectionThumbnails::cachePath(PigmoraSelectionThumbnails::thumbnailNameForString(job->key));
      QDir().mkpath(PigmoraSelectionThumbnails::cacheDirectory());
      // Written beside the target and renamed, so a reader never sees half a file.
      QSaveFile file(path);
      written = file.open(QIODevice::WriteOnly) && painted.save(&file, "PNG") && file.commit();
      if (!written) CLog::Format("PigmoraSelectionThumbnailRenderer: the thumbnail %s could not be written", qPrintable(path));
    } else {
      CLog::Format("PigmoraSelectionThumbnailRenderer: no thumbnail could be painted for \"%s\"", job->name.c_str());
    }
    tk::MainQueue::async([weak, job, painted] {
      const tk::ImagePtr thumbnail = painted.isNull() ? nullptr : tk::Image::make(painted);
      if (job->completion) job->completion(job->name, thumbnail);
      if (auto renderer = weak.lock()) renderer->startNext();
    });
  };
  SelectionThumbnailPaintingQueue().Async(std::move(work));
}
