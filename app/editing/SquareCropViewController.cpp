#include "app/editing/SquareCropViewController.h"

#include <algorithm>
#include <cmath>

#include "app/media/ImageUtility.h"
#include "app/utilities/AppAppearance.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/controls/NavigationBar.h"

namespace {

constexpr const char* kTitle = "Move and Scale";
constexpr const char* kDoneTitle = "Done";
constexpr const char* kCancelTitle = "Cancel";

// The framing views darken what lies outside the square; their borders mark its edges.
tk::ViewPtr makeFraming(tk::ViewPtr& border) {
  auto framing = tk::View::make();
  framing->setBackgroundColor(tk::Color::white(0.0, 0.6));
  framing->setUserInteractionEnabled(false);
  border = tk::View::make();
  border->setBackgroundColor(tk::Color::white(1.0, 0.5));
  border->setUserInteractionEnabled(false);
  framing->addSubview(border);
  return framing;
}

}  // namespace

// --- SquareCropViewBackgroundView ---

SquareCropViewBackgroundView::SquareCropViewBackgroundView(const tk::Rect& frame) : tk::View(frame) {}

std::shared_ptr<SquareCropViewBackgroundView> SquareCropViewBackgroundView::make(const tk::Rect& frame) {
  return std::make_shared<SquareCropViewBackgroundView>(frame);
}

tk::View* SquareCropViewBackgroundView::hitTest(const tk::Point& point, const tk::Event* event) {
  if (!pointInside(point, event)) return nullptr;
  return subviews().empty() ? nullptr : subviews().front().get();
}

// --- SquareCropViewController ---

SquareCropViewController::SquareCropViewController() = default;

SquareCropViewController::~SquareCropViewController() {
  if (m_scrollView) m_scrollView->setDelegate(nullptr);
}

std::shared_ptr<SquareCropViewController> SquareCropViewController::make() {
  return std::make_shared<SquareCropViewController>();
}

tk::Rect SquareCropViewController::squareInBounds(const tk::Rect& bounds) {
  const double w = bounds.width(), h = bounds.height();
  const double s = std::min(w, h);
  return tk::Rect(bounds.minX() + w / 2.0 - s / 2.0, bounds.minY() + h / 2.0 - s / 2.0, s, s);
}

tk::Rect SquareCropViewController::centredSquareForImageSize(const tk::Size& size) {
  const double m = std::min(size.width, size.height);
  return tk::Rect(size.width / 2.0 - m / 2.0, size.height / 2.0 - m / 2.0, m, m);
}

void SquareCropViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0, 0, 320, 480));
  root->setBackgroundColor(AppAppearance::defaultCameraBackgroundColor());
  root->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);

  m_scrollFrameView = SquareCropViewBackgroundView::make(root->bounds());
  m_scrollView = tk::ScrollView::make(squareInBounds(root->bounds()));
  m_scrollView->setDelegate(this);
  m_scrollView->setMaximumZoomScale(kMaximumZoomScale);
  m_scrollView->setClipsToBounds(false);
  m_scrollView->setShowsHorizontalScrollIndicator(false);
  m_scrollView->setShowsVerticalScrollIndicator(false);
  m_scrollFrameView->addSubview(m_scrollView);
  root->addSubview(m_scrollFrameView);

  m_topFraming = makeFraming(m_topFramingBorder);
  m_bottomFraming = makeFraming(m_bottomFramingBorder);
  m_leftFraming = makeFraming(m_leftFramingBorder);
  m_rightFraming = makeFraming(m_rightFramingBorder);
  for (const tk::ViewPtr& framing : {m_topFraming, m_bottomFraming, m_leftFraming, m_rightFraming}) {
    root->addSubview(framing);
  }
  setView(root);
}

void SquareCropViewController::installBarItems() {
  std::weak_ptr<bool> alive = m_alive;
  auto done = tk::BarButtonItem::withTitle(kDoneTitle, tk::BarButtonItemStyle::Done, [this, alive](tk::BarButtonItem&) {
    if (!alive.expired()) doneTouched();
  });
  auto cancel =
      tk::BarButtonItem::withTitle(kCancelTitle, tk::BarButtonItemStyle::Plain, [this, alive](tk::BarButtonItem&) {
        if (!alive.expired()) cancelTouched();
      });
  AppAppearance::setSecondaryHighlightedBarButtonItemAppearanceForButton(cancel.get());
  navigationItem().setRightBarButtonItem(done);
  navigationItem().setLeftBarButtonItem(cancel);
  setTitle(kTitle);
}

void SquareCropViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  tk::NavigationController* container = navigationController();
  // The bar set-up needs the navigation container; without one the screen shows as it is.
  if (container == nullptr) return;
  AppAppearance::setDefaultTranslucentViewControllerBehavior(this);
  AppAppearance::setHighlightedBarButtonItemAppearance();
  container->setNavigationBarHidden(false, true);
  installBarItems();
  tk::NavigationBar& bar = container->navigationBar();
  bar.setTranslucent(true);
  AppAppearance::setNavigationBarWithColor(&bar, AppAppearance::defaultBackgroundColor().withAlpha(kNavigationBarAlpha));
}

void SquareCropViewController::viewDidLayoutSubviews() {
  tk::ViewController::viewDidLayoutSubviews();
  if (!m_scrollView) return;
  const tk::Rect b = view()->bounds();
  const double W = b.width(), H = b.height();
  m_scrollFrameView->setFrame(b);
  const tk::Rect q = squareInBounds(b);
  m_scrollView->setFrame(q);
  const double x = q.minX(), y = q.minY(), s = q.width();

  m_topFraming->setFrame(tk::Rect(0, 0, W, y));
  m_bottomFraming->setFrame(tk::Rect(0, y + s, W, y));
  m_leftFraming->setFrame(tk::Rect(0, y, x, s));
  m_rightFraming->setFrame(tk::Rect(x + s, y, x, s));

  const tk::Rect left = m_leftFraming->bounds(), right = m_rightFraming->bounds(), top = m_topFraming->bounds();
  m_leftFramingBorder->setFrame(tk::Rect(left.width() - 1, 0, 1, left.height()));
  m_rightFramingBorder->setFrame(tk::Rect(0, 0, 1, right.height()));
  m_topFramingBorder->setFrame(tk::Rect(x, top.height() - 1, s, 1));
  m_bottomFramingBorder->setFrame(tk::Rect(x, 0, s, 1));

  const bool square = W == H;
  for (const tk::ViewPtr& framing : {m_topFraming, m_bottomFraming, m_leftFraming, m_rightFraming}) {
    framing->setHidden(square);
  }
  if (!square) {
    const tk::AffineTransform none;
    if (m_rightFraming->frame().minX() >= W) {
      // The square spans the whole width: the side borders step inside it.
      m_rightFramingBorder->setTransform(tk::AffineTransform::makeTranslation(-1, 0));
      m_leftFramingBorder->setTransform(tk::AffineTransform::makeTranslation(1, 0));
      m_topFraming->setTransform(none);
      m_bottomFraming->setTransform(none);
    } else {
      m_rightFramingBorder->setTransform(none);
      m_leftFramingBorder->setTransform(none);
      m_topFraming->setTransform(tk::AffineTransform::makeTranslation(0, 1));
      m_bottomFraming->setTransform(tk::AffineTransform::makeTranslation(0, -1));
    }
  }
  if (m_gridView) m_gridView->setFrame(q);
  setZoomScales();
}

// --- The picture ---

void SquareCropViewController::setImage(const tk::ImagePtr& image) {
  loadViewIfNeeded();
  if (m_imageView) m_imageView->removeFromSuperview();
  const tk::Size size = image ? image->size() : tk::Size();
  m_imageView = tk::ImageView::make(tk::Rect(0, 0, size.width, size.height));
  m_imageView->setImage(image);
  setScrollViewForImageView();
}

void SquareCropViewController::clearImage() {
  if (!m_imageView) return;
  m_imageView->setImage(nullptr);
  m_imageView->removeFromSuperview();
}

tk::ImagePtr SquareCropViewController::image() const { return m_imageView ? m_imageView->image() : nullptr; }

void SquareCropViewController::setZoomScales() {
  if (!m_scrollView || !m_imageView) return;
  const tk::Size bounds = m_scrollView->bounds().size;
  const tk::Size picture = image() ? image()->size() : m_imageView->bounds().size;
  if (picture.width <= 0.0 || picture.height <= 0.0 || bounds.width <= 0.0 || bounds.height <= 0.0) return;
  const double byWidth = bounds.width / picture.width;
  const double byHeight = bounds.height / picture.height;
  double minimum = std::max(byWidth, byHeight);
  if (m_constrainWidth && m_constrainHeight) {
    minimum = std::min(byHeight, byWidth);
  } else if (m_constrainWidth) {
    minimum = byWidth;
  } else if (m_constrainHeight) {
    minimum = byHeight;
  }
  m_scrollView->setMinimumZoomScale(minimum);
  m_scrollView->setZoomScale(minimum);
}

void SquareCropViewController::setScrollViewForImageView() {
  if (!m_scrollView || !m_imageView) return;
  const tk::Size picture = m_imageView->bounds().size;
  m_scrollView->setContentSize(picture);
  setZoomScales();
  m_scrollView->scrollRectToVisible(centredSquareForImageSize(picture), false);
  m_scrollView->addSubview(m_imageView);
}

