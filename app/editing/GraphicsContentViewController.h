#pragma once

// The controller that shows the painting inside the editing screen. The first time its view loads it makes
// the painting view (CameraGraphicsView) and the zoomable content view that hosts it. It keeps the size
// variants of the current picture (full size, working "preview" size, thumbnail size), its metadata, name,
// file bytes and faces, hands the preview-size picture to the painting view, and produces the finished
// outputs: the painting at preview size, at analysis size, at thumbnail size, with the high-quality
// signature, and at full size, optionally behind a full-screen "Processing..." cover. Main thread.
//
// Rules:
// - The painting view renders at the preview size P (the picture fitted into the working square of the
//   detail level, AppConstants); it sits, scaled uniformly by F.height / P.height, in a container of the
//   full size F, and the content view zooms and scrolls in full-size coordinates.
// - Pictures come from outside and are not trusted: a full size above the decoders' pixel cap
//   (kImageMaximumPixelCount) is brought down to it, aspect kept, before anything is sized from it.
// - The full-resolution picture is parked in a memory-mapped file (MemoryMappedImage), not kept as a
//   second copy in memory; fullResolutionImage() answers an image over the mapping.
// - Preview-size and thumbnail-size pictures are transient: clearImageCache lets them go as soon as the
//   painting view has the pixels.
// - A camera picture is handed to the painting view while it is set; any other waits for
//   restorePreviewSizedImage (the editing screen's next appearance).
// - A movie that comes with a picture (its poster) is attached to the painting view, which shows its play
//   button; a picture without one detaches it.
// - A movie that comes with a picture is painted only by the asynchronous outputs, with interaction held
//   off by a full-screen touch intercept whose one live spot is the "Cancel" button; the synchronous
//   outputs never turn the main loop while a movie paints (they answer the still painting, with a log line).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QVariantMap>

#include "app/media/FaceFeature.h"
#include "app/media/LivePhoto.h"
#include "platform/toolkit/controllers/ViewController.h"
#include "platform/toolkit/values/Geometry.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/View.h"

class CameraGraphicsView;
struct GraphicsContentFaceSearch;
class ContentView;
class MemoryMappedImage;
class VideoAsset;
namespace tk {
class Label;
}

// What paints a movie frame by frame through the painting and reports its progress. The content controller
// makes one over its painting view when its view loads (PaintingViewVideoAssetPainter); tests may give it
// another.
class VideoAssetPainter {
public:
  using Completion = std::function<void(std::shared_ptr<VideoAsset> paintedMovie, bool cancelled)>;
  using Progress = std::function<void(double fraction)>;

  virtual ~VideoAssetPainter() = default;
  virtual void stopVideoAsset() = 0;
  // Starts painting the movie; the completion comes once, on the main queue.
  virtual void processVideoAsset(const std::shared_ptr<VideoAsset>& movie, Completion completion, Progress progress) = 0;
  virtual void cancelVideoAssetProcessing() = 0;
  // What the movie writer says of its progress ("Calculating...", "1 minute remaining").
  virtual std::string progressDescription() const = 0;
};

class GraphicsContentViewController : public tk::ViewController {
public:
  using ImageCompletion = std::function<void(tk::ImagePtr image)>;
  using ImageProducer = std::function<tk::ImagePtr()>;
  using AsyncImageProducer = std::function<void(ImageCompletion)>;
  using Block = std::function<void()>;

  static constexpr const char* kStyleNoneAdjustment = "Pigmora Style None On/Off";
  static constexpr const char* kProcessingCaption = "Processing...";
  static constexpr const char* kReadyCaption = "Ready";
  static constexpr const char* kCalculatingCaption = "Calculating...";
  static constexpr const char* kCancelTitle = "Cancel";
  static constexpr double kAnalysisSide = 512.0;
  static constexpr double kTransitionAlpha = 0.6;
  static constexpr double kTransitionFadeDuration = 0.2;
  static constexpr double kCompletionCaptionDelay = 1.45;
  static constexpr double kCollapseDuration = 1.25;

  GraphicsContentViewController();
  ~GraphicsContentViewController() override;
  static std::shared_ptr<GraphicsContentViewController> make();

