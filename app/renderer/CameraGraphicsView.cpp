// The painting view: creation, threading, image input, size and scale, and the life-cycle observers.

#include "app/renderer/CameraGraphicsView.h"

#include <cmath>
#include <cstring>

#include "app/renderer/PaintingFullResolution.h"
#include "app/renderer/PaintingMovies.h"
#include "app/renderer/PaintingQueue.h"
#include "app/renderer/PaintingSignatureSettings.h"
#include "app/renderer/PigmoraGraphicsController.h"
#include "app/signature/EngineNames.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CImaging.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/CommonRenderer.h"
#include "platform/toolkit/layers/RenderLayer.h"
#include "platform/toolkit/services/Application.h"

using QV::Graphics::CommonRenderer;
using QV::Graphics::CommonRenderThreading;

namespace {

// The view made first; not owned (the screens keep the view alive).
CameraGraphicsView* g_sharedCameraView = nullptr;

}  // namespace

std::shared_ptr<CameraGraphicsView> CameraGraphicsView::make(const tk::Rect& frame) {
  auto view = std::make_shared<CameraGraphicsView>(frame);
  view->initialize();
  return view;
}

CameraGraphicsView* CameraGraphicsView::sharedInstance() { return g_sharedCameraView; }

class CameraGraphicsView::ControllerQueue final : public PaintingQueue {
public:
  explicit ControllerQueue(CameraGraphicsView& view) : m_view(view) {}

  void runAndWait(const Work& work) override {
    m_view.runOnRenderQueueAndWait([this, &work] {
      if (m_view.m_graphicsController != nullptr) work(*m_view.m_graphicsController);
    });
  }

  void post(Work work) override {
    m_view.runOnRenderQueue([this, work = std::move(work)] {
      if (m_view.m_graphicsController != nullptr) work(*m_view.m_graphicsController);
    });
  }

private:
  CameraGraphicsView& m_view;
};

PaintingQueue& CameraGraphicsView::controllerQueue() { return *m_controllerQueue; }

class CameraGraphicsView::MovieView final : public PaintingMovieView {
public:
  explicit MovieView(CameraGraphicsView& view) : m_view(view) {}

  PaintingQueue& paintingQueue() override { return *m_view.m_controllerQueue; }
  tk::View* graphicsContainerView() const override { return m_view.graphicsContainerView(); }
  bool renderOutputImageViewSupported() const override { return m_view.renderOutputImageViewSupported(); }
  void setUseRenderOutputImageView(bool use) override { m_view.setUseRenderOutputImageView(use); }
  void startAnimation() override { m_view.startAnimation(); }
  void stopAnimation() override { m_view.stopAnimation(); }
  bool isAnimating() const override { return m_view.m_animating; }
  void ensureAdjustmentDefaultsAreInitialized() override { m_view.ensureAdjustmentDefaultsAreInitialized(); }
  void restoreImageWithImage(const tk::ImagePtr& image) override { m_view.restoreImageWithImage(image); }
  void drawView() override { m_view.drawView(); }
  void setCurrentImage(const tk::Size& size, int orientation) override {
    m_view.m_currentImageSize = size;
    m_view.m_currentImageOrientation = orientation;
  }
  void attachDeviceToNewWindow() override {
    if (m_view.m_device != nullptr) m_view.m_device->AttachedtoNewWindow();
  }

private:
  CameraGraphicsView& m_view;
};

CameraGraphicsView::CameraGraphicsView(const tk::Rect& frame)
    : tk::View(frame, tk::RenderLayer::make()),
      m_controllerQueue(std::make_unique<ControllerQueue>(*this)),
      m_fullResolution(std::make_unique<PaintingFullResolution>(*m_controllerQueue)),
      m_signature(std::make_unique<PaintingSignatureSettings>(*m_controllerQueue)),
      m_movieView(std::make_unique<MovieView>(*this)),
      m_movies(std::make_unique<PaintingMovies>(
          *m_movieView, PaintingMovieFlags{playingVideoAsset, processingVideoAsset, videoAssetPreExportDimensions,
                                           videoAssetPostExportDimensions, m_videoAssetFrameSet, m_hasVideoAsset})) {}

