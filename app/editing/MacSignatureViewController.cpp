#include "app/editing/MacSignatureViewController.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

#include "app/controls/MacAppAppearance.h"
#include "app/editing/PigmoraEditSignatureModeController.h"
#include "app/editing/SignaturePanelController.h"
#include "app/editing/SignatureTexts.h"
#include "app/media/ImageUtility.h"
#include "app/shell/DeskBridge.h"
#include "app/shell/PictureFileOpener.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/BlockUtility.h"
#include "app/utilities/DeviceUtility.h"
#include "foundation/CLog.h"
#include "platform/camera/QtCaptureSession.h"
#include "platform/toolkit/controllers/Action.h"
#include "platform/toolkit/controls/Toolbar.h"
#include "platform/toolkit/presentation/FileDialogPresenter.h"
#include "platform/toolkit/services/MainQueue.h"

using QV::Foundation::CLog;

namespace {

// The photograph types the open-file dialog offers.
const std::vector<std::string>& photoTypes() {
  static const std::vector<std::string> types{"jpg", "jpeg", "png", "tif", "tiff", "heic", "heif"};
  return types;
}

bool sameAsFloat(double a, double b) { return static_cast<float>(a) == static_cast<float>(b); }

}  // namespace

MacSignatureViewController::MacSignatureViewController(std::weak_ptr<PigmoraSignatureView> editor)
    : m_editor(std::move(editor)) {}

MacSignatureViewController::~MacSignatureViewController() {
  stopTrackpadCapture();
  if (m_signObserver != 0) tk::NotificationCenter::defaultCenter().removeObserver(m_signObserver);
  returnEditor();
}

std::shared_ptr<MacSignatureViewController> MacSignatureViewController::make(
    std::weak_ptr<PigmoraSignatureView> editor) {
  auto window = std::make_shared<MacSignatureViewController>(std::move(editor));
  window->setModalPresentationStyle(tk::ModalPresentationStyle::FormSheet);
  window->setPreferredContentSize(windowSize());
  return window;
}

tk::Size MacSignatureViewController::windowSize() {
  const tk::Size area = MacAppAppearance::signatureBackgroundViewSize();
  return tk::Size(area.width + 2.0 * kMargin,
                  kBarHeight + kMargin / 2.0 + kSegmentHeight + kMargin / 3.0 + kDescriptionHeight + kMargin / 2.0 +
                      area.height + kMargin);
}

namespace {

MacSignatureViewController::CameraSessionFactory& cameraSessionFactory() {
  static MacSignatureViewController::CameraSessionFactory factory;
  return factory;
}

// The camera screen's answers, handed to the window.
class SignatureCameraDelegate final : public PigmoraCameraViewControllerDelegate {
public:
  explicit SignatureCameraDelegate(std::function<void(const tk::ImagePtr&)> done) : m_done(std::move(done)) {}
  void pigmoraCameraViewControllerDidCaptureImage(PigmoraCameraViewController& screen, const tk::ImagePtr& image,
                                                 const tk::ImagePtr& originalImage, const tk::Size&,
                                                 const QVariantMap&) override {
    m_taken = originalImage ? originalImage : image;
    screen.setOverlayImage(image, true);
  }
  void pigmoraCameraViewControllerDidConfirm(PigmoraCameraViewController&, bool) override {
    const tk::ImagePtr taken = std::move(m_taken);
    m_taken = nullptr;
    m_done(taken);
  }
  void pigmoraCameraViewControllerDidRetake(PigmoraCameraViewController&, bool) override { m_taken = nullptr; }
  void pigmoraCameraViewControllerDidCancel(PigmoraCameraViewController&, bool) override {
    m_taken = nullptr;
    m_done(nullptr);
  }

private:
  std::function<void(const tk::ImagePtr&)> m_done;
  tk::ImagePtr m_taken;
};

}  // namespace

std::vector<MacSignatureViewController::SignatureType> MacSignatureViewController::offeredTypes() {
  std::vector<SignatureType> types{SignatureType::Mouse};
  if (DeskBridge::canListenForTrackpadEvents()) types.push_back(SignatureType::Trackpad);
  types.push_back(SignatureType::Photo);
  if (DeviceUtility::hasCamera()) types.push_back(SignatureType::Camera);
  return types;
}

