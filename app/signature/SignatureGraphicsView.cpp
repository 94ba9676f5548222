#include "app/signature/SignatureGraphicsView.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/media/ImageUtility.h"
#include "app/signature/EngineNames.h"
#include "app/signature/SignatureGraphicsController.h"
#include "app/signature/StrokeGraphicsController.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"
#include "app/utilities/DebounceUtility.h"
#include "foundation/CLog.h"
#include "graphics/IDevice.h"
#include "graphics/platform/CommonRenderLayer.h"
#include "graphics/platform/CommonRenderThreading.h"
#include "graphics/platform/CommonRenderer.h"
#include "platform/toolkit/layers/RenderLayer.h"

using QV::Graphics::CommonRenderThreading;

namespace {

constexpr const char* kTrackingRedrawIdentifier = "SignatureGraphicsView.trackpadRedraw";

SignatureGraphicsView::DeviceFactory& TestDeviceFactory() {
  static SignatureGraphicsView::DeviceFactory factory;
  return factory;
}

IDevice* MakeDevice(QV::Graphics::CommonRenderLayer& layer) {
  if (TestDeviceFactory()) return TestDeviceFactory()(layer);
  return IDevice::Create(QV::Graphics::CommonRenderer::renderDeviceType(), &layer, true, IDevice::EColorFormat::RGBA8,
                         false, 3);
}

QV::Math::CVector4<float> Components(const tk::Color& color) {
  double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
  color.getRed(&r, &g, &b, &a);
  return QV::Math::CVector4<float>{float(r), float(g), float(b), float(a)};
}

// The largest rectangle of the aspect of size, centred in bounds.
tk::Rect AspectFitRect(const tk::Size& size, const tk::Rect& bounds) {
  if (!(size.width > 0.0) || !(size.height > 0.0)) return bounds;
  const double scale = std::min(bounds.size.width / size.width, bounds.size.height / size.height);
  const double w = size.width * scale, h = size.height * scale;
  return tk::Rect(bounds.origin.x + (bounds.size.width - w) / 2.0, bounds.origin.y + (bounds.size.height - h) / 2.0,
                  w, h);
}

// A grey copy of the picture, one byte a pixel.
CImage GreyImage(const tk::ImagePtr& photo) {
  const QImage& pixels = photo->pixels();
  tk::ImagePtr grey = photo;
  if (pixels.format() != QImage::Format_Grayscale8 || pixels.hasAlphaChannel()) grey = ImageUtility::grayscaleImage(photo);
  if (!grey) return CImage();
  CImage image = grey->toCImage();
  if (image.Format() == CImage::EFormat::Grey8) return image;
  // The grey copy came back in colour bytes: one of its equal channels is the grey.
  CImage one(image.Width(), image.Height(), CImage::EFormat::Grey8);
  for (std::uint32_t y = 0; y < image.Height(); ++y)
    for (std::uint32_t x = 0; x < image.Width(); ++x) *one.Pixel(x, y) = image.Pixel(x, y)[0];
  return one;
}

}  // namespace

double SignatureGraphicsView::defaultMinWidth() { return SignatureGraphicsController::kDefaultMinWidth; }
double SignatureGraphicsView::defaultMaxWidth() { return SignatureGraphicsController::kDefaultMaxWidth; }
double SignatureGraphicsView::defaultPointSize() { return SignatureGraphicsController::kDefaultPointSize; }

void SignatureGraphicsView::setDeviceFactoryForTesting(DeviceFactory factory) { TestDeviceFactory() = std::move(factory); }

// --- Creation and lifetime ---

std::shared_ptr<SignatureGraphicsView> SignatureGraphicsView::make(const tk::Rect& frame) {
  auto pad = std::make_shared<SignatureGraphicsView>(frame);
  pad->initialize();
  return pad;
}

SignatureGraphicsView::SignatureGraphicsView(const tk::Rect& frame) : tk::View(frame, tk::RenderLayer::make()) {}

tk::RenderLayer& SignatureGraphicsView::renderLayer() const { return static_cast<tk::RenderLayer&>(layer()); }

StrokeGraphicsController* SignatureGraphicsView::strokeController() const {
  return m_controller ? m_controller->StrokeController() : nullptr;
}

