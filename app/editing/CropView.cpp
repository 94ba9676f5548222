#include "app/editing/CropView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/media/ImageUtility.h"
#include "app/utilities/ApplicationUtility.h"
#include "app/utilities/CursorUtility.h"
#include "app/utilities/Pi.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PinchGestureRecognizer.h"
#include "platform/toolkit/services/MainQueue.h"

namespace {

using GestureState = tk::GestureRecognizerState;

bool activeState(GestureState state) { return state == GestureState::Began || state == GestureState::Changed; }

tk::Rect fittedRect(const tk::Size& size, const tk::Rect& into) {
  return tk::ImageView::imageRect(size, into, tk::ContentMode::ScaleAspectFit);
}

// The crop rectangle r (image points) of a picture turned by offset, made to lie on the turned picture
// (CropView::rectInsideTurnedPicture), then cut to whole pixels at least half a pixel inside it: the
// turned picture's edge is drawn softened, and the cut rounds outwards.
tk::Rect cropRectOnTurnedPicture(const tk::Image& image, const tk::Rect& r, double offset) {
  if (offset == 0.0) return r;
  const tk::Rect inside = CropView::rectInsideTurnedPicture(image.size(), r, offset);
  const double scale = image.scale();
  const double left = std::ceil(inside.minX() * scale + 0.5), top = std::ceil(inside.minY() * scale + 0.5);
  const double right = std::floor(inside.maxX() * scale - 0.5), bottom = std::floor(inside.maxY() * scale - 0.5);
  if (right <= left || bottom <= top) return inside;
  return tk::Rect(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
}

}  // namespace

CropView::CropView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  setClipsToBounds(false);
  setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  m_scrollView = tk::ScrollView::make(bounds());
  m_scrollView->setDelegate(this);
  m_scrollView->setMaximumZoomScale(kMaximumZoomScale);
  m_scrollView->setShowsHorizontalScrollIndicator(false);
  m_scrollView->setShowsVerticalScrollIndicator(false);
  m_scrollView->setBounces(false);
  m_scrollView->setBouncesZoom(false);
  m_scrollView->setClipsToBounds(false);
  m_scrollView->setBackgroundColor(tk::Color::clear());
  m_scrollView->setAutoresizingMask(tk::AutoresizingMask::FlexibleLeftMargin |
                                    tk::AutoresizingMask::FlexibleRightMargin |
                                    tk::AutoresizingMask::FlexibleTopMargin |
                                    tk::AutoresizingMask::FlexibleBottomMargin);
  addSubview(m_scrollView);

  m_cropRectView = CropRectView::make();
  m_cropRectView->setDelegate(this);
  addSubview(m_cropRectView);

  for (tk::ViewPtr* overlay : {&m_topOverlay, &m_leftOverlay, &m_rightOverlay, &m_bottomOverlay}) {
    *overlay = tk::View::make();
    (*overlay)->setBackgroundColor(tk::Color::black().withAlpha(kOverlayAlpha));
    (*overlay)->setUserInteractionEnabled(false);
    addSubview(*overlay);
  }

  m_rotationGesture = tk::RotationGestureRecognizer::make(
      [this](tk::GestureRecognizer& recognizer) { handleRotationOffsetGesture(recognizer); });
  m_rotationGesture->setDelegate(this);
  m_scrollView->addGestureRecognizer(m_rotationGesture);
  m_panGesture =
      tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { handlePanGesture(recognizer); });
  m_panGesture->setDelegate(this);
  m_panGesture->requireGestureRecognizerToFail(m_scrollView->panGestureRecognizer());
  m_scrollView->addGestureRecognizer(m_panGesture);
  m_hoverGesture =
      tk::HoverGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { handleHoverGesture(recognizer); });
  m_hoverGesture->setDelegate(this);
  m_scrollView->addGestureRecognizer(m_hoverGesture);
}

CropView::~CropView() {
  m_scrollView->setDelegate(nullptr);
  m_cropRectView->setDelegate(nullptr);
}

std::shared_ptr<CropView> CropView::make(const tk::Rect& frame) { return std::make_shared<CropView>(frame); }

// --- State ---

void CropView::setImage(const tk::ImagePtr& image) {
  if (image == m_image) return;
  m_image = image;
  removeImageView();
  setNeedsLayout();
}

void CropView::removeImageView() {
  if (m_imageView) m_imageView->removeFromSuperview();
  if (m_zoomingView) m_zoomingView->removeFromSuperview();
  m_imageView.reset();
  m_zoomingView.reset();
}

