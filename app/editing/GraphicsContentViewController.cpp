#include "app/editing/GraphicsContentViewController.h"

#include <cmath>
#include <mutex>

#include "app/editing/PaintingViewVideoAssetPainter.h"
#include "app/media/DetectUtility.h"
#include "app/media/ImageDecoder.h"
#include "app/media/ImageUtility.h"
#include "app/media/VideoAsset.h"
#include "app/renderer/CameraGraphicsView.h"
#include "app/shell/EditingNotifications.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/AppearanceUtility.h"
#include "app/utilities/GlobalQueue.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/ContentView.h"
#include "app/utilities/MemoryMappedData.h"
#include "app/utilities/PigmoraHorizontalActivityView.h"
#include "app/utilities/PositioningUtility.h"
#include "app/utilities/TouchViewUtility.h"
#include "app/utilities/TransitionFactory.h"
#include "app/utilities/TransitionUtility.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controls/Button.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/views/Label.h"

using QV::Foundation::CLog;

namespace {

// The full size a picture may have: the high-resolution limit, and never more pixels than the readers
// accept from outside.
tk::Size cappedFullSize(const tk::Size& size) {
  const double limit =
      std::min(AppConstants::maximumHighResolutionImageSize(), std::sqrt(double(kImageMaximumPixelCount)));
  if (size.width * size.height <= limit * limit) return size;
  return PositioningUtility::roundedSize(AppConstants::highResolutionSizeForImageSize(size, limit), tk::Size());
}

void keepVideoAsset(tk::Image& image, const std::shared_ptr<VideoAsset>& movie) {
  if (movie != nullptr) image.setAssociatedValue(movie);
}

// The same for the Live Photo a picture stands for.
void keepLivePhoto(tk::Image& image, const LivePhotoPtr& livePhoto) {
  if (livePhoto != nullptr) image.setAssociatedValue(livePhoto);
}

}  // namespace

// The faces of a working copy, searched on the global queue from the moment the copy exists. The first
// to need them (the render queue, once the picture's textures are made and filled) takes the search's
// result: waits for it, or searches itself if no worker has begun. Any thread.
struct GraphicsContentFaceSearch {
  explicit GraphicsContentFaceSearch(const tk::ImagePtr& image)
      : task([image] { return DetectUtility::detectFaceFeaturesInImage(image); }) {}

  const std::vector<sFaceFeature>& features() {
    std::lock_guard lock(mutex);
    if (task.valid()) found = task.take();
    return found;
  }

  std::mutex mutex;
  GlobalQueueTask<std::vector<sFaceFeature>> task;
  std::vector<sFaceFeature> found;
};

// The working-size copy of a picture and the search for the faces in it.
struct GraphicsContentWorkingCopy {
  tk::ImagePtr image;
  std::shared_ptr<GraphicsContentFaceSearch> faces;
};

namespace {

using sWorkingCopy = GraphicsContentWorkingCopy;

// Any thread: reads the picture only.
sWorkingCopy makeWorkingCopy(const tk::ImagePtr& image, const tk::Size& previewSize) {
  sWorkingCopy copy;
  copy.image = image->size() == previewSize
                   ? image
                   : ImageUtility::resizedImage(image, previewSize, ImageUtility::InterpolationQuality::Default);
  // The painting needs the picture's textures before its faces: the search goes on beside their making.
  if (copy.image != nullptr) copy.faces = std::make_shared<GraphicsContentFaceSearch>(copy.image);
  return copy;
}

// The full-size copy kept for detail changes and full-size output, at most the capped size. Any thread.
std::shared_ptr<MemoryMappedImage> makeFullResolutionCopy(const tk::ImagePtr& image, const tk::Size& capped) {
  tk::ImagePtr kept = image;
  if (capped != image->size()) kept = ImageUtility::resizedImage(image, capped, ImageUtility::InterpolationQuality::High);
  if (kept == nullptr) return nullptr;
  return MemoryMappedImage::memoryMappedImageWithImage(*kept);
}

}  // namespace

// The copies of one picture being made on workers; each future is taken at most once.
struct GraphicsContentViewController::sPreparedImage {
  tk::ImagePtr image;
  tk::Size previewSize;
  GlobalQueueTask<sWorkingCopy> workingCopy;
  GlobalQueueTask<std::shared_ptr<MemoryMappedImage>> fullResolution;
};