void SignatureGraphicsView::onPadDevice(const std::function<void()>& block) const {
  if (m_device == nullptr || !m_controller) return;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this, &block] {
    IDevice* previous = IDevice::Instance();
    m_device->Set();
    block();
    if (previous != nullptr && previous != m_device) previous->Set();
  });
}

void SignatureGraphicsView::postOnPadDevice(std::function<void()> block) const {
  if (m_device == nullptr || !m_controller) return;
  // The view's end waits on the render queue before it lets the device go, so a block that found the view
  // alive finishes first.
  std::weak_ptr<bool> alive = m_alive;
  CommonRenderThreading::sharedInstance().executeBlock([this, alive, block = std::move(block)] {
    if (auto flag = alive.lock(); !flag || !*flag) return;
    IDevice* previous = IDevice::Instance();
    m_device->Set();
    block();
    if (previous != nullptr && previous != m_device) previous->Set();
  });
}

void SignatureGraphicsView::initialize() {
  if (m_initialized) return;
  m_initialized = true;
  CommonRenderThreading& threading = CommonRenderThreading::sharedInstance();
  if (!threading.rendererQueue()) threading.createRenderQueue();
  const tk::Color background = AppAppearance::defaultSignatureBackgroundColor();
  setBackgroundColor(background);
  threading.executeBlockAndWaitForCompletion([this, background] {
    IDevice* previous = IDevice::Instance();
    try {
      m_device = MakeDevice(renderLayer().surface());
    } catch (const std::exception& error) {
      CLog::Format("SignatureGraphicsView: the pad's graphics device could not be made: %s", error.what());
      m_device = nullptr;
    }
    if (m_device != nullptr && m_device->Set()) {
      QV::Graphics::CommonRenderLayer& surface = renderLayer().surface();
      QV::Graphics::CDrawableProperties properties = surface.drawableProperties();
      properties[QV::Graphics::kCommonGLDrawablePropertyRestoreContext] = true;
      surface.setDrawableProperties(properties);
      m_controller = std::make_unique<SignatureGraphicsController>();
      m_controller->SetClearColor(Components(background));
      if (m_controller->StrokeController() == nullptr) m_controller.reset();
    }
    if (m_device != nullptr && !m_controller) {
      delete m_device;
      m_device = nullptr;
    }
    if (previous != nullptr && previous != m_device) previous->Set();
  });
  if (!isSigningAvailable()) {
    // Every later step needs the device: the pad stays empty and takes no input.
    CLog::Line("SignatureGraphicsView: no graphics device for the pad; signing is not available");
    return;
  }
  setContentScaleFactor(AppConstants::defaultContentScale());
  m_appliedBounds = bounds();
  setCameraViewport(bounds(), float(contentScaleFactor()));
  onPadDevice([this] { strokeController()->SetEnabled(true); });
  enableGestures();
  clear();
}

SignatureGraphicsView::~SignatureGraphicsView() {
  *m_alive = false;
  if (m_strokeRecognizer) m_strokeRecognizer->setDelegate(nullptr);
  if (m_device == nullptr) return;
  CommonRenderThreading::sharedInstance().executeBlockAndWaitForCompletion([this] {
    IDevice* previous = IDevice::Instance();
    m_device->Set();
    m_controller.reset();
    delete m_device;
    if (previous != nullptr && previous != m_device) previous->Set();
    m_device = nullptr;
  });
}

// --- Input ---

void SignatureGraphicsView::enableGestures() {
  if (!isSigningAvailable()) return;
  if (m_strokeRecognizer && m_strokeRecognizer->view() != nullptr && m_strokeRecognizer->view() != this)
    disableGestures();
  m_strokeRecognizer = QVUIStrokeGestureRecognizer::make(
      [this](tk::GestureRecognizer& g) { handleStrokeGesture(static_cast<QVUIStrokeGestureRecognizer&>(g)); });
  m_strokeRecognizer->setDelegate(this);
  addGestureRecognizer(m_strokeRecognizer);
}

void SignatureGraphicsView::disableGestures() {
  if (!m_strokeRecognizer) return;
  if (tk::View* view = m_strokeRecognizer->view()) view->removeGestureRecognizer(m_strokeRecognizer.get());
  m_strokeRecognizer.reset();
}

