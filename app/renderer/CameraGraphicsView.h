#pragma once

// The painting view: the one view through which every screen reaches the painting renderer. It owns, for
// as long as it lives, the graphics device that draws into its render layer and the painting controller
// that runs the pipeline.
//
// Threading: main thread only, unless a comment says otherwise. Work on the controller and the device
// runs on the render queue of CommonRenderThreading: synchronously for set-up, clearing and draws into
// images; asynchronously, in call order, for image input, layout, adjustment sets and render requests, so
// that the main thread does not wait behind a painting. The render queue runs the view's device-set block
// before each block, so the view's device is current there.
//
// Rendering on the desktop: each render is made into an image of the view's size, read back, and shown
// in an image view that lies beneath every other subview; without that image view the frame is presented
// through the render layer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QImage>

#include "app/media/FaceFeature.h"
#include "app/media/VideoAssetController.h"
#include "app/media/VideoAssetExportController.h"
#include "app/media/VideoAssetOutputController.h"
#include "app/signature/SignatureStrokes.h"
#include "foundation/CAffineTransform.h"
#include "foundation/CImage.h"
#include "graphics/IDevice.h"
#include "math/CIVector.h"
#include "platform/toolkit/services/DisplayLink.h"
#include "platform/toolkit/services/NotificationCenter.h"
#include "platform/toolkit/values/Color.h"
#include "platform/toolkit/values/Image.h"
#include "platform/toolkit/views/ImageView.h"
#include "platform/toolkit/views/View.h"

namespace tk {
class GestureRecognizer;
class RenderLayer;
}  // namespace tk
class PaintingFullResolution;
class PaintingMovies;
class PaintingSignatureSettings;
class PaintingQueue;
class PigmoraGraphicsController;
class StrokeGraphicsController;
struct sColorTreatment;
class VideoButtonView;
class CameraGraphicsView;

class CameraGraphicsViewDelegate {
public:
  virtual ~CameraGraphicsViewDelegate() = default;
  virtual void cameraGraphicsViewTouchesBegan(CameraGraphicsView& view, const tk::TouchSet& touches) = 0;
  virtual void cameraGraphicsViewTouchesEnded(CameraGraphicsView& view, const tk::TouchSet& touches) = 0;
};

// A description of an image's pixels as the platform holds them.
struct sImagePixels {
  // How alpha sits in a pixel.
  enum class EAlpha { None, PremultipliedLast, Last, NoneSkipLast, PremultipliedFirst, First, NoneSkipFirst, Only };

  int width = 0;
  int height = 0;
  std::size_t bytesPerRow = 0;
  // Colour components of the colour space: 1 grey, 3 RGB.
  int componentCount = 3;
  EAlpha alpha = EAlpha::PremultipliedLast;
  int orientation = 0;
  bool displayP3 = false;
  const std::uint8_t* data = nullptr;
};

class CameraGraphicsView : public tk::View, public VideoAssetPaintingTarget {
public:
  using Block = std::function<void()>;
  // The twelve arguments handed to processImage's block: buffer width in pixels (row length), buffer
  // height, image width, image height, x offset, y offset, source width, source height, orientation,
  // pixel-order code (0 alpha first, 1 alpha last or none, 2 alpha only), Display P3, pixels. The pixels
  // are valid only during the call.
  using PixelBlock = std::function<void*(int, int, int, int, int, int, int, int, int, int, bool, const void*)>;

  static constexpr const char* kGraphicsViewWillRenderNotification = "kGraphicsViewWillRenderNotification";
  static constexpr const char* kGraphicsViewWillShowOriginalNotification =
      "kGraphicsViewWillShowOriginalNotification";
  // Posted (default centre, main thread, the view as object) each time the image view takes a rendered
  // painting. Under kPaintingFinalKey (bool): true when it answers the last render asked of the view, so
  // that nothing asked to be painted is waiting or under way and the painting on screen stays.
  static constexpr const char* kGraphicsViewDidShowPaintingNotification = "kGraphicsViewDidShowPaintingNotification";
  static constexpr const char* kPaintingFinalKey = "final";

  // --- Creation and lifetime ---
  // A view of the frame, with its device and controller made on the render queue.
  static std::shared_ptr<CameraGraphicsView> make(const tk::Rect& frame);
  // The view made first that is still alive, or null; it never makes one.
  static CameraGraphicsView* sharedInstance();
  explicit CameraGraphicsView(const tk::Rect& frame);
  ~CameraGraphicsView() override;