void SquareCropViewController::scrollViewDidZoom(tk::ScrollView& scrollView) {
  if (!m_imageView) return;
  const double z = scrollView.zoomScale();
  const tk::Size bounds = scrollView.bounds().size;
  const tk::Size view = m_imageView->bounds().size;
  const double dx = (bounds.width - view.width * z) / 2.0;
  const double dy = (bounds.height - view.height * z) / 2.0;
  tk::EdgeInsets inset;
  if (view.height * z < bounds.height) {
    inset.top = dy;
    inset.bottom = -dy;
  }
  if (view.width * z < bounds.width) {
    inset.left = dx;
    inset.right = -dx;
  }
  scrollView.setContentInset(inset);
}

// --- Results ---

tk::Rect SquareCropViewController::cropRect() const {
  if (!m_scrollView) return tk::Rect();
  const double k = 1.0 / m_scrollView->zoomScale();
  const tk::Point offset = m_scrollView->contentOffset();
  const tk::Size bounds = m_scrollView->bounds().size;
  return tk::Rect(offset.x * k, offset.y * k, bounds.width * k, bounds.height * k);
}

tk::Rect SquareCropViewController::scaleCropRectForImage(const tk::ImagePtr& image) const {
  const tk::ImagePtr shown = this->image();
  if (!image || !shown) return tk::Rect();
  const tk::Rect r = cropRect();
  const tk::Size p = shown->size(), j = image->size();
  return tk::Rect(r.minX() / p.width * j.width, r.minY() / p.height * j.height, r.width() / p.width * j.width,
                  r.height() / p.height * j.height);
}

bool SquareCropViewController::isCropped() const {
  if (!m_scrollView) return false;
  const double zoom = m_scrollView->zoomScale();
  return std::isnan(zoom) || zoom != m_scrollView->minimumZoomScale();
}

tk::ImagePtr SquareCropViewController::croppedImageForImage(const tk::ImagePtr& image, const tk::Rect& rect) const {
  const tk::ImagePtr upright = ImageUtility::normalize(image);
  if (!upright) return nullptr;
  return m_cropToSquare ? ImageUtility::croppedImageWithBorder(upright, rect) : ImageUtility::croppedImage(upright, rect);
}

tk::ImagePtr SquareCropViewController::croppedAndScaledImageForImage(const tk::ImagePtr& image,
                                                                      const tk::Rect& rect) const {
  if (!image) return nullptr;
  const tk::Size size = image->size();
  const double side = std::min(size.width, size.height);
  const tk::ImagePtr cropped = croppedImageForImage(image, rect);
  if (!cropped) return nullptr;
  return ImageUtility::resizedImageWithContentMode(cropped, tk::ContentMode::ScaleAspectFit, tk::Size(side, side),
                                                   ImageUtility::InterpolationQuality::Default);
}

tk::ImagePtr SquareCropViewController::croppedImageForImage(const tk::ImagePtr& image) const {
  return croppedImageForImage(image, scaleCropRectForImage(image));
}

tk::ImagePtr SquareCropViewController::croppedAndScaledImageForImage(const tk::ImagePtr& image) const {
  return croppedAndScaledImageForImage(image, scaleCropRectForImage(image));
}

tk::ImagePtr SquareCropViewController::croppedImage() const { return croppedImageForImage(image(), cropRect()); }

tk::ImagePtr SquareCropViewController::croppedAndScaledImage() const {
  return croppedAndScaledImageForImage(image(), cropRect());
}

// --- Done and Cancel ---

void SquareCropViewController::doneTouched() {
  if (completionBlock) {
    const std::function<void(bool)> block = completionBlock;
    block(true);
  }
}

void SquareCropViewController::cancelTouched() {
  if (completionBlock) {
    const std::function<void(bool)> block = completionBlock;
    block(false);
  }
}

// --- The grid ---

void SquareCropViewController::showGridView(bool show) {
  if (!m_showGrid || m_gridViewShowing == show || !m_scrollView) return;
  m_gridViewShowing = show;
  if (show) {
    if (!m_gridView) {
      m_gridView = GridView::make(m_scrollView->frame());
      m_gridView->setAlpha(0.0);
    }
    if (tk::View* holder = m_scrollView->superview()) holder->addSubview(m_gridView);
  }
  std::weak_ptr<bool> alive = m_alive;
  GridViewPtr grid = m_gridView;
  tk::View::animate(
      kGridDuration, 0.0, tk::AnimationOptions::BeginFromCurrentState,
      [grid, show] {
        if (grid) grid->setAlpha(show ? kGridAlpha : 0.0);
      },
      [this, alive](bool) {
        if (alive.expired() || m_gridViewShowing || !m_gridView) return;
        m_gridView->removeFromSuperview();
        m_gridView.reset();
      });
}