void SignatureGraphicsView::tellBegin(const tk::Point& point) {
  if (m_delegate) m_delegate->signatureGraphicsViewGestureWillBegin(*this, point);
}

void SignatureGraphicsView::tellFinish(const tk::Point& point) {
  if (m_delegate) m_delegate->signatureGraphicsViewGestureWillFinish(*this, point);
}

void SignatureGraphicsView::redraw() {
  // Queued: the frame reaches the pad's layer from the render queue, and the caller reads nothing back.
  postOnPadDevice([this] { m_controller->Render(true); });
}

void SignatureGraphicsView::handleStrokeGesture(QVUIStrokeGestureRecognizer& g) {
  if (!isSigningAvailable()) return;
  const tk::View* view = g.view();
  const tk::Size size = view != nullptr ? view->bounds().size : tk::Size();
  if (!(size.width > 0.0) || !(size.height > 0.0)) return;
  StrokeGraphicsController* strokes = strokeController();
  onPadDevice([strokes] { strokes->SetImageEnabled(false); });
  const tk::Point location = g.locationInView(view);
  const tk::Point velocity = g.velocityInView(view);
  const double x = location.x / size.width, y = 1.0 - location.y / size.height;
  const double vx = velocity.x / size.width, vy = -velocity.y / size.height;
  using State = tk::GestureRecognizerState;
  switch (g.state()) {
    case State::Began:
      onPadDevice([=] { strokes->BeginStroke(x, y); });
      tellBegin(tk::Point(x, y));
      break;
    case State::Changed:
      if (!g.isTap()) onPadDevice([=] { strokes->ContinueStroke(x, y, vx, vy); });
      break;
    case State::Ended:
    case State::Cancelled: {
      const bool tap = g.isTap();
      onPadDevice([=] {
        // A tap leaves one dot in place of the stroke it began.
        if (tap)
          strokes->AddDot(true, x, y);
        else
          strokes->EndStroke(x, y, vx, vy);
      });
      tellFinish(tk::Point(x, y));
      break;
    }
    default:
      break;
  }
  redraw();
}

void SignatureGraphicsView::handleTrackingGesture(const tk::Point& normalizedPoint, const tk::Size& deviceSize,
                                                  TrackingState state, double timestamp) {
  if (!isSigningAvailable()) return;
  StrokeGraphicsController* strokes = strokeController();
  onPadDevice([strokes] { strokes->SetImageEnabled(false); });
  const tk::Rect b = bounds();
  if (!(b.size.width > 0.0) || !(b.size.height > 0.0)) return;
  const tk::Rect r = AspectFitRect(deviceSize, b);
  tk::Point p(normalizedPoint.x * r.size.width / b.size.width + r.origin.x / b.size.width,
              normalizedPoint.y * r.size.height / b.size.height + r.origin.y / b.size.height);
  double t = timestamp;
  const bool ending = state == TrackingState::Ended || state == TrackingState::Cancelled;
  if (state == TrackingState::Began) {
    m_trackingStart = p;
    m_trackingSamples.clear();
    m_trackingStrokeBegun = false;
  }
  while (!m_trackingSamples.empty() && m_trackingSamples.front().first < t - kTrackingVelocityWindow)
    m_trackingSamples.pop_front();
  m_trackingSamples.emplace_back(t, p);
  const auto& [t0, p0] = m_trackingSamples.front();
  tk::Point velocity = t != t0 ? (p - p0) * (1.0 / (t - t0)) : tk::Point();
  if (ending) {
    // The end event's own point is not used: the contact ends where it was last seen.
    p = m_trackingLastPoint;
    t = m_trackingLastTime;
    velocity = m_trackingLastVelocity;
  }
  m_trackingLastPoint = p;
  m_trackingLastTime = t;
  m_trackingLastVelocity = velocity;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return;

  if (ending && p == m_trackingStart) {
    // A tap: one dot in place of the stroke its contact began (never a one-point stroke left pending).
    const bool replace = m_trackingStrokeBegun;
    m_trackingStrokeBegun = false;
    onPadDevice([=] { strokes->AddDot(replace, p.x, p.y); });
    tellBegin(p);
    tellFinish(p);
    redraw();
    return;
  }
  if (state == TrackingState::Began) {
    onPadDevice([=] { strokes->BeginStroke(p.x, p.y); });
    m_trackingStrokeBegun = true;
    tellBegin(p);
  }
  // Samples of a contact that began outside the pad draw nothing.
  if (!m_trackingStrokeBegun) return;
  onPadDevice([=] { strokes->ContinueStroke(p.x, p.y, velocity.x, velocity.y); });
  if (ending) {
    onPadDevice([=] { strokes->EndStroke(p.x, p.y, velocity.x, velocity.y); });
    m_trackingStrokeBegun = false;
    tellFinish(p);
  }
  std::weak_ptr<bool> alive = m_alive;
  DebounceUtility::executeBlock(
      [alive, this] {
        if (auto flag = alive.lock(); flag && *flag) redraw();
      },
      kTrackingRedrawIdentifier, kTrackingRedrawInterval, true);
}

