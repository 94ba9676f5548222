#include "app/controls/PanningViewController.h"

#include <cmath>

#include "app/utilities/AppConstants.h"
#include "foundation/CLog.h"
#include "platform/toolkit/input/PanGestureRecognizer.h"
#include "platform/toolkit/input/TapGestureRecognizer.h"
#include "platform/toolkit/services/NotificationCenter.h"

using tk::GestureRecognizerState;
using tk::Point;
using tk::Rect;

// --- The rules ---

PanningPanelMove PanningViewController::closestEdgeMove(double y, double expandedY, double collapsedY) {
  if (std::fabs(y - collapsedY) <= kRestTolerance || std::fabs(y - expandedY) <= kRestTolerance) {
    return PanningPanelMove::Stay;
  }
  const double half = (collapsedY - expandedY) * 0.5;
  const double distance = collapsedY - y;
  return half > distance ? PanningPanelMove::Collapse : PanningPanelMove::Expand;
}

PanningPanelMove PanningViewController::oppositeEdgeMove(double y, double expandedY, double collapsedY,
                                                         bool expandedAtStart) {
  if (std::fabs(y - collapsedY) > kOppositeEdgeMargin && std::fabs(y - expandedY) > kOppositeEdgeMargin) {
    return expandedAtStart ? PanningPanelMove::Collapse : PanningPanelMove::Expand;
  }
  return closestEdgeMove(y, expandedY, collapsedY);
}

PanningPanelMove PanningViewController::releaseMove(double velocityY, double y, double expandedY, double collapsedY,
                                                    bool snapToOppositeEdge, bool expandedAtStart) {
  if (std::fabs(velocityY) > kFlingVelocity) return velocityY < 0.0 ? PanningPanelMove::Expand : PanningPanelMove::Collapse;
  return snapToOppositeEdge ? oppositeEdgeMove(y, expandedY, collapsedY, expandedAtStart)
                            : closestEdgeMove(y, expandedY, collapsedY);
}

// --- Creation ---

PanningViewController::PanningViewController() = default;

PanningViewController::~PanningViewController() {
  if (m_pan) m_pan->setDelegate(nullptr);
  if (m_tap) m_tap->setDelegate(nullptr);
  if (m_panningView) {
    if (m_pan) m_panningView->removeGestureRecognizer(m_pan.get());
    if (m_tap) m_panningView->removeGestureRecognizer(m_tap.get());
  }
  m_delegate = nullptr;
}

PanningViewControllerPtr PanningViewController::make() { return std::make_shared<PanningViewController>(); }

bool PanningViewController::bottomViewExpanded() const {
  return m_bottomView && m_bottomView->frame() == m_bottomViewExpandedFrame;
}

// --- Set-up ---

void PanningViewController::enablePanning(tk::ViewPtr panning) {
  if (!panning) {
    QV::Foundation::CLog::Line("PanningViewController::enablePanning: no view; panning stays as it is");
    return;
  }
  if (!m_pan) {
    m_pan = tk::PanGestureRecognizer::make([this](tk::GestureRecognizer& recognizer) { didRecognizePan(recognizer); });
    m_pan->setDelegate(this);
  }
  m_panningView = std::move(panning);
  m_panningView->addGestureRecognizer(m_pan);
  if (m_tapToExpandCollapse) {
    if (!m_tap) {
      m_tap = tk::TapGestureRecognizer::make([this](tk::GestureRecognizer&) { didRecognizeTap(); });
      m_tap->setDelegate(this);
    }
    m_panningView->addGestureRecognizer(m_tap);
  }
}

void PanningViewController::disablePanning() {
  if (!m_panningView || !m_pan || m_pan->view() != m_panningView.get()) return;
  m_panningView->removeGestureRecognizer(m_pan.get());
  m_panningView.reset();
}

int PanningViewController::closestOrigin(double y) const {
  const tk::View* own = viewIfLoaded();
  if (!own) return kTopEdge;
  return y > own->bounds().size.height / 2.0 ? kBottomEdge : kTopEdge;
}

double PanningViewController::convertFromOrigin(double value, int edge) const {
  if (edge == kTopEdge) return value;
  const tk::View* own = viewIfLoaded();
  return (own ? own->bounds().size.height : 0.0) - value;
}

void PanningViewController::setBottomView(tk::ViewPtr bottom, tk::ViewPtr top, double bottomViewRange) {
  const double expanded = bottom ? bottom->frame().origin.y : 0.0;
  setBottomView(std::move(bottom), std::move(top), expanded, expanded + bottomViewRange, expanded);
}

void PanningViewController::setBottomView(tk::ViewPtr bottom, tk::ViewPtr top, double expanded, double collapsed,
                                          double defaultY) {
  loadViewIfNeeded();
  setBottomView(std::move(bottom), std::move(top), expanded, closestOrigin(expanded), collapsed,
                closestOrigin(collapsed), defaultY, closestOrigin(defaultY));
}

