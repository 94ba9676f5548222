#include "app/editing/CropViewController.h"

#include <cmath>

#include "app/utilities/AppAppearance.h"
#include "foundation/CLog.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controllers/AlertAction.h"
#include "platform/toolkit/controllers/NavigationController.h"
#include "platform/toolkit/controls/BarButtonItem.h"
#include "platform/toolkit/services/MainQueue.h"
#include "platform/toolkit/services/NotificationCenter.h"

namespace {

const char* const kPortraitTitles[] = {"Original", "Square", "2:3", "3:5", "3:4", "4:5", "5:7", "9:16"};
const char* const kLandscapeTitles[] = {"Original", "Square", "3:2", "5:3", "4:3", "5:4", "7:5", "16:9"};

// Quotients of single-precision values, widened.
double ratio(float width, float height) { return static_cast<double>(width / height); }

bool angleIsSet(double angle) { return std::isnan(angle) || std::fabs(angle) > CropViewController::kAngleTolerance; }

}  // namespace

CropViewController::CropViewController() = default;

CropViewController::~CropViewController() {
  if (m_cropView) m_cropView->cropChanged = nullptr;
}

std::shared_ptr<CropViewController> CropViewController::make() { return std::make_shared<CropViewController>(); }

// --- The picture and the accepted crop ---

void CropViewController::setImage(const tk::ImagePtr& image) {
  if (image == m_image) return;
  m_image = image;
  if (m_cropView) m_cropView->setImage(image);
  m_relativeCropRect = tk::Rect();
  m_rotationAngle = 0.0;
  m_rotationOffsetAngle = 0.0;
}

void CropViewController::setRelativeCropRect(const tk::Rect& rect, double rotationAngle, double rotationOffsetAngle) {
  m_relativeCropRect = rect;
  m_rotationAngle = rotationAngle;
  m_rotationOffsetAngle = rotationOffsetAngle;
}

void CropViewController::applyCropState() {
  if (!m_cropView) return;
  m_cropView->setRelativeImageCropRect(m_relativeCropRect);
  m_cropView->setRotationAngle(m_rotationAngle, false);
  m_cropView->setRotationOffsetAngle(m_rotationOffsetAngle);
}

bool CropViewController::hasCropInfo() const {
  return angleIsSet(m_rotationAngle) || angleIsSet(m_rotationOffsetAngle) || !m_relativeCropRect.isEmpty();
}

void CropViewController::setCropState() {
  tk::NotificationCenter::defaultCenter().post(kStateNotification, this);
}

// --- Requested geometry ---

void CropViewController::setCropAspectRatio(double ratio) {
  m_cropAspectRatio = ratio;
  if (m_cropView) m_cropView->setCropAspectRatio(ratio);
}

void CropViewController::setKeepingCropAspectRatio(bool keeping) {
  m_keepingCropAspectRatio = keeping;
  if (m_cropView) m_cropView->setKeepingCropAspectRatio(keeping);
}

void CropViewController::setCropRect(const tk::Rect& r) {
  m_cropRect = r;
  m_imageCropRect = tk::Rect();
  const tk::Rect c = m_cropView ? m_cropView->cropRect() : tk::Rect();
  auto side = [](double requested, double present) {
    if (std::isnan(present)) return requested;
    return static_cast<double>(std::min(static_cast<float>(requested), static_cast<float>(present)));
  };
  const tk::Rect next(r.origin.x + c.origin.x, r.origin.y + c.origin.y, side(r.size.width, c.size.width),
                      side(r.size.height, c.size.height));
  if (m_cropView) m_cropView->setCropRect(next);
}

void CropViewController::setImageCropRect(const tk::Rect& rect) {
  m_imageCropRect = rect;
  m_cropRect = tk::Rect();
  if (m_cropView) m_cropView->setImageCropRect(rect);
}

void CropViewController::setRotationOffsetEnabled(bool enabled) {
  m_rotationOffsetEnabled = enabled;
  if (m_cropView) m_cropView->rotationOffsetGestureRecognizer()->setEnabled(enabled);
}