GraphicsContentViewController::GraphicsContentViewController() = default;
GraphicsContentViewController::~GraphicsContentViewController() = default;

std::shared_ptr<GraphicsContentViewController> GraphicsContentViewController::make() {
  return std::make_shared<GraphicsContentViewController>();
}

// --- View set-up ---

void GraphicsContentViewController::viewDidLoad() {
  m_thumbnailSize = AppConstants::defaultThumbnailSize();
  const tk::Rect bounds = view()->bounds();
  m_graphicsView = CameraGraphicsView::make(bounds);
  view()->addSubview(m_graphicsView);
  m_contentView = ContentView::make(bounds);
  m_contentView->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_contentView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_contentView->setZoomEnabled(true);
  m_contentView->setClipsToBounds(true);
  m_contentView->setBackgroundColor(tk::Color::black());
  view()->addSubview(m_contentView);
  if (m_videoPainter == nullptr) m_videoPainter = std::make_shared<PaintingViewVideoAssetPainter>(m_graphicsView);
}

// --- The picture and its variants ---

void GraphicsContentViewController::setImage(const tk::ImagePtr& image, const tk::Size& fullSize, bool fromSnap,
                                             const QVariantMap& metadata, const std::string& imageName,
                                             const QByteArray& imageData) {
  if (image == nullptr || image->isEmpty()) {
    CLog::Line("GraphicsContentViewController: a picture without pixels is refused");
    return;
  }
  loadViewIfNeeded();
  m_fullSizedImageSize = cappedFullSize(fullSize);
  const tk::Size previewSize = AppConstants::maximumContentPreviewSizeForImageSize(m_fullSizedImageSize);
  sWorkingCopy working;
  if (m_prepared != nullptr && m_prepared->image == image && m_prepared->previewSize == previewSize &&
      m_prepared->workingCopy.valid()) {
    working = m_prepared->workingCopy.take();
    releasePreparedImageOnceTaken();
  } else {
    working = makeWorkingCopy(image, previewSize);
  }
  m_previewSizedImage = working.image;
  if (m_previewSizedImage == nullptr) {
    CLog::Line("GraphicsContentViewController: the picture could not be brought to its working size");
    return;
  }
  m_previewSizedImageSize = m_previewSizedImage->size();
  m_imageMetadata = metadata;
  m_imageName = imageName;
  m_imageData = imageData;
  m_imageFromSnap = fromSnap;
  m_faceSearch = std::move(working.faces);
  m_videoAsset = VideoAsset::associatedVideoAsset(*image);
  keepVideoAsset(*m_previewSizedImage, m_videoAsset);
  m_livePhoto = LivePhoto::associatedLivePhoto(*image);
  keepLivePhoto(*m_previewSizedImage, m_livePhoto);
  setGraphicsViewWithImageSize(previewSize, [this] {
    if (m_imageFromSnap) m_graphicsView->setImageWithImage(m_previewSizedImage, faceFeatureSource());
  });
  // Once the painting view sits in its container, so that the play button lies over the content.
  m_graphicsView->setVideoAsset(m_videoAsset);
}

void GraphicsContentViewController::setGraphicsViewWithImageSize(const tk::Size& previewSize, const Block& imageBlock) {
  loadViewIfNeeded();
  m_contentView->removeContentView();
  m_graphicsView->setTransform(tk::AffineTransform());
  m_graphicsView->setFrame(tk::Rect(0, 0, previewSize.width, previewSize.height));
  m_graphicsView->resetContentScaleFactor(1.0f, true);
  m_graphicsView->setUserInteractionEnabled(false);

  if (imageBlock) imageBlock();

  m_graphicsView->setAutoresizingMask(tk::AutoresizingMask::None);
  const tk::Size fullSize = m_fullSizedImageSize.width > 0 ? m_fullSizedImageSize : previewSize;
  m_containerView = tk::View::make(tk::Rect(0, 0, fullSize.width, fullSize.height));
  m_containerView->setUserInteractionEnabled(false);
  m_containerView->setBackgroundColor(tk::Color::clear());
  m_containerView->addSubview(m_graphicsView);
  const double scale = previewSize.height > 0 ? fullSize.height / previewSize.height : 1.0;
  m_graphicsView->setTransform(tk::AffineTransform::makeScale(scale, scale));
  m_graphicsView->setCenter(tk::Point(fullSize.width / 2.0, fullSize.height / 2.0));
  m_contentView->setContentView(m_containerView);
}

