#include "app/editing/CropRectView.h"

#include <QPainter>

#include <cmath>

#include "app/utilities/AppAppearance.h"
#include "app/utilities/CursorUtility.h"
#include "platform/toolkit/services/Cursor.h"

namespace {

using GestureState = tk::GestureRecognizerState;

double roundedPoint(double value) { return static_cast<double>(std::round(static_cast<float>(value))); }

}  // namespace

// --- Handle ---

CropRectResizeView::CropRectResizeView(const tk::Rect& frame)
    : tk::View(tk::Rect(frame.origin, tk::Size(kSize, kSize))) {
  setBackgroundColor(tk::Color::clear());
  m_pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { handlePan(recognizer); });
  addGestureRecognizer(m_pan);
  m_hover = tk::HoverGestureRecognizer::make(
      [this](tk::GestureRecognizer& recognizer) { handleHoverGesture(recognizer); });
  addGestureRecognizer(m_hover);
}

std::shared_ptr<CropRectResizeView> CropRectResizeView::make(const tk::Rect& frame) {
  return std::make_shared<CropRectResizeView>(frame);
}

void CropRectResizeView::handlePan(tk::GestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<tk::PanGestureRecognizer*>(&recognizer);
  if (pan == nullptr) return;
  const tk::Point moved = pan->translationInView(superview());
  switch (recognizer.state()) {
    case GestureState::Began:
      m_startPoint = moved;
      if (m_delegate) m_delegate->cropRectResizeViewDidBeginResizing(*this);
      break;
    case GestureState::Changed:
      CursorUtility::cursorNamed(m_cursorName).set();
      m_translation = tk::Point(roundedPoint(m_startPoint.x + moved.x), roundedPoint(m_startPoint.y + moved.y));
      if (m_delegate) m_delegate->cropRectResizeViewDidResize(*this);
      break;
    case GestureState::Ended:
    case GestureState::Cancelled:
      if (m_delegate) m_delegate->cropRectResizeViewDidEndResizing(*this);
      break;
    default:
      break;
  }
}

void CropRectResizeView::handleHoverGesture(tk::GestureRecognizer& recognizer) {
  const GestureState state = recognizer.state();
  if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) {
    tk::Cursor::arrow().set();
  } else {
    CursorUtility::cursorNamed(m_cursorName).set();
  }
}

// --- Rectangle ---

CropRectView::CropRectView(const tk::Rect& frame) : tk::View(frame) {
  setBackgroundColor(tk::Color::clear());
  setContentMode(tk::ContentMode::Redraw);
  m_border = tk::ImageView::make(bounds().insetBy(-kBorderOutset, -kBorderOutset));
  m_border->setAutoresizingMask(tk::AutoresizingMask::FlexibleWidth | tk::AutoresizingMask::FlexibleHeight);
  m_border->setImage(borderImage());
  addSubview(m_border);
  for (CropRectResizeViewPtr* handle :
       {&m_topLeft, &m_topRight, &m_bottomLeft, &m_bottomRight, &m_topEdge, &m_leftEdge, &m_bottomEdge, &m_rightEdge}) {
    *handle = CropRectResizeView::make();
    (*handle)->setDelegate(this);
    addSubview(*handle);
  }
  updateCursorsForRotation(0);
}

std::shared_ptr<CropRectView> CropRectView::make(const tk::Rect& frame) { return std::make_shared<CropRectView>(frame); }

tk::ImagePtr CropRectView::borderImage() {
  // The generated frame artwork (resources' icon generator); without it the rectangle shows its handles only.
  static tk::ImagePtr shared = [] {
    tk::ImagePtr named = tk::Image::named("cropResize");
    return named ? named->resizable(tk::EdgeInsets(kBorderCapInset, kBorderCapInset, kBorderCapInset, kBorderCapInset),
                                    tk::Image::ResizingMode::Stretch)
                 : nullptr;
  }();
  return shared;
}

void CropRectView::setShowsGridMajor(bool shows) {
  if (shows == m_showsGridMajor) return;
  m_showsGridMajor = shows;
  setNeedsDisplay();
}

void CropRectView::setShowsGridMinor(bool shows) {
  if (shows == m_showsGridMinor) return;
  m_showsGridMinor = shows;
  setNeedsDisplay();
}

void CropRectView::setKeepingAspectRatio(bool keeping) {
  m_keepingAspectRatio = keeping;
  if (!keeping) return;
  const float width = static_cast<float>(bounds().width());
  const float height = static_cast<float>(bounds().height());
  const float across = width / height;
  const float down = height / width;
  m_fixedAspectRatio = std::isnan(across) ? down : std::min(across, down);
}