void CropView::setKeepingCropAspectRatio(bool keeping) {
  m_keepingCropAspectRatio = keeping;
  m_cropRectView->setKeepingAspectRatio(keeping);
}

double CropView::rotationAngle() const {
  switch (m_rotation) {
    case 1: return kPi / 2.0;
    case 2: return kPi;
    case 3: return 3.0 * kPi / 2.0;
    default: return 0.0;
  }
}

std::optional<int> CropView::quarterTurnsForAngle(double angle) {
  if (std::fabs(angle - kPi / 2.0) < kAngleTolerance) return 1;
  if (std::fabs(angle - kPi) < kAngleTolerance) return 2;
  if (std::fabs(angle - 3.0 * kPi / 2.0) < kAngleTolerance) return 3;
  if (std::fabs(angle) < kAngleTolerance) return 0;
  return std::nullopt;
}

void CropView::setRotation(int rotation, bool animated) {
  if (rotation == m_rotation) return;
  m_rotation = rotation;
  m_cropRectView->updateCursorsForRotation(rotation);
  if (animated) {
    std::weak_ptr<bool> alive = m_alive;
    tk::View::animateSpring(0.4, 0.0, 0.8, 1.0, 0, [this, alive] {
      if (!alive.expired()) layoutForRotation();
    });
  } else {
    layoutForRotation();
  }
}

void CropView::setRotationAngle(double angle, bool animated) {
  if (std::optional<int> turns = quarterTurnsForAngle(angle)) setRotation(*turns, animated);
}

double CropView::rotationOffsetAngle() const {
  if (m_useLastRotationOffsetAngle) return m_lastRotationOffsetAngle;
  if (!m_imageView) return 0.0;
  const tk::AffineTransform t = m_imageView->transform();
  return static_cast<double>(std::atan2(static_cast<float>(t.b), static_cast<float>(t.a)));
}

void CropView::setRotationOffsetAngle(double angle) {
  if (!m_imageView) return;
  if (std::isnan(angle)) {
    QV::Foundation::CLog::Line("CropView: a rotation offset that is not a number is taken as none");
    angle = 0.0;
  }
  const double clamped = std::clamp(angle, -kMaximumRotationOffset, kMaximumRotationOffset);
  m_imageView->setTransform(clamped == 0.0 ? tk::AffineTransform() : tk::AffineTransform::makeRotation(clamped));
  keepCropInsidePicture();
}

tk::AffineTransform CropView::rotationOffsetTransform() const {
  if (!m_imageView) return tk::AffineTransform(0, 0, 0, 0, 0, 0);
  return m_imageView->transform();
}

void CropView::runCropChanged() {
  if (cropChanged) {
    const std::function<void()> changed = cropChanged;
    changed();
  }
}

// --- Layout ---

void CropView::layoutSubviews() {
  tk::View::layoutSubviews();
  if (!m_image) return;
  const long long orientation = ApplicationUtility::statusBarOrientation();
  const bool unchanged = orientation == m_interfaceOrientation && bounds() == m_layoutBounds;
  const bool portrait = orientation == 1 || orientation == 2;
  const tk::EdgeInsets inset = portrait ? tk::EdgeInsets(40, 20, 40, 20) : tk::EdgeInsets(20, 20, 20, 20);
  m_editingRect = bounds().inset(inset);

  const tk::Rect relative = m_zoomingView ? relativeCroppedImageRect() : tk::Rect();
  const double angle = rotationAngle();
  const double offset = rotationOffsetAngle();
  m_lastRotationOffsetAngle = offset;

  if (!unchanged) removeImageView();
  if (!m_imageView) {
    m_insetRect = bounds().inset(inset);
    setupImageView();
    m_useLastRotationOffsetAngle = true;
    resetCropRect(false);
    setRelativeImageCropRect(relative);
    setRotationAngle(angle, false);
    setRotationOffsetAngle(offset);
    m_useLastRotationOffsetAngle = false;
  }
  if (!m_resizing) layoutCropRectViewWithCropRect(cropRect());
  m_interfaceOrientation = orientation;
  m_layoutBounds = bounds();
}

void CropView::setupImageView() {
  const tk::Rect frame = fittedRect(m_image->size(), m_insetRect);
  m_scrollView->setZoomScale(1.0);
  m_scrollView->setFrame(frame);
  m_scrollView->setContentSize(frame.size);
  m_zoomingView = tk::View::make(m_scrollView->bounds());
  m_zoomingView->setBackgroundColor(tk::Color::clear());
  m_scrollView->addSubview(m_zoomingView);
  m_imageView = tk::ImageView::make(m_zoomingView->bounds());
  m_imageView->setBackgroundColor(tk::Color::clear());
  m_imageView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_imageView->setImage(m_image);
  m_zoomingView->addSubview(m_imageView);
}