void GraphicsContentViewController::restorePreviewSizedImage() {
  if (m_graphicsView == nullptr || m_previewSizedImage == nullptr) return;
  m_graphicsView->setImageWithImage(m_previewSizedImage, faceFeatureSource());
}

const std::vector<sFaceFeature>& GraphicsContentViewController::imageFeatures() const {
  static const std::vector<sFaceFeature> none;
  return m_faceSearch != nullptr ? m_faceSearch->features() : none;
}

std::function<const std::vector<sFaceFeature>*()> GraphicsContentViewController::faceFeatureSource() const {
  return [search = m_faceSearch]() -> const std::vector<sFaceFeature>* {
    return search != nullptr ? &search->features() : nullptr;
  };
}

void GraphicsContentViewController::clearImageCache() {
  m_previewSizedImage.reset();
  m_thumbnailSizedImage.reset();
}

void GraphicsContentViewController::prepareImage(const tk::ImagePtr& image, bool keepFullResolution) {
  m_prepared.reset();
  if (image == nullptr || image->isEmpty()) return;
  auto prepared = std::make_shared<sPreparedImage>();
  prepared->image = image;
  // The sizes are the settings' and are taken here; the workers only read the picture.
  prepared->previewSize = AppConstants::maximumContentPreviewSizeForImageSize(cappedFullSize(image->size()));
  // The painting view makes the working copy's textures while the copy is being made: the copy is the
  // picture itself at the working size, else the reduction's premultiplied RGBA.
  loadViewIfNeeded();
  if (image->size() == prepared->previewSize)
    m_graphicsView->prepareForImage(tk::Size(image->pixels().width(), image->pixels().height()), image->pixels().format());
  else
    m_graphicsView->prepareForImage(tk::Rect(0, 0, prepared->previewSize.width, prepared->previewSize.height).integral().size,
                                    QImage::Format_RGBA8888_Premultiplied);
  prepared->workingCopy =
      GlobalQueueTask<sWorkingCopy>([image, size = prepared->previewSize] { return makeWorkingCopy(image, size); });
  if (keepFullResolution)
    prepared->fullResolution = GlobalQueueTask<std::shared_ptr<MemoryMappedImage>>(
        [image, capped = cappedFullSize(image->size())] { return makeFullResolutionCopy(image, capped); });
  m_prepared = std::move(prepared);
}

// The picture itself is not kept once both copies are taken: the full-size pixels live on in the mapped copy.
void GraphicsContentViewController::releasePreparedImageOnceTaken() {
  if (m_prepared != nullptr && !m_prepared->workingCopy.valid() && !m_prepared->fullResolution.valid())
    m_prepared.reset();
}

void GraphicsContentViewController::setFullResolutionImage(const tk::ImagePtr& image) {
  m_fullResolution.reset();
  if (image == nullptr || image->isEmpty()) return;
  if (m_prepared != nullptr && m_prepared->image == image && m_prepared->fullResolution.valid()) {
    m_fullResolution = m_prepared->fullResolution.take();
    releasePreparedImageOnceTaken();
    return;
  }
  m_fullResolution = makeFullResolutionCopy(image, cappedFullSize(image->size()));
}

tk::ImagePtr GraphicsContentViewController::fullResolutionImage() const {
  if (m_fullResolution == nullptr) return nullptr;
  tk::ImagePtr image = MemoryMappedImage::imageFromMemoryMappedImage(m_fullResolution);
  if (image != nullptr) keepVideoAsset(*image, m_videoAsset);
  if (image != nullptr) keepLivePhoto(*image, m_livePhoto);
  return image;
}

tk::Size GraphicsContentViewController::fullResolutionImageSize() const {
  if (m_fullResolution == nullptr) return tk::Size();
  // The kept pixels are stored as the picture's were: a quarter-turned picture (a movie's poster) shows
  // with its sides exchanged.
  const tk::Size stored(m_fullResolution->imageSubWidth(), m_fullResolution->imageSubHeight());
  const auto orientation = static_cast<QV::Foundation::EImageOrientation>(m_fullResolution->imageOrientation());
  return QV::Foundation::ImageOrientationSwapsSides(orientation) ? tk::Size(stored.height, stored.width) : stored;
}