void CropRectView::updateCursorsForRotation(int rotation) {
  const bool upright = rotation == 0 || rotation == 2;
  const char* mainDiagonal = upright ? kCursorNorthWestSouthEast : kCursorNorthEastSouthWest;
  const char* otherDiagonal = upright ? kCursorNorthEastSouthWest : kCursorNorthWestSouthEast;
  const char* vertical = upright ? kCursorNorthSouth : kCursorEastWest;
  const char* horizontal = upright ? kCursorEastWest : kCursorNorthSouth;
  m_topLeft->setCursorName(mainDiagonal);
  m_bottomRight->setCursorName(mainDiagonal);
  m_topRight->setCursorName(otherDiagonal);
  m_bottomLeft->setCursorName(otherDiagonal);
  m_topEdge->setCursorName(vertical);
  m_bottomEdge->setCursorName(vertical);
  m_leftEdge->setCursorName(horizontal);
  m_rightEdge->setCursorName(horizontal);
}

tk::Rect CropRectView::constrainedRectWithRectBasisOfWidth(const tk::Rect& rect) const {
  tk::Rect result = rect;
  const double w = rect.size.width, h = rect.size.height;
  result.size.height = w < h ? w / m_fixedAspectRatio : w * m_fixedAspectRatio;
  return result;
}

tk::Rect CropRectView::constrainedRectWithRectBasisOfHeight(const tk::Rect& rect) const {
  tk::Rect result = rect;
  const double w = rect.size.width, h = rect.size.height;
  result.size.width = w < h ? h * m_fixedAspectRatio : h / m_fixedAspectRatio;
  return result;
}

tk::Rect CropRectView::cropRectMakeWithResizeView(const CropRectResizeView& handle) const {
  const tk::Rect& i = m_initialRect;
  const double tx = handle.translation().x, ty = handle.translation().y;
  enum class Basis { Width, Height, Corner };
  enum class Fixed { None, TopLeft, TopRight, BottomLeft, BottomRight };
  tk::Rect raw = frame();
  Basis basis = Basis::Width;
  Fixed fixed = Fixed::None;
  bool known = true;
  if (&handle == m_topEdge.get()) {
    raw = tk::Rect(i.origin.x, i.origin.y + ty, i.size.width, i.size.height - ty);
    basis = Basis::Height;
  } else if (&handle == m_leftEdge.get()) {
    raw = tk::Rect(i.origin.x + tx, i.origin.y, i.size.width - tx, i.size.height);
  } else if (&handle == m_bottomEdge.get()) {
    raw = tk::Rect(i.origin.x, i.origin.y, i.size.width, i.size.height + ty);
    basis = Basis::Height;
  } else if (&handle == m_rightEdge.get()) {
    raw = tk::Rect(i.origin.x, i.origin.y, i.size.width + tx, i.size.height);
  } else if (&handle == m_topLeft.get()) {
    raw = tk::Rect(i.origin.x + tx, i.origin.y + ty, i.size.width - tx, i.size.height - ty);
    basis = Basis::Corner;
    fixed = Fixed::BottomRight;
  } else if (&handle == m_topRight.get()) {
    raw = tk::Rect(i.origin.x, i.origin.y + ty, i.size.width + tx, i.size.height - ty);
    basis = Basis::Corner;
    fixed = Fixed::BottomLeft;
  } else if (&handle == m_bottomLeft.get()) {
    raw = tk::Rect(i.origin.x + tx, i.origin.y, i.size.width - tx, i.size.height + ty);
    basis = Basis::Corner;
    fixed = Fixed::TopRight;
  } else if (&handle == m_bottomRight.get()) {
    raw = tk::Rect(i.origin.x, i.origin.y, i.size.width + tx, i.size.height + ty);
    basis = Basis::Corner;
    fixed = Fixed::TopLeft;
  } else {
    known = false;
  }

  tk::Rect rect = raw;
  if (known && m_keepingAspectRatio) {
    if (basis == Basis::Corner) basis = std::fabs(ty) > std::fabs(tx) ? Basis::Height : Basis::Width;
    rect = basis == Basis::Width ? constrainedRectWithRectBasisOfWidth(raw) : constrainedRectWithRectBasisOfHeight(raw);
    const double grownWidth = rect.size.width - raw.size.width;
    const double grownHeight = rect.size.height - raw.size.height;
    // A corner keeps the opposite corner where it is.
    if (fixed == Fixed::BottomRight) {
      rect.origin.x -= grownWidth;
      rect.origin.y -= grownHeight;
    } else if (fixed == Fixed::BottomLeft) {
      rect.origin.y -= grownHeight;
    } else if (fixed == Fixed::TopRight) {
      rect.origin.x -= grownWidth;
    }
  }

  const tk::Size minimum(m_leftEdge->frame().size.width + m_rightEdge->frame().size.width,
                        m_topEdge->frame().size.height + m_bottomEdge->frame().size.height);
  return rect.atLeast(minimum, frame());
}

