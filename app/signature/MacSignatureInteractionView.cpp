#include "app/signature/MacSignatureInteractionView.h"

#include <cmath>

#include "app/utilities/CursorUtility.h"
#include "app/utilities/PositioningUtility.h"
#include "platform/toolkit/controls/Control.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/services/Cursor.h"

namespace {

using GestureState = tk::GestureRecognizerState;

// Nearest whole number, halves away from zero, in single precision.
double RoundF(double value) { return double(std::round(float(value))); }

}  // namespace

MacSignatureInteractionView::MacSignatureInteractionView(const tk::Rect& frame) : tk::View(frame) { initialize(); }

MacSignatureInteractionViewPtr MacSignatureInteractionView::make(const tk::Rect& frame) {
  return std::make_shared<MacSignatureInteractionView>(frame);
}

void MacSignatureInteractionView::initialize() {
  using Mask = tk::AutoresizingMask;
  m_backgroundView = tk::View::make(bounds());
  m_backgroundView->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
  addSubview(m_backgroundView);
  m_borderView = tk::View::make(bounds());
  m_borderView->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
  m_borderView->layer().setBorderWidth(1.0);
  m_borderView->layer().setBorderColor(tk::Color::black());
  m_borderView->setUserInteractionEnabled(false);
  m_backgroundView->addSubview(m_borderView);

  struct HandleSetup {
    const char* cursor;
    unsigned mask;
  };
  const std::array<HandleSetup, 4> setups = {{
      {kTopLeftBottomRightCursorName, Mask::FlexibleRightMargin | Mask::FlexibleBottomMargin},
      {kTopRightBottomLeftCursorName, Mask::FlexibleLeftMargin | Mask::FlexibleBottomMargin},
      {kTopRightBottomLeftCursorName, Mask::FlexibleRightMargin | Mask::FlexibleTopMargin},
      {kTopLeftBottomRightCursorName, Mask::FlexibleLeftMargin | Mask::FlexibleTopMargin},
  }};
  for (std::size_t i = 0; i < setups.size(); ++i) {
    m_handles[i] = createHandleView();
    m_handles[i]->setCursorName(setups[i].cursor);
    m_handles[i]->setAutoresizingMask(setups[i].mask);
  }
  m_borderView->layer().setBorderWidth(1.0);
  updateBorderAndHandleSizes();
}

std::shared_ptr<MacSignatureInteractionView::HandleView> MacSignatureInteractionView::createHandleView() {
  auto handle = std::make_shared<HandleView>(tk::Rect(0, 0, kHandleSide, kHandleSide));
  handle->layer().setCornerRadius(kHandleSide / 2.0);
  handle->layer().setBorderColor(tk::Color::whiteColor());
  handle->layer().setBorderWidth(kHandleBorderWidth);
  handle->setBackgroundColor(tk::Control::defaultTintColor());
  m_backgroundView->addSubview(handle);
  return handle;
}

void MacSignatureInteractionView::layoutSubviews() {
  tk::View::layoutSubviews();
  updateBorderAndHandleSizes();
  positionViews();
}

void MacSignatureInteractionView::updateBorderAndHandleSizes() {
  // How many of this view's points make one window point (the bounding box when turned).
  const tk::Rect inWindow = convertRect(tk::Rect(0, 0, kHandleSide, kHandleSide), nullptr);
  const double f = inWindow.size.width > 0.0 && std::isfinite(inWindow.size.width) ? kHandleSide / inWindow.size.width : 1.0;
  m_borderView->layer().setBorderWidth(f);
  for (const auto& handle : m_handles) {
    const tk::Point center = handle->center();
    handle->setBounds(tk::Rect(0, 0, kHandleSide * f, kHandleSide * f));
    handle->setCenter(center);
    handle->layer().setCornerRadius(kHandleSide / 2.0 * f);
    handle->layer().setBorderWidth(kHandleBorderWidth * f);
  }
}