void CropViewController::resetCropRect(bool animated) {
  if (m_cropView) m_cropView->resetCropRect(animated);
}

// --- Results ---

tk::ImagePtr CropViewController::croppedImage() const { return m_cropView ? m_cropView->croppedImage() : nullptr; }

tk::ImagePtr CropViewController::croppedAndScaledImage() const {
  return m_cropView ? m_cropView->croppedAndScaledImage() : nullptr;
}

tk::ImagePtr CropViewController::croppedAndScaledAndRotatedImage() const {
  return m_cropView ? m_cropView->croppedAndScaledAndRotatedImage() : nullptr;
}

tk::ImagePtr CropViewController::croppedImageForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedImageForImage(image) : nullptr;
}

tk::ImagePtr CropViewController::croppedAndScaledImageForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedAndScaledImageForImage(image) : nullptr;
}

tk::Rect CropViewController::croppedImageRectForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedImageRectForImage(image) : tk::Rect();
}

tk::Rect CropViewController::relativeCroppedImageRect() const {
  return m_cropView ? m_cropView->relativeCroppedImageRect() : tk::Rect();
}

tk::Rect CropViewController::zoomedCropRect() const { return m_cropView ? m_cropView->zoomedCropRect() : tk::Rect(); }

tk::Size CropViewController::croppedAndScaledImageSizeForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedAndScaledImageSizeForImage(image) : tk::Size();
}

tk::Size CropViewController::croppedAndScaledAndRotatedImageSizeForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedAndScaledAndRotatedImageSizeForImage(image) : tk::Size();
}

tk::Size CropViewController::croppedAndRotatedImageSizeForImage(const tk::ImagePtr& image) const {
  return m_cropView ? m_cropView->croppedAndRotatedImageSizeForImage(image) : tk::Size();
}

tk::AffineTransform CropViewController::rotationOffsetTransform() const {
  return m_cropView ? m_cropView->rotationOffsetTransform() : tk::AffineTransform(0, 0, 0, 0, 0, 0);
}

tk::ImagePtr CropViewController::croppedAndRotatedImageForImage(const tk::ImagePtr& image) const {
  return CropView::croppedAndRotatedImageForImage(image, m_relativeCropRect, m_rotationAngle, m_rotationOffsetAngle);
}

tk::ImagePtr CropViewController::croppedAndScaledAndRotatedImageForImage(const tk::ImagePtr& image) const {
  return CropView::croppedAndScaledAndRotatedImageForImage(image, m_relativeCropRect, m_rotationAngle,
                                                           m_rotationOffsetAngle);
}

bool CropViewController::isCropped() const { return m_cropView && m_cropView->isCropped(); }

double CropViewController::relativeZoomScale() const { return m_cropView ? m_cropView->relativeZoomScale() : 0.0; }

void CropViewController::setRelativeZoomScale(double scale) {
  if (m_cropView) m_cropView->setRelativeZoomScale(scale, false);
}

double CropViewController::rotationOffsetAngle() const {
  return m_cropView ? m_cropView->rotationOffsetAngle() : 0.0;
}

void CropViewController::setRotationOffsetAngle(double angle) {
  if (!m_cropView) return;
  m_cropView->setRotationOffsetAngle(angle);
}

// --- Aspect ---

bool CropViewController::pictureIsLandscape() const {
  if (m_cropRect.size.width != m_cropRect.size.height) return m_cropRect.size.width > m_cropRect.size.height;
  if (!m_image) return false;
  const tk::Size size = m_image->size();
  return size.width > size.height;
}

std::vector<std::string> CropViewController::aspectTitles() const {
  const int turns = m_cropView ? m_cropView->rotation() : 0;
  const bool upright = turns == 0 || turns == 2;
  const bool sideways = turns == 1 || turns == 3;
  const bool landscape = pictureIsLandscape();
  const bool landscapeList = (landscape && upright) || (!landscape && sideways);
  const char* const* titles = landscapeList ? kLandscapeTitles : kPortraitTitles;
  return std::vector<std::string>(titles, titles + kAspectChoiceCount);
}