  // The graphics device and the controller: use them only on the render queue. Null when no device could
  // be made (the view then draws nothing).
  QV::Graphics::IDevice* device() const { return m_device; }
  PigmoraGraphicsController* graphicsController() const { return m_graphicsController; }
  tk::RenderLayer& renderLayer() const;

  static int maxTextureSize();
  bool renderOutputImageViewSupported() const { return true; }
  bool useHighQualitySignature() const { return false; }
  // The view hands out no stroke renderer and has no stroke mode to switch: strokes are the signature
  // pad's, drawn by its own renderer.
  StrokeGraphicsController* strokeGraphicsController() const { return nullptr; }
  void setStrokeEnabled(bool /*enabled*/) {}

  // --- Image input ---
  // The picture goes to the controller on the render queue, posted and not waited for (its pixels are held
  // until then, the features copied); currentImageSize answers its buffer size at once.
  void setImageWithImage(const tk::ImagePtr& image);
  void setImageWithImage(const tk::ImagePtr& image, const std::vector<sFaceFeature>* features);
  // The same with faces still being searched: the block is asked for them on the render queue when the
  // first painting of the picture needs them (which may wait there for the search to end).
  void setImageWithImage(const tk::ImagePtr& image, const std::function<const std::vector<sFaceFeature>*()>& features);
  // Sets the picture and draws it, waited for.
  void restoreImageWithImage(const tk::ImagePtr& image);
  // Makes ahead, on the render queue and not waited for, the input textures of a picture that will be set
  // soon: pixelSize pixels in the given format.
  void prepareForImage(const tk::Size& pixelSize, QImage::Format format);
  // Turns the image into tightly packed pixels and calls the block with them; returns its result.
  void* processImage(const tk::ImagePtr& image, const PixelBlock& block);
  // The same over pixels described directly.
  static void* processPixels(const sImagePixels* pixels, const PixelBlock& block);
  // The description of an image's pixels; unusual formats are first converted into converted.
  static sImagePixels describe(const tk::Image& image, QImage& converted);
  void clearImage();
  void deleteTemporaryTextures();
  // Makes the painting's programs and fixed textures ahead of the first picture: a small picture is painted
  // once on the render queue (asynchronously) and let go; nothing is shown. Nothing when a picture is set
  // already.
  void preparePainting();
  tk::Size currentImageSize() const { return m_currentImageSize; }
  int currentImageOrientation() const { return m_currentImageOrientation; }
  void setCurrentImageOrientation(int orientation) { m_currentImageOrientation = orientation; }

  // --- Size and scale ---
  void layoutSubviews() override;
  void resetContentScaleFactor(float scale);
  void resetContentScaleFactor(float scale, bool frameChanged);
  void setCameraViewport(const tk::Rect& rect, float contentScaleFactor);
  tk::Rect cameraViewport() const;
  tk::Rect currentDisplayFrame() const;

  // --- Style ---
  void togglePigmora();
  bool pigmoraEnabled() const { return m_pigmoraEnabled; }
  void setImageScale(double scale);
  void setHighQualitySignature(bool highQuality);

