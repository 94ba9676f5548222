#include "app/controls/CameraZoomView.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/controls/CameraZoomContainerView.h"
#include "app/utilities/AppAppearance.h"
#include "app/utilities/AppConstants.h"

namespace {

// The scale with that many decimals, whatever the locale.
std::string fixed(double value, int decimals) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  return std::string(text.data(), result.ptr);
}

}  // namespace

CameraZoomViewPtr CameraZoomView::zoomView() {
  return std::make_shared<CameraZoomView>(tk::Rect(0.0, 0.0, kSide, kSide));
}

CameraZoomView::CameraZoomView(const tk::Rect& frame) : tk::View(frame) { initialize(true); }

CameraZoomView::CameraZoomView(const tk::Rect& frame, ContainerTag) : tk::View(frame) { initialize(false); }

CameraZoomView::~CameraZoomView() = default;

void CameraZoomView::initialize(bool withLabelAndGestures) {
  if (!withLabelAndGestures) return;
  const bool transparent = AppConstants::useTransparentCamera() && AppConstants::useSideCameraButtonFrame();
  setBackgroundColor(transparent ? AppAppearance::defaultTransparentCameraBackgroundColor()
                                 : AppAppearance::defaultCameraBackgroundColor().withAlpha(kBackgroundAlpha));
  layer().setCornerRadius(bounds().size.width / 2.0);
  m_label = tk::Label::make(bounds());
  m_label->setTextAlignment(tk::TextAlignment::Center);
  m_label->setTextColor(AppAppearance::defaultLightColor());
  m_label->setFont(AppAppearance::defaultFontOfSize(kFontSize));
  addSubview(m_label);
  setZoomScale(1.0);

  addGestureRecognizer(tk::TapGestureRecognizer::make([this](tk::GestureRecognizer&) { handleTap(); }));
  addGestureRecognizer(tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) {
    handlePan(recognizer.state(), recognizer.locationInView(referenceView()));
  }));
}

std::string CameraZoomView::zoomScaleText(double scale) {
  std::string text = fixed(scale, 1);
  if (!text.empty() && text.back() == '0') text = fixed(scale, 0);
  return text + "x";
}

double CameraZoomView::dragValue(const tk::Point& location, const tk::Size& referenceSize, bool sideCameraButton) {
  if (sideCameraButton) {
    const double middle = referenceSize.height / 2.0;
    const double top = middle - kDragBand / 2.0;
    const double y = std::clamp(location.y, top, middle + kDragBand / 2.0);
    return (y - top) / kDragBand;
  }
  return referenceSize.width > 0.0 ? location.x / referenceSize.width : 0.0;
}

void CameraZoomView::setZoomScale(double scale) {
  if (!m_label) return;
  m_label->setText(zoomScaleText(scale));
  m_label->setFrame(bounds());
}

bool CameraZoomView::pointInside(const tk::Point& point, const tk::Event* event) const {
  if (!m_label) return tk::View::pointInside(point, event);
  const tk::Rect area = bounds().insetBy(-kTouchMargin, -kTouchMargin);
  return area.contains(point);
}

void CameraZoomView::handleTap() {
  if (m_tappedBlock) m_tappedBlock(0);
}

void CameraZoomView::handlePan(tk::GestureRecognizerState state, const tk::Point& locationInReference) {
  const tk::View* reference = referenceView();
  const tk::Size size = reference != nullptr ? reference->bounds().size : bounds().size;
  const double value = dragValue(locationInReference, size, AppConstants::useSideCameraButtonFrame());
  if (state == tk::GestureRecognizerState::Began) {
    if (m_translationWillBegin) m_translationWillBegin(value);
  } else if (m_translation) {
    m_translation(value);
  }
}

tk::View* CameraZoomView::referenceView() const {
  tk::View* parent = superview();
  if (parent != nullptr && dynamic_cast<CameraZoomContainerView*>(parent) != nullptr) return parent->superview();
  return parent;
}