tk::RenderLayer& CameraGraphicsView::renderLayer() const { return static_cast<tk::RenderLayer&>(layer()); }

void CameraGraphicsView::runOnRenderQueueAndWait(const Block& block) {
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion(block);
}

void CameraGraphicsView::runOnRenderQueue(Block block) {
  std::weak_ptr<bool> alive = m_alive;
  CommonRenderThreading::sharedInstance().executeBlock([alive, block = std::move(block)] {
    if (auto flag = alive.lock(); flag && *flag) block();
  });
}

void CameraGraphicsView::initialize() {
  CommonRenderThreading& threading = CommonRenderThreading::sharedInstance();
  std::weak_ptr<bool> alive = m_alive;
  threading.setDeviceSetBlock([alive, this] {
    if (auto flag = alive.lock(); flag && *flag && m_device != nullptr) m_device->Set();
  });
  if (!threading.rendererQueue()) threading.createRenderQueue();

  runOnRenderQueueAndWait([this] {
    showActivityIndicatorOnRender = DeviceUtility::is4SOrHigher();
    showSubtleActivityIndicator = true;
    try {
      m_device = IDevice::Create(CommonRenderer::renderDeviceType(), &renderLayer().surface(), true,
                                 IDevice::EColorFormat::RGBA8, false, 3);
    } catch (const std::exception& error) {
      CLog::Format("CameraGraphicsView: the graphics device could not be made: %s", error.what());
      m_device = nullptr;
    }
    if (m_device == nullptr) {
      // Without a device nothing can be painted; the view stays empty and every request does nothing.
      CLog::Line("CameraGraphicsView: no graphics device; the painting view will draw nothing");
      return;
    }
    m_device->Set();
    m_animating = false;
    m_displayLink = nullptr;
    m_currentImageSize = tk::Size(0.0, 0.0);
    m_animationFrameInterval = 4;
    m_graphicsController = new PigmoraGraphicsController();
    // The defaults are the values a new controller holds, before any preset or screen changes one.
    captureAdjustmentDefaults();
  });

  if (m_graphicsController != nullptr) {
    setContentScaleFactor(AppConstants::defaultContentScale());
    setCameraViewport(bounds(), float(contentScaleFactor()));
    setHighQualitySignature(useHighQualitySignature());
    if (shouldShowActivityIndicator()) runOnRenderQueueAndWait([this] { m_device->FlushInterval(1); });
    togglePigmora();
    m_pigmoraEnabled = true;
    runOnRenderQueueAndWait([this] { m_graphicsController->SetProgressBlock([](double) {}); });
    setImageScale(AppConstants::scaleForDetailLevel(static_cast<unsigned>(AppConstants::detailLevel())));
    // From here on the main thread reads the painting's values from its own copy.
    settlePaintingValues();
  }
  if (g_sharedCameraView == nullptr) g_sharedCameraView = this;
  setUseRenderOutputImageView(renderOutputImageViewSupported());

  tk::NotificationCenter& center = tk::NotificationCenter::defaultCenter();
  const void* application = &tk::Application::shared();
  auto observe = [&](const char* name, void (CameraGraphicsView::*method)()) {
    std::weak_ptr<bool> observerAlive = m_alive;
    m_observers.push_back(center.addObserver(name, application, [observerAlive, this, method](const auto&) {
      if (auto flag = observerAlive.lock(); flag && *flag) (this->*method)();
    }));
  };
  observe(tk::Application::kWillResignActiveNotification, &CameraGraphicsView::applicationWillResignActive);
  observe(tk::Application::kWillEnterForegroundNotification, &CameraGraphicsView::applicationWillEnterForeground);
  observe(tk::Application::kDidEnterBackgroundNotification, &CameraGraphicsView::applicationDidEnterBackground);
  observe(tk::Application::kDidBecomeActiveNotification, &CameraGraphicsView::applicationDidBecomeActive);
}