void MacSignatureViewController::setCameraSessionFactory(CameraSessionFactory factory) {
  cameraSessionFactory() = std::move(factory);
}

SignatureGraphicsView* MacSignatureViewController::pad() const {
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  return editor ? editor->graphicsView() : nullptr;
}

// --- Life cycle ---

MacButtonPtr MacSignatureViewController::makeButton(const std::string& title,
                                                    void (MacSignatureViewController::*method)()) {
  auto button = MacButton::make(tk::Rect(0.0, 0.0, kButtonWidth, kButtonHeight));
  button->setTitle(title, tk::ControlState::Normal);
  callOn(*button, tk::ControlEvents::TouchUpInside, method);
  m_content->addSubview(button);
  return button;
}

MacButtonPtr MacSignatureViewController::makeBackgroundButton(unsigned events,
                                                              void (MacSignatureViewController::*method)()) {
  auto button = MacButton::make(m_background->bounds());
  button->setBackgroundColor(tk::Color::clear());
  callOn(*button, events, method);
  m_background->addSubview(button);
  return button;
}

void MacSignatureViewController::callOn(tk::Control& control, unsigned events,
                                        void (MacSignatureViewController::*method)()) {
  std::weak_ptr<bool> alive = m_alive;
  control.addAction(events, [this, alive, method](tk::Control&, const tk::Event*) {
    if (!alive.expired()) (this->*method)();
  });
}

void MacSignatureViewController::viewDidLoad() {
  // The area is dark whatever the desktop's appearance: a white signature must show on it.
  view()->setOverrideUserInterfaceStyle(tk::UserInterfaceStyle::Dark);
  view()->setBackgroundColor(MacAppAppearance::defaultSignatureViewBackgroundColor());
  m_content = tk::View::make(tk::Rect(tk::Point(), windowSize()));
  view()->addSubview(m_content);

  m_titleLabel = tk::Label::make();
  m_titleLabel->setText(localized(kTitle));
  m_titleLabel->setFont(tk::Font::systemFont(13.0, tk::Font::kWeightBold));
  m_titleLabel->setTextAlignment(tk::TextAlignment::Center);
  m_content->addSubview(m_titleLabel);
  m_cancel = makeButton(localized("Cancel"), &MacSignatureViewController::cancel);
  m_undo = makeButton(localized("Undo"), &MacSignatureViewController::undo);
  m_clear = makeButton(localized("Clear"), &MacSignatureViewController::clear);
  m_save = makeButton(localized("Save"), &MacSignatureViewController::save);
  m_save->titleLabel()->setFont(tk::Font::systemFont(13.0, tk::Font::kWeightBold));
  m_options = MacButton::make(tk::Rect(0.0, 0.0, kButtonWidth, kButtonHeight));
  m_options->setTitle(localized(kOptionsTitle), tk::ControlState::Normal);
  m_options->setShowsMenuAsPrimaryAction(true);
  // The menu is built afresh as it opens, so that its marks show the pad as it is.
  callOn(*m_options, tk::ControlEvents::MenuActionTriggered, &MacSignatureViewController::updateOptionsMenu);
  m_content->addSubview(m_options);

  std::vector<std::string> titles;
  m_offeredTypes = offeredTypes();
  for (SignatureType type : m_offeredTypes) {
    titles.push_back(localized(type == SignatureType::Photo      ? "Photo"
                               : type == SignatureType::Camera   ? "Camera"
                               : type == SignatureType::Trackpad ? "Trackpad"
                                                                 : "Mouse"));
  }
  m_typeSwitch = tk::SegmentedControl::make(titles);
  tk::TextAttributes attributes;
  attributes.font = tk::Font::systemFont(kSegmentFontSize);
  m_typeSwitch->setTitleTextAttributes(attributes, tk::ControlState::Normal);
  callOn(*m_typeSwitch, tk::ControlEvents::ValueChanged, &MacSignatureViewController::typeSwitchViewTouched);
  m_content->addSubview(m_typeSwitch);

  m_description = tk::Label::make();
  m_description->setTextAlignment(tk::TextAlignment::Center);
  m_description->setText(localized(kMouseInstruction));
  m_content->addSubview(m_description);

  const tk::Size area = MacAppAppearance::signatureBackgroundViewSize();
  m_background = tk::View::make(tk::Rect(tk::Point(), area));
  m_background->layer().setCornerRadius(kCornerRadius);
  m_background->setClipsToBounds(true);
  m_content->addSubview(m_background);
  m_line = tk::View::make(tk::Rect(kLineInset, std::round(area.height * kLinePosition), area.width - 2.0 * kLineInset,
                                   kLineHeight));
  m_line->setBackgroundColor(AppAppearance::defaultLightColor());
  m_line->setAlpha(kLineAlpha);
  m_line->setUserInteractionEnabled(false);
  m_background->addSubview(m_line);

  std::weak_ptr<bool> alive = m_alive;
  m_signObserver = tk::NotificationCenter::defaultCenter().addObserver(
      PigmoraEditSignatureModeController::kSignatureDidSignNotification, nullptr,
      [this, alive](const tk::Notification&) {
        if (!alive.expired()) signatureChanged();
      },
      this);
  layoutViews();
  placeEditor();
  adjustLabelFrames();
  updateOptionsMenu();
  signatureChanged();
}