  // --- View set-up ---
  void viewDidLoad() override;
  // Null until the view has loaded.
  CameraGraphicsView* graphicsView() const { return m_graphicsView.get(); }
  ContentView* contentView() const { return m_contentView.get(); }
  // The container of full size that holds the painting view inside the content view; null before a picture.
  tk::View* containerView() const { return m_containerView.get(); }

  // --- The picture and its variants ---
  // Sets the picture: size variants, faces, painting-view placement. The image must not be null (refused
  // with a log line). fullSize is the size of the full-size output (the picture's own size as a rule).
  void setImage(const tk::ImagePtr& image, const tk::Size& fullSize, bool fromSnap, const QVariantMap& metadata = {},
                const std::string& imageName = {}, const QByteArray& imageData = {});
  // Places the painting view at the preview size and runs the block while it is sized so (see the rules).
  void setGraphicsViewWithImageSize(const tk::Size& previewSize, const Block& imageBlock);
  // Hands the preview-size picture and its faces to the painting view (nothing without one).
  void restorePreviewSizedImage();
  void clearImageCache();

  // Starts making the copies of a picture that take time on the global queue: its working-size copy and
  // the faces found in it and, with keepFullResolution, the full-size copy that setFullResolutionImage
  // keeps. A following setImage or setFullResolutionImage of the same picture takes them from there
  // (waiting for what is under way, making on the spot what no worker has begun) instead of making them
  // on the main thread; any other picture is handled as before. A new call replaces the pictures of the
  // last one, dropping what was not begun. Main thread; the picture is only read.
  void prepareImage(const tk::ImagePtr& image, bool keepFullResolution);

  // Kept for detail changes and unstyled full-size output; null clears it.
  void setFullResolutionImage(const tk::ImagePtr& image);
  // An image over the parked pixels, or null.
  tk::ImagePtr fullResolutionImage() const;
  // The full-size picture's size as it shows (upright), in pixels; zero without one.
  tk::Size fullResolutionImageSize() const;

  const tk::Size& fullSizedImageSize() const { return m_fullSizedImageSize; }
  const tk::ImagePtr& previewSizedImage() const { return m_previewSizedImage; }
  const tk::Size& previewSizedImageSize() const { return m_previewSizedImageSize; }
  const tk::ImagePtr& thumbnailSizedImage() const { return m_thumbnailSizedImage; }
  const tk::Size& thumbnailSize() const { return m_thumbnailSize; }
  void setThumbnailSize(const tk::Size& size) { m_thumbnailSize = size; }
  // The faces in the working copy; waits for their search when it has not ended.
  const std::vector<sFaceFeature>& imageFeatures() const;
  const QVariantMap& imageMetadata() const { return m_imageMetadata; }
  const std::string& imageName() const { return m_imageName; }
  const QByteArray& imageData() const { return m_imageData; }
  bool imageFromSnap() const { return m_imageFromSnap; }
  void setImageFromSnap(bool fromSnap) { m_imageFromSnap = fromSnap; }

  // The movie of the last picture set, or null.
  const std::shared_ptr<VideoAsset>& associatedVideoAsset() const { return m_videoAsset; }
  bool hasAssociatedVideoAsset() const { return m_videoAsset != nullptr; }
  // The Live Photo the last picture set stands for (its associated object), or null.
  const LivePhotoPtr& associatedLivePhoto() const { return m_livePhoto; }
  bool hasAssociatedLivePhoto() const { return m_livePhoto != nullptr; }
  void setVideoAssetPainter(std::shared_ptr<VideoAssetPainter> painter) { m_videoPainter = std::move(painter); }
  const std::shared_ptr<VideoAssetPainter>& videoAssetPainter() const { return m_videoPainter; }

  // --- Forwarded switches ---
  void setUseTwoTouchPanning(bool twoTouches);
  // Accepted; fast rendering changes nothing here.
  void enableFastRendering(bool) {}

  // --- Thumbnails ---
  // Runs the block with the painting view showing the thumbnail crop in thumbnail mode, strokes off. The
  // painting view keeps the crop afterwards: restorePreviewSizedImage brings the picture back.
  void beginGeneratingThumbnailsForImage(const Block& block);
  tk::ImagePtr thumbnailForImage();