CameraGraphicsView::~CameraGraphicsView() {
  // A movie being painted or played is abandoned while the controller still exists.
  m_movies->abandon();
  for (tk::NotificationCenter::Token token : m_observers) tk::NotificationCenter::defaultCenter().removeObserver(token);
  if (m_displayLink) m_displayLink->invalidate();
  // The controller and the device go on the render queue, behind every block already posted, with the
  // device current; after that no block of this view runs again.
  runOnRenderQueueAndWait([this] {
    if (m_device != nullptr) m_device->Set();
    delete m_graphicsController;
    m_graphicsController = nullptr;
    delete m_device;
    m_device = nullptr;
    *m_alive = false;
  });
  if (g_sharedCameraView == this) g_sharedCameraView = nullptr;
}

int CameraGraphicsView::maxTextureSize() {
  const IDevice* device = IDevice::Instance();
  return device != nullptr ? device->MaxTextureSize() : 0;
}

// --- Image input ---

void CameraGraphicsView::setImageWithImage(const tk::ImagePtr& image) { setImageWithImage(image, nullptr); }

void CameraGraphicsView::setImageWithImage(const tk::ImagePtr& image, const std::vector<sFaceFeature>* features) {
  // The features are copied: the controller takes them on the render queue, after this returns.
  auto kept = features != nullptr ? std::make_shared<const std::vector<sFaceFeature>>(*features) : nullptr;
  setImageAndThen(image, [this, kept] { m_graphicsController->SetFaceFeatures(kept.get()); });
}

void CameraGraphicsView::setImageWithImage(const tk::ImagePtr& image,
                                           const std::function<const std::vector<sFaceFeature>*()>& features) {
  setImageAndThen(image, [this, features] { m_graphicsController->SetFaceFeatureSource(features); });
}

// A picture's pixels as processPixels takes them, kept alive until the controller has them.
struct CameraGraphicsView::sHeldPixels {
  QImage image;
  std::optional<sImagePixels> pixels;
  const sImagePixels* described() const { return pixels ? &*pixels : nullptr; }
};

std::shared_ptr<const CameraGraphicsView::sHeldPixels> CameraGraphicsView::holdPixels(const tk::ImagePtr& image) {
  auto held = std::make_shared<sHeldPixels>();
  if (image && !image->isEmpty()) held->pixels = describe(*image, held->image);
  if (const std::optional<tk::Size> size = processedBufferSize(held->described())) m_currentImageSize = *size;
  return held;
}

void CameraGraphicsView::setImageAndThen(const tk::ImagePtr& image, Block then) {
  // A movie's still shows through the layer, a photo through the image view (views change on the main
  // thread, so this comes before the render-queue block).
  setUseRenderOutputImageView(!hasVideoAsset());
  if (m_graphicsController == nullptr) return;
  // Posted, not waited for: the picture goes to the controller behind whatever the render queue is doing
  // (a painting, the first compiles of the programs), and every request made after this comes after it.
  runOnRenderQueue([this, held = holdPixels(image), then = std::move(then)] {
    if (m_graphicsController != nullptr) setControllerPixels(held->described(), then);
  });
}

void CameraGraphicsView::prepareForImage(const tk::Size& pixelSize, QImage::Format format) {
  const int width = int(pixelSize.width), height = int(pixelSize.height);
  if (width < 1 || height < 1) return;
  runOnRenderQueue([this, width, height, format] {
    if (m_graphicsController == nullptr) return;
    // The layout the picture's pixels will come in: the one a pixel of that format is handed over in.
    QImage sample(1, 1, format);
    sample.fill(0);
    processImage(tk::Image::make(sample), [&](int, int, int, int, int, int, int, int, int, int pixelOrder, bool,
                                              const void*) -> void* {
      m_graphicsController->PrepareInputTextures(width, height, pixelOrder);
      return nullptr;
    });
  });
}