  // --- Render requests ---
  void beginDrawView();
  void drawView();
  void drawViewAndUseCachedTexture(bool use);
  void drawViewAndUseCachedTexture(bool use, bool fineLayer);
  void reconstructAndDrawView();
  // Main thread: a quick painting at the size the painting shows at now (when that is far smaller than its
  // working size; within kQuickPaintingMaximumPixels), rendered as drawViewAndUseCachedTexture(false)
  // renders, and then the painting in full as a request of its own, asked on the main thread once the render
  // queue is free of what holds it (a picture's intake waits only for the quick one). Without a quick size:
  // the painting in full at once.
  void drawViewQuicklyThenInFull();
  // A painting in full is preceded by a quick one at about the size shown (delivered as a painting that is
  // not final) when the working size has at least this many pixels and the size shown at most this share of
  // them.
  static constexpr double kQuickRenderMinimumPixels = 2.0e6;
  static constexpr double kQuickRenderShare = 1.0 / 3.0;
  // The quick painting has at most this many pixels (the shape of the size shown, reduced): its time goes
  // with its pixels, and it is there to show the new painting soon, not finely (the one in full follows).
  static constexpr double kQuickPaintingMaximumPixels = 0.5e6;
  // Main thread: whether a slider is being dragged. While it is, a redraw from the cached painting is
  // painted at the size the painting shows at (when a quick painting would be, by the figures above) from
  // reduced copies of the cached painting (PigmoraGraphicsController::RenderReducedCachedPainting), and is
  // shown as a painting that is not final; the redraw at the working size follows as a request of its own
  // once the drag has paused for kDragPauseSeconds, or at once when it ends.
  void setAdjustmentDragging(bool dragging);
  bool adjustmentDragging() const { return m_adjustmentDragging.load(); }
  static constexpr double kDragPauseSeconds = 0.3;
  void applyRenderBlock(Block block);
  void applyRenderBlock(Block block, bool willRender);
  void renderAdjustments();
  bool shouldShowActivityIndicator() const;
  void addActivityView();
  void removeActivityView();
  void setShowOriginal(bool show);
  bool showOriginal() const { return m_showOriginal; }
  // Main thread: whether a render asked of the view has not been rendered yet (asked, under way, or a
  // render block waiting to ask for it). Work that can wait (side-bar thumbnails) waits while it is true.
  bool rendersPending() const;
  void setUseRenderOutputImageView(bool use);
  bool useRenderOutputImageView() const { return m_renderOutputImageView != nullptr; }
  tk::ImageView* renderOutputImageView() const { return m_renderOutputImageView.get(); }
  // The image last rendered for the image view (any thread; guarded by the view's lock).
  tk::ImagePtr renderOutputImage() const;
  // The same when no signature was drawn on it (null otherwise): what a redraw from the cached painting
  // without the signature gives.
  tk::ImagePtr renderOutputImageWithoutSignature() const;
  // Screen pixels per pixel of the rendered image as the view was last shown (main thread; 1 before);
  // below one half the render queue makes the image's reduced copies (tk::Image::draw) before the
  // frame is handed to the main thread, so that a painting shown small is drawn from them at once.
  double displayScale() const { return m_displayScale.load(); }
  void updateDisplayScale();
  bool shouldUseDirectToScreenOutputAsLayerContents() const { return false; }
  // Synchronous draws into images. Null when nothing could be drawn.
  tk::ImagePtr drawCurrentImageToImageOfSize(const tk::Size& size, bool useCachedTexture);

  // --- Adjustments, defaults and forwarding setters ---
  // Named adjustments as unit values in [0, 1]. Sets are queued on the render queue in call order; a read
  // sees every set made before it: on the main thread from the values the view keeps (see the private
  // part), which the read waits for only after work whose outcome the main thread cannot foresee; on the
  // render queue from the controller.
  using AdjustmentValues = std::map<std::string, float>;
  using AdjustmentDefaultList = std::vector<std::pair<std::string, float>>;
  // Render queue: records every catalogue adjustment's current value as its default, once per view. Meant
  // to run right after the controller is made, before anything can change a value.
  void captureAdjustmentDefaults();
  // Captures the defaults (on the render queue) when that has not happened yet; main thread.
  void ensureAdjustmentDefaultsAreInitialized();
  bool adjustmentDefaultsCaptured() const { return m_adjustmentDefaultsCaptured; }
  const AdjustmentValues& defaultAdjustmentsDictionary();
  // The defaults in catalogue order.
  const AdjustmentDefaultList& defaultAdjustmentsList();
  void setAdjustment(const std::string& name, float value);
  void setAdjustment(const std::string& name, float value, bool reconstructOutput);
  float getAdjustment(const std::string& name);
  std::string getAdjustmentString(const std::string& name);
  std::string adjustmentValueDescription(const std::string& name, float value);
  // 0 for a name that is no adjustment.
  float getAdjustmentDefault(const std::string& name);
  // Any thread: whether a change of the named adjustment acts only in the painting's finish, so that a
  // redraw from the cached painting (drawViewAndUseCachedTexture(true)) shows it as a full render does.
  static bool adjustmentActsOnFinish(const std::string& name);
  void setAdjustmentDefault(const std::string& name);
  void setAdjustmentDefaults();
  // Every adjustment but the excluded ones back to its default, in catalogue order, each reconstructing.
  void setAdjustmentDefaultsExcludingAdjustments(const std::vector<std::string>& excluded);
  AdjustmentValues getAdjustmentDefaultsExcludingAdjustments(const std::vector<std::string>& excluded);
  void adjustmentWillBeginChange() {}
  void adjustmentWillFinishChange() {}
  void gestureWillBegin(const tk::Point&) {}
  void gestureValueChanged(const tk::Point&, const tk::Point&) {}
  void gestureWillFinish(const tk::Point&, const tk::Point&) {}