// --- The signature ---

void SignatureGraphicsView::setSignatureColor(const tk::Color& color) {
  m_signatureColor = color;
  const QV::Math::CVector4<float> rgba = Components(color);
  // Queued: the colour is read back from the view (m_signatureColor), and the pad's next drawing, queued
  // behind, takes it.
  postOnPadDevice([this, rgba] { strokeController()->SetColor(rgba); });
}

void SignatureGraphicsView::setSignaturePoints(const StoredSignature& signature) {
  if (const SegmentList* segments = std::get_if<SegmentList>(&signature)) {
    m_useSignatureImage = false;
    onPadDevice([this, segments] {
      strokeController()->SetImageEnabled(false);
      strokeController()->SetPoints(*segments);
    });
  } else if (const CImage* image = std::get_if<CImage>(&signature)) {
    m_useSignatureImage = true;
    onPadDevice([this, image] {
      strokeController()->SetImageEnabled(true);
      m_controller->SetSignatureImage(*image);
    });
  }
}

std::optional<CImage> SignatureGraphicsView::signatureImage() const {
  if (!m_controller) return std::nullopt;
  return m_controller->SignatureImage();
}

StoredSignature SignatureGraphicsView::signaturePoints() const {
  const StrokeGraphicsController* strokes = strokeController();
  if (strokes == nullptr) return SegmentList{SignatureSegmentNew()};
  if (strokes->IsImageEnabled() && strokes->HasImage() && m_controller->SignatureImage())
    return *m_controller->SignatureImage();
  return strokes->Points();
}

bool SignatureGraphicsView::hasSignature() const {
  const StrokeGraphicsController* strokes = strokeController();
  if (strokes == nullptr) return false;
  if (strokes->IsImageEnabled()) return strokes->HasImage();
  // A stroke still a single pending point is not yet part of the signature.
  return !SignatureSegmentsWithoutEmptyLast(strokes->Points()).empty();
}

void SignatureGraphicsView::clear() {
  onPadDevice([this] {
    strokeController()->Clear();
    m_controller->Render(true);
  });
}

void SignatureGraphicsView::removeLastSignatureSegment() {
  onPadDevice([this] {
    strokeController()->RemoveLastSegment();
    m_controller->Render(true);
  });
}

void SignatureGraphicsView::drawView() { redraw(); }

tk::ImagePtr SignatureGraphicsView::drawToImage() {
  tk::ImagePtr image;
  onPadDevice([this, &image] { image = m_controller->DrawToImage(); });
  return image;
}

tk::Rect SignatureGraphicsView::boundingBox() const {
  const StrokeGraphicsController* strokes = strokeController();
  if (strokes == nullptr) return tk::Rect(0, 0, 0, 0);
  const tk::Rect b = strokes->BoundingBox();
  if (b == tk::Rect(0, 0, 0, 0)) return b;
  const double w = bounds().size.width * contentScaleFactor(), h = bounds().size.height * contentScaleFactor();
  return tk::Rect(b.origin.x * w, (1.0 - (b.origin.y + b.size.height)) * h, b.size.width * w, b.size.height * h);
}

tk::EdgeInsets SignatureGraphicsView::edgeInsets() const {
  const tk::Rect box = boundingBox();
  const double w = bounds().size.width * contentScaleFactor(), h = bounds().size.height * contentScaleFactor();
  return tk::EdgeInsets(box.origin.y, box.origin.x, h - box.origin.y - box.size.height,
                        w - box.origin.x - box.size.width);
}