void CameraGraphicsView::restoreImageWithImage(const tk::ImagePtr& image) {
  if (m_graphicsController == nullptr) return;
  const std::shared_ptr<const sHeldPixels> held = holdPixels(image);
  runOnRenderQueueAndWait([&] {
    if (m_graphicsController == nullptr) return;
    setControllerPixels(held->described(), [&] { drawView(); });
  });
}

void CameraGraphicsView::setControllerPixels(const sImagePixels* described, const Block& then) {
  processPixels(described, [&](int bufferWidth, int bufferHeight, int width, int height, int x, int y, int sourceWidth,
                               int sourceHeight, int orientation, int pixelOrder, bool displayP3,
                               const void* pixels) -> void* {
    m_graphicsController->SetImage(CMTime::Make(0, 60), bufferWidth, bufferHeight, width, height, x, y, sourceWidth,
                                   sourceHeight, false, orientation, displayP3 ? 1 : 0, pixelOrder, pixels);
    then();
    return nullptr;
  });
}

sImagePixels CameraGraphicsView::describe(const tk::Image& image, QImage& converted) {
  sImagePixels pixels;
  QImage source = image.pixels();
  using EAlpha = sImagePixels::EAlpha;
  // The 32-bit formats are read as bytes in memory, which is how they lie on a little-endian machine
  // (the only kind this program is built for): ARGB32 is B, G, R, A.
  switch (source.format()) {
    case QImage::Format_Grayscale8: pixels.componentCount = 1, pixels.alpha = EAlpha::None; break;
    case QImage::Format_Alpha8: pixels.componentCount = 0, pixels.alpha = EAlpha::Only; break;
    case QImage::Format_RGBA8888: pixels.alpha = EAlpha::Last; break;
    case QImage::Format_RGBA8888_Premultiplied: pixels.alpha = EAlpha::PremultipliedLast; break;
    case QImage::Format_RGBX8888: pixels.alpha = EAlpha::NoneSkipLast; break;
    case QImage::Format_ARGB32: pixels.alpha = EAlpha::First; break;
    case QImage::Format_ARGB32_Premultiplied: pixels.alpha = EAlpha::PremultipliedFirst; break;
    case QImage::Format_RGB32: pixels.alpha = EAlpha::NoneSkipFirst; break;
    case QImage::Format_RGB888: pixels.alpha = EAlpha::None; break;
    default:
      // Every other layout (16-bit, indexed, packed) is converted into one of the above first.
      converted = source.isGrayscale() && !source.hasAlphaChannel()
                      ? source.convertToFormat(QImage::Format_Grayscale8)
                      : source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_RGBA8888
                                                                        : QImage::Format_RGBX8888);
      source = converted;
      pixels.componentCount = source.format() == QImage::Format_Grayscale8 ? 1 : 3;
      pixels.alpha = source.format() == QImage::Format_Grayscale8 ? EAlpha::None
                     : source.format() == QImage::Format_RGBA8888 ? EAlpha::Last
                                                                  : EAlpha::NoneSkipLast;
      break;
  }
  if (converted.isNull()) converted = source;  // keeps the pixels alive while they are described
  pixels.width = converted.width();
  pixels.height = converted.height();
  pixels.bytesPerRow = std::size_t(converted.bytesPerLine());
  pixels.orientation = static_cast<int>(image.orientation());
  pixels.displayP3 = QV::Foundation::CImaging::P3(image.colorSpaceName());
  pixels.data = converted.constBits();
  return pixels;
}