void MacSignatureViewController::viewWillAppear(bool animated) {
  tk::ViewController::viewWillAppear(animated);
  placeEditor();
  setSignatureType(SignatureType::Mouse);
  if (m_typeSwitch) m_typeSwitch->setSelectedSegmentIndex(0);
}

void MacSignatureViewController::viewWillDisappear(bool animated) {
  tk::ViewController::viewWillDisappear(animated);
  stopTrackpadCapture();
  setSignatureImage(nullptr);
}

void MacSignatureViewController::viewDidLayoutSubviews() {
  layoutViews();
  placeEditor();
}

void MacSignatureViewController::layoutViews() {
  if (!isViewLoaded() || !m_background) return;
  // The layout is made at the window's own size; a sheet held narrower than that shows it scaled down.
  const tk::Size own = windowSize();
  const tk::Rect bounds = view()->bounds();
  const double scale = std::min({1.0, bounds.size.width / own.width, bounds.size.height / own.height});
  m_content->setTransform(tk::AffineTransform::identity());
  m_content->setFrame(tk::Rect(tk::Point(), own));
  if (scale > 0.0 && scale < 1.0) m_content->setTransform(tk::AffineTransform::makeScale(scale, scale));
  m_content->setCenter(tk::Point(bounds.midX(), bounds.midY()));
  const double width = own.width;
  const double buttonY = (kBarHeight - kButtonHeight) / 2.0;
  double x = kMargin;
  for (const MacButtonPtr& button : {m_cancel, m_undo, m_clear}) {
    button->setFrame(tk::Rect(x, buttonY, kButtonWidth, kButtonHeight));
    x += kButtonWidth + kBarSpace;
  }
  const double saveX = width - kMargin - kButtonWidth;
  m_save->setFrame(tk::Rect(saveX, buttonY, kButtonWidth, kButtonHeight));
  m_options->setFrame(tk::Rect(saveX - kBarSpace - kButtonWidth, buttonY, kButtonWidth, kButtonHeight));
  const double titleX = x;
  m_titleLabel->setFrame(tk::Rect(titleX, 0.0, std::max(0.0, saveX - kBarSpace - kButtonWidth - kBarSpace - titleX),
                                  kBarHeight));
  double y = kBarHeight + kMargin / 2.0;
  m_typeSwitch->setFrame(tk::Rect((width - kSegmentWidth) / 2.0, y, kSegmentWidth, kSegmentHeight));
  y += kSegmentHeight + kMargin / 3.0;
  m_description->setFrame(tk::Rect(kMargin, y, std::max(0.0, width - 2.0 * kMargin), kDescriptionHeight));
  y += kDescriptionHeight + kMargin / 2.0;
  const tk::Size area = MacAppAppearance::signatureBackgroundViewSize();
  m_background->setFrame(tk::Rect(std::round((width - area.width) / 2.0), y, area.width, area.height));
}