double CropView::minimumZoomScaleForFrame(const tk::Size& frame, const tk::Size& picture, double angle) {
  if (picture.width <= 0.0 || picture.height <= 0.0) return 0.0;
  // At zoom z the frame covers frame / z of the picture; turned back by the angle it must fit the picture.
  const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  return std::max({frame.width / picture.width, frame.height / picture.height,
                   (frame.width * c + frame.height * s) / picture.width,
                   (frame.width * s + frame.height * c) / picture.height});
}

void CropView::setMinimumZoomScale() {
  if (!m_imageView) return;
  const double minimum =
      minimumZoomScaleForFrame(m_scrollView->bounds().size, m_imageView->bounds().size, rotationOffsetAngle());
  if (minimum > 0.0) m_scrollView->setMinimumZoomScale(minimum);
}

tk::Rect CropView::rectInsideTurnedPicture(const tk::Size& picture, const tk::Rect& r, double angle) {
  const double W = picture.width, H = picture.height;
  if (!(W > 0.0 && H > 0.0 && r.size.width > 0.0 && r.size.height > 0.0)) return r;
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  const double c = std::fabs(cosA), s = std::fabs(sinA);
  double w = r.size.width, h = r.size.height;
  const double shrink = std::min({1.0, W / w, H / h, W / (w * c + h * s), H / (w * s + h * c)});
  w *= shrink;
  h *= shrink;
  // Room for the centre, measured from the picture's centre: along the upright axes, and along the turned
  // picture's own axes (the rectangle turned back by the angle spans ex x ey).
  const double ax = std::max(0.0, (W - w) / 2.0), ay = std::max(0.0, (H - h) / 2.0);
  const double bx = std::max(0.0, W / 2.0 - (w * c + h * s) / 2.0);
  const double by = std::max(0.0, H / 2.0 - (w * s + h * c) / 2.0);
  const double slack = 1e-9 * std::max(W, H);
  double dx = r.midX() - W / 2.0, dy = r.midY() - H / 2.0;
  auto turnedBack = [&](double x, double y) { return tk::Point(x * cosA + y * sinA, -x * sinA + y * cosA); };
  auto inside = [&](double x, double y) {
    const tk::Point t = turnedBack(x, y);
    return std::fabs(x) <= ax + slack && std::fabs(y) <= ay + slack && std::fabs(t.x) <= bx + slack &&
           std::fabs(t.y) <= by + slack;
  };
  // Both regions are boxes about the centre; stepping from one to the other (each step the nearest point
  // of one box) reaches a point of both, near where the rectangle was.
  for (int step = 0; step < 64 && !inside(dx, dy); ++step) {
    const tk::Point t = turnedBack(dx, dy);
    const double u = std::clamp(t.x, -bx, bx), v = std::clamp(t.y, -by, by);
    dx = std::clamp(u * cosA - v * sinA, -ax, ax);
    dy = std::clamp(u * sinA + v * cosA, -ay, ay);
  }
  if (!inside(dx, dy)) {
    // Straight toward the centre, which lies in both, as far as it takes.
    const tk::Point t = turnedBack(dx, dy);
    double f = 1.0;
    auto limit = [&f](double offset, double room) {
      if (std::fabs(offset) > room) f = std::min(f, room / std::fabs(offset));
    };
    limit(dx, ax);
    limit(dy, ay);
    limit(t.x, bx);
    limit(t.y, by);
    dx *= f;
    dy *= f;
  }
  return tk::Rect(W / 2.0 + dx - w / 2.0, H / 2.0 + dy - h / 2.0, w, h);
}

void CropView::keepCropInsidePicture() {
  if (!m_imageView || !m_zoomingView) return;
  setMinimumZoomScale();
  const tk::Rect frame = m_scrollView->convertRect(m_scrollView->bounds(), m_zoomingView.get());
  const tk::Rect inside = rectInsideTurnedPicture(m_zoomingView->bounds().size, frame, rotationOffsetAngle());
  const double slack = 1e-6 * std::max(frame.size.width, frame.size.height);
  if (std::fabs(inside.minX() - frame.minX()) <= slack && std::fabs(inside.minY() - frame.minY()) <= slack &&
      std::fabs(inside.size.width - frame.size.width) <= slack)
    return;
  m_scrollView->zoomToRect(inside, false);
}