void PanningViewController::setBottomView(tk::ViewPtr bottom, tk::ViewPtr top, double expanded, int expandedOrigin,
                                          double collapsed, int collapsedOrigin, double defaultY, int defaultOrigin) {
  tk::View& own = *view();
  if (m_bottomView) m_bottomView->removeFromSuperview();
  if (m_topView) m_topView->removeFromSuperview();
  m_bottomView = std::move(bottom);
  m_topView = std::move(top);
  if (m_bottomView) own.addSubview(m_bottomView);
  if (m_topView) own.addSubview(m_topView);
  m_expandedOrigin = expandedOrigin;
  m_collapsedOrigin = collapsedOrigin;
  m_defaultOrigin = defaultOrigin;
  m_expandedFromOrigin = convertFromOrigin(expanded, expandedOrigin);
  m_collapsedFromOrigin = convertFromOrigin(collapsed, collapsedOrigin);
  m_defaultFromOrigin = convertFromOrigin(defaultY, defaultOrigin);
  layoutViews();
}

void PanningViewController::layoutViews() { layoutViewsAt(Position::Default); }

void PanningViewController::layoutViewsAt(Position position) {
  const tk::View* own = viewIfLoaded();
  if (!own) return;
  const double width = own->bounds().size.width;
  const double height = own->bounds().size.height;
  const double e = expandedY(), c = collapsedY();
  const double d = position == Position::Expanded ? e : position == Position::Collapsed ? c : defaultY();
  const double topHeight = m_topView ? m_topView->bounds().size.height : 0.0;
  const double bottomHeight = m_bottomView ? m_bottomView->bounds().size.height : 0.0;
  if (m_topView) m_topView->setFrame(m_topViewAdjustsSize ? Rect(0, 0, width, d) : Rect(0, d - topHeight, width, topHeight));
  if (m_bottomView) m_bottomView->setFrame(Rect(0, d, width, m_bottomViewAdjustsSize ? height - d : bottomHeight));
  const double panelX = m_bottomView ? m_bottomView->frame().origin.x : 0.0;
  const double topX = m_topView ? m_topView->frame().origin.x : 0.0;
  m_bottomViewExpandedFrame = Rect(panelX, e, width, m_bottomViewAdjustsSize ? height - e : bottomHeight);
  m_topViewCollapsedFrame = m_topViewAdjustsSize ? Rect(topX, 0, width, e) : Rect(topX, e - topHeight, width, topHeight);
  m_bottomViewCollapsedFrame =
      Rect(m_bottomViewExpandedFrame.origin.x, c, m_bottomViewExpandedFrame.size.width,
           m_bottomViewAdjustsSize ? height - c : m_bottomViewExpandedFrame.size.height);
  const Rect& collapsedTop = m_topViewCollapsedFrame;
  m_topViewExpandedFrame = m_topViewAdjustsSize
                               ? Rect(collapsedTop.origin.x, 0, collapsedTop.size.width, c)
                               : Rect(collapsedTop.origin.x, c - topHeight, collapsedTop.size.width, topHeight);
  tellDelegate(false);
}

void PanningViewController::viewWillLayoutSubviews() {
  if (m_expandingCollapsing) return;
  // A panel at rest stays at its rest position; moving it changed its size, which lays the view out.
  Position position = Position::Default;
  if (m_bottomView && m_bottomView->frame() == m_bottomViewExpandedFrame) position = Position::Expanded;
  if (m_bottomView && m_bottomView->frame() == m_bottomViewCollapsedFrame) position = Position::Collapsed;
  layoutViewsAt(position);
}

void PanningViewController::tellDelegate(bool animated) {
  if (m_delegate) m_delegate->panningViewControllerViewFrameChanged(*this, animated);
}

// --- Moving the panel ---

void PanningViewController::expandBottomView() { showBottomView(true, true); }

void PanningViewController::collapseBottomView() { showBottomView(false, true); }

void PanningViewController::showBottomView(bool expand, bool animated, Completion completion) {
  tk::View* own = viewIfLoaded();
  if (!own || !own->superview() || !m_bottomView) return;
  const Rect target = expand ? m_bottomViewExpandedFrame : m_bottomViewCollapsedFrame;
  if (m_bottomView->frame() == target) return;
  const double duration = animated ? m_animationDuration : 0.0;
  m_expandingCollapsing = true;
  const Rect topTarget = expand ? m_topViewCollapsedFrame : m_topViewExpandedFrame;
  // A panel that grows takes its size first, one that shrinks only after it has moved.
  if (expand) m_bottomView->setFrame(Rect(m_bottomView->frame().origin, target.size));
  const Rect start = m_bottomView->frame();
  tk::NotificationCenter::defaultCenter().post(kAnimationWillBeginNotification);
  const unsigned options = tk::AnimationOptions::LayoutSubviews | tk::AnimationOptions::AllowUserInteraction |
                           tk::AnimationOptions::BeginFromCurrentState;
  tk::ViewPtr bottom = m_bottomView;
  tk::ViewPtr top = m_topView;
  std::weak_ptr<bool> alive = m_alive;
  tk::View::animate(
      duration, 0.0, options,
      [this, expand, target, start, topTarget, bottom, top] {
        bottom->setFrame(expand ? target : Rect(target.origin, start.size));
        if (top) top->setFrame(topTarget);
        tellDelegate(true);
      },
      // The completion lives in the bottom view's own animation: holding the view strongly would keep both
      // alive for ever when the panel goes before the animation ends.
      [this, expand, target, weakBottom = std::weak_ptr<tk::View>(bottom), alive,
       completion = std::move(completion)](bool finished) {
        if (auto bottomView = weakBottom.lock(); bottomView && !expand) bottomView->setFrame(target);
        if (completion) completion(finished);
        if (alive.lock()) m_expandingCollapsing = false;
        tk::NotificationCenter::defaultCenter().post(kAnimationDidFinishNotification);
      });
}