void GraphicsContentViewController::setUseTwoTouchPanning(bool twoTouches) {
  if (m_contentView != nullptr) m_contentView->setUseTwoTouchPanning(twoTouches);
}

// --- Thumbnails ---

void GraphicsContentViewController::beginGeneratingThumbnailsForImage(const Block& block) {
  if (m_graphicsView == nullptr || m_previewSizedImage == nullptr) {
    CLog::Line("GraphicsContentViewController: thumbnails need a picture");
    return;
  }
  m_graphicsView->setSignatureStrokeEnabled(false);
  m_thumbnailSizedImage = ImageUtility::resizedImageWithContentMode(m_previewSizedImage, tk::ContentMode::ScaleAspectFill,
                                                                    m_thumbnailSize, ImageUtility::InterpolationQuality::Default);
  if (m_thumbnailSizedImage != nullptr) {
    const tk::Rect crop = PositioningUtility::rectWithSizeCenteredInRectSize(m_thumbnailSize, m_thumbnailSizedImage->size());
    m_graphicsView->setImageWithImage(ImageUtility::croppedImage(m_thumbnailSizedImage, crop));
  }
  m_graphicsView->setThumbnailGeneration(true);
  if (block) block();
  m_graphicsView->setThumbnailGeneration(false);
  m_graphicsView->setSignatureStrokeEnabled(true);
  m_thumbnailSizedImage.reset();
}

tk::ImagePtr GraphicsContentViewController::thumbnailForImage() {
  if (m_graphicsView == nullptr) return nullptr;
  return m_graphicsView->drawCurrentImageToImageOfSize(m_thumbnailSize, false);
}

// --- Preview-size outputs ---

tk::ImagePtr GraphicsContentViewController::drawPreview(bool useCachedTexture, bool withSignature) {
  if (m_graphicsView == nullptr) return nullptr;
  // The layer as asked for this image (it is off on screen while the signature is being placed), then as
  // it was.
  const bool strokes = m_graphicsView->signatureStrokeEnabled();
  m_graphicsView->setSignatureStrokeEnabled(withSignature);
  tk::ImagePtr image = m_graphicsView->drawCurrentImageToImageOfSize(m_graphicsView->bounds().size, useCachedTexture);
  m_graphicsView->setSignatureStrokeEnabled(strokes);
  return image;
}

tk::ImagePtr GraphicsContentViewController::analysisImage(bool withSignature) {
  // The preview painting lives only inside this scope. Without the signature, the painting on screen
  // serves when it carries none: it is what the cached redraw would give, and nothing is painted again.
  tk::ImagePtr preview = !withSignature && m_graphicsView != nullptr ? m_graphicsView->renderOutputImageWithoutSignature()
                                                                     : nullptr;
  if (preview == nullptr) preview = drawPreview(true, withSignature);
  if (preview == nullptr) return nullptr;
  return ImageUtility::resizedImage(preview, {kAnalysisSide, kAnalysisSide}, ImageUtility::InterpolationQuality::Default);
}

tk::ImagePtr GraphicsContentViewController::cachedProcessedPreviewSizedImage() { return drawPreview(true, true); }
tk::ImagePtr GraphicsContentViewController::processedPreviewSizedImage() { return drawPreview(false, true); }
tk::ImagePtr GraphicsContentViewController::cachedProcessedPreviewSizedImageWithoutSignature() {
  return drawPreview(true, false);
}
tk::ImagePtr GraphicsContentViewController::processedPreviewSizedImageWithoutSignature() {
  return drawPreview(false, false);
}
tk::ImagePtr GraphicsContentViewController::cachedProcessedAnalysisSizedImage() { return analysisImage(true); }
tk::ImagePtr GraphicsContentViewController::cachedProcessedAnalysisSizedImageWithoutSignature() {
  return analysisImage(false);
}

// --- High-quality outputs ---

tk::ImagePtr GraphicsContentViewController::processedPreviewSizedImageWithHighQualitySignature() {
  if (m_graphicsView == nullptr) return nullptr;
  const bool highQuality = m_graphicsView->highQualitySignature();
  m_graphicsView->setHighQualitySignature(true);
  tk::ImagePtr image = drawPreview(false, true);
  if (hasAssociatedVideoAsset())
    CLog::Line("GraphicsContentViewController: the movie is painted only by the asynchronous output; the still is answered");
  m_graphicsView->setHighQualitySignature(highQuality);
  m_graphicsView->deleteTemporaryTextures();
  return image;
}