void MacSignatureInteractionView::positionViews() {
  const tk::Rect b = bounds();
  const tk::EdgeInsets& e = m_edgeInsets;
  m_backgroundView->setFrame(tk::Rect(b.origin.x + e.left, b.origin.y + e.top, b.size.width - e.left - e.right,
                                      b.size.height - e.top - e.bottom));
  m_borderView->setFrame(m_backgroundView->bounds());
  const std::array<tk::Point, 4> corners = {{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
  for (std::size_t i = 0; i < m_handles.size(); ++i) {
    PositioningUtility::positionViewAtRelativeXAndRelativeYOfView(m_handles[i].get(), corners[i].x, corners[i].y,
                                                                  m_backgroundView.get());
  }
}

std::vector<MacSignatureInteractionView::HandleView*> MacSignatureInteractionView::handleViews() const {
  return {m_handles[0].get(), m_handles[1].get(), m_handles[2].get(), m_handles[3].get()};
}

MacSignatureInteractionView::HandleView* MacSignatureInteractionView::handleViewForRecognizer(
    const tk::GestureRecognizer& recognizer) const {
  for (HandleView* handle : handleViews()) {
    if (handle->bounds().contains(recognizer.locationInView(handle))) return handle;
  }
  return nullptr;
}

bool MacSignatureInteractionView::handleHoverGesture(tk::GestureRecognizer& recognizer) {
  HandleView* handle = handleViewForRecognizer(recognizer);
  if (handle == nullptr) return false;
  switch (recognizer.state()) {
    case GestureState::Possible:
    case GestureState::Began:
    case GestureState::Changed: CursorUtility::cursorNamed(handle->cursorName()).set(); break;
    default: tk::Cursor::arrow().set(); break;
  }
  return true;
}

bool MacSignatureInteractionView::handleLongPressGesture(tk::GestureRecognizer& recognizer) {
  HandleView* handle = handleViewForRecognizer(recognizer);
  if (handle == nullptr) return false;
  switch (recognizer.state()) {
    case GestureState::Possible:
    case GestureState::Began: m_activeHandle = handle; break;
    case GestureState::Changed: break;
    default: m_activeHandle = nullptr; break;
  }
  return true;
}

bool MacSignatureInteractionView::handlePanGesture(tk::GestureRecognizer& recognizer) {
  if (m_activeHandle == nullptr) return false;
  auto* pan = dynamic_cast<tk::PanGestureRecognizer*>(&recognizer);
  const tk::Point t = pan != nullptr ? pan->translationInView(this) : tk::Point();
  switch (recognizer.state()) {
    case GestureState::Began:
      m_startPoint = tk::Point(RoundF(t.x), t.y);
      m_startFrame = frame();
      m_startBackgroundFrame = m_backgroundView->frame();
      if (m_willBeginScaleBlock) m_willBeginScaleBlock(m_startFrame, m_startFrame);
      break;
    case GestureState::Changed:
      m_translation = tk::Point(RoundF(m_startPoint.x + t.x), RoundF(m_startPoint.y + t.y));
      if (m_scaleBlock) m_scaleBlock(m_startFrame, newFrame());
      break;
    case GestureState::Ended:
    case GestureState::Cancelled:
      if (m_willFinishScaleBlock) m_willFinishScaleBlock(m_startFrame, newFrame());
      m_activeHandle = nullptr;
      break;
    default: break;
  }
  return true;
}

tk::Rect MacSignatureInteractionView::newFrame() const {
  const tk::Rect nf = newFrameFromInitialFrame(m_backgroundView->frame(), m_translation, m_activeHandle, true);
  const tk::Rect& S = m_startFrame;
  const tk::Rect& G = m_startBackgroundFrame;
  if (G.size.width == 0.0 || G.size.height == 0.0) return S;
  return tk::Rect(nf.origin.x - nf.size.width * G.origin.x / G.size.width,
                  nf.origin.y - nf.size.height * G.origin.y / G.size.height, nf.size.width * S.size.width / G.size.width,
                  nf.size.height * S.size.height / G.size.height);
}

tk::Rect MacSignatureInteractionView::newFrameFromInitialFrame(const tk::Rect& f, const tk::Point& translation,
                                                               const tk::View* v, bool keepingAspectRatio) const {
  const double tx = translation.x, ty = translation.y;
  const bool topLeft = v != nullptr && v == m_handles[0].get();
  const bool topRight = v != nullptr && v == m_handles[1].get();
  const bool bottomLeft = v != nullptr && v == m_handles[2].get();
  const bool bottomRight = v != nullptr && v == m_handles[3].get();
  tk::Rect r = f;
  if (topLeft) r = tk::Rect(f.minX() + tx, f.minY() + ty, f.size.width - tx, f.size.height - ty);
  if (topRight) r = tk::Rect(f.minX(), f.minY() + ty, f.size.width + tx, f.size.height - ty);
  if (bottomLeft) r = tk::Rect(f.minX() + tx, f.minY(), f.size.width - tx, f.size.height + ty);
  if (bottomRight) r = tk::Rect(f.minX(), f.minY(), f.size.width + tx, f.size.height + ty);
  r = r.atLeast(tk::Size(kMinimumSide, kMinimumSide), f);
  if (!keepingAspectRatio || f.size.width <= 0.0 || f.size.height <= 0.0) return r;

  // The largest rectangle of f's proportions inside r, centred in it.
  const double scale = std::min(r.size.width / f.size.width, r.size.height / f.size.height);
  const tk::Size q(f.size.width * scale, f.size.height * scale);
  const tk::Point centred(r.origin.x + (r.size.width - q.width) / 2.0, r.origin.y + (r.size.height - q.height) / 2.0);
  tk::Point origin = centred;
  if (topLeft) origin = {r.origin.x + r.size.width - q.width, r.origin.y + r.size.height - q.height};
  if (topRight) origin = {f.minX(), f.minY() + f.size.height - q.height};
  if (bottomLeft) origin = {r.origin.x + r.size.width - q.width, r.origin.y};
  if (bottomRight) origin = {f.minX(), f.minY()};
  return tk::Rect(origin, q);
}