void PanningViewController::apply(PanningPanelMove move) {
  if (move == PanningPanelMove::Expand) expandBottomView();
  if (move == PanningPanelMove::Collapse) collapseBottomView();
}

void PanningViewController::snapBottomViewToOppositeEdge() {
  if (!m_bottomView) return;
  apply(oppositeEdgeMove(m_bottomView->frame().origin.y, expandedY(), collapsedY(),
                         m_bottomViewWasExpandedAtStartOfGesture));
}

void PanningViewController::snapBottomViewToClosestEdge() {
  if (!m_bottomView) return;
  apply(closestEdgeMove(m_bottomView->frame().origin.y, expandedY(), collapsedY()));
}

// --- Recognisers ---

void PanningViewController::didRecognizePan(tk::GestureRecognizer& recognizer) {
  switch (recognizer.state()) {
    case GestureRecognizerState::Began: handleGestureBegan(recognizer); break;
    case GestureRecognizerState::Changed: handleGestureChanged(recognizer); break;
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed: handleGestureEnded(recognizer); break;
    default:
      if (m_pan) m_pan->setEnabled(true);
      break;
  }
}

void PanningViewController::handleGestureBegan(tk::GestureRecognizer& recognizer) {
  tk::View* own = viewIfLoaded();
  if (!own || !m_bottomView) return;
  m_expandingCollapsing = true;
  m_bottomViewWasExpandedAtStartOfGesture = bottomViewExpanded();
  m_initialTouchLocation = m_previousTouchLocation = recognizer.locationInView(own);
}

void PanningViewController::handleGestureChanged(tk::GestureRecognizer& recognizer) {
  tk::View* own = viewIfLoaded();
  if (!own || !m_bottomView) return;
  const Point location = recognizer.locationInView(own);
  const double dy = location.y - m_previousTouchLocation.y;
  m_previousTouchLocation = location;
  const Rect panel = m_bottomView->frame();
  const double y = panel.origin.y + dy;
  if (y < expandedY() || y > collapsedY()) return;  // the whole step is dropped
  const double width = own->bounds().size.width;
  m_bottomView->setFrame(Rect(panel.origin.x, y, width,
                              m_bottomViewAdjustsSize ? own->bounds().size.height - y : m_bottomView->bounds().size.height));
  if (m_topView) {
    const Rect topFrame = m_topView->frame();
    const double topHeight = m_topView->bounds().size.height;
    m_topView->setFrame(m_topViewAdjustsSize ? Rect(topFrame.origin.x, topFrame.origin.y, width, topHeight + dy)
                                             : Rect(topFrame.origin.x, topFrame.origin.y + dy, width, topHeight));
  }
  tellDelegate(false);
}

void PanningViewController::handleGestureEnded(tk::GestureRecognizer& recognizer) {
  tk::View* own = viewIfLoaded();
  if (!own || !m_bottomView) return;
  m_expandingCollapsing = false;
  const auto* pan = dynamic_cast<const tk::PanGestureRecognizer*>(&recognizer);
  const double velocity = pan ? pan->velocityInView(own).y : 0.0;
  apply(releaseMove(velocity, m_bottomView->frame().origin.y, expandedY(), collapsedY(), m_autoSnapViewToOppositeEdge,
                    m_bottomViewWasExpandedAtStartOfGesture));
  if (m_pan) m_pan->setEnabled(true);
}

void PanningViewController::didRecognizeTap() {
  if (bottomViewExpanded()) {
    collapseBottomView();
  } else {
    expandBottomView();
  }
}

bool PanningViewController::shouldRequireFailureOf(tk::GestureRecognizer&, tk::GestureRecognizer& other) {
  return AppConstants::isPreviewingGestureRecognizer(other);
}

bool PanningViewController::gestureRecognizerShouldBegin(tk::GestureRecognizer& recognizer) {
  if (m_pan && &recognizer == m_pan.get()) {
    const Point translation = m_pan->translationInView(viewIfLoaded());
    return std::fabs(translation.y) >= std::fabs(translation.x);
  }
  if (m_tap && &recognizer == m_tap.get()) {
    return !(m_pan && m_pan->locationInView(m_tap->view()).x < kTapDeadZone);
  }
  return true;
}