void CropView::layoutCropRectViewWithCropRect(const tk::Rect& rect) {
  m_cropRectView->setFrame(rect);
  layoutOverlayViewsWithCropRect(rect);
}

void CropView::layoutOverlayViewsWithCropRect(const tk::Rect& r) {
  const tk::Rect b = bounds();
  const double e = std::max(b.size.width, b.size.height);
  m_topOverlay->setFrame(tk::Rect(-e, -e, b.size.width + 2 * e, r.minY() + e));
  m_leftOverlay->setFrame(tk::Rect(-e, r.minY(), r.minX() + e, r.size.height));
  m_rightOverlay->setFrame(tk::Rect(r.maxX(), r.minY(), b.size.width - r.maxX() + e, r.size.height));
  m_bottomOverlay->setFrame(tk::Rect(-e, r.maxY(), b.size.width + 2 * e, b.size.height - r.maxY() + e));
}

void CropView::layoutForRotation() {
  if (m_rotation >= 1 && m_rotation <= 3) {
    const tk::AffineTransform turn = tk::AffineTransform::makeRotation(rotationAngle());
    const tk::Rect turned = turn.apply(m_cropRectView->bounds());
    const tk::Size fitted =
        ImageUtility::resizedImageSizeForImageSize(turned.size, tk::ContentMode::ScaleAspectFit, m_insetRect.size);
    double scale = 1.0;
    if (turned.size.width > 0.0 && turned.size.height > 0.0) {
      scale = std::min(fitted.width / turned.size.width, fitted.height / turned.size.height);
    }
    if (!(scale > 0.0)) scale = 1.0;
    setTransform(turn.concat(tk::AffineTransform::makeScale(scale, scale)));
  } else {
    setTransform(tk::AffineTransform());
  }
  runCropChanged();
}

// --- The crop ---

tk::Rect CropView::cropRect() const { return m_scrollView->frame(); }

double CropView::cropAspectRatio() const {
  const tk::Rect frame = cropRect();
  return frame.size.width / frame.size.height;
}

void CropView::zoomToCropRect(const tk::Rect& r, bool center, bool animated) {
  if (r == cropRect() || !m_zoomingView) return;
  if (r.size.width <= 0.0 || r.size.height <= 0.0) {
    QV::Foundation::CLog::Line("CropView: there is no crop rectangle without area");
    return;
  }
  const double s = std::min(m_editingRect.size.width / r.size.width, m_editingRect.size.height / r.size.height);
  const tk::Size size(r.size.width * s, r.size.height * s);
  const tk::Rect b = bounds();
  const tk::Rect n(b.midX() - size.width / 2.0, b.midY() - size.height / 2.0, size.width, size.height);
  tk::Rect z = convertRect(r, m_zoomingView.get());
  if (center && m_imageView) {
    const tk::Rect picture = m_imageView->bounds();
    z.origin = tk::Point(picture.midX() - z.size.width / 2.0, picture.midY() - z.size.height / 2.0);
  }
  std::weak_ptr<bool> alive = m_alive;
  tk::View::animate(animated ? 0.25 : 0.0, 0.0, tk::AnimationOptions::BeginFromCurrentState, [this, alive, n, z] {
    if (alive.expired()) return;
    m_scrollView->setBounds(tk::Rect(m_scrollView->bounds().origin, n.size));
    m_scrollView->setCenter(tk::Point(n.midX(), n.midY()));
    setMinimumZoomScale();
    m_scrollView->zoomToRect(z.insetBy(0.0001, 0.0001), false);
    keepCropInsidePicture();
    layoutCropRectViewWithCropRect(n);
    layoutForRotation();
  });
}

void CropView::setCropAspectRatio(double q, bool center) {
  if (!m_imageView || !(q > 0.0) || std::isinf(q)) {
    if (m_imageView) QV::Foundation::CLog::Format("CropView: there is no crop of aspect ratio %f", q);
    return;
  }
  const tk::Rect frame = cropRect();
  const double w = frame.size.width, h = frame.size.height;
  const double W = m_imageView->bounds().size.width, H = m_imageView->bounds().size.height;
  double width = 0.0, height = 0.0;
  if (q <= 1.0) {
    width = h * q;
    height = h;
    if (width > W) {
      width = w;
      height = w / q;
    }
  } else {
    height = w / q;
    width = w;
    if (height > H) {
      height = h;
      width = q * h;
    }
  }
  zoomToCropRect(tk::Rect(frame.origin, tk::Size(width, height)), center, true);
}