std::vector<CropRectView::GridLine> CropRectView::gridLines() const {
  std::vector<GridLine> lines;
  const double w = bounds().size.width, h = bounds().size.height;
  const double lengthDown = roundedPoint(h) - 4.0, lengthAcross = roundedPoint(w) - 4.0;
  auto add = [&](bool major, double x, double y) {
    lines.push_back({true, major, tk::Rect(roundedPoint(x), 2.0, 1.0, lengthDown)});
    lines.push_back({false, major, tk::Rect(2.0, roundedPoint(y), lengthAcross, 1.0)});
  };
  for (int i = 0; i < 3; ++i) {
    if (m_showsGridMinor) {
      for (int j = 1; j <= 2; ++j) add(false, w / 9.0 * j + w / 3.0 * i, h / 9.0 * j + h / 3.0 * i);
    }
    if (i != 0 && m_showsGridMajor) add(true, w / 3.0 * i, h / 3.0 * i);
  }
  return lines;
}

void CropRectView::draw(QPainter& painter, const tk::Rect& rect) {
  tk::View::draw(painter, rect);
  const QColor minor = AppAppearance::defaultLightColor().withAlpha(0.5).toQt();
  const QColor major = tk::Color::white(1.0, static_cast<double>(0.8f)).toQt();
  for (const GridLine& line : gridLines()) painter.fillRect(line.rect.toQt(), line.major ? major : minor);
}

void CropRectView::layoutSubviews() {
  tk::View::layoutSubviews();
  const double width = bounds().size.width, height = bounds().size.height;
  const tk::Size corner = m_topLeft->bounds().size;
  const double w = corner.width, h = corner.height;
  m_topLeft->setFrame(tk::Rect(-w / 2.0, -h / 2.0, w, h));
  m_topRight->setFrame(tk::Rect(width - w / 2.0, -h / 2.0, w, h));
  m_bottomLeft->setFrame(tk::Rect(-w / 2.0, height - h / 2.0, w, h));
  m_bottomRight->setFrame(tk::Rect(width - w / 2.0, height - h / 2.0, w, h));
  const tk::Rect tl = m_topLeft->frame(), tr = m_topRight->frame(), bl = m_bottomLeft->frame(),
                 br = m_bottomRight->frame();
  m_topEdge->setFrame(tk::Rect(tl.maxX(), -m_topEdge->frame().size.height / 2.0, tr.minX() - tl.maxX(),
                               m_topEdge->bounds().size.height));
  m_leftEdge->setFrame(tk::Rect(-m_leftEdge->frame().size.width / 2.0, tl.maxY(), m_leftEdge->bounds().size.width,
                                bl.minY() - tl.maxY()));
  m_bottomEdge->setFrame(
      tk::Rect(bl.maxX(), bl.minY(), br.minX() - bl.maxX(), m_bottomEdge->bounds().size.height));
  m_rightEdge->setFrame(tk::Rect(width - m_rightEdge->bounds().size.width / 2.0, tr.maxY(),
                                 m_rightEdge->bounds().size.width, br.minY() - tr.maxY()));
}

tk::View* CropRectView::hitTest(const tk::Point& point, const tk::Event*) {
  for (const CropRectResizeViewPtr& handle :
       {m_topLeft, m_topRight, m_bottomLeft, m_bottomRight, m_topEdge, m_leftEdge, m_bottomEdge, m_rightEdge}) {
    if (handle->frame().contains(point)) return handle.get();
  }
  return nullptr;
}

void CropRectView::cropRectResizeViewDidBeginResizing(CropRectResizeView& handle) {
  m_activeResizeView = &handle;
  m_initialRect = frame();
  if (m_delegate) m_delegate->cropRectViewDidBeginEditing(*this);
}

void CropRectView::cropRectResizeViewDidResize(CropRectResizeView& handle) {
  m_activeResizeView = &handle;
  setFrame(cropRectMakeWithResizeView(handle));
  if (m_delegate) m_delegate->cropRectViewEditingChanged(*this);
}

void CropRectView::cropRectResizeViewDidEndResizing(CropRectResizeView&) {
  if (m_delegate) m_delegate->cropRectViewDidEndEditing(*this);
  m_activeResizeView = nullptr;
}