  // One row of the developer adjustments panel: the name label, the value label and the slider's value.
  struct sAdjustmentPanelRow {
    std::string name;
    std::string valueText;
    float sliderValue = 0.0f;
  };
  // The panel's rows; empty until a panel fills it. After every set the row of that name shows the new
  // value. Main thread.
  static std::vector<sAdjustmentPanelRow>& adjustmentPanelRows();

  // Forwarding setters. The vignette sharpness, transparency and output ones wait for the render queue;
  // the vignette, edge, signature and texture ones are queued. The signature's switch and quality are
  // answered from what the view last asked.
  void setSignatureStrokeEnabled(bool enabled);
  bool signatureStrokeEnabled();
  bool highQualitySignature();
  // The signature laid on the painting (CameraGraphicsViewSignature.cpp). Each setter posts its change to
  // the render queue, after every request made before it, and redraws nothing: the holder asks for a draw.
  // A drawn list switches the signature to strokes, an image to image mode; no signature changes nothing.
  void setSignatureStrokePoints(const StoredSignature& signature);
  // A grey image; an empty one removes it.
  void setSignatureStrokeImage(const QV::Foundation::CImage& image);
  void setSignatureStrokeImageEnabled(bool enabled);
  // Width over height of the signature's drawing area.
  void setSignatureAspectRatio(float ratio);
  void setSignatureColor(const tk::Color& color);
  // Where the signature's unit square lies on the painting's (both y up).
  void setSignatureStrokeTransform(const QV::Foundation::CAffineTransform& transform);
  // Null clears the mask; a colour image is turned grey first.
  void setMaskImage(const tk::ImagePtr& image);
  void setVignette(double value);
  double getVignette();
  void setVignetteSharpness(double value);
  double getVignetteSharpness();
  void setVignetteTransparent(double value);
  double getVignetteTransparent();
  void setEdge(double value);
  double getEdge();
  void setEdgeSigma(double value);
  double getEdgeSigma();
  void setThumbnailGeneration(bool thumbnail);
  void setDetailScale(double scale);
  void setUseDirectToScreenOutput(bool use);
  void setCachedTextureUseForFineLayer(bool use);
  void setDryBrushTexture(const tk::ImagePtr& image);
  void setCanvasTexture(const tk::ImagePtr& texture, const tk::ImagePtr& density, const tk::Color& canvasColor,
                        double heightScaleMultiplier, double strengthScaleMultiplier, double shininess);
  void setDryBrushBlendMode(unsigned mode);
  // The colour treatment of the painting (its recolouring and basic colour stages, ColorTreatment.h) at
  // the unit Color strength; with strengthOnly only what the strength changes (the palette stays).
  // Queued on the render queue after every request made before it; redraws nothing.
  void setColorTreatment(const sColorTreatment& treatment, double unitStrength, bool strengthOnly = false);

private:
  // A picture's pixels described on the main thread and kept for the render queue.
  struct sHeldPixels;
  // Main thread: the picture's pixels held, and its buffer size recorded as the current image size.
  std::shared_ptr<const sHeldPixels> holdPixels(const tk::ImagePtr& image);
  // On the render queue: hands the pixels to the controller as a still at time zero, then runs then while
  // they are still at hand.
  void setControllerPixels(const sImagePixels* described, const Block& then);
  // The image set on the render queue (posted, not waited for), then the block run there.
  void setImageAndThen(const tk::ImagePtr& image, Block then);
  // Bytes a pixel of the description, and the buffer processPixels hands over for it (none when it
  // refuses the pixels).
  static int bytesPerPixel(const sImagePixels& pixels);
  static std::optional<tk::Size> processedBufferSize(const sImagePixels* pixels);

  bool m_adjustmentDefaultsCaptured = false;
  AdjustmentDefaultList m_defaultAdjustmentList;
  AdjustmentValues m_defaultAdjustments;