void CropView::setImageCropRect(const tk::Rect& r) {
  resetCropRect(false);
  if (r.isEmpty() || !m_image || !m_imageView) return;
  const tk::Rect f = cropRect();
  const tk::Size picture = m_image->size();
  const double s = std::min(f.size.width / picture.width, f.size.height / picture.height);
  const tk::Rect scaled(r.origin.x * s + f.origin.x, r.origin.y * s + f.origin.y, r.size.width * s, r.size.height * s);
  const tk::Rect inside = scaled.intersection(f);
  if (inside.isNull()) return;
  setCropRect(inside);
}

void CropView::setRelativeImageCropRect(const tk::Rect& r) {
  if (!m_image) return;
  const tk::Size picture = m_image->size();
  setImageCropRect(tk::Rect(r.origin.x * picture.width, r.origin.y * picture.height, r.size.width * picture.width,
                            r.size.height * picture.height));
}

void CropView::resetCropRect(bool animated) {
  std::weak_ptr<bool> alive = m_alive;
  auto reset = [this, alive, animated] {
    if (alive.expired()) return;
    setRotation(0, animated);
    if (!m_imageView) return;
    m_imageView->setTransform(tk::AffineTransform());
    m_scrollView->setMinimumZoomScale(1.0);
    m_scrollView->setZoomScale(1.0);
    m_scrollView->setBounds(m_imageView->bounds());
    layoutCropRectViewWithCropRect(cropRect());
  };
  if (!animated) {
    reset();
    return;
  }
  tk::View::animate(0.25, 0.0, tk::AnimationOptions::BeginFromCurrentState, reset);
  tk::MainQueue::after(0.3, [this, alive] {
    if (!alive.expired()) runCropChanged();
  });
}

double CropView::fitScale() const {
  if (!m_image || !m_imageView) return 0.0;
  const tk::Size picture = m_image->size();
  // The desktop reports a portrait interface orientation (DesktopFacts), so the widths give the scale;
  // the heights would give the same.
  const tk::Size fitted = fittedRect(picture, m_insetRect).size;
  return picture.width > 0.0 ? fitted.width / picture.width : 0.0;
}

tk::Rect CropView::zoomedCropRect() const {
  const double k = fitScale();
  if (!m_zoomingView || !(k > 0.0)) return tk::Rect();
  const tk::Rect r = convertRect(cropRect(), m_zoomingView.get());
  return tk::Rect(r.origin.x / k, r.origin.y / k, r.size.width / k, r.size.height / k);
}

tk::Rect CropView::relativeCroppedImageRect() const {
  const tk::Rect r = zoomedCropRect();
  if (!m_image || r.isNull()) return tk::Rect();
  const tk::Size picture = m_image->size();
  if (picture.width <= 0.0 || picture.height <= 0.0) return tk::Rect();
  return tk::Rect(r.origin.x / picture.width, r.origin.y / picture.height, r.size.width / picture.width,
                  r.size.height / picture.height);
}

bool CropView::isCropped() const {
  if (!m_image) return false;
  if (!m_imageView) return false;
  const tk::Rect r = zoomedCropRect();
  const double left = std::floor(r.minX() + kPointRoundingSlack), top = std::floor(r.minY() + kPointRoundingSlack);
  const double right = std::ceil(r.maxX() - kPointRoundingSlack), bottom = std::ceil(r.maxY() - kPointRoundingSlack);
  const tk::Size picture = m_image->size();
  const bool whole = left == 0.0 && top == 0.0 && std::fabs((right - left) - picture.width) <= 1.0 &&
                     std::fabs((bottom - top) - picture.height) <= 1.0;
  return !(whole && rotationOffsetTransform().isIdentity() && m_rotation == 0);
}

// --- Zoom ---

double CropView::absoluteZoomScale() const { return m_scrollView->zoomScale(); }

void CropView::setAbsoluteZoomScale(double scale, bool animated) {
  m_scrollView->setZoomScale(scale, animated);
  if (!animated) keepCropInsidePicture();
}

double CropView::relativeZoomScale() const {
  const double low = m_scrollView->minimumZoomScale(), high = m_scrollView->maximumZoomScale();
  if (high == low) return 0.0;
  return (m_scrollView->zoomScale() - low) / (high - low);
}