void MacSignatureViewController::placeEditor() {
  if (!isViewLoaded() || !m_background) return;
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  if (!editor) return;
  editor->createSignatureGraphicsView();
  const tk::ViewPtr& editorView = editor->view();
  if (editorView->superview() != m_background.get()) {
    if (!m_lent) {
      tk::View* home = editorView->superview();
      m_editorHome = home ? home->sharedAs<tk::View>() : nullptr;
      m_lent = true;
    }
    m_background->insertSubview(editorView, 0);
  }
  if (tk::Toolbar* toolbar = editor->toolbar()) toolbar->setHidden(true);
  editorView->setTransform(tk::AffineTransform::identity());
  // The editor keeps its own height; the area cuts away the hidden toolbar's strip.
  editorView->setFrame(tk::Rect(0.0, 0.0, m_background->bounds().size.width, editorView->bounds().size.height));
}

void MacSignatureViewController::returnEditor() {
  if (!m_lent) return;
  m_lent = false;
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  if (!editor || !editor->isViewLoaded()) return;
  const tk::ViewPtr& editorView = editor->view();
  editorView->setTransform(tk::AffineTransform::identity());
  if (tk::Toolbar* toolbar = editor->toolbar()) toolbar->setHidden(false);
  editorView->removeFromSuperview();
  if (std::shared_ptr<tk::View> home = m_editorHome.lock()) home->addSubview(editorView);
  m_editorHome.reset();
}

// --- Ways of signing ---

void MacSignatureViewController::typeSwitchViewTouched() {
  if (!m_typeSwitch) return;
  const int index = m_typeSwitch->selectedSegmentIndex();
  if (index < 0 || index >= int(m_offeredTypes.size())) return;
  setSignatureType(m_offeredTypes[std::size_t(index)]);
}

void MacSignatureViewController::setHint(const std::string& text) {
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  // A pad that cannot sign keeps the editor's word for that.
  if (editor && editor->graphicsView() != nullptr && !editor->graphicsView()->isSigningAvailable()) return;
  if (editor && editor->labelView() != nullptr) editor->labelView()->setText(text);
}

void MacSignatureViewController::setSignatureType(SignatureType type) {
  if ((type == SignatureType::Trackpad && !DeskBridge::canListenForTrackpadEvents()) ||
      (type == SignatureType::Camera && !DeviceUtility::hasCamera())) {
    CLog::Format("MacSignatureViewController: the way of signing %d is not offered on this desktop", int(type));
    return;
  }
  m_type = type;
  finishTrackpadSignature();
  finishPhotoSignature();
  finishCameraSignature();
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  if (editor) SignaturePanelController::preserveSignaturePlacement([&editor] { editor->clearSignature(); });
  if (type == SignatureType::Trackpad) {
    if (m_description) m_description->setText(localized(kTrackpadInstruction));
    setHint(localized(kTrackpadHint));
    beginTrackpadSignature();
  } else if (type == SignatureType::Photo) {
    if (m_description) m_description->setText(localized(kPhotoInstruction));
    setHint(localized(kPhotoHint));
    beginPhotoSignature();
  } else if (type == SignatureType::Camera) {
    if (m_description) m_description->setText(localized(kPhotoInstruction));
    setHint(localized(kCameraHint));
    beginCameraSignature();
  } else {
    if (m_description) m_description->setText(localized(kMouseInstruction));
    setHint(localized(kMouseHint));
  }
  if (editor && editor->labelView() != nullptr) editor->labelView()->setAlpha(1.0);
  signatureChanged();
}

void MacSignatureViewController::adjustLabelFrames() {
  if (!m_typeSwitch) return;
  const int count = m_typeSwitch->numberOfSegments();
  if (count <= 0) return;
  const std::optional<tk::TextAttributes> attributes = m_typeSwitch->titleTextAttributesForState(tk::ControlState::Normal);
  const tk::Font font = attributes && attributes->font ? *attributes->font : tk::Font::systemFont(kSegmentFontSize);
  const double share = m_typeSwitch->bounds().size.width / count - kSegmentTitleSlack;
  const QFontMetricsF metrics(font.qFont());
  for (int index = 0; index < count; ++index) {
    const std::optional<std::string> title = m_typeSwitch->titleForSegment(index);
    if (title && metrics.horizontalAdvance(QString::fromStdString(*title)) > share) {
      m_typeSwitch->setApportionsSegmentWidthsByContent(true);
      return;
    }
  }
}