  // --- The painting's values as the main thread knows them ---
  // The main thread reads the controller's values without waiting for the render queue: it keeps what the
  // controller answers for every catalogue adjustment and for the vignette and edge controls. A set of an
  // adjustment writes at once the value the controller will answer once the set has run
  // (PigmoraGraphicsController::AdjustmentValueAfterSet). Work whose outcome the main thread cannot foresee
  // (the vignette and edge setters, a change of style mode, a set whose outcome the name and value do not
  // tell, a set made on the render queue itself) leaves values unsettled until a snapshot of the
  // controller's values, taken on the render queue behind that work, comes back to the main thread; a
  // read of an unsettled value takes the snapshot itself and waits for it, as every read once did.
  struct sPaintingValues {
    AdjustmentValues adjustments;
    double vignette = 0.0;
    double vignetteSharpness = 0.0;
    double vignetteTransparent = 0.0;
    double edge = 0.0;
    double edgeSigma = 0.0;
  };
  // Render queue: the controller's values now.
  sPaintingValues readPaintingValues() const;
  // Main thread: takes in a snapshot that covers every write up to the given one and the given count of
  // sets made on the render queue; values written later keep what their writes gave them.
  void applyPaintingValues(std::uint64_t write, const sPaintingValues& values, std::uint64_t renderQueueWrites);
  // Main thread: a snapshot behind everything posted so far, taken on the render queue and handed back
  // without waiting, or taken and waited for. Each is posted right behind the write it follows, so that
  // work queued later (a painting) never stands between a write and its snapshot; on the render queue a
  // snapshot that a later one follows is skipped.
  void postPaintingValuesSnapshot();
  void settlePaintingValues();
  // Main thread: a write whose outcome the main thread cannot foresee; a snapshot follows it.
  void noteUnforeseenWrite();
  // Main thread: whether the kept value is the controller's as of the last write.
  bool adjustmentSettled(const std::string& name) const;
  bool vignetteAndEdgeSettled() const;
  // Main thread: the kept vignette or edge value (settled first when it has to be); on the render queue the
  // controller's.
  double keptVignetteOrEdgeValue(double sPaintingValues::*value, float (PigmoraGraphicsController::*read)());
  sPaintingValues m_values;
  // Main thread: the writes posted so far that may change the values, numbered; the write that last set
  // each adjustment; the adjustments whose last set could not be foreseen; the last write that could not be
  // foreseen; the last write that changed what the vignette and edge controls read; the write the kept
  // adjustments, and the kept vignette and edge values, were last snapshotted at.
  std::uint64_t m_valueWrites = 0;
  std::map<std::string, std::uint64_t> m_adjustmentWrittenAt;
  std::set<std::string> m_unsettledAdjustments;
  std::uint64_t m_unforeseenWrite = 0;
  std::uint64_t m_vignetteAndEdgeWrite = 0;
  std::uint64_t m_snapshotWrite = 0;
  std::uint64_t m_vignetteAndEdgeSnapshotWrite = 0;
  // The write of the latest snapshot posted (read on the render queue to skip the ones it makes stale).
  std::atomic<std::uint64_t> m_latestSnapshotPosted{0};
  // Adjustment sets made on the render queue (counted there), and how many of them the kept values cover.
  std::atomic<std::uint64_t> m_renderQueueWrites{0};
  std::uint64_t m_renderQueueWritesSeen = 0;

public:
  // --- Full-resolution output ---
  // The memory-mapped image rendered through the painting at its own size with the given filter scale,
  // in tiles where needed. Null when nothing could be drawn.
  tk::ImagePtr drawMemoryMappedImageToImage(const std::shared_ptr<class MemoryMappedImage>& image, double filterScale);
  // The image at full resolution through the colour stages without the painting style, the filter scale
  // taken from the preview's width. Null when nothing could be drawn.
  tk::ImagePtr drawImageWithoutStyle(const tk::ImagePtr& image, const tk::Size& previewImageSize);