void* CameraGraphicsView::processImage(const tk::ImagePtr& image, const PixelBlock& block) {
  if (!image || image->isEmpty()) return processPixels(nullptr, block);
  QImage converted;
  const sImagePixels pixels = describe(*image, converted);
  return processPixels(&pixels, block);
}

int CameraGraphicsView::bytesPerPixel(const sImagePixels& pixels) {
  using EAlpha = sImagePixels::EAlpha;
  // The colour components and one for alpha (or the skipped byte); one for an alpha-only image; the
  // components alone for an image without alpha.
  return pixels.alpha == EAlpha::Only   ? 1
         : pixels.alpha == EAlpha::None ? std::max(pixels.componentCount, 1)
                                        : pixels.componentCount + 1;
}

std::optional<tk::Size> CameraGraphicsView::processedBufferSize(const sImagePixels* pixels) {
  if (pixels == nullptr || pixels->data == nullptr || pixels->width < 1 || pixels->height < 1) return tk::Size(2, 2);
  const int b = bytesPerPixel(*pixels);
  const int w = pixels->width, h = pixels->height;
  const std::size_t r = pixels->bytesPerRow;
  if (std::size_t(b) * std::size_t(w) > r) return std::nullopt;
  // Only four-byte pixels go over with the rows as they lie (processPixels); every other layout is packed.
  const bool copied = (pixels->componentCount < 3 && pixels->alpha != sImagePixels::EAlpha::Only) || b == 3;
  if (!copied && std::size_t(b) * w != r && b == 4 && r % 4 == 0) return tk::Size(double(r / 4), h);
  return tk::Size(w, h);
}

void* CameraGraphicsView::processPixels(const sImagePixels* pixels, const PixelBlock& block) {
  using EAlpha = sImagePixels::EAlpha;
  if (pixels == nullptr || pixels->data == nullptr || pixels->width < 1 || pixels->height < 1) {
    // No image: a black 2 x 2 picture stands in.
    std::vector<std::uint8_t> black(2 * 2 * 4, 0);
    block(2, 2, 2, 2, 0, 0, 2, 2, 0, 0, false, black.data());
    return nullptr;
  }
  const int c = pixels->componentCount;
  const int w = pixels->width, h = pixels->height;
  const std::size_t r = pixels->bytesPerRow;
  const EAlpha alpha = pixels->alpha;
  const int b = bytesPerPixel(*pixels);
  const int code = alpha == EAlpha::Only ? 2
                   : (alpha == EAlpha::PremultipliedFirst || alpha == EAlpha::First || alpha == EAlpha::NoneSkipFirst)
                       ? 0
                       : 1;
  if (std::size_t(b) * std::size_t(w) > r) {
    CLog::Format("CameraGraphicsView: an image of %d x %d with rows of %zu bytes is refused (%d bytes a pixel)", w, h,
                 r, b);
    return nullptr;
  }
  const std::uint8_t* source = pixels->data;
  const int orientation = pixels->orientation;
  const bool p3 = pixels->displayP3;

  if (c < 3 && alpha != EAlpha::Only) {
    // Grey, with or without alpha: spread into opaque RGBA.
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = source + std::size_t(y) * r;
      for (int x = 0; x < w; ++x) {
        std::uint8_t* q = &rgba[(std::size_t(y) * w + x) * 4];
        q[0] = q[1] = q[2] = row[std::size_t(x) * b];
        q[3] = 255;
      }
    }
    return block(w, h, w, h, 0, 0, w, h, orientation, 0, p3, rgba.data());
  }
  if (b == 3) {
    // Three bytes a pixel: the textures take four, so the pixels are made opaque RGBA.
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = source + std::size_t(y) * r;
      for (int x = 0; x < w; ++x) {
        std::uint8_t* q = &rgba[(std::size_t(y) * w + x) * 4];
        std::memcpy(q, row + std::size_t(x) * 3, 3);
        q[3] = 255;
      }
    }
    return block(w, h, w, h, 0, 0, w, h, orientation, 1, p3, rgba.data());
  }
  if (std::size_t(b) * w == r) return block(w, h, w, h, 0, 0, w, h, orientation, code, p3, source);
  if (b == 4 && r % 4 == 0)
    return block(static_cast<int>(r / 4), h, w, h, 0, 0, w, h, orientation, code, p3, source);
  std::vector<std::uint8_t> packed(std::size_t(b) * w * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&packed[std::size_t(y) * w * b], source + std::size_t(y) * r, std::size_t(w) * b);
  return block(w, h, w, h, 0, 0, w, h, orientation, code, p3, packed.data());
}