void GraphicsContentViewController::processedPreviewSizedImageWithHighQualitySignatureWithCompletion(
    ImageCompletion completion) {
  if (m_graphicsView == nullptr) {
    if (completion) completion(nullptr);
    return;
  }
  const bool highQuality = m_graphicsView->highQualitySignature();
  m_graphicsView->setHighQualitySignature(true);
  tk::ImagePtr image = drawPreview(false, true);
  auto finish = [this, highQuality, completion = std::move(completion)](tk::ImagePtr result) {
    m_graphicsView->setHighQualitySignature(highQuality);
    m_graphicsView->deleteTemporaryTextures();
    if (completion) completion(std::move(result));
  };
  if (!hasAssociatedVideoAsset() || m_videoPainter == nullptr || image == nullptr) {
    if (hasAssociatedVideoAsset() && m_videoPainter == nullptr)
      CLog::Line("GraphicsContentViewController: nothing paints movies; the still is answered");
    finish(image);
    return;
  }
  paintMovie(image, [finish](tk::ImagePtr painted, bool cancelled) { finish(cancelled ? nullptr : painted); });
}

void GraphicsContentViewController::paintMovie(const tk::ImagePtr& still,
                                               const std::function<void(tk::ImagePtr, bool)>& done) {
  m_videoPainter->stopVideoAsset();
  showMovieProgress();
  std::weak_ptr<GraphicsContentViewController> weak =
      std::static_pointer_cast<GraphicsContentViewController>(shared_from_this());
  m_videoPainter->processVideoAsset(
      m_videoAsset,
      [weak, still, done](std::shared_ptr<VideoAsset> painted, bool cancelled) {
        if (auto self = weak.lock()) self->hideMovieProgress();
        if (painted != nullptr) keepVideoAsset(*still, painted);
        done(still, cancelled);
      },
      [weak](double fraction) {
        auto self = weak.lock();
        if (self == nullptr) return;
        if (self->m_movieCaption != nullptr && self->m_videoPainter != nullptr)
          self->m_movieCaption->setText(self->m_videoPainter->progressDescription());
        if (PigmoraHorizontalActivityView* activity = PigmoraHorizontalActivityView::sharedInstance())
          activity->setProgress(fraction);
        tk::NotificationCenter::defaultCenter().post(EditingNotifications::kMovieProgress, self.get(),
                                                     {{EditingNotifications::kProgressKey, fraction}});
      });
}

void GraphicsContentViewController::showMovieProgress() {
  tk::View* host = nullptr;
  if (const tk::ViewPtr& transition = TransitionFactory::lastTransition(); transition && !transition->subviews().empty())
    host = transition->subviews().back().get();
  if (host == nullptr) host = view().get();
  const tk::Size size = host->bounds().size;

  m_movieCaption = tk::Label::make(tk::Rect(0, size.height - 28, size.width, 40));
  m_movieCaption->setText(kCalculatingCaption);
  m_movieCaption->setTextAlignment(tk::TextAlignment::Center);
  m_movieCaption->setBackgroundColor(tk::Color::clear());
  m_movieCaption->setOpaque(false);
  m_movieCaption->setFont(AppAppearance::defaultFont().withSize(15));
  m_movieCaption->setTextColor(tk::Color::whiteColor());
  m_movieCaption->setShadowColor(tk::Color::black());
  m_movieCaption->setAlpha(0.0);
  host->insertSubview(m_movieCaption, 0);
  tk::View::animate(0.4, [caption = m_movieCaption] { caption->setAlpha(0.6); });

  auto button = tk::Button::make(tk::ButtonType::Custom);
  button->setTitle(std::string(kCancelTitle), tk::ControlState::Normal);
  button->titleLabel()->setFont(AppAppearance::defaultFont().withSize(16));
  const double width = std::max(button->sizeThatFits(tk::Size()).width + 18.0, 70.0);
  button->setFrame(tk::Rect(size.width / 2 - width / 2, size.height + 20, width, 30));
  tk::Color background = AppAppearance::defaultLightColor();
  if (ColorAnalysisPtr analysis = AppAppearance::currentColorAnalysis(); analysis && !analysis->brightColors().empty())
    background = AppearanceUtility::adjustColorWithHueOffset(analysis->brightColors().front(), 0.0, -0.25, -0.2);
  button->setBackgroundColor(background);
  button->setTitleColor(AppAppearance::defaultLightColor(), tk::ControlState::Normal);
  button->layer().setCornerRadius(12);
  button->setUserInteractionEnabled(false);
  button->setAlpha(0.0);
  host->insertSubview(button, 0);
  m_movieCancel = button;
  tk::View::animate(0.4, [button] { button->setAlpha(1.0); });

  // Everything but the button is held off while the movie paints.
  std::weak_ptr<GraphicsContentViewController> weak =
      std::static_pointer_cast<GraphicsContentViewController>(shared_from_this());
  TouchViewUtility::presentTouchInterceptView(
      [weak](const tk::Point&) {
        auto self = weak.lock();
        if (self == nullptr || self->m_videoPainter == nullptr) return;
        self->m_videoPainter->cancelVideoAssetProcessing();
        if (self->m_movieCaption != nullptr) self->m_movieCaption->setText(self->m_videoPainter->progressDescription());
      },
      m_movieCancel);
}