void CropView::setRelativeZoomScale(double q, bool animated, double duration, std::function<void(bool)> completion) {
  const double low = m_scrollView->minimumZoomScale(), high = m_scrollView->maximumZoomScale();
  const double z = low + q * (high - low);
  if (!animated) {
    m_scrollView->setZoomScale(z);
    keepCropInsidePicture();
    if (completion) completion(true);
    return;
  }
  std::weak_ptr<bool> alive = m_alive;
  tk::View::animate(
      duration, 0.0, 0,
      [this, alive, z] {
        if (!alive.expired()) m_scrollView->setZoomScale(z);
      },
      [this, alive, completion](bool finished) {
        if (!alive.expired()) keepCropInsidePicture();
        if (completion) completion(finished);
      });
}

tk::Rect CropView::cappedCropRectInImageRectWithCropRectView(const CropRectView& view) const {
  tk::Rect r = view.frame();
  if (!m_zoomingView) return r;
  const tk::Rect m = convertRect(r, m_scrollView.get());
  const tk::Rect p = m_zoomingView->frame();
  const tk::Rect P = m_scrollView->convertRect(p, this);
  auto setWidth = [&](double width) {
    if (m_keepingCropAspectRatio && r.size.width != 0.0) r.size.height *= width / r.size.width;
    r.size.width = width;
  };
  auto setHeight = [&](double height) {
    if (m_keepingCropAspectRatio && r.size.height != 0.0) r.size.width *= height / r.size.height;
    r.size.height = height;
  };
  if (m.minX() < p.minX()) {
    r.origin.x = P.minX();
    setWidth(m.maxX());
  }
  if (m.minY() < p.minY()) {
    r.origin.y = P.minY();
    setHeight(m.maxY());
  }
  if (m.maxX() > p.maxX()) setWidth(P.maxX() - r.origin.x);
  if (m.maxY() > p.maxY()) setHeight(P.maxY() - r.origin.y);
  return r;
}

void CropView::automaticZoomIfEdgeTouched(const tk::Rect& r) {
  const tk::Rect& e = m_editingRect;
  if (r.minX() < e.minX() - 5 || r.maxX() > e.maxX() + 5 || r.minY() < e.minY() - 5 || r.maxY() > e.maxY() + 5) {
    std::weak_ptr<bool> alive = m_alive;
    tk::View::animate(1.0, 0.0, tk::AnimationOptions::BeginFromCurrentState, [this, alive] {
      if (!alive.expired()) zoomToCropRect(m_cropRectView->frame(), true);
    });
  }
}

void CropView::constrainContentViewToBounds(bool animated) {
  const tk::Point offset = m_scrollView->contentOffset();
  const tk::Size content = m_scrollView->contentSize(), frame = m_scrollView->frame().size;
  tk::Point target = offset;
  target.x = std::min(std::max(target.x, 0.0), content.width - frame.width);
  target.y = std::min(std::max(target.y, 0.0), content.height - frame.height);
  if (target != offset) m_scrollView->setContentOffset(target, animated);
  if (!animated) keepCropInsidePicture();
}

bool CropView::panGestureActive() const { return activeState(m_scrollView->panGestureRecognizer()->state()); }

bool CropView::rotationOrPinchGestureActive() const {
  return activeState(m_rotationGesture->state()) || activeState(m_scrollView->pinchGestureRecognizer()->state());
}

double CropView::distanceFrom(const tk::Point& a, const tk::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

tk::Cursor CropView::rotateCursor() {
  static const tk::Cursor cursor = CursorUtility::curvedCursor(false, true, true, false, 0.0, 16.0);
  return cursor;
}

// --- Gestures ---

void CropView::handleRotationOffsetGesture(tk::GestureRecognizer& recognizer) {
  auto* rotation = dynamic_cast<tk::RotationGestureRecognizer*>(&recognizer);
  if (rotation == nullptr || !m_imageView) return;
  double step = rotation->rotation();
  const double next = rotationOffsetAngle() + step;
  if (next < -kMaximumRotationOffset || next > kMaximumRotationOffset) step = 0.0;
  m_imageView->setTransform(m_imageView->transform().rotated(step));
  keepCropInsidePicture();
  rotation->setRotation(0.0);
  const GestureState state = recognizer.state();
  if (state == GestureState::Began) m_cropRectView->setShowsGridMinor(true);
  if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) {
    m_cropRectView->setShowsGridMinor(false);
  }
  runCropChanged();
}