void CameraGraphicsView::clearImage() {
  runOnRenderQueueAndWait([this] {
    if (m_graphicsController == nullptr) return;
    m_graphicsController->ClearImage();
    m_device->Finish();
  });
}

void CameraGraphicsView::preparePainting() {
  runOnRenderQueue([this] {
    if (m_graphicsController == nullptr || m_graphicsController->InputFrame(0).texture != nullptr) return;
    // A small picture with some structure, so that every pass of the painting runs. The software
    // rasteriser compiles each program again for textures whose sides are powers of two and for those
    // whose sides are not, and a photo's working textures are of the second kind: so are all five
    // working levels of this picture (96, 48, 24, 12, 6 by 72, 36, 18, 9, 5), and the programs compiled
    // here are the ones a photo's first painting draws with. (At 64 x 48 every level was a power of two
    // wide, and the first painting compiled nearly every program again.)
    constexpr int kWidth = 96, kHeight = 72;
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t* p = &pixels[(std::size_t(y) * kWidth + x) * 4];
        p[0] = std::uint8_t(x * 4);
        p[1] = std::uint8_t(y * 5);
        p[2] = std::uint8_t((x + y) % 2 == 0 ? 200 : 40);
        p[3] = 255;
      }
    PigmoraGraphicsController& controller = *m_graphicsController;
    controller.SetImage(CMTime::Make(0, 60), kWidth, kHeight, kWidth, kHeight, 0, 0, kWidth, kHeight, false, 0, 0, 1,
                        pixels.data());
    const int mode = controller.OutputMode();
    controller.SetOutputMode(PigmoraGraphicsController::kOutputImage);
    controller.RenderToImage(kWidth, kHeight);
    controller.SetOutputMode(mode);
    controller.ClearImage();
  });
}

void CameraGraphicsView::deleteTemporaryTextures() {
  // Posted: the textures go behind every block asked before, and nothing waits here for a painting.
  runOnRenderQueue([this] {
    if (m_graphicsController != nullptr) m_graphicsController->DeleteTemporaryTextures();
  });
}

// --- Size and scale ---

void CameraGraphicsView::layoutSubviews() {
  // The render layer follows the view's bounds itself; the device remakes its surface at the next pass.
  // Posted: a layout never waits for a painting under way.
  runOnRenderQueue([this] {
    if (m_device != nullptr) m_device->RecreatePresentationFramebuffer();
  });
}

void CameraGraphicsView::resetContentScaleFactor(float scale) { resetContentScaleFactor(scale, false); }

void CameraGraphicsView::resetContentScaleFactor(float scale, bool frameChanged) {
  if (!frameChanged && double(scale) == contentScaleFactor()) return;
  setContentScaleFactor(scale);
  runOnRenderQueue([this] {
    if (m_graphicsController != nullptr) m_graphicsController->RecreatePresentationFramebuffer();
  });
  setCameraViewport(bounds(), float(contentScaleFactor()));
}