// --- The signature image ---

void SignatureGraphicsView::setSignatureImage(const CImage& image) {
  onPadDevice([this, &image] { m_controller->SetSignatureImage(image); });
  signatureImageChanged();
}

void SignatureGraphicsView::setUseSignatureImage(bool use) {
  m_useSignatureImage = use;
  onPadDevice([this, use] {
    strokeController()->SetImageEnabled(use);
    m_controller->Render(true);
  });
  signatureImageChanged();
}

void SignatureGraphicsView::signatureImageChanged() {
  const StrokeGraphicsController* strokes = strokeController();
  if (strokes == nullptr || !strokes->HasImage() || !strokes->IsImageEnabled()) return;
  tellBegin(tk::Point());
  tellFinish(tk::Point());
}

std::optional<CImage> SignatureGraphicsView::signatureImageFromImage(const tk::ImagePtr& photo, bool createImage) {
  if (!photo || photo->isEmpty() || !isSigningAvailable()) return std::nullopt;
  const CImage grey = GreyImage(photo);
  std::optional<CImage> result;
  tk::Rect rectangle;
  onPadDevice([&] { result = strokeController()->SignatureImageFromImage(grey, createImage, &rectangle); });
  m_lastContentRect = rectangle;
  return result;
}

// --- Widths and smoothing ---

void SignatureGraphicsView::setMinWidth(double value) {
  onPadDevice([this, value] { strokeController()->SetMinWidth(float(value)); });
}
double SignatureGraphicsView::minWidth() const {
  return strokeController() ? double(strokeController()->MinWidth()) : defaultMinWidth();
}
void SignatureGraphicsView::setMaxWidth(double value) {
  onPadDevice([this, value] { strokeController()->SetMaxWidth(float(value)); });
}
double SignatureGraphicsView::maxWidth() const {
  return strokeController() ? double(strokeController()->MaxWidth()) : defaultMaxWidth();
}
void SignatureGraphicsView::setPointSize(double value) {
  onPadDevice([this, value] { strokeController()->SetPointSize(float(value)); });
}
double SignatureGraphicsView::pointSize() const {
  return strokeController() ? double(strokeController()->PointSize()) : defaultPointSize();
}
void SignatureGraphicsView::setUseGaussianBlur(bool value) {
  onPadDevice([this, value] { strokeController()->SetUseGaussianBlur(value); });
}
bool SignatureGraphicsView::useGaussianBlur() const {
  return strokeController() ? strokeController()->UseGaussianBlur() : true;
}

// --- Size and scale ---

void SignatureGraphicsView::layoutSubviews() {
  tk::View::layoutSubviews();
  resetContentScaleFactor(float(contentScaleFactor()));
}

void SignatureGraphicsView::setFrameWithContentScale(const tk::Rect& frame, double contentScale) {
  setFrame(frame);
  resetContentScaleFactor(float(contentScale));
}

void SignatureGraphicsView::resetContentScaleFactor(float scale) {
  const tk::Rect current = bounds();
  bool apply = false;
  if (current.size.width != m_appliedBounds.size.width || current.size.height != m_appliedBounds.size.height) {
    m_appliedBounds = current;
    apply = true;
  } else {
    apply = contentScaleFactor() != double(scale);
  }
  if (!apply || !m_controller) return;
  setContentScaleFactor(scale);
  onPadDevice([this] { m_controller->RecreatePresentationFramebuffer(); });
  setCameraViewport(bounds(), float(contentScaleFactor()));
}

void SignatureGraphicsView::setCameraViewport(const tk::Rect& rect, float scale) {
  const int x = int(rect.origin.x), y = int(rect.origin.y);
  const int w = int(std::floor(rect.size.width * double(scale)));
  const int h = int(std::floor(rect.size.height * double(scale)));
  onPadDevice([=, this] {
    m_controller->SetViewport(x, y, w, h);
    if (w > 0 && h > 0) strokeController()->SetAspectRatio(float(w) / float(h));
  });
}

tk::Rect SignatureGraphicsView::cameraViewport() const {
  if (!m_controller) return tk::Rect();
  const auto& v = m_controller->Viewport();
  return tk::Rect(double(v.x), double(v.y), double(v.z), double(v.w));
}