void MacSignatureViewController::signatureChanged() {
  const SignatureGraphicsView* signaturePad = pad();
  const bool keep = (signaturePad != nullptr && signaturePad->hasSignature()) || m_imageContentView != nullptr;
  for (const MacButtonPtr& button : {m_save, m_undo, m_clear})
    if (button) button->setEnabled(keep);
}

// --- Bar buttons ---

void MacSignatureViewController::cancel() {
  CallBlock(cancelBlock);
}

void MacSignatureViewController::save() {
  if ((m_type == SignatureType::Photo || m_type == SignatureType::Camera) && m_imageContentView) {
    setSignatureGraphicsImage(croppedImage());
  }
  CallBlock(saveBlock);
}

void MacSignatureViewController::undo() {
  if (m_type == SignatureType::Photo || m_type == SignatureType::Camera) {
    setSignatureType(m_type);
    return;
  }
  CallBlock(undoBlock);
}

void MacSignatureViewController::clear() {
  if (m_type == SignatureType::Photo || m_type == SignatureType::Camera) {
    setSignatureType(m_type);
    return;
  }
  CallBlock(clearBlock);
}

// --- The trackpad ---

void MacSignatureViewController::beginTrackpadSignature() {
  if (!m_background) return;
  m_trackpadButton =
      makeBackgroundButton(tk::ControlEvents::TouchUpInside, &MacSignatureViewController::continueTrackpadSignature);
}

void MacSignatureViewController::continueTrackpadSignature() {
  // One capture at a time: a click while one starts or listens changes nothing.
  if (!m_trackpadButton || m_trackpadCapture) return;
  if (m_description) m_description->setText(localized(kTrackpadListeningInstruction));
  setHint(localized(kTrackpadListeningHint));
  m_trackpadButton->layer().setCornerRadius(kCornerRadius);
  m_trackpadButton->layer().setBorderWidth(kTrackpadBorderWidth);
  m_trackpadButton->layer().setBorderColor(tk::Color::white(1.0, kTrackpadBorderAlpha));
  auto capture = std::make_shared<int>(0);
  m_trackpadCapture = capture;
  std::weak_ptr<bool> alive = m_alive;
  std::weak_ptr<int> current = capture;
  m_trackpadStart = tk::MainQueue::after(kTrackpadStartDelay, [this, alive, current] {
    if (alive.expired() || current.expired()) return;
    m_trackpadStart = 0;
    const tk::View* area = m_background.get();
    const tk::Window* window = area != nullptr ? area->window() : nullptr;
    const bool started =
        window != nullptr &&
        DeskBridge::beginListeningForTrackpadEventsInWindow(
            window, area->convertRect(area->bounds(), nullptr),
            [this, alive, current](const tk::Point& point, const tk::Size& deviceSize, int state, double timestamp,
                                   bool finished) {
              // The reports of a capture this window no longer waits for are dropped.
              if (alive.expired() || current.expired()) return;
              trackpadReport(point, deviceSize, state, timestamp, finished);
            });
    if (!started) {
      // Nothing listens: the area waits for a click again.
      CLog::Line("MacSignatureViewController: the trackpad capture did not start");
      m_trackpadCapture.reset();
      finishTrackpadSignature();
      beginTrackpadSignature();
    }
  });
}

void MacSignatureViewController::trackpadReport(const tk::Point& point, const tk::Size& deviceSize, int state,
                                                double timestamp, bool finished) {
  if (finished) {
    // The capture is over already: nothing is left to stop.
    m_trackpadCapture.reset();
    finishTrackpadSignature();
    beginTrackpadSignature();
    return;
  }
  if (state < int(SignatureGraphicsView::TrackingState::Began) ||
      state > int(SignatureGraphicsView::TrackingState::Cancelled))
    return;
  if (SignatureGraphicsView* signaturePad = pad())
    signaturePad->handleTrackingGesture(point, deviceSize, SignatureGraphicsView::TrackingState(state), timestamp);
}

void MacSignatureViewController::stopTrackpadCapture() {
  if (m_trackpadStart != 0) tk::MainQueue::cancel(m_trackpadStart);
  m_trackpadStart = 0;
  if (!m_trackpadCapture) return;
  m_trackpadCapture.reset();
  DeskBridge::finishListeningForTrackpadEvents();
}