void GraphicsContentViewController::hideMovieProgress() {
  TouchViewUtility::dismissTouchView();
  if (m_movieCaption != nullptr) m_movieCaption->removeFromSuperview();
  if (m_movieCancel != nullptr) m_movieCancel->removeFromSuperview();
  m_movieCaption.reset();
  m_movieCancel.reset();
}

tk::ImagePtr GraphicsContentViewController::highQualityResizeOfPreviewSizedImageToFullSizeImage(const tk::ImagePtr& image) {
  if (image == nullptr) return nullptr;
  if (m_fullSizedImageSize == m_previewSizedImageSize) return image;
  tk::ImagePtr resized = ImageUtility::highQualityResizedImage(image, m_fullSizedImageSize, false);
  if (resized != nullptr) keepVideoAsset(*resized, VideoAsset::associatedVideoAsset(*image));
  if (resized != nullptr) keepLivePhoto(*resized, LivePhoto::associatedLivePhoto(*image));
  return resized;
}

bool GraphicsContentViewController::styleActive() {
  return m_graphicsView != nullptr && m_graphicsView->getAdjustment(kStyleNoneAdjustment) == 0.0f;
}

tk::ImagePtr GraphicsContentViewController::processedFullSizedImage() {
  if (m_graphicsView == nullptr) return nullptr;
  ++m_fullSizedPaintings;
  if (styleActive())
    return highQualityResizeOfPreviewSizedImageToFullSizeImage(processedPreviewSizedImageWithHighQualitySignature());
  tk::ImagePtr full = fullResolutionImage();
  if (full == nullptr) {
    CLog::Line("GraphicsContentViewController: no full-resolution picture; the preview painting is resized");
    return highQualityResizeOfPreviewSizedImageToFullSizeImage(processedPreviewSizedImageWithHighQualitySignature());
  }
  return m_graphicsView->drawImageWithoutStyle(full, m_previewSizedImageSize);
}

void GraphicsContentViewController::processedFullSizeImageWithoutTransitionAndCompletion(ImageCompletion completion) {
  ++m_fullSizedPaintings;
  std::weak_ptr<GraphicsContentViewController> weak =
      std::static_pointer_cast<GraphicsContentViewController>(shared_from_this());
  auto styled = [weak, completion] {
    auto self = weak.lock();
    if (self == nullptr) {
      if (completion) completion(nullptr);
      return;
    }
    self->processedPreviewSizedImageWithHighQualitySignatureWithCompletion([weak, completion](tk::ImagePtr image) {
      auto inner = weak.lock();
      tk::ImagePtr full = inner ? inner->highQualityResizeOfPreviewSizedImageToFullSizeImage(image) : nullptr;
      if (completion) completion(full);
    });
  };
  if (m_graphicsView == nullptr || styleActive()) {
    styled();
    return;
  }
  tk::ImagePtr full = fullResolutionImage();
  tk::ImagePtr unstyled = full ? m_graphicsView->drawImageWithoutStyle(full, m_previewSizedImageSize) : nullptr;
  if (unstyled == nullptr) {
    // Nothing drawn without the style: the preview road answers instead, once.
    styled();
    return;
  }
  if (!hasAssociatedVideoAsset()) {
    if (completion) completion(unstyled);
    return;
  }
  processedPreviewSizedImageWithHighQualitySignatureWithCompletion([unstyled, completion](tk::ImagePtr painted) {
    if (painted == nullptr) {
      if (completion) completion(nullptr);
      return;
    }
    keepVideoAsset(*unstyled, VideoAsset::associatedVideoAsset(*painted));
    if (completion) completion(unstyled);
  });
}