void CropView::handlePanGesture(tk::GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<tk::PanGestureRecognizer*>(&recognizer);
  if (pan == nullptr || !m_scrollView->panGestureRecognizer()->isEnabled()) return;
  const tk::Point t = pan->translationInView(m_scrollView.get());
  const GestureState state = recognizer.state();
  if (state == GestureState::Began || state == GestureState::Possible) m_panStartOffset = m_scrollView->contentOffset();
  if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) return;
  const tk::Point offset = m_scrollView->contentOffset();
  QV::Foundation::CLog::Format("CropView: panning from the content offset (%f, %f)", offset.x, offset.y);
  m_scrollView->setContentOffset(tk::Point(m_panStartOffset.x - t.x, m_panStartOffset.y - t.y), false);
  constrainContentViewToBounds();
}

void CropView::handleHoverGesture(tk::GestureRecognizer&) { tk::Cursor::arrow().set(); }

// --- Hit testing ---

tk::View* CropView::hitTest(const tk::Point& point, const tk::Event* event) {
  if (!isUserInteractionEnabled() || isHidden()) return nullptr;
  if (tk::View* handle = m_cropRectView->hitTest(convertPoint(point, m_cropRectView.get()), event)) return handle;
  if (m_zoomingView) {
    const tk::Point inZoom = convertPoint(point, m_zoomingView.get());
    const double zoom = m_scrollView->zoomScale();
    if (m_zoomingView->frame().contains(tk::Point(inZoom.x * zoom, inZoom.y * zoom))) return m_scrollView.get();
  }
  return tk::View::hitTest(point, event);
}

// --- Delegates ---

void CropView::scrollViewDidScroll(tk::ScrollView&) { runCropChanged(); }

void CropView::scrollViewDidZoom(tk::ScrollView&) { runCropChanged(); }

void CropView::scrollViewWillEndDragging(tk::ScrollView& view, const tk::Point&, tk::Point& target) {
  target = view.contentOffset();
}

void CropView::scrollViewDidEndDragging(tk::ScrollView&, bool) { keepCropInsidePicture(); }

void CropView::scrollViewDidEndZooming(tk::ScrollView&, tk::View*, double) { keepCropInsidePicture(); }

void CropView::cropRectViewDidBeginEditing(CropRectView&) { m_resizing = true; }

void CropView::cropRectViewEditingChanged(CropRectView& view) {
  layoutCropRectViewWithCropRect(cappedCropRectInImageRectWithCropRectView(view));
}

void CropView::cropRectViewDidEndEditing(CropRectView& view) {
  m_resizing = false;
  zoomToCropRect(view.frame(), true);
}

// --- Cropped images ---

tk::Rect CropView::croppedImageRectForImage(const tk::ImagePtr& image, const tk::Rect& q) {
  if (!image) return tk::Rect();
  const tk::Rect relative = (q.size.width == 0.0 || q.size.height == 0.0) ? tk::Rect(0, 0, 1, 1) : q;
  const tk::Size size = image->size();
  return tk::Rect(relative.origin.x * size.width, relative.origin.y * size.height, relative.size.width * size.width,
                  relative.size.height * size.height);
}

tk::ImagePtr CropView::rotatedImage(const tk::ImagePtr& image, const tk::AffineTransform& transform) {
  if (!image || image->isEmpty()) {
    QV::Foundation::CLog::Line("CropView: there is no picture to turn");
    return nullptr;
  }
  const tk::Size size = image->size();
  return ImageUtility::beginImageContext(
      size, true, image->scale(), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.translate(size.width / 2.0, size.height / 2.0);
        painter.setTransform(transform.toQt(), true);
        painter.translate(-size.width / 2.0, -size.height / 2.0);
        image->draw(painter, tk::Rect(0, 0, size.width, size.height));
      },
      ImageUtility::imageDefaultColorSpace(*image));
}

tk::ImagePtr CropView::rotatedImage(const tk::ImagePtr& image, const tk::AffineTransform& transform,
                                    const tk::Rect& r) {
  tk::ImagePtr turned = rotatedImage(image, transform);
  if (!turned) return nullptr;
  const double scale = turned->scale();
  // Out to whole pixels, then cut to the bitmap.
  const double left = std::floor(r.minX() * scale), top = std::floor(r.minY() * scale);
  const double right = std::ceil(r.maxX() * scale), bottom = std::ceil(r.maxY() * scale);
  const tk::Rect pixels =
      tk::Rect(left, top, right - left, bottom - top)
          .intersection(tk::Rect(0, 0, turned->pixels().width(), turned->pixels().height()));
  if (pixels.isEmpty()) {
    QV::Foundation::CLog::Line("CropView: the crop rectangle lies outside the picture");
    return nullptr;
  }
  tk::ImagePtr cut = ImageUtility::croppedImage(turned, pixels);
  if (!cut) return nullptr;
  return tk::Image::make(cut->pixels(), image->scale(), turned->orientation())
      ->withColorSpaceName(ImageUtility::imageDefaultColorSpace(*turned));
}