void MacSignatureViewController::finishTrackpadSignature() {
  stopTrackpadCapture();
  if (m_trackpadButton) m_trackpadButton->removeFromSuperview();
  m_trackpadButton.reset();
  setHint(localized(kTrackpadHint));
  if (m_description) m_description->setText(localized(kTrackpadInstruction));
}

// --- The photograph ---

void MacSignatureViewController::beginPhotoSignature() {
  if (!m_background) return;
  m_photoButton =
      makeBackgroundButton(tk::ControlEvents::TouchDown, &MacSignatureViewController::continuePhotoSignature);
}

void MacSignatureViewController::continuePhotoSignature() {
  tk::FileDialogPresenter::OpenRequest request;
  request.types = photoTypes();
  std::weak_ptr<bool> alive = m_alive;
  tk::FileDialogPresenter::shared().openFiles(request, [this, alive](const std::vector<std::string>& paths) {
    if (alive.expired() || paths.empty()) return;
    photoChosen(paths.front());
  });
}

void MacSignatureViewController::finishPhotoSignature() {
  if (m_photoButton) m_photoButton->removeFromSuperview();
  m_photoButton.reset();
  setHint(localized(kPhotoHint));
  if (m_description) m_description->setText(localized(kPhotoInstruction));
  removeCroppingView();
}

// --- The camera ---

void MacSignatureViewController::beginCameraSignature() {
  if (!m_background) return;
  m_cameraButton =
      makeBackgroundButton(tk::ControlEvents::TouchDown, &MacSignatureViewController::continueCameraSignature);
}

void MacSignatureViewController::continueCameraSignature() {
  if (m_cameraScreen) return;
  std::shared_ptr<camera::CaptureSession> session =
      cameraSessionFactory() ? cameraSessionFactory()() : std::make_shared<camera::QtCaptureSession>();
  std::weak_ptr<bool> alive = m_alive;
  m_cameraDelegate = std::make_unique<SignatureCameraDelegate>([this, alive](const tk::ImagePtr& photo) {
    if (alive.expired()) return;
    // After the screen's own handling of the button has finished.
    tk::MainQueue::async([this, alive, photo] {
      if (!alive.expired()) cameraPhotoTaken(photo);
    });
  });
  m_cameraScreen = PigmoraCameraViewController::make(std::move(session));
  m_cameraScreen->setDelegate(m_cameraDelegate.get());
  addChildViewController(m_cameraScreen);
  const tk::ViewPtr& screen = m_cameraScreen->view();
  screen->setFrame(view()->bounds());
  screen->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  view()->addSubview(screen);
  m_cameraScreen->didMoveToParentViewController(this);
}

void MacSignatureViewController::cameraPhotoTaken(const tk::ImagePtr& photo) {
  if (m_cameraScreen) {
    const PigmoraCameraViewControllerPtr screen = std::move(m_cameraScreen);
    m_cameraScreen = nullptr;
    screen->setDelegate(nullptr);
    screen->detachFromParent();
  }
  m_cameraDelegate.reset();
  // Taken while another way was taken up: the photo is not wanted any more.
  if (!photo || m_type != SignatureType::Camera) return;
  setSignatureImage(photo);
  signatureChanged();
}

void MacSignatureViewController::finishCameraSignature() {
  if (m_cameraButton) m_cameraButton->removeFromSuperview();
  m_cameraButton.reset();
  if (m_type != SignatureType::Camera) return;
  setHint(localized(kCameraHint));
  if (m_description) m_description->setText(localized(kPhotoInstruction));
  removeCroppingView();
}

void MacSignatureViewController::photoChosen(const std::string& path) {
  // Chosen while another way was taken up: the photograph is not wanted any more.
  if (m_type != SignatureType::Photo) return;
  const OpenedPicture picture = PictureFileOpener::readPicture(QString::fromStdString(path));
  if (!picture.ok()) {
    CLog::Format("MacSignatureViewController: the file %s gives no photograph", path.c_str());
    setSignatureImage(nullptr);
    return;
  }
  setSignatureImage(picture.image);
}