  // --- Display link ---
  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return m_animating; }
  void setAnimationFrameInterval(int interval);
  int animationFrameInterval() const { return m_animationFrameInterval; }
  void setUseCommonModesRunLoop(bool use);

  // --- Properties the screens set ---
  bool showActivityIndicatorOnRender = false;
  bool showSubtleActivityIndicator = true;
  bool showingActivityIndicator() const { return m_showingActivityIndicator; }
  bool notifyNextRender = false;
  bool animateNextRender = false;
  bool maskImageEnabled = false;
  bool playingVideoAsset = false;
  bool processingVideoAsset = false;
  bool wasAnimatingWhenResigningActive = false;
  CameraGraphicsViewDelegate* delegate = nullptr;
  // Hooks; called on the render queue around each render body (may be empty).
  Block graphicsWillBeginRender;
  Block graphicsDidFinishRender;
  Block activityViewWillBegin;
  Block activityViewWillFinish;
  Block nextRenderBlock;
  // Whether a movie is attached (any thread).
  bool hasVideoAsset() const { return m_hasVideoAsset; }

  // --- Movies: the attached movie, playing it painted, painting it into a file, the writer's hooks ---
  // (CameraGraphicsViewVideoAsset.cpp hands each to the view's PaintingMovies.)
  //
  // An attached movie shows its first frame painted, with a play button over the graphics container view
  // (the superview's superview). The button plays the movie: each frame the playing controller hands over
  // is painted and shown as the view's animation renders; a tap on the container or the movie's end stops
  // it and the first frame comes back. Attaching the same movie again keeps playback and only re-places the
  // button; attaching another stops playback and makes a new button.
  //
  // The controllers are made on first need and kept: the playing one with the view's movies as its frame
  // and audio target, the output one with them as its painting target.
  void initializeVideoAssetControllers();
  VideoAssetController* videoAssetController() const;
  VideoAssetOutputController* videoAssetOutputController() const;
  // Attaches a movie (null detaches). Its sizes before and after the export with the default preset (there
  // is none, so both are the track's natural size; see preExportDimensions).
  void setVideoAsset(std::shared_ptr<VideoAsset> asset);
  // Opens the movie at path and attaches it; a path that is no readable movie detaches (logged).
  void setVideoAssetUrl(const std::string& path);
  // The attached movie, or null.
  std::shared_ptr<VideoAsset> videoAsset() const;
  // Whether asset is the attached movie: by its identifier when one is kept, else the same object.
  bool videoAssetIsEqual(const std::shared_ptr<VideoAsset>& asset) const;
  tk::Size videoAssetPreExportDimensions{0.0, 0.0};
  tk::Size videoAssetPostExportDimensions{0.0, 0.0};
  // The pre-export size kept for a movie whose export has the post size: turned when one is portrait and
  // the other landscape, then replaced by the post size when that has more pixels.
  static tk::Size preExportDimensions(tk::Size pre, const tk::Size& post);
  // The pre-export size with high memory, else the post-export size.
  tk::Size videoAssetExportOutputSize() const;

  // Playback. play does nothing while playing, stop and seek nothing while not playing; seek takes a
  // fraction of the movie's length (0...1).
  void playVideoAsset();
  void stopVideoAsset();
  void graphicsViewVideoTapped();
  void seekVideoAsset(double fraction);
  // The play button taking touches or not, shown or hidden; nothing without a button.
  void enableVideoAssetPlayback();
  void disableVideoAssetPlayback();
  void showVideoAssetPlayback();
  void hideVideoAssetPlayback();
  // Shows the attached movie's first frame, upright, painted in full.
  void restoreVideoAssetImage();
  VideoButtonView* videoButtonView() const;
  // The pulsing discs shown from the press of play until the first painted frame of the movie is on
  // screen (null otherwise).
  tk::View* videoAssetStartingView() const;
  // The tap that stops playback, on the graphics container view while playing (null otherwise).
  tk::GestureRecognizer* videoTapGestureRecognizer() const;
  // The view the play button lies in: the superview's superview (null without one).
  tk::View* graphicsContainerView() const;
  void willMoveToSuperview(tk::View* newSuperview) override;
  // Moves the play button into superview's superview, filling its bounds (nothing when either is missing).
  void updateVideoButtonView(tk::View* superview);

  // The playing controller's receivers. setImageForAsset paints one decoded frame while playing (render
  // queue, waiting): a frame that comes while the painting still has the last one to render is dropped; a
  // frame outside playback is ignored.
  void setImageForAsset(const VideoSamplePtr& sample);
  // Hands sound to a real-time recording (render queue, waiting).
  void setAudio(const QV::Foundation::QVAudioSample& sample);

  // Real-time recording of the painting as it renders (render queue, waiting): begin does nothing without
  // a picture (false); finish answers the movie's path (empty when none was recorded).
  bool beginVideoRecordingWithOrientation(int orientation);
  std::string finishVideoRecording();
  void setVideoOutputSize(const tk::Size& size);

  // Paints the movie (the attached one at videoAssetExportOutputSize, or the given one at size, zero for
  // the working size) into a file. Ignored while a movie is being painted (logged; the completion is not
  // called). Playback stops first. The completion gets the outcome; afterwards the attached movie's first
  // frame is shown again.
  void processVideoAsset(VideoAssetOutputController::CompletionBlock completion,
                         VideoAssetOutputController::ProgressBlock progress);
  void processVideoAsset(const std::shared_ptr<VideoAsset>& asset, const tk::Size& size,
                         const VideoAssetMetadata::Items* metadata, VideoAssetOutputController::CompletionBlock completion,
                         VideoAssetOutputController::ProgressBlock progress);
  void cancelVideoAssetProcessing();
  // Shows the progress of an export on the shared horizontal activity view (nothing without one).
  static void reportExportProgress(double progress);
  // The movie as the painting view keeps it: there is no default export preset, so the argument itself.
  std::shared_ptr<VideoAsset> exportVideoAssetWithDefaultPresetIfApplicable(const std::shared_ptr<VideoAsset>& asset) const {
    return asset;
  }
  // Exports the movie with a named preset into a temporary movie file (the export controller's class-level
  // export: the completion gets the outcome, progress comes about ten times a second).
  void exportVideoAsset(const std::shared_ptr<VideoAsset>& asset, const std::string& preset,
                        VideoAssetExportController::CompletionBlock completion,
                        VideoAssetExportController::ProgressBlock progress);
  // The writer's hooks, forwarded to the painting controller on the render queue (waiting).
  void beginVideoAssetRecording() override;
  void endVideoAssetRecording() override;
  bool renderForVideoAssetRecording(const VideoAssetRenderRequest& request) override;
  using VideoAssetPaintingTarget::renderForVideoAssetRecording;

  // --- Events and life cycle ---
  void touchesBegan(const tk::TouchSet& touches, const tk::Event& event) override;
  void touchesEnded(const tk::TouchSet& touches, const tk::Event& event) override;
  void applicationWillResignActive();
  void applicationWillEnterForeground();
  void applicationDidEnterBackground();
  void applicationDidBecomeActive();