void CameraGraphicsView::setCameraViewport(const tk::Rect& rect, float scale) {
  const QV::Math::CIVector4<int> viewport = PigmoraGraphicsController::ViewportFor(
      static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y),
      static_cast<int>(std::floor(rect.size.width * scale)), static_cast<int>(std::floor(rect.size.height * scale)));
  // Kept for cameraViewport, which so answers at once what the controller will have.
  m_cameraViewport = viewport;
  runOnRenderQueue([=, this] {
    if (m_graphicsController != nullptr) m_graphicsController->SetViewport(viewport.x, viewport.y, viewport.z, viewport.w);
  });
}

tk::Rect CameraGraphicsView::cameraViewport() const {
  if (m_graphicsController == nullptr) return tk::Rect();
  return tk::Rect(m_cameraViewport.x, m_cameraViewport.y, m_cameraViewport.z, m_cameraViewport.w);
}

tk::Rect CameraGraphicsView::currentDisplayFrame() const {
  if (m_graphicsController == nullptr) return tk::Rect();
  QV::Math::CIVector2<int> size(0, 0);
  const_cast<CameraGraphicsView*>(this)->runOnRenderQueueAndWait([&] {
    if (!m_graphicsController->LevelSizes().empty()) size = m_graphicsController->LevelSizes()[0];
  });
  return tk::Rect(0, 0, size.x, size.y);
}

// --- Style ---

void CameraGraphicsView::togglePigmora() {
  const bool wasOn = m_pigmoraEnabled;
  m_pigmoraEnabled = !m_pigmoraEnabled;
  runOnRenderQueueAndWait([this, wasOn] {
    if (m_graphicsController != nullptr)
      m_graphicsController->SetStyleMode(wasOn ? PigmoraGraphicsController::kStyleNone
                                               : PigmoraGraphicsController::kStylePainting);
  });
  // The style mode is an adjustment of the controller's ("Pigmora Style").
  noteUnforeseenWrite();
}

void CameraGraphicsView::setImageScale(double scale) {
  // Posted: a change of detail does not wait here behind a painting under way (nothing reads it back).
  runOnRenderQueue([this, scale] {
    if (m_graphicsController != nullptr) m_graphicsController->SetImageScale(scale);
  });
}

void CameraGraphicsView::setHighQualitySignature(bool highQuality) {
  // Posted; kept for highQualitySignature (the full-resolution draws that change it put it back).
  m_highQualitySignature = highQuality;
  runOnRenderQueue([this, highQuality] {
    if (m_graphicsController != nullptr) m_graphicsController->SetHighQualitySignature(highQuality);
  });
}

// --- Events and life cycle ---

void CameraGraphicsView::touchesBegan(const tk::TouchSet& touches, const tk::Event&) {
  if (delegate != nullptr) delegate->cameraGraphicsViewTouchesBegan(*this, touches);
}

void CameraGraphicsView::touchesEnded(const tk::TouchSet& touches, const tk::Event&) {
  if (delegate != nullptr) delegate->cameraGraphicsViewTouchesEnded(*this, touches);
}

void CameraGraphicsView::applicationWillResignActive() {
  // A playing movie stops first, so that its animation is not started again when the application comes
  // back. A movie being painted into a file goes on: on the desktop the application resigns at every
  // switch to another one.
  stopVideoAsset();
  if (m_animating) {
    wasAnimatingWhenResigningActive = true;
    stopAnimation();
  }
  runOnRenderQueueAndWait([this] {
    if (m_device != nullptr) m_device->Finish();
  });
}

void CameraGraphicsView::applicationWillEnterForeground() {}

void CameraGraphicsView::applicationDidEnterBackground() {
  runOnRenderQueueAndWait([this] {
    if (m_graphicsController == nullptr) return;
    m_graphicsController->DeleteTemporaryTextures();
    // In the background the memory is given back, not kept for the next frame.
    m_device->PurgeTexturePool();
    m_device->Finish();
  });
}

void CameraGraphicsView::applicationDidBecomeActive() {
  if (!wasAnimatingWhenResigningActive) return;
  wasAnimatingWhenResigningActive = false;
  startAnimation();
}