void MacSignatureViewController::setSignatureImage(const tk::ImagePtr& photo) {
  const tk::ImagePtr upright = photo ? ImageUtility::normalize(photo) : nullptr;
  removeCroppingView();
  addCroppingViewWithImage(upright);
}

void MacSignatureViewController::addCroppingViewWithImage(const tk::ImagePtr& photo) {
  if (!photo || photo->isEmpty() || !m_background) return;
  setHint(std::string());
  m_imageContentView = ContentView::make(m_background->bounds());
  m_imageContentView->setContentMode(tk::ContentMode::ScaleAspectFit);
  m_imageContentView->setZoomEnabled(true);
  m_imageContentView->setClipsToBounds(true);
  m_imageContentView->setBackgroundColor(tk::Color::clear());
  m_imageContentView->setAlpha(1.0);
  m_imageContentView->setDisableScrollingConstraints(true);
  // Inside the rounded area, over the pad and the waiting button.
  m_background->addSubview(m_imageContentView);
  m_imageView = tk::ImageView::make(tk::Rect(tk::Point(), photo->size()));
  m_imageView->setImage(photo);
  m_imageContentView->setContentView(m_imageView);
  if (tk::ScrollView* scroll = m_imageContentView->scrollView()) {
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setMinimumZoomScale(m_imageContentView->zoomToFitZoomScale());
  }
  if (SignatureGraphicsView* signaturePad = pad()) {
    signaturePad->signatureImageFromImage(photo, false);
    const tk::Rect ink = signaturePad->lastSignatureImageFromImageContentRect();
    const double scale = photo->scale() > 0.0 ? photo->scale() : 1.0;
    if (ink.size.width > 0.0 && ink.size.height > 0.0) {
      m_imageContentView->zoomToRect(tk::Rect(ink.origin.x / scale, ink.origin.y / scale, ink.size.width / scale,
                                              ink.size.height / scale),
                                     true);
    }
  }
  signatureChanged();
}

void MacSignatureViewController::removeCroppingView() {
  if (m_imageContentView) {
    m_imageContentView->removeContentView();
    m_imageContentView->removeFromSuperview();
  }
  m_imageContentView.reset();
  m_imageView.reset();
  signatureChanged();
}

tk::ImagePtr MacSignatureViewController::croppedImage() const {
  if (!m_imageContentView || !m_imageView || !m_imageView->image()) return nullptr;
  tk::ScrollView* scroll = m_imageContentView->scrollView();
  if (scroll == nullptr) return nullptr;
  const tk::Rect visible = scroll->convertRect(scroll->bounds(), m_imageView.get());
  const double scale = m_imageView->image()->scale() > 0.0 ? m_imageView->image()->scale() : 1.0;
  return croppedImageForImage(m_imageView->image(),
                              tk::Rect(visible.origin.x * scale, visible.origin.y * scale, visible.size.width * scale,
                                       visible.size.height * scale));
}

tk::ImagePtr MacSignatureViewController::croppedImageForImage(const tk::ImagePtr& image, const tk::Rect& cropRect) {
  if (!image) {
    CLog::Line("MacSignatureViewController: there is no photograph to crop");
    return nullptr;
  }
  return resizedImageForImage(ImageUtility::croppedImage(image, cropRect));
}

tk::ImagePtr MacSignatureViewController::resizedImageForImage(const tk::ImagePtr& image) {
  if (!image) return nullptr;
  return ImageUtility::resizedImageWithContentMode(image, tk::ContentMode::ScaleAspectFit,
                                                   tk::Size(kMaximumPhotoSide, kMaximumPhotoSide),
                                                   ImageUtility::InterpolationQuality::Default);
}

void MacSignatureViewController::setSignatureGraphicsImage(const tk::ImagePtr& photo) {
  std::shared_ptr<PigmoraSignatureView> editor = m_editor.lock();
  SignatureGraphicsView* signaturePad = pad();
  if (!editor || signaturePad == nullptr || !photo) {
    CLog::Line("MacSignatureViewController: no photograph or no pad, so no signature image");
    return;
  }
  const std::optional<QV::Foundation::CImage> mask = signaturePad->signatureImageFromImage(photo, true);
  if (!mask) {
    CLog::Line("MacSignatureViewController: the photograph gave no signature image");
    return;
  }
  editor->setSignatureImage(*mask);
  editor->setUseSignatureImage(true);
  editor->setContainsSignature(true);
}