std::optional<double> CropViewController::aspectRatioForChoice(int index) const {
  const bool landscape = pictureIsLandscape();
  switch (index) {
    case 0: {
      const tk::ImagePtr& picture = m_cropView ? m_cropView->image() : m_image;
      if (!picture) return std::nullopt;
      return picture->size().width / picture->size().height;
    }
    case 1: return 1.0;
    case 2: return landscape ? ratio(3, 2) : ratio(2, 3);
    case 3: return landscape ? ratio(5, 3) : ratio(3, 5);
    case 4: return landscape ? ratio(4, 3) : ratio(3, 4);
    case 5: return landscape ? ratio(5, 4) : ratio(4, 5);
    case 6: return landscape ? ratio(7, 5) : ratio(5, 7);
    case 7: return landscape ? ratio(16, 9) : ratio(9, 16);
    default: return std::nullopt;
  }
}

void CropViewController::actionSheetTappedButtonAtIndex(int index) {
  if (index >= 0 && index < kAspectChoiceCount) {
    if (std::optional<double> value = aspectRatioForChoice(index); value && m_cropView) {
      m_cropView->setCropAspectRatio(*value);
    }
  }
  if (m_actionSheet) {
    m_actionSheet->dismiss(true);
    m_actionSheet.reset();
  }
}

void CropViewController::aspect(tk::View* anchor) {
  m_actionSheet = tk::AlertController::make("", "", tk::AlertControllerStyle::ActionSheet);
  if (anchor) m_actionSheet->setSourceView(anchor, anchor->bounds());
  std::weak_ptr<bool> alive = m_alive;
  m_actionSheet->addAction(tk::AlertAction::make("Cancel", tk::AlertActionStyle::Cancel, [this, alive](tk::AlertAction&) {
    if (alive.expired() || !m_actionSheet) return;
    m_actionSheet->dismiss(true);
    m_actionSheet.reset();
  }));
  const std::vector<std::string> titles = aspectTitles();
  for (int index = 0; index < kAspectChoiceCount; ++index) {
    m_actionSheet->addAction(tk::AlertAction::make(
        titles[std::size_t(index)], tk::AlertActionStyle::Default, [this, alive, index](tk::AlertAction&) {
          if (!alive.expired()) actionSheetTappedButtonAtIndex(index);
        }));
  }
  tk::ViewController* container = navigationController();
  if (container == nullptr) container = this;
  container->present(m_actionSheet, true);
}

void CropViewController::rotate() {
  if (!m_cropView) return;
  m_cropView->setRotation((m_cropView->rotation() + 1) % 4);
}

tk::MenuPtr CropViewController::aspectMenu() {
  std::vector<tk::MenuElementPtr> actions;
  const std::vector<std::string> titles = aspectTitles();
  std::weak_ptr<bool> alive = m_alive;
  for (int index = 0; index < kAspectChoiceCount; ++index) {
    actions.push_back(tk::Action::make(titles[std::size_t(index)], {}, {}, [this, alive, index](tk::Action&) {
      if (!alive.expired()) actionSheetTappedButtonAtIndex(index);
    }));
  }
  return tk::Menu::make("", std::move(actions));
}

void CropViewController::reset() { resetCropRect(true); }

void CropViewController::cancel() {
  m_wasCanceled = true;
  if (cancelBlock) {
    const std::function<void(bool)> block = cancelBlock;
    block(true);
  }
}

void CropViewController::done() {
  if (m_cropView) {
    m_relativeCropRect = m_cropView->relativeCroppedImageRect();
    m_rotationAngle = m_cropView->rotationAngle();
    m_rotationOffsetAngle = m_cropView->rotationOffsetAngle();
  }
  if (cropBlock) {
    const auto block = cropBlock;
    block(zoomedCropRect());
  }
}

// --- Life cycle ---

void CropViewController::loadView() {
  auto root = tk::View::make(tk::Rect(0, 0, 320, 480));
  root->setBackgroundColor(tk::Color::black());
  root->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_cropView = CropView::make(root->bounds());
  m_cropView->rotationOffsetGestureRecognizer()->setEnabled(m_rotationOffsetEnabled);
  root->addSubview(m_cropView);
  setView(root);
}