private:
  void initialize();
  // The render body, on the render queue. The new picture is handed to the main thread to be shown, or
  // with deliver false kept for showRenderedFrame.
  void renderBody(bool deliver = true);
  // Main thread: shows the picture of the last render body.
  void showRenderedFrame();
  // Main thread: runs render (when given), shows its picture and makes the shared view opaque, inside a
  // cross-dissolve of the view's superview's superview (when there is one).
  void dissolveToNewRender(const Block& render);
  void runOnRenderQueueAndWait(const Block& block);
  void runOnRenderQueue(Block block);
  // A render request: asked on the main thread it is counted, and the render it leads to answers it.
  // Requests coalesce: a request whose render has not begun when a later one is asked renders nothing (its
  // changes of state still happen in their order), and the later one renders what both asked for.
  void runRenderRequest(Block block);
  // Render queue: true when a later request waits behind the running one, whose render kind is then kept
  // for it; the render kind kept from superseded requests joins the running one's.
  bool renderRequestSuperseded();
  void takeSupersededOutputMode();
  // Render queue: the running request has its render.
  void answerRenderRequest();
  // Render queue: renders the painting of the size with the render kind for the image view (the view's
  // render kind is kept) and delivers it to the main thread to be shown.
  void renderOutputFrame(const tk::Size& size, int outputMode);
  // Render queue: the painting in full for the image view, the block after the next render, the request's
  // answer, and the delivery. continuedRequest (0: none): the request whose quick painting this follows in
  // a block of its own (skipped when a later request was asked, which then paints in full; the render hooks
  // run around it).
  void renderInFull(bool deliver, std::uint64_t continuedRequest);
  void deliverRenderedFrame();
  // Render queue: the size the painting shows at when a quick painting or a drag's reduced redraw is made
  // (by the figures above), or zero for none.
  tk::Size quickRenderSize() const;
  // Render queue: the size of the quick painting before one in full (quickRenderSize within
  // kQuickPaintingMaximumPixels), or zero for none.
  tk::Size quickPaintingSize() const;
  // Main thread: tells the observers that a painting is on screen.
  void postPaintingShown();

  QV::Graphics::IDevice* m_device = nullptr;
  PigmoraGraphicsController* m_graphicsController = nullptr;
  // The painting queue through which the view's helpers reach the controller: the render queue, blocks
  // posted to it running only while the view lives (CameraGraphicsView.cpp).
  class ControllerQueue;
  std::unique_ptr<ControllerQueue> m_controllerQueue;
  PaintingQueue& controllerQueue();
  // The helpers the view hands its full-resolution draws and its signature to.
  std::unique_ptr<PaintingFullResolution> m_fullResolution;
  std::unique_ptr<PaintingSignatureSettings> m_signature;
  bool m_animating = false;
  bool m_useCommonModesRunLoop = false;
  int m_animationFrameInterval = 4;
  tk::DisplayLinkPtr m_displayLink;
  bool m_pigmoraEnabled = false;
  // What the view last asked of the stroke renderer and of the controller's signature quality (the
  // controller's own starting values until then).
  std::atomic<bool> m_signatureStrokeEnabled{false};
  std::atomic<bool> m_highQualitySignature{true};
  // The viewport last handed to the controller (main thread).
  QV::Math::CIVector4<int> m_cameraViewport;
  bool m_showingActivityIndicator = false;
  bool m_showOriginal = false;
  tk::Size m_currentImageSize{0.0, 0.0};
  int m_currentImageOrientation = 0;
  std::shared_ptr<tk::ImageView> m_renderOutputImageView;
  // Guards the image rendered for the image view between the render queue and the main thread.
  mutable std::mutex m_lock;
  tk::ImagePtr m_renderOutputImage;
  // Whether signature strokes were drawn on it.
  bool m_renderOutputImageSigned = false;
  std::atomic<double> m_displayScale{1.0};
  // Screen pixels across the painting as it was last shown (0 before): a frame of any size learns from it
  // how small it will show.
  std::atomic<double> m_shownScreenWidth{0.0};
  std::vector<tk::NotificationCenter::Token> m_observers;
  // Render requests that show an activity view, and the last whose render has finished.
  std::atomic<std::uint64_t> m_activityRequests{0};
  std::atomic<std::uint64_t> m_activityFinished{0};
  // Render requests asked on the main thread, the one whose block runs on the render queue now, and the
  // last one a render has answered.
  std::atomic<std::uint64_t> m_renderRequests{0};
  std::atomic<std::uint64_t> m_renderRequestRunning{0};
  std::atomic<std::uint64_t> m_renderRequestAnswered{0};
  // Render queue: the render kind superseded requests asked for (-1: none).
  int m_supersededOutputMode = -1;
  // The next render is a quick one followed by a request in full (drawViewQuicklyThenInFull).
  std::atomic<bool> m_quickFirst{false};
  // The next render is in full without a quick one first (the one that follows a quick one).
  std::atomic<bool> m_fullOnly{false};
  // Set while a slider is dragged (setAdjustmentDragging).
  std::atomic<bool> m_adjustmentDragging{false};
  // Render queue: a redraw from the cached painting at the quick size, shown as not final, with the
  // redraw at the working size owed; false (nothing rendered) when it cannot be made that way.
  bool renderReducedFrame();
  // Main thread: the painting at the working size that a reduced one owes, as a request of its own; the
  // request is only answered when nothing is owed.
  void paintOwedInFull();
  // Any thread: the reduced copies a drag's redraws read, made after the painting of the given request
  // was shown, a copy at a time, each when nothing else waits for the render queue or after giving the
  // given number of turns to other work (a later request ends it), so that a drag that follows finds
  // them made.
  void prepareReducedCopiesWhenIdle(std::uint64_t request, int turns);
  // Render queue: the rendered image becomes the frame the image view shows next.
  void storeRenderedFrame(QV::Foundation::CImage&& image);
  // The size in pixels the painting showed at when a render was last asked for, and its lock.
  tk::Size m_shownPixelSize{0.0, 0.0};
  mutable std::mutex m_shownSizeLock;
  // Set on the render queue once a frame of the playing movie went into the painting.
  std::atomic<bool> m_videoAssetFrameSet{false};
  // Main thread: takes the pulsing discs of a starting movie away (a painted frame of it is on screen).
  void endVideoAssetStarting();
  std::atomic<bool> m_hasVideoAsset{false};
  // The view as its movies see it (CameraGraphicsView.cpp), and the movies, which keep the flags above.
  class MovieView;
  std::unique_ptr<MovieView> m_movieView;
  std::unique_ptr<PaintingMovies> m_movies;
  // Set while the view lives; the device-set block and queued blocks check it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