// --- Pen widths and smoothing ---

const std::array<MacSignatureViewController::PenWidth, 5>& MacSignatureViewController::signatureWidthsAndPointSize() {
  static const std::array<PenWidth, 5> widths{{
      {"Extra Fine", 0.04, 0.06, 0.06},
      {"Fine", 0.06, 0.14, 0.10},
      {"Medium", 0.084, 0.28, 0.20},
      // The pad's own values: a pad never changed is "Bold".
      {"Bold", SignatureGraphicsView::defaultMinWidth(), SignatureGraphicsView::defaultMaxWidth(),
       SignatureGraphicsView::defaultPointSize()},
      {"Broad", 0.16, 0.8, 0.5},
  }};
  return widths;
}

std::optional<int> MacSignatureViewController::signatureWidth() const {
  const SignatureGraphicsView* signaturePad = pad();
  if (signaturePad == nullptr) return std::nullopt;
  const auto& widths = signatureWidthsAndPointSize();
  for (std::size_t index = 0; index < widths.size(); ++index) {
    const PenWidth& row = widths[index];
    if (sameAsFloat(row.minWidth, signaturePad->minWidth()) && sameAsFloat(row.maxWidth, signaturePad->maxWidth()) &&
        sameAsFloat(row.pointSize, signaturePad->pointSize()))
      return int(index);
  }
  return std::nullopt;
}

void MacSignatureViewController::setSignatureWidthAndPointSize(int index) {
  const auto& widths = signatureWidthsAndPointSize();
  if (index < 0 || index >= int(widths.size())) {
    CLog::Format("MacSignatureViewController: there is no pen width %d", index);
    return;
  }
  SignatureGraphicsView* signaturePad = pad();
  if (signaturePad == nullptr) return;
  const PenWidth& row = widths[std::size_t(index)];
  signaturePad->setMinWidth(row.minWidth);
  signaturePad->setMaxWidth(row.maxWidth);
  signaturePad->setPointSize(row.pointSize);
  updateOptionsMenu();
}

bool MacSignatureViewController::signatureRefinement() const {
  const SignatureGraphicsView* signaturePad = pad();
  return signaturePad != nullptr && signaturePad->useGaussianBlur();
}

void MacSignatureViewController::setSignatureRefinement(bool refine) {
  SignatureGraphicsView* signaturePad = pad();
  if (signaturePad == nullptr) return;
  signaturePad->setUseGaussianBlur(refine);
  updateOptionsMenu();
}

tk::MenuPtr MacSignatureViewController::menuForSignatureWidthButtonItem() const {
  // Index 0, and values matching no row, mark the first width.
  const int marked = signatureWidth().value_or(0);
  std::weak_ptr<bool> alive = m_alive;
  auto* self = const_cast<MacSignatureViewController*>(this);
  std::vector<tk::MenuElementPtr> widthActions;
  const auto& widths = signatureWidthsAndPointSize();
  for (std::size_t index = 0; index < widths.size(); ++index) {
    const std::string title = localized(widths[index].title);
    auto action = tk::Action::make(title, {}, title, [self, alive, index](tk::Action&) {
      if (!alive.expired()) self->setSignatureWidthAndPointSize(int(index));
    });
    if (int(index) == marked) action->setState(tk::MenuElementState::On);
    widthActions.push_back(action);
  }
  auto smooth = tk::Action::make(localized(kSmoothTitle), {}, localized(kSmoothTitle), [self, alive](tk::Action&) {
    if (!alive.expired()) self->setSignatureRefinement(!self->signatureRefinement());
  });
  smooth->setState(signatureRefinement() ? tk::MenuElementState::On : tk::MenuElementState::Off);
  auto widthMenu = tk::Menu::make(std::string(), std::move(widthActions), localized(kOptionsTitle),
                                  tk::MenuOptions::DisplayInline);
  return tk::Menu::make(std::string(), {widthMenu, smooth});
}

void MacSignatureViewController::updateOptionsMenu() {
  if (m_options) m_options->setMenu(menuForSignatureWidthButtonItem());
}