// --- Outputs behind the "Processing..." cover ---

void GraphicsContentViewController::processImageWithTransition(const ImageProducer& producer, ImageCompletion completion,
                                                               const std::string& completionString) {
  processImageWithTransition(AsyncImageProducer([producer](ImageCompletion done) { done(producer ? producer() : nullptr); }),
                             std::move(completion), completionString);
}

void GraphicsContentViewController::processImageWithTransition(const AsyncImageProducer& producer,
                                                               ImageCompletion completion,
                                                               const std::string& completionString) {
  ApplicationUtility::beginIgnoringInteractionEvents();
  auto activity = std::make_shared<PigmoraHorizontalActivityViewPtr>();
  tk::ViewPtr transition = TransitionFactory::blackTransitionWithAlpha(kTransitionAlpha);
  TransitionFactory::customTransitionFor(
      transition,
      [activity] {
        *activity = PigmoraHorizontalActivityView::activityView();
        (*activity)->startAnimating();
        return tk::ViewPtr(*activity);
      },
      kProcessingCaption);
  auto fadeOut = [completion](tk::ImagePtr image) {
    TransitionUtility::fadeFromLastFullScreenTransition(kTransitionFadeDuration, 0.0, true, [completion, image](bool) {
      if (completion) completion(image);
      ApplicationUtility::endIgnoringInteractionEvents();
    });
  };
  TransitionUtility::fadeToFullScreenTransition(
      transition, kTransitionFadeDuration, [producer, transition, activity, fadeOut, completionString](bool) {
        producer([transition, activity, fadeOut, completionString](tk::ImagePtr image) {
          if (image == nullptr || *activity == nullptr) {
            fadeOut(image);
            return;
          }
          TransitionUtility::setStringForTransition(completionString, transition.get(), kCompletionCaptionDelay);
          (*activity)->stopAnimatingAndTransitionToOneCircle(kCollapseDuration,
                                                             [fadeOut, image](bool) { fadeOut(image); });
        });
      });
}

void GraphicsContentViewController::processedPreviewSizedImageWithTransition(ImageCompletion completion,
                                                                             const std::string& completionString) {
  processImageWithTransition(ImageProducer([this] { return processedPreviewSizedImageWithHighQualitySignature(); }),
                             std::move(completion), completionString);
}

void GraphicsContentViewController::processedFullSizedImageWithTransition(ImageCompletion completion,
                                                                          const std::string& completionString) {
  processImageWithTransition(ImageProducer([this] { return processedFullSizedImage(); }), std::move(completion),
                             completionString);
}

void GraphicsContentViewController::processedFullSizedImageBehindQuietCover(ImageCompletion completion) {
  ApplicationUtility::beginIgnoringInteractionEvents();
  const tk::ViewPtr cover = TransitionFactory::blackTransitionWithAlpha(kTransitionAlpha);
  auto fadeOut = [completion](tk::ImagePtr image) {
    TransitionUtility::fadeFromLastFullScreenTransition(kTransitionFadeDuration, 0.0, true, [completion, image](bool) {
      if (completion) completion(image);
      ApplicationUtility::endIgnoringInteractionEvents();
    });
  };
  std::weak_ptr<GraphicsContentViewController> weak =
      std::static_pointer_cast<GraphicsContentViewController>(shared_from_this());
  TransitionUtility::fadeToFullScreenTransition(cover, kTransitionFadeDuration, [weak, fadeOut](bool) {
    auto self = weak.lock();
    if (self == nullptr) {
      fadeOut(nullptr);
      return;
    }
    self->processedFullSizeImageWithoutTransitionAndCompletion(fadeOut);
  });
}

void GraphicsContentViewController::processedFullSizedImageWithCompletion(ImageCompletion completion) {
  processImageWithTransition(
      AsyncImageProducer([this](ImageCompletion done) { processedFullSizeImageWithoutTransitionAndCompletion(done); }),
      std::move(completion), kReadyCaption);
}