  // --- Preview-size outputs (null when nothing could be drawn) ---
  tk::ImagePtr cachedProcessedPreviewSizedImage();
  tk::ImagePtr processedPreviewSizedImage();
  tk::ImagePtr cachedProcessedPreviewSizedImageWithoutSignature();
  tk::ImagePtr processedPreviewSizedImageWithoutSignature();
  tk::ImagePtr cachedProcessedAnalysisSizedImage();
  tk::ImagePtr cachedProcessedAnalysisSizedImageWithoutSignature();

  // --- High-quality outputs ---
  // The preview painting with the high-quality signature; never paints a movie (see the rules).
  tk::ImagePtr processedPreviewSizedImageWithHighQualitySignature();
  // The same, painting the movie first when there is one; the completion gets null when that was cancelled.
  void processedPreviewSizedImageWithHighQualitySignatureWithCompletion(ImageCompletion completion);
  // The image unchanged when the full size equals the preview size, else a high-quality resize to the full
  // size that keeps the image's movie. Null for null.
  tk::ImagePtr highQualityResizeOfPreviewSizedImageToFullSizeImage(const tk::ImagePtr& image);
  tk::ImagePtr processedFullSizedImage();
  void processedFullSizeImageWithoutTransitionAndCompletion(ImageCompletion completion);
  // How many full-size paintings the two above have begun (what keeps a painting for later counts on it).
  std::size_t fullSizedPaintingCount() const { return m_fullSizedPaintings; }

  // --- Outputs behind the "Processing..." cover ---
  void processImageWithTransition(const ImageProducer& producer, ImageCompletion completion,
                                  const std::string& completionString);
  void processImageWithTransition(const AsyncImageProducer& producer, ImageCompletion completion,
                                  const std::string& completionString);
  void processedPreviewSizedImageWithTransition(ImageCompletion completion, const std::string& completionString);
  void processedFullSizedImageWithTransition(ImageCompletion completion, const std::string& completionString);
  void processedFullSizedImageWithCompletion(ImageCompletion completion);
  // The full-size painting behind a cover that only dims the window and holds its input, without an
  // indicator or caption of its own: for a caller that shows its own progress (the exporter's box), so
  // that one indicator shows at a time.
  void processedFullSizedImageBehindQuietCover(ImageCompletion completion);

  // The caption shown while a movie paints (null otherwise).
  tk::Label* movieCaptionLabel() const { return m_movieCaption.get(); }
  tk::View* movieCancelButton() const { return m_movieCancel.get(); }

private:
  bool styleActive();
  void releasePreparedImageOnceTaken();
  // The faces for the painting view, asked for when its first painting needs them.
  std::function<const std::vector<sFaceFeature>*()> faceFeatureSource() const;
  tk::ImagePtr drawPreview(bool useCachedTexture, bool withSignature);
  tk::ImagePtr analysisImage(bool withSignature);
  void paintMovie(const tk::ImagePtr& still, const std::function<void(tk::ImagePtr, bool cancelled)>& done);
  void showMovieProgress();
  void hideMovieProgress();

  std::shared_ptr<CameraGraphicsView> m_graphicsView;
  std::shared_ptr<ContentView> m_contentView;
  tk::ViewPtr m_containerView;

  struct sPreparedImage;
  // The copies prepareImage makes, until setImage and setFullResolutionImage have taken them.
  std::shared_ptr<sPreparedImage> m_prepared;
  std::shared_ptr<MemoryMappedImage> m_fullResolution;
  tk::Size m_fullSizedImageSize;
  tk::ImagePtr m_previewSizedImage;
  tk::Size m_previewSizedImageSize;
  tk::ImagePtr m_thumbnailSizedImage;
  tk::Size m_thumbnailSize;
  std::shared_ptr<GraphicsContentFaceSearch> m_faceSearch;
  QVariantMap m_imageMetadata;
  std::string m_imageName;
  QByteArray m_imageData;
  bool m_imageFromSnap = false;

  std::size_t m_fullSizedPaintings = 0;

  std::shared_ptr<VideoAsset> m_videoAsset;
  LivePhotoPtr m_livePhoto;
  std::shared_ptr<VideoAssetPainter> m_videoPainter;
  std::shared_ptr<tk::Label> m_movieCaption;
  tk::ViewPtr m_movieCancel;
};