void CropViewController::installBarItems() {
  setTitle(kTitle);
  std::weak_ptr<bool> alive = m_alive;
  auto guarded = [alive, this](void (CropViewController::*action)()) {
    return [alive, this, action](tk::BarButtonItem&) {
      if (!alive.expired()) (this->*action)();
    };
  };
  navigationItem().setLeftBarButtonItem(
      tk::BarButtonItem::withSystemItem(tk::BarButtonSystemItem::Cancel, guarded(&CropViewController::cancel)));
  navigationItem().setRightBarButtonItem(
      tk::BarButtonItem::withTitle("Crop", tk::BarButtonItemStyle::Done, guarded(&CropViewController::done)));
  if (toolbarItems().empty()) {
    setToolbarItems({tk::BarButtonItem::fixedSpace(4),
                     tk::BarButtonItem::withTitle("Rotate", tk::BarButtonItemStyle::Plain,
                                                  guarded(&CropViewController::rotate)),
                     tk::BarButtonItem::flexibleSpace(),
                     tk::BarButtonItem::withTitle("Reset", tk::BarButtonItemStyle::Plain,
                                                  guarded(&CropViewController::reset)),
                     tk::BarButtonItem::flexibleSpace(),
                     tk::BarButtonItem::withTitle("Aspect", tk::BarButtonItemStyle::Plain,
                                                  [alive, this](tk::BarButtonItem&) {
                                                    if (!alive.expired()) aspect(nullptr);
                                                  }),
                     tk::BarButtonItem::fixedSpace(4)});
  }
  for (const tk::BarButtonItemPtr& item : toolbarItems()) AppAppearance::applyGlobalAppearance(*item);
}

void CropViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  tk::NavigationController* container = navigationController();
  // Hosts present the screen inside a navigation container; without one nothing is set up.
  if (container == nullptr || !m_cropView) return;
  installBarItems();
  m_cropView->setTransform(tk::AffineTransform());
  m_cropView->setBounds(view()->bounds());
  std::weak_ptr<bool> alive = m_alive;
  m_cropView->cropChanged = [this, alive] {
    if (!alive.expired()) setCropState();
  };
  container->setToolbarHidden(m_toolbarHidden || m_hideToolbarAndNavigationBar, false);
  m_cropView->setImage(m_image);
  m_cropView->rotationOffsetGestureRecognizer()->setEnabled(m_rotationOffsetEnabled);
  m_wasCanceled = false;
  m_isAppearing = true;
  tk::MainQueue::async([this, alive] {
    if (alive.expired()) return;
    m_wasCropped = isCropped();
    setCropState();
  });
  if (m_hideToolbarAndNavigationBar) {
    container->setToolbarHidden(true, false);
    container->setNavigationBarHidden(true, false);
  }
}

void CropViewController::viewDidLayoutSubviews() {
  tk::ViewController::viewDidLayoutSubviews();
  if (!m_isAppearing) return;
  // The crop view needs its size before it can take the stored crop.
  if (m_cropView) m_cropView->layoutIfNeeded();
  applyCropState();
  m_isAppearing = false;
}

void CropViewController::viewDidAppear(bool animated) {
  tk::ViewController::viewDidAppear(animated);
  if (m_cropAspectRatio != 0.0) setCropAspectRatio(m_cropAspectRatio);
  if (m_cropRect != tk::Rect()) setCropRect(m_cropRect);
  if (m_imageCropRect != tk::Rect()) setImageCropRect(m_imageCropRect);
  setKeepingCropAspectRatio(m_keepingCropAspectRatio);
}

void CropViewController::viewDidDisappear(bool animated) {
  tk::ViewController::viewDidDisappear(animated);
  if (!m_wasCanceled || !m_cropView) return;
  m_cropView->setRelativeImageCropRect(m_relativeCropRect);
  m_cropView->setRotationAngle(m_rotationAngle);
  m_cropView->setRotationOffsetAngle(m_rotationOffsetAngle);
}