tk::ImagePtr CropView::rotatedImage(const tk::ImagePtr& image, double angle) {
  const std::optional<int> turns = quarterTurnsForAngle(angle);
  if (!image || !turns || *turns == 0) return image;
  // The orientation codes of a quarter turn clockwise, a half turn and three quarters.
  static constexpr int kCodes[] = {0, 3, 1, 2};
  return ImageUtility::rotate(image, kCodes[*turns]);
}

tk::ImagePtr CropView::croppedAndRotatedImageForImage(const tk::ImagePtr& image, const tk::Rect& q, double rotation,
                                                      double offset) {
  tk::Rect r = croppedImageRectForImage(image, q);
  if (image) r = cropRectOnTurnedPicture(*image, r, offset);
  tk::ImagePtr cut = rotatedImage(image, tk::AffineTransform::makeRotation(offset), r);
  if (!cut) return nullptr;
  return rotatedImage(cut, rotation);
}

tk::ImagePtr CropView::croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image, const tk::Rect& q,
                                                               double rotation, double offset) {
  tk::ImagePtr cut = croppedAndRotatedImageForImage(image, q, rotation, offset);
  if (!cut) return nullptr;
  tk::Size bounds = image->size();
  const std::optional<int> turns = quarterTurnsForAngle(rotation);
  if (turns && (*turns == 1 || *turns == 3)) std::swap(bounds.width, bounds.height);
  return ImageUtility::resizedImageWithContentMode(cut, tk::ContentMode::ScaleAspectFit, bounds,
                                                   ImageUtility::InterpolationQuality::Default);
}

tk::ImagePtr CropView::croppedAndScaledImageForImage(const tk::ImagePtr& image, const tk::Rect& r) {
  tk::ImagePtr upright = rotatedImage(image, tk::AffineTransform());
  if (!upright) return nullptr;
  tk::ImagePtr cut = rotatedImage(upright, tk::AffineTransform(), r);
  if (!cut) return nullptr;
  return ImageUtility::resizedImageWithContentMode(cut, tk::ContentMode::ScaleAspectFit, upright->size(),
                                                   ImageUtility::InterpolationQuality::Default);
}

tk::Rect CropView::croppedImageRectForImage(const tk::ImagePtr& image) const {
  return croppedImageRectForImage(image, relativeCroppedImageRect());
}

tk::ImagePtr CropView::croppedImageForImage(const tk::ImagePtr& image) const {
  if (!image || !m_imageView) return nullptr;
  const tk::Rect r = cropRectOnTurnedPicture(*image, croppedImageRectForImage(image), rotationOffsetAngle());
  return rotatedImage(image, rotationOffsetTransform(), r);
}

tk::ImagePtr CropView::croppedAndScaledImageForImage(const tk::ImagePtr& image) const {
  tk::ImagePtr cut = croppedImageForImage(image);
  if (!cut) return nullptr;
  return ImageUtility::resizedImageWithContentMode(cut, tk::ContentMode::ScaleAspectFit, image->size(),
                                                   ImageUtility::InterpolationQuality::Default);
}

tk::ImagePtr CropView::croppedAndRotatedImage() const { return rotatedImage(croppedImage(), rotationAngle()); }

tk::ImagePtr CropView::croppedAndScaledAndRotatedImage() const {
  return rotatedImage(croppedAndScaledImage(), rotationAngle());
}

tk::Size CropView::croppedAndScaledImageSizeForImage(const tk::ImagePtr& image) const {
  if (!image) return tk::Size();
  return ImageUtility::resizedImageSizeForImageSize(croppedImageRectForImage(image).size,
                                                    tk::ContentMode::ScaleAspectFit, image->size());
}

tk::Size CropView::croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const {
  tk::Size size = croppedAndScaledImageSizeForImage(image);
  if (m_rotation == 1 || m_rotation == 3) std::swap(size.width, size.height);
  return size;
}

tk::Size CropView::croppedAndRotatedImageSizeForImage(const tk::ImagePtr& image) const {
  tk::Size size = croppedImageRectForImage(image).size;
  if (m_rotation == 1 || m_rotation == 3) std::swap(size.width, size.height);
  return size;
}
